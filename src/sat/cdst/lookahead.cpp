// Splitting literals for cube-and-conquer: failed-literal probing at the root picks the
// literal whose probe implies the most; the most occurring literal is the cheap fallback.
#include <algorithm>

#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

bool InternalState::usable_for_split(int v) const {
  const Flags& f = ftab[size_t(v)];
  return f.status == Flags::ACTIVE && !f.assumed && !vals[v];
}

int InternalState::most_occurring_literal() {
  if (unsat) return INT_MIN;
  std::vector<uint32_t> noccs(2 * size_t(max_var) + 2, 0);
  for (const Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    for (int lit : *c)
      if (flags(lit).active()) noccs[vlit(lit)]++;
  }
  propagate();
  conflict = nullptr;
  int res = 0;
  uint32_t best = 0;
  for (int v = 1; v <= max_var; v++) {
    if (!usable_for_split(v)) continue;
    uint32_t p = noccs[vlit(v)], n = noccs[vlit(-v)];
    if (p > best && p > n) {
      res = v;
      best = p;
    } else if (n > best) {
      res = -v;
      best = n;
    }
  }
  return res;
}

int InternalState::lookahead_probing() {
  if (!stats.active) return 0;
  terminate_requested.store(false, std::memory_order_relaxed);
  if (unsat) return INT_MIN;
  if (level()) backtrack(0);
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return INT_MIN;
  }
  int res = most_occurring_literal();
  if (res == INT_MIN) return res;
  // probes: literals whose negation occurs in a clause with two unassigned literals
  std::vector<uint32_t> noccs(2 * size_t(max_var) + 2, 0);
  for (const Clause* c : clauses) {
    if (c->garbage) continue;
    int unassigned = 0;
    bool sat = false;
    for (int lit : *c) {
      if (val(lit) > 0) sat = true;
      else if (!val(lit)) unassigned++;
    }
    if (sat || unassigned != 2) continue;
    for (int lit : *c)
      if (!val(lit)) noccs[vlit(lit)]++;
  }
  std::vector<int> probes;
  for (int v = 1; v <= max_var; v++) {
    if (!usable_for_split(v)) continue;
    if (noccs[vlit(v)]) probes.push_back(-v);
    if (noccs[vlit(-v)]) probes.push_back(v);
  }
  std::stable_sort(probes.begin(), probes.end(),
                   [&](int a, int b) { return noccs[vlit(-a)] < noccs[vlit(-b)]; });
  int64_t best = -1;
  int64_t saved_lim = lim_conflicts;
  lim_conflicts = -1;
  while (!probes.empty() && !unsat && !terminate_requested.load(std::memory_order_relaxed)) {
    int probe = probes.back();
    probes.pop_back();
    if (val(probe) || !usable_for_split(vidx(probe))) continue;
    search_assume_decision(probe);
    int64_t count;
    if (propagate()) {
      count = int64_t(trail.size());
      backtrack(0);
    } else {
      // failed literal: its negation holds at the root
      conflict = nullptr;
      backtrack(0);
      search_assign(-probe, nullptr);
      if (!propagate()) {
        learn_empty_clause();
        conflict = nullptr;
      }
      count = 0;
    }
    if (count > best || (count == best && res && bump_stamps[size_t(vidx(probe))] > bump_stamps[size_t(vidx(res))])) {
      best = count;
      res = probe;
    }
  }
  lim_conflicts = saved_lim;
  if (unsat) return INT_MIN;
  if (res && val(res)) res = most_occurring_literal();
  return res;
}

int InternalState::lookahead() {
  const ProfileScope profiling(*this, profile_module::lookahead);
  lookingahead = true;
  int r = already_solved();
  if (!r) r = restore_clauses();
  int res = 0;
  if (!r) {
    res = lookahead_probing();
    if (res == INT_MIN) res = 0;
  }
  terminate_requested.store(false, std::memory_order_relaxed);
  lookingahead = false;
  return res;
}

bool InternalState::generate_cubes(CubesWithStatus& result, int depth, int min_depth) {
  result.status = 0;
  result.cubes.clear();
  if (!stats.active || depth <= 0) return false;
  lookingahead = true;
  terminate_requested.store(false, std::memory_order_relaxed);
  int r = already_solved();
  if (!r) r = restore_clauses();
  if (r || unsat) {
    result.status = 20;
    lookingahead = false;
    return true;
  }
  reset_limits();
  std::vector<int> saved(assumptions);
  std::vector<std::vector<int>> cubes{saved};
  std::vector<int> locc;  // variables, most occurring first
  {
    std::vector<uint32_t> occ(size_t(max_var) + 1, 0);
    for (const Clause* c : clauses)
      if (!c->garbage && !c->redundant)
        for (int lit : *c)
          if (flags(lit).active()) occ[size_t(vidx(lit))]++;
    for (int v = 1; v <= max_var; v++) locc.push_back(v);
    std::stable_sort(locc.begin(), locc.end(), [&](int a, int b) { return occ[size_t(a)] > occ[size_t(b)]; });
  }
  for (int i = 0; i < depth; i++) {
    std::vector<std::vector<int>> next;
    for (const std::vector<int>& c : cubes) {
      reset_assumptions();
      for (int lit : c) assume(lit);
      // the cube's literals become decisions, so probing sees the formula under the cube
      int l = 0;
      if (level()) backtrack(0);
      bool refuted = false;
      for (int lit : c) {
        if (val(lit) > 0) continue;
        if (val(lit) < 0) {
          refuted = true;
          break;
        }
        search_assume_decision(lit);
        if (!propagate()) {
          refuted = true;
          break;
        }
      }
      if (!refuted) {
        if (terminate_requested.load(std::memory_order_relaxed)) {
          for (int v : locc)
            if (usable_for_split(v)) {
              l = v;
              break;
            }
        } else {
          // probe above the cube's levels: a failed probe there is only a local fact
          l = 0;
          int64_t best = -1;
          int base = level();
          for (int v : locc) {
            if (!usable_for_split(v)) continue;
            for (int probe : {v, -v}) {
              search_assume_decision(probe);
              int64_t count = propagate() ? int64_t(trail.size()) : 0;
              conflict = nullptr;
              backtrack(base);
              if (count > best) {
                best = count;
                l = probe;
              }
            }
            if (best >= 0 && int64_t(locc.size()) > 64 && v == locc[std::min<size_t>(locc.size() - 1, 63)]) break;
          }
        }
      }
      conflict = nullptr;
      backtrack(0);
      if (refuted) continue;  // the cube is inconsistent: dropped
      if (!l) {
        next.push_back(c);
      } else {
        std::vector<int> a(c), b(c);
        a.push_back(l);
        b.push_back(-l);
        next.push_back(std::move(a));
        next.push_back(std::move(b));
      }
    }
    cubes.swap(next);
    if (i >= min_depth && terminate_requested.load(std::memory_order_relaxed)) break;
  }
  reset_assumptions();
  for (int lit : saved) assume(lit);
  lookingahead = false;
  if (unsat) return true;
  for (const std::vector<int>& c : cubes) {
    raw_clause rc;
    for (int lit : c) rc.literals.push_back(externalize(lit));
    result.cubes.push_back(std::move(rc));
  }
  return true;
}

}  // namespace cdst
