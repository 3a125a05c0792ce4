// Extending a factorization: after rows are added (their logicals basic) the extended factor solves
// with the bordered basis matrix, as a fresh factor of it does; added columns renumber the logicals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "vavo/util/HgSparseMatrix.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo_lu_extend_test {

namespace {

using vavo::HVector;

// Column-wise A of m rows and n columns, each column with a large entry on row j % m.
vavo::HgSparseMatrix randomMatrix(std::mt19937& rng, int m, int n, int per_col) {
  vavo::HgSparseMatrix a;
  a.num_row_ = m;
  a.num_col_ = n;
  std::uniform_real_distribution<double> val(-10, 10);
  for (int j = 0; j < n; j++) {
    std::vector<int> rows{j % m};
    for (int t = 1; t < per_col; t++) rows.push_back(static_cast<int>(rng() % m));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int r : rows) {
      a.index_.push_back(r);
      a.value_.push_back(r == j % m ? 20 + val(rng) : val(rng));
    }
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  return a;
}

// Dense B for a basis of the column-wise matrix a (variables >= a.num_col_ are logicals).
std::vector<std::vector<double>> denseBasis(const vavo::HgSparseMatrix& a, const std::vector<int>& basic) {
  const int m = a.num_row_, n = a.num_col_;
  std::vector<std::vector<double>> b(m, std::vector<double>(m, 0.0));
  for (int k = 0; k < m; k++) {
    const int var = basic[k];
    if (var >= n) {
      b[var - n][k] = 1;
    } else {
      for (int e = a.start_[var]; e < a.start_[var + 1]; e++) b[a.index_[e]][k] = a.value_[e];
    }
  }
  return b;
}

double residual(const std::vector<std::vector<double>>& b, const std::vector<double>& x,
                const std::vector<double>& rhs, bool transposed) {
  const int m = static_cast<int>(rhs.size());
  double worst = 0;
  for (int i = 0; i < m; i++) {
    double s = 0;
    for (int k = 0; k < m; k++) s += (transposed ? b[k][i] : b[i][k]) * x[k];
    worst = std::max(worst, std::fabs(s - rhs[i]));
  }
  return worst;
}

void expectSolves(vavo::ZErevor& f, const vavo::HgSparseMatrix& a, const std::vector<int>& basic, std::mt19937& rng) {
  const int m = a.num_row_;
  const auto b = denseBasis(a, basic);
  std::uniform_real_distribution<double> val(-1, 1);
  for (double density : {1.0, 0.001}) {
    for (int t = 0; t < 8; t++) {
      std::vector<double> rhs(m, 0.0);
      if (t < 4)
        rhs[(t * 131 + m - 1) % m] = 1;
      else
        for (double& v : rhs) v = rng() % 3 == 0 ? val(rng) : 0.0;
      for (bool transposed : {false, true}) {
        HVector x;
        x.setup(m);
        for (int i = 0; i < m; i++)
          if (rhs[i] != 0) {
            x.array[i] = rhs[i];
            x.index[x.count++] = i;
          }
        if (transposed)
          f.btranCall(x, density);
        else
          f.ftranCall(x, density);
        EXPECT_LT(residual(b, x.array, rhs, transposed), 1e-9) << (transposed ? "BTRAN" : "FTRAN") << " density "
                                                                << density;
      }
    }
  }
}

TEST(VavoLuExtend, AddedRowsSolveWithTheBorderedBasis) {
  std::mt19937 rng(3);
  for (int method : {vavo::kUpdateMethodFt, vavo::kUpdateMethodPf}) {
    for (auto [logical_share, k] : {std::pair{0.0, 7}, {0.4, 7}, {0.4, 0}}) {
      const int m = 60, n = 90;
      vavo::HgSparseMatrix a = randomMatrix(rng, m, n, 4);
      std::vector<int> basic(m);
      for (int i = 0; i < m; i++)
        basic[i] = std::uniform_real_distribution<double>(0, 1)(rng) < logical_share ? n + i : i;
      vavo::ZErevor f;
      f.setup(n, m, a.start_.data(), a.index_.data(), a.value_.data(), basic.data(), 0.1, 1e-10, 0, nullptr, true,
              method);
      ASSERT_EQ(f.build(), 0);
      // New rows, one of them only over nonbasic columns.
      vavo::HgSparseMatrix rows;
      rows.format_ = vavo::MatrixFormat::kRowwise;
      rows.num_col_ = n;
      rows.num_row_ = k;
      std::vector<int> nonbasic;
      for (int j = 0; j < n; j++)
        if (std::find(basic.begin(), basic.end(), j) == basic.end()) nonbasic.push_back(j);
      for (int j = 0; j < k; j++) {
        std::vector<int> cols;
        if (j == 0) {
          cols = {nonbasic[0], nonbasic[1]};
        } else {
          for (int t = 0; t < 6; t++) cols.push_back(static_cast<int>(rng() % n));
          std::sort(cols.begin(), cols.end());
          cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
        }
        for (int c : cols) {
          rows.index_.push_back(c);
          rows.value_.push_back(std::uniform_real_distribution<double>(-5, 5)(rng));
        }
        rows.start_.push_back(static_cast<int>(rows.index_.size()));
      }
      // The caller's basic list grows first: the new logicals are basic at the new rows.
      std::vector<int> extended_basic(basic.begin(), basic.end());
      for (int j = 0; j < k; j++) extended_basic.push_back(n + m + j);
      // basic_index was permuted by the build; keep that order for the old rows.
      std::copy(f.basic_index, f.basic_index + m, extended_basic.begin());
      f.basic_index = extended_basic.data();
      const int ur_rows = static_cast<int>(f.ur_start.size());
      testing::internal::CaptureStdout();
      f.addRows(&rows);
      const std::string out = testing::internal::GetCapturedStdout();
      // The row-wise U lines come even when no row is added.
      EXPECT_NE(out.find("\nUpdating UR vectors " + std::to_string(ur_rows) + " - " + std::to_string(ur_rows + k - 1) +
                         "\n"),
                std::string::npos)
          << out;
      EXPECT_NE(out.find("ur_count_size = "), std::string::npos) << out;
      EXPECT_EQ(f.num_row, m + k);
      EXPECT_FALSE(f.a_matrix_valid);
      vavo::HgSparseMatrix bordered = a;
      bordered.addRows(rows);
      bordered.ensureColwise();
      expectSolves(f, bordered, extended_basic, rng);
    }
  }
}

TEST(VavoLuExtend, AddedAndDeletedColumnsOnlyRenumber) {
  vavo::ZErevor f;
  std::mt19937 rng(5);
  vavo::HgSparseMatrix a = randomMatrix(rng, 20, 30, 3);
  std::vector<int> basic(20);
  for (int i = 0; i < 20; i++) basic[i] = i;
  f.setup(30, 20, a.start_.data(), a.index_.data(), a.value_.data(), basic.data());
  ASSERT_EQ(f.build(), 0);
  f.refactor_info.use = true;  // as an owner restoring the record would
  f.addCols(0);
  EXPECT_FALSE(f.a_matrix_valid);
  EXPECT_FALSE(f.refactor_info.use);
  EXPECT_TRUE(f.refactor_info.pivot_row.empty());
  f.addCols(4);
  EXPECT_EQ(f.num_col, 34);
  f.deleteNonbasicCols(3);
  EXPECT_EQ(f.num_col, 31);
}

}  // namespace

namespace {

// Dense view of a sparse matrix in any format (a partitioned matrix reads as row-wise).
std::vector<std::vector<double>> dense(const vavo::HgSparseMatrix& s) {
  std::vector<std::vector<double>> d(s.num_row_, std::vector<double>(s.num_col_, 0.0));
  const int num_vec = s.isColwise() ? s.num_col_ : s.num_row_;
  for (int v = 0; v < num_vec; v++)
    for (int e = s.start_[v]; e < s.start_[v + 1]; e++) {
      if (s.isColwise())
        d[s.index_[e]][v] += s.value_[e];
      else
        d[v][s.index_[e]] += s.value_[e];
    }
  return d;
}

TEST(VavoSparseMatrixExtend, AddedColumnsAndRowsInEveryFormat) {
  std::mt19937 rng(9);
  for (vavo::MatrixFormat format :
       {vavo::MatrixFormat::kColwise, vavo::MatrixFormat::kRowwise, vavo::MatrixFormat::kRowwisePartitioned}) {
    for (int new_density : {1, 8}) {  // fewer and more new entries than the target holds
      vavo::HgSparseMatrix target = randomMatrix(rng, 6, 5, 2);
      if (format != vavo::MatrixFormat::kColwise) target.ensureRowwise();
      std::vector<int8_t> flags(9, 0);
      if (format == vavo::MatrixFormat::kRowwisePartitioned) {
        // Partition each row: flagged columns (0 and 2) first.
        flags[0] = flags[2] = 1;
        target.format_ = vavo::MatrixFormat::kRowwisePartitioned;
        target.p_end_.resize(target.num_row_);
        for (int i = 0; i < target.num_row_; i++) {
          std::stable_partition(target.index_.begin() + target.start_[i], target.index_.begin() + target.start_[i + 1],
                                [&](int c) { return flags[c] != 0; });
        }
      }
      // Values that name their cell, so a misplaced entry shows.
      const int num_vec = target.isColwise() ? target.num_col_ : target.num_row_;
      for (int v = 0; v < num_vec; v++)
        for (int e = target.start_[v]; e < target.start_[v + 1]; e++) {
          const int row = target.isColwise() ? target.index_[e] : v, col = target.isColwise() ? v : target.index_[e];
          target.value_[e] = 1 + col + 10 * row;
        }
      if (format == vavo::MatrixFormat::kRowwisePartitioned)
        for (int i = 0; i < target.num_row_; i++) {
          int e = target.start_[i];
          while (e < target.start_[i + 1] && flags[target.index_[e]]) e++;
          target.p_end_[i] = e;
        }
      auto expected = dense(target);
      // Two new columns (column-wise) and two new rows (row-wise) over the widened matrix.
      vavo::HgSparseMatrix cols = randomMatrix(rng, 6, 2, new_density);
      for (auto& row : expected) row.resize(7, 0.0);
      const auto dense_cols = dense(cols);
      for (int i = 0; i < 6; i++)
        for (int j = 0; j < 2; j++) expected[i][5 + j] = dense_cols[i][j];
      target.addCols(cols, flags.data());
      EXPECT_EQ(dense(target), expected);
      // Two new rows: the vectors of a 7 x 2 column-wise matrix read as a 2 x 7 row-wise one.
      const vavo::HgSparseMatrix c = randomMatrix(rng, 7, 2, new_density * 2);
      vavo::HgSparseMatrix rows;
      rows.format_ = vavo::MatrixFormat::kRowwise;
      rows.num_row_ = 2;
      rows.num_col_ = 7;
      rows.start_ = c.start_;
      rows.index_ = c.index_;
      rows.value_ = c.value_;
      const auto dense_rows = dense(rows);
      expected.push_back(dense_rows[0]);
      expected.push_back(dense_rows[1]);
      target.addRows(rows, flags.data());
      EXPECT_EQ(dense(target), expected);
      if (target.format_ == vavo::MatrixFormat::kRowwisePartitioned) {
        for (int i = 0; i < target.num_row_; i++) {
          for (int e = target.start_[i]; e < target.start_[i + 1]; e++) {
            EXPECT_EQ(e < target.p_end_[i], flags[target.index_[e]] != 0) << "row " << i;
          }
        }
      }
    }
  }
}

}  // namespace

}  // namespace vavo_lu_extend_test
