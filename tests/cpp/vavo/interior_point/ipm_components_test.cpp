// Components of the interior-point solver that its answers alone cannot show, each against its own
// rule recomputed here: the termination tests of the iterate, a failed solve during centring, the
// maxvolume exchanges, the drops of the basis KKT solver, the crash guess, the free and fixed pivots
// with their dependency and ray detection, and the starting basis's adjustment of the iterate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "ipm_test_util.hpp"
#include "vavo/interior_point/ipm.hpp"
#include "vavo/interior_point/kkt_solver_basis.hpp"
#include "vavo/interior_point/kkt_solver_diag.hpp"
#include "vavo/interior_point/maxvolume.hpp"
#include "vavo/interior_point/starting_basis.hpp"
#include "vavo/lp_data/HgConst.hpp"

namespace vavo_interior_point_ipm_components_test {

namespace {

using ipcx::Int;
using ipcx::Vector;
using State = ipcx::Iterate::StateDetail;

// An LP by dense rows as the solver's model (no scaling, never dualized): AI = [A I].
struct Lp {
  std::vector<std::vector<double>> rows;
  std::vector<char> types;
  std::vector<double> rhs, cost, lb, ub;
  int cols() const { return static_cast<int>(cost.size()); }
};

ipcx::Model Load(const ipcx::Control& control, const Lp& lp) {
  const int m = static_cast<int>(lp.rows.size()), n = lp.cols();
  std::vector<Int> Ap(1, 0), Ai;
  std::vector<double> Ax;
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < m; i++)
      if (lp.rows[i][j] != 0) {
        Ai.push_back(i);
        Ax.push_back(lp.rows[i][j]);
      }
    Ap.push_back(static_cast<Int>(Ai.size()));
  }
  Ai.reserve(1);
  Ax.reserve(1);
  ipcx::Model model;
  EXPECT_EQ(model.Load(control, m, n, Ap.data(), Ai.data(), Ax.data(), lp.rhs.data(), lp.types.data(), 0,
                       lp.cost.data(), lp.lb.data(), lp.ub.data()),
            0);
  return model;
}

ipcx::Control QuietControl(void (*tweak)(ipcx::Parameters&) = nullptr) {
  ipcx::Control control;
  ipcx::Parameters p;
  p.scale = 0;
  p.dualize = 0;
  if (tweak) tweak(p);
  control.parameters(p);
  return control;
}

// The same LP for the simplex, as an oracle of its status.
vavo::HgModelStatus SimplexStatus(const Lp& lp) {
  vavo_test::DenseLp d;
  d.a = lp.rows;
  d.cost = lp.cost;
  d.colLower = lp.lb;
  d.colUpper = lp.ub;
  for (size_t i = 0; i < lp.rows.size(); i++) {
    const double b = lp.rhs[i];
    d.rowLower.push_back(lp.types[i] == '<' ? -vavo::kHgInf : b);
    d.rowUpper.push_back(lp.types[i] == '>' ? vavo::kHgInf : b);
  }
  vavo::HgLp hlp = d.toLp();
  vavo_test::lp_run run;
  run.solve(hlp);
  return run.model_status;
}

// Column j of AI densely.
std::vector<double> Column(const ipcx::Model& model, Int j) {
  std::vector<double> a(model.rows(), 0.0);
  for (Int p = model.AI().begin(j); p < model.AI().end(j); p++) a[model.AI().index(p)] = model.AI().value(p);
  return a;
}

std::vector<double> BasisMatrix(const ipcx::Model& model, const std::vector<Int>& columns) {
  const int m = model.rows();
  std::vector<double> B(static_cast<size_t>(m) * m, 0.0);
  for (int p = 0; p < m; p++) {
    const std::vector<double> a = Column(model, columns[p]);
    for (int i = 0; i < m; i++) B[i * m + p] = a[i];
  }
  return B;
}

std::vector<Int> BasicColumns(const ipcx::Basis& basis) {
  std::vector<Int> cols;
  for (Int p = 0; p < basis.model().rows(); p++) cols.push_back(basis[p]);
  return cols;
}

// log2 of |det B| times the scales of the basic columns.
double Log2Volume(const ipcx::Model& model, const std::vector<Int>& columns, const std::vector<double>& scale) {
  const int m = model.rows();
  const ipm_test::DenseLu lu(BasisMatrix(model, columns), m, 0.0);
  EXPECT_EQ(lu.rank, m);
  double v = 0;
  for (int p = 0; p < m; p++) v += std::log2(std::fabs(lu.lu[p * m + p])) + std::log2(scale[columns[p]]);
  return v;
}

// The largest entry of the scaled tableau c_j |(B^-1 a_j)_p| / c_B(p) over the nonbasic columns.
double ScaledTableauMax(const ipcx::Basis& basis, const std::vector<double>& scale) {
  const ipcx::Model& model = basis.model();
  const int m = model.rows(), n = model.cols();
  const std::vector<Int> cols = BasicColumns(basis);
  const std::vector<double> B = BasisMatrix(model, cols);
  double worst = 0;
  for (Int j = 0; j < n + m; j++) {
    if (basis.IsBasic(j)) continue;
    const std::vector<double> f = ipm_test::dense_solve(B, Column(model, j), m);
    for (int p = 0; p < m; p++) worst = std::max(worst, std::fabs(f[p]) * scale[j] / scale[cols[p]]);
  }
  return worst;
}

Lp RandomLp(std::mt19937& rng, int m, int n, double density, char type) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  Lp lp;
  lp.rows.assign(m, std::vector<double>(n, 0.0));
  for (int i = 0; i < m; i++)
    for (int j = 0; j < n; j++)
      if (u(rng) < density) lp.rows[i][j] = (u(rng) < 0.5 ? -1 : 1) * (0.5 + u(rng));
  lp.types.assign(m, type);
  lp.rhs.assign(m, 1.0);
  lp.cost.assign(n, 1.0);
  lp.lb.assign(n, 0.0);
  lp.ub.assign(n, INFINITY);
  return lp;
}

// min x0 + 2 x1 subject to x0 + x1 >= 1, x >= 0: optimum x = (1, 0), y = 1, reduced costs (0, 1); the
// slack s = 1 - x0 - x1 lies in (-inf, 0] with dual zu_s = 1.
TEST(IpmIterate, TerminationTestsFollowResidualsGapAndDropping) {
  const ipcx::Control control = QuietControl();
  const Lp lp{{{1, 1}}, {'>'}, {1}, {1, 2}, {0, 0}, {INFINITY, INFINITY}};
  const ipcx::Model model = Load(control, lp);
  ASSERT_EQ(model.cols(), 2);
  ASSERT_EQ(model.ub()[2], 0.0);
  struct Point {
    const char* name;
    double x0, x1, s, zl0, zl1, zu_s, y, start_crossover_tol;
    bool feasible, optimal, terminated;
  };
  const double t = 1e-12;
  const std::vector<Point> points = {
      {"near the optimum", 1, t, -t, t, 1, 1, 1, -1, true, true, true},
      {"a primal residual of 1e-3", 1 + 1e-3, t, -t, t, 1, 1, 1, -1, false, false, false},
      {"a dual residual of 0.5", 1, t, -t, t, 0.5, 1, 1, -1, false, true, false},
      {"feasible with a gap of 0.5", 0.5, 0.5, 0, t, 1, 1, 1, -1, true, false, false},
      {"x1 = 1e-10 against a crossover start of 1e-12", 1, 1e-10, -1e-10, t, 1, 1, 1, 1e-12, true, true, false},
      {"x1 = 1e-10 against a crossover start of 1e-9", 1, 1e-10, -1e-10, t, 1, 1, 1, 1e-9, true, true, true},
  };
  for (const Point& p : points) {
    SCOPED_TRACE(p.name);
    ipcx::Iterate it(model);
    const Vector x = {p.x0, p.x1, p.s}, xl = {p.x0, p.x1, INFINITY}, xu = {INFINITY, INFINITY, -p.s};
    const Vector zl = {p.zl0, p.zl1, 0}, zu = {0, 0, p.zu_s}, y = {p.y};
    it.Initialize(x, xl, xu, y, zl, zu);
    it.start_crossover_tol(p.start_crossover_tol);
    // The measures as the tests define them, recomputed from the point.
    const double rb = std::fabs(1 - p.x0 - p.x1 - p.s);
    const double rc = std::max({std::fabs(1 - p.zl0 - p.y), std::fabs(2 - p.zl1 - p.y), std::fabs(p.zu_s - p.y)});
    EXPECT_NEAR(it.presidual(), rb, 1e-15);
    EXPECT_NEAR(it.dresidual(), rc, 1e-15);
    const double pobj = p.x0 + 2 * p.x1, dobj = p.y;
    EXPECT_NEAR(it.pobjective(), pobj, 1e-15);
    EXPECT_NEAR(it.dobjective(), dobj, 1e-15);
    EXPECT_EQ(it.feasible(), rb <= 1e-6 * (1 + model.norm_bounds()) && rc <= 1e-6 * (1 + model.norm_c()));
    EXPECT_EQ(it.optimal(), std::fabs(pobj - dobj) <= 1e-8 * (1 + std::fabs(pobj + dobj) / 2));
    EXPECT_EQ(it.feasible(), p.feasible);
    EXPECT_EQ(it.optimal(), p.optimal);
    EXPECT_EQ(it.term_crit_reached(), p.terminated);
  }
}

// A KKT solver that fails with a given flag on the first solve after the last factorization's two:
// the main loop solves twice per factorization, the centring phase solves without one.
class FailingInCentring : public ipcx::KKTSolver {
 public:
  FailingInCentring(ipcx::KKTSolver& inner, Int flag) : inner_(inner), flag_(flag) {}
  Int centring_solves = 0;

 private:
  void _Factorize(ipcx::Iterate* it, ipcx::Info* info) override {
    solves_ = 0;
    inner_.Factorize(it, info);
  }
  void _Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, ipcx::Info* info) override {
    inner_.Solve(a, b, tol, x, y, info);
    if (++solves_ > 2) {
      centring_solves++;
      if (flag_) info->errflag = flag_;
    }
  }
  Int _iter() const override { return inner_.iter(); }
  ipcx::KKTSolver& inner_;
  Int flag_;
  Int solves_ = 0;
};

// A solve that fails while the point is centred ends the run as a failure in the main loop does: an
// interrupt or a time limit is never lost under an optimal status.
TEST(IpmCentring, AFailedSolveEndsTheRunByItsFlag) {
  const ipcx::Control control = QuietControl([](ipcx::Parameters& p) {
    p.run_centring = 1;
    p.centring_ratio_tolerance = 1;  // never centred: every allowed step is tried
  });
  // min -x0 - x1 over x0 + x1 <= 1, x0 + x2 <= 3 in [0,1]x[0,1]x[0,2]: an optimal face, not a point.
  const Lp lp{{{1, 1, 0}, {1, 0, 1}}, {'<', '<'}, {1, 3}, {-1, -1, 0}, {0, 0, 0}, {1, 1, 2}};
  const ipcx::Model model = Load(control, lp);
  struct Case {
    Int flag, status, errflag_after;
  };
  for (const Case& c : {Case{0, ipcx::IPCX_STATUS_optimal, 0},
                        Case{ipcx::IPCX_ERROR_user_interrupt, ipcx::IPCX_STATUS_user_interrupt, 0},
                        Case{ipcx::IPCX_ERROR_time_limit, ipcx::IPCX_STATUS_time_limit, 0},
                        Case{ipcx::IPCX_ERROR_cr_not_converged, ipcx::IPCX_STATUS_failed,
                             ipcx::IPCX_ERROR_cr_not_converged}}) {
    SCOPED_TRACE(c.flag);
    ipcx::Iterate it(model);
    ipcx::Info info;
    ipcx::IPM ipm(control);
    ipcx::KKTSolverDiag diag(control, model);
    ipm.StartingPoint(&diag, &it, &info);
    ASSERT_EQ(info.status_ipm, ipcx::IPCX_STATUS_not_run);
    ipm.maxiter(100);
    FailingInCentring kkt(diag, c.flag);
    ipm.Driver(&kkt, &it, &info);
    ASSERT_GT(kkt.centring_solves, 0);
    EXPECT_EQ(info.status_ipm, c.status);
    EXPECT_EQ(info.errflag, c.errflag_after);
    // Only a phase that ran its course counts as tried.
    EXPECT_EQ(info.centring_tried, c.flag ? 0 : 1);
  }
}

// From the slack basis under random column scales: every exchange multiplies the scaled volume by its
// pivot (the recorded increase is the change of log2 |det B| + log2 of the basic scales), and the
// sequential method stops only when no scaled tableau entry exceeds the volume tolerance.
TEST(IpmMaxvolume, ExchangesIncreaseTheVolumeByTheirPivots) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 0; k < 8; k++) {
    for (bool heuristic : {false, true}) {
      SCOPED_TRACE(std::to_string(k) + (heuristic ? " heuristic" : " sequential"));
      const ipcx::Control control = QuietControl();
      const ipcx::Model model = Load(control, RandomLp(rng, 8, 12, 0.4, '<'));
      const int m = model.rows(), n = model.cols();
      std::vector<double> scale(n + m);
      for (double& s : scale) s = std::exp2(8 * u(rng) - 4);
      ipcx::Basis basis(control, model);
      const double before = Log2Volume(model, BasicColumns(basis), scale);
      ASSERT_GT(ScaledTableauMax(basis, scale), 2.0);
      ipcx::Maxvolume maxvol(control);
      ASSERT_EQ(heuristic ? maxvol.RunHeuristic(scale.data(), basis) : maxvol.RunSequential(scale.data(), basis), 0);
      EXPECT_GT(maxvol.updates(), 0);
      const double after = Log2Volume(model, BasicColumns(basis), scale);
      EXPECT_NEAR(after - before, maxvol.volinc(), 1e-8 * (1 + std::fabs(after)));
      // Each exchange's pivot exceeded the tolerance 2.
      EXPECT_GT(maxvol.volinc(), maxvol.updates());
      if (!heuristic) EXPECT_LE(ScaledTableauMax(basis, scale), 2.0 * (1 + 1e-12));
    }
  }
}

// The basis KKT solver's drops, before any maxvolume pass: a basic variable at its bound (x tiny, z
// large) leaves the basis for the largest scaled entry of its tableau row, or, with an empty row,
// stays basic as free with its barrier removed; a nonbasic variable whose dual vanished enters for
// the largest scaled entry of its column, or, with an empty column, is fixed.
TEST(IpmKktBasis, DropsMoveOrFixVariablesAtTheirBounds) {
  const ipcx::Control control = QuietControl([](ipcx::Parameters& p) {
    p.maxvol_heuristic = 0;
    p.maxvol_pass_limit = 0;
  });
  // Row 2 and column 4 are empty; variables 5, 6, 7 are the slacks of rows 0, 1, 2.
  const Lp lp{{{1, 2, 0, 1, 0}, {0, 1, 3, 1, 0}, {0, 0, 0, 0, 0}},
              {'<', '<', '<'},
              {4, 5, 0},
              {1, 1, 1, 1, 1},
              std::vector<double>(5, 0.0),
              std::vector<double>(5, INFINITY)};
  const ipcx::Model model = Load(control, lp);
  ASSERT_EQ(model.rows(), 3);
  const double t = 1e-12;
  Vector x(1.0, 8), xl(1.0, 8), xu(INFINITY, 8), zl(1.0, 8), zu(0.0, 8), y(0.0, 3);
  for (Int j : {5, 7}) x[j] = xl[j] = t;  // basic at their bound
  for (Int j : {2, 4}) zl[j] = t;         // nonbasic with a vanished dual
  ipcx::Iterate it(model);
  it.Initialize(x, xl, xu, y, zl, zu);
  ASSERT_GE(it.pobjective(), it.dobjective());
  ipcx::Basis basis(control, model);
  ipcx::Info info;
  ipcx::KKTSolverBasis kkt(control, basis);
  kkt.Factorize(&it, &info);
  ASSERT_EQ(info.errflag, 0);
  // Slack 5's tableau row holds x0, x1, x3 (scaled entries 1e6, 2e6, 1e6): x1 takes its place; slack
  // 7's row is empty; column 2 then reaches slack 6's position (3e6); column 4 is empty.
  EXPECT_TRUE(basis.IsNonbasic(5));
  EXPECT_TRUE(basis.StatusIsBasicFree(7));
  EXPECT_EQ(it.StateOf(7), State::IMPLIED_LB);
  EXPECT_TRUE(basis.IsBasic(2));
  EXPECT_TRUE(basis.StatusIsNonbasicFixed(4));
  EXPECT_EQ(it.StateOf(4), State::FIXED);
  EXPECT_EQ(info.primal_dropped, 1);
  EXPECT_EQ(info.dual_dropped, 1);
  EXPECT_EQ(ipm_test::DenseLu(BasisMatrix(model, BasicColumns(basis)), 3).rank, 3);
}

// The crash guess: m distinct columns forming a nonsingular matrix, with every free column in it, and
// without free columns as many structural columns as the rank of A (the slacks, weight 0, only
// cover the rows left).
TEST(IpmStartingBasis, GuessHasTheRankOfTheMatrixAndTheFreeColumns) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 0; k < 30; k++) {
    SCOPED_TRACE(k);
    const ipcx::Control control = QuietControl();
    const int m = 3 + k % 5, n = m + 1 + k % 4;
    const Lp lp = RandomLp(rng, m, n, 0.35, '<');
    const ipcx::Model model = Load(control, lp);
    std::vector<double> weights(n + m, 0.0);
    for (int j = 0; j < n; j++) weights[j] = 1 + 9 * u(rng);
    const bool with_free = k % 2 == 1;
    if (with_free) weights[0] = weights[1] = INFINITY;
    const std::vector<Int> guess = ipcx::GuessBasis(control, model, weights.data());
    ASSERT_EQ(static_cast<int>(guess.size()), m);
    EXPECT_EQ(std::set<Int>(guess.begin(), guess.end()).size(), guess.size());
    EXPECT_EQ(ipm_test::DenseLu(BasisMatrix(model, guess), m).rank, m);
    // rank(A) from A padded with zero rows to a square matrix.
    std::vector<double> padded(static_cast<size_t>(n) * n, 0.0);
    for (int i = 0; i < m; i++)
      for (int j = 0; j < n; j++) padded[i * n + j] = lp.rows[i][j];
    const int rank = ipm_test::DenseLu(padded, n).rank;
    int structural = 0;
    for (Int j : guess) structural += j < n;
    if (with_free) {
      bool independent = false;
      for (int i = 0; i < m && !independent; i++)
        for (int r = 0; r < m && !independent; r++)
          independent = std::fabs(lp.rows[i][0] * lp.rows[r][1] - lp.rows[r][0] * lp.rows[i][1]) > 1e-9;
      if (independent) {
        EXPECT_TRUE(std::count(guess.begin(), guess.end(), 0) == 1 && std::count(guess.begin(), guess.end(), 1) == 1);
      }
      EXPECT_LE(structural, rank);
    } else {
      EXPECT_EQ(structural, rank);
    }
  }
}

// The guess's matching looks at the run's clock every 16 columns (a run whose limit falls inside a
// long matching: IpmBridge.ALimitMetInTheCrashGuessEndsTheRunThere). A spent limit ends it at once:
// nothing is guessed, and the basis to be built from the weights stays the factorized slack basis,
// errflag carrying the time limit that ends the run.
TEST(IpmStartingBasis, ASpentLimitEndsTheGuess) {
  std::mt19937 rng(11);
  const int m = 40, n = 80;
  const Lp lp = RandomLp(rng, m, n, 0.1, '<');
  std::vector<double> weights(n + m, 0.0);
  for (int j = 0; j < n; j++) weights[j] = 1 + j % 7;
  for (const bool spent : {false, true}) {
    SCOPED_TRACE(spent);
    const ipcx::Control control =
        spent ? QuietControl([](ipcx::Parameters& p) { p.time_limit = 0; }) : QuietControl();
    const ipcx::Model model = Load(control, lp);
    bool stopped = !spent;
    const std::vector<Int> guess = ipcx::GuessBasis(control, model, weights.data(), &stopped);
    EXPECT_EQ(stopped, spent);
    EXPECT_EQ(static_cast<int>(guess.size()), spent ? 0 : m);
    ipcx::Basis basis(control, model);
    ipcx::Info info;
    basis.ConstructBasisFromWeights(weights.data(), &info);
    int structural = 0;
    for (Int p = 0; p < m; p++) structural += basis[p] < n;
    if (spent) {
      EXPECT_EQ(info.errflag, ipcx::IPCX_ERROR_time_limit);
      EXPECT_EQ(structural, 0);
      EXPECT_TRUE(basis.FactorizationIsFresh());
    } else {
      EXPECT_EQ(info.errflag, 0);
      EXPECT_GT(structural, 16);
    }
  }
}

// The free and fixed pivots from the slack basis (no crash): free columns (infinite weight) enter and
// fixed slacks (weight 0, equality rows) leave; a free column that only a free column could make room
// for is dependent, and when its cost differs from what the free basic columns give, the LP has an
// unbounded ray; a fixed slack that only a fixed one could replace belongs to a dependent row, and
// when the right-hand sides disagree along that dependency, the LP is infeasible. The simplex
// confirms each verdict.
TEST(IpmStartingBasis, FreeAndFixedPivotsDetectDependenciesAndRays) {
  const ipcx::Control control = QuietControl([](ipcx::Parameters& p) { p.crash_basis = 0; });
  struct Case {
    const char* name;
    Lp lp;
    Int dependent_cols, cols_inconsistent, dependent_rows, rows_inconsistent;
    vavo::HgModelStatus simplex;
  };
  auto free_pair = [](double c1) {
    // Columns 0 and 1 are the same free column; x2, x3 >= 0.
    return Lp{{{1, 1, 1, 0}, {1, 1, 0, 1}}, {'=', '='}, {1, 2}, {1, c1, 1, 1}, {-INFINITY, -INFINITY, 0, 0},
              {INFINITY, INFINITY, INFINITY, INFINITY}};
  };
  auto dependent_row = [](double b2) {
    // Row 2 is row 0 plus row 1.
    return Lp{{{1, 1, 0}, {0, 1, 1}, {1, 2, 1}}, {'=', '=', '='}, {1, 1, b2}, {1, 1, 1}, {0, 0, 0},
              {INFINITY, INFINITY, INFINITY}};
  };
  const std::vector<Case> cases = {
      {"free columns with equal costs", free_pair(1), 1, 0, 0, 0, vavo::HgModelStatus::kOptimal},
      {"free columns with different costs", free_pair(2), 1, 1, 0, 0, vavo::HgModelStatus::kUnbounded},
      {"dependent row, consistent", dependent_row(2), 0, 0, 1, 0, vavo::HgModelStatus::kOptimal},
      {"dependent row, inconsistent", dependent_row(3), 0, 0, 1, 1, vavo::HgModelStatus::kInfeasible},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SimplexStatus(c.lp), c.simplex);
    const ipcx::Model model = Load(control, c.lp);
    const int m = model.rows(), n = model.cols();
    std::vector<double> weights(n + m, 1.0);
    for (Int j = 0; j < n + m; j++) {
      if (model.lb()[j] == model.ub()[j]) weights[j] = 0.0;
      if (!std::isfinite(model.lb()[j]) && !std::isfinite(model.ub()[j])) weights[j] = INFINITY;
    }
    ipcx::Basis basis(control, model);
    ipcx::Info info;
    basis.ConstructBasisFromWeights(weights.data(), &info);
    ASSERT_EQ(info.errflag, 0);
    EXPECT_EQ(info.dependent_cols, c.dependent_cols);
    EXPECT_EQ(info.cols_inconsistent, c.cols_inconsistent);
    EXPECT_EQ(info.dependent_rows, c.dependent_rows);
    EXPECT_EQ(info.rows_inconsistent, c.rows_inconsistent);
    int free_nonbasic = 0, fixed_basic = 0;
    for (Int j = 0; j < n + m; j++) {
      free_nonbasic += std::isinf(weights[j]) && basis.IsNonbasic(j);
      fixed_basic += weights[j] == 0.0 && basis.IsBasic(j);
    }
    EXPECT_EQ(free_nonbasic, c.dependent_cols);
    EXPECT_EQ(fixed_basic, c.dependent_rows);
    EXPECT_EQ(ipm_test::DenseLu(BasisMatrix(model, BasicColumns(basis)), m).rank, m);
  }
}

// The starting basis adjusts the iterate to it: a dependent free column left nonbasic is fixed at 0
// with the basic variables taking up the change (the primal residual is unchanged), and the basic
// slack of a dependent equality row is made implied with y_i = 0, the other basic reduced costs
// unchanged; nonbasic equality slacks are fixed.
TEST(IpmStartingBasis, TheIterateFollowsTheBasis) {
  const ipcx::Control control = QuietControl([](ipcx::Parameters& p) { p.crash_basis = 0; });
  // Columns 0 and 1 the same free column, row 2 = row 0 + row 1, all rows equations.
  const Lp lp{{{1, 1, 1, 0}, {1, 1, 0, 1}, {2, 2, 1, 1}},
              {'=', '=', '='},
              {1, 2, 3},
              {1, 1, 1, 1},
              {-INFINITY, -INFINITY, 0, 0},
              {INFINITY, INFINITY, INFINITY, INFINITY}};
  const ipcx::Model model = Load(control, lp);
  const int m = model.rows(), n = model.cols();
  ipcx::Iterate it(model);
  const Vector x = {0.3, 0.4, 0.5, 0.6, 0, 0, 0};
  Vector xl(0.5, n + m), xu(0.5, n + m), zl(1.0, n + m), zu(0.5, n + m);
  const Vector y = {0.2, 0.3, 0.4};
  for (Int j : {0, 1}) xl[j] = xu[j] = INFINITY, zl[j] = zu[j] = 0;
  for (Int j : {2, 3}) xu[j] = INFINITY, zu[j] = 0, xl[j] = x[j];
  it.Initialize(x, xl, xu, y, zl, zu);
  const Vector rb_before = it.rb(), rc_before = it.rc();
  ipcx::Basis basis(control, model);
  ipcx::Info info;
  ipcx::StartingBasis(&it, &basis, &info);
  ASSERT_EQ(info.errflag, 0);
  ASSERT_EQ(info.dependent_cols, 1);
  ASSERT_EQ(info.dependent_rows, 1);
  const Int free_out = basis.IsNonbasic(0) ? 0 : 1;
  ASSERT_TRUE(basis.IsNonbasic(free_out));
  EXPECT_EQ(it.StateOf(free_out), State::FIXED);
  EXPECT_EQ(it.x(free_out), 0.0);
  for (int i = 0; i < m; i++) EXPECT_NEAR(it.rb()[i], rb_before[i], 1e-12) << i;
  int implied = 0;
  for (Int j = n; j < n + m; j++) {
    if (basis.IsBasic(j)) {
      EXPECT_EQ(it.StateOf(j), State::IMPLIED_EQ) << j;
      EXPECT_EQ(it.y()[j - n], 0.0);
      implied++;
    } else {
      EXPECT_EQ(it.StateOf(j), State::FIXED) << j;
    }
  }
  EXPECT_EQ(implied, 1);
  for (Int p = 0; p < m; p++) {
    const Int j = basis[p];
    if (j < n) EXPECT_NEAR(it.rc()[j], rc_before[j], 1e-12) << j;
  }
}

}  // namespace

}  // namespace vavo_interior_point_ipm_components_test
