// The symmetry graph of a MIP: vertices, coloured edges and the initial partition by colour.
#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_map>

#include "core/math/pdqsort.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/mip/HgSymmetryDetection.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

// The classes of columns and rows are keyed by their whole record.
struct MatrixColumn {
  // Cost and bounds are held as colours, so values within the tolerance have already been merged
  // and exact comparison is enough. The nonzero count separates vertices of different degree from
  // the start.
  uint32_t costColor, lowerColor, upperColor, integrality, nonzeroCount;
  bool operator==(const MatrixColumn& o) const {
    return costColor == o.costColor && lowerColor == o.lowerColor && upperColor == o.upperColor &&
           integrality == o.integrality && nonzeroCount == o.nonzeroCount;
  }
};
struct MatrixRow {
  uint32_t lowerColor, upperColor, nonzeroCount;
  bool operator==(const MatrixRow& o) const {
    return lowerColor == o.lowerColor && upperColor == o.upperColor && nonzeroCount == o.nonzeroCount;
  }
};
struct KeyHash {
  // The running hash enters each step, so the position of a field matters and swapped lower and
  // upper colours are not treated alike by construction.
  static uint64_t mix(uint64_t h, uint32_t v) { return HgHashHelpers::hash(h ^ (static_cast<uint64_t>(v) << 32 | v)) + v; }
  size_t operator()(const MatrixColumn& k) const {
    uint64_t h = 0;
    for (uint32_t v : {k.costColor, k.lowerColor, k.upperColor, k.integrality, k.nonzeroCount}) h = mix(h, v);
    return static_cast<size_t>(h);
  }
  size_t operator()(const MatrixRow& k) const {
    uint64_t h = 0;
    for (uint32_t v : {k.lowerColor, k.upperColor, k.nonzeroCount}) h = mix(h, v);
    return static_cast<size_t>(h);
  }
};

// Colours of values: a value takes the colour of the smallest key within the tolerance above
// value - tolerance, else it becomes a key with the next colour.
class ValueColours {
 public:
  // The seeded keys fix colours 1 to 4, so the first other value gets 5.
  explicit ValueColours(double tolerance) : tol_(tolerance) {
    map_.emplace(0.0, 1);
    map_.emplace(1.0, 2);
    map_.emplace(-kHgInf, 3);
    map_.emplace(kHgInf, 4);
  }
  // The outcome depends on the order of the calls, because only keys are compared. With tolerance
  // 0.1, 0.5 becomes a key with colour 5 and 0.58 shares it, but 0.65 lies too far from the key
  // 0.5 and gets colour 6.
  uint32_t colour(double v) {
    const auto it = map_.lower_bound(v - tol_);
    if (it != map_.end() && it->first <= v + tol_) return it->second;
    const uint32_t c = static_cast<uint32_t>(map_.size()) + 1;
    map_.emplace(v, c);
    return c;
  }

 private:
  double tol_;
  std::map<double, uint32_t> map_;
};

}  // namespace

HgSymmetryDetection::HgSymmetryDetection() = default;
HgSymmetryDetection::~HgSymmetryDetection() = default;

// Column c becomes vertex c and row r becomes vertex numModelColumns + r. Each nonzero is stored
// twice, once in the column's edge range and once in the row's, so both ends can walk their
// neighbours. The model is kept by pointer and has to outlive its use here.
void HgSymmetryDetection::loadModelAsGraph(const HgLp& lp, double tolerance) {
  model = &lp;
  numModelColumns = lp.num_col_;
  numModelRows = lp.num_row_;
  activeVertexCount = numModelColumns + numModelRows;
  const int n = activeVertexCount;
  cellQueuedFlag.assign(n, 0);
  vertexCell.assign(n, 0);
  refinementHash.value.assign(n, 0);
  refinementHash.present.assign(n, 0);
  refinementHash.touched.clear();
  pendingCells.reserve(n);
  pathSignature.reserve(n);
  std::unordered_map<MatrixColumn, int, KeyHash> columnClasses;
  std::unordered_map<MatrixRow, int, KeyHash> rowClasses;
  // One colour table serves coefficients, costs and bounds. Sharing it is harmless, as a colour is
  // only compared with colours of the same field.
  ValueColours colours(tolerance);

  const HgSparseMatrix& A = lp.a_matrix_;
  const int nnz = numModelColumns > 0 ? A.start_[numModelColumns] : 0;
  edgeList.resize(2 * static_cast<size_t>(nnz));
  for (int k = 0; k < nnz; ++k) edgeList[k] = Edge{numModelColumns + A.index_[k], 0};
  edgeStart.assign(n + 1, 0);
  std::copy(A.start_.begin(), A.start_.begin() + numModelColumns + 1, edgeStart.begin());
  std::vector<int> rowCount(numModelRows, 0);
  for (int c = 0; c < numModelColumns; ++c)
    for (int k = A.start_[c]; k < A.start_[c + 1]; ++k) {
      edgeList[k].colour = colours.colour(A.value_[k]);
      ++rowCount[A.index_[k]];
    }
  edgeStart[numModelColumns] = nnz;
  for (int r = 1; r < numModelRows; ++r)
    edgeStart[numModelColumns + r] = edgeStart[numModelColumns + r - 1] + rowCount[r - 1];
  edgeStart[n] = 2 * nnz;
  // Vertex v starts with its full edge range active, from edgeStart[v] up to activeEdgeEnd[v].
  activeEdgeEnd.assign(edgeStart.begin() + 1, edgeStart.end());
  for (int c = 0; c < numModelColumns; ++c)
    for (int k = A.start_[c]; k < A.start_[c + 1]; ++k) {
      const int r = A.index_[k];
      // rowCount now counts the row's edges still to be placed, which fills its range from the
      // front: a range 10 to 13 with 3 edges gets positions 10, 11 and 12. The colour is copied
      // from the column's edge, so both directions agree.
      const int dest = edgeStart[numModelColumns + r + 1] - rowCount[r];
      --rowCount[r];
      edgeList[dest] = Edge{c, edgeList[k].colour};
    }

  columnIsBinary.assign(numModelColumns, 0);
  for (int c = 0; c < numModelColumns; ++c) {
    const uint32_t cost = colours.colour(lp.col_cost_[c]);
    const uint32_t lower = colours.colour(lp.col_lower_[c]);
    const uint32_t upper = colours.colour(lp.col_upper_[c]);
    const uint32_t type = lp.integrality_.empty() ? 0u : static_cast<uint32_t>(lp.integrality_[c]);
    const bool binary = type != 0 && lp.col_lower_[c] == 0.0 && lp.col_upper_[c] == 1.0;
    columnIsBinary[c] = binary;
    const MatrixColumn key{cost, lower, upper, type, static_cast<uint32_t>(A.start_[c + 1] - A.start_[c])};
    // The value 0 is a placeholder; a newly inserted class gets its number right after, from the
    // map's size including itself.
    auto ins = columnClasses.emplace(key, 0);
    if (ins.second) {
      // Classes of binary columns come first: the search branches on them.
      ins.first->second = static_cast<int>(columnClasses.size()) + (binary ? 0 : numModelColumns + 1);
    }
    vertexCell[c] = ins.first->second;
  }
  for (int r = 0; r < numModelRows; ++r) {
    const uint32_t lower = colours.colour(lp.row_lower_[r]);
    const uint32_t upper = colours.colour(lp.row_upper_[r]);
    const int v = numModelColumns + r;
    const MatrixRow key{lower, upper, static_cast<uint32_t>(edgeStart[v + 1] - edgeStart[v])};
    auto ins = rowClasses.emplace(key, 0);
    if (ins.second) ins.first->second = static_cast<int>(rowClasses.size());
    // The offsets keep the three kinds of classes apart and put rows last. With 3 columns, binary
    // classes use 1 to 3, other column classes 5 to 7, and rows start at 8.
    vertexCell[v] = ins.first->second + 2 * numModelColumns + 1;
  }

  cellOrder.resize(n);
  std::iota(cellOrder.begin(), cellOrder.end(), 0);
  zr::math::pdqsort(cellOrder.begin(), cellOrder.end(), [&](int a, int b) { return vertexCell[a] < vertexCell[b]; });
  // The first position of a cell stores the cell's end, and the other positions store its start.
  // Cells of sizes 3 and 1 give 3, 0, 0, 4. The extra pass at i == n closes the last cell.
  cellBound.assign(n, 0);
  for (int i = 1, start = 0; i <= n; ++i) {
    if (i < n && vertexCell[cellOrder[i]] == vertexCell[cellOrder[start]]) {
      cellBound[i] = start;
      continue;
    }
    cellBound[start] = i;
    start = i;
  }
  // From here on a vertex's cell is named by its start position in cellOrder, replacing the class
  // number that the sort and the scan above needed.
  for (int s = 0; s < n;) {
    const int e = cellBound[s];
    for (int p = s; p < e; ++p) vertexCell[cellOrder[p]] = s;
    s = e;
  }
  // The multiplier of a cell depends on its start only: computed once for every position.
  cellMultiplierCache.resize(n);
  constexpr uint64_t p = (uint64_t{1} << 31) - 1;
  // Reduces modulo 2^31 - 1 without a division: 2^31 leaves remainder 1, so the high bits can be
  // added to the low ones. For products of reduced factors one subtraction is enough.
  auto reduce = [](uint64_t x) {
    uint64_t r = (x & p) + (x >> 31);
    if (r > p - 1) r -= p;
    return r;
  };
  for (int cell = 0; cell < n; ++cell) {
    // The low six bits of the position choose a table constant. Positions 0 to 63 have e == 1 and
    // use it directly, while position 64 has e == 2 and uses the first constant squared.
    const uint64_t b = HgHashHelpers::c[cell & 63] & p;
    uint64_t e = (static_cast<uint64_t>(cell) >> 6) + 1;
    uint64_t r = b;
    while (e != 1) {
      r = reduce(r * r);
      if (e & 1) r = reduce(r * b);
      e >>= 1;
    }
    cellMultiplierCache[cell] = static_cast<uint32_t>(r);
  }
}

// The position is one in cellOrder, not a vertex. The check against activeColumnCount comes before
// the lookup, because columnIsBinary has no entries for row vertices.
bool HgSymmetryDetection::isFromBinaryColumn(int position) const {
  return position >= 0 && position < activeColumnCount && columnIsBinary[cellOrder[position]];
}

// ---------------------------------------------------------------------------------------------------
// Edge-triple sets

uint64_t HgSymmetryDetection::EdgeSet::hashOf(int neighbour, int vertex, uint32_t colour) {
  // Both labels go through uint32_t so that they fill separate halves of the key without sign
  // extension.
  const uint64_t a = static_cast<uint32_t>(neighbour) | static_cast<uint64_t>(static_cast<uint32_t>(vertex)) << 32;
  return HgHashHelpers::hash(a) ^ HgHashHelpers::hash(colour + HgHashHelpers::c[7]);
}

void HgSymmetryDetection::EdgeSet::clear() {
  slots_.clear();
  count_ = 0;
}

void HgSymmetryDetection::EdgeSet::grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  // The capacity starts at 128 and doubles, staying a power of two as the index mask requires. A
  // neighbour of -1 marks a free slot, so stored labels must not be -1.
  slots_.assign(std::max<size_t>(128, 2 * old.size()), Slot{-1, -1, 0});
  count_ = 0;
  for (const Slot& s : old)
    if (s.neighbour != -1) insert(s.neighbour, s.vertex, s.colour);
}

void HgSymmetryDetection::EdgeSet::insert(int neighbour, int vertex, uint32_t colour) {
  // At most half of the slots are filled, which guarantees that probing meets a free slot. With
  // 128 slots the insertion that finds 64 entries grows the table to 256. An empty table gets its
  // first slots here too.
  if (2 * (count_ + 1) > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = hashOf(neighbour, vertex, colour) & mask;
  while (slots_[i].neighbour != -1) {
    const Slot& s = slots_[i];
    if (s.neighbour == neighbour && s.vertex == vertex && s.colour == colour) return;
    i = (i + 1) & mask;
  }
  slots_[i] = Slot{neighbour, vertex, colour};
  ++count_;
}

bool HgSymmetryDetection::EdgeSet::contains(int neighbour, int vertex, uint32_t colour) const {
  // Without slots the mask would wrap around and the probe would read outside the vector.
  if (slots_.empty()) return false;
  const size_t mask = slots_.size() - 1;
  size_t i = hashOf(neighbour, vertex, colour) & mask;
  while (slots_[i].neighbour != -1) {
    const Slot& s = slots_[i];
    if (s.neighbour == neighbour && s.vertex == vertex && s.colour == colour) return true;
    i = (i + 1) & mask;
  }
  return false;
}

}  // namespace vavo
