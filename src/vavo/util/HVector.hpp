#pragma once
// Sparse work vector: dense values plus a list of the listed (possibly) nonzero positions.
// count < 0 means dense: the index list is not valid. Entries that cancel while listed hold 1e-50.
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

template <typename Real>
class HVectorBase {
 public:
  void setup(int size_) {
    size = size_;
    count = 0;
    index.assign(size, 0);
    array.assign(size, Real{0});
    char_work.assign(size + 6400, 0);
    int_work.assign(size * 4, 0);
    pack_count = 0;
    pack_index.assign(size, 0);
    pack_value.assign(size, Real{0});
    pack_flag = false;
    synthetic_tick = 0;
    next = nullptr;
  }

  void clear() {
    if (count < 0 || count > 0.3 * size) {
      for (int i = 0; i < size; i++) array[i] = Real{0};
    } else {
      for (int i = 0; i < count; i++) array[index[i]] = Real{0};
    }
    clearScalars();
  }
  void clearScalars() {
    count = 0;
    synthetic_tick = 0;
    pack_flag = false;
    next = nullptr;
  }

  // Drops entries below the zero tolerance.
  void tight() {
    if (count < 0) {
      for (auto& v : array)
        if (std::fabs(static_cast<double>(v)) < kHgTiny) v = Real{0};
      return;
    }
    int total = 0;
    for (int i = 0; i < count; i++) {
      const int p = index[i];
      if (std::fabs(static_cast<double>(array[p])) >= kHgTiny)
        index[total++] = p;
      else
        array[p] = Real{0};
    }
    count = total;
  }

  // Rebuilds the index list from the values (after a dense operation).
  void reIndex() {
    if (count >= 0 && count <= 0.1 * size) return;
    count = 0;
    for (int i = 0; i < size; i++)
      if (static_cast<double>(array[i]) != 0) index[count++] = i;
  }

  void pack() {
    if (!pack_flag) return;
    pack_flag = false;
    pack_count = 0;
    for (int i = 0; i < count; i++) {
      const int p = index[i];
      pack_index[pack_count] = p;
      pack_value[pack_count++] = array[p];
    }
  }

  template <typename FromReal>
  void copy(const HVectorBase<FromReal>* from) {
    clear();
    synthetic_tick = from->synthetic_tick;
    count = from->count;
    for (int i = 0; i < count; i++) {
      const int p = from->index[i];
      index[i] = p;
      array[p] = Real(static_cast<double>(from->array[p]));
    }
  }

  // Sum of squares of the listed entries in list order; compensated for the double-double vector.
  auto norm2() const {
    Real r{0};
    for (int i = 0; i < count; i++) {
      const Real v = array[index[i]];
      r += v * v;
    }
    return r;
  }

  // this += multiplier * other over the listed entries of other. A position whose old value is
  // exactly 0 joins the list; a result that cancels keeps the position listed with 1e-50, so a
  // later saxpy never lists it twice (tight drops it).
  template <typename A, typename S>
  void saxpy(const A multiplier, const HVectorBase<S>* other) {
    constexpr bool plain = std::is_same_v<A, double> && std::is_same_v<S, double>;
    int n = count;
    for (int k = 0; k < other->count; k++) {
      const int p = other->index[k];
      const Real x_old = array[p];
      Real x_new;
      if constexpr (plain) {
        x_new = x_old + multiplier * other->array[p];
      } else if constexpr (std::is_same_v<A, double>) {
        const HgCDouble product = other->array[p] * multiplier;  // double-double times double
        if constexpr (std::is_same_v<Real, double>)
          x_new = static_cast<double>(product + x_old);
        else
          x_new = x_old + product;
      } else {
        const HgCDouble product = multiplier * other->array[p];
        if constexpr (std::is_same_v<Real, double>)
          x_new = static_cast<double>(product + x_old);
        else
          x_new = x_old + product;
      }
      if (static_cast<double>(x_old) == 0) index[n++] = p;
      array[p] = std::fabs(static_cast<double>(x_new)) < kHgTiny ? Real{kHgZero} : x_new;
    }
    count = n;
  }

  // Size, count, all index slots, all values (a NaN is never equal) and the work estimate.
  bool isEqual(const HVectorBase<Real>& v) const {
    if (size != v.size || count != v.count || synthetic_tick != v.synthetic_tick) return false;
    if (index.size() != v.index.size() || array.size() != v.array.size()) return false;
    for (size_t i = 0; i < index.size(); i++)
      if (index[i] != v.index[i]) return false;
    for (size_t i = 0; i < array.size(); i++)
      if (!(static_cast<double>(array[i]) == static_cast<double>(v.array[i]))) return false;
    return true;
  }

  int size = 0;
  int count = 0;
  std::vector<int> index;
  std::vector<Real> array;
  double synthetic_tick = 0;
  std::vector<char> char_work;  // marker bytes, all 0 between operations
  std::vector<int> int_work;
  HVectorBase<Real>* next = nullptr;
  bool pack_flag = false;
  int pack_count = 0;
  std::vector<int> pack_index;
  std::vector<Real> pack_value;
};

using HVector = HVectorBase<double>;
using HVectorQuad = HVectorBase<HgCDouble>;

}  // namespace vavo
