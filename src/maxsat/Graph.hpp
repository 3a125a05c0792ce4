#pragma once
// omsat::Graph: a weighted graph held as one adjacency array per node; an undirected edge is
// two entries, one in each end's array (so totalWeight is twice the edge weight).
#include <cstdint>
#include <functional>
#include <vector>

#include "core/zr_vector.hpp"

namespace omsat {

class Graph {
 public:
  explicit Graph(int n);

  void addEdge(int from, int to, double w) {
    if (from == to) selfLoopWeight[static_cast<size_t>(from)] += w;
    neighbours[static_cast<size_t>(from)].push_back(to);
    weights[static_cast<size_t>(from)].push_back(w);
    weightedDegree[static_cast<size_t>(from)] += w;
    totalWeight += w;
  }
  // Each target once per node, with the summed weight, in order of first appearance. A stop that
  // answers true (asked every 4,096 nodes) leaves the later nodes unmerged.
  void mergeDuplicatedEdges(const std::function<bool()>& stop = nullptr);
  int64_t nEdges();

  int32_t nNodes = 0;
  std::vector<zr::zr_vector<int>> neighbours;
  std::vector<zr::zr_vector<double>> weights;
  std::vector<double> weightedDegree;
  double totalWeight = 0;
  std::vector<double> selfLoopWeight;
};

}  // namespace omsat
