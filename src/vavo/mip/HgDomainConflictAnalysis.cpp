// Conflict analysis: explaining an infeasible domain or a proof row by bound changes of the change
// stack, resolving the explanation one depth level at a time and storing the conflicts found.
#include <algorithm>
#include <climits>
#include <cmath>

#include "vavo/mip/HgConflictPool.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

using ConflictSet = HgDomain::ConflictSet;

// ---------------------------------------------------------------------------------------------------
// Entry points

void HgDomain::conflictAnalysis(HgConflictPool& pool) {
  // Only a local domain already marked infeasible has something to explain. The global domain is
  // the baseline that explanations are measured against, so it cannot be explained itself.
  if (isGlobalDomain() || !infeasible) return;
  HgDomain& global = mipsolver->mipData->domain;
  if (global.infeasible) return;
  // Explanations start from the global bounds and row activities, so pending global changes are
  // propagated first. If that makes the global domain infeasible, the whole problem is settled and
  // a local conflict adds nothing.
  global.propagate();
  if (global.infeasible) return;
  // The ConflictSet is a temporary, so its sets, queue and explanation start empty for this
  // analysis and nothing carries over to the next one.
  ConflictSet(*this).conflictAnalysis(pool);
}

// Unlike the overload above, this one does not need the infeasible flag: the caller supplies a
// row, sum of vals times x <= rhs, that the local bounds are expected to violate.
void HgDomain::conflictAnalysis(const int* inds, const double* vals, int len, double rhs, HgConflictPool& pool) {
  if (isGlobalDomain()) return;
  HgDomain& global = mipsolver->mipData->domain;
  if (global.infeasible) return;
  global.propagate();
  if (global.infeasible) return;
  ConflictSet(*this).conflictAnalysis(inds, vals, len, rhs, pool);
}

// Here the row is not violated but implies impliedChange under the local bounds. The result is a
// reconvergence cut for that change instead of a conflict cut.
void HgDomain::conflictAnalyzeReconvergence(const HgDomainChange& impliedChange, const int* inds, const double* vals,
                                            int len, double rhs, HgConflictPool& pool) {
  if (isGlobalDomain()) return;
  HgDomain& global = mipsolver->mipData->domain;
  if (global.infeasible) return;
  global.propagate();
  if (global.infeasible) return;
  ConflictSet(*this).conflictAnalyzeReconvergence(impliedChange, inds, vals, len, rhs, pool);
}

// ---------------------------------------------------------------------------------------------------
// Small helpers

ConflictSet::ConflictSet(HgDomain& local) : localDomain(local), globalDomain(local.mipsolver->mipData->domain) {}

// Branchings and changes of unspecified origin have no reason that could replace them, so they
// stay in a conflict as they are.
bool ConflictSet::resolvable(int stackPos) const {
  const int t = localDomain.domainChangeReasons[stackPos].type;
  return t != Reason::kBranching && t != Reason::kUnspecified;
}

namespace {
// With the std heap functions this ordering puts the largest stack position on top, so changes are
// resolved from newest to oldest.
struct ByPosition {
  bool operator()(const ConflictSet::Set::const_iterator& a, const ConflictSet::Set::const_iterator& b) const {
    return a->stackPos < b->stackPos;
  }
};
}  // namespace

// The queue stores iterators into a resolve set, not copies. An element must therefore not be
// erased from its set while it is still queued.
void ConflictSet::pushQueue(Set::const_iterator element) {
  pendingQueue.push_back(element);
  std::push_heap(pendingQueue.begin(), pendingQueue.end(), ByPosition());
}

ConflictSet::Set::const_iterator ConflictSet::popQueue() {
  std::pop_heap(pendingQueue.begin(), pendingQueue.end(), ByPosition());
  const Set::const_iterator top = pendingQueue.back();
  pendingQueue.pop_back();
  return top;
}

// False for a branching that set the bound to the value it already had. Such a branching opens no
// real depth level, and the level loops skip it.
bool ConflictSet::branchMovedBound(int stackPos) const {
  return localDomain.domainChangeStack[stackPos].boundValue != localDomain.replacedBounds[stackPos].first;
}

// Yields the inclusive stack range of a level, which ends with the next branching that moved a
// bound. With branchings at positions 4 and 9, level 1 covers 5 to 9. If the branching at 9 moved
// nothing, the range runs on to the next one that did, or to the end of the stack, so changes made
// after an ineffective branching belong to the level below it.
void ConflictSet::levelRange(int level, int& start, int& end) const {
  const std::vector<int>& bp = localDomain.branchPositions;
  start = level == 0 ? 0 : bp[level - 1] + 1;
  size_t last = static_cast<size_t>(level);
  while (last < bp.size() && !branchMovedBound(bp[last])) ++last;
  end = last < bp.size() ? bp[last] : static_cast<int>(localDomain.domainChangeStack.size()) - 1;
}

// Long explanations give weak conflicts that are costly to keep. With 200 integral columns the
// test is 10 * size > 1600, so 160 elements pass and 161 are rejected.
bool ConflictSet::explanationTooLarge() const {
  const size_t integral = localDomain.mipsolver->mipData->integralCols.size();
  return 10 * explanation.size() > 3 * integral + 1000;
}

// Two elements at the same stack position concern the same bound, so they are merged by keeping
// the tighter value: the larger lower bound or the smaller upper bound. Keeping the weaker one
// could break a proof that relied on the other.
void ConflictSet::insertExplanation(Set& resolveSet) {
  for (const LocalDomChg& e : explanation) {
    auto ins = resolveSet.insert(e);
    if (ins.second) continue;
    double& v = ins.first->change.boundValue;
    v = e.change.boundType == HgBoundType::kLower ? std::max(v, e.change.boundValue) : std::min(v, e.change.boundValue);
  }
}

// ---------------------------------------------------------------------------------------------------
// Linear explanations

void ConflictSet::collectCandidates(const int* inds, const double* vals, int len, bool leq, int limit, int skipEntry,
                                    const Set* resolveSet, HgCDouble& freeActivity) {
  // Gathers the local bounds that are tighter than the global ones on the side that moves the
  // activity towards a proof. That is the minimum activity for leq and the maximum activity
  // otherwise, hence the choice by coefficient sign.
  candidates.clear();
  const HgNodeQueue& queue = localDomain.mipsolver->mipData->nodeQueue;
  for (int i = 0; i < len; ++i) {
    if (i == skipEntry) continue;
    const double a = vals[i];
    if (a == 0) continue;
    const int j = inds[i];
    const bool lowerSide = leq ? a > 0 : a < 0;
    int pos;
    const double d = lowerSide ? localDomain.getColLowerPos(j, limit, pos) : localDomain.getColUpperPos(j, limit, pos);
    // Without a stack change, or with a bound no tighter than the global one, the column's share
    // is already in the global activity.
    if (pos == -1) continue;
    const double g = lowerSide ? globalDomain.colLower[j] : globalDomain.colUpper[j];
    if (lowerSide ? d <= g : d >= g) continue;
    double ref = g;
    if (resolveSet) {
      // A change already in the resolve set is paid for up to the value v stored there, so that
      // part is credited through freeActivity and only the rest becomes a candidate. With a = 2,
      // global bound 1, v = 3 and local bound 5, the free part is 4 and the candidate's delta is
      // 4. Lookup goes by stack position, so the change passed to find is a dummy.
      const auto it = resolveSet->find(LocalDomChg{pos, HgDomainChange{0.0, j, HgBoundType::kLower}});
      if (it != resolveSet->end()) {
        const double v = it->change.boundValue;
        if (v != g) freeActivity += (HgCDouble(v) - g) * a;
        ref = v;
        // This test must come after the free part is added: an element held at full strength still
        // contributes, although there is nothing left to pick.
        if (lowerSide ? d <= v : d >= v) continue;
      }
    }
    const double k = static_cast<double>(lowerSide ? queue.lowerChangeCount(j) : queue.upperChangeCount(j));
    // The delta is measured from the reference bound, because it is added to an activity that
    // already includes the free part. The sorting weight uses the full distance from the global
    // bound, scaled by how often the node queue counts changes of that bound.
    candidates.push_back(ResolveCandidate{static_cast<double>((HgCDouble(d) - ref) * a), ref,
                                          std::fabs((d - g) * a * (k + 1)), pos, i});
  }
}

bool ConflictSet::resolveLinearLeq(HgCDouble activity, double rhs, const double* vals) {
  return resolveLinear(activity, HgCDouble(rhs), vals, true);
}

bool ConflictSet::resolveLinearGeq(HgCDouble activity, double rhs, const double* vals) {
  return resolveLinear(activity, HgCDouble(rhs), vals, false);
}

// Picks candidates until the activity bound passes the required right-hand side, then relaxes the
// picked bounds as far as the proof allows. leq: activity >= rhs proves it; else activity <= rhs.
bool ConflictSet::resolveLinear(HgCDouble act, HgCDouble rhs, const double* vals, bool leq) {
  // The sign lets one routine serve both directions: slack is non-negative exactly when the
  // activity proves the claim.
  const double sign = leq ? 1.0 : -1.0;
  auto slack = [&]() { return sign * static_cast<double>(act - rhs); };
  std::sort(candidates.begin(), candidates.end());
  explanation.clear();
  // An empty explanation is a valid success: the global bounds, plus anything credited from the
  // resolve set, are already enough.
  if (slack() >= 0) return true;
  size_t chosen = 0;
  for (; chosen < candidates.size(); ++chosen) {
    const ResolveCandidate& c = candidates[chosen];
    explanation.push_back(LocalDomChg{c.stackPos, localDomain.domainChangeStack[c.stackPos]});
    act += c.activityDelta;
    if (slack() >= 0) break;
  }
  // Even all the candidates together do not reach the right-hand side. The explanation is then
  // incomplete and must not be used.
  if (chosen == candidates.size()) return false;
  const double ft = localDomain.feastol();
  const double eps = localDomain.epsilon();
  if (slack() <= ft) return true;
  // The last pick usually overshoots, so surplus slack is spent on weakening bounds, latest pick
  // first. Going backwards keeps candidates[i] and explanation[i] paired for the indices still to
  // visit, even after a removal.
  for (size_t i = explanation.size(); i-- > 0;) {
    const ResolveCandidate& c = candidates[i];
    LocalDomChg& e = explanation[i];
    const double a = vals[c.entryIndex];
    const bool lower = e.change.boundType == HgBoundType::kLower;
    // Solves for the bound at which the activity just meets rhs. With a = 2, reference bound 0,
    // current bound 5, act = 13 and rhs = 8, the others supply 3, so 2.5 is enough. An integer
    // column rounds this to 3, and act drops to 9.
    double newBound = static_cast<double>(HgCDouble(c.referenceBound) + (rhs - (act - c.activityDelta)) / a);
    // Rounding goes towards the tighter side so the proof still holds. From 2^52 upwards a double
    // has no fractional part, so there is nothing to round.
    if (localDomain.isIntegerCol(e.change.column) && std::fabs(newBound) < 0x1p52)
      newBound = lower ? std::ceil(newBound) : std::floor(newBound);
    const double current = e.change.boundValue;
    // Keep the element when the computed bound is not weaker than the current one by more than the
    // feasibility tolerance.
    if (lower ? newBound - current >= -ft : newBound - current <= ft) continue;
    if (lower ? newBound - c.referenceBound <= eps : newBound - c.referenceBound >= -eps) {
      // As weak as the bound it is measured from: the element is not needed at all.
      act -= c.activityDelta;
      // Overwriting with the last element is fine because everything behind index i has already
      // been handled.
      e = explanation.back();
      explanation.pop_back();
    } else {
      act += (HgCDouble(newBound) - current) * a;
      e.change.boundValue = newBound;
      int pos = e.stackPos;
      // A weaker bound may have been reached earlier, so the element moves to the oldest change
      // that already implied it. If the lower bound went from 0 to 2 at position 4 and from 2 to 5
      // at position 9, a relaxed bound of 2 moves to position 4, while 3 stays at 9. This can take
      // the element out of the current depth level.
      for (;;) {
        const std::pair<double, int>& prev = localDomain.replacedBounds[pos];
        if (prev.second == -1 || (lower ? newBound > prev.first : newBound < prev.first)) break;
        pos = prev.second;
      }
      e.stackPos = pos;
    }
    if (slack() <= ft) break;
  }
  return true;
}

bool ConflictSet::explainInfeasibilityLinear(const int* inds, const double* vals, int len, double rhs,
                                             const HgCDouble& activity, bool leq) {
  if (!std::isfinite(static_cast<double>(activity)) || !std::isfinite(rhs)) return false;
  // Changes made after the infeasibility was detected are not part of its cause. If the domain is
  // not marked infeasible, the row comes from outside and the whole stack may be used.
  const int limit = localDomain.infeasible ? localDomain.infeasibleStackPos : INT_MAX;
  HgCDouble unused(0.0);
  collectCandidates(inds, vals, len, leq, limit, -1, nullptr, unused);
  // The activity must exceed the right-hand side by a margin relative to its size, so rounding
  // noise is not taken for infeasibility: for rhs = 100 it is 100 times the tolerance, for rhs = 3
  // it is 10 times.
  const double margin = std::max(std::fabs(rhs), 10.0) * localDomain.feastol();
  return resolveLinear(activity, HgCDouble(leq ? rhs + margin : rhs - margin), vals, leq);
}

bool ConflictSet::explainInfeasibilityLeq(const int* inds, const double* vals, int len, double rhs, double minAct) {
  if (minAct == -kHgInf) return false;
  return explainInfeasibilityLinear(inds, vals, len, rhs, HgCDouble(minAct), true);
}

bool ConflictSet::explainInfeasibilityGeq(const int* inds, const double* vals, int len, double rhs, double maxAct) {
  if (maxAct == kHgInf) return false;
  return explainInfeasibilityLinear(inds, vals, len, rhs, HgCDouble(maxAct), false);
}

// Shows that a row implies the target. With the target's column taken out, the other columns'
// activity must be large enough that the row rules out every value beyond the target bound. The
// signs below are written for leq; the other direction mirrors them.
bool ConflictSet::explainBoundChangeLinear(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                                           const double* vals, int len, double rhs, const HgCDouble& activity,
                                           bool leq) {
  const int col = target.change.column;
  int entry = -1;
  for (int i = 0; i < len; ++i)
    if (inds[i] == col) {
      entry = i;
      break;
    }
  // A row that does not contain the target's column cannot imply a bound on it.
  if (entry == -1 || vals[entry] == 0) return false;
  const double c = vals[entry];
  const bool lowerTarget = target.change.boundType == HgBoundType::kLower;
  // The bound the activity used for the target's own column.
  const bool usesLower = leq ? c > 0 : c < 0;
  const double own = usesLower ? globalDomain.colLower[col] : globalDomain.colUpper[col];
  HgCDouble freeAct(0.0);
  // The target's own entry is skipped and the stack is read only up to the target's position, so
  // the target never explains itself.
  collectCandidates(inds, vals, len, leq, target.stackPos, entry, &resolveSet, freeAct);
  double weakened;
  if (localDomain.isIntegerCol(col)) {
    // An integral bound was rounded when derived, so it is enough to prove it to just under one
    // unit weaker. For 2x + 3y <= 12 with y >= 3, the row gives x <= 1.5, rounded to x <= 1.
    // Proving x < 2 needs 3y to reach about 12 - 2 * 2 = 8, which y >= 3 does with 9.
    const double step = 1.0 - 10.0 * localDomain.feastol();
    weakened = lowerTarget ? target.change.boundValue - step : target.change.boundValue + step;
  } else {
    weakened = lowerTarget ? target.change.boundValue - localDomain.epsilon()
                           : target.change.boundValue + localDomain.epsilon();
  }
  const HgCDouble required = HgCDouble(rhs) - HgCDouble(c) * weakened;
  // Removes the share of the target's column from the global activity and adds what the resolve
  // set already guarantees.
  const HgCDouble act = activity - HgCDouble(c) * own + freeAct;
  return resolveLinear(act, required, vals, leq);
}

bool ConflictSet::explainBoundChangeLeq(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                                        const double* vals, int len, double rhs, double minAct) {
  if (minAct == -kHgInf) return false;
  return explainBoundChangeLinear(resolveSet, target, inds, vals, len, rhs, HgCDouble(minAct), true);
}

bool ConflictSet::explainBoundChangeGeq(const Set& resolveSet, const LocalDomChg& target, const int* inds,
                                        const double* vals, int len, double rhs, double maxAct) {
  if (maxAct == kHgInf) return false;
  return explainBoundChangeLinear(resolveSet, target, inds, vals, len, rhs, HgCDouble(maxAct), false);
}

// ---------------------------------------------------------------------------------------------------
// Explanations from stored conflicts

namespace {

// A cut of a cut-pool reason: its entries, right-hand side and minimum activity over the global
// domain (-infinity when that has an infinite contribution).
void cutRow(const HgDomain& local, const HgDomain& global, HgDomain::Reason reason, int& len, const int*& inds,
            const double*& vals, double& rhs, double& minAct) {
  const HgCutPool& pool = *local.cutPoolPropagators[reason.type].cutPool;
  minAct = global.getMinCutActivity(pool, reason.index);
  pool.getCut(reason.index, len, inds, vals);
  rhs = pool.cutRhs[reason.index];
}

// Tells whether a bound implies the entry: x >= 3 holds for a lower bound of 4 but not for 2.
bool holds(const HgDomainChange& e, double bound) {
  return e.boundType == HgBoundType::kLower ? bound >= e.boundValue : bound <= e.boundValue;
}
}  // namespace

// A stored conflict is a list of bound changes that cannot all hold, so the domain is infeasible
// once each entry holds. Entries that hold globally are dropped, and each remaining one is tied to
// the stack change that made it true.
bool ConflictSet::explainInfeasibilityConflict(const HgDomainChange* entries, int len) {
  explanation.clear();
  const int limit = localDomain.infeasibleStackPos;
  for (int i = 0; i < len; ++i) {
    const HgDomainChange& e = entries[i];
    const bool lower = e.boundType == HgBoundType::kLower;
    if (holds(e, lower ? globalDomain.colLower[e.column] : globalDomain.colUpper[e.column])) continue;
    int pos;
    const double v = lower ? localDomain.getColLowerPos(e.column, limit, pos)
                           : localDomain.getColUpperPos(e.column, limit, pos);
    // If an entry did not hold when infeasibility was detected, this conflict does not explain it.
    if (pos == -1 || !holds(e, v)) return false;
    // Step back to the oldest change that already satisfied the entry. Since later changes only
    // tightened the bound further, the earlier position is sufficient.
    for (;;) {
      const std::pair<double, int>& prev = localDomain.replacedBounds[pos];
      if (prev.second == -1 || !holds(e, prev.first)) break;
      pos = prev.second;
    }
    // The entry's own value is stored, which may be weaker than the bound on the stack, for
    // example x >= 3 where the stack has x >= 5.
    explanation.push_back(LocalDomChg{pos, e});
  }
  return true;
}

// If all entries but one hold, the remaining one must fail, and that failure is what implied the
// target. The method finds that entry and explains the others.
bool ConflictSet::explainBoundChangeConflict(const LocalDomChg& target, const HgDomainChange* entries, int len) {
  explanation.clear();
  const HgDomainChange flipped = localDomain.flip(target.change);
  // Only changes strictly before the target may appear in its explanation, otherwise the reasoning
  // would be circular.
  const int limit = target.stackPos - 1;
  bool found = false;
  for (int i = 0; i < len; ++i) {
    const HgDomainChange& e = entries[i];
    const bool lower = e.boundType == HgBoundType::kLower;
    // The entry must be implied by the flipped target. For a target x <= 4 that flips to x >= 5,
    // an entry x >= 5 or x >= 4 qualifies, because its failure forces x <= 4. An entry x >= 6 does
    // not, since its failure still allows x = 5.
    if (!found && e.column == flipped.column && e.boundType == flipped.boundType && holds(e, flipped.boundValue)) {
      found = true;
      continue;
    }
    if (holds(e, lower ? globalDomain.colLower[e.column] : globalDomain.colUpper[e.column])) continue;
    int pos;
    const double v = lower ? localDomain.getColLowerPos(e.column, limit, pos)
                           : localDomain.getColUpperPos(e.column, limit, pos);
    if (pos == -1 || !holds(e, v)) return false;
    for (;;) {
      const std::pair<double, int>& prev = localDomain.replacedBounds[pos];
      if (prev.second == -1 || !holds(e, prev.first)) break;
      pos = prev.second;
    }
    explanation.push_back(LocalDomChg{pos, localDomain.domainChangeStack[pos]});
  }
  // Without a matching entry the conflict says nothing about the target, however many other
  // entries hold.
  return found;
}

// ---------------------------------------------------------------------------------------------------
// Explaining by reasons

bool ConflictSet::explainInfeasibility() {
  const Reason reason = localDomain.infeasibleReason;
  const HgMipSolverData& data = *localDomain.mipsolver->mipData;
  const HgLp& model = *localDomain.mipsolver->model;
  const int numCutPools = static_cast<int>(localDomain.cutPoolPropagators.size());
  if (reason.type >= 0) {
    // Non-negative reason types number the cut pools first and the conflict pools after them. With
    // 2 cut pools, type 1 is the second cut pool and type 3 is the second conflict pool.
    if (reason.type < numCutPools) {
      int len;
      const int* inds;
      const double* vals;
      double rhs, minAct;
      cutRow(localDomain, globalDomain, reason, len, inds, vals, rhs, minAct);
      return explainInfeasibilityLeq(inds, vals, len, rhs, minAct);
    }
    const size_t p = static_cast<size_t>(reason.type - numCutPools);
    if (p >= localDomain.conflictPoolPropagators.size()) return false;
    const ConflictPoolPropagation& prop = localDomain.conflictPoolPropagators[p];
    // A conflict may have left the pool since it propagated, in which case its entries can no
    // longer serve as a reason.
    if (prop.isDeleted(reason.index) || !prop.conflictPool->isStored(reason.index)) return false;
    return explainInfeasibilityConflict(prop.conflictPool->entries(reason.index),
                                        prop.conflictPool->length(reason.index));
  }
  switch (reason.type) {
    case Reason::kConflictingBounds: {
      explanation.clear();
      const int pos = reason.index;
      const HgDomainChange& ch = localDomain.domainChangeStack[pos];
      explanation.push_back(LocalDomChg{pos, ch});
      int opp;
      if (ch.boundType == HgBoundType::kLower)
        localDomain.getColUpperPos(ch.column, pos, opp);
      else
        localDomain.getColLowerPos(ch.column, pos, opp);
      // No stack position for the opposite bound means that it is the global one, so the single
      // change is a conflict by itself.
      if (opp != -1) explanation.push_back(LocalDomChg{opp, localDomain.domainChangeStack[opp]});
      return true;
    }
    case Reason::kModelRowUpper: {
      const int row = reason.index;
      // The proof starts from the global activity and only adds differences to it, so an infinite
      // global contribution leaves nothing to start from.
      if (globalDomain.rowMinInfCount[row] > 0) return false;
      const int start = data.rowStart[row];
      return explainInfeasibilityLinear(data.rowIndex.data() + start, data.rowValue.data() + start,
                                        data.rowStart[row + 1] - start, globalDomain.rowUpperSide(row),
                                        globalDomain.rowMinActivity[row], true);
    }
    case Reason::kModelRowLower: {
      const int row = reason.index;
      if (globalDomain.rowMaxInfCount[row] > 0) return false;
      const int start = data.rowStart[row];
      return explainInfeasibilityLinear(data.rowIndex.data() + start, data.rowValue.data() + start,
                                        data.rowStart[row + 1] - start, globalDomain.rowLowerSide(row),
                                        globalDomain.rowMaxActivity[row], false);
    }
    case Reason::kObjective: {
      const double* vals;
      const int* cols;
      int len;
      double rhs;
      // The objective constraint is requested for the stack position at which infeasibility was
      // found, so that it matches the bounds of that moment rather than the current ones.
      localDomain.objectivePropagation.getPropagationConstraint(localDomain.infeasibleStackPos, vals, cols, len, rhs,
                                                                -1);
      int ninf;
      HgCDouble act;
      globalDomain.computeMinActivity(0, len, cols, vals, ninf, act);
      if (ninf > 0) return false;
      return explainInfeasibilityLinear(cols, vals, len, rhs, act, true);
    }
    default:
      return false;
  }
}

// Fills explanation with changes that together imply the target. The resolve set is only read, so
// after a false result the caller can simply keep the target in the conflict.
bool ConflictSet::explainBoundChange(const Set& resolveSet, LocalDomChg target) {
  const int pos = target.stackPos;
  const Reason reason = localDomain.domainChangeReasons[pos];
  const HgMipSolverData& data = *localDomain.mipsolver->mipData;
  const HgLp& model = *localDomain.mipsolver->model;
  const int numCutPools = static_cast<int>(localDomain.cutPoolPropagators.size());
  if (reason.type >= 0) {
    if (reason.type < numCutPools) {
      int len;
      const int* inds;
      const double* vals;
      double rhs, minAct;
      cutRow(localDomain, globalDomain, reason, len, inds, vals, rhs, minAct);
      return explainBoundChangeLeq(resolveSet, target, inds, vals, len, rhs, minAct);
    }
    const size_t p = static_cast<size_t>(reason.type - numCutPools);
    if (p >= localDomain.conflictPoolPropagators.size()) return false;
    const ConflictPoolPropagation& prop = localDomain.conflictPoolPropagators[p];
    if (prop.isDeleted(reason.index) || !prop.conflictPool->isStored(reason.index)) return false;
    return explainBoundChangeConflict(target, prop.conflictPool->entries(reason.index),
                                      prop.conflictPool->length(reason.index));
  }
  switch (reason.type) {
    case Reason::kCliqueTable: {
      explanation.clear();
      // The index packs a column and a value bit: 7 means column 3 with bit 1, explained by its
      // lower bound change, while 6 means column 3 with bit 0, explained by its upper bound
      // change.
      const int col = reason.index >> 1;
      int defPos;
      if (reason.index & 1)
        localDomain.getColLowerPos(col, pos, defPos);
      else
        localDomain.getColUpperPos(col, pos, defPos);
      // With no stack change the column is fixed globally, and the empty explanation is still a
      // success: the target then needs no local reason.
      if (defPos != -1) explanation.push_back(LocalDomChg{defPos, localDomain.domainChangeStack[defPos]});
      return true;
    }
    case Reason::kModelRowUpper: {
      const int row = reason.index;
      if (globalDomain.rowMinInfCount[row] > 0) return false;
      const int start = data.rowStart[row];
      return explainBoundChangeLinear(resolveSet, target, data.rowIndex.data() + start, data.rowValue.data() + start,
                                      data.rowStart[row + 1] - start, globalDomain.rowUpperSide(row),
                                      globalDomain.rowMinActivity[row], true);
    }
    case Reason::kModelRowLower: {
      const int row = reason.index;
      if (globalDomain.rowMaxInfCount[row] > 0) return false;
      const int start = data.rowStart[row];
      return explainBoundChangeLinear(resolveSet, target, data.rowIndex.data() + start, data.rowValue.data() + start,
                                      data.rowStart[row + 1] - start, globalDomain.rowLowerSide(row),
                                      globalDomain.rowMaxActivity[row], false);
    }
    case Reason::kObjective: {
      const double* vals;
      const int* cols;
      int len;
      double rhs;
      localDomain.objectivePropagation.getPropagationConstraint(pos, vals, cols, len, rhs, target.change.column);
      int ninf;
      HgCDouble act;
      globalDomain.computeMinActivity(0, len, cols, vals, ninf, act);
      // Any infinite contribution: the finite part alone proves nothing.
      if (ninf > 0) return false;
      return explainBoundChangeLinear(resolveSet, target, cols, vals, len, rhs, act, true);
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Resolution and the full analysis

int ConflictSet::resolveDepth(Set& resolveSet, int level, int queueLimit, int minSteps, bool bumpScores) {
  clearQueue();
  int start, end;
  levelRange(level, start, end);
  // Only the position matters in this search key; the change in it is a placeholder.
  auto it = resolveSet.lower_bound(LocalDomChg{start, HgDomainChange{0.0, -1, HgBoundType::kLower}});
  if (it == resolveSet.end() || it->stackPos > end) return -1;
  for (; it != resolveSet.end() && it->stackPos <= end; ++it)
    if (resolvable(it->stackPos)) pushQueue(it);
  HgPseudocost& pseudocost = localDomain.mipsolver->mipData->pseudocost;
  int n = 0;
  // With queueLimit 1 and minSteps 1, a single queued element is still resolved once. The loop
  // ends because explanations use positions before the popped one.
  while (queueSize() > queueLimit || (n < minSteps && queueSize() > 0)) {
    const Set::const_iterator top = popQueue();
    // An element that cannot be explained leaves the queue but stays in the set, so the conflict
    // remains valid with it included.
    if (!explainBoundChange(resolveSet, *top)) continue;
    // Erase only after a successful explanation, which still reads the element and the set.
    resolveSet.erase(top);
    ++n;
    for (const LocalDomChg& e : explanation) {
      auto ins = resolveSet.insert(e);
      if (!ins.second) {
        double& v = ins.first->change.boundValue;
        v = e.change.boundType == HgBoundType::kLower ? std::max(v, e.change.boundValue)
                                                      : std::min(v, e.change.boundValue);
        continue;
      }
      if (bumpScores) pseudocost.addConflictScore(e.change.column, e.change.boundType == HgBoundType::kLower);
      // Reasons from before this level stay in the set unqueued and are left for a call on a lower
      // level. Only newly inserted elements are queued, so none is queued twice.
      if (e.stackPos >= start && resolvable(e.stackPos)) pushQueue(ins.first);
    }
  }
  return n;
}

// Returns the number of cuts stored for a level, or -1 if the conflict has no element there.
// Leaves currentConflict resolved, so the next lower level continues from it.
int ConflictSet::computeCuts(int level, HgConflictPool& pool) {
  const int numLevels = static_cast<int>(localDomain.branchPositions.size());
  // Resolution stops when one resolvable element is left. Only the deepest level demands at least
  // one step, even if it starts with a single element.
  const int n = resolveDepth(currentConflict, level, 1, level == numLevels ? 1 : 0, true);
  if (n == -1) return -1;
  int count = 0;
  // With no replacement made, the conflict is the same as before this call, so it is not stored
  // for this level.
  if (n > 0) {
    pool.addConflictCut(localDomain, currentConflict);
    ++count;
  }
  if (queueSize() == 1) {
    // Copied by value because the queue is cleared and reused for the second resolution, which
    // runs on a separate set and leaves currentConflict as it is.
    const LocalDomChg uip = *popQueue();
    clearQueue();
    reconvergenceSet.clear();
    reconvergenceSet.insert(uip);
    // A limit of 0 resolves everything resolvable in the level, which leaves the changes that
    // together imply uip.
    const int m = resolveDepth(reconvergenceSet, level, 0, 0, false);
    // The cut states that the set implies uip. If uip were still in the set, or nothing had been
    // resolved, that statement would be trivial.
    if (m > 0 && reconvergenceSet.count(uip) == 0) {
      pool.addReconvergenceCut(localDomain, reconvergenceSet, uip.change);
      ++count;
    }
  }
  return count;
}

void ConflictSet::finishAnalysis(HgConflictPool& pool) {
  HgPseudocost& pseudocost = localDomain.mipsolver->mipData->pseudocost;
  // Scores are updated before the size check, so an explanation too long to store still informs
  // branching.
  pseudocost.raiseConflictWeight();
  for (const LocalDomChg& e : explanation)
    pseudocost.addConflictScore(e.change.column, e.change.boundType == HgBoundType::kLower);
  if (explanationTooLarge()) return;
  insertExplanation(currentConflict);
  const std::vector<int>& bp = localDomain.branchPositions;
  const int numLevels = static_cast<int>(bp.size());
  int lastLevel = numLevels;
  int total = 0;
  int stoppedAt = -1;
  for (int d = numLevels; d >= 0; --d) {
    if (d > 0 && !branchMovedBound(bp[d - 1])) {
      // Skipped levels lower lastLevel too, so lastLevel - d counts the levels worked on above d.
      // With 6 levels and level 5 skipped, the difference at d = 2 is 3, for levels 6, 4 and 3.
      --lastLevel;
      continue;
    }
    const int c = computeCuts(d, pool);
    if (c == -1) {
      --lastLevel;
      continue;
    }
    total += c;
    // Going down ends at the first worked level if it stored nothing, at a level without a cut
    // once more than three were worked on above it, or at level 0.
    if (total == 0 || (lastLevel - d > 3 && c == 0) || d == 0) {
      stoppedAt = d;
      break;
    }
  }
  // The first level with conflict elements stored nothing, or no level had any: keep the conflict
  // as it stands.
  if ((stoppedAt != -1 && lastLevel == stoppedAt) || (stoppedAt == -1 && lastLevel == -1))
    pool.addConflictCut(localDomain, currentConflict);
}

void ConflictSet::conflictAnalysis(HgConflictPool& pool) {
  explanation.reserve(localDomain.domainChangeStack.size());
  // If the reason cannot be turned into bound changes, the analysis ends with pool and scores
  // untouched.
  if (!explainInfeasibility()) return;
  finishAnalysis(pool);
}

void ConflictSet::conflictAnalysis(const int* inds, const double* vals, int len, double rhs, HgConflictPool& pool) {
  explanation.reserve(localDomain.domainChangeStack.size());
  int ninf;
  HgCDouble act;
  globalDomain.computeMinActivity(0, len, inds, vals, ninf, act);
  // An infinite global contribution means that no finite set of differences can prove the row
  // violated.
  if (ninf > 0) return;
  if (!explainInfeasibilityLinear(inds, vals, len, rhs, act, true)) return;
  finishAnalysis(pool);
}

void ConflictSet::conflictAnalyzeReconvergence(const HgDomainChange& impliedChange, const int* inds,
                                               const double* vals, int len, double rhs, HgConflictPool& pool) {
  int ninf;
  HgCDouble act;
  globalDomain.computeMinActivity(0, len, inds, vals, ninf, act);
  if (ninf > 0) return;
  // The implied change is not on the stack yet, so it gets the position just past the end, which
  // lets every existing change serve as a reason.
  const LocalDomChg target{static_cast<int>(localDomain.domainChangeStack.size()), impliedChange};
  // The reconvergence set is still empty here, so nothing is credited as free and the explanation
  // stands on its own.
  if (!explainBoundChangeLinear(reconvergenceSet, target, inds, vals, len, rhs, act, true)) return;
  if (explanationTooLarge()) return;
  insertExplanation(reconvergenceSet);
  const std::vector<int>& bp = localDomain.branchPositions;
  // Start from the deepest level whose branching moved a bound; levelRange extends it over the
  // ineffective ones above.
  int d = static_cast<int>(bp.size());
  while (d > 0 && !branchMovedBound(bp[d - 1])) --d;
  // The result is ignored on purpose: with nothing to resolve in this level, the explanation is
  // already a usable cut.
  resolveDepth(reconvergenceSet, d, 0, 0, false);
  pool.addReconvergenceCut(localDomain, reconvergenceSet, impliedChange);
}

}  // namespace vavo
