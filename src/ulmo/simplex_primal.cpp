// The primal simplex: composite phase one, perturbed phase two, and its weight and basis updates.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_checks.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

void simplex_engine::primal_perturb() {
  // Seeded from the solver's seed when the random generator is on, else always the same.
  const uint64_t seed = opt.random_ties ? 0xd1b54a32d192ed03ULL * (opt.random_seed + 1) : 0;
  uint64_t s = 0x9e3779b97f4a7c15ULL ^ seed;
  cwork = cost;
  for (int32_t j = 0; j < n; ++j) {
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = static_cast<double>(s >> 11) * 0x1.0p-53;
    const double mag = (1.0 + std::fabs(cost[j])) * 1e-7 * (0.5 + r);
    // Push each cost towards keeping the variable at its current bound.
    if (x[j] == up[j] && std::isfinite(up[j]) && !(x[j] == lo[j]))
      cwork[j] -= mag;
    else
      cwork[j] += mag;
  }
  // Widening the bounds of the basic columns by a small random amount breaks ties of the
  // ratio test on primal-degenerate models; the widening is removed before the end. The
  // non-basic columns keep their bounds: moving them with their bounds would shift the basic
  // values and could push a feasible basis back into phase one.
  s = 0x2545f4914f6cdd1dULL ^ seed;
  for (int32_t j = 0; j < nt; ++j) {
    if (lo_orig[j] == up_orig[j] || pos[j] < 0) continue;
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    if (std::isfinite(lo[j])) lo[j] = lo_orig[j] - 1e-7 * r * (1.0 + std::fabs(lo_orig[j]));
    s ^= s << 13; s ^= s >> 7; s ^= s << 17;
    const double r2 = 0.5 + static_cast<double>(s >> 11) * 0x1.0p-53;
    if (std::isfinite(up[j])) up[j] = up_orig[j] + 1e-7 * r2 * (1.0 + std::fabs(up_orig[j]));
    if (pos[j] < 0) {
      if (x[j] == lo_orig[j]) x[j] = lo[j];
      else if (x[j] == up_orig[j]) x[j] = up[j];
    }
  }
}

void simplex_engine::remove_bound_perturbation() {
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

// Steepest edge: gamma_j = 1 + |B^-1 a_j|^2 (cheap for the all-slack basis). Dantzig: the
// squared column norms |a_j|^2 (1 for a slack; an empty column counts 1). Devex: its reference
// weights start from the squared column norms, or from 1.
bool simplex_engine::init_primal_weights(primal_state& st, pricing_rule rule) {
  // Steepest-edge weights solve with the factors: those of a basis with updates would not do.
  if (rule == pricing_rule::steepest_edge && lu.update_count() != 0) {
    ZR_LOG(error, ulmo, "Basis should be refactorized!");
    return false;
  }
  std::fill(weight.begin(), weight.end(), 1.0);
  // Steepest-edge weights are thrown away when they lost their precision: the prices go stale.
  // A devex reset and the other rules' weights leave the prices to their next repricing.
  if (rule == pricing_rule::steepest_edge) primal_norm_listeners.notify();
  st.devex_updates = 0;
  if (rule == pricing_rule::dantzig || (rule == pricing_rule::devex && opt.devex_from_column_norms)) {
    for (int32_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
      if (s > 0.0) weight[j] = s;
    }
    return true;
  }
  if (rule != pricing_rule::steepest_edge) return true;
  bool slack_basis = true;
  for (int32_t r = 0; r < m && slack_basis; ++r) slack_basis = head[r] == n + r;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0) continue;
    double s = 1.0;
    if (slack_basis) {
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) s += a.value[e] * a.value[e];
    } else {
      load_column(j, work_col);
      lu.ftran(work_col);
      for (int32_t i = 0; i < m; ++i) s += work_col[i] * work_col[i];
    }
    weight[j] = s;
  }
  return true;
}

// Refactorizes when the update count reaches the period or the factors are gone; the basic
// values are then recomputed and the phase-two reduced costs must be priced afresh.
bool simplex_engine::primal_refactor(primal_state& st) {
  if (lu.update_count() < opt.refactor_period && lu.valid() && !st.refactor_request) return true;
  st.refactor_request = false;
  bool repaired = false;
  if (!refactor(&repaired)) {
    ZR_LOG(error, ulmo, "Primal: basis refactorization failed at iteration <%lld>", static_cast<long long>(iter));
    return false;
  }
  if (repaired) st.weights_ready = false;
  compute_basic_values();
  st.d_valid = false;
  log_iteration(1, -1, -1, st.reason, false);
  st.reason = "default";
  return true;
}

// The composite phase one: basic costs -1 / +1 for values below / above their bounds (in
// work_y); phase two when there are none. Sets the pricing rule and its weights. False when
// round-off has sent the basis back to phase one too often (a cycle between the phases).
bool simplex_engine::primal_phase_costs(primal_state& st) {
  constexpr int max_phase_returns = 10000;
  const double ftol = opt.primal_tolerance;
  std::vector<double>& y = work_y;
  st.phase_one = false;
  for (int32_t r = 0; r < m; ++r) {
    const int32_t j = head[r];
    if (x[j] < lo[j] - ftol) { y[r] = -1.0; st.phase_one = true; }
    else if (x[j] > up[j] + ftol) { y[r] = 1.0; st.phase_one = true; }
    else y[r] = 0.0;
  }
  if (st.phase_one && phase == 2 && ++st.phase_returns > max_phase_returns) {
    ZR_LOG(error, ulmo, "Primal: phase one re-entered %d times; giving up at iteration <%lld>.", st.phase_returns,
           static_cast<long long>(iter));
    return false;
  }
  phase = st.phase_one ? 1 : 2;
  const pricing_rule want = st.phase_one ? opt.feasibility_pricing : opt.pricing;
  if (!st.weights_ready || want != st.rule) {
    // Steepest-edge weights are computed on fresh factors: refactorize first.
    if (want == pricing_rule::steepest_edge && lu.update_count() != 0) {
      st.refactor_request = true;
      st.reason = "norm";
      if (!primal_refactor(st)) return false;
      return primal_phase_costs(st);
    }
    st.rule = want;
    st.weights_ready = init_primal_weights(st, st.rule);
  }
  return true;
}

// Before q replaces the basic column at position leave: the pivot row alpha_r = rho^T [A | I]
// with rho = B^-T e_leave updates the phase-two reduced costs (when they are kept) and the
// devex or steepest-edge weights (gamma_j = 1 + |B^-1 a_j|^2, with tau = B^-T B^-1 a_q for
// the cross term). Devex: s = max(1, |alpha| / |alpha_r|), w_j = max(w_j, (alpha_rj s)^2) and
// the leaving column gets s; after devex_reset_period updates the weights start again.
// Returns the row's entry of q (0 when no row was computed).
double simplex_engine::primal_update_weights(primal_state& st, int32_t q, int32_t leave,
                                             const std::vector<double>& alpha) {
  const int32_t out_col = head[leave];
  const double ar = alpha[leave];
  // The reduced costs and the weights are updated only for a real exchange.
  const bool exchange_ok = basis_exchange_ok(q, out_col);
  const bool update_d = st.d_valid && exchange_ok && reduced_cost_pivot_ok(q, out_col, ar);
  bool devex = st.rule == pricing_rule::devex;
  bool steepest = st.rule == pricing_rule::steepest_edge;
  if ((devex || steepest) && !edge_norm_pivot_ok(q, out_col, leave, steepest ? ar : 1.0)) devex = steepest = false;
  if (!devex && !steepest && !update_d) return 0.0;
  std::fill(rho.begin(), rho.end(), 0.0);
  rho[leave] = 1.0;
  lu.btran(rho);
  if (!pivot_row_input_ok(rho)) return 0.0;
  compute_pivot_row(rho);
  const double row_pivot = row_val[q];
  const double wq = weight[q];
  const double step = d[q] / ar;
  if (steepest) {
    std::copy(alpha.begin(), alpha.end(), tau.begin());
    lu.btran(tau);
  }
  const double g = wq / (ar * ar);
  double devex_s = 0.0;
  bool devex_update = false;
  if (devex) {
    if (++st.devex_updates > opt.devex_reset_period) {
      st.weights_ready = false;  // reset at the next pass
    } else {
      double norm = 0.0;
      for (int32_t r = 0; r < m; ++r) norm += alpha[r] * alpha[r];
      devex_s = std::max(1.0, std::sqrt(norm) / std::fabs(ar));
      devex_update = true;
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
    if (devex_update) {
      const double w = arj * devex_s * arj * devex_s;
      if (w > weight[j]) weight[j] = w;
    } else if (steepest) {
      const double tj = j < n ? column_dot(j, tau) : tau[j - n];
      const double ratio = arj / ar;
      weight[j] = std::max(weight[j] + arj * (arj * g - 2.0 * tj / ar), ratio * ratio + 1.0);
    }
    if (reprice) pr[j] = failed ? 0.0 : candidate_price(j, k, failed);
  }
  if (update_d || !st.d_valid) {
    d[out_col] = -step;
    d[q] = 0.0;
  }
  if (devex_update) weight[out_col] = devex_s;
  else if (steepest) weight[out_col] = std::max(g, 1.0);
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

// Basis change at position r; a row pivot (0: none computed) that disagrees with the column
// pivot makes the next pass refactorize instead of updating the factors.
void simplex_engine::update_basis(int32_t r, int32_t q, const std::vector<double>& alpha, double row_pivot) {
  const int32_t p = head[r];
  const double col_pivot = alpha[r];
  // The step is taken all the same; the answer is checked at the end.
  if (std::fabs(col_pivot) < opt.min_acceptable_pivot)
    ZR_LOG(error, ulmo,
           "Pivot leaves row uncovered: iter = %zd; leaving_row = %zd; leaving_col = %zd; entering_col = %zd; "
           "true_pivot(direction) = %g; update_row_pivot = %g (min acceptable = %g).",
           static_cast<size_t>(iter), static_cast<size_t>(r), static_cast<size_t>(p), static_cast<size_t>(q), col_pivot,
           row_pivot, opt.min_acceptable_pivot);
  pos[p] = -1;
  head[r] = q;
  pos[q] = r;
  const bool agree = row_pivot == 0.0 || std::fabs(row_pivot - col_pivot) <=
                                             (1.0 + std::min(std::fabs(col_pivot), std::fabs(row_pivot))) *
                                                 opt.refactor_threshold;
  if (!agree || !lu.update(r, alpha, a, q)) lu.clear();
}

// The perturbation is taken out before any final verdict (optimal or unbounded): the basis
// is then priced again with the true costs and bounds. False when there was none.
bool simplex_engine::primal_drop_perturbation(primal_state& st) {
  if (!st.perturbed) return false;
  st.perturbed = false;
  remove_bound_perturbation();
  cwork = cost;
  lu.clear();
  st.reason = "check";
  return true;
}

simplex_outcome simplex_engine::primal() {
  const int64_t first = iter;
  method_repairs = 0;
  beta_dse = false;  // the primal's pivots leave the dual weights behind
  d_precise = false;  // and update the reduced costs
  lu.clear();  // start from fresh factors and values
  primal_prices.recompute();
  primal_state st;
  st.perturbed = opt.perturbation && price_tol.empty();
  if (st.perturbed) primal_perturb();
  else cwork = cost;
  st.rule = opt.feasibility_pricing;
  phase = 1;
  log_iteration(1, -1, -1, "", true);
  simplex_outcome out = simplex_outcome::failure;
  for (;;) {
    if (limit_reached(out)) break;
    const bool was_phase_one = phase == 1;
    if (!primal_refactor(st) || !primal_phase_costs(st)) {
      out = simplex_outcome::failure;
      break;
    }
    if (was_phase_one && !st.phase_one && !st.feasible_reported) {
      st.feasible_reported = true;
      const simplex_status before = status;
      status = simplex_status::primal_feasible;
      show_deviations();
      status = before;
    }
    const bool fresh_d = st.phase_one || !st.d_valid;
    const int32_t q = primal_price(st, fresh_d);
    st.d_valid = !st.phase_one;
    if (q < 0) {
      if (!fresh_d) {
        ZR_LOG(info, ulmo, "Primal optimal reached, double checking.");
        st.d_valid = false;  // confirm the end with reduced costs computed afresh
        continue;
      }
      if (primal_drop_perturbation(st)) continue;
      if (st.phase_one) {
        ZR_LOG(info, ulmo, "Infeasible problem! infeasibility = %f", max_primal_infeasibility());
        cert = work_y;  // B^-T of the phase-one costs: the Farkas multipliers
        out = simplex_outcome::infeasible;
      } else {
        out = simplex_outcome::optimal;
      }
      break;
    }
    std::vector<double>& alpha = work_col;
    load_column(q, alpha);
    lu.ftran(alpha);
    if (st.rule == pricing_rule::steepest_edge) {
      // The exact weight replaces the updated one; one far off means all are.
      double g = 1.0;
      for (int32_t r = 0; r < m; ++r) g += alpha[r] * alpha[r];
      const double old = weight[q];
      weight[q] = g;
      if (std::fabs(std::sqrt(g) - std::sqrt(std::max(old, 0.0))) / std::sqrt(g) > opt.recompute_edge_norm_threshold) {
        st.weights_ready = false;
        st.refactor_request = true;
        st.reason = "norm";
      }
      primal_recompute_at(q);
      if (old < 0.25 * g) continue;  // its price was overstated: choose again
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
    primal_step step = !st.phase_one       ? primal_ratio_test(alpha, dir, room)
                       : opt.phase_one_walk ? primal_phase_one_ratio_test(alpha, dir, room, d[q])
                                            : primal_first_bound_ratio_test(alpha, dir, room);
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
      if (!st.phase_one && !fresh_d) {
        ZR_LOG(info, ulmo, "Infinite step length, double checking...");
        st.d_valid = false;
        continue;
      }
      // The ray may descend only for the perturbed costs: decide with the true ones.
      if (!st.phase_one && primal_drop_perturbation(st)) continue;
      if (!st.phase_one) {
        cert.assign(nt, 0.0);
        for (int32_t r = 0; r < m; ++r) cert[head[r]] = -dir * alpha[r];
        cert[q] = dir;
        out = simplex_outcome::unbounded;
        break;
      }
      // Phase one cannot descend without end: on fresh factors this is a numerical fault.
      if (lu.update_count() != 0) {
        ZR_LOG(info, ulmo, "Infinite step length, double checking...");
        st.reason = "check";
        st.refactor_request = true;
        continue;
      }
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
    if (step.leave < 0) {
      // Bound flip of the entering variable.
      x[q] = dir > 0 ? up[q] : lo[q];
      primal_recompute_at(q);
      log_iteration(1, -1, q, "", false);
      continue;
    }
    const int32_t out_col = head[step.leave];
    const double row_pivot = primal_update_weights(st, q, step.leave, alpha);
    x[out_col] = step.bound;
    update_basis(step.leave, q, alpha, row_pivot);
    // Phase one prices the basic columns only: the leaving column's cost falls to zero.
    if (st.phase_one && pos[out_col] >= 0)
      ZR_LOG(error, ulmo, "Variable (%zd) should be non-basic!", static_cast<size_t>(out_col));
    // The weights' update repriced the pivot row's columns.
    primal_recompute_at(q);
    primal_recompute_at(out_col);
    log_iteration(1, out_col, q, "", false);
  }
  if (st.perturbed) {
    remove_bound_perturbation();
    cwork = cost;
  }
  ZR_LOG(info, ulmo, "Primal: %lld iterations.", static_cast<long long>(iter - first));
  log_bar();
  return out;
}

}  // namespace zr::ulmo::engine_internal
