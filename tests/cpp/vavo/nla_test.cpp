// The simplex engine's linear-algebra layer: its solves answer in the space of the LP it points at,
// whether that LP is held unscaled over a factor of the scaled basis or has nothing to undo.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo_test_util.hpp"

namespace vavo_nla_test {

namespace {

using vavo::HVector;

struct ScaledCase {
  vavo::HgLp lp;                 // unscaled, with scale factors
  vavo::HgSparseMatrix scaled;  // R A C, the matrix the factor is built from
  std::vector<int> basic;        // columns first, then row variables n + i
};

// A random LP with scale factors that are not powers of two, and a nonsingular basis holding
// both columns and row variables.
void makeCase(int m, int n, unsigned seed, ScaledCase& c) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-3.0, 3.0), factor(0.3, 3.7);
  std::uniform_int_distribution<int> coin(0, 3);
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++)
      if (coin(gen) == 0 || i == j) rows[i][j] = value(gen);
  vavo_test::set_dense_rows(c.lp.a_matrix_, rows, n);
  c.lp.num_row_ = m;
  c.lp.num_col_ = n;
  c.lp.col_cost_.assign(n, 0.0);
  c.lp.col_lower_.assign(n, 0.0);
  c.lp.col_upper_.assign(n, 1.0);
  c.lp.row_lower_.assign(m, -1.0);
  c.lp.row_upper_.assign(m, 1.0);
  vavo::HgScale& s = c.lp.scale_;
  s.has_scaling = true;
  s.num_col = n;
  s.num_row = m;
  s.col.resize(n);
  s.row.resize(m);
  for (double& f : s.col) f = factor(gen);
  for (double& f : s.row) f = factor(gen);
  c.lp.is_scaled_ = false;
  std::vector<std::vector<double>> scaled_rows = rows;
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++) scaled_rows[i][j] *= s.row[i] * s.col[j];
  vavo_test::set_dense_rows(c.scaled, scaled_rows, n);
  // Columns on the diagonal (nonzero by construction) for the even rows, row variables for the odd.
  c.basic.clear();
  for (int i = 0; i < m; i++) c.basic.push_back(i % 2 == 0 && i < n ? i : n + i);
}

// B x in the unscaled space: column basic[k] of [A I] times x[k].
std::vector<double> basisTimes(const ScaledCase& c, const std::vector<double>& x, bool transposed) {
  const vavo::HgSparseMatrix& a = c.lp.a_matrix_;
  const int m = c.lp.num_row_, n = c.lp.num_col_;
  std::vector<double> r(m, 0.0);
  for (int k = 0; k < m; k++) {
    const int v = c.basic[k];
    if (v >= n) {
      if (transposed)
        r[k] += x[v - n];
      else
        r[v - n] += x[k];
      continue;
    }
    for (int e = a.start_[v]; e < a.start_[v + 1]; e++) {
      if (transposed)
        r[k] += a.value_[e] * x[a.index_[e]];
      else
        r[a.index_[e]] += a.value_[e] * x[k];
    }
  }
  return r;
}

void load(HVector& v, const std::vector<double>& b) {
  v.setup(static_cast<int>(b.size()));
  v.clear();
  for (int i = 0; i < static_cast<int>(b.size()); i++)
    if (b[i] != 0) {
      v.array[i] = b[i];
      v.index[v.count++] = i;
    }
}

}  // namespace

TEST(VavoNla, SolvesOfAnUnscaledLpOverTheScaledFactorAnswerInTheLpSpace) {
  const int m = 24, n = 18;
  ScaledCase c;
  makeCase(m, n, 7, c);
  vavo::HgOptions options;
  vavo::HSimplexNla nla;
  nla.setup(&c.lp, c.basic.data(), &options, nullptr, nullptr, &c.scaled, options.factor_pivot_threshold, 1);
  ASSERT_NE(nla.scale_, nullptr);
  ASSERT_EQ(nla.invert(), 0);
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  // A dense right-hand side, and sparse ones of one and of three entries.
  const std::vector<std::vector<int>> supports = {{}, {5}, {1, 8, 17}};
  for (bool transposed : {false, true}) {
    for (const std::vector<int>& support : supports) {
      std::vector<double> b(m, 0.0);
      if (support.empty())
        for (double& x : b) x = value(gen);
      else
        for (int i : support) b[i] = value(gen);
      HVector v;
      load(v, b);
      if (transposed)
        nla.btran(v, 1.0);
      else
        nla.ftran(v, 1.0);
      std::vector<double> x(v.array.begin(), v.array.begin() + m);
      const std::vector<double> r = basisTimes(c, x, transposed);
      for (int i = 0; i < m; i++)
        EXPECT_NEAR(r[i], b[i], 1e-9) << (transposed ? "btran" : "ftran") << " support " << support.size()
                                      << " row " << i;
    }
  }
}

TEST(VavoNla, AnLpHeldScaledPassesStraightToTheFactor) {
  const int m = 12, n = 10;
  ScaledCase c;
  makeCase(m, n, 3, c);
  // Held scaled: the LP's own matrix is the factored one and there is nothing to undo.
  c.lp.a_matrix_ = c.scaled;
  c.lp.is_scaled_ = true;
  vavo::HgOptions options;
  vavo::HSimplexNla nla;
  nla.setup(&c.lp, c.basic.data(), &options, nullptr, nullptr, &c.lp.a_matrix_, options.factor_pivot_threshold, 1);
  EXPECT_EQ(nla.scale_, nullptr);
  ASSERT_EQ(nla.invert(), 0);
  for (int v = 0; v < m + n; v++) EXPECT_EQ(nla.variableScaleFactor(v), 1.0);
  for (int k = 0; k < m; k++) EXPECT_EQ(nla.basicColScaleFactor(k), 1.0);
  std::vector<double> b(m);
  for (int i = 0; i < m; i++) b[i] = 0.25 * (i + 1) - 1.0;
  for (bool transposed : {false, true}) {
    HVector layer, factor;
    load(layer, b);
    load(factor, b);
    if (transposed) {
      nla.btran(layer, 1.0);
      nla.btranInScaledSpace(factor, 1.0);
    } else {
      nla.ftran(layer, 1.0);
      nla.ftranInScaledSpace(factor, 1.0);
    }
    for (int i = 0; i < m; i++) EXPECT_EQ(layer.array[i], factor.array[i]) << i;
  }
}

}  // namespace vavo_nla_test
