// The primal simplex: one phase per call, its phase-one costs, and its weight and basis updates.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_checks.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

// The pricing weights of a rule ready for use (recomputed when stale) and in weight; the
// others are kept in their own slots. Dantzig: the squared column norms |a_j|^2 (1 for a slack,
// 0 for an empty column). Devex: reference weights from the squared column norms, or from 1.
// Steepest edge: gamma_j = 1 + |B^-1 a_j|^2 for the non-basic columns (cheap for the all-slack
// basis), 0 for the basic ones; false (weights left as they were) on a basis with updates.
bool simplex_engine::prepare_primal_weights(pricing_rule rule) {
  if (rule != weight_rule) {
    std::swap(weight, parked_weight[static_cast<int>(weight_rule)]);
    std::swap(weight, parked_weight[static_cast<int>(rule)]);
    weight_rule = rule;
  }
  std::vector<double>& w = weight;
  if (rule == pricing_rule::dantzig || (rule == pricing_rule::devex && !devex_fresh)) {
    if (rule == pricing_rule::devex) {
      devex_updates = 0;
      devex_fresh = true;
      if (!opt.devex_from_column_norms) {
        std::fill(w.begin(), w.end(), 1.0);
        return true;
      }
    }
    for (int32_t j = 0; j < nt; ++j) {
      double s = 1.0;
      if (j < n) {
        s = 0.0;
        for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
      }
      w[j] = s;
    }
    return true;
  }
  if (rule != pricing_rule::steepest_edge || steepest_fresh) return true;
  // Steepest-edge weights solve with the factors: those of a basis with updates would not do.
  if (lu.update_count() != 0) {
    ZR_LOG(error, ulmo, "Basis should be refactorized!");
    return false;
  }
  bool slack_basis = true;
  for (int32_t r = 0; r < m && slack_basis; ++r) slack_basis = head[r] == n + r;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0) {
      w[j] = 0.0;
      continue;
    }
    double s = 1.0;
    if (slack_basis) {
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
    } else {
      load_column(j, work_col);
      lu.ftran(work_col);
      for (int32_t i = 0; i < m; ++i) s += work_col[i] * work_col[i];
    }
    w[j] = s;
  }
  steepest_fresh = true;
  return true;
}

// The basic values again when their residual has reached the Harris share of the primal
// tolerance.
void simplex_engine::correct_errors_on_variable_values() {
  if (lu.update_count() != 0) ZR_LOG(error, ulmo, "Basis should be refactorized!");
  if (!(max_primal_residual() >= opt.harris_ratio * opt.primal_tolerance)) return;
  compute_basic_values();
  ZR_LOG(info, ulmo, "Primal infeasibility = %.9f, Primal residual = %.9f", max_primal_infeasibility(),
         max_primal_residual());
}

// Refactorizes when the update count reaches the period or the factors are gone; the basic
// values are corrected and the phase-two reduced costs must be priced afresh. A basis that
// fails to factorize is repaired as the dual repairs one (a pivot on an entry that only
// round-off made non-zero leaves it singular: 1e9 copies of rows beside their twins), and only
// a failed repair ends the primal. The columns a repair takes out keep no phase-one cost.
bool simplex_engine::primal_refactor(primal_state& st) {
  if (lu.update_count() < opt.refactor_period && lu.valid() && !st.refactor_request) return true;
  st.refactor_request = false;
  bool repaired = false;
  if (!refactor(&repaired)) {
    ZR_LOG(error, ulmo, "Primal: basis refactorization failed at iteration <%zd>", static_cast<size_t>(iter));
    return false;
  }
  if (repaired && st.phase_one)
    for (int32_t j = 0; j < nt; ++j)
      if (pos[j] < 0) cwork[j] = 0.0;
  correct_errors_on_variable_values();
  st.d_valid = false;
  st.all_costs = true;
  log_iteration(1, -1, -1, st.reason, false);
  st.reason = "default";
  return true;
}

// The phase-one cost of the basic column at each listed position: +1 above its upper bound,
// -1 below its lower bound (beyond the primal tolerance), else 0, written to the working
// objective. A value exactly at the tolerance is within it: no cost could reduce such a
// shortfall, and calling it infeasible would be wrong for a feasible problem. True when any
// cost changed.
bool simplex_engine::update_objective_for_primal_one_phase(std::span<const int32_t> positions) {
  const double ftol = opt.primal_tolerance;
  bool changed = false;
  for (int32_t r : positions) {
    const int32_t j = head[r];
    const double c = x[j] - up[j] > ftol ? 1.0 : lo[j] - x[j] > ftol ? -1.0 : 0.0;
    if (!(cwork[j] == c)) changed = true;
    cwork[j] = c;
  }
  return changed;
}

// The pricing weights of the phase's rule ready for use: steepest-edge weights are computed
// on fresh factors, so a basis with updates is refactorized first. False when that fails.
bool simplex_engine::primal_weights_ready(primal_state& st) {
  if (st.rule == pricing_rule::steepest_edge && !steepest_fresh && lu.update_count() != 0) {
    st.refactor_request = true;
    st.reason = "norm";
    if (!primal_refactor(st)) return false;
  }
  prepare_primal_weights(st.rule);
  return true;
}

// Before q replaces the basic column at position leave: the pivot row alpha_r = rho^T [A | I]
// with rho = B^-T e_leave updates the phase-two reduced costs (when they are kept) and the
// devex or steepest-edge weights (gamma_j = 1 + |B^-1 a_j|^2, with tau = B^-T B^-1 a_q for
// the cross term). Devex: s = max(1, |alpha| / |alpha_r|), w_j = max(w_j, (alpha_rj s)^2) and
// the leaving column gets s; after devex_reset_period updates the weights start again.
// Returns the row's entry of q (NaN when the row vector is unusable: the caller refactorizes).
double simplex_engine::primal_update_weights(primal_state& st, int32_t q, int32_t leave,
                                             const std::vector<double>& alpha) {
  const int32_t out_col = head[leave];
  const double ar = alpha[leave];
  // The reduced costs and the weights are updated only for a real exchange.
  const bool exchange_ok = basis_exchange_ok(q, out_col);
  const bool update_d = st.d_valid && exchange_ok && reduced_cost_pivot_ok(q, out_col, ar);
  // Whatever the rule, the steepest-edge weights are updated while they are fresh, and so are
  // the devex weights; the rule's own weights price.
  bool steepest = steepest_fresh;
  bool devex = devex_fresh;
  if ((devex || steepest) && !edge_norm_pivot_ok(q, out_col, leave, steepest ? ar : 1.0)) devex = steepest = false;
  std::fill(rho.begin(), rho.end(), 0.0);
  rho[leave] = 1.0;
  lu.btran(rho);
  // The row's entry of q is always compared with the column's (update_basis): a disagreement
  // means the factors have drifted, whatever the weights need. Without weights or kept reduced
  // costs that one entry is all the row is for.
  if (!pivot_row_input_ok(rho)) return std::numeric_limits<double>::quiet_NaN();
  if (!devex && !steepest && !update_d) return q < n ? column_dot(q, rho) : rho[q - n];
  compute_pivot_row(rho);
  const double row_pivot = row_val[q];
  std::vector<double>& se = primal_weights_of(pricing_rule::steepest_edge);
  std::vector<double>& dw = primal_weights_of(pricing_rule::devex);
  const double step = d[q] / ar;
  if (steepest) {
    std::copy(alpha.begin(), alpha.end(), tau.begin());
    lu.btran(tau);
  }
  const double g = steepest ? std::max(1.0, se[q] / (ar * ar)) : 0.0;
  double devex_s = 0.0;
  if (devex) {
    if (++devex_updates > opt.devex_reset_period) {
      devex_fresh = false;  // reset at their next use
      devex = false;
    } else {
      double norm = 0.0;
      for (int32_t r = 0; r < m; ++r) norm += alpha[r] * alpha[r];
      devex_s = std::max(1.0, std::sqrt(norm) / std::fabs(ar));
    }
  }
  // The row's columns are repriced here, while their reduced costs and weights are at hand:
  // the pivot changes no other column's price but those of q and of the leaving column.
  const bool reprice = !primal_prices.stale;
  double* pr = primal_prices.prices.data();
  size_t k = 0;
  bool failed = false;
  for (int32_t j : row_nz) {
    if (j == q) continue;
    const double arj = row_val[j];
    if (update_d) d[j] -= step * arj;
    if (devex) {
      const double w = arj * devex_s * arj * devex_s;
      if (w > dw[j]) dw[j] = w;
    }
    if (steepest) {
      const double tj = j < n ? column_dot(j, tau) : tau[j - n];
      const double ratio = arj / ar;
      se[j] = std::max(se[j] + arj * (arj * g - 2.0 * tj / ar), ratio * ratio + 1.0);
    }
    if (reprice) pr[j] = failed ? 0.0 : candidate_price(j, k, failed);
  }
  if (update_d || !st.d_valid) {
    d[out_col] = -step;
    d[q] = 0.0;
  }
  if (devex) dw[out_col] = devex_s;
  if (steepest) se[out_col] = g;
  return row_pivot;
}

bool simplex_engine::edge_norm_pivot_ok(int32_t q, int32_t p, int32_t r, double alpha) const {
  if (p == q) {
    ZR_LOG(error, ulmo, "Leaving and entering columns (%zd) don't have to match", static_cast<size_t>(q));
    return false;
  }
  if (std::fabs(alpha) <= 0x1p-51) {
    ZR_LOG(error, ulmo, "Pivot cannot be zero! Leaving row = %zd", static_cast<size_t>(r));
    return false;
  }
  return true;
}

// Basis change at position r; a row pivot that disagrees with the column
// pivot makes the next pass refactorize instead of updating the factors.
bool simplex_engine::update_basis(int32_t r, int32_t q, const std::vector<double>& alpha, double row_pivot) {
  const int32_t p = head[r];
  const double col_pivot = alpha[r];
  if (std::fabs(col_pivot) < opt.min_acceptable_pivot)
    ZR_LOG(error, ulmo,
           "Pivot leaves row uncovered: iter = %zd; leaving_row = %zd; leaving_col = %zd; entering_col = %zd; "
           "true_pivot(direction) = %g; update_row_pivot = %g (min acceptable = %g).",
           static_cast<size_t>(iter), static_cast<size_t>(r), static_cast<size_t>(p), static_cast<size_t>(q), col_pivot,
           row_pivot, opt.min_acceptable_pivot);
  pos[p] = -1;
  head[r] = q;
  pos[q] = r;
  const bool agree = std::fabs(row_pivot - col_pivot) <=
                                             (1.0 + std::min(std::fabs(col_pivot), std::fabs(row_pivot))) *
                                                 opt.refactor_threshold;
  if (!agree) lu.clear();
  else if (!lu.update(r, alpha, a, q)) lu.clear();
  return !lu.failed();
}

// One phase per call: phase one (phase 1) minimizes the sum of infeasibilities, whose costs it
// keeps in the working objective (the caller saves the true one and puts it back), and ends
// feasible, infeasible or abnormal; phase two minimizes the working objective from a feasible
// basis and ends optimal or unbounded. Either may stop at a limit or fail.
simplex_outcome simplex_engine::primal() {
  iter = 0;  // each call counts its own iterations against the limit
  method_repairs = 0;
  beta_dse = false;  // the primal's pivots leave the dual weights behind
  d_precise = false;  // and update the reduced costs
  // A call that goes on from the basis the last primal call ended on (phase two after phase
  // one) keeps its factors and weights; on any other basis they are computed afresh.
  if (head != primal_end_head) {
    steepest_fresh = false;
    devex_fresh = false;
    lu.clear();
  }
  primal_prices.recompute();
  primal_state st;
  st.phase_one = phase == 1;
  st.rule = st.phase_one ? opt.feasibility_pricing : opt.pricing;
  log_iteration(1, -1, -1, "", true);
  // The bases the double check confirmed in this run.
  std::vector<uint64_t> checked_bases;
  int checked_repairs = 0;
  simplex_outcome out = simplex_outcome::failure;
  int64_t timed_iter = iter;
  for (;;) {
    if (limit_reached(out, timed_iter)) break;
    if (!primal_refactor(st) || !primal_weights_ready(st)) {
      out = simplex_outcome::failure;
      break;
    }
    if (st.phase_one) {
      if (st.all_costs) update_objective_for_primal_one_phase(all_positions);
      else update_objective_for_primal_one_phase(st.moved);
      st.all_costs = false;
    }
    const bool fresh_d = st.phase_one || !st.d_valid;
    const int32_t q = primal_price(st, fresh_d);
    st.d_valid = !st.phase_one;
    if (q < 0) {
      // Only reduced costs computed afresh on factors without updates end the phase. A check
      // that comes back to a basis it has checked before, with no repair of a singular basis on
      // the way, goes round without end (the fresh reduced costs of round-off size that the
      // polish's tolerances admit led pilot's primal through four bases, one pivot and one
      // refactorization each, until the time limit): that basis ends the phase, and the checks
      // after it judge the answer.
      if (!fresh_d || lu.update_count() != 0) {
        if (method_repairs != checked_repairs) {
          checked_bases.clear();
          checked_repairs = method_repairs;
        }
        const uint64_t key = basis_key();
        if (std::find(checked_bases.begin(), checked_bases.end(), key) == checked_bases.end()) {
          checked_bases.push_back(key);
          ZR_LOG(info, ulmo, "Primal optimal reached, double checking.");
          st.d_valid = false;
          st.reason = "check";
          st.refactor_request = true;
          continue;
        }
        ZR_LOG(info, ulmo, "Primal: the double check came back to a basis it checked before at iteration <%lld>.",
               static_cast<long long>(iter));
      }
      if (st.phase_one) {
        const double p = max_primal_infeasibility();
        if (p > opt.primal_tolerance) {
          ZR_LOG(info, ulmo, "Infeasible problem! infeasibility = %f", p);
          cert = work_y;  // B^-T of the phase-one costs: the Farkas multipliers
          out = simplex_outcome::infeasible;
        } else {
          out = simplex_outcome::feasible;
        }
      } else {
        out = simplex_outcome::optimal;
      }
      break;
    }
  std::vector<double>& alpha = work_col;
    load_column(q, alpha);
    lu.ftran(alpha);
    if (steepest_fresh) {
      // The exact weight replaces the updated one; one far off means all are.
      std::vector<double>& se = primal_weights_of(pricing_rule::steepest_edge);
      double g = 1.0;
      for (int32_t r = 0; r < m; ++r) g += alpha[r] * alpha[r];
      const double old = se[q];
      se[q] = g;
      if (std::fabs(std::sqrt(g) - std::sqrt(std::max(old, 0.0))) / std::sqrt(g) > opt.recompute_edge_norm_threshold) {
        steepest_fresh = false;
        primal_norm_listeners.notify();
        if (st.rule == pricing_rule::steepest_edge) {
          st.refactor_request = true;
          st.reason = "norm";
        }
      }
      if (!(old >= 0.25 * g)) {
        primal_recompute_at(q);
        continue;  // its price was overstated: choose again
      }
    }
    if (!fresh_d) {
      // The updated reduced cost against the one recomputed from the column.
      double exact = cwork[q];
      for (int32_t r = 0; r < m; ++r)
        if (alpha[r] != 0.0) exact -= alpha[r] * cwork[head[r]];
      const double err = std::fabs(d[q] - exact);
      if (err / std::max(std::fabs(exact), 1.0) > opt.recompute_reduced_cost_threshold) {
        ZR_LOG(info, ulmo, "Recomputing reduced costs, value = %f;  error = %f", exact, err);
        st.refactor_request = true;
        st.reason = "reduced_costs";
        const double tq = price_tol.empty() ? opt.dual_tolerance : price_tol[q];
        d[q] = exact;
        primal_recompute_at(q);
        if (!((exact < -tq && x[q] < up[q]) || (exact > tq && x[q] > lo[q]))) continue;
      }
    }
    const double dir = d[q] < 0.0 ? 1.0 : -1.0;
    const double room = entering_room(q, dir);
    primal_step step = st.phase_one ? primal_phase_one_ratio_test(alpha, dir, room, d[q])
                                    : primal_ratio_test(alpha, dir, room);
    if (step.leave >= 0 && step.theta > room) {
      // A ministep beyond the entering column's own room: it flips instead.
      step.leave = -1;
      step.theta = room;
    }
    if (step.refactor) {
      st.reason = "small_pivot";
      st.refactor_request = true;
      continue;
    }
    if (step.leave < 0 && !std::isfinite(step.theta)) {
      if (!(step.theta > 0.0)) ZR_LOG(error, ulmo, "Step_length (%f) cannot be negative!", step.theta);
      // Updated factors or reduced costs may fake the ray: confirm it on fresh ones.
      if (!fresh_d || lu.update_count() != 0) {
        ZR_LOG(info, ulmo, "Infinite step length, double checking...");
        st.d_valid = false;
        st.reason = "check";
        st.refactor_request = true;
        continue;
      }
      if (!st.phase_one) {
        cert.assign(nt, 0.0);
        for (int32_t r = 0; r < m; ++r) cert[head[r]] = -dir * alpha[r];
        cert[q] = dir;
        out = simplex_outcome::unbounded;
        break;
      }
      // Phase one cannot descend without end: on fresh factors this is a numerical fault.
      ZR_LOG(warning, ulmo, "Unbounded feasibility problem!?");
      out = simplex_outcome::abnormal;
      break;
    }
    if (!std::isfinite(step.theta)) {
      ZR_LOG(error, ulmo, "Primal step should be finite!");
    } else if (step.theta != 0.0) {
      for (int32_t r = 0; r < m; ++r)
        if (alpha[r] != 0.0) x[head[r]] -= dir * step.theta * alpha[r];
      x[q] += dir * step.theta;
    }
    ++iter;
    if (st.phase_one) ++res.phase_one_iterations; else ++res.phase_two_iterations;
    // The positions whose values the step moved: their phase-one costs are written again.
    st.moved.clear();
    for (int32_t r = 0; r < m; ++r)
      if (std::fabs(alpha[r]) > 0x1p-51) st.moved.push_back(r);
    if (step.leave < 0) {
      // Bound flip of the entering variable.
      x[q] = dir > 0 ? up[q] : lo[q];
      primal_recompute_at(q);
      log_iteration(1, -1, q, "", false);
      continue;
    }
    const int32_t out_col = head[step.leave];
    const double row_pivot = primal_update_weights(st, q, step.leave, alpha);
    // The leaving value lands on its bound, unless the step did not move it or already took it
    // there or beyond (a degenerate step keeps the value computed).
    const double moved = -dir * step.theta * alpha[step.leave];
    const bool keep = !std::isfinite(step.theta) || std::fabs(moved) <= 0x1p-51 ||
                      (moved < 0.0 && x[out_col] <= step.bound) || (moved > 0.0 && x[out_col] >= step.bound);
    if (!keep) x[out_col] = step.bound;
    if (!update_basis(step.leave, q, alpha, row_pivot)) {
      out = simplex_outcome::failure;
      break;
    }
    // Phase one prices the basic columns only: the leaving column's cost falls to zero.
    if (st.phase_one) {
      if (pos[out_col] >= 0) ZR_LOG(error, ulmo, "Variable (%zd) should be non-basic!", static_cast<size_t>(out_col));
      cwork[out_col] = 0.0;
    }
    // The weights' update repriced the pivot row's columns.
    primal_recompute_at(q);
    primal_recompute_at(out_col);
    log_iteration(1, out_col, q, "", false);
  }
  log_bar();
  if (out == simplex_outcome::failure) primal_end_head.clear();
  else primal_end_head = head;
  return out;
}

}  // namespace zr::ulmo::engine_internal
