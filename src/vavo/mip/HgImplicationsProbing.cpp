// Probing on the global domain: fix one binary tentatively, propagate, keep what follows (cliques
// for binaries, implications and variable bounds for the rest) and undo; both probes of a column
// combined give bound tightenings and substitutions; stored implications give implied-bound cuts.
#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/mip/HgImplications.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// Groups the changes by column, lower bounds before upper ones, then by value. runProbing walks
// two lists in this order side by side, so both must be sorted by column.
bool changeOrder(const HgDomainChange& a, const HgDomainChange& b) {
  if (a.column != b.column) return a.column < b.column;
  if (a.boundType != b.boundType) return a.boundType == HgBoundType::kLower;
  return a.boundValue < b.boundValue;
}

}  // namespace

// Probes one literal and stores what follows from it. True means nothing was stored: the domain
// was or became infeasible, the column is fixed, or the probe itself failed. False means
// literalImplications holds the result.
bool HgImplications::computeImplications(int col, bool value) {
  HgMipSolverData& data = *solver.mipData;
  HgDomain& g = data.domain;
  // Pending changes are propagated first, so that each stack entry after the probe is a
  // consequence of the probe alone.
  g.propagate();
  if (g.infeasible || g.isFixed(col)) return true;
  const bool hook = static_cast<bool>(redundantRowHook);
  if (hook) g.trackRedundantRows = true;
  const size_t changedLength = g.boundChangedCols.size();
  // Position S of the stack will hold the probing change itself, so the implied changes start at S
  // + 1.
  const int S = static_cast<int>(g.getDomainChangeStack().size());
  const int v = value ? 1 : 0;
  if (value)
    g.changeBound(HgBoundType::kLower, col, 1.0, HgDomain::Reason::branching());
  else
    g.changeBound(HgBoundType::kUpper, col, 0.0, HgDomain::Reason::branching());
  if (!g.infeasible) g.propagate();

  // The rows the probe made redundant go to the hook with their redundancy, signed by the probe.
  auto reportRedundantRows = [&]() {
    if (!hook) return;
    std::vector<int> rows;
    g.redundantRowSet.for_each([&](int row) { rows.push_back(row); });
    // The sign tells the hook which probe is reporting: a redundancy of 2.5 arrives as 2.5 from
    // the 0 probe and as -2.5 from the 1 probe.
    for (int row : rows) redundantRowHook(row, col, v, g.getRedundantRowValue(row) * (value ? -1.0 : 1.0));
    g.redundantRowSet.clear();
    g.trackRedundantRows = false;
  };
  auto undoProbe = [&]() {
    g.backtrack();
    g.clearChangedCols(changedLength);
  };

  // The literal cannot hold. The probe is undone before the clique table is told, so that
  // vertexInfeasible works on the global bounds and not on the probing ones.
  if (g.infeasible) {
    reportRedundantRows();
    undoProbe();
    data.cliqueTable.vertexInfeasible(g, col, v);
    return true;
  }
  const std::vector<HgDomainChange>& stack = g.getDomainChangeStack();
  const int implied = static_cast<int>(stack.size()) - S - 1;
  data.pseudocost.recordInferences(col, value, implied);
  // A matrix with 50000 nonzeros lets the clique table grow to 150000 entries before it counts as
  // full.
  const bool tableFull =
      static_cast<int64_t>(data.cliqueTable.getNumEntries()) >= solver.model->a_matrix_.numNz() + 100000;
  std::vector<HgDomainChange> collected;
  // Changes derived from a clique of the probed column are in the clique table already, so storing
  // them again gains nothing. With a full table every clique-derived change is left out. The rest
  // is copied, because undoing the probe takes the entries off the stack.
  for (int p = S + 1; p < static_cast<int>(stack.size()); ++p) {
    const HgDomain::Reason r = g.domainChangeReasons[p];
    if (r.type == HgDomain::Reason::kCliqueTable && (r.index / 2 == col || tableFull)) continue;
    collected.push_back(stack[p]);
  }
  reportRedundantRows();
  undoProbe();

  std::vector<HgDomainChange> others;
  std::vector<HgDomainChange> binaries;
  // The split comes after the undo: during the probe an implied binary is fixed and would no
  // longer count as a global binary.
  for (const HgDomainChange& ch : collected) (isGlobalBinary(ch.column) ? binaries : others).push_back(ch);
  std::sort(others.begin(), others.end(), changeOrder);

  // An implied binary becomes a clique of the probed literal and the opposite of the implied one.
  // If col = 1 forces y <= 0, then col = 1 and y = 1 exclude each other; if it forces y >= 1, the
  // pair is col = 1 and y = 0.
  for (const HgDomainChange& ch : binaries) {
    HgCliqueTable::CliqueVar clique[2] = {HgCliqueTable::CliqueVar(col, v),
                                          HgCliqueTable::CliqueVar(ch.column, ch.boundType == HgBoundType::kUpper ? 1 : 0)};
    data.cliqueTable.addClique(solver, clique, 2, false, HgCliqueTable::kNoRow);
    // A new clique can fix the probed column or prove infeasibility; the remaining implications
    // are then not worth keeping.
    if (g.infeasible || g.isFixed(col)) return true;
  }
  constexpr double kMaxFinite = std::numeric_limits<double>::max();
  // Each implied bound becomes a line through its two values. With global lower bound 0 and an
  // implied x >= 3, the 0 probe gives x >= -3 col + 3 and the 1 probe gives x >= 3 col. In the 1
  // probe the global bound is the constant term, so it must be finite.
  for (const HgDomainChange& ch : others) {
    const int x = ch.column;
    const double b = ch.boundValue, l = g.colLower[x], u = g.colUpper[x];
    if (ch.boundType == HgBoundType::kLower) {
      if (!value)
        addVLB(x, col, l - b, b);
      else if (l >= -kMaxFinite)
        addVLB(x, col, b - l, l);
    } else {
      // With global upper bound 10 and an implied x <= 4, the 0 probe gives x <= 6 col + 4 and the
      // 1 probe x <= -6 col + 10.
      if (!value)
        addVUB(x, col, u - b, b);
      else if (u <= kMaxFinite)
        addVUB(x, col, b - u, u);
    }
  }
  Implics& imp = literalImplications[2 * col + v];
  // Set even when the list is empty, so that a literal without implications is not probed again.
  imp.isComputed = true;
  storedImplicationCount += static_cast<int64_t>(others.size());
  imp.changes = std::move(others);
  return false;
}

// Probes both values of a binary column and combines the results. False means the column did not
// qualify. True also covers an infeasible domain or a column that got fixed or substituted on the
// way, so callers must look at the domain afterwards.
bool HgImplications::runProbing(int col, int& numReductions) {
  HgMipSolverData& data = *solver.mipData;
  HgDomain& g = data.domain;
  if (!isIntegerCol(col) || g.colLower[col] != 0.0 || g.colUpper[col] != 1.0 || implicationsCached(col, 0) ||
      implicationsCached(col, 1) || data.cliqueTable.substitutionFor(col) != nullptr)
    return false;
  if (computeImplications(col, true) || g.infeasible) return true;
  if (data.cliqueTable.substitutionFor(col) != nullptr) return true;
  if (computeImplications(col, false) || g.infeasible) return true;
  if (data.cliqueTable.substitutionFor(col) != nullptr) return true;
  const std::vector<HgDomainChange>& down = literalImplications[2 * col].changes;
  const std::vector<HgDomainChange>& up = literalImplications[2 * col + 1].changes;
  if (down.empty() || up.empty()) return true;
  const double ft = feastol();
  size_t i0 = 0, i1 = 0;
  // Merge of the two sorted lists. A column found in one list keeps its global bounds under the
  // other probe, so their union tightens nothing and it is passed over.
  while (i0 < down.size() && i1 < up.size()) {
    if (up[i1].column < down[i0].column) {
      ++i1;
      continue;
    }
    if (down[i0].column < up[i1].column) {
      ++i0;
      continue;
    }
    const int x = down[i0].column;
    const double l = g.colLower[x], u = g.colUpper[x];
    double l0 = l, u0 = u, l1 = l, u1 = u;
    for (; i0 < down.size() && down[i0].column == x; ++i0) {
      if (down[i0].boundType == HgBoundType::kLower)
        l0 = std::max(l0, down[i0].boundValue);
      else
        u0 = std::min(u0, down[i0].boundValue);
    }
    for (; i1 < up.size() && up[i1].column == x; ++i1) {
      if (up[i1].boundType == HgBoundType::kLower)
        l1 = std::max(l1, up[i1].boundValue);
      else
        u1 = std::min(u1, up[i1].boundValue);
    }
    // Both indices have already moved past x here, so skipping it cannot stall the merge.
    if (isSubstituted[x] || l == u) continue;
    // With x = 2 in the 0 probe and x = 5 in the 1 probe, x = 2 + 3 col. Values closer than the
    // tolerance go on to the bound tightening below instead.
    if (l0 == u0 && l1 == u1 && std::fabs(l0 - l1) > ft) {
      // Both probes fix x: x is affine in the probed column.
      probeSubstitutions.push_back(HgSubstitution{x, col, l1 - l0, l0});
      isSubstituted[x] = 1;
      ++numReductions;
      continue;
    }
    // One of the two probes must hold, so x lies in the union of their boxes: [2, 8] and [3, 6]
    // inside a global [0, 10] leave [2, 8].
    const double lowest = std::min(l0, l1), highest = std::max(u0, u1);
    if (lowest > l) {
      g.changeBound(HgBoundType::kLower, x, lowest, HgDomain::Reason::unspecified());
      ++numReductions;
    }
    if (highest < g.colUpper[x]) {
      g.changeBound(HgBoundType::kUpper, x, highest, HgDomain::Reason::unspecified());
      ++numReductions;
    }
  }
  return true;
}

void HgImplications::separateImpliedBounds(const HgLpRelaxation& lpRelaxation, const std::vector<double>& sol,
                                           HgCutPool& cutpool, double tolerance) {
  HgMipSolverData& data = *solver.mipData;
  HgDomain& g = data.domain;
  HgCliqueTable& table = data.cliqueTable;
  if (data.checkLimits(0)) return;
  const std::vector<std::pair<int, double>>& fractional = lpRelaxation.getFractionalIntegers();
  auto globalBinary = [&](int e) { return g.colLower[e] == 0.0 && g.colUpper[e] == 1.0; };
  // Probing can add cliques, so this phase runs just while the table has room; the cuts below are
  // made in either case.
  if (table.getNumEntries() < table.entryLimit) {
    const int entriesBefore = table.getNumEntries();
    const int64_t queriesBefore = table.queryCount;
    for (const auto& [e, value] : fractional) {
      (void)value;
      if (data.checkLimits(0)) return;
      if (!globalBinary(e) || (implicationsCached(e, 0) && implicationsCached(e, 1))) continue;
      int reductions = 0;
      solver.analysis.mipTimerStart(74);
      const bool probed = runProbing(e, reductions);
      solver.analysis.mipTimerStop(74);
      if (probed && g.infeasible) return;
      if (table.isFull()) break;
    }
    // The growth of the table is paid from the merge budget: from 1000 to 1300 entries costs 300.
    // Once the budget is negative the cliques are merged and it is refilled.
    cliqueMergeBudget -= std::max(0, table.getNumEntries() - entriesBefore);
    if (cliqueMergeBudget < 0) {
      table.runCliqueMerging(g);
      cliqueMergeBudget = std::min(table.getNumEntries(), data.cliqueEntriesAfterFirstPresolve);
    }
    // Probing here does not use up the table's own query budget.
    table.queryCount = queriesBefore;
  }

  int inds[2];
  double vals[2];
  impliedBoundCuts(fractional, sol, tolerance, [&](int x, double a, int e, double c, double rhs) {
    inds[0] = x;
    inds[1] = e;
    vals[0] = a;
    vals[1] = c;
    cutpool.addCut(solver, inds, vals, 2, rhs, isIntegerCol(x), false, false, false);
  });
}

void HgImplications::impliedBoundCuts(const std::vector<std::pair<int, double>>& fractional,
                                      const std::vector<double>& sol, double tolerance,
                                      const std::function<void(int, double, int, double, double)>& emit) {
  HgMipSolverData& data = *solver.mipData;
  const HgDomain& g = data.domain;
  auto tryCut = [&](int x, double a, int e, double c, double rhs) {
    // The violation is absolute, not divided by the length of the cut.
    if (a * sol[x] + c * sol[e] - rhs > tolerance) emit(x, a, e, c, rhs);
  };
  for (const auto& [e, value] : fractional) {
    (void)value;
    if (data.checkLimits(0)) return;
    if (g.colLower[e] != 0.0 || g.colUpper[e] != 1.0) continue;
    for (int v = 1; v >= 0; --v) {
      if (!implicationsCached(e, v)) continue;
      if (g.infeasible) return;
      for (const HgDomainChange& ch : literalImplications[2 * e + v].changes) {
        const int x = ch.column;
        const double b = ch.boundValue, l = g.colLower[x], u = g.colUpper[x];
        // A cut needs the column's bound on the side of the implication; an infinite one gives none.
        if (ch.boundType == HgBoundType::kUpper) {
          // An implied bound no tighter than the global one gives no cut. With u = 10 and b = 4, e
          // = 1 gives x + 6e <= 10, which is x <= 10 at e = 0 and x <= 4 at e = 1; the point x =
          // 7, e = 0.8 violates it by 1.8. The implication of e = 0 gives x - 6e <= 4.
          if (u <= b + tolerance || u == kHgInf) continue;
          if (v == 1)
            tryCut(x, 1.0, e, u - b, u);
          else
            tryCut(x, 1.0, e, b - u, b);
        } else {
          // Lower bounds enter negated to keep the <= form. With l = 0 and b = 3, e = 1 gives -x +
          // 3e <= 0, and e = 0 gives -x - 3e <= -3.
          if (l >= b - tolerance || l == -kHgInf) continue;
          if (v == 1)
            tryCut(x, -1.0, e, b - l, -l);
          else
            tryCut(x, -1.0, e, l - b, -b);
        }
      }
    }
  }
}

}  // namespace vavo
