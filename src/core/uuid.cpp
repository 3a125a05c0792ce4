/*
 * Converts 128-bit identifiers between text and 16 bytes, hashes them and draws random ones.
 * Generation writes 32 hex digits and passes them through the same parser as outside text, so both
 * share one byte order.
 */
#include "core/uuid.hpp"

#include <mutex>

#include "core/base_random.hpp"

namespace zr {

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}
}  // namespace

bool uuid::set(const std::string& text) {
  // The length is tested before separators are dropped; a shorter text leaves the old value in
  // place.
  if (text.size() < 32) return false;
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    if (c == '{' || c == '}' || c == '[' || c == ']' || c == '(' || c == ')' || c == '-' || c == ' ') continue;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    s.push_back(c);
  }
  for (auto& b : data) b = 0;
  for (size_t i = 0; i < 16 && 2 * i < s.size(); ++i) {
    int hi = hex_value(s[2 * i]);
    int lo = 2 * i + 1 < s.size() ? hex_value(s[2 * i + 1]) : 0;
    // The high digit comes first: "3f" gives 3 * 16 + 15 = 63.
    data[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return !is_nil();
}

bool uuid::is_nil() const {
  for (auto b : data)
    if (b != 0) return false;
  return true;
}

std::string uuid::to_string() const {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
    // Dashes after these bytes give the 8-4-4-4-12 layout, 36 characters in all.
    if (i == 3 || i == 5 || i == 7 || i == 9) out.push_back('-');
  }
  return out;
}

uint64_t uuid::hash() const {
  uint64_t h = data[0] + 0x9e3779b9ULL;
  for (int i = 1; i < 16; ++i) h ^= data[i] + 0x9e3779b9ULL + (h << 6) + (h >> 2);
  return h;
}

uuid& uuid::generate_uuid() {
  static std::once_flag once;
  static random_generator* gen = nullptr;
  std::call_once(once, [] { gen = new random_generator(); });
  static const char digits[] = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 32; ++i) {
    // Digit 12 is the version, 4 for random; it makes byte 6 at least 0x40, so the result is never
    // nil.
    if (i == 12) text[i] = '4';
    else if (i == 16) text[i] = digits[gen->pick_int(8, 11)];
    else text[i] = digits[gen->pick_int(0, 15)];
  }
  set(text);
  return *this;
}

bool uuid::generate_new_uuid() { return !generate_uuid().is_nil(); }

}  // namespace zr
