/*
 * Formats byte counts for log texts and wraps raw allocation so that a failure leaves a critical
 * log line before null goes back to the caller.
 */
#include "sat/ksat/ksat_util.hpp"

#include <cstdio>

#include "core/log.hpp"

namespace kis {

// Half a unit is added before each shift, so the figure rounds to nearest: 1536 bytes gives (1536
// + 512) >> 10 = 2 KB. TB is tested before the final branch, which leaves GB for the rest.
std::string byte_size_text(uint64_t b) {
  char buf[64];
  if (b < 1024) std::snprintf(buf, sizeof buf, "%zu bytes", static_cast<size_t>(b));
  else if (b < (uint64_t(1) << 20))
    std::snprintf(buf, sizeof buf, "%zu bytes (%zu KB)", static_cast<size_t>(b), static_cast<size_t>((b + 512) >> 10));
  else if (b < (uint64_t(1) << 30))
    std::snprintf(buf, sizeof buf, "%zu bytes (%zu MB)", static_cast<size_t>(b),
                  static_cast<size_t>((b + (uint64_t(1) << 19)) >> 20));
  else if (b >= (uint64_t(1) << 40))
    std::snprintf(buf, sizeof buf, "%zu bytes (%zu TB)", static_cast<size_t>(b),
                  static_cast<size_t>((b + (uint64_t(1) << 39)) >> 40));
  else
    std::snprintf(buf, sizeof buf, "%zu bytes (%zu GB)", static_cast<size_t>(b),
                  static_cast<size_t>((b + (uint64_t(1) << 29)) >> 30));
  return buf;
}

void* doveru_malloc_bytes(uint64_t bytes) {
  if (bytes == 0) return nullptr;
  void* p = std::malloc(static_cast<size_t>(bytes));
  // Failure is only logged; the caller still gets null and has to handle it.
  if (!p) KSAT_LOG_AT(critical, "doveru_malloc", 46, "out-of-memory allocating %zu bytes", static_cast<size_t>(bytes));
  return p;
}

}  // namespace kis
