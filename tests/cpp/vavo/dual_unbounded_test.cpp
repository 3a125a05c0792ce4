// Primal infeasible LPs that start dual feasible: the dual simplex meets a row without an entering
// candidate (a dual ray), checks it on fresh data and reports infeasibility with a Farkas ray, for
// each dual edge weight strategy.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "vavo_test_util.hpp"

namespace vavo_dual_unbounded_test {

namespace {

using vavo::kHgInf;

struct Case {
  const char* name;
  std::vector<double> cost, col_lower, col_upper;
  std::vector<std::vector<double>> rows;  // dense
  std::vector<double> row_lower, row_upper;
};

// Nonnegative costs on columns at their lower bounds: dual feasible from the logical basis.
std::vector<Case> cases() {
  const double inf = kHgInf;
  return {
      {"infeasible row at the start", {1, 0}, {0, 0}, {inf, inf}, {{1, 1}}, {-inf}, {-1}},
      // The first pivot meets x0 + x1 >= 2; only then is x0 + x1 <= 1 violated without a candidate.
      {"ray found after an iteration", {1, 1}, {0, 0}, {inf, inf}, {{1, 1}, {1, 1}}, {2, -inf}, {inf, 1}},
      {"boxed columns short of an equality", {1, 2, 1}, {0, 0, 0}, {1, 2, 3}, {{1, 1, 1}}, {10}, {10}},
      {"conflict through a chain of rows", {1, 1, 1}, {0, 0, 0}, {inf, inf, inf},
       {{1, -1, 0}, {0, 1, -1}, {-1, 0, 1}, {1, 1, 1}}, {1, 1, 1, -inf}, {inf, inf, inf, 100}},
  };
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

vavo::HgLp build(const Case& c) {
  vavo::HgLp lp;
  lp.num_col_ = static_cast<int>(c.cost.size());
  lp.num_row_ = static_cast<int>(c.rows.size());
  lp.col_cost_ = c.cost;
  lp.col_lower_ = c.col_lower;
  lp.col_upper_ = c.col_upper;
  lp.row_lower_ = c.row_lower;
  lp.row_upper_ = c.row_upper;
  vavo_test::set_dense_rows(lp.a_matrix_, c.rows, lp.num_col_);
  return lp;
}

class VavoDualUnbounded : public ::testing::TestWithParam<Case> {};

TEST_P(VavoDualUnbounded, ProvesInfeasibilityWithARay) {
  for (int strategy : {vavo::kSimplexEdgeWeightStrategyDantzig, vavo::kSimplexEdgeWeightStrategyDevex,
                       vavo::kSimplexEdgeWeightStrategySteepestEdge}) {
    SCOPED_TRACE(strategy);
    vavo::HgLp lp = build(GetParam());
    vavo_test::lp_run run;
    run.options.simplex_dual_edge_weight_strategy = strategy;
    run.solve(lp);
    ASSERT_EQ(run.model_status, vavo::HgModelStatus::kInfeasible);
    EXPECT_EQ(run.ekk.info_.dual_phase1_iteration_count, 0);
    std::vector<double> ray;
    ASSERT_TRUE(run.ekk.getDualRay(ray));
    EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(lp), ray.data()));
  }
}

INSTANTIATE_TEST_SUITE_P(Small, VavoDualUnbounded, ::testing::ValuesIn(cases()));

}  // namespace

}  // namespace vavo_dual_unbounded_test
