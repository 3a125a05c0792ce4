// Models at the edge of the tolerances, each a wrong answer once: integer columns with fractional
// bounds, rows scaled to 1e9, big-M rows whose integers are within the tolerance of an integer,
// and an objective bound below the optimum. Every answer is held against enumeration: of every
// integer point (continuous parts by ULMO), or of every set of open facilities.
#include <algorithm>
#include <optional>
#include <random>

#include "vavo/mip/mip_enumeration.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo_mip_mip_tolerance_test {

namespace {

using mip_test::addRow;
using mip_test::DenseMip;
using vavo::HgModelStatus;
using vavo::HgVarType;

const double kInf = vavo::kHgInf;

DenseMip integers(std::vector<std::pair<double, double>> bounds, std::vector<double> cost) {
  DenseMip p;
  for (const auto& [lo, up] : bounds) {
    p.colLower.push_back(lo);
    p.colUpper.push_back(up);
    p.type.push_back(HgVarType::kInteger);
  }
  p.cost = std::move(cost);
  return p;
}

// The largest violation of the point with its integer columns rounded to integers.
double roundedViolation(const vavo::HgLp& lp, std::vector<double> x) {
  for (int j = 0; j < lp.num_col_; ++j)
    if (lp.integrality_[j] == HgVarType::kInteger) x[j] = std::round(x[j]);
  return mip_test::violationBeyondRounding(lp, x);
}

// Solves through the solver object, presolve on and off, and holds verdict and optimum against the
// oracle; an optimum's point must be feasible with its integers rounded.
void expectAnswer(const char* name, const vavo::HgLp& lp, bool feasible, double optimum) {
  for (const char* presolve : {"true", "false"}) {
    SCOPED_TRACE(std::string(name) + ", presolve " + presolve);
    vavo::vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("presolve", presolve);
    s.setOptionValue("time_limit", 60.0);
    ASSERT_NE(s.passModel(lp), vavo::HgStatus::Error);
    s.run();
    if (!feasible) {
      EXPECT_EQ(s.getModelStatus(), HgModelStatus::kInfeasible) << vavo::utilModelStatusToString(s.getModelStatus());
      continue;
    }
    ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal) << vavo::utilModelStatusToString(s.getModelStatus());
    const std::vector<double>& x = s.getSolution().col_value;
    EXPECT_LE(roundedViolation(lp, x), 1e-6);
    EXPECT_NEAR(mip_test::objective(lp, x), optimum, 1e-6 * std::max(1.0, std::fabs(optimum)));
  }
}

TEST(MipTolerances, FractionalBoundsAndScaledRowsAgreeWithEnumeration) {
  struct Case {
    const char* name;
    DenseMip p;
    // Where the enumeration's LPs do not settle: the optimum of every integer point by glpsol, cbc's too.
    std::optional<double> optimum;
  };
  std::vector<Case> cases;
  // An integer column with fractional bounds one unit apart in an equation with a binary: x - 2 y = b.
  for (const auto& [lo, up] : {std::pair<double, double>{2.5, 3.5}, {-3.3, -2.3}, {-0.5, 0.5}, {2.5, 3.6}})
    for (double b : {1.0, -3.0, -1.0, 0.0}) {
      DenseMip p = integers({{lo, up}, {0, 1}}, {1, 1});
      addRow(p, {1, -2}, b, b);
      cases.push_back({"width-one bounds in an equation", p});
    }
  {
    DenseMip p = integers({{-1, 4}, {-0.75, 0}, {-1, 2.9}, {0, 4}, {0, 1}}, {0, 0, 6, 7, 0});
    addRow(p, {1, 0, 0, -2, 0}, 1, 1);
    addRow(p, {-5, 4, -3, 0, -3}, -kInf, -15);
    cases.push_back({"fractional bounds, one of them rounding to a fixed column", p});
  }
  {
    // A worst-case bound of 4e-9 on x2 (coefficient 7.5e8 once the row is scaled) is no zero.
    DenseMip p = integers({{0, 2}, {1, 4}, {-2, 1}}, {-6, 0, 3});
    addRow(p, {4, 4, -3e9}, -kInf, 3);
    addRow(p, {-5e9, -5e9, -3e9}, -kInf, -1e9);
    addRow(p, {-3e5, 0, 1}, -kInf, 1);
    cases.push_back({"dual fixing against a coefficient of 3e9", p});
  }
  {
    // 3 x0 - 4e9 x1 = 5 does not make x1 an implied integer.
    DenseMip p = integers({{1, 3}, {0, 2}}, {-3, 1});
    addRow(p, {3, -4e9}, 5, 5);
    cases.push_back({"an equation with a coefficient of 4e9", p});
  }
  {
    // 4 x0 + 3e8 x4 = 4: the bounds that x0's substitution hands to x4 are 4e-8 and 5.3e-8.
    DenseMip p = integers({{-3, -2}, {-3, 0}, {-1, 0}, {-2, 1}, {0, 3}}, {-4, -5, 2, 4, 3});
    addRow(p, {4, 0, 0, 0, 3e8}, 4, 4);
    cases.push_back({"a doubleton equation with a coefficient of 3e8", p});
  }
  {
    DenseMip p = integers({{-1, 1}, {-2, 1}, {-2, 1}}, {6, -3, -3});
    addRow(p, {0, -1, 3e8}, 4, 4);
    addRow(p, {0, 1e8, 0}, -kInf, 5);
    cases.push_back({"a doubleton equation with a coefficient of 3e8, kept column first", p});
  }
  {
    DenseMip p = integers({{-1, 2}, {-1, 1}, {-3, -1}, {-3, 0}, {-1, 0}}, {-4, 5, -2, 3, 0});
    addRow(p, {-4, -4e7, -3, -2, -1}, -kInf, -4);
    cases.push_back({"a row with one coefficient of 4e7", p});
  }
  {
    // Once x2 leaves with the second row, x0 is a free column of a ranged row whose dual is 2e-9:
    // the cost puts the row at its lower side (optimum -1), its upper side gives 2.
    DenseMip p = integers({{2.5, 5}, {-4, -3}, {-kInf, kInf}}, {2, 2, 0});
    p.type[0] = p.type[2] = HgVarType::kContinuous;
    addRow(p, {1e9, 1e9, 0}, -5e8, 1e9);
    addRow(p, {1, 0, -1}, 0, 1);
    cases.push_back({"a free column in a ranged row with coefficients of 1e9", p});
  }
  {
    // Once x0 leaves with the equation, x1 is parallel to y at a scale of 2.5e-8, with costs 0 and 3
    // per unit: no tie of costs (optimum 3 at y = 1; y = 0 gives 0).
    DenseMip p = integers({{-kInf, 15}, {0, kInf}, {0, 1}}, {0, 0, 3});
    p.maximise = true;
    p.type[0] = p.type[1] = HgVarType::kContinuous;
    addRow(p, {4, 1, 0}, -24, -15.5);
    addRow(p, {-3e5, 0, 3e12}, 3000001200000, 3000001200000);
    cases.push_back({"a continuous column parallel to a binary at a scale of 2.5e-8", p});
  }
  {
    // Activities of 1e12 lie 1.2e-4 apart in double precision: no point meets the equation within 1e-6.
    DenseMip p = integers({{0, 5}, {0, 3}, {0, 3}}, {-3, -1, 0});
    p.type[0] = HgVarType::kContinuous;
    addRow(p, {-6e11, 2e11, 1e11}, -328369147485.35364, -328369147485.35364);
    addRow(p, {1, 1, 1}, -kInf, 7);
    cases.push_back({"an equation with coefficients of 6e11", p});
  }
  {
    // r1 is r0 times 7000 with the other side: together an equation, their sides 3.1e-5 apart in r1's
    // units by rounding. Substituting the free x3 out of r0 empties r1 but for that residue, and the
    // postsolved point misses r1 by as much (optimum -43).
    DenseMip p = integers({{0, kInf}, {0, 10}, {0, 1}, {-kInf, kInf}}, {0, -4, -3, 0});
    p.type[0] = p.type[3] = HgVarType::kContinuous;
    addRow(p, {-2e6, -1.5e6, -2.5e6, -2e6}, -27615521.1668017, kInf);
    addRow(p, {-1.4e10, -1.05e10, -1.75e10, -1.4e10}, -kInf, -193308648167.6119);
    cases.push_back({"an inequality and its multiple by 7000 that meet within rounding", p});
  }
  {
    // r3 is r1 times -2.1 but for a last place of x0's coefficient: x0 out of r1 leaves r3 a
    // coefficient and a side of rounding size, which stay together (optimum -36.097 at x0 = 3, x2 = 1).
    DenseMip p = integers({{0.7, 4.2}, {0, 12.320108857025375}, {0, 1}, {0, 3.5}}, {0, -4, -5, 1});
    p.type[1] = HgVarType::kContinuous;
    addRow(p, {1, 0, -1e7, 0}, -kInf, 0);
    addRow(p, {-3e4, 0, 3e11, 0}, 299999910000, 299999910000);
    addRow(p, {9e4, 0, -9e11, 0}, -899999730000, kInf);
    addRow(p, {62999.99999999999, 0, -6.3e11, 0}, -629999811000, -629999811000);
    addRow(p, {0, 1, -1000, 0}, -kInf, 0);
    addRow(p, {-2, 0, 5, -4}, -13, -13);
    addRow(p, {1, 0, 0, -5}, -37, kInf);
    addRow(p, {2, 0, 6, 0}, -18, kInf);
    addRow(p, {2, 6, -1, -3}, 47.14587063405485, kInf);
    addRow(p, {-1000, 1000, 0, 0}, 5524.311772342475, 5524.311772342475);
    cases.push_back({"a near multiple of an equation by -2.1", p});
  }
  {
    // The optimum's point meets r0 at 1e-6 plus a rounding unit: the MIP's row test and the final check
    // must agree.
    DenseMip p = integers({{0, 1}, {-4, 1}}, {0, -2});
    p.maximise = true;
    p.type[1] = HgVarType::kContinuous;
    addRow(p, {1, -2}, -kInf, 2);
    addRow(p, {3, 1}, 1, 5);
    cases.push_back({"a point at the tolerance of a row", p});
  }
  {
    // At x1 = -2, x2 = 1 (optimum -7) r0 and r6 fix x3 9e-10 apart, r6's rounding unit of 6e-8 over 30.
    // x3 out of r6 and x1 out of r3 leave r0 a singleton row whose side is a rounding unit below
    // x2 = 1. ULMO's continuous part at that point ends abnormal.
    DenseMip p = integers({{-kInf, 18.39529108201311}, {-2, 1.5}, {0, 1}, {-kInf, kInf}}, {0, 2, -3, 0});
    p.maximise = true;
    p.type[0] = p.type[3] = HgVarType::kContinuous;
    addRow(p, {0, 3000, -4000, 6000}, -59666.99616271106, -59666.99616271106);
    addRow(p, {1, 0, -1e7, 0}, -kInf, 0);
    addRow(p, {1, 3, 0, -4}, 39.509851900625904, kInf);
    addRow(p, {0, 6, 6, 0}, -6, -6);
    addRow(p, {3, 0, -4, 0}, -kInf, 41.195563376455596);
    addRow(p, {0, 0, -1e7, 1}, -kInf, 0);
    addRow(p, {0, 0, 3e8, -30}, 300000248.3349808, 300000248.3349808);
    addRow(p, {0, 5, 4, 0}, -8.5, kInf);
    addRow(p, {-60, -50, 0, 0}, -673.911267529112, kInf);
    cases.push_back({"an equation with terms of 3e8 that fixes a free column within their rounding", p, -7.0});
  }
  {
    // At (-2e-9, -1) r1 takes a dual of -6e-9, within the dual tolerance, while r1 can move by 1e9:
    // that LP objective of 5 is no bound (the optimum is 4 at (-2, -2), r0 tight).
    DenseMip p = integers({{-2, 1}, {-3, 0}}, {3, -5});
    addRow(p, {30000, -50000}, 40000, kInf);
    addRow(p, {-5e8, 1}, 0, kInf);
    addRow(p, {2e6, 1e6}, -kInf, 1e6);
    cases.push_back({"a dual of wrong sign within the tolerance on a row with a coefficient of 5e8", p});
  }
  for (const Case& c : cases) {
    if (c.optimum) {
      expectAnswer(c.name, c.p.toLp(), true, *c.optimum);
      continue;
    }
    const mip_test::Brute b = mip_test::bruteForce(c.p);
    expectAnswer(c.name, c.p.toLp(), b.verdict == mip_test::Verdict::kOptimal, b.objective);
  }
}

struct SearchResult {
  HgModelStatus status;
  std::vector<double> solution;
};

// The search alone: no presolve, and so no solve again without it to make an answer good.
SearchResult searchAlone(const vavo::HgLp& lp, bool zero_gap) {
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = std::getenv("MIP_TEST_LOG") != nullptr;
  options.presolve = "false";
  if (zero_gap) options.mip_rel_gap = options.mip_abs_gap = 0;
  options.time_limit = 10;
  const vavo::HgSolution start;
  vavo::HgMipSolver mip(callback, options, lp, start);
  mip.run();
  return {mip.modelStatus, mip.solution};
}

// The MIP solver on its own, presolve on: the solver object's second road (without presolve, kept
// when it finds better) must not be what makes the answer right.
void expectPresolvedAnswer(const char* name, const vavo::HgLp& lp, bool feasible, double optimum) {
  SCOPED_TRACE(name);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = std::getenv("MIP_TEST_LOG") != nullptr;
  options.time_limit = 60;
  const vavo::HgSolution start;
  vavo::HgMipSolver mip(callback, options, lp, start);
  mip.run();
  if (!feasible) {
    EXPECT_EQ(mip.modelStatus, HgModelStatus::kInfeasible) << vavo::utilModelStatusToString(mip.modelStatus);
    return;
  }
  ASSERT_EQ(mip.modelStatus, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(mip.modelStatus);
  EXPECT_LE(roundedViolation(lp, mip.solution), 1e-6);
  EXPECT_NEAR(mip_test::objective(lp, mip.solution), optimum, 1e-6 * std::max(1.0, std::fabs(optimum)));
}

// Integer rows of terms of 1e9 to 1e12 that the presolve scales to integers: sides, residues and
// transformed bounds taken within the tolerance of the scaled row rather than of the row.
TEST(MipTolerances, IntegralRowsScaledByPresolveKeepTheirPoints) {
  struct Case {
    const char* name;
    DenseMip p;
    std::optional<double> optimum;  // where x0's range is too wide to enumerate
  };
  std::vector<Case> cases;
  {
    // Scaled by 1e-10 the side is 1.99999999995: x1 - x0 <= 2 would admit (-1, 1), 0.5 off the row.
    DenseMip p = integers({{-1, 1}, {-1, 1}}, {1, -1});
    addRow(p, {-1e10, 1e10}, -kInf, 19999999999.5);
    cases.push_back({"a side of 19999999999.5 over coefficients of 1e10", p});
  }
  {
    // Scaled by the inexact 1/99999999999 the side comes out a last place above -2.
    DenseMip p = integers({{-2, 2}, {-2, 2}}, {1, 1});
    addRow(p, {99999999999, 99999999999}, -199999999998, kInf);
    cases.push_back({"a side of -199999999998 over coefficients of 99999999999", p});
  }
  {
    // The gcd 5e10 leaves x2 out: 3 x2 = 49999999997 (mod 5e10) gives x2 = -1 (mod 5e10), which the
    // inverse 16666666667 times 49999999997 keeps only in integer arithmetic (the product passes 2^53).
    DenseMip p = integers({{0, 2}, {0, 2}, {-1, 0}}, {1, 2, 1});
    addRow(p, {5e10, 5e10, 3}, 49999999997, 49999999997);
    cases.push_back({"a residue modulo 5e10", p});
  }
  {
    // x2 = 1e9 x2' + 1 with x2 >= 3 needs x2' >= 2e-9, that is x2' >= 1: x0 + x1 <= 1 (optimum -1).
    DenseMip p = integers({{0, 5}, {0, 5}, {3, 3e9}}, {-1, -1, 0});
    addRow(p, {1e9, 1e9, 1}, 2000000001, 2000000001);
    cases.push_back({"a column 1e9 x' + 1 with a lower bound of 3", p, -1.0});
  }
  {
    // 1e12 (x0 - x1 + x2) = 1 has no integer point: the scaled side 1e-12 is a miss of 1.
    DenseMip p = integers({{-2, 2}, {-2, 2}, {-2, 2}}, {1, 1, 1});
    addRow(p, {1e12, -1e12, 1e12}, 1, 1);
    cases.push_back({"an equation 1e12 times the integers equal to 1", p});
  }
  {
    // x2 = 1 (mod 1e9): R = 1 is no multiple of g = 1e9 though 1 / 1e9 is within the tolerance.
    DenseMip p = integers({{-2, 2}, {-2, 2}, {0, 5}}, {1, 2, 1});
    addRow(p, {1e9, 1e9, 1}, 1, 1);
    cases.push_back({"a side of 1 over a divisor of 1e9", p});
  }
  {
    // x2 = 1 (mod 1e9) has no value in [2, 5]: x2 = 1 is a unit below its bound.
    DenseMip p = integers({{-2, 2}, {-2, 2}, {2, 5}}, {1, 2, 1});
    addRow(p, {1e9, 1e9, 1}, 1, 1);
    cases.push_back({"a residue modulo 1e9 out of the column's range", p});
  }
  {
    // Presolve's own reductions turn the second row into one with a side of -199999999998 scaled by
    // 1 / 99999999999, the second case reached through other rules.
    DenseMip p = integers({{0, 4}, {-3, 0}}, {2, 2});
    addRow(p, {-1e8, 1e8}, -kInf, -2e8);
    addRow(p, {-99999999999, 1e11}, -200000000000.5, kInf);
    cases.push_back({"a side of -199999999998 reached through other reductions", p});
  }
  {
    // 7e10 times an inexact 1 / 7e10 misses 1 by its last place, which is no step of the row.
    DenseMip p = integers({{-2, -1}, {-2, 0}}, {3, 4});
    p.maximise = true;
    addRow(p, {-7e10, 7e10}, -kInf, 0);
    cases.push_back({"coefficients of 7e10 scaled by their inexact inverse", p});
  }
  for (const Case& c : cases) {
    if (c.optimum) {
      expectPresolvedAnswer(c.name, c.p.toLp(), true, *c.optimum);
      expectAnswer(c.name, c.p.toLp(), true, *c.optimum);
      continue;
    }
    const mip_test::Brute b = mip_test::bruteForce(c.p);
    expectPresolvedAnswer(c.name, c.p.toLp(), b.verdict == mip_test::Verdict::kOptimal, b.objective);
    expectAnswer(c.name, c.p.toLp(), b.verdict == mip_test::Verdict::kOptimal, b.objective);
  }
}

// Facilities with open costs, customers with demands served from open facilities by flows at unit
// costs, flows capped by big-M rows x <= M y, at most `cap` facilities open.
struct Facilities {
  double M;
  bool integerFlows;
  std::vector<double> demand, open;
  std::vector<std::vector<double>> unit;  // per facility, per customer
  int cap;

  DenseMip model() const {
    const int k = static_cast<int>(open.size()), d = static_cast<int>(demand.size());
    DenseMip p;
    auto col = [&](double cost, double up, HgVarType t) {
      p.cost.push_back(cost);
      p.colLower.push_back(0);
      p.colUpper.push_back(up);
      p.type.push_back(t);
    };
    for (int i = 0; i < k; ++i) col(open[i], 1, HgVarType::kInteger);
    for (int i = 0; i < k; ++i)
      for (int c = 0; c < d; ++c) col(unit[i][c], kInf, integerFlows ? HgVarType::kInteger : HgVarType::kContinuous);
    const int n = static_cast<int>(p.cost.size());
    auto flow = [&](int i, int c) { return k + i * d + c; };
    for (int c = 0; c < d; ++c) {
      std::vector<double> a(n, 0.0);
      for (int i = 0; i < k; ++i) a[flow(i, c)] = 1;
      addRow(p, a, demand[c], kInf);
    }
    for (int i = 0; i < k; ++i) {
      std::vector<double> a(n, 0.0);
      for (int c = 0; c < d; ++c) a[flow(i, c)] = 1;
      a[i] = -M;
      addRow(p, a, -kInf, 0);
    }
    if (cap < k) {
      std::vector<double> a(n, 0.0);
      for (int i = 0; i < k; ++i) a[i] = 1;
      addRow(p, a, -kInf, cap);
    }
    return p;
  }
  // Every set of open facilities, each customer served by its cheapest open one (M exceeds the
  // total demand); false when no set is allowed.
  bool optimum(double& best) const {
    const int k = static_cast<int>(open.size());
    bool found = false;
    for (int set = 1; set < (1 << k); ++set) {
      if (__builtin_popcount(set) > cap) continue;
      double obj = 0;
      for (int i = 0; i < k; ++i)
        if (set >> i & 1) obj += open[i];
      for (size_t c = 0; c < demand.size(); ++c) {
        double cheapest = kInf;
        for (int i = 0; i < k; ++i)
          if (set >> i & 1) cheapest = std::min(cheapest, unit[i][c]);
        obj += demand[c] * cheapest;
      }
      if (!found || obj < best) best = obj;
      found = true;
    }
    return found;
  }
};

TEST(MipTolerances, BigMFacilitiesAgreeWithTheirCheapestAssignment) {
  std::vector<std::pair<const char*, Facilities>> cases = {
      {"two facilities, M 1e7 (an LP point with y = 5e-7)", {1e7, false, {5}, {10, 12}, {{3}, {1}}, 2}},
      {"three facilities, M 1e7", {1e7, false, {1, 6, 3}, {6, 19, 6}, {{2, 4, 2}, {1, 1, 3}, {5, 1, 5}}, 2}},
      {"four facilities, M 1e7, two customers",
       {1e7, false, {5, 5}, {20, 6, 9, 19}, {{4, 5}, {1, 3}, {5, 4}, {1, 1}}, 4}},
      {"four facilities, M 1e7, two customers, cheap pairs",
       {1e7, false, {6, 6}, {16, 6, 18, 13}, {{5, 1}, {3, 5}, {3, 5}, {1, 3}}, 4}},
      {"seven facilities, M 1e7, five customers",
       {1e7,
        false,
        {6, 2, 5, 1, 4},
        {14, 18, 14, 10, 12, 6, 14},
        {{4, 5, 3, 4, 3}, {1, 4, 4, 2, 5}, {1, 2, 5, 3, 3}, {5, 1, 1, 3, 5}, {5, 1, 5, 3, 5}, {4, 5, 5, 3, 5},
         {2, 3, 4, 1, 3}},
        7}},
      {"seven facilities, M 1e6, integer flows, at most three open",
       {1e6,
        true,
        {2, 5, 1, 4, 6, 3},
        {9, 18, 13, 8, 17, 17, 13},
        {{5, 1, 3, 3, 4, 2}, {3, 5, 3, 1, 5, 5}, {5, 5, 4, 4, 1, 4}, {1, 1, 4, 5, 1, 5}, {1, 2, 1, 4, 5, 2},
         {4, 1, 4, 2, 2, 4}, {3, 3, 3, 3, 5, 2}},
        3}},
      {"seven facilities, M 1e7, at most four open",
       {1e7,
        false,
        {4, 5, 5, 3, 5},
        {12, 7, 19, 12, 5, 18, 9},
        {{2, 5, 2, 2, 1}, {2, 2, 1, 5, 5}, {3, 4, 1, 5, 2}, {1, 4, 2, 4, 1}, {3, 3, 3, 4, 5}, {4, 3, 2, 2, 1},
         {1, 2, 5, 5, 5}},
        4}},
  };
  // And random ones of every M.
  std::mt19937 rng(57);
  for (int t = 0; t < 40; ++t) {
    Facilities f;
    f.M = std::pow(10.0, 5 + static_cast<int>(rng() % 4));
    f.integerFlows = rng() % 2;
    const int k = 2 + static_cast<int>(rng() % 4), d = 1 + static_cast<int>(rng() % 4);
    for (int c = 0; c < d; ++c) f.demand.push_back(1 + rng() % 6);
    for (int i = 0; i < k; ++i) {
      f.open.push_back(5 + rng() % 16);
      f.unit.emplace_back();
      for (int c = 0; c < d; ++c) f.unit.back().push_back(1 + rng() % 5);
    }
    f.cap = rng() % 3 == 0 ? 1 + static_cast<int>(rng() % k) : k;
    cases.push_back({"random facilities", f});
  }
  for (const auto& [name, f] : cases) {
    double best = 0;
    const bool feasible = f.optimum(best);
    expectAnswer(name, f.model().toLp(), feasible, best);
  }
}

TEST(MipTolerances, ObjectiveBoundBelowTheOptimumIsAReachedBoundNotAnAnswer) {
  // min 4a + 6b + 9c + 5d + 7e + 3f, 3a + 5b + 7c + 4d + 6e + 2f >= 13, all binary.
  DenseMip p = integers({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}, {4, 6, 9, 5, 7, 3});
  addRow(p, {3, 5, 7, 4, 6, 2}, 13, kInf);
  const mip_test::Brute b = mip_test::bruteForce(p);
  ASSERT_EQ(b.verdict, mip_test::Verdict::kOptimal);
  const vavo::HgLp lp = p.toLp();
  for (double bound : {b.objective - 1, b.objective - 6, b.objective, b.objective + 1}) {
    SCOPED_TRACE("objective bound " + std::to_string(bound));
    vavo::vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("objective_bound", bound);
    s.passModel(lp);
    s.run();
    // Only a point below the bound is sought: above the optimum it is found, at or below it there
    // is none, which says nothing of the model's optimum or feasibility.
    if (bound > b.objective) {
      ASSERT_EQ(s.getModelStatus(), HgModelStatus::kOptimal);
      EXPECT_NEAR(mip_test::objective(lp, s.getSolution().col_value), b.objective, 1e-9);
      continue;
    }
    EXPECT_EQ(s.getModelStatus(), HgModelStatus::kObjectiveBound) << vavo::utilModelStatusToString(s.getModelStatus());
    if (s.getSolution().value_valid) {
      EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-9);
      EXPECT_GE(mip_test::objective(lp, s.getSolution().col_value), b.objective - 1e-9);
    }
  }
}

// -1e200 x + y <= 5 with x integer in [0, 1e200] and y in [0, 10]: the product -1e200 * 1e200 overflows
// to -inf, and x's minimum contribution counts as infinite; the finite part is y's alone. Added to the
// finite part instead, it made the activity -inf, and x <= 3 then added +inf: a NaN activity that no
// later change could mend.
TEST(MipDomain, OverflowingContributionCountsAsInfinite) {
  DenseMip p;
  p.colLower = {0, 0};
  p.colUpper = {1e200, 10};
  p.type = {HgVarType::kInteger, HgVarType::kContinuous};
  p.cost = {0, -1};
  addRow(p, {-1e200, 1}, -kInf, 5);
  mip_test::SetUpMip f(p.toLp());
  vavo::HgDomain dom = f.mip->mipData->domain;
  ASSERT_FALSE(dom.infeasible);
  EXPECT_EQ(dom.rowMinInfCount[0], 1);
  EXPECT_EQ(static_cast<double>(dom.rowMinActivity[0]), 0.0);
  dom.changeBound(vavo::HgDomainChange{3, 0, vavo::HgBoundType::kUpper}, vavo::HgDomain::Reason::branching());
  ASSERT_FALSE(dom.infeasible);
  EXPECT_EQ(dom.rowMinInfCount[0], 0);
  EXPECT_EQ(static_cast<double>(dom.rowMinActivity[0]), -3e200);
  dom.backtrack();
  EXPECT_EQ(dom.rowMinInfCount[0], 1);
  EXPECT_EQ(static_cast<double>(dom.rowMinActivity[0]), 0.0);
}

// min 3 (x0 + x1 + x2) over integers with 1e9 x1 - 3e-5 x0 + 2 x2 = 999999999.99997 and
// 5e9 x2 - 3e-5 x1 = -3e-5: (1, 1, 0) meets the first row 4e-8 off (its side is that double), the
// second exactly. Propagation fixes x2 and x1 and then bounds x0 through the coefficient 3e-5: with
// the tolerance in x0's units, 1e-6 / 3e-5 below the row's, x0 >= 1.0014, so 2, and the MIP without
// presolve called the model infeasible. The oracle: every integer point of the boxes, its rows' misses
// taken in double-double.
TEST(MipDomain, TinyCoefficientKeepsTheRowsToleranceInTheRowsUnits) {
  DenseMip p = integers({{-1, 3}, {1, 2}, {-1, 2}}, {3, 3, 3});
  addRow(p, {-3e-5, 1e9, 2}, 999999999.99997, 999999999.99997);
  addRow(p, {0, -3e-5, 5e9}, -3e-5, -3e-5);
  double best = kInf;
  for (double x0 = -1; x0 <= 3; ++x0)
    for (double x1 = 1; x1 <= 2; ++x1)
      for (double x2 = -1; x2 <= 2; ++x2) {
        const double x[3] = {x0, x1, x2};
        bool meets = true;
        for (size_t i = 0; i < p.a.size(); ++i) {
          vavo::HgCDouble act = 0.0;
          for (int j = 0; j < 3; ++j) act += vavo::HgCDouble(p.a[i][j]) * x[j];
          meets = meets && std::fabs(static_cast<double>(act - p.rowLower[i])) <= 1e-6;
        }
        if (meets) best = std::min(best, 3 * (x0 + x1 + x2));
      }
  ASSERT_EQ(best, 6.0);
  const vavo::HgLp lp = p.toLp();
  const SearchResult r = searchAlone(lp, false);
  ASSERT_EQ(r.status, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(r.status);
  EXPECT_NEAR(mip_test::objective(lp, r.solution), best, 1e-9);
}

// max 2 x1 - x2 / 2 with x2 integer in [2^53, 2^53 + 800], x2 - 200 w = 2^53, and rows of 1e10 .. 1e12
// terms in w and x1 whose equations r1 and r3 meet only at w = 2, x1 = 3.25 (within r3's range of 3e-6):
// so x2 = 2^53 + 400 and the optimum is -(2^53 + 387) / 2 (the suite's exact solver agrees). The root LP
// stopped at x2 = 2^53, w = 0.02, r3 missed by 7.9, its point refused; with no fractional column x2 was
// passed over, since 2^53 + 1 is no double, and the root closed as infeasible. The search alone, without
// presolve and the solve again that once made the answer good, must reach the optimum.
TEST(MipTolerances, IntegerColumnPastTwoToThe53SplitsAtTheNextDouble) {
  DenseMip p;
  p.maximise = true;
  p.colLower = {0x1p53, 0, 0.25};
  p.colUpper = {0x1p53 + 800, 4, 4.25};
  p.type = {HgVarType::kInteger, HgVarType::kContinuous, HgVarType::kContinuous};
  p.cost = {-0.5, 0, 2};
  addRow(p, {0, 100000000, -99999999}, -kInf, -124999996.75);
  addRow(p, {0, -9999999999, 10000000000}, 12500000002, 12500000002);
  addRow(p, {0, -1000000000001, 1000000000000}, 1249999999997.5, kInf);
  addRow(p, {0, 50000000000, -50000000009}, -62500000029.25, -62500000029.25 + 0.000003);
  addRow(p, {1, -200, 0}, 0x1p53, 0x1p53);
  const double optimum = -(0x1p53 + 387) / 2;
  const vavo::HgLp lp = p.toLp();
  const SearchResult r = searchAlone(lp, true);
  ASSERT_EQ(r.status, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(r.status);
  EXPECT_LE(mip_test::violationBeyondRounding(lp, r.solution), 1e-6);
  // x2 may stand 4 (two ulps of 2^53) off its row, worth 2 in the objective
  EXPECT_NEAR(mip_test::objective(lp, r.solution), optimum, 2);
}

}  // namespace

}  // namespace vavo_mip_mip_tolerance_test
