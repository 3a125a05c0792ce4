// GLCS engine: propagation, conflict analysis, the search loop, restarts, reduction and the
// solve entry with its budgets and time limits.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_dispatcher.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace glcs {
namespace {

// Runs the conflict-driven search: solve_ calls search once per restart, and search alternates
// propagate with either conflict analysis or a new decision. A conflict goes through analyze,
// cancelUntil and the attachment of the learnt clause, whose first literal is then enqueued;
// without a conflict the loop may restart, simplify, reduce the learnt clauses or branch. The
// assignment lives in the trail, its level starts and the per-variable reason and level, which
// enqueueing and cancelUntil must keep in step. Status codes are 10 for satisfiable, 20 for
// unsatisfiable, 102 for a time-out, 101 for a bad assumption and 0 for undecided. A time-out
// leaves the solver aborted for good.
struct reduceDB_lt {
  const ClauseAllocator& ca;
  bool operator()(ClauseRef x, ClauseRef y) const {
    const Clause& a = ca[x];
    const Clause& b = ca[y];
    if (a.size() > 2 && b.size() == 2) return true;
    if (b.size() > 2 && a.size() == 2) return false;
    if (a.size() == 2 && b.size() == 2) return false;
    if (a.lbd() > b.lbd()) return true;
    if (a.lbd() < b.lbd()) return false;
    return a.activity() < b.activity();
  }
};

// Worst first by activity alone, ignoring LBD; binary clauses still sort to the end, out of reach
// of the deletion half.
struct reduceDBAct_lt {
  const ClauseAllocator& ca;
  bool operator()(ClauseRef x, ClauseRef y) const {
    const Clause& a = ca[x];
    const Clause& b = ca[y];
    if (a.size() > 2 && b.size() == 2) return true;
    if (b.size() > 2 && a.size() == 2) return false;
    if (a.size() == 2 && b.size() == 2) return false;
    return a.activity() < b.activity();
  }
};

// A missing timer, a zero limit or a stopped timer counts as not reached.
bool timer_reached(zr::events::timer* t) {
  return t != nullptr && t->get_limit() != 0 && t->is_running() && t->cutoff_check(false);
}

}  // namespace

// ------------------------------------------------------------------------------------------
// Propagation

ClauseRef gs_solver::propagate() {
  // Works off the trail from prop_head and returns the conflicting clause or ClauseRef_Undef. The
  // lists are indexed by the literal that became true, so the list of p holds the clauses that
  // watch its negation.
  ClauseRef confl = ClauseRef_Undef;
  int num_props = 0;
  // Watchers of removed clauses are purged first, since the loops below follow their references
  // without looking at the mark.
  long_watches.cleanAll();
  binary_watches.cleanAll();
  unary_watches.cleanAll();
  // Neither the value table nor the arena moves while propagating: keep their bases in
  // registers instead of reloading them after every store.
  lbool* const vals = var_values.data();
  uint32_t* const mem = clause_allocator.ra.base();
  auto val = [vals](Lit p) { return static_cast<lbool>(vals[p >> 1] ^ static_cast<lbool>(p & 1)); };
  while (prop_head < static_cast<int>(assign_trail.size())) {
    const Lit p = assign_trail[static_cast<size_t>(prop_head++)];
    // Binary clauses first: the implied literal is the blocker, no clause memory is read.
    {
      const auto& wb = binary_watches[p];
      const Watcher* w = wb.data();
      const Watcher* const wend = w + wb.size();
      for (; w != wend; ++w) {
        const Lit imp = w->blocker;
        const lbool v = val(imp);
        // Returning here leaves prop_head in mid-trail; the backjump that follows a conflict
        // resets it.
        if (v == l_False) return w->cref;
        if (v & 2) uncheckedEnqueue(imp, w->cref);
      }
    }
    // i reads and j writes in the same list: a watcher is either copied down to j or has moved to
    // another list, and the final resize cuts off the gap.
    auto& ws = long_watches[p];
    Watcher* i = ws.data();
    Watcher* j = i;
    Watcher* const end = i + ws.size();
    const Lit false_lit = neg(p);
    while (i != end) {
      const Lit blocker = i->blocker;
      // A true blocker proves the clause satisfied without touching its memory.
      if (val(blocker) == l_True) {
        *j++ = *i++;
        continue;
      }
      const ClauseRef cr = i->cref;
      // On formulas larger than the caches a clause visit is a memory miss: start the next one.
      if (i + 1 != end && val(i[1].blocker) != l_True) __builtin_prefetch(mem + i[1].cref);
      Clause& c = *reinterpret_cast<Clause*>(mem + cr);
      Lit* lits = c.lits();
      // The false literal goes to position 1, so that an implied literal ends up at position 0.
      // Conflict analysis relies on this for clauses of more than two literals.
      if (lits[0] == false_lit) {
        lits[0] = lits[1];
        lits[1] = false_lit;
      }
      ++i;
      const Lit first = lits[0];
      const Watcher w{cr, first};
      if (first != blocker && val(first) == l_True) {
        *j++ = w;
        continue;
      }
      const uint32_t sz = c.size();
      uint32_t k = 2;
      for (; k < sz; ++k)
        if (val(lits[k]) != l_False) break;
      if (k < sz) {
        // The replacement watch is not false while false_lit is, so the push goes to a different
        // list and cannot reallocate the one being scanned.
        lits[1] = lits[k];
        lits[k] = false_lit;
        long_watches[neg(lits[1])].push_back(w);
        continue;
      }
      *j++ = w;
      if (val(first) == l_False) {
        confl = cr;
        // Ends the outer loop after this list; the watchers not yet visited are still kept.
        prop_head = static_cast<int>(assign_trail.size());
        while (i < end) *j++ = *i++;
      } else {
        uncheckedEnqueue(first, cr);
      }
    }
    ws.resize(static_cast<size_t>(j - ws.data()));
    ++num_props;
  }
  propagations += static_cast<uint64_t>(num_props);
  // simplify waits for this allowance to run out before it cleans the clause lists again.
  props_before_simplify -= num_props;
  return confl;
}

// Keeps levels 0 to lvl and undoes the rest. With level starts 3, 7, 12 and lvl = 1 the trail is
// cut back to 7 entries. A level at or above the current one changes nothing.
void gs_solver::cancelUntil(uint64_t lvl) {
  if (static_cast<uint64_t>(decisionLevel()) <= lvl) return;
  const int lim = level_starts[static_cast<size_t>(lvl)];
  const int last_start = level_starts.back();
  for (int c = static_cast<int>(assign_trail.size()) - 1; c >= lim; --c) {
    const Lit p = assign_trail[static_cast<size_t>(c)];
    const int x = var(p);
    var_values[static_cast<size_t>(x)] = l_Undef;
    // Mode 2 saves the phase of every undone variable, mode 1 only of those after the decision of
    // the topmost level. Phases fixed by the user are left alone in both modes.
    if ((phase_saving > 1 || (phase_saving == 1 && c > last_start)) && !user_fixed_phase[static_cast<size_t>(x)])
      saved_phase[static_cast<size_t>(x)] = sign(p);
    // pickBranchLit takes variables out of the heap, so an unassigned one has to go back in or it
    // could not be decided again.
    insertVarOrder(x);
  }
  prop_head = lim;
  assign_trail.resize(static_cast<size_t>(lim));
  level_starts.resize(static_cast<size_t>(lvl));
}

// ------------------------------------------------------------------------------------------
// Conflict analysis

void gs_solver::claBumpActivity(Clause& c) {
  const float a = c.activity() + static_cast<float>(clause_bump);
  c.activity(a);
  // Activities are floats: all learnt clauses and the increment shrink by the same factor, which
  // keeps their order and prevents overflow.
  if (a > 1e20f) {
    for (ClauseRef cr : learnt_refs) {
      Clause& d = clause_allocator[cr];
      d.activity(d.activity() * 1e-20f);
    }
    clause_bump *= 1e-20;
  }
}

// Counts the distinct decision levels among the literals: levels 5, 5, 3 and 0 give 3. A fresh
// stamp per call saves clearing level_stamp, which newDecisionLevel keeps large enough for each
// open level.
unsigned gs_solver::computeLBD(const Lit* lits, uint32_t n) {
  const uint32_t stamp = ++stamp_counter;
  unsigned nblevels = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int l = level(var(lits[i]));
    uint32_t& s = level_stamp[static_cast<size_t>(l)];
    if (s != stamp) {
      s = stamp;
      ++nblevels;
    }
  }
  return nblevels;
}

// Resolves backwards along the trail until one literal of the current level is left, the first
// UIP. Expects an empty out_learnt and a conflict above level 0. On return out_learnt[0] is the
// literal to assert, and out_learnt[1], if there is one, has the level to jump back to.
void gs_solver::analyze(ClauseRef confl, zr::zr_vector<Lit>& out_learnt, zr::zr_vector<Lit>& selectors,
                        int& out_btlevel, unsigned& out_lbd, unsigned& out_size) {
  int pathC = 0;
  Lit p = lit_Undef;
  // Position 0 is reserved for the UIP, which is known only after the loop.
  out_learnt.push_back(0);
  int index = static_cast<int>(assign_trail.size()) - 1;
  const int cur_level = decisionLevel();
  do {
    Clause& c = clause_allocator[confl];
    // Propagation does not reorder binary clauses, so the implied literal may be second; the scan
    // below expects it first.
    if (p != lit_Undef && c.size() == 2 && value(c[0]) == l_False) std::swap(c[0], c[1]);
    if (c.learnt()) {
      claBumpActivity(c);
      if (c.lbd() > 2) {
        const unsigned nblevels = computeLBD(c.lits(), c.size());
        // Only a drop of two or more counts: from 6 to 4 is taken, from 6 to 5 is not.
        if (nblevels + 1 < c.lbd()) {
          // Shields the clause from the next reduceDB, which then lifts the protection again.
          if (c.lbd() <= static_cast<unsigned>(lbd_frozen_clause)) c.removable(false);
          if (velkoran_use && nblevels <= static_cast<unsigned>(velkoran_limit)) {
            // A clause that has become this good moves from the learnt to the kept list, out of
            // reach of reduceDB. Its literals change counters with it, because simplify derives
            // its allowance from both.
            c.learnt(false);
            stats[st::learnt_lits] -= c.size();
            stats[st::clause_lits] += c.size();
            auto it = std::find(learnt_refs.begin(), learnt_refs.end(), confl);
            if (it != learnt_refs.end()) learnt_refs.erase(it);
            kept_refs.push_back(confl);
            ++stats[st::made_permanent];
          } else {
            c.lbd(nblevels);
          }
        }
      }
    } else if (!c.seen_flag()) {
      c.seen_flag(true);
      ++stats[st::first_seen_problem];
    }
    for (uint32_t j = (p == lit_Undef) ? 0 : 1; j < c.size(); ++j) {
      const Lit q = c[j];
      const int v = var(q);
      // Literals false at level 0 are permanently false and are left out of the learnt clause.
      if (analysis_mark[static_cast<size_t>(v)] || level(v) == 0) continue;
      varBumpActivity(v);
      // q is false here, so a negative q means the variable is true: +1 records true and -1 false.
      // pickBranchLit can repeat that polarity after a restart.
      conflict_phase[static_cast<size_t>(v)] = sign(q) ? 1 : -1;
      analysis_mark[static_cast<size_t>(v)] = 1;
      // Literals of the current level are only counted, as they will be resolved away; those of
      // lower levels belong to the learnt clause.
      if (level(v) >= cur_level) {
        ++pathC;
        const ClauseRef r = reason(v);
        if (r != ClauseRef_Undef && clause_allocator[r].learnt()) uip_level_lits.push_back(q);
      } else {
        out_learnt.push_back(q);
      }
    }
    // Finds the latest marked literal on the trail. The index has already moved past it, hence the
    // + 1 below.
    while (!analysis_mark[static_cast<size_t>(var(assign_trail[static_cast<size_t>(index--)]))]) {
    }
    p = assign_trail[static_cast<size_t>(index + 1)];
    confl = reason(var(p));
    analysis_mark[static_cast<size_t>(var(p))] = 0;
    --pathC;
  } while (pathC > 0);
  out_learnt[0] = neg(p);

  // This copy remembers which marks to clear, since minimisation removes literals from out_learnt.
  // litRedundant adds the variables it marks.
  marked_lits.assign(out_learnt.begin(), out_learnt.end());
  size_t i, j;
  if (ccmin_mode == 2) {
    // One bit per level modulo 32. Levels 3 and 35 share a bit, which can only make litRedundant
    // search longer, not accept a wrong literal.
    uint32_t abstract_levels = 0;
    for (i = 1; i < out_learnt.size(); ++i) abstract_levels |= 1u << (level(var(out_learnt[i])) & 31);
    for (i = j = 1; i < out_learnt.size(); ++i)
      if (reason(var(out_learnt[i])) == ClauseRef_Undef || !litRedundant(out_learnt[i], abstract_levels))
        out_learnt[j++] = out_learnt[i];
  } else if (ccmin_mode == 1) {
    // The cheaper test looks one step back: a literal goes if every other literal of its reason is
    // already marked or at level 0. Binary reasons are scanned from 0, because the implied literal
    // may be in either position and is itself marked.
    for (i = j = 1; i < out_learnt.size(); ++i) {
      const ClauseRef r = reason(var(out_learnt[i]));
      if (r == ClauseRef_Undef) {
        out_learnt[j++] = out_learnt[i];
        continue;
      }
      const Clause& c = clause_allocator[r];
      for (uint32_t k = c.size() == 2 ? 0 : 1; k < c.size(); ++k) {
        const int v = var(c[k]);
        if (!analysis_mark[static_cast<size_t>(v)] && level(v) > 0) {
          out_learnt[j++] = out_learnt[i];
          break;
        }
      }
    }
  } else {
    i = j = out_learnt.size();
  }
  out_learnt.resize(j);

  if (static_cast<int64_t>(out_learnt.size()) <= size_minim_clause) minimisationWithBinaryResolution(out_learnt);

  if (out_learnt.size() == 1) {
    out_btlevel = 0;
  } else {
    // The second watch must be a literal of the highest remaining level. It is then among the
    // first of the false literals to be unassigned on backtracking, so the watches stay valid.
    size_t max_i = 1;
    for (size_t k = 2; k < out_learnt.size(); ++k)
      if (level(var(out_learnt[k])) > level(var(out_learnt[max_i]))) max_i = k;
    std::swap(out_learnt[max_i], out_learnt[1]);
    out_btlevel = level(var(out_learnt[1]));
  }
  out_size = static_cast<unsigned>(out_learnt.size());
  out_lbd = computeLBD(out_learnt.data(), static_cast<uint32_t>(out_learnt.size()));

  // Variables of the conflict level whose learnt reason has a lower LBD than the new clause get a
  // second bump. The reasons must still be in place, so this runs before the backjump.
  for (Lit q : uip_level_lits) {
    const ClauseRef r = reason(var(q));
    if (r != ClauseRef_Undef && clause_allocator[r].lbd() < out_lbd) varBumpActivity(var(q));
  }
  uip_level_lits.clear();
  for (Lit q : marked_lits) analysis_mark[static_cast<size_t>(var(q))] = 0;
  for (Lit q : selectors) analysis_mark[static_cast<size_t>(var(q))] = 0;
}

// Tells whether p is implied by the other marked literals, by following reasons with an explicit
// stack; p itself must have a reason. Marks set on the way are kept on success, so later calls can
// reuse the result.
bool gs_solver::litRedundant(Lit p, uint32_t abstract_levels) {
  redundancy_stack.clear();
  redundancy_stack.push_back(p);
  const size_t top = marked_lits.size();
  while (!redundancy_stack.empty()) {
    const Lit q0 = redundancy_stack.back();
    redundancy_stack.pop_back();
    Clause& c = clause_allocator[reason(var(q0))];
    if (c.size() == 2 && value(c[0]) == l_False) std::swap(c[0], c[1]);
    for (uint32_t k = 1; k < c.size(); ++k) {
      const Lit q = c[k];
      const int v = var(q);
      if (analysis_mark[static_cast<size_t>(v)] || level(v) == 0) continue;
      // A decision, or a level that does not occur in the learnt clause, cannot be covered by its
      // literals, so the search gives up.
      if (reason(v) != ClauseRef_Undef && ((1u << (level(v) & 31)) & abstract_levels) != 0) {
        analysis_mark[static_cast<size_t>(v)] = 1;
        redundancy_stack.push_back(q);
        marked_lits.push_back(q);
      } else {
        // Only the marks added by this call are undone; those of the clause and of earlier
        // successes stay.
        for (size_t j = top; j < marked_lits.size(); ++j) analysis_mark[static_cast<size_t>(var(marked_lits[j]))] = 0;
        marked_lits.resize(top);
        return false;
      }
    }
  }
  return true;
}

// Resolves the learnt clause with binary clauses (u q), where u is its first literal. If the
// clause also contains the negation of q, resolution removes that literal. Clauses with an LBD
// above lbd_minim_clause are left as they are.
void gs_solver::minimisationWithBinaryResolution(zr::zr_vector<Lit>& out_learnt) {
  const unsigned lbd = computeLBD(out_learnt.data(), static_cast<uint32_t>(out_learnt.size()));
  if (lbd > static_cast<unsigned>(lbd_minim_clause)) return;
  const uint32_t stamp = ++stamp_counter;
  // Here level_stamp is indexed by variable instead of by level. The fresh stamp keeps the two
  // uses apart.
  for (size_t i = 1; i < out_learnt.size(); ++i) level_stamp[static_cast<size_t>(var(out_learnt[i]))] = stamp;
  int nb = 0;
  for (const Watcher& w : binary_watches[neg(out_learnt[0])]) {
    const Lit q = w.blocker;
    uint32_t& s = level_stamp[static_cast<size_t>(var(q))];
    if (s == stamp && value(q) == l_True) {
      ++nb;
      // The older stamp marks the literal for removal and keeps a duplicate binary clause from
      // counting it twice.
      s = stamp - 1;
    }
  }
  if (nb > 0) {
    ++stats[st::bin_minimised];
    size_t l = out_learnt.size() - 1;
    // Literals to drop are swapped to the back, and i stays put because the one swapped in is
    // untested. With 6 literals and nb = 2 the loop stops at i = 4, leaving positions 4 and 5 to
    // be cut.
    for (size_t i = 1; i < out_learnt.size() - static_cast<size_t>(nb);) {
      if (level_stamp[static_cast<size_t>(var(out_learnt[i]))] != stamp) {
        std::swap(out_learnt[l], out_learnt[i]);
        --l;
      } else {
        ++i;
      }
    }
    out_learnt.resize(out_learnt.size() - static_cast<size_t>(nb));
  }
}

// Collects p and the negations of the assumptions that led to it. search calls it while only
// assumption levels are open, so each literal without a reason above level 0 is an assumption.
void gs_solver::analyzeFinal(Lit p, zr::zr_vector<Lit>& out_conflict) {
  out_conflict.clear();
  out_conflict.push_back(p);
  if (decisionLevel() == 0) return;
  analysis_mark[static_cast<size_t>(var(p))] = 1;
  for (int i = static_cast<int>(assign_trail.size()) - 1; i >= level_starts[0]; --i) {
    const int x = var(assign_trail[static_cast<size_t>(i)]);
    if (!analysis_mark[static_cast<size_t>(x)]) continue;
    const ClauseRef r = reason(x);
    if (r == ClauseRef_Undef) {
      out_conflict.push_back(neg(assign_trail[static_cast<size_t>(i)]));
    } else {
      const Clause& c = clause_allocator[r];
      // In a binary reason the implied literal may be in either position, so both are marked. This
      // is why the mark of x is cleared only after the scan.
      for (uint32_t k = c.size() == 2 ? 0 : 1; k < c.size(); ++k)
        if (level(var(c[k])) > 0) analysis_mark[static_cast<size_t>(var(c[k]))] = 1;
    }
    analysis_mark[static_cast<size_t>(x)] = 0;
  }
  analysis_mark[static_cast<size_t>(var(p))] = 0;
}

// prop receives the literals of the levels opened here, assumptions included, and after a
// propagation conflict also the first literal of the conflicting clause. The solver returns to the
// level it was called at.
bool gs_solver::prop_check(const zr::zr_vector<Lit>& assumps, zr::zr_vector<Lit>& prop, int psaving) {
  prop.clear();
  // A solver stopped by a time limit knows nothing reliable: report neither conflict nor implications.
  if (aborted) return true;
  if (!ok) return false;
  // All literals are checked before any is assumed. An invalid one gives the neutral answer, true
  // with nothing implied.
  for (Lit p : assumps)
    if (p < 0 || var(p) >= nVars()) {
      ZR_LOGF(error, glcs, "prop_check", "Literal %d names no variable of the solver (%d variables).", p, nVars());
      return true;
    }
  const int L = decisionLevel();
  const int saved = phase_saving;
  phase_saving = psaving;
  bool result = true;
  ClauseRef confl = ClauseRef_Undef;
  for (Lit p : assumps) {
    const lbool v = value(p);
    if (v == l_False) {
      result = false;
      break;
    }
    // An assumption that already holds opens no level and is not listed in prop.
    if (v == l_True) continue;
    newDecisionLevel();
    uncheckedEnqueue(p, ClauseRef_Undef);
    confl = propagate();
    if (confl != ClauseRef_Undef) {
      result = false;
      break;
    }
  }
  if (decisionLevel() > L) {
    // The implied literals must be copied before cancelUntil cuts the trail.
    for (size_t c = static_cast<size_t>(level_starts[static_cast<size_t>(L)]); c < assign_trail.size(); ++c)
      prop.push_back(assign_trail[c]);
    if (confl != ClauseRef_Undef) prop.push_back(clause_allocator[confl][0]);
    cancelUntil(static_cast<uint64_t>(L));
  }
  // Restored only after the backtracking, since cancelUntil is what reads phase_saving; psaving
  // thus decides whether the probe changes the saved phases.
  phase_saving = saved;
  return result;
}

// Gives the same verdict as prop_check without collecting the implied literals.
bool gs_solver::prop_confl_check(const zr::zr_vector<Lit>& assumps, int psaving) {
  if (aborted) return true;
  if (!ok) return false;
  for (Lit p : assumps)
    if (p < 0 || var(p) >= nVars()) {
      ZR_LOGF(error, glcs, "prop_confl_check", "Literal %d names no variable of the solver (%d variables).", p,
              nVars());
      return true;
    }
  const int L = decisionLevel();
  const int saved = phase_saving;
  phase_saving = psaving;
  bool result = true;
  for (Lit p : assumps) {
    const lbool v = value(p);
    if (v == l_False) {
      result = false;
      break;
    }
    if (v == l_True) continue;
    newDecisionLevel();
    uncheckedEnqueue(p, ClauseRef_Undef);
    if (propagate() != ClauseRef_Undef) {
      result = false;
      break;
    }
  }
  cancelUntil(static_cast<uint64_t>(L));
  phase_saving = saved;
  return result;
}

// ------------------------------------------------------------------------------------------
// Decisions, reduction, simplification

Lit gs_solver::pickBranchLit() {
  int next = -1;
  if (rand_var_freq > static_cast<double>(std::rand()) / 2147483647.0 && !decision_heap.empty()) {
    const double u = static_cast<double>(std::rand()) / 2147483647.0;
    size_t idx = static_cast<size_t>(static_cast<double>(decision_heap.size()) * u);
    // The random fraction can be exactly 1, which would index one past the end.
    if (idx >= decision_heap.size()) idx = decision_heap.size() - 1;
    next = decision_heap[idx];
    if ((value_var(next) & 2) && decision_var[static_cast<size_t>(next)]) ++stats[st::random_decisions];
  }
  // Assigned variables stay in the heap until they are popped here. An empty heap means that no
  // decision variable is left, which search takes as a model.
  while (next == -1 || !(value_var(next) & 2) || !decision_var[static_cast<size_t>(next)]) {
    if (decision_heap.empty()) return lit_Undef;
    next = decision_heap.removeMin();
  }
  const size_t v = static_cast<size_t>(next);
  // The suggested value is used only if it is set; a nonzero value means false and so yields the
  // negative literal.
  if (solution_phase_saving && v < user_phase_saving.size() && !(user_phase_saving[v] & 2))
    return mkLit(next, user_phase_saving[v] != 0);
  const int dl = decisionLevel();
  // Each level takes its own bit of the word drawn at the restart, so level 34 uses bit 2. The
  // fixed variant covers levels 0 to 6, the other one even levels until the first conflict.
  if ((fix_rand_phase_restart && dl <= 6) ||
      (!fix_rand_phase_restart && rand_phase_restart && random_phase_active && dl % 2 == 0))
    return mkLit(next, ((random_phase_bits >> (dl % 32)) & 1u) != 0);
  // Between a restart and its first conflict, variables repeat the polarity of their last
  // conflict; those without one fall back to the saved phase.
  if (force_unsat && random_phase_active) {
    const int8_t cp = conflict_phase[v];
    return mkLit(next, cp < 0 ? true : cp > 0 ? false : static_cast<bool>(saved_phase[v]));
  }
  (void)std::rand();
  return mkLit(next, saved_phase[v]);
}

// Deletes up to about half of the learnt clauses from the worse end of the list. Binary clauses,
// those with an LBD of at most 2, protected ones and current reasons survive.
void gs_solver::reduceDB() {
  ++stats[st::reductions];
  const size_t n = learnt_refs.size();
  if (n == 0) return;
  if (velkoran_use) {
    std::sort(learnt_refs.begin(), learnt_refs.end(), reduceDBAct_lt{clause_allocator});
  } else {
    if (lcm) {
      std::sort(learnt_refs.begin(), learnt_refs.end(), reduceDBAct_lt{clause_allocator});
      // The most active tenth is protected before the list is sorted again by LBD: with 1000
      // clauses, those at 900 to 999.
      for (size_t i = n * 90 / 100; i < n; ++i) clause_allocator[learnt_refs[i]].removable(false);
    }
    std::sort(learnt_refs.begin(), learnt_refs.end(), reduceDB_lt{clause_allocator});
    // A low LBD at the middle of the list, or at its very end, means that half or more of what
    // would be deleted is worth keeping, so reductions become rarer.
    if (clause_allocator[learnt_refs[n / 2]].lbd() <= 3) reduce_interval += spec_inc_reduce_db;
    if (clause_allocator[learnt_refs[n - 1]].lbd() <= 5) reduce_interval += spec_inc_reduce_db;
  }
  size_t limit = n / 2;
  size_t j = 0;
  for (size_t i = 0; i < n; ++i) {
    const ClauseRef cr = learnt_refs[i];
    Clause& c = clause_allocator[cr];
    // A clause that is the reason of a current assignment must stay, because analysis will read
    // it.
    const bool is_locked = value(c[0]) == l_True && reason(var(c[0])) == cr;
    if (c.lbd() > 2 && c.size() > 2 && c.removable() && !is_locked && i < limit) {
      removeClause(cr, c.one_watched());
      ++stats[st::reduced];
    } else {
      // Each protected clause moves the limit on by one, so it does not use up a deletion: of 10
      // clauses with one protected at index 2, the first 6 are considered instead of 5. The
      // protection ends with this pass.
      if (!c.removable()) ++limit;
      c.removable(true);
      learnt_refs[j++] = cr;
    }
  }
  learnt_refs.resize(j);
  checkGarbage();
}

// Only true at level 0 in a lasting sense: both callers run there, so the literals that satisfy a
// clause cannot be undone.
void gs_solver::removeSatisfied(zr::zr_vector<ClauseRef>& refs) {
  size_t j = 0;
  for (size_t i = 0; i < refs.size(); ++i) {
    const ClauseRef cr = refs[i];
    const Clause& c = clause_allocator[cr];
    if (satisfied(c)) removeClause(cr, c.one_watched());
    else refs[j++] = cr;
  }
  refs.resize(j);
}

// Must run at level 0. Returns false only on a contradiction; true may also mean that there was
// nothing worth cleaning.
bool gs_solver::simplify() {
  if (!ok) return false;
  if (propagate() != ClauseRef_Undef) {
    ok = false;
    unsat_by_clauses = true;
    return false;
  }
  // Cleaning pays only if new level-0 facts have appeared since the last pass and enough
  // propagations have gone by.
  if (static_cast<int>(assign_trail.size()) == simp_db_assigns || props_before_simplify > 0) return true;
  removeSatisfied(learnt_refs);
  removeSatisfied(kept_refs);
  if (remove_satisfied) removeSatisfied(problem_refs);
  checkGarbage();
  zr::zr_vector<int> vs;
  vs.reserve(static_cast<size_t>(nVars()));
  for (int v = 0; v < nVars(); ++v)
    if (decision_var[static_cast<size_t>(v)] && (value_var(v) & 2)) vs.push_back(v);
  // Rebuilding the heap drops the variables fixed at level 0, which need no further decision.
  decision_heap.build(vs);
  simp_db_assigns = static_cast<int>(assign_trail.size());
  // The next pass has to wait for about as many propagations as there are literals stored, which
  // keeps its cost in proportion.
  props_before_simplify = static_cast<int64_t>(stats[st::clause_lits] + stats[st::learnt_lits]);
  return true;
}

// Picks a strategy from the statistics gathered so far. Several rules may apply, and a later one
// overrides what an earlier one set, such as var_decay. search calls it once, at level 0.
void gs_solver::adaptSolver() {
  bool changed = false;
  // Few decisions per conflict, for example 1.1 million over 1 million conflicts.
  const bool reinit = static_cast<double>(decisions) / static_cast<double>(conflicts) <= 1.2000000476837158;
  if (reinit) {
    velkoran_use = true;
    velkoran_limit = 4;
    glu_reduction = true;
    reduce_interval = 2000;
    first_reduce_db = 2000;
    inc_reduce_db = 0;
    // Counts the round from the conflicts already seen: at 1000000 it is 501, so the next
    // reduction comes at 1002000 instead of at once.
    reduce_round = static_cast<int>(conflicts / 2000 + 1);
    changed = true;
  }
  const uint64_t n = stats[st::no_decision_conflicts];
  // Cannot go below zero: a binary clause has an LBD of at most 2, so each one counted in
  // bin_learnt is in lbd2 as well.
  const uint64_t m = stats[st::lbd2] - stats[st::bin_learnt];
  if (n < 30000) {
    luby_restart = true;
    luby_restart_factor = 100;
    var_decay = max_var_decay = 0.999;
    changed = true;
  }
  if (n > 54400) {
    velkoran_use = true;
    glu_reduction = true;
    velkoran_limit = 3;
    first_reduce_db = 30000;
    rand_phase_restart = true;
    var_decay = max_var_decay = 0.99;
    changed = true;
  }
  if (m > 20000) {
    var_decay = max_var_decay = 0.91;
    changed = true;
  }
  if (changed) {
    // The restart averages belong to the previous strategy and start afresh.
    lbd_queue.clear();
    sum_lbd = 0;
    conflicts_restarts = 0;
    if (velkoran_use) {
      size_t j = 0;
      for (size_t i = 0; i < learnt_refs.size(); ++i) {
        const ClauseRef cr = learnt_refs[i];
        Clause& c = clause_allocator[cr];
        if (c.lbd() <= static_cast<unsigned>(velkoran_limit)) {
          // a kept clause counts with the problem literals, as one learnt by analysis does
          c.learnt(false);
          stats[st::learnt_lits] -= c.size();
          stats[st::clause_lits] += c.size();
          kept_refs.push_back(cr);
        } else {
          learnt_refs[j++] = cr;
        }
      }
      learnt_refs.resize(j);
    }
  }
  // The good clauses have already moved to kept_refs, so only the rest of the learnt clauses is
  // thrown away.
  if (reinit) {
    for (ClauseRef cr : learnt_refs) removeClause(cr, clause_allocator[cr].one_watched());
    learnt_refs.clear();
    checkGarbage();
  }
}

// Weights each level by a further factor of 1/n. With 10 variables, 4 assigned at level 0 and 3 at
// level 1, the result is (4 + 0.3) / 10 = 0.43.
double gs_solver::progressEstimate() const {
  const int n = nVars();
  if (n == 0) return 0.0;
  double progress = 0.0;
  const double F = 1.0 / n;
  const int L = decisionLevel();
  for (int i = 0; i <= L; ++i) {
    const int beg = i == 0 ? 0 : level_starts[static_cast<size_t>(i - 1)];
    const int end = i == L ? static_cast<int>(assign_trail.size()) : level_starts[static_cast<size_t>(i)];
    progress += std::pow(F, i) * (end - beg);
  }
  return progress / n;
}

// Gives y to the power of the x-th Luby exponent, counting from 0. For y = 2 the values run 1, 1,
// 2, 1, 1, 2, 4; x = 6 fills a block of size 7 exactly and gives 4, while x = 4 is reduced to
// position 1 and then 0 and gives 1.
double gs_solver::luby(double y, int x) const {
  int64_t size = 1;
  int seq = 0;
  while (size < static_cast<int64_t>(x) + 1) {
    ++seq;
    size = 2 * size + 1;
  }
  int64_t r = x;
  while (size - 1 != r) {
    size = (size - 1) >> 1;
    --seq;
    r = r % size;
  }
  return std::pow(y, seq);
}

// ------------------------------------------------------------------------------------------
// Search and solve

bool gs_solver::search_time_hit() {
  bool hit = false;
  bool global = false;
  if (search_limit_timer.get_limit() != 0 && search_limit_timer.is_running() &&
      search_limit_timer.cutoff_check(false)) {
    search_limit_timer.stop();
    hit = true;
    // If both limits have passed, the time-out is reported as global.
    global = timer_reached(global_timer.get());
  } else if (timer_reached(global_timer.get())) {
    hit = global = true;
  } else if (timer_reached(&solve_limit_timer)) {
    // The solve call's own limit: checked between restarts alone, a search that began before it
    // ran on to its own limit, up to twice the limit in all.
    abort_solver();
    solve_limit_timer.stop();
    log_solution_aborted(false);
    return true;
  }
  if (!hit) return false;
  // Clears ok and sets aborted, so later solve calls answer 102 rather than 20.
  abort_solver();
  if (global) {
    const std::string spent = zr::events::timer::get_flex(global_timer->elapsed());
    const std::string limit = zr::events::timer::get_flex(global_timer->get_limit());
    ZR_LOGLN(::zr::logs::level_type::warning, glcs, "search", 2055, "%s search aborted after <%s> timeout: %s {limit = %s}", "GLCS", "global",
            spent.c_str(), limit.c_str());
  } else {
    const std::string spent = zr::events::timer::get_flex(search_limit_timer.elapsed());
    const std::string limit = zr::events::timer::get_flex(search_limit_timer.get_limit());
    ZR_LOGLN(::zr::logs::level_type::warning, glcs, "search", 2055, "%s search aborted after <%s> timeout: %s {limit = %s}", "GLCS", "local search",
            spent.c_str(), limit.c_str());
  }
  return true;
}

void gs_solver::log_solution_aborted(bool global) {
  const zr::events::timer& t = global ? *global_timer : solve_limit_timer;
  const std::string spent = zr::events::timer::get_flex(t.elapsed());
  const std::string limit = zr::events::timer::get_flex(t.get_limit());
  ZR_LOGLN(::zr::logs::level_type::warning, glcs, "solve_", 2458, "%s solution aborted after <%s> timeout: %s {limit = %s}", "GLCS",
          global ? "global" : "local", spent.c_str(), limit.c_str());
}

// Runs until an answer, a restart or a time-out, and must start at level 0. nof_conflicts matters
// only for Luby restarts.
unsigned gs_solver::search(int nof_conflicts) {
  // The limit is given in seconds and the timer counts microseconds: 1.5 becomes 1500000, and 0
  // means no limit.
  search_limit_timer.set_limit(static_cast<uint64_t>(get_search_time_limit() * 1000000.0));
  search_limit_timer.start();
  ++starts;
  // Stops the timer on every way out of the function.
  struct stop_on_exit {
    zr::events::timer& t;
    ~stop_on_exit() { t.stop(); }
  } stopper{search_limit_timer};

  // Probing is due on the first search and again after each reduceDB. It needs level 0, so it
  // comes before any decision.
  if (lcm && lcm_pending) {
    std::sort(learnt_refs.begin(), learnt_refs.end(), reduceDB_lt{clause_allocator});
    if (!simplifyAll()) return 20;
    lcm_pending = 0;
  }
  int conflictC = 0;
  bool blocked = false;
  bool decided = false;
  zr::zr_vector<Lit> selectors;
  const bool check_time =
      search_limit_timer.get_limit() != 0 || (global_timer && global_timer->get_limit() != 0);

  for (;;) {
    const ClauseRef confl = propagate();
    if (check_time && search_time_hit()) return 102;
    if (confl != ClauseRef_Undef) {
      random_phase_active = false;
      // Counts conflicts that follow directly from asserting a learnt clause, with no decision in
      // between; adaptSolver reads this.
      if (!decided) ++stats[st::no_decision_conflicts];
      decided = false;
      ++conflictC;
      stats[st::sum_dec_levels] += static_cast<uint64_t>(decisionLevel());
      stats[st::sum_trail] += assign_trail.size();
      ++conflicts;
      ++conflicts_restarts;
      if (conflicts % 5000 == 0 && var_decay < max_var_decay) var_decay += 0.01;
      if (conflicts % (10 * static_cast<uint64_t>(verb_every_conflicts)) == 0) {
        const double mb = static_cast<double>(zr::user_and_system_info().get_app_ram_size(true)) / 1048576.0;
        ZR_LOGLN(::zr::logs::level_type::info, glcs, "search", 2097, "     %s search: current number of conflicts = %zd   [mem %.0f MB]", "GLCS",
                static_cast<size_t>(conflicts), mb);
      }
      // A conflict without any decision refutes the clauses themselves, whatever the assumptions.
      if (decisionLevel() == 0) return 20;
      // The current conflict is dropped without being analysed; search starts again from level 0
      // under the new settings.
      if (adapt && conflicts == adapt_conflicts) {
        cancelUntil(0);
        adaptSolver();
        adapt = false;
        return 0;
      }
      trail_queue.push(static_cast<uint32_t>(assign_trail.size()));
      // A trail much longer than average suggests that a model may be near. Clearing the queue
      // holds back the next LBD-based restart until the queue is valid again. With an average of
      // 1000 and a factor of 1.4 this takes more than 1400 assignments.
      if (conflicts_restarts > 10000 && lbd_queue.isvalid() &&
          static_cast<double>(assign_trail.size()) > r_restart * trail_queue.getavg()) {
        lbd_queue.clear();
        ++stats[st::blocked_restarts];
        if (!blocked) {
          blocked = true;
          ++stats[st::searches_blocked];
          stats[st::last_block_start] = starts;
        }
      }
      learnt_clause.clear();
      int backtrack_level = 0;
      unsigned lbd = 0, size = 0;
      analyze(confl, learnt_clause, selectors, backtrack_level, lbd, size);
      stats[st::sum_learnt_size] += learnt_clause.size();
      lbd_queue.push(lbd);
      sum_lbd += lbd;
      // The jump must come before the enqueue: it unassigns the first literal of the learnt clause
      // and leaves the others false, so that the clause implies it.
      if (backtrack_level < decisionLevel()) cancelUntil(static_cast<uint64_t>(backtrack_level));
      if (learnt_clause.size() == 1) {
        uncheckedEnqueue(learnt_clause[0], ClauseRef_Undef);
        ++stats[st::unit_learnt];
      } else {
        ClauseRef cr;
        const uint32_t n = static_cast<uint32_t>(learnt_clause.size());
        if (!velkoran_use || lbd > static_cast<unsigned>(velkoran_limit)) {
          cr = clause_allocator.alloc(learnt_clause.data(), n, true, 1);
          clause_allocator[cr].lbd(lbd);
          // Listed before its activity is bumped, so that a rescaling triggered by the bump
          // includes it.
          learnt_refs.push_back(cr);
          claBumpActivity(clause_allocator[cr]);
        } else {
          cr = clause_allocator.alloc(learnt_clause.data(), n, false, 0);
          kept_refs.push_back(cr);
          ++stats[st::made_permanent];
        }
        if (lbd < 3) ++stats[st::lbd2];
        if (n == 2) ++stats[st::bin_learnt];
        attachClause(cr);
        uncheckedEnqueue(learnt_clause[0], cr);
      }
      // Raising the increment has the same effect as decaying every activity: a decay of 0.8 makes
      // the next bump 1.25 times as large.
      var_bump *= 1.0 / var_decay;
      clause_bump *= 1.0 / clause_decay;
    } else {
      // The dynamic rule compares recent with overall LBD: at a factor of 0.8, a recent average of
      // 10 counts as 8 and triggers a restart if the overall average is 7.
      const bool restart =
          luby_restart ? conflictC >= nof_conflicts
                       : (lbd_queue.isvalid() && conflicts_restarts > 0 &&
                          k_restart * lbd_queue.getavg() > sum_lbd / static_cast<double>(conflicts_restarts));
      if (restart) {
        lbd_queue.clear();
        progress_estimate = progressEstimate();
        random_phase_active = true;
        if (rand_phase_restart || fix_rand_phase_restart)
          random_phase_bits = (static_cast<uint32_t>(std::rand()) << 16) ^ static_cast<uint32_t>(std::rand());
        cancelUntil(0);
        return 0;
      }
      if (decisionLevel() == 0 && !simplify()) return 20;
      if (((velkoran_use && !glu_reduction && learnt_refs.size() > static_cast<size_t>(first_reduce_db)) ||
           (glu_reduction && conflicts >= static_cast<uint64_t>(reduce_round) * static_cast<uint64_t>(reduce_interval))) &&
          !learnt_refs.empty()) {
        // The round is worked out with the old interval, before it grows. At 2000 conflicts and an
        // interval of 2000 it becomes 2; if only inc_reduce_db = 300 is added, the next reduction
        // is due at 4600.
        reduce_round = static_cast<int>(conflicts / static_cast<uint64_t>(std::max(1, reduce_interval)) + 1);
        reduceDB();
        lcm_pending = 1;
        reduce_interval += inc_reduce_db;
      }
      Lit next = lit_Undef;
      // Each assumption owns one level, in order, so the level doubles as the index of the next
      // one. An assumption that already holds still gets an empty level to keep that numbering.
      // Restarts drop these levels and this loop rebuilds them.
      while (decisionLevel() < static_cast<int>(assumptions.size())) {
        const Lit p = assumptions[static_cast<size_t>(decisionLevel())];
        const lbool v = value(p);
        if (v == l_True) {
          newDecisionLevel();
        } else if (v == l_False) {
          // A non-empty conflict_list tells solve_ that only the assumptions failed, so the solver
          // stays usable.
          analyzeFinal(neg(p), conflict_list);
          return 20;
        } else {
          next = p;
          break;
        }
      }
      if (next == lit_Undef) {
        ++decisions;
        next = pickBranchLit();
        if (next == lit_Undef) return 10;
      }
      decided = true;
      newDecisionLevel();
      uncheckedEnqueue(next, ClauseRef_Undef);
    }
  }
}

// Repeats search until it answers or a budget or time limit ends it, and returns at level 0. A
// used-up budget gives 0 and leaves the solver usable, unlike a time-out.
unsigned gs_solver::solve_(bool, bool) {
  zr::global_root* root = zr::global_root::s_instance;
  zr::events::i_dispatcher* disp = root != nullptr ? root->dispatcher() : nullptr;
  global_timer = disp != nullptr ? disp->find_timer("global_timer") : nullptr;
  model.clear();
  conflict_list.clear();
  for (Lit p : assumptions)
    if (p < 0 || var(p) >= nVars()) {
      ZR_LOGF(error, glcs, "solve_", "Assumption %d names no variable of the solver (%d variables).", p, nVars());
      return 101;
    }
  solve_limit_timer.set_limit(static_cast<uint64_t>(get_search_time_limit() * 1000000.0));
  solve_limit_timer.start();
  // A time-out is never an answer: the stopped solver keeps saying so.
  if (aborted) {
    solve_limit_timer.stop();
    return 102;
  }
  if (!ok) {
    solve_limit_timer.stop();
    return 20;
  }
  if (decisionLevel() > 0) cancelUntil(0);
  ++solves;
  unsigned status = 0;
  int r = 0;
  for (;;) {
    int nof = 0;
    if (luby_restart) {
      const double v = static_cast<double>(luby_restart_factor) * luby(static_cast<double>(restart_inc), r);
      // Clamped because converting a double beyond the int range is undefined.
      nof = v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(v);
    }
    status = search(nof);
    const uint64_t elapsed = solve_limit_timer.elapsed();
    // The conflict and propagation budgets are compared with the solver's running totals, not with
    // this call's share, and only between searches. An answer found in the last search is still
    // returned.
    if (conflict_budget >= 0 && conflicts >= static_cast<uint64_t>(conflict_budget)) break;
    if (propagation_budget >= 0 && propagations >= static_cast<uint64_t>(propagation_budget)) break;
    if (time_budget >= 0 && static_cast<uint32_t>(elapsed / 1000000) >= static_cast<uint64_t>(time_budget)) break;
    if (status != 0) break;
    ++r;
    const bool local = solve_limit_timer.get_limit() != 0 && solve_limit_timer.is_running() &&
                       solve_limit_timer.cutoff_check(true);
    const bool global = timer_reached(global_timer.get());
    if (local || global) {
      abort_solver();
      solve_limit_timer.stop();
      log_solution_aborted(global);
      last_solve_time = static_cast<double>(solve_limit_timer.elapsed()) / 1000000.0;
      return 102;
    }
  }
  solve_limit_timer.stop();
  // The values must be copied before cancelUntil below clears them.
  if (status == 10) model.assign(var_values.begin(), var_values.end());
  // Without failed assumptions the clauses themselves are unsatisfiable, so every later call can
  // answer 20 at once.
  if (status == 20 && conflict_list.empty()) {
    ok = false;
    unsat_by_clauses = true;
  }
  if (decisionLevel() > 0) cancelUntil(0);
  last_solve_time = static_cast<double>(solve_limit_timer.elapsed()) / 1000000.0;
  return status;
}

}  // namespace glcs
