// Full orbitopes among the stored generators: the components of the generators' action, and the
// test whether a component's generators swap the columns of a 0/1 matrix entry by entry.
#include <algorithm>
#include <unordered_set>

#include "vavo/mip/HgSymmetryDetection.hpp"

namespace vavo {

// Groups the active columns into components, where everything one generator moves belongs
// together, even across separate cycles. A generator swapping 0 with 3 and 1 with 4 yields the
// single component 0, 1, 3, 4. Components and generators are then sorted by the same roots, so one
// component index serves both lists.
HgSymmetryDetection::ComponentData HgSymmetryDetection::computeComponentData(const HgSymmetries& symmetries) {
  const int n = activeColumnCount;
  const int numGenerators = symmetries.numStoredGenerators;
  ComponentData data;
  data.columnSets = HgDisjointSets<false>(n);
  HgDisjointSets<false>& sets = data.columnSets;
  data.generatorFirstSlot.assign(numGenerators, -1);
  data.generatorMovedCount.assign(numGenerators, 0);
  for (int k = 0; k < numGenerators; ++k) {
    const int* image = symmetries.generatorImages.data() + static_cast<size_t>(k) * n;
    for (int i = 0; i < n; ++i) {
      const int x = groundSet[i], y = image[i];
      if (y == x) continue;
      // Uniting the slots of the images is enough: a permutation maps its moved columns onto
      // themselves, so each moved column also appears as an image.
      const int p = vertexGroundIndex[y];
      ++data.generatorMovedCount[k];
      if (data.generatorFirstSlot[k] == -1) {
        data.generatorFirstSlot[k] = p;
        continue;
      }
      const int u = sets.getSet(data.generatorFirstSlot[k]), w = sets.getSet(p);
      if (u == w) continue;
      if (sets.setSize[u] <= sets.setSize[w]) {
        sets.setParent[u] = w;
        sets.setSize[w] += sets.setSize[u];
      } else {
        sets.setParent[w] = u;
        sets.setSize[u] += sets.setSize[w];
      }
    }
  }
  // The roots are read once after the last union, so the sort comparisons below work on fixed
  // values.
  std::vector<int> root(n);
  for (int i = 0; i < n; ++i) root[i] = sets.getSet(i);
  auto inComponent = [&](int i) { return sets.setSize[root[i]] > 1; };
  data.componentColumns.assign(groundSet.begin(), groundSet.begin() + n);
  // Columns that are moved come first, grouped by root; unmoved ones form the tail, where the scan
  // below stops.
  std::sort(data.componentColumns.begin(), data.componentColumns.end(), [&](int a, int b) {
    const int ia = vertexGroundIndex[a], ib = vertexGroundIndex[b];
    const bool ca = inComponent(ia), cb = inComponent(ib);
    if (ca != cb) return ca;
    return root[ia] < root[ib];
  });
  int i = 0;
  for (; i < n; ++i) {
    const int g = vertexGroundIndex[data.componentColumns[i]];
    if (!inComponent(g)) break;
    if (i == 0 || root[g] != root[vertexGroundIndex[data.componentColumns[i - 1]]]) data.componentStart.push_back(i);
  }
  // The closing entry is the end of the last component. If nothing is moved it is the only entry,
  // and numComponents gives 0.
  data.componentStart.push_back(i);
  for (int k = 0; k < numGenerators; ++k)
    if (data.generatorFirstSlot[k] != -1) data.componentGenerators.push_back(k);
  std::sort(data.componentGenerators.begin(), data.componentGenerators.end(), [&](int a, int b) {
    const int ra = root[data.generatorFirstSlot[a]], rb = root[data.generatorFirstSlot[b]];
    if (ra != rb) return ra < rb;
    return data.generatorMovedCount[a] < data.generatorMovedCount[b];
  });
  for (size_t k = 0; k < data.componentGenerators.size(); ++k) {
    const int r = root[data.generatorFirstSlot[data.componentGenerators[k]]];
    if (k == 0 || r != root[data.generatorFirstSlot[data.componentGenerators[k - 1]]])
      data.componentGeneratorStart.push_back(static_cast<int>(k));
  }
  data.componentGeneratorStart.push_back(static_cast<int>(data.componentGenerators.size()));
  return data;
}

// Tries to lay the component out as a matrix whose neighbouring or first columns are swapped by
// its generators. The symmetries are changed only after every check has passed, so a false result
// leaves them as they were.
bool HgSymmetryDetection::isFullOrbitope(const ComponentData& data, int component, HgSymmetries& symmetries) {
  const int size = data.componentSize(component);
  if (size == 1) return false;
  const int n = activeColumnCount;
  for (int k = data.componentStart[component]; k < data.componentStart[component + 1]; ++k)
    if (!columnIsBinary[data.componentColumns[k]]) return false;
  if (component + 1 >= static_cast<int>(data.componentGeneratorStart.size())) return false;
  const int genBegin = data.componentGeneratorStart[component];
  const int genEnd = data.componentGeneratorStart[component + 1];
  if (genBegin >= genEnd) return false;
  const int g0 = data.componentGenerators[genBegin];
  const int moved = data.generatorMovedCount[g0];
  // Swapping two matrix columns moves two entries per row, so the count must be even and the same
  // for each generator. A component of 6 with 4 moved gives 2 rows and 3 columns, and needs 2
  // generators.
  if (moved % 2 != 0) return false;
  for (int k = genBegin + 1; k < genEnd; ++k)
    if (data.generatorMovedCount[data.componentGenerators[k]] != moved) return false;
  HgOrbitopeMatrix orbitope;
  orbitope.rowCount = moved / 2;
  if (orbitope.rowCount == 0) return false;
  orbitope.columnCount = size / orbitope.rowCount;
  if (orbitope.rowCount * orbitope.columnCount != size) return false;
  if (genEnd - genBegin != orbitope.columnCount - 1) return false;
  orbitope.entries.assign(static_cast<size_t>(size), -1);
  std::unordered_set<int> placed;
  auto imageOf = [&](int generator, int column) {
    return symmetries.generatorImages[static_cast<size_t>(generator) * n + vertexGroundIndex[column]];
  };
  int row = 0;
  for (int i = 0; i < n; ++i) {
    const int x = groundSet[i];
    const int y = symmetries.generatorImages[static_cast<size_t>(g0) * n + i];
    const int p = vertexGroundIndex[y];
    // Skips unmoved columns and the second half of a pair already seen. Each swap is met at its
    // smaller slot, and this order fixes the rows of the matrix.
    if (p <= i) continue;
    if (row == orbitope.rowCount) return false;
    // The generator must be its own inverse here, since a longer cycle is not a swap of two matrix
    // columns.
    if (imageOf(g0, y) != x) return false;
    orbitope.entry(row, 0) = x;
    orbitope.entry(row, 1) = y;
    if (!placed.insert(x).second || !placed.insert(y).second) return false;
    ++row;
  }
  if (row != orbitope.rowCount) return false;
  bool fallbackUsed = false;
  for (int j = 2; j < orbitope.columnCount; ++j) {
    // Each further matrix column is reached from the last one placed. If no generator leads on
    // from there, the search may turn once to column 0 and continue the chain from its other end;
    // a second dead end rejects the component.
    int reference = j - 1;
    int extending = -1;
    for (int attempt = 0; attempt < 2 && extending == -1; ++attempt) {
      const int x0 = orbitope.entry(0, reference);
      for (int k = genBegin + 1; k < genEnd; ++k) {
        const int h = data.componentGenerators[k];
        const int y = imageOf(h, x0);
        // A generator that leaves x0 in place, or leads to an entry already placed, cannot supply
        // a new matrix column.
        if (y == x0 || placed.count(y)) continue;
        extending = h;
        break;
      }
      if (extending != -1) break;
      if (fallbackUsed) return false;
      fallbackUsed = true;
      reference = 0;
    }
    if (extending == -1) return false;
    for (int r = 0; r < orbitope.rowCount; ++r) {
      const int x = orbitope.entry(r, reference);
      const int y = imageOf(extending, x);
      orbitope.entry(r, j) = y;
      if (imageOf(extending, y) != x) return false;
      // This also rejects a row the generator does not move: there y equals x, which is already
      // placed. The swaps must therefore cover the whole reference column and land on unused
      // entries.
      if (!placed.insert(y).second) return false;
    }
  }
  const int index = static_cast<int>(symmetries.fullOrbitopes.size());
  // The index is the place the orbitope is about to take, and its entries have to be read before
  // the move empties them.
  for (int c : orbitope.entries) symmetries.orbitopeOfColumn.emplace(c, index);
  symmetries.fullOrbitopes.push_back(std::move(orbitope));
  return true;
}

}  // namespace vavo
