// First-UIP deduction, clause learning and the smoothed averages.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Written to 'error' by the deduction, whose null result alone does not tell failure from success.
static constexpr int c_deduce_failure = -111;

// Returns 1 only for a literal seen for the first time on the conflict level, so callers can add
// the result to their count of open literals. First-seen literals of lower levels go straight into
// the learned clause. Level 0 literals are skipped because they are false for good.
// 'antecedent_size' grows before the analyzed test and 'resolvent_size' after it, so a repeated
// literal counts for the antecedent but not twice for the resolvent.
int ksat_solver::analyze_literal(unsigned lit) {
  assigned_t& a = assigned[IDX(lit)];
  if (a.level == 0) return 0;
  ++antecedent_size;
  if (a.analyzed()) return 0;
  a.set(analyzed_bit);
  analyzed.push_back(IDX(lit));
  if (debug_mode) resolvent.push_back(lit);
  ++resolvent_size;
  if (a.level == level) return 1;
  clause_stack.push_back(lit);
  frame& f = frames[a.level];
  // The first literal of a level registers it in 'levels', whose size later becomes the glue. The
  // running count in 'used' lets minimization give up early on levels with a single clause
  // literal.
  if (f.used++ == 0) levels.push_back(a.level);
  return 0;
}

// Recounts the glue of a redundant clause from the current levels and promotes the clause if it
// got smaller. With glue 5 and literals on levels 7, 7, 3 and 9, the count ends at 3 and the
// clause is promoted to 3. Once the count reaches the old glue there is nothing to gain, and the
// scan stops.
void ksat_solver::mark_clause_as_used(clause* c) {
  if (!c->redundant() || c->keep()) return;
  const unsigned old_used = c->used;
  c->used = 1;
  const unsigned glue = c->glue;
  unsigned count = 0;
  for (unsigned lit : *c) {
    frame& f = frames[assigned[IDX(lit)].level];
    if (f.marked) continue;
    if (++count == glue) break;
    f.marked = 1;
    glue_levels.push_back(assigned[IDX(lit)].level);
  }
  // The marks only serve to count distinct levels and must be gone before the next clause is
  // counted.
  for (unsigned l : glue_levels) frames[l].marked = 0;
  glue_levels.clear();
  if (count < glue) {
    doveru_promote_clause(c, count);
    return;
  }
  // The higher mark needs both an earlier use and a glue within tier2; otherwise the clause stays
  // at 1.
  if (old_used && glue <= static_cast<uint64_t>(opt(tier2))) c->used = 2;
}

// Resolves the conflict with the reasons of its conflict-level literals, walking the trail
// backwards until one such literal is left. Three outcomes: null with 'error' untouched means the
// learned clause is in 'clause_stack'; null with 'error' set means failure; a non-null result is a
// reason clause that was strengthened instead. As success never writes 'error', the caller has to
// initialize it.
clause* ksat_solver::doveru_deduce_first_uip_clause(clause* conflict, int& error) {
  profile_scope scope(profiling, pm_deduce);
  if (debug_mode) resolvent.clear();
  if (conflict->size > 2 && conflict != conflict_ptr()) mark_clause_as_used(conflict);
  // Reserves slot 0 for the negated UIP, which is known only at the end of the walk.
  clause_stack.push_back(INVALID_LIT);
  resolvent_size = 0;
  antecedent_size = 0;
  unsigned conflict_size = 0;
  unsigned open = 0;
  for (unsigned lit : *conflict) {
    if (assigned[IDX(lit)].level) ++conflict_size;
    open += static_cast<unsigned>(analyze_literal(lit));
  }
  const bool otfs = opt_flag(on_fly_strengthen_use);
  unsigned resolved = 0;
  size_t pos = trail.size();
  for (;;) {
    unsigned t = INVALID_LIT;
    while (pos > 0) {
      const unsigned lit = trail[--pos];
      const assigned_t& a = assigned[IDX(lit)];
      if (a.analyzed() && a.level == level) {
        t = lit;
        break;
      }
    }
    if (t == INVALID_LIT) {
      ZR_LOGF(error, ksat, "doveru_deduce_first_uip_clause", "Out of range for trail. (trail size = <%d>){%u}",
              static_cast<int>(trail.size()), 0u);
      error = c_deduce_failure;
      return nullptr;
    }
    // A single open literal is the first UIP: every path from the decision to the conflict goes
    // through it. Its negation completes the clause.
    if (open == 1) {
      clause_stack[0] = NOT(t);
      if (!probing) statistics.add(st::literals_deduced, clause_stack.size());
      return nullptr;
    }
    ++resolved;
    // Starts at 1 to count 't' itself, which is not passed to analyze_literal.
    antecedent_size = 1;
    const assigned_t& a = assigned[IDX(t)];
    clause* reason = nullptr;
    if (a.binary()) {
      open += static_cast<unsigned>(analyze_literal(a.reason));
      // 't' is resolved away, so it leaves both counts: with 3 open literals and a reason that
      // adds 1 new one, 3 + 1 - 1 = 3 remain.
      --open;
      --resolvent_size;
    } else {
      if (a.reason == DECISION_REASON || a.reason == UNIT_REASON) {
        ZR_LOGF(error, ksat, "doveru_deduce_first_uip_clause", "Invalid reference <%d> in deduce_first_uip_clause().",
                static_cast<int>(a.reason));
        error = c_deduce_failure;
        return nullptr;
      }
      reason = doveru_dereference_clause(a.reason);
      if (!reason) {
        error = c_deduce_failure;
        return nullptr;
      }
      for (unsigned other : *reason)
        if (other != t) open += static_cast<unsigned>(analyze_literal(other));
      mark_clause_as_used(reason);
      --resolvent_size;
      --open;
    }
    if (debug_mode) {
      if (!remove_resolvent_stack(resolvent, NOT(t))) {
        ZR_LOGF(error, ksat, "remove_resolvent_stack", "Unable to remove resolvent stack. Lit = <%d>",
                static_cast<int>(NOT(t)));
        error = c_deduce_failure;
        return nullptr;
      }
    }
    // The resolvent holds every literal of the reason except 't', so being smaller than the reason
    // means being exactly the reason without 't'. A reason {t, a, b, c} counts 4 and a resolvent
    // {a, b, c} counts 3, so 't' can be dropped from the reason. The bound of 2 keeps at least two
    // literals above level 0.
    if (otfs && reason && antecedent_size > 2 && resolvent_size < antecedent_size) {
      clause* strengthened = doveru_on_the_fly_strengthen(reason, t);
      // After the first resolution the same size argument applies to the conflict: a resolvent
      // smaller than it is contained in it, so the strengthened clause subsumes the conflict.
      if (resolved == 1 && resolvent_size < conflict_size) doveru_on_the_fly_subsume(strengthened, conflict);
      return strengthened;
    }
  }
}

// Erases the first match and keeps the order of the rest. Deduction uses it in debug mode, where a
// false result ends the deduction with an error.
bool ksat_solver::remove_resolvent_stack(std::vector<unsigned>& stack, unsigned lit) {
  if (stack.empty()) {
    ZR_LOGF(warning, ksat, "remove_resolvent_stack", "Resolvent stack is empty!");
    return false;
  }
  for (size_t i = 0; i < stack.size(); i++) {
    if (stack[i] != lit) continue;
    stack.erase(stack.begin() + static_cast<long>(i));
    return true;
  }
  ZR_LOGF(error, ksat, "remove_resolvent_stack", "Removing stack: p_remove_stack == end_remove_stack (%p)",
          static_cast<const void*>(stack.data() + stack.size()));
  return false;
}

// Backs up just one level when the regular jump would undo too many. At level 120 with jump 5 and
// a limit of 100, the distance is 119 - 5 = 114, so the result is 119. Needs level >= 1 and jump
// below level, or the unsigned differences wrap.
unsigned ksat_solver::determine_new_level(unsigned jump) {
  if (!opt_flag(chrono_use)) return jump;
  const unsigned back = level - 1;
  const unsigned delta = back - jump;
  if (delta > static_cast<uint64_t>(opt(chrono_levels))) {
    statistics.inc(st::chronological);
    return back;
  }
  return jump;
}

void ksat_solver::learn_unit(unsigned not_uip) {
  doveru_backtrack_after_conflict(determine_new_level(0));
  doveru_learned_unit(not_uip);
  iterating = true;
  statistics.inc(st::learned_units);
}

void ksat_solver::learn_binary(unsigned not_uip) {
  const unsigned other = clause_stack[1];
  // Backtracking comes before the assignment, since the negated UIP is still false on the conflict
  // level.
  doveru_backtrack_after_conflict(determine_new_level(assigned[IDX(other)].level));
  doveru_new_redundant_clause(1);
  doveru_assign_binary(true, not_uip, other);
}

// Moves the literal with the highest level after the UIP into position 1; its level is the jump
// level. With levels 10, 3, 7, 5 and conflict level 10, the 7 is swapped there. The scan stops at
// level - 1 because nothing besides the UIP can be higher.
void ksat_solver::learn_reference(unsigned not_uip, unsigned glue) {
  const size_t size = clause_stack.size();
  size_t jump_pos = 1;
  unsigned jump_level = assigned[IDX(clause_stack[1])].level;
  for (size_t i = 2; i < size; i++) {
    if (jump_level == level - 1) break;
    const unsigned l = assigned[IDX(clause_stack[i])].level;
    if (l > jump_level) {
      jump_level = l;
      jump_pos = i;
      if (l == level - 1) break;
    }
  }
  std::swap(clause_stack[1], clause_stack[jump_pos]);
  const unsigned ref = doveru_new_redundant_clause(glue);
  if (ref == INVALID_REF) {
    // the arena is exhausted and the search stops; backjump so the state stays consistent
    doveru_backtrack_after_conflict(jump_level);
    return;
  }
  clause* c = ref_clause(ref);
  // A new clause starts with the mark its glue allows, without having to earn it by a second use
  // as in mark_clause_as_used.
  c->used = glue <= static_cast<uint64_t>(opt(tier2)) ? 2 : 1;
  doveru_backtrack_after_conflict(determine_new_level(jump_level));
  doveru_assign_reference(not_uip, ref, ref_clause(ref));
}

void ksat_solver::doveru_learn_clause() {
  const unsigned not_uip = clause_stack[0];
  const unsigned size = static_cast<unsigned>(clause_stack.size());
  // 'levels' holds only levels below the conflict level: a UIP on 9 with other literals on 7, 7
  // and 3 gives glue 2.
  const unsigned glue = static_cast<unsigned>(levels.size());
  if (!probing) doveru_update_learned(glue, size);
  if (size == 1) learn_unit(not_uip);
  else if (size == 2) learn_binary(not_uip);
  else learn_reference(not_uip, glue);
}

void ksat_solver::doveru_update_learned(unsigned glue, unsigned size) {
  statistics.inc(st::clauses_learned);
  if (stable) reluctant.doveru_tick_reluctant();
  statistics.add(st::literals_learned, size);
  if (!quiet) doveru_update_smooth(get_stable_smooth_data(size_avg), size);
  // Both averages take the same sample and differ in their windows, so comparing them shows
  // whether recent glue is better than the long-term one.
  doveru_update_smooth(get_stable_smooth_data(fast_glue), glue);
  doveru_update_smooth(get_stable_smooth_data(slow_glue), glue);
}

void ksat_solver::doveru_init_smooth(smooth_data& s, int window, const char* name) {
  s.value = 0;
  s.biased = 0;
  // A window of 0 gives alpha 0 and beta 1, and the average then stays at 0 whatever is fed to it.
  s.alpha = window ? 1.0 / window : 0.0;
  s.beta = 1.0 - s.alpha;
  s.exp = 1.0;
  s.name = name;
  s.updated = 0;
}

// Exponential average with correction for its start at 0. With window 4 and a first sample of 8,
// 'biased' is 2 and 'exp' 0.75, so the value is 2 / 0.25 = 8 rather than 2. Once 'exp' reaches 0
// the correction has no effect and is skipped.
void ksat_solver::doveru_update_smooth(smooth_data& s, double x) {
  ++s.updated;
  s.biased = (x - s.biased) * s.alpha + s.biased;
  if (s.exp != 0) {
    s.exp = s.beta * s.exp;
    const double div = 1.0 - s.exp;
    s.value = div > 0 ? s.biased / div : s.biased;
  } else {
    s.value = s.biased;
  }
}

// Runs once per averages set. Without options the windows are 0. The level, size and trail
// averages are set up only when not quiet, matching the quiet test in doveru_update_learned.
void ksat_solver::doveru_init_averages(averages_data& a) {
  if (a.initialized) return;
  const int slow = opts.present ? static_cast<int>(opt(ema_slow)) : 0;
  const int fast = opts.present ? static_cast<int>(opt(ema_fast)) : 0;
  if (!quiet) {
    doveru_init_smooth(a.smooth[level_avg], slow, "level");
    doveru_init_smooth(a.smooth[size_avg], slow, "size");
    doveru_init_smooth(a.smooth[trail_avg], slow, "trail");
  }
  doveru_init_smooth(a.smooth[fast_glue], fast, "fast_glue");
  doveru_init_smooth(a.smooth[slow_glue], slow, "slow_glue");
  doveru_init_smooth(a.smooth[decision_rate], slow, "decision_rate");
  a.initialized = true;
}

}  // namespace kis
