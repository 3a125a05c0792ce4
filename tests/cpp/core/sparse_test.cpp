// Sparse vector and the sparse matrix members whose behaviour the dense model does not see:
// counters, zero marking, loading, checks, texts, product edge cases, reordering.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "core/math/reorder_sparse_matrix.hpp"
#include "core/math/sparse_matrix.hpp"
#include "core/math/sparse_vector.hpp"

namespace core_sparse_test {

using spvd = zr::math::sparse_vector_t<double>;
using spvf = zr::math::sparse_vector_t<float>;
using spmd = zr::math::sparse_matrix_t<double>;
using spmf = zr::math::sparse_matrix_t<float>;
using vecd = zr::math::vec_t<double>;

namespace {
// Every pair goes through set_cell with growth switched off, so an index that is not below full is
// refused and, as the result is dropped, silently left out.
spvd make_sparse(size_t full, std::initializer_list<std::pair<size_t, double>> cells) {
  spvd s;
  s.set_full_size(full);
  for (const auto& c : cells) s.set_cell(c.first, c.second, false);
  return s;
}
vecd make(std::initializer_list<double> items) {
  vecd v;
  v.values = items;
  return v;
}
}  // namespace

TEST(sparse_vector, cells_and_sizes) {
  spvd s;
  EXPECT_TRUE(s.is_empty());
  s.set_full_size(5);
  EXPECT_TRUE(s.is_empty());
  // Index 3 is one past the end of a vector of size 3. It is refused while growth is off, and with
  // growth on the size becomes 3 + 1 = 4.
  spvd t = make_sparse(3, {});
  EXPECT_FALSE(t.set_cell(3, 2.0, false));
  EXPECT_TRUE(t.set_cell(3, 2.0, true));
  EXPECT_EQ(t.get_full_size(), 4u);
  spvd u = make_sparse(5, {});
  // The zero still grows the size to 7 + 1 = 8 although the call returns false, so false does not
  // mean that nothing changed.
  EXPECT_FALSE(u.set_cell(7, 0.0, true));
  EXPECT_EQ(u.get_full_size(), 8u);
  spvd v = make_sparse(5, {{2, 1.0}});
  // A value within the zero tolerance deletes the cell it overwrites: the call returns true and
  // the count falls from 1 to 0.
  EXPECT_TRUE(v.set_cell(2, 1e-17, false));
  EXPECT_EQ(v.get_cell_count(), 0u);
  spvf f;
  f.set_full_size(3);
  f.set_cell(1, 1.0f, false);
  EXPECT_TRUE(f.set_cell(1, 1e-7f, false));  // within the float tolerance
  // The cells arrive as 7, 3, 1 but are stored in ascending index order, whatever the order of
  // insertion.
  spvd w = make_sparse(10, {{7, 3}, {3, 2}, {1, 1}});
  EXPECT_EQ(w.cells[0].idx, 1u);
  EXPECT_EQ(w.cells[2].idx, 7u);
  w.set_cell(3, 5.0, false);
  EXPECT_EQ(w.get_cell_count(), 3u);
  // Shrinking drops the cells at 3 and 7, which no longer fit, and leaves index 1. Reading index
  // 5, now past the end, gives 0 instead of failing.
  w.set_full_size(3);
  EXPECT_EQ(w.get_cell_count(), 1u);
  EXPECT_EQ(w.get(5), 0.0);
  spvd m = make_sparse(4, {{1, 2.0}});
  // A zero factor removes the cell and reports true; the next call finds no cell at index 1 and
  // reports false.
  EXPECT_TRUE(m.mul_cell_value(1, 0.0));
  EXPECT_EQ(m.get_cell_count(), 0u);
  EXPECT_FALSE(m.mul_cell_value(1, 2.0));
}

TEST(sparse_vector, arithmetic_and_text) {
  spvd a = make_sparse(4, {{1, 2.0}, {3, 1.0}});
  // At index 1 the sum is 2 - 2 = 0, so that cell disappears and only indices 0 and 3 remain.
  a.add(make_sparse(4, {{0, 5.0}, {1, -2.0}}));
  ASSERT_EQ(a.get_cell_count(), 2u);
  EXPECT_EQ(a.cells[0].idx, 0u);
  EXPECT_EQ(a.cells[1].idx, 3u);
  spvd before = a;
  // The sizes 4 and 5 differ. add then leaves the vector alone, and add_new returns the left
  // operand unchanged, so index 0 reads 5 and not 6.
  a.add(make_sparse(5, {{0, 1.0}}));
  EXPECT_TRUE(a.is_equal(before));
  EXPECT_EQ(a.add_new(make_sparse(5, {{0, 1.0}})).get(0), 5.0);
  // Dividing by zero is ignored, while multiplying by zero drops every cell but keeps the full
  // size of 4.
  a.div_num(0.0);
  EXPECT_TRUE(a.is_equal(before));
  a.mul_num(0.0);
  EXPECT_EQ(a.get_cell_count(), 0u);
  EXPECT_EQ(a.get_full_size(), 4u);
  spvd tiny = make_sparse(3, {{1, 1e-10}});
  // The product 1e-20 is below the zero tolerance, yet mul_num keeps the cell. delete_zero_cells
  // removes it, and its result tells whether it removed anything.
  tiny.mul_num(1e-10);
  EXPECT_EQ(tiny.get_cell_count(), 1u);
  EXPECT_TRUE(tiny.delete_zero_cells());
  EXPECT_FALSE(tiny.delete_zero_cells());
  // A left operand without cells gives a product of full size 0, not 5. Callers have to check the
  // size before reading entries, as the dense comparison below does.
  EXPECT_EQ(make_sparse(5, {}).mul_by_item_new(make_sparse(5, {{1, 1.0}})).get_full_size(), 0u);
  EXPECT_TRUE(spvd().is_equal(make_sparse(0, {})));
  EXPECT_TRUE(make_sparse(3, {{2, 1.0}}).is_equal(make_sparse(3, {{2, 1.0 + 0x1p-52}})));
  EXPECT_FALSE(make_sparse(3, {{2, 1.0}}).is_equal(make_sparse(3, {{1, 1.0}})));
  // the bounds come from this vector's value: 5 + 2^-51 rounds back to 5
  EXPECT_FALSE(make_sparse(3, {{2, 5.0}}).is_equal(make_sparse(3, {{2, 5 + 0x1p-50}})));
  // The same pair is equal the other way round, because the bounds now come from 5 + 2^-50 and
  // reach down to 5. is_equal is therefore not symmetric at this distance.
  EXPECT_TRUE(make_sparse(3, {{2, 5 + 0x1p-50}}).is_equal(make_sparse(3, {{2, 5.0}})));
  vecd out(2, 9.0);
  // Without cells the call returns false and empties the output, so the two 9.0 values are lost.
  // With a cell the output gets the full size of 4, gaps filled with 0.
  EXPECT_FALSE(make_sparse(4, {}).get_full_vector(out));
  EXPECT_TRUE(out.is_empty());
  EXPECT_TRUE(make_sparse(4, {{2, 3.5}}).get_full_vector(out));
  EXPECT_EQ(out.values, (std::vector<double>{0, 0, 3.5, 0}));
  vecd keep(1, 7.0);
  // Sizes 4 and 2 do not match; here a failed call leaves the output as it was, unlike
  // get_full_vector.
  EXPECT_FALSE(make_sparse(4, {{2, 3.5}}).add_new_dense(keep, make({1, 2})));
  EXPECT_EQ(keep.values, (std::vector<double>{7}));
  EXPECT_TRUE(make_sparse(3, {{1, 4.0}}).sub_new_dense(out, make({1, 1, 1})));
  EXPECT_EQ(out.values, (std::vector<double>{-1, 3, -1}));
  // Occupancy is cells over full size, 3 / 10 = 0.3. A vector of size 0 prints 0 instead of
  // dividing by zero.
  EXPECT_STREQ(make_sparse(10, {{1, 1}, {2, 1}, {3, 1}}).to_string(), "cells=3; {common=10; occupancy=0.3}");
  EXPECT_STREQ(spvd().to_string(), "cells=0; {common=0; occupancy=0}");
  spvd text = make_sparse(6, {{0, 1.5}, {4, -2.0}, {5, 1.0}});
  // Writing the value directly bypasses set_cell, so the zero stays stored. The text has to skip
  // it.
  text.cells[2].value = 0.0;
  EXPECT_EQ(text.data_with_index_to_str(), "[0] 1.500000; [4] -2.000000; ");
  // 0.9999999999999999 is close enough to 1 to count as an integer, so with 3 and -2 the count is
  // 3; 2.5 is left out.
  EXPECT_EQ(make_sparse(5, {{0, 3.0}, {1, -2.0}, {2, 0.9999999999999999}, {3, 2.5}}).get_integer_cell_count(), 3u);
}

// Compares the sparse merges with plain loops over dense vectors. Values are rounded to quarters,
// for example 1.23 * 4 = 4.92 becomes 5 / 4 = 1.25, so sums and products are exact in binary and
// can be compared with EXPECT_EQ. The fixed seed makes a failure repeatable.
TEST(sparse_vector, merges_against_dense) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> val(-2, 2);
  for (int rep = 0; rep < 200; ++rep) {
    const size_t n = 1 + gen() % 12;
    vecd da(n, 0.0), db(n, 0.0);
    for (size_t i = 0; i < n; ++i) {
      if (gen() % 2) da[i] = std::round(val(gen) * 4) / 4;
      if (gen() % 2) db[i] = std::round(val(gen) * 4) / 4;
    }
    const spvd a(da), b(db);
    const spvd sum = a.add_new(b), diff = a.sub_new(b), prod = a.mul_by_item_new(b);
    spvd in_place(a);
    in_place.sub(b);
    double dot = 0;
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(sum.get(i), da[i] + db[i]);
      EXPECT_EQ(diff.get(i), da[i] - db[i]);
      EXPECT_EQ(in_place.get(i), da[i] - db[i]);
      if (prod.get_full_size() > 0) {
        EXPECT_EQ(prod.get(i), da[i] * db[i]);
      }
      if (da[i] != 0 && db[i] != 0) dot += da[i] * db[i];
    }
    for (const auto& c : sum.cells) EXPECT_NE(c.value, 0.0);  // cancelled sums leave no cell
    // Indices must rise strictly after an in-place merge, which also rules out two cells with the
    // same index.
    for (size_t k = 1; k < in_place.cells.size(); ++k) EXPECT_LT(in_place.cells[k - 1].idx, in_place.cells[k].idx);
    EXPECT_EQ(a.dot(b), a.get_cell_count() == 0 ? 0.0 : dot);
  }
}

TEST(sparse_matrix, init_counters_and_zero_marking) {
  spmd m;
  EXPECT_EQ(m.get_zero_count_threshold(), 1000u);
  EXPECT_TRUE(m.is_empty(true));
  EXPECT_TRUE(m.is_empty(false));
  EXPECT_TRUE(m.check_cell_counters());
  m.set_zero_count_threshold(5);
  // Zero rows are refused and the threshold of 5 survives. A successful init puts the threshold
  // back to 1000 and records its first argument as the initial cell count.
  EXPECT_FALSE(m.init(0, 0, 5));
  EXPECT_EQ(m.get_zero_count_threshold(), 5u);
  EXPECT_TRUE(m.init(7, 3, 4));
  EXPECT_EQ(m.get_initial_cell_count(), 7u);
  EXPECT_EQ(m.get_zero_count_threshold(), 1000u);

  // Writing outside the matrix grows it to index + 1: row 5 gives 6 rows, and column 6 gives 7
  // columns below.
  m.set(5, 2, 1.5);
  EXPECT_EQ(m.get_rows(), 6u);
  m.set_cell_value(1, 6, 2.0, true);
  EXPECT_EQ(m.get_cols(), 7u);
  spmd g;
  g.init(0, 3, 3);
  // A zero outside the matrix grows the size but stores no cell.
  g.set(10, 10, 0.0);
  EXPECT_EQ(g.get_rows(), 11u);
  EXPECT_EQ(g.get_cell_count(), 0u);
  // The zero tolerance for double lies between 3e-16 and 5e-16; for float, further down, it lies
  // between 2e-7 and 3e-7.
  g.set(0, 0, 3e-16);
  EXPECT_EQ(g.get_cell_count(), 0u);
  g.set(0, 0, 5e-16);
  EXPECT_EQ(g.get_cell_count(), 1u);
  spmf f;
  f.init(0, 2, 2);
  f.set(0, 0, 2e-7f);
  EXPECT_EQ(f.get_cell_count(), 0u);
  f.set(0, 0, 3e-7f);
  EXPECT_EQ(f.get_cell_count(), 1u);

  spmd z;
  z.init(0, 3, 3);
  EXPECT_TRUE(z.set_cell_value(1, 1, 0.0, false));
  z.set(1, 1, 4.0);
  // Zeroing an existing cell only marks it: the cell stays in its column and in the cell count,
  // and the zero counter rises to 1. Zeroing it again must not count it twice, and a later
  // non-zero value takes it off the counter.
  EXPECT_FALSE(z.set_cell_value(1, 1, 0.0, false));
  EXPECT_EQ(z.get(1, 1), 0.0);
  EXPECT_EQ(z.get_cell_count(), 1u);
  EXPECT_EQ(z.get_nonzero_cell_count_in_column(1), 1u);
  EXPECT_EQ(z.get_zero_count(), 1u);
  z.set_cell_value(1, 1, 0.0, false);
  EXPECT_EQ(z.get_zero_count(), 1u);
  EXPECT_FALSE(z.is_empty(false));
  EXPECT_TRUE(z.set_cell_value(1, 1, 2.0, false));
  EXPECT_EQ(z.get_zero_count(), 0u);
  // a zero counted nowhere, then overwritten: the counter does not wrap below 0
  z.mul_col_by_value(1, 0.0);
  EXPECT_TRUE(z.set_cell_value(1, 1, 3.0, false));
  EXPECT_EQ(z.get_zero_count(), 0u);
  // Marked zeros are swept out once their counter reaches the threshold. With 1, the first marked
  // zero is enough; a threshold of 0 also removes the cell at once.
  z.set_zero_count_threshold(1);
  EXPECT_FALSE(z.set_cell_value(1, 1, 0.0, false));
  EXPECT_EQ(z.get_cell_count(), 0u);
  z.set(2, 2, 1.0);
  z.set_zero_count_threshold(0);
  EXPECT_FALSE(z.set_cell_value(2, 2, 0.0, false));
  EXPECT_EQ(z.get_cell_count(), 0u);
  EXPECT_TRUE(z.is_empty(false));

  spmd d;
  d.init(0, 2, 2);
  d.set(0, 1, 4.0);
  EXPECT_FALSE(d.delete_cell_now(1, 1));
  // delete_cell is lazy: it zeroes the value and leaves the cell count at 1. delete_cell_now takes
  // the cell out, and returns false where there is none.
  EXPECT_TRUE(d.delete_cell(0, 1));
  EXPECT_EQ(d.get_cell_count(), 1u);
  EXPECT_FALSE(d.mul_cell_value(1, 0, 2.0));
  d.set(1, 0, 2.0);
  // False is returned here although a cell was found and zeroed, the same answer as for the absent
  // cell above. The counter is 2 because the lazy delete at (0, 1) was counted too.
  EXPECT_FALSE(d.mul_cell_value(1, 0, 0.0));
  EXPECT_EQ(d.get_zero_count(), 2u);
  EXPECT_FALSE(d.check_for_excess_zeros());
  // Lowering the threshold does not sweep by itself; the following check does, as 2 zeros now
  // reach the limit of 2.
  d.set_zero_count_threshold(2);
  EXPECT_TRUE(d.check_for_excess_zeros());
  EXPECT_EQ(d.get_cell_count(), 0u);
  // counters guarded at 0: deleting a cell the counters never saw keeps them at 0
  d.load_cell(0, 0, 1.0);
  d.rebuild_mesh_from_column_data();
  d.cell_count = 0;
  EXPECT_TRUE(d.delete_cell_now(0, 0));
  EXPECT_EQ(d.get_cell_count(), 0u);
}

TEST(sparse_matrix, loading_checks_and_texts) {
  spmd m;
  m.init(0, 4, 2);
  m.load_cell(1, 0, 1.0);
  m.load_cell(3, 0, 3.0);
  // True means that a new cell was created. Loading the same position again overwrites the value
  // with 5 and returns false, and so does loading a zero.
  EXPECT_TRUE(m.load_cell(2, 0, 4.0));
  EXPECT_FALSE(m.load_cell(2, 0, 5.0));
  EXPECT_FALSE(m.load_cell(0, 0, 0.0));
  EXPECT_EQ(m.get(2, 0), 5.0);
  // Rows were loaded as 1, 3, 2, but the column keeps them ascending, so row 2 sits between the
  // others.
  EXPECT_EQ(m.columns[0].cells[1].row, 2u);
  // load_cell fills only the column data. The row lists stay empty until
  // rebuild_mesh_from_column_data, which must run before anything that walks rows.
  EXPECT_EQ(m.calc_cell_count_by_rows(), 0u);
  EXPECT_TRUE(m.rebuild_mesh_from_column_data());
  EXPECT_EQ(m.calc_cell_count_by_rows(), m.calc_cell_count_by_columns());
  spmd no_rows;
  no_rows.resize_by_cols(2);
  EXPECT_FALSE(no_rows.rebuild_mesh_from_column_data());

  spmd c;
  // The check also compares the initial count passed to init: 1 announced and 1 stored agree,
  // whereas 0 announced and 1 stored do not.
  c.init(1, 2, 2);
  c.set(0, 0, 1.0);
  EXPECT_TRUE(c.check_cell_counters());
  spmd c0;
  c0.init(0, 2, 2);
  c0.set(0, 0, 1.0);
  EXPECT_FALSE(c0.check_cell_counters());

  spmd k;
  k.init(0, 3, 4);
  vecd v4(4, 1.0), v5(5, 1.0), v3(3, 1.0);
  // With true first, the values form a row: the length is limited by the 4 columns and the row
  // index by the 3 rows. With false they form a column, limited by 3 rows. Shorter input passes
  // unless the last argument demands the exact length; empty input is refused.
  EXPECT_TRUE(k.check_values(true, 1, 0, v4, false));
  EXPECT_TRUE(k.check_values(true, 1, 0, v3, false));
  EXPECT_FALSE(k.check_values(true, 1, 0, v5, false));
  EXPECT_FALSE(k.check_values(true, 1, 0, v3, true));
  EXPECT_TRUE(k.check_values(false, 0, 2, v3, false));
  EXPECT_FALSE(k.check_values(false, 0, 2, v4, false));
  EXPECT_FALSE(k.check_values(true, 3, 0, v3, false));
  EXPECT_FALSE(k.check_values(true, 0, 0, vecd(), false));
  EXPECT_FALSE(k.add_values_row(0, v5));
  EXPECT_EQ(k.dot_by_column(0, v4), 0.0);

  EXPECT_STREQ(spmd().to_string(), "[rows=0; cols=0]; cells=0; {common=0; occupancy=0}");
  spmd t;
  t.init(0, 2, 4);
  t.set(0, 0, 1.0);
  t.set(1, 3, 1.0);
  // The common figure is rows times columns, 2 * 4 = 8, and occupancy is 2 / 8 = 0.25.
  EXPECT_STREQ(t.to_string(), "[rows=2; cols=4]; cells=2; {common=8; occupancy=0.25}");

  spmd r;
  r.init(0, 1, 3);
  r.set(0, 0, 2.0);
  r.set(0, 2, 1.5);
  std::string a, b;
  r.row_to_string(a, 0, true);
  r.row_to_string(b, 0, false);
  // Each value is right-aligned to 8 characters and followed by two spaces. Whole numbers print
  // without decimals, others with three, and a missing cell prints as 0.
  EXPECT_EQ(a, "[ 0]        2         0     1.500  ");
  EXPECT_EQ(a, b);
  std::string outside;
  r.row_to_string(outside, 4, false);
  // Row 4 does not exist; it prints as zeros instead of failing.
  EXPECT_EQ(outside, "[ 4]        0         0         0  ");
  spmd n;
  n.init(0, 1, 5);
  n.set(0, 0, 5e15);
  n.set(0, 1, 1.0e-3);
  n.set(0, 2, std::numeric_limits<double>::infinity());
  n.set(0, 3, 1.0);
  // This leaves a stored -0.0, which must print as 0 without a sign. The 16-digit number in the
  // same row is wider than its field and must not be cut.
  n.mul_col_by_value(3, -0.0);
  std::string numbers;
  n.row_to_string(numbers, 0, true);
  EXPECT_EQ(numbers, "[ 0] 5000000000000000     0.001       inf         0         0  ");

  spmd s;
  s.init(0, 2, 2);
  s.set(1, 0, 2.5);
  std::string dump;
  s.storage_column_to_string(dump);
  EXPECT_EQ(dump,
            "\ncolumn 0:  (size=1) \n       [ 1,  0] = 2.500 \ncolumn 1:  (size=0) \n----------> ok \n");
}

TEST(sparse_matrix, structure_edges) {
  spmd m;
  m.init(0, 3, 3);
  EXPECT_TRUE(m.clear_row(0));
  EXPECT_FALSE(m.clear_row(3));
  // The range check comes before the shortcut for equal rows: 3 with 3 fails, 1 with 1 succeeds
  // and changes nothing.
  EXPECT_FALSE(m.swap_rows(3, 3));
  EXPECT_TRUE(m.swap_rows(1, 1));
  m.set(0, 0, 1.0);
  m.set(0, 2, 2.0);
  m.set(1, 1, 3.0);
  m.set(2, 0, 4.0);
  const spmd original = m;
  // Column 0 has cells in both rows, while column 2 has one only in row 0, which must move to row
  // 2 and back. Two swaps have to restore the cell order as well as the values.
  EXPECT_TRUE(m.swap_rows(0, 2));
  EXPECT_TRUE(m.swap_rows(0, 2));
  for (size_t c = 0; c < 3; ++c) {
    EXPECT_EQ(m.columns[c].cells.size(), original.columns[c].cells.size());
    for (size_t p = 0; p < m.columns[c].cells.size(); ++p) {
      EXPECT_EQ(m.columns[c].cells[p].row, original.columns[c].cells[p].row);
      EXPECT_EQ(m.columns[c].cells[p].value, original.columns[c].cells[p].value);
    }
  }
  for (size_t r = 0; r < 3; ++r) EXPECT_EQ(m.rows[r].items.size(), original.rows[r].items.size());

  spmd nocol;
  nocol.init(0, 1, 1);
  nocol.delete_column(0);
  const size_t rows_before = nocol.get_rows();
  // With no columns left nothing can be stored and SIZE_MAX comes back, yet the row is still
  // added. SIZE_MAX does not mean that the matrix is unchanged.
  EXPECT_EQ(nocol.add_new_row(make_sparse(3, {{1, 1.0}})), SIZE_MAX);
  EXPECT_EQ(nocol.get_rows(), rows_before + 1);

  spmd zrow;
  zrow.init(0, 1, 3);
  spvd with_zero = make_sparse(3, {{0, 1.0}, {2, 2.0}});
  with_zero.cells[1].value = 0.0;
  // The stored zero makes the call report SIZE_MAX, though the row is added and its non-zero value
  // is kept.
  EXPECT_EQ(zrow.add_new_row(with_zero), SIZE_MAX);
  EXPECT_EQ(zrow.get_rows(), 2u);
  EXPECT_EQ(zrow.get(1, 0), 1.0);

  spmd empty;
  // The row count comes from the last cell, 3 + 1 = 4, and not from the vector's full size of 5.
  EXPECT_EQ(empty.add_new_column(make_sparse(5, {{1, 1.0}, {3, 2.0}})), 0u);
  EXPECT_EQ(empty.get_rows(), 4u);
  EXPECT_EQ(empty.get_cell_count(), 2u);

  spmd col;
  col.init(0, 3, 2);
  col.set(0, 1, 1.0);
  // A wrong length is refused and the old column survives. An all-zero vector of the right length
  // is accepted and clears the column.
  EXPECT_FALSE(col.set_column_data(1, vecd(2, 1.0)));
  EXPECT_EQ(col.get(0, 1), 1.0);
  EXPECT_FALSE(col.set_column_data(2, vecd(3, 1.0)));
  EXPECT_TRUE(col.set_column_data(1, vecd(3, 0.0)));
  EXPECT_EQ(col.get_cell_count(), 0u);
}

TEST(sparse_matrix, product_edges_and_whole_matrix) {
  spmd m;
  m.init(0, 2, 3);
  vecd res(1, 9.0), b2(2, 1.0), b3(3, 1.0);
  EXPECT_FALSE(m.mult(res, b3));  // no cells
  // Unlike mult, this succeeds on a matrix without cells and writes one zero per column, resizing
  // the result from 1 to 3.
  EXPECT_TRUE(m.btran_ex1(res, b2, 0.0));
  EXPECT_EQ(res.values, (std::vector<double>(3, 0.0)));
  m.set(0, 0, 1.0);
  m.set(1, 2, 2.0);
  vecd keep(1, 9.0);
  EXPECT_FALSE(m.mult(keep, b2));
  EXPECT_EQ(keep.values, (std::vector<double>{9.0}));
  // The sizes fit, so these calls are refused because one vector is both operand and result:
  // writing the product would destroy input still being read.
  EXPECT_FALSE(m.mult(b3, b3));
  EXPECT_FALSE(m.btran(b2, b2));
  EXPECT_FALSE(m.btran_ex1(b2, b2, 0.0));
  EXPECT_TRUE(m.mult(res, b3));
  EXPECT_EQ(res.size(), 2u);
  // the result storage is reused: no reallocation on a second product
  const double* data = res.get_data();
  EXPECT_TRUE(m.ftran(res, b3));
  EXPECT_EQ(res.get_data(), data);
  // The last argument is a cut-off that includes its own value: 1 * 0.5 = 0.5 becomes 0, while 2 *
  // -2 = -4 is kept.
  EXPECT_TRUE(m.btran_ex1(res, make({0.5, -2}), 0.5));
  EXPECT_EQ(res.values, (std::vector<double>{0, 0, -4}));
  m.delete_cell(0, 0);  // lazily zeroed: still counted, contributes 0
  EXPECT_TRUE(m.mult(res, b3));
  EXPECT_EQ(res.values, (std::vector<double>{0, 2}));
  spmd none;
  EXPECT_TRUE(none.btran_ex1(res, vecd(), 0.0));
  EXPECT_TRUE(res.is_empty());

  spmd a, b;
  a.init(0, 2, 3);
  b.init(0, 2, 2);
  a.set(0, 0, 1.0);
  b.set(0, 0, 1.0);
  // Three columns against two rows cannot be multiplied; the failure shows as a result with 0
  // rows.
  EXPECT_EQ(a.mul_mat_new(b).get_rows(), 0u);
  spmd small, tall;
  small.init(0, 2, 2);
  tall.init(0, 3, 1);
  small.set(0, 0, 1.0);
  tall.set(2, 0, 1.0);
  // The sum grows to the larger size in each direction, 3 rows from tall and 2 columns from small.
  EXPECT_TRUE(small.add_with(tall, false));
  EXPECT_EQ(small.get_rows(), 3u);
  EXPECT_EQ(small.get_cols(), 2u);

  spmd x;
  x.init(0, 2, 2);
  x.set(0, 0, 0.1 + 0.2);
  x.set(1, 1, 2.0);
  spmd y;
  y.init(0, 2, 2);
  y.set(0, 0, 0.3);  // cancels to a tiny non-zero: zeroed and counted
  y.set(1, 1, 2.0);  // cancels exactly: an uncounted 0
  spmd diff = x.sub_new(y);
  EXPECT_EQ(diff.get_cell_count(), 2u);
  EXPECT_EQ(diff.get_zero_count(), 1u);
  // The threshold of x governs the result as well: at 0 both cancelled cells are removed,
  // including the uncounted one.
  x.set_zero_count_threshold(0);
  spmd diff0 = x.sub_new(y);
  EXPECT_EQ(diff0.get_cell_count(), 0u);
  spmd self = x.sub_new(x);
  EXPECT_EQ(self.get_cell_count(), 0u);
  EXPECT_EQ(x.get_cell_count(), 2u);
  x.set_zero_count_threshold(1000);
  EXPECT_TRUE(x.add_with(x, true));  // working from a copy: every value becomes 0
  EXPECT_EQ(x.get(0, 0), 0.0);

  spmd s;
  s.init(0, 3, 4);
  s.set(0, 0, 1e-10);
  s.mul_num(1e-10);
  EXPECT_EQ(s.get(0, 0), 1e-10 * 1e-10);  // kept: no zero test on the products
  // The factor itself is tested, not the products: 1e-20 counts as zero and clears the cells, but
  // the size stays. For float, 1e-7 is already such a factor.
  s.mul_num(1e-20);
  EXPECT_EQ(s.get_cell_count(), 0u);
  EXPECT_EQ(s.get_cols(), 4u);
  spmf sf;
  sf.init(0, 1, 1);
  sf.set(0, 0, 1.0f);
  sf.mul_num(1e-7f);
  EXPECT_EQ(sf.get_cell_count(), 0u);

  spmd id;
  id.create_identity(3);
  EXPECT_EQ(id.get_cell_count(), 3u);
  EXPECT_TRUE(id.check_cell_counters());
  // Size 0 is invalid and must not wipe the existing matrix.
  id.create_identity(0);  // refused: the old matrix stays
  EXPECT_EQ(id.get_cell_count(), 3u);
}

TEST(reorder_sparse_matrix, swaps_and_column_blocks) {
  zr::math::reorder_sparse_matrix_t<double> rm;
  rm.matrix.init(0, 3, 3);
  rm.matrix.set(0, 0, 1.0);
  rm.matrix.set(2, 1, 5.0);
  // A row index outside the 3 rows makes the swap a no-op, so no reordering becomes pending.
  rm.swap_rows(7, 7);
  EXPECT_FALSE(rm.reordering_pending);
  rm.swap_rows(1, 3);
  EXPECT_FALSE(rm.reordering_pending);
  rm.swap_rows(0, 2);
  EXPECT_TRUE(rm.reordering_pending);
  EXPECT_EQ(rm.row_order, (std::vector<size_t>{2, 1, 0}));
  // swap_rows records the new order and raises the pending flag; this call applies it to the
  // matrix and clears the flag.
  rm.materialize_reordering();
  EXPECT_EQ(rm.matrix.get(2, 0), 1.0);
  EXPECT_EQ(rm.matrix.get(0, 1), 5.0);
  EXPECT_FALSE(rm.reordering_pending);

  zr::math::reorder_sparse_matrix_t<double> seq;
  seq.matrix.init(0, 3, 1);
  seq.swap_rows(0, 1);
  seq.swap_rows(1, 2);
  // The order goes from {0, 1, 2} to {1, 0, 2} and then {1, 2, 0}. row_position is its inverse:
  // row 0 is now at place 2, row 1 at 0 and row 2 at 1.
  EXPECT_EQ(seq.row_order, (std::vector<size_t>{1, 2, 0}));
  EXPECT_EQ(seq.row_position, (std::vector<size_t>{2, 0, 1}));

  spmd m;
  m.init(0, 6, 3);
  m.set(1, 2, 1.0);
  m.set(4, 2, 2.0);
  m.set(4, 0, 9.0);
  zr::zr_vector<zr::math::sparse_mcell_t<double>> cells;
  cells.emplace_back(0, 7.0);
  cells.emplace_back(4, 8.0);
  cells.emplace_back(5, 9.0);
  // Replaces column 2, which held rows 1 and 4, with rows 0, 4 and 5. Together with the cell at
  // (4, 0) that makes 4 cells. The row lists must follow: row 1 loses its entry, and each position
  // is the cell's index within the new column, so row 4 gets 1 and row 5 gets 2.
  m.set_column_block_with_mesh(2, cells);
  EXPECT_EQ(m.get_cell_count(), 4u);
  EXPECT_TRUE(m.rows[1].items.empty());
  ASSERT_EQ(m.rows[0].items.size(), 1u);
  EXPECT_EQ(m.rows[0].items[0].position, 0u);
  EXPECT_EQ(m.rows[4].items[1].column, 2u);
  EXPECT_EQ(m.rows[4].items[1].position, 1u);
  EXPECT_EQ(m.rows[5].items[0].position, 2u);
  // An empty block clears the column, leaving only the cell at (4, 0).
  m.set_column_block_with_mesh(2, {});
  EXPECT_EQ(m.get_cell_count(), 1u);
  EXPECT_EQ(m.calc_cell_count_by_rows(), 1u);
}

}  // namespace core_sparse_test
