/*
 * Holds per-sum activities and the calls that keep them in step with bounds stored elsewhere.
 * setBoundArrays and setNumSums come first, since add reads the arrays and indexes the vectors
 * directly. After that, a bound change has to be reported for each sum containing the variable,
 * together with its coefficient, because the class keeps no record of which variables a sum
 * contains.
 */
#pragma once
// Lower and upper activity of linear sums over variable bounds, kept incrementally: once from the
// variables' own bounds (Orig) and once from effective bounds (the tighter of own and implied bound,
// where an implied bound never counts for the sum it was derived from). Every operation costs a
// constant number of compensated additions.
#include <vector>

#include "vavo/util/HgCDouble.hpp"

namespace vavo {

class HgLinearSumBounds {
 public:
  void setNumSums(int num_sums);
  // Stores the pointers without copying, so the arrays must outlive their use here, and a
  // reallocation calls for setting them again. Sums already built are not recomputed.
  void setBoundArrays(const double* var_lower, const double* var_upper, const double* impl_var_lower,
                      const double* impl_var_upper, const int* impl_var_lower_source,
                      const int* impl_var_upper_source) {
    varLower = var_lower;
    varUpper = var_upper;
    implVarLower = impl_var_lower;
    implVarUpper = impl_var_upper;
    implVarLowerSource = impl_var_lower_source;
    implVarUpperSource = impl_var_upper_source;
  }
  void add(int sum, int var, double coefficient);
  void remove(int sum, int var, double coefficient);
  // Call after the array holds the new bound; the old value is needed to take the former
  // contribution out.
  void updatedVarUpper(int sum, int var, double coefficient, double old_var_upper);
  void updatedVarLower(int sum, int var, double coefficient, double old_var_lower);
  void updatedImplVarUpper(int sum, int var, double coefficient, double old_impl_var_upper, int old_source);
  void updatedImplVarLower(int sum, int var, double coefficient, double old_impl_var_lower, int old_source);
  void updatedImplVarUpper(int sum, int var, double coefficient, double old_var_upper, double old_impl_var_upper,
                           int old_source);
  void updatedImplVarLower(int sum, int var, double coefficient, double old_var_lower, double old_impl_var_lower,
                           int old_source);
  // Minimum activity without var. If other_var is given, other_bound stands in for its current
  // bound on the side that counts here: lower for a positive other_coefficient, upper for a
  // negative one.
  double getResidualSumLower(int sum, int var, double coefficient, int other_var = -1, double other_coefficient = 0,
                             double other_bound = 0) const;
  double getResidualSumUpper(int sum, int var, double coefficient, int other_var = -1, double other_coefficient = 0,
                             double other_bound = 0) const;
  double getResidualSumLowerOrig(int sum, int var, double coefficient, int other_var = -1,
                                 double other_coefficient = 0, double other_bound = 0) const;
  double getResidualSumUpperOrig(int sum, int var, double coefficient, int other_var = -1,
                                 double other_coefficient = 0, double other_bound = 0) const;
  // The same residuals as compensated sums (infinite where a bound is): a bound derived from a side
  // of 1e9 keeps the digits that a tiny coefficient beside it then divides.
  HgCDouble getResidualSumLowerOrigExact(int sum, int var, double coefficient) const;
  HgCDouble getResidualSumUpperOrigExact(int sum, int var, double coefficient) const;
  double getSumLower(int sum) const { return activity(numInfSumLower[sum], sumLower[sum], -1); }
  double getSumUpper(int sum) const { return activity(numInfSumUpper[sum], sumUpper[sum], 1); }
  double getSumLowerOrig(int sum) const { return activity(numInfSumLowerOrig[sum], sumLowerOrig[sum], -1); }
  double getSumUpperOrig(int sum) const { return activity(numInfSumUpperOrig[sum], sumUpperOrig[sum], 1); }
  double getImplVarUpper(int sum, int var) const;
  double getImplVarLower(int sum, int var) const;
  static double getImplVarUpper(int sum, double var_upper, double impl_var_upper, int impl_var_upper_source);
  static double getImplVarLower(int sum, double var_lower, double impl_var_lower, int impl_var_lower_source);
  static void update(int& num_inf, HgCDouble& sum, int direction, double bound, double coefficient);
  static void update(int& num_inf, HgCDouble& sum, double old_bound, double new_bound, double coefficient);
  static void residual(int& num_inf, HgCDouble& sum, double bound, double coefficient, int other_var,
                       double other_coefficient, double old_other_bound, double new_other_bound);
  // The bound is passed in rather than read from the arrays, so an old value can be taken out
  // after the array has changed.
  void handleVarUpper(int sum, double coefficient, double bound, int direction);
  void handleVarLower(int sum, double coefficient, double bound, int direction);
  void handleImplVarUpper(int sum, double coefficient, double bound, int direction);
  void handleImplVarLower(int sum, double coefficient, double bound, int direction);
  void shrink(const std::vector<int>& new_index, int new_num);

  // Finite parts only: an entry is not the activity while its count below is nonzero.
  std::vector<HgCDouble> sumLowerOrig, sumUpperOrig;
  std::vector<int> numInfSumLowerOrig, numInfSumUpperOrig;
  // The same pair for effective bounds; one variable can count with different bounds in different
  // sums because of the source rule.
  std::vector<HgCDouble> sumLower, sumUpper;
  std::vector<int> numInfSumLower, numInfSumUpper;
  const double* varLower = nullptr;
  const double* varUpper = nullptr;
  const double* implVarLower = nullptr;
  const double* implVarUpper = nullptr;
  // Per variable, the index of the sum its implied bound was derived from, compared with the sum
  // being handled.
  const int* implVarLowerSource = nullptr;
  const int* implVarUpperSource = nullptr;

 private:
  // side only picks the sign of an infinite result: negative for a minimum, positive for a
  // maximum.
  static double activity(int num_inf, const HgCDouble& part, int side);
};

}  // namespace vavo
