// Whole-problem operations: compression with renumbering, objective substitution, activity and lock
// recomputation, redundant-bound removal and the numerical statistics.
#include "presolve/problem.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>

#include "core/log.hpp"
#include "core/math/pdqsort.hpp"

namespace ppl {

// Each task works on a vector of its own, so no locking is needed. compress_vector reads the
// mapping at every position, so colMapping must cover each vector.
void VariableDomains::compress(const std::vector<int>& colMapping, bool full) {
  oneapi::tbb::parallel_invoke(
      [&]() {
        compress_vector(colMapping, lowerBounds);
        if (full) lowerBounds.shrink_to_fit();
      },
      [&]() {
        compress_vector(colMapping, upperBounds);
        if (full) upperBounds.shrink_to_fit();
      },
      [&]() {
        compress_vector(colMapping, columnFlags);
        if (full) columnFlags.shrink_to_fit();
      });
}

// The matrix goes first, since its compression yields the two mappings that all other data must
// follow. The tasks after it only read the mappings and write to separate members. An entry of -1
// marks a line that is gone.
std::pair<std::vector<int>, std::vector<int>> Problem::compress(bool full) {
  auto mappings = constraintMatrix.compress(full);
  const std::vector<int>& rowMap = mappings.first;
  const std::vector<int>& colMap = mappings.second;
  oneapi::tbb::parallel_invoke(
      [&]() {
        compress_vector(colMap, objective.coefficients);
        if (full) objective.coefficients.shrink_to_fit();
      },
      [&]() { variableDomains.compress(colMap, full); },
      [&]() {
        size_t kept = 0;
        // A pair survives only if both columns do: with colMap {0, -1, 1} the pair (0, 2) becomes
        // (0, 1), and the pair (0, 1) disappears. Writing into the vector being read works because
        // kept never passes the read position.
        for (const Symmetry& s : symmetries.entries) {
          const int a = colMap[s.col1];
          const int b = colMap[s.col2];
          if (a != -1 && b != -1) symmetries.entries[kept++] = Symmetry{a, b, s.kind};
        }
        symmetries.entries.resize(kept);
        if (full) symmetries.entries.shrink_to_fit();
      },
      [&]() {
        // Compressing a vector longer than the mapping would read past the mapping's end. An empty
        // vector passes through unchanged.
        if (rowActivities.size() <= rowMap.size()) compress_vector(rowMap, rowActivities);
        if (full) rowActivities.shrink_to_fit();
      },
      [&]() {
        // Names follow the renumbering, so every kept line keeps its own name.
        if (columnNames.size() == colMap.size()) compress_vector(colMap, columnNames);
        if (rowNames.size() == rowMap.size()) compress_vector(rowMap, rowNames);
      });
  return mappings;
}

// Solves the row for col and spreads its cost over the other columns. The row must be an equality,
// as only its left side is read. With cost 6 and row 2x + 4y = 10, f is -3: y's cost changes by
// -12 and the offset by +30, matching 6x = 30 - 12y.
void Problem::substituteVarInObj(const Num& num, int col, int row) {
  std::vector<double>& c = objective.coefficients;
  const double cost = c[col];
  if (cost == 0) return;
  const SparseVectorView r = constraintMatrix.getRowCoefficients(row);
  // The search needs ascending indices, and its hit is used directly, so the row must contain col.
  const int* pos = std::lower_bound(r.indices, r.indices + r.length, col);
  const double a = r.values[pos - r.indices];
  const double f = -cost / a;
  c[col] = 0.0;
  for (int k = 0; k < r.length; ++k) {
    const int j = r.indices[k];
    if (j == col) continue;
    c[j] += r.values[k] * f;
    // Remainders of a cancellation become an exact zero, which the early return for a zero cost
    // tests for.
    if (std::fabs(c[j]) <= num.epsilon) c[j] = 0.0;
  }
  objective.offset -= f * constraintMatrix.leftSides[row];
}

// Computes each activity afresh from the current bounds. rowActivities must already have one entry
// per row; each task writes only the slots of its own rows.
void Problem::recomputeAllActivities() {
  const int m = getNRows();
  const VariableDomains& d = variableDomains;
  if (m == 0) return;
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, m, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
    for (int r = range.begin(); r != range.end(); ++r) {
      const SparseVectorView row = constraintMatrix.getRowCoefficients(r);
      rowActivities[r] =
          compute_row_activity(row.values, row.indices, row.length, d.lowerBounds, d.upperBounds, d.columnFlags, -1);
    }
  });
}

// Counts the finite row sides that block each column's moves. The counts are added to what locks
// holds, so it needs one zeroed entry per column beforehand. Tasks split by column and share no
// counter.
void Problem::recomputeLocks() {
  const int n = getNCols();
  if (n == 0) return;
  const ConstraintMatrix& cm = constraintMatrix;
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, n, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
    for (int c = range.begin(); c != range.end(); ++c) {
      const SparseVectorView col = cm.getColumnCoefficients(c);
      for (int k = 0; k < col.length; ++k) {
        const RowFlags f = cm.rowFlags[col.indices[k]];
        const bool lhsFinite = !f.test(RowFlag::LeftSideInfinite);
        const bool rhsFinite = !f.test(RowFlag::RightSideInfinite);
        // In 2x - 3y <= 6 only raising x or lowering y can break the row, so x gets an up lock and
        // y a down lock.
        if (col.values[k] >= 0) {
          if (lhsFinite) ++locks[c].down;
          if (rhsFinite) ++locks[c].up;
        } else {
          if (lhsFinite) ++locks[c].up;
          if (rhsFinite) ++locks[c].down;
        }
      }
    }
  });
}

// Drops bounds that a single row already implies. Only the flags and activities passed in change;
// the bound values stay. Columns with exactly one finite bound are the candidates, so every drop
// frees a column and both returned counts are equal.
std::pair<int, int> Problem::removeRedundantBounds(const Num& num, std::vector<ColFlags>& columnFlags,
                                                   std::vector<RowActivity>& activities) const {
  const int n = getNCols();
  const ConstraintMatrix& cm = constraintMatrix;
  std::vector<std::tuple<int, double, int>> order;
  order.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const SparseVectorView col = cm.getColumnCoefficients(j);
    double dyn = 0.0;
    if (col.length == 1) {
      dyn = 1.0;
    } else if (col.length > 1) {
      double mx = 0.0;
      double mn = std::fabs(col.values[0]);
      for (int k = 0; k < col.length; ++k) {
        mx = std::max(mx, std::fabs(col.values[k]));
        mn = std::min(mn, std::fabs(col.values[k]));
      }
      dyn = mn > 0 ? mx / mn : 0.0;
    }
    // Short columns come first, then those with the smaller ratio of largest to smallest
    // coefficient (2 and -8 give 4). The index as last key makes the order unique, so ties cannot
    // affect the result.
    order.emplace_back(cm.columnSizes[j], dyn, j);
  }
  zr::math::pdqsort(order.begin(), order.end());
  int dropped = 0;
  int freed = 0;
  const std::vector<double>& lb = variableDomains.lowerBounds;
  const std::vector<double>& ub = variableDomains.upperBounds;
  for (const auto& t : order) {
    const int j = std::get<2>(t);
    ColFlags& f = columnFlags[j];
    if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn)) continue;
    const bool lInf = f.test(ColFlag::LowerBoundInfinite);
    const bool uInf = f.test(ColFlag::UpperBoundInfinite);
    if (lInf == uInf) continue;
    const bool lower = !lInf;  // the finite bound is the candidate
    const SparseVectorView col = cm.getColumnCoefficients(j);
    bool implied = false;
    for (int k = 0; k < col.length && !implied; ++k) {
      const int i = col.indices[k];
      if (cm.rowFlags[i].test(RowFlag::RedundantRow)) continue;
      implied = lower ? row_implies_LB(num, cm.leftSides[i], cm.rightSides[i], cm.rowFlags[i], activities[i],
                                       col.values[k], lb[j], ub[j], f)
                      : row_implies_UB(num, cm.leftSides[i], cm.rightSides[i], cm.rowFlags[i], activities[i],
                                       col.values[k], lb[j], ub[j], f);
    }
    if (!implied) continue;
    // A huge bound already counts as infinite in the activities, so there is no finite share to
    // take out.
    const bool usable = lower ? !f.test(ColFlag::LowerBoundHuge) : !f.test(ColFlag::UpperBoundHuge);
    if (usable) {
      const double b = lower ? lb[j] : ub[j];
      for (int k = 0; k < col.length; ++k) {
        const double a = col.values[k];
        RowActivity& act = activities[col.indices[k]];
        // A lower bound feeds the minimum activity through nonnegative coefficients and the
        // maximum through negative ones; an upper bound does the reverse. Dropping x >= 3 with
        // coefficient 2 takes 6 from minActivity.
        const bool minSide = lower ? a >= 0 : a < 0;
        if (minSide) {
          ++act.minInfiniteCount;
          act.minActivity -= a * b;
        } else {
          ++act.maxInfiniteCount;
          act.maxActivity -= a * b;
        }
      }
    }
    // Flag and activities change before the next column is examined; otherwise two bounds could
    // each be dropped on the strength of the other.
    f.set(lower ? ColFlag::LowerBoundInfinite : ColFlag::UpperBoundInfinite);
    ++dropped;
    ++freed;
  }
  return {dropped, freed};
}

NumericalStatistics::NumericalStatistics(const Problem& p) : problem(p) {
  const int m = p.getNRows();
  const int n = p.getNCols();
  const ConstraintMatrix& cm = p.constraintMatrix;
  bool firstSide = true;
  for (int i = 0; i < m; ++i) {
    const SparseVectorView row = cm.getRowCoefficients(i);
    double rowMax = 0.0;
    double rowMin = 0.0;
    for (int k = 0; k < row.length; ++k) {
      const double a = std::fabs(row.values[k]);
      rowMax = std::max(rowMax, a);
      rowMin = k == 0 ? a : std::min(rowMin, a);
    }
    matrixMax = std::max(matrixMax, rowMax);
    matrixMin = i == 0 ? rowMin : std::min(matrixMin, rowMin);
    // A row whose smallest magnitude is 0, such as an empty one, is left out to avoid dividing by
    // zero.
    if (rowMin != 0) rowDynamism = std::max(rowDynamism, rowMax / rowMin);
    auto side = [&](double s) {
      sidesMax = std::max(sidesMax, std::fabs(s));
      if (s != 0) {
        // sidesMin starts at 0, so the first nonzero side must replace it. Sides 0, 5 and -2 give
        // 5, then 2, as the minimum.
        sidesMin = firstSide ? std::fabs(s) : std::min(sidesMin, std::fabs(s));
        firstSide = false;
      }
    };
    if (!cm.rowFlags[i].test(RowFlag::LeftSideInfinite)) side(cm.leftSides[i]);
    if (!cm.rowFlags[i].test(RowFlag::RightSideInfinite)) side(cm.rightSides[i]);
  }
  bool firstBound = true;
  for (int j = 0; j < n; ++j) {
    const SparseVectorView col = cm.getColumnCoefficients(j);
    double colMax = 0.0;
    double colMin = 0.0;
    for (int k = 0; k < col.length; ++k) {
      const double a = std::fabs(col.values[k]);
      colMax = std::max(colMax, a);
      colMin = k == 0 ? a : std::min(colMin, a);
    }
    if (col.length > 0 && colMin != 0) columnDynamism = std::max(columnDynamism, colMax / colMin);
    auto bound = [&](double b) {
      boundsMax = std::max(boundsMax, std::fabs(b));
      if (b != 0) {
        boundsMin = firstBound ? std::fabs(b) : std::min(boundsMin, std::fabs(b));
        firstBound = false;
      }
    };
    const ColFlags f = p.variableDomains.columnFlags[j];
    if (!f.test(ColFlag::LowerBoundInfinite)) bound(p.variableDomains.lowerBounds[j]);
    if (!f.test(ColFlag::UpperBoundInfinite)) bound(p.variableDomains.upperBounds[j]);
  }
  bool firstObj = true;
  for (double c : p.objective.coefficients) {
    if (c == 0) continue;
    objectiveMax = std::max(objectiveMax, std::fabs(c));
    objectiveMin = firstObj ? std::fabs(c) : std::min(objectiveMin, std::fabs(c));
    firstObj = false;
  }
}

void NumericalStatistics::printStatistics() const {
  ZR_LOG(info, dizo,
         " Num statistics : Matrix range = {%g, %g}; Objective range = {%g, %g}; Bounds range = {%g, %g}; RHS range "
         "= {%g, %g}; Dynamism variables = %g; Dynamism rows = %g",
         matrixMin, matrixMax, objectiveMin, objectiveMax, boundsMin, boundsMax, sidesMin, sidesMax, columnDynamism,
         rowDynamism);
}

}  // namespace ppl
