#pragma once
// omsat::Graph_Communities: communities of a graph by modularity optimisation (Louvain): single
// nodes move between communities in a random order while the modularity grows, then every
// community becomes a node of a smaller graph; levels repeat until one moves no node. The
// visiting order draws from the C library's generator (rand).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "maxsat/Graph.hpp"

namespace omsat {

class Graph_Communities {
 public:
  // Runs the levels on `graph` and returns nCommunities; the integer argument is not used.
  // `stop`, asked every 4,096 moves, every 4,096 communities of a level's graph and between
  // levels, ends them early: the communities are then left as they stood, for a caller that uses
  // none.
  int findCommunities(int, const std::shared_ptr<Graph>& graph, const std::function<bool()>& stop = nullptr);
  bool iterate(const std::function<bool()>& stop = nullptr);
  std::shared_ptr<Graph> nextIterationGraph(const std::function<bool()>& stop = nullptr);
  void resetInternalData();
  void computeAdjCommunities(unsigned long node);
  double modularity() const;
  void remove(int node, int comm, double weightToComm);
  void insert(int node, int comm, double weightToComm);

  int32_t nCommunities = 0;
  std::vector<int> nodeCommunity;
  std::shared_ptr<Graph> graph;
  std::vector<int> levelCommunity;
  std::vector<zr::zr_vector<int>> communityNodes;
  std::vector<double> inWeight;
  std::vector<double> totWeight;
  std::vector<double> neighWeight;
  std::vector<unsigned> neighCommunities;
  std::vector<bool> neighSeen;
  std::vector<int> renumber;

 private:
};

}  // namespace omsat
