/*
 * Stores a floating-point matrix and does arithmetic on it: scalar and element-wise operations,
 * work on single rows or columns, products and transposition. The element-wise, row and column
 * methods hand a small lambda to shared loops, which settle sizes or ranges first and then walk
 * the block, so a change to such a rule belongs in the loop and not in the lambda. Failure is
 * reported by value, as false, an unchanged matrix or an empty one, and some cases are also
 * logged. The three data fields are public and have to agree with each other, because index
 * arithmetic relies on them without a test.
 */
#pragma once
// Dense row-major matrix: rows x cols values of T in one block; (r, c) at r * cols + c.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/log.hpp"
#include "core/math/tolerance.hpp"
#include "core/math/vec.hpp"

namespace zr::math {

// Only floating-point element types are accepted: for mat_t<int> the defaulted second parameter
// cannot be formed, so the code does not compile.
template <class T, class = std::enable_if_t<std::is_floating_point_v<T>>>
class mat_t {
 public:
  static constexpr T zero = T(0);
  static constexpr T zero_tolerance = tolerances<T>::zero;
  using dense_type = vec_t<T>;

  // Invariant over the three fields: values.size() == rows * cols. Code that writes one of them
  // directly must bring the others in step, or the row and column loops will index outside the
  // block.
  std::vector<T> values;  // rows * cols values, row-major
  uint64_t rows = 0;
  uint64_t cols = 0;

  mat_t() = default;
  mat_t(uint64_t r, uint64_t c, const T& value) : values(r * c, value), rows(r), cols(c) {}

  // ---- shape and storage ----
  void init(uint64_t r, uint64_t c) {
    rows = r;
    cols = c;
    // assign overwrites the existing values as well, so nothing of the former content survives,
    // even when the size stays the same.
    values.assign(r * c, zero);
  }
  void create_identity(uint64_t n) {
    init(n, n);
    for (uint64_t i = 0; i < n; ++i) values[i * n + i] = T(1);
  }
  void assign_from(const mat_t& other) {
    // The early return is needed because vector::assign must not be given iterators into the
    // vector it is changing.
    if (&other == this) return;
    values.assign(other.values.begin(), other.values.end());
    rows = other.rows;
    cols = other.cols;
  }
  // Returns to the 0 x 0 state that is_empty() tests for. Without release the vector keeps its
  // capacity, so a later init() of similar size can reuse the memory; with it, the vector is asked
  // to give the memory back.
  void clear(bool release) {
    rows = 0;
    cols = 0;
    values.clear();
    if (release) values.shrink_to_fit();
  }
  // Changes the shape but keeps the values whose (row, col) exists in both shapes; new cells
  // become 0. For example, the 2 x 3 matrix 1 2 3 / 4 5 6 resized to 3 x 2 becomes 1 2 / 4 5 / 0
  // 0.
  void resize(uint64_t new_rows, uint64_t new_cols) {
    // With the column count unchanged, r * cols + c gives the same index as before, so rows are
    // simply added or cut at the end of the block and no value has to move.
    if (new_cols == cols) {
      if (new_rows == rows) return;
      values.resize(new_rows * cols, zero);
      if (new_rows < rows) values.shrink_to_fit();
      rows = new_rows;
      return;
    }
    // A new column count shifts the start of every row after the first, so the kept part is copied
    // row by row into a second block. In the 2 x 3 to 3 x 2 example, row 1 is read from index 3
    // and written to index 2.
    std::vector<T> fresh(new_rows * new_cols, zero);
    const uint64_t keep_rows = std::min(rows, new_rows), keep_cols = std::min(cols, new_cols);
    for (uint64_t r = 0; r < keep_rows; ++r)
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(r * cols), keep_cols,
                  fresh.begin() + static_cast<std::ptrdiff_t>(r * new_cols));
    values.swap(fresh);
    rows = new_rows;
    cols = new_cols;
  }
  uint64_t get_rows() const { return rows; }
  uint64_t get_cols() const { return cols; }
  uint64_t size() const { return values.size(); }
  uint64_t get_item_count() const { return values.size(); }
  const T* get_data() const { return values.data(); }
  // Does not test its arguments, and neither do the single-value accessors. A column that is too
  // large lands in a later row instead of failing at once: with cols = 3, (0, 4) gives index 4,
  // which is the cell (1, 1).
  uint64_t get_index(uint64_t row, uint64_t col) const { return row * cols + col; }

  // ---- single values (no test) ----
  const T& get(uint64_t row, uint64_t col) const { return values[row * cols + col]; }
  const T& get_idx(uint64_t index) const { return values[index]; }
  void set(uint64_t row, uint64_t col, const T& value) { values[row * cols + col] = value; }
  void set_idx(uint64_t index, const T& value) { values[index] = value; }
  void mul_item_value(uint64_t row, uint64_t col, const T& factor) { values[row * cols + col] *= factor; }

  // ---- tests ----
  bool is_empty() const { return values.empty() && rows == 0 && cols == 0; }
  // An empty matrix does not count as square, although its rows and cols are equal.
  bool is_square() const { return !values.empty() && rows == cols; }
  bool is_same_size(const mat_t& other) const {
    return values.size() == other.values.size() && rows == other.rows && cols == other.cols;
  }
  // Compares value by value through is_equal_value after the shapes have matched. An empty matrix
  // equals nothing, not even another empty one, so use is_empty() for that case.
  bool is_equal(const mat_t& other) const {
    if (values.empty() || !is_same_size(other)) return false;
    for (size_t i = 0; i < values.size(); ++i)
      if (!is_equal_value(other.values[i], values[i])) return false;
    return true;
  }
  // Holds for a matrix without values too, since there is nothing to contradict it;
  // are_all_items_integers() behaves the same way.
  bool is_all_zero() const {
    for (const T& x : values)
      if (!is_zero_value(x)) return false;
    return true;
  }
  bool is_identity() const {
    if (values.empty()) return !(rows == 0 && cols == 0);
    for (uint64_t r = 0; r < rows; ++r)
      for (uint64_t c = 0; c < cols; ++c) {
        const T& x = values[r * cols + c];
        // On the diagonal a value must be near 1, elsewhere it must count as zero. Shape is not
        // part of this test: a 2 x 3 matrix 1 0 0 / 0 1 0 passes, so add is_square() where that
        // matters.
        if (r == c ? !is_near_value(x, T(1)) : !is_zero_value(x)) return false;
      }
    return true;
  }
  bool are_all_items_integers() const {
    for (const T& x : values)
      if (!is_integer_value(x)) return false;
    return true;
  }

  // ---- fills and sums ----
  void fill_all_zeros() { std::fill(values.begin(), values.end(), T(0)); }
  void fill_all_ones() { std::fill(values.begin(), values.end(), T(1)); }
  void set_value_to_all(const T& value) {
    const T v = value;
    std::fill(values.begin(), values.end(), v);
  }
  // Keeps the current shape, unlike create_identity(). A rectangular matrix still gets its ones,
  // as many as the shorter side allows, but the result is false; true means that the matrix is
  // non-empty and square.
  bool do_identity() {
    fill_all_zeros();
    const uint64_t n = std::min(rows, cols);
    for (uint64_t i = 0; i < n; ++i) values[i * cols + i] = T(1);
    return !values.empty() && rows == cols;
  }
  T sum_items() const {
    T s = T(0);
    for (const T& x : values) s += x;
    return s;
  }
  T sum_items_sq() const {
    T s = T(0);
    for (const T& x : values) s += x * x;
    return s;
  }

  // ---- scalar operations; in-place forms re-read v for every value ----
  mat_t& add_num(const T& v) {
    for (T& x : values) x = x + v;
    return *this;
  }
  mat_t& sub_num(const T& v) {
    for (T& x : values) x = x - v;
    return *this;
  }
  mat_t& mul_num(const T& v) {
    for (T& x : values) x = x * v;
    return *this;
  }
  mat_t& div_num(const T& v) {
    // A divisor that counts as zero leaves the matrix unchanged, and the returned reference does
    // not show that the division was skipped. The element-wise, row and column divisions have no
    // such test and follow floating-point rules, giving infinity or NaN.
    if (is_zero_value(v)) return *this;
    for (T& x : values) x = x / v;
    return *this;
  }
  // The _new forms run the in-place operation on a copy, so this matrix keeps its values. The
  // lambda holds the scalar by value in k, apart from the matrix being changed.
  mat_t add_num_new(const T& v) const { return copy_then([k = v](mat_t& m) { m.add_num(k); }); }
  mat_t sub_num_new(const T& v) const { return copy_then([k = v](mat_t& m) { m.sub_num(k); }); }
  mat_t mul_num_new(const T& v) const { return copy_then([k = v](mat_t& m) { m.mul_num(k); }); }
  mat_t div_num_new(const T& v) const { return copy_then([k = v](mat_t& m) { m.div_num(k); }); }

  // ---- element-wise operations ----
  mat_t& add(const mat_t& other) { return oper_me(other, [](T& a, T b) { a = a + b; }); }
  mat_t& sub(const mat_t& other) { return oper_me(other, [](T& a, T b) { a = a - b; }); }
  mat_t& mul_by_item(const mat_t& other) { return oper_me(other, [](T& a, T b) { a = a * b; }); }
  mat_t& div_by_item(const mat_t& other) { return oper_me(other, [](T& a, T b) { a = a / b; }); }
  // The _ex forms accept different shapes and work on the shared top-left part only. The plain
  // forms insist on equal shapes and change nothing otherwise.
  mat_t& add_ex(const mat_t& other) { return oper_ex(other, [](T& a, T b) { a = a + b; }); }
  mat_t& sub_ex(const mat_t& other) { return oper_ex(other, [](T& a, T b) { a = a - b; }); }
  mat_t& mul_by_item_ex(const mat_t& other) { return oper_ex(other, [](T& a, T b) { a = a * b; }); }
  mat_t& div_by_item_ex(const mat_t& other) { return oper_ex(other, [](T& a, T b) { a = a / b; }); }
  mat_t add_new(const mat_t& other) const { return oper_new(other, [](T& r, T a, T b) { r = a + b; }); }
  mat_t sub_new(const mat_t& other) const { return oper_new(other, [](T& r, T a, T b) { r = a - b; }); }
  mat_t mul_by_item_new(const mat_t& other) const { return oper_new(other, [](T& r, T a, T b) { r = a * b; }); }
  mat_t div_by_item_new(const mat_t& other) const { return oper_new(other, [](T& r, T a, T b) { r = a / b; }); }

  // Shared loop of the in-place element-wise methods. On a size mismatch it logs and returns this
  // matrix unchanged, so a chained call goes on with the old values; compare with is_same_size()
  // first if that matters.
  template <class Op>
  mat_t& oper_me(const mat_t& other, Op op) {
    if (!is_same_size(other)) {
      ZR_LOG(error, core, "Matrices have different sizes: a(%zd, %zd) and b(%zd, %zd)", rows, cols, other.rows,
             other.cols);
      return *this;
    }
    // other may be this same matrix: each step reads and writes one index only, and op receives b
    // by value, so m.sub(m) gives zeros for finite values.
    for (size_t i = 0; i < values.size(); ++i) op(values[i], other.values[i]);
    return *this;
  }
  // Like oper_me, but writes into a fresh matrix and leaves both operands alone. A size mismatch
  // yields an empty matrix, which the caller can detect with is_empty().
  template <class Op>
  mat_t oper_new(const mat_t& other, Op op) const {
    if (!is_same_size(other)) {
      ZR_LOG(error, core, "Matrices have different sizes: a(%zd, %zd) and b(%zd, %zd)", rows, cols, other.rows,
             other.cols);
      return mat_t();
    }
    mat_t result;
    result.init(rows, cols);
    for (size_t i = 0; i < values.size(); ++i) op(result.values[i], values[i], other.values[i]);
    return result;
  }

  // ---- one row or column with a scalar ----
  bool add_value_row(uint64_t row, const T& v) { return row_op(row, v, [](T& x, T k) { x = x + k; }); }
  bool sub_value_row(uint64_t row, const T& v) { return row_op(row, v, [](T& x, T k) { x = x - k; }); }
  bool mul_value_row(uint64_t row, const T& v) { return row_op(row, v, [](T& x, T k) { x = x * k; }); }
  bool div_value_row(uint64_t row, const T& v) { return row_op(row, v, [](T& x, T k) { x = x / k; }); }
  bool add_value_col(uint64_t col, const T& v) { return col_op(col, v, [](T& x, T k) { x = x + k; }); }
  bool sub_value_col(uint64_t col, const T& v) { return col_op(col, v, [](T& x, T k) { x = x - k; }); }
  bool mul_value_col(uint64_t col, const T& v) { return col_op(col, v, [](T& x, T k) { x = x * k; }); }
  bool div_value_col(uint64_t col, const T& v) { return col_op(col, v, [](T& x, T k) { x = x / k; }); }

  // ---- part of one row or column with a vector ----
  bool set_values_row(uint64_t row, uint64_t col, const dense_type& vec) {
    return row_vec_op(row, col, vec, [](T& x, T y) { x = y; });
  }
  bool add_values_row(uint64_t row, uint64_t col, const dense_type& vec) {
    return row_vec_op(row, col, vec, [](T& x, T y) { x = x + y; });
  }
  bool sub_values_row(uint64_t row, uint64_t col, const dense_type& vec) {
    return row_vec_op(row, col, vec, [](T& x, T y) { x = x - y; });
  }
  bool mul_values_row(uint64_t row, uint64_t col, const dense_type& vec) {
    return row_vec_op(row, col, vec, [](T& x, T y) { x = x * y; });
  }
  bool div_values_row(uint64_t row, uint64_t col, const dense_type& vec) {
    return row_vec_op(row, col, vec, [](T& x, T y) { x = x / y; });
  }
  bool set_values_col(uint64_t row, uint64_t col, const dense_type& vec) {
    return col_vec_op(row, col, vec, [](T& x, T y) { x = y; });
  }
  bool add_values_col(uint64_t row, uint64_t col, const dense_type& vec) {
    return col_vec_op(row, col, vec, [](T& x, T y) { x = x + y; });
  }
  bool sub_values_col(uint64_t row, uint64_t col, const dense_type& vec) {
    return col_vec_op(row, col, vec, [](T& x, T y) { x = x - y; });
  }
  bool mul_values_col(uint64_t row, uint64_t col, const dense_type& vec) {
    return col_vec_op(row, col, vec, [](T& x, T y) { x = x * y; });
  }
  bool div_values_col(uint64_t row, uint64_t col, const dense_type& vec) {
    return col_vec_op(row, col, vec, [](T& x, T y) { x = x / y; });
  }

  // ---- reading rows and columns ----
  bool get_row_data(uint64_t row, dense_type& vec) const {
    // The index is tested before vec is touched, so a failed read leaves the caller's vector as it
    // was.
    if (row >= rows) return false;
    // vec must have cols values before the copy, since copy_n writes through its iterator and does
    // not extend the vector.
    vec.resize(cols, T(0));
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(row * cols), cols, vec.values.begin());
    return true;
  }
  bool get_column_data(uint64_t col, dense_type& vec) const {
    if (col >= cols) return false;
    vec.resize(rows, T(0));
    // The values of a column lie cols apart in the block, so they are gathered one by one and not
    // copied as one run.
    for (uint64_t r = 0; r < rows; ++r) vec[r] = values[r * cols + col];
    return true;
  }
  // Indexes are the caller's duty; an index outside gives 0 rather than reading outside.
  T calc_sum_of_row(uint64_t row) const {
    T s = T(0);
    if (row >= rows) return s;
    for (uint64_t c = 0; c < cols; ++c) s += values[row * cols + c];
    return s;
  }
  T calc_sum_of_column(uint64_t col) const {
    T s = T(0);
    if (col >= cols) return s;
    for (uint64_t r = 0; r < rows; ++r) s += values[r * cols + col];
    return s;
  }
  uint64_t get_nonzero_cell_count_in_row(uint64_t row) const {
    if (row >= rows) return 0;
    uint64_t n = 0;
    // The negated test adds 1 for a value outside the zero tolerance and 0 otherwise; very small
    // values are therefore not counted.
    for (uint64_t c = 0; c < cols; ++c) n += !is_zero_value(values[row * cols + c]);
    return n;
  }
  uint64_t get_nonzero_cell_count_in_column(uint64_t col) const {
    if (col >= cols) return 0;
    uint64_t n = 0;
    for (uint64_t r = 0; r < rows; ++r) n += !is_zero_value(values[r * cols + col]);
    return n;
  }

  // ---- products and transposition ----
  bool ability_multiplicated(const mat_t& b) const { return !is_empty() && !b.is_empty() && cols == b.rows; }

  // Computes c = this * b, replacing whatever c held and giving it the shape rows x b.cols. The
  // tests come before the first write to c, so c is untouched when the result is false.
  bool mult(mat_t& c, const mat_t& b) const {
    if (is_empty() || b.is_empty() || b.rows != cols) {
      ZR_LOG(error, core, "Matrix multiplication {C = A*B}: A.cols(%zd) != B.rows(%zd)", cols, b.rows);
      return false;
    }
    // c is emptied before the factors are read, so using a factor as the target would destroy the
    // input. Callers need a separate result matrix.
    if (&c == this || &c == &b) {
      const char* first = &c == this ? "C == A" : "";
      const char* second = &c == &b ? "C == B" : "";
      ZR_LOG(error, core, "Matrix multiplication {C = A*B}: %s _ %s", first, second);
      return false;
    }
    c.rows = 0;
    c.cols = 0;
    c.values.clear();
    c.init(rows, b.cols);
    for (uint64_t i = 0; i < rows; ++i)
      for (uint64_t j = 0; j < b.cols; ++j) {
        T s = T(0);
        // Cell (i, j) is row i of this matrix times column j of b. With rows 1 2 / 3 4 and b the
        // single column 5, 6, the sums are 1*5 + 2*6 = 17 and 3*5 + 4*6 = 39.
        for (uint64_t k = 0; k < cols; ++k) s += values[i * cols + k] * b.values[k * b.cols + j];
        c.values[i * b.cols + j] = s;
      }
    return true;
  }

  // Matrix times column vector: b needs cols values and c ends with rows values. Empty operands
  // return false without a log entry, while a wrong length or c being b itself is logged.
  bool multv(dense_type& c, const dense_type& b) const {
    if (is_empty() || b.is_empty()) return false;
    if (b.size() != cols) {
      ZR_LOG(error, core, "Matrix multiplication {C = A*B}: A.cols(%zd) != B.rows(%zd)", cols, b.size());
      return false;
    }
    if (&c == &b) {
      ZR_LOG(error, core, "Matrix multiplication {C = A*B}:  C == B");
      return false;
    }
    c.assign(rows, T(0));
    for (uint64_t i = 0; i < rows; ++i) {
      T s = T(0);
      for (uint64_t j = 0; j < cols; ++j) s += values[i * cols + j] * b[j];
      c[i] = s;
    }
    return true;
  }

  // Multiplies the transposed matrix by b without building the transpose; b needs rows values and
  // c gets cols values. For 1 2 3 / 4 5 6 and b = (1, 2), the result is (1+8, 2+10, 3+12) = (9,
  // 12, 15).
  bool mult_tr(dense_type& c, const dense_type& b) const {
    if (is_empty() || b.is_empty()) return false;
    if (b.size() != rows) {
      ZR_LOG(error, core, "Matrix multiplication {C = [A^T]*B}: A.rows(%zd) != B.rows(%zd)", rows, b.size());
      return false;
    }
    if (&c == &b) {
      ZR_LOG(error, core, "Matrix multiplication {C = [A^T]*B}:  C == B");
      return false;
    }
    c.assign(cols, T(0));
    for (uint64_t i = 0; i < cols; ++i) {
      T s = T(0);
      // k walks down column i of the stored matrix, which is row i of the transpose.
      for (uint64_t k = 0; k < rows; ++k) s += values[k * cols + i] * b[k];
      c[i] = s;
    }
    return true;
  }

  bool get_transposed(mat_t& o) const {
    if (is_empty()) return false;
    if (&o == this) {  // transposing into itself goes through a copy
      // The copy is a different object from o, so the nested call takes the normal path and the
      // recursion ends after one step. Without it, o.values.assign would wipe the source before it
      // is read.
      const mat_t copy(*this);
      return copy.get_transposed(o);
    }
    o.rows = cols;
    o.cols = rows;
    o.values.assign(rows * cols, zero);
    // o has rows columns, hence the index j * rows + i. In a 2 x 3 matrix the value at (1, 0),
    // index 3, moves to (0, 1), index 1.
    for (uint64_t i = 0; i < rows; ++i)
      for (uint64_t j = 0; j < cols; ++j) o.values[j * rows + i] = values[i * cols + j];
    return true;
  }

 private:
  template <class F>
  mat_t copy_then(F f) const {
    mat_t m(*this);
    f(m);
    return m;
  }
  // Loop behind the _ex forms. Each operand is indexed with its own column count, because the same
  // (r, c) lies at different offsets when the widths differ. With no overlap nothing happens, and
  // nothing is logged.
  template <class Op>
  mat_t& oper_ex(const mat_t& other, Op op) {
    const uint64_t r_n = std::min(rows, other.rows), c_n = std::min(cols, other.cols);
    for (uint64_t r = 0; r < r_n; ++r)
      for (uint64_t c = 0; c < c_n; ++c) op(values[r * cols + c], other.values[r * other.cols + c]);
    return *this;
  }
  // Applies op to one whole row with a fixed scalar; false means that the row does not exist and
  // nothing was changed.
  template <class Op>
  bool row_op(uint64_t row, const T& v, Op op) {
    if (row >= rows) return false;
    const T k = v;  // read once: v may be a value of this row
    for (uint64_t c = 0; c < cols; ++c) op(values[row * cols + c], k);
    return true;
  }
  template <class Op>
  bool col_op(uint64_t col, const T& v, Op op) {
    if (col >= cols) return false;
    // Also read once, as v may lie in this column. Multiplying the column (2, 3) by its own first
    // value gives (4, 6); reading v again after the first write would give (4, 12).
    const T k = v;
    for (uint64_t r = 0; r < rows; ++r) op(values[r * cols + col], k);
    return true;
  }
  // Applies vec to a row from column col onwards. Surplus vector values are ignored and a short
  // vector leaves the rest of the row alone, so true means a valid start cell and not that all of
  // vec was used.
  template <class Op>
  bool row_vec_op(uint64_t row, uint64_t col, const dense_type& vec, Op op) {
    if (row >= rows || col >= cols) return false;
    // The range test above must come first: cols - col is unsigned and would wrap for a col beyond
    // the end. With cols = 5, col = 3 and four vector values, n is 2.
    const uint64_t n = std::min<uint64_t>(cols - col, vec.size());
    for (uint64_t i = 0; i < n; ++i) op(values[row * cols + col + i], vec[i]);
    return true;
  }
  // Column counterpart of row_vec_op: starts at (row, col) and goes down, clipped at the last row.
  template <class Op>
  bool col_vec_op(uint64_t row, uint64_t col, const dense_type& vec, Op op) {
    if (row >= rows || col >= cols) return false;
    const uint64_t n = std::min<uint64_t>(rows - row, vec.size());
    for (uint64_t i = 0; i < n; ++i) op(values[(row + i) * cols + col], vec[i]);
    return true;
  }
};

}  // namespace zr::math
