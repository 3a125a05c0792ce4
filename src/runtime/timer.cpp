#include "runtime/timer.hpp"

#include "core/ssb.hpp"
#include "framework/base_time.hpp"

namespace zr::events {

void timer::start() {
  start_time = get_system_time();
  stop_time = start_time;
  accumulated = 0;
  running = true;
}

void timer::stop() {
  if (!running) return;
  uint64_t now = get_system_time();
  stop_time = now;
  accumulated += now - start_time;
  running = false;
}

uint64_t timer::elapsed() const {
  if (running) return get_system_time() - start_time;
  return stop_time - start_time;
}

bool timer::cutoff_check(bool stop_if_reached) {
  if (limit == 0 || !running) return false;
  uint64_t now = get_system_time();
  if (accumulated + (now - start_time) < limit) return false;
  if (stop_if_reached) stop();
  return true;
}

const char* timer::get_flex(uint64_t us) {
  double minutes = static_cast<double>(us) / 60e6;
  double seconds = static_cast<double>(us) / 1e6;
  double millis = static_cast<double>(us) / 1e3;
  if (minutes > 3.0) return ssb("%.3f (%s)", minutes, "min").c_str();
  if (seconds > 1.0) return ssb("%.3f (%s)", seconds, "sec").c_str();
  if (millis > 1.0) return ssb("%.3f (%s)", millis, "ms").c_str();
  return ssb("%.3f (%s)", static_cast<double>(us), "mks").c_str();
}

}  // namespace zr::events
