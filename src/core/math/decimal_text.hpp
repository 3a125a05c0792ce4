#pragma once
// The quick path of reading a decimal number: "[-]digits[.digits][(e|E)[+-]digits]" whose value is
// an integer of at most 19 digits times a power of ten within 10^±22. Up to 2^53 both factors are
// exact doubles, so one multiplication or division rounds correctly; above, the product or quotient
// is formed exactly in 128 bits and rounded once. Either gives what a full reader (from_chars) gives.
// Anything else (more digits, larger exponents, other forms) is left to that reader.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr::math {

namespace detail {

// The double nearest to n * 2^shift (ties to even), n > 2^53; `sticky` says that nonzero bits lie
// below n. The result is a normal number for every call below.
inline double round_wide(unsigned __int128 n, int shift, bool sticky) {
  const uint64_t high = static_cast<uint64_t>(n >> 64);
  const int top = high != 0 ? 127 - __builtin_clzll(high) : 63 - __builtin_clzll(static_cast<uint64_t>(n));
  const int drop = top - 53;  // keeps 54 bits: the 53 of the result and the rounding bit
  const uint64_t kept = static_cast<uint64_t>(n >> drop);
  sticky = sticky || (n & ((static_cast<unsigned __int128>(1) << drop) - 1)) != 0;
  uint64_t m = kept >> 1;
  if ((kept & 1) != 0 && (sticky || (m & 1) != 0)) ++m;  // m may reach 2^53: still exact
  const int exponent = shift + drop + 1;
  const uint64_t bits = static_cast<uint64_t>(1023 + exponent) << 52;
  double scale;
  __builtin_memcpy(&scale, &bits, sizeof scale);
  return static_cast<double>(m) * scale;
}

// mantissa * 10^scale correctly rounded for 2^53 < mantissa < 2^64 and |scale| <= 22, where one
// floating multiplication would round twice: 5^22 < 2^52, so the product, or the quotient with 64
// extra bits and a remainder flag, is exact in 128 bits before the one rounding.
inline double wide_decimal(uint64_t mantissa, int scale) {
  static constexpr uint64_t c_fives[23] = {1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull,
                                           390625ull, 1953125ull, 9765625ull, 48828125ull, 244140625ull,
                                           1220703125ull, 6103515625ull, 30517578125ull, 152587890625ull,
                                           762939453125ull, 3814697265625ull, 19073486328125ull,
                                           95367431640625ull, 476837158203125ull, 2384185791015625ull};
  const uint64_t five = c_fives[scale < 0 ? -scale : scale];
  if (scale >= 0) return round_wide(static_cast<unsigned __int128>(mantissa) * five, scale, false);
  const unsigned __int128 wide = static_cast<unsigned __int128>(mantissa) << 64;
  const unsigned __int128 quotient = wide / five;
  return round_wide(quotient, scale - 64, quotient * five != wide);
}

// True when the 8 bytes at p are all decimal digits.
inline bool eight_digits(const char* p) {
  uint64_t v;
  __builtin_memcpy(&v, p, 8);
  return (((v & 0xF0F0F0F0F0F0F0F0ull) | (((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ==
          0x3333333333333333ull);
}

// The value of 8 decimal digits at p (first digit most significant), by pairs, quads and the whole
// word instead of eight multiply-adds.
inline uint64_t eight_digit_value(const char* p) {
  uint64_t v;
  __builtin_memcpy(&v, p, 8);
  v -= 0x3030303030303030ull;
  v = (v * 10) + (v >> 8);  // pairs in bytes 0, 2, 4, 6 (little end first)
  v = (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  return v;
}

// Appends the digits from p on to `mantissa` (wrapping past 19 digits); returns where they end.
inline const char* read_digits(const char* p, const char* end, uint64_t& mantissa) {
  while (end - p >= 8 && eight_digits(p)) {
    mantissa = mantissa * 100000000u + eight_digit_value(p);
    p += 8;
  }
  while (p != end && static_cast<unsigned>(*p - '0') < 10u) mantissa = mantissa * 10 + static_cast<uint64_t>(*p++ - '0');
  return p;
}

}  // namespace detail

// True, with `value`, when `text` as a whole is a number of the quick form; `decimal` tells whether
// it had a fraction point or an exponent (readers treat plain integers apart).
inline bool read_decimal_quick(std::string_view text, double& value, bool& decimal) {
  static constexpr double c_powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  const auto is_digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
  const char* const number = p;
  while (p != end && *p == '0') ++p;  // leading zeros carry no digit
  uint64_t mantissa = 0;              // wraps past 19 digits; such numbers are refused below
  const char* first = p;
  p = detail::read_digits(p, end, mantissa);
  ptrdiff_t digits = p - first;
  int scale = 0;  // power of ten applied to mantissa
  bool any = p != number;
  decimal = false;
  if (p != end && *p == '.') {
    decimal = true;
    const char* fraction = ++p;
    if (mantissa == 0)
      while (p != end && *p == '0') ++p;
    first = p;
    p = detail::read_digits(p, end, mantissa);
    digits += p - first;
    scale = -static_cast<int>(p - fraction);
    any = any || p != fraction;
  }
  if (digits > 19) return false;
  if (!any) return false;
  if (p != end && (*p == 'e' || *p == 'E')) {
    decimal = true;
    ++p;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    int exponent = 0;
    const char* exponent_start = p;
    for (; p != end && is_digit(*p); ++p) {
      if (exponent > 1000) return false;
      exponent = exponent * 10 + (*p - '0');
    }
    if (p == exponent_start) return false;
    scale += down ? -exponent : exponent;
  }
  if (p != end) return false;
  double v = static_cast<double>(mantissa);
  if (mantissa != 0) {
    if (scale < -22 || scale > 22) return false;
    if (mantissa <= (uint64_t{1} << 53))
      v = scale < 0 ? v / c_powers[-scale] : v * c_powers[scale];
    else
      v = detail::wide_decimal(mantissa, scale);
  }
  value = negative ? -v : v;
  return true;
}

}  // namespace zr::math
