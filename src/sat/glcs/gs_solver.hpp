#pragma once
// glcs::gs_solver: the GLCS CDCL solver (clause arena with blocker watches, first-UIP analysis
// with three minimisations, LBD-queue or Luby restarts with blocking, LBD-based reduction,
// one strategy adaptation and learnt clause minimisation by probing).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/zr_vector.hpp"
#include "framework/result_status.hpp"
#include "runtime/timer.hpp"
#include "sat/glcs/solver_interface.hpp"
#include "sat/glcs/solver_types.hpp"

namespace zr::sat { class cnf_parser; }
namespace zr::wit { class witness_data; }

namespace glcs {

// Indices of the statistics counters (27 entries; 0, 1, 3, 8, 21 and 22 stay 0).
namespace st {
enum : size_t {
  sum_trail = 2,
  first_seen_problem = 4,
  sum_dec_levels = 5,
  made_permanent = 6,
  reduced = 7,
  bin_minimised = 9,
  lbd2 = 10,
  bin_learnt = 11,
  unit_learnt = 12,
  reductions = 13,
  random_decisions = 14,
  blocked_restarts = 15,
  searches_blocked = 16,
  last_block_start = 17,
  dec_vars = 18,
  clause_lits = 19,
  learnt_lits = 20,
  no_decision_conflicts = 23,
  lcm_tested = 24,
  lcm_reduced = 25,
  sum_learnt_size = 26,
  count = 27
};
}  // namespace st

class gs_solver : public i_solver {
 public:
  struct VarData {
    ClauseRef reason_ref;
    int dec_level;
  };
  struct Watcher {
    ClauseRef cref;
    Lit blocker;
    bool operator==(const Watcher& w) const { return cref == w.cref; }
    bool operator!=(const Watcher& w) const { return cref != w.cref; }
  };
  struct WatcherDeleted {
    const ClauseAllocator* ca;
    bool operator()(const Watcher& w) const { return (*ca)[w.cref].mark() == 1; }
  };
  struct VarOrderLt {
    const zr::zr_vector<double>* activity;
    bool operator()(int a, int b) const { return (*activity)[static_cast<size_t>(a)] > (*activity)[static_cast<size_t>(b)]; }
  };
  using WatchLists = OccLists<Lit, Watcher, WatcherDeleted>;

  explicit gs_solver(const std::string& name);
  gs_solver(const gs_solver& other);
  gs_solver& operator=(const gs_solver&) = delete;
  ~gs_solver() override;

  // ---- interface, in slot order
  bool init() override;
  std::shared_ptr<i_solver> clone() const override;
  const std::string& get_sat_name() const override { return sat_name; }
  int newVar(bool sign, bool dvar) override;
  unsigned clauses() const override;
  unsigned unit_clauses() const override { return static_cast<unsigned>(unit_clauses_count); }
  unsigned degenerate_clauses() const override { return static_cast<unsigned>(degenerate_clauses_count); }
  int nVars() const override { return static_cast<int>(var_info.size()); }
  lbool get_value_v(Lit p) const override { return value(p); }
  bool addClause(const zr::zr_vector<Lit>& ps) override;
  bool addEmptyClause() override;
  bool addClause1(Lit p) override;
  bool addClause2(Lit p, Lit q) override;
  bool addClause3(Lit p, Lit q, Lit r) override;
  bool addClause_g(zr::zr_vector<Lit>& ps) override;
  bool check_global_timer(const char* name) override;
  const zr::zr_vector<lbool>& get_model() const override { return model; }
  zr::zr_vector<lbool>& get_model() override { return model; }
  lbool get_model_item(size_t index) const override;
  const zr::zr_vector<Lit>& get_conflict_list() const override { return conflict_list; }
  unsigned solveLimited(const zr::zr_vector<Lit>& assumps, bool a, bool b) override;
  void set_build_error(bool b) override { build_error = b; }
  void reserve_vars(size_t n) override;
  void reserve_clauses(size_t n) override { problem_refs.reserve(n); }
  // Sizes the watch lists for a stream of signed, 0-terminated clauses about to be added (one
  // allocation per list instead of repeated growth); a literal naming no variable ends it.
  void reserve_watches(const int* lits, size_t n);
  void setPolarity(int v, bool s) override;
  void resetActivity(size_t v) override;
  bool okay() const override { return ok; }
  bool is_aborted() const override { return aborted; }
  void setTimeBudget(long seconds) override { time_budget = seconds; }
  void budgetOff() override { time_budget = conflict_budget = propagation_budget = -1; }
  void set_search_time_limit(double seconds) override { search_time_limit = seconds; }
  double get_search_time_limit() const override { return search_time_limit; }
  void set_verbosity(int v) override { verbosity = v; }
  void resetFixes() override;
  void setSolutionBasedPhaseSaving(bool on) override { solution_phase_saving = on; }
  void user_phase_clear() override { user_phase_saving.clear(); }
  zr::zr_vector<lbool>& get_user_phase_saving() override { return user_phase_saving; }
  uint64_t get_solves() const override { return solves; }
  int unassignedLiterals(const zr::zr_vector<Lit>& lits) const override;
  bool isUnsatisfied(const zr::zr_vector<Lit>& lits) const override;
  unsigned solve_(bool a, bool b) override;
  void garbageCollect() override;
  void parallelImportClauseDuringConflictAnalysis(Clause&, ClauseRef) override {}
  bool parallelImportClauses() override { return false; }
  void parallelImportUnaryClauses() override {}
  void parallelExportUnaryClause(Lit) override {}
  void parallelExportClauseDuringSearch(Clause&) override {}
  bool parallelJobIsFinished() override { return false; }
  bool panicModeIsEnabled() override { return false; }
  void reduceDB() override;
  void relocAll(ClauseAllocator& to) override;

  // ---- outside the interface
  void setIncrementalMode();
  bool isIncremental() const { return incremental_mode != 0; }
  void initNbInitialVars(int n) { initial_var_bound = n; }
  static const char* get_algorithm_name() { return "GLCS"; }
  void printIncrementalStats() {}
  // Frees the watch lists' many small blocks ahead of the destructor, asking stop every 4096 of
  // them; false when stop ended it early. Afterwards the solver is only to be destroyed.
  bool release_in_steps(const std::function<bool()>& stop);

  // Probes for the wrapper: assume the literals one by one and propagate. False when the solver
  // is inconsistent, an assumption is false or propagation conflicts. An aborted solver
  // answers true with nothing implied, so no caller derives a fact from it.
  bool prop_check(const zr::zr_vector<Lit>& assumps, zr::zr_vector<Lit>& prop, int psaving);
  bool prop_confl_check(const zr::zr_vector<Lit>& assumps, int psaving);

  // Output (witness and statistics)
  bool print_model(zr::result_status status);
  void printStats() const;
  uint64_t get_stat(size_t index) const;

  // The own DIMACS reader over the parser's loaded text (false: not read, see the log).
  bool parse_dimacs();
  void set_dimacs_parser(const std::shared_ptr<zr::sat::cnf_parser>& p) { dimacs_parser = p; }
  const std::shared_ptr<zr::sat::cnf_parser>& get_dimacs_parser() const { return dimacs_parser; }

  // The engine, public for the wrapper and the tests.
  ClauseRef propagate();
  void cancelUntil(uint64_t level);
  void analyze(ClauseRef confl, zr::zr_vector<Lit>& out_learnt, zr::zr_vector<Lit>& selectors, int& out_btlevel,
               unsigned& out_lbd, unsigned& out_size);
  bool litRedundant(Lit p, uint32_t abstract_levels);
  void minimisationWithBinaryResolution(zr::zr_vector<Lit>& out_learnt);
  void analyzeFinal(Lit p, zr::zr_vector<Lit>& out_conflict);
  unsigned search(int nof_conflicts);
  Lit pickBranchLit();
  bool simplify();
  void removeSatisfied(zr::zr_vector<ClauseRef>& refs);
  void adaptSolver();
  double progressEstimate() const;
  bool simplifyAll();
  void simplifyLearnt(Clause& c);
  ClauseRef simplePropagate();
  void simpleAnalyze(ClauseRef confl, zr::zr_vector<Lit>& out, zr::zr_vector<ClauseRef>& reasons, bool true_confl);
  void cancelUntilTrailRecord();
  bool satisfied(const Clause& c) const;
  void detachClause(ClauseRef cr, bool strict);
  void removeClause(ClauseRef cr, bool one_watched);
  bool locked(const Clause& c, ClauseRef cr) const;
  int decisionLevel() const { return static_cast<int>(level_starts.size()); }
  lbool value(Lit p) const { return static_cast<lbool>(var_values[static_cast<size_t>(var(p))] ^ static_cast<lbool>(sign(p))); }
  lbool value_var(int v) const { return var_values[static_cast<size_t>(v)]; }
  int level(int v) const { return var_info[static_cast<size_t>(v)].dec_level; }
  ClauseRef reason(int v) const { return var_info[static_cast<size_t>(v)].reason_ref; }
  const ClauseAllocator& arena() const { return clause_allocator; }
  ClauseAllocator& arena() { return clause_allocator; }
  const WatchLists& watches_long() const { return long_watches; }
  const WatchLists& watches_binary() const { return binary_watches; }
  bool saved_phase_of(int v) const { return saved_phase[static_cast<size_t>(v)]; }

  // ---- state (declaration order as documented)
  zr::zr_vector<lbool> model;
  zr::zr_vector<Lit> conflict_list;
  std::string sat_name;
  int verbosity = 0;
  int verb_every_conflicts = 10000;
  bool witness_output = false;
  double k_restart = 0.8;
  double r_restart = 1.4;
  double size_lbd_queue = 50.0;
  double size_trail_queue = 5000.0;
  int first_reduce_db = 2000;
  int inc_reduce_db = 300;
  int spec_inc_reduce_db = 1000;
  int lbd_frozen_clause = 30;
  bool velkoran_use = false;
  int velkoran_limit = 5;
  int64_t size_minim_clause = 30;
  int lbd_minim_clause = 6;
  bool lcm = false;
  bool lcm_update_lbd = false;
  double var_decay = 0.8;
  double max_var_decay = 0.95;
  double clause_decay = 0.999;
  double rand_var_freq = 0.0;
  int ccmin_mode = 2;
  int phase_saving = 2;
  bool rnd_init_act = false;
  double garbage_frac = 0.2;
  bool solution_phase_saving = false;
  zr::zr_vector<lbool> user_phase_saving;
  zr::zr_vector<uint64_t> stats;
  uint64_t solves = 0;
  uint64_t starts = 0;
  uint64_t decisions = 0;
  uint64_t propagations = 0;
  uint64_t conflicts = 0;
  uint64_t conflicts_restarts = 0;
  int reduce_round = 1;
  bool glu_reduction = true;
  int restart_inc = 2;
  bool luby_restart = false;
  bool adapt = true;
  int luby_restart_factor = 100;
  double search_time_limit = 0.0;
  bool rand_phase_restart = false;
  bool fix_rand_phase_restart = false;
  bool random_phase_active = false;
  uint32_t random_phase_bits = 0;
  bool force_unsat = true;
  bool build_error = false;
  bool ok = true;
  bool aborted = false;
  bool parallel_enabled = false;
  double clause_bump = 1.0;
  zr::zr_vector<double> var_activity;
  double var_bump = 1.0;
  uint64_t unit_clauses_count = 0;
  uint64_t degenerate_clauses_count = 0;
  std::shared_ptr<zr::events::timer> global_timer;
  zr::events::timer solve_limit_timer;
  zr::events::timer search_limit_timer;
  std::shared_ptr<zr::sat::cnf_parser> dimacs_parser;
  std::shared_ptr<zr::wit::witness_data> witness;
  WatchLists long_watches;
  WatchLists binary_watches;
  WatchLists unary_watches;
  zr::zr_vector<ClauseRef> problem_refs;
  zr::zr_vector<ClauseRef> learnt_refs;
  zr::zr_vector<ClauseRef> kept_refs;
  zr::zr_vector<lbool> var_values;
  zr::zr_vector<bool> saved_phase;       // true: try the negative literal
  zr::zr_vector<bool> user_fixed_phase;  // set by setPolarity; phase saving leaves it alone
  zr::zr_vector<int8_t> conflict_phase;  // +1 / -1: polarity in the last conflict, 0 none
  zr::zr_vector<bool> decision_var;
  zr::zr_vector<Lit> assign_trail;
  zr::zr_vector<int> level_starts;  // trail length at each level's start; size = decision level
  zr::zr_vector<VarData> var_info;
  int prop_head = 0;
  int simp_db_assigns = -1;
  int64_t props_before_simplify = 0;
  zr::zr_vector<Lit> assumptions;
  Heap<VarOrderLt> decision_heap;
  double progress_estimate = 0.0;
  bool remove_satisfied = true;
  zr::zr_vector<uint32_t> level_stamp;
  zr::zr_vector<Lit> uip_level_lits;
  ClauseAllocator clause_allocator;
  int reduce_interval = 2000;
  BoundedQueue trail_queue;
  BoundedQueue lbd_queue;
  double sum_lbd = 0.0;
  zr::zr_vector<uint8_t> analysis_mark;
  zr::zr_vector<Lit> redundancy_stack;
  zr::zr_vector<Lit> marked_lits;
  zr::zr_vector<Lit> add_tmp;
  uint32_t stamp_counter = 0;
  int64_t conflict_budget = -1;
  int64_t propagation_budget = -1;
  int64_t time_budget = -1;
  uint64_t adapt_conflicts = 1000000;
  int incremental_mode = 0;
  int initial_var_bound = 2147483647;
  double last_solve_time = 0.0;
  int trail_record = 0;
  int lcm_pending = 1;
  zr::zr_vector<Lit> simp_learnt_clause;
  zr::zr_vector<ClauseRef> simp_reason_clause;

 private:
  void uncheckedEnqueue(Lit p, ClauseRef from) {
    const int v = var(p);
    var_values[static_cast<size_t>(v)] = static_cast<lbool>(sign(p));
    var_info[static_cast<size_t>(v)] = VarData{from, decisionLevel()};
    assign_trail.push_back(p);
  }
  void newDecisionLevel() {
    level_starts.push_back(static_cast<int>(assign_trail.size()));
    // levels opened for assumptions that are already true may outnumber the variables
    if (level_stamp.size() <= level_starts.size()) level_stamp.resize(level_starts.size() + 1, 0);
  }
  void simpleUncheckedEnqueue(Lit p, ClauseRef from) {
    const int v = var(p);
    var_values[static_cast<size_t>(v)] = static_cast<lbool>(sign(p));
    var_info[static_cast<size_t>(v)].reason_ref = from;
    assign_trail.push_back(p);
  }
  void attachClause(ClauseRef cr);
  void insertVarOrder(int v) {
    if (!decision_heap.inHeap(v) && decision_var[static_cast<size_t>(v)]) decision_heap.insert(v);
  }
  void varBumpActivity(int v) {
    double& a = var_activity[static_cast<size_t>(v)];
    if ((a += var_bump) > 1e100) {
      for (double& x : var_activity) x *= 1e-100;
      var_bump *= 1e-100;
    }
    if (decision_heap.inHeap(v)) decision_heap.decrease(v);
  }
  void claBumpActivity(Clause& c);
  void setDecisionVar(int v, bool b);
  unsigned computeLBD(const Lit* lits, uint32_t n);
  void checkGarbage() {
    if (static_cast<double>(clause_allocator.wasted()) > static_cast<double>(clause_allocator.size()) * garbage_frac)
      garbageCollect();
  }
  // true when a time limit was hit (and reported) inside a search
  bool search_time_hit();
  void log_solution_aborted(bool global);  // the solve call's time-out line
  void abort_solver() {
    if (decisionLevel() > 0) cancelUntil(0);
    ok = false;
    aborted = true;
  }
  double luby(double y, int x) const;

  zr::zr_vector<Lit> learnt_clause;  // scratch of the search
  bool unsat_by_clauses = false;  // the clauses themselves are unsatisfiable (kept by clone)
};

}  // namespace glcs
