// Local search over a complete assignment; its product is saved phases. A round borrows the
// watch lists (each satisfied clause watched by one true literal) and the value table and
// restores the root state when done.
#include <algorithm>
#include <cmath>
#include <random>

#include "sat/cdst/internal.hpp"

namespace cdst {

namespace {

// State of one round, created and dropped inside walk_round. Between flips a participating clause
// is either in 'broken', having no true literal, or in the watch list of one of its true literals.
struct Walker {
  std::mt19937_64 generator;
  // Work spent so far. It is compared with 'limit' only between flips, so the last flip may
  // overshoot.
  uint64_t ticks = 0;
  uint64_t limit = 0;
  std::vector<Clause*> broken;
  // Score for break counts beyond the end of 'table'. It is the last positive power, so even the
  // worst literal keeps a nonzero score.
  double epsilon = 0;
  // Entry b holds the base to the power b, the score of a literal whose flip breaks b clauses.
  std::vector<double> table;
  std::vector<double> scores;
};

// Even counts give 0.5; odd ones interpolate a divisor from the average clause length x and return
// its inverse. For x = 3.5 the segment from 3 to 4 gives 2.5 + 0.35 * 0.5 = 2.675, so about 0.374.
// The divisor is at least 2 for x >= 0, so the powers built in walk_round underflow to 0 and that
// loop ends.
double walk_base(int64_t count, double x) {
  if (!(count & 1)) return 0.5;
  static const double xs[] = {0, 3, 4, 5, 6};
  static const double ys[] = {2.0, 2.5, 2.85, 3.7, 5.1};
  double cb;
  if (x < 0 || x > 6) cb = 5.1 + (x - 6) * 2.3;
  else {
    int i = 0;
    while (i < 3 && x > xs[i + 1]) i++;
    cb = ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / (xs[i + 1] - xs[i]);
  }
  return 1.0 / cb;
}

}  // namespace

// Counts the clauses that lose their last true literal when 'lit' (true now) turns false.
static unsigned walk_break_value(InternalState& s, int lit) {
  unsigned res = 0;
  for (Watch& w : s.watches(lit)) {
    // A true blocking literal already proves that the clause survives, without reading the clause
    // itself.
    if (s.val(w.blit) > 0) continue;
    Clause* c = w.clause;
    int* lits = c->literals;
    uint32_t k = 1;
    while (k < c->size && s.val(lits[k]) < 0) k++;
    if (k == c->size) {
      res++;
      continue;
    }
    // The other true literal moves to position 1 and becomes the blocking literal, so the next
    // count stops early: [a, b, c, d] with d true becomes [a, d, b, c]. Position 0 keeps the
    // watched literal.
    int r = lits[k];
    for (uint32_t i = k; i > 1; i--) lits[i] = lits[i - 1];
    lits[1] = r;
    w.blit = r;
  }
  return res;
}

// Makes the false literal 'lit' true. Broken clauses holding it move to its watch list, then the
// clauses watched by -lit either find another true literal or become broken. Both values change
// first because the second pass reads them.
static void walk_flip_lit(InternalState& s, Walker& walker, int lit) {
  s.vals[lit] = 1;
  s.vals[-lit] = -1;
  // Scanning 'broken' costs one tick per every + 1 clauses: with every = 3, entries 0, 4 and 8 are
  // charged.
  size_t every = s.stats.active ? size_t(s.stats.current_irredundant / s.stats.active) : 0;
  size_t j = 0, since = every;
  const uint64_t ticks_before = walker.ticks;
  for (size_t i = 0; i < walker.broken.size(); i++) {
    if (since++ == every) {
      walker.ticks++;
      since = 0;
    }
    Clause* c = walker.broken[i];
    int* lits = c->literals;
    uint32_t k = 0;
    while (k < c->size && lits[k] != lit) k++;
    if (k == c->size) {
      walker.broken[j++] = c;
      continue;
    }
    // Position 0 must hold the watched literal, since the searches for another true literal start
    // at position 1.
    for (uint32_t m = k; m > 0; m--) lits[m] = lits[m - 1];
    lits[0] = lit;
    s.watches(lit).push_back(Watch{c, lits[1], int(c->size)});
  }
  walker.broken.resize(j);
  walker.ticks++;
  s.stats.walk_ticks += int64_t(walker.ticks - ticks_before);
  Watches& ws = s.watches(-lit);
  for (const Watch& w : ws) {
    Clause* c = w.clause;
    int* lits = c->literals;
    uint32_t k = 1;
    while (k < c->size && s.val(lits[k]) < 0) k++;
    if (k == c->size) {
      walker.broken.push_back(c);
      continue;
    }
    // r is true and -lit is false, so the push never grows the list being iterated. [-lit, b, c,
    // r] becomes [r, -lit, b, c].
    int r = lits[k];
    for (uint32_t m = k; m > 1; m--) lits[m] = lits[m - 1];
    lits[0] = r;
    lits[1] = -lit;
    s.watches(r).push_back(Watch{c, -lit, int(c->size)});
  }
  ws.clear();
}

// Draws a literal of the broken clause c by score. Both loops pass over level 1, the assumptions,
// which keeps index i in step with 'scores'.
static int walk_pick_lit(InternalState& s, Walker& walker, Clause* c) {
  double sum = 0;
  walker.scores.clear();
  for (int a : *c) {
    if (s.level_of(a) == 1) continue;
    // In a broken clause 'a' is false, so -a is the true literal that the flip would take away.
    unsigned b = walk_break_value(s, -a);
    double score = b < walker.table.size() ? walker.table[b] : walker.epsilon;
    walker.scores.push_back(score);
    sum += score;
  }
  walker.ticks += walker.scores.size();
  s.stats.walk_ticks += int64_t(walker.scores.size());
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double lim = unit(walker.generator) * sum;
  double running = 0;
  // the walk starts at the first literal at level 2; the scores of literals before it count in
  // the sum only
  size_t i = 0;
  bool started = false;
  for (int a : *c) {
    const int lvl = s.level_of(a);
    if (lvl == 1) continue;
    const double score = walker.scores[i++];
    if (!started && lvl != 2) continue;
    started = true;
    running += score;
    if (lim < running) return a;
  }
  return c->literals[c->size - 1];
}

int InternalState::walk_round(int64_t limit, bool outer) {
  backtrack(0);
  if (propagated < trail.size() && !propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return 20;
  }
  stats.walk_count++;
  clear_watches();
  if (stats.fixed_total > last_collect_fixed) garbage_collection();

  Walker walker;
  // Adding the round count gives each round its own random sequence while runs with the same seed
  // stay repeatable.
  walker.generator.seed(uint64_t(opts.seed) + uint32_t(stats.walk_count));
  walker.limit = uint64_t(limit);
  // Irredundant clauses; with walk_redundant also the redundant ones reduction would keep.
  const bool redundant_too = opts.walk_redundant;
  std::vector<Clause*> participating;
  double literals = 0;
  for (Clause* c : clauses) {
    if (c->garbage) continue;
    if (c->redundant && !(redundant_too && (c->keep || (c->glue <= lim_kept_glue && c->size <= lim_kept_size))))
      continue;
    participating.push_back(c);
    literals += c->size;
  }
  double x = participating.empty() ? 0 : literals / double(participating.size());
  double base = walk_base(stats.walk_count, x);
  for (double p = 1.0; p > 0; p *= base) walker.table.push_back(p);
  walker.epsilon = walker.table.back();

  std::vector<int> assigned;
  // Assigns without touching the trail; 'assigned' is therefore the only record from which the
  // cleanup can undo the values.
  auto set = [&](int lit, int lvl) {
    vals[lit] = 1;
    vals[-lit] = -1;
    vtab[size_t(vidx(lit))].level = lvl;
    assigned.push_back(lit);
  };
  bool failed = false;
  // Two levels are opened: level 1 for assumptions, which the draw passes over, and level 2 for
  // the variables that the search may flip.
  control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
  for (int a : assumptions) {
    signed char t = val(a);
    if (t > 0) continue;
    // An assumption already false, at the root or through an earlier assumption, ends the round
    // with 20.
    if (t < 0) {
      failed = true;
      break;
    }
    if (flags(a).active()) set(a, 1);
  }
  control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
  if (!failed)
    for (int v = 1; v <= max_var; v++) {
      if (val(v) || !flags(v).active()) continue;
      // Rounds before the search go on from where the last one ended.
      const signed char w = outer ? phases_walk[size_t(v)] : 0;
      set((w ? w : decide_phase(v, true)) > 0 ? v : -v, 2);
    }

  for (Clause* c : participating) {
    if (failed) break;
    int* lits = c->literals;
    uint32_t found = 0;
    bool flexible = false;
    // Up to two true literals move to the front, as watch and blocking literal: with b and d true,
    // [a, b, c, d] becomes [b, d, c, a].
    for (uint32_t k = 0; k < c->size && found < 2; k++) {
      if (val(lits[k]) > 0) std::swap(lits[found++], lits[k]);
    }
    for (int l : *c) flexible |= level_of(l) == 2;
    if (!found) {
      // Without a level 2 literal no flip can satisfy this clause, so the assumptions and root
      // values already refute it.
      if (!flexible) failed = true;
      else walker.broken.push_back(c);
      continue;
    }
    watches(lits[0]).push_back(Watch{c, lits[1], int(c->size)});
  }

  int res = failed ? 20 : 0;
  if (!failed) {
    auto record = [&](size_t n) {
      // The minimum lives in the statistics and outlasts the round, so a round that improves only
      // on its own 'best' leaves the saved phases alone.
      if (int64_t(n) < stats.walk_minimum) {
        stats.walk_minimum = int64_t(n);
        for (int v = 1; v <= max_var; v++)
          if (val(v)) phases_saved[size_t(v)] = phases_min[size_t(v)] = val(v);
      }
    };
    size_t best = walker.broken.size();
    record(best);
    while (!walker.broken.empty() && walker.ticks < walker.limit && !terminated_asynchronously(1)) {
      stats.walk_broken += int64_t(walker.broken.size());
      stats.walk_flips++;
      std::uniform_int_distribution<size_t> pick(0, walker.broken.size() - 1);
      Clause* c = walker.broken[pick(walker.generator)];
      int lit = walk_pick_lit(*this, walker, c);
      if (!lit) break;
      walk_flip_lit(*this, walker, lit);
      if (walker.broken.size() < best) {
        best = walker.broken.size();
        record(best);
      }
    }
    res = best == 0 ? 10 : 0;
  }

  // Takes over the saved phases, not the assignment at which the search happened to stop.
  std::copy(phases_saved.begin(), phases_saved.end(), phases_walk.begin());
  for (int lit : assigned) {
    vals[lit] = vals[-lit] = 0;
    vtab[size_t(vidx(lit))].level = 0;
  }
  control.resize(1);
  // The walk's lists hold one watch per clause and literals were reordered, so the regular watches
  // are rebuilt from scratch.
  clear_watches();
  connect_watches(false);
  return res;
}

void InternalState::walk() {
  int64_t limit = (opt_walk_rel_eff / 1000) * stats.propagations_search;
  // The upper bound is applied last and wins if the two bounds cross.
  if (limit < opt_walk_min_eff) limit = opt_walk_min_eff;
  if (limit > opt_walk_max_eff) limit = opt_walk_max_eff;
  // Inside the search the walk's time moves from the mode's module to "walk".
  const profile_module mode_module = stable ? profile_module::stable : profile_module::unstable;
  if (!preprocessing) {
    stop_profiling(mode_module);
    start_profiling(profile_module::walk);
    mode_word |= WALK;
  }
  walk_round(limit);
  if (!preprocessing) {
    mode_word &= ~uint32_t(WALK);
    stop_profiling(profile_module::walk);
    start_profiling(mode_module);
  }
}

char InternalState::rephase_walk() {
  stats.rephased_walk++;
  walk();
  return 'W';
}

}  // namespace cdst
