// The answer of a run is checked on the model as given: a claimed optimum, infeasibility or
// unboundedness that its own evidence does not prove is solved again, and left unknown when no solve
// proves one; user scaling never leaves an unscaled answer that fails the model.
#include <cmath>
#include <functional>

#include "vavo/lp_data/HgResultCheck.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_result_check_test {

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
  const char* told = "";  // what a refusal's text names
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
  vavo_test::DenseLp flat = open;
  flat.cost = {0, 0};
  vavo_test::DenseLp almost_open = open;
  almost_open.a = {{1, -1e12}};
  almost_open.colUpper = {kInf, 1};
  almost_open.cost = {1, 0};
  // max a with a - 2b + 3z <= 0, 4z in [-6, -3], z free: unbounded along (2, 1, 0). A ray solved in double
  // put a and 2b a unit in their last place apart and z at 2.4e-15, which the row of 4z alone seemed to
  // leave; (1, 1e-12) of max a with a - 1e12 z <= 0, z <= 1 as a row keeps the first row only through the
  // tiny entry, which that row of z bounds.
  vavo_test::DenseLp round_off;
  round_off.a = {{1, -2, 3}, {0, 0, 4}};
  round_off.rowLower = {-kInf, -6};
  round_off.rowUpper = {0, -3};
  round_off.colLower = {0, 0, -kInf};
  round_off.colUpper = {kInf, kInf, kInf};
  round_off.cost = {1, 0, 0};
  round_off.maximize = true;
  vavo_test::DenseLp capped_by_tiny = round_off;
  capped_by_tiny.a = {{1, 0, -1e12}, {0, 0, 1}};
  capped_by_tiny.rowLower = {-kInf, -kInf};
  capped_by_tiny.rowUpper = {0, 1};
  // x <= -0.25 with x >= 0: the column's bound keeps the row off its border by 0.25.
  vavo_test::DenseLp held_off;
  held_off.a = {{1}};
  held_off.rowLower = {-kInf};
  held_off.rowUpper = {-0.25};
  held_off.colLower = {0};
  held_off.colUpper = {kInf};
  held_off.cost = {1};
  // 2e9 x <= 2e9 - 2.4e-7 with x >= 1: off by far less than the tolerance of terms of 2e9.
  vavo_test::DenseLp within = held_off;
  within.a = {{2e9}};
  within.rowUpper = {1999999999.9999998};
  within.colLower = {1};
  // x + y <= -0.25 with y free: y reaches the border.
  vavo_test::DenseLp reached = held_off;
  reached.a = {{1, 1}};
  reached.colLower = {0, -kInf};
  reached.colUpper = {kInf, kInf};
  reached.cost = {1, 1};
  // 2e9 x <= -1 with x fixed at 0: the term is exactly 0, a miss of 1 that a moving column's
  // tolerance through 2e9 (200) would hide; with the side -1e-13 the miss lies within the row's own.
  vavo_test::DenseLp fixed_off = held_off;
  fixed_off.a = {{2e9}};
  fixed_off.rowUpper = {-1};
  fixed_off.colUpper = {0};
  vavo_test::DenseLp fixed_within = fixed_off;
  fixed_within.rowUpper = {-1e-13};
  // x + y >= 4 beside 2x + 2y <= 6 (a multiple of it), and beside 2x + 2y <= 8 - 1e-9: off by far less
  // than the tolerance.
  vavo_test::DenseLp crossed_multiple = crossed;
  crossed_multiple.a = {{1, 1}, {2, 2}};
  crossed_multiple.rowUpper = {kInf, 6};
  vavo_test::DenseLp multiple_within = crossed_multiple;
  multiple_within.rowUpper = {kInf, 8 - 1e-9};
  // Free x, y: x + y >= 4 among looser multiples, excluded by -3x - 3y >= -10.5 (x + y <= 3.5).
  vavo_test::DenseLp multiple_behind_others;
  multiple_behind_others.a = {{2, 2}, {0.5, 0.5}, {1, 1}, {-3, -3}};
  multiple_behind_others.rowLower = {-kInf, 1, 4, -10.5};
  multiple_behind_others.rowUpper = {10, kInf, kInf, kInf};
  multiple_behind_others.colLower = {-kInf, -kInf};
  multiple_behind_others.colUpper = {kInf, kInf};
  multiple_behind_others.cost = {0, 0};
  // x + 2y <= 3 and 3x + 6y >= 12 exclude each other beside x + y >= 4 of the same columns.
  vavo_test::DenseLp second_multiples = multiple_behind_others;
  second_multiples.a = {{1, 1}, {1, 2}, {3, 6}};
  second_multiples.rowLower = {4, -kInf, 12};
  second_multiples.rowUpper = {kInf, 3, kInf};
  // x + y <= 1 - 3e-7 against x + y >= 1 misses by 1.5 tolerances; 0.001x + 0.001y >= 0.0010000001
  // lies higher but allows 1e-7 in its own units, 1e-4 in those of x + y, and excludes nothing.
  vavo_test::DenseLp multiple_of_small_terms = multiple_behind_others;
  multiple_of_small_terms.a = {{0.001, 0.001}, {1, 1}, {1, 1}};
  multiple_of_small_terms.rowLower = {0.0010000001, -kInf, 1};
  multiple_of_small_terms.rowUpper = {kInf, 1 - 3e-7, kInf};
  auto contradicts = [](const vavo::HgLp& lp) {
    vavo::HgResultCheck r;
    r.ok = hasContradictoryBounds(lp, 1e-7);
    if (!r.ok) r.failed = "no contradiction";
    return r;
  };
  using V = std::vector<double>;
  const std::vector<ClaimCase> cases = {
      {"row its column's bound keeps off its border", held_off, contradicts, true},
      {"row off its border within the tolerance", within, contradicts, false},
      {"row a free column brings to its border", reached, contradicts, false},
      {"row a fixed column keeps off its border", fixed_off, contradicts, true},
      {"row a fixed column keeps off its border within the tolerance", fixed_within, contradicts, false},
      {"rows one a multiple of the other whose borders exclude each other", crossed_multiple, contradicts, true},
      {"rows one a multiple of the other apart within the tolerance", multiple_within, contradicts, false},
      {"multiples whose excluding pair lies behind looser ones", multiple_behind_others, contradicts, true},
      {"a second set of multiples over the same columns", second_multiples, contradicts, true},
      {"multiples whose highest border allows the most", multiple_of_small_terms, contradicts, true},
      {"certificate through a fixed column's row", fixed_off,
       [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{1}, 1e-7); }, true},
      {"certificate within the tolerance through a fixed column's row", fixed_within,
       [&](const vavo::HgLp& lp) { return checkLpInfeasibility(lp, V{1}, 1e-7); }, false},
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
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{0, 0}, V{1, 0}, 1e-7); }, false,
       "row 0 moves by 1 towards its upper border 1"},
      {"ray that does not improve", flat, [&](const vavo::HgLp& lp) { return checkLpRay(lp, V{1, 1}); }, false,
       "does not improve the objective: it changes the minimised objective by 0 "},
      {"ray whose round-off entry alone moves a row", round_off,
       [&](const vavo::HgLp& lp) {
         return checkLpUnboundedness(lp, V{0, 0, -1}, V{35.999999999990592, 17.9999999999953, 2.3684757858670005e-15},
                                     1e-7);
       },
       true},
      {"almost-ray whose tiny entry a row bounds", capped_by_tiny,
       [&](const vavo::HgLp& lp) { return checkLpUnboundedness(lp, V{0, 0, 0}, V{1, 0, 1e-12}, 1e-7); }, false,
       "row 0 moves by 1"},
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
    EXPECT_NE(r.failed.find(c.told), std::string::npos) << r.failed;
  }
}

// min 4z with 9x - 9e9 z = -4.5e10, -2x <= 2.4e9, x <= 0, z >= 0 (optimum 15.2 at x = -1.2e9,
// z = 3.8). At x = 0, z = 5 the row dual -4/9e9 leaves x the reduced cost 4e-9 towards its infinite
// lower bound: within the dual tolerance, so the optimum check passes and lists that move; along its
// edge (z falls by 1e-9 per unit of x, keeping the equation) the objective falls by 4e-9 per unit
// until -2x meets 2.4e9 at x = -1.2e9: by 4.8.
TEST(VavoResultCheck, HiddenMovesOfAnOptimumAreFollowedToTheirFirstBound) {
  vavo_test::DenseLp mini;
  mini.a = {{9, -9e9}, {-2, 0}};
  mini.rowLower = {-4.5e10, -kInf};
  mini.rowUpper = {-4.5e10, 2.4e9};
  mini.colLower = {-kInf, 0};
  mini.colUpper = {0, kInf};
  mini.cost = {0, 4};
  const vavo::HgLp lp = mini.toLp();
  const std::vector<double> point = {0, 5}, duals = {-4 / 9e9, 0};
  const vavo::HgResultCheck optimum = vavo::checkLpOptimum(lp, point, duals, vavo::HgResultTolerances());
  EXPECT_TRUE(optimum.ok) << optimum.failed;
  ASSERT_EQ(optimum.open_moves.size(), 1u);
  EXPECT_EQ(optimum.open_moves[0], std::make_pair(0, -1));
  const std::vector<bool> equation_kept = {true, false};
  EXPECT_NEAR(vavo::lpFallAlong(lp, point, {-1, -1e-9}, equation_kept), 4.8, 1e-9);
  // The columns alone let z fall to 0 at x = -5e9, a fall of 20: enough below that, the rows count.
  EXPECT_NEAR(vavo::lpFallAlong(lp, point, {-1, -1e-9}, equation_kept, -1, 1, 30), 20, 1e-9);
  EXPECT_NEAR(vavo::lpFallAlong(lp, point, {-1, -1e-9}, equation_kept, -1, 1, 10), 4.8, 1e-9);
  // Without the second row z meets its bound first, at x = -5e9; without z's bound too the edge
  // never ends.
  vavo_test::DenseLp open = mini;
  open.rowUpper[1] = kInf;
  EXPECT_NEAR(vavo::lpFallAlong(open.toLp(), point, {-1, -1e-9}, equation_kept), 20, 1e-9);
  open.colLower[1] = -kInf;
  EXPECT_TRUE(std::isinf(vavo::lpFallAlong(open.toLp(), point, {-1, -1e-9}, equation_kept)));
  // The other way x is at its bound at once; z alone moves the equation the basis keeps; up, z
  // costs more.
  EXPECT_EQ(vavo::lpFallAlong(lp, point, {1, 1e-9}, equation_kept), 0.0);
  EXPECT_EQ(vavo::lpFallAlong(lp, point, {0, -1}, equation_kept), -1.0);
  EXPECT_EQ(vavo::lpFallAlong(lp, point, {0, 1}, {false, false}), 0.0);
  // A moving row: the second row raised by one unit per step is x falling by a half.
  EXPECT_NEAR(vavo::lpFallAlong(lp, point, {-2, -2e-9}, equation_kept, 1, 1), 4.8, 1e-9);
}

// Feasible random LPs (an integer point meets every row) with one coefficient of every other row
// scaled by 10^3..10^9, on which a run ended with a wrong status or a suboptimal point before: the
// answer of glpsol --exact (-inf: unbounded), reached with the default settings.
TEST(VavoResultCheck, BadlyScaledFixturesReachTheExactAnswer) {
  // rand1334, rand1543, rand2444 and rand3589 are bounded models with huge optima whose almost-rays
  // were taken for rays; rand1704 one whose optimum a tiny violation through a huge cell undercut.
  // rand754 and rand3908 stopped at points whose tiny reduced costs of the wrong sign (beside an
  // infinite bound) lead along edges that gain 4.8 and about 1779; rand3908 reaches its optimum only
  // at a tight dual tolerance with presolve. rand1517, rand1532, rand2736 and rand3535 ended in an
  // error: a basic value that misses its bound by a last place above the tolerance left the primal
  // phase 1 with a stale cost. rand3592's ray passes only refined.
  for (const char* rel : {"lp/scaled/rand004.mps", "lp/scaled/rand030.mps", "lp/scaled/rand111.mps",
                          "lp/scaled/rand124.mps", "lp/scaled/rand230.mps", "lp/scaled/rand240.mps",
                          "lp/scaled/rand249.mps", "lp/scaled/rand1334.mps", "lp/scaled/rand1543.mps",
                          "lp/scaled/rand1704.mps", "lp/scaled/rand2444.mps", "lp/scaled/rand3589.mps",
                          "lp/scaled/rand754.mps", "lp/scaled/rand3908.mps", "lp/scaled/rand1517.mps",
                          "lp/scaled/rand1532.mps", "lp/scaled/rand2736.mps", "lp/scaled/rand3535.mps",
                          "lp/scaled/rand3592.mps"}) {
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

}  // namespace vavo_result_check_test
