#pragma once
// The clause hash table both internal checkers keep: clauses chained per bucket, keyed by
// their id times one of four odd multipliers.
#include <cstdint>
#include <vector>

#include "core/base_random.hpp"

namespace cdst::checker_hash {

// Odd multipliers from a fixed seed, so runs are reproducible.
inline void draw_nonces(uint64_t (&nonces)[4]) {
  zr::random_generator random;
  random.set_seed(42);
  for (uint64_t& n : nonces) {
    n = uint64_t(random.pick_int(1, 2147483647));
    if (!(n & 1)) n++;
  }
}

// Folds the high bits in for tables below 2^32 buckets; size is a power of two.
inline uint64_t reduce(uint64_t hash, uint64_t size) {
  if (!size) return 0;
  if (size < (uint64_t(1) << 32)) {
    unsigned shift = 32;
    do {
      hash ^= hash >> shift;
      shift >>= 1;
    } while (shift && size < (uint64_t(1) << shift));
  }
  return hash & (size - 1);
}

// Doubles the table (2 buckets when empty) and re-chains every clause.
template <class C>
void double_table(std::vector<C*>& table) {
  uint64_t n = table.empty() ? 2 : 2 * table.size();
  std::vector<C*> bigger(n, nullptr);
  for (C* c : table)
    for (C* next; c; c = next) {
      next = c->next;
      uint64_t h = reduce(c->hash, n);
      c->next = bigger[h];
      bigger[h] = c;
    }
  table.swap(bigger);
}

}  // namespace cdst::checker_hash
