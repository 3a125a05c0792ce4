#include "vavo/pdlp/logger.hpp"

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "vavo/solver/HgTimer.hpp"

namespace vavo {

void Logger::initialise(int dev_level, HgLogOptions log_options, HgTimer* timer) {
  log_level_ = dev_level == 1 ? 2 : dev_level == 2 ? 3 : dev_level == 3 ? 4 : 1;
  log_options_ = log_options;
  timer_ = timer;
  lines_since_header_ = INT_MAX;
  last_log_time_ = -1e300;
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

double Logger::now() const { return timer_ ? timer_->read(timer_->run_clock) : 0.0; }

std::string Logger::format(double value, int width, int precision, std::ios_base::fmtflags flags) {
  std::ostringstream s;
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
  std::ostringstream tol;
  tol << p.tolerance;
  const char* scaling = p.use_ruiz_scaling && p.use_pc_scaling && p.use_l2_scaling ? "Combined (Ruiz + PC + L2)"
                        : p.use_ruiz_scaling && p.use_pc_scaling                  ? "Ruiz + Pock-Chambolle"
                        : p.use_ruiz_scaling && p.use_l2_scaling                  ? "Ruiz + L2"
                        : p.use_pc_scaling && p.use_l2_scaling                    ? "Pock-Chambolle + L2"
                        : p.use_ruiz_scaling                                      ? "Ruiz"
                        : p.use_pc_scaling                                        ? "Pock-Chambolle"
                        : p.use_l2_scaling                                        ? "L2"
                                                                                  : "None";
  detailed("\nSolver Parameters:");
  detailed("  - Max Iterations: " + std::to_string(p.max_iterations));
  detailed("  - Tolerance: " + tol.str());
  detailed(std::string("  - Restart Strategy: ") + restartStrategyText(p.restart_strategy));
  detailed(std::string("  - Scaling Method: ") + scaling);
  detailed(std::string("  - Step Size Strategy: ") + stepSizeStrategyText(p.step_size_strategy));
}

void Logger::printSummary(const SolverResults& r, int iterations, double seconds) const {
  info(std::string("DaVIVU status: ") + terminationStatusText(r.termination_status));
  info("Iterations: " + std::to_string(iterations));
  info("Solve time: " + format(seconds, 0, 2, std::ios_base::fixed) + " s");
  info("Primal objective: " + format(r.primal_objective, 0, 10, std::ios_base::scientific));
  info("Dual objective: " + format(r.dual_objective, 0, 10, std::ios_base::scientific));
  info("Primal infeasibility: " + format(r.primal_feasibility, 0, 3, std::ios_base::scientific));
  info("Dual infeasibility: " + format(r.dual_feasibility, 0, 3, std::ios_base::scientific));
  info("Relative gap: " + format(r.relative_obj_gap, 0, 3, std::ios_base::scientific));
}

}  // namespace vavo
