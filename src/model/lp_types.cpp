#include <cmath>

#include "model/lp_types.hpp"

#include <cstring>
#include <string>

#include "core/math/value_text.hpp"
#include "core/ssb.hpp"

namespace zr::lp {

namespace {
// Bytes of text[0, n) that end on a character boundary; text[n] is readable.
uint32_t utf8_prefix(const char* text, uint32_t n) {
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return n;
}
}  // namespace

name_string make_name(const char* text) {
  if (text == nullptr) return name_string();
  const uint32_t cap = name_string::max_size();
  const size_t n = ::strnlen(text, cap + 1);
  return name_string(text, n > cap ? utf8_prefix(text, cap) : static_cast<uint32_t>(n));
}

name_string join_names(const name_string& first, const char* separator, const name_string& second) {
  std::string text(first.c_str());
  text += separator;
  text += second.c_str();
  return make_name(text.c_str());
}

const char* ineq_type_letter(ineq_type t) {
  switch (t) {
    case ineq_type::equality: return "E";
    case ineq_type::less_equal: return "L";
    case ineq_type::greater_equal: return "G";
    case ineq_type::objective: return "N";
    default: return "";
  }
}

const char* row_info::to_string() const {
  const char* type_text = "";
  switch (ineq_type_) {
    case ineq_type::equality: type_text = "="; break;
    case ineq_type::less_equal: type_text = "<="; break;
    case ineq_type::greater_equal: type_text = ">="; break;
    case ineq_type::objective: type_text = "[obj]"; break;
    default: break;
  }
  std::string l = zr::math::value_to_string(left_border_, "%g").c_str();
  std::string r = zr::math::value_to_string(right_border_, "%g").c_str();
  return zr::ssb("<%s> %7s %3s %7s", name_.c_str(), l.c_str(), type_text, r.c_str()).c_str();
}

var_scope_type column_info::get_var_scope_type() const {
  const double l = lower_var_bound_, u = upper_var_bound_;
  if (l == -c_infinity) {
    if (is_near_zero(u)) return var_scope_type::negative;
    if (u == c_infinity) return var_scope_type::free;
    if (u == -c_infinity) return var_scope_type::fixed;
    return var_scope_type::positive;
  }
  if (u == l) return var_scope_type::fixed;
  if (u > c_dbl_max) return var_scope_type::positive;
  if (u > l) return var_scope_type::boxed;
  return var_scope_type::positive;
}

bool column_info::validate_binary() {
  if (var_type_ != var_type::binary) return true;
  // A bound strictly between 0 and 1 is rounded inward, to the one value of {0, 1} it admits: BV with UP 0.5
  // widened to [0, 1] was answered at 1. A bound beyond the other end stays, for the storage's check to
  // report the contradiction: BV x then LO x 2, made [0, 1] without a word, was answered at x = 1.
  bool lower_ok = true;
  if (!(is_near_zero(lower_var_bound_) || is_near_one(lower_var_bound_))) {
    lower_ok = lower_var_bound_ == -c_infinity;
    if (std::isnan(lower_var_bound_) || lower_var_bound_ < 0) lower_var_bound_ = 0;
    else if (lower_var_bound_ < 1) lower_var_bound_ = 1;
  }
  if (is_near_zero(upper_var_bound_) || is_near_one(upper_var_bound_)) return true;
  bool upper_was_inf = upper_var_bound_ > c_dbl_max;
  if (std::isnan(upper_var_bound_) || upper_var_bound_ > 1) upper_var_bound_ = 1;
  else if (upper_var_bound_ > 0) upper_var_bound_ = 0;
  return lower_ok && upper_was_inf;
}

void column_info::validate_integer() {
  if (var_type_ != var_type::integer) return;
  const double l = lower_var_bound_, u = upper_var_bound_;
  // Bounds [1, 0] contradict: they stay, for the storage's check to report the model infeasible (made
  // binary [1, 1], a column with UP 0 was answered at 1).
  if (is_near_zero(l) && (is_near_zero(u) || is_near_one(u))) {
    var_type_ = var_type::binary;
  } else if (is_near_one(l) && is_near_one(u)) {
    var_type_ = var_type::binary;
  }
}

const char* column_info::to_string() const {
  const char* t = "float";
  switch (var_type_) {
    case var_type::integer: t = "integer"; break;
    case var_type::binary: t = "binary"; break;
    case var_type::semi: t = "semi"; break;
    case var_type::semi_int: t = "semi_int"; break;
    default: break;
  }
  std::string l = zr::math::value_to_string(lower_var_bound_, "%g").c_str();
  std::string u = zr::math::value_to_string(upper_var_bound_, "%g").c_str();
  return zr::ssb("<%s> (var_type=%s) [lower=%s, upper=%s] {block=%d}", name_.c_str(), t, l.c_str(), u.c_str(),
                 static_cast<int32_t>(static_cast<uint32_t>(var_block_index_)))
      .c_str();
}

uint64_t variable_block_info::get_var_index_by_ushape(const zr::math::shape_t& indexes) const {
  if (!shape_.check_indexes(indexes)) return c_unknown_var_block;
  uint64_t pos = shape_.get_pos(indexes);
  if (pos >= get_item_count()) return c_unknown_var_block;
  return pos + initial_shift_;
}

}  // namespace zr::lp
