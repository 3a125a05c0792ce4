#include "runtime/timer.hpp"

#include "core/base_time.hpp"
#include "core/ssb.hpp"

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
  return ssb("%s", elapsed_text(static_cast<double>(us))).c_str();
}

}  // namespace zr::events
