// Equivalent literal substitution: strongly connected components of the binary implication
// graph (Tarjan without recursion), every literal replaced by the smallest literal of its class,
// the replaced variables removed and saved for the model extension.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Runs rounds of substitution until one removes nothing, costs too much or the round limit is
// reached. A round maps literals to representatives in repr, adds the equivalences to the proof,
// rewrites binary clauses in the watch lists, then large clauses in the arena, and last takes the
// equivalences out again. Large watches are lost on the way and rebuilt at the end. Units found by
// a step are collected and propagated only when that step has finished walking its data.
void ksat_solver::doveru_substitute() {
  if (inconsistent) return;
  large_watches_after_binaries = false;
  if (!opts.present || !opt_flag(substitute_use)) return;
  if (check_terminate(8)) return;
  substitute_rounds();
}

void ksat_solver::substitute_rounds() {
  profile_scope scope(profiling, pm_substitute);
  statistics.inc(st::substitutions);
  const unsigned max_rounds = static_cast<unsigned>(opt(ksat_param::substitute_rounds));
  const uint64_t factor = static_cast<uint64_t>(opt(substitute_effort)) / 1000;
  for (unsigned round = 1; round <= max_rounds; round++) {
    const uint64_t before = statistics.get(st::substitute_ticks);
    if (!substitute_round(round)) break;
    const uint64_t spent = statistics.get(st::substitute_ticks) - before;
    // The budget is per round, not a sum, and is compared after the round is done. With a factor
    // of 10 and 5000 search ticks since last.ticks.probe, a round above 50000 ticks is the last.
    const uint64_t limit = (statistics.get(st::search_ticks) - last.ticks.probe) * factor;
    if (spent > limit) break;
  }
  if (inconsistent) return;
  // substitute_binaries dropped the large watches and substitute_clauses changed literals without
  // touching watches, so large clauses are watched anew here and propagation restarts from the
  // first trail entry.
  doveru_watch_large_clauses();
  large_watches_after_binaries = true;
  propagated = 0;
  doveru_probing_propagate(nullptr, true);
}

bool ksat_solver::substitute_round(unsigned round) {
  const unsigned before = active;
  std::vector<unsigned> repr(2 * static_cast<size_t>(vars), INVALID_LIT);
  determine_representatives(repr);
  if (!inconsistent) {
    std::vector<bool> substituted;
    // The equivalences must stay in the proof until both rewriting steps are over, since the new
    // clauses are derived from them.
    const bool any = add_representative_equivalences(repr, substituted);
    substitute_binaries(repr);
    substitute_clauses(repr);
    if (any) remove_representative_equivalences(repr, substituted);
  }
  const unsigned removed = before - active;
  if (!quiet && phase_lines_on())
    ksat_phase("substitute", st::substitutions,
               zr::ssb("round %u removed %u variables %.0f%%", round, removed,
                       before ? 100.0 * removed / before : 0.0)
                   .c_str());
  statistics.check_statistics();
  doveru_report(removed == 0, 'd', "remove");
  // A round that removed no variable ends the loop in substitute_rounds.
  return !inconsistent && removed != 0;
}

void ksat_solver::determine_representatives(std::vector<unsigned>& repr) {
  const size_t lits = 2 * static_cast<size_t>(vars);
  // visit holds the discovery number, with 0 for not seen; low is the smallest number found
  // reachable. work drives the search and component holds literals whose class is still open.
  std::vector<unsigned> visit(lits, 0), low(lits, 0);
  std::vector<unsigned> work, component, unit_list;
  uint64_t ticks = 0;
  unsigned visits = 0;
  auto active_lit = [this](unsigned lit) { return (flags[IDX(lit)] & active_flag) != 0; };
  auto list_ticks = [this](unsigned lit) -> uint64_t {
    const uint64_t n = watches[NOT(lit)].size;
    return n ? 1 + (n + 31) / 32 : 1;
  };
  bool abandoned = false;
  for (unsigned root = 0; root < lits && !abandoned; root++) {
    if (visit[root] || !active_lit(root)) continue;
    const unsigned first = visits + 1;
    bool unit_found = false;
    work.push_back(root);
    while (!work.empty() && !abandoned) {
      const unsigned top = work.back();
      if (top != INVALID_LIT) {
        // A literal can be pushed by several predecessors before its first visit; the later copies
        // are dropped here.
        if (visit[top]) {
          work.pop_back();
          continue;
        }
        // The INVALID_LIT marker goes above the literal, so when it surfaces all successors are
        // done and the literal below it can be finished.
        work.push_back(INVALID_LIT);
        component.push_back(top);
        visit[top] = low[top] = ++visits;
        ticks += list_ticks(top);
        // A clause {NOT(top), other} is the implication from top to other, so the successors of a
        // literal stand in the list of its negation.
        const watch_block& b = watches[NOT(top)];
        for (uint64_t i = 0; i < b.size; i++) {
          const watch_unit u = vectors[b.begin + i];
          if (!is_binary(u)) continue;
          const unsigned other = watch_lit(u);
          if (active_lit(other) && !visit[other]) work.push_back(other);
        }
        continue;
      }
      work.pop_back();
      const unsigned lit = work.back();
      work.pop_back();
      ticks += list_ticks(lit);
      unsigned lowest = low[lit];
      const watch_block& b = watches[NOT(lit)];
      for (uint64_t i = 0; i < b.size; i++) {
        const watch_unit u = vectors[b.begin + i];
        if (!is_binary(u)) continue;
        const unsigned other = watch_lit(u);
        if (active_lit(other) && low[other] < lowest) lowest = low[other];
      }
      if (lowest != visit[lit]) {
        low[lit] = lowest;
        continue;
      }
      size_t pos = component.size();
      unsigned representative = INVALID_LIT;
      do {
        const unsigned m = component[--pos];
        // Taking the smallest keeps the two polarities in step: class {4, 7} gives 4 and its
        // mirror {5, 6} gives 5, which is NOT(4).
        if (m < representative) representative = m;
        if (m == lit) break;
      } while (pos > 0);
      for (size_t i = pos; i < component.size() && !abandoned; i++) {
        const unsigned m = component[i];
        repr[m] = representative;
        // The largest value, so a closed class can no longer lower the number of a literal
        // finished later.
        low[m] = INVALID_LIT;
        const unsigned other = repr[NOT(m)];
        if (other == INVALID_LIT) continue;
        if (other == representative) {
          // m and its negation are in one class, so the binary clauses contradict each other. The
          // unit makes propagation run into that, and the search stops.
          unit_list.push_back(representative);
          abandoned = true;
        } else if (!unit_found && visit[NOT(m)] >= first) {
          // The negation was reached from this same root but belongs to another class: root
          // implies both m and NOT(m), so root is false. One such unit per root is enough.
          unit_list.push_back(NOT(root));
          unit_found = true;
        }
      }
      component.resize(pos);
    }
    work.clear();
  }
  statistics.add(st::substitute_ticks, ticks);
  assign_and_propagate_units(unit_list);
  for (size_t l = 0; l < lits; l++)
    if (repr[l] == INVALID_LIT) repr[l] = static_cast<unsigned>(l);
}

void ksat_solver::assign_and_propagate_units(std::vector<unsigned>& unit_list) {
  while (!inconsistent && !unit_list.empty()) {
    const unsigned unit = unit_list.back();
    unit_list.pop_back();
    const int8_t v = values[unit];
    // Duplicates and units already implied by earlier ones are skipped; an opposite value means
    // the formula is unsatisfiable.
    if (v > 0) continue;
    if (v < 0) {
      doveru_check_and_add_empty();
      doveru_add_empty_to_proof();
      inconsistent = true;
      break;
    }
    doveru_learned_unit(unit);
    statistics.inc(st::substitute_units);
    doveru_probing_propagate(nullptr, false);
  }
  unit_list.clear();
}

bool ksat_solver::add_representative_equivalences(const std::vector<unsigned>& repr, std::vector<bool>& substituted) {
  if (inconsistent) {
    substituted.clear();
    return false;
  }
  substituted.assign(vars, false);
  bool any = false;
  for (unsigned idx = 0; idx < vars; idx++) {
    if (!(flags[idx] & active_flag)) continue;
    const unsigned lit = LIT(idx);
    const unsigned r = repr[lit];
    if (r == lit) continue;
    // The equivalence justifies the rewritten clauses in the proof and the checker, also outside
    // debug mode: the binary clauses that made it are deleted as tautologies below, and the
    // rewritten clauses would then follow from nothing the proof holds.
    doveru_check_and_add_binary(NOT(lit), r);
    doveru_add_binary_to_proof(NOT(lit), r);
    doveru_check_and_add_binary(lit, NOT(r));
    doveru_add_binary_to_proof(lit, NOT(r));
    substituted[idx] = true;
    any = true;
  }
  return any;
}

void ksat_solver::substitute_binaries(const std::vector<unsigned>& repr) {
  if (inconsistent) return;
  std::vector<unsigned> unit_list;
  std::vector<litwatch> deletions;
  std::vector<litpair> replaced;
  std::vector<watch_unit> moved;
  const unsigned lits = 2 * vars;
  // Each binary stands in the lists of both its literals and both copies are rewritten; the test
  // other > lit makes the proof and deletion work happen once per clause.
  for (unsigned lit = 0; lit < lits; lit++) {
    const unsigned r = repr[lit];
    watch_block& block = watches[lit];
    watch_unit* const begin = block_begin(block);
    watch_unit* const end = block_end(block);
    watch_unit* q = begin;
    for (watch_unit* p = begin; p != end; ++p) {
      const watch_unit u = *p;
      if (!is_binary(u)) {
        if (p + 1 != end) ++p;  // the reference unit of a large watch
        continue;
      }
      const unsigned other = watch_lit(u);
      const unsigned ro = repr[other];
      if (ro == NOT(r)) {
        if (other > lit) deletions.push_back({lit, u});
        continue;
      }
      if (ro == r) {
        if (other > lit) {
          // Both literals have the same representative, as {4, 7} with 7 mapped to 4, so the
          // clause shrinks to the unit 4.
          unit_list.push_back(r);
          deletions.push_back({lit, u});
        }
        continue;
      }
      const watch_unit rewritten = with_value(u, ro);
      if (lit == r && other == ro) {
        *q++ = u;
        continue;
      }
      // Moved units wait in a buffer because pushing may relocate the storage that p, q and end
      // point into. The target r is smaller than lit here, so its list is already finished and the
      // units are not rewritten twice.
      if (lit == r) *q++ = rewritten;
      else moved.push_back(rewritten);
      if (other > lit) {
        doveru_add_binary_to_proof(r, ro);
        doveru_check_and_add_binary(r, ro);
        replaced.push_back({{lit, other}});
      }
    }
    doveru_resize_vector(block, static_cast<uint64_t>(q - begin));
    if (lit != r) {
      for (const watch_unit u : moved) doveru_push_vectors(watches[r], u);
      moved.clear();
    }
  }
  // The units go first, while the binaries that imply them are still in the proof.
  assign_and_propagate_units(unit_list);
  for (const litwatch& d : deletions) doveru_delete_binary(is_redundant(d.unit), d.lit, watch_lit(d.unit));
  for (const litpair& p : replaced) {
    doveru_delete_binary_from_proof(p.lits[0], p.lits[1]);
    doveru_remove_checker_binary(p.lits[0], p.lits[1]);
  }
}

void ksat_solver::substitute_clauses(const std::vector<unsigned>& repr) {
  if (inconsistent) return;
  std::vector<unsigned> unit_list;
  std::vector<unsigned> garbage;
  clause_stack.clear();
  const size_t end = arena.size();
  for (size_t ref = 0; ref < end;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (c->garbage()) {
      ref = next;
      continue;
    }
    bool dropped = false, changed = false, satisfied = false;
    for (unsigned lit : *c) {
      const int8_t v = values[lit];
      if (v < 0) {
        dropped = true;
        continue;
      }
      if (v > 0) {
        satisfied = true;
        break;
      }
      const unsigned r = repr[lit];
      const int8_t rv = values[r];
      if (rv < 0) {
        dropped = true;
        continue;
      }
      if (rv > 0) {
        satisfied = true;
        break;
      }
      if (r != lit) changed = true;
      // marks finds duplicates and tautologies after the mapping: with 7 mapped to 4, {4, 7, 9}
      // becomes {4, 9}, and a clause with both 4 and 5 is satisfied.
      if (marks[r]) {
        dropped = true;
        continue;
      }
      if (marks[NOT(r)]) {
        satisfied = true;
        break;
      }
      marks[r] = 1;
      clause_stack.push_back(r);
    }
    for (unsigned lit : clause_stack) marks[lit] = 0;
    if (satisfied) {
      doveru_mark_clause_as_garbage(c);
    } else if (dropped || changed) {
      const size_t size = clause_stack.size();
      if (size == 0) {
        doveru_check_and_add_empty();
        doveru_add_empty_to_proof();
        inconsistent = true;
        clause_stack.clear();
        break;
      }
      if (size == 1) {
        unit_list.push_back(clause_stack[0]);
        garbage.push_back(static_cast<unsigned>(ref));
      } else if (size == 2) {
        doveru_new_binary_clause(c->redundant(), clause_stack[0], clause_stack[1]);
        doveru_mark_clause_as_garbage(c);
      } else {
        doveru_add_lits_to_proof(size, clause_stack.data());
        doveru_check_and_add_internal(size, clause_stack.data());
        // Deletion reads the old literals from c, so it comes after the new clause is added and
        // before the overwrite below.
        doveru_delete_clause_from_proof(*c);
        doveru_remove_checker_clause(*c);
        const unsigned old_size = c->size;
        for (size_t i = 0; i < size; i++) c->lits[i] = clause_stack[i];
        if (size < old_size) {
          c->size = static_cast<unsigned>(size);
          c->searched = 2;
          mark_shrunken(c, old_size);
        }
      }
    }
    clause_stack.clear();
    ref = next;
  }
  assign_and_propagate_units(unit_list);
  for (unsigned ref : garbage) {
    clause* c = ref_clause(ref);
    // Propagation of the units may already have marked this clause.
    if (!c->garbage()) doveru_mark_clause_as_garbage(c);
  }
}

void ksat_solver::remove_representative_equivalences(const std::vector<unsigned>& repr,
                                                      std::vector<bool>& substituted) {
  if (inconsistent || substituted.empty()) {
    substituted.clear();
    return;
  }
  const bool incremental = opts.present && opt_flag(incremental_solv_use);
  for (unsigned idx = 0; idx < vars; idx++) {
    if (!substituted[idx]) continue;
    const unsigned lit = LIT(idx);
    const unsigned r = repr[lit];
    doveru_remove_checker_binary(NOT(lit), r);
    doveru_delete_binary_from_proof(NOT(lit), r);
    doveru_remove_checker_binary(lit, NOT(r));
    doveru_delete_binary_from_proof(lit, NOT(r));
    statistics.inc(st::substituted);
    doveru_mark_eliminated_variable(idx);
    const int8_t rv = values[r];
    // What is saved for the model depends on r. A true r needs only the clause {lit, NOT(r)},
    // which forces lit true; a false r needs only {NOT(lit), r}, which forces lit false; an open r
    // needs two entries.
    if (rv == 0) {
      doveru_weaken_binary(NOT(lit), r);
      if (incremental) doveru_weaken_binary(lit, NOT(r));
      else doveru_weaken_unit(lit);
    } else if (rv > 0) {
      doveru_weaken_binary(lit, NOT(r));
    } else {
      doveru_weaken_binary(NOT(lit), r);
    }
  }
  substituted.clear();
}

}  // namespace kis
