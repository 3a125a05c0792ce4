// Every presolve method alone on a small model planted with the structure it reduces: the method
// applies a reduction, the reduced model has the original's optimum (both by exact enumeration), and the
// postsolved optimum is feasible and optimal in the original. The invariant check runs after every
// applied transaction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "presolve/methods/presolve_methods.hpp"
#include "presolve/methods/probing_view.hpp"
#include "presolve_test_util.hpp"
#include "root_fixture.hpp"

namespace presolve_methods_test {

namespace {

using namespace presolve_test;

struct planted {
  const char* method;
  std::function<std::unique_ptr<ppl::PresolveMethod>()> make;
  std::function<dense_model()> model;
  std::map<std::string, std::string> params;
};

std::vector<planted> planted_cases() {
  std::vector<planted> cases;
  cases.push_back({"colsingleton", [] { return std::make_unique<ppl::SingletonCols>(); }, [] {
                     // x0 only in the equation, which implies its upper bound: taken out with the row
                     // (a singleton from the start, listed before the fast round's set-up)
                     dense_model d(3, 3);
                     d.row(0, {1, 1, 1}, 4, 4);
                     d.row(1, {0, 1, 1}, -kInf, 3);
                     d.row(2, {0, 1, -1}, -1, kInf);
                     d.ub = {10, 3, 3};
                     d.c = {1, -1, -2};
                     return d;
                   }, {}});
  cases.push_back({"stuffing", [] { return std::make_unique<ppl::SingletonStuffing>(); }, [] {
                     // three continuous singletons in one row: the best is stuffed at its bound
                     dense_model d(2, 4);
                     d.row(0, {1, 1, 1, 0}, -kInf, 10);
                     d.row(1, {0, 0, 0, 1}, 1, 2);
                     d.ub = {6, 6, 6, 5};
                     d.c = {-3, -2, -1, 1};
                     return d;
                   }, {}});
  cases.push_back({"coeffstrengt", [] { return std::make_unique<ppl::CoefficientStrengthening>(); }, [] {
                     dense_model d(1, 2);
                     d.row(0, {2, 3}, -kInf, 3);
                     d.ub = {1, 1};
                     d.integral = {true, true};
                     d.c = {-1, -1.5};
                     return d;
                   }, {}});
  cases.push_back({"propagation", [] { return std::make_unique<ppl::ConstraintPropagation>(); }, [] {
                     dense_model d(2, 3);
                     d.row(0, {1, 1, 0}, -kInf, 1);
                     d.row(1, {1, 0, 1}, 2, 6);
                     d.ub = {10, 10, 4};
                     d.integral = {true, true, false};
                     d.c = {-1, -2, 1};
                     return d;
                   }, {}});
  cases.push_back({"fixcontinuous", [] { return std::make_unique<ppl::FixContinuous>(); }, [] {
                     dense_model d(1, 2);
                     d.row(0, {1, 1}, 5, 5);
                     d.lb = {2, 0};
                     d.ub = {2 + 1e-12, 10};
                     d.c = {1, 2};
                     return d;
                   }, {}});
  cases.push_back({"simpleprobing", [] { return std::make_unique<ppl::SimpleProbing>(); }, [] {
                     dense_model d(2, 4);
                     d.row(0, {1, 1, 2, 0}, 2, 2);
                     d.row(1, {1, 0, 0, 1}, -kInf, 1.5);
                     d.ub = {1, 1, 1, 3};
                     d.integral = {false, false, true, false};
                     d.c = {1, 2, -1, -1};
                     return d;
                   }, {}});
  cases.push_back({"parallelrows", [] { return std::make_unique<ppl::ParallelRowDetection>(); }, [] {
                     dense_model d(3, 3);
                     d.row(0, {1, 1, 0}, -kInf, 4);
                     d.row(1, {2, 2, 0}, -kInf, 6);
                     d.row(2, {-3, -3, 1}, -30, kInf);
                     d.ub = {5, 5, 2};
                     d.c = {-1, -2, 1};
                     return d;
                   }, {}});
  cases.push_back({"parallelcols", [] { return std::make_unique<ppl::ParallelColDetection>(); }, [] {
                     dense_model d(2, 3);
                     d.row(0, {1, 2, 1}, 2, kInf);
                     d.row(1, {1, 2, -1}, -kInf, 3);
                     d.ub = {1, 3, 4};
                     d.c = {1, 2, 0.5};
                     return d;
                   }, {}});
  cases.push_back({"dualfix", [] { return std::make_unique<ppl::DualFix>(); }, [] {
                     // both locks: the upper bound comes from the row that pushes x up
                     dense_model d(2, 2);
                     d.row(0, {1, -1}, 0, kInf);
                     d.row(1, {1, 1}, -kInf, 10);
                     d.ub = {kInf, 10};
                     d.c = {1, -1};
                     return d;
                   }, {}});
  cases.push_back({"simplifyineq", [] { return std::make_unique<ppl::SimplifyInequalities>(); }, [] {
                     dense_model d(1, 3);
                     d.row(0, {10, 10, 1}, -kInf, 15);
                     d.ub = {1, 1, 0.5};
                     d.integral = {true, true, false};
                     d.c = {-2, -1, -0.1};
                     return d;
                   }, {}});
  cases.push_back({"doubletoneq", [] { return std::make_unique<ppl::SimpleSubstitution>(); }, [] {
                     dense_model d(2, 3);
                     d.row(0, {1, 1, 0}, 10, 10);
                     d.row(1, {1, 2, 1}, -kInf, 25);
                     d.ub = {4, 20, 3};
                     d.integral = {false, true, false};
                     d.c = {1, -1, -1};
                     return d;
                   }, {}});
  cases.push_back({"cliquemerging", [] { return std::make_unique<ppl::CliqueMerging>(); }, [] {
                     dense_model d(3, 3);
                     d.row(0, {1, 1, 0}, -kInf, 1);
                     d.row(1, {1, 0, 1}, -kInf, 1);
                     d.row(2, {0, 1, 1}, -kInf, 1);
                     d.ub = {1, 1, 1};
                     d.integral = {true, true, true};
                     d.c = {-1, -1.2, -1.1};
                     return d;
                   }, {{"dizo.clique_merging_enabled", "true"}}});
  cases.push_back({"implint", [] { return std::make_unique<ppl::ImplIntDetection>(); }, [] {
                     dense_model d(2, 3);
                     d.row(0, {1, -2, 0}, 4, 4);
                     d.row(1, {1, 1, 1}, -kInf, 12.5);
                     d.lb = {-10, 0, 0};
                     d.ub = {10, 5, 3.5};
                     d.integral = {false, true, false};
                     d.c = {-1, 0.5, -1};
                     return d;
                   }, {}});
  cases.push_back({"domcol", [] { return std::make_unique<ppl::DominatedCols>(); }, [] {
                     dense_model d(2, 2);
                     d.row(0, {1, 1}, 2, kInf);
                     d.row(1, {1, 1}, -kInf, 5);
                     d.ub = {kInf, 3};
                     d.c = {1, 2};
                     return d;
                   }, {}});
  cases.push_back({"dualinfer", [] { return std::make_unique<ppl::DualInfer>(); }, [] {
                     // x is implied free: its dual constraint y0 + y1 = 1 with y1 <= 0 makes row 0 an equation
                     dense_model d(2, 2);
                     d.row(0, {1, 1}, 1, kInf);
                     d.row(1, {1, -1}, -kInf, 3);
                     d.ub = {kInf, 0.5};
                     d.c = {1, 0.1};
                     return d;
                   }, {}});
  cases.push_back({"probing", [] { return std::make_unique<ppl::Probing>(); }, [] {
                     // x = 1 forces y <= 0 and y >= 1: x is fixed to 0
                     dense_model d(3, 3);
                     d.row(0, {1, 1, 0}, -kInf, 1);
                     d.row(1, {1, -1, 0}, -kInf, 0);
                     d.row(2, {0, 1, 1}, -kInf, 1.5);
                     d.ub = {1, 1, 1};
                     d.integral = {true, true, true};
                     d.c = {-3, -1, -1};
                     return d;
                   }, {}});
  cases.push_back({"substitution", [] { return std::make_unique<ppl::Substitution>(); }, [] {
                     dense_model d(2, 3);
                     d.row(0, {1, 1, 1}, 3, 3);
                     d.row(1, {1, 2, 0}, -kInf, 4);
                     d.lb = {-kInf, 0, 0};
                     d.ub = {kInf, 1, 1};
                     d.c = {1, 1, -1};
                     return d;
                   }, {}});
  cases.push_back({"sparsify", [] { return std::make_unique<ppl::Sparsify>(); }, [] {
                     dense_model d(2, 4);
                     d.row(0, {1, 1, 1, 0}, 1, 1);
                     d.row(1, {2, 2, 2, 1}, -kInf, 5);
                     d.ub = {1, 1, 1, 4};
                     d.c = {1, -1, 0.5, -1};
                     return d;
                   }, {}});
  return cases;
}

class PresolveMethodAlone : public testing::TestWithParam<size_t> {};

TEST_P(PresolveMethodAlone, FiresAndKeepsTheOptimum) {
  const planted c = planted_cases()[GetParam()];
  dizo_root root;
  root.set(c.params);
  invariant_guard guard;
  const dense_model model = c.model();
  std::vector<std::unique_ptr<ppl::PresolveMethod>> methods;
  methods.push_back(c.make());
  const presolve_outcome out = run_presolve(model, std::move(methods));
  EXPECT_GT(applied_by(out, c.method), 0) << c.method << " did not fire";
  EXPECT_TRUE(problem_invariants(out.reduced));
  EXPECT_TRUE(postsolve_agrees(model, out));
}

INSTANTIATE_TEST_SUITE_P(Planted, PresolveMethodAlone, testing::Range<size_t>(0, 18),
                         [](const testing::TestParamInfo<size_t>& info) {
                           return std::string(planted_cases()[info.param].method);
                         });

// Reductions a method must leave out, alone on models where taking them loses the optimum (exact
// enumeration of the original against the reduced model and the postsolved point).
TEST(PresolveMethodAlone, LeavesOutReductionsThatWouldChangeTheOptimum) {
  struct refused {
    const char* what;
    std::function<std::unique_ptr<ppl::PresolveMethod>()> make;
    dense_model model;
    std::map<std::string, std::string> params;
  };
  std::vector<refused> cases;
  {
    // binaries z, x, y; 2x + 3y <= 4 (x, y a clique), x + z <= 1, y + z <= 1: growing the first row by z
    // gives 2x + 3y + 2z <= 4, which x = z = 1 meets, and the rows it was to cover would go
    dense_model d(3, 3);
    d.row(0, {0, 2, 3}, -kInf, 4);
    d.row(1, {1, 1, 0}, -kInf, 1);
    d.row(2, {1, 0, 1}, -kInf, 1);
    d.ub = {1, 1, 1};
    d.integral = {true, true, true};
    d.c = {-1, -1, -1};  // -1, not -2 (z = x = 1)
    cases.push_back({"cliquemerging", [] { return std::make_unique<ppl::CliqueMerging>(); }, d,
                     {{"dizo.clique_merging_enabled", "true"}}});
  }
  {
    // integers 2x + 2y = 3: no point; x = (3 - 2y) / 2 substituted out (its bounds follow from the
    // equation) would hide that
    dense_model d(2, 2);
    d.row(0, {2, 2}, 3, 3);
    d.row(1, {1, -1}, -kInf, 4);
    d.lb = {-20, 0};
    d.ub = {20, 10};
    d.integral = {true, true};
    d.c = {1, 2};
    cases.push_back({"substitution", [] { return std::make_unique<ppl::Substitution>(); }, d, {}});
  }
  // Integrality of a ratio within epsilon in the units of the row, not of the ratio: with a huge
  // coefficient a, b / a and rhs / a are within 1e-9 of an integer for any small b and rhs.
  {
    // -1e8 x + 0.001 y <= -0.05 needs x >= 5.1e-10, so x >= 1: an upper bound ceil(5.1e-10 - 1e-9) = 0
    // cuts every point (the optimum is x = y = 1)
    dense_model d(1, 2);
    d.row(0, {-1e8, 0.001}, -kInf, -0.05);
    d.ub = {10, 1};
    d.integral = {true, false};
    d.c = {1, -1};
    cases.push_back({"dualfix", [] { return std::make_unique<ppl::DualFix>(); }, d, {}});
  }
  {
    // 3e9 x + 2y = 0: x = -2y / 3e9 is no integer; marked one, x = 0 leaves y only 0 (optimum -10, not 0)
    dense_model d(1, 2);
    d.row(0, {3e9, 2}, 0, 0);
    d.lb = {-1, 0};
    d.ub = {1, 10};
    d.integral = {false, true};
    d.c = {0, -1};
    cases.push_back({"implint", [] { return std::make_unique<ppl::ImplIntDetection>(); }, d, {}});
  }
  {
    // integers, 1e10 x + 9y = 0 holds only at y = 0; the singleton x taken out leaves y free up to 10
    dense_model d(1, 2);
    d.row(0, {1e10, 9}, 0, 0);
    d.lb = {-10, 0};
    d.ub = {10, 10};
    d.integral = {true, true};
    d.c = {0, -1};
    cases.push_back({"colsingleton", [] { return std::make_unique<ppl::SingletonCols>(); }, d, {}});
  }
  {
    // integers, 50000000000.5 x0 - 5e10 x1 >= 0.5: 5e10 divides neither the first coefficient nor the
    // side; taken as the divisor it makes the row >= 5e10 and cuts x0 = x1 = 2 (the optimum -4)
    dense_model d(1, 2);
    d.row(0, {50000000000.5, -5e10}, 0.5, kInf);
    d.ub = {2, 2};
    d.integral = {true, true};
    d.c = {1, -3};
    cases.push_back({"simplifyineq", [] { return std::make_unique<ppl::SimplifyInequalities>(); }, d, {}});
  }
  for (const refused& c : cases) {
    dizo_root root;
    root.set(c.params);
    invariant_guard guard;
    std::vector<std::unique_ptr<ppl::PresolveMethod>> methods;
    methods.push_back(c.make());
    const presolve_outcome out = run_presolve(c.model, std::move(methods));
    EXPECT_TRUE(problem_invariants(out.reduced)) << c.what;
    EXPECT_TRUE(postsolve_agrees(c.model, out)) << c.what << "\n" << describe(c.model);
  }
}

// The probing view alone: x = 1 is probed on y - 5x >= 0 with y's lower bound huge (-2e8), which the
// probe makes 5; undoing the probe gives y's lower bound both useless bits back.
TEST(PresolveProbingView, ResetMakesAProbedUselessBoundUselessAgain) {
  dense_model d(1, 2);
  d.row(0, {-5, 1}, 0, kInf);
  d.lb = {0, -2e8};
  d.ub = {1, 10};
  d.integral = {true, false};
  ppl::Problem p = to_problem(d);
  p.variableDomains.columnFlags[1].set(ppl::ColFlag::LowerBoundHuge);
  p.rowActivities.resize(static_cast<size_t>(p.getNRows()));
  p.recomputeAllActivities();
  const ppl::Num num;
  ppl::ProbingView view(p, num, 0.1);
  view.setProbingColumn(0, true);
  view.changeLb(0, 1.0);
  view.propagateDomains();
  ASSERT_FALSE(view.probeInfeasible);
  ASSERT_EQ(view.viewLower[1], 5.0);
  ASSERT_FALSE(view.viewColFlags[1].test_mask(ppl::kLbUseless));
  view.reset();
  EXPECT_TRUE(view.viewColFlags[1].test(ppl::ColFlag::LowerBoundInfinite));
  EXPECT_TRUE(view.viewColFlags[1].test(ppl::ColFlag::LowerBoundHuge));
  EXPECT_EQ(view.viewLower[0], 0.0);
  EXPECT_EQ(view.viewActivities[0].minInfiniteCount, p.rowActivities[0].minInfiniteCount);
  EXPECT_EQ(view.viewActivities[0].maxActivity, p.rowActivities[0].maxActivity);
}

// A candidate that proves the probe infeasible does not end its row: x + y + w <= 1e7 + 0.5 at x = 1
// (relative tolerance) leaves y no value, and w, 0.5 short of its lower bound 1e7 only by the
// tolerance, is fixed there in the same scan.
TEST(PresolveProbingView, AnInfeasibleCandidateDoesNotEndTheRowsScan) {
  dense_model d(1, 3);
  d.row(0, {1, 1, 1}, -kInf, 1e7 + 0.5);
  d.lb = {0, 0, 1e7};
  d.ub = {1, 10, 2e7};
  d.integral = {true, false, false};
  ppl::Problem p = to_problem(d);
  p.rowActivities.resize(static_cast<size_t>(p.getNRows()));
  p.recomputeAllActivities();
  ppl::Num num;
  num.useAbsoluteFeasibility = false;
  ppl::ProbingView view(p, num, 0.1);
  view.setProbingColumn(0, true);
  view.changeLb(0, 1.0);
  ASSERT_FALSE(view.probeInfeasible);
  view.propagateDomains();
  EXPECT_TRUE(view.probeInfeasible);
  EXPECT_EQ(view.viewUpper[2], 1e7);
}

// The symmetry pass of the parallel-columns method (switched off for the rounds by the dual mode 1)
// proposes the continuous x and the integral y, parallel, as a merge whose transaction also locks x's
// bounds; only the merge is a column pair: z, the first column, is parallel to neither.
TEST(PresolveParallelColumns, SymmetryPassKeepsOnlyTheMergedPairs) {
  dizo_root root;
  root.set({{"dizo.parall_cols_symmetry_mode", "true"}, {"dizo.dual_reduct_mode", "1"}});
  dense_model d(2, 3);
  d.row(0, {1, 1, 1}, 1, kInf);
  d.row(1, {3, 2, 2}, -kInf, 20);
  d.ub = {4, kInf, 5};
  d.integral = {false, false, true};
  d.c = {2, 1, 1};
  std::vector<std::unique_ptr<ppl::PresolveMethod>> methods;
  methods.push_back(std::make_unique<ppl::ParallelColDetection>());
  const presolve_outcome out = run_presolve(d, std::move(methods));
  const std::vector<ppl::Symmetry>& sym = out.reduced.symmetries.entries;
  ASSERT_EQ(sym.size(), 1u);
  for (const ppl::Symmetry& s : sym) {
    ASSERT_NE(s.col1, s.col2);
    for (int i = 0; i < d.m; ++i) EXPECT_EQ(d.a[i][s.col1], d.a[i][s.col2]) << s.col1 << " " << s.col2;
    EXPECT_EQ(d.c[s.col1], d.c[s.col2]);
    EXPECT_EQ(s.kind, 0);
  }
}

// The sort of the parallel-columns method needs a strict weak order: three zero-cost columns with the
// same support and hash and first coefficients +1, -1, +1 must not leave +1 and -1 unordered while the
// two +1 are ordered (incomparability would not be transitive).
TEST(PresolveParallelColumns, ColumnOrderIsAStrictWeakOrder) {
  dense_model d(2, 3);
  d.row(0, {1, -1, 1}, -kInf, 4);
  d.row(1, {2, -2, 2}, -kInf, 6);
  d.ub = {5, 5, 5};
  d.c = {0, 0, 0};
  const ppl::Problem p = to_problem(d);
  const ppl::ConstraintMatrix& cm = p.constraintMatrix;
  std::vector<unsigned int> support(3), hashes(3);
  ppl::ParallelColDetection::computeSupportId(cm, support.data());
  ppl::ParallelColDetection::computeColHashes(cm, p.objective.coefficients, hashes.data());
  ASSERT_EQ(support[0], support[1]);
  ASSERT_EQ(support[1], support[2]);
  ASSERT_EQ(hashes[0], hashes[1]);
  ASSERT_EQ(hashes[1], hashes[2]);
  for (const std::vector<int>& rank : std::vector<std::vector<int>>{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}) {
    auto less = [&](int a, int b) {
      return ppl::ParallelColDetection::columnBefore(a, b, cm, p.objective.coefficients, p.variableDomains,
                                                     support.data(), hashes.data(), rank);
    };
    auto unordered = [&](int a, int b) { return !less(a, b) && !less(b, a); };
    for (int a = 0; a < 3; ++a) {
      EXPECT_FALSE(less(a, a));
      for (int b = 0; b < 3; ++b)
        for (int c = 0; c < 3; ++c) {
          if (less(a, b) && less(b, c)) EXPECT_TRUE(less(a, c)) << a << b << c;
          if (unordered(a, b) && unordered(b, c)) EXPECT_TRUE(unordered(a, c)) << a << b << c;
        }
    }
  }
}

// Singleton columns met by the random models: a substitution into a row scaled by 1/|a| whose kept side
// equals v/|a| must still rescale that side; an integral column taken out of an equation whose side is
// no multiple of its coefficient would come back fractional.
TEST(PresolveSingletonColumns, RescaledSideAndIntegralSide) {
  dizo_root root;
  invariant_guard guard;
  std::vector<dense_model> models;
  {
    dense_model d(1, 3);
    d.maximize = true;
    d.c = {1.5, -0.5, -1.5};
    d.row(0, {-3, -2, -1}, 1, 3.5);
    d.lb = {0, -0.5, -1};
    d.ub = {2.5, kInf, 2};
    d.integral = {false, false, true};
    models.push_back(d);
  }
  {
    dense_model d(1, 2);  // no integral point
    d.row(0, {2, 2}, 3, 3);
    d.ub = {10, 10};
    d.integral = {true, true};
    d.c = {1, 1};
    models.push_back(d);
  }
  for (size_t k = 0; k < models.size(); ++k) {
    for (const char* method : {"colsingleton", "stuffing"}) {
      std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
      if (std::string(method) == "colsingleton") one.push_back(std::make_unique<ppl::SingletonCols>());
      else one.push_back(std::make_unique<ppl::SingletonStuffing>());
      const presolve_outcome out = run_presolve(models[k], std::move(one));
      EXPECT_TRUE(postsolve_agrees(models[k], out)) << method << " on model " << k << "\n" << describe(models[k]);
    }
  }
}

// Probing y finds x = 1e7 y - 10000004.22 from -3e5 x + 3e12 y = 3000001267040.614; substituting x
// back into that row leaves rounding noise of 3e12 (4.9e-4) on both sides, which is no contradiction:
// y = 1, x = -4.22 is the optimum (3).
TEST(PresolveProbing, SubstitutionIntoItsOwnRowCancelsToNothing) {
  dizo_root root;
  dense_model d(2, 3);
  d.row(0, {4, 1, 0}, -24.507455511043794, -16.507455511043794);
  d.row(1, {-3e5, 0, 3e12}, 3000001267040.614, 3000001267040.614);
  d.lb = {-kInf, 0, 0};
  d.ub = {15.146806020954834, kInf, 1};
  d.integral = {false, false, true};
  d.c = {0, 0, 3};
  d.maximize = true;
  ASSERT_TRUE(solve(d).feasible);
  std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
  one.push_back(std::make_unique<ppl::Probing>());
  for (presolve_outcome out : {run_presolve(d), run_presolve(d, std::move(one))}) {
    EXPECT_NE(out.result.status, ppl::PresolveStatus::INFEASIBLE);
    EXPECT_TRUE(postsolve_agrees(d, out, false));
  }
}

// Parallel rows whose sides meet only after scaling: x + y <= 123456789.1 and
// 0.7x + 0.7y >= 86419752.37 (the same value in decimals) leave, in doubles, a gap of 2e-8, far
// inside the feasibility tolerance (every peer solves the model); measured against epsilon the
// group would be called infeasible. -1e4x + 2e4y <= 1017307.9253702043 beside 5e5 times that row
// in [508653962685.1022, 533653962685.1022] leaves a gap of 1e-10, which is 5.8e-5 in the second
// row's scale: the rows tolerate it together, and the merged sides that cross by it make an
// equation (the update engine would measure the crossing against the tolerance alone). Contradictions
// beyond the tolerance still give status 4.
TEST(PresolveParallelRows, ContradictionsAreMeasuredByTheFeasibilityTolerance) {
  dizo_root root;
  struct row {
    std::vector<double> first;
    double a;  // the second row is a times the first
    double lhs2, rhs2;
    double rhs1;
    bool equation1;
    bool infeasible;
  };
  const row cases[] = {
      {{1, 1}, 0.7, 86419752.37, kInf, 123456789.1, false, false},
      {{-1e4, 2e4}, 5e5, 508653962685.1022, 533653962685.1022, 1017307.9253702043, false, false},
      {{-1e4, 2e4}, 5e5, 508653962685.1022, 508653962685.1022, 1017307.9253702043, true, false},  // two equations
      {{1, 1}, 2.0, 8.00002, kInf, 4.0, false, true},  // 2x + 2y >= 8.00002 against x + y <= 4
      {{1, 1}, 2.0, -kInf, 7.99, 4.0, true, true},     // x + y = 4 against 2x + 2y <= 7.99
  };
  for (const row& c : cases) {
    dense_model d(2, 2);
    d.row(0, c.first, c.equation1 ? c.rhs1 : -kInf, c.rhs1);
    d.row(1, {c.a * c.first[0], c.a * c.first[1]}, c.lhs2, c.rhs2);
    d.ub = {2e8, 2e8};
    d.c = {-1, 0};
    ASSERT_EQ(solve(d).feasible, !c.infeasible);
    for (int seed : {0, 1, 2, 3, 4, 5}) {  // the kept row is first the one of smaller random rank
      root.set({{"dizo.random_seed", std::to_string(seed)}});
      std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
      one.push_back(std::make_unique<ppl::ParallelRowDetection>());
      const presolve_outcome out = run_presolve(d, std::move(one));
      EXPECT_EQ(out.result.status == ppl::PresolveStatus::INFEASIBLE, c.infeasible) << c.a << " seed " << seed;
      EXPECT_TRUE(postsolve_agrees(d, out, c.a < 1e5)) << c.a << " seed " << seed;
    }
  }
  // Sides that cross by more than that stay a contradiction whichever row the group keeps: four
  // parallel rows -6x + 6y >= 116.64, -3x + 3y >= 50.93, -6x + 6y >= 101.85, -6x + 6y <= 107.85.
  dense_model d(4, 2);
  d.row(0, {-6, 6}, 116.63962135025258, kInf);
  d.row(1, {-3, 3}, 50.92704734625679, kInf);
  d.row(2, {-6, 6}, 101.85409469251358, kInf);
  d.row(3, {-6, 6}, -kInf, 107.85409469251358);
  d.ub = {10, 30};
  d.c = {1, 1};
  ASSERT_FALSE(solve(d).feasible);
  for (int seed = 0; seed < 8; ++seed) {
    root.set({{"dizo.random_seed", std::to_string(seed)}});
    std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
    one.push_back(std::make_unique<ppl::ParallelRowDetection>());
    EXPECT_EQ(run_presolve(d, std::move(one)).result.status, ppl::PresolveStatus::INFEASIBLE) << "seed " << seed;
  }
}

// A singleton row becomes a bound and is dropped: an integral column's bound is rounded within the
// tolerance in the row's terms. x - 1e7 y <= 0 with x = 4 (x integral in [3.7, 4.7]) leaves
// -1e7 y <= -4, so y >= 1; rounded in y's terms (4e-7 is within 1e-6 of 0) y stayed free and
// went to 0, a point 4 above the row. 1e7 y = 4 has no integral y.
TEST(PresolveSingletonRows, BigCoefficientsKeepTheBoundsOfIntegralColumns) {
  dizo_root root;
  std::vector<dense_model> models;
  {
    dense_model d(1, 2);  // min -5x + 5y: optimum -15 at x = 4, y = 1
    d.row(0, {1, -1e7}, -kInf, 0);
    d.lb = {3.7, 0};
    d.ub = {4.7, 1};
    d.integral = {true, true};
    d.c = {-5, 5};
    models.push_back(d);
  }
  {
    dense_model d(2, 2);  // infeasible
    d.row(0, {0, 1e7}, 4, 4);
    d.row(1, {1, 1}, -kInf, 3);
    d.ub = {2, 1};
    d.integral = {false, true};
    d.c = {1, 1};
    models.push_back(d);
  }
  {
    dense_model d(1, 2);  // a small coefficient rounds as before: 0.5y >= 0.4 gives y = 1
    d.row(0, {0, 0.5}, 0.4, kInf);
    d.ub = {2, 1};
    d.integral = {false, true};
    d.c = {1, 1};
    models.push_back(d);
  }
  for (size_t k = 0; k < models.size(); ++k) {
    const presolve_outcome out = run_presolve(models[k]);
    EXPECT_TRUE(postsolve_agrees(models[k], out)) << "model " << k << "\n" << describe(models[k]);
  }
  EXPECT_NEAR(solve(models[0]).objective, -15, 1e-9);
  EXPECT_FALSE(solve(models[1]).feasible);
}

// Fixed columns leave a row with the sum of their shares taken from its side at once: 3e-5 x0 at x0 = -2
// taken from a side of -5e12 first was lost to its rounding, then -1e12 x1 at x1 = 5 left 0.001953125 for
// 0.0035 x2, where 0.002013125 is left (max x2 is 0.57518, not 0.558).
TEST(PresolveFixedColumns, SharesLeaveTheSideTogether) {
  dizo_root root;
  dense_model d(1, 3);
  const double side = -4999999999999.998309;
  d.row(0, {0.00003, -1e12, 0.0035}, -kInf, side);
  d.lb = {-2, 5, 0.25};
  d.ub = {-2, 5, 0.75};
  d.c = {0, 0, -1};
  const presolve_outcome out = run_presolve(d);
  ASSERT_FALSE(ppl::is_terminal(out.result.status));
  const oracle_result got = solve(from_problem(out.reduced));
  ASSERT_TRUE(got.feasible);
  // side + 5e12 is exact (the two lie within a factor 2), so is the rest up to one rounding each
  const double left = (side + 5e12) + 0.00006;
  EXPECT_NEAR(-got.objective, left / 0.0035, 1e-9);
}

// A side rounded to a multiple of the row's divisor g, and the remainder that decides whether the rest
// of the row may go, give way only by the tolerance in the row's terms: 1e8 x0 - 1e8 x1 >= 3 is
// x0 - x1 >= 1, never >= 0; with g = 1e10 a side 5 off a multiple is no multiple (y in [-20, -6]).
TEST(PresolveSimplifyInequalities, SidesOfHugeMultiplesRoundInTheRowsTerms) {
  struct row_case {
    std::vector<double> a;
    double lhs, rhs;
    std::vector<double> lb, ub, c;
    double optimum;
    int fires;  // -1: either way
    std::vector<bool> integral = {true, true};
  };
  const std::vector<row_case> cases = {
      {{1e8, -1e8}, 3, kInf, {0, -1}, {4, 3}, {5, -3}, 3, 1},
      {{-1e8, 1e8}, -kInf, -3, {0, -1}, {4, 3}, {5, -3}, 3, 1},
      // the rest y can reach the remainder 1e10 - 5: it stays, and x = 3, y = -6 with it
      {{1e10, 1}, -kInf, 3e10 - 5, {0, -20}, {5, -6}, {-10, -1}, -24, 0},
      // 10 x + z <= 29.999995 with z >= 0: x = 3 misses the row by 5e-6, so x <= 2
      {{10, 1}, -kInf, 29.999995, {0, 0}, {5, 9.9}, {-1, 0}, -2, -1, {true, false}},
  };
  dizo_root root;
  invariant_guard guard;
  for (size_t k = 0; k < cases.size(); ++k) {
    const row_case& rc = cases[k];
    dense_model d(1, 2);
    d.row(0, rc.a, rc.lhs, rc.rhs);
    d.lb = rc.lb;
    d.ub = rc.ub;
    d.integral = rc.integral;
    d.c = rc.c;
    std::vector<std::unique_ptr<ppl::PresolveMethod>> methods;
    methods.push_back(std::make_unique<ppl::SimplifyInequalities>());
    const presolve_outcome out = run_presolve(d, std::move(methods));
    if (rc.fires >= 0) EXPECT_EQ(applied_by(out, "simplifyineq") > 0, rc.fires == 1) << "case " << k;
    EXPECT_TRUE(postsolve_agrees(d, out)) << "case " << k;
    EXPECT_NEAR(solve(d).objective, rc.optimum, 1e-9) << "case " << k;
  }
}

// Structures every run meets: ranged and free rows, maximisation, huge bounds, with all methods.
TEST(PresolveAllMethods, RangedFreeMaximisationAndHugeBounds) {
  dizo_root root;
  invariant_guard guard;
  std::vector<dense_model> models;
  {
    dense_model d(3, 3);  // ranged row whose left side binds
    d.row(0, {1, 1, 0}, 2, 3);
    d.row(1, {0, 1, 1}, -kInf, 4);
    d.row(2, {1, 0, 1}, -1, kInf);
    d.ub = {5, 5, 5};
    d.c = {1, 2, -1};
    models.push_back(d);
  }
  {
    dense_model d(3, 2);  // a free row and maximisation with an offset
    d.row(0, {1, 1}, -kInf, kInf);
    d.row(1, {1, 2}, -kInf, 8);
    d.row(2, {3, 1}, -kInf, 9);
    d.ub = {kInf, kInf};
    d.c = {2, 3};
    d.offset = 5;
    d.maximize = true;
    models.push_back(d);
  }
  {
    dense_model d(2, 3);  // a huge but finite bound
    d.row(0, {1, 1, 1}, 1, 4);
    d.row(1, {1, -1, 0}, -kInf, 2);
    d.ub = {1e9, 3, 2};
    d.lb = {-1e9, 0, 0};
    d.c = {1, -1, 0.5};
    models.push_back(d);
  }
  for (size_t k = 0; k < models.size(); ++k) {
    const presolve_outcome out = run_presolve(models[k]);
    EXPECT_TRUE(postsolve_agrees(models[k], out)) << "model " << k << "\n" << presolve_test::describe(models[k]);
  }
}

// A singleton row raises a finite lower bound to a huge value (x >= 1e9 with x >= 0, huge value 1e8):
// the bound counts as infinite in the activities from then on and is flagged so. Left counted with its
// old value under flags that call the new one usable, the row x + z <= 5e9 kept an activity that no
// longer followed its bounds.
TEST(PresolveActivity, ABoundRaisedToAHugeValueCountsAsInfinite) {
  dizo_root root;
  root.set({{"dizo.max_rounds", "0"}});  // the trivial presolve alone
  for (const bool upper : {false, true}) {
    dense_model d(2, 2);
    if (!upper) {
      d.row(0, {1, 0}, 1e9, kInf);
      d.row(1, {1, 1}, -kInf, 5e9);
      d.lb = {0, 0};
      d.ub = {3e9, 10};
    } else {  // the mirror: -x >= 1e9 lowers x's upper bound 0 to -1e9
      d.row(0, {-1, 0}, 1e9, kInf);
      d.row(1, {-1, 1}, -kInf, 5e9);
      d.lb = {-3e9, 0};
      d.ub = {0, 10};
    }
    d.c = {upper ? -1.0 : 1.0, -1};
    const presolve_outcome out = run_presolve(d);
    EXPECT_TRUE(problem_invariants(out.reduced)) << upper;
    EXPECT_TRUE(postsolve_agrees(d, out)) << upper;
  }
}

// Random small models, all methods: the reduced optimum and the postsolved point agree with the
// exact optimum of the original, infeasibility included.
// Dual bounds that raise each other without end: x0 - x1 >= 0 and x1 - x0 >= 0 with x0, x1 free and
// costs 1 give the dual constraints y0 - y1 = 1 and y1 - y0 = 1 over y >= 0, whose propagation lifts
// y0 and y1 by 2 a pass. With dizo.dualinfer_min_bound_red 0 every lift is taken, and passes that
// go on while one queues a constraint would not end before y stops growing near 2^53.
TEST(PresolveDualInfer, PassesWithoutAMinimumReductionEnd) {
  dizo_root root;
  root.set({{"dizo.dualinfer_min_bound_red", "0"}});
  dense_model d(2, 2);
  d.row(0, {1, -1}, 0, kInf);
  d.row(1, {-1, 1}, 0, kInf);
  d.lb = {-kInf, -kInf};
  d.c = {1, 1};
  std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
  one.push_back(std::make_unique<ppl::DualInfer>());
  const presolve_outcome out = run_presolve(d, std::move(one));
  EXPECT_NE(out.result.status, ppl::PresolveStatus::INFEASIBLE);  // x0 = x1 -> -inf: feasible
}

// Two candidate columns of equal size and alike objective go by their places in the random column
// permutation (the column whose index comes first in it), for every seed, in both argument orders.
TEST(PresolveUpdate, SubstitutionTieBreaksFollowTheColumnsPlacesInTheRandomPermutation) {
  dizo_root root;
  dense_model d(1, 6);
  d.row(0, {1, 1, 1, 1, 1, 1}, -kInf, 1);
  ppl::Problem p = to_problem(d);
  bool entryOrderDiffers = false;
  for (int seed = 1; seed <= 6; ++seed) {
    root.set({{"dizo.random_seed", std::to_string(seed)}});
    ppl::PostsolveStorage storage;
    ppl::Statistics stats;
    std::unique_ptr<ppl::CertificateInterface> cert;
    const ppl::Num num;
    ppl::ProblemUpdate update(p, storage, stats, num, cert);
    const std::vector<int>& perm = update.randomColPerm;
    auto place = [&](int j) { return std::find(perm.begin(), perm.end(), j) - perm.begin(); };
    for (int a = 0; a < 6; ++a)
      for (int b = 0; b < 6; ++b) {
        if (a == b) continue;
        EXPECT_EQ(update.check_sparsification_condition_on_substitution(a, b), place(a) < place(b))
            << "seed " << seed << ", columns " << a << " and " << b;
        entryOrderDiffers = entryOrderDiffers || ((perm[a] < perm[b]) != (place(a) < place(b)));
      }
  }
  EXPECT_TRUE(entryOrderDiffers);  // the seeds tell the place from the entry at the column's index
}

TEST(PresolveAllMethods, RandomSmallModelsKeepTheirOptimum) {
  dizo_root root;
  invariant_guard guard;
  std::mt19937 gen(20240611);
  int reducedRuns = 0;
  int infeasible = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 2 + static_cast<int>(gen() % 4);
    const int m = 1 + static_cast<int>(gen() % 4);
    dense_model d(m, n);
    auto pick = [&](int k) { return static_cast<int>(gen() % static_cast<unsigned>(k)); };
    for (int j = 0; j < n; ++j) {
      d.integral[j] = pick(3) == 0;
      d.lb[j] = d.integral[j] ? -pick(2) : (pick(4) == 0 ? -kInf : -pick(3) * 0.5);
      d.ub[j] = d.integral[j] ? 1 + pick(3) : (pick(4) == 0 ? kInf : 1 + pick(4) * 0.5);
      d.c[j] = (pick(7) - 3) * 0.5;
    }
    for (int i = 0; i < m; ++i) {
      for (int j = 0; j < n; ++j) d.a[i][j] = pick(3) == 0 ? 0.0 : (pick(9) - 4);
      // planted structure: parallel rows, singleton columns, equations, ranged rows
      if (i > 0 && pick(4) == 0)
        for (int j = 0; j < n; ++j) d.a[i][j] = 2 * d.a[i - 1][j];
      const double center = (pick(9) - 4) * 0.5;
      switch (pick(4)) {
        case 0: d.lhs[i] = center; d.rhs[i] = center; break;
        case 1: d.lhs[i] = -kInf; d.rhs[i] = center + 2; break;
        case 2: d.lhs[i] = center - 2; d.rhs[i] = kInf; break;
        default: d.lhs[i] = center - 1; d.rhs[i] = center + 1.5; break;
      }
    }
    if (pick(3) == 0) d.maximize = true;
    // free columns with a non-zero cost would often leave the model unbounded: box them in the model
    for (int j = 0; j < n; ++j)
      if (!std::isfinite(d.lb[j]) && !std::isfinite(d.ub[j])) d.lb[j] = -3;
    const presolve_outcome out = run_presolve(d);
    const auto agrees = postsolve_agrees(d, out);
    if (!agrees) {
      // name the methods that fail alone on this model
      std::string alone;
      for (const planted& c : planted_cases()) {
        std::vector<std::unique_ptr<ppl::PresolveMethod>> one;
        one.push_back(c.make());
        if (!postsolve_agrees(d, run_presolve(d, std::move(one)))) alone += std::string(" ") + c.method;
      }
      FAIL() << agrees.message() << "\ntrial " << trial << "; failing alone:" << alone << "\n" << describe(d);
    }
    if (out.result.status == ppl::PresolveStatus::REDUCED) ++reducedRuns;
    if (!solve(d).feasible) ++infeasible;
  }
  // the random set is not trivial: most runs reduce, some models are infeasible
  EXPECT_GT(reducedRuns, 150);
  EXPECT_GT(infeasible, 5);
}

}  // namespace

}  // namespace presolve_methods_test
