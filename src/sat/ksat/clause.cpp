// Clause creation, connection and deletion.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// A binary clause has no arena storage: it exists only as one watch unit in each of its two
// literals' lists, each naming the other literal. The result is therefore INVALID_REF even on
// success, and callers must not read it as a clause position.
unsigned ksat_solver::new_binary_clause(bool original, bool redundant, unsigned a, unsigned b) {
  doveru_push_vectors(watches[a], binary_watch(b, redundant));
  doveru_push_vectors(watches[b], binary_watch(a, redundant));
  if (redundant) {
    statistics.inc(st::clauses_redundant);
  } else {
    // Additions are marked for irredundant clauses alone; doveru_delete_binary mirrors this for
    // removals.
    mark_added_literal(a);
    mark_added_literal(b);
    statistics.inc(st::clauses_irredundant);
  }
  statistics.inc(st::clauses_added);
  if (original) {
    statistics.inc(st::clauses_original);
  } else {
    // Derived clauses go to the checker and the proof, while original ones are input and need no
    // derivation.
    doveru_check_and_add_binary(a, b);
    doveru_add_binary_to_proof(a, b);
  }
  return INVALID_REF;
}

unsigned ksat_solver::new_large_clause(bool original, bool redundant, unsigned glue, unsigned size,
                                       const unsigned* lits) {
  const unsigned ref = doveru_allocate_clause(size);
  // A failed allocation leaves before any watch, marker or counter has changed.
  if (allocation_failed) return INVALID_REF;
  clause* c = ref_clause(ref);
  c->reserved = 0;
  c->glue = glue;
  c->flags = 0;
  const bool keep = glue <= tier1_limit;
  if (keep) c->set(keep_flag);
  if (redundant) c->set(redundant_flag);
  c->used = 0;
  c->spare = 0;
  // Positions 0 and 1 are the watched ones, so position 2 is the first unwatched literal. The
  // sweep and the rewatching restore the same value.
  c->searched = 2;
  c->size = size;
  for (unsigned i = 0; i < size; i++) c->lits[i] = lits[i];
  // With watching on, two literals are watched and each entry carries the other one as blocker.
  // Otherwise the clause is entered in the list of each of its literals.
  if (watching) {
    doveru_push_blocking_watch(watches[c->lits[0]], c->lits[1], ref);
    doveru_push_blocking_watch(watches[c->lits[1]], c->lits[0], ref);
  } else {
    doveru_connect_clause(c);
  }
  if (redundant) {
    // Set only while no reducible clause is known, so later clauses do not displace the earlier
    // one; last_irredundant instead moves on with each new irredundant clause.
    if (!keep && first_reducible == INVALID_REF) first_reducible = ref;
    statistics.inc(st::clauses_redundant);
  } else {
    doveru_mark_added_literals(size, c->lits);
    last_irredundant = ref;
    statistics.inc(st::clauses_irredundant);
  }
  statistics.inc(st::clauses_added);
  if (original) {
    statistics.inc(st::clauses_original);
  } else {
    doveru_check_and_add_clause(*c);
    doveru_add_clause_to_proof(*c);
  }
  return ref;
}

unsigned ksat_solver::doveru_new_original_clause() {
  const unsigned size = static_cast<unsigned>(clause_stack.size());
  // Sorting puts the best literals to watch at positions 0 and 1 before the clause is attached.
  // The two functions for derived clauses keep the order of clause_stack as it is.
  doveru_sort_literals(size, clause_stack.data());
  const unsigned ref = size == 2 ? new_binary_clause(true, false, clause_stack[0], clause_stack[1])
                                 : new_large_clause(true, false, 0, size, clause_stack.data());
  doveru_defrag_watches_if_needed();
  return ref;
}

unsigned ksat_solver::doveru_new_irredundant_clause() {
  const unsigned size = static_cast<unsigned>(clause_stack.size());
  const unsigned ref = size == 2 ? new_binary_clause(false, false, clause_stack[0], clause_stack[1])
                                 : new_large_clause(false, false, 0, size, clause_stack.data());
  doveru_defrag_watches_if_needed();
  return ref;
}

unsigned ksat_solver::doveru_new_redundant_clause(unsigned glue) {
  const unsigned size = static_cast<unsigned>(clause_stack.size());
  const unsigned ref = size == 2 ? new_binary_clause(false, true, clause_stack[0], clause_stack[1])
                                 : new_large_clause(false, true, glue, size, clause_stack.data());
  doveru_defrag_watches_if_needed();
  return ref;
}

// Takes its literals directly instead of from clause_stack, and does not run the defragmentation
// step that ends the stack-based variants.
void ksat_solver::doveru_new_binary_clause(bool redundant, unsigned a, unsigned b) {
  new_binary_clause(false, redundant, a, b);
}

// Enters one unit per literal, holding just the reference. Blocking watches take two units per
// large clause, so code that walks a list must know which form it is in.
void ksat_solver::doveru_connect_clause(clause* c) {
  const unsigned ref = clause_ref(c);
  const unsigned limit = 2 * vars;
  for (unsigned lit : *c) {
    if (lit >= limit) break;
    doveru_push_vectors(watches[lit], value_unit(ref));
  }
}

// The clause stays in the arena until a sweep reaches it. Counters, checker and proof are settled
// here, so the sweep does not repeat them; a second call on the same clause would count it twice.
void ksat_solver::doveru_mark_clause_as_garbage(clause* c) {
  if (!c->redundant()) doveru_mark_removed_literals(c);
  doveru_remove_checker_clause(*c);
  doveru_delete_clause_from_proof(*c);
  statistics.dec(c->redundant() ? st::clauses_redundant : st::clauses_irredundant);
  c->set(garbage_flag);
  statistics.add(st::arena_garbage, clause_footprint(c) * sizeof(dsize_t));
}

// Takes back the bytes counted as garbage and returns the next reference, from which the sweep
// continues. The clause's words are left untouched.
size_t ksat_solver::doveru_delete_clause(clause* c) {
  const size_t ref = clause_ref(c);
  const size_t next = next_clause_ref(ref);
  statistics.sub(st::arena_garbage, (next - ref) * sizeof(dsize_t));
  statistics.inc(st::clauses_deleted);
  return next;
}

// Leaves the watch lists alone: the caller has to drop both units itself.
void ksat_solver::doveru_delete_binary(bool redundant, unsigned a, unsigned b) {
  if (!redundant) {
    mark_removed_literal(a);
    mark_removed_literal(b);
  }
  doveru_remove_checker_binary(a, b);
  doveru_delete_binary_from_proof(a, b);
  statistics.dec(redundant ? st::clauses_redundant : st::clauses_irredundant);
  statistics.inc(st::clauses_deleted);
}

// Brings the best literal to watch to position 'start': unassigned, then true on the lowest
// level, then false on the highest level; ties keep the earlier literal. The value of the
// literal left at 'start', 101 after an error.
int8_t ksat_solver::move_smallest_literal_to_front(bool satisfied_is_enough, unsigned start, unsigned size,
                                                   unsigned* lits) {
  if (size < 2) {
    ZR_LOGF(error, ksat, "move_smallest_literal_to_front", "Sort: size (%d) < 2", static_cast<int>(size));
    return 101;
  }
  if (start >= size) {
    ZR_LOGF(error, ksat, "move_smallest_literal_to_front", "Sort: start pos (%d) >= size (%d)", static_cast<int>(start),
            static_cast<int>(size));
    return 101;
  }
  if (values.size() < 2 * static_cast<size_t>(vars)) {
    ZR_LOGF(error, ksat, "move_smallest_literal_to_front", "Sort: value size (%zd) < lits (%d)", values.size(),
            static_cast<int>(2 * vars));
    return 101;
  }
  const unsigned a = lits[start];
  int8_t u = values[a];
  // Nothing can beat an unassigned literal, nor a true one when satisfied_is_enough is set, so the
  // scan is skipped.
  if (u == 0 || (u > 0 && satisfied_is_enough)) return u;
  unsigned best = start;
  unsigned k = assigned[IDX(a)].level;
  for (unsigned i = start + 1; i < size; i++) {
    const unsigned b = lits[i];
    const int8_t v = values[b];
    if (v == 0 || (v > 0 && satisfied_is_enough)) {
      lits[start] = b;
      lits[i] = a;
      return v;
    }
    const unsigned l = assigned[IDX(b)].level;
    // With satisfied_is_enough off, take false on level 3, false on 5, true on 4, true on 2. Each
    // beats the one before, and the last is swapped to 'start'.
    bool better = false;
    if (u < 0 && v > 0) better = true;
    else if (u < 0 && v < 0 && l > k) better = true;
    else if (u > 0 && v > 0 && l < k) better = true;
    if (better) {
      best = i;
      u = v;
      k = l;
    }
  }
  if (best != start) {
    lits[start] = lits[best];
    lits[best] = a;
  }
  return u;
}

bool ksat_solver::doveru_sort_literals(unsigned size, unsigned* lits) {
  const int8_t u = move_smallest_literal_to_front(false, 0, size, lits);
  if (u == 101) return false;
  if (size <= 2) return true;
  // If position 0 is not false, any true literal will do for position 1. If it is false, every
  // literal is false, and the second call picks the highest level among the rest.
  return move_smallest_literal_to_front(u >= 0, 1, size, lits) != 101;
}

}  // namespace kis
