/*
 * Keeps the working state of a core-guided MaxSAT search. Softs at or above the current weight
 * become assumptions; relaxing a core lowers the weights of its softs and appends new ones, and
 * the current weight then drops, by stratum or by division, to let lighter softs in. Hardening
 * uses the gap between ubCost and lbCost to make softs permanent. A retired soft keeps its slot in
 * softClauses with weight 0 and no assumption literal, which the other methods rely on to skip it.
 */
#include "maxsat/cblin_formula.hpp"

#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "maxsat/msat_param.hpp"

namespace omsat {

cblin_formula::cblin_formula() {
  formulaType = formula_cblin;
  varResolution = get_bool(opt::core_g_var_resolution);
  varResolutionCG = get_bool(opt::core_g_var_resolution_cg);
  linearStrategy = get_int(opt::core_g_linear_strategy);
  weightStrategy = get_int(opt::wbo_weight_strategy);
  if (weightStrategy == 0) weightStrategy = 1;
  reinitSolver = get_bool(opt::core_g_reinit_solver);
}

// Rebuilds the list from scratch. At current weight 10, softs of 25 and 10 take part and one of 9
// waits. The weight-lowering methods later compare nAssumptions with a stratum's size to see
// whether it brings in new softs.
uint32_t cblin_formula::calc_assumptions() {
  assumptions.clear();
  const uint64_t w = current_weight();
  const uint64_t n = std::min<uint64_t>(addedSoftClauses, softClauses.size());
  for (uint64_t i = 0; i < n; ++i) {
    const Soft& s = softClauses[i];
    if (s.weight == 0 || s.assumptionVar == lit_Undef) continue;
    const bool takes_part = varResolutionCG ? static_cast<int64_t>(s.weight) / static_cast<int64_t>(w) > 0
                                            : s.weight >= w;
    if (takes_part) assumptions.push_back(neg(s.assumptionVar));
  }
  nAssumptions = static_cast<int32_t>(assumptions.size());
  return static_cast<uint32_t>(nAssumptions);
}

// With replace set and a nonempty list, a value overwrites its opposite literal in place and is
// not added twice; otherwise values are appended, duplicates included. Zeros are skipped.
void cblin_formula::extend_assumptions(const zr::zr_vector<int>& values, bool replace) {
  const bool merge = replace && !assumptions.empty();
  for (int v : values) {
    if (v == 0) continue;
    const Lit l = from_dimacs(v);
    if (!merge) {
      assumptions.push_back(l);
      continue;
    }
    auto it = std::find(assumptions.begin(), assumptions.end(), neg(l));
    if (it != assumptions.end()) *it = l;
    else if (std::find(assumptions.begin(), assumptions.end(), l) == assumptions.end()) assumptions.push_back(l);
  }
}

uint32_t cblin_formula::calc_soft_flags() {
  softFlags.assign(nVars, false);
  for (const Soft& s : softClauses) {
    if (s.clause.empty()) continue;
    const uint64_t v = static_cast<uint64_t>(var(s.clause[0]));
    if (v < softFlags.size()) softFlags[v] = true;
  }
  return static_cast<uint32_t>(softFlags.size());
}

// Makes a soft permanent when violating it would cost more than the gap. With ubCost 12 and lbCost
// 5, a weight of 9 is hardened, a weight of 7 only if its first literal holds in bestModel, and a
// weight of 4 stays soft. True means the pass ran, even if it hardened nothing.
bool cblin_formula::hardenClauses(const clause_callback& add_clause) {
  // the gap is taken signed: a run without a model yet (UB the no-weight marker) logs the first line
  const int64_t gap = static_cast<int64_t>(ubCost - lbCost);
  if (gap < 0) {
    ZR_LOG_AT(error, msat, 346, "Invalid values: {UB = %s, LB = %s, (UB-LB) = %zd} _ (solver = %s)",
              zr::sat::weight_to_str(ubCost), zr::sat::weight_to_str(lbCost), gap, c_solver_unit_name(unitType));
    return false;
  }
  // After a pass, hardeningLimit is the largest weight it left soft. No such weight can exceed a
  // gap this large, so the scan is skipped.
  if (gap >= static_cast<int64_t>(hardeningLimit)) return false;
  const uint64_t ugap = static_cast<uint64_t>(gap);
  if (addedSoftClauses > softClauses.size()) {
    ZR_LOG_AT(error, msat, 359, "Invalid values: softs_added (%zd) > soft_clauses size (%zd) _ (solver = %s)",
              static_cast<int64_t>(addedSoftClauses), static_cast<int64_t>(softClauses.size()),
              c_solver_unit_name(unitType));
    return false;
  }
  const bool into_formula = reinitSolver || varResolution;
  hardeningLimit = 0;
  zr::zr_vector<Lit> unit(1);
  for (uint64_t i = 0; i < addedSoftClauses; ++i) {
    Soft& s = softClauses[i];
    const uint64_t d = s.weight;
    const bool harden = d > ugap || (d == ugap && lit_true(s.clause[0], bestModel));
    if (!harden) {
      hardeningLimit = std::max(hardeningLimit, d);
      continue;
    }
    // This is the literal calc_assumptions would assume, so it has to be built before
    // assumptionVar is cleared below.
    unit[0] = neg(s.assumptionVar);
    add_clause(unit, unitType);
    if (into_formula) addHardClause(unit);
    s.weight = 0;
    s.assumptionVar = lit_Undef;
    ++nRetiredSofts;
  }
  return true;
}

uint64_t cblin_formula::findNextWeight(uint64_t w) const {
  uint64_t r = 1;
  for (const Soft& s : softClauses)
    if (s.weight < w && s.weight >= r) r = s.weight;
  return r;
}

void cblin_formula::count_above(uint64_t w, uint64_t& count, uint64_t& distinct) const {
  std::vector<uint64_t> ws;
  for (const Soft& s : softClauses)
    if (s.weight >= w) ws.push_back(s.weight);
  count = ws.size();
  std::sort(ws.begin(), ws.end());
  distinct = static_cast<uint64_t>(std::unique(ws.begin(), ws.end()) - ws.begin());
}

// Judges a stratum by its softs per distinct weight: six softs over four weights give 1.5 and
// pass, five over four give exactly 1.25 and do not. With preprocessed set, a nonempty stratum
// passes, as the ratio is at least 1. A stratum that already holds all live softs is accepted too.
bool cblin_formula::enoughSoftAboveWeight(uint64_t w, bool preprocessed) const {
  uint64_t c = 0, k = 0;
  count_above(w, c, k);
  if (k != 0 && static_cast<float>(c) / static_cast<float>(k) > (preprocessed ? 0.9f : 1.25f)) return true;
  return c == live_soft_count();
}

// Walks down the weights until a stratum is dense enough and larger than the last assumption set.
// With weights 8, 5, 5, 5, one assumption and t at 8, the ratio is 1; at 5 it is 4 / 2, so 5 is
// returned. An error result of 0 becomes 1 in store_weight.
uint64_t cblin_formula::findNextWeightDiversity(uint64_t w) const {
  if (weightStrategy != 2) {
    ZR_LOG_AT(error, msat, 480, "Weight strategy (%d) != WEIGHT DIVERSIFY", weightStrategy);
    return 0;
  }
  if (nSatisfiable == 0) {
    ZR_LOG_AT(error, msat, 487, "Satisfiable list is empty.");
    return 0;
  }
  // Weights in descending order: one sweep gives every candidate's count and distinct count.
  std::vector<uint64_t> ws;
  ws.reserve(softClauses.size());
  for (const Soft& s : softClauses) ws.push_back(s.weight);
  std::sort(ws.begin(), ws.end(), std::greater<uint64_t>());
  const uint64_t live = live_soft_count();
  uint64_t t = nSatisfiable == 1 ? w : std::max<uint64_t>(1, findNextWeight(w));
  size_t pos = 0;
  uint64_t distinct = 0;
  for (;;) {
    while (pos < ws.size() && ws[pos] >= t) {
      if (pos == 0 || ws[pos] != ws[pos - 1]) ++distinct;
      ++pos;
    }
    const uint64_t c = pos;
    if (distinct != 0 && static_cast<float>(c) / static_cast<float>(distinct) > 1.25f &&
        c > static_cast<uint64_t>(nAssumptions))
      return t;
    if (c == live || t <= 1) return t;
    // next lower weight present, or 1
    uint64_t next = 1;
    for (size_t i = pos; i < ws.size(); ++i)
      if (ws[i] < t) {
        next = std::max<uint64_t>(1, ws[i]);
        break;
      }
    t = next;
  }
}

int32_t cblin_formula::moreThanWeight(uint64_t w) const {
  int32_t n = 0;
  for (const Soft& s : softClauses) n += s.weight >= w;
  return n;
}

void cblin_formula::resetMaximumWeight() {
  uint64_t m = 1;
  for (const Soft& s : softClauses) m = std::max(m, s.weight);
  store_weight(m);
}

void cblin_formula::updateDivisionFactor(bool preprocessed) {
  uint64_t t = current_weight() / static_cast<uint64_t>(divisionFactor);
  while (t > 1 && !enoughSoftAboveWeight(t, preprocessed)) t /= static_cast<uint64_t>(divisionFactor);
  store_weight(t);
}

void cblin_formula::updateCurrentWeight(bool preprocessed) {
  // Reopens hardenClauses, whose early exit would otherwise still use the limit from its last
  // pass.
  hardeningLimit = sumWeights;
  if (varResolutionCG) {
    updateDivisionFactor(preprocessed);
    return;
  }
  if (weightStrategy == 1) store_weight(findNextWeight(current_weight()));
  else if (weightStrategy == 2) store_weight(findNextWeightDiversity(current_weight()));
}

void cblin_formula::setup_division_factor(bool preprocessed) {
  hardeningLimit = sumWeights;
  if (varResolutionCG) initializeDivisionFactor(true, preprocessed);
  else updateCurrentWeight(preprocessed);
}

void cblin_formula::initializeDivisionFactor(bool useDivision, bool preprocessed) {
  hardeningLimit = sumWeights;
  if (!useDivision) {
    store_weight(1);
    return;
  }
  uint64_t m = 1;
  for (const Soft& s : softClauses) m = std::max(m, s.weight);
  uint64_t start = current_weight();
  if (m != hardWeight) {
    store_weight(m);
    start = m;
  }
  const uint64_t f = static_cast<uint64_t>(divisionFactor);
  uint64_t t = 1;
  if (start != 0) {
    // the largest power of the factor not above the start value, in single precision
    int e = -1;
    // Counts the divisions: 250 with factor 10 goes 250, 25, 2, 0, so e climbs from -1 to 2 and t
    // becomes 100.
    for (uint64_t q = start; q != 0; q /= f) ++e;
    t = static_cast<uint64_t>(powf(static_cast<float>(divisionFactor), static_cast<float>(e)));
  }
  while (t > 1 && !enoughSoftAboveWeight(t, preprocessed)) t /= f;
  store_weight(t);
}

void cblin_formula::updateDivisionFactorLinear() {
  const uint64_t f = static_cast<uint64_t>(divisionFactor);
  uint64_t t = current_weight() / f;
  while (t > 1) {
    uint64_t count = 0;
    for (const Soft& s : softClauses) count += s.weight >= t;
    if (count != static_cast<uint64_t>(nAssumptions)) break;
    t /= f;
  }
  store_weight(t);
}

void cblin_formula::relax_core(const zr::zr_vector<Lit>& core, uint64_t weight) {
  for (Lit l : core) {
    const uint64_t i = assumption_soft(l);
    if (i >= softClauses.size()) continue;
    Soft& s = softClauses[i];
    s.weight = s.weight >= weight ? s.weight - weight : 0;
    if (s.weight == 0 && s.assumptionVar != lit_Undef) {
      s.assumptionVar = lit_Undef;
      ++nRetiredSofts;
    }
  }
  encode_max_res(core, weight);
  sumCoreSizes += static_cast<int32_t>(core.size());
}

// A true core literal means a violated soft, and d[j] stands for a violation after position j. For
// a core a, b, c, d[0] covers b or c, d[1] equals c, and the new softs are (not a or not d[0]) and
// (not b or not d[1]). All three true violates both: k violations cost k - 1 here, the missing one
// being what relax_core subtracted. A single-literal core yields no new soft.
void cblin_formula::encode_max_res(const zr::zr_vector<Lit>& core, uint64_t weight) {
  const size_t n = core.size();
  if (n == 0) return;
  std::vector<Lit> d(n > 1 ? n - 1 : 0);
  for (Lit& x : d) x = newLiteral(false);
  zr::zr_vector<Lit> clause;
  // Other strategies omit the core clause and the d-to-core direction; core literals still force
  // the earlier d, which the soft clauses need.
  if (linearStrategy == 0) addHardClause(core);
  for (size_t i = 1; i + 1 < n; ++i) {
    if (linearStrategy == 0) addHardClause({neg(d[i - 1]), d[i], core[i]});
    addHardClause({d[i - 1], neg(core[i])});
    addHardClause({d[i - 1], neg(d[i])});
  }
  if (n >= 2) {
    addHardClause({d[n - 2], neg(core[n - 1])});
    addHardClause({neg(d[n - 2]), core[n - 1]});
  }
  for (size_t j = 0; j + 1 < n; ++j) {
    clause = {neg(core[j]), neg(d[j])};
    addSoftClauseAndAssumptionVar(weight, clause);
  }
}

// Scales the objective by the current weight: at 10, weights 25, 10 and 7 give coefficients 2 and
// 1, and the last is dropped. Remainders are lost, so the sum is exact only at weight 1.
void cblin_formula::initRelaxation(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs) {
  lits.clear();
  coeffs.clear();
  nAssumptions = 0;
  const uint64_t d = current_weight();
  for (const Soft& s : softClauses) {
    const uint64_t q = s.weight / d;
    if (q == 0 || s.assumptionVar == lit_Undef) continue;
    lits.push_back(s.assumptionVar);
    coeffs.push_back(q);
    ++nAssumptions;
  }
  problemType = 1;
}

void cblin_formula::reset() {
  addedHardClauses = addedSoftClauses = addedVars = 0;
  assumptions.clear();
  bestModelTime = 0;
  nCores = nRetiredSofts = sumCoreSizes = 0;
  inLinearPhase = false;
}

}  // namespace omsat
