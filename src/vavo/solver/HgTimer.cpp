/*
 * Keeps wall-clock stopwatches in parallel vectors indexed by the id that clock_def returns, and
 * tallies sub-solver calls by kind. The sign of a clock's start time holds its state: start stores
 * the negated current time, while stop adds the elapsed time to the total and stores a positive
 * time. Reading a running clock adds its open interval without stopping it. The tolerance report
 * is built from such reads and the call counts and changes no clock.
 */
#include "vavo/solver/HgTimer.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "vavo/io/HgIO.hpp"

namespace vavo {

HgTimer::HgTimer() {
  // The first clock defined gets id 0, which is also the default id of start, stop, read and
  // running, so the run clock has to stay first.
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
  // The positive initial value marks the new clock as stopped.
  start_times.push_back(initial_start);
  total_times.push_back(0.0);
  call_counts.push_back(0);
  clock_count++;
  return id;
}

// Misuse of a clock is reported on standard output; the operation proceeds.
double HgTimer::start(int id) {
  if (id != 9 && id != 10 && start_times[id] <= 0 && report_flag)
    std::printf("Clock %d - %s - still running\n", id, names[id].c_str());
  start_times[id] = -getWallTime();
  return start_times[id];
}

double HgTimer::stop(int id) {
  if (start_times[id] > 0 && report_flag)
    std::printf("Clock %d - %s - not running\n", id, names[id].c_str());
  const double t = getWallTime();
  // The start time of a running clock is negative, so this sum is a difference: started at 100
  // (stored as -100) and stopped at 103, it adds 3.
  total_times[id] += t + start_times[id];
  call_counts[id]++;
  start_times[id] = t;
  return t;
}

double HgTimer::read(int id) const {
  if (start_times[id] < 0) return getWallTime() + total_times[id] + start_times[id];
  return total_times[id];
}

bool HgTimer::reportOnTolerance(const char* stamp, const std::vector<int>& ids, double ideal, double tolerance) {
  // A developer report: printed on standard output.
  auto line = [](const std::string& text) { std::fputs(text.c_str(), stdout); };
  const double total = read(run_clock);
  if (!report_flag || ids.empty()) return false;
  int64_t sum_calls = 0;
  double sum_time = 0;
  for (int id : ids) {
    if (id != 9 && id != 10 && start_times[id] <= 0)
      line(hgFormatToString("Clock %d - %s - still running\n", id, names[id].c_str()));
    sum_calls += call_counts[id];
    sum_time += read(id);
  }
  // Calls are counted on stop, so clocks that were never stopped give no report, even while one of
  // them runs.
  if (sum_calls == 0 || sum_time < 0) return false;
  std::vector<double> share(ids.size(), 0.0);
  double max_share = 0;
  for (size_t k = 0; k < ids.size(); k++) {
    share[k] = sum_time > 0 ? 100 * read(ids[k]) / sum_time : 0;
    max_share = std::max(max_share, share[k]);
  }
  // With times 3 and 1 the shares are 75 and 25 percent: a tolerance of 80 reports nothing, one of
  // 30 lists the first clock only, and SUM still covers both.
  if (max_share < tolerance) return false;
  std::string head = hgFormatToString("%s-time  Operation                       :    Time     ( Total", stamp);
  if (ideal > 0) head += ";  Ideal";
  line(head + ";  Local):    Calls  Time/Call\n");
  const double total_div = total > 0 ? total : 1;
  for (size_t k = 0; k < ids.size(); k++) {
    const int id = ids[k];
    const int calls = call_counts[id];
    // Skipping clocks without a completed call also keeps the division by calls below valid.
    if (calls <= 0 || (tolerance > 0 && share[k] < tolerance)) continue;
    const double t = read(id);
    std::string text = hgFormatToString("%s-time  %-32s: %11.4e (%5.1f%%", stamp, names[id].c_str(), t, 100 * t / total_div);
    if (ideal > 0) text += hgFormatToString("; %5.1f%%", 100 * t / ideal);
    text += hgFormatToString("; %5.1f%%):%9ld %11.4e\n", share[k], static_cast<long>(calls), t / calls);
    line(text);
  }
  std::string sum = hgFormatToString("%s-time  SUM                             : %11.4e (%5.1f%%", stamp, sum_time,
                                     100 * sum_time / total_div);
  if (ideal > 0) sum += hgFormatToString("; %5.1f%%", 100 * sum_time / ideal);
  line(sum + hgFormatToString("; %5.1f%%)\n", 100.0));
  line(hgFormatToString("%s-time  TOTAL                           : %11.4e\n", stamp, total));
  return true;
}

void HgSubSolverCallTime::initialise() {
  // The order must match SubSolverKind, whose values index all three vectors.
  names = {"MIP", "Dual simplex (basis)", "Dual simplex (no basis)", "Prim simplex (basis)",
           "Prim simplex (no basis)", "ZiPO", "IPM", "ZiPO (AC)", "IPM (AC)", "PDLP", "QP ASM", "Sub-MIP"};
  call_counts.assign(kNumKinds, 0);
  times.assign(kNumKinds, 0.0);
}

void HgSubSolverCallTime::add(const HgSubSolverCallTime& other, bool analytic_centre) {
  for (int k = 0; k < kNumKinds; k++) {
    if (analytic_centre && (k == kSubSolverZipo || k == kSubSolverIpm)) {
      // The analytic centre kinds sit two places after their plain ones (5 to 7, 6 to 8); entries
      // that other already holds under 7 and 8 are added there too.
      call_counts[k + 2] += other.call_counts[k];
      times[k + 2] += other.times[k];
      continue;
    }
    call_counts[k] += other.call_counts[k];
    times[k] += other.times[k];
  }
}

}  // namespace vavo
