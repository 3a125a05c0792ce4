/*
 * Turns doubles into short text held in fixed strings, as a whole number where the value is
 * integral and through a format or to_chars otherwise. The double conversions settle infinities
 * first, then test whether the value fits a signed 64-bit integer. The display functions allow a
 * tiny tolerance in that test, while the exact one requires strict equality.
 */
#include "core/math/value_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sys/types.h>

namespace zr::math {

namespace {

constexpr double integral_tolerance = 0x1p-51;
constexpr double two_63 = 0x1p63;

bool is_integral(double v) {
  // The range keeps the later cast to a signed 64-bit integer defined; 2^63 itself is excluded
  // because that type ends at 2^63 - 1.
  if (!(v >= -two_63 && v < two_63)) return false;  // NaN fails here too
  const double d = v - std::trunc(v);
  // For 1 + 2^-52, d is 2^-52, inside the tolerance of 2^-51, so the value counts as 1.
  return d + integral_tolerance >= 0 && d - integral_tolerance <= 0;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
template <class... V>
num_string_t formatted(const char* format, V... values) {
  char buf[43];
  num_string_t text;
  int n = std::snprintf(buf, sizeof buf, format, values...);
  // snprintf returns the untruncated length: a result of 60 still means that only 42 characters
  // are in buf.
  if (n > 0) text.set(buf, static_cast<uint32_t>(n > 42 ? 42 : n));
  return text;
}
#pragma GCC diagnostic pop

num_string_t integral_text(const char* format, double v) {
  return formatted(format, static_cast<ssize_t>(std::trunc(v)));
}

}  // namespace

num_string_t value_to_string(double value, const char* format) {
  if (value == std::numeric_limits<double>::infinity()) return num_string_t("+inf");
  if (value == -std::numeric_limits<double>::infinity()) return num_string_t("-inf");
  if (is_integral(value)) return integral_text("%zd", value);
  if (format == nullptr) return num_string_t();
  return formatted(format, value);
}

num_string_t value_to_exact_string(double value) {
  if (value == std::numeric_limits<double>::infinity()) return num_string_t("+inf");
  if (value == -std::numeric_limits<double>::infinity()) return num_string_t("-inf");
  char buf[43];
  std::to_chars_result r;
  // The bound passed to to_chars leaves one byte for the terminator, which to_chars does not
  // write. 1e20 is whole but out of range, so it takes the second branch and gives 1e+20.
  if (value == std::trunc(value) && value >= -two_63 && value < two_63) {
    r = std::to_chars(buf, buf + sizeof buf - 1, static_cast<long long>(value));
  } else {
    r = std::to_chars(buf, buf + sizeof buf - 1, value);
  }
  if (r.ec != std::errc()) return num_string_t();
  *r.ptr = 0;
  return num_string_t(buf);
}

// When first is false, 2.5 gives "+ 2.5" and -3 gives "-3"; with unit_as_sign, 1 shrinks to "+"
// and -1 to "-".
num_string_t value_to_string_plus(double value, bool first, bool unit_as_sign) {
  if (value == std::numeric_limits<double>::infinity()) return num_string_t("+inf");
  if (value == -std::numeric_limits<double>::infinity()) return num_string_t("-inf");
  if (unit_as_sign) {
    if (value + integral_tolerance >= 1 && value - integral_tolerance <= 1) return num_string_t(first ? "" : "+");
    if (value + integral_tolerance >= -1 && value - integral_tolerance <= -1) return num_string_t("-");
  }
  if (value > 0) {
    if (is_integral(value)) return integral_text(first ? "%zd" : "+ %zd", value);
    return formatted(first ? "%g" : "+ %g", value);
  }
  if (value < 0) {
    if (is_integral(value)) return integral_text("%zd", value);
    return formatted("%g", value);
  }
  // Zero and NaN arrive here; NaN fails value >= 0 and so gets no plus.
  return formatted(!first && value >= 0 ? "+ %g" : "%g", value);
}

std::string vector_to_string(const std::vector<int>& list) {
  std::string text;
  for (int v : list) {
    text += ' ';
    text += std::to_string(v);
  }
  return text;
}

}  // namespace zr::math
