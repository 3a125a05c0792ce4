#pragma once
// The control every component of the interior-point solver receives: settings, the user callback
// of VAVO, the clocks, the three output channels and the interrupt check.
#include <fstream>
#include <ios>
#include <string>

#include "vavo/interior_point/ipcx_info.hpp"
#include "vavo/interior_point/ipcx_parameters.hpp"

namespace vavo {
struct HgCallback;
}

namespace ipcx {

// Wall-clock stopwatch: elapsed = offset + (now - start time); a reading is the system clock in
// seconds.
class Timer {
 public:
  explicit Timer(double offset = 0);
  // first: restart from the offset; otherwise credit the current lap to the offset.
  void Reset(bool first = false);
  double Elapsed() const;
  double offset() const { return offset_; }
  void offset(double value) { offset_ = value; }

 private:
  double t0_;
  double offset_;
};

// Right-aligned texts built in a string stream; a width smaller than the text never truncates.
std::string Format(Int value, int width);
std::string Format(const char* text, int width);
std::string Format(double value, int width, int precision, std::ios_base::fmtflags flags);
inline std::string Format(double value, int width, int precision) {
  return Format(value, width, precision, std::ios_base::fmtflags());
}

// Text of a solve, interior-point or crossover status code; "unknown" for others.
std::string StatusString(Int code);

class Control {
 public:
  Control();

  const Parameters& parameters() const { return parameters_; }
  void parameters(const Parameters& p) { parameters_ = p; }
  void callback(vavo::HgCallback* p) { callback_ = p; }
  vavo::HgCallback* callback() const { return callback_; }

  void hLog(const std::string& text) const;
  void hIntervalLog(const std::string& text) const;
  void Debug(Int level, const std::string& text) const;
  bool is_debug(Int level) const { return parameters_.debug_verbosity >= level; }
  void ResetPrintInterval() const;

  double Elapsed() const { return timer_.Elapsed(); }
  void ResetTimer() { timer_.Reset(false); }
  // Seconds credited to the run clock before its current lap (a caller's clock continued).
  void SetTimerOffset(double offset) { timer_.offset(offset); }

  void OpenLogfile();
  void CloseLogfile();

  // 0, IPCX_ERROR_user_interrupt or IPCX_ERROR_time_limit; throws vavo::HgTask::Interrupt when the
  // task running this thread in VAVO's executor has been cancelled.
  Int InterruptCheck(Int ipm_iteration = -1) const;
  // The time limit part of InterruptCheck alone: no callback, so its calls are not counted there.
  bool TimeLimitPassed() const { return parameters_.time_limit >= 0 && Elapsed() > parameters_.time_limit; }

 private:
  Parameters parameters_;
  vavo::HgCallback* callback_ = nullptr;
  std::ofstream logfile_;
  Timer timer_;
  mutable Timer interval_;
};

}  // namespace ipcx
