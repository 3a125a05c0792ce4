// Update engine: construction, the random permutations and the elementary changes.
#include "presolve/problem_update.hpp"

#include <cmath>
#include <random>

#include "presolve/dizo_param.hpp"

namespace ppl {

namespace {

// Uniform draw from 0..i-1 on a 24-bit generator, the same for every standard library.
uint64_t draw(std::ranlux24& gen, uint64_t i) {
  constexpr uint64_t range = 1ULL << 24;
  if (i < range) {
    // Values from i * s upwards are drawn again, so each result covers exactly s generator values.
    // For i = 10, s is 1677721 and the top 6 of the 2^24 values are rejected.
    const uint64_t s = (range - 1) / i;
    uint64_t r;
    do {
      r = gen() - std::ranlux24::min();
    } while (r >= i * s);
    return r / s;
  }
  // Here s above would be 0, so one generator value is used directly.
  if (i == range) return gen() - std::ranlux24::min();
  while (true) {
    // Larger ranges combine a high and a low 24-bit digit and redraw results beyond i - 1. For i =
    // 2^24 + 1 the high digit is drawn from 0 and 1.
    const uint64_t h = draw(gen, (i - 1) / range + 1);
    const uint64_t r = gen() - std::ranlux24::min();
    const uint64_t v = h * range + r;
    if (v <= i - 1) return v;
  }
}

void shuffle(std::vector<int>& v, std::ranlux24& gen) {
  for (size_t i = v.size(); i >= 2; --i) {
    const uint64_t j = draw(gen, i);
    std::swap(v[j], v[i - 1]);
  }
}

}  // namespace

// Takes over the certificate and draws both permutations from one generator. Columns are shuffled
// before rows; any change in the order of draws gives other permutations for the same seed.
ProblemUpdate::ProblemUpdate(Problem& problem_, PostsolveStorage& storage, Statistics& stats, const Num& num_,
                             std::unique_ptr<CertificateInterface>& cert)
    : problem(problem_), postsolveStorage(storage), statistics(stats), num(num_), certificate(std::move(cert)) {
  if (!certificate) certificate = std::make_unique<EmptyCertificate>();
  const int n = problem.getNCols();
  const int m = problem.getNRows();
  rowState.assign(static_cast<size_t>(m), Flags<State>());
  colState.assign(static_cast<size_t>(n), Flags<State>());
  const int seed = dizo_param::get_int(dizo_param::random_seed);
  std::ranlux24 gen;
  // Seed 0 keeps the generator's default state, which is just as repeatable.
  if (seed != 0) gen.seed(static_cast<std::ranlux24::result_type>(seed));
  randomColPerm.resize(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) randomColPerm[j] = j;
  shuffle(randomColPerm, gen);
  placeColumns();
  randomRowPerm.resize(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) randomRowPerm[i] = i;
  shuffle(randomRowPerm, gen);
}

ProblemUpdate::~ProblemUpdate() = default;

// Builds the inverse of randomColPerm: {2, 0, 1} gives places {1, 2, 0}. It must run again
// whenever the permutation changes.
void ProblemUpdate::placeColumns() {
  randomColPlace.resize(randomColPerm.size());
  for (size_t p = 0; p < randomColPerm.size(); ++p)
    randomColPlace[static_cast<size_t>(randomColPerm[p])] = static_cast<int>(p);
}

// Resets only the lines named in the dirty lists, so a state set without listing its line would
// survive.
void ProblemUpdate::clearStates() {
  for (int r : dirtyRowStates) rowState[r] = Flags<State>();
  for (int c : dirtyColStates) colState[c] = Flags<State>();
  dirtyRowStates.clear();
  dirtyColStates.clear();
}

// Queues a row at most once per round for checkChangedActivities. With two or more infinite
// contributions on the changed side, that side can bound no column, so the row is not worth
// queueing.
void ProblemUpdate::update_activity(ActivityChange change, int row, RowActivity& activity) {
  if (activity.lastChange == statistics.rounds) return;
  const int count = change == ActivityChange::kMin ? activity.minInfiniteCount : activity.maxInfiniteCount;
  if (count >= 2) return;
  if (problem.constraintMatrix.rowFlags[row].test(RowFlag::RedundantRow)) return;
  if (activity.lastChange != statistics.rounds - 1) changedActivities.push_back(row);
  activity.lastChange = statistics.rounds;
  activitiesToCheck.push_back(row);
}

// Takes the column out of the integral or continuous count, so it must run once per column; the
// callers ensure this through FixedColumn.
void ProblemUpdate::countFixedColumn(int col) {
  deletedCols.push_back(col);
  ++statistics.deleted_cols;
  if (problem.variableDomains.columnFlags[col].test(ColFlag::IntegralColumn)) --problem.integralColumnCount;
  else --problem.continuousColumnCount;
}

void ProblemUpdate::updateActivitiesForBound(int col, BoundChange kind, double oldBound, double newBound,
                                             bool oldUnusable) {
  const SparseVectorView c = problem.constraintMatrix.getColumnCoefficients(col);
  update_activities_after_boundchange(
      c.values, c.indices, c.length, kind, oldBound, newBound, oldUnusable, problem.rowActivities,
      [this](ActivityChange side, int row, RowActivity& act) { update_activity(side, row, act); }, false);
}

// Turns a finite share of the activities into an infinite one. The rows are not queued, since a
// weaker activity allows no new conclusion.
void ProblemUpdate::dropActivityContribution(int col, BoundChange kind, double bound) {
  const SparseVectorView c = problem.constraintMatrix.getColumnCoefficients(col);
  for (int k = 0; k < c.length; ++k) {
    const double a = c.values[k];
    RowActivity& act = problem.rowActivities[c.indices[k]];
    // A lower bound counts towards the minimum for a >= 0 and towards the maximum for a < 0. With
    // bound 3 and a = -2, -6 is taken out of maxActivity.
    const bool minSide = (kind == BoundChange::kLower) == (a >= 0);
    if (minSide) {
      ++act.minInfiniteCount;
      act.minActivity -= a * bound;
    } else {
      ++act.maxInfiniteCount;
      act.maxActivity -= a * bound;
    }
  }
}

// Tightens a lower bound, never loosens it, and carries the change through activities, postsolve
// and certificate. bound_changes rises before the crossing test, so it also counts calls that end
// infeasible.
PresolveStatus ProblemUpdate::changeLB(int col, double value, ArgumentType argument) {
  VariableDomains& d = problem.variableDomains;
  ColFlags& f = d.columnFlags[col];
  if (f.test(ColFlag::EliminatedColumn)) return PresolveStatus::UNCHANGED;
  // Taking off the tolerance first keeps noise from costing a whole unit: with 1e-6, 3.0000001
  // rounds up to 3, but 3.2 to 4.
  if (f.test_mask(kIntegral)) value = safe_ceil(value - num.feasibilityTolerance);
  const bool lbInf = f.test(ColFlag::LowerBoundInfinite);
  if (!lbInf && value <= d.lowerBounds[col]) return PresolveStatus::UNCHANGED;
  ++statistics.bound_changes;
  // A value above the upper bound by no more than the tolerance is pulled back onto it, which
  // fixes the column below. If the bounds are already equal, nothing is left to tighten.
  if (!f.test(ColFlag::UpperBoundInfinite) && value > d.upperBounds[col]) {
    if (num.feasDifference(value, d.upperBounds[col]) > num.feasibilityTolerance) return PresolveStatus::INFEASIBLE;
    value = d.upperBounds[col];
    if (!lbInf && d.lowerBounds[col] == d.upperBounds[col]) return PresolveStatus::UNCHANGED;
  }
  const double old = d.lowerBounds[col];
  // Activities are updated while the flags still tell whether the old bound had a finite share;
  // unsetting them first would lose that.
  if (std::fabs(value) < num.hugeValue) {
    updateActivitiesForBound(col, BoundChange::kLower, old, value, f.test_mask(kLbUseless));
    f.unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge);
  } else {
    // A huge bound counts as infinite in the activities from now on.
    if (!f.test_mask(kLbUseless)) dropActivityContribution(col, BoundChange::kLower, old);
    f.unset(ColFlag::LowerBoundInfinite);
    f.set(ColFlag::LowerBoundHuge);
  }
  // Both records are made before the bound is overwritten, so the problem handed to the
  // certificate still holds the old value.
  postsolveStorage.storeVarBoundChange(true, col, old, lbInf, value);
  certificate->change_lower_bound(value, col, problem, colIndex(), matrixBuffer, argument);
  d.lowerBounds[col] = value;
  // Exact equality is enough, because a value slightly above the upper bound was set to it
  // earlier.
  if (!f.test(ColFlag::UpperBoundInfinite) && d.upperBounds[col] == value && !f.test(ColFlag::FixedColumn)) {
    f.set(ColFlag::FixedColumn);
    countFixedColumn(col);
  }
  markCol(col, State::BoundsModified);
  return PresolveStatus::REDUCED;
}

// Mirror image of changeLB: only smaller values are accepted, and integral ones round down, so
// with tolerance 1e-6, 4.9999999 becomes 5 and 4.7 becomes 4.
PresolveStatus ProblemUpdate::changeUB(int col, double value, ArgumentType argument) {
  VariableDomains& d = problem.variableDomains;
  ColFlags& f = d.columnFlags[col];
  if (f.test(ColFlag::EliminatedColumn)) return PresolveStatus::UNCHANGED;
  if (f.test_mask(kIntegral)) value = safe_floor(value + num.feasibilityTolerance);
  const bool ubInf = f.test(ColFlag::UpperBoundInfinite);
  if (!ubInf && value >= d.upperBounds[col]) return PresolveStatus::UNCHANGED;
  ++statistics.bound_changes;
  if (!f.test(ColFlag::LowerBoundInfinite) && value < d.lowerBounds[col]) {
    if (num.feasDifference(value, d.lowerBounds[col]) < -num.feasibilityTolerance) return PresolveStatus::INFEASIBLE;
    value = d.lowerBounds[col];
    if (!ubInf && d.lowerBounds[col] == d.upperBounds[col]) return PresolveStatus::UNCHANGED;
  }
  const double old = d.upperBounds[col];
  if (std::fabs(value) < num.hugeValue) {
    updateActivitiesForBound(col, BoundChange::kUpper, old, value, f.test_mask(kUbUseless));
    f.unset(ColFlag::UpperBoundInfinite, ColFlag::UpperBoundHuge);
  } else {
    if (!f.test_mask(kUbUseless)) dropActivityContribution(col, BoundChange::kUpper, old);
    f.unset(ColFlag::UpperBoundInfinite);
    f.set(ColFlag::UpperBoundHuge);
  }
  postsolveStorage.storeVarBoundChange(false, col, old, ubInf, value);
  certificate->change_upper_bound(value, col, problem, colIndex(), matrixBuffer, argument);
  d.upperBounds[col] = value;
  if (!f.test(ColFlag::LowerBoundInfinite) && d.lowerBounds[col] == value && !f.test(ColFlag::FixedColumn)) {
    f.set(ColFlag::FixedColumn);
    countFixedColumn(col);
  }
  markCol(col, State::BoundsModified);
  return PresolveStatus::REDUCED;
}

// Moves both bounds to value, each with its own records. Fixing x in [0, 5] at 3 counts two bound
// changes; at 5 only the lower bound moves.
PresolveStatus ProblemUpdate::fixCol(int col, double value, ArgumentType argument) {
  VariableDomains& d = problem.variableDomains;
  ColFlags& f = d.columnFlags[col];
  if (f.test(ColFlag::EliminatedColumn)) return PresolveStatus::UNCHANGED;
  const bool lbInf = f.test(ColFlag::LowerBoundInfinite);
  const bool ubInf = f.test(ColFlag::UpperBoundInfinite);
  const bool lbChange = lbInf || d.lowerBounds[col] != value;
  const bool ubChange = ubInf || d.upperBounds[col] != value;
  if (!lbChange && !ubChange) return PresolveStatus::UNCHANGED;
  statistics.bound_changes += (lbChange ? 1 : 0) + (ubChange ? 1 : 0);
  // These checks precede the first change, so an infeasible result leaves bounds, activities and
  // records as they were.
  if (!lbInf && num.feasDifference(value, d.lowerBounds[col]) < -num.feasibilityTolerance)
    return PresolveStatus::INFEASIBLE;
  if (!ubInf && num.feasDifference(value, d.upperBounds[col]) > num.feasibilityTolerance)
    return PresolveStatus::INFEASIBLE;
  if (f.test(ColFlag::IntegralColumn) &&
      std::fabs(num.feasDifference(value, safe_round(value))) > num.feasibilityTolerance)
    return PresolveStatus::INFEASIBLE;
  // A fixed column is already counted and queued; a value that differs within the tolerance does
  // not move it.
  if (f.test(ColFlag::FixedColumn)) return PresolveStatus::UNCHANGED;
  if (lbChange) {
    const double old = d.lowerBounds[col];
    updateActivitiesForBound(col, BoundChange::kLower, old, value, f.test_mask(kLbUseless));
    postsolveStorage.storeVarBoundChange(true, col, old, lbInf, value);
    certificate->change_lower_bound(value, col, problem, colIndex(), matrixBuffer, argument);
    d.lowerBounds[col] = value;
    f.unset(ColFlag::LowerBoundInfinite, ColFlag::LowerBoundHuge);
  }
  if (ubChange) {
    const double old = d.upperBounds[col];
    updateActivitiesForBound(col, BoundChange::kUpper, old, value, f.test_mask(kUbUseless));
    postsolveStorage.storeVarBoundChange(false, col, old, ubInf, value);
    certificate->change_upper_bound(value, col, problem, colIndex(), matrixBuffer, argument);
    d.upperBounds[col] = value;
    f.unset(ColFlag::UpperBoundInfinite, ColFlag::UpperBoundHuge);
  }
  f.set(ColFlag::FixedColumn);
  countFixedColumn(col);
  markCol(col, State::BoundsModified);
  return PresolveStatus::REDUCED;
}

// Fixes a column at infinity, downwards for -1 and upwards for 1. There is no finite value to
// enter, so bounds and activities stay, and postsolve receives the bound on the opposite side.
PresolveStatus ProblemUpdate::fixColInfinity(int col, double direction) {
  VariableDomains& d = problem.variableDomains;
  ColFlags& f = d.columnFlags[col];
  if (f.test(ColFlag::FixedColumn, ColFlag::EliminatedColumn) || direction == 0) return PresolveStatus::UNCHANGED;
  f.set(ColFlag::FixedColumn);
  countFixedColumn(col);
  markCol(col, State::BoundsModified);
  if (direction == -1) {
    postsolveStorage.storeFixedInfCol(col, -1.0, d.upperBounds[col], f.test(ColFlag::UpperBoundInfinite), problem);
  } else if (direction == 1) {
    postsolveStorage.storeFixedInfCol(col, 1.0, d.lowerBounds[col], f.test(ColFlag::LowerBoundInfinite), problem);
  }
  return PresolveStatus::REDUCED;
}

// The flag takes effect at once, while the row's entries stay in the matrix. Testing it first
// keeps a row from being queued or counted twice.
void ProblemUpdate::markRowRedundant(int row, ArgumentType argument) {
  RowFlags& f = problem.constraintMatrix.rowFlags[row];
  if (!f.test(RowFlag::RedundantRow)) {
    redundantRows.push_back(row);
    ++statistics.deleted_rows;
    f.set(RowFlag::RedundantRow);
  }
  if (postsolveStorage.full()) {
    postsolveStorage.pushPair(postsolveStorage.inputRowIndex[row], 0.0);
    postsolveStorage.finishRecord(ReductionType::REDUNDANT_ROW);
  }
  certificate->mark_row_redundant(row, problem, argument);
}

// Replaces a row with one entry by bounds on its column: 2x <= 6 becomes x <= 3. The row is then
// marked redundant whatever the bounds did; the status tells what happened to the column.
PresolveStatus ProblemUpdate::removeSingletonRow(int row) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  if (cm.rowSizes[row] != 1 || cm.rowFlags[row].test(RowFlag::RedundantRow)) return PresolveStatus::UNCHANGED;
  const SparseVectorView view = cm.getRowCoefficients(row);
  if (view.length != 1) return PresolveStatus::UNCHANGED;
  const int col = view.indices[0];
  const double a = view.values[0];
  const RowFlags flags = cm.rowFlags[row];
  const double lhs = cm.leftSides[row];
  const double rhs = cm.rightSides[row];
  const bool lhsInf = flags.test(RowFlag::LeftSideInfinite);
  const bool rhsInf = flags.test(RowFlag::RightSideInfinite);
  PresolveStatus status = PresolveStatus::UNCHANGED;
  auto side = [&](double b) { return std::fabs(b) <= num.epsilon ? 0.0 : b / a; };
  const bool integral = problem.variableDomains.columnFlags[col].test_mask(kIntegral);
  // An integral column's bound is rounded within the tolerance in the row's terms, which the row it
  // replaces keeps (and never more loosely than in the column's terms).
  const double slack = std::min(num.feasibilityTolerance, num.feasibilityTolerance / std::fabs(a));
  // The entry counts as zero, so the row reads lhs <= 0 <= rhs: a right side of -1 is infeasible,
  // and no bound follows.
  if (std::fabs(a) <= num.epsilon) {
    const bool ok = (rhsInf || rhs >= -num.epsilon) && (lhsInf || lhs <= num.epsilon);
    if (!ok) {
      status = PresolveStatus::INFEASIBLE;
      certificate->infeasible();
    }
  } else if (flags.test(RowFlag::EqualityRow)) {
    // The row is saved before fixCol adds its own records, so the storage holds it ahead of the
    // bound change it explains.
    postsolveStorage.storeSavedRow(row, view, lhs, rhs, flags);
    double v = side(rhs);
    // 1e7 x = 4 has no integral solution, though 4e-7 is within the tolerance of 0.
    const ColFlags f = problem.variableDomains.columnFlags[col];
    bool fractional = false;
    if (integral && std::fabs(v) < kIntegralMagnitude) {
      const double r = safe_round(v);
      if (std::fabs(v - r) <= slack) v = r;
      else fractional = f.test(ColFlag::IntegralColumn);
    }
    status = fractional ? PresolveStatus::INFEASIBLE : fixCol(col, v, PrimalReasoning);
    if (status == PresolveStatus::INFEASIBLE) certificate->infeasible();
  } else if (!lhsInf || !rhsInf) {
    // The side that gives the lower bound comes first.
    const bool lowerFromLhs = a > 0;
    // x - 1e7 y <= 0 with x = 4 leaves -1e7 y <= -4: y >= 4e-7, that is y >= 1, never y >= 0.
    auto step = [&](bool useLhs) {
      postsolveStorage.storeSavedRow(row, view, lhs, rhs, flags);
      double v = side(useLhs ? lhs : rhs);
      // Dividing by a negative a swaps the sides: -2x <= 6 gives x >= -3, so the right side yields
      // the lower bound.
      const bool lower = useLhs == lowerFromLhs;
      if (integral) v = lower ? safe_ceil(v - slack) : safe_floor(v + slack);
      return lower ? changeLB(col, v, PrimalReasoning) : changeUB(col, v, PrimalReasoning);
    };
    bool stop = false;
    if (!lhsInf) {
      status = step(true);
      if (status == PresolveStatus::INFEASIBLE) {
        certificate->infeasible();
        stop = true;
      }
    }
    if (!stop && !rhsInf) {
      const PresolveStatus s = step(false);
      if (s == PresolveStatus::INFEASIBLE) certificate->infeasible();
      status = max_status(status, s);
    }
  }
  markRowRedundant(row, PrimalReasoning);
  return status;
}

// Drops negligible coefficients of a row. The zeros go into matrixBuffer and take effect only when
// the buffer is applied, whereas the sides are changed at once.
void ProblemUpdate::cleanupSmallCoefficients(int row) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const SparseVectorView view = cm.getRowCoefficients(row);
  const double minAbs = dizo_param::get_double(dizo_param::min_abs_coeff);
  const double tol = num.feasibilityTolerance;
  double total = 0.0;
  const int len = view.length;
  RowFlags& flags = cm.rowFlags[row];
  for (int k = 0; k < len; ++k) {
    const int col = view.indices[k];
    const ColFlags f = d.columnFlags[col];
    if (f.test(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite, ColFlag::FixedColumn,
               ColFlag::EliminatedColumn))
      continue;
    const double a = view.values[k];
    if (std::fabs(a) < minAbs) {
      matrixBuffer.addEntry(row, col, 0.0);
    } else if (std::fabs(a) <= 0.001) {
      // The most the activity can shift once x is replaced by its lower bound. With tolerance
      // 1e-6, five entries, x in [2, 3] and a = 1e-9, dd is 1e-9: 5e-9 is within 1e-8, and the
      // entry may go while the total stays within 1e-7.
      const double dd = (d.upperBounds[col] - d.lowerBounds[col]) * std::fabs(a);
      if (len * dd <= 0.01 * tol && total + dd <= 0.1 * tol) {
        matrixBuffer.addEntry(row, col, 0.0);
        total += dd;
        const double lb = d.lowerBounds[col];
        // The entry is replaced by its value at the lower bound, so finite sides move by lb * a,
        // 2e-9 in that example.
        if (lb != 0) {
          if (!flags.test(RowFlag::RightSideInfinite)) {
            cm.rightSides[row] -= lb * a;
            ++statistics.side_changes;
          }
          if (!flags.test(RowFlag::LeftSideInfinite)) {
            cm.leftSides[row] -= lb * a;
            ++statistics.side_changes;
          }
          if (!flags.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite, RowFlag::EqualityRow) &&
              cm.leftSides[row] == cm.rightSides[row])
            flags.set(RowFlag::EqualityRow);
        }
      }
    }
  }
}

// Compares the row's activity range with its sides. Since dropping the row and dropping one side
// both return REDUCED, redundant and sideChanged tell them apart.
PresolveStatus ProblemUpdate::checkRowSides(int row, bool trivial, bool& sideChanged, bool& redundant) {
  ConstraintMatrix& cm = problem.constraintMatrix;
  RowFlags& f = cm.rowFlags[row];
  const RowActivity& act = problem.rowActivities[row];
  const bool lhsInf = f.test(RowFlag::LeftSideInfinite);
  const bool rhsInf = f.test(RowFlag::RightSideInfinite);
  const double lhs = cm.leftSides[row];
  const double rhs = cm.rightSides[row];
  // With an infinite contribution the stored activity is only the finite part of the sum and
  // cannot be compared with a side.
  const bool minUsable = act.minInfiniteCount == 0;
  const bool maxUsable = act.maxInfiniteCount == 0;
  sideChanged = false;
  redundant = false;
  const double tol = num.feasibilityTolerance;
  // With x and y in [0, 4], x + y >= 10 fails, as the maximum is 8. An absolute and a relative gap
  // are both demanded, so rounding in large activities does not pass for infeasibility.
  if (!lhsInf && maxUsable && num.feasDifference(act.maxActivity, lhs) < -tol &&
      relative_difference(act.maxActivity, lhs) < -kSafeMargin) {
    if (trivial) certificate->infeasible();
    return PresolveStatus::INFEASIBLE;
  }
  if (!rhsInf && minUsable && num.feasDifference(act.minActivity, rhs) > tol &&
      relative_difference(act.minActivity, rhs) > kSafeMargin) {
    if (trivial) certificate->infeasible();
    return PresolveStatus::INFEASIBLE;
  }
  // For 2 <= x + y <= 20 with x and y in [0, 5] the activity runs from 0 to 10, so only the right
  // side is redundant; with [1, 5] the minimum 2 covers the left side too.
  const bool lhsRedundant = lhsInf || (minUsable && num.feasDifference(act.minActivity, lhs) >= -tol);
  const bool rhsRedundant = rhsInf || (maxUsable && num.feasDifference(act.maxActivity, rhs) <= tol);
  if ((lhsInf && rhsInf) || (lhsRedundant && rhsRedundant)) {
    redundant = true;
    markRowRedundant(row, PrimalReasoning);
    return PresolveStatus::REDUCED;
  }
  // Only the flag records the missing side; its old value stays stored. A row with one side left
  // cannot be an equality.
  if (!lhsInf && lhsRedundant && !rhsInf && !rhsRedundant) {
    postsolveStorage.storeRowBoundChange(true, row, 0.0, true, 0.0, false);
    certificate->change_lhs_inf(row);
    f.set(RowFlag::LeftSideInfinite);
    f.unset(RowFlag::EqualityRow);
    sideChanged = true;
    return PresolveStatus::REDUCED;
  }
  if (!rhsInf && rhsRedundant && !lhsInf && !lhsRedundant) {
    postsolveStorage.storeRowBoundChange(false, row, 0.0, true, 0.0, false);
    certificate->change_rhs_inf(row);
    f.set(RowFlag::RightSideInfinite);
    f.unset(RowFlag::EqualityRow);
    sideChanged = true;
    return PresolveStatus::REDUCED;
  }
  return PresolveStatus::UNCHANGED;
}

// Checks the rows that update_activity queued and stops at the first infeasible one. The queue is
// not emptied here.
PresolveStatus ProblemUpdate::checkChangedActivities() {
  PresolveStatus status = PresolveStatus::UNCHANGED;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  for (size_t k = 0; k < activitiesToCheck.size(); ++k) {
    const int row = activitiesToCheck[k];
    // A row may have turned redundant after it was queued; checking it again could store a second
    // redundancy record.
    if (cm.rowFlags[row].test(RowFlag::RedundantRow)) continue;
    bool sideChanged;
    bool redundant;
    const PresolveStatus s = checkRowSides(row, false, sideChanged, redundant);
    if (s == PresolveStatus::INFEASIBLE) return s;
    status = max_status(status, s);
  }
  return status;
}

}  // namespace ppl
