// Placeholder bodies of the reduction rules: each leaves the model unchanged, which is always a
// valid presolve. Replaced rule by rule by the real reductions.
#include "vavo/presolve/HPresolve.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;

// kOk with nothing pushed on the stack means the replay has no record to undo for this rule. The
// same holds for the other rules here that take the stack.
Result HPresolve::rowPresolve(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::removeRowIfRedundant(HgPostsolveStack&, int) { return Result::kOk; }
void HPresolve::relaxSingletonColBound(int, int) {}
// The double passed by reference keeps the caller's value, which still fits the row because no
// coefficient changes.
Result HPresolve::tightenIntegerCoefficients(HgPostsolveStack&, int, double&, int, double) { return Result::kOk; }
Result HPresolve::checkForcingRow(HgPostsolveStack&, int, int, double, double, double, RowType) {
  return Result::kOk;
}
Result HPresolve::singletonRow(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::doubletonEq(HgPostsolveStack&, int, RowType) { return Result::kOk; }
// n is an output, so it is set even though nothing was strengthened; otherwise the caller would
// read whatever it held before.
Result HPresolve::strengthenInequalities(HgPostsolveStack&, int& n) {
  n = 0;
  return Result::kOk;
}
Result HPresolve::removeSlacks(HgPostsolveStack&) { return Result::kOk; }
void HPresolve::extractVarBounds(int) {}
Result HPresolve::removeDependentEquations(HgPostsolveStack&) { return Result::kOk; }
// False tells the caller that the row was not scaled, in keeping with replaceRowByScaled below,
// which leaves the row as it is.
bool HPresolve::roundScaledRow(int, double) { return false; }
void HPresolve::replaceRowByScaled(int, double, double, double, bool) {}

Result HPresolve::colPresolve(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::emptyCol(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::singletonCol(HgPostsolveStack&, int) { return Result::kOk; }
// The callback is never invoked, so a caller that gathers locks through it gathers none.
void HPresolve::computeLocks(int, bool, const std::function<bool(int, bool, bool)>&) const {}
// kOk does not mean that the column is now fixed: it stays in the model with its bounds. Code that
// runs after this call must not assume that it is gone.
Result HPresolve::fixColToLower(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::fixColToUpper(HgPostsolveStack&, int) { return Result::kOk; }
void HPresolve::fixColToZero(HgPostsolveStack&, int) {}
void HPresolve::substituteFreeCol(HgPostsolveStack&, int, int, bool) {}
// The column keeps its units and no LinearTransform is recorded, so model and stack still agree.
Result HPresolve::transformColumn(HgPostsolveStack&, int, double, double) { return Result::kOk; }
Result HPresolve::removeDependentFreeCols(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::dualFixing(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::singletonColStuffing(HgPostsolveStack&, int) { return Result::kOk; }
Result HPresolve::substituteByBinaryColumn(HgPostsolveStack&, int, int, int, double, double) { return Result::kOk; }
// On false the candidate list and all the reference arguments are left untouched, so a caller must
// test the result before reading them.
bool HPresolve::collectStuffingCandidates(int, int, std::vector<std::pair<int, double>>&, HgCDouble&, HgCDouble&,
                                          bool&, bool&, int&, double&, double&, bool) {
  return false;
}
Result HPresolve::stuffRowSide(HgPostsolveStack&, int, double, int) { return Result::kOk; }
Result HPresolve::detectDominatedCol(HgPostsolveStack&, int, bool) { return Result::kOk; }
Result HPresolve::checkWeakDomination(HgPostsolveStack&, int, double, double, double, HgCDouble, int) {
  return Result::kOk;
}
Result HPresolve::dominatedColumns(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::checkColumnPairDomination(HgPostsolveStack&, int, int, int, int, bool, bool, bool) {
  return Result::kOk;
}
Result HPresolve::tightenBoundsByDominance(HgPostsolveStack&, int, bool, int, int, double, double) {
  return Result::kOk;
}

// Neither pointer is read or written, so the caller's two values stand and false reports no
// change. checkUpdateRowDualImpliedBounds behaves the same way.
bool HPresolve::checkUpdateColImpliedBounds(int, double*, double*) const { return false; }
Result HPresolve::updateColImpliedBounds(int, int, double) { return Result::kOk; }
Result HPresolve::updateColImpliedBounds(int) { return Result::kOk; }
bool HPresolve::checkUpdateRowDualImpliedBounds(int, double*, double*) const { return false; }
void HPresolve::updateRowDualImpliedBounds(int, int, double) {}
void HPresolve::updateRowDualImpliedBounds(int) {}
// Any of the four pointers may be null when that bound is not wanted. Infinite values are the
// weakest bounds possible: combined with a column in [0, 5], the larger lower bound is still 0 and
// the smaller upper bound still 5, so nothing is tightened.
void HPresolve::computeColBounds(int, int, double, int, double* il, double* iu, double* wl, double* wu) {
  if (il) *il = -kHgInf;
  if (iu) *iu = kHgInf;
  if (wl) *wl = -kHgInf;
  if (wu) *wu = kHgInf;
}
// This function and the three after it return the same infinities as computeColBounds; the two
// ways of asking for a bound have to stay in agreement.
double HPresolve::computeImpliedLowerBound(int, int, double, int) { return -kHgInf; }
double HPresolve::computeImpliedUpperBound(int, int, double, int) { return kHgInf; }
double HPresolve::computeWorstCaseLowerBound(int, int, double, int) { return -kHgInf; }
double HPresolve::computeWorstCaseUpperBound(int, int, double, int) { return kHgInf; }
void HPresolve::setRelaxedImpliedBounds() {}

Result HPresolve::aggregator(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::sparsify(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::detectParallelRowsAndCols(HgPostsolveStack&) { return Result::kOk; }

// Every column gets the same score, so an ordering by score alone cannot tell columns apart.
std::pair<int64_t, int> HPresolve::computeProbingScore(int) const { return {0, 0}; }
// The flag is not written, so the caller has to give it a value before the call.
Result HPresolve::prepareProbing(HgPostsolveStack&, bool&) { return Result::kOk; }
Result HPresolve::runProbing(HgPostsolveStack&) { return Result::kOk; }
// All four counters are outputs and are zeroed, whatever they held on entry.
Result HPresolve::finaliseProbing(HgPostsolveStack&, bool, int& a, int& b, int& c, int& d) {
  a = b = c = d = 0;
  return Result::kOk;
}
// Unlike the counters above, this one is left as it was, so a running total kept by the caller is
// preserved.
Result HPresolve::applyConflictGraphSubstitutions(HgPostsolveStack&, int&) { return Result::kOk; }
Result HPresolve::liftingForProbing(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::enumerateSolutions(HgPostsolveStack&) { return Result::kOk; }

}  // namespace presolve
}  // namespace vavo
