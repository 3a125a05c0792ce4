// Propagation in dense mode: root units over the full occurrence lists, satisfied clauses
// collected on the way.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Walks every occurrence of the negated literal for each trail entry, binary entries inline and
// larger clauses through the arena. A clause with one unassigned literal left forces it through
// assign, which feeds the loop in doveru_dense_propagate; a clause with none left and no true
// literal returns false. That false becomes the empty clause and sets inconsistent.
bool ksat_solver::non_watching_propagate_literal(unsigned lit) {
  const unsigned not_lit = NOT(lit);
  watch_block& block = watches[not_lit];
  const uint64_t size = block.size;
  // Charges list scanning by blocks of 32 entries: 100 entries give 1 + 131 / 32 = 5 ticks, and
  // each large clause visited adds one more.
  uint64_t ticks = 1 + (static_cast<uint64_t>(size) + 31) / 32;
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (is_binary(u)) {
      const unsigned other = watch_lit(u);
      const int8_t v = values[other];
      if (v > 0) continue;
      if (v < 0) return false;
      assign(other, 0, not_lit, static_cast<uint16_t>(binary_bit | (is_redundant(u) ? redundant_bit : 0)));
      unit_bookkeeping(other, true);
      continue;
    }
    ++ticks;
    clause* c = ref_clause(watch_ref(u));
    if (c->garbage()) continue;
    unsigned open = INVALID_LIT;
    bool satisfied = false, two_open = false;
    for (unsigned other : *c) {
      if (other == not_lit) continue;
      const int8_t v = values[other];
      if (v > 0) {
        satisfied = true;
        break;
      }
      if (v < 0) continue;
      // A second unassigned literal settles that nothing can be forced, so the scan stops early.
      if (open != INVALID_LIT) {
        two_open = true;
        break;
      }
      open = other;
    }
    if (satisfied) {
      doveru_mark_clause_as_garbage(c);
      continue;
    }
    if (two_open) continue;
    if (open == INVALID_LIT) return false;
    assign(open, 0, watch_ref(u), 0);
    unit_bookkeeping(open, true);
  }
  statistics.add(st::ticks, ticks);
  statistics.add(st::dense_ticks, ticks);
  return true;
}

bool ksat_solver::doveru_dense_propagate() {
  profiling.start(pm_propagate);
  const size_t p0 = propagated;
  bool ok = true;
  while (ok && propagated < trail.size()) ok = non_watching_propagate_literal(trail[propagated++]);
  statistics.add(st::dense_propagations, propagated - p0);
  statistics.add(st::propagations, propagated - p0);
  // The guard keeps the empty clause from being added twice.
  if (!ok && !inconsistent) {
    doveru_check_and_add_empty();
    doveru_add_empty_to_proof();
    inconsistent = true;
  }
  profiling.stop(pm_propagate);
  return ok;
}

}  // namespace kis
