#pragma once
// The CDST search core: variables, clauses, propagation, analysis, decisions, restarts,
// reduction and the solve driver. Literals are signed ints over variables 1..max_var.
#include <atomic>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <memory>
#include <string>

#include "runtime/timer.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/options.hpp"
#include "sat/cdst/profile.hpp"

namespace zr::store {
class i_param_manager;
}

namespace cdst {

class External;
class Proof;
class Tracer;
class Checker;
class LratBuilder;
class LratChecker;
class ExternalPropagator;
struct Vivifier;
class cd_solver;

struct Clause {
  // the fields propagation reads (flags, size, pos) sit right before the literals, so one
  // cache line usually holds them together with the two watched literals
  uint32_t id;
  uint32_t glue;
  // first flag byte
  bool conditioned : 1;
  bool covered : 1;
  bool enqueued : 1;
  bool all_frozen : 1;
  bool garbage : 1;
  bool gate : 1;
  bool hyper : 1;
  bool instantiated : 1;
  // second flag byte
  bool keep : 1;
  bool moved : 1;
  bool reason : 1;
  bool redundant : 1;
  bool transred : 1;
  bool subsume_candidate : 1;
  bool vivified : 1;
  bool vivify : 1;
  uint8_t used;  // 0..2, usage mark for reduction
  uint32_t size;
  uint32_t pos;  // where the last replacement search stopped
  int literals[];  // 'size' literals follow the header

  int* begin() { return literals; }
  int* end() { return literals + size; }
  const int* begin() const { return literals; }
  const int* end() const { return literals + size; }
  static size_t bytes(uint32_t size) {
    size_t n = offsetof(Clause, literals) + 4 * size_t(size < 2 ? 2 : size);
    return (n + 7) & ~size_t(7);
  }
  size_t bytes() const { return bytes(size); }
  // the forward pointer of a moved clause overwrites its first two literals
  Clause* copy() const {
    Clause* c;
    std::memcpy(&c, literals, sizeof c);
    return c;
  }
  void set_copy(Clause* c) { std::memcpy(literals, &c, sizeof c); }
  const char* to_string(bool sorted = false) const;
  // Appends each literal and a blank; text beyond 2042 characters is cut.
  void data_to_string(std::string& text, bool sorted) const;
};
static_assert(offsetof(Clause, literals) == 20, "clause header of five words");

// Two spaces: clauses copied by garbage collection live in 'from' and are not freed singly.
class Arena {
 public:
  ~Arena();
  bool contains(const void* p) const {
    auto* c = static_cast<const char*>(p);
    return from_start && c >= from_start && c < from_top;
  }
  void prepare(size_t bytes);
  char* copy(const Clause* c);
  void swap();

 private:
  char* from_start = nullptr;
  char* from_top = nullptr;
  char* from_end = nullptr;
  char* to_start = nullptr;
  char* to_top = nullptr;
  char* to_end = nullptr;
};

struct Var {
  int level;       // decision level of the assignment
  int trail;       // position on the trail
  Clause* reason;  // null for root units, a sentinel for decisions / lazy external reasons
};

struct Flags {
  // analysis marks
  bool seen : 1;
  bool keep : 1;
  bool poison : 1;
  bool removable : 1;
  bool shrinkable : 1;
  // schedule marks for inprocessing
  bool elim : 1;
  bool subsume : 1;
  bool ternary : 1;
  uint8_t block : 2;
  uint8_t assumed : 2;  // bit 0 positive, bit 1 negative literal
  uint8_t failed : 2;
  uint8_t decomposed : 2;  // chain of the literal taken for the clause being rewritten
  uint8_t skip_block : 2;  // bit 0 negative, bit 1 positive literal: in a clause too long to block
  uint8_t status;  // 0 unused, 1 active, 2 fixed, 3 eliminated, 4 substituted, 5 pure
  enum : uint8_t { UNUSED = 0, ACTIVE = 1, FIXED = 2, ELIMINATED = 3, SUBSTITUTED = 4, PURE = 5 };
  bool active() const { return status == ACTIVE; }
  bool fixed() const { return status == FIXED; }
};

struct Watch {
  Clause* clause;
  int blit;  // blocking literal
  int size;  // 2 marks a binary watch
};
using Watches = std::vector<Watch>;

struct Level {
  int decision;  // 0 for the root and pseudo-levels
  int trail;     // trail size when the level was opened
  int seen_count;
  int seen_trail;
};

struct bin_t {
  int lit;      // the other literal of a binary clause
  uint32_t id;  // the clause's id
};

struct Link {
  int prev, next;
};

struct EMA {
  double value = 0, biased = 0, alpha = 0, beta = 0, exp = 0;
  uint64_t updates = 0;
  // The name only labels the average (as in the statistics); it changes nothing.
  void init(double window, const char* name = nullptr);
  void update(double y, const char* name = nullptr);
};

struct Averages {
  EMA glue_fast, glue_slow, trail_fast, trail_slow, size, jump, level;
};

struct Stats {
  int64_t conflicts = 0, stabconflicts = 0, decisions = 0, propagations_search = 0;
  int64_t restarts = 0, restart_levels = 0, restarts_stable = 0, reused_trails = 0;
  int64_t reused_levels = 0, reused_stable = 0, stabphases = 0, backtracks = 0;
  int64_t reductions = 0, reduced = 0, flush_count = 0, flush_learned = 0, flush_hyper = 0;
  int64_t collections = 0, collected_bytes = 0;
  int64_t rephased_total = 0, rephased_original = 0, rephased_inverted = 0;
  int64_t rephased_flipped = 0, rephased_random = 0, rephased_best = 0, rephased_walk = 0;
  int64_t learned_literals = 0, learned_clauses = 0, learned_units = 0, learned_binaries = 0;
  int64_t minimized = 0, subsumed = 0, eager_tried = 0, eager_subsumed = 0, chrono = 0;
  int64_t promotions = 0, promotions_tier1 = 0, promotions_tier2 = 0, bumped = 0, searched = 0, rescored = 0, shuffled = 0;
  int64_t glue_recomputed = 0;
  int64_t otfs_strengthened = 0, otfs_subsumed = 0, strengthened = 0;
  int64_t subsumed_irredundant = 0, subsumed_redundant = 0, mark_elim = 0, mark_block = 0;
  int64_t shrunken = 0, minishrunken = 0;
  int64_t current_clauses = 0, current_redundant = 0, current_irredundant = 0;
  int64_t added_clauses = 0, added_redundant = 0, added_irredundant = 0;
  int64_t irredundant_literals = 0, garbage_bytes = 0, garbage_clauses = 0, garbage_literals = 0;
  int64_t vars_created = 0, unused = 0, active = 0, inactive = 0;
  int64_t fixed_total = 0, fixed = 0, eliminated = 0, substituted = 0, pure = 0;
  int64_t reactivated = 0;
  // ever counts of the inactive states; the ones above are current counts, which compaction zeroes
  int64_t eliminated_total = 0, substituted_total = 0, pure_total = 0;
  int64_t lucky_tried = 0, lucky_succeeded = 0;
  int64_t lucky_constant_false = 0, lucky_constant_true = 0, lucky_forward_false = 0, lucky_forward_true = 0;
  int64_t lucky_backward_false = 0, lucky_backward_true = 0, lucky_positive_horn = 0, lucky_negative_horn = 0;
  int64_t extensions = 0, extension_flips = 0, extension_clauses = 0, extension_literals = 0;
  int64_t walk_count = 0, walk_flips = 0, walk_minimum = INT64_MAX, walk_broken = 0, walk_ticks = 0;
  int64_t compacts = 0, external_propagations = 0, external_clauses = 0;
  int64_t ticks = 0;  // watches visited by propagation
  double start_time = 0;  // system seconds when the solver was created
};

// Max-heap of variables by score; ties go to the smaller index.
class ScoreHeap {
 public:
  explicit ScoreHeap(const std::vector<double>& scores) : score(scores) {}
  bool empty() const { return heap.empty(); }
  bool contains(int v) const { return size_t(v) < pos.size() && pos[v] != UINT32_MAX; }
  int front() const { return int(heap[0]); }
  void push(int v);
  void pop_front();
  void update(int v);  // after the score of v grew
  void clear();
  std::vector<uint32_t> heap;
  std::vector<uint32_t> pos;

 private:
  bool less(uint32_t a, uint32_t b) const {
    double sa = score[a], sb = score[b];
    return sa < sb || (sa == sb && a > b);
  }
  void up(uint32_t v);
  void down(uint32_t v);
  const std::vector<double>& score;
};

// Monotone radix heap of unsigned values.
class Reap {
 public:
  bool empty() const { return num_elements == 0; }
  void push(unsigned v);
  unsigned pop();
  void clear();

 private:
  uint64_t num_elements = 0;
  unsigned last_deleted = 0;
  unsigned min_bucket = 32;
  unsigned max_bucket = 0;
  std::vector<unsigned> buckets[33];
};

struct Eliminator;
struct Instantiator;
struct Blocker;
struct Coveror;

// The current flush and stabilize intervals, and the limits the front end asked for.
struct Inc {
  int64_t inc_flush = 0, inc_stabilize = 0, inc_conflicts = -1, inc_decisions = -1;
  int64_t inc_preprocessing = 0, inc_localsearch = 0;
};

class InternalState {
 public:
  explicit InternalState(const Options& options = Options());
  ~InternalState();
  // Frees the clauses and the watch and occurrence lists ahead of the destructor, asking stop every
  // 4096 of them; false when stop ended it. Afterwards the state is only to be destroyed.
  bool release_in_steps(const std::function<bool()>& stop);
  InternalState(const InternalState&) = delete;
  InternalState& operator=(const InternalState&) = delete;

  Options opts;  // copied at construction
  // The manager holding the cdst.* options (looked up at each solve, null without one): the options
  // of gate search and backward subsumption are read from it at each use, from opts without it.
  // The options are the parameter manager's: a value written there since the state last looked
  // replaces its copy in 'opts' when a step reads its options (each solve, each inprocessing
  // phase). Values given to the constructor stay until the manager's own value changes; the
  // cached opt_* copies keep the values of creation.
  void follow_options();
  // The same rule for the check and proof switches alone, which declaring variables reads.
  void follow_check_switches();
  Options manager_seen;
  bool manager_followed = false;
  Stats stats;

  // The options the search core reads on every step, copied once from opts (cache_options);
  // all others are read from opts where they are used.
  bool opt_log_sort = false;
  bool opt_log1 = false;
  bool opt_quiet_mode = false;
  int opt_verbose_level = 0;
  bool opt_report = false;
  bool opt_walk = false;
  bool opt_flush = false;
  bool opt_restart = false;
  bool opt_restart_reuse_trail = false;
  bool opt_rephasing = false;
  bool opt_force_phase = false;
  bool opt_phase = false;
  bool opt_probe = false;
  bool opt_elim = false;
  bool opt_condition = false;
  bool opt_compact = false;
  bool opt_bump = false;
  bool opt_chrono = false;
  bool opt_minimize = false;
  bool opt_reducing = false;
  bool opt_subsume = false;
  bool opt_inprocessing = false;
  bool opt_vivify = false;
  bool opt_score = false;
  bool opt_shrink_reap = false;
  bool opt_bump_reason = false;
  bool opt_otfs = false;
  bool opt_block = false;
  bool opt_eager_subsume = false;
  bool opt_chrono_always = false;
  bool opt_chrono_reuse_trail = false;
  bool opt_stabilize = false;
  bool opt_stabilize_only = false;
  bool opt_elim_limited = false;
  bool opt_instantiate = false;
  bool opt_report_all = false;
  bool opt_vivify_instant = false;
  bool opt_lrat = false;
  bool opt_lrat_external = false;
  bool opt_check_proof_lrat = false;
  bool opt_probe_hbr = false;
  int opt_target_mode = 0;
  int opt_walk_min_eff = 0;
  int opt_walk_max_eff = 0;
  int opt_walk_rel_eff = 0;
  int opt_shrink_count = 0;
  int opt_bump_reason_depth = 0;
  int opt_reduce_tier1_glue = 0;
  int opt_reduce_tier2_glue = 0;
  int64_t opt_radix_sort_limit = 0;
  int opt_score_factor = 0;
  int opt_chrono_level_limit = 0;
  int opt_minimize_depth = 0;
  int opt_block_min_clause_limit = 0;
  int opt_block_max_clause_limit = 0;
  int opt_stabilize_factor = 0;
  int opt_stabilize_interval = 0;
  int opt_stabilize_max_int = 0;
  int opt_subsume_interval = 0;
  int opt_eager_subsume_limit = 0;
  int opt_block_occur_limit = 0;
  int opt_elim_prod = 0;
  int opt_elim_sum = 0;
  int opt_elim_clause_limit = 0;
  int opt_elim_occur_limit = 0;
  int opt_elim_min_eff = 0;
  int opt_elim_max_eff = 0;
  int opt_elim_rel_eff = 0;
  int opt_elim_bound_min = 0;
  int opt_elim_bound_max = 0;
  int opt_elim_rounds = 0;
  int opt_elim_interval = 0;
  int opt_vivify_min_eff = 0;
  int opt_vivify_max_eff = 0;
  int opt_vivify_rel_eff = 0;
  int opt_vivify_redundant_eff = 0;
  void cache_options();
  // Replaces the options and refreshes the cached copies.
  void set_options(const Options& o) {
    opts = o;
    cache_options();
  }

  // --- variables ---------------------------------------------------------------------------
  int max_var = 0;
  int var_capacity = 0;
  std::vector<signed char> vals_storage;  // 2 * capacity, vals points to the middle
  signed char* vals = nullptr;
  std::vector<Var> vtab;
  std::vector<Flags> ftab;
  std::vector<Link> links;
  std::vector<int64_t> bump_stamps;
  std::vector<double> scores;
  std::vector<signed char> phases_saved, phases_target, phases_best, phases_forced;
  // Local search: the values of its best assignment so far, and the saved phases after its
  // last round (the start of the next round before the search).
  std::vector<signed char> phases_min, phases_walk;
  std::vector<signed char> marks;
  std::vector<uint32_t> frozen;
  std::vector<uint32_t> observed_counts;
  std::vector<uint32_t> unit_ids;  // by literal index
  std::vector<int> i2e;            // internal variable -> external variable

  static int vidx(int lit) { return lit < 0 ? -lit : lit; }
  static unsigned vlit(int lit) { return lit < 0 ? 2u * unsigned(-lit) + 1 : 2u * unsigned(lit); }
  static int sign(int lit) { return lit < 0 ? -1 : 1; }
  signed char val(int lit) const { return vals[lit]; }
  Var& var(int lit) { return vtab[vidx(lit)]; }
  Flags& flags(int lit) { return ftab[vidx(lit)]; }
  const Flags& flags(int lit) const { return ftab[vidx(lit)]; }
  int level_of(int lit) const { return vtab[vidx(lit)].level; }
  bool fixed_at_root(int lit) const { return val(lit) && vtab[vidx(lit)].level == 0; }
  int fixed(int lit) const { return fixed_at_root(lit) ? val(lit) : 0; }
  Watches& watches(int lit) { return wtab[vlit(lit)]; }

  void init_vars(int new_max);
  void enlarge(int new_max);
  // The same, filling the tables in steps and asking stop between them: false once it answers
  // true, the capacity and every table then left as they were.
  bool enlarge(int new_max, const std::function<bool()>& stop);
  // Reallocates the values table for n variables, keeping the values of -max_var..max_var.
  void enlarge_vals(size_t n);
  void reset_vals() {}
  void mark_fixed(int lit);
  void mark_active(int lit);
  void mark_eliminated(int lit);
  void reactivate(int lit);
  bool flippable(int lit);
  bool flip(int lit);
  void do_phase(int lit);
  void do_unphase(int lit);

  // --- clauses -----------------------------------------------------------------------------
  std::vector<Clause*> clauses;
  std::vector<int> clause_buffer;
  std::vector<int> original_buffer;
  std::vector<uint32_t> lrat_chain;
  uint32_t clause_id_counter = 0;
  uint32_t reserved_ids = 0, reserved_ids_used = 0;
  uint32_t empty_clause_id = 0;
  int64_t original_units = 0;
  Arena arena;

  Clause* new_clause(bool redundant, unsigned glue);
  Clause* new_learned_redundant_clause(int glue);
  void watch_clause(Clause* c);
  void add_original_lit(int lit);
  void add_new_original_clause(uint32_t id);
  void assign_original_unit(uint32_t id, int lit);
  void reserve_ids(uint32_t n);
  void promote_clause(Clause& c, unsigned new_glue);
  size_t shrink_clause(Clause& c, uint32_t new_size);
  void mark_candidate_literals(const int* lits, uint32_t n, bool irredundant);
  void mark_garbage(Clause& c);
  void delete_clause(Clause* c);
  void deallocate_clause(Clause* c);

  // --- watches and propagation -------------------------------------------------------------
  std::vector<Watches> wtab;
  std::vector<int> trail;
  std::vector<Level> control;
  size_t propagated = 0;
  size_t no_conflict_until = 0;
  size_t gate_propagated = 0;
  Clause* conflict = nullptr;
  Clause* const decision_reason;
  Clause* const external_reason;

  int level() const { return int(control.size()) - 1; }
  void init_watches();
  void init_watches_ex(size_t n);  // n watch lists, new ones empty, surplus ones released
  void connect_watches(bool irredundant_only = false);
  void sort_watches();
  void clear_watches();
  bool propagate();
  void search_assign(int lit, Clause* reason);
  inline void propagate_assign(int lit, Clause* reason, int lit_level);
  inline int implied_level(int lit) const;
  int long_implied_level(const Clause* c, int lit) const;
  void assign_unit(int lit);
  void search_assume_decision(int lit);
  void search_assign_driving(int lit, Clause* reason);
  void search_assign_external(int lit);
  void proper_gate();
  static void remove_watch(Watches& ws, const Clause* c);

  // --- decisions ---------------------------------------------------------------------------
  int queue_first = 0, queue_last = 0, queue_unassigned = 0;
  int64_t queue_bumped = 0;
  ScoreHeap score_heap;
  double score_inc = 1.0;
  bool force_saved_phase = false;

  void init_queue(int old_max, int new_max);
  void queue_dequeue(int v);
  void queue_enqueue(int v);
  void shuffle_queue();
  void shuffle_scores();
  int next_decision_variable_on_queue();
  int next_decision_variable_with_best_score();
  int next_decision_variable();
  int decide_phase(int v, bool target);
  int likely_phase(int v);
  bool better_decision(int a, int b);
  bool satisfied();
  int decide();

  // --- backtracking, restarts, modes -------------------------------------------------------
  bool stable = false;
  Averages averages, averages_saved;
  uint64_t averages_swaps = 0;
  int64_t reluctant_u = 1, reluctant_v = 1;
  uint64_t reluctant_limit = 0, reluctant_wait = 0;
  int64_t reluctant_period = 0;
  bool reluctant_trigger = false, reluctant_limited = false;
  size_t target_assigned = 0, best_assigned = 0;
  char last_rephase_kind = 0;
  int64_t last_rephase_conflicts = 0;
  int64_t rephase_count_focused = 0, rephase_count_stable = 0;

  void backtrack(int new_level = 0);
  void update_target_and_best();
  bool restarting();
  void restart();
  int reuse_trail();
  void switch_mode();
  void init_averages();
  void swap_averages();
  bool rephasing();
  // Entries 1..max_var of the saved phases into 'dst'; zeroes entries 1..max_var of 'dst'.
  void copy_phases(std::vector<signed char>& dst);
  void clear_phases(std::vector<signed char>& dst);
  void rephase();
  char rephase_original();
  char rephase_inverted();
  char rephase_flipping();
  char rephase_random();
  char rephase_best();
  char rephase_walk();
  void walk();
  // One round of local search; outer rounds (before the search) start from phases_walk.
  int walk_round(int64_t limit, bool outer = false);
  int local_search_round(int round);
  int try_to_satisfy_formula_by_saved_phases();
  void produce_failed_assumptions();

  // --- analysis ----------------------------------------------------------------------------
  std::vector<int> analyzed;
  std::vector<int> analyzed_levels;
  std::vector<int> minimized;
  std::vector<int64_t> glue_stamps;
  std::vector<int> sort_scratch;
  bool iterating = false;
  std::vector<int> shrinkable;  // literals of the block being shrunken
  Reap shrink_reap;

  void analyze();
  void analyze_literal(int lit, int& open, int& resolvent_size);
  int analyze_reason(int uip, Clause* reason, int& open, int& resolvent_size);
  int find_conflict_level(int& forced);
  int determine_actual_backtrack_level(int jump);
  Clause* new_driving_clause(unsigned glue, int& jump);
  void eagerly_subsume_recently_learned_clauses(Clause& c);
  void learn_empty_clause();
  void learn_unit_clause(int lit);
  void learn_external_propagated_unit_clause(int lit);
  int recompute_glue(const Clause& c);
  void clear_analyzed_literals();
  void clear_analyzed_levels();
  void iterate();
  bool minimize_literal(int lit, int depth);
  void minimize_clause();
  void clear_minimized_literals();
  Clause* on_the_fly_strengthen(Clause* c, int uip);
  void otfs_strengthen_clause(Clause& c, int uip, uint32_t new_size);
  void shrink_and_minimize_clause();
  size_t minimize_and_shrink_block(size_t block_end, unsigned& shrunken_count,
                                   unsigned& minimized_count, int uip);
  unsigned shrink_block(size_t lo, size_t hi, int level, unsigned open,
                        unsigned& minimized_count, int uip, int max_trail);
  int shrink_literal(int lit, int level, int max_trail);
  unsigned shrunken_block_uip(int block_uip, int level, size_t lo, size_t hi, int uip);
  void mark_shrinkable_as_removable();
  void reset_shrinkable();
  void bump_variables();
  void bump_also_reason_literals(int lit, int depth);
  void bump_queue(int lit);
  void bump_variable_score(int lit);
  void bump_variable_score_inc();
  void rescale_variable_scores();

  // --- reduction and collection -------------------------------------------------------------
  int64_t lim_reduce = 0, lim_flush = 0, last_reduce_conflicts = -1;
  int64_t last_collect_fixed = 0;
  uint32_t lim_kept_size = 0, lim_kept_glue = 0;
  bool reasons_protected = false;

  bool reducing();
  bool flushing();
  void reduce();
  bool propagate_out_of_order_units();
  void mark_useless_redundant_clauses_as_garbage();
  void mark_clauses_to_be_flushed();
  void mark_satisfied_clauses_as_garbage();
  void remove_falsified_literals(Clause& c);
  void protect_reasons();
  void unprotect_reasons();
  void garbage_collection();
  void flush_all_occs_and_watches();
  void delete_garbage_clauses();
  void copy_non_garbage_clauses();

  // --- assumptions and constraint ----------------------------------------------------------
  std::vector<int> assumptions;
  std::vector<int> constraint;
  bool unsat = false;
  bool constraint_failed = false;
  bool failed_ready = true;

  void assume(int lit);
  void reset_assumptions();
  void freeze(int lit);
  void melt(int lit);
  void constrain(int lit);
  void reset_constraint();
  bool failed_constraint() const { return constraint_failed; }
  bool failed(int lit);
  void failing();
  void failed_constraint_clause(int t);
  void derive_failed_clause();

  // --- lucky phases ------------------------------------------------------------------------
  bool lucky_searching = false;
  int lucky_phases();
  int lucky_decide_and_propagate(int lit);  // 1 ok, 0 conflict
  int unlucky(int status);
  int trivially_satisfiable(int phase);
  int forward_satisfiable(int phase);
  int backward_satisfiable(int phase);
  int horn_satisfiable(int phase);
  int lucky_counted(int res, int64_t& successes);
  int trivially_false_satisfiable();
  int trivially_true_satisfiable();
  int forward_false_satisfiable();
  int forward_true_satisfiable();
  int backward_false_satisfiable();
  int backward_true_satisfiable();
  int positive_horn_satisfiable();
  int negative_horn_satisfiable();

  // --- lookahead and cubes ------------------------------------------------------------------
  bool usable_for_split(int v) const;
  int most_occurring_literal();
  int lookahead_probing();
  void lookahead_generate_probes();
  void lookahead_flush_probes();
  int lookahead_next_probe();
  // All variables, most occurring (both polarities, irredundant clauses) first; the first
  // usable one of that list as a positive literal, or 0.
  void lookahead_populate_locc(std::vector<int>& locc);
  int lookahead_locc(const std::vector<int>& locc);
  int lookahead();  // internal literal or 0
  bool generate_cubes(CubesWithStatus& result, int depth, int min_depth);

  // --- solve driver and limits -------------------------------------------------------------
  std::atomic<bool> terminate_requested{false};
  double search_time_limit = 86400.0;
  int64_t lim_conflicts = -1, lim_decisions = -1;
  Inc inc;
  int64_t lim_preprocessing = 0, lim_localsearch = 0;
  int64_t lim_restart = 0, lim_stabilize = 0, lim_rephase = 0;
  int lim_terminate = 0;
  bool limits_initialized = false;
  int64_t solve_calls = 0;
  int64_t sections = 0;
  // Restarted by every solve; stopped only by a time-out, so the spent time stays readable.
  zr::events::timer search_timer;
  bool preprocessing = false, localsearching = false, lookingahead = false;
  int64_t last_conflicts_line = 0;  // conflicts at the last progress line of the search
  int error_status = 0;  // 101 when a propagator rejected a model without a clause or gave a literal it cannot take

  int solve(bool preprocess_only = false);
  int cdcl_loop_with_inprocessing();
  int already_solved();
  int restore_clauses();
  int preprocess();
  int local_search();
  void init_search_limits();
  void init_preprocessing_limits();
  void reset_limits();
  bool limit(const char* name, int value);
  void limit_terminate(int value);
  void limit_conflicts(int value);
  void limit_decisions(int value);
  void limit_preprocessing(int value);
  void limit_local_search(int value);
  void init_report_limits();
  void report_solving(int status);
  void reset_solving();
  bool preprocess_round(int round);
  static bool is_valid_limit(const char* name);
  bool search_limits_hit();
  bool terminated_asynchronously(unsigned factor = 1);
  // the time limits alone, without the forced-termination count (for loops inside one step)
  bool time_limit_reached(unsigned factor = 1);
  // Inprocessing intervals grow with the clause/variable ratio, so dense formulas are
  // simplified less often.
  int64_t scale1(double x) const;
  void set_search_time_limit(double seconds) { search_time_limit = seconds; }
  // The option's current value in the parameter manager (the creation copy without one).
  void restore_time_limit();
  void mark_terminate();
  void finalize();  // end of the proof (proof.cpp)

  // Shared time budget of the whole run; consulted only while it runs.
  std::shared_ptr<zr::events::timer> global_timer;

  // --- compaction ---------------------------------------------------------------------------
  int64_t lim_compact = 0;
  bool compacting();
  void compact();

  // --- progress report lines ----------------------------------------------------------------
  int lim_report = 0;
  bool report_started = false;
  bool report_solve_time = false;
  bool reporting() const {
    return opt_report && (opt_log1 || (!opt_quiet_mode && opt_verbose_level > 0));
  }
  void report(char type, int verbose = 0) {
    if (reporting()) report_line(type, verbose);
  }
  void report_line(char type, int verbose);

  // --- proofs (proof.cpp, tracer.cpp, checker.cpp, lrat_builder.cpp, lrat_checker.cpp) -----
  std::shared_ptr<Proof> proof;  // null unless a proof is traced or checked
  std::shared_ptr<Tracer> tracer;
  std::shared_ptr<Checker> checker;
  std::shared_ptr<LratBuilder> lrat_builder;
  std::shared_ptr<LratChecker> lrat_checker;
  void new_proof_on_demand();
  void build_full_lrat();
  bool trace(const std::string& file);
  void check();
  void close_trace();
  void flush_trace();
  bool proof_finalized = false;
  // unit clause ids by external literal (2e, 2e+1), taken over by compaction
  std::vector<uint32_t> proof_external_unit_ids;
  std::vector<int> pending_clause;  // the caller's literals of the original clause being added
  bool restoring_clause = false;     // the clause being added comes back from the extension stack
  uint32_t external_unit_id(int elit) const {
    size_t i = 2 * size_t(elit < 0 ? -elit : elit) + (elit < 0);
    return i < proof_external_unit_ids.size() ? proof_external_unit_ids[i] : 0;
  }
  // Internal LRAT chains (opt_lrat without opt_lrat_external); built only for a proof.
  bool internal_lrat() const { return proof && opt_lrat && !opt_lrat_external; }
  // Reports a new clause as derived, with lrat_chain under internal chains.
  std::vector<signed char> lrat_marks;  // per variable, clear between chain builds
  std::vector<int> lrat_touched;
  std::vector<uint32_t> lrat_units, lrat_reverse;
  // Appends to lrat_chain the antecedents that make 'start' (all false on the trail) falsified
  // once the literals of 'keep' are assumed false; 'alt_lit' takes 'alt' as its reason.
  void lrat_chain_by_trail(const int* start, size_t start_size, uint32_t start_id, const int* keep,
                           size_t keep_size, int alt_lit = 0, const int* alt = nullptr, size_t alt_size = 0,
                           uint32_t alt_id = 0);
  void build_chain_for_units(int lit, Clause* reason, bool forced);

  // --- occurrence lists, shared by the inprocessing techniques (occs.cpp) ---------------------
  // Allocated only while a technique runs; indexed by literal index like the watch lists.
  std::vector<std::vector<Clause*>> otab;
  std::vector<int64_t> ntab;
  std::vector<std::vector<bin_t>> big;  // binary clauses by literal, filled by subsumption
  std::vector<Clause*>& occs(int lit) { return otab[vlit(lit)]; }
  int64_t& noccs(int lit) { return ntab[vlit(lit)]; }
  std::vector<bin_t>& bins(int lit) { return big[vlit(lit)]; }
  void init_occs();
  void reset_occs();
  void init_noccs();
  void reset_noccs();
  void init_bins();
  void reset_bins();

  // --- probing, equivalent literals, ternary resolution, transitive reduction -----------------
  // (probe.cpp, decompose.cpp, ternary.cpp, transred.cpp)
  struct ProbeStats {
    int64_t probings = 0, probe_rounds = 0, probe_successes = 0, probed = 0;
    int64_t failed = 0, failed_probing = 0, hbrs = 0, hbr_sizes = 0, hbr_redundant = 0;
    int64_t hbr_subsumed = 0, propagations_probe = 0;
    int64_t ternary_rounds = 0, ternary_resolutions = 0, htrs_added = 0, htrs_binary = 0;
    int64_t htrs_ternary = 0;
    int64_t transred_phases = 0, transitive = 0, propagations_transred = 0, transred_units = 0;
    int64_t decompose_rounds = 0, decompose_substituted = 0;
    int64_t deduplicate_phases = 0, deduplicated = 0, deduplicated_units = 0;
  };
  // Per literal index during one decomposition round.
  struct DFS {
    uint32_t idx = 0;  // discovery index, 0 while not visited
    uint32_t min = 0;  // smallest reachable discovery index, UINT32_MAX once complete
    Clause* parent = nullptr;  // binary clause that reached the literal inside its component
  };
  std::vector<uint32_t> mini_chain;       // scratch clause ids of one binary path
  std::vector<int> decomposed_literals;   // literals whose 'decomposed' bit is set
  void clear_decomposed_literals();
  void decompose_tree_parents(std::vector<DFS>& dfs, std::vector<uint8_t>& in_scc, const std::vector<int>& scc,
                              size_t pos, int start);
  void decompose_clause_chain(const Clause& c, const std::vector<std::vector<Clause*>>& chains);
  void decompose_analyze_binary_chain(const std::vector<DFS>& dfs, int lit);
  void decompose_analyze_binary_clauses(const std::vector<DFS>& dfs, int lit, std::vector<Clause*>& chain);
  ProbeStats probe_stats;
  std::vector<int> probes;            // probe candidates, tried from the back
  std::vector<int> propfixed;         // by literal index: fixed_total when last probed
  std::vector<int> probe_parents;     // by variable: parent in the binary implication tree
  Clause* probe_reason = nullptr;     // reason of the next probe assignment
  size_t propagated2 = 0;             // binary-watch position of probe propagation
  int64_t lim_probe = 0, last_probe_propagations = 0, last_probe_reductions = 0;
  std::vector<std::pair<uint64_t, std::vector<uint32_t>>> probehbr_chains;
  int64_t last_ternary_marked = -1;
  int64_t last_transred_propagations = 0;

  bool probing();
  void probe(bool update_limits);
  bool ternary();
  bool decompose();
  void transred();
  void mark_duplicated_binary_clauses_as_garbage();

  bool termination_requested() const { return terminate_requested.load(std::memory_order_relaxed); }
  bool probe_round();
  void probe_round_probes();  // the probes of one round, inside the phase's profiling
  void count_binary_occurrences();
  void sort_probes();
  void generate_probes();
  void flush_probes();
  int next_probe();
  int probe_parent(int lit) const {
    int p = probe_parents[size_t(vidx(lit))];
    return lit < 0 ? -p : p;
  }
  void probe_assign(int lit, int parent);
  void probe_assign_decision(int lit);
  void probe_assign_unit(int lit);
  void probe_propagate_binaries();
  bool probe_propagate();
  int hyper_binary_resolve(Clause* c);
  int probe_dominator(int a, int b);
  void failed_literal(int probe);
  bool is_binary_clause(Clause* c, int& a, int& b);
  void init_probehbr_lrat();
  void clean_probehbr_lrat();
  void set_probehbr_lrat(int dom, int lit);
  void get_probehbr_lrat(int dom, int lit);
  void probe_dominator_lrat(int dom, Clause* c);
  void probe_lrat_for_units(int lit);
  Clause* new_hyper_binary_resolved_clause(bool redundant, int glue);
  Clause* new_hyper_ternary_resolved_clause(bool redundant);
  Clause* new_clause_as(const Clause* c);
  void report_derived_clause(const Clause& c);
  void flush_garbage_binary_watches();
  void mark_substituted(int lit);
  bool decompose_round();
  bool ternary_round(int64_t& steps, int64_t& htrs);
  void ternary_idx(int idx, int64_t& steps, int64_t& htrs);
  void ternary_lit(int lit, int64_t& steps, int64_t& htrs);
  bool hyper_ternary_resolve(Clause* c, int pivot, Clause* d);
  bool ternary_find_binary_clause(int a, int b);
  bool ternary_find_ternary_clause(int a, int b, int c);

  // --- subsumption, vivification, conditioning (subsume.cpp, vivify.cpp, condition.cpp) -------
  struct SubsumeStats {
    int64_t subsume_phases = 0, subsume_rounds = 0, subsume_tried = 0, subsume_checks = 0;
    int64_t subsume_binary_checks = 0, mark_subsume = 0, mark_ternary = 0;
    int64_t propagations_vivify = 0, vivify_phases = 0, vivify_scheduled = 0, vivify_checked = 0;
    int64_t vivify_decisions = 0, vivify_reused = 0, vivify_subsumed = 0, vivify_strengthened = 0;
    int64_t vivify_units = 0, vivify_instantiated = 0, vivify_implied_irredundant = 0;
    int64_t vivify_implied_redundant = 0, vivify_true_analyzed = 0, vivify_conflict_analyzed = 0;
    int64_t condition_phases = 0, condition_rounds = 0, condition_steps = 0, condition_tried = 0;
    int64_t conditioned = 0, condition_assigned = 0, condition_active = 0;
    int64_t condition_autarky = 0, condition_conditional = 0;
    int64_t conditioned_autarky = 0, conditioned_conditional = 0;  // summed per removed clause
  };
  SubsumeStats sstats;
  int64_t lim_subsume = 0, lim_condition = 0;

  int64_t last_vivify_propagations = 0;
  Clause* ignore = nullptr;  // the clause vivification must not propagate with

  bool subsuming();
  void subsume(bool update_limits);
  bool subsume_round();
  void do_update_limits(bool update);
  void reset_subsume_bits();
  int try_to_subsume_clause(Clause& c, std::vector<Clause*>& shrunken);
  int subsume_check(Clause* subsuming, Clause* subsumed);
  void subsume_clause(Clause* subsuming, Clause* subsumed);
  void strengthen_clause(Clause& c, int lit);

  void vivify();
  void vivify_round(bool redundant, int64_t budget);
  bool consider_to_vivify_clause(Clause& c, bool redundant);
  void flush_vivification_schedule(Vivifier& v);
  void vivify_clause(Vivifier& v, Clause* c);
  void vivify_assign(int lit, Clause* reason);
  void vivify_assume(int lit);
  bool vivify_propagate();
  void vivify_analyze_redundant(Vivifier& v, Clause* start, bool& only_binary);
  void vivify_post_process_analysis(Clause* c, int lit);
  void vivify_build_lrat(int lit, Clause* reason);
  void vivify_strengthen(Clause* c);
  Clause* vivify_new_clause_as(const Clause* orig);

  bool conditioning();
  long condition(bool update_limits);
  int64_t condition_round(int64_t delta);
  void condition_assign(int lit) { vals[lit] = 1, vals[-lit] = -1; }
  void condition_unassign(int lit) { vals[lit] = vals[-lit] = 0; }

  // --- bounded variable elimination and its companions ----------------------------------------
  // (elim.cpp, backward.cpp, gates.cpp, instantiate.cpp, block.cpp, cover.cpp)
  bool eliminating();
  void elim(bool update_limits);

  struct ElimStats {
    int64_t phases = 0, rounds = 0, completed = 0, resolutions = 0, bound_resolutions = 0;
    int64_t bound_checks = 0, gates = 0, otf_strengthened = 0, otf_subsumed = 0;
    int64_t backward_subsumed = 0, backward_strengthened = 0;
    int64_t gates_found = 0, equivalences = 0, ands = 0, ites = 0, xors = 0;
    int64_t instantiate_phases = 0, instantiate_tried = 0, instantiated = 0;
    int64_t propagations_instantiate = 0;
    int64_t block_phases = 0, blocked = 0, block_resolutions = 0, block_literals_tried = 0;
    int64_t block_pure = 0, block_pure_tried = 0;
    int64_t cover_phases = 0, propagations_cover = 0, covered = 0, cover_asymmetric = 0;
    int64_t cover_blocked = 0;
  };
  ElimStats elim_stats;
  int64_t lim_elim = 0;
  int64_t lim_elim_bound = 0;
  int64_t last_elim_fixed = -1;
  int64_t last_elim_subsume_phases = -1;
  int64_t last_elim_marked = -1;
  std::vector<Clause*> inst_reasons;  // reasons of instantiation propagation (LRAT only)

  void reset_watches();
  // Propagates root units left by the occurrence-list phases on watches made for it and released after.
  void propagate_on_temporary_watches();
  void elim_collect_garbage();
  void mark_pure(int lit);
  Clause* new_resolved_irredundant_clause();
  size_t flush_occs(int lit);
  // number of subsumption phases so far, as far as elimination can see them
  int64_t elim_subsume_phases() const { return sstats.subsume_phases; }

  void elim_round(bool& completed);
  void increase_elimination_bound();
  void try_to_eliminate_variable(Eliminator& e, int pivot);
  bool elim_resolvents_are_bounded(Eliminator& e, int pivot);
  bool resolve_clauses(Eliminator& e, Clause* c, int pivot, Clause* d, bool trial);
  void elim_on_the_fly_self_subsumption(Eliminator& e, Clause* c, int pivot);
  void elim_propagate(Eliminator& e, int unit);
  void elim_update_added_clause(Eliminator& e, Clause* c);
  void elim_update_removed_clause(Eliminator& e, Clause* c, int except = 0);
  void elim_update_removed_lit(Eliminator& e, int lit);
  void mark_eliminated_clauses_as_garbage(Eliminator& e, int pivot);
  void mark_redundant_clauses_with_eliminated_variables_as_garbage();

  void elim_backward_clauses(Eliminator& e);
  void elim_backward_clause(Eliminator& e, Clause* c);

  void find_gate_clauses(Eliminator& e, int p);
  void find_equivalence(Eliminator& e, int p);
  void find_and_gate(Eliminator& e, int l);
  void find_if_then_else(Eliminator& e, int p);
  void find_xor_gate(Eliminator& e, int p);
  void mark_binary_literals(Eliminator& e, int l);
  void unmark_binary_literals(Eliminator& e);
  void unmark_gate_clauses(Eliminator& e);
  int second_literal_in_binary_clause(Eliminator& e, Clause* c, int first);
  int second_literal_in_binary_clause_lrat(Clause* c, int first);
  Clause* find_binary_clause(int a, int b);
  bool get_ternary_clause(Clause* c, int& a, int& b, int& d);
  bool match_ternary_clause(Clause* c, int a, int b, int d);
  Clause* find_ternary_clause(int a, int b, int d);
  bool get_clause(const Clause& c, std::vector<int>& lits);
  bool is_clause(const Clause& c, const std::vector<int>& lits);
  Clause* find_clause(const std::vector<int>& lits);
  void gate_unit_chain(Clause* first, Clause* second);

  void collect_instantiation_candidates(Instantiator& inst);
  void instantiate(Instantiator& inst);
  bool instantiate_candidate(int lit, Clause* c);
  bool inst_propagate();

  bool block();
  void block_schedule(Blocker& b);
  void block_literal(Blocker& b, int l);
  void block_pure_literal(Blocker& b, int l);
  void block_literal_with_one_negative_occ(Blocker& b, int l);
  void block_literal_with_at_least_two_negative_occs(Blocker& b, int l);
  size_t block_candidates(Blocker& b, int l);
  bool block_impossible(Blocker& b, int l);
  bool is_blocked_clause(Clause* c, int l);
  void block_reschedule_clause(Blocker& b, int l, Clause* c);

  bool cover();
  int64_t cover_round();
  bool cover_clause(Clause* c, Coveror& cov);
  bool cover_propagate_asymmetric(int lit, Clause* c, Coveror& cov);
  bool cover_propagate_covered(int lit, Coveror& cov);

  // --- external layer and propagator -------------------------------------------------------
  External* external = nullptr;
  ExternalPropagator* propagator = nullptr;  // owned by the external layer
  bool external_propagation = false;
  bool notify_suppressed = true;
  size_t notified = 0;

  bool observed(int ilit) const {
    size_t v = size_t(vidx(ilit));
    return v < observed_counts.size() && observed_counts[v] != 0;
  }
  void add_observed_var(int ilit);
  void remove_observed_var(int ilit);
  // DIMACS texts of the clause database (sorted literals): every live clause; and the root
  // units, live clauses and assumptions as units.
  void all_clauses_to_string(std::string& out) const;
  std::string dump();
  bool is_decision(int ilit);
  int externalize(int ilit) const { return ilit < 0 ? -i2e[-ilit] : i2e[ilit]; }
  bool protocol_active() const { return external_propagation && propagator && !notify_suppressed; }
  void notify_assignments();
  void notify_decision();
  void notify_backtrack(int new_level);
  int ask_decision();
  bool external_propagate();
  bool external_check_solution();
  Clause* add_external_clause(bool redundant, int elit);
  bool handle_external_clause(Clause* c);
  void move_literal_to_watch(bool second);
  Clause* learn_external_reason_clause(int ilit, int elit = 0);
  void explain_external_propagations();
  void explain_reason(int lit, Clause* reason, int& open);

  // --- debugging aid ------------------------------------------------------------------------
  // Checks that every live irredundant clause is satisfied by the current full assignment.
  bool check_assignment_satisfies_clauses() const;

  // --- profiling, traversal and the statistics report ---------------------------------------
  profile_system* profiler = nullptr;  // the facade's, not owned; null: nothing is timed
  uint32_t mode_word = SEARCH;         // InternalMode bits of the activities now running
  bool search_paused = false;          // an inprocessing phase stopped the search modules
  int simplifier_depth = 0;  // nesting of inprocessing phases
  void start_profiling(profile_module m) {
    if (profiler) profiler->start_profiling_module(m);
  }
  void stop_profiling(profile_module m) {
    if (profiler) profiler->stop_profiling_module(m);
  }
  bool start_simplifier(profile_module m, InternalMode mode);
  bool stop_simplifier(profile_module m, InternalMode mode);
  // Irredundant clauses in external literals without root-falsified literals; an
  // inconsistent formula gives the empty clause alone.
  bool traverse_clauses(ClauseIterator& it) const;
  void print_statistics(cd_solver& solver);
};

// Times one module while in scope; every exit of the timed code stops it.
class ProfileScope {
 public:
  ProfileScope(InternalState& s, profile_module m) : state(s), module(m) { state.start_profiling(m); }
  ~ProfileScope() { state.stop_profiling(module); }
  ProfileScope(const ProfileScope&) = delete;
  ProfileScope& operator=(const ProfileScope&) = delete;

 private:
  InternalState& state;
  profile_module module;
};

// One inprocessing phase: start_simplifier now, stop_simplifier on every exit.
class SimplifierScope {
 public:
  SimplifierScope(InternalState& s, profile_module m, InternalMode b) : state(s), module(m), bit(b) {
    state.start_simplifier(m, b);
  }
  ~SimplifierScope() { state.stop_simplifier(module, bit); }
  SimplifierScope(const SimplifierScope&) = delete;
  SimplifierScope& operator=(const SimplifierScope&) = delete;

 private:
  InternalState& state;
  profile_module module;
  InternalMode bit;
};

}  // namespace cdst
