/*
 * Searches from above: each model the GLCS unit returns has a cost, and the encoder then demands a
 * cheaper one until the unit answers UNSAT. search() chooses between one descent over the whole
 * objective and one descent per weight level. Both add relaxation literals first, load the clauses
 * through rebuildSolver() and then bound objFunction, with coeffs as its weights, so these two
 * must stay aligned. A search ends with 10 for a model without proof, 20 for no model, 30 for a
 * proven optimum and 101 for an error.
 */
#include "maxsat/Alg_LinearSU.hpp"

#include <cassert>

#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool LinearSU::init() {
  MaxSAT::init();
  pbEncoding = get_int(opt::pb_encoding);
  bmoEnabled = get_bool(opt::linear_search_bmo);
  encoder->pbEncoding = pbEncoding;
  return true;
}

void LinearSU::printConfiguration1(bool bmo, int type) const {
  if (type == 0 || bmo) print_Card_configuration(encoder->cardinalityEncoding);
  else print_PB_configuration(encoder->pbEncoding);
}

uint8_t LinearSU::stopped_answer(uint8_t r) const {
  // a time-out or an error proves nothing: the model found so far is the answer
  if (maxsatFormula && !maxsatFormula->bestModel.empty()) return 10;
  // Both searches treat a 20 as a proof before they get here, so one that did arrive could not
  // count as UNSAT and becomes an error.
  return r == 20 ? 101 : r;
}

uint8_t LinearSU::encoding_failed() const {
  // an encoding the run's clock cut short is a time-out like a call the limit refuses
  return run_time_left() <= 0 ? stopped_answer(102) : 101;
}

uint8_t LinearSU::search() {
  use_working_costs();
  if (maxsatFormula->problemType == 1) isBmo = isBMO(true);
  printConfiguration1(isBmo, maxsatFormula->problemType);
  // The level-wise search needs weights, the option and the BMO property together; other weighted
  // problems go to normalSearch(), which bounds them with a PB constraint.
  const uint8_t result = maxsatFormula->problemType == 1 && bmoEnabled && isBmo ? bmoSearch() : normalSearch();
  if (result != 101) printAnswer(result);
  return result;
}

// Runs once per search and before the unit is loaded, because rebuildSolver() appends these
// literals to the soft clauses. A true literal pays for its clause, so bounding the weighted sum
// of the literals bounds the cost.
void LinearSU::initRelaxation() {
  for (Soft& s : maxsatFormula->softClauses) {
    const Lit l = maxsatFormula->newLiteral(false);
    s.relaxationVars.push_back(l);
    objFunction.push_back(l);
    coeffs.push_back(s.weight);
  }
}

// Loads the hard clauses and the soft clauses of at least minWeight. A result of true can also
// mean a load cut short by the run's limit; the search then learns of it from its next call.
bool LinearSU::rebuildSolver(uint64_t minWeight) {
  if (!cdst_solver) {
    std::shared_ptr<glcs::i_solver> old = std::exchange(glcsSolver, new_glcs_solver());
    // the encoder lets go of the old unit first, or its release waits for the load's end and
    // frees it whole, on the run's clock; it gets the new unit only once that is loaded (a load
    // cut by the limit leaves variables out, and a bound encoded into it logged an error)
    encoder->init_solvers(nullptr, cdstSolver);
    retire_unit(std::move(old));
  }
  if (!glcsSolver) {
    ZR_LOG(error, msat, "rebuild solver: Invalid solver (cdst_solver = %s)", cdst_solver ? "true" : "false");
    return false;
  }
  MaxSATFormula& f = *maxsatFormula;
  reserve_sat_variables(f.nVars, f.hardClauses.size(), unit_glcs);
  // past the run's limit the unit stays half-loaded: its call answers 102 without a search
  if (!load_hard_clauses(*glcsSolver, f)) return true;
  if (!encode_formula_constraints(glcsSolver, false)) return false;
  zr::zr_vector<Lit> clause;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return true;
    const Soft& s = f.softClauses[i];
    // With weights 100, 10 and 1, a minWeight of 10 leaves out the clauses of weight 1, so they
    // cannot influence the heavier levels.
    if (s.weight < minWeight) continue;
    // The literals go into a copy: the formula's own clause stays unrelaxed, and a later rebuild
    // can start from it again.
    clause = s.clause;
    clause.insert(clause.end(), s.relaxationVars.begin(), s.relaxationVars.end());
    glcsSolver->addClause(clause);
  }
  // the bounds of the search go to the unit just built
  encoder->init_solvers(glcsSolver, cdstSolver);
  encoder->set_unit_type(unit_glcs);
  return true;
}

// Makes the next call start its decisions near the last model. The flag passed is a sign, true for
// a variable that the model sets to false. The input variables and the relaxation variables are
// set; the encoder's auxiliary variables are not.
void LinearSU::savePhase() {
  if (!glcsSolver) return;
  const zr::zr_vector<lbool>& model = glcsSolver->get_model();
  const MaxSATFormula& f = *maxsatFormula;
  for (uint64_t v = 0; v < f.nInitialVars && v < model.size(); ++v)
    glcsSolver->setPolarity(static_cast<int>(v), model[v] == l_False);
  for (const Soft& s : f.softClauses) {
    if (s.relaxationVars.empty()) continue;
    const int v = var(s.relaxationVars[0]);
    glcsSolver->setPolarity(v, glcsSolver->get_model_item(static_cast<size_t>(v)) == l_False);
  }
}

uint8_t LinearSU::normalSearch() {
  initRelaxation();
  if (!rebuildSolver(1)) return 101;
  MaxSATFormula& f = *maxsatFormula;
  const bool decision = f.problemFormat == 1 && !f.objectiveFunction;
  for (;;) {
    const uint8_t r = searchSATSolverE(glcsSolver);
    if (r != 10) {
      ++unsatCalls;
      // Without a model the hard clauses themselves contradict each other. With one, it is the
      // bound just below its cost that fails, which proves that model optimal.
      if (r == 20) return f.bestModel.empty() ? 20 : 30;
      return stopped_answer(r);
    }
    const zr::zr_vector<lbool> model = glcsSolver->get_model();
    ++satCalls;
    const uint64_t c = computeCostModel(model, UINT64_MAX);
    f.bestModel = model;
    savePhase();
    if (!decision) printBound(c + static_cast<uint64_t>(objectiveOffset));
    if (c == 0) {
      ubCost = 0;
      return decision ? 10 : 30;
    }
    // A cost of 7 asks for at most 6 next. The zero case has already returned, so the subtraction
    // cannot wrap.
    const uint64_t k = c - 1;
    bool ok;
    if (f.problemType == 1) {
      if (encoder->hasPBEncoding()) {
        ok = encoder->updatePB(k);
      } else {
        // The size is predicted only for the first bound, since later ones tighten the encoding
        // already in the unit. A prediction of 3000000 or more switches encoding 1 to encoding 2.
        if (encoder->pbEncoding == 1 && encoder->predictPB(objFunction, coeffs, k) > 2999999) encoder->pbEncoding = 2;
        ok = encoder->encodePB(objFunction, coeffs, k);
      }
    } else {
      ok = encoder->hasCardEncoding() ? encoder->updateCardinality(static_cast<int64_t>(k))
                                      : encoder->encodeCardinality(objFunction, static_cast<int64_t>(k));
    }
    if (!ok) return encoding_failed();
    ubCost = c;
  }
}

// Prepares one level on a newly loaded unit. The bounds of finished levels went with the previous
// load, so each is encoded again from levels and bounds, which run in parallel. objFunction is
// refilled with the literals of this weight alone, so a caller that still needs the old list must
// copy it first.
bool LinearSU::rebuildBMO(const zr::zr_vector<zr::zr_vector<Lit>>& levels, const zr::zr_vector<int32_t>& bounds,
                          uint64_t weight) {
  if (!rebuildSolver(weight)) return false;
  objFunction.clear();
  coeffs.clear();
  for (const Soft& s : maxsatFormula->softClauses)
    if (s.weight == weight && !s.relaxationVars.empty()) {
      objFunction.push_back(s.relaxationVars[0]);
      coeffs.push_back(s.weight);
    }
  for (size_t j = 0; j < levels.size(); ++j) {
    if (!encoder->encodeCardinality(levels[j], bounds[j])) {
      glcsSolver->set_build_error(true);
      return false;
    }
  }
  return true;
}

// Fixes the number of falsified soft clauses weight by weight, which relies on bmoWeights running
// from the heaviest down. For example, at weight 10 a model of cost 20 gives n = 2 and a bound of
// 1; if that is UNSAT, lbCost grows by 20 and the level is frozen at 2 clauses.
uint8_t LinearSU::bmoSearch() {
  initRelaxation();
  MaxSATFormula& f = *maxsatFormula;
  assert(!bmoWeights.empty());  // a BMO formula has soft clauses
  size_t level = 0;
  zr::zr_vector<zr::zr_vector<Lit>> levels;
  zr::zr_vector<int32_t> bounds;
  if (!rebuildBMO(levels, bounds, bmoWeights[0])) return 101;
  ubCost = 0;
  // Zero means that this level has no bound yet, which decides below between encoding a new
  // constraint and updating the present one.
  uint64_t levelCost = 0;
  auto finish_level = [&](uint64_t bound) -> bool {
    levels.push_back(objFunction);
    bounds.push_back(static_cast<int32_t>(bound));
    ++level;
    levelCost = 0;
    return rebuildBMO(levels, bounds, bmoWeights[level]);
  };
  for (;;) {
    const uint64_t w = bmoWeights[level];
    const bool last = level + 1 == bmoWeights.size();
    const uint8_t r = searchSATSolverE(glcsSolver);
    if (r != 10) {
      ++unsatCalls;
      if (r != 20) return stopped_answer(r);
      if (last) return f.bestModel.empty() ? 20 : 30;
      // If the level had no model at all, this adds 0 and freezes it at 0; the contradiction then
      // persists down to the last level, which answers 20.
      lbCost += levelCost;
      if (!finish_level(levelCost / w)) return 101;
      continue;
    }
    ++satCalls;
    const zr::zr_vector<lbool> model = glcsSolver->get_model();
    const uint64_t c = computeCostModel(model, w);
    if (last) {
      // Only the last level has every soft clause loaded, so its models alone are kept. With 20
      // from finished levels and c = 3, the total is 23.
      f.bestModel = model;
      savePhase();
      printBound(static_cast<uint64_t>(objectiveOffset) + lbCost + c);
      ubCost = lbCost + c;
      if (c == 0) return 30;
    } else if (c == 0) {
      // Nothing can beat cost 0, so the level closes without an UNSAT call and adds nothing to
      // lbCost.
      if (!finish_level(0)) return 101;
      continue;
    }
    const uint64_t n = c / w;
    const bool ok = levelCost == 0 ? encoder->encodeCardinality(objFunction, static_cast<int64_t>(n - 1))
                                   : encoder->updateCardinality(static_cast<int64_t>(n - 1));
    if (!ok) return encoding_failed();
    levelCost = c;
  }
}

}  // namespace omsat
