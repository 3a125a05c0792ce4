// CBLIN: parameters, timers, the search driver and the unit services (loading, model checks,
// costs and phases).
#include "maxsat/Alg_CBLIN.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>

#include "core/base_time.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "model/cnf_storage.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/glcs/glcs_param.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {
namespace {

const char* status_name(int s) {
  switch (s) {
    case 0: return "UNKNOWN";
    case 10: return "SAT";
    case 20: return "UNSAT";
    case 21: return "UNSAT_CORE";
    case 22: return "UNSAT_UNBOUNDED";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    case 103: return "ABORT";
    default: return "wrong_status";
  }
}

const char* strategy_name(int s) {
  switch (s) {
    case 0: return "Weight search";
    case 1: return "Core guided linear search";
    default: return "Only linear search";
  }
}

double cdst_search_time_limit() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root != nullptr ? root->param_manager() : nullptr;
  if (pm != nullptr && pm->is_value_exist(cdst::opt::search_time_limit, zr::store::value_type::double_t))
    return pm->get_double(cdst::opt::search_time_limit);
  return 86400.0;
}

}  // namespace

bool CBLIN::init() {
  MaxSAT::init();
  int strategy = get_int(opt::core_g_linear_strategy);
  phaseTimeLimit = get_double(opt::core_g_phase_limit);
  minimizeStrategy = get_int(opt::preprocess_min_strategy);
  reinitSolver = get_bool(opt::core_g_reinit_solver);
  varResolution = get_bool(opt::core_g_var_resolution);
  relaxStratification = get_bool(opt::core_g_relax_stratific);
  incVarResolution = get_bool(opt::core_g_inc_var_resolut);
  preprocessReconstruct = get_bool(opt::preprocess_reconstruct);
  preprocessMinimize = get_bool(opt::preprocess_minimize);
  encoder->cardinalityEncoding = 2;
  encoder->pbEncoding = 1;
  cdst_solver = get_bool(opt::use_c_solver);
  if (strategy > 2 || strategy < 0) {
    ZR_LOG_AT(warning, msat, 79, "Invalid CB search strategy = %d. Strategy will be set to <%d> (%s)", strategy, 1,
              strategy_name(1));
    strategy = 1;
  }
  searchStrategy = static_cast<uint8_t>(strategy);
  ZR_LOG_AT(info, msat, 113,
            "Global time lim : %s = %.1f (sec);   <%s> search time limit = %.1f (sec);   <%s> search time limit = %.1f "
            "(sec)",
            globalTimer ? zr::events::timer::get_flex(globalTimer->get_limit()) : "gt", globalTimeLimit, "glcs",
            glcs::get_double(glcs::opt::search_time_limit), "cdst", cdst_search_time_limit());
  ZR_LOG_AT(notice, msat, 117, "     CBLIN init : search strategy = %d", static_cast<int>(searchStrategy));
  ZR_LOG_AT(notice, msat, 118, "CBLIN accelerat : prefatory = %s", prefatoryUse ? "true" : "false");
  return true;
}

double CBLIN::unit_limit(int unit) const {
  if (unit == unit_glcs && glcsSolver) return glcs::get_double(glcs::opt::search_time_limit);
  if (unit == unit_cdst && cdstSolver) return cdst_search_time_limit();
  return globalTimeLimit;
}

bool CBLIN::setup_timers(int unit) {
  if (!globalTimer) {
    ZR_LOG_AT(error, msat, 423, "Global timer is missing.");
    return false;
  }
  const double limit = unit_limit(unit);
  if (unit == unit_glcs && glcsSolver) glcsSolver->set_search_time_limit(limit);
  else if (unit == unit_cdst && cdstSolver) cdstSolver->set_search_time_limit(limit);
  ZR_LOG_AT(notice, msat, 440,
            "Timers: weight disjoint cores time limit = %.1f (sec); global time limit = %.1f (sec); [%s] search time "
            "limit = %.1f (sec); exp time factor = %.1f",
            phaseTimeLimit, static_cast<double>(globalTimer->get_limit()) / 1e6, c_solver_unit_name(unit), limit,
            get_double(opt::iter_exp_time_factor));
  globalTimer->start();
  return true;
}

bool CBLIN::update_time_limit(int unit) {
  ++boundStepCount;
  if (get_bool(opt::reset_timer_init_search) && boundStepCount == 1 && globalTimer) {
    globalTimer->start();
    ZR_LOG_AT(info, msat, 1914,
              "Restart global timer after initial search phase has completed. (Search bound step = %zd)",
              static_cast<int64_t>(boundStepCount));
  }
  const double factor = get_double(opt::iter_exp_time_factor);
  if (factor == 0.0) return false;
  const double base = unit_limit(unit);
  const double now = zr::get_system_time_sec();
  double limit = std::exp(factor) * (now - lastStepTime);
  if (base > limit || boundStepCount < 2) {
    limit = base;
  } else {
    if (unit == unit_glcs && glcsSolver) glcsSolver->set_search_time_limit(limit);
    else if (unit == unit_cdst && cdstSolver) cdstSolver->set_search_time_limit(limit);
    ZR_LOG_AT(notice, msat, 1946, "<%s> new search time limit = %.3f (sec)", c_solver_unit_name(unit), limit);
  }
  lastStepTime = now;
  if (globalTimer) {
    const double total = static_cast<double>(globalTimer->get_limit()) / 1e6;
    const double elapsed = static_cast<double>(globalTimer->elapsed()) / 1e6;
    if (elapsed + limit > total) {
      ZR_LOG_AT(info, msat, 1957,
                "Global timer has been stopped. <%s> New search time limit (%.3f sec) + last searching duration (%.3f "
                "sec) exceeds global time limit (%.3f sec).",
                c_solver_unit_name(unit), limit, elapsed, total);
      if (globalTimer->is_running()) globalTimer->stop();
      // a CDST unit answers no further call under a stopped timer: its strategy ends here. A GLCS
      // unit does not look at a stopped timer and searches on under its own limit, which every call
      // cuts to what is left of the run's.
      if (unit == unit_cdst) timerStopped = true;
    }
  }
  return true;
}

// ------------------------------------------------------------------------------------------
// Driver

uint8_t CBLIN::search() {
  searchStartTime = zr::get_system_time_sec();
  const int unit = cdst_solver ? unit_cdst : unit_glcs;
  ZR_LOG_AT(notice, msat, 1469, "CBLIN solver unit = %d [%s]", unit, c_solver_unit_name(unit));
  unitFormulas.clear();
  // Only the chosen unit's formula is searched; a copy for the other unit is never read, and on a
  // million clauses each copy takes a tenth of a second.
  create_formula_data(unit == unit_glcs ? maxsatFormula : nullptr, unit_glcs);
  create_formula_data(unit == unit_cdst ? maxsatFormula : nullptr, unit_cdst);
  ZR_LOG_AT(notice, msat, 1494,
            "----- ------------------------------ [SECTION = unsat search] --------------------------------------");
  uint8_t r = base_unsat_search(unit);
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  bool searched = false;
  if (r == 20 || r == 101 || r == 102) {
    // nothing was searched: the base keeps its own formula, counters and bounds
    ZR_LOG_AT(warning, msat, 1502, "No solutions for instance: hard clauses solving = <%s> (solver = %s)",
              status_name(r), c_solver_unit_name(unit));
    return r;
  }
  if (r == 30) {
    ZR_LOG_AT(info, msat, 1510, "Solved (optimum found) by preprocessing (solver = %s)", c_solver_unit_name(unit));
    f->ubCost = removedWeight;
    if (removedWeight <= f->hardWeight) printBound(removedWeight);
  } else {
    r = big_search(unit);
    searched = true;
  }
  stop_global_timer();
  searchStatus = r;
  // the set-up formula is read no more; past the limit freeing its clauses (0.11-0.13 s on 12 million)
  // waits for the run's answer
  if (run_time_left() <= 0) retiredParts.push_back(std::exchange(maxsatFormula, f));
  else maxsatFormula = f;
  unsatCalls = f->nCores;
  coreSizeSum = static_cast<uint64_t>(f->sumCoreSizes);
  satCalls = f->nSatisfiable;
  ubCost = f->ubCost;
  lbCost = f->lbCost;
  // a run that found a model and then stopped answers with that model (the answer prints values only
  // for 10 and 30): a strategy cut by a 1 s limit on 10,000 soft clauses ended 101 after its models,
  // each of which had met the hard clauses
  if (r != 10 && r != 20 && r != 30 && !f->bestModel.empty()) r = 10;
  // The recount feeds only the warning below: past the limit it stops (on 9 million soft units it
  // and the answer's own pass ended a run with a model 0.12 s past its 4.5 or 5 s limit).
  bool cut = false;
  const uint64_t cost = searched ? computeCostOfModel(f->bestModel, *f, &cut) : f->ubCost;
  if ((r == 10 || r == 30) && preprocessActive) reconstruct_original_model();
  else f->bestModel.resize(f->nInitialVars, l_True);
  if (ubCost != cost && !cut)
    ZR_LOG_AT(warning, msat, 1563, "Finished UB1 (%s)  !=  UB2 (%s)", zr::sat::weight_to_str(ubCost),
              zr::sat::weight_to_str(cost));
  return r;
}

uint8_t CBLIN::base_unsat_search(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) return 101;
  // a formula without hard clauses is searched like any other: its soft clauses still count.
  // Past the run's limit the assumption index's fill (16 bytes a variable: 0.33 s on 45 million)
  // and the CDST unit's reservation (its tables for 3.6 million variables took 0.25-0.5 s) stop,
  // and the run ends as its refused first call would. The passes over the soft clauses take 3-4
  // ns a clause (0.02 s on 5 million) and run whole.
  const std::function<bool()> spent = [this] { return run_time_left() <= 0; };
  f->calc_soft_flags();
  const bool assumed = f->init_assumptions(spent);
  create_new_sat_solver(unit);
  if (!assumed || !reserve_sat_variables(f->nVars, f->hardClauses.size(), unit, true)) {
    ZR_LOG(info, msat, "The global time limit is reached: no further SAT call.");
    return 102;
  }
  set_solution_based_phase_saving(false, unit);
  const uint8_t r = unsatSearch(unit);
  // only a model of the hard clauses settles a formula without soft clauses: an error or a
  // time-out of this call leaves it open
  if (r != 10) return r;
  if (f->softClauses.empty()) return 30;
  if (maxsatFormula) maxsatFormula->bestModel = get_solver_model(unit);
  print_model(r, true);
  f->setup_division_factor(preprocessActive);
  return r;
}

uint8_t CBLIN::unsatSearch(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) {
    ZR_LOG_AT(error, msat, 187, "Unsat search: Formula data missing (solver = %s)", c_solver_unit_name(unit));
    return 101;
  }
  set_solver_time_budget(unit, false, globalTimeLimit);
  ZR_LOG_AT(info, msat, 192, "[%s] UNSAT search time limit = %.1f (sec)", c_solver_unit_name(unit), globalTimeLimit);
  updateSolver(f, unit);
  ZR_LOG_AT(info, msat, 199, "SAT solver [%s] was created for UNSAT search. {%s} _ (weight_t = %s)",
            c_solver_unit_name(unit), f->info_to_string(), "u64");
  // the phases serve only a call the spent limit no longer makes
  const bool phases = run_time_left() > 0 && softsSatisfied(unit);
  ZR_LOG_AT(info, msat, 203, "UNSAT search: soft satisfied result = %s", phases ? "true" : "false");
  if (globalTimer) globalTimer->start();
  f->assumptions.clear();
  // an assumption's literal holds a variable of at most 2^30 - 1: a warm value past it became the
  // value of another variable (2147483645 was taken for -x3); the unit refuses it as any variable
  // past its own largest
  if (prefatoryUse)
    for (int v : f->prefatoryValues)
      if (const uint64_t a = static_cast<uint64_t>(std::llabs(static_cast<long long>(v))); a > c_max_variable) {
        ZR_LOG(error, msat, "Variable index %llu is beyond what the input can hold (largest supported: %llu).",
               static_cast<unsigned long long>(a), static_cast<unsigned long long>(c_max_variable));
        return 101;
      }
  if (prefatoryUse && !f->prefatoryValues.empty()) {
    f->extend_assumptions(f->prefatoryValues, false);
    // A unit holds the formula's variables only: a warm value past them names nothing the search
    // has. Assumed, it made a GLCS unit refuse the call (101 on a satisfiable formula) and a CDST
    // unit grow to it: one value of 2^24 past 3 variables took 3.6 s (no model at a 1 s limit),
    // 2^25 to 2^26 - 1 took 2.6-5.3 GB, 2^27 was refused past the unit's largest variable.
    const int n = unit == unit_glcs && glcsSolver ? glcsSolver->nVars()
                  : unit == unit_cdst && cdstSolver ? cdstSolver->vars()
                                                    : 0;
    f->assumptions.erase(std::remove_if(f->assumptions.begin(), f->assumptions.end(),
                                        [n](Lit l) { return var(l) >= n; }),
                         f->assumptions.end());
  }
  zr::events::timer t;
  t.start();
  uint8_t r = search_sat_solver(unit, f->assumptions);
  // warm-start values that contradict the hard clauses prove nothing about the formula
  if (r == 20 && !f->assumptions.empty()) {
    ZR_LOG(info, msat, "Warm-start values are inconsistent with the hard clauses; searching without them.");
    f->assumptions.clear();
    r = search_sat_solver(unit, f->assumptions);
  }
  t.stop();
  ZR_LOG_AT(notice, msat, 222, "Unsat search (solver = %s) finished: result = %s (%d); search time = %s",
            c_solver_unit_name(unit), status_name(r), r, zr::events::timer::get_flex(t.elapsed()));
  clearFixingsonSoft(unit);
  if (r == 20) {
    ++f->nCores;
    coreSizeSum = static_cast<uint64_t>(f->sumCoreSizes);
  } else if (r == 10) {
    ++f->nSatisfiable;
    checkModel(unit, false);
  }
  set_solver_time_budget(unit, true, globalTimeLimit);
  return r;
}

uint8_t CBLIN::big_search(int unit) {
  boundStepCount = 0;
  lastStepTime = zr::get_system_time_sec();
  ZR_LOG_AT(notice, msat, 1587, "----- ------------------------------ [SECTION = %s]<%d> ----------------------",
            strategy_name(searchStrategy), static_cast<int>(searchStrategy));
  ZR_LOG_AT(notice, msat, 1588, "Solver unit = %d [%s]", unit, c_solver_unit_name(unit));
  if (!setup_timers(unit)) {
    ZR_LOG_AT(error, msat, 1593, "Failed to setup timers.");
    return 101;
  }
  uint8_t r;
  if (searchStrategy == 1) {
    r = coreGuidedLinearSearch(unit);
  } else if (searchStrategy == 2) {
    r = linearSearch(unit);
  } else {
    r = weightSearch(unit);
  }
  ZR_LOG_AT(notice, msat, 1605, "~~~~~ CBLIN - <%d> {%s} finished:   Result = %s (%d)",
            static_cast<int>(searchStrategy), strategy_name(searchStrategy), status_name(r), r);
  return r;
}

// ------------------------------------------------------------------------------------------
// Unit services

void CBLIN::create_formula_data(const std::shared_ptr<MaxSATFormula>& formula, int unit) {
  auto f = std::make_shared<cblin_formula>();
  if (formula) {
    // a copy the limit cuts short is never searched: the first call finds the limit spent
    formula->copyMaxSATFormula(f, [this](size_t i) { return setup_out_of_time(i); });
    f->problemFormat = formula->problemFormat;
  }
  f->unitType = static_cast<solver_unit_type>(unit);
  f->bestModelTime = searchStartTime;
  // the bounds count costs on the loaded formula: every model pays the fixed part (and what
  // preprocessing removed), and a lower bound without it ends the core-guided search below the
  // optimum
  f->lbCost = lbCost;
  unitFormulas.push_back(f);
}

void CBLIN::updateSolver(const std::shared_ptr<cblin_formula>& f, int unit) {
  // A fresh CDST unit's tables for 2 million variables took 0.055 s after the search's last look:
  // past the run's limit the reservation stops and nothing more is counted as added.
  if (!reserve_sat_variables(f->nVars, f->hardClauses.size(), unit, true)) return;
  // A fresh GLCS unit's 540,000 variables (100,000 input ones and the relaxation) take 0.05 s: they
  // are added in steps, and past the run's limit the rest stays counted as not added, as the
  // clauses below.
  for (uint64_t v = std::min(f->nVars, f->addedVars); v < f->nVars;) {
    const uint64_t step = std::min<uint64_t>(4096, f->nVars - v);
    add_new_solver_variables(step, unit);
    v += step;
    if (v < f->nVars && run_time_left() <= 0) {
      f->addedVars = v;
      return;
    }
  }
  for (uint64_t i = f->addedHardClauses; i < f->hardClauses.size(); ++i) {
    // Loading 600,000 clauses takes a quarter of a second: past the run's limit the rest stays
    // counted as not added (a later update goes on from there), and no SAT call follows anyway.
    if ((i & 4095u) == 4095u && run_time_left() <= 0) {
      f->addedVars = f->nVars;
      f->addedHardClauses = i;
      return;
    }
    add_new_solver_clause(f->hardClauses[i].clause, unit);
  }
  f->update_added_counters();
}

void CBLIN::resetSolver(const std::shared_ptr<cblin_formula>& f) {
  const int unit = f->unitType;
  ZR_LOG_AT(info, msat, 1689, "New SAT solver [%s] was created. {%s}", c_solver_unit_name(unit), f->info_to_string());
  create_new_sat_solver(unit);
  f->addedHardClauses = f->addedSoftClauses = f->addedVars = 0;
  updateSolver(f, unit);
}

uint64_t CBLIN::computeCostOfModel(const zr::zr_vector<lbool>& model, const cblin_formula& f, bool* cut) {
  if (model.empty() && !f.hardClauses.empty()) {
    ZR_LOG_AT(error, msat, 1636, "Unable to compute model cost: model size = %zd,   hard clauses = %zd",
              static_cast<int64_t>(model.size()), static_cast<int64_t>(f.hardClauses.size()));
    return UINT64_MAX;
  }
  if (!preprocessActive) return computeCostOriginalClauses(model, cut);
  const uint64_t c = computeCostObjective(model, cut);
  if (preprocessReconstruct && linearReconstruct && !(cut && *cut)) {
    zr::zr_vector<lbool> result;
    reconstruct_model_prepro(model, result, false);
    return computeCostOriginalClauses(result, cut);
  }
  return c;
}

bool CBLIN::checkModel(int unit, bool updateLimit) {
  const zr::zr_vector<lbool> model = get_solver_model(unit);
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) {
    ZR_LOG_AT(error, msat, 1855, "Check model: Formula data missing (solver = %s)", c_solver_unit_name(unit));
    return false;
  }
  // A formula the preprocessor settled has no variables left: its model is empty and complete.
  if (model.empty() && f->nVars != 0) {
    ZR_LOG_AT(error, msat, 1861, "Check model: Model is empty! (solver = %s)", c_solver_unit_name(unit));
    return false;
  }
  const uint64_t cost = computeCostOfModel(model, *f);
  if (cost < f->ubCost) {
    f->ubCost = cost;
    f->bestModelTime = zr::get_system_time_sec();
    f->print_progress();
    f->bestModel = model;
    if (f->ubCost <= f->hardWeight) printBound(f->ubCost);
    f->check_gap();
    if (updateLimit) update_time_limit(unit);
    return true;
  }
  if (cost == f->ubCost && f->bestModel.size() < model.size()) f->bestModel = model;
  return false;
}

void CBLIN::savePhase(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) return;
  const zr::zr_vector<lbool>& best = f->bestModel;
  if (unit == unit_glcs && glcsSolver) {
    glcsSolver->user_phase_clear();
    zr::zr_vector<lbool>& phases = glcsSolver->get_user_phase_saving();
    phases.insert(phases.end(), best.begin(), best.end());
  } else if (unit == unit_cdst && cdstSolver) {
    // the phases steer the next call only: past the run's limit none follows (6 million took 0.05 s
    // after a model that came at the limit)
    for (size_t i = 0; i < best.size(); ++i) {
      if (load_out_of_time(i)) return;
      const int v = static_cast<int>(i) + 1;
      cdstSolver->do_phase(lit_true(mkLit(static_cast<int>(i)), best) ? v : -v);
    }
  }
}

void CBLIN::clearFixingsonSoft(int unit) {
  if (unit == unit_glcs && glcsSolver) {
    glcsSolver->resetFixes();
  } else if (unit == unit_cdst && cdstSolver) {
    std::shared_ptr<cblin_formula> f = formula_of(unit_cdst);
    if (!f) return;
    // 2 million softs take 0.02 s; past the run's limit no call follows that the phases would
    // steer, and the rest stay as they are
    size_t i = 0;
    for (const Soft& s : f->softClauses) {
      if (load_out_of_time(i++)) return;
      if (!s.clause.empty()) cdstSolver->do_unphase(to_dimacs(s.clause[0]));
    }
  }
}

bool CBLIN::insert_to_prefatory_set(std::set<int, zr::abs_less>& s, int x) {
  if (s.count(x) != 0) {
    ZR_LOG_AT(warning, msat, 1737, "Prefatory value (%d) is duplicated. Unable to insert this value!", x);
    return false;
  }
  s.insert(x);
  return true;
}

bool CBLIN::replace_prefatory_value(std::set<int, zr::abs_less>& s, int x) {
  auto it = s.find(x);
  if (it != s.end() && *it == x) return true;
  if (it != s.end()) s.erase(it);
  s.insert(x);
  return true;
}

bool CBLIN::merge_soft_clauses_prefatory(int unit, std::set<int, zr::abs_less>& s) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) return false;
  for (const Soft& soft : f->softClauses)
    if (!soft.clause.empty()) insert_to_prefatory_set(s, to_dimacs(soft.clause[0]));
  for (int v : f->prefatoryValues)
    if (v != 0) replace_prefatory_value(s, v);
  return !s.empty();
}

bool CBLIN::test_pb_enc() {
  std::shared_ptr<cblin_formula> f = formula_of(unit_glcs);
  if (!f) return false;
  std::shared_ptr<glcs::i_solver> unit = new_glcs_solver();
  new_sat_variables(unit, f->nVars);
  Encoder e(0, 2, 0, 1);
  e.init_solvers(unit, nullptr);
  if (!e.encodePB(objFunction, coeffs, pbBound)) return false;
  bool sat = search_glcs_sat_solver(unit, {}) == 10;
  for (const Hard& h : f->hardClauses) {
    unit->addClause(h.clause);
    sat &= search_glcs_sat_solver(unit, {}) == 10;
  }
  return sat;
}

double CBLIN::timeSinceStart() const { return zr::get_system_time_sec() - searchStartTime; }

double CBLIN::timeSincePrepro() const { return zr::get_system_time_sec() - preproStartTime; }

bool CBLIN::softsSatisfied(int unit) {
  std::shared_ptr<cblin_formula> f = formula_of(unit);
  if (!f) return false;
  // One sign per variable, read in ascending order of the variable: what an ordered set of signed
  // literals gives, without a node per soft clause (a set over a million softs took a tenth of a
  // second to build and as long again to free).
  // Warm values may name variables past the formula's (up to 2^31 - 1): those few are kept apart, so
  // the array covers the formula's variables only.
  // The passes over the soft clauses, the values and the phases handed to the unit look at the run's
  // clock (8 million soft clauses took 0.1 s); past the limit the phases serve no call, and the step
  // ends with the phases as far as they got.
  size_t handed = 0;
  auto spent = [this, &handed] { return (++handed & 4095u) == 0 && run_time_left() <= 0; };
  int top = static_cast<int>(std::min<uint64_t>(f->nVars, INT_MAX - 1));
  for (const Soft& s : f->softClauses) {
    if (spent()) return false;
    if (!s.clause.empty()) top = std::max(top, var(s.clause[0]) + 1);
  }
  zr::zr_vector<int8_t> sign(static_cast<size_t>(top) + 1, 0);
  std::map<int, int8_t> beyond;
  bool any = false;
  // A warm value past the unit's variables names nothing the search has: it gets no phase (a GLCS
  // unit logged an error line for each, a CDST unit passes over it; 2 million of them in a map took
  // 0.3 s).
  const int64_t unit_vars = unit == unit_cdst && cdstSolver ? cdstSolver->vars()
                            : unit == unit_glcs && glcsSolver ? glcsSolver->nVars()
                                                              : 0;
  for (const Soft& s : f->softClauses) {
    if (spent()) return false;
    if (s.clause.empty()) continue;
    const int x = to_dimacs(s.clause[0]);
    int8_t& slot = sign[static_cast<size_t>(std::abs(x))];
    if (slot != 0) {
      ZR_LOG_AT(warning, msat, 1737, "Prefatory value (%d) is duplicated. Unable to insert this value!", x);
      continue;
    }
    slot = x < 0 ? -1 : 1;
    any = true;
  }
  for (int v : f->prefatoryValues) {
    if (spent()) return false;
    if (v == 0 || v == INT_MIN) continue;
    const int8_t value = v < 0 ? -1 : 1;
    if (std::abs(v) <= top)
      sign[static_cast<size_t>(std::abs(v))] = value;
    else if (std::abs(v) <= unit_vars)
      beyond[std::abs(v)] = value;
    any = true;
  }
  if (!any) return false;
  if (unit == unit_cdst && cdstSolver) {
    for (int64_t v = 1; v <= top; ++v)
      if (sign[static_cast<size_t>(v)] != 0) {
        if (spent()) return false;
        cdstSolver->do_phase(sign[static_cast<size_t>(v)] * static_cast<int>(v));
      }
    for (const auto& [v, value] : beyond) {
      if (spent()) return false;
      cdstSolver->do_phase(value * v);
    }
    return true;
  }
  if (unit == unit_glcs && glcsSolver) {
    for (int64_t v = 1; v <= top; ++v)
      if (sign[static_cast<size_t>(v)] != 0) {
        if (spent()) return false;
        glcsSolver->setPolarity(static_cast<int>(v) - 1, sign[static_cast<size_t>(v)] < 0);
      }
    for (const auto& [v, value] : beyond) {
      if (spent()) return false;
      glcsSolver->setPolarity(v - 1, value < 0);
    }
    return true;
  }
  return false;
}

}  // namespace omsat
