/*
 * Converts option-like text to a clamped 32-bit integer and offers prefix, suffix and hash
 * helpers; the functions share no state.
 */
#include "sat/cdst/cdst_util.hpp"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>


namespace cdst {

bool parse_int_str(const char* text, int& value) {
  if (text == nullptr) return false;
  if (std::strcmp(text, "true") == 0) {
    value = 1;
    return true;
  }
  if (std::strcmp(text, "false") == 0) {
    value = 0;
    return true;
  }
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  if (*p < '0' || *p > '9') return false;
  // One above INT_MAX, so that the magnitude of INT_MIN is still represented exactly; the sign is
  // applied only at the end.
  constexpr int64_t cap = int64_t(1) << 31;
  int64_t mantissa = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    mantissa = mantissa * 10 + (*p - '0');
    if (mantissa > cap) mantissa = cap;  // saturates; the rest of the digits is still read
  }
  int64_t exponent = 0;
  if (*p == 'e') {
    ++p;
    // The digits after 'e' may be absent: "12e" reads as 12.
    for (; *p >= '0' && *p <= '9'; ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > 11) exponent = 11;  // anything above 10 acts as 10
    }
  }
  if (*p != 0) return false;
  if (exponent > 10) exponent = 10;
  // mantissa <= 2^31 and 10^10 < 2^34 keep the product inside 64 bits
  int64_t magnitude = mantissa;
  for (int64_t k = 0; k < exponent && magnitude != 0; ++k) {
    magnitude *= 10;
    if (magnitude > cap) magnitude = cap;
  }
  // With "-3e9" the magnitude passes 2^31 in the ninth round, stops at the cap and gives INT_MIN;
  // "3e9" gives INT_MAX.
  if (negative)
    value = magnitude >= cap ? INT_MIN : static_cast<int>(-magnitude);
  else
    value = magnitude > INT_MAX ? INT_MAX : static_cast<int>(magnitude);
  return true;
}

bool has_prefix(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool has_suffix(const std::string& text, const std::string& suffix) {
  // The size test must come first, or the unsigned subtraction would wrap for a suffix longer than
  // the text.
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

uint64_t hash_string(const std::string& text) { return std::hash<std::string>{}(text); }

}  // namespace cdst
