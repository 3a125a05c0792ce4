// Partition refinement of the symmetry graph: vertices accumulate hashes of (cell, edge colour)
// contributions modulo 2^31 - 1 and cells split by them; every split is recorded with a signature
// value so that the search can compare paths, prune them and undo splits.
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/math/pdqsort.hpp"
#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

// Splits cells of cellOrder until the vertex hashes tell no two members of a cell apart, and takes
// such splits back. A cell is named by its start position: cellBound there holds its end, and at
// other positions leads back towards the start. Contributions queue the cells that receive them,
// partitionRefinement pops and splits those, and relabelled vertices feed their neighbours in
// turn. splitCell appends to splitHistory and pathSignature together; backtrack restores bounds
// from that history, and cleanupBacktrack must follow before vertexCell is relied on again.
constexpr uint64_t kP = (uint64_t{1} << 31) - 1;

// Since 2^31 is 1 modulo kP, the high bits are simply added to the low ones: 2^31 gives 0 + 1 = 1,
// and kP itself gives 0. One subtraction suffices as long as x >> 31 does not exceed kP.
inline uint64_t reduce(uint64_t x) {
  uint64_t r = (x & kP) + (x >> 31);
  if (r > kP - 1) r -= kP;
  return r;
}

inline uint64_t colourHash(uint32_t colour) {
  return (((static_cast<uint64_t>(colour) + HgHashHelpers::c[0]) * HgHashHelpers::c[1]) >> 33) | 1;
}

}  // namespace

// A sum makes the hash independent of the order in which edges arrive. The present flag is
// separate because a sum may itself be 0, and touched holds a vertex once, so clearHashes resets
// no more than was used.
void HgSymmetryDetection::addContribution(int vertex, int cell, uint32_t colour) {
  const uint64_t contribution = reduce(static_cast<uint64_t>(cellMultiplier(cell)) * colourHash(colour));
  if (!refinementHash.present[vertex]) {
    refinementHash.present[vertex] = 1;
    refinementHash.value[vertex] = 0;
    refinementHash.touched.push_back(vertex);
  }
  refinementHash.value[vertex] = static_cast<uint32_t>(reduce(refinementHash.value[vertex] + contribution));
}

void HgSymmetryDetection::clearHashes() {
  for (int v : refinementHash.touched) refinementHash.present[v] = 0;
  refinementHash.touched.clear();
}

// Refinement comes first because removeFixPoints takes out the vertices it has isolated. False
// means that no column is left to permute.
bool HgSymmetryDetection::initializeDetection() {
  initializeHashValues();
  partitionRefinement();
  removeFixPoints();
  return activeColumnCount != 0;
}

void HgSymmetryDetection::initializeHashValues() {
  for (int v = 0; v < activeVertexCount; ++v) {
    for (int k = edgeStart[v]; k < activeEdgeEnd[v]; ++k) addContribution(edgeList[k].target, vertexCell[v], edgeList[k].colour);
    markCellForRefinement(vertexCell[v]);
  }
}

// The min-heap hands out the lowest cell start first, so the order of splits, and with it the
// signature, does not depend on the order of queueing among waiting cells.
void HgSymmetryDetection::markCellForRefinement(int cell) {
  if (cellBound[cell] - cell == 1 || cellQueuedFlag[cell]) return;
  cellQueuedFlag[cell] = 1;
  pendingCells.push_back(cell);
  std::push_heap(pendingCells.begin(), pendingCells.end(), std::greater<int>());
}

bool HgSymmetryDetection::updateCellMembership(int q, int cell, bool propagate) {
  const int v = cellOrder[q];
  if (vertexCell[v] == cell) return false;
  vertexCell[v] = cell;
  if (q != cell) cellBound[q] = cell;
  if (propagate) {
    for (int k = edgeStart[v]; k < activeEdgeEnd[v]; ++k) {
      const int u = edgeList[k].target;
      const int d = vertexCell[u];
      if (cellBound[d] - d == 1) continue;
      addContribution(u, cell, edgeList[k].colour);
      markCellForRefinement(d);
    }
  }
  return true;
}

// Cuts [s, e) into [s, q) and [q, e). The signature value mixes both sizes, both starts and the
// hashes of the two first vertices. A refusal leaves bounds, history and match lengths unchanged.
bool HgSymmetryDetection::splitCell(int s, int q) {
  const int e = cellBound[s];
  const uint64_t hq = getVertexHash(cellOrder[q]), hs = getVertexHash(cellOrder[s]);
  const uint64_t* c = HgHashHelpers::c;
  const uint64_t value = (static_cast<uint64_t>(static_cast<uint32_t>(e - q)) + c[3]) *
                             (static_cast<uint64_t>(static_cast<uint32_t>(s)) + c[2]) +
                         (static_cast<uint64_t>(static_cast<uint32_t>(q - s)) + c[5]) *
                             (static_cast<uint64_t>(static_cast<uint32_t>(q)) + c[4]) +
                         (hq + c[0]) * (hs + c[1]);
  const uint32_t w = static_cast<uint32_t>(value >> 32);
  if (!firstLeafSignature.empty()) {
    const int n = static_cast<int>(pathSignature.size());
    if (firstLeafMatch == n && n < static_cast<int>(firstLeafSignature.size()) && firstLeafSignature[n] == w)
      ++firstLeafMatch;
    if (bestLeafMatch == n && n < static_cast<int>(bestLeafSignature.size()) && bestLeafSignature[n] == w)
      ++bestLeafMatch;
    if (firstLeafMatch <= n && bestLeafMatch <= n) {
      // The path agrees with neither leaf: it is cut once it is above the best leaf.
      const int m = bestLeafMatch;
      if (m < static_cast<int>(bestLeafSignature.size())) {
        // With a best signature 5, 9 and a path 5 that has also left the first leaf, the value 7
        // is kept and 12 is refused. Once 7 is stored, position 1 goes on deciding for later
        // splits.
        const uint32_t x = m == n ? w : pathSignature[m];
        if (x > bestLeafSignature[m]) return false;
      }
    }
  }
  cellBound[q] = e;
  cellBound[s] = q;
  splitHistory.push_back(q);
  pathSignature.push_back(w);
  return true;
}

bool HgSymmetryDetection::partitionRefinement() {
  auto abandon = [&]() {
    for (int cell : pendingCells) cellQueuedFlag[cell] = 0;
    pendingCells.clear();
    clearHashes();
    return false;
  };
  while (!pendingCells.empty()) {
    std::pop_heap(pendingCells.begin(), pendingCells.end(), std::greater<int>());
    const int s = pendingCells.back();
    pendingCells.pop_back();
    cellQueuedFlag[s] = 0;
    const int e = cellBound[s];
    if (e - s == 1) continue;
    // Vertices without a hash first, in place.
    int lo = s, hi = e;
    for (;;) {
      while (lo < hi && !refinementHash.present[cellOrder[lo]]) ++lo;
      while (lo < hi && refinementHash.present[cellOrder[hi - 1]]) --hi;
      if (lo >= hi) break;
      std::swap(cellOrder[lo], cellOrder[hi - 1]);
      ++lo;
      --hi;
    }
    const int q = lo;
    if (q == e) continue;
    zr::math::pdqsort(cellOrder.begin() + q, cellOrder.begin() + e,
              [&](int a, int b) { return refinementHash.value[a] < refinementHash.value[b]; });
    const size_t historyStart = splitHistory.size();
    const size_t signatureStart = pathSignature.size();
    // Vertices without a hash keep the label s, so their neighbours receive nothing new. If all
    // have one, the group with the lowest hash keeps s instead.
    if (q != s) {
      if (!splitCell(s, q)) return abandon();
      updateCellMembership(q, q, true);
    }
    int cur = q;
    uint32_t h = refinementHash.value[cellOrder[q]];
    for (int i = q + 1; i < e; ++i) {
      const uint32_t h2 = refinementHash.value[cellOrder[i]];
      if (h2 != h) {
        if (!splitCell(cur, i)) {
          // Put the cell back whole, and drop the splits of this pass with it, so that undoing the
          // node's history finds well-formed records.
          cellBound[s] = e;
          // With s = 4, e = 10, q = 6 and splits made at 6 and 8, a refusal at 9 relabels
          // positions 8, 7 and 6 to cell 4; position 9 still carries that label.
          for (int j = i - 1; j >= q; --j) updateCellMembership(j, s, false);
          splitHistory.resize(historyStart);
          pathSignature.resize(signatureStart);
          firstLeafMatch = std::min(firstLeafMatch, static_cast<int>(signatureStart));
          bestLeafMatch = std::min(bestLeafMatch, static_cast<int>(signatureStart));
          return abandon();
        }
        cur = i;
      }
      updateCellMembership(i, cur, true);
      h = h2;
    }
  }
  clearHashes();
  return true;
}

// Fixed vertices get labels from n - 1 downwards and kept cells get starts below kept, so the two
// cannot collide: 10 vertices with 3 fixed give labels 9, 8, 7 and starts within 0..6. Edges to
// fixed vertices move behind activeEdgeEnd and from then on hold a label, not a vertex, as target.
// The loops need vertex numbers 0..n - 1, which need not hold once activeVertexCount has shrunk.
void HgSymmetryDetection::removeFixPoints() {
  const int n = activeVertexCount;
  activeEdgeEnd.resize(n);
  auto singleton = [&](int v) { return cellBound[vertexCell[v]] - vertexCell[v] == 1; };
  for (int v = 0; v < n; ++v) {
    int lo = edgeStart[v], hi = edgeStart[v + 1];
    for (;;) {
      while (lo < hi && !singleton(edgeList[lo].target)) ++lo;
      while (lo < hi && singleton(edgeList[hi - 1].target)) --hi;
      if (lo >= hi) break;
      std::swap(edgeList[lo], edgeList[hi - 1]);
      ++lo;
      --hi;
    }
    activeEdgeEnd[v] = lo;
  }
  std::vector<int> fixedLabel(n, -1);
  int kept = 0, label = n - 1;
  for (int i = 0; i < n; ++i) {
    const int v = cellOrder[i];
    if (singleton(v))
      fixedLabel[v] = label--;
    else
      cellOrder[kept++] = v;
  }
  for (int v = 0; v < n; ++v)
    for (int k = activeEdgeEnd[v]; k < edgeStart[v + 1]; ++k) edgeList[k].target = fixedLabel[edgeList[k].target];
  const int removed = n - kept;
  // Old cell starts of the kept vertices, before the fixed labels overwrite vertexCell.
  std::vector<int> oldCell(kept);
  for (int i = 0; i < kept; ++i) oldCell[i] = vertexCell[cellOrder[i]];
  for (int v = 0; v < n; ++v)
    if (fixedLabel[v] != -1) vertexCell[v] = fixedLabel[v];
  if (removed == 0) {
    activeColumnCount = numModelColumns;
    return;
  }
  cellOrder.resize(kept);
  activeVertexCount = kept;
  if (kept == 0) {
    activeColumnCount = 0;
    return;
  }
  cellBound.resize(kept);
  cellQueuedFlag.assign(kept, 0);
  pendingCells.clear();
  int start = 0;
  // Old starts 0, 0, 5, 5, 5 become cells at 0 and 2, with cellBound 2, 0, 5, 2, 2.
  for (int i = 0; i < kept; ++i) {
    if (i > 0 && oldCell[i] != oldCell[i - 1]) {
      cellBound[start] = i;
      start = i;
    }
    vertexCell[cellOrder[i]] = start;
    if (i != start) cellBound[i] = start;
  }
  cellBound[start] = kept;
  // Columns precede rows in the order.
  activeColumnCount = static_cast<int>(
      std::partition_point(cellOrder.begin(), cellOrder.end(), [&](int v) { return v < numModelColumns; }) -
      cellOrder.begin());
}

// A start is recognised by a bound above its own position. After backtrack the links may form a
// chain, which the loop follows and then shortens.
int HgSymmetryDetection::getCellStart(int p) {
  const int b = cellBound[p];
  if (p < b) return p;
  if (cellBound[b] >= b) return b;
  int x = p;
  while (cellBound[x] < x) {
    compressionScratch.push_back(x);
    x = cellBound[x];
  }
  for (int y : compressionScratch) cellBound[y] = x;
  compressionScratch.clear();
  return x;
}

// Newest first, because a split can be merged only into the cell it was cut from. Cell [0, 6)
// split at 4 and then at 2 first regains [0, 4), then [0, 6). vertexCell keeps stale labels, so
// several levels can be undone before one cleanup.
void HgSymmetryDetection::backtrack(int from, int to) {
  for (int i = to - 1; i >= from; --i) {
    const int s = splitHistory[i];
    const int d = getCellStart(s - 1);
    const int t = cellBound[s];
    cellBound[s] = d;
    cellBound[d] = t;
  }
}

// Expects backtrack to have restored the bounds down to length. Vertices still labelled s take the
// start of the merged cell; their order inside it is not put back.
void HgSymmetryDetection::cleanupBacktrack(int length) {
  for (int i = static_cast<int>(splitHistory.size()) - 1; i >= length; --i) {
    const int s = splitHistory[i];
    const int c = getCellStart(s);
    const int e = cellBound[c];
    for (int j = s; j < e && vertexCell[cellOrder[j]] == s; ++j) {
      if (c == s) break;
      vertexCell[cellOrder[j]] = c;
      if (j != c) cellBound[j] = c;
    }
  }
  splitHistory.resize(length);
}

}  // namespace vavo
