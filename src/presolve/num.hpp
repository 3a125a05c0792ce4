#pragma once
// Flag bytes of rows, columns and problems, and the tolerances with the comparisons built on them.
#include <cmath>
#include <cstdint>

namespace ppl {

// A bit set of an enumeration in one byte.
template <class E>
class Flags {
 public:
  constexpr Flags() = default;
  constexpr explicit Flags(uint8_t bits) : state(bits) {}
  template <class... A>
  constexpr bool test(A... f) const {
    return (state & (static_cast<uint8_t>(f) | ...)) != 0;
  }
  template <class... A>
  constexpr bool all(A... f) const {
    const uint8_t m = (static_cast<uint8_t>(f) | ...);
    return (state & m) == m;
  }
  constexpr bool test_mask(uint8_t mask) const { return (state & mask) != 0; }
  template <class... A>
  constexpr void set(A... f) {
    state = static_cast<uint8_t>(state | (static_cast<uint8_t>(f) | ...));
  }
  template <class... A>
  constexpr void unset(A... f) {
    state = static_cast<uint8_t>(state & ~(static_cast<uint8_t>(f) | ...));
  }
  constexpr void set_mask(uint8_t mask) { state = static_cast<uint8_t>(state | mask); }
  constexpr void unset_mask(uint8_t mask) { state = static_cast<uint8_t>(state & ~mask); }
  constexpr uint8_t bits() const { return state; }
  constexpr bool operator==(const Flags&) const = default;

 private:
  uint8_t state = 0;
};

enum class ColFlag : uint8_t {
  LowerBoundInfinite = 1,
  LowerBoundHuge = 2,
  UpperBoundInfinite = 4,
  UpperBoundHuge = 8,
  IntegralColumn = 16,
  FixedColumn = 32,
  EliminatedColumn = 64,
  ImpliedIntegralColumn = 128,
};

enum class RowFlag : uint8_t {
  LeftSideInfinite = 1,
  RightSideInfinite = 2,
  EqualityRow = 4,
  RedundantRow = 16,
};

enum class ProblemFlag : uint8_t {
  ContinuousProblem = 4,
  PseudoBooleanProblem = 8,
};

// Masks of column flags in common use.
inline constexpr uint8_t kLbUseless = 1 | 2;   // lower bound infinite or huge
inline constexpr uint8_t kUbUseless = 4 | 8;   // upper bound infinite or huge
inline constexpr uint8_t kSomeInf = 1 | 4;     // some bound infinite
inline constexpr uint8_t kInactive = 32 | 64;  // fixed or eliminated
inline constexpr uint8_t kIntegral = 16 | 128; // integral or implied integral

// Doubles of this magnitude and more are integers already: rounding leaves them alone.
inline constexpr double kIntegralMagnitude = 4503599627370496.0;  // 2^52
inline double safe_floor(double x) { return std::fabs(x) < kIntegralMagnitude ? std::floor(x) : x; }
inline double safe_ceil(double x) { return std::fabs(x) < kIntegralMagnitude ? std::ceil(x) : x; }
// floor(x + 0.5), x + 0.5 unchanged at 2^52 and above.
inline double safe_round(double x) {
  const double h = x + 0.5;
  return std::fabs(h) < kIntegralMagnitude ? std::floor(h) : h;
}

// The safe margin of activity tests (2^-42).
inline constexpr double kSafeMargin = 2.2737367544323206e-13;

struct Num {
  double epsilon = 1e-9;
  double feasibilityTolerance = 1e-6;
  double hugeValue = 1e8;
  bool useAbsoluteFeasibility = true;

  bool nearZero(double x) const { return std::fabs(x) <= epsilon; }
  bool nearEqual(double a, double b) const { return std::fabs(a - b) <= epsilon; }
  double feasDifference(double a, double b) const {
    const double d = a - b;
    if (useAbsoluteFeasibility) return d;
    const double m = std::fmax(std::fabs(a), std::fabs(b));
    return m > 1 ? d / m : d;
  }
  bool feasLessEqual(double a, double b) const { return feasDifference(a, b) <= feasibilityTolerance; }
  bool feasGreaterEqual(double a, double b) const { return feasDifference(a, b) >= -feasibilityTolerance; }
  bool feasLess(double a, double b) const { return feasDifference(a, b) < -feasibilityTolerance; }
  bool feasGreater(double a, double b) const { return feasDifference(a, b) > feasibilityTolerance; }
  bool feasEqual(double a, double b) const { return std::fabs(feasDifference(a, b)) <= feasibilityTolerance; }
  bool hugeMagnitude(double x) const { return std::fabs(x) >= hugeValue; }
  // A single difference d against 0: d itself, or d / max(1, |d|) in relative mode.
  double feasScaled(double d) const {
    if (useAbsoluteFeasibility) return d;
    const double m = std::fabs(d);
    return m > 1 ? d / m : d;
  }
  // |x - round(x)| <= epsilon.
  bool isIntegral(double x) const { return std::fabs(x - safe_round(x)) <= epsilon; }
};

// Plain relative difference (a - b) / max(|a|, |b|) when that exceeds 1, in both modes.
inline double relative_difference(double a, double b) {
  const double m = std::fmax(std::fabs(a), std::fabs(b));
  return m > 1 ? (a - b) / m : a - b;
}

// Compensated (two-sum) summation.
class CompensatedSum {
 public:
  void add(double y) {
    const double t = sum + y;
    const double z = t - sum;
    error += (sum - (t - z)) + (y - z);
    sum = t;
  }
  double get() const { return sum + error; }

 private:
  double sum = 0.0;
  double error = 0.0;
};

}  // namespace ppl
