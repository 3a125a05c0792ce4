// On-the-fly strengthening of reason clauses during conflict analysis, and the subsumption of
// the conflicting clause by the strengthened one.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Removes 'lit' from clause c and hands back the shorter clause as the new conflict.
// antecedent_size, not c->size, picks the path, because c may still hold literals assigned at
// level 0. The result is either c itself, shrunk in place, or the clause at conflict_ptr(), which
// doveru_on_the_fly_subsume tells apart by its pointer.
clause* ksat_solver::doveru_on_the_fly_strengthen(clause* c, unsigned lit) {
  if (!c->redundant()) mark_removed_literal(lit);
  // two literals left besides 'lit' (whatever the clause's size): a binary clause replaces it
  if (antecedent_size == 3) return binary_on_the_fly_strengthen(c, lit);
  return large_on_the_fly_strengthen(c, lit);
}

clause* ksat_solver::binary_on_the_fly_strengthen(clause* c, unsigned lit) {
  const unsigned ref = clause_ref(c);
  {
    // Level 0 literals are skipped: in {lit, x, y, z} with z at level 0, a is x and b is y. Fewer
    // than two left would leave INVALID_LIT here, so antecedent_size must be exact.
    unsigned a = INVALID_LIT, b = INVALID_LIT;
    for (unsigned other : *c) {
      if (other == lit || assigned[IDX(other)].level == 0) continue;
      if (a == INVALID_LIT) a = other;
      else if (b == INVALID_LIT) b = other;
    }
    const bool redundant = c->redundant();
    doveru_new_binary_clause(redundant, a, b);
    doveru_remove_blocking_watch(watches[c->lits[0]], ref);
    doveru_remove_blocking_watch(watches[c->lits[1]], ref);
    doveru_mark_clause_as_garbage(c);
    clause* conflict = conflict_ptr();
    conflict->size = 2;
    conflict->lits[0] = a;
    conflict->lits[1] = b;
    conflict->put(redundant_flag, redundant);
    statistics.inc(st::conflicts);
    return conflict;
  }
}

clause* ksat_solver::large_on_the_fly_strengthen(clause* c, unsigned lit) {
  const unsigned ref = clause_ref(c);
  statistics.inc(st::on_fly_strengthened);
  unsigned* lits = c->lits;
  // After the swap 'lit' sits at position 1, where the loop below overwrites it, and lits[0] keeps
  // its watch. This needs 'lit' to be one of the two watched literals.
  if (lits[0] == lit) std::swap(lits[0], lits[1]);
  doveru_remove_blocking_watch(watches[lit], ref);
  doveru_shrink_clause_in_proof(*c, lit, lits[0]);
  doveru_check_shrink_clause(*c, lit, lits[0]);
  const unsigned old_size = c->size;
  unsigned j = 1;
  for (unsigned i = 2; i < old_size; i++) {
    const unsigned other = lits[i];
    if (assigned[IDX(other)].level == 0) continue;
    lits[j++] = other;
    if (!c->redundant()) mark_added_literal(other);
  }
  const unsigned new_size = j;
  mark_shrunken(c, old_size);
  c->size = new_size;
  c->searched = 2;
  // Glue stays below the size: a clause cut to 3 literals with glue 5 gets glue 2.
  if (c->redundant() && c->glue >= new_size) doveru_promote_clause(c, new_size - 1);
  // The literal of the highest level becomes the second watch, as backtracking unassigns it first.
  unsigned best = 1;
  unsigned best_level = assigned[IDX(lits[1])].level;
  for (unsigned i = 2; i < new_size; i++) {
    const unsigned l = assigned[IDX(lits[i])].level;
    if (l > best_level) {
      best_level = l;
      best = i;
    }
  }
  std::swap(lits[1], lits[best]);
  doveru_push_blocking_watch(watches[lits[1]], lits[0], ref);
  // the first literal's watch takes the new second literal as its blocking literal
  watch_block& first = watches[lits[0]];
  watch_unit* p = block_begin(first);
  watch_unit* end = block_end(first);
  while (p != end) {
    const watch_unit u = *p++;
    // A binary watch is one unit, a large one is two: blocking literal, then reference.
    if (is_binary(u)) continue;
    if (p == end) break;
    if (watch_ref(*p) == ref) {
      p[-1] = value_unit(lits[1]);
      break;
    }
    ++p;
  }
  statistics.inc(st::conflicts);
  return c;
}

void ksat_solver::doveru_on_the_fly_subsume(clause* s, clause* d) {
  if (d == conflict_ptr()) return;  // a binary conflict has no arena record to remove
  doveru_mark_clause_as_garbage(d);
  statistics.inc(st::on_fly_subsumed);
  if (d->redundant()) {
    if (!s->redundant() || s->keep()) return;
    if (s->glue > d->glue) doveru_promote_clause(s, d->glue);
    if (s->glue <= static_cast<uint64_t>(opt(tier2)) && s->used <= 1) s->used = 2;
    return;
  }
  // A redundant s must take over the irredundant role of d, or a later clause reduction could drop
  // a needed constraint.
  if (!s->redundant()) return;
  if (s == conflict_ptr()) {
    const unsigned a = s->lits[0], b = s->lits[1];
    watch_block& ba = watches[a];
    watch_block& bb = watches[b];
    // The flag is cleared in the last entry of each list, so nothing may be pushed there between
    // creating the binary and this call.
    if (ba.size) vectors[ba.begin + ba.size - 1].flags &= static_cast<uint8_t>(~W_REDUNDANT);
    if (bb.size) vectors[bb.begin + bb.size - 1].flags &= static_cast<uint8_t>(~W_REDUNDANT);
    s->clear(redundant_flag);
  } else {
    s->clear(redundant_flag);
    const unsigned ref = clause_ref(s);
    if (last_irredundant == INVALID_REF || ref > last_irredundant) last_irredundant = ref;
  }
  statistics.inc(st::clauses_irredundant);
  statistics.dec(st::clauses_redundant);
}

}  // namespace kis
