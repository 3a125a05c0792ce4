/*
 * Formats the solver's counters as aligned log lines, each pairing a raw count with one derived
 * figure. print_stat reads the counters from the InternalState, and the options, profile and
 * solving time from the cd_solver, then sends each row through line(), with per() or percent()
 * supplying the figure. print_resource_usage leaves the InternalState unused and takes its numbers
 * from the cd_solver and the running process.
 */
#include "sat/cdst/stats.hpp"

#include <cstdint>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/user_and_system_info.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/cdst_util.hpp"
#include "sat/cdst/internal.hpp"

namespace cdst {
namespace {

// Falls back to 0 when there is no global root or no parameter manager, which makes print_stat
// leave out the profiling section.
int profile_level() {
  zr::global_root* root = zr::global_root::s_instance;
  zr::store::i_param_manager* pm = root ? root->param_manager() : nullptr;
  return pm ? pm->get_int(opt::profile_level) : 0;
}

// A base of 0, such as no restarts or no measured time, gives 0.0 instead of a division by zero;
// percent() does likewise.
double per(double count, double base) { return base > 0 ? count / base : 0.0; }
double percent(double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

void line(const char* name, int64_t value, double rate, const char* unit) {
  ZR_LOGF(info, cdst, "print_stat", "%-22s : %15lld %12.2f %s", name, static_cast<long long>(value), rate, unit);
}

}  // namespace

void print_stat(InternalState& in, cd_solver& solver) {
  const int level = profile_level();
  if (solver.options().verbose_level == 0) return;
  if (level > 0) {
    solver.section("run-time profiling");
    solver.profile.print_profile();
  }
  solver.profile.solve_time();
  solver.section("statistics");
  const Stats& s = in.stats;
  const double seconds = solver.get_solve_microseconds() * 1e-6;
  line("conflicts", s.conflicts, per(double(s.conflicts), seconds), "per second");
  line("decisions", s.decisions, per(double(s.decisions), seconds), "per second");
  line("propagations", s.propagations_search, per(double(s.propagations_search), seconds), "per second");
  // The figure is conflicts per restart, not restarts per second: 1000 conflicts and 10 restarts
  // print 100.00.
  line("restarts", s.restarts, per(double(s.conflicts), double(s.restarts)), "interval");
  line("reductions", s.reductions, per(double(s.conflicts), double(s.reductions)), "interval");
  line("learned", s.learned_clauses, percent(double(s.learned_clauses), double(s.conflicts)), "% per conflict");
  line("learned units", s.learned_units, percent(double(s.learned_units), double(s.learned_clauses)), "% learned");
  // Minimized literals are added back to the learned ones to form the base: 300 learned and 100
  // minimized give 100 / 400, or 25.00.
  line("minimized", s.minimized, percent(double(s.minimized), double(s.learned_literals + s.minimized)),
       "% learned literals");
  line("shrunken", s.shrunken, percent(double(s.shrunken), double(s.learned_literals + s.minimized)),
       "% learned literals");
  line("subsumed", s.subsumed, percent(double(s.subsumed), double(s.conflicts)), "% per conflict");
  line("fixed", s.fixed_total, percent(double(s.fixed_total), double(s.vars_created)), "% of variables");
  line("eliminated", s.eliminated, percent(double(s.eliminated), double(s.vars_created)), "% of variables");
  line("external propagations", s.external_propagations, per(double(s.external_propagations), seconds),
       "per second");
  line("external clauses", s.external_clauses, per(double(s.external_clauses), seconds), "per second");
  line("extension flips", s.extension_flips, percent(double(s.extension_flips), double(s.vars_created)),
       "% of variables");
}

void print_resource_usage(const InternalState&, const cd_solver& solver) {
  // The factor is 1/1048576, so a size of 1048576 prints as 1.000.
  const double peak_mb = static_cast<double>(zr::user_and_system_info().get_app_ram_size(true)) * 9.5367431640625e-07;
  ZR_LOGF(info, cdst, "print_resource_usage", "solving time           : %s",
          zr::elapsed_text(solver.get_solve_microseconds()).c_str());
  ZR_LOGF(info, cdst, "print_resource_usage", "total process time     : %.3f  seconds",
          zr::get_system_time_sec() - solver.get_creation_seconds());
  ZR_LOGF(info, cdst, "print_resource_usage", "maximum process memory : %.3f  MB", peak_mb);
}

}  // namespace cdst
