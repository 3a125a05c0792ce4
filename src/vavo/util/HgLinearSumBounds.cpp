/*
 * Each sum's minimum and maximum activity is held as a compensated finite part plus a count of
 * infinite contributions, so an infinite bound can be taken out again by lowering a count. Changes
 * flow from add, remove and the updated methods through the handle methods, which pick the side
 * from the coefficient's sign, into update. Residual queries work on local copies and leave the
 * stored sums alone.
 */
#include "vavo/util/HgLinearSumBounds.hpp"

#include <cmath>
#include <limits>

namespace vavo {

namespace {
bool infinite(double b) { return std::fabs(b) > std::numeric_limits<double>::max(); }
}  // namespace

// A nonzero count decides the result and side gives its sign; the finite part matters only at a
// count of zero.
double HgLinearSumBounds::activity(int num_inf, const HgCDouble& part, int side) {
  if (num_inf != 0) return side < 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  return part.value();
}

// New sums start at zero with no infinite contributions; existing ones keep their values, and a
// smaller n cuts off the tail.
void HgLinearSumBounds::setNumSums(int n) {
  sumLowerOrig.resize(n, HgCDouble(0.0));
  sumUpperOrig.resize(n, HgCDouble(0.0));
  numInfSumLowerOrig.resize(n, 0);
  numInfSumUpperOrig.resize(n, 0);
  sumLower.resize(n, HgCDouble(0.0));
  sumUpper.resize(n, HgCDouble(0.0));
  numInfSumLower.resize(n, 0);
  numInfSumUpper.resize(n, 0);
}

// direction is 1 to put a contribution in and -1 to take it out: bound 4 with coefficient -3 adds
// -12, and direction -1 adds 12 back. An infinite bound touches only the count, because infinity
// minus infinity would leave NaN in the sum.
void HgLinearSumBounds::update(int& num_inf, HgCDouble& sum, int direction, double bound, double coefficient) {
  if (infinite(bound)) {
    num_inf += direction;
  } else {
    sum += HgCDouble(bound * direction) * coefficient;
  }
}

void HgLinearSumBounds::update(int& num_inf, HgCDouble& sum, double old_bound, double new_bound, double coefficient) {
  // Also covers two equal infinities, whose removal and return would cancel.
  if (old_bound == new_bound) return;
  update(num_inf, sum, -1, old_bound, coefficient);
  update(num_inf, sum, 1, new_bound, coefficient);
}

// Changes num_inf and sum in place: takes out the variable's own contribution, then, unless
// other_var is -1, swaps the other variable's bound for a trial value.
void HgLinearSumBounds::residual(int& num_inf, HgCDouble& sum, double bound, double coefficient, int other_var,
                                 double other_coefficient, double old_other_bound, double new_other_bound) {
  update(num_inf, sum, -1, bound, coefficient);
  if (other_var != -1 && !(old_other_bound == new_other_bound)) {
    update(num_inf, sum, -1, old_other_bound, other_coefficient);
    update(num_inf, sum, 1, new_other_bound, other_coefficient);
  }
}

// The implied bound is ignored for the sum that produced it, which would otherwise support its own
// bound. With own upper 10 and implied upper 6 from sum 3, sum 3 sees 10 and other sums see 6.
double HgLinearSumBounds::getImplVarUpper(int sum, double var_upper, double impl_var_upper, int source) {
  if (source == sum) return var_upper;
  return var_upper < impl_var_upper ? var_upper : impl_var_upper;
}

double HgLinearSumBounds::getImplVarLower(int sum, double var_lower, double impl_var_lower, int source) {
  if (source == sum) return var_lower;
  return var_lower > impl_var_lower ? var_lower : impl_var_lower;
}

double HgLinearSumBounds::getImplVarUpper(int sum, int var) const {
  return getImplVarUpper(sum, varUpper[var], implVarUpper[var], implVarUpperSource[var]);
}

double HgLinearSumBounds::getImplVarLower(int sum, int var) const {
  return getImplVarLower(sum, varLower[var], implVarLower[var], implVarLowerSource[var]);
}

// An upper bound feeds the maximum when the coefficient is positive and the minimum when it is
// negative.
void HgLinearSumBounds::handleVarUpper(int s, double a, double b, int d) {
  if (a > 0) update(numInfSumUpperOrig[s], sumUpperOrig[s], d, b, a);
  else update(numInfSumLowerOrig[s], sumLowerOrig[s], d, b, a);
}

void HgLinearSumBounds::handleVarLower(int s, double a, double b, int d) {
  if (a > 0) update(numInfSumLowerOrig[s], sumLowerOrig[s], d, b, a);
  else update(numInfSumUpperOrig[s], sumUpperOrig[s], d, b, a);
}

void HgLinearSumBounds::handleImplVarUpper(int s, double a, double b, int d) {
  if (a > 0) update(numInfSumUpper[s], sumUpper[s], d, b, a);
  else update(numInfSumLower[s], sumLower[s], d, b, a);
}

void HgLinearSumBounds::handleImplVarLower(int s, double a, double b, int d) {
  if (a > 0) update(numInfSumLower[s], sumLower[s], d, b, a);
  else update(numInfSumUpper[s], sumUpper[s], d, b, a);
}

void HgLinearSumBounds::add(int s, int j, double a) {
  handleVarUpper(s, a, varUpper[j], 1);
  handleVarLower(s, a, varLower[j], 1);
  handleImplVarUpper(s, a, getImplVarUpper(s, j), 1);
  handleImplVarLower(s, a, getImplVarLower(s, j), 1);
}

// Must see the same bounds and sources that went into the sums; a bound changed without its
// updated call would leave a remainder behind.
void HgLinearSumBounds::remove(int s, int j, double a) {
  handleVarUpper(s, a, varUpper[j], -1);
  handleVarLower(s, a, varLower[j], -1);
  handleImplVarUpper(s, a, getImplVarUpper(s, j), -1);
  handleImplVarLower(s, a, getImplVarLower(s, j), -1);
}

void HgLinearSumBounds::updatedVarUpper(int s, int j, double a, double old) {
  handleVarUpper(s, a, old, -1);
  handleVarUpper(s, a, varUpper[j], 1);
  // Only the own bound is taken as changed; the implied bound and source are read as they stand.
  // If another sum implies upper 6, moving the own upper from 10 to 8 gives 6 before and after, so
  // the effective sums stay put.
  const double before = getImplVarUpper(s, old, implVarUpper[j], implVarUpperSource[j]);
  const double after = getImplVarUpper(s, j);
  if (before == after) return;
  handleImplVarUpper(s, a, before, -1);
  handleImplVarUpper(s, a, after, 1);
}

void HgLinearSumBounds::updatedVarLower(int s, int j, double a, double old) {
  handleVarLower(s, a, old, -1);
  handleVarLower(s, a, varLower[j], 1);
  const double before = getImplVarLower(s, old, implVarLower[j], implVarLowerSource[j]);
  const double after = getImplVarLower(s, j);
  if (before == after) return;
  handleImplVarLower(s, a, before, -1);
  handleImplVarLower(s, a, after, 1);
}

void HgLinearSumBounds::updatedImplVarUpper(int s, int j, double a, double old_impl, int old_source) {
  updatedImplVarUpper(s, j, a, varUpper[j], old_impl, old_source);
}

void HgLinearSumBounds::updatedImplVarLower(int s, int j, double a, double old_impl, int old_source) {
  updatedImplVarLower(s, j, a, varLower[j], old_impl, old_source);
}

// Takes the old own bound as well, so one call covers both bounds changing together. Only the
// effective sums move here, not the Orig ones.
void HgLinearSumBounds::updatedImplVarUpper(int s, int j, double a, double old_var, double old_impl, int old_source) {
  const double before = getImplVarUpper(s, old_var, old_impl, old_source);
  const double after = getImplVarUpper(s, j);
  if (before == after) return;
  handleImplVarUpper(s, a, before, -1);
  handleImplVarUpper(s, a, after, 1);
}

void HgLinearSumBounds::updatedImplVarLower(int s, int j, double a, double old_var, double old_impl, int old_source) {
  const double before = getImplVarLower(s, old_var, old_impl, old_source);
  const double after = getImplVarLower(s, j);
  if (before == after) return;
  handleImplVarLower(s, a, before, -1);
  handleImplVarLower(s, a, after, 1);
}

// For 2x + 3y with lower bounds 1 and 0 the stored minimum is 2. Leaving out x gives 0, and a
// trial lower bound of 4 for y then gives 12. If x is the only infinite contribution, the count
// drops to zero and the result is finite.
double HgLinearSumBounds::getResidualSumLower(int s, int j, double a, int k, double ak, double bk) const {
  int n = numInfSumLower[s];
  HgCDouble part = sumLower[s];
  const double own = a > 0 ? getImplVarLower(s, j) : getImplVarUpper(s, j);
  const double other = k == -1 ? 0 : (ak > 0 ? getImplVarLower(s, k) : getImplVarUpper(s, k));
  residual(n, part, own, a, k, ak, other, bk);
  return activity(n, part, -1);
}

double HgLinearSumBounds::getResidualSumUpper(int s, int j, double a, int k, double ak, double bk) const {
  int n = numInfSumUpper[s];
  HgCDouble part = sumUpper[s];
  const double own = a > 0 ? getImplVarUpper(s, j) : getImplVarLower(s, j);
  const double other = k == -1 ? 0 : (ak > 0 ? getImplVarUpper(s, k) : getImplVarLower(s, k));
  residual(n, part, own, a, k, ak, other, bk);
  return activity(n, part, 1);
}

double HgLinearSumBounds::getResidualSumLowerOrig(int s, int j, double a, int k, double ak, double bk) const {
  int n = numInfSumLowerOrig[s];
  HgCDouble part = sumLowerOrig[s];
  const double own = a > 0 ? varLower[j] : varUpper[j];
  const double other = k == -1 ? 0 : (ak > 0 ? varLower[k] : varUpper[k]);
  residual(n, part, own, a, k, ak, other, bk);
  return activity(n, part, -1);
}

double HgLinearSumBounds::getResidualSumUpperOrig(int s, int j, double a, int k, double ak, double bk) const {
  int n = numInfSumUpperOrig[s];
  HgCDouble part = sumUpperOrig[s];
  const double own = a > 0 ? varUpper[j] : varLower[j];
  const double other = k == -1 ? 0 : (ak > 0 ? varUpper[k] : varLower[k]);
  residual(n, part, own, a, k, ak, other, bk);
  return activity(n, part, 1);
}

// Passing -1 switches off the swap in residual, so the zeros after it go unused.
HgCDouble HgLinearSumBounds::getResidualSumLowerOrigExact(int s, int j, double a) const {
  int n = numInfSumLowerOrig[s];
  HgCDouble part = sumLowerOrig[s];
  residual(n, part, a > 0 ? varLower[j] : varUpper[j], a, -1, 0, 0, 0);
  return n != 0 ? HgCDouble(-std::numeric_limits<double>::infinity()) : part;
}

HgCDouble HgLinearSumBounds::getResidualSumUpperOrigExact(int s, int j, double a) const {
  int n = numInfSumUpperOrig[s];
  HgCDouble part = sumUpperOrig[s];
  residual(n, part, a > 0 ? varUpper[j] : varLower[j], a, -1, 0, 0, 0);
  return n != 0 ? HgCDouble(std::numeric_limits<double>::infinity()) : part;
}

// new_index gives each old sum its new place, or -1 to drop it: {0, -1, 1} moves sum 2 to place 1.
// Copying runs forward in place, so a target must not lie beyond its source, or an entry would be
// overwritten before it is read.
void HgLinearSumBounds::shrink(const std::vector<int>& new_index, int new_num) {
  for (size_t i = 0; i < new_index.size(); i++) {
    const int t = new_index[i];
    if (t == -1) continue;
    sumLowerOrig[t] = sumLowerOrig[i];
    sumUpperOrig[t] = sumUpperOrig[i];
    numInfSumLowerOrig[t] = numInfSumLowerOrig[i];
    numInfSumUpperOrig[t] = numInfSumUpperOrig[i];
    sumLower[t] = sumLower[i];
    sumUpper[t] = sumUpper[i];
    numInfSumLower[t] = numInfSumLower[i];
    numInfSumUpper[t] = numInfSumUpper[i];
  }
  setNumSums(new_num);
}

}  // namespace vavo
