/*
 * Turns the 32-bit output of a shared Mersenne Twister into bounded integers, reals, booleans and
 * weighted indexes. Integer picks go through draw_range, while reals and weighted choices go
 * through draw_real. Copies of a generator advance the same engine, so a repeatable sequence needs
 * a fixed seed and the same order of calls across all of them.
 */
#include "core/base_random.hpp"

#include <algorithm>
#include <cmath>

#include "core/base_time.hpp"

namespace zr {

// The seed comes from the clock, so a repeatable run must call set_seed after construction.
random_generator::random_generator() : impl(std::make_shared<random_generator_impl>()) {
  impl->engine.seed(static_cast<uint32_t>(get_global_time()));
  // Reseed once with a drawn value so close clock seeds spread further apart.
  impl->engine.seed(static_cast<uint32_t>(generate_int()));
}

void random_generator::set_seed(uint32_t seed) const { impl->engine.seed(seed); }

uint64_t random_generator::draw_range(uint64_t r) const {
  auto& eng = impl->engine;
  if (r < 0xFFFFFFFFULL) {
    uint64_t s = r + 1;
    // The high half of the product is the result, and a low half below 2^32 mod s is redrawn to
    // remove bias. For r = 5, s is 6 and t is 4, so low halves 0 to 3 are rejected. The remainder
    // is computed only when the low half is below s.
    uint64_t m = static_cast<uint64_t>(eng()) * s;
    if (static_cast<uint32_t>(m) < s) {
      uint64_t t = (0x100000000ULL - s) % s;
      while (static_cast<uint32_t>(m) < t) m = static_cast<uint64_t>(eng()) * s;
    }
    return m >> 32;
  }
  if (r == 0xFFFFFFFFULL) return eng();
  uint64_t v = 0;
  uint64_t h = 0;
  do {
    // The high word is drawn within its own bound and a full low word is added; pairs above r are
    // drawn again. For r = 2^32, a high word of 1 passes only with a low word of 0.
    h = draw_range(r >> 32);
    uint64_t high = h << 32;
    v = high + eng();
    if (v <= r && v >= high) break;
  } while (true);
  return v;
}

double random_generator::draw_real(double a, double b) const {
  auto& eng = impl->engine;
  double u1 = eng();
  double u2 = eng();
  double c = (u1 + u2 * 4294967296.0) * 0x1p-64;
  // Rounding to double can lift the fraction to exactly 1, so it is pulled back below.
  if (c >= 1.0) c = std::nextafter(1.0, 0.0);
  return c * (b - a) + a;
}

double random_generator::generate_double() const {
  return draw_real(impl->unit_range.first, impl->unit_range.second);
}

double random_generator::pick_double(double a, double b) const {
  if (a > b) return 0.0;
  return draw_real(a, b);
}

int32_t random_generator::generate_int() const {
  return pick_int(impl->int_range.first, impl->int_range.second);
}

bool random_generator::generate_bool() const {
  return pick_int(impl->bool_range.first, impl->bool_range.second) == 1;
}

int64_t random_generator::generate_s64() const {
  return pick_s64(impl->s64_range.first, impl->s64_range.second);
}

int32_t random_generator::pick_int(int32_t a, int32_t b) const {
  if (b < a) return 0;
  // The subtraction is done in 64 bits because the full int range does not fit in 32. Adding the
  // offset unsigned then wraps correctly: a = -3 with draw 4 gives 1.
  uint64_t r = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint32_t>(a) + draw_range(r)));
}

int64_t random_generator::pick_s64(int64_t a, int64_t b) const {
  if (b < a) return 0;
  uint64_t r = static_cast<uint64_t>(b) - static_cast<uint64_t>(a);
  return static_cast<int64_t>(static_cast<uint64_t>(a) + draw_range(r));
}

uint64_t random_generator::pick_vector_index(uint64_t n) const {
  // Also stops n - 1 from wrapping at n = 0, where the returned 0 is no valid index.
  if (n < 2) return 0;
  return draw_range(n - 1);
}

template <class T>
int32_t random_generator::discrete(const T& weights) const {
  if (weights.size() < 2) return 0;
  std::vector<double> cum(weights.size());
  double sum = 0.0;
  for (auto w : weights) sum += static_cast<double>(w);
  double run = 0.0;
  for (size_t i = 0; i < weights.size(); ++i) {
    run += static_cast<double>(weights[i]) / sum;
    cum[i] = run;
  }
  // Rounding may leave the last sum just under 1, so it is pinned to keep every u covered. Weights
  // 1 and 3 give sums 0.25 and 1, and u = 0.5 picks index 1.
  cum.back() = 1.0;
  double u = draw_real(0.0, 1.0);
  auto it = std::lower_bound(cum.begin(), cum.end(), u);
  if (it == cum.end()) return 0;  // NaN running sums from a zero total
  return static_cast<int32_t>(it - cum.begin());
}

int32_t random_generator::discrete_int(const std::vector<double>& weights) const { return discrete(weights); }
int32_t random_generator::discrete_int(const std::vector<int32_t>& weights) const { return discrete(weights); }
int32_t random_generator::discrete_int(const std::vector<uint32_t>& weights) const { return discrete(weights); }

}  // namespace zr
