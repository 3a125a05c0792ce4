#pragma once
// Sparse work vector: dense values plus a list of the listed (possibly) nonzero positions.
// count < 0 means dense: the index list is not valid. Entries that cancel while listed hold 1e-50.
#include <cmath>
#include <cstdint>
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
    cwork.assign(size + 6400, 0);
    iwork.assign(size * 4, 0);
    packCount = 0;
    packIndex.assign(size, 0);
    packValue.assign(size, Real{0});
    packFlag = false;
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
    packFlag = false;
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
    if (count >= 0 && count < 0.1 * size) return;
    count = 0;
    for (int i = 0; i < size; i++)
      if (static_cast<double>(array[i]) != 0) index[count++] = i;
  }

  void pack() {
    if (!packFlag) return;
    packFlag = false;
    packCount = 0;
    for (int i = 0; i < count; i++) {
      const int p = index[i];
      packIndex[packCount] = p;
      packValue[packCount++] = array[p];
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

  double norm2() const {
    double r = 0;
    for (int i = 0; i < count; i++) {
      const double v = static_cast<double>(array[index[i]]);
      r += v * v;
    }
    return r;
  }

  template <typename X>
  void saxpy(double a, const HVectorBase<X>* x) {
    int n = count;
    for (int k = 0; k < x->count; k++) {
      const int p = x->index[k];
      const Real v0 = array[p];
      Real v1 = v0 + a * static_cast<double>(x->array[p]);
      if (static_cast<double>(v0) == 0) index[n++] = p;
      array[p] = std::fabs(static_cast<double>(v1)) < kHgTiny ? Real{kHgZero} : v1;
    }
    count = n;
  }

  bool isEqual(const HVectorBase<Real>& v) const {
    if (size != v.size || count != v.count) return false;
    for (int i = 0; i < size; i++)
      if (static_cast<double>(array[i]) != static_cast<double>(v.array[i])) return false;
    return true;
  }

  int size = 0;
  int count = 0;
  std::vector<int> index;
  std::vector<Real> array;
  double synthetic_tick = 0;
  std::vector<char> cwork;  // marker bytes, all 0 between operations
  std::vector<int> iwork;
  HVectorBase<Real>* next = nullptr;
  bool packFlag = false;
  int packCount = 0;
  std::vector<int> packIndex;
  std::vector<Real> packValue;
};

using HVector = HVectorBase<double>;
using HVectorQuad = HVectorBase<HgCDouble>;

}  // namespace vavo
