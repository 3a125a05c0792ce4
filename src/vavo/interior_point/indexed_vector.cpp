/*
 * Clears and multiplies vectors through their nonzero list when it is short, and over all
 * positions otherwise.
 */
#include "vavo/interior_point/indexed_vector.hpp"

namespace ipcx {

IndexedVector::IndexedVector(Int dim) : elements_(0.0, dim), pattern_(dim), nnz_(0) {}

void IndexedVector::set_to_zero() {
  if (sparse()) {
    for (Int k = 0; k < nnz_; k++) elements_[pattern_[k]] = 0.0;
  } else {
    elements_ = 0.0;
  }
  // Zero is a valid, empty pattern, so this also ends an invalidated state.
  nnz_ = 0;
}

double Dot(const IndexedVector& v, const Vector& x) {
  double d = 0;
  if (v.sparse()) {
    const Int* pattern = v.pattern();
    for (Int k = 0; k < v.nnz(); k++) d += v[pattern[k]] * x[pattern[k]];
  } else {
    for (Int i = 0; i < v.dim(); i++) d += v[i] * x[i];
  }
  return d;
}

}  // namespace ipcx
