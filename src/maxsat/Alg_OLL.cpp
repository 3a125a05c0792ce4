/*
 * Searches from below: the first call takes the hard clauses alone, later calls also assume soft
 * clauses satisfied, and each core paid for moves lbCost towards the cost of the best model.
 * search picks weighted or unweighted, and both go through common_start, which adds the relaxation
 * literals before the unit is loaded because they are part of the soft clauses sent to it.
 * Assumptions are negated literals while a core holds the plain ones, so assumptionToSoft and
 * boundMapping can tell whether a core literal belongs to a soft clause or to a totalizer output.
 * activeSoft and cardinalityAssumptions decide what the next call assumes.
 */
#include "maxsat/Alg_OLL.hpp"

#include <algorithm>

#include "core/log.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool OLL::init() {
  MaxSAT::init();
  minWeight = 1;
  return true;
}

uint8_t OLL::stop_answer(uint8_t r) const {
  // a time-out or an error of the unit proves nothing: the model found so far is the answer
  if (maxsatFormula && !maxsatFormula->bestModel.empty()) return 10;
  return r;
}

uint8_t OLL::search() {
  use_working_costs();
  if (cardinalityEncoding != 1) {
    ZR_LOG(error, msat, "Error: Currently algorithm MSU3 with iterative encoding only supports the totalizer encoding (%d)",
           cardinalityEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 0;
  }
  printConfiguration();
  const uint8_t result = maxsatFormula->problemType == 1 ? weighted() : unweighted();
  // 101 marks a failed start or a failed encoding, so there is no answer to print for it.
  if (result != 101) printAnswer(result);
  return result;
}

// One fresh literal does two jobs. Assuming its negation forces the clause to hold, and setting it
// true satisfies the clause at the price of its weight.
void OLL::initRelaxation() {
  for (Soft& s : maxsatFormula->softClauses) {
    const Lit l = maxsatFormula->newLiteral(false);
    s.relaxationVars.push_back(l);
    s.assumptionVar = l;
  }
}

bool OLL::rebuildSolver() {
  if (!cdst_solver) glcsSolver = new_glcs_solver();
  if (!glcsSolver) {
    ZR_LOG(error, msat, "rebuild solver: Invalid solver (cdst_solver = %s)", cdst_solver ? "true" : "false");
    return false;
  }
  MaxSATFormula& f = *maxsatFormula;
  reserve_sat_variables(f.nVars, f.hardClauses.size(), unit_glcs);
  // past the run's limit the unit stays half-loaded: the first call answers 102 without a search
  if (!load_hard_clauses(*glcsSolver, f)) return true;
  if (!encode_formula_constraints(glcsSolver, true)) return false;
  zr::zr_vector<Lit> clause;
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return true;
    const Soft& s = f.softClauses[i];
    clause = s.clause;
    clause.insert(clause.end(), s.relaxationVars.begin(), s.relaxationVars.end());
    glcsSolver->addClause(clause);
  }
  return true;
}

// The order matters: relaxation literals first, then the load that puts them into the soft
// clauses, then the map from literal to clause index that the core loops read. In activeSoft,
// false means that the clause has not yet been relaxed and may still be assumed.
bool OLL::common_start() {
  initRelaxation();
  if (!rebuildSolver()) return false;
  MaxSATFormula& f = *maxsatFormula;
  activeSoft.assign(f.softClauses.size(), false);
  // the map of a million softs took 0.1-0.25 s; no call reads it on a spent limit
  for (size_t i = 0; i < f.softClauses.size() && !load_out_of_time(i); ++i)
    assumptionToSoft[f.softClauses[i].assumptionVar] = i;
  assumptions.clear();
  cardinalityAssumptions.clear();
  softCardinality.clear();
  return true;
}

// Relaxes one core whose weight w is already in lbCost. A lone soft literal is simply made true,
// since that clause cannot be satisfied. A lone output needs nothing here, because raise_bound has
// already put its successor in place. Otherwise one true literal is paid for, and outputs()[1],
// true from the second one on, becomes a new literal to assume false at price w.
bool OLL::new_soft_card(const zr::zr_vector<Lit>& softRelax, const zr::zr_vector<Lit>& cardRelax, uint64_t w) {
  if (cardRelax.empty() && softRelax.size() == 1) {
    glcsSolver->addClause1(softRelax[0]);
    return true;
  }
  if (softRelax.size() + cardRelax.size() <= 1) return true;
  auto e = std::make_shared<Encoder>(3, 1, 0, 0);
  e->init_solvers(glcsSolver, cdstSolver);
  watch_run_clock(*e);
  zr::zr_vector<Lit> lits = softRelax;
  lits.insert(lits.end(), cardRelax.begin(), cardRelax.end());
  if (!e->buildCardinality(lits, 1)) return false;
  if (e->outputs().size() < 2) return true;
  softCardinality.push_back(e);
  const Lit o = e->outputs()[1];
  // The position in softCardinality is the link from an output back to its totalizer, so that list
  // may only grow at its end.
  boundMapping[o] = soft_card{static_cast<int32_t>(softCardinality.size() - 1), 1, w};
  cardinalityAssumptions.insert(o);
  return true;
}

// Moves the totalizer behind p one step up: p has been paid for, so the next output is the one
// that now costs newWeight. With three outputs, bound 1 leads to outputs()[2]; raising that one
// finds no index 3 and adds nothing, as no higher count is left to forbid.
void OLL::raise_bound(Lit p, uint64_t newWeight) {
  const soft_card entry = boundMapping[p];
  Encoder& e = *softCardinality[static_cast<size_t>(entry.encoder)];
  zr::zr_vector<Lit> scratch;
  const zr::zr_vector<Lit> none;
  const zr::zr_vector<Lit> inputs = e.lits();
  e.incUpdateCardinality(none, inputs, static_cast<int64_t>(entry.bound + 1), scratch);
  if (entry.bound + 1 < e.outputs().size()) {
    const Lit o = e.outputs()[entry.bound + 1];
    boundMapping[o] = soft_card{entry.encoder, entry.bound + 1, newWeight};
    cardinalityAssumptions.insert(o);
  }
}

// The first call has no assumptions and tests the hard clauses. Its model gives the upper bound,
// and after it all soft clauses are assumed. From then on each core adds one to lbCost, and the
// next model is optimal because it breaks no more than the cores have paid for.
uint8_t OLL::unweighted() {
  if (!common_start()) return 101;
  MaxSATFormula& f = *maxsatFormula;
  const bool decision = f.problemFormat == 1 && !f.objectiveFunction;
  zr::zr_vector<Lit> softRelax, cardRelax;
  for (;;) {
    const uint8_t r = search_glcs_sat_solver(glcsSolver, assumptions);
    if (r == 10) {
      const zr::zr_vector<lbool> model = glcsSolver->get_model();
      ++satCalls;
      const uint64_t c = computeCostModel(model, UINT64_MAX);
      f.bestModel = model;
      // objectiveOffset goes into the printed value alone; ubCost stays without it so that it can
      // be compared with lbCost.
      if (!decision) printBound(c + static_cast<uint64_t>(objectiveOffset));
      ubCost = c;
      if (satCalls == 1) {
        if (c == 0) return decision ? 10 : 30;
        for (const Soft& s : f.softClauses) assumptions.push_back(neg(s.assumptionVar));
        continue;
      }
      return 30;
    }
    if (r != 20) return stop_answer(r);
    ++lbCost;
    ++unsatCalls;
    if (satCalls == 0) return 20;
    // When the bounds meet, the stored model is already optimal and the core needs no relaxing.
    if (lbCost == ubCost) return 30;
    const zr::zr_vector<Lit> core = glcsSolver->get_conflict_list();
    coreSizeSum += core.size();
    softRelax.clear();
    cardRelax.clear();
    for (Lit p : core) {
      auto it = assumptionToSoft.find(p);
      if (it != assumptionToSoft.end()) {
        activeSoft[it->second] = true;
        softRelax.push_back(p);
      }
      if (boundMapping.count(p) != 0) {
        // p must leave the set before the next assumptions are built, or the count it forbids
        // would be forbidden again although lbCost has paid for it. raise_bound then puts the next
        // output in its place.
        cardinalityAssumptions.erase(p);
        cardRelax.push_back(p);
        raise_bound(p, 1);
      }
    }
    if (!new_soft_card(softRelax, cardRelax, 1)) return 101;
    // The list is built anew from the current state. With soft literals a, b, c and the core {a,
    // b}, the next call assumes c false and the pair's outputs()[1] false, so one of a and b may
    // be true.
    assumptions.clear();
    for (size_t i = 0; i < f.softClauses.size(); ++i)
      if (!activeSoft[i]) assumptions.push_back(neg(f.softClauses[i].assumptionVar));
    for (Lit l : cardinalityAssumptions) assumptions.push_back(neg(l));
  }
}

// Gives the largest weight strictly below the given one, with 1 as the floor. Among 9, 5, 5 and 2,
// a weight of 9 leads to 5, and 2 leads to 1.
uint64_t OLL::findNextWeight(uint64_t weight, const std::set<Lit>& cards) const {
  uint64_t next = 1;
  for (const Soft& s : maxsatFormula->softClauses)
    if (s.weight < weight && s.weight > next) next = s.weight;
  for (Lit l : cards) {
    auto it = boundMapping.find(l);
    if (it != boundMapping.end() && it->second.weight < weight && it->second.weight > next) next = it->second.weight;
  }
  return next;
}

// Chooses the next stratum by going down until enough literals share few enough weights. With 10,
// 9, 5, 5, 5 after the first model, 10 gives 1/1 and 9 gives 2/2, both too low, and 5 gives 5/3,
// above 1.25, so 5 is returned. After later models the walk begins one step below the present
// weight.
uint64_t OLL::findNextWeightDiversity(uint64_t weight, const std::set<Lit>& cards) const {
  const size_t everything = maxsatFormula->softClauses.size() + cards.size();
  uint64_t candidate = weight;
  bool findNext = false;
  for (;;) {
    if (satCalls > 1 || findNext) candidate = findNextWeight(candidate, cards);
    uint64_t count = 0;
    std::set<uint64_t> distinct;
    for (const Soft& s : maxsatFormula->softClauses)
      if (s.weight >= candidate) {
        ++count;
        distinct.insert(s.weight);
      }
    for (Lit l : cards) {
      auto it = boundMapping.find(l);
      if (it != boundMapping.end() && it->second.weight >= candidate) {
        ++count;
        distinct.insert(it->second.weight);
      }
    }
    // The second condition ends the walk where weights are all different: 8, 4, 2 keep a ratio of
    // 1, but at 2 all three are counted.
    if ((!distinct.empty() && static_cast<float>(count) / static_cast<float>(distinct.size()) > 1.25f) ||
        count == everything)
      return candidate;
    if (satCalls == 1) findNext = true;
  }
}

uint8_t OLL::weighted() {
  if (!common_start()) return 101;
  MaxSATFormula& f = *maxsatFormula;
  const bool decision = f.problemFormat == 1 && !f.objectiveFunction;
  minWeight = f.maxWeight == 0 ? 1 : f.maxWeight;
  zr::zr_vector<Lit> softRelax, cardRelax, clause;
  // To be called after each change of minWeight, activeSoft or the outputs. Literals lighter than
  // minWeight stay unassumed, so models found in a high stratum may break them freely.
  auto rebuild_assumptions = [&]() {
    assumptions.clear();
    for (size_t i = 0; i < f.softClauses.size(); ++i)
      if (!activeSoft[i] && f.softClauses[i].weight >= minWeight)
        assumptions.push_back(neg(f.softClauses[i].assumptionVar));
    for (Lit l : cardinalityAssumptions)
      if (boundMapping[l].weight >= minWeight) assumptions.push_back(neg(l));
  };
  for (;;) {
    const uint8_t r = search_glcs_sat_solver(glcsSolver, assumptions);
    if (r == 10) {
      const zr::zr_vector<lbool> model = glcsSolver->get_model();
      ++satCalls;
      const uint64_t c = computeCostModel(model, UINT64_MAX);
      // Light clauses are not assumed in a high stratum, so a later model can cost more than the
      // best one and must not replace it.
      if (c < ubCost || satCalls == 1) {
        f.bestModel = model;
        if (!decision) printBound(c + static_cast<uint64_t>(objectiveOffset));
        ubCost = c;
      }
      if (satCalls == 1) {
        if (c == 0) return decision ? 10 : 30;
        minWeight = findNextWeightDiversity(minWeight, cardinalityAssumptions);
        for (size_t i = 0; i < f.softClauses.size(); ++i)
          if (f.softClauses[i].weight >= minWeight) assumptions.push_back(neg(f.softClauses[i].assumptionVar));
        continue;
      }
      // A model proves the optimum only when no weight lies below minWeight, as then nothing was
      // held back for being too light. Otherwise the stratum is lowered and the search goes on.
      uint64_t below = 0;
      for (size_t i = 0; i < f.softClauses.size(); ++i) below += f.softClauses[i].weight < minWeight;
      for (Lit l : cardinalityAssumptions) below += boundMapping[l].weight < minWeight;
      if (below == 0) return 30;
      minWeight = findNextWeightDiversity(minWeight, cardinalityAssumptions);
      rebuild_assumptions();
      continue;
    }
    if (r != 20) return stop_answer(r);
    const zr::zr_vector<Lit> core = glcsSolver->get_conflict_list();
    // The core costs at least its lightest member. Weights 7 and 3 raise lbCost by 3, and the 4
    // left on the heavier literal remains to be paid by later cores.
    uint64_t m = UINT64_MAX;
    for (Lit p : core) {
      auto it = assumptionToSoft.find(p);
      if (it != assumptionToSoft.end()) m = std::min(m, f.softClauses[it->second].weight);
      auto b = boundMapping.find(p);
      if (b != boundMapping.end()) m = std::min(m, b->second.weight);
    }
    lbCost += m;
    ++unsatCalls;
    if (satCalls == 0) return 20;
    if (lbCost == ubCost) return 30;
    coreSizeSum += core.size();
    softRelax.clear();
    cardRelax.clear();
    for (Lit p : core) {
      auto it = assumptionToSoft.find(p);
      if (it != assumptionToSoft.end()) {
        const size_t i = it->second;
        const uint64_t wi = f.softClauses[i].weight;
        if (wi <= m) {
          softRelax.push_back(p);
          activeSoft[i] = true;
        } else {
          // Splits a heavier clause: with weight 7 and m = 3 the original keeps 4 and stays
          // assumed, while a copy of weight 3 with its own relaxation literal enters the core.
          // Totalizers have taken variables in the unit, so the formula's count is first brought
          // level with it.
          f.softClauses[i].weight = wi - m;
          while (f.nVars < static_cast<uint64_t>(glcsSolver->nVars())) f.newLiteral(false);
          const Lit l = f.newLiteral(false);
          const zr::zr_vector<Lit> lits = f.softClauses[i].clause;
          f.addSoftClause(m, lits, {l});
          // The copy is relaxed from the start, and activeSoft must stay as long as softClauses.
          activeSoft.push_back(true);
          // Declares in the unit the variable that the formula has just numbered; the clause below
          // uses it.
          glcsSolver->newVar(true, true);
          clause = lits;
          clause.push_back(l);
          glcsSolver->addClause(clause);
          f.softClauses.back().assumptionVar = l;
          assumptionToSoft[l] = f.softClauses.size() - 1;
          softRelax.push_back(l);
        }
      }
      auto b = boundMapping.find(p);
      if (b != boundMapping.end()) {
        const soft_card entry = b->second;
        if (entry.weight == m) {
          cardinalityAssumptions.erase(p);
          cardRelax.push_back(p);
          raise_bound(p, m);
        } else {
          // An output heavier than m is split like a clause. A second totalizer over the same
          // inputs carries m at the same bound, and the old output keeps the rest and stays
          // assumed. With weight 5 and m = 2, the old one keeps 3 and the new one enters the core
          // with 2 and is raised.
          auto e = std::make_shared<Encoder>(3, 1, 0, 0);
          e->init_solvers(glcsSolver, cdstSolver);
          watch_run_clock(*e);
          const zr::zr_vector<Lit> inputs = softCardinality[static_cast<size_t>(entry.encoder)]->lits();
          if (!e->buildCardinality(inputs, static_cast<int64_t>(entry.bound))) return 101;
          softCardinality.push_back(e);
          const int32_t j = static_cast<int32_t>(softCardinality.size() - 1);
          if (entry.bound < e->outputs().size()) {
            const Lit o = e->outputs()[entry.bound];
            boundMapping[o] = soft_card{j, entry.bound, m};
            cardRelax.push_back(o);
            boundMapping[p] = soft_card{entry.encoder, entry.bound, entry.weight - m};
            raise_bound(o, m);
          }
        }
      }
    }
    if (!new_soft_card(softRelax, cardRelax, m)) return 101;
    rebuild_assumptions();
  }
}

}  // namespace omsat
