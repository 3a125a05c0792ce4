// Equivalence gates for elimination: a binary clause of a literal whose mirror image is a
// binary clause of its negation.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

bool ksat_solver::doveru_find_equivalence_gate(unsigned lit) {
  if (!opt_flag(equivalence_gates_use)) return false;
  if (doveru_mark_binaries(lit) == 0) return false;
  const watch_block& block = watches[NOT(lit)];
  watch_unit found = FREE_UNIT;
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (is_binary(u) && marks[NOT(watch_lit(u))]) {
      found = u;
      break;
    }
  }
  doveru_unmark_binaries(lit);
  if (found == FREE_UNIT) return false;
  gates[1].push_back(found);
  gates[0].push_back(binary_watch(NOT(watch_lit(found)), is_redundant(found)));
  set_gate_mode(st::equivals_eliminated);
  statistics.inc(st::equivals_extracted);
  return true;
}

}  // namespace kis
