// The dual simplex: its phase one on the boxed auxiliary problem, the iterations with bound flips
// and cost shifts, and its weights and cost perturbations.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_checks.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo {

bool shift_if_needed(bool nonpositive, double margin, double& d, double& cost) {
  const double target = nonpositive ? -margin : margin;
  if (nonpositive ? !(d > target) : !(d < target)) return false;
  cost -= d - target;
  d = target;
  return true;
}

namespace engine_internal {

void simplex_engine::init_dual_weights(bool steepest) {
  std::fill(beta.begin(), beta.end(), 1.0);
  dual_norm_listeners.notify();
  if (!steepest) return;
  bool slack_basis = true;
  for (int32_t r = 0; r < m && slack_basis; ++r) slack_basis = head[r] == n + r;
  if (slack_basis) return;
  for (int32_t r = 0; r < m; ++r) {
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    double s = 0.0;
    for (int32_t i = 0; i < m; ++i) s += rho[i] * rho[i];
    beta[r] = s;
  }
}

// Dual devex: reference weights from 1; the pivot column (pivot entry alpha_r) gives
// beta_i = max(beta_i, (alpha_i / alpha_r)^2 beta_r) and beta_r = max(beta_r / alpha_r^2, 1).
// After devex_reset_period updates the weights start again from 1.
void simplex_engine::dual_devex_update(int32_t r, const std::vector<double>& col, std::span<const int32_t> support,
                                       double pivot) {
  if (++dual_devex_updates > opt.devex_reset_period) {
    init_dual_weights(false);
    dual_devex_updates = 0;
    dual_norm_listeners.notify();
    return;
  }
  const double br = beta[r];
  for (const int32_t i : support) {
    if (i == r) continue;
    const double ratio = col[i] / pivot;
    beta[i] = std::max(beta[i], ratio * ratio * br);
  }
  beta[r] = std::max(br / (pivot * pivot), 1.0);
}

void simplex_engine::make_boxed_variable_dual_feasibility() {
  const double tol = opt.dual_tolerance;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j]) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (fl && fu) {
      if (x[j] != lo[j] && x[j] != up[j]) x[j] = lo[j];
      if (d[j] > tol && x[j] != lo[j]) x[j] = lo[j];
      else if (d[j] < -tol && x[j] != up[j]) x[j] = up[j];
      continue;
    }
    if (fl && x[j] != lo[j]) x[j] = lo[j];
    else if (fu && !fl && x[j] != up[j]) x[j] = up[j];
    else if (!fl && !fu) x[j] = 0.0;
  }
}

void simplex_engine::shift_if_needed(bool nonpositive, int32_t q) {
  if (zr::ulmo::shift_if_needed(nonpositive, opt.ministep_factor * opt.dual_tolerance, d[q], cwork[q])) has_shifts = true;
}

// The perturbation asked for before the dual starts: structural costs move away from the
// bound their column starts from, by relative * f * |c_j| + absolute * max |c| with one draw
// f in [1, 2) (1.5 without the generator); free and fixed columns keep their costs.
void simplex_engine::perturb_by_bound_type() {
  double cmax = 0.0;
  for (int32_t j = 0; j < n; ++j) cmax = std::max(cmax, std::fabs(cost[j]));
  const double f = opt.random_ties ? 1.0 + cost_random.generate_double() : 1.5;
  for (int32_t j = 0; j < n; ++j) {
    const bool fl = std::isfinite(lo_orig[j]), fu = std::isfinite(up_orig[j]);
    if (lo_orig[j] == up_orig[j] || (!fl && !fu)) continue;
    const double v = opt.perturb_relative * f * std::fabs(cost[j]) + opt.perturb_absolute * cmax;
    if (fl && fu) cwork[j] += cost[j] > 0.0 ? v : (cost[j] < 0.0 ? -v : 0.0);
    else cwork[j] += fl ? v : -v;
  }
  // The reduced costs are computed afresh from the perturbed costs next; the flags of the
  // costs stay (the perturbation is no cost shift of the iterations).
  dual_perturbed = true;
  d_precise = false;
}

// The perturbation of a stalling dual: every column that can move, the logicals and basic
// ones too, by a random fraction of the same magnitudes.
void simplex_engine::perturb_dual_costs() {
  uint64_t s = 0x51a3c2b7e94d8f01ULL ^ (opt.random_ties ? 0xd1b54a32d192ed03ULL * (opt.random_seed + 1) : 0);
  double cmax = 0.0;
  for (int32_t j = 0; j < n; ++j) cmax = std::max(cmax, std::fabs(cost[j]));
  // Logical columns too: on models whose rows carry zero duals the slacks are the degenerate
  // candidates of the ratio test.
  for (int32_t j = 0; j < nt; ++j) {
    if (lo[j] == up[j]) continue;
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    // Well above the round-off of the reduced costs: smaller shifts drown in the Harris
    // tolerance and the dual can still cycle.
    const double mag = (opt.perturb_relative * std::fabs(cost[j]) + opt.perturb_absolute * (1.0 + cmax)) * r;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (pos[j] >= 0) {
      // Basic columns too (those that cycle in and out of the basis would otherwise keep
      // their degenerate costs), towards the bound they are nearer to.
      if (fl && (!fu || x[j] - lo[j] <= up[j] - x[j])) cwork[j] += mag;
      else if (fu) cwork[j] -= mag;
      continue;
    }
    // Away from zero on the side the reduced cost already has.
    if (x[j] == lo[j] && fl) cwork[j] += mag;
    else if (x[j] == up[j] && fu) cwork[j] -= mag;
  }
  has_shifts = true;
  dual_perturbed = true;
  d_precise = false;
}

// The basis and the bound each non-basic column sits at, as one number.
uint64_t simplex_engine::basis_key() const {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (int32_t j = 0; j < nt; ++j) {
    const uint64_t state = pos[j] >= 0 ? 1 : (x[j] == up[j] && x[j] != lo[j] ? 2 : 0);
    h = (h ^ state) * 0x100000001b3ULL;
  }
  return h;
}

simplex_outcome simplex_engine::dual(bool phase_one) {
  method_repairs = 0;
  dual_stalled = false;
  in_dual = true;
  const simplex_outcome out = dual_loop(phase_one);
  in_dual = false;
  active_ok = false;
  return out;
}

simplex_outcome simplex_engine::dual_loop(bool phase_one) {
  phase = phase_one ? 1 : 2;
  const pricing_rule rule = phase_one ? opt.feasibility_pricing : opt.pricing;
  const bool dse = rule == pricing_rule::steepest_edge;
  // Devex: reference weights from 1, updated by the pivot column (dual_devex_update).
  const bool devex = rule == pricing_rule::devex;
  // The bounds or the values may have changed since the last run.
  dual_prices.recompute();
  const double min_pivot = opt.min_acceptable_pivot;
  log_iteration(2, -1, -1, "", true);
  // The request: the next pass factorizes the basis (when it has updates) and computes the
  // reduced costs afresh. A factorization without the request (a refused update, the
  // refactorization period) keeps the updated reduced costs.
  bool request = !d_precise;
  const char* reason = "default";
  // Steepest-edge weights of the same basis carry over from the previous dual run.
  bool weights_ready = dse && beta_dse;
  if (!dse) {
    init_dual_weights(false);
    beta_dse = false;
    weights_ready = true;
    dual_devex_updates = 0;
  }
  // The dual steepest-edge weights have no devex form: the dual prices with reference weights of
  // its own instead (dual_devex_update).
  if (devex) ZR_LOG(error, ulmo, "get_devex_weights not implemented for dual_edge_norms");
  std::vector<int32_t> excluded;
  // The bases the double check confirmed in this run.
  std::vector<uint64_t> checked_bases;
  int checked_repairs = 0;
  // The objective of the basic solution is the dual objective and never falls; when it has
  // not risen over a stretch of iterations the dual is cycling and the costs get perturbed
  // (a dual phase one went round a cycle of seven pivots without end).
  double last_obj = -inf;
  int64_t last_check = iter, stall_start = iter;
  int stalled_checks = 0;
  simplex_outcome out = simplex_outcome::failure;
  int64_t timed_iter = iter;
  for (;;) {
    if (limit_reached(out, timed_iter)) return out;
    bool full = lu.valid() && lu.update_count() == 0;
    if (request || !lu.valid() || !weights_ready) {
      if (!full) {
        bool repaired = false;
        if (!refactor(&repaired)) {
          ZR_LOG(error, ulmo, "Dual: basis refactorization failed at iteration <%zd>", static_cast<size_t>(iter));
          return simplex_outcome::failure;
        }
        if (repaired) {
          beta_dse = false;
          weights_ready = false;
          request = true;
          reason = "check";
        }
      }
      if (!weights_ready) {
        init_dual_weights(dse);
        beta_dse = dse;
        weights_ready = true;
      }
      if (iter - last_check >= 50) {
        double obj = 0.0;
        for (int32_t j = 0; j < nt; ++j) obj += cwork[j] * x[j];
        if (obj > last_obj + 1e-9 * (1.0 + std::fabs(obj))) {
          stalled_checks = 0;
        } else if (!dual_perturbed) {
          perturb_dual_costs();
          request = true;
        } else if (++stalled_checks >= 40) {
          // Still no progress with perturbed costs: leave the basis to the primal.
          ZR_LOG(warning, ulmo, "Dual: no progress over %lld iterations at iteration <%lld>.",
                 static_cast<long long>(iter - stall_start), static_cast<long long>(iter));
          dual_stalled = true;
          return simplex_outcome::failure;
        }
        if (stalled_checks == 0) stall_start = iter;
        last_obj = std::max(last_obj, obj);
        last_check = iter;
      }
      if (request && !d_precise) compute_reduced_costs(cwork);
      full = true;
    }
    if (full) {
      make_boxed_variable_dual_feasibility();
      compute_basic_values();
      dual_prices.recompute();
      rebuild_active();
      log_iteration(2, -1, -1, reason, false);
      reason = "default";
      request = false;
    }
    // Leaving row: the largest price.
    const int32_t r = static_cast<int32_t>(get_best_leaving_row());
    if (r < 0) {
      if (lu.valid() && lu.update_count() == 0 && !has_shifts) return simplex_outcome::optimal;
      // The end is confirmed on fresh factors with the true costs: without the shifts some
      // boxed columns may belong at their other bound, and the run goes on from there.
      ZR_LOG(info, ulmo, "Dual optimal reached, double checking.");
      // A check that comes back to a basis it has confirmed before, with no repair of a singular
      // basis on the way, goes round without end (a basic value that round-off puts a unit in the
      // last place of 5e10 outside its bound on fresh factors, pivoted to and fro between two rows of
      // one direction): that basis is the dual's optimum, and the driver's check of the solution
      // judges it. Repairs are bounded on their own.
      if (method_repairs != checked_repairs) {
        checked_bases.clear();
        checked_repairs = method_repairs;
      }
      const uint64_t key = basis_key();
      if (std::find(checked_bases.begin(), checked_bases.end(), key) != checked_bases.end()) {
        ZR_LOG(info, ulmo, "Dual: the double check came back to a basis it confirmed before at iteration <%lld>.",
               static_cast<long long>(iter));
        return simplex_outcome::optimal;
      }
      checked_bases.push_back(key);
      if (has_shifts) {
        cwork = cost;
        has_shifts = false;
        d_precise = false;
      }
      request = true;
      reason = "check";
      continue;
    }
    const int32_t p = head[r];
    const double target = x[p] < lo[p] ? lo[p] : up[p];
    const double delta = target - x[p];
    const double s = delta > 0.0 ? 1.0 : -1.0;
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    if (dse) {
      // The exact weight replaces the updated one; one far off means all are.
      double exact = 0.0;
      for (int32_t i = 0; i < m; ++i) exact += rho[i] * rho[i];
      const double old = beta[r];
      if (exact > 0.0 && std::fabs(std::sqrt(exact) - std::sqrt(old)) / std::sqrt(exact) > opt.recompute_edge_norm_threshold) {
        weights_ready = false;
        beta_dse = false;
        reason = "norm";
        dual_norm_listeners.notify();
      }
      beta[r] = exact;
      // A stored weight of a quarter of the exact one or less overstated the row's price.
      if (!(old > 0.25 * exact)) dual_recompute_at(std::span<const int32_t>(&r, 1));
    }
    if (!pivot_row_input_ok(rho)) {
      ZR_LOG(warning, ulmo, "Unable to get update_row");
      continue;
    }
    compute_pivot_row(rho);
    excluded.clear();
    // Reduced costs computed afresh take the pivot filter and no small-pivot test; on a basis
    // without updates an unsafe column pivot is excluded and the choice made again.
    const bool precise = d_precise;
    int32_t q = -1;
    std::vector<double>& dcol = work_col;
    double a_col = 0.0;
    bool retry = false;
    bool tau_ready = false;  // dse_tau holds B^-1 rho
    for (;;) {
      q = dual_choose_entering_column2(s, delta, precise, excluded);
      if (q < 0) break;
      const double a_row = row_val[q];
      if (!precise && std::fabs(a_row) < opt.dual_small_pivot) {
        reason = "small_pivot";
        retry = true;
        break;
      }
      load_column(q, dcol);
      if (dse && !tau_ready) {
        // The weight update's B^-1 rho comes with the first column's solve.
        std::copy(rho.begin(), rho.end(), dse_tau.begin());
        lu.ftran2(dcol, dse_tau);
        tau_ready = true;
      } else {
        lu.ftran(dcol);
      }
      a_col = dcol[r];
      if (!precise) {
        double largest = 0.0;
        for (int32_t i = 0; i < m; ++i) largest = std::max(largest, std::fabs(dcol[i]));
        if (largest * opt.primal_small_pivot > std::fabs(a_col)) {
          reason = "small_pivot";
          retry = true;
          break;
        }
      }
      if (lu.update_count() == 0) {
        if (std::fabs(a_col) >= min_pivot) break;
        ZR_LOG(info, ulmo, "Dual: excluding unsafe entering col %zd (|alpha| = %e < %e); re-selecting.",
               static_cast<size_t>(q), std::fabs(a_col), min_pivot);
        excluded.push_back(q);
        continue;
      }
      const double rel = std::fabs(a_row - a_col) / std::max({1.0, std::fabs(a_col), std::fabs(a_row)});
      if (rel > 1e-6) {
        ZR_LOG(info, ulmo, "Dual: pivot estimates disagree (btran %e vs ftran %e, rel %e); refactorizing.", a_row, a_col,
               rel);
        reason = "check";
        retry = true;
      } else if (std::fabs(a_col) < min_pivot) {
        reason = "small_pivot";
        retry = true;
      }
      break;
    }
    if (retry) {
      request = true;
      continue;
    }
    if (q < 0) {
      if (!precise) {
        request = true;
        reason = "check";
        continue;
      }
      if (!excluded.empty()) {
        ZR_LOG(error, ulmo,
               "Dual: no numerically safe pivot for the chosen leaving variable at iteration <%zd> (all candidates < %e).",
               static_cast<size_t>(iter), min_pivot);
        return simplex_outcome::failure;
      }
      if (lu.update_count() != 0) ZR_LOG(error, ulmo, "Basis should be refactorized!");
      // The dual ray along this row is unbounded: no primal point meets the row's bound.
      cert = rho;
      return simplex_outcome::infeasible;
    }
    // Dual step, at least the margin of the shifted reduced cost: d moves by theta times the
    // pivot row, theta from the column's pivot.
    const double aq = s * row_val[q];
    shift_if_needed(aq > 0.0, q);
    const double theta_d = -d[q] / a_col;
    if (!basis_exchange_ok(q, p) || !reduced_cost_pivot_ok(q, p, a_col)) {
      // The reduced costs stay as they were.
    } else if (std::fabs(d[q]) < 1e-14) {
      // The entering reduced cost has vanished: all are computed afresh instead.
      request = true;
      reason = "reduced_costs";
      d[q] = 0.0;
    } else {
      for (int32_t j : row_nz) d[j] += theta_d * row_val[j];
      d[p] = theta_d;
      d[q] = 0.0;
    }
    d_precise = false;
    // Bound flips of the boxed columns passed by the step whose reduced cost now asks for the
    // other bound beyond the tolerance.
    const double dtol = opt.dual_tolerance;
    bool flipped = false;
    // A flip sets a non-basic value from its other bound; the entering column is left alone.
    for (int32_t j : flips)
      if (j != q && pos[j] >= 0) {
        ZR_LOG(error, ulmo, "This operation can be performed only for non-basic variables! (status = %d)", 0);
        flips.clear();
        break;
      }
    if (!flips.empty()) std::fill(tau.begin(), tau.end(), 0.0);
    for (int32_t j : flips) {
      if (j == q) continue;
      double dx;
      if (x[j] == lo[j] && d[j] < -dtol) dx = up[j] - lo[j];
      else if (x[j] == up[j] && d[j] > dtol) dx = lo[j] - up[j];
      else continue;
      x[j] = dx > 0.0 ? up[j] : lo[j];
      col_state[j] = entering_state(j);
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) tau[a.index[e]] += a.value[e] * dx;
      flipped = true;
    }
    if (flipped) {
      lu.ftran(tau);
      for (int32_t i = 0; i < m; ++i)
        if (tau[i] != 0.0) x[head[i]] -= tau[i];
    }
    // The support of the pivot column, gathered without a branch per entry: both updates below
    // visit only it, in increasing order.
    // dcol_nz keeps m entries, so that no resize clears them each iteration.
    dcol_nz.resize(m);
    size_t dcol_cnt = 0;
    for (int32_t i = 0; i < m; ++i) {
      dcol_nz[dcol_cnt] = i;
      dcol_cnt += dcol[i] != 0.0;
    }
    const std::span<const int32_t> dcol_support(dcol_nz.data(), dcol_cnt);
    // Primal step: the leaving column lands on its violated bound.
    const double theta = (x[p] - target) / a_col;
    if (!std::isfinite(theta)) {
      ZR_LOG(error, ulmo, "Primal step should be finite!");
    } else if (theta != 0.0) {
      for (int32_t i : dcol_support) x[head[i]] -= theta * dcol[i];
      x[q] += theta;
    }
    x[p] = target;
    if (devex && weights_ready) dual_devex_update(r, dcol, dcol_support, a_col);
    if (dse) {
      // beta_i += a_i (b a_i - 2 tau_i / alpha) with tau = B^-1 rho, b = beta_r / alpha^2.
      const double b = beta[r] / (a_col * a_col);
      for (int32_t i : dcol_support) {
        if (i == r) continue;
        const double di = dcol[i];
        beta[i] = std::max(beta_floor, beta[i] + di * (b * di - 2.0 * dse_tau[i] / a_col));
      }
      beta[r] = std::max(b, beta_floor);
    }
    head[r] = q;
    pos[q] = r;
    pos[p] = -1;
    {
      // q leaves the list (its pivot-row entry cleared, as a pass over the list no longer
      // writes it), p joins it unless fixed.
      const auto at = std::lower_bound(active.begin(), active.end(), q);
      if (at != active.end() && *at == q) active.erase(at);
      row_val[q] = 0.0;
      col_state[q] = 0;
      if (lo[p] != up[p]) {
        active.insert(std::lower_bound(active.begin(), active.end(), p), p);
        col_state[p] = entering_state(p);
      }
    }
    if (phase_one) relax_phase_one_bounds(q);
    // The pivot moved the values and weights of the pivot column's rows only; flips moved
    // every basic value.
    if (flipped) dual_prices.recompute();
    else dual_recompute_at(dcol_support);
    const double row_pivot = s * aq;  // row_val[q], kept before the list update cleared it
    const bool agree = std::fabs(row_pivot - a_col) <=
                       (1.0 + std::min(std::fabs(a_col), std::fabs(row_pivot))) * opt.refactor_threshold;
    // Pivots that disagree, the refactorization period reached, or a refused update: the new
    // basis is factorized at the top of the next pass.
    if (!agree || lu.update_count() >= opt.refactor_period || !lu.update(r, dcol, a, q)) {
      if (lu.failed()) return simplex_outcome::failure;
      lu.clear();
    }
    ++iter;
    if (phase_one) {
      ++res.phase_one_iterations;
      ++res.dual_phase_one_iterations;
    } else {
      ++res.phase_two_iterations;
      ++res.dual_phase_two_iterations;
    }
    log_iteration(2, p, q, "", false);
  }
}

// Dual phase one on the auxiliary problem whose bounds are boxes around zero: lower-bounded
// columns [0, 1], upper-bounded [-1, 0], free [-1000, 1000], boxed and fixed [0, 0]. Any
// basis is dual feasible there, and its optimum is dual feasible for the model unless the
// model's dual is infeasible. A basic column keeps only its zero bounds (its reduced cost is
// zero whatever its value), so the phase removes only the violations that matter.
simplex_outcome simplex_engine::dual_phase_one() {
  // A non-basic column goes to the bound its reduced cost asks for beyond the tolerance, and
  // otherwise stays at the bound it is at: 0, or for a free column the upper end of its box.
  const double tol = opt.dual_tolerance;
  if (phase_one_bounds) {
    ZR_LOG(error, ulmo, "Task was previously transformed for phase one!");
    return simplex_outcome::failure;
  }
  phase_one_bounds = true;
  for (int32_t j = 0; j < nt; ++j) {
    const bool fl = std::isfinite(lo_orig[j]), fu = std::isfinite(up_orig[j]);
    if (fl && fu) { lo[j] = 0.0; up[j] = 0.0; }
    else if (fl) { lo[j] = 0.0; up[j] = 1.0; }
    else if (fu) { lo[j] = -1.0; up[j] = 0.0; }
    else { lo[j] = -1000.0; up[j] = 1000.0; }
    if (pos[j] >= 0) relax_phase_one_bounds(j);
    else if (d[j] > tol) x[j] = lo[j];
    else if (d[j] < -tol) x[j] = up[j];
    else x[j] = fl || fu ? 0.0 : up[j];
  }
  const simplex_outcome out = dual(true);
  log_bar();
  if (!phase_one_bounds) {
    ZR_LOG(error, ulmo, "Task was not previously transformed for phase one!");
    return simplex_outcome::failure;
  }
  phase_one_bounds = false;
  lo = lo_orig;
  up = up_orig;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0) continue;
    const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
    if (fl && fu) x[j] = d[j] > tol ? lo[j] : d[j] < -tol ? up[j] : std::fabs(lo[j]) < std::fabs(up[j]) ? lo[j] : up[j];
    else if (fl) x[j] = lo[j];
    else if (fu) x[j] = up[j];
    else x[j] = 0.0;
  }
  return out;
}

}  // namespace engine_internal
}  // namespace zr::ulmo
