#pragma once
// Temporary message builder; the core containers replace it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

namespace zr {

struct message_slot {
  uint32_t length = 0;
  char text[2043] = {};
  const char* c_str() const { return text; }
};

struct static_string_store {
  message_slot slots[250];
  uint32_t next_slot = 0;
  std::mutex lock;
};

extern static_string_store sss;

namespace detail {
template <class T>
decltype(auto) ssb_arg(const T& v) {
  if constexpr (std::is_same_v<T, std::string>) return v.c_str();
  else return v;
}
}  // namespace detail

template <class... Ts>
const message_slot& ssb(const char* format, const Ts&... values) noexcept {
  char buffer[2058];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer, sizeof buffer, format, detail::ssb_arg(values)...);
#pragma GCC diagnostic pop
  std::lock_guard<std::mutex> guard(sss.lock);
  message_slot& slot = sss.slots[sss.next_slot];
  size_t n = std::min<size_t>(std::strlen(buffer), 2042);
  std::memcpy(slot.text, buffer, n);
  slot.text[n] = 0;
  slot.length = static_cast<uint32_t>(n);
  sss.next_slot = (sss.next_slot + 1) % 250;
  return slot;
}

}  // namespace zr
