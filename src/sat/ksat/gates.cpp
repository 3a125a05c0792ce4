// Gate extraction for bounded variable elimination: the dispatcher over the gate kinds (ands,
// equivalences, ifthenelse, definition) and the split of the occurrences into gate clauses and
// antecedents. A finder called with literal l and side s puts the gate clauses containing l
// into gate list s and those containing not l into list 1 - s.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

bool ksat_solver::set_gate_mode(stat_id kind) {
  gate_stat = kind;
  return true;
}

// Eliminations that resolved gate clauses count as gate eliminations of the gate's kind; the
// if-then-else finder counts its gates itself when it finds them.
void ksat_solver::inc_gate_eliminated() {
  if (!gate_used) return;
  gate_used = false;
  statistics.inc(st::gates_eliminated);
  if (gate_stat != st::if_else_eliminated) statistics.inc(gate_stat);
}

bool ksat_solver::doveru_find_gates(unsigned pivot) {
  resolve_gate_clauses = false;
  set_gate_mode(st::ands_eliminated);
  gate_used = false;
  if (!opt_flag(extract_use)) return false;
  statistics.inc(st::gates_checked);
  if (watches[NOT(pivot)].size == 0) return false;
  const bool found = doveru_find_equivalence_gate(pivot) || doveru_find_and_gate(pivot, 0) ||
                     doveru_find_and_gate(NOT(pivot), 1) || doveru_find_if_then_else_gate(pivot, 0) ||
                     doveru_find_if_then_else_gate(NOT(pivot), 1) || doveru_find_definition(pivot);
  if (!found) return false;
  statistics.inc(st::gates_extracted);
  gate_used = true;
  return true;
}

// ------------------------------------------------------------------------------------------
// Antecedents: the occurrences that are not gate clauses (gate lists keep occurrence order).

void ksat_solver::get_antecedents(unsigned lit, unsigned side) {
  const std::vector<watch_unit>& gate = gates[side];
  std::vector<watch_unit>& out = antecedents[side];
  const watch_block& block = watches[lit];
  size_t cursor = 0;
  for (uint64_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (cursor < gate.size() && gate[cursor] == u) {
      ++cursor;
      continue;
    }
    out.push_back(u);
  }
}

void ksat_solver::doveru_get_antecedents(unsigned pivot) {
  get_antecedents(pivot, 0);
  get_antecedents(NOT(pivot), 1);
}

}  // namespace kis
