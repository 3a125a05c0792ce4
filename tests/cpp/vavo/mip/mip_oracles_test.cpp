// Oracles of the MIP's reductions on small pure-integer models whose points are enumerated:
// propagation keeps every feasible point, backtracking restores bounds and activities exactly,
// reduced-cost fixing keeps an optimal point, and a point broken in the original model is repaired.
#include <memory>
#include <random>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_oracles_test {

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgDomain;
using vavo::HgDomainChange;
using vavo::HgVarType;

using Fixture = mip_test::SetUpMip;

DenseMip randomIntegerMip(std::mt19937& rng, int maxCols) {
  std::uniform_int_distribution<int> coef(-4, 4);
  DenseMip p;
  const int n = 2 + static_cast<int>(rng() % (maxCols - 1));
  const int m = 1 + static_cast<int>(rng() % 4);
  for (int j = 0; j < n; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(rng() % 3 == 0 ? -1 : 0);
    p.colUpper.push_back(p.colLower.back() + 1 + static_cast<double>(rng() % 3));
    p.cost.push_back(coef(rng));
  }
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n);
    for (double& a : row) a = rng() % 3 == 0 ? 0 : coef(rng);
    p.a.push_back(row);
    const double rhs = coef(rng);
    const int type = static_cast<int>(rng() % 3);
    p.rowLower.push_back(type == 0 ? -vavo::kHgInf : rhs - (type == 2 ? 0 : rng() % 2));
    p.rowUpper.push_back(type == 1 ? vavo::kHgInf : rhs + (type == 2 ? 0 : rng() % 2));
  }
  return p;
}

std::vector<std::vector<double>> feasiblePoints(const DenseMip& p) {
  const vavo::HgLp lp = p.toLp();
  std::vector<std::vector<double>> points;
  std::vector<double> x = p.colLower;
  for (;;) {
    if (mip_test::violation(lp, x) <= 1e-9) points.push_back(x);
    size_t k = 0;
    for (; k < x.size(); ++k) {
      if (x[k] < p.colUpper[k]) {
        x[k] += 1;
        break;
      }
      x[k] = p.colLower[k];
    }
    if (k == x.size()) break;
  }
  return points;
}

bool inside(const HgDomain& dom, const std::vector<double>& x) {
  for (size_t j = 0; j < x.size(); ++j)
    if (x[j] < dom.colLower[j] - 1e-9 || x[j] > dom.colUpper[j] + 1e-9) return false;
  return true;
}

struct Snapshot {
  std::vector<double> lower, upper, minAct, maxAct;
  std::vector<int> minInf, maxInf;
  explicit Snapshot(const HgDomain& d) : lower(d.colLower), upper(d.colUpper), minInf(d.rowMinInfCount), maxInf(d.rowMaxInfCount) {
    for (const auto& a : d.rowMinActivity) minAct.push_back(static_cast<double>(a));
    for (const auto& a : d.rowMaxActivity) maxAct.push_back(static_cast<double>(a));
  }
};

void expectRestored(const Snapshot& s, const HgDomain& d) {
  EXPECT_EQ(s.lower, d.colLower);
  EXPECT_EQ(s.upper, d.colUpper);
  EXPECT_EQ(s.minInf, d.rowMinInfCount);
  EXPECT_EQ(s.maxInf, d.rowMaxInfCount);
  for (size_t i = 0; i < s.minAct.size(); ++i) {
    EXPECT_NEAR(s.minAct[i], static_cast<double>(d.rowMinActivity[i]), 1e-12 * std::max(1.0, std::fabs(s.minAct[i])));
    EXPECT_NEAR(s.maxAct[i], static_cast<double>(d.rowMaxActivity[i]), 1e-12 * std::max(1.0, std::fabs(s.maxAct[i])));
  }
}

TEST(MipDomain, PropagationKeepsFeasiblePointsAndBacktrackingRestores) {
  std::mt19937 rng(5);
  int infeasibleProofs = 0, tightenings = 0;
  for (int t = 0; t < 200; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    const DenseMip p = randomIntegerMip(rng, 6);
    const std::vector<std::vector<double>> points = feasiblePoints(p);
    Fixture f(p.toLp());
    if (f.mip->modelStatus != vavo::HgModelStatus::kNotset) {
      // The setup proved the model infeasible: it has no point then.
      EXPECT_EQ(f.mip->modelStatus, vavo::HgModelStatus::kInfeasible);
      EXPECT_TRUE(points.empty());
      continue;
    }
    HgDomain dom = f.mip->mipData->domain;
    for (const auto& x : points) ASSERT_TRUE(inside(dom, x));
    // Branchings: each keeps the points that satisfy it; propagation must keep all of those.
    std::vector<std::pair<Snapshot, HgDomainChange>> levels;
    for (int step = 0; step < 12; ++step) {
      if (!levels.empty() && (rng() % 3 == 0 || dom.infeasible)) {
        dom.backtrack();
        expectRestored(levels.back().first, dom);
        levels.pop_back();
        continue;
      }
      const int col = static_cast<int>(rng() % p.cost.size());
      const double l = dom.colLower[col], u = dom.colUpper[col];
      if (l == u) continue;
      const double v = l + static_cast<double>(rng() % static_cast<unsigned>(u - l));
      const HgDomainChange ch = rng() % 2 ? HgDomainChange{v + 1, col, HgBoundType::kLower}
                                          : HgDomainChange{v, col, HgBoundType::kUpper};
      levels.emplace_back(Snapshot(dom), ch);
      const size_t before = dom.domainChangeStack.size();
      dom.changeBound(ch, HgDomain::Reason::branching());
      dom.propagate();
      if (dom.domainChangeStack.size() > before + 1) ++tightenings;
      auto consistent = [&](const std::vector<double>& x) {
        for (const auto& lv : levels) {
          const HgDomainChange& c = lv.second;
          if (c.boundType == HgBoundType::kLower ? x[c.column] < c.boundValue : x[c.column] > c.boundValue)
            return false;
        }
        return true;
      };
      bool any = false;
      for (const auto& x : points) {
        if (!consistent(x)) continue;
        any = true;
        EXPECT_FALSE(dom.infeasible);
        EXPECT_TRUE(inside(dom, x));
      }
      if (dom.infeasible) {
        EXPECT_FALSE(any);
        ++infeasibleProofs;
      }
    }
    while (!levels.empty()) {
      dom.backtrack();
      expectRestored(levels.back().first, dom);
      levels.pop_back();
    }
  }
  EXPECT_GT(infeasibleProofs, 10);
  EXPECT_GT(tightenings, 10);
}

TEST(MipRedcostFixing, KeepsAnOptimalPoint) {
  std::mt19937 rng(9);
  int fixings = 0;
  for (int t = 0; t < 120; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    const DenseMip p = randomIntegerMip(rng, 7);
    const vavo::HgLp lp = p.toLp();
    const std::vector<std::vector<double>> points = feasiblePoints(p);
    if (points.empty()) continue;
    double best = vavo::kHgInf;
    for (const auto& x : points) best = std::min(best, mip_test::objective(lp, x));
    Fixture f(lp);
    if (f.mip->modelStatus != vavo::HgModelStatus::kNotset) continue;
    vavo::HgMipSolverData& d = *f.mip->mipData;
    d.lpRelaxation.loadModel();
    if (d.evaluateRootLp() != vavo::HgLpRelaxation::Status::kOptimumFound) continue;
    // The cutoff at the optimum: every optimal point must survive the lurking bounds.
    d.upperLimit = best;
    d.redcostFixing.propagateRootRedcost(*f.mip);
    HgDomain local = d.domain;
    d.redcostFixing.propagateRedCost(*f.mip, local, d.lpRelaxation);
    for (const HgDomain* dom : {&d.domain, &local}) {
      ASSERT_FALSE(dom->infeasible);
      bool kept = false;
      for (const auto& x : points)
        if (mip_test::objective(lp, x) <= best + 1e-9 && inside(*dom, x)) kept = true;
      EXPECT_TRUE(kept);
    }
    for (size_t j = 0; j < p.cost.size(); ++j)
      if (d.domain.colLower[j] > lp.col_lower_[j] || d.domain.colUpper[j] < lp.col_upper_[j]) ++fixings;
  }
  EXPECT_GT(fixings, 10);
}

// Lurking bounds of wide integer columns keep every point below the cutoff: min 1.5 x + 2 y + 2 w,
// x + 2 y + 2 w >= 3, y and w in [0, 10]. The root LP has objective 3 with x = 0 at a reduced cost
// of 0.5; under the cutoff 3.5 + tolerance of the point (0, 2, 0) the point (1, 1, 0) of objective
// 3.5 must stay. With x in [0, 2000] the bounds are sampled in steps of 2, and a cutoff that counted
// the step instead of the one unit above the bound fixed x at 0; with x in [0, 3e9] the sampled
// bounds past 2^31 do not fit the bound store.
TEST(MipRedcostFixing, WideColumnsKeepThePointsBelowTheCutoff) {
  for (const double width : {2000.0, 3e9}) {
    SCOPED_TRACE("x up to " + std::to_string(width));
    DenseMip p;
    p.a = {{1, 2, 2}};
    p.rowLower = {3};
    p.rowUpper = {vavo::kHgInf};
    p.colLower = {0, 0, 0};
    p.colUpper = {width, 10, 10};
    p.cost = {1.5, 2, 2};
    p.type.assign(3, HgVarType::kInteger);
    const vavo::HgLp lp = p.toLp();
    const std::vector<double> below = {1, 1, 0};
    ASSERT_LE(mip_test::violation(lp, below), 0);
    Fixture f(lp);
    vavo::HgMipSolverData& d = *f.mip->mipData;
    d.lpRelaxation.loadModel();
    ASSERT_EQ(d.lpRelaxation.run(), vavo::HgLpRelaxation::Status::kOptimumFound);
    ASSERT_NEAR(d.lpRelaxation.getSolution().col_dual[0], 0.5, 1e-9);
    const double lpObjective = d.lpRelaxation.getLpSolver().getInfo().objective_function_value;
    ASSERT_NEAR(lpObjective, 3, 1e-9);
    d.redcostFixing.addRootRedcost(*f.mip, d.lpRelaxation.getSolution().col_dual, lpObjective);
    d.upperLimit = 3.5 + d.feasibilityTolerance;
    ASSERT_LT(mip_test::objective(lp, below), d.upperLimit);
    d.redcostFixing.propagateRootRedcost(*f.mip);
    EXPECT_FALSE(d.domain.infeasible);
    EXPECT_TRUE(inside(d.domain, below));
  }
}

// Lurking bounds of a column whose bound lies beyond the 32-bit range are not recorded: min x + y
// with y >= 0, y in [0, 10] and x >= 3e9 (or min -x + y with x <= -3e9), integers,
// x at its bound with a reduced cost of magnitude 1, under a cutoff half a unit above the LP
// optimum, which the optimum (x at its bound, y = 0) meets. That bound truncated to a 32-bit int
// reads as -2^31, and x <= -2^31 (or x >= -2^31) left no point at all.
TEST(MipRedcostFixing, BoundsBeyondThe32BitRangeKeepTheOptimum) {
  for (const double bound : {3e9, -3e9}) {
    SCOPED_TRACE("x at " + std::to_string(bound));
    DenseMip p;
    p.a = {{0, 1}};
    p.rowLower = {0};
    p.rowUpper = {vavo::kHgInf};
    p.colLower = {bound > 0 ? bound : -vavo::kHgInf, 0};
    p.colUpper = {bound > 0 ? vavo::kHgInf : bound, 10};
    p.cost = {bound > 0 ? 1.0 : -1.0, 1};
    p.type.assign(2, HgVarType::kInteger);
    const vavo::HgLp lp = p.toLp();
    const std::vector<double> optimum = {bound, 0};
    ASSERT_LE(mip_test::violation(lp, optimum), 0);
    Fixture f(lp);
    vavo::HgMipSolverData& d = *f.mip->mipData;
    d.lpRelaxation.loadModel();
    ASSERT_EQ(d.lpRelaxation.run(), vavo::HgLpRelaxation::Status::kOptimumFound);
    ASSERT_NEAR(std::fabs(d.lpRelaxation.getSolution().col_dual[0]), 1, 1e-9);
    const double lpObjective = d.lpRelaxation.getLpSolver().getInfo().objective_function_value;
    ASSERT_NEAR(lpObjective, mip_test::objective(lp, optimum), 1e-6);
    d.redcostFixing.addRootRedcost(*f.mip, d.lpRelaxation.getSolution().col_dual, lpObjective);
    d.upperLimit = lpObjective + 0.5;
    d.redcostFixing.propagateRootRedcost(*f.mip);
    EXPECT_FALSE(d.domain.infeasible);
    EXPECT_TRUE(inside(d.domain, optimum));
  }
}

// A point with a value that is not a number passes no check: every comparison with it is false, so
// read as they stand the bound and row tests of a free column would let it through, and with no
// incumbent yet it would become the incumbent.
TEST(MipIncumbent, PointsWithoutANumberPassNoCheck) {
  DenseMip p;  // x integer in [0, 5], z free; x + z >= 1
  p.a = {{1, 1}};
  p.rowLower = {1};
  p.rowUpper = {vavo::kHgInf};
  p.colLower = {0, -vavo::kHgInf};
  p.colUpper = {5, vavo::kHgInf};
  p.cost = {1, 0};
  p.type = {HgVarType::kInteger, HgVarType::kContinuous};
  Fixture f(p.toLp());
  vavo::HgMipSolverData& d = *f.mip->mipData;
  ASSERT_TRUE(d.incumbent.empty());
  for (const double bad : {std::nan(""), vavo::kHgInf}) {
    const std::vector<double> point = {1, bad};
    EXPECT_FALSE(d.checkSolution(point));
    EXPECT_FALSE(d.trySolution(point, vavo::kSolutionSourceNone));
    EXPECT_TRUE(d.incumbent.empty());
  }
  EXPECT_TRUE(d.checkSolution({1, 0}));
}

TEST(MipIncumbent, BrokenPointIsRepairedByTheFixedLp) {
  // x + y >= 3.5 with x integer in [0, 5] and y continuous in [0, 10]; minimise x + 2y.
  DenseMip p;
  p.a = {{1, 1}};
  p.rowLower = {3.5};
  p.rowUpper = {vavo::kHgInf};
  p.colLower = {0, 0};
  p.colUpper = {5, 10};
  p.cost = {1, 2};
  p.type = {HgVarType::kInteger, HgVarType::kContinuous};
  Fixture f(p.toLp());
  vavo::HgMipSolverData& d = *f.mip->mipData;
  const double t = d.transformNewIntegerFeasibleSolution({2.0000001, 0.0}, true);
  EXPECT_EQ(d.repairLpCount, 1);
  EXPECT_EQ(d.repairLpFeasibleCount, 1);
  EXPECT_NEAR(t, 5.0, 1e-9);
  ASSERT_EQ(f.mip->solution.size(), 2u);
  EXPECT_NEAR(f.mip->solution[0], 2.0, 1e-9);
  EXPECT_NEAR(f.mip->solution[1], 1.5, 1e-9);
  EXPECT_LE(mip_test::violation(f.lp, f.mip->solution), 1e-9);
  // A point no fixed LP can repair is never stored as clean, nor given a finite objective.
  const double u = d.transformNewIntegerFeasibleSolution({std::nan(""), 0.0}, true);
  EXPECT_FALSE(std::isfinite(u));
  EXPECT_NEAR(f.mip->solutionObjective, 5.0, 1e-9);
}

}  // namespace

}  // namespace vavo_mip_mip_oracles_test
