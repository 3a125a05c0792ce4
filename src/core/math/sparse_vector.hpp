/*
 * Holds a numeric vector as index and value pairs in strictly ascending index order, with the
 * logical length apart in full_size. Lookups and edits find their place by binary search, and work
 * on two sparse vectors walks both lists in step, so both rely on that order. Entries within the
 * zero tolerance are dropped on dense input, by set_cell and when two cells cancel in a sum, while
 * scaling and item products can leave tiny values stored. Sparse operands of different length are
 * not combined: the result is zero, empty or the unchanged left side.
 */
#pragma once
// Sparse numeric vector: non-zero entries only, ascending by index, below full_size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "core/math/cells.hpp"
#include "core/math/tolerance.hpp"
#include "core/math/vec.hpp"
#include "core/ssb.hpp"
#include "core/static_string.hpp"

namespace zr::math {

template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
class sparse_vector_t {
 public:
  using cell_type = sparse_cell_t<T>;
  using dense_type = vec_t<T>;

  std::vector<cell_type> cells;  // strictly ascending by idx
  size_t full_size = 0;          // logical length; every idx is below it

  sparse_vector_t() { cells.reserve(16); }
  explicit sparse_vector_t(const dense_type& dense) { set_data(dense); }

  // storage and size
  void clear(bool reset_size) {
    // Without reset_size the vector becomes all zeros of the same length.
    cells.clear();
    if (reset_size) full_size = 0;
  }
  void reserve_cells(size_t n) { cells.reserve(n); }
  void set_full_size(size_t n) {
    // Shrinking cuts off the tail so that each idx stays below the length: with cells at 2, 5 and
    // 8, a new size of 5 keeps only the one at 2.
    if (n < full_size) cells.erase(lower(n), cells.end());
    full_size = n;
  }
  size_t get_full_size() const { return full_size; }
  size_t get_cell_count() const { return cells.size(); }
  bool is_empty() const { return cells.empty() || full_size == 0; }
  void assign_from(const sparse_vector_t& other) {
    // vector::assign must not be given iterators into the vector itself, so self-assignment stops
    // here.
    if (&other == this) return;
    cells.assign(other.cells.begin(), other.cells.end());
    full_size = other.full_size;
  }
  void set_data(const dense_type& dense) {
    cells.clear();
    full_size = dense.size();
    for (size_t i = 0; i < full_size; ++i)
      if (!is_zero_value(dense[i])) cells.emplace_back(i, dense[i]);
  }
  bool get_full_vector(dense_type& out) const {
    // A vector with no cells also yields false and a cleared out, even when full_size is above
    // zero.
    if (cells.empty() || full_size == 0) {
      out.clear(false);
      return false;
    }
    out.assign(full_size, T(0));
    for (const cell_type& c : cells) out[c.idx] = c.value;
    return true;
  }

  // cell access
  T get(size_t i) const {
    if (i >= full_size) return T(0);
    auto it = lower(i);
    return it != cells.end() && it->idx == i ? it->value : T(0);
  }
  bool set_cell(size_t i, const T& v, bool extend) {
    // The length grows before the zero test, so set_cell(5, 0, true) on a vector of length 3 makes
    // it 6 and still returns false, as no cell changed.
    if (extend && full_size < i + 1) full_size = i + 1;
    auto it = lower(i);
    const bool found = it != cells.end() && it->idx == i;
    if (is_zero_value(v)) {
      if (!found) return false;
      cells.erase(it);
      return true;
    }
    if (i >= full_size) return false;
    if (found)
      it->value = v;
    else
      cells.insert(it, cell_type(i, v));
    return true;
  }
  bool delete_cell(size_t i) {
    auto it = lower(i);
    if (it == cells.end() || it->idx != i) return false;
    cells.erase(it);
    return true;
  }
  bool delete_zero_cells() {
    const size_t before = cells.size();
    // remove_if keeps the order of the cells it retains, so the indexes stay ascending.
    cells.erase(std::remove_if(cells.begin(), cells.end(), [](const cell_type& c) { return is_zero_value(c.value); }),
                cells.end());
    return cells.size() != before;
  }
  bool mul_cell_value(size_t i, const T& f) {
    if (i >= full_size) return false;
    auto it = lower(i);
    if (it == cells.end() || it->idx != i) return false;
    // Going through set_cell drops the cell when the product is near zero.
    return set_cell(i, f * it->value, true);
  }

  // counts, sums and norms
  size_t get_nonzero_cell_count() const {
    size_t n = 0;
    for (const cell_type& c : cells) n += !is_zero_value(c.value);
    return n;
  }
  size_t get_1_cell_count() const {
    size_t n = 0;
    for (const cell_type& c : cells) n += is_near_value(c.value, T(1));
    return n;
  }
  size_t get_integer_cell_count() const {
    size_t n = 0;
    for (const cell_type& c : cells) n += is_integer_value(c.value);
    return n;
  }
  bool are_all_cells_integers() const {
    for (const cell_type& c : cells)
      if (!is_integer_value(c.value)) return false;
    return true;
  }
  T sum_items() const {
    T s = T(0);
    for (const cell_type& c : cells) s += c.value;
    return s;
  }
  T sum_abs_items() const {
    T s = T(0);
    for (const cell_type& c : cells) s += std::fabs(c.value);
    return s;
  }
  T sum_positive_items() const {
    T s = T(0);
    for (const cell_type& c : cells)
      if (c.value > T(0)) s += c.value;
    return s;
  }
  T sum_negative_items() const {
    T s = T(0);
    for (const cell_type& c : cells)
      if (c.value < T(0)) s += c.value;
    return s;
  }
  T length_sq() const {
    T s = T(0);
    for (const cell_type& c : cells) s += c.value * c.value;
    return s;
  }
  T length() const {
    const T s = length_sq();
    // The comparison also fails for a NaN sum, which then gives 0.
    return s > T(0) ? sqrt_in_double(s) : T(0);
  }
  T dot(const sparse_vector_t& other) const {
    if (full_size != other.full_size || cells.empty()) return T(0);
    T s = T(0);
    // Advancing the side with the smaller index finds the shared indexes in one pass: {1:2, 4:3}
    // with {4:5, 6:1} meets only at 4 and gives 15.
    size_t i = 0, j = 0;
    while (i < cells.size() && j < other.cells.size()) {
      if (cells[i].idx == other.cells[j].idx) {
        s += cells[i].value * other.cells[j].value;
        ++i;
        ++j;
      } else if (cells[i].idx < other.cells[j].idx) {
        ++i;
      } else {
        ++j;
      }
    }
    return s;
  }
  T dot_dense(const dense_type& dense) const {
    if (dense.size() != full_size || full_size == 0 || cells.empty()) return T(0);
    T s = T(0);
    for (const cell_type& c : cells) s += c.value * dense[c.idx];
    return s;
  }
  bool is_equal(const sparse_vector_t& other) const {
    if (full_size != other.full_size) return false;
    if (full_size == 0) return true;
    if (cells.empty() && other.cells.empty()) return true;
    // Stored cells are counted, so a cell holding a near-zero value makes a vector differ from one
    // without that cell.
    if (cells.size() != other.cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].idx != other.cells[i].idx) return false;
      if (!is_equal_value(other.cells[i].value, cells[i].value)) return false;
    }
    return true;
  }

  // in-place arithmetic
  sparse_vector_t& mul_num(const T& f) {
    if (is_zero_value(f)) {
      cells.clear();
      return *this;
    }
    // f may refer to one of these cells, so the factor is copied before any of them changes.
    const T k = f;
    for (cell_type& c : cells) c.value *= k;
    return *this;
  }
  sparse_vector_t& div_num(const T& d) {
    // A near-zero divisor leaves the vector as it was.
    if (is_zero_value(d)) return *this;
    const T r = T(1) / d;
    // A very large divisor has a reciprocal within the tolerance and empties the vector: for
    // double, d = 2^51 gives r = 2^-51, which counts as zero.
    if (is_zero_value(r)) {
      cells.clear();
      return *this;
    }
    for (cell_type& c : cells) c.value *= r;
    return *this;
  }
  sparse_vector_t& minus() {
    for (cell_type& c : cells) c.value = -c.value;
    return *this;
  }
  sparse_vector_t& add(const sparse_vector_t& other) { return add_signed(other, false); }
  sparse_vector_t& sub(const sparse_vector_t& other) { return add_signed(other, true); }

  // new vectors
  sparse_vector_t minus_new() const {
    sparse_vector_t r(*this);
    r.minus();
    return r;
  }
  sparse_vector_t mul_num_new(const T& f) const {
    sparse_vector_t r(*this);
    r.mul_num(f);
    return r;
  }
  sparse_vector_t div_num_new(const T& d) const {
    sparse_vector_t r(*this);
    r.div_num(d);
    return r;
  }
  sparse_vector_t add_new(const sparse_vector_t& other) const { return add_new_signed(other, false); }
  sparse_vector_t sub_new(const sparse_vector_t& other) const { return add_new_signed(other, true); }
  sparse_vector_t mul_by_item_new(const sparse_vector_t& other) const {
    sparse_vector_t r;
    // At this point r has full_size 0, so the caller gets a vector of length 0, not one of the
    // operands' length.
    if (full_size != other.full_size || cells.empty() || other.cells.empty() || full_size == 0) return r;
    r.full_size = full_size;
    r.cells.reserve(cells.size());
    size_t i = 0, j = 0;
    while (i < cells.size() && j < other.cells.size()) {
      const cell_type& a = cells[i];
      const cell_type& b = other.cells[j];
      if (a.idx == b.idx) {
        // The factors are tested, not the product: 1e-10 times 1e-10 is stored as 1e-20 in double.
        if (!is_zero_value(a.value) && !is_zero_value(b.value)) r.cells.emplace_back(a.idx, a.value * b.value);
        ++i;
        ++j;
      } else if (a.idx < b.idx) {
        ++i;
      } else {
        ++j;
      }
    }
    return r;
  }
  sparse_vector_t mul_by_item_new_dense(const dense_type& dense) const {
    sparse_vector_t r;
    if (dense.size() != full_size || cells.empty() || full_size == 0 || dense.is_empty()) return r;
    r.full_size = full_size;
    r.cells.reserve(cells.size());
    for (const cell_type& c : cells) {
      const T d = dense[c.idx];
      if (!is_zero_value(c.value) && !is_zero_value(d)) r.cells.emplace_back(c.idx, c.value * d);
    }
    return r;
  }

  // dense results
  bool add_new_dense(dense_type& out, const dense_type& dense) const {
    if (dense.size() != full_size) return false;
    out.assign_from(dense);
    for (const cell_type& c : cells) out[c.idx] += c.value;
    return true;
  }
  bool sub_new_dense(dense_type& out, const dense_type& dense) const {
    if (dense.size() != full_size) return false;
    out.assign_from(dense);
    // Negating the dense copy and then adding the cells gives this vector minus dense; an index
    // without a cell ends as -dense[i].
    out.minus();
    for (const cell_type& c : cells) out[c.idx] += c.value;
    return true;
  }

  // text
  const char* to_string() const {
    // A zero length would make this 0/0, hence the separate case; 3 cells in a length of 12 give
    // 0.25.
    const double occupancy =
        full_size == 0 ? 0.0 : static_cast<double>(cells.size()) / static_cast<double>(full_size);
    return ssb("cells=%zd; {common=%zd; occupancy=%g}", cells.size(), full_size, occupancy).c_str();
  }
  std::string data_with_index_to_str() const {
    std::string text;
    char buf[195];
    for (const cell_type& c : cells) {
      // The comparison is exact, so a tiny stored value is still listed, though %f prints it as
      // 0.000000.
      if (c.value == T(0)) continue;
      std::snprintf(buf, sizeof buf, "[%zd] %f; ", c.idx, static_cast<double>(c.value));
      text += buf;
    }
    return text;
  }

 private:
  // Finds the first cell with idx >= i: the match if there is one, otherwise the insertion point.
  // Callers must rule out end() and compare idx before using it as a match.
  typename std::vector<cell_type>::iterator lower(size_t i) {
    return std::lower_bound(cells.begin(), cells.end(), i, [](const cell_type& c, size_t k) { return c.idx < k; });
  }
  typename std::vector<cell_type>::const_iterator lower(size_t i) const {
    return std::lower_bound(cells.begin(), cells.end(), i, [](const cell_type& c, size_t k) { return c.idx < k; });
  }

  // this += (or -=) other by one merge; equal-index sums that are zero drop the cell
  sparse_vector_t& add_signed(const sparse_vector_t& other, bool negate) {
    if (full_size != other.full_size || full_size == 0 || other.cells.empty()) return *this;
    // The copy is a different object, so this recursion goes one level deep. Subtracting a vector
    // of finite values from itself cancels each pair and leaves no cells.
    if (&other == this) {
      const sparse_vector_t copy(other);
      return add_signed(copy, negate);
    }
    if (cells.empty()) {
      cells.assign(other.cells.begin(), other.cells.end());
      if (negate) minus();
      return *this;
    }
    // merge_into clears its output before reading the operands, so it needs a vector other than
    // cells.
    std::vector<cell_type> merged;
    merge_into(merged, other, negate);
    cells.swap(merged);
    return *this;
  }
  sparse_vector_t add_new_signed(const sparse_vector_t& other, bool negate) const {
    if (full_size != other.full_size || other.cells.empty() || full_size == 0) return *this;
    if (cells.empty()) {
      sparse_vector_t r(other);
      if (negate) r.minus();
      return r;
    }
    sparse_vector_t r;
    r.full_size = full_size;
    merge_into(r.cells, other, negate);
    return r;
  }
  // Merges two ascending lists into one that is ascending too. Taking {3:5, 4:1} from {1:2, 3:5}
  // copies 1:2, drops index 3 because 5 - 5 is zero, and adds 4:-1.
  void merge_into(std::vector<cell_type>& out, const sparse_vector_t& other, bool negate) const {
    out.clear();
    out.reserve(cells.size() + other.cells.size());
    size_t i = 0, j = 0;
    while (i < cells.size() || j < other.cells.size()) {
      // A list that has run out reads as SIZE_MAX and so loses the comparison. The loop condition
      // rules out both running out at once, so equal indexes mean two real cells.
      const size_t ia = i < cells.size() ? cells[i].idx : SIZE_MAX;
      const size_t ib = j < other.cells.size() ? other.cells[j].idx : SIZE_MAX;
      if (ia == ib) {
        const T b = negate ? -other.cells[j].value : other.cells[j].value;
        const T s = cells[i].value + b;
        if (!is_zero_value(s)) out.emplace_back(ia, s);
        ++i;
        ++j;
      } else if (ia < ib) {
        // A cell without a partner is copied with no zero test, so a tiny value already stored
        // survives the merge.
        out.push_back(cells[i++]);
      } else {
        out.emplace_back(ib, negate ? -other.cells[j].value : other.cells[j].value);
        ++j;
      }
    }
  }
};

}  // namespace zr::math
