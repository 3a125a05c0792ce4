// Update engine: trivial presolve, flush of queued changes and compression.
#include <cmath>

#include <oneapi/tbb/parallel_invoke.h>

#include "presolve/dizo_param.hpp"
#include "presolve/presolve_method.hpp"
#include "presolve/problem_update.hpp"

namespace ppl {

// Bounds are settled first, then activities are computed from them, then rows are tested against
// those activities; only after that are fixed columns and redundant rows erased from the matrix.
// Singleton rows and changed activities found on the way are worked off before a last flush. An
// infeasible or unbounded outcome returns at once and leaves the lists, states and matrix as they
// stand.
PresolveStatus ProblemUpdate::trivialPresolve() {
  if (dizo_param::get_int(dizo_param::dual_reduct_mode) != 0) {
    problem.locks.assign(static_cast<size_t>(problem.getNCols()), Locks{});
    problem.recomputeLocks();
  }
  PresolveStatus status = trivialColumnPresolve();
  if (status == PresolveStatus::UNBOUNDED_OR_INFEASIBLE || status == PresolveStatus::INFEASIBLE) return status;
  // Computed only after the column pass, so that the row tests see the rounded bounds instead of
  // the input ones.
  problem.rowActivities.resize(static_cast<size_t>(problem.getNRows()));
  problem.recomputeAllActivities();
  status = trivialRowPresolve();
  if (status == PresolveStatus::UNBOUNDED_OR_INFEASIBLE || status == PresolveStatus::INFEASIBLE) return status;
  removeFixedCols();
  problem.constraintMatrix.deleteRowsAndCols(redundantRows, deletedCols, problem.rowActivities, singletonRows,
                                             singletonColumns, emptyColumns);
  // The size is read again on each round, so a row appended while an earlier one is removed is
  // still handled.
  for (size_t k = 0; k < singletonRows.size(); ++k) {
    if (removeSingletonRow(singletonRows[k]) == PresolveStatus::INFEASIBLE) return PresolveStatus::INFEASIBLE;
  }
  singletonRows.clear();
  // Deleting rows and columns may have changed the size of a listed column, so only those that
  // still have exactly one entry stay.
  if (!singletonColumns.empty()) {
    size_t kept = 0;
    for (size_t k = 0; k < singletonColumns.size(); ++k) {
      const int c = singletonColumns[k];
      if (problem.constraintMatrix.columnSizes[c] == 1) singletonColumns[kept++] = c;
    }
    const int removed = static_cast<int>(singletonColumns.size() - kept);
    singletonColumns.resize(kept);
    firstNewSingletonCol = std::max(0, firstNewSingletonCol - removed);
  }
  status = checkChangedActivities();
  if (status == PresolveStatus::UNBOUNDED_OR_INFEASIBLE || status == PresolveStatus::UNBOUNDED ||
      status == PresolveStatus::INFEASIBLE)
    return status;
  // Singleton rows and activity checks can tighten or fix further columns, so the queues are
  // worked off once more before the states are reset.
  const PresolveStatus f = flush(true);
  if (f == PresolveStatus::UNBOUNDED_OR_INFEASIBLE || f == PresolveStatus::INFEASIBLE) return f;
  // Must come before compression: compress only resizes rowState and colState and does not move
  // their entries to the new indices.
  clearStates();
  check_and_compress();
  return status;
}

// One pass that rounds integral bounds, flags huge ones, fixes columns with equal bounds and tries
// dual fixing. Columns left unchanged are sorted into the empty and singleton lists, which are
// rebuilt from nothing here.
PresolveStatus ProblemUpdate::trivialColumnPresolve() {
  emptyColumns.clear();
  singletonColumns.clear();
  firstNewSingletonCol = 0;
  VariableDomains& d = problem.variableDomains;
  const int n = problem.getNCols();
  PresolveStatus status = PresolveStatus::UNCHANGED;
  for (int c = 0; c < n; ++c) {
    ColFlags& f = d.columnFlags[c];
    if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn)) continue;
    // An integral column can take no value between its bound and the next integer inwards. Bounds
    // of 0.3 and 0.7 become 1 and 0, which the crossing test below reports as infeasible.
    if (f.test(ColFlag::IntegralColumn)) {
      if (!f.test(ColFlag::LowerBoundInfinite)) {
        const double r = safe_ceil(d.lowerBounds[c]);
        if (r != d.lowerBounds[c]) {
          d.lowerBounds[c] = r;
          ++statistics.bound_changes;
        }
      }
      if (!f.test(ColFlag::UpperBoundInfinite)) {
        const double r = safe_floor(d.upperBounds[c]);
        if (r != d.upperBounds[c]) {
          d.upperBounds[c] = r;
          ++statistics.bound_changes;
        }
      }
    }
    // Tested after rounding, so the flag describes the bound that is kept.
    if (!f.test(ColFlag::LowerBoundInfinite) && num.hugeMagnitude(d.lowerBounds[c])) f.set(ColFlag::LowerBoundHuge);
    if (!f.test(ColFlag::UpperBoundInfinite) && num.hugeMagnitude(d.upperBounds[c])) f.set(ColFlag::UpperBoundHuge);
    if (!f.test(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite)) {
      if (d.upperBounds[c] < d.lowerBounds[c]) return PresolveStatus::INFEASIBLE;
      // The comparison is exact: nearly equal bounds do not fix the column here. A fixed column
      // skips dual fixing and enters neither the singleton nor the empty list.
      if (d.lowerBounds[c] == d.upperBounds[c]) {
        f.set(ColFlag::FixedColumn);
        countFixedColumn(c);
        status = PresolveStatus::REDUCED;
        continue;
      }
    }
    const PresolveStatus r =
        apply_dualfix(d.lowerBounds, d.upperBounds, d.columnFlags, problem.objective.coefficients, problem.locks, c);
    if (r == PresolveStatus::UNBOUNDED_OR_INFEASIBLE) return r;
    // Columns that dual fixing changed are not listed, since their size no longer says what is
    // left to do with them.
    if (r == PresolveStatus::UNCHANGED) {
      const int size = problem.constraintMatrix.columnSizes[c];
      if (size == 0) emptyColumns.push_back(c);
      else if (size == 1) singletonColumns.push_back(c);
    } else {
      status = PresolveStatus::REDUCED;
    }
  }
  return status;
}

// Settles empty and singleton rows directly and passes longer ones to checkRowSides. It relies on
// activities that match the current bounds.
PresolveStatus ProblemUpdate::trivialRowPresolve() {
  ConstraintMatrix& cm = problem.constraintMatrix;
  const int m = problem.getNRows();
  PresolveStatus status = PresolveStatus::UNCHANGED;
  for (int r = 0; r < m; ++r) {
    RowFlags& f = cm.rowFlags[r];
    const int size = cm.rowSizes[r];
    // An empty row has activity 0, so its sides must enclose 0 up to the feasibility tolerance.
    // With a left side of 3 the row would demand 3 <= 0, and the problem is infeasible.
    if (size == 0) {
      if ((!f.test(RowFlag::LeftSideInfinite) && num.feasGreater(cm.leftSides[r], 0.0)) ||
          (!f.test(RowFlag::RightSideInfinite) && num.feasLess(cm.rightSides[r], 0.0))) {
        certificate->infeasible();
        return PresolveStatus::INFEASIBLE;
      }
      f.set(RowFlag::RedundantRow);
      // A size of -1 tells a removed row from one that is merely empty, which has size 0.
      cm.rowSizes[r] = -1;
      if (postsolveStorage.full()) {
        postsolveStorage.pushPair(postsolveStorage.inputRowIndex[r], 0.0);
        postsolveStorage.finishRecord(ReductionType::REDUNDANT_ROW);
      }
      status = PresolveStatus::REDUCED;
      continue;
    }
    if (size == 1) {
      const PresolveStatus s = removeSingletonRow(r);
      if (s == PresolveStatus::INFEASIBLE) return s;
      status = PresolveStatus::REDUCED;
      continue;
    }
    // Both are left without a value here and are read after the infeasible exit, so checkRowSides
    // has to set them on every other return.
    bool sideChanged;
    bool redundant;
    const PresolveStatus s = checkRowSides(r, true, sideChanged, redundant);
    if (s == PresolveStatus::INFEASIBLE) return s;
    status = max_status(status, s);
    if (redundant) continue;
    if (sideChanged) {
      cleanupSmallCoefficients(r);
      continue;
    }
    if (!f.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::EqualityRow) &&
        cm.leftSides[r] == cm.rightSides[r])
      f.set(RowFlag::EqualityRow);
    cleanupSmallCoefficients(r);
  }
  // Queued coefficient changes are written after the loop, and before the caller erases rows and
  // columns from the matrix.
  if (!matrixBuffer.empty()) flushChangedCoeffs();
  return status;
}

// Moves the contribution of each fixed column into the row sides and the objective offset. It has
// to run before deleteRowsAndCols, because it reads the coefficients that call erases. With 2x + y
// <= 10 and x fixed at 3, the share is 6 and y <= 4 remains.
void ProblemUpdate::removeFixedCols() {
  ConstraintMatrix& cm = problem.constraintMatrix;
  VariableDomains& d = problem.variableDomains;
  // The shares of a row's fixed columns leave its sides summed together: taken one by one, 3e-5 x0 at
  // x0 = -2 was lost to the rounding of a side of -5e12 before -1e12 x1 at x1 = 5 brought it near 0.
  std::vector<int> shifted, leaving;
  // The first touch of a row starts both sums at its current sides and notes the row in shifted.
  // Later touches add to the same sums, so several fixed columns of one row are rounded together
  // at the end.
  auto shares = [&](int r) -> std::pair<CompensatedSum, CompensatedSum>& {
    if (sideShares.size() < cm.leftSides.size()) sideShares.resize(cm.leftSides.size());
    auto& entry = sideShares[r];
    if (!entry.first) {
      entry.first = true;
      entry.second = {};
      entry.second.first.add(cm.leftSides[r]);
      entry.second.second.add(cm.rightSides[r]);
      shifted.push_back(r);
    }
    return entry.second;
  };
  for (int c : deletedCols) {
    const ColFlags f = d.columnFlags[c];
    // The value is read from the lower bound, so both bounds have to be finite. Eliminated columns
    // are passed over as well.
    if (!f.test(ColFlag::FixedColumn) || f.test(ColFlag::EliminatedColumn) ||
        f.test(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite))
      continue;
    const SparseVectorView col = cm.getColumnCoefficients(c);
    // Stored before the cost is set to zero below, and also for the value 0, because postsolve
    // needs a record of each column that leaves.
    postsolveStorage.storeFixedCol(c, d.lowerBounds[c], col, problem.objective.coefficients);
    const double v = d.lowerBounds[c];
    // A column at 0 shifts no side, no activity and no offset, so it is not needed in leaving
    // either.
    if (v == 0) continue;
    leaving.push_back(c);
    double& cost = problem.objective.coefficients[c];
    if (cost != 0) {
      problem.objective.offset += v * cost;
      cost = 0.0;
    }
    for (int k = 0; k < col.length; ++k) {
      const int r = col.indices[k];
      RowFlags& rf = cm.rowFlags[r];
      if (rf.test(RowFlag::RedundantRow)) continue;
      const double s = v * col.values[k];
      RowActivity& act = problem.rowActivities[r];
      // A fixed column adds the same share to the smallest and the largest activity, so both drop
      // by it.
      act.minActivity -= s;
      act.maxActivity -= s;
      auto& [lhs, rhs] = shares(r);
      if (!rf.test(RowFlag::LeftSideInfinite)) lhs.add(-s);
      if (!rf.test(RowFlag::RightSideInfinite)) rhs.add(-s);
    }
  }
  for (int r : shifted) {
    RowFlags& rf = cm.rowFlags[r];
    auto& [lhs, rhs] = sideShares[r].second;
    // Resetting the mark lets the next call reuse the vector without clearing it: the next first
    // touch starts the sums anew.
    sideShares[r].first = false;
    if (!rf.test(RowFlag::LeftSideInfinite)) cm.leftSides[r] = lhs.get();
    if (!rf.test(RowFlag::RightSideInfinite)) cm.rightSides[r] = rhs.get();
    // Two finite sides may become equal once the shares are rounded into them, so the equality
    // flag is renewed here.
    if (!rf.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::EqualityRow) &&
        cm.leftSides[r] == cm.rightSides[r])
      rf.set(RowFlag::EqualityRow);
  }
  if (shifted.empty()) return;
  // Their activities are summed afresh from the columns that stay: the share 1e9 x2 at x2 = 1 taken
  // out of them left its rounding (1e-7) behind, and a coefficient strengthened from that activity
  // beside 3e-5 x3 turned x3 >= 1 into x3 >= 1.00136.
  std::vector<char> gone(d.lowerBounds.size(), 0);
  // The leaving columns are still in the matrix at this point and have to be skipped by hand in
  // the sums below. Columns fixed at 0 are not marked, but they add nothing.
  for (int c : leaving) gone[c] = 1;
  for (int r : shifted) {
    if (cm.rowFlags[r].test(RowFlag::RedundantRow)) continue;
    const SparseVectorView row = cm.getRowCoefficients(r);
    double lo = 0.0, up = 0.0;
    for (int k = 0; k < row.length; ++k) {
      const int c = row.indices[k];
      if (gone[c]) continue;
      const double a = row.values[k];
      const ColFlags f = d.columnFlags[c];
      // Unusable bounds stay out of the sums. Only the two finite parts are rewritten below; the
      // other members of the activity keep their values.
      const bool lbUsable = !f.test_mask(kLbUseless), ubUsable = !f.test_mask(kUbUseless);
      // A negative coefficient is smallest at the upper bound. For a = -2 and x in [1, 4], lo gets
      // -8 and up gets -2.
      if (a < 0) {
        if (ubUsable) lo += a * d.upperBounds[c];
        if (lbUsable) up += a * d.lowerBounds[c];
      } else {
        if (lbUsable) lo += a * d.lowerBounds[c];
        if (ubUsable) up += a * d.upperBounds[c];
      }
    }
    RowActivity& act = problem.rowActivities[r];
    act.minActivity = lo;
    act.maxActivity = up;
  }
}

// A column without entries matters only to the objective, so the sign of its cost picks its value:
// the lower bound for a positive cost, the upper for a negative one, and for a negligible cost the
// value in its domain nearest to 0.
PresolveStatus ProblemUpdate::removeEmptyColumns() {
  const int mode = dizo_param::get_int(dizo_param::dual_reduct_mode);
  if (mode == 0 || emptyColumns.empty()) return PresolveStatus::UNCHANGED;
  ConstraintMatrix& cm = problem.constraintMatrix;
  VariableDomains& d = problem.variableDomains;
  std::vector<double>& obj = problem.objective.coefficients;
  const double eps = num.epsilon;
  for (int c : emptyColumns) {
    // The list may be stale; a column whose size is no longer 0 is not handled here.
    if (cm.columnSizes[c] != 0) continue;
    const double cost = obj[c];
    // In mode 1 a column with negligible cost stays, since fixing it would choose one among
    // equally good values.
    if (mode == 1 && std::fabs(cost) <= eps) continue;
    ColFlags& f = d.columnFlags[c];
    if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn)) {
      cm.columnSizes[c] = -1;
      continue;
    }
    const bool lInf = f.test(ColFlag::LowerBoundInfinite);
    const bool uInf = f.test(ColFlag::UpperBoundInfinite);
    const double lb = d.lowerBounds[c];
    const double ub = d.upperBounds[c];
    double x;
    // Both lambdas capture x by reference, so x has to be assigned before either is called. They
    // record the move of a bound for postsolve and the proof log but do not write the bound
    // itself.
    auto recordLower = [&]() {
      postsolveStorage.storeVarBoundChange(true, c, lb, lInf, x);
      certificate->change_lower_bound(x, c, problem, colIndex(), matrixBuffer, DualReasoning);
    };
    auto recordUpper = [&]() {
      postsolveStorage.storeVarBoundChange(false, c, ub, uInf, x);
      certificate->change_upper_bound(x, c, problem, colIndex(), matrixBuffer, DualReasoning);
    };
    if (cost > eps) {
      // The cost pulls towards an infinite bound: the objective falls without limit if the rest of
      // the problem is feasible, so the two outcomes cannot be told apart here.
      if (lInf) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      x = lb;
      // The lower bound already equals x, so only the upper one has to move.
      recordUpper();
    } else if (cost < -eps) {
      if (uInf) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
      x = ub;
      recordLower();
    } else if (uInf || ub >= -eps) {
      x = (!lInf && lb > eps) ? lb : 0.0;
      if (lInf || std::fabs(lb - x) > eps) recordLower();
      if (uInf || std::fabs(ub - x) > eps) recordUpper();
    } else {
      x = ub;
      if (lInf || std::fabs(lb - x) > eps) recordLower();
    }
    // The column has no entries, hence the empty view. The call comes before the cost is cleared,
    // as the objective is passed along.
    postsolveStorage.storeFixedCol(c, x, SparseVectorView{}, obj);
    if (cost != 0) {
      problem.objective.offset += cost * x;
      obj[c] = 0.0;
    }
    f.set(ColFlag::FixedColumn);
    ++statistics.deleted_cols;
    if (f.test(ColFlag::IntegralColumn)) --problem.integralColumnCount;
    else --problem.continuousColumnCount;
    cm.columnSizes[c] = -1;
  }
  emptyColumns.clear();
  return PresolveStatus::REDUCED;
}

// Works off the queues in an order where each step feeds the next: coefficient changes can create
// singleton rows, these can change bounds and activities, and fixed columns must reach the sides
// before their entries are deleted. Empty columns come last, since the deletion can add to them.
PresolveStatus ProblemUpdate::flush(bool cleanChangedActivities) {
  if (!matrixBuffer.empty()) flushChangedCoeffs();
  for (size_t k = 0; k < singletonRows.size(); ++k) {
    if (removeSingletonRow(singletonRows[k]) == PresolveStatus::INFEASIBLE) return PresolveStatus::INFEASIBLE;
  }
  singletonRows.clear();
  if (checkChangedActivities() == PresolveStatus::INFEASIBLE) return PresolveStatus::INFEASIBLE;
  if (cleanChangedActivities) {
    const std::vector<RowFlags>& rf = problem.constraintMatrix.rowFlags;
    // Keeps the order of the rows that stay and drops redundant ones, which need no further
    // activity check.
    auto clean = [&](std::vector<int>& v) {
      size_t kept = 0;
      for (int r : v)
        if (!rf[r].test(RowFlag::RedundantRow)) v[kept++] = r;
      v.resize(kept);
    };
    clean(changedActivities);
    clean(activitiesToCheck);
  }
  removeFixedCols();
  problem.constraintMatrix.deleteRowsAndCols(redundantRows, deletedCols, problem.rowActivities, singletonRows,
                                             singletonColumns, emptyColumns);
  {
    // firstNewSingletonCol splits older entries from new ones, so it becomes the number of older
    // entries that survive. With sizes 1, 0, 1, 1 and a split at 2, three columns stay and the
    // split moves to 1.
    size_t kept = 0;
    int keptBefore = 0;
    for (size_t k = 0; k < singletonColumns.size(); ++k) {
      const int c = singletonColumns[k];
      if (problem.constraintMatrix.columnSizes[c] == 1) {
        singletonColumns[kept++] = c;
        if (static_cast<int>(k) < firstNewSingletonCol) ++keptBefore;
      }
    }
    singletonColumns.resize(kept);
    firstNewSingletonCol = keptBefore;
  }
  if (removeEmptyColumns() == PresolveStatus::UNBOUNDED_OR_INFEASIBLE) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
  return PresolveStatus::REDUCED;
}

// Writes the queued coefficients into the matrix. For each changed entry the callback adjusts the
// row's activity from the old and new value, so the activities need no full recomputation.
void ProblemUpdate::flushChangedCoeffs() {
  VariableDomains& d = problem.variableDomains;
  ConstraintMatrix& cm = problem.constraintMatrix;
  auto onChange = [&](int row, int col, double oldValue, double newValue) {
    const SparseVectorView view = cm.getRowCoefficients(row);
    update_activity_after_coeffchange(d.lowerBounds[col], d.upperBounds[col], d.columnFlags[col], oldValue, newValue,
                                      problem.rowActivities[row], view.length, view.indices, view.values,
                                      d.lowerBounds, d.upperBounds, d.columnFlags, num,
                                      [&](ActivityChange side, RowActivity& act) { update_activity(side, row, act); });
    ++statistics.coef_changes;
  };
  cm.changeCoefficients(matrixBuffer, singletonRows, singletonColumns, emptyColumns, problem.rowActivities, onChange);
  // Emptied so that the next flush does not apply the same changes again.
  matrixBuffer.clear();
}

void ProblemUpdate::check_and_compress() {
  const double factor = dizo_param::get_double(dizo_param::compress_factor);
  if (factor == 0) return;
  const int n = problem.getNCols();
  const int m = problem.getNRows();
  // Compresses once the active share of columns or rows falls below the factor. With a factor of
  // 0.8 and 1000 columns, this happens below 800 active ones. A dimension of 100 or less does not
  // trigger it.
  if ((n > 100 && n * factor > getNActiveCols()) || (m > 100 && m * factor > getNActiveRows())) compress(false);
}

// The problem is compressed first and yields the maps from old to new indices. Everything else
// that stores row or column indices is then remapped by them; an index list left out here would
// point at wrong rows or columns afterwards.
void ProblemUpdate::compress(bool full) {
  if (getNActiveCols() == problem.getNCols() && getNActiveRows() == problem.getNRows() && !full) return;
  const std::pair<std::vector<int>, std::vector<int>> maps = problem.compress(full);
  const std::vector<int>& rowMap = maps.first;
  const std::vector<int>& colMap = maps.second;
  rowState.resize(static_cast<size_t>(problem.getNRows()));
  colState.resize(static_cast<size_t>(problem.getNCols()));
  auto shrink = [full](std::vector<int>& v) {
    if (full) v.shrink_to_fit();
  };
  // The tasks may run at the same time because each changes its own containers and they share only
  // the maps, which they read. A new task must not touch what another one writes.
  oneapi::tbb::parallel_invoke(
      [&]() {
        compress_index_vector(rowMap, randomRowPerm);
        shrink(randomRowPerm);
      },
      [&]() {
        compress_index_vector(colMap, randomColPerm);
        shrink(randomColPerm);
        // Derived from randomColPerm, so it has to follow the remapping of that vector within the
        // same task.
        placeColumns();
        shrink(randomColPlace);
      },
      [&]() { postsolveStorage.compress(rowMap, colMap, full); },
      [&]() {
        compress_index_vector(rowMap, changedActivities);
        shrink(changedActivities);
      },
      [&]() {
        compress_index_vector(rowMap, activitiesToCheck);
        shrink(activitiesToCheck);
      },
      [&]() {
        compress_index_vector(rowMap, singletonRows);
        shrink(singletonRows);
      },
      [&]() { certificate->compress(rowMap, colMap, full); },
      [&]() {
        const size_t before = singletonColumns.size();
        compress_index_vector(colMap, singletonColumns);
        firstNewSingletonCol = std::max(0, firstNewSingletonCol - static_cast<int>(before - singletonColumns.size()));
        shrink(singletonColumns);
      },
      [&]() {
        compress_index_vector(colMap, emptyColumns);
        shrink(emptyColumns);
      },
      [&]() {
        for (PresolveMethod* method : presolveMethods) method->compress(rowMap, colMap);
      });
  // The problem's dimensions no longer include the deleted columns and rows, so the active counts
  // must start from here. After 300 of 1000 columns are dropped, 700 - (300 - 300) gives 700;
  // without this the 300 would be subtracted twice.
  lastCompressDeletedCols = statistics.deleted_cols;
  lastCompressDeletedRows = statistics.deleted_rows;
}

}  // namespace ppl
