// AND gates for elimination: the binary clauses of a literal and one clause of its negation
// that together define it; the binary marks are shared with the equivalence finder.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Returns the number of distinct partner literals, so a repeated binary counts once. The marks
// stay set for the caller, who has to clear them over the same watch list.
uint64_t ksat_solver::doveru_mark_binaries(unsigned lit) {
  const watch_block& block = watches[lit];
  uint64_t count = 0;
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (!is_binary(u)) continue;
    const unsigned other = watch_lit(u);
    if (marks[other]) continue;
    marks[other] = 1;
    ++count;
  }
  return count;
}

void ksat_solver::doveru_unmark_binaries(unsigned lit) {
  const watch_block& block = watches[lit];
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (is_binary(u)) marks[watch_lit(u)] = 0;
  }
}

// Example: the binaries (x -a) and (x -b) mark -a and -b. The clause (-x a b) then fits as base,
// because the negations of a and b are both marked, and -x is the conjunction of -a and -b.
bool ksat_solver::doveru_find_and_gate(unsigned lit, unsigned side) {
  if (!opt_flag(and_gates_use)) return false;
  const unsigned not_lit = NOT(lit);
  const uint64_t marked = doveru_mark_binaries(lit);
  if (marked == 0) return false;
  if (marked == 1 || watches[not_lit].size == 0) {
    doveru_unmark_binaries(lit);
    return false;
  }
  watch_unit base = FREE_UNIT;
  {
    const watch_block& block = watches[not_lit];
    for (uint64_t i = 0; i < block.size; i++) {
      const watch_unit u = vectors[block.begin + i];
      if (is_binary(u)) continue;
      clause* c = ref_clause(watch_ref(u));
      if (c->garbage()) continue;
      bool satisfied = false, candidate = true;
      for (unsigned other : *c) {
        if (other == not_lit) continue;
        const int8_t v = values[other];
        if (v > 0) {
          satisfied = true;
          break;
        }
        if (v < 0) continue;
        if (!marks[NOT(other)]) {
          candidate = false;
          break;
        }
      }
      if (satisfied) {
        // A satisfied clause is dropped on the way, even when no gate is found in the end.
        doveru_mark_clause_as_garbage(c);
        continue;
      }
      if (!candidate) continue;
      base = u;
      break;
    }
  }
  if (base == FREE_UNIT) {
    doveru_unmark_binaries(lit);
    return false;
  }
  // Clearing the marks of the gate's inputs turns their meaning round: in the walk below an
  // unmarked partner belongs to the gate, while a marked one is passed over and cleared, so no
  // mark outlives the call.
  for (unsigned other : *ref_clause(watch_ref(base)))
    if (other != not_lit && !values[other]) marks[NOT(other)] = 0;
  const watch_block& block = watches[lit];
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (!is_binary(u)) continue;
    const unsigned other = watch_lit(u);
    if (marks[other]) {
      marks[other] = 0;
      continue;
    }
    gates[side].push_back(u);
  }
  // The base clause holds the negated literal, hence the opposite side.
  gates[1 - side].push_back(base);
  set_gate_mode(st::ands_eliminated);
  statistics.inc(st::ands_extracted);
  return true;
}

}  // namespace kis
