// Restarts: the focused-mode glue comparison, the stable-mode reluctant trigger and the
// focused restart limit.
#include "sat/ksat/ksat_solver.hpp"
#include "sat/ksat/ksat_util.hpp"

namespace kis {

// Answers whether to restart now, never at level 0 or before the conflict limit. Stable mode then
// waits for the reluctant trigger and focused mode compares the two glue averages. doveru_restart
// backtracks to level 0 and, in focused mode, sets the next limit.
bool ksat_solver::doveru_restarting() {
  if (!opts.present || !opt_flag(restart_use)) return false;
  if (level == 0) return false;
  if (statistics.get(st::conflicts) < limits.restart) return false;
  if (stable) {
    if (!reluctant.trigger) return false;
    // Consumed here, so one trigger yields one restart.
    reluctant.trigger = false;
    return true;
  }
  const double fast = get_average_value(fast_glue);
  const double slow = get_average_value(slow_glue);
  // A margin of 10 gives 1.10: with slow at 5.0, fast must reach 5.5.
  const double margin = (static_cast<double>(opt(restart_margin)) + 100.0) / 100.0;
  return fast >= slow * margin;
}

void ksat_solver::doveru_update_focused_restart_limit() {
  const uint64_t r = statistics.get(st::restarts);
  const uint64_t i = opts.present ? static_cast<uint64_t>(opt(restart_interval)) : 0;
  uint64_t delta = i;
  // The logarithm is truncated, so restarts 1 to 90 add nothing and 91 to 990 add one conflict.
  if (r) delta = i + static_cast<uint64_t>(doveru_logn(r)) - 1;
  limits.restart = statistics.get(st::conflicts) + delta;
}

void ksat_solver::doveru_restart() {
  profile_scope scope(profiling, pm_restart);
  statistics.inc(st::restarts);
  statistics.inc(stable ? st::stable_restarts : st::focused_restarts);
  doveru_backtrack_in_consistent_state(0);
  if (!stable) doveru_update_focused_restart_limit();
  doveru_report(true, 'R', "restart");
}

}  // namespace kis
