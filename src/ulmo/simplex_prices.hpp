#pragma once
// Prices of the simplex candidates: the entering column of the primal (d_j^2 / w_j) and the
// leaving row of the dual (its bound violation, squared or not, over the row's weight). They are
// kept per candidate and repriced only for the candidates a pivot touched; recompute() makes
// them stale, and the next choice then reprices every candidate.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/base_random.hpp"

namespace zr::ulmo {

// The choice when nothing qualifies.
inline constexpr int64_t no_candidate = -1;
// Two prices within this of each other are tied.
inline constexpr double price_tie = 0x1p-51;

struct base_price {
  std::vector<double> prices;
  bool stale = true;  // every price is recomputed before the next choice
  bool use_random_tie_break = true;
  zr::random_generator random;  // the ties' draws
  std::vector<std::function<void()>> callbacks;

  void seed(uint64_t s) { random.set_seed(static_cast<uint32_t>(s)); }
  void recompute() { stale = true; }
  void add_callback(std::function<void()> f) { callbacks.push_back(std::move(f)); }
  void notify_callbacks() const {
    for (const auto& f : callbacks) f();
  }
  // Uniform over [0, n).
  size_t pick_vector_index(size_t n) { return static_cast<size_t>(random.pick_vector_index(n)); }
};

// The candidate with the largest price; the prices tied with it give one at random (with
// use_random_tie_break) or the smallest index. no_candidate when there are no prices or none
// is above zero. ties is scratch space.
int64_t choose_best_price(base_price& p, std::vector<int32_t>& ties);

// Listeners of a source of the prices (the reduced costs, the primal or the dual weights).
struct price_listeners {
  std::vector<std::function<void()>> fns;
  void add(std::function<void()> f) { fns.push_back(std::move(f)); }
  void clear() { fns.clear(); }
  void notify() const {
    for (const auto& f : fns) f();
  }
};

}  // namespace zr::ulmo
