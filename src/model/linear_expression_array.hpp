/*
 * Holds an ordered list of linear expressions and offers bulk setup, queries and arithmetic over
 * it. Position is what ties two arrays together: item i of one is combined with item i of the
 * other. The rows are independent objects, so their variable counts can differ until set_var_count
 * makes them equal.
 */
#pragma once
// An ordered list of linear expressions worked on element by element.
#include <algorithm>
#include <string>
#include <vector>

#include "model/linear_expression.hpp"

namespace zr::lp {

class linear_expression_array {
 public:
  size_t size() const { return items.size(); }
  size_t get_item_count() const { return items.size(); }
  bool is_empty() const { return items.empty(); }
  // Looks at the first row alone and gives 0 for an empty array. Use get_max_var_count where rows
  // may differ in width.
  size_t get_var_count() const { return items.empty() ? 0 : items[0].get_var_count(); }
  // The widest row: rows of an array filled item by item may differ in their counts.
  size_t get_max_var_count() const {
    size_t n = 0;
    for (const auto& e : items) n = std::max(n, e.get_var_count());
    return n;
  }
  void set_var_count(size_t n);
  // No row has a finite border (an empty array too): only such arrays take part in arithmetic.
  bool is_border_free() const {
    for (const auto& e : items)
      if (!e.is_border_free()) return false;
    return true;
  }
  void reset_border();
  void clear_data();
  void clear() { items.clear(); }
  void reserve(size_t n) { items.reserve(n); }

  // Stores a copy, so later changes to e do not reach the array. The result is true in every case.
  bool add_linear_expression(const linear_expression& e) {
    items.push_back(e);
    return true;
  }
  bool init_all_expressions_by_name(const std::vector<std::string>& names);
  bool init_all_expressions_with_borders(const std::vector<std::string>& names,
                                         const zr::zr_vector<ineq_type>& ineq_types,
                                         const zr::zr_vector<double>& left_borders,
                                         const zr::zr_vector<double>& right_borders);
  bool set_one_for_each_separately(const zr::zr_vector<size_t>& var_indexes);

  void add_num(double x);
  void sub_num(double x);
  void mul_num(double x);
  linear_expression_array add_num_new(double x) const;
  linear_expression_array sub_num_new(double x) const;
  linear_expression_array mul_num_new(double x) const;

  linear_expression_array& add_expr(const linear_expression_array& other);
  linear_expression_array& sub_expr(const linear_expression_array& other);
  bool sum_expr(const linear_expression_array& a, const linear_expression_array& b);
  bool diff_expr(const linear_expression_array& a, const linear_expression_array& b);
  linear_expression_array add_expr_new(const linear_expression_array& other) const;
  linear_expression_array sub_expr_new(const linear_expression_array& other) const;

  const zr::zr_vector<linear_expression>& get_items() const { return items; }
  // There is no range check here: i must be below size().
  linear_expression& operator[](size_t i) { return items[i]; }
  const linear_expression& operator[](size_t i) const { return items[i]; }

 private:
  // Shared body of sum_expr and diff_expr; subtract picks the operation and the wording of the
  // error. It appends to this array and does not replace its content.
  bool combine(const linear_expression_array& a, const linear_expression_array& b, bool subtract);

  // Order carries meaning, since add_expr, sub_expr and combine match rows by index.
  zr::zr_vector<linear_expression> items;
};

}  // namespace zr::lp
