// The sparse matrix against a dense reference model: random operation sequences, each
// followed by an invariant check (columns sorted, row mesh equal to a rebuild, counts
// agree) and a comparison of every value; products against dense arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/math/reorder_sparse_matrix.hpp"
#include "core/math/sparse_matrix.hpp"

namespace core_sparse_matrix_model_test {

namespace {

using zr::math::is_zero_value;
using spm = zr::math::sparse_matrix_t<double>;
using vec = zr::math::vec_t<double>;
using spv = zr::math::sparse_vector_t<double>;

// Dense model: values that count as zero are equivalent to missing cells.
struct dense_model {
  size_t rows = 0, cols = 0;
  // Row-major storage of rows * cols values; with 3 columns the cell (1,2) is at index 1 * 3 + 2 =
  // 5. Neither accessor checks its range.
  std::vector<double> v;
  double& at(size_t r, size_t c) { return v[r * cols + c]; }
  double get(size_t r, size_t c) const { return v[r * cols + c]; }
  // Keeps the common top left block and fills the rest with 0. A new buffer is needed because a
  // changed width moves the cells: going from 2x2 to 2x3, the cell (1,0) moves from index 2 to
  // index 3.
  void resize(size_t nr, size_t nc) {
    std::vector<double> w(nr * nc, 0.0);
    for (size_t r = 0; r < std::min(rows, nr); ++r)
      for (size_t c = 0; c < std::min(cols, nc); ++c) w[r * nc + c] = v[r * cols + c];
    v.swap(w);
    // The old shape is replaced only now, because the copy above still reads v with the old column
    // count.
    rows = nr;
    cols = nc;
  }
};

// Returns an empty string when every invariant holds, else what failed.
std::string check_invariants(const spm& m) {
  // The column cells are taken as the reference, and both the stored counter and the row items
  // have to agree with their number.
  size_t by_columns = 0;
  for (size_t c = 0; c < m.columns.size(); ++c) {
    const auto& cells = m.columns[c].cells;
    for (size_t p = 0; p < cells.size(); ++p) {
      if (cells[p].row >= m.rows.size()) return "cell row outside the matrix";
      // Strictly ascending rows also rule out two cells for the same position.
      if (p > 0 && cells[p - 1].row >= cells[p].row) return "column not strictly sorted";
    }
    by_columns += cells.size();
  }
  if (m.cell_count != by_columns) return "cell_count differs from the column cells";
  if (m.calc_cell_count_by_rows() != by_columns) return "row items differ from the column cells";
  // The rebuild works on a copy, so the checked matrix keeps its own mesh. A mesh that was
  // maintained step by step must end up the same as one derived from the columns in a single pass,
  // including the order of the items in a row.
  spm rebuilt(m);
  rebuilt.rebuild_mesh_from_column_data();
  for (size_t r = 0; r < m.rows.size(); ++r) {
    const auto& a = m.rows[r].items;
    const auto& b = rebuilt.rows[r].items;
    if (a.size() != b.size()) return "row mesh differs from a rebuild (size)";
    for (size_t k = 0; k < a.size(); ++k)
      if (a[k].column != b[k].column || a[k].position != b[k].position) return "row mesh differs from a rebuild";
  }
  return {};
}

// Exact equality, except that two values which both count as zero are equal. A stored 1e-17
// therefore matches a missing cell, but a difference in the last bit of an ordinary value does not
// pass.
bool same_value(double a, double b) { return a == b || (is_zero_value(a) && is_zero_value(b)); }

::testing::AssertionResult matches(const spm& m, const dense_model& d) {
  // The shape comes first because the loops below index both sides with the model's size.
  if (m.get_rows() != d.rows || m.get_cols() != d.cols)
    return ::testing::AssertionFailure() << "shape " << m.get_rows() << "x" << m.get_cols() << " vs " << d.rows
                                         << "x" << d.cols;
  for (size_t r = 0; r < d.rows; ++r)
    for (size_t c = 0; c < d.cols; ++c)
      if (!same_value(m.get(r, c), d.get(r, c)))
        return ::testing::AssertionFailure() << "value (" << r << "," << c << ") " << m.get(r, c) << " vs "
                                             << d.get(r, c);
  // The invariants are checked after the values, so a failure text about the mesh or the counts
  // means that every value was already right.
  std::string inv = check_invariants(m);
  if (!inv.empty()) return ::testing::AssertionFailure() << inv;
  return ::testing::AssertionSuccess();
}

// All draws come from one seeded generator, so a failing seed can be run again. Adding or moving a
// draw changes everything drawn after it.
struct random_source {
  std::mt19937_64 gen;
  explicit random_source(uint64_t seed) : gen(seed) {}
  // Gives 0 to n - 1. For n = 0 it returns 0 without a draw, since n - 1 would wrap round to the
  // largest size_t.
  size_t index(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(gen); }
  bool coin(double p = 0.5) { return std::bernoulli_distribution(p)(gen); }
  // One draw in six is 0, one is 1e-17, one is an integer from -4 to 4, and the remaining half are
  // reals between -3 and 3. The integers make exact cancellation likely, as in 2 + -2, which turns
  // an existing cell into a zero.
  double value() {
    switch (index(6)) {
      case 0: return 0.0;
      case 1: return 1e-17;  // counts as zero
      case 2: return static_cast<double>(static_cast<int>(index(9)) - 4);
      default: return std::uniform_real_distribution<double>(-3.0, 3.0)(gen);
    }
  }
  // Draws again until the magnitude is at least 0.25, so the result is far from counting as zero
  // and dividing by it enlarges a value at most four times.
  double nonzero() {
    double x;
    do x = std::uniform_real_distribution<double>(-3.0, 3.0)(gen);
    while (std::fabs(x) < 0.25);
    return x;
  }
};

// Model of set_cell_value: values that count as zero empty the cell.
void model_set(dense_model& d, size_t r, size_t c, double x) {
  // Grows only the direction that is too small: setting (4,1) in a 3x3 model gives 5x3.
  if (c + 1 > d.cols || r + 1 > d.rows) d.resize(std::max(d.rows, r + 1), std::max(d.cols, c + 1));
  d.at(r, c) = is_zero_value(x) ? 0.0 : x;
}

// Compares the three kinds of product with plain loops. The comparisons are exact, so the order of
// the additions in each loop is part of what is checked: floating-point sums can change in the
// last bits when the order does.
void check_products(const spm& m, const dense_model& d, random_source& rs) {
  // The same res goes through mult, btran and btran_ex1, so each product must replace the content
  // and length left by the one before.
  vec b_cols(d.cols), b_rows(d.rows), res;
  for (size_t c = 0; c < d.cols; ++c) b_cols[c] = rs.value();
  for (size_t r = 0; r < d.rows; ++r) b_rows[r] = rs.value();
  // mult and btran are expected to return false for a matrix without cells. Stored zeros do count
  // as cells here.
  const bool usable = d.rows > 0 && d.cols > 0 && m.get_cell_count() > 0;
  // mult / ftran: sums over ascending columns
  ASSERT_EQ(m.mult(res, b_cols), usable);
  if (usable) {
    for (size_t r = 0; r < d.rows; ++r) {
      double s = 0;
      for (size_t c = 0; c < d.cols; ++c) s = s + d.get(r, c) * b_cols[c];
      ASSERT_EQ(res[r], s) << "mult row " << r;
    }
    vec res2;
    ASSERT_TRUE(m.ftran(res2, b_cols));
    ASSERT_EQ(res2.values, res.values);
  }
  ASSERT_EQ(m.btran(res, b_rows), usable);
  if (usable) {
    for (size_t c = 0; c < d.cols; ++c) {
      double s = 0;
      for (size_t r = 0; r < d.rows; ++r) s = s + b_rows[r] * d.get(r, c);
      ASSERT_EQ(res[c], s) << "btran column " << c;
    }
  }
  // With 0.5 the entries of b_rows up to that magnitude are left out; with -1.0 none are, because
  // a magnitude is not below 0.
  const double tol = rs.coin() ? 0.5 : -1.0;
  // Unlike mult and btran, this product must also succeed without cells, and then gives a zero for
  // every column.
  ASSERT_TRUE(m.btran_ex1(res, b_rows, tol));
  ASSERT_EQ(res.size(), d.cols);
  for (size_t c = 0; c < d.cols; ++c) {
    double s = 0;
    for (size_t r = 0; r < d.rows; ++r) {
      // The bound is inclusive: with a tolerance of 0.5 an entry of exactly 0.5 or -0.5 is
      // skipped.
      if (tol >= std::fabs(b_rows[r])) continue;
      s = d.get(r, c) * b_rows[r] + s;
    }
    ASSERT_EQ(res[c], s) << "btran_ex1 column " << c;
  }
}

// Cells are added by ascending index, each with the given probability, so the vector can end up
// without any. The full size is set separately because the last indices may have no cell.
spv random_sparse(random_source& rs, size_t full, double density) {
  spv s;
  for (size_t i = 0; i < full; ++i)
    if (rs.coin(density)) s.set_cell(i, rs.nonzero(), true);
  s.set_full_size(full);
  return s;
}

// Applies each random operation to the matrix and to the model, then compares them. The assertions
// return from this function at the first difference, since later steps would only repeat it.
void run_sequence(uint64_t seed, int steps) {
  random_source rs(seed);
  spm m;
  dense_model d;
  const size_t r0 = 1 + rs.index(6), c0 = 1 + rs.index(6);
  ASSERT_TRUE(m.init(0, r0, c0));
  d.resize(r0, c0);
  // The threshold varies between seeds and again in case 8. The expected values do not depend on
  // it, as a stored zero and a missing cell compare equal.
  m.set_zero_count_threshold(rs.coin() ? 3 : 1000);
  for (int step = 0; step < steps; ++step) {
    // The shape before the operation. Cases that grow or shrink the model work from these, as
    // d.rows and d.cols change under them.
    const size_t R = d.rows, C = d.cols;
    // Draws 0 to 23: setting a cell takes three of the numbers, and 23 is the one that reaches the
    // default branch.
    const size_t op = rs.index(24);
    SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step << " op " << op);
    switch (op) {
      case 0:
      case 1:
      case 2: {  // set with growth
        // Indices go up to R + 1 and C + 1, so a set can land inside, just past the edge, or one
        // further and leave an empty row or column between.
        const size_t r = rs.index(R + 2), c = rs.index(C + 2);
        const double x = rs.value();
        m.set(r, c, x);
        model_set(d, r, c, x);
        break;
      }
      case 3: {  // set_cell_value inside
        if (R == 0 || C == 0) break;
        const size_t r = rs.index(R), c = rs.index(C);
        const double x = rs.value();
        m.set_cell_value(r, c, x, false);
        model_set(d, r, c, x);
        break;
      }
      case 4: {
        if (R == 0 || C == 0) break;
        const size_t r = rs.index(R), c = rs.index(C);
        m.delete_cell(r, c);
        d.at(r, c) = 0;
        break;
      }
      case 5: {
        if (R == 0 || C == 0) break;
        const size_t r = rs.index(R), c = rs.index(C);
        m.delete_cell_now(r, c);
        d.at(r, c) = 0;
        break;
      }
      case 6: {
        if (R == 0 || C == 0) break;
        const size_t r = rs.index(R), c = rs.index(C);
        // The factor may be 0 or 1e-17, in which case the product empties the cell in the model.
        const double f = rs.value();
        m.mul_cell_value(r, c, f);  // a missing cell stays missing: the model holds 0 there
        model_set(d, r, c, f * d.get(r, c));
        break;
      }
      case 7:
        // Neither call has a counterpart in the model: dropping stored zeros may change the
        // storage and the counts, but no value.
        if (rs.coin()) m.delete_zero_cells();
        else m.check_for_excess_zeros();
        break;
      case 8: {
        const size_t pick = rs.index(4);
        m.set_zero_count_threshold(pick == 0 ? 0 : pick == 1 ? 1 : pick == 2 ? 3 : 1000);
        break;
      }
      case 9: {
        if (R == 0) break;
        const size_t r = rs.index(R);
        ASSERT_TRUE(m.clear_row(r));
        for (size_t c = 0; c < C; ++c) d.at(r, c) = 0;
        break;
      }
      case 10: {
        if (C == 0) break;
        const size_t c = rs.index(C);
        ASSERT_TRUE(m.clear_column(c));
        for (size_t r = 0; r < R; ++r) d.at(r, c) = 0;
        break;
      }
      case 11: {
        // The last row stays, as does the last column in the next case, so the shape never falls
        // below 1x1.
        if (R <= 1) break;
        const size_t r = rs.index(R);
        ASSERT_TRUE(m.delete_row(r));
        dense_model e;
        e.resize(R - 1, C);
        // k falls one behind i once the deleted row is passed: with four rows and r = 1, the rows
        // 0, 2 and 3 become 0, 1 and 2.
        for (size_t i = 0, k = 0; i < R; ++i) {
          if (i == r) continue;
          for (size_t c = 0; c < C; ++c) e.at(k, c) = d.get(i, c);
          ++k;
        }
        d = e;
        break;
      }
      case 12: {
        if (C <= 1) break;
        const size_t c = rs.index(C);
        ASSERT_TRUE(m.delete_column(c));
        dense_model e;
        e.resize(R, C - 1);
        for (size_t r = 0; r < R; ++r)
          for (size_t j = 0, k = 0; j < C; ++j)
            if (j != c) e.at(r, k++) = d.get(r, j);
        d = e;
        break;
      }
      case 13: {
        if (R == 0) break;
        // The two indices can be equal. Inside the matrix that must succeed and change nothing.
        const size_t a = rs.index(R), b = rs.index(R);
        ASSERT_TRUE(m.swap_rows(a, b));
        for (size_t c = 0; c < C; ++c) std::swap(d.at(a, c), d.at(b, c));
        break;
      }
      case 14: {
        if (C == 0) break;
        const size_t a = rs.index(C), b = rs.index(C);
        ASSERT_TRUE(m.swap_cols(a, b));
        for (size_t r = 0; r < R; ++r) std::swap(d.at(r, a), d.at(r, b));
        break;
      }
      case 15: {  // add_new_row of non-zero cells inside the columns
        if (C == 0) break;
        spv s = random_sparse(rs, C, 0.5);
        const size_t n = m.add_new_row(s);
        // A vector without cells adds no row and returns SIZE_MAX; otherwise the result is the
        // index of the new row, which is the old row count.
        if (s.get_cell_count() == 0) {
          ASSERT_EQ(n, SIZE_MAX);
          break;
        }
        ASSERT_EQ(n, R);
        d.resize(R + 1, C);
        for (const auto& cell : s.cells) d.at(R, cell.idx) = cell.value;
        break;
      }
      case 16: {
        // The vector may be up to two longer than the column, so adding it can also add rows.
        spv s = random_sparse(rs, R + rs.index(3), 0.5);
        const size_t n = m.add_new_column(s);
        if (s.get_cell_count() == 0) {
          ASSERT_EQ(n, SIZE_MAX);
          break;
        }
        ASSERT_EQ(n, C);
        size_t new_rows = R;
        // The growth follows the highest cell and not the full size of the vector: with R = 4, a
        // vector of length 6 whose last cell is at index 4 gives 5 rows.
        for (const auto& cell : s.cells) new_rows = std::max(new_rows, cell.idx + 1);
        d.resize(new_rows, C + 1);
        for (const auto& cell : s.cells) d.at(cell.idx, C) = cell.value;
        break;
      }
      case 17: {
        if (C == 0 || R == 0) break;
        const size_t c = rs.index(C);
        vec v(R);
        for (size_t r = 0; r < R; ++r) v[r] = rs.coin(0.4) ? rs.value() : 0.0;
        ASSERT_TRUE(m.set_column_data(c, v));
        // The whole column is replaced, so an entry that counts as zero removes the value that was
        // there.
        for (size_t r = 0; r < R; ++r) d.at(r, c) = is_zero_value(v[r]) ? 0.0 : v[r];
        break;
      }
      case 18: {  // add / sub / set values of a row or column prefix
        if (R == 0 || C == 0) break;
        const bool row = rs.coin();
        const size_t idx = row ? rs.index(R) : rs.index(C);
        // The vector covers the first 1 to C (or R) positions, and whatever lies beyond its end
        // must stay as it was.
        const size_t len = 1 + rs.index(row ? C : R);
        vec v(len);
        for (size_t k = 0; k < len; ++k) v[k] = rs.coin(0.6) ? rs.value() : 0.0;
        const size_t kind = rs.index(3);
        bool ok;
        if (row) ok = kind == 0 ? m.set_values_row(idx, v) : kind == 1 ? m.add_values_row(idx, v) : m.sub_values_row(idx, v);
        else ok = kind == 0 ? m.set_values_col(idx, v) : kind == 1 ? m.add_values_col(idx, v) : m.sub_values_col(idx, v);
        ASSERT_TRUE(ok);
        for (size_t k = 0; k < len; ++k) {
          double& x = row ? d.at(idx, k) : d.at(k, idx);
          const double cur = x;
          if (kind == 0) {
            // Setting skips entries that count as zero: a 0 in the vector leaves an existing 2.5
            // alone, unlike set_column_data in the case above.
            if (!is_zero_value(v[k])) x = v[k];
          } else {
            const double y = kind == 1 ? cur + v[k] : cur - v[k];
            // A sum that cancels, such as 2 + -2, empties the cell.
            x = is_zero_value(y) ? 0.0 : y;
          }
        }
        break;
      }
      case 19: {  // mul / div of stored values by a vector without zeros
        if (R == 0 || C == 0) break;
        const bool row = rs.coin();
        const size_t idx = row ? rs.index(R) : rs.index(C);
        const size_t len = 1 + rs.index(row ? C : R);
        vec v(len);
        for (size_t k = 0; k < len; ++k) v[k] = rs.nonzero();
        const bool div = rs.coin();
        bool ok;
        if (row) ok = div ? m.div_values_row(idx, v) : m.mul_values_row(idx, v);
        else ok = div ? m.div_values_col(idx, v) : m.mul_values_col(idx, v);
        ASSERT_TRUE(ok);
        for (size_t k = 0; k < len; ++k) {
          double& x = row ? d.at(idx, k) : d.at(k, idx);
          // Written as x / v[k] and not as a product with the reciprocal, because the two can
          // differ in the last bit and the comparison is exact. A missing cell stays 0 either way.
          x = div ? x / v[k] : x * v[k];
        }
        break;
      }
      case 20: {
        spm other;
        // The other matrix can be smaller in one direction and larger in the other; the result
        // takes the larger size of each, so a 2x5 and a 4x3 give 4x5.
        const size_t orow = 1 + rs.index(R + 2), ocol = 1 + rs.index(C + 2);
        other.init(0, orow, ocol);
        dense_model od;
        od.resize(orow, ocol);
        for (size_t k = 0; k < orow * ocol / 2 + 1; ++k) {
          const size_t r = rs.index(orow), c = rs.index(ocol);
          const double x = rs.value();
          other.set(r, c, x);
          model_set(od, r, c, x);
        }
        const bool subtract = rs.coin();
        m.add_with(other, subtract);
        d.resize(std::max(R, orow), std::max(C, ocol));
        for (size_t r = 0; r < orow; ++r)
          for (size_t c = 0; c < ocol; ++c) {
            // Only cells of the other matrix that do not count as zero take part, so elsewhere the
            // value of this matrix is kept bit for bit.
            if (is_zero_value(od.get(r, c))) continue;
            const double y = subtract ? d.get(r, c) - od.get(r, c) : d.get(r, c) + od.get(r, c);
            d.at(r, c) = y;
          }
        break;
      }
      case 21: {  // replace a whole column, merging into the mesh
        if (C == 0 || R == 0) break;
        const size_t c = rs.index(C);
        zr::zr_vector<zr::math::sparse_mcell_t<double>> cells;
        // The cells are collected by ascending row and without zeros, which gives the strictly
        // sorted column that check_invariants demands.
        for (size_t r = 0; r < R; ++r)
          if (rs.coin(0.4)) cells.emplace_back(r, rs.nonzero());
        m.set_column_block_with_mesh(c, cells);
        // Rows without a new cell lose their old value, so the model is cleared before the cells
        // are written.
        for (size_t r = 0; r < R; ++r) d.at(r, c) = 0;
        for (const auto& cell : cells) d.at(cell.row, c) = cell.value;
        break;
      }
      case 22: {
        if (R == 0) break;
        const size_t r = rs.index(R);
        const double f = rs.nonzero();
        if (rs.coin()) {
          m.mul_row_by_value(r, f);
          for (size_t c = 0; c < C; ++c) d.at(r, c) *= f;
        } else if (C > 0) {
          const size_t c = rs.index(C);
          m.mul_col_by_value(c, f);
          for (size_t i = 0; i < R; ++i) d.at(i, c) *= f;
        }
        break;
      }
      default: {
        // One time in ten the factor is 0, after which the following operations start from a
        // matrix without any non-zero value.
        const double k = rs.coin(0.1) ? 0.0 : rs.nonzero();
        m.mul_num(k);
        for (double& x : d.v) x = is_zero_value(k) ? 0.0 : x * k;
        break;
      }
    }
    // Comparing after every step ties a difference to the operation named in the trace.
    ASSERT_TRUE(matches(m, d));
    // values within the zero tolerance: take the stored form so both sides stay exact
    for (size_t r = 0; r < d.rows; ++r)
      for (size_t c = 0; c < d.cols; ++c)
        if (is_zero_value(d.get(r, c))) d.at(r, c) = m.get(r, c);
    // Runs at steps 0, 4, 8 and so on, and only after the loop above has copied the stored tiny
    // values: a leftover 1e-17 in the matrix would otherwise change the exact sums.
    if (step % 4 == 0) check_products(m, d, rs);
    // A failed ASSERT in check_products leaves only that function, so the failure has to be asked
    // for here to stop the sequence.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

// Runs 60 seeds of 150 steps, 9000 operations in all, and stops at the first seed that fails.
TEST(sparse_matrix_model, random_sequences_match_dense_model) {
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    run_sequence(seed, 150);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(sparse_matrix_model, row_reads_match_model) {
  random_source rs(99);
  spm m;
  m.init(0, 7, 5);
  // The draws can hit the same cell twice, so there are at most 20 cells, and the reads below must
  // also give zeros for the missing ones.
  for (int k = 0; k < 20; ++k) m.set(rs.index(7), rs.index(5), rs.nonzero());
  vec v;
  spv s;
  for (size_t r = 0; r < 7; ++r) {
    ASSERT_TRUE(m.get_row_data(r, v));
    ASSERT_TRUE(m.get_row_sp_data(r, s));
    // v and s are reused for every row and later for columns of 7, so each read has to set the
    // length as well as the values.
    ASSERT_EQ(v.size(), 5u);
    ASSERT_EQ(s.get_full_size(), 5u);
    for (size_t c = 0; c < 5; ++c) {
      EXPECT_EQ(v[c], m.get(r, c));
      EXPECT_EQ(s.get(c), m.get(r, c));
    }
  }
  for (size_t c = 0; c < 5; ++c) {
    ASSERT_TRUE(m.get_column_data(c, v));
    ASSERT_TRUE(m.get_column_sp_data(c, s));
    for (size_t r = 0; r < 7; ++r) {
      EXPECT_EQ(v[r], m.get(r, c));
      EXPECT_EQ(s.get(r), m.get(r, c));
    }
  }
  // Index 7 is the first row outside and 5 the first column outside; both reads are refused.
  EXPECT_FALSE(m.get_row_data(7, v));
  EXPECT_FALSE(m.get_column_sp_data(5, s));
}

TEST(sparse_matrix_model, larger_products_against_dense) {
  random_source rs(7);
  const size_t R = 60, C = 45;
  spm m;
  dense_model d;
  m.init(0, R, C);
  d.resize(R, C);
  for (size_t k = 0; k < 700; ++k) {
    const size_t r = rs.index(R), c = rs.index(C);
    const double x = rs.nonzero();
    m.set(r, c, x);
    d.at(r, c) = x;
  }
  ASSERT_TRUE(matches(m, d));
  for (int rep = 0; rep < 5; ++rep) check_products(m, d, rs);
  // the same matrix loaded column-wise then rebuilt gives the same products
  spm loaded;
  loaded.init(0, R, C);
  // Rows are loaded from the last to the first, so each column receives its cells in descending
  // order, and matches() below still requires them sorted.
  for (size_t r = R; r-- > 0;)
    for (size_t c = 0; c < C; ++c)
      if (d.get(r, c) != 0) loaded.load_cell(r, c, d.get(r, c));
  EXPECT_FALSE(loaded.check_cell_counters());  // the mesh is not built yet
  // The row side becomes usable only here; the comparison and the products that follow depend on
  // it.
  EXPECT_TRUE(loaded.rebuild_mesh_from_column_data());
  ASSERT_TRUE(matches(loaded, d));
  vec b(C), r1, r2;
  for (size_t c = 0; c < C; ++c) b[c] = rs.value();
  ASSERT_TRUE(m.mult(r1, b));
  ASSERT_TRUE(loaded.mult(r2, b));
  // Equality is exact: how the matrix was filled must not change the order of the additions.
  EXPECT_EQ(r1.values, r2.values);
}

TEST(sparse_matrix_model, mul_mat_new_and_rectangular_product_against_dense) {
  random_source rs(11);
  spm a, b;
  dense_model da, db;
  a.init(0, 6, 4);
  b.init(0, 4, 5);
  da.resize(6, 4);
  db.resize(4, 5);
  for (int k = 0; k < 14; ++k) {
    size_t r = rs.index(6), c = rs.index(4);
    // Integers from -3 to 3 keep every product and sum exact, so the order of summation does not
    // matter here. They also let sums cancel, as in 2 * 3 + -3 * 2.
    double x = static_cast<double>(static_cast<int>(rs.index(7)) - 3);
    a.set(r, c, x);
    model_set(da, r, c, x);
    r = rs.index(4), c = rs.index(5);
    x = static_cast<double>(static_cast<int>(rs.index(7)) - 3);
    b.set(r, c, x);
    model_set(db, r, c, x);
  }
  spm p = a.mul_mat_new(b);
  dense_model dp;
  dp.resize(6, 5);
  for (size_t i = 0; i < 6; ++i)
    for (size_t j = 0; j < 5; ++j) {
      double s = 0;
      for (size_t k = 0; k < 4; ++k) s += da.get(i, k) * db.get(k, j);
      dp.at(i, j) = s;
    }
  ASSERT_TRUE(matches(p, dp));
  EXPECT_EQ(p.get_initial_cell_count(), 0u);

  spv u = random_sparse(rs, 5, 0.6), v = random_sparse(rs, 3, 0.6);
  // The fixed cells make sure that neither vector is empty, whatever was drawn; the outer product
  // holds 2 * 4 = 8 at (0,1).
  u.set_cell(0, 2.0, true);
  v.set_cell(1, 4.0, true);
  spm outer;
  // The result is not initialised first: it takes its 5x3 shape from the full sizes of the two
  // vectors.
  outer.rectangular_product(u, v);
  dense_model dout;
  dout.resize(5, 3);
  for (size_t i = 0; i < 5; ++i)
    for (size_t j = 0; j < 3; ++j) dout.at(i, j) = u.get(i) * v.get(j);
  ASSERT_TRUE(matches(outer, dout));
  // Each pair of cells gives one cell, so 3 cells times 2 cells make 6.
  EXPECT_EQ(outer.get_initial_cell_count(), u.get_cell_count() * v.get_cell_count());
}

// Exchanges rows and columns at random, reads the matrix through the pending order, and then
// requires the materialized matrix to hold the same values at the plain indices.
TEST(reorder_sparse_matrix, materialize_matches_logical_view) {
  random_source rs(5);
  for (int rep = 0; rep < 20; ++rep) {
    zr::math::reorder_sparse_matrix_t<double> rm;
    const size_t R = 2 + rs.index(6), C = 2 + rs.index(6);
    rm.matrix.init(0, R, C);
    for (size_t k = 0; k < R * C / 2; ++k) rm.matrix.set(rs.index(R), rs.index(C), rs.nonzero());
    rm.matrix.set_cell_value(0, 0, 0.0, true);  // a zeroed cell must not survive
    for (int k = 0; k < 10; ++k) {
      if (rs.coin()) rm.swap_rows(rs.index(R), rs.index(R));
      else rm.swap_cols(rs.index(C), rs.index(C));
    }
    // This copy must be taken before materializing, which resets the order it is read through.
    dense_model logical;
    logical.resize(R, C);
    for (size_t i = 0; i < R; ++i)
      for (size_t j = 0; j < C; ++j)
        logical.at(i, j) = rm.reordering_pending ? rm.matrix.get(rm.row_order[i], rm.column_order[j])
                                                 : rm.matrix.get(i, j);
    rm.materialize_reordering();
    EXPECT_FALSE(rm.reordering_pending);
    ASSERT_TRUE(matches(rm.matrix, logical));
    // The order must be back to the identity, as the rows now lie in their logical places and a
    // leftover order would permute them again.
    for (size_t i = 0; i < R; ++i) EXPECT_EQ(rm.row_order[i], i);
    EXPECT_EQ(rm.matrix.zero_count, 0u);
  }
}

}  // namespace core_sparse_matrix_model_test
