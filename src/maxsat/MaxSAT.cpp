/*
 * Drives two interchangeable SAT units through one integer selector and turns what they answer
 * into status codes, models, cores and costs. Initialization reads the options and ties the units
 * to the encoder; callers then load variables and clauses, search under assumptions, and read the
 * model or core that this last search left behind. Replacing a unit hands the new one to the
 * encoder before the old one is released. Long passes look at the run's clock now and then and
 * stop early, and a search begun on a spent limit answers 102 without entering the solver. A
 * request with no unit to serve it answers 101.
 */
#include "maxsat/MaxSAT.hpp"

#include <functional>

#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "maxsat/preprocessor_interface.hpp"
#include "model/witness_data.hpp"
#include "runtime/i_dispatcher.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/glcs/solver_interface.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace omsat {

// Numbers for the units' names, shared by every instance; being atomic, they stay distinct even
// when algorithms create units on parallel threads.
std::atomic<uint32_t> MaxSAT::s_solver_index{0};
std::atomic<uint32_t> MaxSAT::s_solver_index2{0};

// Lets go of the working formula before the other members are destroyed; the formula itself is
// freed here only if nobody else shares it.
MaxSAT::~MaxSAT() { maxsatFormula.reset(); }

bool MaxSAT::init() {
  preprocessUB = UINT64_MAX;
  phaseBudgetActive = preprocessActive = bveGateExtraction = false;
  labelMatching = true;
  skipTechnique = 20;
  witness = std::make_shared<zr::wit::witness_data>();
  verbosity = get_int(opt::verbose_level);
  prefatoryUse = get_bool(opt::prefatory_use);
  preprocessUse = get_bool(opt::preprocess_use);
  preprocessTechniques = get_string(opt::preprocess_techniques);
  zr::global_root* root = zr::global_root::s_instance;
  // The root or its log manager may be absent; the verbosity is then kept in the member alone.
  if (root != nullptr && root->log_manager() != nullptr)
    root->log_manager()->set_module_verbose(zr::logs::module_type::msat, verbosity);
  incrementalMode = 3;
  cardinalityEncoding = get_int(opt::cardinality_encoding);
  encoder = std::make_shared<Encoder>(0, 1, 0, 0);
  encoder->init_solvers(glcsSolver, cdstSolver);
  // The callback captures this object, so the encoder must not consult its clock after the
  // algorithm is gone, even if someone else shares the encoder.
  encoder->set_run_clock([this] { return run_time_left() <= 0; });
  encoder->cardinalityEncoding = cardinalityEncoding;
  encoder->amoEncoding = get_int(opt::amo_encoding);
  // Every algorithm runs under the shared global time limit; the units watch this timer.
  globalTimeLimit = get_double(opt::global_time_limit);
  if (root != nullptr && root->dispatcher() != nullptr) {
    globalTimer = root->dispatcher()->create_timer("global_timer");
    // The option is in seconds and is scaled by a million for the timer: 2.5 becomes 2,500,000. It
    // has to be read before this point.
    if (globalTimer) globalTimer->set_limit(static_cast<uint64_t>(1e6 * globalTimeLimit));
  }
  runTimer.start();
  return true;
}

// Fallback for an algorithm that does not override it: it logs an error and answers 101, leaving
// bounds and models as they were.
uint8_t MaxSAT::search() {
  ZR_LOG(error, msat, "Error: Invalid %s algorithm. Did not implement AA::search() function.", get_algorithm_name());
  return 101;
}

// True only when this call stopped a running timer; a timer that was never created or is not
// running gives false.
bool MaxSAT::stop_global_timer() {
  if (!globalTimer || !globalTimer->is_running()) return false;
  globalTimer->stop();
  return true;
}

// ------------------------------------------------------------------------------------------
// SAT units

void MaxSAT::create_new_sat_solver(int unit) {
  // The old unit is parked here until the encoder has been given the new one. If it were retired
  // earlier, an encoder still sharing it would keep its use count above one, and the stepwise
  // release would be skipped.
  std::shared_ptr<glcs::i_solver> oldGlcs;
  std::shared_ptr<cdst::cd_solver> oldCdst;
  if (unit == unit_glcs) {
    oldGlcs = std::move(glcsSolver);
    glcsSolver = new_glcs_solver();
  } else if (unit == unit_cdst) {
    oldCdst = std::move(cdstSolver);
    cdstSolver = new_cdst_solver();
  }
  if (encoder) {
    encoder->init_solvers(glcsSolver, cdstSolver);
    encoder->set_unit_type(static_cast<solver_unit_type>(unit));
  }
  // At most one of the two pointers is set, since one call replaces one unit; the null one is
  // ignored.
  retire_unit(std::move(oldGlcs));
  retire_unit(std::move(oldCdst));
}

namespace {
// Two overloads under one name let the template below release either kind of unit, although one is
// released by a free function and the other by its own member.
bool release_unit(glcs::i_solver& unit, const std::function<bool()>& stop) {
  return glcs::release_in_steps(unit, stop);
}
bool release_unit(cdst::cd_solver& unit, const std::function<bool()>& stop) {
  return unit.release_in_steps(stop);
}

template <class U>
void retire(std::shared_ptr<U> old, zr::zr_vector<std::shared_ptr<void>>& retired,
            const std::function<bool()>& spent) {
  // a unit someone else still holds is not freed here
  if (!old || old.use_count() != 1) return;
  // False means the release was not finished, so the remainder is kept alive in the list instead
  // of being destroyed at the end of this call. A shared_ptr<void> remembers the original deleter,
  // so the unit is still destroyed as its real type later.
  if (!release_unit(*old, spent)) retired.push_back(std::move(old));
}
}  // namespace

void MaxSAT::retire_unit(std::shared_ptr<glcs::i_solver> old) {
  retire(std::move(old), retiredParts, [this] { return run_time_left() <= 0; });
}

void MaxSAT::retire_unit(std::shared_ptr<cdst::cd_solver> old) {
  retire(std::move(old), retiredParts, [this] { return run_time_left() <= 0; });
}

std::shared_ptr<glcs::i_solver> MaxSAT::new_glcs_solver() {
  // fetch_add returns the value before the increment, so the first unit is MSAT_0 and the next
  // MSAT_1.
  const uint32_t index = s_solver_index.fetch_add(1);
  return glcs::solver_wrapper::create_solver(std::string("MSAT_") + std::to_string(index));
}

std::shared_ptr<cdst::cd_solver> MaxSAT::new_cdst_solver() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root != nullptr ? root->param_manager() : nullptr;
  // Without a framework root or a parameter manager the unit starts from default options instead
  // of failing.
  cdst::Options options = pm != nullptr ? cdst::cdst_param::make_options(*pm) : cdst::Options();
  auto solver = std::make_shared<cdst::cd_solver>(options);
  solver->name = "C_" + std::to_string(s_solver_index2.fetch_add(1));
  solver->set_check_internal(false);
  solver->init();
  return solver;
}

void MaxSAT::new_sat_variables(const std::shared_ptr<glcs::i_solver>& solver, uint64_t n) {
  if (!solver) return;
  for (uint64_t i = 0; i < n; ++i) solver->newVar(true, true);
}

void MaxSAT::add_new_solver_variables(uint64_t count, int unit) {
  // A CDST unit gets nothing from this call; its variables are set up through
  // reserve_sat_variables.
  if (unit == unit_glcs && glcsSolver) new_sat_variables(glcsSolver, count);
}

// True also when the chosen unit does not exist, so the result only tells whether the clock cut
// the work. The clause count matters to GLCS alone, and the clock to CDST alone.
bool MaxSAT::reserve_sat_variables(uint64_t vars, uint64_t clauses, int unit, bool clocked) {
  if (unit == unit_glcs && glcsSolver) {
    glcsSolver->reserve_vars(static_cast<size_t>(vars));
    glcsSolver->reserve_clauses(static_cast<size_t>(clauses));
  } else if (unit == unit_cdst && cdstSolver) {
    if (!clocked) cdstSolver->reserve_vars(static_cast<int>(vars));
    else if (!cdstSolver->reserve_vars(static_cast<int>(vars), [this] { return run_time_left() <= 0; })) return false;
    cdstSolver->init();
  }
  return true;
}

// The clock is read only at i = 4095, 8191 and so on, which keeps the test cheap inside tight
// loops. A pass of fewer than 4,096 items therefore never stops here.
bool MaxSAT::load_out_of_time(size_t i) const { return (i & 4095u) == 4095u && run_time_left() <= 0; }

bool MaxSAT::load_hard_clauses(glcs::i_solver& solver, const MaxSATFormula& f) const {
  // Variables go in before clauses, so that each clause names variables the unit already has.
  for (uint64_t v = 0; v < f.nVars; ++v) {
    if (load_out_of_time(v)) return false;
    solver.newVar(true, true);
  }
  for (size_t i = 0; i < f.hardClauses.size(); ++i) {
    if (load_out_of_time(i)) return false;
    solver.addClause(f.hardClauses[i].clause);
  }
  return true;
}

bool MaxSAT::encode_formula_constraints(const std::shared_ptr<glcs::i_solver>& solver, bool normalise_signs) {
  MaxSATFormula& f = *maxsatFormula;
  // A separate encoder is used so that the state of the member encoder, which an algorithm may be
  // extending step by step, is not disturbed.
  Encoder local(0, 2, 0, 1);
  local.init_solvers(solver, cdstSolver);
  for (const auto& pb : f.pbConstraints) {
    local.reset_data();
    // The sign is changed in the formula's own record, not in a copy: the constraint stays
    // normalised after this call.
    if (normalise_signs && !pb->sign) pb->changeSign();
    if (!local.encodePB(pb->lits, pb->coeffs, pb->rhs < 0 ? 0 : static_cast<uint64_t>(pb->rhs))) {
      // Constraints encoded before the failing one remain in the unit, hence the mark on the unit
      // besides the returned false.
      solver->set_build_error(true);
      return false;
    }
  }
  for (const auto& card : f.cardConstraints) {
    local.reset_data();
    // A bound of 1 takes the at-most-one encoding; a bound of 3, for example, takes the general
    // cardinality encoding.
    if (!(card->rhs == 1 ? local.encodeAMO(card->lits) : local.encodeCardinality(card->lits, card->rhs))) {
      solver->set_build_error(true);
      return false;
    }
  }
  return true;
}

bool MaxSAT::add_new_solver_clause(const zr::zr_vector<Lit>& clause, int unit) {
  if (unit == unit_glcs && glcsSolver) return glcsSolver->addClause(clause);
  if (unit == unit_cdst && cdstSolver) {
    // CDST reads a clause as a stream of non-zero DIMACS literals; the closing 0 ends it. Without
    // that 0 the next clause would run on into this one.
    for (Lit l : clause) cdstSolver->add(to_dimacs(l));
    return cdstSolver->add(0);
  }
  return false;
}

uint64_t MaxSAT::get_solver_variable_count(int unit) {
  if (unit == unit_glcs && glcsSolver) return static_cast<uint64_t>(glcsSolver->nVars());
  if (unit == unit_cdst && cdstSolver) return static_cast<uint64_t>(cdstSolver->vars());
  return 0;
}

uint64_t MaxSAT::get_solver_clause_count(int unit) {
  if (unit == unit_glcs && glcsSolver) return glcsSolver->clauses();
  if (unit == unit_cdst && cdstSolver) return static_cast<uint64_t>(cdstSolver->clauses());
  return 0;
}

uint64_t MaxSAT::get_solver_unit_clause_count(int unit) {
  if (unit == unit_glcs && glcsSolver) return glcsSolver->unit_clauses();
  if (unit == unit_cdst && cdstSolver) return static_cast<uint64_t>(cdstSolver->unit_clauses());
  return 0;
}

// Only GLCS keeps this count. For CDST the 0 means "not counted", not "none found".
uint64_t MaxSAT::get_solver_degenerate_clause_count(int unit) {
  if (unit == unit_glcs && glcsSolver) return glcsSolver->degenerate_clauses();
  return 0;
}

void MaxSAT::set_solution_based_phase_saving(bool on, int unit) {
  if (unit == unit_glcs && glcsSolver) glcsSolver->setSolutionBasedPhaseSaving(on);
}

void MaxSAT::set_solver_time_budget(int unit, bool budget, double seconds) {
  // Going back to a plain limit also ends the phase budget, so search_sat_solver reports 102 as
  // 102 again. Starting a budget does not set the flag; that is left to the caller.
  if (!budget) phaseBudgetActive = false;
  if (unit == unit_glcs && glcsSolver) {
    if (budget) {
      // The cast drops the fraction: 2.9 seconds become a budget of 2.
      glcsSolver->setTimeBudget(static_cast<long>(seconds));
    } else {
      glcsSolver->budgetOff();
      glcsSolver->set_search_time_limit(seconds);
    }
  } else if (unit == unit_cdst && cdstSolver) {
    cdstSolver->set_search_time_limit(seconds);
  }
}

// Goes negative once the limit has passed (limit 10, 12 seconds elapsed: -2), so callers test for
// <= 0. The steady clock is unaffected by changes of the system time.
double MaxSAT::run_time_left() const {
  return globalTimeLimit - std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
}

namespace {
// The unit's own limit, cut to what is left of the run's; restored after the call.
template <class S, class F>
uint8_t within_run_limit(S& solver, double left, F&& solve) {
  // the run's own limit is reached: the call answers as a unit whose limit ran out
  if (left <= 0) {
    ZR_LOG(info, msat, "The global time limit is reached: no further SAT call.");
    return 102;
  }
  const double own = solver.get_search_time_limit();
  // An own limit of 0 or less counts as none. With 3 seconds left, an own limit of 5 or 0 becomes
  // 3, while one of 2 stays 2.
  solver.set_search_time_limit(own > 0 && own < left ? own : left);
  const uint8_t r = solve();
  solver.set_search_time_limit(own);
  return r;
}
}  // namespace

uint8_t MaxSAT::search_glcs_sat_solver(const std::shared_ptr<glcs::i_solver>& solver,
                                       const zr::zr_vector<Lit>& assumptions) {
  if (!solver) {
    ZR_LOG(warning, msat, "%s SAT solver: search is not possible - Solver is null!", "GLCS");
    return 101;
  }
  return within_run_limit(*solver, run_time_left(), [&] {
    return static_cast<uint8_t>(solver->solveLimited(assumptions, false, false));
  });
}

uint8_t MaxSAT::search_cdst_sat_solver(const std::shared_ptr<cdst::cd_solver>& solver,
                                       const zr::zr_vector<Lit>& assumptions) {
  if (!solver) {
    ZR_LOG(warning, msat, "%s SAT solver: search is not possible - Solver is null!", "CDST");
    return 101;
  }
  // handed over only to a call that runs: after a spent limit the unit may hold fewer variables than
  // the assumptions name, and taking them would grow it
  return within_run_limit(*solver, run_time_left(), [&] {
    // the hand-over looks at the clock as it goes (2 million assumptions on the unit's own variables
    // took 0.03 s with no look) and takes its share of the time left: the search gets what remains
    double left = 1;
    // The initial 1 merely lets the loop start. Fewer than 4,096 assumptions pass without a look
    // at the clock, which is then read once after the loop.
    for (size_t k = 0; k < assumptions.size() && left > 0; ++k) {
      solver->assume(to_dimacs(assumptions[k]));
      if ((k & 4095) == 4095) left = run_time_left();
    }
    if (left > 0) left = run_time_left();
    if (left <= 0) {
      ZR_LOG(info, msat, "The global time limit is reached: no further SAT call.");
      return uint8_t{102};
    }
    // The limit in force was measured before the hand-over. If it was 3 and the hand-over took
    // 0.5, it drops to 2.5; a smaller limit of the unit's own is kept.
    if (left < solver->get_search_time_limit()) solver->set_search_time_limit(left);
    return static_cast<uint8_t>(solver->solve());
  });
}

uint8_t MaxSAT::searchSATSolverE(const std::shared_ptr<glcs::i_solver>& solver) {
  if (!solver) {
    ZR_LOG(warning, msat, "%s SAT solver: search is not possible - Solver is null!", "GLCS");
    return 101;
  }
  const zr::zr_vector<Lit> none;
  // held to the run's limit like every other call (one started with 0.03 s left ran 0.13 s)
  return within_run_limit(*solver, run_time_left(),
                          [&] { return static_cast<uint8_t>(solver->solveLimited(none, false, false)); });
}

uint8_t MaxSAT::search_sat_solver(int unit, const zr::zr_vector<Lit>& assumptions) {
  uint8_t r;
  if (unit == unit_glcs) {
    if (!glcsSolver) return 101;
    r = search_glcs_sat_solver(glcsSolver, assumptions);
  } else if (unit == unit_cdst) {
    if (!cdstSolver) return 101;
    // get_solver_model fills this cache only when it is empty, so a model left from the previous
    // search would otherwise be returned for this one.
    cdstModel.clear();
    r = search_cdst_sat_solver(cdstSolver, assumptions);
  } else {
    return 101;
  }
  // During a phase budget a spent limit is reported as 0, whether it was the phase's or the run's.
  // The unit-specific search methods still answer 102.
  if (phaseBudgetActive && r == 102) return 0;
  return r;
}

const zr::zr_vector<lbool>& MaxSAT::get_solver_model(int unit) {
  if (unit == unit_glcs && glcsSolver) return glcsSolver->get_model();
  if (unit == unit_cdst && cdstSolver && cdstModel.empty()) {
    const int n = cdstSolver->vars();
    cdstModel.reserve(static_cast<size_t>(n));
    // DIMACS variables count from 1 and model entries from 0: a negative val(3) makes entry 2
    // l_False. The returned reference holds this content until the next CDST search clears it.
    for (int i = 1; i <= n; ++i) {
      const int v = cdstSolver->val(i);
      cdstModel.push_back(v > 0 ? l_True : v < 0 ? l_False : l_Undef);
    }
  }
  return cdstModel;
}

bool MaxSAT::get_core_list(int unit, const zr::zr_vector<Lit>& assumptions, zr::zr_vector<Lit>& core) {
  // The output is cleared first, so it must not be the same vector as the assumptions.
  core.clear();
  if (unit == unit_glcs && glcsSolver) {
    const zr::zr_vector<Lit>& c = glcsSolver->get_conflict_list();
    core.assign(c.begin(), c.end());
  } else if (unit == unit_cdst && cdstSolver) {
    // Failed assumptions are negated to match the GLCS conflict list: if a and c out of a, b, c
    // failed, the core is not-a, not-c. An empty core, reported as false, blames no assumption.
    for (Lit a : assumptions)
      if (cdstSolver->failed(to_dimacs(a))) core.push_back(neg(a));
  }
  return !core.empty();
}

// ------------------------------------------------------------------------------------------
// Models and costs

bool MaxSAT::literalTrueInModel(Lit lit, const zr::zr_vector<lbool>& model) const {
  if (model.empty()) return false;
  const int v = var(lit);
  if (lit < 0 || v >= static_cast<int>(model.size())) {
    ZR_LOG(error, msat, "Error, asking for truthness of literal (%d) beyond model size (%zd)", v,
           static_cast<int64_t>(model.size()));
    return false;
  }
  const lbool value = model[static_cast<size_t>(v)];
  if (value & 2) {
    ZR_LOG(warning, msat, "Warning: undef literal (%d) treated as false", v);
    return false;
  }
  // Here 0 is true and 1 is false, so the XOR with the sign gives 0 exactly when the literal
  // holds: value 1 with a negated literal is 1 ^ 1 = 0, true.
  return (value ^ static_cast<lbool>(sign(lit))) == 0;
}

uint64_t MaxSAT::computeCostModel(const zr::zr_vector<lbool>& model, uint64_t weight) const {
  uint64_t cost = 0;
  if (!maxsatFormula) return 0;
  for (const Soft& s : maxsatFormula->softClauses) {
    // An empty clause can't be satisfied, and it is charged before the weight filter. Filtering on
    // 5 with falsified clauses of weight 5 and 3 and an empty one of weight 2 gives 7.
    if (s.clause.empty()) {
      cost += s.weight;
      continue;
    }
    if (weight != UINT64_MAX && s.weight != weight) continue;
    bool sat = false;
    for (Lit l : s.clause)
      if (lit_true(l, model)) {
        sat = true;
        break;
      }
    if (!sat) cost += s.weight;
  }
  return cost;
}

uint64_t MaxSAT::computeCostOriginalClauses(const zr::zr_vector<lbool>& model, bool* cut) const {
  uint64_t cost = 0;
  if (!inputSoftFormula) return 0;
  size_t i = 0;
  for (const Soft& s : inputSoftFormula->softClauses) {
    // Without a cut pointer the clock is never read. The flag is only ever set to true, so the
    // caller must start it at false.
    if (cut && load_out_of_time(i++)) {
      *cut = true;
      return cost;
    }
    bool sat = false;
    for (Lit l : s.clause)
      if (literalTrueInModel(l, model)) {
        sat = true;
        break;
      }
    if (!sat) cost += s.weight;
  }
  return cost;
}

uint64_t MaxSAT::computeCostObjective(const zr::zr_vector<lbool>& model, bool* cut) const {
  uint64_t cost = fixedCost;
  size_t i = 0;
  if (objectiveFormula)
    for (const Soft& s : objectiveFormula->softClauses) {
      if (cut && load_out_of_time(i++)) {
        *cut = true;
        return cost;
      }
      // Only the first literal is looked at, so the objective's soft clauses are taken to be
      // single literals.
      if (s.clause.empty() || !literalTrueInModel(s.clause[0], model)) cost += s.weight;
    }
  // With fixedCost 4, falsified weights 3 and 2, and removedWeight 5, the result is 14. A pass
  // that was cut returns before this addition.
  if (preprocessActive) cost += removedWeight;
  return cost;
}

void MaxSAT::printBound(uint64_t bound) const {
  if (!maxsatFormula) return;
  // A working cost of 3 with costUnit 5 and an offset of 2 becomes 17; with one weight decimal
  // that stands for 1.7 in the input.
  bound = inputCost(bound);
  if (maxsatFormula->problemFormat == 0 && bound > maxsatFormula->hardWeight) return;
  // fractional weights are solved scaled: the bound is shown in the input's units
  if (weightDecimals > 0)
    ZR_LOG(info, msat, "bound = %s", zr::wit::witness_data::decimal_text(static_cast<int64_t>(bound), weightDecimals));
  else
    ZR_LOG(info, msat, "bound = %s", zr::sat::weight_to_str(bound));
}

}  // namespace omsat
