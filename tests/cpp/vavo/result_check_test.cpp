// The answer of a run is checked on the model as given: a claimed optimum, infeasibility or
// unboundedness that its own evidence does not prove is solved again, and left unknown when no solve
// proves one; user scaling never leaves an unscaled answer that fails the model.
#include <cmath>
#include <functional>

#include "vavo/lp_data/HgResultCheck.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace {

using vavo::HgModelStatus;
using vavo::HgStatus;
using vavo::vavo_solver;
constexpr double kInf = vavo::kHgInf;

void quiet(vavo_solver& s) { s.setOptionValue("output_flag", false); }

struct ClaimCase {
  const char* what;
  vavo_test::DenseLp lp;
  std::function<vavo::HgResultCheck(const vavo::HgLp&)> check;
  bool ok;
};

TEST(VavoResultCheck, ClaimsAreJudgedOnTheModelAsGiven) {
  const vavo::HgResultTolerances tol;
  // min -x, 1e9 x >= 0, x <= 1: the optimum is x = 1 with no row dual.
  vavo_test::DenseLp huge;
  huge.a = {{1e9}};
  huge.rowLower = {0};
  huge.rowUpper = {kInf};
  huge.colLower = {0};
  huge.colUpper = {1};
  huge.cost = {-1};
  // min -x, 1e9 x <= 2e9: x = 2 with row dual -1e-9.
  vavo_test::DenseLp capped = huge;
  capped.rowLower = {-kInf};
  capped.rowUpper = {2e9};
  capped.colUpper = {kInf};
  // x + y >= 4 and x + y <= 3: infeasible.
  vavo_test::DenseLp crossed;
  crossed.a = {{1, 1}, {1, 1}};
  crossed.rowLower = {4, -kInf};
  crossed.rowUpper = {kInf, 3};
  crossed.colLower = {0, 0};
  crossed.colUpper = {kInf, kInf};
  crossed.cost = {1, 1};
  // max x + y subject to x - y <= 1: unbounded along (1, 1).
  vavo_test::DenseLp open;
  open.a = {{1, -1}};
  open.rowLower = {-kInf};
  open.rowUpper = {1};
  open.colLower = {0, 0};
  open.colUpper = {kInf, kInf};
  open.cost = {1, 1};
  open.maximize = true;
  vavo_test::DenseLp almost_open = open;
  almost_open.a = {{1, -1e12}};
  almost_open.colUpper = {kInf, 1};
  almost_open.cost = {1, 0};
  using V = std::vector<double>;
  const std::vector<ClaimCase> cases = {
      {"optimum with its duals", huge, [&](const vavo::HgLp& lp) { return checkLpOptimum(lp, V{1}, V{0}, tol); }, true},
      // x = 0 with a row dual of -1e-9: every reduced cost is zero and the dual is within any
      // absolute tolerance, yet through the cell of 1e9 it is worth a whole unit of cost.
      {"tiny wrong-signed dual of a huge row", huge,
       [&](const vavo::HgLp& lp) { return checkLpOptimum(lp, V{0}, V{-1e-9}, tol); }, false},
      {"optimum at its border", capped, [&](const vavo::HgLp& lp) { return checkLpOptimum(lp, V{2}, V{-1e-9}, tol); },
       true},
      {"point short of the bound its duals prove", capped,
       [&](const vavo::HgLp& lp) { return checkLpOptimum(lp, V{1}, V{-1e-9}, tol); }, false},
      {"point outside the model", capped,
       [&](const vavo::HgLp& lp) { return checkLpOptimum(lp, V{2.001}, V{-1e-9}, tol); }, false},
      {"farkas vector", crossed, [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{1, -1}, 1e-7); }, true},
      {"farkas vector of the other sign", crossed,
       [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{-1, 1}, 1e-7); }, true},
      {"one row alone", crossed, [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{1, 0}, 1e-7); }, false},
      {"zero vector", crossed, [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{0, 0}, 1e-7); }, false},
      {"ray and point", open, [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{0, 0}, V{1, 1}, 1e-7); }, true},
      {"ray leaving the row", open,
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{0, 0}, V{1, 0}, 1e-7); }, false},
      {"ray leaving a bound", open,
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{0, 0}, V{-1, -1}, 1e-7); }, false},
      // max x with x - 1e12 z <= 1, z in [0, 1]: bounded (x <= 1 + 1e12); (1, 1e-12) keeps the row but
      // is blocked at z's upper bound, however small that entry.
      {"almost-ray of a bounded model", almost_open,
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{1, 0}, V{1, 1e-12}, 1e-7); }, false},
      {"ray with a point off the model", open,
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{3, 0}, V{1, 1}, 1e-7); }, false},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(c.what);
    const vavo::HgResultCheck r = c.check(c.lp.toLp());
    EXPECT_EQ(r.ok, c.ok) << r.failed;
    EXPECT_EQ(r.failed.empty(), c.ok);
  }
}

// Feasible random LPs (an integer point meets every row) with one coefficient of every other row
// scaled by 10^3..10^9, on which a run ended with a wrong status or a suboptimal point before: the
// answer of glpsol --exact (-inf: unbounded), reached with the default settings.
TEST(VavoResultCheck, BadlyScaledFixturesReachTheExactAnswer) {
  // rand1334, rand1543, rand2444 and rand3589 are bounded models with huge optima whose almost-rays
  // were taken for rays; rand1704 one whose optimum a tiny violation through a huge cell undercut.
  for (const char* rel : {"lp/scaled/rand004.mps", "lp/scaled/rand030.mps", "lp/scaled/rand111.mps",
                          "lp/scaled/rand124.mps", "lp/scaled/rand230.mps", "lp/scaled/rand240.mps",
                          "lp/scaled/rand249.mps", "lp/scaled/rand1334.mps", "lp/scaled/rand1543.mps",
                          "lp/scaled/rand1704.mps", "lp/scaled/rand2444.mps", "lp/scaled/rand3589.mps"}) {
    SCOPED_TRACE(rel);
    double expected = 0.0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    auto storage = vavo_test::load_shared(rel);
    ASSERT_TRUE(storage);
    vavo::HgLp lp;
    ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    EXPECT_NE(s.run(), HgStatus::Error);
    if (std::isinf(expected)) {
      EXPECT_EQ(s.getModelStatus(), HgModelStatus::kUnbounded);
      continue;
    }
    ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
    EXPECT_NEAR(s.getInfo().objective_function_value, expected, 1e-6 * std::fabs(expected));
    vavo::HgLp colwise = lp;
    colwise.a_matrix_.ensureColwise();
    EXPECT_TRUE(lp_certificate::feasible(vavo_test::view(colwise), s.getSolution().col_value.data()));
  }
}

// adlittle with user scaling that leaves the scaled model meaningless to the solver's tolerances
// (bounds times 2^-60 or 2^-30) or loses the costs altogether (2^-1100 is no double).
TEST(VavoResultCheck, UserScalingNeverLeavesAnUnscaledAnswerThatFailsTheModel) {
  double expected = 0.0;
  ASSERT_TRUE(vavo_test::known_answer("lp/adlittle.mps.gz", expected));
  auto storage = vavo_test::load_shared("lp/adlittle.mps.gz");
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  const struct {
    int objective_scale, bound_scale;
    bool refused;
  } cases[] = {{0, -60, false}, {0, -30, false}, {0, 30, false}, {-1100, 0, true}, {1100, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "objective scale " << c.objective_scale << ", bound scale " << c.bound_scale);
    vavo_solver s;
    quiet(s);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_objective_scale", c.objective_scale), HgStatus::Ok);
    ASSERT_EQ(s.setOptionValue("user_bound_scale", c.bound_scale), HgStatus::Ok);
    const HgStatus status = s.run();
    EXPECT_EQ(s.getLp().col_cost_, lp.col_cost_);
    EXPECT_EQ(s.getLp().row_upper_, lp.row_upper_);
    if (c.refused) {
      EXPECT_EQ(status, HgStatus::Error);
      EXPECT_FALSE(s.getSolution().value_valid);
      continue;
    }
    ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
    EXPECT_NEAR(s.getInfo().objective_function_value, expected, 1e-6 * std::fabs(expected));
    vavo::HgLp colwise = lp;
    colwise.a_matrix_.ensureColwise();
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(colwise), s.getSolution().col_value.data(),
                                        s.getSolution().row_dual.data()));
  }
}

}  // namespace
