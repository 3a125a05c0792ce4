#pragma once
// Small text and arithmetic helpers of the KSAT solver.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/log.hpp"
#include "sat/ksat/ksat_types.hpp"

// A KSAT log line whose record carries a fixed function name and source line: log readers search
// the records for them.
#define KSAT_LOG_AT(lvl, fn, line_number, ...) \
  ZR_LOGLN(::zr::logs::level_type::lvl, ksat, fn, line_number, __VA_ARGS__)

namespace kis {

// "%zu bytes", followed by the rounded KB, MB, GB or TB figure from 1024 bytes on.
std::string byte_size_text(uint64_t bytes);

inline double percent(double part, double whole) { return whole != 0 ? 100.0 * part / whole : 0.0; }
inline double average(double part, double whole) { return whole != 0 ? part / whole : 0.0; }

// Raw allocation with a critical line on failure; null for 0 bytes.
void* doveru_malloc_bytes(uint64_t bytes);
template <class T>
T* doveru_malloc(uint64_t bytes) {
  return static_cast<T*>(doveru_malloc_bytes(bytes));
}

// The comparison sort of the small sorts: quick sort with a median-of-three pivot on every range
// longer than 10 (the pending ranges wait on 'sorter' as first << 32 | last), then one
// insertion-sort pass over the whole array.
template <class T, class Less>
void quick_sort(T* a, size_t n, std::vector<uint64_t>& sorter, Less less) {
  if (n < 2) return;
  const size_t base = sorter.size();
  size_t l = 0, r = n - 1;
  for (;;) {
    while (r - l > 10) {
      const size_t m = l + (r - l) / 2;
      std::swap(a[m], a[r - 1]);
      if (less(a[r - 1], a[l])) std::swap(a[r - 1], a[l]);
      if (less(a[r], a[l])) std::swap(a[r], a[l]);
      if (less(a[r], a[r - 1])) std::swap(a[r], a[r - 1]);
      const T pivot = a[r - 1];  // a[l] <= pivot <= a[r]: both scans stop inside the range
      size_t i = l, j = r - 1;
      for (;;) {
        while (less(a[++i], pivot)) {
        }
        while (less(pivot, a[--j])) {
        }
        if (i >= j) break;
        std::swap(a[i], a[j]);
      }
      std::swap(a[i], a[r - 1]);
      // the larger part waits, the smaller one goes on
      if (i - l < r - i) {
        sorter.push_back((uint64_t(i + 1) << 32) | r);
        r = i - 1;
      } else {
        sorter.push_back((uint64_t(l) << 32) | (i - 1));
        l = i + 1;
      }
    }
    if (sorter.size() == base) break;
    const uint64_t range = sorter.back();
    sorter.pop_back();
    l = static_cast<size_t>(range >> 32);
    r = static_cast<size_t>(range & 0xFFFFFFFFu);
  }
  for (size_t i = 1; i < n; i++) {
    T x = a[i];
    size_t j = i;
    for (; j > 0 && less(x, a[j - 1]); j--) a[j] = a[j - 1];
    a[j] = x;
  }
}

// Stable LSD radix sort of 'n' items by a 32- or 64-bit key; 'scratch' holds n items.
template <class T, class Key>
void radix_sort(T* items, T* scratch, size_t n, Key key, unsigned key_bytes) {
  if (n < 2) return;
  uint64_t all_and = ~uint64_t(0), all_or = 0;
  for (size_t i = 0; i < n; i++) {
    const uint64_t k = key(items[i]);
    all_and &= k;
    all_or |= k;
  }
  T* src = items;
  T* dst = scratch;
  size_t count[256];
  for (unsigned shift = 0; shift < 8 * key_bytes; shift += 8) {
    if (((all_and >> shift) & 0xFF) == ((all_or >> shift) & 0xFF)) continue;
    for (size_t& c : count) c = 0;
    bool sorted = true;
    unsigned prev = 0;
    for (size_t i = 0; i < n; i++) {
      const unsigned d = static_cast<unsigned>((key(src[i]) >> shift) & 0xFF);
      if (d < prev) sorted = false;
      prev = d;
      count[d]++;
    }
    if (sorted) continue;
    size_t pos = 0;
    for (size_t& c : count) {
      const size_t k = c;
      c = pos;
      pos += k;
    }
    for (size_t i = 0; i < n; i++) {
      const unsigned d = static_cast<unsigned>((key(src[i]) >> shift) & 0xFF);
      dst[count[d]++] = src[i];
    }
    T* t = src;
    src = dst;
    dst = t;
  }
  if (src != items)
    for (size_t i = 0; i < n; i++) items[i] = src[i];
}

// One flipping pass over the classes of a partition (runs of literals, each closed by
// INVALID_LIT) into 'kept': a literal that 'flip' can flip leaves its class; a class down to one
// literal is dropped at once, its last literal not tried. Returns the number of flips.
template <class Flip>
size_t flip_partition_classes(const std::vector<unsigned>& partition, std::vector<unsigned>& kept, Flip flip) {
  kept.clear();
  size_t flipped = 0, start = 0;
  for (size_t i = 0; i < partition.size(); i++) {
    if (partition[i] != INVALID_LIT) continue;
    const size_t t0 = kept.size();
    size_t left = i - start;
    for (size_t p = start; p < i && left >= 2; p++) {
      if (flip(partition[p])) {
        ++flipped;
        --left;
      } else {
        kept.push_back(partition[p]);
      }
    }
    if (left >= 2) kept.push_back(INVALID_LIT);
    else kept.resize(t0);
    start = i + 1;
  }
  return flipped;
}

}  // namespace kis
