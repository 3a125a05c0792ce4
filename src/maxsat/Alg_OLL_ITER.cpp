/*
 * Runs a core-guided search in which the weights of literals are cut down in place instead of
 * clauses being split. search calls setup for the first model and then weighted, which repeats
 * setAssumptions and a call of the unit. A core lowers weights through decreaseWeights and is
 * queued; a model leads to hardening, to the relaxing of queued cores, or to a lower stratum.
 * outputEntries stores positions in the encoder list that weighted owns, so that list only grows.
 * As in the assumption maps, literals in cores are those whose truth costs weight, and assumptions
 * are their negations.
 */
#include "maxsat/Alg_OLL_ITER.hpp"

#include <algorithm>
#include <set>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "maxsat/msat_param.hpp"
#include "sat/glcs/solver_interface.hpp"

namespace omsat {

bool OLL_ITER::init() {
  MaxSAT::init();
  reconstructModels = get_bool(opt::preprocess_reconstruct);
  stratumWeight = 1;
  delayedCoreCount = 0;
  removedCount = hardenedCount = 0;
  unitVarCount = 0;
  activeLits.clear();
  return true;
}

uint8_t OLL_ITER::search() {
  if (cardinalityEncoding != 1) {
    ZR_LOG(error, msat, "Error: Currently algorithm OLL with iterative encoding only supports the totalizer encoding (%d).",
           cardinalityEncoding);
    ZR_LOG(error, msat, "s UNKNOWN");
    return 101;
  }
  ZR_LOG(warning, msat, "WARNING: the OLL implementation has not been tested properly");
  printConfiguration();
  // setup answers 0 when there is something left to optimise. 101, 20 and 102 end the run here
  // without printAnswer, and 30 means that no soft clause is left, so any model is optimal.
  const uint8_t r = setup();
  if (r == 20) logPrint("No solutions to instance");
  if (r == 101 || r == 20 || r == 102) return r;
  if (r == 30) {
    logPrint("Solved by preprocessing");
    ubCost = removedWeight;
    printBound(ubCost);
    if (preprocessActive) reconstruct_original_model();
    printAnswer(30);
    return 30;
  }
  const uint8_t w = weighted();
  if (w == 101) return 101;
  // bestModel is kept in the variables of the loaded formula, so it has to be mapped back before
  // it is printed.
  if ((w == 10 || w == 30) && preprocessActive) reconstruct_original_model();
  printAnswer(w);
  return w;
}

// Makes the first literal of a soft clause stand for the whole clause: its negation is the literal
// that costs weight. No relaxation literal is added and the clause is not sent to the unit, so
// this relies on soft clauses of one literal.
bool OLL_ITER::initAssumptions() {
  MaxSATFormula& f = *maxsatFormula;
  // two hash inserts a soft clause: 6 million took 1 s, begun just before the limit
  for (size_t i = 0; i < f.softClauses.size(); ++i) {
    if (load_out_of_time(i)) return false;
    Soft& s = f.softClauses[i];
    if (s.clause.empty()) continue;
    const Lit a = neg(s.clause[0]);
    s.assumptionVar = a;
    assumptionToSoft[a] = i;
    activeLits.insert(a);
  }
  return true;
}

// Loads the hard clauses only; soft clauses reach the unit as assumptions. The result is false
// only when there is no unit to load.
bool OLL_ITER::rebuildSolver() {
  if (!cdst_solver) glcsSolver = new_glcs_solver();
  if (!glcsSolver) {
    ZR_LOG(error, msat, "rebuild solver: Invalid solver (cdst_solver = %s)", cdst_solver ? "true" : "false");
    return false;
  }
  const MaxSATFormula& f = *maxsatFormula;
  reserve_sat_variables(f.nVars, f.hardClauses.size(), unit_glcs);
  // past the run's limit the unit stays half-loaded: its call answers 102 without a search
  load_hard_clauses(*glcsSolver, f);
  return true;
}

uint8_t OLL_ITER::setup() {
  startTime = upperBoundTime = lowerBoundTime = zr::get_system_time_sec();
  maxsatFormula->bestModel.clear();
  // cut by the run's limit: no model yet, the run ends as its refused first call would
  if (!initAssumptions()) return 102;
  if (!rebuildSolver()) return 101;
  // Taken before any totalizer adds variables, so that extendModel can tell the loaded formula's
  // variables from later ones.
  unitVarCount = static_cast<uint64_t>(glcsSolver->nVars());
  // Both start at the heaviest weight, or 1 if that is zero. Hardening is thus first tried when
  // the gap falls below the heaviest literal.
  stratumWeight = hardenThreshold = maxsatFormula->maxWeight == 0 ? 1 : maxsatFormula->maxWeight;
  logPrint("Init hard w = " + weight_word(maxsatFormula->maxWeight));
  const uint8_t r = searchSATSolverE(glcsSolver);
  // A first call that stopped (a time limit, an error) has proved nothing about the hard
  // clauses: it is no unsatisfiable answer.
  if (r != 10) return r;
  // Must come before checkModel, which accepts the first model whatever it costs by looking for a
  // count of 1.
  ++satCalls;
  checkModel(glcsSolver->get_model());
  return maxsatFormula->softClauses.empty() ? 30 : 0;
}

uint64_t OLL_ITER::weight_of(Lit l) const {
  auto it = assumptionToSoft.find(l);
  if (it != assumptionToSoft.end()) return maxsatFormula->softClauses[it->second].weight;
  auto o = outputEntries.find(l);
  return o != outputEntries.end() ? o->second.second : 0;
}

// Fills the assumptions for the present stratum and returns how many literals with weight left
// were held back. With stratum 5 and weights 7, 3 and 0, the 7 is assumed, the 3 is counted and
// the 0 is ignored as spent. A result of 0 tells weighted that a lower stratum would add nothing.
int32_t OLL_ITER::setAssumptions(zr::zr_vector<Lit>& assumps) {
  assumps.clear();
  int32_t n = 0;
  for (const Soft& s : maxsatFormula->softClauses) {
    if (s.weight < stratumWeight) {
      n += s.weight != 0;
    } else if (s.assumptionVar != lit_Undef) {
      assumps.push_back(neg(s.assumptionVar));
    }
  }
  for (Lit o : objectiveOutputs) {
    const uint64_t w = outputEntries[o].second;
    if (w < stratumWeight) n += w != 0;
    else assumps.push_back(neg(o));
  }
  return n;
}

// A core is worth its lightest literal. UINT64_MAX means that no weight was found, and weighted
// ends the search on it.
uint64_t OLL_ITER::computeCostCore(const zr::zr_vector<Lit>& core) const {
  if (maxsatFormula->problemType == 0) return 1;
  if (core.empty()) return UINT64_MAX;
  uint64_t m = UINT64_MAX;
  for (Lit l : core) {
    auto it = assumptionToSoft.find(l);
    if (it != assumptionToSoft.end()) m = std::min(m, maxsatFormula->softClauses[it->second].weight);
    auto o = outputEntries.find(l);
    if (o != outputEntries.end()) m = std::min(m, o->second.second);
  }
  return m;
}

// The floor is 1. Weights shrink as cores are paid, so the steps found here can include values
// that the input did not have.
uint64_t OLL_ITER::findNextWeight(uint64_t weight) const {
  uint64_t best = 1;
  for (const Soft& s : maxsatFormula->softClauses)
    if (s.weight < weight && s.weight > best) best = s.weight;
  for (Lit o : objectiveOutputs) {
    auto it = outputEntries.find(o);
    const uint64_t w = it != outputEntries.end() ? it->second.second : 0;
    if (w < weight && w > best) best = w;
  }
  return best;
}

// Looks for a stratum where several literals share a weight. With 10, 7, 7, 6 after the first
// model, 10 gives 1/1 and is passed over, then 7 gives 3/2, above 1.25, and is returned. A weight
// of 1, or one that covers all literals still in play, is taken whatever the ratio. The cap on
// rounds bounds the loop.
uint64_t OLL_ITER::findNextWeightDiversity(uint64_t weight) {
  uint64_t w = weight;
  bool lower = false;
  const int64_t in_play = static_cast<int64_t>(maxsatFormula->softClauses.size()) - removedCount +
                          static_cast<int64_t>(objectiveOutputs.size());
  for (int rounds = 1000; rounds > 0; --rounds) {
    if (satCalls > 1 || lower) w = findNextWeight(w);
    uint64_t k = 0;
    std::set<uint64_t> distinct;
    for (const Soft& s : maxsatFormula->softClauses)
      if (s.weight >= w) {
        ++k;
        distinct.insert(s.weight);
      }
    for (Lit o : objectiveOutputs) {
      const uint64_t ow = outputEntries[o].second;
      if (ow >= w) {
        ++k;
        distinct.insert(ow);
      }
    }
    if (w <= 1) return 1;
    if (!distinct.empty() && static_cast<float>(k) / static_cast<float>(distinct.size()) > 1.25f) return w;
    if (static_cast<int64_t>(k) >= in_play) return w;
    // the first call tests the weight itself; later rounds always step down
    lower = true;
  }
  logPrint("Check weights on this instance ");
  return w;
}

// Keeps a model if it is the first or cheaper than ubCost. The cost is counted on the original
// clauses, after mapping the model back if preprocessing ran; without reconstruction the
// objective's own cost is used. The unmapped model is what gets stored. The result tells whether
// it was.
bool OLL_ITER::checkModel(const zr::zr_vector<lbool>& model) {
  const uint64_t objective = computeCostObjective(model);
  uint64_t clauses;
  if (preprocessActive && !reconstructModels) {
    clauses = objective;
  } else {
    if (preprocessActive) {
      zr::zr_vector<lbool> mapped;
      reconstruct_model_prepro(model, mapped, false);
      clauses = computeCostOriginalClauses(mapped);
    } else {
      clauses = computeCostOriginalClauses(model);
    }
    if (objective > clauses)
      logPrint("DIF: label-cost: " + std::to_string(objective) + " clause-cost: " + std::to_string(clauses));
  }
  if (clauses < ubCost || satCalls == 1) {
    ubCost = clauses;
    upperBoundTime = zr::get_system_time_sec();
    maxsatFormula->bestModel = model;
    printBound(ubCost);
    printProgress();
    return true;
  }
  return false;
}

uint8_t OLL_ITER::weighted() {
  encoder_list encoders;
  zr::zr_vector<Lit> assumps;
  stratumWeight = findNextWeightDiversity(stratumWeight);
  MaxSATFormula& f = *maxsatFormula;
  // A stored model turns a stopped search into the answer 10, a solution not proved optimal.
  auto stop = [&](uint8_t r) -> uint8_t { return f.bestModel.empty() ? r : 10; };
  for (;;) {
    if (ubCost < lbCost) break;
    const int32_t left_out = setAssumptions(assumps);
    logPrint("Doing a SAT call at " + print_timeSinceStart());
    const uint8_t r = search_glcs_sat_solver(glcsSolver, assumps);
    if (r == 10) {
      ++satCalls;
      checkModel(glcsSolver->get_model());
      if (ubCost == lbCost) {
        logPrint("LB == UB");
        logPrint(terminating_text());
        printBound(ubCost);
        logPrint("HARDENED: " + std::to_string(hardenedCount));
        return 30;
      }
      // The new model may have narrowed the gap, so hardening is tried first. Relaxing queued
      // cores brings new outputs that the same stratum must assume, so the stratum is lowered only
      // if no core was waiting.
      hardenClauses(encoders);
      if (reformulateDelayed(encoders)) continue;
      // Here nothing was held back and no core was waiting, yet the bounds differ. Such a model
      // should have cost lbCost, so the state contradicts itself and the search gives up.
      if (left_out == 0) {
        logPrint("WEIRDNESS IS GOING ON");
        logPrint("Cur W: " + std::to_string(stratumWeight));
        return 101;
      }
      logPrint("Updating weight: " + std::to_string(stratumWeight));
      stratumWeight = findNextWeightDiversity(stratumWeight);
      continue;
    }
    // an error or a time-out proves nothing: the search ends with what it has
    if (r != 20) return stop(r);
    const zr::zr_vector<Lit> core = glcsSolver->get_conflict_list();
    const uint64_t w = computeCostCore(core);
    // Without a weight to pay, lbCost cannot move and the loop would repeat itself. The answer is
    // 10 if a model is stored, else 20.
    if (core.empty() || w == UINT64_MAX || w == 0) return stop(r == 20 && f.bestModel.empty() ? 20 : 101);
    lbCost += w;
    lowerBoundTime = zr::get_system_time_sec();
    logPrint("LB : " + std::to_string(lbCost) + " CS : " + std::to_string(core.size()) + " W: " + std::to_string(w));
    ++unsatCalls;
    // Queued cores need no relaxing when the bounds meet, because their weight went into lbCost
    // when they were found.
    if (ubCost == lbCost) {
      logPrint(terminating_text());
      printBound(ubCost);
      return 30;
    }
    coreSizeSum += core.size();
    // Paying now and relaxing later lets the next call look for another core at once. For a core
    // with weights 5 and 3, w is 3: the first literal stays with 2 and the second is no longer
    // assumed. w is queued with the core because it cannot be worked out again from the reduced
    // weights.
    decreaseWeights(core, w, encoders);
    delayedCores.push_back(core);
    delayedWeights.push_back(w);
    ++delayedCoreCount;
  }
  logPrint("LB > UB ERROR");
  return 101;
}

// ------------------------------------------------------------------------------------------
// Core relaxation

std::shared_ptr<Encoder> OLL_ITER::findCardinality(Lit output, int64_t& bound, uint64_t& weight, int32_t& index,
                                                   encoder_list& encoders) {
  // An entry holds the encoder's position and the bound, then the weight. The look-up would add a
  // blank entry for an unknown literal, so callers must pass a known output.
  const auto& entry = outputEntries[output];
  index = entry.first.first;
  bound = static_cast<int64_t>(entry.first.second);
  weight = entry.second;
  return index >= 0 && static_cast<size_t>(index) < encoders.size() ? encoders[static_cast<size_t>(index)] : nullptr;
}

// Extends the totalizer to one count above this output. increaseBound does not update the encoder
// itself; it relies on this step, run while the core was being paid, to find outputs()[k + 1]
// later.
void OLL_ITER::extendCardEnc(Lit output, encoder_list& encoders) {
  int64_t bound = 0;
  uint64_t weight = 0;
  int32_t index = 0;
  std::shared_ptr<Encoder> e = findCardinality(output, bound, weight, index, encoders);
  if (!e) return;
  zr::zr_vector<Lit> none, scratch;
  const zr::zr_vector<Lit> inputs = e->lits();
  e->incUpdateCardinality(none, inputs, bound + 1, scratch);
}

void OLL_ITER::decreaseWeights(const zr::zr_vector<Lit>& core, const uint64_t& w, encoder_list& encoders) {
  MaxSATFormula& f = *maxsatFormula;
  for (Lit l : core) {
    auto it = assumptionToSoft.find(l);
    if (it != assumptionToSoft.end()) {
      Soft& s = f.softClauses[it->second];
      s.weight = s.weight >= w ? s.weight - w : 0;
      if (s.weight == 0) {
        ++removedCount;
        activeLits.erase(l);
        // With the weight at zero and no assumption literal, setAssumptions passes over this
        // clause from now on.
        s.assumptionVar = lit_Undef;
      }
      continue;
    }
    auto o = outputEntries.find(l);
    if (o == outputEntries.end()) continue;
    // A spent output keeps its entry and its place in objectiveOutputs. The weight of 0 keeps it
    // out of the assumptions, while increaseBound still needs its encoder and bound when the core
    // is relaxed.
    o->second.second = o->second.second >= w ? o->second.second - w : 0;
    extendCardEnc(l, encoders);
    if (o->second.second == 0) {
      ++removedCount;
      activeLits.erase(l);
    }
  }
}

// Once this output has been paid for, the next count of the same totalizer starts to cost w. An
// output heavier than one core can appear in several, so weights add up: cores of 2 and 3 leave 5
// on the next output. If there is no next output, every count is already allowed and nothing is
// added.
void OLL_ITER::increaseBound(Lit output, uint64_t w, encoder_list& encoders) {
  const auto entry = outputEntries[output];
  const int32_t i = entry.first.first;
  const uint64_t k = entry.first.second;
  if (i < 0 || static_cast<size_t>(i) >= encoders.size()) return;
  const Encoder& e = *encoders[static_cast<size_t>(i)];
  if (k + 1 >= e.outputs().size()) return;
  const Lit o = e.outputs()[k + 1];
  if (objectiveOutputs.count(o) != 0) {
    outputEntries[o] = {{i, k + 1}, w + outputEntries[o].second};
  } else {
    outputEntries[o] = {{i, k + 1}, w};
    objectiveOutputs.insert(o);
  }
}

// Replaces a paid core by a totalizer over its literals. lbCost covers one true literal, so
// outputs()[1], true from the second one on, becomes an objective literal of weight w. Outputs
// inside the core are raised first, even when the core has a single literal and needs no
// totalizer.
void OLL_ITER::reformulateCore(const zr::zr_vector<Lit>& core, const uint64_t& w, encoder_list& encoders) {
  if (core.empty()) {
    --delayedCoreCount;
    return;
  }
  zr::zr_vector<Lit> inputs;
  for (Lit l : core) {
    if (assumptionToSoft.count(l) == 0) increaseBound(l, w, encoders);
    inputs.push_back(l);
  }
  if (inputs.size() <= 1) {
    --delayedCoreCount;
    return;
  }
  auto e = std::make_shared<Encoder>(3, 1, 0, 0);
  e->init_solvers(glcsSolver, cdstSolver);
  watch_run_clock(*e);
  if (!e->buildCardinality(inputs, 1) || e->outputs().size() < 2) {
    --delayedCoreCount;
    return;
  }
  // Added only once it is built, so that the position stored below is that of a working totalizer.
  encoders.push_back(e);
  const Lit o = e->outputs()[1];
  outputEntries[o] = {{static_cast<int32_t>(encoders.size() - 1), 1}, w};
  objectiveOutputs.insert(o);
  activeLits.insert(o);
  --delayedCoreCount;
}

bool OLL_ITER::reformulateDelayed(encoder_list& encoders) {
  // Read before the loop, as reformulateCore counts delayedCoreCount down. The two queues are
  // emptied from the back together, which keeps each core with its own weight.
  const uint64_t d = delayedCoreCount;
  while (!delayedCores.empty()) {
    reformulateCore(delayedCores.back(), delayedWeights.back(), encoders);
    delayedCores.pop_back();
    delayedWeights.pop_back();
  }
  delayedCoreCount = 0;
  logPrint("Relaxed: " + std::to_string(d) + " cores");
  return d != 0;
}

// ------------------------------------------------------------------------------------------
// Hardening and services

bool OLL_ITER::hardenClauses(encoder_list& encoders) {
  const uint64_t gap = ubCost - lbCost;
  if (hardenThreshold <= gap) return true;
  logPrint("Hardening with gap: " + std::to_string(gap));
  // Rebuilt in the pass as the largest weight left soft. Until the gap falls below it, a further
  // pass could fix nothing and is skipped.
  hardenThreshold = 0;
  int n = 0;
  MaxSATFormula& f = *maxsatFormula;
  // A pass over every objective literal, each a map look-up (2 million took 0.6 s past the limit):
  // past the run's limit no call follows that a hardened literal would help, and the rest stay soft.
  size_t looked = 0;
  for (auto it = activeLits.begin(); it != activeLits.end();) {
    if (load_out_of_time(looked++)) break;
    const Lit a = *it;
    // The iterator moves on before the erase below, which would make it invalid. The literal is
    // copied for the same reason.
    ++it;
    uint64_t w;
    auto s = assumptionToSoft.find(a);
    if (s != assumptionToSoft.end()) {
      w = f.softClauses[s->second].weight;
    } else {
      int64_t b = 0;
      int32_t i = 0;
      findCardinality(a, b, w, i, encoders);
    }
    const uint64_t v = static_cast<uint64_t>(var(a));
    const bool false_in_best = v < f.bestModel.size() && !lit_true(a, f.bestModel) && (f.bestModel[v] & 2) == 0;
    const bool harden = false_in_best ? w >= gap : w > gap;
    if (!harden) {
      hardenThreshold = std::max(hardenThreshold, w);
      continue;
    }
    // From here on the unit enforces the literal, so its weight is set to zero to keep it out of
    // the assumptions and out of the choice of strata.
    glcsSolver->addClause1(neg(a));
    if (s != assumptionToSoft.end()) {
      f.softClauses[s->second].weight = 0;
      f.softClauses[s->second].assumptionVar = lit_Undef;
    } else {
      outputEntries[a].second = 0;
    }
    ++n;
    ++removedCount;
    ++hardenedCount;
    activeLits.erase(a);
  }
  logPrint("Hardened in total: " + std::to_string(n) + " clauses");
  logPrint("Hardening again at gap " + std::to_string(hardenThreshold));
  return true;
}

void OLL_ITER::printProgress() {
  const double now = zr::get_system_time_sec();
  logPrint("Progress at: " + std::to_string(now - startTime));
  logPrint("UB: " + std::to_string(ubCost) + " at " + std::to_string(upperBoundTime - startTime));
  logPrint("LB: " + std::to_string(lbCost) + " at " + std::to_string(lowerBoundTime - startTime));
  logPrint("GAP: " + std::to_string(ubCost - lbCost) + " at " +
           std::to_string(std::max(upperBoundTime, lowerBoundTime) - startTime));
  logPrint("HARDENED: " + std::to_string(hardenedCount));
}

std::string OLL_ITER::terminating_text() const {
  return "Terminating with " + std::to_string(delayedCoreCount) + " unrelaxed out of " + std::to_string(unsatCalls);
}

std::string OLL_ITER::weight_word(uint64_t w) {
  if (w == static_cast<uint64_t>(INT64_MAX)) return "hard_weight";
  if (w == UINT64_MAX) return "weight_max";
  return std::to_string(static_cast<int64_t>(w));
}

void OLL_ITER::resetActivities() {
  logPrint("Reseting after hardening");
  if (!glcsSolver) return;
  for (int v = 0; v < glcsSolver->nVars(); ++v) glcsSolver->resetActivity(static_cast<size_t>(v));
}

// Completes the best model by a call that fixes the first unitVarCount variables to their stored
// values, so that variables added later get values that fit. A variable that is not stored as
// false, or is beyond the end of the model, is assumed true.
void OLL_ITER::extendModel() {
  if (!glcsSolver) return;
  zr::zr_vector<Lit> assumps;
  const zr::zr_vector<lbool>& best = maxsatFormula->bestModel;
  for (uint64_t v = 0; v < unitVarCount; ++v)
    assumps.push_back(v < best.size() && best[v] == l_False ? mkLit(static_cast<int>(v), true)
                                                            : mkLit(static_cast<int>(v)));
  search_glcs_sat_solver(glcsSolver, assumps);
  maxsatFormula->bestModel = glcsSolver->get_model();
}

int64_t OLL_ITER::nRealSoft() const {
  return static_cast<int64_t>(maxsatFormula->softClauses.size()) - removedCount;
}

double OLL_ITER::timeSinceStart() const { return zr::get_system_time_sec() - startTime; }

std::string OLL_ITER::print_timeSinceStart() const { return std::to_string(timeSinceStart()); }

}  // namespace omsat
