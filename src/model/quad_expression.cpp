/*
 * Does the arithmetic of an expression with a linear and a quadratic part by pairing the base
 * class's linear step with the matching step on the coefficient matrix. Single items are read and
 * written with the larger index as row, so (i, j) and (j, i) share one cell. The _new methods work
 * on a separate object and leave this one alone, while set_as_product multiplies two linear
 * expressions out into the same triangular form.
 */
#include "model/quad_expression.hpp"

#include <algorithm>

#include "core/log.hpp"

namespace zr::lp {

// Items (1, 3) and (3, 1) both read row 3, column 1. An index outside the matrix reads as 0 and is
// no error.
double quad_expression::get_quad_item(size_t i, size_t j) const {
  size_t r = std::max(i, j), c = std::min(i, j);
  if (r >= get_quad_var_count() || r >= quad.get_rows()) return 0.0;
  return quad.get(r, c);
}

// Does not grow the matrix, so it must be sized first. A near-zero x is refused and leaves the
// present cell as it was, so this cannot be used to erase an item.
bool quad_expression::set_quad_item(size_t i, size_t j, double x) {
  size_t r = std::max(i, j), c = std::min(i, j);
  if (r >= get_quad_var_count() || is_near_zero(x)) return false;
  quad.set_cell_value(r, c, x, true);
  return true;
}

void quad_expression::init_quad(size_t n) { quad.init(0, n, n); }

void quad_expression::set_var_count(size_t n) {
  linear_expression::set_var_count(n);
  init_quad(n);
}

void quad_expression::init(size_t vars, const name_string& name, ineq_type t, double left, double right) {
  linear_expression::init(name, t, left, right);
  coefficients.clear(true);
  linear_expression::set_var_count(vars);
  init_quad(vars);
}

void quad_expression::clear_data() {
  linear_expression::clear_data();
  clear_quad();
}

void quad_expression::mul_num(double x) {
  linear_expression::mul_num(x);
  for (auto& col : quad.columns)
    for (auto& cell : col.cells) cell.value *= x;
  // As for the linear part: only a tiny factor has its products judged one by one.
  if (is_near_zero(x)) quad.delete_zero_cells();
}

// add_num is inherited and cannot reach quad, so the quadratic part comes through the copy
// unchanged.
quad_expression quad_expression::add_num_new(double x) const {
  quad_expression r(*this);
  r.add_num(x);
  return r;
}
quad_expression quad_expression::sub_num_new(double x) const {
  quad_expression r(*this);
  r.sub_num(x);
  return r;
}
quad_expression quad_expression::mul_num_new(double x) const {
  quad_expression r(*this);
  r.mul_num(x);
  return r;
}

// The new matrix is built apart and moved in last, so a or b may be this object, as add_expr
// relies on.
void quad_expression::sum_expr(const quad_expression& a, const quad_expression& b) {
  quad_matrix q = a.quad.add_new(b.quad);
  linear_expression::sum_expr(a, b);
  quad = std::move(q);
}

void quad_expression::diff_expr(const quad_expression& a, const quad_expression& b) {
  quad_matrix q = a.quad.sub_new(b.quad);
  linear_expression::diff_expr(a, b);
  quad = std::move(q);
}

quad_expression& quad_expression::add_expr(const quad_expression& other) {
  sum_expr(*this, other);
  return *this;
}

quad_expression& quad_expression::sub_expr(const quad_expression& other) {
  diff_expr(*this, other);
  return *this;
}

quad_expression quad_expression::add_expr_new(const quad_expression& other) const {
  quad_expression r;
  r.sum_expr(*this, other);
  return r;
}

quad_expression quad_expression::sub_expr_new(const quad_expression& other) const {
  quad_expression r;
  r.diff_expr(*this, other);
  return r;
}

// Neither factor may be this object, because its data is cleared before the factors are read; a
// refused call changes nothing. a and b may be the same object, which gives a square.
bool quad_expression::set_as_product(const linear_expression& a, const linear_expression& b) {
  const bool a_this = static_cast<const linear_expression*>(this) == &a;
  const bool b_this = static_cast<const linear_expression*>(this) == &b;
  if (a_this || b_this) {
    ZR_LOG(error, core,
           "Unable to create quad_expression from linear_expression <a> and linear_expression <b> (%s %s)",
           a_this ? "a == this" : "", b_this ? "b == this" : "");
    return false;
  }
  linear_expression::clear_data();
  quad.clear();
  const size_t na = a.get_var_count(), nb = b.get_var_count();
  const size_t n = std::max(na, nb);
  linear_expression::set_var_count(n);
  init_quad(n);

  const auto& ca = a.get_linear_coefficients();
  const auto& cb = b.get_linear_coefficients();
  // Holds the full rectangle, where (0, 1) and (1, 0) are still separate products. For (x0 + 2
  // x1)(3 x0 + x1) its cells are 3, 1, 6 and 2.
  quad_matrix scratch;
  if (scratch.init(ca.get_cell_count() * cb.get_cell_count(), na, nb)) {
    for (const auto& x : ca.cells)
      for (const auto& y : cb.cells) {
        double p = x.value * y.value;
        if (!is_near_zero(p)) scratch.set_cell_value(x.idx, y.idx, p, true);
      }
    for (size_t j = 0; j < scratch.get_cols(); ++j)
      for (const auto& cell : scratch.columns[j].cells) {
        size_t r = std::max<size_t>(cell.row, j), c = std::min<size_t>(cell.row, j);
        // Folding onto the lower triangle can meet a cell already written, so the present value is
        // added in: 1 and 6 from the example become 7 at (1, 0).
        double cur = r < quad.get_rows() ? quad.get(r, c) : 0.0;
        quad.set_cell_value(r, c, cur + cell.value, true);
      }
  }
  const double ka = a.get_constant(), kb = b.get_constant();
  // Each constant multiplies the other factor's linear part, and get_var adds what is already
  // there for a shared variable: (x0 + 2)(3 x0 + 5) gives 5 + 6 = 11 for x0 and a constant of 10.
  for (const auto& x : ca.cells) set_var(x.idx, kb * x.value + get_var(x.idx));
  for (const auto& y : cb.cells) set_var(y.idx, ka * y.value + get_var(y.idx));
  constant = ka * kb;
  name_ = join_names(a.get_name(), " x ", b.get_name());
  return true;
}

}  // namespace zr::lp
