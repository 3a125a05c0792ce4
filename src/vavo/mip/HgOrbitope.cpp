// Full orbitopes: classifying their rows with the clique table, and orbitopal fixing by the
// staircase rule (packing rows) or by lexicographic bounds.
#include <algorithm>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSymmetry.hpp"

namespace vavo {

// Fills the column-to-row map and the row classes that getBranchingColumn and orbitalFixing look
// up, so it has to run before them. With fewer than two columns the map is still filled, but all
// rows stay kUnclassified.
void HgOrbitopeMatrix::determineOrbitopeType(HgCliqueTable& cliqueTable) {
  for (int j = 0; j < columnCount; ++j)
    for (int r = 0; r < rowCount; ++r) rowOfColumn.emplace(entry(r, j), r);
  rowPacking.assign(rowCount, kUnclassified);
  packingRowCount = 0;
  if (columnCount <= 1) return;
  // One pass per value: a row is a packing row when one clique holds the literals of that value of
  // all its columns.
  auto pass = [&](int value, RowPackingStatus found) {
    for (int i = 1; i < columnCount; ++i) {
      for (int j = 0; j < i; ++j) {
        for (int r = 0; r < rowCount; ++r) {
          if (rowPacking[r] != kUnclassified) continue;
          const int id = cliqueTable.findCommonCliqueId(cliqueTable.queryCount, HgCliqueTable::CliqueVar(entry(r, j), value),
                                                        HgCliqueTable::CliqueVar(entry(r, i), value));
          // A single pair of columns without a common clique rules the row out for this value,
          // since a clique over all columns would contain that pair too. The mark stops the later
          // pairs from querying the row again.
          if (id == -1) {
            rowPacking[r] = kNoPacking;
            continue;
          }
          int covered = 0;
          const HgCliqueTable::Clique& clique = cliqueTable.cliqueSlots[id];
          for (int k = clique.entryBegin; k < clique.entryEnd; ++k) {
            const HgCliqueTable::CliqueVar lit = cliqueTable.entryPool[k];
            if (static_cast<int>(lit.val) != value) continue;
            const auto it = rowOfColumn.find(static_cast<int>(lit.col));
            if (it != rowOfColumn.end() && it->second == r) ++covered;
          }
          // A clique that misses some columns settles nothing: the row stays unclassified and the
          // next pair may lead to a larger clique. With three columns, a clique found for columns
          // 0 and 1 that lacks column 2 gives covered = 2, and the pair (2, 0) tries again.
          if (covered == columnCount) {
            rowPacking[r] = found;
            if (++packingRowCount == rowCount) return;
          }
        }
        if (packingRowCount == rowCount) return;
      }
    }
  };
  pass(1, kPacking);
  // Failing with value 1 says nothing about value 0, so these rows are reopened for the second
  // pass. Rows already marked kPacking keep their class, and packingRowCount carries on from them.
  for (RowPackingStatus& s : rowPacking)
    if (s == kNoPacking) s = kUnclassified;
  if (packingRowCount < rowCount) pass(0, kComplementPacking);
}

// Redirects a branching to the leftmost unfixed entry of the same packing row, scanning from
// column 0 up to the requested one. If the row holds columns 7, 9, 4 and 4 is requested while 7 is
// fixed and 9 is not, the result is 9. Columns outside the orbitope or in other kinds of rows come
// back unchanged.
int HgOrbitopeMatrix::getBranchingColumn(const std::vector<double>& lower, const std::vector<double>& upper,
                                         int column) const {
  const auto it = rowOfColumn.find(column);
  if (it == rowOfColumn.end()) return column;
  const int row = it->second;
  if (rowPacking[row] != kPacking && rowPacking[row] != kComplementPacking) return column;
  for (int j = 0; j < columnCount; ++j) {
    const int c = entry(row, j);
    if (c == column) return column;
    if (lower[c] != upper[c]) return c;
  }
  return column;
}

// Collects the distinct rows touched by branchings, in branching order, and passes them to one of
// the two fixing rules. That order is the row order both rules use to compare columns. The result
// counts the bound changes made directly, without those that propagation adds.
int HgOrbitopeMatrix::orbitalFixing(HgDomain& domain) const {
  std::vector<int> rows;
  bool packing = true;
  for (int pos : domain.branchPositions) {
    const auto it = rowOfColumn.find(domain.domainChangeStack[pos].column);
    if (it == rowOfColumn.end()) continue;
    const int r = it->second;
    if (std::find(rows.begin(), rows.end(), r) != rows.end()) continue;
    rows.push_back(r);
    // The staircase keeps the lexicographically largest member only for rows whose marked value is
    // 1; a complement packing row would keep the smallest, which the lexicographic rule of a
    // deeper node (once another row is touched) cuts off. Such rows take the lexicographic rule.
    if (rowPacking[r] != kPacking) packing = false;
  }
  if (rows.empty()) return 0;
  return packing ? orbitalFixingForPackingOrbitope(rows, domain) : orbitalFixingForFullOrbitope(rows, domain);
}

namespace {

void markInfeasible(HgDomain& domain) {
  domain.infeasible = true;
  domain.infeasibleReason = HgDomain::Reason::unspecified();
  domain.infeasibleStackPos = static_cast<int>(domain.domainChangeStack.size());
}

}  // namespace

// Walks down the rows with a frontier j, the rightmost column in which the current row may still
// hold its marked value. The frontier starts at 0 and moves right by at most one column per row.
int HgOrbitopeMatrix::orbitalFixingForPackingOrbitope(const std::vector<int>& rows, HgDomain& domain) const {
  const int m = static_cast<int>(rows.size());
  const int n = columnCount;
  int count = 0;
  // The row's marked value is 1 for a packing row and 0 for a complement packing row.
  auto ones = [&](int i) { return rowPacking[rows[i]] == kPacking; };
  auto holds = [&](int i, int j) {
    const int c = entry(rows[i], j);
    return ones(i) ? domain.colLower[c] > 0.5 : domain.colUpper[c] < 0.5;
  };
  // True while the entry is not fixed to the opposite value, so a free entry counts as well as one
  // that already holds.
  auto canTake = [&](int i, int j) {
    const int c = entry(rows[i], j);
    return ones(i) ? domain.colUpper[c] > 0.5 : domain.colLower[c] < 0.5;
  };
  auto fix = [&](int i, int j) {
    const int c = entry(rows[i], j);
    domain.changeBound(ones(i) ? HgDomainChange{1.0, c, HgBoundType::kLower} : HgDomainChange{0.0, c, HgBoundType::kUpper},
                       HgDomain::Reason::unspecified());
    ++count;
  };
  auto exclude = [&](int i, int j) {
    const int c = entry(rows[i], j);
    if (ones(i)) {
      if (domain.colUpper[c] < 0.5) return;
      domain.changeBound(HgDomainChange{0.0, c, HgBoundType::kUpper}, HgDomain::Reason::unspecified());
    } else {
      if (domain.colLower[c] > 0.5) return;
      domain.changeBound(HgDomainChange{1.0, c, HgBoundType::kLower}, HgDomain::Reason::unspecified());
    }
    ++count;
  };
  // Leftmost column in which each row already holds its marked value, or -1 if there is none; -1
  // never exceeds a frontier, so such rows pass the comparisons below.
  std::vector<int> first(m, -1);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      if (holds(i, j)) {
        first[i] = j;
        break;
      }
  int j = 0;
  bool lastColumn = false;
  for (int i = 0; i < m && !lastColumn; ++i) {
    // The row holds its value to the right of the frontier, which no staircase allows.
    if (first[i] > j) {
      markInfeasible(domain);
      return count;
    }
    // A row that cannot use the frontier column leaves the frontier where it is for the next row.
    if (!canTake(i, j)) continue;
    if (i < m - 1) {
      // Tests what happens if row i does not take column j: g replays the frontier over the later
      // rows, advancing wherever they can take it. If a later row then holds a value beyond g, row
      // i must take j. With two rows, three columns and only row 1 holding column 1, g stays 0 and
      // first[1] = 1 > 0, so entry (0, 0) is fixed.
      int g = j;
      for (int k = i + 1; k < m; ++k) {
        if (first[k] > g) {
          fix(i, j);
          if (domain.infeasible) return count;
          break;
        }
        if (canTake(k, g) && ++g == n) break;
      }
    }
    if (++j == n) {
      lastColumn = true;
      break;
    }
    // The frontier has just reached column j, so it is out of reach for row i and the rows above
    // it.
    for (int k = 0; k <= i; ++k) {
      exclude(k, j);
      if (domain.infeasible) return count;
    }
  }
  if (!lastColumn) {
    // Columns right of the final frontier were not reached by a row, so they are excluded in all
    // rows.
    for (int jj = j + 1; jj < n; ++jj)
      for (int k = 0; k < m; ++k) {
        exclude(k, jj);
        if (domain.infeasible) return count;
      }
  }
  if (!domain.infeasible && count > 0) domain.propagate();
  return count;
}

// Completes the partly fixed columns to the smallest and the largest matrix whose columns do not
// increase lexicographically from left to right, then fixes what both agree on. Entries are 1, 0
// or -1 for unfixed, and no bound changes until both completions have succeeded.
int HgOrbitopeMatrix::orbitalFixingForFullOrbitope(const std::vector<int>& rows, HgDomain& domain) const {
  const int m = static_cast<int>(rows.size());
  const int n = columnCount;
  std::vector<int8_t> lo(static_cast<size_t>(m) * n), up;
  // Stored column by column, so that a pointer to row 0 of a column can be indexed by row below.
  auto at = [m](int i, int j) { return i + static_cast<size_t>(j) * m; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) {
      const int c = entry(rows[i], j);
      lo[at(i, j)] = domain.colLower[c] == 1.0 ? 1 : (domain.colUpper[c] == 0.0 ? 0 : -1);
    }
  up = lo;
  for (int i = 0; i < m; ++i) {
    if (lo[at(i, n - 1)] == -1) lo[at(i, n - 1)] = 0;
    if (up[at(i, 0)] == -1) up[at(i, 0)] = 1;
  }
  // Lower completion: the smallest column not below its right neighbour's completion.
  for (int j = n - 2; j >= 0; --j) {
    int8_t* a = &lo[at(0, j)];
    const int8_t* b = &lo[at(0, j + 1)];
    int k = 0;
    while (k < m && !(a[k] != -1 && a[k] != b[k])) ++k;
    if (k == m) {
      for (int i = 0; i < m; ++i)
        if (a[i] == -1) a[i] = b[i];
      continue;
    }
    // Row k is the first fixed entry that differs from the neighbour. The column must exceed the
    // neighbour at or before k, and the last possible row p keeps it smallest. For a = (-1, 0) and
    // b = (0, 1), k is 1 but p falls back to 0, giving (1, 0). Without such a row the ordering
    // cannot be met.
    int p = k;
    while (p >= 0 && !(a[p] != 0 && b[p] != 1)) --p;
    if (p < 0) {
      markInfeasible(domain);
      return 0;
    }
    for (int i = 0; i < p; ++i)
      if (a[i] == -1) a[i] = b[i];
    a[p] = 1;
    for (int i = p + 1; i < m; ++i)
      if (a[i] == -1) a[i] = 0;
  }
  // Upper completion: the largest column not above its left neighbour's completion.
  for (int j = 1; j < n; ++j) {
    int8_t* a = &up[at(0, j)];
    const int8_t* b = &up[at(0, j - 1)];
    int k = 0;
    while (k < m && !(a[k] != -1 && a[k] != b[k])) ++k;
    if (k == m) {
      for (int i = 0; i < m; ++i)
        if (a[i] == -1) a[i] = b[i];
      continue;
    }
    // Mirror case: p is the last row up to k where the neighbour has 1 and this column may have 0.
    // For a = (-1, 1) and b = (1, 0) this gives (0, 1).
    int p = k;
    while (p >= 0 && !(b[p] != 0 && a[p] != 1)) --p;
    if (p < 0) {
      markInfeasible(domain);
      return 0;
    }
    for (int i = 0; i < p; ++i)
      if (a[i] == -1) a[i] = b[i];
    a[p] = 0;
    for (int i = p + 1; i < m; ++i)
      if (a[i] == -1) a[i] = 1;
  }
  int count = 0;
  for (int j = 0; j < n; ++j) {
    // Stops at the first row where the two completions differ, because below it a column between
    // them is free to vary. With lo = (1, 0, 1) and up = (1, 1, 1) only row 0 is fixed, although
    // row 2 agrees.
    for (int i = 0; i < m && lo[at(i, j)] == up[at(i, j)]; ++i) {
      const int c = entry(rows[i], j);
      if (domain.colLower[c] == domain.colUpper[c]) continue;
      ++count;
      domain.changeBound(lo[at(i, j)] == 1 ? HgDomainChange{1.0, c, HgBoundType::kLower}
                                           : HgDomainChange{0.0, c, HgBoundType::kUpper},
                         HgDomain::Reason::unspecified());
      if (domain.infeasible) return count;
    }
  }
  domain.propagate();
  return count;
}

}  // namespace vavo
