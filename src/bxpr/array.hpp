#pragma once
// Expression arrays: bit vectors of expressions, position 0 least significant.
#include <memory>
#include <utility>
#include <vector>

#include "bxpr/bxp.hpp"

namespace bxpr {

class Array {
 public:
  using array_t = std::unique_ptr<Array>;
  using pair_t = std::pair<array_t, array_t>;

  Array() = default;
  explicit Array(const std::vector<bx_t>& items) : items(items) {}
  explicit Array(std::vector<bx_t>&& items) : items(std::move(items)) {}
  Array(std::initializer_list<bx_t> items) : items(items) {}

  // Element access: negative indices count from the end, an index outside the array
  // addresses the first element; an empty array has no element (std::out_of_range).
  bx_t& operator[](int32_t i) { return items[element(i)]; }
  const bx_t& operator[](int32_t i) const { return items[element(i)]; }
  const bx_t& get_item(int32_t i) const { return items[element(i)]; }
  void set_item(int32_t i, const bx_t& x) { items[element(i)] = x; }
  std::vector<bx_t> get_slice(int32_t start, int32_t stop) const;
  uint64_t key_to_index(int32_t i) const;  // i + n for negative i; 0 when outside 0 .. n-1
  uint64_t size() const { return items.size(); }
  std::vector<bx_t>::const_iterator begin() const { return items.begin(); }
  std::vector<bx_t>::const_iterator end() const { return items.end(); }
  const std::vector<bx_t>& get_items() const { return items; }

  bool equiv(const Array& other) const;
  bx_t or_reduce() const { return or_(items); }
  bx_t and_reduce() const { return and_(items); }
  bx_t xor_reduce() const { return xor_(items); }
  bx_t nor_reduce() const { return ~or_(items); }
  bx_t nand_reduce() const { return ~and_(items); }
  bx_t xnor_reduce() const { return ~xor_(items); }
  std::string to_string() const;

  array_t invert() const;
  array_t plus(const Array& other) const;
  array_t mul(uint64_t num) const;
  array_t and_p(const Array& other) const;
  array_t or_p(const Array& other) const;
  array_t xor_p(const Array& other) const;
  array_t simplify() const;
  array_t compose(const var2bx_t& m) const;
  array_t restrict_(const point_t& p) const;
  array_t restrict2(const std::vector<var_t>& xs, const std::vector<const_t>& cs) const;
  array_t zext(uint64_t num) const;
  array_t sext(uint64_t num) const;   // std::invalid_argument on an empty array
  pair_t lsh(const Array& in) const;  // std::out_of_range when |in| > size()
  pair_t rsh(const Array& in) const;
  pair_t arsh(uint64_t num) const;

 private:
  uint64_t element(int32_t i) const;
  std::vector<bx_t> items;
};

Array::array_t operator~(const Array& a);
Array::array_t operator+(const Array& a, const Array& b);
Array::array_t operator*(const Array& a, uint64_t num);
Array::array_t operator*(uint64_t num, const Array& a);
Array::array_t operator&(const Array& a, const Array& b);
Array::array_t operator|(const Array& a, const Array& b);
Array::array_t operator^(const Array& a, const Array& b);

}  // namespace bxpr
