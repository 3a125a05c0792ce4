/*
 * Carries a basis through a run of changes without refactoring it. update appends each entering
 * column to flat arrays, where start_[e] and start_[e + 1] bracket the off-pivot entries of eta e.
 * ftran replays the etas oldest first and btran newest first, as a transposed solve requires.
 * setup pushes the opening 0 of start_, so it needs the arrays empty, as clear leaves them.
 */
#include "vavo/simplex/ProductFormUpdate.hpp"

#include <cmath>

namespace vavo {

namespace {
constexpr double kMinPivot = 1e-8;
constexpr double kTiny = 1e-14;
constexpr int kRebuildUpdateLimit = 1;
constexpr int kRebuildPossiblySingular = 7;
}  // namespace

void ProductFormUpdate::setup(int num_row, double expected_density) {
  num_row_ = num_row;
  valid_ = true;
  update_count_ = 0;
  start_.push_back(0);
  const int reserve = static_cast<int>(num_row * kMaxUpdates * expected_density + 1000);
  index_.reserve(reserve);
  value_.reserve(reserve);
}

void ProductFormUpdate::clear() {
  valid_ = false;
  num_row_ = 0;
  update_count_ = 0;
  pivot_index_.clear();
  pivot_value_.clear();
  start_.clear();
  index_.clear();
  value_.clear();
}

// Both refusals come before the first push, so a rejected change leaves the stored etas as they
// were.
int ProductFormUpdate::update(const HVector* aq, const int* row_out) {
  if (update_count_ >= kMaxUpdates) return kRebuildUpdateLimit;
  const int p = *row_out;
  const double pivot = aq->array[p];
  if (std::fabs(pivot) < kMinPivot) return kRebuildPossiblySingular;
  pivot_index_.push_back(p);
  pivot_value_.push_back(pivot);
  for (int k = 0; k < aq->count; k++) {
    const int i = aq->index[k];
    if (i == p) continue;
    index_.push_back(i);
    value_.push_back(aq->array[i]);
  }
  start_.push_back(static_cast<int>(index_.size()));
  update_count_++;
  return 0;
}

void ProductFormUpdate::ftran(HVector& x) const {
  if (!valid_) return;
  // Fill-in joins the index list through the marker bytes, without searching the list.
  char* mark = x.char_work.data();
  for (int k = 0; k < x.count; k++) mark[x.index[k]] = 1;
  for (int e = 0; e < update_count_; e++) {
    const int p = pivot_index_[e];
    double v = x.array[p];
    if (std::fabs(v) <= kTiny) {
      x.array[p] = 0;
      continue;
    }
    // With pivot 2, x[p] = 4 and an off-pivot 3 in row i where x[i] = 10, v becomes 2 and x[i]
    // becomes 4.
    v /= pivot_value_[e];
    x.array[p] = v;
    for (int j = start_[e]; j < start_[e + 1]; j++) {
      const int i = index_[j];
      x.array[i] -= value_[j] * v;
      if (!mark[i]) {
        mark[i] = 1;
        x.index[x.count++] = i;
      }
    }
  }
  for (int k = 0; k < x.count; k++) mark[x.index[k]] = 0;
}

void ProductFormUpdate::btran(HVector& y) const {
  if (!valid_) return;
  for (int e = update_count_ - 1; e >= 0; e--) {
    const int p = pivot_index_[e];
    const double old = y.array[p];
    double v = old;
    for (int j = start_[e]; j < start_[e + 1]; j++) v -= y.array[index_[j]] * value_[j];
    v /= pivot_value_[e];
    // Zero means p is not listed yet. Writing 1e-100 instead of 0 stops an older eta with the same
    // pivot row from listing p twice.
    if (old == 0) y.index[y.count++] = p;
    // A listed entry stays nonzero.
    y.array[p] = std::fabs(v) < kTiny ? 1e-100 : v;
  }
}

}  // namespace vavo
