// The dynamic row store of the cut pool: best-fit reuse of entry blocks, a stack of free row slots
// and per-column entry lists split by the sign of the coefficient.
#include "vavo/mip/HgDynamicRowMatrix.hpp"

namespace vavo {

HgDynamicRowMatrix::HgDynamicRowMatrix(int numCol) {
  if (numCol > 0) {
    positiveHead.assign(numCol, -1);
    negativeHead.assign(numCol, -1);
  }
}

void HgDynamicRowMatrix::linkEntry(int i) {
  const int col = entryColumn[i];
  // Zero counts as non-positive. unlinkEntry picks the list by the same test, so the sign of a
  // linked entry's value must not change.
  if (entryValue[i] > 0) {
    prevPositive[i] = -1;
    nextPositive[i] = positiveHead[col];
    if (positiveHead[col] != -1) prevPositive[positiveHead[col]] = i;
    positiveHead[col] = i;
  } else {
    prevNegative[i] = -1;
    nextNegative[i] = negativeHead[col];
    if (negativeHead[col] != -1) prevNegative[negativeHead[col]] = i;
    negativeHead[col] = i;
  }
}

void HgDynamicRowMatrix::unlinkEntry(int i) {
  const int col = entryColumn[i];
  if (entryValue[i] > 0) {
    if (nextPositive[i] != -1) prevPositive[nextPositive[i]] = prevPositive[i];
    if (prevPositive[i] == -1)
      positiveHead[col] = nextPositive[i];
    else
      nextPositive[prevPositive[i]] = nextPositive[i];
  } else {
    if (nextNegative[i] != -1) prevNegative[nextNegative[i]] = prevNegative[i];
    if (prevNegative[i] == -1)
      negativeHead[col] = nextNegative[i];
    else
      nextNegative[prevNegative[i]] = nextNegative[i];
  }
}

int HgDynamicRowMatrix::addRow(const int* columns, const double* values, int length, bool linkColumns) {
  int start = -1;
  if (!freeEntryBlocks.empty()) {
    // The key -1 sorts before every real start, so this finds the shortest block that fits, at the
    // lowest start. With free blocks (3, 10) and (5, 20), a row of length 4 takes start 20 and
    // gives back (1, 24).
    auto it = freeEntryBlocks.lower_bound(std::make_pair(length, -1));
    if (it != freeEntryBlocks.end()) {
      const std::pair<int, int> block = *it;
      freeEntryBlocks.erase(it);
      start = block.second;
      if (block.first > length) freeEntryBlocks.emplace(block.first - length, start + length);
    }
  }
  if (start == -1) {
    // Nothing fits, so all entry arrays grow together and keep one common index.
    start = static_cast<int>(entryColumn.size());
    const size_t newSize = static_cast<size_t>(start) + static_cast<size_t>(length);
    entryColumn.resize(newSize, 0);
    entryValue.resize(newSize, 0.0);
    entryRow.resize(newSize, 0);
    nextPositive.resize(newSize, -1);
    prevPositive.resize(newSize, -1);
    nextNegative.resize(newSize, -1);
    prevNegative.resize(newSize, -1);
  }
  const int end = start + length;
  int slot;
  if (freeRows.empty()) {
    slot = static_cast<int>(rowRange.size());
    rowRange.emplace_back(start, end);
    rowLinked.push_back(linkColumns ? 1 : 0);
  } else {
    // The slot freed last is handed out first. Range and link flag are both overwritten, since
    // removeRow leaves the old flag behind.
    slot = freeRows.back();
    freeRows.pop_back();
    rowRange[slot] = std::make_pair(start, end);
    rowLinked[slot] = linkColumns ? 1 : 0;
  }
  for (int k = 0; k < length; ++k) {
    entryColumn[start + k] = columns[k];
    entryValue[start + k] = values[k];
    entryRow[start + k] = slot;
  }
  if (length == 0) return slot;
  if (linkColumns)
    for (int i = start; i < end; ++i) linkEntry(i);
  return slot;
}

// The entries must leave the column lists while their columns and values are still in place,
// before the block can be reused. Neighbouring free blocks aren't joined: two of length 3 side by
// side can't take a row of length 6.
void HgDynamicRowMatrix::removeRow(int row) {
  const int start = rowRange[row].first, end = rowRange[row].second;
  if (rowLinked[row] && start != end)
    for (int i = start; i < end; ++i) unlinkEntry(i);
  freeRows.push_back(row);
  freeEntryBlocks.emplace(end - start, start);
  rowRange[row] = std::make_pair(-1, -1);
}

void HgDynamicRowMatrix::unlinkColumns(int row) {
  if (!rowLinked[row]) return;
  // Clearing the flag makes a second call do nothing and keeps removeRow from unlinking these
  // entries again.
  rowLinked[row] = 0;
  for (int i = rowRange[row].first; i < rowRange[row].second; ++i) unlinkEntry(i);
}

}  // namespace vavo
