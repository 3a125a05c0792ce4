// Learnt clause minimisation by probing: each literal of a good learnt clause is assumed false
// at level 0 until propagation conflicts or makes a later literal true.
#include <algorithm>

#include "sat/glcs/gs_solver.hpp"

namespace glcs {
namespace {

// Shortens good learnt clauses at level 0 by assuming their literals false one after another.
// simplifyAll first settles level-0 propagation, then orders the learnt clauses worst first and
// hands those of the better half to simplifyLearnt, each detached while it is probed.
// simplifyLearnt extends the trail through simplePropagate, lets simpleAnalyze pick the
// assumptions that mattered, and rewinds with cancelUntilTrailRecord. The probe shares the trail,
// value table and watch lists with the main search, so it must start at level 0 with everything
// propagated, and trail_record marks where it has to return.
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

}  // namespace

// Returns false only when the clauses are contradictory at level 0, and ok is then false too.
// Running out of time still returns true, with the remaining clauses left unprobed.
bool gs_solver::simplifyAll() {
  if (!ok || propagate() != ClauseRef_Undef) {
    ok = false;
    unsat_by_clauses = true;
    return false;
  }
  removeSatisfied(problem_refs);
  if (!velkoran_use) {
    std::sort(learnt_refs.begin(), learnt_refs.end(), reduceDB_lt{clause_allocator});
    const size_t n = learnt_refs.size();
    size_t j = 0;
    // One propagation per clause: over many learnt clauses a pass took a quarter of a second past
    // the run's limit. Out of time, the clauses not reached stay as they are.
    auto out_of_time = [this] {
      const zr::events::timer* g = global_timer.get();
      // the search's timer starts with this search; the solve call's own limit is on its timer
      return (search_limit_timer.get_limit() != 0 && search_limit_timer.is_running() &&
              search_limit_timer.cutoff_check(false)) ||
             (solve_limit_timer.get_limit() != 0 && solve_limit_timer.is_running() &&
              solve_limit_timer.cutoff_check(false)) ||
             (g != nullptr && g->get_limit() != 0 && g->is_running() && global_timer->cutoff_check(false));
    };
    for (size_t i = 0; i < n; ++i) {
      // The clock is read only in the half that gets probed, at every 32nd index: with n = 1000
      // the first check is at i = 512. The unreached clauses are moved down to j so that the list
      // has no gap.
      if (i % 32 == 0 && i >= n / 2 && out_of_time()) {
        while (i < n) learnt_refs[j++] = learnt_refs[i++];
        break;
      }
      const ClauseRef cr = learnt_refs[i];
      Clause& c = clause_allocator[cr];
      if (c.mark() == 1) continue;
      if (satisfied(c)) {
        removeClause(cr, c.one_watched());
        continue;
      }
      // Detaching comes before the literals move, because watches are filed under the first two
      // literals. It also keeps the clause out of its own probe, where it would imply its last
      // literal and prove nothing.
      detachClause(cr, true);
      uint32_t k2 = 0;
      // Literals false at level 0 can go for good. An unsatisfied clause still has at least two
      // others here, since level-0 propagation is complete.
      for (uint32_t k = 0; k < c.size(); ++k)
        if (value(c[k]) != l_False) c[k2++] = c[k];
      c.shrink(k2);
      // The worse half is only stripped of false literals, as reduceDB is likely to discard it.
      // The simplified flag keeps a clause from being probed again in a later pass.
      if (i < n / 2 || c.simplified()) {
        attachClause(cr);
        learnt_refs[j++] = cr;
        continue;
      }
      const uint32_t before = c.size();
      simplifyLearnt(c);
      if (c.size() < before) ++stats[st::lcm_reduced];
      if (c.size() == 1) {
        // The unit becomes a level-0 fact and needs no clause behind it. It is propagated at once
        // so that the next clauses are tested against a complete level-0 assignment.
        uncheckedEnqueue(c[0], ClauseRef_Undef);
        c.mark(1);
        clause_allocator.free(cr);
        if (propagate() != ClauseRef_Undef) {
          // keep the untouched rest listed so the clause lists stay consistent
          for (size_t k = i + 1; k < n; ++k) learnt_refs[j++] = learnt_refs[k];
          learnt_refs.resize(j);
          ok = false;
          unsat_by_clauses = true;
          return false;
        }
      } else {
        attachClause(cr);
        learnt_refs[j++] = cr;
        c.simplified(true);
      }
    }
    learnt_refs.resize(j);
  }
  // Collection relocates clauses, so it waits until the loop holds no reference into the arena.
  checkGarbage();
  return true;
}

// Example for (a b d e): assume a false; if that makes b false, b is dropped; if d then turns out
// true, the probe stops with (a d) and e is dropped as well. The clause must be detached, and the
// caller re-attaches it or turns it into a unit.
void gs_solver::simplifyLearnt(Clause& c) {
  trail_record = static_cast<int>(assign_trail.size());
  ++stats[st::lcm_tested];
  bool true_confl = false;
  ClauseRef confl = ClauseRef_Undef;
  uint32_t j = 0;
  for (uint32_t i = 0; i < c.size(); ++i) {
    const Lit l = c[i];
    const lbool v = value(l);
    // Bit 2 marks an unassigned value; the sign of the literal may flip the low bit, so equality
    // with l_Undef would not do. A literal already false matches neither branch and is left out:
    // the earlier negated literals imply its negation.
    if (v & 2) {
      simpleUncheckedEnqueue(neg(l), ClauseRef_Undef);
      c[j++] = l;
      confl = simplePropagate();
      if (confl != ClauseRef_Undef) break;
    } else if (v == l_True) {
      c[j++] = l;
      true_confl = true;
      confl = reason(var(l));
      break;
    }
  }
  c.shrink(j);
  if (lcm_update_lbd && j < c.lbd()) c.lbd(j);
  if (confl != ClauseRef_Undef || true_confl) {
    simp_learnt_clause.clear();
    simp_reason_clause.clear();
    // The analysis starts from the reason of the true literal and skips that literal itself, so it
    // is put in first.
    if (true_confl) simp_learnt_clause.push_back(c[c.size() - 1]);
    simpleAnalyze(confl, simp_learnt_clause, simp_reason_clause, true_confl);
    if (simp_learnt_clause.size() < c.size()) {
      for (size_t k = 0; k < simp_learnt_clause.size(); ++k) c[static_cast<uint32_t>(k)] = simp_learnt_clause[k];
      c.shrink(static_cast<uint32_t>(simp_learnt_clause.size()));
      if (lcm_update_lbd) {
        const uint32_t stamp = ++stamp_counter;
        unsigned nblevels = 0;
        for (uint32_t k = 0; k < c.size(); ++k) {
          // The probe's enqueue leaves dec_level alone, so the levels counted here date from each
          // variable's last ordinary assignment.
          uint32_t& s = level_stamp[static_cast<size_t>(level(var(c[k])))];
          if (s != stamp) {
            s = stamp;
            ++nblevels;
          }
        }
        if (nblevels < c.lbd()) c.lbd(nblevels);
      }
    }
  }
  cancelUntilTrailRecord();
}

// Works like propagate but enqueues without setting a level and keeps no statistics. A binary
// conflict returns with prop_head in mid-trail, which cancelUntilTrailRecord puts right.
ClauseRef gs_solver::simplePropagate() {
  ClauseRef confl = ClauseRef_Undef;
  long_watches.cleanAll();
  binary_watches.cleanAll();
  // As in propagate: the value table and the arena do not move during the probe, so their bases
  // stay in registers instead of being reloaded after every store.
  lbool* const vals = var_values.data();
  uint32_t* const mem = clause_allocator.ra.base();
  auto val = [vals](Lit p) { return static_cast<lbool>(vals[p >> 1] ^ static_cast<lbool>(p & 1)); };
  while (prop_head < static_cast<int>(assign_trail.size())) {
    const Lit p = assign_trail[static_cast<size_t>(prop_head++)];
    {
      const auto& wb = binary_watches[p];
      const Watcher* w = wb.data();
      const Watcher* const wend = w + wb.size();
      for (; w != wend; ++w) {
        const Lit imp = w->blocker;
        const lbool v = val(imp);
        if (v == l_False) return w->cref;
        if (v & 2) simpleUncheckedEnqueue(imp, w->cref);
      }
    }
    auto& ws = long_watches[p];
    Watcher* i = ws.data();
    Watcher* j = i;
    Watcher* const end = i + ws.size();
    const Lit false_lit = neg(p);
    while (i != end) {
      const Lit blocker = i->blocker;
      if (val(blocker) == l_True) {
        *j++ = *i++;
        continue;
      }
      const ClauseRef cr = i->cref;
      if (i + 1 != end && val(i[1].blocker) != l_True) __builtin_prefetch(mem + i[1].cref);
      Clause& c = *reinterpret_cast<Clause*>(mem + cr);
      Lit* lits = c.lits();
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
        lits[1] = lits[k];
        lits[k] = false_lit;
        long_watches[neg(lits[1])].push_back(w);
        continue;
      }
      *j++ = w;
      if (val(first) == l_False) {
        confl = cr;
        // Moving prop_head to the end stops the outer loop, while the remaining watchers are still
        // copied so that none is lost.
        prop_head = static_cast<int>(assign_trail.size());
        while (i < end) *j++ = *i++;
      } else {
        simpleUncheckedEnqueue(first, cr);
      }
    }
    ws.resize(static_cast<size_t>(j - ws.data()));
  }
  return confl;
}

// Walks the trail backwards from the conflict and collects the negation of each assumption it
// reaches, that is, each marked literal without a reason. Unlike analyze it does not stop at a
// first UIP.
void gs_solver::simpleAnalyze(ClauseRef confl, zr::zr_vector<Lit>& out, zr::zr_vector<ClauseRef>& reasons,
                              bool true_confl) {
  int pathC = 0;
  Lit p = lit_Undef;
  int index = static_cast<int>(assign_trail.size()) - 1;
  for (;;) {
    if (confl != ClauseRef_Undef) {
      reasons.push_back(confl);
      Clause& c = clause_allocator[confl];
      // binary clauses keep no fixed implied position; the true one goes first
      if ((p != lit_Undef || true_confl) && c.size() == 2 && value(c[0]) == l_False) std::swap(c[0], c[1]);
      // In a reason, position 0 holds the implied literal and is skipped. A real conflict clause
      // is scanned in full.
      for (uint32_t k = (p == lit_Undef && !true_confl) ? 0 : 1; k < c.size(); ++k) {
        const int v = var(c[k]);
        if (!analysis_mark[static_cast<size_t>(v)]) {
          analysis_mark[static_cast<size_t>(v)] = 1;
          ++pathC;
        }
      }
    } else if (p != lit_Undef) {
      out.push_back(neg(p));
    }
    if (pathC == 0) break;
    while (index >= 0 && !analysis_mark[static_cast<size_t>(var(assign_trail[static_cast<size_t>(index)]))]) --index;
    // Whatever is still marked below trail_record is a level-0 fact and adds no literal.
    if (index < trail_record) break;
    p = assign_trail[static_cast<size_t>(index)];
    --index;
    confl = reason(var(p));
    analysis_mark[static_cast<size_t>(var(p))] = 0;
    --pathC;
  }
}

// Saves no phases and refills no heap, because the probe took no variable from the decision heap.
void gs_solver::cancelUntilTrailRecord() {
  for (int c = static_cast<int>(assign_trail.size()) - 1; c >= trail_record; --c)
    var_values[static_cast<size_t>(var(assign_trail[static_cast<size_t>(c)]))] = l_Undef;
  assign_trail.resize(static_cast<size_t>(trail_record));
  prop_head = trail_record;
}

}  // namespace glcs
