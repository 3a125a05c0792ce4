// Expression arrays.
#include "bxpr/array.hpp"

#include <stdexcept>
#include <string>

namespace bxpr {

namespace {
using array_t = Array::array_t;

array_t make(std::vector<bx_t>&& v) { return std::make_unique<Array>(std::move(v)); }

// A result longer than a vector can hold is refused before anything is built.
void check_length(uint64_t base, uint64_t extra, const char* what) {
  const uint64_t limit = std::vector<bx_t>().max_size();
  // Testing extra first keeps limit - extra from wrapping, and comparing base with that difference
  // avoids forming base + extra, which could overflow.
  if (extra > limit || base > limit - extra)
    throw std::length_error(std::string("bxpr.Array: ") + what + " longer than a vector can hold");
}

// Applies f to each element in order and gathers the results in a new array of the same size; an
// empty handle from f stops the call through need, so the result holds none.
template <class F>
array_t elementwise(const Array& a, F f) {
  std::vector<bx_t> out;
  out.reserve(a.size());
  for (const auto& x : a) out.push_back(need(f(x)));
  return make(std::move(out));
}

// Combines the common prefix with f, then copies the rest of the longer operand unchanged. With a
// = (p, q, r) and b = (s), a & b gives (p & s, q, r): the missing positions are not treated as
// zero. f receives a's element first, whichever operand is longer.
template <class F>
array_t zip(const Array& a, const Array& b, F f) {
  const auto& x = a.get_items();
  const auto& y = b.get_items();
  const size_t n = std::min(x.size(), y.size());
  const auto& longer = x.size() >= y.size() ? x : y;
  std::vector<bx_t> out;
  out.reserve(longer.size());
  for (size_t i = 0; i < n; ++i) out.push_back(f(x[i], y[i]));
  for (size_t i = n; i < longer.size(); ++i) out.push_back(longer[i]);
  return make(std::move(out));
}
}  // namespace

// Widening to 64 bits first lets the size be added to a negative index without 32-bit overflow.
// For n = 4, -1 becomes 3, while -5 becomes -1 and 4 stays 4, both outside the range and so
// answered with 0.
uint64_t Array::key_to_index(int32_t i) const {
  const int64_t n = static_cast<int64_t>(items.size());
  int64_t k = i;
  if (k < 0) k += n;
  return k >= 0 && k < n ? static_cast<uint64_t>(k) : 0;
}

uint64_t Array::element(int32_t i) const {
  // The emptiness test has to come first, because key_to_index answers 0 for an empty array too
  // and items[0] would not exist.
  if (items.empty()) throw std::out_of_range("bxpr.Array: an empty array has no element");
  return key_to_index(i);
}

std::vector<bx_t> Array::get_slice(int32_t start, int32_t stop) const {
  const uint64_t s = key_to_index(start), e = key_to_index(stop);
  if (s > e) throw std::length_error("bxpr.Array: slice start after its stop");
  return std::vector<bx_t>(items.begin() + static_cast<std::ptrdiff_t>(s), items.begin() + static_cast<std::ptrdiff_t>(e));
}

bool Array::equiv(const Array& other) const {
  if (size() != other.size()) return false;
  for (size_t i = 0; i < items.size(); ++i)
    if (!items[i]->equiv(other.items[i])) return false;
  return true;
}

std::string Array::to_string() const {
  std::string s = "(";
  for (const auto& x : items) {
    x->to_string(s);
    s += ", ";
  }
  s += ")";
  return s;
}

array_t operator~(const Array& a) {
  return elementwise(a, [](const bx_t& x) { return ~x; });
}
array_t operator+(const Array& a, const Array& b) {
  check_length(a.size(), b.size(), "concatenation");
  std::vector<bx_t> out(a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return make(std::move(out));
}
array_t operator*(const Array& a, uint64_t num) {
  // Returning early here also keeps the division below from dividing by a size of zero.
  if (a.size() == 0 || num == 0) return make({});
  // Dividing the limit avoids computing a.size() * num before it is known to fit.
  if (num > std::vector<bx_t>().max_size() / a.size())
    throw std::length_error("bxpr.Array: repetition longer than a vector can hold");
  std::vector<bx_t> out;
  out.reserve(a.size() * num);
  for (uint64_t k = 0; k < num; ++k) out.insert(out.end(), a.begin(), a.end());
  return make(std::move(out));
}
array_t operator*(uint64_t num, const Array& a) { return a * num; }
array_t operator&(const Array& a, const Array& b) {
  return zip(a, b, [](const bx_t& x, const bx_t& y) { return x & y; });
}
array_t operator|(const Array& a, const Array& b) {
  return zip(a, b, [](const bx_t& x, const bx_t& y) { return x | y; });
}
array_t operator^(const Array& a, const Array& b) {
  return zip(a, b, [](const bx_t& x, const bx_t& y) { return x ^ y; });
}

array_t Array::invert() const { return ~*this; }
array_t Array::plus(const Array& other) const { return *this + other; }
array_t Array::mul(uint64_t num) const { return *this * num; }
array_t Array::and_p(const Array& other) const { return *this & other; }
array_t Array::or_p(const Array& other) const { return *this | other; }
array_t Array::xor_p(const Array& other) const { return *this ^ other; }

array_t Array::simplify() const {
  return elementwise(*this, [](const bx_t& x) { return x->simplify(); });
}
array_t Array::compose(const var2bx_t& m) const {
  return elementwise(*this, [&m](const bx_t& x) { return x->compose(m); });
}
array_t Array::restrict_(const point_t& p) const {
  return elementwise(*this, [&p](const bx_t& x) { return x->restrict_(p); });
}
array_t Array::restrict2(const std::vector<var_t>& xs, const std::vector<const_t>& cs) const {
  point_t p;
  const size_t n = std::min(xs.size(), cs.size());
  // emplace keeps the first entry, so a variable listed twice takes its earlier constant; entries
  // without a counterpart in the other list are dropped.
  for (size_t i = 0; i < n; ++i) p.emplace(xs[i], cs[i]);
  return restrict_(p);
}

array_t Array::zext(uint64_t num) const {
  check_length(items.size(), num, "zero extension");
  std::vector<bx_t> out(items);
  out.insert(out.end(), num, zero());
  return make(std::move(out));
}

array_t Array::sext(uint64_t num) const {
  if (items.empty()) throw std::invalid_argument("bxpr.Array: sign extension of an empty array");
  check_length(items.size(), num, "sign extension");
  std::vector<bx_t> out(items);
  // The last element is the most significant one, so repeating it extends the sign: (a, b) with
  // num = 2 becomes (a, b, b, b).
  out.insert(out.end(), num, items.back());
  return make(std::move(out));
}

// Moves elements towards higher positions, filling the low end from in, and returns the shifted
// array first and the pushed-out elements second. (a, b, c, d) with in = (x) gives (x, a, b, c)
// and (d).
Array::pair_t Array::lsh(const Array& in) const {
  const size_t n = items.size(), m = in.size();
  if (m > n) throw std::out_of_range("bxpr.Array: shift longer than the array");
  std::vector<bx_t> shifted(in.begin(), in.end());
  shifted.insert(shifted.end(), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n - m));
  std::vector<bx_t> out(items.begin() + static_cast<std::ptrdiff_t>(n - m), items.end());
  return {make(std::move(shifted)), make(std::move(out))};
}

// Here the pushed-out low elements come first in the pair, the reverse of lsh. (a, b, c, d) with
// in = (x) gives (a) and (b, c, d, x).
Array::pair_t Array::rsh(const Array& in) const {
  const size_t n = items.size(), m = in.size();
  if (m > n) throw std::out_of_range("bxpr.Array: shift longer than the array");
  std::vector<bx_t> out(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(m));
  std::vector<bx_t> shifted(items.begin() + static_cast<std::ptrdiff_t>(m), items.end());
  shifted.insert(shifted.end(), in.begin(), in.end());
  return {make(std::move(out)), make(std::move(shifted))};
}

Array::pair_t Array::arsh(uint64_t num) const {
  const size_t n = items.size();
  if (num > n) throw std::out_of_range("bxpr.Array: shift longer than the array");
  std::vector<bx_t> out(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(num));
  std::vector<bx_t> shifted(items.begin() + static_cast<std::ptrdiff_t>(num), items.end());
  // items.back() needs a nonempty array; when n is 0 the range check above leaves only num = 0,
  // which this test skips. For (a, b, c) and num = 2 the pair is (a, b) and (c, c, c).
  if (num > 0) shifted.insert(shifted.end(), num, items.back());
  return {make(std::move(out)), make(std::move(shifted))};
}

// Concatenates two one-element arrays, so the sum of two expressions is an array of two bits and
// no logical operator is built.
std::unique_ptr<Array> BaseExpr::add_p(const bx_t& other) const { return Array{self()} + Array{other}; }
std::unique_ptr<Array> BaseExpr::mul_p(uint64_t num) const { return Array{self()} * num; }

}  // namespace bxpr
