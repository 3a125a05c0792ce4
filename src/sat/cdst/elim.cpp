// Bounded variable elimination: a variable is replaced by the non-tautological resolvents of
// its clauses when that adds at most a bounded number of clauses. The removed clauses go on
// the extension stack so that models of the reduced formula can be extended.
#include <algorithm>
#include <cmath>

#include "sat/cdst/elim.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// ------------------------------------------------------------------------------------------
// Schedule order

static int64_t elim_score(InternalState* s, uint32_t v) {
  // Counts are widened to 64 bits before multiplying. A literal without opposing occurrences gives
  // a negative score and so comes first: 0 and 5 occurrences score -5, ahead of 0 and 2 with -2.
  // With both option weights 1, counts 2 and 3 score 6 + 5 = 11.
  const int64_t p = s->noccs(int(v)), n = s->noccs(-int(v));
  if (!p) return -n;
  if (!n) return -p;
  return int64_t(s->opt_elim_prod) * p * n + int64_t(s->opt_elim_sum) * (p + n);
}

bool elim_more::operator()(uint32_t a, uint32_t b) const {
  // Scores are computed from the current counts at each comparison, so a changed count needs a
  // schedule update before the heap order can be relied on again.
  const int64_t sa = elim_score(internal, a), sb = elim_score(internal, b);
  return sa > sb || (sa == sb && a > b);
}

// Clauses outlive the eliminator. A flag left set would make a later enqueue ignore the clause.
Eliminator::~Eliminator() {
  for (Clause* c : backward) c->enqueued = false;
  backward.clear();
}

void Eliminator::enqueue(Clause* c) {
  if (!backward_enabled || c->enqueued) return;
  backward.push_back(c);
  c->enqueued = true;
}

// Clearing the flag lets the clause be queued again. It may have become garbage while waiting,
// which is not checked here.
Clause* Eliminator::dequeue() {
  if (backward.empty()) return nullptr;
  Clause* c = backward.front();
  backward.pop_front();
  c->enqueued = false;
  return c;
}

// ------------------------------------------------------------------------------------------
// Helpers shared by the techniques of this family

// Watches are dropped while occurrence lists are in use, memory included.
void InternalState::reset_watches() {
  for (Watches& ws : wtab) Watches().swap(ws);
}

// Propagation needs watches, which are absent while occurrence lists are in use, so a table is
// built for this one call and dropped again.
void InternalState::propagate_on_temporary_watches() {
  init_watches();
  connect_watches(false);
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
  }
  reset_watches();
}

// Garbage collection while occurrence lists exist: clauses do not move, and the lists are
// cleaned of the deleted clauses first.
void InternalState::elim_collect_garbage() {
  stats.collections++;
  for (auto& os : otab) {
    if (os.empty()) continue;
    size_t j = 0;
    for (Clause* c : os)
      if (!c->garbage) os[j++] = c;
    os.resize(j);
  }
  delete_garbage_clauses();
}

// Takes the literals from clause_buffer and the derivation from lrat_chain; callers clear both
// after the call.
Clause* InternalState::new_resolved_irredundant_clause() {
  Clause* c = new_clause(false, 0);
  report_derived_clause(*c);
  return c;
}

// Reasons stay listed although garbage: they are still referenced from the trail.
size_t InternalState::flush_occs(int lit) {
  auto& os = occs(lit);
  size_t j = 0;
  for (Clause* c : os) {
    if (c->garbage && !c->reason) continue;
    // A moved clause leaves its new address behind, and the list must follow it. The returned
    // count includes garbage reasons, so it can exceed the number of live clauses.
    os[j++] = c->moved ? c->copy() : c;
  }
  os.resize(j);
  os.shrink_to_fit();
  return j;
}

// ------------------------------------------------------------------------------------------
// Phase

bool InternalState::eliminating() {
  if (!opt_elim || !external) return false;
  if (!preprocessing && !opt_inprocessing) return false;
  if (stats.conflicts <= lim_elim) return false;
  // Past the conflict limit, a phase is worthwhile only if root units were added or variables were
  // marked since the last one.
  if (last_elim_fixed < stats.fixed_total) return true;
  return last_elim_marked < stats.mark_elim;
}

void InternalState::elim(bool update_limits) {
  if (unsat || !external) return;
  // Clauses are removed and strengthened according to current values, which is only valid if these
  // are root-level values.
  if (level()) backtrack(0);
  if (!propagate()) {
    learn_empty_clause();
    conflict = nullptr;
    return;
  }
  elim_stats.phases++;
  // Subsumption is run first unless the count is unchanged since the last elimination round
  // recorded it.
  if (elim_subsume_phases() == last_elim_subsume_phases) subsume(update_limits);
  reset_watches();
  bool complete = false;
  int round = 1;
  while (!unsat && !terminated_asynchronously(1)) {
    bool completed = false;
    elim_round(completed);
    if (!completed || round >= opt_elim_rounds) break;
    // The calls short-circuit: blocking runs only if subsumption found nothing, and covering only
    // if both failed. Any success may enable more eliminations, so another round starts.
    if (subsume_round() || block() || cover()) {
      round++;
      continue;
    }
    complete = true;
    elim_stats.completed++;
    break;
  }
  init_watches();
  connect_watches(false);
  // Units found during the rounds may not have reached redundant clauses, which are not in the
  // occurrence lists, so they are propagated on the rebuilt watches.
  if (!unsat && propagated < trail.size() && !propagate()) {
    learn_empty_clause();
    conflict = nullptr;
  }
  // The bound grows only after a run that finished its schedule and found nothing more to do under
  // the current bound.
  if (complete) increase_elimination_bound();
  if (update_limits) {
    // The wait grows with the number of phases: with an interval of 1000, the first phase asks for
    // 2000 further conflicts and the second for 3000, before scaling.
    int64_t delta = (elim_stats.phases + 1) * int64_t(opt_elim_interval);
    lim_elim = stats.conflicts + scale1(double(delta));
    last_elim_fixed = stats.fixed_total;
  }
}

// From a negative start the bound goes 0, 1, 2, 4, 8 and so on, capped at the maximum. A variable
// rejected under the old bound may pass under the new one, so active variables are marked as
// candidates again.
void InternalState::increase_elimination_bound() {
  if (lim_elim_bound >= opt_elim_bound_max) return;
  if (lim_elim_bound < 0) lim_elim_bound = 0;
  else if (!lim_elim_bound) lim_elim_bound = 1;
  else lim_elim_bound *= 2;
  if (lim_elim_bound > opt_elim_bound_max) lim_elim_bound = opt_elim_bound_max;
  for (int v = 1; v <= max_var; v++) {
    Flags& f = flags(v);
    if (!f.active() || f.elim) continue;
    f.elim = true;
    stats.mark_elim++;
  }
  report('^');
}

// ------------------------------------------------------------------------------------------
// Round

void InternalState::elim_round(bool& completed) {
  completed = false;
  Instantiator instantiator;
  {
    const SimplifierScope profiling(*this, profile_module::elim, ELIM);
    elim_stats.rounds++;
    last_elim_marked = stats.mark_elim;

    int64_t limit = INT64_MAX;
    if (opt_elim_limited) {
      int64_t e = int64_t(opt_elim_rel_eff / 1000) * stats.propagations_search;
      e = std::max<int64_t>(e, opt_elim_min_eff);
      e = std::min<int64_t>(e, opt_elim_max_eff);
      // This minimum is applied last and therefore wins over the configured maximum when there are
      // many active variables.
      e = std::max<int64_t>(e, 2 * stats.active);
      limit = elim_stats.resolutions + e;
    }

    // Counting comes before scheduling because the heap compares variables by these counts as they
    // are inserted.
    init_noccs();
    for (Clause* c : clauses) {
      if (c->garbage || c->redundant) continue;
      bool satisfied = false, falsified = false;
      for (int lit : *c) {
        signed char t = val(lit);
        if (t > 0) {
          satisfied = true;
          break;
        }
        if (t < 0) falsified = true;
      }
      if (satisfied) {
        mark_garbage(*c);
        continue;
      }
      for (int lit : *c)
        if (flags(lit).active()) noccs(lit)++;
      if (!falsified) continue;
      // the clause will shrink, so its variables become candidates
      for (int lit : *c) {
        Flags& f = flags(lit);
        if (!f.active() || f.elim) continue;
        f.elim = true;
        stats.mark_elim++;
      }
    }

    init_occs();
    Eliminator eliminator(this, opts.elim_backward);
    const int n = max_var;
    for (int v = 1; v <= n; v++) {
      Flags& f = flags(v);
      if (!f.active() || frozen[size_t(v)] || !f.elim) continue;
      // Cleared on scheduling, so that a flag found set later stands for a new reason to try the
      // variable.
      f.elim = false;
      eliminator.schedule.push_back(uint32_t(v));
    }
    eliminator.schedule.shrink();

    // Redundant clauses are left out: they are not resolved on, and those that mention an
    // eliminated variable are deleted instead.
    for (Clause* c : clauses) {
      if (c->garbage || c->redundant) continue;
      for (int lit : *c)
        if (flags(lit).active()) occs(lit).push_back(c);
    }

    // Memory is reclaimed within a round only when garbage is large compared with the formula:
    // with 3000000 irredundant literals the limit is 2000000 + 1048576 = 3048576.
    const int64_t garbage_limit = 2 * stats.irredundant_literals / 3 + 1048576;

    while (!unsat && !terminated_asynchronously(1) && elim_stats.resolutions <= limit) {
      if (eliminator.schedule.empty()) break;
      int v = int(eliminator.schedule.pop_front());
      flags(v).elim = false;
      try_to_eliminate_variable(eliminator, v);
      if (stats.garbage_literals > garbage_limit) {
        mark_redundant_clauses_with_eliminated_variables_as_garbage();
        elim_collect_garbage();
      }
    }
    // Must be read before the schedule is erased, which would make an interrupted round look
    // complete.
    completed = eliminator.schedule.empty();
    eliminator.schedule.erase();

    // Candidates are gathered while the occurrence lists still exist; they are used after the
    // lists are gone.
    if (!unsat && !terminated_asynchronously(1) && opt_instantiate)
      collect_instantiation_candidates(instantiator);

    reset_occs();
    reset_noccs();
    if (!unsat) mark_redundant_clauses_with_eliminated_variables_as_garbage();
    last_elim_subsume_phases = elim_subsume_phases();
    report('e');
  }  // the instantiation below times itself

  if (!unsat && !terminated_asynchronously(1) && !instantiator.candidates.empty()) instantiate(instantiator);
}

// ------------------------------------------------------------------------------------------
// One candidate

void InternalState::try_to_eliminate_variable(Eliminator& e, int pivot) {
  // The variable may have been assigned or removed since it was scheduled.
  if (!flags(pivot).active()) return;
  size_t pos = flush_occs(pivot), neg = flush_occs(-pivot);
  if (pos > neg) {
    pivot = -pivot;
    std::swap(pos, neg);
  }
  // The limit applies to the side with more occurrences, and only if both sides have some. With a
  // limit of 100, counts 3 and 120 are rejected, while 0 and 120 go on, since no resolvents arise.
  if (pos && size_t(std::max(0, opt_elim_occur_limit)) < neg) return;

  std::stable_sort(occs(pivot).begin(), occs(pivot).end(), clause_smaller_size());
  std::stable_sort(occs(-pivot).begin(), occs(-pivot).end(), clause_smaller_size());

  if (pos) find_gate_clauses(e, pivot);

  if (!unsat && !val(pivot) && elim_resolvents_are_bounded(e, pivot)) {
    const bool gated = !e.gates.empty();
    if (gated) elim_stats.gates++;
    std::vector<Clause*>& ps = occs(pivot);
    std::vector<Clause*>& ns = occs(-pivot);
    for (size_t i = 0; i < ps.size() && !unsat; i++) {
      Clause* c = ps[i];
      if (c->garbage) continue;
      for (size_t j = 0; j < ns.size(); j++) {
        Clause* d = ns[j];
        if (d->garbage) continue;
        // With a gate, only pairs of one gate and one other clause are resolved. For 1 gate clause
        // among 3 and 2 among 4, that is 1*2 + 2*2 = 6 pairs instead of 12.
        if (gated && c->gate == d->gate) continue;
        elim_stats.resolutions++;
        // An earlier partner may have led to c being satisfied or replaced by a shorter clause,
        // and then it has nothing left to resolve.
        if (c->garbage) break;
        if (resolve_clauses(e, c, pivot, d, false)) {
          Clause* r = new_resolved_irredundant_clause();
          elim_update_added_clause(e, r);
          e.enqueue(r);
          clause_buffer.clear();
          lrat_chain.clear();
        }
        if (unsat) break;
      }
    }
    if (!unsat) {
      mark_eliminated_clauses_as_garbage(e, pivot);
      // A resolvent may have turned out to be a unit on the way, so the status is checked again
      // before the variable is counted as eliminated.
      if (flags(pivot).active()) mark_eliminated(pivot);
    }
  }
  // Gate marks belong to this pivot and are removed whether or not it was eliminated; left behind,
  // they would distort the next candidate.
  unmark_gate_clauses(e);
  elim_backward_clauses(e);
}

// A trial run of the resolutions that only counts, yet it is not free of effects: it can learn
// units, strengthen clauses and mark clauses garbage. Failing the bound does not undo these.
bool InternalState::elim_resolvents_are_bounded(Eliminator& e, int pivot) {
  elim_stats.bound_checks++;
  std::vector<Clause*>& ps = occs(pivot);
  std::vector<Clause*>& ns = occs(-pivot);
  if (ps.empty() || ns.empty()) return lim_elim_bound >= 0;
  // With 3 and 4 occurrences and an extra bound of 0, seven resolvents are accepted and the eighth
  // ends the check.
  const int64_t bound = int64_t(ps.size() + ns.size()) + lim_elim_bound;
  const bool gated = !e.gates.empty();
  int64_t resolvents = 0;
  for (size_t i = 0; i < ps.size(); i++) {
    Clause* c = ps[i];
    if (c->garbage) continue;
    for (size_t j = 0; j < ns.size(); j++) {
      Clause* d = ns[j];
      if (d->garbage) continue;
      if (gated && c->gate == d->gate) continue;
      elim_stats.resolutions++;
      elim_stats.bound_resolutions++;
      if (c->garbage || !resolve_clauses(e, c, pivot, d, true)) {
        // Once the pivot has a value there is nothing left to eliminate.
        if (unsat || val(pivot)) return false;
        continue;
      }
      resolvents++;
      size_t size = clause_buffer.size();
      clause_buffer.clear();
      if (size > size_t(std::max(0, opt_elim_clause_limit))) return false;
      if (resolvents > bound) return false;
    }
  }
  return true;
}

// Returns true only for a proper resolvent of at least two literals, left in clause_buffer. In the
// other cases the buffer is empty and the simplification found has been carried out. In a trial
// the chain is dropped as well.
bool InternalState::resolve_clauses(Eliminator& e, Clause* c, int pivot, Clause* d, bool trial) {
  // The shorter clause is the one that gets marked. The pivot changes sign with the swap, so c
  // contains pivot and d contains -pivot afterwards.
  if (c->size > d->size) {
    std::swap(c, d);
    pivot = -pivot;
  }
  const bool lrat = internal_lrat();
  auto clear_c_marks = [&] {
    for (int lit : *c) marks[size_t(vidx(lit))] = 0;
  };
  auto add_unit_of_false = [&](int lit) {
    Flags& f = flags(lit);
    // A literal false in both clauses must put its unit into the chain just once.
    if (f.seen) return;
    f.seen = true;
    analyzed.push_back(lit);
    lrat_chain.push_back(unit_ids[vlit(-lit)]);
  };

  size_t c_size = 0;
  for (int lit : *c) {
    if (lit == pivot) {
      c_size++;
      continue;
    }
    signed char t = val(lit);
    if (t > 0) {
      clause_buffer.clear();
      lrat_chain.clear();
      clear_analyzed_literals();
      clear_c_marks();
      elim_update_removed_clause(e, c, lit);
      mark_garbage(*c);
      return false;
    }
    if (t < 0) {
      if (lrat) add_unit_of_false(lit);
      continue;
    }
    marks[size_t(vidx(lit))] = static_cast<signed char>(sign(lit));
    clause_buffer.push_back(lit);
    // Both sizes count the pivot and leave out false literals, so they can be compared with the
    // size of the resolvent.
    c_size++;
  }

  size_t d_size = 0;
  int satisfied = 0;
  bool tautological = false;
  for (int lit : *d) {
    if (lit == -pivot) {
      d_size++;
      continue;
    }
    signed char t = val(lit);
    if (t > 0) {
      satisfied = lit;
      break;
    }
    if (t < 0) {
      if (lrat) add_unit_of_false(lit);
      continue;
    }
    signed char m = marks[size_t(vidx(lit))];
    if (m == -sign(lit)) {
      tautological = true;
      break;
    }
    d_size++;
    if (m == sign(lit)) continue;
    clause_buffer.push_back(lit);
  }

  clear_analyzed_literals();
  clear_c_marks();
  if (lrat) {
    // Once the resolvent's literals are assumed false, d forces -pivot and c has no literal left.
    lrat_chain.push_back(d->id);
    lrat_chain.push_back(c->id);
  }

  if (satisfied) {
    clause_buffer.clear();
    lrat_chain.clear();
    elim_update_removed_clause(e, d, satisfied);
    mark_garbage(*d);
    return false;
  }
  if (tautological) {
    clause_buffer.clear();
    lrat_chain.clear();
    return false;
  }
  const size_t size = clause_buffer.size();
  if (!size) {
    clause_buffer.clear();
    learn_empty_clause();
    return false;
  }
  if (size == 1) {
    int unit = clause_buffer[0];
    clause_buffer.clear();
    assign_unit(unit);
    // During the trial the unit is spread through the occurrence lists at once; in the second pass
    // it is only assigned.
    if (trial) elim_propagate(e, unit);
    return false;
  }
  // The resolvent is smaller than both, so it equals each of them without its pivot literal: (p a
  // b) and (-p a b) give (a b). One clause is replaced by it and the other is subsumed.
  if (size < c_size && size < d_size) {
    clause_buffer.clear();
    elim_on_the_fly_self_subsumption(e, c, pivot);
    elim_stats.otf_subsumed++;
    stats.subsumed++;
    elim_update_removed_clause(e, d, -pivot);
    mark_garbage(*d);
    return false;
  }
  if (size < c_size) {
    clause_buffer.clear();
    elim_on_the_fly_self_subsumption(e, c, pivot);
    return false;
  }
  // Here the resolvent is d without -pivot: (p a) and (-p a b) give (a b), which replaces d. The
  // chain built above is kept for the new clause.
  if (size < d_size) {
    clause_buffer.clear();
    elim_on_the_fly_self_subsumption(e, d, -pivot);
    return false;
  }
  if (trial) lrat_chain.clear();
  return true;
}

// Expects an empty clause_buffer and a chain in lrat_chain that derives c without pivot.
void InternalState::elim_on_the_fly_self_subsumption(Eliminator& e, Clause* c, int pivot) {
  stats.strengthened++;
  elim_stats.otf_strengthened++;
  for (int lit : *c)
    if (lit != pivot && val(lit) >= 0) clause_buffer.push_back(lit);
  Clause* r = new_resolved_irredundant_clause();
  elim_update_added_clause(e, r);
  clause_buffer.clear();
  lrat_chain.clear();
  // The pivot is exempt, because counting it down would put the variable being tried back on the
  // schedule.
  elim_update_removed_clause(e, c, pivot);
  mark_garbage(*c);
}

// Breadth-first propagation over occurrence lists, which covers irredundant clauses only. Clauses
// with the negated literal are checked for conflicts and new units; those with the literal itself
// are satisfied and removed.
void InternalState::elim_propagate(Eliminator& e, int root_unit) {
  std::vector<int> work{root_unit};
  for (size_t i = 0; i < work.size(); i++) {
    const int lit = work[i];
    std::vector<Clause*>& ns = occs(-lit);
    for (size_t k = 0; k < ns.size(); k++) {
      Clause* c = ns[k];
      if (c->garbage) continue;
      int unit = 0, unassigned = 0;
      bool satisfied = false;
      for (int other : *c) {
        signed char t = val(other);
        if (t > 0) {
          satisfied = true;
          break;
        }
        if (!t) {
          unit = other;
          unassigned++;
        }
      }
      if (satisfied) {
        elim_update_removed_clause(e, c, 0);
        mark_garbage(*c);
      } else if (!unassigned) {
        conflict = c;
        learn_empty_clause();
        conflict = nullptr;
        return;
      } else if (unassigned == 1) {
        lrat_chain.clear();
        // The chain must be ready before the unit is assigned, since it is the derivation of that
        // unit.
        build_chain_for_units(unit, c, false);
        assign_unit(unit);
        work.push_back(unit);
      }
    }
    if (unsat) return;
    std::vector<Clause*>& ps = occs(lit);
    for (size_t k = 0; k < ps.size(); k++) {
      Clause* c = ps[k];
      if (c->garbage) continue;
      elim_update_removed_clause(e, c, lit);
      mark_garbage(*c);
    }
  }
}

// ------------------------------------------------------------------------------------------
// Occurrence counts and the schedule

void InternalState::elim_update_added_clause(Eliminator& e, Clause* c) {
  for (int lit : *c) {
    if (!flags(lit).active()) continue;
    occs(lit).push_back(c);
    const uint32_t v = uint32_t(vidx(lit));
    if (frozen[v]) continue;
    noccs(lit)++;
    // More occurrences only move a variable that is already scheduled; they give no reason to try
    // it again.
    if (e.schedule.contains(v)) e.schedule.update(v);
  }
}

void InternalState::elim_update_removed_lit(Eliminator& e, int lit) {
  if (!flags(lit).active()) return;
  const uint32_t v = uint32_t(vidx(lit));
  if (frozen[v]) return;
  // The count changes first because the heap reads it. Fewer occurrences make elimination more
  // likely, so a variable that is not scheduled is put back.
  noccs(lit)--;
  if (e.schedule.contains(v)) e.schedule.update(v);
  else e.schedule.push_back(v);
}

// The literal passed as exception is neither counted down nor rescheduled; 0 matches no literal
// and exempts none.
void InternalState::elim_update_removed_clause(Eliminator& e, Clause* c, int except) {
  for (int lit : *c)
    if (lit != except) elim_update_removed_lit(e, lit);
}

// With a gate, its clauses alone define the pivot, so they are enough to recover its value and the
// others are not put on the stack.
void InternalState::mark_eliminated_clauses_as_garbage(Eliminator& e, int pivot) {
  const bool gated = !e.gates.empty();
  for (int witness : {pivot, -pivot}) {
    std::vector<Clause*>& os = occs(witness);
    for (Clause* c : os) {
      if (c->garbage) continue;
      // onto the stack first: the proof file keeps a clause the stack holds
      if (!gated || c->gate) external->push_clause_on_extension_stack(c, witness);
      mark_garbage(*c);
      for (int lit : *c)
        if (lit != witness) elim_update_removed_lit(e, lit);
    }
    std::vector<Clause*>().swap(os);
  }
}

// Elimination handles irredundant clauses only, so learned clauses that still mention a removed
// variable have to be found by a pass over the whole list.
void InternalState::mark_redundant_clauses_with_eliminated_variables_as_garbage() {
  for (Clause* c : clauses) {
    if (c->garbage || !c->redundant) continue;
    for (int lit : *c) {
      uint8_t s = flags(lit).status;
      if (s == Flags::ELIMINATED || s == Flags::PURE) {
        mark_garbage(*c);
        break;
      }
    }
  }
}

}  // namespace cdst
