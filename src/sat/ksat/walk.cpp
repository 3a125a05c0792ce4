// Local-search walker (break-only, exponential scores) that improves the saved phases, and the
// warm-up that completes an assignment by decisions and propagation beyond conflicts.
#include <cmath>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// ------------------------------------------------------------------------------------------
// Entry.

bool ksat_solver::doveru_walking() const {
  // The reference must fit in 31 bits: 0x7FFFFFFF passes, while 0x80000000 turns negative as a
  // signed 32-bit number and the walk is refused. With no last irredundant clause recorded, the
  // arena's end is tested instead.
  const uint64_t r = last_irredundant == INVALID_REF ? arena.size() : last_irredundant;
  if (static_cast<int64_t>(static_cast<int32_t>(r)) < 0) return false;
  return statistics.get(st::clauses_irredundant) <= 0x7FFFFFFFu;
}

// Completes the assignment by deciding and propagating until no variable is unassigned. Conflicts
// are not analysed here, so the loop ends when `unassigned` reaches zero or termination is
// requested. Both exits reach the backtrack to level 0, so no warm-up decision stays on the trail.
void ksat_solver::doveru_warmup() {
  profile_scope scope(profiling, pm_warmup);
  statistics.inc(st::warmups);
  while (unassigned) {
    if (check_terminate(19)) break;
    doveru_decide();
    doveru_propagate_beyond_conflicts();
  }
  doveru_backtrack_without_updating_phases(0);
}

void ksat_solver::doveru_walk() {
  // Makes the same two size tests as doveru_walking, but reports the reason. They come before the
  // switch to the simplifier, so an early return has no mode or timer to undo.
  const uint64_t r = last_irredundant == INVALID_REF ? arena.size() : last_irredundant;
  if (static_cast<int64_t>(static_cast<int32_t>(r)) < 0) {
    if (!quiet && phase_lines_on())
      ksat_phase("walk", st::walks, zr::ssb("last irredundant clause refer %u too large", static_cast<unsigned>(r)).c_str());
    return;
  }
  if (statistics.get(st::clauses_irredundant) > 0x7FFFFFFFu) {
    if (!quiet && phase_lines_on())
      ksat_phase("walk", st::walks,
                 zr::ssb("way too many irredundant clauses %zu", static_cast<size_t>(statistics.get(st::clauses_irredundant)))
                     .c_str());
    return;
  }
  // Runs while search mode is still on, because stop_search_and_start_simplifier comes next.
  if (opts.present && opt_flag(warm_up_use)) doveru_warmup();
  stop_search_and_start_simplifier(pm_walking);
  walking_phase();
  stop_simplifier_and_resume_search(pm_walking);
}

void ksat_solver::walking_phase() {
  // Must be counted before init_walker: the new value seeds the random generator, and its parity
  // picks the score base in init_score_table.
  statistics.inc(st::walks);
  // The walker keeps a pointer to this vector and reads binary clauses from it, so it must outlive
  // the walker and must not change until release_walker is done.
  zr::zr_vector<litpair> irredundant;
  zr::zr_vector<litwatch> redundant;
  doveru_enter_dense_mode(&irredundant, &redundant);
  walker w;
  init_walker(w, &irredundant);
  init_walker_limit(w);
  local_search_round(w);
  save_final_minimum(w);
  // Has to precede the return to sparse mode, since until now `values` holds the walker's full
  // assignment and not the root one.
  release_walker(w);
  doveru_resume_sparse_mode(false, &irredundant, &redundant);
}

// ------------------------------------------------------------------------------------------
// Set-up.

void ksat_solver::init_walker(walker& w, const zr::zr_vector<litpair>* binaries) {
  // One counter slot per irredundant clause. Binary clauses fill the slots from 0 and large ones
  // follow; slots of skipped clauses stay unused at the end.
  const unsigned n = static_cast<uint32_t>(statistics.get(st::clauses_irredundant));
  w.destroy();
  w.solver = this;
  w.binary_clauses = binaries;
  random.set_seed(static_cast<uint32_t>(statistics.get(st::walks)));
  // This copy is taken before any phase is imported. connect_large_counters uses it to tell
  // root-satisfied clauses from those true only under the starting assignment, and release_walker
  // puts it back.
  w.saved_values = values;
  values.resize(2 * static_cast<size_t>(vars), 0);
  // Phases must be in place before the counters are connected, because the true-literal counts are
  // computed from `values`.
  import_decision_phases(w);
  w.counters.resize(n);
  w.clause_refs.resize(n);
  const unsigned binaries_count = connect_binary_counters(w);
  connect_large_counters(w, binaries_count);
  w.initial_unsat = w.current_unsat = currently_unsatified(w);
  const uint64_t irredundant = statistics.get(st::clauses_irredundant);
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks,
               zr::ssb("initially %u unsatisfied irredundant clauses %.0f%% out of %zu", w.current_unsat,
                       percent(w.current_unsat, irredundant), static_cast<size_t>(irredundant))
                   .c_str());
  // Until here the field holds a sum of clause lengths, added up by both connect methods. It
  // becomes an average now, as init_score_table needs it; zero clauses give 0.
  w.average_size = n ? w.average_size / n : 0.0;
  if (!quiet && phase_lines_on()) ksat_phase("walk", st::walks, zr::ssb("average clause size %.2f", w.average_size).c_str());
  w.minimum_unsat = w.current_unsat;
  init_score_table(w);
}

void ksat_solver::import_decision_phases(walker& w) {
  (void)w;
  statistics.inc(st::walk_decisions);
  // Target phases count only in stable mode and only without warm-up. Otherwise the saved phase is
  // taken, and the initial phase fills in where the saved one is 0.
  const bool use_target = stable && !(opts.present && opt_flag(warm_up_use));
  const int8_t initial = static_cast<int8_t>(get_initial_phase());
  unsigned imported = 0, changed = 0;
  for (unsigned idx = 0; idx < vars; idx++) {
    if (!(flags[idx] & active_flag)) continue;
    const int8_t s = saved_phases[idx];
    const int8_t p = use_target && target_phases[idx] ? target_phases[idx] : (s ? s : initial);
    if (p != s) ++changed;
    values[LIT(idx)] = p;
    values[NOT(LIT(idx))] = static_cast<int8_t>(-p);
    // Writing the phase back makes the saved phases equal to the starting assignment. The flip
    // trail is later replayed on top of them, so they must agree at the start.
    saved_phases[idx] = p;
    ++imported;
  }
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks,
               zr::ssb("imported %u decision phases %.0f%% (saved %u phases %.0f%%)", imported, percent(imported, active),
                       changed, percent(changed, active))
                   .c_str());
}

unsigned ksat_solver::connect_binary_counters(walker& w) {
  unsigned i = 0, unsat = 0;
  const zr::zr_vector<litpair>& binaries = *w.binary_clauses;
  for (size_t j = 0; j < binaries.size(); j++) {
    const unsigned a = binaries[j].lits[0], b = binaries[j].lits[1];
    if (!values[a] || !values[b]) continue;
    // A binary clause has no arena reference, so the tag stores its index in the binary vector
    // together with the binary flag.
    w.clause_refs[i] = tagged(static_cast<unsigned>(j), true);
    // During the walk the lists hold counter indices, not clause references, so a flip reaches the
    // affected counters directly.
    doveru_push_vectors(watches[a], value_unit(i));
    doveru_push_vectors(watches[b], value_unit(i));
    // Counts true literals: values 1 and -1 give 1, and -1 and -1 give 0, which puts the clause on
    // the unsatisfied list.
    const unsigned count = (values[a] > 0) + (values[b] > 0);
    w.counters[i].count = count;
    if (!count) {
      push_unsat(w, w.counters, i);
      ++unsat;
    }
    ++i;
  }
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks,
               zr::ssb("initially %u unsatisfied binary clauses %.0f%% out of %u", unsat, percent(unsat, i), i).c_str());
  w.average_size += 2.0 * i;
  return i;
}

void ksat_solver::connect_large_counters(walker& w, unsigned first) {
  unsigned i = first, unsat = 0, connected = 0;
  const size_t end = arena.size();
  const size_t limit = last_irredundant == INVALID_REF ? end : last_irredundant;
  // The bound is inclusive because `limit` is the reference of the last irredundant clause itself;
  // the clauses behind it need no visit.
  for (size_t ref = 0; ref < end && ref <= limit;) {
    clause* c = ref_clause(static_cast<unsigned>(ref));
    const size_t next = next_clause_ref(ref);
    if (!c->redundant() && !c->garbage()) {
      bool satisfied = false;
      for (unsigned lit : *c)
        if (w.saved_values[lit] > 0) {
          satisfied = true;
          break;
        }
      if (satisfied) {
        doveru_mark_clause_as_garbage(c);
      } else {
        ++connected;
        w.clause_refs[i] = tagged(static_cast<unsigned>(ref), false);
        unsigned trues = 0, watched = 0;
        for (unsigned lit : *c) {
          if (!values[lit]) continue;
          doveru_push_vectors(watches[lit], value_unit(i));
          ++watched;
          trues += values[lit] > 0;
        }
        w.counters[i].count = trues;
        if (!trues) {
          push_unsat(w, w.counters, i);
          ++unsat;
        }
        w.average_size += watched;
        ++i;
      }
    }
    ref = next;
  }
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks,
               zr::ssb("initially %u unsatisfied large clauses %.0f%% out of %u", unsat, percent(unsat, connected),
                       connected)
                   .c_str());
}

// Interpolates linearly between fixed points, mapping the average clause size to a break base.
// Size 3 gives 2.5 and size 3.5 gives 2.5 + 0.5 * 0.35 = 2.675. Above 6 the last slope goes on, so
// 6.5 gives 6.25.
double ksat_solver::fit_cbval(double x) {
  if (x >= 0 && x <= 3) return 2.0 + x * 0.5 / 3;
  if (x >= 3 && x <= 4) return 2.5 + (x - 3) * (2.85 - 2.5);
  if (x >= 4 && x <= 5) return 2.85 + (x - 4) * (3.7 - 2.85);
  if (x >= 5 && x <= 6) return 3.7 + (x - 5) * (5.1 - 3.7);
  return 5.1 + (x - 6) * (7.4 - 5.1);
}

void ksat_solver::init_score_table(walker& w) {
  double cb, base;
  // Odd-numbered walks fit the base to the average clause size, even-numbered ones use 2, so
  // successive walks weigh breaks differently.
  if (statistics.get(st::walks) & 1) {
    cb = fit_cbval(w.average_size);
    base = 1.0 / cb;
  } else {
    cb = 2.0;
    base = 0.5;
  }
  double s = 1.0;
  // Entry i is base to the power i. The base is at most 0.5, so the product underflows to zero and
  // the loop ends; the last entry, the smallest non-zero one, becomes epsilon.
  while (s != 0.0) {
    w.score_table.push_back(s);
    s *= base;
  }
  w.table_size = static_cast<unsigned>(w.score_table.size());
  w.epsilon = w.score_table.back();
  if (!quiet && phase_lines_on()) {
    ksat_phase("walk", st::walks, zr::ssb("CB %.2f with inverse %.2f as base", cb, base).c_str());
    ksat_phase("walk", st::walks, zr::ssb("table size %u and epsilon %g", w.table_size, w.epsilon).c_str());
  }
}

double ksat_solver::init_walker_limit(walker& w) {
  const uint64_t before = statistics.get(st::walk_steps);
  // The limit is an absolute value of the walk_steps counter, which local_search_round compares
  // directly, not a number of steps for this walk.
  w.step_limit = set_effort_limit(walk_effort, st::walk_steps,
                                  2 * (statistics.get(st::clauses_irredundant) + statistics.get(st::clauses_redundant)));
  w.flips = 0;
  return static_cast<double>(w.step_limit - before);
}

// ------------------------------------------------------------------------------------------
// Steps.

void ksat_solver::push_unsat(walker& w, std::vector<counter_t>& counters, unsigned counter) {
  counters[counter].position = static_cast<unsigned>(w.unsat_list.size());
  w.unsat_list.push_back(counter);
}

// Removes in constant time by moving the last entry into the gap. Taking 4 out of [4, 7, 9] leaves
// [9, 7], and counter 9 gets position 0. Returns true only if an entry moved, which make_clauses
// charges as an extra step.
bool ksat_solver::pop_unsat(walker& w, std::vector<counter_t>& counters, unsigned counter, unsigned position) {
  const unsigned last = w.unsat_list.back();
  w.unsat_list.pop_back();
  if (last == counter) return false;
  w.unsat_list[position] = last;
  counters[last].position = position;
  return true;
}

unsigned ksat_solver::currently_unsatified(const walker& w) { return static_cast<unsigned>(w.unsat_list.size()); }

const unsigned* ksat_solver::dereference_literals(const walker& w, unsigned counter, unsigned& size) {
  const tagged tag = w.clause_refs[counter];
  if (tag.binary()) {
    size = 2;
    return (*w.binary_clauses)[tag.ref()].lits;
  }
  const clause* c = doveru_dereference_clause(tag.ref());
  if (!c) {
    size = 0;
    return nullptr;
  }
  size = c->size;
  return c->lits;
}

// Counts the clauses that flipping `lit` to true would make unsatisfied. `lit` must be false now:
// NOT(lit) is then true, and a clause in its list with count 1 has no other true literal.
unsigned ksat_solver::break_value(const walker& w, unsigned lit) {
  const watch_block& b = watches[NOT(lit)];
  const watch_unit* p = vectors.data() + b.begin;
  unsigned breaks = 0;
  for (uint64_t m = 0; m < b.size; m++) breaks += w.counters[p[m].value].count == 1;
  statistics.add(st::walk_steps, 1 + b.size);
  return breaks;
}

double ksat_solver::scale_score(const walker& w, unsigned breaks) {
  // Break counts beyond the table get epsilon, so even a very costly literal keeps a non-zero
  // chance.
  return breaks < w.table_size ? w.score_table[breaks] : w.epsilon;
}

unsigned ksat_solver::pick_literal(walker& w) {
  // Cycles through the unsatisfied list: flip 7 with 3 entries takes position 1. `current_unsat`
  // must not be zero, which holds because the round stops once the minimum reaches 0.
  const unsigned position = static_cast<unsigned>(w.flips % w.current_unsat);
  ++w.flips;
  const unsigned counter = w.unsat_list.at(position);
  unsigned size = 0;
  const unsigned* lits = dereference_literals(w, counter, size);
  double sum = 0;
  unsigned last = INVALID_LIT;
  for (unsigned k = 0; k < size; k++) {
    const unsigned l = lits[k];
    if (!values[l]) continue;
    last = l;
    const double score = scale_score(w, break_value(w, l));
    w.candidate_scores.push_back(score);
    sum += score;
  }
  // Draws a literal with probability proportional to its score. With base 0.5 and breaks 0, 1 and
  // 3 the scores are 1, 0.5 and 0.125; for r = 1.2 the running sums 1 and 1.5 select the second
  // literal.
  const double r = random.generate_double() * sum;
  unsigned picked = INVALID_LIT;
  if (last != INVALID_LIT) {
    double running = 0;
    size_t c = 0;
    // Fallback for when rounding keeps the running sum from exceeding r.
    picked = last;
    for (unsigned k = 0; k < size; k++) {
      const unsigned l = lits[k];
      // Must skip the same literals as the first loop, or the scores would pair with the wrong
      // ones.
      if (!values[l]) continue;
      running += w.candidate_scores[c++];
      if (running > r) {
        picked = l;
        break;
      }
    }
  } else {
    KSAT_LOG_AT(warning, "pick_literal", 673, "pick_literal: picked_lit == INVALID_LIT(%d)", -1);
  }
  w.candidate_scores.clear();
  return picked;
}

void ksat_solver::make_clauses(walker& w, unsigned lit) {
  uint64_t ticks = 1;
  const watch_block& b = watches[lit];
  const watch_unit* p = vectors.data() + b.begin;
  for (uint64_t m = 0; m < b.size; m++) {
    ++ticks;
    counter_t& c = w.counters[p[m].value];
    // Only the step from 0 to 1 makes a clause satisfied; higher counts just record further true
    // literals.
    if (c.count++ == 0) {
      if (pop_unsat(w, w.counters, p[m].value, c.position)) ++ticks;
    }
  }
  statistics.add(st::walk_steps, ticks);
}

void ksat_solver::break_clauses(walker& w, unsigned lit) {
  uint64_t ticks = 1;
  const watch_block& b = watches[NOT(lit)];
  const watch_unit* p = vectors.data() + b.begin;
  for (uint64_t m = 0; m < b.size; m++) {
    ++ticks;
    counter_t& c = w.counters[p[m].value];
    // The clause loses its last true literal here and joins the unsatisfied list.
    if (--c.count == 0) push_unsat(w, w.counters, p[m].value);
  }
  statistics.add(st::walk_steps, ticks);
}

// Expects `lit` to be false, as each literal of an unsatisfied clause is. Otherwise the counters
// would be raised and lowered for a change that did not happen.
unsigned ksat_solver::flip_literal(walker& w, unsigned lit) {
  values[lit] = 1;
  values[NOT(lit)] = -1;
  make_clauses(w, lit);
  break_clauses(w, lit);
  w.current_unsat = currently_unsatified(w);
  return w.current_unsat;
}

// Replays the first `best_position` flips into the saved phases. The trail stores the literal made
// true, so for a variable flipped twice the later entry wins. With `keep`, the replayed prefix is
// dropped and the saved phases themselves become the best assignment.
void ksat_solver::save_walker_trail(walker& w, bool keep) {
  for (int k = 0; k < w.best_position; k++) {
    const unsigned l = w.flip_trail[static_cast<size_t>(k)];
    saved_phases[IDX(l)] = NEGATED(l) ? -1 : 1;
  }
  if (keep) {
    w.flip_trail.erase(w.flip_trail.begin(), w.flip_trail.begin() + w.best_position);
    w.best_position = 0;
  }
}

void ksat_solver::push_flipped(walker& w, unsigned lit) {
  if (w.best_position < 0) return;
  // The trail is bounded by a quarter of the variables plus one, so 100 variables allow 26
  // entries.
  if (w.flip_trail.size() >= vars / 4 + 1) {
    if (w.best_position == 0) {
      w.flip_trail.clear();
      // The saved phases already hold the best assignment, so the trail can go. The value -1 means
      // flips are no longer recorded and the next improvement must copy all values.
      w.best_position = -1;
      return;
    }
    save_walker_trail(w, true);
  }
  w.flip_trail.push_back(lit);
}

void ksat_solver::save_all_values(walker& w) {
  for (unsigned idx = 0; idx < vars; idx++)
    if (values[LIT(idx)]) saved_phases[idx] = values[LIT(idx)];
  // The trail was emptied when recording stopped, so position 0 matches the phases just saved and
  // recording resumes with the next flip.
  w.best_position = 0;
}

void ksat_solver::update_best(walker& w) {
  w.minimum_unsat = w.current_unsat;
  if (w.best_position < 0) save_all_values(w);
  else w.best_position = static_cast<int>(w.flip_trail.size());
}

void ksat_solver::local_search_step(walker& w) {
  statistics.inc(st::flipped);
  const unsigned lit = pick_literal(w);
  if (lit == INVALID_LIT) return;
  flip_literal(w, lit);
  push_flipped(w, lit);
  // Comes after push_flipped so that the trail length taken as best position includes the
  // improving flip.
  if (w.current_unsat < w.minimum_unsat) update_best(w);
}

void ksat_solver::local_search_round(walker& w) {
  const unsigned start = w.minimum_unsat;
  while (w.minimum_unsat && statistics.get(st::walk_steps) < w.step_limit) {
    if (check_terminate(18)) break;
    local_search_step(w);
  }
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks,
               zr::ssb("%s minimum %u after %zu flips", w.minimum_unsat < start ? "new" : "unchanged", w.minimum_unsat,
                       static_cast<size_t>(w.flips))
                   .c_str());
}

void ksat_solver::save_final_minimum(walker& w) {
  if (w.minimum_unsat == w.initial_unsat) {
    if (!quiet && phase_lines_on()) ksat_phase("walk", st::walks, "no improvement thus keeping saved phases");
    return;
  }
  if (!quiet && phase_lines_on())
    ksat_phase("walk", st::walks, zr::ssb("saving improved assignment of %u unsatisfied clauses", w.minimum_unsat).c_str());
  // At 0 or -1 the saved phases already hold the best assignment, so only a positive position
  // leaves flips to replay.
  if (w.best_position > 0) save_walker_trail(w, false);
  statistics.inc(st::walk_improved);
}

void ksat_solver::release_walker(walker& w) {
  if (w.saved_values.empty())
    KSAT_LOG_AT(error, "release_walker", 553, "Error: walker saved value is empty.");
  // the root assignment comes back; every variable the walk assigned is unassigned again
  values = w.saved_values;
  w.destroy();
}

}  // namespace kis
