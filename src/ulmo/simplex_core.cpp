// solve_lp: the engine run over the settings tried until an answer passes its check.
#include "ulmo/simplex_core.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"
#include "ulmo/solution_check.hpp"

namespace zr::ulmo {

namespace engine_internal {

// The check of an answer against the unscaled problem; limits and failures need none.
// An infeasibility is proven at the simplex's own feasibility tolerance (no point comes that
// close); an optimum and a ray are accepted at the solution tolerance.
answer_check check_answer(const lp_problem& p, const simplex_result& r, const simplex_options& o) {
  const double tol = o.solution_tolerance;
  switch (r.outcome) {
    case simplex_outcome::optimal: return check_optimal(p, r.x, r.row_dual, tol, &r.basis);
    case simplex_outcome::infeasible: return check_infeasible(p, r.farkas, std::min(tol, o.primal_tolerance));
    case simplex_outcome::unbounded: return check_unbounded(p, r.x, r.ray, tol);
    default: {
      answer_check c;
      c.ok = true;
      return c;
    }
  }
}

const char* outcome_word(simplex_outcome o) {
  switch (o) {
    case simplex_outcome::optimal: return "optimal";
    case simplex_outcome::infeasible: return "infeasible";
    case simplex_outcome::unbounded: return "unbounded";
    case simplex_outcome::iteration_limit: return "iteration limit";
    case simplex_outcome::time_limit: return "time limit";
    case simplex_outcome::failure: return "failure";
    case simplex_outcome::feasible: return "feasible";
    case simplex_outcome::abnormal: return "abnormal";
  }
  return "unknown";
}

// A problem without cells: every row's activity is zero and each column goes to the bound its
// cost favours (the one nearest zero when it has no cost).
simplex_result solve_without_cells(const lp_problem& p) {
  simplex_result r;
  for (int32_t i = 0; i < p.rows; ++i)
    if (p.row_lower[i] > 0.0 || p.row_upper[i] < 0.0) {
      r.outcome = simplex_outcome::infeasible;
      r.farkas.assign(p.rows, 0.0);
      r.farkas[i] = p.row_lower[i] > 0.0 ? -1.0 : 1.0;
      r.x.assign(p.cols, 0.0);
      return r;
    }
  r.x.assign(p.cols, 0.0);
  int32_t ray_column = -1;
  for (int32_t j = 0; j < p.cols; ++j) {
    const double c = p.cost[j], l = p.col_lower[j], u = p.col_upper[j];
    const double nearest = std::isfinite(l) && std::isfinite(u) ? (std::fabs(l) <= std::fabs(u) ? l : u)
                           : std::isfinite(l)                   ? l
                           : std::isfinite(u)                   ? u
                                                                : 0.0;
    r.x[j] = c > 0.0 && std::isfinite(l) ? l : c < 0.0 && std::isfinite(u) ? u : nearest;
    if (ray_column < 0 && ((c > 0.0 && !std::isfinite(l)) || (c < 0.0 && !std::isfinite(u)))) ray_column = j;
    r.objective += c * r.x[j];
  }
  if (ray_column >= 0) {
    r.outcome = simplex_outcome::unbounded;
    r.ray.assign(p.cols, 0.0);
    r.ray[ray_column] = p.cost[ray_column] > 0.0 ? -1.0 : 1.0;
    return r;
  }
  r.outcome = simplex_outcome::optimal;
  r.row_dual.assign(p.rows, 0.0);
  r.reduced_cost = p.cost;
  return r;
}

bool without_cells(const lp_problem& p) {
  return std::all_of(p.a.value.begin(), p.a.value.end(), [](double v) { return v == 0.0; });
}

}  // namespace engine_internal

bool empty_problem(const lp_problem& p) {
  if (p.rows > 0 && p.cols > 0 && !engine_internal::without_cells(p)) return false;
  if (p.rows == 0 || p.cols == 0) ZR_LOG(error, ulmo, "Unable to initialization Dual model");
  ZR_LOG(error, ulmo, "Initial dual model is empty!");
  return true;
}

simplex_result solve_lp(const lp_problem& problem, const simplex_options& options) {
  // Every vector of the problem sized by its rows and columns, the matrix's cells inside them.
  const size_t rows = static_cast<size_t>(std::max(problem.rows, 0)), cols = static_cast<size_t>(std::max(problem.cols, 0));
  const csc_matrix& pa = problem.a;
  bool sizes_ok = problem.rows >= 0 && problem.cols >= 0 && pa.rows == problem.rows && pa.cols == problem.cols &&
                  pa.start.size() == cols + 1 && problem.cost.size() == cols && problem.col_lower.size() == cols &&
                  problem.col_upper.size() == cols && problem.row_lower.size() == rows &&
                  problem.row_upper.size() == rows;
  if (sizes_ok) {
    sizes_ok = pa.start.front() == 0 && pa.index.size() == pa.value.size() &&
               static_cast<size_t>(pa.start.back()) == pa.index.size() && std::is_sorted(pa.start.begin(), pa.start.end()) &&
               std::all_of(pa.index.begin(), pa.index.end(), [&](int32_t i) { return i >= 0 && i < problem.rows; });
  }
  if (!sizes_ok) {
    size_t objs = 0;
    for (double c : problem.cost) objs += c != 0.0;
    ZR_LOG(error, ulmo, "Initial dual model has invalid sizes! LP model: %s",
           !problem.summary.empty()
               ? problem.summary
               : std::string(ssb("[rows=%zd; cols=%zd]; cells=%zd; non-zero objs=%zd", rows, cols, pa.value.size(), objs).c_str()));
    return simplex_result{};
  }
  // Tolerances outside their ranges would silently break the tests they steer.
  const struct { const char* name; double value, lo, hi; } tol[] = {
      {"primal feasibility tolerance", options.primal_tolerance, 1e-20, 1.0},
      {"dual feasibility tolerance", options.dual_tolerance, 1e-20, 1.0},
      {"drop tolerance", options.drop_tolerance, 1e-20, 1.0},
      {"Harris ratio", options.harris_ratio, 0.0, 1.0},
      {"minimum acceptable pivot", options.min_acceptable_pivot, 1e-20, 1.0},
      {"ratio test zero threshold", options.ratio_test_zero, 1e-20, 1.0},
      {"LU singular threshold", options.lu_singular_threshold, 1e-20, 1.0},
      {"LU pivot threshold", options.lu_pivot_threshold, 1e-20, 1.0},
      {"solution tolerance", options.solution_tolerance, 1e-20, 1.0},
      {"initial condition threshold", options.initial_condition_threshold, 1.0, 1e100},
      {"ministep factor", options.ministep_factor, 0.0, 1.0},
      {"dual small pivot threshold", options.dual_small_pivot, 1e-20, 1.0},
      {"primal small pivot threshold", options.primal_small_pivot, 1e-20, 1.0},
      {"refactor threshold", options.refactor_threshold, 1e-20, 1.0},
      {"reduced cost recompute threshold", options.recompute_reduced_cost_threshold, 1e-20, 1.0},
      {"edge norm recompute threshold", options.recompute_edge_norm_threshold, 0.0, 1e10},
      {"relative cost perturbation", options.perturb_relative, 1e-20, 1.0},
      {"absolute cost perturbation", options.perturb_absolute, 1e-20, 1.0},
  };
  for (const auto& t : tol)
    if (!(t.value >= t.lo && t.value <= t.hi)) {
      ZR_LOG(error, ulmo, "Simplex option <%s> = %g is outside [%g, %g].", t.name, t.value, t.lo, t.hi);
      return simplex_result{};
    }
  // The solver object refuses such a problem (empty_problem); called directly, the bounds decide.
  if (engine_internal::without_cells(problem)) {
    simplex_result r = engine_internal::solve_without_cells(problem);
    const answer_check c = engine_internal::check_answer(problem, r, options);
    if (c.ok) return r;
    ZR_LOG(error, ulmo, "The answer <%s> of a problem without cells failed its check (%s).", engine_internal::outcome_word(r.outcome),
           c.failed);
    return simplex_result{};
  }
  // The given settings first. An answer (optimal, infeasible, unbounded) is checked against the
  // problem as given; one that fails its check is a wrong answer of those settings, and the
  // problem is solved again with the other scaling, the other method, and both; last, both
  // methods on the problem scaled to the largest value of each row and column, until an answer
  // passes (none passing leaves the solve undecided). Every other end of the given settings (a
  // limit, a feasible stop, a failure, an abnormal end) is the solve's end; of the settings tried
  // after a wrong answer, a failure or an abnormal end moves on to the next.
  const auto start = std::chrono::steady_clock::now();
  constexpr int kAttempts = 6;
  simplex_options attempts[kAttempts] = {options, options, options, options, options, options};
  attempts[1].scaling = !options.scaling;
  attempts[2].dual = !options.dual;
  attempts[3].scaling = !options.scaling;
  attempts[3].dual = !options.dual;
  for (int k = 4; k < kAttempts; ++k) {
    attempts[k].scaling = true;
    attempts[k].scale_method = scaling_method::max_value;
    attempts[k].dual = k == 4 ? options.dual : !options.dual;
  }
  int64_t phase_one = 0, phase_two = 0, dual_one = 0, dual_two = 0, refactorizations = 0;
  simplex_result res;
  for (int k = 0; k < kAttempts; ++k) {
    simplex_options o = attempts[k];
    if (options.iteration_limit > 0) {
      o.iteration_limit = options.iteration_limit - (phase_one + phase_two);
      if (o.iteration_limit <= 0) {
        res.outcome = simplex_outcome::iteration_limit;
        break;
      }
    }
    engine_internal::simplex_engine s(problem, o, start);
    res = s.run();
    answer_check c = engine_internal::check_answer(problem, res, options);
    // An edge of the optimum's basis that gains beyond the tolerance is taken, and the simplex
    // goes on from there; the objective falls at every step, so no basis comes back.
    while (res.outcome == simplex_outcome::optimal && !c.ok && c.edge_leave >= 0) {
      ZR_LOG(info, ulmo, "Simplex answer <optimal> failed its check: an edge of its basis improves the objective by %g; "
             "taking it.", c.edge_fall);
      const double before = res.objective;
      res = s.run_edge(c.edge_enter, c.edge_leave, c.edge_leave_upper);
      c = engine_internal::check_answer(problem, res, options);
      if (!(res.objective < before)) break;
    }
    // An optimum that fails only for want of precision is polished first.
    if (res.outcome == simplex_outcome::optimal && !c.ok) {
      ZR_LOG(info, ulmo, "Simplex answer <optimal> failed its check (%s): polishing it.", c.failed);
      res = s.run_polish();
      c = engine_internal::check_answer(problem, res, options);
    }
    phase_one += res.phase_one_iterations;
    phase_two += res.phase_two_iterations;
    dual_one += res.dual_phase_one_iterations;
    dual_two += res.dual_phase_two_iterations;
    refactorizations += res.refactorizations;
    res.phase_one_iterations = phase_one;
    res.phase_two_iterations = phase_two;
    res.dual_phase_one_iterations = dual_one;
    res.dual_phase_two_iterations = dual_two;
    res.refactorizations = refactorizations;
    res.attempts = k + 1;
    const bool answered = res.outcome == simplex_outcome::optimal || res.outcome == simplex_outcome::infeasible ||
                          res.outcome == simplex_outcome::unbounded;
    const bool broke = res.outcome == simplex_outcome::failure || res.outcome == simplex_outcome::abnormal;
    if (!answered && (k == 0 || !broke)) return res;
    if (c.ok && answered) {
      ZR_LOG(info, ulmo, "Simplex answer <%s> checked: primal violation %g, dual violation %g, gap %g, separation %g.",
             engine_internal::outcome_word(res.outcome), c.primal_violation, c.dual_violation, c.gap, c.separation);
      // A ray from a point that only the tolerances admit proves nothing when no point exists
      // (x1 >= 1e-9 by a row of 1e9 x1 >= 1, x1 <= 0 by another): the other method's certificate
      // of infeasibility, if it holds in exact terms, decides.
      if (res.outcome == simplex_outcome::unbounded && c.primal_violation > 0.0) {
        simplex_options other = o;
        other.dual = !o.dual;
        if (options.iteration_limit > 0)
          other.iteration_limit = std::max<int64_t>(1, options.iteration_limit - res.phase_one_iterations - res.phase_two_iterations);
        engine_internal::simplex_engine confirm(problem, other, start);
        simplex_result alt = confirm.run();
        if (alt.outcome == simplex_outcome::infeasible && engine_internal::check_answer(problem, alt, options).exact) {
          ZR_LOG(info, ulmo, "Simplex answer <unbounded> starts from a point within the tolerances only; the %s simplex "
                 "proves the model infeasible.", other.dual ? "dual" : "primal");
          alt.phase_one_iterations += res.phase_one_iterations;
          alt.phase_two_iterations += res.phase_two_iterations;
          alt.dual_phase_one_iterations += res.dual_phase_one_iterations;
          alt.dual_phase_two_iterations += res.dual_phase_two_iterations;
          alt.refactorizations += res.refactorizations;
          alt.attempts = res.attempts;
          return alt;
        }
      }
      return res;
    }
    if (answered)
      ZR_LOG(warning, ulmo,
             "Simplex answer <%s> failed its check (%s): primal violation %g, dual violation %g, gap %g, "
             "separation %g.",
             engine_internal::outcome_word(res.outcome), c.failed, c.primal_violation, c.dual_violation, c.gap,
             c.separation);
    if (k + 1 < kAttempts)
      ZR_LOG(info, ulmo, "Solving again: %s simplex, scaling %s.", attempts[k + 1].dual ? "dual" : "primal",
             !attempts[k + 1].scaling                                    ? "off"
             : attempts[k + 1].scale_method == scaling_method::max_value ? "to the largest values"
                                                                         : "on");
    else
      ZR_LOG(warning, ulmo, "No simplex answer passed its check against the model; the solve ends undecided.");
    res.outcome = simplex_outcome::abnormal;
  }
  res.farkas.clear();
  res.ray.clear();
  return res;
}

}  // namespace zr::ulmo
