/*
 * Wraps a std::vector of floating-point items with arithmetic, measures and text output. The
 * arithmetic that changes the whole vector returns the vector itself, so calls can be chained,
 * while the variants ending in _new build a separate result and leave their operands alone.
 * Two-vector operations hand a small lambda to pairwise or pairwise_new, which do the looping.
 * Near-zero, near-one and integer decisions are left to shared helpers such as is_zero_value.
 * Index arguments are not checked, so callers must keep them inside the vector.
 */
#pragma once
// Dense numeric vector: the inner-loop operand of the matrix products and solves.
// Sums start from 0 and add in index order in T.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/math/tolerance.hpp"
#include "core/static_string.hpp"

namespace zr::math {

template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
class vec_t {
 public:
  static constexpr T zero = T(0);

  std::vector<T> values;

  vec_t() = default;
  explicit vec_t(unsigned long n) : values(n, zero) {}
  vec_t(unsigned long n, const T& value) : values(n, value) {}

  // size and single items (no index test)
  unsigned long get_item_count() const { return values.size(); }
  unsigned long size() const { return values.size(); }
  bool is_empty() const { return values.empty(); }
  const T* get_data() const { return values.data(); }
  T* get_data() { return values.data(); }
  const T& get(unsigned long i) const { return values[i]; }
  void set(unsigned long i, const T& value) { values[i] = value; }
  void add_one(unsigned long i, const T& value) { values[i] += value; }
  void mul_one(unsigned long i, const T& value) { values[i] *= value; }
  void mul_item_value(unsigned long i, const T& value) { values[i] *= value; }
  const T& operator[](unsigned long i) const { return values[i]; }
  T& operator[](unsigned long i) { return values[i]; }

  // whole contents
  void fill_all_zeros() { set_value_to_all(T(0)); }
  void fill_all_ones() { set_value_to_all(T(1)); }
  void set_value_to_all(const T& value) {
    const T v = value;
    for (T& x : values) x = v;
  }
  void assign(unsigned long n, const T& value) { values.assign(n, value); }
  void assign_from(const vec_t& other) {
    // The self test is needed because std::vector::assign must not be given iterators into the
    // vector it changes.
    if (&other != this) values.assign(other.values.begin(), other.values.end());
  }
  // Overwrites the leading items and keeps the size: {1, 2, 3} filled from {8, 9} becomes {8, 9,
  // 3}. A longer other is refused with false before anything is written.
  bool fill_from(const vec_t& other) {
    if (other.size() > size()) return false;
    if (&other != this) std::copy(other.values.begin(), other.values.end(), values.begin());
    return true;
  }
  // Without release the capacity stays for the next filling; with it, shrink_to_fit asks for the
  // memory back, a request the library may decline.
  void clear(bool release) {
    values.clear();
    if (release) values.shrink_to_fit();
  }

  // growing, shrinking and parts
  void resize(unsigned long n, const T& value) { values.resize(n, value); }
  void expand(unsigned long n, const T& value) { values.resize(values.size() + n, value); }
  void insert_at(unsigned long index, const T& value) {
    const T v = value;  // value may live in this vector
    values.insert(values.begin() + index, v);
  }
  void insert_at(unsigned long index, unsigned long count, const T& value) {
    const T v = value;
    values.insert(values.begin() + index, count, v);
  }
  void insert_to_end(const vec_t& other) {
    // The count is taken before the vector grows, so appending {1, 2} to itself gives {1, 2, 1, 2}
    // and stops there.
    const size_t n = other.size();
    values.reserve(values.size() + n);
    const T* src = other.values.data();  // stable after the reserve, also for other == this
    for (size_t i = 0; i < n; ++i) values.push_back(src[i]);
  }
  // Needs index + count <= size(), since the iterators are formed without a test.
  vec_t get_part(unsigned long index, unsigned long count) const {
    vec_t part;
    part.values.assign(values.begin() + index, values.begin() + index + count);
    return part;
  }
  // Overwrites existing items and does not grow the vector: both ranges must already lie inside
  // their vectors.
  void set_data_part(unsigned long index, unsigned long count, const vec_t& other, unsigned long other_index) {
    // An empty vector may have a null data pointer, which memmove must not receive even for zero
    // bytes.
    if (count == 0) return;
    // memmove: correct when other is this vector and the ranges overlap
    std::memmove(values.data() + index, other.values.data() + other_index, count * sizeof(T));
  }

  // arithmetic with a number; in-place forms re-read value for every item
  vec_t& add_num(const T& value) {
    for (T& x : values) x = x + value;
    return *this;
  }
  vec_t& sub_num(const T& value) {
    for (T& x : values) x = x - value;
    return *this;
  }
  vec_t& mul_num(const T& value) {
    for (T& x : values) x = x * value;
    return *this;
  }
  // A divisor that counts as zero leaves the items as they are. The reciprocal is taken once
  // before the loop, so a value that refers to an item here is not re-read: {2, 4} divided by its
  // own first item gives {1, 2}. Multiplying by it can differ from true division in the last bit.
  vec_t& div_num(const T& value) {
    if (is_zero_value(value)) return *this;
    const T r = T(1) / value;
    for (T& x : values) x = x * r;
    return *this;
  }
  vec_t& minus() {
    for (T& x : values) x = -x;
    return *this;
  }
  // The loop changes the copy, so a value that refers to an item of this vector keeps its number:
  // {1, 2, 3} plus its own first item gives {2, 3, 4}, whereas add_num gives {2, 4, 5}.
  vec_t add_num_new(const T& value) const { return copy_then([v = value](vec_t& c) { c.add_num(v); }); }
  vec_t sub_num_new(const T& value) const { return copy_then([v = value](vec_t& c) { c.sub_num(v); }); }
  vec_t mul_num_new(const T& value) const { return copy_then([v = value](vec_t& c) { c.mul_num(v); }); }
  vec_t div_num_new(const T& value) const { return copy_then([v = value](vec_t& c) { c.div_num(v); }); }
  vec_t minus_new() const { return copy_then([](vec_t& c) { c.minus(); }); }

  // arithmetic with another vector over the first min(size, other.size) items
  vec_t& add(const vec_t& other) { return pairwise(other, [](T a, T b) { return a + b; }); }
  vec_t& sub(const vec_t& other) { return pairwise(other, [](T a, T b) { return a - b; }); }
  vec_t& mul_by_item(const vec_t& other) { return pairwise(other, [](T a, T b) { return a * b; }); }
  // Plain division for each pair, without the zero test of div_num: a zero item in other yields an
  // infinity or NaN under IEEE rules.
  vec_t& div_by_item(const vec_t& other) { return pairwise(other, [](T a, T b) { return a / b; }); }
  // The result has the shorter length: {1, 2, 3} with {10, 20} gives {11, 22}, while add keeps the
  // tail and gives {11, 22, 3}.
  vec_t add_new(const vec_t& other) const { return pairwise_new(other, [](T a, T b) { return a + b; }); }
  vec_t sub_new(const vec_t& other) const { return pairwise_new(other, [](T a, T b) { return a - b; }); }
  vec_t mul_by_item_new(const vec_t& other) const { return pairwise_new(other, [](T a, T b) { return a * b; }); }
  vec_t div_by_item_new(const vec_t& other) const { return pairwise_new(other, [](T a, T b) { return a / b; }); }

  // measures and tests
  T sum_items() const {
    T s = T(0);
    for (T x : values)
      if (!is_zero_value(x)) s += x;
    return s;
  }
  T sum_abs_items() const {
    T s = T(0);
    for (T x : values)
      if (!is_zero_value(x)) s += std::fabs(x);
    return s;
  }
  // Compares with exact zero, unlike sum_items, so tiny positive items count; NaN fails the
  // comparison and is skipped.
  T sum_positive_items() const {
    T s = T(0);
    for (T x : values)
      if (x > T(0)) s += x;
    return s;
  }
  T sum_negative_items() const {
    T s = T(0);
    for (T x : values)
      if (x < T(0)) s += x;
    return s;
  }
  T length_sq() const {
    T s = T(0);
    for (T x : values) s += x * x;
    return s;
  }
  // An empty or all-zero vector gives 0 without taking a root.
  T length() const {
    T s = length_sq();
    return s <= T(0) ? T(0) : sqrt_in_double(s);
  }
  T dot(const vec_t& other) const {
    const size_t n = std::min(size(), other.size());
    T s = T(0);
    for (size_t i = 0; i < n; ++i) s += values[i] * other.values[i];
    return s;
  }
  unsigned long calc_nonzero_item_count() const {
    unsigned long n = 0;
    for (T x : values) n += !is_zero_value(x);
    return n;
  }
  unsigned long calc_1_item_count() const {
    unsigned long n = 0;
    for (T x : values) n += is_near_value(x, T(1));
    return n;
  }
  unsigned long calc_integer_item_count() const {
    unsigned long n = 0;
    for (T x : values) n += is_integer_value(x);
    return n;
  }
  // True for an empty vector, as is is_all_zero; is_normalized and is_equal return false for one.
  bool are_all_items_integers() const {
    for (T x : values)
      if (!is_integer_value(x)) return false;
    return true;
  }
  bool is_all_zero() const {
    for (T x : values)
      if (!is_zero_value(x)) return false;
    return true;
  }
  bool is_normalized() const { return !values.empty() && is_near_value(length_sq(), T(1)); }
  // Two empty vectors do not count as equal, and neither do vectors of different sizes.
  bool is_equal(const vec_t& other) const {
    if (values.empty() || other.values.empty() || values.size() != other.values.size()) return false;
    for (size_t i = 0; i < values.size(); ++i)
      if (!is_equal_value(other.values[i], values[i])) return false;
    return true;
  }

  // Scales by one over the length: {3, 4} has s = 25 and f = 0.2 and becomes {0.6, 0.8}. A squared
  // length that counts as zero is left alone, which avoids dividing by it, and so is one already
  // near 1. The root is taken in double even when T is narrower.
  vec_t& normalize() {
    const T s = length_sq();
    if (is_zero_value(s) || is_near_value(s, T(1))) return *this;
    const T f = static_cast<T>(1.0 / std::sqrt(static_cast<double>(s)));
    for (T& x : values) x *= f;
    return *this;
  }

  // decimals is the precision of a %g conversion, so it counts significant digits: 3.14159 with 3
  // prints as 3.14. With the delimiter ", " the item format becomes "%.3g, ", used for every item
  // but the last, which is printed with the bare number format.
  std::string to_string(const char* delimiter, int decimals) const {
    if (values.empty()) return "{empty}";
    char number_format[24];
    // A negative precision would make an invalid conversion: it counts as 0.
    std::snprintf(number_format, sizeof number_format, "%%.%dg", decimals < 0 ? 0 : decimals);
    static_string_t<42> item_format(number_format);
    if (delimiter != nullptr) item_format.append(delimiter);
    std::string text;
    text.reserve(3 * values.size());
    char buf[43];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    for (size_t i = 0; i + 1 < values.size(); ++i) {
      // Number and delimiter share the 42 characters of buf; a longer piece is cut there.
      std::snprintf(buf, sizeof buf, item_format.c_str(), static_cast<double>(values[i]));
      text += buf;
    }
    std::snprintf(buf, sizeof buf, number_format, static_cast<double>(values.back()));
#pragma GCC diagnostic pop
    text += buf;
    return text;
  }

 private:
  // Runs f on a full copy and returns that copy, so each in-place operation also serves as its
  // _new form.
  template <class F>
  vec_t copy_then(F f) const {
    vec_t c(*this);
    f(c);
    return c;
  }
  template <class Op>
  vec_t& pairwise(const vec_t& other, Op op) {
    const size_t n = std::min(size(), other.size());
    T* a = values.data();
    const T* b = other.values.data();
    // Both operands are read before the item is written, so other may be this same vector:
    // v.add(v) doubles each item.
    for (size_t i = 0; i < n; ++i) a[i] = op(a[i], b[i]);
    return *this;
  }
  template <class Op>
  vec_t pairwise_new(const vec_t& other, Op op) const {
    const size_t n = std::min(size(), other.size());
    vec_t r;
    r.values.resize(n);
    for (size_t i = 0; i < n; ++i) r.values[i] = op(values[i], other.values[i]);
    return r;
  }
};

}  // namespace zr::math
