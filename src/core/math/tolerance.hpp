#pragma once
// Tolerances of the numeric templates. Every test is written with >= and <= so that
// NaN is never zero, never one and never equal to anything.
#include <cmath>
#include <type_traits>

namespace zr::math {

inline constexpr double zero_tolerance = 0x1p-51;  // twice the double machine epsilon

template <class T>
struct tolerances;
template <>
struct tolerances<double> {
  static constexpr double zero = 0x1p-51;     // zero, one and equality tests
  static constexpr double integer = 0x1p-52;  // fractional part of integrality tests
};
template <>
struct tolerances<float> {
  static constexpr float zero = 0x1p-22f;
  static constexpr float integer = 0x1p-23f;
};

template <class T>
inline bool is_zero_value(const T& x) {
  constexpr T tol = tolerances<T>::zero;
  return x + tol >= T(0) && x - tol <= T(0);
}

// x lies within the zero tolerance of y.
template <class T>
inline bool is_near_value(const T& x, const T& y) {
  constexpr T tol = tolerances<T>::zero;
  return x + tol >= y && x - tol <= y;
}

// b equals a: b lies within the zero tolerance of a, the bounds formed from a.
template <class T>
inline bool is_equal_value(const T& b, const T& a) {
  constexpr T tol = tolerances<T>::zero;
  return b <= a + tol && b >= a - tol;
}

template <class T>
inline bool is_integer_value(const T& x) {
  constexpr T eps = tolerances<T>::integer;
  T integral;
  T f = std::fabs(std::modf(x, &integral));
  return (f + eps >= T(0) && f - eps <= T(0)) || (f + eps >= T(1) && f - eps <= T(1));
}

// Square root in double; the float instances round the result back to float.
template <class T>
inline T sqrt_in_double(T s) {
  return static_cast<T>(std::sqrt(static_cast<double>(s)));
}

}  // namespace zr::math
