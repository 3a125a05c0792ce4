// Variable compaction: renumbers the internal variables so only the active ones (plus one
// representative of all root-fixed ones) remain, and shrinks every per-variable table.
#include <algorithm>

#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

namespace {

struct Mapper {
  InternalState& internal;
  std::vector<int> table;
  int new_max_var = 0;
  int first_fixed = 0;
  int map_first_fixed = 0;
  signed char first_fixed_value = 0;
  size_t new_vsize = 0;

  explicit Mapper(InternalState& in) : internal(in), table(size_t(in.max_var) + 1, 0) {
    for (int v = 1; v <= in.max_var; v++) {
      const Flags& f = in.ftab[size_t(v)];
      if (f.active()) table[size_t(v)] = ++new_max_var;
      else if (f.fixed() && !first_fixed) {
        first_fixed = v;
        map_first_fixed = table[size_t(v)] = ++new_max_var;
        first_fixed_value = in.vals[v];
      }
    }
    new_vsize = size_t(new_max_var) + 1;
  }

  // Literal of a clause, watch or external map: fixed literals go to the representative.
  int map_lit(int lit) const {
    int v = InternalState::vidx(lit);
    int nv = table[size_t(v)];
    if (nv) return lit < 0 ? -nv : nv;
    signed char value = internal.vals[lit];
    if (!value) return 0;
    return value == first_fixed_value ? map_first_fixed : -map_first_fixed;
  }

  // Literal on the trail or in the probe list: only kept variables survive.
  int map_idx(int lit) const {
    int nv = table[size_t(InternalState::vidx(lit))];
    return lit < 0 ? -nv : nv;
  }

  template <class T>
  void map_vector(std::vector<T>& v) {
    size_t n = std::min(v.size(), size_t(internal.max_var) + 1);
    for (size_t i = 1; i < n; i++)
      if (int nv = table[i]) v[size_t(nv)] = v[i];
    v.resize(new_vsize);
    v.shrink_to_fit();
  }

  // Per-literal tables (literal indices 2v and 2v+1); the entries move, lists without a copy.
  template <class T>
  void map_lit_vector(std::vector<T>& v) {
    size_t n = std::min(v.size() / 2, size_t(internal.max_var) + 1);
    for (size_t i = 1; i < n; i++) {
      const size_t nv = size_t(table[i]);
      if (!nv || nv == i) continue;
      v[2 * nv] = std::move(v[2 * i]);
      v[2 * nv + 1] = std::move(v[2 * i + 1]);
    }
    v.resize(2 * new_vsize);
    v.shrink_to_fit();
  }

  template <class L>
  void map_lists(std::vector<L>& lists) {
    map_lit_vector(lists);
    for (L& l : lists) l.shrink_to_fit();
  }

  // Probe candidates, like the trail: only kept variables survive.
  void map_probes(std::vector<int>& probes) const {
    size_t j = 0;
    for (int lit : probes)
      if (int nl = map_idx(lit)) probes[j++] = nl;
    probes.resize(j);
  }
};

}  // namespace

bool InternalState::compacting() {
  if (level() || !opt_compact) return false;
  if (stats.conflicts < lim_compact) return false;
  int64_t inactive = int64_t(max_var) - stats.active;
  if (inactive <= 0) return false;
  if (inactive < opts.compact_min) return false;
  // integer per-mille quotient first: only 1000 demands that every variable is inactive
  return inactive >= int64_t(max_var) * (opts.compact_limit / 1000);
}

void InternalState::compact() {
  const ProfileScope profiling(*this, profile_module::compact);
  stats.compacts++;
  garbage_collection();
  if (unsat || level()) return;

  Mapper m(*this);

  // Both come back in new numbers from the external layer's copies at the end.
  if (!assumptions.empty()) reset_assumptions();
  bool had_constraint = !constraint.empty();
  if (had_constraint) reset_constraint();

  // External map. An external variable without unit ids of its own takes those of its internal
  // variable first, so the unit clauses of fixed variables stay known once they are merged.
  if (external) {
    for (int e = 1; e <= external->max_var; e++) {
      int& l = external->to_internal[size_t(e)];
      if (!l) continue;
      if (!external_unit_id(e) && !external_unit_id(-e)) {
        const int v = vidx(l);
        for (int lit : {v, -v}) {
          const uint32_t id = vlit(lit) < unit_ids.size() ? unit_ids[vlit(lit)] : 0;
          if (!id) continue;
          const int elit = sign(l) * sign(lit) * e;
          const size_t slot = 2 * size_t(e) + (elit < 0);
          if (slot >= proof_external_unit_ids.size()) proof_external_unit_ids.resize(2 * size_t(external->max_var) + 2, 0);
          proof_external_unit_ids[slot] = id;
        }
      }
      l = m.map_lit(l);
    }
  }

  // unit ids: only kept variables keep theirs; the representative keeps its own
  {
    size_t n = std::min(unit_ids.size() / 2, size_t(max_var) + 1);
    for (size_t v = 1; v < n; v++) {
      size_t nv = size_t(m.table[v]);
      if (!nv) continue;
      unit_ids[2 * nv] = unit_ids[2 * v];
      unit_ids[2 * nv + 1] = unit_ids[2 * v + 1];
    }
    unit_ids.resize(2 * m.new_vsize);
    unit_ids.shrink_to_fit();
  }

  for (Clause* c : clauses)
    for (int& lit : *c) lit = m.map_lit(lit);
  for (size_t i = 2, n = std::min(wtab.size(), 2 * (size_t(max_var) + 1)); i < n; i++)
    for (Watch& w : wtab[i]) w.blit = m.map_lit(w.blit);

  // Decision queue: relink the kept variables in their old order.
  {
    int prev = 0, first = 0;
    std::vector<Link> new_links(m.new_vsize, Link{0, 0});
    for (int v = queue_first; v; v = links[size_t(v)].next) {
      int nv = m.table[size_t(v)];
      if (!nv || v == m.first_fixed) continue;
      new_links[size_t(nv)].prev = prev;
      if (prev) new_links[size_t(prev)].next = nv;
      else first = nv;
      prev = nv;
    }
    links.swap(new_links);
    queue_first = first;
    queue_last = queue_unassigned = prev;
  }

  // Trail (at the root only the representative survives) and positions.
  {
    size_t j = 0;
    for (int lit : trail)
      if (int nl = m.map_idx(lit)) trail[j++] = nl;
    trail.resize(j);
    propagated = trail.size();
    no_conflict_until = 0;
    gate_propagated = 0;
  }
  m.map_probes(probes);

  m.map_vector(ftab);
  m.map_vector(marks);
  m.map_vector(phases_saved);
  m.map_vector(phases_forced);
  m.map_vector(phases_target);
  m.map_vector(phases_best);
  m.map_vector(phases_min);
  m.map_vector(phases_walk);
  if (!probe_parents.empty()) m.map_vector(probe_parents);
  if (!lrat_marks.empty()) m.map_vector(lrat_marks);

  // Frozen and observed counts of dropped fixed variables go to the representative.
  for (std::vector<uint32_t>* counts : {&frozen, &observed_counts}) {
    std::vector<uint32_t>& cnt = *counts;
    uint32_t extra = 0;
    size_t n = std::min(cnt.size(), size_t(max_var) + 1);
    for (size_t v = 1; v < n; v++) {
      if (int nv = m.table[v]) cnt[size_t(nv)] = cnt[v];
      else if (vals[int(v)] && m.map_first_fixed) extra += cnt[v];
    }
    cnt.resize(m.new_vsize);
    cnt.shrink_to_fit();
    if (m.map_first_fixed) cnt[size_t(m.map_first_fixed)] += extra;
  }

  // Values: a fresh array addressed from its middle.
  {
    std::vector<signed char> nv(2 * m.new_vsize, 0);
    signed char* mid = nv.data() + m.new_vsize;
    for (int v = 1; v <= max_var; v++)
      if (int w = m.table[size_t(v)]) {
        mid[w] = vals[v];
        mid[-w] = vals[-v];
      }
    vals_storage.swap(nv);
    vals = mid;
  }

  m.map_vector(i2e);
  if (!propfixed.empty()) m.map_lit_vector(propfixed);
  if (!ntab.empty()) m.map_lit_vector(ntab);
  m.map_vector(bump_stamps);
  m.map_vector(vtab);
  glue_stamps.resize(m.new_vsize + 1);
  glue_stamps.shrink_to_fit();
  for (size_t i = 0; i < trail.size(); i++) {
    Var& v = vtab[size_t(vidx(trail[i]))];
    v.trail = int(i);
    v.level = 0;
    v.reason = nullptr;
  }

  // Score heap: remember the kept variables, move the scores, push them back.
  {
    std::vector<int> kept;
    kept.reserve(score_heap.heap.size());
    for (uint32_t v : score_heap.heap) {
      int nv = m.table[v];
      if (nv && int(v) != m.first_fixed) kept.push_back(nv);
    }
    score_heap.heap.clear();
    score_heap.pos.assign(m.new_vsize, UINT32_MAX);
    score_heap.pos.shrink_to_fit();
    m.map_vector(scores);
    for (int v : kept) score_heap.push(v);
  }

  // Watch lists move to their new literals in their order (binary watches first); every list
  // keeps exactly its size.
  m.map_lists(wtab);
  if (!otab.empty()) m.map_lists(otab);
  if (!big.empty()) m.map_lists(big);

  best_assigned = target_assigned = 0;
  for (size_t v = 1; v < m.new_vsize; v++) {
    if (phases_best[v]) best_assigned++;
    if (phases_target[v]) target_assigned++;
  }
  notified = 0;
  averages.trail_slow.init(opts.ema_trail_slow);
  averages.trail_fast.init(opts.ema_trail_fast);

  max_var = m.new_max_var;
  var_capacity = int(m.new_vsize);
  stats.unused = stats.pure = stats.eliminated = stats.substituted = 0;
  stats.fixed = stats.inactive = m.first_fixed ? 1 : 0;

  // Assumptions and constraint again, through the new external-to-internal map.
  if (external) {
    for (int elit : external->assumptions)
      if (int il = external->internal_literal(elit)) assume(il);
    if (had_constraint) {
      for (int elit : external->constraint)
        if (int il = external->internal_literal(elit)) constrain(il);
      constrain(0);
    }
  }

  lim_compact = stats.conflicts + int64_t(opts.compact_int) * (stats.compacts + 1);
}

}  // namespace cdst
