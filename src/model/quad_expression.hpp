/*
 * Extends a linear expression with a sparse matrix of second-degree coefficients and redeclares
 * the operations that must change both parts together. Inherited methods that are not redeclared,
 * such as add_num, act on the linear part alone. The matrix has to be sized by init, set_var_count
 * or init_quad before items are set; set_as_product sizes it itself.
 */
#pragma once
// Linear expression plus a quadratic part sum_{r>=c} q(r,c) x_r x_c (lower triangle only).
#include "core/math/sparse_matrix.hpp"
#include "model/linear_expression.hpp"

namespace zr::lp {

class quad_expression : public linear_expression {
 public:
  using quad_matrix = zr::math::sparse_matrix_t<double>;

  quad_expression() = default;
  quad_expression(const name_string& name, ineq_type t, double left, double right)
      : linear_expression(name, t, left, right) {}

  // Counts the matrix's columns, the limit that set_quad_item checks indices against; the linear
  // part keeps its own count.
  size_t get_quad_var_count() const { return quad.get_cols(); }
  size_t get_quad_count() const { return quad.get_cell_count(); }
  const quad_matrix& get_quad_coefficients() const { return quad; }
  bool is_empty_quad_part() const { return quad.get_cell_count() == 0 || quad.get_rows() == 0; }
  double get_quad_item(size_t i, size_t j) const;
  bool set_quad_item(size_t i, size_t j, double x);
  void init_quad(size_t n);
  void set_var_count(size_t n);
  void init(size_t vars, const name_string& name, ineq_type t, double left, double right);
  void reset_quad_part() { quad.clear(); }
  void clear_quad() { quad.clear(); }
  void clear_data();

  void mul_num(double x);
  quad_expression add_num_new(double x) const;
  quad_expression sub_num_new(double x) const;
  quad_expression mul_num_new(double x) const;
  void sum_expr(const quad_expression& a, const quad_expression& b);
  void diff_expr(const quad_expression& a, const quad_expression& b);
  quad_expression& add_expr(const quad_expression& other);
  quad_expression& sub_expr(const quad_expression& other);
  quad_expression add_expr_new(const quad_expression& other) const;
  quad_expression sub_expr_new(const quad_expression& other) const;
  bool set_as_product(const linear_expression& a, const linear_expression& b);

 private:
  // A coefficient stands whole in its one cell, not halved over two: 7 x1 x0 is row 1, column 0
  // with value 7.
  quad_matrix quad;
};

}  // namespace zr::lp
