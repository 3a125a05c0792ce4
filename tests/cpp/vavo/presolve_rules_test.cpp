// Presolve reductions against brute force: small LPs with planted structure (singletons, doubleton
// equations, forcing rows, parallel rows and columns, dominated and free columns, ranged rows,
// dependent equations, maximisation) are presolved with each switchable rule off in turn and with
// reduction limits, the reduced model solved, the solution postsolved, and the point checked
// against the original model and the optimum found by enumerating its vertices. Infeasible and
// unbounded verdicts of presolve are checked against the simplex on the unreduced model.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vavo/presolve/HPresolve.hpp"
#include "vavo_test_util.hpp"

namespace vavo_presolve_rules_test {

namespace {

using vavo::HgLp;
using vavo::HgModelStatus;
using vavo::kHgInf;
using vavo::presolve::HgPostsolveStack;
using vavo::presolve::HPresolve;

// A small LP with a name for the failure messages.
struct SmallLp : vavo_test::DenseLp {
  std::string name;

  SmallLp() = default;
  SmallLp(std::string n, std::vector<std::vector<double>> rowsOfA, std::vector<double> rl, std::vector<double> ru,
          std::vector<double> cl, std::vector<double> cu, std::vector<double> c, bool max = false)
      : DenseLp{std::move(rowsOfA), std::move(rl), std::move(ru), std::move(cl), std::move(cu), std::move(c), max},
        name(std::move(n)) {}

  // Largest violation of a row or column bound, scaled by the size of the numbers involved.
  double violation(const std::vector<double>& x) const {
    double worst = 0;
    for (int j = 0; j < cols(); ++j) {
      worst = std::max(worst, (colLower[j] - x[j]) / (1 + std::fabs(colLower[j])));
      worst = std::max(worst, (x[j] - colUpper[j]) / (1 + std::fabs(colUpper[j])));
    }
    for (int i = 0; i < rows(); ++i) {
      double act = 0;
      for (int j = 0; j < cols(); ++j) act += a[i][j] * x[j];
      worst = std::max(worst, (rowLower[i] - act) / (1 + std::fabs(rowLower[i])));
      worst = std::max(worst, (act - rowUpper[i]) / (1 + std::fabs(rowUpper[i])));
    }
    return worst;
  }
};

// Optimum over the vertices: every choice of n tight hyperplanes (row sides and column bounds)
// with a unique feasible intersection. Only used on models whose feasible set has a vertex and a
// bounded optimum (the test confirms that with the simplex on the unreduced model).
bool bruteForceOptimum(const SmallLp& p, double& best) {
  const int n = p.cols(), m = p.rows();
  std::vector<std::pair<std::vector<double>, double>> planes;
  for (int i = 0; i < m; ++i) {
    if (p.rowLower[i] > -kHgInf) planes.push_back({p.a[i], p.rowLower[i]});
    if (p.rowUpper[i] < kHgInf && p.rowUpper[i] != p.rowLower[i]) planes.push_back({p.a[i], p.rowUpper[i]});
  }
  for (int j = 0; j < n; ++j) {
    std::vector<double> e(n, 0.0);
    e[j] = 1;
    if (p.colLower[j] > -kHgInf) planes.push_back({e, p.colLower[j]});
    if (p.colUpper[j] < kHgInf && p.colUpper[j] != p.colLower[j]) planes.push_back({e, p.colUpper[j]});
  }
  const int h = static_cast<int>(planes.size());
  if (h < n) return false;
  bool found = false;
  best = p.maximize ? -kHgInf : kHgInf;
  std::vector<int> pick(n);
  for (int k = 0; k < n; ++k) pick[k] = k;
  while (true) {
    std::vector<std::vector<double>> mat(n, std::vector<double>(n + 1));
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) mat[r][c] = planes[pick[r]].first[c];
      mat[r][n] = planes[pick[r]].second;
    }
    bool singular = false;
    for (int c = 0; c < n && !singular; ++c) {
      int piv = c;
      for (int r = c + 1; r < n; ++r)
        if (std::fabs(mat[r][c]) > std::fabs(mat[piv][c])) piv = r;
      if (std::fabs(mat[piv][c]) < 1e-9) {
        singular = true;
        break;
      }
      std::swap(mat[c], mat[piv]);
      for (int r = 0; r < n; ++r) {
        if (r == c) continue;
        const double f = mat[r][c] / mat[c][c];
        for (int k = c; k <= n; ++k) mat[r][k] -= f * mat[c][k];
      }
    }
    if (!singular) {
      std::vector<double> x(n);
      for (int c = 0; c < n; ++c) x[c] = mat[c][n] / mat[c][c];
      if (p.violation(x) <= 1e-9) {
        const double v = p.objective(x);
        if (!found || (p.maximize ? v > best : v < best)) best = v;
        found = true;
      }
    }
    int k = n - 1;
    while (k >= 0 && pick[k] == h - n + k) --k;
    if (k < 0) break;
    ++pick[k];
    for (int t = k + 1; t < n; ++t) pick[t] = pick[t - 1] + 1;
  }
  return found;
}

enum class Expect { kOptimal, kInfeasible, kUnbounded };

// Direct simplex solve of the unreduced model.
HgModelStatus solveDirect(const SmallLp& p) {
  HgLp lp = p.toLp();
  vavo_test::lp_run run;
  run.solve(lp);
  return run.model_status;
}

struct PresolveOutcome {
  HgModelStatus presolveStatus;
  HgModelStatus solveStatus = HgModelStatus::kNotset;
  std::vector<double> x;
  int numReductions = 0;
  int basicCount = -1;
  std::vector<HgPostsolveStack::ReductionType> kinds;
};

// Option sets: the defaults, and one that lets presolve lose the basis (sparsify, rows parallel up
// to singleton columns), removes slack columns, tightens the bounds it returns and starts with the
// pairwise dominated-column search.
struct Variant {
  bool basisFree = false;
};

PresolveOutcome presolveSolvePostsolve(const SmallLp& p, int ruleOff, int reductionLimit,
                                       Variant variant = Variant()) {
  PresolveOutcome out;
  HgLp lp = p.toLp();
  vavo::HgOptions options;
  options.output_flag = false;
  options.presolve_rule_off = ruleOff;
  if (variant.basisFree) {
    options.lp_presolve_requires_basis_postsolve = false;
    options.presolve_remove_slacks = true;
    options.use_implied_bounds_from_presolve = true;
    // The dominance search below runs before the driver turns a maximisation into a minimisation.
    if (lp.sense_ == vavo::ObjSense::kMaximize) {
      for (double& c : lp.col_cost_) c = -c;
      lp.offset_ = -lp.offset_;
      lp.sense_ = vavo::ObjSense::kMinimize;
    }
  }
  vavo::HgTimer timer;
  timer.start(timer.run_clock);
  HgPostsolveStack stack;
  stack.initializeIndexMaps(lp.num_row_, lp.num_col_);
  HPresolve presolve;
  EXPECT_TRUE(presolve.okSetInput(lp, options, reductionLimit, &timer));
  HPresolve::Result early = HPresolve::Result::kOk;
  if (variant.basisFree) early = presolve.dominatedColumns(stack);
  if (early == HPresolve::Result::kPrimalInfeasible) {
    out.presolveStatus = HgModelStatus::kInfeasible;
    return out;
  }
  if (early == HPresolve::Result::kDualInfeasible) {
    out.presolveStatus = HgModelStatus::kUnboundedOrInfeasible;
    return out;
  }
  out.presolveStatus = presolve.run(stack);
  for (const auto& r : stack.reductions) out.kinds.push_back(r.first);
  out.numReductions = static_cast<int>(stack.numReductions());
  if (out.presolveStatus == HgModelStatus::kInfeasible ||
      out.presolveStatus == HgModelStatus::kUnboundedOrInfeasible)
    return out;

  vavo_test::lp_run run;
  vavo::HgSolution& sol = run.solution;
  vavo::HgBasis& basis = run.basis;
  if (lp.num_col_ > 0) {
    run.solve(lp);
    out.solveStatus = run.model_status;
    if (run.model_status != HgModelStatus::kOptimal) return out;
  } else {
    out.solveStatus = HgModelStatus::kOptimal;
    sol.col_value.assign(0, 0.0);
    sol.row_value.assign(lp.num_row_, 0.0);
    sol.col_dual.assign(0, 0.0);
    sol.row_dual.assign(lp.num_row_, 0.0);
    sol.value_valid = true;
    sol.dual_valid = true;
    basis.col_status.clear();
    basis.row_status.assign(lp.num_row_, vavo::HgBasisStatus::kBasic);
    basis.valid = true;
  }
  stack.undo(options, sol, basis);
  out.x = sol.col_value;
  if (basis.valid) {
    out.basicCount = 0;
    for (auto s : basis.col_status) out.basicCount += s == vavo::HgBasisStatus::kBasic;
    for (auto s : basis.row_status) out.basicCount += s == vavo::HgBasisStatus::kBasic;
  }
  return out;
}

// Switchable rules (the first six always run): each alone, then all of them at once.
std::vector<int> ruleMasks() {
  std::vector<int> masks = {0};
  for (int rule = vavo::kPresolveRuleFirstAllowOff; rule <= vavo::kPresolveRuleSparsify; ++rule)
    masks.push_back(1 << rule);
  int all = 0;
  for (int rule = vavo::kPresolveRuleFirstAllowOff; rule <= vavo::kPresolveRuleLastAllowOff; ++rule) all |= 1 << rule;
  masks.push_back(all);
  return masks;
}

using Kind = HgPostsolveStack::ReductionType;

void checkModel(const SmallLp& p, Expect expect, std::vector<Kind> expectedKinds = {}) {
  SCOPED_TRACE(p.name);
  const HgModelStatus direct = solveDirect(p);
  double optimum = 0;
  if (expect == Expect::kOptimal) {
    ASSERT_EQ(direct, HgModelStatus::kOptimal);
    ASSERT_TRUE(bruteForceOptimum(p, optimum));
  } else if (expect == Expect::kInfeasible) {
    ASSERT_EQ(direct, HgModelStatus::kInfeasible);
  } else {
    ASSERT_TRUE(direct == HgModelStatus::kUnbounded || direct == HgModelStatus::kUnboundedOrInfeasible);
  }

  // Reduction limits 0, 1 and the number of reductions of an unlimited run.
  const PresolveOutcome full = presolveSolvePostsolve(p, 0, -1);
  const PresolveOutcome fullBasisFree = presolveSolvePostsolve(p, 0, -1, Variant{true});
  // The planted structure is found: its reduction shows up on the stack of one of the option sets.
  for (Kind kind : expectedKinds) {
    const bool seen = std::count(full.kinds.begin(), full.kinds.end(), kind) > 0 ||
                      std::count(fullBasisFree.kinds.begin(), fullBasisFree.kinds.end(), kind) > 0;
    EXPECT_TRUE(seen) << "reduction type " << static_cast<int>(kind) << " not applied";
  }
  std::vector<std::tuple<int, int, bool>> runs;  // (rule mask, reduction limit, basis-free options)
  for (bool basisFree : {false, true}) {
    for (int mask : ruleMasks()) runs.push_back({mask, -1, basisFree});
    for (int limit : {0, 1, full.numReductions}) runs.push_back({0, limit, basisFree});
  }

  for (auto [mask, limit, basisFree] : runs) {
    SCOPED_TRACE("rule off mask " + std::to_string(mask) + ", reduction limit " + std::to_string(limit) +
                 (basisFree ? ", basis-free options" : ""));
    const PresolveOutcome out = presolveSolvePostsolve(p, mask, limit, Variant{basisFree});
    // A limit stops presolve after the reduction that reaches it (which may push several records):
    // what was done stands and must postsolve like a full run.
    switch (expect) {
      case Expect::kOptimal: {
        ASSERT_NE(out.presolveStatus, HgModelStatus::kInfeasible);
        ASSERT_NE(out.presolveStatus, HgModelStatus::kUnboundedOrInfeasible);
        ASSERT_EQ(out.solveStatus, HgModelStatus::kOptimal);
        ASSERT_EQ(static_cast<int>(out.x.size()), p.cols());
        EXPECT_LE(p.violation(out.x), 1e-6);
        EXPECT_NEAR(p.objective(out.x), optimum, 1e-6 * (1 + std::fabs(optimum)));
        if (out.basicCount >= 0) {
          EXPECT_EQ(out.basicCount, p.rows());
        }
        break;
      }
      case Expect::kInfeasible:
        // Presolve either proves infeasibility (or "infeasible or unbounded", which is also true) or
        // leaves a model the simplex finds infeasible.
        if (out.presolveStatus != HgModelStatus::kInfeasible &&
            out.presolveStatus != HgModelStatus::kUnboundedOrInfeasible) {
          EXPECT_NE(out.presolveStatus, HgModelStatus::kOptimal);
          EXPECT_TRUE(out.solveStatus == HgModelStatus::kInfeasible ||
                      out.solveStatus == HgModelStatus::kUnboundedOrInfeasible)
              << "presolve " << static_cast<int>(out.presolveStatus) << " solve " << static_cast<int>(out.solveStatus);
        }
        break;
      case Expect::kUnbounded:
        if (out.presolveStatus != HgModelStatus::kUnboundedOrInfeasible) {
          EXPECT_NE(out.presolveStatus, HgModelStatus::kInfeasible);
          EXPECT_TRUE(out.solveStatus == HgModelStatus::kUnbounded ||
                      out.solveStatus == HgModelStatus::kUnboundedOrInfeasible);
        }
        break;
    }
  }
}

const double inf = kHgInf;

// Hand-made models, each planting one structure next to a little ordinary LP around it.
struct Planted {
  SmallLp lp;
  Expect expect;
  std::vector<Kind> kinds;  // reductions the planted structure must trigger
};

std::vector<Planted> plantedModels() {
  std::vector<Planted> v;
  // Singleton rows next to a knapsack-like row.
  v.push_back({{"singleton rows",
                {{1, 0, 0, 0}, {0, 2, 0, 0}, {1, 1, 1, 1}, {0, -1, 0, 0}},
                {-inf, 1, 2, -inf},
                {3, inf, 6, 1},
                {0, 0, 0, 0},
                {10, 10, 10, 10},
                {-1, 2, 1, -3}},
               Expect::kOptimal, {Kind::kSingletonRow}});
  // Doubleton equation x0 + 2 x1 = 4 substituted into two other rows.
  v.push_back({{"doubleton equation",
                {{1, 2, 0, 0}, {1, 1, 1, 0}, {0, 3, -1, 1}},
                {4, -inf, 1},
                {4, 5, 8},
                {0, 0, 0, 0},
                {4, 3, 6, 5},
                {1, -2, -1, 1}},
               Expect::kOptimal, {Kind::kDoubletonEquation}});
  // Forcing row: x0 + x1 >= 2 with both in [0, 1].
  v.push_back({{"forcing row",
                {{1, 1, 0, 0}, {1, 0, 1, 1}, {0, 1, 1, -1}},
                {2, -inf, -1},
                {inf, 4, 3},
                {0, 0, 0, 0},
                {1, 1, 5, 5},
                {3, 1, -1, -2}},
               Expect::kOptimal, {Kind::kForcingRow}});
  // Parallel rows (row 1 = -2 row 0) with different sides, and a third row.
  v.push_back({{"parallel rows",
                {{1, -1, 2, 0}, {-2, 2, -4, 0}, {1, 1, 1, 1}},
                {-inf, -6, 1},
                {4, 10, 7},
                {0, 0, 0, 0},
                {5, 5, 5, 5},
                {-1, 1, -1, -0.5}},
               Expect::kOptimal, {Kind::kDuplicateRow}});
  // Parallel columns: column 1 = 2 x column 0, costs in proportion and not.
  v.push_back({{"parallel columns",
                {{1, 2, 1, 0}, {-1, -2, 0, 1}, {3, 6, 1, 1}},
                {1, -inf, -inf},
                {8, 3, 12},
                {0, 0, 0, 0},
                {3, 2, 4, 4},
                {-1, -2, -1, 1}},
               Expect::kOptimal, {Kind::kDuplicateColumn}});
  v.push_back({{"parallel columns, different costs",
                {{1, 2, 1, 0}, {-1, -2, 0, 1}, {3, 6, 1, 1}},
                {1, -inf, -inf},
                {8, 3, 12},
                {0, 0, -1, 0},
                {3, 2, 4, 4},
                {-1, -3, -1, 1}},
               Expect::kOptimal, {Kind::kFixedCol}});
  // Dominated column: x0 has a positive cost and only helps <= rows less than x1 does.
  v.push_back({{"dominated columns",
                {{1, 1, 1, 0}, {2, 1, 0, 1}, {0, 1, 1, 1}},
                {-inf, -inf, 2},
                {6, 8, 5},
                {0, 0, 0, 0},
                {4, 4, 4, 4},
                {2, -1, 1, 1}},
               Expect::kOptimal, {Kind::kFixedCol}});
  // Forcing column: x0 costs nothing, has no lower bound and only <= rows with positive entries.
  v.push_back({{"forcing column",
                {{1, 1, 0, 0}, {1, 0, 2, 0}, {0, 1, 1, 1}},
                {-inf, -inf, 1},
                {4, 6, inf},
                {-inf, 0, 0, 0},
                {5, 3, 3, 3},
                {0, -1, -1, 1}},
               Expect::kOptimal, {Kind::kForcingColumn}});
  // A column without cost, free below and with no lock downwards (x in x + y <= 4): nothing is
  // unbounded through it (min -y has its optimum -10 at y = 10, x <= -6).
  v.push_back({{"free column without cost or down-lock",
                {{1, 1}},
                {-inf},
                {4},
                {-inf, 0},
                {inf, 10},
                {0, -1}},
               Expect::kOptimal, {}});
  // Free column in an equation (implied free through its bounds), substituted out.
  v.push_back({{"free column",
                {{1, 1, -1, 0}, {0, 1, 1, 1}, {1, 0, 2, -1}},
                {0, 1, -inf},
                {0, 6, 5},
                {-inf, 0, 0, 0},
                {inf, 3, 3, 3},
                {0.5, -1, 2, -1}},
               Expect::kOptimal, {Kind::kFreeColSubstitution}});
  // Ranged rows only.
  v.push_back({{"ranged rows",
                {{1, 1, 1, 0}, {1, -1, 0, 2}, {0, 1, 2, 1}},
                {1, -2, 0.5},
                {2, 3, 4},
                {-1, 0, 0, -2},
                {3, 2, 2, 2},
                {1, 2, -1, 1}},
               Expect::kOptimal, {}});
  // Maximisation with an empty column, an empty row and a fixed column.
  v.push_back({{"maximisation with empty and fixed",
                {{1, 2, 0, 0, 1}, {0, 0, 0, 0, 0}, {3, 1, 0, 1.5, 1}},
                {-inf, -1, 2},
                {7, 1, 9},
                {0, 0, -2, 1.5, 0},
                {4, 3, 5, 1.5, 2},
                {2, 1, 1, -1, 0.5},
                true},
               Expect::kOptimal, {Kind::kFixedCol}});
  // Dependent equations: row 2 = row 0 + row 1, rows long enough for no other rule to take them.
  v.push_back({{"dependent equations",
                {{1, 1, 1, 1, 0}, {0, 1, 2, 1, 1}, {1, 2, 3, 2, 1}, {1, -1, 1, -1, 1}},
                {4, 5, 9, -inf},
                {4, 5, 9, 3},
                {0, 0, 0, 0, 0},
                {4, 4, 4, 4, 4},
                {1, 2, -1, 0.5, -2}},
               Expect::kOptimal, {Kind::kRedundantRow}});
  // Sparsify and equation addition: an equation that cancels entries of other rows.
  v.push_back({{"equation addition",
                {{1, 1, 1, 0, 0}, {2, 2, 2, 1, 0}, {-1, -1, -1, 0, 1}, {0, 1, 0, 1, 1}},
                {3, -inf, -2, 1},
                {3, 9, inf, 6},
                {0, 0, 0, 0, 0},
                {2, 2, 2, 3, 3},
                {1, -1, 0.5, -1, 1}},
               Expect::kOptimal, {Kind::kEqualityRowAdditions}});
  // Infeasible: rows that cannot hold together with the bounds.
  v.push_back({{"infeasible rows",
                {{1, 1, 0}, {0, 1, 1}, {1, 2, 1}},
                {3, 3, -inf},
                {inf, inf, 5},
                {0, 0, 0},
                {2, 2, 2},
                {1, 1, 1}},
               Expect::kInfeasible, {}});
  v.push_back({{"infeasible singleton",
                {{2, 0, 0}, {1, 1, 1}},
                {9, 0},
                {inf, 5},
                {0, 0, 0},
                {4, 4, 4},
                {1, -1, 0}},
               Expect::kInfeasible, {}});
  // Unbounded: a free direction with negative cost.
  v.push_back({{"unbounded column",
                {{1, -1, 0}, {0, 1, 1}},
                {-inf, 1},
                {2, inf},
                {0, 0, 0},
                {inf, inf, 3},
                {-1, 0, 1}},
               Expect::kUnbounded, {}});
  return v;
}

TEST(PresolveRules, PlantedStructures) {
  for (const auto& planted : plantedModels()) checkModel(planted.lp, planted.expect, planted.kinds);
}

// Random small models with the structures mixed in: singleton rows, equations of two entries,
// copies of rows and columns up to a factor, free and fixed columns, ranged and one-sided rows.
SmallLp randomStructured(unsigned seed) {
  std::mt19937 rng(seed);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  SmallLp p;
  p.name = "random seed " + std::to_string(seed);
  const int n = uni(3, 6), m = uni(2, 5);
  p.a.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      if (uni(0, 2) == 0) p.a[i][j] = uni(-3, 3);
  // Planted structures.
  const int kind = uni(0, 4);
  if (kind == 0 && m >= 2) {  // singleton row
    std::fill(p.a[0].begin(), p.a[0].end(), 0.0);
    p.a[0][uni(0, n - 1)] = uni(1, 3);
  } else if (kind == 1 && m >= 2) {  // parallel row
    for (int j = 0; j < n; ++j) p.a[1][j] = -2 * p.a[0][j];
  } else if (kind == 2 && n >= 2) {  // parallel column
    for (int i = 0; i < m; ++i) p.a[i][1] = 3 * p.a[i][0];
  } else if (kind == 3) {  // doubleton row
    std::fill(p.a[0].begin(), p.a[0].end(), 0.0);
    p.a[0][0] = uni(1, 3);
    p.a[0][n - 1] = -uni(1, 3);
  }
  // A feasible point chosen first, so every model is feasible.
  std::vector<double> x0(n);
  for (int j = 0; j < n; ++j) x0[j] = uni(0, 4);
  for (int j = 0; j < n; ++j) {
    const int b = uni(0, 5);
    p.colLower.push_back(b == 0 ? x0[j] : x0[j] - uni(0, 3));
    p.colUpper.push_back(b == 0 ? x0[j] : x0[j] + uni(0, 3));
    p.cost.push_back(uni(-4, 4));
  }
  for (int i = 0; i < m; ++i) {
    double act = 0;
    for (int j = 0; j < n; ++j) act += p.a[i][j] * x0[j];
    const int t = uni(0, 3);
    const double lo = act - uni(0, 3), hi = act + uni(0, 3);
    if (t == 0 || (kind == 3 && i == 0)) {
      p.rowLower.push_back(act);
      p.rowUpper.push_back(act);
    } else if (t == 1) {
      p.rowLower.push_back(-inf);
      p.rowUpper.push_back(hi);
    } else if (t == 2) {
      p.rowLower.push_back(lo);
      p.rowUpper.push_back(inf);
    } else {
      p.rowLower.push_back(lo);
      p.rowUpper.push_back(hi);
    }
  }
  p.maximize = uni(0, 1) == 1;
  return p;
}

// Half-open column bounds and one-sided rows: the models may be infeasible or unbounded; the
// direct simplex says which, and presolve must agree.
SmallLp randomHalfOpen(unsigned seed) {
  SmallLp p = randomStructured(seed);
  p.name = "half-open seed " + std::to_string(seed);
  std::mt19937 rng(seed * 7919u);
  auto uni = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int j = 0; j < p.cols(); ++j) {
    const int t = uni(0, 3);
    if (t == 0) p.colLower[j] = -inf;
    if (t == 1) p.colUpper[j] = inf;
  }
  for (int i = 0; i < p.rows(); ++i)
    if (uni(0, 4) == 0) p.rowLower[i] = p.rowUpper[i] = 40.0 * uni(-1, 1) + uni(-9, 9);  // often out of reach
  return p;
}

TEST(PresolveRules, RandomHalfOpenModels) {
  int counts[3] = {0, 0, 0};
  for (unsigned seed = 1; seed <= 150; ++seed) {
    const SmallLp p = randomHalfOpen(seed);
    const HgModelStatus direct = solveDirect(p);
    Expect expect;
    if (direct == HgModelStatus::kOptimal) {
      expect = Expect::kOptimal;
    } else if (direct == HgModelStatus::kInfeasible) {
      expect = Expect::kInfeasible;
    } else {
      ASSERT_TRUE(direct == HgModelStatus::kUnbounded || direct == HgModelStatus::kUnboundedOrInfeasible)
          << p.name << " status " << static_cast<int>(direct);
      expect = Expect::kUnbounded;
    }
    counts[static_cast<int>(expect)]++;
    checkModel(p, expect);
  }
  // The generator reaches all three outcomes.
  EXPECT_GT(counts[0], 10);
  EXPECT_GT(counts[1], 10);
  EXPECT_GT(counts[2], 10);
}

TEST(PresolveRules, RandomStructuredModels) {
  for (unsigned seed = 1; seed <= 60; ++seed) checkModel(randomStructured(seed), Expect::kOptimal);
}

}  // namespace

}  // namespace vavo_presolve_rules_test
