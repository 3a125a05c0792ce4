/*
 * Couples the CDCL search to an external propagator: assignments, new levels and backtracks are
 * reported to it, and it supplies decisions, implied literals and clauses. A clause arrives
 * literal by literal in add_external_clause, which returns a clause object, leaves a unit in
 * clause_buffer or sets unsat; handle_external_clause then fits the outcome to the current trail.
 * An implied literal can stay on the trail with external_reason until explain_reason asks for its
 * clause. clause_buffer, lrat_chain and marks are shared scratch state, so a unit left in the
 * buffer must be consumed or cleared by the caller.
 */
#include <algorithm>

#include "core/log.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

void InternalState::add_observed_var(int ilit) {
  size_t v = size_t(vidx(ilit));
  if (v >= observed_counts.size()) observed_counts.resize(v + 1, 0);
  if (observed_counts[v] != UINT32_MAX) observed_counts[v]++;  // a saturated count stays
}

void InternalState::remove_observed_var(int ilit) {
  size_t v = size_t(vidx(ilit));
  if (v >= observed_counts.size()) return;
  bool root_fixed = fixed_at_root(ilit);
  if (!root_fixed && level()) backtrack(0);
  // A root-fixed variable loses its whole count at once, even a saturated one; otherwise one call
  // takes back one add.
  if (root_fixed) observed_counts[v] = 0;
  else if (observed_counts[v] && observed_counts[v] != UINT32_MAX) observed_counts[v]--;
}

bool InternalState::is_decision(int ilit) {
  if (!level() || !val(ilit)) return false;
  const Var& v = var(ilit);
  if (!v.level) return false;
  return v.reason == decision_reason || !v.reason;
}

void InternalState::notify_assignments() {
  if (!protocol_active()) return;
  // notified is a cursor into the trail. It also moves past root-level and unobserved literals,
  // and it advances before the callback, so this loop does not offer an entry twice.
  while (notified < trail.size()) {
    int lit = trail[notified++];
    if (!level_of(lit) || !observed(lit)) continue;
    propagator->notify_assignment(externalize(lit), false);
  }
}

void InternalState::notify_decision() {
  if (protocol_active()) propagator->notify_new_decision_level();
}

void InternalState::notify_backtrack(int new_level) {
  if (protocol_active()) propagator->notify_backtrack(new_level);
}

int InternalState::ask_decision() {
  if (!protocol_active()) return 0;
  int elit = propagator->cb_decide();
  if (!elit || !external) return 0;
  int ilit = external->internal_literal(elit);
  if (!ilit || !observed(ilit) || val(ilit)) return 0;
  return ilit;
}

// Moves the best remaining literal to position 0 or 1: true ones first, lowest level ahead, then
// unassigned ones, then false ones, highest level ahead. With a false at 2, b unassigned and c
// false at 5, the first call gives b, a, c and the second b, c, a. Position 0 must be settled
// first, because position 1 is chosen from what is left.
void InternalState::move_literal_to_watch(bool second) {
  size_t target = second ? 1 : 0;
  if (clause_buffer.size() < 2 || target + 1 >= clause_buffer.size()) return;
  auto better = [this](int a, int b) {  // whether a beats b
    signed char va = val(a), vb = val(b);
    if (va > 0 && vb <= 0) return true;
    if (vb > 0 && va <= 0) return false;
    if (va > 0) return level_of(a) < level_of(b);
    if (!va && vb < 0) return true;
    if (va < 0 && !vb) return false;
    if (va < 0) return level_of(a) > level_of(b);
    return false;
  };
  size_t best = target;
  for (size_t i = target + 1; i < clause_buffer.size(); i++)
    if (better(clause_buffer[i], clause_buffer[best])) best = i;
  std::swap(clause_buffer[target], clause_buffer[best]);
}

// A nonzero elit asks for the reason clause of elit, 0 for a clause the propagator wants to add.
// Null has three meanings: one literal left in clause_buffer is a unit, an empty buffer with unsat
// set is the empty clause, and otherwise the clause was dropped.
Clause* InternalState::add_external_clause(bool redundant, int elit) {
  clause_buffer.clear();
  original_buffer.clear();
  lrat_chain.clear();
  // the checker's copy of the formula must hold the propagator's clauses too
  const bool keep_copy = external->check_internal && (external->check_witness || external->check_failed);
  const bool chains = internal_lrat();
  bool skip = false;
  size_t read = 0;
  std::vector<int> external_form;  // the clause as the propagator gave it, for the proof
  std::vector<int> levels;
  int unassigned = 0;
  for (;;) {
    int e = elit ? propagator->cb_add_reason_clause_lit(elit) : propagator->cb_add_external_clause_lit();
    // Zero ends the clause. Reading goes on up to it even after skip is set, so that the rest is
    // not taken for the next clause.
    if (!e) break;
    read++;
    // Taken first: a literal the solver refuses (INT32_MIN among them, which nothing below may negate)
    // left out would make the clause stronger than the propagator's, so the clause is dropped and the
    // run ends in an error.
    int ilit = external->internalize(e);
    if (!ilit) {
      ZR_LOG(error, cdst, "External propagator clause has a literal <%d> the solver cannot take", e);
      error_status = 101;
      skip = true;
      continue;
    }
    if (keep_copy) external->original_literals.push_back(e);
    uint32_t ext_unit = 0;
    if (proof) external_form.push_back(e);
    if (chains && (ext_unit = external_unit_id(-e)))
      if (std::find(lrat_chain.begin(), lrat_chain.end(), ext_unit) == lrat_chain.end()) lrat_chain.push_back(ext_unit);
    // Filled before the filters below, so it covers each variable that gets marked and the marks
    // can all be reset after the loop.
    original_buffer.push_back(ilit);
    if (skip) continue;
    int v = vidx(ilit);
    if (marks[v] == sign(ilit)) continue;
    if (marks[v] == -sign(ilit)) {
      skip = true;
      continue;
    }
    marks[v] = static_cast<signed char>(sign(ilit));
    signed char t = fixed(ilit);
    if (t > 0) {
      skip = true;
      continue;
    }
    if (t < 0) {
      // A root-false literal is left out of the clause, so the chain needs the unit that falsifies
      // it, unless the external unit is already there.
      if (chains && !ext_unit) lrat_chain.push_back(unit_ids[vlit(-ilit)]);
      continue;
    }
    clause_buffer.push_back(ilit);
    if (val(ilit)) levels.push_back(level_of(ilit));
    else unassigned++;
  }
  if (keep_copy) external->original_literals.push_back(0);
  for (int l : original_buffer) marks[vidx(l)] = 0;
  stats.external_clauses++;
  uint32_t id = clause_id_counter + 1;
  const bool shortened = !skip && clause_buffer.size() < read;
  if (proof) {
    // reported like an original clause; a shortened copy is derived from it
    raw_clause original;
    original.id = id;
    original.literals.swap(external_form);
    proof->add_external_original_clause(original);
    clause_id_counter = id;
    if (skip) {
      proof->delete_external_original_clause(original);
    } else if (shortened) {
      raw_clause derived;
      derived.id = ++clause_id_counter;
      derived.literals = clause_buffer;
      if (chains) {
        lrat_chain.push_back(original.id);
        proof->add_derived_clause(derived, lrat_chain);
      } else {
        proof->add_derived_clause(derived);
      }
      proof->delete_external_original_clause(original);
      id = derived.id;
    }
    // With the counter at 10, the original gets 11 and a shortened copy 12. The counter then steps
    // back to 11, so that the stored clause takes 12, the id the proof already knows.
    clause_id_counter = id - 1;  // the clause takes the id below
  }
  if (skip) {
    if (proof) clause_id_counter++;
    original_buffer.clear();
    clause_buffer.clear();
    lrat_chain.clear();
    return nullptr;
  }
  if (shortened && external->holds_solution())
    external->check_solution_on_learned_clause(clause_buffer.data(), clause_buffer.size());
  original_buffer.clear();
  lrat_chain.clear();
  size_t n = clause_buffer.size();
  if (n >= 2) {
    move_literal_to_watch(false);
    move_literal_to_watch(true);
    // unique merges neighbours only, hence the sort. Each unassigned literal counts as a level of
    // its own: levels 3, 5, 3 plus one unassigned literal give a glue of 3.
    std::sort(levels.begin(), levels.end());
    unsigned glue = unsigned(unassigned) + unsigned(std::unique(levels.begin(), levels.end()) - levels.begin());
    Clause* c = new_clause(redundant, glue);
    watch_clause(c);
    clause_buffer.clear();
    return c;
  }
  if (n == 1) {
    unit_ids[vlit(clause_buffer[0])] = id;
    if (proof) clause_id_counter = id;
    return nullptr;
  }
  if (read) ZR_LOG(warning, cdst, "falsified clause is learnt from external propagator");
  clause_id_counter = id;
  unsat = true;
  empty_clause_id = id;
  return nullptr;
}

// Returns true when the trail or level may have changed and the caller has to propagate. For a
// clause object, the first two literals are the best by the order of move_literal_to_watch, so
// their values speak for the whole clause.
bool InternalState::handle_external_clause(Clause* c) {
  if (c) {
    int l0 = c->literals[0], l1 = c->literals[1];
    signed char v0 = val(l0), v1 = val(l1);
    if (v0 < 0 && v1 < 0) {
      bool bt = false;
      if (!opt_chrono && level() != level_of(l0)) {
        backtrack(level_of(l0));
        bt = true;
      }
      conflict = c;
      return bt;
    }
    // All literals but l0 are false. With false ones at levels 3 and 7 the clause became unit at
    // 7, so without opt_chrono the search returns there before it assigns l0.
    if (!v0 && v1 < 0) {
      if (!opt_chrono && level() != level_of(l1)) backtrack(level_of(l1));
      search_assign_driving(l0, c);
      return true;
    }
    return false;
  }
  if (clause_buffer.size() != 1) {
    clause_buffer.clear();
    return false;
  }
  int lit = clause_buffer[0];
  clause_buffer.clear();
  if (level()) backtrack(0);
  if (val(lit) > 0) return true;
  if (val(lit) < 0) {
    learn_empty_clause();
    return true;
  }
  // with a proof the unit already took its id when it was read
  assign_original_unit(proof ? unit_ids[vlit(lit)] : ++clause_id_counter, lit);
  return true;
}

Clause* InternalState::learn_external_reason_clause(int ilit, int elit) {
  if (!elit) elit = externalize(ilit);
  Clause* c = add_external_clause(false, elit);
  if (c) return c;
  if (clause_buffer.size() == 1) clause_buffer.clear();
  return nullptr;
}

// Works in two phases: implied literals are requested until the propagator answers 0 or a clause
// changes the trail, then its pending clauses are read.
bool InternalState::external_propagate() {
  if (conflict || !protocol_active()) return !conflict;
  notify_assignments();
  for (;;) {
    int elit = propagator->cb_propagate();
    if (!elit) {
      if (unsat || conflict) return !conflict;
      break;
    }
    int ilit = external->internal_literal(elit);
    if (!ilit) {
      // Asked again at once, a propagator that repeats the literal would never let the search go on.
      if (!error_status) ZR_LOG(error, cdst, "External propagator propagated an unknown literal <%d>", elit);
      error_status = 101;
      break;
    }
    signed char t = val(ilit);
    if (!t) {
      stats.external_propagations++;
      search_assign_external(ilit);
      if (unsat || conflict) return !conflict;
      if (!propagate()) return false;
      notify_assignments();
    } else if (t > 0) {
      continue;
    } else {
      // The implied literal is already false, so its reason clause is needed now and cannot wait
      // for conflict analysis.
      size_t before = trail.size();
      int lvl = level();
      Clause* c = add_external_clause(false, elit);
      bool changed = handle_external_clause(c);
      if (unsat || conflict) return !conflict;
      if (changed || trail.size() != before || level() != lvl) {
        if (!propagate()) return false;
        break;
      }
    }
  }
  while (propagator->cb_has_external_clause()) {
    Clause* c = add_external_clause(false, 0);
    bool changed = handle_external_clause(c);
    if (unsat || conflict) return !conflict;
    if (changed) {
      if (!propagate()) return false;
      notify_assignments();
    }
  }
  return !conflict;
}

// Marks the literals of a clause that have a reason themselves and counts them in open. lit is the
// literal the clause implies; 0 leaves none out, as for the conflict.
void InternalState::explain_reason(int lit, Clause* reason, int& open) {
  for (int other : *reason) {
    if (other == lit) continue;
    Flags& f = flags(other);
    Var& v = var(other);
    if (f.seen || !v.level) continue;
    if (v.reason == external_reason) {
      // other is false in this clause, so the literal the propagator implied is its negation.
      // Storing the answer in v.reason saves asking again.
      Clause* c = add_external_clause(false, externalize(-other));
      if (c) {
        v.reason = c;
      } else {
        if (clause_buffer.size() == 1) clause_buffer.clear();
        v.level = 0;
        v.reason = nullptr;
        learn_external_propagated_unit_clause(-other);
        continue;
      }
    }
    if (v.reason == decision_reason || !v.reason) continue;
    f.seen = true;
    open++;
  }
}

// The first pass goes down the trail and replaces external reasons by clauses. The second goes
// from the oldest literal up and sets each level to the highest among the other literals of its
// reason, which must be final by then. A literal put at level 6 whose reason has others at 2 and 4
// ends at 4.
void InternalState::explain_external_propagations() {
  int open = 0;
  explain_reason(0, conflict, open);
  std::vector<int> seen_lits;
  for (size_t i = trail.size(); i-- > 0 && open > 0;) {
    int lit = trail[i];
    if (!flags(lit).seen) continue;
    seen_lits.push_back(lit);
    Var& v = var(lit);
    if (v.level && v.reason && v.reason != decision_reason && v.reason != external_reason) {
      open--;
      explain_reason(lit, v.reason, open);
    }
  }
  for (size_t k = seen_lits.size(); k-- > 0;) {
    int lit = seen_lits[k];
    Var& v = var(lit);
    if (v.reason && v.reason != decision_reason && v.reason != external_reason) {
      int d = 0;
      for (int other : *v.reason)
        if (other != lit) d = std::max(d, level_of(other));
      // All other reason literals are at the root, so lit is a unit as well. Its chain is built
      // from the reason, which is why v.reason is cleared afterwards.
      if (v.level && !d) {
        lrat_chain.clear();
        build_chain_for_units(lit, v.reason, true);
        learn_unit_clause(lit);
        lrat_chain.clear();
      }
      v.level = d;
      if (!d) v.reason = nullptr;
    }
    flags(lit).seen = false;
  }
}

bool InternalState::external_check_solution() {
  if (!external_propagation || !propagator) return true;
  for (;;) {
    notify_assignments();
    if (!satisfied()) break;
    // Clauses from the previous round may have changed the assignment, so the external values are
    // rebuilt for each model.
    external->reset_extended();
    external->extend();
    zr::zr_vector<int> model;
    for (int v = 1; v <= external->max_var; v++) {
      if (!external->is_observed(v)) continue;
      model.push_back(external->literal_value(v) > 0 ? v : -v);
    }
    if (propagator->cb_check_found_model(model)) return true;
    bool added = false;
    while (propagator->cb_has_external_clause()) {
      added = true;
      Clause* c = add_external_clause(false, 0);
      if (handle_external_clause(c) || unsat || conflict) break;
    }
    if (!added) {
      // A rejected model without a clause to block it must not be reported as a model.
      ZR_LOG(error, cdst, "External propagator rejected a model without adding a clause");
      error_status = 101;
      return true;
    }
    if (unsat || conflict) break;
  }
  if (!unsat && conflict) {
    int l = level_of(conflict->literals[0]);
    if (level() != l) backtrack(l);
  }
  return !conflict;
}

}  // namespace cdst
