/*
 * Thins out the clause database during search and reclaims the memory of dropped clauses. reduce()
 * first settles stray root units, then marks clauses as garbage, and garbage_collection() removes
 * them by in-place deletion or by moving the survivors into fresh arena space. A clause that is
 * the reason of a trail literal above the root carries the reason flag, and a garbage clause with
 * that flag survives. Watches, trail reasons and the conflict pointer are redirected while the old
 * clauses still exist, since those hold the forwarding pointers.
 */
#include <algorithm>
#include <cmath>

#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

bool InternalState::reducing() {
  return opt_reducing && stats.current_redundant > 0 && stats.conflicts >= lim_reduce;
}

bool InternalState::flushing() { return opt_flush && stats.conflicts >= lim_flush; }

// A root-level literal can sit on the trail behind decisions. If one is found past the start of
// level 1, the solver backtracks to the root and propagates there; false means this gave a
// conflict and the empty clause was learned.
bool InternalState::propagate_out_of_order_units() {
  if (!level()) return true;
  for (size_t i = size_t(control[1].trail); i < trail.size(); i++) {
    if (level_of(trail[i])) continue;
    backtrack(0);
    if (!propagate()) {
      learn_empty_clause();
      conflict = nullptr;
      return false;
    }
    // After the backtrack no decision level is left, so the rest of the scan has nothing to find.
    return true;
  }
  return true;
}

void InternalState::reduce() {
  const ProfileScope profiling(*this, profile_module::reduce);
  stats.reductions++;
  report('.', 1);
  bool flush = flushing();
  if (flush) stats.flush_count++;
  if (!propagate_out_of_order_units()) {
    report(flush ? 'f' : '-', 1);
    return;
  }
  mark_satisfied_clauses_as_garbage();
  // Must come before the marking below, which skips clauses by their reason flag.
  protect_reasons();
  if (flush) mark_clauses_to_be_flushed();
  else mark_useless_redundant_clauses_as_garbage();
  garbage_collection();
  // garbage_collection() clears the flags itself but returns early when unsat, and then they are
  // still set here.
  if (reasons_protected) unprotect_reasons();
  // The gap between reductions grows linearly. The counter was already raised above, so with an
  // interval of 300 the first reduction schedules the next one 600 conflicts later.
  int64_t delta = int64_t(opts.reduce_interval) * (stats.reductions + 1);
  if (stats.current_irredundant > 100000) {
    // This is the decimal logarithm of irredundant / 10000, cut to an integer: 5,000,000 clauses
    // give log10(500) = 2.69, hence a factor of 2.
    int64_t f = int64_t(std::log(double(stats.current_irredundant) / 10000.0) / 2.302585092994046);
    delta *= f < 1 ? 1 : f;
  }
  lim_reduce = stats.conflicts + delta;
  if (flush) {
    inc.inc_flush *= opts.flush_factor;
    lim_flush = stats.conflicts + inc.inc_flush;
  }
  last_reduce_conflicts = stats.conflicts;
  report(flush ? 'f' : '-', 1);
}

// A nonzero used counter buys a clause one more round and is lowered by one. Unused hyper clauses
// go at once, keep clauses stay, and the others compete by glue and then size.
void InternalState::mark_useless_redundant_clauses_as_garbage() {
  std::vector<Clause*> candidates;
  for (Clause* c : clauses) {
    if (!c->redundant || c->garbage || c->reason) continue;
    if (c->used) {
      c->used--;
      continue;
    }
    if (c->hyper) {
      mark_garbage(*c);
      continue;
    }
    if (c->keep) continue;
    candidates.push_back(c);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Clause* a, const Clause* b) {
    return a->glue > b->glue || (a->glue == b->glue && a->size > b->size);
  });
  // The target is a percentage rounded down: 75 percent of 10 candidates marks the first 7, which
  // are the worst after the sort. The cap covers a percentage above 100.
  size_t target = size_t(unsigned(opts.reduce_target) * unsigned(candidates.size()) / 100u);
  target = std::min(target, candidates.size());
  for (size_t i = 0; i < target; i++) {
    mark_garbage(*candidates[i]);
    stats.reduced++;
  }
  // Records the largest size and glue among the surviving candidates; both stay 0 when none
  // survives.
  lim_kept_size = lim_kept_glue = 0;
  for (size_t i = target; i < candidates.size(); i++) {
    lim_kept_size = std::max(lim_kept_size, candidates[i]->size);
    lim_kept_glue = std::max(lim_kept_glue, candidates[i]->glue);
  }
}

// Harsher than the normal marking: keep, glue and size do not count here, so a redundant clause
// survives through its reason flag or a nonzero used counter.
void InternalState::mark_clauses_to_be_flushed() {
  for (Clause* c : clauses) {
    if (!c->redundant || c->garbage || c->reason) continue;
    if (c->used) {
      c->used--;
      continue;
    }
    mark_garbage(*c);
    if (c->hyper) stats.flush_hyper++;
    else stats.flush_learned++;
  }
}

void InternalState::mark_satisfied_clauses_as_garbage() {
  // Without new root units since the last pass no clause can have changed status, so the second
  // call from garbage_collection() normally ends here.
  if (last_collect_fixed >= stats.fixed_total) return;
  last_collect_fixed = stats.fixed_total;
  for (Clause* c : clauses) {
    if (c->garbage) continue;
    bool satisfied = false, falsified = false;
    for (int lit : *c) {
      signed char t = fixed(lit);
      if (t > 0) {
        satisfied = true;
        break;
      }
      if (t < 0) falsified = true;
    }
    if (satisfied) mark_garbage(*c);
    else if (falsified) remove_falsified_literals(*c);
  }
}

// Only clauses with at least two literals not false at the root are shortened; the rest are
// left to propagation. Reasons keep their literals since the trail points at them.
void InternalState::remove_falsified_literals(Clause& c) {
  uint32_t num_non_false = 0;
  for (int lit : c)
    if (fixed(lit) >= 0 && ++num_non_false >= 2) break;
  if (num_non_false < 2) return;
  // The proof is told while the clause still has its full literal list; the loop below compacts
  // that list in place.
  if (proof) proof->flush_clause(c);
  uint32_t j = 0;
  for (uint32_t i = 0; i < c.size; i++) {
    int lit = c.literals[i];
    if (fixed(lit) < 0) continue;
    c.literals[j++] = lit;
  }
  stats.collected_bytes += int64_t(shrink_clause(c, j));
}

void InternalState::protect_reasons() {
  for (int lit : trail) {
    const Var& v = var(lit);
    // Root literals are skipped, so their reason clauses may be deleted. A reason pointer may
    // therefore be followed only after checking that the level is not 0.
    if (!v.level) continue;
    Clause* r = v.reason;
    if (!r || r == decision_reason || r == external_reason) continue;
    r->reason = true;
  }
  reasons_protected = true;
}

void InternalState::unprotect_reasons() {
  for (int lit : trail) {
    const Var& v = var(lit);
    if (!v.level) continue;
    Clause* r = v.reason;
    if (!r || r == decision_reason || r == external_reason) continue;
    r->reason = false;
  }
  reasons_protected = false;
}

void InternalState::garbage_collection() {
  const ProfileScope profiling(*this, profile_module::collect);
  if (unsat) return;
  report('G', 1);
  stats.collections++;
  mark_satisfied_clauses_as_garbage();
  bool protect = !reasons_protected;
  if (protect) protect_reasons();
  // The first collection deletes in place even with the arena enabled; copying starts with the
  // second.
  if (opts.arena_use && stats.collections > 1) copy_non_garbage_clauses();
  else delete_garbage_clauses();
  unprotect_reasons();
  report('C', 1);
}

// Drops watches of dead clauses, redirects moved ones and re-establishes binary-first order.
void InternalState::flush_all_occs_and_watches() {
  if (!otab.empty())
    for (int idx = 1; idx <= max_var; idx++) {
      flush_occs(idx);
      flush_occs(-idx);
    }
  if (wtab.empty()) return;
  std::vector<Watch> longs;
  for (int idx = 1; idx <= max_var; idx++) {
    for (int lit : {idx, -idx}) {
      Watches& ws = watches(lit);
      size_t j = 0;
      longs.clear();
      for (const Watch& w0 : ws) {
        Clause* c = w0.clause;
        if (c->garbage && !c->reason) continue;
        if (c->moved) c = c->copy();
        // The first two literals are the watched ones, so the xor cancels lit and leaves the
        // other: for literals 3 and -5 in the list of 3, 3 ^ -5 ^ 3 is -5.
        Watch w{c, c->literals[0] ^ c->literals[1] ^ lit, int(c->size)};
        if (w.size == 2) ws[j++] = w;
        else longs.push_back(w);
      }
      for (const Watch& w : longs) ws[j++] = w;
      ws.resize(j);
    }
  }
}

void InternalState::delete_garbage_clauses() {
  // The watch pass reads the flags of dead clauses, so it has to run before they are freed.
  flush_all_occs_and_watches();
  size_t j = 0;
  for (Clause* c : clauses) {
    if (c->garbage && !c->reason) delete_clause(c);
    else clauses[j++] = c;
  }
  clauses.resize(j);
}

void InternalState::copy_non_garbage_clauses() {
  size_t bytes = 0;
  for (const Clause* c : clauses)
    if (!c->garbage || c->reason) bytes += c->bytes();
  arena.prepare(bytes);
  auto copy = [&](Clause* c) {
    // A clause is reached through two watch lists and again through the clause list; the moved
    // flag makes sure it is copied once.
    if (c->moved || (c->garbage && !c->reason)) return;
    auto* d = reinterpret_cast<Clause*>(arena.copy(c));
    c->moved = true;
    c->set_copy(d);
  };
  if (opts.arena_compact)
    for (Clause* c : clauses)
      if (arena.contains(c)) copy(c);
  if (opts.arena_type >= 2) {
    // clauses in the order the search will visit them: likely-false literals' lists first
    for (int s : {-1, 1}) {
      if (opts.arena_type == 2) {
        for (int v = 1; v <= max_var; v++)
          for (const Watch& w : watches(s * likely_phase(v))) copy(w.clause);
      } else {
        for (int v = queue_last; v; v = links[v].prev)
          for (const Watch& w : watches(s * likely_phase(v))) copy(w.clause);
      }
    }
  }
  // Picks up what the ordered passes did not reach, so each survivor has a copy before pointers
  // are redirected.
  for (Clause* c : clauses) copy(c);
  flush_all_occs_and_watches();
  for (int lit : trail) {
    Var& v = var(lit);
    Clause* r = v.reason;
    if (!v.level || !r || r == decision_reason || r == external_reason) continue;
    if (r->moved) v.reason = r->copy();
  }
  if (conflict && conflict->moved) conflict = conflict->copy();
  size_t j = 0;
  for (Clause* c : clauses) {
    if (c->garbage && !c->reason) {
      delete_clause(c);
      continue;
    }
    Clause* d = c->copy();
    deallocate_clause(c);
    clauses[j++] = d;
  }
  clauses.resize(j);
  if (opts.arena_sort) std::sort(clauses.begin(), clauses.end());
  arena.swap();
  for (Clause* c : clauses) c->moved = false;
}

}  // namespace cdst
