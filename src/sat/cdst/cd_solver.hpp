#pragma once
// cdst::cd_solver: the one object through which callers drive the CDST solver. Every
// operation is guarded by the state machine main_state; refused calls log and return
// false / 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/result_status.hpp"
#include "sat/cdst/cdst_config.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/options.hpp"
#include "sat/cdst/profile.hpp"

namespace zr::sat { class cnf_parser; }
namespace zr::wit { class witness_data; }
namespace zr::store { class i_param_manager; }

namespace cdst {

class InternalState;
class External;

enum main_state : int32_t {
  INITIALIZING = 1,
  CONFIGURING = 2,
  UNKNOWN = 4,
  ADDING = 8,
  SOLVING = 16,
  SATISFIED = 32,
  UNSATISFIED = 64,
  DELETING = 128,
  READY = CONFIGURING | UNKNOWN | SATISFIED | UNSATISFIED,
  VALID = READY | ADDING,
  INVALID = INITIALIZING | DELETING,
};

const char* main_state_name(int32_t state);

class cd_solver {
 public:
  cd_solver();
  explicit cd_solver(const Options& options);
  ~cd_solver();
  cd_solver(const cd_solver&) = delete;
  cd_solver& operator=(const cd_solver&) = delete;

  std::string name;
  // The framework's CNF input (file names, parsed storage), attached by the owner.
  std::shared_ptr<zr::sat::cnf_parser> input;
  // The result record filled by print_witness.
  std::shared_ptr<zr::wit::witness_data> witness_data;
  // Set when an incremental DIMACS input was read; its cubes in file order, each closed by 0.
  bool incremental = false;
  std::vector<int> cubes;
  // Set when storing a literal ran out of memory: the formula is incomplete, and a caller with
  // more of it to add knows there is no room for the rest.
  bool out_of_memory = false;
  profile_system profile;

  bool init_memory();
  bool init();
  bool set_state(int32_t s);
  int32_t get_state() const { return state; }
  void transition_to_unknown_state();
  bool require_valid_state() const;
  bool require_ready_state() const;
  bool require_valid_or_solving_state() const;
  bool require_valid_lit(int lit) const;
  bool require_flip_state(int lit, const char* function, const char* no_propagator_message);

  // options
  int get(const char* option_name);
  bool set(const char* option_name, int value);
  bool limit(const char* limit_name, int value);
  static bool is_valid_limit(const char* limit_name);
  bool configure(const char* config_name);
  bool is_valid_configuration(const char* config_name) const;
  void configurations() const;
  void disable_preprocessing();
  // Writes cdst.check_internal through the parameter manager and keeps the member in step.
  void set_check_internal(bool on);
  void set_api_tracing(bool on);
  const Options& options() const { return opts; }
  void prefix(const char* text) { message_prefix = text ? text : ""; }
  void mark_terminate();
  void set_search_time_limit(double seconds);
  double get_search_time_limit() const;
  void restore_time_limit();

  // problem
  bool add(int lit);
  bool add_clause(int a);
  bool add_clause(int a, int b);
  bool add_clause(int a, int b, int c);
  bool add_clause(int a, int b, int c, int d);
  bool add_clause(const int* lits, size_t size);
  bool add_clause(const std::vector<int>& lits);
  bool assume(int lit);
  bool constrain(int lit);
  void reset_assumptions();
  void reset_constraint();
  bool reserve_vars(int n);
  // The same, asking stop between steps of the tables' filling (millions of variables take a
  // quarter of a second): false when it answered true, the unit then holding fewer variables.
  bool reserve_vars(int n, const std::function<bool()>& stop);
  // Sizes the watch lists for a clause stream (0-terminated clauses) about to be added: one
  // allocation per list instead of repeated growth, and no slack on large formulas.
  void reserve_watches(const int* lits, size_t n);
  // Reserves the clause ids 1..n (n taken as an unsigned 32-bit value) for the original
  // clauses still to come.
  bool reserve_clauses(int64_t n);
  int vars();
  int64_t clauses() const;
  int64_t unit_clauses() const;
  bool inconsistent() const;
  // the search core's current counts of active variables, redundant and irredundant clauses
  int64_t active() const;
  int64_t redundant() const;
  int64_t irredundant() const;
  int64_t get_solving_calls() const;
  // Builds the search core's DIMACS text of units, clauses and assumptions (nothing is written).
  void dump_cnf();

  // solving and answers
  int solve();
  int simplify(int rounds);
  int call_external_solve_and_check_results(bool preprocess_only);
  int lookahead();
  bool generate_cubes(CubesWithStatus& result, int depth, int min_depth);
  int val(int lit);
  bool flip(int lit);
  bool flippable(int lit);
  bool failed(int lit);
  bool constraint_failed();
  int fixed(int lit);
  bool do_phase(int lit);
  bool do_unphase(int lit);
  bool freeze(int lit);
  bool melt(int lit);
  bool frozen(int lit);

  // external propagation and learning
  void add_observed_var(int var);
  bool remove_observed_var(int var);
  bool reset_observed_vars();
  bool observed(int lit);
  bool is_witness(int lit);
  bool is_decision(int lit);
  bool connect_external_propagator(std::shared_ptr<ExternalPropagator> propagator);
  bool disconnect_external_propagator();
  std::shared_ptr<ExternalPropagator> get_propagator() const;
  bool connect_learner(Learner* learner);
  bool disconnect_learner();

  // proof file: only right after init; flushed and closed through these
  bool trace_proof(const std::string& path);
  bool flush_proof_trace();
  bool close_proof_trace();

  // traversal: frozen units, then the irredundant clauses, in external literals
  bool traverse_clauses(ClauseIterator& it) const;
  bool traverse_witnesses_backward(WitnessIterator& it) const;
  bool traverse_witnesses_forward(WitnessIterator& it) const;

  // Copies the clauses, the extension stack and the variable flags into a target that is
  // still in CONFIGURING.
  bool copy(cd_solver& target) const;

  // text in and out
  // Reads the attached input's CNF file into its storage (only in CONFIGURING). With
  // 'incremental_mode' CDST's own reader also accepts "p inccnf" input and fills 'cubes'.
  bool read_dimacs(bool incremental_mode = false);
  // Checks the solution file against the input's clauses: 10 when it satisfies every clause,
  // 101 when it does not or cannot be read (a wrong solution proves nothing about the formula).
  int read_solution(const std::string& path);
  bool write_dimacs(const std::string& path, int min_vars);
  bool write_extension(const std::string& path);
  // Fills the witness record with 'status' and the values; prints it when the options ask.
  bool print_witness(zr::result_status status);

  // reports
  void section(const char* title);
  void statistics();
  void resources();
  double get_solve_microseconds() const { return solve_microseconds; }
  double get_creation_seconds() const { return creation_seconds; }

  InternalState* get_internal() const { return internal.get(); }
  // The unit's many small blocks freed ahead of its destruction, stop asked between steps (its
  // release took 0.06-0.1 s on 2 million variables); false when stop ended it. Afterwards the unit
  // is only to be destroyed.
  bool release_in_steps(const std::function<bool()>& stop);
  External* get_external() const { return external.get(); }

 private:
  bool clause_open = false;
  bool constraint_open = false;
  int32_t state = 0;
  Options opts;
  std::string message_prefix = "c ";
  std::shared_ptr<InternalState> internal;
  std::shared_ptr<External> external;
  bool api_tracing = false;
  bool check_internal = false;
  bool check_proof = false;
  double creation_seconds = 0;    // when the search core was created
  double solve_microseconds = 0;  // wall time of the last search
  cdst_config config;

  static zr::store::i_param_manager* param_manager();
  void follow_options();
  void reload_options();
};

// Visitors of the traversals; the writers append to a text they do not own.
class ClauseCounter : public ClauseIterator {
 public:
  int max_var = 0;
  int64_t clauses = 0;
  bool clause(const raw_clause& c) override;
};

class ClauseStringWriter : public ClauseIterator {
 public:
  explicit ClauseStringWriter(std::string& out) : text(out) {}
  bool clause(const raw_clause& c) override;

 private:
  std::string& text;
};

class ClauseCopier : public ClauseIterator {
 public:
  explicit ClauseCopier(cd_solver& target) : dst(target) {}
  bool clause(const raw_clause& c) override;

 private:
  cd_solver& dst;
};

class WitnessStringWriter : public WitnessIterator {
 public:
  explicit WitnessStringWriter(std::string& out) : text(out) {}
  int64_t witnesses = 0;
  bool witness(const raw_clause& clause, const raw_clause& witness) override;

 private:
  std::string& text;
};

class WitnessCopier : public WitnessIterator {
 public:
  explicit WitnessCopier(std::shared_ptr<External> target) : dst(std::move(target)) {}
  bool witness(const raw_clause& clause, const raw_clause& witness) override;

 private:
  std::shared_ptr<External> dst;
};

}  // namespace cdst
