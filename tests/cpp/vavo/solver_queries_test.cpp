// The solver object's tableau queries against a dense factorization of the basis made here, rays as
// certificates, IIS subsystems checked by re-solves, callbacks, and its file operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo_test_util.hpp"

namespace vavo_solver_queries_test {

namespace {

using vavo::HgStatus;
using vavo::kHgInf;
using vavo::vavo_solver;

vavo::HgLp netlibLp(const std::string& rel) {
  vavo::HgLp lp;
  auto storage = vavo_test::load_shared(rel);
  EXPECT_TRUE(storage);
  if (storage) {
    EXPECT_TRUE(vavo_test::to_hglp(*storage, lp));
  }
  return lp;
}

void quiet(vavo_solver& s) { s.setOptionValue("output_flag", false); }

// Dense inverse by Gauss-Jordan elimination with partial pivoting; false when singular.
bool denseInverse(std::vector<std::vector<double>> a, std::vector<std::vector<double>>& inv) {
  const int m = static_cast<int>(a.size());
  inv.assign(m, std::vector<double>(m, 0.0));
  for (int i = 0; i < m; i++) inv[i][i] = 1;
  for (int c = 0; c < m; c++) {
    int p = c;
    for (int r = c + 1; r < m; r++)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-12) return false;
    std::swap(a[p], a[c]);
    std::swap(inv[p], inv[c]);
    const double d = a[c][c];
    for (int k = 0; k < m; k++) {
      a[c][k] /= d;
      inv[c][k] /= d;
    }
    for (int r = 0; r < m; r++) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (int k = 0; k < m; k++) {
        a[r][k] -= f * a[c][k];
        inv[r][k] -= f * inv[c][k];
      }
    }
  }
  return true;
}

void checkTableau(const vavo::HgLp& lp_in) {
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(lp_in), HgStatus::Ok);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  const vavo::HgLp& lp = s.getLp();
  const int m = lp.num_row_, n = lp.num_col_;
  std::vector<int> basic(m);
  ASSERT_EQ(s.getBasicVariables(basic.data()), HgStatus::Ok);
  // The basis matrix from the reported basic variables: column j, or the unit column of a logical.
  vavo::HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  std::vector<std::vector<double>> B(m, std::vector<double>(m, 0.0)), inv;
  int num_logical = 0;
  for (int k = 0; k < m; k++) {
    if (basic[k] >= 0) {
      ASSERT_LT(basic[k], n);
      for (int p = a.start_[basic[k]]; p < a.start_[basic[k] + 1]; p++) B[a.index_[p]][k] = a.value_[p];
    } else {
      B[-basic[k] - 1][k] = 1;
      num_logical++;
    }
  }
  ASSERT_TRUE(denseInverse(B, inv));
  // The condition number in the 1-norm: exact from every column of B^-1, and the estimate never
  // above it.
  auto norm1 = [m](const std::vector<std::vector<double>>& M) {
    double norm = 0;
    for (int k = 0; k < m; k++) {
      double col = 0;
      for (int i = 0; i < m; i++) col += std::fabs(M[i][k]);
      norm = std::max(norm, col);
    }
    return norm;
  };
  const double dense_kappa = norm1(B) * norm1(inv);
  double kappa = 0, kappa_estimate = 0;
  ASSERT_EQ(s.getKappa(kappa, true, false), HgStatus::Ok);
  ASSERT_EQ(s.getKappa(kappa_estimate), HgStatus::Ok);
  EXPECT_NEAR(kappa, dense_kappa, 1e-8 * dense_kappa);
  EXPECT_LE(kappa_estimate, dense_kappa * (1 + 1e-8));
  EXPECT_GE(kappa_estimate, 0.1 * dense_kappa);
  const double tol = 1e-8;
  std::vector<double> v(m), w(n);
  std::vector<int> idx(std::max(m, n));
  int nnz = 0;
  for (int r = 0; r < m; r++) {
    ASSERT_EQ(s.getBasisInverseCol(r, v.data()), HgStatus::Ok);
    for (int i = 0; i < m; i++) ASSERT_NEAR(v[i], inv[i][r], tol * (1 + std::fabs(inv[i][r]))) << "col " << r;
    ASSERT_EQ(s.getBasisInverseRow(r, v.data(), &nnz, idx.data()), HgStatus::Ok);
    int listed = 0;
    for (int i = 0; i < m; i++) {
      ASSERT_NEAR(v[i], inv[r][i], tol * (1 + std::fabs(inv[r][i]))) << "row " << r;
      if (v[i] != 0) listed++;
    }
    ASSERT_EQ(nnz, listed);
    for (int k = 0; k < nnz; k++) ASSERT_NE(v[idx[k]], 0.0);
    // Reduced row r: row r of B^-1 A.
    ASSERT_EQ(s.getReducedRow(r, w.data()), HgStatus::Ok);
    for (int j = 0; j < n; j++) {
      double expect = 0;
      for (int p = a.start_[j]; p < a.start_[j + 1]; p++) expect += inv[r][a.index_[p]] * a.value_[p];
      ASSERT_NEAR(w[j], std::fabs(expect) > 1e-14 ? expect : 0.0, tol * (1 + std::fabs(expect))) << "reduced row " << r;
    }
  }
  for (int j = 0; j < n; j++) {
    ASSERT_EQ(s.getReducedColumn(j, v.data()), HgStatus::Ok);
    for (int i = 0; i < m; i++) {
      double expect = 0;
      for (int p = a.start_[j]; p < a.start_[j + 1]; p++) expect += inv[i][a.index_[p]] * a.value_[p];
      ASSERT_NEAR(v[i], expect, tol * (1 + std::fabs(expect))) << "reduced column " << j;
    }
  }
  // Solves with a random right-hand side, plain and transposed.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> rhs(m);
  for (double& x : rhs) x = u(rng);
  for (bool transpose : {false, true}) {
    ASSERT_EQ(transpose ? s.getBasisTransposeSolve(rhs.data(), v.data()) : s.getBasisSolve(rhs.data(), v.data()),
              HgStatus::Ok);
    for (int i = 0; i < m; i++) {
      double expect = 0;
      for (int k = 0; k < m; k++) expect += (transpose ? inv[k][i] : inv[i][k]) * rhs[k];
      ASSERT_NEAR(v[i], expect, tol * (1 + std::fabs(expect)));
    }
  }
  // Errors before any solve: null outputs and indices out of range.
  EXPECT_EQ(s.getBasisSolve(nullptr, v.data()), HgStatus::Error);
  EXPECT_EQ(s.getBasisInverseRow(m, v.data()), HgStatus::Error);
  EXPECT_EQ(s.getBasisInverseCol(-1, v.data()), HgStatus::Error);
  EXPECT_EQ(s.getReducedColumn(n, v.data()), HgStatus::Error);
  EXPECT_EQ(s.getBasicVariables(nullptr), HgStatus::Error);
}

TEST(VavoTableau, QueriesAgreeWithDenseFactorization) {
  checkTableau(netlibLp("lp/sc50b.mps.gz"));
  checkTableau(netlibLp("lp/adlittle.mps.gz"));  // scaled by the solve
  checkTableau(netlibLp("lp/share2b.mps.gz"));
}

// Rows of B^-1 from getBasisInverseRowSparse and getBasisInverseRow times the basic columns of the
// unscaled model: rho_r B = e_r for every row r. True when every row holds; the worst miss in worst.
bool inverseRowsAreExact(vavo_solver& s, double& worst) {
  const vavo::HgLp& lp = s.getLp();
  vavo::HgSparseMatrix a = lp.a_matrix_;
  a.ensureColwise();
  const int m = lp.num_row_, n = lp.num_col_;
  const int* basic = s.getBasicVariablesArray();
  vavo::HVector sparse;
  std::vector<double> dense(m);
  worst = 0;
  for (int r = 0; r < m; r++) {
    s.getBasisInverseRowSparse(r, sparse);
    s.getBasisInverseRow(r, dense.data());
    const double* rows[] = {sparse.array.data(), dense.data()};
    for (const double* rho : rows) {
      for (int k = 0; k < m; k++) {
        double dot = 0, size = 0;
        if (basic[k] < n) {
          for (int p = a.start_[basic[k]]; p < a.start_[basic[k] + 1]; p++) {
            dot += rho[a.index_[p]] * a.value_[p];
            size += std::fabs(rho[a.index_[p]] * a.value_[p]);
          }
        } else {
          dot = rho[basic[k] - n];
        }
        worst = std::max(worst, std::fabs(dot - (k == r ? 1.0 : 0.0)) / std::max(1.0, size));
      }
    }
  }
  return worst <= 1e-7;
}

// The rows of B^-1 on scaled models, after the solve and after warm re-solves that move bounds of
// columns strictly between their bounds (as branching does), with their factor updates. With the
// unscaled strategy 2 every solve ends on the unscaled LP, with the clean-up's own factor.
TEST(VavoTableau, InverseRowsOnScaledModelsAfterUpdatesAndCleanUps) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/agg3.mps.gz", "lp/boeing1.mps.gz", "lp/grow22.mps.gz",
                          "lp/sctap2.mps.gz", "mip/p0201.mps.gz", "mip/mod008.mps.gz", "mip/khb05250.mps.gz"}) {
    for (int unscaled_strategy : {1, 2}) {
      SCOPED_TRACE(std::string(rel) + " unscaled strategy " + std::to_string(unscaled_strategy));
      vavo::HgLp lp = netlibLp(rel);
      lp.integrality_.clear();
      vavo_solver s;
      quiet(s);
      s.setOptionValue("presolve", std::string("off"));
      s.setOptionValue("simplex_unscaled_solution_strategy", unscaled_strategy);
      ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
      s.run();
      ASSERT_TRUE(s.getLp().scale_.has_scaling);
      int checked = 0;
      for (int resolve = 0; resolve < 20 && s.hasInvert(); resolve++) {
        double worst = 0;
        ASSERT_TRUE(inverseRowsAreExact(s, worst)) << "solve " << resolve << ": worst miss " << worst;
        checked++;
        if (s.getModelStatus() != vavo::HgModelStatus::kOptimal) break;
        const vavo::HgLp& now = s.getLp();
        const std::vector<double>& x = s.getSolution().col_value;
        int pick = -1;
        for (int c = 0, j = (resolve * 7919) % now.num_col_; c < now.num_col_ && pick < 0; c++, j = (j + 1) % now.num_col_)
          if (x[j] > now.col_lower_[j] + 1e-6 && x[j] < now.col_upper_[j] - 1e-6) pick = j;
        if (pick < 0) break;
        const double mid = 0.5 * (now.col_lower_[pick] + x[pick]);
        if (resolve % 2)
          s.changeColBounds(pick, now.col_lower_[pick], mid);
        else
          s.changeColBounds(pick, std::isfinite(now.col_upper_[pick]) ? 0.5 * (x[pick] + now.col_upper_[pick]) : x[pick] + 1,
                            now.col_upper_[pick]);
        s.run();
      }
      EXPECT_GE(checked, 1);
    }
  }
}

// The MIP's branching probes: the saved iterate comes back with its own factorization, so the basis
// queries answer for the saved basis right away, and the model's optimum is reached from it again.
TEST(VavoTableau, SavedIterateComesBackWithItsFactorization) {
  vavo_solver s;
  quiet(s);
  EXPECT_EQ(s.getIterate(), HgStatus::Error);  // nothing saved yet
  EXPECT_EQ(s.putIterate(), HgStatus::Error);  // nothing to save
  const vavo::HgLp lp = netlibLp("lp/adlittle.mps.gz");
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer("lp/adlittle.mps.gz", expected));
  s.setOptionValue("presolve", std::string("off"));
  ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  const int m = lp.num_row_;
  std::vector<int> saved(m), now(m);
  ASSERT_EQ(s.getBasicVariables(saved.data()), HgStatus::Ok);
  ASSERT_EQ(s.putIterate(), HgStatus::Ok);
  // Squeeze a basic column strictly inside its bounds: the next optimum has another basis.
  const std::vector<double> x = s.getSolution().col_value;
  int pick = -1;
  for (int k = 0; k < m && pick < 0; k++) {
    const int j = saved[k];
    if (j >= 0 && x[j] > lp.col_lower_[j] + 1e-3) pick = j;
  }
  ASSERT_GE(pick, 0);
  ASSERT_EQ(s.changeColBounds(pick, lp.col_lower_[pick], 0.5 * (lp.col_lower_[pick] + x[pick])), HgStatus::Ok);
  ASSERT_NE(s.run(), HgStatus::Error);
  ASSERT_EQ(s.getBasicVariables(now.data()), HgStatus::Ok);
  ASSERT_NE(now, saved);
  ASSERT_EQ(s.getIterate(), HgStatus::Ok);
  EXPECT_TRUE(s.hasInvert());
  EXPECT_TRUE(s.getBasis().valid);
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kNotset);
  ASSERT_EQ(s.getBasicVariables(now.data()), HgStatus::Ok);
  EXPECT_EQ(now, saved);
  double worst = 0;
  EXPECT_TRUE(inverseRowsAreExact(s, worst)) << "worst miss " << worst;
  ASSERT_EQ(s.changeColBounds(pick, lp.col_lower_[pick], lp.col_upper_[pick]), HgStatus::Ok);
  ASSERT_EQ(s.run(), HgStatus::Ok);
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(s.getInfo().objective_function_value, expected, 1e-6 * std::fabs(expected));
  EXPECT_EQ(s.getInfo().simplex_iteration_count, 0);  // the saved basis is optimal as it stands
}

TEST(VavoTableau, NoFactorizationMeansError) {
  vavo_solver s;
  quiet(s);
  vavo::HgLp lp = netlibLp("lp/sc50b.mps.gz");
  s.passModel(lp);
  std::vector<double> v(lp.num_row_);
  double kappa = 0;
  EXPECT_EQ(s.getKappa(kappa), HgStatus::Error);
  EXPECT_EQ(s.getBasisInverseRow(0, v.data()), HgStatus::Error);
  EXPECT_EQ(s.getBasisInverseCol(0, v.data()), HgStatus::Error);
}

// Infeasible: x0 + x1 >= 4 with x in [0, 1]; unbounded: min -x0 - x1 with x0 - x1 <= 1, x0 - x1 / 2 >= -3.
vavo::HgLp smallLp(bool infeasible) {
  vavo::HgLp lp;
  lp.num_col_ = 3;
  lp.num_row_ = 2;
  lp.col_cost_ = {-1, -1, 0.5};
  lp.col_lower_ = {0, 0, 0};
  lp.col_upper_ = infeasible ? std::vector<double>{1, 1, 1} : std::vector<double>{kHgInf, kHgInf, 1};
  lp.row_lower_ = infeasible ? std::vector<double>{4, -kHgInf} : std::vector<double>{-kHgInf, -3};
  lp.row_upper_ = infeasible ? std::vector<double>{kHgInf, 10} : std::vector<double>{1, kHgInf};
  lp.a_matrix_.num_col_ = 3;
  lp.a_matrix_.num_row_ = 2;
  lp.a_matrix_.start_ = {0, 2, 4, 5};
  lp.a_matrix_.index_ = {0, 1, 0, 1, 1};
  lp.a_matrix_.value_ = infeasible ? std::vector<double>{1, 1, 1, 1, 1} : std::vector<double>{1, 1, -1, -0.5, 1};
  return lp;
}

TEST(VavoRays, DualAndPrimalRaysAreCertificates) {
  for (bool presolved_first : {false, true}) {
    vavo_solver s;
    quiet(s);
    vavo::HgLp lp = smallLp(true);
    s.passModel(lp);
    if (presolved_first) s.setOptionValue("simplex_strategy", 4);
    s.run();
    ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInfeasible);
    bool has = false;
    std::vector<double> y(lp.num_row_);
    ASSERT_EQ(s.getDualRay(has, y.data()), HgStatus::Ok);
    ASSERT_TRUE(has);
    EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(s.getLp()), y.data()));
    std::vector<double> direction(lp.num_col_);
    EXPECT_EQ(s.getDualUnboundednessDirection(has, direction.data()), HgStatus::Ok);
    for (int j = 0; j < lp.num_col_; j++) {
      double expect = 0;
      for (int p = lp.a_matrix_.start_[j]; p < lp.a_matrix_.start_[j + 1]; p++)
        expect += lp.a_matrix_.value_[p] * y[lp.a_matrix_.index_[p]];
      EXPECT_NEAR(direction[j], expect, 1e-12);
    }
  }
  {
    vavo_solver s;
    quiet(s);
    vavo::HgLp lp = smallLp(false);
    s.passModel(lp);
    s.run();
    ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kUnbounded);
    bool has = false;
    std::vector<double> r(lp.num_col_);
    ASSERT_EQ(s.getPrimalRay(has, r.data()), HgStatus::Ok);
    ASSERT_TRUE(has);
    EXPECT_TRUE(lp_certificate::improving_ray(vavo_test::view(s.getLp()), r.data()));
    // The dual ray's search, a solve with zero costs (here by the interior point alone, which
    // leaves the engine's records as they are), keeps the primal ray known.
    s.setOptionValue("solver", std::string("ipm"));
    s.setOptionValue("run_crossover", std::string("off"));
    const vavo::HgRayRecord before = s.simplex_engine_.primal_ray_record_;
    std::vector<double> y(lp.num_row_);
    ASSERT_EQ(s.getDualRay(has, y.data()), HgStatus::Ok);
    EXPECT_FALSE(has);
    EXPECT_EQ(s.simplex_engine_.primal_ray_record_.index, before.index);
    EXPECT_EQ(s.simplex_engine_.primal_ray_record_.value, before.value);
  }
  {
    // Rays known only by their row or entering variable are computed from the factor.
    for (bool infeasible : {true, false}) {
      SCOPED_TRACE(infeasible ? "dual ray" : "primal ray");
      vavo_solver s;
      quiet(s);
      s.setOptionValue("presolve", std::string("off"));
      vavo::HgLp lp = smallLp(infeasible);
      s.passModel(lp);
      s.run();
      ASSERT_EQ(s.getModelStatus(), infeasible ? vavo::HgModelStatus::kInfeasible : vavo::HgModelStatus::kUnbounded);
      bool has = false;
      std::vector<double> v(infeasible ? lp.num_row_ : lp.num_col_, 0.0);
      auto getRay = [&]() { return infeasible ? s.getDualRay(has, v.data()) : s.getPrimalRay(has, v.data()); };
      ASSERT_EQ(getRay(), HgStatus::Ok);
      vavo::HgRayRecord& record =
          infeasible ? s.simplex_engine_.dual_ray_record_ : s.simplex_engine_.primal_ray_record_;
      ASSERT_GE(record.index, 0);
      record.value.clear();
      v.assign(v.size(), 0.0);
      has = false;
      const int runs = s.timer_.call_counts[s.timer_.run_clock];
      ASSERT_EQ(getRay(), HgStatus::Ok);
      // No solve was run for it.
      EXPECT_EQ(s.timer_.call_counts[s.timer_.run_clock], runs);
      ASSERT_TRUE(has);
      if (infeasible)
        EXPECT_TRUE(lp_certificate::farkas(vavo_test::view(s.getLp()), v.data()));
      else
        EXPECT_TRUE(lp_certificate::improving_ray(vavo_test::view(s.getLp()), v.data()));
    }
  }
  {
    // An optimal model has no rays and runs no solve to look for them.
    vavo_solver s;
    quiet(s);
    s.passModel(netlibLp("lp/sc50b.mps.gz"));
    s.run();
    bool has = true;
    std::vector<double> y(s.getNumRow());
    EXPECT_EQ(s.getDualRay(has, y.data()), HgStatus::Ok);
    EXPECT_FALSE(has);
    EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  }
}

// IIS: the reported subsystem is infeasible, and dropping any one of its bounds makes it feasible.
void checkIis(const vavo::HgLp& lp, int strategy) {
  SCOPED_TRACE("iis_strategy " + std::to_string(strategy));
  vavo_solver s;
  quiet(s);
  s.setOptionValue("iis_strategy", strategy);
  s.passModel(lp);
  s.run();
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInfeasible);
  vavo::HgIis iis;
  ASSERT_EQ(s.getIis(iis), HgStatus::Ok);
  ASSERT_TRUE(iis.valid);
  EXPECT_EQ(iis.status, vavo::kIisModelStatusIrreducible) << iis.num_lp_solve;
  auto solve_sub = [&](int drop_kind, int drop_pos) {
    // The subsystem: its rows and columns with only the bounds that take part.
    vavo::HgLp sub = lp;
    std::vector<bool> row_in(lp.num_row_, false), col_in(lp.num_col_, false);
    for (size_t k = 0; k < iis.row_index.size(); k++) {
      const int i = iis.row_index[k], b = iis.row_bound[k];
      row_in[i] = true;
      if (b != vavo::kIisBoundStatusLower && b != vavo::kIisBoundStatusBoxed) sub.row_lower_[i] = -kHgInf;
      if (b != vavo::kIisBoundStatusUpper && b != vavo::kIisBoundStatusBoxed) sub.row_upper_[i] = kHgInf;
      if (drop_kind == 0 && drop_pos == static_cast<int>(k)) sub.row_lower_[i] = -kHgInf, sub.row_upper_[i] = kHgInf;
    }
    for (size_t k = 0; k < iis.col_index.size(); k++) {
      const int j = iis.col_index[k], b = iis.col_bound[k];
      col_in[j] = true;
      if (b != vavo::kIisBoundStatusLower && b != vavo::kIisBoundStatusBoxed) sub.col_lower_[j] = -kHgInf;
      if (b != vavo::kIisBoundStatusUpper && b != vavo::kIisBoundStatusBoxed) sub.col_upper_[j] = kHgInf;
      if (drop_kind == 1 && drop_pos == static_cast<int>(k)) sub.col_lower_[j] = -kHgInf, sub.col_upper_[j] = kHgInf;
    }
    for (int i = 0; i < lp.num_row_; i++)
      if (!row_in[i]) sub.row_lower_[i] = -kHgInf, sub.row_upper_[i] = kHgInf;
    for (int j = 0; j < lp.num_col_; j++)
      if (!col_in[j]) sub.col_lower_[j] = -kHgInf, sub.col_upper_[j] = kHgInf;
    std::fill(sub.col_cost_.begin(), sub.col_cost_.end(), 0.0);
    vavo_solver t;
    quiet(t);
    t.passModel(sub);
    t.run();
    return t.getModelStatus();
  };
  EXPECT_EQ(solve_sub(-1, -1), vavo::HgModelStatus::kInfeasible);
  for (size_t k = 0; k < iis.row_index.size(); k++)
    EXPECT_EQ(solve_sub(0, static_cast<int>(k)), vavo::HgModelStatus::kOptimal) << "row " << iis.row_index[k];
  for (size_t k = 0; k < iis.col_index.size(); k++)
    if (iis.col_bound[k] != vavo::kIisBoundStatusFree) {
      EXPECT_EQ(solve_sub(1, static_cast<int>(k)), vavo::HgModelStatus::kOptimal) << "col " << iis.col_index[k];
    }
  int n = -1, m = -1;
  EXPECT_EQ(s.extractIis(n, m, nullptr, nullptr, nullptr, nullptr), HgStatus::Ok);
  EXPECT_EQ(n, static_cast<int>(iis.col_index.size()));
  EXPECT_EQ(m, static_cast<int>(iis.row_index.size()));
}

// A random feasible system with one extra row that contradicts three of the others.
vavo::HgLp infeasibleLp(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0.5, 2.0);
  const int n = 6, m = 8;
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.col_cost_.assign(n, 1.0);
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, 10.0);
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m;
  std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
  // Rows 0..2: x0 + x1 <= 1, x2 + x3 <= 1, x4 + x5 <= 1 (scaled); row 7: sum x >= 4: infeasible.
  for (int k = 0; k < 3; k++) {
    const double s = u(rng);
    rows[k][2 * k] = rows[k][2 * k + 1] = s;
    lp.row_lower_.push_back(-kHgInf);
    lp.row_upper_.push_back(s);
  }
  for (int k = 3; k < 7; k++) {  // loose rows
    for (int j = 0; j < n; j++) rows[k][j] = (j + k) % 2 ? u(rng) : 0.0;
    lp.row_lower_.push_back(0.0);
    lp.row_upper_.push_back(100.0);
  }
  for (int j = 0; j < n; j++) rows[7][j] = 1.0;
  lp.row_lower_.push_back(4.0);
  lp.row_upper_.push_back(kHgInf);
  lp.a_matrix_.start_.assign(1, 0);
  for (int j = 0; j < n; j++) {
    for (int i = 0; i < m; i++)
      if (rows[i][j] != 0) {
        lp.a_matrix_.index_.push_back(i);
        lp.a_matrix_.value_.push_back(rows[i][j]);
      }
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  }
  return lp;
}

TEST(VavoIis, SubsystemIsInfeasibleAndEachDropMakesItFeasible) {
  for (unsigned seed : {1u, 2u}) {
    const vavo::HgLp lp = infeasibleLp(seed);
    checkIis(lp, 4);
    checkIis(lp, 2 | 4);
    checkIis(lp, 4 | 8);
  }
}

TEST(VavoIis, TrivialTestsAndFeasibleModels) {
  vavo::HgOptions options;
  options.output_flag = false;
  vavo::HgLp lp = infeasibleLp(1);
  lp.col_lower_[2] = 0;
  lp.col_upper_[2] = -2.5e-7;  // beyond twice the tolerance
  vavo::HgIis iis;
  EXPECT_TRUE(iis.trivial(lp, options));
  EXPECT_EQ(iis.col_index, std::vector<int>{2});
  lp.col_upper_[2] = -2e-7;  // exactly twice the tolerance: not inconsistent
  EXPECT_FALSE(iis.trivial(lp, options));
  // Row activity bound: row 7 can reach at most 6 * 10 = 60; ask for 61.
  lp.col_upper_[2] = 10;
  lp.row_lower_[7] = 61;
  EXPECT_TRUE(iis.rowValueBounds(lp, options));
  EXPECT_EQ(iis.row_index, std::vector<int>{7});
  EXPECT_EQ(iis.row_bound, std::vector<int>{vavo::kIisBoundStatusLower});
  EXPECT_EQ(iis.col_index.size(), 6u);
  for (int b : iis.col_bound) EXPECT_EQ(b, vavo::kIisBoundStatusUpper);
  // A feasible model: an empty IIS known to be feasible.
  vavo_solver s;
  quiet(s);
  s.setOptionValue("iis_strategy", 4);
  s.passModel(netlibLp("lp/sc50b.mps.gz"));
  s.run();
  vavo::HgIis record;
  EXPECT_EQ(s.getIis(record), HgStatus::Ok);
  EXPECT_TRUE(record.valid);
  EXPECT_EQ(record.status, vavo::kIisModelStatusFeasible);
  EXPECT_TRUE(record.row_index.empty());
}

// The IIS of a run that reads a basis file and writes the IIS model file: the row-activity test
// finds it (row 7 cannot reach 61 with every column at most 10), and its proof solves take none of
// the run's file steps.
TEST(VavoIis, RunFileStepsStayOutOfTheProof) {
  const auto dir = vavo_test::temp_dir();
  vavo::HgLp lp = infeasibleLp(1);
  lp.row_lower_[7] = 0;  // feasible: a basis of the model's size
  const std::string bas = (dir / "iis-proof.bas").string();
  {
    vavo_solver s;
    quiet(s);
    s.passModel(lp);
    s.run();
    ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
    ASSERT_NE(s.writeBasis(bas), HgStatus::Error);
  }
  lp.row_lower_[7] = 61;
  struct Case {
    bool read_basis, write_iis;
  };
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.read_basis ? "read basis " : "") + (c.write_iis ? "write iis" : ""));
    const std::string iis_file = (dir / "iis-proof.mps").string();
    std::remove(iis_file.c_str());
    vavo_solver s;
    quiet(s);
    if (c.read_basis) s.setOptionValue("read_basis_file", bas);
    if (c.write_iis) s.setOptionValue("write_iis_model_file", iis_file);
    s.passModel(lp);
    EXPECT_NE(s.run(), HgStatus::Error);
    ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInfeasible);
    vavo::HgIis iis;
    EXPECT_EQ(s.getIis(iis), HgStatus::Ok);
    EXPECT_TRUE(iis.valid);
    EXPECT_EQ(iis.status, vavo::kIisModelStatusIrreducible);
    EXPECT_EQ(iis.row_index, std::vector<int>{7});
    if (!c.write_iis) continue;
    vavo_solver t;
    quiet(t);
    ASSERT_NE(t.readModel(iis_file), HgStatus::Error);
    EXPECT_EQ(t.getNumRow(), 1);
    EXPECT_EQ(t.getNumCol(), lp.num_col_);
    t.run();
    EXPECT_EQ(t.getModelStatus(), vavo::HgModelStatus::kInfeasible);
  }
}

TEST(VavoIis, FeasibilityRelaxationRestoresTheModel) {
  const vavo::HgLp lp = infeasibleLp(3);
  vavo_solver s;
  quiet(s);
  s.passModel(lp);
  s.run();
  const vavo::HgLp before = s.getLp();
  ASSERT_EQ(s.feasibilityRelaxation(-1, -1, 1), HgStatus::Ok);
  // The model's data; its scaling record comes from whichever LP was last solved unreduced (with
  // presolve, the infeasible original never was).
  EXPECT_TRUE(s.getLp().equalVectors(before) && s.getLp().a_matrix_ == before.a_matrix_);
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInfeasible);
  // Violation of the relaxation: the sum x <= 3 forced by rows 0..2 against row 7's 4, scaled.
  EXPECT_GT(s.getInfo().objective_function_value, 0.0);
  const auto& x = s.getSolution().col_value;
  ASSERT_EQ(x.size(), size_t(lp.num_col_));
  for (int j = 0; j < lp.num_col_; j++) EXPECT_GE(x[j], -1e-9);
}

// ---- Callbacks.

TEST(VavoCallback, InterruptStopsALongSolve) {
  vavo_solver s;
  quiet(s);
  s.passModel(netlibLp("lp/25fv47.mps.gz"));
  int calls = 0, tag = 42;
  ASSERT_EQ(s.setCallback(
                [&calls](int type, const std::string& message, const vavo::HgCallbackOutput* out,
                         vavo::HgCallbackInput* in, void* data) {
                  EXPECT_EQ(type, vavo::kCallbackSimplexInterrupt);
                  if (calls == 0) {
                    EXPECT_EQ(message, "Simplex interrupt");
                  }
                  EXPECT_EQ(*static_cast<int*>(data), 42);
                  calls++;
                  if (out->simplex_iteration_count >= 50) in->interrupt_requested = true;
                },
                &tag),
            HgStatus::Ok);
  EXPECT_EQ(s.startCallback(vavo::kCallbackSimplexInterrupt), HgStatus::Ok);
  s.run();
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInterrupt);
  EXPECT_EQ(s.modelStatusToString(s.getModelStatus()), "Interrupted_by_callback");
  EXPECT_GT(calls, 0);
  EXPECT_LT(s.getInfo().simplex_iteration_count, 200);
  // The request stays until the input record is cleared; a new callback clears it and the solve ends.
  EXPECT_TRUE(s.callback_.callbackAction(vavo::kCallbackSimplexInterrupt, "again"));
  s.setCallback([](int, const std::string&, const vavo::HgCallbackOutput*, vavo::HgCallbackInput*, void*) {}, nullptr);
  s.startCallback(vavo::kCallbackSimplexInterrupt);
  s.run();
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
}

extern "C" void plainInterrupt(int, const char*, const vavo::HgCallbackDataOut* out, vavo::HgCallbackDataIn* in,
                               void* data) {
  ++*static_cast<int*>(data);
  if (out->simplex_iteration_count >= 20) in->interrupt_requested = 1;
}

TEST(VavoCallback, PlainFunctionsStartStopAndLayout) {
  static_assert(sizeof(vavo::HgCallbackDataOut) == 160);
  static_assert(sizeof(vavo::HgCallbackDataIn) == 32);
  static_assert(offsetof(vavo::HgCallbackDataOut, mip_solution_values) == 88);
  static_assert(offsetof(vavo::HgCallbackDataOut, cut_pool_start) == 112);
  static_assert(offsetof(vavo::HgCallbackDataOut, external_solution_origin) == 152);
  static_assert(offsetof(vavo::HgCallbackDataIn, input_record) == 16);
  static_assert(offsetof(vavo::HgCallbackDataIn, user_solution_size) == 28);
  vavo_solver s;
  quiet(s);
  // Without a callback: start is an error, stop a warning; types outside 0..10 are errors either way.
  EXPECT_EQ(s.startCallback(3), HgStatus::Error);
  EXPECT_EQ(s.stopCallback(3), HgStatus::Warning);
  int count = 0;
  s.setCallback(plainInterrupt, &count);
  for (int t : {-1, 11}) {
    EXPECT_EQ(s.startCallback(t), HgStatus::Error);
    EXPECT_EQ(s.stopCallback(t), HgStatus::Error);
  }
  for (int t = 0; t <= 10; t++) EXPECT_FALSE(s.callback_.callbackActive(t));
  s.passModel(netlibLp("lp/25fv47.mps.gz"));
  s.startCallback(vavo::kCallbackSimplexInterrupt);
  s.run();
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kInterrupt);
  EXPECT_GT(count, 0);
  EXPECT_EQ(s.stopCallback(vavo::kCallbackSimplexInterrupt), HgStatus::Ok);
  EXPECT_FALSE(s.callback_.callbackActive(vavo::kCallbackSimplexInterrupt));
}

TEST(VavoCallback, UserSolutionSettersAndRepair) {
  vavo_solver s;
  quiet(s);
  s.passModel(smallLp(true));
  auto& in = s.callback_.input;
  const int idx[] = {0, 0, 2};
  const double val[] = {0.5, 0.25, 1.0};
  EXPECT_EQ(in.setSolution(3, idx, val), HgStatus::Ok);  // duplicate: last value kept
  EXPECT_EQ(in.user_solution[0], 0.25);
  EXPECT_EQ(in.user_solution[1], kHgInf);
  const int bad_idx[] = {3};
  EXPECT_EQ(in.setSolution(1, bad_idx, val), HgStatus::Error);
  const double out_of_bounds[] = {5};
  EXPECT_EQ(in.setSolution(1, idx, out_of_bounds), HgStatus::Error);
  EXPECT_EQ(in.user_solution[0], 0.25);
  EXPECT_EQ(in.setSolution(4, val), HgStatus::Error);  // more values than columns
  // A record last sized before columns were added: the setters write within the current columns.
  for (bool sparse : {false, true}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    in.user_solution.assign(1, 0.75);
    const int last[] = {2};
    const double last_value[] = {0.5};
    EXPECT_EQ(sparse ? in.setSolution(1, last, last_value) : in.setSolution(3, val), HgStatus::Ok);
    ASSERT_EQ(in.user_solution.size(), 3u);
    EXPECT_EQ(in.user_solution[2], sparse ? 0.5 : 1.0);
    EXPECT_EQ(in.user_solution[0], sparse ? 0.75 : 0.5);
    if (sparse) EXPECT_EQ(in.user_solution[1], kHgInf);
  }
  in.user_solution.clear();
  in.has_user_solution = false;
  // Repair on an LP: fixing x2 = 1 in a feasible model solves; in the infeasible one it cannot.
  EXPECT_EQ(in.repairSolution(), HgStatus::Error);
  vavo_solver f;
  quiet(f);
  f.passModel(smallLp(false));
  const int one[] = {2};
  const double fix[] = {1.0};
  f.changeColsCost(0, 2, std::vector<double>{1, 1, 1}.data());
  EXPECT_EQ(f.callback_.input.setSolution(1, one, fix), HgStatus::Ok);
  EXPECT_EQ(f.callback_.input.repairSolution(), HgStatus::Ok);
  EXPECT_EQ(f.callback_.input.user_solution[2], 1.0);
}

// ---- Files through the solver.

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(VavoSolverFiles, SolutionBasisAndOptionsRoundTrip) {
  const auto dir = vavo_test::temp_dir();
  vavo::HgLp lp = netlibLp("lp/adlittle.mps.gz");
  vavo_solver s;
  quiet(s);
  s.passModel(lp);
  s.run();
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  const std::string sol = (dir / "adlittle.sol").string(), bas = (dir / "adlittle.bas").string(),
                    opt = (dir / "adlittle.set").string();
  s.setOptionValue("ranging", std::string("true"));
  ASSERT_NE(s.writeSolution(sol, vavo::kSolutionStyleRaw), HgStatus::Error);
  EXPECT_NE(slurp(sol).find("\n# Ranging\nValid\n"), std::string::npos);
  ASSERT_NE(s.writeBasis(bas), HgStatus::Error);
  s.setOptionValue("simplex_strategy", 4);
  ASSERT_EQ(s.writeOptions(opt, true), HgStatus::Ok);

  vavo_solver t;
  quiet(t);
  t.passModel(lp);
  ASSERT_EQ(t.readSolution(sol, vavo::kSolutionStyleRaw), HgStatus::Ok);
  for (int j = 0; j < lp.num_col_; j++)
    EXPECT_NEAR(t.getSolution().col_value[j], s.getSolution().col_value[j], 1e-9 * (1 + std::fabs(s.getSolution().col_value[j])));
  bool valid, integral, feasible;
  EXPECT_EQ(t.assessPrimalSolution(valid, integral, feasible), HgStatus::Ok);
  EXPECT_TRUE(valid && feasible);
  ASSERT_EQ(t.readBasis(bas), HgStatus::Ok);
  EXPECT_EQ(t.getBasis().col_status, s.getBasis().col_status);
  // Warm start from the read basis: no iterations needed.
  t.run();
  EXPECT_EQ(t.getModelStatus(), vavo::HgModelStatus::kOptimal);
  EXPECT_EQ(t.getInfo().simplex_iteration_count, 0);
  ASSERT_EQ(t.readOptions(opt), HgStatus::Ok);
  int strategy = 0;
  t.getIntOptionValues("simplex_strategy", &strategy);
  EXPECT_EQ(strategy, 4);

  // Failures: an unwritable name, a missing file, a basis for another model.
  EXPECT_EQ(s.writeSolution((dir / "no_such_dir" / "x.sol").string(), 0), HgStatus::Error);
  EXPECT_EQ(t.readSolution((dir / "missing.sol").string(), 0), HgStatus::Error);
  vavo_solver u;
  quiet(u);
  u.passModel(netlibLp("lp/sc50b.mps.gz"));
  const vavo::HgBasis before = u.getBasis();
  EXPECT_EQ(u.readBasis(bas), HgStatus::Error);
  EXPECT_EQ(u.getBasis().valid, before.valid);
  EXPECT_EQ(u.readModel((dir / "x.mps").string()), HgStatus::Error);

  // Model files: written by the solver, read back by a fresh one, solved to the same optimum; an
  // unknown extension is refused on both sides and a refused read keeps the model.
  u.run();
  const double optimum = u.getInfo().objective_function_value;
  for (const char* name : {"m.mps", "m.lp"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(u.writeModel((dir / name).string()), HgStatus::Error);  // a warning when names are made up
    vavo_solver r;
    quiet(r);
    ASSERT_NE(r.readModel((dir / name).string()), HgStatus::Error);
    EXPECT_EQ(r.getLp().num_col_, u.getLp().num_col_);
    EXPECT_EQ(r.getLp().model_name_, "m");
    r.run();
    EXPECT_EQ(r.getModelStatus(), vavo::HgModelStatus::kOptimal);
    EXPECT_NEAR(r.getInfo().objective_function_value, optimum, 1e-7 * (1 + std::fabs(optimum)));
    EXPECT_EQ(r.readModel((dir / "m.xyz").string()), HgStatus::Error);
    EXPECT_EQ(r.getLp().num_col_, u.getLp().num_col_);
  }
  EXPECT_EQ(u.writeModel((dir / "m.xyz").string()), HgStatus::Error);
}

TEST(VavoSolverBasis, SetBasisSetSolutionAndSizes) {
  vavo::HgLp lp = netlibLp("lp/sc50b.mps.gz");
  vavo_solver s;
  quiet(s);
  s.passModel(lp);
  s.run();
  const vavo::HgBasis optimal = s.getBasis();
  const vavo::HgSolution solution = s.getSolution();
  // A fresh solver started from the optimal basis needs no iterations.
  vavo_solver t;
  quiet(t);
  t.passModel(lp);
  ASSERT_EQ(t.setBasis(optimal, "test"), HgStatus::Ok);
  t.run();
  EXPECT_EQ(t.getInfo().simplex_iteration_count, 0);
  // An alien basis of the wrong size is refused; a complete one is made whole and used.
  vavo::HgBasis alien = optimal;
  alien.alien = true;
  alien.row_status.pop_back();
  EXPECT_EQ(t.setBasis(alien), HgStatus::Error);
  alien = optimal;
  alien.alien = true;
  for (auto& st : alien.row_status) st = vavo::HgBasisStatus::kBasic;  // too many basic variables
  EXPECT_EQ(t.setBasis(alien), HgStatus::Ok);
  EXPECT_TRUE(t.getBasis().valid);
  EXPECT_FALSE(t.getBasis().alien);
  t.run();
  EXPECT_EQ(t.getModelStatus(), vavo::HgModelStatus::kOptimal);
  // A basis guessed from the optimal solution.
  vavo_solver g;
  quiet(g);
  g.passModel(lp);
  ASSERT_EQ(g.setSolution(solution), HgStatus::Ok);
  EXPECT_TRUE(g.getSolution().value_valid);
  EXPECT_EQ(g.basisForSolution(), HgStatus::Ok);
  g.run();
  EXPECT_EQ(g.getModelStatus(), vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(g.getInfo().objective_function_value, s.getInfo().objective_function_value, 1e-9);
  // Sparse user solution with a duplicate index: warning, last value kept; rejected when infeasible.
  vavo_solver p;
  quiet(p);
  p.passModel(lp);
  const int idx[] = {1, 1};
  const double val[] = {0.0, 1.0};
  EXPECT_EQ(p.setSolution(2, idx, val), HgStatus::Warning);
  EXPECT_EQ(p.getSolution().col_value[1], 1.0);
  EXPECT_EQ(p.getSolution().col_value[0], kHgInf);
  const double infeasible[] = {-5.0};
  EXPECT_EQ(p.setSolution(1, idx, infeasible), HgStatus::Error);
  vavo::HgSolution empty;
  EXPECT_EQ(p.setSolution(empty), HgStatus::Error);
  EXPECT_FALSE(p.feasibleWrtBounds());
  // Entries promised but no arrays: refused, not read through null.
  EXPECT_EQ(p.setSolution(1, nullptr, nullptr), HgStatus::Error);
  EXPECT_EQ(p.setSolution(1, idx, nullptr), HgStatus::Error);
  EXPECT_EQ(p.getSolution().col_value[1], 1.0);
}

TEST(VavoSolverBasis, AlienBasisWithoutRows) {
  vavo::HgLp lp;
  lp.num_col_ = 3;
  lp.col_cost_ = {1, -1, 0};
  lp.col_lower_ = {0, 0, -1};
  lp.col_upper_ = {1, 2, 1};
  lp.a_matrix_.num_col_ = 3;
  lp.a_matrix_.start_ = {0, 0, 0, 0};
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
  vavo::HgBasis alien;
  alien.alien = true;
  alien.col_status = {vavo::HgBasisStatus::kBasic, vavo::HgBasisStatus::kUpper, vavo::HgBasisStatus::kLower};
  ASSERT_EQ(s.setBasis(alien), HgStatus::Ok);
  EXPECT_EQ(s.getBasis().col_status, (std::vector<vavo::HgBasisStatus>{vavo::HgBasisStatus::kNonbasic,
                                                                      vavo::HgBasisStatus::kUpper,
                                                                      vavo::HgBasisStatus::kLower}));
  // One status short: refused with the basis left as it was.
  alien.col_status.pop_back();
  EXPECT_EQ(s.setBasis(alien), HgStatus::Error);
  EXPECT_EQ(s.getBasis().col_status.size(), 3u);
  s.run();
  EXPECT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  EXPECT_EQ(s.getInfo().objective_function_value, -2);  // x = (0, 2, any): the costs alone
}

// An LP's dual objective takes no gradient term: with x0 at +inf (an undefined value) the term
// 0.5 (c - g) x of a model without a Hessian was 0 * inf, and the value NaN.
TEST(VavoSolverQueries, DualObjectiveOfAnLpHasNoGradientTerm) {
  vavo::HgLp lp;  // min x0 + x1, 1 <= x0 + x1 <= 10, x0 in [0, 5], x1 >= 0
  lp.num_col_ = 2;
  lp.num_row_ = 1;
  lp.col_cost_ = {1, 1};
  lp.col_lower_ = {0, 0};
  lp.col_upper_ = {5, kHgInf};
  lp.row_lower_ = {1};
  lp.row_upper_ = {10};
  lp.a_matrix_.num_col_ = 2;
  lp.a_matrix_.num_row_ = 1;
  lp.a_matrix_.start_ = {0, 1, 2};
  lp.a_matrix_.index_ = {0, 0};
  lp.a_matrix_.value_ = {1, 1};
  vavo_solver s;
  quiet(s);
  ASSERT_EQ(s.passModel(lp), HgStatus::Ok);
  vavo::HgSolution given;
  given.col_value = {kHgInf, 0};
  given.row_dual = {1};
  ASSERT_EQ(s.setSolution(given), HgStatus::Ok);
  // By hand: the column duals c + A'y are 2; x0, past its midpoint, takes its upper bound 5, x1 its
  // lower bound 0, the row, at +inf, its upper side 10 with dual 1: 5 * 2 + 0 * 2 + 10 * 1.
  double value = 0;
  EXPECT_EQ(s.getDualObjectiveValue(value), HgStatus::Ok);
  EXPECT_EQ(value, 20.0);
  vavo::HgSolution undefined;
  EXPECT_FALSE(vavo::computeDualObjectiveValue(s.getModel(), undefined, value));
  EXPECT_EQ(value, 0.0);
}

// Two nearly parallel rows tight at the optimum: the basis matrix is close to singular.
TEST(VavoIllConditioning, NamesTheNearlyDependentRowsAndColumns) {
  vavo::HgLp lp;
  lp.num_col_ = 2;
  lp.num_row_ = 2;
  lp.col_cost_ = {1, 1.9999};
  lp.col_lower_ = {-kHgInf, -kHgInf};
  lp.col_upper_ = {kHgInf, kHgInf};
  lp.row_lower_ = {3, -3.0001};
  lp.row_upper_ = {kHgInf, kHgInf};
  lp.a_matrix_.num_col_ = 2;
  lp.a_matrix_.num_row_ = 2;
  lp.a_matrix_.start_ = {0, 2, 4};
  lp.a_matrix_.index_ = {0, 1, 0, 1};
  lp.a_matrix_.value_ = {1, -1, 2, -2.0001};
  vavo_solver s;
  quiet(s);
  vavo::HgIllConditioning ic;
  ic.record.push_back({7, 1.0});
  s.passModel(lp);
  EXPECT_EQ(s.getIllConditioning(ic), HgStatus::Error);  // no basis yet
  s.run();
  ASSERT_EQ(s.getModelStatus(), vavo::HgModelStatus::kOptimal);
  ASSERT_EQ(s.getIllConditioning(ic, true, 0), HgStatus::Ok);
  ASSERT_EQ(ic.record.size(), 2u);
  for (const auto& r : ic.record) EXPECT_NEAR(r.multiplier, 0.5, 1e-3);
  EXPECT_NE(ic.record[0].index, ic.record[1].index);
  // Column view: B y = 0 nearly for y = (2, -1) / 3, largest share first.
  ASSERT_EQ(s.getIllConditioning(ic, false, 0), HgStatus::Ok);
  ASSERT_EQ(ic.record.size(), 2u);
  EXPECT_EQ(ic.record[0].index, 0);
  EXPECT_NEAR(ic.record[0].multiplier, 2.0 / 3, 1e-3);
  EXPECT_NEAR(ic.record[1].multiplier, -1.0 / 3, 1e-3);
  // Method 1 with a tiny bound: too small to analyse, no records; a generous one gives the same rows.
  ASSERT_EQ(s.getIllConditioning(ic, true, 1, 1e-9), HgStatus::Ok);
  EXPECT_TRUE(ic.record.empty());
  ASSERT_EQ(s.getIllConditioning(ic, true, 1, 1e-3), HgStatus::Ok);
  EXPECT_EQ(ic.record.size(), 2u);
}

}  // namespace

}  // namespace vavo_solver_queries_test
