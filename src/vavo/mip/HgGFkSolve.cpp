// Entry storage of the GF(k) solver: splay-tree rows, linked column lists, reused slots.
#include "vavo/mip/HgGFkSolve.hpp"

#include "vavo/presolve/HPresolve.hpp"

namespace vavo {

HgGFkSolve::~HgGFkSolve() = default;

// Brings the entry for column, or a neighbour in key order if there is none, to the top and
// returns the new root, which the caller must store back.
int HgGFkSolve::splayRow(int column, int root) {
  return presolve::hg_splay(
      column, root, [this](int n) -> int& { return treeLeft[n]; }, [this](int n) -> int& { return treeRight[n]; },
      [this](int n) { return entryColumn[n]; });
}

void HgGFkSolve::link(int e) {
  const int col = entryColumn[e];
  nextInColumn[e] = columnHead[col];
  prevInColumn[e] = -1;
  if (columnHead[col] != -1) prevInColumn[columnHead[col]] = e;
  columnHead[col] = e;
  ++columnEntryCount[col];
  const int row = entryRow[e];
  int& root = rowTreeRoot[row];
  if (root == -1) {
    treeLeft[e] = -1;
    treeRight[e] = -1;
  } else {
    // After the splay r is next to col in key order, so the tree can be split there. With r at
    // column 5 and a new column 3, e takes over r's left subtree and r becomes its right child.
    const int r = splayRow(col, root);
    if (col < entryColumn[r]) {
      treeLeft[e] = treeLeft[r];
      treeRight[e] = r;
      treeLeft[r] = -1;
    } else {
      treeRight[e] = treeRight[r];
      treeLeft[e] = r;
      treeRight[r] = -1;
    }
  }
  root = e;
  ++rowEntryCount[row];
}

void HgGFkSolve::unlink(int e) {
  const int col = entryColumn[e];
  if (nextInColumn[e] != -1) prevInColumn[nextInColumn[e]] = prevInColumn[e];
  if (prevInColumn[e] == -1)
    columnHead[col] = nextInColumn[e];
  else
    nextInColumn[prevInColumn[e]] = nextInColumn[e];
  --columnEntryCount[col];
  const int row = entryRow[e];
  int* link = &rowTreeRoot[row];
  *link = splayRow(col, *link);
  // Another entry of the same column at the top: look further in its right subtree.
  while (*link != e) {
    link = &treeRight[*link];
    *link = splayRow(col, *link);
  }
  if (treeLeft[e] == -1) {
    *link = treeRight[e];
  } else {
    // With distinct columns, those on the left are all smaller than col, so this splay brings the
    // largest of them to the top without a right child, and the right subtree can hang there.
    const int top = splayRow(col, treeLeft[e]);
    treeRight[top] = treeRight[e];
    *link = top;
  }
  --rowEntryCount[row];
  entryValue[e] = 0;
  freeSlots.push_back(e);
  std::push_heap(freeSlots.begin(), freeSlots.end(), std::greater<int>());
}

// The caller has already found the position empty with findNonzero; the value isn't merged with an
// existing entry.
void HgGFkSolve::addNonzero(int row, int column, unsigned value) {
  int slot;
  if (freeSlots.empty()) {
    slot = static_cast<int>(entryValue.size());
    entryValue.push_back(value);
    entryRow.push_back(row);
    entryColumn.push_back(column);
    nextInColumn.push_back(-1);
    prevInColumn.push_back(-1);
    treeLeft.push_back(-1);
    treeRight.push_back(-1);
  } else {
    std::pop_heap(freeSlots.begin(), freeSlots.end(), std::greater<int>());
    slot = freeSlots.back();
    freeSlots.pop_back();
    entryValue[slot] = value;
    entryRow[slot] = row;
    entryColumn[slot] = column;
    prevInColumn[slot] = -1;
  }
  link(slot);
}

// A lookup reshapes the tree and moves the root, but entries keep their slots, so slot numbers
// held by callers remain valid.
int HgGFkSolve::findNonzero(int row, int column) {
  if (rowTreeRoot[row] == -1) return -1;
  rowTreeRoot[row] = splayRow(column, rowTreeRoot[row]);
  return entryColumn[rowTreeRoot[row]] == column ? rowTreeRoot[row] : -1;
}

// Appends to both pivot arrays without clearing them, which is up to the caller. The counts are
// those before the elimination step, for solve to compare with later.
void HgGFkSolve::storeRowPositions(int root) {
  if (root == -1) return;
  traversalStack.clear();
  traversalStack.push_back(root);
  while (!traversalStack.empty()) {
    const int e = traversalStack.back();
    traversalStack.pop_back();
    pivotRowEntries.push_back(e);
    pivotRowColumnCounts.push_back(columnEntryCount[entryColumn[e]]);
    if (treeLeft[e] != -1) traversalStack.push_back(treeLeft[e]);
    if (treeRight[e] != -1) traversalStack.push_back(treeRight[e]);
  }
}

}  // namespace vavo
