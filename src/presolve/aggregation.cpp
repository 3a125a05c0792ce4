// Adding multiples of an equality row to other rows: substituting a column out (aggregate) and
// cancelling nonzeros of one row (sparsify), with the room check that comes before an aggregation.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/math/pdqsort.hpp"
#include "presolve/problem.hpp"

namespace ppl {

// Identifies the row by address, not by content: the view must point into rowStorage, and the
// match is the row of col whose first slot lies at that address. A view of a copied row gives -1,
// and so does a row that does not contain col.
int ConstraintMatrix::equalityRowOf(int col, const SparseVectorView& equality) const {
  const SparseVectorView column = columnStorage.getRow(col);
  for (int k = 0; k < column.length; ++k) {
    const int r = column.indices[k];
    if (rowStorage.indices.data() + rowStorage.ranges[r].start == equality.indices) return r;
  }
  return -1;
}

// Predicts the fill-in of substituting col out through the equality, then asks both storages to
// make room for it. scratch first holds the growth of each row in col, parallel to column, and
// then the growth of each column in the equality, parallel to equality; it is empty again on
// return. This is more than a test: when the column shift fails, the rows may already have been
// moved.
bool ConstraintMatrix::checkAggregationSparsityCondition(int col, const SparseVectorView& equality, int maxFillIn,
                                                         int maxShift, std::vector<int>& scratch) {
  const SparseVectorView column = columnStorage.getRow(col);
  const int eqRow = equalityRowOf(col, equality);
  scratch.clear();
  scratch.reserve(static_cast<size_t>(column.length));
  long long total = 0;
  for (int k = 0; k < column.length; ++k) {
    const int r = column.indices[k];
    // The equality row disappears as a whole, so its full length is credited against the fill-in
    // and it needs no extra room.
    if (r == eqRow) {
      scratch.push_back(0);
      total -= equality.length;
      continue;
    }
    const SparseVectorView row = rowStorage.getRow(r);
    int missing = 0;
    int a = 0;
    int b = 0;
    // Merge walk that counts the equality's columns absent from the row. Both index lists must be
    // sorted ascending, or shared columns would be counted as missing.
    while (a < equality.length) {
      if (b >= row.length || equality.indices[a] < row.indices[b]) {
        ++missing;
        ++a;
      } else if (equality.indices[a] == row.indices[b]) {
        ++a;
        ++b;
      } else {
        ++b;
      }
    }
    // One less, because col leaves the row. With an equality on columns {1, 4, 7}, col = 4 and a
    // row on {2, 4, 7}, only column 1 is missing and the growth is 0. Coefficients that happen to
    // cancel are not foreseen, so the figure is an upper bound.
    const int growth = missing - 1;
    scratch.push_back(growth);
    total += growth;
  }
  // The total can be negative: a three-entry equality and two other rows that grow by 1 each give
  // 2 - 3 = -1.
  if (total > maxFillIn) {
    scratch.clear();
    return false;
  }
  if (!rowStorage.shiftRows(column.indices, column.length, maxShift, scratch)) {
    scratch.clear();
    return false;
  }
  scratch.clear();
  bool needShift = false;
  for (int k = 0; k < equality.length; ++k) {
    const int v = equality.indices[k];
    int growth = 0;
    // col itself is emptied by the substitution, so its growth stays 0.
    if (v != col) {
      const SparseVectorView other = columnStorage.getRow(v);
      int missing = 0;
      int a = 0;
      int b = 0;
      while (a < column.length) {
        if (b >= other.length || column.indices[a] < other.indices[b]) {
          ++missing;
          ++a;
        } else if (column.indices[a] == other.indices[b]) {
          ++a;
          ++b;
        } else {
          ++b;
        }
      }
      // v occurs in the equality row, which is about to go, so one slot of v comes free. If the
      // row was not found there is no such slot to count.
      growth = missing - (eqRow >= 0 ? 1 : 0);
    }
    scratch.push_back(growth);
    if (growth > columnStorage.freeSpace(v)) needShift = true;
  }
  // Columns are shifted only if at least one of them lacks free slots, but the request then covers
  // the whole equality, because scratch runs parallel to it.
  if (needShift && !columnStorage.shiftRows(equality.indices, equality.length, maxShift, scratch)) {
    scratch.clear();
    return false;
  }
  scratch.clear();
  return true;
}

namespace {

// A side plus its share of the equation's side, or 0 when the sum is within the rounding of its terms:
// substituting x = 1e7 y - 10000004.22 into -3e5 x + 3e12 y = 3000001267040.614 leaves 4.9e-4 of 3e12
// on each side, which reads as a contradiction once the row's coefficients have cancelled.
double cancelled(double a, double b) {
  const double s = a + b;
  // The bound is relative to the larger term: for terms of 3e12 it is about 0.0107, so the
  // remainder of 4.9e-4 becomes 0. Two terms of ordinary size, such as 10 and -16, keep their sum
  // of -6.
  return std::fabs(s) <= 16 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(a), std::fabs(b)) ? 0.0 : s;
}

}  // namespace

// Adds to each row of col the multiple of the equality that cancels col, and afterwards removes
// the equality row and the column. Row storage is changed directly, while the new values are
// gathered as (column, row, value) triples and replayed on the column storage, so that both hold
// the same matrix. Room for the fill-in must have been made beforehand by
// checkAggregationSparsityCondition.
void ConstraintMatrix::aggregate(const Num& num, int col, const SparseVectorView& equality, double equalityRhs,
                                 const VariableDomains& domains, std::vector<int>& indexBuffer,
                                 std::vector<double>& valueBuffer,
                                 std::vector<std::tuple<int, int, double>>& coefficientChanges,
                                 std::vector<int>& changedActivities, std::vector<RowActivity>& activities,
                                 std::vector<int>& singletonRows, std::vector<int>& singletonCols,
                                 std::vector<int>& emptyCols, int round) {
  const int eqRow = equalityRowOf(col, equality);
  // Work on a copy: the equality's slots become free space of another row below.
  equalityIndices.assign(equality.indices, equality.indices + equality.length);
  equalityValues.assign(equality.values, equality.values + equality.length);
  const int len = equality.length;
  // Relies on the equality being sorted and containing col; p is not checked, and the coefficient
  // found there is divided by.
  const int p = static_cast<int>(std::lower_bound(equalityIndices.begin(), equalityIndices.end(), col) -
                                 equalityIndices.begin());
  const double factor = -1.0 / equalityValues[p];
  coefficientChanges.clear();
  // A removed column has size -1, which would turn into a huge size_t without the lower bound of
  // 0.
  coefficientChanges.reserve(static_cast<size_t>(std::max(columnSizes[col], 0)) * static_cast<size_t>(len));
  RecordActivityChange record{changedActivities, round};
  const SparseVectorView column = columnStorage.getRow(col);
  for (int k = 0; k < column.length; ++k) {
    const int r = column.indices[k];
    const double a = column.values[k];
    if (r == eqRow) {
      // A triple with value 0 deletes the entry when the columns are replayed.
      for (int q = 0; q < len; ++q) coefficientChanges.emplace_back(equalityIndices[q], r, 0.0);
      rowFlags[r].set(RowFlag::RedundantRow);
      const int next = rowStorage.ranges[r + 1].start;
      // The empty range at the start of the next row turns the freed slots into room for the row
      // before. It also needs a range entry after the last row.
      rowStorage.ranges[r] = {next, next};
      leftSides[r] = 0.0;
      rightSides[r] = 0.0;
      // Must come before the size is overwritten. The -1 marks a removed row, as opposed to 0 for
      // a live row without entries.
      rowStorage.nonzeros -= rowSizes[r];
      rowSizes[r] = -1;
      continue;
    }
    // For 2x + 3y = 8 and a row 4x + y <= 10, factor is -0.5 and scale is -2: x cancels, y gets 1
    // - 6 = -5, and the side becomes 10 - 16 = -6.
    const double scale = factor * a;
    const SparseVectorView stored = rowStorage.getRow(r);
    auto onChange = [&](int row, int index, double oldValue, double newValue) {
      if (newValue == oldValue) return;
      coefficientChanges.emplace_back(index, row, newValue);
      update_activity_after_coeffchange(domains.lowerBounds[index], domains.upperBounds[index],
                                        domains.columnFlags[index], oldValue, newValue, activities[row], stored.length,
                                        stored.indices, stored.values, domains.lowerBounds, domains.upperBounds,
                                        domains.columnFlags, num,
                                        [&](ActivityChange, RowActivity& act) { record(act, row); });
    };
    // At position p the addend is exactly -a instead of the computed product, so col cancels
    // without a rounding remainder and is sure to leave the row.
    const int n = rowStorage.changeRow(
        r, 0, len, [&](int i) { return equalityIndices[i]; },
        [&](int i) { return i == p ? -a : equalityValues[i] * scale; },
        [&](double oldValue, double added) {
          // Sums within epsilon count as cancelled; the 0 takes the entry out of the row here and,
          // through its triple, out of the column later.
          const double s = oldValue + added;
          return std::fabs(s) <= num.epsilon ? 0.0 : s;
        },
        onChange, valueBuffer, indexBuffer);
    if (n != rowSizes[r]) {
      if (n == 0) {
        // Set outright, because step-by-step updates can leave a rounding remainder in the
        // activity of a row that has become empty.
        activities[r].minActivity = 0.0;
        activities[r].maxActivity = 0.0;
      } else if (n == 1) {
        singletonRows.push_back(r);
      }
      rowSizes[r] = n;
    }
    // Infinite sides stay as they are; just the finite ones move by the equality's share.
    if (equalityRhs != 0) {
      RowFlags& f = rowFlags[r];
      if (!f.test(RowFlag::LeftSideInfinite)) leftSides[r] = cancelled(leftSides[r], equalityRhs * scale);
      if (!f.test(RowFlag::RightSideInfinite)) rightSides[r] = cancelled(rightSides[r], equalityRhs * scale);
      // Shifting can make two finite sides coincide, for instance when both are rounded to 0, and
      // the row then has to be flagged as an equality.
      if (!f.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::EqualityRow) &&
          leftSides[r] == rightSides[r])
        f.set(RowFlag::EqualityRow);
    }
  }
  // Sorting by column, then row, puts the changes of one column next to each other with ascending
  // row indices, as the merge into the sorted column needs them.
  zr::math::pdqsort(coefficientChanges.begin(), coefficientChanges.end(),
                    [](const std::tuple<int, int, double>& x, const std::tuple<int, int, double>& y) { return x < y; });
  const size_t total = coefficientChanges.size();
  size_t s = 0;
  while (s < total) {
    const int v = std::get<0>(coefficientChanges[s]);
    size_t e = s;
    while (e < total && std::get<0>(coefficientChanges[e]) == v) ++e;
    // The triples carry final values, not addends, so the merge function ignores the old value and
    // returns the new one.
    const int n = columnStorage.changeRow(
        v, static_cast<int>(s), static_cast<int>(e), [&](int i) { return std::get<1>(coefficientChanges[i]); },
        [&](int i) { return std::get<2>(coefficientChanges[i]); }, [](double, double added) { return added; },
        [](int, int, double, double) {}, valueBuffer, indexBuffer);
    if (n != columnSizes[v]) {
      // col itself is listed here too, since its entries were all zeroed. Its size becomes -1
      // further down, which tells it apart from a live column that has run empty.
      if (n == 0) emptyCols.push_back(v);
      else if (n == 1) singletonCols.push_back(v);
      columnSizes[v] = n;
    }
    s = e;
  }
  coefficientChanges.clear();
  const int next = columnStorage.ranges[col + 1].start;
  columnStorage.nonzeros -= columnStorage.ranges[col].end - columnStorage.ranges[col].start;
  columnStorage.ranges[col] = {next, next};
  columnSizes[col] = -1;
}

// Adds scale times the equality row to the target row and returns the net number of nonzeros
// removed. A return of 0 means the step was refused and nothing was changed. With an equality (1,
// 1, 1), a target (2, 2, 5) and scale -2, two entries cancel, the third becomes 3, and the result
// is 2. The order is a read-only trial pass, then the columns, the sides, and the row storage
// last.
int ConstraintMatrix::sparsify(const Num& num, int equalityRow, double& scale, int targetRow,
                               std::vector<int>& indexBuffer, std::vector<double>& valueBuffer,
                               const VariableDomains& domains, std::vector<int>& changedActivities,
                               std::vector<RowActivity>& activities, std::vector<int>& singletonRows,
                               std::vector<int>& singletonCols, std::vector<int>& emptyCols, int round) {
  const SparseVectorView eq = rowStorage.getRow(equalityRow);
  const SparseVectorView target = rowStorage.getRow(targetRow);
  int count = 0;
  int fillCol = -1;
  double fillValue = 0.0;
  {
    int a = 0;
    int b = 0;
    while (a < eq.length) {
      if (b < target.length && target.indices[b] < eq.indices[a]) {
        ++b;
        continue;
      }
      if (b < target.length && target.indices[b] == eq.indices[a]) {
        const double v = eq.values[a] * scale + target.values[b];
        // A sum between epsilon and the feasibility tolerance is too big to drop and too small to
        // keep as a coefficient, so the whole step is refused.
        if (std::fabs(v) <= num.epsilon) ++count;
        else if (std::fabs(v) <= num.feasibilityTolerance) return 0;
        ++a;
        ++b;
        continue;
      }
      const int c = eq.indices[a];
      // At most one new entry is accepted, and only where its column has a free slot, since no
      // shifting is done here. It costs one cancellation: two cancelled entries and one fill count
      // as 1.
      if (fillCol != -1 || columnStorage.freeSpace(c) == 0) return 0;
      fillCol = c;
      fillValue = eq.values[a] * scale;
      --count;
      ++a;
    }
  }
  if (count <= 0) return 0;
  if (fillCol != -1) {
    IndexRange& g = columnStorage.ranges[fillCol];
    int* idx = columnStorage.indices.data();
    double* vals = columnStorage.values.data();
    // p is an index into the whole storage, not into the column. Moving the tail up by one uses
    // the free slot found above and keeps the row indices sorted for later binary searches.
    int p = static_cast<int>(std::lower_bound(idx + g.start, idx + g.end, targetRow) - idx);
    std::memmove(idx + p + 1, idx + p, sizeof(int) * static_cast<size_t>(g.end - p));
    std::memmove(vals + p + 1, vals + p, sizeof(double) * static_cast<size_t>(g.end - p));
    idx[p] = targetRow;
    vals[p] = fillValue;
    ++g.end;
    ++columnStorage.nonzeros;
    columnSizes[fillCol] = g.end - g.start;
  }
  {
    int a = 0;
    int b = 0;
    // Only shared columns are touched here. The fill column is not met again, because the target
    // row does not contain it until the row storage is changed. That change must stay after this
    // loop, which reads the old values through target.
    while (a < eq.length && b < target.length) {
      if (target.indices[b] < eq.indices[a]) {
        ++b;
      } else if (eq.indices[a] < target.indices[b]) {
        ++a;
      } else {
        const int c = eq.indices[a];
        const double v = eq.values[a] * scale + target.values[b];
        IndexRange& g = columnStorage.ranges[c];
        int* idx = columnStorage.indices.data();
        double* vals = columnStorage.values.data();
        const int p = static_cast<int>(std::lower_bound(idx + g.start, idx + g.end, targetRow) - idx);
        if (std::fabs(v) > num.epsilon) {
          vals[p] = v;
        } else {
          // Closes the gap so that the column stays contiguous and sorted; the slot at its end
          // becomes free.
          std::memmove(idx + p, idx + p + 1, sizeof(int) * static_cast<size_t>(g.end - p - 1));
          std::memmove(vals + p, vals + p + 1, sizeof(double) * static_cast<size_t>(g.end - p - 1));
          --g.end;
          --columnStorage.nonzeros;
          const int size = --columnSizes[c];
          if (size == 0) emptyCols.push_back(c);
          else if (size == 1) singletonCols.push_back(c);
        }
        ++a;
        ++b;
      }
    }
  }
  // For an equality both sides are the same number, so the right one serves. With d = 3 and scale
  // -2, each finite side of the target moves by -6.
  const double d = rightSides[equalityRow];
  if (d != 0) {
    RowFlags& f = rowFlags[targetRow];
    if (!f.test(RowFlag::LeftSideInfinite)) leftSides[targetRow] += d * scale;
    if (!f.test(RowFlag::RightSideInfinite)) rightSides[targetRow] += d * scale;
    if (!f.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::EqualityRow) &&
        leftSides[targetRow] == rightSides[targetRow])
      f.set(RowFlag::EqualityRow);
  }
  RecordActivityChange record{changedActivities, round};
  const SparseVectorView stored = rowStorage.getRow(targetRow);
  const double s = scale;
  // Uses the same sum and the same epsilon as the column update above, so an entry dropped there
  // is dropped here too.
  const int n = rowStorage.changeRow(
      targetRow, 0, eq.length, [&](int i) { return eq.indices[i]; }, [&](int i) { return eq.values[i] * s; },
      [&](double oldValue, double added) {
        const double v = oldValue + added;
        return std::fabs(v) <= num.epsilon ? 0.0 : v;
      },
      [&](int row, int index, double oldValue, double newValue) {
        update_activity_after_coeffchange(domains.lowerBounds[index], domains.upperBounds[index],
                                          domains.columnFlags[index], oldValue, newValue, activities[row],
                                          stored.length, stored.indices, stored.values, domains.lowerBounds,
                                          domains.upperBounds, domains.columnFlags, num,
                                          [&](ActivityChange, RowActivity& act) { record(act, row); });
      },
      valueBuffer, indexBuffer);
  rowSizes[targetRow] = n;
  if (n == 0) {
    activities[targetRow].minActivity = 0.0;
    activities[targetRow].maxActivity = 0.0;
  } else if (n == 1) {
    singletonRows.push_back(targetRow);
  }
  return count;
}

}  // namespace ppl
