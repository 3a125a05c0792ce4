#include "vavo/qp/ratiotest.hpp"

#include "model/point_check.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vavo {

namespace {

constexpr double kBig = std::numeric_limits<double>::max();

// Step at which value x moves by delta per unit to reach its bound; +inf when it never does.
inline double step_to_bound(double delta, double x, double lower, double upper, double tol) {
  if (delta < -tol && lower >= -kBig) return (lower - x) / delta;
  if (delta > tol && upper <= kBig) return (upper - x) / delta;
  return kHgInf;
}

// A row's direction entry that is the round-off of a'd along a direction that keeps the row: within
// kRoundoffUlps units in the last place of the sum of its terms |a_ij d_j|. Beside entries of 1.2e10
// that round-off is 2e-6, far above the direction tolerance, and an equation outside the working set
// that the active ones determine blocked a step there, its pivot in the null space nil (the solve
// ended). Summed only where the entry is small enough to be one: under that bound with |d|'s sum.
class RowRoundoff {
 public:
  RowRoundoff(Runtime& runtime, const QpVector& d) : runtime_(runtime), d_(d) {
    for (int k = 0; k < d.nonzero_count; k++) d_sum_ += std::fabs(d.values[d.indices[k]]);
  }
  bool operator()(int i, double delta) {
    const double bound = kRoundoffUlps * std::numeric_limits<double>::epsilon();
    if (!(std::fabs(delta) <= bound * runtime_.row_unit[i] * d_sum_)) return false;
    Matrix& a = runtime_.instance.constraint_matrix;
    if (!a.transpose_ready) {
      a.transpose();
      a.transpose_ready = true;
    }
    const MatrixBase& rows = a.transposed;
    double terms = 0.0;
    for (int k = rows.column_starts[i]; k < rows.column_starts[i + 1]; k++)
      terms += std::fabs(rows.entries[k] * d_.values[rows.row_indices[k]]);
    return std::fabs(delta) <= bound * terms;
  }

 private:
  static constexpr double kRoundoffUlps = 16;
  Runtime& runtime_;
  const QpVector& d_;
  double d_sum_ = 0.0;
};

// The direction tolerance of a row below which its entry counts as no move: tol in the unit of the
// entry that carries its largest term |a_ij d_j| (at least 1, at most its largest |a_ij|). A row of
// 7e10 on a column that d moves by 3e-11 moved through its entries of 2 at 4.8 per unit of d; in the
// unit of its 7e10 that was no move, a step of 0.045 carried the row 0.22 past its side and the end
// point was refused (101) where an optimum exists.
class RowMoveTolerance {
 public:
  RowMoveTolerance(Runtime& runtime, const QpVector& d, double tol) : runtime_(runtime), d_(d), tol_(tol) {}
  double operator()(int i, double delta) {
    const double whole = tol_ * runtime_.row_unit[i];
    // Only an entry that the row's largest unit takes for no move is summed over its terms.
    if (delta == 0.0 || std::fabs(delta) > whole || runtime_.row_unit[i] == 1.0) return whole;
    Matrix& a = runtime_.instance.constraint_matrix;
    if (!a.transpose_ready) {
      a.transpose();
      a.transpose_ready = true;
    }
    const MatrixBase& rows = a.transposed;
    double largest = 0.0, entry = 0.0;
    for (int k = rows.column_starts[i]; k < rows.column_starts[i + 1]; k++) {
      const double term = std::fabs(rows.entries[k] * d_.values[rows.row_indices[k]]);
      if (term > largest) {
        largest = term;
        entry = std::fabs(rows.entries[k]);
      }
    }
    // Only an entry binades below the row's unit: a move of 1.2e-9 through an entry of 5e-10 in a row
    // of unit 1.5 (its rows' units already near 1) is round-off, and blocking on it sent an exact
    // ray round to the time limit.
    const double unit = std::max(1.0, entry);
    if (std::ilogb(unit) >= std::ilogb(runtime_.row_unit[i])) return whole;
    return tol_ * unit;
  }

 private:
  Runtime& runtime_;
  const QpVector& d_;
  const double tol_;
};

// The direction tolerance of a column's bound: tol, and for a fixed column no more than what moves
// each of its rows by tol in the row's unit. An entry left out of its row's unit (row_unit_entries) is
// seen moving on its own bound: a column fixed at 0 with entries to 7e12, outside the working set from
// the start, moved by 1e-13 per unit of d (below tol) and carried its rows by 0.7 each; the end point's
// multipliers kept a wrong sign of 0.06 (101) where an optimum exists.
inline double column_move_tolerance(const Runtime& runtime, int j, double tol) {
  const Instance& inst = runtime.instance;
  if (inst.variable_lower[j] != inst.variable_upper[j]) return tol;
  const MatrixBase& a = inst.constraint_matrix.given;
  double share = 1.0;
  if (j < a.column_count)
    for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
      share = std::min(share, runtime.row_unit[a.row_indices[k]] / std::fabs(a.entries[k]));
  return tol * share;
}

}  // namespace

RatioTestResult ratiotest_textbook(Runtime& runtime, const QpVector& d, const QpVector& Ad, Instance& bounds,
                                   double step_start) {
  const double tol = runtime.settings.ratio_test_direction_tolerance;
  const int m = bounds.constraint_count;
  const std::vector<double>& x = runtime.primal.values;
  const std::vector<double>& r = runtime.row_activity.values;
  RatioTestResult result{-1, false, step_start};
  double best = step_start;
  for (int i = 0; i < d.nonzero_count; i++) {
    const int j = d.indices[i];
    const double delta = d.values[j];
    const double s = step_to_bound(delta, x[j], bounds.variable_lower[j], bounds.variable_upper[j],
                                   column_move_tolerance(runtime, j, tol));
    if (best > s) {
      best = s;
      result = {m + j, delta < 0, s};
    }
  }
  RowRoundoff roundoff(runtime, d);
  RowMoveTolerance row_tol(runtime, d, tol);
  // A row moves along d in its own unit: the rows of QE226 times 1e7 kept entries of 1.7e-6 (1.7e-13 in
  // their unit) above the tolerance, one blocked a step, entered on a pivot of round-off, and the
  // updated factor ended the solve.
  for (int k = 0; k < Ad.nonzero_count; k++) {
    const int i = Ad.indices[k];
    const double delta = Ad.values[i];
    double s = step_to_bound(delta, r[i], bounds.constraint_lower[i], bounds.constraint_upper[i], row_tol(i, delta));
    if (best > s && roundoff(i, delta)) s = kHgInf;
    if (best > s) {
      best = s;
      result = {i, delta < 0, s};
    }
  }
  return result;
}

RatioTestResult ratiotest(Runtime& runtime, const QpVector& d, const QpVector& Ad, double step_start) {
  if (runtime.settings.ratio_test == kTextbook) return ratiotest_textbook(runtime, d, Ad, runtime.instance, step_start);
  // Pass 1 against the widened bounds; pass 2 takes, among the constraints that the real bounds stop
  // within that step, the one with the largest direction magnitude.
  const RatioTestResult relaxed = ratiotest_textbook(runtime, d, Ad, runtime.relaxed_instance, step_start);
  if (relaxed.limiting_constraint == -1) return relaxed;
  const Instance& inst = runtime.instance;
  const int m = inst.constraint_count, n = inst.variable_count;
  const double tol = runtime.settings.ratio_test_direction_tolerance;
  const int b = relaxed.limiting_constraint;
  double pivot = b < m ? Ad.values[b] : d.values[b - m];
  RatioTestResult result = relaxed;
  const double alpha = relaxed.step;
  const std::vector<double>& x = runtime.primal.values;
  const std::vector<double>& r = runtime.row_activity.values;
  RowRoundoff roundoff(runtime, d);
  RowMoveTolerance row_tol(runtime, d, tol);
  for (int i = 0; i < m; i++) {
    const double delta = Ad.values[i];
    double s = step_to_bound(delta, r[i], inst.constraint_lower[i], inst.constraint_upper[i], row_tol(i, delta));
    if (std::fabs(delta) >= std::fabs(pivot) && alpha >= s && roundoff(i, delta)) s = kHgInf;
    if (std::fabs(delta) >= std::fabs(pivot) && alpha >= s) {
      result = {i, delta < 0, s};
      pivot = delta;
    }
  }
  for (int j = 0; j < n; j++) {
    const double delta = d.values[j];
    const double s = step_to_bound(delta, x[j], inst.variable_lower[j], inst.variable_upper[j],
                                   column_move_tolerance(runtime, j, tol));
    if (std::fabs(delta) >= std::fabs(pivot) && alpha >= s) {
      result = {m + j, delta < 0, s};
      pivot = delta;
    }
  }
  result.step = std::max(result.step, 0.0);
  return result;
}

Instance ratiotest_relax_instance(Runtime& runtime) {
  const double t = runtime.settings.ratio_test_bound_relaxation;
  // Only the counts and bounds of the copy are read, so the matrices are not duplicated.
  const Instance& inst = runtime.instance;
  Instance relaxed;
  relaxed.objective_sense = inst.objective_sense;
  relaxed.variable_count = inst.variable_count;
  relaxed.constraint_count = inst.constraint_count;
  relaxed.objective_offset = inst.objective_offset;
  relaxed.constraint_lower = inst.constraint_lower;
  relaxed.constraint_upper = inst.constraint_upper;
  relaxed.variable_lower = inst.variable_lower;
  relaxed.variable_upper = inst.variable_upper;
  // A row widens by t in the user's units, and by no less than the rounding of its largest entry: the
  // widening is what lets a degenerate step through, and beside entries of 1e10 t is a thousandth of
  // the row's own last bits (rows with pairs of 1e10 ended "failed due to degeneracy" or with no
  // positive pivot, 101). Either way a row is passed by no more than the point's check allows.
  const MatrixBase& a = inst.constraint_matrix.given;
  std::vector<double> largest_entry(inst.constraint_count, 0.0);
  for (std::size_t k = 0; k < a.entries.size(); k++)
    largest_entry[a.row_indices[k]] = std::max(largest_entry[a.row_indices[k]], std::fabs(a.entries[k]));
  for (int i = 0; i < inst.constraint_count; i++) {
    const double widening = std::max(inst.in_row_units(i, t), zr::lp::term_rounding(largest_entry[i]));
    if (relaxed.constraint_lower[i] >= -kBig) relaxed.constraint_lower[i] -= widening;
    if (relaxed.constraint_upper[i] <= kBig) relaxed.constraint_upper[i] += widening;
  }
  // A column's bound widens by t over its largest row entry (at least 1): a row's side is held to t,
  // and a column of a row with entries of 7.5e6 passed by t moved that row by 0.075; passed by 6.4e-9
  // and put back on its bound at the end, it carried the vertex 0.375 past a row outside the working
  // set (the answer refused as infeasible).
  for (int j = 0; j < inst.variable_count; j++) {
    double largest = 1.0;
    if (j < a.column_count)
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
        largest = std::max(largest, std::fabs(inst.as_written(a.row_indices[k], a.entries[k])));
    if (relaxed.variable_lower[j] >= -kBig) relaxed.variable_lower[j] -= t / largest;
    if (relaxed.variable_upper[j] <= kBig) relaxed.variable_upper[j] += t / largest;
  }
  return relaxed;
}

int indexof(const std::vector<int>& list, int value) {
  for (size_t i = 0; i < list.size(); i++)
    if (list[i] == value) return static_cast<int>(i);
  return -1;
}

}  // namespace vavo
