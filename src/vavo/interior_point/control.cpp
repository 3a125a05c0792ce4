/*
 * Supplies the solver's clocks, text formatting, log output and interrupt check. Log calls pass
 * through the settings held in Control, and the periodic messages share one stopwatch with hLog,
 * so ordinary output postpones them. InterruptCheck is the point where long loops learn of
 * cancellation, the time limit or a user's request to stop.
 */
#include "vavo/interior_point/control.hpp"

#include <chrono>
#include <iomanip>
#include <sstream>

#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace ipcx {

namespace {
double ClockReading() {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return static_cast<double>(ns.count()) / 1e9;
}
}  // namespace

Timer::Timer(double offset) : t0_(ClockReading()), offset_(offset) {}

// Reset(false) leaves Elapsed unchanged, while Reset(true) drops the current lap. With offset 2,
// start 10 and now 13, the first gives offset 5 and Elapsed 5, the second keeps offset 2 and
// Elapsed 2.
void Timer::Reset(bool first) {
  const double now = ClockReading();
  if (!first) offset_ += now - t0_;
  t0_ = now;
}

double Timer::Elapsed() const { return offset_ + (ClockReading() - t0_); }

std::string Format(Int value, int width) {
  std::ostringstream s;
  s << std::setw(width) << value;
  return s.str();
}

std::string Format(const char* text, int width) {
  // A null text gives an empty string without padding, whatever the width.
  if (!text) return std::string();
  std::ostringstream s;
  s << std::setw(width) << text;
  return s.str();
}

std::string Format(double value, int width, int precision, std::ios_base::fmtflags flags) {
  std::ostringstream s;
  // Only the fixed or scientific bits of flags are used. With neither set, precision counts
  // significant digits: 1234.5 at precision 2 gives 1.2e+03, against 1.23e+03 in scientific form.
  s.setf(flags & std::ios_base::floatfield, std::ios_base::floatfield);
  s << std::setprecision(precision) << std::setw(width) << value;
  return s.str();
}

std::string StatusString(Int code) {
  switch (code) {
    case IPCX_STATUS_solved: return "solved";
    case IPCX_STATUS_out_of_memory: return "out of memory";
    case IPCX_STATUS_internal_error: return "internal error";
    case IPCX_STATUS_stopped: return "stopped";
    case IPCX_STATUS_no_model: return "no model";
    case IPCX_STATUS_not_run: return "not run";
    case IPCX_STATUS_optimal: return "optimal";
    case IPCX_STATUS_imprecise: return "imprecise";
    case IPCX_STATUS_primal_infeas: return "primal infeas";
    case IPCX_STATUS_dual_infeas: return "dual infeas";
    case IPCX_STATUS_time_limit: return "time limit";
    case IPCX_STATUS_iter_limit: return "iter limit";
    case IPCX_STATUS_no_progress: return "no progress";
    case IPCX_STATUS_failed: return "failed";
    case IPCX_STATUS_debug: return "debug";
    default: return "unknown";
  }
}

Control::Control() : timer_(0), interval_(0) {}

void Control::hLog(const std::string& text) const {
  // The text goes in as an argument to "%s", so percent signs in it are printed as they are.
  if (parameters_.vavo_logging && parameters_.log_options)
    vavo::hgLogUser(*parameters_.log_options, vavo::HgLogType::kInfo, "%s", text.c_str());
  interval_.Reset(false);
}

void Control::hIntervalLog(const std::string& text) const {
  if (parameters_.log_interval < 0) return;
  // Resets add each lap to the offset, so the time since the last reset is Elapsed minus offset.
  // With offset 12, Elapsed 15 and log_interval 5, the lap is 3 and nothing is printed.
  const double lap_start = interval_.offset();
  if (interval_.Elapsed() - lap_start < parameters_.log_interval) return;
  interval_.Reset(false);
  if (parameters_.vavo_logging && parameters_.log_options)
    vavo::hgLogUser(*parameters_.log_options, vavo::HgLogType::kInfo, "%s", text.c_str());
}

void Control::Debug(Int level, const std::string& text) const {
  if (parameters_.debug_verbosity >= level && parameters_.log_options)
    vavo::hgLogUser(*parameters_.log_options, vavo::HgLogType::kDetailed, "%s", text.c_str());
}

void Control::ResetPrintInterval() const { interval_.Reset(false); }

void Control::OpenLogfile() {
  logfile_.close();
  const char* name = parameters_.log_file_name;
  if (name && *name) {
    // close() on a stream with no open file sets its fail bit, which is cleared before opening.
    // Append mode keeps what earlier runs wrote.
    logfile_.clear();
    logfile_.open(name, std::ios_base::out | std::ios_base::app);
  }
}

void Control::CloseLogfile() { logfile_.close(); }

// The order matters: cancellation leaves by exception before anything else, and the callback is
// not run once the time limit has passed.
Int Control::InterruptCheck(Int ipm_iteration) const {
  // A thread without an executor deque has no task that could be cancelled.
  if (vavo::HgSplitDeque* deque = vavo::HgTaskExecutor::getThisWorkerDeque()) {
    const vavo::HgTask* root = deque->getRootTask();
    if (root && root->isCancelled()) {
      vavo::inner_log_d(zr::ssb("Root task is cancelled: workers = %d", deque->getNumWorkers()).c_str());
      throw vavo::HgTask::Interrupt();
    }
  }
  if (TimeLimitPassed()) return IPCX_ERROR_time_limit;
  if (callback_ && callback_->user_callback && callback_->callbackActive(vavo::kCallbackIpmInterrupt)) {
    // Cleared before the iteration count is stored, so that the callback sees this call's count.
    callback_->clearHgCallbackOutput();
    callback_->output.ipm_iteration_count = ipm_iteration;
    if (callback_->callbackAction(vavo::kCallbackIpmInterrupt, "IPM interrupt")) return IPCX_ERROR_user_interrupt;
  }
  return 0;
}

}  // namespace ipcx
