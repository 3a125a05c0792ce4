// Stabilizer orbits of a domain and orbital fixing.
#include "vavo/mip/HgSymmetry.hpp"

#include <algorithm>
#include <utility>

#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// Judged by the model's bounds, not the domain's, so a column already fixed at the node still
// counts as binary.
bool modelBinary(const HgLp& model, int col) {
  return !model.integrality_.empty() && model.integrality_[col] != HgVarType::kContinuous &&
         model.col_lower_[col] == 0.0 && model.col_upper_[col] == 1.0;
}

bool modelContinuous(const HgLp& model, int col) {
  return model.integrality_.empty() || model.integrality_[col] == HgVarType::kContinuous;
}

}  // namespace

void HgSymmetries::clear() {
  actedColumns.clear();
  generatorImages.clear();
  columnSlot.clear();
  fullOrbitopes.clear();
  orbitopeOfColumn.clear();
  numStoredGenerators = 0;
  numFoundGenerators = 0;
}

// Returns the root slot of the column's orbit, or -1 for a column without a slot. Slots on the way
// are pointed straight at the root: with parents 0 to 1 to 2, a lookup of slot 0 leaves both 0 and
// 1 under 2. pathStack is empty again on return.
int HgSymmetries::getOrbit(int column, std::vector<int>& orbitParent, std::vector<int>& pathStack) const {
  const int slot = slotOf(column);
  if (slot == -1) return -1;
  int r = orbitParent[slot];
  if (orbitParent[r] == r) return r;
  int x = slot;
  while (orbitParent[x] != x) {
    pathStack.push_back(x);
    x = orbitParent[x];
  }
  while (!pathStack.empty()) {
    orbitParent[pathStack.back()] = x;
    pathStack.pop_back();
  }
  return x;
}

// Union by size: the smaller orbit goes under the root of the larger, which keeps the paths short.
// orbitMemberCount is current at roots only. Both columns must have a slot, since the roots are
// used as indices unchecked.
void HgSymmetries::mergeOrbits(int column1, int column2, std::vector<int>& orbitParent,
                               std::vector<int>& orbitMemberCount, std::vector<int>& pathStack) const {
  if (column1 == column2) return;
  const int a = getOrbit(column1, orbitParent, pathStack);
  const int b = getOrbit(column2, orbitParent, pathStack);
  if (a == b) return;
  if (orbitMemberCount[b] < orbitMemberCount[a]) {
    orbitParent[b] = a;
    orbitMemberCount[a] += orbitMemberCount[b];
  } else {
    orbitParent[a] = b;
    orbitMemberCount[b] += orbitMemberCount[a];
  }
}

std::shared_ptr<const StabilizerOrbits> HgSymmetries::computeStabilizerOrbits(
    const HgDomain& domain, StabilizerOrbitWorkspace& ws) const {
  const HgLp& model = *domain.mipsolver->model;
  const int n = static_cast<int>(actedColumns.size());
  std::vector<int> kept;
  kept.reserve(n);
  // Collects the slots of the branched columns that a generator has to leave in place to remain a
  // symmetry of this node.
  for (int pos : domain.branchPositions) {
    const HgDomainChange& ch = domain.domainChangeStack[pos];
    const int s = slotOf(ch.column);
    if (s == -1) continue;
    // A binary column branched to zero leaves every generator usable.
    if (ch.boundType == HgBoundType::kUpper && modelBinary(model, ch.column)) continue;
    kept.push_back(s);
  }
  ws.orbitParent.resize(n);
  for (int s = 0; s < n; ++s) ws.orbitParent[s] = s;
  ws.orbitMemberCount.assign(n, 1);
  ws.pathStack.clear();
  for (int k = 0; k < numStoredGenerators; ++k) {
    // Row k of the image table: image[s] is the column that actedColumns[s] is sent to, so the two
    // are equal exactly where the generator does not move the column.
    const int* image = generatorImages.data() + static_cast<size_t>(k) * n;
    bool movesKept = false;
    for (int s : kept)
      if (image[s] != actedColumns[s]) {
        movesKept = true;
        break;
      }
    if (movesKept) continue;
    // Joining each moved column with its image puts whole cycles of the generator into one orbit.
    for (int s = 0; s < n; ++s)
      if (image[s] != actedColumns[s]) mergeOrbits(actedColumns[s], image[s], ws.orbitParent, ws.orbitMemberCount, ws.pathStack);
  }
  auto orbits = std::make_shared<StabilizerOrbits>();
  orbits->symmetryData = this;
  std::vector<std::pair<int, int>> byRoot;
  for (int s = 0; s < n; ++s) {
    const int c = actedColumns[s];
    if (modelContinuous(model, c)) continue;
    const int r = getOrbit(c, ws.orbitParent, ws.pathStack);
    // Integer columns alone in their orbit are listed as stabilized. From larger orbits only
    // binary columns are kept, since orbitalFixing sets bounds to 0 or 1.
    if (ws.orbitMemberCount[r] == 1)
      orbits->stabilizedColumns.push_back(c);
    else if (modelBinary(model, c))
      byRoot.emplace_back(r, c);
  }
  std::sort(orbits->stabilizedColumns.begin(), orbits->stabilizedColumns.end());
  if (!byRoot.empty()) {
    // Sorting by root makes each orbit one contiguous run. The pairs (2,5), (2,9), (7,1), (7,4)
    // give orbitColumns 5, 9, 1, 4 and orbitOffsets 0, 2, 4, where the last offset closes the last
    // orbit.
    std::sort(byRoot.begin(), byRoot.end());
    orbits->orbitColumns.reserve(byRoot.size());
    orbits->orbitOffsets.push_back(0);
    for (size_t i = 0; i < byRoot.size(); ++i) {
      if (i > 0 && byRoot[i].first != byRoot[i - 1].first) orbits->orbitOffsets.push_back(static_cast<int>(i));
      orbits->orbitColumns.push_back(byRoot[i].second);
    }
    orbits->orbitOffsets.push_back(static_cast<int>(byRoot.size()));
  }
  return orbits;
}

// A column no stored generator acts on has no slot and counts as stabilized without being listed.
// The binary search relies on the sorting done in computeStabilizerOrbits.
bool StabilizerOrbits::isStabilized(int column) const {
  if (symmetryData->slotOf(column) == -1) return true;
  return std::binary_search(stabilizedColumns.begin(), stabilizedColumns.end(), column);
}

// Runs the orbitopes first, then spreads a fixing found in an orbit to the rest of that orbit. The
// result counts the bound changes made here and by the orbitopes, not those that propagation adds.
int StabilizerOrbits::orbitalFixing(HgDomain& domain) const {
  int count = symmetryData->propagateOrbitopes(domain);
  if (domain.infeasible || orbitColumns.empty()) return count;
  const int numOrbits = static_cast<int>(orbitOffsets.size()) - 1;
  for (int k = 0; k < numOrbits;) {
    const int begin = orbitOffsets[k], end = orbitOffsets[k + 1];
    int fixed = -1;
    for (int i = begin; i < end; ++i)
      if (domain.colLower[orbitColumns[i]] == domain.colUpper[orbitColumns[i]]) {
        fixed = orbitColumns[i];
        break;
      }
    if (fixed == -1) {
      ++k;
      continue;
    }
    const size_t stackBefore = domain.domainChangeStack.size();
    const int countBefore = count;
    const bool toOne = domain.colLower[fixed] == 1.0;
    for (int i = begin; i < end; ++i) {
      const int c = orbitColumns[i];
      // Columns that already have the bound are skipped, so count rises only for real changes.
      if (toOne ? domain.colLower[c] == 1.0 : domain.colUpper[c] == 0.0) continue;
      domain.changeBound(toOne ? HgDomainChange{1.0, c, HgBoundType::kLower} : HgDomainChange{0.0, c, HgBoundType::kUpper},
                         HgDomain::Reason::unspecified());
      ++count;
      if (domain.infeasible) return count;
    }
    if (count > countBefore) {
      domain.propagate();
      if (domain.infeasible) return count;
      // The fixings implied more: every orbit may have a fixed column now.
      if (domain.domainChangeStack.size() - stackBefore > static_cast<size_t>(count - countBefore)) {
        k = 0;
        continue;
      }
    }
    ++k;
  }
  return count;
}

// Only orbitopes holding a branched column are handled, and sorting with unique makes each of them
// run once even when several branchings fall into it.
int HgSymmetries::propagateOrbitopes(HgDomain& domain) const {
  if (orbitopeOfColumn.empty() || domain.branchPositions.empty()) return 0;
  std::vector<int> touched;
  for (int pos : domain.branchPositions) {
    const auto it = orbitopeOfColumn.find(domain.domainChangeStack[pos].column);
    if (it != orbitopeOfColumn.end()) touched.push_back(it->second);
  }
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  int total = 0;
  for (int o : touched) {
    total += fullOrbitopes[o].orbitalFixing(domain);
    if (domain.infeasible) break;
  }
  return total;
}

}  // namespace vavo
