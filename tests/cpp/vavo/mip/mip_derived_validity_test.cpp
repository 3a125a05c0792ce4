// What the clique table and the implication store derive from small enumerable MIPs holds for every
// feasible point (mip_validity_oracle.hpp): stored cliques and equation cliques, substitutions,
// variable bounds, the global bounds after probing and clique fixings, probing substitutions and
// implications, clique cuts and implied-bound cuts, which are also violated by the point they came
// from. Then the edge cases of the storage and fixing rules that need a MIP solver behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/mip/mip_validity_oracle.hpp"

namespace vavo_mip_mip_derived_validity_test {

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgCliqueTable;
using vavo::HgDomain;
using vavo::HgVarType;
using CliqueVar = HgCliqueTable::CliqueVar;

constexpr double kInf = vavo::kHgInf;

// A MIP solver set up for its search on the model as given (presolve off).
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
    if (mip->modelStatus == vavo::HgModelStatus::kNotset) mip->mipData->runSetup();
  }
  vavo::HgMipSolverData& data() { return *mip->mipData; }
  bool ready() const { return mip->modelStatus == vavo::HgModelStatus::kNotset; }
};

// Binaries, a few small integers, up to three continuous columns; rows of the kinds that give
// cliques and variable bounds: packing rows and equations, knapsacks, big-M links, covers and
// general rows.
DenseMip randomStructuredMip(std::mt19937& rng, int round) {
  DenseMip p;
  const int nb = 4 + round % 6, ni = round % 3, nc = round % 4;
  for (int j = 0; j < nb; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
  }
  for (int j = 0; j < ni; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(static_cast<double>(rng() % 2));
    p.colUpper.push_back(p.colLower.back() + 1 + static_cast<double>(rng() % 3));
  }
  for (int j = 0; j < nc; ++j) {
    p.type.push_back(HgVarType::kContinuous);
    p.colLower.push_back(rng() % 5 == 0 ? -kInf : 0);
    p.colUpper.push_back(rng() % 5 == 0 ? kInf : 10);
  }
  const int n = nb + ni + nc;
  for (int j = 0; j < n; ++j) p.cost.push_back(static_cast<double>(static_cast<int>(rng() % 11) - 5));
  auto addRow = [&](std::vector<double> row, double lo, double up) {
    p.a.push_back(std::move(row));
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
  };
  const int m = 2 + static_cast<int>(rng() % 5);
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    switch (rng() % 6) {
      case 0:  // packing or partitioning
      case 1: {
        int members = 0;
        for (int j = 0; j < nb; ++j)
          if (rng() % 2) row[j] = 1, ++members;
        if (members < 2) row[0] = row[1] = 1;
        addRow(row, rng() % 3 == 0 ? 1 : -kInf, 1);
        break;
      }
      case 2: {  // knapsack over binaries and integers
        double total = 0;
        for (int j = 0; j < nb + ni; ++j)
          if (rng() % 3) row[j] = 1 + static_cast<double>(rng() % 9), total += row[j] * p.colUpper[j];
        addRow(row, -kInf, std::floor(total * (0.3 + 0.1 * static_cast<double>(rng() % 4))));
        break;
      }
      case 3: {  // x <= M y for a continuous or integer x
        if (nc + ni == 0) {
          row[0] = 1, row[1] = -1;
          addRow(row, -kInf, 0);
          break;
        }
        const int x = nb + static_cast<int>(rng() % (nc + ni));
        row[x] = 1;
        row[rng() % nb] = -(3 + static_cast<double>(rng() % 8));
        if (rng() % 2) row[rng() % nb] -= 2;
        addRow(row, -kInf, 0);
        break;
      }
      case 4: {  // cover
        for (int j = 0; j < nb; ++j)
          if (rng() % 3 == 0) row[j] = 1;
        row[rng() % nb] = 1;
        addRow(row, 1, kInf);
        break;
      }
      default: {  // a general row
        for (int j = 0; j < n; ++j)
          if (rng() % 2) row[j] = static_cast<double>(static_cast<int>(rng() % 9) - 4);
        addRow(row, rng() % 2 ? -kInf : -3, 2 + static_cast<double>(rng() % 6));
        break;
      }
    }
  }
  return p;
}

// The literal sum of a clique as a <= row: sum of x for value 1 and -x for value 0, rhs 1 - #zeros.
void cliqueRow(const CliqueVar* c, int n, std::vector<int>& inds, std::vector<double>& vals, double& rhs) {
  inds.clear();
  vals.clear();
  rhs = 1;
  for (int k = 0; k < n; ++k) {
    inds.push_back(static_cast<int>(c[k].column));
    vals.push_back(c[k].value ? 1.0 : -1.0);
    if (!c[k].value) rhs -= 1;
  }
}

// Everything the table, the store and the global domain hold is valid for the model's points.
void expectAllValid(Fixture& f, const mip_validity::FeasiblePoints& pts) {
  vavo::HgMipSolverData& d = f.data();
  const vavo::HgLp& model = *f.mip->model;
  const HgDomain& g = d.domain;
  if (g.infeasible) {
    EXPECT_EQ(pts.count(), 0u) << "an infeasible global domain with feasible points";
    return;
  }
  std::vector<int> inds;
  std::vector<double> vals;
  double rhs;
  const HgCliqueTable& t = d.cliqueTable;
  for (size_t id = 0; id < t.cliqueSlots.size(); ++id) {
    const HgCliqueTable::Clique& c = t.cliqueSlots[id];
    if (c.entryBegin == -1) continue;
    cliqueRow(t.cliqueEntries(static_cast<int>(id)), c.size(), inds, vals, rhs);
    if (c.isEquation)
      EXPECT_TRUE(pts.holdsEq(inds, vals, rhs)) << "equation clique " << id;
    else
      EXPECT_TRUE(pts.holdsLe(inds, vals, rhs)) << "clique " << id;
  }
  for (const HgCliqueTable::Substitution& s : t.substitutionList) {
    const CliqueVar e = s.equalLiteral;
    EXPECT_TRUE(pts.holdsEq({s.substitutedCol, static_cast<int>(e.column)}, {1.0, e.value ? -1.0 : 1.0},
                            e.value ? 0.0 : 1.0))
        << "substitution of column " << s.substitutedCol;
  }
  for (int j = 0; j < model.num_col_; ++j) {
    if (g.colUpper[j] < kInf) {
      EXPECT_TRUE(pts.holdsLe({j}, {1.0}, g.colUpper[j])) << "upper bound of " << j;
    }
    if (g.colLower[j] > -kInf) {
      EXPECT_TRUE(pts.holdsLe({j}, {-1.0}, -g.colLower[j])) << "lower bound of " << j;
    }
    for (int side = 0; side < 2; ++side) {
      const auto& tree = side == 0 ? d.implications.getVUBs(j) : d.implications.getVLBs(j);
      tree.for_each([&](int y, const vavo::HgImplications::VarBound& vb) {
        const double s = side == 0 ? 1.0 : -1.0;  // x <= c y + d, or -x <= -c y - d
        if (std::isinf(vb.coefficient)) {
          // Only the end y = 0 bounds x.
          std::vector<double> lo = model.col_lower_, up = model.col_upper_;
          lo[y] = up[y] = 0;
          if (side == 0)
            lo[j] = vb.constantTerm + 1e-5 * std::max(1.0, std::fabs(vb.constantTerm));
          else
            up[j] = vb.constantTerm - 1e-5 * std::max(1.0, std::fabs(vb.constantTerm));
          EXPECT_FALSE(pts.someInBox(lo, up)) << "variable bound of " << j << " in " << y;
          return;
        }
        EXPECT_TRUE(pts.holdsLe({j, y}, {s, -s * vb.coefficient}, s * vb.constantTerm))
            << (side == 0 ? "VUB" : "VLB") << " of " << j << " in " << y;
      });
    }
  }
  for (const vavo::HgSubstitution& s : d.implications.probeSubstitutions)
    EXPECT_TRUE(pts.holdsEq({s.replacedColumn, s.keptColumn}, {1.0, -s.factor}, s.shift))
        << "probing substitution of " << s.replacedColumn;
  for (int j = 0; j < model.num_col_; ++j)
    for (int v = 0; v < 2; ++v) {
      if (!d.implications.implicationsCached(j, v)) continue;
      for (const vavo::HgDomainChange& ch : d.implications.literalImplications[2 * j + v].changes) {
        std::vector<double> lo = model.col_lower_, up = model.col_upper_;
        lo[j] = up[j] = v;
        const int x = ch.column;
        const bool integer = model.integrality_[x] != HgVarType::kContinuous;
        const double step = integer ? 1.0 : 1e-5 * std::max(1.0, std::fabs(ch.boundValue));
        if (ch.boundType == HgBoundType::kUpper)
          lo[x] = std::max(lo[x], ch.boundValue + step);
        else
          up[x] = std::min(up[x], ch.boundValue - step);
        EXPECT_FALSE(pts.someInBox(lo, up)) << "implication of " << j << "=" << v << " on " << x;
      }
    }
}

// Cliques that hold for every point, found from the points: pairs never both true, and the pairs
// of columns that are equal or complementary on every point (equation pairs).
std::vector<std::pair<std::vector<CliqueVar>, bool>> validCliques(const mip_validity::FeasiblePoints& pts, int nb,
                                                                  std::mt19937& rng) {
  std::vector<std::pair<std::vector<CliqueVar>, bool>> out;
  for (int a = 0; a < nb; ++a)
    for (int b = a + 1; b < nb; ++b)
      for (int va = 0; va < 2; ++va)
        for (int vb = 0; vb < 2; ++vb) {
          bool clique = true, equation = true;
          for (const std::vector<double>& x : pts.assignments()) {
            const int la = va ? static_cast<int>(x[a]) : 1 - static_cast<int>(x[a]);
            const int lb = vb ? static_cast<int>(x[b]) : 1 - static_cast<int>(x[b]);
            if (la + lb > 1) clique = false;
            if (la + lb != 1) equation = false;
          }
          if (clique && rng() % 2) out.push_back({{CliqueVar(a, va), CliqueVar(b, vb)}, equation && rng() % 2});
        }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

TEST(MipDerivedValidity, CliquesBoundsProbingAndCutsHoldForEveryFeasiblePoint) {
  std::mt19937 rng(2718);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int withCliques = 0, withBounds = 0, withImplications = 0, cliqueCuts = 0, boundCuts = 0, substitutions = 0;
  for (int round = 0; round < 160; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const DenseMip p = randomStructuredMip(rng, round);
    Fixture f(p.toLp());
    if (!f.ready()) continue;
    vavo::HgMipSolverData& d = f.data();
    const vavo::HgLp& model = *f.mip->model;
    const mip_validity::FeasiblePoints pts(model);
    ASSERT_TRUE(pts.enumerated());
    HgCliqueTable& table = d.cliqueTable;
    HgDomain& g = d.domain;
    table.presolveMode = round % 3 == 0;
    const int nb = 4 + round % 6;

    table.extractCliques(*f.mip, true);
    // The model rows as cuts: their <= sides.
    for (int i = 0; i < model.num_row_ && !g.infeasible; ++i) {
      std::vector<int> inds;
      std::vector<double> vals;
      for (int k = d.rowStart[i]; k < d.rowStart[i + 1]; ++k) {
        inds.push_back(d.rowIndex[k]);
        vals.push_back(d.rowValue[k]);
      }
      if (model.row_upper_[i] < kInf)
        table.extractCliquesFromCut(*f.mip, inds.data(), vals.data(), static_cast<int>(inds.size()),
                                    model.row_upper_[i]);
      for (double& v : vals) v = -v;
      if (model.row_lower_[i] > -kInf && !g.infeasible)
        table.extractCliquesFromCut(*f.mip, inds.data(), vals.data(), static_cast<int>(inds.size()),
                                    -model.row_lower_[i]);
    }
    // Derived cliques found from the points themselves, with new edges and substitutions.
    if (!g.infeasible)
      for (auto& [clique, equation] : validCliques(pts, nb, rng)) {
        table.addClique(*f.mip, clique.data(), 2, equation);
        if (g.infeasible) break;
      }
    for (int j = 0; j < model.num_col_ && !g.infeasible; ++j) {
      int reductions = 0;
      d.implications.runProbing(j, reductions);
      g.propagate();
    }
    if (!g.infeasible) table.cleanupFixed(g);
    if (!g.infeasible) table.runCliqueMerging(g);
    expectAllValid(f, pts);
    if (g.infeasible) continue;

    // Separation from a point in the box: every cut valid and violated by it.
    std::vector<double> x(model.num_col_);
    std::vector<std::pair<int, double>> fractional;
    for (int j = 0; j < model.num_col_; ++j) {
      const double l = std::max(g.colLower[j], -20.0), u = std::min(g.colUpper[j], 20.0);
      x[j] = l + (u - l) * unit(rng);
      if (model.integrality_[j] != HgVarType::kContinuous && rng() % 3 == 0) x[j] = std::round(x[j]);
      if (model.integrality_[j] != HgVarType::kContinuous && std::fabs(x[j] - std::round(x[j])) > 1e-6)
        fractional.emplace_back(j, x[j]);
    }
    for (const std::vector<CliqueVar>& c : table.findViolatedCliques(d.integralCols, x, 1e-6, 1000000)) {
      std::vector<int> inds;
      std::vector<double> vals;
      double rhs;
      cliqueRow(c.data(), static_cast<int>(c.size()), inds, vals, rhs);
      double act = 0;
      for (size_t k = 0; k < inds.size(); ++k) act += vals[k] * x[inds[k]];
      EXPECT_GT(act, rhs + 0.05 - 2e-6) << "clique cut not violated";
      EXPECT_TRUE(pts.holdsLe(inds, vals, rhs)) << "clique cut";
      ++cliqueCuts;
    }
    d.implications.impliedBoundCuts(fractional, x, 1e-6, [&](int xc, double a, int e, double c, double r) {
      EXPECT_GT(a * x[xc] + c * x[e], r + 1e-6) << "implied-bound cut not violated";
      EXPECT_TRUE(pts.holdsLe({xc, e}, {a, c}, r)) << "implied-bound cut on " << xc << " and " << e;
      ++boundCuts;
    });
    table.separateCliques(*f.mip, x, d.cutPool, 1e-6);
    expectAllValid(f, pts);

    if (table.numCliques() > 0) ++withCliques;
    if (d.implications.varBoundCount > 0) ++withBounds;
    if (d.implications.getNumImplications() > 0) ++withImplications;
    substitutions += static_cast<int>(table.getSubstitutions().size() + d.implications.probeSubstitutions.size());
  }
  // The test is not vacuous.
  EXPECT_GT(withCliques, 80);
  EXPECT_GT(withBounds, 60);
  EXPECT_GT(withImplications, 50);
  EXPECT_GT(cliqueCuts, 40);
  EXPECT_GT(boundCuts, 30);
  EXPECT_GT(substitutions, 15);
}

// ---------------------------------------------------------------------------------------------------
// Edge cases with a MIP solver behind the table

// n free binaries and no rows.
DenseMip freeBinaries(int n) {
  DenseMip p;
  for (int j = 0; j < n; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(1);
  }
  return p;
}

TEST(MipCliqueFixings, TrueLiteralsClearTheirCliquesAndCountFixings) {
  Fixture f(freeBinaries(6).toLp());
  ASSERT_TRUE(f.ready());
  HgCliqueTable& t = f.data().cliqueTable;
  HgDomain& g = f.data().domain;
  std::vector<CliqueVar> c = {CliqueVar(0, 1), CliqueVar(1, 1), CliqueVar(2, 1), CliqueVar(3, 1)};
  t.doAddClique(c.data(), 4, false, HgCliqueTable::kNoRow);
  // The clique's implications act on a copy of the domain only.
  HgDomain local = g;
  local.changeBound(HgBoundType::kLower, 1, 1.0, HgDomain::Reason::branching());
  EXPECT_EQ(local.colUpper[0], 0.0);
  EXPECT_EQ(local.colUpper[2], 0.0);
  EXPECT_EQ(local.colUpper[3], 0.0);
  EXPECT_EQ(t.storedCliqueCount(), 1);
  const int before = t.fixingCount;
  t.vertexInfeasible(g, 1, 0);  // (1, 0) false: column 1 is 1
  EXPECT_EQ(g.colLower[1], 1.0);
  for (int j : {0, 2, 3}) EXPECT_EQ(g.colUpper[j], 0.0) << j;
  // Fixing column 1 lets the domain's clique implications fix the other three at once, so when the
  // table walks the clique they are fixed already: it counts column 1 alone.
  EXPECT_EQ(t.fixingCount - before, 1);
  EXPECT_EQ(t.storedCliqueCount(), 0);
  // Cleaning up fixed columns that are all cleared changes nothing.
  const size_t stack = g.getDomainChangeStack().size();
  t.cleanupFixed(g);
  EXPECT_EQ(g.getDomainChangeStack().size(), stack);
}

TEST(MipCliqueFixings, FalseLiteralsShrinkLongCliquesInTheSearchOnly) {
  for (int presolve = 0; presolve <= 1; ++presolve) {
    Fixture f(freeBinaries(30).toLp());
    ASSERT_TRUE(f.ready());
    HgCliqueTable& t = f.data().cliqueTable;
    HgDomain& g = f.data().domain;
    t.presolveMode = presolve;
    std::vector<CliqueVar> c;
    for (int j = 0; j < 30; ++j) c.emplace_back(j, 1);
    t.doAddClique(c.data(), 30, true, 4);
    for (int j = 0; j < 14; ++j) t.vertexInfeasible(g, j, 1);
    ASSERT_EQ(t.storedCliqueCount(), 1);
    const int id = t.findCommonCliqueId(CliqueVar(20, 1), CliqueVar(21, 1));
    ASSERT_NE(id, -1);
    EXPECT_EQ(t.cliqueSlots[id].zeroFixedCount, 14);
    t.vertexInfeasible(g, 14, 1);
    const int id2 = t.findCommonCliqueId(CliqueVar(20, 1), CliqueVar(21, 1));
    ASSERT_NE(id2, -1);
    if (presolve) {
      EXPECT_EQ(t.cliqueSlots[id2].size(), 30);
      EXPECT_EQ(t.cliqueSlots[id2].zeroFixedCount, 15);
    } else {
      // Rewritten without its false literals, as a derived clique.
      EXPECT_EQ(t.cliqueSlots[id2].size(), 15);
      EXPECT_FALSE(t.cliqueSlots[id2].isEquation);
      EXPECT_EQ(t.cliqueSlots[id2].sourceRow, HgCliqueTable::kNoRow);
      EXPECT_EQ(t.removedCliqueOrigins, std::vector<int>{4});
    }
  }
}

// After fixings (search and presolve rules), substitutions and removals the neighbourhood query
// answers as testing every pair does, with the same count of pair tests, for long candidate lists
// (looked up among marked neighbours) and short ones (tested pair by pair).
TEST(MipCliqueFixings, QueriesAfterFixingsAndSubstitutionsAnswerAsPairTests) {
  std::mt19937 rng(5);
  for (int round = 0; round < 16; ++round) {
    const int n = 12 + round;
    Fixture f(freeBinaries(n).toLp());
    ASSERT_TRUE(f.ready());
    HgCliqueTable& t = f.data().cliqueTable;
    HgDomain& g = f.data().domain;
    t.presolveMode = round % 2;
    auto randomLiteral = [&] { return CliqueVar(static_cast<int>(rng() % n), static_cast<int>(rng() % 2)); };
    for (int k = 0; k < 2 * n; ++k) {
      std::vector<CliqueVar> c;
      const int len = 2 + static_cast<int>(rng() % 5);
      for (int i = 0; i < len; ++i) c.push_back(randomLiteral());
      t.doAddClique(c.data(), len, false, HgCliqueTable::kNoRow);
      t.zeroLiteralStack.clear();
    }
    for (int step = 0; step < 12 && !g.infeasible; ++step) {
      const int kind = static_cast<int>(rng() % 3);
      if (kind == 0) {
        std::vector<CliqueVar> edge = {randomLiteral(), randomLiteral()};
        if (edge[0].column != edge[1].column) t.addClique(*f.mip, edge.data(), 2);
      } else if (kind == 1) {
        const CliqueVar v = randomLiteral();
        if (!g.isFixed(v.column)) t.vertexInfeasible(g, v.column, v.value);
      } else {
        std::vector<int> live;
        for (size_t id = 0; id < t.cliqueSlots.size(); ++id)
          if (t.cliqueSlots[id].entryBegin != -1) live.push_back(static_cast<int>(id));
        if (!live.empty()) t.removeClique(live[rng() % live.size()]);
      }
    }
    if (g.infeasible) continue;
    for (int l = 0; l < 2 * n; ++l) {
      const CliqueVar v(l / 2, l % 2);
      for (int N : {3, 4 * n}) {
        std::vector<CliqueVar> cand;
        for (int i = 0; i < N; ++i) cand.push_back(randomLiteral());
        std::vector<int> expected;
        int64_t tests = 0;
        if (t.literalCliqueCount[v.literalIndex()] != 0)
          for (int i = 0; i < N; ++i)
            if (cand[i].column != v.column && t.findCommonCliqueId(tests, v, cand[i]) != -1) expected.push_back(i);
        std::vector<int> inds;
        int64_t counter = 0;
        t.queryNeighbourhood(inds, counter, v, cand.data(), N);
        EXPECT_EQ(inds, expected) << "round " << round << " literal " << l << " N " << N;
        EXPECT_EQ(counter, tests);
      }
    }
  }
}

TEST(MipCliqueInsertion, NewEdgesFixAndSubstitute) {
  {
    // {(7,1), (3,1)} with (7,0) and (3,0) stored together: column 7 becomes (3,0).
    Fixture f(freeBinaries(10).toLp());
    ASSERT_TRUE(f.ready());
    HgCliqueTable& t = f.data().cliqueTable;
    std::vector<CliqueVar> stored = {CliqueVar(7, 0), CliqueVar(3, 0), CliqueVar(5, 1)};
    t.doAddClique(stored.data(), 3, false, HgCliqueTable::kNoRow);
    std::vector<CliqueVar> other = {CliqueVar(7, 1), CliqueVar(8, 1)};
    t.doAddClique(other.data(), 2, false, HgCliqueTable::kNoRow);
    std::vector<CliqueVar> edge = {CliqueVar(7, 1), CliqueVar(3, 1)};
    t.addClique(*f.mip, edge.data(), 2);
    EXPECT_EQ(f.data().domain.colUpper[5], 0.0);  // the stored clique's other literal
    ASSERT_NE(t.substitutionFor(7), nullptr);
    EXPECT_EQ(t.substitutionFor(7)->equalLiteral, CliqueVar(3, 0));
    EXPECT_EQ(t.literalCliqueCount[CliqueVar(7, 1).literalIndex()], 0);
    EXPECT_NE(t.findCommonCliqueId(CliqueVar(3, 0), CliqueVar(8, 1)), -1);
    EXPECT_EQ(t.findCommonCliqueId(CliqueVar(7, 1), CliqueVar(3, 1)), -1);
  }
  {
    // {(4,1), (9,0)} with (4,0) and (9,0) stored together: (9,0) is false.
    Fixture f(freeBinaries(10).toLp());
    ASSERT_TRUE(f.ready());
    HgCliqueTable& t = f.data().cliqueTable;
    std::vector<CliqueVar> stored = {CliqueVar(4, 0), CliqueVar(9, 0)};
    t.doAddClique(stored.data(), 2, false, HgCliqueTable::kNoRow);
    std::vector<CliqueVar> edge = {CliqueVar(4, 1), CliqueVar(9, 0)};
    t.addClique(*f.mip, edge.data(), 2);
    EXPECT_EQ(f.data().domain.colLower[9], 1.0);
  }
  {
    // A derived clique whose pairs are known is not stored; from a row it is.
    Fixture f(freeBinaries(6).toLp());
    ASSERT_TRUE(f.ready());
    HgCliqueTable& t = f.data().cliqueTable;
    std::vector<CliqueVar> big = {CliqueVar(0, 1), CliqueVar(1, 1), CliqueVar(2, 1)};
    t.doAddClique(big.data(), 3, false, HgCliqueTable::kNoRow);
    std::vector<CliqueVar> sub = {CliqueVar(0, 1), CliqueVar(1, 1)};
    t.addClique(*f.mip, sub.data(), 2);
    EXPECT_EQ(t.storedCliqueCount(), 1);
    t.addClique(*f.mip, sub.data(), 2, false, 3);
    EXPECT_EQ(t.storedCliqueCount(), 2);
    // {(5,1), (5,0), (2,1)}: (2,1) is false.
    std::vector<CliqueVar> odd = {CliqueVar(5, 1), CliqueVar(5, 0), CliqueVar(2, 1)};
    t.addClique(*f.mip, odd.data(), 3);
    EXPECT_EQ(f.data().domain.colUpper[2], 0.0);
  }
}

}  // namespace

namespace {

// Presolve (probing, enumeration, lifting, conflict-graph substitutions, integral equations) and
// postsolve keep the optimum of random structured MIPs; the point is checked in the original model.
TEST(MipPresolveValidity, RandomStructuredMipsKeepTheirOptimum) {
  std::mt19937 rng(31415);
  int optimal = 0, infeasible = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    DenseMip p = randomStructuredMip(rng, round);
    p.maximise = round % 4 == 1;
    const vavo::HgLp lp = p.toLp();
    const mip_validity::FeasiblePoints pts(lp);
    ASSERT_TRUE(pts.enumerated());
    const std::optional<double> best = pts.optimum();
    vavo::vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("mip_lifting_for_probing", round % 3 == 0 ? 1 : (round % 3 == 1 ? 0 : -1));
    ASSERT_NE(s.passModel(lp), vavo::HgStatus::Error);
    s.run();
    const vavo::HgModelStatus status = s.getModelStatus();
    if (!best) {
      // With an unbounded continuous column the weaker verdict is correct too.
      EXPECT_TRUE(status == vavo::HgModelStatus::kInfeasible || status == vavo::HgModelStatus::kUnboundedOrInfeasible)
          << vavo::utilModelStatusToString(status);
      ++infeasible;
      continue;
    }
    if (std::isinf(*best)) {
      EXPECT_TRUE(status == vavo::HgModelStatus::kUnbounded || status == vavo::HgModelStatus::kUnboundedOrInfeasible)
          << vavo::utilModelStatusToString(status);
      continue;
    }
    ASSERT_EQ(status, vavo::HgModelStatus::kOptimal);
    ++optimal;
    EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
    EXPECT_NEAR(mip_test::objective(lp, s.getSolution().col_value), *best, 1e-6 * std::max(1.0, std::fabs(*best)));
  }
  EXPECT_GT(optimal, 120);
  EXPECT_GT(infeasible, 5);
}

// x <= 6 y0 and x <= 6 y1 with x in [0, 5.5] (no implied integer): the probe y0 = 0 propagates x <= 0
// through the first row, which then holds, and y0 = 1 leaves it slack, so it is reported under both
// probes of y0 (the same for y1 and the second row). Each still cuts off x = 5.5 at y = 0: lifting
// keeps it.
TEST(MipPresolveValidity, BigMRowsReportedUnderBothProbesStay) {
  DenseMip p;
  p.type = {HgVarType::kInteger, HgVarType::kInteger, HgVarType::kContinuous};
  p.colLower = {0, 0, 0};
  p.colUpper = {1, 1, 5.5};
  p.cost = {2, 3, -1};
  mip_test::addRow(p, {-6, 0, 1}, -kInf, 0);
  mip_test::addRow(p, {0, -6, 1}, -kInf, 0);
  const vavo::HgLp lp = p.toLp();
  const mip_validity::FeasiblePoints pts(lp);
  ASSERT_TRUE(pts.enumerated());
  const std::optional<double> best = pts.optimum();
  ASSERT_TRUE(best);
  for (int lifting : {0, 1}) {
    SCOPED_TRACE("lifting " + std::to_string(lifting));
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.output_flag = false;
    options.mip_lifting_for_probing = lifting;
    const vavo::HgSolution start;
    // The MIP solver on its own: no second road without presolve to hide a wrong presolved model.
    vavo::HgMipSolver mip(callback, options, lp, start);
    mip.run();
    ASSERT_EQ(mip.modelStatus, vavo::HgModelStatus::kOptimal);
    EXPECT_LE(mip_test::violation(lp, mip.solution), 1e-6);
    EXPECT_NEAR(mip_test::objective(lp, mip.solution), *best, 1e-6);
  }
}

}  // namespace

namespace {

// Extraction from rows and cuts on the cases the rules are written for.
TEST(MipCliqueExtraction, RowsAndCutsGiveTheirCliquesAndBounds) {
  DenseMip p;
  for (int j = 0; j < 14; ++j) {
    const bool continuous = j == 10;
    p.type.push_back(continuous ? HgVarType::kContinuous : HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(continuous ? 10 : 1);
    p.cost.push_back(0);
  }
  auto row = [&](std::vector<std::pair<int, double>> terms, double lo, double up) {
    std::vector<double> r(14, 0.0);
    for (auto [j, a] : terms) r[j] = a;
    p.a.push_back(r);
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
  };
  row({{0, 1}, {1, 1}, {2, 1}}, -kInf, 1);                  // packing row 0
  row({{3, 5}, {4, 4}, {5, 3}, {6, 1}}, -kInf, 6);          // one clique of the three heavy ones
  row({{7, 1}, {8, 1}}, 1, kInf);                           // a cover: (7,0) and (8,0) conflict
  row({{10, 1}, {9, 10}}, -kInf, 10);                       // x + 10y <= 10
  row({{11, 5}, {12, 4}, {13, 2}, {0, 1.5}}, -kInf, 6);     // pairs with 11 only
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  HgCliqueTable& t = f.data().cliqueTable;
  t.extractCliques(*f.mip, true);
  const int packing = t.findCommonCliqueId(CliqueVar(0, 1), CliqueVar(2, 1));
  ASSERT_NE(packing, -1);
  EXPECT_EQ(t.cliqueSlots[packing].sourceRow, 0);
  EXPECT_FALSE(t.cliqueSlots[packing].isEquation);
  EXPECT_NE(t.findCommonCliqueId(CliqueVar(3, 1), CliqueVar(5, 1)), -1);
  EXPECT_EQ(t.findCommonCliqueId(CliqueVar(3, 1), CliqueVar(6, 1)), -1);
  EXPECT_NE(t.findCommonCliqueId(CliqueVar(7, 0), CliqueVar(8, 0)), -1);
  EXPECT_EQ(t.findCommonCliqueId(CliqueVar(7, 1), CliqueVar(8, 1)), -1);
  for (int j : {12, 13, 0}) EXPECT_NE(t.findCommonCliqueId(CliqueVar(11, 1), CliqueVar(j, 1)), -1) << j;
  EXPECT_EQ(t.findCommonCliqueId(CliqueVar(12, 1), CliqueVar(13, 1)), -1);
  const vavo::HgImplications::VarBound* vub = f.data().implications.getVUBs(10).find(9);
  ASSERT_NE(vub, nullptr);
  EXPECT_EQ(vub->coefficient, -10.0);
  EXPECT_EQ(vub->constantTerm, 10.0);

  // The cut 4x + 3y <= 5 over integers in [0, 3] lowers both upper bounds to 1 and stops there.
  DenseMip q;
  for (int j = 0; j < 2; ++j) {
    q.type.push_back(HgVarType::kInteger);
    q.colLower.push_back(0);
    q.colUpper.push_back(3);
    q.cost.push_back(1);
  }
  Fixture g(q.toLp());
  ASSERT_TRUE(g.ready());
  const int inds[2] = {0, 1};
  const double vals[2] = {4, 3};
  g.data().cliqueTable.extractCliquesFromCut(*g.mip, inds, vals, 2, 5);
  EXPECT_EQ(g.data().domain.colUpper[0], 1.0);
  EXPECT_EQ(g.data().domain.colUpper[1], 1.0);
  EXPECT_EQ(g.data().cliqueTable.numCliques(), 0);
  // A cut with a positive coefficient on a column without a lower bound gives nothing at all.
  DenseMip r = q;
  r.colLower[0] = -kInf;
  Fixture h(r.toLp());
  ASSERT_TRUE(h.ready());
  const double ones[2] = {1, 1};
  h.data().cliqueTable.extractCliquesFromCut(*h.mip, inds, ones, 2, 0.5);
  EXPECT_EQ(h.data().domain.colUpper[1], 3.0);
  EXPECT_EQ(h.data().domain.colUpper[0], 3.0);
}

}  // namespace

namespace {

// A chain x_0 <= x_1 <= ... of two-literal cliques: fixing x_0 at 1 fixes the whole chain in the
// domain without nesting a call per link (a nesting that deep overflowed the stack).
TEST(MipCliqueFixings, LongImplicationChainsFixEveryLink) {
  const int n = 150000;
  Fixture f(freeBinaries(n).toLp());
  ASSERT_TRUE(f.ready());
  HgCliqueTable& t = f.data().cliqueTable;
  for (int i = 0; i + 1 < n; ++i) {
    CliqueVar link[2] = {CliqueVar(i, 1), CliqueVar(i + 1, 0)};
    t.doAddClique(link, 2, false, HgCliqueTable::kNoRow);
  }
  HgDomain local = f.data().domain;
  local.changeBound(HgBoundType::kLower, 0, 1.0, HgDomain::Reason::branching());
  ASSERT_FALSE(local.infeasible);
  int fixed = 0;
  for (int j = 0; j < n; ++j) fixed += local.colLower[j] == 1.0;
  EXPECT_EQ(fixed, n);
  // Every change after the branching has the clique reason of a literal fixed before it.
  const auto& stack = local.getDomainChangeStack();
  std::vector<int> position(n, -1);
  for (size_t p = 0; p < stack.size(); ++p) {
    position[stack[p].column] = static_cast<int>(p);
    if (p == 0) continue;
    const HgDomain::Reason r = local.domainChangeReasons[p];
    ASSERT_EQ(r.type, HgDomain::Reason::kCliqueTable);
    ASSERT_GE(position[r.index / 2], 0);
    ASSERT_LT(position[r.index / 2], static_cast<int>(p));
  }
}

}  // namespace

}  // namespace vavo_mip_mip_derived_validity_test
