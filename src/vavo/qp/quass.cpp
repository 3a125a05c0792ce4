#include "vavo/qp/quass.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <limits>
#include <memory>
#include <cstdint>
#include <cstring>
#include <set>
#include <unordered_set>
#include <utility>

#include "model/point_check.hpp"
#include "vavo/qp/gradient.hpp"
#include "vavo/qp/pricing.hpp"
#include "vavo/qp/ratiotest.hpp"

namespace vavo {

namespace {

std::unique_ptr<Pricing> make_pricing(Runtime& runtime, Basis& basis, ReducedCosts& reduced_costs) {
  switch (runtime.settings.pricing) {
    case kSteepestEdge: return std::make_unique<SteepestEdgePricing>(runtime, basis, reduced_costs);
    case kDantzig: return std::make_unique<DantzigPricing>(runtime, basis, reduced_costs);
    default: return std::make_unique<DevexPricing>(runtime, basis, reduced_costs);
  }
}

// Zeroes the components of a direction on the constraints that stay active (their values must not
// move; what is left there is round-off).
void zero_active_components(const Basis& basis, int m, QpVector& d, QpVector& Ad) {
  for (int c : basis.active_constraints) {
    if (c < m)
      Ad.values[c] = 0.0;
    else
      d.values[c - m] = 0.0;
  }
}

// Whether the predicted decrease -g'd/2 of a Newton step d is below the round-off of the objective
// 1/2 x'Qx + c'x = (x'g + c'x)/2 (or d does not descend).
bool newtonGainIsRoundoff(const Instance& inst, const QpVector& x, const QpVector& g, const QpVector& d) {
  constexpr double kObjectiveRoundoff = 1e-14;
  const double gd = d.dot(g);
  if (!(gd < 0)) return true;
  const double scale = 0.5 * (std::fabs(x.dot(g)) + std::fabs(x.dot(inst.linear_cost)));
  return -0.5 * gd <= kObjectiveRoundoff * std::max(1.0, scale);
}

// Whether the decrease of the step alpha d (Qd = Q d) is below the round-off of the objective.
bool stepGainIsRoundoff(const Instance& inst, const QpVector& x, const QpVector& g, const QpVector& d, double alpha,
                        const QpVector& Qd) {
  constexpr double kObjectiveRoundoff = 1e-14;
  const double gain = -alpha * (d.dot(g) + 0.5 * alpha * d.dot(Qd));
  const double scale = 0.5 * (std::fabs(x.dot(g)) + std::fabs(x.dot(inst.linear_cost)));
  return !(gain > kObjectiveRoundoff * std::max(1.0, scale));
}

void copy_statuses(Runtime& runtime, const Basis& basis) {
  const int n = runtime.instance.variable_count, m = runtime.instance.constraint_count;
  for (int j = 0; j < n; j++) runtime.col_status[j] = basis.status_of[m + j];
  for (int i = 0; i < m; i++) runtime.row_status[i] = basis.status_of[i];
}

}  // namespace

void loginformation(Runtime& runtime, Basis& basis, CholeskyFactor& factor, HgTimer& timer) {
  Statistics& stats = runtime.statistics;
  const Instance& inst = runtime.instance;
  const int n = inst.variable_count, m = inst.constraint_count;
  const std::vector<double>& x = runtime.primal.values;
  stats.iteration.push_back(stats.iteration_count);
  stats.nullspace_dimension.push_back(n - basis.active_count());
  double objective = inst.objective_offset;
  const QpVector& c = inst.linear_cost;
  for (int i = 0; i < c.nonzero_count; i++) objective += c.values[c.indices[i]] * x[c.indices[i]];
  const MatrixBase& q = inst.hessian.given;
  double quadratic = 0.0;
  for (int j = 0; j < q.column_count; j++) {
    double h = 0.0;
    for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) h += q.entries[k] * x[q.row_indices[k]];
    quadratic += h * x[j];
  }
  stats.objective_value.push_back(objective + 0.5 * quadratic);
  stats.elapsed_time.push_back(timer.read(timer.run_clock));
  double sum = 0.0;
  int num = 0;
  auto assess = [&](double value, double lower, double upper) {
    if (value < lower) {
      sum += lower - value;
      num++;
    } else if (value > upper) {
      sum += value - upper;
      num++;
    }
  };
  for (int i = 0; i < m; i++)
    assess(inst.as_written(i, runtime.row_activity.values[i]), inst.as_written(i, inst.constraint_lower[i]),
           inst.as_written(i, inst.constraint_upper[i]));
  for (int j = 0; j < n; j++) assess(x[j], inst.variable_lower[j], inst.variable_upper[j]);
  stats.sum_primal_infeasibilities.push_back(sum);
  stats.num_primal_infeasibilities.push_back(num);
  stats.factor_density.push_back(factor.fill_ratio());
}

void Quass::solve(const QpVector& x0, const QpVector& /*ra0*/, Basis& basis, HgTimer& timer) {
  Statistics& stats = runtime.statistics;
  Settings& settings = runtime.settings;
  Instance& inst = runtime.instance;
  const int n = inst.variable_count, m = inst.constraint_count;
  stats.start_time = std::chrono::system_clock::now();
  runtime.primal = x0;

  Gradient gradient(runtime);
  ReducedCosts reduced_costs(runtime, basis, gradient);
  ReducedGradient reduced_gradient(runtime, basis, gradient);
  CholeskyFactor factor(runtime, basis);
  factor.timer = &timer;
  inst.constraint_matrix.given.mat_vec_seq(runtime.primal, runtime.row_activity);
  std::unique_ptr<Pricing> pricing = make_pricing(runtime, basis, reduced_costs);
  QpVector d(n), Ad(m), p(n), Qp(n), r(n), y(n), rhs(n), Qd(n), z(n), normal(n);

  if (settings.regularize_hessian) regularizeHessian(inst, settings, settings.hessian_regularization);
  runtime.relaxed_instance = ratiotest_relax_instance(runtime);

  // Below this share of the regularisation's curvature a direction counts as flat in the real Q.
  constexpr double kFlatShare = 1e-6;
  // Below this share of the sum of its terms' magnitudes a curvature d'Qd is round-off, and so are the
  // components of a direction below this share of its largest one.
  constexpr double kCurvatureRoundoff = 1e-9;
  // How far d'Qd may miss -g'd for a Newton step whose factor describes Q along it, and the rounding of a
  // compensated sum of terms, relative to their sizes.
  constexpr double kNewtonIdentity = 1e-3;
  constexpr double kSumRoundoff = 64 * std::numeric_limits<double>::epsilon();
  constexpr double kDirectionNoise = 1e-9;
  // How price_skip marks a constraint passed over for a release along which the objective is level.
  constexpr char kLevelRelease = 2;
  const double given_tolerance = settings.dual_feasibility_tolerance;
  // Degenerate cycling at multipliers just beyond the tolerance (round-off, or the regularisation's
  // eps * x) makes no progress at all: constraints swap in and out of the working set at steps of
  // length zero, or of no gain beyond the objective's round-off, for ever. After that many such moves
  // the pricing tolerance grows tenfold, at most to kMaxToleranceGrowth times the given one: beside
  // costs of 1e10 the multipliers' round-off reached 1e-4, and at 100 times the tolerance a QP with an
  // optimum still cycled to its time limit; without regularisation a planted QP of 57 columns (costs to
  // 3.4e16, Hessian to 1e10) ended 101 at the given tolerance (the final stationarity check, relative to
  // the gradient, stays the judge of the end point).
  constexpr int kStallIterations = 50;
  constexpr double kMaxToleranceGrowth = 1000.0;
  int no_progress = 0;
  // Releases stepped on past a cancelled factor extension (below).
  int cancelled_extensions = 0;
  auto count_progress = [&](bool moved) {
    if (moved) {
      no_progress = 0;
      return;
    }
    if (++no_progress < kStallIterations) return;
    no_progress = 0;
    if (settings.dual_feasibility_tolerance < kMaxToleranceGrowth * given_tolerance)
      settings.dual_feasibility_tolerance *= 10;
  };

  // The slope along d of the real objective, from a gradient computed afresh in compensated arithmetic
  // with the real Q (the regularisation off its diagonal) and the model's own costs: the gradient in
  // use carries eps (x - centre), and far out along a flat direction its doubles keep round-off of the
  // cancelled products (entries of 1e8 times columns of 1e9). A pass's costs c - eps centre are
  // rounded doubles: beside costs of 1e10 that rounding, 9.5e-7, was the whole slope of a level
  // direction taken back from them, and a QP with an optimum was called unbounded. With magnitude:
  // the sum of |g_j d_j|.
  // Taken out of it: the part of the gradient that the active rows' multipliers carry. The direction
  // keeps those rows, so in exact arithmetic that part adds nothing, while in doubles its terms
  // (multipliers of 3e7 times the round-off of a solved direction) gave a level direction a slope of
  // -4e-7, and a QP with an optimum was called unbounded. Where kept is given, only the rows it marks
  // are kept by the direction: a row it leaves takes no multiplier out (a Newton step of 3.6e-14 on a
  // free column without cost left its active row; the multiplier's round-off made that a fall, and a
  // QP with an optimum was called unbounded).
  const QpVector& real_cost = runtime.real_cost ? *runtime.real_cost : inst.linear_cost;
  QpVector multipliers(n);
  std::vector<double> row_multiplier(m, 0.0);
  auto real_slope = [&](const QpVector& dir, double* magnitude, const std::vector<char>* kept = nullptr) {
    const MatrixBase& q = inst.hessian.given;
    const MatrixBase& a = inst.constraint_matrix.given;
    const std::vector<double>& x = runtime.primal.values;
    basis.ftran(gradient.getGradient(), multipliers, false, -1);
    std::fill(row_multiplier.begin(), row_multiplier.end(), 0.0);
    for (int c : basis.active_constraints)
      if (c < m && basis.factor_position[c] >= 0 && (!kept || (*kept)[c]))
        row_multiplier[c] = multipliers.values[basis.factor_position[c]];
    HgCDouble slope = 0.0;
    double size = 0.0;
    for (int i = 0; i < dir.nonzero_count; i++) {
      const int j = dir.indices[i];
      HgCDouble g = real_cost.values[j];
      if (j < q.column_count)
        for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
          const int row = q.row_indices[k];
          g += HgCDouble(row == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k]) * x[row];
        }
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
        g -= HgCDouble(row_multiplier[a.row_indices[k]]) * a.entries[k];
      slope += g * dir.values[j];
      size += std::fabs(static_cast<double>(g) * dir.values[j]);
    }
    if (magnitude) *magnitude = size;
    return static_cast<double>(slope);
  };
  // Whether the real objective falls along dir by more than the pricing tolerance and the round-off
  // of the slope's own sum. The tolerance is per unit of dir's Euclidean length, or of length where given.
  auto falls = [&](const QpVector& dir, const std::vector<char>* kept = nullptr, double length = -1.0) {
    double magnitude = 0.0;
    const double slope = real_slope(dir, &magnitude, kept);
    if (length < 0) length = std::sqrt(dir.squared_norm());
    return slope < -std::max(given_tolerance * length, 8 * std::numeric_limits<double>::epsilon() * magnitude);
  };
  // Each row's activity at x in compensated arithmetic and, where asked, the largest of its terms.
  auto row_sums = [&](const std::vector<double>& x, std::vector<HgCDouble>& sum, std::vector<double>* largest) {
    const MatrixBase& a = inst.constraint_matrix.given;
    sum.assign(m, HgCDouble(0.0));
    if (largest) largest->assign(m, 0.0);
    for (int j = 0; j < n; j++)
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
        const int i = a.row_indices[k];
        sum[i] += HgCDouble(a.entries[k]) * x[j];
        if (largest) (*largest)[i] = std::max((*largest)[i], std::fabs(a.entries[k] * x[j]));
      }
  };
  // Twice the real objective at x, in compensated arithmetic.
  auto twice_objective = [&](const std::vector<double>& x) {
    const MatrixBase& q = inst.hessian.given;
    HgCDouble twice = 0.0;
    for (int j = 0; j < n; j++) {
      HgCDouble g = real_cost.values[j];
      if (j < q.column_count)
        for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
          const int row = q.row_indices[k];
          g += HgCDouble(row == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k]) * x[row];
        }
      twice += (g + real_cost.values[j]) * x[j];
    }
    return static_cast<double>(twice);
  };
  // The tolerance of the real objective at the point (objective_tolerance of its size).
  auto point_objective_tolerance = [&]() { return objective_tolerance(twice_objective(runtime.primal.values)); };

  // d'Qd of the real Q (the regularisation taken off the diagonal) over the components of d that are
  // not round-off themselves (below kDirectionNoise of its largest), with the sum of its terms'
  // magnitudes: a curvature within kCurvatureRoundoff of that sum is round-off of d'Qd. Computed
  // from the terms, not as d'(Qd): with Hessian entries of 1e7 and a flat d of 5e6 the products in
  // Qd cancel and leave round-off of 1e4 in d'Qd. Summed in compensated arithmetic: in doubles the
  // terms' own rounding stays, and with Hessian entries of 1e10 an exact ray kept a curvature of 2e-5,
  // far above the curvature tolerance (an unbounded QP was called optimal at its round-off minimiser).
  auto clean_curvature_of = [&](const QpVector& dir) {
    double largest_component = 0.0;
    for (int i = 0; i < dir.nonzero_count; i++)
      largest_component = std::max(largest_component, std::fabs(dir.values[dir.indices[i]]));
    const double noise = kDirectionNoise * largest_component;
    HgCDouble clean_curvature = 0.0;
    double clean_size = 0.0;
    const MatrixBase& q = inst.hessian.given;
    for (int i = 0; i < dir.nonzero_count; i++) {
      const int j = dir.indices[i];
      if (j >= q.column_count || std::fabs(dir.values[j]) <= noise) continue;
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int row = q.row_indices[k];
        if (std::fabs(dir.values[row]) <= noise) continue;
        const double value = row == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
        clean_curvature += HgCDouble(value) * dir.values[row] * dir.values[j];
        clean_size += std::fabs(dir.values[j] * value * dir.values[row]);
      }
    }
    return std::pair<double, double>(static_cast<double>(clean_curvature), clean_size);
  };
  auto curvature_is_roundoff = [&](const QpVector& dir) {
    const auto [curvature, size] = clean_curvature_of(dir);
    return std::fabs(curvature) <= kCurvatureRoundoff * size;
  };

  // Whether the line minimiser along dir of a curvature below the round-off share of its terms lies
  // within the scale of the point (kRayReach times its largest column): the curvature is then the
  // direction's own, not round-off.
  constexpr double kRayReach = 1e3;
  auto minimiser_within_reach = [&](const QpVector& dir, double slope, double curvature) {
    double scale = 1.0;
    for (int j = 0; j < n; j++) scale = std::max(scale, std::fabs(runtime.primal.values[j]));
    double length = 0.0;
    for (int i = 0; i < dir.nonzero_count; i++) length = std::max(length, std::fabs(dir.values[dir.indices[i]]));
    return -slope / curvature * length <= kRayReach * scale;
  };

  // Whether a flat direction that the ratio test finds blocked is a ray all the same: its components
  // below kDirectionNoise of its largest are round-off of the solves (a flat pair of columns of 1e9
  // came with 8e-10 on a boxed column, which blocked the step a billion units out and left the
  // passes walking). Without them the direction must meet no finite bound and move no row toward a
  // finite side beyond the round-off of its terms, have no curvature and still fall.
  // The slope of a ray is no round-off of the solved direction's components, each a few units in
  // their last place off: beside columns of 3e9, without regularisation, a level direction of 145
  // columns kept a slope of 9 units in the last place of its terms, and a QP with an optimum was
  // called unbounded.
  constexpr double kRaySlopeRoundoff = 64 * std::numeric_limits<double>::epsilon();
  // Whether the slope along dir still passes that round-off once the part of dir that Q curves is
  // taken out: dir less Z y, y the solve of Z'QZ's curved part against Z'Q dir. A flat direction
  // solved through a factor of condition kappa is off an exact one by eps kappa: its curvature, of the
  // second order in that error, stays round-off, its Q dir does not. Beside a rank-three Q of 2e9
  // over 6 columns with costs of 2e15, that error alone fell by 60 (Q dir 40 times the rounding of its
  // terms; without it the slope was 0), the direction was stepped as falling, met no constraint, and a
  // QP with an optimum was called unbounded.
  // Both solves go at unit scale (powers of two: exact): the basis solve drops entries below 1e-14, and
  // the part to take out is of the direction's error's size. Beside a rank-two Q of 1e7 over 26 columns
  // with costs of 1e14 an exactly level direction, solved 6e-14 off in one component, kept that part
  // (Z y of 1e-15, dropped whole), fell by 0.36 among slope terms of 1.4e13, met no constraint, and a QP
  // with an optimum was called unbounded.
  QpVector ray_qd(n), ray_reduced(n), ray_curved(n), ray_refined(n);
  auto unit_of_largest = [](const QpVector& v) {
    const double largest = v.largest_magnitude();
    return largest > 0.0 ? std::ldexp(1.0, std::ilogb(largest)) : 1.0;
  };
  auto slope_survives_curved_part = [&](const QpVector& dir, const std::vector<char>* kept) {
    const int k = basis.nullspace_dimension();
    if (k == 0) return true;
    std::vector<HgCDouble> product(n, HgCDouble(0.0));
    addRealHessianTimes(inst.hessian.given, settings, dir, product);
    ray_qd.clear_entries();
    for (int j = 0; j < n; j++) ray_qd.values[j] = static_cast<double>(product[j]);
    ray_qd.rebuild_index();
    const double qd_unit = unit_of_largest(ray_qd);
    ray_qd.scale(1.0 / qd_unit);
    basis.Ztprod(ray_qd, ray_reduced);
    factor.solve_on_curved_part(ray_reduced);
    const double reduced_unit = unit_of_largest(ray_reduced);
    ray_reduced.scale(1.0 / reduced_unit);
    basis.Zprod(ray_reduced, ray_curved);
    ray_curved.scale(qd_unit * reduced_unit);
    ray_refined.clear_entries();
    for (int j = 0; j < n; j++) ray_refined.values[j] = dir.values[j] - ray_curved.values[j];
    ray_refined.rebuild_index();
    double magnitude = 0.0;
    const double slope = real_slope(ray_refined, &magnitude, kept);
    return slope < -kRaySlopeRoundoff * magnitude;
  };
  // Whether an exact ray lies next to a direction that moves rows toward a closed side by less than
  // kDirectionNoise of their terms but beyond their rounding: the direction, projected in long double on
  // its own support onto the null space of Q's rows and of the rows held level, rounded to doubles, has to
  // stay within 1e-6 of it, meet no bound, move Q's rows and no row toward a closed side beyond the
  // rounding of its terms (compensated sums) and still fall. Held level: the two-sided rows (hold 0), also
  // those it moves toward a closed side (1), every row it moves within kDirectionNoise (2). Beside terms of
  // 1e9 and more a bounded QP's null direction of Q that moves a one-sided row by 1 toward its side
  // (a = W u + t, u'd = 0) was taken for a ray, the move within kDirectionNoise; its projection keeps that
  // move, or with the row held level is nothing like the direction. An exact ray's solved direction shows
  // rows the ray keeps level, or moves toward their open side, at 3e-14..1e-10 of their terms toward a
  // closed one, the solve's error, which one of the projections takes out: holding such a row lost a ray
  // that moves it toward its open side, not holding it lost one whose face has more flat directions, and
  // a ray whose projection otherwise moved another row by 2e-7 of its terms needed every row held.
  constexpr int kMaxResolved = 300;
  // Whether a row's move goes toward a side it has.
  auto toward_closed = [&](int i, double move) {
    return (move > 0 && inst.constraint_upper[i] < kHgInf) || (move < 0 && inst.constraint_lower[i] > -kHgInf);
  };
  auto level_on_an_exact_ray = [&](const QpVector& clean, const std::vector<double>& change,
                                   const std::vector<double>& size, const std::vector<char>& kept, int hold) {
    using Wide = long double;
    const int s = clean.nonzero_count;
    if (s == 0) return false;
    // not tried on a larger support, where the test stands as it was
    if (s > kMaxResolved) return true;
    const MatrixBase& q = inst.hessian.given;
    const MatrixBase& a = inst.constraint_matrix.given;
    std::vector<std::vector<Wide>> rows;
    std::vector<int> q_row(n, -1);
    for (int c = 0; c < s; c++) {
      const int j = clean.indices[c];
      if (j >= q.column_count) continue;
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int r = q.row_indices[k];
        const double value = r == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
        if (value == 0.0) continue;
        if (q_row[r] < 0) q_row[r] = static_cast<int>(rows.size()), rows.emplace_back(s, Wide(0));
        rows[q_row[r]][c] = value;
      }
    }
    std::vector<int> a_row(m, -1);
    for (int i = 0; i < m; i++) {
      if (!(size[i] > 0) || !kept[i]) continue;
      const bool two_sided = inst.constraint_lower[i] > -kHgInf && inst.constraint_upper[i] < kHgInf;
      if (two_sided || (hold >= 1 && toward_closed(i, change[i])) || hold == 2)
        a_row[i] = static_cast<int>(rows.size()), rows.emplace_back(s, Wide(0));
    }
    if (rows.size() > 4 * static_cast<size_t>(kMaxResolved)) return true;
    for (int c = 0; c < s; c++) {
      const int j = clean.indices[c];
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
        if (a_row[a.row_indices[k]] >= 0) rows[a_row[a.row_indices[k]]][c] = a.entries[k];
    }
    auto dot = [s](const std::vector<Wide>& x, const std::vector<Wide>& y) {
      Wide sum = 0;
      for (int c = 0; c < s; c++) sum += x[c] * y[c];
      return sum;
    };
    for (std::vector<Wide>& row : rows) {
      const Wide norm = std::sqrt(dot(row, row));
      if (norm > 0)
        for (Wide& value : row) value /= norm;
    }
    // an orthonormal basis of the rows' span (Gram-Schmidt twice, the largest remainder first); a row
    // whose remainder is below the floor depends on the others
    constexpr Wide kDependent = 1e-15L;
    std::vector<std::vector<Wide>> span;
    std::vector<char> used(rows.size(), 0);
    while (static_cast<int>(span.size()) < s) {
      int best = -1;
      Wide best_norm = kDependent;
      for (size_t r = 0; r < rows.size(); r++) {
        if (used[r]) continue;
        const Wide norm = std::sqrt(dot(rows[r], rows[r]));
        if (norm > best_norm) best = static_cast<int>(r), best_norm = norm;
      }
      if (best < 0) break;
      used[best] = 1;
      std::vector<Wide> u = rows[best];
      for (int pass = 0; pass < 2; pass++)
        for (const std::vector<Wide>& w : span) {
          const Wide f = dot(u, w);
          for (int c = 0; c < s; c++) u[c] -= f * w[c];
        }
      const Wide norm = std::sqrt(dot(u, u));
      if (!(norm > kDependent)) continue;
      for (Wide& value : u) value /= norm;
      for (size_t r = 0; r < rows.size(); r++) {
        if (used[r]) continue;
        const Wide f = dot(rows[r], u);
        for (int c = 0; c < s; c++) rows[r][c] -= f * u[c];
      }
      span.push_back(std::move(u));
    }
    std::vector<Wide> y(s);
    double largest = 0.0;
    for (int c = 0; c < s; c++) {
      y[c] = clean.values[clean.indices[c]];
      largest = std::max(largest, std::fabs(clean.values[clean.indices[c]]));
    }
    for (int pass = 0; pass < 2; pass++)
      for (const std::vector<Wide>& w : span) {
        const Wide f = dot(y, w);
        for (int c = 0; c < s; c++) y[c] -= f * w[c];
      }
    constexpr double kNearby = 1e-6;
    QpVector exact(n);
    for (int c = 0; c < s; c++) {
      const int j = clean.indices[c];
      const double value = static_cast<double>(y[c]);
      if (!(std::fabs(value - clean.values[j]) <= kNearby * largest)) return false;
      if (value > 0 && inst.variable_upper[j] < kHgInf) return false;
      if (value < 0 && inst.variable_lower[j] > -kHgInf) return false;
      exact.values[j] = value;
    }
    exact.rebuild_index();
    // Each row's move (and each of Q's) against the rounding of its terms and the floor at which the
    // rows above count as dependent, of its length on the support times the direction's.
    std::vector<HgCDouble> moved(m, HgCDouble(0.0)), curved(n, HgCDouble(0.0));
    std::vector<double> moved_terms(m, 0.0), curved_terms(n, 0.0), moved_norm(m, 0.0), curved_norm(n, 0.0);
    double length = 0.0;
    for (int i = 0; i < exact.nonzero_count; i++) length += exact.values[exact.indices[i]] * exact.values[exact.indices[i]];
    length = std::sqrt(length);
    for (int c = 0; c < s; c++) {
      const int j = clean.indices[c];
      const double value_j = exact.values[j];
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
        moved[a.row_indices[k]] += HgCDouble(a.entries[k]) * value_j;
        moved_terms[a.row_indices[k]] += std::fabs(a.entries[k] * value_j);
        moved_norm[a.row_indices[k]] += a.entries[k] * a.entries[k];
      }
      if (j >= q.column_count) continue;
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int r = q.row_indices[k];
        const double value = r == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
        curved[r] += HgCDouble(value) * value_j;
        curved_terms[r] += std::fabs(value * value_j);
        curved_norm[r] += value * value;
      }
    }
    const double floor = static_cast<double>(kDependent) * length;
    for (int r = 0; r < n; r++)
      if (std::fabs(static_cast<double>(curved[r])) > std::max(kSumRoundoff * curved_terms[r], floor * std::sqrt(curved_norm[r]))) return false;
    for (int i = 0; i < m; i++) {
      const double move = static_cast<double>(moved[i]);
      if (std::fabs(move) > std::max(kSumRoundoff * moved_terms[i], floor * std::sqrt(moved_norm[i])) && toward_closed(i, move)) return false;
    }
    double magnitude = 0.0;
    const double slope = real_slope(exact, &magnitude, &kept);
    return slope < -kRaySlopeRoundoff * magnitude;
  };
  auto ray_as_it_stands = [&](const QpVector& clean) {
    for (int i = 0; i < clean.nonzero_count; i++) {
      const int j = clean.indices[i];
      if (clean.values[j] > 0 && inst.variable_upper[j] < kHgInf) return false;
      if (clean.values[j] < 0 && inst.variable_lower[j] > -kHgInf) return false;
    }
    const MatrixBase& a = inst.constraint_matrix.given;
    std::vector<double> change(m, 0.0), size(m, 0.0);
    for (int i = 0; i < clean.nonzero_count; i++) {
      const int j = clean.indices[i];
      for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) {
        change[a.row_indices[k]] += a.entries[k] * clean.values[j];
        size[a.row_indices[k]] += std::fabs(a.entries[k] * clean.values[j]);
      }
    }
    std::vector<char> kept(m, 1);
    bool faint = false;  // a row moved toward a closed side within kDirectionNoise, beyond its rounding
    for (int i = 0; i < m; i++) {
      if (std::fabs(change[i]) <= kDirectionNoise * size[i]) {
        if (std::fabs(change[i]) > kSumRoundoff * size[i] && toward_closed(i, change[i])) faint = true;
        continue;
      }
      kept[i] = 0;
      if (toward_closed(i, change[i])) return false;
    }
    if (!curvature_is_roundoff(clean) || !falls(clean, &kept)) return false;
    double magnitude = 0.0;
    const double slope = real_slope(clean, &magnitude, &kept);
    if (!(slope < -kRaySlopeRoundoff * magnitude)) return false;
    // A positive curvature below the round-off share of its terms is still the direction's own where
    // its line minimiser lies within the scale of the point: far out (columns of 1e10, where the start
    // put them) a direction of curvature 3e-14 and slope -7e-3, whose minimiser is 1e10 away, passed for
    // a ray, and QPs of 177 and 200 columns with an optimum were called unbounded. Along a ray the
    // curvature is the round-off of the solved direction, and its minimiser lies beyond any such scale.
    // A curvature within the compensated sum's own rounding (eps^2 of its terms) is none, however near its
    // minimiser: a loop run out along a ray of a stiff Q (entries of 5.7e8) had the point's scale there, and
    // an exact ray of curvature 4e-21 beside terms of 1.5e11 was no ray (101).
    const auto [signed_curvature, curvature_size] = clean_curvature_of(clean);
    const double curvature = std::fabs(signed_curvature);
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    if (curvature > kEps * kEps * curvature_size && minimiser_within_reach(clean, slope, curvature)) return false;
    // nor a ray whose fall is the factor's solve error (a rank-one Q of 8e7 over 6 columns beside costs
    // of 4.5e14 was called unbounded so)
    if (!slope_survives_curved_part(clean, &kept)) return false;
    // A row moved toward a closed side beyond the rounding of its terms blocks the direction unless an
    // exact ray next to it does not move it so.
    return !faint || level_on_an_exact_ray(clean, change, size, kept, 0) ||
           level_on_an_exact_ray(clean, change, size, kept, 1) || level_on_an_exact_ray(clean, change, size, kept, 2);
  };
  // A component below kDirectionNoise of the largest is round-off only where the direction is a ray
  // without it; where it is not, the whole direction is judged as well: a row whose terms of 3e10 a free
  // column of entry 2.75 balances keeps that column 1.1e10 times the others along its ray, and without
  // them the row moved by 3e10 (unbounded QPs without regularisation ended 101, "no ray").
  auto is_ray = [&](const QpVector& dir) {
    double largest = 0.0;
    for (int i = 0; i < dir.nonzero_count; i++) largest = std::max(largest, std::fabs(dir.values[dir.indices[i]]));
    if (!(largest > 0)) return false;
    QpVector clean(n);
    for (int i = 0; i < dir.nonzero_count; i++) {
      const int j = dir.indices[i];
      if (std::fabs(dir.values[j]) > kDirectionNoise * largest) clean.values[j] = dir.values[j];
    }
    clean.rebuild_index();
    if (ray_as_it_stands(clean)) return true;
    if (clean.nonzero_count == dir.nonzero_count) return false;
    QpVector whole(n);
    for (int i = 0; i < dir.nonzero_count; i++) whole.values[dir.indices[i]] = dir.values[dir.indices[i]];
    whole.rebuild_index();
    return ray_as_it_stands(whole);
  };

  // Whether the face the loop is on holds a ray. A flat direction's curvature is judged against the
  // round-off of all its terms, and beside a group of columns whose terms of 7e10 cancel, a column of its
  // own with a diagonal of 1e-6 curves it by 3e-12, exactly, hidden in that round-off: a release of a
  // bounded QP looked flat, was followed out to columns of 1e157 and the QP called unbounded. Nor can such
  // a curvature count as proof of no ray: a column of its own in the face's equality rows also takes up
  // their round-off and the solve's error (1e-4 beside Hessian entries of 1e9) while an exact ray without
  // it exists. So the face's flat directions are built from the model: the null space of Q over the
  // columns no active bound holds (group by group of the columns Q links, each group's small eigenvalues
  // judged against its own largest), within the face's rows. kRay where the direction projected onto it,
  // or the cost's descent in it, passes the ray test; kNoRay where the cost has no descent in it beyond
  // the rounding of its terms and of that basis (the objective is bounded on the face: what curves the
  // direction is the model's own curvature); else kUnknownRay.
  enum RayVerdict { kUnknownRay, kRay, kNoRay };
  constexpr int kMaxProjected = 300;
  QpVector projected(n);
  auto ray_verdict = [&](const QpVector& dir) {
    constexpr double kEps = std::numeric_limits<double>::epsilon();
    double largest = 0.0;
    for (int i = 0; i < dir.nonzero_count; i++) largest = std::max(largest, std::fabs(dir.values[dir.indices[i]]));
    if (!(largest > 0) || !std::isfinite(largest)) return kUnknownRay;
    // the face: the columns no active bound holds
    std::vector<int> cols;
    std::vector<int> place(n, -1);
    for (int j = 0; j < n; j++) {
      const BasisStatus status = basis.status_of[m + j];
      if (status == BasisStatus::ActiveAtLowerBound || status == BasisStatus::ActiveAtUpperBound) continue;
      place[j] = static_cast<int>(cols.size());
      cols.push_back(j);
    }
    const int s = static_cast<int>(cols.size());
    if (s > kMaxProjected) return kUnknownRay;
    const MatrixBase& q = inst.hessian.given;
    auto q_value = [&](int j, int k) { return q.row_indices[k] == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k]; };
    // groups of the columns that Q links among them
    std::vector<int> group(s);
    for (int a = 0; a < s; a++) group[a] = a;
    auto root = [&](int a) {
      while (group[a] != a) a = group[a] = group[group[a]];
      return a;
    };
    for (int a = 0; a < s; a++) {
      const int j = cols[a];
      if (j >= q.column_count) continue;
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
        const int b = place[q.row_indices[k]];
        if (b < 0 || q_value(j, k) == 0.0) continue;
        const int ra = root(a), rb = root(b);
        if (ra != rb) group[std::max(ra, rb)] = std::min(ra, rb);
      }
    }
    std::vector<std::vector<int>> members(s);
    for (int a = 0; a < s; a++) members[root(a)].push_back(a);
    // the null vectors of each group, by cyclic Jacobi rotations; an eigenvector's error is eps times the
    // group's largest eigenvalue over its smallest positive one
    std::vector<std::vector<double>> basis_vectors;  // over the s columns
    std::vector<std::vector<double>> raw_vectors;    // the same as the rotations left them
    double error_share = 0.0;
    for (int r = 0; r < s; r++) {
      const std::vector<int>& g = members[r];
      const int t = static_cast<int>(g.size());
      if (t == 0) continue;
      std::vector<int> local(s, -1);
      for (int a = 0; a < t; a++) local[g[a]] = a;
      std::vector<double> h(t * t, 0.0), v(t * t, 0.0);
      for (int a = 0; a < t; a++) {
        v[a * t + a] = 1.0;
        const int j = cols[g[a]];
        if (j >= q.column_count) continue;
        for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
          const int b = place[q.row_indices[k]];
          if (b >= 0 && local[b] >= 0) h[local[b] * t + a] = q_value(j, k);
        }
      }
      const std::vector<double> h0 = h;
      for (int sweep = 0; sweep < 60; sweep++) {
        double off = 0.0, diag = 0.0;
        for (int a = 0; a < t; a++)
          for (int b = 0; b < t; b++) (a == b ? diag : off) += h[a * t + b] * h[a * t + b];
        if (off <= kEps * kEps * diag * 1e-4 || off == 0.0) break;
        for (int a = 0; a < t; a++)
          for (int b = a + 1; b < t; b++) {
            const double hab = h[a * t + b];
            if (hab == 0.0) continue;
            const double theta = (h[b * t + b] - h[a * t + a]) / (2 * hab);
            const double tn = (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
            const double cs = 1 / std::sqrt(tn * tn + 1), sn = tn * cs;
            for (int k = 0; k < t; k++) {
              const double hka = h[k * t + a], hkb = h[k * t + b];
              h[k * t + a] = cs * hka - sn * hkb;
              h[k * t + b] = sn * hka + cs * hkb;
            }
            for (int k = 0; k < t; k++) {
              const double hak = h[a * t + k], hbk = h[b * t + k];
              h[a * t + k] = cs * hak - sn * hbk;
              h[b * t + k] = sn * hak + cs * hbk;
            }
            for (int k = 0; k < t; k++) {
              const double vka = v[k * t + a], vkb = v[k * t + b];
              v[k * t + a] = cs * vka - sn * vkb;
              v[k * t + b] = sn * vka + cs * vkb;
            }
          }
      }
      double top = 0.0;
      for (int a = 0; a < t; a++) top = std::max(top, std::fabs(h[a * t + a]));
      const double cut = 64 * kEps * t * top;
      double smallest_positive = top;
      std::vector<int> null_of_group;
      for (int a = 0; a < t; a++) {
        const double lambda = std::fabs(h[a * t + a]);
        if (lambda > cut) {
          smallest_positive = std::min(smallest_positive, lambda);
          continue;
        }
        null_of_group.push_back(a);
      }
      // Each null vector refined against the group's own entries: Q v summed in compensated arithmetic and
      // its curved part taken off by the group's eigenpairs, so that its error is no longer eps times the
      // group's condition. Beside costs of 3.3e14 that cancel along an exact ray to a fall of 2, the null
      // vector of a group of 8e10 put the cost's descent along it the wrong way round (-8e7 per unit), and
      // the loop ran out to 6.7e14 and claimed an optimum at 2.2e29.
      for (const int a : null_of_group) {
        std::vector<double> nv(t);
        for (int k = 0; k < t; k++) nv[k] = v[k * t + a];
        for (int refine = 0; refine < 3; refine++) {
          std::vector<double> qv(t);
          for (int r2 = 0; r2 < t; r2++) {
            HgCDouble sum = 0.0;
            for (int k = 0; k < t; k++) sum += HgCDouble(h0[r2 * t + k]) * nv[k];
            qv[r2] = static_cast<double>(sum);
          }
          for (int b = 0; b < t; b++) {
            const double lambda = h[b * t + b];
            if (!(std::fabs(lambda) > cut)) continue;
            double along = 0.0;
            for (int k = 0; k < t; k++) along += v[k * t + b] * qv[k];
            const double f = along / lambda;
            for (int k = 0; k < t; k++) nv[k] -= f * v[k * t + b];
          }
        }
        double norm = 0.0;
        for (int k = 0; k < t; k++) norm += nv[k] * nv[k];
        norm = std::sqrt(norm);
        std::vector<double> column(s, 0.0), raw(s, 0.0);
        for (int k = 0; k < t; k++) column[g[k]] = norm > 0 ? nv[k] / norm : v[k * t + a];
        for (int k = 0; k < t; k++) raw[g[k]] = v[k * t + a];
        basis_vectors.push_back(std::move(column));
        raw_vectors.push_back(std::move(raw));
      }
      if (top > 0) error_share = std::max(error_share, t * top / smallest_positive);
    }
    // The face judged over a null basis.
    auto over = [&](const std::vector<std::vector<double>>& basis_vectors) {
    const int k = static_cast<int>(basis_vectors.size());
    // the face's rows, as seen from that null space (each row over its entries there, at unit length)
    const MatrixBase& a = inst.constraint_matrix.given;
    std::vector<char> active_row(m, 0);
    for (int c : basis.active_constraints)
      if (c < m) active_row[c] = 1;
    std::vector<std::vector<double>> rows(m);
    std::vector<double> row_norm(m, 0.0);
    for (int c = 0; c < s; c++) {
      const int j = cols[c];
      for (int e = a.column_starts[j]; e < a.column_starts[j + 1]; e++) {
        const int i = a.row_indices[e];
        if (!active_row[i]) continue;
        row_norm[i] += a.entries[e] * a.entries[e];
        if (rows[i].empty()) rows[i].assign(k, 0.0);
        for (int b = 0; b < k; b++) rows[i][b] += a.entries[e] * basis_vectors[b][c];
      }
    }
    std::vector<std::vector<double>> held;
    for (int i = 0; i < m; i++) {
      if (rows[i].empty() || !(row_norm[i] > 0)) continue;
      const double norm = std::sqrt(row_norm[i]);
      for (double& value : rows[i]) value /= norm;
      held.push_back(std::move(rows[i]));
    }
    // an orthonormal basis of the held rows' span in those coordinates (Gram-Schmidt, twice, the largest
    // remainder first); remainders below the floor of a row are held by the others within its round-off
    constexpr double kRowRank = 1e-10;
    auto judge = [&](const double floor, std::vector<std::vector<double>> held) {
      std::vector<std::vector<double>> span;
      double smallest_pivot = 1.0;
      std::vector<char> used(held.size(), 0);
      auto dot = [](const std::vector<double>& x, const std::vector<double>& y) {
        double sum = 0.0;
        for (size_t i = 0; i < x.size(); i++) sum += x[i] * y[i];
        return sum;
      };
      while (static_cast<int>(span.size()) < k) {
        int best = -1;
        double best_norm = floor;
        for (size_t i = 0; i < held.size(); i++) {
          if (used[i]) continue;
          const double norm = std::sqrt(dot(held[i], held[i]));
          if (norm > best_norm) {
            best = static_cast<int>(i);
            best_norm = norm;
          }
        }
        if (best < 0) break;
        used[best] = 1;
        std::vector<double> u = held[best];
        for (int pass = 0; pass < 2; pass++)
          for (const std::vector<double>& w : span) {
            const double f = dot(u, w);
            for (int b = 0; b < k; b++) u[b] -= f * w[b];
          }
        const double norm = std::sqrt(dot(u, u));
        if (!(norm > floor)) continue;
        smallest_pivot = std::min(smallest_pivot, norm);
        for (double& value : u) value /= norm;
        for (size_t i = 0; i < held.size(); i++) {
          if (used[i]) continue;
          const double f = dot(held[i], u);
          for (int b = 0; b < k; b++) held[i][b] -= f * u[b];
        }
        span.push_back(std::move(u));
      }
      // y mapped into the null space and out to the columns
      auto project = [&](std::vector<double> y, QpVector& out) {
        for (int pass = 0; pass < 2; pass++)
          for (const std::vector<double>& w : span) {
            const double f = dot(y, w);
            for (int b = 0; b < k; b++) y[b] -= f * w[b];
          }
        out.clear_entries();
        for (int c = 0; c < s; c++) {
          double value = 0.0;
          for (int b = 0; b < k; b++) value += basis_vectors[b][c] * y[b];
          out.values[cols[c]] = value;
        }
        out.rebuild_index();
      };
      std::vector<double> along_dir(k, 0.0), along_cost(k, 0.0);
      for (int b = 0; b < k; b++)
        for (int c = 0; c < s; c++) {
          along_dir[b] += basis_vectors[b][c] * dir.values[cols[c]];
          along_cost[b] -= basis_vectors[b][c] * real_cost.values[cols[c]];
        }
      project(along_dir, projected);
      if (projected.nonzero_count > 0 && is_ray(projected)) return kRay;
      project(along_cost, projected);
      if (projected.nonzero_count == 0) return kNoRay;
      if (is_ray(projected)) return kRay;
      // The cost's descent in the null space, c'p = -|p|^2, against the rounding of its terms and of the
      // null space's basis (eps times the groups' and the rows' conditions).
      HgCDouble slope = 0.0;
      double terms = 0.0, length = 0.0;
      for (int i = 0; i < projected.nonzero_count; i++) {
        const int j = projected.indices[i];
        slope += HgCDouble(real_cost.values[j]) * projected.values[j];
        terms += std::fabs(real_cost.values[j] * projected.values[j]);
        length += projected.values[j] * projected.values[j];
      }
      const double share = 64 * kEps * (1 + error_share + s / smallest_pivot);
      const double fall = -static_cast<double>(slope);
      return fall <= std::max(given_tolerance * std::sqrt(length), share * terms) ? kNoRay : kUnknownRay;
    };
    // A face without a ray, for a direction that passes the ray test, by rows whose remainders lie within
    // the null basis's own error (eps times the groups' condition) is judged again with those rows taken
    // for round-off, and is without one only where it still is: beside Hessian entries of 1.1e10 the null
    // vector of a group of condition 2e10 came 4e-6 off the exact ray, an equation the ray keeps level
    // showed 7e-9 of its length along it and took the whole null space, the face was judged without a ray,
    // and the loop went out to the round-off minimiser of the ray's curvature, 7.8e24, and claimed an
    // optimum there. (For a direction that is no ray such a row may hold the face: taken for round-off
    // there, unbounded QPs without regularisation ended 101 where the curved step went on to the ray.)
    const RayVerdict verdict = judge(kRowRank, held);
    const double error_floor = kEps * error_share;
    if (verdict != kNoRay || !(error_floor > kRowRank) || !is_ray(dir)) return verdict;
    return judge(error_floor, held);
    };
    // A ray the refined basis shows stands; else the face is judged as the rotations left it, whose
    // projections once passed the ray test where the refined ones do not (a ray of 11 columns beside
    // entries of 3.8e11 without regularisation ended 101, "no ray", over the refined basis alone).
    if (over(basis_vectors) == kRay) return kRay;
    return over(raw_vectors);
  };
  // Whether the loop's face can hold no ray, judged cheaply in its own coordinates: Z'QZ (Q without the
  // regularisation), each null-space column z scaled by the magnitude of its terms z'|Q|z, less kFaceCurved
  // is positive definite by a Cholesky factorisation, but for the columns that Q does not touch at all and
  // the cost does not either (Q and c are zero on their entries: the objective is level along them, exactly).
  // An exact ray of the face has no curvature, so the scaled Z'QZ is singular along it and only
  // round-off could lift it past the shift; a direction whose curvature stays above the shift is
  // curved, no ray. The face's null basis
  // instead runs a Gram-Schmidt over every held row: at QSCFXM1's end 217 null vectors against 247 rows,
  // 19 ms a judgement, four of them, four times the solve without them.
  constexpr double kFaceCurved = 1e-6;
  auto face_holds_no_ray = [&]() {
    const int k = basis.nullspace_dimension();
    if (k == 0 || k > kMaxProjected) return false;
    const MatrixBase& q = inst.hessian.given;
    std::vector<double> reduced(static_cast<size_t>(k) * k, 0.0), scale(k, 0.0);
    std::vector<int> curved;
    QpVector z(n), qz(n), w(n);
    for (int b = 0; b < k; b++) {
      basis.Zcolumn(b, z);
      if (z.nonzero_count == 0) return false;
      qz.clear_entries();
      double terms = 0.0;
      for (int i = 0; i < z.nonzero_count; i++) {
        const int j = z.indices[i];
        if (j >= q.column_count) continue;
        for (int t = q.column_starts[j]; t < q.column_starts[j + 1]; t++) {
          const int row = q.row_indices[t];
          const double value = row == j ? settings.real_diagonal(j, q.entries[t]) : q.entries[t];
          qz.values[row] += value * z.values[j];
          terms += std::fabs(z.values[row] * value * z.values[j]);
        }
      }
      if (!std::isfinite(terms)) return false;
      qz.rebuild_index();  // the next column's clear reads this index
      if (terms == 0.0) {
        for (int i = 0; i < z.nonzero_count; i++)
          if (real_cost.values[z.indices[i]] != 0.0) return false;
        continue;
      }
      curved.push_back(b);
      scale[b] = 1 / std::sqrt(terms);
      basis.Ztprod(qz, w);
      for (int t = 0; t < w.nonzero_count; t++) reduced[static_cast<size_t>(b) * k + w.indices[t]] = w.values[w.indices[t]];
    }
    // over the curved columns: symmetric, scaled, shifted, then Cholesky (lower triangle, in place)
    const int r = static_cast<int>(curved.size());
    std::vector<double> l(static_cast<size_t>(r) * r, 0.0);
    for (int a = 0; a < r; a++)
      for (int b = 0; b <= a; b++) {
        const int ca = curved[a], cb = curved[b];
        const double value = 0.5 * (reduced[static_cast<size_t>(ca) * k + cb] + reduced[static_cast<size_t>(cb) * k + ca]);
        l[static_cast<size_t>(a) * r + b] = value * scale[ca] * scale[cb] - (a == b ? kFaceCurved : 0.0);
      }
    for (int a = 0; a < r; a++) {
      double* la = &l[static_cast<size_t>(a) * r];
      for (int b = 0; b <= a; b++) {
        const double* lb = &l[static_cast<size_t>(b) * r];
        double sum = la[b];
        for (int t = 0; t < b; t++) sum -= la[t] * lb[t];
        if (b < a) {
          la[b] = sum / lb[b];
        } else {
          if (!(sum > 0) || !std::isfinite(sum)) return false;
          la[a] = std::sqrt(sum);
        }
      }
    }
    return true;
  };
  // How the basis matrix's columns make up the normal a = B w of a constraint outside it (w = B^-1 a by
  // position, as the last FTRAN left it in the basis' ftran_result): per entry the sum of |w_c b_c| and
  // the miss of B w. Neither depends on how the rows and columns are written.
  std::vector<double> normal_total(n, 0.0);
  std::vector<HgCDouble> normal_miss(n, HgCDouble(0.0));
  auto measure_normal = [&]() {
    const QpVector& w = basis.ftran_result;
    const MatrixBase& normals = basis.constraint_normals;
    std::fill(normal_total.begin(), normal_total.end(), 0.0);
    std::fill(normal_miss.begin(), normal_miss.end(), HgCDouble(0.0));
    for (int i = 0; i < normal.nonzero_count; i++) normal_miss[normal.indices[i]] += normal.values[normal.indices[i]];
    for (int q = 0; q < n; q++) {
      const int c = basis.factor_columns[q];
      const double wc = w.values[q];
      if (wc == 0.0 || c < 0) continue;
      if (c >= m) {
        normal_total[c - m] += std::fabs(wc);
        normal_miss[c - m] -= wc;
        continue;
      }
      for (int e = normals.column_starts[c]; e < normals.column_starts[c + 1]; e++) {
        normal_total[normals.row_indices[e]] += std::fabs(wc * normals.entries[e]);
        normal_miss[normals.row_indices[e]] -= HgCDouble(wc) * normals.entries[e];
      }
    }
  };
  // For the member in basis column c: its share (the largest part it carries of an entry's sum of
  // |w_c b_c|) and the solve's miss (the largest miss of B w over that sum) at the entries c's normal
  // touches.
  auto share_and_miss = [&](int c) {
    const int q = basis.factor_position[c];
    if (q < 0) return std::make_pair(0.0, 0.0);
    const double wc = basis.ftran_result.values[q];
    double share = 0.0, worst = 0.0;
    auto at = [&](int j, double part) {
      if (normal_total[j] > 0) share = std::max(share, std::fabs(part) / normal_total[j]);
      const double size = std::max(normal_total[j], std::fabs(normal.values[j]));
      if (size > 0) worst = std::max(worst, std::fabs(static_cast<double>(normal_miss[j])) / size);
    };
    if (c >= m) {
      at(c - m, wc);
    } else {
      const MatrixBase& normals = basis.constraint_normals;
      for (int e = normals.column_starts[c]; e < normals.column_starts[c + 1]; e++)
        at(normals.row_indices[e], wc * normals.entries[e]);
    }
    return std::make_pair(share, worst);
  };
  constexpr double kPivotShare = 1e-6, kSolveShare = 1e-3;
  // Constraint entering joins the working set at its lower or upper side, in place of the member of
  // the basis matrix that the blocked step's rule picks: 1 where it entered, -1 where the loop ends
  // (the status set). Where the largest |Z'a| is below the degeneracy pivot tolerance it has no place
  // in the basis matrix: with quiet the working set is left as it is (0), else the loop ends. So it is
  // also (0) where Z'a is exactly zero: the normal lies in the span of the active ones.
  auto enter = [&](const int entering, const bool at_lower, const bool quiet = false) {
    int pos = indexof(basis.inactive_in_basis, entering);
    const bool was_inactive_in_basis = pos != -1;
    int leaving = entering;
    if (!was_inactive_in_basis) {
      Matrix& a = inst.constraint_matrix;
      if (!a.transpose_ready) {
        a.transpose();
        a.transpose_ready = true;
      }
      a.transposed.extractcol(entering, normal);
      basis.Ztprod(normal, z, true, entering);
      pos = 0;
      double largest = z.values[0];
      // A member that a rank-deficient refactorisation left without a position in the factor cannot
      // leave it: its update would write at position -1 (a heap overrun, QE226 with rows times 1e7).
      auto placed = [&](int k) { return basis.factor_position[basis.inactive_in_basis[k]] >= 0; };
      if (z.nonzero_count > 0 && !placed(pos)) largest = 0.0;
      for (int i = 0; i < z.nonzero_count; i++) {
        const int k = z.indices[i];
        if (std::fabs(z.values[k]) > std::fabs(largest) && placed(k)) {
          pos = k;
          largest = z.values[k];
        }
      }
      // Below the tolerance, the pivots are read in the constraints' units: null-space coordinate k
      // moves member k of the basis matrix at unit rate, so a member row of entries 1e10 gives it
      // entries of 1e-10, and beside such rows a bound entering had pivots of 1e-13 only (the solve
      // ended). The largest there is the pivot, and it is judged in those units.
      const int plain_pos = pos;  // what the degeneracy event reports: the plain largest entry
      const double plain_largest = largest;
      if (std::fabs(largest) < settings.degeneracy_pivot_tolerance) {
        for (int i = 0; i < z.nonzero_count; i++) {
          const int k = z.indices[i];
          const double scaled =
              std::fabs(z.values[k]) * runtime.unit_of(basis.inactive_in_basis[k]) / runtime.unit_of(entering);
          if (scaled > std::fabs(largest) && placed(k)) {
            pos = k;
            largest = scaled;
          }
        }
      }
      // The pivot is tested before its member is read: at a vertex the null space is empty, Z'a has
      // no entry, and there is no member at position 0 (a bound passed at a vertex read past the list).
      bool in_span = true;
      for (int i = 0; i < z.nonzero_count && in_span; i++) in_span = z.values[z.indices[i]] == 0.0;
      if ((quiet || in_span) && !(std::fabs(largest) >= settings.degeneracy_pivot_tolerance)) return 0;
      // Where the loop would end, a plain pivot below the tolerance is taken where its member carries a
      // share of the normal the solve holds to (share_and_miss): the
      // tolerance reads Z'a per unit move of a member column, and through a chain of rows of 1e9 a
      // coordinate on a free column moved a bound row's column by 1.6e-13 per unit (its member carried
      // half of the normal, the solve missed by 1.5e-17), a genuine block ended "failed due to
      // degeneracy", 101.
      bool taken = std::fabs(largest) >= settings.degeneracy_pivot_tolerance;
      if (!taken && plain_largest != 0.0) {
        measure_normal();
        const auto [share, miss] = share_and_miss(basis.inactive_in_basis[plain_pos]);
        taken = share > kPivotShare && miss <= kSolveShare * share;
        if (taken) pos = plain_pos;
      }
      if (!taken) {
        std::pair<int, double> where(plain_pos, std::log10(std::fabs(plain_largest)));
        settings.degeneracy_event.fire(where);
        runtime.status = QpModelStatus::kUndetermined;
        return -1;
      }
      leaving = basis.inactive_in_basis[pos];
    } else {
      z.clear_entries();
      z.set_dimension(basis.nullspace_dimension());
      z.indices[0] = pos;
      z.values[pos] = 1.0;
      z.nonzero_count = 1;
    }
    factor.reduce(z, pos, was_inactive_in_basis);
    reduced_gradient.up_to_date = false;
    const BasisStatus side = at_lower ? BasisStatus::ActiveAtLowerBound : BasisStatus::ActiveAtUpperBound;
    if (basis.activate(settings, entering, side, leaving, pricing.get()) != 0) {
      stats.undetermined_reason = hgFormatToString("constraint %d could not enter the working set", entering);
      runtime.status = QpModelStatus::kUndetermined;
      return -1;
    }
    return 1;
  };

  // A constraint that the working set determines (its normal is theirs to round-off, no pivot in the
  // null space) enters in the place of the active constraint that carries it most and may leave its
  // side toward the entering one's, a degenerate exchange: at a claimed optimum beside entries of 3e8
  // two rows at sides 3.3e-10 apart on a column, the one held and the other passed by 0.1 (refused as
  // infeasible, 101). 1 where it entered, 0 where no active constraint may leave for it (the working
  // set as it was), -1 where the solve ends.
  auto exchange = [&](const int entering, const bool at_lower_side) {
    Matrix& a = inst.constraint_matrix;
    if (!a.transpose_ready) {
      a.transpose();
      a.transpose_ready = true;
    }
    a.transposed.extractcol(entering, normal);
    const QpVector w = basis.ftran(normal);
    int swap = -1;
    double best = 0.0;
    for (int c : basis.active_constraints) {
      if (basis.factor_position[c] < 0) continue;
      const double weight = w.values[basis.factor_position[c]];
      const bool at_lower = basis.status_of[c] == BasisStatus::ActiveAtLowerBound;
      const double lower = c < m ? inst.constraint_lower[c] : inst.variable_lower[c - m];
      const double upper = c < m ? inst.constraint_upper[c] : inst.variable_upper[c - m];
      // Into the entering constraint's feasible side the held one's activity moves by its weight.
      const double move = (at_lower_side ? 1.0 : -1.0) / weight;
      if (weight == 0.0 || !(lower < upper) || (at_lower ? move < 0 : move > 0)) continue;
      const double share = std::fabs(weight) * runtime.unit_of(c);
      if (share > best) {
        best = share;
        swap = c;
      }
    }
    if (swap == -1) return 0;
    const bool swap_at_lower = basis.status_of[swap] == BasisStatus::ActiveAtLowerBound;
    basis.deactivate(swap);
    factor.up_to_date = false;
    reduced_gradient.up_to_date = false;
    const int entered = enter(entering, at_lower_side, true);
    if (entered != 0) return entered;
    return enter(swap, swap_at_lower, true) == 1 ? 0 : -1;
  };

  std::vector<int> skipped;  // the constraints marked in runtime.price_skip
  // The releases without a move (the slope along d rising) since the point last moved, each as the
  // working set it left with the released constraint last.
  std::set<std::vector<int>> unmoved_releases;
  // The releases whose step gains no more than the objective's round-off since a step last gained more,
  // each as a hash of the point's bits, the working set it left and the released constraint. The point's
  // last bits are left out: released from a row, moved to its minimiser and sent back onto the row by the
  // Newton step, each gaining 1e-9 beside an objective of 8e10, the point came back a few units in its
  // last place off each time, and the loop went round so to its time limit.
  std::unordered_set<std::uint64_t> roundoff_releases;
  // The releases along flat directions since a curved step last moved the point, each as release_key below.
  std::unordered_set<std::uint64_t> flat_releases;
  auto release_key = [&](int leaving) {
    std::vector<int> state(basis.active_constraints.begin(), basis.active_constraints.end());
    std::sort(state.begin(), state.end());
    state.push_back(leaving);
    std::uint64_t key = 1469598103934665603ull;
    auto mix = [&key](std::uint64_t v) {
      key ^= v + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
      key *= 1099511628211ull;
    };
    for (int c : state) mix(static_cast<std::uint64_t>(c));
    constexpr int kDriftBits = 8;
    for (double v : runtime.primal.values) {
      std::uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      mix(bits >> kDriftBits);
    }
    return key;
  };
  int last_logged_iteration = stats.iteration_count - 1;
  double last_log_time = 0.0;
  double log_interval = 10.0;
  bool at_stationary_point = n == basis.active_count();
  bool after_full_newton_step = false;
  // A bound passed by more than this share of its size is more than the round-off of the point.
  constexpr double kPassedBoundRoundoff = 1e-12;
  int passed_bounds_entered = 0;
  // How often a claimed optimum may send the loop on from its point put on its face (above).
  constexpr int kMaxResumes = 10;
  int resumes_on_the_face = 0;
  // Whether a Newton step was a curved flat direction's line minimiser (below)
  bool flat_minimiser_taken = false;

  // Round-off in the reduced gradient, read per unit move of the columns: coordinate k moves member k
  // of the basis matrix at unit rate, so beside a member row of entries 3e8 a slope of 3.4e-15 along it
  // is one of 1e-6 per unit move of the columns (dropped as round-off below 1e-14, the Newton step was
  // zero, and the point stayed off its face's minimiser: 101). The step itself keeps the plain drop:
  // how far a coordinate moves the columns is the whole basis' matter, not its member's largest entry
  // (dropped below 1e-14 of its member's move, the steps beside members of 1e10 were lost and the point
  // was left 101 with a stationarity residual of 3.5e11).
  auto drop_slope_roundoff = [&](QpVector& v) {
    constexpr double kRoundoff = 1e-14;
    int count = 0;
    for (int i = 0; i < v.nonzero_count; i++) {
      const int k = v.indices[i];
      const double unit = k < basis.nullspace_dimension() ? runtime.unit_of(basis.inactive_in_basis[k]) : 1.0;
      if (std::fabs(v.values[k]) * unit > kRoundoff)
        v.indices[count++] = k;
      else
        v.values[k] = 0.0;
    }
    v.nonzero_count = count;
  };
  // Whether the release direction dir = B^-T e of constraint c has lost its unit entry: a'dir = 1 for c's
  // normal a, and where it is not even positive (beyond the rounding of the product's terms) the
  // direction no longer moves c off its side. An entry merely off (2.3 instead of 1, after 14 updates
  // beside rows of 1e4) still releases c; the basis factorised afresh there took other paths, two
  // planted QPs to "failed due to degeneracy".
  auto release_unit_lost = [&](int c, const QpVector& dir) {
    HgCDouble unit = 0.0;
    double size = 0.0;
    if (c >= m) {
      unit = dir.values[c - m];
      size = std::fabs(dir.values[c - m]);
    } else {
      const MatrixBase& normals = basis.constraint_normals;
      for (int k = normals.column_starts[c]; k < normals.column_starts[c + 1]; k++) {
        const double entry = normals.entries[k], value = dir.values[normals.row_indices[k]];
        unit += HgCDouble(entry) * value;
        size += std::fabs(entry * value);
      }
    }
    const double value = static_cast<double>(unit);
    return !(value > 0.0) && !(std::fabs(value - 1.0) <= 8 * std::numeric_limits<double>::epsilon() * size);
  };
  auto final_stage = [&]() {
    loginformation(runtime, basis, factor, timer);
    settings.end_of_iteration_event.fire(stats);
    copy_statuses(runtime, basis);
    // The point is put exactly on its active constraints: every move adds round-off across them. The
    // row activities are summed in compensated arithmetic: beside terms of 2e9 a sum in doubles is off
    // by 2e-7, and a row corrected to it broke its side by more than the tolerance.
    // An active row's residual from the sum before it is rounded is kept beside it (see below).
    auto is_active = [&](int c) {
      return basis.status_of[c] == BasisStatus::ActiveAtLowerBound || basis.status_of[c] == BasisStatus::ActiveAtUpperBound;
    };
    auto side_of = [&](int i) {
      return basis.status_of[i] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[i] : inst.constraint_upper[i];
    };
    std::vector<double> row_residual(m, 0.0);
    auto row_activities = [&]() {
      std::vector<HgCDouble> sum;
      row_sums(runtime.primal.values, sum, nullptr);
      runtime.row_activity.clear_entries();
      for (int i = 0; i < m; i++) {
        runtime.row_activity.values[i] = static_cast<double>(sum[i]);
        row_residual[i] = is_active(i) && std::isfinite(side_of(i)) ? static_cast<double>(HgCDouble(side_of(i)) - sum[i]) : 0.0;
      }
      runtime.row_activity.rebuild_index();
    };
    // How far the point breaks a bound or row outside the working set, and how far an active row is
    // off its side.
    auto outside_breach = [&]() {
      double worst = 0.0;
      for (int j = 0; j < n; j++)
        if (!is_active(m + j))
          worst = std::max({worst, inst.variable_lower[j] - runtime.primal.values[j], runtime.primal.values[j] - inst.variable_upper[j]});
      for (int i = 0; i < m; i++)
        if (!is_active(i))
          worst = std::max({worst, inst.constraint_lower[i] - runtime.row_activity.values[i],
                            runtime.row_activity.values[i] - inst.constraint_upper[i]});
      return worst;
    };
    auto active_off = [&]() {
      double worst = 0.0;
      for (int c : basis.active_constraints)
        if (c < m) worst = std::max(worst, std::fabs(side_of(c) - runtime.row_activity.values[c]));
      return worst;
    };
    // Each row's largest term |a_ij x_j| at the point.
    auto largest_terms = [&]() {
      const MatrixBase& a = inst.constraint_matrix.given;
      std::vector<double> largest(m, 0.0);
      for (int j = 0; j < n; j++)
        for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
          largest[a.row_indices[k]] = std::max(largest[a.row_indices[k]], std::fabs(a.entries[k] * runtime.primal.values[j]));
      return largest;
    };
    // Whether the point meets every bound and row within the tolerance and two units in the last place
    // of the bound, or of the row's side and largest term (the answer check allows three).
    auto meets_check = [&]() {
      const double tol = settings.primal_feasibility_tolerance;
      using zr::lp::term_rounding;
      for (int j = 0; j < n; j++) {
        const double x = runtime.primal.values[j], lower = inst.variable_lower[j], upper = inst.variable_upper[j];
        if (lower - x > tol + term_rounding(std::fabs(lower)) || x - upper > tol + term_rounding(std::fabs(upper)))
          return false;
      }
      const std::vector<double> largest = largest_terms();
      for (int i = 0; i < m; i++) {
        const double v = runtime.row_activity.values[i], lower = inst.constraint_lower[i], upper = inst.constraint_upper[i];
        const double allowed = inst.in_row_units(i, tol);
        if (lower - v > allowed + term_rounding(std::max(std::fabs(lower), largest[i])) ||
            v - upper > allowed + term_rounding(std::max(std::fabs(upper), largest[i])))
          return false;
      }
      return true;
    };
    // Moves the point by move where every component keeps its bound (or moves toward it) and
    // component_ok allows it; kept only where no row checked by row_checked is broken further and
    // better() holds at the new point, else the point and its activities go back.
    auto try_move = [&](const double* move, auto&& component_ok, auto&& row_checked, auto&& better) {
      const QpVector before = runtime.primal;
      const QpVector activity_before = runtime.row_activity;
      bool keeps = true;
      for (int j = 0; j < n && keeps; j++) {
        double value = before.values[j] + move[j];
        // A bound passed by round-off of the move is met: the residuals before rounding carried a
        // column 8e-9 below its bound of -1.375 onto it, two units in the last place past it, and the
        // equation of 1.25e9 those residuals feed stayed 3e-7 off its side (101).
        constexpr double kUlps = 4 * std::numeric_limits<double>::epsilon();
        const double lower = inst.variable_lower[j], upper = inst.variable_upper[j];
        if (move[j] != 0.0 && value > upper && value - upper <= kUlps * std::max(1.0, std::fabs(upper))) value = upper;
        if (move[j] != 0.0 && value < lower && lower - value <= kUlps * std::max(1.0, std::fabs(lower))) value = lower;
        keeps = component_ok(j, value) &&
                (move[j] == 0.0 || value >= inst.variable_lower[j] || value >= before.values[j]) &&
                (move[j] == 0.0 || value <= inst.variable_upper[j] || value <= before.values[j]);
        runtime.primal.values[j] = value;
      }
      if (keeps) {
        runtime.primal.rebuild_index();
        row_activities();
        auto breach = [&](double v, int i) {
          return std::max({0.0, inst.constraint_lower[i] - v, v - inst.constraint_upper[i]});
        };
        for (int i = 0; i < m && keeps; i++)
          keeps = !row_checked(i) || breach(runtime.row_activity.values[i], i) <= breach(activity_before.values[i], i);
        if (keeps) keeps = better();
      }
      if (!keeps) {
        runtime.primal = before;
        runtime.row_activity = activity_before;
      }
    };
    // At a vertex the point is solved from its active constraints, and refined once as the others:
    // far out the solve leaves round-off of its large entries on the small columns.
    // Not where the vertex breaks a bound or row outside the working set that the loop's point keeps:
    // beside rows of 3.5e9 the solve moved a small column by 1e-7 and carried a row at its side
    // outside the working set 1.3e-7 past it (the answer refused as infeasible, 101). Nor where it
    // leaves an active row further off than the loop's point: beside an equation of side 2e9 the
    // loop's point met its rows within 1e-15, the solve put one 4.8e-7 off, and the correction after it
    // left that equation a unit in its last place (2.4e-7) off its side (101).
    // How far off is read before rounding: an equation of terms 1.2e15 that the loop's point missed by
    // 0.034 (an eighth of its unit in the last place) reads as met in doubles, and the vertex, off every
    // row by 2e-16 in their units, was refused for it; beside a pair of 1e10 that miss carried a free
    // column 1983 off the vertex, and the point was claimed optimal 0.5% above the optimum.
    if (n == basis.active_count()) {
      auto active_residual = [&]() {
        double worst = 0.0;
        for (int c : basis.active_constraints)
          if (c < m) worst = std::max(worst, std::fabs(row_residual[c]));
        return worst;
      };
      const QpVector loop_point = runtime.primal;
      row_activities();
      const double loop_breach = outside_breach(), loop_off = active_residual();
      runtime.primal = basis.recomputex(inst);
      row_activities();
      if (outside_breach() > loop_breach || active_residual() > loop_off) runtime.primal = loop_point;
    }
    row_activities();
    const QpVector before_corrections = runtime.primal;
    // Corrected by the residuals of the rounded activities; where that breaks a bound or row outside
    // the working set that held, by the residuals before rounding: beside rows of 2e9 a rounded
    // residual is a unit in their last place (4.8e-7) where the true one is far smaller, and at a
    // degenerate point a column the active rows determine, at its bound outside the working set,
    // went 2.8e-7 past it (the answer refused as infeasible, 101). Taken only where it breaks less and
    // leaves no active row further off: the residuals before rounding, taken always, moved a planted
    // maximisation onto a path where it was called unbounded.
    {
      const QpVector uncorrected = runtime.primal;
      const std::vector<double> exact_residual = row_residual;
      const double breach_before = outside_breach();
      basis.correct_to_active(inst, runtime.primal, runtime.row_activity, nullptr, true);
      row_activities();
      const double breach_rounded = outside_breach();
      if (breach_rounded > breach_before) {
        const QpVector rounded = runtime.primal;
        const double off_rounded = active_off();
        runtime.primal = uncorrected;
        row_activities();
        basis.correct_to_active(inst, runtime.primal, runtime.row_activity, &exact_residual, true);
        row_activities();
        if (!(outside_breach() < breach_rounded && active_off() <= off_rounded)) {
          runtime.primal = rounded;
          row_activities();
        }
      }
      const double breach_corrected = outside_breach();
      if (breach_corrected > breach_before) {
        const QpVector corrected = runtime.primal;
        runtime.primal = uncorrected;
        row_activities();
        // Where both still break a bound or row outside the working set that held, by the residuals
        // beyond each row's rounding only: an active row within the rounding of its largest term or side
        // already meets it, and correcting that rounding moves the columns it determines without making
        // the row any better (beside rows of 1e10 the rows' last bits carried a column 4.25 past a bound
        // outside the working set: refused as infeasible, 101). Taken where it breaks less.
        std::vector<double> beyond_rounding(m, 0.0);
        {
          const std::vector<double> largest = largest_terms();
          for (int i = 0; i < m; i++) {
            if (!is_active(i)) continue;
            const double off = side_of(i) - runtime.row_activity.values[i];
            // a row of zeros has no rounding: ilogb(0) would be no exponent
            const double scale = std::max({std::fabs(side_of(i)), largest[i], std::numeric_limits<double>::min()});
            const double rounding = 2 * std::ldexp(1.0, std::ilogb(scale) - 52);
            beyond_rounding[i] = std::fabs(off) <= rounding ? 0.0 : off;
          }
        }
        basis.correct_to_active(inst, runtime.primal, runtime.row_activity, &beyond_rounding, true);
        row_activities();
        if (!(outside_breach() < breach_corrected)) {
          runtime.primal = corrected;
          row_activities();
        }
      }
      // A correction that leaves a side broken beyond what the answer's check allows, where the point
      // before it met every side so, is none: beside pairs of 1e10 a working set's solve moved a row
      // outside it 5e-7 past its side (8.7e3 as written) to put active rows within 2e-16 on theirs
      // (refused as infeasible, 101).
      if (outside_breach() > breach_before && !meets_check()) {
        const QpVector corrected = runtime.primal;
        runtime.primal = uncorrected;
        row_activities();
        if (!meets_check()) {
          runtime.primal = corrected;
          row_activities();
        }
      }
    }
    // What the correction cannot place on large columns (beside 1e9 a move of 1e-7 is below a unit in
    // the last place) goes to the smallest column of the row that no other active constraint sees and
    // the Hessian does not curve.
    {
      const MatrixBase& a = inst.constraint_matrix.given;
      Matrix& am = inst.constraint_matrix;
      if (!am.transpose_ready) {
        am.transpose();
        am.transpose_ready = true;
      }
      const MatrixBase& rows = am.transposed;
      bool moved = false;
      for (int c : basis.active_constraints) {
        if (c >= m) continue;
        const double target = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c] : inst.constraint_upper[c];
        const double residual = target - runtime.row_activity.values[c];
        if (residual == 0.0 || !std::isfinite(residual)) continue;
        int best = -1;
        double best_entry = 0.0;
        for (int k = rows.column_starts[c]; k < rows.column_starts[c + 1]; k++) {
          const int j = rows.row_indices[k];
          if (basis.status_of[m + j] == BasisStatus::ActiveAtLowerBound || basis.status_of[m + j] == BasisStatus::ActiveAtUpperBound) continue;
          bool alone = true;
          for (int e = a.column_starts[j]; e < a.column_starts[j + 1] && alone; e++) {
            const int i = a.row_indices[e];
            alone = i == c || !(basis.status_of[i] == BasisStatus::ActiveAtLowerBound || basis.status_of[i] == BasisStatus::ActiveAtUpperBound);
          }
          // and no curvature: a move of a curved column shifts the gradient the multipliers balance
          const MatrixBase& q = inst.hessian.given;
          if (j < q.column_count)
            for (int e = q.column_starts[j]; e < q.column_starts[j + 1] && alone; e++)
              alone = q.entries[e] == (q.row_indices[e] == j ? settings.regularization_of(j) : 0.0);
          const double value = runtime.primal.values[j] + residual / rows.entries[k];
          if (!alone || value < inst.variable_lower[j] || value > inst.variable_upper[j]) continue;
          if (best == -1 || std::fabs(runtime.primal.values[j]) < std::fabs(runtime.primal.values[best])) {
            best = j;
            best_entry = rows.entries[k];
          }
        }
        if (best == -1 || std::fabs(runtime.primal.values[best]) * std::numeric_limits<double>::epsilon() >= std::fabs(residual / best_entry)) continue;
        runtime.primal.values[best] += residual / best_entry;
        moved = true;
      }
      if (moved) {
        runtime.primal.rebuild_index();
        row_activities();
      }
    }
    // Active rows still off their sides: the correction's share on a column too large to take it (beside
    // sides of 4e9 a move of 1e-7 on a column at 2e9 is below its unit in the last place) is moved
    // through the null space onto columns that can, a null-space coordinate that moves that column
    // cancelling it. Taken where no active row ends further off and no bound or other row is broken
    // further; what the move does to the gradient is for the multipliers' choice below and the final
    // stationarity check to weigh.
    // At a degenerate point a row or bound outside the working set that meets its side is fed by the
    // active rows' residuals before rounding, each within half a unit in its last place and so left
    // alone above (1.1e-7 to 3.6e-7 beside sides of 2e9 to 8e9): a row of 2e9 that the active rows
    // determine ended a unit in its last place past its side (2.4e-7, the answer refused as
    // infeasible, 101). Where the point breaks a side outside the working set, the same move is taken
    // from those residuals, kept where that breach falls and no active row ends further off.
    auto reroute = [&](const bool from_exact_residuals) {
      constexpr double kLostShare = 4 * std::numeric_limits<double>::epsilon();
      constexpr int kMaxNullspace = 200;
      const int k = basis.nullspace_dimension();
      QpVector residual(n);
      double worst_before = 0.0;
      for (int c : basis.active_constraints) {
        if (c >= m || basis.factor_position[c] < 0) continue;
        const double target = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c] : inst.constraint_upper[c];
        const double off = target - runtime.row_activity.values[c];
        if (std::isfinite(off)) worst_before = std::max(worst_before, std::fabs(off));
        const double wanted = from_exact_residuals ? row_residual[c] : off;
        if (wanted == 0.0 || !std::isfinite(wanted)) continue;
        const int pos = basis.factor_position[c];
        residual.indices[residual.nonzero_count++] = pos;
        residual.values[pos] = wanted;
      }
      const double breach_before = outside_breach();
      if (residual.nonzero_count > 0 && (k > 0 || from_exact_residuals) && k <= kMaxNullspace) {
        QpVector solved(n);
        basis.btran(residual, solved, false, -1);
        std::vector<double> move(n, 0.0);
        for (int j = 0; j < n; j++) move[j] = solved.values[j];
        std::vector<std::vector<double>> columns(k);
        QpVector column(n);
        auto z_column = [&](int i) -> const std::vector<double>& {
          if (columns[i].empty()) {
            basis.Zcolumn(i, column);
            columns[i].assign(column.values.begin(), column.values.begin() + n);
          }
          return columns[i];
        };
        std::vector<char> used(k, 0);
        bool rerouted = false;
        for (int j = 0; j < n; j++) {
          if (move[j] == 0.0 || std::fabs(move[j]) >= kLostShare * std::fabs(runtime.primal.values[j])) continue;
          int best = -1;
          double best_entry = 0.0;
          for (int i = 0; i < k; i++) {
            if (used[i]) continue;
            const double v = z_column(i)[j];
            if (std::fabs(v) > std::fabs(best_entry)) {
              best = i;
              best_entry = v;
            }
          }
          if (best == -1 || std::fabs(best_entry) < settings.degeneracy_pivot_tolerance) continue;
          used[best] = 1;
          const double w = -move[j] / best_entry;
          const std::vector<double>& zc = z_column(best);
          for (int t = 0; t < n; t++) move[t] += w * zc[t];
          move[j] = 0.0;
          rerouted = true;
        }
        if (rerouted || from_exact_residuals)
          try_move(
              move.data(), [](int, double value) { return std::isfinite(value); },
              [&](int i) {
                return basis.status_of[i] != BasisStatus::ActiveAtLowerBound &&
                       basis.status_of[i] != BasisStatus::ActiveAtUpperBound;
              },
              [&] {
                double worst_after = 0.0;
                for (int c : basis.active_constraints) {
                  if (c >= m) continue;
                  const double target = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c]
                                                                                              : inst.constraint_upper[c];
                  worst_after = std::max(worst_after, std::fabs(target - runtime.row_activity.values[c]));
                }
                return from_exact_residuals ? outside_breach() < breach_before && worst_after <= worst_before
                                            : worst_after < worst_before;
              });
      }
    };
    reroute(false);
    if (outside_breach() > 0.0) {
      row_activities();
      reroute(true);
    }
    // The multipliers of the loop's gradient, or of one computed afresh at that point where they
    // balance it better: the loop's gradient, updated step by step, keeps the round-off of every
    // product it added (with Hessian entries of 1e6 and columns of 1e7 the multipliers of the small
    // columns were off by 1e-3), while away from a vertex the basis solve puts what the fresh
    // gradient leaves in the reduced gradient onto the free columns, and a multiplier that is zero
    // up to round-off can come out of it the wrong sign. A residual counts beyond the round-off of
    // its gradient's terms.
    // The multiplier of active constraint c: none (0) where a rank-deficient factorisation left it no
    // position in the factor.
    auto multiplier_of = [&](const QpVector& lambda, int c) {
      const int pos = basis.factor_position[c];
      return pos >= 0 ? lambda.values[pos] : 0.0;
    };
    auto sign_violation = [&](const QpVector& lambda) {
      double worst = 0.0;
      for (int c : basis.active_constraints) {
        const double v = multiplier_of(lambda, c);
        worst = std::max(worst, basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? -v : v);
      }
      return worst;
    };
    auto residual = [&](const QpVector& lambda) {
      const QpVector& g = gradient.gradient;
      const MatrixBase& a = inst.constraint_matrix.given;
      const MatrixBase& q = inst.hessian.given;
      std::vector<double> y(m, 0.0), z(n, 0.0);
      for (int c : basis.active_constraints) (c < m ? y[c] : z[c - m]) = multiplier_of(lambda, c);
      double worst = 0.0;
      for (int j = 0; j < n; j++) {
        HgCDouble r = g.values[j];
        r -= z[j];
        for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++) r -= HgCDouble(a.entries[k]) * y[a.row_indices[k]];
        double terms = std::fabs(inst.linear_cost.values[j]);
        if (j < q.column_count)
          for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
            terms += std::fabs(q.entries[k] * runtime.primal.values[q.row_indices[k]]);
        worst = std::max(worst, std::fabs(static_cast<double>(r)) - std::numeric_limits<double>::epsilon() * terms);
      }
      return worst;
    };
    if (!reduced_costs.up_to_date) reduced_costs.recompute();
    const QpVector kept = reduced_costs.reduced_costs;
    // Without regularisation, away from a vertex, the point is the null-space minimiser of the
    // loop's gradient on the face it was on before the corrections: one Newton step from a gradient
    // computed afresh at the corrected point places the free columns on the face it is on now (beside
    // a pair at 1e9 with entries of 2.6e5 a column off by one unit in the last place had left the
    // others off by 1e-7, the multipliers kept a residual of 5e-3, and the QP ended undetermined).
    // Taken where it is a correction of round-off, not a move (along a flat direction of a singular
    // reduced Hessian the solve gave a step of 2.7e8 toward no block), keeps every bound and row, and
    // leaves multipliers of the fresh gradient that balance it better, with signs no further off: far
    // out a column that cannot move by less than its unit in the last place keeps a residual, and the
    // step can carry more round-off than it removes. (With regularisation the passes refine the
    // point; a step in each of them changed their course, and QPs they solved ended undetermined.)
    constexpr double kRefinementShare = 1e-6;
    auto fresh_imbalance = [&]() {
      gradient.recompute();
      reduced_costs.recompute();
      return std::max(residual(reduced_costs.reduced_costs), sign_violation(reduced_costs.reduced_costs));
    };
    auto refine = [&]() {
      gradient.recompute();
      reduced_gradient.recompute();
      const QpVector& rg = reduced_gradient.reduced_gradient;
      const double largest = reduced_gradient.largest_slope();
      if (largest > settings.dual_feasibility_tolerance) {
        const double imbalance = fresh_imbalance();
        QpVector step(n), newton(n);
        step.set_dimension(rg.dimension);
        step.copy_entries(rg);
        step.scale(-1.0);
        if (!factor.up_to_date) factor.recompute();
        factor.solve(step);
        // Where Q does not curve the whole null space (a column without cost or curvature free to move
        // beside a flat pair at 2e9) the factor is singular and its solve no answer: the refinement is
        // then the Newton step over the part that Q curves.
        if (factor.singular() || !std::isfinite(step.squared_norm())) {
          step.clear_entries();
          step.set_dimension(rg.dimension);
          step.copy_entries(rg);
          step.scale(-1.0);
          factor.solve_on_curved_part(step);
        }
        // Z y for the step at unit scale: the basis solve drops entries below 1e-14, and a correction
        // of that size (8.5e-15 on a column whose gradient carries terms of 6e9) is what is asked for.
        double step_size = 0.0;
        for (int i = 0; i < step.nonzero_count; i++) step_size = std::max(step_size, std::fabs(step.values[step.indices[i]]));
        if (step_size > 0 && std::isfinite(step_size)) step.scale(1.0 / step_size);
        basis.Zprod(step, newton);
        if (step_size > 0 && std::isfinite(step_size)) newton.scale(step_size);
        if (std::isfinite(newton.squared_norm()))
          try_move(
              newton.values.data(),
              [&](int j, double) {
                return std::fabs(newton.values[j]) <= kRefinementShare * std::max(1.0, std::fabs(runtime.primal.values[j]));
              },
              [](int) { return true; }, [&] { return fresh_imbalance() < imbalance; });
      }
    };
    // Corrections of active rows that each met their side within the rounding of its largest term and side
    // bring no row closer than doubles tell, yet they move the columns the rows determine, and beside large
    // Hessian entries that move unbalances the multipliers: a row 5.6e-13 past its side of 5283.75 (its
    // activity rounded a unit in its last place off) was corrected through a ranged row of 6.7e5 onto a
    // column curved by 2.2e7, whose move of 1e-12 left a stationarity residual of 2e-5 that no refinement
    // took back, where the point before had 6e-7, and the optimum ended 101. Where the refined corrected
    // point stays unbalanced beyond the dual tolerance, the point before, where it met every side as the
    // answer's check allows, is refined as well and kept if it ends better balanced.
    if (n > basis.active_count() && settings.applied_regularization == 0) {
      bool moved = false;
      for (int j = 0; j < n && !moved; j++) moved = runtime.primal.values[j] != before_corrections.values[j];
      refine();
      const double imbalance = moved ? fresh_imbalance() : 0.0;
      if (imbalance > settings.dual_feasibility_tolerance) {
        const QpVector refined = runtime.primal;
        runtime.primal = before_corrections;
        row_activities();
        const std::vector<double> largest = largest_terms();
        bool within = meets_check();
        for (int c : basis.active_constraints) {
          if (c >= m || !within) continue;
          const double scale = std::max({std::fabs(side_of(c)), largest[c], std::numeric_limits<double>::min()});
          within = std::fabs(row_residual[c]) <= 2 * std::ldexp(1.0, std::ilogb(scale) - 52);
        }
        if (within) refine();
        if (!within || !(fresh_imbalance() < imbalance)) {
          runtime.primal = refined;
          row_activities();
        }
      }
    }
    gradient.recompute();
    reduced_costs.recompute();
    const double kept_violation = sign_violation(kept);
    if (sign_violation(reduced_costs.reduced_costs) > std::max(settings.dual_feasibility_tolerance, kept_violation) ||
        !(residual(reduced_costs.reduced_costs) < residual(kept)))
      reduced_costs.reduced_costs = kept;
    const QpVector& lambda = reduced_costs.reduced_costs;
    // A multiplier of the wrong sign whose share in every column's balance lies within the rounding of
    // that column's terms is round-off of zero and goes out as zero: beside costs of 1e8 the multipliers
    // of a degenerate point came to -1.1e-7 at a lower bound, and the answer was refused for a dual
    // infeasibility.
    Matrix& transposable = inst.constraint_matrix;
    if (!transposable.transpose_ready) {
      transposable.transpose();
      transposable.transpose_ready = true;
    }
    const MatrixBase& rows_of = transposable.transposed;
    std::vector<double> terms(n, 0.0);
    {
      const MatrixBase& q = inst.hessian.given;
      for (int j = 0; j < n; j++) {
        terms[j] = std::fabs(inst.linear_cost.values[j]);
        if (j < q.column_count)
          for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
            terms[j] += std::fabs(q.entries[k] * runtime.primal.values[q.row_indices[k]]);
      }
      for (int c : basis.active_constraints) {
        const double v = std::fabs(multiplier_of(lambda, c));
        if (c >= m) {
          terms[c - m] += v;
          continue;
        }
        for (int k = rows_of.column_starts[c]; k < rows_of.column_starts[c + 1]; k++)
          terms[rows_of.row_indices[k]] += v * std::fabs(rows_of.entries[k]);
      }
    }
    constexpr double kMultiplierRoundoff = 16 * std::numeric_limits<double>::epsilon();
    auto roundoff_of_zero = [&](int c, double v) {
      if (c >= m) return std::fabs(v) <= kMultiplierRoundoff * terms[c - m];
      for (int k = rows_of.column_starts[c]; k < rows_of.column_starts[c + 1]; k++)
        if (std::fabs(v * rows_of.entries[k]) > kMultiplierRoundoff * terms[rows_of.row_indices[k]]) return false;
      return true;
    };
    // So is that of a constraint whose release the loop passed over at this point as level (below).
    for (int c : basis.active_constraints) {
      double v = multiplier_of(lambda, c);
      const bool wrong = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? v < 0 : v > 0;
      if (wrong && (roundoff_of_zero(c, v) || runtime.price_skip[c] == kLevelRelease)) v = 0.0;
      if (c < m)
        runtime.row_dual.values[c] = v;
      else
        runtime.col_dual.values[c - m] = v;
    }
    runtime.row_dual.rebuild_index();
    runtime.col_dual.rebuild_index();
    stats.end_time = std::chrono::system_clock::now();
  };

  // Where asked (the last solve of a QP the others left without an answer), the start is put on its active
  // rows, their residuals summed in compensated arithmetic: every step keeps the active rows where they are,
  // so a start off one of them stays off it to the end, where the final stage puts the point on it and
  // carries a row outside the working set past its side (a start 177 off an active row of 1.75e9 ended
  // 0.0145 past a row of 2.5e6 outside it: 101). Only where the start is off an active row by more than the
  // answer's check allows (its tolerance beside the rounding of the row's largest term and side).
  if (m > 0 && settings.start_on_active_rows) {
    const double tol = settings.primal_feasibility_tolerance;
    std::vector<HgCDouble> sum;
    std::vector<double> largest;
    row_sums(runtime.primal.values, sum, &largest);
    std::vector<double> residual(m, 0.0);
    bool off = false;
    for (int c : basis.active_constraints) {
      if (c >= m) continue;
      const double side =
          basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c] : inst.constraint_upper[c];
      if (!std::isfinite(side)) continue;
      residual[c] = static_cast<double>(HgCDouble(side) - sum[c]);
      off = off || std::fabs(residual[c]) > zr::lp::row_miss_allowed(inst.in_row_units(c, tol),
                                                                      zr::lp::term_rounding(largest[c]), side);
    }
    if (off) {
      // Kept only where no side outside the working set ends further past its tolerance (in the user's
      // units) than the start left it.
      auto breach = [&](const QpVector& x) {
        std::vector<HgCDouble> s;
        row_sums(x.values, s, nullptr);
        double worst = 0.0;
        for (int i = 0; i < m; i++)
          if (basis.status_of[i] != BasisStatus::ActiveAtLowerBound && basis.status_of[i] != BasisStatus::ActiveAtUpperBound) {
            const double past = std::max(static_cast<double>(HgCDouble(inst.constraint_lower[i]) - s[i]),
                                         static_cast<double>(s[i] - HgCDouble(inst.constraint_upper[i])));
            worst = std::max(worst, inst.as_written(i, past) - tol);
          }
        for (int j = 0; j < n; j++)
          worst = std::max({worst, inst.variable_lower[j] - x.values[j] - tol, x.values[j] - inst.variable_upper[j] - tol});
        return worst;
      };
      const QpVector start_point = runtime.primal;
      const double before = std::max(0.0, breach(start_point));
      basis.correct_to_active(inst, runtime.primal, runtime.row_activity, &residual, true);
      runtime.primal.rebuild_index();
      if (breach(runtime.primal) <= before) {
        inst.constraint_matrix.given.mat_vec_seq(runtime.primal, runtime.row_activity);
        gradient.recompute();
        reduced_costs.up_to_date = false;
        reduced_gradient.up_to_date = false;
      } else {
        runtime.primal = start_point;
      }
    }
  }

  // Asked only to judge a direction at a point already answered (the driver's question over the recession
  // cone): the loop's own ray test at that point and working set, nothing stepped.
  if (runtime.ray_candidate) {
    if (basis.nullspace_dimension() > 0 && !factor.up_to_date) factor.recompute();
    runtime.status = is_ray(*runtime.ray_candidate) ? QpModelStatus::kUnbounded : QpModelStatus::kOptimal;
    copy_statuses(runtime, basis);
    return;
  }

  if (stats.iteration_count >= settings.iteration_limit) {
    runtime.status = QpModelStatus::kIterationLimit;
    final_stage();
    return;
  }

  while (true) {
    const double t = timer.read(timer.run_clock);
    if (t >= settings.time_limit) {
      runtime.status = QpModelStatus::kTimeLimit;
      final_stage();
      return;
    }
    if (basis.nullspace_dimension() > settings.nullspace_limit) {
      settings.nullspace_limit_event.fire(settings.nullspace_limit);
      runtime.status = QpModelStatus::kLargeNullspace;
      return;
    }
    {
      const int it = stats.iteration_count;
      const int f = settings.reporting_frequency;
      if ((it % f == 0 || t - last_log_time > log_interval) && it > last_logged_iteration) {
        if (it > 10 * f) {
          settings.reporting_frequency = 10 * f;
          if (t > 10 * log_interval) log_interval *= 2;
        } else {
          if (t > 10 * log_interval) log_interval *= 2;
          loginformation(runtime, basis, factor, timer);
          settings.end_of_iteration_event.fire(stats);
          last_logged_iteration = it;
          last_log_time = t;
        }
      }
    }
    if (basis.refactor_wanted) {
      // A working set that the refactorisation found dependent lost a member: its face is another one.
      if (basis.rebuild()) {
        at_stationary_point = n == basis.active_count();
        after_full_newton_step = false;
      }
      factor.recompute();
      gradient.recompute();
      reduced_costs.recompute();
      reduced_gradient.recompute();
    }

    double step_start = 1.0;
    // The constraint this iteration released (-1 for none), and its release as in unmoved_releases.
    int released = -1;
    std::vector<int> release_state;
    bool zero_curvature = false;
    bool newton_roundoff = false;
    // The minimiser of the regularised objective along d: a flat direction is followed past it only
    // where nothing blocks (the QP is then unbounded).
    double line_minimiser = kHgInf;
    // Whether a flat step that nothing blocks shows the QP unbounded: not where the real slope along it
    // is round-off.
    bool ray_falls = true;
    if (at_stationary_point) {
      // Pricing step: release the active constraint the pricing rule picks.
      const int leaving = pricing->price(runtime.primal, gradient.getGradient());
      // Without regularisation an optimum is declared on multipliers of a gradient computed afresh:
      // the loop's, updated step by step, keeps the round-off of every product it added, and with
      // Hessian entries of 1.7e7 on columns of 1e9 it hid a multiplier of -1 at a lower bound (an
      // unbounded QP was called optimal). With it, the passes and the stationarity check at the end
      // see such a point.
      if (leaving == -1 && gradient.update_count > 0 && settings.applied_regularization == 0) {
        gradient.recompute();
        reduced_costs.up_to_date = false;
        reduced_gradient.up_to_date = false;
        continue;
      }
      // Without regularisation the loop's point drifts off its active rows (1e-7 to 1e-6 beside sides
      // of 3.6, a unit in the last place of sides of 3e9), and its face's minimiser is where the point
      // ends up on them: put there, with its residuals summed in compensated arithmetic, and given a
      // gradient computed afresh, a reduced gradient beyond the tolerance sends the loop on from that
      // point. (The final stage moved it there, the one refining step after that was refused, past a
      // bound or too long for round-off, and the multipliers kept a stationarity residual of 2e-6 of
      // the gradient and more, or a column the rows determine ended 1.1e-7 past its bound: 101.)
      if (leaving == -1 && settings.applied_regularization == 0 && n > basis.active_count() &&
          resumes_on_the_face < kMaxResumes) {
        resumes_on_the_face++;
        unmoved_releases.clear();
        std::vector<HgCDouble> sum;
        row_sums(runtime.primal.values, sum, nullptr);
        std::vector<double> residual(m, 0.0);
        for (int c : basis.active_constraints) {
          if (c >= m) continue;
          const double side =
              basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c] : inst.constraint_upper[c];
          if (std::isfinite(side)) residual[c] = static_cast<double>(HgCDouble(side) - sum[c]);
        }
        basis.correct_to_active(inst, runtime.primal, runtime.row_activity, &residual);
        runtime.primal.rebuild_index();
        inst.constraint_matrix.given.mat_vec_seq(runtime.primal, runtime.row_activity);
        gradient.recompute();
        reduced_costs.up_to_date = false;
        reduced_gradient.recompute();
        if (reduced_gradient.largest_slope() > settings.dual_feasibility_tolerance) {
          at_stationary_point = false;
          after_full_newton_step = false;
          continue;
        }
      }
      // A full Newton step passes over a bound that the ratio test's tolerance lets it cross: with a
      // Hessian of 4e8 the minimiser of a face lay 5e-11 beyond a bound whose multiplier there is
      // -0.017, and at that point the multipliers of the face kept a stationarity residual of 2e-6
      // beside costs of 5e9 (the QP ended undetermined). Such a bound joins the working set before an
      // optimum is claimed: the point is put on it, and the loop goes on in the smaller face. So does a
      // row passed by more than the answer's check allows (the tolerance beside two units in the last
      // place of its largest term or side): the ratio test reads a row in its unit, and beside entries
      // of 3e8 a pass of 3.3e-10 on the columns left a row 0.1 past its side at the claimed optimum
      // (refused as infeasible, 101).
      if (leaving == -1 && passed_bounds_entered < n) {
        int passed = -1;
        bool passed_lower = false;
        double farthest = 0.0;
        for (int j = 0; j < n; j++) {
          const BasisStatus s = basis.status_of[m + j];
          if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound) continue;
          const double x = runtime.primal.values[j];
          const bool below = x < inst.variable_lower[j];
          const double bound = below ? inst.variable_lower[j] : inst.variable_upper[j];
          const double beyond = below ? bound - x : x - bound;
          // Past by more than the answer's check allows (the tolerance beside two units in the last
          // place of the bound) is more than round-off too: beside a bound of 2e9 a column ended 5 units
          // in its last place past it (1.2e-6, refused as infeasible, 101).
          const double size = std::max(1.0, std::fabs(bound));
          const double allowed = settings.primal_feasibility_tolerance + zr::lp::term_rounding(size);
          const double roundoff = std::min(kPassedBoundRoundoff * size, allowed);
          if (beyond > roundoff && beyond > farthest) {
            passed = j;
            passed_lower = below;
            farthest = beyond;
          }
        }
        // the rows' activities at the point as written, and each row's largest term
        std::vector<HgCDouble> sum;
        std::vector<double> largest;
        // how far a row outside the working set lies past a side at an activity (0: it meets both)
        auto past_side = [&](int i, double activity, bool& below, double& side) {
          const BasisStatus s = basis.status_of[i];
          if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound) return 0.0;
          below = activity < inst.constraint_lower[i];
          if (!below && !(activity > inst.constraint_upper[i])) return 0.0;
          side = below ? inst.constraint_lower[i] : inst.constraint_upper[i];
          return below ? side - activity : activity - side;
        };
        if (passed == -1) {
          row_sums(runtime.primal.values, sum, &largest);
          double farthest_share = 0.0;
          for (int i = 0; i < m; i++) {
            bool below = false;
            double side = 0.0;
            const double beyond = past_side(i, static_cast<double>(sum[i]), below, side);
            if (!(beyond > 0.0)) continue;
            const double scale = std::max({inst.in_row_units(i, 1.0), std::fabs(side), largest[i]});
            const double rounding = zr::lp::term_rounding(std::max(std::fabs(side), largest[i]));
            const double share = beyond / scale;
            if (beyond > inst.in_row_units(i, settings.primal_feasibility_tolerance) + rounding && share > farthest_share) {
              passed = i;
              passed_lower = below;
              farthest_share = share;
            }
          }
        } else {
          passed += m;
        }
        // Where the point leaves an active row off its side beyond its tolerance and the rounding of its terms,
        // the final stage puts it on its active constraints (by the rows' residuals rounded, before rounding, or
        // beyond each row's rounding). A bound outside the working set that the point does not pass and that each
        // of those corrections would pass by more than the check allows joins the working set first: beside rows
        // of 1.5e10 and pairs of 1e10 the point left an active row eleven units of its largest term off, every
        // correction carried a column at its bound of 2e9 ten units in its last place past it, and the answer was
        // refused as infeasible (101). Where one of them keeps the bound, the final stage takes that one (entered
        // there too, the bound led another planted QP to "failed due to degeneracy").
        if (passed == -1) {
          bool active_row_off = false;
          for (int c : basis.active_constraints) {
            if (c >= m) continue;
            const double side = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c]
                                                                                        : inst.constraint_upper[c];
            const double off = std::fabs(static_cast<double>(HgCDouble(side) - sum[c]));
            if (off > inst.in_row_units(c, settings.primal_feasibility_tolerance) +
                          zr::lp::term_rounding(std::max(std::fabs(side), largest[c])))
              active_row_off = true;
          }
          if (active_row_off) {
            QpVector activity = runtime.row_activity;
            activity.clear_entries();
            for (int i = 0; i < m; i++) activity.values[i] = static_cast<double>(sum[i]);
            activity.rebuild_index();
            std::vector<double> exact(m, 0.0), beyond_rounding(m, 0.0);
            for (int c : basis.active_constraints) {
              if (c >= m) continue;
              const double side = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c]
                                                                                          : inst.constraint_upper[c];
              if (!std::isfinite(side)) continue;
              exact[c] = static_cast<double>(HgCDouble(side) - sum[c]);
              const double off = side - activity.values[c];
              const double scale = std::max({std::fabs(side), largest[c], std::numeric_limits<double>::min()});
              beyond_rounding[c] = std::fabs(off) <= 2 * std::ldexp(1.0, std::ilogb(scale) - 52) ? 0.0 : off;
            }
            std::vector<QpVector> corrected(3, runtime.primal);
            basis.correct_to_active(inst, corrected[0], activity, nullptr, true);
            basis.correct_to_active(inst, corrected[1], activity, &exact, true);
            basis.correct_to_active(inst, corrected[2], activity, &beyond_rounding, true);
            double farthest = 0.0;
            for (int j = 0; j < n; j++) {
              const BasisStatus s = basis.status_of[m + j];
              if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound) continue;
              const double x = corrected[0].values[j];
              const bool below = x < inst.variable_lower[j];
              const double bound = below ? inst.variable_lower[j] : inst.variable_upper[j];
              const double allowed = settings.primal_feasibility_tolerance + zr::lp::term_rounding(std::fabs(bound));
              // A fixed column is passed on either side: the corrections may carry it to both sides of its value
              // (beside an equation of terms 1.75e15 they moved a column fixed at -1.5 by 3.5e-5 below it or
              // 9.1e-6 above it, and the point kept went on to break a row of 4.5e8 by 681). Not a column with
              // room between its bounds: corrections wild enough to pass both (7.9e6 above and 7.2e9 below a box of
              // 1.5) say nothing of its bound, and entered it sent the loop off to its time limit.
              const bool fixed = inst.variable_lower[j] == inst.variable_upper[j];
              double beyond = std::numeric_limits<double>::infinity();
              for (const QpVector& y : corrected)
                beyond = std::min(beyond, fixed   ? std::fabs(y.values[j] - bound)
                                          : below ? bound - y.values[j]
                                                  : y.values[j] - bound);
              const double now = below ? bound - runtime.primal.values[j] : runtime.primal.values[j] - bound;
              if (beyond > allowed && now <= allowed && beyond > farthest) {
                passed = m + j;
                passed_lower = below;
                farthest = beyond;
              }
            }
            // So does a row outside it, where no regularisation is applied: beside pairs of 1e10 the point left
            // an active row of 1e8 3e-7 (in its column) past its side, each correction onto it moved a column of a
            // row outside the working set by 1e-5 and that row 592 past its side (as written), and the optimum the
            // loop claimed there was refused (the objective's gate of the vertex scan below kept the pass out: the
            // point, off its row, lay 8e4 below the vertex). Under the regularisation such rows joined where the
            // point lay far off its active rows and far inside them, and the loop ran off to its time limit.
            if (passed == -1 && settings.applied_regularization == 0) {
              std::vector<std::vector<HgCDouble>> at(corrected.size());
              std::vector<double> corrected_largest;
              for (std::size_t k = 0; k < corrected.size(); k++)
                row_sums(corrected[k].values, at[k], k == 0 ? &corrected_largest : nullptr);
              double farthest_share = 0.0;
              for (int i = 0; i < m; i++) {
                bool below = false;
                double side = 0.0;
                if (!(past_side(i, static_cast<double>(at[0][i]), below, side) > 0.0)) continue;
                double beyond = std::numeric_limits<double>::infinity();
                for (const std::vector<HgCDouble>& a : at)
                  beyond = std::min(beyond, below ? side - static_cast<double>(a[i]) : static_cast<double>(a[i]) - side);
                const double allowed = inst.in_row_units(i, settings.primal_feasibility_tolerance) +
                                       zr::lp::term_rounding(std::max({std::fabs(side), corrected_largest[i], largest[i]}));
                const double now = below ? side - static_cast<double>(sum[i]) : static_cast<double>(sum[i]) - side;
                const double share = beyond / std::max({inst.in_row_units(i, 1.0), std::fabs(side), corrected_largest[i]});
                if (beyond > allowed && now <= allowed && share > farthest_share) {
                  passed = i;
                  passed_lower = below;
                  farthest_share = share;
                }
              }
            }
          }
        }
        // At a vertex the point is where its active constraints meet only up to the rounding of their
        // terms: beside a column at its bound of 1e9 in an equation of 3.75e14 a small column of that row
        // ran 1.9e-7 off it (below the row's unit in the last place), the loop took a working set whose
        // vertex, solved from its sides, passes a row outside it by 13.6, and the point was claimed optimal
        // 0.64% above the optimum. A bound or row that the vertex passes by more than the check allows,
        // where the loop's point keeps it, joins the working set.
        // Where the vertex as solved leaves its own rows off (below) while it passes something, and no
        // regularisation is applied, it is refined by its rows' residuals in compensated arithmetic and looked at
        // again: beside rows of 1e9 a vertex solved once left its rows off, its pass of a row by 1.3 went unseen,
        // and the point was claimed optimal 1.4e-4 above the optimum (a bound passed by 7e-5: 2.9e-6 below a
        // maximum). The refined vertex's pass joins only where it matters to the objective: the objective being
        // convex, the place on the way from the point to the vertex that meets the passed side lies at least t
        // times the vertex's fall below the point (t the share of the way), and that must exceed the objective's
        // tolerance. Elsewhere the pass shows no point better by more than the tolerance, and such passes entered
        // (rows 6845 past at t 0.008, 355712 past at t 3.5e-5, passes of 1e-11 with no fall) led the loop to refuse
        // QPs whose point it had right.
        if (passed == -1 && n == basis.active_count()) {
          QpVector vertex = basis.recomputex(inst);
          for (int look = 0; look < 2; look++) {
            double pass_beyond = 0.0, pass_now = 0.0;
            passed = -1;
            double farthest_share = 0.0;
            for (int j = 0; j < n; j++) {
              const BasisStatus s = basis.status_of[m + j];
              if (s == BasisStatus::ActiveAtLowerBound || s == BasisStatus::ActiveAtUpperBound) continue;
              const double x = vertex.values[j];
              const bool below = x < inst.variable_lower[j];
              const double bound = below ? inst.variable_lower[j] : inst.variable_upper[j];
              const double allowed = settings.primal_feasibility_tolerance + zr::lp::term_rounding(std::fabs(bound));
              const double beyond = below ? bound - x : x - bound;
              const double now = below ? bound - runtime.primal.values[j] : runtime.primal.values[j] - bound;
              const double share = beyond / std::max(1.0, std::fabs(bound));
              if (beyond > allowed && now <= allowed && share > farthest_share) {
                passed = m + j;
                passed_lower = below;
                farthest_share = share;
                pass_beyond = beyond;
                pass_now = now;
              }
            }
            std::vector<HgCDouble> at_vertex;
            std::vector<double> vertex_largest;
            row_sums(vertex.values, at_vertex, &vertex_largest);
            for (int i = 0; i < m; i++) {
              bool below = false;
              double side = 0.0;
              const double beyond = past_side(i, static_cast<double>(at_vertex[i]), below, side);
              if (!(beyond > 0.0)) continue;
              const double allowed = inst.in_row_units(i, settings.primal_feasibility_tolerance) +
                                     zr::lp::term_rounding(std::max({std::fabs(side), vertex_largest[i], largest[i]}));
              const double now = below ? side - static_cast<double>(sum[i]) : static_cast<double>(sum[i]) - side;
              const double share = beyond / std::max({inst.in_row_units(i, 1.0), std::fabs(side), vertex_largest[i]});
              if (beyond > allowed && now <= allowed && share > farthest_share) {
                passed = i;
                passed_lower = below;
                farthest_share = share;
                pass_beyond = beyond;
                pass_now = now;
              }
            }
            // Only a vertex the solve puts on its own active rows: where it leaves one off beyond the same
            // allowance, its passes are the solve's error (65 columns, pairs: a bound passed by 2.9e-6 led the
            // loop to "failed due to degeneracy" on a QP it solved).
            bool rows_off = false;
            for (int c : basis.active_constraints) {
              if (c >= m || passed == -1) continue;
              const double side = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c]
                                                                                          : inst.constraint_upper[c];
              const double off = std::fabs(static_cast<double>(HgCDouble(side) - at_vertex[c]));
              if (off > inst.in_row_units(c, settings.primal_feasibility_tolerance) +
                            zr::lp::term_rounding(std::max(std::fabs(side), vertex_largest[c])))
                rows_off = true;
            }
            if (rows_off) passed = -1;
            if (look == 1 && passed != -1) {
              const double t = std::max(0.0, -pass_now) / (std::max(0.0, -pass_now) + pass_beyond);
              const double fall = 0.5 * (twice_objective(runtime.primal.values) - twice_objective(vertex.values));
              if (!(t * fall > point_objective_tolerance())) passed = -1;
            }
            if (look == 1 || !rows_off || settings.applied_regularization != 0) break;
            for (int refine = 0; refine < 3; refine++) {
              std::vector<HgCDouble> at_sides;
              row_sums(vertex.values, at_sides, nullptr);
              std::vector<double> residual(m, 0.0);
              for (int c : basis.active_constraints) {
                if (c >= m) continue;
                const double side = basis.status_of[c] == BasisStatus::ActiveAtLowerBound ? inst.constraint_lower[c]
                                                                                            : inst.constraint_upper[c];
                residual[c] = static_cast<double>(HgCDouble(side) - at_sides[c]);
              }
              basis.correct_to_active(inst, vertex, runtime.row_activity, &residual, true);
            }
          }
        }
        int entered = passed == -1 ? 0 : enter(passed, passed_lower, true);
        if (entered == 0 && passed != -1) entered = exchange(passed, passed_lower);
        if (entered == -1) return;
        if (entered == 1) {
          passed_bounds_entered++;
          unmoved_releases.clear();
          basis.correct_to_active(inst, runtime.primal, runtime.row_activity);
          runtime.primal.rebuild_index();
          inst.constraint_matrix.given.mat_vec_seq(runtime.primal, runtime.row_activity);
          gradient.recompute();
          reduced_costs.up_to_date = false;
          reduced_gradient.up_to_date = false;
          at_stationary_point = n == basis.active_count();
          after_full_newton_step = false;
          continue;
        }
      }
      // An end without a constraint to release is no optimum where the face's flat directions hold a ray of
      // the cost: along a null vector of Q the slope is c'v wherever the point is, while the multipliers' test
      // is relative to the largest gradient entry and to the rounding of each column's terms, which far out
      // hide it (beside Hessian entries of 8e10 a unit in the last place of columns at 6.7e14 moves the
      // gradient by 1e10). An exact ray of faint costs, falling 5e-7 per unit beside a row of 1e10, and a
      // maximised one beside a stiff group of 8.3e10 were claimed optimal so.
      if (leaving == -1 && n > basis.active_count() && !face_holds_no_ray()) {
        QpVector descent(n);
        for (int j = 0; j < n; j++) descent.values[j] = -real_cost.values[j];
        descent.rebuild_index();
        if (ray_verdict(descent) == kRay) {
          runtime.status = QpModelStatus::kUnbounded;
          copy_statuses(runtime, basis);
          return;
        }
      }
      if (leaving == -1) {
        runtime.status = QpModelStatus::kOptimal;
        final_stage();
        return;
      }
      bool singular_factor = false;
      p.clear_entries();
      p.indices[0] = basis.factor_position[leaving];
      p.values[p.indices[0]] = 1.0;
      p.nonzero_count = 1;
      basis.btran(p, p, true, leaving);
      // p moves the released constraint at unit rate. Where the factors' updates since the last
      // factorisation have lost that (beside pairs of 1e10, after six updates, a bound's entry of p came
      // out -613.5: the release was blocked by the bound itself at step 0, entered again and priced
      // again, to the time limit), the basis is factorised afresh and priced again from there.
      if (basis.updates_since_factorisation > 0 && release_unit_lost(leaving, p)) {
        basis.refactor_wanted = true;
        continue;
      }
      // The slope along the release, g'p, is the multiplier solved the other way: where it does not
      // fall toward the side the constraint may leave to, beyond the tolerance in its unit, the
      // multiplier's sign is round-off of a working set whose solves have few digits (cancelling
      // pairs of 1e10 beside entries of 2e4: the multiplier 5.4 in its unit, the slope -110), and the
      // release would be blocked by the constraint itself at once, for ever. The constraint is passed
      // over until the point or the working set changes.
      {
        double slope = gradient.getGradient().dot(p) * runtime.unit_of(leaving);
        const bool at_lower = basis.status_of[leaving] == BasisStatus::ActiveAtLowerBound;
        auto disagrees = [&] {
          return at_lower ? !(slope < -settings.dual_feasibility_tolerance) : !(slope > settings.dual_feasibility_tolerance);
        };
        // Solved in the row's unit and scaled back, the release keeps the moves the solve drops below
        // 1e-14: beside a row of 1e9 that holds the row of 3.75e4 being released, a move of 6.7e-15 on a
        // column whose gradient is 7.5e15 went, the slope came out 50 for a multiplier of -0.011, the
        // row was passed over, and an optimum was claimed at a vertex that is none (101). Only where the
        // plain solve disagrees with the multiplier: the null-space columns carry the plain solve's
        // drops, and a release solved so throughout left shared QPs with rows scaled 101.
        if (disagrees() && leaving < m && runtime.row_unit[leaving] > 1.0) {
          const double unit = runtime.row_unit[leaving];
          QpVector scaled(n), solved(n);
          scaled.indices[0] = basis.factor_position[leaving];
          scaled.values[scaled.indices[0]] = unit;
          scaled.nonzero_count = 1;
          basis.btran(scaled, solved);
          const double solved_slope = gradient.getGradient().dot(solved);
          if (at_lower ? solved_slope < -settings.dual_feasibility_tolerance : solved_slope > settings.dual_feasibility_tolerance) {
            slope = solved_slope;
            p = solved;
            p.scale(1.0 / unit);
          }
        }
        if (disagrees()) {
          runtime.price_skip[leaving] = 1;
          skipped.push_back(leaving);
          continue;
        }
      }
      stats.iteration_count++;
      inst.hessian.given.mat_vec_seq(p, Qp);
      if (n > basis.active_count()) {
        // d = +-(p - Z y) with y = (Z'QZ)^-1 Z'Qp: Q-conjugate to the current null space, so that the
        // line search along it ends at the minimiser over the enlarged null space. With -p - Z y when
        // g'p >= 0 the step leaves the null-space minimiser, and a rank-two Hessian at 1e7 or a stiff flat
        // direction ended in a solve error.
        basis.Ztprod(Qp, r, false, -1);
        if (!factor.up_to_date) factor.recompute();
        factor.forward_solve(r);
        y.clear_entries();
        y.set_dimension(r.dimension);
        for (int i = 0; i < r.dimension; i++) y.values[i] = r.values[i];
        factor.backward_solve(y);
        y.rebuild_index();
        // A reduced Hessian singular to round-off has no definite factor: r is solved over the part Q
        // curves, and the factor's y is no solution (without regularisation a semidefinite Q on the
        // working set that the passes hand over: Hessian entries of 1e-5, a release that ended
        // undetermined, 101). Z'QZ y = Z'Qp has a solution all the same,
        // Z'Qp lying in the range of Z'QZ where Q is semidefinite: the one over the part Q curves. The
        // direction is then Q-conjugate to the null space; the factor, its flat coordinates kept, extends
        // by r.
        singular_factor = factor.singular() || !std::isfinite(y.squared_norm());
        if (singular_factor) {
          basis.Ztprod(Qp, y, false, -1);
          factor.solve_on_curved_part(y);
          y.rebuild_index();
        }
        basis.Zprod(y, d);
        if (gradient.getGradient().dot(p) < 0) {
          d.scale(-1.0);
          d.saxpy(1.0, p);
        } else {
          d.saxpy(-1.0, p);
        }
      } else {
        // At a vertex d = -+p, downhill, of the same scale as away from one: scaled by the multiplier
        // g'p, a multiplier of 3e-6 made a direction shorter than the negligible length, and the
        // constraint was released without a move (the point left was no optimum), while the curvature
        // test saw d'Qd shrunk by the multiplier's square.
        r.clear_entries();
        r.set_dimension(0);
        d.copy_entries(p);
        d.scale(gradient.getGradient().dot(p) < 0 ? 1.0 : -1.0);
      }
      // The released constraint moves along d at the rate of its unit, as written plain: p moves a row
      // of entries 4e9 at rate 1, so p and d were 2.5e-10 long, below the negligible length, and the
      // row was released without a move and left out of the working set at a claimed optimum (its
      // equation then broken by the final corrections, 101). p itself stays the basis' own: the
      // factor and the reduced gradient extend by it.
      if (leaving < m && runtime.row_unit[leaving] != 1.0) d.scale(runtime.row_unit[leaving]);
      const BasisStatus leaving_status = basis.status_of[leaving];
      const auto leaving_place = std::find(basis.active_constraints.begin(), basis.active_constraints.end(), leaving) -
                                 basis.active_constraints.begin();
      basis.deactivate(leaving);
      // Puts the released constraint back where it was and passes it over in pricing (marked mark) until
      // the point or the working set changes.
      auto take_back_release = [&](char mark) {
        basis.inactive_in_basis.pop_back();
        basis.status_of[leaving] = leaving_status;
        basis.active_constraints.insert(basis.active_constraints.begin() + leaving_place, leaving);
        factor.up_to_date = false;
        runtime.price_skip[leaving] = mark;
        skipped.push_back(leaving);
      };
      inst.constraint_matrix.given.mat_vec_seq(d, Ad);
      zero_active_components(basis, m, d, Ad);
      inst.hessian.given.mat_vec_seq(d, Qd);
      const double curvature = d.dot(Qd);
      // Whether the objective is flat along d is a question about Q itself: the regularisation would
      // make an unbounded direction look curved. And a curvature counts as none only where it is
      // round-off: of the terms of d'Qd, or of the components of d that are round-off themselves
      // (below kDirectionNoise of its largest); a real one, however small (1e-10 x^2), bounds the
      // objective. Within the curvature tolerance is d'(Qd) or the sum of the terms: with Hessian
      // entries of 3e10 (too large to carry the regularisation) d'(Qd) kept round-off of 1.2e-7 along
      // a direction whose terms cancel exactly, and the step ended far out, called optimal, on an
      // unbounded QP.
      double regularisation_part = 0.0;
      for (int i = 0; i < d.nonzero_count; i++) {
        const int j = d.indices[i];
        regularisation_part += settings.regularization_of(j) * d.values[j] * d.values[j];
      }
      const double real_curvature = curvature - regularisation_part;
      const auto [clean_curvature, clean_size] = clean_curvature_of(d);
      const bool d_curvature_is_roundoff = std::fabs(clean_curvature) <= kCurvatureRoundoff * clean_size;
      const double gd = d.dot(gradient.getGradient());
      bool unextended = false;
      bool flat = std::min(std::fabs(real_curvature), std::fabs(clean_curvature)) <= settings.curvature_tolerance &&
                  d_curvature_is_roundoff;
      // The factor follows the working set, also across a step along a flat direction: the working set
      // that the step ends in is the one the factor has to describe. Q is convex (the solver object
      // checks it), so an extension that is not positive definite, p'Qp - |r|^2 <= 0, is round-off of
      // a direction flat in Q: a semidefinite Q, or one whose entries are so large that the round-off
      // of d'Qd passes the absolute curvature tolerance. The step then goes on as along any flat
      // direction, and the factor is built afresh for the working set it ends in, where the blocking
      // constraint has cut the flat direction off.
      if (factor.up_to_date) {
        r.rebuild_index();
        // With the regularisation the reduced Hessian is definite, and an extension whose p'Qp - |r|^2
        // is not positive along a direction of clear curvature d'Qd is that difference's cancellation
        // (a released direction of curvature 1.1e8 beside a reduced Hessian of entries 1e6 came out
        // negative and ended the solve undetermined): d'Qd is its value. Without it a semidefinite Q
        // can leave the factor itself singular, and taking d'Qd there let scaled QPs be called
        // optimal a quarter off their optimum.
        // Along a direction that Q does not curve the regularisation's own share of d'Qd, exact and
        // clear of the round-off of Q's terms, is the pivot (d moves the released row at the rate of its
        // unit, p at rate 1): beside Hessian entries of 2e8 the release of a column without
        // curvature lost its pivot of 1e-7 to the cancellation, was stepped as flat for the factor to
        // the block twice as far as the regularised minimiser, and the release back did the same: a QP
        // with an optimum cycled to its time limit.
        const double unit = leaving < m ? runtime.row_unit[leaving] : 1.0;
        const bool held_by_regularisation = settings.applied_regularization > 0 && d_curvature_is_roundoff &&
                                            regularisation_part > kCurvatureRoundoff * clean_size;
        // Along a d that Q does not curve beyond the round-off of its terms that pivot, d's curvature in
        // p's unit, is the regularisation's exact share along d; a p'Qp - |r|^2 that comes out positive
        // below it is their cancellation, and the share is the pivot (releasing a bound at 1e9, p'Qp of
        // 3.8e9 and |r|^2 one unit in its last place apart gave 4.8e-7 for a share of 1.2e-6: the Newton
        // steps after the release went 2.5 times their length and more, swung out until the released bound
        // blocked them, and the bound was released again at the same point, to the time limit).
        const double share = regularisation_part / (unit * unit);
        const double extension = Qp.dot(p) - r.squared_norm();
        const double pivot = settings.applied_regularization > 0 && d_curvature_is_roundoff && extension > 0 &&
                                     extension < share
                                 ? share
                                 : std::numeric_limits<double>::quiet_NaN();
        if (!factor.add_direction(p, Qp, r, pivot) &&
            !(settings.applied_regularization > 0 && curvature > 0 && !d_curvature_is_roundoff &&
              factor.add_direction(p, Qp, r, curvature)) &&
            !(held_by_regularisation && factor.add_direction(p, Qp, r, regularisation_part / (unit * unit)))) {
          // Where d's own curvature is clear of its terms' round-off, the pivot that failed is the
          // cancellation of p'Qp against |r|^2 (rows of 1e10 beside Hessian entries of 1e-5: p'Qp of 8e14,
          // d'Qd of 2e-6, p'Qp - |r|^2 came out -10; the QP, convex, ended undetermined): p lies nearly
          // in the null space's span, and no factor in these coordinates holds the new pivot. The step
          // goes on along d by its own curvature, as where the factor is singular, and the factor is
          // built afresh for the working set it ends in.
          // More such steps than the columns could take from the null space, and some, only cycle,
          // moving or not (QPs of pairs of 1e6 .. 1e10 without regularisation swapped two bounds, or
          // crept along a level objective, a step on every second iteration, for ever; a far-out flat
          // direction of 200 columns took 54): the release then ends the solve undetermined, as any
          // extension without a positive pivot.
          if (!d_curvature_is_roundoff && ++cancelled_extensions <= n + kStallIterations) {
            factor.up_to_date = false;
          } else if (!d_curvature_is_roundoff) {
            stats.undetermined_reason = hgFormatToString(
                "releasing constraint %d, the reduced Hessian took no positive pivot (p'Qp - |r|^2 = %g)", leaving,
                Qp.dot(p) - r.squared_norm());
            runtime.status = QpModelStatus::kUndetermined;
            return;
          } else {
            flat = true;
            unextended = true;
            factor.up_to_date = false;
          }
        }
      }
      // Flat in the real Q: the real slope decides. Falling, the objective falls linearly, and without
      // a block it is unbounded; with one, the step goes to it or to the regularised line minimiser,
      // whichever comes first (below). Level, only the regularisation pulls, and its line minimiser is
      // the step: a jump to the far side would be undone by the next pricing, for ever.
      // A flat direction falls only where the real slope says so: without regularisation the curvature
      // is zero on it whatever its slope, and far out the loop's gradient can price a release along
      // which the objective rises (a bounded QP with entries of 1e7 was called unbounded so).
      const bool falling = flat && falls(d);
      const double tolerance = settings.dual_feasibility_tolerance;
      // Without regularisation the loop's slope differs from the real one only by the drift of the
      // loop's gradient, updated along steps to bounds of 5e9: there the real slope decides alone, the
      // factor extended or not (a flat release, level by the real slope -1.5e-16 and falling by the
      // loop's -4.7e-3, met no constraint, and a QP with an optimum ended 101 "does not fall along it";
      // flat releases of slopes of 1e-15 stepped to their blocks in turn, in a cycle to the time limit).
      // No factor holds an unextended release (it is flat), so its step goes to a block or ends the
      // solve; where the real objective is level along it, the loop's slope is the drift of its gradient
      // alone (beside rank-one Hessians of 1e8 and costs of 1e9 .. 5e14 flat releases of real slope 1e-16
      // fell by the loop's, met no constraint, and QPs with an optimum ended 101), and the release gains
      // nothing.
      // So too with the regularisation applied where it pulls nothing along d: its share of d'Qd within
      // the round-off of d'Qd's terms and its own slope eps (x - centre)'d level, so the loop's slope is
      // the drift of its gradient. Beside diagonal entries of 5e9 and more an amount of 1e-7 is lost in
      // their rounding, and nothing but the round-off of d'Qd (2e-22 for a slope of -0.33) pulled: the
      // step went 1.6e21 out along a level direction of a rank-two Q, where the gradient's terms round to
      // more than the costs, and a QP was claimed optimal 23% short. A column that keeps the 1e-7 but
      // enters d by 1e-13 (a share of 3e-33) pulled no more: the same step, or with d'Qd's round-off
      // negative one of 2.5e28, and a bounded QP was called unbounded. Where that slope is not level the
      // regularisation pulls however small its share beside the round-off (a share of 1.3e-7 beside
      // terms of 1.6e10, a slope of -0.0067 from a point 2e5 off the centre): the step to its minimiser
      // is the pass's, and taken back the release left a free column 8.3e-7 off its optimum 0 (101).
      HgCDouble regularisation_slope = 0.0;
      for (int i = 0; i < d.nonzero_count; i++) {
        const int j = d.indices[i];
        regularisation_slope += (HgCDouble(settings.regularization_of(j)) * runtime.primal.values[j] +
                                 (inst.linear_cost.values[j] - real_cost.values[j])) *
                                d.values[j];
      }
      const bool pulled = regularisation_part > kCurvatureRoundoff * clean_size ||
                          std::fabs(static_cast<double>(regularisation_slope)) > tolerance;
      const bool level_by_real_slope = !falling && (!pulled || unextended);
      // A release whose share is positive, though within the round-off, is taken back only where its step
      // would carry the point out: the harm above is a step of 1e18 and more from drift. Where a
      // constraint blocks it short of its minimiser, or the minimiser lies within the point's own largest
      // entry, it goes on as where the share pulls. Taken back, beside costs of 1e17 the loop's slope of
      // -16 or -22.6 (the real one -1e-12) stayed on the row's multiplier, the loop took that release and
      // its neighbours back in turn, and a column of curvature 10 or 100 entering the row by 2^-13 ended
      // 2^-10 off its balance (101; the release met its own row at step 0, or its minimiser lay 2.5e-9
      // away, and the step reached the optimum).
      bool goes_on = false;
      if (flat && level_by_real_slope && regularisation_part > 0 && !unextended && d_curvature_is_roundoff &&
          gd < 0) {
        const double pull = std::max(curvature, regularisation_part);
        double step_slope = gd;
        const double fresh = real_slope(d, nullptr);
        if (fresh < 0 && fresh > gd) step_slope = fresh;
        const double minimiser = -step_slope / pull;
        const RatioTestResult block = ratiotest(runtime, d, Ad, kHgInf);
        goes_on = block.limiting_constraint != -1 && block.step < minimiser;
        double largest = 1.0;
        for (int j = 0; j < n; j++) largest = std::max(largest, std::fabs(runtime.primal.values[j]));
        double reach = 0.0;
        for (int i = 0; i < d.nonzero_count; i++) reach = std::max(reach, std::fabs(d.values[d.indices[i]]));
        if (minimiser * reach <= largest) goes_on = true;
      }
      if (flat && level_by_real_slope && !goes_on && std::fabs(real_slope(d, nullptr)) <= tolerance) {
        take_back_release(kLevelRelease);
        continue;
      }
      if (falling || (unextended && gd < 0)) {
        step_start = kHgInf;
        zero_curvature = true;
        ray_falls = falling;
        // Where even the regularisation leaves no curvature the factor can describe, the step goes to
        // the block: stopping short would leave the flat direction in a null space without factor.
        if (curvature > 0 && gd < 0 && !unextended) line_minimiser = -gd / curvature;
      } else {
        // Along a direction Q does not curve beyond the round-off of its terms, the regularisation's exact
        // share is the curvature that pulls: d'Qd can lose it to that round-off (5.3e-23 for a share of
        // 3e-8 beside a rank-three Q of 1e8), and a release of slope -1.2e-4 over it stepped 2.3e18 out,
        // away from the optimum the loop had reached, which it never found again.
        const double pull = flat && d_curvature_is_roundoff ? std::max(curvature, regularisation_part) : curvature;
        // And the loop's slope g'd along such a direction can be its gradient's drift, far steeper than the
        // slope taken afresh: beside a rank-two Q of 1e9 a release of real slope -3.3e-7 showed -167 and
        // stepped over a column's own curvature of 1.9e-9 to 8.7e10 instead of 170, and on from there, each
        // release further out, to columns of 1.7e305 (30 with a NaN objective). The step takes the fresh
        // slope where it falls by less; with the regularisation applied only: without it, so shortened, the
        // steps left such a column of 2e9 off its balance by all of its terms, and QPs answered right ended
        // 101.
        double step_slope = gd;
        if (settings.applied_regularization > 0 && flat && d_curvature_is_roundoff && gd < 0) {
          const double fresh = real_slope(d, nullptr);
          if (fresh < 0 && fresh > gd) step_slope = fresh;
        }
        step_start = step_slope > 0 || !(pull > 0) ? 0.0 : -step_slope / pull;
      }
      // A release along which the slope rises leaves without a move, and pricing goes on at the same
      // point. Where the same working set left the same constraint so before at this point, the loop
      // has come round: beside gradients of 1e15 four releases of multipliers of 1e9, three of them
      // rising along d by 1e7, and four entries at step 0 brought it back, for ever. The constraint is
      // passed over there until the point or the working set changes. So too where the release was
      // blocked at step 0 by the constraint itself before (below).
      release_state.assign(basis.active_constraints.begin(), basis.active_constraints.end());
      std::sort(release_state.begin(), release_state.end());
      release_state.push_back(leaving);
      if (unmoved_releases.count(release_state) != 0 ||
          (step_start == 0.0 && gd > 0 && !unmoved_releases.insert(release_state).second)) {
        take_back_release(1);
        continue;
      }
      // A release along a flat direction taken again from the same point and working set has brought
      // the loop round, whatever the steps between seemed to gain: a ranged row beside a column at
      // 1.4e11 was released from one side, the flat step went to its other side, released from there
      // back again, each step gaining 21 and 28 by the gradient's round-off, and so on to the time
      // limit. It is passed over there, as above.
      if (step_start == kHgInf && !flat_releases.insert(release_key(leaving)).second) {
        take_back_release(1);
        continue;
      }
      released = leaving;
      // A release whose step gains no more than the objective's round-off, taken again from the same point
      // and working set, has brought the loop round: beside costs of 1.75e13 a row's multiplier of 0.0079
      // (round-off of those costs in the multipliers) was released, the step of 1.9e-6 to its minimiser
      // gained 7e-9, the Newton step after it went back to the row, to the same point, and so on to the
      // limit (8 million iterations in 3 s) at the optimum. It is passed over there, as above.
      if (step_start > 0 && step_start < kHgInf &&
          stepGainIsRoundoff(inst, runtime.primal, gradient.getGradient(), d, step_start, Qd) &&
          !roundoff_releases.insert(release_key(leaving)).second) {
        take_back_release(1);
        continue;
      }
      if (reduced_gradient.up_to_date) reduced_gradient.expand(p.dot(gradient.getGradient()));
    } else {
      // Newton step in the null space.
      if (!reduced_gradient.up_to_date) reduced_gradient.recompute();
      const QpVector& rg = reduced_gradient.reduced_gradient;
      rhs.clear_entries();
      rhs.set_dimension(rg.dimension);
      rhs.copy_entries(rg);
      rhs.scale(-1.0);
      drop_slope_roundoff(rhs);
      if (!factor.up_to_date || factor.reduction_count >= n / 2) factor.recompute();
      factor.solve(rhs);
      // A singular factor gives no Newton step: its solve leaves the flat coordinates 0, a step of length
      // zero along them, and a point off stationarity by a flat column's cost was taken as optimal
      // (costs of 5e-7 on columns bounded at 1e9, left at 2.7e6).
      const bool solved = !factor.singular() && std::isfinite(rhs.squared_norm());
      // A step the definite factor solved is curved where Q curves it as the factor does, d'Qd = -g'd, by
      // more than the rounding of its terms: a Hessian definite but stiff (eigenvalues 1e-3 .. 1e9) curves
      // the refinement of a Newton step by 1e-12 of its terms, and taken as flat (a share below 1e-9) that
      // step met nothing, was no ray, and definite QPs without rows ended 101 at their optimum.
      auto newton_curved = [&](const QpVector& dir, const QpVector& q_dir) {
        if (!solved) return false;
        const double slope = dir.dot(gradient.getGradient()), along = dir.dot(q_dir);
        const auto [clean, size] = clean_curvature_of(dir);
        return slope < 0 && along > 0 && std::fabs(along + slope) <= kNewtonIdentity * along &&
               clean > kSumRoundoff * size;
      };
      // Whether the step stays what it is once the regularisation R is taken out of the solve: one
      // refinement toward the real Q's Newton step adds Z (Z'(Q+R)Z)^-1 Z'R d, the regularisation's
      // share of a step that a definite Q curves (1e-5 of it at condition 8e10), but the whole part of
      // it along a direction that only the regularisation curves (0.01 .. 0.4 of the steps of QPs
      // unbounded along a rank-one Q's null direction, steps the solve's error curved by 7e-13 .. 8e-11
      // of their terms).
      auto kept_without_regularisation = [&](const QpVector& dir) {
        QpVector pulled(n), reduced(n), change(n);
        for (int i = 0; i < dir.nonzero_count; i++) {
          const int j = dir.indices[i];
          pulled.values[j] = settings.regularization_of(j) * dir.values[j];
        }
        pulled.rebuild_index();
        const double pulled_unit = unit_of_largest(pulled);
        pulled.scale(1.0 / pulled_unit);
        basis.Ztprod(pulled, reduced);
        factor.solve(reduced);
        const double reduced_unit = unit_of_largest(reduced);
        reduced.scale(1.0 / reduced_unit);
        basis.Zprod(reduced, change);
        change.scale(pulled_unit * reduced_unit);
        return std::isfinite(change.largest_magnitude()) &&
               change.largest_magnitude() <= kNewtonIdentity * dir.largest_magnitude();
      };
      rhs.drop_zero_entries(1e-14);
      // d = Z rhs with rhs at unit scale, by the power of two at or below `largest` (exact both ways): the
      // basis solve's drop below 1e-14 then acts at the step's own scale
      auto zprod_at_unit_scale = [&](double largest) {
        const double unit = std::ldexp(1.0, std::ilogb(largest));
        QpVector scaled = rhs;
        scaled.scale(1.0 / unit);
        basis.Zprod(scaled, d);
        d.scale(unit);
      };
      // The basis solve drops the entries it meets below 1e-14, whatever the step's scale. A Newton step
      // d = -Z (Z'QZ)^-1 Z'g has d'Qd = -g'd; one that breaks that beyond a factor of four has lost part
      // of itself in the product with Z, and its coordinates go through it again at unit scale (a power
      // of two: exact). Coordinates of 1.8e-12 along a null-space column 2.4e6 long (beside pairs of
      // 1e10) came out a step of 3.6e-12 instead of 4.4e-6, d'Qd 5.1e-24 against -g'd 2.9e-12: the point
      // stayed off its face's minimiser, releases priced there rose along their directions and came back
      // at step 0, and the loop went round to the time limit.
      basis.Zprod(rhs, d);
      const double largest = rhs.largest_magnitude();
      if (largest > 0.0 && largest < 1.0) {
        inst.hessian.given.mat_vec_seq(d, Qd);
        const double slope = d.dot(gradient.getGradient()), along = d.dot(Qd);
        if (!(slope < 0 && along <= -4 * slope && -slope <= 4 * along)) zprod_at_unit_scale(largest);
      }
      // A reduced Hessian singular to round-off (no regularisation keeps its pivots away from zero)
      // gives no Newton step at all; its flat direction does, turned downhill: the objective falls
      // linearly along it, to its first block or without bound.
      // Where it is flat along several directions the first may be level and a later one fall; where
      // none falls the gradient has no share along them, and the step is the Newton step over the
      // part Q curves.
      bool singular_flat = false;
      if (!solved || !std::isfinite(d.squared_norm())) {
        QpVector v(n);
        // A flat direction of the factor is a solved one too: where no constraint blocks it, a slope
        // within the round-off of its components is none (beside a rank-one Hessian of 8e7 and a column
        // at 7.9e5, a flat direction a few units in its last place off fell by 3 of terms of 1e15, met
        // no constraint and was no ray, 101). A blocked one goes to its block, as before: beside pairs
        // of 1e10 the falls of 8 .. 18 ulp of terms of 6e22 passed over left the other flat directions
        // of the factor stepping and releasing in a cycle to the time limit.
        // A flat direction also falls where its slope per unit move of the coordinate that makes it flat
        // (its -1, in the columns' units as the reduced gradient's largest slope reads it) passes the
        // tolerance: beside rows that tie a free column at -2e9 to others at 16 times its move, a flat
        // direction of slope -7.5e-7 (that column's whole unbalanced cost, 7.5 times the tolerance) was
        // 21 long and taken as level, and the loop ended 23.5 above the optimum, no constraint left to
        // release.
        // And a flat direction whose slope passes the round-off of its terms falls where, on the way to
        // its first block, the objective falls by more than its own tolerance: beside a Hessian of 1e-6
        // singular to round-off a flat direction of slope -2.1e-8 per unit of its length ran 8.5e7 to the
        // bound that stops it, a fall of 1.8, and taken as level it left the loop 1.7 (0.15%) below the
        // optimum, every residual within the tolerance.
        double flat_length = -1.0;
        auto falls_beyond_solve = [&](QpVector& dir) {
          const bool by_slope = falls(dir) || (flat_length > 0 && falls(dir, nullptr, flat_length));
          double magnitude = 0.0;
          const double slope = real_slope(dir, &magnitude);
          const bool beyond_roundoff = slope < -kRaySlopeRoundoff * magnitude && slope_survives_curved_part(dir, nullptr);
          if (by_slope && beyond_roundoff) return true;
          if (!by_slope && !beyond_roundoff) return false;
          // blocked, a direction falling by its slope falls; one falling only beyond round-off falls where
          // the objective falls to its block by more than its own tolerance
          inst.constraint_matrix.given.mat_vec_seq(dir, Ad);
          zero_active_components(basis, m, dir, Ad);
          const RatioTestResult block = ratiotest(runtime, dir, Ad, kHgInf);
          return block.limiting_constraint != -1 && (by_slope || -slope * block.step > point_objective_tolerance());
        };
        // Without regularisation, only where Q does not curve it within reach: the pivot can be
        // round-off of its diagonal while the direction's own d'Qd is clear and holds its minimiser
        // near (a pivot of 1.8e4 beside a diagonal of 1.3e16, d'Qd 1.8e4, the minimiser 5e-11 away):
        // stepped as flat to its block, such a direction walked back to the row just released, at once,
        // and the row was released again at the same point, to the time limit.
        bool curved_by_q = false;
        QpVector curved_flat(n);
        double curved_flat_curvature = 0.0;
        singular_flat = factor.flat_direction(v, [&](QpVector& w) {
          int flat = -1;
          for (int i = 0; i < w.nonzero_count; i++) flat = std::max(flat, w.indices[i]);
          flat_length = flat >= 0 ? 1.0 / runtime.unit_of(basis.inactive_in_basis[flat]) : -1.0;
          basis.Zprod(w, d);
          if (settings.applied_regularization == 0 && !curvature_is_roundoff(d)) {
            const double curvature = clean_curvature_of(d).first;
            if (curvature > 0 && minimiser_within_reach(d, -std::fabs(real_slope(d, nullptr)), curvature)) {
              curved_by_q = true;
              curved_flat = d;
              curved_flat_curvature = curvature;
              return false;
            }
          }
          if (falls_beyond_solve(d)) return true;
          d.scale(-1.0);
          return falls_beyond_solve(d);
        });
        // Such a pivot is curvature, as the factor holds it: the Newton step is the factor's own, which
        // is zero only on the coordinates that are flat for it (solved over the curved part alone, with
        // that pivot left out, the step left a stationarity residual of 1250, 101).
        if (!singular_flat && curved_by_q && std::isfinite(rhs.squared_norm())) {
          basis.Zprod(rhs, d);
          // Where that step goes nowhere while the real objective still slopes along the curved flat
          // direction beyond the tolerance, the step is that direction's own line minimiser: a pivot lost
          // in the rounding of a diagonal of 1.6e14 (a coordinate moving a column 4e9 per unit through a
          // row of 1e10) left a slope of 0.062 and a curvature of 3.5e-7 along it, the factor's step was
          // zero there, and the loop claimed an optimum 12.1 above the optimum. Only where the objective
          // falls to the minimiser by more than its own tolerance (a smaller fall changes no answer: falls
          // of 5e-12 .. 0.04 against a tolerance of 917, taken, ended in a release the reduced Hessian took
          // no positive pivot for, 101) and the minimiser lies before every block, so the working set stays
          // (taken where a block came first, such steps sent two planted QPs without regularisation round
          // to the time limit; with neither bound, minimisers blocked at step 0 left the passes settling
          // above the optimum, 101). Once such a step is taken the later ones follow to the end whatever
          // their fall: the factor's steps between them move the slope along the direction back and forth
          // (-320, -16, 281, 47, 7.6, 1.2), and stopped at a fall of 0.86 below a tolerance of 2 the loop
          // resumed on its face to its budget and ended on a step it took for no ray (101).
          inst.hessian.given.mat_vec_seq(d, Qd);
          const bool stuck = d.squared_norm() < settings.negligible_step_tolerance ||
                             !(d.dot(gradient.getGradient()) + 0.5 * d.dot(Qd) < 0);
          const double flat_slope = curved_flat.dot(gradient.getGradient());
          const double slope = real_slope(curved_flat, nullptr);
          if (stuck && flat_slope != 0.0 &&
              std::fabs(slope) > settings.dual_feasibility_tolerance * std::sqrt(curved_flat.squared_norm()) &&
              (flat_minimiser_taken || slope * slope / (2 * curved_flat_curvature) > point_objective_tolerance())) {
            QpVector minimiser = curved_flat;
            minimiser.scale(-flat_slope / curved_flat_curvature);
            inst.constraint_matrix.given.mat_vec_seq(minimiser, Ad);
            zero_active_components(basis, m, minimiser, Ad);
            const RatioTestResult block = ratiotest(runtime, minimiser, Ad, kHgInf);
            if (block.limiting_constraint == -1 || block.step >= 1.0) {
              d = minimiser;
              flat_minimiser_taken = true;
            }
          }
        } else if (!singular_flat) {
          rhs.clear_entries();
          rhs.set_dimension(rg.dimension);
          rhs.copy_entries(rg);
          rhs.scale(-1.0);
          factor.solve_on_curved_part(rhs);
          rhs.drop_zero_entries(1e-14);
          basis.Zprod(rhs, d);
        }
      }
      inst.constraint_matrix.given.mat_vec_seq(d, Ad);
      zero_active_components(basis, m, d, Ad);
      inst.hessian.given.mat_vec_seq(d, Qd);
      step_start = 1.0;
      if (singular_flat) {
        step_start = kHgInf;
        zero_curvature = true;
        factor.up_to_date = false;
      }
      // A Newton direction along which only the regularisation curves the objective, and the real
      // objective falls: it falls linearly, and with no blocking constraint at all the QP is unbounded
      // (the regularised minimiser, 1/eps away, is no answer). With one, the step stays the Newton
      // step (below).
      // Flat in Q is also a curvature d'Qd that is round-off of its terms: with Hessian entries of 1e7
      // d'(Qd) keeps round-off far above the regularisation's share. Not for a step that stays itself
      // without the regularisation: a definite Hessian of condition 8e10 curved its Newton step by
      // 2.5e-11 of its terms, and taken as flat the step met nothing and the QP was answered unbounded.
      const bool flat_in_q = curvature_is_roundoff(d);
      if (!singular_flat && settings.applied_regularization > 0) {
        double regularisation_part = 0.0;
        for (int i = 0; i < d.nonzero_count; i++) {
          const int j = d.indices[i];
          regularisation_part += settings.regularization_of(j) * d.values[j] * d.values[j];
        }
        const double real_curvature = d.dot(Qd) - regularisation_part;
        if (regularisation_part > 0 &&
            (real_curvature <= kFlatShare * regularisation_part ||
             (flat_in_q && !kept_without_regularisation(d))) &&
            falls(d)) {
          step_start = kHgInf;
          zero_curvature = true;
          line_minimiser = 1.0;
        }
      } else if (!singular_flat && flat_in_q && !newton_curved(d, Qd) && falls(d)) {
        // Without regularisation such a direction comes from a reduced Hessian that is singular along
        // it, and its length is round-off: the objective falls linearly along it, to its first block
        // or without bound (stepping by the round-off length ran on for ever).
        // Below unit length it is solved again at unit scale first (y times a power of two: exact): the
        // basis solve drops entries below 1e-14, and beside a member row of a pair of 1e10 a step of
        // 1.3e-10 on a column of that row lost the pair's share of 1e-18 that keeps the row at its side.
        // So solved the step moved the active row alone, its one component below the ratio test's
        // direction tolerance met nothing, and a QP with an optimum ended "no ray" (101). Curved or level
        // once solved so, it is the Newton step as it stands.
        double largest = 0.0;
        for (int i = 0; i < d.nonzero_count; i++) largest = std::max(largest, std::fabs(d.values[d.indices[i]]));
        bool flat_step = true;
        if (largest < 1.0) {
          zprod_at_unit_scale(largest);
          inst.constraint_matrix.given.mat_vec_seq(d, Ad);
          zero_active_components(basis, m, d, Ad);
          inst.hessian.given.mat_vec_seq(d, Qd);
          flat_step = curvature_is_roundoff(d) && falls(d);
        }
        if (flat_step) {
          step_start = kHgInf;
          zero_curvature = true;
        }
      }
      // The Newton step minimises the objective's model along it at step 1, where the model falls by
      // half its slope; one along which the model does not fall at all is the round-off of a solve
      // whose reduced Hessian is singular to working precision (beside a rank-one Hessian of 1e7 over
      // 26 free columns the regularisation's 1e-7 is 1e-16 of its largest curvature: each such step
      // multiplied the point, to 1e153, and a QP with an optimum was answered 30 with a NaN objective).
      if (!singular_flat) {
        const double gd = d.dot(gradient.getGradient());
        newton_roundoff = !(gd + 0.5 * d.dot(Qd) < 0);
      }
    }

    const double d_norm2 = d.squared_norm();
    // A short Newton step still counts when the reduced gradient is not small: a stiff reduced Hessian
    // shrinks the step while the multipliers priced next would rest on a point that is not stationary
    // (they then disagree with the directional derivative, and degenerate swaps cycle). Right after a
    // full Newton step the point is the null-space minimiser whatever round-off remains.
    bool negligible = d_norm2 < settings.negligible_step_tolerance || newton_roundoff;
    if (negligible && !at_stationary_point && !after_full_newton_step) {
      negligible = reduced_gradient.largest_slope() <= settings.dual_feasibility_tolerance || d_norm2 == 0.0;
    }
    // A Newton step right after a full one only refines the null-space minimiser. Where the reduced
    // Hessian is nearly singular (a flat direction held only by the regularisation, or none at all)
    // the reduced gradient left is round-off, and its Newton step is long enough to pass the length
    // test while it moves the point around the minimiser for ever; what it could gain is then below
    // the objective's own round-off (or nothing: an ascent direction).
    if (!negligible && !at_stationary_point && after_full_newton_step &&
        newtonGainIsRoundoff(inst, runtime.primal, gradient.getGradient(), d))
      negligible = true;
    const bool newton_step = !at_stationary_point;
    after_full_newton_step = false;
    if (negligible || step_start == 0.0) {
      at_stationary_point = true;
      count_progress(false);
    } else {
      stats.iteration_count++;
      RatioTestResult stop = ratiotest(runtime, d, Ad, step_start);
      double step_bound = step_start;
      // A constraint whose normal lies in the span of the active ones keeps its value along d as they
      // do, and what d shows along it is the solves' error, as on the active ones: it does not block.
      // Its component goes to zero, as theirs, and the ratio test is taken again. (A release beside
      // pairs of 1e10 was blocked at a step of 4.8e-16 by a bound that the working set fixes, 0.46 of
      // d along it against 0.59 for the whole direction, and the solve ended "failed due to
      // degeneracy", 101, where an optimum exists.)
      std::vector<int> held_by_span;
      auto drop_component = [&](const int c) {
        held_by_span.push_back(c);
        if (c >= m) {
          const int j = c - m;
          const double dj = d.values[j];
          d.values[j] = 0.0;
          const MatrixBase& a = inst.constraint_matrix.given;
          for (int k = a.column_starts[j]; k < a.column_starts[j + 1]; k++)
            Ad.values[a.row_indices[k]] -= a.entries[k] * dj;
          const MatrixBase& q = inst.hessian.given;
          if (j < q.column_count)
            for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
              Qd.values[q.row_indices[k]] -= q.entries[k] * dj;
          Ad.rebuild_index();
          Qd.rebuild_index();
          zero_active_components(basis, m, d, Ad);
        }
        for (int h : held_by_span)
          if (h < m) Ad.values[h] = 0.0;
      };
      // The step to d's line minimiser by its own curvature and slope, the real ones and the
      // regularisation's, each summed apart: d'Qd in doubles keeps the round-off of the cancelling
      // terms of the columns Q links, far above a curvature of 3e-12 of a column of its own.
      auto curved_step = [&]() {
        double pull = clean_curvature_of(d).first;
        HgCDouble slope = real_slope(d, nullptr);
        for (int i = 0; i < d.nonzero_count; i++) {
          const int j = d.indices[i];
          pull += settings.regularization_of(j) * d.values[j] * d.values[j];
          slope += (HgCDouble(settings.regularization_of(j)) * runtime.primal.values[j] +
                    (inst.linear_cost.values[j] - real_cost.values[j])) * d.values[j];
        }
        const double fall = static_cast<double>(slope);
        if (!(pull > 0 && fall < 0 && std::isfinite(-fall / pull))) return false;
        step_bound = -fall / pull;
        stop = ratiotest(runtime, d, Ad, step_bound);
        zero_curvature = false;
        return true;
      };
      for (bool settled = false; !settled;) {
        settled = true;
        if (zero_curvature && stop.limiting_constraint != -1 && is_ray(d)) {
          runtime.status = QpModelStatus::kUnbounded;
          copy_statuses(runtime, basis);
          return;
        }
        if (zero_curvature && stop.limiting_constraint != -1 && stop.step > line_minimiser) {
          // Blocked beyond the regularised minimiser: going on to the block raises the regularised
          // objective that every other step lowers, and the steps after it walk back through the same
          // working sets for ever. The step ends at that minimiser, as along a curved direction.
          stop = ratiotest(runtime, d, Ad, line_minimiser);
          step_bound = line_minimiser;
          zero_curvature = false;
        }
        // The face's verdict on d, built once for both uses below.
        bool face_judged = false;
        RayVerdict face_verdict = kUnknownRay;
        auto verdict_on_d = [&]() {
          if (!face_judged) face_verdict = ray_verdict(d), face_judged = true;
          return face_verdict;
        };
        // Unblocked on a face without a ray, the step is curved: it goes to d's own line minimiser.
        if (zero_curvature && stop.limiting_constraint == -1 && stop.step == kHgInf && verdict_on_d() == kNoRay &&
            curved_step()) {
          settled = false;
          continue;
        }
        // Nor is d a ray on a face whose flat directions hold none (kNoRay), whatever its own test says: with
        // the ray's blocking row in the working set (a'd0 = 1 beside terms of 1.3e8), d keeps that row level by
        // leaving Q's null space, and its curvature, of the second order in that tilt, passed for round-off; a
        // bounded QP was called unbounded.
        if (zero_curvature && stop.limiting_constraint == -1 && stop.step == kHgInf && line_minimiser < kHgInf &&
            (!is_ray(d) || verdict_on_d() == kNoRay)) {
          // Unblocked for the ratio test, which passes over components below its direction tolerance and
          // over the rows the working set keeps, is no ray yet: a stiff Newton step of 1e-14 met no side
          // it sees, and a Newton step of round-off along a free column moved only an active row; both
          // QPs have an optimum and were called unbounded. A direction that is no ray ends at the
          // regularised minimiser.
          stop = ratiotest(runtime, d, Ad, line_minimiser);
          step_bound = line_minimiser;
          zero_curvature = false;
        }
        if (stop.limiting_constraint == -1) {
          if (stop.step == kHgInf && !ray_falls) {
            stats.undetermined_reason =
                "a step along a direction without curvature met no constraint, and the objective does not fall along it";
            runtime.status = QpModelStatus::kUndetermined;
            return;
          }
          // A Newton step of round-off along a free column in two active rows, without regularisation,
          // met nothing and had no line minimiser: no ray of the model (it moves an active row toward its
          // side), and a QP with an optimum was called unbounded.
          // A face whose flat directions hold a ray (ray_verdict) is unbounded whatever d's own test says:
          // beside columns of their own in its rows, 24 of 1,000 QPs with an exact ray ended 101 so.
          if (stop.step == kHgInf && !is_ray(d) && verdict_on_d() != kRay) {
            stats.undetermined_reason = "a step along a direction without curvature met no constraint, but it is no ray";
            runtime.status = QpModelStatus::kUndetermined;
            return;
          }
          if (stop.step == kHgInf) {
            runtime.status = QpModelStatus::kUnbounded;
            // The statuses go out with the point: the basis written for it is a hot start of the next
            // solve, and one of all-basic statuses is none.
            copy_statuses(runtime, basis);
            return;
          }
          after_full_newton_step = newton_step;
          at_stationary_point = false;
          reduced_gradient.up_to_date = false;
        } else {
          // A release that its own constraint blocks at step 0 leaves without a move: beside rows of
          // 1e11 a row's multiplier of round-off was released, its own direction entry (round-off of
          // those rows) sent it back at once, and so on to the time limit.
          if (stop.step == 0.0 && released != -1 && stop.limiting_constraint == released)
            unmoved_releases.insert(release_state);
          const int entered = enter(stop.limiting_constraint, stop.at_lower);
          if (entered == -1) return;
          if (entered == 0) {
            drop_component(stop.limiting_constraint);
            stop = ratiotest(runtime, d, Ad, step_bound);
            settled = false;
            continue;
          }
          if (n != basis.active_count()) at_stationary_point = false;
        }
      }
      // A step along a flat direction, or one shorter than the negligible length, whose gain is below
      // the objective's round-off makes no progress either: along a flat direction between two
      // blocks 9 apart, its slope round-off of the multipliers beside costs of 1e10, the loop walked
      // to and fro with a Newton step of 1e-13 between (a QP with an optimum ended at its time limit).
      const bool short_or_flat = zero_curvature || d_norm2 < settings.negligible_step_tolerance;
      count_progress(stop.step > 0 &&
                     !(short_or_flat && stepGainIsRoundoff(inst, runtime.primal, gradient.getGradient(), d, stop.step, Qd)));
      for (int c : skipped) runtime.price_skip[c] = 0;
      skipped.clear();
      if (stop.step != 0.0) unmoved_releases.clear();
      // a curved step leaves the to-and-fro of flat releases; kept for ever, their keys grew with the run
      // (memory, and the run's end past its limit: 0.9 s at a 20 s limit along a ray of 9 columns)
      if (stop.step != 0.0 && !zero_curvature) flat_releases.clear();
      if (!roundoff_releases.empty() &&
          !stepGainIsRoundoff(inst, runtime.primal, gradient.getGradient(), d, stop.step, Qd))
        roundoff_releases.clear();
      runtime.primal.saxpy(stop.step, d);
      runtime.row_activity.saxpy(stop.step, Ad);
      gradient.gradient.saxpy(stop.step, Qd);
      gradient.update_count++;
      reduced_costs.up_to_date = false;
    }

    if (stats.iteration_count >= settings.iteration_limit) {
      runtime.status = QpModelStatus::kIterationLimit;
      final_stage();
      return;
    }
  }
}

void regularizeHessian(Instance& instance, Settings& settings, double amount) {
  MatrixBase& q = instance.hessian.given;
  std::vector<double>& by_column = settings.regularization_by_column;
  std::vector<double>& given_diagonal = settings.given_diagonal;
  by_column.resize(std::max(static_cast<int>(by_column.size()), q.column_count), 0.0);
  if (given_diagonal.empty()) {
    given_diagonal.assign(q.column_count, 0.0);
    for (int j = 0; j < q.column_count; j++)
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
        if (q.row_indices[k] == j) given_diagonal[j] = q.entries[k] - by_column[j];
  }
  for (int j = 0; j < q.column_count; j++)
    for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
      if (q.row_indices[k] == j) {
        const double given = given_diagonal[j];
        q.entries[k] += amount;
        // Taken off in full, the entry is the given one again; otherwise what it carries is the
        // difference of two nearby doubles, exact (far above the entry, the amount rounded: the real
        // Hessian is read from the given entry, not from this).
        if (amount == -settings.applied_regularization) q.entries[k] = given;
        by_column[j] = q.entries[k] - given;
      }
  settings.applied_regularization += amount;
}

void solveqp_actual(Instance& instance, Settings& settings, QpHotstartInformation& start, Statistics& statistics,
                    QpModelStatus& status, QpSolution& solution, HgTimer& timer,
                    const QpVector* real_cost, const QpVector* ray_candidate) {
  Runtime runtime(instance, settings, statistics);
  runtime.real_cost = real_cost;
  runtime.ray_candidate = ray_candidate;
  Quass quass(runtime);
  {
    Basis basis(runtime, start.active, start.status, start.inactive);
    try {
      quass.solve(start.primal, start.row_activity, basis, timer);
    } catch (const QpTimeLimitReached&) {
      // The point stands as the loop left it; the answer check judges it as any point at a limit.
      runtime.status = QpModelStatus::kTimeLimit;
      copy_statuses(runtime, basis);
    }
  }
  status = runtime.status;
  solution.col_status = runtime.col_status;
  solution.row_status = runtime.row_status;
  solution.primal = runtime.primal;
  solution.row_activity = runtime.row_activity;
  solution.col_dual = runtime.col_dual;
  solution.row_dual = runtime.row_dual;
}

}  // namespace vavo
