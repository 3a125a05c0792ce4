#include <algorithm>

#include "framework/log.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

// Stable LSD radix sort of literals by a 64-bit rank, skipping digits all ranks share.
template <class Rank>
static void rsort(std::vector<int>& v, std::vector<int>& tmp, Rank rank) {
  size_t n = v.size();
  if (n < 2) return;
  uint64_t lower = ~uint64_t(0), upper = 0;
  for (int x : v) {
    uint64_t r = rank(x);
    lower &= r;
    upper |= r;
  }
  tmp.resize(n);
  int* a = v.data();
  int* b = tmp.data();
  size_t counts[256];
  for (unsigned shift = 0; shift < 64; shift += 8) {
    unsigned lo = unsigned(lower >> shift) & 255, hi = unsigned(upper >> shift) & 255;
    if (lo == hi) continue;
    std::fill(counts + lo, counts + hi + 1, 0);
    for (size_t i = 0; i < n; i++) counts[(rank(a[i]) >> shift) & 255]++;
    size_t pos = 0;
    for (unsigned d = lo; d <= hi; d++) {
      size_t c = counts[d];
      counts[d] = pos;
      pos += c;
    }
    for (size_t i = 0; i < n; i++) b[counts[(rank(a[i]) >> shift) & 255]++] = a[i];
    std::swap(a, b);
  }
  if (a != v.data()) std::copy(a, a + n, v.data());
}

template <class Rank>
static void rsort2(int64_t limit, std::vector<int>& v, std::vector<int>& tmp, Rank rank) {
  if (int64_t(v.size()) > limit) rsort(v, tmp, rank);
  else std::sort(v.begin(), v.end(), [&](int a, int b) { return rank(a) < rank(b); });  // ranks are distinct
}

// ------------------------------------------------------------------------------------------
// Root-level results

void InternalState::learn_empty_clause() {
  ZR_LOG(info, cdst, "Learned empty clause (count = %zd)", clauses.size());
  uint32_t id = ++clause_id_counter;
  unsat = true;
  empty_clause_id = id;
  lrat_chain.clear();
}

void InternalState::learn_unit_clause(int lit) {
  uint32_t id = ++clause_id_counter;
  unit_ids[vlit(lit)] = id;
  mark_fixed(lit);
}

void InternalState::learn_external_propagated_unit_clause(int lit) { mark_fixed(lit); }

int InternalState::recompute_glue(const Clause& c) {
  int64_t stamp = ++stats.glue_recomputed;
  int res = 0;
  for (int lit : c) {
    size_t l = size_t(level_of(lit));
    if (l >= glue_stamps.size()) glue_stamps.resize(l + 1, 0);
    if (glue_stamps[l] != stamp) {
      glue_stamps[l] = stamp;
      res++;
    }
  }
  return res;
}

void InternalState::clear_analyzed_literals() {
  for (int lit : analyzed) {
    Flags& f = flags(lit);
    f.seen = false;
    f.keep = f.poison = f.removable = false;
  }
  analyzed.clear();
}

void InternalState::clear_analyzed_levels() {
  for (int l : analyzed_levels)
    if (size_t(l) < control.size()) {
      control[size_t(l)].seen_count = 0;
      control[size_t(l)].seen_trail = INT_MAX;
    }
  analyzed_levels.clear();
}

void InternalState::iterate() { iterating = false; }

// ------------------------------------------------------------------------------------------
// Conflict level and backtrack level

int InternalState::find_conflict_level(int& forced) {
  Clause& c = *conflict;
  int res = 0, count = 0;
  forced = 0;
  for (int lit : c) {
    int l = level_of(lit);
    if (l > res) {
      res = l;
      forced = lit;
      count = 1;
    } else if (l == res) {
      count++;
      if (res == level() && count > 1) break;
    }
  }
  for (uint32_t i = 0; i < 2 && i < c.size; i++) {
    int lit = c.literals[i];
    int best_pos = -1, best_level = level_of(lit);
    for (uint32_t j = i + 1; j < c.size; j++) {
      int l = level_of(c.literals[j]);
      if (l > best_level) {
        best_level = l;
        best_pos = int(j);
        if (l == res) break;
      }
    }
    if (best_pos < 0) continue;
    int other = c.literals[best_pos];
    if (best_pos >= 2) {
      // 'lit' leaves a watched position, 'other' enters it
      remove_watch(watches(lit), &c);
      c.literals[i] = other;
      c.literals[best_pos] = lit;
      watches(other).push_back(Watch{&c, c.literals[i ^ 1], int(c.size)});
    } else {
      std::swap(c.literals[i], c.literals[best_pos]);
    }
  }
  if (count != 1) forced = 0;
  return res;
}

int InternalState::determine_actual_backtrack_level(int jump) {
  int current = level();
  if (!opts.chrono_use && !external_propagation) return jump;
  if (opts.chrono_always) {
    stats.chrono++;
    return current - 1;
  }
  if (jump >= current - 1 || size_t(jump) < assumptions.size()) return jump;
  if (current - jump > opts.chrono_level_limit) {
    stats.chrono++;
    return current - 1;
  }
  if (!opts.chrono_reuse_trail) return jump;
  int best = 0;
  size_t start = size_t(control[size_t(jump) + 1].trail);
  for (size_t i = start; i < trail.size(); i++) {
    int v = vidx(trail[i]);
    if (!best) {
      best = v;
      continue;
    }
    if (stable && opts.score) {
      if (scores[v] > scores[best] || (scores[v] == scores[best] && v < best)) best = v;
    } else if (bump_stamps[v] > bump_stamps[best]) {
      best = v;
    }
  }
  if (!best) return jump;
  int res = std::min(vtab[best].level, current - 1);
  if (res < jump) res = jump;
  if (res != jump) stats.chrono++;
  return res;
}

// ------------------------------------------------------------------------------------------
// Resolution

void InternalState::analyze_literal(int lit, int& open, int& resolvent_size) {
  Var& v = var(lit);
  if (!v.level) return;
  Flags& f = flags(lit);
  if (f.seen) return;
  f.seen = true;
  analyzed.push_back(lit);
  if (v.level < level()) clause_buffer.push_back(lit);
  Level& l = control[size_t(v.level)];
  if (!l.seen_count++) analyzed_levels.push_back(v.level);
  if (v.trail < l.seen_trail) l.seen_trail = v.trail;
  resolvent_size++;
  if (v.level == level()) open++;
}

void InternalState::analyze_reason(int uip, Clause* reason, int& open, int& resolvent_size) {
  Clause& c = *reason;
  uint8_t was_used = c.used;
  c.used = 1;
  if (c.redundant && !c.keep && !c.hyper) {
    int g = recompute_glue(c);
    if (unsigned(g) < c.glue) promote_clause(c, unsigned(g));
    else if (was_used && c.glue <= unsigned(opts.reduce_tier2_glue)) c.used = 2;
  }
  for (int lit : c)
    if (lit != uip) analyze_literal(lit, open, resolvent_size);
}

void InternalState::analyze() {
  averages.trail_fast.update(double(trail.size()));
  averages.trail_slow.update(double(trail.size()));
  bool look = opts.chrono_use;
  if (external_propagation) {
    if (protocol_active()) explain_external_propagations();
    look = true;
  }
  if (look) {
    int forced = 0;
    int L = find_conflict_level(forced);
    if (forced) {
      backtrack(L - 1);
      search_assign_driving(forced, conflict);
      conflict = nullptr;
      return;
    }
    backtrack(L);
  }
  if (!level()) {
    learn_empty_clause();
    if (external && external->learner) external->export_learned_empty_clause();
    conflict = nullptr;
    return;
  }

  int open = 0, resolvent_size = 0, uip = 0;
  size_t trail_pos = trail.size();
  Clause* reason = conflict;
  for (;;) {
    if (reason) analyze_reason(uip, reason, open, resolvent_size);
    uip = 0;
    while (!uip) {
      int lit = trail[--trail_pos];
      if (!flags(lit).seen) continue;
      if (level_of(lit) == level()) uip = lit;
    }
    if (!--open) break;
    reason = var(uip).reason;
    if (reason == external_reason) {
      // normally explained before the analysis; the clause being learned must survive this
      std::vector<int> learned;
      learned.swap(clause_buffer);
      reason = learn_external_reason_clause(uip);
      clause_buffer.swap(learned);
      Var& v = var(uip);
      v.reason = reason;
      if (!reason) {  // became a root unit: dropped from the resolvent
        v.level = 0;
        learn_external_propagated_unit_clause(uip);
      }
    }
    resolvent_size--;
  }

  clause_buffer.push_back(-uip);
  int glue = int(analyzed_levels.size()) - 1;
  averages.glue_fast.update(glue);
  averages.glue_slow.update(glue);
  stats.learned_literals += int64_t(clause_buffer.size());
  stats.learned_clauses++;
  if (clause_buffer.size() > 1) {
    if (opts.minimize) minimize_clause();
    if (opts.bump_use) bump_variables();
    if (external && external->learner) external->export_learned_large_clause(clause_buffer);
  } else if (external && external->learner) {
    external->export_learned_unit_clause(-uip);
  }
  if (clause_buffer.size() == 1) stats.learned_units++;
  else if (clause_buffer.size() == 2) stats.learned_binaries++;
  averages.size.update(double(clause_buffer.size()));

  int jump = 0;
  Clause* driving = new_driving_clause(unsigned(glue), jump);
  averages.jump.update(jump);
  int new_level = determine_actual_backtrack_level(jump);
  averages.level.update(new_level);
  backtrack(new_level);
  search_assign_driving(-uip, driving);

  if (stable && reluctant_period && !reluctant_trigger) {
    if (reluctant_wait) reluctant_wait--;
    if (!reluctant_wait) {
      if ((reluctant_u & -reluctant_u) == reluctant_v) {
        reluctant_u++;
        reluctant_v = 1;
      } else {
        reluctant_v *= 2;
      }
      if (reluctant_limited && uint64_t(reluctant_v) >= reluctant_limit) {
        reluctant_u = reluctant_v = 1;
        reluctant_wait = uint64_t(reluctant_period);
      } else {
        reluctant_wait = uint64_t(reluctant_period * reluctant_v);
      }
      reluctant_trigger = true;
    }
  }

  clear_analyzed_literals();
  clear_analyzed_levels();
  clause_buffer.clear();
  lrat_chain.clear();
  conflict = nullptr;
  if (driving && opts.eager_subsume) eagerly_subsume_recently_learned_clauses(*driving);
}

Clause* InternalState::new_driving_clause(unsigned glue, int& jump) {
  size_t n = clause_buffer.size();
  if (!n) {
    jump = 0;
    return nullptr;
  }
  if (n == 1) {
    iterating = true;
    jump = 0;
    return nullptr;
  }
  auto rank = [this](int lit) {
    const Var& v = vtab[vidx(lit)];
    return ~((uint64_t(uint32_t(v.level)) << 32) | uint32_t(v.trail));
  };
  rsort2(opts.radix_sort_limit, clause_buffer, sort_scratch, rank);
  jump = level_of(clause_buffer[1]);
  Clause* c = new_learned_redundant_clause(int(glue));
  c->used = glue > unsigned(opts.reduce_tier2_glue) ? 1 : 2;
  return c;
}

void InternalState::eagerly_subsume_recently_learned_clauses(Clause& c) {
  for (int lit : c) marks[vidx(lit)] = static_cast<signed char>(sign(lit));
  int64_t lim = opts.eager_subsume_limit + 1;
  for (size_t i = clauses.size(); i-- > 0 && lim-- > 0;) {
    stats.eager_tried++;
    Clause* d = clauses[i];
    if (d == &c || d->garbage || !d->redundant) continue;
    uint32_t needed = c.size;
    for (int lit : *d) {
      if (marks[vidx(lit)] == sign(lit) && !--needed) break;
    }
    if (needed) continue;
    stats.eager_subsumed++;
    stats.subsumed++;
    mark_garbage(*d);
  }
  for (int lit : c) marks[vidx(lit)] = 0;
}

// ------------------------------------------------------------------------------------------
// Minimization: drop literals implied by the other literals of the learned clause.

bool InternalState::minimize_literal(int lit, int depth) {
  // 'lit' is true; its negation is (or would be) in the clause.
  Var& v = var(lit);
  if (!v.level) return true;
  Flags& f = flags(lit);
  if (f.removable || f.keep) return true;
  if (!v.reason || v.reason == decision_reason || v.reason == external_reason || f.poison ||
      v.level == level())
    return false;
  const Level& l = control[size_t(v.level)];
  if ((!depth && l.seen_count < 2) || v.trail <= l.seen_trail) return false;
  if (depth > opts.minimize_depth) return false;
  bool res = true;
  for (int other : *v.reason) {
    if (other == lit) continue;
    if (!minimize_literal(-other, depth + 1)) {
      res = false;
      break;
    }
  }
  if (res) f.removable = true;
  else f.poison = true;
  minimized.push_back(lit);
  return res;
}

void InternalState::minimize_clause() {
  auto rank = [this](int lit) { return uint64_t(uint32_t(vtab[vidx(lit)].trail)); };
  rsort2(opts.radix_sort_limit, clause_buffer, sort_scratch, rank);
  size_t j = 0;
  for (size_t i = 0; i < clause_buffer.size(); i++) {
    int lit = clause_buffer[i];
    if (minimize_literal(-lit, 0)) {
      stats.minimized++;
      continue;
    }
    flags(lit).keep = true;
    clause_buffer[j++] = lit;
  }
  clause_buffer.resize(j);
  for (int lit : minimized) {
    Flags& f = flags(lit);
    f.removable = f.poison = false;
  }
  minimized.clear();
  for (int lit : clause_buffer) flags(lit).keep = false;
}

// ------------------------------------------------------------------------------------------
// Bumping

void InternalState::bump_also_reason_literals(int lit, int depth) {
  Clause* r = var(lit).reason;
  if (!r || r == decision_reason || r == external_reason) return;
  for (int other : *r) {
    if (other == lit) continue;
    Flags& f = flags(other);
    if (f.seen || !level_of(other)) continue;
    f.seen = true;
    analyzed.push_back(other);
    if (depth > 1) bump_also_reason_literals(-other, depth - 1);
  }
}

void InternalState::bump_queue(int lit) {
  int v = vidx(lit);
  if (v == queue_last) return;
  queue_dequeue(v);
  queue_enqueue(v);
  bump_stamps[v] = ++stats.bumped;
  if (!val(v)) {
    queue_unassigned = v;
    queue_bumped = bump_stamps[v];
  }
}

void InternalState::rescale_variable_scores() {
  double m = score_inc;
  for (int v = 1; v <= max_var; v++) m = std::max(m, scores[v]);
  double f = 1.0 / m;
  for (int v = 1; v <= max_var; v++) scores[v] *= f;
  score_inc *= f;
  stats.rescored++;
}

void InternalState::bump_variable_score(int lit) {
  int v = vidx(lit);
  double s = scores[v] + score_inc;
  if (s > 1e150) {
    rescale_variable_scores();
    s = scores[v] + score_inc;
  }
  scores[v] = s;
  score_heap.update(v);
}

void InternalState::bump_variable_score_inc() {
  double f = 1000.0 / opts.score_factor;
  double s = score_inc * f;
  if (s > 1e150) {
    rescale_variable_scores();
    s = score_inc * f;
  }
  score_inc = s;
}

void InternalState::bump_variables() {
  if (opts.bump_reason) {
    int depth = opts.bump_reason_depth + (stable ? 1 : 0);
    for (int lit : clause_buffer) {
      const Var& v = var(lit);
      if (!v.level || !v.reason || v.reason == decision_reason || v.reason == external_reason)
        continue;
      bump_also_reason_literals(-lit, depth);
    }
  }
  if (!stable || !opts.score) {
    auto rank = [this](int lit) { return uint64_t(bump_stamps[vidx(lit)]); };
    rsort2(opts.radix_sort_limit, analyzed, sort_scratch, rank);
    for (int lit : analyzed) bump_queue(lit);
  } else {
    for (int lit : analyzed) bump_variable_score(lit);
    bump_variable_score_inc();
  }
}

}  // namespace cdst
