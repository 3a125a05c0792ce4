// Conflicts: every conflict that analysis stores holds for every feasible point of small enumerable
// MIPs (integer parts enumerated, continuous parts decided by ULMO); the watched propagation of
// stored conflicts agrees with a recomputation after random changes and backtracks; and the pool's
// slot, range and age bookkeeping.
#include <algorithm>
#include <memory>
#include <random>

#include "ulmo/simplex_core.hpp"
#include "vavo/mip/HgConflictPool.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_conflict_test {

namespace {

using mip_test::DenseMip;
using vavo::HgBoundType;
using vavo::HgConflictPool;
using vavo::HgDomain;
using vavo::HgDomainChange;
using vavo::HgVarType;
using Set = HgDomain::ConflictSet::Set;
using LocalDomChg = HgDomain::ConflictSet::LocalDomChg;

// The set-up MIP solver with what these tests read of it.
struct Fixture : mip_test::SetUpMip {
  using SetUpMip::SetUpMip;
  HgConflictPool& pool() { return mip->mipData->conflictPool; }
  // The model the search works on: the MIP setup scales continuous columns.
  DenseMip working() const {
    const vavo::HgLp& m = *mip->model;
    DenseMip p;
    p.cost = m.col_cost_;
    p.colLower = m.col_lower_;
    p.colUpper = m.col_upper_;
    p.type = m.integrality_;
    p.rowLower = m.row_lower_;
    p.rowUpper = m.row_upper_;
    p.a.assign(m.num_row_, std::vector<double>(m.num_col_, 0.0));
    for (int j = 0; j < m.num_col_; ++j)
      for (int k = m.a_matrix_.start_[j]; k < m.a_matrix_.start_[j + 1]; ++k)
        p.a[m.a_matrix_.index_[k]][j] = m.a_matrix_.value_[k];
    return p;
  }
};

// Small MIPs: 2..maxInt integer columns of at most maxSpan + 1 values and up to maxCont continuous
// columns.
DenseMip randomMip(std::mt19937& rng, int maxInt, int maxCont, int maxSpan = 3) {
  std::uniform_int_distribution<int> coef(-4, 4);
  DenseMip p;
  const int ni = 2 + static_cast<int>(rng() % (maxInt - 1));
  const int nc = maxCont > 0 ? static_cast<int>(rng() % (maxCont + 1)) : 0;
  const int m = 2 + static_cast<int>(rng() % 4);
  for (int j = 0; j < ni + nc; ++j) {
    const bool integer = j < ni;
    p.type.push_back(integer ? HgVarType::kInteger : HgVarType::kContinuous);
    p.colLower.push_back(integer && rng() % 3 == 0 ? -1 : 0);
    p.colUpper.push_back(p.colLower.back() + (integer ? 1 + static_cast<double>(rng() % maxSpan) : 2.5));
    p.cost.push_back(coef(rng));
  }
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(ni + nc);
    for (double& a : row) a = rng() % 3 == 0 ? 0 : coef(rng) * (rng() % 4 == 0 ? 0.5 : 1.0);
    p.a.push_back(row);
    const double rhs = coef(rng);
    const int type = static_cast<int>(rng() % 3);
    p.rowLower.push_back(type == 0 ? -vavo::kHgInf : rhs - (type == 2 ? 0 : rng() % 2));
    p.rowUpper.push_back(type == 1 ? vavo::kHgInf : rhs + (type == 2 ? 0 : rng() % 2));
  }
  return p;
}

// Every integer assignment, for the conflict oracle.
std::vector<std::vector<double>> integerAssignments(const DenseMip& p) {
  std::vector<int> ints;
  for (size_t j = 0; j < p.type.size(); ++j)
    if (p.type[j] != HgVarType::kContinuous) ints.push_back(static_cast<int>(j));
  std::vector<std::vector<double>> out;
  std::vector<double> x(p.type.size(), 0.0);
  for (int j : ints) x[j] = p.colLower[j];
  for (;;) {
    out.push_back(x);
    size_t k = 0;
    for (; k < ints.size(); ++k) {
      const int j = ints[k];
      if (x[j] < p.colUpper[j]) {
        x[j] += 1;
        break;
      }
      x[j] = p.colLower[j];
    }
    if (k == ints.size()) break;
  }
  return out;
}

bool entryHolds(const HgDomainChange& e, double v) {
  return e.boundType == HgBoundType::kLower ? v >= e.boundValue : v <= e.boundValue;
}

// Whether a feasible point satisfies every entry of the list (so the list would exclude it): the
// integer part is x, the continuous part searched by ULMO within the entries' continuous bounds.
bool feasiblePointSatisfies(const DenseMip& p, const std::vector<double>& x, const HgDomainChange* e, int len,
                            double objectiveCap) {
  const int n = static_cast<int>(p.type.size());
  std::vector<double> lower = p.colLower, upper = p.colUpper;
  for (int k = 0; k < len; ++k) {
    const int j = e[k].column;
    if (p.type[j] != HgVarType::kContinuous) {
      if (!entryHolds(e[k], x[j])) return false;
    } else if (e[k].boundType == HgBoundType::kLower) {
      lower[j] = std::max(lower[j], e[k].boundValue);
    } else {
      upper[j] = std::min(upper[j], e[k].boundValue);
    }
  }
  const int m = static_cast<int>(p.a.size());
  std::vector<int> cont;
  for (int j = 0; j < n; ++j)
    if (p.type[j] == HgVarType::kContinuous) cont.push_back(j);
  for (int j : cont)
    if (lower[j] > upper[j]) return false;
  std::vector<double> fixedActivity(m, 0.0);
  double fixedObj = 0;
  for (int j = 0; j < n; ++j) {
    if (p.type[j] == HgVarType::kContinuous) continue;
    fixedObj += p.cost[j] * x[j];
    for (int i = 0; i < m; ++i) fixedActivity[i] += p.a[i][j] * x[j];
  }
  // The objective cap as one more row over the continuous part.
  const bool capped = objectiveCap < vavo::kHgInf;
  zr::ulmo::lp_problem lp;
  lp.rows = m + (capped ? 1 : 0);
  lp.cols = static_cast<int32_t>(cont.size());
  if (cont.empty()) {
    for (int i = 0; i < m; ++i)
      if (fixedActivity[i] < p.rowLower[i] - 1e-9 || fixedActivity[i] > p.rowUpper[i] + 1e-9) return false;
    return !capped || fixedObj <= objectiveCap + 1e-9;
  }
  lp.a.rows = lp.rows;
  lp.a.cols = lp.cols;
  lp.a.start.push_back(0);
  for (int j : cont) {
    for (int i = 0; i < m; ++i)
      if (p.a[i][j] != 0) {
        lp.a.index.push_back(i);
        lp.a.value.push_back(p.a[i][j]);
      }
    if (capped && p.cost[j] != 0) {
      lp.a.index.push_back(m);
      lp.a.value.push_back(p.cost[j]);
    }
    lp.a.start.push_back(static_cast<int32_t>(lp.a.index.size()));
    lp.cost.push_back(0);
    lp.col_lower.push_back(lower[j]);
    lp.col_upper.push_back(upper[j]);
  }
  for (int i = 0; i < m; ++i) {
    lp.row_lower.push_back(p.rowLower[i] - fixedActivity[i]);
    lp.row_upper.push_back(p.rowUpper[i] - fixedActivity[i]);
  }
  if (capped) {
    lp.row_lower.push_back(-vavo::kHgInf);
    lp.row_upper.push_back(objectiveCap - fixedObj);
  }
  zr::ulmo::simplex_options options;
  const zr::ulmo::simplex_result r = zr::ulmo::solve_lp(lp, options);
  return r.outcome != zr::ulmo::simplex_outcome::infeasible;
}

// The stored conflicts from slot `first` on exclude no feasible point (of objective <= cap).
void expectConflictsValid(const DenseMip& p, const HgConflictPool& pool, int first, double cap, int& checked,
                          const char* source = "") {
  const std::vector<std::vector<double>> xs = integerAssignments(p);
  for (int slot = first; slot < pool.numSlots(); ++slot) {
    if (!pool.isStored(slot)) continue;
    ++checked;
    for (const auto& x : xs) {
      if (!feasiblePointSatisfies(p, x, pool.entries(slot), pool.length(slot), cap)) continue;
      std::string text;
      for (int k = 0; k < pool.length(slot); ++k) {
        const HgDomainChange& e = pool.entries(slot)[k];
        text += " x" + std::to_string(e.column) + (e.boundType == HgBoundType::kLower ? ">=" : "<=") +
                std::to_string(e.boundValue);
      }
      std::string point;
      for (double v : x) point += " " + std::to_string(v);
      ADD_FAILURE() << source << " conflict" << text << " excludes a feasible point (integer part" << point << ")";
      return;
    }
  }
}

HgDomainChange randomBranching(std::mt19937& rng, const HgDomain& dom, const DenseMip& p, bool& ok) {
  ok = false;
  const int col = static_cast<int>(rng() % p.cost.size());
  const double l = dom.colLower[col], u = dom.colUpper[col];
  if (l == u) return HgDomainChange{0, col, HgBoundType::kLower};
  ok = true;
  if (p.type[col] == HgVarType::kContinuous) {
    const double v = l + (u - l) * (0.2 + 0.6 * static_cast<double>(rng() % 100) / 100.0);
    return rng() % 2 ? HgDomainChange{v, col, HgBoundType::kLower} : HgDomainChange{v, col, HgBoundType::kUpper};
  }
  const double v = l + static_cast<double>(rng() % static_cast<unsigned>(u - l));
  return rng() % 2 ? HgDomainChange{v + 1, col, HgBoundType::kLower} : HgDomainChange{v, col, HgBoundType::kUpper};
}

TEST(MipConflicts, StoredConflictsHoldForEveryFeasiblePoint) {
  std::mt19937 rng(11);
  int analyses = 0, checked = 0, proofs = 0, reconvergences = 0;
  // Past the first 200 models: up to 12 binary columns, or three continuous columns. Setup refutes
  // the models with a row their boxes break, so the proofs come from the larger second half.
  for (int t = 0; t < 400; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    Fixture f((t < 200       ? randomMip(rng, 7, t % 2 ? 2 : 0)
               : t % 2 == 0 ? randomMip(rng, 12, 0, 1)
                            : randomMip(rng, 4, 3))
                  .toLp());
    if (f.mip->modelStatus != vavo::HgModelStatus::kNotset) continue;
    const DenseMip p = f.working();
    HgConflictPool& pool = f.pool();
    {
      HgDomain dom = f.mip->mipData->domain;
      for (int step = 0; step < 60; ++step) {
        if (dom.infeasible || (!dom.branchPositions.empty() && rng() % 4 == 0)) {
          if (dom.infeasible) {
            const int before = pool.numSlots();
            dom.conflictAnalysis(pool);
            expectConflictsValid(p, pool, before, vavo::kHgInf, checked, "infeasibility");
            ++analyses;
          }
          dom.backtrack();
          continue;
        }
        bool ok;
        const HgDomainChange ch = randomBranching(rng, dom, p, ok);
        if (!ok) continue;
        dom.changeBound(ch, HgDomain::Reason::branching());
        // Left unpropagated at times, so that proof rows find bounds still to explain.
        if (rng() % 2) dom.propagate();
        if (dom.infeasible) continue;
        // A valid proof row: a random nonnegative combination of the model rows in <= form.
        const int n = static_cast<int>(p.cost.size());
        std::vector<double> agg(n, 0.0);
        double rhs = 0;
        bool any = false;
        // Often a single row, else a combination of several.
        const int single = rng() % 2 ? static_cast<int>(rng() % p.a.size()) : -1;
        for (size_t i = 0; i < p.a.size(); ++i) {
          const int pick = single == -1 ? static_cast<int>(rng() % 3)
                                        : (static_cast<int>(i) == single ? 1 + static_cast<int>(rng() % 2) : 0);
          if (pick == 0) continue;
          const bool upper = pick == 1 ? p.rowUpper[i] < vavo::kHgInf : p.rowLower[i] == -vavo::kHgInf;
          const double s = upper ? 1.0 : -1.0;
          const double b = upper ? p.rowUpper[i] : p.rowLower[i];
          if (!std::isfinite(b)) continue;
          for (int j = 0; j < n; ++j) agg[j] += s * p.a[i][j];
          rhs += s * b;
          any = true;
        }
        if (!any) continue;
        std::vector<int> inds;
        std::vector<double> vals;
        for (int j = 0; j < n; ++j)
          if (agg[j] != 0) {
            inds.push_back(j);
            vals.push_back(agg[j]);
          }
        // Tightened so that the local domain violates it (the proof then names only bounds of
        // columns; the tightening is valid for no point, so it is checked on its own below).
        int ninf;
        vavo::HgCDouble act;
        dom.computeMinActivity(0, static_cast<int>(inds.size()), inds.data(), vals.data(), ninf, act);
        if (ninf == 0 && static_cast<double>(act) > rhs + 1e-6) {
          const int before = pool.numSlots();
          dom.conflictAnalysis(inds.data(), vals.data(), static_cast<int>(inds.size()), rhs, pool);
          expectConflictsValid(p, pool, before, vavo::kHgInf, checked, "proof");
          ++proofs;
        }
        // A bound the row implies in the local domain: a reconvergence cut for it.
        if (ninf == 0 && !inds.empty()) {
          const int k = static_cast<int>(rng() % inds.size());
          const int j = inds[k];
          const double a = vals[k];
          const double own = a > 0 ? dom.colLower[j] : dom.colUpper[j];
          const double implied = (rhs - (static_cast<double>(act) - a * own)) / a;
          if (std::isfinite(implied)) {
            double v = implied;
            if (p.type[j] != HgVarType::kContinuous) v = a > 0 ? std::floor(v + 1e-9) : std::ceil(v - 1e-9);
            const HgDomainChange change = a > 0 ? HgDomainChange{v, j, HgBoundType::kUpper}
                                                : HgDomainChange{v, j, HgBoundType::kLower};
            const bool tighter = a > 0 ? v < dom.colUpper[j] : v > dom.colLower[j];
            if (tighter) {
              const int before = pool.numSlots();
              dom.conflictAnalyzeReconvergence(change, inds.data(), vals.data(), static_cast<int>(inds.size()), rhs,
                                               pool);
              expectConflictsValid(p, pool, before, vavo::kHgInf, checked, "reconvergence");
              ++reconvergences;
            }
          }
        }
      }
    }
  }
  EXPECT_GT(analyses, 50);
  EXPECT_GT(proofs, 5);
  EXPECT_GT(reconvergences, 30);
  EXPECT_GT(checked, 100);
}

// The objective bound as proof: conflicts then hold for every feasible point below the bound.
TEST(MipConflicts, ObjectiveProofConflictsKeepEveryBetterPoint) {
  std::mt19937 rng(23);
  int checked = 0;
  for (int t = 0; t < 80; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    Fixture f(randomMip(rng, 6, t % 3 == 0 ? 1 : 0).toLp());
    if (f.mip->modelStatus != vavo::HgModelStatus::kNotset) continue;
    const DenseMip p = f.working();
    HgConflictPool& pool = f.pool();
    const int first = pool.numSlots();
    const int n = static_cast<int>(p.cost.size());
    std::vector<int> inds;
    std::vector<double> vals;
    for (int j = 0; j < n; ++j)
      if (p.cost[j] != 0) {
        inds.push_back(j);
        vals.push_back(p.cost[j]);
      }
    if (inds.empty()) continue;
    // A cap between the objective's extremes over the box.
    double lo = 0, hi = 0;
    for (int j = 0; j < n; ++j) {
      lo += std::min(p.cost[j] * p.colLower[j], p.cost[j] * p.colUpper[j]);
      hi += std::max(p.cost[j] * p.colLower[j], p.cost[j] * p.colUpper[j]);
    }
    const double cap = std::floor(lo + (hi - lo) * 0.3);
    HgDomain dom = f.mip->mipData->domain;
    for (int step = 0; step < 30; ++step) {
      if (dom.infeasible || (!dom.branchPositions.empty() && rng() % 4 == 0)) {
        dom.backtrack();
        continue;
      }
      bool ok;
      const HgDomainChange ch = randomBranching(rng, dom, p, ok);
      if (!ok) continue;
      dom.changeBound(ch, HgDomain::Reason::branching());
      dom.propagate();
      if (dom.infeasible) continue;
      int ninf;
      vavo::HgCDouble act;
      dom.computeMinActivity(0, static_cast<int>(inds.size()), inds.data(), vals.data(), ninf, act);
      if (ninf == 0 && static_cast<double>(act) > cap + 1e-6)
        dom.conflictAnalysis(inds.data(), vals.data(), static_cast<int>(inds.size()), cap, pool);
    }
    expectConflictsValid(p, pool, first, cap, checked);
  }
  EXPECT_GT(checked, 10);
}

// An explanation that would rest on an activity bound with an infinite contribution gives up: the
// finite part alone proves nothing, so nothing is stored.
TEST(MipConflicts, InfiniteActivityContributionsStoreNothing) {
  // x and y integer, x in [0, 5], y in [0, +inf): the row x - y <= 2 has an infinite minimum
  // contribution over the global domain.
  DenseMip p;
  p.type = {HgVarType::kInteger, HgVarType::kInteger};
  p.colLower = {0, 0};
  p.colUpper = {5, vavo::kHgInf};
  p.cost = {1, 1};
  p.a = {{1, -1}};
  p.rowLower = {-vavo::kHgInf};
  p.rowUpper = {2};
  Fixture f(p.toLp());
  ASSERT_EQ(f.mip->modelStatus, vavo::HgModelStatus::kNotset);
  HgConflictPool& pool = f.pool();
  HgDomain dom = f.mip->mipData->domain;
  dom.changeBound(HgDomainChange{1, 1, HgBoundType::kUpper}, HgDomain::Reason::branching());
  dom.changeBound(HgDomainChange{4, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom.propagate();
  ASSERT_TRUE(dom.infeasible);
  dom.conflictAnalysis(pool);
  EXPECT_EQ(pool.getNumConflicts(), 0);
  dom.backtrack();
  dom.backtrack();
  // The same row as a proof, and a reconvergence cut for a bound it implies locally.
  const int inds[] = {0, 1};
  const double vals[] = {1, -1};
  dom.changeBound(HgDomainChange{1, 1, HgBoundType::kUpper}, HgDomain::Reason::branching());
  dom.changeBound(HgDomainChange{4, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom.conflictAnalysis(inds, vals, 2, 2.0, pool);
  dom.backtrack();
  dom.conflictAnalyzeReconvergence(HgDomainChange{3, 0, HgBoundType::kUpper}, inds, vals, 2, 2.0, pool);
  EXPECT_EQ(pool.getNumConflicts(), 0);
  // With y bounded the same infeasibility is explained and stored.
  p.colUpper[1] = 10;
  Fixture g(p.toLp());
  HgDomain dom2 = g.mip->mipData->domain;
  dom2.changeBound(HgDomainChange{1, 1, HgBoundType::kUpper}, HgDomain::Reason::branching());
  dom2.changeBound(HgDomainChange{4, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom2.propagate();
  ASSERT_TRUE(dom2.infeasible);
  dom2.conflictAnalysis(g.pool());
  EXPECT_GT(g.pool().getNumConflicts(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Watched propagation against recomputation

void expectWatchesConsistent(const HgDomain& dom, const HgConflictPool& pool) {
  const HgDomain::ConflictPoolPropagation& prop = dom.conflictPoolPropagators.front();
  auto open = [&](const HgDomainChange& lit) {
    return lit.boundType == HgBoundType::kLower ? dom.colLower[lit.column] < lit.boundValue
                                                : dom.colUpper[lit.column] > lit.boundValue;
  };
  // Every watched slot sits in its column's list, and nothing else does.
  std::vector<int> listed(prop.watches.size(), 0);
  for (int side = 0; side < 2; ++side) {
    const std::vector<int>& heads = side == 0 ? prop.lowerWatchHead : prop.upperWatchHead;
    for (size_t col = 0; col < heads.size(); ++col) {
      int prev = -1;
      for (int i = heads[col]; i != -1; i = prop.watches[i].nextWatch) {
        ASSERT_EQ(prop.watches[i].prevWatch, prev);
        ASSERT_EQ(prop.watches[i].domainChange.column, static_cast<int>(col));
        ASSERT_EQ(static_cast<int>(prop.watches[i].domainChange.boundType), side);
        ++listed[i];
        prev = i;
      }
    }
  }
  for (size_t i = 0; i < prop.watches.size(); ++i)
    ASSERT_EQ(listed[i], prop.watches[i].domainChange.column == -1 ? 0 : 1) << "slot " << i;
  for (int c = 0; c < pool.numSlots() && c < static_cast<int>(prop.conflictState.size()); ++c) {
    if (!pool.isStored(c)) continue;
    int count = 0;
    for (int s = 2 * c; s <= 2 * c + 1; ++s) {
      const HgDomainChange& w = prop.watches[s].domainChange;
      if (w.column != -1 && open(w)) ++count;
    }
    // A rescan that finds at most one open entry keeps the watches, so the count may include one
    // open entry that is not watched; it never misses an open watch.
    ASSERT_GE(prop.conflictState[c] & 3, count) << "conflict " << c;
    ASSERT_LE(prop.conflictState[c] & 3, count + 1) << "conflict " << c;
    const bool queued = std::find(prop.conflictQueue.begin(), prop.conflictQueue.end(), c) != prop.conflictQueue.end();
    ASSERT_EQ((prop.conflictState[c] & HgDomain::ConflictPoolPropagation::kQueued) != 0, queued) << "conflict " << c;
  }
}

TEST(MipConflicts, WatchedPropagationAgreesWithRecomputation) {
  std::mt19937 rng(31);
  int propagated = 0, violated = 0, fixpointChecks = 0;
  for (int t = 0; t < 40; ++t) {
    SCOPED_TRACE("model " + std::to_string(t));
    // Columns without rows: only the conflicts propagate.
    DenseMip p;
    const int n = 5 + static_cast<int>(rng() % 6);
    for (int j = 0; j < n; ++j) {
      p.type.push_back(j % 4 == 3 ? HgVarType::kContinuous : HgVarType::kInteger);
      p.colLower.push_back(0);
      p.colUpper.push_back(j % 3 == 0 ? 3 : 1);
      p.cost.push_back(1);
    }
    Fixture f(p.toLp());
    ASSERT_EQ(f.mip->modelStatus, vavo::HgModelStatus::kNotset);
    HgConflictPool& pool = f.pool();
    auto randomLiteral = [&](int pos) {
      const int j = static_cast<int>(rng() % n);
      const double v = p.type[j] == HgVarType::kContinuous ? 0.5 : 1 + static_cast<double>(rng() % (int)p.colUpper[j]);
      return LocalDomChg{pos, rng() % 2 ? HgDomainChange{v, j, HgBoundType::kLower}
                                        : HgDomainChange{v - 1, j, HgBoundType::kUpper}};
    };
    auto addRandomConflicts = [&](const HgDomain& at, int count) {
      for (int k = 0; k < count; ++k) {
        Set s;
        const int len = 2 + static_cast<int>(rng() % 3);
        for (int e = 0; e < len; ++e) s.insert(randomLiteral(e));
        if (rng() % 3 == 0)
          pool.addReconvergenceCut(at, s, randomLiteral(0).change);
        else
          pool.addConflictCut(at, s);
      }
    };
    addRandomConflicts(f.mip->mipData->domain, 12);
    HgDomain dom = f.mip->mipData->domain;
    bool cleanHistory = true;  // no infeasibility since the last full backtrack
    for (int step = 0; step < 200; ++step) {
      const int op = static_cast<int>(rng() % 10);
      if (dom.infeasible || op < 3) {
        if (dom.infeasible) ++violated;
        dom.backtrack();
        if (dom.branchPositions.empty()) {
          // A conflict queued while the domain was infeasible is not queued again by the undo: a
          // fresh copy of the global domain starts a clean history.
          dom.backtrackToGlobal();
          if (!cleanHistory) dom = f.mip->mipData->domain;
          cleanHistory = true;
        }
      } else if (op < 4) {
        addRandomConflicts(dom, 2);
      } else if (op < 5 && pool.getNumConflicts() > 0) {
        for (int c = 0; c < pool.numSlots(); ++c)
          if (pool.isStored(c) && rng() % 6 == 0) pool.removeConflict(c);
      } else {
        bool ok;
        const HgDomainChange ch = randomBranching(rng, dom, p, ok);
        if (!ok) continue;
        const size_t before = dom.domainChangeStack.size();
        dom.changeBound(ch, HgDomain::Reason::branching());
        dom.propagate();
        if (dom.domainChangeStack.size() > before + 1) ++propagated;
        if (dom.infeasible) {
          cleanHistory = false;
          continue;
        }
      }
      if (dom.infeasible) continue;
      expectWatchesConsistent(dom, pool);
      if (HasFatalFailure()) return;
      // At a fixpoint reached without infeasibility no stored conflict has all its entries true.
      if (!cleanHistory) continue;
      dom.propagate();
      if (dom.infeasible) {
        cleanHistory = false;
        continue;
      }
      ++fixpointChecks;
      for (int c = 0; c < pool.numSlots(); ++c) {
        if (!pool.isStored(c)) continue;
        int openCount = 0;
        for (int k = 0; k < pool.length(c); ++k) {
          const HgDomainChange& e = pool.entries(c)[k];
          const double b = e.boundType == HgBoundType::kLower ? dom.colLower[e.column] : dom.colUpper[e.column];
          if (!entryHolds(e, b)) ++openCount;
        }
        ASSERT_GE(openCount, 1) << "conflict " << c << " violated at a fixpoint";
        // (One false entry may stay unpropagated: when its flip was implied by a deeper change,
        // undoing that change does not touch the watched literals.)
      }
    }
  }
  EXPECT_GT(propagated, 50);
  EXPECT_GT(violated, 10);
  EXPECT_GT(fixpointChecks, 200);
}

// x in [0, 3] and y (or w) in [0, 1], both integer.
vavo::HgLp twoIntegerColumns() {
  DenseMip p;
  p.type = {HgVarType::kInteger, HgVarType::kInteger};
  p.colLower = {0, 0};
  p.colUpper = {3, 1};
  p.cost = {1, 1};
  return p.toLp();
}

// A conflict with one open entry whose column also changed last: were that entry watched twice, the
// change that implies it would count twice and leave the byte above 1, and the violated conflict
// would be skipped.
TEST(MipConflicts, AnOpenEntryIsNotWatchedTwice) {
  Fixture f(twoIntegerColumns());
  ASSERT_EQ(f.mip->modelStatus, vavo::HgModelStatus::kNotset);
  HgDomain dom = f.mip->mipData->domain;
  dom.changeBound(HgDomainChange{1, 1, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom.changeBound(HgDomainChange{1, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom.propagate();
  // {x >= 2, y >= 1}: x >= 2 is open, y >= 1 holds, x changed last.
  Set s;
  s.insert(LocalDomChg{0, HgDomainChange{2, 0, HgBoundType::kLower}});
  s.insert(LocalDomChg{1, HgDomainChange{1, 1, HgBoundType::kLower}});
  f.pool().addConflictCut(dom, s);
  ASSERT_EQ(f.pool().getNumConflicts(), 1);
  dom.changeBound(HgDomainChange{2, 0, HgBoundType::kLower}, HgDomain::Reason::branching());
  dom.propagate();
  // Both entries hold: the domain must be infeasible.
  EXPECT_TRUE(dom.infeasible);
}

// A conflict stored while the domain is infeasible (as analysis stores them) counts its entries by
// the bounds from before the change that made it infeasible: the bound hooks skip that change both
// ways. Counted by the crossing bound, x >= 2 would hold at the add, stay uncounted when undone, and
// the byte would read 3 once the node installs w >= 1 and x >= 2 again: skipped with both holding.
TEST(MipConflicts, AConflictAddedWhileInfeasibleCountsTheBoundsBeforeTheCrossing) {
  Fixture f(twoIntegerColumns());
  ASSERT_EQ(f.mip->modelStatus, vavo::HgModelStatus::kNotset);
  HgDomain dom = f.mip->mipData->domain;
  const HgDomainChange wUp{1, 1, HgBoundType::kLower}, xDown{1, 0, HgBoundType::kUpper}, xUp{2, 0, HgBoundType::kLower};
  dom.changeBound(wUp, HgDomain::Reason::branching());
  dom.changeBound(xDown, HgDomain::Reason::branching());
  dom.changeBound(xUp, HgDomain::Reason::branching());  // crosses x <= 1
  ASSERT_TRUE(dom.infeasible);
  Set s;
  s.insert(LocalDomChg{0, wUp});
  s.insert(LocalDomChg{2, xUp});
  f.pool().addConflictCut(dom, s);
  ASSERT_EQ(f.pool().getNumConflicts(), 1);
  // A node whose stack holds both entries.
  dom.backtrackToGlobal();
  dom.setDomainChangeStack({wUp, xUp});
  ASSERT_FALSE(dom.infeasible);
  dom.propagate();
  EXPECT_TRUE(dom.infeasible);
}

// ---------------------------------------------------------------------------------------------------
// The pool's bookkeeping

TEST(MipConflictPool, SlotsRangesAgesAndStoredValues) {
  DenseMip p;
  for (int j = 0; j < 4; ++j) {
    p.type.push_back(j == 3 ? HgVarType::kContinuous : HgVarType::kInteger);
    p.colLower.push_back(0);
    p.colUpper.push_back(4);
    p.cost.push_back(1);
  }
  Fixture f(p.toLp());
  HgConflictPool& pool = f.pool();
  const HgDomain& dom = f.mip->mipData->domain;
  const double ft = dom.feastol();
  auto set = [](std::initializer_list<HgDomainChange> changes) {
    Set s;
    int pos = 0;
    for (const HgDomainChange& c : changes) s.insert(LocalDomChg{pos++, c});
    return s;
  };
  // Continuous entries are moved by the tolerance towards the tighter side; integers are exact.
  pool.addConflictCut(dom, set({{2, 0, HgBoundType::kLower}, {1.5, 3, HgBoundType::kLower}}));
  pool.addConflictCut(dom, set({{3, 1, HgBoundType::kUpper}, {1.5, 3, HgBoundType::kUpper}}));
  EXPECT_EQ(pool.entries(0)[0].boundValue, 2);
  EXPECT_DOUBLE_EQ(pool.entries(0)[1].boundValue, 1.5 + ft);
  EXPECT_DOUBLE_EQ(pool.entries(1)[1].boundValue, 1.5 - ft);
  // A reconvergence cut leads with the unshifted flip of the implied change.
  pool.addReconvergenceCut(dom, set({{1, 2, HgBoundType::kLower}}), HgDomainChange{1.5, 3, HgBoundType::kLower});
  ASSERT_EQ(pool.length(2), 2);
  EXPECT_EQ(pool.entries(2)[0].boundType, HgBoundType::kUpper);
  EXPECT_DOUBLE_EQ(pool.entries(2)[0].boundValue, 1.5 - ft);
  EXPECT_EQ(pool.getNumConflicts(), 3);
  // A deleted slot is reused first; its range is reused best fit, the rest kept as a free block.
  const int start1 = pool.conflictSpan[1].first;
  pool.removeConflict(1);
  EXPECT_EQ(pool.getNumConflicts(), 2);
  pool.addConflictCut(dom, set({{1, 0, HgBoundType::kLower}}));
  EXPECT_EQ(pool.conflictSpan[1], std::make_pair(start1, start1 + 1));
  ASSERT_EQ(pool.freeBlocks.size(), 1u);
  EXPECT_EQ(*pool.freeBlocks.begin(), std::make_pair(1, start1 + 1));
  // Ages: a conflict that never propagates is deleted in the round after it passes the limit.
  const int limit = pool.ageLimit;
  for (int round = 0; round < limit; ++round) pool.performAging();
  EXPECT_EQ(pool.getNumConflicts(), 3);
  pool.performAging();
  EXPECT_EQ(pool.getNumConflicts(), 0);
  int total = 0;
  for (int c : pool.ageCounts) total += c;
  EXPECT_EQ(total, 0);
}

TEST(MipConflictPool, SoftLimitCutsTheOldestAgesDownToFive) {
  DenseMip p;
  p.type = {HgVarType::kInteger};
  p.colLower = {0};
  p.colUpper = {3};
  p.cost = {1};
  Fixture f(p.toLp());
  HgConflictPool& pool = f.pool();
  const HgDomain& dom = f.mip->mipData->domain;
  pool.conflictSoftLimit = 4;
  Set s;
  s.insert(LocalDomChg{0, HgDomainChange{1, 0, HgBoundType::kLower}});
  // Ten conflicts of ages 9, 8, ..., 0.
  for (int k = 0; k < 10; ++k) {
    pool.addConflictCut(dom, s);
    pool.performAging();
  }
  // The limit drops from the age limit to the ages needed, but not below 5: ages 0..5 stay.
  EXPECT_EQ(pool.getNumConflicts(), 5);
  for (int c = 0; c < pool.numSlots(); ++c)
    if (pool.isStored(c)) EXPECT_LE(pool.conflictAge[c], 5);
}

}  // namespace

}  // namespace vavo_mip_mip_conflict_test
