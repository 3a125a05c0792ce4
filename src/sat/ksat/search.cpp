// The search loop, its limits, the schedule arithmetic, search modes and rephasing.
#include <cmath>
#include <string>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Runs the solving loop: propagate, analyze a conflict if there is one, otherwise perform the
// first maintenance step that is due, and decide only when none is. Each step is paced by a limit,
// mostly in conflicts, that is set in doveru_init_limits and pushed forward once the step has run.
// The counters behind those limits have to be incremented before the new limit is computed. The
// stable flag selects the averages, the restart rule and whether rephasing can happen, so the mode
// switches set it before they recompute anything.
double doveru_logn(uint64_t n) { return std::log10(static_cast<double>(n) + 9.0); }
double doveru_sqrt(uint64_t n) { return std::sqrt(static_cast<double>(n)); }
// Grows slightly faster than n: the factor is exactly 1 for n = 1, while n = 91 with e = 2 gives
// 91 * 2 * 2 = 364.
double doveru_nlogpown(uint64_t n, unsigned e) {
  const double l = std::log10(static_cast<double>(n) + 9.0);
  double p = 1.0;
  for (unsigned i = 0; i < e; i++) p *= l;
  return static_cast<double>(n) * p;
}
double doveru_quadratic(uint64_t n) { return static_cast<double>(n * n); }

static double nlogpow3(uint64_t n) { return doveru_nlogpown(n, 3); }

std::string ksat_solver::param_name(ksat_param id) const {
  if (zr::global_root* root = zr::global_root::s_instance)
    if (zr::store::i_param_manager* pm = root->param_manager()) return pm->get_param_name(id);
  // a solver without a manager (tests) names the option from the table
  const size_t i = static_cast<size_t>(id) - c_first_param;
  return i < ksat_params::table_size() ? ksat_params::table()[i].name : std::string();
}

// Stretches an interval with formula size: no irredundant clauses leave it unchanged, while 990
// give log10(1000) = 3 and so a factor of 9.
uint64_t ksat_solver::doveru_scale_delta(const char*, uint64_t delta) const {
  const double c = static_cast<double>(statistics.get(st::clauses_irredundant));
  const double l = std::log10(c + 10.0);
  return static_cast<uint64_t>(static_cast<double>(delta) * l * l);
}

// Sets limit to the current conflicts plus the interval times f of the counter. An inconsistent
// solver keeps its old limit, as no search follows.
void ksat_solver::update_conflict_limit(ksat_param interval_option, stat_id counter, double (*f)(uint64_t), bool scale,
                                        uint64_t& limit, const char*) {
  if (inconsistent) return;
  const uint64_t n = statistics.get(counter);
  const int64_t interval = opts.present ? static_cast<int32_t>(opt(interval_option)) : 0;
  const double fn = f(n);
  // The value of f is cut to an integer before multiplying: interval 1000 with a square root of 10
  // gives 3000, not 3162.
  uint64_t delta = static_cast<uint64_t>(interval) * (fn > 0 ? static_cast<uint64_t>(fn) : 0);
  // the registered name of the option ("ksat.reduce_interval" ...) names the limit
  const std::string option_name = param_name(interval_option);
  if (scale) delta = doveru_scale_delta(option_name.c_str(), delta);
  limit = statistics.get(st::conflicts) + delta;
  if (!quiet && phase_lines_on())
    ksat_phase(option_name.c_str(), counter,
               zr::ssb("new limit of <%zu> after <%zu> conflicts", static_cast<size_t>(limit), static_cast<size_t>(delta))
                   .c_str());
}

// Grants a technique a share of the search ticks spent since its last run, on top of its own
// counter. The effort option is in thousandths: 50000 ticks at effort 100 allow 5000 more.
uint64_t ksat_solver::set_effort_limit(ksat_param effort_option, stat_id counter, uint64_t extra) {
  const uint64_t base = statistics.get(counter);
  uint64_t spent = statistics.get(st::search_ticks) - (probing ? last.ticks.probe : last.ticks.eliminate);
  if (opts.present) {
    // formed in 32 bits, compared as unsigned
    const uint32_t floor_effort = static_cast<uint32_t>(opt(ksat_param::min_effort)) * 1000u;
    // A short search still earns a minimum budget: with min_effort 10, anything below 10000 ticks
    // is raised to 10000.
    if (spent < floor_effort) spent = floor_effort;
  }
  const double effort = opts.present ? static_cast<double>(opt(effort_option)) * 0.001 : 0.0;
  return base + extra + static_cast<uint64_t>(static_cast<double>(spent) * effort);
}

// Probing is worth scheduling only if at least one of its three techniques is on.
void ksat_solver::init_enabled() {
  enabled.probe = opts.present && opt_flag(simplify_use) && opt_flag(probing_use) &&
                  (opt_flag(substitute_use) || opt_flag(sweep_use) || opt_flag(vivify_use));
  enabled.eliminate = opts.present && opt_flag(simplify_use) && opt_flag(eliminate_use);
}

// Expects stable to be set already, since the focused restart limit depends on it. All limits are
// offsets from the current conflict count, so a repeated search gets full intervals again.
void ksat_solver::doveru_init_limits() {
  init_enabled();
  const uint64_t c = statistics.get(st::conflicts);
  if (opt_flag(reduce_use)) limits.reduce = c + static_cast<uint64_t>(opt(reduce_init_interval));
  if (opt_flag(rephase_use)) limits.rephase = c + static_cast<uint64_t>(opt(rephase_init_interval));
  if (!stable) doveru_update_focused_restart_limit();
  doveru_init_mode_limit();
  if (enabled.eliminate) {
    eliminate_completed = 0;
    limits.eliminate = c + doveru_scale_delta("eliminate", static_cast<uint64_t>(opt(eliminate_init_interval)));
    eliminate_bound = 0;
  }
  if (enabled.probe) limits.probe = c + doveru_scale_delta("probe", static_cast<uint64_t>(opt(probe_init_interval)));
}

bool ksat_solver::conflict_limit_hit() const {
  return limited.conflicts && statistics.get(st::conflicts) >= limits.conflicts;
}

bool ksat_solver::decision_limit_hit() const {
  return limited.decisions && statistics.get(st::decisions) >= limits.decisions;
}

void ksat_solver::iterate() {
  // Cleared first, because doveru_search loops back after this call and would otherwise report
  // again without end.
  iterating = false;
  doveru_report(false, 'i', "iteration");
}

// Only reads the request; stop_search is where it is cleared.
bool ksat_solver::check_terminate(int terminate_mode) {
  if (!terminate_request.load(std::memory_order_relaxed)) return false;
  KSAT_LOG_AT(error, "check_terminate", 534, "Terminated triggered (bit = %d)", terminate_mode);
  return true;
}

void ksat_solver::start_search() {
  profiling.start(pm_search);
  statistics.inc(st::searches);
  doveru_report(false, '*', "search");
  // A value of 2 starts in stable mode and any other in focused mode. Only 1 allows switching
  // later.
  stable = opt(stable_mode) == 2;
  if (!quiet && phase_lines_on())
    ksat_phase("search", st::searches,
               zr::ssb("initializing <%s> search after <%zu> conflicts", stable ? "stable" : "focus",
                       static_cast<size_t>(statistics.get(st::conflicts)))
                   .c_str());
  doveru_init_averages(averages[stable ? 1 : 0]);
  if (stable) {
    doveru_init_reluctant();
    doveru_update_scores();
  }
  doveru_init_limits();
  random.set_seed(static_cast<uint32_t>(opt(seed)));
  // The mode profile is opened only when not quiet, and stop_search closes it under the same test.
  if (quiet) return;
  if (stable) {
    profiling.start(pm_stable);
    doveru_report(false, '[', "stable_start");
  } else {
    profiling.start(pm_focused);
    doveru_report(false, '{', "focused_start");
  }
}

void ksat_solver::stop_search(int result) {
  // Conflict and decision limits hold for a single search, so they must be set again before the
  // next one.
  limited.conflicts = false;
  limited.decisions = false;
  // The exchange reads and clears the request in one step, so it does not carry over into the next
  // search.
  if (terminate_request.exchange(false))
    KSAT_LOG_AT(warning, "stop_search", 89, "Termination forced externally");
  if (!quiet) {
    if (stable) {
      doveru_report(false, ']', "stable_stop");
      profiling.stop(pm_stable);
      stable = false;
    } else {
      doveru_report(false, '}', "focused_stop");
      profiling.stop(pm_focused);
    }
    doveru_report(false, result == 10 ? '1' : result == 20 ? '0' : '?', "search_result");
  }
  profiling.stop(pm_search);
}

// Returns 10 when all variables are assigned without conflict, 20 when the formula is
// inconsistent, 102 when search_tick refuses, 103 on termination, and 0 when a limit or request
// ends the search undecided. Steps end in continue so that propagation settles their effects
// before anything else is tried.
int ksat_solver::doveru_search() {
  start_search();
  int result = inconsistent ? 20 : 0;
  pass_count = 0;
  for (;;) {
    if (terminate.load(std::memory_order_relaxed)) {
      if (!result) result = 103;
      break;
    }
    if (result) break;
    if (!search_tick()) {
      result = 102;
      break;
    }
    ++pass_count;
    // The zero test comes first to avoid a division by zero when reporting is off.
    if (search_report_period != 0 && pass_count % static_cast<uint64_t>(search_report_period) == 0)
      KSAT_LOG_AT(notice, "doveru_search", 178, "global search ticks = %zu (%.1f mln)", static_cast<size_t>(pass_count),
              static_cast<double>(pass_count) / 1e6);
    clause* conflict = doveru_search_propagate();
    if (conflict) {
      // A nonzero result is picked up by the test at the top of the next pass.
      result = doveru_analyze(conflict);
      continue;
    }
    if (iterating) {
      iterate();
      continue;
    }
    if (unassigned == 0) {
      result = 10;
      break;
    }
    // Reached only after propagation without conflict, so the conflict limit never cuts in between
    // a conflict and its analysis.
    if (check_terminate(7) || conflict_limit_hit()) {
      result = terminate.load() ? 103 : 0;
      break;
    }
    if (doveru_reducing()) {
      result = doveru_reduce();
      continue;
    }
    if (doveru_switching_search_mode()) {
      doveru_switch_search_mode();
      continue;
    }
    if (doveru_restarting()) {
      doveru_restart();
      continue;
    }
    if (doveru_rephasing()) {
      doveru_rephase();
      continue;
    }
    if (doveru_eliminating()) {
      result = doveru_eliminate();
      continue;
    }
    if (doveru_probing()) {
      result = doveru_probe();
      continue;
    }
    // Tested last, directly before a decision would be made, so due maintenance still runs once
    // the limit is reached.
    if (decision_limit_hit()) {
      result = terminate.load() ? 103 : 0;
      break;
    }
    doveru_decide();
  }
  stop_search(result);
  return result;
}

// ------------------------------------------------------------------------------------------
// Search modes.

void ksat_solver::doveru_init_mode_limit() {
  // The first phase is measured in conflicts. Its starting ticks are saved so that
  // update_mode_limit can learn how many ticks it took.
  if (opt(stable_mode) != 1) return;
  limits.mode.ticks = 0;
  limits.mode.conflicts = statistics.get(st::conflicts) + static_cast<uint64_t>(opt(mode_init));
  mode.ticks = statistics.get(st::search_ticks);
}

bool ksat_solver::doveru_switching_search_mode() const {
  if (opt(stable_mode) != 1) return false;
  // A nonzero conflict limit marks the first phase; afterwards it is 0 and ticks decide.
  if (limits.mode.conflicts) return statistics.get(st::conflicts) >= limits.mode.conflicts;
  return statistics.get(st::search_ticks) >= limits.mode.ticks;
}

void ksat_solver::update_mode_limit() {
  doveru_init_averages(averages[stable ? 1 : 0]);
  const uint64_t ticks = statistics.get(st::search_ticks);
  // Runs at the first switch only: the ticks used by the first phase become the base interval for
  // all later phases.
  if (limits.mode.conflicts) {
    limits.mode.interval = ticks - mode.ticks;
    limits.mode.conflicts = 0;
  }
  // Pairs the phases so both modes get equal allowances: switches 1 and 2 give n = 1, 3 and 4 give
  // n = 2. The interval is then multiplied by 1 and by about 2.35.
  const uint64_t n = (statistics.get(st::switched_modes) + 1) / 2;
  const uint64_t delta = static_cast<uint64_t>(static_cast<double>(limits.mode.interval) * doveru_nlogpown(n, 4));
  limits.mode.ticks = ticks + delta;
  if (!quiet && phase_lines_on()) {
    if (stable)
      ksat_phase("stable", st::stable_modes,
                 zr::ssb("new focused mode switching limit of <%zu> after <%zu> limit ticks",
                         static_cast<size_t>(limits.mode.ticks), static_cast<size_t>(delta))
                     .c_str());
    else
      ksat_phase("focus", st::focused_modes,
                 zr::ssb("new stable mode switching limit of <%zu> after <%zu> limit ticks",
                         static_cast<size_t>(limits.mode.ticks), static_cast<size_t>(delta))
                     .c_str());
  }
  mode.ticks = ticks;
}

void ksat_solver::switch_to_stable_mode() {
  doveru_report(false, '}', "focused_stop");
  profiling.stop(pm_focused);
  statistics.inc(st::stable_modes);
  // Must come before update_mode_limit, which picks the averages and the message by this flag. The
  // closing report above still belongs to focused mode.
  stable = true;
  if (!quiet && phase_lines_on())
    ksat_phase("stable", st::stable_modes,
               zr::ssb("switched to stable mode after <%zu> conflicts", static_cast<size_t>(statistics.get(st::conflicts)))
                   .c_str());
  update_mode_limit();
  profiling.start(pm_stable);
  doveru_report(false, '[', "stable_start");
  doveru_init_reluctant();
  doveru_update_scores();
}

void ksat_solver::switch_to_focused_mode() {
  doveru_report(false, ']', "stable_stop");
  profiling.stop(pm_stable);
  statistics.inc(st::focused_modes);
  if (!quiet && phase_lines_on())
    ksat_phase("focus", st::focused_modes,
               zr::ssb("switching to focused mode after <%zu> conflicts", static_cast<size_t>(statistics.get(st::conflicts)))
                   .c_str());
  stable = false;
  update_mode_limit();
  profiling.start(pm_focused);
  doveru_report(false, '{', "focused_start");
  doveru_reset_search_of_queue();
}

void ksat_solver::doveru_switch_search_mode() {
  // Counted before the switch because update_mode_limit derives n from it.
  statistics.inc(st::switched_modes);
  if (stable) switch_to_focused_mode();
  else switch_to_stable_mode();
  // stable has changed by now, so this stores the decision count for the mode just entered.
  averages[stable ? 1 : 0].saved_decisions = statistics.get(st::decisions);
}

void ksat_solver::doveru_init_reluctant() {
  if (!opts.present || !opt_flag(reluctant_use)) {
    reluctant.doveru_disable_reluctant();
    return;
  }
  reluctant.doveru_enable_reluctant(static_cast<uint64_t>(opt(reluctant_interval)),
                                    static_cast<uint64_t>(opt(reluctant_limit)));
}

// ------------------------------------------------------------------------------------------
// Rephasing.

bool ksat_solver::doveru_rephasing() const {
  // Focused mode never rephases; a due limit waits for the next stable phase.
  return opt_flag(rephase_use) && stable && statistics.get(st::conflicts) > limits.rephase;
}

const char* ksat_solver::rephase_type_as_string(char type) {
  switch (type) {
    case 'B': return "best";
    case 'I': return "inverted";
    case 'O': return "original";
    default: return "walking";
  }
}

void ksat_solver::doveru_reset_best_assigned() { best_assigned = 0; }
void ksat_solver::doveru_reset_target_assigned() { target_assigned = 0; }

char ksat_solver::rephase_best() {
  for (size_t i = 0; i < best_phases.size() && i < saved_phases.size(); i++)
    if (best_phases[i]) saved_phases[i] = best_phases[i];
  statistics.inc(st::rephased_best);
  return 'B';
}

char ksat_solver::rephase_walking() {
  // Pausing the rephase profile keeps the walk's time out of it.
  profiling.stop(pm_rephase);
  doveru_walk();
  profiling.start(pm_rephase);
  statistics.inc(st::rephased_walking);
  return 'W';
}

char ksat_solver::rephase_inverted() {
  const int8_t p = static_cast<int8_t>(-get_initial_phase());
  for (size_t i = 0; i < saved_phases.size() && i < vars; i++) saved_phases[i] = p;
  statistics.inc(st::rephased_inverted);
  return 'I';
}

char ksat_solver::rephase_original() {
  const int8_t p = static_cast<int8_t>(get_initial_phase());
  for (size_t i = 0; i < saved_phases.size() && i < vars; i++) saved_phases[i] = p;
  statistics.inc(st::rephased_original);
  return 'O';
}

char ksat_solver::call_rephase_schedule(unsigned index) {
  static const char schedule[6] = {'B', 'W', 'I', 'B', 'W', 'O'};
  switch (schedule[index % 6]) {
    case 'B': return rephase_best();
    case 'W': return rephase_walking();
    case 'I': return rephase_inverted();
    default: return rephase_original();
  }
}

char ksat_solver::reset_phases() {
  // The counter is already incremented, so the first rephase uses index 0, which is best, and the
  // seventh starts the cycle again.
  const unsigned index = static_cast<unsigned>((static_cast<uint32_t>(statistics.get(st::rephased)) - 1) % 6);
  const char kind = call_rephase_schedule(index);
  if (!quiet && phase_lines_on())
    ksat_phase("rephase", st::rephased,
               zr::ssb("%s phases in %s search mode", rephase_type_as_string(kind), stable ? "stable" : "focused").c_str());
  // the target phases start again from the saved ones
  target_phases.assign(saved_phases.begin(), saved_phases.begin() + std::min<size_t>(vars, saved_phases.size()));
  // The gap grows a little faster than the number of rephasings: with interval 1000 the second
  // gives 2 * 1.129, cut to 2, and so 2000 conflicts.
  update_conflict_limit(rephase_interval, st::rephased, nlogpow3, false, limits.rephase, "rephase");
  doveru_reset_target_assigned();
  // The best count restarts only after its phases have been used; other kinds let it keep growing.
  if (kind == 'B') doveru_reset_best_assigned();
  return kind;
}

void ksat_solver::doveru_rephase() {
  // Backtracking comes first, so the phases are replaced only after the current assignment has
  // been dealt with.
  doveru_backtrack_propagate_and_flush_trail();
  profile_scope scope(profiling, pm_rephase);
  statistics.inc(st::rephased);
  const char kind = reset_phases();
  doveru_report(false, kind, "rephase");
}

}  // namespace kis
