#include "vavo/adapter/point_check.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/ssb.hpp"

namespace linhg {

namespace {

std::string point_text(const char* what, size_t index, double value, double lower, double upper) {
  return zr::ssb("%s %zd: %.17g outside [%.17g, %.17g]", what, index, value, lower, upper).c_str();
}

}  // namespace

bool point_meets_model(const zr::lp::lp_model& model, const zr::lp::lp_solution& point, double tol, bool integral,
                       std::string& why, bool exact_integers, bool in_units) {
  const size_t n = model.get_cols();
  const bool finite = point.get_objective_value() <= std::numeric_limits<double>::max();
  if (!point.is_valid() || point.get_x_size() != n || !finite) {
    why = zr::ssb("no point of %zd values", n).c_str();
    return false;
  }
  auto allowance = [tol, in_units](double border) {
    if (!in_units) return tol * std::max(1.0, std::fabs(border));
    const double b = std::fabs(border);
    return std::isfinite(b) ? tol + 2 * (std::nextafter(b, std::numeric_limits<double>::infinity()) - b) : tol;
  };
  const std::shared_ptr<zr::lp::lp_storage>& storage = model.get_storage();
  // An integer column's value is its integer: a fraction inside the tolerance that a row of huge
  // terms needs to be met does not meet it.
  std::vector<double> x(n);
  std::vector<bool> exact(n, false);
  for (size_t j = 0; j < n; j++) {
    const double v = point.get_x(j), l = model.get_lower_limit(j), u = model.get_upper_limit(j);
    x[j] = v;
    const zr::lp::var_type type = storage ? storage->get_var_type(j) : zr::lp::var_type::floating;
    // A semi-continuous column may also be off: at 0 it meets its bounds (y = 0 beside y in [2, 5]).
    const bool off = (type == zr::lp::var_type::semi || type == zr::lp::var_type::semi_int) &&
                     std::fabs(v) <= allowance(0.0);
    if (!off && !(v >= l - allowance(l) && v <= u + allowance(u))) {
      why = point_text("column", j, v, l, u);
      return false;
    }
    const bool discrete =
        type == zr::lp::var_type::integer || type == zr::lp::var_type::binary || type == zr::lp::var_type::semi_int;
    if (integral && discrete) {
      if (std::fabs(v - std::round(v)) > tol) {
        why = zr::ssb("integer column %zd: %.17g", j, v).c_str();
        return false;
      }
      x[j] = std::round(v);
      exact[j] = exact_integers;
    }
  }
  // Each product with its own rounding error (fma), summed with compensation: the activity in the
  // user's units, whatever the terms cancel to.
  const size_t rows = model.get_rows();
  std::vector<double> sum(rows, 0.0), carry(rows, 0.0), largest(rows, 0.0);
  auto add = [&](size_t i, double v) {
    const double t = sum[i] + v;
    carry[i] += std::fabs(sum[i]) >= std::fabs(v) ? (sum[i] - t) + v : (v - t) + sum[i];
    sum[i] = t;
  };
  const auto& matrix = model.get_constraint_matrix();
  for (size_t j = 0; j < n; j++)
    for (const auto& cell : matrix.columns[j].cells) {
      const double p = cell.value * x[j];
      add(cell.row, p);
      add(cell.row, std::fma(cell.value, x[j], -p));
      if (!exact[j]) largest[cell.row] = std::max(largest[cell.row], std::fabs(p));
    }
  for (size_t i = 0; i < rows; i++) {
    const double a = sum[i] + carry[i], l = model.get_left_border(i), r = model.get_right_border(i);
    // A solver cannot place a term more closely than its last bits.
    const double rounding = 2 * (std::nextafter(largest[i], std::numeric_limits<double>::infinity()) - largest[i]);
    if (!(a >= l - allowance(l) - rounding && a <= r + allowance(r) + rounding)) {
      why = point_text("row", i, a, l, r);
      return false;
    }
  }
  return true;
}

}  // namespace linhg
