// Dense mode: large-clause watches removed so that a technique can connect clauses as
// occurrence lists; resuming sparse mode rebuilds the watches and propagates the root trail.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Compacts each list in place. Large watches are dropped; a binary goes to the vector for its
// kind, or stays in the list when that vector is null. Each binary sits in two lists, so o > l
// saves or deletes it once: for literals 4 and 9 this happens in the list of 4, and the list of 9
// just drops it.
void ksat_solver::flush_large_watches(zr::zr_vector<litpair>* irredundant,
                                                  zr::zr_vector<litwatch>* redundant) {
  for (unsigned l = 0; l < 2 * vars; l++) {
    watch_block& b = watches[l];
    watch_unit* p = block_begin(b);
    watch_unit* end = block_end(b);
    watch_unit* q = p;
    while (p != end) {
      const watch_unit u = *p++;
      if (!is_binary(u)) {
        // A large watch takes two units, so its second one is skipped and never read as an entry
        // of its own.
        if (p != end) ++p;
        continue;
      }
      const unsigned o = watch_lit(u);
      const bool red = is_redundant(u);
      // Relies on finished root propagation, after which a binary with an assigned literal is
      // satisfied.
      if (values[l] || values[o]) {
        if (o > l) doveru_delete_binary(red, l, o);
        continue;
      }
      if (!irredundant) {
        if (redundant && red) {
          if (o > l) redundant->push_back({l, u});
          continue;
        }
        *q++ = u;
        continue;
      }
      if (red) {
        if (!redundant) {
          *q++ = u;
          continue;
        }
        if (o > l) redundant->push_back({l, u});
        continue;
      }
      if (o > l) irredundant->push_back({{l, o}});
    }
    doveru_resize_vector(b, static_cast<uint64_t>(q - block_begin(b)));
  }
}

// With both vectors null, binaries remain in the lists. Pass the same vectors to
// doveru_resume_sparse_mode, or the binaries saved there are lost.
void ksat_solver::doveru_enter_dense_mode(zr::zr_vector<litpair>* irredundant, zr::zr_vector<litwatch>* redundant) {
  if (irredundant || redundant) flush_large_watches(irredundant, redundant);
  else doveru_flush_large_watches();
  watching = false;
}

void ksat_solver::resume_watching_large_clauses_after_elimination() {
  const size_t end = arena.size();
  for (size_t ref = 0; ref < end;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    // The successor is found before the clause is marked or reordered.
    const size_t next = next_clause_ref(ref);
    if (!c->garbage()) {
      bool drop = false;
      for (unsigned lit : *c)
        if (values[lit] > 0 || (flags[IDX(lit)] & eliminated_flag)) {
          // One true literal or one eliminated variable is enough to discard the clause.
          drop = true;
          break;
        }
      if (drop) {
        doveru_mark_clause_as_garbage(c);
      } else if (doveru_sort_literals(c->size, c->lits)) {
        // Positions 0 and 1 are watched, so the search for a replacement starts again at 2. Each
        // watch carries the other watched literal as its blocking literal.
        c->searched = 2;
        doveru_push_blocking_watch(watches[c->lits[0]], c->lits[1], static_cast<unsigned>(ref));
        doveru_push_blocking_watch(watches[c->lits[1]], c->lits[0], static_cast<unsigned>(ref));
      }
    }
    ref = next;
  }
}

void ksat_solver::resume_watching_irredundant_binaries(const zr::zr_vector<litpair>* irredundant) {
  for (const litpair& p : *irredundant) {
    doveru_push_vectors(watches[p.lits[0]], binary_watch(p.lits[1], false));
    doveru_check_vectors();
    doveru_push_vectors(watches[p.lits[1]], binary_watch(p.lits[0], false));
    doveru_check_vectors();
  }
}

void ksat_solver::completely_resume_watching_binaries(const zr::zr_vector<litwatch>* redundant) {
  for (const litwatch& w : *redundant) {
    const unsigned other = watch_lit(w.unit);
    // The saved unit names only the other literal, so the mirrored entry is built from w.lit with
    // the same redundancy.
    doveru_push_vectors(watches[w.lit], w.unit);
    doveru_push_vectors(watches[other], binary_watch(w.lit, is_redundant(w.unit)));
  }
}

void ksat_solver::resume_watching_binaries_after_elimination(const zr::zr_vector<litwatch>* redundant) {
  for (const litwatch& w : *redundant) {
    const unsigned other = watch_lit(w.unit);
    // Redundant binaries were set aside during elimination and may still mention a variable that
    // has gone. Each pair was saved once, so it is deleted once.
    if ((flags[IDX(w.lit)] & eliminated_flag) || (flags[IDX(other)] & eliminated_flag)) {
      doveru_delete_binary(is_redundant(w.unit), w.lit, other);
      continue;
    }
    doveru_push_vectors(watches[w.lit], w.unit);
    doveru_push_vectors(watches[other], binary_watch(w.lit, is_redundant(w.unit)));
  }
}

void ksat_solver::doveru_resume_sparse_mode(bool after_elimination, zr::zr_vector<litpair>* irredundant,
                                            zr::zr_vector<litwatch>* redundant) {
  // After a contradiction nothing is rebuilt, and the solver stays in dense mode.
  if (inconsistent) return;
  // Occurrence entries must leave the lists before two-unit watches are added, as both share the
  // same storage.
  doveru_flush_large_connected();
  watching = true;
  if (irredundant) resume_watching_irredundant_binaries(irredundant);
  if (after_elimination) {
    if (redundant) resume_watching_binaries_after_elimination(redundant);
    resume_watching_large_clauses_after_elimination();
  } else {
    if (redundant) completely_resume_watching_binaries(redundant);
    doveru_watch_large_clauses();
  }
  // The rebuilt watches have not seen the existing root assignments, so the whole trail is
  // propagated again.
  propagated = 0;
  if (probing) doveru_probing_propagate(nullptr, true);
  else doveru_search_propagate();
}

}  // namespace kis
