#pragma once
// Cell records of the numeric containers; plain values stored by value in arrays.
#include <cstddef>
#include <cstdint>

#include "core/math/value_text.hpp"

namespace zr::math {

template <class T>
struct sparse_cell_t {
  T value;
  size_t idx;  // position in the sparse vector

  sparse_cell_t() : value(T(0)), idx(0) {}
  sparse_cell_t(size_t index, T v) : value(v), idx(index) {}

  num_string_t value_to_str() const { return value_to_string(static_cast<double>(value), "%g"); }
};

template <class T>
struct sparse_mcell_t {
  T value;
  size_t row;  // the column is implied by the list that holds the cell

  sparse_mcell_t() : value(T(0)), row(0) {}
  sparse_mcell_t(size_t r, T v) : value(v), row(r) {}
  explicit sparse_mcell_t(const sparse_cell_t<T>& cell) : value(cell.value), row(cell.idx) {}

  bool operator<(const sparse_mcell_t& other) const { return row < other.row; }
  num_string_t value_to_str() const { return value_to_string(static_cast<double>(value), "%g"); }
};

template <class T>
struct matrix_cell_t {
  size_t row;
  size_t col;
  T value;

  matrix_cell_t() : row(SIZE_MAX), col(SIZE_MAX), value(T(0)) {}
  matrix_cell_t(size_t r, size_t c, T v) : row(r), col(c), value(v) {}

  void reset() {
    row = SIZE_MAX;
    col = SIZE_MAX;
    value = T(0);
  }
  num_string_t value_to_str() const { return value_to_string(static_cast<double>(value), "%g"); }
};

}  // namespace zr::math
