// Definition extraction: the clauses of l and not l without that literal are given to kmini;
// an unsatisfiable core names the defining clauses. A core on one side only proves a unit.
#include "core/log.hpp"
#include "sat/ksat/definition.hpp"
#include "sat/ksat/kmini.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

definition_extractor::definition_extractor(unsigned lit, ksat_solver* solver) : literal(lit), solver(solver) {
  // Copies of the two list descriptors fix the sizes that clause ids are computed from; the
  // entries must stay in place until the core has been traversed.
  blocks[0] = solver->watches[lit];
  blocks[1] = solver->watches[NOT(lit)];
}

void definition_extractor::traverse_definition_core(unsigned id) {
  unsigned side = 0;
  uint64_t offset = id;
  // With a first list of 3 entries, id 4 becomes offset 1 on side 1.
  if (offset >= blocks[0].size) {
    side = 1;
    offset -= blocks[0].size;
  }
  const watch_block& b = blocks[side];
  if (offset >= b.size) {
    KSAT_LOG_AT(error, "get_index", 135, "Invalid offset <%zd> - it is larger than watch_block size <%zd>.",
            static_cast<size_t>(offset), static_cast<size_t>(b.size));
    return;
  }
  solver->gates[side].push_back(solver->vectors[b.begin + offset]);
}

// Called once per core clause. The clauses were loaded without the pivot literal, so a learned
// clause holds only together with the unit, which is put in front. The buffer stores each lemma
// after its length: unit 5 with literals 8 and 12 becomes 3, 5, 8, 12.
void lemma_extractor::traverse(bool learned, size_t size, const unsigned* lits) {
  if (!learned) return;
  const bool check = solver->opt(ksat_param::check_level) > 1;
  std::vector<unsigned>& buffer = solver->lemma_buffer;
  if (size) {
    buffer.push_back(static_cast<unsigned>(size + 1));
    // An index and not a pointer, because the pushes below may reallocate the buffer.
    const size_t start = buffer.size();
    buffer.push_back(unit);
    buffer.insert(buffer.end(), lits, lits + size);
    if (check) solver->doveru_check_and_add_internal(size + 1, buffer.data() + start);
    solver->doveru_add_lits_to_proof(size + 1, buffer.data() + start);
    return;
  }
  // An empty learned clause ends the derivation. The unit is learned while the lemmas supporting
  // it still exist; only then are they removed one by one.
  if (!solver->values[unit]) solver->doveru_learned_unit(unit);
  for (size_t i = 0; i < buffer.size();) {
    const unsigned n = buffer[i];
    if (check) solver->doveru_remove_checker_internal(n, buffer.data() + i + 1);
    solver->doveru_delete_internal_from_proof(n, buffer.data() + i + 1);
    i += 1 + n;
  }
  buffer.clear();
}

// Reads the lists as one unit per clause, so large clauses must be connected as occurrences and
// not as two-unit watches. On success, gates holds the core entries of each side.
bool ksat_solver::doveru_find_definition(unsigned lit) {
  if (!opts.present || !opt_flag(definitions_use) || !mini) return false;
  profile_scope scope(profiling, pm_definition);
  kmini& k = *mini;
  k.kmini_clear();
  definition_extractor extractor(lit, this);
  k.kmini_track_antecedents();
  unsigned id = 0;
  for (unsigned side = 0; side < 2; side++) {
    const unsigned own = side ? NOT(lit) : lit;
    const watch_block& b = extractor.get_watch(side);
    // The id advances for every entry on both sides, which is what lets the extractor turn it back
    // into a list position.
    for (uint64_t i = 0; i < b.size; i++, id++) {
      const watch_unit u = vectors[b.begin + i];
      if (is_binary(u)) {
        const unsigned other = watch_lit(u);
        // A binary entry stores only the other literal, so there is nothing to leave out; large
        // clauses name their own literal as the exception.
        k.kmini_clause_with_id_and_exception(id, 1, &other, INVALID_LIT);
      } else {
        const clause* c = ref_clause(watch_ref(u));
        k.kmini_clause_with_id_and_exception(id, c->size, c->lits, own);
      }
    }
  }
  statistics.inc(st::definitions_checked);
  const uint64_t ticks = static_cast<uint64_t>(opt(definition_ticks));
  k.kmini_set_ticks_limit(ticks);
  // 20 is the usual solver code for unsatisfiable. Anything else, including running out of ticks,
  // means no definition.
  if (k.kmini_solve() != 20) return false;
  k.kmini_compute_clausal_core(nullptr);
  const int64_t cores = opt(definition_cores);
  // The first core counts as round one, so definition_cores of 3 gives two more attempts at a
  // smaller core. A later round that fails gives up the whole extraction.
  for (int64_t round = 2; round <= cores; round++) {
    k.kmini_shrink_to_clausal_core();
    k.kmini_shuffle_clauses();
    k.kmini_set_ticks_limit(10 * ticks);
    if (k.kmini_solve() != 20) return false;
    k.kmini_compute_clausal_core(nullptr);
  }
  statistics.inc(st::definits_extracted);
  k.kmini_traverse_core_ids(extractor);
  if (!gates[0].empty() && !gates[1].empty()) {
    set_gate_mode(st::definits_eliminated);
    resolve_gate_clauses = true;
    return true;
  }
  if (gates[0].empty() && gates[1].empty()) return false;
  // If only clauses of lit are in the core, they contradict each other once lit is false, so lit
  // must hold; the other side works the same way.
  const unsigned unit = gates[0].empty() ? NOT(lit) : lit;
  statistics.inc(st::definition_units);
  if (proving() || checker_on() || debug_mode || opt(ksat_param::check_level) == 2) {
    lemma_extractor lemmas(this, unit);
    k.kmini_traverse_core_clauses(lemmas);
    lemma_buffer.clear();
  }
  // The lemma traversal may already have learned the unit.
  if (!values[unit]) doveru_learned_unit(unit);
  set_gate_mode(st::definits_eliminated);
  resolve_gate_clauses = true;
  return true;
}

}  // namespace kis
