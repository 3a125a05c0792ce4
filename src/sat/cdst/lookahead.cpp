// Splitting literals for cube-and-conquer: failed-literal probing at the root picks the
// literal whose probe implies the most; the most occurring literal is the cheap fallback.
#include <algorithm>

#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

// A variable that is already assumed or valued is no use for a split: one half would repeat the
// cube and the other would contradict it.
bool InternalState::usable_for_split(int v) const {
  const Flags& f = ftab[size_t(v)];
  return f.status == Flags::ACTIVE && !f.assumed && !vals[v];
}

// Returns INT_MIN when unsat is set and 0 when no variable is usable. Occurrences are counted
// before propagate() runs but candidates are filtered after it, so variables it assigns are
// skipped.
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
    // Keeps the highest count over both signs. With best 4, counts p=5, n=3 choose v, while p=3,
    // n=5 choose -v. If p equals n the negative literal wins, and a later variable needs a
    // strictly higher count.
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

// Probes are literals whose negation occurs in a clause with two unassigned literals, so the
// probe propagates those clauses; the back of the sorted list (most such clauses) goes first.
void InternalState::lookahead_generate_probes() {
  count_binary_occurrences();
  for (int v = 1; v <= max_var; v++) {
    // The sign flips on purpose: v occurring in such clauses means that making v false, by probing
    // -v, triggers them.
    if (noccs(v) > 0 && propfixed[vlit(-v)] < stats.fixed_total) probes.push_back(-v);
    if (noccs(-v) > 0 && propfixed[vlit(v)] < stats.fixed_total) probes.push_back(v);
  }
  sort_probes();
}

void InternalState::lookahead_flush_probes() { flush_probes(); }

// Returns 0 once no candidate is left. The list is refilled at most once per call, otherwise a
// list whose entries are all filtered out would be regenerated forever.
int InternalState::lookahead_next_probe() {
  bool generated = false;
  for (;;) {
    if (probes.empty()) {
      if (generated) return 0;
      lookahead_generate_probes();
      generated = true;
      continue;
    }
    const int p = probes.back();
    probes.pop_back();
    // Must come before the lookups indexed by p.
    if (vidx(p) > max_var) continue;
    const Flags& f = flags(p);
    if (!f.active() || f.assumed) continue;
    if (propfixed[vlit(p)] >= stats.fixed_total) continue;
    return p;
  }
}

// Returns the chosen literal, 0 if there is nothing to split on, or INT_MIN if the formula was
// refuted. Callers must handle both special values before using the result as a literal.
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
  if (terminate_requested.load(std::memory_order_relaxed)) return most_occurring_literal();
  decompose();
  if (ternary()) decompose();
  mark_duplicated_binary_clauses_as_garbage();
  lim_conflicts = -1;
  // Two entries per variable, index 0 included: max_var 3 gives 8. The table gets its size before
  // old probes are flushed, and the refill with -1 then forgets which literals earlier runs had
  // probed.
  if (propfixed.size() != 2 * size_t(max_var + 1)) propfixed.assign(2 * size_t(max_var + 1), -1);
  if (!probes.empty()) lookahead_flush_probes();
  propfixed.assign(2 * size_t(max_var + 1), -1);
  probe_parents.assign(size_t(max_var + 1), 0);
  propagated = propagated2 = trail.size();
  int res = most_occurring_literal();
  // Probe counts are never negative, so the first probe replaces the occurrence-based fallback
  // whatever it scores.
  int64_t best = -1;
  // While this bit is set, both ways out of the loop have to clear it again.
  mode_word |= PROBE;
  init_probehbr_lrat();
  for (;;) {
    if (unsat) {
      mode_word &= ~uint32_t(PROBE);
      return INT_MIN;
    }
    if (terminate_requested.load(std::memory_order_relaxed)) break;
    const int probe = lookahead_next_probe();
    if (!probe) break;
    probe_stats.probed++;
    probe_assign_decision(probe);
    int64_t count;
    if (probe_propagate()) {
      // Must be read before backtrack(0) shortens the trail. The size includes the probe itself,
      // so it is at least 1 and beats the 0 given to a failed probe.
      count = int64_t(trail.size());
      backtrack(0);
    } else {
      failed_literal(probe);
      count = 0;
    }
    clean_probehbr_lrat();
    if (count > best) {
      res = probe;
      // A tie needs an earlier probe, because best is -1 until then, so res is a real literal and
      // a valid index here. With counts 4, 7, 7 the third probe wins only if its stamp is higher
      // than the second's.
      best = count;
    } else if (count == best && bump_stamps[size_t(vidx(probe))] > bump_stamps[size_t(vidx(res))]) {
      res = probe;
    }
  }
  mode_word &= ~uint32_t(PROBE);
  if (unsat) return INT_MIN;
  // Literals the loop left unpropagated on the trail are handled now; a conflict among them
  // refutes the formula.
  if (propagated == trail.size()) return res;
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return INT_MIN;
  }
  sort_watches();
  return res;
}

void InternalState::lookahead_populate_locc(std::vector<int>& locc) {
  std::vector<std::pair<int, uint32_t>> occs;  // (variable, occurrences)
  occs.reserve(size_t(max_var) + 1);
  std::vector<uint32_t> count(size_t(max_var) + 1, 0);
  for (const Clause* c : clauses)
    if (!c->garbage && !c->redundant)
      for (int lit : *c)
        if (flags(lit).active()) count[size_t(vidx(lit))]++;
  for (int v = 0; v <= max_var; v++) occs.emplace_back(v, count[size_t(v)]);
  // Most frequent first, smaller variable on ties: counts 2, 5, 2 for variables 1 to 3 give 2, 1,
  // 3. Entry 0 stays in the list and is skipped by lookahead_locc.
  std::sort(occs.begin(), occs.end(), [](const std::pair<int, uint32_t>& a, const std::pair<int, uint32_t>& b) {
    return a.second > b.second || (a.second == b.second && a.first < b.first);
  });
  locc.clear();
  for (const auto& o : occs) locc.push_back(o.first);
}

int InternalState::lookahead_locc(const std::vector<int>& locc) {
  for (int v : locc)
    if (v && usable_for_split(v)) return v;
  return 0;
}

int InternalState::lookahead() {
  const ProfileScope profiling(*this, profile_module::lookahead);
  lookingahead = true;
  int r = already_solved();
  if (!r) r = restore_clauses();
  int res = 0;
  if (!r) {
    res = lookahead_probing();
    // The caller sees 0 both for a refuted formula and for no split literal.
    if (res == INT_MIN) res = 0;
  }
  reset_solving();
  report_solving(r);  // '?' after probing: the formula stays undecided
  lookingahead = false;
  return res;
}

// Each round splits every surviving cube on its own literal, so depth 2 gives at most four cubes:
// {a,b}, {a,-b}, {-a,c}, {-a,-c}. Returns false only when there is no active variable or depth is
// not positive.
bool InternalState::generate_cubes(CubesWithStatus& result, int depth, int min_depth) {
  result.status = 0;
  result.cubes.clear();
  if (!stats.active || depth <= 0) return false;
  lookingahead = true;
  const ProfileScope profiling(*this, profile_module::lookahead);
  terminate_requested.store(false, std::memory_order_relaxed);
  int r = already_solved();
  if (!r) r = restore_clauses();
  if ((r || unsat) && solve(true)) {
    result.status = 20;
    lookingahead = false;
    return true;
  }
  reset_limits();
  // The loop overwrites the assumption list for each cube, so the caller's assumptions are copied
  // here, seed the first cube and are put back at the end.
  std::vector<int> saved(assumptions);
  std::vector<std::vector<int>> cubes{saved};
  std::vector<int> locc;
  lookahead_populate_locc(locc);
  for (int i = 0; i < depth; i++) {
    std::vector<std::vector<int>> next;
    for (const std::vector<int>& c : cubes) {
      reset_assumptions();
      for (int lit : c) assume(lit);
      restore_clauses();
      propagate();
      conflict = nullptr;
      if (unsat) {
        unsat = false;
        continue;
      }
      int l = 0;
      if (terminate_requested.load(std::memory_order_relaxed)) l = lookahead_locc(locc);
      else if (stats.active) l = lookahead_probing();
      // Has to precede the split, since probing reports a refutation as INT_MIN and negating that
      // value would overflow.
      if (unsat) {
        unsat = false;
        continue;
      }
      // Without a split literal the cube is carried over unchanged, so final cubes can differ in
      // length.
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
    // i starts at 0, so with min_depth 2 a stop request ends the loop after the third round at the
    // earliest.
    if (i >= min_depth && terminate_requested.load(std::memory_order_relaxed)) break;
  }
  reset_assumptions();
  for (int lit : saved) assume(lit);
  lookingahead = false;
  if (unsat) return true;
  for (const std::vector<int>& c : cubes) {
    raw_clause rc;
    // Cubes use internal numbering up to this point.
    for (int lit : c) rc.literals.push_back(externalize(lit));
    result.cubes.push_back(std::move(rc));
  }
  return true;
}

}  // namespace cdst
