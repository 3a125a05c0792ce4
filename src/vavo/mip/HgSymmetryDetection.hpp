#pragma once
// Symmetry detection: the MIP as a vertex- and edge-coloured graph (a vertex per column and per
// row, an edge per nonzero), partition refinement to an equitable partition, and a depth-first
// search over individualizations whose equal leaves give automorphisms. Generators that enlarge an
// orbit of columns are stored; full orbitopes among them are split off.
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "vavo/mip/HgSymmetry.hpp"

namespace vavo {

class HgLp;

// Union-find over 0..n-1 with path compression; callers unite.
template <bool kUnused>
struct HgDisjointSets {
  std::vector<int> setSize;
  std::vector<int> setParent;
  std::vector<int> pathStack;
  explicit HgDisjointSets(int n = 0) : setSize(n, 1), setParent(n) {
    for (int i = 0; i < n; ++i) setParent[i] = i;
  }
  int getSet(int element) {
    int r = setParent[element];
    if (setParent[r] == r) return r;
    while (setParent[r] != r) {
      pathStack.push_back(r);
      r = setParent[r];
    }
    for (int x : pathStack) setParent[x] = r;
    setParent[element] = r;
    pathStack.clear();
    return r;
  }
};

class HgSymmetryDetection {
 public:
  struct Edge {
    int target;
    uint32_t colour;
  };
  struct Node {
    int splitHistoryStart;
    int signatureLength;
    int targetCell;
    int chosenVertex;
  };
  struct ComponentData {
    HgDisjointSets<false> columnSets;
    std::vector<int> componentStart;
    std::vector<int> componentColumns;
    std::vector<int> componentGeneratorStart;
    std::vector<int> componentGenerators;
    std::vector<int> generatorFirstSlot;
    std::vector<int> generatorMovedCount;
    int componentSize(int c) const { return componentStart[c + 1] - componentStart[c]; }
    int numComponents() const { return static_cast<int>(componentStart.size()) - 1; }
  };
  // A set of edge triples (neighbour label, vertex label, colour) of one labelling.
  class EdgeSet {
   public:
    void clear();
    void insert(int neighbour, int vertex, uint32_t colour);
    bool contains(int neighbour, int vertex, uint32_t colour) const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t bytes() const { return slots_.size() * sizeof(Slot); }

   private:
    struct Slot {
      int neighbour;
      int vertex;
      uint32_t colour;
    };
    static uint64_t hashOf(int neighbour, int vertex, uint32_t colour);
    void grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
  };

  HgSymmetryDetection();
  ~HgSymmetryDetection();

  // ---- the graph ----
  void loadModelAsGraph(const HgLp& model, double tolerance);
  bool isFromBinaryColumn(int position) const;

  // ---- refinement ----
  bool initializeDetection();
  void initializeHashValues();
  void markCellForRefinement(int cell);
  bool updateCellMembership(int position, int cell, bool propagate);
  uint32_t getVertexHash(int vertex) const {
    return refinementHash.present[vertex] ? refinementHash.value[vertex] : 0;
  }
  bool splitCell(int cell, int splitPosition);
  bool partitionRefinement();
  void removeFixPoints();
  int getCellStart(int position);
  void backtrack(int from, int to);
  void cleanupBacktrack(int length);

  // ---- the search ----
  void run(HgSymmetries& symmetries);
  void initializeGroundSet();
  void createNode();
  int selectTargetCell() const;
  bool determineNextToDistinguish();
  bool distinguishVertex(int targetCell);
  bool checkStoredAutomorphism(int vertex) const;
  void dumpCurrentGraph(EdgeSet& edges) const;
  bool compareCurrentGraph(const EdgeSet& edges, int& failingCell) const;
  int getOrbit(int vertex);
  bool mergeOrbits(int v1, int v2);
  void switchToNextNode(int depth);

  // ---- orbitopes ----
  ComponentData computeComponentData(const HgSymmetries& symmetries);
  bool isFullOrbitope(const ComponentData& data, int component, HgSymmetries& symmetries);

  // ---- members (graph, refinement, search) ----
  const HgLp* model = nullptr;
  std::vector<int> edgeStart;
  std::vector<int> activeEdgeEnd;
  std::vector<Edge> edgeList;
  std::vector<int> cellOrder;
  std::vector<int> cellBound;
  std::vector<int> vertexCell;
  std::vector<int> vertexGroundIndex;
  std::vector<int> groundSet;
  std::vector<int> orbitLink;
  std::vector<int> orbitMembers;
  std::vector<int> splitHistory;
  std::vector<uint8_t> cellQueuedFlag;
  std::vector<int> pendingCells;
  std::vector<int> nextVertexChoice;
  std::vector<int> automorphismRing;
  std::vector<int> compressionScratch;
  std::vector<uint32_t> pathSignature;
  std::vector<uint32_t> firstLeafSignature;
  std::vector<uint32_t> bestLeafSignature;
  std::vector<int> firstLeafOrder;
  std::vector<int> bestLeafOrder;
  // The refinement hash of the vertices that have one (a dense array with presence marks and the
  // list of the vertices marked, which is what clearing walks).
  struct RefinementHash {
    std::vector<uint32_t> value;
    std::vector<uint8_t> present;
    std::vector<int> touched;
  } refinementHash;
  EdgeSet firstLeafEdges;
  EdgeSet bestLeafEdges;
  int firstLeafMatch = 0;
  int bestLeafMatch = 0;
  int firstLeafDepth = 0;
  int bestLeafDepth = 0;
  int automorphismCount = 0;
  int numModelColumns = 0;
  int numModelRows = 0;
  int activeVertexCount = 0;
  int activeColumnCount = 0;
  std::vector<Node> searchPath;

 private:
  uint32_t cellMultiplier(int cell) const { return cellMultiplierCache[cell]; }
  void addContribution(int vertex, int cell, uint32_t colour);
  void clearHashes();
  void recordAutomorphism(const std::vector<int>& order, HgSymmetries& symmetries, bool& capReached);
  void handleLeaf(HgSymmetries& symmetries, bool& capReached);
  void finishResult(HgSymmetries& symmetries);
  void checkCancelled();

  // Per column: binary in the model (read once, so the search never touches the model).
  std::vector<uint8_t> columnIsBinary;
  std::vector<uint32_t> cellMultiplierCache;
  int64_t generatorCap = 0;
};

}  // namespace vavo
