// Oracles of the cut machinery on small MIPs whose integer part is enumerated: every cut of the
// tableau, path-aggregation and mod-k separators and every conflict cut holds for every feasible
// point and is violated by the LP point it came from; separation rounds keep every feasible point;
// cut-pool activities and the objective propagation agree with recomputation after random changes
// and backtracks; the GF(k) solver against exhaustion; the dynamic row matrix and the pool's
// storage rules; the order of the LP relaxation's fractional columns.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <typeinfo>

#include "vavo/mip/HgCutGeneration.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgDynamicRowMatrix.hpp"
#include "vavo/mip/HgGFkSolve.hpp"
#include "vavo/mip/HgLpAggregator.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgModkSeparator.hpp"
#include "vavo/mip/HgPathSeparator.hpp"
#include "vavo/mip/HgSeparation.hpp"
#include "vavo/mip/HgTableauSeparator.hpp"
#include "vavo/mip/HgTransformedLp.hpp"
#include "vavo/mip/mip_cut_oracle.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo_mip_mip_cuts_test {

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgDomain;
using vavo::HgDomainChange;
using vavo::HgVarType;
using Status = vavo::HgLpRelaxation::Status;

// The set-up MIP solver with what these tests read of it.
struct Fixture : mip_test::SetUpMip {
  using SetUpMip::SetUpMip;
  bool ready() const { return mip->modelStatus == vavo::HgModelStatus::kNotset; }
  vavo::HgMipSolverData& data() const { return *mip->mipData; }
};

// Small MIPs: up to 8 integer columns (binaries and small integers), up to 3 bounded continuous
// columns, knapsack-like, equality and mixed rows.
DenseMip randomMip(std::mt19937& rng, bool withContinuous) {
  DenseMip p;
  std::uniform_int_distribution<int> coef(-5, 9);
  const int nInt = 3 + static_cast<int>(rng() % 6);
  const int nCont = withContinuous ? 1 + static_cast<int>(rng() % 3) : 0;
  for (int j = 0; j < nInt; ++j) {
    const int kind = static_cast<int>(rng() % 4);
    p.colLower.push_back(kind == 3 ? -1 : 0);
    p.colUpper.push_back(kind <= 1 ? 1 : 2 + static_cast<double>(rng() % 2));
    p.type.push_back(HgVarType::kInteger);
    p.cost.push_back(static_cast<double>(static_cast<int>(rng() % 21) - 12));
  }
  for (int j = 0; j < nCont; ++j) {
    p.colLower.push_back(0);
    p.colUpper.push_back(1 + static_cast<double>(rng() % 8));
    p.type.push_back(HgVarType::kContinuous);
    p.cost.push_back(static_cast<double>(static_cast<int>(rng() % 11) - 6) * 0.5);
  }
  const int n = nInt + nCont;
  const int m = 2 + static_cast<int>(rng() % 4);
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    double maxAct = 0;
    for (int j = 0; j < n; ++j) {
      if (rng() % 4 == 0) continue;
      row[j] = i % 2 == 0 ? std::abs(coef(rng)) + 1 : coef(rng);
      if (p.type[j] == HgVarType::kContinuous && rng() % 2) row[j] *= 0.5;
      maxAct += std::max(row[j] * p.colLower[j], row[j] * p.colUpper[j]);
    }
    p.a.push_back(row);
    const int type = static_cast<int>(rng() % 5);
    const double rhs = std::floor(maxAct * (0.3 + 0.1 * static_cast<double>(rng() % 4)));
    if (type <= 2) {
      p.rowLower.push_back(-vavo::kHgInf);
      p.rowUpper.push_back(rhs + (type == 2 ? 0.5 : 0));
    } else if (type == 3) {
      p.rowLower.push_back(rhs - 3);
      p.rowUpper.push_back(vavo::kHgInf);
    } else {
      p.rowLower.push_back(rhs);
      p.rowUpper.push_back(rhs);
    }
  }
  return p;
}

double cutViolation(const std::vector<int>& inds, const std::vector<double>& vals, double rhs,
                    const std::vector<double>& x) {
  double act = -rhs;
  for (size_t k = 0; k < inds.size(); ++k) act += vals[k] * x[inds[k]];
  return act;
}

void poolCut(const vavo::HgCutPool& pool, int slot, std::vector<int>& inds, std::vector<double>& vals) {
  int len;
  const int* ci;
  const double* cv;
  pool.getCut(slot, len, ci, cv);
  inds.assign(ci, ci + len);
  vals.assign(cv, cv + len);
}

// The problem the MIP solves: its (presolved) model inside the global domain, which may hold dual
// reductions that keep an optimal point but not every feasible one.
DenseMip solverProblem(const vavo::HgMipSolver& mip) {
  const vavo::HgLp& lp = *mip.model;
  const HgDomain& dom = mip.mipData->domain;
  DenseMip p;
  p.a.assign(lp.num_row_, std::vector<double>(lp.num_col_, 0.0));
  for (int j = 0; j < lp.num_col_; ++j)
    for (int k = lp.a_matrix_.start_[j]; k < lp.a_matrix_.start_[j + 1]; ++k)
      p.a[lp.a_matrix_.index_[k]][j] = lp.a_matrix_.value_[k];
  p.rowLower = lp.row_lower_;
  p.rowUpper = lp.row_upper_;
  p.cost = lp.col_cost_;
  p.offset = lp.offset_;
  p.type = lp.integrality_;
  for (int j = 0; j < lp.num_col_; ++j) {
    const bool integer = p.type[j] != HgVarType::kContinuous;
    p.colLower.push_back(integer ? std::ceil(dom.colLower[j] - 1e-9) : dom.colLower[j]);
    p.colUpper.push_back(integer ? std::floor(dom.colUpper[j] + 1e-9) : dom.colUpper[j]);
  }
  return p;
}

bool solveRootLp(Fixture& f) {
  vavo::HgMipSolverData& d = f.data();
  d.lpRelaxation.loadModel();
  d.domain.clearChangedCols();
  const Status st = d.evaluateRootLp();
  return st == Status::kOptimumFound && !d.lpRelaxation.getFractionalIntegers().empty() &&
         d.mipSolver.modelStatus == vavo::HgModelStatus::kNotset;
}

// Stable sets on odd cycles with chords and weights: their tight integral rows need mod-k cuts.
DenseMip oddCycleMip(std::mt19937& rng) {
  DenseMip p;
  const int n = 5 + 2 * static_cast<int>(rng() % 3);
  for (int j = 0; j < n; ++j) {
    p.colLower.push_back(0);
    p.colUpper.push_back(rng() % 4 == 0 ? 2 : 1);
    p.type.push_back(HgVarType::kInteger);
    p.cost.push_back(-1.0 - static_cast<double>(rng() % 3));
  }
  for (int j = 0; j < n; ++j) {
    std::vector<double> row(n, 0.0);
    row[j] = row[(j + 1) % n] = 1;
    if (rng() % 3 == 0) row[(j + 3) % n] = 2;
    p.a.push_back(row);
    p.rowLower.push_back(-vavo::kHgInf);
    p.rowUpper.push_back(row[(j + 3) % n] != 0 || p.colUpper[j] > 1 ? 3 : 1);
  }
  return p;
}

std::vector<DenseMip> cutModels(std::mt19937& rng, int count) {
  std::vector<DenseMip> out;
  for (int t = 0; t < count; ++t) out.push_back(t % 5 == 4 ? oddCycleMip(rng) : randomMip(rng, t % 2 == 1));
  // A few of the classic families at a size the enumeration still covers.
  for (auto family : {mip_test::Family::kKnapsack, mip_test::Family::kCovering, mip_test::Family::kPacking,
                      mip_test::Family::kAssignment, mip_test::Family::kFacility})
    for (int r = 0; r < 2; ++r) {
      DenseMip p = mip_test::generate(family, rng, family == mip_test::Family::kFacility ? 8 : 10);
      if (p.maximise) {
        for (double& c : p.cost) c = -c;
        p.maximise = false;
      }
      out.push_back(p);
    }
  return out;
}

// The oracle itself on a mixed model with a known feasible set: x binary, 0 <= y <= 3, y <= 3x,
// y >= 1, cost y (so x = 1 and 1 <= y <= 3). A vacuous oracle passes every cut.
TEST(MipCuts, FeasiblePointsOracleOnAKnownMixedModel) {
  DenseMip p;
  p.colLower = {0, 0};
  p.colUpper = {1, 3};
  p.type = {HgVarType::kInteger, HgVarType::kContinuous};
  p.cost = {0, 1};
  p.a = {{-3, 1}, {0, 1}};
  p.rowLower = {-vavo::kHgInf, 1};
  p.rowUpper = {0, vavo::kHgInf};
  mip_test::FeasiblePoints points(p);
  ASSERT_TRUE(points.valid());
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points.minObjective(0), 1.0);
  EXPECT_DOUBLE_EQ(points.optimum(), 1.0);
  struct Case {
    std::vector<int> inds;
    std::vector<double> vals;
    double rhs, cap;
    bool holds;
  };
  const Case cases[] = {
      {{0}, {-1}, -1, INFINITY, true},   // x >= 1
      {{0}, {1}, 0, INFINITY, false},    // x <= 0
      {{1}, {1}, 3, INFINITY, true},     // y <= 3
      {{1}, {1}, 2, INFINITY, false},    // y <= 2 misses y = 3
      {{1}, {1}, 2, 1.5, true},          // ... but holds below the objective cap 1.5
      {{1}, {-1}, -1.5, 1.25, false},    // y >= 1.5 misses y = 1 below the cap
      {{0, 1}, {-2, 1}, 1, INFINITY, true},  // y - 2x <= 1
      {{0, 1}, {-1, 1}, 1, INFINITY, false}, // y - x <= 1 misses y = 3
  };
  for (const Case& c : cases) EXPECT_EQ(points.holds(c.inds, c.vals, c.rhs, c.cap), c.holds) << c.rhs << " " << c.cap;
}

TEST(MipCuts, SeparatorCutsHoldForEveryFeasiblePointAndCutOffTheirLpPoint) {
  std::mt19937 rng(11);
  std::map<std::string, int> found;
  for (const DenseMip& p : cutModels(rng, 50)) {
    Fixture f(p.toLp());
    if (!f.ready() || !solveRootLp(f)) continue;
    mip_test::FeasiblePoints points(solverProblem(*f.mip));
    if (!points.valid()) continue;
    vavo::HgMipSolverData& d = f.data();
    vavo::HgLpRelaxation& lp = d.lpRelaxation;
    const std::vector<double> x = lp.getSolution().col_value;
    vavo::HgTransformedLp transformed(lp, d.implications);
    ASSERT_FALSE(d.domain.infeasible);
    vavo::HgLpAggregator aggregator(lp);
    std::vector<std::unique_ptr<vavo::HgSeparator>> separators;
    separators.emplace_back(new vavo::HgTableauSeparator(*f.mip, vavo::kTableauSepaString));
    separators.emplace_back(new vavo::HgPathSeparator(*f.mip, vavo::kPathAggrSepaString));
    separators.emplace_back(new vavo::HgModkSeparator(*f.mip, vavo::kModKSepaString));
    for (auto& sep : separators) {
      const int before = d.cutPool.numSlots();
      sep->run(lp, aggregator, transformed, d.cutPool);
      std::vector<int> inds;
      std::vector<double> vals;
      for (int slot = before; slot < d.cutPool.numSlots(); ++slot) {
        SCOPED_TRACE(std::string(typeid(*sep).name()) + " slot " + std::to_string(slot));
        poolCut(d.cutPool, slot, inds, vals);
        const double rhs = d.cutPool.cutRhs[slot];
        // Global bound changes during the round (propagation of the new cuts, clique fixings) can
        // leave the LP point outside the domain; a cut tightened against those bounds owes it no
        // violation.
        bool inside = true;
        for (size_t j = 0; j < x.size(); ++j)
          inside = inside && x[j] >= d.domain.colLower[j] - d.feasibilityTolerance &&
                   x[j] <= d.domain.colUpper[j] + d.feasibilityTolerance;
        if (inside) EXPECT_GT(cutViolation(inds, vals, rhs, x), d.feasibilityTolerance);
        EXPECT_TRUE(points.holds(inds, vals, rhs));
        ++found[typeid(*sep).name()];
      }
    }
  }
  for (const char* name : {typeid(vavo::HgTableauSeparator).name(), typeid(vavo::HgPathSeparator).name(),
                           typeid(vavo::HgModkSeparator).name()})
    EXPECT_GT(found[name], 5) << name;
}

}  // namespace

namespace {

// Cut generation alone: each model row (as <=, and a >= row negated) is a base inequality.
TEST(MipCuts, CutsFromSingleRowsHoldForEveryFeasiblePoint) {
  std::mt19937 rng(21);
  int cuts = 0;
  for (const DenseMip& model : cutModels(rng, 40)) {
    Fixture f(model.toLp());
    if (!f.ready() || !solveRootLp(f)) continue;
    const DenseMip p = solverProblem(*f.mip);
    mip_test::FeasiblePoints points(p);
    if (!points.valid()) continue;
    vavo::HgMipSolverData& d = f.data();
    vavo::HgLpRelaxation& lp = d.lpRelaxation;
    vavo::HgTransformedLp transformed(lp, d.implications);
    for (size_t i = 0; i < p.a.size(); ++i)
      for (int side = 0; side < 2; ++side) {
        const double bound = side == 0 ? p.rowUpper[i] : -p.rowLower[i];
        if (!std::isfinite(bound)) continue;
        std::vector<int> inds;
        std::vector<double> vals;
        for (size_t j = 0; j < p.a[i].size(); ++j)
          if (p.a[i][j] != 0) {
            inds.push_back(static_cast<int>(j));
            vals.push_back(side == 0 ? p.a[i][j] : -p.a[i][j]);
          }
        double rhs = bound;
        vavo::HgCutGeneration gen(lp, d.cutPool);
        if (!gen.generateCut(transformed, inds, vals, rhs, false)) continue;
        ++cuts;
        SCOPED_TRACE("row " + std::to_string(i) + " side " + std::to_string(side));
        EXPECT_TRUE(points.holds(inds, vals, rhs));
      }
  }
  EXPECT_GT(cuts, 10);
}

}  // namespace


namespace {

// ---------------------------------------------------------------------------------------------------
// Linear systems over GF(k)

template <unsigned k>
void checkGFk(std::mt19937& rng, int& solvable, int& reports) {
  const int rows = 1 + static_cast<int>(rng() % 5), cols = 1 + static_cast<int>(rng() % 6);
  std::vector<std::vector<int64_t>> A(rows, std::vector<int64_t>(cols, 0));
  for (auto& row : A)
    for (auto& a : row)
      if (rng() % 3 != 0) a = static_cast<int64_t>(rng() % 19) - 9;
  std::vector<unsigned> b(rows);
  for (auto& v : b) v = static_cast<unsigned>(rng() % k);
  std::vector<int64_t> values;
  std::vector<int> rowIndex, starts{0};
  for (int j = 0; j < cols; ++j) {
    for (int i = 0; i < rows; ++i)
      if (A[i][j] != 0) {
        values.push_back(A[i][j]);
        rowIndex.push_back(i);
      }
    starts.push_back(static_cast<int>(values.size()));
  }
  vavo::HgGFkSolve solver;
  solver.loadColumnwise<k>(values, rowIndex, starts, rows);
  for (int i = 0; i < rows; ++i) solver.setRowRhs(i, b[i]);
  int reported = 0;
  auto residue = [](int64_t v) { return static_cast<unsigned>(((v % static_cast<int64_t>(k)) + k) % k); };
  solver.solve<k, 1>([&](std::vector<vavo::HgGFkSolve::SolutionEntry>& u, int) {
    ++reported;
    std::vector<unsigned> w(cols, 0);
    for (size_t t = 0; t < u.size(); ++t) {
      ASSERT_GE(u[t].multiplier, 1u);
      ASSERT_LT(u[t].multiplier, k);
      if (t > 0) ASSERT_LT(u[t - 1].columnIndex, u[t].columnIndex);
      w[u[t].columnIndex] = u[t].multiplier;
    }
    for (int i = 0; i < rows; ++i) {
      int64_t sum = 0;
      for (int j = 0; j < cols; ++j) sum += A[i][j] * static_cast<int64_t>(w[j]);
      ASSERT_EQ(residue(sum), b[i]) << "k " << k << " row " << i;
    }
  });
  // Exhaustion decides whether a solution exists; a nonzero right-hand side needs a nonzero one.
  bool exists = false, zeroRhs = true;
  for (unsigned v : b) zeroRhs = zeroRhs && v == 0;
  std::vector<unsigned> w(cols, 0);
  for (;;) {
    bool ok = true;
    for (int i = 0; i < rows && ok; ++i) {
      int64_t sum = 0;
      for (int j = 0; j < cols; ++j) sum += A[i][j] * static_cast<int64_t>(w[j]);
      ok = residue(sum) == b[i];
    }
    exists = exists || ok;
    int j = 0;
    for (; j < cols; ++j) {
      if (++w[j] < k) break;
      w[j] = 0;
    }
    if (j == cols) break;
  }
  if (zeroRhs) {
    EXPECT_EQ(reported, 0);
  } else {
    EXPECT_EQ(reported > 0, exists) << "k " << k;
  }
  solvable += exists && !zeroRhs;
  reports += reported;
}

TEST(MipGFkSolve, SolutionsSatisfyTheSystemAndNoSolutionHoldsByExhaustion) {
  std::mt19937 rng(3);
  int solvable = 0, reports = 0;
  for (int t = 0; t < 150; ++t) {
    checkGFk<2>(rng, solvable, reports);
    checkGFk<3>(rng, solvable, reports);
    checkGFk<5>(rng, solvable, reports);
    checkGFk<7>(rng, solvable, reports);
  }
  EXPECT_GT(solvable, 100);
  EXPECT_GT(reports, solvable);
  // A stop test that holds at once prevents every report.
  vavo::HgGFkSolve solver;
  solver.loadColumnwise<3>(std::vector<int64_t>{1, 2}, std::vector<int>{0, 0}, std::vector<int>{0, 1, 2}, 1);
  solver.setRowRhs(0, 1);
  solver.stopCallback = [] { return true; };
  int reported = 0;
  solver.solve<3, 1>([&](std::vector<vavo::HgGFkSolve::SolutionEntry>&, int) { ++reported; });
  EXPECT_EQ(reported, 0);
}

// ---------------------------------------------------------------------------------------------------
// The dynamic row matrix

std::vector<int> columnWalk(const vavo::HgDynamicRowMatrix& m, int col, bool positive) {
  std::vector<int> rows;
  if (positive)
    m.forEachPositive(col, [&](int row, double) { rows.push_back(row); });
  else
    m.forEachNonPositive(col, [&](int row, double) { rows.push_back(row); });
  return rows;
}

TEST(MipDynamicRowMatrix, BestFitReuseSlotStackAndColumnLists) {
  vavo::HgDynamicRowMatrix m(6);
  const int cols[] = {0, 1, 2, 3, 4};
  const double vals[] = {1, -1, 2, 0.0, 3};
  const int r0 = m.addRow(cols, vals, 5, true);
  const int r1 = m.addRow(cols, vals, 2, true);
  EXPECT_EQ(columnWalk(m, 0, true), (std::vector<int>{r1, r0}));  // most recently linked first
  EXPECT_EQ(columnWalk(m, 1, false), (std::vector<int>{r1, r0}));
  EXPECT_EQ(columnWalk(m, 3, false), (std::vector<int>{r0}));  // a zero coefficient is non-positive
  m.removeRow(r0);
  EXPECT_EQ(columnWalk(m, 0, true), (std::vector<int>{r1}));
  const int r2 = m.addRow(cols, vals, 3, false);
  EXPECT_EQ(r2, r0);
  EXPECT_EQ(m.rowStart(r2), 0);
  EXPECT_EQ(m.freeEntryBlocks.count(std::make_pair(2, 3)), 1u);
  const int r3 = m.addRow(cols, vals, 2, false);
  EXPECT_EQ(m.rowStart(r3), 3);  // exactly the remainder
  EXPECT_TRUE(m.freeEntryBlocks.empty());
  EXPECT_EQ(columnWalk(m, 1, false), (std::vector<int>{r1}));  // unlinked rows are in no list
  // Adjacent freed blocks are not merged; freed slots come back last-in first-out.
  m.removeRow(r2);
  m.removeRow(r3);
  const int r4 = m.addRow(cols, vals, 5, false);
  EXPECT_EQ(m.rowStart(r4), 7);
  EXPECT_EQ(r4, r3);
  const int r5 = m.addRow(cols, vals, 1, false);
  EXPECT_EQ(r5, r2);
  EXPECT_EQ(m.rowStart(r5), 3);  // the shortest block that fits
  // Unlinking takes a row out of every walk, once; removing it afterwards leaves the lists alone.
  m.unlinkColumns(r1);
  m.unlinkColumns(r1);
  EXPECT_TRUE(columnWalk(m, 0, true).empty());
  EXPECT_TRUE(columnWalk(m, 1, false).empty());
  m.removeRow(r1);
  // An empty row gets a slot and an empty range, and only an empty row takes its block of 0.
  const int e = m.addRow(nullptr, nullptr, 0, true);
  EXPECT_EQ(m.rowLength(e), 0);
  const int eStart = m.rowStart(e);
  m.removeRow(e);
  EXPECT_EQ(m.freeEntryBlocks.count(std::make_pair(0, eStart)), 1u);
  EXPECT_EQ(m.rowStart(m.addRow(cols, vals, 1, false)), eStart);  // the block of 0 does not serve it
  EXPECT_EQ(m.freeEntryBlocks.count(std::make_pair(0, eStart)), 1u);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------------
// The cut pool

DenseMip binaryModel(int n) {
  DenseMip p;
  for (int j = 0; j < n; ++j) {
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.type.push_back(HgVarType::kInteger);
    p.cost.push_back(-1.0 - j);
  }
  p.a.push_back(std::vector<double>(n, 1.0));
  p.rowLower.push_back(-vavo::kHgInf);
  p.rowUpper.push_back(n - 1);
  return p;
}

int addCut(vavo::HgCutPool& pool, const vavo::HgMipSolver& mip, std::vector<int> inds, std::vector<double> vals,
           double rhs, bool propagate = true) {
  return pool.addCut(mip, inds.data(), vals.data(), static_cast<int>(inds.size()), rhs, false, propagate, false,
                     false);
}

TEST(MipCutPool, DuplicatesAgingAndSeparationOfStoredCuts) {
  Fixture f(binaryModel(6).toLp());
  ASSERT_TRUE(f.ready());
  vavo::HgCutPool& pool = f.data().cutPool;
  const vavo::HgMipSolver& mip = *f.mip;
  ASSERT_EQ(pool.ageLimit, 30);
  // The caller's arrays come back sorted; multiples by a positive factor are duplicates whatever
  // the right-hand side, the negation is not.
  std::vector<int> inds{3, 1};
  std::vector<double> vals{1, 2};
  const int a = pool.addCut(mip, inds.data(), vals.data(), 2, 2, false, true, false, false);
  ASSERT_GE(a, 0);
  EXPECT_EQ(inds, (std::vector<int>{1, 3}));
  EXPECT_EQ(vals, (std::vector<double>{2, 1}));
  EXPECT_EQ(pool.cutAge[a], 25);
  EXPECT_EQ(addCut(pool, mip, {1, 3}, {4, 2}, 4), -1);
  EXPECT_EQ(addCut(pool, mip, {1, 3}, {2, 1}, 1), -1);
  const int neg = addCut(pool, mip, {1, 3}, {-2, -1}, 0);
  EXPECT_GE(neg, 0);
  EXPECT_NEAR(pool.getParallelism(a, neg), -1.0, 1e-12);
  const int e1 = addCut(pool, mip, {}, {}, 1), e2 = addCut(pool, mip, {}, {}, 1);
  EXPECT_GE(e1, 0);
  EXPECT_GE(e2, 0);  // an empty cut is never a duplicate
  // Aging: a new cut starts five short of the limit and goes on the sixth step.
  for (int step = 0; step < 5; ++step) pool.performAging();
  EXPECT_TRUE(pool.isStored(a));
  EXPECT_EQ(pool.cutAge[a], 30);
  pool.performAging();
  EXPECT_FALSE(pool.isStored(a));
  EXPECT_EQ(pool.getNumCuts(), 0);
  // The freed slot is reused; separation ages satisfied cuts, moves violated ones into the batch
  // (parallel ones only once) and a cut that leaves the LP sorts again at age 1.
  const int c1 = addCut(pool, mip, {0, 1}, {1, 1}, 1);
  const int c2 = addCut(pool, mip, {0, 1, 2}, {1, 1, 0.1}, 1);
  const int c3 = addCut(pool, mip, {4, 5}, {1, 1}, 1);
  const int c4 = addCut(pool, mip, {2, 3}, {1, 1}, 1);
  std::vector<double> x{0.9, 0.9, 0.5, 0.5, 0.9, 0.9};
  vavo::HgCutSet batch;
  pool.separate(x, f.data().domain, batch, 1e-6);
  ASSERT_EQ(batch.numCuts(), 2);  // c1 and c2 are parallel, c4 is satisfied
  EXPECT_EQ(pool.getNumLpCuts(), 2);
  EXPECT_EQ(batch.rowStarts.back(), static_cast<int>(batch.columnIndices.size()));
  EXPECT_EQ(pool.cutAge[c4], 26);
  for (int slot : batch.cutSlots) EXPECT_EQ(pool.cutAge[slot], -1);
  pool.lpCutRemoved(batch.cutSlots[0]);
  EXPECT_EQ(pool.cutAge[batch.cutSlots[0]], 1);
  EXPECT_EQ(pool.getNumLpCuts(), 1);
  int histogram = 0;
  for (int v : pool.ageHistogram) histogram += v;
  EXPECT_EQ(histogram, pool.getNumCuts() - pool.getNumLpCuts());
}

TEST(MipCutPool, SmallAgeLimitsAndTheRestartBatch) {
  const DenseMip p = binaryModel(4);
  vavo::HgCallback callback;
  vavo::HgOptions options;
  options.presolve = "false";
  options.output_flag = false;
  options.mip_pool_age_limit = 3;
  vavo::HgSolution start;
  const vavo::HgLp lp = p.toLp();
  auto mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
  mip->runMipPresolve(-1);
  mip->mipData->runSetup();
  vavo::HgCutPool& pool = mip->mipData->cutPool;
  const int a = addCut(pool, *mip, {0, 1}, {1, 1}, 1);
  const int b = addCut(pool, *mip, {2, 3}, {1, 1}, 1);
  EXPECT_EQ(pool.cutAge[a], 0);
  vavo::HgCutSet batch;
  pool.separateLpCutsAfterRestart(batch);
  EXPECT_EQ(batch.cutSlots, (std::vector<int>{a, b}));
  EXPECT_EQ(pool.getNumLpCuts(), 2);
  for (int v : pool.ageHistogram) EXPECT_EQ(v, 0);
}

// A domain's view of its pool against the cuts recomputed from the bounds. Only linked cuts follow
// the bounds; a copy of the global domain keeps the others at the activity it was copied with.
int expectActivitiesCurrent(const HgDomain& dom, const vavo::HgCutPool& pool) {
  if (dom.infeasible) return 0;
  int checked = 0;
  const HgDomain::CutpoolPropagation& prop = dom.cutPoolPropagators[0];
  for (int slot = 0; slot < static_cast<int>(prop.cutFlags.size()); ++slot) {
    if ((prop.cutFlags[slot] & HgDomain::CutpoolPropagation::kDeleted) || !pool.isStored(slot)) continue;
    if (!dom.isGlobalDomain() && !pool.cutMatrix.isLinked(slot)) continue;
    std::vector<int> inds;
    std::vector<double> vals;
    poolCut(pool, slot, inds, vals);
    int ninf = 0;
    double act = 0;
    for (size_t k = 0; k < inds.size(); ++k) {
      const double b = vals[k] > 0 ? dom.colLower[inds[k]] : dom.colUpper[inds[k]];
      if (std::isinf(b))
        ++ninf;
      else
        act += vals[k] * b;
    }
    EXPECT_EQ(prop.cutInfCount[slot], ninf) << "slot " << slot;
    EXPECT_NEAR(static_cast<double>(prop.cutActivity[slot]), act, 1e-9 * std::max(1.0, std::fabs(act)))
        << "slot " << slot;
    ++checked;
  }
  return checked;
}

TEST(MipCutPool, PropagatorActivitiesAgreeWithRecomputationAfterChangesAndBacktracks) {
  std::mt19937 rng(17);
  int tracked = 0, propagatedChanges = 0;
  for (int t = 0; t < 20; ++t) {
    DenseMip p = randomMip(rng, true);
    // Columns with an infinite bound exercise the counts of infinite contributions.
    p.colUpper.back() = vavo::kHgInf;
    p.colLower[p.colLower.size() - 2] = -vavo::kHgInf;
    for (auto& row : p.a) row.back() = row[row.size() - 2] = 0;
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.presolve = "false";
    options.output_flag = false;
    options.mip_pool_age_limit = 2;
    vavo::HgSolution start;
    const vavo::HgLp lp = p.toLp();
    auto mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    mip->runMipPresolve(-1);
    mip->mipData->runSetup();
    if (mip->modelStatus != vavo::HgModelStatus::kNotset) continue;
    vavo::HgMipSolverData& d = *mip->mipData;
    vavo::HgCutPool& pool = d.cutPool;
    const int n = lp.num_col_;
    auto randomCut = [&]() {
      std::vector<int> inds;
      std::vector<double> vals;
      for (int j = 0; j < n; ++j)
        if (rng() % 2) {
          inds.push_back(j);
          vals.push_back(static_cast<double>(static_cast<int>(rng() % 9) - 4) + 0.5);
        }
      addCut(pool, *mip, inds, vals, 5.0 + static_cast<double>(rng() % 20), rng() % 4 != 0);
    };
    for (int c = 0; c < 15; ++c) randomCut();
    std::vector<HgDomain> locals{d.domain, d.domain};
    for (int step = 0; step < 200; ++step) {
      HgDomain& dom = locals[rng() % 2];
      const int op = static_cast<int>(rng() % 10);
      if (op < 5) {
        const int col = static_cast<int>(rng() % n);
        const double l = dom.colLower[col], u = dom.colUpper[col];
        if (l == u) continue;
        double v;
        if (std::isinf(l) || std::isinf(u))
          v = std::isinf(l) ? (std::isinf(u) ? 0.0 : u - 1) : l + 1;
        else
          v = l + (u - l) * (0.25 + 0.5 * static_cast<double>(rng() % 2));
        if (mip->model->integrality_[col] != HgVarType::kContinuous) v = std::round(v);
        const size_t before = dom.domainChangeStack.size();
        dom.changeBound(HgDomainChange{v, col, rng() % 2 ? HgBoundType::kLower : HgBoundType::kUpper},
                        HgDomain::Reason::branching());
        dom.propagate();
        propagatedChanges += static_cast<int>(dom.domainChangeStack.size() - before) - 1;
      } else if (op < 8) {
        if (!dom.branchPositions.empty() || dom.infeasible) dom.backtrack();
      } else if (op == 8) {
        randomCut();
      } else {
        pool.performAging();
      }
      if (dom.infeasible) dom.backtrack();
      for (const HgDomain* check : {&d.domain, &locals[0], &locals[1]}) {
        SCOPED_TRACE("model " + std::to_string(t) + " step " + std::to_string(step) + " op " + std::to_string(op) +
                     " domain " + std::to_string(check == &d.domain ? 0 : check == &locals[0] ? 1 : 2));
        tracked += expectActivitiesCurrent(*check, pool);
        if (::testing::Test::HasFailure()) return;
      }
    }
    EXPECT_EQ(pool.propagators.size(), 3u);
  }
  EXPECT_GT(tracked, 10000);
  EXPECT_GT(propagatedChanges, 10);
}

// A domain propagating two pools: a bound change that one pool finds infeasible is undone in the
// other pool's activities as well, whatever the numbers of the cuts involved. x0 + x1 <= 1 is cut 1
// of the first pool; the second holds x0 + x2 <= 1.5 (cut 0) and x0 <= 1 (cut 1, first in x0's list).
TEST(MipCutPool, AnInfeasibilityOfOnePoolLeavesTheOtherPoolsActivitiesCurrent) {
  Fixture f(binaryModel(3).toLp());
  ASSERT_TRUE(f.ready());
  const vavo::HgMipSolver& mip = *f.mip;
  vavo::HgCutPool second(3, 30, 10000);
  HgDomain local = f.data().domain;
  local.addCutpool(second);
  ASSERT_EQ(local.cutPoolPropagators.size(), 2u);
  addCut(f.data().cutPool, mip, {2}, {1}, 1);
  ASSERT_EQ(addCut(f.data().cutPool, mip, {0, 1}, {1, 1}, 1), 1);
  ASSERT_EQ(addCut(second, mip, {0, 2}, {1, 1}, 1.5), 0);
  ASSERT_EQ(addCut(second, mip, {0}, {1}, 1), 1);
  local.changeBound(HgDomainChange{1.0, 1, HgBoundType::kLower}, HgDomain::Reason::branching());
  ASSERT_FALSE(local.infeasible);
  local.changeBound(HgDomainChange{1.0, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  ASSERT_TRUE(local.infeasible);
  EXPECT_EQ(local.infeasibleReason.type, 0);
  EXPECT_EQ(local.infeasibleReason.index, 1);
  local.backtrack();
  ASSERT_FALSE(local.infeasible);
  ASSERT_EQ(local.colLower[0], 0.0);
  const HgDomain::CutpoolPropagation& p = local.cutPoolPropagators[1];
  EXPECT_EQ(static_cast<double>(p.cutActivity[0]), 0.0);
  EXPECT_EQ(static_cast<double>(p.cutActivity[1]), 0.0);
  // With x0 = 0, x2 = 1 meets x0 + x2 <= 1.5.
  local.changeBound(HgDomainChange{1.0, 2, HgBoundType::kLower}, HgDomain::Reason::branching());
  local.propagate();
  EXPECT_FALSE(local.infeasible);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------------
// Objective propagation

// Two clique partitions of binary cost columns (one with mixed signs, its clique written on the
// literals), an unpartitioned binary, a small integer and a continuous column, and random rows.
DenseMip partitionModel(std::mt19937& rng) {
  DenseMip p;
  auto col = [&](double lo, double up, double c, HgVarType t) {
    p.colLower.push_back(lo);
    p.colUpper.push_back(up);
    p.cost.push_back(c);
    p.type.push_back(t);
  };
  auto cost = [&]() { return static_cast<double>(static_cast<int>(rng() % 13) - 6); };
  for (int j = 0; j < 3; ++j) col(0, 1, -1.0 - static_cast<double>(rng() % 5), HgVarType::kInteger);
  for (int j = 0; j < 3; ++j) {
    double c = cost();
    if (c == 0) c = 1;
    col(0, 1, c, HgVarType::kInteger);
  }
  col(0, 1, cost() + 0.5, HgVarType::kInteger);
  col(0, 3, cost() + 0.5, HgVarType::kInteger);
  col(-2, 5, cost() * 0.25 + 0.125, HgVarType::kContinuous);
  const int n = static_cast<int>(p.cost.size());
  auto row = [&](std::vector<double> a, double lo, double up) {
    a.resize(n, 0.0);
    p.a.push_back(a);
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
  };
  row({1, 1, 1}, -vavo::kHgInf, 1);
  std::vector<double> lit(n, 0.0);
  double rhs = 1;
  for (int j = 3; j < 6; ++j) {
    lit[j] = p.cost[j] < 0 ? 1 : -1;
    if (p.cost[j] > 0) rhs -= 1;
  }
  row(lit, -vavo::kHgInf, rhs);
  for (int i = 0; i < 2; ++i) {
    std::vector<double> a(n);
    for (double& v : a) v = rng() % 3 == 0 ? 0 : static_cast<double>(static_cast<int>(rng() % 9) - 3);
    row(a, -vavo::kHgInf, 4 + static_cast<double>(rng() % 6));
  }
  return p;
}

// Installs the two partitions in the MIP's objective function (binary cost columns first, the
// partitions first among them).
void installPartitions(vavo::HgMipSolverData& d, const vavo::HgLp& model) {
  vavo::HgObjectiveFunction& of = d.objectiveFunction;
  of.costColumns.clear();
  for (int j : {0, 1, 2, 3, 4, 5, 6, 7, 8})
    if (model.col_cost_[j] != 0) of.costColumns.push_back(j);
  ASSERT_EQ(of.costColumns.size(), 9u);
  of.costValues.clear();
  for (int j : of.costColumns) of.costValues.push_back(model.col_cost_[j]);
  of.binaryCostCount = 7;
  of.integerCostCount = 8;
  of.partitionStarts = {0, 3, 6};
  of.partitionPosition.assign(model.num_col_, -1);
  for (int i = 0; i < 6; ++i) of.partitionPosition[of.costColumns[i]] = i;
}

double objectiveLowerBound(const HgDomain& dom, const vavo::HgLp& model, int& ninf) {
  double lb = 0;
  ninf = 0;
  for (int k = 0; k < 2; ++k) {
    double best = 0;
    for (int j = 3 * k; j < 3 * k + 3; ++j) {
      const double c = model.col_cost_[j];
      if (c > 0) lb += c;
      const bool canBeOne = c > 0 ? dom.colLower[j] == 0.0 : dom.colUpper[j] == 1.0;
      if (canBeOne) best = std::max(best, std::fabs(c));
    }
    lb -= best;
  }
  for (int j = 6; j < model.num_col_; ++j) {
    const double c = model.col_cost_[j];
    const double b = c > 0 ? dom.colLower[j] : dom.colUpper[j];
    if (std::isinf(b))
      ++ninf;
    else
      lb += c * b;
  }
  return lb;
}

TEST(MipObjectivePropagation, BoundAgreesWithRecomputationAndKeepsEveryPointBelowTheCutoff) {
  std::mt19937 rng(29);
  int tightened = 0, infeasible = 0, checks = 0;
  for (int t = 0; t < 16; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    Fixture f(partitionModel(rng).toLp());
    if (!f.ready()) continue;
    vavo::HgMipSolverData& d = f.data();
    const vavo::HgLp& model = *f.mip->model;
    installPartitions(d, model);
    if (HasFatalFailure()) return;
    mip_test::FeasiblePoints points(solverProblem(*f.mip));
    ASSERT_TRUE(points.valid());
    if (points.empty()) continue;
    const double optimum = points.optimum();
    for (int trial = 0; trial < 6; ++trial) {
      HgDomain dom = d.domain;
      dom.objectivePropagation = HgDomain::ObjectivePropagation(&dom);
      const double cutoff = optimum + 0.5 * static_cast<double>(rng() % 8);
      d.upperLimit = trial == 0 ? vavo::kHgInf : cutoff;
      for (int step = 0; step < 10 && !dom.infeasible; ++step) {
        int ninf;
        const double lb = objectiveLowerBound(dom, model, ninf);
        EXPECT_EQ(dom.objectivePropagation.infiniteContributions, ninf);
        EXPECT_NEAR(dom.objectivePropagation.getObjectiveLower(), lb, 1e-9);
        ++checks;
        if (rng() % 3 == 0 && !dom.branchPositions.empty()) {
          dom.backtrack();
          continue;
        }
        const int col = static_cast<int>(rng() % 8);
        if (dom.colLower[col] == dom.colUpper[col]) continue;
        const bool up = rng() % 2;
        dom.changeBound(up ? HgDomainChange{dom.colLower[col] + 1, col, HgBoundType::kLower}
                           : HgDomainChange{dom.colUpper[col] - 1, col, HgBoundType::kUpper},
                        HgDomain::Reason::branching());
        if (dom.infeasible) {
          dom.backtrack();
          continue;
        }
        // Every feasible point inside the domain with objective at most the cutoff survives.
        std::vector<size_t> inside;
        for (size_t a = 0; a < points.size(); ++a) {
          const auto& x = points.integerPart(a);
          bool in = points.minObjective(a) <= d.upperLimit + 1e-9;
          for (int j : points.integerColumns()) in = in && x[j] >= dom.colLower[j] && x[j] <= dom.colUpper[j];
          if (in) inside.push_back(a);
        }
        const size_t before = dom.domainChangeStack.size();
        dom.objectivePropagation.propagate();
        if (dom.infeasible) {
          ++infeasible;
          EXPECT_TRUE(inside.empty());
          dom.backtrack();
          continue;
        }
        tightened += dom.domainChangeStack.size() > before;
        for (size_t a : inside)
          for (int j : points.integerColumns()) {
            EXPECT_GE(points.integerPart(a)[j], dom.colLower[j]);
            EXPECT_LE(points.integerPart(a)[j], dom.colUpper[j]);
          }
        // The explanation constraint holds for those points too (their continuous part at its
        // most favourable value).
        if (d.upperLimit < vavo::kHgInf) {
          const double* vals;
          const int* cols;
          int len;
          double rhs;
          dom.objectivePropagation.getPropagationConstraint(static_cast<int>(dom.domainChangeStack.size()) - 1, vals,
                                                            cols, len, rhs, -1);
          std::vector<int> inds(cols, cols + len);
          std::vector<double> coefs(vals, vals + len);
          EXPECT_TRUE(points.holds(inds, coefs, rhs, d.upperLimit));
        }
      }
    }
  }
  EXPECT_GT(checks, 100);
  EXPECT_GT(tightened, 10);
  EXPECT_GT(infeasible, 3);
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------------
// Conflict cuts and whole separation rounds

TEST(MipCuts, ConflictCutsFromDualProofsHoldForEveryPointBelowTheCutoff) {
  std::mt19937 rng(31);
  int infeasibleProofs = 0, boundProofs = 0, cuts = 0;
  for (const DenseMip& model : cutModels(rng, 40)) {
    Fixture f(model.toLp());
    if (!f.ready() || !solveRootLp(f)) continue;
    vavo::HgMipSolverData& d = f.data();
    mip_test::FeasiblePoints points(solverProblem(*f.mip));
    if (!points.valid() || points.empty()) continue;
    vavo::HgLpRelaxation& lp = d.lpRelaxation;
    // A cutoff at the optimum makes nodes whose LP bound reaches it prunable by proof.
    d.upperLimit = points.optimum();
    for (int trial = 0; trial < 8; ++trial) {
      HgDomain local = d.domain;
      for (int b = 0; b < 3 && !local.infeasible; ++b) {
        const int col = points.integerColumns()[rng() % points.integerColumns().size()];
        if (local.colLower[col] == local.colUpper[col]) continue;
        const bool up = rng() % 2;
        local.changeBound(up ? HgDomainChange{std::ceil(0.5 * (local.colLower[col] + local.colUpper[col])), col,
                                              HgBoundType::kLower}
                             : HgDomainChange{std::floor(0.5 * (local.colLower[col] + local.colUpper[col])), col,
                                              HgBoundType::kUpper},
                          HgDomain::Reason::branching());
        local.propagate();
      }
      if (local.infeasible) continue;
      lp.resetToGlobalDomain();
      local.boundChangedCols.clear();
      for (int j = 0; j < lp.numCols(); ++j) {
        local.boundChangedMark[j] = 1;
        local.boundChangedCols.push_back(j);
      }
      lp.setObjectiveLimit(d.upperLimit);
      const Status st = lp.resolveLp(&local);
      std::vector<int> inds;
      std::vector<double> vals;
      double rhs;
      bool proof = false;
      double cap = INFINITY;
      if (st == Status::kLpInfeasible) {
        proof = lp.computeDualInfProof(d.domain, inds, vals, rhs);
        infeasibleProofs += proof;
      } else if (vavo::HgLpRelaxation::scaledOptimal(st) && lp.getObjective() > d.upperLimit - 1e-6) {
        proof = lp.computeDualProof(d.domain, d.upperLimit, inds, vals, rhs, false);
        boundProofs += proof;
      }
      if (!proof) continue;
      cap = d.upperLimit;
      std::vector<char> storedBefore(d.cutPool.numSlots());
      for (int slot = 0; slot < d.cutPool.numSlots(); ++slot) storedBefore[slot] = d.cutPool.isStored(slot);
      const int cutsBefore = d.cutPool.getNumCuts();
      vavo::HgCutGeneration gen(lp, d.cutPool);
      if (!gen.generateConflict(local, inds, vals, rhs)) {
        EXPECT_EQ(d.cutPool.getNumCuts(), cutsBefore);
        continue;
      }
      ++cuts;
      // One cut more in the pool, in a slot that was free: the returned row with its right-hand side.
      ASSERT_EQ(d.cutPool.getNumCuts(), cutsBefore + 1);
      int added = -1;
      for (int slot = 0; slot < d.cutPool.numSlots(); ++slot)
        if (d.cutPool.isStored(slot) && (slot >= static_cast<int>(storedBefore.size()) || !storedBefore[slot]))
          added = slot;
      ASSERT_NE(added, -1);
      std::vector<int> storedInds;
      std::vector<double> storedVals;
      poolCut(d.cutPool, added, storedInds, storedVals);
      std::vector<std::pair<int, double>> stored, returned;
      for (size_t k = 0; k < storedInds.size(); ++k) stored.emplace_back(storedInds[k], storedVals[k]);
      for (size_t k = 0; k < inds.size(); ++k) returned.emplace_back(inds[k], vals[k]);
      std::sort(stored.begin(), stored.end());
      std::sort(returned.begin(), returned.end());
      EXPECT_EQ(stored, returned);
      EXPECT_EQ(d.cutPool.cutRhs[added], rhs);
      // The proof is valid for every point with objective at most the cutoff, and so is the cut.
      EXPECT_TRUE(points.holds(inds, vals, rhs, cap));
    }
    lp.resetToGlobalDomain();
  }
  EXPECT_GT(infeasibleProofs + boundProofs, 10);
  EXPECT_GT(cuts, 5);
}

TEST(MipCuts, SeparationRoundsKeepEveryFeasiblePoint) {
  std::mt19937 rng(37);
  int rounds = 0, lpCuts = 0;
  for (const DenseMip& model : cutModels(rng, 30)) {
    Fixture f(model.toLp());
    if (!f.ready() || !solveRootLp(f)) continue;
    vavo::HgMipSolverData& d = f.data();
    mip_test::FeasiblePoints points(solverProblem(*f.mip));
    if (!points.valid()) continue;
    vavo::HgSeparation sepa(*f.mip);
    sepa.setLpRelaxation(&d.lpRelaxation);
    for (int r = 0; r < 4; ++r) {
      Status status = d.lpRelaxation.getStatus();
      if (!vavo::HgLpRelaxation::scaledOptimal(status) || d.lpRelaxation.getFractionalIntegers().empty()) break;
      const int found = sepa.separationRound(d.domain, status);
      ++rounds;
      // Propagation over the cuts keeps every point of the global domain's problem (reduced-cost
      // fixing may drop those above the cutoff).
      const double cap = d.upperLimit;
      for (size_t a = 0; a < points.size(); ++a)
        for (int j : points.integerColumns()) {
          if (points.minObjective(a) > cap + 1e-9) break;
          EXPECT_GE(points.integerPart(a)[j], d.domain.colLower[j] - 1e-9);
          EXPECT_LE(points.integerPart(a)[j], d.domain.colUpper[j] + 1e-9);
        }
      // Every cut row of the LP and every stored cut holds.
      const vavo::HgLp& lp = d.lpRelaxation.getLp();
      for (int i = lp.num_row_ - (d.lpRelaxation.numRows() - f.mip->model->num_row_); i < lp.num_row_; ++i) {
        std::vector<int> inds;
        std::vector<double> vals;
        poolCut(d.cutPool, d.lpRelaxation.rowOrigins[i].sourceIndex, inds, vals);
        EXPECT_TRUE(points.holds(inds, vals, lp.row_upper_[i], cap));
        ++lpCuts;
      }
      if (found == 0) break;
    }
    for (int slot = 0; slot < d.cutPool.numSlots(); ++slot) {
      if (!d.cutPool.isStored(slot)) continue;
      std::vector<int> inds;
      std::vector<double> vals;
      poolCut(d.cutPool, slot, inds, vals);
      EXPECT_TRUE(points.holds(inds, vals, d.cutPool.cutRhs[slot], d.upperLimit));
    }
  }
  EXPECT_GT(rounds, 20);
  EXPECT_GT(lpCuts, 20);
}

// The fractional columns come in the slot order of a column table made for the largest count of
// fractional columns seen so far (at least 128 slots): 120 columns x_j in [0, 2] at 1.5 (rows
// 2 x_j - z_j <= 3, z_j costly), then 100 of them once 20 are capped at 1; the table made for 120
// has 256 slots, where a table for 100 would have 128.
// The aggregator's clean-up of tiny structural entries over boxes of every kind: x0 free, x1 in
// [0, inf), x2 in [50, 1e9], x3 in [0, 1], x4 integer in [0, 1]; one row x0 - x1 + x2 + x3 + 100 x4 <= 10
// (slack index 5), which propagation cannot tighten. An entry over an infinite bound or a small box
// leaves when tiny; one whose term over a wide finite box reaches past small_matrix_value stays.
TEST(MipLpAggregator, TinyEntriesLeaveUnlessTheirFiniteBoxMakesThemCount) {
  DenseMip p;
  p.colLower = {-vavo::kHgInf, 0, 50, 0, 0};
  p.colUpper = {vavo::kHgInf, vavo::kHgInf, 1e9, 1, 1};
  p.type = {HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kContinuous,
            HgVarType::kInteger};
  p.cost = {0, 0, 0, 0, -1};
  p.a = {{1, -1, 1, 1, 100}};
  p.rowLower = {-vavo::kHgInf};
  p.rowUpper = {10};
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  vavo::HgLpRelaxation& lp = f.data().lpRelaxation;
  lp.loadModel();
  ASSERT_EQ(lp.numCols(), 5);
  ASSERT_EQ(lp.numRows(), 1);
  const HgDomain& dom = f.data().domain;
  ASSERT_TRUE(std::isinf(dom.colLower[0]) && std::isinf(dom.colUpper[0]) && std::isinf(dom.colUpper[1]));
  ASSERT_EQ(dom.colUpper[2], 1e9);
  const double tiny = 2.2250738585072014e-308;  // what an exact cancellation leaves in the sum
  struct Case {
    const char* name;
    std::vector<double> weights;        // added to row 0 in turn
    std::map<int, double> kept;         // index -> value after the clean-up
  };
  const Case cases[] = {
      // every structural entry cancels, over infinite bounds too; the slack keeps its rest
      {"cancelled", {0.7, -0.7}, {{5, tiny}}},
      // 1e-10 over [50, 1e9] can move the sum by 0.1; 1e-8 of x4 is not tiny
      {"tiny weight", {1e-10}, {{2, 1e-10}, {4, 1e-8}, {5, -1e-10}}},
  };
  vavo::HgLpAggregator aggregator(lp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (double w : c.weights) aggregator.addRow(0, w);
    std::vector<int> inds, negInds;
    std::vector<double> vals, negVals;
    aggregator.getCurrentAggregation(inds, vals, false);
    aggregator.getCurrentAggregation(negInds, negVals, true);
    std::map<int, double> got;
    for (size_t k = 0; k < inds.size(); ++k) got[inds[k]] = vals[k];
    EXPECT_EQ(got.size(), c.kept.size());
    for (const auto& [i, v] : c.kept) {
      ASSERT_TRUE(got.count(i)) << "index " << i;
      EXPECT_DOUBLE_EQ(got[i], v) << "index " << i;
    }
    EXPECT_EQ(negInds, inds);
    for (size_t k = 0; k < vals.size(); ++k) EXPECT_EQ(negVals[k], -vals[k]);
    aggregator.clear();
  }
}

TEST(MipLpRelaxation, FractionalColumnsFollowTheSlotOrderOfATableSizedFromThePeak) {
  const int n = 120;
  DenseMip p;
  for (int j = 0; j < 2 * n; ++j) {
    const bool x = j < n;
    p.colLower.push_back(0);
    p.colUpper.push_back(x ? 2 : 1);
    p.type.push_back(x ? HgVarType::kInteger : HgVarType::kContinuous);
    p.cost.push_back(x ? -1 : 10);
  }
  for (int i = 0; i < n; ++i) {
    std::vector<double> row(2 * n, 0.0);
    row[i] = 2;
    row[n + i] = -1;
    p.a.push_back(row);
    p.rowLower.push_back(-vavo::kHgInf);
    p.rowUpper.push_back(3);
  }
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  vavo::HgLpRelaxation& lp = f.data().lpRelaxation;
  lp.loadModel();
  // The order of a table of `capacity` holding the columns from..n-1 added in column order.
  auto slotOrder = [&](size_t capacity, int from) {
    vavo::HgHashTable<int, std::pair<double, int>> table(capacity);
    for (int j = from; j < n; ++j) table.insert(j, {1.5, 1});
    std::vector<int> order;
    table.for_each([&](int k, const std::pair<double, int>&) { order.push_back(k); });
    return order;
  };
  auto columns = [&]() {
    std::vector<int> order;
    for (const auto& [k, v] : lp.getFractionalIntegers()) {
      EXPECT_NEAR(v, 1.5, 1e-9) << k;
      order.push_back(k);
    }
    return order;
  };
  ASSERT_EQ(lp.resolveLp(), Status::kOptimumFound);
  const std::vector<int> first = columns();
  EXPECT_EQ(first, slotOrder(0, 0));
  std::vector<int> ascending(n);
  for (int j = 0; j < n; ++j) ascending[j] = j;
  EXPECT_NE(first, ascending);  // the order is the table's, not the columns'
  HgDomain local = f.data().domain;
  for (int j = 0; j < 20; ++j)
    local.changeBound(HgDomainChange{1.0, j, HgBoundType::kUpper}, HgDomain::Reason::branching());
  ASSERT_FALSE(local.infeasible);
  ASSERT_EQ(lp.resolveLp(&local), Status::kOptimumFound);
  const std::vector<int> second = columns();
  EXPECT_EQ(second, slotOrder(n, 20));
  EXPECT_NE(slotOrder(n, 20), slotOrder(0, 20));  // the capacity decides the order
}

// Cut rows leaving before the LP's first solve, when the engine's basis is not valid: the engine
// sizes its statuses to its rows after every call, so both removals read inside them. Obsolete rows
// leave with their cuts told to the pool; a marked cut leaves with its record, and the LP is solved
// without it. min -x0 - 2 x1 - 3 x2 - 4 x3 over x0 + .. + x3 <= 3 with the cuts x0 + x1 <= 1 and
// x2 + x3 <= 1: without the first cut the optimum is x = (1, 1, 0, 1), -7.
TEST(MipLpRelaxation, CutRowsLeaveBeforeTheFirstSolve) {
  for (const bool obsolete : {true, false}) {
    SCOPED_TRACE(obsolete ? "obsolete rows" : "a marked cut");
    Fixture f(binaryModel(4).toLp());
    ASSERT_TRUE(f.ready());
    vavo::HgLpRelaxation& lp = f.data().lpRelaxation;
    vavo::HgCutPool& pool = f.data().cutPool;
    lp.loadModel();
    const int a = addCut(pool, *f.mip, {0, 1}, {1, 1}, 1), b = addCut(pool, *f.mip, {2, 3}, {1, 1}, 1);
    vavo::HgCutSet batch;
    pool.separateLpCutsAfterRestart(batch);
    ASSERT_EQ(batch.cutSlots, (std::vector<int>{a, b}));
    lp.addCuts(batch);
    ASSERT_EQ(lp.numRows(), 3);
    ASSERT_FALSE(lp.getLpSolver().getBasis().valid);
    ASSERT_EQ(lp.getLpSolver().getBasis().row_status.size(), 3u);
    if (obsolete) {
      lp.removeObsoleteRows(true);
      ASSERT_EQ(lp.rowOrigins.size(), static_cast<size_t>(lp.numRows()));
      EXPECT_EQ(pool.getNumLpCuts(), lp.numRows() - 1);
      for (int i = 1; i < lp.numRows(); ++i) {
        EXPECT_EQ(lp.rowOrigins[i].source, vavo::HgLpRelaxation::LpRow::kCutPool);
        EXPECT_TRUE(lp.rowOrigins[i].sourceIndex == a || lp.rowOrigins[i].sourceIndex == b);
      }
      continue;
    }
    std::vector<int> mask{0, 1, 0};
    lp.removeCuts(1, mask);
    ASSERT_EQ(lp.numRows(), 2);
    ASSERT_EQ(lp.rowOrigins.size(), 2u);
    EXPECT_EQ(lp.rowOrigins[0].source, vavo::HgLpRelaxation::LpRow::kModelRow);
    EXPECT_EQ(lp.rowOrigins[1].source, vavo::HgLpRelaxation::LpRow::kCutPool);
    EXPECT_EQ(lp.rowOrigins[1].sourceIndex, b);
    ASSERT_EQ(lp.getLpSolver().getModelStatus(), vavo::HgModelStatus::kOptimal);
    EXPECT_NEAR(lp.getLpSolver().getInfo().objective_function_value, -7.0, 1e-9);
  }
}

}  // namespace

}  // namespace vavo_mip_mip_cuts_test
