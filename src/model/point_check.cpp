/*
 * Measures how far a point lies outside a model's column bounds and row borders and gives each
 * excess as a ratio to what is allowed, so 1 is the limit for passing. check_point walks the
 * columns first and puts rounded integer values into a working copy, then feeds that copy through
 * the constraint matrix into one compensated sum per row. Bounds, integrality and rows all compete
 * for a single worst ratio and its description.
 */
#include "model/point_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/lp_model.hpp"

namespace zr::lp {

namespace {

// Seventeen significant digits tell any two different doubles apart. A long name cuts the text at
// 255 characters instead of overrunning the buffer.
std::string figures(const char* kind, const std::string& name, size_t index, double value, double lower,
                    double upper) {
  char text[256];
  std::snprintf(text, sizeof text, " %zu <%s>: %.17g outside [%.17g, %.17g]", index, name.c_str(), value, lower,
                upper);
  return kind + std::string(text);
}

}  // namespace

// fma recovers the rounding error of the product, and the lines after it recover the error of the
// addition. With hi = 1e16 and p = 1, s stays 1e16 and b is 0, so p - b puts the lost 1 into lo.
// Compiler options that reorder floating-point arithmetic would cancel these terms to nothing.
void exact_activity::add(double a, double x, bool integer_value) {
  const double p = a * x;
  const double e = std::fma(a, x, -p);
  const double s = hi + p;
  const double b = s - hi;
  lo += (hi - (s - b)) + (p - b) + e;
  hi = s;
  if (!(integer_value && e == 0.0 && a == std::nearbyint(a))) largest = std::max(largest, std::fabs(p));
}

// ilogb gives the exponent, so for 8 the unit in the last place is 2^(3-52) and the result 2^-48.
// Zero, NaN and infinity give 0.
double term_rounding(double largest) {
  if (!(largest > 0.0) || !std::isfinite(largest)) return 0.0;
  return 2.0 * std::ldexp(1.0, std::ilogb(largest) - 52);
}

double few_ulps(double v) { return 1.5 * term_rounding(std::fabs(v)); }

double row_miss_allowed(double tolerance, double rounding, double side) {
  return tolerance + 1.5 * rounding + few_ulps(side);
}

double bound_miss_allowed(double tolerance, double bound) { return tolerance + few_ulps(bound); }

double side_excess(double value, double lower, double upper, double tolerance, double rounding) {
  // Comparisons with NaN are false, so without this test a NaN would fall through to the last
  // branch and count as inside.
  if (std::isnan(value)) return INFINITY;
  double off = 0.0, side = 0.0;
  if (value < lower && std::isfinite(lower)) {
    off = lower - value;
    side = lower;
  } else if (value > upper && std::isfinite(upper)) {
    off = value - upper;
    side = upper;
  } else {
    return 0.0;
  }
  // With upper 1000, tolerance 1e-6 and no rounding, 1e-3 is allowed, so a value of 1000.002 gives
  // a ratio of 2.
  const double allowed = tolerance * std::max(1.0, std::fabs(side)) + rounding;
  return allowed > 0.0 ? off / allowed : INFINITY;
}

point_check check_point(const lp_model& model, const zr::math::vec_t<double>& x, double tolerance,
                        double integrality_tolerance) {
  point_check r;
  const size_t n = model.get_cols(), m = model.get_rows();
  const auto& storage = model.get_storage();
  // Keeps the first of equal excesses and calls describe only when a new worst is found, so the
  // text is not built for columns and rows that pass. NaN is stored as infinity, after which
  // nothing replaces the culprit.
  auto note = [&](double excess, auto&& describe) {
    if (excess > r.worst || (std::isnan(excess) && !std::isinf(r.worst))) {
      r.worst = std::isnan(excess) ? INFINITY : excess;
      r.culprit = describe();
    }
  };
  if (x.size() < n) {
    r.ok = false;
    r.worst = INFINITY;
    r.culprit = "a point of " + std::to_string(x.size()) + " values for " + std::to_string(n) + " columns";
    return r;
  }
  auto col_name = [&](size_t j) { return storage ? std::string(storage->get_col_info(j).get_name().c_str()) : ""; };
  auto row_name = [&](size_t i) { return storage ? std::string(storage->get_row_info(i).get_name().c_str()) : ""; };
  const bool relaxed = integrality_tolerance < 0.0;
  std::vector<double> at(x.get_data(), x.get_data() + n);
  for (size_t j = 0; j < n; ++j) {
    const var_type t = model.get_var_type(j);
    const bool semi = t == var_type::semi || t == var_type::semi_int;
    const double v = x.get(j);
    double l = model.get_lower_limit(j), u = model.get_upper_limit(j);
    // In the relaxation a range of [2, 10] becomes [0, 10], so values between 0 and 2 pass too.
    if (semi && relaxed) {
      l = std::min(l, 0.0);
      u = std::max(u, 0.0);
    }
    const double off_bounds = side_excess(v, l, u, tolerance, 0.0);
    // A semi-continuous column resting at zero is skipped, or a range of [2, 10] would report a
    // miss of 2.
    if (std::isfinite(v) && !(semi && std::fabs(v) <= tolerance)) {
      r.miss = std::max(r.miss, std::max(std::isfinite(l) ? l - v : 0.0, std::isfinite(u) ? v - u : 0.0));
      // The tolerance is not scaled by the bound here: a miss of 0.01 at a bound of 1e6 with
      // tolerance 1e-6 gives about 10000, while side_excess gives 0.01.
      if (std::isfinite(l) && v < l) r.beyond = std::max(r.beyond, (l - v) / (tolerance + few_ulps(std::fabs(l))));
      if (std::isfinite(u) && v > u) r.beyond = std::max(r.beyond, (v - u) / (tolerance + few_ulps(std::fabs(u))));
    }
    // side_excess returns 0 for an infinite value beside an infinite bound, so such values are
    // failed directly.
    if (!std::isfinite(v)) {
      note(INFINITY, [&] { return figures("column", col_name(j), j, v, l, u); });
    } else if (!(semi && std::fabs(v) <= tolerance)) {
      note(off_bounds, [&] { return figures("column", col_name(j), j, v, l, u); });
    }
    if (integral_type(t) && std::isfinite(v) && !relaxed) {
      const double near = std::round(v);
      const double gap = std::fabs(v - near);
      if (gap > 0.0)
        note(integrality_tolerance > 0.0 ? gap / integrality_tolerance : INFINITY, [&] {
          char text[160];
          std::snprintf(text, sizeof text, "integrality of column %zu <%s>: %.17g", j, col_name(j).c_str(), v);
          return std::string(text);
        });
      // Stored even when the gap exceeds the tolerance, so the rows are judged at the integer.
      // With a coefficient of 1e6, a gap of 1e-7 would move a row by 0.1.
      at[j] = near;
    }
  }
  std::vector<exact_activity> rows(m);
  const auto& matrix = model.get_constraint_matrix();
  for (size_t j = 0; j < n && j < matrix.columns.size(); ++j)
    for (const auto& cell : matrix.columns[j].cells)
      if (cell.row < m) rows[cell.row].add(cell.value, at[j], integral_type(model.get_var_type(j)) && !relaxed);
  for (size_t i = 0; i < m; ++i) {
    const double a = rows[i].value(), l = model.get_left_border(i), u = model.get_right_border(i);
    const double rounding = term_rounding(rows[i].largest_term());
    if (std::isfinite(a)) {
      // minus(l) is activity less side, so its negative is the shortfall below the left border.
      // The result may be negative after rounding is taken off, and the outer max then keeps the
      // earlier miss.
      r.miss = std::max(r.miss, std::max(std::isfinite(l) ? -rows[i].minus(l) : 0.0,
                                         std::isfinite(u) ? rows[i].minus(u) : 0.0) - rounding);
      const double big = few_ulps(rows[i].largest_term());
      if (std::isfinite(l) && -rows[i].minus(l) > 0.0)
        r.beyond = std::max(r.beyond, -rows[i].minus(l) / (tolerance + big + few_ulps(std::fabs(l))));
      if (std::isfinite(u) && rows[i].minus(u) > 0.0)
        r.beyond = std::max(r.beyond, rows[i].minus(u) / (tolerance + big + few_ulps(std::fabs(u))));
    }
    // Stands outside the finite test so that a NaN activity still reaches side_excess and fails
    // the point.
    note(side_excess(a, l, u, tolerance, rounding),
         [&] { return figures("row", row_name(i), i, a, l, u); });
  }
  r.ok = r.worst <= 1.0;
  return r;
}

}  // namespace zr::lp
