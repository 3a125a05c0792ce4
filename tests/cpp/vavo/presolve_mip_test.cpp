// MIP presolve (integrality kept) against brute force: small integer programs are enumerated point
// by point before and after presolve; the reduced model must have the same integer optimum, and its
// best point, postsolved, must be an integer point of the original model with that objective.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "vavo/mip/HgIntegers.hpp"
#include "vavo/presolve/HPresolve.hpp"
#include "vavo_test_util.hpp"

namespace {

using vavo::HgLp;
using vavo::HgModelStatus;
using vavo::HgVarType;
using vavo::kHgInf;
using vavo::presolve::HgPostsolveStack;
using vavo::presolve::HPresolve;

// A small LP whose columns are all integer.
struct SmallMip : vavo_test::DenseLp {
  HgLp toLp() const {
    HgLp lp = DenseLp::toLp();
    lp.integrality_.assign(cols(), HgVarType::kInteger);
    return lp;
  }

  bool feasible(const std::vector<double>& x, double tol = 1e-6) const {
    for (int j = 0; j < cols(); ++j) {
      if (x[j] < colLower[j] - tol || x[j] > colUpper[j] + tol) return false;
      if (std::fabs(x[j] - std::round(x[j])) > tol) return false;
    }
    for (int i = 0; i < rows(); ++i) {
      double act = 0;
      for (int j = 0; j < cols(); ++j) act += a[i][j] * x[j];
      if (act < rowLower[i] - tol || act > rowUpper[i] + tol) return false;
    }
    return true;
  }
};

// Best integer point of an HgLp (minimising after sign) in its bounds, an infinite bound cut at
// +-box; false when there is none.
bool enumerate(const HgLp& lp, double box, double& best, std::vector<double>& arg) {
  const int n = lp.num_col_;
  const double sense = lp.sense_ == vavo::ObjSense::kMaximize ? -1.0 : 1.0;
  std::vector<double> lo(n), up(n), x(n);
  for (int j = 0; j < n; ++j) {
    lo[j] = std::ceil(std::max(lp.col_lower_[j], -box) - 1e-9);
    up[j] = std::floor(std::min(lp.col_upper_[j], box) + 1e-9);
    if (lo[j] > up[j]) return false;
    x[j] = lo[j];
  }
  std::vector<std::vector<std::pair<int, double>>> rows(lp.num_row_);
  const auto& m = lp.a_matrix_;
  for (int j = 0; j < n; ++j)
    for (int k = m.start_[j]; k < m.start_[j + 1]; ++k) rows[m.index_[k]].push_back({j, m.value_[k]});
  bool found = false;
  for (;;) {
    bool ok = true;
    for (int i = 0; i < lp.num_row_ && ok; ++i) {
      double act = 0;
      for (auto [j, v] : rows[i]) act += v * x[j];
      ok = act >= lp.row_lower_[i] - 1e-7 && act <= lp.row_upper_[i] + 1e-7;
    }
    if (ok) {
      double v = lp.offset_;
      for (int j = 0; j < n; ++j) v += lp.col_cost_[j] * x[j];
      if (!found || sense * v < sense * best) {
        best = v;
        arg = x;
      }
      found = true;
    }
    int k = 0;
    while (k < n && x[k] >= up[k]) x[k] = lo[k], ++k;
    if (k == n) break;
    x[k] += 1;
  }
  return found;
}

struct Outcome {
  HgModelStatus status;
  HgLp reduced;
  HgPostsolveStack stack;
};

void presolveMip(const SmallMip& p, int limit, Outcome& out, bool mip = true) {
  out.reduced = p.toLp();
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::HgTimer timer;
  timer.start(timer.run_clock);
  out.stack.initializeIndexMaps(out.reduced.num_row_, out.reduced.num_col_);
  HPresolve presolve;
  ASSERT_TRUE(mip ? presolve.okSetInputMip(out.reduced, options, limit, &timer)
                  : presolve.okSetInput(out.reduced, options, limit, &timer));
  out.status = presolve.run(out.stack);
}

void checkAgainstEnumeration(const SmallMip& p, int limit, const std::string& what) {
  SCOPED_TRACE(what + " limit " + std::to_string(limit));
  const HgLp original = p.toLp();
  double best = 0;
  std::vector<double> arg;
  const bool feasible = enumerate(original, 1e9, best, arg);
  Outcome out;
  presolveMip(p, limit, out);
  if (out.status == HgModelStatus::kInfeasible) {
    EXPECT_FALSE(feasible);
    return;
  }
  ASSERT_NE(out.status, HgModelStatus::kUnboundedOrInfeasible);
  const HgLp& r = out.reduced;
  for (int j = 0; j < r.num_col_; ++j) EXPECT_NE(r.integrality_[j], HgVarType::kContinuous) << j;
  double rbest = 0;
  std::vector<double> rarg;
  const bool rfeasible = enumerate(r, 12, rbest, rarg);
  ASSERT_EQ(feasible, rfeasible);
  if (!feasible) return;
  // The reduced model minimises; the original objective is its negation for a maximisation.
  const double sense = p.maximize ? -1.0 : 1.0;
  EXPECT_NEAR(best, sense * rbest, 1e-6);

  vavo::HgSolution sol;
  sol.col_value = rarg;
  sol.row_value.assign(r.num_row_, 0.0);
  const auto& m = r.a_matrix_;
  for (int j = 0; j < r.num_col_; ++j)
    for (int k = m.start_[j]; k < m.start_[j + 1]; ++k) sol.row_value[m.index_[k]] += m.value_[k] * rarg[j];
  sol.value_valid = true;
  sol.dual_valid = false;
  vavo::HgBasis basis;
  basis.valid = false;
  vavo::HgOptions options;
  options.output_flag = false;
  out.stack.undo(options, sol, basis);
  ASSERT_EQ(static_cast<int>(sol.col_value.size()), p.cols());
  EXPECT_TRUE(p.feasible(sol.col_value));
  EXPECT_NEAR(p.objective(sol.col_value), best, 1e-6);
}

SmallMip randomMip(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  SmallMip p;
  const int n = pick(2, 5), m = pick(1, 4);
  for (int j = 0; j < n; ++j) {
    const bool binary = pick(0, 1) == 1;
    p.colLower.push_back(binary ? 0 : pick(-2, 0));
    p.colUpper.push_back(binary ? 1 : pick(1, 4));
    p.cost.push_back(pick(-4, 4));
  }
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    const bool halves = pick(0, 3) == 0;  // rows that only an integral scale makes integral
    for (int j = 0; j < n; ++j)
      if (pick(0, 2) != 0) row[j] = pick(-3, 3) * (halves ? 0.5 : 1.0);
    p.a.push_back(row);
    const double rhs = pick(-3, 6) + (pick(0, 3) == 0 ? 0.5 : 0.0);
    switch (pick(0, 3)) {
      case 0: p.rowLower.push_back(-kHgInf), p.rowUpper.push_back(rhs); break;
      case 1: p.rowLower.push_back(rhs), p.rowUpper.push_back(kHgInf); break;
      case 2: p.rowLower.push_back(rhs), p.rowUpper.push_back(rhs); break;
      default: p.rowLower.push_back(rhs - pick(1, 3)), p.rowUpper.push_back(rhs); break;
    }
  }
  p.maximize = pick(0, 3) == 0;
  return p;
}

TEST(PresolveMip, RandomIntegerProgramsKeepTheirOptimum) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    const SmallMip p = randomMip(seed);
    for (int limit : {-1, 0, 1, 3}) checkAgainstEnumeration(p, limit, "seed " + std::to_string(seed));
  }
}

// min x + 2y with 2x + y >= 3, x + y <= 5: x is cheaper and helps the >= row more, so y, which a
// row locks downwards, is fixed at 0 by the pairwise dominance search of the MIP driver.
TEST(PresolveMip, PairwiseDominanceActsInTheMipDriver) {
  SmallMip p;
  p.a = {{2, 1}, {1, 1}};
  p.rowLower = {3, -kHgInf};
  p.rowUpper = {kHgInf, 5};
  p.colLower = {0, 0};
  p.colUpper = {4, 4};
  p.cost = {1, 2};
  checkAgainstEnumeration(p, -1, "dominance");
  Outcome out;
  presolveMip(p, -1, out);
  bool yFixed = false;
  for (const auto& r : out.stack.reductions)
    if (r.first == HgPostsolveStack::ReductionType::kFixedCol) yFixed = true;
  EXPECT_TRUE(yFixed);
  for (int j = 0; j < out.reduced.num_col_; ++j) EXPECT_NE(out.stack.getOrigColIndex(j), 1);
}

// Unsatisfiable integer rows: presolve either proves it or hands back a model without integer points.
TEST(PresolveMip, IntegerInfeasibility) {
  SmallMip p;
  p.a = {{2, 2}};
  p.rowLower = {3};
  p.rowUpper = {3};
  p.colLower = {0, 0};
  p.colUpper = {3, 3};
  p.cost = {1, 1};
  checkAgainstEnumeration(p, -1, "even sum");
}

TEST(PresolveMip, IntegralScale) {
  struct Case {
    std::vector<double> values;
    bool found;
  };
  const std::vector<Case> cases = {{{2, 4}, true},          {{0.5, 0.25, 3}, true}, {{1, 1.0 / 3, 0.2}, true},
                                   {{std::sqrt(2.0), 1}, false}, {{}, false},            {{0, 0}, false},
                                   {{-1.5, 2.5, 0}, true}};
  for (const Case& c : cases) {
    const double s = vavo::HgIntegers::integralScale(c.values, 1e-9, 1e-9);
    EXPECT_EQ(s > 0, c.found);
    for (double v : c.values) EXPECT_NEAR(v * s, std::round(v * s), 1e-9);
  }
}

// Rows over integer columns only: rounding of an integer-scaled row (0.5x + 0.5y <= 0.7 is x + y <= 1),
// a row whose rounded sides cross, and strengthening by a candidate scale of a row with one side.
TEST(PresolveMip, IntegerRowsKeepTheirPoints) {
  struct Case {
    std::string name;
    SmallMip p;
  };
  std::vector<Case> cases;
  {
    SmallMip p;
    p.a = {{0.5, 0.5}};
    p.rowLower = {-kHgInf};
    p.rowUpper = {0.7};
    p.colLower = {0, 0};
    p.colUpper = {10, 10};
    p.cost = {-1, -2};
    cases.push_back({"rounded", p});
    p.a = {{0.5, 0.5}, {1, -1}};
    p.rowLower = {0.6, -kHgInf};
    p.rowUpper = {0.9, 0};
    cases.push_back({"crossing sides", p});
  }
  {
    SmallMip p;
    p.a = {{3, 3, 2}};
    p.rowLower = {4};
    p.rowUpper = {kHgInf};
    p.colLower = {0, 0, 0};
    p.colUpper = {1, 1, 1};
    p.cost = {2, 3, 1};
    cases.push_back({"candidate scale", p});
    p.a = {{2.6, 1.3, 3.9}, {1, 1, 1}};
    p.rowLower = {-kHgInf, 1};
    p.rowUpper = {5.2, kHgInf};
    p.colUpper = {3, 3, 3};
    p.cost = {-3, -1, -4};
    cases.push_back({"scaled by ten over thirteen", p});
    p.a = {{1.7, 2.3, 0.9}};
    p.rowLower = {-kHgInf};
    p.rowUpper = {4.1};
    p.cost = {-2, -3, -1};
    cases.push_back({"no integral scale, one side", p});
  }
  for (const Case& c : cases)
    for (int limit : {-1, 0, 1}) checkAgainstEnumeration(c.p, limit, c.name);
}

}  // namespace
