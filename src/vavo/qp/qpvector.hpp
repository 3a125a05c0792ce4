#pragma once
// Dense vector of the active-set QP solver that also lists the positions that may hold nonzeros, so
// that clearing and most products touch only those.
//
// values and indices hold at least `dimension` slots (allocated once; a vector whose dimension shrinks
// or grows inside that capacity never reallocates). Slots 0 .. nonzero_count-1 of indices list
// distinct positions; every unlisted position below the capacity holds exactly 0.0. A listed position
// may hold 0.0 after cancellation until drop_zero_entries or rebuild_index runs. The list is in the
// order entries were added, ascending after rebuild_index (and so after saxpy and mat_vec_seq).
#include <algorithm>
#include <cmath>
#include <vector>

namespace vavo {

struct QpVector {
  int nonzero_count = 0;
  int dimension = 0;
  std::vector<int> indices;
  std::vector<double> values;

  QpVector() = default;
  explicit QpVector(int d) : dimension(d), indices(d, 0), values(d, 0.0) {}

  int capacity() const { return static_cast<int>(values.size()); }

  // A new dimension within the capacity; the vector must be cleared (all values zero) before.
  void set_dimension(int d) {
    if (d > capacity()) {
      indices.resize(d, 0);
      values.resize(d, 0.0);
    }
    dimension = d;
  }

  void clear_entries() {
    for (int i = 0; i < nonzero_count; i++) {
      values[indices[i]] = 0.0;
      indices[i] = 0;
    }
    nonzero_count = 0;
  }

  // Lists every position below dimension whose value is not 0.0 (NaN included), ascending.
  void rebuild_index() {
    int count = 0;
    for (int p = 0; p < dimension; p++)
      if (values[p] != 0.0) indices[count++] = p;
    nonzero_count = count;
  }

  // Keeps the listed positions whose magnitude exceeds threshold; the others become exactly 0.0.
  void drop_zero_entries(double threshold) {
    int count = 0;
    for (int i = 0; i < nonzero_count; i++) {
      const int p = indices[i];
      if (std::fabs(values[p]) > threshold)
        indices[count++] = p;
      else
        values[p] = 0.0;
    }
    nonzero_count = count;
  }

  QpVector& saxpy(double a, const QpVector& x) {
    drop_zero_entries(0.0);
    for (int i = 0; i < x.nonzero_count; i++) {
      const int p = x.indices[i];
      if (values[p] == 0.0) indices[nonzero_count++] = p;
      values[p] = a * x.values[p] + values[p];
    }
    rebuild_index();
    return *this;
  }

  // Over this vector's listed positions only.
  double dot(const QpVector& other) const {
    double sum = 0.0;
    for (int i = 0; i < nonzero_count; i++) {
      const int p = indices[i];
      sum += values[p] * other.values[p];
    }
    return sum;
  }

  double squared_norm() const {
    double sum = 0.0;
    for (int i = 0; i < nonzero_count; i++) {
      const double v = values[indices[i]];
      sum += v * v;
    }
    return sum;
  }

  void scale(double factor) {
    for (int i = 0; i < nonzero_count; i++) values[indices[i]] *= factor;
  }

  double largest_magnitude() const {
    double largest = 0.0;
    for (int i = 0; i < nonzero_count; i++) largest = std::max(largest, std::fabs(values[indices[i]]));
    return largest;
  }

  // Copies the listed entries of other into this cleared vector (dimensions kept apart).
  void copy_entries(const QpVector& other) {
    clear_entries();
    for (int i = 0; i < other.nonzero_count; i++) {
      const int p = other.indices[i];
      indices[i] = p;
      values[p] = other.values[p];
    }
    nonzero_count = other.nonzero_count;
  }
};

}  // namespace vavo
