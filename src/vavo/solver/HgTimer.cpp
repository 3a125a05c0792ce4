#include "vavo/solver/HgTimer.hpp"

#include <chrono>

#include "vavo/io/HgIO.hpp"

namespace vavo {

HgTimer::HgTimer() {
  run_clock = clock_def("Run VEravud");
  presolve_clock = clock_def("Presolve");
  solve_clock = clock_def("Solve");
  postsolve_clock = clock_def("Postsolve");
}

double HgTimer::getWallTime() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count()) / 1e9;
}

int HgTimer::clock_def(const char* name) {
  const int id = clock_count;
  names.emplace_back(name);
  start_times.push_back(initial_start);
  total_times.push_back(0.0);
  call_counts.push_back(0);
  clock_count++;
  return id;
}

// Misuse of a clock is reported as a debug line; the operation proceeds.
double HgTimer::start(int id) {
  if (id != 9 && id != 10 && start_times[id] <= 0 && report_flag)
    inner_log_d(hgFormatToString("Clock %d - %s - still running\n", id, names[id].c_str()).c_str());
  start_times[id] = -getWallTime();
  return start_times[id];
}

double HgTimer::stop(int id) {
  if (start_times[id] > 0 && report_flag)
    inner_log_d(hgFormatToString("Clock %d - %s - not running\n", id, names[id].c_str()).c_str());
  const double t = getWallTime();
  total_times[id] += t + start_times[id];
  call_counts[id]++;
  start_times[id] = t;
  return t;
}

double HgTimer::read(int id) const {
  if (start_times[id] < 0) return getWallTime() + total_times[id] + start_times[id];
  return total_times[id];
}

void HgSubSolverCallTime::initialise() {
  names = {"MIP", "Dual simplex (basis)", "Dual simplex (no basis)", "Prim simplex (basis)",
           "Prim simplex (no basis)", "ZiPO", "IPM", "ZiPO (AC)", "IPM (AC)", "PDLP", "QP ASM", "Sub-MIP"};
  call_counts.assign(kNumKinds, 0);
  times.assign(kNumKinds, 0.0);
}

void HgSubSolverCallTime::add(const HgSubSolverCallTime& other, bool analytic_centre) {
  for (int k = 0; k < kNumKinds; k++) {
    if (analytic_centre && (k == kSubSolverZipo || k == kSubSolverIpm)) {
      call_counts[k + 2] += other.call_counts[k];
      times[k + 2] += other.times[k];
      continue;
    }
    call_counts[k] += other.call_counts[k];
    times[k] += other.times[k];
  }
}

}  // namespace vavo
