// Parts of the interior-point solver against independent oracles: formats and the interrupt check,
// the model load (dualization, negation, scaling, dense columns), conjugate residuals against a dense
// solve, the symbolic inverse against a dense inverse, and the basis (loading, repair of dependent
// columns, tableau rows, basic solutions, the pivot tolerance).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "ipm_test_util.hpp"
#include "vavo/interior_point/basis.hpp"
#include "vavo/interior_point/conjugate_residuals.hpp"
#include "vavo/interior_point/symbolic_invert.hpp"

namespace vavo_interior_point_ipm_parts_test {

namespace {

using ipcx::Int;
using std::ios_base;

TEST(IpmParts, FormatsStatusTextsAndInfoDump) {
  EXPECT_EQ(ipcx::Format(7, 5), "    7");
  EXPECT_EQ(ipcx::Format("abc", 2), "abc");
  EXPECT_EQ(ipcx::Format(static_cast<const char*>(nullptr), 3), "");
  EXPECT_EQ(ipcx::Format(1.5, 0, 2, ios_base::fixed), "1.50");
  EXPECT_EQ(ipcx::Format(0.0123, 0, 2, ios_base::scientific), "1.23e-02");
  EXPECT_EQ(ipcx::StatusString(5), "unknown");
  EXPECT_EQ(ipcx::StatusString(1001), "unknown");
  EXPECT_EQ(ipcx::StatusString(0), "not run");
  EXPECT_EQ(ipcx::StatusString(1000), "solved");
  ipcx::Info info;
  info.status = 1000;
  info.pobjval = 3;
  info.time_total = 1.5;
  info.centring_tried = 1;
  std::ostringstream os;
  os << info;
  const std::string dump = os.str();
  EXPECT_NE(dump.find("info.status1000\n"), std::string::npos);
  EXPECT_NE(dump.find("info.pobjval3.00000000e+00\n"), std::string::npos);
  EXPECT_NE(dump.find("info.time_total1.50\n"), std::string::npos);
  EXPECT_EQ(dump.find("centring"), std::string::npos);
}

TEST(IpmParts, InterruptCheckReadsTheRunClock) {
  ipcx::Control control;
  ipcx::Parameters p;
  EXPECT_EQ(control.InterruptCheck(0), 0);  // no limit
  p.time_limit = 0;
  control.parameters(p);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(control.InterruptCheck(0), ipcx::IPCX_ERROR_time_limit);
  // A clock continued from 30 s with a limit of 40 s has 10 s left.
  p.time_limit = 40;
  control.parameters(p);
  control.SetTimerOffset(30);
  EXPECT_EQ(control.InterruptCheck(0), 0);
  const double before = control.Elapsed();
  control.ResetTimer();
  EXPECT_GE(control.Elapsed(), before);
  EXPECT_GE(before, 30.0);
}

// Loads an LP given by dense rows with all rows '=' and all bounds [lo, hi].
ipcx::Model LoadDense(const std::vector<std::vector<double>>& rows, int num_col, int dualize, int scale,
                      double lo = 0, double hi = INFINITY) {
  const int m = static_cast<int>(rows.size());
  std::vector<Int> Ap(1, 0), Ai;
  std::vector<double> Ax;
  for (int j = 0; j < num_col; j++) {
    for (int i = 0; i < m; i++)
      if (rows[i][j] != 0) {
        Ai.push_back(i);
        Ax.push_back(rows[i][j]);
      }
    Ap.push_back(static_cast<Int>(Ai.size()));
  }
  std::vector<double> rhs(m, 1.0), obj(num_col, 1.0), lb(num_col, lo), ub(num_col, hi);
  std::vector<char> types(m, '=');
  ipcx::Control control;
  ipcx::Parameters p;
  p.dualize = dualize;
  p.scale = scale;
  control.parameters(p);
  ipcx::Model model;
  Ai.reserve(1);
  Ax.reserve(1);
  EXPECT_EQ(model.Load(control, m, num_col, Ap.data(), Ai.data(), Ax.data(), rhs.data(), types.data(), 0, obj.data(),
                       lb.data(), ub.data()),
            0);
  return model;
}

TEST(IpmParts, ModelLoadDualizesNegatesScalesAndFindsDenseColumns) {
  auto rows = [](int m, int n) {
    std::vector<std::vector<double>> r(m, std::vector<double>(n, 0.0));
    for (int i = 0; i < m; i++) r[i][i % n] = 1.0;
    return r;
  };
  EXPECT_FALSE(LoadDense(rows(10, 5), 5, -1, 1).dualized());  // 2*5 is not below 10
  EXPECT_TRUE(LoadDense(rows(11, 5), 5, -1, 1).dualized());
  EXPECT_FALSE(LoadDense(rows(11, 5), 5, -2, 1).dualized());
  EXPECT_TRUE(LoadDense(rows(3, 5), 5, 1, 1).dualized());
  // A column bounded above only is negated: computational bounds [-5, inf), cost and column negated.
  ipcx::Model neg = LoadDense({{2.0}}, 1, 0, 1, -INFINITY, 5);
  EXPECT_EQ(neg.lb()[0], -5);
  EXPECT_EQ(neg.ub()[0], INFINITY);
  EXPECT_EQ(neg.c()[0], -1);
  EXPECT_EQ(neg.AI().value(0), -2);
  // A single entry 1000 gets the factors 2^-4 for its row and its column.
  ipcx::Model scaled = LoadDense({{1000.0}}, 1, 0, 1);
  EXPECT_DOUBLE_EQ(scaled.AI().value(0), 1000.0 / 256);
  EXPECT_DOUBLE_EQ(scaled.b()[0], 1.0 / 16);
  EXPECT_DOUBLE_EQ(LoadDense({{1000.0}}, 1, 0, 0).AI().value(0), 1000.0);
  // Dense columns: counts 1, 1, 2, 50 give one (threshold 50); with 40 none.
  for (int last : {50, 40}) {
    std::vector<std::vector<double>> r(60, std::vector<double>(4, 0.0));
    r[0][0] = r[1][1] = r[2][2] = r[3][2] = 1.0;
    for (int i = 0; i < last; i++) r[i + 5][3] = 1.0;
    const ipcx::Model model = LoadDense(r, 4, 0, 1);
    EXPECT_EQ(model.num_dense_cols(), last == 50 ? 1 : 0);
    EXPECT_EQ(model.dense_threshold(), last == 50 ? 50 : model.rows() + 1);
  }
}

// A symmetric positive definite operator given densely.
class DenseOperator : public ipcx::LinearOperator {
 public:
  DenseOperator(std::vector<double> a, int n) : a_(std::move(a)), n_(n) {}

 private:
  void _Apply(const ipcx::Vector& rhs, ipcx::Vector& lhs, double* dot) override {
    for (int i = 0; i < n_; i++) {
      double s = 0;
      for (int j = 0; j < n_; j++) s += a_[i * n_ + j] * rhs[j];
      lhs[i] = s;
    }
    if (dot) *dot = ipcx::Dot(rhs, lhs);
  }
  std::vector<double> a_;
  int n_;
};

TEST(IpmParts, ConjugateResidualsSolveAgainstADenseSolve) {
  const int n = 30;
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> g(n * n), a(n * n, 0.0), inv_diag(n * n, 0.0);
  for (double& v : g) v = u(rng);
  for (int i = 0; i < n; i++)
    for (int j = 0; j < n; j++) {
      for (int k = 0; k < n; k++) a[i * n + j] += g[k * n + i] * g[k * n + j];
      if (i == j) a[i * n + j] += 1.0;
    }
  for (int i = 0; i < n; i++) inv_diag[i * n + i] = 1.0 / a[i * n + i];
  DenseOperator C(a, n), P(inv_diag, n);
  std::vector<double> b(n);
  for (double& v : b) v = u(rng);
  const std::vector<double> x = ipm_test::dense_solve(a, b, n);
  ipcx::Control control;
  ipcx::ConjugateResiduals cr(control);
  const ipcx::Vector rhs(b.data(), n);
  for (bool precond : {false, true}) {
    ipcx::Vector lhs(0.0, n);
    if (precond)
      cr.Solve(C, P, rhs, 1e-12, nullptr, -1, lhs);
    else
      cr.Solve(C, rhs, 1e-12, nullptr, -1, lhs);
    EXPECT_EQ(cr.errflag(), 0);
    EXPECT_GT(cr.iter(), 0);
    for (int i = 0; i < n; i++) EXPECT_NEAR(lhs[i], x[i], 1e-8 * (1 + std::fabs(x[i])));
  }
  // A zero right-hand side returns at once; no iteration allowed: not converged; an operator that is
  // not positive definite: stopped before any step.
  ipcx::Vector zero(0.0, n), lhs(0.0, n);
  cr.Solve(C, zero, 0.0, nullptr, -1, lhs);
  EXPECT_EQ(cr.errflag(), 0);
  EXPECT_EQ(cr.iter(), 0);
  cr.Solve(C, rhs, 1e-12, nullptr, 0, lhs);
  EXPECT_EQ(cr.errflag(), ipcx::IPCX_ERROR_cr_not_converged);
  std::vector<double> negative(n * n, 0.0);
  for (int i = 0; i < n; i++) negative[i * n + i] = -1.0;
  DenseOperator N(negative, n);
  lhs = 0.0;
  cr.Solve(N, rhs, 1e-12, nullptr, -1, lhs);
  EXPECT_EQ(cr.errflag(), ipcx::IPCX_ERROR_cr_matrix_not_posdef);
  EXPECT_EQ(ipcx::Infnorm(lhs), 0.0);
}

// The model of a square matrix B ('=' rows), so that the structural columns form a basis.
ipcx::Model SquareModel(const ipm_test::SquareMatrix& B) {
  std::vector<std::vector<double>> rows(B.dim, std::vector<double>(B.dim, 0.0));
  const std::vector<double> d = B.dense();
  for (int i = 0; i < B.dim; i++)
    for (int j = 0; j < B.dim; j++) rows[i][j] = d[i * B.dim + j];
  return LoadDense(rows, B.dim, 0, 0);
}

TEST(IpmParts, SymbolicInverseCountsTheNonzerosOfTheInverse) {
  for (const ipm_test::SquareMatrix& B :
       {ipm_test::identity(6), ipm_test::arrow(12), ipm_test::random_sparse(40, 0.05, 8),
        ipm_test::random_sparse(25, 0.15, 9), ipm_test::banded(20, 1)}) {
    SCOPED_TRACE(B.name);
    const int m = B.dim;
    const ipcx::Model model = SquareModel(B);
    std::vector<Int> basis(m);
    for (int p = 0; p < m; p++) basis[p] = p;
    std::vector<Int> rowcounts(m), colcounts(m);
    ipcx::SymbolicInvert(model, basis, rowcounts.data(), colcounts.data());
    // The dense inverse, column by column (structural zeros stay exact zeros).
    std::vector<double> inv(m * m);
    const std::vector<double> d = B.dense();
    for (int i = 0; i < m; i++) {
      std::vector<double> e(m, 0.0);
      e[i] = 1.0;
      const std::vector<double> col = ipm_test::dense_solve(d, e, m);
      for (int k = 0; k < m; k++) inv[k * m + i] = col[k];
    }
    for (int p = 0; p < m; p++) {
      int row = 0, col = 0;
      for (int k = 0; k < m; k++) {
        row += inv[p * m + k] != 0.0;
        col += inv[k * m + p] != 0.0;
      }
      EXPECT_EQ(rowcounts[p], row) << p;
      EXPECT_EQ(colcounts[p], col) << p;
    }
  }
}

TEST(IpmParts, BasisLoadsRepairsAndSolves) {
  const ipm_test::SquareMatrix B = ipm_test::random_sparse(12, 0.2, 10);
  const int m = B.dim;
  const ipcx::Model model = SquareModel(B);  // n = m structural columns, then m slacks
  const int n = model.cols();
  ipcx::Control control;
  ipcx::Basis basis(control, model);
  EXPECT_EQ(basis.factorizations(), 1);
  EXPECT_TRUE(basis.FactorizationIsFresh());
  // Invalid status lists leave the basis as it is.
  std::vector<Int> status(n + m, -1);
  for (int i = 0; i < m; i++) status[n + i] = 0;
  status[0] = 2;
  EXPECT_EQ(basis.Load(status.data()), ipcx::IPCX_ERROR_invalid_basis);
  status[0] = 0;
  EXPECT_EQ(basis.Load(status.data()), ipcx::IPCX_ERROR_invalid_basis);  // m + 1 basic
  EXPECT_EQ(basis[0], n);
  // The structural basis, column 3 free; positions follow increasing variable index.
  for (int j = 0; j < n + m; j++) status[j] = j < n ? 0 : -1;
  status[3] = 1;
  ASSERT_EQ(basis.Load(status.data()), 0);
  EXPECT_TRUE(basis.StatusIsBasicFree(3));
  EXPECT_EQ(basis.PositionOf(3), 3);
  // Tableau rows over nonbasic variables (the slacks): row p of B^-1, both computation paths.
  const std::vector<double> d = B.dense();
  ipcx::IndexedVector btran(m), row(n + m);
  for (Int p : {0, 5}) {
    const std::vector<Int> map_before = [&] {
      std::vector<Int> v;
      for (int j = 0; j < n + m; j++) v.push_back(basis.map2basis(j));
      return v;
    }();
    basis.TableauRow(basis[p], btran, row, false);
    std::vector<double> e(m, 0.0);
    e[p] = 1.0;
    const std::vector<double> rowinv = ipm_test::dense_solve(ipm_test::transpose(d, m), e, m);
    for (int j = 0; j < n; j++) EXPECT_EQ(row[j], 0.0);
    for (int i = 0; i < m; i++) EXPECT_NEAR(row[n + i], rowinv[i], 1e-10);
    for (int j = 0; j < n + m; j++) EXPECT_EQ(basis.map2basis(j), map_before[j]);
  }
  // The basic solution for given nonbasic values and basic reduced costs.
  ipcx::Vector x(0.0, n + m), y(m), z(0.0, n + m);
  for (int i = 0; i < m; i++) x[n + i] = 0.5 * i;
  basis.ComputeBasicSolution(x, y, z);
  std::vector<double> r(m);
  for (int i = 0; i < m; i++) r[i] = model.b()[i] - x[n + i];
  const std::vector<double> xb = ipm_test::dense_solve(d, r, m);
  for (int p = 0; p < m; p++) EXPECT_NEAR(x[basis[p]], xb[p], 1e-10);
  // Dependent columns: two copies of a column load with 301 and a slack in one of the places.
  const ipcx::Model twice = SquareModel([] {
    ipm_test::SquareMatrix t = ipm_test::random_sparse(6, 0.3, 11);
    t.replace_column(4, t.column(1));
    return t;
  }());
  ipcx::Basis dependent(control, twice);
  std::vector<Int> all_structural(12, -1);
  for (int j = 0; j < 6; j++) all_structural[j] = 0;
  EXPECT_EQ(dependent.Load(all_structural.data()), ipcx::IPCX_ERROR_basis_singular);
  EXPECT_TRUE(dependent.FactorizationIsFresh());
  int slacks = 0;
  for (int p = 0; p < 6; p++) slacks += dependent[p] >= 6;
  EXPECT_EQ(slacks, 1);
  EXPECT_FALSE(dependent.IsBasic(1) && dependent.IsBasic(4));
  // A repair of a well-conditioned basis exchanges nothing.
  ipcx::Info info;
  basis.Repair(&info);
  EXPECT_EQ(info.basis_repairs, 0);
  // The LU pivot tolerance only grows by the rule (0.05, 0.25] -> 0.3, (0.25, 0.5] -> 0.9: from 0.0625
  // two steps, then no more.
  ipcx::Basis slack(control, model);
  EXPECT_TRUE(slack.TightenLuPivotTol());
  EXPECT_TRUE(slack.TightenLuPivotTol());
  EXPECT_FALSE(slack.TightenLuPivotTol());
}

}  // namespace

}  // namespace vavo_interior_point_ipm_parts_test
