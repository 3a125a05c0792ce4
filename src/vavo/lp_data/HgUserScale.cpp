// User power-of-two scaling of costs, bounds, matrix and Hessian: counts first, then applies.
#include "vavo/lp_data/HgUserScale.hpp"

#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {
// An empty integrality vector means a model without integer columns, so each column then counts as
// continuous and j is not used as an index. Types other than kContinuous form one group here,
// whose column bounds are left unscaled.
bool isContinuous(const std::vector<HgVarType>& integrality, int j) {
  return integrality.empty() || integrality[j] == HgVarType::kContinuous;
}
// False for NaN as well as for both infinities, because a comparison with NaN fails.
bool finite(double v) { return std::fabs(v) <= std::numeric_limits<double>::max(); }
// A nonzero value that scaling leaves without full precision (zero or subnormal); unscaling it
// would not give the value back.
bool vanishes(double value, double scaled) {
  // An overflow to infinity is not a vanishing value, hence the isfinite test. The limit is the
  // smallest normal double, about 2.2e-308: 1e-300 scaled by 2**-40 gives about 9.1e-313, which is
  // subnormal and has lost mantissa bits, so it counts.
  return value != 0 && finite(value) && std::isfinite(scaled) && std::fabs(scaled) < std::numeric_limits<double>::min();
}
}  // namespace

// Assigning a fresh object first clears the counts, suggestions and applied flag of an earlier
// use. The arguments come by value, so fields of this same object can be passed in without being
// lost in that reset.
void HgUserScaleData::initialise(int objective_scale, int bound_scale, double inf_cost, double inf_bound,
                                 double small_value, double large_value) {
  *this = HgUserScaleData();
  user_objective_scale = objective_scale;
  user_bound_scale = bound_scale;
  infinite_cost = inf_cost;
  infinite_bound = inf_bound;
  small_matrix_value = small_value;
  large_matrix_value = large_value;
}

void initialiseUserScaleData(const HgOptions& options, HgUserScaleData& data) {
  data.initialise(options.user_objective_scale, options.user_bound_scale, options.infinite_cost,
                  options.infinite_bound, options.small_matrix_value, options.large_matrix_value);
}

// Bound scaling replaces a continuous column x by b*x and leaves integer columns in their own
// units, while the objective as a whole is multiplied by b*c. For a continuous column the b
// cancels against the change of the column, so its cost takes c; the cost of an integer column
// takes b*c. With exponents 3 for the objective and 2 for the bounds, a cost of 5 becomes 40 or
// 160.
void userScaleCosts(const std::vector<HgVarType>& integrality, std::vector<double>& cost, HgUserScaleData& data,
                    bool apply) {
  // Reset before the early return, so that a count from an earlier pass does not outlive a call
  // that scales nothing. vanishing_value_count is left alone here because it runs on over several
  // of these functions.
  data.num_infinite_costs = 0;
  if ((data.user_objective_scale == 0 && data.user_bound_scale == 0) || cost.empty()) return;
  // A power of two changes just the exponent of a double, so the products are exact unless they
  // overflow or fall below the normal range.
  const double b = std::ldexp(1.0, data.user_bound_scale), c = std::ldexp(1.0, data.user_objective_scale);
  for (int j = 0; j < static_cast<int>(cost.size()); j++) {
    const double v = cost[j] * (isContinuous(integrality, j) ? c : b * c);
    // Counting does not depend on apply, so a pass over unscaled costs with apply false finds the
    // same counts as the pass that then writes.
    if (std::fabs(v) > data.infinite_cost) data.num_infinite_costs++;
    if (vanishes(cost[j], v)) data.vanishing_value_count++;
    if (apply) cost[j] = v;
  }
}

void userScaleColBounds(const std::vector<HgVarType>& integrality, std::vector<double>& lower,
                        std::vector<double>& upper, HgUserScaleData& data, bool apply) {
  data.num_infinite_col_bounds = 0;
  if (data.user_bound_scale == 0 || lower.empty()) return;
  const double b = std::ldexp(1.0, data.user_bound_scale);
  for (int j = 0; j < static_cast<int>(lower.size()); j++) {
    // Stretching an integer column would move its feasible values off the integers. Its bounds
    // stay as they are, and its cost and matrix entries carry the factor instead.
    if (!isContinuous(integrality, j)) continue;
    for (double* bound : {&lower[j], &upper[j]}) {
      // An infinite bound is passed over, so that it is not counted as one that scaling pushed out
      // of range.
      if (!finite(*bound)) continue;
      const double v = *bound * b;
      // With infinite_bound at 1e20 and a factor of 2**10, a bound of 1e18 becomes about 1.02e21
      // and is counted.
      if (std::fabs(v) > data.infinite_bound) data.num_infinite_col_bounds++;
      if (vanishes(*bound, v)) data.vanishing_value_count++;
      if (apply) *bound = v;
    }
  }
}

// Row bounds take the factor whatever columns the row holds: the activity of continuous columns
// grows through the columns themselves, that of integer columns through userScaleMatrix. Column
// bounds, integer matrix entries and row bounds must be scaled together, or the rows describe a
// different feasible set.
void userScaleRowBounds(std::vector<double>& lower, std::vector<double>& upper, HgUserScaleData& data, bool apply) {
  data.num_infinite_row_bounds = 0;
  if (data.user_bound_scale == 0) return;
  const double b = std::ldexp(1.0, data.user_bound_scale);
  for (int i = 0; i < static_cast<int>(lower.size()); i++) {
    for (double* bound : {&lower[i], &upper[i]}) {
      if (!finite(*bound)) continue;
      const double v = *bound * b;
      if (std::fabs(v) > data.infinite_bound) data.num_infinite_row_bounds++;
      if (vanishes(*bound, v)) data.vanishing_value_count++;
      if (apply) *bound = v;
    }
  }
}

void userScaleMatrix(const std::vector<HgVarType>& integrality, HgSparseMatrix& matrix, HgUserScaleData& data,
                     bool apply) {
  data.num_small_matrix_values = 0;
  data.num_large_matrix_values = 0;
  // Without integer columns no entry changes, because for a continuous column the scaling of the
  // row and of the column cancel. Both counts are already zero at this point.
  if (data.user_bound_scale == 0 || integrality.empty() || matrix.num_col_ == 0 || matrix.num_row_ == 0) return;
  const double b = std::ldexp(1.0, data.user_bound_scale);
  auto scale_entry = [&](double& entry) {
    const double v = std::fabs(entry * b);
    if (vanishes(entry, v)) data.vanishing_value_count++;
    // Both limits are inclusive, unlike the strict tests for costs and bounds. With
    // small_matrix_value at 1e-9 and a bound exponent of -20, an entry of 1e-3 becomes about
    // 9.5e-10 and is counted as small.
    if (v <= data.small_matrix_value)
      data.num_small_matrix_values++;
    else if (v >= data.large_matrix_value)
      data.num_large_matrix_values++;
    if (apply) entry *= b;
  };
  // Stored by column, one integrality test covers a whole column. Stored by row, index_ holds the
  // column of an entry, so the test is made entry by entry.
  if (matrix.isColwise()) {
    for (int j = 0; j < matrix.num_col_; j++) {
      if (isContinuous(integrality, j)) continue;
      for (int k = matrix.start_[j]; k < matrix.start_[j + 1]; k++) scale_entry(matrix.value_[k]);
    }
  } else {
    for (int k = 0; k < matrix.numNz(); k++)
      if (!isContinuous(integrality, matrix.index_[k])) scale_entry(matrix.value_[k]);
  }
}

// The vanishing count is reset here, once, since the helpers add to it. userScaleHessian adds to
// it as well without a reset, so its share is kept only if it runs after this function.
void userScaleLp(HgLp& lp, HgUserScaleData& data, bool apply) {
  data.vanishing_value_count = 0;
  userScaleCosts(lp.integrality_, lp.col_cost_, data, apply);
  userScaleColBounds(lp.integrality_, lp.col_lower_, lp.col_upper_, data, apply);
  userScaleMatrix(lp.integrality_, lp.a_matrix_, data, apply);
  userScaleRowBounds(lp.row_lower_, lp.row_upper_, data, apply);
}

// Runs a counting pass, judges the counts, then repeats the pass with writing turned on. As
// nothing is written before the costs, bounds and matrix have been judged together, an Error
// leaves lp wholly unscaled, while a Warning about small matrix values still lets the scaling go
// ahead. Hessian counts already held in data take part in the verdict.
HgStatus userScaleLp(HgLp& lp, HgUserScaleData& data, const HgLogOptions& log_options) {
  userScaleLp(lp, data, false);
  const HgStatus status = userScaleStatus(log_options, data);
  if (status != HgStatus::Error) userScaleLp(lp, data, true);
  return status;
}

void userScaleHessian(HgHessian& hessian, HgUserScaleData& data, bool apply) {
  data.num_infinite_hessian_values = 0;
  if (hessian.dim_ == 0 || (data.user_objective_scale == 0 && data.user_bound_scale == 0)) return;
  // With x replaced by b*x a quadratic term picks up 1/(b*b); times the overall objective factor
  // b*c this leaves c/b, hence the difference of the exponents. Exponents 3 and 2 give a factor of
  // 2. The derivation takes the columns as continuous, that is, as scaled.
  const double factor = std::ldexp(1.0, data.user_objective_scale - data.user_bound_scale);
  for (int k = 0; k < hessian.numNz(); k++) {
    const double v = hessian.value_[k] * factor;
    if (std::fabs(v) > data.infinite_cost) data.num_infinite_hessian_values++;
    if (vanishes(hessian.value_[k], v)) data.vanishing_value_count++;
    if (apply) hessian.value_[k] = v;
  }
}

// Small matrix values alone do not block scaling, so they are kept out of scaleError. message is
// written only when the result is true.
bool HgUserScaleData::scaleWarning(std::string& message) const {
  if (num_small_matrix_values == 0) return false;
  message = "User scaling of 2**(" + std::to_string(user_bound_scale) + ") for bounds yields " +
            std::to_string(num_small_matrix_values) + " small matrix value" + (num_small_matrix_values > 1 ? "s" : "");
  return true;
}

// One nonzero count among those tested is enough for an error. On true, message is replaced rather
// than extended, so a string already used for the warning can be passed in again.
bool HgUserScaleData::scaleError(std::string& message) const {
  if (num_infinite_costs == 0 && num_infinite_hessian_values == 0 && num_infinite_col_bounds == 0 &&
      num_infinite_row_bounds == 0 && num_large_matrix_values == 0 && vanishing_value_count == 0)
    return false;
  auto plural = [](int n) { return n > 1 ? "s" : ""; };
  message = "User scaling of";
  if (user_objective_scale) message += " 2**(" + std::to_string(user_objective_scale) + ") for costs";
  if (user_bound_scale) {
    if (user_objective_scale) message += " and";
    message += " 2**(" + std::to_string(user_bound_scale) + ") for bounds";
  }
  message += " yields";
  // Tells later parts whether they need a separator, which also depends on the bound parts still
  // to come. Two costs, one column bound and three row bounds read "2 infinite costs, 1 infinite
  // column bound and 3 infinite row bounds".
  bool written = false;
  if (num_infinite_costs) {
    message += " " + std::to_string(num_infinite_costs) + " infinite cost" + plural(num_infinite_costs);
    written = true;
  }
  if (num_infinite_hessian_values) {
    if (written) message += (num_infinite_col_bounds || num_infinite_row_bounds) ? "," : " and";
    message += " " + std::to_string(num_infinite_hessian_values) + " infinite Hessian value" +
               plural(num_infinite_hessian_values);
    written = true;
  }
  if (num_infinite_col_bounds) {
    if (written) message += num_infinite_row_bounds ? "," : " and";
    message += " " + std::to_string(num_infinite_col_bounds) + " infinite column bound" + plural(num_infinite_col_bounds);
    written = true;
  }
  if (num_infinite_row_bounds) {
    if (written) message += " and";
    message += " " + std::to_string(num_infinite_row_bounds) + " infinite row bound" + plural(num_infinite_row_bounds);
    written = true;
  }
  if (num_large_matrix_values) {
    if (written) message += ", and";
    message += " " + std::to_string(num_large_matrix_values) + " large matrix value" + plural(num_large_matrix_values);
    written = true;
  }
  if (vanishing_value_count) {
    if (written) message += ", and";
    message += " " + std::to_string(vanishing_value_count) + " nonzero value" + plural(vanishing_value_count) +
               " too small for a double (zero or subnormal)";
  }
  return true;
}

// Judges counts that a counting pass must have filled beforehand. Both texts may be logged; the
// error test comes second so that Error replaces Warning in the result.
HgStatus userScaleStatus(const HgLogOptions& log_options, const HgUserScaleData& data) {
  HgStatus status = HgStatus::Ok;
  std::string message;
  if (data.scaleWarning(message)) {
    hgLogUser(log_options, HgLogType::kWarning, "%s\n", message.c_str());
    status = HgStatus::Warning;
  }
  if (data.scaleError(message)) {
    hgLogUser(log_options, HgLogType::kError, "%s\n", message.c_str());
    status = HgStatus::Error;
  }
  return status;
}

namespace {
// Smallest and largest magnitude of the values added. While nothing has been taken in, lo and hi
// give 0, so the starting min of kHgInf does not reach the log or the measures.
struct Range {
  double min = kHgInf, max = 0;
  bool any = false;
  void add(double v) {
    v = std::fabs(v);
    // A zero would pin min to 0, and an infinite bound would swamp max, so neither takes part.
    if (v == 0 || !finite(v)) return;
    any = true;
    min = std::min(min, v);
    max = std::max(max, v);
  }
  double lo() const { return any ? min : 0; }
  double hi() const { return any ? max : 0; }
};

// Exponent and decimal changes that bring a measure into [1e-4, 1e6].
void suggestion(double m, int& exponent_change, int& decimal_change) {
  // Both changes stay 0 for a measure of 0 or one already in range. Rounding goes away from zero
  // so that the result lands inside the range: 3e8 gives -9 and -3, and 3e8/512 is 585937.5; 3e-6
  // gives 6 and 2, and 3e-6*64 is 1.92e-4.
  exponent_change = decimal_change = 0;
  if (m > 1e6) {
    const double f = 1e6 / m;
    exponent_change = static_cast<int>(std::floor(std::log2(f)));
    decimal_change = static_cast<int>(std::floor(std::log10(f)));
  } else if (m > 0 && m < 1e-4) {
    const double f = 1e-4 / m;
    exponent_change = static_cast<int>(std::ceil(std::log2(f)));
    decimal_change = static_cast<int>(std::ceil(std::log10(f)));
  }
}
}  // namespace

// Measures the model as it stands, so after user scaling it sees scaled values. The model is not
// altered, and data receives just the two suggestions; a model without columns or rows returns
// early and leaves those as they were.
void assessExcessiveObjectiveBoundScaling(const HgLogOptions& log_options, const HgModel& model,
                                          HgUserScaleData& data) {
  const HgLp& lp = model.lp_;
  if (lp.num_col_ == 0 || lp.num_row_ == 0) return;
  const bool user_scaled = data.user_objective_scale != 0 || data.user_bound_scale != 0;
  if (user_scaled) {
    std::string text = "Assessing costs and bounds after applying";
    if (data.user_objective_scale)
      text += " user_objective_scale option value of " + std::to_string(data.user_objective_scale);
    if (data.user_objective_scale && data.user_bound_scale) text += " and";
    if (data.user_bound_scale) text += " user_bound_scale option value of " + std::to_string(data.user_bound_scale);
    hgLogUser(log_options, HgLogType::kInfo, "%s\n", text.c_str());
  }
  // Continuous and other columns are kept apart because the bound factor acts on the bounds of the
  // first group but on the costs of the second.
  Range cost_continuous, cost_other, bound_continuous, bound_other, row_bound, hessian;
  double matrix_min = kHgInf, matrix_max = -kHgInf;
  for (int j = 0; j < lp.num_col_; j++) {
    const bool continuous = isContinuous(lp.integrality_, j);
    (continuous ? cost_continuous : cost_other).add(lp.col_cost_[j]);
    (continuous ? bound_continuous : bound_other).add(lp.col_lower_[j]);
    (continuous ? bound_continuous : bound_other).add(lp.col_upper_[j]);
  }
  for (int i = 0; i < lp.num_row_; i++) {
    row_bound.add(lp.row_lower_[i]);
    row_bound.add(lp.row_upper_[i]);
  }
  const int a_num_nz = lp.a_matrix_.numNz();
  for (int k = 0; k < a_num_nz; k++) {
    const double v = std::fabs(lp.a_matrix_.value_[k]);
    if (v == 0 || !finite(v)) continue;
    matrix_min = std::min(matrix_min, v);
    matrix_max = std::max(matrix_max, v);
  }
  const int q_num_nz = model.hessian_.dim_ ? model.hessian_.numNz() : 0;
  for (int k = 0; k < q_num_nz; k++) hessian.add(model.hessian_.value_[k]);
  // Merged copies serve the log and the warnings. Adding the two ends of the other range is
  // enough, as a range holds nothing else.
  Range cost = cost_continuous, col_bound = bound_continuous;
  if (cost_other.any) {
    cost.add(cost_other.min);
    cost.add(cost_other.max);
  }
  if (bound_other.any) {
    col_bound.add(bound_other.min);
    col_bound.add(bound_other.max);
  }
  // Bounds of integer columns are left out, since userScaleColBounds does not change them and no
  // bound scale could bring them into range.
  const double bound_measure = std::max(row_bound.hi(), bound_continuous.hi());
  std::string line = " Coeffic ranges :";
  if (a_num_nz) line += hgFormatToString(" Matrix values: {min = %f, max = %f};", matrix_min, matrix_max);
  line += hgFormatToString(" Cost: {min = %f, max = %f};", cost.lo(), cost.hi());
  if (q_num_nz) line += hgFormatToString(" Hessian: {min = %f, max = %f};", hessian.lo(), hessian.hi());
  line += hgFormatToString(" Bound: {min = %f, max = %f};", col_bound.lo(), col_bound.hi());
  line += hgFormatToString(" RHS: {min = %f, max = %f};", row_bound.lo(), row_bound.hi());
  hgLogUser(log_options, HgLogType::kInfo, "%s\n", line.c_str());
  const char* name = user_scaled ? "User-scaled problem" : "Problem";
  // The warnings look at both ends of a range, whereas the suggestions use just the largest
  // magnitude. Continuous costs from 1e-5 to 1 therefore give a warning about small costs but no
  // change of scale.
  auto warn_range = [&](const Range& r, const char* small_text, const char* large_text) {
    if (!r.any) return;
    if (r.min > 0 && r.min < 1e-4) hgLogDev(log_options, HgLogType::kWarning, small_text, name);
    if (r.max > 1e6) hgLogDev(log_options, HgLogType::kWarning, large_text, name);
  };
  warn_range(cost, "%s has some excessively small costs\n", "%s has some excessively large costs\n");
  warn_range(hessian, "%s has some excessively small Hessian values\n", "%s has some excessively large Hessian values\n");
  warn_range(col_bound, "%s has some excessively small column bounds\n",
             "%s has some excessively large column bounds\n");
  warn_range(row_bound, "%s has some excessively small row bounds\n", "%s has some excessively large row bounds\n");
  int bound_exponent_change, bound_decimal_change;
  suggestion(bound_measure, bound_exponent_change, bound_decimal_change);
  // The change is relative to values that are already scaled, so it is added to the current
  // exponent: 3 with a change of -9 suggests -6.
  data.suggested_user_bound_scale = data.user_bound_scale + bound_exponent_change;
  // Needs the bound suggestion to be settled first, because userScaleCosts multiplies integer
  // costs by the bound factor too. From unscaled data, a largest integer cost of 2e5 with a
  // suggested bound exponent of 3 measures 1.6e6, which asks for a cost change of -1.
  const double cost_measure = std::max({hessian.hi(), cost_continuous.hi(),
                                        std::ldexp(1.0, data.suggested_user_bound_scale) * cost_other.hi()});
  int cost_exponent_change, cost_decimal_change;
  suggestion(cost_measure, cost_exponent_change, cost_decimal_change);
  data.suggested_user_objective_scale = data.user_objective_scale + cost_exponent_change;
  auto advice = [&](int decimal_change, int exponent_change, int current, const char* scale_text,
                    const char* option, int suggested) {
    std::string text;
    // Rescaling the data by a power of ten is proposed only while the option is 0; once it is set,
    // the advice is a new option value. Without a change the text stays empty and nothing is
    // logged.
    if (decimal_change != 0 && current == 0) {
      text = hgFormatToString("   Consider scaling the %s by 1e%+1d", scale_text, decimal_change);
      if (exponent_change != 0) text += hgFormatToString(", or setting the %s option to %d", option, suggested);
    } else if (exponent_change != 0) {
      text = hgFormatToString("   Consider setting the %s option to %d", option, suggested);
    }
    if (!text.empty()) hgLogDev(log_options, HgLogType::kWarning, "%s\n", text.c_str());
  };
  advice(cost_decimal_change, cost_exponent_change, data.user_objective_scale, "objective", "user_objective_scale",
         data.suggested_user_objective_scale);
  advice(bound_decimal_change, bound_exponent_change, data.user_bound_scale, "   bounds", "user_bound_scale",
         data.suggested_user_bound_scale);
}

}  // namespace vavo
