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
    ASSERT_TRUE(vavo_test::dual_ray(run.ekk, lp, ray));
    EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(lp), ray.data()));
  }
}

INSTANTIATE_TEST_SUITE_P(Small, VavoDualUnbounded, ::testing::ValuesIn(cases()));

// The engine's proof from a row of multipliers: y = move row_ep, each entry judged against the row
// bound it needs, then the column box bounds y^T A x. Rows: x0 + x1 >= 2, x0 + x1 <= 1, x3 in [0, 3]
// (x3 free); x0, x1 >= 0, x2 in [0, 3] appears nowhere.
TEST(VavoDualUnbounded, TheRowProofJudgesEachMultiplierByItsBounds) {
  const double inf = kHgInf;
  vavo_test::DenseLp d;
  d.a = {{1, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 1}};
  d.rowLower = {2, -inf, 0};
  d.rowUpper = {inf, 1, 3};
  d.colLower = {0, 0, 0, -inf};
  d.colUpper = {inf, inf, 3, inf};
  d.cost = {1, 1, 1, 0};
  struct Row {
    const char* name;
    std::vector<double> row_ep;
    int move;
    std::vector<double> kept;  // y after the clean-up
    bool proof;
  };
  const std::vector<Row> table = {
      {"the two conflicting rows", {1, -1, 0}, 1, {1, -1, 0}, true},
      {"the move turns the multipliers", {-1, 1, 0}, -1, {1, -1, 0}, true},
      {"wrong signs meet infinite row bounds", {-1, 1, 0}, 1, {0, 0, 0}, false},
      {"one row alone leaves x0 and x1 unbounded above", {1, 0, 0}, 1, {1, 0, 0}, false},
      {"a multiplier too small to contribute", {1, -1, 1e-13}, 1, {1, -1, 0}, true},
      {"a gap below the primal feasibility tolerance", {5e-8, -5e-8, 0}, 1, {5e-8, -5e-8, 0}, false},
      {"a gap above it", {2e-7, -2e-7, 0}, 1, {2e-7, -2e-7, 0}, true},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    vavo::HgLp lp = d.toLp();
    vavo_test::lp_run run;
    vavo::HgLpSolverObject so(lp, run.basis, run.solution, run.info, run.ekk, run.callback, run.options, run.timer,
                              run.call_time);
    vavo::SimplexDataK& ekk = run.ekk;
    ekk.moveLp(so);
    ASSERT_EQ(ekk.initialiseSimplexLpBasisAndFactor(), vavo::HgStatus::Ok);
    vavo::HVector row_ep;
    row_ep.setup(3);
    row_ep.clear();
    for (int i = 0; i < 3; i++)
      if (row.row_ep[i] != 0) {
        row_ep.array[i] = row.row_ep[i];
        row_ep.index[row_ep.count++] = i;
      }
    EXPECT_EQ(ekk.proofOfPrimalInfeasibility(row_ep, row.move, 0), row.proof);
    for (int i = 0; i < 3; i++) EXPECT_EQ(row_ep.array[i], row.kept[i]) << "row " << i;
    // The proof row is y^T A of the kept multipliers.
    std::vector<double> proof(4, 0.0);
    for (size_t k = 0; k < ekk.proof_index_.size(); k++) proof[ekk.proof_index_[k]] = ekk.proof_value_[k];
    for (int j = 0; j < 4; j++) {
      double a = 0;
      for (int i = 0; i < 3; i++) a += row.kept[i] * d.a[i][j];
      EXPECT_NEAR(proof[j], a, 1e-15) << "column " << j;
    }
    // A proof holds up as a Farkas certificate.
    if (row.proof) EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(ekk.lp_), row.kept.data()));
    lp.moveBackLpAndUnapplyScaling(ekk.lp_);
  }
}

}  // namespace

}  // namespace vavo_dual_unbounded_test
