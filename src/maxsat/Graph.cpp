/*
 * Sets up per-node adjacency arrays and folds parallel edges together. Counting edges merges
 * first, so it reorders and shortens the arrays; node degrees and the total weight stay valid
 * because merging keeps the sums.
 */
#include "maxsat/Graph.hpp"

namespace omsat {

Graph::Graph(int n)
    : nNodes(n),
      neighbours(static_cast<size_t>(n)),
      weights(static_cast<size_t>(n)),
      weightedDegree(static_cast<size_t>(n), 0.0),
      selfLoopWeight(static_cast<size_t>(n), 0.0) {}

void Graph::mergeDuplicatedEdges(const std::function<bool()>& stop) {
  if (nNodes <= 0) return;
  std::vector<double> acc(static_cast<size_t>(nNodes), 0.0);
  std::vector<int> order;
  for (size_t u = 0; u < static_cast<size_t>(nNodes); ++u) {
    if (stop && (u & 4095) == 4095 && stop()) return;
    order.clear();
    zr::zr_vector<int>& nb = neighbours[u];
    zr::zr_vector<double>& ws = weights[u];
    for (size_t i = 0; i < nb.size(); ++i) {
      const size_t v = static_cast<size_t>(nb[i]);
      if (acc[v] == 0.0) order.push_back(nb[i]);
      acc[v] += ws[i];
    }
    // The node's old entries are all read by now, and order is never longer than nb, so writing in
    // place is possible. Zeroing just the touched sums readies acc for the next node.
    for (size_t i = 0; i < order.size(); ++i) {
      const size_t v = static_cast<size_t>(order[i]);
      nb[i] = order[i];
      ws[i] = acc[v];
      acc[v] = 0.0;
    }
    nb.resize(order.size());
    ws.resize(order.size());
  }
}

int64_t Graph::nEdges() {
  mergeDuplicatedEdges();
  int64_t n = 0;
  // An undirected edge counts twice, once from each end.
  for (const auto& nb : neighbours) n += static_cast<int64_t>(nb.size());
  return n;
}

}  // namespace omsat
