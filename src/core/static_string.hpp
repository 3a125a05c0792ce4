/*
 * Stores text beside a counted length, and its methods keep a NUL at chars[len] so that the
 * characters can go straight to C functions. Copies from counted sources pass through
 * copy_as_c_string, which pads with NULs, while set from a C string and the append forms write
 * directly; lengths are clamped to N or to the room left before characters are copied. Comparison
 * stops at the first NUL, whereas size and append go by the counted length, so the two can differ
 * when NULs lie inside the content.
 */
#pragma once
// Fixed-capacity string kept inside the object: never allocates, never fails;
// anything past the capacity is cut silently (the returned length tells).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zr {

// Tag for the constant-initialised form used by static objects (every position NUL).
struct static_string_zero_t {};

// The data members are public: code that writes them directly must restore chars[len] = 0 and len
// <= N, as static_string_store::store does.
template <uint32_t N>
struct static_string_t {
  uint32_t len;       // characters of the content, NULs inside included
  char chars[N + 1];  // chars[len] is always NUL

  static constexpr uint32_t no_limit = UINT32_MAX;
  // get_char, front and back return a reference to this NUL when the requested character does not
  // exist.
  static inline const char s_empty = 0;

  // Writes the first character only; the rest stay indeterminate, unlike in the tagged form below.
  constexpr static_string_t() noexcept : len(0) { chars[0] = 0; }
  explicit constexpr static_string_t(static_string_zero_t) noexcept : len(0), chars{} {}
  static_string_t(const char* text) noexcept : len(0) { set(text); }  // NOLINT: implicit on purpose
  static_string_t(const char* text, uint32_t limit) noexcept : len(0) { set(text, limit); }
  static_string_t(const static_string_t& other) noexcept : len(0) { copy_from(other); }
  // The characters live inside the object, so a move is a copy and the source keeps its text.
  static_string_t(static_string_t&& other) noexcept : len(0) { copy_from(other); }
  static_string_t& operator=(const static_string_t& other) noexcept {
    if (this != &other) copy_from(other);
    return *this;
  }
  static_string_t& operator=(static_string_t&& other) noexcept {
    if (this != &other) copy_from(other);
    return *this;
  }
  ~static_string_t() = default;

  uint32_t set(const char* text, uint32_t max = no_limit) noexcept {
    if (text == nullptr) {
      chars[0] = 0;
      len = 0;
      return 0;
    }
    // The scan ends at the smaller of max and N: with N = 42, a text of 50 characters is cut to
    // 42. memcpy requires that text does not overlap chars.
    const size_t n = bounded_strlen(text, min3(max, N));
    std::memcpy(chars, text, n);
    chars[n] = 0;
    len = static_cast<uint32_t>(n);
    return len;
  }
  // The length is the counted one: five characters with a NUL in third place give len 5, holding
  // two letters and three NULs.
  uint32_t set(const std::string& text, uint32_t max = no_limit) noexcept {
    copy_as_c_string(text.data(), min3(clamp_size(text.size()), max));
    return len;
  }
  uint32_t set(const static_string_t& other, uint32_t max = no_limit) noexcept {
    copy_as_c_string(other.chars, min3(other.len, max));
    return len;
  }
  // text needs no terminator as long as n characters can be read from it.
  uint32_t setn(const char* text, uint32_t n) noexcept {
    if (text == nullptr) return set(static_cast<const char*>(nullptr));
    copy_as_c_string(text, min3(n, N));
    return len;
  }

  // With grow, "ab" and pos 5 give length 6, the gap filled with NULs. A pos of N or more pads the
  // string to N and returns false.
  bool set_char(uint32_t pos, char c, bool grow) noexcept {
    if (grow && pos >= len) resize(pos < N ? pos + 1 : N);
    if (pos < len) {
      chars[pos] = c;
      return true;
    }
    return false;
  }

  static_string_t& append(const char* text) noexcept {
    if (text == nullptr) return *this;
    // N - len cannot wrap below zero because len never exceeds N.
    const size_t k = bounded_strlen(text, N - len);
    std::memcpy(chars + len, text, k);
    len += static_cast<uint32_t>(k);
    chars[len] = 0;
    return *this;
  }
  static_string_t& append(const std::string& text) noexcept {
    const uint32_t k = min3(clamp_size(text.size()), N - len);
    std::memcpy(chars + len, text.data(), k);
    len += k;
    chars[len] = 0;
    return *this;
  }
  static_string_t& append(const static_string_t& other) noexcept {
    // k is fixed before len changes, so appending "ab" to itself gives "abab".
    const uint32_t k = min3(other.len, N - len);
    std::memmove(chars + len, other.chars, k);  // other may be this string
    len += k;
    chars[len] = 0;
    return *this;
  }
  void push_back(char c) noexcept {
    if (len >= N) return;
    chars[len++] = c;
    chars[len] = 0;
  }

  uint32_t resize(uint32_t n) noexcept {
    uint32_t m = min3(n, N);
    if (m == len) return len;
    // Characters past the old end may be left over from an earlier, longer text, so they are
    // zeroed before they count as content.
    if (m > len) std::memset(chars + len, 0, m - len);
    len = m;
    chars[m] = 0;
    return len;
  }
  void set_zero() noexcept {
    std::memset(chars, 0, sizeof chars);
    len = 0;
  }
  void clear() noexcept {
    len = 0;
    chars[0] = 0;
  }

  static_string_t& set_int(int32_t v) noexcept { return format_value("%d", v); }
  static_string_t& set_uint(uint32_t v) noexcept { return format_value("%u", v); }
  static_string_t& set_int64(int64_t v) noexcept { return format_value("%zd", static_cast<ssize_t>(v)); }
  static_string_t& set_uint64(uint64_t v) noexcept {
    return format_value("%zu", static_cast<size_t>(v));
  }

  // Changes A to Z only, which lie 32 below their small letters in ASCII; other bytes, such as
  // those of UTF-8 sequences, stay.
  void do_lower_case() noexcept {
    for (uint32_t i = 0; i < len; ++i)
      if (chars[i] >= 'A' && chars[i] <= 'Z') chars[i] = static_cast<char>(chars[i] + 32);
  }

  int compare(const char* text) const noexcept { return std::strcmp(chars, text); }
  int compare(const std::string& text) const noexcept { return std::strcmp(chars, text.c_str()); }
  int compare(const static_string_t& other) const noexcept { return std::strcmp(chars, other.chars); }

  const char& get_char(uint32_t i) const noexcept { return i < len ? chars[i] : s_empty; }
  const char& front() const noexcept { return get_char(0); }
  const char& back() const noexcept { return len > 0 ? chars[len - 1] : s_empty; }
  const char* c_str() const noexcept { return chars; }
  const char* data() const noexcept { return chars; }
  uint32_t size() const noexcept { return len; }
  uint32_t length() const noexcept { return len; }
  static constexpr uint32_t max_size() noexcept { return N; }
  bool empty() const noexcept { return len == 0; }
  // Ends at the first NUL, so the result can be shorter than size().
  std::string to_std_string() const { return std::string(chars); }

  friend bool operator==(const static_string_t& a, const static_string_t& b) noexcept {
    return a.compare(b) == 0;
  }

 private:
  // The third bound defaults to N, so a call with two numbers cannot exceed the capacity.
  static constexpr uint32_t min3(uint32_t a, uint32_t b, uint32_t c = N) noexcept {
    uint32_t m = a < b ? a : b;
    return m < c ? m : c;
  }
  // Clamps before narrowing: a size of 2^32 + 3 would otherwise turn into 3.
  static uint32_t clamp_size(size_t n) noexcept { return n > N ? N : static_cast<uint32_t>(n); }
  static size_t bounded_strlen(const char* text, size_t limit) noexcept {
    return ::strnlen(text, limit);  // never reads past the terminator
  }
  // First n characters, stopping at a NUL of the source; the rest up to n becomes NUL.
  // The source may be this string's own characters.
  void copy_as_c_string(const char* src, uint32_t n) noexcept {
    size_t k = bounded_strlen(src, n);
    std::memmove(chars, src, k);
    // Padding comes after the move, because a source inside this string could lose characters
    // still to be moved.
    if (k < n) std::memset(chars + k, 0, n - k);
    len = n;
    chars[n] = 0;
  }
  void copy_from(const static_string_t& other) noexcept { copy_as_c_string(other.chars, min3(other.len, N)); }
  template <class V>
  static_string_t& format_value(const char* fmt, V v) noexcept {
    set_zero();
    int written = std::snprintf(chars, N + 1, fmt, v);
    // snprintf reports the length it wanted: 123456 with N = 4 returns 6, while chars holds "1234"
    // and len becomes 4.
    len = written < 0 ? 0 : min3(static_cast<uint32_t>(written), N);
    return *this;
  }
};

}  // namespace zr

// Keys of unordered maps: equal as C strings, hashed over the counted length.
template <uint32_t N>
struct std::equal_to<zr::static_string_t<N>> {
  bool operator()(const zr::static_string_t<N>& a, const zr::static_string_t<N>& b) const noexcept {
    return a == b;
  }
};

template <uint32_t N>
struct std::hash<zr::static_string_t<N>> {
  size_t operator()(const zr::static_string_t<N>& s) const noexcept {
    return std::hash<std::string_view>{}(std::string_view(s.chars, s.len));
  }
};
