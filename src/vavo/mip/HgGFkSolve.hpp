/*
 * Enumerates solutions of a linear system modulo a small prime and passes them to a callback. A
 * matrix entry is one index into parallel arrays, and the tree and list links hold such indices,
 * so it can be reached by row and by column. loadColumnwise comes first and zeroes the right-hand
 * side, setRowRhs then fills it in, and solve eliminates in place, so matrix and residues are no
 * longer the input afterwards. During solve the storage routines update trees, lists and counts
 * together, while the column counts steer the choice of pivots.
 */
#pragma once
// Sparse linear congruences A u = b (mod k) over the prime field GF(k), k in {2, 3, 5, 7}: Gaussian
// elimination with the sparsest column as pivot column and the shortest row in it as pivot row,
// then one basic solution by back substitution and further ones by exchanging free columns into
// the pivot set one at a time; every nonzero solution goes to a report callback. Rows are splay
// trees keyed by column, columns doubly linked lists, freed entry slots are reused smallest first.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace vavo {

class HgGFkSolve {
 public:
  struct SolutionEntry {
    int columnIndex;
    uint32_t multiplier;
    bool operator<(const SolutionEntry& o) const { return columnIndex < o.columnIndex; }
  };

  HgGFkSolve() = default;
  ~HgGFkSolve();

  // Loads a column-wise integer matrix (one more start than columns); once, on a new object.
  template <unsigned k>
  void loadColumnwise(const int64_t* values, const int* rowIndices, const int* columnStarts, int numColumnStarts,
                      int numRows);
  template <unsigned k>
  void loadColumnwise(const std::vector<int64_t>& values, const std::vector<int>& rowIndices,
                      const std::vector<int>& columnStarts, int numRows) {
    loadColumnwise<k>(values.data(), rowIndices.data(), columnStarts.data(), static_cast<int>(columnStarts.size()),
                      numRows);
  }
  // Needs a loaded matrix and a value already reduced to 0 .. k - 1: the consistency test compares
  // with zero, and an untouched 5 with k = 5 would not count as zero.
  void setRowRhs(int row, unsigned value) { rhsResidue[row] = value; }

  // Elimination, consistency test and enumeration; report(solution, count) once per nonzero
  // solution, the entries sorted by column.
  template <unsigned k, int kNumRhs, typename Report>
  void solve(Report&& report);

  void addNonzero(int row, int column, unsigned value);
  int findNonzero(int row, int column);
  void link(int slot);
  void unlink(int slot);
  void storeRowPositions(int root);

  int columnCount = 0;
  int rowCount = 0;
  std::vector<int> entryRow;
  std::vector<int> entryColumn;
  std::vector<uint32_t> entryValue;
  std::vector<int> rowEntryCount;
  // During solve, only the entries in rows that aren't pivot rows yet.
  std::vector<int> columnEntryCount;
  std::vector<int> columnHead;
  std::vector<int> nextInColumn;
  std::vector<int> prevInColumn;
  std::vector<int> rowTreeRoot;
  std::vector<int> treeLeft;
  std::vector<int> treeRight;
  std::vector<uint32_t> rhsResidue;
  std::vector<int> pivotColumn;
  std::vector<int> pivotRow;
  // 0 for a free column, 1 for a pivot column, -1 for a free column already in the exchange queue.
  std::vector<int8_t> columnState;
  std::vector<int8_t> rowState;
  std::vector<int> traversalStack;
  std::vector<int> pivotRowEntries;
  std::vector<int> pivotRowColumnCounts;
  std::vector<int> freeSlots;  // min-heap
  std::function<bool()> stopCallback;

 private:
  int splayRow(int column, int root);
  // By Fermat's little theorem a^(k-2) is the inverse of a nonzero a. For k = 7 and a = 3 the five
  // products give 3, 2, 6, 4, 5, and 3 * 5 = 15 leaves 1.
  template <unsigned k>
  static uint32_t inverse(uint32_t a) {
    uint32_t r = 1;
    for (unsigned e = 0; e + 2 < k; ++e) r = (r * a) % k;
    return r;
  }
};

template <unsigned k>
void HgGFkSolve::loadColumnwise(const int64_t* values, const int* rowIndices, const int* columnStarts,
                                int numColumnStarts, int numRows) {
  columnCount = numColumnStarts - 1;
  rowCount = numRows;
  const int numValues = columnCount >= 0 ? columnStarts[columnCount] : 0;
  entryRow.reserve(numValues);
  entryColumn.reserve(numValues);
  entryValue.reserve(numValues);
  rowEntryCount.assign(rowCount, 0);
  columnEntryCount.assign(columnCount, 0);
  columnHead.assign(columnCount, -1);
  rowTreeRoot.assign(rowCount, -1);
  rhsResidue.assign(rowCount, 0);
  for (int i = 0; i < columnCount; ++i)
    for (int p = columnStarts[i]; p < columnStarts[i + 1]; ++p) {
      int64_t r = values[p] % static_cast<int64_t>(k);
      // The remainder takes the sign of the value: -7 with k = 5 gives -2, which becomes 3.
      if (r < 0) r += k;
      if (r == 0) continue;
      entryValue.push_back(static_cast<uint32_t>(r));
      entryColumn.push_back(i);
      entryRow.push_back(rowIndices[p]);
    }
  const int n = static_cast<int>(entryValue.size());
  nextInColumn.assign(n, -1);
  prevInColumn.assign(n, -1);
  treeLeft.assign(n, -1);
  treeRight.assign(n, -1);
  for (int e = 0; e < n; ++e) link(e);
}

template <unsigned k, int kNumRhs, typename Report>
void HgGFkSolve::solve(Report&& report) {
  static_assert(kNumRhs == 1, "one right-hand side");
  using Pair = std::pair<int, int>;
  // Min-heap on the counts alone: among equal counts the heap's own layout decides.
  struct CountGreater {
    bool operator()(const Pair& a, const Pair& b) const { return a.first > b.first; }
  };
  std::priority_queue<Pair, std::vector<Pair>, CountGreater> heap;
  for (int c = 0; c < columnCount; ++c) heap.emplace(columnEntryCount[c], c);
  const int rankLimit = std::min(columnCount, rowCount);
  pivotColumn.clear();
  pivotRow.clear();
  columnState.assign(columnCount, 0);
  rowState.assign(rowCount, 0);
  int64_t popped = 0;
  while (!heap.empty()) {
    if (stopCallback && popped % 1024 == 0 && stopCallback()) return;
    const Pair top = heap.top();
    heap.pop();
    ++popped;
    const int c = top.second;
    // No entry is left outside the pivot rows: the column is either a finished pivot or stays
    // free.
    if (columnEntryCount[c] == 0) continue;
    if (columnEntryCount[c] != top.first) {
      heap.emplace(columnEntryCount[c], c);
      continue;
    }
    int pivot = -1;
    for (int e = columnHead[c]; e != -1; e = nextInColumn[e]) {
      const int r = entryRow[e];
      if (rowState[r] != 0) continue;
      if (pivot == -1 || rowEntryCount[r] < rowEntryCount[entryRow[pivot]]) pivot = e;
    }
    const int prow = entryRow[pivot];
    const uint32_t pinv = inverse<k>(entryValue[pivot]);
    pivotRowEntries.clear();
    pivotRowColumnCounts.clear();
    storeRowPositions(rowTreeRoot[prow]);
    for (int e = columnHead[c]; e != -1;) {
      // Elimination unlinks e, and a fill-in may take over its slot, so the successor is read
      // first.
      const int next = nextInColumn[e];
      const int r = entryRow[e];
      if (e != pivot && rowState[r] == 0) {
        // Chosen so that the entry in column c cancels: k = 5, entry 3 and pivot 4 give pinv = 4
        // and factor = 2 * 4 % 5 = 3, and 3 + 3 * 4 = 15 leaves 0.
        const uint32_t factor = ((k - entryValue[e]) * pinv) % k;
        rhsResidue[r] = (rhsResidue[r] + factor * rhsResidue[prow]) % k;
        for (int q : pivotRowEntries) {
          const int j = entryColumn[q];
          const uint32_t t = (factor * entryValue[q]) % k;
          const int x = findNonzero(r, j);
          if (x != -1) {
            entryValue[x] = (entryValue[x] + t) % k;
            if (entryValue[x] == 0) unlink(x);
          } else if (t != 0) {
            addNonzero(r, j, t);
          }
        }
      }
      e = next;
    }
    pivotColumn.push_back(c);
    pivotRow.push_back(prow);
    columnState[c] = 1;
    rowState[prow] = 1;
    if (static_cast<int>(pivotColumn.size()) == rankLimit) break;
    for (size_t i = 0; i < pivotRowEntries.size(); ++i) {
      const int j = entryColumn[pivotRowEntries[i]];
      --columnEntryCount[j];
      // Only a fallen count needs a new heap entry. One that rose from 3 to 4 is put right when
      // the old entry comes up and no longer matches.
      if (columnEntryCount[j] != 0 && columnEntryCount[j] < pivotRowColumnCounts[i])
        heap.emplace(columnEntryCount[j], j);
    }
  }
  // Rows that never became pivot rows have no entries left, so a nonzero residue there reads 0 = b
  // and the system has no solution.
  for (int r = 0; r < rowCount; ++r)
    if (rowState[r] != 1 && rhsResidue[r] != 0) return;

  // Exchange queue: each free column with the latest pivot whose row contains it.
  std::vector<std::pair<int, int>> exchanges;
  const int numPivots = static_cast<int>(pivotColumn.size());
  // Pivot rows after i don't contain a column queued here, so exchanging it in at i keeps the
  // system triangular for back substitution. A free column that occurs in no pivot row is never
  // queued.
  for (int i = numPivots - 1; i >= 0; --i) {
    traversalStack.clear();
    if (rowTreeRoot[pivotRow[i]] != -1) traversalStack.push_back(rowTreeRoot[pivotRow[i]]);
    while (!traversalStack.empty()) {
      const int e = traversalStack.back();
      traversalStack.pop_back();
      if (treeLeft[e] != -1) traversalStack.push_back(treeLeft[e]);
      if (treeRight[e] != -1) traversalStack.push_back(treeRight[e]);
      const int j = entryColumn[e];
      if (columnState[j] == 0) {
        columnState[j] = -1;
        exchanges.emplace_back(i, j);
      }
    }
  }
  std::vector<SolutionEntry> solution;
  solution.reserve(columnCount);
  int64_t steps = 0;
  size_t nextExchange = 0;
  for (;;) {
    if (stopCallback && stopCallback()) return;
    solution.clear();
    for (int i = numPivots - 1; i >= 0; --i) {
      if (stopCallback && steps % 1024 == 0 && stopCallback()) return;
      ++steps;
      const int r = pivotRow[i];
      uint32_t s = 0;
      for (const SolutionEntry& se : solution) {
        const int x = findNonzero(r, se.columnIndex);
        if (x != -1) s = (s + se.multiplier * entryValue[x]) % k;
      }
      const int px = findNonzero(r, pivotColumn[i]);
      const uint32_t p = entryValue[px];
      // s lies below k, so adding k first keeps the unsigned difference from wrapping. With k = 7,
      // residue 2, s = 5 and p = 3 this is 4 * 5 % 7 = 6.
      const uint32_t w = ((rhsResidue[r] + k - s) * inverse<k>(p)) % k;
      if (w != 0) solution.push_back(SolutionEntry{pivotColumn[i], w});
    }
    if (!solution.empty()) {
      // The callback gets the working vector itself, which the next round clears, so it must copy
      // what it wants to keep.
      std::sort(solution.begin(), solution.end());
      report(solution, 0);
    }
    if (nextExchange == exchanges.size()) return;
    const auto [i, j] = exchanges[nextExchange++];
    columnState[pivotColumn[i]] = 0;
    pivotColumn[i] = j;
    columnState[j] = 1;
  }
}

}  // namespace vavo
