// Curtis-Reid scaling, the triangular crash basis, failed updates, and the solve over every
// update rule, scaling and initial basis.
#include <random>
#include "common/log_capture.hpp"

#include "runtime/runtime_test_util.hpp"
#include "ulmo/crash.hpp"
#include "ulmo/scaling_cr.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_factor_scaling_test {

namespace {

using zr::ulmo::csc_matrix;

constexpr double inf = std::numeric_limits<double>::infinity();

csc_matrix dense_csc(const std::vector<std::vector<double>>& d, int32_t cols) {
  csc_matrix a;
  a.rows = static_cast<int32_t>(d.size());
  a.cols = cols;
  a.start.assign(1, 0);
  for (int32_t j = 0; j < cols; ++j) {
    for (int32_t i = 0; i < a.rows; ++i)
      if (d[i][j] != 0.0) { a.index.push_back(i); a.value.push_back(d[i][j]); }
    a.start.push_back(static_cast<int32_t>(a.index.size()));
  }
  return a;
}

TEST(CurtisReid, SmallMatricesGiveTheirKnownFactors) {
  std::vector<double> r, c;
  ASSERT_TRUE(zr::ulmo::curtis_reid_scale(dense_csc({{8.0}}, 1), 1e-10, 100, r, c));
  EXPECT_NEAR(r[0], std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(c[0], std::sqrt(8.0), 1e-12);
  // Full pattern: rows scale by their geometric means; negative values count as magnitudes.
  ASSERT_TRUE(zr::ulmo::curtis_reid_scale(dense_csc({{1.0, -4.0}, {2.0, 8.0}}, 2), 1e-10, 100, r, c));
  EXPECT_NEAR(r[0], 1.0, 1e-12);
  EXPECT_NEAR(r[1], 2.0, 1e-12);
  EXPECT_NEAR(c[0], 2.0, 1e-12);
  EXPECT_NEAR(c[1], 2.0, 1e-12);
  // Pass limit 0: row geometric means, unit columns, then balanced.
  ASSERT_TRUE(zr::ulmo::curtis_reid_scale(dense_csc({{1.0, 0.0}, {4.0, 16.0}}, 2), 1e-10, 0, r, c));
  EXPECT_NEAR(r[1] / r[0], 8.0, 1e-12);
  EXPECT_NEAR(c[0], c[1], 1e-12);
  // No columns: nothing to balance against, the rows keep unit factors.
  csc_matrix no_cols;
  no_cols.rows = 2;
  no_cols.start = {0};
  ASSERT_TRUE(zr::ulmo::curtis_reid_scale(no_cols, 1e-10, 100, r, c));
  EXPECT_EQ(r, (std::vector<double>{1.0, 1.0}));
  EXPECT_TRUE(c.empty());
}

TEST(CurtisReid, FactorsOutOfRangeAreRefusedAndNotStored) {
  // A 40-step staircase of 1e10 and 1e-10: the log scales run past the exponential's range
  // before the balance. And without rows the balance would zero every column factor.
  csc_matrix stair;
  stair.rows = stair.cols = 40;
  stair.start = {0};
  for (int32_t j = 0; j < 40; ++j) {
    if (j > 0) { stair.index.push_back(j - 1); stair.value.push_back(1e-10); }
    stair.index.push_back(j);
    stair.value.push_back(1e10);
    stair.start.push_back(static_cast<int32_t>(stair.index.size()));
  }
  csc_matrix no_rows;
  no_rows.cols = 2;
  no_rows.start = {0, 0, 0};
  for (const csc_matrix* a : {&stair, &no_rows}) {
    std::vector<double> r = {5.0}, c = {7.0};
    EXPECT_FALSE(zr::ulmo::curtis_reid_scale(*a, 1e-10, 100, r, c)) << a->rows;
    EXPECT_EQ(r, std::vector<double>{5.0});
    EXPECT_EQ(c, std::vector<double>{7.0});
  }
}

TEST(CurtisReid, FactorsSolveTheLogLeastSquaresProblem) {
  // Oracle: at the optimum the residuals ln|a_ij| - ln R_i - ln C_j sum to zero over every
  // row and every column (the normal equations).
  std::mt19937 rng(11);
  const int32_t m = 30, n = 45;
  std::vector<std::vector<double>> d(m, std::vector<double>(n, 0.0));
  std::uniform_real_distribution<double> expo(-6.0, 6.0);
  for (int32_t i = 0; i < m; ++i) {
    d[i][i] = std::exp(expo(rng));  // a connected pattern
    d[i][i + 1] = -std::exp(expo(rng));
    for (int t = 0; t < 3; ++t) d[i][std::uniform_int_distribution<int32_t>(0, n - 1)(rng)] = std::exp(expo(rng));
  }
  const csc_matrix a = dense_csc(d, n);
  std::vector<double> r, c;
  ASSERT_TRUE(zr::ulmo::curtis_reid_scale(a, 1e-14, 1000, r, c));
  std::vector<double> row_res(m, 0.0), col_res(n, 0.0);
  double spread_before = 0.0, spread_after = 0.0;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      const int32_t i = a.index[e];
      const double res = std::log(std::fabs(a.value[e])) - std::log(r[i]) - std::log(c[j]);
      row_res[i] += res;
      col_res[j] += res;
      spread_before += std::pow(std::log(std::fabs(a.value[e])), 2);
      spread_after += res * res;
    }
  for (double v : row_res) EXPECT_NEAR(v, 0.0, 1e-6);
  for (double v : col_res) EXPECT_NEAR(v, 0.0, 1e-6);
  EXPECT_LT(spread_after, spread_before);
  EXPECT_NEAR(*std::max_element(r.begin(), r.end()), *std::max_element(c.begin(), c.end()), 1e-9 * c[0]);
}

struct crash_case {
  const char* name;
  std::vector<std::vector<double>> rows;
  std::vector<double> cost, lo, up;  // structural columns
  std::vector<bool> equality;
  bool zero_cost_only;
  std::vector<int32_t> expected_head;  // -1: the row's own slack
};

TEST(TriangularCrash, CoversEqualityRowsByTheBestCandidates) {
  const crash_case cases[] = {
      // 2 x1 + x2 = 4, x1 free, x2 boxed: the free column wins.
      {"free before boxed", {{2, 1}}, {0, 0}, {-inf, 0}, {inf, 1}, {true}, false, {0}},
      // Same category and count: the smaller penalty (lower bound) wins.
      {"penalty", {{1, 1}}, {0, 0}, {3, 1}, {inf, inf}, {true}, false, {1}},
      // Equal in everything: the smaller column number.
      {"column number", {{1, 1}}, {0, 0}, {0, 0}, {inf, inf}, {true}, false, {0}},
      // x1's entry in the equality row is tiny against its other entry: x2 covers it.
      {"small pivot", {{1e-5, 1}, {1, 0}}, {0, 0}, {-inf, 0}, {inf, inf}, {true, false}, false, {1, -1}},
      // Only a column with a cost meets the row: with zero-cost candidates the slack stays.
      {"zero cost only", {{1, 0}}, {1, 0}, {0, 0}, {inf, inf}, {true}, true, {-1}},
      // No equality row: all-slack.
      {"no equality", {{1, 1}}, {0, 0}, {0, 0}, {inf, inf}, {false}, false, {-1}},
      // Two equality rows sharing x1: x2 covers row 1 (singleton), then x1 row 0.
      {"triangular order", {{1, 0}, {1, 1}}, {0, 0}, {0, 0}, {5, 5}, {true, true}, false, {0, 1}},
  };
  for (const crash_case& cc : cases) {
    SCOPED_TRACE(cc.name);
    const int32_t m = static_cast<int32_t>(cc.rows.size());
    const int32_t n = static_cast<int32_t>(cc.cost.size());
    std::vector<std::vector<double>> full = cc.rows;
    for (int32_t i = 0; i < m; ++i)
      for (int32_t k = 0; k < m; ++k) full[i].push_back(i == k ? 1.0 : 0.0);
    const csc_matrix a = dense_csc(full, n + m);
    std::vector<double> cost = cc.cost, lo = cc.lo, up = cc.up;
    for (int32_t i = 0; i < m; ++i) {
      cost.push_back(0.0);
      lo.push_back(cc.equality[i] ? -4.0 : -inf);
      up.push_back(cc.equality[i] ? -4.0 : 0.0);
    }
    std::vector<int32_t> head(m), pos(n + m, -1);
    std::vector<double> x(n + m, 0.0);
    for (int32_t i = 0; i < m; ++i) { head[i] = n + i; pos[n + i] = i; }
    zr::ulmo::crash_basis(zr::ulmo::initial_basis::triangular, false, a, n, cost, lo, up, cc.zero_cost_only, head, pos,
                          x);
    for (int32_t i = 0; i < m; ++i) {
      EXPECT_EQ(head[i], cc.expected_head[i] < 0 ? n + i : cc.expected_head[i]) << "row " << i;
      EXPECT_EQ(pos[head[i]], i);
      if (head[i] != n + i) {
        EXPECT_EQ(pos[n + i], -1);
        EXPECT_EQ(x[n + i], lo[n + i]);  // the slack left at its fixed value
      }
    }
    zr::ulmo::lu_factor lu;
    EXPECT_TRUE(lu.factorize(a, head));
  }
}

TEST(LuFactor, FailedFactorizationsAndUpdatesLeaveNoUsableFactors) {
  for (auto rule : {zr::ulmo::lu_update::product_form, zr::ulmo::lu_update::forrest_tomlin,
                    zr::ulmo::lu_update::middle_product_form}) {
    SCOPED_TRACE(int(rule));
    // Columns: (1,0), (0,1), (1,1), (2,2).
    const csc_matrix a = dense_csc({{1, 0, 1, 2}, {0, 1, 1, 2}}, 4);
    zr::ulmo::lu_factor lu;
    lu.rule = rule;
    EXPECT_FALSE(lu.factorize(a, {2, 3}));  // singular
    EXPECT_FALSE(lu.valid());
    ASSERT_TRUE(lu.factorize(a, {0, 1}));  // the next factorization really runs
    std::vector<double> d = {1.0, 1.0};    // ftran of column 2
    ASSERT_TRUE(lu.update(0, d, a, 2));
    EXPECT_EQ(lu.update_count(), 1);
    // Column 3 is parallel to the basic column 2: the update must be refused.
    std::vector<double> d3 = {2.0, 2.0};
    lu.ftran(d3);
    EXPECT_NEAR(d3[1], 0.0, 1e-15);
    EXPECT_FALSE(lu.update(1, d3, a, 3));
    EXPECT_FALSE(lu.valid());
    EXPECT_EQ(lu.update_count(), 0);
    ASSERT_TRUE(lu.factorize(a, {2, 1}));
    std::vector<double> b = {3.0, 5.0};  // B = [(1,1) (0,1)]: x = (3, 2)
    lu.ftran(b);
    EXPECT_NEAR(b[0], 3.0, 1e-14);
    EXPECT_NEAR(b[1], 2.0, 1e-14);
  }
}

// The pivot order: column singletons in place end the singleton pass at once, the queues then
// take the columns by their counts (erasing key 0 of the identity's queue moves its last node to
// the root: 0, 2, 1); the Markowitz search keeps the larger of equal merits, and a column left
// empty by cancellation is counted a skip event and named in the singular-basis line.
class LuFactorOrder : public rt_test::root_fixture {};

TEST_F(LuFactorOrder, PivotOrderFollowsTheSingletonPassAndTheQueues) {
  const csc_matrix identity = dense_csc({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 3);
  zr::ulmo::lu_factor lu;
  lu.pivot_tolerance = 1e-10;
  lu.relative_threshold = 1e-2;
  ASSERT_TRUE(lu.factorize(identity, {0, 1, 2}));
  EXPECT_EQ(lu.row_order(), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(lu.col_order(), (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(lu.nonzeros(), 3);
  // Rows (1, 1) and (2, 2): the pivot 2 of row 1 in column 0 cancels column 1 exactly.
  const csc_matrix pair = dense_csc({{1, 1}, {2, 2}}, 2);
  rt_test::stdout_capture cap;
  EXPECT_FALSE(lu.factorize(pair, {0, 1}));
  const auto lines = cap.lines();
  cap.restore();
  EXPECT_EQ(lu.singular_positions, std::vector<int32_t>{1});
  EXPECT_EQ(lu.singular_rows, std::vector<int32_t>{0});
  EXPECT_TRUE(rt_test::contains(lines, "{ERROR}|[ulmo] Basis matrix is singular! No valid pivot at step 1 of 2 "
                                       "(threshold = 1e-10); rank deficit >= 1; skip events = 1; dependent orig cols = [1]"));
  // A column singleton below the threshold is not passed over: the factorization fails at it.
  const csc_matrix tiny = dense_csc({{1e-12, 1}, {0, 1}}, 2);
  EXPECT_FALSE(lu.factorize(tiny, {0, 1}));
  EXPECT_EQ(lu.singular_positions, (std::vector<int32_t>{0, 1}));
}

// The halves of the solves: L then U is ftran, U^T then L^T is btran, also when the pivots were
// permuted; U by steps is upper triangular.
TEST(LuFactor, HalfSolvesMakeTheWholeOnes) {
  const csc_matrix a = dense_csc({{0, 2, 1, 0}, {3, 0, 0, 1}, {1, 1, 4, 0}, {0, 5, 0, 2}}, 4);
  for (auto rule : {zr::ulmo::lu_update::product_form, zr::ulmo::lu_update::middle_product_form}) {
    zr::ulmo::lu_factor lu;
    lu.rule = rule;
    ASSERT_TRUE(lu.factorize(a, {0, 1, 2, 3}));
    ASSERT_NE(lu.col_order(), (std::vector<int32_t>{0, 1, 2, 3}));
    const std::vector<double> b = {1.0, -2.0, 0.5, 3.0};
    std::vector<double> whole = b, half = b;
    lu.ftran(whole);
    ASSERT_TRUE(lu.ftran_for_lower(half));
    ASSERT_TRUE(lu.ftran_for_upper(half));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(half[i], whole[i], 1e-14) << i;
    whole = half = b;
    lu.btran(whole);
    ASSERT_TRUE(lu.btran_for_upper(half));
    ASSERT_TRUE(lu.btran_for_lower(half));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(half[i], whole[i], 1e-14) << i;
    std::vector<double> u;
    ASSERT_TRUE(lu.get_upper_mat(u));
    for (int i = 0; i < 4; ++i) {
      EXPECT_NE(u[i * 4 + i], 0.0);
      for (int j = 0; j < i; ++j) EXPECT_EQ(u[i * 4 + j], 0.0);
    }
  }
}

TEST(LuFactor, ForrestTomlinFactorsMultiplyToTheBasis) {
  // B = F H V after updates, and B^T = V^T H^T F^T: each checked against B applied column by column.
  const csc_matrix a = dense_csc({{4, 1, 0, 2, 0, 1, 3, 0},
                                  {1, 3, 1, 0, 2, 0, 1, 1},
                                  {0, 1, 5, 1, 0, 2, 0, 3},
                                  {2, 0, 1, 4, 1, 1, 2, 0},
                                  {0, 2, 0, 1, 3, 0, 1, 2}},
                                 8);
  zr::ulmo::lu_factor lu;
  lu.rule = zr::ulmo::lu_update::forrest_tomlin;
  std::vector<int32_t> head = {0, 1, 2, 3, 4};
  ASSERT_TRUE(lu.factorize(a, head));
  for (int32_t q : {5, 6, 7}) {
    std::vector<double> d(5, 0.0);
    for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) d[a.index[e]] = a.value[e];
    lu.ftran(d);
    int32_t r = 0;
    for (int32_t i = 1; i < 5; ++i)
      if (std::fabs(d[i]) > std::fabs(d[r])) r = i;
    ASSERT_TRUE(lu.update(r, d, a, q));
    head[r] = q;
  }
  const std::vector<double> x = {1.0, -2.0, 0.5, 3.0, -1.5};
  std::vector<double> bx(5, 0.0), btx(5, 0.0);
  for (int32_t p = 0; p < 5; ++p)
    for (int32_t e = a.start[head[p]]; e < a.start[head[p] + 1]; ++e) {
      bx[a.index[e]] += a.value[e] * x[p];
      btx[p] += a.value[e] * x[a.index[e]];
    }
  std::vector<double> v, t = x;
  ASSERT_TRUE(lu.v_mult(x, v));
  ASSERT_TRUE(lu.h_mult(v));
  ASSERT_TRUE(lu.f_mult(v));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], bx[i], 1e-12) << i;
  ASSERT_TRUE(lu.ft_mult(t));
  ASSERT_TRUE(lu.ht_mult(t));
  ASSERT_TRUE(lu.vt_mult(t, v));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], btx[i], 1e-12) << i;
  zr::ulmo::lu_factor pf;
  ASSERT_TRUE(pf.factorize(a, {0, 1, 2, 3, 4}));
  EXPECT_FALSE(pf.f_mult(t));
}

// A Forrest-Tomlin form given by its factors: the solves and the updates that follow are checked
// by multiplying with the basis the factors stand for.
TEST(LuFactor, GivenForrestTomlinFactorsSolveTheirBasis) {
  const auto times = [](const std::vector<std::vector<double>>& b, const std::vector<double>& x, bool transposed) {
    std::vector<double> y(x.size(), 0.0);
    for (size_t i = 0; i < x.size(); ++i)
      for (size_t j = 0; j < x.size(); ++j) y[i] += (transposed ? b[j][i] : b[i][j]) * x[j];
    return y;
  };
  const auto solves = [&](zr::ulmo::lu_factor& lu, const std::vector<std::vector<double>>& b) {
    const std::vector<double> rhs = {1.0, -2.0, 0.5, 3.0};
    for (bool transposed : {false, true}) {
      std::vector<double> x(rhs.begin(), rhs.begin() + static_cast<long>(b.size()));
      const std::vector<double> want = x;
      EXPECT_TRUE(transposed ? lu.btran(x) : lu.ftran(x));
      const std::vector<double> got = times(b, x, transposed);
      for (size_t i = 0; i < b.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << transposed << " " << i;
    }
  };
  zr::ulmo::lu_factor lu;
  ASSERT_TRUE(lu.create_identity(3, 4));
  std::vector<double> x = {2.0, -1.0, 7.0}, y = x;
  lu.ftran(x);
  lu.btran(y);
  EXPECT_EQ(x, (std::vector<double>{2.0, -1.0, 7.0}));
  EXPECT_EQ(y, x);
  // F (unit lower), V (strictly upper part) and V's diagonal; B = F V worked out by hand.
  const csc_matrix f = dense_csc({{0, 0, 0, 0}, {2, 0, 0, 0}, {0, -1, 0, 0}, {1, 0, 3, 0}}, 4);
  const csc_matrix v = dense_csc({{0, 1, 0, 2}, {0, 0, -2, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}}, 4);
  const std::vector<std::vector<double>> b = {{2, 1, 0, 2}, {4, 5, -2, 4}, {0, -3, 6, 1}, {2, 1, 12, 7}};
  ASSERT_TRUE(lu.create_from_lu(4, f, v, {2, 3, 4, 2}));
  EXPECT_EQ(lu.update_count(), 0);
  solves(lu, b);
  // On the 2 x 2 identity: position 1 takes (1, 1), which keeps V triangular, then position 0
  // takes (2, 1), which needs the one row eta that a capacity of 1 holds; a second one does not fit.
  const csc_matrix a = dense_csc({{1, 2, 1}, {1, 1, 3}}, 3);
  ASSERT_TRUE(lu.create_identity(2, 1));
  std::vector<double> d = {1.0, 1.0};
  ASSERT_TRUE(lu.update(1, d, a, 0));
  d = {2.0, 1.0};
  lu.ftran(d);
  ASSERT_TRUE(lu.update(0, d, a, 1));
  solves(lu, {{2, 1}, {1, 1}});
  d = {1.0, 3.0};
  lu.ftran(d);
  EXPECT_FALSE(lu.update(1, d, a, 2));
  // What the solves could not use is refused with the factors cleared.
  const csc_matrix i2 = dense_csc({{0, 0}, {0, 0}}, 2);
  const struct { const char* what; csc_matrix f, v; std::vector<double> pivots; } bad[] = {
      {"F cell on the diagonal", dense_csc({{1, 0}, {0, 0}}, 2), i2, {1, 1}},
      {"F cell above the diagonal", dense_csc({{0, 1}, {0, 0}}, 2), i2, {1, 1}},
      {"V cell below the diagonal", i2, dense_csc({{0, 0}, {1, 0}}, 2), {1, 1}},
      {"F of another order", dense_csc({{0}}, 1), i2, {1, 1}},
      {"V cell given twice", i2, csc_matrix{2, 2, {0, 0, 2}, {0, 0}, {1.0, 2.0}}, {1, 1}},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(lu.create_identity(2, 1));
    EXPECT_FALSE(lu.create_from_lu(1, c.f, c.v, c.pivots));
    EXPECT_FALSE(lu.valid());
  }
  // A negligible pivot is taken; each solve that meets it fails with its V-row, even on a zero entry.
  for (double tiny : {0.0, 0x1p-52}) {
    ASSERT_TRUE(lu.create_from_lu(1, i2, i2, {1, tiny}));
    EXPECT_TRUE(lu.valid());
    for (bool transposed : {false, true}) {
      SCOPED_TRACE(transposed);
      test_log::warnings logged;
      std::vector<double> z = {1.0, 0.0};
      EXPECT_FALSE(transposed ? lu.btran(z) : lu.ftran(z));
      EXPECT_EQ(logged.errors, (std::vector<std::string>{"fts_basis: zero pivot at V-row [1] (singular basis)."}));
    }
  }
  EXPECT_FALSE(lu.create_identity(-1, 1));
}

TEST(LuFactor, RepeatedRowEntriesOfAColumnAreSummed) {
  // Column 0 holds row 0 twice (1 + 2); the basis is [(3,1) (0,2)].
  csc_matrix a;
  a.rows = 2;
  a.cols = 2;
  a.start = {0, 3, 4};
  a.index = {0, 1, 0, 1};
  a.value = {1.0, 1.0, 2.0, 2.0};
  zr::ulmo::lu_factor lu;
  ASSERT_TRUE(lu.factorize(a, {0, 1}));
  std::vector<double> b = {6.0, 4.0};  // x = (2, 1)
  lu.ftran(b);
  EXPECT_NEAR(b[0], 2.0, 1e-14);
  EXPECT_NEAR(b[1], 1.0, 1e-14);
}

TEST(Simplex, EveryUpdateRuleScalingAndInitialBasisGivesOneOptimum) {
  using zr::ulmo::lu_update;
  using zr::ulmo::scaling_method;
  for (const char* f : {"lp/sc50b.mps.gz", "lp/share2b.mps.gz", "lp/cplex-lp/blend.lp", "lp/adlittle.mps.gz",
                        "lp/israel.mps.gz", "lp/recipe.mps.gz", "lp/agg.mps.gz"}) {
    auto storage = ulmo_test::load_shared(f);
    ASSERT_TRUE(storage) << f;
    zr::ulmo::storage_problem sp;
    std::string err;
    ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
    double expected = 0.0;
    ASSERT_TRUE(ulmo_test::known_answer(f, expected));
    for (auto rule : {lu_update::product_form, lu_update::forrest_tomlin, lu_update::middle_product_form})
      for (int scaling = 0; scaling < 3; ++scaling)
        for (bool crash : {false, true})
          for (int32_t period : {5, 64}) {
            zr::ulmo::simplex_options o;
            o.update_rule = rule;
            o.scaling = scaling > 0;
            o.scale_method = scaling == 2 ? scaling_method::curtis_reid : scaling_method::geometric;
            o.initial_rule = crash ? zr::ulmo::initial_basis::triangular : zr::ulmo::initial_basis::none;
            o.refactor_period = period;
            const auto r = zr::ulmo::solve_lp(sp.problem, o);
            SCOPED_TRACE(testing::Message() << f << " rule " << int(rule) << " scaling " << scaling << " crash "
                                            << crash << " period " << period);
            ASSERT_EQ(r.outcome, zr::ulmo::simplex_outcome::optimal);
            EXPECT_NEAR(zr::ulmo::storage_objective(sp, r), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
            EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
          }
  }
}

}  // namespace

}  // namespace ulmo_factor_scaling_test
