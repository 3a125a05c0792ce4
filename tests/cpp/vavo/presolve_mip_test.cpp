// MIP presolve (integrality kept) against brute force: small integer programs are enumerated point
// by point before and after presolve; the reduced model must have the same integer optimum, and its
// best point, postsolved, must be an integer point of the original model with that objective.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgMipSolverData.hpp"
#include "vavo/presolve/HPresolve.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo_test_util.hpp"

namespace vavo_presolve_mip_test {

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

// A point of the reduced model in the original model's columns, by the presolve's own undo.
std::vector<double> postsolved(Outcome& out, const std::vector<double>& x, std::vector<double> rows) {
  vavo::HgSolution sol;
  sol.col_value = x;
  sol.row_value = std::move(rows);
  sol.value_valid = true;
  sol.dual_valid = false;
  vavo::HgBasis basis;
  basis.valid = false;
  vavo::HgOptions options;
  options.output_flag = false;
  out.stack.undo(options, sol, basis);
  return sol.col_value;
}

void presolveMip(const SmallMip& p, int limit, Outcome& out, bool mip = true,
                 vavo::presolve::HgPresolveMipLink* link = nullptr, double tolerance = 0.0) {
  out.reduced = p.toLp();
  vavo::HgOptions options;
  options.output_flag = false;
  if (tolerance > 0.0) options.mip_feasibility_tolerance = options.primal_feasibility_tolerance = tolerance;
  vavo::HgTimer timer;
  timer.start(timer.run_clock);
  out.stack.initializeIndexMaps(out.reduced.num_row_, out.reduced.num_col_);
  HPresolve presolve;
  ASSERT_TRUE(mip ? presolve.okSetInputMip(out.reduced, options, limit, &timer)
                  : presolve.okSetInput(out.reduced, options, limit, &timer));
  presolve.mipLink = link;
  out.status = presolve.run(out.stack);
}

void checkAgainstEnumeration(const SmallMip& p, int limit, const std::string& what,
                             vavo::presolve::HgPresolveMipLink* link = nullptr, Outcome* kept = nullptr,
                             double tolerance = 0.0) {
  SCOPED_TRACE(what + " limit " + std::to_string(limit));
  const HgLp original = p.toLp();
  double best = 0;
  std::vector<double> arg;
  const bool feasible = enumerate(original, 1e9, best, arg);
  Outcome local;
  Outcome& out = kept ? *kept : local;
  presolveMip(p, limit, out, true, link, tolerance);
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

  std::vector<double> rows(r.num_row_, 0.0);
  const auto& m = r.a_matrix_;
  for (int j = 0; j < r.num_col_; ++j)
    for (int k = m.start_[j]; k < m.start_[j + 1]; ++k) rows[m.index_[k]] += m.value_[k] * rarg[j];
  const std::vector<double> x = postsolved(out, rarg, std::move(rows));
  ASSERT_EQ(static_cast<int>(x.size()), p.cols());
  EXPECT_TRUE(p.feasible(x));
  EXPECT_NEAR(p.objective(x), best, 1e-6);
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
  // The scale itself: the start scale 75 * 2^s multiplied by the continued fraction's denominators
  // and divided by the gcd of the scaled values ({2, 4}: 600 / 1200; {1/7}: 2400 * 7 / 2400). A
  // list that rounds to zero everywhere leaves the divisor 0: +infinity (the list form says 0).
  struct Exact {
    std::vector<double> values;
    double scale;
  };
  const std::vector<Exact> exact = {{{2, 4}, 0.5},   {{0.5, 0.25}, 4}, {{1.5}, 2.0 / 3.0}, {{1.0 / 7}, 7},
                                    {{0.1, 0.7}, 10}, {{}, 0},          {{0.1234567891}, 0}, {{0}, vavo::kHgInf}};
  for (const Exact& c : exact) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    EXPECT_EQ(vavo::HgIntegers::integralScale(c.values.data(), static_cast<int>(c.values.size()), 1e-9, 1e-9), c.scale);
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

// 999999999 x0 + 1e-5 x1 >= -1e-5, x0 binary, x1 integer in [-3, -1], costs 3 and 1: x0 = 0, x1 = -1 meets
// the side exactly and is optimal (-1). The row's greatest activity beside x0, 999999999 - 1e-5, rounds in
// double 1.3e-8 low; at the root node presolve's tolerance of 1e-10 that read x0 >= 1.
TEST(PresolveMip, TwoValuedColumnKeepsThePointAtTheSideBesideHugeTerms) {
  SmallMip p;
  p.a = {{999999999, 1e-5}};
  p.rowLower = {-1e-5};
  p.rowUpper = {kHgInf};
  p.colLower = {0, -3};
  p.colUpper = {1, -1};
  p.cost = {3, 1};
  checkAgainstEnumeration(p, -1, "tolerance 1e-6", nullptr, nullptr, 1e-6);
  checkAgainstEnumeration(p, -1, "tolerance 1e-10", nullptr, nullptr, 1e-10);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// What a MIP presolve hands to the MIP solve state through its link, recorded.

struct RecordingLink : vavo::presolve::HgPresolveMipLink {
  struct VarBound {
    bool upper;
    int col, binary;
    double coef, constant;
  };
  std::vector<VarBound> bounds;
  std::vector<std::pair<int, std::pair<double, double>>> transforms;
  // The current index of every original column and row, composed over the compactions.
  std::vector<int> colNow, rowNow;
  int rebuilds = 0;
  // Literal pairs (col, value) that share a clique.
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> cliques;

  void addVLB(int col, int binary, double coef, double constant, double, bool) override {
    bounds.push_back({false, col, binary, coef, constant});
  }
  void addVUB(int col, int binary, double coef, double constant, double, bool) override {
    bounds.push_back({true, col, binary, coef, constant});
  }
  void columnTransformed(int col, double scale, double constant) override {
    transforms.push_back({col, {scale, constant}});
  }
  // The cliques name original columns; presolve asks with current ones.
  int original(int col) const {
    for (size_t j = 0; j < colNow.size(); ++j)
      if (colNow[j] == col) return static_cast<int>(j);
    return -1;
  }
  mutable int cliqueQueries = 0, commonCliques = 0;
  bool hasClique(int col, int value) const override {
    cliqueQueries++;
    const std::pair<int, int> literal(original(col), value);
    for (const auto& c : cliques)
      if (c.first == literal || c.second == literal) return true;
    return false;
  }
  bool haveCommonClique(int col1, int value1, int col2, int value2) const override {
    const std::pair<int, int> l1(original(col1), value1), l2(original(col2), value2);
    for (const auto& c : cliques)
      if ((c.first == l1 && c.second == l2) || (c.second == l1 && c.first == l2)) {
        commonCliques++;
        return true;
      }
    return false;
  }
  void rebuild(int num_col, const std::vector<int>& new_col, const std::vector<int>& new_row) override {
    rebuilds++;
    for (int& j : colNow)
      if (j != -1) j = new_col[j];
    for (int& i : rowNow)
      if (i != -1) i = new_row[i];
    EXPECT_EQ(num_col, static_cast<int>(std::count_if(new_col.begin(), new_col.end(), [](int t) { return t >= 0; })));
  }
};

HgModelStatus presolveWithLink(HgLp& lp, RecordingLink& link, HgPostsolveStack& stack) {
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::HgTimer timer;
  timer.start(timer.run_clock);
  stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
  link.colNow.resize(lp.num_col_);
  link.rowNow.resize(lp.num_row_);
  for (int j = 0; j < lp.num_col_; ++j) link.colNow[j] = j;
  for (int i = 0; i < lp.num_row_; ++i) link.rowNow[i] = i;
  HPresolve presolve;
  EXPECT_TRUE(presolve.okSetInputMip(lp, options, -1, &timer));
  presolve.mipLink = &link;
  return presolve.run(stack);
}

// Original index of the column a link call names (its current index).
int originalCol(const RecordingLink& link, int col) {
  for (size_t j = 0; j < link.colNow.size(); ++j)
    if (link.colNow[j] == col) return static_cast<int>(j);
  return -1;
}

// x integer in [0, 3], y continuous in [0, 10]; row 0: x - y >= -10, row 1: x + y <= 4, which gives
// y <= 4. In the MIP solver's presolve, row 1 taken for an original row records the bound as an
// implied one with the row as its source; taken for a row a restart appended from the cut pool (the
// original model has row 0 only), it tightens y's actual bound, since the row goes back to the pool.
TEST(PresolveMip, BoundsFromAppendedCutRowsAreActualBounds) {
  vavo_test::DenseLp d;
  d.a = {{1, -1}, {1, 1}};
  d.rowLower = {-10, -kHgInf};
  d.rowUpper = {kHgInf, 4};
  d.colLower = {0, 0};
  d.colUpper = {3, 10};
  d.cost = {-1, -1};
  HgLp lp = d.toLp();
  lp.integrality_ = {HgVarType::kInteger, HgVarType::kContinuous};
  vavo_test::DenseLp first = d;
  first.a.pop_back();
  first.rowLower.pop_back();
  first.rowUpper.pop_back();
  HgLp original = first.toLp();
  original.integrality_ = lp.integrality_;
  for (bool appended : {false, true}) {
    SCOPED_TRACE(appended ? "appended row" : "original row");
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgSolution start;
    vavo::HgMipSolver mip(callback, options, lp, start);
    mip.mipData = std::make_unique<vavo::HgMipSolverData>(mip);
    mip.mipData->init();
    if (appended) mip.origModel = &original;
    HPresolve presolve;
    ASSERT_TRUE(presolve.okSetInput(mip, -1));
    EXPECT_EQ(presolve.updateColImpliedBounds(1), HPresolve::Result::kOk);
    EXPECT_EQ(mip.mipData->presolvedModel.col_upper_[1], appended ? 4.0 : 10.0);
    EXPECT_EQ(presolve.implColUpper[1] <= 4.0, !appended);
  }
}

// One binary y and continuous x1, x2, x3 in [0, 100]: x1 - 10y <= 0 gives x1 <= 10y,
// x2 - 2y >= 1 gives x2 >= 2y + 1 and -x3 + 5y >= 0 gives x3 <= 5y; the costs push each x against its
// row, so no dual reduction removes it first. An integer column z in [2, 9] is shifted to [0, 7] and
// reported. Compactions reach the link with maps that agree with the postsolve stack's indices.
TEST(PresolveMip, VariableBoundsTransformsAndCompactionsReachTheLink) {
  SmallMip p;
  // columns x1, x2, x3, y, z, w
  p.a = {{1, 0, 0, -10, 0, 0}, {0, 1, 0, -2, 0, 0}, {0, 0, -1, 5, 0, 0}, {1, 1, 1, 1, 1, 1},
         {0, 0, 0, 0, 1, -1}, {1, -1, 1, 0, 1, 1}};
  p.rowLower = {-kHgInf, 1, 0, -kHgInf, -kHgInf, 7};
  p.rowUpper = {0, kHgInf, kHgInf, 200, 1, kHgInf};
  p.colLower = {0, 0, 0, 0, 2, 0};
  p.colUpper = {100, 100, 100, 1, 9, 6};
  p.cost = {1, -1, 1, 4, 1, 1};
  HgLp lp = p.toLp();
  for (int j : {0, 1, 2}) lp.integrality_[j] = HgVarType::kContinuous;
  RecordingLink link;
  HgPostsolveStack stack;
  ASSERT_NE(presolveWithLink(lp, link, stack), HgModelStatus::kInfeasible);
  struct Expected {
    bool upper;
    int col;
    double coef, constant;
  };
  for (const Expected& e : std::vector<Expected>{{true, 0, 10, 0}, {false, 1, 2, 1}, {true, 2, 5, 0}}) {
    bool found = false;
    for (const auto& b : link.bounds)
      found |= b.upper == e.upper && originalCol(link, b.col) == e.col && originalCol(link, b.binary) == 3 &&
               b.coef == e.coef && b.constant == e.constant;
    EXPECT_TRUE(found) << "column " << e.col;
  }
  ASSERT_FALSE(link.transforms.empty());
  EXPECT_EQ(originalCol(link, link.transforms[0].first), 4);
  EXPECT_EQ(link.transforms[0].second, std::make_pair(1.0, 2.0));
  EXPECT_GE(link.rebuilds, 1);
  for (int j = 0; j < p.cols(); ++j)
    if (link.colNow[j] != -1) EXPECT_EQ(stack.getOrigColIndex(link.colNow[j]), j);
  for (int i = 0; i < p.rows(); ++i)
    if (link.rowNow[i] != -1) EXPECT_EQ(stack.getOrigRowIndex(link.rowNow[i]), i);
  EXPECT_EQ(static_cast<int>(std::count_if(link.colNow.begin(), link.colNow.end(), [](int t) { return t >= 0; })),
            lp.num_col_);
}

// min -3x0 - 2x1 - x2 - x3 over binaries with 5x0 + 5x1 + x2 <= 8 and x0 + 2x1 + x2 + x3 <= 3: x0 is
// cheaper than x1 and uses no more of any row, and the clique x0 + x1 <= 1 (which no row implies as a
// bound) lets the dominance search fix x1 at 0 when the link reports it; the optimum is kept.
TEST(PresolveMip, CliquesSupportPairwiseDominance) {
  SmallMip p;
  p.a = {{5, 5, 1, 0}, {1, 2, 1, 1}};
  p.rowLower = {-kHgInf, -kHgInf};
  p.rowUpper = {8, 3};
  p.colLower = {0, 0, 0, 0};
  p.colUpper = {1, 1, 1, 1};
  p.cost = {-3, -2, -1, -1};
  RecordingLink link;
  link.cliques.push_back({{0, 1}, {1, 1}});
  link.colNow = {0, 1, 2, 3};
  link.rowNow = {0, 1};
  // The dominance step alone, on the model as given: only the clique lets it fix x1.
  for (bool cliques : {false, true}) {
    SCOPED_TRACE(cliques ? "cliques" : "no cliques");
    HgLp lp = p.toLp();
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    HgPostsolveStack stack;
    stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    HPresolve presolve;
    ASSERT_TRUE(presolve.okSetInputMip(lp, options, -1, &timer));
    presolve.mipLink = cliques ? &link : nullptr;
    ASSERT_EQ(presolve.dominatedColumns(stack), HPresolve::Result::kOk);
    EXPECT_EQ(presolve.colDeleted[1] != 0, cliques);
  }
  EXPECT_GT(link.commonCliques, 0);
  // The whole presolve with the cliques keeps the optimum.
  checkAgainstEnumeration(p, -1, "cliques", &link);
}

namespace {

// One row presolve of row 0 of a MIP whose column types are given (true: integer).
struct RowPresolveRun {
  HgLp lp;
  vavo::HgOptions options;
  vavo::HgTimer timer;
  HgPostsolveStack stack;
  HPresolve presolve;
  HPresolve::Result result = HPresolve::Result::kOk;
  RowPresolveRun(const vavo_test::DenseLp& p, const std::vector<bool>& integer) : lp(p.toLp()) {
    lp.integrality_.clear();
    for (bool isInteger : integer) lp.integrality_.push_back(isInteger ? HgVarType::kInteger : HgVarType::kContinuous);
    options.output_flag = false;
    timer.start(timer.run_clock);
    stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    EXPECT_TRUE(presolve.okSetInputMip(lp, options, -1, &timer));
    result = presolve.rowPresolve(stack, 0);
  }
  double coefficient(int col) {
    const int pos = presolve.findNonzero(0, col);
    return pos == -1 ? 0.0 : presolve.slotValue[pos];
  }
};

vavo_test::DenseLp oneRow(const std::vector<double>& row, double lo, double up, const std::vector<double>& colLower,
                          const std::vector<double>& colUpper) {
  vavo_test::DenseLp p;
  p.a = {row};
  p.rowLower = {lo};
  p.rowUpper = {up};
  p.colLower = colLower;
  p.colUpper = colUpper;
  p.cost.assign(row.size(), 1.0);
  return p;
}

}  // namespace

// 2x + y + z = 2 with x binary and y, z in [0, 1]: the right-hand side is the midpoint of the
// activity range and x spans half of it, so y = z = 1 - x and the row goes.
TEST(PresolveMip, EquationDecidedByABinaryIsSubstituted) {
  RowPresolveRun run(oneRow({2, 1, 1}, 2, 2, {0, 0, 0}, {1, 1, 1}), {true, false, false});
  ASSERT_EQ(run.result, HPresolve::Result::kOk);
  EXPECT_TRUE(run.presolve.rowDeleted[0]);
  EXPECT_TRUE(run.presolve.colDeleted[1]);
  EXPECT_TRUE(run.presolve.colDeleted[2]);
  EXPECT_FALSE(run.presolve.colDeleted[0]);
  int substitutions = 0;
  for (const auto& r : run.stack.reductions)
    if (r.first == HgPostsolveStack::ReductionType::kDoubletonEquation) ++substitutions;
  EXPECT_EQ(substitutions, 2);
  // Both substituted costs moved onto x: cost 1 + 2 * (-1), offset 2.
  EXPECT_EQ(run.lp.col_cost_[0], -1.0);
  EXPECT_EQ(run.lp.offset_, 2.0);
}

// 2x + 4y + 3z = 7 over integers in [0, 10]: z must be odd, so z = 2z' + 1 and the row halves to
// x + 2y + 3z' = 2; with z in [1, 2] it is fixed at 1 instead and the row is x + 2y = 2.
TEST(PresolveMip, IntegralEquationsAreScaledWithAResidue) {
  {
    RowPresolveRun run(oneRow({2, 4, 3}, 7, 7, {0, 0, 0}, {10, 10, 10}), {true, true, true});
    ASSERT_EQ(run.result, HPresolve::Result::kOk);
    ASSERT_FALSE(run.presolve.rowDeleted[0]);
    EXPECT_EQ(run.coefficient(0), 1.0);
    EXPECT_EQ(run.coefficient(1), 2.0);
    EXPECT_EQ(run.coefficient(2), 3.0);
    EXPECT_EQ(run.lp.row_lower_[0], 2.0);
    EXPECT_EQ(run.lp.row_upper_[0], 2.0);
    // z' is at most (10 - 1) / 2; the row itself may tighten it further.
    EXPECT_EQ(run.lp.col_lower_[2], 0.0);
    EXPECT_LE(run.lp.col_upper_[2], 4.0);
  }
  {
    RowPresolveRun run(oneRow({2, 4, 3}, 7, 7, {0, 0, 1}, {10, 10, 2}), {true, true, true});
    ASSERT_EQ(run.result, HPresolve::Result::kOk);
    EXPECT_TRUE(run.presolve.colDeleted[2]);
    if (!run.presolve.rowDeleted[0]) {
      EXPECT_EQ(run.coefficient(0), 1.0);
      EXPECT_EQ(run.coefficient(1), 2.0);
      EXPECT_EQ(run.lp.row_upper_[0], 2.0);
    }
  }
  {
    // Stored in the order z, x, y the gcd reaches 1 twice: the row is left as it is.
    RowPresolveRun run(oneRow({3, 2, 4}, 7, 7, {0, 0, 0}, {10, 10, 10}), {true, true, true});
    ASSERT_EQ(run.result, HPresolve::Result::kOk);
    EXPECT_EQ(run.coefficient(0), 3.0);
    EXPECT_EQ(run.coefficient(1), 2.0);
    EXPECT_EQ(run.lp.row_upper_[0], 7.0);
  }
  // x + y = 0.5 over integers has no point.
  RowPresolveRun run(oneRow({1, 1}, 0.5, 0.5, {0, 0}, {10, 10}), {true, true});
  EXPECT_EQ(run.result, HPresolve::Result::kPrimalInfeasible);
}

// min -3 x0 - 3 x1 + x2 with -x0 in [-(2^52 + 2), -(2^52 + 1)], 2 x0 + 3 x1 - x2 <= -(2^53 - 6) and
// x2 >= 2^52 + 2, boxes of width 2-4 at +-2^52. The singleton rows' bounds were rounded outwards by 16
// units (x0's box became [2^52 - 4, 2^52 + 5], wider than its own), and x1 and x2, parallel then
// (col x1 = -3 col x2), merged into x2 - 3 x1, whose box near 1.8e16 holds only every fourth integer:
// the reduced model's points came back up to 15 outside the columns' bounds. Without the row on x2
// alone the two are parallel from the start and the merge comes first. Every integer point of the
// reduced model (every double of a box past 2^53) must postsolve to a point of the model itself,
// checked in integers.
TEST(PresolveMip, IntegerColumnsNear2To52KeepTheirBoxesThroughPresolve) {
  const double t = 4503599627370496.0;  // 2^52
  SmallMip h1b;
  h1b.a = {{-1, 0, 0}, {2, 3, -1}, {0, 0, 1}};
  h1b.rowLower = {-(t + 2), -kHgInf, t + 2};
  h1b.rowUpper = {-(t + 1), -(2 * t - 6), kHgInf};
  h1b.colLower = {t, -t, t};
  h1b.colUpper = {t + 4, -t + 2, t + 3};
  h1b.cost = {-3, -3, 1};
  SmallMip parallel = h1b;
  parallel.a.pop_back();
  parallel.rowLower.pop_back();
  parallel.rowUpper.pop_back();
  for (const SmallMip& p : {h1b, parallel}) {
    SCOPED_TRACE(p.rows());
    Outcome out;
    presolveMip(p, -1, out);
    ASSERT_NE(out.status, HgModelStatus::kInfeasible);
    const HgLp& r = out.reduced;
    for (int j = 0; j < r.num_col_; ++j)
      ASSERT_TRUE(std::fabs(r.col_lower_[j]) <= 8 * t && std::fabs(r.col_upper_[j]) <= 8 * t) << j;
    auto exact = [](double v) { return static_cast<__int128>(v); };
    std::vector<double> x(r.num_col_);
    int points = 0;
    std::function<void(int)> walk = [&](int j) {
      if (j < r.num_col_) {
        for (double v = r.col_lower_[j]; v <= r.col_upper_[j]; v = std::fabs(v) < 2 * t ? v + 1 : std::nextafter(v, kHgInf)) {
          x[j] = v;
          walk(j + 1);
        }
        return;
      }
      std::vector<__int128> act(r.num_row_, 0);
      for (int c = 0; c < r.num_col_; ++c)
        for (int k = r.a_matrix_.start_[c]; k < r.a_matrix_.start_[c + 1]; ++k)
          act[r.a_matrix_.index_[k]] += exact(r.a_matrix_.value_[k]) * exact(x[c]);
      for (int i = 0; i < r.num_row_; ++i)
        if ((r.row_lower_[i] > -kHgInf && act[i] < exact(std::ceil(r.row_lower_[i]))) ||
            (r.row_upper_[i] < kHgInf && act[i] > exact(std::floor(r.row_upper_[i]))))
          return;
      ++points;
      const std::vector<double> y = postsolved(out, x, std::vector<double>(r.num_row_, 0.0));
      ASSERT_EQ(static_cast<int>(y.size()), p.cols());
      for (int c = 0; c < p.cols(); ++c)
        EXPECT_TRUE(y[c] == std::round(y[c]) && y[c] >= p.colLower[c] && y[c] <= p.colUpper[c]) << c << " " << y[c];
      for (int i = 0; i < p.rows(); ++i) {
        __int128 a = 0;
        for (int c = 0; c < p.cols(); ++c) a += exact(p.a[i][c]) * exact(y[c]);
        EXPECT_TRUE((p.rowLower[i] == -kHgInf || a >= exact(p.rowLower[i])) &&
                    (p.rowUpper[i] == kHgInf || a <= exact(p.rowUpper[i])))
            << "row " << i;
      }
    };
    walk(0);
    EXPECT_GT(points, 0);
  }
}

// min 3 (x0 + x1 + x2) with 1e9 x1 - 3e-5 x0 + 2 x2 = 999999999.99997 and 5e9 x2 - 3e-5 x1 = -3e-5:
// (1, 1, 0) meets the first row 4e-8 off (its side is that double), the second exactly. The first row's
// bound on x0 kept the tolerance in x0's units, 1e-6 / 3e-5 below the row's: x0 >= 1.0014, so 2, and
// presolve called the model infeasible.
TEST(PresolveMip, TinyCoefficientKeepsTheRowsToleranceInTheRowsUnits) {
  SmallMip p;
  p.a = {{-3e-5, 1e9, 2}, {0, -3e-5, 5e9}};
  p.rowLower = {999999999.99997, -3e-5};
  p.rowUpper = {999999999.99997, -3e-5};
  p.colLower = {-1, 1, -1};
  p.colUpper = {3, 2, 2};
  p.cost = {3, 3, 3};
  Outcome out;
  presolveMip(p, -1, out);
  EXPECT_NE(out.status, HgModelStatus::kInfeasible);
}

// Sides that took in huge terms as columns were shifted and fixed; every number is a multiple of 2^-20
// below 2^50, so scaled by 2^20 the rows' activities are exact integers, and every integer point is
// enumerated exactly.
// - max x3 with -18000000007 x0 - 4000000005 x1 - 18000000009 x2 = -8000000016 and
//   143064514024.99826 x0 + 31792114254.578472 x1 + 143064514036.1337 x2 + x3 <= 63584228543.563255, x0..x2
//   in [-3, 3], x3 binary: (-3, 2, 3, 1) meets both rows exactly. Shifting x0..x2 to lower bound 0 and fixing
//   them moved terms of 4.3e11 into r0's side, which came out 0.99990845 for x3 alone: x3 <= 0, the optimum
//   cut off.
// - min x0 + 2 x1 - 2 x2 - 2 x3 + 3 x4 with 7106746057 x0 + 2388045126 x1 - x2 = 21262848850 and
//   211638897577.46002 x0 + 71115983852.28 x1 + x3 <= 633207638752.0001: the equation fixes x0 = 4, x1 = -3,
//   which leave x3 <= -0.99997 exactly; the side, having lost 6.1e-5 as they moved in, read x3 <= -1.00002,
//   and the row strengthened by that cut x3 = -1 off (-1 where -3 is the optimum).
// - max x3 with 4728367029.453125 x0 + 5357501915.755859 x1 - x2 = -3794520080.1816406 and
//   140810770137.11407 x0 + 159546407051.2095 x1 + x3 <= -113000808049.36911 (x0, x1 in [-12, 12]): the row is
//   -29.78 times the equation but for up to 1.5e-5 per unit of x0 and x1, so the equation is added to it and
//   the two entries cancel; the row, scaled to integers, rounded its side past what it had lost: x3 = -2 lost.
// - the same with 8283130079.573242 x0 + 2921411709.611328 x1 - x2 = 3883621806.1328125 and
//   -148268028424.36102 x0 - 52293269602.04277 x1 + x3 <= -69516830364.57733 (17.9 times): x3 = 1 at the
//   optimum is left only where the side keeps what the two cancelled entries left.
TEST(PresolveMip, SidesThatTookInHugeTermsKeepTheOptimum) {
  std::vector<SmallMip> cases(4);
  cases[0].a = {{-18000000007.0, -4000000005.0, -18000000009.0, 0},
                {143064514024.99826, 31792114254.578472, 143064514036.1337, 1}};
  cases[0].rowLower = {-8000000016.0, -kHgInf};
  cases[0].rowUpper = {-8000000016.0, 63584228543.563255};
  cases[0].colLower = {-3, -3, -3, 0};
  cases[0].colUpper = {3, 3, 3, 1};
  cases[0].cost = {0, 0, 0, 1};
  cases[0].maximize = true;
  cases[1].a = {{7106746057, 2388045126, -1, 0, 0}, {211638897577.46002, 71115983852.28, 0, 1, 0}};
  cases[1].rowLower = {21262848850, -kHgInf};
  cases[1].rowUpper = {21262848850, 633207638752.0001};
  cases[1].colLower = {0, -3, -1, -3, -1};
  cases[1].colUpper = {4, 1, 1, -1, 0};
  cases[1].cost = {1, 2, -2, -2, 3};
  cases[2].a = {{4728367029.453125, 5357501915.755859, -1, 0}, {140810770137.11407, 159546407051.2095, 0, 1}};
  cases[2].rowLower = {-3794520080.1816406, -kHgInf};
  cases[2].rowUpper = {-3794520080.1816406, -113000808049.36911};
  cases[2].colLower = {-12, -12, -2, -4};
  cases[2].colUpper = {12, 12, 2, 4};
  cases[2].cost = {0, 0, 0, 1};
  cases[2].maximize = true;
  cases[3] = cases[2];
  cases[3].a = {{8283130079.573242, 2921411709.611328, -1, 0}, {-148268028424.36102, -52293269602.04277, 0, 1}};
  cases[3].rowLower = {3883621806.1328125, -kHgInf};
  cases[3].rowUpper = {3883621806.1328125, -69516830364.57733};
  // at (-3, 2, 3, 1), (4, -3, 0, -1, -1), (-11, 9, -2, -2) and (-2, 7, 2, 1)
  const std::vector<double> optima = {1, -3, -2, 1};
  auto exact = [](double v) { return static_cast<__int128>(std::ldexp(v, 20)); };
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE("case " + std::to_string(k));
    const SmallMip& p = cases[k];
    auto meets = [&](const std::vector<double>& x) {
      for (int i = 0; i < p.rows(); ++i) {
        __int128 act = 0;
        for (int j = 0; j < p.cols(); ++j) act += exact(p.a[i][j]) * static_cast<__int128>(x[j]);
        if ((p.rowLower[i] > -kHgInf && act < exact(p.rowLower[i])) ||
            (p.rowUpper[i] < kHgInf && act > exact(p.rowUpper[i])))
          return false;
      }
      return true;
    };
    const double sense = p.maximize ? -1.0 : 1.0;  // the reduced model minimises
    double best = kHgInf;                           // in the minimising sense
    std::vector<double> x(p.cols());
    std::function<void(int)> walk = [&](int j) {
      if (j == p.cols()) {
        if (meets(x)) best = std::min(best, sense * p.objective(x));
        return;
      }
      for (x[j] = p.colLower[j]; x[j] <= p.colUpper[j]; ++x[j]) walk(j + 1);
    };
    walk(0);
    ASSERT_EQ(sense * best, optima[k]);

    Outcome out;
    presolveMip(p, -1, out);
    ASSERT_NE(out.status, HgModelStatus::kInfeasible);
    double rbest = 0;
    std::vector<double> rarg;
    ASSERT_TRUE(enumerate(out.reduced, 64, rbest, rarg));
    EXPECT_EQ(rbest, best);
    std::vector<double> rows(out.reduced.num_row_, 0.0);
    const auto& m = out.reduced.a_matrix_;
    for (int j = 0; j < out.reduced.num_col_; ++j)
      for (int q = m.start_[j]; q < m.start_[j + 1]; ++q) rows[m.index_[q]] += m.value_[q] * rarg[j];
    const std::vector<double> y = postsolved(out, rarg, std::move(rows));
    ASSERT_EQ(static_cast<int>(y.size()), p.cols());
    EXPECT_TRUE(meets(y));
    EXPECT_EQ(sense * p.objective(y), best);
  }
}

// Sparsify's second walk takes rows that hold the equation's other columns but not its sparsest one
// p, and the addition creates p's entry there: it runs only when p is continuous or spans less than
// 1.5. Equation x + y + z = 1 (x only there, so p = x) and row y + z + w <= 3: with x continuous the
// row becomes -x + w <= 2; with x an implied integer in [0, 5] it stays.
TEST(PresolveMip, SparsifyAddsNoEntryOfAWideImpliedIntegerToARow) {
  for (const HgVarType type : {HgVarType::kContinuous, HgVarType::kImplicitInteger}) {
    SCOPED_TRACE(type == HgVarType::kContinuous ? "continuous x" : "implied integer x");
    vavo_test::DenseLp d;
    d.a = {{1, 1, 1, 0}, {0, 1, 1, 1}};
    d.rowLower = {1, -kHgInf};
    d.rowUpper = {1, 3};
    d.colLower = {0, 0, 0, 0};
    d.colUpper = {5, 10, 10, 10};
    d.cost = {1, -1, -1, -1};
    HgLp lp = d.toLp();
    lp.integrality_ = {type, HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kContinuous};
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    HgPostsolveStack stack;
    stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    HPresolve presolve;
    ASSERT_TRUE(presolve.okSetInputMip(lp, options, -1, &timer));
    ASSERT_EQ(presolve.sparsify(stack), HPresolve::Result::kOk);
    const bool continuous = type == HgVarType::kContinuous;
    EXPECT_EQ(presolve.findNonzero(1, 0) != -1, continuous);
    EXPECT_EQ(presolve.findNonzero(1, 1) == -1, continuous);
    EXPECT_EQ(lp.row_upper_[1], continuous ? 2.0 : 3.0);
  }
}

// Sparsify on rows of huge terms that cancel: the equation's multiple takes out one entry of the row,
// and the model's point, which meets every row exactly, still meets the rows that came out within
// their rounding: the tolerance and a few ulps of the largest term the addition summed (the sums of
// terms of 4e14 keep digits to 0.06 only, in any of their forms). Each point is the model's only one
// at its x3 and is tight on the row.
TEST(PresolveMip, SparsifyOnCancellingRowsKeepsThePointWithinItsRounding) {
  struct Case {
    const char* name;
    std::vector<double> e, r;  // the equation e = v and the row r in [lower, upper]
    double v, lower, upper;
    std::vector<double> colLower, colUpper, point;
  };
  const std::vector<Case> cases = {
      {"a third of the equation beside 5e10 terms", {3, -99999991, 1e8, -4}, {-1, 5e10, -50000000003, -2},
       299999989, -150000000002, kHgInf, {-3, -1, -1, -2}, {-1, 0, 3, -1}, {-2, -1, 2, -1}},
      {"scale 434 on terms of 4e14", {899999999993, 300000000004, 1, 0}, {-390599999996963, -130200000001740, -435, 1},
       -2399999999978, -kHgInf, 1041599999990455, {-3, -3, -3, 0}, {3, 3, 3, 1}, {-3, 1, -3, 1}},
      {"scale 339.5 on terms of 4e13", {119999999991, 90000000005, 1, 0}, {-40739999996948.5, -30555000001692.5, -340.5, 1},
       359999999976, -kHgInf, -122219999991866, {-3, -3, -3, 0}, {3, 3, 3, 1}, {3, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vavo_test::DenseLp d;
    d.a = {c.e, c.r};
    d.rowLower = {c.v, c.lower};
    d.rowUpper = {c.v, c.upper};
    d.colLower = c.colLower;
    d.colUpper = c.colUpper;
    d.cost = {0, 0, 0, 1};
    HgLp lp = d.toLp();
    lp.integrality_.assign(lp.num_col_, HgVarType::kInteger);
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    HgPostsolveStack stack;
    stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
    HPresolve presolve;
    ASSERT_TRUE(presolve.okSetInputMip(lp, options, -1, &timer));
    ASSERT_EQ(presolve.sparsify(stack), HPresolve::Result::kOk);
    ASSERT_FALSE(presolve.rowDeleted[1]);
    int entries = 0;
    vavo::HgCDouble activity = 0.0;
    for (int j = 0; j < lp.num_col_; ++j)
      if (const int pos = presolve.findNonzero(1, j); pos != -1) {
        ++entries;
        activity += vavo::HgCDouble(presolve.slotValue[pos]) * c.point[j];
      }
    EXPECT_EQ(entries, 3);  // one entry cancelled, none created
    double largest = std::isinf(c.lower) ? std::fabs(c.upper) : std::fabs(c.lower);
    for (int j = 0; j < lp.num_col_; ++j) largest = std::max(largest, std::fabs(c.r[j] * c.point[j]));
    const double allowance = 1e-6 + 4 * std::numeric_limits<double>::epsilon() * largest;
    const double at = double(activity);
    EXPECT_GE(at, lp.row_lower_[1] - allowance);
    EXPECT_LE(at, lp.row_upper_[1] + allowance);
  }
}

// A column probing fixes is recorded with cost 0 and without its entries. Binaries a, b, c, d with
// a + b <= 1, a + c <= 1, b + c + d >= 2 and a + b + c + d <= 3 (no clique: a keeps that entry): at
// a = 1 the third row has no point (b = c = 0, d <= 1), so probing fixes a at 0, the only value
// enumeration leaves it.
TEST(PresolveMip, ProbingFixingsAreRecordedWithoutTheColumnsEntries) {
  vavo_test::DenseLp d;
  d.a = {{1, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 1, 1}, {1, 1, 1, 1}};
  d.rowLower = {-kHgInf, -kHgInf, 2, -kHgInf};
  d.rowUpper = {1, 1, kHgInf, 3};
  d.colLower = {0, 0, 0, 0};
  d.colUpper = {1, 1, 1, 1};
  d.cost = {-3, 1, 1, 1};
  HgLp lp = d.toLp();
  lp.integrality_.assign(4, HgVarType::kInteger);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  const vavo::HgSolution start;
  vavo::HgMipSolver mip(callback, options, lp, start);
  mip.mipData = std::make_unique<vavo::HgMipSolverData>(mip);
  mip.mipData->init();
  HPresolve presolve;
  ASSERT_TRUE(presolve.okSetInput(mip, -1));
  HgPostsolveStack& stack = mip.mipData->postsolveStack;
  ASSERT_EQ(presolve.runProbing(stack), HPresolve::Result::kOk);
  bool aFixed = false;
  for (const auto& [type, end] : stack.reductions) {
    if (type != HgPostsolveStack::ReductionType::kFixedCol) continue;
    uint64_t entries = 0;
    stack.data.peekEndingAt(end, entries);
    HgPostsolveStack::FixedCol fixing;
    stack.data.peekEndingAt(end - sizeof(uint64_t) - entries * sizeof(HgPostsolveStack::Nonzero), fixing);
    EXPECT_EQ(entries, 0u) << "column " << fixing.col;
    EXPECT_EQ(fixing.colCost, 0.0);
    if (fixing.col == 0) aFixed = fixing.fixValue == 0.0;
  }
  EXPECT_TRUE(aFixed);
}

// A compaction gives the MIP solve state a new, empty conflict pool: a conflict stored before it
// leaves no slot behind (the columns it names are renumbered).
TEST(PresolveMip, CompactionStartsTheMipOnANewConflictPool) {
  vavo_test::DenseLp d;
  d.a = {{1, 1}};
  d.rowLower = {-kHgInf};
  d.rowUpper = {1};
  d.colLower = {0, 0};
  d.colUpper = {1, 1};
  d.cost = {-1, -2};
  HgLp lp = d.toLp();
  lp.integrality_.assign(2, HgVarType::kInteger);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.output_flag = false;
  const vavo::HgSolution start;
  vavo::HgMipSolver mip(callback, options, lp, start);
  mip.mipData = std::make_unique<vavo::HgMipSolverData>(mip);
  mip.mipData->init();
  HPresolve presolve;
  ASSERT_TRUE(presolve.okSetInput(mip, -1));
  vavo::HgMipSolverData& data = *mip.mipData;
  data.domain = vavo::HgDomain(mip);
  vavo::HgDomain::ConflictSet::Set conflict;
  conflict.insert({0, vavo::HgDomainChange{1.0, 0, vavo::HgBoundType::kLower}});
  data.conflictPool.addConflictCut(data.domain, conflict);
  ASSERT_EQ(data.conflictPool.numSlots(), 1);
  presolve.shrinkProblem(data.postsolveStack);
  EXPECT_EQ(data.conflictPool.numSlots(), 0);
  EXPECT_EQ(data.conflictPool.getNumConflicts(), 0);
}

// Terms of 1.4e11 moved into a side as x0 = 3 was fixed, and the side lost 9e-5 to rounding; every number
// here is a multiple of 2^-15, so the witness points are checked exactly. No infeasibility verdict may rest
// on that loss, in the row itself or in the singleton row of a continuous column it leaves: each model has
// the witness, and presolve called the second infeasible.
TEST(PresolveMip, WhatASideTookInIsNoProofOfInfeasibility) {
  constexpr double A = 143064514024.99832;
  struct Case {
    const char* name;
    vavo_test::DenseLp p;
    std::vector<HgVarType> types;
    std::vector<double> witness;  // a point meeting the model exactly
    double reduced_optimum;       // the model's optimum where presolve solves it whole
  };
  const double w = std::ldexp(1.0, -15);
  std::vector<Case> cases(2);
  cases[0].name = "equation";
  cases[0].p.a = {{A, 1, 1}};
  cases[0].p.rowLower = {429193542075.995};
  cases[0].p.rowUpper = {429193542075.995};
  cases[1].name = "continuous singleton row";
  cases[1].p.a = {{A, 1, 1}};
  cases[1].p.rowLower = {-kHgInf};
  cases[1].p.rowUpper = {429193542075.995};
  cases[1].witness = {3, 1.0 + 21 * w / 32, 0};
  cases[1].reduced_optimum = 1.00002;  // x1 at its bound
  for (int k = 0; k < 2; ++k) {
    cases[k].p.colLower = {3, 1.00002, 0};
    cases[k].p.colUpper = {3, 2, 1};
    cases[k].p.cost = {0, 1, 1};
    cases[k].types.assign(3, HgVarType::kContinuous);
  }
  cases[0].witness = {3, 1.0 + 21 * w / 32, 11 * w / 32};  // x1 + x2 = 1 + 2^-15 = U - 3 A exactly
  cases[0].reduced_optimum = NAN;
  for (Case& t : cases) {
    SCOPED_TRACE(t.name);
    const vavo_test::DenseLp& p = t.p;
    auto exact = [](double v) { return static_cast<__int128>(std::ldexp(v, 20)); };
    for (int j = 0; j < p.cols(); ++j) {
      ASSERT_EQ(std::ldexp(t.witness[j], 20), std::trunc(std::ldexp(t.witness[j], 20)));
      ASSERT_TRUE(p.colLower[j] <= t.witness[j] && t.witness[j] <= p.colUpper[j]) << "column " << j;
    }
    for (int i = 0; i < p.rows(); ++i) {
      __int128 act = 0;  // scaled by 2^40: each product of two multiples of 2^-20
      for (int j = 0; j < p.cols(); ++j) act += exact(p.a[i][j]) * exact(t.witness[j]);
      if (p.rowLower[i] > -kHgInf) ASSERT_GE(act, exact(p.rowLower[i]) * exact(1.0)) << "row " << i;
      if (p.rowUpper[i] < kHgInf) ASSERT_LE(act, exact(p.rowUpper[i]) * exact(1.0)) << "row " << i;
    }
    Outcome out;
    out.reduced = p.toLp();
    out.reduced.integrality_ = t.types;
    const bool mip = std::count(t.types.begin(), t.types.end(), HgVarType::kInteger) > 0;
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    out.stack.initializeIndexMaps(out.reduced.num_row_, out.reduced.num_col_);
    HPresolve presolve;
    ASSERT_TRUE(mip ? presolve.okSetInputMip(out.reduced, options, -1, &timer)
                    : presolve.okSetInput(out.reduced, options, -1, &timer));
    out.status = presolve.run(out.stack);
    EXPECT_NE(out.status, HgModelStatus::kInfeasible);
    if (!std::isnan(t.reduced_optimum)) {
      ASSERT_EQ(out.reduced.num_col_, 0);
      EXPECT_EQ(out.reduced.offset_, t.reduced_optimum);
    }
  }
}

// z fixed at 3 beside 143064514024.99832 in an equation: 3 z rounds 2^-15 up, and the equation's side,
// 2 + 2^-15 exactly, reads 2 once z is gone. What the side lost must follow the equation where it moves
// (into the row it is substituted in, into the bounds it gives its kept column) and count wherever its side
// is rounded to whole units (the multiple an all-integer equation must meet, the implied integrality of a
// continuous column, the bounds of an integer column). Each optimum is proved exactly: a witness meets
// every row exactly, and multipliers of the rows bound the objective by the witness's value (every number
// is a multiple of 2^-15, so scaled by 2^20 each product is an exact integer).
TEST(PresolveMip, WhatAnEquationsSideLostFollowsItsSubstitution) {
  constexpr double A = 143064514024.99832, C = 429193542076.995, T = 0x1p-15;
  struct Case {
    const char* name;
    vavo_test::DenseLp p;  // maximises its last column
    std::vector<HgVarType> types;
    std::vector<double> witness;
    std::vector<double> multipliers;  // per row; for a row with an upper side only, nonnegative
  };
  std::vector<Case> cases(3);
  // x - y = 2 + 2^-15 substituted into -x + y + w <= -1 - 2^-15 leaves w <= 1 exactly.
  cases[0].name = "substituted into a row";
  cases[0].p.a = {{A, 1, -1, 0}, {0, -1, 1, 1}};
  cases[0].p.rowLower = {C, -kHgInf};
  cases[0].p.rowUpper = {C, -1 - T};
  cases[0].p.colLower = {3, 0, 0, 0};
  cases[0].p.colUpper = {3, 10, 10, 5};
  cases[0].types = {HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kInteger};
  cases[0].witness = {3, 2 + T, 0, 1};
  cases[0].multipliers = {1, 1};
  // x + w = 2 + 2^-15 with x >= 1 + 2^-15 substituted: the kept integer w <= 1 exactly (and x is no
  // implied integer).
  cases[1].name = "bound of the kept column";
  cases[1].p.a = {{A, 1, 1}};
  cases[1].p.rowLower = {C};
  cases[1].p.rowUpper = {C};
  cases[1].p.colLower = {3, 1 + T, 0};
  cases[1].p.colUpper = {3, 10, 5};
  cases[1].types = {HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kInteger};
  cases[1].witness = {3, 1 + T, 1};
  cases[1].multipliers = {1};
  // Beside 3 z, exact terms of 2 A and A - 5: x + w = 1 exactly over integers, which reads 1 - 2^-15 (no
  // proof of infeasibility, no bound 0 on either).
  cases[2].name = "integers";
  cases[2].p.a = {{A, -2 * A, -(A - 5), 1, 1}};
  cases[2].p.rowLower = {6};
  cases[2].p.rowUpper = {6};
  cases[2].p.colLower = {3, 1, 1, 0, 0};
  cases[2].p.colUpper = {3, 1, 1, 5, 5};
  cases[2].types = {HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kInteger,
                    HgVarType::kInteger};
  cases[2].witness = {3, 1, 1, 0, 1};
  cases[2].multipliers = {1};
  const double optimum = 1;
  auto exact = [](double v) { return static_cast<__int128>(std::ldexp(v, 20)); };
  for (Case& t : cases) {
    SCOPED_TRACE(t.name);
    vavo_test::DenseLp& p = t.p;
    p.cost.assign(p.colLower.size(), 0.0);
    p.cost.back() = 1;
    p.maximize = true;
    // The witness meets every row exactly and reaches the optimum.
    for (int j = 0; j < p.cols(); ++j) {
      ASSERT_EQ(std::ldexp(t.witness[j], 20), std::trunc(std::ldexp(t.witness[j], 20)));
      ASSERT_TRUE(p.colLower[j] <= t.witness[j] && t.witness[j] <= p.colUpper[j]) << "column " << j;
    }
    ASSERT_EQ(p.objective(t.witness), optimum);
    __int128 bound = 0;  // scaled by 2^40
    for (int i = 0; i < p.rows(); ++i) {
      __int128 act = 0;
      for (int j = 0; j < p.cols(); ++j) act += exact(p.a[i][j]) * exact(t.witness[j]);
      if (p.rowLower[i] > -kHgInf) ASSERT_GE(act, exact(p.rowLower[i]) * exact(1.0)) << "row " << i;
      if (p.rowUpper[i] < kHgInf) ASSERT_LE(act, exact(p.rowUpper[i]) * exact(1.0)) << "row " << i;
      if (p.rowLower[i] != p.rowUpper[i]) ASSERT_GE(t.multipliers[i], 0.0);
      bound += exact(t.multipliers[i]) * exact(p.rowUpper[i]);
    }
    // Every point's objective is the multiplied sides plus each column's reduced cost times its value,
    // so none does better than the reduced costs taken at their best bounds.
    for (int j = 0; j < p.cols(); ++j) {
      __int128 reduced = exact(p.cost[j]) << 20;  // scaled by 2^40
      for (int i = 0; i < p.rows(); ++i) reduced -= exact(t.multipliers[i]) * exact(p.a[i][j]);
      ASSERT_EQ(reduced % (static_cast<__int128>(1) << 20), 0);
      bound += (reduced >> 20) * exact(reduced > 0 ? p.colUpper[j] : p.colLower[j]);
    }
    ASSERT_EQ(bound, exact(optimum) * exact(1.0));

    Outcome out;
    out.reduced = p.toLp();
    out.reduced.integrality_ = t.types;
    vavo::HgOptions options;
    options.output_flag = false;
    vavo::HgTimer timer;
    timer.start(timer.run_clock);
    out.stack.initializeIndexMaps(out.reduced.num_row_, out.reduced.num_col_);
    HPresolve presolve;
    ASSERT_TRUE(presolve.okSetInputMip(out.reduced, options, -1, &timer));
    out.status = presolve.run(out.stack);
    ASSERT_NE(out.status, HgModelStatus::kInfeasible);
    for (int j = 0; j < out.reduced.num_col_; ++j) ASSERT_EQ(out.reduced.integrality_[j], HgVarType::kInteger);
    double rbest = 0;
    std::vector<double> rarg;
    ASSERT_TRUE(enumerate(out.reduced, 12, rbest, rarg));
    EXPECT_EQ(-rbest, optimum);  // the reduced model minimises
  }
}

}  // namespace vavo_presolve_mip_test

