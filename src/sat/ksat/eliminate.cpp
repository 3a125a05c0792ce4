// Bounded variable elimination: the schedule of phases, the rounds over the candidates, removing
// and saving the clauses of an eliminated variable, and unit flushing in dense mode.
#include "core/log.hpp"
#include "sat/ksat/kmini.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

static double nlogn(uint64_t n) { return doveru_nlogpown(n, 1); }
static double nlog2n(uint64_t n) { return doveru_nlogpown(n, 2); }

// The cheap limits on reductions and conflicts come first. The last two tests ask whether
// variables were added or removed since set_next_elimination_bound last recorded the counters at
// the maximum bound; without such a change another run has nothing new to try.
bool ksat_solver::doveru_eliminating() {
  if (!enabled.eliminate) return false;
  if (!statistics.get(st::clauses_irredundant)) return false;
  if (statistics.get(st::reductions) < wait.eliminate) return false;
  if (statistics.get(st::conflicts) < limits.eliminate) return false;
  if (statistics.get(st::variables_added) > eliminate_last_added) return true;
  return statistics.get(st::variables_removed) > eliminate_last_removed;
}

// Returns 20 when the formula has become inconsistent and 0 when the search should go on. At least
// one more reduction has to happen before doveru_eliminating can agree again.
int ksat_solver::doveru_eliminate() {
  statistics.inc(st::eliminations);
  do_eliminate();
  update_conflict_limit(ksat_param::eliminate_interval, st::eliminations, nlog2n, true, limits.eliminate, "eliminate");
  wait.eliminate = statistics.get(st::reductions) + 1;
  last.ticks.eliminate = statistics.get(st::search_ticks);
  return inconsistent ? 20 : 0;
}

void ksat_solver::init_map_and_kmini() { mini = kmini::kmini_create(this); }

void ksat_solver::reset_map_and_kmini() { mini.reset(); }

void ksat_solver::do_eliminate() {
  doveru_backtrack_propagate_and_flush_trail();
  stop_search_and_start_simplifier(pm_eliminate);
  if (!quiet && phase_lines_on())
    ksat_phase("eliminate", st::eliminations,
               zr::ssb("elimination limit of <%zu> conflicts hit", static_cast<size_t>(limits.eliminate)).c_str());
  if (opt_flag(definitions_use)) init_map_and_kmini();
  // Receives the redundant watches on entering dense mode and gives them back on leaving it, so it
  // has to live across the whole elimination.
  zr::zr_vector<litwatch> redundant;
  doveru_enter_dense_mode(nullptr, &redundant);
  eliminate_variables();
  doveru_resume_sparse_mode(true, nullptr, &redundant);
  reset_map_and_kmini();
  statistics.check_statistics();
  stop_simplifier_and_resume_search(pm_eliminate);
}

// A set removed_flag marks a variable still to be tried. eliminate_variable clears it with the
// attempt, and try_to_eliminate_all_variables_again sets it for all variables when the bound
// grows.
bool ksat_solver::can_eliminate_variable(unsigned idx) const {
  const uint8_t f = flags[idx];
  return (f & active_flag) && (f & removed_flag);
}

// Scales the effort with the formula: 3000 redundant and 5000 irredundant clauses contribute 2 *
// 8000 = 16000, on top of the term for the active variables. The + 1 keeps that term's argument
// above 0.
uint64_t ksat_solver::eliminate_adjustment() const {
  const double a = nlogn(static_cast<uint64_t>(active) + 1);
  const uint64_t r = statistics.get(st::clauses_redundant);
  const uint64_t i = statistics.get(st::clauses_irredundant);
  return static_cast<uint64_t>(a + 2.0 * static_cast<double>(r + i));
}

bool ksat_solver::eliminate_variable(unsigned idx) {
  // Cleared before the attempt, so a variable that fails is not tried again in the next round
  // unless something sets its flag anew.
  flags[idx] = static_cast<uint8_t>(flags[idx] & ~removed_flag);
  unsigned pivot = INVALID_LIT;
  if (!doveru_generate_resolvents(idx, pivot)) return false;
  // The resolvents are connected before the clauses they replace are removed. Connecting them can
  // make the formula inconsistent, and the old clauses are then left alone.
  connect_resolvents();
  if (!inconsistent) weaken_clauses(pivot);
  statistics.inc(st::eliminated);
  doveru_mark_eliminated_variable(idx);
  inc_gate_eliminated();
  return true;
}

void ksat_solver::eliminate_variables() {
  const unsigned before = active;
  const uint64_t effort = set_effort_limit(ksat_param::eliminate_effort, st::eliminate_resolutions,
                                           eliminate_adjustment());
  const bool forward = opt_flag(forward_bve_use);
  const unsigned max_rounds = static_cast<unsigned>(opt(eliminate_rounds));
  unsigned rounds = 0, total = 0;
  bool complete = false;
  for (;;) {
    ++rounds;
    if (forward) {
      // doveru_flush_units_while_connected starts at propagated. Putting the old position back
      // makes it visit the units found during subsumption again, now that the large clauses are
      // connected and can be marked as garbage.
      const size_t position = propagated;
      complete = doveru_forward_subsume_during_elimination();
      if (inconsistent) break;
      doveru_flush_large_connected();
      doveru_connect_irredundant_large_clauses();
      propagated = position;
      doveru_flush_units_while_connected();
      if (inconsistent) break;
    } else {
      doveru_connect_irredundant_large_clauses();
      // Without the forward step nothing is left unfinished before the candidates, so the round
      // counts as complete until something below says otherwise.
      complete = true;
    }
    unsigned eliminated_now = 0;
    for (unsigned idx = 0; idx < vars; idx++) {
      if (check_terminate(3)) {
        complete = false;
        break;
      }
      if (!can_eliminate_variable(idx)) continue;
      // Running out of effort leaves candidates untried; the round must not count as complete, or
      // the bound would be raised too early.
      if (effort < statistics.get(st::eliminate_resolutions)) {
        complete = false;
        break;
      }
      if (eliminate_variable(idx)) ++eliminated_now;
      // Also runs after a failed attempt, so that pending units are propagated before the next
      // candidate is examined.
      if (!inconsistent) doveru_flush_units_while_connected();
      if (inconsistent) break;
    }
    if (eliminated_now) {
      total += eliminated_now;
      // An elimination changes the clauses of other variables, so another round is needed. If
      // round 1 eliminates 40 variables and round 2 none, only round 2 can be complete.
      complete = false;
    }
    if (!inconsistent) {
      doveru_flush_large_connected();
      doveru_dense_collect();
    }
    if (!quiet && phase_lines_on())
      ksat_phase("eliminate", st::eliminations,
                 zr::ssb("eliminated %u variables in round %u", eliminated_now, rounds).c_str());
    doveru_report(eliminated_now == 0, 'e', "eliminate");
    if (inconsistent || complete || rounds == max_rounds || effort < statistics.get(st::eliminate_resolutions)) break;
    if (check_terminate(4)) break;
  }
  if (!quiet && phase_lines_on())
    ksat_phase("eliminate", st::eliminations,
               zr::ssb("eliminated %u variables %.0f%% out of %u in %d rounds", total,
                       before ? 100.0 * total / before : 0.0, before, static_cast<int>(rounds))
                   .c_str());
  if (!inconsistent) set_next_elimination_bound(complete);
}

void ksat_solver::try_to_eliminate_all_variables_again() {
  for (unsigned idx = 0; idx < vars; idx++) flags[idx] = static_cast<uint8_t>(flags[idx] | removed_flag);
  eliminate_last_removed = 0;
}

// Raises the bound only after a complete run. With a maximum of 10 the values are 0, 1, 2, 4, 8,
// 10. An incomplete run keeps both the bound and the flags, so the next elimination continues with
// the variables still marked.
void ksat_solver::set_next_elimination_bound(bool complete) {
  const unsigned max_bound = static_cast<unsigned>(opt(ksat_param::eliminate_bound));
  const bool lines = !quiet && phase_lines_on();
  if (!complete) {
    if (lines)
      ksat_phase("eliminate", st::eliminations, zr::ssb("incomplete elimination bound %u", eliminate_bound).c_str());
    return;
  }
  if (eliminate_bound == max_bound) {
    if (lines)
      ksat_phase("eliminate", st::eliminations,
                 zr::ssb("completed maximum elimination bound %u", max_bound).c_str());
    // Recording both counters at the maximum bound is what makes doveru_eliminating refuse until
    // variables are added or removed again.
    eliminate_last_added = statistics.get(st::variables_added);
    eliminate_last_removed = statistics.get(st::variables_removed);
    if (!quiet) {
      if (eliminate_completed == 0) doveru_report(false, '!', "elimination_next");
      else doveru_report(true, ':', "elimination_next");
      ++eliminate_completed;
    }
    return;
  }
  unsigned next = 1;
  if (eliminate_bound) {
    next = 2 * eliminate_bound;
    // The second comparison catches the doubling wrapping around in unsigned arithmetic.
    if (next > max_bound || next < eliminate_bound) next = max_bound;
  }
  if (lines)
    ksat_phase("eliminate", st::eliminations,
               zr::ssb("completed elimination bound %u next %u", eliminate_bound, next).c_str());
  eliminate_bound = next;
  // Variables that failed under the smaller bound may succeed under the new one, so all of them
  // become candidates again.
  try_to_eliminate_all_variables_again();
  doveru_report(false, '^', "eliminate_again");
}

// Removes the clauses of both pivot literals and saves what is needed to extend a model later. The
// pivot side is saved clause by clause. The negated side is saved that way only for incremental
// use; otherwise a single unit of the negated pivot stands for it.
void ksat_solver::weaken_clauses(unsigned pivot) {
  const bool incremental = opt_flag(incremental_solv_use);
  for (unsigned side = 0; side < 2; side++) {
    const unsigned lit = side ? NOT(pivot) : pivot;
    const bool save = side == 0 || incremental;
    // the list is not changed while it is walked: binary deletions only touch the other lists
    watch_block& block = watches[lit];
    // Read before the walk, because the list has been emptied by the time the unit is considered.
    const bool had_entries = block.size != 0;
    for (uint64_t i = 0; i < block.size; i++) {
      const watch_unit u = vectors[block.begin + i];
      if (is_binary(u)) {
        const unsigned other = watch_lit(u);
        // A clause that already holds a true literal needs no saving, since any extended model
        // satisfies it; it is still removed.
        if (save && values[other] <= 0) doveru_weaken_binary(lit, other);
        doveru_eliminate_binary(lit, other);
        continue;
      }
      clause* c = ref_clause(watch_ref(u));
      // A large clause may already have been marked garbage; it must be neither saved nor marked a
      // second time.
      if (c->garbage()) continue;
      if (save) {
        bool satisfied = false;
        for (unsigned other : *c)
          if (values[other] > 0) {
            satisfied = true;
            break;
          }
        if (!satisfied) doveru_weaken_clause(lit, c);
      }
      doveru_mark_clause_as_garbage(c);
    }
    doveru_resize_vector(watches[lit], 0);
    if (side == 1 && !incremental && had_entries) doveru_weaken_unit(lit);
  }
  doveru_flush_units_while_connected();
}

// ------------------------------------------------------------------------------------------
// Dense mode helpers.

void ksat_solver::doveru_flush_units_while_connected() {
  // Taken before propagating, so that the walk below covers both the waiting units and the
  // literals they imply.
  const size_t start = propagated;
  if (start == trail.size()) return;
  if (!doveru_dense_propagate()) return;
  for (size_t i = start; i < trail.size(); i++) {
    // The trail literal is true, so the large clauses in its list are satisfied: they become
    // garbage and leave the list. Binary units are moved forward, so binary, large, binary shrinks
    // to two units.
    watch_block& block = watches[trail[i]];
    watch_unit* p = block_begin(block);
    watch_unit* end = block_end(block);
    watch_unit* q = p;
    for (; p != end; ++p) {
      const watch_unit u = *p;
      if (is_binary(u)) {
        *q++ = u;
        continue;
      }
      clause* c = ref_clause(watch_ref(u));
      if (!c->garbage()) doveru_mark_clause_as_garbage(c);
    }
    doveru_resize_vector(block, static_cast<uint64_t>(q - block_begin(block)));
  }
}

// Takes the entry out of the other literal's list only; weaken_clauses empties the list of lit
// itself in one step after its walk.
void ksat_solver::doveru_eliminate_binary(unsigned lit, unsigned other) {
  if (watching)
    ZR_LOGF(warning, ksat, "doveru_disconnect_binary", "watching is enabled in disconnect_binary(): lit <%u>, other <%u>",
            other, lit);
  else
    doveru_remove_from_vector(watches[other], binary_watch(lit, false));
  doveru_delete_binary(false, lit, other);
}

}  // namespace kis
