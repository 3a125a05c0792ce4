// Symmetry: the detector's generators and orbitope column swaps map the model onto itself (columns
// onto columns of equal data, rows onto rows); its orbits match the orbits of all column
// permutations found by enumeration on small models; a bounded search stops and counts as no
// symmetry; orbitopal fixing follows its rules on small cases; and symmetric MIPs (identical bins
// and colours, cyclic covers) reach the optimum found by enumeration with symmetry on and off.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <thread>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo_mip_mip_symmetry_test {

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgDomain;
using vavo::HgDomainChange;
using vavo::HgModelStatus;
using vavo::HgOrbitopeMatrix;
using vavo::HgSymmetries;
using vavo::HgSymmetryDetection;
using vavo::HgVarType;

using RowKey = std::pair<std::pair<double, double>, std::vector<std::pair<int, double>>>;

// Whether a column permutation maps the model onto itself: equal column data and the image of
// every row (bounds and entries) is a row of the model, rows counted with their multiplicity.
bool isAutomorphism(const DenseMip& p, const std::vector<int>& perm) {
  const size_t n = p.cost.size();
  for (size_t c = 0; c < n; ++c) {
    const int d = perm[c];
    if (p.cost[c] != p.cost[d] || p.colLower[c] != p.colLower[d] || p.colUpper[c] != p.colUpper[d] ||
        p.type[c] != p.type[d])
      return false;
  }
  std::map<RowKey, int> rows;
  auto key = [&](size_t i, bool permuted) {
    RowKey k{{p.rowLower[i], p.rowUpper[i]}, {}};
    for (size_t c = 0; c < n; ++c)
      if (p.a[i][c] != 0) k.second.emplace_back(permuted ? perm[c] : static_cast<int>(c), p.a[i][c]);
    std::sort(k.second.begin(), k.second.end());
    return k;
  };
  for (size_t i = 0; i < p.a.size(); ++i) ++rows[key(i, false)];
  for (size_t i = 0; i < p.a.size(); ++i)
    if (--rows[key(i, true)] < 0) return false;
  return true;
}

struct Detected {
  HgSymmetries symmetries;
  bool searched = false;
};

Detected detect(const vavo::HgLp& lp) {
  Detected out;
  HgSymmetryDetection detection;
  detection.loadModelAsGraph(lp, 1e-9);
  if (!detection.initializeDetection()) return out;
  out.searched = true;
  detection.run(out.symmetries);
  return out;
}

// A generator as a permutation of all columns (identity off the acted columns).
std::vector<int> generatorPermutation(const HgSymmetries& s, int k, int n) {
  std::vector<int> perm(n);
  std::iota(perm.begin(), perm.end(), 0);
  const size_t acted = s.actedColumns.size();
  for (size_t i = 0; i < acted; ++i) perm[s.actedColumns[i]] = s.generatorImages[k * acted + i];
  return perm;
}

struct Orbits {
  std::vector<int> parent;
  explicit Orbits(int n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
  int find(int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); }
  void unite(int a, int b) { parent[find(a)] = find(b); }
  std::vector<int> labels() {
    std::vector<int> l(parent.size());
    for (size_t i = 0; i < l.size(); ++i) l[i] = find(static_cast<int>(i));
    // Canonical: the smallest member of each orbit.
    std::vector<int> smallest(parent.size(), -1);
    for (size_t i = 0; i < l.size(); ++i)
      if (smallest[l[i]] == -1) smallest[l[i]] = static_cast<int>(i);
    for (int& x : l) x = smallest[x];
    return l;
  }
};

// The column orbits the detector reports: its generators and, for each full orbitope, its rows.
std::vector<int> detectedOrbits(const HgSymmetries& s, int n) {
  Orbits o(n);
  for (int k = 0; k < s.numStoredGenerators; ++k) {
    const std::vector<int> perm = generatorPermutation(s, k, n);
    for (int c = 0; c < n; ++c) o.unite(c, perm[c]);
  }
  for (const HgOrbitopeMatrix& m : s.fullOrbitopes)
    for (int r = 0; r < m.rowCount; ++r)
      for (int j = 1; j < m.columnCount; ++j) o.unite(m.entry(r, 0), m.entry(r, j));
  return o.labels();
}

void expectGeneratorsAndOrbitopesAreAutomorphisms(const DenseMip& p, const HgSymmetries& s) {
  const int n = static_cast<int>(p.cost.size());
  for (int k = 0; k < s.numStoredGenerators; ++k)
    EXPECT_TRUE(isAutomorphism(p, generatorPermutation(s, k, n))) << "generator " << k;
  for (size_t o = 0; o < s.fullOrbitopes.size(); ++o) {
    const HgOrbitopeMatrix& m = s.fullOrbitopes[o];
    for (int j = 1; j < m.columnCount; ++j) {
      std::vector<int> perm(n);
      std::iota(perm.begin(), perm.end(), 0);
      for (int r = 0; r < m.rowCount; ++r) std::swap(perm[m.entry(r, 0)], perm[m.entry(r, j)]);
      EXPECT_TRUE(isAutomorphism(p, perm)) << "orbitope " << o << " columns 0 and " << j;
    }
  }
  // The record's invariants: slots map back, images are acted columns, no orbitope column acted on.
  const size_t acted = s.actedColumns.size();
  EXPECT_EQ(s.generatorImages.size(), acted * s.numStoredGenerators);
  for (size_t i = 0; i < acted; ++i) {
    EXPECT_EQ(s.slotOf(s.actedColumns[i]), static_cast<int>(i));
    EXPECT_EQ(s.orbitopeOfColumn.count(s.actedColumns[i]), 0u);
  }
  for (int img : s.generatorImages) EXPECT_NE(s.slotOf(img), -1);
}

// Small models with planted symmetry: random binary rows over column classes, tiny bin packings and
// colourings, and cyclic covers.
DenseMip smallSymmetricModel(std::mt19937& rng, int t) {
  DenseMip p;
  auto binary = [&](double cost) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(cost);
    for (auto& row : p.a) row.push_back(0);
    return static_cast<int>(p.cost.size()) - 1;
  };
  auto row = [&](double lo, double up) {
    p.a.emplace_back(p.cost.size(), 0.0);
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
    return static_cast<int>(p.a.size()) - 1;
  };
  if (t % 4 == 1 || t % 4 == 2) {
    // A bin packing (items into bins, an opening column per bin) or a colouring (vertices with
    // colours, a use column per colour) small enough for enumeration: two groups of columns.
    const bool colouring = t % 4 == 2;
    const int objects = colouring ? 2 + static_cast<int>(rng() % 2) : 2 + static_cast<int>(rng() % 2);
    const int groups = 2;
    std::vector<int> open(groups);
    for (int g = 0; g < groups; ++g) open[g] = binary(1);
    std::vector<std::vector<int>> x(objects, std::vector<int>(groups));
    for (int i = 0; i < objects; ++i)
      for (int g = 0; g < groups; ++g) x[i][g] = binary(0);
    for (int i = 0; i < objects; ++i) {
      const int r = row(1, 1);
      for (int g = 0; g < groups; ++g) p.a[r][x[i][g]] = 1;
    }
    if (colouring) {
      for (int u = 0; u < objects; ++u)
        for (int v = u + 1; v < objects; ++v)
          if (rng() % 3)
            for (int g = 0; g < groups; ++g) {
              const int r = row(-vavo::kHgInf, 0);
              p.a[r][x[u][g]] = p.a[r][x[v][g]] = 1;
              p.a[r][open[g]] = -1;
            }
    } else {
      for (int g = 0; g < groups; ++g) {
        const int r = row(-vavo::kHgInf, 0);
        for (int i = 0; i < objects; ++i) p.a[r][x[i][g]] = 2 + static_cast<double>(rng() % 3);
        p.a[r][open[g]] = -6;
      }
      // The weights of one bin's row are every bin's weights.
      for (int g = 1; g < groups; ++g)
        for (int i = 0; i < objects; ++i) p.a[p.a.size() - groups + g][x[i][g]] = p.a[p.a.size() - groups][x[i][0]];
    }
    return p;
  }
  const int n = 4 + static_cast<int>(rng() % 4);
  for (int j = 0; j < n; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(t % 4 == 3 ? 1 : 1 + static_cast<double>(rng() % 2));
  }
  if (t % 4 == 3) {
    // x_i + x_{i+1} >= 1 around a cycle: the dihedral group, no full orbitope.
    for (int i = 0; i < n; ++i) {
      p.a.emplace_back(n, 0.0);
      p.a.back()[i] = 1;
      p.a.back()[(i + 1) % n] = 1;
      p.rowLower.push_back(1);
      p.rowUpper.push_back(vavo::kHgInf);
    }
    return p;
  }
  const int m = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < m; ++i) {
    p.a.emplace_back(n, 0.0);
    for (int j = 0; j < n; ++j) p.a.back()[j] = rng() % 2 ? 1 : 0;
    p.rowLower.push_back(-vavo::kHgInf);
    p.rowUpper.push_back(1 + static_cast<double>(rng() % 2));
  }
  return p;
}

TEST(MipSymmetry, GeneratorsAreAutomorphismsAndOrbitsMatchEnumeration) {
  std::mt19937 rng(17);
  int withSymmetry = 0, withOrbitopes = 0, withGenerators = 0;
  for (int t = 0; t < 120; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    const DenseMip p = smallSymmetricModel(rng, t);
    const int n = static_cast<int>(p.cost.size());
    ASSERT_LE(n, 8);
    const Detected d = detect(p.toLp());
    expectGeneratorsAndOrbitopesAreAutomorphisms(p, d.symmetries);
    // Orbits of the whole group by enumeration of all column permutations.
    Orbits all(n);
    std::vector<int> perm(n);
    std::iota(perm.begin(), perm.end(), 0);
    do {
      if (!isAutomorphism(p, perm)) continue;
      for (int c = 0; c < n; ++c) all.unite(c, perm[c]);
    } while (std::next_permutation(perm.begin(), perm.end()));
    const std::vector<int> expected = all.labels();
    const std::vector<int> got = detectedOrbits(d.symmetries, n);
    EXPECT_EQ(got, expected);
    if (d.symmetries.numFoundGenerators > 0) ++withSymmetry;
    if (!d.symmetries.fullOrbitopes.empty()) ++withOrbitopes;
    if (d.symmetries.numStoredGenerators > 0) ++withGenerators;
  }
  EXPECT_GT(withSymmetry, 60);
  EXPECT_GT(withOrbitopes, 20);
  EXPECT_GT(withGenerators, 20);
}

TEST(MipSymmetry, LargerSymmetricModelsGiveAutomorphisms) {
  std::mt19937 rng(5);
  for (mip_test::Family f : {mip_test::Family::kBinPacking, mip_test::Family::kColouring}) {
    for (int size : {12, 24, 40}) {
      SCOPED_TRACE(std::string(mip_test::familyName(f)) + " " + std::to_string(size));
      const DenseMip p = mip_test::generate(f, rng, size);
      const Detected d = detect(p.toLp());
      ASSERT_TRUE(d.searched);
      EXPECT_GT(d.symmetries.numFoundGenerators, 0);
      expectGeneratorsAndOrbitopesAreAutomorphisms(p, d.symmetries);
    }
  }
  // Items of distinct weights: the bins alone are symmetric, one full orbitope of bins.
  for (int items : {6, 15}) {
    DenseMip p = mip_test::generate(mip_test::Family::kBinPacking, rng, 4 * (items - 3));
    const int bins = static_cast<int>(p.a.size()) - items;
    for (int b = 0; b < bins; ++b)
      for (int i = 0; i < items; ++i) p.a[items + b][bins + i * bins + b] = 1 + i;
    for (int b = 0; b < bins; ++b) p.a[items + b][b] = -(items + 1) * 2;
    const Detected d = detect(p.toLp());
    expectGeneratorsAndOrbitopesAreAutomorphisms(p, d.symmetries);
    ASSERT_EQ(d.symmetries.fullOrbitopes.size(), 1u) << items << " items";
    const HgOrbitopeMatrix& m = d.symmetries.fullOrbitopes[0];
    EXPECT_EQ(m.columnCount, bins);
    EXPECT_EQ(m.rowCount, items + 1);
    EXPECT_EQ(d.symmetries.numStoredGenerators, 0);
  }
}

// No symmetry: a model whose columns all differ; two identical continuous columns alone give no
// generator (the search branches on binary columns only).
TEST(MipSymmetry, AsymmetricAndContinuousOnlyModels) {
  DenseMip p;
  for (int j = 0; j < 5; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(j + 1);
  }
  p.a = {{1, 1, 1, 0, 0}, {0, 1, 1, 1, 1}};
  p.rowLower = {-vavo::kHgInf, 1};
  p.rowUpper = {2, vavo::kHgInf};
  EXPECT_EQ(detect(p.toLp()).symmetries.numFoundGenerators, 0);
  DenseMip q;
  q.type = {HgVarType::kContinuous, HgVarType::kContinuous, HgVarType::kInteger};
  q.colLower = {0, 0, 0};
  q.colUpper = {5, 5, 3};
  q.cost = {1, 1, 2};
  q.a = {{1, 1, 1}};
  q.rowLower = {1};
  q.rowUpper = {vavo::kHgInf};
  EXPECT_EQ(detect(q.toLp()).symmetries.numFoundGenerators, 0);
  // An empty model has no graph to search.
  EXPECT_FALSE(detect(DenseMip().toLp()).searched);
}

// ---------------------------------------------------------------------------------------------------
// Orbitopal fixing on small cases

using Fixture = mip_test::SetUpMip;

// An orbitope over binary columns 0..rows*cols-1 of a model without rows: entry (r, j) = r + j*rows.
HgOrbitopeMatrix orbitopeOver(int rows, int cols, HgOrbitopeMatrix::RowPackingStatus status) {
  HgOrbitopeMatrix m;
  m.rowCount = rows;
  m.columnCount = cols;
  m.entries.resize(rows * cols);
  std::iota(m.entries.begin(), m.entries.end(), 0);
  for (int j = 0; j < cols; ++j)
    for (int r = 0; r < rows; ++r) m.rowOfColumn[m.entry(r, j)] = r;
  m.rowPacking.assign(rows, status);
  m.packingRowCount = status > 0 ? rows : 0;
  return m;
}

DenseMip freeBinaries(int n) {
  DenseMip p;
  for (int j = 0; j < n; ++j) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(0);
  }
  return p;
}

TEST(MipOrbitopes, FixingRulesOnSmallCases) {
  Fixture f(freeBinaries(12).toLp());
  ASSERT_EQ(f.mip->modelStatus, HgModelStatus::kNotset);
  const HgDomain& global = f.mip->mipData->domain;
  auto branch = [](HgDomain& d, int col, bool up) {
    d.changeBound(up ? HgDomainChange{1, col, HgBoundType::kLower} : HgDomainChange{0, col, HgBoundType::kUpper},
                  HgDomain::Reason::branching());
  };
  {
    // Not branched on: left alone.
    const HgOrbitopeMatrix m = orbitopeOver(3, 3, HgOrbitopeMatrix::kUnclassified);
    HgDomain d = global;
    EXPECT_EQ(m.orbitalFixing(d), 0);
  }
  {
    // Staircase: a packing row fixed to 1 in orbitope column 2 first is infeasible at once.
    const HgOrbitopeMatrix m = orbitopeOver(3, 3, HgOrbitopeMatrix::kPacking);
    HgDomain d = global;
    branch(d, m.entry(0, 2), true);
    const size_t before = d.domainChangeStack.size();
    m.orbitalFixing(d);
    EXPECT_TRUE(d.infeasible);
    EXPECT_EQ(d.domainChangeStack.size(), before);
  }
  {
    // Staircase: touched row i loses its marked value in every column after column i.
    const HgOrbitopeMatrix m = orbitopeOver(3, 4, HgOrbitopeMatrix::kPacking);
    HgDomain d = global;
    for (int r = 0; r < 3; ++r) branch(d, m.entry(r, 3), false);
    m.orbitalFixing(d);
    ASSERT_FALSE(d.infeasible);
    for (int r = 0; r < 3; ++r)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(d.colUpper[m.entry(r, j)], j <= r ? 1.0 : 0.0) << r << " " << j;
  }
  {
    // Full rule, two columns: a 1 in column 1 of the first touched row forces a 1 in column 0.
    const HgOrbitopeMatrix m = orbitopeOver(2, 2, HgOrbitopeMatrix::kUnclassified);
    HgDomain d = global;
    branch(d, m.entry(0, 1), true);
    EXPECT_EQ(m.orbitalFixing(d), 1);
    EXPECT_EQ(d.colLower[m.entry(0, 0)], 1.0);
  }
  {
    // Full rule, two columns: a lone 0 in column 1 fixes nothing.
    const HgOrbitopeMatrix m = orbitopeOver(2, 2, HgOrbitopeMatrix::kUnclassified);
    HgDomain d = global;
    branch(d, m.entry(0, 1), false);
    EXPECT_EQ(m.orbitalFixing(d), 0);
    EXPECT_FALSE(d.infeasible);
  }
  {
    // Full rule: column 1 forced lexicographically above column 0 is infeasible.
    const HgOrbitopeMatrix m = orbitopeOver(2, 2, HgOrbitopeMatrix::kUnclassified);
    HgDomain d = global;
    branch(d, m.entry(0, 0), false);
    branch(d, m.entry(0, 1), true);
    EXPECT_EQ(m.orbitalFixing(d), 0);
    EXPECT_TRUE(d.infeasible);
  }
  {
    // The branching column of a packing row is its leftmost unfixed entry, only left of itself.
    const HgOrbitopeMatrix m = orbitopeOver(2, 3, HgOrbitopeMatrix::kPacking);
    std::vector<double> lower(12, 0.0), upper(12, 1.0);
    EXPECT_EQ(m.getBranchingColumn(lower, upper, m.entry(1, 2)), m.entry(1, 0));
    upper[m.entry(1, 0)] = 0;
    EXPECT_EQ(m.getBranchingColumn(lower, upper, m.entry(1, 2)), m.entry(1, 1));
    EXPECT_EQ(m.getBranchingColumn(lower, upper, 11), 11);
    const HgOrbitopeMatrix full = orbitopeOver(2, 3, HgOrbitopeMatrix::kUnclassified);
    EXPECT_EQ(full.getBranchingColumn(lower, upper, full.entry(1, 2)), full.entry(1, 2));
  }
}

// Lexicographic fixing never removes the lexicographically largest arrangement: for every 0/1
// matrix that meets the branchings, its columns sorted non-increasingly (rows in branching order)
// still meet the bounds after fixing, unless it is not such an arrangement at all.
TEST(MipOrbitopes, FullRuleKeepsEveryLexicographicallyMaximalMatrix) {
  std::mt19937 rng(8);
  const int rows = 2, cols = 3;
  Fixture f(freeBinaries(rows * cols).toLp());
  const HgOrbitopeMatrix m = orbitopeOver(rows, cols, HgOrbitopeMatrix::kUnclassified);
  for (int t = 0; t < 200; ++t) {
    HgDomain d = f.mip->mipData->domain;
    const int branchings = 1 + static_cast<int>(rng() % 4);
    for (int b = 0; b < branchings; ++b) {
      const int col = static_cast<int>(rng() % (rows * cols));
      if (d.colLower[col] == d.colUpper[col]) continue;
      d.changeBound(rng() % 2 ? HgDomainChange{1, col, HgBoundType::kLower} : HgDomainChange{0, col, HgBoundType::kUpper},
                    HgDomain::Reason::branching());
    }
    const std::vector<double> lower = d.colLower, upper = d.colUpper;
    // Rows in the order of the first branching on them.
    std::vector<int> touched;
    for (int pos : d.branchPositions) {
      const int r = m.rowOfColumn.at(d.domainChangeStack[pos].column);
      if (std::find(touched.begin(), touched.end(), r) == touched.end()) touched.push_back(r);
    }
    m.orbitalFixing(d);
    for (int mask = 0; mask < (1 << (rows * cols)); ++mask) {
      auto value = [&](int r, int j) { return (mask >> m.entry(r, j)) & 1; };
      bool meets = true;
      for (int c = 0; c < rows * cols; ++c)
        if (((mask >> c) & 1) < lower[c] || ((mask >> c) & 1) > upper[c]) meets = false;
      if (!meets) continue;
      // Lexicographically non-increasing columns over the touched rows.
      bool maximal = true;
      for (int j = 0; j + 1 < cols && maximal; ++j)
        for (int r : touched) {
          if (value(r, j) != value(r, j + 1)) {
            if (value(r, j) < value(r, j + 1)) maximal = false;
            break;
          }
        }
      if (!maximal) continue;
      ASSERT_FALSE(d.infeasible) << "case " << t;
      for (int c = 0; c < rows * cols; ++c)
        ASSERT_TRUE(((mask >> c) & 1) >= d.colLower[c] && ((mask >> c) & 1) <= d.colUpper[c]) << "case " << t;
    }
  }
}

// Orbitopal fixing at every node of a complete search over an orbitope of the given row statuses
// (a packing row holds at most one 1, a complement packing row at most one 0), entries branched on
// in the given order: the first 0/1 matrix meeting the statuses none of whose column permutations
// is among the leaves, or -1 when every orbit keeps a member.
int firstLostOrbit(const Fixture& f, const std::vector<HgOrbitopeMatrix::RowPackingStatus>& statuses, int cols,
                   const std::vector<int>& order, bool upFirst) {
  const int rows = static_cast<int>(statuses.size());
  const int n = rows * cols;
  HgOrbitopeMatrix m = orbitopeOver(rows, cols, HgOrbitopeMatrix::kUnclassified);
  m.packingRowCount = 0;
  for (int r = 0; r < rows; ++r) {
    m.rowPacking[r] = statuses[r];
    if (m.rowPacking[r] > 0) ++m.packingRowCount;
  }
  std::vector<uint8_t> leaf(1 << n, 0);
  std::function<void(const HgDomain&)> search = [&](const HgDomain& d) {
    int col = -1;
    for (int c : order)
      if (d.colLower[c] != d.colUpper[c]) {
        col = c;
        break;
      }
    if (col == -1) {
      int mask = 0;
      for (int c = 0; c < n; ++c) mask |= static_cast<int>(d.colLower[c]) << c;
      leaf[mask] = 1;
      return;
    }
    for (int v : {upFirst ? 1 : 0, upFirst ? 0 : 1}) {
      HgDomain child = d;
      child.changeBound(v ? HgDomainChange{1, col, HgBoundType::kLower} : HgDomainChange{0, col, HgBoundType::kUpper},
                        HgDomain::Reason::branching());
      if (!child.infeasible) m.orbitalFixing(child);
      if (!child.infeasible) search(child);
    }
  };
  search(f.mip->mipData->domain);
  std::vector<int> perm(cols);
  for (int mask = 0; mask < (1 << n); ++mask) {
    auto value = [&](int msk, int r, int j) { return (msk >> m.entry(r, j)) & 1; };
    bool valid = true;
    for (int r = 0; r < rows && valid; ++r) {
      int ones = 0;
      for (int j = 0; j < cols; ++j) ones += value(mask, r, j);
      if (m.rowPacking[r] == HgOrbitopeMatrix::kPacking && ones > 1) valid = false;
      if (m.rowPacking[r] == HgOrbitopeMatrix::kComplementPacking && cols - ones > 1) valid = false;
    }
    if (!valid) continue;
    std::iota(perm.begin(), perm.end(), 0);
    bool kept = false;
    do {
      int image = 0;
      for (int r = 0; r < rows; ++r)
        for (int j = 0; j < cols; ++j) image |= value(mask, r, perm[j]) << m.entry(r, j);
      kept = leaf[image] != 0;
    } while (!kept && std::next_permutation(perm.begin(), perm.end()));
    if (!kept) return mask;
  }
  return -1;
}

// Random row statuses, branching orders and directions. Mixes of packing and other rows catch a
// staircase whose representative is not the one the lexicographic rule keeps.
TEST(MipOrbitopes, SearchKeepsAMemberOfEveryOrbit) {
  std::mt19937 rng(15);
  const int cols = 3;
  Fixture f(freeBinaries(3 * cols).toLp());
  using Status = HgOrbitopeMatrix::RowPackingStatus;
  for (int t = 0; t < 60; ++t) {
    const int rows = 2 + static_cast<int>(t % 2);
    const int n = rows * cols;
    std::vector<Status> statuses;
    std::string text;
    for (int r = 0; r < rows; ++r) {
      const Status st = static_cast<Status>(static_cast<int>(rng() % 3) - (t < 30 ? 0 : 1));
      statuses.push_back(st == HgOrbitopeMatrix::kNoPacking ? HgOrbitopeMatrix::kUnclassified : st);
      text += std::to_string(static_cast<int>(statuses.back())) + " ";
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    const bool upFirst = rng() % 2;
    EXPECT_EQ(firstLostOrbit(f, statuses, cols, order, upFirst), -1) << "case " << t << ", row statuses " << text;
  }
}

// A complement packing row branched on before a row of no packing status: read through its marked
// value 0, the staircase would keep the member whose 0 stands leftmost, while the lexicographic rule
// of the deeper nodes keeps the lexicographically largest one, and some orbits lost both. Such rows
// take the lexicographic rule. Entry (r, j) is column r + j x rows.
TEST(MipOrbitopes, ComplementPackingRowsBeforeOtherRowsKeepEveryOrbit) {
  using S = HgOrbitopeMatrix::RowPackingStatus;
  constexpr S kFree = HgOrbitopeMatrix::kUnclassified, kOnes = HgOrbitopeMatrix::kPacking,
              kZeros = HgOrbitopeMatrix::kComplementPacking;
  struct Case {
    std::vector<S> statuses;
    std::vector<int> order;
    bool upFirst;
  };
  const Case cases[] = {
      {{kFree, kZeros}, {3, 4, 5, 0, 1, 2}, false},
      {{kZeros, kFree, kOnes}, {3, 6, 5, 2, 4, 1, 0, 7, 8}, false},
      {{kFree, kZeros}, {5, 2, 0, 4, 1, 3}, true},
  };
  Fixture f(freeBinaries(9).toLp());
  for (const Case& c : cases) EXPECT_EQ(firstLostOrbit(f, c.statuses, 3, c.order, c.upFirst), -1);
}

// Orbital and orbitopal fixing at every node of a complete search, as node evaluation runs them,
// keep a member of the orbit (under the detected generators and orbitope column swaps) of every
// feasible point of small symmetric models.
TEST(MipSymmetry, SearchWithSymmetryFixingKeepsAMemberOfEveryFeasibleOrbit) {
  std::mt19937 rng(31);
  int withGenerators = 0, withOrbitopes = 0;
  for (int t = 0; t < 80; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    const DenseMip p = smallSymmetricModel(rng, t);
    const int n = static_cast<int>(p.cost.size());
    const vavo::HgLp lp = p.toLp();
    Detected d = detect(lp);
    if (d.symmetries.numFoundGenerators == 0) continue;
    Fixture f(lp);
    if (f.mip->modelStatus != HgModelStatus::kNotset) continue;
    HgSymmetries& sym = d.symmetries;
    // Packing rows of the orbitopes as the root classifies them, from the clique table.
    f.mip->mipData->cliqueTable.extractCliques(*f.mip);
    for (HgOrbitopeMatrix& m : sym.fullOrbitopes) m.determineOrbitopeType(f.mip->mipData->cliqueTable);
    if (sym.numStoredGenerators > 0) ++withGenerators;
    if (!sym.fullOrbitopes.empty()) ++withOrbitopes;
    // The detected group's permutations of the columns.
    std::vector<std::vector<int>> perms;
    for (int k = 0; k < sym.numStoredGenerators; ++k) perms.push_back(generatorPermutation(sym, k, n));
    for (const HgOrbitopeMatrix& m : sym.fullOrbitopes)
      for (int j = 1; j < m.columnCount; ++j) {
        std::vector<int> perm(n);
        std::iota(perm.begin(), perm.end(), 0);
        for (int r = 0; r < m.rowCount; ++r) std::swap(perm[m.entry(r, 0)], perm[m.entry(r, j)]);
        perms.push_back(perm);
      }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    const bool upFirst = rng() % 2;
    vavo::StabilizerOrbitWorkspace workspace;
    std::vector<uint8_t> leaf(1 << n, 0);
    std::function<void(HgDomain&)> search = [&](HgDomain& dom) {
      dom.propagate();
      if (dom.infeasible) return;
      std::shared_ptr<const vavo::StabilizerOrbits> orbits;
      if (sym.numStoredGenerators > 0) orbits = sym.computeStabilizerOrbits(dom, workspace);
      if (orbits)
        orbits->orbitalFixing(dom);
      else
        sym.propagateOrbitopes(dom);
      if (dom.infeasible) return;
      int col = -1;
      for (int c : order)
        if (dom.colLower[c] != dom.colUpper[c]) {
          col = c;
          break;
        }
      if (col == -1) {
        int mask = 0;
        for (int c = 0; c < n; ++c) mask |= static_cast<int>(dom.colLower[c]) << c;
        leaf[mask] = 1;
        return;
      }
      for (int v : {upFirst ? 1 : 0, upFirst ? 0 : 1}) {
        HgDomain child = dom;
        child.changeBound(v ? HgDomainChange{1, col, HgBoundType::kLower} : HgDomainChange{0, col, HgBoundType::kUpper},
                          HgDomain::Reason::branching());
        if (!child.infeasible) search(child);
      }
    };
    HgDomain root = f.mip->mipData->domain;
    search(root);
    std::vector<double> x(n);
    std::vector<uint8_t> seen(1 << n);
    for (int mask = 0; mask < (1 << n); ++mask) {
      for (int c = 0; c < n; ++c) x[c] = (mask >> c) & 1;
      if (mip_test::violation(lp, x) > 1e-9) continue;
      // The orbit of the point, closed under the permutations.
      std::fill(seen.begin(), seen.end(), 0);
      std::vector<int> queue{mask};
      seen[mask] = 1;
      bool kept = false;
      for (size_t q = 0; q < queue.size() && !kept; ++q) {
        kept = leaf[queue[q]] != 0;
        for (const std::vector<int>& perm : perms) {
          int image = 0;
          for (int c = 0; c < n; ++c) image |= ((queue[q] >> c) & 1) << perm[c];
          if (!seen[image]) {
            seen[image] = 1;
            queue.push_back(image);
          }
        }
      }
      ASSERT_TRUE(kept) << "no member of the orbit of point " << mask << " survives";
    }
  }
  EXPECT_GT(withGenerators, 10);
  EXPECT_GT(withOrbitopes, 10);
}

// ---------------------------------------------------------------------------------------------------
// Whole solves

// The optimum by enumeration: bins used by the best assignment of items, or colours by the best
// colouring.
double enumeratedOptimum(const DenseMip& p) {
  const int n = static_cast<int>(p.cost.size());
  double best = vavo::kHgInf;
  const vavo::HgLp lp = p.toLp();
  std::vector<double> x(n, 0.0);
  for (long mask = 0; mask < (1L << n); ++mask) {
    for (int j = 0; j < n; ++j) x[j] = (mask >> j) & 1;
    if (mip_test::violation(lp, x) > 1e-9) continue;
    best = std::min(best, mip_test::objective(lp, x));
  }
  return best;
}

struct Solved {
  HgModelStatus status;
  double objective;
  int64_t nodes;
};

Solved solve(const vavo::HgLp& lp, bool symmetry, bool presolve) {
  vavo::vavo_solver s;
  mip_test::quiet(s);
  s.setOptionValue("mip_detect_symmetry", symmetry);
  if (!presolve) s.setOptionValue("presolve", "false");
  s.passModel(lp);
  s.run();
  if (s.getModelStatus() == HgModelStatus::kOptimal) EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  return Solved{s.getModelStatus(), s.getInfo().objective_function_value, s.getInfo().mip_node_count};
}

TEST(MipSymmetry, SymmetricModelsReachTheEnumeratedOptimumWithSymmetryOnAndOff) {
  std::mt19937 rng(29);
  int compared = 0;
  for (int t = 0; t < 16; ++t) {
    const mip_test::Family f = t % 3 == 0 ? mip_test::Family::kColouring : mip_test::Family::kBinPacking;
    DenseMip p = mip_test::generate(f, rng, t % 2 ? 4 : 0);
    if (p.cost.size() > 16) continue;
    SCOPED_TRACE(std::string(mip_test::familyName(f)) + " " + std::to_string(t));
    const double optimum = enumeratedOptimum(p);
    for (bool presolve : {false, true})
      for (bool symmetry : {true, false}) {
        SCOPED_TRACE(std::string("presolve ") + (presolve ? "on" : "off") + ", symmetry " + (symmetry ? "on" : "off"));
        const Solved s = solve(p.toLp(), symmetry, presolve);
        if (optimum == vavo::kHgInf) {
          EXPECT_EQ(s.status, HgModelStatus::kInfeasible);
          continue;
        }
        ASSERT_EQ(s.status, HgModelStatus::kOptimal);
        EXPECT_NEAR(s.objective, optimum, 1e-6);
      }
    ++compared;
  }
  // Items of distinct weights: only the bins are symmetric, one full orbitope and no generator, so
  // orbitopal fixing alone acts.
  for (int items : {3, 4}) {
    DenseMip p = mip_test::generate(mip_test::Family::kBinPacking, rng, 4 * (items - 3));
    const int bins = static_cast<int>(p.a.size()) - items;
    for (int b = 0; b < bins; ++b)
      for (int i = 0; i < items; ++i) p.a[items + b][bins + i * bins + b] = 3 + i;
    ASSERT_EQ(detect(p.toLp()).symmetries.fullOrbitopes.size(), 1u);
    const double optimum = enumeratedOptimum(p);
    for (bool symmetry : {true, false}) {
      const Solved s = solve(p.toLp(), symmetry, false);
      ASSERT_EQ(s.status, HgModelStatus::kOptimal);
      EXPECT_NEAR(s.objective, optimum, 1e-6) << items << " items";
    }
  }
  // Cyclic covers: symmetry without full orbitopes, so orbital fixing alone acts.
  for (int n : {5, 7, 9, 12}) {
    DenseMip p = freeBinaries(n);
    for (double& c : p.cost) c = 1;
    for (int i = 0; i < n; ++i) {
      p.a.emplace_back(n, 0.0);
      p.a.back()[i] = 1;
      p.a.back()[(i + 1) % n] = 1;
      p.rowLower.push_back(1);
      p.rowUpper.push_back(vavo::kHgInf);
    }
    const double optimum = std::ceil(n / 2.0);
    const Detected d = detect(p.toLp());
    EXPECT_GT(d.symmetries.numStoredGenerators, 0);
    EXPECT_TRUE(d.symmetries.fullOrbitopes.empty());
    for (bool symmetry : {true, false}) {
      const Solved s = solve(p.toLp(), symmetry, false);
      ASSERT_EQ(s.status, HgModelStatus::kOptimal);
      EXPECT_NEAR(s.objective, optimum, 1e-6) << "cycle " << n;
    }
  }
  EXPECT_GT(compared, 8);
}

// Items of weights minWeight .. minWeight + range - 1 into identical bins of capacity 100, as many
// bins as items.
DenseMip identicalBins(int bins, unsigned seed, int minWeight, int range) {
  std::mt19937 rng(seed);
  DenseMip p;
  const int items = bins;
  const double capacity = 100;
  for (int b = 0; b < bins; ++b) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(1);
  }
  for (int i = 0; i < items * bins; ++i) {
    p.type.push_back(HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(1);
    p.cost.push_back(0);
  }
  const int n = static_cast<int>(p.cost.size());
  for (int i = 0; i < items; ++i) {
    p.a.emplace_back(n, 0.0);
    for (int b = 0; b < bins; ++b) p.a.back()[bins + i * bins + b] = 1;
    p.rowLower.push_back(1);
    p.rowUpper.push_back(1);
  }
  std::vector<double> weight(items);
  for (double& w : weight) w = minWeight + static_cast<double>(rng() % range);
  for (int b = 0; b < bins; ++b) {
    p.a.emplace_back(n, 0.0);
    for (int i = 0; i < items; ++i) p.a.back()[bins + i * bins + b] = weight[i];
    p.a.back()[b] = -capacity;
    p.rowLower.push_back(-vavo::kHgInf);
    p.rowUpper.push_back(0);
  }
  return p;
}

// A time limit holds on a MIP with a large symmetry group: 40 identical bins (a packing the solver
// seldom finishes in seconds).
TEST(MipSymmetry, TimeLimitHoldsWithFortyIdenticalBins) {
  const DenseMip p = identicalBins(40, 40, 26, 9);
  const vavo::HgLp lp = p.toLp();
  ASSERT_GT(detect(lp).symmetries.numFoundGenerators, 0);
  for (double limit : {1.0, 2.0}) {
    vavo::vavo_solver s;
    mip_test::quiet(s);
    s.setOptionValue("time_limit", limit);
    s.passModel(lp);
    const auto t0 = std::chrono::steady_clock::now();
    s.run();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A run may also prove the optimum in time: no 4 items (each of weight 26 or more) fit a bin,
    // so 40 items take at least 14 bins.
    if (s.getModelStatus() == HgModelStatus::kOptimal) {
      EXPECT_EQ(s.getInfo().objective_function_value, 14.0);
    } else {
      EXPECT_EQ(s.getModelStatus(), HgModelStatus::kTimeLimit);
    }
    // The bound holds for the optimised build; a sanitizer build runs every step several times
    // slower, so there the same steps may pass it by their slowdown.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const double slack = 2.0;
#else
    const double slack = 0.5;
#endif
    EXPECT_LE(secs, 1.1 * limit + slack) << "limit " << limit;
    if (s.getSolution().value_valid) EXPECT_LE(mip_test::violation(lp, s.getSolution().col_value), 1e-6);
  }
}

// The detection as the root runs it, a task on another worker: cancelled by the task's owner once
// it runs (its search takes far longer than the wait before the cancel) it ends by the executor's
// interrupt at a leaf and leaves no count of generators, and cancelled before it starts it does not
// run; left alone it finishes with generators. (Run under ThreadSanitizer.)
TEST(MipSymmetryThreads, DetectionTaskOnAWorkerStopsWhenCancelled) {
  vavo::vavo_solver::resetGlobalScheduler(true);
  vavo::HgTaskExecutor::startGlobalScheduler(2);
  const vavo::HgLp lp = identicalBins(100, 7, 20, 31).toLp();
  for (bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "left alone");
    HgSymmetryDetection detection;
    detection.loadModelAsGraph(lp, 1e-9);
    ASSERT_TRUE(detection.initializeDetection());
    HgSymmetries symmetries;
    std::atomic<bool> started{false}, interrupted{false};
    const auto t0 = std::chrono::steady_clock::now();
    {
      linhg::parallel::TaskGroup group;
      HgSymmetryDetection* d = &detection;
      HgSymmetries* s = &symmetries;
      std::atomic<bool>* flag = &started;
      std::atomic<bool>* stop = &interrupted;
      group.spawn([d, s, flag, stop]() {
        flag->store(true);
        try {
          d->run(*s);
        } catch (const vavo::HgTask::Interrupt&) {
          stop->store(true);
          throw;
        }
      });
      if (cancel) {
        // Give a thief the task, then cancel it while it runs (or before it starts).
        while (!started.load() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(2))
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        group.cancelAll();
      }
      group.waitAll();
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(secs, 60.0);
    if (cancel) {
      EXPECT_EQ(interrupted.load(), started.load());
      EXPECT_EQ(symmetries.numFoundGenerators, 0);
    } else {
      EXPECT_FALSE(interrupted.load());
      EXPECT_GT(symmetries.numFoundGenerators, 0);
    }
  }
  vavo::vavo_solver::resetGlobalScheduler(true);
}

}  // namespace

}  // namespace vavo_mip_mip_symmetry_test
