#pragma once
// A dense vector that may also carry the list of its nonzero positions. While nnz() >= 0 every
// position not in the first nnz() pattern slots holds 0; nnz() < 0 means no pattern is held.
#include <vector>

#include "vavo/interior_point/utils.hpp"

namespace ipcx {

class IndexedVector {
 public:
  explicit IndexedVector(Int dim = 0);

  Int dim() const { return static_cast<Int>(elements_.size()); }
  double& operator[](Int i) { return elements_[i]; }
  const double& operator[](Int i) const { return elements_[i]; }
  Vector& elements() { return elements_; }
  const Vector& elements() const { return elements_; }
  Int* pattern() { return pattern_.data(); }
  const Int* pattern() const { return pattern_.data(); }
  Int nnz() const { return nnz_; }
  void set_nnz(Int nnz) { nnz_ = nnz; }
  void invalidate_pattern() { nnz_ = -1; }
  // At most 10 % of the positions listed.
  bool sparse() const { return nnz_ >= 0 && nnz_ <= kSparseFraction * dim(); }
  void set_to_zero();

  static constexpr double kSparseFraction = 0.1;

 private:
  Vector elements_;
  std::vector<Int> pattern_;
  Int nnz_ = 0;
};

double Dot(const IndexedVector& v, const Vector& x);

// f(i, v[i]) over the listed positions when v is sparse, over every position otherwise.
template <typename F>
void for_each_nonzero(IndexedVector& v, F&& f) {
  if (v.sparse()) {
    const Int* pattern = v.pattern();
    for (Int k = 0; k < v.nnz(); k++) f(pattern[k], v[pattern[k]]);
  } else {
    for (Int i = 0; i < v.dim(); i++) f(i, v[i]);
  }
}

template <typename F>
void for_each_nonzero(const IndexedVector& v, F&& f) {
  if (v.sparse()) {
    const Int* pattern = v.pattern();
    for (Int k = 0; k < v.nnz(); k++) f(pattern[k], v[pattern[k]]);
  } else {
    for (Int i = 0; i < v.dim(); i++) f(i, v[i]);
  }
}

}  // namespace ipcx
