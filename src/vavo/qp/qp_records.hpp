#pragma once
// Records shared by every component of the active-set QP solver: statuses, settings with their events,
// statistics, the start and result of a solve, the per-solve runtime and the pricing interface.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/qp/matrix.hpp"

namespace vavo {

enum class QpModelStatus : int {
  kNotSet = 0,
  kUndetermined = 1,
  kOptimal = 2,
  kUnbounded = 3,
  kInfeasible = 4,
  kIterationLimit = 5,
  kTimeLimit = 6,
  kLargeNullspace = 7,
  kInterrupted = 8,
  kError = 9
};

// Working-set status of one constraint.
enum class BasisStatus : int { Inactive = 0, ActiveAtLowerBound = 1, ActiveAtUpperBound = 2, InactiveInBasis = 3 };

enum RatioTestType : int { kTwoPass = 0, kTextbook = 1 };
enum PricingStrategy : int { kSteepestEdge = 0, kDantzig = 1, kDevex = 2 };

std::string qpModelStatusToString(QpModelStatus status);
std::string qpBasisStatusToString(BasisStatus status);

// Subscribers called in subscription order; copying the handler copies the callables.
template <typename T>
struct Eventhandler {
  std::vector<std::function<void(T&)>> subscribers;
  void subscribe(std::function<void(T&)> subscriber) { subscribers.push_back(std::move(subscriber)); }
  void fire(T& argument) {
    for (const auto& subscriber : subscribers) {
      auto call = subscriber;
      call(argument);
    }
  }
};

struct Statistics {
  int start_lp_iterations = 0;
  int iteration_count = 0;
  std::chrono::system_clock::time_point start_time;
  std::chrono::system_clock::time_point end_time;
  // One entry per log record in each series.
  std::vector<int> iteration;
  std::vector<int> nullspace_dimension;
  std::vector<double> objective_value;
  std::vector<double> elapsed_time;
  std::vector<double> sum_primal_infeasibilities;
  std::vector<int> num_primal_infeasibilities;
  std::vector<double> factor_density;
  // What stopped the last solve that ended undetermined: said where the answer stays so.
  std::string undetermined_reason;
};

struct Settings {
  int ratio_test = kTwoPass;
  double ratio_test_direction_tolerance = 1e-9;
  double ratio_test_bound_relaxation = 1e-8;
  int pricing = kDevex;
  double negligible_step_tolerance = 1e-11;
  double degeneracy_pivot_tolerance = 1e-12;
  double dual_feasibility_tolerance = 1e-9;
  // What the answer's check allows a row past its side beside the rounding of its terms.
  double primal_feasibility_tolerance = 1e-7;
  double curvature_tolerance = 1e-7;
  bool regularize_hessian = false;
  double hessian_regularization = 1e-7;
  bool start_lp_free_columns_basic = false;
  bool start_lp_bound_free_columns = false;
  bool start_lp_output_flag = false;
  int reporting_frequency = 1;
  Eventhandler<Statistics> end_of_iteration_event;
  Eventhandler<QpModelStatus> model_status_event;
  Eventhandler<int> nullspace_limit_event;
  Eventhandler<std::pair<int, double>> degeneracy_event;
  int nullspace_limit = 4000;
  int refactorisation_frequency = 1000;
  int gradient_recompute_frequency = 100;
  int iteration_limit = 0;
  double time_limit = kHgInf;
  // The amount already added to the stored Hessian diagonal; zero-curvature tests look through it.
  double applied_regularization = 0.0;
  // Whether the loop first puts its start on the active rows it is off beyond the answer's check.
  bool start_on_active_rows = false;
  // What each column's stored diagonal entry carries of it, exactly (stored minus given): beside an
  // entry of 1e8 an amount of 1e-7 is rounded to a multiple of its unit in the last place. Empty: none.
  std::vector<double> regularization_by_column;
  double regularization_of(int j) const {
    return j < static_cast<int>(regularization_by_column.size()) ? regularization_by_column[j] : 0.0;
  }
  // Each column's diagonal entry as given, kept apart: an amount far above the entry swallows it in the
  // stored sum (2 + 1e20 is 1e20), and the stored entry less the amount read the real Hessian as 0.
  std::vector<double> given_diagonal;
  // The real (unregularised) value of column j's stored diagonal entry.
  double real_diagonal(int j, double stored) const {
    return j < static_cast<int>(given_diagonal.size()) ? given_diagonal[j] : stored - regularization_of(j);
  }
  // Where the linear algebra's diagnostics go (VAVO's developer log); nothing when unset.
  HgLogOptions log_options;
};

// Result of one solve, owned by the QP entry.
struct QpSolution {
  QpVector primal;
  QpVector row_activity;
  QpVector col_dual;
  QpVector row_dual;
  std::vector<BasisStatus> col_status;
  std::vector<BasisStatus> row_status;
  explicit QpSolution(const Instance& instance)
      : primal(instance.variable_count),
        row_activity(instance.constraint_count),
        col_dual(instance.variable_count),
        row_dual(instance.constraint_count),
        col_status(instance.variable_count, BasisStatus::Inactive),
        row_status(instance.constraint_count, BasisStatus::Inactive) {}
};

// The starting working set: active and inactive hold n constraint numbers together; status[k] is the
// bound side of active[k].
struct QpHotstartInformation {
  std::vector<int> active;
  std::vector<int> inactive;
  std::vector<BasisStatus> status;
  QpVector primal;
  QpVector row_activity;
  QpHotstartInformation(int num_var, int num_con) : primal(num_var), row_activity(num_con) {}
};

// Per row, the entry that sets its unit: its largest |a_ij|, or, where its entries on columns that can
// move all fall below `tol` of an entry on a fixed column, the largest of those. In the unit of such
// an entry its moves along any direction are below the direction tolerance and never seen: a row of
// -7e12 on a fixed column beside entries near 1 took the 7e12 for its unit, its other entries came to
// 1e-13 and the end point broke it by 0.55 (101) where an optimum exists. A fixed entry of 2.75 beside
// entries of 1 sets the unit as before.
inline std::vector<double> row_unit_entries(const Instance& inst, double tol) {
  const int m = inst.constraint_count;
  const MatrixBase& a = inst.constraint_matrix.given;
  std::vector<double> moving(m, 0.0), fixed(m, 0.0);
  for (int j = 0; j < a.column_count; j++) {
    std::vector<double>& largest = inst.variable_lower[j] == inst.variable_upper[j] ? fixed : moving;
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
      largest[a.row_indices[k]] = std::max(largest[a.row_indices[k]], std::fabs(a.entries[k]));
  }
  for (int i = 0; i < m; i++)
    if (!(moving[i] > 0.0 && moving[i] < tol * fixed[i])) moving[i] = std::max(moving[i], fixed[i]);
  return moving;
}

// State of one solve of the active-set loop.
struct Runtime {
  Instance instance;
  Instance relaxed_instance;
  Settings settings;
  Statistics& statistics;
  QpVector primal;
  QpVector row_activity;
  QpVector col_dual;
  QpVector row_dual;
  QpModelStatus status = QpModelStatus::kUndetermined;
  std::vector<BasisStatus> col_status;
  std::vector<BasisStatus> row_status;
  // The model's own linear cost where the loop's is a pass's, c - eps centre (the passes of the QP
  // entry); null: the loop's cost is the model's.
  const QpVector* real_cost = nullptr;
  // A direction to judge by the loop's ray test at the start point and working set, without a step:
  // kUnbounded where it is a ray, else kOptimal (the start stands). Null: the loop runs.
  const QpVector* ray_candidate = nullptr;
  // Per row, its largest |a_ij| (row_unit_entries), at least 1: the unit a row's multiplier and
  // direction entry are judged in, so that a row written times 1e9 is judged as written plain (its
  // multiplier shrinks by 1e9, and against an absolute tolerance a wrong sign passed). A bound's unit is 1.
  std::vector<double> row_unit;
  // Active constraints the pricing passes over until the working set or the point changes: their
  // multipliers' signs are not borne out by the slope along their release (nonzero: skipped).
  std::vector<char> price_skip;

  Runtime(Instance& inst, const Settings& s, Statistics& stats)
      : instance(inst),
        settings(s),
        statistics(stats),
        primal(inst.variable_count),
        row_activity(inst.constraint_count),
        col_dual(inst.variable_count),
        row_dual(inst.constraint_count),
        col_status(inst.variable_count, BasisStatus::Inactive),
        row_status(inst.constraint_count, BasisStatus::Inactive),
        row_unit(inst.constraint_count, 1.0),
        price_skip(inst.constraint_count + inst.variable_count, 0) {
    const std::vector<double> largest = row_unit_entries(inst, s.ratio_test_direction_tolerance);
    for (int i = 0; i < inst.constraint_count; i++) row_unit[i] = std::max(1.0, largest[i]);
  }
  // The unit of constraint c (rows first, then bounds).
  double unit_of(int c) const { return c < instance.constraint_count ? row_unit[c] : 1.0; }
};

// Chooses the active constraint to release; the rules keep their weights over basis-matrix positions.
class Pricing {
 public:
  virtual int price(const QpVector& x, const QpVector& gradient) = 0;
  virtual void update_weights(const QpVector& aq, const QpVector& ep, int p, int q) = 0;
  virtual void recompute() = 0;
  virtual ~Pricing() = default;
};

}  // namespace vavo
