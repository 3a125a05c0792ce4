// The solver object with presolve (every LP with presolve on and off: solver_object_test): reduction
// limits, presolve's infeasible/unbounded verdicts against a solve without it, a reduced-LP result
// other than optimal being final, and the explicit presolve and postsolve calls.
#include <algorithm>
#include <cmath>

#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_presolve_solve_test {

namespace {

using vavo::HgBasisStatus;
using vavo::HgModelStatus;
using vavo::HgPresolveStatus;
using vavo::HgStatus;
using vavo::kHgInf;
using vavo::vavo_solver;

// Small LP from dense rows.
vavo::HgLp denseLp(const std::vector<std::vector<double>>& a, std::vector<double> rl, std::vector<double> ru,
                   std::vector<double> cl, std::vector<double> cu, std::vector<double> c, bool maximize = false) {
  vavo::HgLp lp;
  lp.num_row_ = static_cast<int>(a.size());
  lp.num_col_ = static_cast<int>(c.size());
  lp.row_lower_ = std::move(rl);
  lp.row_upper_ = std::move(ru);
  lp.col_lower_ = std::move(cl);
  lp.col_upper_ = std::move(cu);
  lp.col_cost_ = std::move(c);
  lp.sense_ = maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
  lp.a_matrix_.num_col_ = lp.num_col_;
  lp.a_matrix_.num_row_ = lp.num_row_;
  lp.a_matrix_.start_.assign(1, 0);
  for (int j = 0; j < lp.num_col_; j++) {
    for (int i = 0; i < lp.num_row_; i++)
      if (a[i][j] != 0) {
        lp.a_matrix_.index_.push_back(i);
        lp.a_matrix_.value_.push_back(a[i][j]);
      }
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  }
  return lp;
}

struct Outcome {
  HgStatus status = HgStatus::Error;
  HgModelStatus model_status = HgModelStatus::kNotset;
  HgPresolveStatus presolve_status = HgPresolveStatus::kNotPresolved;
  double objective = 0;
};

Outcome solve(vavo_solver& s, const vavo::HgLp& lp, const char* presolve,
          std::initializer_list<std::pair<const char*, int>> int_options = {}) {
  s.setOptionValue("output_flag", false);
  EXPECT_EQ(s.setOptionValue("presolve", presolve), HgStatus::Ok);
  for (const auto& [name, value] : int_options) EXPECT_EQ(s.setOptionValue(name, value), HgStatus::Ok);
  EXPECT_NE(s.passModel(lp), HgStatus::Error);
  Outcome r;
  r.status = s.run();
  r.model_status = s.getModelStatus();
  r.presolve_status = s.getModelPresolveStatus();
  r.objective = s.getInfo().objective_function_value;
  return r;
}

// An optimum of lp proven by the dual certificate on lp itself, with a basis of num_row basics.
void expectCertifiedOptimumWithBasis(const vavo_solver& s, const vavo::HgLp& lp) {
  ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
  const vavo::HgSolution& x = s.getSolution();
  ASSERT_TRUE(x.value_valid && x.dual_valid);
  ASSERT_EQ(static_cast<int>(x.col_value.size()), lp.num_col_);
  ASSERT_EQ(static_cast<int>(x.row_dual.size()), lp.num_row_);
  vavo::HgLp colwise = lp;
  colwise.a_matrix_.ensureColwise();
  const auto view = vavo_test::view(colwise);
  EXPECT_TRUE(lp_certificate::feasible(view, x.col_value.data()));
  EXPECT_TRUE(lp_certificate::optimal(view, x.col_value.data(), x.row_dual.data()));
  const vavo::HgBasis& b = s.getBasis();
  ASSERT_TRUE(b.valid);
  ASSERT_EQ(static_cast<int>(b.col_status.size()), lp.num_col_);
  ASSERT_EQ(static_cast<int>(b.row_status.size()), lp.num_row_);
  const auto basic = std::count(b.col_status.begin(), b.col_status.end(), HgBasisStatus::kBasic) +
                     std::count(b.row_status.begin(), b.row_status.end(), HgBasisStatus::kBasic);
  EXPECT_EQ(basic, lp.num_row_);
}

bool loadLp(const std::string& rel, vavo::HgLp& lp) {
  auto storage = vavo_test::load_shared(rel);
  return storage && vavo_test::to_hglp(*storage, lp);
}

// Reduction limits stop presolve part way; the partly reduced LP must still lead to the optimum.
TEST(VavoPresolveSolve, ReductionLimitsKeepTheOptimum) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz"}) {
    vavo::HgLp lp;
    ASSERT_TRUE(loadLp(rel, lp));
    double expected = 0;
    ASSERT_TRUE(vavo_test::known_answer(rel, expected));
    for (int limit : {0, 1, 25}) {
      SCOPED_TRACE(std::string(rel) + " limit " + std::to_string(limit));
      vavo_solver s;
      const Outcome r = solve(s, lp, "true", {{"presolve_reduction_limit", limit}});
      EXPECT_NEAR(r.objective, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
      expectCertifiedOptimumWithBasis(s, lp);
    }
  }
}

TEST(VavoPresolveSolve, InfeasibleAndUnboundedVerdictsAgreeWithoutPresolve) {
  const double inf = kHgInf;
  struct Case {
    const char* name;
    vavo::HgLp lp;
    HgModelStatus expected;
  };
  const std::vector<Case> cases = {
      // 2 x0 >= 3 with x0 <= 1
      {"singleton row beyond the bounds",
       denseLp({{2, 0}, {1, 1}}, {3, 0}, {inf, 4}, {0, 0}, {1, 1}, {1, 1}), HgModelStatus::kInfeasible},
      // x0 + x1 >= 3 with both at most 1
      {"row activity out of reach", denseLp({{1, 1}, {1, -1}}, {3, -1}, {inf, 1}, {0, 0}, {1, 1}, {1, 2}),
       HgModelStatus::kInfeasible},
      // pairwise sums at least 1, total at most 1.4: only the LP sees it
      {"odd cycle", denseLp({{1, 1, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}, {1, 1, 1, -inf}, {inf, inf, inf, 1.4},
                            {0, 0, 0}, {10, 10, 10}, {1, 2, 3}),
       HgModelStatus::kInfeasible},
      // min -x0 with x0 only pushed up by its rows
      {"column without upper bound", denseLp({{1, -1}, {1, 1}}, {-1, 0}, {inf, inf}, {0, 0}, {inf, 1}, {-1, 0}),
       HgModelStatus::kUnbounded},
      // max x0 + x1 along a ray of x0 - x1 = 0
      {"maximised ray", denseLp({{1, -1}, {1, 0}}, {0, 1}, {0, inf}, {0, 0}, {inf, inf}, {1, 1}, true),
       HgModelStatus::kUnbounded},
      {"maximised bounded", denseLp({{1, 2}, {3, 1}}, {-inf, -inf}, {4, 6}, {0, 0}, {inf, inf}, {1, 1}, true),
       HgModelStatus::kOptimal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vavo_solver off, on, on_allowed;
    const Outcome without = solve(off, c.lp, "false");
    EXPECT_EQ(without.model_status, c.expected);
    const Outcome with = solve(on, c.lp, "true");
    EXPECT_EQ(with.model_status, without.model_status)
        << "presolve status " << on.presolveStatusToString(with.presolve_status);
    if (with.model_status == HgModelStatus::kOptimal) {
      EXPECT_NEAR(with.objective, without.objective, 1e-9);
      expectCertifiedOptimumWithBasis(on, c.lp);
    }
    // Allowed to stop at "unbounded or infeasible", presolve's verdict still fits the LP.
    on_allowed.setOptionValue("allow_unbounded_or_infeasible", true);
    const Outcome allowed = solve(on_allowed, c.lp, "true");
    if (allowed.model_status == HgModelStatus::kUnboundedOrInfeasible)
      EXPECT_NE(without.model_status, HgModelStatus::kOptimal);
    else
      EXPECT_EQ(allowed.model_status, without.model_status);
  }
}

// x0 + x1 >= 3 with the singleton rows x0 <= 1 and x1 <= 1: under a limit of 3 or 4 reductions
// presolve stops with both columns gone and the first row left violated. That is the LP's
// infeasibility; a presolve status "Reduced to empty" would have the solver report the empty
// model's optimum.
TEST(VavoPresolveSolve, ReductionLimitReachedWithAViolatedRowLeft) {
  const double inf = kHgInf;
  const vavo::HgLp lp = denseLp({{1, 1}, {1, 0}, {0, 1}}, {3, -inf, -inf}, {inf, 1, 1}, {0, 0}, {5, 5}, {1, 1});
  vavo_solver off;
  EXPECT_EQ(solve(off, lp, "false").model_status, HgModelStatus::kInfeasible);
  for (int limit : {3, 4}) {
    SCOPED_TRACE(limit);
    vavo_solver s;
    const Outcome r = solve(s, lp, "true", {{"presolve_reduction_limit", limit}});
    EXPECT_EQ(r.model_status, HgModelStatus::kInfeasible) << vavo::utilModelStatusToString(r.model_status);
    EXPECT_FALSE(s.getSolution().value_valid);
  }
}

// A reduced-LP result other than optimal or unknown is final: no postsolve, and no reduced-space
// solution or basis left to pass for one of the original LP.
TEST(VavoPresolveSolve, NonOptimalReducedResultIsFinal) {
  vavo::HgLp lp;
  ASSERT_TRUE(loadLp("lp/adlittle.mps.gz", lp));
  {
    vavo_solver s;
    const Outcome r = solve(s, lp, "true", {{"simplex_iteration_limit", 1}});
    ASSERT_EQ(r.presolve_status, HgPresolveStatus::kReduced);
    EXPECT_EQ(r.model_status, HgModelStatus::kIterationLimit);
    EXPECT_EQ(r.status, HgStatus::Warning);
    EXPECT_FALSE(s.getSolution().value_valid);
    EXPECT_FALSE(s.getSolution().dual_valid);
    EXPECT_FALSE(s.getBasis().valid);
  }
  {  // infeasible only as an LP; a fixed column gives presolve something to remove first
    const double inf = kHgInf;
    const vavo::HgLp cycle = denseLp({{1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 0}},
                                     {2, 2, 2, -inf}, {inf, inf, inf, 1.4}, {0, 0, 0, 1}, {10, 10, 10, 1},
                                     {1, 2, 3, 1});
    vavo_solver s;
    const Outcome r = solve(s, cycle, "true");
    EXPECT_EQ(r.model_status, HgModelStatus::kInfeasible);
    EXPECT_FALSE(s.getSolution().value_valid);
    EXPECT_FALSE(s.getBasis().valid);
    EXPECT_EQ(r.presolve_status, HgPresolveStatus::kReduced);
  }
}

// The explicit presolve and postsolve calls on a maximisation: the duals mapped back without a basis
// carry the original sense (all of them), and with the reduced basis the clean-up solve certifies it.
TEST(VavoPresolveSolve, ExplicitPostsolveOfAMaximisation) {
  vavo::HgLp lp;
  ASSERT_TRUE(loadLp("lp/adlittle.mps.gz", lp));
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer("lp/adlittle.mps.gz", expected));
  for (double& c : lp.col_cost_) c = -c;
  lp.sense_ = vavo::ObjSense::kMaximize;
  for (bool with_basis : {false, true}) {
    SCOPED_TRACE(with_basis ? "with basis" : "without basis");
    vavo_solver s;
    s.setOptionValue("output_flag", false);
    // The explicit call presolves even when the option says not to.
    s.setOptionValue("presolve", "false");
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.presolve(), HgStatus::Ok);
    ASSERT_EQ(s.getModelPresolveStatus(), HgPresolveStatus::kReduced);
    const vavo::HgLp reduced = s.getPresolvedLp();
    ASSERT_LT(reduced.num_col_, lp.num_col_);
    vavo_solver inner;
    const Outcome r = solve(inner, reduced, "false");
    ASSERT_EQ(r.model_status, HgModelStatus::kOptimal);
    const HgStatus status =
        with_basis ? s.postsolve(inner.getSolution(), inner.getBasis()) : s.postsolve(inner.getSolution());
    EXPECT_NE(status, HgStatus::Error);
    const vavo::HgSolution& x = s.getSolution();
    ASSERT_TRUE(x.value_valid && x.dual_valid);
    EXPECT_NEAR(lp.objectiveValue(x.col_value), -expected, 1e-6 * std::fabs(expected));
    vavo::HgLp colwise = lp;
    colwise.a_matrix_.ensureColwise();
    EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(colwise), x.col_value.data(), x.row_dual.data()));
    if (with_basis)
      expectCertifiedOptimumWithBasis(s, lp);
    else  // the KKT check of a pure postsolve may confirm the optimum
      EXPECT_TRUE(s.getModelStatus() == HgModelStatus::kUnknown || s.getModelStatus() == HgModelStatus::kOptimal);
  }
}

// A point postsolved without duals or basis has nothing that shows it optimal: the check leaves
// "Unknown", for the reduced optimum mapped back and for a feasible point above it alike (a point
// called optimal here only because the unmeasured dual side counted as no violation).
TEST(VavoPresolveSolve, PostsolvedPointWithoutDualsStaysUnknown) {
  vavo::HgLp lp;
  ASSERT_TRUE(loadLp("lp/adlittle.mps.gz", lp));
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer("lp/adlittle.mps.gz", expected));
  vavo::HgLp colwise = lp;
  colwise.a_matrix_.ensureColwise();
  for (bool optimum : {true, false}) {
    SCOPED_TRACE(optimum ? "reduced optimum" : "reduced point without costs");
    vavo_solver s;
    s.setOptionValue("output_flag", false);
    ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
    ASSERT_EQ(s.presolve(), HgStatus::Ok);
    ASSERT_EQ(s.getModelPresolveStatus(), HgPresolveStatus::kReduced);
    vavo::HgLp reduced = s.getPresolvedLp();
    if (!optimum) std::fill(reduced.col_cost_.begin(), reduced.col_cost_.end(), 0.0);
    vavo_solver inner;
    ASSERT_EQ(solve(inner, reduced, "false").model_status, HgModelStatus::kOptimal);
    vavo::HgSolution primal_only;
    primal_only.value_valid = true;
    primal_only.col_value = inner.getSolution().col_value;
    EXPECT_NE(s.postsolve(primal_only), HgStatus::Error);
    const vavo::HgSolution& x = s.getSolution();
    ASSERT_TRUE(x.value_valid);
    EXPECT_FALSE(x.dual_valid);
    EXPECT_TRUE(lp_certificate::feasible(vavo_test::view(colwise), x.col_value.data()));
    const double objective = lp.objectiveValue(x.col_value);
    if (optimum)
      EXPECT_NEAR(objective, expected, 1e-6 * std::fabs(expected));
    else
      EXPECT_GT(objective, expected + 1e-3 * std::fabs(expected));
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kUnknown) << vavo::utilModelStatusToString(s.getModelStatus());
    EXPECT_EQ(s.getInfo().primal_solution_status, vavo::kSolutionStatusFeasible);
    EXPECT_EQ(s.getInfo().dual_solution_status, vavo::kSolutionStatusNone);
    // a dual status of a point without duals is what the solution's own consistency check refuses
    vavo::HgOptions checked;
    checked.debug_level = 1;
    checked.output_flag = false;
    EXPECT_EQ(vavo::debugInfo(checked, lp, vavo::HgBasis(), x, s.getInfo(), s.getModelStatus()),
              vavo::HgDebugStatus::kOk);
  }
}

}  // namespace

}  // namespace vavo_presolve_solve_test
