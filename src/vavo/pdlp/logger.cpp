/*
 * Writes the solver's progress table, parameter list and summary as lines of the user log. Text
 * passes through log, which drops what lies above the level that initialise derived from the
 * developer setting. printIterationStats drives the table: it repeats the header after a run of
 * lines and, below detailed logging, spaces the lines out in time. The header text and the column
 * widths used there have to change together.
 */
#include "vavo/pdlp/logger.hpp"

#include <cstdio>
#include <iomanip>
#include <limits>
#include <sstream>

#include "vavo/solver/HgTimer.hpp"

namespace vavo {

void Logger::initialise(int dev_level, HgLogOptions log_options, HgTimer* timer) {
  // Developer levels 1, 2 and 3 map to 2, 3 and 4; other values, 0 among them, give 1, so info
  // lines still come out.
  log_level_ = dev_level == 1 ? 2 : dev_level == 2 ? 3 : dev_level == 3 ? 4 : 1;
  log_options_ = log_options;
  timer_ = timer;
  // These two starting values make the first table line bring its header and keep it from being
  // held back.
  lines_since_header_ = INT_MAX;
  last_log_time_ = -std::numeric_limits<double>::infinity();
}

void Logger::log(LogLevel level, const std::string& text) const {
  if (static_cast<int>(level) <= log_level_) hgLogUser(log_options_, HgLogType::kInfo, "%s\n", text.c_str());
}

void Logger::printHeader() const {
  if (log_level_ >= 2) log(LogLevel::DETAILED, "Using DaVIVU with developer logging");
}

void Logger::printIterationHeader() {
  if (log_level_ >= 1)
    info("     Iter       primal obj         dual obj       pinf       dinf       gap     pr wt    time");
  lines_since_header_ = 0;
}

// Without a timer the clock stands at 0, so at info level an unforced line after the first is held
// back.
double Logger::now() const { return timer_ ? timer_->read(timer_->run_clock) : 0.0; }

std::string Logger::format(double value, int width, int precision, std::ios_base::fmtflags flags) {
  std::ostringstream s;
  // The mask lets through the fixed or scientific choice and no other flag. format(1234.5, 8, 2,
  // scientific) gives 1.23e+03.
  s.setf(flags & std::ios_base::floatfield, std::ios_base::floatfield);
  s << std::setw(width) << std::setprecision(precision) << value;
  return s.str();
}

std::string Logger::integer(int value, int width) {
  std::ostringstream s;
  s << std::setw(width) << value;
  return s.str();
}

void Logger::printIterationStats(int iteration, const SolverResults& r, double primal_weight, bool force) {
  // The count has to exceed the interval, so 51 lines follow a header before the next one. This
  // test precedes the time check, so a header can appear ahead of a line that is then held back.
  if (lines_since_header_ > header_interval_) printIterationHeader();
  const double t = now();
  if (!force && log_level_ < 2 && t <= last_log_time_ + log_interval_) return;
  const auto sci = std::ios_base::scientific;
  info(integer(iteration, 9) + " " + format(r.primal_objective, 16, 8, sci) + " " +
       format(r.dual_objective, 16, 8, sci) + " " + format(r.primal_feasibility, 10, 2, sci) + " " +
       format(r.dual_feasibility, 10, 2, sci) + " " + format(r.duality_gap, 9, 2, sci) + " " +
       format(primal_weight, 9, 2, sci) + " " + format(t, 7, 1, std::ios_base::fixed));
  lines_since_header_ += 1;
  last_log_time_ = t;
}

void Logger::printParams(const PrimalDualParams& p) const {
  if (log_level_ < 2) return;
  std::ostringstream tol, alpha;
  // A stream prints 1e-07 where std::to_string would give 0.000000.
  tol << p.tolerance;
  alpha << p.pc_alpha;
  const bool r = p.use_ruiz_scaling, pc = p.use_pc_scaling, l2 = p.use_l2_scaling;
  // Tested from the fullest combination down, since a test for r alone would also match r with pc.
  const char* scaling = r && pc && l2 ? "Combined (Ruiz + PC + L2)"
                        : r && pc     ? "Ruiz + Pock-Chambolle"
                        : r && l2     ? "Ruiz + L2-Norm"
                        : r           ? "Ruiz"
                        : pc && l2    ? "Pock-Chambolle + L2-Norm"
                        : pc          ? "Pock-Chambolle"
                        : l2          ? "L2-Norm"
                                      : "None";
  detailed("\nSolver Parameters:");
  detailed("  - Max Iterations: " + std::to_string(p.max_iterations));
  detailed("  - Tolerance: " + tol.str());
  detailed(std::string("  - Restart Strategy: ") + restartStrategyText(p.restart_strategy));
  detailed(std::string("  - Scaling Method: ") + scaling);
  if (r) detailed("   * Ruiz iterations: " + std::to_string(p.ruiz_iterations));
  if (pc) detailed("   * PC alpha: " + alpha.str());
  detailed(std::string("  - Step Size Strategy: ") + stepSizeStrategyText(p.step_size_strategy));
  detailed(std::string(60, '-'));
}

void Logger::printSummary(const SolverResults& r, int iterations, double seconds) const {
  if (log_level_ < 2) return;
  const auto sci = std::ios_base::scientific;
  detailed("\n-------------------- Solver Summary --------------------");
  detailed(std::string("  - Termination Status: ") + terminationStatusText(r.termination_status));
  detailed("  - Total Iterations: " + std::to_string(iterations));
  // Width 0 leaves the number unpadded, as it follows a label and does not stand in a column.
  detailed("  - Total Time: " + format(seconds, 0, 3, std::ios_base::fixed) + " seconds");
  detailed("  - Final Primal Objective: " + format(r.primal_objective, 0, 6, sci));
  detailed("  - Final Duality Gap: " + format(r.duality_gap, 0, 6, sci));
  detailed("  - Final Primal Feasibility: " + format(r.primal_feasibility, 0, 6, sci));
  detailed("  - Final Dual Feasibility: " + format(r.dual_feasibility, 0, 6, sci));
  detailed(std::string(60, '-'));
}

}  // namespace vavo
