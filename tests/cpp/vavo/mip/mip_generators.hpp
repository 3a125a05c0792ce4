/*
 * Builds small random models in dense form for tests that need varied but repeatable input. A
 * caller picks a family, passes its own random engine and a size, and gets back a finished model;
 * nothing is kept between calls except the state of that engine. Two local helpers grow the matrix
 * column by column and row by row, and each family's branch uses them to lay out variables first
 * or rows first as suits it. Right-hand sides that depend on drawn weights are filled in once the
 * weights are known.
 */
#pragma once
// Generated MIPs of the classic families: knapsack, set covering, set packing, generalised
// assignment, capacitated facility location, integers beyond 2^31, two families whose conflict
// graph carries them: weighted set packing over a random graph (edges, triangles, partitions) and
// multiple-choice knapsacks, and the symmetric bin packing and graph colouring (identical bins and
// colours).
#include <algorithm>
#include <random>
#include <string>

#include "vavo/mip/mip_test_util.hpp"

namespace mip_test {

enum class Family {
  kKnapsack,
  kCovering,
  kPacking,
  kAssignment,
  kFacility,
  kBigIntegers,
  kConflictPacking,
  kChoiceKnapsack,
  kBinPacking,
  kColouring
};

// Big integers have no case of their own and are named by the default branch, so a family added to
// the enum without a case here would be reported as "big-integers".
inline const char* familyName(Family f) {
  switch (f) {
    case Family::kKnapsack: return "knapsack";
    case Family::kCovering: return "covering";
    case Family::kPacking: return "packing";
    case Family::kAssignment: return "assignment";
    case Family::kFacility: return "facility";
    case Family::kConflictPacking: return "conflict-packing";
    case Family::kChoiceKnapsack: return "choice-knapsack";
    case Family::kBinPacking: return "bin-packing";
    case Family::kColouring: return "colouring";
    default: return "big-integers";
  }
}

// The model is a function of the engine's state, the family and the size, so the order of the
// draws is part of the result: one more or one fewer draw changes everything generated after it,
// including later models from the same engine. The standard leaves the algorithm of
// uniform_int_distribution open, so one seed may give different models on different standard
// libraries.
inline DenseMip generate(Family family, std::mt19937& rng, int size) {
  std::uniform_int_distribution<int> small(1, 20), big(10, 99);
  const double inf = vavo::kHgInf;
  DenseMip p;
  // Widens every existing row by a zero, so the matrix stays rectangular when columns come after
  // rows. The returned index is the column's position in all the per-column vectors.
  auto addCol = [&](double lo, double up, double cost, vavo::HgVarType type) {
    p.colLower.push_back(lo);
    p.colUpper.push_back(up);
    p.cost.push_back(cost);
    p.type.push_back(type);
    for (auto& row : p.a) row.push_back(0.0);
    return static_cast<int>(p.cost.size()) - 1;
  };
  // A new row is as wide as the columns present now; columns added later extend it through addCol.
  // Rows may therefore be created while the model has no columns yet.
  auto addRow = [&](double lo, double up) {
    p.a.emplace_back(p.cost.size(), 0.0);
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
    return static_cast<int>(p.a.size()) - 1;
  };
  switch (family) {
    case Family::kKnapsack: {
      // Two knapsack rows, some general integer columns.
      p.maximise = true;
      const int n = size;
      // The upper sides of 0 are placeholders until the weights have been summed.
      const int r0 = addRow(-inf, 0), r1 = addRow(-inf, 0);
      double w0 = 0, w1 = 0;
      for (int j = 0; j < n; ++j) {
        const double up = rng() % 4 == 0 ? 3 : 1;
        const int c = addCol(0, up, big(rng), vavo::HgVarType::kInteger);
        p.a[r0][c] = big(rng);
        p.a[r1][c] = small(rng);
        w0 += p.a[r0][c] * up;
        w1 += p.a[r1][c] * up;
      }
      // A third of the load with every column at its upper bound: weights 30 and 50 with bounds 1
      // and 3 sum to 180, giving a capacity of 60. All weights are positive, so the zero point
      // stays feasible.
      p.rowUpper[r0] = std::floor(w0 / 3);
      p.rowUpper[r1] = std::floor(w1 / 2);
      break;
    }
    case Family::kCovering:
    case Family::kPacking: {
      const bool covering = family == Family::kCovering;
      p.maximise = !covering;
      const int n = size, m = size;
      for (int j = 0; j < n; ++j) addCol(0, 1, small(rng), vavo::HgVarType::kInteger);
      for (int i = 0; i < m; ++i) {
        const int r = covering ? addRow(1, inf) : addRow(-inf, 1);
        int members = 0;
        for (int j = 0; j < n; ++j)
          if (rng() % 5 == 0) {
            p.a[r][j] = 1;
            ++members;
          }
        // An empty covering row would read 0 >= 1 and make the model infeasible by accident. With
        // one member forced in, setting every column to 1 satisfies all the covering rows made in
        // this loop.
        if (members == 0) p.a[r][rng() % n] = 1;
      }
      // An occasional infeasible covering: a row no column may cover.
      if (covering && rng() % 10 == 0) {
        // One binary column with coefficient 1 reaches an activity of at most 1, below the
        // required 2.
        const int r = addRow(2, inf);
        p.a[r][rng() % n] = 1;
      }
      break;
    }
    case Family::kAssignment: {
      const int agents = 2 + size / 6, tasks = size / 2;
      std::vector<std::vector<int>> x(agents, std::vector<int>(tasks));
      for (int a = 0; a < agents; ++a)
        for (int t = 0; t < tasks; ++t) x[a][t] = addCol(0, 1, small(rng), vavo::HgVarType::kInteger);
      for (int t = 0; t < tasks; ++t) {
        const int r = addRow(1, 1);
        for (int a = 0; a < agents; ++a) p.a[r][x[a][t]] = 1;
      }
      for (int a = 0; a < agents; ++a) {
        const int r = addRow(-inf, 0);
        double total = 0;
        for (int t = 0; t < tasks; ++t) {
          p.a[r][x[a][t]] = small(rng);
          total += p.a[r][x[a][t]];
        }
        // The capacity is the agent's average share of its own total, tightened or loosened: a
        // total of 50 over 4 agents gives ceil(8.75) = 9 or ceil(17.5) = 18. Infeasible models can
        // result: with one task and two agents, an agent of weight 20 gets at most 14 and cannot
        // take it.
        p.rowUpper[r] = std::ceil(total / agents * (rng() % 3 == 0 ? 0.7 : 1.4));
      }
      break;
    }
    case Family::kFacility: {
      const int facilities = 2 + size / 8, clients = size / 2;
      std::vector<int> open(facilities);
      std::vector<std::vector<int>> serve(clients, std::vector<int>(facilities));
      for (int f = 0; f < facilities; ++f) open[f] = addCol(0, 1, 50 + big(rng), vavo::HgVarType::kInteger);
      std::vector<double> demand(clients);
      for (int c = 0; c < clients; ++c) {
        demand[c] = small(rng);
        for (int f = 0; f < facilities; ++f) serve[c][f] = addCol(0, 1, small(rng), vavo::HgVarType::kContinuous);
      }
      for (int c = 0; c < clients; ++c) {
        const int r = addRow(1, 1);
        for (int f = 0; f < facilities; ++f) p.a[r][serve[c][f]] = 1;
        for (int f = 0; f < facilities; ++f) {
          // For a binary open column the capacity row below already forces serve to 0 at a closed
          // facility. The link row tightens the relaxation: with demand 10 and capacity 100,
          // capacity alone lets open be 0.1 for a fully served client, while the link demands 1.
          const int link = addRow(-inf, 0);
          p.a[link][serve[c][f]] = 1;
          p.a[link][open[f]] = -1;
        }
      }
      for (int f = 0; f < facilities; ++f) {
        const int r = addRow(-inf, 0);
        for (int c = 0; c < clients; ++c) p.a[r][serve[c][f]] = demand[c];
        p.a[r][open[f]] = -(40 + big(rng));
      }
      break;
    }
    case Family::kBigIntegers: {
      // General integers whose values lie beyond 2^31.
      const int n = 3 + size / 8;
      for (int j = 0; j < n; ++j) addCol(0, 8e9, 1 + rng() % 9, vavo::HgVarType::kInteger);
      for (int i = 0; i < 2 + size / 10; ++i) {
        const int r = addRow(3e9 + static_cast<double>(rng() % 1000000000), inf);
        for (int j = 0; j < n; ++j)
          if (rng() % 2) p.a[r][j] = 1 + rng() % 7;
        // Overwrites whatever was drawn for this column, so no row is empty. A coefficient of at
        // least 2 on a column reaching 8e9 gives 16e9, above any right-hand side here (below 4e9),
        // so the model is always feasible.
        p.a[r][i % n] = 2 + rng() % 5;
      }
      break;
    }
    case Family::kConflictPacking: {
      // Maximum weight set packing on a random graph: edge rows, triangle rows and a few
      // partition equations over disjoint groups.
      p.maximise = true;
      const int n = size;
      for (int j = 0; j < n; ++j) addCol(0, 1, small(rng), vavo::HgVarType::kInteger);
      std::vector<std::vector<bool>> edge(n, std::vector<bool>(n, false));
      const int edges = 2 * n;
      for (int e = 0; e < edges; ++e) {
        const int a = static_cast<int>(rng() % n), b = static_cast<int>(rng() % n);
        // Skips loops and repeated pairs, so 2n is the number of attempts and an upper limit on
        // the edge rows.
        if (a == b || edge[a][b]) continue;
        edge[a][b] = edge[b][a] = true;
        const int r = addRow(-inf, 1);
        p.a[r][a] = p.a[r][b] = 1;
      }
      for (int t = 0; t < n / 3; ++t) {
        const int r = addRow(-inf, 1);
        // The three draws may coincide, in which case the row has only one or two members.
        for (int k = 0; k < 3; ++k) p.a[r][rng() % n] = 1;
      }
      if (rng() % 2) {
        const int group = 3 + static_cast<int>(rng() % 3);
        // Groups are consecutive index ranges starting in the first half of the columns: n = 10
        // with groups of 3 gives 0-2 and 3-5. The zero point satisfies the other rows but not
        // these, so conflicts between groups can make the model infeasible.
        for (int start = 0; start + group <= n && start < n / 2; start += group) {
          const int r = addRow(1, 1);
          for (int k = 0; k < group; ++k) p.a[r][start + k] = 1;
        }
      }
      break;
    }
    case Family::kChoiceKnapsack: {
      // Multiple-choice knapsack: pick at most (or exactly) one item per group within two
      // capacities.
      p.maximise = true;
      const int groups = 2 + size / 4, perGroup = 2 + static_cast<int>(rng() % 3);
      const int cap0 = addRow(-inf, 0), cap1 = addRow(-inf, 0);
      double w0 = 0, w1 = 0;
      for (int g = 0; g < groups; ++g) {
        const bool exactly = rng() % 3 == 0;
        const int r = exactly ? addRow(1, 1) : addRow(-inf, 1);
        double heaviest0 = 0, heaviest1 = 0;
        for (int k = 0; k < perGroup; ++k) {
          const int c = addCol(0, 1, big(rng), vavo::HgVarType::kInteger);
          p.a[r][c] = 1;
          p.a[cap0][c] = big(rng);
          p.a[cap1][c] = small(rng);
          heaviest0 = std::max(heaviest0, p.a[cap0][c]);
          heaviest1 = std::max(heaviest1, p.a[cap1][c]);
        }
        // At most one item per group can be chosen, so the sum of the groups' heaviest items
        // bounds the load of any selection. Heaviest weights 80, 50 and 71 sum to 201 and give a
        // first capacity of 100.
        w0 += heaviest0;
        w1 += heaviest1;
      }
      p.rowUpper[cap0] = std::floor(w0 / 2);
      p.rowUpper[cap1] = std::floor(w1 * (rng() % 4 == 0 ? 0.2 : 0.6));
      break;
    }
    case Family::kBinPacking: {
      // Items of a few weights into identical bins: x[i][b] puts item i into bin b, y[b] opens it.
      // Any two items fit a bin, so half the items' count of bins (and one spare) always suffices.
      const int items = 3 + size / 4, bins = (items + 1) / 2 + 1;
      const double capacity = 10;
      std::vector<double> weight(items);
      // Weights run from 2 to 5, which is what lets any pair fit the capacity of 10.
      for (double& w : weight) w = 2 + static_cast<double>(rng() % 4);
      std::vector<int> open(bins);
      std::vector<std::vector<int>> x(items, std::vector<int>(bins));
      for (int b = 0; b < bins; ++b) open[b] = addCol(0, 1, 1, vavo::HgVarType::kInteger);
      for (int i = 0; i < items; ++i)
        for (int b = 0; b < bins; ++b) x[i][b] = addCol(0, 1, 0, vavo::HgVarType::kInteger);
      for (int i = 0; i < items; ++i) {
        const int r = addRow(1, 1);
        for (int b = 0; b < bins; ++b) p.a[r][x[i][b]] = 1;
      }
      for (int b = 0; b < bins; ++b) {
        const int r = addRow(-inf, 0);
        for (int i = 0; i < items; ++i) p.a[r][x[i][b]] = weight[i];
        // Moves the capacity to the left side: the load is at most 10 in an open bin and 0 in a
        // closed one.
        p.a[r][open[b]] = -capacity;
      }
      break;
    }
    case Family::kColouring: {
      // A random graph coloured with identical colours: x[v][k] colours v with k, w[k] uses k.
      const int vertices = 3 + size / 5, colours = std::min(vertices, 4);
      std::vector<int> used(colours);
      std::vector<std::vector<int>> x(vertices, std::vector<int>(colours));
      for (int k = 0; k < colours; ++k) used[k] = addCol(0, 1, 1, vavo::HgVarType::kInteger);
      for (int v = 0; v < vertices; ++v)
        for (int k = 0; k < colours; ++k) x[v][k] = addCol(0, 1, 0, vavo::HgVarType::kInteger);
      for (int v = 0; v < vertices; ++v) {
        const int r = addRow(1, 1);
        for (int k = 0; k < colours; ++k) p.a[r][x[v][k]] = 1;
      }
      for (int u = 0; u < vertices; ++u)
        for (int v = u + 1; v < vertices; ++v) {
          if (rng() % 2) continue;
          for (int k = 0; k < colours; ++k) {
            // One row per edge and colour: if the colour is in use at most one endpoint may take
            // it, otherwise neither may.
            const int r = addRow(-inf, 0);
            p.a[r][x[u][k]] = 1;
            p.a[r][x[v][k]] = 1;
            p.a[r][used[k]] = -1;
          }
        }
      break;
    }
  }
  return p;
}

}  // namespace mip_test
