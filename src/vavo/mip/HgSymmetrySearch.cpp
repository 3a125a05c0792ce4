// The automorphism search: a depth-first tree over individualizations of vertices with refinement;
// leaves with the signature and edge set of the first or the best leaf give automorphisms.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

// Searches depth first for automorphisms among the vertices that refinement left in larger cells.
// run needs initializeDetection to have returned true; it picks a target cell, singles out a
// vertex, refines and adds a node, until all cells are singletons and handleLeaf compares the leaf
// with the first or the best one. Matches become permutations that join orbits, and these let
// later choices skip vertices. Retreats go through switchToNextNode, which keeps the split
// history, the signature and the match counters in step with searchPath. finishResult reduces the
// generators and moves the ground set into the result.
void HgSymmetryDetection::initializeGroundSet() {
  groundSet = cellOrder;
  // Sorting puts columns before rows, so ground indices below activeColumnCount are columns, and a
  // smaller ground index means a smaller vertex.
  std::sort(groundSet.begin(), groundSet.end());
  vertexGroundIndex.assign(numModelColumns + numModelRows, -1);
  for (int g = 0; g < static_cast<int>(groundSet.size()); ++g) vertexGroundIndex[groundSet[g]] = g;
  orbitLink.resize(groundSet.size());
  for (int g = 0; g < static_cast<int>(groundSet.size()); ++g) orbitLink[g] = g;
  orbitMembers.assign(groundSet.size(), 1);
  automorphismRing.assign(64 * static_cast<size_t>(activeVertexCount), 0);
  automorphismCount = 0;
}

void HgSymmetryDetection::createNode() {
  searchPath.push_back(Node{static_cast<int>(splitHistory.size()), static_cast<int>(pathSignature.size()), -1, -1});
}

// Cells before the parent's target were singletons when it was chosen, so the scan can start
// there. Positions inside a cell have a bound below themselves and fail the test. -1 means a leaf.
int HgSymmetryDetection::selectTargetCell() const {
  const int start = searchPath.size() >= 2 ? searchPath[searchPath.size() - 2].targetCell : 0;
  for (int i = std::max(start, 0); i < activeVertexCount; ++i)
    if (cellBound[i] - i > 1) return i;
  return -1;
}

// Stores a position, not a vertex. Vertices are tried in ascending order: with 3, 5, 8 in the
// cell, 3 tried and 5 joined to its orbit, the next choice is 8. Whole orbits are used only on the
// path of the first leaf; elsewhere stored permutations are tested one by one.
bool HgSymmetryDetection::determineNextToDistinguish() {
  nextVertexChoice.clear();
  const Node& node = searchPath.back();
  const int begin = node.targetCell, end = cellBound[node.targetCell];
  int best = -1;
  if (node.chosenVertex == -1) {
    for (int p = begin; p < end; ++p)
      if (best == -1 || cellOrder[p] < cellOrder[best]) best = p;
    nextVertexChoice.push_back(best);
    return true;
  }
  const bool onFirstLeafPath = firstLeafDepth >= static_cast<int>(searchPath.size());
  for (int p = begin; p < end; ++p) {
    const int v = cellOrder[p];
    if (v <= node.chosenVertex || (best != -1 && v >= cellOrder[best])) continue;
    if (onFirstLeafPath ? groundSet[getOrbit(v)] != v : !checkStoredAutomorphism(v)) continue;
    best = p;
  }
  if (best == -1) return false;
  nextVertexChoice.push_back(best);
  return true;
}

// The chosen vertex moves to the cell's last place and is split off there: [4, 9) becomes [4, 8)
// and [8, 9). chosenVertex is set before the split, so a refused vertex counts as tried.
// partitionRefinement has to follow to use up the hashes sent to the neighbours.
bool HgSymmetryDetection::distinguishVertex(int targetCell) {
  const int last = cellBound[targetCell] - 1;
  const int chosen = nextVertexChoice[0];
  std::swap(cellOrder[chosen], cellOrder[last]);
  searchPath.back().chosenVertex = cellOrder[last];
  if (!splitCell(targetCell, last)) return false;
  updateCellMembership(last, last, true);
  return true;
}

// The ring holds at most the latest 64 permutations. One that fixes the tested part of the path
// and maps v to a smaller vertex makes v's subtree a repetition.
bool HgSymmetryDetection::checkStoredAutomorphism(int v) const {
  if (automorphismCount <= 0) return true;
  const int filled = std::min(automorphismCount, 64);
  const int top = static_cast<int>(searchPath.size()) - 2;
  for (int s = 0; s < filled; ++s) {
    const int* sigma = automorphismRing.data() + static_cast<size_t>(s) * activeVertexCount;
    bool fixesPath = true;
    for (int d = top; d >= firstLeafDepth; --d) {
      const int u = searchPath[d].chosenVertex;
      if (sigma[vertexGroundIndex[u]] != u) {
        fixesPath = false;
        break;
      }
    }
    if (fixesPath && sigma[vertexGroundIndex[v]] < v) return false;
  }
  return true;
}

int HgSymmetryDetection::getOrbit(int vertex) {
  int g = vertexGroundIndex[vertex];
  if (orbitLink[orbitLink[g]] == orbitLink[g]) return orbitLink[g];
  while (orbitLink[g] != g) {
    compressionScratch.push_back(g);
    g = orbitLink[g];
  }
  for (int x : compressionScratch) orbitLink[x] = g;
  compressionScratch.clear();
  return g;
}

// The smaller ground index stays root; determineNextToDistinguish relies on this when it accepts
// only the representative of an orbit. orbitMembers is kept up to date at roots only.
bool HgSymmetryDetection::mergeOrbits(int v1, int v2) {
  if (v1 == v2) return false;
  int a = getOrbit(v1), b = getOrbit(v2);
  if (a == b) return false;
  if (b < a) std::swap(a, b);
  orbitLink[b] = a;
  orbitMembers[a] += orbitMembers[b];
  return true;
}

// At a leaf each active vertex has its own cell, so labels identify vertices. Targets behind
// activeEdgeEnd already hold the labels from removeFixPoints and go in unchanged.
void HgSymmetryDetection::dumpCurrentGraph(EdgeSet& edges) const {
  edges.clear();
  for (int i = 0; i < numModelColumns; ++i) {
    const int c = vertexCell[i];
    for (int k = edgeStart[i]; k < activeEdgeEnd[i]; ++k)
      edges.insert(vertexCell[edgeList[k].target], c, edgeList[k].colour);
    for (int k = activeEdgeEnd[i]; k < edgeStart[i + 1]; ++k) edges.insert(edgeList[k].target, c, edgeList[k].colour);
  }
}

bool HgSymmetryDetection::compareCurrentGraph(const EdgeSet& edges, int& failingCell) const {
  for (int i = 0; i < numModelColumns; ++i) {
    const int c = vertexCell[i];
    for (int k = edgeStart[i]; k < activeEdgeEnd[i]; ++k)
      if (!edges.contains(vertexCell[edgeList[k].target], c, edgeList[k].colour)) {
        failingCell = c;
        return false;
      }
    for (int k = activeEdgeEnd[i]; k < edgeStart[i + 1]; ++k)
      if (!edges.contains(edgeList[k].target, c, edgeList[k].colour)) {
        failingCell = c;
        return false;
      }
  }
  return true;
}

// The executor's cancellation check: a cancelled task ends by the executor's interrupt.
void HgSymmetryDetection::checkCancelled() {
  HgSplitDeque* deque = HgTaskExecutor::getThisWorkerDeque();
  if (deque == nullptr) return;
  const HgTask* task = deque->getRootTask();
  if (task == nullptr || !task->isCancelled()) return;
  char line[64];
  std::snprintf(line, sizeof line, "Root task is cancelled: workers = %d", deque->getNumWorkers());
  inner_log_d(line);
  throw HgTask::Interrupt();
}

// Keeps depth nodes and climbs from the last of them until one has an untried vertex that survives
// refinement; an empty path ends the search. pos is the history length whose bounds are still in
// force, so no split is undone twice while nodes are popped.
void HgSymmetryDetection::switchToNextNode(int depth) {
  searchPath.resize(depth);
  if (depth == 0) return;
  int pos = static_cast<int>(splitHistory.size());
  for (;;) {
    Node& node = searchPath.back();
    backtrack(node.splitHistoryStart, pos);
    pos = node.splitHistoryStart;
    const int k = static_cast<int>(searchPath.size());
    firstLeafDepth = std::min(firstLeafDepth, k);
    bestLeafDepth = std::min(bestLeafDepth, k);
    firstLeafMatch = std::min(firstLeafMatch, node.signatureLength);
    bestLeafMatch = std::min(bestLeafMatch, node.signatureLength);
    pathSignature.resize(node.signatureLength);
    if (determineNextToDistinguish()) {
      // The labels must be right before the next split, because updateCellMembership and the
      // contributions it sends out read vertexCell.
      cleanupBacktrack(node.splitHistoryStart);
      // A refused split gives up the whole node, whereas a refused refinement gives up only this
      // vertex.
      if (distinguishVertex(node.targetCell)) {
        if (partitionRefinement()) {
          createNode();
          return;
        }
        pos = static_cast<int>(splitHistory.size());
        continue;
      }
    }
    searchPath.pop_back();
    if (searchPath.empty()) return;
  }
}

// Maps the vertex at each position of this leaf to the one at the same position of the stored
// leaf: orders 7, 3, 5 and 3, 7, 5 give 7 to 3, 3 to 7 and 5 to 5.
void HgSymmetryDetection::recordAutomorphism(const std::vector<int>& order, HgSymmetries& symmetries,
                                             bool& capReached) {
  const int slot = automorphismCount % 64;
  ++automorphismCount;
  int* sigma = automorphismRing.data() + static_cast<size_t>(slot) * activeVertexCount;
  for (int j = 0; j < activeVertexCount; ++j) sigma[vertexGroundIndex[cellOrder[j]]] = order[j];
  bool columnOrbitGrew = false;
  for (int g = 0; g < activeVertexCount; ++g) {
    if (sigma[g] == groundSet[g]) continue;
    // mergeOrbits stands first so that row orbits are merged too; only growth of a column orbit
    // makes the permutation a stored generator.
    if (mergeOrbits(sigma[g], groundSet[g]) && g < activeColumnCount) columnOrbitGrew = true;
  }
  if (!columnOrbitGrew) return;
  symmetries.generatorImages.insert(symmetries.generatorImages.end(), sigma, sigma + activeColumnCount);
  ++symmetries.numStoredGenerators;
  if (symmetries.numStoredGenerators >= generatorCap) capReached = true;
}

void HgSymmetryDetection::handleLeaf(HgSymmetries& symmetries, bool& capReached) {
  const int n = static_cast<int>(pathSignature.size());
  const int k = static_cast<int>(searchPath.size());
  if (firstLeafOrder.empty()) {
    firstLeafOrder = cellOrder;
    firstLeafSignature = pathSignature;
    bestLeafSignature = pathSignature;
    dumpCurrentGraph(firstLeafEdges);
    firstLeafMatch = bestLeafMatch = n;
    firstLeafDepth = bestLeafDepth = k;
    // Go on from the deepest node that branched on binary columns.
    int d = 0;
    // Depth dd keeps the nodes up to dd - 1, the one tested here. Without such a node d stays 0
    // and the search ends after this leaf.
    for (int dd = k - 1; dd >= 1; --dd)
      if (isFromBinaryColumn(searchPath[dd - 1].targetCell)) {
        d = dd;
        break;
      }
    switchToNextNode(d);
    checkCancelled();
    return;
  }
  int d = k - 1;
  int failingCell = -1;
  bool failingRule = false;
  auto compareBest = [&]() {
    if (!bestLeafOrder.empty() && compareCurrentGraph(bestLeafEdges, failingCell)) {
      recordAutomorphism(bestLeafOrder, symmetries, capReached);
      d = std::min(d, bestLeafDepth);
    } else {
      failingRule = true;
    }
  };
  if (firstLeafMatch == n) {
    if (compareCurrentGraph(firstLeafEdges, failingCell)) {
      recordAutomorphism(firstLeafOrder, symmetries, capReached);
      // The automorphism makes the rest of the subtree below the departure from the first leaf
      // redundant: with k = 6 and firstLeafDepth = 2 the path shrinks to 2 nodes.
      d = std::min(d, firstLeafDepth);
    } else if (!bestLeafOrder.empty() && bestLeafMatch == n) {
      compareBest();
    } else if (n > bestLeafMatch && bestLeafMatch < static_cast<int>(bestLeafSignature.size()) &&
               pathSignature[bestLeafMatch] > bestLeafSignature[bestLeafMatch]) {
      // With signature lengths 0, 3, 7, 9 and the first difference at 5, j becomes 2: nodes that
      // already contain the difference are dropped.
      for (int j = std::max(firstLeafDepth - 1, 0); j < k; ++j)
        if (searchPath[j].signatureLength > bestLeafMatch) {
          d = std::min(d, j);
          break;
        }
    } else {
      failingRule = true;
    }
  } else if (bestLeafMatch == n) {
    compareBest();
  } else {
    bestLeafSignature = pathSignature;
    dumpCurrentGraph(bestLeafEdges);
    bestLeafOrder = cellOrder;
    bestLeafDepth = k;
    bestLeafMatch = n;
  }
  if (failingRule) {
    for (int j = d; j >= 0; --j)
      if (searchPath[j].targetCell == failingCell) {
        d = j;
        break;
      }
  }
  if (capReached) return;
  switchToNextNode(d);
  checkCancelled();
}

void HgSymmetryDetection::run(HgSymmetries& symmetries) {
  initializeGroundSet();
  // The records of the initial refinement are discarded, so the root starts at length 0 and those
  // splits are never undone.
  pathSignature.clear();
  splitHistory.clear();
  searchPath.clear();
  createNode();
  // Bounds the stored images at about 64 million entries: 1000 columns allow 64000 generators.
  generatorCap = activeColumnCount > 0 ? 64000000 / activeColumnCount : 0;
  bool capReached = false;
  while (!searchPath.empty() && !capReached) {
    const int t = selectTargetCell();
    if (t != -1) {
      searchPath.back().targetCell = t;
      determineNextToDistinguish();
      if (!distinguishVertex(t))
        switchToNextNode(static_cast<int>(searchPath.size()) - 1);
      else if (partitionRefinement())
        createNode();
      else
        switchToNextNode(static_cast<int>(searchPath.size()));
    } else {
      handleLeaf(symmetries, capReached);
    }
  }
  finishResult(symmetries);
}

void HgSymmetryDetection::finishResult(HgSymmetries& symmetries) {
  symmetries.numFoundGenerators = symmetries.numStoredGenerators;
  if (symmetries.numStoredGenerators == 0) return;
  vertexGroundIndex.resize(numModelColumns);
  const ComponentData components = computeComponentData(symmetries);
  for (int c = 0; c < components.numComponents(); ++c)
    if (components.componentSize(c) != 1) isFullOrbitope(components, c, symmetries);
  const int n = activeColumnCount;
  const int numGenerators = symmetries.numStoredGenerators;
  std::vector<uint8_t> generatorMovesOrbitope(numGenerators, 0);
  // Has to run while groundSet is intact, as the loop further down overwrites dropped columns with
  // -1.
  if (!symmetries.orbitopeOfColumn.empty()) {
    for (int k = 0; k < numGenerators; ++k) {
      const int* image = symmetries.generatorImages.data() + static_cast<size_t>(k) * n;
      for (int i = 0; i < n; ++i)
        if (image[i] != groundSet[i] && symmetries.orbitopeOfColumn.count(image[i])) {
          generatorMovesOrbitope[k] = 1;
          break;
        }
    }
  }
  int dropped = 0;
  for (int g = 0; g < n; ++g) {
    const int col = groundSet[g];
    if (orbitMembers[getOrbit(col)] == 1 || symmetries.orbitopeOfColumn.count(col)) {
      vertexGroundIndex[col] = -1;
      groundSet[g] = -1;
      ++dropped;
    }
  }
  if (dropped > 0) {
    // Compaction in place works because out never passes the entry being read. Ground columns 2,
    // 5, 9 without 5 leave two entries per generator and the slots 0 for 2, -1 for 5 and 1 for 9.
    size_t out = 0;
    int storedCount = 0;
    for (int k = 0; k < numGenerators; ++k) {
      if (generatorMovesOrbitope[k]) continue;
      const size_t in = static_cast<size_t>(k) * n;
      for (int g = 0; g < n; ++g)
        if (groundSet[g] != -1) symmetries.generatorImages[out++] = symmetries.generatorImages[in + g];
      ++storedCount;
    }
    symmetries.numStoredGenerators = storedCount;
    int kept = 0;
    for (int g = 0; g < n; ++g) {
      if (groundSet[g] == -1) continue;
      groundSet[kept] = groundSet[g];
      vertexGroundIndex[groundSet[kept]] = kept;
      ++kept;
    }
    activeColumnCount = kept;
  }
  groundSet.resize(activeColumnCount);
  symmetries.actedColumns = std::move(groundSet);
  symmetries.columnSlot = std::move(vertexGroundIndex);
  symmetries.generatorImages.resize(static_cast<size_t>(symmetries.numStoredGenerators) * activeColumnCount);
}

}  // namespace vavo
