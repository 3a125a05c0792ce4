#include <algorithm>

#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

void InternalState::init_watches() { init_watches_ex(2 * size_t(var_capacity)); }
void InternalState::init_watches_ex(size_t n) { wtab.resize(n); }

void InternalState::clear_watches() {
  for (int v = 1; v <= max_var; v++) {
    watches(-v).clear();
    watches(v).clear();
  }
}

void InternalState::sort_watches() {
  std::vector<Watch> longs;
  for (Watches& ws : wtab) {
    size_t j = 0;
    longs.clear();
    for (const Watch& w : ws) {
      if (w.size == 2) ws[j++] = w;
      else longs.push_back(w);
    }
    std::copy(longs.begin(), longs.end(), ws.begin() + long(j));
  }
}

void InternalState::connect_watches(bool irredundant_only) {
  const ProfileScope profiling(*this, profile_module::connecting);
  for (Clause* c : clauses) {
    if (c->garbage || (irredundant_only && c->redundant) || c->size > 2) continue;
    watch_clause(c);
  }
  for (Clause* c : clauses) {
    if (c->garbage || (irredundant_only && c->redundant) || c->size == 2) continue;
    watch_clause(c);
    if (!level()) {
      int l0 = c->literals[0], l1 = c->literals[1];
      signed char v0 = val(l0), v1 = val(l1);
      if (v0 > 0 || v1 > 0 || (v0 >= 0 && v1 >= 0)) continue;
      size_t p = SIZE_MAX;
      if (v0 < 0) p = std::min(p, size_t(var(l0).trail));
      if (v1 < 0) p = std::min(p, size_t(var(l1).trail));
      if (p < propagated) propagated = p;
    }
  }
}

void InternalState::remove_watch(Watches& ws, const Clause* c) {
  size_t j = 0;
  for (size_t i = 0; i < ws.size(); i++)
    if (ws[i].clause != c) ws[j++] = ws[i];
  ws.resize(j);
}

// Common assignment; the level of an implied literal may lie below the current level when
// chronological backtracking is on.
void InternalState::search_assign(int lit, Clause* reason) {
  // a root unit of the propagator's: its reason's clause (or the shortened unit) is in the proof
  const bool external_unit = reason == external_reason;
  if (external_unit) {
    int limit = int(assumptions.size()) + (constraint.empty() ? 0 : 1);
    if (level() <= limit) reason = learn_external_reason_clause(lit);
  }
  int lit_level;
  if (!reason) lit_level = 0;
  else if (reason == decision_reason || reason == external_reason || !opt_chrono)
    lit_level = level();
  else {
    lit_level = 0;
    const int current = level();
    for (int other : *reason) {
      if (other == lit) continue;
      int l = level_of(other);
      if (l > lit_level && (lit_level = l) == current) break;
    }
  }
  int idx = vidx(lit);
  Var& v = vtab[idx];
  v.level = lit_level;
  v.trail = int(trail.size());
  v.reason = lit_level ? reason : nullptr;
  vals[lit] = 1;
  vals[-lit] = -1;
  if (!lucky_searching) phases_saved[idx] = static_cast<signed char>(sign(lit));
  trail.push_back(lit);
  if (!lit_level) {
    if (external_unit) learn_external_propagated_unit_clause(lit);
    else {
      if (reason && reason != decision_reason && internal_lrat()) {
        lrat_chain.clear();
        build_chain_for_units(lit, reason, true);
      }
      learn_unit_clause(lit);
    }
  }
  lrat_chain.clear();
}

// Assignment by propagation with the level already known; root-level implications take the
// general path (unit learning and proof chains).
__attribute__((always_inline)) inline void InternalState::propagate_assign(int lit, Clause* reason, int lit_level) {
  if (!lit_level) {
    search_assign(lit, reason);
    return;
  }
  const int idx = vidx(lit);
  Var& v = vtab[idx];
  v.level = lit_level;
  v.trail = int(trail.size());
  v.reason = reason;
  vals[lit] = 1;
  vals[-lit] = -1;
  if (!lucky_searching) phases_saved[idx] = static_cast<signed char>(sign(lit));
  trail.push_back(lit);
  if (!lrat_chain.empty()) lrat_chain.clear();
}

void InternalState::assign_unit(int lit) { search_assign(lit, nullptr); }

void InternalState::search_assume_decision(int lit) {
  control.push_back(Level{lit, int(trail.size()), 0, INT_MAX});
  notify_decision();
  search_assign(lit, decision_reason);
}

void InternalState::search_assign_driving(int lit, Clause* reason) {
  search_assign(lit, reason);
  notify_assignments();
}

void InternalState::search_assign_external(int lit) {
  search_assign(lit, external_reason);
  notify_assignments();
}

// The level of a literal implied while 'lit' is false: with chronological backtracking an
// implied literal may sit below the current level.
inline int InternalState::implied_level(int lit) const {
  return opt_chrono ? vtab[vidx(lit)].level : level();
}

bool InternalState::propagate() {
  const ProfileScope profiling(*this, profile_module::propagate);
  size_t before = propagated;
  // assignments store through 'signed char', which may alias anything: keep the value table
  // in a local so the scan does not reload it after every store. Per watch the scan keeps only
  // the cursors, the false literal and the value table live; levels are computed where a
  // literal is assigned, which is rare next to the visits.
  const signed char* const values = vals;
  // the conflict lives in a register during the scan; assignments never read the member
  Clause* confl = conflict;
  while (!confl && propagated < trail.size()) {
    const int lit = -trail[propagated++];
    const Watch* i;
    const Watch* end;
    {
      Watches& ws = watches(lit);
      i = ws.data();
      end = i + ws.size();
    }
    Watch* j = const_cast<Watch*>(i);
    stats.ticks += end - i;
    while (i != end) {
      const Watch w = *i++;
      *j++ = w;
      const signed char b = values[w.blit];
      if (b > 0) continue;
      if (w.size == 2) {
        if (b < 0) confl = w.clause;
        else propagate_assign(w.blit, w.clause, implied_level(lit));
        continue;
      }
      if (confl) break;
      Clause* const c = w.clause;
      // the next long watch that its blocking literal does not settle will touch its clause
      // too: start that load now so both misses overlap
      if (i != end && i->size != 2 && values[i->blit] <= 0) __builtin_prefetch(i->clause);
      if (c->garbage) {
        j--;
        continue;
      }
      int* const lits = c->literals;
      const int other = lits[0] ^ lits[1] ^ lit;
      const signed char u = values[other];
      if (u > 0) {
        j[-1].blit = other;
        continue;
      }
      const uint32_t size = c->size;
      int* k = lits + 2;
      signed char v;
      int r;
      if (size == 3) {
        // a single candidate: the search would stop at index 2 whatever the saved position
        v = values[r = *k];
      } else {
        const uint32_t pos = c->pos;
        int* const middle = lits + (pos < size ? pos : 2);
        int* const stop = lits + size;
        k = middle;
        v = -1;
        r = 0;
        while (k != stop && (v = values[r = *k]) < 0) k++;
        if (v < 0) {
          k = lits + 2;
          while (k != middle && (v = values[r = *k]) < 0) k++;
        }
        // an unchanged position is not written back: the clause's cache line stays clean
        if (const uint32_t p = uint32_t(k - lits); p != pos) c->pos = p;
      }
      if (v > 0) {
        j[-1].blit = r;
      } else if (!v) {
        lits[0] = other;
        lits[1] = r;
        *k = lit;
        watches(r).push_back(Watch{c, lit, int(size)});
        j--;
      } else if (u < 0) {
        confl = c;
        break;
      } else {
        propagate_assign(other, c, long_implied_level(c, lit));
      }
    }
    if (j != i) {
      while (i != end) *j++ = *i++;
      // appends went to other lists only: the list and its data have not moved
      Watches& ws = watches(lit);
      ws.resize(size_t(j - ws.data()));
    }
  }
  conflict = confl;
  if (lucky_searching) return !conflict;
  stats.propagations_search += int64_t(propagated - before);
  if (!conflict) {
    no_conflict_until = propagated;
    return true;
  }
  if (stable) stats.stabconflicts++;
  stats.conflicts++;
  no_conflict_until = size_t(control.back().trail);
  return false;
}

// The level of the first literal of a long reason whose other literals are all false; 'lit'
// is the false literal in the second place. The scan stops at the current level.
int InternalState::long_implied_level(const Clause* c, int lit) const {
  int l = implied_level(lit);
  if (!opt_chrono) return l;
  const int current = level();
  for (const int *p = c->literals + 2, *stop = c->literals + c->size; p != stop && l != current; p++) {
    const int pl = vtab[vidx(*p)].level;
    if (pl > l) l = pl;
  }
  return l;
}

void InternalState::proper_gate() {
  while (gate_propagated < trail.size()) {
    int lit = -trail[gate_propagated++];
    Watches& ws = watches(lit);
    size_t j = 0;
    for (size_t i = 0; i < ws.size(); i++) {
      Watch w = ws[i];
      if (w.size == 2) { ws[j++] = w; continue; }
      Clause* c = w.clause;
      if (c->garbage) continue;
      int* lits = c->literals;
      int other = lits[0] ^ lits[1] ^ lit;
      if (val(other) > 0) { ws[j++] = w; continue; }
      uint32_t n = c->size, p = c->pos < n ? c->pos : 2, k;
      bool found = false;
      for (k = p; k < n; k++)
        if (val(lits[k]) >= 0) { found = true; break; }
      if (!found)
        for (k = 2; k < p; k++)
          if (val(lits[k]) >= 0) { found = true; break; }
      if (!found) { ws[j++] = w; continue; }
      int r = lits[k];
      lits[0] = other;
      lits[1] = r;
      lits[k] = lit;
      c->pos = k;
      watches(r).push_back(Watch{c, lit, int(n)});
    }
    ws.resize(j);
  }
}

// ------------------------------------------------------------------------------------------
// Backtracking

void InternalState::update_target_and_best() {
  bool reset = last_rephase_kind && last_rephase_conflicts < stats.conflicts;
  if (reset) {
    target_assigned = 0;
    if (last_rephase_kind == 'B') best_assigned = 0;
  }
  if (target_assigned < no_conflict_until) {
    copy_phases(phases_target);
    target_assigned = no_conflict_until;
  }
  if (best_assigned < no_conflict_until) {
    copy_phases(phases_best);
    best_assigned = no_conflict_until;
  }
  if (reset) {
    report(last_rephase_kind);
    last_rephase_kind = 0;
  }
}

void InternalState::backtrack(int new_level) {
  if (new_level >= level()) return;
  stats.backtracks++;
  update_target_and_best();
  const size_t assigned = size_t(control[size_t(new_level) + 1].trail);
  notify_backtrack(new_level);
  if (protocol_active() && notified > assigned) notified = assigned;
  size_t j = assigned;
  bool kept = false;
  for (size_t i = assigned; i < trail.size(); i++) {
    int lit = trail[i];
    int idx = vidx(lit);
    Var& v = vtab[idx];
    if (v.level <= new_level) {
      v.trail = int(j);
      trail[j++] = lit;
      kept = true;
      continue;
    }
    vals[lit] = vals[-lit] = 0;
    if (!score_heap.contains(idx)) score_heap.push(idx);
    if (bump_stamps[idx] > queue_bumped) {
      queue_unassigned = idx;
      queue_bumped = bump_stamps[idx];
    }
  }
  trail.resize(j);
  if (propagated > assigned) propagated = assigned;
  if (no_conflict_until > assigned) no_conflict_until = assigned;
  gate_propagated = 0;
  control.resize(size_t(new_level) + 1);
  if (kept) notify_assignments();
}

}  // namespace cdst
