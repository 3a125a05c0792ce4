#pragma once
// The lazily kept vectors of the active-set loop: the gradient Qx + c, the working set's multipliers
// (reduced costs, one per basis position) and the reduced gradient Z'g.
#include <cmath>
#include <vector>

#include "vavo/qp/basis1.hpp"
#include "vavo/qp/qp_records.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

// Q dir for the real Q (each stored diagonal entry less the regularisation it carries) added into product
// in compensated sums, and where size is given each row's magnitudes of its terms into it: a ray's Q d is
// judged against the rounding of its own terms, which doubles alone bury.
inline void addRealHessianTimes(const MatrixBase& q, const Settings& settings, const QpVector& dir,
                                std::vector<HgCDouble>& product, std::vector<double>* size = nullptr) {
  for (int i = 0; i < dir.nonzero_count; i++) {
    const int j = dir.indices[i];
    if (j >= q.column_count) continue;
    for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++) {
      const int row = q.row_indices[k];
      const double value = row == j ? settings.real_diagonal(j, q.entries[k]) : q.entries[k];
      product[row] += HgCDouble(value) * dir.values[j];
      if (size) (*size)[row] += std::fabs(value * dir.values[j]);
    }
  }
}

class Gradient {
 public:
  explicit Gradient(Runtime& rt) : runtime(rt), gradient(rt.instance.variable_count) {}

  void recompute() {
    const MatrixBase& q = runtime.instance.hessian.given;
    const QpVector& x = runtime.primal;
    gradient.clear_entries();
    // In compensated arithmetic: far out along a flat direction the products cancel (entries of 1e8
    // times columns of 1e9 leave a gradient of order one), and in doubles their round-off buries the
    // multipliers the pricing reads.
    const QpVector& c = runtime.instance.linear_cost;
    for (int j = 0; j < q.column_count; j++) {
      HgCDouble sum = c.values[j];
      for (int k = q.column_starts[j]; k < q.column_starts[j + 1]; k++)
        sum += HgCDouble(q.entries[k]) * x.values[q.row_indices[k]];
      gradient.values[j] = static_cast<double>(sum);
    }
    for (int j = q.column_count; j < c.dimension; j++) gradient.values[j] = c.values[j];
    gradient.rebuild_index();
    up_to_date = true;
    update_count = 0;
  }

  // Current after a recompute when stale or after gradient_recompute_frequency updates.
  QpVector& getGradient() {
    if (!up_to_date || update_count >= runtime.settings.gradient_recompute_frequency) recompute();
    return gradient;
  }

  Runtime& runtime;
  QpVector gradient;
  bool up_to_date = false;
  int update_count = 0;
};

class ReducedCosts {
 public:
  ReducedCosts(Runtime& rt, Basis& bas, Gradient& grad)
      : basis(bas), gradient(grad), reduced_costs(rt.instance.variable_count) {}

  void recompute() {
    basis.ftran(gradient.getGradient(), reduced_costs, false, -1);
    up_to_date = true;
  }

  QpVector& getReducedCosts() {
    if (!up_to_date) recompute();
    return reduced_costs;
  }

  Basis& basis;
  Gradient& gradient;
  QpVector reduced_costs;
  bool up_to_date = false;
};

class ReducedGradient {
 public:
  ReducedGradient(Runtime& rt, Basis& bas, Gradient& grad)
      : reduced_gradient(rt.instance.variable_count), gradient(grad), basis(bas), runtime(rt) {}

  // The largest slope along a null-space coordinate per unit move of the columns: coordinate k moves
  // member k of the basis matrix at unit rate, so beside a member row of entries 1e4 its component
  // is the slope per 1e-4 of a column's move (a component of 9e-10 was a stationarity residual of
  // 6.6e-6 on the columns, taken for none).
  double largest_slope() const {
    double largest = 0.0;
    for (int i = 0; i < reduced_gradient.nonzero_count; i++) {
      const int k = reduced_gradient.indices[i];
      const double unit = k < basis.nullspace_dimension() ? runtime.unit_of(basis.inactive_in_basis[k]) : 1.0;
      largest = std::max(largest, std::fabs(reduced_gradient.values[k]) * unit);
    }
    return largest;
  }

  void recompute() {
    reduced_gradient.clear_entries();
    reduced_gradient.set_dimension(basis.nullspace_dimension());
    basis.Ztprod(gradient.getGradient(), reduced_gradient, false, -1);
    up_to_date = true;
  }

  // One more null-space coordinate, at position dimension.
  void expand(double value) {
    const int k = reduced_gradient.dimension;
    reduced_gradient.set_dimension(k + 1);
    reduced_gradient.values[k] = value;
    reduced_gradient.indices[reduced_gradient.nonzero_count++] = k;
  }

  QpVector reduced_gradient;  // dimension k (capacity n)
  bool up_to_date = false;
  Gradient& gradient;
  Basis& basis;
  Runtime& runtime;
};

}  // namespace vavo
