/*
 * Appends reductions to flat index and value arrays and reads saved rows back from them. The store
 * methods push pairs in a fixed order and then call finishRecord, which closes the record by
 * noting where the next one starts. Layout is positional, so a reader must follow the same order.
 * Row and column numbers pass through the input index maps as they are written, except in the
 * reduced bounds and cost record, so later renumbering by compress leaves existing records valid.
 * SavedRow turns a stored row image back into sides, entries and activity, from which it derives a
 * basis status.
 */
#include "presolve/postsolve_storage.hpp"

#include <oneapi/tbb/parallel_invoke.h>

namespace ppl {

// Appends a row image without closing the record, so the caller must still call finishRecord. The
// image takes 3 + length pairs: row and length, left side, right side, then the entries.
void PostsolveStorage::push_back_row(int row, const Problem& problem) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const SparseVectorView r = cm.getRowCoefficients(row);
  const RowFlags f = cm.rowFlags[row];
  pushPair(inputRowIndex[row], static_cast<double>(r.length));
  pushPair(f.test(RowFlag::LeftSideInfinite) ? 1 : 0, cm.leftSides[row]);
  pushPair(f.test(RowFlag::RightSideInfinite) ? 1 : 0, cm.rightSides[row]);
  for (int k = 0; k < r.length; ++k) pushPair(inputColumnIndex[r.indices[k]], r.values[k]);
}

// Also leaves the record open. Four header pairs come before the entries, and the upper bound
// precedes the lower one.
void PostsolveStorage::push_back_col(int col, const Problem& problem) {
  const SparseVectorView c = problem.constraintMatrix.getColumnCoefficients(col);
  const VariableDomains& d = problem.variableDomains;
  const ColFlags f = d.columnFlags[col];
  pushPair(inputColumnIndex[col], static_cast<double>(c.length));
  pushPair(0, problem.objective.coefficients[col]);
  pushPair(f.test(ColFlag::UpperBoundInfinite) ? 1 : 0, d.upperBounds[col]);
  pushPair(f.test(ColFlag::LowerBoundInfinite) ? 1 : 0, d.lowerBounds[col]);
  for (int k = 0; k < c.length; ++k) pushPair(inputRowIndex[c.indices[k]], c.values[k]);
}

void PostsolveStorage::storeFixedCol(int col, double value, const SparseVectorView& colView,
                                     const std::vector<double>& objective) {
  // The fixed value is kept in both modes, while the cost and entries follow only in full mode. A
  // column with 3 entries takes 1 pair or 5.
  pushPair(inputColumnIndex[col], value);
  if (full()) {
    pushPair(colView.length, objective[col]);
    for (int k = 0; k < colView.length; ++k) pushPair(inputRowIndex[colView.indices[k]], colView.values[k]);
  }
  finishRecord(ReductionType::FIXED_COL);
}

void PostsolveStorage::storeRowBoundChange(bool lhsChanged, int row, double newValue, bool newInfinite,
                                           double oldValue, bool oldInfinite) {
  if (!full()) return;
  // The index slot holds the side flag, so the row number travels in the value slot as a double.
  pushPair(lhsChanged ? 1 : 0, static_cast<double>(inputRowIndex[row]));
  pushPair(newInfinite ? 1 : 0, newInfinite ? 0.0 : newValue);
  pushPair(oldInfinite ? 1 : 0, newInfinite ? 0.0 : oldValue);
  finishRecord(ReductionType::ROW_BOUND_CHANGE);
}

void PostsolveStorage::storeVarBoundChange(bool lowerChanged, int col, double oldBound, bool oldInfinite,
                                           double newBound) {
  if (!full()) return;
  pushPair(lowerChanged ? 1 : 0, 0.0);
  // Here the column sits in the second pair, beside the new bound; only the old bound carries an
  // infinity flag.
  pushPair(inputColumnIndex[col], newBound);
  pushPair(oldInfinite ? 1 : 0, oldBound);
  finishRecord(ReductionType::VAR_BOUND_CHANGE);
}

// Uses the same layout as push_back_row, but the entries and sides come from the caller instead of
// the problem. The SavedRow constructor depends on this order.
void PostsolveStorage::storeSavedRow(int row, const SparseVectorView& rowView, double lhs, double rhs,
                                     RowFlags flags) {
  if (!full()) return;
  pushPair(inputRowIndex[row], static_cast<double>(rowView.length));
  pushPair(flags.test(RowFlag::LeftSideInfinite) ? 1 : 0, lhs);
  pushPair(flags.test(RowFlag::RightSideInfinite) ? 1 : 0, rhs);
  for (int k = 0; k < rowView.length; ++k) pushPair(inputColumnIndex[rowView.indices[k]], rowView.values[k]);
  finishRecord(ReductionType::SAVED_ROW);
}

void PostsolveStorage::storeReducedBoundsAndCost(const std::vector<double>& lowerBounds,
                                                 const std::vector<double>& upperBounds,
                                                 const std::vector<double>& leftSides,
                                                 const std::vector<double>& rightSides,
                                                 const std::vector<double>& objective,
                                                 const std::vector<RowFlags>& rowFlags,
                                                 const std::vector<ColFlags>& colFlags) {
  if (!full()) return;
  const int n = static_cast<int>(lowerBounds.size());
  const int m = static_cast<int>(leftSides.size());
  for (int k = 0; k < n; ++k) {
    pushPair(colFlags[k].test(ColFlag::LowerBoundInfinite) ? 1 : 0, lowerBounds[k]);
    pushPair(colFlags[k].test(ColFlag::UpperBoundInfinite) ? 1 : 0, upperBounds[k]);
  }
  for (int i = 0; i < m; ++i) {
    pushPair(rowFlags[i].test(RowFlag::LeftSideInfinite) ? 1 : 0, leftSides[i]);
    pushPair(rowFlags[i].test(RowFlag::RightSideInfinite) ? 1 : 0, rightSides[i]);
  }
  // Costs are keyed by the current column number, not the input one. The record holds 3n + 2m
  // pairs: with n = 2 and m = 1, bounds fill offsets 0 to 3, row sides 4 and 5, costs 6 and 7.
  // Neither n nor m is stored, so a reader must know them.
  for (int k = 0; k < n; ++k) pushPair(k, objective[k]);
  finishRecord(ReductionType::REDUCED_BOUNDS_AND_COST);
}

void PostsolveStorage::storeRowBoundChangeForcedByRow(bool lhsChanged, int row, double newValue, bool newInfinite) {
  if (!full()) return;
  (void)newInfinite;
  pushPair(lhsChanged ? 1 : 0, static_cast<double>(inputRowIndex[row]));
  pushPair(0, newValue);
  finishRecord(ReductionType::ROW_BOUND_CHANGE_FORCED_BY_ROW);
}

void PostsolveStorage::storeFixedInfCol(int col, double direction, double keptBound, bool keptInfinite,
                                        const Problem& problem) {
  // Written in both modes. Three header pairs are followed by one full image per row of the
  // column, so rows of length 3 and 2 give 3 + 6 + 5 = 14 pairs. Images vary in size, so a reader
  // has to step through them by their stored lengths.
  const SparseVectorView c = problem.constraintMatrix.getColumnCoefficients(col);
  pushPair(inputColumnIndex[col], direction);
  pushPair(c.length, 0.0);
  pushPair(keptInfinite ? 1 : 0, keptBound);
  for (int k = 0; k < c.length; ++k) push_back_row(c.indices[k], problem);
  finishRecord(ReductionType::FIXED_INF_COL);
}

void PostsolveStorage::storeSubstitution(int col, int row, const Problem& problem) {
  // The row image comes first, which puts the column part at offset 3 + row length in either mode.
  push_back_row(row, problem);
  if (full()) push_back_col(col, problem);
  else pushPair(inputColumnIndex[col], 0.0);
  finishRecord(ReductionType::SUBSTITUTION);
}

void PostsolveStorage::compress(const std::vector<int>& rowMapping, const std::vector<int>& colMapping, bool fullShrink) {
  // The two tasks touch separate vectors, so they need no locking, and parallel_invoke returns
  // only when both are done.
  oneapi::tbb::parallel_invoke(
      [&]() {
        compress_vector(colMapping, inputColumnIndex);
        if (fullShrink) inputColumnIndex.shrink_to_fit();
      },
      [&]() {
        compress_vector(rowMapping, inputRowIndex);
        if (fullShrink) inputRowIndex.shrink_to_fit();
      });
}

SavedRow::SavedRow(const Num& num_, int record, const std::vector<ReductionType>& types,
                   const std::vector<int>& recordStart, const std::vector<int>& indices,
                   const std::vector<double>& values, const std::vector<double>& primal)
    : num(num_) {
  int p;
  // Looks for the saved row just before `record`, stepping over at most one record of another
  // kind. With SAVED_ROW at 4 and another kind at 5, record 6 reads from 4; if 5 is itself a
  // SAVED_ROW, 5 is used. `record` must be at least 1.
  if (record >= 2 && types[record - 1] != ReductionType::SAVED_ROW && types[record - 2] == ReductionType::SAVED_ROW)
    p = recordStart[record - 2];
  else
    p = recordStart[record - 1];
  row = indices[p];
  length = static_cast<int>(values[p]);
  leftSideInfinite = indices[p + 1] == 1;
  leftSide = values[p + 1];
  rightSideInfinite = indices[p + 2] == 1;
  rightSide = values[p + 2];
  columns.assign(indices.begin() + p + 3, indices.begin() + p + 3 + length);
  coefficients.assign(values.begin() + p + 3, values.begin() + p + 3 + length);
  CompensatedSum s;
  // Stored columns are input indices, so `primal` must be indexed by input column.
  for (int k = 0; k < length; ++k) s.add(coefficients[k] * primal[columns[k]]);
  activity = s.get();
}

VarBasisStatus SavedRow::getVBS() const {
  const bool atLeft = num.feasEqual(activity, leftSide);
  const bool atRight = num.feasEqual(activity, rightSide);
  // Infinite sides are handled first because their stored values mean nothing, so atLeft and
  // atRight count only for finite sides.
  if (leftSideInfinite && rightSideInfinite)
    return std::fabs(activity) <= num.epsilon ? VarBasisStatus::ZERO : VarBasisStatus::BASIC;
  if (leftSideInfinite) return atRight ? VarBasisStatus::ON_UPPER : VarBasisStatus::BASIC;
  if (rightSideInfinite) return atLeft ? VarBasisStatus::ON_LOWER : VarBasisStatus::BASIC;
  // Must precede the single-side tests, or an equality row would be reported as ON_LOWER. With
  // sides 2 and 5, activity 5 gives ON_UPPER and activity 3 gives BASIC.
  if (atLeft && atRight) return VarBasisStatus::FIXED;
  if (atLeft) return VarBasisStatus::ON_LOWER;
  if (atRight) return VarBasisStatus::ON_UPPER;
  return VarBasisStatus::BASIC;
}

}  // namespace ppl
