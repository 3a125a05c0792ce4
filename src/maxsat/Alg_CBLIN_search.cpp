// CBLIN's strategies: the stratified core-guided phase and the linear SAT-UNSAT phase with
// varying resolution and solution minimisation.
#include <algorithm>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "maxsat/Alg_CBLIN.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {
namespace {

const char* status_name(int s) {
  switch (s) {
    case 0: return "UNKNOWN";
    case 10: return "SAT";
    case 20: return "UNSAT";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    default: return "wrong_status";
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Core-guided phase

uint8_t CBLIN::weightDisjointCores(const std::shared_ptr<cblin_formula>& f) {
  const int unit = f->unitType;
  const uint64_t t0 = zr::get_system_time();
  zr::zr_vector<Lit> core;
  for (;;) {
    if (phaseTimeLimit > 0) {
      const double remaining = phaseTimeLimit - static_cast<double>(zr::get_system_time() - t0) / 1e6;
      if (remaining < 0) return 0;
      set_solver_time_budget(unit, true, remaining);
      phaseBudgetActive = true;
    } else {
      set_solver_time_budget(unit, false, unit_limit(unit));
    }
    f->calc_assumptions();
    const uint8_t r = search_sat_solver(unit, f->assumptions);
    if (r == 10) return 10;
    if (r == 20) {
      ++f->nCores;
      if (!get_core_list(unit, f->assumptions, core)) {
        ZR_LOG_AT(error, msat, 321,
                  "Weight disjoint Cores: unable to get core list (solver = %s): assumption size = %zd",
                  c_solver_unit_name(unit), static_cast<int64_t>(f->assumptions.size()));
        return 101;
      }
      const uint64_t w = f->computeCostCore(core);
      f->lbCost += w;
      f->check_gap();
      f->relax_core(core, w);
      if (f->ubCost < f->lbCost) {
        ZR_LOG_AT(error, msat, 340, "Error: Something fishy is going on: LB (%s) > UB (%s)",
                  zr::sat::weight_to_str(f->lbCost), zr::sat::weight_to_str(f->ubCost));
        return 101;
      }
      continue;
    }
    if (r != 0 || !phaseBudgetActive)
      ZR_LOG_AT(warning, msat, 307, "Weight disjoint cores: Abnormal SAT solver [%s] search result: <%s>(%d)",
                c_solver_unit_name(unit), status_name(r), r);
    else
      ZR_LOG_AT(info, msat, 303, "Weight disjoint cores: SAT solver [%s] search result: <%s>(%d) = Soft finish.",
                c_solver_unit_name(unit), status_name(r), r);
    return r;
  }
}

uint8_t CBLIN::getModelAfterCG(const std::shared_ptr<cblin_formula>& f) {
  const int unit = f->unitType;
  if (f->addedHardClauses == f->hardClauses.size())
    ZR_LOG_AT(error, msat, 709, "Error: CG phase proves UNSAT without finding new cores (solver = %s)",
              c_solver_unit_name(unit));
  updateSolver(f, unit);
  f->calc_assumptions();
  const uint8_t r = search_sat_solver(unit, f->assumptions);
  if (r != 10) return r;
  checkModel(unit, false);
  return 30;
}

uint8_t CBLIN::weightSearch(int unit) {
  phaseTimeLimit = -1;
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) {
    ZR_LOG_AT(error, msat, 469, "Weight search: Formula data missing (solver = %s)", c_solver_unit_name(unit));
    return 101;
  }
  f->inLinearPhase = false;
  auto harden = [this](const zr::zr_vector<Lit>& c, solver_unit_type u) { add_new_solver_clause(c, u); };
  bool improved = false;
  for (;;) {
    const uint8_t r = weightDisjointCores(f);
    phaseBudgetActive = false;
    if (r == 10) {
      ++f->nSatisfiable;
      improved = checkModel(unit, false);
      if (f->ubCost == f->lbCost) return 30;
      if (f->all_softs_assumed()) break;
    } else if (r == 30) {
      if (f->ubCost == f->lbCost)
        ZR_LOG_AT(info, msat, 485, "UB = LB = %s", zr::sat::weight_to_str(f->ubCost));
      else
        ZR_LOG_AT(warning, msat, 489, "UB (%s)  !=  LB (%s)", zr::sat::weight_to_str(f->ubCost),
                  zr::sat::weight_to_str(f->lbCost));
      return getModelAfterCG(f);
    } else if (r == 101 || r == 102) {
      return r;
    }
    if (timerStopped) return 10;
    f->hardenClauses(harden);
    if (f->addedHardClauses < f->hardClauses.size()) {
      updateSolver(f, unit);
      continue;
    }
    f->updateCurrentWeight(preprocessActive);
  }
  // a model with every live soft clause assumed: its cost is the lower bound
  if (improved) return 30;
  const zr::zr_vector<lbool> model = get_solver_model(unit);
  if (f->ubCost == f->lbCost) return 30;
  const uint64_t cost = computeCostOfModel(model, *f);
  ZR_LOG_AT(notice, msat, 518,
            "Wrong optimum: current soft count(%d) == real soft count(%d), but UB (%s)  !=  LB (%s)  __ %s",
            f->nAssumptions, static_cast<int>(f->live_soft_count()), zr::sat::weight_to_str(f->ubCost),
            zr::sat::weight_to_str(f->lbCost), zr::sat::weight_to_str(cost));
  if (f->lbCost >= f->ubCost) return 30;
  f->bestModel = model;
  if (f->lbCost <= f->hardWeight) printBound(f->lbCost);
  return 30;
}

uint8_t CBLIN::coreGuidedLinearSearch(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) {
    ZR_LOG_AT(error, msat, 566, "Formula data missing (solver = %s)", c_solver_unit_name(unit));
    return 101;
  }
  f->inLinearPhase = false;
  auto harden = [this](const zr::zr_vector<Lit>& c, solver_unit_type u) { add_new_solver_clause(c, u); };
  uint8_t result = 0;
  for (;;) {
    const uint8_t r = weightDisjointCores(f);
    phaseBudgetActive = false;
    if (r == 0) {
      if (f->addedHardClauses < f->hardClauses.size()) updateSolver(f, unit);
      result = linearSearch(unit);
      break;
    }
    if (r == 101 || r == 102) {
      result = r;
      break;
    }
    if (r == 30) {
      result = getModelAfterCG(f);
      ZR_LOG_AT(info, msat, 584,
                "Result <%s> after weight DisjointCores, get ModelAfterCG: {UB = LB = %s}   | Core guided linear "
                "search <2>",
                status_name(result), zr::sat::weight_to_str(f->ubCost));
      break;
    }
    ++f->nSatisfiable;
    checkModel(unit, true);
    // a bound step that closes the gap or assumes every soft clause proves its model optimal, even
    // where it also stopped the timer
    if (f->ubCost == f->lbCost) {
      result = 30;
      break;
    }
    if (f->all_softs_assumed()) {
      checkModel(unit, false);
      result = 30;
      break;
    }
    if (timerStopped) {
      result = 10;
      break;
    }
    f->hardenClauses(harden);
    if (relaxStratification) {
      if (f->addedHardClauses < f->hardClauses.size()) {
        updateSolver(f, unit);
        continue;
      }
      if (f->current_weight() <= 1) {
        ZR_LOG_AT(warning, msat, 665, "Linear search error.   | Core guided linear search <7>");
        result = 101;
        break;
      }
      f->updateCurrentWeight(preprocessActive);
      if (f->current_weight() != 1) continue;
      result = linearSearch(unit);
      ZR_LOG_AT(info, msat, 659, "Linear search result after (weight = 1): %s   | Core guided linear search <6>",
                status_name(result));
      break;
    }
    if (f->current_weight() > 1) f->updateCurrentWeight(preprocessActive);
    if (f->current_weight() != 1) continue;
    if (f->nCores == 0) continue;
    if (f->addedHardClauses < f->hardClauses.size()) updateSolver(f, unit);
    result = linearSearch(unit);
    break;
  }
  stop_global_timer();
  return result;
}

// ------------------------------------------------------------------------------------------
// Linear phase

uint64_t CBLIN::computeCostReducedWeights(const zr::zr_vector<lbool>& model, const cblin_formula& f) const {
  const uint64_t d = f.current_weight();
  uint64_t cost = 0;
  for (const Soft& s : f.softClauses) {
    if (s.clause.empty() || s.weight == 0) continue;
    if (!lit_true(s.clause[0], model)) cost += s.weight / d;
  }
  return cost;
}

uint8_t CBLIN::linearSearch(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) {
    ZR_LOG_AT(error, msat, 736, "Linear search: Formula data missing (solver = %s)", c_solver_unit_name(unit));
    return 101;
  }
  ZR_LOG_AT(info, msat, 741, "Starting linear search with: {UB = %s, LB = %s, (UB-LB) = %s} __ solver = %d [%s]",
            zr::sat::weight_to_str(f->ubCost), zr::sat::weight_to_str(f->lbCost),
            zr::sat::weight_to_str(f->ubCost >= f->lbCost ? f->ubCost - f->lbCost : 0), unit,
            c_solver_unit_name(unit));
  f->inLinearPhase = true;
  linearAssumptions.clear();
  // the line is this function's, not the lambda's operator()
  auto timedOut = [fn = __func__] {
    ZR_LOGLN(::zr::logs::level_type::info, msat, fn, 800,
             "Linear search returned <timeout>: optimum not found, but after <unsatSearch() = SAT>. <SAT>(10) will be "
             "returned");
    return uint8_t{10};
  };
  // The run's limit spent before the phase's set-up (phases over every variable, a fresh unit, the
  // bound's encoding): the phase ends as it does when its SAT call answers 102.
  if (run_time_left() <= 0) return timedOut();
  if (f->bestModel.empty()) ZR_LOG_AT(error, msat, 754, "best model size = 0");
  savePhase(unit);
  set_solution_based_phase_saving(true, unit);
  // the phases over every variable can meet the limit, and the first unit's release (0.08-0.1 s on 2
  // million variables) then waits for the run's answer
  if (run_time_left() <= 0) return timedOut();
  if (reinitSolver) resetSolver(f);
  // a fresh unit's loading stops at the limit: what follows would meet it at its first call
  if (run_time_left() <= 0) return timedOut();
  f->initializeDivisionFactor(varResolution, preprocessActive);
  // a unit call of the bound's set-up (its minimisation, its check) that times out ends the phase as
  // any timed-out call does: with the model found (it was taken for an error, 101)
  if (const uint8_t e = set_pb_encodings(f); e != 0) return e == 102 ? timedOut() : e;
  linearReconstruct = true;
  bool minimiseNext = true;
  auto refine = [&]() -> uint8_t {
    linearReconstruct = true;
    if (!incVarResolution) resetSolver(f);
    f->updateDivisionFactorLinear();
    if (const uint8_t e = set_pb_encodings(f); e != 0) return e == 102 ? timedOut() : e;
    minimiseNext = true;
    return 0;
  };
  for (;;) {
    if (timerStopped) return 10;
    if (!incVarResolution) linearAssumptions.clear();
    const uint8_t r = search_sat_solver(unit, linearAssumptions);
    if (r == 101) return 101;
    if (r == 102) return timedOut();
    if (r == 10) {
      ++f->nSatisfiable;
      uint64_t rc = computeCostReducedWeights(get_solver_model(unit), *f);
      if (preprocessMinimize && rc != 0 && minimiseNext && minimizeStrategy > 0) {
        const zr::zr_vector<lbool> model = get_solver_model(unit);
        if (const uint8_t e = minimize_linear_solution(model, f); e == 102) {
          return timedOut();
        } else if (e != 0) {
          ZR_LOG_AT(warning, msat, 817, "Failed minimize linear solution");
          return 101;
        }
        minimiseNext = minimizeStrategy != 2;
        rc = computeCostReducedWeights(get_solver_model(unit), *f);
      }
      // a stopped timer ends the search at the loop's top, after the model's own proofs below
      if (checkModel(unit, true)) savePhase(unit);
      if (linearReconstruct && minimizeStrategy == 2) linearReconstruct = false;
      if (f->ubCost == f->lbCost) return 30;
      if (rc != 0) {
        if (!updateBoundLinSearch(rc - 1, f)) return 101;
        continue;
      }
      if (f->current_weight() <= 1) return 30;
      if (const uint8_t e = refine(); e != 0) return e;
      continue;
    }
    if (r == 20) {
      if (f->current_weight() <= 1) {
        ZR_LOG_AT(info, msat, 890,
                  "Linear search result (after UNSAT and maximum weight=1) (optimum found): UB = LB = %s",
                  zr::sat::weight_to_str(f->ubCost));
        return 30;
      }
      if (const uint8_t e = refine(); e != 0) return e;
      continue;
    }
    return 101;
  }
}

uint8_t CBLIN::set_pb_encodings(const std::shared_ptr<cblin_formula>& f) {
  for (;;) {
    if (f->bestModel.size() < f->nVars) extendBestModel(f);
    const uint64_t k = computeCostReducedWeights(f->bestModel, *f);
    if (k != 0) return initialize_pb_constraint(k, f);
    if (f->current_weight() <= 1) return initialize_pb_constraint(0, f);
    f->updateDivisionFactorLinear();
  }
}

uint8_t CBLIN::initialize_pb_constraint(uint64_t k, const std::shared_ptr<cblin_formula>& f) {
  f->initRelaxation(objFunction, coeffs);
  const uint64_t d = f->current_weight();
  // A bound below the best model's reduced cost cuts the best model off: its values cannot then
  // be assumed when the new encoding is checked. With reconstructed costs the gap is taken on the
  // input clauses, where the best model can cost less than the preprocessed objective says.
  bool belowBest = false;
  if (preprocessMinimize) {
    const uint64_t q = f->minGap / d;
    if (q < k) {
      k = q;
      belowBest = true;
    } else {
      if (const uint8_t e = minimize_linear_solution(f->bestModel, f); e != 0) return e;
      k = f->softClauses.empty() ? 0 : computeCostReducedWeights(f->bestModel, *f);
    }
  }
  bool usePreprocessBound = false;
  if (preprocessActive && preprocessUB != UINT64_MAX && preprocessUB >= f->lbCost) {
    const uint64_t b = (preprocessUB - f->lbCost) / d;
    if (k > b) {
      k = b;
      usePreprocessBound = true;
    }
  }
  if (k == 0 && d > 1) {
    f->updateDivisionFactorLinear();
    return set_pb_encodings(f);
  }
  // The minimisation's last call can end just before the limit, and its model's fetch and count
  // pass it (0.1 s on 6 million soft units); the bound's encoding after them (0.15 s there) would
  // meet the limit only at the next call: the set-up ends as a timed-out call does.
  if (run_time_left() <= 0) return 102;
  encoder->init(0, 2, 0, 1);
  encoder->init_solvers(glcsSolver, cdstSolver);
  encoder->set_unit_type(f->unitType);
  if (incVarResolution) {
    // Earlier encodings stay in the unit: each one is guarded by a literal that only its own
    // resolution assumes, so that a bound of a coarser resolution cuts no better model.
    const Lit g = encoder->gte.getNewLit();
    encoder->set_guard(neg(g));
    linearAssumptions.assign(1, g);
  }
  if (!encoder->encodePB(objFunction, coeffs, k)) {
    if (glcsSolver) glcsSolver->set_build_error(true);
    return 101;
  }
  pbBound = k;
  return setCardVars(usePreprocessBound || belowBest, f);
}

uint8_t CBLIN::setCardVars(bool usePreprocessBound, const std::shared_ptr<cblin_formula>& f) {
  const int unit = f->unitType;
  set_solution_based_phase_saving(false, unit);
  zr::zr_vector<Lit> a;
  if (incVarResolution) a = linearAssumptions;
  if (!usePreprocessBound)
    for (size_t v = 0; v < f->softFlags.size(); ++v)
      if (!f->softFlags[v]) {
        const Lit p = mkLit(static_cast<int>(v));
        a.push_back(lit_true(p, f->bestModel) ? p : neg(p));
      }
  const uint8_t r = search_sat_solver(unit, a);
  set_solution_based_phase_saving(true, unit);
  if (r == 10) {
    checkModel(unit, false);
    savePhase(unit);
    f->assumptions.clear();
    return 0;
  }

  ZR_LOG_AT(warning, msat, 1133, "Search result <%s>(%d) in card vars setting: cardAssumps = %zd  (solver = %s)",
            status_name(r), r, static_cast<int64_t>(a.size()), c_solver_unit_name(unit));
  return r == 102 ? 102 : 101;
}

bool CBLIN::updateBoundLinSearch(uint64_t bound, const std::shared_ptr<cblin_formula>& f) {
  // with incremental resolution the encoding's clauses are guarded, so its bound may be tightened
  // for good as well
  if (encoder->hasPBEncoding()) return encoder->updatePB(bound);
  ZR_LOG_AT(warning, msat, 950, "No encoding :( ___ new bound = %zd", static_cast<int64_t>(bound));
  bool fixed = false;
  for (size_t i = 0; i < objFunction.size(); ++i) {
    if (coeffs[i] <= bound || coeffs[i] > pbBound) continue;
    const Lit soft = neg(objFunction[i]);
    if (incVarResolution) {
      linearAssumptions.push_back(soft);
    } else {
      add_new_solver_clause({soft}, f->unitType);
    }
    fixed = true;
  }
  return fixed;
}

void CBLIN::extendBestModel(const std::shared_ptr<cblin_formula>& f) {
  const int unit = f->unitType;
  zr::zr_vector<Lit> a;
  for (size_t v = 0; v < f->softFlags.size(); ++v) {
    const Lit p = mkLit(static_cast<int>(v));
    a.push_back(lit_true(p, f->bestModel) ? neg(p) : p);
  }
  set_solution_based_phase_saving(false, unit);
  const uint8_t r = search_sat_solver(unit, a);
  set_solution_based_phase_saving(true, unit);
  if (r == 10) {
    f->bestModel = get_solver_model(unit);
    checkModel(unit, false);
  } else {
    ZR_LOG_AT(error, msat, 1224, "Error in extendBestModel: result(%d) != SAT(10)", r);
  }
}

uint8_t CBLIN::minimize_linear_solution(const zr::zr_vector<lbool>& model, const std::shared_ptr<cblin_formula>& f) {
  if (objFunction.empty()) return 0;
  // its first SAT call would answer 102 after a pass over every variable
  if (run_time_left() <= 0) return 102;
  const int unit = f->unitType;
  zr::zr_vector<Lit> a;
  size_t flagged = 0;
  for (size_t v = 0; v < f->softFlags.size(); ++v) {
    if (f->softFlags[v]) {
      ++flagged;
      continue;
    }
    const Lit p = mkLit(static_cast<int>(v));
    a.push_back(lit_true(p, model) ? p : neg(p));
  }
  if (flagged != objFunction.size())
    ZR_LOG_AT(warning, msat, 1279, "Minimize linear solution: soft skip vars(%zd) != objFunction vars(%zd)",
              static_cast<int64_t>(flagged), static_cast<int64_t>(objFunction.size()));
  zr::zr_vector<Lit> candidates;
  for (Lit l : objFunction) {
    const size_t v = static_cast<size_t>(var(l));
    if (v < f->softFlags.size() && !f->softFlags[v]) {
      ZR_LOG_AT(error, msat, 1297, "Error in objFunction(): var (%d) < soft flags (%zd), or ", var(l),
                static_cast<int64_t>(f->softFlags.size()));
      break;
    }
    if (lit_true(l, model)) candidates.push_back(l);
    else a.push_back(neg(l));
  }
  std::vector<bool> marked(candidates.size(), false);
  uint8_t r = 10;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (marked[i]) continue;
    zr::zr_vector<Lit> trial = a;
    trial.push_back(neg(candidates[i]));
    r = search_sat_solver(unit, trial);
    if (r == 10) {
      a.push_back(neg(candidates[i]));
      const zr::zr_vector<lbool>& m = get_solver_model(unit);
      for (size_t j = i + 1; j < candidates.size(); ++j)
        if (!marked[j] && !lit_true(candidates[j], m)) {
          marked[j] = true;
          a.push_back(neg(candidates[j]));
        }
    } else if (r == 20) {
      a.push_back(candidates[i]);
    } else {
      return r == 102 ? 102 : 101;
    }
  }
  if (r == 20) r = search_sat_solver(unit, a);
  if (!candidates.empty() && r != 10)
    ZR_LOG_AT(warning, msat, 1375, "Minimizable variables list (size = %zd) is not empty! Search result = %s",
              static_cast<int64_t>(candidates.size()), status_name(r));
  if (r == 10) checkModel(unit, false);
  return 0;
}

}  // namespace omsat
