// Replay of the postsolve stack and the undo rule of every reduction kind.
#include "vavo/presolve/HgPostsolveStack.hpp"

#include <cmath>
#include <cstdio>

#include "vavo/io/HgIO.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {
namespace presolve {

using Nonzero = HgPostsolveStack::Nonzero;
using RowType = HgPostsolveStack::RowType;

namespace {

// Largest finite double. The isFinite helper further down compares against it, so both infinities
// and NaN count as not finite.
constexpr double kFiniteMax = std::numeric_limits<double>::max();

// Tells whether a row index has a slot in the solution. The undo rules skip dual and status writes
// for an index of -1 or one past the end of row_value, which would otherwise run outside the
// vectors.
bool rowExists(const HgSolution& solution, int row) {
  return row >= 0 && row < static_cast<int>(solution.row_value.size());
}

// Picks the nonbasic side of a row that leaves the basis. Only an equation looks at the dual: a
// negative one gives kUpper, zero or a positive one gives kLower. The inequality types have one
// possible side, whatever the dual.
HgBasisStatus rowStatusByType(RowType type, double dual) {
  if (type == RowType::kEquation) return dual < 0 ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
  if (type == RowType::kAtLeast) return HgBasisStatus::kLower;
  return HgBasisStatus::kUpper;
}

// Status decided by the sign of a dual beyond the tolerance, else the basis status (or basic).
HgBasisStatus statusFromDual(double dual, double tol, HgBasis& basis, std::vector<HgBasisStatus>& statuses, int idx) {
  // A dual outside the tolerance also overwrites the stored status, so a caller that reads the
  // basis again later sees the same side as the returned one. DoubletonEquation::undo relies on
  // this.
  if (dual > tol) {
    if (basis.valid) statuses[idx] = HgBasisStatus::kLower;
    return HgBasisStatus::kLower;
  }
  if (dual < -tol) {
    if (basis.valid) statuses[idx] = HgBasisStatus::kUpper;
    return HgBasisStatus::kUpper;
  }
  // Without a basis a near-zero dual counts as basic, which sends the callers into the branch
  // where a tightened bound is not in use.
  return basis.valid ? statuses[idx] : HgBasisStatus::kBasic;
}

// Spreads the values of the reduced model over the original positions, in place. The indices must
// be increasing, so that origIndex[k] >= k; going from the back, no entry is overwritten before it
// is read. With origIndex {0, 2}, values {5, 7} become {5, 7, 7}: slot 2 gets the 7, and removed
// slot 1 keeps a stale 7. The fill only reaches appended slots, so a removed position holds no
// meaningful value until an undo rule writes it.
template <typename T>
void expand(std::vector<T>& values, int origSize, const std::vector<int>& origIndex, const T& fill) {
  values.resize(origSize, fill);
  for (int k = static_cast<int>(origIndex.size()) - 1; k >= 0; --k) values[origIndex[k]] = values[k];
}

}  // namespace

// ---------------------------------------------------------------------------
// Index maps

void HgPostsolveStack::initializeIndexMaps(int numRow, int numCol) {
  // Both maps start as the identity, since before any reduction each row and column sits at its
  // original position.
  originalNumRow = numRow;
  originalNumCol = numCol;
  originalRowIndex.resize(numRow);
  for (int i = 0; i < numRow; ++i) originalRowIndex[i] = i;
  originalColIndex.resize(numCol);
  for (int j = 0; j < numCol; ++j) originalColIndex[j] = j;
  // The flags only grow here: entries already set keep their value and new columns start as
  // transformable.
  if (static_cast<int>(colTransformable.size()) < numCol) colTransformable.resize(numCol, 1);
}

// Follows a compaction of the model. Each entry of newRowIndex and newColIndex is the new position
// of that row or column, or -1 when it was removed. The forward, in-place write needs new
// positions that keep the order and never exceed the old ones; this also keeps the maps
// increasing, as expand needs. With newRowIndex {0, -1, 1} the map {0, 1, 2} becomes {0, 2}.
void HgPostsolveStack::compressIndexMaps(const std::vector<int>& newRowIndex, const std::vector<int>& newColIndex) {
  int count = static_cast<int>(originalRowIndex.size());
  for (size_t i = 0; i < newRowIndex.size(); ++i) {
    if (newRowIndex[i] == -1)
      --count;
    else
      originalRowIndex[newRowIndex[i]] = originalRowIndex[i];
  }
  originalRowIndex.resize(count);
  count = static_cast<int>(originalColIndex.size());
  for (size_t j = 0; j < newColIndex.size(); ++j) {
    if (newColIndex[j] == -1)
      --count;
    else
      originalColIndex[newColIndex[j]] = originalColIndex[j];
  }
  originalColIndex.resize(count);
}

// Takes a point in the original columns to the reduced ones. The reductions are visited oldest
// first, the opposite of replay, because each transform expects the values its predecessors
// produced. Only linear transforms and merged columns matter here, as they change what the value
// of a column that stays means. The records are peeked, so the stack is left as it was.
std::vector<double> HgPostsolveStack::mapToPresolvedSpace(const std::vector<double>& values) const {
  std::vector<double> v = values;
  for (const auto& red : reductions) {
    if (red.first == ReductionType::kLinearTransform) {
      LinearTransform t;
      data.peekEndingAt(red.second, t);
      t.transformToPresolvedSpace(v);
    } else if (red.first == ReductionType::kDuplicateColumn) {
      DuplicateColumn d;
      data.peekEndingAt(red.second, d);
      d.transformToPresolvedSpace(v);
    }
  }
  // Forward compaction in place: originalColIndex[i] >= i, so the source has not yet been
  // overwritten.
  for (size_t i = 0; i < originalColIndex.size(); ++i) v[i] = v[originalColIndex[i]];
  v.resize(originalColIndex.size());
  return v;
}

// ---------------------------------------------------------------------------
// Replay

void HgPostsolveStack::replay(const HgOptions& options, HgSolution& solution, HgBasis& basis, size_t downTo,
                              int reportCol, HgDataStack& stack, std::vector<Nonzero>& rowBuf,
                              std::vector<Nonzero>& colBuf) {
  // The vectors are brought to original size before the first undo, because the records index rows
  // and columns of the original model. Duals and basis are expanded only if valid on entry.
  const bool basisValid = basis.valid;
  const bool dualValid = solution.dual_valid;
  expand(solution.col_value, originalNumCol, originalColIndex, 0.0);
  expand(solution.row_value, originalNumRow, originalRowIndex, 0.0);
  if (dualValid) {
    expand(solution.col_dual, originalNumCol, originalColIndex, 0.0);
    expand(solution.row_dual, originalNumRow, originalRowIndex, 0.0);
  }
  if (basisValid) {
    expand(basis.col_status, originalNumCol, originalColIndex, HgBasisStatus::kLower);
    expand(basis.row_status, originalNumRow, originalRowIndex, HgBasisStatus::kLower);
  }
  char line[2048];
  // Runs from the newest record down to index downTo inclusive: with 5 reductions and downTo 3 it
  // undoes 4 and then 3. Each undo relies on the state left by the later reductions, so the order
  // cannot change.
  for (size_t k = reductions.size(); k-- > downTo;) {
    const ReductionType type = reductions[k].first;
    // A negative reportCol turns the trace off. Otherwise it is an original column index, since
    // the solution is already expanded.
    if (reportCol >= 0) {
      std::snprintf(line, sizeof(line), "Before  reduction %2d (type %2d): col_value[%2d] = %g\n",
                    static_cast<int>(k), static_cast<int>(type), reportCol, solution.col_value[reportCol]);
      inner_log_i(line);
    }
    switch (type) {
      case ReductionType::kLinearTransform: {
        LinearTransform r;
        stack.pop(r);
        r.undo(options, solution);
        break;
      }
      // The pops mirror the pushes: the last vector stored comes off first and the fixed-size
      // record last. Changing the order here without changing the push would read wrong bytes for
      // this record and for those below it.
      case ReductionType::kFreeColSubstitution: {
        FreeColSubstitution r;
        stack.pop(colBuf);
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, colBuf, solution, basis);
        break;
      }
      case ReductionType::kDoubletonEquation: {
        DoubletonEquation r;
        stack.pop(colBuf);
        stack.pop(r);
        r.undo(options, colBuf, solution, basis);
        break;
      }
      // The undo ignores the row entries, but they must still be popped to reach the record
      // beneath them.
      case ReductionType::kEqualityRowAddition: {
        EqualityRowAddition r;
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, solution, basis);
        break;
      }
      // Here colBuf carries the target rows with their scales, not the entries of a column. The
      // entries in rowBuf are popped only to move the cursor past them.
      case ReductionType::kEqualityRowAdditions: {
        EqualityRowAdditions r;
        stack.pop(colBuf);
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, colBuf, solution, basis);
        break;
      }
      case ReductionType::kSingletonRow: {
        SingletonRow r;
        stack.pop(r);
        r.undo(options, solution, basis);
        break;
      }
      case ReductionType::kFixedCol: {
        FixedCol r;
        stack.pop(colBuf);
        stack.pop(r);
        r.undo(options, colBuf, solution, basis);
        break;
      }
      case ReductionType::kRedundantRow: {
        RedundantRow r;
        stack.pop(r);
        r.undo(options, solution, basis);
        break;
      }
      case ReductionType::kForcingRow: {
        ForcingRow r;
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, solution, basis);
        break;
      }
      case ReductionType::kForcingColumn: {
        ForcingColumn r;
        stack.pop(colBuf);
        stack.pop(r);
        r.undo(options, colBuf, solution, basis);
        break;
      }
      case ReductionType::kForcingColumnRemovedRow: {
        ForcingColumnRemovedRow r;
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, solution, basis);
        break;
      }
      case ReductionType::kDuplicateRow: {
        DuplicateRow r;
        stack.pop(r);
        r.undo(options, solution, basis);
        break;
      }
      case ReductionType::kDuplicateColumn: {
        DuplicateColumn r;
        stack.pop(r);
        r.undo(options, solution, basis);
        break;
      }
      case ReductionType::kSlackColSubstitution: {
        SlackColSubstitution r;
        stack.pop(rowBuf);
        stack.pop(r);
        r.undo(options, rowBuf, solution, basis);
        break;
      }
      default:
        std::snprintf(line, sizeof(line), "Reduction case %d not handled\n", static_cast<int>(type));
        inner_log_i(line);
        break;
    }
  }
  if (reportCol >= 0) {
    std::snprintf(line, sizeof(line), "After last reduction: col_value[%2d] = %g\n", reportCol,
                  solution.col_value[reportCol]);
    inner_log_i(line);
  }
}

void HgPostsolveStack::undo(const HgOptions& options, HgSolution& solution, HgBasis& basis, int reportCol,
                            bool onCopies) {
  // With copies of the stack and of both buffers, this replay leaves the cursor and buffers of the
  // object alone. The price is a full copy of the stored data.
  if (onCopies) {
    HgDataStack stack = data;
    stack.resetPosition();
    std::vector<Nonzero> rowBuf = rowBuffer, colBuf = colBuffer;
    replay(options, solution, basis, 0, reportCol, stack, rowBuf, colBuf);
    return;
  }
  data.resetPosition();
  replay(options, solution, basis, 0, reportCol, data, rowBuffer, colBuffer);
}

void HgPostsolveStack::undoUntil(const HgOptions& options, HgSolution& solution, HgBasis& basis,
                                 size_t numReductions) {
  data.resetPosition();
  // expand reads one value per surviving row and column, so a solution of another size is left
  // unchanged.
  if (solution.col_value.size() != originalColIndex.size() || solution.row_value.size() != originalRowIndex.size())
    return;
  // Records above the limit are skipped by moving the cursor to the boundary of the last one kept.
  replay(options, solution, basis, numReductions, -1, data, rowBuffer, colBuffer);
}

// ---------------------------------------------------------------------------
// Undo rules

void HgPostsolveStack::LinearTransform::undo(const HgOptions&, HgSolution& solution) const {
  // The reduced column x' stands for x = scale * x' + offset. With scale 2 and offset 3, the value
  // 5 becomes 13. A cost per unit of x' is scale times the cost per unit of x, hence the division:
  // a dual of 4 becomes 2.
  solution.col_value[col] *= scale;
  solution.col_value[col] += offset;
  if (solution.dual_valid) solution.col_dual[col] /= scale;
}

// Exact reverse of the primal part of undo, so the offset goes first: 13 becomes (13 - 3) / 2 = 5.
void HgPostsolveStack::LinearTransform::transformToPresolvedSpace(std::vector<double>& primalSol) const {
  primalSol[col] -= offset;
  primalSol[col] /= scale;
}

// Recovers a column that was eliminated through a row. The primal value solves that row for the
// column, and the row dual is then chosen to make the reduced cost of the column zero. rowValues
// must hold the column with a nonzero coefficient, as both results are divided by it.
void HgPostsolveStack::FreeColSubstitution::undo(const HgOptions&, const std::vector<Nonzero>& rowValues,
                                                 const std::vector<Nonzero>& colValues, HgSolution& solution,
                                                 HgBasis& basis) {
  double colCoef = 0;
  HgCDouble rowValue = 0;
  for (const Nonzero& nz : rowValues) {
    if (nz.index == col)
      colCoef = nz.value;
    else
      rowValue += nz.value * solution.col_value[nz.index];
  }
  const bool hasRow = rowExists(solution, row);
  if (hasRow) solution.row_value[row] = static_cast<double>(rowValue + colCoef * solution.col_value[col]);
  // With the row 2x + 3y = 10 and y = 2, the other terms sum to 6 and x = (10 - 6) / 2 = 2. The
  // double-double sum limits the cancellation error.
  solution.col_value[col] = static_cast<double>((HgCDouble(rhs) - rowValue) / colCoef);
  if (!solution.dual_valid) return;
  if (hasRow) {
    // The column entries may include this very row. Clearing its dual first keeps a stale value
    // out of the sum.
    solution.row_dual[row] = 0;
    HgCDouble dualValue = colCost;
    for (const Nonzero& nz : colValues)
      if (rowExists(solution, nz.index)) dualValue -= nz.value * solution.row_dual[nz.index];
    // Example: cost 6, coefficient 2 here, and one other row with coefficient 1 and dual 2. The
    // dual is (6 - 2) / 2 = 2, and the reduced cost 6 - 1 * 2 - 2 * 2 is 0.
    solution.row_dual[row] = static_cast<double>(dualValue / colCoef);
  }
  solution.col_dual[col] = 0;
  if (basis.valid) {
    basis.col_status[col] = HgBasisStatus::kBasic;
    if (hasRow) basis.row_status[row] = rowStatusByType(rowType, solution.row_dual[row]);
  }
}

// Recovers substCol from the two-column equation and then decides which of the two columns becomes
// basic. Normally it is the substituted one. If the kept column rests on a bound that was
// tightened by the reduction, it cannot stay nonbasic there in the larger model, so it becomes
// basic and the substituted column takes the bound.
void HgPostsolveStack::DoubletonEquation::undo(const HgOptions& options, const std::vector<Nonzero>& colValues,
                                               HgSolution& solution, HgBasis& basis) const {
  solution.col_value[substCol] =
      static_cast<double>((HgCDouble(rhs) - HgCDouble(keptCoef) * solution.col_value[keptCol]) / substCoef);
  // A row of -1 marks a record that supports only the primal part.
  if (row == -1 || !solution.dual_valid) return;
  const double tol = options.dual_feasibility_tolerance;
  // The side must be read before the substituted cost is added to this dual below, as that can
  // change its sign.
  const HgBasisStatus s = statusFromDual(solution.col_dual[keptCol], tol, basis, basis.col_status, keptCol);
  const bool hasRow = rowExists(solution, row);
  HgCDouble rowDual = 0.0;
  if (hasRow) {
    // Cleared first so that the entry of the equation itself adds nothing to the sum.
    solution.row_dual[row] = 0;
    HgCDouble sum = 0.0;
    for (const Nonzero& nz : colValues)
      if (rowExists(solution, nz.index)) sum += nz.value * solution.row_dual[nz.index];
    rowDual = -sum / substCoef;
    solution.row_dual[row] = static_cast<double>(rowDual);
  }
  // Puts the duals back to the state before the equation was added to the objective. With
  // substCost 3, keptCoef 2, substCoef 1 and a kept dual of 4, the pair becomes 3 and 4 + 3 * 2 /
  // 1 = 10. Each branch below shifts the row dual so that one of the two reaches zero.
  solution.col_dual[substCol] = substCost;
  solution.col_dual[keptCol] += substCost * keptCoef / substCoef;
  if ((keptUpperTightened && s == HgBasisStatus::kUpper) || (keptLowerTightened && s == HgBasisStatus::kLower)) {
    // Continuing the numbers, delta = 10 / 2 = 5, the kept dual becomes 0 and the substituted one
    // 3 - 5 * 1 = -2.
    const double delta = solution.col_dual[keptCol] / keptCoef;
    if (hasRow) solution.row_dual[row] = static_cast<double>(rowDual + delta);
    solution.col_dual[keptCol] = 0;
    solution.col_dual[substCol] = static_cast<double>(HgCDouble(solution.col_dual[substCol]) - delta * substCoef);
    if (basis.valid) {
      // Along the equation, coefficients of equal sign move the columns in opposite directions. A
      // kept column at its lower bound thus puts the substituted one at its upper bound, which
      // fits the dual of -2 above.
      const bool sameSign = std::signbit(keptCoef) == std::signbit(substCoef);
      const HgBasisStatus ks = basis.col_status[keptCol];
      basis.col_status[substCol] =
          ((sameSign && ks == HgBasisStatus::kUpper) || (!sameSign && ks == HgBasisStatus::kLower))
              ? HgBasisStatus::kLower
              : HgBasisStatus::kUpper;
      basis.col_status[keptCol] = HgBasisStatus::kBasic;
    }
  } else {
    // In the usual case delta = 3 / 1 = 3 clears the substituted dual and returns the kept one to
    // 10 - 3 * 2 = 4, its value on entry.
    const double delta = solution.col_dual[substCol] / substCoef;
    if (hasRow) solution.row_dual[row] = static_cast<double>(rowDual + delta);
    solution.col_dual[substCol] = 0;
    solution.col_dual[keptCol] = static_cast<double>(HgCDouble(solution.col_dual[keptCol]) - delta * keptCoef);
    if (basis.valid) basis.col_status[substCol] = HgBasisStatus::kBasic;
  }
  if (basis.valid && hasRow) basis.row_status[row] = rowStatusByType(rowType, solution.row_dual[row]);
}

// The reduction added eqRowScale times the equation to the row, so the multiplier of the row also
// acts on the equation. With scale -2, a row dual of 3 and an equation dual of 1, the latter
// becomes 1 - 6 = -5. The primal values and the basis are unaffected.
void HgPostsolveStack::EqualityRowAddition::undo(const HgOptions&, const std::vector<Nonzero>&, HgSolution& solution,
                                                 HgBasis&) const {
  if (!rowExists(solution, row) || !rowExists(solution, eqRow) || !solution.dual_valid) return;
  if (solution.row_dual[row] == 0) return;
  solution.row_dual[eqRow] =
      static_cast<double>(HgCDouble(solution.row_dual[eqRow]) + HgCDouble(eqRowScale) * solution.row_dual[row]);
}

// Same rule as for a single addition, summed over many rows: each target has the row as index and
// its scale as value. The result is rounded to double once, after the whole sum.
void HgPostsolveStack::EqualityRowAdditions::undo(const HgOptions&, const std::vector<Nonzero>&,
                                                  const std::vector<Nonzero>& targetRows, HgSolution& solution,
                                                  HgBasis&) const {
  if (!rowExists(solution, eqRow) || !solution.dual_valid) return;
  HgCDouble sum = solution.row_dual[eqRow];
  for (const Nonzero& t : targetRows)
    if (rowExists(solution, t.index)) sum += t.value * solution.row_dual[t.index];
  solution.row_dual[eqRow] = static_cast<double>(sum);
}

// A one-entry row was turned into a column bound. If the column rests on a bound that came from
// the row, the dual moves from the column to the row and the column becomes basic; otherwise the
// row is slack, with dual 0 and basic status.
void HgPostsolveStack::SingletonRow::undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const {
  if (!solution.dual_valid) return;
  const HgBasisStatus s =
      statusFromDual(solution.col_dual[col], options.dual_feasibility_tolerance, basis, basis.col_status, col);
  const bool hasRow = rowExists(solution, row);
  if ((colLowerTightened && s == HgBasisStatus::kLower) || (colUpperTightened && s == HgBasisStatus::kUpper)) {
    if (hasRow) {
      solution.row_dual[row] = solution.col_dual[col] / coef;
      solution.col_dual[col] = 0;
      if (basis.valid) {
        // A negative coefficient swaps the sides. With coef -2 and a column dual of 6 at the lower
        // bound, the row dual is -3 and the row is at its upper side.
        const bool atLower = (s == HgBasisStatus::kLower && coef > 0) || (s == HgBasisStatus::kUpper && !(coef > 0));
        basis.row_status[row] = atLower ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
        basis.col_status[col] = HgBasisStatus::kBasic;
      }
    } else {
      // There is no row to take over the dual, so it is dropped and the column still leaves the
      // tightened bound.
      solution.col_dual[col] = 0;
      if (basis.valid) basis.col_status[col] = HgBasisStatus::kBasic;
    }
  } else if (hasRow) {
    solution.row_dual[row] = 0;
    if (basis.valid) basis.row_status[row] = HgBasisStatus::kBasic;
  }
}

// Restores the fixed value and rebuilds the reduced cost from the original cost and the current
// row duals. Those duals must therefore already be settled by the later reductions.
void HgPostsolveStack::FixedCol::undo(const HgOptions&, const std::vector<Nonzero>& colValues, HgSolution& solution,
                                      HgBasis& basis) const {
  solution.col_value[col] = fixValue;
  if (solution.dual_valid) {
    HgCDouble reducedCost = colCost;
    for (const Nonzero& nz : colValues)
      if (rowExists(solution, nz.index)) reducedCost -= solution.row_dual[nz.index] * nz.value;
    solution.col_dual[col] = static_cast<double>(reducedCost);
  }
  if (basis.valid) {
    // kNonbasic means the side was left open, and the sign of the reduced cost settles it. Cost 5
    // with an entry of 3 in a row with dual 2 gives -1, hence kUpper. Zero, or no duals at all,
    // gives kLower.
    HgBasisStatus status = fixType;
    if (status == HgBasisStatus::kNonbasic)
      status = (solution.dual_valid && solution.col_dual[col] >= 0) || !solution.dual_valid ? HgBasisStatus::kLower
                                                                                             : HgBasisStatus::kUpper;
    basis.col_status[col] = status;
  }
}

// A row that never binds has dual 0 and a basic slack.
void HgPostsolveStack::RedundantRow::undo(const HgOptions&, HgSolution& solution, HgBasis& basis) const {
  if (!rowExists(solution, row) || !solution.dual_valid) return;
  solution.row_dual[row] = 0;
  if (basis.valid) basis.row_status[row] = HgBasisStatus::kBasic;
}

// The row held its columns at their bounds, and their reduced costs may now have the wrong sign.
// The method finds the smallest shift of the row dual that repairs them all and makes the column
// that determines it basic.
void HgPostsolveStack::ForcingRow::undo(const HgOptions&, const std::vector<Nonzero>& rowValues, HgSolution& solution,
                                        HgBasis& basis) const {
  if (!solution.dual_valid) return;
  const double direction = rowType == RowType::kAtMost ? 1.0 : -1.0;
  int basicCol = -1;
  double delta = 0;
  for (const Nonzero& nz : rowValues) {
    const double z = solution.col_dual[nz.index];
    // For kAtMost this amounts to delta = min(0, smallest z / a); for other types it is the
    // maximum instead. With coefficients 1, 1, 2 and duals 2, -3, -8, delta goes 0, -3, -4, and
    // the duals end as 6, 1, 0.
    if ((z - nz.value * delta) * direction * nz.value < 0) {
      delta = z / nz.value;
      basicCol = nz.index;
    }
  }
  // No sign is wrong, so neither the duals nor the basis need a change.
  if (basicCol == -1) return;
  const bool hasRow = rowExists(solution, row);
  if (hasRow) solution.row_dual[row] += delta;
  for (const Nonzero& nz : rowValues)
    solution.col_dual[nz.index] = static_cast<double>(HgCDouble(solution.col_dual[nz.index]) - delta * nz.value);
  // Set explicitly, since the subtraction above may leave a rounding residue on the basic column.
  solution.col_dual[basicCol] = 0;
  if (basis.valid) {
    if (hasRow) basis.row_status[row] = rowType == RowType::kAtLeast ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    basis.col_status[basicCol] = HgBasisStatus::kBasic;
  }
}

// Chooses a column value that satisfies every removed row. It reads row_value as the amount each
// row leaves for this column, which ForcingColumnRemovedRow::undo writes, so those records have to
// be replayed before this one.
void HgPostsolveStack::ForcingColumn::undo(const HgOptions& options, const std::vector<Nonzero>& colValues,
                                           HgSolution& solution, HgBasis& basis) const {
  double best = colBound;
  int nonbasicRow = -1;
  HgBasisStatus rowStatus = HgBasisStatus::kNonbasic;
  for (const Nonzero& nz : colValues) {
    if (!rowExists(solution, nz.index)) continue;
    // With towardsUpper, colBound 0, amounts 6 and 5 and coefficients 2 and 1, the candidates are
    // 3 and 5. The largest wins, as the column can grow freely in that direction, and the row
    // behind it becomes the binding one.
    const double candidate = solution.row_value[nz.index] / nz.value;
    if (towardsUpper) {
      if (candidate > best) {
        best = candidate;
        nonbasicRow = nz.index;
        rowStatus = nz.value > 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
      }
    } else if (candidate < best) {
      best = candidate;
      nonbasicRow = nz.index;
      rowStatus = nz.value < 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    }
  }
  if (nonbasicRow != -1 && colIntegral) {
    const double tol = options.mip_feasibility_tolerance;
    // Rounding goes in the unbounded direction, so the rows stay satisfied: 4.3 becomes 5 when
    // moving up. The tolerance keeps a value just above 4 from jumping to 5.
    best = towardsUpper ? std::ceil(best - tol) : std::floor(best + tol);
  }
  solution.col_value[col] = best;
  if (!solution.dual_valid) return;
  solution.col_dual[col] = 0;
  if (basis.valid) {
    // No row asked for more than colBound, so the column stays nonbasic at that finite bound,
    // opposite the unbounded side.
    if (nonbasicRow == -1) {
      basis.col_status[col] = towardsUpper ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    } else {
      basis.col_status[col] = HgBasisStatus::kBasic;
      basis.row_status[nonbasicRow] = rowStatus;
    }
  }
}

// Stores the right-hand side minus the listed terms instead of the true activity: rhs 10 and an
// entry 3 with a column value of 2 leave 4. ForcingColumn::undo divides this amount by its
// coefficient.
void HgPostsolveStack::ForcingColumnRemovedRow::undo(const HgOptions&, const std::vector<Nonzero>& rowValues,
                                                     HgSolution& solution, HgBasis& basis) const {
  if (!rowExists(solution, row)) return;
  HgCDouble value = rhs;
  for (const Nonzero& nz : rowValues) value -= nz.value * solution.col_value[nz.index];
  solution.row_value[row] = static_cast<double>(value);
  if (solution.dual_valid) solution.row_dual[row] = 0;
  if (basis.valid) basis.row_status[row] = HgBasisStatus::kBasic;
}

// Splits the dual of a row that absorbed a parallel one. If the active side came from the
// duplicate, the multiplier moves to the duplicate and the kept row becomes basic; on an
// untightened side the duplicate is the slack one.
void HgPostsolveStack::DuplicateRow::undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const {
  if (!rowExists(solution, row) || !solution.dual_valid) return;
  const bool hasDup = rowExists(solution, duplicateRow);
  auto dupBasic = [&]() {
    if (!hasDup) return;
    solution.row_dual[duplicateRow] = 0;
    if (basis.valid) basis.row_status[duplicateRow] = HgBasisStatus::kBasic;
  };
  if (!rowLowerTightened && !rowUpperTightened) {
    dupBasic();
    return;
  }
  const HgBasisStatus t =
      statusFromDual(solution.row_dual[row], options.dual_feasibility_tolerance, basis, basis.row_status, row);
  if (t == HgBasisStatus::kZero || t == HgBasisStatus::kNonbasic) return;
  if ((t == HgBasisStatus::kUpper && rowUpperTightened) || (t == HgBasisStatus::kLower && rowLowerTightened)) {
    if (!hasDup) {
      solution.row_dual[row] = 0;
      if (basis.valid) basis.row_status[row] = HgBasisStatus::kBasic;
      return;
    }
    // With a dual of 6 at the lower side and scale -2, the duplicate gets -3 and sits at its upper
    // side, as a negative scale exchanges the sides.
    solution.row_dual[duplicateRow] = solution.row_dual[row] / duplicateRowScale;
    if (basis.valid) {
      if (t == HgBasisStatus::kUpper)
        basis.row_status[duplicateRow] = duplicateRowScale > 0 ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
      else
        basis.row_status[duplicateRow] = duplicateRowScale > 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
      basis.row_status[row] = HgBasisStatus::kBasic;
    }
    solution.row_dual[row] = 0;
    return;
  }
  dupBasic();
}

// Recovers a slack that was folded into the sides of its row. Unlike FreeColSubstitution, the row
// keeps its dual, and the status of the column is derived from that of the row.
void HgPostsolveStack::SlackColSubstitution::undo(const HgOptions&, const std::vector<Nonzero>& rowValues,
                                                  HgSolution& solution, HgBasis& basis) {
  double colCoef = 0;
  HgCDouble rowValue = 0;
  for (const Nonzero& nz : rowValues) {
    if (nz.index == col)
      colCoef = nz.value;
    else
      rowValue += nz.value * solution.col_value[nz.index];
  }
  const bool hasRow = rowExists(solution, row);
  if (hasRow) solution.row_value[row] = static_cast<double>(rowValue + colCoef * solution.col_value[col]);
  solution.col_value[col] = static_cast<double>((HgCDouble(rhs) - rowValue) / colCoef);
  if (!solution.dual_valid) return;
  if (hasRow) {
    solution.col_dual[col] = -solution.row_dual[row] / colCoef;
    if (basis.valid) {
      const HgBasisStatus rs = basis.row_status[row];
      // The row is an equation again and cannot be basic, so the slack takes its place and the
      // number of basic variables stays the same.
      if (rs == HgBasisStatus::kBasic) {
        basis.col_status[col] = HgBasisStatus::kBasic;
        basis.row_status[row] = solution.row_dual[row] < 0 ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
      } else if (rs == HgBasisStatus::kLower) {
        // A row at its lower side leaves the most room for the slack term. With y + s = 10 and s
        // in [0, 4], y ranges over [6, 10]; at y = 6, s is at its upper bound 4. A negative
        // coefficient reverses this.
        basis.col_status[col] = colCoef > 0 ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
      } else {
        basis.col_status[col] = colCoef > 0 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
      }
    }
  } else if (basis.valid) {
    basis.col_status[col] = HgBasisStatus::kNonbasic;
  }
}

// ---------------------------------------------------------------------------
// Duplicate columns

namespace {
// Shrinks the bounds of an integer column to integers: 0.3 becomes 1 as a lower bound, and an
// upper bound just under 3 within the tolerance becomes 3. Infinite bounds stay infinite.
void roundBounds(bool integral, double tol, double& lower, double& upper) {
  if (!integral) return;
  lower = std::ceil(lower - tol);
  upper = std::floor(upper + tol);
}
bool isFinite(double x) { return x >= -kFiniteMax && x <= kFiniteMax; }
// Steps of one integer walk; a wide or huge range stops here instead of running for ever.
constexpr int kMaxWalkSteps = 100000;
struct Walk {
  double start, step, limit;
};
// Starts at a finite bound where there is one and moves away from it. The limit is a value, not a
// number of steps; an open side gets 1000 or -1000.
Walk walkFor(double lo, double up) {
  const bool lf = isFinite(lo), uf = isFinite(up);
  if (!lf && !uf) return {0.0, 1.0, 1000.0};
  if (!lf) return {up, -1.0, -1000.0};
  if (!uf) return {lo, 1.0, 1000.0};
  return {lo, 1.0, up};
}
}  // namespace

// Checks that x + scale * y takes every value the merged column may take, so that a later split
// can succeed.
bool HgPostsolveStack::DuplicateColumn::okMerge(double tolerance) const {
  double xLo = colLower, xUp = colUpper, yLo = dupLower, yUp = dupUpper;
  roundBounds(colIntegral, tolerance, xLo, xUp);
  roundBounds(dupIntegral, tolerance, yLo, yUp);
  const double xLen = xUp - xLo, yLen = yUp - yLo;
  bool ok = true;
  if (scale == 0) ok = false;
  if (colIntegral && dupIntegral) {
    if (std::fabs(scale - std::round(scale)) > tolerance) ok = false;
    // For two integers the steps of y must not jump over the range of x. With x in [0, 1], scale 2
    // reaches 0, 1, 2, 3, while scale 3 misses 2 and is refused.
    if (std::fabs(scale) > xLen + 1 + tolerance) ok = false;
  } else if (colIntegral) {
    // With only x integer, scale * y has to cover the unit gap between neighbouring x values: a y
    // range of 0.25 needs a scale of at least 4 in magnitude.
    if (yLen == 0 || 1.0 / yLen > std::fabs(scale)) ok = false;
  } else if (dupIntegral) {
    // With only y integer, the continuous x must fill the gap between steps. An x range of 2 with
    // scale 3 leaves a hole.
    if (std::fabs(scale) > xLen) ok = false;
  }
  return ok;
}

void HgPostsolveStack::DuplicateColumn::transformToPresolvedSpace(std::vector<double>& primalSol) const {
  primalSol[col] = primalSol[col] + scale * primalSol[dupCol];
}

// Fallback of undo: searches a pair with X = x + s * y inside both ranges and integral where
// required. The solution is written only if the pair passes the final test; otherwise the values
// already there remain.
void HgPostsolveStack::DuplicateColumn::undoFix(const HgOptions& options, HgSolution& solution,
                                                double mergeValue) const {
  const double tolP = options.primal_feasibility_tolerance, tolI = options.mip_feasibility_tolerance;
  double xLo = colLower, xUp = colUpper, yLo = dupLower, yUp = dupUpper;
  roundBounds(colIntegral, tolI, xLo, xUp);
  roundBounds(dupIntegral, tolI, yLo, yUp);
  const double s = scale, X = mergeValue;
  double xv = 0, yv = 0;
  auto yFrom = [&](double x) { return static_cast<double>((HgCDouble(X) - x) / s); };
  auto xFrom = [&](double y) { return static_cast<double>(HgCDouble(X) - HgCDouble(s) * y); };
  auto walk = [&](const Walk& w, auto&& tryValue) {
    double v = w.start;
    for (int steps = 0; steps < kMaxWalkSteps; ++steps) {
      if (tryValue(v)) return;
      const double next = v + w.step;
      // The small margin lets the limit itself be tried: [0, 3] gives 0, 1, 2, 3. The last test
      // stops the walk where doubles are so large that adding 1 changes nothing.
      if ((w.step > 0 && next >= w.limit + 1e-8) || (w.step < 0 && next <= w.limit - 1e-8) || next == v) return;
      v = next;
    }
  };
  if (colIntegral) {
    // For X = 7, s = 2, x in [0, 1] and y in [0, 5], x = 0 gives y = 3.5, which an integer y
    // rejects, and x = 1 gives y = 3. If nothing fits, the last pair tried remains in xv and yv
    // and is left to the final test.
    walk(walkFor(xLo, xUp), [&](double v) {
      xv = v;
      yv = yFrom(v);
      return yv >= yLo - tolP && yv <= yUp + tolP && (!dupIntegral || std::fabs(yv - std::round(yv)) <= tolI);
    });
  } else if (dupIntegral) {
    walk(walkFor(yLo, yUp), [&](double v) {
      yv = v;
      xv = xFrom(v);
      return xv >= xLo - tolP && xv <= xUp + tolP;
    });
  } else if (!isFinite(dupLower) && !isFinite(dupUpper)) {
    xv = colLower > 0 ? colLower : 0.0;
    yv = yFrom(xv);
  } else {
    // Puts y at the finite bound that makes x smallest, or largest if that bound is infinite. If x
    // then passes its own bound, it is moved there and y takes the rest. With s = 1, X = 3, y in
    // [0, 5] and x >= 0, y = 5 gives x = -2, so the pair becomes x = 0, y = 3.
    bool smallest;
    if (s > 0) {
      yv = isFinite(dupUpper) ? dupUpper : dupLower;
      smallest = isFinite(dupUpper);
    } else {
      yv = isFinite(dupLower) ? dupLower : dupUpper;
      smallest = isFinite(dupLower);
    }
    xv = xFrom(yv);
    if (smallest && xv < colLower - tolP) {
      xv = colLower;
      yv = yFrom(xv);
      if ((s > 0 && yv < yLo - tolP) || (s < 0 && yv > yUp + tolP)) {
        // y now breaks its opposite bound, so x gives way by the primal tolerance.
        xv = colLower - tolP;
        yv = yFrom(xv);
      }
    } else if (!smallest && xv > colUpper + tolP) {
      xv = colUpper;
      yv = yFrom(xv);
      if ((s > 0 && yv > yUp + tolP) || (s < 0 && yv < yLo - tolP)) {
        xv = colUpper + tolP;
        yv = yFrom(xv);
      }
    }
  }
  const bool ok = xv >= xLo - tolP && xv <= xUp + tolP && yv >= yLo - tolP && yv <= yUp + tolP &&
                  (!colIntegral || std::fabs(xv - std::round(xv)) <= tolI) &&
                  (!dupIntegral || std::fabs(yv - std::round(yv)) <= tolI) && std::isfinite(xv) &&
                  std::isfinite(yv) &&
                  std::fabs(static_cast<double>(HgCDouble(xv) - (HgCDouble(X) - HgCDouble(s) * yv))) <= 1e-12;
  if (!ok) return;
  solution.col_value[col] = xv;
  solution.col_value[dupCol] = yv;
}

// Splits the merged value X = x + scale * y. A nonbasic merged column fixes both parts at bounds
// directly; otherwise x goes to a simple value, y takes the rest, and clamping, rounding and
// finally undoFix repair what does not fit.
void HgPostsolveStack::DuplicateColumn::undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const {
  const double tolP = options.primal_feasibility_tolerance, tolI = options.mip_feasibility_tolerance;
  const double X = solution.col_value[col];
  std::vector<double>& x = solution.col_value;
  // The duplicate is scale times the kept column, so its reduced cost scales alike: 3 with scale 2
  // gives 6.
  if (solution.dual_valid) solution.col_dual[dupCol] = solution.col_dual[col] * scale;
  if (basis.valid) {
    switch (basis.col_status[col]) {
      case HgBasisStatus::kLower:
        // The merged lower bound combines colLower with the y bound that makes scale * y smallest.
        // With x in [0, 4], y in [1, 3] and scale -2 it is 0 - 6, so y belongs at its upper bound.
        x[col] = colLower;
        if (scale > 0) {
          basis.col_status[dupCol] = HgBasisStatus::kLower;
          x[dupCol] = dupLower;
        } else {
          basis.col_status[dupCol] = HgBasisStatus::kUpper;
          x[dupCol] = dupUpper;
        }
        return;
      case HgBasisStatus::kUpper:
        x[col] = colUpper;
        if (scale > 0) {
          basis.col_status[dupCol] = HgBasisStatus::kUpper;
          x[dupCol] = dupUpper;
        } else {
          basis.col_status[dupCol] = HgBasisStatus::kLower;
          x[dupCol] = dupLower;
        }
        return;
      case HgBasisStatus::kZero:
        x[col] = 0;
        basis.col_status[dupCol] = HgBasisStatus::kZero;
        x[dupCol] = 0;
        return;
      default:
        break;
    }
  }
  if (isFinite(colLower))
    x[col] = colLower;
  else if (colUpper < 0)
    x[col] = colUpper;
  else
    x[col] = 0;
  // With X = 10, x = 0, scale 2 and y at most 3, this gives 5. Clamping then sets y to 3, and the
  // recomputation further down gives x = 10 - 6 = 4.
  const double v = static_cast<double>((HgCDouble(X) - x[col]) / scale);
  x[dupCol] = v;
  if (basis.valid) basis.col_status[dupCol] = HgBasisStatus::kNonbasic;
  bool recompute = false;
  if (v > dupUpper) {
    x[dupCol] = dupUpper;
    if (basis.valid) basis.col_status[dupCol] = HgBasisStatus::kUpper;
    recompute = true;
  } else if (v < dupLower) {
    x[dupCol] = dupLower;
    if (basis.valid) basis.col_status[dupCol] = HgBasisStatus::kLower;
    recompute = true;
  } else if (dupIntegral && std::fabs(v - std::round(v)) > tolI) {
    // x absorbs the fraction: X = 7 and scale 2 give 3.5, so y = 3 and x = 1.
    x[dupCol] = std::floor(v);
    x[col] = X - x[dupCol] * scale;
  } else if (basis.valid) {
    // Copied before the status of the kept column is overwritten: y inherits it and x becomes
    // nonbasic at the value chosen above.
    basis.col_status[dupCol] = basis.col_status[col];
    if (isFinite(colLower)) {
      basis.col_status[col] = HgBasisStatus::kLower;
    } else if (colUpper <= 0) {
      basis.col_status[col] = HgBasisStatus::kUpper;
    } else {
      basis.col_status[col] = HgBasisStatus::kZero;
      if (isFinite(colUpper))
        std::printf("PostsolveStack::DuplicateColumn::undo Col is nonbasic at zero with upper bound of %g\n", colUpper);
    }
  }
  if (recompute) {
    x[col] = X - x[dupCol] * scale;
    // Clamping y can leave an integer x fractional. With X = 10, scale 2 and y at its bound 3.25,
    // x = 3.5 is raised to 4 and y becomes 3. If this pushes y out of its range, the test below
    // notices.
    if (colIntegral && !dupIntegral) {
      x[col] = std::ceil(x[col] - tolI);
      x[dupCol] = static_cast<double>((HgCDouble(X) - x[col]) / scale);
    }
  }
  // Bounds are tested with the integrality tolerance and the sum with the primal one.
  const bool accepted = x[dupCol] >= dupLower - tolI && x[dupCol] <= dupUpper + tolI && x[col] >= colLower - tolI &&
                        x[col] <= colUpper + tolI && std::fabs(scale * x[dupCol] + x[col] - X) <= tolP;
  if (accepted) return;
  undoFix(options, solution, X);
  if (!basis.valid) return;
  // The statuses set earlier belong to the rejected split, so they are chosen again from the
  // values. Every path from here leaves one of the two columns basic: the kept one if y sits on a
  // bound or is free at zero, else the duplicate.
  auto near = [&](double a, double b) { return a >= b - tolP && a <= b + tolP; };
  if (!isFinite(dupLower) && !isFinite(dupUpper)) {
    if (x[dupCol] == 0) {
      basis.col_status[col] = HgBasisStatus::kBasic;
      basis.col_status[dupCol] = HgBasisStatus::kZero;
      return;
    }
  } else if (near(x[dupCol], dupLower)) {
    basis.col_status[col] = HgBasisStatus::kBasic;
    basis.col_status[dupCol] = HgBasisStatus::kLower;
    return;
  } else if (near(x[dupCol], dupUpper)) {
    basis.col_status[col] = HgBasisStatus::kBasic;
    basis.col_status[dupCol] = HgBasisStatus::kUpper;
    return;
  }
  basis.col_status[dupCol] = HgBasisStatus::kBasic;
  if (near(x[col], colLower))
    basis.col_status[col] = HgBasisStatus::kLower;
  else if (near(x[col], colUpper))
    basis.col_status[col] = HgBasisStatus::kUpper;
  else
    basis.col_status[col] = HgBasisStatus::kNonbasic;
}

}  // namespace presolve
}  // namespace vavo
