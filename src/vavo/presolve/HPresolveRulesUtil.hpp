#pragma once
// Small helpers shared by the reduction rules of HPresolve: the early-return on a Result, the rule
// log around one reduction, and the infinity tests of bounds and activities.
#include <cmath>
#include <limits>

#include "vavo/presolve/HPresolve.hpp"
#include "vavo/util/HgCDouble.hpp"

// Returns the Result of a reduction from the caller when it is not kOk.
#define HPRESOLVE_RULE_CHECK(call)                        \
  do {                                                    \
    const auto rule_result_ = (call);                     \
    if (rule_result_ != HPresolve::Result::kOk) return rule_result_; \
  } while (0)

// Rule log around one reduction (inside HPresolve members): the flag read on entry, the log started
// before the first change and closed, with the flag set back, after the last one.
#define HPRESOLVE_LOG_START(flag, rule)       \
  const bool flag = analysis.rule_logging_active_;     \
  if (flag) analysis.startPresolveRuleLog(rule)
#define HPRESOLVE_LOG_STOP(flag, rule)                  \
  do {                                                  \
    analysis.rule_logging_active_ = flag;                        \
    if (flag) analysis.stopPresolveRuleLog(rule);       \
  } while (0)
#define HPRESOLVE_RULE_ALLOWED(rule) (analysis.allowed(rule))

namespace vavo {
namespace presolve {
namespace rules {

enum RuleNumber : int {
  kRuleEmptyRow = 0, kRuleSingletonRow = 1, kRuleRedundantRow = 2, kRuleEmptyCol = 3, kRuleFixedCol = 4,
  kRuleDominatedCol = 5, kRuleForcingRow = 6, kRuleForcingCol = 7, kRuleFreeColSubstitution = 8,
  kRuleDoubletonEquation = 9, kRuleDependentEquations = 10, kRuleDependentFreeCols = 11, kRuleAggregator = 12,
  kRuleParallelRowsAndCols = 13, kRuleSparsify = 14, kRuleProbing = 15, kRuleEnumeration = 16
};


// Quotient of a double-double by a double, refined once so the rounding of the first division is
// corrected by the exact remainder.
inline HgCDouble cdiv(const HgCDouble& a, double b) {
  const double q = a.value() / b;
  if (!std::isfinite(q) || b == 0.0) return HgCDouble(q);
  const HgCDouble r = a - HgCDouble(q) * b;
  return HgCDouble(q) + r.value() / b;
}

inline bool isPlusInf(double v) { return v > std::numeric_limits<double>::max(); }
inline bool isMinusInf(double v) { return v < -std::numeric_limits<double>::max(); }
inline bool isFinite(double v) { return !isPlusInf(v) && !isMinusInf(v); }

// What rounding can leave of sums whose terms reach `magnitude`: a few units of its last place.
inline double roundingOf(double magnitude) { return 16 * std::numeric_limits<double>::epsilon() * magnitude; }

// Rounds up or down after a tolerance shift, leaving values beyond 2^52 unrounded.
inline double ceilTol(double v, double tol) {
  const double s = v - tol;
  return std::fabs(s) < 4503599627370496.0 ? std::ceil(s) : s;
}
inline double floorTol(double v, double tol) {
  const double s = v + tol;
  return std::fabs(s) < 4503599627370496.0 ? std::floor(s) : s;
}

}  // namespace rules
}  // namespace presolve
}  // namespace vavo
