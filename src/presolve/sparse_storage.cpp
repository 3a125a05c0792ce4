/*
 * Lays out the slot arrays and moves rows within them, either to squeeze out space (compress) or
 * to gather free slots behind chosen rows (shiftRows). Both rely on the rows lying in slot order
 * and on the sentinel range at the end, which lets the gap after the last row be computed like any
 * other. Moving a row invalidates views taken of it earlier.
 */
#include "presolve/sparse_storage.hpp"

#include <algorithm>

namespace ppl {

SparseStorage::SparseStorage(int rowCount_, int colCount_, int nonzeros_, double spareFactor_, int spareMinimum_)
    : rowCount(rowCount_),
      colCount(colCount_),
      nonzeros(nonzeros_),
      spareFactor(spareFactor_),
      spareMinimum(spareMinimum_) {
  // For 3 rows, 10 nonzeros, factor 2.0 and minimum 4 this gives 12 + 20 = 32 slots.
  slotCount = rowCount * spareMinimum + static_cast<int>(static_cast<double>(nonzeros) * spareFactor);
  ranges.resize(static_cast<size_t>(rowCount) + 1);
  ranges[rowCount] = {slotCount, slotCount};
  values.assign(static_cast<size_t>(slotCount), 0.0);
  indices.assign(static_cast<size_t>(slotCount), 0);
}

// Source and target may overlap, hence memmove. The target is not checked against other rows, so
// callers must move rows in an order that overwrites nothing.
void SparseStorage::moveRow(int r, int newStart) {
  IndexRange& g = ranges[r];
  const int len = g.end - g.start;
  if (newStart != g.start && len > 0) {
    std::memmove(values.data() + newStart, values.data() + g.start, sizeof(double) * static_cast<size_t>(len));
    std::memmove(indices.data() + newStart, indices.data() + g.start, sizeof(int) * static_cast<size_t>(len));
  }
  g.start = newStart;
  g.end = newStart + len;
}

std::vector<int> SparseStorage::compress(const std::vector<int>& rowSize, const std::vector<int>& colSize, bool full) {
  if (full) {
    spareMinimum = 0;
    spareFactor = 1.0;
  }
  std::vector<int> colMap(static_cast<size_t>(colCount));
  int kept = 0;
  for (int c = 0; c < colCount; ++c) colMap[c] = colSize[c] < 0 ? -1 : kept++;
  colCount = kept;

  int shift = 0;
  int next = 0;
  for (int r = 0; r < rowCount; ++r) {
    const int s = ranges[r].start;
    const int e = ranges[r].end;
    // a is the space this row may hand on: its own extent plus the slots freed before it. A
    // dropped row passes on all of it.
    int a = (ranges[r + 1].start - s) + shift;
    if (rowSize[r] == -1) {
      shift = a;
      continue;
    }
    if (shift > 0) {
      const int len = e - s;
      if (len > 0) {
        std::memmove(values.data() + s - shift, values.data() + s, sizeof(double) * static_cast<size_t>(len));
        std::memmove(indices.data() + s - shift, indices.data() + s, sizeof(int) * static_cast<size_t>(len));
      }
      ranges[next] = {s - shift, e - shift};
    } else {
      ranges[next] = {s, e};
    }
    // Holds back the row's quota; the remainder moves the next row left. With extent 12, shift 3,
    // 4 entries, factor 2 and minimum 4, a = 15 - 12 = 3. A shortfall is cut to 0, so rows never
    // move right.
    a -= static_cast<int>(static_cast<double>(e - s) * spareFactor) + spareMinimum;
    shift = std::max(a, 0);
    ++next;
  }
  ranges[next] = {ranges[rowCount].start - shift, ranges[rowCount].end - shift};
  rowCount = next;
  slotCount -= shift;
  ranges.resize(static_cast<size_t>(rowCount) + 1);
  values.resize(static_cast<size_t>(slotCount));
  indices.resize(static_cast<size_t>(slotCount));
  if (full) {
    ranges.shrink_to_fit();
    values.shrink_to_fit();
    indices.shrink_to_fit();
  }
  // The mapping keeps the order of the surviving columns, so the entries of a row still ascend.
  for (int r = 0; r < rowCount; ++r)
    for (int p = ranges[r].start; p < ranges[r].end; ++p) indices[p] = colMap[indices[p]];
  return colMap;
}

bool SparseStorage::shiftRows(const int* rows, int count, int maxShift, const std::vector<int>& requiredSpace) {
  for (int k = 0; k < count; ++k) {
    const int r = rows[k];
    int need = requiredSpace[k] - (ranges[r + 1].start - ranges[r].end);
    if (need <= 0) continue;
    // f may move towards slot 0 while f > lo; j may move away while j < hi.
    const int lo = k > 0 ? rows[k - 1] + 1 : 0;
    const int hi = k + 1 < count ? rows[k + 1] : rowCount;
    int budget = maxShift;
    int f = r;
    int j = r + 1;
    int h = 0;
    int g = 0;
    int f0 = -1;
    auto gapBefore = [&](int x) { return ranges[x].start - ranges[x - 1].end; };
    auto gapAfter = [&](int x) { return ranges[x + 1].start - ranges[x].end; };
    auto takeLeft = [&]() {
      const int tl = std::min(gapBefore(f), need);
      need -= tl;
      if (tl > 0) {
        h = tl;
        f0 = f;
      }
      --f;
    };
    auto takeRight = [&]() {
      const int tr = std::min(gapAfter(j), need);
      need -= tr;
      if (tr > 0) g = tr;
      ++j;
    };
    while (need > 0) {
      const bool leftOpen = f > lo;
      const bool rightOpen = j < hi;
      if (leftOpen && rightOpen) {
        const int lenf = rowLength(f);
        const int lenj = rowLength(j);
        if (lenf == 0) {
          takeLeft();
        } else if (lenj == 0) {
          takeRight();
        } else {
          const double tl = std::min(gapBefore(f), need);
          const double tr = std::min(gapAfter(j), need);
          // Picks the side that gains more slots per entry moved: 6 slots for a row of 3 entries
          // beat 4 slots for a row of 4. Empty rows cost no budget.
          if (budget >= lenf && tl / lenf >= tr / lenj) {
            budget -= lenf;
            takeLeft();
          } else {
            if (budget < lenj) return false;
            budget -= lenj;
            takeRight();
          }
        }
      } else if (leftOpen) {
        const int lenf = rowLength(f);
        if (budget < lenf) return false;
        budget -= lenf;
        takeLeft();
      } else if (rightOpen) {
        const int lenj = rowLength(j);
        if (budget < lenj) return false;
        budget -= lenj;
        takeRight();
      } else {
        return false;
      }
    }
    // Nearer gaps were used up completely, so only the farthest one needs its amount h. Rows are
    // packed starting with the leftmost here and with the rightmost below, so none overwrites a
    // row still to be moved.
    if (h > 0) {
      int k0 = f0;
      while (k0 <= r && k0 > 0 && ranges[k0].start == ranges[k0 - 1].end) ++k0;
      int pos = ranges[k0].start - h;
      for (int x = k0; x <= r; ++x) {
        moveRow(x, pos);
        pos = ranges[x].end;
      }
    }
    if (g > 0) {
      int k1 = j - 1;
      while (k1 > r && ranges[k1].end == ranges[k1 + 1].start) --k1;
      if (k1 > r) {
        int endPos = ranges[k1].end + g;
        for (int x = k1; x > r; --x) {
          const int len = rowLength(x);
          moveRow(x, endPos - len);
          endPos = ranges[x].start;
        }
      }
    }
  }
  // On an earlier false, rows listed before the failing one may already have moved, but their
  // contents and order are intact.
  return true;
}

}  // namespace ppl
