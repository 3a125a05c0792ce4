#pragma once
// Status, result, counters, round classes and the clock of a presolve run.
#include <chrono>
#include <cstdint>

#include "presolve/postsolve_storage.hpp"

namespace ppl {

// Ordered by severity: statuses combine by the maximum.
enum class PresolveStatus : int32_t {
  UNCHANGED = 0,
  REDUCED = 1,
  UNBOUNDED_OR_INFEASIBLE = 2,
  UNBOUNDED = 3,
  INFEASIBLE = 4,
};

inline bool is_terminal(PresolveStatus s) { return static_cast<int>(s) >= 2; }
inline PresolveStatus max_status(PresolveStatus a, PresolveStatus b) { return a < b ? b : a; }
const char* status_word(PresolveStatus s);

struct PresolveResult {
  PostsolveStorage postsolve;
  PresolveStatus status = PresolveStatus::UNCHANGED;
};

struct Statistics {
  double presolve_time = 0.0;
  int tsx_applied = 0;
  int tsx_conflicts = 0;
  int bound_changes = 0;
  int side_changes = 0;
  int coef_changes = 0;
  int rounds = 0;
  int deleted_cols = 0;
  int deleted_rows = 0;
  int bound_only_rounds = 0;
  int requested_coef_changes = 0;

  // Field by field difference of the ten counters; presolve_time 0.
  Statistics operator-(const Statistics& o) const {
    Statistics d;
    d.tsx_applied = tsx_applied - o.tsx_applied;
    d.tsx_conflicts = tsx_conflicts - o.tsx_conflicts;
    d.bound_changes = bound_changes - o.bound_changes;
    d.side_changes = side_changes - o.side_changes;
    d.coef_changes = coef_changes - o.coef_changes;
    d.rounds = rounds - o.rounds;
    d.deleted_cols = deleted_cols - o.deleted_cols;
    d.deleted_rows = deleted_rows - o.deleted_rows;
    d.bound_only_rounds = bound_only_rounds - o.bound_only_rounds;
    d.requested_coef_changes = requested_coef_changes - o.requested_coef_changes;
    return d;
  }
};

enum class Delegator : int32_t { UNDEFINED = 0, FAST = 1, MEDIUM = 2, EXHAUSTIVE = 3, FINAL = 4, TRIVIAL = 5 };
const char* delegator_name(Delegator d);

// Measures one run; adds the elapsed time to its total when it ends. A caller with a time budget of
// its own sets a deadline, which ends the run like the time limit.
class Timer {
 public:
  explicit Timer(double& total) : start_time(std::chrono::steady_clock::now()), total_seconds(total) {}
  ~Timer() { total_seconds += elapsed(); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  double elapsed() const {
    return static_cast<double>(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_time)
                   .count()) /
           1e9;
  }
  bool past_deadline() const { return std::chrono::steady_clock::now() >= deadline; }

  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

 private:
  std::chrono::steady_clock::time_point start_time;
  double& total_seconds;
};

// The time limit is off only at the largest double; the timer's deadline counts as well.
bool time_limit_reached(const Timer& timer);
bool time_limit_reached(const Timer& timer, double limit);

}  // namespace ppl
