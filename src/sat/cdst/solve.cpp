/*
 * Runs a solve call from start to verdict, where 10 means satisfiable, 20 unsatisfiable and 0
 * undecided. solve() goes through root propagation, clause restoring, preprocessing, local search
 * and lucky phases, and enters the conflict-driven loop if none of them settles the result or if
 * an external propagator must still see the model. The limits for these stages are given as
 * increments and turned into absolute counts when the call starts. Termination requests and
 * timeouts raise one shared flag that the stages poll and the end of the solve clears. After a
 * failure under assumptions or a constraint, failing() works out the responsible assumptions from
 * the trail left behind.
 */
#include <algorithm>
#include <cassert>
#include <climits>
#include <cstring>
#include <string>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_dispatcher.hpp"
#include "runtime/timer.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/interfaces.hpp"
#include "sat/cdst/internal.hpp"
#include "sat/cdst/proof.hpp"

namespace cdst {

// ------------------------------------------------------------------------------------------
// Limits

void InternalState::init_preprocessing_limits() {
  // limits_initialized is set in init_search_limits(), so this function has to run first in a
  // solve; in the other order these limits would not get their starting values.
  if (!limits_initialized) {
    lim_subsume = stats.conflicts + scale1(double(opt_subsume_interval));
    last_elim_fixed = last_elim_subsume_phases = last_elim_marked = -1;
    lim_elim = stats.conflicts + scale1(double(opt_elim_interval));
    lim_compact = stats.conflicts + opts.compact_int;
    last_ternary_marked = -1;
    lim_probe = stats.conflicts + opts.probe_interval;
    lim_condition = stats.conflicts + opts.condition_interval;
  }
  // Unlike the limits above, these two are set anew for each solve.
  lim_elim_bound = opt_elim_bound_min;
  lim_preprocessing = std::max<int64_t>(0, inc.inc_preprocessing);
}

void InternalState::init_search_limits() {
  if (!limits_initialized) {
    lim_reduce = stats.conflicts + opts.reduce_interval;
    last_reduce_conflicts = -1;
    lim_flush = inc.inc_flush = opts.flush_init;
  }
  // Restart and rephase limits restart from the current conflict count in each call, while the
  // reduce and flush limits carry over from earlier calls.
  lim_rephase = stats.conflicts + opts.rephase_interval;
  lim_restart = stats.conflicts + opts.restart_interval;
  if (!limits_initialized) {
    stable = opt_stabilize && opt_stabilize_only;
    init_averages();
  } else if (stable && (!opt_stabilize_only || !opt_stabilize)) {
    // An earlier solve may have ended in stable mode. Unless stable mode alone is requested, the
    // new search begins in the other mode, and the averages are swapped so that they match it.
    stable = false;
    swap_averages();
  }
  rephase_count_focused = rephase_count_stable = 0;
  inc.inc_stabilize = opt_stabilize_interval;
  lim_stabilize = stats.conflicts + inc.inc_stabilize;
  if (opts.reluctant_period >= 1 && opt_stabilize) {
    // Reluctant doubling starts its sequence at u = v = 1, with one full period to wait before the
    // first trigger.
    reluctant_u = reluctant_v = 1;
    reluctant_period = opts.reluctant_period;
    reluctant_wait = uint64_t(reluctant_period);
    reluctant_trigger = false;
    reluctant_limited = opts.reluctant_max >= 1;
    reluctant_limit = reluctant_limited ? uint64_t(opts.reluctant_max) : 0;
  } else {
    reluctant_period = 0;
    reluctant_trigger = false;
  }
  // A negative increment means no limit. Otherwise it counts from the present total: 500 more
  // conflicts after 2000 gives a limit of 2500.
  lim_conflicts = inc.inc_conflicts < 0 ? -1 : stats.conflicts + inc.inc_conflicts;
  lim_decisions = inc.inc_decisions < 0 ? -1 : stats.decisions + inc.inc_decisions;
  limits_initialized = true;
  lim_localsearch = std::max<int64_t>(0, inc.inc_localsearch);
}

// Removes the conflict, decision and termination limits and sets preprocessing and local search to
// zero rounds.
void InternalState::reset_limits() {
  lim_terminate = 0;
  inc.inc_conflicts = -1;
  inc.inc_decisions = -1;
  inc.inc_preprocessing = 0;
  inc.inc_localsearch = 0;
}

bool InternalState::is_valid_limit(const char* name) {
  if (!name) return false;
  return !std::strcmp(name, "terminate") || !std::strcmp(name, "conflicts") ||
         !std::strcmp(name, "decisions") || !std::strcmp(name, "preprocessing") ||
         !std::strcmp(name, "localsearch");
}

void InternalState::limit_terminate(int value) { lim_terminate = value > 0 ? value : 0; }
void InternalState::limit_conflicts(int value) { inc.inc_conflicts = value < 0 ? -1 : value; }
void InternalState::limit_decisions(int value) { inc.inc_decisions = value < 0 ? -1 : value; }
// A negative value leaves the earlier setting in place, whereas for conflicts and decisions it
// removes the limit.
void InternalState::limit_preprocessing(int value) {
  if (value >= 0) inc.inc_preprocessing = value;
}
void InternalState::limit_local_search(int value) {
  if (value >= 0) inc.inc_localsearch = value;
}

// The name is validated first, so the last branch can only be "localsearch". An unknown or null
// name returns false and changes nothing.
bool InternalState::limit(const char* name, int value) {
  if (!is_valid_limit(name)) return false;
  if (!std::strcmp(name, "terminate")) limit_terminate(value);
  else if (!std::strcmp(name, "conflicts")) limit_conflicts(value);
  else if (!std::strcmp(name, "decisions")) limit_decisions(value);
  else if (!std::strcmp(name, "preprocessing")) limit_preprocessing(value);
  else limit_local_search(value);
  return true;
}

// A zero lim_report makes the next report line print the header, and the cleared flag lets it
// choose its clock again.
void InternalState::init_report_limits() {
  lim_report = 0;
  report_started = false;
}

void InternalState::report_solving(int status) { report(status == 10 ? '1' : status == 20 ? '0' : '?'); }

void InternalState::reset_solving() {
  // A request that stayed set would stop the next solve at its first poll.
  if (terminate_requested.load(std::memory_order_relaxed)) terminate_requested.store(false, std::memory_order_relaxed);
}

bool InternalState::search_limits_hit() {
  if (lim_conflicts >= 0 && stats.conflicts >= lim_conflicts) {
    ZR_LOG(info, cdst, "conflict limit <%zd> reached", ssize_t(lim_conflicts));
    return true;
  }
  if (lim_decisions >= 0 && stats.decisions >= lim_decisions) {
    ZR_LOG(info, cdst, "decision limit <%zd> reached", ssize_t(lim_decisions));
    return true;
  }
  // Not a limit: this logs progress and memory use once more than 100000 conflicts have passed
  // since the last such line.
  if (stats.conflicts - last_conflicts_line > 100000) {
    last_conflicts_line = stats.conflicts;
    const double mb = double(zr::user_and_system_info().get_app_ram_size(true)) / 1048576.0;
    ZR_LOG(info, cdst, "     %s search: current number of conflicts = %zd   [mem %.0f MB]", "CDST",
           ssize_t(stats.conflicts), mb);
  }
  return false;
}

// Once the flag is up, each later poll returns true until reset_solving() clears it.
bool InternalState::terminated_asynchronously(unsigned factor) {
  if (terminate_requested.load(std::memory_order_relaxed)) return true;
  if (lim_terminate > 0) {
    // Counts polls, not conflicts or seconds: a limit of 3 lets two polls pass and forces
    // termination on the third.
    if (--lim_terminate == 0) {
      ZR_LOG(warning, cdst, "internally forcing termination (%d)", lim_terminate);
      terminate_requested.store(true, std::memory_order_relaxed);
      return true;
    }
    ZR_LOG(warning, cdst, "decremented internal forced termination limit to <%d>", lim_terminate);
  }
  return time_limit_reached(factor);
}

bool InternalState::time_limit_reached(unsigned factor) {
  // reading the clock is cheap relative to a conflict, but not per propagation
  if (double(search_timer.elapsed()) / 1e6 > double(factor) * search_time_limit) {
    // The elapsed time was in microseconds and has already been compared; stopping the timer
    // freezes the value that the message prints.
    search_timer.stop();
    terminate_requested.store(true, std::memory_order_relaxed);
    ZR_LOG(warning, cdst, "%s search aborted after <local search> timeout: %s (limit = %.1f sec)", "CDST",
           zr::events::timer::get_flex(search_timer.elapsed()), search_time_limit);
    return true;
  }
  // A stopped timer left behind by an earlier run limits nothing.
  if (zr::events::timer* t = global_timer.get(); t && t->get_limit() && t->is_running() && t->cutoff_check(false)) {
    terminate_requested.store(true, std::memory_order_relaxed);
    std::string spent = zr::events::timer::get_flex(t->elapsed());
    ZR_LOG(warning, cdst, "%s search aborted after <global search> timeout: %s (limit = %s)", "CDST",
           spent.c_str(), zr::events::timer::get_flex(t->get_limit()));
    return true;
  }
  return false;
}

void InternalState::restore_time_limit() {
  // The option is the default; a value present in the parameter manager overrides it.
  search_time_limit = opts.search_time_limit;
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  if (pm && pm->is_value_exist(opt::search_time_limit, zr::store::value_type::double_t))
    search_time_limit = pm->get_double(opt::search_time_limit);
}

// Only raises the flag. The search goes on until its next poll in terminated_asynchronously().
void InternalState::mark_terminate() {
  ZR_LOG(notice, cdst, "Forcing asynchronous termination!");
  terminate_requested.store(true, std::memory_order_release);
}

// ------------------------------------------------------------------------------------------
// Solve driver

int InternalState::already_solved() {
  // Gives 20 when the root level is inconsistent, 10 when propagation succeeds and there are no
  // variables, and 0 when the other stages must decide.
  if (unsat || constraint_failed) {
    ZR_LOG(info, cdst, "already inconsistent");
    return 20;
  }
  // An earlier solve may have left its assignment on the trail, and the propagation below has to
  // speak for the root level.
  if (level()) backtrack(0);
  if (propagate()) return max_var ? 0 : 10;
  ZR_LOG(info, cdst, "root level propagation produces conflict");
  learn_empty_clause();
  conflict = nullptr;
  return 20;
}

int InternalState::restore_clauses() {
  const ProfileScope profiling(*this, profile_module::restore);
  // With restore_all at 2 or more, clauses are restored even if the external side does not ask for
  // it.
  if (!external || (opts.restore_all <= 1 && !external->needs_restore())) {
    report('*');
    return 0;
  }
  report('+');
  external->do_restore_clauses();
  report('r');
  // Restored clauses can be unit or false under the root assignment, so they are propagated before
  // any later stage relies on them.
  if (unsat || propagate()) return 0;
  learn_empty_clause();
  conflict = nullptr;
  return 20;
}

int InternalState::preprocess() {
  // Rounds stop early when one achieves nothing. The verdict comes from the unsat flag, not from
  // the round's return value.
  for (int64_t round = 1; round <= lim_preprocessing; round++)
    if (!preprocess_round(int(round))) break;
  return unsat ? 20 : 0;
}

// One preprocessing round; true when it removed active variables or raised the elimination bound.
bool InternalState::preprocess_round(int /*round*/) {
  if (unsat || !max_var) return false;
  const ProfileScope profiling(*this, profile_module::preprocess);
  preprocessing = true;
  // Snapshots for the progress test at the end, which compares them with the values after probing,
  // elimination and conditioning.
  const int64_t active_before = stats.active, bound_before = lim_elim_bound;
  if (opt_probe) probe(false);
  if (opt_elim) elim(false);
  if (opt_condition) condition(false);
  preprocessing = false;
  report('P');
  return !unsat && (stats.active < active_before || lim_elim_bound > bound_before);
}

namespace {

const char* status_name(int status) {
  switch (status) {
    case 0: return "UNKNOWN";
    case 10: return "SAT";
    case 20: return "UNSAT";
    case 21: return "UNSAT_CORE";
    case 22: return "UNSAT_UNBOUNDED";
    case 30: return "OPTIMUM";
    case 101: return "ERROR";
    case 102: return "TIMEOUT";
    case 103: return "ABORT";
    default: return "wrong_status";
  }
}

}  // namespace

// One round of local search before the search; round i spends i^2 times the minimum effort.
int InternalState::local_search_round(int round) {
  if (unsat || !max_var) return 0;
  const int64_t base = std::max<int64_t>(opt_walk_min_eff, 0);
  const int64_t square = int64_t(round) * int64_t(round);
  // The division tests for overflow before multiplying, and effort saturates at INT64_MAX. With a
  // minimum of 1000, round 3 gets 9 * 1000 = 9000.
  const int64_t effort = base != 0 && square > INT64_MAX / base ? INT64_MAX : square * base;
  start_profiling(profile_module::walk);
  mode_word |= WALK;
  localsearching = true;
  const int res = walk_round(effort, true);
  localsearching = false;
  mode_word &= ~uint32_t(WALK);
  stop_profiling(profile_module::walk);
  report('L');
  return res;
}

int InternalState::local_search() {
  // Local search is skipped while a constraint is set.
  if (unsat || !max_var || !opt_walk || !constraint.empty()) return 0;
  int res = 0;
  for (int64_t round = 1; !res && round <= lim_localsearch && !unsat && max_var; round++)
    res = local_search_round(int(std::min<int64_t>(round, INT_MAX)));
  if (res == 10) {
    ZR_LOG(info, cdst, "Local search determined formula to be satisfiable: %s (%d)", status_name(res), res);
    // The walk's result 10 is not returned directly: the saved phases first have to be turned into
    // a full assignment on the trail.
    return try_to_satisfy_formula_by_saved_phases();
  }
  if (res == 20) {
    ZR_LOG(info, cdst, "Local search determined assumptions to be inconsistent: %s (%d)", status_name(res), res);
    produce_failed_assumptions();
    return 20;
  }
  return 0;
}

// Completes the saved phases into a model: decisions take the saved phase, propagation the
// rest. 10 with every variable assigned, 20 when an assumption is falsified, 0 on a conflict.
int InternalState::try_to_satisfy_formula_by_saved_phases() {
  force_saved_phase = true;
  int res = 0;
  while (!satisfied()) {
    // decide() serves pending assumptions too, so 20 here means that one of them is already false.
    res = decide();
    if (res == 20) break;
    if (!propagate()) {
      // A conflict means the saved phases do not extend to a model. It is dropped without
      // learning, and 0 lets the later stages go on.
      backtrack(0);
      conflict = nullptr;
      res = 0;
      break;
    }
  }
  force_saved_phase = false;
  // Covers a formula that was already satisfied before the loop, as well as a loop that ran to the
  // end.
  if (res != 20 && satisfied()) res = 10;
  return res;
}

// After local search found the assumptions inconsistent: the search under them ends at a
// falsified assumption (the failing ones) or at the empty clause. The walk's verdict is sound
// (a clause false under the root values and the assumptions alone), so no model is met here.
void InternalState::produce_failed_assumptions() {
  ZR_LOG(warning, cdst, "producing failing assumptions");
  while (!unsat) {
    assert(!satisfied());
    if (decide() == 20) {
      ZR_LOG(warning, cdst, "assumptions indeed failing");
      return;
    }
    while (!unsat && !propagate()) analyze();
  }
  ZR_LOG(warning, cdst, "formula is actually unsatisfiable unconditionally");
}

int InternalState::solve(bool preprocess_only) {
  const ProfileScope profiling(*this, profile_module::solve);
  follow_options();
  const ssize_t n = ssize_t(clauses.size()) + ssize_t(original_units);
  if (preprocess_only)
    ZR_LOG(info, cdst, "internal solving in preprocessing only mode: vars = %d,  clauses = %zd", max_var, n);
  solve_calls++;
  search_timer.start();
  global_timer.reset();
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::events::i_dispatcher* d = root->dispatcher()) global_timer = d->find_timer("global_timer");
  // A formula without variables or clauses is solved like any other: it is satisfiable (and an
  // external propagator may hold constraints that are no clauses), so it is no error.
  init_report_limits();
  error_status = 0;
  int r = already_solved();
  if (!r) r = restore_clauses();
  if (!r) {
    // Preprocessing limits come before search limits because the latter mark all limits as
    // initialized.
    init_preprocessing_limits();
    if (!preprocess_only) init_search_limits();
    r = preprocess();
    if (!preprocess_only) {
      if (!r) r = local_search();
      if (!r) r = lucky_phases();
      if (!r) r = cdcl_loop_with_inprocessing();
      else if (r == 10 && external_propagation) {
        // A model from local search has not been checked by the external propagator, so it is
        // undone and the full loop runs, which consults the propagator before accepting a model.
        if (level()) backtrack(0);
        r = cdcl_loop_with_inprocessing();
      }
    }
  } else if (r == 10 && external_propagation && !preprocess_only) {
    // Without variables there is nothing to decide, but the propagator may still reject the empty
    // model, and the loop asks it.
    r = cdcl_loop_with_inprocessing();
  }
  if (error_status) r = error_status;  // a propagator fault: neither a model nor a proof stands
  reset_solving();
  report_solving(r);
  return r;
}

int InternalState::cdcl_loop_with_inprocessing() {
  start_profiling(profile_module::search);
  // The stop after the loop reads stable again. Code that flips the mode during the search must
  // therefore switch the profiles too, or start and stop would name different modules.
  start_profiling(stable ? profile_module::stable : profile_module::unstable);
  mode_word |= SEARCH;
  report(stable ? '[' : '{');
  int res = 0;
  while (!res) {
    // The order of the tests matters: own propagation has to finish without conflict before the
    // external propagator runs, and both before a decision or a model check. Each pass does one
    // step and then propagates again.
    if (unsat || constraint_failed) res = 20;
    else if (!propagate()) analyze();
    else if (iterating) iterate();
    else if (!external_propagate()) {
      if (unsat) res = 20;
      else analyze();
    } else if (unsat) res = 20;
    else if (!satisfied()) {
      // Leaves res at 0, so a hit conflict or decision limit is reported as undecided, while a
      // forced termination gives 102.
      if (search_limits_hit()) break;
      if (terminated_asynchronously(1)) {
        res = 102;
        break;
      }
      // At most one of these runs per pass. A decision is made only when none of them is due, so
      // their clause changes are propagated first.
      if (restarting()) restart();
      else if (rephasing()) rephase();
      else if (reducing()) reduce();
      else if (probing()) probe(true);
      else if (subsuming()) subsume(true);
      else if (eliminating()) elim(true);
      else if (compacting()) compact();
      else if (conditioning()) condition(true);
      else res = decide();
    } else {
      // All variables are assigned here. The external check can accept the model, or reject it and
      // leave a conflict for analyze().
      bool ok = external_check_solution();
      if (error_status) {
        res = error_status;
        break;
      }
      if (unsat) res = 20;
      else if (ok) {
        // The check may have changed the assignment even though it accepted; the loop then
        // continues until the trail is complete again.
        if (satisfied()) res = 10;
      } else {
        analyze();
        // Rejected models can follow each other without a decision in between (propagation
        // assigns every variable again), so the limit is tested here too.
        if (!unsat && terminated_asynchronously(1)) res = 102;
      }
    }
  }
  report(stable ? ']' : '}');
  mode_word &= ~uint32_t(SEARCH);
  stop_profiling(stable ? profile_module::stable : profile_module::unstable);
  stop_profiling(profile_module::search);
  return res;
}

// ------------------------------------------------------------------------------------------
// Lucky phases: simple complete assignments tried before the search
//
// Each strategy stops at the solve's own limit, not at a multiple of it: a call that MaxSAT starts
// with 20 ms of its run left spent up to ten times that in these passes over half a million
// variables, past the run's limit.

int InternalState::unlucky(int status) {
  // Shared exit of the failed strategies: each next one starts from the root without a leftover
  // conflict.
  if (level()) backtrack(0);
  conflict = nullptr;
  return status;
}

// Gives 1 when propagation went through and 0 on a conflict. The conflict is not analyzed; the
// caller leaves through unlucky().
int InternalState::lucky_decide_and_propagate(int lit) {
  search_assume_decision(lit);
  if (propagate()) return 1;
  return 0;
}

// Tests first whether giving each unassigned variable the sign phase satisfies the irredundant
// clauses. With phase -1 the clause (1 -2) passes through -2, while (1 2) fails and ends the
// attempt before any decision.
int InternalState::trivially_satisfiable(int phase) {
  for (const Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    // 101 marks an aborted attempt. It keeps lucky_phases() from trying further strategies.
    if (terminated_asynchronously(1)) return unlucky(101);
    bool ok = false;
    for (int lit : *c) {
      signed char t = val(lit);
      if (t > 0 || (!t && sign(lit) == phase)) {
        ok = true;
        break;
      }
    }
    if (!ok) return unlucky(0);
  }
  for (int v = 1; v <= max_var; v++) {
    if (terminated_asynchronously(1)) return unlucky(101);
    if (val(v)) continue;
    if (!lucky_decide_and_propagate(phase * v)) return unlucky(0);
  }
  return 10;
}

// Skips the clause test and relies on propagation: variables are decided in index order, and the
// ones propagation has already set keep their value, even if it is the opposite sign.
int InternalState::forward_satisfiable(int phase) {
  for (int v = 1; v <= max_var; v++) {
    if (terminated_asynchronously(1)) return unlucky(101);
    if (val(v)) continue;
    if (!lucky_decide_and_propagate(phase * v)) return unlucky(0);
  }
  return satisfied() ? 10 : unlucky(0);
}

// Same as the forward pass but from the highest index down, so propagation can force different
// variables.
int InternalState::backward_satisfiable(int phase) {
  for (int v = max_var; v >= 1; v--) {
    if (terminated_asynchronously(1)) return unlucky(101);
    if (val(v)) continue;
    if (!lucky_decide_and_propagate(phase * v)) return unlucky(0);
  }
  return satisfied() ? 10 : unlucky(0);
}

// Satisfies each open clause by deciding a literal of sign phase, then gives the remaining
// variables the opposite sign. With phase 1 and clauses (-1 2) and (-2 -3), it decides 2,
// propagation sets -3, which satisfies the second clause, and variable 1 ends up false.
int InternalState::horn_satisfiable(int phase) {
  for (const Clause* c : clauses) {
    if (c->garbage || c->redundant) continue;
    if (terminated_asynchronously(1)) return unlucky(101);
    int pick = 0;
    bool done = false;
    for (int lit : *c) {
      signed char t = val(lit);
      if (t > 0) {
        done = true;
        break;
      }
      if (!t && sign(lit) == phase) {
        pick = lit;
        break;
      }
    }
    if (done) continue;
    // Each literal of sign phase in this clause is already false, so the strategy cannot satisfy
    // it.
    if (!pick) return unlucky(0);
    if (!lucky_decide_and_propagate(pick)) return unlucky(0);
  }
  for (int v = 1; v <= max_var; v++) {
    if (terminated_asynchronously(1)) return unlucky(101);
    if (val(v)) continue;
    if (!lucky_decide_and_propagate(-phase * v)) return unlucky(0);
  }
  return satisfied() ? 10 : unlucky(0);
}

// The counter is passed by reference and goes up on a found model only, not on an abort or a
// failure.
int InternalState::lucky_counted(int res, int64_t& successes) {
  if (res == 10) successes++;
  return res;
}

int InternalState::trivially_false_satisfiable() {
  return lucky_counted(trivially_satisfiable(-1), stats.lucky_constant_false);
}
int InternalState::trivially_true_satisfiable() {
  return lucky_counted(trivially_satisfiable(1), stats.lucky_constant_true);
}
int InternalState::forward_false_satisfiable() {
  return lucky_counted(forward_satisfiable(-1), stats.lucky_forward_false);
}
int InternalState::forward_true_satisfiable() {
  return lucky_counted(forward_satisfiable(1), stats.lucky_forward_true);
}
int InternalState::backward_false_satisfiable() {
  return lucky_counted(backward_satisfiable(-1), stats.lucky_backward_false);
}
int InternalState::backward_true_satisfiable() {
  return lucky_counted(backward_satisfiable(1), stats.lucky_backward_true);
}
int InternalState::positive_horn_satisfiable() {
  return lucky_counted(horn_satisfiable(1), stats.lucky_positive_horn);
}
int InternalState::negative_horn_satisfiable() {
  return lucky_counted(horn_satisfiable(-1), stats.lucky_negative_horn);
}

int InternalState::lucky_phases() {
  // The strategies choose their decisions without looking at assumptions, the constraint or an
  // external propagator, so a model they find could violate any of these.
  if (!opts.lucky || !assumptions.empty() || !constraint.empty() || external_propagation) return 0;
  const ProfileScope searching(*this, profile_module::search);
  const ProfileScope profiling(*this, profile_module::lucky);
  stats.lucky_tried++;
  lucky_searching = true;
  int res = trivially_false_satisfiable();
  // The first nonzero result ends the chain. On 10 the complete assignment stays on the trail for
  // the caller.
  if (!res) res = trivially_true_satisfiable();
  if (!res) res = forward_true_satisfiable();
  if (!res) res = forward_false_satisfiable();
  if (!res) res = backward_false_satisfiable();
  if (!res) res = backward_true_satisfiable();
  if (!res) res = positive_horn_satisfiable();
  if (!res) res = negative_horn_satisfiable();
  // The abort code becomes 0. The termination flag is still set, so the main loop ends the solve
  // at its own poll.
  if (res == 101) res = 0;
  if (res == 10) stats.lucky_succeeded++;
  report('l', 1);
  lucky_searching = false;
  return res;
}

// ------------------------------------------------------------------------------------------
// Assumptions, constraint and failed assumptions

void InternalState::assume(int lit) {
  // Bit 1 stands for the positive and bit 2 for the negative literal, so a variable can be assumed
  // in both signs. A repeated assumption is ignored, which keeps one freeze per entry for
  // reset_assumptions() to melt.
  Flags& f = flags(lit);
  uint8_t bit = lit > 0 ? 1 : 2;
  if (f.assumed & bit) return;
  f.assumed |= bit;
  assumptions.push_back(lit);
  freeze(lit);
}

void InternalState::reset_assumptions() {
  for (int lit : assumptions) {
    Flags& f = flags(lit);
    uint8_t bit = lit > 0 ? 1 : 2;
    f.assumed &= uint8_t(~bit);
    f.failed &= uint8_t(~bit);
    melt(lit);
  }
  assumptions.clear();
  // With no assumptions left there is nothing to analyze, so failed() must not start failing().
  failed_ready = true;
}

void InternalState::constrain(int lit) {
  // Literals arrive one at a time, and a 0 closes the constraint and triggers the cleanup below.
  if (lit) {
    constraint.push_back(lit);
    return;
  }
  if (level()) backtrack(0);
  if (constraint.empty()) {
    // A clause without literals cannot be satisfied, so the next solve reports 20 at once.
    constraint_failed = true;
    return;
  }
  // Removes duplicates and root-false literals in place. A literal together with its negation, or
  // a root-true literal, makes the constraint hold trivially. For 3, -4, 3 with -4 false at the
  // root, just 3 remains.
  size_t j = 0;
  bool drop = false;
  for (size_t i = 0; i < constraint.size(); i++) {
    int l = constraint[i];
    int v = vidx(l);
    if (marks[v] == -sign(l)) {
      drop = true;
      break;
    }
    if (marks[v] == sign(l)) continue;
    signed char t = fixed(l);
    if (t > 0) {
      drop = true;
      break;
    }
    if (t < 0) continue;
    marks[v] = static_cast<signed char>(sign(l));
    constraint[j++] = l;
  }
  // Runs before the resize. Kept literals were moved to the front, so each mark set above is found
  // and cleared; a leftover mark would mislead the next user of marks.
  for (int l : constraint) marks[vidx(l)] = 0;
  if (drop) {
    constraint.clear();
    return;
  }
  constraint.resize(j);
  // Each literal was false at the root, so the constraint cannot be met.
  if (constraint.empty()) constraint_failed = true;
  else
    for (int l : constraint) freeze(l);
}

void InternalState::reset_constraint() {
  for (int l : constraint) melt(l);
  constraint.clear();
  constraint_failed = false;
}

bool InternalState::failed(int lit) {
  // The analysis runs on the first query and reads the assignment the solve left behind, so the
  // trail must not be changed before that.
  if (!failed_ready) {
    failing();
    failed_ready = true;
  }
  return flags(lit).failed & (lit > 0 ? 1 : 2);
}

void InternalState::failing() {
  const ProfileScope profiling(*this, profile_module::analyze);
  auto set_failed = [this](int lit) { flags(lit).failed |= uint8_t(lit > 0 ? 1 : 2); };
  if (constraint_failed) {
    for (int& c : constraint) {
      // The constraint is negated in place: its literals were false, so from here on it holds true
      // literals, from which the reasons can be followed.
      c = -c;
      if (!val(c) || flags(c).seen) continue;
      flags(c).seen = true;
      analyzed.push_back(c);
    }
  } else {
    // Picks the falsified assumption that is simplest to explain: one false at the root, then one
    // whose negation was itself decided (d), then the propagated one with the lowest level (b).
    int d = 0, b = 0;
    for (int lit : assumptions) {
      if (val(lit) >= 0) continue;
      const Var& v = var(lit);
      if (!v.level) {
        // False at the root, so this assumption fails alone and no other is needed.
        set_failed(lit);
        clear_analyzed_literals();
        return;
      }
      if (v.reason == decision_reason || !v.reason) {
        if (!d) d = lit;
      } else if (!b || v.level < var(b).level) {
        b = lit;
      }
    }
    if (d) {
      // The opposite literal was decided, so the two contradict each other without help from any
      // clause, and both are marked as failed.
      set_failed(d);
      set_failed(-d);
      return;
    }
    if (!b) return;
    set_failed(b);
    flags(b).seen = true;
    // Analyzed holds true literals, hence the negation of b. Take assumptions 1, 2, -3 and the
    // clause (-1 -2 3): 3 is propagated, its reason leads to 1 and 2, all three assumptions are
    // marked, and the clause becomes (3 -1 -2).
    analyzed.push_back(-b);
    clause_buffer.push_back(-b);
  }
  // The list grows inside the loop, so it is walked by index; an iterator could be invalidated by
  // push_back.
  for (size_t i = 0; i < analyzed.size(); i++) {
    int t = analyzed[i];
    const Var& v = var(t);
    if (!v.level) continue;
    Clause* r = v.reason;
    if (r && r != decision_reason && r != external_reason) {
      for (int other : *r) {
        if (flags(other).seen) continue;
        flags(other).seen = true;
        // The other literals of a reason are false, so their negations are the true literals to
        // explain next.
        analyzed.push_back(-other);
      }
    } else {
      // A literal without a reason clause ends the walk. Its negation joins the clause, and it is
      // marked as failed if it was assumed.
      clause_buffer.push_back(-t);
      if (flags(t).assumed & (t > 0 ? 1 : 2)) set_failed(t);
    }
  }
  // The seen flags are shared with other analyses and have to be cleared before leaving.
  clear_analyzed_literals();
  if (constraint_failed) {
    // one clause per constraint literal: its negation (now in 'constraint') and the negated
    // assumptions it follows from
    for (int t : constraint) {
      clause_buffer.clear();
      failed_constraint_clause(t);
      derive_failed_clause();
    }
  } else if (!clause_buffer.empty()) {
    derive_failed_clause();  // the negated failed assumptions, implied by the formula
  }
  clause_buffer.clear();
  lrat_chain.clear();
}

// 'clause_buffer' gets the true literal t and the negations of the decisions its reasons lead to.
void InternalState::failed_constraint_clause(int t) {
  clause_buffer.push_back(t);
  // An unassigned literal or one true at the root has no decisions behind it, so the clause stays
  // a unit.
  if (!val(t) || !var(t).level) return;
  std::vector<int> cone{t};
  // Uses its own marks because each constraint literal needs a separate walk. A fresh array per
  // call costs time proportional to the number of variables.
  std::vector<uint8_t> seen_here(size_t(max_var) + 1, 0);
  seen_here[size_t(vidx(t))] = 1;
  for (size_t i = 0; i < cone.size(); i++) {
    const int x = cone[i];
    const Var& v = var(x);
    if (!v.level) continue;
    Clause* r = v.reason;
    if (r && r != decision_reason && r != external_reason) {
      for (int other : *r) {
        if (seen_here[size_t(vidx(other))]) continue;
        seen_here[size_t(vidx(other))] = 1;
        cone.push_back(-other);
      }
    } else {
      clause_buffer.push_back(-x);
    }
  }
}

// The clause in 'clause_buffer' is derived with its chain (the reason of its first literal
// leads back to the other literals) and deleted again at once.
void InternalState::derive_failed_clause() {
  // An id is used up even when no proof is written, so numbering does not depend on the proof.
  const uint32_t id = ++clause_id_counter;
  if (external && external->holds_solution())
    external->check_solution_on_learned_clause(clause_buffer.data(), clause_buffer.size());
  if (!proof) return;
  raw_clause failed_clause;
  failed_clause.id = id;
  failed_clause.literals = clause_buffer;
  lrat_chain.clear();
  // Needs a nonempty buffer. The implied literal has to be first, because the chain is built from
  // its reason.
  const int first = clause_buffer[0];
  const Clause* r = val(first) ? var(first).reason : nullptr;
  if (!internal_lrat()) {
    proof->add_derived_clause(failed_clause);
  } else {
    // A literal propagated above the root gets its chain from the trail. One true at the root is
    // justified by the id of its unit clause, if it has one.
    if (r && r != decision_reason && r != external_reason && var(first).level)
      lrat_chain_by_trail(r->literals, r->size, r->id, clause_buffer.data(), clause_buffer.size());
    else if (val(first) > 0 && !var(first).level && unit_ids[vlit(first)])
      lrat_chain.push_back(unit_ids[vlit(first)]);
    proof->add_derived_clause(failed_clause, lrat_chain);
  }
  proof->delete_clause(failed_clause);
  lrat_chain.clear();
}

}  // namespace cdst
