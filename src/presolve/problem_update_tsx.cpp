// Update engine: applying transactions of proposed reductions, merging parallel columns, dual fixing.
#include <algorithm>
#include <cmath>

#include "presolve/dizo_param.hpp"
#include "presolve/problem_update.hpp"

namespace ppl {

namespace {

// Outcome codes that the apply methods hand back through applyTransaction. kApplied also covers
// records that needed no change, and kInfeasible is returned as soon as a bound or side
// contradicts its opposite.
constexpr int kApplied = 0;
constexpr int kRejected = 1;
constexpr int kPostponed = 2;
constexpr int kInfeasible = 3;

}  // namespace

// Scans the whole transaction before any record is applied, so a conflict found here leaves the
// problem untouched. A negative row holds the opcode of a column operation and a negative col that
// of a row operation; records with both indices nonnegative are coefficient changes and pass
// unchecked.
int ProblemUpdate::checkTransactionConflicts(const Reduction* first, const Reduction* last) const {
  for (const Reduction* r = first; r != last; ++r) {
    if (r->row < 0) {
      // One substitution record is enough to postpone the complete transaction, including its
      // other records. The scan stops at the first hit, so record order decides whether the answer
      // is kPostponed or kRejected.
      if ((r->row == AGGREGATE || r->row == AFFINE_REPLACE) && postponeSubstitutions) return kPostponed;
      // The two column locks test different marks: this one looks at BoundsModified, LOCK_COL at
      // Modified. A reduction that relies on both the bounds and the entries of a column has to
      // carry both records.
      if (r->row == LOCK_COL_BOUNDS && colState[r->col].test(State::BoundsModified)) return kRejected;
      if (r->row == LOCK_COL && colState[r->col].test(State::Modified)) return kRejected;
    } else if (r->col < 0) {
      if (r->col == SPARSIFY && postponeSubstitutions) return kPostponed;
      if (r->col == LOCK_ROW && rowState[r->row].test(State::Modified, State::BoundsModified)) return kRejected;
    }
  }
  return kApplied;
}

int ProblemUpdate::applyTransaction(const Reduction* first, const Reduction* last, ArgumentType argument) {
  const int conflict = checkTransactionConflicts(first, last);
  if (conflict != kApplied) return conflict;
  certificate->start_transaction();
  ConstraintMatrix& cm = problem.constraintMatrix;
  // The helpers take rec by reference, because some operations span several records and move it to
  // the last one they consumed; the increment here then lands on the next unread record.
  for (const Reduction* rec = first; rec != last; ++rec) {
    int outcome = kApplied;
    if (rec->row >= 0 && rec->col >= 0) {
      const int row = rec->row;
      const int col = rec->col;
      // These marks are what the lock tests in checkTransactionConflicts read, so a later
      // transaction that locked this row or column is rejected.
      markRow(row, State::Modified);
      markCol(col, State::Modified);
      // The record is two pairs closed by finishRecord: the row with the new value, then the
      // column with 0.0. Indices go through the input index tables, so they refer to the numbering
      // of the input problem.
      if (postsolveStorage.full()) {
        postsolveStorage.pushPair(postsolveStorage.inputRowIndex[row], rec->value);
        postsolveStorage.pushPair(postsolveStorage.inputColumnIndex[col], 0.0);
        postsolveStorage.finishRecord(ReductionType::COEFFICIENT_CHANGE);
      }
      const SparseVectorView view = cm.getRowCoefficients(row);
      // An entry already stored in the row is queued in matrixBuffer, while a position that has no
      // entry yet goes straight to change_coefficient. The search is linear and needs no sorted
      // indices.
      const bool present = std::find(view.indices, view.indices + view.length, col) != view.indices + view.length;
      if (present) {
        matrixBuffer.addEntry(row, col, rec->value);
      } else if (!cm.change_coefficient(num, row, col, rec->value, problem.variableDomains, intBuffer, realBuffer,
                                        changedActivities, problem.rowActivities, statistics.rounds)) {
        return kRejected;
      }
      ++statistics.requested_coef_changes;
      // Tells the certificate whether another coefficient change follows directly: a run of three
      // gives true, true, false. The test against last comes first, so rec[1] is not read past the
      // end.
      const bool more = rec + 1 != last && rec[1].row >= 0 && rec[1].col >= 0;
      certificate->change_matrix_entry(row, col, rec->value, cm.getRowCoefficients(row), cm.rowFlags[row],
                                       cm.leftSides[row], cm.rightSides[row], certificateNames(), colIndex(), more,
                                       argument);
    } else if (rec->row < 0) {
      outcome = applyColReduction(rec, last, argument);
    } else {
      outcome = applyRowReduction(rec, first, last, argument);
    }
    if (outcome != kApplied) return outcome;
  }
  certificate->end_transaction(problem, colIndex(), dirtyRowStates);
  // Called once all records have been applied and the certificate transaction is closed. The
  // relaxed load makes reading the pointer atomic but orders no other memory.
  if (auto* observer = debug::transaction_observer.load(std::memory_order_relaxed)) observer(*this);
  return kApplied;
}

// Handles records whose col is an opcode. It needs first to look back at the preceding record for
// the parallel-row cases, and last to bound the records that SPARSIFY consumes.
int ProblemUpdate::applyRowReduction(const Reduction*& rec, const Reduction* first, const Reduction* last,
                                     ArgumentType argument) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  const int r = rec->row;
  RowFlags& f = cm.rowFlags[r];
  const double v = rec->value;
  switch (rec->col) {
    case CHANGE_LHS:
    case CHANGE_RHS: {
      const bool lhsSide = rec->col == CHANGE_LHS;
      markRow(r, State::BoundsModified);
      const RowFlag own = lhsSide ? RowFlag::LeftSideInfinite : RowFlag::RightSideInfinite;
      const RowFlag other = lhsSide ? RowFlag::RightSideInfinite : RowFlag::LeftSideInfinite;
      // A side going from infinite to finite makes the row restrict its columns in a direction it
      // did not before, so they are marked too. Moving a side that is already finite marks just
      // the row.
      if (f.test(own)) {
        const SparseVectorView view = cm.getRowCoefficients(r);
        for (int k = 0; k < view.length; ++k) markCol(view.indices[k], State::Modified);
      }
      double& mine = lhsSide ? cm.leftSides[r] : cm.rightSides[r];
      const double theirs = lhsSide ? cm.rightSides[r] : cm.leftSides[r];
      // A side is compared with its opposite only if that one is finite, since the number stored
      // for an infinite side means nothing. For example, a new left side of 5 against a right side
      // of 3 is infeasible.
      if (!f.test(other) && (lhsSide ? num.feasGreater(v, theirs) : num.feasGreater(theirs, v))) return kInfeasible;
      // Has to run before the side is overwritten: it receives the old value through mine and the
      // old infinite flag, which is unset a few lines below.
      postsolveStorage.storeRowBoundChange(lhsSide, r, v, false, mine, f.test(own));
      if (lhsSide)
        certificate->change_lhs(r, v, cm.getRowCoefficients(r), certificateNames(), colIndex(), argument);
      else
        certificate->change_rhs(r, v, cm.getRowCoefficients(r), certificateNames(), colIndex(), argument);
      f.unset(own);
      // Nearly equal sides are made exactly equal, so that an equality row has one value on both
      // sides. If epsilon were 1e-9, a new left side of 3.9999999999 against a right side of 4
      // would be stored as 4.
      if (!f.test(other) && std::fabs(v - theirs) <= num.epsilon) {
        mine = theirs;
        f.set(RowFlag::EqualityRow);
      } else {
        mine = v;
        if (!f.test(other) && v == theirs) f.set(RowFlag::EqualityRow);
        else f.unset(RowFlag::EqualityRow);
      }
      ++statistics.side_changes;
      return kApplied;
    }
    case MARK_REDUNDANT:
      // A repeated record for the same row does nothing and sets no mark, so it cannot cause
      // further lock conflicts.
      if (!f.test(RowFlag::RedundantRow)) {
        markRow(r, State::BoundsModified);
        markRowRedundant(r, argument);
      }
      return kApplied;
    case RHS_TO_INFINITY:
    case LHS_TO_INFINITY: {
      const bool lhsSide = rec->col == LHS_TO_INFINITY;
      const RowFlag own = lhsSide ? RowFlag::LeftSideInfinite : RowFlag::RightSideInfinite;
      if (f.test(own)) return kApplied;
      markRow(r, State::BoundsModified);
      postsolveStorage.storeRowBoundChange(lhsSide, r, 0.0, true, 0.0, false);
      // The number in leftSides or rightSides stays as it was; the flag alone says that the side
      // is gone. The equality flag must go with it, since an equality row needs two finite sides.
      f.set(own);
      f.unset(RowFlag::EqualityRow);
      if (lhsSide) certificate->change_lhs_inf(r);
      else certificate->change_rhs_inf(r);
      ++statistics.side_changes;
      return kApplied;
    }
    case SPARSIFY: {
      // The value of this header record is the number of target records after it, each with the
      // target row in row and the factor in value. With the header at index 5 and a value of 3,
      // records 6 to 8 are processed; the count is capped at last.
      const int k = static_cast<int>(v);
      const Reduction* end = std::min(rec + 1 + k, last);
      int total = 0;
      int counted = 0;
      for (const Reduction* t = rec + 1; t != end; ++t) {
        const int target = t->row;
        double scale = t->value;
        const int n = cm.sparsify(num, r, scale, target, intBuffer, realBuffer, problem.variableDomains,
                                  changedActivities, problem.rowActivities, singletonRows, singletonColumns,
                                  emptyColumns, statistics.rounds);
        // A target for which cm.sparsify returns 0 is left out of the marks, the certificate and
        // the statistics.
        if (n != 0) {
          markRow(target, State::Modified);
          certificate->sparsify(r, target, scale, problem);
          ++counted;
          total += n;
          // Adding a multiple of row r moves the target's sides only if r's own side is nonzero,
          // and then just the finite ones are counted.
          if (cm.rightSides[r] != 0) {
            const RowFlags tf = cm.rowFlags[target];
            statistics.side_changes += (tf.test(RowFlag::LeftSideInfinite) ? 0 : 1) +
                                       (tf.test(RowFlag::RightSideInfinite) ? 0 : 1);
          }
        }
      }
      if (total != 0) {
        statistics.coef_changes += counted * cm.rowSizes[r];
        const SparseVectorView view = cm.getRowCoefficients(r);
        for (int q = 0; q < view.length; ++q) markCol(view.indices[q], State::Modified);
      }
      // Leaves rec on the last target consumed, index 8 in the example, so the caller's increment
      // continues at 9 instead of reading the targets as coefficient changes or row operations.
      rec = end - 1;
      return kApplied;
    }
    case RHS_FROM_PARALLEL:
    case LHS_FROM_PARALLEL: {
      const bool lhsSide = rec->col == LHS_FROM_PARALLEL;
      // The parallel row is taken from the record directly before this one, so the two must stay
      // adjacent and in this order. Without a predecessor the certificate gets -1.
      const int parallel = rec != first ? rec[-1].row : -1;
      markRow(r, State::BoundsModified);
      const RowFlag own = lhsSide ? RowFlag::LeftSideInfinite : RowFlag::RightSideInfinite;
      const RowFlag other = lhsSide ? RowFlag::RightSideInfinite : RowFlag::LeftSideInfinite;
      double& mine = lhsSide ? cm.leftSides[r] : cm.rightSides[r];
      const double theirs = lhsSide ? cm.rightSides[r] : cm.leftSides[r];
      if (!f.test(other) && (lhsSide ? num.feasGreater(v, theirs) : num.feasGreater(theirs, v))) return kInfeasible;
      f.unset(own);
      if (!f.test(other) && std::fabs(v - theirs) <= num.epsilon) {
        mine = theirs;
        f.set(RowFlag::EqualityRow);
      } else {
        mine = v;
        if (!f.test(other) && v == theirs) f.set(RowFlag::EqualityRow);
        else f.unset(RowFlag::EqualityRow);
      }
      postsolveStorage.storeRowBoundChangeForcedByRow(lhsSide, r, v, false);
      if (lhsSide) certificate->change_lhs_parallel_row(r, v, parallel, problem);
      else certificate->change_rhs_parallel_row(r, v, parallel, problem, colIndex());
      ++statistics.side_changes;
      return kApplied;
    }
    case PARALLEL_ROW:
      // Only stores a postsolve record; the rows themselves are left alone. The ratio uses the
      // first entry of each row, so it presumes the same column order in both: 6 in q and 2 in r
      // give 3. If either row is empty, 1.0 is used.
      if (postsolveStorage.full()) {
        const int q = static_cast<int>(v);
        const SparseVectorView qv = cm.getRowCoefficients(q);
        const SparseVectorView rv = cm.getRowCoefficients(r);
        const double ratio = qv.length > 0 && rv.length > 0 ? qv.values[0] / rv.values[0] : 1.0;
        postsolveStorage.pushPair(postsolveStorage.inputRowIndex[q], ratio);
        postsolveStorage.pushPair(postsolveStorage.inputRowIndex[r], 0.0);
        postsolveStorage.finishRecord(ReductionType::PARALLEL_ROWS);
      }
      return kApplied;
    case REASON_ROW:
      certificate->log_forcing_row(r);
      // Stores the row with its sides and flags as they are at this point of the transaction, so
      // the record has to precede operations that alter the row.
      postsolveStorage.storeSavedRow(r, cm.getRowCoefficients(r), cm.leftSides[r], cm.rightSides[r], f);
      return kApplied;
    case PROOF_GCD:
      certificate->store_gcd(r, v);
      return kApplied;
    case PROOF_IMPLIED_BOUND:
      certificate->store_implied_bound(r, v);
      return kApplied;
    case PROOF_PARALLEL_ROW:
      certificate->store_parallel_row(r);
      return kApplied;
    // Lock records end up here: the conflict check has already dealt with them and they change
    // nothing.
    default:
      return kApplied;
  }
}

// Handles records whose row is an opcode, with the column in col. What value holds depends on the
// opcode: a bound, a row index, a second column or a factor.
int ProblemUpdate::applyColReduction(const Reduction*& rec, const Reduction* last, ArgumentType argument) {
  const int c = rec->col;
  const double v = rec->value;
  // Only INFEASIBLE stops the transaction. A bound change that turns out to have no effect still
  // counts as applied.
  auto outcome = [](PresolveStatus s) { return s == PresolveStatus::INFEASIBLE ? kInfeasible : kApplied; };
  switch (rec->row) {
    case CHANGE_LOWER: return outcome(changeLB(c, v, argument));
    case CHANGE_UPPER: return outcome(changeUB(c, v, argument));
    case FIX_COL: return outcome(fixCol(c, v, argument));
    case AGGREGATE: return applyAggregate(c, static_cast<int>(v), argument);
    case AFFINE_REPLACE: {
      // The relation x_c = f * x_k + e takes two records: the first carries c and f, the second k
      // and e. Advancing rec here keeps the loop from applying the second one on its own.
      const Reduction* tail = ++rec;
      return applyAffineReplace(c, v, tail->col, tail->value);
    }
    case SUBSTITUTE_SINGLETON: {
      const bool rowNext = rec + 1 != last && rec[1].col == MARK_REDUNDANT && rec[1].row >= 0;
      return applySubstituteSingleton(c, static_cast<int>(v), rowNext, argument);
    }
    case MERGE_PARALLEL: {
      const int k = static_cast<int>(v);
      VariableDomains& d = problem.variableDomains;
      // Tested before any mark or change, because an earlier reduction may already have fixed or
      // removed one of the columns.
      if (d.columnFlags[c].test_mask(kInactive) || d.columnFlags[k].test_mask(kInactive)) return kRejected;
      ConstraintMatrix& cm = problem.constraintMatrix;
      const SparseVectorView cv = cm.getColumnCoefficients(c);
      markCol(c, State::BoundsModified);
      markCol(k, State::BoundsModified);
      // The rows too: a later transaction of the round on them reasoned on the two columns'
      // separate bounds (applied after the merge, DIZO cut p0201's optimum 7615 to 7665).
      for (int q = 0; q < cv.length; ++q) markRow(cv.indices[q], State::Modified);
      // Column c equals s times column k, read off their first entries, so both must be nonempty:
      // 6 in c and 2 in k give s = 3. The merged k then stands for x_k + 3 * x_c.
      const double s = cv.values[0] / cm.getColumnCoefficients(k).values[0];
      ++statistics.deleted_cols;
      merge_parallel_columns(c, k, s, cm, d.lowerBounds, d.upperBounds, d.columnFlags);
      return kApplied;
    }
    case MARK_IMPLIED_INTEGER: {
      VariableDomains& d = problem.variableDomains;
      ColFlags& f = d.columnFlags[c];
      if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn)) return kApplied;
      // Set before the two calls below, so that they see the column as implied integral when they
      // are given its current bounds again.
      f.set(ColFlag::ImpliedIntegralColumn);
      if (!f.test(ColFlag::LowerBoundInfinite) && changeLB(c, d.lowerBounds[c], PrimalReasoning) == PresolveStatus::INFEASIBLE)
        return kInfeasible;
      if (!f.test(ColFlag::UpperBoundInfinite) && changeUB(c, d.upperBounds[c], PrimalReasoning) == PresolveStatus::INFEASIBLE)
        return kInfeasible;
      return kApplied;
    }
    case FIX_AT_INFINITY:
      fixColInfinity(c, v);
      return kApplied;
    case PROOF_DOMINATION:
      certificate->dominating_columns(static_cast<int>(v), c, certificateNames(), colIndex());
      return kApplied;
    case PROOF_PROBE_OTHER:
      certificate->add_probing_reasoning(false, static_cast<int>(v), c, certificateNames(), colIndex());
      return kApplied;
    case PROOF_PROBE_SELF:
      certificate->add_probing_reasoning(true, c, static_cast<int>(v), certificateNames(), colIndex());
      return kApplied;
    default:
      return kApplied;
  }
}

// Removes column c by solving equality row r for it and inserting the result in the other rows and
// the objective. All reasons to reject are tested first; from storeSubstitution on, the method
// runs through to kApplied.
int ProblemUpdate::applyAggregate(int c, int r, ArgumentType argument) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  VariableDomains& d = problem.variableDomains;
  SparseVectorView row = cm.getRowCoefficients(r);
  // With one entry left the equation fixes the column outright: 3x = 6 gives x = 2. This presumes
  // that the remaining entry belongs to c.
  if (row.length == 1) {
    const double a = row.values[0];
    return fixCol(c, cm.leftSides[r] / a, PrimalReasoning) == PresolveStatus::INFEASIBLE ? kInfeasible : kApplied;
  }
  const int maxFill = dizo_param::get_int(dizo_param::max_fillin_per_substitut);
  const int maxShift = dizo_param::get_int(dizo_param::max_shift_per_row);
  if (!cm.checkAggregationSparsityCondition(c, row, maxFill, maxShift, intBuffer)) return kRejected;
  // The view is taken again so that nothing below depends on one obtained before the sparsity
  // check.
  row = cm.getRowCoefficients(r);
  // The binary search needs the row's column indices in ascending order.
  const int* pos = std::lower_bound(row.indices, row.indices + row.length, c);
  const double a = pos != row.indices + row.length && *pos == c ? row.values[pos - row.indices] : 0.0;
  const double oldObjective = problem.objective.coefficients[c];
  if (dizo_param::get_bool(dizo_param::verify_veripb)) {
    // For this proof format the multiple of the row that is added to the objective must be an
    // integer: an objective coefficient of 6 over a row entry of 3 gives 2 and passes, 5 over 3 is
    // rejected.
    const double q = oldObjective / a;
    if (std::fabs(q - safe_round(q)) > num.epsilon) return kRejected;
  }
  // Stored while c is still in the matrix and the objective. The certificate call further down
  // gets the saved oldObjective, since substituteVarInObj has changed the objective by then.
  postsolveStorage.storeSubstitution(c, r, problem);
  d.columnFlags[c].set(ColFlag::EliminatedColumn);
  problem.substituteVarInObj(num, c, r);
  certificate->substitute(c, r, oldObjective, problem, colIndex(), argument);
  const SparseVectorView col = cm.getColumnCoefficients(c);
  for (int k = 0; k < col.length; ++k) markRow(col.indices[k], State::Modified);
  for (int k = 0; k < row.length; ++k) markCol(row.indices[k], State::Modified);
  // Column size, row size and side are copied before cm.aggregate rewrites the matrix; the
  // statistics below need the values from before the substitution.
  const int colSize = cm.columnSizes[c];
  const int rowSize = row.length;
  const double lhs = cm.leftSides[r];
  statistics.coef_changes += colSize * rowSize;
  cm.aggregate(num, c, row, lhs, d, intBuffer, realBuffer, tripleBuffer, changedActivities, problem.rowActivities,
               singletonRows, singletonColumns, emptyColumns, statistics.rounds);
  ++statistics.deleted_cols;
  ++statistics.deleted_rows;
  if (lhs != 0) statistics.side_changes += 2 * colSize;
  if (d.columnFlags[c].test(ColFlag::IntegralColumn)) --problem.integralColumnCount;
  else --problem.continuousColumnCount;
  return kApplied;
}

// Applies x_c = f * x_k + e. First c's bounds are carried over to k, then c is eliminated through
// a two-entry equation. If the sparsity check refuses the elimination, the tightened bounds on k
// remain, both columns stay and the result is still kApplied.
int ProblemUpdate::applyAffineReplace(int c, double f, int k, double e) {
  VariableDomains& d = problem.variableDomains;
  ConstraintMatrix& cm = problem.constraintMatrix;
  ColFlags& fc = d.columnFlags[c];
  ColFlags& fk = d.columnFlags[k];
  if (fc.test(ColFlag::FixedColumn) || fk.test(ColFlag::FixedColumn)) {
    PresolveStatus s = PresolveStatus::UNCHANGED;
    // A fixed column has equal bounds, so its lower bound serves as its value. With f = 2 and e =
    // 1, k fixed at 3 fixes c at 7; the other way round, c at 7 gives k = (7 - 1) / 2 = 3, which
    // needs an f clearly away from zero.
    if (!fc.test_mask(kInactive)) s = fixCol(c, f * d.lowerBounds[k] + e, PrimalReasoning);
    else if (!fk.test_mask(kInactive) && std::fabs(f) > num.epsilon)
      s = fixCol(k, (d.lowerBounds[c] - e) / f, PrimalReasoning);
    return s == PresolveStatus::INFEASIBLE ? kInfeasible : kApplied;
  }
  if (fc.test(ColFlag::EliminatedColumn) || fk.test(ColFlag::EliminatedColumn)) return kApplied;
  // Bounds of c carried over to k.
  {
    const bool lInf = fc.test(ColFlag::LowerBoundInfinite);
    const bool uInf = fc.test(ColFlag::UpperBoundInfinite);
    double lo = 0.0;
    double hi = 0.0;
    bool hasLo = false;
    bool hasHi = false;
    // The relation is solved for k, and a negative f swaps the roles of the bounds. With c in [1,
    // 7], f = -2 and e = 1, the lower bound of k is (7 - 1) / -2 = -3 and the upper is (1 - 1) /
    // -2 = 0.
    if (f > 0) {
      if (!lInf) { lo = (d.lowerBounds[c] - e) / f; hasLo = true; }
      if (!uInf) { hi = (d.upperBounds[c] - e) / f; hasHi = true; }
    } else {
      if (!uInf) { lo = (d.upperBounds[c] - e) / f; hasLo = true; }
      if (!lInf) { hi = (d.lowerBounds[c] - e) / f; hasHi = true; }
    }
    // The bound is passed on only if k has none on this side or the new one is tighter, so a
    // weaker derived bound never replaces a stronger one.
    if (hasLo && (fk.test(ColFlag::LowerBoundInfinite) || lo > d.lowerBounds[k]) &&
        changeLB(k, lo, PrimalReasoning) == PresolveStatus::INFEASIBLE)
      return kInfeasible;
    if (hasHi && (fk.test(ColFlag::UpperBoundInfinite) || hi < d.upperBounds[k]) &&
        changeUB(k, hi, PrimalReasoning) == PresolveStatus::INFEASIBLE)
      return kInfeasible;
  }
  int eqIdx[2];
  double eqVal[2];
  // Writes the relation as x_c - f * x_k = e with ascending column indices, the order of a matrix
  // row. For c = 5, k = 2 and f = 3 the indices are 2, 5 and the values -3, 1.
  if (c < k) {
    eqIdx[0] = c; eqVal[0] = 1.0; eqIdx[1] = k; eqVal[1] = -f;
  } else {
    eqIdx[0] = k; eqVal[0] = -f; eqIdx[1] = c; eqVal[1] = 1.0;
  }
  const SparseVectorView equation{eqVal, eqIdx, 2};
  const int maxFill = dizo_param::get_int(dizo_param::max_fillin_per_substitut);
  const int maxShift = dizo_param::get_int(dizo_param::max_shift_per_row);
  if (!cm.checkAggregationSparsityCondition(c, equation, maxFill, maxShift, intBuffer)) return kApplied;
  fc.set(ColFlag::EliminatedColumn);
  if (fc.test(ColFlag::IntegralColumn)) --problem.integralColumnCount;
  else --problem.continuousColumnCount;
  const SparseVectorView col = cm.getColumnCoefficients(c);
  for (int q = 0; q < col.length; ++q) markRow(col.indices[q], State::Modified);
  // The first pair names the eliminated column and carries the right-hand side e; the next two are
  // the entries of the equation.
  postsolveStorage.pushPair(postsolveStorage.inputColumnIndex[c], e);
  for (int q = 0; q < 2; ++q) postsolveStorage.pushPair(postsolveStorage.inputColumnIndex[eqIdx[q]], eqVal[q]);
  postsolveStorage.finishRecord(ReductionType::COL_FROM_EQUATION);
  std::vector<double>& obj = problem.objective.coefficients;
  const double dc = obj[c];
  if (dc != 0) {
    // Inserting the relation turns dc * x_c into dc * f * x_k + dc * e. With dc = 4, f = 2, e = 1
    // and an old coefficient of 3 on k, k gets 11 and the offset grows by 4. Tiny remainders are
    // set to exact zero.
    obj[k] += dc * f;
    if (std::fabs(obj[k]) <= num.epsilon) obj[k] = 0.0;
    problem.objective.offset += dc * e;
    obj[c] = 0.0;
  }
  certificate->substitute(c, equation, e, dc, problem, certificateNames(), colIndex());
  const int colSize = cm.columnSizes[c];
  cm.aggregate(num, c, equation, e, d, intBuffer, realBuffer, tripleBuffer, changedActivities, problem.rowActivities,
               singletonRows, singletonColumns, emptyColumns, statistics.rounds);
  markCol(c, State::Modified);
  markCol(k, State::Modified);
  if (e != 0) statistics.side_changes += 2 * colSize;
  statistics.coef_changes += 2 * colSize;
  ++statistics.deleted_cols;
  return kApplied;
}

// Removes column c through row r without calling cm.aggregate. The entry of c is left in place
// here; zero bounds and adjusted activities make it contribute nothing, and deletedCols records
// the column.
int ProblemUpdate::applySubstituteSingleton(int c, int r, bool rowRemovedNext, ArgumentType argument) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  VariableDomains& d = problem.variableDomains;
  ColFlags& f = d.columnFlags[c];
  f.set(ColFlag::EliminatedColumn);
  // Must come before the objective is substituted and the bounds are zeroed below, so that the
  // record is built from the column's data as it was.
  postsolveStorage.storeSubstitution(c, r, problem);
  const double oldObjective = problem.objective.coefficients[c];
  problem.substituteVarInObj(num, c, r);
  if (rowRemovedNext) certificate->substitute_col_singleton_implied(c, r, oldObjective, problem, colIndex());
  else certificate->substitute(c, r, oldObjective, problem, colIndex(), argument);
  // Take the column's bounds out of the activities: it leaves the rows with value 0 there.
  const bool lbUseless = f.test_mask(kLbUseless);
  const bool ubUseless = f.test_mask(kUbUseless);
  // A finite bound of 0 adds nothing to an activity and can be skipped. A useless bound has to be
  // handled whatever number is stored, because rows count it as an infinite contribution.
  if (lbUseless || d.lowerBounds[c] != 0) updateActivitiesForBound(c, BoundChange::kLower, d.lowerBounds[c], 0.0, lbUseless);
  if (ubUseless || d.upperBounds[c] != 0) updateActivitiesForBound(c, BoundChange::kUpper, d.upperBounds[c], 0.0, ubUseless);
  f.unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge, ColFlag::UpperBoundInfinite, ColFlag::UpperBoundHuge);
  d.lowerBounds[c] = 0.0;
  d.upperBounds[c] = 0.0;
  deletedCols.push_back(c);
  const SparseVectorView row = cm.getRowCoefficients(r);
  for (int k = 0; k < row.length; ++k) markCol(row.indices[k], State::Modified);
  ++statistics.deleted_cols;
  if (f.test(ColFlag::IntegralColumn)) --problem.integralColumnCount;
  else --problem.continuousColumnCount;
  return kApplied;
}

// Merges c into k, which afterwards represents x_k + s * x_c. The bounds and flags of both columns
// are saved for postsolve first, as recovering two values from the merged one needs them.
void ProblemUpdate::merge_parallel_columns(int c, int k, double s, ConstraintMatrix& matrix,
                                           std::vector<double>& lb, std::vector<double>& ub,
                                           std::vector<ColFlags>& flags) {
  const ColFlags fc = flags[c];
  const ColFlags fk = flags[k];
  // Packs integrality and infinite bounds into one number: an integral column without a lower
  // bound gives 16 + 1 = 17, a continuous free one 1 + 4 = 5.
  auto code = [](ColFlags f) {
    return (f.test(ColFlag::IntegralColumn) ? 16 : 0) + (f.test(ColFlag::LowerBoundInfinite) ? 1 : 0) +
           (f.test(ColFlag::UpperBoundInfinite) ? 4 : 0);
  };
  postsolveStorage.pushPair(postsolveStorage.inputColumnIndex[c], lb[c]);
  postsolveStorage.pushPair(code(fc), ub[c]);
  postsolveStorage.pushPair(postsolveStorage.inputColumnIndex[k], lb[k]);
  postsolveStorage.pushPair(code(fk), ub[k]);
  postsolveStorage.pushPair(-1, s);
  postsolveStorage.finishRecord(ReductionType::PARALLEL_COL);
  // If both are integral, one integral column disappears. If c is continuous and k integral, k
  // turns continuous and replaces c in that count, so again only the integral count drops.
  const bool cInt = fc.test(ColFlag::IntegralColumn);
  const bool kInt = fk.test(ColFlag::IntegralColumn);
  // One column less; k takes c's integrality (an integral c is merged only into an integral k).
  if (cInt || kInt) --problem.integralColumnCount;
  else --problem.continuousColumnCount;
  const bool cLInf = fc.test(ColFlag::LowerBoundInfinite);
  const bool cUInf = fc.test(ColFlag::UpperBoundInfinite);
  const bool kLInf = fk.test(ColFlag::LowerBoundInfinite);
  const bool kUInf = fk.test(ColFlag::UpperBoundInfinite);
  // Starts empty, so k ends up with just the integrality, infinite and huge flags determined here.
  ColFlags merged;
  if (cInt) merged.set(ColFlag::IntegralColumn);
  double newLb = 0.0;
  double newUb = 0.0;
  bool lbFinite = false;
  bool ubFinite = false;
  bool lbHuge = false;
  bool ubHuge = false;
  // For s >= 0 equal sides add up: s = 2, c in [1, 3] and k in [0, 4] give [2, 10]. A side is
  // finite only if both parts are.
  if (s >= 0) {
    if (!cLInf && !kLInf) {
      newLb = s * lb[c] + lb[k];
      lbFinite = true;
      lbHuge = fc.test(ColFlag::LowerBoundHuge) || fk.test(ColFlag::LowerBoundHuge);
    }
    if (!cUInf && !kUInf) {
      newUb = s * ub[c] + ub[k];
      ubFinite = true;
      ubHuge = fc.test(ColFlag::UpperBoundHuge) || fk.test(ColFlag::UpperBoundHuge);
    }
  } else {
    // For s < 0 the bounds of c trade places: s = -2 with the same columns gives the lower bound
    // -2 * 3 + 0 = -6 and the upper bound -2 * 1 + 4 = 2.
    if (!kLInf && !cUInf) {
      newLb = s * ub[c] + lb[k];
      lbFinite = true;
      lbHuge = fc.test(ColFlag::UpperBoundHuge) || fk.test(ColFlag::LowerBoundHuge);
    }
    if (!kUInf && !cLInf) {
      newUb = s * lb[c] + ub[k];
      ubFinite = true;
      ubHuge = fc.test(ColFlag::LowerBoundHuge) || fk.test(ColFlag::UpperBoundHuge);
    }
  }
  if (!lbFinite) merged.set(ColFlag::LowerBoundInfinite);
  else if (lbHuge) merged.set(ColFlag::LowerBoundHuge);
  if (!ubFinite) merged.set(ColFlag::UpperBoundInfinite);
  else if (ubHuge) merged.set(ColFlag::UpperBoundHuge);
  const bool newLbUseless = merged.test_mask(kLbUseless);
  const bool newUbUseless = merged.test_mask(kUbUseless);
  const SparseVectorView cv = matrix.getColumnCoefficients(c);
  const SparseVectorView kv = matrix.getColumnCoefficients(k);
  std::vector<RowActivity>& acts = problem.rowActivities;
  // The row keeps exactly one infinite contribution for the merged column.
  auto mergeSide = [&](bool lower) {
    const bool kUseless = lower ? fk.test_mask(kLbUseless) : fk.test_mask(kUbUseless);
    const double kBound = lower ? lb[k] : ub[k];
    const BoundChange kKind = lower ? BoundChange::kLower : BoundChange::kUpper;
    // c's bound that forms this side of the merged one
    const bool cLowerUsed = lower == (s >= 0);
    const bool cUseless = cLowerUsed ? fc.test_mask(kLbUseless) : fc.test_mask(kUbUseless);
    const double cBound = cLowerUsed ? lb[c] : ub[c];
    const BoundChange cKind = cLowerUsed ? BoundChange::kLower : BoundChange::kUpper;
    for (int q = 0; q < cv.length; ++q) {
      const int row = cv.indices[q];
      RowActivity& act = acts[row];
      // If k's bound is usable, the useless one is c's: k's finite share is removed and c's
      // infinite count stays to represent the merged column. Indexing kv with q relies on both
      // columns listing the same rows in the same order.
      if (!kUseless) {
        if (kBound == 0) continue;
        const ActivityChange side = update_activity_after_boundchange(kv.values[q], kKind, kBound, 0.0, false, act);
        const int count = side == ActivityChange::kMin ? act.minInfiniteCount : act.maxInfiniteCount;
        // only the upper side's change is recorded for the row checks
        if (!lower && count == 0) update_activity(side, row, act);
      } else {
        // Here k's own infinite count stays, and c's share is taken out, be it a second infinite
        // count or a finite amount.
        if (!cUseless && cBound == 0) continue;
        update_activity_after_boundchange(cv.values[q], cKind, cBound, 0.0, cUseless, act);
      }
    }
  };
  // Sides with a usable merged bound need no update: since c's entry is s times k's, the two old
  // contributions add up to the entry of k times the merged bound.
  if (newLbUseless) mergeSide(true);
  if (newUbUseless) mergeSide(false);
  // Must follow mergeSide, which reads the old bounds through lb and ub; fc and fk are copies and
  // unaffected.
  lb[c] = 0.0;
  ub[c] = 0.0;
  flags[c].unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge, ColFlag::UpperBoundInfinite,
                 ColFlag::UpperBoundHuge);
  flags[c].set(ColFlag::EliminatedColumn);
  markCol(c, State::Modified);
  deletedCols.push_back(c);
  lb[k] = newLb;
  ub[k] = newUb;
  flags[k] = merged;
}

// Fixes a column at the bound that its objective coefficient and locks show to be at least as good
// as any other value. Mode 0 turns this off, and mode 1 skips columns with a zero objective
// coefficient.
PresolveStatus ProblemUpdate::apply_dualfix(std::vector<double>& lb, std::vector<double>& ub,
                                            std::vector<ColFlags>& flags, std::vector<double>& objective,
                                            const std::vector<Locks>& locks, int c) {
  const int mode = dizo_param::get_int(dizo_param::dual_reduct_mode);
  if (mode == 0) return PresolveStatus::UNCHANGED;
  const double d = objective[c];
  if (mode == 1 && d == 0) return PresolveStatus::UNCHANGED;
  ColFlags& f = flags[c];
  auto fixAtLower = [&]() {
    // The old upper bound and its infinite flag are stored before both are overwritten; fixAtUpper
    // mirrors this for the lower bound.
    postsolveStorage.storeVarBoundChange(false, c, ub[c], f.test(ColFlag::UpperBoundInfinite), lb[c]);
    certificate->change_upper_bound(lb[c], c, problem, colIndex(), matrixBuffer, DualReasoning);
    ub[c] = lb[c];
    f.unset(ColFlag::UpperBoundInfinite);
    ++statistics.bound_changes;
    f.set(ColFlag::FixedColumn);
    countFixedColumn(c);
    return PresolveStatus::REDUCED;
  };
  auto fixAtUpper = [&]() {
    postsolveStorage.storeVarBoundChange(true, c, lb[c], f.test(ColFlag::LowerBoundInfinite), ub[c]);
    certificate->change_lower_bound(ub[c], c, problem, colIndex(), matrixBuffer, DualReasoning);
    lb[c] = ub[c];
    f.unset(ColFlag::LowerBoundInfinite);
    ++statistics.bound_changes;
    f.set(ColFlag::FixedColumn);
    countFixedColumn(c);
    return PresolveStatus::REDUCED;
  };
  const Locks lk = locks[c];
  // Without down locks no row stops the column from decreasing, and with d >= 0 that costs
  // nothing: d = 2 and bounds [1, 9] fix it at 1. If d > 0 and there is no lower bound, the
  // objective can fall forever unless the problem is infeasible. For d = 0 the upper bound is
  // tried instead, if there are no up locks either.
  if (lk.down == 0 && d >= 0) {
    if (!f.test(ColFlag::LowerBoundInfinite)) return fixAtLower();
    if (d != 0) return PresolveStatus::UNBOUNDED_OR_INFEASIBLE;
    if (lk.up != 0) return PresolveStatus::UNCHANGED;
    if (f.test(ColFlag::UpperBoundInfinite)) return PresolveStatus::UNCHANGED;
    return fixAtUpper();
  }
  // The mirrored case, reached with down locks or a negative d. A positive d pulls down while the
  // locks forbid it, so nothing follows; otherwise increasing the column does no harm.
  if (lk.up == 0) {
    if (d > 0) return PresolveStatus::UNCHANGED;
    if (f.test(ColFlag::UpperBoundInfinite)) return d != 0 ? PresolveStatus::UNBOUNDED_OR_INFEASIBLE : PresolveStatus::UNCHANGED;
    return fixAtUpper();
  }
  return PresolveStatus::UNCHANGED;
}

// Ranks two columns by size, then by a zero objective coefficient, then by random place. Equal
// places give false in both directions, so the comparison stays strict.
bool ProblemUpdate::check_sparsification_condition_on_substitution(int col1, int col2) const {
  const std::vector<int>& sizes = problem.constraintMatrix.columnSizes;
  if (sizes[col1] < sizes[col2]) return true;
  if (sizes[col1] > sizes[col2]) return false;
  const double o1 = problem.objective.coefficients[col1];
  const double o2 = problem.objective.coefficients[col2];
  if (o1 == 0 && o2 != 0) return true;
  if (o1 != 0 && o2 == 0) return false;
  return randomColPlace[col1] < randomColPlace[col2];
}

}  // namespace ppl
