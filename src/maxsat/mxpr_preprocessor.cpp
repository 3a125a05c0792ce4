// mxpr::Preprocessor: loading, the internal SAT unit, fixing variables and the basic
// reductions (tautologies, empty clauses, unit propagation, duplicate clauses).
#include "maxsat/mxpr_preprocessor.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "core/log.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace mxpr {

Preprocessor::Preprocessor() : amsLex(instance) {}

Preprocessor::~Preprocessor() = default;

bool Preprocessor::validLiterals(const zr::zr_vector<zr::zr_vector<int>>& clauses) {
  // With v at most 2^30 - 1 the larger literal code, 2v + 1, is at most 2^31 - 1 and still fits an
  // int.
  constexpr int64_t var_bound = (int64_t{1} << 30) - 1;
  for (size_t i = 0; i < clauses.size(); ++i)
    for (int x : clauses[i]) {
      if (x == 0) {
        ZR_LOG(error, mxpr, "Invalid input: literal 0 in clause %zu", i);
        return false;
      }
      // Widened before taking the absolute value, because the negation of the smallest int does
      // not fit an int.
      const int64_t v = std::llabs(static_cast<int64_t>(x));
      if (v > var_bound) {
        ZR_LOG(error, mxpr, "Invalid input: variable %lld in clause %zu is out of range (at most %lld)",
               static_cast<long long>(v), i, static_cast<long long>(var_bound));
        return false;
      }
    }
  return true;
}

bool Preprocessor::validInput(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                              const zr::zr_vector<zr::zr_vector<uint64_t>>& softWeights) {
  if (!validLiterals(clauses)) return false;
  zr::zr_vector<uint64_t> sums;
  for (size_t i = 0; i < softWeights.size(); ++i) {
    const auto& w = softWeights[i];
    if (w.size() > static_cast<size_t>(c_max_objectives)) {
      ZR_LOG(error, mxpr, "Invalid input: %zu objectives (at most %d)", w.size(), c_max_objectives);
      return false;
    }
    if (sums.size() < w.size()) sums.resize(w.size(), 0);
    for (size_t k = 0; k < w.size(); ++k) {
      if (w[k] >= c_hard_weight) {
        ZR_LOG(error, mxpr, "Invalid input: soft weight %llu of clause %zu is too large",
               static_cast<unsigned long long>(w[k]), i);
        return false;
      }
      sums[k] += w[k];  // both below 2^63: no wrap
      if (sums[k] >= c_hard_weight) {
        ZR_LOG(error, mxpr, "Invalid input: the soft weights of objective %zu sum to 2^63 - 1 or more", k + 1);
        return false;
      }
    }
  }
  return true;
}

bool Preprocessor::validInput(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights,
                              uint64_t top) {
  if (!validLiterals(clauses)) return false;
  uint64_t sum = 0;
  for (size_t i = 0; i < clauses.size() && i < weights.size(); ++i) {
    const uint64_t w = weights[i];
    // A weight at or above top marks a hard clause, which takes no part in the sum.
    if (w >= top) continue;
    if (w >= c_hard_weight) {
      ZR_LOG(error, mxpr, "Invalid input: soft weight %llu of clause %zu is too large", static_cast<unsigned long long>(w),
             i);
      return false;
    }
    sum += w;  // both below 2^63: no wrap
    if (sum >= c_hard_weight) {
      ZR_LOG(error, mxpr, "Invalid input: the soft weights of objective %zu sum to 2^63 - 1 or more", size_t{1});
      return false;
    }
  }
  return true;
}

void Preprocessor::init1(const zr::zr_vector<zr::zr_vector<int>>& clauses, const zr::zr_vector<uint64_t>& weights,
                         uint64_t top) {
  // no list of one weight per clause: freeing 2.3 million of them took 0.1 s past the run's end
  loadFailed = !validInput(clauses, weights, top);
  // A refused input is replaced by an empty instance, so pre_init still has something consistent
  // to read while loadFailed carries the refusal.
  if (loadFailed) {
    instance.init1({}, {}, top);
  } else {
    instance.init1(clauses, weights, top);
  }
  pre_init();
}

void Preprocessor::init2(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                         const zr::zr_vector<std::pair<uint64_t, uint64_t>>& weights, uint64_t top) {
  // One array per clause, empty at first. A clause that is hard, or that has no weight entry,
  // keeps its empty array and so adds nothing to the sums validInput checks.
  zr::zr_vector<zr::zr_vector<uint64_t>> soft(clauses.size());
  for (size_t i = 0; i < clauses.size() && i < weights.size(); ++i)
    if (weights[i].first < top && weights[i].second < top) soft[i] = {weights[i].first, weights[i].second};
  loadFailed = !validInput(clauses, soft);
  if (loadFailed) {
    instance.init2({}, {}, top);
  } else {
    instance.init2(clauses, weights, top);
  }
  pre_init();
}

void Preprocessor::init3(const zr::zr_vector<zr::zr_vector<int>>& clauses,
                         const zr::zr_vector<zr::zr_vector<uint64_t>>& weights, uint64_t top) {
  zr::zr_vector<zr::zr_vector<uint64_t>> soft(clauses.size());
  for (size_t i = 0; i < clauses.size() && i < weights.size(); ++i) {
    bool hard = false;
    for (uint64_t w : weights[i]) hard = hard || w >= top;
    if (!hard) soft[i] = weights[i];
    // The number of objectives is checked for a hard clause as well, though its weights were left
    // out just above; without this copy validInput would see an empty array and accept it.
    if (weights[i].size() > static_cast<size_t>(c_max_objectives)) soft[i] = weights[i];  // refused below
  }
  loadFailed = !validInput(clauses, soft);
  if (loadFailed) {
    instance.init3({}, {}, top);
  } else {
    instance.init3(clauses, weights, top);
  }
  pre_init();
}

void Preprocessor::pre_init() {
  // an instance the run's end cut while loading is given up half-made: its lists do not match
  if (instance.runEnd.passed) return;
  loadedClauses = static_cast<int>(instance.clauses.size());
  loadedVars = instance.varCount;
  BVElocalGrowLimit = 0;
  BVEglobalGrowLimit = 0;
  bigStampCounter = 1;
  reductChecks = 0;
  fleCounter1 = 0;
  fleCounter2 = 0;
  // Higher than any weight sum that validInput lets through, so it stands above the cost of every
  // model.
  bestCost = c_hard_weight;
  // The fixed seed puts the generator in the same starting state at each load.
  rng.set_seed(321);
  const zr::zr_vector<uint64_t> s = instance.getWeightSums();
  log.weightSums = s;
  log.initialWeightSums = s;
  for (int k = 0; k < instance.objectiveCount; ++k)
    stats["original_weight_sum" + std::to_string(k)] = static_cast<double>(s[k]);
  stats["original_clauses"] = loadedClauses;
  stats["original_variables"] = loadedVars;
}

void Preprocessor::prepareSatSolver() {
  satSolver.reset();
  satSolver = std::make_shared<glcs::solver_wrapper>("Preprocessor");
  satSolver->init();
  satSolver->reserve_vars(static_cast<size_t>(loadedVars));
  satSolver->set_time_limit(satTimeLimit);
  // The solver receives a snapshot: hard clauses that change after this call do not reach it from
  // here. Soft clauses stay out because a model may violate them.
  for (size_t c = 0; c < instance.clauses.size(); ++c)
    if (!instance.clauseRemoved[c] && instance.clauses[c].isHard()) satSolver->addClause(instance.clauses[c].lits);
}

// Setting variable 3 to false gives t = 7 and f = 6: clauses holding 7 are satisfied and go, and 6
// is struck from the others. The result counts the satisfied clauses only. A soft clause may be
// left empty by this, which removeEmptyClauses then settles.
int Preprocessor::setVariable(int v, bool value) {
  trace.setVar(v, value);
  const int t = value ? 2 * v : 2 * v + 1;
  const int f = t ^ 1;
  // Both lists are copied because the removals below edit the instance while the loops still walk
  // them.
  const zr::zr_vector<int> pos = instance.litClauses[t];
  const zr::zr_vector<int> neg = instance.litClauses[f];
  for (int c : pos) instance.removeClause(c);
  for (int c : neg) instance.removeLiteralFromClause(f, c, true);
  return static_cast<int>(pos.size());
}

bool Preprocessor::isTautology(const ClauseMP& clause) const {
  // The codes 2v and 2v + 1 are neighbours, so in ascending order no other code can stand between
  // them. In {2, 6, 7}, 7 equals 6 ^ 1 and the clause is a tautology.
  for (size_t k = 1; k < clause.lits.size(); ++k)
    if (clause.lits[k] == (clause.lits[k - 1] ^ 1)) return true;
  return false;
}

void Preprocessor::removeTautologies() {
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    if (instance.runEnd.reached(c)) return;
    if (isTautology(instance.clauses[c])) instance.removeClause(static_cast<int>(c));
  }
}

int Preprocessor::removeEmptyClauses() {
  zr::zr_vector<int> found;
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    // Nothing has been changed yet during the scan, so giving up here can report 0 truthfully.
    if (instance.runEnd.reached(c)) return 0;
    // An empty hard clause is left in place: no assignment satisfies it, and dropping it would
    // make an unsatisfiable formula look satisfiable.
    if (!instance.clauseRemoved[c] && instance.clauses[c].lits.empty() && !instance.clauses[c].isHard())
      found.push_back(static_cast<int>(c));
  }
  for (int c : found) {
    // Every assignment violates an empty soft clause, so its weight is recorded as a fixed cost
    // before the clause goes.
    trace.removeWeight(instance.clauses[c].weights);
    instance.removeClause(c);
  }
  return static_cast<int>(found.size());
}

int Preprocessor::fixUnit(int lit) {
  if (instance.labelMask[lit >> 1] != 0)
    log.removeLabel(1);
  else
    log.removeVariable(1);
  // Even codes are positive literals, so 6 sets variable 3 to true and 7 sets it to false. For a
  // live unit clause the count is at least 1, since the unit itself is among the satisfied
  // clauses.
  const int r = setVariable(lit >> 1, (lit & 1) == 0);
  log.removeClause(r);
  return r;
}

int Preprocessor::tryUP(int lit) {
  for (int c : instance.litClauses[lit]) {
    const ClauseMP& cl = instance.clauses[c];
    // The return must follow the fix at once: setVariable edits the list this loop is walking, and
    // the literal has its value anyway.
    if (cl.lits.size() == 1 && cl.isHard()) return fixUnit(lit);
  }
  return 0;
}

int Preprocessor::tryUPAll() {
  int sum = 0;
  // A single pass: a unit that arises at an index already passed stays until a later call.
  for (size_t c = 0; c < instance.clauses.size(); ++c) {
    const ClauseMP& cl = instance.clauses[c];
    if (instance.clauseRemoved[c] || cl.lits.size() != 1 || !cl.isHard()) continue;
    sum += fixUnit(cl.lits[0]);
    // Time is asked for after the fix, so a unit once found is fixed completely before the pass
    // can stop.
    if (!log.requestTime(Log::UP)) break;
  }
  return sum;
}

int Preprocessor::doUP() {
  log.startTechnique(Log::UP);
  if (!log.requestTime(Log::UP)) {
    log.stopTechnique(Log::UP);
    return 0;
  }
  const zr::zr_vector<int> touched = instance.touchedList.getTouchedLiterals("UP");
  int r = 0;
  // There are two codes per variable. With 100 variables, 101 touched literals are more than half
  // of the 200 codes, and one scan over the clauses replaces the walk through the literal lists.
  if (touched.size() > static_cast<size_t>(instance.varCount)) {
    r = tryUPAll();
  } else {
    for (int l : touched) {
      if (!log.requestTime(Log::UP)) break;
      r += tryUP(l);
    }
  }
  log.stopTechnique(Log::UP);
  return r;
}

// Returns true only if no literal's list holds a hard unit clause. Finding one fixes it, and as
// fixUnit then counts at least the unit itself, the result is false.
bool Preprocessor::doUP2() {
  log.startTechnique(Log::UP);
  for (int l = 0; l < 2 * instance.varCount; ++l) {
    bool unit = false;
    for (int c : instance.litClauses[l]) {
      const ClauseMP& cl = instance.clauses[c];
      if (cl.lits.size() == 1 && cl.isHard()) {
        unit = true;
        break;
      }
    }
    if (!unit) continue;
    if (fixUnit(l) != 0) {
      ZR_LOG_AT(error, mxpr, 662, "tryUP != 0   (lit = %d)", l);
      return false;
    }
  }
  log.stopTechnique(Log::UP);
  return true;
}

int Preprocessor::removeDuplicateClauses() {
  const zr::zr_vector<int> modified = instance.touchedList.getModLiterals("DPCLRM");
  auto clause_hash = [this](int c) {
    uint64_t h = 0;
    // The hash depends on the order of the literals, which works because they are kept ascending.
    // Adding 1 lets code 0 count: otherwise {0, 5} and {5} would hash alike. Wrap-around does no
    // harm, as resolve compares the literals too.
    for (int x : instance.clauses[c].lits) h = h * 1000000007ULL + static_cast<uint64_t>(x + 1);
    return h;
  };
  struct mark_t {
    int clause;
    // Set when an equal hard clause stays in the instance, which means that the literals of the
    // dropped clause are enforced anyway.
    bool hardKept;
  };
  zr::zr_vector<std::pair<uint64_t, int>> pairs;
  zr::zr_vector<mark_t> marks;
  int count = 0;

  // Over the whole formula this is one sort and two passes over every clause (0.9 s on 2.3 million
  // clauses, 1.8 million of them duplicates), begun with time left and ended 0.75 s past the run's
  // end: the passes look as the gathering does, and the sort (0.2 s of it) goes in blocks and merges
  // with a look before each. The order is the same: no two pairs are equal. Cut, the instance is
  // half-made and the run over.
  auto sorted = [&]() {
    const size_t n = pairs.size(), block = size_t{1} << 16;
    // Positions are clamped to the end, so the last block may be short. 150,000 pairs make blocks
    // starting at 0, 65,536 and 131,072, the last one 18,928 long; the first two are merged, then
    // the result with the third.
    const auto at = [&](size_t i) { return pairs.begin() + static_cast<std::ptrdiff_t>(std::min(i, n)); };
    if (n <= block) {
      std::sort(pairs.begin(), pairs.end());
      return true;
    }
    for (size_t b = 0; b < n; b += block) {
      if (instance.runEnd.reached_now()) return false;
      std::sort(at(b), at(b + block));
    }
    for (size_t w = block; w < n; w *= 2)
      for (size_t b = 0; b + w < n; b += 2 * w) {
        if (instance.runEnd.reached_now()) return false;
        std::inplace_merge(at(b), at(b + w), at(b + 2 * w));
      }
    return true;
  };
  auto resolve = [&]() {
    if (!sorted()) return;
    bool keep = false;
    for (size_t k = 1; k < pairs.size(); ++k) {
      if (instance.runEnd.reached(k)) return;
      const int a = pairs[k - 1].second, b = pairs[k].second;
      // Sorting by hash brings equal clauses together, but different clauses can share a hash, so
      // only equal literals make a duplicate. A mismatch starts a new run with no hard clause
      // seen.
      if (pairs[k - 1].first != pairs[k].first || instance.clauses[a].lits != instance.clauses[b].lits) {
        keep = false;
        continue;
      }
      const bool aHard = instance.clauses[a].isHard(), bHard = instance.clauses[b].isHard();
      // keep says that a hard clause of this run stays, so each later member is redundant. For
      // soft 3, hard 5 and soft 8, the first step marks 3 and the second marks 8; clause 5
      // remains. The soft weights are dropped without a cost, since the hard clause rules out
      // violating them.
      if (keep || aHard) {
        marks.push_back({b, true});
        keep = true;
      } else if (bHard) {
        marks.push_back({a, true});
        keep = true;
      } else {
        // Both soft: the weights merge. A label's unit clause stays where labels expect it
        // (first in its literal's list); the duplicate goes without fixing anything.
        const auto& lits = instance.clauses[a].lits;
        const bool aFirst = lits.size() == 1 && !instance.litClauses[lits[0]].empty() &&
                            instance.litClauses[lits[0]][0] == a;
        if (aFirst) {
          instance.pourAllWeight(b, a);
          marks.push_back({b, false});
          pairs[k].second = a;  // a stands for the run from here on
        } else {
          instance.pourAllWeight(a, b);
          marks.push_back({a, false});
        }
        keep = false;
      }
    }
    // Removal waits until every pair has been compared, so the comparisons above read clauses that
    // are still whole.
    for (size_t i = 0; i < marks.size(); ++i) {
      if (instance.runEnd.reached(i)) return;
      const mark_t& m = marks[i];
      const int c = m.clause;
      // A setVariable call for an earlier mark may already have removed this clause.
      if (instance.clauseRemoved[c]) continue;
      // The label's unit equals a hard unit, so its literal is forced. The variable is fixed
      // instead of just dropping the clause, which also clears the literal from the rest of the
      // formula.
      if (m.hardKept && instance.isLabelClause(c)) {
        const int x = instance.clauses[c].lits[0];
        count += setVariable(x >> 1, (x & 1) == 0);
      } else {
        instance.removeClause(c);
        ++count;
      }
    }
    // Both arrays are shared by the calls of resolve, one per literal in the second branch below,
    // and must start empty for the next.
    pairs.clear();
    marks.clear();
  };

  // With 100 variables, 51 modified literals are enough to examine the whole formula in one go; up
  // to 50 are handled list by list.
  if (static_cast<size_t>(instance.varCount / 2) < modified.size()) {
    for (size_t i = 0; i < instance.clauses.size(); ++i) {
      if (instance.runEnd.reached(i)) return count;
      if (instance.clauseRemoved[i]) continue;
      const ClauseMP& cl = instance.clauses[i];
      // An empty clause appears in no literal's list and is settled here: a soft one becomes a
      // fixed cost, a hard one stays as the sign of an unsatisfiable formula.
      if (cl.lits.empty()) {
        if (!cl.isHard()) {
          trace.removeWeight(cl.weights);
          instance.removeClause(static_cast<int>(i));
        }
        continue;
      }
      pairs.emplace_back(clause_hash(static_cast<int>(i)), static_cast<int>(i));
    }
    resolve();
  } else {
    size_t k = 0;
    for (int x : modified) {
      if (instance.runEnd.reached(k++)) return count;
      if (static_cast<size_t>(x) >= instance.litClauses.size()) continue;
      // Equal clauses share all their literals, so a list that holds one of them holds the other,
      // and each list can be resolved by itself.
      for (int c : instance.litClauses[x]) pairs.emplace_back(clause_hash(c), c);
      resolve();
    }
  }
  return count;
}

}  // namespace mxpr
