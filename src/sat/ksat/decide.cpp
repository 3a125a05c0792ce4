// Assignment, decisions and backtracking.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// ------------------------------------------------------------------------------------------
// Assignment.

void ksat_solver::assign(unsigned lit, unsigned lvl, unsigned reason, uint16_t bits) {
  // The literal must be unassigned, because the counter drops unconditionally. The level may be
  // lower than the current one, so levels along the trail need not ascend.
  const unsigned idx = IDX(lit);
  values[lit] = 1;
  values[NOT(lit)] = -1;
  --unassigned;
  assigned_t& a = assigned[idx];
  a.level = lvl;
  // Taken before the push, so it is the literal's own position.
  a.trail = static_cast<unsigned>(trail.size());
  a.reason = reason;
  a.bits = static_cast<uint16_t>((a.bits & ~c_assign_clear_mask) | bits);
  trail.push_back(lit);
  // Probing assignments are temporary trials and leave the saved phases for search untouched.
  if (!probing) saved_phases[idx] = NEGATED(lit) ? -1 : 1;
}

// Needed for every root-level assignment: the variable becomes fixed. The flag tells whether the
// unit is new to the checker and proof.
void ksat_solver::unit_bookkeeping(unsigned lit, bool to_checker_and_proof) {
  doveru_mark_fixed_literal(lit);
  ++unflushed;
  if (to_checker_and_proof) {
    doveru_check_and_add_unit(lit);
    doveru_add_unit_to_proof(lit);
  }
}

void ksat_solver::doveru_assign_decision(unsigned lit) {
  assign(lit, level, DECISION_REASON, 0);
  if (level == 0) unit_bookkeeping(lit, true);
}

void ksat_solver::doveru_assign_unit(unsigned lit, const char*) {
  // The level is 0 even when the solver stands deeper; backtracking then keeps the literal,
  // because it compares recorded levels and not trail positions.
  assign(lit, 0, UNIT_REASON, 0);
  unit_bookkeeping(lit, false);
}

void ksat_solver::doveru_original_unit(unsigned lit) {
  assign(lit, 0, UNIT_REASON, 0);
  unit_bookkeeping(lit, false);
}

void ksat_solver::doveru_learned_unit(unsigned lit) {
  assign(lit, 0, UNIT_REASON, 0);
  unit_bookkeeping(lit, true);
}

void ksat_solver::doveru_assign_binary(bool redundant, unsigned lit, unsigned other) {
  // The implied literal takes the level of the other literal, which may be below the current
  // level. The reason field stores that literal itself, and binary_bit marks it as a literal
  // rather than a clause reference.
  const unsigned lvl = assigned[IDX(other)].level;
  assign(lit, lvl, other, static_cast<uint16_t>(binary_bit | (redundant ? redundant_bit : 0)));
  if (lvl == 0) unit_bookkeeping(lit, true);
}

// The implied literal belongs to the highest level among the clause's other literals, all of which
// should be false. With levels 2, 5 and 3 the result is 5, even if the solver is at level 8. An
// invalid or non-false literal is reported and ends the scan with the maximum so far.
unsigned ksat_solver::doveru_assignment_level(unsigned lit, const clause* c) const {
  unsigned lvl = 0;
  const unsigned lits = 2 * vars;
  for (unsigned other : *c) {
    if (other == lit) continue;
    if (other >= lits) {
      report_level_other(other);
      break;
    }
    if (values[other] >= 0) {
      report_level_value(other);
      break;
    }
    const unsigned l = assigned[IDX(other)].level;
    if (l > lvl) lvl = l;
  }
  return lvl;
}

void ksat_solver::doveru_assign_reference(unsigned lit, unsigned ref, const clause* c) {
  const unsigned lvl = doveru_assignment_level(lit, c);
  assign(lit, lvl, ref, 0);
  // At level 0 the clause has shrunk to a derived unit, which is recorded unless the reason
  // already is UNIT_REASON.
  if (lvl == 0) unit_bookkeeping(lit, ref != UNIT_REASON);
}

// ------------------------------------------------------------------------------------------
// Decisions.

unsigned ksat_solver::largest_score_unassigned_variable() {
  if (!scores) return 0;
  heap_t& h = *scores;
  // every unassigned active variable is in the heap during stable search; an exhausted heap
  // fails in top()
  while (!h.empty()) {
    // Assigned variables are discarded lazily here, and stable-mode backtracking puts them back.
    // The returned variable itself stays in the heap.
    const unsigned idx = h.top();
    if (!values[LIT(idx)]) return idx;
    h.pop_heap();
  }
  return h.top();
}

// Walks from the cached search position toward older entries. This finds the last unassigned
// variable only if everything behind that position is assigned, so whatever unassigns a variable
// must keep the position up to date.
unsigned ksat_solver::last_enqueued_unassigned_variable() {
  if (unassigned == 0) {
    KSAT_LOG_AT(error, "last_enqueued_unassigned_variable", 13, "Unassigned literal count = 0. (last_enqueued_unassigned_variable)");
    return 0;
  }
  int idx = queue.search.idx;
  if (idx < 0 || static_cast<unsigned>(idx) >= 2 * vars) {  // the literal validity check
    KSAT_LOG_AT(error, "is_valid_index", 888, "Invalid literal <%d>. Literal count = <%d>", idx,
            static_cast<int>(2 * vars));
    return 0;
  }
  if (!values[LIT(static_cast<unsigned>(idx))]) return static_cast<unsigned>(idx);
  while (idx >= 0 && values[LIT(static_cast<unsigned>(idx))]) idx = links[static_cast<unsigned>(idx)].prev;
  if (idx < 0) {
    KSAT_LOG_AT(error, "last_enqueued_unassigned_variable", 32, "Invalid index <%d>. (last_enqueued_unassigned_variable)",
            -1);
    return 0;
  }
  // Caching the hit, with its stamp, spares the next decision from rescanning the assigned tail.
  queue.search.idx = idx;
  queue.search.stamp = links[static_cast<unsigned>(idx)].stamp;
  return static_cast<unsigned>(idx);
}

unsigned ksat_solver::doveru_next_decision_variable() {
  return stable && scores ? largest_score_unassigned_variable() : last_enqueued_unassigned_variable();
}

// Tries target phase, saved phase and initial phase in that order; a stored 0 means no phase and
// falls through. A target_mode of 1 uses targets only in stable mode, 2 in focused mode as well.
// Forcing the phase skips both stored kinds.
int ksat_solver::decide_phase(unsigned idx) {
  if (!opts.present || opt_flag(force_phase_use)) {
    statistics.inc(st::initial_decisions);
    return get_initial_phase();
  }
  const int64_t target = opt(target_mode);
  const bool phase_saving = opt_flag(phase_saving_use);
  if (target != 0 && (stable || target > 1)) {
    const int8_t t = target_phases[idx];
    if (t) {
      statistics.inc(st::target_decisions);
      return t;
    }
  }
  if (phase_saving) {
    const int8_t s = saved_phases[idx];
    if (s) {
      statistics.inc(st::saved_decisions);
      return s;
    }
  }
  statistics.inc(st::initial_decisions);
  return get_initial_phase();
}

void ksat_solver::doveru_decide() {
  profile_scope scope(profiling, pm_decide);
  statistics.inc(st::decisions);
  statistics.inc(stable ? st::stable_decisions : st::focused_decisions);
  ++level;
  const unsigned idx = doveru_next_decision_variable();
  const int phase = decide_phase(idx);
  const unsigned lit = phase > 0 ? LIT(idx) : NOT(LIT(idx));
  frame f;
  f.decision = lit;
  // Recorded before the decision is pushed, so the frame points at the decision's own trail slot
  // and backtracking below this level removes it too. frames[level] must be the frame just added.
  f.trail = static_cast<unsigned>(trail.size());
  frames.push_back(f);
  doveru_assign_decision(lit);
}

// Opens a level like doveru_decide, but the caller picks the literal, which must be unassigned,
// and no decision statistics are counted.
void ksat_solver::doveru_internal_assume(unsigned lit) {
  ++level;
  frame f;
  f.decision = lit;
  f.trail = static_cast<unsigned>(trail.size());
  frames.push_back(f);
  doveru_assign_decision(lit);
}

// ------------------------------------------------------------------------------------------
// Backtracking.

bool ksat_solver::report_invalid_literal(unsigned lit) const {
  KSAT_LOG_AT(error, "is_valid_index", 888, "Invalid literal <%d>. Literal count = <%d>", static_cast<int>(lit),
          static_cast<int>(2 * vars));
  return false;
}

bool ksat_solver::report_unassigned_count(unsigned lit) const {
  KSAT_LOG_AT(error, "backtrack_unassign", 30, "Unassigned literal count (%d) >= Var count (%d). Literal <%d>",
          static_cast<int>(unassigned), static_cast<int>(vars), static_cast<int>(lit));
  return false;
}

// Undoes the levels above new_level while keeping literals of lower levels that were assigned
// late. Say new_level is 2, frame 3 starts at 10 and slots 10 to 13 have levels 3, 1, 4, 2: the
// second and fourth literals move to slots 10 and 11, the trail ends at 12 and propagation
// restarts at 10.
void ksat_solver::doveru_backtrack_without_updating_phases(unsigned new_level) {
  if (new_level == level) return;
  const frame& f = frames.at(static_cast<size_t>(new_level) + 1);
  // Copied out first, because the resize below destroys the frame f refers to.
  const size_t t = f.trail;
  frames.resize(static_cast<size_t>(new_level) + 1);
  size_t q = t;
  const size_t end = trail.size();
  // Same test as in doveru_next_decision_variable, so variables return to the structure the next
  // decision reads.
  const bool to_heap = stable && scores;
  for (size_t p = t; p < end; p++) {
    const unsigned lit = trail[p];
    const unsigned idx = IDX(lit);
    assigned_t& a = assigned.at(idx);
    if (a.level > new_level) {
      backtrack_unassign(lit);
      if (to_heap) add_unassigned_variable_back_to_heap(lit);
      else add_unassigned_variable_back_to_queue(idx);
    } else {
      // The stored position must follow the literal as it slides down.
      a.trail = static_cast<unsigned>(q);
      trail[q++] = lit;
    }
  }
  trail.resize(q);
  level = new_level;
  propagated = t;
}

// Must run before unassigning, since it saves the current values. Only a strictly larger
// assignment replaces the stored one, and probing or focused mode leaves both untouched.
void ksat_solver::doveru_update_target_and_best_phases() {
  if (probing || !stable) return;
  const unsigned a = vars - unassigned;
  if (a > target_assigned) {
    target_assigned = a;
    doveru_save_target_phases();
    statistics.inc(st::target_saved);
  }
  if (a > best_assigned) {
    best_assigned = a;
    doveru_save_best_phases();
    statistics.inc(st::best_saved);
  }
}

void ksat_solver::doveru_backtrack_in_consistent_state(unsigned new_level) {
  doveru_update_target_and_best_phases();
  doveru_backtrack_without_updating_phases(new_level);
}

void ksat_solver::doveru_backtrack_after_conflict(unsigned new_level) {
  // Leaves the conflicting level first, so that the assignment measured and saved next does not
  // include it. new_level must therefore be below the current level unless that is 0.
  if (level > 0) doveru_backtrack_without_updating_phases(level - 1);
  doveru_update_target_and_best_phases();
  doveru_backtrack_without_updating_phases(new_level);
}

void ksat_solver::doveru_backtrack_propagate_and_flush_trail() {
  if (level == 0) return;
  doveru_update_target_and_best_phases();
  doveru_backtrack_without_updating_phases(0);
  if (probing) doveru_probing_propagate(nullptr, true);
  else doveru_search_propagate();
}

void ksat_solver::save_phases(std::vector<int8_t>& phases) {
  const size_t n = phases.size();
  // The value of variable i's positive literal sits at 2 * i. Unassigned variables keep their
  // older phase, and the second bound covers a phase table longer than the values.
  for (size_t i = 0; i < n && 2 * i < values.size(); i++) {
    const int8_t v = values[2 * i];
    if (v) phases[i] = v;
  }
}

void ksat_solver::doveru_increase_phases(unsigned n) {
  best_phases.resize(n, 0);
  saved_phases.resize(n, 0);
  target_phases.resize(n, 0);
}

void ksat_solver::doveru_decrease_phases(unsigned n) {
  best_phases.resize(n, 0);
  best_phases.shrink_to_fit();
  saved_phases.resize(n, 0);
  saved_phases.shrink_to_fit();
  target_phases.resize(n, 0);
  target_phases.shrink_to_fit();
}

void ksat_solver::doveru_release_phases() {
  // Swapping with an empty vector gives the storage back, which clear() would not.
  std::vector<int8_t>().swap(best_phases);
  std::vector<int8_t>().swap(saved_phases);
  std::vector<int8_t>().swap(target_phases);
}

}  // namespace kis
