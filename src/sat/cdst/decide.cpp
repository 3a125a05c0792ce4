/*
 * Chooses what the solver assigns next and steers the search around that choice through restarts,
 * mode switches and resets of the saved phases. A decision serves the assumptions first, then the
 * constraint, then the answer of ask_decision, and last takes a variable from the score heap or
 * the linked queue with a sign from the phase arrays. Lookups skip assigned variables and keep
 * their progress, in the queue cursor or by popping the heap. The flag stable selects the
 * heuristic, the restart test and the rephasing schedule. Rephasing backtracks to the root before
 * it rewrites phases and reorders variables.
 */
#include <algorithm>
#include <random>

#include "core/base_random.hpp"

#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {

// ------------------------------------------------------------------------------------------
// Decision queue

void InternalState::queue_dequeue(int v) {
  // 0 stands for no neighbour, so variable 0 can never be linked. The cursor queue_unassigned is
  // not adjusted here, even when it points at v.
  Link& l = links[v];
  if (l.prev) links[l.prev].next = l.next;
  else queue_first = l.next;
  if (l.next) links[l.next].prev = l.prev;
  else queue_last = l.prev;
  l.prev = l.next = 0;
}

// v must not be linked already. The caller sets its stamp, which has to grow towards queue_last,
// since reuse_trail and better_decision compare stamps and not positions.
void InternalState::queue_enqueue(int v) {
  Link& l = links[v];
  l.prev = queue_last;
  l.next = 0;
  if (queue_last) links[queue_last].next = v;
  else queue_first = v;
  queue_last = v;
}

void InternalState::init_queue(int old_max, int new_max) {
  for (int v = old_max + 1; v <= new_max; v++) {
    if (!opts.reverse) {
      queue_enqueue(v);
      bump_stamps[v] = ++stats.bumped;
      queue_unassigned = v;
      queue_bumped = bump_stamps[v];
    } else {
      // Reverse order puts new variables at the front with falling stamps: adding 1 to 3 to an
      // empty queue gives 3, 2, 1 with stamps -2, -1, 0. The cursor is set only while it is 0,
      // because variables placed in front of it do not invalidate it.
      Link& l = links[v];
      l.prev = 0;
      l.next = queue_first;
      if (queue_first) {
        bump_stamps[v] = bump_stamps[queue_first] - 1;
        links[queue_first].prev = v;
      } else {
        bump_stamps[v] = 0;
        queue_last = v;
      }
      queue_first = v;
      if (!queue_unassigned) {
        queue_unassigned = queue_last;
        queue_bumped = bump_stamps[queue_last];
      }
    }
  }
}

static void shuffle_list(std::vector<int>& list, uint32_t seed) {
  zr::random_generator random;
  random.set_seed(seed);
  // An empty list gives -1, so the loop does not run.
  const int32_t last = int32_t(list.size()) - 1;
  for (int32_t i = 0; i < last; i++) std::swap(list[size_t(i)], list[size_t(random.pick_int(i, last))]);
}

void InternalState::shuffle_queue() {
  if (!opts.shuffle || !opts.shuffle_queue) return;
  stats.shuffled++;
  std::vector<int> list;
  if (opts.shuffle_random) {
    for (int v = max_var; v >= 1; v--) list.push_back(v);
    shuffle_list(list, uint32_t(opts.seed) + uint32_t(uint64_t(stats.shuffled)));
  } else {
    // Without the random option the queue is reversed: 1, 2, 3 is collected from the back and
    // becomes 3, 2, 1.
    for (int v = queue_last; v; v = links[v].prev) list.push_back(v);
  }
  queue_first = queue_last = 0;
  for (int v : list) queue_enqueue(v);
  // Stamps are dealt out downwards from queue_bumped, for example 10, 9, 8 from the back, so that
  // they match the new order. queue_bumped then is the stamp of the last variable, to which the
  // cursor moves.
  int64_t stamp = queue_bumped;
  for (int v = queue_last; v; v = links[v].prev) bump_stamps[v] = stamp--;
  queue_unassigned = queue_last;
}

void InternalState::shuffle_scores() {
  if (!opts.shuffle || !opts.shuffle_scores) return;
  stats.shuffled++;
  std::vector<int> list;
  if (opts.shuffle_random) {
    score_heap.clear();
    for (int v = max_var; v >= 1; v--) list.push_back(v);
    shuffle_list(list, uint32_t(opts.seed) + uint32_t(uint64_t(stats.shuffled)));
  } else {
    // Popping collects the variables best first, and the loop below hands out rising scores, so
    // the former best gets 0 and the order is turned round.
    while (!score_heap.empty()) {
      list.push_back(score_heap.front());
      score_heap.pop_front();
    }
  }
  double s = 0;
  for (int v : list) {
    scores[v] = s;
    s += 1;
    score_heap.push(v);
  }
  score_inc = s;
}

// Relies on the variables behind queue_unassigned all being assigned, so the walk only goes
// towards the front. Whatever takes the value from a variable farther back must move the cursor
// there, or that variable is missed.
int InternalState::next_decision_variable_on_queue() {
  int64_t searched = 0;
  int res = queue_unassigned;
  while (res && val(res)) {
    res = links[res].prev;
    searched++;
  }
  if (searched) {
    stats.searched += searched;
    queue_unassigned = res;
    queue_bumped = bump_stamps[res];  // variable 0 (never assigned) ends the walk
  }
  return res;
}

// Assigned variables on top are popped and stay out, so they have to be pushed again once they
// lose their value. An empty heap gives 0.
int InternalState::next_decision_variable_with_best_score() {
  int res = 0;
  while (!score_heap.empty()) {
    res = score_heap.front();
    if (!val(res)) break;
    score_heap.pop_front();
    res = 0;
  }
  return res;
}

int InternalState::next_decision_variable() {
  if (stable && opt_score) return next_decision_variable_with_best_score();
  return next_decision_variable_on_queue();
}

// The sources are tried in falling priority, and 0 means that a source has no phase. With nothing
// forced, target phase -1 and saved phase 1, variable 7 gives -7 when target is set and 7
// otherwise.
int InternalState::decide_phase(int v, bool target) {
  const signed char initial = opt_phase ? 1 : -1;
  signed char phase = 0;
  if (force_saved_phase) phase = phases_saved[v];
  if (!phase) phase = phases_forced[v];
  if (!phase && opt_force_phase) phase = initial;
  if (!phase && target) phase = phases_target[v];
  if (!phase) phase = phases_saved[v];
  if (!phase) phase = initial;
  return phase * v;
}

// Follows the order of decide_phase called without target, so target phases have no influence
// here.
int InternalState::likely_phase(int v) {
  signed char phase = 0;
  if (force_saved_phase) phase = phases_saved[v];
  if (!phase) phase = phases_forced[v];
  if (!phase && !opt_force_phase) phase = phases_saved[v];
  if (!phase) phase = opt_phase ? 1 : -1;
  return phase * v;
}

bool InternalState::better_decision(int a, int b) {
  int va = vidx(a), vb = vidx(b);
  if (stable) return scores[va] > scores[vb];
  return bump_stamps[vb] < bump_stamps[va];
}

// A full trail alone is not enough: pending propagation may still find a conflict, and each
// assumption, plus a non-empty constraint, must have its level.
bool InternalState::satisfied() {
  if (propagated < trail.size()) return false;
  size_t assumed = assumptions.size() + (constraint.empty() ? 0 : 1);
  if (size_t(level()) < assumed) return false;
  return trail.size() == size_t(max_var);
}

// Opens one level and returns 0, or returns 20 when an assumption or the whole constraint is
// false. Levels 1 to A belong to the assumptions and level A + 1 to a non-empty constraint. A free
// decision needs an unassigned variable, so satisfied() has to be ruled out first.
int InternalState::decide() {
  const ProfileScope profiling(*this, profile_module::decide);
  const size_t L = size_t(level());
  const size_t A = assumptions.size();
  if (L < A) {
    int lit = assumptions[L];
    signed char t = val(lit);
    if (t < 0) {
      failed_ready = false;
      return 20;
    }
    if (!t) {
      search_assume_decision(lit);
      return 0;
    }
    // An assumption that already holds still gets a level, with decision 0; without it the level
    // number would no longer index the next assumption.
    control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
    notify_decision();
    return 0;
  }
  if (L == A && !constraint.empty()) {
    int best = 0;
    for (size_t i = 0; i < constraint.size(); i++) {
      int lit = constraint[i];
      signed char t = val(lit);
      if (t > 0) {
        // Moves the true literal to the front, turning a, b, c into c, a, b when c holds, so a
        // later scan meets it first.
        for (size_t k = i; k > 0; k--) constraint[k] = constraint[k - 1];
        constraint[0] = lit;
        control.push_back(Level{0, int(trail.size()), 0, INT_MAX});
        notify_decision();
        return 0;
      }
      if (!t && (!best || better_decision(lit, best))) best = lit;
    }
    if (best) {
      search_assume_decision(best);
      return 0;
    }
    constraint_failed = true;
    failed_ready = false;
    return 20;
  }
  stats.decisions++;
  int lit = ask_decision();
  if (!lit) {
    int v = next_decision_variable();
    bool target = opt_target_mode == 2 || (opt_target_mode == 1 && stable);
    lit = decide_phase(v, target);
  }
  search_assume_decision(lit);
  return 0;
}

// ------------------------------------------------------------------------------------------
// Restarts and modes

void InternalState::init_averages() {
  averages.jump.init(opts.ema_jump, "averages.current.jump");
  averages.level.init(opts.ema_level, "averages.current.level");
  averages.size.init(opts.ema_size, "averages.current.size");
  averages.glue_slow.init(opts.ema_glue_slow, "averages.current.glue.slow");
  averages.glue_fast.init(opts.ema_glue_fast, "averages.current.glue.fast");
  averages.trail_slow.init(opts.ema_trail_slow, "averages.current.trail.slow");
  averages.trail_fast.init(opts.ema_trail_fast, "averages.current.trail.fast");
}

void InternalState::swap_averages() {
  std::swap(averages, averages_saved);
  // The first swap brings in a set that has not been initialised yet; later swaps resume the
  // values kept for that mode.
  if (!averages_swaps) init_averages();
  averages_swaps++;
}

void InternalState::switch_mode() {
  report(stable ? ']' : '}');
  stop_profiling(stable ? profile_module::stable : profile_module::unstable);
  stable = !stable;
  if (stable) stats.stabphases++;
  int64_t f = opt_stabilize_factor / 100;
  int64_t next = f * inc.inc_stabilize;
  inc.inc_stabilize = std::min<int64_t>(opt_stabilize_max_int, next);
  lim_stabilize = stats.conflicts + inc.inc_stabilize;
  // Keeps the limit ahead of the conflict count even when the increment is 0, so restarting()
  // cannot switch back before another conflict.
  if (lim_stabilize <= stats.conflicts) lim_stabilize = stats.conflicts + 1;
  swap_averages();
  report(stable ? '[' : '{');
  start_profiling(stable ? profile_module::stable : profile_module::unstable);
}

// The test changes state: it may switch the mode, and it uses up reluctant_trigger when it reads
// it. In stable mode that trigger alone decides; after a switch to unstable mode the glue test
// below applies.
bool InternalState::restarting() {
  if (!opt_restart) return false;
  if (size_t(level()) < assumptions.size() + 2) return false;
  if (opt_stabilize) {
    if (stable) {
      if (opt_stabilize_only || stats.conflicts < lim_stabilize) {
        bool t = reluctant_trigger;
        reluctant_trigger = false;
        return t;
      }
      switch_mode();
    } else if (stats.conflicts >= lim_stabilize) {
      switch_mode();
      if (stable) {
        bool t = reluctant_trigger;
        reluctant_trigger = false;
        return t;
      }
    }
  }
  if (stats.conflicts <= lim_restart) return false;
  // A margin of 10 gives 1.1, so with a slow average of 5 the fast one must reach 5.5.
  double margin = (100.0 + opts.restart_margin) / 100.0;
  return averages.glue_fast.value >= margin * averages.glue_slow.value;
}

int InternalState::reuse_trail() {
  int trivial = int(assumptions.size());
  // control[0] is the root, so the level after the assumptions has index size + 1, and the level
  // test guards the access. Decision 0 there means the constraint already held when its level was
  // opened.
  if (size_t(level()) > assumptions.size() && control[assumptions.size() + 1].decision == 0 &&
      !constraint.empty())
    trivial++;
  if (!opt_restart_reuse_trail) return trivial;
  // Levels whose decision still ranks above the next variable would be chosen again, so they are
  // kept. Decision stamps 90, 80, 40 against 60 keep two levels. A level with decision 0 ends the
  // count.
  int next = next_decision_variable();
  int res = trivial;
  if (next) {
    if (stable && opt_score) {
      while (res < level()) {
        int d = vidx(control[size_t(res) + 1].decision);
        if (!d) break;
        if (!(scores[d] > scores[next] || (scores[d] == scores[next] && d < next))) break;
        res++;
      }
    } else {
      while (res < level()) {
        int d = vidx(control[size_t(res) + 1].decision);
        if (!d || bump_stamps[d] <= bump_stamps[next]) break;
        res++;
      }
    }
  }
  if (res > trivial) {
    stats.reused_trails++;
    stats.reused_levels += res - trivial;
    if (stable) stats.reused_stable++;
  }
  return res;
}

void InternalState::restart() {
  const ProfileScope profiling(*this, profile_module::restart);
  stats.restarts++;
  stats.restart_levels += level();
  if (stable) stats.restarts_stable++;
  backtrack(reuse_trail());
  lim_restart = stats.conflicts + opts.restart_interval;
  report('R', 2);
}

// ------------------------------------------------------------------------------------------
// Rephasing

bool InternalState::rephasing() {
  return opt_rephasing && !opt_force_phase && stats.conflicts > lim_rephase;
}

char InternalState::rephase_original() {
  stats.rephased_original++;
  const signed char initial = opt_phase ? 1 : -1;
  for (int v = 1; v <= max_var; v++) phases_saved[v] = initial;
  return 'O';
}

char InternalState::rephase_inverted() {
  stats.rephased_inverted++;
  const signed char inverted = opt_phase ? -1 : 1;
  for (int v = 1; v <= max_var; v++) phases_saved[v] = inverted;
  return 'I';
}

char InternalState::rephase_flipping() {
  stats.rephased_flipped++;
  for (int v = 1; v <= max_var; v++) phases_saved[v] = static_cast<signed char>(-phases_saved[v]);
  return 'F';
}

char InternalState::rephase_random() {
  stats.rephased_random++;
  zr::random_generator random;
  // The counter gives each random rephase its own seed, while the same option value still
  // reproduces a run.
  random.set_seed(uint32_t(opts.seed) + uint32_t(uint64_t(stats.rephased_random)));
  for (int v = 1; v <= max_var; v++) phases_saved[v] = random.generate_bool() ? -1 : 1;
  return '#';
}

char InternalState::rephase_best() {
  stats.rephased_best++;
  // Variables without a best phase keep their saved one.
  for (int v = 1; v <= max_var; v++)
    if (phases_best[v]) phases_saved[v] = phases_best[v];
  return 'B';
}

void InternalState::copy_phases(std::vector<signed char>& dst) {
  const ProfileScope profiling(*this, profile_module::copy);
  // Slot 0 is skipped, so dst needs at least max_var + 1 entries.
  std::copy(phases_saved.begin() + 1, phases_saved.begin() + max_var + 1, dst.begin() + 1);
}

void InternalState::clear_phases(std::vector<signed char>& dst) {
  const ProfileScope profiling(*this, profile_module::copy);
  std::fill(dst.begin() + 1, dst.begin() + max_var + 1, 0);
}

void InternalState::rephase() {
  stats.rephased_total++;
  report('~', 1);
  backtrack(0);
  // decide_phase may read target phases before saved ones, so old targets would hide the phases
  // written below.
  clear_phases(phases_target);
  target_assigned = 0;
  // Each mode advances its own counter, so a mode switch does not disturb the other schedule. The
  // letter picks the action, and W reaches the default case. In stable mode with walking, count 9
  // gives index (9 - 2) % 6 = 1, which is W.
  int64_t c = stable ? rephase_count_stable++ : rephase_count_focused++;
  char kind;
  const bool walking = opt_walk;
  if (!opt_stabilize || opt_stabilize_only) {
    kind = walking ? "IBWFBW#BWOBW"[c % 12] : "IBFB#BOB"[c % 8];
  } else if (stable) {
    if (c < 2) kind = c == 0 ? 'O' : 'I';
    else kind = walking ? "BWOBWI"[(c - 2) % 6] : "BOBI"[(c - 2) % 4];
  } else if (c == 0) {
    kind = 'F';
  } else {
    kind = walking && opts.walk_non_stable ? "#BWFBW"[(c - 1) % 6] : "#BFB"[(c - 1) % 4];
  }
  switch (kind) {
    case 'O': kind = rephase_original(); break;
    case 'I': kind = rephase_inverted(); break;
    case 'F': kind = rephase_flipping(); break;
    case '#': kind = rephase_random(); break;
    case 'B': kind = rephase_best(); break;
    default: kind = rephase_walk(); break;
  }
  last_rephase_kind = kind;
  last_rephase_conflicts = stats.conflicts;
  // The total was raised on entry, so with an interval of 1000 the first rephase sets the next one
  // 2000 conflicts away and the second 3000.
  lim_rephase = stats.conflicts + int64_t(opts.rephase_interval) * (stats.rephased_total + 1);
  if (stable) shuffle_scores();
  else shuffle_queue();
}

}  // namespace cdst
