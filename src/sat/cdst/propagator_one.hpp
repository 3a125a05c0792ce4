#pragma once
// propagator_one: brings linear (pseudo-Boolean) constraints into the CDST search through the
// external-propagator callbacks. Each constraint compares the weighted sum of its true
// variables with a bound; it implies variables false when they no longer fit, and every
// complete model is checked against all constraints.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/zr_vector.hpp"
#include "sat/cdst/interfaces.hpp"

namespace zr::sat { class propagator_data; }

namespace cdst {

class cd_solver;

// Value-table entry of a variable that is not assigned, and the weight-table sentinel.
constexpr int c_undefined_lit = 2147483647;

struct constraint_data {
  std::vector<int> literals;  // variables (> 0)
  std::vector<double> weights;
  uint8_t comparison = 0;  // 0 less-or-equal, 1 greater-or-equal, 2 equal
  double bound = 0;
};

// One constraint  sum w_i * x_i <= b  (or = b) over variables x_i, with the running state
// that lets it take part in the search.
class linear_constraint {
 public:
  // row_size: the larger magnitude of the two numbers the bound was made of as the row was written
  // (its border and its constant), 0 when the bound is the row's own number; bound_error: what the
  // bound's own subtraction rounded away (the exact bound is bound + bound_error)
  bool init(const zr::zr_vector<int>& lits, const zr::zr_vector<double>& weights, double bound, bool equality,
            double row_size = 0, double bound_error = 0);
  void attach_values(std::unordered_map<int, int>* values);
  void register_watched(std::map<int, std::vector<linear_constraint*>>& watches);

  zr::zr_vector<int> propagate(int lit);
  zr::zr_vector<int> justify(int lit);
  void abandon(int lit);
  zr::zr_vector<int> justify_weighted(int lit);
  zr::zr_vector<int> justify_unweighted(int lit);
  void abandon_weighted(int lit);
  void abandon_unweighted(int lit);
  bool unassign(int lit);
  bool falsified_by(const zr::zr_vector<int>& model);
  long double activity(const zr::zr_vector<int>& model);
  bool violated(long double value) const;
  zr::zr_vector<int> explain_failure();

  std::vector<int> m_lits;
  std::unordered_map<int, double> m_weights;
  double m_bound = 0;
  long double m_check_bound = 0;  // the exact bound, in the row's own units, for the model check
  // The weights of the true variables counted so far: m_weight_sum + m_weight_low is their sum, exact
  // while the row's numbers span less than about 2^105 of their finest unit (a two-sum keeps what
  // each step rounds away).
  double m_weight_sum = 0;
  double m_weight_low = 0;
  std::unordered_set<int> m_lit_set;
  std::unordered_map<int, int>* m_lit_values = nullptr;
  zr::zr_vector<int> m_false_model;
  zr::zr_vector<int> m_reason_unweighted;
  std::map<int, zr::zr_vector<int>> m_reason_weighted;
  double m_abs_weight_sum = 0;
  double m_max_weight = 0;
  std::unordered_set<int> m_assigns, m_unassigns;
  std::vector<int> m_prop_fail_stats;
  zr::zr_vector<int> m_expl;
  zr::zr_vector<int> m_to_entail;
  std::unordered_map<int, int> m_assign_stat;
  zr::zr_vector<int> m_conflict;
  bool m_weighted = false;
  bool m_saturated = false;
  bool m_equality = false;
  // A negative weight (a >= constraint reaches here negated) makes the implication rules
  // unsound: such a constraint only judges complete models.
  bool m_negative = false;
  // Equal weights of size |w| != 1: the bound is kept in units of |w|.
  double m_scale = 1;
  // The rounding of this row's own numbers, in its own units: a sum within it of the bound meets
  // the bound (0.1 + 0.2 is 0.30000000000000004 in doubles; 2^53 + 1 - 1 is 2^53 - 1).
  double m_tol = 0;
  double m_bound_tol = 0;  // the bound the implications test, past the rounding of a running sum
  // One non-negative weight: the largest count of true variables the model check accepts (-1 for
  // none); reaching it implies the rest false.
  double m_count_limit = 0;

 private:
  zr::zr_vector<int> propagate_weighted(int lit);
  zr::zr_vector<int> propagate_unweighted(int lit);
  void add_weight(double w);
  // the per-variable counts after an inconsistency, under the reporting operation's name and level
  void report_inconsistency(const char* function, bool warning) const;
};

// Makes every weight non-negative, raising the bound by the size of each negated weight (the
// literals of the negated weights are the caller's concern).
void normalize_weights(zr::zr_vector<double>& weights, double& bound);

class propagator_one : public ExternalPropagator {
 public:
  // Loads the constraints; false (with a log line) when one is malformed. 'lazy' makes the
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
  bool cb_check_found_model(const zr::zr_vector<int>& model) override;
  int cb_decide() override { return 0; }
  int cb_propagate() override;
  int cb_add_reason_clause_lit(int propagated_lit) override;
  bool cb_has_external_clause() override;
  int cb_add_external_clause_lit() override;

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
  bool load(const zr::zr_vector<int>& lits, const zr::zr_vector<double>& weights, double bound, bool equality,
            double row_size = 0, double bound_error = 0);
  void finish_loading(size_t shortest, size_t longest);
  void on_assignment(int lit, bool is_fixed);
  void on_new_level();
  void on_backtrack(int level);
  void undo(int lit);
  zr::zr_vector<int> propagate();
  zr::zr_vector<int> provide_reason(int lit);
  bool check_model(const std::vector<int>& model);
  static int stream(std::vector<int>& buffer);
  static std::vector<int> as_std(const zr::zr_vector<int>& v) { return std::vector<int>(v.begin(), v.end()); }

  std::vector<int> m_variables;
  std::unordered_set<int> m_variable_set;
  std::vector<linear_constraint> m_constraints;
  std::map<int, std::vector<linear_constraint*>> m_watches_list;
  std::unordered_map<int, bool> m_fixed;
  std::unordered_map<int, int> m_values;
  std::vector<int> m_trail;
  std::vector<int> m_trail_limits;
  std::map<int, zr::zr_vector<int>> m_propagations;
  int m_trail_head = c_undefined_lit;
  int m_decision_level = 0;
  int m_failed_constraint = -1;
  std::unordered_map<int, int> m_level;
  std::unordered_map<int, linear_constraint*> m_origin;
  cd_solver* m_solver = nullptr;
  int32_t m_period_implied = 0;
  int32_t m_period_runs = 0;
  float m_yield = 0.0f;
  float m_yield_decay = 2.0f;
  float m_yield_threshold = 0.2f;
  float m_rejections = 0.0f;
  float m_rejection_decay = 2.0f;
  float m_rejection_threshold = 2.0f;
  int m_assignment_calls = 0;
  int m_frequency = 10;
  std::vector<int> m_reason_clause;
  std::vector<int> m_conflict_clause;
  std::vector<int> m_propagated_lits;
  bool m_adaptive = false;
  bool m_disabled = false;
  bool m_enable_pending = false;
  bool m_disable_pending = false;
  bool m_at_root = true;
  bool m_lazy = false;
};

}  // namespace cdst
