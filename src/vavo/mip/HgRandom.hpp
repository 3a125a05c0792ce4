#pragma once
// The MIP's deterministic generator: one 64-bit xorshift state; draws come from the pair hashes of
// the shared hash constants, so a MIP solve repeats exactly for a given seed. (The simplex keeps its
// own generator of the same name in vavo::.)
#include <cstdint>
#include <utility>

#include "vavo/util/HgHash.hpp"

namespace vavo {
namespace mip {

class HgRandom {
 public:
  HgRandom() = default;
  explicit HgRandom(uint32_t seed) { setSeed(seed); }

  void setSeed(uint32_t seed) {
    uint64_t c = seed;
    const uint64_t k = static_cast<uint64_t>(seed) + HgHashHelpers::c[3];
    for (;;) {
      const uint64_t d = ((c & 0xffffffffULL) + HgHashHelpers::c[0]) * ((c >> 32) + HgHashHelpers::c[1]);
      const uint64_t h = (((d >> 32) + HgHashHelpers::c[2]) * k) >> 32;
      c = d ^ h;
      if (d != h) break;
    }
    state = c;
  }

  void advance() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
  }

  uint64_t pairHash(int k) const {
    return ((state & 0xffffffffULL) + HgHashHelpers::c[2 * k]) * ((state >> 32) + HgHashHelpers::c[2 * k + 1]);
  }

  // A 31-bit non-negative draw.
  int integer() {
    advance();
    return static_cast<int>(pairHash(0) >> 33);
  }

  // Uniform in [0, 1) with 53 bits.
  double fraction() {
    advance();
    const uint64_t a = pairHash(0) >> 11;
    const uint64_t b = pairHash(1) >> 32;
    return static_cast<double>(a ^ b) * 0x1p-53;
  }

  // Uniform in [0, n) for n >= 2 (callers use 0 for n == 1).
  int integer(int n) {
    int b = 0;
    for (uint32_t v = static_cast<uint32_t>(n - 1); v != 0; v >>= 1) ++b;
    const int shift = 64 - b;
    for (;;) {
      advance();
      for (int i = 0; i < 32; ++i) {
        const uint64_t m = pairHash(i) >> shift;
        if (m < static_cast<uint64_t>(n)) return static_cast<int>(m);
      }
    }
  }

  // Uniform in [a, b).
  double real(double a, double b) { return a + (b - a) * fraction(); }

  template <typename T>
  void shuffle(T* data, int n) {
    for (int m = n; m >= 2; --m) {
      const int r = integer(m);
      std::swap(data[m - 1], data[r]);
    }
  }

  uint64_t state = 0x9eefcacfa6167af6ULL;
};

}  // namespace mip
}  // namespace vavo
