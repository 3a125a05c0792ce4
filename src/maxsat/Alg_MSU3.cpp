/*
 * Searches from below: soft clauses are assumed satisfied, and each UNSAT answer raises lbCost by
 * one and frees the clauses in its core. The freed clauses' relaxation literals go into a
 * totalizer that allows at most lbCost of them to be true. The first model found under these
 * assumptions is therefore optimal. One unit and one encoder serve the whole loop, so the encoding
 * grows in place and its bound is passed as assumptions.
 */
#include "maxsat/Alg_MSU3.hpp"

#include "core/log.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

uint8_t MSU3::search() {
  use_working_costs();
  // Each core raises the lower bound by exactly one, which is only right when all soft clauses
  // cost the same.
  if (maxsatFormula->problemType == 1) {
    ZR_LOG(error, msat, "Error: Currently algorithm MSU3 does not support weighted Max SAT instances.");
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  if (incrementalMode == 3 && cardinalityEncoding != 1) {
    ZR_LOG(error, msat, "Error: Currently iterative encoding in PartMSU3 only supports the Totalizer encoding (%d).",
           cardinalityEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  printConfiguration();
  const uint8_t result = MSU3_iterative();
  if (result != 101) printAnswer(result);
  return result;
}

void MSU3::initRelaxation() {
  for (Soft& s : maxsatFormula->softClauses) {
    const Lit l = maxsatFormula->newLiteral(false);
    s.relaxationVars.push_back(l);
    // One literal serves both roles: assuming its negation enforces the clause, and dropping that
    // assumption lets the clause be paid for.
    s.assumptionVar = l;
    objFunction.push_back(l);
  }
}

bool MSU3::rebuildSolver() {
  if (!cdst_solver) glcsSolver = new_glcs_solver();
  if (!glcsSolver) {
    ZR_LOG(error, msat, "rebuild solver: Invalid solver (cdst_solver = %s)", cdst_solver ? "true" : "false");
    return false;
  }
  MaxSATFormula& f = *maxsatFormula;
  reserve_sat_variables(f.nVars, f.hardClauses.size(), unit_glcs);
  // past the run's limit the unit stays half-loaded: the first call answers 102 without a search
  if (!load_hard_clauses(*glcsSolver, f)) return true;
  zr::zr_vector<Lit> clause;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return true;
    const Soft& s = f.softClauses[i];
    clause = s.clause;
    clause.insert(clause.end(), s.relaxationVars.begin(), s.relaxationVars.end());
    glcsSolver->addClause(clause);
  }
  return encode_formula_constraints(glcsSolver, true);
}

uint8_t MSU3::MSU3_iterative() {
  if (cardinalityEncoding != 1) {
    ZR_LOG(error, msat, "Error: Currently algorithm MSU3 with iterative encoding only supports the totalizer encoding (%d)",
           cardinalityEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  initRelaxation();
  if (!rebuildSolver() || !glcsSolver) return 101;
  MaxSATFormula& f = *maxsatFormula;
  Encoder enc(3, 1, 0, 0);
  enc.init_solvers(glcsSolver, cdstSolver);
  watch_run_clock(enc);
  activeSoft.assign(f.softClauses.size(), false);
  // no call reads the map on a spent limit
  for (size_t i = 0; i < f.softClauses.size() && !load_out_of_time(i); ++i)
    assumptionToSoft[f.softClauses[i].assumptionVar] = i;
  zr::zr_vector<Lit> assumptions, join, current, encodingAssumptions;
  for (;;) {
    const uint8_t r = search_glcs_sat_solver(glcsSolver, assumptions);
    if (r == 10) {
      const zr::zr_vector<lbool> model = glcsSolver->get_model();
      ++satCalls;
      const uint64_t c = computeCostModel(model, UINT64_MAX);
      f.bestModel = model;
      printBound(c);
      ubCost = c;
      // The first call has no assumptions, so its model gives just an upper bound. From here on
      // every soft clause is assumed satisfied.
      if (satCalls == 1) {
        for (Lit l : objFunction) assumptions.push_back(neg(l));
        continue;
      }
      return 30;
    }
    if (r != 20) {
      // a time-out or an error ends the search with what was found
      return f.bestModel.empty() ? r : 10;
    }
    ++lbCost;
    ++unsatCalls;
    // No model yet means that the failed call had no assumptions, so the hard clauses alone are
    // contradictory.
    if (satCalls == 0) return 20;
    // The stored model already meets the bound: if the first model cost 3, the third core ends the
    // search without another call.
    if (lbCost == ubCost) return 30;
    const zr::zr_vector<Lit>& conflict = glcsSolver->get_conflict_list();
    coreSizeSum += conflict.size();
    if (conflict.empty()) return 20;
    join.clear();
    for (Lit p : conflict) {
      // The conflict holds the negations of failed assumptions, so a soft clause appears as its
      // positive relaxation literal. The totalizer's own literals are not in the map and are
      // skipped.
      auto it = assumptionToSoft.find(p);
      if (it == assumptionToSoft.end()) continue;
      // The flag lets a clause enter the totalizer only once, even if it turns up again.
      if (!activeSoft[it->second]) {
        activeSoft[it->second] = true;
        join.push_back(f.softClauses[it->second].relaxationVars[0]);
      }
    }
    current.clear();
    assumptions.clear();
    for (size_t i = 0; i < f.softClauses.size(); ++i) {
      if (activeSoft[i]) current.push_back(f.softClauses[i].relaxationVars[0]);
      else assumptions.push_back(neg(f.softClauses[i].assumptionVar));
    }
    const int64_t k = static_cast<int64_t>(lbCost);
    bool ok = true;
    if (!enc.hasCardEncoding()) {
      // At most k of k literals is no restriction, so nothing is built yet: a first core of one
      // clause gives 1 and 1, and the clause is simply left free. A first core of three gives 3
      // and 1 and builds the totalizer. current holds all the active literals, so those of earlier
      // cores are included.
      if (static_cast<int64_t>(current.size()) != k) {
        const zr::zr_vector<Lit> none;
        ok = enc.buildCardinality(current, k) && enc.incUpdateCardinality(none, current, k, encodingAssumptions);
      }
    } else {
      // Only newly freed literals are joined, as the others are already inputs; the update then
      // moves the bound to the new k.
      if (!join.empty()) enc.joinEncoding(join, k);
      const zr::zr_vector<Lit> none;
      ok = enc.incUpdateCardinality(none, current, k, encodingAssumptions);
    }
    if (!ok) return 101;
    // As an assumption the bound lasts for one call, so the next core can raise it; as a clause it
    // would block every higher cost for good.
    if (enc.hasCardEncoding()) assumptions.insert(assumptions.end(), encodingAssumptions.begin(), encodingAssumptions.end());
  }
}

}  // namespace omsat
