/*
 * Does arithmetic on linear sums whose coefficients are held as a sparse vector next to a constant
 * and the left and right borders of a row. Sums combine constants and coefficients, then let
 * calc_borders decide whether the borders can be added as well. Subtraction is addition of a
 * negated copy, so both share one set of border rules. The *_new methods leave their operands
 * alone and return a fresh expression. The bulk setters work inside the current variable count,
 * which set_var can raise.
 */
#include "model/linear_expression.hpp"

#include <cmath>

#include "core/log.hpp"

namespace zr::lp {

void linear_expression::clear_data() {
  constant = 0.0;
  coefficients.clear(true);
  reset_borders();
}

void linear_expression::init(const name_string& name, ineq_type t, double left, double right) {
  name_ = name;
  ineq_type_ = t;
  left_border_ = left;
  right_border_ = right;
  constant = 0.0;
  coefficients.clear(false);
}

size_t linear_expression::get_1_coefficient_count() const { return coefficients.get_1_cell_count(); }

// Takes the fractional part of each value without its sign and accepts it when it is within eps of
// 0 or of 1, so 2.5 fails on 0.5 while 1 - 2^-52 passes. The test is written in negated form so
// that a NaN, which fails both comparisons, gives false. With no cells the answer is true.
bool linear_expression::are_all_coefficients_integers() const {
  constexpr double eps = 2.220446049250313e-16;
  for (const auto& c : coefficients.cells) {
    double ip = 0;
    double f = std::fabs(std::modf(c.value, &ip));
    if (!(f <= eps || f >= 1.0 - eps)) return false;
  }
  return true;
}

void linear_expression::write_coef(size_t i, double x) { coefficients.set_cell(i, x, false); }

// Grows the expression first when needed: setting index 5 in an expression of 3 variables makes
// the count 6.
void linear_expression::set_var(size_t i, double x) {
  if (coefficients.get_full_size() < i + 1) coefficients.set_full_size(i + 1);
  coefficients.set_cell(i, x, false);
}

double linear_expression::get_var(size_t i) const { return coefficients.get(i); }

// Multiplies the present coefficient by x, it does not replace it. An index past the variable
// count is ignored without a message.
void linear_expression::update_var(size_t i, double x) {
  if (i >= get_var_count()) return;
  coefficients.mul_cell_value(i, x);
}

void linear_expression::set_ones(const zr::zr_vector<size_t>& indexes, size_t offset) {
  for (size_t k : indexes) set_one(offset + k);
}

// Indexes are checked pair by pair while writing, so after a false for a bad index the pairs
// before it are already stored. A length mismatch is found before anything is written.
bool linear_expression::set_by_coefs(const zr::zr_vector<size_t>& indexes, const zr::zr_vector<double>& coefs) {
  if (indexes.size() != coefs.size()) {
    ZR_LOG(error, core, "Set by coefs: index count (%zd) != coefficient count (%zd)", indexes.size(), coefs.size());
    return false;
  }
  const size_t n = get_var_count();
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (indexes[k] >= n) {
      ZR_LOG(error, core, "Set by coefs: index (%zd) >= variable count (%zd)", indexes[k], n);
      return false;
    }
    write_coef(indexes[k], coefs[k]);
  }
  return true;
}

// Factors are applied one pair after another, so an index listed twice is scaled by both: factors
// 3 and 4 give 12. As in set_by_coefs, pairs ahead of a bad index stay applied.
bool linear_expression::mul_by_coefs(const zr::zr_vector<size_t>& indexes, const zr::zr_vector<double>& coefs) {
  if (indexes.size() != coefs.size()) {
    ZR_LOG(error, core, "Multiply by coefs: index count (%zd) != coefficient count (%zd)", indexes.size(),
           coefs.size());
    return false;
  }
  const size_t n = get_var_count();
  for (size_t k = 0; k < indexes.size(); ++k) {
    if (indexes[k] >= n) {
      ZR_LOG(error, core, "Multiply by coefs: index (%zd) >= variable count (%zd)", indexes[k], n);
      return false;
    }
    coefficients.mul_cell_value(indexes[k], coefs[k]);
  }
  return true;
}

// One check on the block's full size covers its cells: offset 3 with a vector of size 4 needs at
// least 7 variables.
bool linear_expression::set_by_sp_coefs(size_t offset, const coef_vector& v) {
  if (offset + v.get_full_size() > get_var_count()) {
    ZR_LOG(error, core, "Set by sp_coefs: coefficient last pos (%zd) > var count (%zd)", offset + v.get_full_size(),
           get_var_count());
    return false;
  }
  for (const auto& c : v.cells) write_coef(offset + c.idx, c.value);
  return true;
}

bool linear_expression::mul_by_sp_coefs(size_t offset, const coef_vector& v) {
  if (offset + v.get_full_size() > get_var_count()) {
    ZR_LOG(error, core, "Multiply by sp_coefs: coefficient last pos (%zd) > var count (%zd)",
           offset + v.get_full_size(), get_var_count());
    return false;
  }
  for (const auto& c : v.cells) coefficients.mul_cell_value(offset + c.idx, c.value);
  return true;
}

void linear_expression::mul_num(double x) {
  constant *= x;
  if (is_near_zero(x)) {
    // A tiny factor is no zero: each product is judged on its own, and a large coefficient keeps
    // what it does not bring to zero (3e17 * 1e-16 is 30).
    for (auto& c : coefficients.cells) c.value *= x;
    // Products that came out as zero are removed, so that cell counts, which is_empty relies on,
    // do not include them.
    coefficients.delete_zero_cells();
  } else {
    coefficients.mul_num(x);
  }
  if (x > 0) {
    left_border_ *= x;
    right_border_ *= x;
  } else if (x < 0) {
    // A negative factor turns the interval round, so both products are taken before either border
    // is overwritten: [1, 3] times -2 becomes [-6, -2].
    double l = right_border_ * x, r = left_border_ * x;
    left_border_ = l;
    right_border_ = r;
    if (ineq_type_ == ineq_type::less_equal) ineq_type_ = ineq_type::greater_equal;
    else if (ineq_type_ == ineq_type::greater_equal) ineq_type_ = ineq_type::less_equal;
  } else if (x == 0) {
    // Zero has its own branch because infinity times 0 is NaN. An open side stays open and a
    // finite border becomes 0.
    if (left_border_ != -c_infinity) left_border_ = 0;
    if (right_border_ != c_infinity) right_border_ = 0;
  }
}

linear_expression linear_expression::add_num_new(double x) const {
  linear_expression r(*this);
  r.add_num(x);
  return r;
}
linear_expression linear_expression::sub_num_new(double x) const {
  linear_expression r(*this);
  r.sub_num(x);
  return r;
}
linear_expression linear_expression::mul_num_new(double x) const {
  linear_expression r(*this);
  r.mul_num(x);
  return r;
}

linear_expression linear_expression::negated_copy() const {
  linear_expression r(*this);
  r.constant = -constant;
  r.coefficients.minus();
  // The borders are read from this object and not from r, so swapping them needs no temporary: [1,
  // 3] becomes [-3, -1].
  r.left_border_ = -right_border_;
  r.right_border_ = -left_border_;
  if (ineq_type_ == ineq_type::less_equal) r.ineq_type_ = ineq_type::greater_equal;
  else if (ineq_type_ == ineq_type::greater_equal) r.ineq_type_ = ineq_type::less_equal;
  return r;
}

linear_expression::coef_vector linear_expression::merged(const coef_vector& a, const coef_vector& b) {
  return a.add_new(b);
}

// Borders add up when both operands have the same type and are finite on the same single side. Two
// operands without finite borders leave the target's borders and type as they are. Every other
// pairing, such as a finite left with a finite right border, is logged and resets the borders. The
// sum and type go through locals because the target may itself be an operand.
void linear_expression::calc_borders(const linear_expression& a, const linear_expression& b) {
  if (a.left_border_ != -c_infinity) {
    if (a.ineq_type_ == b.ineq_type_ && b.left_border_ != -c_infinity && a.right_border_ == c_infinity &&
        b.right_border_ == c_infinity) {
      double l = a.left_border_ + b.left_border_;
      ineq_type t = a.ineq_type_;
      left_border_ = l;
      ineq_type_ = t;
      return;
    }
  } else if (a.right_border_ == c_infinity) {
    if (b.left_border_ == -c_infinity && b.right_border_ == c_infinity) return;
  } else {
    if (a.ineq_type_ == b.ineq_type_ && b.left_border_ == -c_infinity && b.right_border_ != c_infinity) {
      double r = a.right_border_ + b.right_border_;
      ineq_type t = a.ineq_type_;
      right_border_ = r;
      ineq_type_ = t;
      return;
    }
  }
  ZR_LOG(error, core, "calc_borders: both borders of linear expression will be reset");
  reset_borders();
}

linear_expression& linear_expression::add_expr(const linear_expression& other) {
  if (&other == this) {
    // Adding an expression to itself would read coefficients while they change. The copy is
    // another object, so the nested call takes the normal path.
    linear_expression copy(other);
    return add_expr(copy);
  }
  constant += other.constant;
  coefficients.add(other.coefficients);
  calc_borders(*this, other);
  return *this;
}

linear_expression& linear_expression::sub_expr(const linear_expression& other) {
  // The negated copy also covers subtracting an expression from itself. Borders survive when they
  // face opposite ways: left border 5 (greater_equal) minus right border 3 (less_equal) adds 5 and
  // -3, giving left border 2.
  linear_expression neg = other.negated_copy();
  constant += neg.constant;
  coefficients.add(neg.coefficients);
  calc_borders(*this, neg);
  return *this;
}

// Constant and coefficients are computed into locals and stored last, so the target may be one of
// the operands.
void linear_expression::sum_expr(const linear_expression& a, const linear_expression& b) {
  double c = a.constant + b.constant;
  coef_vector m = merged(a.coefficients, b.coefficients);
  if (&a == this || &b == this) {
    linear_expression ca(a), cb(b);
    calc_borders(ca, cb);
  } else {
    calc_borders(a, b);
  }
  constant = c;
  coefficients = std::move(m);
}

void linear_expression::diff_expr(const linear_expression& a, const linear_expression& b) {
  linear_expression nb = b.negated_copy();
  double c = a.constant + nb.constant;
  coef_vector m = merged(a.coefficients, nb.coefficients);
  // Unlike in sum_expr, a is the one operand that can still be the target here, since b was
  // replaced by its negated copy.
  if (&a == this) {
    linear_expression ca(a);
    calc_borders(ca, nb);
  } else {
    calc_borders(a, nb);
  }
  constant = c;
  coefficients = std::move(m);
}

linear_expression linear_expression::add_expr_new(const linear_expression& other) const {
  linear_expression r;
  r.sum_expr(*this, other);
  return r;
}

linear_expression linear_expression::sub_expr_new(const linear_expression& other) const {
  linear_expression r;
  r.diff_expr(*this, other);
  return r;
}

}  // namespace zr::lp
