/*
 * Solves a linear program with a two-phase, bounded-variable primal simplex method. setup scales
 * the problem, adds one logical column per row and picks a starting basis; run then loops over
 * pricing, ratio test and basis change until an outcome is reached, and finally undoes the
 * scaling. Nonbasic variables carry their values in x, and the basic ones follow from them through
 * the LU factors. Clearing lu is the loop's way to ask for a fresh factorization, which also
 * recomputes the basic values and drops the stored reduced costs.
 */
#include "lp/ulmo/simplex_core.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "lp/ulmo/crash.hpp"
#include "lp/ulmo/scaling_cr.hpp"

namespace zr::ulmo {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Geometric-mean scaling of rows and columns (a few alternating passes).
void compute_scaling(const lp_problem& p, std::vector<double>& rs, std::vector<double>& cs) {
  // Each pass scales rows using the current column factors, then columns using the new row
  // factors. A row with magnitudes 1 and 100 gets 1 / sqrt(1 * 100) = 0.1, making them 0.1 and 10;
  // the final rounding turns 0.1 into 2^-3 = 0.125. Rows and columns without nonzeros keep 1.
  rs.assign(p.rows, 1.0);
  cs.assign(p.cols, 1.0);
  std::vector<double> rmin(p.rows), rmax(p.rows);
  for (int pass = 0; pass < 6; ++pass) {
    std::fill(rmin.begin(), rmin.end(), inf);
    std::fill(rmax.begin(), rmax.end(), 0.0);
    for (int32_t j = 0; j < p.cols; ++j) {
      for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
        const double v = std::fabs(p.a.value[e]) * cs[j];
        if (v == 0.0) continue;
        const int32_t i = p.a.index[e];
        rmin[i] = std::min(rmin[i], v);
        rmax[i] = std::max(rmax[i], v);
      }
    }
    for (int32_t i = 0; i < p.rows; ++i)
      rs[i] = rmax[i] > 0.0 ? 1.0 / std::sqrt(rmin[i] * rmax[i]) : 1.0;
    for (int32_t j = 0; j < p.cols; ++j) {
      double lo = inf, hi = 0.0;
      for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e) {
        const double v = std::fabs(p.a.value[e]) * rs[p.a.index[e]];
        if (v == 0.0) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      cs[j] = hi > 0.0 ? 1.0 / std::sqrt(lo * hi) : 1.0;
    }
  }
  // Powers of two keep the scaled data exact.
  for (double& v : rs) v = std::exp2(std::round(std::log2(v)));
  for (double& v : cs) v = std::exp2(std::round(std::log2(v)));
}

// Works on the system A x + s = 0, where s holds the logicals. Indices 0 to n - 1 are the
// problem's columns and n + i is the logical of row i. The problem is held by reference and must
// outlive the object.
class primal_simplex {
 public:
  primal_simplex(const lp_problem& p, const simplex_options& o) : prob(p), opt(o) {}
  simplex_result run();

 private:
  void setup();
  bool refactor();
  void compute_basic_values();
  void remove_bound_perturbation();
  bool basic_infeasible(int32_t j) const {
    return x[j] < lo[j] - opt.primal_tolerance || x[j] > up[j] + opt.primal_tolerance;
  }
  double column_dot(int32_t j, const std::vector<double>& y) const {
    double s = 0.0;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * y[a.index[e]];
    return s;
  }

  const lp_problem& prob;
  simplex_options opt;
  int32_t m = 0, n = 0, nt = 0;
  csc_matrix a;  // scaled, with logical columns
  std::vector<double> rs, cs, cost, cost_pert, lo, up, lo_orig, up_orig, x;
  // head[r] is the variable at basis position r, and pos is its inverse, with -1 for nonbasic
  // variables. Both must change together.
  std::vector<int32_t> head, pos;
  lu_factor lu;
  // work_col serves compute_basic_values as right-hand side and run as the entering column, so
  // basic values must not be recomputed while that column is still needed.
  std::vector<double> work_y, work_col;
};

void primal_simplex::setup() {
  m = prob.rows;
  n = prob.cols;
  nt = n + m;
  if (opt.scaling && opt.scale_method == scaling_method::curtis_reid) {
    curtis_reid_multipliers(prob.a, rs, cs);
  } else if (opt.scaling) {
    compute_scaling(prob, rs, cs);
  } else {
    rs.assign(m, 1.0);
    cs.assign(n, 1.0);
  }
  a.rows = m;
  a.cols = nt;
  a.start.assign(1, 0);
  a.index.clear();
  a.value.clear();
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t e = prob.a.start[j]; e < prob.a.start[j + 1]; ++e) {
      if (prob.a.value[e] == 0.0) continue;
      a.index.push_back(prob.a.index[e]);
      a.value.push_back(prob.a.value[e] * rs[prob.a.index[e]] * cs[j]);
    }
    a.start.push_back(static_cast<int32_t>(a.index.size()));
  }
  for (int32_t i = 0; i < m; ++i) {
    a.index.push_back(i);
    a.value.push_back(1.0);
    a.start.push_back(static_cast<int32_t>(a.index.size()));
  }
  cost.assign(nt, 0.0);
  lo.assign(nt, 0.0);
  up.assign(nt, 0.0);
  for (int32_t j = 0; j < n; ++j) {
    // A scaled variable is the original divided by cs[j], so its cost is multiplied. With cs = 4,
    // cost 3 and upper bound 8 become 12 and 2, and the contribution at the bound stays 24.
    cost[j] = prob.cost[j] * cs[j];
    lo[j] = prob.col_lower[j] / cs[j];
    up[j] = prob.col_upper[j] / cs[j];
  }
  for (int32_t i = 0; i < m; ++i) {
    // The logical equals minus the row activity, so the row limits swap and change sign: 2 <=
    // activity <= 5 gives a logical in [-5, -2].
    lo[n + i] = -prob.row_upper[i] * rs[i];
    up[n + i] = -prob.row_lower[i] * rs[i];
  }
  x.assign(nt, 0.0);
  // Nonbasic variables start at the finite bound nearer to zero; a free variable stays at 0.
  for (int32_t j = 0; j < n; ++j) {
    if (std::isfinite(lo[j]) && std::isfinite(up[j]))
      x[j] = std::fabs(lo[j]) <= std::fabs(up[j]) ? lo[j] : up[j];
    else if (std::isfinite(lo[j]))
      x[j] = lo[j];
    else if (std::isfinite(up[j]))
      x[j] = up[j];
  }
  head.resize(m);
  pos.assign(nt, -1);
  for (int32_t i = 0; i < m; ++i) {
    head[i] = n + i;
    pos[n + i] = i;
  }
  // Has to come before the perturbation, which reads pos and x to see which variables are nonbasic
  // and at which bound they sit.
  if (opt.crash) triangular_crash(a, n, cost, lo, up, false, head, pos, x);
  lu.rule = opt.update_rule;
  cost_pert = cost;
  if (opt.perturbation) {
    // The fixed seed makes runs repeatable. r lies in [0, 1), so a cost of 9 moves by 0.5e-6 to
    // 1.5e-6.
    uint64_t s = 0x9e3779b97f4a7c15ULL;
    for (int32_t j = 0; j < n; ++j) {
      s ^= s << 13; s ^= s >> 7; s ^= s << 17;
      const double r = static_cast<double>(s >> 11) * 0x1.0p-53;
      const double mag = (1.0 + std::fabs(cost[j])) * 1e-7 * (0.5 + r);
      // Push each cost towards keeping the variable at its current bound.
      if (x[j] == up[j] && std::isfinite(up[j]) && !(x[j] == lo[j]))
        cost_pert[j] -= mag;
      else
        cost_pert[j] += mag;
    }
  }
  lo_orig = lo;
  up_orig = up;
  if (opt.perturbation) {
    // Widening every bound by a small random amount breaks ties of the ratio test on
    // primal-degenerate models; the widening is removed before the end.
    uint64_t s = 0x2545f4914f6cdd1dULL;
    for (int32_t j = 0; j < nt; ++j) {
      // Fixed variables must keep lo == up exactly, since pricing uses that equality to keep them
      // from entering.
      if (lo[j] == up[j]) continue;
      s ^= s << 13; s ^= s >> 7; s ^= s << 17;
      const double r = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
      if (std::isfinite(lo[j])) lo[j] -= 1e-7 * r * (1.0 + std::fabs(lo[j]));
      s ^= s << 13; s ^= s >> 7; s ^= s << 17;
      const double r2 = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
      if (std::isfinite(up[j])) up[j] += 1e-7 * r2 * (1.0 + std::fabs(up[j]));
      if (pos[j] < 0) {
        // A nonbasic variable has to move along with its widened bound; the exact comparison works
        // because its value was copied from that bound.
        if (x[j] == lo_orig[j]) x[j] = lo[j];
        else if (x[j] == up_orig[j]) x[j] = up[j];
      }
    }
  }
  work_y.assign(m, 0.0);
  work_col.assign(m, 0.0);
}

// Puts nonbasic variables back on the true bounds, comparing against the widened ones, which are
// therefore replaced only after the loop. Basic values are left stale, so the caller must clear lu
// to have them recomputed.
void primal_simplex::remove_bound_perturbation() {
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] < 0) {
      if (x[j] == lo[j]) x[j] = lo_orig[j];
      else if (x[j] == up[j]) x[j] = up_orig[j];
      else x[j] = std::min(std::max(x[j], lo_orig[j]), up_orig[j]);
    }
  }
  lo = lo_orig;
  up = up_orig;
}

// Factorizes the basis and repairs it when singular, in at most five attempts. A repair changes
// head and x, so compute_basic_values must follow a success.
bool primal_simplex::refactor() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (lu.factorize(a, head)) return true;
    // Replace the columns left without pivot by the logicals of the rows left without pivot.
    const auto& sp = lu.singular_positions;
    const auto& sr = lu.singular_rows;
    const size_t cnt = std::min(sp.size(), sr.size());
    if (cnt == 0) return false;
    for (size_t t = 0; t < cnt; ++t) {
      const int32_t r = sp[t];
      const int32_t old = head[r];
      pos[old] = -1;
      // The variable leaving the basis needs a valid nonbasic value: it is clamped to its bounds,
      // or set to 0 if still not finite. It may rest between its bounds, and pricing can then move
      // it either way.
      if (x[old] < lo[old]) x[old] = lo[old];
      if (x[old] > up[old]) x[old] = up[old];
      if (!std::isfinite(x[old])) x[old] = 0.0;
      const int32_t slack = n + sr[t];
      if (pos[slack] >= 0) return false;
      head[r] = slack;
      pos[slack] = r;
    }
  }
  return false;
}

// Solves B x_B = -N x_N, as the right-hand side of the system is zero. With one row, a coefficient
// of 2 and a nonbasic value of 3, the basic logical becomes -6.
void primal_simplex::compute_basic_values() {
  std::vector<double>& rhs = work_col;
  std::fill(rhs.begin(), rhs.end(), 0.0);
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || x[j] == 0.0) continue;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) rhs[a.index[e]] -= a.value[e] * x[j];
  }
  lu.ftran(rhs);
  for (int32_t r = 0; r < m; ++r) x[head[r]] = rhs[r];
}

simplex_result primal_simplex::run() {
  simplex_result res;
  setup();
  // The clock starts after setup, so scaling and crash do not count towards time_limit.
  const auto t0 = std::chrono::steady_clock::now();
  if (!refactor()) {
    res.outcome = simplex_outcome::failure;
    return res;
  }
  compute_basic_values();
  bool perturbed = opt.perturbation;
  std::vector<double> d(nt, 0.0);
  // Devex reference weights (also used for the steepest-edge setting); Dantzig keeps them at 1.
  std::vector<double> weight(nt, 1.0);
  const bool devex = opt.pricing != pricing_rule::dantzig;
  std::vector<double> rho(m, 0.0);
  int64_t iter = 0;
  bool phase_one = true;
  const double ftol = opt.primal_tolerance;
  const double dtol = opt.dual_tolerance;
  int fail_count = 0;
  // Phase-two reduced costs are kept up to date with the pivot row between refactorizations.
  bool d_valid = false;
  for (;;) {
    if (opt.iteration_limit > 0 && iter >= opt.iteration_limit) {
      res.outcome = simplex_outcome::iteration_limit;
      break;
    }
    if (opt.time_limit > 0.0 && (iter & 15) == 0) {
      const double el = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (el > opt.time_limit) {
        res.outcome = simplex_outcome::time_limit;
        break;
      }
    }
    if (lu.update_count() >= opt.refactor_period || !lu.valid()) {
      if (!refactor()) {
        res.outcome = simplex_outcome::failure;
        break;
      }
      compute_basic_values();
      d_valid = false;
    }
    // Phase and basic costs.
    std::vector<double>& y = work_y;
    phase_one = false;
    // In phase one the basic costs are the gradient of the total bound violation: -1 below the
    // lower bound, 1 above the upper. The phase is decided anew on every pass, so the loop can
    // return to phase one if a basic variable drifts out of tolerance.
    for (int32_t r = 0; r < m; ++r) {
      const int32_t j = head[r];
      if (x[j] < lo[j] - ftol) { y[r] = -1.0; phase_one = true; }
      else if (x[j] > up[j] + ftol) { y[r] = 1.0; phase_one = true; }
      else y[r] = 0.0;
    }
    const std::vector<double>& cv = perturbed ? cost_pert : cost;
    // Phase-one costs depend on which basic variables are currently infeasible, so those reduced
    // costs are never carried over.
    const bool fresh_d = phase_one || !d_valid;
    if (fresh_d) {
      if (!phase_one)
        for (int32_t r = 0; r < m; ++r) y[r] = cv[head[r]];
      lu.btran(y);
    }
    d_valid = !phase_one;
    // Pricing.
    int32_t q = -1;
    double best = 0.0;
    for (int32_t j = 0; j < nt; ++j) {
      if (pos[j] >= 0 || lo[j] == up[j]) continue;
      if (fresh_d) d[j] = (phase_one ? 0.0 : cv[j]) - column_dot(j, y);
      const double dj = d[j];
      // A negative reduced cost calls for an increase and a positive one for a decrease, each only
      // if there is room. The score weighs the square: d = -4 with weight 8 scores 2 and loses to
      // d = 3 with weight 1, which scores 9.
      if ((dj < -dtol && x[j] < up[j]) || (dj > dtol && x[j] > lo[j])) {
        const double score = dj * dj / weight[j];
        if (score > best) { best = score; q = j; }
      }
    }
    if (q < 0 && !fresh_d) {
      d_valid = false;  // confirm the end with reduced costs computed afresh
      continue;
    }
    if (q < 0) {
      if (phase_one) {
        // Infeasible and optimal are reported only for the true bounds and costs. While perturbed,
        // the loop restores them and continues from the same basis.
        if (perturbed) {
          perturbed = false;
          remove_bound_perturbation();
          lu.clear();
          continue;
        }
        res.outcome = simplex_outcome::infeasible;
        break;
      }
      if (perturbed) {
        perturbed = false;
        remove_bound_perturbation();
        lu.clear();
        continue;
      }
      res.outcome = simplex_outcome::optimal;
      break;
    }
    const double dir = d[q] < 0.0 ? 1.0 : -1.0;
    std::vector<double>& alpha = work_col;
    std::fill(alpha.begin(), alpha.end(), 0.0);
    for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) alpha[a.index[e]] = a.value[e];
    lu.ftran(alpha);
    // Harris two-pass ratio test; x_B changes by -dir * theta * alpha.
    double theta_max = inf;
    const double ptol = 1e-9;
    for (int32_t r = 0; r < m; ++r) {
      const double al = alpha[r];
      if (std::fabs(al) <= ptol) continue;
      const int32_t j = head[r];
      const double delta = -dir * al;
      double lim;
      if (delta < 0.0) {
        // A decreasing variable above its upper bound is stopped there, where it becomes feasible;
        // one already below its lower bound does not block; any other stops at its lower bound.
        // The increasing case mirrors this.
        const double bnd = x[j] > up[j] + ftol ? up[j] : (x[j] < lo[j] - ftol ? -inf : lo[j]);
        if (!std::isfinite(bnd)) continue;
        lim = (x[j] - bnd + ftol) / -delta;
      } else {
        const double bnd = x[j] < lo[j] - ftol ? lo[j] : (x[j] > up[j] + ftol ? inf : up[j]);
        if (!std::isfinite(bnd)) continue;
        lim = (bnd - x[j] + ftol) / delta;
      }
      theta_max = std::min(theta_max, lim);
    }
    int32_t leave = -1;
    double theta = inf, leave_bound = 0.0, best_alpha = 0.0;
    if (std::isfinite(theta_max)) {
      for (int32_t r = 0; r < m; ++r) {
        const double al = alpha[r];
        if (std::fabs(al) <= ptol) continue;
        const int32_t j = head[r];
        const double delta = -dir * al;
        double bnd;
        if (delta < 0.0)
          bnd = x[j] > up[j] + ftol ? up[j] : (x[j] < lo[j] - ftol ? -inf : lo[j]);
        else
          bnd = x[j] < lo[j] - ftol ? lo[j] : (x[j] > up[j] + ftol ? inf : up[j]);
        if (!std::isfinite(bnd)) continue;
        const double ratio = (bnd - x[j]) / delta;
        // Among rows within the relaxed limit the largest pivot wins. With ftol 0.01, ratio 10
        // with alpha 0.1 and ratio 10.05 with alpha 2 both fit under the limit 10.055, so the
        // second leaves and the first oversteps its bound by only 0.005.
        if (ratio <= theta_max && std::fabs(al) > best_alpha) {
          best_alpha = std::fabs(al);
          leave = r;
          // A basic variable slightly past its bound but within tolerance gives a negative ratio;
          // the step is then zero rather than backwards.
          theta = std::max(ratio, 0.0);
          leave_bound = bnd;
        }
      }
    }
    const double range = up[q] - lo[q];
    // If the entering variable reaches its opposite bound first, the basis and the reduced costs
    // stay as they are. With bounds 0 and 1 and theta 3, it moves by 1 and no variable leaves.
    if (std::isfinite(range) && range <= theta) {
      // Bound flip of the entering variable.
      theta = range;
      leave = -1;
    } else if (leave < 0) {
      // Before unboundedness is reported, the reduced costs are computed afresh, since updated
      // ones may have drifted.
      if (!phase_one && !fresh_d) {
        d_valid = false;
        continue;
      }
      if (!phase_one) {
        res.outcome = simplex_outcome::unbounded;
        break;
      }
      // A phase-one improving direction should meet some bound, so finding none is treated as
      // numerical trouble: refactorize, and give up at the sixth time in the run.
      if (++fail_count > 5) {
        res.outcome = simplex_outcome::failure;
        break;
      }
      lu.clear();
      continue;
    }
    // Update the values.
    if (theta != 0.0) {
      for (int32_t r = 0; r < m; ++r)
        if (alpha[r] != 0.0) x[head[r]] -= dir * theta * alpha[r];
      x[q] += dir * theta;
    }
    ++iter;
    if (phase_one) ++res.phase_one_iterations; else ++res.phase_two_iterations;
    if (leave < 0) {
      // Assigns the bound itself, because other code compares x with lo and up for exact equality.
      if (dir > 0) x[q] = up[q]; else x[q] = lo[q];
      continue;
    }
    const int32_t out = head[leave];
    if (devex || d_valid) {
      // Pivot row through rho = B^-T e_r: reduced-cost update and the reference-framework
      // weight update.
      std::fill(rho.begin(), rho.end(), 0.0);
      // This block needs the old basis, so it must run before head, pos and lu change.
      rho[leave] = 1.0;
      lu.btran(rho);
      const double ar = alpha[leave];
      const double wq = weight[q];
      const double dq = d[q];
      const double step = dq / ar;
      double wmax = 0.0;
      for (int32_t j = 0; j < nt; ++j) {
        if (pos[j] >= 0 || j == q || lo[j] == up[j]) continue;
        const double arj = column_dot(j, rho);
        if (arj == 0.0) continue;
        // With d[q] = -6, pivot 2 and a row entry of 1, step is -3, so d[j] rises by 3 and the
        // leaving variable gets 3.
        if (d_valid) d[j] -= step * arj;
        if (devex) {
          const double ratio = arj / ar;
          const double w = ratio * ratio * wq;
          if (w > weight[j]) weight[j] = w;
          wmax = std::max(wmax, weight[j]);
        }
      }
      d[out] = -step;
      d[q] = 0.0;
      if (devex) {
        weight[out] = std::max(wq / (ar * ar), 1.0);
        // Once the weights grow too large, they all restart from 1, a new reference framework.
        if (wmax > 1e7) std::fill(weight.begin(), weight.end(), 1.0);
      }
    }
    // Setting the exact bound removes the small overshoot the relaxed ratio test allows.
    x[out] = leave_bound;
    pos[out] = -1;
    head[leave] = q;
    pos[q] = leave;
    // head and pos already describe the new basis, so if the update is refused, clearing lu is
    // enough for the next pass to factorize it.
    if (!lu.update(leave, alpha, a, q)) {
      lu.clear();
    }
  }
  // Unscaled results (also for the non-optimal ends, for diagnostics).
  if (lu.valid() && res.outcome == simplex_outcome::optimal) {
    std::vector<double>& y = work_y;
    // Duals come from the unperturbed costs and are filled in only for an optimal end. Scaling is
    // undone by multiplying row duals by rs and dividing reduced costs by cs.
    for (int32_t r = 0; r < m; ++r) y[r] = cost[head[r]];
    lu.btran(y);
    res.row_dual.resize(m);
    for (int32_t i = 0; i < m; ++i) res.row_dual[i] = y[i] * rs[i];
    res.reduced_cost.resize(n);
    for (int32_t j = 0; j < n; ++j) res.reduced_cost[j] = (cost[j] - column_dot(j, y)) / cs[j];
  }
  res.x.resize(n);
  double obj = 0.0;
  for (int32_t j = 0; j < n; ++j) {
    res.x[j] = x[j] * cs[j];
    // Summing original costs times unscaled values keeps scaling and cost perturbation out of the
    // objective formula.
    obj += prob.cost[j] * res.x[j];
  }
  res.objective = obj;
  return res;
}

}  // namespace

simplex_result solve_lp(const lp_problem& problem, const simplex_options& options) {
  primal_simplex s(problem, options);
  return s.run();
}

}  // namespace zr::ulmo
