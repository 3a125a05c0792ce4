#include "vavo/qp/a_quass.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <cstdio>
#include <cstdlib>

#include "model/point_check.hpp"
#include "vavo/lp_data/HgHessian.hpp"
#include "vavo/qp/gradient.hpp"
#include "vavo/qp/quass.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

namespace {

// A pivot of the closed-form start's factor must keep this share of its diagonal entry.
constexpr double kBoxStartPivotShare = 1e-9;

// x := Q^-1 x for the Hessian as given (with settings, its diagonal less the regularisation), by a sparse
// Cholesky factor Q = LL' with its fill-in (row k of L from the rows before it along the elimination
// tree). False when a pivot is not safely positive (Q singular or indefinite, a column without
// curvature) or x is not finite.
bool solveByHessian(const Instance& instance, const Settings* settings, std::vector<double>& x) {
  const int n = instance.variable_count;
  const MatrixBase& q = instance.hessian.given;
  if (q.column_count < n) return false;
  std::vector<int> parent(n, -1), ancestor(n, -1);
  for (int k = 0; k < n; k++)
    for (int e = q.column_starts[k]; e < q.column_starts[k + 1]; e++)
      for (int i = q.row_indices[e]; i != -1 && i < k;) {
        const int next = ancestor[i];
        ancestor[i] = k;
        if (next == -1) parent[i] = k;
        i = next;
      }
  std::vector<std::vector<std::pair<int, double>>> below(n);  // column j of L under its diagonal
  std::vector<double> diagonal(n), work(n, 0.0);
  std::vector<int> mark(n, -1), path(n), order;
  for (int k = 0; k < n; k++) {
    // The pattern of row k of L: the tree paths up from the entries above the diagonal, in an order
    // that puts every column before its ancestors.
    order.clear();
    double qkk = 0.0;
    mark[k] = k;
    for (int e = q.column_starts[k]; e < q.column_starts[k + 1]; e++) {
      int i = q.row_indices[e];
      if (i == k) qkk += settings ? settings->real_diagonal(k, q.entries[e]) : q.entries[e];
      if (i >= k) continue;
      work[i] += q.entries[e];
      int length = 0;
      for (; i != -1 && mark[i] != k; i = parent[i]) {
        path[length++] = i;
        mark[i] = k;
      }
      while (length > 0) order.push_back(path[--length]);
    }
    double pivot = qkk;
    for (size_t t = order.size(); t-- > 0;) {
      const int i = order[t];
      const double lki = work[i] / diagonal[i];
      work[i] = 0.0;
      for (const auto& [row, value] : below[i]) work[row] -= value * lki;
      pivot -= lki * lki;
      below[i].push_back({k, lki});
    }
    if (!(qkk > 0) || !(pivot > kBoxStartPivotShare * qkk) || !std::isfinite(pivot)) return false;
    diagonal[k] = std::sqrt(pivot);
  }
  for (int j = 0; j < n; j++) {
    x[j] /= diagonal[j];
    for (const auto& [row, value] : below[j]) x[row] -= value * x[j];
  }
  for (int j = n - 1; j >= 0; j--) {
    for (const auto& [row, value] : below[j]) x[j] -= value * x[row];
    x[j] /= diagonal[j];
  }
  for (double v : x)
    if (!std::isfinite(v)) return false;
  return true;
}

// x = -Q^-1 c. Not for the regularised Hessian: where the real curvature is small its minimiser lies far
// from the real one. False where the factor is refused or x is not finite: the problem is then left to
// the LP start and the loop.
bool closedFormMinimiser(const Instance& instance, std::vector<double>& x) {
  x.assign(instance.variable_count, 0.0);
  const QpVector& c = instance.linear_cost;
  for (int k = 0; k < c.nonzero_count; k++) x[c.indices[k]] = -c.values[c.indices[k]];
  return solveByHessian(instance, nullptr, x);
}

// The minimiser clipped into the box; kOptimal when no bound is met (the start is then the answer),
// else kUndetermined (the loop goes on from it). Every component is kept: one cut to zero moves an
// interior optimum off its stationary point.
QpModelStatus boxStart(const Instance& instance, const std::vector<double>& x, QpHotstartInformation& start) {
  const int n = instance.variable_count, m = instance.constraint_count;
  for (int i = 0; i < n; i++) {
    double v = x[i];
    if (v <= instance.variable_lower[i]) {
      v = instance.variable_lower[i];
      start.active.push_back(m + i);
      start.status.push_back(BasisStatus::ActiveAtLowerBound);
    } else if (v >= instance.variable_upper[i]) {
      v = instance.variable_upper[i];
      start.active.push_back(m + i);
      start.status.push_back(BasisStatus::ActiveAtUpperBound);
    } else {
      start.inactive.push_back(m + i);
    }
    if (v != 0.0) {
      start.primal.indices[start.primal.nonzero_count++] = i;
      start.primal.values[i] = v;
    }
  }
  return start.active.empty() ? QpModelStatus::kOptimal : QpModelStatus::kUndetermined;
}

// clip (finite): the LP's column boxes cut to [-clip, clip] where they reach beyond it, no hot start, and a column
// the LP leaves at a cut end starts inactive (inside its real box).
void computeStartingPointHg(Instance& instance, Settings& settings, Statistics& stats, QpModelStatus& status,
                            QpHotstartInformation& start, HgModelStatus& model_status, HgBasis& basis,
                            HgSolution& solution, HgTimer& timer, double clip = kHgInf) {
  const int n = instance.variable_count, m = instance.constraint_count;
  HgBasis use_basis;
  HgSolution use_solution;
  double threshold = 0.0;
  bool hot = false;
  std::vector<char> cut_lower(n, 0), cut_upper(n, 0);
  if (clip == kHgInf && solution.value_valid) {
    int num_var_inf = 0, num_con_inf = 0;
    double max_var_inf, sum_var_inf, max_con_inf, sum_con_inf, max_res, sum_res;
    assessQpPrimalFeasibility(instance, settings.dual_feasibility_tolerance, solution.col_value, solution.row_value,
                              num_var_inf, max_var_inf, sum_var_inf, num_con_inf, max_con_inf, sum_con_inf, max_res,
                              sum_res);
    hot = num_var_inf == 0 && num_con_inf == 0 && basis.valid;
  }
  if (hot) {
    use_basis = basis;
    use_solution = solution;
  } else {
    vavo_solver inner;
    inner.solver_name_ = "inner_QP_solver";
    inner.setOptionValue("output_flag", settings.start_lp_output_flag);
    inner.setOptionValue("presolve", std::string("true"));
    inner.setOptionValue("time_limit", std::max(0.001, settings.time_limit - timer.read(timer.run_clock)));
    HgLp lp;
    lp.num_col_ = n;
    lp.num_row_ = m;
    lp.col_cost_.assign(n, 0.0);
    lp.col_lower_ = instance.variable_lower;
    lp.col_upper_ = instance.variable_upper;
    lp.row_lower_ = instance.constraint_lower;
    lp.row_upper_ = instance.constraint_upper;
    const MatrixBase& a = instance.constraint_matrix.given;
    lp.a_matrix_.format_ = MatrixFormat::kColwise;
    lp.a_matrix_.num_col_ = n;
    lp.a_matrix_.num_row_ = m;
    lp.a_matrix_.start_ = a.column_starts;
    lp.a_matrix_.index_ = a.row_indices;
    lp.a_matrix_.value_ = a.entries;
    if (settings.start_lp_bound_free_columns)
      for (int j = 0; j < n; j++)
        if (lp.col_lower_[j] == -kHgInf && lp.col_upper_[j] == kHgInf) {
          lp.col_lower_[j] = -1e5;
          lp.col_upper_[j] = 1e5;
        }
    if (clip < kHgInf)
      for (int j = 0; j < n; j++) {
        if (lp.col_lower_[j] < -clip && lp.col_upper_[j] >= -clip) {
          lp.col_lower_[j] = -clip;
          cut_lower[j] = 1;
        }
        if (lp.col_upper_[j] > clip && lp.col_lower_[j] <= clip) {
          lp.col_upper_[j] = clip;
          cut_upper[j] = 1;
        }
      }
    inner.passModel(std::move(lp));
    if (settings.start_lp_free_columns_basic) {
      HgBasis guess;
      guess.valid = false;
      guess.alien = true;
      guess.row_status.assign(m, HgBasisStatus::kNonbasic);
      guess.col_status.assign(n, HgBasisStatus::kNonbasic);
      for (int j = 0; j < n; j++)
        if (instance.variable_lower[j] == -kHgInf && instance.variable_upper[j] == kHgInf)
          guess.col_status[j] = HgBasisStatus::kBasic;
      inner.setBasis(guess, "");
    }
    inner.setOptionValue("simplex_strategy", 4);
    if (inner.run() == HgStatus::Error) {
      stats.undetermined_reason = "the LP that finds the starting point failed";
      status = QpModelStatus::kError;
      return;
    }
    stats.start_lp_iterations = inner.getInfo().simplex_iteration_count;
    switch (inner.getModelStatus()) {
      case HgModelStatus::kOptimal: break;
      case HgModelStatus::kInfeasible: status = QpModelStatus::kInfeasible; return;
      case HgModelStatus::kTimeLimit: status = QpModelStatus::kTimeLimit; return;
      case HgModelStatus::kInterrupt: status = QpModelStatus::kInterrupted; return;
      default:
        stats.undetermined_reason = "the LP that finds the starting point ended " + utilModelStatusToString(inner.getModelStatus());
        status = QpModelStatus::kError;
        return;
    }
    use_basis = inner.getBasis();
    use_solution = inner.getSolution();
    threshold = 0.0001;
  }
  QpHotstartInformation built(n, m);
  for (int j = 0; j < n; j++)
    if (std::fabs(use_solution.col_value[j]) > threshold) {
      built.primal.indices[built.primal.nonzero_count++] = j;
      built.primal.values[j] = use_solution.col_value[j];
    }
  for (int i = 0; i < m; i++)
    if (std::fabs(use_solution.row_value[i]) > threshold) {
      built.row_activity.indices[built.row_activity.nonzero_count++] = i;
      built.row_activity.values[i] = use_solution.row_value[i];
    }
  for (int i = 0; i < m; i++) {
    switch (use_basis.row_status[i]) {
      case HgBasisStatus::kLower:
        built.active.push_back(i);
        built.status.push_back(BasisStatus::ActiveAtLowerBound);
        break;
      case HgBasisStatus::kUpper:
        built.active.push_back(i);
        built.status.push_back(BasisStatus::ActiveAtUpperBound);
        break;
      case HgBasisStatus::kBasic: break;
      default: built.inactive.push_back(i);
    }
  }
  for (int j = 0; j < n; j++) {
    const int k = m + j;
    const bool free = (instance.variable_lower[j] == -kHgInf && instance.variable_upper[j] == kHgInf) ||
                      (use_basis.col_status[j] == HgBasisStatus::kLower && cut_lower[j]) ||
                      (use_basis.col_status[j] == HgBasisStatus::kUpper && cut_upper[j]);
    switch (use_basis.col_status[j]) {
      case HgBasisStatus::kLower:
      case HgBasisStatus::kUpper:
        if (free) {
          built.inactive.push_back(k);
        } else {
          built.active.push_back(k);
          built.status.push_back(use_basis.col_status[j] == HgBasisStatus::kLower ? BasisStatus::ActiveAtLowerBound
                                                                                  : BasisStatus::ActiveAtUpperBound);
        }
        break;
      case HgBasisStatus::kBasic: break;
      default: built.inactive.push_back(k);
    }
  }
  if (static_cast<int>(built.active.size() + built.inactive.size()) != n) {
    stats.undetermined_reason = "the starting LP's basis does not give every column a place in the working set";
    status = QpModelStatus::kError;
    return;
  }
  start = std::move(built);
  status = QpModelStatus::kNotSet;
}

// Maps the QP status onto the solver's, writing the solution and basis where the status has one.
QpSolveResult quass_to_hg(Instance& instance, Settings& settings, Statistics& /*stats*/, QpModelStatus& status,
                          QpSolution& qp_solution, HgModelStatus& model_status, HgBasis& basis,
                          HgSolution& solution) {
  settings.model_status_event.fire(status);
  QpSolveResult result = QpSolveResult::kError;
  bool written = false;
  switch (status) {
    case QpModelStatus::kNotSet: model_status = HgModelStatus::kNotset; break;
    case QpModelStatus::kUndetermined:
    case QpModelStatus::kLargeNullspace:
    case QpModelStatus::kError: model_status = HgModelStatus::kSolveError; break;
    case QpModelStatus::kOptimal:
      model_status = HgModelStatus::kOptimal;
      result = QpSolveResult::kOk;
      written = true;
      break;
    case QpModelStatus::kUnbounded:
      model_status = HgModelStatus::kUnbounded;
      result = QpSolveResult::kOk;
      written = true;
      break;
    case QpModelStatus::kInfeasible:
      model_status = HgModelStatus::kInfeasible;
      result = QpSolveResult::kOk;
      written = true;
      break;
    case QpModelStatus::kIterationLimit:
      model_status = HgModelStatus::kIterationLimit;
      result = QpSolveResult::kWarning;
      written = true;
      break;
    case QpModelStatus::kTimeLimit:
      model_status = HgModelStatus::kTimeLimit;
      result = QpSolveResult::kWarning;
      written = true;
      break;
    case QpModelStatus::kInterrupted:
      model_status = HgModelStatus::kInterrupt;
      result = QpSolveResult::kWarning;
      written = true;
      break;
    default: model_status = HgModelStatus::kNotset; break;
  }
  if (!written) return result;
  const int n = instance.variable_count, m = instance.constraint_count;
  const double sense = static_cast<double>(instance.objective_sense);
  solution.col_value.resize(n);
  solution.col_dual.resize(n);
  solution.row_value.resize(m);
  solution.row_dual.resize(m);
  for (int i = 0; i < n; i++) {
    solution.col_value[i] = qp_solution.primal.values[i];
    solution.col_dual[i] = qp_solution.col_dual.values[i] * sense;
  }
  for (int i = 0; i < m; i++) {
    solution.row_value[i] = qp_solution.row_activity.values[i];
    solution.row_dual[i] = qp_solution.row_dual.values[i] * sense;
  }
  solution.value_valid = true;
  solution.dual_valid = true;
  auto map_status = [](BasisStatus s) {
    switch (s) {
      case BasisStatus::ActiveAtLowerBound: return HgBasisStatus::kLower;
      case BasisStatus::ActiveAtUpperBound: return HgBasisStatus::kUpper;
      case BasisStatus::InactiveInBasis: return HgBasisStatus::kNonbasic;
      default: return HgBasisStatus::kBasic;
    }
  };
  basis.col_status.resize(n);
  basis.row_status.resize(m);
  for (int i = 0; i < n; i++) basis.col_status[i] = map_status(qp_solution.col_status[i]);
  for (int i = 0; i < m; i++) basis.row_status[i] = map_status(qp_solution.row_status[i]);
  basis.valid = true;
  basis.alien = false;
  basis.useful = true;
  return result;
}


// The working set and point of a finished loop as the start of the next one.
QpHotstartInformation startFromSolution(const Instance& instance, const QpSolution& qp_solution) {
  const int n = instance.variable_count, m = instance.constraint_count;
  QpHotstartInformation start(n, m);
  auto classify = [&](int c, BasisStatus s) {
    if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound) {
      start.active.push_back(c);
      start.status.push_back(s);
    } else if (s == BasisStatus::InactiveInBasis) {
      start.inactive.push_back(c);
    }
  };
  for (int i = 0; i < m; i++) classify(i, qp_solution.row_status[i]);
  for (int j = 0; j < n; j++) classify(m + j, qp_solution.col_status[j]);
  start.primal = qp_solution.primal;
  start.row_activity = qp_solution.row_activity;
  return start;
}

// A pass that moves along a direction the real Q does not curve (or curves far less than the
// regularisation) moves by slope / eps only: to a block 1e9 away along it that takes a hundred passes
// and more. Where the pass's displacement delta is such a direction and the real objective falls
// along it, the next pass is centred beyond the first point where the real objective stops falling
// along delta, its first block or its real line minimiser: the regularisation then pulls the loop
// there in one pass, and the loop's own ratio test finds the block. False where delta is curved (the
// passes converge by themselves) or nothing stops it (the loop tells an unbounded direction itself).
// The objective falls along delta where its slope passes the dual tolerance per unit of delta's length,
// or, along a delta Q curves only at round-off, where its fall on the way to that stop passes the
// objective's own tolerance: beside a Hessian of 1e-6 singular along two directions, a flat direction
// falling 4.8e-7 per unit of a column 4e6 short of its bound -2e9, 2.1e-8 per unit of its length, crept
// 0.21 a pass, and the passes ended 1.9 (0.2%) below the optimum, every residual within the tolerance.
bool flatPassCentre(const Instance& instance, const Settings& settings, const QpVector& cost,
                    const std::vector<double>& before,
                    const std::vector<double>& after, std::vector<double>& centre) {
  constexpr double kNoise = 1e-9, kFlatShare = 1e-6, kCurvatureRoundoff = 1e-9;
  const int n = instance.variable_count, m = instance.constraint_count;
  std::vector<double> delta(n);
  double largest = 0;
  for (int j = 0; j < n; j++) largest = std::max(largest, std::fabs(delta[j] = after[j] - before[j]));
  if (!(largest > 0) || !std::isfinite(largest)) return false;
  for (double& v : delta)
    if (std::fabs(v) <= kNoise * largest) v = 0.0;
  const MatrixBase& q = instance.hessian.given;
  HgCDouble curvature = 0.0, slope = 0.0, twice_objective = 0.0;
  double curvature_size = 0, slope_size = 0, share = 0, norm2 = 0;
  for (int j = 0; j < n; j++) {
    norm2 += delta[j] * delta[j];
    share += settings.regularization_of(j) * delta[j] * delta[j];
    HgCDouble g = cost.values[j];
    if (j < q.column_count)
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int i = q.row_indices[k];
        const double value = i == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
        g += HgCDouble(value) * after[i];
        if (delta[j] != 0 && delta[i] != 0) {
          curvature += HgCDouble(value * delta[j]) * delta[i];
          curvature_size += std::fabs(value * delta[j] * delta[i]);
        }
      }
    if (delta[j] != 0) {
      slope += g * delta[j];
      slope_size += std::fabs(static_cast<double>(g) * delta[j]);
    }
    twice_objective += (g + cost.values[j]) * after[j];
  }
  const double s = static_cast<double>(slope), kappa = static_cast<double>(curvature);
  if (!(s < -8 * std::numeric_limits<double>::epsilon() * slope_size)) return false;
  const bool steep = s < -settings.dual_feasibility_tolerance * std::sqrt(norm2);
  const bool kappa_roundoff = std::fabs(kappa) <= kCurvatureRoundoff * curvature_size;
  if (!kappa_roundoff && kappa > kFlatShare * share) return false;
  double t = kappa_roundoff || !(kappa > 0) ? kHgInf : -s / kappa;
  auto limit = [&t](double room, double rate) {
    if (rate > 0) t = std::min(t, std::max(0.0, room) / rate);
  };
  for (int j = 0; j < n; j++) {
    if (delta[j] > 0 && instance.variable_upper[j] < kHgInf) limit(instance.variable_upper[j] - after[j], delta[j]);
    if (delta[j] < 0 && instance.variable_lower[j] > -kHgInf) limit(after[j] - instance.variable_lower[j], -delta[j]);
  }
  const MatrixBase& a = instance.constraint_matrix.given;
  std::vector<double> activity(m, 0.0), change(m, 0.0), change_size(m, 0.0), largest_term(m, 0.0);
  for (int j = 0; j < n; j++)
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      const int i = a.row_indices[k];
      activity[i] += a.entries[k] * after[j];
      change[i] += a.entries[k] * delta[j];
      change_size[i] += std::fabs(a.entries[k] * delta[j]);
      largest_term[i] = std::max(largest_term[i], std::fabs(a.entries[k] * after[j]));
    }
  // A row the passes keep at its side moves by the rounding of its activity at each end point, and a
  // change within that rounding is none: beside terms of 2.3e9 (in the row's unit) such changes of 4e-7
  // stopped delta at step 0 on the row it keeps.
  for (int i = 0; i < m; i++) {
    if (std::fabs(change[i]) <= kNoise * change_size[i] || std::fabs(change[i]) <= zr::lp::term_rounding(largest_term[i]))
      continue;
    if (change[i] > 0 && instance.constraint_upper[i] < kHgInf) limit(instance.constraint_upper[i] - activity[i], change[i]);
    if (change[i] < 0 && instance.constraint_lower[i] > -kHgInf) limit(activity[i] - instance.constraint_lower[i], -change[i]);
  }
  if (!(t > 1) || !std::isfinite(t)) return false;
  if (!steep) {
    if (!kappa_roundoff || !(-s * t > objective_tolerance(static_cast<double>(twice_objective)))) return false;
  }
  centre.resize(n);
  for (int j = 0; j < n; j++) centre[j] = after[j] + 2 * t * delta[j];
  return true;
}

// The loop solves with Q + eps I, the minimiser of a nearby problem (off by eps x in the gradient,
// far off where Q is nearly singular). Passes re-centred at the last point, min 1/2 x'(Q + eps I)x +
// (c - eps x_k)'x, remove that: at a fixed point Qx + c = A'y + z exactly, and the true stationarity
// residual after a pass is eps (x_k+1 - x_k). Each pass starts from the last working set.
void proximalPasses(Instance& instance, Settings& settings, Statistics& stats, QpModelStatus& status,
                    QpSolution& qp_solution, HgTimer& timer, bool& cut_short, bool& unsettled) {
  constexpr int kMaxPasses = 100;
  const int n = instance.variable_count;
  const QpVector cost = instance.linear_cost;
  const MatrixBase& q = instance.hessian.given;
  std::vector<double> center(n, 0.0);
  // A pass settles once its stationarity residual is below the tolerance, or below the round-off of
  // the gradient's terms: with Hessian entries of 1e7 a flat direction's slope is noise of 1e-8 and
  // more, and the passes walked along it by such noise until the loop broke down. Column by column: a
  // column that Q does not couple to the far ones has a gradient without such round-off (a pass that
  // moved a free column 7e6 along a flat direction toward a far block counted as settled beside
  // products of 1e6 and 1e9 in other columns).
  constexpr double kGradientRoundoff = std::numeric_limits<double>::epsilon();
  auto shift_of = [&]() {
    double shift = 0;
    for (int j = 0; j < n; j++)
      shift = std::max(shift, settings.regularization_of(j) * std::fabs(qp_solution.primal.values[j] - center[j]));
    return shift;
  };
  // Only after a pass centred at the point before it is the shift what that pass moved; before the
  // first pass, and after one centred beyond the point, it is the regularisation's own pull, never
  // round-off: with Hessian entries of 1e8 on columns of 100 the pull eps x came to the round-off of
  // the gradient's terms, the passes were skipped, and the point was left off stationarity by 1e-5.
  // Nor is it round-off where the pass moved along a direction Q does not curve and the real objective,
  // summed in compensated arithmetic, falls along it beyond the dual tolerance: out along a ray the
  // gradient's terms grow with the point, and beside Hessian entries of 5.6e8 a pass 2.5e6 out along a
  // ray falling by 0.5 per unit passed for settled, the regularised minimiser called optimal.
  auto walks_down_a_flat_direction = [&](const std::vector<double>& x) {
    constexpr double kFlatShare = 1e-6, kCurvatureRoundoff = 1e-9;
    HgCDouble curvature = 0.0, slope = 0.0;
    double curvature_size = 0, slope_size = 0, share = 0, norm2 = 0;
    for (int j = 0; j < n; j++) {
      const double dj = x[j] - center[j];
      norm2 += dj * dj;
      share += settings.regularization_of(j) * dj * dj;
      HgCDouble g = cost.values[j];
      if (j < q.column_count)
        for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
          const int i = q.row_indices[k];
          const double value = i == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
          const double di = x[i] - center[i];
          g += HgCDouble(value) * x[i];
          if (dj != 0 && di != 0) {
            curvature += HgCDouble(value * dj) * di;
            curvature_size += std::fabs(value * dj * di);
          }
        }
      if (dj != 0) {
        slope += g * dj;
        slope_size += std::fabs(static_cast<double>(g) * dj);
      }
    }
    const double s = static_cast<double>(slope), kappa = static_cast<double>(curvature);
    const bool flat = std::fabs(kappa) <= kCurvatureRoundoff * curvature_size || kappa <= kFlatShare * share;
    return norm2 > 0 && flat && s < -8 * std::numeric_limits<double>::epsilon() * slope_size &&
           s < -settings.dual_feasibility_tolerance * std::sqrt(norm2);
  };
  auto settles = [&](bool after_a_pass) {
    const std::vector<double>& x = qp_solution.primal.values;
    const double floor = 0.01 * settings.dual_feasibility_tolerance;
    int walking = -1;  // whether the pass walked down a flat direction, found once where it matters
    for (int j = 0; j < n; j++) {
      const double shift = settings.regularization_of(j) * std::fabs(x[j] - center[j]);
      if (shift <= floor) continue;
      if (!after_a_pass) return false;
      double terms = std::fabs(cost.values[j]);
      if (j < q.column_count)
        for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) terms += std::fabs(q.entries[k] * x[q.row_indices[k]]);
      if (shift > kGradientRoundoff * terms) return false;
      if (walking < 0) walking = walks_down_a_flat_direction(x);
      if (walking) return false;
    }
    return true;
  };
  bool settled = false;
  std::vector<double> before, far_centre;
  bool extrapolated = false, centred_at_last_point = false;
  // A pass refines the last optimum; one that does not end within this many iterations (ten times
  // the first solve's, at least 1000) cycles on multipliers at the level of round-off, and the last
  // optimum stands.
  const int user_limit = settings.iteration_limit;
  const int pass_budget = std::max(1000, 10 * stats.iteration_count);
  for (int pass = 0; pass < kMaxPasses && status == QpModelStatus::kOptimal; pass++) {
    if (!extrapolated && settles(centred_at_last_point)) {
      settled = true;
      break;
    }
    before = qp_solution.primal.values;
    QpVector& c = instance.linear_cost;
    c.clear_entries();
    for (int j = 0; j < n; j++) {
      center[j] = extrapolated ? far_centre[j] : qp_solution.primal.values[j];
      c.values[j] = cost.values[j] - settings.regularization_of(j) * center[j];
    }
    c.rebuild_index();
    centred_at_last_point = !extrapolated;
    QpHotstartInformation start = startFromSolution(instance, qp_solution);
    const QpSolution last = qp_solution;
    const int last_iterations = stats.iteration_count;
    settings.iteration_limit = static_cast<int>(
        std::min<long long>(user_limit, static_cast<long long>(last_iterations) + pass_budget));
    solveqp_actual(instance, settings, start, stats, status, qp_solution, timer, &cost);
    settings.iteration_limit = user_limit;
    if (status == QpModelStatus::kIterationLimit && stats.iteration_count < user_limit) {
      qp_solution = last;
      status = QpModelStatus::kOptimal;
      cut_short = true;
      break;
    }
    extrapolated = !extrapolated && status == QpModelStatus::kOptimal &&
                   flatPassCentre(instance, settings, cost, before, qp_solution.primal.values, far_centre);
  }
  instance.linear_cost = cost;
  // Passes that do not settle walk off along a direction that only the regularisation curves, or
  // that it curves far more than Q does (each pass then moves by a share of the way only): the last
  // point is no optimum (its stationarity residual is the last shift). One more solve from the last
  // working set without the regularisation ends at the real minimiser where Q alone is positive
  // definite on the null space, finds the unbounded direction where Q is flat along it, and gives up
  // (the answer left undetermined) where the reduced Hessian is singular.
  if (status == QpModelStatus::kOptimal && !settled && shift_of() > settings.dual_feasibility_tolerance) {
    unsettled = true;
    const double applied = settings.applied_regularization;
    regularizeHessian(instance, settings, -applied);
    QpHotstartInformation start = startFromSolution(instance, qp_solution);
    solveqp_actual(instance, settings, start, stats, status, qp_solution, timer);
    regularizeHessian(instance, settings, applied);
  }
}

// Entry j of the real gradient Qx + c (the Hessian less its regularisation) in compensated arithmetic;
// terms gets the sum of |q_ij x_i| over the column.
HgCDouble realGradient(const Instance& instance, const Settings& settings, const std::vector<double>& x, int j,
                       double& terms) {
  const MatrixBase& q = instance.hessian.given;
  HgCDouble g = instance.linear_cost.values[j];
  if (j < q.column_count)
    for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
      const int i = q.row_indices[k];
      const double value = i == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
      g += HgCDouble(value) * x[i];
      terms += std::fabs(value * x[i]);
    }
  return g;
}

// The real objective (the Hessian less its regularisation) at x, in compensated arithmetic.
double realObjective(const Instance& instance, const Settings& settings, const std::vector<double>& x) {
  HgCDouble twice = 0.0;
  for (int j = 0; j < instance.variable_count; j++) {
    double terms = 0.0;
    twice += (realGradient(instance, settings, x, j, terms) + instance.linear_cost.values[j]) * x[j];
  }
  return static_cast<double>(twice) / 2;
}

// The iteration limit of a solve that may cycle where the ones before it did not: ten times their
// iterations (at least 1000) more, never past the user's limit.
int ownIterationBudget(int user_limit, long long done) {
  return static_cast<int>(std::min<long long>(user_limit, done + std::max<long long>(1000, 10 * done)));
}

// The first row (then bound, numbered m + j) that the point breaks beyond the tolerance and the rounding
// the answer check allows (a few units in the last place of the row's largest term and of its side), -1
// where it meets them all; by gets how far (a row's as written).
int brokenSide(const Instance& instance, const Settings& settings, const std::vector<double>& x, double& by) {
  const int n = instance.variable_count, m = instance.constraint_count;
  const MatrixBase& a = instance.constraint_matrix.given;
  const double tol = settings.primal_feasibility_tolerance;
  std::vector<HgCDouble> activity(m, HgCDouble(0.0));
  std::vector<double> biggest(m, 0.0);
  for (int j = 0; j < n; j++)
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      activity[a.row_indices[k]] += HgCDouble(a.entries[k]) * x[j];
      biggest[a.row_indices[k]] = std::max(biggest[a.row_indices[k]], std::fabs(a.entries[k] * x[j]));
    }
  for (int i = 0; i < m; i++) {
    const double lo = instance.constraint_lower[i], up = instance.constraint_upper[i];
    const double act = static_cast<double>(activity[i]);
    const double under = lo - act, over = act - up;
    const double past = std::max({0.0, under, over});
    const double side = std::fabs(under >= over ? lo : up);
    if (past > zr::lp::row_miss_allowed(instance.in_row_units(i, tol), zr::lp::term_rounding(biggest[i]), side)) {
      by = instance.as_written(i, past);
      return i;
    }
  }
  for (int j = 0; j < n; j++) {
    const double under = instance.variable_lower[j] - x[j], over = x[j] - instance.variable_upper[j];
    const double past = std::max({0.0, under, over});
    if (past > zr::lp::bound_miss_allowed(tol, under >= over ? instance.variable_lower[j] : instance.variable_upper[j])) {
      by = past;
      return m + j;
    }
  }
  return -1;
}

// An optimum is claimed only where the multipliers balance the real gradient: Qx + c - A'y - z = 0 with
// the Hessian less its regularisation, relative to the largest gradient entry, and no column left
// beyond the tolerance with most of its own terms unbalanced.
// strict: every column balanced within the dual tolerance or a small share of its own terms, as multipliers
// found afresh to fit the end point must be (the plain test is relative to the largest gradient entry of
// any column, and refuses only a column left mostly unbalanced).
// rounding_priced (where given) is set true where the point's multipliers price sides it meets only to within
// their rounding by more than the objective's tolerance: the optimum may lie that much below it.
bool stationary(const Instance& instance, const Settings& settings, const QpSolution& solution,
                std::string* reason = nullptr, bool strict = false, bool* rounding_priced = nullptr) {
  constexpr double kStationarity = 1e-6;
  constexpr double kUnbalancedShare = 0.5;
  // Fitted multipliers left at most 3.4e-4 of a column's terms at planted optima, and 0.25 of them at a
  // point 5 short of the optimum (a flat direction of slope 5e-7; the least residual over every sign-right
  // choice 2.2e-7).
  constexpr double kFittedShare = 1e-2;
  const int n = instance.variable_count;
  const std::vector<double>& x = solution.primal.values;
  const MatrixBase& a = instance.constraint_matrix.given;
  // A point whose objective is not finite proves nothing: every test below compares with a NaN and
  // passes. Beside a rank-two Q of 1e9 the loop fell along a release it took as flat, doubling out to
  // columns of 1.7e305, and that point was claimed optimal with a NaN objective. Nor one whose objective's
  // terms are not: there the objective reported, summed in doubles, is NaN whatever the compensated sum
  // says (with Dantzig pricing the same QP ended at columns of 7.5e275, its exact objective -6e15 against
  // an optimum of -5e21, answered 30 with a NaN objective).
  double term_size = 0.0;
  for (int j = 0; j < n; j++) {
    double terms = 0.0;
    realGradient(instance, settings, x, j, terms);
    term_size += (terms + std::fabs(instance.linear_cost.values[j])) * std::fabs(x[j]);
  }
  if (!std::isfinite(term_size) || !std::isfinite(realObjective(instance, settings, x))) {
    if (reason) *reason = "the end point's objective is not finite: no optimum claimed";
    return false;
  }
  // In compensated arithmetic: far out (a point run off along a ray of a singular Q) the products in
  // Qx cancel, and in plain doubles their round-off can balance c.
  // A residual is measured beyond what the rounding of x to doubles leaves by itself, half a unit in
  // the last place of each product q_ij x_j: with x of 1e8 and entries of 1e6 that is 0.01.
  std::vector<double> residual(n, 0.0);
  // Per column that Q leaves out, its residual beyond the rounding of its own terms, signed: the objective is
  // linear in it, so with the multipliers fixed it falls by that much per unit of its move.
  std::vector<double> linear_fall(n, 0.0);
  const MatrixBase& hessian = instance.hessian.given;
  double scale = 1.0;
  // At an optimum the gradient vanishes, so its largest entry (or 1) is no measure of what the rounding
  // of its terms leaves: definite QPs without rows, ended a few units in the last place of x off their
  // closed form (13 for min 2.5e9 x^2 - 6.5e10 x), were refused for one unit of their costs. A column
  // within a few units in the last place of its own terms is balanced, but only where Q is definite and
  // what the residuals hide, r'Q^-1 r / 2, lies within the objective's tolerance: along a flat direction
  // a residual of that size is a slope without end (a ray falling by 4 units of its costs was claimed
  // optimal so).
  std::vector<double> signed_residual(n, 0.0), beyond_scale(n, 0.0);
  bool within_own_rounding = false;
  int unbalanced = -1;
  double unbalanced_residual = 0.0, unbalanced_terms = 0.0;
  for (int j = 0; j < n; j++) {
    double terms = 0.0;
    const HgCDouble g = realGradient(instance, settings, x, j, terms);
    scale = std::max(scale, std::fabs(static_cast<double>(g)));
    HgCDouble r = g - solution.col_dual.values[j];
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
      r -= HgCDouble(a.entries[k]) * solution.row_dual.values[a.row_indices[k]];
    residual[j] = std::max(0.0, std::fabs(static_cast<double>(r)) - std::numeric_limits<double>::epsilon() * terms);
    // Against the largest gradient entry alone, a column whose cost nothing balances passed beside
    // columns of 1e11: the regularised first point, two free columns 1/eps short of their far bounds
    // (left with 2.5 and 5 of their costs), was claimed optimal 1.5e10 short. Smaller shares stay with
    // the scale above: points right within the tolerance left 4e-6 and 7e-4 of a column's terms. A
    // column at a bound whose multiplier takes the residual with its sign kept is balanced.
    double own = std::fabs(instance.linear_cost.values[j]) + terms + std::fabs(solution.col_dual.values[j]);
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
      own += std::fabs(a.entries[k] * solution.row_dual.values[a.row_indices[k]]);
    signed_residual[j] = static_cast<double>(r);
    if (residual[j] > 0 && std::fabs(static_cast<double>(r)) <= zr::lp::few_ulps(own)) {
      beyond_scale[j] = residual[j];
      residual[j] = 0.0;
      within_own_rounding = true;
    }
    bool curved = false;
    if (j < hessian.column_count)
      for (int k = hessian.column_starts[j]; k < hessian.column_starts[j + 1] && !curved; k++)
        curved = (hessian.row_indices[k] == j ? settings.real_diagonal(j, hessian.entries[k]) : hessian.entries[k]) != 0;
    // Within the dual tolerance beyond the rounding of its own terms the column is stationary as the user
    // asked (residuals of 1.7e-8, rounding of the multipliers, times 1e9 refused optima).
    const double beyond = std::fabs(static_cast<double>(r)) - std::numeric_limits<double>::epsilon() * own;
    // A column at its bound whose multiplier, the residual added, keeps the sign of that bound does not
    // fall toward the other: that multiplier prices the move (beside multipliers of 1.6e15 a column at
    // -1e9 kept 0.067 of their rounding, and the optimum was refused as 1.3e8 short).
    const double fall = static_cast<double>(r), bound_multiplier = solution.col_dual.values[j] + fall;
    const double at = settings.primal_feasibility_tolerance;
    const bool priced = (fall < 0 && x[j] <= instance.variable_lower[j] + at && bound_multiplier >= 0) ||
                        (fall > 0 && x[j] >= instance.variable_upper[j] - at && bound_multiplier <= 0);
    if (!curved && !priced && beyond > settings.dual_feasibility_tolerance)
      linear_fall[j] = static_cast<double>(r) > 0 ? beyond : -beyond;
    if (unbalanced < 0 &&
        residual[j] > std::max(settings.dual_feasibility_tolerance, (strict ? kFittedShare : kUnbalancedShare) * own)) {
      const double z = solution.col_dual.values[j] + static_cast<double>(r);
      const double tolerance = settings.primal_feasibility_tolerance;
      const bool at_lower = x[j] <= instance.variable_lower[j] + tolerance;
      const bool at_upper = x[j] >= instance.variable_upper[j] - tolerance;
      const bool taken = (at_lower && at_upper) || (at_lower && z >= -settings.dual_feasibility_tolerance) ||
                         (at_upper && z <= settings.dual_feasibility_tolerance);
      if (!taken) {
        unbalanced = j;
        unbalanced_residual = residual[j];
        unbalanced_terms = own;
      }
    }
  }
  double largest = 0.0;
  for (double r : residual) largest = std::max(largest, r);
  // Multipliers that balance the gradient certify the point only on sides it meets: a multiplier on a
  // side the point is off by s puts the optimum up to |y| s below it. Beside pairs of 3e10 the loop's
  // point lay 9.4e4 (2.7e-6 in the row's unit) inside an active row whose multiplier was -308, and it
  // was claimed optimal 1.4e7 above the optimum.
  double gap = 0.0, within_rounding = 0.0;
  if (rounding_priced) *rounding_priced = false;
  {
    std::vector<HgCDouble> activity(instance.constraint_count, HgCDouble(0.0));
    std::vector<double> biggest(instance.constraint_count, 0.0);
    for (int j = 0; j < n; j++)
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
        activity[a.row_indices[k]] += HgCDouble(a.entries[k]) * x[j];
        biggest[a.row_indices[k]] = std::max(biggest[a.row_indices[k]], std::fabs(a.entries[k] * x[j]));
      }
    auto off_side = [&](double v, double value, double lower, double upper, double allowance) {
      const double side = v > 0 ? lower : upper;
      if (v == 0 || !std::isfinite(side)) return 0.0;
      const double slack = v > 0 ? value - side : side - value;
      return slack > allowance ? std::fabs(v) * slack : 0.0;
    };
    const double tol = settings.primal_feasibility_tolerance;
    // Nor is a point that breaks a side an optimum, beyond the tolerance and the rounding the answer check
    // allows (a few units in the last place of the row's largest term and of its side): the loop ended
    // with rows broken by 5.8 beside pairs of 1e10 and by 7.6e-5 (10 units of its terms) in a row of
    // 7e10, and claimed them optimal, which the answer check refused (101), while the solve of the rows
    // as written, tried only where this one ends without an answer, reaches the optimum.
    for (int i = 0; i < instance.constraint_count; i++) {
      const double lo = instance.constraint_lower[i], up = instance.constraint_upper[i];
      double size = biggest[i];
      if (std::isfinite(lo)) size = std::max(size, std::fabs(lo));
      if (std::isfinite(up)) size = std::max(size, std::fabs(up));
      const double allowance = instance.in_row_units(i, tol) + zr::lp::term_rounding(size);
      const double v = solution.row_dual.values[i];
      gap += off_side(v, static_cast<double>(activity[i]), lo, up, allowance);
      // A point inside the row by less than the rounding of its side reads as on it in doubles, but its
      // multiplier prices that slack all the same: beside a side of 2e15 a point 0.044 inside (a sixth of
      // its unit in the last place) under a multiplier of -7.8e8 was claimed optimal 3.4e7 short. Only
      // where the point lies within both sides: off an equation by its rounding, the slack of one side
      // is the break of the other (a point right by an exact check of its file was priced 54548 short).
      const double inside = v > 0 ? static_cast<double>(activity[i] - lo) : static_cast<double>(up - activity[i]);
      const bool within = !(static_cast<double>(activity[i] - lo) < 0) && !(static_cast<double>(up - activity[i]) < 0);
      if (v != 0 && within && inside > 0 && inside <= allowance) gap += std::fabs(v) * inside;
      // Off the priced side to the far one within that allowance too (an equation's side passed by its
      // rounding), the point proves nothing of that share either; the end check lets it stand.
      if (v != 0 && inside > 0 && inside <= allowance) within_rounding += std::fabs(v) * inside;
    }
    double broken_by = 0.0;
    const int broken = brokenSide(instance, settings, x, broken_by);
    if (broken >= 0) {
      if (reason)
        *reason = broken < instance.constraint_count
                      ? hgFormatToString("the end point breaks row %d by %g: no optimum claimed", broken, broken_by)
                      : hgFormatToString("the end point breaks the bound of column %d by %g: no optimum claimed",
                                         broken - instance.constraint_count, broken_by);
      return false;
    }
    HgCDouble twice_objective = 0.0;
    for (int j = 0; j < n; j++) {
      gap += off_side(solution.col_dual.values[j], x[j], instance.variable_lower[j], instance.variable_upper[j], tol);
      // A residual left on a column Q leaves out is a slope of the objective along it: the multipliers
      // bound the optimum only that slope times the way to its far bound below the point. Beside a row
      // of 1e8 a column free to 1e9 kept 1e-6 of its cost 2.5e-6 unbalanced, 3.5e7 short of its bound
      // (a quarter of its terms, within the share above), and the loop's end was claimed optimal 35 short.
      const double toward = linear_fall[j] > 0 ? instance.variable_lower[j] : instance.variable_upper[j];
      if (linear_fall[j] != 0 && std::isfinite(toward) && std::fabs(x[j] - toward) > tol)
        gap += std::fabs(linear_fall[j] * (x[j] - toward));
      double terms = 0.0;
      twice_objective += (realGradient(instance, settings, x, j, terms) + instance.linear_cost.values[j]) * x[j];
    }
    if (rounding_priced)
      *rounding_priced = within_rounding > objective_tolerance(static_cast<double>(twice_objective));
    if (gap > objective_tolerance(static_cast<double>(twice_objective))) {
      if (reason)
        *reason = hgFormatToString("the multipliers rest on sides the end point does not meet (%g of the objective): "
                                   "no optimum claimed",
                                   gap);
      return false;
    }
    // The factor only where the residuals' rounding is what the point's judgement turns on.
    double as_measured = largest;
    if (within_own_rounding)
      for (int j = 0; j < n; j++) as_measured = std::max(as_measured, beyond_scale[j]);
    if (as_measured > kStationarity * scale && largest <= kStationarity * scale) {
      std::vector<double> w = signed_residual;
      double hidden = 0.0;
      bool bounded = n <= kQpBoxStartLimit && solveByHessian(instance, &settings, w);
      if (bounded) {
        for (int j = 0; j < n; j++) hidden += signed_residual[j] * w[j];
        hidden /= 2;
        bounded = hidden >= 0 && gap + hidden <= objective_tolerance(static_cast<double>(twice_objective));
      }
      if (!bounded) largest = as_measured;
    } else {
      largest = as_measured;
    }
  }
  if (largest <= kStationarity * scale && unbalanced < 0) return true;
  if (reason && unbalanced >= 0)
    *reason = hgFormatToString("the multipliers leave a stationarity residual of %g on column %d (its terms %g) at the "
                               "end point: no optimum claimed",
                               unbalanced_residual, unbalanced, unbalanced_terms);
  else if (reason)
    *reason = hgFormatToString("the multipliers leave a stationarity residual of %g (gradient scale %g) at the end point: "
                               "no optimum claimed",
                               largest, scale);
  return false;
}

// What the point's stationarity residuals could carry the objective by: each column's residual against the
// real gradient (Qx + c - A'y - z, compensated) times how far out the column lies. The stationarity test reads
// residuals relative to the largest gradient entry and beyond the rounding of each column's own terms, and far
// out along a flat direction both hide a slope: a regularised end at columns of 1e9 left residuals of 1.7e4
// beside a bound's gradient of 1.7e10, and was claimed optimal 5.6e9 above the optimum near the origin.
double residualReach(const Instance& instance, const Settings& settings, const QpSolution& solution) {
  const MatrixBase& a = instance.constraint_matrix.given;
  const std::vector<double>& x = solution.primal.values;
  double reach = 0.0;
  for (int j = 0; j < instance.variable_count; j++) {
    double terms = 0.0;
    HgCDouble r = realGradient(instance, settings, x, j, terms) - solution.col_dual.values[j];
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
      r -= HgCDouble(a.entries[k]) * solution.row_dual.values[a.row_indices[k]];
    reach += std::fabs(static_cast<double>(r)) * std::max(1.0, std::fabs(x[j]));
  }
  return reach;
}

// The largest multiplier of the wrong sign for its side, in the user's units (the rows' own). with_sign: only
// the sides that give a sign (not an equation's, not a fixed column's), as the answer check counts them.
double signBreach(const Instance& instance, const QpSolution& solution, bool with_sign = false) {
  double worst = 0.0;
  auto breach = [](BasisStatus s, double v) {
    return s == BasisStatus::ActiveAtLowerBound ? -v : s == BasisStatus::ActiveAtUpperBound ? v : 0.0;
  };
  for (int i = 0; i < instance.constraint_count; i++)
    if (!with_sign || instance.constraint_lower[i] != instance.constraint_upper[i])
      worst = std::max(worst, instance.in_row_units(i, breach(solution.row_status[i], solution.row_dual.values[i])));
  for (int j = 0; j < instance.variable_count; j++)
    if (!with_sign || instance.variable_lower[j] != instance.variable_upper[j])
      worst = std::max(worst, breach(solution.col_status[j], solution.col_dual.values[j]));
  return worst;
}

// Multipliers of the end point found afresh over every side it meets, each with its sign, by least
// squares (nonnegative where a side gives the sign). The working set's own come from its basis, whose
// null space in the coordinates of rows with cancelling pairs of 1e10 holds entries of 1e8 and more:
// at an optimum (the planted one, within its rows' rounding) its multipliers missed the balance by
// 112 beside gradient terms of 5.7, or left a bound's multiplier -1.4e-5 after the loop cycled two
// rows in and out. Taken only where they balance the gradient (stationary) with the signs of their
// sides. per_column: each column's balance is fitted in the unit of its own cost and Hessian terms (at
// least 1), not of the largest gradient entry, where a small column's residual lies below what the fit
// resolves.
bool refreshMultipliers(const Instance& instance, const Settings& settings, QpSolution& solution,
                        bool per_column = false) {
  const int n = instance.variable_count, m = instance.constraint_count;
  const std::vector<double>& x = solution.primal.values;
  const MatrixBase& a = instance.constraint_matrix.given;
  // The sides met: within the tolerance and the rounding of the row's own terms.
  std::vector<HgCDouble> activity(m, HgCDouble(0.0));
  std::vector<double> largest(m, 0.0);
  for (int j = 0; j < n; j++)
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      activity[a.row_indices[k]] += HgCDouble(a.entries[k]) * x[j];
      largest[a.row_indices[k]] = std::max(largest[a.row_indices[k]], std::fabs(a.entries[k] * x[j]));
    }
  struct Side {
    int constraint;  // row i, or m + j for column j's bound
    double sign;     // +1: multiplier >= 0 (lower side), -1: <= 0 (upper side)
  };
  std::vector<Side> sides;
  const double tol = settings.primal_feasibility_tolerance;
  auto add = [&](int c, double value, double lower, double upper, double allowance) {
    if (std::isfinite(lower) && value - lower <= allowance) sides.push_back({c, 1.0});
    if (std::isfinite(upper) && upper - value <= allowance) sides.push_back({c, -1.0});
  };
  for (int i = 0; i < m; i++) {
    const double lo = instance.constraint_lower[i], up = instance.constraint_upper[i];
    double scale = largest[i];
    if (std::isfinite(lo)) scale = std::max(scale, std::fabs(lo));
    if (std::isfinite(up)) scale = std::max(scale, std::fabs(up));
    add(i, static_cast<double>(activity[i]), lo, up, instance.in_row_units(i, tol) + zr::lp::term_rounding(scale));
  }
  for (int j = 0; j < n; j++) add(m + j, x[j], instance.variable_lower[j], instance.variable_upper[j], tol);
  const int count = static_cast<int>(sides.size());
  // Dense work, a least-squares solve of n x p for each of up to p sides taken: only for end points small
  // enough to afford it (a second at most).
  constexpr double kMaxWork = 3e9;
  if (count == 0 || static_cast<double>(n) * count * count * count > kMaxWork) return false;
  // The real gradient, compensated, as the stationarity check computes it.
  std::vector<double> g(n), weight(n, 1.0);
  for (int j = 0; j < n; j++) {
    double terms = 0.0;
    g[j] = static_cast<double>(realGradient(instance, settings, x, j, terms));
    // A power of two near the inverse of its own size, at most 1 (below 1 the dual tolerance, not a share of
    // its terms, bounds its residual): exact, the multipliers mean the same.
    const double own = std::fabs(instance.linear_cost.values[j]) + terms;
    if (per_column && own > 1 && std::isfinite(own)) weight[j] = std::ldexp(1.0, -std::ilogb(own));
    g[j] *= weight[j];
  }
  // Column s of C: the side's normal times its sign, scaled to unit length (norm[s] keeps the scale).
  std::vector<std::vector<double>> column(count, std::vector<double>(n, 0.0));
  std::vector<double> norm(count, 0.0);
  {
    std::vector<std::vector<std::pair<int, double>>> row_entries(m);
    for (int j = 0; j < n; j++)
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) row_entries[a.row_indices[k]].push_back({j, a.entries[k]});
    for (int s = 0; s < count; s++) {
      const int c = sides[s].constraint;
      if (c < m)
        for (const auto& [j, v] : row_entries[c]) column[s][j] = sides[s].sign * v * weight[j];
      else
        column[s][c - m] = sides[s].sign * weight[c - m];
      double sum = 0.0;
      for (double v : column[s]) sum += v * v;
      norm[s] = std::sqrt(sum);
      if (norm[s] > 0)
        for (double& v : column[s]) v /= norm[s];
    }
  }
  // r = g - C w in compensated arithmetic.
  std::vector<double> w(count, 0.0), r(n);
  auto residual = [&]() {
    for (int j = 0; j < n; j++) {
      HgCDouble v = g[j];
      for (int s = 0; s < count; s++)
        if (w[s] != 0.0 && column[s][j] != 0.0) v -= HgCDouble(column[s][j]) * w[s];
      r[j] = static_cast<double>(v);
    }
  };
  // Least squares over the passive columns by Householder QR: min |C_P u - b|.
  auto least_squares = [&](const std::vector<int>& passive, const std::vector<double>& b, std::vector<double>& u) {
    const int p = static_cast<int>(passive.size());
    std::vector<std::vector<double>> h(p);
    for (int t = 0; t < p; t++) h[t] = column[passive[t]];
    std::vector<double> rhs = b;
    for (int t = 0; t < p && t < n; t++) {
      double sigma = 0.0;
      for (int j = t; j < n; j++) sigma += h[t][j] * h[t][j];
      sigma = std::sqrt(sigma);
      if (!(sigma > 0)) continue;
      const double alpha = h[t][t] > 0 ? -sigma : sigma;
      h[t][t] -= alpha;
      double vnorm2 = 0.0;
      for (int j = t; j < n; j++) vnorm2 += h[t][j] * h[t][j];
      auto reflect = [&](std::vector<double>& v) {
        double dot = 0.0;
        for (int j = t; j < n; j++) dot += h[t][j] * v[j];
        const double f = 2 * dot / vnorm2;
        for (int j = t; j < n; j++) v[j] -= f * h[t][j];
      };
      for (int s = t + 1; s < p; s++) reflect(h[s]);
      reflect(rhs);
      h[t].push_back(alpha);  // h[t] holds the reflector, R's diagonal after it
    }
    u.assign(p, 0.0);
    for (int t = p - 1; t >= 0; t--) {
      if (h[t].size() <= static_cast<std::size_t>(n)) continue;  // a column dependent on those before
      const double diagonal = h[t][n];
      if (!(std::fabs(diagonal) > 1e-13)) continue;
      double v = rhs[t];
      for (int s = t + 1; s < p; s++) v -= h[s][t] * u[s];
      u[t] = v / diagonal;
    }
  };
  // Lawson and Hanson's active set: w >= 0, passive columns solved by least squares.
  std::vector<int> passive;
  std::vector<char> in_passive(count, 0);
  std::vector<double> u;
  residual();
  double g_scale = 0.0;
  for (double v : g) g_scale = std::max(g_scale, std::fabs(v));
  const double slope_floor = 1e-14 * std::max(1.0, g_scale);
  for (int outer = 0; outer < 3 * count + 3; outer++) {
    int best = -1;
    double best_slope = slope_floor;
    for (int s = 0; s < count; s++) {
      if (in_passive[s]) continue;
      double slope = 0.0;
      for (int j = 0; j < n; j++) slope += column[s][j] * r[j];
      if (slope > best_slope) {
        best = s;
        best_slope = slope;
      }
    }
    if (best == -1 || static_cast<int>(passive.size()) >= n) break;
    passive.push_back(best);
    in_passive[best] = 1;
    for (int inner = 0; inner <= count; inner++) {
      least_squares(passive, g, u);
      double step = 1.0;
      int blocking = -1;
      for (std::size_t t = 0; t < passive.size(); t++) {
        const double now = w[passive[t]];
        if (u[t] <= 0.0 && now - u[t] > 0 && now / (now - u[t]) < step) {
          step = now / (now - u[t]);
          blocking = static_cast<int>(t);
        }
      }
      for (std::size_t t = 0; t < passive.size(); t++) w[passive[t]] += step * (u[t] - w[passive[t]]);
      if (blocking == -1 && std::all_of(u.begin(), u.end(), [](double v) { return v > 0.0; })) break;
      std::vector<int> kept;
      for (std::size_t t = 0; t < passive.size(); t++) {
        if (static_cast<int>(t) == blocking || w[passive[t]] <= 0.0) {
          w[passive[t]] = 0.0;
          in_passive[passive[t]] = 0;
        } else {
          kept.push_back(passive[t]);
        }
      }
      passive.swap(kept);
      if (passive.empty()) break;
    }
    residual();
  }
  // One refinement from the residual in compensated arithmetic: the solve's own round-off.
  if (!passive.empty()) {
    least_squares(passive, r, u);
    for (std::size_t t = 0; t < passive.size(); t++) w[passive[t]] = std::max(0.0, w[passive[t]] + u[t]);
  }
  QpSolution trial = solution;
  std::fill(trial.row_dual.values.begin(), trial.row_dual.values.end(), 0.0);
  std::fill(trial.col_dual.values.begin(), trial.col_dual.values.end(), 0.0);
  for (int s = 0; s < count; s++) {
    if (w[s] == 0.0 || !(norm[s] > 0)) continue;
    const int c = sides[s].constraint;
    const double v = sides[s].sign * w[s] / norm[s];
    if (c < m)
      trial.row_dual.values[c] += v;
    else
      trial.col_dual.values[c - m] += v;
  }
  trial.row_dual.rebuild_index();
  trial.col_dual.rebuild_index();
  // Multipliers chosen to fit the point are a certificate only where every column balances: beside a flat
  // direction of slope 5e-7 the fit left 2.2e-7 of a column's cost, within the plain test, at a point 5
  // short of the optimum.
  if (!stationary(instance, settings, trial, nullptr, true)) return false;
  solution.row_dual = trial.row_dual;
  solution.col_dual = trial.col_dual;
  return true;
}

// The loop sees each row divided by a power of two near its largest entry: an exact change (the point
// is the same, each multiplier comes back times the same power of two), so a row written times 1e7
// reaches the loop in the units of the row written plain, and every tolerance on its activity, its
// multiplier and its direction entries means the same for both (judged as written, rows times 1e5
// ended with a degenerate step, a step along a flat direction that met nothing, or an unsettled point:
// 101). A row keeps its writing where the power of two would take an entry or side out of the range
// of normal doubles.
class RowUnits {
 public:
  // Whether any row changed its units.
  bool apply(Instance& instance, QpHotstartInformation& start, double tol) {
    const int m = instance.constraint_count;
    MatrixBase& a = instance.constraint_matrix.given;
    // The unit is near the entry that sets it (row_unit_entries); an entry on a fixed column far above
    // it must stay a normal double too.
    const std::vector<double> largest = row_unit_entries(instance, tol);
    std::vector<double> smallest(m, kHgInf), largest_all(m, 0.0);
    for (std::size_t k = 0; k < a.entries.size() && k < a.row_indices.size(); k++) {
      const double v = std::fabs(a.entries[k]);
      if (v == 0.0) continue;
      largest_all[a.row_indices[k]] = std::max(largest_all[a.row_indices[k]], v);
      smallest[a.row_indices[k]] = std::min(smallest[a.row_indices[k]], v);
    }
    std::vector<int> exponent(m, 0);
    bool any = false;
    for (int i = 0; i < m; i++) {
      if (!(largest[i] > 0.0) || !std::isfinite(largest_all[i])) continue;
      const int e = std::ilogb(largest[i]);
      auto normal = [e](double v) { return v == 0.0 || std::fabs(v) == kHgInf || std::isnormal(std::ldexp(v, -e)); };
      if (e == 0 || !normal(smallest[i]) || !normal(largest_all[i]) || !normal(instance.constraint_lower[i]) ||
          !normal(instance.constraint_upper[i]))
        continue;
      exponent[i] = e;
      any = true;
    }
    if (!any) return false;
    entries_ = a.entries;
    lower_ = instance.constraint_lower;
    upper_ = instance.constraint_upper;
    for (std::size_t k = 0; k < a.entries.size() && k < a.row_indices.size(); k++)
      a.entries[k] = std::ldexp(a.entries[k], -exponent[a.row_indices[k]]);
    for (int i = 0; i < m; i++) {
      instance.constraint_lower[i] = std::ldexp(instance.constraint_lower[i], -exponent[i]);
      instance.constraint_upper[i] = std::ldexp(instance.constraint_upper[i], -exponent[i]);
      start.row_activity.values[i] = std::ldexp(start.row_activity.values[i], -exponent[i]);
    }
    instance.constraint_matrix.transpose_ready = false;
    instance.row_exponent = std::move(exponent);
    return true;
  }
  // The rows as written again, the solution's activities and multipliers in their units.
  // The exponents are the instance's own (`row_exponent`), so the loop and this undo read one record.
  void undo(Instance& instance, QpSolution& solution) {
    if (instance.row_exponent.empty()) return;
    instance.constraint_matrix.given.entries.swap(entries_);
    instance.constraint_lower.swap(lower_);
    instance.constraint_upper.swap(upper_);
    instance.constraint_matrix.transpose_ready = false;
    const std::vector<int>& exponent = instance.row_exponent;
    for (std::size_t i = 0; i < exponent.size(); i++) {
      solution.row_activity.values[i] = std::ldexp(solution.row_activity.values[i], exponent[i]);
      solution.row_dual.values[i] = std::ldexp(solution.row_dual.values[i], -exponent[i]);
    }
    instance.row_exponent.clear();
  }

 private:
  std::vector<double> entries_, lower_, upper_;
};

}  // namespace

void qpInstanceFromModel(const HgModel& model, Instance& instance) {
  const HgLp& lp = model.lp_;
  const int n = lp.num_col_, m = lp.num_row_;
  instance.objective_sense = static_cast<int>(lp.sense_);
  instance.variable_count = n;
  instance.constraint_count = m;
  instance.objective_offset = lp.offset_;
  instance.linear_cost = QpVector(n);
  for (int j = 0; j < n; j++) {
    instance.linear_cost.values[j] = lp.col_cost_[j];
    if (lp.col_cost_[j] != 0.0) instance.linear_cost.indices[instance.linear_cost.nonzero_count++] = j;
  }
  HgHessian hessian = model.hessian_;
  completeHessian(n, hessian);
  MatrixBase& q = instance.hessian.given;
  triangularToSquareHessian(hessian, q.column_starts, q.row_indices, q.entries);
  q.row_count = n;
  q.column_count = n;
  instance.constraint_lower = lp.row_lower_;
  instance.constraint_upper = lp.row_upper_;
  MatrixBase& a = instance.constraint_matrix.given;
  a.row_count = m;
  a.column_count = n;
  a.column_starts = lp.a_matrix_.start_;
  a.row_indices = lp.a_matrix_.index_;
  a.entries = lp.a_matrix_.value_;
  instance.variable_lower = lp.col_lower_;
  instance.variable_upper = lp.col_upper_;
  if (instance.objective_sense == -1) {
    for (int j = 0; j < n; j++) instance.linear_cost.values[j] = -instance.linear_cost.values[j];
    for (double& v : q.entries) v = -v;
  }
}

// The direction of whole numbers nearest to D d, D the least of 1..kLargestDenominator that takes every
// component within kWholeShare of a whole number; true where it keeps Q r = 0 and meets no finite side
// of a row or bound, each within the rounding of its own terms (so every point along it meets the rows
// within their tolerance, though a row may rise by less than that rounding); its fall the loop's test judges.
static bool nearWholeRay(const Instance& instance, const Settings& settings, const std::vector<double>& d, QpVector& r) {
  constexpr int kLargestDenominator = 64;
  constexpr double kWholeShare = 1e-3;
  const int n = instance.variable_count, m = instance.constraint_count;
  int denominator = 0;
  for (int t = 1; t <= kLargestDenominator && denominator == 0; t++) {
    bool near = true;
    for (int j = 0; j < n && near; j++) near = std::fabs(t * d[j] - std::nearbyint(t * d[j])) <= kWholeShare;
    if (near) denominator = t;
  }
  if (denominator == 0) return false;
  r.clear_entries();
  for (int j = 0; j < n; j++) r.values[j] = std::nearbyint(denominator * d[j]);
  r.rebuild_index();
  if (r.nonzero_count == 0) return false;
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  auto level = [&](const std::vector<HgCDouble>& sum, const std::vector<double>& size, int i) {
    return std::fabs(static_cast<double>(sum[i])) <= 4 * kEps * kEps * size[i];
  };
  std::vector<HgCDouble> qr(n, HgCDouble(0.0));
  std::vector<double> q_size(n, 0.0);
  addRealHessianTimes(instance.hessian.given, settings, r, qr, &q_size);
  for (int j = 0; j < n; j++)
    if (!level(qr, q_size, j)) return false;
  const MatrixBase& a = instance.constraint_matrix.given;
  std::vector<HgCDouble> ar(m, HgCDouble(0.0));
  std::vector<double> a_size(m, 0.0);
  for (int i = 0; i < r.nonzero_count; i++) {
    const int j = r.indices[i];
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      ar[a.row_indices[k]] += HgCDouble(a.entries[k]) * r.values[j];
      a_size[a.row_indices[k]] += std::fabs(a.entries[k] * r.values[j]);
    }
  }
  // and no finite side met along it: bounds by sign, rows level or toward their open side
  for (int i = 0; i < r.nonzero_count; i++) {
    const int j = r.indices[i];
    if ((r.values[j] > 0 && instance.variable_upper[j] < kHgInf) || (r.values[j] < 0 && instance.variable_lower[j] > -kHgInf))
      return false;
  }
  for (int i = 0; i < m; i++) {
    if (level(ar, a_size, i)) continue;
    const double change = static_cast<double>(ar[i]);
    if ((change > 0 && instance.constraint_upper[i] < kHgInf) || (change < 0 && instance.constraint_lower[i] > -kHgInf))
      return false;
  }
  return true;
}

// Whether the recession cone holds a ray the answer's point hides: its multipliers' test is relative to
// the gradient's rounding and carries the regularisation's own pull, and far out (Hessian entries of 6e11
// beside columns at 1e8) or beside a column held at 2.5 both hid a ray leaving an active one-sided
// constraint toward its open side, and unbounded QPs were called optimal. Asked once of the model, not of
// the point: an LP for d with Q d = 0 (the real Q), rows with two sides and fixed columns a'd = 0, one-sided
// rows and bounds turned toward their open side, each component in [-1, 1], minimising c'd (in the form
// below, equal to it over the cone). Its d is a ray only where the loop's own ray test at the answer's
// point and working set says so.
bool coneHoldsRay(Instance& instance, Settings& settings, Statistics& statistics, QpSolution& qp_solution,
                  HgTimer& timer) {
  const int n = instance.variable_count, m = instance.constraint_count;
  const MatrixBase& a = instance.constraint_matrix.given;
  const MatrixBase& q = instance.hessian.given;
  // The cost in the form the cone sees it: over Q d = 0 and a'd = 0 on the rows with two sides, c'd is
  // (c + Q x - A'y)'d for any x and y on those rows. At the answer's point and multipliers that form
  // leaves only the one-sided constraints' multipliers and the residual, where c's own terms cancel to
  // a fall below their rounding (a ray falling by 1e-6 per unit beside costs of 1.7e10).
  std::vector<double> c(n, 0.0), lower(n, 0.0), upper(n, 0.0);
  bool open_cost = false;
  for (int j = 0; j < n; j++) {
    const bool below = instance.variable_lower[j] > -kHgInf, above = instance.variable_upper[j] < kHgInf;
    if (below && above) continue;
    lower[j] = below ? 0.0 : -1.0;
    upper[j] = above ? 0.0 : 1.0;
    double terms = 0.0;
    HgCDouble h = realGradient(instance, settings, qp_solution.primal.values, j, terms);
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      const int i = a.row_indices[k];
      if (instance.constraint_lower[i] > -kHgInf && instance.constraint_upper[i] < kHgInf)
        h -= HgCDouble(a.entries[k]) * qp_solution.row_dual.values[i];
    }
    c[j] = static_cast<double>(h);
    // a column open on a side at a cost that falls that way: else the cone's c'd is at least 0 on it
    if ((upper[j] > 0 && c[j] < 0) || (lower[j] < 0 && c[j] > 0)) open_cost = true;
  }
  // Every column boxed, or none open toward a fall of its cost: c'd >= 0 over the whole cone.
  if (!open_cost) return false;
  // Q's rows that carry an entry of the real Q, after the model's rows.
  std::vector<int> q_row(n, -1);
  int q_rows = 0;
  for (int j = 0; j < std::min(n, q.column_count); j++)
    for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
      const int r = q.row_indices[k];
      const double v = r == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
      if (v != 0 && q_row[r] == -1) q_row[r] = q_rows++;
    }
  HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m + q_rows;
  lp.col_cost_ = c;
  lp.col_lower_ = lower;
  lp.col_upper_ = upper;
  lp.row_lower_.assign(m + q_rows, 0.0);
  lp.row_upper_.assign(m + q_rows, 0.0);
  for (int i = 0; i < m; i++) {
    const bool below = instance.constraint_lower[i] > -kHgInf, above = instance.constraint_upper[i] < kHgInf;
    if (!(below && above)) {
      lp.row_lower_[i] = below ? 0.0 : -kHgInf;
      lp.row_upper_[i] = above ? 0.0 : kHgInf;
    }
  }
  lp.a_matrix_.format_ = MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m + q_rows;
  lp.a_matrix_.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
      lp.a_matrix_.index_.push_back(a.row_indices[k]);
      lp.a_matrix_.value_.push_back(a.entries[k]);
    }
    if (j < q.column_count)
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int r = q.row_indices[k];
        const double v = r == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
        if (v == 0) continue;
        lp.a_matrix_.index_.push_back(m + q_row[r]);
        lp.a_matrix_.value_.push_back(v);
      }
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  }
  // Each row in the unit of its largest entry (a power of two: exact): Q's rows of 1e12 beside rows of
  // 4e6 are past what the simplex's own scaling takes, and a cone with a ray falling by 1 per unit ended
  // at d = 0.
  std::vector<double> largest(m + q_rows, 0.0);
  for (size_t k = 0; k < lp.a_matrix_.index_.size(); k++)
    largest[lp.a_matrix_.index_[k]] = std::max(largest[lp.a_matrix_.index_[k]], std::fabs(lp.a_matrix_.value_[k]));
  for (size_t k = 0; k < lp.a_matrix_.index_.size(); k++) {
    const double l = largest[lp.a_matrix_.index_[k]];
    lp.a_matrix_.value_[k] = std::ldexp(lp.a_matrix_.value_[k], -std::ilogb(l));
  }
  vavo_solver inner;
  inner.solver_name_ = "inner_QP_solver";
  inner.setOptionValue("output_flag", false);
  inner.setOptionValue("time_limit", std::max(0.001, settings.time_limit - timer.read(timer.run_clock)));
  inner.passModel(std::move(lp));
  if (inner.run() == HgStatus::Error || inner.getModelStatus() != HgModelStatus::kOptimal) return false;
  const std::vector<double>& found = inner.getSolution().col_value;
  if (static_cast<int>(found.size()) != n) return false;
  QpVector d(n);
  HgCDouble slope = 0.0;
  double size = 0.0;
  for (int j = 0; j < n; j++) {
    d.values[j] = found[j];
    slope += HgCDouble(c[j]) * found[j];
    size += std::fabs(c[j] * found[j]);
  }
  // A fall within the rounding of its own terms is the cone's optimum of 0.
  if (!(static_cast<double>(slope) < -64 * std::numeric_limits<double>::epsilon() * size)) return false;
  d.rebuild_index();
  QpHotstartInformation at = startFromSolution(instance, qp_solution);
  QpSolution judged = qp_solution;
  QpModelStatus verdict = QpModelStatus::kUndetermined;
  solveqp_actual(instance, settings, at, statistics, verdict, judged, timer, nullptr, &d);
  if (verdict == QpModelStatus::kUnbounded) return true;
  // The LP's vertex is the ray only to the simplex's tolerance: beside Hessian entries of 2.8e13 its
  // components came 1.6e-6 off halves (0.4999984 for 0.5), Q d was 1e7 off zero and the loop's test
  // refused it. The vertex lies on the box, one component at 1, so a ray of whole numbers comes as
  // their multiples of 1/D: the nearest such direction is judged too, where it keeps Q d = 0 and every
  // side to the rounding of its terms (exactly, for whole numbers).
  QpVector whole(n);
  if (!nearWholeRay(instance, settings, found, whole)) return false;
  at = startFromSolution(instance, qp_solution);
  judged = qp_solution;
  verdict = QpModelStatus::kUndetermined;
  solveqp_actual(instance, settings, at, statistics, verdict, judged, timer, nullptr, &whole);
  if (verdict == QpModelStatus::kUnbounded) return true;
  // The loop's test asks a fall beyond 64 eps of the gradient's terms at its point, and faint rays (a
  // fall of 2e-19 to 3e-9 of the gradient's largest term) were called optimal. Along whole numbers the
  // costs' products are exact and their compensated sum is c'r to its own rounding: a fall beyond that,
  // on a direction that keeps Q r = 0 and every side, is a ray.
  HgCDouble fall = 0.0;
  double fall_size = 0.0;
  for (int i = 0; i < whole.nonzero_count; i++) {
    const int j = whole.indices[i];
    fall += HgCDouble(instance.linear_cost.values[j]) * whole.values[j];
    fall_size += std::fabs(instance.linear_cost.values[j] * whole.values[j]);
  }
  constexpr double kEps = std::numeric_limits<double>::epsilon();
  return static_cast<double>(fall) < -64.0 * (n + 1) * kEps * kEps * fall_size;
}

QpSolveResult solveqp(Instance& instance, Settings& settings, Statistics& statistics, HgModelStatus& model_status,
                      HgBasis& basis, HgSolution& solution, HgTimer& timer) {
  const int n = instance.variable_count, m = instance.constraint_count;
  QpModelStatus status = QpModelStatus::kUndetermined;
  QpSolution qp_solution(instance);
  std::vector<double> minimiser;
  const bool box = m == 0 && n <= kQpBoxStartLimit;
  const bool closed_form = box && (n == 0 || closedFormMinimiser(instance, minimiser));
  // An amount that is not finite (the option's top, 1e+300, stands for infinity) cannot be added to the
  // stored Hessian: its diagonal turns infinite and every product with it NaN, and the loop's first
  // point (x = (0, 2) for min x0^2 + x1^2 on x0 + x1 = 2) was answered optimal. The passes take any
  // finite amount off again, so the answer is the one without it.
  if (!std::isfinite(settings.hessian_regularization)) settings.hessian_regularization = 0.0;
  regularizeHessian(instance, settings, settings.hessian_regularization);
  QpHotstartInformation start(n, m);
  bool run_loop = false;
  if (closed_form) {
    status = n == 0 ? QpModelStatus::kOptimal : boxStart(instance, minimiser, start);
    if (status == QpModelStatus::kOptimal) qp_solution.primal = start.primal;
    run_loop = status == QpModelStatus::kUndetermined;
  } else {
    HgModelStatus start_verdict = HgModelStatus::kNotset;
    computeStartingPointHg(instance, settings, statistics, status, start, start_verdict, basis, solution, timer);
    run_loop = status == QpModelStatus::kNotSet;
  }
  // The loop, the proximal passes and the checks of their end point, from a start.
  // Whether the last solve's passes ended at their budget, their last optimum standing.
  bool passes_cut_short = false;
  // Whether the passes of any solve ran out unsettled, their point still carrying the regularisation's pull.
  bool passes_unsettled = false;
  auto solve_from = [&](QpHotstartInformation& from, QpSolution& result, QpModelStatus& verdict) {
    passes_cut_short = false;
    solveqp_actual(instance, settings, from, statistics, verdict, result, timer);
    if (settings.hessian_regularization > 0) {
      proximalPasses(instance, settings, statistics, verdict, result, timer, passes_cut_short, passes_unsettled);
    }
    // Where the passes end at a point whose multipliers do not balance the real gradient (entries of
    // 1.5e8 on columns of 1e7 left the small columns off by 2e-9 and residuals of 0.1), one solve
    // without the regularisation from its working set, whose end point is refined from a gradient
    // computed afresh, may: its answer is taken only where they do.
    // So too where they balance it but price sides met only within their rounding beyond the objective's
    // tolerance: an equation of terms 4.5e14 passed by 0.024, below its rounding, under a multiplier of
    // 4.7e13 left a free column 145 off through a row of 1e10, and the passes' end was kept 5.4e11
    // (7.6e-5) short of the optimum this solve reaches.
    bool rests_on_rounding = false;
    const bool balanced = verdict == QpModelStatus::kOptimal &&
                          stationary(instance, settings, result, nullptr, false, &rests_on_rounding);
    // A balanced end whose residuals reach beyond the objective's tolerance is retried as well, and the
    // retry taken only where it proves itself and ends lower by more than that tolerance.
    const double end_objective = realObjective(instance, settings, result.primal.values);
    const bool far_reach = verdict == QpModelStatus::kOptimal && balanced && !rests_on_rounding &&
                           residualReach(instance, settings, result) > objective_tolerance(2 * end_objective);
    if (verdict == QpModelStatus::kOptimal && settings.hessian_regularization > 0 &&
        (!balanced || rests_on_rounding || far_reach)) {
      QpSolution retry = result;
      QpModelStatus retry_status = QpModelStatus::kUndetermined;
      const double applied = settings.applied_regularization;
      regularizeHessian(instance, settings, -applied);
      QpHotstartInformation restart = startFromSolution(instance, retry);
      // A budget of its own: without the regularisation a degenerate vertex beside a flat direction can
      // cycle (a planted QP with pairs of 1e10 released and re-entered one row for two million
      // iterations, to its time limit); past it the pass's point stands.
      const int user_limit = settings.iteration_limit;
      const int budget = ownIterationBudget(user_limit, statistics.iteration_count);
      settings.iteration_limit = budget;
      solveqp_actual(instance, settings, restart, statistics, retry_status, retry, timer);
      settings.iteration_limit = user_limit;
      regularizeHessian(instance, settings, applied);
      // There its working set's multipliers may miss the balance its end point has (beside gradients of 5e15
      // by 1.1e13): those found afresh are its proof.
      if (far_reach) {
        const bool lower = realObjective(instance, settings, retry.primal.values) <
                           end_objective - objective_tolerance(2 * end_objective);
        double by = 0.0;
        if (retry_status == QpModelStatus::kOptimal && lower && stationary(instance, settings, retry)) {
          result = retry;
        } else if (lower && brokenSide(instance, settings, retry.primal.values, by) < 0) {
          // A point that meets every side below the end by more than the objective's tolerance shows the end
          // is no optimum, whatever its residuals: a regularised end 3.7e9 out along a null direction, its
          // residuals of 126 within the rounding of terms of 1e18, was claimed optimal 5.7e9 above the optimum
          // while the retry from it, undetermined itself, stopped 3.9e9 below it.
          statistics.undetermined_reason =
              "a point that meets every side lies below the end point by more than the objective's tolerance: no "
              "optimum claimed";
          verdict = QpModelStatus::kUndetermined;
        }
      } else if (retry_status == QpModelStatus::kOptimal &&
          (stationary(instance, settings, retry) ||
           (balanced && refreshMultipliers(instance, settings, retry) && stationary(instance, settings, retry))))
        result = retry;
      // Fitted in the units of the whole gradient, a free column of cost 0.38 beside columns of 7.5e7 kept 0.33
      // of its cost (a row's multiplier a seventh of the one its entry of 5e-7 needed, against 1e10 in
      // the same row), and the retry's end at the optimum was not taken, the passes' 3149 short kept. Fitted
      // column by column, each in the unit of its own terms, they balance; only where the retry ends better.
      else if (retry_status == QpModelStatus::kOptimal && balanced &&
               realObjective(instance, settings, retry.primal.values) <
                   realObjective(instance, settings, result.primal.values) &&
               refreshMultipliers(instance, settings, retry, true) && stationary(instance, settings, retry))
        result = retry;
      // Stopped by its own budget, its last point is taken on the plain fit's proof where it ends below the
      // passes' end: beside pairs of 1e10 at a degenerate optimum the retry reached the planted point and
      // released and re-entered sides there to its budget, while the passes' end, whose multipliers of 2e14
      // priced an equation met only within its rounding, was claimed optimal 9.7e10 (1e-5) above it.
      else if (retry_status == QpModelStatus::kIterationLimit && budget < user_limit && balanced && rests_on_rounding &&
               realObjective(instance, settings, retry.primal.values) <
                   realObjective(instance, settings, result.primal.values) &&
               refreshMultipliers(instance, settings, retry) && stationary(instance, settings, retry))
        result = retry;
      // Stopped by the user's limit at a point lower than the passes' end by more than the objective's
      // tolerance, it shows that end no optimum, and nothing else proves it (its multipliers price sides met only
      // within their rounding): the run ends at that limit, at the retry's point where it meets the sides, else
      // at the passes' end (a planted QP with pairs of 1e10 under limits of 130..1050 was claimed optimal 9.7e10
      // (1e-5) above its optimum, the retry's last point 8.8e10..9.7e10 below it).
      else if (retry_status == QpModelStatus::kIterationLimit && budget == user_limit && balanced &&
               rests_on_rounding) {
        const double kept = realObjective(instance, settings, result.primal.values);
        if (realObjective(instance, settings, retry.primal.values) < kept - objective_tolerance(2 * kept)) {
          double by = 0.0;
          if (brokenSide(instance, settings, retry.primal.values, by) < 0) result = retry;
          verdict = QpModelStatus::kIterationLimit;
        }
      }
    }
    if (verdict == QpModelStatus::kOptimal &&
        (!stationary(instance, settings, result) || signBreach(instance, result) > settings.dual_feasibility_tolerance))
      refreshMultipliers(instance, settings, result);
    if (verdict == QpModelStatus::kOptimal && !stationary(instance, settings, result, &statistics.undetermined_reason))
      verdict = QpModelStatus::kUndetermined;
    // Nor where a multiplier keeps the wrong sign for its side beyond the dual tolerance, which the answer check
    // refuses: beside rows' multipliers of 5e12 a bound's came out -0.021 and passed the stationarity test
    // (relative to a gradient of 7.5e12), the refresh found none better, and the optimum ended 101; the rows as
    // written reach it.
    if (verdict == QpModelStatus::kOptimal) {
      const double breach = signBreach(instance, result, true);
      if (breach > settings.dual_feasibility_tolerance) {
        statistics.undetermined_reason =
            hgFormatToString("a multiplier of %g keeps the wrong sign for its side: no optimum claimed", breach);
        verdict = QpModelStatus::kUndetermined;
      }
    }
  };
  if (run_loop) {
    // The loop sees the rows in units near their largest entries (RowUnits). Where it ends without an
    // answer there, the rows as written may still reach the optimum, and only that is taken from them:
    // beside cancelling pairs of 1e10 in a row, the row's other entries come to 1e-10 in its unit, and
    // a degenerate vertex with such rows was left with multipliers that do not balance the gradient
    // (101); as written it is solved. So too where the passes in the rows' units ended at their budget
    // with the first solve's point standing, biased by the regularisation: beside rows of 1e7 a pass
    // released and re-entered two bounds at one point to its budget, and a free column with cost 0.025
    // stood at -2.5e5 instead of its bound -2e9 (an optimum claimed 5e7 short). Its answer is taken
    // only where its own passes end by themselves.
    const QpHotstartInformation written_start = start;
    const Settings written_settings = settings;
    // a later solve from the start as written, in the rows' units
    auto solve_from_written_start = [&](QpSolution& result, QpModelStatus& verdict) {
      QpHotstartInformation from = written_start;
      RowUnits units;
      units.apply(instance, from, settings.ratio_test_direction_tolerance);
      solve_from(from, result, verdict);
      units.undo(instance, result);
    };
    // The later solves without the regularisation, each within an iteration limit of its own: the
    // regularisation and the user's limit come back after it.
    auto solve_unregularised_from_written_start = [&](QpSolution& result, QpModelStatus& verdict,
                                                      int iteration_limit) {
      const double amount = settings.hessian_regularization, applied = settings.applied_regularization;
      if (applied != 0) regularizeHessian(instance, settings, -applied);
      settings.hessian_regularization = 0.0;
      const int user_limit = settings.iteration_limit;
      settings.iteration_limit = iteration_limit;
      solve_from_written_start(result, verdict);
      settings.iteration_limit = user_limit;
      settings.hessian_regularization = amount;
      if (applied != 0) regularizeHessian(instance, settings, applied);
    };
    RowUnits row_units;
    const bool in_units = row_units.apply(instance, start, settings.ratio_test_direction_tolerance);
    solve_from(start, qp_solution, status);
    row_units.undo(instance, qp_solution);
    const bool scaled_cut_short = in_units && passes_cut_short;
    if ((status == QpModelStatus::kUndetermined || status == QpModelStatus::kError || scaled_cut_short) &&
        timer.read(timer.run_clock) < settings.time_limit) {
      settings = written_settings;
      QpHotstartInformation from = written_start;
      QpSolution written(instance);
      QpModelStatus written_status = QpModelStatus::kUndetermined;
      std::string first_reason;
      first_reason.swap(statistics.undetermined_reason);
      solve_from(from, written, written_status);
      if (written_status == QpModelStatus::kOptimal && !(scaled_cut_short && passes_cut_short)) {
        status = written_status;
        qp_solution = written;
      } else {
        statistics.undetermined_reason.swap(first_reason);
      }
    }
    // Where both end without an answer, one solve without the regularisation from the start: beside pairs of
    // 1e10 the regularised loop's point broke a row by 14.3 in the rows' units and as written, and the
    // plain solve ends at the optimum.
    if ((status == QpModelStatus::kUndetermined || status == QpModelStatus::kError) &&
        settings.hessian_regularization > 0 && timer.read(timer.run_clock) < settings.time_limit) {
      QpSolution plain(instance);
      QpModelStatus plain_status = QpModelStatus::kUndetermined;
      std::string first_reason;
      first_reason.swap(statistics.undetermined_reason);
      solve_unregularised_from_written_start(plain, plain_status, settings.iteration_limit);
      // stopped by a limit, the run ends at that limit (it ran to the time limit and answered 101)
      const bool stopped = plain_status == QpModelStatus::kTimeLimit ||
                           plain_status == QpModelStatus::kIterationLimit ||
                           plain_status == QpModelStatus::kInterrupted;
      // nor is a ray it proves (the regularised solves' "no ray" is theirs: beside two free columns of
      // equal curvature 9e-4 their flat direction kept 6e-16 of curvature, clear of its terms, and an
      // unbounded QP of 4 columns ended 101 where this solve finds the ray)
      if (plain_status == QpModelStatus::kOptimal || stopped || plain_status == QpModelStatus::kUnbounded) {
        status = plain_status;
        qp_solution = plain;
      } else {
        statistics.undetermined_reason.swap(first_reason);
      }
    }
    // Where the passes ran out unsettled, the regularised minimiser lay far out along a direction the real
    // Q curves far less than the regularisation (1.7e-10 against 1.2e-4 of it), each pass came back by a
    // share of the way only, and the solve without it from their point ended far out too: there the dual
    // tolerance times the distance is objective (a planted QP with a Hessian of 1e-6 and free columns
    // without curvature, 1.3e7 out, was answered 0.094 above its optimum with every residual within the
    // tolerance). One solve without the regularisation from the start carries no such pull; its answer
    // is taken only where it ends lower by more than the objective's tolerance.
    if (status == QpModelStatus::kOptimal && passes_unsettled && settings.hessian_regularization > 0 &&
        timer.read(timer.run_clock) < settings.time_limit) {
      QpSolution plain(instance);
      QpModelStatus plain_status = QpModelStatus::kUndetermined;
      std::string reason;
      reason.swap(statistics.undetermined_reason);
      // A budget of its own in the size of the QP (ten iterations a row and column, at least 1000): it
      // only looks for a better answer, and from the start without the regularisation a planted QP of 54
      // columns cycled 150000 iterations to the time limit, where the answer before it was right.
      solve_unregularised_from_written_start(
          plain, plain_status,
          static_cast<int>(std::min<long long>(settings.iteration_limit,
                                               statistics.iteration_count + std::max<long long>(1000, 10LL * (n + m)))));
      statistics.undetermined_reason.swap(reason);
      const double kept = realObjective(instance, settings, qp_solution.primal.values);
      if (plain_status == QpModelStatus::kOptimal &&
          realObjective(instance, settings, plain.primal.values) < kept - objective_tolerance(2 * kept))
        qp_solution = plain;
    }
    // Where every solve so far ends without an answer, one more without the regularisation from the start,
    // put first on the active rows it is off (Quass::solve): beside pairs of 1e10 the start lay 177 off an
    // active row of 1.75e9, every solve kept it there and ended past a row outside its working set (101),
    // and from the start put on its rows the loop ends at the optimum. Last, as it changes the loop's path:
    // run first, it turned files answered right into 101.
    if ((status == QpModelStatus::kUndetermined || status == QpModelStatus::kError) &&
        timer.read(timer.run_clock) < settings.time_limit) {
      settings.start_on_active_rows = true;
      QpSolution on_rows(instance);
      QpModelStatus on_rows_status = QpModelStatus::kUndetermined;
      std::string first_reason;
      first_reason.swap(statistics.undetermined_reason);
      // A budget of its own, as the retry's: from the start put on its rows, a planted QP of 57 columns
      // cycled without progress to any limit set (1.2 million iterations in 5 s, none without a limit)
      // where the solves before it had refused it in 0.04 s; past it their answer stands.
      solve_unregularised_from_written_start(on_rows, on_rows_status,
                                             ownIterationBudget(settings.iteration_limit, statistics.iteration_count));
      settings.start_on_active_rows = false;
      if (on_rows_status == QpModelStatus::kOptimal) {
        status = on_rows_status;
        qp_solution = on_rows;
      } else {
        statistics.undetermined_reason.swap(first_reason);
      }
    }
    // A column the start LP put at a bound of 1e9 may sit there at the end although the optimum has it inside:
    // its bound's multiplier of the wrong sign (0.28: a gap of 2.8e8 over 1e9) lies far below the rounding of
    // its gradient's terms (1e19), no sign test sees it, the bound is never released, and the free columns
    // follow it out along a direction Q does not curve (planted QPs answered 1e-4..1e-2 above their optimum).
    // One more solve from the start LP's answer within boxes cut to [-1e5, 1e5], the columns it leaves at a cut
    // end inside their real boxes; its answer is taken only where it ends optimal (proved as every end is,
    // against the model as given), meets every side and lies lower by more than the objective's tolerance.
    // Where the cut LP is infeasible (a row needs a column beyond the cut) nothing changes.
    const double cut = 1e5;
    auto at_far_bound = [&](const QpSolution& s) {
      for (int j = 0; j < n; j++) {
        const double x = s.primal.values[j];
        if ((x < -cut && instance.variable_lower[j] > -kHgInf) || (x > cut && instance.variable_upper[j] < kHgInf))
          return true;
      }
      return false;
    };
    // Not after a run without an answer: from the cut start unbounded QPs refused before were claimed optimal.
    if (status == QpModelStatus::kOptimal && at_far_bound(qp_solution) && timer.read(timer.run_clock) < settings.time_limit) {
      settings = written_settings;
      QpHotstartInformation cut_start(n, m);
      QpModelStatus cut_status = QpModelStatus::kUndetermined;
      HgBasis no_basis;
      HgSolution no_solution;
      HgModelStatus unused = HgModelStatus::kNotset;
      const auto lp_iterations = statistics.start_lp_iterations;
      std::string reason;
      reason.swap(statistics.undetermined_reason);
      computeStartingPointHg(instance, settings, statistics, cut_status, cut_start, unused, no_basis, no_solution,
                             timer, cut);
      statistics.start_lp_iterations += lp_iterations;
      if (cut_status == QpModelStatus::kNotSet) {
        QpSolution from_cut(instance);
        RowUnits units;
        units.apply(instance, cut_start, settings.ratio_test_direction_tolerance);
        // A budget of its own, as the retry's: it only looks for a better answer.
        const int user_limit = settings.iteration_limit;
        settings.iteration_limit = ownIterationBudget(user_limit, statistics.iteration_count);
        solve_from(cut_start, from_cut, cut_status);
        settings.iteration_limit = user_limit;
        units.undo(instance, from_cut);
        const double kept = realObjective(instance, settings, qp_solution.primal.values);
        double by = 0.0;
        if (cut_status == QpModelStatus::kOptimal && brokenSide(instance, settings, from_cut.primal.values, by) < 0 &&
            realObjective(instance, settings, from_cut.primal.values) < kept - objective_tolerance(2 * kept)) {
          status = cut_status;
          qp_solution = from_cut;
          reason.clear();
        }
      }
      statistics.undetermined_reason.swap(reason);
    }
  }
  // A run left undetermined once its clock has passed the limit was stopped by it: a retry that could have
  // reached the optimum found no time left (or was cut short itself), so the run ends at its limit.
  if (status == QpModelStatus::kUndetermined && run_loop && timer.read(timer.run_clock) >= settings.time_limit)
    status = QpModelStatus::kTimeLimit;
  if (status == QpModelStatus::kOptimal && n > 0 && coneHoldsRay(instance, settings, statistics, qp_solution, timer))
    status = QpModelStatus::kUnbounded;
  // A solve error says what failed.
  if ((status == QpModelStatus::kUndetermined || status == QpModelStatus::kError) &&
      !statistics.undetermined_reason.empty())
    hgLogUser(settings.log_options, HgLogType::kWarning, "QP solver: %s\n", statistics.undetermined_reason.c_str());
  return quass_to_hg(instance, settings, statistics, status, qp_solution, model_status, basis, solution);
}

void assessQpPrimalFeasibility(const Instance& instance, double primal_feasibility_tolerance,
                               const std::vector<double>& var_value, const std::vector<double>& con_value,
                               int& num_var_infeasibilities, double& max_var_infeasibility,
                               double& sum_var_infeasibilities, int& num_con_infeasibilities,
                               double& max_con_infeasibility, double& sum_con_infeasibilities,
                               double& max_con_residual, double& sum_con_residuals) {
  const double tol = primal_feasibility_tolerance;
  num_var_infeasibilities = 0;
  max_var_infeasibility = 0;
  sum_var_infeasibilities = 0;
  num_con_infeasibilities = 0;
  max_con_infeasibility = 0;
  sum_con_infeasibilities = 0;
  max_con_residual = 0;
  sum_con_residuals = 0;
  const int n = instance.variable_count, m = instance.constraint_count;
  std::vector<HgCDouble> activity(m, HgCDouble(0.0));
  const MatrixBase& a = instance.constraint_matrix.given;
  auto infeasibility = [tol](double x, double lower, double upper) {
    if (x < lower - tol) return lower - x;
    if (x > upper + tol) return x - upper;
    return 0.0;
  };
  for (int j = 0; j < n; j++) {
    const double x = var_value[j];
    const double inf = infeasibility(x, instance.variable_lower[j], instance.variable_upper[j]);
    if (inf > 0) {
      if (inf > tol) num_var_infeasibilities++;
      max_var_infeasibility = std::max(max_var_infeasibility, inf);
      sum_var_infeasibilities += inf;
    }
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) activity[a.row_indices[k]] += a.entries[k] * x;
  }
  for (int i = 0; i < m; i++) {
    const double r = con_value[i];
    const double inf = infeasibility(r, instance.constraint_lower[i], instance.constraint_upper[i]);
    if (inf > 0) {
      if (inf > tol) num_con_infeasibilities++;
      max_con_infeasibility = std::max(max_con_infeasibility, inf);
      sum_con_infeasibilities += inf;
    }
    const double residual = std::fabs(r - static_cast<double>(activity[i]));
    max_con_residual = std::max(max_con_residual, residual);
    sum_con_residuals += residual;
  }
}

}  // namespace vavo
