// Failed literal elimination (letters R and U): both literals of every variable are probed by
// unit propagation on the hard clauses. A literal whose probe conflicts is fixed false, so is a
// literal whose clauses its own probe satisfies otherwise (redundant literal). From the two
// probes come literals implied by both (fixed true), literals equivalent to the variable
// (substituted), and, through the binary clause redundancy tests, further fixed values,
// equivalences and binary clauses that may be added without changing the optimum.
#include <algorithm>
#include <set>

#include "core/log.hpp"
#include "maxsat/red_check.hpp"
#include "maxsat/technique_util.hpp"

namespace mxpr {

using namespace tech;

namespace {

bool inSorted(const zr::zr_vector<int>& v, int l) { return std::binary_search(v.begin(), v.end(), l); }

void insertSorted(zr::zr_vector<int>& v, int l) {
  auto it = std::lower_bound(v.begin(), v.end(), l);
  if (it == v.end() || *it != l) v.insert(it, l);
}

// Some literal of `clause` other than `skip1` and `skip2` lies in the sorted `implied`; the
// shorter side is walked, the longer one searched.
bool otherIn(const zr::zr_vector<int>& clause, const zr::zr_vector<int>& implied, int skip1, int skip2) {
  if (clause.size() <= implied.size()) {
    for (int x : clause)
      if (x != skip1 && x != skip2 && inSorted(implied, x)) return true;
    return false;
  }
  for (int x : implied)
    if (x != skip1 && x != skip2 && inSorted(clause, x)) return true;
  return false;
}

}  // namespace

bool Preprocessor::testBinaryFPR(int a, int b, const zr::zr_vector<int>& impliedByNotA,
                                 const zr::zr_vector<int>& impliedByNotB, bool upCheck) {
  if (inSorted(impliedByNotA, b) || inSorted(impliedByNotB, a)) return true;
  const int na = a ^ 1, nb = b ^ 1;
  // Assumptions falsifying C, with the literals of `keepVar` taken as `keep` (appended if absent).
  auto conflicts = [&](const zr::zr_vector<int>& lits, int keepLit) {
    zr::zr_vector<int> as;
    bool seen = false;
    for (int x : lits) {
      if ((x >> 1) == (keepLit >> 1)) {
        as.push_back(keepLit);
        seen = true;
      } else if (x == na || x == nb) {
        as.push_back(x);
      } else {
        as.push_back(x ^ 1);
      }
    }
    if (!seen) as.push_back(keepLit);
    return satSolver->testUPConflict(as, 0) == 0;  // 1 means no conflict
  };
  bool blocked = false, sawB = false, sawNotB = false;
  const zr::zr_vector<int> occA = instance.litClauses[na];
  for (int c : occA) {
    const auto& lits = instance.clauses[c].lits;
    if (otherIn(lits, impliedByNotB, na, nb) || otherIn(lits, impliedByNotA, na, nb)) continue;
    if (upCheck && satSolver && conflicts(lits, nb)) continue;
    if (hasLit(lits, b)) {
      sawB = true;
      if (sawNotB) blocked = true;
    } else if (hasLit(lits, nb)) {
      if (sawB) blocked = true;
      sawNotB = true;
    } else {
      blocked = true;
    }
  }
  if (!blocked && !sawB) return true;
  bool seenA = false, pending = blocked;
  const zr::zr_vector<int> occB = instance.litClauses[nb];
  for (int c : occB) {
    const auto& lits = instance.clauses[c].lits;
    if (otherIn(lits, impliedByNotA, na, nb) || otherIn(lits, impliedByNotB, na, nb)) continue;
    if (upCheck && satSolver && conflicts(lits, na)) continue;
    if (hasLit(lits, a)) {
      if (pending) return false;
      seenA = true;
    } else if (hasLit(lits, na)) {
      if (sawB && seenA) return false;
      if (sawB) {
        seenA = false;
        pending = true;
      }
    } else if (sawB || pending) {
      return false;
    }
  }
  return true;
}

bool Preprocessor::testBinaryRedundancy(int d, int e, const zr::zr_vector<int>& impliedByNotD,
                                        const zr::zr_vector<int>& equivalentList, int mask) {
  bool upHolds = true;
  for (int c : instance.litClauses[e ^ 1])
    if (!otherIn(instance.clauses[c].lits, impliedByNotD, e ^ 1, e ^ 1)) {
      upHolds = false;
      break;
    }
  if (upHolds) {
    stats["FLE_binRED_UP"] += 1;
    return true;
  }
  if (mask == 0 || !satSolver) return false;
  if (mask & 1) {
    zr::zr_vector<int> impliedByNotE;
    if (mask & 2) {
      zr::zr_vector<int> as{e ^ 1};
      if (satSolver->propagate(as, impliedByNotE, 0) == 0) {
        // ~e fails: e holds in every solution.
        stats["FLE_success_accidental"] += 1;
        log.removeVariable(1);
        satSolver->addClause1(e);
        log.removeClause(setVariable(e >> 1, (e & 1) == 0));
        return false;
      }
      std::sort(impliedByNotE.begin(), impliedByNotE.end());
    }
    if (testBinaryFPR(d, e, impliedByNotD, impliedByNotE, (mask & 4) != 0)) {
      stats["FLE_binRED_FPR"] += 1;
      return true;
    }
  }
  if (!(mask & 8) || !log.requestTime(tv(kFLE))) return false;
  zr::zr_vector<int> clause{std::min(d, e), std::max(d, e)};
  if (!checkExtendedPositiveReduct(*this, clause, equivalentList)) return false;
  stats["FLE_binRED_extFPR"] += 1;
  return true;
}

bool Preprocessor::tryFLE(int lit, zr::zr_vector<int>& implied, bool rle) {
  zr::zr_vector<int> as{lit};
  implied.clear();
  if (satSolver->propagate(as, implied, 2) == 0) {
    stats["FLE_FLE_success"] += 1;
  } else {
    implied.erase(std::remove_if(implied.begin(), implied.end(), [&](int l) { return instance.isVarRemoved(l >> 1); }),
                  implied.end());
    if (std::find(implied.begin(), implied.end(), lit) == implied.end()) implied.push_back(lit);
    std::sort(implied.begin(), implied.end());
    implied.erase(std::unique(implied.begin(), implied.end()), implied.end());
    if (!rle || instance.isLitLabel(lit)) return false;
    for (int c : instance.litClauses[lit])
      if (!otherIn(instance.clauses[c].lits, implied, lit, lit)) return false;
    stats["FLE_RLE_success"] += 1;
  }
  satSolver->addClause1(lit ^ 1);
  fixLiteral(*this, lit ^ 1);
  return true;
}

// Replaces `from` by `to` in every clause, `to` being equivalent to `from` in every model of the
// hard clauses. The label clause of `from` moves its weight onto `to`: against a label clause
// of ~to the smaller weight is paid for good (one of the two fails in every model).
void Preprocessor::replaceLit(int from, int to) {
  ProblemInstance& in = instance;
  auto toFront = [&](int lit, int c) {
    zr::zr_vector<int>& list = in.litClauses[lit];
    auto it = std::find(list.begin(), list.end(), c);
    if (it != list.end()) std::rotate(list.begin(), it, it + 1);
  };
  const zr::zr_vector<int> occ = in.litClauses[from];
  for (int c : occ) {
    if (in.clauses[c].isHard()) {
      const auto& lits = in.clauses[c].lits;
      if (hasLit(lits, to ^ 1)) in.removeClause(c);
      else if (hasLit(lits, to)) in.removeLiteralFromClause(from, c, true);
      else in.replaceLiteralInClause(from, to, c, true);
      continue;
    }
    const int tv = to >> 1;
    if (in.labelMask[tv] != 0) {
      if (in.isLitLabel(to ^ 1)) {
        const int D = in.litClauses[to ^ 1][0];
        trace.removeWeight(in.substractWeights(c, D));
        if (in.clauses[D].isWeightless()) {
          if (in.isLitLabel(to) || in.clauses[c].isWeightless()) {
            in.removeClause(D);
          } else {
            in.replaceLiteralInClause(to ^ 1, to, D, true);
            toFront(to, D);
            in.updateLabelMask(tv);
          }
        }
      }
      if (!in.clauses[c].isWeightless()) {
        if (in.isLitLabel(to)) {
          in.pourAllWeight(c, in.litClauses[to][0]);
        } else {
          const int u = in.addClause({to}, {0});
          toFront(to, u);
          in.pourAllWeight(c, u);
        }
      }
      in.updateLabelMask(tv);
      in.removeClause(c);
    } else {
      in.replaceLiteralInClause(from, to, c, true);
      toFront(to, c);
      in.updateLabelMask(tv);
    }
    in.labelMask[from >> 1] = 0;
  }
}

namespace {

// A variable whose soft clauses, if any, are label clauses (soft units standing first in their
// literal's occurrence list). Before the labels are made (letter U in the first part of the
// technique string) a soft clause may hold several literals: moving such a clause onto the
// representative's list and reading label masks from it loses the optimum.
bool substitutable(const ProblemInstance& in, int v) {
  for (int side = 0; side < 2; ++side) {
    const zr::zr_vector<int>& occ = in.litClauses[2 * v + side];
    for (size_t k = 0; k < occ.size(); ++k) {
      const ClauseMP& cl = in.clauses[occ[k]];
      if (!cl.isHard() && (k != 0 || cl.lits.size() != 1)) return false;
    }
  }
  return true;
}
}  // namespace

int Preprocessor::handleEqLits(zr::zr_vector<int>& literals) {
  zr::zr_vector<int> list;
  for (int l : literals)
    if (substitutable(instance, l >> 1)) list.push_back(l);
  if (list.size() < 2) return 0;
  size_t best = 0;
  for (size_t k = 1; k < list.size(); ++k)
    if (occCount(instance, list[k] >> 1) > occCount(instance, list[best] >> 1)) best = k;
  const int r = list[best];
  list[best] = list.back();
  list.pop_back();
  for (int d : list) {
    if (instance.labelMask[d >> 1] != 0)
      log.removeLabel(1);
    else
      log.removeVariable(1);
    replaceLit(d, r);
    replaceLit(d ^ 1, r ^ 1);
    trace.setEqual(r, d);
  }
  return static_cast<int>(list.size());
}

bool Preprocessor::tryFLE(int x, bool rle, bool eqs, bool redEqs, bool forcedValues, bool redForcedValues,
                          int mask) {
  const int p = 2 * x, n = 2 * x + 1;
  zr::zr_vector<int> byP, byN, eqList;
  if (tryFLE(p, byP, rle)) return true;
  if (tryFLE(n, byN, rle)) return true;
  std::set<int> handled;
  int removed = 0;
  bool added = false;  // a redundant binary clause joined the instance
  auto fixTrue = [&](int l) {
    satSolver->addClause1(l);
    handled.insert(l >> 1);
    int r = fixLiteral(*this, l);
    log.removeClause(-r);  // counted with the call's removed count below
    removed += r;
  };
  if (eqs || forcedValues) {
    const bool walkP = byP.size() < byN.size();
    const zr::zr_vector<int> walk = walkP ? byP : byN;
    const zr::zr_vector<int>& other = walkP ? byN : byP;
    for (int v : walk) {
      bool eqMatched = false;
      if (eqs && inSorted(other, v ^ 1)) {
        const int eq = walkP ? v : v ^ 1;
        eqList.push_back(eq);
        handled.insert(eq >> 1);
        if (eq != p) stats["FLE_Eqs"] += 1;
        eqMatched = true;
      }
      if (forcedValues && !eqMatched && inSorted(other, v)) {
        fixTrue(v);
        stats["FLE_ForcedValues"] += 1;
      }
    }
  }
  if ((redEqs || redForcedValues) && instance.labelMask[x] == 0) {
    auto candidate = [&](int l) {
      int v = l >> 1;
      return !handled.count(v) && instance.labelMask[v] == 0 && !instance.isVarRemoved(v);
    };
    const zr::zr_vector<int> listP = byP;
    for (int X : listP) {
      if (X == p || !candidate(X)) continue;
      if (redForcedValues && testBinaryRedundancy(p, X, byN, eqList, mask)) {
        fixTrue(X);
        stats["FLE_RedForcedValues"] += 1;
        continue;
      }
      if (redEqs && !instance.isVarRemoved(X >> 1) &&
          testBinaryRedundancy(p, X ^ 1, byN, eqList, mask)) {
        satSolver->addClause2(p, X ^ 1);
        instance.addClause({std::min(p, X ^ 1), std::max(p, X ^ 1)}, {});
        added = true;
        insertSorted(byN, X ^ 1);
        handled.insert(X >> 1);
        eqList.push_back(X);
        stats["FLE_RedEqs"] += 1;
      }
    }
    const zr::zr_vector<int> listN = byN;
    for (int Z : listN) {
      if (Z == n || !candidate(Z)) continue;
      if (redForcedValues && testBinaryRedundancy(n, Z, byP, eqList, mask)) {
        fixTrue(Z);
        stats["FLE_RedForcedValues"] += 1;
        continue;
      }
      if (redEqs && !instance.isVarRemoved(Z >> 1)) {
        bool all = true;
        for (int c : instance.litClauses[Z])
          if (!otherIn(instance.clauses[c].lits, byP, Z, p)) {
            all = false;
            break;
          }
        if (all) {  // ~Z may be taken equal to p
          eqList.push_back(Z ^ 1);
          handled.insert(Z >> 1);
          stats["FLE_RedEqs"] += 1;
        }
      }
    }
  }
  log.removeClause(removed);
  bool result = removed != 0 || added;
  // Equivalent literals that cannot be substituted yet (soft clauses that are no labels) change
  // nothing: counted as a success, they made a repeated technique group run until its time ran out.
  if (eqList.size() > 1 && handleEqLits(eqList) > 0) result = true;
  if (mask > 15 && !instance.isVarRemoved(x)) {
    const int high = mask >> 4;
    auto addBinaries = [&](int lit, const std::set<int>& cands, zr::zr_vector<int>& impliedOther) {
      for (int w : cands) {
        if (!log.requestTime(tv(kFLE))) return;
        for (int e : {2 * w + 1, 2 * w}) {
          if (e == 2 * w && instance.isVarRemoved(w)) break;
          if (!testBinaryRedundancy(lit, e, impliedOther, eqList, high)) continue;
          satSolver->addClause2(lit, e);
          instance.addClause({std::min(lit, e), std::max(lit, e)}, {});
          insertSorted(impliedOther, e);
          stats["FLE_RED"] += 1;
          result = true;
        }
      }
    };
    std::set<int> cands;
    std::set<int> skipP;
    for (int l : byP) skipP.insert(l >> 1);
    for (int l : byP) {
      if (instance.isVarRemoved(l >> 1)) continue;
      for (int c : instance.litClauses[l])
        for (int y : instance.clauses[c].lits) {
          int v = y >> 1;
          if (v != x && !skipP.count(v) && instance.labelMask[v] == 0) cands.insert(v);
        }
    }
    addBinaries(n, cands, byP);
    cands.clear();
    std::set<int> skipN;
    for (int l : byN) skipN.insert(l >> 1);
    for (int l : byN) {
      if (instance.isVarRemoved(l >> 1) || instance.labelMask[l >> 1] != 0) continue;
      for (int c : instance.litClauses[l]) {
        if (!instance.clauses[c].isHard()) continue;
        for (int y : instance.clauses[c].lits) {
          int v = y >> 1;
          if (v != x && !skipN.count(v)) cands.insert(v);
        }
      }
    }
    addBinaries(p, cands, byN);
  }
  return result;
}

int Preprocessor::doFLE(bool rle, bool eqs, bool redEqs, bool forcedValues, bool redForcedValues, int requestedMask) {
  TechniqueScope scope(*this, kFLE);
  if (!scope.more()) return 0;
  // The active mask grows towards the requested one, a bounded number of bits at a time.
  if (requestedMask != fleRedMask) {
    while (__builtin_popcount(static_cast<unsigned>(fleRedMask)) < opt.FLE_redTechniquesActivate &&
           fleRedMask != requestedMask) {
      int before = fleRedMask;
      fleRedMask |= requestedMask & -(requestedMask ^ fleRedMask);
      if (fleRedMask == before) break;
    }
  }
  const int mask = fleRedMask;
  prepareSatSolver();
  for (const char* k : {"FLE_FLE_success", "FLE_success_accidental", "FLE_RLE_success", "FLE_Eqs", "FLE_RedEqs",
                        "FLE_ForcedValues", "FLE_RedForcedValues", "FLE_binRED_UP", "FLE_binRED_FPR",
                        "FLE_binRED_extFPR", "FLE_RED"})
    stats[k] += 0;
  stats["doFLE"] += 1;
  zr::zr_vector<int> touched = instance.touchedList.getTouchedVariables("FLE");
  std::sort(touched.begin(), touched.end());
  int count = 0;
  zr::zr_vector<int> later;
  auto stop = [&](int x, double done) {
    fleStartOffset = x;
    stats["FLE_stop_position"] += static_cast<float>(done) / static_cast<float>(std::max(1, instance.varCount));
  };
  for (int i = 0; i < instance.varCount; ++i) {
    const int V = instance.varCount;
    int x = i + fleStartOffset;
    if (x >= V) x -= V;
    if (x < 0 || x >= V || instance.isVarRemoved(x)) continue;
    if (!std::binary_search(touched.begin(), touched.end(), x)) {
      later.push_back(x);
      continue;
    }
    if (!scope.more()) {
      stop(x, i - static_cast<double>(later.size()));
      return count;
    }
    count += tryFLE(x, rle, eqs, redEqs, forcedValues, redForcedValues, mask) ? 1 : 0;
  }
  for (size_t k = 0; k < later.size(); ++k) {
    const int x = later[k];
    if (instance.isVarRemoved(x)) continue;
    if (!scope.more()) {
      stop(x, instance.varCount - static_cast<double>(later.size()) + static_cast<double>(k));
      return count;
    }
    count += tryFLE(x, rle, eqs, redEqs, forcedValues, redForcedValues, mask) ? 1 : 0;
  }
  stats["FLE_stop_position"] += 1;
  return count;
}

}  // namespace mxpr
