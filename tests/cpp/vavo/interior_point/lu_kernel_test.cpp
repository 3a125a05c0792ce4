// The sparse LU kernel and both update schemes against a dense LU: factors, dependent positions,
// dense and sparse solves in both directions, updates, memory growth and refused input.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "vavo/interior_point/basiclu_wrapper.hpp"
#include "vavo/interior_point/forrest_tomlin.hpp"
#include "vavo/interior_point/sparse_lu/basiclu.hpp"
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"
#include "ipm_test_util.hpp"

namespace vavo_interior_point_lu_kernel_test {

namespace {

using ipcx::Int;
using ipm_test::SquareMatrix;

// These matrices become the parameters of LuKernelTable, and their names become test names, so
// each name must be distinct and hold just letters, digits and underscores. A shared LP path is
// shortened for that: "lp/sc205.mps.gz" gives "basis_sc205". When an LP can't be loaded or solved,
// the matrix comes back with dim 0 and its test fails on the ASSERT_GT of the dimension.
std::vector<SquareMatrix> TableOfMatrices() {
  std::vector<SquareMatrix> t;
  t.push_back(ipm_test::identity(1));
  t.push_back(ipm_test::identity(7));
  t.push_back(ipm_test::permutation(40, 3));
  t.push_back(ipm_test::random_sparse(5, 0.5, 1));
  t.push_back(ipm_test::random_sparse(30, 0.1, 2));
  t.push_back(ipm_test::random_sparse(120, 0.03, 3));
  t.push_back(ipm_test::random_sparse(300, 0.01, 4));
  t.push_back(ipm_test::random_sparse(90, 0.3, 5));  // general pivots with more than 64 entries
  t.push_back(ipm_test::arrow(50));
  t.push_back(ipm_test::banded(80, 3));
  t.push_back(ipm_test::planted_dependent(40, {3, 17}, false, 6));
  t.push_back(ipm_test::planted_dependent(30, {0, 29}, true, 7));
  for (const char* lp : {"lp/adlittle.mps.gz", "lp/sc205.mps.gz", "lp/scfxm2.mps.gz"})
    t.push_back(ipm_test::optimal_basis_matrix(lp));
  return t;
}

// B with the dependent columns replaced by the unit columns of their paired rows.
SquareMatrix Repaired(const SquareMatrix& B, const std::vector<Int>& rowperm, const std::vector<Int>& colperm,
                      const std::vector<Int>& dependent) {
  // The entries of dependent are positions in the pivot order, not column numbers, so both
  // permutations are needed to find the column and its row. With m = 40 and rank 38, positions 38
  // and 39 put the unit column of row rowperm[38] into column colperm[38], and likewise for 39.
  // With an empty list the result equals B.
  SquareMatrix R = B;
  for (Int k : dependent) R.replace_column(colperm[k], {{rowperm[k], 1.0}});
  return R;
}

// Draws from the caller's generator, which moves on with each call: repeated calls give different
// vectors, while the fixed seed keeps a test run repeatable.
std::vector<double> RandomVector(int n, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

class LuKernelTable : public ::testing::TestWithParam<SquareMatrix> {};

// The rank from the dense LU decides what is expected: the singular flag, the number of dependent
// positions and the matrix the factors stand for. Both ways to the factors are held to the same
// product check, and then the object interface factorizes B again for the sparse solves.
TEST_P(LuKernelTable, FactorsAndSolvesMatchTheDenseLu) {
  const SquareMatrix& B = GetParam();
  const int m = B.dim;
  ASSERT_GT(m, 0) << B.name;
  const int dense_rank = ipm_test::DenseLu(B.dense(), m).rank;
  ipcx::Control control;
  std::mt19937 rng(11);
  for (bool wrapper : {true, false}) {
    SCOPED_TRACE(wrapper ? "kernel update wrapper" : "kernel object");
    ipcx::SparseMatrix L, U;
    std::vector<Int> rowperm(m), colperm(m), dependent;
    std::unique_ptr<ipcx::LuUpdate> lu;
    if (wrapper) {
      lu = std::make_unique<ipcx::BasicLu>(control, m);
      lu->pivottol(0.1);
      const Int flags = lu->Factorize(B.begin.data(), B.end.data(), B.index.data(), B.value.data(), false);
      // Bit 2 of the flags reports a singular matrix. Just this bit is compared, so another bit
      // set by Factorize does not fail the test here.
      EXPECT_EQ((flags & 2) != 0, dense_rank < m);
      lu->GetFactors(&L, &U, rowperm.data(), colperm.data(), &dependent);
    } else {
      ipcx::BasicLuKernel kernel;
      kernel.Factorize(m, B.begin.data(), B.end.data(), B.index.data(), B.value.data(), 0.1, false, &L, &U, &rowperm,
                       &colperm, &dependent);
      // For an identity, L must be empty because its unit diagonal is not stored, whereas U does
      // store its diagonal and so has m entries. Nothing is rounded, hence the exact zero for the
      // stability measure.
      if (B.name.rfind("identity", 0) == 0) {
        EXPECT_EQ(L.entries(), 0);
        EXPECT_EQ(U.entries(), m);
        EXPECT_EQ(kernel.stability(), 0.0);
      }
      EXPECT_LT(kernel.stability(), 1e-12);
    }
    // Dependent positions: the last m - rank of the pivot order.
    ASSERT_EQ(static_cast<int>(dependent.size()), m - dense_rank);
    for (size_t k = 0; k < dependent.size(); k++) EXPECT_EQ(dependent[k], dense_rank + static_cast<int>(k));
    const SquareMatrix R = Repaired(B, rowperm, colperm, dependent);
    ASSERT_EQ(ipm_test::DenseLu(R.dense(), m).rank, m);
    // L*U equals the permuted repaired matrix.
    const std::vector<double> r = R.dense();
    // Starting scale at 1 keeps the bound at 1e-12 or more even if all entries of the matrix are
    // small.
    double worst = 0, scale = 1;
    for (double v : r) scale = std::max(scale, std::fabs(v));
    std::vector<double> lu_dense(static_cast<size_t>(m) * m, 0.0);
    std::vector<double> ldense(static_cast<size_t>(m) * m, 0.0);
    for (int j = 0; j < m; j++) {
      // The unit diagonal is missing from the stored L and is put back before multiplying.
      ldense[j * m + j] = 1.0;
      for (Int p = L.begin(j); p < L.end(j); p++) ldense[L.index(p) * m + j] = L.value(p);
    }
    // Column j of the product is the sum of the columns U.index(p) of L weighted by U.value(p).
    // All indices here are pivot positions, so entry (i, j) of the product belongs to row
    // rowperm[i] and column colperm[j] of the unpermuted matrix.
    for (int j = 0; j < m; j++)
      for (Int p = U.begin(j); p < U.end(j); p++)
        for (int i = 0; i < m; i++) lu_dense[i * m + j] += ldense[i * m + U.index(p)] * U.value(p);
    for (int i = 0; i < m; i++)
      for (int j = 0; j < m; j++)
        worst = std::max(worst, std::fabs(lu_dense[i * m + j] - r[rowperm[i] * m + colperm[j]]));
    EXPECT_LE(worst, 1e-12 * scale);
    // The pass with the kernel object leaves lu null and ends here; the solves below belong to the
    // update wrapper.
    if (!lu) continue;
    for (char trans : {'N', 'T'}) {
      const std::vector<double> b = RandomVector(m, rng);
      ipcx::Vector rhs(b.data(), m), lhs(m);
      lu->SolveDense(rhs, lhs, trans);
      // The residual is taken with R, not B: for a singular B the factors represent the matrix
      // with unit columns in the dependent places, and B itself may have no solution for a random
      // b.
      EXPECT_LE(ipm_test::relative_residual(R, std::vector<double>(std::begin(lhs), std::end(lhs)), b, trans == 'T'),
                1e-10)
          << trans;
    }
  }
  // Sparse solves through the kernel's object interface.
  ipcx::basiclu_object obj;
  ASSERT_EQ(ipcx::basiclu_obj_initialize(&obj, m), 0);
  const Int status = ipcx::basiclu_obj_factorize(&obj, B.begin.data(), B.end.data(), B.index.data(), B.value.data());
  // A singular matrix yields a warning rather than an error, and the factors stay usable: the
  // permutations are read and solves are made with them below.
  EXPECT_EQ(status, dense_rank < m ? ipcx::BASICLU_WARNING_singular_matrix : ipcx::BASICLU_OK);
  std::vector<Int> rowperm(m), colperm(m);
  // The null pointers leave out the arrays of L and U, since the permutations are enough to build
  // the repaired matrix.
  ASSERT_EQ(ipcx::basiclu_obj_get_factors(&obj, rowperm.data(), colperm.data(), nullptr, nullptr, nullptr, nullptr,
                                          nullptr, nullptr),
            0);
  std::vector<Int> dependent;
  // This interface reports a rank instead of a list, so the dependent positions are rebuilt as
  // rank to m - 1. The rank is kept in the double array xstore and needs the cast.
  for (int k = static_cast<int>(obj.xstore[ipcx::BASICLU_RANK]); k < m; k++) dependent.push_back(k);
  const SquareMatrix R = Repaired(B, rowperm, colperm, dependent);
  for (char trans : {'N', 'T'})
    for (int nzrhs : {1, 3, m}) {
      std::vector<Int> irhs;
      std::vector<double> xrhs, b(m, 0.0);
      // Spreads the entries over the rows. With m = 40 and nzrhs = 3 the stride is 13, giving rows
      // 0, 13 and 26 with values 1, 7 and 6; the size test stops before row 39. The values are at
      // least 1, so no listed entry is zero. With m = 1 a single entry remains whatever nzrhs is.
      for (int i = 0; i < m && static_cast<int>(irhs.size()) < nzrhs; i += std::max(1, m / nzrhs)) {
        irhs.push_back(i);
        xrhs.push_back(1.0 + i % 7);
        b[i] = xrhs.back();
      }
      ASSERT_EQ(ipcx::basiclu_obj_solve_sparse(&obj, static_cast<Int>(irhs.size()), irhs.data(), xrhs.data(), trans),
                0);
      std::vector<double> x(obj.lhs, obj.lhs + m);
      // The pattern lists exactly the nonzeros.
      int nz = 0;
      for (double v : x) nz += v != 0.0;
      EXPECT_EQ(nz, obj.nzlhs);
      EXPECT_LE(ipm_test::relative_residual(R, x, b, trans == 'T'), 1e-10) << trans << nzrhs;
    }
  ipcx::basiclu_obj_free(&obj);
}

INSTANTIATE_TEST_SUITE_P(Matrices, LuKernelTable, ::testing::ValuesIn(TableOfMatrices()),
                         [](const auto& info) { return info.param.name; });

// With capacities 0 the kernel asks for memory stage by stage; growing by exactly the requests gives
// the factorization made with ample memory.
TEST(LuKernel, GrowthFromNothingEqualsAmpleMemory) {
  for (const SquareMatrix& B : {ipm_test::random_sparse(120, 0.05, 9), ipm_test::optimal_basis_matrix("lp/sc205.mps.gz")}) {
    SCOPED_TRACE(B.name);
    const Int m = B.dim;
    // Holds the whole state of one factorization. The arrays stay together after run returns
    // because basiclu_get_factors reads the factors out of them.
    struct Run {
      std::vector<Int> istore, Li, Ui, Wi;
      std::vector<double> xstore, Lx, Ux, Wx;
    };
    auto run = [&](Int capacity, int* rounds) {
      Run r;
      r.istore.resize(1024 + 21 * m);
      r.xstore.resize(1024 + 4 * m);
      EXPECT_EQ(ipcx::basiclu_initialize(m, r.istore.data(), r.xstore.data()), 0);
      // One element more than the capacity reported to the kernel, so that with capacity 0 data()
      // still points to real storage.
      r.Li.resize(capacity + 1);
      r.Lx.resize(capacity + 1);
      r.Ui.resize(capacity + 1);
      r.Ux.resize(capacity + 1);
      r.Wi.resize(capacity + 1);
      r.Wx.resize(capacity + 1);
      // The capacities of L, U and W sit in consecutive slots of xstore, which this loop and the
      // offsets + s below rely on. They are set after basiclu_initialize, since that call prepares
      // the same array.
      for (int s = ipcx::BASICLU_L_CAPACITY; s <= ipcx::BASICLU_W_CAPACITY; s++) r.xstore[s] = capacity;
      Int status = ipcx::BASICLU_REALLOCATE;
      // Call 0 starts the factorization; the later calls pass a nonzero resume and continue where
      // the kernel ran out of memory. The data() pointers are read anew for each call because a
      // resize may have moved the arrays.
      for (Int resume = 0; status == ipcx::BASICLU_REALLOCATE; resume++) {
        status = ipcx::basiclu_factorize(r.istore.data(), r.xstore.data(), r.Li.data(), r.Lx.data(), r.Ui.data(),
                                         r.Ux.data(), r.Wi.data(), r.Wx.data(), B.begin.data(), B.end.data(),
                                         B.index.data(), B.value.data(), resume);
        if (status != ipcx::BASICLU_REALLOCATE) break;
        (*rounds)++;
        // The order L, U, W must match the order of the request and capacity slots, as s indexes
        // all of them.
        std::vector<Int>* idx[3] = {&r.Li, &r.Ui, &r.Wi};
        std::vector<double>* val[3] = {&r.Lx, &r.Ux, &r.Wx};
        for (int s = 0; s < 3; s++) {
          const Int extra = static_cast<Int>(r.xstore[ipcx::BASICLU_ADD_MEMORYL + s]);
          if (extra <= 0) continue;
          const Int cap = static_cast<Int>(r.xstore[ipcx::BASICLU_L_CAPACITY + s]) + extra;
          // resize keeps the old contents, which the resumed elimination still needs; a fresh
          // array would lose the part of the factors already computed.
          idx[s]->resize(cap + 1);
          val[s]->resize(cap + 1);
          r.xstore[ipcx::BASICLU_L_CAPACITY + s] = cap;
        }
      }
      EXPECT_EQ(status, ipcx::BASICLU_OK);
      return r;
    };
    int rounds_small = 0, rounds_ample = 0;
    Run small = run(0, &rounds_small);
    Run ample = run(50 * m + 10 * static_cast<Int>(B.index.size()), &rounds_ample);
    // At least two interruptions show that the small run really was resumed, and none in the ample
    // run makes it an uninterrupted reference. Without both, equal factors would say little.
    EXPECT_GE(rounds_small, 2);
    EXPECT_EQ(rounds_ample, 0);
    // Compared without tolerance: the number of pivot searches and even the residual must agree to
    // the last bit, so the moment at which memory arrives may not change the course of the
    // elimination.
    for (int slot : {ipcx::BASICLU_RANK, ipcx::BASICLU_LNZ, ipcx::BASICLU_UNZ, ipcx::BASICLU_BUMP_NZ,
                     ipcx::BASICLU_NSEARCH_PIVOT, ipcx::BASICLU_RESIDUAL_TEST})
      EXPECT_EQ(small.xstore[slot], ample.xstore[slot]) << slot;
    auto factors = [&](Run& r) {
      std::vector<Int> rowperm(m), colperm(m), Lp(m + 1), Up(m + 1);
      // LNZ and UNZ do not count the diagonals, but basiclu_get_factors writes them out, hence m
      // more entries for each factor.
      const Int lnz = static_cast<Int>(r.xstore[ipcx::BASICLU_LNZ]) + m;
      const Int unz = static_cast<Int>(r.xstore[ipcx::BASICLU_UNZ]) + m;
      std::vector<Int> Li(lnz), Ui(unz);
      std::vector<double> Lx(lnz), Ux(unz);
      EXPECT_EQ(ipcx::basiclu_get_factors(r.istore.data(), r.xstore.data(), r.Li.data(), r.Lx.data(), r.Ui.data(),
                                          r.Ux.data(), r.Wi.data(), r.Wx.data(), rowperm.data(), colperm.data(),
                                          Lp.data(), Li.data(), Lx.data(), Up.data(), Ui.data(), Ux.data()),
                0);
      return std::make_tuple(rowperm, colperm, Lp, Li, Lx, Up, Ui, Ux);
    };
    EXPECT_TRUE(factors(small) == factors(ample));
  }
}

// Grown by exactly what it asks for, the elimination of a sparse matrix that fills comes back for
// memory hundreds of times, each time after fewer than 1024 pivots and 2^20 operations: the looks at
// the stop counted from each entry never came, and a stop that answers yes did not end it (the dense
// end of a 15,000-row basis ran 0.13-0.29 s past a limit so).
TEST(LuKernel, AStopEndsAnEliminationThatComesBackForMemoryAgainAndAgain) {
  const SquareMatrix B = ipm_test::random_sparse(1000, 0.005, 11);
  const Int m = B.dim;
  // rounds counts the returns for more memory, asked the calls of the stop test over all rounds,
  // and rank is the value in xstore when the elimination ended.
  struct Outcome {
    Int status;
    int rounds, asked;
    double rank;
  };
  auto eliminate = [&](bool stop_answer) {
    std::vector<Int> istore(1024 + 21 * m), Li(1), Ui(1), Wi(1);
    std::vector<double> xstore(1024 + 4 * m), Lx(1), Ux(1), Wx(1);
    EXPECT_EQ(ipcx::basiclu_initialize(m, istore.data(), xstore.data()), 0);
    for (int s = ipcx::BASICLU_L_CAPACITY; s <= ipcx::BASICLU_W_CAPACITY; s++) xstore[s] = 0;
    struct Asked {
      bool answer;
      int count = 0;
    } asked{stop_answer};
    ipcx::basiclu_stop_test stop;
    // The lambda captures nothing and gets its state through the data pointer. That pointer is to
    // const, so the const is cast away to count; this is allowed because asked itself is not
    // const. asked has to live until the last round is over.
    stop.stop = [](const void* data) {
      auto* a = static_cast<Asked*>(const_cast<void*>(data));
      ++a->count;
      return a->answer;
    };
    stop.data = &asked;
    Outcome o{ipcx::BASICLU_REALLOCATE, 0, 0, 0};
    // Runs until a status other than a memory request comes back, be it success, a stop or an
    // error. The same stop object goes into each round, so the count adds up across resumes.
    for (Int resume = 0;; resume++) {
      o.status = ipcx::basiclu_factorize(istore.data(), xstore.data(), Li.data(), Lx.data(), Ui.data(), Ux.data(),
                                         Wi.data(), Wx.data(), B.begin.data(), B.end.data(), B.index.data(),
                                         B.value.data(), resume, &stop);
      if (o.status != ipcx::BASICLU_REALLOCATE) break;
      ++o.rounds;
      std::vector<Int>* idx[3] = {&Li, &Ui, &Wi};
      std::vector<double>* val[3] = {&Lx, &Ux, &Wx};
      for (int s = 0; s < 3; s++) {
        const Int extra = static_cast<Int>(xstore[ipcx::BASICLU_ADD_MEMORYL + s]);
        if (extra <= 0) continue;
        const Int cap = static_cast<Int>(xstore[ipcx::BASICLU_L_CAPACITY + s]) + extra;
        idx[s]->resize(cap + 1);
        val[s]->resize(cap + 1);
        xstore[ipcx::BASICLU_L_CAPACITY + s] = cap;
      }
    }
    o.asked = asked.count;
    o.rank = xstore[ipcx::BASICLU_RANK];
    return o;
  };
  const Outcome whole = eliminate(false);
  EXPECT_EQ(whole.status, ipcx::BASICLU_OK);
  EXPECT_EQ(whole.rank, m);
  // Makes sure that this matrix does come back for memory many times; otherwise the stopped run
  // below would not exercise the resumed case.
  EXPECT_GE(whole.rounds, 100);
  const Outcome stopped = eliminate(true);
  EXPECT_EQ(stopped.status, ipcx::BASICLU_STOPPED) << stopped.rounds << " rounds, asked " << stopped.asked;
  // The first yes must end the elimination, so the test is asked exactly once, and a rank below m
  // shows that pivots were still to come.
  EXPECT_EQ(stopped.asked, 1);
  EXPECT_LT(stopped.rank, m);
}

// One object goes through three refused inputs and then a good matrix, which shows that a refusal
// does not spoil it for later use. The kernel interface answers with status codes, while the
// BasicLu wrapper throws std::logic_error for a bad dimension or matrix.
TEST(LuKernel, BadMatricesAreRefused) {
  ipcx::basiclu_object obj;
  ASSERT_EQ(ipcx::basiclu_obj_initialize(&obj, 3), 0);
  const std::vector<Int> begin = {0, 2, 3}, end = {2, 3, 4};
  std::vector<Int> index = {0, 0, 1, 2};  // (0,0) twice in column 0
  const std::vector<double> value = {1, 2, 3, 4};
  EXPECT_EQ(ipcx::basiclu_obj_factorize(&obj, begin.data(), end.data(), index.data(), value.data()),
            ipcx::BASICLU_ERROR_invalid_argument);
  // Position 2 belongs to column 1, which thus gets the negative row index -1.
  index = {0, 1, -1, 2};
  EXPECT_EQ(ipcx::basiclu_obj_factorize(&obj, begin.data(), end.data(), index.data(), value.data()),
            ipcx::BASICLU_ERROR_invalid_argument);
  index = {0, 1, 1, 2};
  // Column 1 now begins at 2 and ends at 1, a negative length.
  const std::vector<Int> bad_end = {2, 1, 4};
  EXPECT_EQ(ipcx::basiclu_obj_factorize(&obj, begin.data(), bad_end.data(), index.data(), value.data()),
            ipcx::BASICLU_ERROR_invalid_argument);
  // Columns {1, 2, 0}, {0, 3, 0} and {0, 0, 4} form a lower triangular matrix with determinant 12,
  // so it factorizes with full rank.
  EXPECT_EQ(ipcx::basiclu_obj_factorize(&obj, begin.data(), end.data(), index.data(), value.data()), 0);
  // Solves before a factorization and resuming without an interrupted one are invalid calls.
  ipcx::basiclu_object fresh;
  ASSERT_EQ(ipcx::basiclu_obj_initialize(&fresh, 3), 0);
  std::vector<double> x(3, 1.0), y(3);
  EXPECT_EQ(ipcx::basiclu_obj_solve_dense(&fresh, x.data(), y.data(), 'N'), ipcx::BASICLU_ERROR_invalid_call);
  EXPECT_EQ(ipcx::basiclu_factorize(fresh.istore, fresh.xstore, fresh.Li, fresh.Lx, fresh.Ui, fresh.Ux, fresh.Wi,
                                    fresh.Wx, begin.data(), end.data(), index.data(), value.data(), 1),
            ipcx::BASICLU_ERROR_invalid_call);
  ipcx::basiclu_obj_free(&fresh);
  ipcx::basiclu_obj_free(&obj);
  ipcx::Control control;
  EXPECT_THROW(ipcx::BasicLu(control, 0), std::logic_error);
  ipcx::BasicLu lu(control, 3);
  index = {0, 0, 1, 2};
  EXPECT_THROW(lu.Factorize(begin.data(), end.data(), index.data(), value.data(), false), std::logic_error);
}

// The drop tolerance may be set at or above the absolute pivot tolerance (either may be 0). An entry
// of a pivot row at or below the drop tolerance is not stored in U, so the column it leaves may keep
// a maximum below the pivot tolerance without reaching the list of dropped columns: the elimination
// then ends with such columns dropped as dependent, and the factors still solve the matrix with
// unit columns in their places.
TEST(LuKernel, DropToleranceAtOrAboveThePivotToleranceStopsSafely) {
  struct Case {
    const char* name;
    double drop_tol, abs_pivot_tol;
    SquareMatrix B;
    Int rank;
  };
  SquareMatrix tiny;  // row 2 and column 0 hold only entries below the pivot tolerance
  tiny.dim = 3;
  tiny.add_column({{0, -1.834854046458806e-16}, {1, 1.0282695027315179e-08}, {2, -1.159833647723504e-16}});
  // Columns 1 and 2 alone give two good pivots in rows 0 and 1 (their 2 x 2 determinant is about
  // 3.2). What is left for column 0 is the tiny entry of row 2, about -1.2e-16, hence the expected
  // rank 2.
  tiny.add_column({{0, -1.4464103545537688}, {1, -1.6438956428429727}});
  tiny.add_column({{0, 1.9602276186339855}, {1, 1.7316064708970784e-08}});
  const std::vector<Case> cases = {
      {"drop above pivot tolerance", 1e-6, 1e-14, tiny, 2},
      {"zero pivot tolerance", 1e-20, 0.0, ipm_test::random_sparse(30, 0.1, 2), 30},
      {"both zero", 0.0, 0.0, ipm_test::random_sparse(30, 0.1, 2), 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = c.B.dim;
    ipcx::basiclu_object obj;
    ASSERT_EQ(ipcx::basiclu_obj_initialize(&obj, m), 0);
    // The tolerances have to be written between initialization, which fills xstore, and the
    // factorization, which reads them.
    obj.xstore[ipcx::BASICLU_DROP_TOLERANCE] = c.drop_tol;
    obj.xstore[ipcx::BASICLU_ABS_PIVOT_TOLERANCE] = c.abs_pivot_tol;
    const Int status =
        ipcx::basiclu_obj_factorize(&obj, c.B.begin.data(), c.B.end.data(), c.B.index.data(), c.B.value.data());
    EXPECT_EQ(status, c.rank < m ? ipcx::BASICLU_WARNING_singular_matrix : ipcx::BASICLU_OK);
    // Fatal on a mismatch, because the dependent positions below are built from the expected rank.
    ASSERT_EQ(static_cast<Int>(obj.xstore[ipcx::BASICLU_RANK]), c.rank);
    std::vector<Int> rowperm(m), colperm(m), dependent;
    ASSERT_EQ(ipcx::basiclu_obj_get_factors(&obj, rowperm.data(), colperm.data(), nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr),
              0);
    for (Int k = c.rank; k < m; k++) dependent.push_back(k);
    const SquareMatrix R = Repaired(c.B, rowperm, colperm, dependent);
    ASSERT_EQ(ipm_test::DenseLu(R.dense(), m).rank, m);
    std::mt19937 rng(5);
    for (char trans : {'N', 'T'}) {
      const std::vector<double> b = RandomVector(m, rng);
      std::vector<double> x(m);
      ASSERT_EQ(ipcx::basiclu_obj_solve_dense(&obj, b.data(), x.data(), trans), 0);
      // Looser than the 1e-10 used elsewhere: with a drop tolerance of 1e-6, entries up to that
      // size are left out of U and show up in the residual.
      EXPECT_LE(ipm_test::relative_residual(R, x, b, trans == 'T'), 1e-5) << trans;
    }
    ipcx::basiclu_obj_free(&obj);
  }
}

// Random column replacements through both update schemes agree with solves of the current matrix.
struct UpdateCase {
  std::string name;
  bool forrest_tomlin;
  SquareMatrix B;
  // The number of replacements that must be carried out; tries rejected for a small pivot do not
  // count.
  int updates;
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter; without it the struct would be printed as raw bytes.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class LuUpdates : public ::testing::TestWithParam<UpdateCase> {};

// B is a plain copy of the matrix that lu represents, and the two must change in step. Each
// accepted round runs FtranForUpdate, BtranForUpdate and Update and then replaces the column in B,
// so all residuals before the update refer to the old matrix and those after it to the new one.
TEST_P(LuUpdates, AgreeWithAFreshFactorization) {
  const UpdateCase& c = GetParam();
  SquareMatrix B = c.B;
  const int m = B.dim;
  ipcx::Control control;
  std::unique_ptr<ipcx::LuUpdate> lu;
  if (c.forrest_tomlin) {
    std::unique_ptr<ipcx::LuFactorization> kernel = std::make_unique<ipcx::BasicLuKernel>();
    lu = std::make_unique<ipcx::ForrestTomlin>(control, m, kernel);
  } else {
    lu = std::make_unique<ipcx::BasicLu>(control, m);
  }
  ASSERT_EQ(lu->Factorize(B.begin.data(), B.end.data(), B.index.data(), B.value.data(), false) & 2, 0);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> pos(0, m - 1);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int done = 0, refactorizations = 0, tries = 0;
  ipcx::IndexedVector ftran(m), btran(m);
  // The limit on tries ends the loop even if most columns are rejected: 500 updates allow 10,000
  // tries. Falling short then shows in the final check of done.
  while (done < c.updates && tries < 20 * c.updates) {
    tries++;
    const int p = pos(rng);
    // A sparse new column, sometimes a perturbed copy of another basis column.
    std::vector<std::pair<int, double>> col;
    if (tries % 3 == 0) {
      col = B.column(pos(rng));
      // Scales each entry by a factor between 0.5 and 1.5, which keeps the pattern of the copied
      // column but not its direction, unless it has a single entry.
      for (auto& e : col) e.second *= 1.0 + 0.5 * u(rng);
    }
    for (int k = 0; k < 2; k++) col.push_back({pos(rng), u(rng)});
    // The extra entries may hit a row already present. Sorting brings equal rows together and the
    // loop adds them up: (3, 0.25), (3, 0.5), (7, -1) becomes (3, 0.75), (7, -1). The kernel
    // expects a row at most once in a column, and the dense copy a would keep just the last value.
    std::sort(col.begin(), col.end());
    std::vector<std::pair<int, double>> merged;
    for (auto e : col)
      if (!merged.empty() && merged.back().first == e.first)
        merged.back().second += e.second;
      else
        merged.push_back(e);
    std::vector<Int> bi;
    std::vector<double> bx;
    std::vector<double> a(m, 0.0);
    for (auto [i, v] : merged) {
      bi.push_back(i);
      bx.push_back(v);
      a[i] = v;
    }
    lu->FtranForUpdate(static_cast<Int>(bi.size()), bi.data(), bx.data(), ftran);
    const std::vector<double> x(std::begin(ftran.elements()), std::end(ftran.elements()));
    ASSERT_LE(ipm_test::relative_residual(B, x, a, false), 1e-10) << "ftran " << done;
    // A negative count means that no pattern is kept, so there is nothing to compare. Otherwise
    // the count is an upper bound, as a listed entry may have cancelled to zero.
    if (ftran.nnz() >= 0) {
      int nz = 0;
      for (int i = 0; i < m; i++) nz += ftran[i] != 0.0;
      EXPECT_LE(nz, ftran.nnz());
    }
    // Threshold pivoting, as a simplex-type caller does: the exchanges keep the updates stable.
    double fmax = 0;
    for (int i = 0; i < m; i++) fmax = std::max(fmax, std::fabs(ftran[i]));
    // ftran[p] is the factor by which the determinant changes when column p is replaced; zero
    // would make B singular. With a largest entry of 2, a pivot below 0.2 is passed over. Neither
    // B nor the factors have changed at this point, so the next try can start with a new
    // FtranForUpdate.
    if (std::fabs(ftran[p]) < 0.1 * fmax) continue;
    lu->BtranForUpdate(p, btran);
    std::vector<double> e(m, 0.0);
    e[p] = 1.0;
    const std::vector<double> y(std::begin(btran.elements()), std::end(btran.elements()));
    ASSERT_LE(ipm_test::relative_residual(B, y, e, true), 1e-10) << "btran " << done;
    // Needs both solves above for the same replacement, and takes the pivot from the first. B
    // follows only after the update has been accepted.
    ASSERT_EQ(lu->Update(ftran[p]), 0) << done;
    B.replace_column(p, merged);
    done++;
    // Small matrices are checked after each update, those with m of 50 or more after every 20th
    // and after the last: 150 updates are checked at 20, 40, ..., 140 and 150.
    if (done % (m < 50 ? 1 : 20) == 0 || done == c.updates) {
      for (char trans : {'N', 'T'}) {
        std::vector<double> b(m);
        for (double& v : b) v = u(rng);
        ipcx::Vector rhs(b.data(), m), lhs(m);
        lu->SolveDense(rhs, lhs, trans);
        ASSERT_LE(ipm_test::relative_residual(B, std::vector<double>(std::begin(lhs), std::end(lhs)), b, trans == 'T'),
                  1e-10)
            << done << trans;
      }
    }
    // Placed after the solves so that the updated factors are tested before a new factorization
    // replaces them. It starts from B, which already contains the latest column.
    if (lu->NeedFreszErevorization()) {
      ASSERT_EQ(lu->Factorize(B.begin.data(), B.end.data(), B.index.data(), B.value.data(), false) & 2, 0);
      refactorizations++;
    }
  }
  EXPECT_EQ(done, c.updates);
}

// Both schemes get the same matrices and update counts. The scheme in front, as in
// "KernelUpdate_banded", keeps the test names distinct.
std::vector<UpdateCase> UpdateCases() {
  std::vector<UpdateCase> v;
  for (bool ft : {false, true}) {
    const std::string scheme = ft ? "ForrestTomlin" : "KernelUpdate";
    v.push_back({scheme + "_one", ft, ipm_test::random_sparse(20, 0.1, 21), 1});
    v.push_back({scheme + "_random", ft, ipm_test::random_sparse(40, 0.08, 22), 500});
    v.push_back({scheme + "_banded", ft, ipm_test::banded(60, 2), 200});
    v.push_back({scheme + "_arrow", ft, ipm_test::arrow(30), 100});
    v.push_back({scheme + "_sc205", ft, ipm_test::optimal_basis_matrix("lp/sc205.mps.gz"), 150});
  }
  return v;
}

INSTANTIATE_TEST_SUITE_P(Schemes, LuUpdates, ::testing::ValuesIn(UpdateCases()),
                         [](const auto& info) { return info.param.name; });

TEST(LuKernel, RefusedUpdateLeavesTheFactorsUsable) {
  SquareMatrix B = ipm_test::random_sparse(25, 0.1, 31);
  const int m = B.dim;
  ipcx::Control control;
  ipcx::BasicLu lu(control, m);
  ASSERT_EQ(lu.Factorize(B.begin.data(), B.end.data(), B.index.data(), B.value.data(), false), 0);
  // Column 4 replaced by a copy of column 9: B would become singular.
  std::vector<Int> bi;
  std::vector<double> bx;
  for (auto [i, v] : B.column(9)) {
    bi.push_back(i);
    bx.push_back(v);
  }
  ipcx::IndexedVector ftran(m), btran(m);
  lu.FtranForUpdate(static_cast<Int>(bi.size()), bi.data(), bx.data(), ftran);
  lu.BtranForUpdate(4, btran);
  // With column 9 as the new column, the forward solve gives the unit vector of position 9, so the
  // true pivot at position 4 is 0. The 1.0 passed here contradicts it, and the update must return
  // -1; the solves below then have to fit the unchanged B.
  EXPECT_EQ(lu.Update(1.0), -1);
  std::mt19937 rng(3);
  for (char trans : {'N', 'T'}) {
    const std::vector<double> b = RandomVector(m, rng);
    ipcx::Vector rhs(b.data(), m), lhs(m);
    lu.SolveDense(rhs, lhs, trans);
    EXPECT_LE(ipm_test::relative_residual(B, std::vector<double>(std::begin(lhs), std::end(lhs)), b, trans == 'T'),
              1e-10);
  }
  // Replacing a column by itself is a pure reordering: no row eta, predicted pivot exact.
  ipcx::basiclu_object obj;
  ASSERT_EQ(ipcx::basiclu_obj_initialize(&obj, m), 0);
  ASSERT_EQ(ipcx::basiclu_obj_factorize(&obj, B.begin.data(), B.end.data(), B.index.data(), B.value.data()), 0);
  bi.clear();
  bx.clear();
  for (auto [i, v] : B.column(4)) {
    bi.push_back(i);
    bx.push_back(v);
  }
  ASSERT_EQ(ipcx::basiclu_obj_solve_for_update(&obj, static_cast<Int>(bi.size()), bi.data(), bx.data(), 'N', 0), 0);
  const Int p = 4;
  // With a count of 0 and no values, the transposed solve takes the unit vector of position p as
  // its right-hand side. The last argument 0 in both calls asks for no solution back; they just
  // prepare the update.
  ASSERT_EQ(ipcx::basiclu_obj_solve_for_update(&obj, 0, &p, nullptr, 'T', 0), 0);
  // Column 4 solved with B itself gives the unit vector of position 4, so 1.0 is the exact pivot
  // and the pivot error can be compared with zero.
  ASSERT_EQ(ipcx::basiclu_obj_update(&obj, 1.0), 0);
  EXPECT_EQ(obj.xstore[ipcx::BASICLU_NSYMPERM_TOTAL], 1);
  EXPECT_EQ(obj.xstore[ipcx::BASICLU_NFORREST], 0);
  EXPECT_EQ(obj.xstore[ipcx::BASICLU_PIVOT_ERROR], 0.0);
  ipcx::basiclu_obj_free(&obj);
}

}  // namespace

}  // namespace vavo_interior_point_lu_kernel_test
