#pragma once
// Named wall-clock stopwatches and the per-run record of sub-solver calls.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vavo {

class HgTimer {
 public:
  HgTimer();
  virtual ~HgTimer() = default;

  int clock_def(const char* name);
  double start(int id = 0);
  double stop(int id = 0);
  double read(int id = 0) const;
  bool running(int id = 0) const { return start_times[id] < 0; }
  static double getWallTime();
  // Report of the listed clocks (time, share of the total, of the ideal and of their sum, calls),
  // only the clocks with a share of at least tolerance percent; false when nothing was reported.
  bool reportOnTolerance(const char* grep_stamp, const std::vector<int>& clock_list, double ideal_sum_time = 0,
                         double tolerance_percent_report = 0);

  double initial_start = 1.0;
  int32_t clock_count = 0;
  std::vector<int32_t> call_counts;
  std::vector<double> start_times;
  std::vector<double> total_times;
  std::vector<std::string> names;
  int32_t run_clock = 0;
  int32_t presolve_clock = -1;
  int32_t solve_clock = -1;
  int32_t postsolve_clock = -1;
  bool report_flag = true;
};

// A component's own numbering of clocks held in a shared timer.
struct HgTimerClock {
  HgTimer* timer_pointer_ = nullptr;
  std::vector<int> clock_;
};

struct HgSubSolverCallTime {
  static constexpr int kNumKinds = 12;
  std::vector<std::string> names;
  std::vector<int32_t> call_counts;
  std::vector<double> times;
  void initialise();
  void add(const HgSubSolverCallTime& other, bool analytic_centre);
};

enum SubSolverKind : int {
  kSubSolverMip = 0, kSubSolverDuaSimplexBasis = 1, kSubSolverDuaSimplexNoBasis = 2, kSubSolverPrmSimplexBasis = 3,
  kSubSolverPrmSimplexNoBasis = 4, kSubSolverZipo = 5, kSubSolverIpm = 6, kSubSolverZipoAc = 7, kSubSolverIpmAc = 8,
  kSubSolverPdlp = 9, kSubSolverQpAsm = 10, kSubSolverSubMip = 11
};

}  // namespace vavo
