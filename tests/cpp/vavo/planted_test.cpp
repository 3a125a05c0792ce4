// LPs of 10^3 to 10^4 rows with a planted optimum: x*, y* and reduced costs chosen to satisfy the
// optimality conditions, the data built around them, so the optimal objective is known exactly.
#include <cstdio>
#include <random>

#include "vavo_test_util.hpp"

namespace vavo_planted_test {

namespace {

// Works backwards from the answer: it draws the matrix, then a point x with reduced costs d, then
// row duals y, and sets each bound so that x satisfies complementary slackness with d and y. Costs
// come last, as d plus the transposed matrix times y. The generator is shared by all these draws,
// so adding, dropping or reordering one changes every later number for a seed.
vavo::HgLp plantedLp(int m, unsigned seed, bool maximize, double& objective) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(-1, 1), pos(0.1, 1.0);
  // With m = 1000 there are 1500 columns; the first 1000 give every row a leading entry, so no row
  // is empty.
  const int n = m + m / 2;
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  auto& a = lp.a_matrix_;
  a.num_col_ = n;
  a.num_row_ = m;
  for (int j = 0; j < n; j++) {
    // Entries near the diagonal, as staged models have them: the factor stays sparse.
    const int base = j % m;
    // The neighbours lie 1 to 8 rows after and before base, wrapping around: for m = 1000 and base
    // 0 they fall in 1..8 and 992..999. They can coincide only when m is at most 16, which the
    // repeat check covers.
    int rows[3] = {base, (base + 1 + static_cast<int>(rng() % 8)) % m, (base + m - 1 - static_cast<int>(rng() % 8)) % m};
    for (int t = 0; t < 3; t++) {
      bool repeat = false;
      for (int s = 0; s < t; s++) repeat = repeat || rows[s] == rows[t];
      if (repeat) continue;
      a.index_.push_back(rows[t]);
      a.value_.push_back(t == 0 ? 1 + pos(rng) : unit(rng));
    }
    // Only column ends are appended, so start_ must already hold its leading 0.
    a.start_.push_back(static_cast<int>(a.index_.size()));
  }
  std::vector<double> x(n), d(n, 0.0), y(m, 0.0);
  for (int j = 0; j < n; j++) {
    x[j] = 10 * unit(rng);
    switch (rng() % 4) {
      case 0:  // at lower with a positive reduced cost
        d[j] = pos(rng);
        lp.col_lower_.push_back(x[j]);
        lp.col_upper_.push_back(rng() % 2 ? vavo::kHgInf : x[j] + 5);
        break;
      case 1:  // at upper with a negative one
        d[j] = -pos(rng);
        lp.col_lower_.push_back(rng() % 2 ? -vavo::kHgInf : x[j] - 5);
        lp.col_upper_.push_back(x[j]);
        break;
      // d stays 0 here, as neither bound is active.
      case 2:  // strictly inside
        lp.col_lower_.push_back(x[j] - 1 - pos(rng));
        lp.col_upper_.push_back(rng() % 2 ? vavo::kHgInf : x[j] + 1);
        break;
      default:  // free
        lp.col_lower_.push_back(-vavo::kHgInf);
        lp.col_upper_.push_back(vavo::kHgInf);
    }
  }
  // Row activities at x, needed before the row sides can be placed around them.
  std::vector<double> r(m, 0.0);
  for (int j = 0; j < n; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) r[a.index_[e]] += a.value_[e] * x[j];
  for (int i = 0; i < m; i++) {
    switch (rng() % 4) {
      case 0:  // active at its lower bound
        y[i] = pos(rng);
        lp.row_lower_.push_back(r[i]);
        lp.row_upper_.push_back(rng() % 2 ? vavo::kHgInf : r[i] + 3);
        break;
      case 1:  // active at its upper bound
        y[i] = -pos(rng);
        lp.row_lower_.push_back(rng() % 2 ? -vavo::kHgInf : r[i] - 3);
        lp.row_upper_.push_back(r[i]);
        break;
      // Both sides are active, so the dual may take either sign.
      case 2:  // equality
        y[i] = unit(rng);
        lp.row_lower_.push_back(r[i]);
        lp.row_upper_.push_back(r[i]);
        break;
      default:  // slack
        lp.row_lower_.push_back(r[i] - 1 - pos(rng));
        lp.row_upper_.push_back(rng() % 2 ? vavo::kHgInf : r[i] + 2);
    }
  }
  objective = 0;
  for (int j = 0; j < n; j++) {
    // Makes c minus the transposed matrix times y equal d exactly as planted, up to rounding.
    double c = d[j];
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) c += a.value_[e] * y[a.index_[e]];
    lp.col_cost_.push_back(maximize ? -c : c);
    objective += c * x[j];
  }
  // Negated costs keep x optimal when maximising, with the opposite objective value.
  if (maximize) {
    lp.sense_ = vavo::ObjSense::kMaximize;
    objective = -objective;
  }
  return lp;
}

TEST(VavoPlanted, LargeLpsReachThePlantedObjective) {
  struct Case {
    int rows;
    unsigned seed;
    bool maximize;
    int strategy;
  };
  for (const Case& c : {Case{1000, 1, false, 1}, Case{1000, 2, true, 4}, Case{1000, 3, true, 1},
                        Case{4000, 5, true, 4}, Case{10000, 4, false, 1}}) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, seed " + std::to_string(c.seed) + ", strategy " +
                 std::to_string(c.strategy));
    double objective;
    vavo::HgLp lp = plantedLp(c.rows, c.seed, c.maximize, objective);
    vavo_test::lp_run run;
    run.options.simplex_strategy = c.strategy;
    run.solve(lp);
    std::printf("planted %d rows seed %u strategy %d: %d iterations\n", c.rows, c.seed, c.strategy,
                run.info.simplex_iteration_count);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
    // Only the value is compared, since another point may be optimal too; the certificate below
    // checks the returned point with its row duals.
    EXPECT_NEAR(run.info.objective_function_value, objective, 1e-6 * std::max(1.0, std::fabs(objective)));
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                        run.solution.row_dual.data()));
  }
}

}  // namespace

}  // namespace vavo_planted_test
