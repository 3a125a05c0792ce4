// The engine's run: the start, the phases by the chosen method and the reoptimizations until an
// optimum passes its check, the polish of an optimum, and the time limit.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo::engine_internal {

bool simplex_engine::time_reached(simplex_outcome& out) const {
  if (opt.time_limit > 0.0 &&
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() >= opt.time_limit) {
    out = simplex_outcome::time_limit;
    return true;
  }
  return false;
}

// Moves boxed non-basic columns to the bound their reduced cost asks for; true when any moved
// (the basic values are then stale).
bool simplex_engine::flip_boxed_to_dual_feasible() {
  const double tol = opt.dual_tolerance;
  bool moved = false;
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j] || !std::isfinite(lo[j]) || !std::isfinite(up[j])) continue;
    if (d[j] > tol && x[j] != lo[j]) { x[j] = lo[j]; moved = true; }
    else if (d[j] < -tol && x[j] != up[j]) { x[j] = up[j]; moved = true; }
  }
  return moved;
}

// An optimum within the dual tolerance may still be far from the optimal objective: a
// wrong-signed reduced cost below the tolerance gains its value times the distance to the
// column's other bound, which may be huge or infinite (and through a huge cell a tiny reduced
// cost stands for a large one). When that could move the objective by more than 1e-9 of
// itself (or always, after a failed check), the primal prices again with tolerances at the
// round-off level of each reduced cost; its answer is kept only when it ends optimal.
// The counterpart for the values: a basic value outside its bounds by less than the tolerance
// is an optimum of the model with that bound moved, and putting it back costs its violation
// times the dual ratio test of its row, which through a huge cell may be large. When those
// costs could move the objective by more than 1e-9 of itself, the dual removes the violations
// at the round-off level of each bound; its answer is kept only when it ends optimal.
simplex_outcome simplex_engine::polish_values(simplex_outcome out) {
  if (out != simplex_outcome::optimal || !refactor()) return out;
  cwork = cost;
  compute_basic_values();
  compute_reduced_costs(cwork);
  double objective = 0.0;
  for (int32_t j = 0; j < nt; ++j) objective += cost[j] * x[j];
  const double scale = std::max(1.0, std::fabs(objective));
  constexpr int max_rows = 500;
  int rows = 0;
  double gain = 0.0;
  for (int32_t r = 0; r < m && rows < max_rows; ++r) {
    const int32_t p = head[r];
    const double below = lo[p] - x[p], above = x[p] - up[p];
    const double v = std::max(below, above);
    if (!(v > 0.0)) continue;
    ++rows;
    std::fill(rho.begin(), rho.end(), 0.0);
    rho[r] = 1.0;
    lu.btran(rho);
    compute_pivot_row(rho);
    // The dual step that makes p leave at its bound: the smallest ratio of the row.
    const double s = below > 0.0 ? 1.0 : -1.0;
    double step = inf;
    for (int32_t j : row_nz) {
      const double aj = s * row_val[j];
      const bool fl = std::isfinite(lo[j]), fu = std::isfinite(up[j]);
      const bool enters_up = fu ? x[j] == up[j] : !fl, enters_down = fl ? x[j] == lo[j] : !fu;
      if ((aj > 0.0 && enters_up) || (aj < 0.0 && enters_down)) step = std::min(step, std::max(0.0, -d[j] / aj));
    }
    gain += v * step;
  }
  for (int32_t j : row_nz) row_val[j] = 0.0;
  row_nz.clear();
  if (!(gain > 1e-9 * scale)) return out;
  polish_start start{head, pos, x};
  const int64_t keep_limit = opt.iteration_limit;
  const int64_t cap = iter + std::max<int64_t>(1000, 10 * static_cast<int64_t>(m));
  if (opt.iteration_limit == 0 || cap < opt.iteration_limit) opt.iteration_limit = cap;
  bound_tol.assign(nt, 0.0);
  for (int32_t j = 0; j < nt; ++j) bound_tol[j] = 1e-12 * std::max({1.0, std::fabs(lo[j]) < inf ? std::fabs(lo[j]) : 0.0,
                                                                   std::fabs(up[j]) < inf ? std::fabs(up[j]) : 0.0});
  ZR_LOG(info, ulmo, "Polishing the optimum's values with the dual simplex at round-off tolerances (possible cost %g, objective %g).",
         gain, objective);
  beta_dse = false;
  // The repair pivots on the small entries that make it costly: the pivot filter goes down to
  // where the factors still hold (the answer is checked afterwards).
  const double keep_pivot = opt.min_acceptable_pivot;
  opt.min_acceptable_pivot = std::min(keep_pivot, 1e-12);
  const simplex_outcome polished = dual(false);
  opt.min_acceptable_pivot = keep_pivot;
  bound_tol.clear();
  opt.iteration_limit = keep_limit;
  cwork = cost;
  has_shifts = false;
  return restore_unless_optimal(polished, start, out);
}

simplex_outcome simplex_engine::polish(simplex_outcome out, bool always) {
  out = polish_values(out);
  if (out != simplex_outcome::optimal || !refactor()) return out;
  cwork = cost;
  compute_basic_values();
  compute_reduced_costs(cwork);
  const std::vector<double>& y = work_y;
  std::vector<double> tol(nt, 0.0);
  double objective = 0.0, gain = 0.0;
  for (int32_t j = 0; j < nt; ++j) objective += cost[j] * x[j];
  const double scale = std::max(1.0, std::fabs(objective));
  constexpr int max_ratio_tests = 500;
  int ratio_tests = 0;
  std::vector<double> alpha(m);
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || lo[j] == up[j]) continue;
    double terms = std::fabs(cost[j]);
    if (j < n) {
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) terms += std::fabs(a.value[e] * y[a.index[e]]);
    } else {
      terms += std::fabs(y[j - n]);
    }
    tol[j] = std::min(opt.dual_tolerance, 1e-12 * terms);
    // The distance the column can still go in the direction its reduced cost favours: up to
    // its other bound, and (for the first few hundred that matter) no further than the
    // first basic value it drives to a bound.
    double room = 0.0;
    if (d[j] < -tol[j]) room = up[j] - x[j];
    else if (d[j] > tol[j]) room = x[j] - lo[j];
    if (!(room > 0.0)) continue;
    if (std::fabs(d[j]) * room > 1e-12 * scale && ratio_tests < max_ratio_tests) {
      ++ratio_tests;
      load_column(j, alpha);
      lu.ftran(alpha);
      const double dj_dir = d[j] < 0.0 ? 1.0 : -1.0;
      room = std::min(room, primal_ratio_test(alpha, dj_dir, entering_room(j, dj_dir), false).theta);
    }
    gain += std::fabs(d[j]) * room;
  }
  if (!always && !(gain > 1e-9 * scale)) return out;
  polish_start start{head, pos, x};
  const int64_t keep_limit = opt.iteration_limit;
  // The primal counts its iterations from 0.
  const int64_t cap = std::max<int64_t>(1000, 10 * static_cast<int64_t>(m));
  if (opt.iteration_limit == 0 || cap < opt.iteration_limit) opt.iteration_limit = cap;
  price_tol.swap(tol);
  ZR_LOG(info, ulmo, "Polishing the optimum with the primal simplex at round-off tolerances (possible gain %g, objective %g).", gain, objective);
  // The primal's phases in turn, sharing the iteration budget: values the optimum (or a phase-two
  // run, which does not take them back itself) left outside their bounds go back inside them in
  // phase one, and phase two ends the polish once it leaves every value inside (a round without
  // an iteration ends it too, at its start).
  const int64_t budget = opt.iteration_limit;
  simplex_outcome polished = simplex_outcome::feasible;
  for (int64_t used = 0, before = -1; used > before;) {
    before = used;
    if (max_primal_infeasibility() > opt.primal_tolerance) {
      polished = primal_phase_one();
      used += iter;
    }
    if (polished != simplex_outcome::feasible || used >= budget) break;
    opt.iteration_limit = budget - used;
    phase = 2;
    polished = primal();
    used += iter;
    if (polished != simplex_outcome::optimal || !(max_primal_infeasibility() > opt.primal_tolerance) || used >= budget)
      break;
    opt.iteration_limit = budget - used;
    polished = simplex_outcome::feasible;
  }
  price_tol.clear();
  opt.iteration_limit = keep_limit;
  return restore_unless_optimal(polished, start, out);
}

// The driver's primal phase one: the working objective is replaced by the phase-one costs of
// the basic columns for the run and put back after it, unless the run proved the model
// infeasible (its costs then stay with the Farkas multipliers they gave).
simplex_outcome simplex_engine::primal_phase_one() {
  phase = 1;
  std::vector<double> objective(nt, 0.0);
  objective.swap(cwork);
  update_objective_for_primal_one_phase(all_positions);
  const simplex_outcome out = primal();
  if (out != simplex_outcome::infeasible) cwork.swap(objective);
  return out;
}

// The solve from the starting basis: phase one by the chosen method, then the phase-two runs.
// After every phase-two run the non-basic values come from their bounds, the basis is
// factorized afresh with the basic values, the cost shifts are removed, and an optimum is
// checked: a primal violation goes back to the dual, a dual one to the primal, until the check
// passes or the reoptimization limit is reached (the run then ends feasible, undecided).
simplex_outcome simplex_engine::drive() {
  status = simplex_status::init;
  phase = 1;
  simplex_outcome out = simplex_outcome::failure;
  const auto is_limit = [](simplex_outcome o) {
    return o == simplex_outcome::iteration_limit || o == simplex_outcome::time_limit;
  };
  // The primal phase one's end as a status; false after a failure or at a limit (out says which).
  const auto primal_feasibility = [&](const char* failed) {
    out = primal_phase_one();
    if (out == simplex_outcome::failure) {
      ZR_LOG(error, ulmo, "%s", failed);
      return false;
    }
    if (is_limit(out)) return false;
    status = out == simplex_outcome::infeasible ? simplex_status::primal_infeasible
             : out == simplex_outcome::abnormal ? simplex_status::abnormal
                                                : simplex_status::primal_feasible;
    return true;
  };
  if (!opt.dual) {
    cwork = cost;
    if (!primal_feasibility("A critical error occurred during {phase 1} of primal simplex")) return out;
  } else {
    cwork = cost;
    has_shifts = false;
    // The perturbation asked for moves the costs before the dual decides on its phase one.
    if (opt.dual_cost_perturbation) perturb_by_bound_type();
    compute_reduced_costs(cwork);
    if (flip_boxed_to_dual_feasible()) compute_basic_values();
    status = simplex_status::dual_feasible;
    if (max_dual_infeasibility(false) >= opt.dual_tolerance) {
      out = dual_phase_one();
      if (is_limit(out)) return out;
      if (out == simplex_outcome::failure && dual_stalled) {
        // A stalled phase one leaves a sound basis: the primal goes on from it with its own
        // phase one (the phase's cycle of seven pivots on an unbounded LP had ended the solve
        // with a critical error).
        if (!fresh_state()) return simplex_outcome::failure;
        ZR_LOG(info, ulmo, "Dual phase one made no progress; finishing with the primal simplex.");
        cwork = cost;
        has_shifts = false;
        if (!primal_feasibility("A critical error occurred during {phase 1} of primal simplex")) return out;
      } else if (out == simplex_outcome::failure) {
        ZR_LOG(error, ulmo, "A critical error occurred during phase I");
        return out;
      } else {
        if (!fresh_state()) return simplex_outcome::failure;
        if (out == simplex_outcome::optimal) {
          // A dual still infeasible after the phase says that the model is infeasible or
          // unbounded, or that round-off kept a dual feasible basis out of reach: the primal
          // tells which, or solves the model, from its own phase one.
          const double left = max_dual_infeasibility(true);
          if (left >= opt.dual_tolerance + 1e-6) {
            ZR_LOG(warning, ulmo, "Infeasible after first phase.");
            ZR_LOG(info, ulmo, "Dual phase one left dual infeasibilities (%g); finishing with the primal simplex.", left);
            cwork = cost;
            has_shifts = false;
            if (!primal_feasibility("A critical error occurred during {phase 1} of primal simplex")) return out;
          }
        } else {
          status = out == simplex_outcome::unbounded  ? simplex_status::primal_unbounded
                   : out == simplex_outcome::abnormal ? simplex_status::abnormal
                                                      : simplex_status::dual_unbounded;
        }
      }
    }
  }
  show_deviations();
  if (status != simplex_status::primal_feasible && status != simplex_status::dual_feasible)
    ZR_LOG(error, ulmo, "Problem should be feasible after {phase 1}");
  phase = 2;
  const int64_t limit = std::max<int64_t>(1, opt.reoptimization_limit);
  for (int64_t cycle = 0;;) {
    if (status != simplex_status::primal_feasible && status != simplex_status::dual_feasible) break;
    const bool by_primal = status == simplex_status::primal_feasible;
    out = by_primal ? primal() : dual(false);
    // Costs perturbed once are not perturbed again after their removal.
    if (!by_primal) dual_perturbed = true;
    if (!by_primal) log_bar();
    if (out == simplex_outcome::failure) {
      ZR_LOG(error, ulmo, "A critical error occurred during {phase 2} of %s simplex", by_primal ? "primal" : "dual");
      return out;
    }
    if (is_limit(out)) return out;
    status = out == simplex_outcome::optimal      ? simplex_status::optimal
             : out == simplex_outcome::unbounded  ? simplex_status::primal_unbounded
             : out == simplex_outcome::abnormal   ? simplex_status::abnormal
             : by_primal                          ? simplex_status::primal_infeasible
                                                  : simplex_status::dual_unbounded;
    reset_nonbasic_values();
    cwork = cost;
    has_shifts = false;
    if (!lu.valid() || lu.update_count() != 0) {
      // A failed refactorization goes on with the factors the run ended with.
      lu_factor kept = lu;
      std::vector<int32_t> kept_head = head, kept_pos = pos;
      std::vector<double> kept_x = x;
      if (!refactor()) {
        ZR_LOG(warning, ulmo, "Post-phase-II basis refactorization failed; solution validity may be reduced.");
        lu = std::move(kept);
        head = std::move(kept_head);
        pos = std::move(kept_pos);
        x = std::move(kept_x);
      }
    }
    compute_basic_values();
    dual_prices.recompute();
    show_deviations();
    if (status == simplex_status::optimal) {
      const double pr = max_primal_residual(), dr = max_dual_residual();
      const double tol = opt.solution_tolerance;
      if (pr > tol || dr > tol) {
        ZR_LOG(warning, ulmo,
               "OPTIMAL reported, yet residuals above tolerance after shift removal: primal residual (%f) or "
               "dual_residual(%f) more than solution_feasibility_tolerance (%f)",
               pr, dr, tol);
        ++cycle;
      } else {
        const double ptol = std::max(opt.primal_tolerance, pr), dtol = std::max(opt.dual_tolerance, pr);
        compute_reduced_costs(cwork);
        const double pi = max_primal_infeasibility(), di = max_dual_infeasibility(true);
        if (pi > ptol && di > dtol) {
          ZR_LOG(warning, ulmo, "OPTIMAL reported, yet both infeasibilities above tolerance.");
          ++cycle;
        } else if (pi > ptol || di > dtol) {
          // A primal violation goes back to the dual, a dual one to the primal.
          const bool primal_side = pi > ptol;
          if (cycle >= limit) {
            if (primal_side) ZR_LOG(warning, ulmo, "Primal infeasibility still high, max reoptimizations reached.");
            else ZR_LOG(warning, ulmo, "Dual infeasibility still high, max reoptimizations reached.");
            break;
          }
          if (primal_side) ZR_LOG(info, ulmo, "Re-optimizing with dual simplex ...");
          else ZR_LOG(info, ulmo, "Re-optimizing with primal simplex ...");
          status = primal_side ? simplex_status::dual_feasible : simplex_status::primal_feasible;
          ++cycle;
        } else {
          ++cycle;
        }
      }
    }
    simplex_outcome limit_out;
    if (time_reached(limit_out)) return limit_out;
    if (cycle >= limit) break;
  }
  switch (status) {
    case simplex_status::optimal: return simplex_outcome::optimal;
    case simplex_status::primal_feasible:
    case simplex_status::dual_feasible: return simplex_outcome::feasible;
    case simplex_status::primal_unbounded: return simplex_outcome::unbounded;
    case simplex_status::primal_infeasible:
    case simplex_status::dual_infeasible:
    case simplex_status::dual_unbounded: return simplex_outcome::infeasible;
    default: return simplex_outcome::abnormal;
  }
}

// Each non-basic value from its bounds: at the bound it sits on or went past (a leaving value a
// step left 1e-10 above its upper bound belongs there; put at its lower bound, it moved a basic
// value of an unbounded answer's point 9 outside its box), else (a column left between its
// bounds by a repair) at its finite lower bound, its finite upper bound, or 0 when free.
void simplex_engine::reset_nonbasic_values() {
  for (int32_t j = 0; j < nt; ++j) {
    if (pos[j] >= 0 || x[j] == lo[j] || x[j] == up[j]) continue;
    if (x[j] > up[j]) x[j] = up[j];
    else if (x[j] < lo[j]) x[j] = lo[j];
    else x[j] = std::isfinite(lo[j]) ? lo[j] : std::isfinite(up[j]) ? up[j] : 0.0;
  }
}

simplex_result simplex_engine::run() {
  if (!setup()) {
    res.outcome = simplex_outcome::failure;
    return res;
  }
  initial_basis();
  if (!refactor()) {
    ZR_LOG(error, ulmo, "Initial basis refactorization failed");
    res.outcome = simplex_outcome::failure;
    return res;
  }
  res.condition_bound = compute_upper_bound_condition_number();
  if (res.condition_bound > opt.initial_condition_threshold) {
    ZR_LOG(warning, ulmo, "Matrix condition number upper bound is too high: %.6f", res.condition_bound);
    res.outcome = simplex_outcome::failure;
    return res;
  }
  compute_basic_values();
  const double residual = max_primal_residual();
  if (residual > opt.primal_tolerance)
    ZR_LOG(warning, ulmo, "Primal residual of initial basis above tolerance: %.6f vs. %.6f", residual, opt.primal_tolerance);
  log_basic_variable_statistics();
  return finish(polish(drive(), false));
}

simplex_result simplex_engine::run_polish() {
  if (res.outcome != simplex_outcome::optimal) return res;
  return finish(polish(res.outcome, true));
}

simplex_result simplex_engine::run_edge(int32_t enter, int32_t leave, bool leave_upper) {
  if (res.outcome != simplex_outcome::optimal || enter < 0 || enter >= nt || leave < 0 || leave >= nt ||
      pos[enter] >= 0 || (leave != enter && pos[leave] < 0))
    return res;
  // The exchange's pivot may be tiny in the basis it leaves (1.4e-17 beside 1.4e-10), so the new
  // basis is factorized afresh rather than updated; it is the new basis that must be sound.
  if (leave != enter) {
    const int32_t r = pos[leave];
    head[r] = enter;
    pos[enter] = r;
    pos[leave] = -1;
  }
  x[leave] = leave_upper ? up[leave] : lo[leave];
  lu.clear();
  beta_dse = false;
  steepest_fresh = devex_fresh = false;
  return finish(polish(simplex_outcome::optimal, true));
}

}  // namespace zr::ulmo::engine_internal
