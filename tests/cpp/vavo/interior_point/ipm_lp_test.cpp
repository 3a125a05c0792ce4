// The interior-point solver on LPs: known optima with certified basic solutions that crossover itself
// found, interior solutions within their tolerances, one optimum and the same duals under every
// setting, infeasible and unbounded LPs (through the bridge and through a whole run), random feasible
// LPs that must never be called infeasible, and a diagonal phase that circles.
#include <gtest/gtest.h>

#include <random>

#include "ipm_test_util.hpp"
#include "vavo/interior_point/IpcxWrapper.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo_interior_point_ipm_lp_test {

namespace {

using vavo::HgBasisStatus;
using vavo::HgModelStatus;

double Objective(const vavo::HgLp& lp, const std::vector<double>& x) {
  double v = lp.offset_;
  for (int j = 0; j < lp.num_col_; j++) v += lp.col_cost_[j] * x[j];
  return v;
}

// The basis reproduces the solution: in [A -I](x; r) = 0 the nonbasic columns and rows sit at a bound
// (free columns at 0), B is nonsingular and x_B = B^-1 (-N x_N).
::testing::AssertionResult BasisReproducesSolution(const vavo::HgLp& lp, const vavo::HgBasis& basis,
                                                   const vavo::HgSolution& sol) {
  const int m = lp.num_row_, n = lp.num_col_;
  const auto& a = lp.a_matrix_;
  ipm_test::SquareMatrix B;
  B.dim = m;
  std::vector<int> basic_index;  // column j, or n + i for row i
  std::vector<double> rhs(m, 0.0);
  auto nonbasic_value = [](HgBasisStatus s, double lower, double upper, double& value) {
    switch (s) {
      case HgBasisStatus::kLower: value = lower; return std::isfinite(lower);
      case HgBasisStatus::kUpper: value = upper; return std::isfinite(upper);
      case HgBasisStatus::kZero: value = 0.0; return !std::isfinite(lower) && !std::isfinite(upper);
      default: return false;
    }
  };
  for (int j = 0; j < n; j++) {
    if (basis.col_status[j] == HgBasisStatus::kBasic) {
      std::vector<std::pair<int, double>> col;
      for (int k = a.start_[j]; k < a.start_[j + 1]; k++) col.push_back({a.index_[k], a.value_[k]});
      B.add_column(col);
      basic_index.push_back(j);
      continue;
    }
    double v;
    if (!nonbasic_value(basis.col_status[j], lp.col_lower_[j], lp.col_upper_[j], v))
      return ::testing::AssertionFailure() << "column " << j << " nonbasic with an invalid status";
    if (std::fabs(sol.col_value[j] - v) > 1e-9 * (1 + std::fabs(v)))
      return ::testing::AssertionFailure() << "column " << j << " not at its bound: " << sol.col_value[j];
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) rhs[a.index_[k]] -= a.value_[k] * v;
  }
  for (int i = 0; i < m; i++) {
    if (basis.row_status[i] == HgBasisStatus::kBasic) {
      B.add_column({{i, -1.0}});
      basic_index.push_back(n + i);
      continue;
    }
    double v;
    if (!nonbasic_value(basis.row_status[i], lp.row_lower_[i], lp.row_upper_[i], v))
      return ::testing::AssertionFailure() << "row " << i << " nonbasic with an invalid status";
    rhs[i] += v;
  }
  if (static_cast<int>(basic_index.size()) != m)
    return ::testing::AssertionFailure() << basic_index.size() << " basic variables for " << m << " rows";
  if (m == 0) return ::testing::AssertionSuccess();
  const std::vector<double> dense = B.dense();
  if (ipm_test::DenseLu(dense, m, 1e-12).rank < m) return ::testing::AssertionFailure() << "singular basis";
  const std::vector<double> xb = ipm_test::dense_solve(dense, rhs, m);
  for (int p = 0; p < m; p++) {
    const int k = basic_index[p];
    const double got = k < n ? sol.col_value[k] : sol.row_value[k - n];
    if (std::fabs(got - xb[p]) > 1e-6 * (1 + std::fabs(xb[p])))
      return ::testing::AssertionFailure() << "basic variable " << k << ": " << got << " vs " << xb[p];
  }
  return ::testing::AssertionSuccess();
}

vavo::HgLp LoadLp(const std::string& rel) {
  auto storage = vavo_test::load_shared(rel);
  vavo::HgLp lp;
  EXPECT_TRUE(storage && vavo_test::to_hglp(*storage, lp)) << rel;
  return lp;
}

// The interior-point solver alone (no simplex clean-up behind it).
struct BridgeRun {
  vavo_test::lp_run run;
  vavo::HgStatus status;
  explicit BridgeRun(const vavo::HgLp& lp, int dualize = 2, void (*tweak)(vavo::HgOptions&) = nullptr) {
    run.options.ipcx_dualize_strategy = dualize;
    if (tweak) tweak(run.options);
    status = vavo::solveLpIpcx(run.options, run.timer, lp, run.basis, run.solution, run.model_status, run.info,
                               run.callback);
  }
};

class IpmNetlib : public ::testing::TestWithParam<std::string> {};

// With crossover: the known optimum, a basic solution that the dual certificate accepts, a basis
// that reproduces it, and a dual simplex warm start from it that needs no iteration. The solution
// is the bridge's own: an optimal model status with a basis comes only from an optimal interior
// point and an optimal crossover (the LP dispatch would hide any other end behind a simplex
// clean-up), and the dispatch then returns that same solution.
TEST_P(IpmNetlib, CrossoverGivesACertifiedBasicSolution) {
  const std::string rel = GetParam();
  vavo::HgLp lp = LoadLp(rel);
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  const BridgeRun ipm(lp);
  const vavo_test::lp_run& run = ipm.run;
  ASSERT_EQ(ipm.status, vavo::HgStatus::Ok);
  ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
  ASSERT_TRUE(run.basis.valid);
  EXPECT_GT(run.info.ipm_iteration_count, 0);
  EXPECT_GE(run.info.crossover_iteration_count, 0);
  EXPECT_NEAR(Objective(lp, run.solution.col_value), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
  EXPECT_TRUE(BasisReproducesSolution(lp, run.basis, run.solution));
  vavo_test::lp_run dispatch;
  dispatch.options.solver = vavo::kIpmString;
  ASSERT_EQ(dispatch.solve(lp), vavo::HgStatus::Ok);
  EXPECT_EQ(dispatch.model_status, HgModelStatus::kOptimal);
  EXPECT_EQ(dispatch.solution.col_value, run.solution.col_value);
  // The basis is optimal for the simplex: no iteration without its cost perturbation (which alone
  // moves a dual degenerate optimal basis).
  vavo_test::lp_run warm;
  warm.options.dual_simplex_cost_perturbation_multiplier = 0;
  warm.basis = run.basis;
  ASSERT_EQ(warm.solve(lp), vavo::HgStatus::Ok);
  EXPECT_EQ(warm.model_status, HgModelStatus::kOptimal);
  EXPECT_LE(warm.info.simplex_iteration_count, 2);
}

// Without crossover: the interior solution meets the interior-point tolerances on the user's LP.
TEST_P(IpmNetlib, InteriorSolutionMeetsItsTolerances) {
  const std::string rel = GetParam();
  vavo::HgLp lp = LoadLp(rel);
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::HgInfo hinfo;
  const ipcx::Parameters params = vavo::ipcxParameters(options, hinfo);
  ipcx::Int num_col, num_row;
  double offset;
  std::vector<double> obj, lb, ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> types;
  ASSERT_TRUE(vavo::fillInIpcxData(lp, num_col, num_row, offset, obj, lb, ub, Ap, Ai, Ax, rhs, types));
  ipcx::LpSolver solver;
  ipcx::Parameters p = params;
  p.run_crossover = 0;
  p.start_crossover_tolerance = -1;
  solver.SetParameters(p);
  ASSERT_EQ(solver.LoadModel(num_col, offset, obj.data(), lb.data(), ub.data(), num_row, Ap.data(), Ai.data(),
                             Ax.data(), rhs.data(), types.data()),
            0);
  ASSERT_EQ(solver.Solve(), ipcx::IPCX_STATUS_solved);
  const ipcx::Info info = solver.GetInfo();
  EXPECT_EQ(info.status_ipm, ipcx::IPCX_STATUS_optimal);
  EXPECT_EQ(info.status_crossover, ipcx::IPCX_STATUS_not_run);
  EXPECT_LE(info.rel_presidual, p.ipm_feasibility_tolerance);
  EXPECT_LE(info.rel_dresidual, p.ipm_feasibility_tolerance);
  EXPECT_LE(std::fabs(info.rel_objgap), p.ipm_optimality_tolerance);
  EXPECT_NEAR(info.pobjval, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_EQ(solver.GetBasicSolution(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
  // The interior point seen from the user's LP: residuals recomputed here.
  std::vector<double> x(num_col), xl(num_col), xu(num_col), slack(num_row), y(num_row), zl(num_col), zu(num_col);
  ASSERT_EQ(solver.GetInteriorSolution(x.data(), xl.data(), xu.data(), slack.data(), y.data(), zl.data(), zu.data()),
            0);
  double rmax = 0, rhs_norm = 0;
  std::vector<double> ax(num_row, 0.0);
  for (int j = 0; j < num_col; j++)
    for (int k = Ap[j]; k < Ap[j + 1]; k++) ax[Ai[k]] += Ax[k] * x[j];
  for (int i = 0; i < num_row; i++) {
    rmax = std::max(rmax, std::fabs(rhs[i] - ax[i] - slack[i]));
    rhs_norm = std::max(rhs_norm, std::fabs(rhs[i]));
  }
  EXPECT_LE(rmax, 1e-5 * (1 + rhs_norm));
}

INSTANTIATE_TEST_SUITE_P(Shared, IpmNetlib,
                         ::testing::Values("lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/share2b.mps.gz",
                                           "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/e226.mps.gz",
                                           "lp/lotfi.mps.gz", "lp/recipe.mps.gz", "lp/israel.mps.gz",
                                           "lp/bore3d.mps.gz", "lp/capri.mps.gz"),
                         [](const auto& info) {
                           std::string s = info.param.substr(3);
                           return s.substr(0, s.find('.'));
                         });

// A small LP with every kind of column (free, boxed, upper bounded only, lower bounded only, fixed)
// and row (free, boxed, equality, <=, >=) whose optimum is unique and strictly complementary, so that
// primal and dual solutions are both unique; found by seed and checked by the simplex.
struct UniqueLp {
  vavo::HgLp lp;
  vavo_test::lp_run simplex;
};

bool StrictlyComplementary(const vavo::HgLp& lp, const vavo_test::lp_run& run) {
  for (int j = 0; j < lp.num_col_; j++) {
    const bool basic = run.basis.col_status[j] == HgBasisStatus::kBasic;
    const double x = run.solution.col_value[j], d = run.solution.col_dual[j];
    if (basic && (x - lp.col_lower_[j] < 1e-3 || lp.col_upper_[j] - x < 1e-3)) return false;
    if (!basic && std::fabs(d) < 1e-3) return false;
  }
  for (int i = 0; i < lp.num_row_; i++) {
    const bool basic = run.basis.row_status[i] == HgBasisStatus::kBasic;
    const double r = run.solution.row_value[i], y = run.solution.row_dual[i];
    if (basic && (r - lp.row_lower_[i] < 1e-3 || lp.row_upper_[i] - r < 1e-3)) return false;
    if (!basic && std::fabs(y) < 1e-3) return false;
  }
  return true;
}

UniqueLp MakeUniqueLp(bool maximize) {
  const double inf = vavo::kHgInf;
  for (unsigned seed = 1; seed < 5000; seed++) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coef(-3, 3);
    const int n = 6, m = 5;
    UniqueLp u;
    vavo::HgLp& lp = u.lp;
    lp.num_col_ = n;
    lp.num_row_ = m;
    lp.col_lower_ = {-inf, 0, -inf, 1, 2, -2};
    lp.col_upper_ = {inf, 4, 3, inf, 2, 5};
    std::vector<double> x0 = {0.5, 1.5, 1.0, 2.0, 2.0, 0.0};
    std::vector<std::vector<double>> rows(m, std::vector<double>(n));
    for (auto& r : rows)
      for (double& v : r) v = coef(rng);
    for (int j = 0; j < n; j++) lp.col_cost_.push_back(coef(rng) + 0.5 * (j % 2));
    for (int i = 0; i < m; i++) {
      double act = 0;
      for (int j = 0; j < n; j++) act += rows[i][j] * x0[j];
      switch (i) {
        case 0: lp.row_lower_.push_back(-inf); lp.row_upper_.push_back(inf); break;
        case 1: lp.row_lower_.push_back(act - 2); lp.row_upper_.push_back(act + 3); break;
        case 2: lp.row_lower_.push_back(act); lp.row_upper_.push_back(act); break;
        case 3: lp.row_lower_.push_back(-inf); lp.row_upper_.push_back(act + 1); break;
        default: lp.row_lower_.push_back(act - 1); lp.row_upper_.push_back(inf); break;
      }
    }
    vavo_test::set_dense_rows(lp.a_matrix_, rows, n);
    lp.sense_ = maximize ? vavo::ObjSense::kMaximize : vavo::ObjSense::kMinimize;
    if (maximize)
      for (double& c : lp.col_cost_) c = -c;
    vavo::HgLp copy = lp;
    u.simplex.solve(copy);
    if (u.simplex.model_status != HgModelStatus::kOptimal) continue;
    if (!StrictlyComplementary(lp, u.simplex)) continue;
    return u;
  }
  ADD_FAILURE() << "no LP with a unique optimum found";
  return UniqueLp();
}

void ExpectSameSolution(const UniqueLp& u, const vavo::HgSolution& sol, double tol, const std::string& what) {
  for (int j = 0; j < u.lp.num_col_; j++) {
    EXPECT_NEAR(sol.col_value[j], u.simplex.solution.col_value[j], tol) << what << " x" << j;
    EXPECT_NEAR(sol.col_dual[j], u.simplex.solution.col_dual[j], tol) << what << " d" << j;
  }
  for (int i = 0; i < u.lp.num_row_; i++) {
    EXPECT_NEAR(sol.row_value[i], u.simplex.solution.row_value[i], tol) << what << " r" << i;
    EXPECT_NEAR(sol.row_dual[i], u.simplex.solution.row_dual[i], tol) << what << " y" << i;
  }
}

TEST(IpmSettings, OneOptimumAndTheSameDualsThroughTheBridge) {
  for (bool maximize : {false, true}) {
    const UniqueLp u = MakeUniqueLp(maximize);
    for (int dualize : {-1, 0, 1, 2, 3})
      for (const char* crossover : {"true", "false", "auto"})
        for (bool centring : {false, true}) {
          const std::string what = std::string(maximize ? "max" : "min") + " dualize " + std::to_string(dualize) +
                                   " crossover " + crossover + (centring ? " centring" : "");
          // The bridge alone: no simplex clean-up after an imprecise end.
          vavo_test::lp_run run;
          run.options.ipcx_dualize_strategy = dualize;
          run.options.run_crossover = crossover;
          run.options.run_centring = centring;
          vavo::solveLpIpcx(run.options, run.timer, u.lp, run.basis, run.solution, run.model_status, run.info,
                            run.callback);
          // Centring towards the analytic centre of an optimal face that is a single point may stop
          // short of its ratio tolerance: the point is then reported imprecise.
          if (centring && run.model_status == HgModelStatus::kUnknown) {
            EXPECT_TRUE(run.solution.value_valid) << what;
          } else {
            ASSERT_EQ(run.model_status, HgModelStatus::kOptimal) << what;
          }
          ExpectSameSolution(u, run.solution, 1e-6, what);
          // A basis only from crossover, which ran and ended optimal: asked for, or ("auto") after
          // an imprecise interior point, which would have left the status unknown.
          EXPECT_EQ(run.basis.valid, !centring && std::string(crossover) == "true") << what;
          if (run.basis.valid) {
            EXPECT_TRUE(BasisReproducesSolution(u.lp, run.basis, run.solution)) << what;
          }
        }
  }
}

// The LP through ipcx::LpSolver with its internal choices varied; the basic solution converted as
// the bridge converts it.
vavo::HgSolution SolveDirectly(const vavo::HgLp& lp, const ipcx::Parameters& p, ipcx::Info* info) {
  vavo::HgOptions options;
  options.output_flag = false;
  ipcx::Int num_col, num_row;
  double offset;
  std::vector<double> obj, lb, ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> types;
  EXPECT_TRUE(vavo::fillInIpcxData(lp, num_col, num_row, offset, obj, lb, ub, Ap, Ai, Ax, rhs, types));
  ipcx::LpSolver solver;
  solver.SetParameters(p);
  EXPECT_EQ(solver.LoadModel(num_col, offset, obj.data(), lb.data(), ub.data(), num_row, Ap.data(), Ai.data(),
                             Ax.data(), rhs.data(), types.data()),
            0);
  EXPECT_EQ(solver.Solve(), ipcx::IPCX_STATUS_solved);
  *info = solver.GetInfo();
  vavo::IpcxSolution s;
  s.ipcx_num_col = num_col;
  s.ipcx_num_row = num_row;
  s.ipcx_col_value.resize(num_col);
  s.ipcx_col_dual.resize(num_col);
  s.ipcx_row_value.resize(num_row);
  s.ipcx_row_dual.resize(num_row);
  s.ipcx_col_status.resize(num_col);
  s.ipcx_row_status.resize(num_row);
  vavo::HgSolution sol;
  vavo::HgBasis basis;
  EXPECT_EQ(solver.GetBasicSolution(s.ipcx_col_value.data(), s.ipcx_row_value.data(), s.ipcx_row_dual.data(),
                                    s.ipcx_col_dual.data(), s.ipcx_row_status.data(), s.ipcx_col_status.data()),
            0);
  EXPECT_EQ(vavo::ipcxBasicSolutionToHgBasicSolution(options.log_options, lp, rhs, types, s, basis, sol),
            vavo::HgStatus::Ok);
  EXPECT_TRUE(BasisReproducesSolution(lp, basis, sol));
  return sol;
}

TEST(IpmSettings, InternalChoicesGiveTheSameSolution) {
  const UniqueLp u = MakeUniqueLp(false);
  vavo::HgLp netlib = LoadLp("lp/scagr7.mps.gz");
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer("lp/scagr7.mps.gz", expected));
  vavo::HgOptions options;
  vavo::HgInfo hinfo;
  const ipcx::Parameters base = vavo::ipcxParameters(options, hinfo);
  for (int scale : {0, 1})
    for (int lu_kernel : {0, 1})
      for (int crash : {0, 1})
        for (int maxvol : {0, 1}) {
          const std::string what = "scale " + std::to_string(scale) + " lu " + std::to_string(lu_kernel) + " crash " +
                                   std::to_string(crash) + " maxvol " + std::to_string(maxvol);
          ipcx::Parameters p = base;
          p.scale = scale;
          p.lu_kernel = lu_kernel;
          p.crash_basis = crash;
          p.maxvol_heuristic = maxvol;
          ipcx::Info info;
          ExpectSameSolution(u, SolveDirectly(u.lp, p, &info), 1e-6, what);
          EXPECT_EQ(info.status_crossover, ipcx::IPCX_STATUS_optimal) << what;
          const vavo::HgSolution sol = SolveDirectly(netlib, p, &info);
          EXPECT_EQ(info.status_crossover, ipcx::IPCX_STATUS_optimal) << what;
          EXPECT_NEAR(Objective(netlib, sol.col_value), expected, 1e-6 * std::fabs(expected)) << what;
          EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(netlib), sol.col_value.data(), sol.row_dual.data()))
              << what;
        }
}

// Random small LPs: rows around a point inside the column box, so every LP is feasible; with the box
// bounded every LP is bounded too.
vavo::HgLp RandomLp(std::mt19937& rng, bool bounded) {
  std::uniform_int_distribution<int> size(1, 6);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::uniform_int_distribution<int> kind(0, 4);
  const int m = size(rng), n = size(rng);
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  std::vector<double> x0(n);
  for (int j = 0; j < n; j++) {
    const double lo = std::round(4 * u(rng)), width = 1 + std::round(3 * (1 + u(rng)));
    lp.col_lower_.push_back(bounded || kind(rng) ? lo : -vavo::kHgInf);
    lp.col_upper_.push_back(bounded || kind(rng) ? lo + width : vavo::kHgInf);
    x0[j] = lo + 0.5 * width;
    lp.col_cost_.push_back(std::round(10 * u(rng)) / 2);
  }
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  for (auto& r : rows)
    for (double& v : r)
      if (kind(rng) < 3) v = std::round(6 * u(rng));
  for (int i = 0; i < m; i++) {
    double act = 0;
    for (int j = 0; j < n; j++) act += rows[i][j] * x0[j];
    const double inf = vavo::kHgInf;
    switch (kind(rng)) {
      case 0: lp.row_lower_.push_back(act); lp.row_upper_.push_back(act); break;
      case 1: lp.row_lower_.push_back(-inf); lp.row_upper_.push_back(act + kind(rng)); break;
      case 2: lp.row_lower_.push_back(act - kind(rng)); lp.row_upper_.push_back(inf); break;
      case 3: lp.row_lower_.push_back(act - 1); lp.row_upper_.push_back(act + 2); break;
      default: lp.row_lower_.push_back(-inf); lp.row_upper_.push_back(inf); break;
    }
  }
  vavo_test::set_dense_rows(lp.a_matrix_, rows, n);
  if (kind(rng) == 0) {
    lp.sense_ = vavo::ObjSense::kMaximize;
  }
  return lp;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomLps = 300;
#else
constexpr int kRandomLps = 2000;
#endif

TEST(IpmRandom, FeasibleBoundedLpsAreNeverCalledInfeasible) {
  std::mt19937 rng(17);
  int optimal = 0;
  for (int k = 0; k < kRandomLps; k++) {
    const vavo::HgLp lp = RandomLp(rng, true);
    const int dualize = k % 2 ? 1 : -1;
    BridgeRun ipm(lp, dualize);
    ASSERT_NE(ipm.run.model_status, HgModelStatus::kInfeasible) << k;
    ASSERT_NE(ipm.run.model_status, HgModelStatus::kUnboundedOrInfeasible) << k;
    if (ipm.run.model_status != HgModelStatus::kOptimal) continue;
    optimal++;
    vavo::HgLp copy = lp;
    vavo_test::lp_run simplex;
    simplex.solve(copy);
    ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal) << k;
    const double expected = Objective(lp, simplex.solution.col_value);
    ASSERT_NEAR(Objective(lp, ipm.run.solution.col_value), expected, 1e-6 * std::max(1.0, std::fabs(expected))) << k;
    ASSERT_TRUE(lp_certificate::optimal(vavo_test::view(lp), ipm.run.solution.col_value.data(),
                                        ipm.run.solution.row_dual.data()))
        << k;
  }
  // Nearly all of them end optimal (guard against a test that checks nothing).
  EXPECT_GE(optimal, kRandomLps * 95 / 100);
}

// Row 0 again, shifted, with a lower bound above what its column box reaches (infeasible when the box
// is bounded).
void AddUnreachableRow(vavo::HgLp& lp) {
  const auto& a = lp.a_matrix_;
  std::vector<std::vector<double>> rows(lp.num_row_ + 1, std::vector<double>(lp.num_col_, 0.0));
  for (int j = 0; j < lp.num_col_; j++)
    for (int p = a.start_[j]; p < a.start_[j + 1]; p++) rows[a.index_[p]][j] = a.value_[p];
  rows[lp.num_row_] = rows[0];
  rows[lp.num_row_][0] += 1;
  double hi = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = rows[lp.num_row_][j];
    if (v != 0) hi += v * (v > 0 ? lp.col_upper_[j] : lp.col_lower_[j]);
  }
  lp.row_lower_.push_back(std::isfinite(hi) ? hi + 1 : 1);
  lp.row_upper_.push_back(vavo::kHgInf);
  lp.num_row_++;
  vavo_test::set_dense_rows(lp.a_matrix_, rows, lp.num_col_);
}

// Infeasible LPs (a contradicting row added) and unbounded LPs (an improving ray), primal and dualized:
// the interior-point solver alone never calls them optimal nor gets the kind wrong, and through the
// run driver (with the simplex behind an unclassified stop) they end as the simplex's certificates say.
TEST(IpmRandom, InfeasibleAndUnboundedLpsAsTheSimplexProvesThem) {
  std::mt19937 rng(23);
  int infeasible = 0, unbounded = 0, classified = 0;
  for (int k = 0; k < 200; k++) {
    vavo::HgLp lp = RandomLp(rng, k % 2 == 0);
    if (k % 2 == 0) {
      AddUnreachableRow(lp);
    } else {
      // A free column with a cost and no entries: unbounded, since the rest is feasible.
      lp.num_col_++;
      lp.col_lower_.push_back(-vavo::kHgInf);
      lp.col_upper_.push_back(vavo::kHgInf);
      lp.col_cost_.push_back(1.0);
      lp.a_matrix_.num_col_++;
      lp.a_matrix_.start_.push_back(lp.a_matrix_.start_.back());
    }
    vavo::HgLp copy = lp;
    vavo_test::lp_run simplex;
    simplex.solve(copy);
    const bool is_infeasible = simplex.model_status == HgModelStatus::kInfeasible;
    if (is_infeasible) {
      infeasible++;
      std::vector<double> ray;
      ASSERT_TRUE(vavo_test::infeasibility_certificate(simplex.ekk, copy, ray)) << k;
      ASSERT_TRUE(lp_certificate::farkas(vavo_test::view(lp), ray.data())) << k;
    } else {
      ASSERT_EQ(simplex.model_status, HgModelStatus::kUnbounded) << k;
      unbounded++;
    }
    for (int dualize : {-1, 1}) {
      SCOPED_TRACE(std::to_string(k) + " dualize " + std::to_string(dualize));
      BridgeRun ipm(lp, dualize);
      const HgModelStatus s = ipm.run.model_status;
      ASSERT_NE(s, HgModelStatus::kOptimal);
      if (is_infeasible) {
        ASSERT_TRUE(s == HgModelStatus::kInfeasible || s == HgModelStatus::kUnboundedOrInfeasible ||
                    s == HgModelStatus::kUnknown)
            << static_cast<int>(s);
      } else {
        ASSERT_TRUE(s == HgModelStatus::kUnboundedOrInfeasible || s == HgModelStatus::kUnbounded ||
                    s == HgModelStatus::kUnknown)
            << static_cast<int>(s);
      }
      classified += s != HgModelStatus::kUnknown;
      vavo::HgLp again = lp;
      vavo_test::lp_run run;
      run.options.solver = vavo::kIpmString;
      run.options.ipcx_dualize_strategy = dualize;
      run.solve(again);
      if (is_infeasible)
        EXPECT_EQ(run.model_status, HgModelStatus::kInfeasible);
      else
        EXPECT_TRUE(run.model_status == HgModelStatus::kUnbounded ||
                    run.model_status == HgModelStatus::kUnboundedOrInfeasible)
            << static_cast<int>(run.model_status);
    }
  }
  EXPECT_GT(infeasible, 90);
  EXPECT_GT(unbounded, 90);
  // The interior-point classification alone settles nearly all of them.
  EXPECT_GE(classified, 2 * 200 * 95 / 100);
}


vavo::HgLp InfeasibleLp(std::mt19937& rng, bool bounded) {
  vavo::HgLp lp = RandomLp(rng, bounded);
  AddUnreachableRow(lp);
  return lp;
}

// A whole run with the interior point: the solver object's run, with its check of the answer.
struct IpmSolverRun {
  vavo::vavo_solver solver;
  vavo::HgStatus status;
  IpmSolverRun(const vavo::HgLp& lp, const std::string& presolve, const std::string& crossover) {
    EXPECT_EQ(solver.setOptionValue("output_flag", false), vavo::HgStatus::Ok);
    EXPECT_EQ(solver.setOptionValue("solver", vavo::kIpmString), vavo::HgStatus::Ok);
    EXPECT_EQ(solver.setOptionValue("presolve", presolve), vavo::HgStatus::Ok);
    EXPECT_EQ(solver.setOptionValue("run_crossover", crossover), vavo::HgStatus::Ok);
    EXPECT_EQ(solver.passModel(lp), vavo::HgStatus::Ok);
    status = solver.run();
  }
};

// Infeasible LPs end infeasible through a whole interior-point run, whatever presolve and crossover
// say: the interior point's verdict stands once the simplex's Farkas ray certifies it (the ray
// solves of the check once ran the interior point again, which keeps no ray, and every verdict
// ended unknown). The oracle: an independent simplex solve whose Farkas ray is checked here.
TEST(IpmRun, InfeasibleLpsEndInfeasible) {
  std::mt19937 rng(31);
  int checked = 0, undecided = 0;
  for (int k = 0; k < 60; k++) {
    const vavo::HgLp lp = InfeasibleLp(rng, k % 3 != 0);
    vavo::HgLp copy = lp;
    vavo_test::lp_run simplex;
    simplex.solve(copy);
    if (simplex.model_status != HgModelStatus::kInfeasible) continue;
    std::vector<double> ray;
    ASSERT_TRUE(vavo_test::infeasibility_certificate(simplex.ekk, copy, ray)) << k;
    ASSERT_TRUE(lp_certificate::farkas(vavo_test::view(lp), ray.data())) << k;
    for (const char* presolve : {"auto", "false"})
      for (const char* crossover : {"true", "false"}) {
        SCOPED_TRACE(std::to_string(k) + " presolve " + presolve + " crossover " + crossover);
        IpmSolverRun run(lp, presolve, crossover);
        const HgModelStatus s = run.solver.getModelStatus();
        if (std::string(presolve) == "false" && std::string(crossover) == "false" &&
            s == HgModelStatus::kUnboundedOrInfeasible) {
          // A verdict of dual infeasibility (true of this LP too) with nothing behind it to tell
          // the two apart: the run refuses the status.
          EXPECT_EQ(run.status, vavo::HgStatus::Error);
          undecided++;
          continue;
        }
        EXPECT_EQ(run.status, vavo::HgStatus::Ok);
        EXPECT_EQ(s, HgModelStatus::kInfeasible);
      }
    checked++;
  }
  EXPECT_GE(checked, 50);
  EXPECT_LE(undecided, checked / 10);
}

// An unbounded LP (min -x - y over x - y <= 1, -x + y <= 2, x, y >= 0; the ray (1, 1)): with crossover
// the simplex clean-up proves it unbounded; without crossover and presolve the interior point's
// dual infeasibility ("unbounded or infeasible") is settled by the answer check's simplex solve.
TEST(IpmRun, UnboundedLpWithAndWithoutCrossover) {
  vavo_test::DenseLp d;
  d.a = {{1, -1}, {-1, 1}};
  d.rowLower = {-vavo::kHgInf, -vavo::kHgInf};
  d.rowUpper = {1, 2};
  d.colLower = {0, 0};
  d.colUpper = {vavo::kHgInf, vavo::kHgInf};
  d.cost = {-1, -1};
  const vavo::HgLp lp = d.toLp();
  const double ray[] = {1, 1};
  ASSERT_TRUE(lp_certificate::improving_ray(vavo_test::view(lp), ray));
  for (const char* presolve : {"auto", "false"})
    for (const char* crossover : {"true", "auto", "false"}) {
      IpmSolverRun run(lp, presolve, crossover);
      EXPECT_EQ(run.status, vavo::HgStatus::Ok) << presolve << " " << crossover;
      EXPECT_EQ(run.solver.getModelStatus(), HgModelStatus::kUnbounded) << presolve << " " << crossover;
    }
}

// Dualized, this LP leaves the diagonal phase circling: steps alternate between 0 and 1, so neither
// five short steps in a row nor a growth of the complementarity stop it, and it would run to the
// iteration limit (with the default limit 2^31 - 1, a hang). In the automatic switch mode the main
// phase takes over after 100 iterations and solves it.
TEST(IpmDriver, ACirclingDiagonalPhaseHandsOverToTheMainPhase) {
  const double inf = vavo::kHgInf;
  vavo_test::DenseLp d;
  d.a = {{-5, 1, -2}, {-2, 0, 3}, {0, 6, 0}, {1, 3, 0}, {0, -1, 0}};
  d.rowLower = {-inf, 6.5, -inf, -7.5, 2.5};
  d.rowUpper = {-6.5, inf, -12, -7.5, 2.5};
  d.colLower = {-1, -3, -1};
  d.colUpper = {1, -2, 6};
  d.cost = {3.5, 4, 2};
  const vavo::HgLp lp = d.toLp();
  vavo::HgLp copy = lp;
  vavo_test::lp_run simplex;
  simplex.solve(copy);
  ASSERT_EQ(simplex.model_status, HgModelStatus::kOptimal);
  const double expected = Objective(lp, simplex.solution.col_value);
  vavo_test::lp_run run;
  run.options.ipcx_dualize_strategy = 1;
  run.options.ipm_iteration_limit = 5000;
  run.options.run_crossover = "false";
  vavo::solveLpIpcx(run.options, run.timer, lp, run.basis, run.solution, run.model_status, run.info, run.callback);
  ASSERT_EQ(run.model_status, HgModelStatus::kOptimal);
  EXPECT_LT(run.info.ipm_iteration_count, 200);
  EXPECT_NEAR(Objective(lp, run.solution.col_value), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
}

}  // namespace

}  // namespace vavo_interior_point_ipm_lp_test
