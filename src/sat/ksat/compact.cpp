// Variable compaction inside a sparse collection: active variables are renumbered densely in
// their order, all fixed variables fold onto one kept fixed variable, and every per-variable
// and per-literal table shrinks to the new count.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// The new literal of an old one: read through export_map (old numbering) and the import table
// (already holding the new literals while compacting).
unsigned ksat_solver::compacted_literal(unsigned lit) const {
  const unsigned idx = IDX(lit);
  if (idx >= export_map.size()) return INVALID_LIT;
  int e = export_map[idx];
  if (e == 0) return INVALID_LIT;
  if (NEGATED(lit)) e = -e;
  const size_t x = static_cast<size_t>(e < 0 ? -e : e);
  const import_t& entry = import.at(x);
  if (entry.eliminated() || !entry.imported()) return INVALID_LIT;
  const unsigned l = entry.lit();
  return e < 0 ? NOT(l) : l;
}

unsigned ksat_solver::doveru_compact_literals(unsigned& kept_fixed) {
  statistics.inc(st::compacted);
  if (!quiet && phase_lines_on())
    ksat_phase("compact", st::compacted,
               zr::ssb("compacting garbage collection (%u inactive variables %.2f%%)", vars - active,
                       vars ? 100.0 * (vars - active) / vars : 0.0)
                   .c_str());
  renumbering = true;
  unsigned d = 0;
  kept_fixed = INVALID_LIT;
  auto reimport = [this](unsigned idx, unsigned new_lit) {
    const int e = export_map.at(idx);
    const size_t x = static_cast<size_t>(e < 0 ? -e : e);
    import.at(x).set_lit(e < 0 ? NOT(new_lit) : new_lit);
  };
  for (unsigned idx = 0; idx < vars; idx++) {
    const uint8_t f = flags[idx];
    const int e = idx < export_map.size() ? export_map[idx] : 0;
    if (f & eliminated_flag) continue;
    if (f & fixed_flag) {
      const int8_t v = values[LIT(idx)];
      if (kept_fixed == INVALID_LIT) {
        kept_fixed = v > 0 ? LIT(d) : NOT(LIT(d));
        if (e) reimport(idx, LIT(d));
        ++d;
      } else if (e) {
        reimport(idx, v > 0 ? kept_fixed : NOT(kept_fixed));
      }
      continue;
    }
    if (!(f & active_flag)) {
      if (e) {
        import.at(static_cast<size_t>(e < 0 ? -e : e)).set_imported(false);
        export_map[idx] = 0;
      }
      continue;
    }
    if (e) reimport(idx, LIT(d));
    ++d;
  }
  return d;
}

void ksat_solver::doveru_finalize_compacting(unsigned new_vars, unsigned kept_fixed) {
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
    if (idx < export_map.size()) export_map[idx] = 0;
  }
  // 2. trail literals and binary reasons (the trail holds no root literal here)
  for (unsigned& lit : trail) {
    assigned_t& a = assigned[IDX(lit)];
    if (a.binary()) a.reason = compacted_literal(a.reason);
    lit = compacted_literal(lit);
  }
  // frames: decision literals (step 9, done here while export_map is still the old one)
  for (size_t i = 1; i < frames.size(); i++) frames[i].decision = compacted_literal(frames[i].decision);
  // 6. queue: stamps in queue order and new links (computed with the old numbering)
  std::vector<unsigned> new_index(vars, INVALID_IDX);
  for (unsigned idx = 0; idx < vars; idx++) {
    const unsigned nl = compacted_literal(LIT(idx));
    if (nl != INVALID_LIT) new_index[idx] = IDX(nl);
  }
  std::vector<index_links> new_links(new_vars);
  {
    queue.stamp = 0;
    int prev_new = -1;
    int new_first = -1;
    int cursor_new = -1;
    unsigned cursor_stamp = 0;
    for (int v = queue.first; v >= 0; v = links[static_cast<unsigned>(v)].next) {
      const unsigned ni = new_index[static_cast<unsigned>(v)];
      if (ni == INVALID_IDX) continue;
      index_links& nl = new_links[ni];
      nl.prev = prev_new;
      nl.next = -1;
      nl.stamp = ++queue.stamp;
      if (prev_new >= 0) new_links[static_cast<unsigned>(prev_new)].next = static_cast<int>(ni);
      else new_first = static_cast<int>(ni);
      if (queue.search.idx == v) {
        cursor_new = static_cast<int>(ni);
        cursor_stamp = nl.stamp;
      }
      prev_new = static_cast<int>(ni);
    }
    queue.first = new_first;
    queue.last = prev_new;
    if (cursor_new < 0 && queue.last >= 0) {
      cursor_new = queue.last;
      cursor_stamp = new_links[static_cast<unsigned>(queue.last)].stamp;
    }
    queue.search.idx = cursor_new;
    queue.search.stamp = cursor_stamp;
  }
  // 3. per-variable data moves down (new indices never exceed old ones)
  for (unsigned idx = 0; idx < vars; idx++) {
    const unsigned ni = new_index[idx];
    if (ni == INVALID_IDX || ni == idx) continue;
    assigned[ni] = assigned[idx];
    flags[ni] = flags[idx];
    best_phases[ni] = best_phases[idx];
    saved_phases[ni] = saved_phases[idx];
    target_phases[ni] = target_phases[idx];
    const unsigned new_pos = compacted_literal(LIT(idx));
    values[new_pos] = values[LIT(idx)];
    values[NOT(new_pos)] = values[NOT(LIT(idx))];
  }
  // 4. external units fold onto the kept fixed literal
  if (kept_fixed != INVALID_LIT) {
    for (int e : units) {
      const size_t x = static_cast<size_t>(e < 0 ? -e : e);
      if (x >= import.size() || !import[x].imported() || import[x].eliminated()) continue;
      const unsigned want = e > 0 ? kept_fixed : NOT(kept_fixed);
      if (import[x].lit() != want) import[x].set_lit(want);
    }
    watches[kept_fixed] = watch_block();
    watches[NOT(kept_fixed)] = watch_block();
  }
  // 5. tails beyond the new size
  for (unsigned idx = new_vars; idx < vars; idx++) {
    assigned[idx] = assigned_t();
    flags[idx] = 0;
  }
  for (size_t l = 2 * static_cast<size_t>(new_vars); l < 2 * static_cast<size_t>(vars); l++) {
    values[l] = 0;
    watches[l] = watch_block();
  }
  for (unsigned i = 0; i < new_vars; i++) links[i] = new_links[i];
  // 7. sweep schedule
  {
    size_t j = 0;
    for (unsigned idx : sweep_carry_over)
      if (idx < vars && new_index[idx] != INVALID_IDX) sweep_carry_over[j++] = new_index[idx];
    sweep_carry_over.resize(j);
    sweep_carry_over.shrink_to_fit();
  }
  // 8. a new score heap with the old scores
  {
    auto fresh = std::make_shared<heap_t>();
    fresh->check_level = opts.present ? static_cast<int>(opt(ksat_param::check_level)) : 0;
    fresh->resize_heap(new_vars);
    fresh->enlarge_heap(new_vars);
    if (scores) {
      const heap_t& old = *scores;
      if (old.tainted) {
        for (unsigned idx = 0; idx < vars; idx++) {
          const unsigned ni = new_index[idx];
          if (ni == INVALID_IDX) continue;
          const double s = old.get_score(idx);
          if (s != 0.0) {
            fresh->score[ni] = s;
            fresh->tainted = true;
          }
        }
      }
      for (unsigned idx : old.stack) {
        const unsigned ni = idx < vars ? new_index[idx] : INVALID_IDX;
        if (ni != INVALID_IDX) fresh->push_heap(ni);
      }
    }
    scores = fresh;
  }
  // 10. export map at the new indices
  {
    std::vector<int> fresh(new_vars, 0);
    for (unsigned idx = 0; idx < vars; idx++) {
      const unsigned ni = new_index[idx];
      if (ni == INVALID_IDX) continue;
      const int e = export_map[idx];
      if (e) fresh[ni] = e < 0 ? -e : e;
    }
    export_map.swap(fresh);
  }
  // 11. target and best counts
  {
    unsigned t = 0, b = 0;
    for (unsigned idx = 0; idx < new_vars; idx++) {
      if (!(flags[idx] & active_flag)) continue;
      t += target_phases[idx] != 0;
      b += best_phases[idx] != 0;
    }
    target_assigned = t;
    best_assigned = b;
  }
  // 12. the new count ('active' and 'unassigned' are unchanged: only inactive variables went)
  vars = new_vars;
  renumbering = false;
  doveru_decrease_size();
}

}  // namespace kis
