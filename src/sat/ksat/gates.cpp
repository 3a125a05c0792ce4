// Gate extraction for bounded variable elimination: the dispatcher, equivalence, AND and
// if-then-else gates, binary marks and the split of the occurrences into gate clauses and
// antecedents. A finder called with literal l and side s puts the gate clauses containing l
// into gate list s and those containing not l into list 1 - s.
#include "framework/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

bool ksat_solver::set_gate_mode(stat_id kind) {
  gate_stat = kind;
  return true;
}

// Eliminations that resolved gate clauses count as gate eliminations of the gate's kind.
void ksat_solver::inc_gate_eliminated() {
  if (!gate_used) return;
  gate_used = false;
  statistics.inc(st::gates_eliminated);
  statistics.inc(gate_stat);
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

uint64_t ksat_solver::doveru_mark_binaries(unsigned lit) {
  const watch_block& block = watches[lit];
  uint64_t count = 0;
  for (uint32_t i = 0; i < block.size; i++) {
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
  for (uint32_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (is_binary(u)) marks[watch_lit(u)] = 0;
  }
}

bool ksat_solver::doveru_find_equivalence_gate(unsigned lit) {
  if (!opt_flag(equivalence_gates_use)) return false;
  if (doveru_mark_binaries(lit) == 0) return false;
  const watch_block& block = watches[NOT(lit)];
  watch_unit found = FREE_UNIT;
  for (uint32_t i = 0; i < block.size; i++) {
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
    for (uint32_t i = 0; i < block.size; i++) {
      const watch_unit u = vectors[block.begin + i];
      if (is_binary(u)) continue;
      clause* c = ref_clause(u);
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
  for (unsigned other : *ref_clause(base))
    if (other != not_lit && !values[other]) marks[NOT(other)] = 0;
  const watch_block& block = watches[lit];
  for (uint32_t i = 0; i < block.size; i++) {
    const watch_unit u = vectors[block.begin + i];
    if (!is_binary(u)) continue;
    const unsigned other = watch_lit(u);
    if (marks[other]) {
      marks[other] = 0;
      continue;
    }
    gates[side].push_back(u);
  }
  gates[1 - side].push_back(base);
  set_gate_mode(st::ands_eliminated);
  statistics.inc(st::ands_extracted);
  return true;
}

// ------------------------------------------------------------------------------------------
// If-then-else gates: (l b c) (l -b e) (-l b -c) (-l -b -e).

bool ksat_solver::get_ternary_clause(unsigned ref, unsigned& a, unsigned& b, unsigned& c) {
  clause* k = ref_clause(ref);
  if (k->garbage()) return false;
  unsigned found[3];
  unsigned n = 0;
  for (unsigned lit : *k) {
    const int8_t v = values[lit];
    if (v > 0) {
      doveru_mark_clause_as_garbage(k);
      return false;
    }
    if (v < 0) continue;
    if (n == 3) return false;
    found[n++] = lit;
  }
  if (n != 3) return false;
  a = found[0];
  b = found[1];
  c = found[2];
  return true;
}

bool ksat_solver::match_ternary_ref(unsigned ref, unsigned a, unsigned b, unsigned c) {
  clause* k = ref_clause(ref);
  if (k->garbage()) return false;
  unsigned count = 0;
  for (unsigned lit : *k) {
    const int8_t v = values[lit];
    if (v > 0) {
      doveru_mark_clause_as_garbage(k);
      return false;
    }
    if (v < 0) continue;
    if (lit != a && lit != b && lit != c) return false;
    ++count;
  }
  if (count != 3) resolve_gate_clauses = true;
  return true;
}

bool ksat_solver::match_ternary_watch(watch_unit unit, unsigned a, unsigned b, unsigned c) {
  if (is_binary(unit)) {
    const unsigned other = watch_lit(unit);
    if (other != b && other != c) return false;
    resolve_gate_clauses = true;
    return true;
  }
  return match_ternary_ref(unit, a, b, c);
}

bool ksat_solver::find_ternary_clause(uint64_t& steps, unsigned a, unsigned b, unsigned c, uint64_t& position) {
  const watch_block& block = watches[a];
  for (uint32_t i = 0; i < block.size; i++) {
    ++steps;
    if (match_ternary_watch(vectors[block.begin + i], a, b, c)) {
      position = block.begin + i;
      return true;
    }
  }
  return false;
}

static void lit_to_front(unsigned lit, unsigned& a, unsigned& b, unsigned& c) {
  if (b == lit) std::swap(a, b);
  else if (c == lit) std::swap(a, c);
}

bool ksat_solver::doveru_find_if_then_else_gate(unsigned lit, unsigned side) {
  if (!opts.present || !opt_flag(if_then_else_gates_use)) return false;
  const watch_block& block = watches[lit];
  const uint32_t n = block.size;
  if (n == 0) return false;
  uint64_t large = 0;
  for (uint32_t i = 0; i < n; i++)
    if (!is_binary(vectors[block.begin + i])) ++large;
  const uint64_t limit = static_cast<uint64_t>(opt(eliminate_occur_limit));
  if (limit == 0 || large * large > limit) return false;
  const unsigned not_lit = NOT(lit);
  uint64_t steps = 0;
  for (uint32_t i = 0; i + 1 < n && steps < limit; i++) {
    const watch_unit ui = vectors[block.begin + i];
    if (is_binary(ui)) continue;
    unsigned x = 0, b = 0, c = 0;
    if (!get_ternary_clause(ui, x, b, c)) continue;
    lit_to_front(lit, x, b, c);
    for (uint32_t j = i + 1; j < n && steps < limit; j++) {
      const watch_unit uj = vectors[block.begin + j];
      if (is_binary(uj) || ref_clause(uj)->garbage()) continue;
      unsigned w = 0, y = 0, z = 0;
      if (!get_ternary_clause(uj, w, y, z)) continue;
      lit_to_front(lit, w, y, z);
      if (IDX(z) == IDX(b)) std::swap(y, z);
      if (y != NOT(b) || IDX(z) == IDX(c)) continue;
      resolve_gate_clauses = false;
      uint64_t pos1 = 0, pos2 = 0;
      if (!find_ternary_clause(steps, not_lit, b, NOT(c), pos1)) continue;
      if (!find_ternary_clause(steps, not_lit, NOT(b), NOT(z), pos2)) continue;
      gates[side].push_back(ui);
      gates[side].push_back(uj);
      const unsigned other = 1 - side;
      if (pos1 <= pos2) {
        gates[other].push_back(vectors[pos1]);
        if (pos2 != pos1) gates[other].push_back(vectors[pos2]);
      } else {
        gates[other].push_back(vectors[pos2]);
        gates[other].push_back(vectors[pos1]);
      }
      set_gate_mode(st::if_else_eliminated);
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------------------------------
// Antecedents: the occurrences that are not gate clauses (gate lists keep occurrence order).

void ksat_solver::get_antecedents(unsigned lit, unsigned side) {
  const std::vector<watch_unit>& gate = gates[side];
  std::vector<watch_unit>& out = antecedents[side];
  const watch_block& block = watches[lit];
  size_t cursor = 0;
  for (uint32_t i = 0; i < block.size; i++) {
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
