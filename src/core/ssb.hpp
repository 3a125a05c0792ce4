#pragma once
// Message builder: printf-style into a local buffer, then copied into the next slot of a
// process-wide ring of 250 strings. A result lives until the ring comes round again,
// so callers use it at once and never keep the reference.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "core/static_string.hpp"

namespace zr {

struct static_string_store {
  static constexpr uint32_t slot_count = 250;
  static constexpr uint32_t slot_capacity = 2042;
  static constexpr uint32_t buffer_size = 2058;

  static_string_t<slot_capacity> slots[slot_count];
  uint32_t next_slot = 0;  // slot the next call writes, 0..249 outside the lock
  std::mutex lock;

  // Constant-initialised so that it is usable before any dynamic static initialisation.
  constexpr static_string_store() noexcept : static_string_store(std::make_index_sequence<slot_count>{}) {}

  // Copies the terminated text into the next slot and advances the ring.
  const static_string_t<slot_capacity>& store(const char* text) noexcept;

 private:
  template <size_t... I>
  constexpr explicit static_string_store(std::index_sequence<I...>) noexcept
      : slots{((void)I, static_string_t<slot_capacity>(static_string_zero_t{}))...} {}
};

extern constinit static_string_store sss;

namespace detail {
template <class T>
struct ssb_arg_t {
  static const T& get(const T& v) noexcept { return v; }
};
template <>
struct ssb_arg_t<std::string> {
  static const char* get(const std::string& v) noexcept { return v.c_str(); }
};
template <uint32_t N>
struct ssb_arg_t<static_string_t<N>> {
  static const char* get(const static_string_t<N>& v) noexcept { return v.c_str(); }
};
}  // namespace detail

namespace detail {
// printf-style with a size limit; out of line so that the format stays opaque to the caller.
void ssb_format(char* buffer, size_t size, const char* format, ...) noexcept;
}  // namespace detail

template <class... Ts>
const static_string_t<static_string_store::slot_capacity>& ssb(const char* format, const Ts&... values) noexcept {
  char buffer[static_string_store::buffer_size];
  if constexpr (sizeof...(Ts) == 0) {
    detail::ssb_format(buffer, sizeof buffer, format, "");
  } else {
    detail::ssb_format(buffer, sizeof buffer, format, detail::ssb_arg_t<Ts>::get(values)...);
  }
  return sss.store(buffer);
}

// The same text in a string of the caller's own, without a ring slot: for threads that format many
// texts at once (another thread may reuse a slot while this one still reads it).
template <class... Ts>
std::string ssb_text(const char* format, const Ts&... values) {
  char buffer[static_string_store::buffer_size];
  if constexpr (sizeof...(Ts) == 0) {
    detail::ssb_format(buffer, sizeof buffer, format, "");
  } else {
    detail::ssb_format(buffer, sizeof buffer, format, detail::ssb_arg_t<Ts>::get(values)...);
  }
  return buffer;
}

}  // namespace zr
