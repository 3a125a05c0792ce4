// ZPDH-C records: every matrix form and conversion against the dense matrix it came from, the
// sparse-matrix routines against brute force, the CPU products against a dense product, the
// parameter setters, the result and solution files read back, and failed
// allocations ending in an error rather than a crash.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vavo/pdlp/ZpdhWrapper.hpp"
#include "vavo/pdlp/zpdh_cs.hpp"
#include "vavo/pdlp/zpdh_solver.hpp"
#include "vavo/vavo_test_util.hpp"
#include "common/test_files.hpp"

namespace vavo_pdlp_zpdh_records_test {

namespace {

using namespace vavo::zpdh;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Column-major m x n with about the given share of nonzeros; whole rows and columns come out empty too.
ZPDH_DENSE randomDense(std::mt19937& rng, int m, int n, double density) {
  ZPDH_DENSE d;
  d.nRows = m;
  d.nCols = n;
  d.value.assign(static_cast<size_t>(m) * n, 0.0);
  std::uniform_real_distribution<double> u(0, 1);
  std::uniform_int_distribution<int> v(-9, 9);
  for (double& x : d.value)
    if (u(rng) < density) x = v(rng) == 0 ? 0.5 : v(rng);
  return d;
}

// The compressed-column arrays of a dense matrix, built here without the conversions under test.
ZPDH_CSC cscOf(const ZPDH_DENSE& d) {
  ZPDH_CSC c;
  c.nRows = d.nRows;
  c.nCols = d.nCols;
  c.colStart.push_back(0);
  for (int j = 0; j < d.nCols; ++j) {
    for (int i = 0; i < d.nRows; ++i)
      if (d.value[i + static_cast<size_t>(j) * d.nRows] != 0.0) {
        c.rowIndex.push_back(i);
        c.value.push_back(d.value[i + static_cast<size_t>(j) * d.nRows]);
      }
    c.colStart.push_back(static_cast<int>(c.rowIndex.size()));
  }
  c.nnz = static_cast<int>(c.rowIndex.size());
  return c;
}

void expectSameDense(const ZPDH_DENSE& a, const ZPDH_DENSE& b) {
  ASSERT_EQ(a.nRows, b.nRows);
  ASSERT_EQ(a.nCols, b.nCols);
  ASSERT_EQ(a.value, b.value);
}

template <class Check>
void forRandomMatrices(Check check) {
  std::mt19937 rng(7);
  const int dims[][2] = {{0, 0}, {0, 3}, {3, 0}, {1, 1}, {2, 3}, {5, 4}, {4, 7}, {7, 2}};
  for (const auto& dim : dims)
    for (double density : {0.0, 0.3, 0.7, 1.0}) {
      SCOPED_TRACE(testing::Message() << dim[0] << "x" << dim[1] << " density " << density);
      check(rng, randomDense(rng, dim[0], dim[1], density));
    }
}

// dense -> csr, csc; csr -> csc; csc -> csr; each back to dense equals the start.
TEST(ZpdhRecords, ConversionsRoundTripThroughEveryForm) {
  forRandomMatrices([](std::mt19937&, const ZPDH_DENSE& d) {
    const int m = d.nRows, n = d.nCols;
    ZPDH_CSR csr, csr2;
    ZPDH_CSC csc, csc2;
    ASSERT_EQ(csr_alloc_matrix(&csr, m, n, &d, DENSE), 0);
    ASSERT_EQ(csc_alloc_matrix(&csc, m, n, &d, DENSE), 0);
    const ZPDH_CSC ref = cscOf(d);
    EXPECT_EQ(csc.colStart, ref.colStart);
    EXPECT_EQ(csc.rowIndex, ref.rowIndex);
    EXPECT_EQ(csc.value, ref.value);
    EXPECT_EQ(csr.nnz, ref.nnz);
    ASSERT_EQ(csc_alloc_matrix(&csc2, m, n, &csr, CSR), 0);
    ASSERT_EQ(csr_alloc_matrix(&csr2, m, n, &csc, CSC), 0);
    EXPECT_EQ(csr2.rowStart, csr.rowStart);  // compressed rows with ascending columns either way
    EXPECT_EQ(csr2.colIndex, csr.colIndex);
    EXPECT_EQ(csc2.rowIndex, csc.rowIndex);
    for (const void* src : {static_cast<const void*>(&csr), static_cast<const void*>(&csr2)}) {
      ZPDH_DENSE back;
      ASSERT_EQ(dense_alloc_matrix(&back, m, n, src, CSR), 0);
      expectSameDense(back, d);
    }
    for (const void* src : {static_cast<const void*>(&csc), static_cast<const void*>(&csc2)}) {
      ZPDH_DENSE back;
      ASSERT_EQ(dense_alloc_matrix(&back, m, n, src, CSC), 0);
      expectSameDense(back, d);
    }
    ZPDH_DENSE copy;
    ASSERT_EQ(dense_alloc_matrix(&copy, m, n, &d, DENSE), 0);
    expectSameDense(copy, d);
    // The holder keeps the forms its format asks for; both compressed forms for CSR_CSC.
    ZPDH_DATA data;
    ASSERT_EQ(data_alloc(&data, m, n, &csc, CSC, CSR_CSC), 0);
    ASSERT_TRUE(data.csc && data.csr && !data.dense);
    EXPECT_EQ(data.csr->colIndex, csr.colIndex);
    EXPECT_EQ(data.csc->value, csc.value);
    csr_clear(data.csr);
    csc_clear_host(data.csc);
  });
}

TEST(ZpdhRecords, RawArrayConstructorsCopy) {
  const int starts[] = {0, 2, 3}, idx[] = {0, 1, 1};
  const double vals[] = {1, 2, 3, 0};
  ZPDH_CSC* csc = nullptr;
  ZPDH_CSR* csr = nullptr;
  ZPDH_DENSE* dense = nullptr;
  ASSERT_EQ(csc_create(&csc), 0);
  ASSERT_EQ(csr_create(&csr), 0);
  ASSERT_EQ(dense_create(&dense), 0);
  ASSERT_EQ(csc_alloc(csc, 2, 2, 3, starts, idx, vals), 0);
  ASSERT_EQ(csr_alloc(csr, 2, 2, 3, starts, idx, vals), 0);
  ASSERT_EQ(dense_alloc(dense, 2, 2, vals), 0);
  EXPECT_EQ(csc->value, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(csr->colIndex, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(dense->value, (std::vector<double>{1, 2, 3, 0}));
  EXPECT_EQ(csc_alloc(csc, -1, 2, 0, starts, idx, vals), 1);
  csc_clear(csc);
  csr_clear(csr);
  dense_clear(dense);
  csc_clear(nullptr);
  data_clear(nullptr);
  problem_clear(nullptr);
}

ZPDH_DCS* tripletOf(const std::vector<std::array<int, 3>>& t, int m, int n) {
  ZPDH_DCS* T = zpdh_dcs_spalloc(m, n, 1, 1, 1);
  for (const auto& e : t) EXPECT_EQ(zpdh_dcs_entry(T, e[0], e[1], e[2]), 1);
  return T;
}

TEST(ZpdhRecords, SparseRoutinesMatchBruteForce) {
  std::mt19937 rng(3);
  for (int round = 0; round < 30; ++round) {
    const int m = 1 + static_cast<int>(rng() % 6), n = 1 + static_cast<int>(rng() % 6), nz = static_cast<int>(rng() % 15);
    std::vector<std::array<int, 3>> t;
    std::vector<double> dense(static_cast<size_t>(m) * n, 0.0);
    for (int k = 0; k < nz; ++k) {
      const int i = static_cast<int>(rng() % m), j = static_cast<int>(rng() % n), v = static_cast<int>(rng() % 7) - 3;
      t.push_back({i, j, v});
      dense[i + static_cast<size_t>(j) * m] += v;
    }
    ZPDH_DCS* T = tripletOf(t, m, n);
    ZPDH_DCS* C = zpdh_dcs_compress(T);
    ASSERT_TRUE(C);
    EXPECT_EQ(C->nnz, -1);
    // Per column: its triplets in input order, duplicates kept.
    for (int j = 0; j < n; ++j) {
      std::vector<std::pair<int, double>> want, got;
      for (const auto& e : t)
        if (e[1] == j) want.push_back({e[0], double(e[2])});
      for (int p = C->start[j]; p < C->start[j + 1]; ++p) got.push_back({C->rowIndex[p], C->value[p]});
      EXPECT_EQ(got, want);
    }
    double norm = 0;
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (const auto& e : t)
        if (e[1] == j) s += std::fabs(e[2]);
      norm = std::max(norm, s);
    }
    EXPECT_EQ(zpdh_dcs_norm(C), norm);
    ZPDH_DCS* Ct = zpdh_dcs_transpose(C, 1);
    ASSERT_TRUE(Ct);
    ASSERT_EQ(Ct->nRows, n);
    ASSERT_EQ(Ct->nCols, m);
    std::vector<double> back(static_cast<size_t>(m) * n, 0.0);
    for (int i = 0; i < m; ++i)
      for (int p = Ct->start[i]; p < Ct->start[i + 1]; ++p) {
        if (p > Ct->start[i]) EXPECT_LE(Ct->rowIndex[p - 1], Ct->rowIndex[p]);
        back[i + static_cast<size_t>(Ct->rowIndex[p]) * m] += Ct->value[p];
      }
    EXPECT_EQ(back, dense);
    ZPDH_DCS* pattern = zpdh_dcs_transpose(C, 0);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->value, nullptr);
    EXPECT_EQ(zpdh_dcs_norm(pattern), -1);
    EXPECT_EQ(zpdh_dcs_transpose(T, 1), nullptr);
    EXPECT_EQ(zpdh_dcs_compress(C), nullptr);
    EXPECT_EQ(zpdh_dcs_print(C, 1), 1);
    EXPECT_EQ(zpdh_dcs_print(T, 0), 1);
    for (ZPDH_DCS* A : {T, C, Ct, pattern}) zpdh_dcs_spfree(A);
  }
  EXPECT_EQ(zpdh_dcs_print(nullptr, 0), 0);
}

TEST(ZpdhRecords, SparseRoutineEdges) {
  ZPDH_DCS* A = zpdh_dcs_spalloc(2, 2, 0, 1, 1);
  ASSERT_TRUE(A);
  EXPECT_EQ(A->nzmax, 1);
  zpdh_dcs_spfree(A);
  ZPDH_DCS* T = zpdh_dcs_spalloc(0, 0, 4, 1, 1);
  for (int k = 0; k < 4; ++k) ASSERT_EQ(zpdh_dcs_entry(T, k, 0, 1.0), 1);
  EXPECT_EQ(T->nzmax, 4);
  ASSERT_EQ(zpdh_dcs_entry(T, 0, 2, 1.0), 1);
  EXPECT_EQ(T->nzmax, 8);
  EXPECT_EQ(T->nRows, 4);
  EXPECT_EQ(T->nCols, 3);
  EXPECT_EQ(zpdh_dcs_entry(T, -1, 0, 1.0), 0);
  EXPECT_EQ(zpdh_dcs_entry(nullptr, 0, 0, 1.0), 0);
  ASSERT_EQ(zpdh_dcs_sprealloc(T, 0), 1);  // shrinks to the entry count
  EXPECT_EQ(T->nzmax, 5);
  zpdh_dcs_spfree(T);
  EXPECT_EQ(zpdh_dcs_sprealloc(nullptr, 3), 0);
  // Stored order and duplicates: (1,0,2), (0,0,1), (1,0,3).
  ZPDH_DCS* D = tripletOf({{1, 0, 2}, {0, 0, 1}, {1, 0, 3}}, 2, 1);
  ZPDH_DCS* C = zpdh_dcs_compress(D);
  EXPECT_EQ(std::vector<int>(C->rowIndex, C->rowIndex + 3), (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(std::vector<double>(C->value, C->value + 3), (std::vector<double>{2, 1, 3}));
  zpdh_dcs_spfree(C);
  zpdh_dcs_spfree(D);
  ZPDH_DCS* N = tripletOf({{0, 0, 1}, {1, 0, -2}, {0, 1, 3}}, 2, 2);
  ZPDH_DCS* NC = zpdh_dcs_compress(N);
  EXPECT_EQ(zpdh_dcs_norm(NC), 3);
  zpdh_dcs_spfree(NC);
  zpdh_dcs_spfree(N);
  int counts[] = {2, 0, 3, 1}, starts[5];
  EXPECT_EQ(zpdh_dcs_cumsum(starts, counts, 4), 6);
  EXPECT_EQ(std::vector<int>(starts, starts + 5), (std::vector<int>{0, 2, 2, 5, 6}));
  EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{0, 2, 2, 5}));
  EXPECT_EQ(zpdh_dcs_cumsum(nullptr, counts, 4), -1);
  int ok = 0;
  void* p = zpdh_dcs_realloc(zpdh_dcs_malloc(2, sizeof(int)), 5, sizeof(int), &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(zpdh_dcs_free(p), nullptr);
  EXPECT_EQ(zpdh_dcs_done(nullptr, zpdh_dcs_calloc(3, 8), nullptr, 0), nullptr);
}

// A problem whose matrix is d, with the given bounds; the caller owns the result (problem_clear).
ZPDH_PROBLEM* makeProblem(const ZPDH_DENSE& d, const std::vector<double>& lower, const std::vector<double>& upper) {
  const ZPDH_CSC csc = cscOf(d);
  std::vector<double> cost(d.nCols, 1.0), rhs(d.nRows, 1.0);
  ZPDH_PROBLEM* p = nullptr;
  EXPECT_EQ(problem_create(&p), 0);
  double t1 = -1, t2 = -1;
  EXPECT_EQ(problem_alloc(p, d.nRows, d.nCols, 0, cost.data(), 0.0, 1.0, &csc, CSC, CSR_CSC, rhs.data(),
                          lower.data(), upper.data(), &t1, &t2),
            0);
  EXPECT_GE(t1, 0);
  EXPECT_GE(t2, 0);
  return p;
}

TEST(ZpdhRecords, ProductsMatchTheDenseProduct) {
  forRandomMatrices([](std::mt19937& rng, const ZPDH_DENSE& d) {
    const int m = d.nRows, n = d.nCols;
    ZPDH_PROBLEM* p = makeProblem(d, std::vector<double>(n, 0.0), std::vector<double>(n, kInf));
    ZPDH_WORK* w = nullptr;
    ASSERT_EQ(PDHG_Create(&w, p, nullptr), 0);
    std::uniform_int_distribution<int> v(-3, 3);
    std::vector<double> x(n), y(m), ax(m, 7.0), aty(n, 7.0);
    for (double& e : x) e = v(rng);
    for (double& e : y) e = v(rng);
    ASSERT_EQ(AxCPU(w, ax.data(), x.data()), 0);
    ASSERT_EQ(ATyCPU(w, aty.data(), y.data()), 0);
    for (int i = 0; i < m; ++i) {
      double s = 0;
      for (int j = 0; j < n; ++j) s += d.value[i + static_cast<size_t>(j) * m] * x[j];
      EXPECT_EQ(ax[i], s);  // small integers: exact
    }
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int i = 0; i < m; ++i) s += d.value[i + static_cast<size_t>(j) * m] * y[i];
      EXPECT_EQ(aty[j], s);
    }
    double mx = 0;
    for (double e : d.value) mx = std::max(mx, std::fabs(e));
    EXPECT_EQ(p->data->csc->dMaxAbsValue, mx);
    for (int device : {1, 2, 7}) {  // the two graphics kinds and an unknown one leave the output alone
      p->data->device = device;
      EXPECT_EQ(AxCPU(w, ax.data(), x.data()), 1);
      EXPECT_EQ(ATyCPU(w, aty.data(), y.data()), 1);
    }
    PDHG_Destroy(&w);
    EXPECT_EQ(w, nullptr);
    problem_clear(p);
  });
}

TEST(ZpdhRecords, AllocationFillsTheRecords) {
  std::mt19937 rng(1);
  const ZPDH_DENSE d = randomDense(rng, 10, 5, 0.5);
  ZPDH_PROBLEM* p = makeProblem(d, {-kInf, -3, 0, -1e300, 1}, {kInf, 5, 0, 1e300, kInf});
  EXPECT_EQ(p->hasLower, (std::vector<double>{0, 1, 1, 1, 1}));
  EXPECT_EQ(p->hasUpper, (std::vector<double>{0, 1, 1, 1, 0}));
  ZPDH_SCALING* s = new ZPDH_SCALING();
  ZPDH_WORK* w = nullptr;
  ASSERT_EQ(PDHG_Create(&w, p, s), 0);
  ASSERT_EQ(PDHG_Alloc(w), 0);
  EXPECT_EQ(w->buffer2.size(), 2048u);
  EXPECT_EQ(w->buffer3.size(), 2048u);
  EXPECT_EQ(w->buffer->len, 10);
  EXPECT_EQ(w->resobj.lowerFiltered, (std::vector<double>{0, -3, 0, -1e300, 1}));
  EXPECT_EQ(w->resobj.upperFiltered, (std::vector<double>{0, 5, 0, 1e300, 0}));
  EXPECT_EQ(w->resobj.primalInfeasLowerDual.size(), 5u);
  EXPECT_EQ(w->resobj.dPrimalInfeasRes, 1.0);
  EXPECT_EQ(w->resobj.terminationCode, TIMELIMIT_OR_ITERLIMIT);
  EXPECT_EQ(w->settings.nLogLevel, 2);
  EXPECT_EQ(w->settings.dPrimalTol, 1e-4);
  EXPECT_EQ(w->stepsize.eLineSearchMethod, 2);
  std::vector<double> out(3);
  const double lower[] = {-kInf, -5, 2};
  EXPECT_EQ(zpdh_hasLower(out.data(), lower, -1e20, 3), -1e20);
  EXPECT_EQ(out, (std::vector<double>{0, 1, 1}));
  zpdh_hasub(out.data(), lower, 0, 3);
  EXPECT_EQ(out, (std::vector<double>{1, 1, 0}));
  PDHG_Destroy(&w);
  PDHG_Destroy(&w);  // a second destroy finds nothing
  scaling_clear(s);
  problem_clear(p);
}

// One Ruiz sweep in the infinity norm on [[2, 0], [4, 8]]: column factors sqrt 4 and sqrt 8, row factors
// sqrt 2 and sqrt 8. Every entry is divided by its row's factor and then by its column's (divided by
// the product at once, the last entry comes out 0.9999999999999998 instead of 8 / sqrt 8 / sqrt 8),
// the costs by the column factors, the right-hand sides by the row factors; bounds are multiplied.
TEST(ZpdhRecords, ScalingDividesEachEntryByItsRowFactorThenItsColumnFactor) {
  ZPDH_CSC csc;
  csc.nRows = 2;
  csc.nCols = 2;
  csc.nnz = 3;
  csc.colStart = {0, 2, 3};
  csc.rowIndex = {0, 1, 1};
  csc.value = {2, 4, 8};
  std::vector<double> cost{1, 3}, lower{-1, 0}, upper{1, kInf}, rhs{3, 4};
  ZPDH_SCALING s;
  ASSERT_EQ(Init_Scaling(0, &s, 2, 2, cost.data(), rhs.data()), 0);
  s.nRuizIter = 1;
  s.ifPcScaling = 0;
  ASSERT_EQ(PDHG_Scale_Data(0, &csc, 1, &s, cost.data(), lower.data(), upper.data(), rhs.data()), 0);
  const double r0 = std::sqrt(2.0), r1 = std::sqrt(8.0), c0 = std::sqrt(4.0), c1 = std::sqrt(8.0);
  EXPECT_EQ(csc.value, (std::vector<double>{2 / r0 / c0, 4 / r1 / c0, 8 / r1 / c1}));
  EXPECT_EQ(s.rowScale, (std::vector<double>{r0, r1}));
  EXPECT_EQ(s.colScale, (std::vector<double>{c0, c1}));
  EXPECT_EQ(cost, (std::vector<double>{1 / c0, 3 / c1}));
  EXPECT_EQ(rhs, (std::vector<double>{3 / r0, 4 / r1}));
  EXPECT_EQ(lower, (std::vector<double>{-1 * c0, 0}));
  EXPECT_EQ(upper, (std::vector<double>{1 * c0, kInf}));
}

struct Params {
  bool ci[N_INT_PARAMS] = {};
  int ip[N_INT_PARAMS] = {};
  bool cf[N_FLOAT_PARAMS] = {};
  double fp[N_FLOAT_PARAMS] = {};
};

// The setters copy every flagged slot as it is given, whatever its value, and nothing else; the one
// value refused is a print period below one, by which the solve loop would divide.
TEST(ZpdhRecords, SetUserParamCopiesFlaggedSlotsAndRefusesAPrintPeriodBelowOne) {
  const double nan = std::nan("");
  ZPDH_SCALING scaling;
  ZPDH_WORK* w = nullptr;
  ASSERT_EQ(PDHG_Create(&w, nullptr, &scaling), 0);
  const struct {
    int slot;
    int value;
    const int* target;
  } ints[] = {{N_ITER_LIM, -1, &w->settings.nIterLim},
              {IF_SCALING, 2, &w->settings.ifScaling},
              {E_LINE_SEARCH_METHOD, 3, &w->stepsize.eLineSearchMethod},
              {E_RESTART_METHOD, 3, &w->settings.eRestartMethod},
              {IF_RUIZ_SCALING, -1, &scaling.ifRuizScaling},
              {IF_L2_SCALING, 5, &scaling.ifL2Scaling},
              {IF_PC_SCALING, 2, &scaling.ifPcScaling},
              {N_LOG_LEVEL, 0, &w->settings.nLogLevel},
              {N_LOG_INTERVAL, 7, &w->settings.nLogInterval}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.slot);
    Params p;
    p.ci[c.slot] = true;
    p.ip[c.slot] = c.value;
    EXPECT_EQ(PDHG_SetUserParam(w, p.ci, p.ip, p.cf, p.fp), 0);
    EXPECT_EQ(*c.target, c.value);
  }
  const struct {
    int slot;
    double value;
    const double* target;
  } reals[] = {{D_PRIMAL_TOL, -1e-6, &w->settings.dPrimalTol}, {D_DUAL_TOL, 2.5, &w->settings.dDualTol},
               {D_GAP_TOL, -kInf, &w->settings.dGapTol},      {D_FEAS_TOL, -1, &w->resobj.dFeasTol},
               {D_TIME_LIM, kInf, &w->settings.dTimeLim},     {D_SCALING_LIMIT, nan, &w->settings.dScalingLimit}};
  for (const auto& c : reals) {
    SCOPED_TRACE(c.slot);
    Params p;
    p.cf[c.slot] = true;
    p.fp[c.slot] = c.value;
    EXPECT_EQ(PDHG_SetUserParam(w, p.ci, p.ip, p.cf, p.fp), 0);
    EXPECT_TRUE(*c.target == c.value || (std::isnan(c.value) && std::isnan(*c.target)));
  }
  // Only the flagged slot changes.
  ASSERT_EQ(settings_Alloc(&w->settings), 0);
  Params p;
  p.ci[E_LINE_SEARCH_METHOD] = true;
  p.ip[E_LINE_SEARCH_METHOD] = 0;
  p.ip[N_ITER_LIM] = 5;  // not flagged
  EXPECT_EQ(PDHG_SetUserParam(w, p.ci, p.ip, p.cf, p.fp), 0);
  EXPECT_EQ(w->stepsize.eLineSearchMethod, 0);
  EXPECT_EQ(w->settings.nIterLim, 2147483647);
  EXPECT_EQ(w->settings.dGapTol, 1e-4);
  for (int period : {0, -3}) {
    Params bad;
    bad.ci[N_LOG_INTERVAL] = true;
    bad.ip[N_LOG_INTERVAL] = period;
    EXPECT_EQ(PDHG_SetUserParam(w, bad.ci, bad.ip, bad.cf, bad.fp), 1);
    EXPECT_EQ(w->settings.nLogInterval, 100);
  }
  PDHG_Destroy(&w);
}

TEST(ZpdhRecords, CommandLineParametersReachTheirSlots) {
  Params p;
  char k[] = "-dGapTol", v[] = "1e-6", n[] = "-nIterLim", nv[] = "50", prog[] = "prog", h[] = "-h";
  char* argv1[] = {k, v, n, nv};
  EXPECT_EQ(getUserParam(4, argv1, p.ci, p.ip, p.cf, p.fp), 0);
  EXPECT_TRUE(p.cf[D_GAP_TOL]);
  EXPECT_EQ(p.fp[D_GAP_TOL], 1e-6);
  EXPECT_TRUE(p.ci[N_ITER_LIM]);
  EXPECT_EQ(p.ip[N_ITER_LIM], 50);
  EXPECT_FALSE(p.cf[D_PRIMAL_TOL]);
  // Every word but the last is tried as a key, so the loop alone would never see a closing "-h":
  // "prog -h" asks for the help all the same, and the keys before it are taken.
  char* argv2[] = {prog, h};
  EXPECT_EQ(getUserParam(2, argv2, p.ci, p.ip, p.cf, p.fp), 1);
  char* argv3[] = {k, v, h};
  EXPECT_EQ(getUserParam(3, argv3, p.ci, p.ip, p.cf, p.fp), 1);
  EXPECT_TRUE(p.cf[D_GAP_TOL]);
  EXPECT_FALSE(p.ci[N_ITER_LIM]);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The numbers between the brackets after "key": [.
std::vector<double> jsonArray(const std::string& text, const std::string& key) {
  std::vector<double> out;
  size_t at = text.find("\"" + key + "\": [");
  if (at == std::string::npos) return {-12345};
  at = text.find('[', at) + 1;
  const size_t end = text.find(']', at);
  std::stringstream ss(text.substr(at, end - at));
  std::string item;
  while (std::getline(ss, item, ',')) out.push_back(std::stod(item));
  return out;
}

// A small LP through the records and LP_SolvePDHG with both files asked for: the solution file
// holds exactly the returned vectors, the result file is one object of the documented members.
TEST(ZpdhRecords, ResultAndSolutionFilesReadBack) {
  // min x0 + 2 x1  s.t.  x0 + x1 = 2 (equality), x0 - x1 >= -1, 0 <= x <= 3: optimum (2, 0)
  ZPDH_DENSE d;
  d.nRows = 2;
  d.nCols = 2;
  d.value = {1, 1, 1, -1};
  const ZPDH_CSC csc = cscOf(d);
  std::vector<double> cost = {1, 2}, rhs = {2, -1}, lower = {0, 0}, upper = {3, 3};
  ZPDH_SCALING* s = new ZPDH_SCALING();
  ASSERT_EQ(Init_Scaling(0, s, 2, 2, cost.data(), rhs.data()), 0);
  ZPDH_PROBLEM* p = nullptr;
  ASSERT_EQ(problem_create(&p), 0);
  ASSERT_EQ(problem_alloc(p, 2, 2, 1, cost.data(), 0.0, 1.0, &csc, CSC, CSR_CSC, rhs.data(), lower.data(),
                          upper.data(), nullptr, nullptr),
            0);
  const std::string dir = test_files::temp_dir("zpdh").string();
  const std::string json = dir + "/zpdh_result.json", sol = dir + "/zpdh_solution.json";
  for (int method : {0, 2}) {
    SCOPED_TRACE(method);
    ZPDH_WORK* w = nullptr;
    ASSERT_EQ(PDHG_Create(&w, p, s), 0);
    ASSERT_EQ(PDHG_Alloc(w), 0);
    std::fill(w->rowScale.begin(), w->rowScale.end(), 1.0);
    std::fill(w->colScale.begin(), w->colScale.end(), 1.0);
    Params prm;
    prm.ci[N_LOG_LEVEL] = true;
    prm.ip[N_LOG_LEVEL] = 0;
    prm.ci[E_LINE_SEARCH_METHOD] = true;
    prm.ip[E_LINE_SEARCH_METHOD] = method;
    for (int slot : {D_PRIMAL_TOL, D_DUAL_TOL, D_GAP_TOL}) {
      prm.cf[slot] = true;
      prm.fp[slot] = 1e-9;
    }
    std::vector<double> cv(2), cd(2), rv(2), rd(2);
    const int map[] = {0, 1}, kind[] = {EQ, GEQ};
    int vv = 0, dv = 0, status = -1, iters = -1;
    ASSERT_EQ(LP_SolvePDHG(w, prm.ci, prm.ip, prm.cf, prm.fp, json.c_str(), 2, cv.data(), cd.data(), rv.data(),
                           rd.data(), &vv, &dv, 1, sol.c_str(), map, kind, &status, &iters),
              0);
    EXPECT_EQ(status, OPTIMAL);
    EXPECT_NEAR(cv[0], 2.0, 1e-6);
    EXPECT_NEAR(cv[1], 0.0, 1e-6);
    EXPECT_NEAR(rd[0], 1.0, 1e-6);  // y = 1 on the equality, 0 on the slack row; reduced costs (0, 1)
    EXPECT_NEAR(rd[1], 0.0, 1e-6);
    EXPECT_NEAR(cd[1], 1.0, 1e-6);
    EXPECT_GT(w->timers.nAxCalls, 0);
    EXPECT_GT(w->timers.nUpdateIterateCalls, 0);
    const std::string solText = slurp(sol);
    EXPECT_EQ(solText.rfind("{\n\"nCols\": 2,\n\"nRows\": 2,\n", 0), 0u);
    for (const auto& [key, v] : {std::pair<const char*, std::vector<double>*>{"col_value", &cv}, {"col_dual", &cd},
                                 {"row_value", &rv}, {"row_dual", &rd}}) {
      const std::vector<double> got = jsonArray(solText, key);
      ASSERT_EQ(got.size(), 2u) << key;
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(got[i], (*v)[i], 1e-13) << key;
    }
    const std::string js = slurp(json);
    ASSERT_FALSE(js.empty());
    EXPECT_EQ(js.front(), '{');
    EXPECT_EQ(js.back(), '}');
    // Members in order, each "key":value with no blanks.
    const char* keys[] = {"solver", "nIter", "nAtyCalls", "nAxCalls", "dSolvingBeg", "dSolvingTime", "dPresolveTime",
                          "dScalingTime", "dPrimalObj", "dDualObj", "dPrimalFeas", "dDualFeas", "dPrimalObjAverage",
                          "dDualObjAverage", "dPrimalFeasAverage", "dDualFeasAverage", "dDualityGap",
                          "dDualityGapAverage", "dRelPrimalFeas", "dRelDualFeas", "dRelDualityGap", "terminationCode",
                          "terminationIterate", "primalCode", "dualCode", "terminationInfeasIterate"};
    std::stringstream ss(js.substr(1, js.size() - 2));
    std::string member;
    size_t k = 0;
    while (std::getline(ss, member, ',')) {
      ASSERT_LT(k, std::size(keys));
      const size_t colon = member.find(':');
      ASSERT_NE(colon, std::string::npos) << member;
      EXPECT_EQ(member.substr(0, colon), std::string("\"") + keys[k] + "\"");
      const std::string value = member.substr(colon + 1);
      if (value.front() == '"') {
        EXPECT_EQ(value.back(), '"');
      } else {
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        EXPECT_EQ(*end, '\0') << member;
      }
      ++k;
    }
    EXPECT_EQ(k, std::size(keys));
    EXPECT_NE(js.find("\"terminationCode\":\"OPTIMAL\""), std::string::npos);
    EXPECT_NE(js.find(std::string("\"nIter\":") + std::to_string(iters) + ","), std::string::npos);
    PDHG_Destroy(&w);
  }
  std::remove(json.c_str());
  std::remove(sol.c_str());
  // An unwritable path is an error, not a silent success.
  ZPDH_WORK* w = nullptr;
  ASSERT_EQ(PDHG_Create(&w, p, s), 0);
  EXPECT_EQ(writeJson((dir + "/no_such_dir/x.json").c_str(), w), 1);
  const double one = 1.0;
  EXPECT_EQ(writeSol((dir + "/no_such_dir/y.json").c_str(), 1, 0, &one, &one, nullptr, nullptr), 1);
  // Malitsky-Pock is not implemented: no step moves the iterates, so the run ends at its iteration
  // limit with the projected zero start (x = 0 within [0, 3], y = 0).
  ASSERT_EQ(PDHG_Alloc(w), 0);
  Params prm;
  prm.ci[E_LINE_SEARCH_METHOD] = true;
  prm.ip[E_LINE_SEARCH_METHOD] = 1;
  prm.ci[N_LOG_LEVEL] = true;
  prm.ci[N_ITER_LIM] = true;
  prm.ip[N_ITER_LIM] = 50;
  int vv = 0, dv = 0, status = -1, iters = -1;
  const int map[] = {0, 1}, kind[] = {EQ, GEQ};
  std::vector<double> cv(2, 7.0), cd(2), rv(2), rd(2, 7.0);
  EXPECT_EQ(LP_SolvePDHG(w, prm.ci, prm.ip, prm.cf, prm.fp, nullptr, 2, cv.data(), cd.data(), rv.data(), rd.data(),
                         &vv, &dv, 0, nullptr, map, kind, &status, &iters),
            0);
  EXPECT_EQ(status, TIMELIMIT_OR_ITERLIMIT);
  EXPECT_EQ(iters, 49);
  EXPECT_EQ(cv, (std::vector<double>{0, 0}));
  EXPECT_EQ(rd, (std::vector<double>{0, 0}));
  PDHG_Check_Data(w);
  PDHG_Dump_Stats(w);
  PDHG_Destroy(&w);
  scaling_clear(s);
  problem_clear(p);
}

TEST(ZpdhRecords, SolutionFileWithNoRows) {
  const std::string path = (test_files::temp_dir("zpdh") / "zpdh_sol_norows.json").string();
  const double cv[] = {1, 2}, cd[] = {0, 0};
  ASSERT_EQ(writeSol(path.c_str(), 2, 0, cv, cd, nullptr, nullptr), 0);
  const std::string t = slurp(path);
  EXPECT_NE(t.find("\"nCols\": 2"), std::string::npos);
  EXPECT_NE(t.find("\"nRows\": 0"), std::string::npos);
  EXPECT_NE(t.find("\"col_value\": [1.00000000000000,2.00000000000000]"), std::string::npos);
  EXPECT_NE(t.find("\"row_value\": []"), std::string::npos);
  EXPECT_NE(t.find("\"row_dual\": []\n}"), std::string::npos);
  std::remove(path.c_str());
}

TEST(ZpdhRecords, DebugTracesWriteTheirText) {
  FILE* f = std::tmpfile();
  ASSERT_TRUE(f);
  ZPDH_DEBUG_RECORD r;
  r.ax_norm = 5;
  debugPdlpDataInitialise(&r);
  EXPECT_EQ(r.ax_norm, 0);
  debugPdlpRestartLog(f, 7, 0.5, 0.25);
  const double x[] = {1.5}, y[] = {-2};
  debugPdlpFinalSolutionLog(f, x, 1, y, 1);
  debugPdlpIterLog(nullptr, 1, &r, 1, 1, 1);  // no file: nothing
  std::rewind(f);
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buf, n),
            "Restart at iter      7: Current Score = 0.5, Average Score = 0.25\n"
            "Primal solution (x):\nx[0]=1.5\nDual solution (y):\ny[0]=-2\n");
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs body in a child whose address space is capped a little above what it already uses; the
// child's exit code is body's result (99: body threw, which would otherwise run the rest of the
// test program in the child).
int underMemoryCap(int (*body)()) {
  const pid_t pid = fork();
  if (pid == 0) {
    long pages = 0, size = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%ld", &size) != 1) _exit(90);
    std::fclose(f);
    pages = size + (256L << 20) / sysconf(_SC_PAGESIZE);
    rlimit lim{static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE), static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE)};
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(91);
    int rc = 99;
    try {
      rc = body();
    } catch (...) {
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Allocations far beyond the cap: each routine reports 1 (or null) and the clears release the rest.
int allocationsFail() {
  constexpr int big = 200000000;  // 1.6 GB of doubles
  ZPDH_VEC v;
  if (vec_Alloc(&v, big) != 1) return 1;
  if (zpdh_dcs_spalloc(10, 10, big, 1, 1) != nullptr) return 2;
  ZPDH_DENSE d;
  d.nRows = 1;
  d.nCols = 1;
  d.value = {1.0};
  ZPDH_DENSE huge;
  if (dense_alloc_matrix(&huge, 20000, 20000, &d, DENSE) != 1) return 3;
  ZPDH_CSC c;
  c.nRows = 1;
  c.nCols = 1;
  c.nnz = 1;
  c.colStart = {0, 1};
  c.rowIndex = {0};
  c.value = {1.0};
  std::vector<double> one(1, 1.0);
  ZPDH_PROBLEM* p = nullptr;
  if (problem_create(&p) != 0) return 4;
  // Bounds and costs for big columns cannot be had: 1, and problem_clear takes what was built.
  if (problem_alloc(p, 1, big, 0, one.data(), 0, 1, &c, CSC, CSR_CSC, one.data(), one.data(), one.data(), nullptr,
                    nullptr) != 1)
    return 5;
  problem_clear(p);
  return 0;
}

// The whole bridge on an LP whose solver copies do not fit: Solve_error, no crash.
int bridgeFails() {
  const int n = 2000000;
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = 1;
  lp.col_cost_.assign(n, 1.0);
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, 1.0);
  lp.row_lower_ = {1.0};
  lp.row_upper_ = {kInf};
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = 1;
  lp.a_matrix_.start_.resize(n + 1);
  for (int j = 0; j <= n; ++j) lp.a_matrix_.start_[j] = j;
  lp.a_matrix_.index_.assign(n, 0);
  lp.a_matrix_.value_.assign(n, 1.0);
  vavo_test::lp_run run;
  run.options.solver = "pdlp";
  // One worker: the bridge starts no thread, and a scheduler of half the machine's cores (8 on 15)
  // took the cap's room for its stacks and failed to start a thread before the bridge ran.
  run.options.threads = 1;
  const vavo::HgStatus st = run.solve(lp);
  return st == vavo::HgStatus::Error && run.model_status == vavo::HgModelStatus::kSolveError ? 0 : 1;
}

TEST(ZpdhRecords, FailedAllocationsAreReported) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the cap allows";
  EXPECT_EQ(underMemoryCap(allocationsFail), 0);
  EXPECT_EQ(underMemoryCap(bridgeFails), 0);
}

}  // namespace

}  // namespace vavo_pdlp_zpdh_records_test
