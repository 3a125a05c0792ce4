#pragma once
// Stopwatch with a limit, in microseconds of the process clock; a plain copyable value.
#include <cstdint>

namespace zr::events {

class timer {
 public:
  void start();
  void stop();
  void set_limit(uint64_t us) { limit = us; }
  uint64_t get_limit() const { return limit; }
  uint64_t elapsed() const;
  uint64_t get_accumulated() const { return accumulated; }
  bool is_running() const { return running; }
  // True when a limit is set, the timer runs and the budget is used up.
  bool cutoff_check(bool stop_if_reached);
  void reset() { *this = timer(); }
  // "%.3f (unit)" in a message-ring slot: min, sec, ms or mks.
  static const char* get_flex(uint64_t us);

 private:
  uint64_t start_time = 0;
  uint64_t stop_time = 0;
  uint64_t accumulated = 0;
  uint64_t limit = 0;  // 0: no limit
  bool running = false;
};

}  // namespace zr::events
