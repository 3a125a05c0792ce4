/*
 * Holds the data of a model as plain records: rows with two borders, columns with two bounds and a
 * type, and blocks that stand for a run of columns. A block is itself a column record, whose
 * bounds and type serve as the pattern for its columns, extended by a shape and the index of its
 * first column. The records accept contradictory values without complaint; the validate methods
 * and the storage judge them later. Infinite borders are real IEEE infinities, and the small
 * helpers below define what counts as zero, one or infinite.
 */
#pragma once
// Row, column and variable-block records of an LP/MIP/QP model.
#include <cstdint>
#include <limits>

#include "core/math/mdn_array.hpp"
#include "core/static_string.hpp"

namespace zr::lp {

inline constexpr double c_infinity = std::numeric_limits<double>::infinity();
// Marks a missing block and is also the answer for a column or row index that could not be given.
// Being the largest uint64_t, it prints as -1 in column_info::to_string, which narrows it to 32
// bits.
inline constexpr uint64_t c_unknown_var_block = UINT64_MAX;
// Zero tolerance of the data model (2^-51).
inline constexpr double c_zero_eps = 4.440892098500626e-16;
// The largest finite double, so v > c_dbl_max holds for plus infinity alone and is false for NaN.
inline constexpr double c_dbl_max = 1.7976931348623157e308;
inline constexpr double c_default_verification_eps = 1e-6;

using name_string = zr::static_string_t<250>;

// A model name from a user's text: at most 250 bytes, cut on a UTF-8 character boundary so that a
// long name stays readable text (a byte cut could end inside a character).
name_string make_name(const char* text);
// The two names joined by the separator, cut the same way.
name_string join_names(const name_string& first, const char* separator, const name_string& second);

enum class ineq_type : uint8_t { equality = 0, less_equal = 1, greater_equal = 2, objective = 3, unknown = 4 };
enum class var_type : uint8_t { floating = 0, integer = 1, binary = 2, semi = 3, semi_int = 4 };
enum class var_scope_type : uint8_t { positive = 0, negative = 1, free = 2, fixed = 3, boxed = 4 };

// The tolerance is absolute: 1e-16 counts as zero and 1e-15 does not. NaN fails both comparisons
// and is not near zero.
inline bool is_near_zero(double v) { return v + c_zero_eps >= 0 && v - c_zero_eps <= 0; }
// Same absolute tolerance, which at 1 spans just a few neighbouring doubles; 0.999999 is not near
// one.
inline bool is_near_one(double v) { return v + c_zero_eps >= 1 && v - c_zero_eps <= 1; }
inline bool is_pos_inf(double v) { return v > c_dbl_max; }
// Columns whose values are integers: integer, binary and semi-integer.
inline bool integral_type(var_type t) {
  return t == var_type::integer || t == var_type::binary || t == var_type::semi_int;
}
inline bool is_neg_inf(double v) { return v < -c_dbl_max; }

// "E", "L", "G", "N", or "" for unknown and any other value.
const char* ineq_type_letter(ineq_type t);

// A row reads left <= expression <= right, so x <= 7 has left border minus infinity and right
// border 7. The type is stored beside the borders and the setters do not keep the two in step, so
// code that changes one must take care of the other.
class row_info {
 public:
  row_info() = default;
  row_info(const name_string& name, ineq_type t, double left, double right)
      : name_(name), left_border_(left), right_border_(right), ineq_type_(t) {}

  const name_string& get_name() const { return name_; }
  void set_name(const name_string& n) { name_ = n; }

  double get_left_border() const { return left_border_; }
  double get_right_border() const { return right_border_; }
  void set_left_border(double x) { left_border_ = x; }
  void set_right_border(double x) { right_border_ = x; }
  void add_left_border(double x) { left_border_ += x; }
  void add_right_border(double x) { right_border_ += x; }
  void set_borders(double l, double r) { left_border_ = l; right_border_ = r; }
  // Makes the row free and its type unknown together; the name stays.
  void reset_borders() {
    ineq_type_ = ineq_type::unknown;
    left_border_ = -c_infinity;
    right_border_ = c_infinity;
  }
  double get_range() const { return right_border_ - left_border_; }
  bool is_border_free() const { return left_border_ == -c_infinity && right_border_ == c_infinity; }
  // Equal borders are not enough: a row 5 <= x <= 5 of type less_equal is not reported as fixed.
  bool is_border_fixed() const { return left_border_ == right_border_ && ineq_type_ == ineq_type::equality; }
  // False for crossed borders and also when either border is NaN.
  bool validate_border() const { return right_border_ >= left_border_; }
  ineq_type get_ineq_type() const { return ineq_type_; }
  void set_ineq_type(ineq_type t) { ineq_type_ = t; }
  const char* get_ineq_char() const { return ineq_type_letter(ineq_type_); }
  const char* to_string() const;

 protected:
  name_string name_;
  double left_border_ = -c_infinity;
  double right_border_ = c_infinity;
  ineq_type ineq_type_ = ineq_type::unknown;
};

// A default record carries the name invalid_column_name, by which is_valid recognises it, and has
// the bounds [0, infinity).
class column_info {
 public:
  column_info() = default;
  column_info(const name_string& name, double lower, double upper, uint64_t block, var_type t)
      : name_(name), lower_var_bound_(lower), upper_var_bound_(upper), var_block_index_(block), var_type_(t) {
    // A binary column starts at [0, 1] whatever bounds were passed. Blocks go through this
    // constructor too, so the rule holds for binary blocks as well.
    if (t == var_type::binary) { lower_var_bound_ = 0; upper_var_bound_ = 1; }
  }

  const name_string& get_name() const { return name_; }
  void set_name(const name_string& n) { name_ = n; }

  // Switching to binary resets the bounds to [0, 1], while set_binary changes the type alone and
  // keeps them. Switching away from binary does not bring earlier bounds back.
  void set_var_type(var_type t) {
    var_type_ = t;
    if (t == var_type::binary) { lower_var_bound_ = 0; upper_var_bound_ = 1; }
  }
  var_type get_var_type() const { return var_type_; }
  bool is_double() const { return var_type_ == var_type::floating; }
  bool is_integer() const { return var_type_ == var_type::integer; }
  bool is_binary() const { return var_type_ == var_type::binary; }
  bool is_semi() const { return var_type_ == var_type::semi; }
  bool is_semi_int() const { return var_type_ == var_type::semi_int; }
  void set_double() { var_type_ = var_type::floating; }
  void set_integer() { var_type_ = var_type::integer; }
  void set_binary() { var_type_ = var_type::binary; }
  void set_semi() { var_type_ = var_type::semi; }
  void set_semi_int() { var_type_ = var_type::semi_int; }

  void set_var_block_index(uint64_t i) { var_block_index_ = i; }
  uint64_t get_var_block_index() const { return var_block_index_; }

  double get_lower_var_bound() const { return lower_var_bound_; }
  double get_upper_var_bound() const { return upper_var_bound_; }
  void set_var_bound(double l, double u) { lower_var_bound_ = l; upper_var_bound_ = u; }
  void set_lower_var_bound(double x) { lower_var_bound_ = x; }
  void set_upper_var_bound(double x) { upper_var_bound_ = x; }
  void add_lower_var_bound(double x) { lower_var_bound_ += x; }
  void add_upper_var_bound(double x) { upper_var_bound_ += x; }
  void set_var_as_free() { set_var_bound(-c_infinity, c_infinity); }
  void set_var_as_positive() { set_var_bound(0, c_infinity); }
  void set_var_as_negative() { set_var_bound(-c_infinity, 0); }
  void set_var_as_fixed(double x) { set_var_bound(x, x); }

  bool is_var_free() const { return lower_var_bound_ == -c_infinity && upper_var_bound_ == c_infinity; }
  // The lower bound may be off zero by the tolerance, but the upper bound has to be exactly
  // infinity.
  bool is_var_positive() const { return is_near_zero(lower_var_bound_) && upper_var_bound_ == c_infinity; }
  bool is_default_bound() const { return is_var_positive(); }
  bool is_var_negative() const { return lower_var_bound_ == -c_infinity && is_near_zero(upper_var_bound_); }
  bool is_var_fixed() const { return lower_var_bound_ == upper_var_bound_; }
  // Both bounds must be finite and strictly ordered: [0, 5] is boxed, while [5, 5] is fixed and
  // [5, 0] is neither.
  bool is_var_boxed() const {
    return !(lower_var_bound_ < -c_dbl_max) && !(upper_var_bound_ > c_dbl_max) && lower_var_bound_ < upper_var_bound_;
  }
  bool is_valid_var_bound() const { return upper_var_bound_ >= lower_var_bound_; }
  bool validate_bound() const { return is_valid_var_bound(); }

  var_scope_type get_var_scope_type() const;
  bool validate_binary();
  void validate_integer();
  bool is_valid() const { return name_.compare("invalid_column_name") != 0; }
  const char* to_string() const;

 protected:
  name_string name_{"invalid_column_name"};
  double lower_var_bound_ = 0.0;
  double upper_var_bound_ = c_infinity;
  uint64_t var_block_index_ = c_unknown_var_block;
  var_type var_type_ = var_type::floating;
};

// The inherited block index is the position of this block in the storage, and the columns made
// from it carry the same number.
class variable_block_info : public column_info {
 public:
  variable_block_info() = default;
  variable_block_info(const name_string& name, const zr::math::mdn_shape& shape, double lower, double upper,
                      uint64_t block, var_type t)
      : column_info(name, lower, upper, block, t), shape_(shape) {}

  const zr::math::mdn_shape& get_shape() const { return shape_; }
  uint64_t get_item_count() const { return shape_.get_item_count(); }
  void set_initial_shift(uint64_t s) { initial_shift_ = s; }
  uint64_t get_initial_shift() const { return initial_shift_; }
  // The position is tested before the shift is added, so a bad one cannot reach the columns of the
  // next block. With shift 10 and 6 items, position 2 gives column 12 and position 6 gives
  // c_unknown_var_block.
  uint64_t get_var_index_by_pos(uint64_t pos) const {
    return pos < get_item_count() ? pos + initial_shift_ : c_unknown_var_block;
  }
  // indexes: nine components; those beyond the shape must be 0.
  uint64_t get_var_index_by_ushape(const zr::math::shape_t& indexes) const;

 private:
  zr::math::mdn_shape shape_{1u};
  // The storage sets this before it appends the block's columns; until then positions map to
  // columns counted from 0.
  uint64_t initial_shift_ = 0;
};

}  // namespace zr::lp
