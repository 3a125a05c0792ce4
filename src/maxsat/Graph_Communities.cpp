/*
 * Groups graph nodes by repeatedly moving them to the neighbouring community with the best
 * modularity gain, then collapsing each community into one node. findCommunities drives the
 * levels: iterate moves nodes, nextIterationGraph builds the smaller graph, and resetInternalData
 * starts the next level with each node alone. The per-community sums must match levelCommunity
 * throughout, so each move is a remove followed by an insert. nodeCommunity carries the result
 * back to the input nodes.
 */
#include "maxsat/Graph_Communities.hpp"

#include <cstdlib>
#include <map>
#include <numeric>

namespace omsat {

void Graph_Communities::resetInternalData() {
  const size_t n = graph ? static_cast<size_t>(graph->nNodes) : 0;
  levelCommunity.assign(n, 0);
  inWeight.assign(n, 0.0);
  totWeight.assign(n, 0.0);
  neighWeight.assign(n, 0.0);
  neighSeen.assign(n, false);
  renumber.assign(n, -1);
  neighCommunities.clear();
  for (size_t i = 0; i < n; ++i) {
    levelCommunity[i] = static_cast<int>(i);
    inWeight[i] = graph->selfLoopWeight[i];
    totWeight[i] = graph->weightedDegree[i];
  }
}

// Clears just the entries left by the previous call, so the cost follows the node's degree and not
// the graph's size.
void Graph_Communities::computeAdjCommunities(unsigned long node) {
  for (unsigned c : neighCommunities) {
    neighWeight[c] = 0.0;
    neighSeen[c] = false;
  }
  neighCommunities.clear();
  const unsigned own = static_cast<unsigned>(levelCommunity[node]);
  // The node's own community is listed even without neighbours in it, so staying is weighed like
  // any other choice.
  neighCommunities.push_back(own);
  neighSeen[own] = true;
  const auto& nb = graph->neighbours[node];
  const auto& ws = graph->weights[node];
  for (size_t i = 0; i < nb.size(); ++i) {
    // Self-loops stay out of the sums because remove and insert add selfLoopWeight separately.
    if (static_cast<unsigned long>(nb[i]) == node) continue;
    const unsigned c = static_cast<unsigned>(levelCommunity[static_cast<size_t>(nb[i])]);
    if (!neighSeen[c]) {
      neighSeen[c] = true;
      neighCommunities.push_back(c);
    }
    neighWeight[c] += ws[i];
  }
}

// Two nodes joined by an edge of weight 1 have m = 2: apart they score 2 * (0 - 1/4) = -0.5,
// together 2/2 - 4/4 = 0.
double Graph_Communities::modularity() const {
  const double m = graph ? graph->totalWeight : 0.0;
  double q = 0.0;
  for (size_t c = 0; c < totWeight.size(); ++c)
    if (totWeight[c] > 0) q += inWeight[c] / m - (totWeight[c] * totWeight[c]) / (m * m);
  return q;
}

// d is the node's edge weight to the other members; it counts twice because both ends store the
// edge. The node has no community (-1) until insert runs, so computeAdjCommunities must be called
// before this.
void Graph_Communities::remove(int node, int comm, double d) {
  totWeight[static_cast<size_t>(comm)] -= graph->weightedDegree[static_cast<size_t>(node)];
  inWeight[static_cast<size_t>(comm)] -= 2 * d + graph->selfLoopWeight[static_cast<size_t>(node)];
  levelCommunity[static_cast<size_t>(node)] = -1;
}

void Graph_Communities::insert(int node, int comm, double d) {
  totWeight[static_cast<size_t>(comm)] += graph->weightedDegree[static_cast<size_t>(node)];
  inWeight[static_cast<size_t>(comm)] += 2 * d + graph->selfLoopWeight[static_cast<size_t>(node)];
  levelCommunity[static_cast<size_t>(node)] = comm;
}

bool Graph_Communities::iterate(const std::function<bool()>& stop) {
  const size_t n = static_cast<size_t>(graph->nNodes);
  const double m = graph->totalWeight;
  double q0 = modularity();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  for (size_t i = 0; i + 1 < n; ++i) {
    const unsigned long r = static_cast<unsigned long>(std::rand());
    const size_t j = i + static_cast<size_t>(r % (n - i));
    std::swap(order[i], order[j]);
  }
  bool moved = false;
  size_t moves = 0;
  for (;;) {
    for (int node : order) {
      // Asked between whole moves, so stopping never leaves a node without a community.
      if (stop && (++moves & 4095u) == 0 && stop()) return moved;
      const size_t u = static_cast<size_t>(node);
      const int c0 = levelCommunity[u];
      const double ratio = graph->weightedDegree[u] / m;
      computeAdjCommunities(u);
      remove(node, c0, neighWeight[static_cast<size_t>(c0)]);
      int best = c0;
      double bestGain = 0.0;
      for (unsigned c : neighCommunities) {
        // Proportional to the modularity gain of joining c, with the node already taken out of
        // totWeight. For the pair above: 1 - 1 * (1/2) = 0.5, so the node joins its neighbour.
        const double gain = neighWeight[c] - totWeight[c] * ratio;
        if (gain > bestGain) {
          best = static_cast<int>(c);
          bestGain = gain;
        }
      }
      insert(node, best, neighWeight[static_cast<size_t>(best)]);
      if (best != c0) moved = true;
    }
    const double q = modularity();
    // Passes repeat in the same node order until one adds no more than this threshold, which also
    // keeps rounding noise from looping on.
    if (q - q0 > 0.000001) {
      q0 = q;
      continue;
    }
    break;
  }
  return moved;
}

std::shared_ptr<Graph> Graph_Communities::nextIterationGraph(const std::function<bool()>& stop) {
  const size_t n = static_cast<size_t>(graph->nNodes);
  std::vector<int> count(n, 0);
  for (size_t i = 0; i < n; ++i) ++count[static_cast<size_t>(levelCommunity[i])];
  int next = 0;
  // Surviving ids are packed in ascending order: levelCommunity {0, 2, 2} gives 0 -> 0 and 2 -> 1.
  for (size_t c = 0; c < n; ++c)
    if (count[c] > 0) renumber[c] = next++;
  nCommunities = next;
  communityNodes.assign(static_cast<size_t>(next), {});
  for (size_t i = 0; i < n; ++i)
    communityNodes[static_cast<size_t>(renumber[static_cast<size_t>(levelCommunity[i])])].push_back(static_cast<int>(i));
  auto g = std::make_shared<Graph>(next);
  for (int i = 0; i < next; ++i) {
    if (stop && (i & 4095) == 4095 && stop()) return g;
    std::map<int, double> sums;
    for (int member : communityNodes[static_cast<size_t>(i)]) {
      const auto& nb = graph->neighbours[static_cast<size_t>(member)];
      const auto& ws = graph->weights[static_cast<size_t>(member)];
      for (size_t e = 0; e < nb.size(); ++e)
        sums[renumber[static_cast<size_t>(levelCommunity[static_cast<size_t>(nb[e])])]] += ws[e];
    }
    // Inner edges arrive from both ends and become a self-loop equal to the community's inWeight,
    // so modularity carries over to the next level. The pair above becomes one node with a loop of
    // 2.
    for (const auto& [j, w] : sums) g->addEdge(i, j, w);
  }
  g->mergeDuplicatedEdges();
  return g;
}

int Graph_Communities::findCommunities(int, const std::shared_ptr<Graph>& input, const std::function<bool()>& stop) {
  graph = input;
  nCommunities = 0;
  const size_t n0 = input ? static_cast<size_t>(input->nNodes) : 0;
  nodeCommunity.resize(n0);
  std::iota(nodeCommunity.begin(), nodeCommunity.end(), 0);
  if (!graph) return 0;
  resetInternalData();
  bool first = true;
  for (;;) {
    const bool moved = iterate(stop);
    if (stop && stop()) break;
    graph = nextIterationGraph(stop);
    if (stop && stop()) break;
    // Composes the levels: an input node now at level node 4, with levelCommunity[4] = 2 and
    // renumber[2] = 1, gets 1. This must precede resetInternalData, which overwrites both arrays.
    for (size_t j = 0; j < n0; ++j)
      nodeCommunity[j] = renumber[static_cast<size_t>(levelCommunity[static_cast<size_t>(nodeCommunity[j])])];
    resetInternalData();
    if (!first && !moved) break;
    first = false;
  }
  return nCommunities;
}

}  // namespace omsat
