#pragma once
// Number texts shared by the model's messages, dumps and files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace zr::model_detail {

// True when v lies in [-2^63, 2^63) and within 2^-51 of its integral part.
inline bool is_integral_value(double v, int64_t& out) {
  if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return false;
  double ip = std::trunc(v);
  double d = v - ip;
  if (d + 4.440892098500626e-16 >= 0 && d - 4.440892098500626e-16 <= 0) {
    out = static_cast<int64_t>(ip);
    return true;
  }
  return false;
}

// "+inf"/"-inf", integral values as whole numbers, others with the given format.
inline std::string value_text(double v, const char* format) {
  char buf[64];
  int64_t iv = 0;
  if (v == INFINITY) return "+inf";
  if (v == -INFINITY) return "-inf";
  if (is_integral_value(v, iv)) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(iv));
  } else {
    std::snprintf(buf, sizeof buf, format, v);
  }
  buf[42] = 0;
  return buf;
}

// A coefficient as an expression term; later terms carry "+ " before positive values.
inline std::string value_text_plus(double v, bool first) {
  char buf[64];
  int64_t iv = 0;
  if (v == INFINITY) return "+inf";
  if (v == -INFINITY) return "-inf";
  if (is_integral_value(v, iv) && iv != 0) {
    if (iv > 0 && !first) std::snprintf(buf, sizeof buf, "+ %lld", static_cast<long long>(iv));
    else std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(iv));
  } else if (v >= 0 && !first) {
    std::snprintf(buf, sizeof buf, "+ %g", v);
  } else {
    std::snprintf(buf, sizeof buf, "%g", v);
  }
  buf[42] = 0;
  return buf;
}

}  // namespace zr::model_detail
