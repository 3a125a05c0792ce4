#pragma once
// Sum c_i*x_i + constant together with the row record it becomes (name, borders, type).
#include <cstdint>

#include "core/math/sparse_vector.hpp"
#include "core/zr_vector.hpp"
#include "model/lp_types.hpp"

namespace zr::lp {

class linear_expression : public row_info {
 public:
  using coef_vector = zr::math::sparse_vector_t<double>;

  linear_expression() { coefficients.reserve_cells(16); }
  linear_expression(const name_string& name, ineq_type t)
      : row_info(name, t, -c_infinity, c_infinity) { coefficients.reserve_cells(16); }
  linear_expression(const name_string& name, ineq_type t, double left, double right)
      : row_info(name, t, left, right) { coefficients.reserve_cells(16); }

  void clear_data();
  void init(const name_string& name, ineq_type t, double left, double right);
  size_t get_var_count() const { return coefficients.get_full_size(); }
  void set_var_count(size_t n) { coefficients.set_full_size(n); }
  bool is_empty() const { return coefficients.get_cell_count() == 0 || get_var_count() == 0; }
  size_t get_1_coefficient_count() const;
  bool all_coefficients_equal_to_one() const { return get_1_coefficient_count() == coefficients.get_cell_count(); }
  bool are_all_coefficients_integers() const;
  const coef_vector& get_linear_coefficients() const { return coefficients; }
  void set_constant(double x) { constant = x; }
  double get_constant() const { return constant; }
  void add_num(double x) { constant += x; }
  void sub_num(double x) { constant -= x; }

  void set_var(size_t i, double x);
  double get_var(size_t i) const;
  void update_var(size_t i, double x);
  void set_one(size_t i) { set_var(i, 1.0); }
  void set_ones(const zr::zr_vector<size_t>& indexes, size_t offset);

  bool set_by_coefs(const zr::zr_vector<size_t>& indexes, const zr::zr_vector<double>& coefs);
  bool mul_by_coefs(const zr::zr_vector<size_t>& indexes, const zr::zr_vector<double>& coefs);
  bool set_by_sp_coefs(size_t offset, const coef_vector& v);
  bool mul_by_sp_coefs(size_t offset, const coef_vector& v);

  void mul_num(double x);
  linear_expression add_num_new(double x) const;
  linear_expression sub_num_new(double x) const;
  linear_expression mul_num_new(double x) const;

  linear_expression& add_expr(const linear_expression& other);
  linear_expression& sub_expr(const linear_expression& other);
  void sum_expr(const linear_expression& a, const linear_expression& b);
  void diff_expr(const linear_expression& a, const linear_expression& b);
  linear_expression add_expr_new(const linear_expression& other) const;
  linear_expression sub_expr_new(const linear_expression& other) const;

  // Writes this expression's borders and type from two operands.
  void calc_borders(const linear_expression& a, const linear_expression& b);

 protected:
  // The negation used by subtraction: constant, coefficients and borders negated, L/G swapped.
  linear_expression negated_copy() const;
  // Merge of two coefficient vectors by the var-count rule: a's coefficients unless both
  // have the same non-zero var count and b has cells.
  static coef_vector merged(const coef_vector& a, const coef_vector& b);
  void write_coef(size_t i, double x);  // single-coefficient rule, no growth

  double constant = 0.0;
  coef_vector coefficients;
};

}  // namespace zr::lp
