// Variable flags, activation and deactivation; table resizing.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Moves variables into and out of the search and sizes the tables that hold their state.
// Activation sets the flag, links the variable into the decision queue and raises the counters;
// fixing and elimination clear the flag and then share deactivate_variable to take it out of queue
// and heap. The added and removed flags keep a variable from being counted again while they are
// set. Tables indexed by literal have two entries per variable, and vars must stay within
// var_capacity.
bool ksat_solver::activate_literal(unsigned lit) {
  const unsigned idx = IDX(lit);
  uint8_t& f = flags[idx];
  if (f & active_flag) return true;
  if (f & (eliminated_flag | fixed_flag)) {
    // the variable stays out of the search
    ZR_LOGF(warning, ksat, "activate_literal",
            "Activating literal <%d> failed: fixed flag = <%d>, eliminated flag = <%d>", static_cast<int>(LIT(idx)),
            (f & fixed_flag) ? 1 : 0, (f & eliminated_flag) ? 1 : 0);
    return false;
  }
  f = static_cast<uint8_t>(f | active_flag);
  ++active;
  statistics.inc(st::variables_activated);
  enqueue(idx);
  // An unassigned variable takes over the search cursor at once. Its stamp is read after enqueue,
  // which has just given it a new one.
  if (!values[LIT(idx)]) {
    queue.search.idx = static_cast<int>(idx);
    queue.search.stamp = links[idx].stamp;
  }
  // Later activations start with a higher score: with the counter at 1 the score is 0, at 2 it is
  // 0.5, at 4 it is 0.75. For a variable outside the heap this only stores the score;
  // doveru_update_scores pushes active variables.
  if (scores) scores->update(idx, 1.0 - 1.0 / static_cast<double>(statistics.get(st::variables_activated)));
  ++unassigned;
  if (!(f & (removed_flag | fixed_flag))) {
    f = static_cast<uint8_t>(f | removed_flag);
    statistics.inc(st::variables_removed);
  }
  if (!(f & added_flag)) {
    f = static_cast<uint8_t>(f | added_flag);
    statistics.inc(st::variables_added);
  }
  const int pos = static_cast<int>(LIT(idx));
  if (values[LIT(idx)]) {
    ZR_LOGF(warning, ksat, "activate_literal", "Activating literal <%d> failed: value of literal is invalid (%d)", pos,
            static_cast<int>(values[LIT(idx)]));
    return false;
  }
  if (values[NOT(LIT(idx))]) {
    ZR_LOGF(warning, ksat, "activate_literal", "Activating literal <%d> failed: not_value of literal is invalid (%d)",
            pos, static_cast<int>(values[NOT(LIT(idx))]));
    return false;
  }
  if (saved_phases[idx]) {
    ZR_LOGF(warning, ksat, "activate_literal", "Activating literal <%d> failed: saved index <%d> of literal is invalid (%d)",
            pos, static_cast<int>(idx), static_cast<int>(saved_phases[idx]));
    return false;
  }
  if (target_phases[idx]) {
    ZR_LOGF(warning, ksat, "activate_literal",
            "Activating literal <%d> failed: target index <%d> of literal is invalid (%d)", pos, static_cast<int>(idx),
            static_cast<int>(target_phases[idx]));
    return false;
  }
  if (best_phases[idx]) {
    ZR_LOGF(warning, ksat, "activate_literal", "Activating literal <%d> failed: best index <%d> of literal is invalid (%d)",
            pos, static_cast<int>(idx), static_cast<int>(best_phases[idx]));
    return false;
  }
  return true;
}

// Stops at the first literal that fails: those before it stay activated, those after it are not
// tried.
bool ksat_solver::doveru_activate_literals(size_t n, const unsigned* lits) {
  for (size_t i = 0; i < n; i++)
    if (!activate_literal(lits[i])) return false;
  return true;
}

void ksat_solver::mark_added_literal(unsigned lit) {
  uint8_t& f = flags[IDX(lit)];
  if (f & added_flag) return;
  f = static_cast<uint8_t>(f | added_flag);
  statistics.inc(st::variables_added);
}

void ksat_solver::mark_removed_literal(unsigned lit) {
  uint8_t& f = flags[IDX(lit)];
  if (f & (removed_flag | fixed_flag)) return;
  f = static_cast<uint8_t>(f | removed_flag);
  statistics.inc(st::variables_removed);
}

void ksat_solver::doveru_mark_added_literals(size_t n, const unsigned* lits) {
  for (size_t i = 0; i < n; i++) mark_added_literal(lits[i]);
}

void ksat_solver::doveru_mark_removed_literals(const clause* c) {
  for (unsigned lit : *c) mark_removed_literal(lit);
}

// Callers clear active_flag themselves and must pass a variable that was active, since the counter
// drops without a check.
void ksat_solver::deactivate_variable(unsigned idx) {
  --active;
  dequeue(idx);
  if (scores && scores->contains(idx)) scores->remove(idx);
}

void ksat_solver::doveru_mark_fixed_literal(unsigned lit) {
  const unsigned idx = IDX(lit);
  uint8_t& f = flags[idx];
  f = static_cast<uint8_t>((f & ~active_flag) | fixed_flag);
  deactivate_variable(idx);
  statistics.inc(st::units);
  const int elit = export_literal(lit);
  if (elit) units.push_back(elit);
}

void ksat_solver::doveru_mark_eliminated_variable(unsigned idx) {
  uint8_t& f = flags[idx];
  f = static_cast<uint8_t>((f & ~active_flag) | eliminated_flag);
  deactivate_variable(idx);
  const int e = export_map.at(idx);
  // export_map can hold a negative number, whose absolute value is the index: -7 and 7 both lead
  // to import entry 7.
  import_t& entry = import.at(static_cast<size_t>(e < 0 ? -e : e));
  entry.set_eliminated(true);
  // The import entry now refers to a slot in eliminated_values, so the size is read before the
  // push: with 3 values stored, the entry gets 3 and the push fills slot 3.
  entry.set_lit(static_cast<unsigned>(eliminated_values.size()));
  eliminated_values.push_back(0);
  --unassigned;
}

// ------------------------------------------------------------------------------------------
// Table sizes.

bool ksat_solver::doveru_increase_size(unsigned n) {
  if (var_capacity >= n) return true;
  const unsigned old = var_capacity;
  assigned.resize(n);
  flags.resize(n, 0);
  links.resize(n);
  // Indexed by literal, hence two entries per variable. New marks and values start at 0, which
  // means unmarked and unassigned.
  marks.resize(2 * static_cast<size_t>(n), 0);
  watches.resize(2 * static_cast<size_t>(n));
  values.resize(2 * static_cast<size_t>(n), 0);
  reallocate_trail(trail.capacity(), n);
  if (scores) scores->resize_heap(n);
  doveru_increase_phases(n);
  var_capacity = n;
  if (metrics)
    KSAT_LOG_AT(info, "doveru_increase_size", 65, "%s after increasing size from <%u> to <%u>", "0 bytes", old, n);
  return true;
}

void ksat_solver::doveru_enlarge_variables(unsigned n) {
  if (vars >= n) return;
  if (var_capacity < n) {
    unsigned capacity;
    if (var_capacity == 0) {
      capacity = n;
    } else {
      // Doubles a power of two, otherwise starts again from 2: capacity 8 with n = 9 gives 16, and
      // capacity 5 with n = 6 goes 2, 4, 8. The first allocation takes exactly n.
      capacity = (var_capacity & (var_capacity - 1)) == 0 ? 2 * var_capacity : 2;
      while (capacity < n) capacity *= 2;
    }
    doveru_increase_size(capacity);
  }
  vars = n;
}

void ksat_solver::doveru_decrease_size() {
  const size_t v = vars;
  assigned.resize(v);
  assigned.shrink_to_fit();
  flags.resize(v);
  flags.shrink_to_fit();
  links.resize(v);
  links.shrink_to_fit();
  marks.resize(2 * v);
  marks.shrink_to_fit();
  values.resize(2 * v);
  values.shrink_to_fit();
  watches.resize(2 * v);
  watches.shrink_to_fit();
  reallocate_trail(trail.capacity(), v);
  // resize_heap returns early when its table is already large enough, so this call does not make
  // the heap smaller.
  if (scores) scores->resize_heap(vars);
  doveru_decrease_phases(vars);
  var_capacity = vars;
}

}  // namespace kis
