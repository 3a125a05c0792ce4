/*
 * Applies the operations of a single linear expression to a whole list, pairing two lists by
 * position. In-place addition and subtraction change the existing items, while sum_expr and
 * diff_expr go through combine, which appends one new item per pair. Two-list operations require
 * equal sizes and log an error otherwise. The initializers discard the old items before building
 * new ones.
 */
#include "model/linear_expression_array.hpp"

#include "core/log.hpp"

namespace zr::lp {

void linear_expression_array::set_var_count(size_t n) {
  for (auto& e : items) e.set_var_count(n);
}
void linear_expression_array::reset_border() {
  for (auto& e : items) e.reset_borders();
}
void linear_expression_array::clear_data() {
  for (auto& e : items) e.clear_data();
}

// The new expressions have a name, unknown type, no coefficients and infinite borders on both
// sides.
bool linear_expression_array::init_all_expressions_by_name(const std::vector<std::string>& names) {
  items.clear();
  items.reserve(names.size());
  for (const auto& n : names) items.emplace_back(make_name(n.c_str()), ineq_type::unknown);
  return true;
}

bool linear_expression_array::init_all_expressions_with_borders(const std::vector<std::string>& names,
                                                                const zr::zr_vector<ineq_type>& ineq_types,
                                                                const zr::zr_vector<double>& left_borders,
                                                                const zr::zr_vector<double>& right_borders) {
  // The old items go before the lengths are compared, so a mismatch returns false and leaves the
  // array empty.
  items.clear();
  const size_t n = names.size();
  if (ineq_types.size() != n || left_borders.size() != n || right_borders.size() != n) {
    ZR_LOG(error, core,
           "Linear expression array - init all lines with borders: name count (%zd) != inequality type count (%zd) "
           "!= left_border count (%zd) != right_border count (%zd)",
           n, ineq_types.size(), left_borders.size(), right_borders.size());
    return false;
  }
  items.reserve(n);
  for (size_t i = 0; i < n; ++i)
    items.emplace_back(make_name(names[i].c_str()), ineq_types[i], left_borders[i], right_borders[i]);
  return true;
}

// Expression i gets coefficient 1 at var_indexes[i]. Each row grows on its own: indexes {2, 0} on
// rows without variables give widths 3 and 1, so call set_var_count afterwards if equal widths are
// needed.
bool linear_expression_array::set_one_for_each_separately(const zr::zr_vector<size_t>& var_indexes) {
  if (var_indexes.size() != items.size()) {
    ZR_LOG(error, core, "set one for each separately: linear expression array size (%zd) != var index count (%zd)",
           items.size(), var_indexes.size());
    return false;
  }
  for (size_t i = 0; i < items.size(); ++i) items[i].set_one(var_indexes[i]);
  return true;
}

void linear_expression_array::add_num(double x) {
  for (auto& e : items) e.add_num(x);
}
void linear_expression_array::sub_num(double x) {
  for (auto& e : items) e.sub_num(x);
}
void linear_expression_array::mul_num(double x) {
  for (auto& e : items) e.mul_num(x);
}
linear_expression_array linear_expression_array::add_num_new(double x) const {
  linear_expression_array r(*this);
  r.add_num(x);
  return r;
}
linear_expression_array linear_expression_array::sub_num_new(double x) const {
  linear_expression_array r(*this);
  r.sub_num(x);
  return r;
}
linear_expression_array linear_expression_array::mul_num_new(double x) const {
  linear_expression_array r(*this);
  r.mul_num(x);
  return r;
}

// On a size mismatch nothing is changed, and the log is the one sign of it, since the return value
// is this array either way. Passing the array itself works, because each item handles being added
// to itself.
linear_expression_array& linear_expression_array::add_expr(const linear_expression_array& other) {
  if (other.size() != size()) {
    ZR_LOG(error, core,
           "add_expr: current linear expression array size (%zd) != other linear expression array size (%zd)",
           size(), other.size());
    return *this;
  }
  for (size_t i = 0; i < items.size(); ++i) items[i].add_expr(other.items[i]);
  return *this;
}

linear_expression_array& linear_expression_array::sub_expr(const linear_expression_array& other) {
  if (other.size() != size()) {
    ZR_LOG(error, core,
           "sub_expr: current linear expression array size (%zd) != other linear expression array size (%zd)",
           size(), other.size());
    return *this;
  }
  for (size_t i = 0; i < items.size(); ++i) items[i].sub_expr(other.items[i]);
  return *this;
}

// Results are appended after the items already present: a target of 2 items combined from arrays
// of 3 ends with 5. Call clear() first if the results alone are wanted. On a size mismatch the
// target is unchanged.
bool linear_expression_array::combine(const linear_expression_array& a, const linear_expression_array& b,
                                      bool subtract) {
  if (a.size() != b.size()) {
    if (subtract)
      ZR_LOG(error, core, "diff_expr: linear expression array size A (%zd) != linear expression array size B (%zd)",
             a.size(), b.size());
    else
      ZR_LOG(error, core, "sum_expr: linear expression array size A (%zd) != linear expression array size B (%zd)",
             a.size(), b.size());
    return false;
  }
  // Operands that alias the target are read from a copy, since the target grows meanwhile.
  if (&a == this || &b == this) {
    // The copies are distinct from the target, so the nested call cannot come back to this branch.
    linear_expression_array ca(a), cb(b);
    return combine(ca, cb, subtract);
  }
  items.reserve(items.size() + b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // The result row is created in place and then filled. Its operands lie in other arrays, so
    // growth of this one cannot move them.
    items.emplace_back();
    if (subtract) items.back().diff_expr(a.items[i], b.items[i]);
    else items.back().sum_expr(a.items[i], b.items[i]);
  }
  return true;
}

bool linear_expression_array::sum_expr(const linear_expression_array& a, const linear_expression_array& b) {
  return combine(a, b, false);
}
bool linear_expression_array::diff_expr(const linear_expression_array& a, const linear_expression_array& b) {
  return combine(a, b, true);
}
// A size mismatch shows up as an empty result, because r starts empty and sum_expr refuses before
// appending.
linear_expression_array linear_expression_array::add_expr_new(const linear_expression_array& other) const {
  linear_expression_array r;
  r.sum_expr(*this, other);
  return r;
}
linear_expression_array linear_expression_array::sub_expr_new(const linear_expression_array& other) const {
  linear_expression_array r;
  r.diff_expr(*this, other);
  return r;
}

}  // namespace zr::lp
