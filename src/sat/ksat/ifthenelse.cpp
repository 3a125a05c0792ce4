// If-then-else gates for elimination: (l b c) (l -b e) (-l b -c) (-l -b -e), found among the
// ternary clauses of the pivot.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Finds four clauses that define the pivot by a condition: with b false the first and third force
// l to equal -c, with b true the second and fourth force it to equal -e. Two ternary clauses of l
// with opposite signs of b are paired, then the list of -l is searched for both partners. False
// literals are ignored, so longer clauses can qualify, and satisfied clauses found while reading
// literals become garbage.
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
  // A clause with fewer of the three literals implies the one sought, so it is accepted, and the
  // flag records the inexact match.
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
  return match_ternary_ref(watch_ref(unit), a, b, c);
}

bool ksat_solver::find_ternary_clause(uint64_t& steps, unsigned a, unsigned b, unsigned c, uint64_t& position) {
  const watch_block& block = watches[a];
  for (uint64_t i = 0; i < block.size; i++) {
    ++steps;
    if (match_ternary_watch(vectors[block.begin + i], a, b, c)) {
      // An index into vectors as a whole, not an offset within the list, so the caller can read
      // the entry directly.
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
  const uint64_t n = block.size;
  if (n == 0) return false;
  uint64_t large = 0;
  for (uint64_t i = 0; i < n; i++)
    if (!is_binary(vectors[block.begin + i])) ++large;
  const uint64_t limit = static_cast<uint64_t>(opt(eliminate_occur_limit));
  // Bounds the number of pairs: with a limit of 100, ten large clauses pass and eleven (121) do
  // not. Binaries are not counted.
  if (limit == 0 || large * large > limit) return false;
  const unsigned not_lit = NOT(lit);
  uint64_t steps = 0;
  for (uint64_t i = 0; i + 1 < n && steps < limit; i++) {
    const watch_unit ui = vectors[block.begin + i];
    if (is_binary(ui)) continue;
    unsigned x = 0, b = 0, c = 0;
    if (!get_ternary_clause(watch_ref(ui), x, b, c)) continue;
    lit_to_front(lit, x, b, c);
    for (uint64_t j = i + 1; j < n && steps < limit; j++) {
      const watch_unit uj = vectors[block.begin + j];
      if (is_binary(uj) || ref_clause(watch_ref(uj))->garbage()) continue;
      unsigned w = 0, y = 0, z = 0;
      if (!get_ternary_clause(watch_ref(uj), w, y, z)) continue;
      lit_to_front(lit, w, y, z);
      // Puts the literal on the variable of b into y, if there is one. The next test then needs y
      // to be the negation of b and z to be on another variable than c.
      if (IDX(z) == IDX(b)) std::swap(y, z);
      if (y != NOT(b) || IDX(z) == IDX(c)) continue;
      resolve_gate_clauses = false;
      uint64_t pos1 = 0, pos2 = 0;
      if (!find_ternary_clause(steps, not_lit, b, NOT(c), pos1)) continue;
      if (!find_ternary_clause(steps, not_lit, NOT(b), NOT(z), pos2)) continue;
      gates[side].push_back(ui);
      gates[side].push_back(uj);
      const unsigned other = 1 - side;
      // Gate lists must follow the order of the occurrences, because get_antecedents compares them
      // in a single pass with one cursor. ui and uj are in order already, since i < j.
      if (pos1 <= pos2) {
        gates[other].push_back(vectors[pos1]);
        gates[other].push_back(vectors[pos2]);
      } else {
        gates[other].push_back(vectors[pos2]);
        gates[other].push_back(vectors[pos1]);
      }
      set_gate_mode(st::if_else_eliminated);
      statistics.inc(st::if_else_eliminated);
      return true;
    }
  }
  return false;
}

}  // namespace kis
