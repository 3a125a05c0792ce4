#pragma once
// Ratio tests of the active-set loop: how far a direction may go before a row or variable meets a
// bound, and which constraint then joins the working set.
#include <vector>

#include "vavo/qp/qp_records.hpp"

namespace vavo {

struct RatioTestResult {
  int limiting_constraint = -1;  // constraint number, -1 when nothing blocks
  bool at_lower = false;         // reached at its lower bound (its direction entry is negative)
  double step = 0.0;
};

// Dispatches on settings.ratio_test; step_start is the largest step wanted.
RatioTestResult ratiotest(Runtime& runtime, const QpVector& d, const QpVector& Ad, double step_start);
RatioTestResult ratiotest_textbook(Runtime& runtime, const QpVector& d, const QpVector& Ad, Instance& bounds,
                                   double step_start);
// Copy of the instance with every finite bound widened by ratio_test_bound_relaxation.
Instance ratiotest_relax_instance(Runtime& runtime);

// Position of the first element equal to value, or -1.
int indexof(const std::vector<int>& list, int value);

}  // namespace vavo
