#pragma once
// Row-wise sparse store whose rows come and go one at a time for the whole solve (the cut pool's
// rows). Beside the rows it keeps, per column, doubly linked lists of the entries of linked rows:
// one for positive and one for non-positive coefficients, walked by the cut-pool propagation. Freed
// row slots and entry blocks are reused (best fit) instead of compacting, so nothing ever moves.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace vavo {

class HgDynamicRowMatrix {
 public:
  explicit HgDynamicRowMatrix(int numCol);

  // Stores a row (the arrays are copied) and returns its slot; linkColumns puts its entries into
  // the column lists.
  int addRow(const int* columns, const double* values, int length, bool linkColumns);
  // Frees a slot in use.
  void removeRow(int row);
  // Takes the row's entries out of the column lists; the row stays stored.
  void unlinkColumns(int row);

  int numRows() const { return static_cast<int>(rowRange.size()); }
  int numFreeRows() const { return static_cast<int>(freeRows.size()); }
  int numEntrySlots() const { return static_cast<int>(entryColumn.size()); }
  int rowStart(int row) const { return rowRange[row].first; }
  int rowEnd(int row) const { return rowRange[row].second; }
  int rowLength(int row) const { return rowRange[row].second - rowRange[row].first; }
  bool isLinked(int row) const { return rowLinked[row] != 0; }

  // Walks a column's list of positive (non-positive) entries, most recently linked first:
  // f(row, coefficient).
  template <typename F>
  void forEachPositive(int col, F&& f) const {
    for (int i = positiveHead[col]; i != -1; i = nextPositive[i]) f(entryRow[i], entryValue[i]);
  }
  template <typename F>
  void forEachNonPositive(int col, F&& f) const {
    for (int i = negativeHead[col]; i != -1; i = nextNegative[i]) f(entryRow[i], entryValue[i]);
  }

  std::vector<std::pair<int, int>> rowRange;
  std::vector<int> entryColumn;
  std::vector<double> entryValue;
  std::vector<int> entryRow;
  std::vector<int> nextPositive;
  std::vector<int> prevPositive;
  std::vector<int> nextNegative;
  std::vector<int> prevNegative;
  std::vector<int> positiveHead;
  std::vector<int> negativeHead;
  std::vector<uint8_t> rowLinked;
  std::set<std::pair<int, int>> freeEntryBlocks;  // (length, start)
  std::vector<int> freeRows;

 private:
  void linkEntry(int i);
  void unlinkEntry(int i);
};

}  // namespace vavo
