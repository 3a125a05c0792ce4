#pragma once
// The base of every presolve method: its name, scheduling settings and the driver's counters.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "presolve/certificate.hpp"
#include "presolve/presolve_types.hpp"
#include "presolve/problem.hpp"
#include "presolve/reductions.hpp"

namespace ppl {

class ProblemUpdate;

enum class TimingClass : int32_t { TIMING_FAST = 0, TIMING_MEDIUM = 1, TIMING_EXHAUSTIVE = 2 };
enum class ColumnScope : int32_t { ANY_COLUMNS = 0, NEEDS_INTEGRAL = 1, NEEDS_CONTINUOUS = 2, NEEDS_BOTH = 3 };

class PresolveMethod {
 public:
  explicit PresolveMethod(std::string name = "unnamed") : name(std::move(name)) {}
  virtual ~PresolveMethod() = default;
  PresolveMethod(const PresolveMethod&) = delete;
  PresolveMethod& operator=(const PresolveMethod&) = delete;

  // Follows a compression of the problem (old index -> new index or -1).
  virtual void compress(const std::vector<int>& rowMapping, const std::vector<int>& colMapping) {
    (void)rowMapping;
    (void)colMapping;
  }
  // True when the method keeps data indexed by rows or columns.
  virtual bool initialize(const Problem& problem) {
    (void)problem;
    return false;
  }
  virtual PresolveStatus execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                 Reductions& reductions, const Timer& timer, int& cause) = 0;
  virtual PresolveStatus execute_symmetries(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                            Reductions& reductions, const Timer& timer) {
    (void)problem;
    (void)update;
    (void)num;
    (void)reductions;
    (void)timer;
    return PresolveStatus::UNCHANGED;
  }

  // The driver's per-method table line.
  void printStats(std::pair<int, int> counts) const;

  std::string name;
  ArgumentType argument = PrimalReasoning;
  double execution_time = 0.0;
  bool enabled = true;
  bool delayed = false;
  bool symmetry_pass = true;
  TimingClass timing = TimingClass::TIMING_EXHAUSTIVE;
  ColumnScope scope = ColumnScope::ANY_COLUMNS;
  int ncalls = 0;
  int nsuccess = 0;
  int unsuccessful_streak = 0;
  int skip_rounds = 0;

 protected:
  void setup(TimingClass t, ColumnScope s, ArgumentType a) {
    timing = t;
    scope = s;
    argument = a;
  }
};

}  // namespace ppl
