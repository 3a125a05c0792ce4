// Conflict analysis: conflict level, failed literals, reason-side bumping and clause sorting.
#include <algorithm>

#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Error value that tells a failed deduction from a normal one, since
// doveru_deduce_first_uip_clause returns null in both cases.
static constexpr int c_deduce_failure = -111;

void ksat_solver::update_trail_average() {
  if (quiet) return;
  // Trail entries not counted as unflushed, taken below as a percentage of the active variables:
  // 300 entries with 50 unflushed and 1000 active give 25. With no active variables the sample is
  // 0.
  const double filled = static_cast<double>(static_cast<uint32_t>(trail.size() - unflushed));
  doveru_update_smooth(get_stable_smooth_data(trail_avg), active ? filled * 100.0 / active : 0.0);
}

void ksat_solver::update_decision_rate_average() {
  // Decisions since the last update in the same mode; stable and non-stable search each keep their
  // own saved count.
  averages_data& a = averages[stable ? 1 : 0];
  const uint64_t decisions = statistics.get(st::decisions);
  const uint64_t delta = decisions - a.saved_decisions;
  a.saved_decisions = decisions;
  doveru_update_smooth(a.smooth[decision_rate], static_cast<double>(delta));
}

void ksat_solver::reset_levels() {
  // Only frames listed in levels are touched, so a level with a nonzero used count must be in that
  // list to be reset.
  for (unsigned l : levels) frames.at(l).used = 0;
  levels.clear();
}

void ksat_solver::reset_removable() {
  for (unsigned idx : removable) assigned.at(idx).clear(removable_bit);
  removable.clear();
}

void ksat_solver::reset_analysis_but_not_analyzed_literals() {
  // The analyzed list is left alone because doveru_analyze still has to bump those variables
  // before clearing their marks.
  reset_removable();
  reset_levels();
  clause_stack.clear();
}

void ksat_solver::doveru_reset_only_analyzed_literals() {
  // The list is the only record of which variables carry the bit, so bits and list are cleared
  // together.
  for (unsigned idx : analyzed) assigned.at(idx).clear(analyzed_bit);
  analyzed.clear();
}

int ksat_solver::doveru_analyze(clause* conflict) {
  if (inconsistent) return 20;
  profile_scope scope(profiling, pm_analyze);
  if (!probing) {
    update_trail_average();
    update_decision_rate_average();
    if (!quiet) doveru_update_smooth(get_stable_smooth_data(level_avg), static_cast<double>(level));
  }
  // 0 repeats the loop with a strengthened conflict, 1 ends the analysis so that search goes on,
  // and -1 means refuted. They map to the return codes 0 and 20; 101 reports an internal failure.
  int r = 0;
  do {
    // Stays 0 when the conflict is null or too short. The size test must therefore come before the
    // test for level 0, or an unreadable conflict would be answered with 20, a refutation.
    unsigned conflict_level = 0;
    if (one_literal_on_conflict_level(conflict, conflict_level)) {
      r = 1;
    } else if (!conflict || conflict->size < 2) {
      // the conflict could not be read: an internal failure, never a refutation
      return 101;
    } else if (conflict_level == 0) {
      r = -1;
    } else if (conflict_level == 1) {
      analyze_failed_literal(conflict);
      r = 1;
    } else {
      int error = 0;
      clause* strengthened = doveru_deduce_first_uip_clause(conflict, error);
      if (strengthened) {
        // The next round starts with an empty clause_stack and no level or removable marks; the
        // analyzed marks are cleared at the end of this round.
        reset_analysis_but_not_analyzed_literals();
        conflict = strengthened;
        r = 0;
      } else if (error == c_deduce_failure) {
        return 101;
      } else {
        if (minimize) {
          sort_deduced_clause();
          doveru_minimize_clause();
          if (shrink) doveru_shrink_clause();
        }
        // Walks the literals of clause_stack, so it has to run before the reset below empties it.
        // The variables it marks join analyzed and are bumped with the others.
        analyze_reason_side_literals();
        doveru_learn_clause();
        reset_analysis_but_not_analyzed_literals();
        r = 1;
      }
    }
    if (!analyzed.empty()) {
      if (!probing && opt_flag(bump_use)) doveru_bump_analyzed();
      doveru_reset_only_analyzed_literals();
    }
  } while (!r);
  return r > 0 ? 0 : 20;
}

bool ksat_solver::one_literal_on_conflict_level(clause* conflict, unsigned& conflict_level) {
  if (!conflict) {
    ZR_LOGF(error, ksat, "one_literal_on_conflict_level", "Conflict is null!");
    return false;
  }
  const unsigned size = conflict->size;
  if (size < 2) {
    ZR_LOGF(error, ksat, "one_literal_on_conflict_level", "Conflict size <%d> is less 1.", static_cast<int>(size));
    return false;
  }
  // Finds the highest level in the clause and how many literals sit on it. Levels 3, 5, 2 give
  // level 5, count 1 and the second literal as forced; a higher level found later restarts the
  // count at 1.
  unsigned* lits = conflict->lits;
  unsigned max_level = assigned.at(IDX(lits[0])).level;
  unsigned forced = max_level == INVALID_LIT ? INVALID_LIT : lits[0];
  unsigned count = 1;
  for (unsigned i = 1; i < size; i++) {
    const unsigned lit = lits[i];
    const unsigned l = assigned.at(IDX(lit)).level;
    if (l == max_level) {
      ++count;
      // No literal lies above the current level, and two on it already rule out a forced literal,
      // so the rest need no look.
      if (count >= 2 && max_level == level) break;
    } else if (max_level == INVALID_LIT || l > max_level) {
      max_level = l;
      forced = lit;
      count = 1;
    }
  }
  conflict_level = max_level;
  // The clause is false at the root level, so the formula is refuted. The false returned here,
  // with conflict_level 0, makes doveru_analyze answer 20.
  if (max_level == 0) {
    if (!inconsistent) {
      inconsistent = true;
      doveru_check_and_add_empty();
      doveru_add_empty_to_proof();
    }
    return false;
  }
  // The conflict may lie wholly below the current level; search first returns to the level where
  // the clause became false.
  if (level > max_level) doveru_backtrack_after_conflict(max_level);
  const bool large = conflict != conflict_ptr() && size > 2;
  if (large) {
    const unsigned ref = clause_ref(conflict);
    // Moves the two literals of highest level into the watched positions 0 and 1. Levels 2, 5, 3,
    // 5 become 5, 2, 3, 5 by a swap of the two watched places, then 5, 5, 3, 2 by a swap with
    // position 3, which also moves a watch.
    for (unsigned i = 0; i < 2; i++) {
      const unsigned start_lit = lits[i];
      unsigned best_pos = i;
      unsigned best_level = assigned.at(IDX(start_lit)).level;
      for (unsigned j = i + 1; j < size; j++) {
        const unsigned l = assigned.at(IDX(lits[j])).level;
        if (l > best_level) {
          best_pos = j;
          best_level = l;
          if (l == max_level) break;
        }
      }
      if (best_pos == i) continue;
      // A swap between positions 0 and 1 leaves the same two literals watched, so watches change
      // only when the literal comes from further back.
      if (best_pos > 1) {
        if (watching) doveru_remove_blocking_watch(watches[start_lit], ref);
        else
          ZR_LOGF(warning, ksat, "doveru_unwatch_blocking", "watching is disabled in unwatch_blocking(): lit <%u>, ref <%u>",
                  start_lit, ref);
      }
      std::swap(lits[i], lits[best_pos]);
      if (best_pos > 1) {
        if (watching) doveru_push_blocking_watch(watches[lits[i]], lits[1 - i], ref);
        else
          ZR_LOGF(warning, ksat, "doveru_watch_blocking",
                  "watching is disabled in watch_blocking(): lit <%u>, blocking <%u>, ref <%u>", lits[i], lits[1 - i],
                  ref);
      }
    }
  }
  if (count > 1) return false;
  // A single literal on the conflict level becomes unassigned one level down while the others stay
  // false, so the clause now forces it. No new clause is learnt.
  doveru_backtrack_after_conflict(level - 1);
  if (size == 2) {
    // XOR cancels the forced literal and leaves the other one: 6 ^ 9 ^ 9 is 6.
    const unsigned other = lits[0] ^ lits[1] ^ forced;
    doveru_assign_binary(conflict->redundant(), forced, other);
  } else {
    doveru_assign_reference(forced, clause_ref(conflict), conflict);
  }
  return true;
}

void ksat_solver::analyze_failed_literal(clause* conflict) {
  // At level 1 the conflict refutes the only decision, so its negation is a unit. Walking the
  // trail backwards also finds literals that every path to the conflict passes through. If 2
  // implies 4, 4 implies 6 and 8, and the conflict is 7 or 9, open starts at 2 and drops to 1 once
  // 8 and 6 are resolved; at 4 the unit 5 is added, then 3 for the decision.
  const unsigned failed = frames.at(1).decision;
  const unsigned not_failed = NOT(failed);
  unsigned unit = INVALID_LIT;
  unsigned open = 0;
  bool done = false;
  for (unsigned lit : *conflict) {
    if (lit == not_failed) {
      done = true;
      break;
    }
    assigned_t& a = assigned.at(IDX(lit));
    // Root-level literals are false for good and need no resolving, so they do not count as open.
    if (a.level == 0 || a.analyzed()) continue;
    a.set(analyzed_bit);
    analyzed.push_back(IDX(lit));
    ++open;
  }
  size_t pos = trail.size();
  while (!done && pos > 0) {
    unsigned t = INVALID_LIT;
    while (pos > 0) {
      t = trail[--pos];
      if (assigned.at(IDX(t)).analyzed()) break;
      t = INVALID_LIT;
    }
    if (t == INVALID_LIT) break;
    // t is the one literal still open, so it alone leads to the conflict and its negation holds.
    if (open == 1) {
      unit = NOT(t);
      clause_stack.push_back(unit);
    }
    const assigned_t& a = assigned.at(IDX(t));
    if (a.reason == DECISION_REASON) break;
    if (a.binary()) {
      const unsigned other = a.reason;
      if (other == not_failed) break;
      assigned_t& b = assigned.at(IDX(other));
      // Resolving t on a binary reason trades it for one other literal: open stays the same if
      // that one is new and falls by one if it was already marked.
      if (b.analyzed()) {
        --open;
      } else {
        b.set(analyzed_bit);
        analyzed.push_back(IDX(other));
      }
    } else {
      clause* reason = doveru_dereference_clause(a.reason);
      if (!reason) break;
      for (unsigned other : *reason) {
        if (other == t || other == unit) continue;
        if (other == not_failed) {
          done = true;
          break;
        }
        assigned_t& b = assigned.at(IDX(other));
        if (b.level == 0 || b.analyzed()) continue;
        b.set(analyzed_bit);
        analyzed.push_back(IDX(other));
        ++open;
      }
      --open;
    }
  }
  clause_stack.push_back(not_failed);
  if (!probing) doveru_update_learned(0, 1);
  doveru_backtrack_without_updating_phases(0);
  // The units are learnt after the return to level 0. One that already has a value by its turn is
  // skipped.
  for (unsigned lit : clause_stack)
    if (!values[lit]) doveru_learned_unit(lit);
  clause_stack.clear();
  iterating = true;
}

void ksat_solver::mark_reason_side_literal(unsigned lit) {
  assigned_t& a = assigned.at(IDX(lit));
  if (a.level == 0 || a.analyzed()) return;
  a.set(analyzed_bit);
  analyzed.push_back(IDX(lit));
}

void ksat_solver::analyze_reason_side_literal(size_t limit, unsigned lit) {
  const assigned_t& a = assigned.at(IDX(lit));
  if (a.reason == DECISION_REASON || a.reason == UNIT_REASON) return;
  if (a.binary()) {
    mark_reason_side_literal(a.reason);
    return;
  }
  const clause* c = doveru_dereference_clause(a.reason);
  if (c == nullptr) return;
  statistics.inc(st::search_ticks);
  for (unsigned other : *c) {
    // Literals of the deduced clause are false, so the reason clause holds the true complement,
    // which is not a reason-side literal.
    if (other == NOT(lit)) continue;
    mark_reason_side_literal(other);
    if (analyzed.size() > limit) break;
  }
}

void ksat_solver::analyze_reason_side_literals() {
  if (!opt_flag(bump_use) || !opt_flag(bump_reasons_use) || probing) return;
  // Backoff after costly rounds: going past the limit raises current by one, staying within it
  // halves current, and that many later calls are skipped. From 3, an exceeded limit gives 4
  // skipped calls; a success after that gives 2.
  if (bump_reasons_delay.count > 0) {
    --bump_reasons_delay.count;
    return;
  }
  if (get_average_value(decision_rate) >= static_cast<double>(opt(bump_reasons_rate))) return;
  if (debug_mode)
    for (unsigned lit : clause_stack) (void)assigned.at(IDX(lit));  // out of range: the standard error
  const size_t saved = analyzed.size();
  const size_t limit = saved * static_cast<size_t>(opt(bump_reasons_limit));
  bool exceeded = false;
  for (unsigned lit : clause_stack) {
    analyze_reason_side_literal(limit, lit);
    if (analyzed.size() > limit) {
      exceeded = true;
      break;
    }
  }
  if (exceeded) {
    // Marks past saved were all added by this pass, so popping back to that size undoes the
    // partial work and leaves the original analysis intact.
    while (analyzed.size() > saved) {
      assigned.at(analyzed.back()).clear(analyzed_bit);
      analyzed.pop_back();
    }
    if (bump_reasons_delay.current != 0xFFFFFFFFu) ++bump_reasons_delay.current;
  } else {
    bump_reasons_delay.current /= 2;
  }
  bump_reasons_delay.count = static_cast<int>(bump_reasons_delay.current);
}

void ksat_solver::sort_levels() {
  if (levels.size() >= 32) {
    unsigned* scratch = doveru_malloc<unsigned>(levels.size() * sizeof(unsigned));
    // If the scratch allocation fails, control falls through to the quick sort, which orders the
    // levels without this buffer.
    if (scratch) {
      radix_sort(levels.data(), scratch, levels.size(), [](unsigned l) { return uint64_t(l); }, 4);
      std::free(scratch);
      return;
    }
  } else if (levels.size() < 2) {
    return;
  }
  profile_scope scope(profiling, pm_sort);
  quick_sort(levels.data(), levels.size(), sorter, [](unsigned a, unsigned b) { return a < b; });
}

void ksat_solver::sort_deduced_clause() {
  // Counting sort by descending level, stable within a level; the first literal keeps position 0.
  // It needs a non-empty clause and, in used, the number of other literals on each listed level.
  // With 3 on level 5 and 2 on level 2, level 5 starts at position 1 and level 2 at 4.
  sort_levels();
  unsigned pos = 1;
  for (size_t i = levels.size(); i-- > 0;) {
    frame& f = frames.at(levels[i]);
    f.saved = f.used;
    f.used = pos;
    pos += f.saved;
  }
  const size_t n = clause_stack.size();
  if (sorted.size() < n) sorted.resize(n, INVALID_LIT);
  sorted[0] = clause_stack[0];
  for (size_t i = 1; i < n; i++) {
    const unsigned lit = clause_stack[i];
    frame& f = frames.at(assigned.at(IDX(lit)).level);
    sorted[f.used++] = lit;
  }
  for (size_t i = 0; i < n; i++) clause_stack[i] = sorted[i];
  sorted.clear();
  // used now holds each level's end position; subtracting the previous end restores the counts. In
  // the example the ends 4 and 6 give back 3 and 2.
  unsigned e = 1;
  for (size_t i = levels.size(); i-- > 0;) {
    frame& f = frames.at(levels[i]);
    const unsigned end_pos = f.used;
    f.used = end_pos - e;
    e = end_pos;
  }
  if (debug_mode)
    for (unsigned lit : clause_stack)
      if (!is_valid_literal(lit)) {
        ZR_LOGF(error, ksat, "sort_deduced_clause", "Literal <%d> is invalid (sort_deduced_clause).",
                static_cast<int>(lit));
        break;
      }
}

}  // namespace kis
