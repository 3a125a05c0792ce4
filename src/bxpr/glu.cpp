// glu solver: construction, clauses, propagation, analysis, search, reduction, GC.
#include "bxpr/glu.hpp"

#include <algorithm>
#include <cmath>

namespace glu {

void xrealloc() { throw std::bad_alloc(); }

namespace {
constexpr uint32_t kFirstArenaWords = 1048576;  // the arena starts at the first growth step past it
}  // namespace

// ---- construction ----
Solver::Solver()
    : longWatches(WatcherDeleted{&arena}),
      binaryWatches(WatcherDeleted{&arena}),
      unaryWatches(WatcherDeleted{&arena}),
      orderHeap(VarOrderLt{&varActivity}),
      arena(kFirstArenaWords) {
  lbdQueue.init(static_cast<int>(lbdWindow));
  trailQueue.init(static_cast<int>(trailWindow));
  nextReduceConflicts = firstReduceConflicts;
}

// The copy takes the problem, the learnt clauses and the search state; it starts consistent
// only when its source is (a source made inconsistent by a clause it did not store would
// otherwise lose that clause), with a fresh stamp counter, no model, no conflict, no decision
// level, no assumptions, no purgatory list and empty work arrays.
Solver::Solver(const Solver& o)
    : restartLbdFactor(o.restartLbdFactor),
      blockTrailFactor(o.blockTrailFactor),
      lbdWindow(o.lbdWindow),
      trailWindow(o.trailWindow),
      firstReduceConflicts(o.firstReduceConflicts),
      reduceIncrement(o.reduceIncrement),
      reduceBonusIncrement(o.reduceBonusIncrement),
      protectLbdLimit(o.protectLbdLimit),
      binMinimizeSizeLimit(o.binMinimizeSizeLimit),
      binMinimizeLbdLimit(o.binMinimizeLbdLimit),
      varDecay(o.varDecay),
      varDecayMax(o.varDecayMax),
      clauseDecay(o.clauseDecay),
      randomVarFreq(o.randomVarFreq),
      randomSeed(o.randomSeed),
      minimizeMode(o.minimizeMode),
      phaseSaving(o.phaseSaving),
      randomPolarity(o.randomPolarity),
      randomInitActivity(o.randomInitActivity),
      garbageFraction(o.garbageFraction),
      useUnaryWatches(o.useUnaryWatches),
      promoteOneWatched(o.promoteOneWatched),
      removeSatisfiedProblemClauses(o.removeSatisfiedProblemClauses),
      lbdBySize(o.lbdBySize),
      lbdBySizeLimit(o.lbdBySizeLimit),
      conflictBudget(o.conflictBudget),
      propagationBudget(o.propagationBudget),
      interruptRequested(o.interruptRequested),
      incrementalMode(o.incrementalMode),
      initialVarCount(o.initialVarCount),
      solves(o.solves),
      restarts(o.restarts),
      decisions(o.decisions),
      randomDecisions(o.randomDecisions),
      propagations(o.propagations),
      conflicts(o.conflicts),
      restartConflicts(o.restartConflicts),
      blockedRestarts(o.blockedRestarts),
      blockedRestartsSame(o.blockedRestartsSame),
      lastBlockAtRestart(o.lastBlockAtRestart),
      sumDecisionLevels(o.sumDecisionLevels),
      decisionVars(o.decisionVars),
      problemLiterals(o.problemLiterals),
      learntLiterals(o.learntLiterals),
      maxLiterals(o.maxLiterals),
      totLiterals(o.totLiterals),
      unitLearnts(o.unitLearnts),
      binaryLearnts(o.binaryLearnts),
      glueLearnts(o.glueLearnts),
      reductions(o.reductions),
      removedLearnts(o.removedLearnts),
      binMinimized(o.binMinimized),
      problemClausesUsed(o.problemClausesUsed),
      promoted(o.promoted),
      satCalls(o.satCalls),
      unsatCalls(o.unsatCalls),
      consistent(o.consistent),
      clauseBump(o.clauseBump),
      varActivity(o.varActivity),
      varBump(o.varBump),
      longWatches(WatcherDeleted{&arena}),
      binaryWatches(WatcherDeleted{&arena}),
      unaryWatches(WatcherDeleted{&arena}),
      problemClauses(o.problemClauses),
      learntClauses(o.learntClauses),
      assignment(o.assignment),
      savedPhase(o.savedPhase),
      decisionVar(o.decisionVar),
      trail(o.trail),
      varData(o.varData),
      propagationHead(o.propagationHead),
      assignsAtLastSimplify(o.assignsAtLastSimplify),
      propagationsBeforeSimplify(o.propagationsBeforeSimplify),
      orderHeap(VarOrderLt{&varActivity}),
      levelStamp(o.levelStamp),
      nextReduceConflicts(o.nextReduceConflicts),
      reduceIndex(o.reduceIndex),
      trailQueue(o.trailQueue),
      lbdQueue(o.lbdQueue),
      lbdSum(o.lbdSum),
      seen(o.seen) {
  longWatches.copyFrom(o.longWatches);
  binaryWatches.copyFrom(o.binaryWatches);
  unaryWatches.copyFrom(o.unaryWatches);
  orderHeap.copyFrom(o.orderHeap);
  o.arena.copyTo(arena);
}

Solver::~Solver() = default;

double Solver::drand() {
  randomSeed *= 1389796;
  const int q = static_cast<int>(randomSeed / 2147483647);
  randomSeed -= static_cast<double>(q) * 2147483647;
  return randomSeed / 2147483647;
}

int Solver::newVar(bool polarity, bool dvar) {
  const int v = nVars();
  longWatches.init(mkLit(v, true));
  binaryWatches.init(mkLit(v, true));
  unaryWatches.init(mkLit(v, true));
  assignment.push(l_Undef);
  varData.push(VarData{CRef_Undef, 0});
  varActivity.push(randomInitActivity ? drand() * 0.00001 : 0.0);
  seen.push(0);
  levelStamp.push(0);
  savedPhase.push(static_cast<char>(polarity));
  decisionVar.push(0);
  trail.reserve(static_cast<uint64_t>(v) + 1);
  if (dvar) ++decisionVars;
  decisionVar[static_cast<uint64_t>(v)] = static_cast<char>(dvar);
  if (dvar && !orderHeap.inHeap(v)) orderHeap.insert(v);
  return v;
}

// A clause longer than the 21-bit size field is a capacity overflow.
CRef Solver::allocClause(const Lit* lits, uint32_t n, bool learnt) {
  if (n > Clause::kMaxSize) xrealloc();
  const uint32_t extra = learnt ? 1u : (arena.extraField ? 1u : 0u);
  const CRef cr = arena.alloc(4 + n + extra);
  cl(cr).init(lits, n, learnt, extra);
  return cr;
}

bool Solver::addClause_(vec<Lit>& ps) {
  if (!consistent) return false;
  sort(ps, LessThan_default<Lit>());
  Lit p = lit_Undef;
  uint64_t j = 0;
  for (uint64_t i = 0; i < ps.size(); ++i) {
    const lbool v = valueLit(ps[i]);
    if (v == l_True || ps[i] == neg(p)) return true;
    if (v != l_False && ps[i] != p) ps[j++] = p = ps[i];
  }
  ps.resize(j);
  if (j == 0) {
    consistent = false;
    return false;
  }
  if (j == 1) {
    uncheckedEnqueue(ps[0], CRef_Undef);
    consistent = propagate() == CRef_Undef;
    return consistent;
  }
  const CRef cr = allocClause(ps.begin(), static_cast<uint32_t>(j), false);
  problemClauses.push(cr);
  attachClause(cr);
  return true;
}

// ---- attach, detach, removal ----
void Solver::attachClause(CRef cr) {
  Clause c = cl(cr);
  WatchLists& ws = c.size() == 2 ? binaryWatches : longWatches;
  ws[neg(c[0])].push(Watcher{cr, c[1]});
  ws[neg(c[1])].push(Watcher{cr, c[0]});
  (c.learnt() ? learntLiterals : problemLiterals) += c.size();
}

void Solver::attachClausePurgatory(CRef cr) {
  Clause c = cl(cr);
  unaryWatches[neg(c[0])].push(Watcher{cr, c[1]});
}

namespace {
// Removes the first watcher of the clause; the later ones move down.
void removeWatcher(vec<Solver::Watcher>& list, CRef cr) {
  uint64_t i = 0;
  while (i < list.size() && list[i].cref != cr) ++i;
  if (i == list.size()) return;
  for (; i + 1 < list.size(); ++i) list[i] = list[i + 1];
  list.pop();
}
}  // namespace

void Solver::detachClausePurgatory(CRef cr, bool strict) {
  const Lit w = neg(cl(cr)[0]);
  if (strict)
    removeWatcher(unaryWatches[w], cr);
  else
    unaryWatches.smudge(w);
}

void Solver::detachClause(CRef cr, bool strict) {
  Clause c = cl(cr);
  WatchLists& ws = c.size() == 2 ? binaryWatches : longWatches;
  if (strict) {
    removeWatcher(ws[neg(c[0])], cr);
    removeWatcher(ws[neg(c[1])], cr);
  } else {
    ws.smudge(neg(c[0]));
    ws.smudge(neg(c[1]));
  }
  (c.learnt() ? learntLiterals : problemLiterals) -= c.size();
}

bool Solver::locked(CRef cr) const {
  const Clause c = cl(cr);
  if (valueLit(c[0]) == l_True && reason(var(c[0])) == cr) return true;
  return c.size() == 2 && valueLit(c[1]) == l_True && reason(var(c[1])) == cr;
}

void Solver::removeClause(CRef cr, bool inPurgatory) {
  if (inPurgatory)
    detachClausePurgatory(cr, false);
  else
    detachClause(cr, false);
  Clause c = cl(cr);
  if (locked(cr)) {
    const int v = (valueLit(c[0]) == l_True && reason(var(c[0])) == cr) ? var(c[0]) : var(c[1]);
    varData[static_cast<uint64_t>(v)].reason = CRef_Undef;
  }
  c.mark(1);
  arena.free_(c.words());
}

bool Solver::satisfied(const Clause& c) const {
  if (incrementalMode) return valueLit(c[0]) == l_True || valueLit(c[1]) == l_True;
  for (uint32_t i = 0; i < c.size(); ++i)
    if (valueLit(c[i]) == l_True) return true;
  return false;
}

void Solver::removeSatisfied(vec<CRef>& list) {
  uint64_t j = 0;
  for (uint64_t i = 0; i < list.size(); ++i) {
    const Clause c = cl(list[i]);
    if (satisfied(c))
      removeClause(list[i], c.oneWatched());
    else
      list[j++] = list[i];
  }
  list.resize(j);
}

// ---- decision order ----
void Solver::rebuildOrderHeap() {
  vec<int> vs;
  for (int v = 0; v < nVars(); ++v)
    if (decisionVar[static_cast<uint64_t>(v)] && value(v) == l_Undef) vs.push(v);
  orderHeap.build(vs);
}

void Solver::varBumpActivity(int v) {
  double& a = varActivity[static_cast<uint64_t>(v)];
  if ((a += varBump) > 1e100) {
    for (auto& x : varActivity) x *= 1e-100;
    varBump *= 1e-100;
  }
  if (orderHeap.inHeap(v)) orderHeap.decrease(v);
}

void Solver::claBumpActivity(Clause c) {
  float& a = c.activity();
  a = static_cast<float>(a + clauseBump);
  if (a > 1e20f) {
    for (CRef cr : learntClauses) {
      float& b = cl(cr).activity();
      b = static_cast<float>(b * 1e-20);
    }
    clauseBump *= 1e-20;
  }
}

// ---- propagation ----
CRef Solver::propagate() {
  longWatches.cleanAll();
  binaryWatches.cleanAll();
  unaryWatches.cleanAll();
  CRef confl = CRef_Undef;
  uint64_t processed = 0;
  while (propagationHead < trail.size()) {
    const Lit p = trail[propagationHead++];
    vec<Watcher>& bws = binaryWatches[p];
    for (uint64_t k = 0; k < bws.size(); ++k) {
      const Lit imp = bws[k].blocker;
      const lbool v = valueLit(imp);
      if (v == l_False) return bws[k].cref;
      if (v >= 2) uncheckedEnqueue(imp, bws[k].cref);
    }
    vec<Watcher>& ws = longWatches[p];
    const Lit false_lit = neg(p);
    Watcher* i = ws.begin();
    Watcher* j = i;
    Watcher* end = ws.end();
    while (i != end) {
      const Lit blocker = i->blocker;
      if (valueLit(blocker) == l_True) {
        *j++ = *i++;
        continue;
      }
      const CRef cr = i->cref;
      Clause c = cl(cr);
      Lit* l = c.lits();
      if (l[0] == false_lit) {
        l[0] = l[1];
        l[1] = false_lit;
      }
      ++i;
      const Lit first = l[0];
      const Watcher w{cr, first};
      if (first != blocker && valueLit(first) == l_True) {
        *j++ = w;
        continue;
      }
      const uint32_t sz = c.size();
      uint32_t pick = 0;
      if (!incrementalMode) {
        for (uint32_t k = 2; k < sz; ++k)
          if (valueLit(l[k]) != l_False) {
            pick = k;
            break;
          }
      } else {
        // prefer watching a non-selector; an unassigned selector only once past the assumptions
        const bool past_assumptions = static_cast<uint64_t>(decisionLevel()) > assumptions.size();
        uint32_t held = 0;
        for (uint32_t k = 2; k < sz; ++k) {
          const lbool v = valueLit(l[k]);
          if (v == l_False) continue;
          if (past_assumptions || v == l_True || !isSelector(var(l[k]))) {
            pick = k;
            break;
          }
          held = k;
        }
        if (pick == 0) pick = held;
      }
      if (pick != 0) {
        l[1] = l[pick];
        l[pick] = false_lit;
        longWatches[neg(l[1])].push(w);  // never the list being walked: l[1] != false_lit
        continue;
      }
      *j++ = w;
      if (valueLit(first) == l_False) {
        confl = cr;
        propagationHead = trail.size();
        while (i < end) *j++ = *i++;
      } else {
        uncheckedEnqueue(first, cr);
      }
    }
    ws.shrink(static_cast<uint64_t>(end - j));
    if (useUnaryWatches && confl == CRef_Undef) confl = propagateUnaryWatches(p);
    ++processed;
  }
  propagations += processed;
  propagationsBeforeSimplify -= static_cast<int64_t>(processed);
  return confl;
}

// Purgatory clauses never propagate; they only report a conflict once every
// literal is false, and are then promoted to the two-watch scheme.
CRef Solver::propagateUnaryWatches(Lit p) {
  CRef confl = CRef_Undef;
  vec<Watcher>& ws = unaryWatches[p];
  Watcher* i = ws.begin();
  Watcher* j = i;
  Watcher* end = ws.end();
  while (i != end) {
    if (valueLit(i->blocker) == l_True) {
      *j++ = *i++;
      continue;
    }
    const CRef cr = i->cref;
    Clause c = cl(cr);
    Lit* l = c.lits();
    const Watcher w{cr, l[0]};
    ++i;
    const uint32_t sz = c.size();
    uint32_t k = 1;
    while (k < sz && valueLit(l[k]) == l_False) ++k;
    if (k < sz) {
      l[0] = l[k];
      l[k] = neg(p);
      unaryWatches[neg(l[0])].push(w);  // l[0] != neg(p): never the list being walked
      continue;
    }
    *j++ = w;
    confl = cr;
    propagationHead = trail.size();
    while (i < end) *j++ = *i++;
    if (promoteOneWatched) {
      ++promoted;
      uint32_t best = 1;
      for (uint32_t m = 2; m < sz; ++m)
        if (level(var(l[m])) > level(var(l[best]))) best = m;
      ws.shrink(static_cast<uint64_t>(end - j));
      end = j = i = ws.end();
      detachClausePurgatory(cr, true);
      std::swap(l[1], l[best]);
      attachClause(cr);
      c.oneWatched(false);
      c.exportState(2);
    }
  }
  ws.shrink(static_cast<uint64_t>(end - j));
  return confl;
}

// ---- analysis ----
uint32_t Solver::computeLBD(const Lit* lits, uint64_t size, uint64_t end) {
  ++stampCounter;
  uint32_t count = 0;
  uint64_t looked = 0;
  for (uint64_t i = 0; i < size && looked < end; ++i) {
    const int v = var(lits[i]);
    if (isSelector(v)) continue;
    ++looked;
    const auto lv = static_cast<uint64_t>(level(v));
    if (levelStamp[lv] != stampCounter) {
      levelStamp[lv] = stampCounter;
      ++count;
    }
  }
  if (!lbdBySize) return count;
  return size < lbdBySizeLimit ? static_cast<uint32_t>(size) : static_cast<uint32_t>(size) + count;
}

void Solver::analyze(CRef confl, vec<Lit>& out_learnt, vec<Lit>& selectors, int& out_btlevel, uint32_t& out_lbd,
                     uint32_t& out_core_size) {
  int path_count = 0;
  Lit p = lit_Undef;
  out_learnt.push(0);
  int64_t index = static_cast<int64_t>(trail.size()) - 1;
  do {
    Clause c = cl(confl);
    if (c.learnt()) {
      claBumpActivity(c);
      if (c.lbd() > 2) {
        const uint32_t nb = incrementalMode ? computeLBD(c.lits(), c.size(), c.coreSize()) : computeLBD(c.lits(), c.size());
        if (nb + 1 < c.lbd()) {
          if (c.lbd() <= static_cast<uint32_t>(protectLbdLimit)) c.deletable(false);
          c.lbd(nb);
        }
      }
    } else if (!c.usedInAnalysis()) {
      ++problemClausesUsed;
      c.setUsedInAnalysis();
    }
    for (uint32_t j = (p == lit_Undef) ? 0 : 1; j < c.size(); ++j) {
      const Lit q = c[j];
      const int v = var(q);
      if (!seen[static_cast<uint64_t>(v)] && level(v) > 0) {
        const bool selector = isSelector(v);
        if (!selector) varBumpActivity(v);
        seen[static_cast<uint64_t>(v)] = 1;
        if (level(v) >= decisionLevel()) {
          ++path_count;
          if (!selector && reason(v) != CRef_Undef && cl(reason(v)).learnt()) lastLevelLits.push(q);
        } else if (selector) {
          selectors.push(q);
        } else {
          out_learnt.push(q);
        }
      }
    }
    while (!seen[static_cast<uint64_t>(var(trail[static_cast<uint64_t>(index)]))]) --index;
    p = trail[static_cast<uint64_t>(index)];
    --index;
    confl = reason(var(p));
    seen[static_cast<uint64_t>(var(p))] = 0;
    --path_count;
    if (path_count > 0) {
      Clause rc = cl(confl);
      if (rc.size() == 2 && valueLit(rc[0]) == l_False) std::swap(rc[0], rc[1]);
    }
  } while (path_count > 0);
  out_learnt[0] = neg(p);
  for (Lit q : selectors) out_learnt.push(q);

  out_learnt.copyTo(toClear);
  maxLiterals += out_learnt.size();
  uint64_t i = 1, j = 1;
  if (minimizeMode == 2) {
    uint32_t abstract = 0;
    for (uint64_t k = 1; k < out_learnt.size(); ++k) abstract |= abstractLevel(var(out_learnt[k]));
    for (; i < out_learnt.size(); ++i)
      if (reason(var(out_learnt[i])) == CRef_Undef || !litRedundant(out_learnt[i], abstract))
        out_learnt[j++] = out_learnt[i];
  } else if (minimizeMode == 1) {
    for (; i < out_learnt.size(); ++i) {
      const int x = var(out_learnt[i]);
      if (reason(x) == CRef_Undef) {
        out_learnt[j++] = out_learnt[i];
        continue;
      }
      const Clause rc = cl(reason(x));
      for (uint32_t k = rc.size() == 2 ? 0 : 1; k < rc.size(); ++k) {
        const int y = var(rc[k]);
        if (!seen[static_cast<uint64_t>(y)] && level(y) > 0) {
          out_learnt[j++] = out_learnt[i];
          break;
        }
      }
    }
  } else {
    i = j = out_learnt.size();
  }
  out_learnt.shrink(i - j);
  totLiterals += out_learnt.size();

  if (!incrementalMode && out_learnt.size() <= binMinimizeSizeLimit) minimisationWithBinaryResolution(out_learnt);

  if (out_learnt.size() == 1) {
    out_btlevel = 0;
  } else {
    uint64_t max_i = 1;
    for (uint64_t k = 2; k < out_learnt.size(); ++k)
      if (level(var(out_learnt[k])) > level(var(out_learnt[max_i]))) max_i = k;
    std::swap(out_learnt[max_i], out_learnt[1]);
    out_btlevel = level(var(out_learnt[1]));
  }
  if (!incrementalMode) {
    out_core_size = static_cast<uint32_t>(out_learnt.size());
  } else {
    out_core_size = 0;
    for (uint64_t k = 0; k < out_learnt.size(); ++k) {
      if (!isSelector(var(out_learnt[k]))) {
        ++out_core_size;
      } else if (k > 0) {
        break;
      }
    }
  }
  out_lbd = computeLBD(out_learnt.begin(), out_learnt.size(), out_learnt.size() - selectors.size());

  for (Lit q : lastLevelLits) {
    const CRef r = reason(var(q));
    if (r != CRef_Undef && cl(r).lbd() < out_lbd) varBumpActivity(var(q));
  }
  lastLevelLits.clear();
  for (Lit q : toClear) seen[static_cast<uint64_t>(var(q))] = 0;
  for (Lit q : selectors) seen[static_cast<uint64_t>(var(q))] = 0;
}

bool Solver::litRedundant(Lit p, uint32_t abstract_levels) {
  redundancyStack.clear();
  redundancyStack.push(p);
  const uint64_t top = toClear.size();
  while (!redundancyStack.empty()) {
    const Lit q = redundancyStack.last();
    redundancyStack.pop();
    Clause c = cl(reason(var(q)));
    if (c.size() == 2 && valueLit(c[0]) == l_False) std::swap(c[0], c[1]);
    for (uint32_t i = 1; i < c.size(); ++i) {
      const Lit r = c[i];
      const int v = var(r);
      if (!seen[static_cast<uint64_t>(v)] && level(v) > 0) {
        if (reason(v) != CRef_Undef && (abstractLevel(v) & abstract_levels) != 0) {
          seen[static_cast<uint64_t>(v)] = 1;
          redundancyStack.push(r);
          toClear.push(r);
        } else {
          for (uint64_t k = top; k < toClear.size(); ++k) seen[static_cast<uint64_t>(var(toClear[k]))] = 0;
          toClear.resize(top);
          return false;
        }
      }
    }
  }
  return true;
}

void Solver::minimisationWithBinaryResolution(vec<Lit>& out_learnt) {
  const uint32_t lbd = computeLBD(out_learnt.begin(), out_learnt.size());
  if (lbd > static_cast<uint32_t>(binMinimizeLbdLimit)) return;
  const Lit p = neg(out_learnt[0]);
  ++stampCounter;
  for (uint64_t i = 1; i < out_learnt.size(); ++i) levelStamp[static_cast<uint64_t>(var(out_learnt[i]))] = stampCounter;
  const vec<Watcher>& wbin = binaryWatches[p];
  uint64_t n = 0;
  for (const Watcher& w : wbin) {
    const Lit imp = w.blocker;
    const auto v = static_cast<uint64_t>(var(imp));
    if (levelStamp[v] == stampCounter && valueLit(imp) == l_True) {
      ++n;
      levelStamp[v] = stampCounter - 1;
    }
  }
  if (n > 0) {
    ++binMinimized;
    uint64_t l = out_learnt.size() - 1;
    for (uint64_t i = 1; i < out_learnt.size() - n; ++i) {
      if (levelStamp[static_cast<uint64_t>(var(out_learnt[i]))] != stampCounter) {
        std::swap(out_learnt[l], out_learnt[i]);
        --l;
        --i;
      }
    }
    out_learnt.shrink(n);
  }
}

void Solver::analyzeFinal(Lit p, vec<Lit>& out_conflict) {
  out_conflict.clear();
  out_conflict.push(p);
  if (decisionLevel() == 0) return;
  seen[static_cast<uint64_t>(var(p))] = 1;
  for (int64_t i = static_cast<int64_t>(trail.size()) - 1; i >= levelStarts[0]; --i) {
    const int x = var(trail[static_cast<uint64_t>(i)]);
    if (!seen[static_cast<uint64_t>(x)]) continue;
    if (reason(x) == CRef_Undef) {
      out_conflict.push(neg(trail[static_cast<uint64_t>(i)]));
    } else {
      const Clause c = cl(reason(x));
      for (uint32_t j = c.size() == 2 ? 0 : 1; j < c.size(); ++j)
        if (level(var(c[j])) > 0) seen[static_cast<uint64_t>(var(c[j]))] = 1;
    }
    seen[static_cast<uint64_t>(x)] = 0;
  }
  seen[static_cast<uint64_t>(var(p))] = 0;
}

void Solver::newDecisionLevel() {
  levelStarts.push(static_cast<int>(trail.size()));
  // levels can outnumber variables when assumptions open empty levels
  levelStamp.growTo(levelStarts.size() + 1, 0);
}

void Solver::cancelUntil(int lvl) {
  if (decisionLevel() <= lvl) return;
  const int64_t start = levelStarts[static_cast<uint64_t>(lvl)];
  const int64_t last_start = levelStarts.last();
  for (int64_t c = static_cast<int64_t>(trail.size()) - 1; c >= start; --c) {
    const Lit p = trail[static_cast<uint64_t>(c)];
    const int x = var(p);
    assignment[static_cast<uint64_t>(x)] = l_Undef;
    if (phaseSaving > 1 || (phaseSaving == 1 && c > last_start)) savedPhase[static_cast<uint64_t>(x)] = static_cast<char>(sign(p));
    if (!orderHeap.inHeap(x) && decisionVar[static_cast<uint64_t>(x)]) orderHeap.insert(x);
  }
  propagationHead = static_cast<uint64_t>(start);
  trail.resize(static_cast<uint64_t>(start));
  levelStarts.resize(static_cast<uint64_t>(lvl));
}

Lit Solver::pickBranchLit() {
  int next = -1;
  if (drand() < randomVarFreq && !orderHeap.empty()) {
    next = orderHeap[static_cast<uint64_t>(drand() * static_cast<double>(orderHeap.size()))];
    if (value(next) == l_Undef && decisionVar[static_cast<uint64_t>(next)]) ++randomDecisions;
  }
  while (next == -1 || value(next) != l_Undef || !decisionVar[static_cast<uint64_t>(next)]) {
    if (orderHeap.empty()) return lit_Undef;
    next = orderHeap.removeMin();
  }
  const bool s = randomPolarity ? drand() < 0.5 : savedPhase[static_cast<uint64_t>(next)] != 0;
  return mkLit(next, s);
}

// ---- search ----
lbool Solver::search() {
  ++restarts;
  bool blocked = false;
  vec<Lit>& learnt = learntScratch;
  for (;;) {
    const CRef confl = propagate();
    if (confl != CRef_Undef) {
      ++conflicts;
      ++restartConflicts;
      sumDecisionLevels += static_cast<uint64_t>(decisionLevel());
      if (conflicts % 5000 == 0 && varDecay < varDecayMax) varDecay += 0.01;
      if (decisionLevel() == 0) return l_False;
      trailQueue.push(static_cast<uint32_t>(trail.size()));
      if (restartConflicts > 10000 && lbdQueue.full() &&
          static_cast<double>(trail.size()) > blockTrailFactor * static_cast<double>(trailQueue.average())) {
        ++blockedRestarts;
        lbdQueue.clear();
        if (!blocked) {
          lastBlockAtRestart = restarts;
          ++blockedRestartsSame;
          blocked = true;
        }
      }
      learnt.clear();
      selectorScratch.clear();
      int bt = 0;
      uint32_t lbd = 0;
      uint32_t core_size = 0;
      analyze(confl, learnt, selectorScratch, bt, lbd, core_size);
      lbdQueue.push(lbd);
      lbdSum += static_cast<float>(lbd);
      cancelUntil(bt);
      if (learnt.size() == 1) {
        uncheckedEnqueue(learnt[0], CRef_Undef);
        ++unitLearnts;
      } else {
        const CRef cr = allocClause(learnt.begin(), static_cast<uint32_t>(learnt.size()), true);
        Clause c = cl(cr);
        c.lbd(lbd);
        c.coreSize(core_size);
        if (lbd <= 2) ++glueLearnts;
        if (learnt.size() == 2) ++binaryLearnts;
        learntClauses.push(cr);
        attachClause(cr);
        lastLearnt = cr;
        claBumpActivity(c);
        uncheckedEnqueue(learnt[0], cr);
      }
      varBump *= 1 / varDecay;
      clauseBump *= 1 / clauseDecay;
    } else {
      if (lbdQueue.full() && static_cast<double>(lbdQueue.average()) * restartLbdFactor >
                                 static_cast<double>(lbdSum / static_cast<float>(restartConflicts))) {
        lbdQueue.clear();
        int target = 0;
        if (incrementalMode) target = std::min(decisionLevel(), static_cast<int>(assumptions.size()));
        cancelUntil(target);
        return l_Undef;
      }
      if (decisionLevel() == 0 && !simplify()) return l_False;
      if (conflicts >= static_cast<uint64_t>(static_cast<uint32_t>(reduceIndex * nextReduceConflicts)) &&
          !learntClauses.empty()) {
        reduceIndex = static_cast<int64_t>(conflicts / static_cast<uint64_t>(nextReduceConflicts)) + 1;
        reduceDB();
        nextReduceConflicts += reduceIncrement;
      }
      lastLearnt = CRef_Undef;
      Lit next = lit_Undef;
      while (static_cast<uint64_t>(decisionLevel()) < assumptions.size()) {
        const Lit a = assumptions[static_cast<uint64_t>(decisionLevel())];
        const lbool v = valueLit(a);
        if (v == l_True) {
          newDecisionLevel();
        } else if (v == l_False) {
          analyzeFinal(neg(a), conflict);
          return l_False;
        } else {
          next = a;
          break;
        }
      }
      if (next == lit_Undef) {
        ++decisions;
        next = pickBranchLit();
        if (next == lit_Undef) return l_True;
      }
      newDecisionLevel();
      uncheckedEnqueue(next, CRef_Undef);
    }
  }
}

lbool Solver::solve_(bool, bool) {
  model.clear();
  conflict.clear();
  if (!consistent) return l_False;
  ++solves;
  lbool status = l_Undef;
  for (;;) {
    status = search();
    if (status != l_Undef || interruptRequested) break;
    if (conflictBudget >= 0 && conflicts >= static_cast<uint64_t>(conflictBudget)) break;
    if (propagationBudget >= 0 && propagations >= static_cast<uint64_t>(propagationBudget)) break;
  }
  if (status == l_True) {
    model.growTo(static_cast<uint64_t>(nVars()), l_Undef);
    for (int v = 0; v < nVars(); ++v) model[static_cast<uint64_t>(v)] = value(v);
    cancelUntil(0);
    ++satCalls;
  } else if (status == l_False) {
    if (conflict.empty()) consistent = false;
    cancelUntil(0);
    ++unsatCalls;
  } else {
    cancelUntil(0);
  }
  return status;
}

// ---- simplification and reduction ----
bool Solver::simplify() {
  if (!consistent) return false;
  if (propagate() != CRef_Undef) {
    consistent = false;
    return false;
  }
  if (static_cast<int64_t>(trail.size()) == assignsAtLastSimplify || propagationsBeforeSimplify > 0) return true;
  removeSatisfied(learntClauses);
  removeSatisfied(purgatoryClauses);
  if (removeSatisfiedProblemClauses) removeSatisfied(problemClauses);
  if (static_cast<double>(arena.wasted()) > static_cast<double>(arena.size()) * garbageFraction) garbageCollect();
  rebuildOrderHeap();
  assignsAtLastSimplify = static_cast<int64_t>(trail.size());
  propagationsBeforeSimplify = static_cast<int64_t>(problemLiterals + learntLiterals);
  return true;
}

void Solver::reduceDB() {
  ++reductions;
  sort(learntClauses, reduceDB_lt{&arena});
  const uint64_t n = learntClauses.size();
  uint64_t limit = n / 2;
  if (n > 0 && cl(learntClauses[n / 2]).lbd() <= 3) nextReduceConflicts += reduceBonusIncrement;
  if (n > 0 && cl(learntClauses.last()).lbd() <= 5) nextReduceConflicts += reduceBonusIncrement;
  uint64_t j = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const CRef cr = learntClauses[i];
    Clause c = cl(cr);
    if (c.lbd() > 2 && c.size() > 2 && c.deletable() && !locked(cr) && i < limit) {
      removeClause(cr);
      ++removedLearnts;
    } else {
      if (!c.deletable()) ++limit;
      c.deletable(true);
      learntClauses[j++] = cr;
    }
  }
  learntClauses.resize(j);
  if (static_cast<double>(arena.wasted()) > static_cast<double>(arena.size()) * garbageFraction) garbageCollect();
}

// ---- garbage collection ----
void Solver::relocRef(CRef& r, ClauseAllocator& to) {
  Clause c = cl(r);
  if (c.relocated()) {
    r = c.relocation();
    return;
  }
  const bool learnt = c.learnt();
  const uint32_t extra = learnt ? 1u : (to.extraField ? 1u : 0u);
  const CRef cr = to.alloc(4 + c.size() + extra);
  Clause d = to.clause(cr);
  d.init(c.lits(), c.size(), learnt, extra);
  d.mark(c.mark());
  if (learnt) {  // a problem clause keeps no other flag
    d.activity() = c.activity();
    d.lbd(c.lbd());
    d.exportState(c.exportState());
    if (c.usedInAnalysis()) d.setUsedInAnalysis();
    d.coreSize(c.coreSize());
    d.oneWatched(c.oneWatched());
    d.deletable(c.deletable());
  }
  c.relocate(cr);
  r = cr;
}

void Solver::relocAll(ClauseAllocator& to) {
  longWatches.cleanAll();
  binaryWatches.cleanAll();
  unaryWatches.cleanAll();
  for (int v = 0; v < nVars(); ++v) {
    for (int s = 0; s < 2; ++s) {
      const Lit p = mkLit(v, s != 0);
      for (Watcher& w : longWatches[p]) relocRef(w.cref, to);
      for (Watcher& w : binaryWatches[p]) relocRef(w.cref, to);
      for (Watcher& w : unaryWatches[p]) relocRef(w.cref, to);
    }
  }
  for (Lit p : trail) {
    VarData& vd = varData[static_cast<uint64_t>(var(p))];
    if (vd.reason == CRef_Undef) continue;
    if (cl(vd.reason).relocated() || locked(vd.reason)) relocRef(vd.reason, to);
  }
  for (CRef& r : learntClauses) relocRef(r, to);
  for (CRef& r : problemClauses) relocRef(r, to);
  for (CRef& r : purgatoryClauses) relocRef(r, to);
}

void Solver::garbageCollect() {
  ClauseAllocator to;
  const uint32_t live = arena.size() - arena.wasted();
  if (live > 0) to.capacity(live);
  relocAll(to);
  to.moveTo(arena);
}

}  // namespace glu
