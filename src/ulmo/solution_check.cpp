#include "ulmo/solution_check.hpp"

#include <algorithm>
#include <cmath>

#include "model/point_check.hpp"

namespace zr::ulmo {
namespace {

using real = long double;

// Entries of A^T y below this share of their terms are round-off of a cancelling sum.
constexpr real cancel_share = 1e-12L;
// Reduced costs below this share of |c_j| + sum |a_ij y_i| are round-off.
constexpr real round_off = 1e-11L;

// The equilibrated problem (rows times rs, values over cs): the frame in which edges are solved and
// rays are measured.
struct scales {
  std::vector<double> rs, cs;
  scales(const lp_problem& p) { geometric_scaling(p, rs, cs); }
};

// What a bound or border b allows in the user's units: the tolerance, and no less than the rounding
// of the numbers that place the value, a few units in the last place of the largest of |b| and the
// terms (a side of 1.6e12 allowed 1.6e6 as tol * |b|, and a point 20 off a row of 1e12 terms, where
// a double places its activity within 5e-4, was answered optimal).
real allowance(double tol, real b, real largest_term = 0.0L) {
  return tol + zr::lp::term_rounding(static_cast<double>(std::max(std::fabs(b), largest_term)));
}

// A row's activity is known only to this share of the sum of |a_ij x_j|: values in double
// cannot place a sum of huge terms any closer.
constexpr real digits_lost = 1e-12L;

// Largest violation of the bounds and borders, each over its allowance times tol (at most tol
// passes). A row's activity is summed without loss. act receives A x and terms the sums of
// |a_ij x_j|.
double primal_violation(const lp_problem& p, const std::vector<double>& x, double tol, std::vector<real>& act,
                        std::vector<real>& terms) {
  act.assign(p.rows, 0.0L);
  terms.assign(p.rows, 0.0L);
  std::vector<zr::lp::exact_activity> sum(p.rows);
  real worst = 0.0L;
  for (int32_t j = 0; j < p.cols; ++j) {
    const double v = x[j];
    if (!std::isfinite(v)) return INFINITY;
    if (v < p.col_lower[j])
      worst = std::max(worst, (p.col_lower[j] - static_cast<real>(v)) / allowance(tol, p.col_lower[j]) * tol);
    if (v > p.col_upper[j])
      worst = std::max(worst, (v - static_cast<real>(p.col_upper[j])) / allowance(tol, p.col_upper[j]) * tol);
    // A fixed column at its value is data, not a value of the point: its term is summed
    // exactly and places the activity no less closely.
    const bool fixed = p.col_lower[j] == p.col_upper[j] && v == p.col_lower[j];
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      sum[p.a.index[e]].add(p.a.value[e], v);
      if (!fixed) terms[p.a.index[e]] += std::fabs(static_cast<real>(p.a.value[e]) * v);
    }
  }
  for (int32_t i = 0; i < p.rows; ++i) {
    act[i] = sum[i].value();
    const bool below = sum[i].minus(p.row_lower[i]) < 0.0;
    const double border = below ? p.row_lower[i] : p.row_upper[i];
    const real off = below ? -static_cast<real>(sum[i].minus(p.row_lower[i])) : static_cast<real>(sum[i].minus(p.row_upper[i]));
    if (!(off > 0.0L)) continue;
    worst = std::max(worst, off / allowance(tol, border, sum[i].largest_term()) * tol);
  }
  return static_cast<double>(worst);
}

// The point of an unbounded answer proves the model feasible: a row whose side and terms are all
// below 1 is met within the tolerance in its own units, the tolerance times the larger of them (a row
// 1e-12 x <= 2.5e-12 missed by 1e-6 is x off by 1e6, and an infeasible LP was answered unbounded).
bool small_rows_met(const lp_problem& p, const std::vector<double>& x, double tol) {
  std::vector<zr::lp::exact_activity> sum(p.rows);
  for (int32_t j = 0; j < p.cols; ++j)
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) sum[p.a.index[e]].add(p.a.value[e], x[j]);
  for (int32_t i = 0; i < p.rows; ++i) {
    const double largest = sum[i].largest_term();
    auto met = [&](double side, double off) {
      const double own = std::max(std::fabs(side), largest);
      return own >= 1.0 || !(off > tol * own + zr::lp::term_rounding(largest));
    };
    if (std::isfinite(p.row_lower[i]) && !met(p.row_lower[i], -sum[i].minus(p.row_lower[i]))) return false;
    if (std::isfinite(p.row_upper[i]) && !met(p.row_upper[i], sum[i].minus(p.row_upper[i]))) return false;
  }
  return true;
}

// g = A^T y with, per column, the sum of |a_ij y_i| (the scale of its round-off).
void transposed_product(const lp_problem& p, const std::vector<double>& y, std::vector<real>& g,
                        std::vector<real>& scale) {
  g.assign(p.cols, 0.0L);
  scale.assign(p.cols, 0.0L);
  for (int32_t j = 0; j < p.cols; ++j) {
    real s = 0.0L, t = 0.0L;
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      const real term = static_cast<real>(p.a.value[e]) * y[p.a.index[e]];
      s += term;
      t += std::fabs(term);
    }
    g[j] = s;
    scale[j] = t;
  }
}

// A sum of products kept to about twice the digits of a double: each product splits into its
// rounded value and its exact error, and the sum is compensated. A three-factor product splits
// twice.
struct double_double {
  double hi = 0.0, lo = 0.0;
  double magnitude = 0.0;  // sum of the pieces' magnitudes: the scale of the sum's own error
  void add(double p) {
    const double s = hi + p;
    const double b = s - hi;
    lo += (hi - (s - b)) + (p - b);
    hi = s;
    magnitude += std::fabs(p);
  }
  void add_product(double a, double b) {
    const double p = a * b;
    add(p);
    add(std::fma(a, b, -p));
  }
  void add_product(double a, double b, double c) {
    const double p = a * b;
    add_product(p, c);
    add_product(std::fma(a, b, -p), c);
  }
  double value() const { return hi + lo; }
};

// The Farkas certificate taken in exact terms (the data are the doubles given, no tolerance):
// the minimum of sum_j g_j x_j - sum_i y_i r_i over the boxes, with g = A^T y, above zero
// beyond the round-off of its own evaluation proves the problem infeasible as given.
bool separates_exactly(const lp_problem& p, const std::vector<double>& yv) {
  constexpr double unsure = 0x1p-90, own_error = 0x1p-100;
  double_double lo;
  double slack = 0.0;
  for (int32_t j = 0; j < p.cols; ++j) {
    double_double g;
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) g.add_product(p.a.value[e], yv[p.a.index[e]]);
    const double gj = g.value();
    if (gj == 0.0) continue;
    if (std::fabs(gj) <= unsure * g.magnitude) {
      // The sign is not known: the column costs at most |g_j| times its larger bound.
      const double big = std::max(std::fabs(p.col_lower[j]), std::fabs(p.col_upper[j]));
      if (!std::isfinite(big)) return false;
      slack += unsure * g.magnitude * big;
      continue;
    }
    const double at_min = gj > 0.0 ? p.col_lower[j] : p.col_upper[j];
    if (!std::isfinite(at_min)) return false;
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) lo.add_product(p.a.value[e], yv[p.a.index[e]], at_min);
  }
  for (int32_t i = 0; i < p.rows; ++i) {
    if (yv[i] == 0.0) continue;
    const double at_min = -yv[i] > 0.0 ? p.row_lower[i] : p.row_upper[i];
    if (!std::isfinite(at_min)) return false;
    lo.add_product(-yv[i], at_min);
  }
  return lo.value() > slack + own_error * lo.magnitude;
}

// Column j moved against its cost stays within its bound and moves every row of its cells
// towards a side without border: with any feasible point the objective falls without end.
bool free_direction(const lp_problem& p, int32_t j) {
  if (p.cost[j] == 0.0) return false;
  const bool up = p.cost[j] < 0.0;
  if (std::isfinite(up ? p.col_upper[j] : p.col_lower[j])) return false;
  for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
    if (p.a.value[e] == 0.0) continue;
    const bool raises = (p.a.value[e] > 0.0) == up;
    if (std::isfinite(raises ? p.row_upper[p.a.index[e]] : p.row_lower[p.a.index[e]])) return false;
  }
  return true;
}

bool all_finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double e) { return std::isfinite(e); });
}

// The edges of a basis that a reduced cost of the wrong sign favours, each followed from the point
// to the first bound it meets: the largest fall beyond the allowance is recorded in r (r.ok false,
// r.failed saying so).
// The edge is solved on the equilibrated basis [R A C | I] (powers of two: every scaled entry
// exact) and refined against its residual summed in double-double: a solve in double drops an
// entry of 1e-17 beside one of 1e-10, and x0's share of the edge of a row whose dual is -1.4e-17
// beside a row of -1e7 x0 + x1, 0.5 of gain, was lost so.
void follow_edges(const lp_problem& p, const scales& sc, const std::vector<double>& x, const std::vector<double>& y,
                  const std::vector<real>& act, real objective, double tol, const std::vector<int32_t>& basis,
                  answer_check& r) {
  const int32_t m = p.rows, n = p.cols, nt = m + n;
  if (static_cast<int32_t>(basis.size()) != m || m == 0) return;
  std::vector<int32_t> pos(nt, -1);
  for (int32_t q = 0; q < m; ++q) {
    const int32_t k = basis[q];
    if (k < 0 || k >= nt || pos[k] >= 0) return;
    pos[k] = q;
  }
  csc_matrix sa;
  sa.rows = m;
  sa.cols = nt;
  sa.start.assign(1, 0);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      if (p.a.value[e] == 0.0) continue;
      sa.index.push_back(p.a.index[e]);
      sa.value.push_back(p.a.value[e] * sc.rs[p.a.index[e]] * sc.cs[j]);
    }
    sa.start.push_back(static_cast<int32_t>(sa.index.size()));
  }
  for (int32_t i = 0; i < m; ++i) {
    sa.index.push_back(i);
    sa.value.push_back(1.0);
    sa.start.push_back(static_cast<int32_t>(sa.index.size()));
  }
  lu_factor lu;
  if (!lu.factorize(sa, basis)) return;
  const real allowed = tol * std::max<real>(1.0L, std::fabs(objective));
  std::vector<double> delta(m), correction(m);
  std::vector<real> move(nt, 0.0L);
  for (int32_t k = 0; k < nt; ++k) {
    if (pos[k] >= 0) continue;
    // The move that the reduced cost favours, in the unscaled variable (a row by its activity).
    int sign = 0;
    if (k < n) {
      if (p.col_lower[k] == p.col_upper[k]) continue;
      real d = p.cost[k], terms = std::fabs(static_cast<real>(p.cost[k]));
      for (int32_t e = p.a.start[k]; e < p.a.start[k + 1]; ++e) {
        const real t = static_cast<real>(p.a.value[e]) * y[p.a.index[e]];
        d -= t;
        terms += std::fabs(t);
      }
      if (std::fabs(d) <= round_off * terms) continue;
      sign = d < 0.0L ? 1 : -1;
      if (!(sign > 0 ? x[k] < p.col_upper[k] : x[k] > p.col_lower[k])) continue;
    } else {
      const int32_t i = k - n;
      if (y[i] == 0.0 || p.row_lower[i] == p.row_upper[i]) continue;
      sign = y[i] < 0.0 ? 1 : -1;
      // The row sits at its nearer border and moves only away from it.
      const real below = act[i] - p.row_lower[i], above = p.row_upper[i] - act[i];
      const bool at_lower = std::fabs(below) <= std::fabs(above);
      if ((at_lower && sign < 0) || (!at_lower && sign > 0)) continue;
    }
    // The entering variable in the computational form: x_k, or s_i = -a_i x scaled by rs_i.
    const double enter = k < n ? sign : -sign;
    std::fill(delta.begin(), delta.end(), 0.0);
    for (int32_t e = sa.start[k]; e < sa.start[k + 1]; ++e) delta[sa.index[e]] = -enter * sa.value[e];
    if (!lu.ftran(delta)) continue;
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<double_double> sum(m);
      for (int32_t e = sa.start[k]; e < sa.start[k + 1]; ++e) sum[sa.index[e]].add_product(enter, sa.value[e]);
      for (int32_t q = 0; q < m; ++q) {
        if (delta[q] == 0.0) continue;
        const int32_t b = basis[q];
        for (int32_t e = sa.start[b]; e < sa.start[b + 1]; ++e) sum[sa.index[e]].add_product(sa.value[e], delta[q]);
      }
      double largest = 0.0;
      for (int32_t i = 0; i < m; ++i) {
        correction[i] = sum[i].value();
        largest = std::max(largest, std::fabs(correction[i]));
      }
      if (!(largest > 0.0) || !std::isfinite(largest)) break;
      // Solved for the residual scaled to one by a power of two, the correction is scaled back exactly.
      int exponent = 0;
      std::frexp(largest, &exponent);
      for (double& v : correction) v = std::ldexp(v, -exponent);
      if (!lu.ftran(correction)) break;
      for (int32_t q = 0; q < m; ++q)
        if (std::isfinite(correction[q])) delta[q] -= std::ldexp(correction[q], exponent);
    }
    // The unscaled moves: a column's value, a row's activity.
    auto unscaled = [&](int32_t v, real scaled) {
      return v < n ? scaled * static_cast<real>(sc.cs[v]) : -scaled / static_cast<real>(sc.rs[v - n]);
    };
    for (int32_t q = 0; q < m; ++q) move[basis[q]] = unscaled(basis[q], delta[q]);
    move[k] = unscaled(k, enter);
    real rate = 0.0L, rate_terms = 0.0L;
    for (int32_t j = 0; j < n; ++j) {
      rate += static_cast<real>(p.cost[j]) * move[j];
      rate_terms += std::fabs(static_cast<real>(p.cost[j]) * move[j]);
    }
    if (rate < -cancel_share * rate_terms) {
      // The longest step that keeps every bound the moving variables keep (one already broken
      // blocks at once), and the variable that ends it.
      real step = INFINITY;
      int32_t leave = -1;
      bool leave_upper = false;
      auto limit = [&](int32_t v) {
        const real dv = move[v];
        if (dv == 0.0L) return;
        const real value = v < n ? static_cast<real>(x[v]) : act[v - n];
        const double lower = v < n ? p.col_lower[v] : p.row_lower[v - n];
        const double upper = v < n ? p.col_upper[v] : p.row_upper[v - n];
        const double bound = dv > 0.0L ? upper : lower;
        if (!std::isfinite(bound)) return;
        const real t = std::max<real>(0.0L, (bound - value) / dv);
        if (t < step) {
          step = t;
          leave = v;
          // A logical s_i = -a_i x reaches its upper bound where the row reaches its lower border.
          leave_upper = (dv > 0.0L) == (v < n);
        }
      };
      for (int32_t q = 0; q < m; ++q) limit(basis[q]);
      limit(k);
      const real fall = -rate * step;
      if (fall > allowed && !(fall <= r.edge_fall)) {
        r.ok = false;
        r.failed = "an edge that the tolerance hides improves the objective";
        r.edge_enter = k;
        r.edge_leave = leave;
        r.edge_leave_upper = leave_upper;
        r.edge_fall = static_cast<double>(fall);
      }
    }
    for (int32_t q = 0; q < m; ++q) move[basis[q]] = 0.0L;
    move[k] = 0.0L;
  }
}

}  // namespace

answer_check check_optimal(const lp_problem& p, const std::vector<double>& x, const std::vector<double>& y,
                           double tol, const std::vector<int32_t>* basis) {
  answer_check r;
  if (static_cast<int32_t>(x.size()) != p.cols || static_cast<int32_t>(y.size()) != p.rows) {
    r.failed = "no solution or duals";
    return r;
  }
  if (!all_finite(y)) {
    r.failed = "duals not finite";
    return r;
  }
  const scales sc(p);
  std::vector<real> act, terms, ay, ays;
  r.primal_violation = primal_violation(p, x, tol, act, terms);
  // A row dual of the wrong sign (beside an infinite border) bounds nothing: it is dropped,
  // however small, and the reduced costs are taken from the duals that remain. (A huge cell
  // can turn a tiny wrong-signed dual into a large reduced cost.)
  std::vector<double> yv = y;
  for (int32_t i = 0; i < p.rows; ++i)
    if ((yv[i] > 0.0 && !std::isfinite(p.row_lower[i])) || (yv[i] < 0.0 && !std::isfinite(p.row_upper[i]))) yv[i] = 0.0;
  transposed_product(p, yv, ay, ays);
  // P - L(y) for the primal objective P and the Lagrangian bound L of the duals, as the sum of
  // its terms d_j (x_j - bound_j) and y_i (a_i x - border_i). A term below zero is a value past
  // its bound or border, within its allowance (the primal check holds it there): the point is
  // then the optimum of the model with that side moved by no more, and the term counts nothing.
  real dual_worst = 0.0L, gap = 0.0L, objective = 0.0L;
  for (int32_t j = 0; j < p.cols; ++j) {
    const real xj = x[j];
    objective += static_cast<real>(p.cost[j]) * xj;
    const real d = static_cast<real>(p.cost[j]) - ay[j];
    // A reduced cost at the round-off level of its terms is zero (a basic column's is).
    if (std::fabs(d) <= round_off * (std::fabs(static_cast<real>(p.cost[j])) + ays[j])) continue;
    const double bound = d > 0.0L ? p.col_lower[j] : p.col_upper[j];
    if (free_direction(p, j)) {
      // The column alone lowers the objective without end from any point: no tolerance and no
      // other column's cost excuses that (beside a cost of 9e9 in no row, x2's cost 2 on a
      // side without bound or border passed as 2e-10 of it, and a ray was answered optimal).
      dual_worst = INFINITY;
      continue;
    }
    if (std::isfinite(bound)) {
      gap += std::fabs(d) * std::max<real>(0.0L, d > 0.0L ? xj - bound : bound - xj);
    } else {
      // A reduced cost whose bound is infinite: a dual infeasibility, allowed up to the
      // tolerance in the user's units (not the tolerance's share of the largest cost).
      dual_worst = std::max(dual_worst, std::fabs(d) / allowance(tol, p.cost[j], ays[j]) * tol);
      gap += std::fabs(d) * std::fabs(xj);
    }
  }
  for (int32_t i = 0; i < p.rows; ++i) {
    if (yv[i] == 0.0) continue;
    const real inside = yv[i] > 0.0 ? act[i] - p.row_lower[i] : p.row_upper[i] - act[i];
    const real off = inside - digits_lost * terms[i];
    if (off > 0.0L) gap += std::fabs(static_cast<real>(yv[i])) * off;
  }
  r.dual_violation = static_cast<double>(dual_worst);
  r.gap = static_cast<double>(gap / std::max<real>(1.0L, std::fabs(objective)));
  if (!(r.primal_violation <= tol)) r.failed = "primal infeasible";
  else if (!(r.dual_violation <= tol)) r.failed = "dual infeasible";
  else if (!(r.gap <= tol)) r.failed = "complementarity gap";
  else r.ok = true;
  // A point within the tolerances whose duals fail may also lie on such an edge (a dual of 1e-9 of
  // the wrong sign on a row of 1e9 terms, dropped, left a gap of 0.75): an edge that a step of the
  // simplex can take is recorded then too.
  if (basis != nullptr && r.primal_violation <= tol) {
    answer_check edge = r;
    follow_edges(p, sc, x, y, act, objective, tol, *basis, edge);
    if (edge.edge_enter >= 0 && (r.ok || edge.edge_leave >= 0)) r = edge;
  }
  return r;
}

answer_check check_infeasible(const lp_problem& p, const std::vector<double>& y, double tol) {
  answer_check r;
  if (static_cast<int32_t>(y.size()) != p.rows) {
    r.failed = "no certificate";
    return r;
  }
  if (!all_finite(y)) {
    r.failed = "certificate not finite";
    return r;
  }
  // F = sum_j g_j x_j - sum_i y_i r_i with g = A^T y is zero wherever r = A x; the proof is
  // that its minimum over the boxes of x and r stays above zero by more than a point within
  // the allowances could move it (the allowances times the coefficients). The certificate
  // counts with either sign. A multiplier whose border on the side needed is infinite (round-
  // off, mostly) would make the minimum unbounded: it is dropped, as in check_optimal.
  std::vector<double> yv(p.rows);
  std::vector<real> g, gs;
  // The largest term a row can take within the boxes: its rounding is part of what a point may
  // miss the row by. An unbounded column counts as the bounded ones do in F: where its g_j is not
  // round-off, its infinite bound ends the proof anyway.
  std::vector<real> reach(p.rows, 0.0L);
  for (int32_t j = 0; j < p.cols; ++j) {
    const double big = std::max(std::fabs(p.col_lower[j]), std::fabs(p.col_upper[j]));
    if (!std::isfinite(big)) continue;
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e)
      reach[p.a.index[e]] = std::max(reach[p.a.index[e]], std::fabs(static_cast<real>(p.a.value[e])) * big);
  }
  auto row_allowance = [&](int32_t i, double border) { return allowance(tol, border, reach[i]); };
  real best = 0.0L;
  bool exact = false;
  for (const double sign : {1.0, -1.0}) {
    for (int32_t i = 0; i < p.rows; ++i) {
      yv[i] = sign * y[i];
      if ((yv[i] > 0.0 && !std::isfinite(p.row_upper[i])) || (yv[i] < 0.0 && !std::isfinite(p.row_lower[i]))) yv[i] = 0.0;
    }
    transposed_product(p, yv, g, gs);
    // lo is summed with its terms' own rounding (each g_j from terms of gs_j in all): beside the
    // allowances of 1e12 rows (5e-4) no longer hidden in tol * |side|, it must count too.
    real lo = 0.0L, slack = 0.0L, magnitude = 0.0L;
    bool finite = true;
    auto add = [&](real coef, real scale, double lower, double upper, real allow_lower, real allow_upper) {
      if (coef == 0.0L) return;
      const double at_min = coef > 0.0L ? lower : upper;
      if (!std::isfinite(at_min)) {
        finite = false;
        return;
      }
      lo += coef * at_min;
      magnitude += scale * std::fabs(static_cast<real>(at_min));
      slack += std::fabs(coef) * (coef > 0.0L ? allow_lower : allow_upper);
    };
    for (int32_t j = 0; j < p.cols && finite; ++j) {
      if (std::fabs(g[j]) <= cancel_share * gs[j]) {
        // Round-off of a cancelling sum, yet it moves F by as much as the column's box lets it (a
        // g_j of 1.2e-6 from terms of 1.7e6, dropped, made 20 of a model with a point).
        const double big = std::max(std::fabs(p.col_lower[j]), std::fabs(p.col_upper[j]));
        if (std::isfinite(big)) slack += std::fabs(g[j]) * big + 0x1p-60L * gs[j] * big;
        continue;
      }
      // A fixed column's value is data: a point holds it exactly, as the row check takes it.
      const bool fixed = p.col_lower[j] == p.col_upper[j];
      add(g[j], gs[j], p.col_lower[j], p.col_upper[j], fixed ? 0.0L : allowance(tol, p.col_lower[j]),
          fixed ? 0.0L : allowance(tol, p.col_upper[j]));
    }
    for (int32_t i = 0; i < p.rows && finite; ++i)
      if (yv[i] != 0.0)
        add(-static_cast<real>(yv[i]), std::fabs(static_cast<real>(yv[i])), p.row_lower[i], p.row_upper[i],
            row_allowance(i, p.row_lower[i]), row_allowance(i, p.row_upper[i]));
    slack += 0x1p-60L * magnitude;
    if (finite && lo > 0.0L) best = std::max(best, lo / std::max(slack, 1e-300L));
    exact = exact || separates_exactly(p, yv);
  }
  r.separation = static_cast<double>(best);
  // A certificate that holds in exact terms proves the problem infeasible as given, also when a
  // point within the tolerances would meet it (a fixed column's term that misses its row by 5.5
  // in 7.5e9): no feasible point exists for a ray to start from.
  r.exact = exact;
  r.ok = r.separation > 1.0 || exact;
  if (!r.ok) r.failed = "certificate does not separate";
  return r;
}

answer_check check_unbounded(const lp_problem& p, const std::vector<double>& x, const std::vector<double>& ray,
                             double tol) {
  answer_check r;
  if (static_cast<int32_t>(x.size()) != p.cols || static_cast<int32_t>(ray.size()) != p.cols) {
    r.failed = "no point or ray";
    return r;
  }
  if (!all_finite(ray)) {
    r.failed = "ray not finite";
    return r;
  }
  const scales sc(p);
  std::vector<real> act, terms;
  r.primal_violation = primal_violation(p, x, tol, act, terms);
  if (!(r.primal_violation <= tol) || !small_rows_met(p, x, tol)) {
    r.failed = "point infeasible";
    return r;
  }
  // The ray in equilibrated terms, largest entry 1; entries below round-off count as zero.
  std::vector<real> v(p.cols);
  real vmax = 0.0L;
  for (int32_t j = 0; j < p.cols; ++j) {
    v[j] = ray[j] / static_cast<real>(sc.cs[j]);
    vmax = std::max(vmax, std::fabs(v[j]));
  }
  if (vmax == 0.0L) {
    r.failed = "ray is zero";
    return r;
  }
  // A ray entry towards a finite bound blocks the ray however small it is (a bounded model with a
  // huge optimum has such almost-rays): the entry goes, and the rest must still be a ray. Entries
  // and row leaks are judged at the round-off of a refined ray.
  constexpr real zero = 1e-9L, leak = 1e-14L;
  std::vector<real> av(p.rows, 0.0L), avs(p.rows, 0.0L);
  real cv = 0.0L, cvs = 0.0L;
  for (int32_t j = 0; j < p.cols; ++j) {
    const real vj = v[j] / vmax;
    if ((vj > 0.0L && std::isfinite(p.col_upper[j])) || (vj < 0.0L && std::isfinite(p.col_lower[j]))) continue;
    const real cj = p.cost[j] * static_cast<real>(sc.cs[j]);
    cv += cj * vj;
    cvs += std::fabs(cj * vj);
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
      const real term = p.a.value[e] * static_cast<real>(sc.rs[p.a.index[e]]) * sc.cs[j] * vj;
      av[p.a.index[e]] += term;
      avs[p.a.index[e]] += std::fabs(term);
    }
  }
  for (int32_t i = 0; i < p.rows; ++i) {
    const real lim = leak * std::max<real>(1.0L, avs[i]);
    if ((av[i] > lim && std::isfinite(p.row_upper[i])) || (av[i] < -lim && std::isfinite(p.row_lower[i]))) {
      r.failed = "ray leaves a border";
      return r;
    }
  }
  r.ok = cv < -zero * std::max<real>(1.0L, cvs);
  if (!r.ok) r.failed = "ray does not descend";
  return r;
}

}  // namespace zr::ulmo
