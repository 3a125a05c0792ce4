#pragma once
// The caller-facing half of the CDST solver: external/internal variable mapping, the
// caller's assumptions and constraint, freezing, observation, the extension stack and the
// extended model.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "sat/cdst/interfaces.hpp"

namespace cdst {

class InternalState;
struct Clause;

class External {
 public:
  // Largest external variable index accepted; larger indexes are refused with an error so a
  // tiny input cannot force a huge table.
  static constexpr int max_external_var = (1 << 26) - 1;

  explicit External(std::shared_ptr<InternalState> internal);

  int max_var = 0;
  std::vector<bool> model_bits;
  std::vector<int> to_internal;
  std::vector<int> assumptions;
  std::vector<int> constraint;
  bool model_extended = false;
  std::vector<int> extension_stack;
  std::vector<bool> witness_literals;
  std::vector<bool> tainted_literals;
  std::vector<uint32_t> freeze_counts;
  Learner* learner = nullptr;
  std::vector<int> original_literals;  // kept only while internal checking is on
  std::shared_ptr<ExternalPropagator> propagator;
  std::vector<bool> observed_bits;
  std::shared_ptr<InternalState> internal;
  std::vector<signed char> solution_vector;  // an expected solution by external variable, when held
  std::vector<bool> molten_bits;  // variables unfrozen at a solve, while frozen semantics are checked
  // the check switches as they stood when the last variables were declared
  bool check_internal = false, check_witness = false, check_failed = false, check_frozen = false;
  bool check_assumptions = false, check_constraint = false;
  bool input_error = false;  // a refused literal was given: every solve answers 101
  bool refused_assumption = false;  // an assumption was refused: the next solve answers 101
  bool refused_constraint = false;  // so was a literal of the constraint, which lives apart

  static size_t slot(int elit) { return elit > 0 ? 2 * size_t(elit - 1) : 2 * size_t(-elit - 1) + 1; }
  static bool bit(const std::vector<bool>& bits, size_t i) { return i < bits.size() && bits[i]; }

  // Declares external variables up to 'new_max'; false when the index is out of range.
  bool init(int new_max);
  // The same in steps of variables, the tables sized for all of them first, asking stop between
  // the steps: false once it answers true, with the variables of the steps done declared.
  bool init(int new_max, const std::function<bool()>& stop);
  void take_check_switches();
  void reserve_watches(const int* elits, size_t n);  // watched (first two) literals of the stream
  // Creates the internal variable when needed; 0 on error. A literal of a clause the solver
  // restores itself is never refused as molten.
  int internalize(int elit, bool restoring = false);
  int internal_literal(int elit) const;  // 0 when the variable has no internal variable
  bool add(int elit);
  void assume(int elit);
  void constrain(int elit);
  void reset_assumptions();
  void reset_constraint();
  bool failed(int elit);
  bool failed_constraint();
  int fixed(int elit) const;
  void freeze(int elit);
  void melt(int elit);
  bool frozen(int elit) const;
  void do_phase(int elit);
  void do_unphase(int elit);
  bool flip(int elit);
  bool flippable(int elit);
  void add_observed_var(int elit);
  void remove_observed_var(int elit);
  void reset_observed_vars();
  bool is_observed(int elit) const { return bit(observed_bits, size_t(elit < 0 ? -elit : elit)); }
  bool is_witness(int elit) const;
  bool is_decision(int elit);
  int lookahead();
  bool generate_cubes(CubesWithStatus& result, int depth, int min_depth);

  int solve(bool preprocess_only);
  void reset_extended() { model_extended = false; }
  void extend();
  int literal_value(int elit) const;  // +|elit| when true in the extended model, else -|elit|
  // Marks every variable that is not frozen as molten (checking frozen semantics).
  void update_molten_literals();
  // The checks of a solve's answer; each logs what it finds wrong.
  bool check_solve_result(int status);
  bool check_satisfiable();           // the extended model: clauses, assumptions, constraint
  bool check_unsatisfiable();
  bool check_assumptions_satisfied();
  bool check_constraint_satisfied();
  bool check_failing();               // the failed assumptions and constraint form a core
  // Checks against a held expected solution (internal literals in); each logs a violation.
  bool holds_solution() const { return !solution_vector.empty(); }
  // The expected solution: one signed byte per variable index, 0 for no value.
  void create_solution_vector(uint64_t n) { solution_vector.resize(size_t(n), 0); }
  signed char get_solution_value(uint64_t i) const { return solution_vector[size_t(i)]; }
  bool set_solution_value(uint64_t i, signed char value);
  bool check_solution_on_learned_clause(const int* ilits, size_t size) const;
  bool check_solution_on_shrunken_clause(const Clause& c) const;
  bool check_solution_on_learned_unit_clause(int ilit) const;
  void check_no_solution_after_learning_empty_clause() const;
  // Checks an assignment (literal -> >0 true, <0 false, 0 unassigned) against every variable
  // and the recorded original clauses; 'count' receives the number of clauses examined.
  bool check_assignment(const std::function<int(int)>& value, uint64_t& count) const;
  // Hands the inprocessing candidate marks of the variables active in both solvers to 'to'.
  void copy_flags(External& to) const;

  // Extension stack (internal literals in, external literals stored)
  void push_zero_on_extension_stack() { extension_stack.push_back(0); }
  void push_witness_literal_on_extension_stack(int ilit);
  void push_clause_literal_on_extension_stack(int ilit);
  void push_clause_on_extension_stack(const Clause* c);
  void push_clause_on_extension_stack(const Clause* c, int pivot);
  void push_binary_clause_on_extension_stack(int a, int b);
  void push_external_clause_and_witness_on_extension_stack(const raw_clause& c, const raw_clause& w);
  bool traverse_witnesses_backward(WitnessIterator& it);
  bool traverse_witnesses_forward(WitnessIterator& it);
  bool traverse_all_non_frozen_units_as_witnesses(WitnessIterator& it);
  bool traverse_all_frozen_units_as_clauses(ClauseIterator& it);
  bool needs_restore() const;
  void do_restore_clauses();
  // Adds the external literals [first, last) back as an original clause.
  void restore_clause(const int* first, const int* last);

  // Learned-clause export to a connected learner (internal literals in)
  void export_learned_empty_clause();
  void export_learned_unit_clause(int ilit);
  void export_learned_large_clause(const std::vector<int>& ilits);

 private:
  int externalize(int ilit) const;
  bool solution_satisfies(const int* ilits, size_t size) const;
  bool log_sorted() const;
  void set_bit(std::vector<bool>& bits, size_t i) {
    if (i >= bits.size()) bits.resize(i + 1, false);
    bits[i] = true;
  }
};

}  // namespace cdst
