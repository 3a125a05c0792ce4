// Model extension over eliminated variables and the model read-out by external literal.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

void ksat_solver::undo_eliminated_assignment() {
  // Resets just the positions assigned by the last extension. A position listed twice is simply
  // cleared twice.
  while (!extend_undo.empty()) {
    eliminated_values[extend_undo.back()] = 0;
    extend_undo.pop_back();
  }
}

void ksat_solver::extend_assign(int elit) {
  // Widened before negating, because INT32_MIN has no positive counterpart in int.
  const size_t x = static_cast<size_t>(elit < 0 ? -static_cast<int64_t>(elit) : elit);
  const unsigned pos = import.at(x).lit();
  eliminated_values.at(pos) = elit > 0 ? 1 : -1;
  extend_undo.push_back(pos);
}

// Walks the stack from newest to oldest, so a group's other literals are met before its witness.
// For the group 3 (witness), -5, 7 with 7 false and both others unassigned, the one with the
// higher position in eliminated_values is made true. With no unassigned literal left the witness
// is set, even over an earlier value.
void ksat_solver::doveru_extend() {
  profile_scope scope(profiling, pm_extend);
  extended = true;
  undo_eliminated_assignment();
  bool satisfied = false;
  int candidate = 0;
  unsigned candidate_pos = 0;
  bool have_candidate = false;
  for (size_t i = extension_stack.size(); i-- > 0;) {
    const extension_t e = extension_stack[i];
    const int l = e.lit();
    if (!satisfied && l != 0) {
      const size_t x = static_cast<size_t>(l < 0 ? -static_cast<int64_t>(l) : l);
      const import_t& entry = import.at(x);
      int v = 0;
      if (entry.eliminated()) {
        v = eliminated_values.at(entry.lit());
        if (l < 0) v = -v;
        if (v > 0) {
          satisfied = true;
        } else if (v == 0 && (!have_candidate || entry.lit() > candidate_pos)) {
          candidate = l;
          candidate_pos = entry.lit();
          have_candidate = true;
        }
      } else if (entry.imported()) {
        // Literals still in the solver can satisfy a group but never become candidates, as their
        // values are fixed here.
        v = values[entry.lit()];
        if (l < 0) v = -v;
        if (v > 0) satisfied = true;
      }
    }
    // Only a witness closes a group; the state below is then reset for the next older one.
    if (!e.witness()) continue;
    if (!satisfied && l != 0) extend_assign(have_candidate && candidate != l ? candidate : l);
    satisfied = false;
    have_candidate = false;
    candidate = 0;
  }
}

int ksat_solver::get_ksat_value(int elit) {
  if (elit == 0 || elit == INT32_MIN) {
    KSAT_LOG_AT(error, "doveru_require_valid_external_internal", 61, "Invalid literal <%d> (zeror or INT_MIN)", elit);
    return 0;
  }
  const size_t v = static_cast<size_t>(elit < 0 ? -static_cast<int64_t>(elit) : elit);
  if (v >= import.size() || !import[v].imported()) return 0;
  const import_t entry = import[v];
  int value;
  if (entry.eliminated()) {
    // The extension runs at the first question about an eliminated variable, and the extended flag
    // lets later questions reuse its values.
    if (!extended && !extension_stack.empty()) doveru_extend();
    value = eliminated_values.at(entry.lit());
  } else {
    value = values.at(entry.lit());
  }
  if (!value) return 0;
  // the variable's value whatever the sign asked for: v when true, -v when false
  const int magnitude = static_cast<int>(v);
  return value > 0 ? magnitude : -magnitude;
}

}  // namespace kis
