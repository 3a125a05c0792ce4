/*
 * Splits the columns into groups linked by shared rows with a union-find forest: joined columns
 * share a root, and each root becomes a component number. With fewer than two components it
 * returns before writing any member, so the arrays keep their earlier contents. Otherwise
 * colPosition and rowPosition first hold component numbers as sort keys, and group() replaces them
 * with positions while it fills the start arrays. The infos come last because they read the
 * grouped column ranges.
 */
#include "presolve/components.hpp"

#include <memory>
#include <unordered_map>

#include "core/math/pdqsort.hpp"

namespace ppl {

namespace {

// The second loop hangs each node of the path directly under the root, so later lookups are short.
int find_root(int* parent, int x) {
  int root = x;
  while (parent[root] != root) root = parent[root];
  while (parent[x] != root) {
    const int next = parent[x];
    parent[x] = root;
    x = next;
  }
  return root;
}

}  // namespace

int Components::detectComponents(const Problem& problem) {
  const int n = problem.getNCols();
  const int m = problem.getNRows();
  if (n == 0) return 0;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  std::unique_ptr<int[]> parent(new int[static_cast<size_t>(n)]);
  std::unique_ptr<int[]> rank(new int[static_cast<size_t>(n)]);
  for (int j = 0; j < n; ++j) {
    parent[j] = j;
    rank[j] = 0;
  }
  for (int r = 0; r < m; ++r) {
    const SparseVectorView row = cm.getRowCoefficients(r);
    if (row.length < 2) continue;
    for (int k = 1; k < row.length; ++k) {
      const int a = find_root(parent.get(), row.indices[0]);
      const int b = find_root(parent.get(), row.indices[k]);
      if (a == b) continue;
      // The root of lower rank goes under the other, which keeps the trees shallow; only a tie
      // raises a rank.
      if (rank[a] < rank[b]) {
        parent[a] = b;
      } else if (rank[a] > rank[b]) {
        parent[b] = a;
      } else {
        parent[a] = b;
        ++rank[b];
      }
    }
  }
  std::unordered_map<int, int> number;
  std::vector<int> compOf(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const int root = find_root(parent.get(), j);
    auto it = number.find(root);
    // The size is read before the insertion, so numbers run 0, 1, 2 in the order of each
    // component's lowest column.
    if (it == number.end()) it = number.emplace(root, static_cast<int>(number.size())).first;
    compOf[j] = it->second;
  }
  const int count = static_cast<int>(number.size());
  if (count < 2) return count;
  colPosition.assign(compOf.begin(), compOf.end());
  componentCols.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) componentCols[j] = j;
  rowPosition.resize(static_cast<size_t>(m));
  componentRows.resize(static_cast<size_t>(m));
  for (int r = 0; r < m; ++r) {
    const SparseVectorView row = cm.getRowCoefficients(r);
    // A row without entries has no column to follow and is put into component 0, so the row ranges
    // still cover all m rows.
    rowPosition[r] = row.length > 0 ? compOf[row.indices[0]] : 0;
    componentRows[r] = r;
  }
  // With count 2 and position {0, 1, 0}, list becomes 0 and 2 in either order, then 1; start
  // becomes {0, 2, 3}. A position is overwritten only after it was compared, so the keys still
  // ahead stay intact.
  auto group = [count](std::vector<int>& list, std::vector<int>& position, std::vector<int>& start, int total) {
    zr::math::pdqsort(list.begin(), list.end(), [&](int a, int b) { return position[a] < position[b]; });
    start.assign(static_cast<size_t>(count) + 1, total);
    int p = 0;
    for (int c = 0; c < count; ++c) {
      start[c] = p;
      while (p < total && position[list[p]] == c) {
        position[list[p]] = p - start[c];
        ++p;
      }
    }
    start[count] = total;
  };
  group(componentCols, colPosition, componentColStart, n);
  group(componentRows, rowPosition, componentRowStart, m);
  componentInfos.assign(static_cast<size_t>(count), ComponentInfo());
  for (int c = 0; c < count; ++c) {
    ComponentInfo& info = componentInfos[c];
    info.index = c;
    for (int p = componentColStart[c]; p < componentColStart[c + 1]; ++p) {
      const int j = componentCols[p];
      if (problem.variableDomains.columnFlags[j].test(ColFlag::IntegralColumn)) ++info.integralCols;
      else ++info.continuousCols;
      info.nonzeros += cm.columnSizes[j];
    }
  }
  // After this sort the place in componentInfos is no longer the component number; use info.index
  // to reach the start arrays.
  zr::math::pdqsort(componentInfos.begin(), componentInfos.end());
  return count;
}

}  // namespace ppl
