// Redundant rows: detection against the rank of A, and freeing only rows whose bounds follow
// from the others.
#include <random>

#include "ulmo/redundant_rows.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_redundant_rows_test {

namespace {

using zr::ulmo::lp_problem;
constexpr double inf = std::numeric_limits<double>::infinity();

// Turns row-wise dense data into the column-wise sparse form, dropping exact zeros. Each column
// gets the box [0, 10] and cost 0, so a caller that wants an objective sets the costs afterwards.
// lo and up need one entry per row of d.
lp_problem from_dense(const std::vector<std::vector<double>>& d, std::vector<double> lo, std::vector<double> up) {
  lp_problem p;
  p.rows = static_cast<int32_t>(d.size());
  p.cols = p.rows > 0 ? static_cast<int32_t>(d[0].size()) : 0;
  p.a.rows = p.rows;
  p.a.cols = p.cols;
  // Column j owns the entries from start[j] up to start[j + 1], so start has cols + 1 values. The
  // rows {1, 2, 0} and {1, 2, 0} give start {0, 2, 4, 4} and index {0, 1, 0, 1}; the empty last
  // column repeats the offset.
  p.a.start.assign(1, 0);
  for (int32_t j = 0; j < p.cols; ++j) {
    for (int32_t i = 0; i < p.rows; ++i)
      if (d[i][j] != 0.0) { p.a.index.push_back(i); p.a.value.push_back(d[i][j]); }
    p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
  }
  p.cost.assign(p.cols, 0.0);
  p.col_lower.assign(p.cols, 0.0);
  p.col_upper.assign(p.cols, 10.0);
  p.row_lower = std::move(lo);
  p.row_upper = std::move(up);
  return p;
}

// Rank by dense Gaussian elimination with partial pivoting.
int32_t dense_rank(std::vector<std::vector<double>> d) {
  const size_t m = d.size(), n = m ? d[0].size() : 0;
  int32_t rank = 0;
  // rank is both the count so far and the row where the next pivot goes; rows above it are
  // finished.
  for (size_t c = 0; c < n && static_cast<size_t>(rank) < m; ++c) {
    size_t best = rank;
    for (size_t i = rank; i < m; ++i) if (std::fabs(d[i][c]) > std::fabs(d[best][c])) best = i;
    // A column without a usable pivot is skipped and rank stays. With two rows {1, 2, 0}, column 0
    // clears the second row, columns 1 and 2 find nothing, and the result is 1. The threshold is
    // absolute, so round-off left by a dependent row does not count as a pivot.
    if (std::fabs(d[best][c]) < 1e-9) continue;
    std::swap(d[best], d[rank]);
    for (size_t i = rank + 1; i < m; ++i) {
      const double f = d[i][c] / d[rank][c];
      for (size_t k = c; k < n; ++k) d[i][k] -= f * d[rank][k];
    }
    ++rank;
  }
  return rank;
}

TEST(RedundantRows, ListsDependentRowsAndFreesOnlyImpliedOnes) {
  struct {
    const char* name;
    std::vector<std::vector<double>> a;
    std::vector<double> lo, up;
    std::vector<int32_t> listed;
    std::vector<bool> implied;
  } cases[] = {
      {"identical rows", {{1, 2, 0}, {1, 2, 0}}, {1, 0}, {1, 5}, {1}, {true}},
      // The copy demands more than the first row allows: listed, not implied.
      {"identical rows, tighter copy", {{1, 2, 0}, {1, 2, 0}}, {0, 2}, {5, 3}, {1}, {false}},
      {"scaled row", {{1, -1, 3}, {1e6, -1e6, 3e6}}, {2, 2e6}, {2, 2e6}, {1}, {true}},
      {"empty row", {{1, 1, 0}, {0, 0, 0}}, {0, -1}, {1, 1}, {1}, {true}},
      // Row 2 = row 0 + row 1; with equalities its value is fixed at 3 + 4.
      {"sum of rows", {{1, 0, 1}, {0, 2, 1}, {1, 2, 2}}, {3, 4, 7}, {3, 4, 7}, {2}, {true}},
      {"sum of rows, other value", {{1, 0, 1}, {0, 2, 1}, {1, 2, 2}}, {3, 4, 8}, {3, 4, 8}, {2}, {false}},
      // Row 2 = row 0 - row 1 with ranges: [0,1] - [0,1] = [-1,1] fits in [-2,2].
      {"difference of ranges", {{1, 1, 0}, {0, 1, 1}, {1, 0, -1}}, {0, 0, -2}, {1, 1, 2}, {2}, {true}},
      {"independent", {{1, 1, 0}, {0, 1, 1}, {1, 0, 1}}, {0, 0, 0}, {1, 1, 1}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case because freeing changes the row bounds; the listing has to run on
    // the bounds as given.
    lp_problem p = from_dense(c.a, c.lo, c.up);
    const auto rows = zr::ulmo::rank_revealing_redundant_rows(p);
    // Must stop the test on a mismatch, since the loops below index listed and implied by position
    // in rows.
    ASSERT_EQ(rows.size(), c.listed.size());
    for (size_t t = 0; t < rows.size(); ++t) {
      EXPECT_EQ(rows[t].row, c.listed[t]);
      EXPECT_EQ(rows[t].implied, c.implied[t]);
    }
    std::vector<char> freed;
    const int32_t k = zr::ulmo::detect_and_free_redundant_rows(p, freed);
    EXPECT_EQ(k, static_cast<int32_t>(std::count(c.implied.begin(), c.implied.end(), true)));
    for (size_t t = 0; t < rows.size(); ++t) {
      EXPECT_EQ(freed[rows[t].row] != 0, c.implied[t]);
      // A freed row loses its finite lower bound, while a listed row that is not implied keeps it.
      EXPECT_EQ(std::isinf(p.row_lower[rows[t].row]), c.implied[t]);
    }
  }
}

TEST(RedundantRows, RandomDependenciesMatchTheRankAndKeepTheOptimum) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> val(-3.0, 3.0);
  for (int trial = 0; trial < 20; ++trial) {
    // 4 to 8 base rows and 1 to 3 dependent ones over 10 columns.
    const int32_t base = 4 + trial % 5, n = 10, extra = 1 + trial % 3;
    std::vector<std::vector<double>> d(base, std::vector<double>(n, 0.0));
    for (auto& r : d)
      for (int t = 0; t < 4; ++t) r[std::uniform_int_distribution<int32_t>(0, n - 1)(rng)] = val(rng);
    // Feasible point x0 fixes equality right-hand sides; extra rows are combinations.
    std::vector<double> x0(n);
    for (double& v : x0) v = std::uniform_real_distribution<double>(0.0, 10.0)(rng);
    for (int e = 0; e < extra; ++e) {
      std::vector<double> r(n, 0.0);
      for (int t = 0; t < 2; ++t) {
        // Sources are base rows only, and both draws may hit the same one. The reference stays
        // valid because d grows only after this loop.
        const auto& src = d[std::uniform_int_distribution<int32_t>(0, base - 1)(rng)];
        const double f = val(rng);
        for (int32_t j = 0; j < n; ++j) r[j] += f * src[j];
      }
      d.push_back(r);
    }
    std::vector<double> b(d.size(), 0.0);
    for (size_t i = 0; i < d.size(); ++i)
      for (int32_t j = 0; j < n; ++j) b[i] += d[i][j] * x0[j];
    // Equal bounds b = d * x0 with x0 inside [0, 10] keep the problem feasible, dependent rows
    // included, and the column boxes keep it bounded, so an optimum exists.
    lp_problem p = from_dense(d, b, b);
    for (double& c : p.cost) c = val(rng);
    const auto rows = zr::ulmo::rank_revealing_redundant_rows(p);
    // The listed rows must be exactly the surplus over the rank, whichever of the dependent rows
    // were chosen.
    EXPECT_EQ(static_cast<int32_t>(d.size()) - static_cast<int32_t>(rows.size()), dense_rank(d)) << trial;
    const auto before = zr::ulmo::solve_lp(p, {});
    ASSERT_EQ(before.outcome, zr::ulmo::simplex_outcome::optimal);
    std::vector<char> freed;
    // Freeing works on a copy, as p with all its rows is still needed for the certificate check.
    lp_problem q = p;
    zr::ulmo::detect_and_free_redundant_rows(q, freed);
    const auto after = zr::ulmo::solve_lp(q, {});
    ASSERT_EQ(after.outcome, zr::ulmo::simplex_outcome::optimal);
    EXPECT_NEAR(after.objective, before.objective, 1e-7 * (1.0 + std::fabs(before.objective))) << trial;
    EXPECT_TRUE(ulmo_test::certificate_ok(p, before));
  }
}

}  // namespace

}  // namespace ulmo_redundant_rows_test
