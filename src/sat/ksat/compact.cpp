// Variable compaction inside a sparse collection: active variables are renumbered densely in
// their order, all fixed variables fold onto one kept fixed variable, and every per-variable
// and per-literal table shrinks to the new count.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// The new literal of an old one: read through export_map (old numbering) and the import table
// (already holding the new literals while compacting).
unsigned ksat_solver::compacted_literal(unsigned lit) const {
  // Export entries are signed, so a variable may stand for the negation of its external one. If
  // index 7 is exported as -3, the literal NOT(LIT(7)) turns e into 3 and yields import entry 3's
  // literal as stored, while LIT(7) yields its negation. Unexported and eliminated variables give
  // INVALID_LIT, which callers must test before indexing.
  int e = export_map.at(IDX(lit));
  if (e == 0) return INVALID_LIT;
  if (NEGATED(lit)) e = -e;
  const import_t& entry = import.at(static_cast<size_t>(e < 0 ? -e : e));
  if (entry.eliminated()) return INVALID_LIT;
  const unsigned l = entry.lit();
  return e < 0 ? NOT(l) : l;
}

unsigned ksat_solver::map_idx(unsigned idx) const {
  const unsigned l = compacted_literal(LIT(idx));
  return l == INVALID_LIT ? INVALID_LIT : IDX(l);
}

void ksat_solver::reimport_literal(unsigned external_variable, unsigned lit) { import.at(external_variable).set_lit(lit); }

// First half of compaction. Flags such as active, eliminated, fixed true, active, fixed false give
// new indices 0, none, 1, 2, and the last one folds onto NOT(LIT(1)), so the result is 3. Only the
// import side changes for surviving variables; export_map stays in the old numbering so that
// compacted_literal can still be asked about old literals.
unsigned ksat_solver::doveru_compact_literals(unsigned& kept_fixed) {
  statistics.inc(st::compacted);
  if (!quiet && phase_lines_on())
    ksat_phase("compact", st::compacted,
               zr::ssb("compacting garbage collection (%u inactive variables %.2f%%)", vars - active,
                       vars ? 100.0 * (vars - active) / vars : 0.0)
                   .c_str());
  // Stays set until doveru_finalize_compacting clears it on either of its exits.
  renumbering = true;
  unsigned d = 0;
  kept_fixed = INVALID_LIT;
  // an import entry takes the new literal of the variable's positive literal
  auto reimport = [this](unsigned idx, unsigned new_lit) {
    // The entry describes the external variable's positive literal, so a negative export flips the
    // new literal before it is stored.
    const int e = export_map.at(idx);
    const unsigned x = static_cast<unsigned>(e < 0 ? -e : e);
    reimport_literal(x, e < 0 ? NOT(new_lit) : new_lit);
  };
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    const int e = export_map.at(idx);
    if (f & eliminated_flag) continue;
    if (f & fixed_flag) {
      const int8_t v = values[LIT(idx)];
      if (kept_fixed == INVALID_LIT) {
        // kept_fixed is the literal that is true, not simply the positive one. Later folding
        // relies on this.
        kept_fixed = v > 0 ? LIT(d) : NOT(LIT(d));
        // When the index does not move, the import entry already holds the right literal.
        if (e && LIT(d) != LIT(idx)) reimport(idx, LIT(d));
        ++d;
      } else if (e) {
        // A true variable maps to the true kept literal and a false one to its negation, so the
        // external value survives the fold without using up a new index.
        reimport(idx, v > 0 ? kept_fixed : NOT(kept_fixed));
      }
      continue;
    }
    if (!(f & active_flag)) {
      // A variable that is neither active, fixed nor eliminated is forgotten in both directions;
      // the zero export entry makes compacted_literal answer INVALID_LIT for it from here on.
      if (e) {
        import.at(static_cast<size_t>(e < 0 ? -e : e)).set_imported(false);
        export_map.at(idx) = 0;
      }
      continue;
    }
    if (e && LIT(d) != LIT(idx)) reimport(idx, LIT(d));
    ++d;
  }
  return d;
}

// Must run before the assignment records move, because the records are still looked up by old
// index.
void ksat_solver::compact_trail() {
  for (unsigned& lit : trail) {
    assigned_t& a = assigned.at(IDX(lit));
    // Only a binary reason is a literal and needs renumbering; other reasons are left alone. The
    // record is fetched before lit is overwritten, since the new literal would select another
    // slot.
    if (a.binary()) a.reason = compacted_literal(a.reason);
    lit = compacted_literal(lit);
  }
}

// Moves one variable's data into its new slot. The caller goes through old indices in ascending
// order, so the destination has already been moved away or belongs to a dropped variable.
void ksat_solver::compact_literal(unsigned new_lit, unsigned old_lit) {
  const unsigned ni = IDX(new_lit), oi = IDX(old_lit);
  const assigned_t& from = assigned.at(oi);
  assigned_t& to = assigned.at(ni);
  to.level = from.level;
  to.trail = from.trail;
  to.reason = from.reason;
  // Only the low byte travels with the assignment; the high byte of the destination slot stays as
  // it was.
  to.bits = static_cast<uint16_t>((to.bits & 0xFF00u) | (from.bits & 0x00FFu));
  flags[ni] = flags[oi];
  best_phases[ni] = best_phases[oi];
  saved_phases[ni] = saved_phases[oi];
  target_phases[ni] = target_phases[oi];
  values[new_lit] = values[old_lit];
  values[NOT(new_lit)] = values[NOT(old_lit)];
}

// Units are signed external literals that hold at the root. For unit -4, import entry 4 must
// become the false literal NOT(kept_fixed), so that -4 reads as true. This goes through import
// only, because the export entries of the folded variables are already zero.
void ksat_solver::compact_units(unsigned kept_fixed) {
  for (int u : units) {
    import_t& entry = import.at(static_cast<size_t>(u < 0 ? -u : u));
    const unsigned want = u > 0 ? kept_fixed : NOT(kept_fixed);
    if (entry.lit() != want) entry.set_lit(want);
  }
}

void ksat_solver::compact_queue() {
  queue.stamp = 0;
  int prev_new = -1;
  int prev_old = -1;
  for (int v = queue.first; v >= 0;) {
    index_links& l = links[static_cast<unsigned>(v)];
    const int next_old = l.next;
    const int ni = static_cast<int>(map_idx(static_cast<unsigned>(v)));
    l.prev = prev_new;
    l.stamp = ++queue.stamp;
    if (prev_old >= 0) links[static_cast<unsigned>(prev_old)].next = ni;
    else queue.first = ni;
    // The search position is matched by its old index and takes the fresh stamp, otherwise it
    // would disagree with the renumbered queue.
    if (queue.search.idx == v) {
      queue.search.idx = ni;
      queue.search.stamp = l.stamp;
    }
    prev_new = ni;
    prev_old = v;
    v = next_old;
  }
  queue.last = prev_new;
  if (prev_old >= 0) links[static_cast<unsigned>(prev_old)].next = -1;
  for (unsigned idx = 0; idx < vars; idx++) {
    const unsigned ni = map_idx(idx);
    // Ascending order matters: a target never lies above its source, so no link is overwritten
    // before it has been copied.
    if (ni != INVALID_LIT && ni != idx) links[ni] = links[idx];
  }
}

void ksat_solver::compact_sweep() {
  size_t j = 0;
  for (unsigned idx : sweep_carry_over) {
    const unsigned ni = idx < vars ? map_idx(idx) : INVALID_LIT;
    if (ni != INVALID_LIT) sweep_carry_over[j++] = ni;
  }
  sweep_carry_over.resize(j);
  sweep_carry_over.shrink_to_fit();
}

// Builds a new heap instead of editing the old one. Scores are copied before any push, so that the
// pushes order variables by their final scores. Variables outside the old stack keep their score
// but stay out of the new heap.
void ksat_solver::compact_scores(unsigned new_vars) {
  auto fresh = std::make_shared<heap_t>();
  fresh->check_level = opts.present ? static_cast<int>(opt(ksat_param::check_level)) : 0;
  fresh->resize_heap(new_vars);
  if (scores) {
    const heap_t& old = *scores;
    if (old.tainted) {
      for (unsigned idx = 0; idx < vars; idx++) {
        const unsigned ni = map_idx(idx);
        if (ni == INVALID_LIT) continue;
        const double s = old.get_score(idx);
        if (s == 0.0) continue;
        if (ni >= fresh->vars) fresh->enlarge_heap(ni + 1);
        fresh->score[ni] = s;
        fresh->tainted = true;
      }
    }
    for (unsigned idx : old.stack) {
      const unsigned ni = map_idx(idx);
      if (ni != INVALID_LIT) fresh->push_heap(ni);
    }
  }
  scores = fresh;
}

void ksat_solver::compact_frames() {
  // Frame 0 belongs to the root level and has no decision to translate.
  for (size_t i = 1; i < frames.size(); i++) frames[i].decision = compacted_literal(frames[i].decision);
}

// Must follow every step that calls map_idx, because it overwrites the old numbering those calls
// read. Writing in place works since new indices never exceed old ones, and folded variables were
// zeroed earlier, so they cannot overwrite the kept variable's entry.
void ksat_solver::compact_export(unsigned new_vars) {
  for (unsigned idx = 0; idx < vars; idx++) {
    const int e = export_map.at(idx);
    if (e == 0) continue;
    const import_t& entry = import.at(static_cast<size_t>(e < 0 ? -e : e));
    if (entry.eliminated()) continue;
    const unsigned ni = IDX(e < 0 ? NOT(entry.lit()) : entry.lit());
    export_map.at(ni) = e;
  }
  export_map.resize(new_vars);
  export_map.shrink_to_fit();
  if (debug_mode)
    for (int e : export_map) (void)import.at(static_cast<size_t>(e < 0 ? -e : e));
}

// Recounts from the phases of active variables, reading flags and phases at their new positions,
// so it belongs after the data has moved.
void ksat_solver::compact_best_and_target_values(unsigned new_vars) {
  unsigned t = 0, b = 0;
  for (unsigned idx = 0; idx < new_vars; idx++) {
    if (!(flags[idx] & active_flag)) continue;
    t += target_phases[idx] != 0;
    b += best_phases[idx] != 0;
  }
  if (target_assigned != t) target_assigned = t;
  if (best_assigned != b) best_assigned = b;
}

// Second half, to be called with the results of doveru_compact_literals. The steps depend on their
// order: the mapping steps need the old export_map and the old vars, so these two are replaced
// last.
void ksat_solver::doveru_finalize_compacting(unsigned new_vars, unsigned kept_fixed) {
  // An equal count means no index was skipped, so each variable maps to itself and the tables can
  // stay.
  if (new_vars == vars) {
    renumbering = false;
    return;
  }
  // 1. export entries of dropped variables (the kept fixed variable keeps its entry)
  bool first_fixed = true;
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    if (f & active_flag) continue;
    if ((f & fixed_flag) && first_fixed) {
      first_fixed = false;
      continue;
    }
    export_map.at(idx) = 0;
  }
  // 2. trail literals and binary reasons (the trail holds no root literal here)
  compact_trail();
  // 3. per-variable data moves down (new indices never exceed old ones)
  for (unsigned idx = 0; idx < vars; idx++) {
    const unsigned nl = compacted_literal(LIT(idx));
    if (nl != INVALID_LIT && nl != LIT(idx)) compact_literal(nl, LIT(idx));
  }
  // 4. external units fold onto the kept fixed literal
  if (kept_fixed != INVALID_LIT) compact_units(kept_fixed);
  // 5. tails beyond the new size
  for (unsigned idx = new_vars; idx < vars; idx++) {
    // These slots held variables that have moved down or gone, so stale values and watch lists are
    // cleared before the tables shrink.
    assigned_t& a = assigned.at(idx);
    a.bits = static_cast<uint16_t>(a.bits & ~c_assign_clear_mask);
    a.level = a.trail = a.reason = 0;
    flags[idx] = 0;
  }
  for (size_t l = 2 * static_cast<size_t>(new_vars); l < 2 * static_cast<size_t>(vars); l++) {
    values[l] = 0;
    watches[l] = watch_block();
  }
  compact_queue();           // 6.
  compact_sweep();           // 7.
  compact_scores(new_vars);  // 8.
  compact_frames();          // 9.
  compact_export(new_vars);  // 10.
  compact_best_and_target_values(new_vars);  // 11.
  // 12. the new count ('active' and 'unassigned' are unchanged: only inactive variables went)
  vars = new_vars;
  renumbering = false;
  doveru_decrease_size();
}

}  // namespace kis
