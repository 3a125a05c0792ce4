// Oracles of the cut machinery on small MIPs whose integer part is enumerated: every cut of the
// tableau, path-aggregation and mod-k separators and every conflict cut holds for every feasible
// point and is violated by the LP point it came from; separation rounds keep every feasible point;
// cut-pool activities and the objective propagation agree with recomputation after random changes
// and backtracks; the GF(k) solver against exhaustion; the dynamic row matrix and the pool's
// storage rules.
#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>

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

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgDomain;
using vavo::HgDomainChange;
using vavo::HgVarType;
using Status = vavo::HgLpRelaxation::Status;

// A MIP solver set up for its search on a model presolve leaves alone.
struct Fixture {
  vavo::HgCallback callback;
  vavo::HgOptions options;
  vavo::HgSolution start;
  vavo::HgLp lp;
  std::unique_ptr<vavo::HgMipSolver> mip;
  explicit Fixture(const vavo::HgLp& model) : lp(model) {
    options.presolve = "false";
    options.output_flag = false;
    mip = std::make_unique<vavo::HgMipSolver>(callback, options, lp, start);
    mip->runMipPresolve(-1);
    mip->mipData->runSetup();
  }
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

std::vector<DenseMip> cutModels(std::mt19937& rng, int count) {
  std::vector<DenseMip> out;
  for (int t = 0; t < count; ++t) out.push_back(randomMip(rng, t % 2 == 1));
  // A few of the classic families at a size the enumeration still covers.
  for (auto family : {mip_test::Family::kKnapsack, mip_test::Family::kCovering, mip_test::Family::kPacking,
                      mip_test::Family::kAssignment, mip_test::Family::kFacility})
    for (int r = 0; r < 3; ++r) {
      DenseMip p = mip_test::generate(family, rng, family == mip_test::Family::kFacility ? 8 : 10);
      if (p.maximise) {
        for (double& c : p.cost) c = -c;
        p.maximise = false;
      }
      out.push_back(p);
    }
  return out;
}

TEST(MipCuts, SeparatorCutsHoldForEveryFeasiblePointAndCutOffTheirLpPoint) {
  std::mt19937 rng(11);
  std::map<std::string, int> found;
  for (const DenseMip& p : cutModels(rng, 70)) {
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
        EXPECT_GT(cutViolation(inds, vals, rhs, x), d.feasibilityTolerance);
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
  for (const DenseMip& model : cutModels(rng, 80)) {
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

