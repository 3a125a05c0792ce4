#pragma once
// propagator_one: brings linear (pseudo-Boolean) constraints into the CDST search through the
// external-propagator callbacks. Every constraint is normalised to sum w_i * l_i <= b with
// positive weights over literals (an equality becomes two constraints), so implications and
// conflicts are explained only by true literals that really force them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sat/cdst/interfaces.hpp"

namespace zr::sat { class propagator_data; }

namespace cdst {

class cd_solver;

struct constraint_data {
  std::vector<int> literals;  // variables (> 0)
  std::vector<double> weights;
  uint8_t comparison = 0;  // 0 less-or-equal, 1 greater-or-equal, 2 equal
  double bound = 0;
};

// One normalised constraint: sum of weights of true literals must stay <= bound.
struct linear_constraint {
  std::vector<int> m_lits;
  std::vector<double> m_weights;  // > 0, parallel to m_lits
  double m_bound = 0;
  double m_true_sum = 0;  // weight of the literals currently true
};

// Makes every weight non-negative, raising the bound by the size of each negated weight (the
// literals of the negated weights are the caller's concern).
void normalize_weights(std::vector<double>& weights, double& bound);

class propagator_one : public ExternalPropagator {
 public:
  // Loads the constraints; false (with an error line) when one is malformed. 'lazy' makes the
  // propagator only check complete models; 'frequency' n runs the constraints on every n-th
  // assignment only; 'adaptive' switches propagation off while it implies little (complete
  // models are checked in every mode, so none of these can let a violating model through).
  bool init(const std::vector<constraint_data>& constraints, bool adaptive, bool lazy, int frequency);
  // The linear expressions of the input: a >= row takes its bound from its lower border.
  bool init(const zr::sat::propagator_data& data, bool adaptive, bool lazy, int frequency);
  // Connects to the solver and observes every constraint variable.
  bool connect_solver(cd_solver* solver);

  void notify_assignment(int lit, bool is_fixed) override;
  void notify_new_decision_level() override;
  void notify_backtrack(int new_level) override;
  bool cb_check_found_model(const std::vector<int>& model) override;
  int cb_propagate() override;
  int cb_add_reason_clause_lit(int propagated_lit) override;
  bool cb_has_external_clause() override;
  int cb_add_external_clause_lit() override;
  bool has_propagate() const override { return !m_lazy; }
  bool has_reason() const override { return !m_lazy; }

  // Propagation on and off; inside the search a change waits for the root level.
  void enable();
  void disable();
  bool is_active() const { return !m_disabled; }
  void adaptive_constants(float yield_decay, float yield_threshold, float rejection_decay, float rejection_threshold);
  // After each model check in adaptive mode: off when runs imply little, on after rejections.
  void adaptive_update(bool accepted);
  void print_stat() {}
  void preprocess() {}

  int frequency() const { return m_frequency; }
  bool adaptive() const { return m_adaptive; }
  bool lazy() const { return m_lazy; }
  const std::vector<linear_constraint>& constraints() const { return m_constraints; }
  const std::vector<int>& variables() const { return m_variables; }
  int failed_constraint() const { return m_failed_constraint; }

 private:
  struct occurrence {
    uint32_t constraint;
    uint32_t position;
  };
  bool add_normalised(std::vector<int> lits, std::vector<double> weights, double bound);
  int value(int lit) const {
    int v = lit < 0 ? -lit : lit;
    int8_t x = m_values[size_t(v)];
    return lit < 0 ? -x : x;
  }
  void assign(int lit);
  void unassign(int lit);
  // Fills 'out' with negations of true literals of constraint c whose weight exceeds 'limit'.
  void collect_reason(const linear_constraint& c, double limit, std::vector<int>& out) const;
  void queue_conflict(const linear_constraint& c);

  std::vector<int> m_variables;
  std::vector<linear_constraint> m_constraints;
  std::vector<std::vector<occurrence>> m_occurs;  // by literal index 2v / 2v+1
  std::vector<int8_t> m_values;                   // by variable: +1, -1, 0
  std::vector<int> m_trail;
  std::vector<size_t> m_trail_limits;
  std::vector<uint32_t> m_dirty;     // constraints to examine in cb_propagate
  std::vector<uint8_t> m_dirty_mark;
  std::vector<std::vector<int>> m_reasons;  // by variable: reason of its implied literal
  std::vector<int> m_reason_clause;         // being handed out, read from the back
  std::vector<int> m_conflict_clause;       // being handed out, read from the back
  bool m_conflict_ready = false;
  std::vector<std::vector<int>> m_pending_clauses;  // root-level facts found while loading
  int m_failed_constraint = -1;
  cd_solver* m_solver = nullptr;
  bool m_lazy = false;
  bool m_adaptive = false;
  int m_frequency = 10;
  // frequency: a run starts once the assignment count crosses a multiple of m_frequency
  int64_t m_assignment_calls = 0;
  int64_t m_last_run_calls = 0;
  bool m_running = false;
  // adaptive switch
  int32_t m_period_implied = 0;
  int32_t m_period_runs = 0;
  float m_yield = 0.0f;
  float m_yield_decay = 2.0f;
  float m_yield_threshold = 0.2f;
  float m_rejections = 0.0f;
  float m_rejection_decay = 2.0f;
  float m_rejection_threshold = 2.0f;
  bool m_disabled = false;
  bool m_enable_pending = false;
  bool m_disable_pending = false;
  bool m_at_root = true;
  size_t literal_index(int lit) const { return lit < 0 ? 2 * size_t(-lit) + 1 : 2 * size_t(lit); }
};

}  // namespace cdst
