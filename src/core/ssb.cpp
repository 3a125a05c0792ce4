/*
 * Formats printf-style text into a caller's buffer, and copies finished text into the next slot of
 * the shared ring.
 */
#include "core/ssb.hpp"

#include <cstdarg>

namespace zr {

constinit static_string_store sss;

namespace detail {
void ssb_format(char* buffer, size_t size, const char* format, ...) noexcept {
  // This empty text is the result when format is null.
  buffer[0] = 0;
  if (format == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, size, format, args);
  va_end(args);
  buffer[size - 1] = 0;
}
}  // namespace detail

const static_string_t<static_string_store::slot_capacity>& static_string_store::store(const char* text) noexcept {
  size_t n = std::strlen(text);
  if (n > slot_capacity) n = slot_capacity;
  // Guards the copy and the advance only; callers read the returned slot after the lock is
  // released.
  std::lock_guard<std::mutex> guard(lock);
  static_string_t<slot_capacity>& slot = slots[next_slot];
  std::memcpy(slot.chars, text, n);
  slot.chars[n] = 0;
  slot.len = static_cast<uint32_t>(n);
  next_slot = next_slot + 1 == slot_count ? 0 : next_slot + 1;
  return slot;
}

}  // namespace zr
