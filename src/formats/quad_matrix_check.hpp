#pragma once
// Symmetry of a quadratic matrix given in full (an MPS QMATRIX section): both MPS readers refuse a
// matrix whose entries (u, v) and (v, u) differ, since x'Qx as written is then not the objective that
// one value per pair of columns gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace zr::ulmo {

// One entry as the file gives it: the line's column, the entry's column and the value.
struct quad_matrix_entry {
  uint64_t first = 0, second = 0;
  double value = 0;
};

// The pair of a full matrix whose two entries differ, found first in file order: entry `given` of the
// list holds (first, second), `value` is the last value given for (first, second) and `mirror` the last
// one for (second, first), 0 when the file gives none.
struct quad_matrix_asymmetry {
  size_t given = 0;
  double value = 0, mirror = 0;
};

inline bool find_quad_matrix_asymmetry(const std::vector<quad_matrix_entry>& entries, quad_matrix_asymmetry& found) {
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto low = [&](size_t k) { return std::min(entries[k].first, entries[k].second); };
  auto high = [&](size_t k) { return std::max(entries[k].first, entries[k].second); };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return low(a) != low(b) ? low(a) < low(b) : high(a) < high(b);
  });
  bool any = false;
  for (size_t g = 0; g < order.size();) {
    size_t end = g;
    while (end < order.size() && low(order[end]) == low(order[g]) && high(order[end]) == high(order[g])) end++;
    const size_t head = order[g];
    if (entries[head].first != entries[head].second) {
      // Last values of the two orientations, each 0 until given.
      double forward = 0, backward = 0;
      for (size_t t = g; t < end; t++) {
        const quad_matrix_entry& e = entries[order[t]];
        (e.first == entries[head].first ? forward : backward) = e.value;
      }
      if (forward != backward && (!any || head < found.given)) {
        any = true;
        found.given = head;
        found.value = forward;
        found.mirror = backward;
      }
    }
    g = end;
  }
  return any;
}

}  // namespace zr::ulmo
