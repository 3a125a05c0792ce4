/*
 * Resets, prints, size-checks and evaluates LP solutions and bases, and turns statuses into return
 * codes or text. The size predicates build on each other, from single vectors up to a whole
 * solution, and compare lengths only. The two objective functions index the vectors by the LP's
 * dimensions without checking them, so the sizes have to be right before either is called. The
 * dual objective of a model with a Hessian goes through the same routine as a plain LP, with the
 * objective's gradient as an extra argument.
 */
#include "vavo/lp_data/HgSolution.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"

namespace vavo {

// Scans the column values alone, by exact equality with the marker: a value merely close to it
// does not count, and an empty solution gives false. Row values and duals are not looked at.
bool HgSolution::hasUndefined() const {
  for (double v : col_value)
    if (v == kHgUndefined) return true;
  return false;
}

// Besides the invalidation this empties the four vectors, so the result no longer has the right
// size for an LP that has columns or rows.
void HgSolution::clear() {
  invalidate();
  col_value.clear();
  col_dual.clear();
  row_value.clear();
  row_dual.clear();
}

// Resets the flags and debug fields but keeps col_status and row_status. Filled status vectors are
// therefore no sign of a usable basis; the flags have to be consulted.
void HgBasis::invalidate() {
  valid = false;
  alien = true;
  useful = false;
  was_alien = true;
  debug_id = -1;
  debug_update_count = -1;
  debug_origin_name = "None";
}

// Goes further than invalidate() by dropping the statuses too, which leaves a basis of size zero.
void HgBasis::clear() {
  invalidate();
  col_status.clear();
  row_status.clear();
}

void HgSolution::print(const std::string& message, const std::string& message2) const {
  const char* m = message.c_str();
  // Prints one pair of column and row vectors, headed by their actual lengths rather than the
  // LP's, so a missing dual part shows as 0 columns and 0 rows with no entries below.
  auto block = [&](const std::vector<double>& cols, const std::vector<double>& rows, const char* col_name,
                   const char* row_name) {
    inner_log_i(hgFormatToString("%s HgSolution(num_col = %d, num_row = %d): %s\n", m, static_cast<int>(cols.size()),
                                 static_cast<int>(rows.size()), message2.c_str())
                    .c_str());
    for (size_t j = 0; j < cols.size(); j++)
      inner_log_i(hgFormatToString("%s %s[%3d] = %11.4g\n", m, col_name, static_cast<int>(j), cols[j]).c_str());
    for (size_t i = 0; i < rows.size(); i++)
      inner_log_i(hgFormatToString("%s %s[%3d] = %11.4g\n", m, row_name, static_cast<int>(i), rows[i]).c_str());
  };
  block(col_value, row_value, "col_value", "row_value");
  block(col_dual, row_dual, "col_dual", "row_dual");
}

void HgBasis::printScalars(const std::string& message, const std::string& message2) const {
  const char* m = message.c_str();
  inner_log_i(hgFormatToString("%s HgBasis(num_col = %d, num_row = %d): %s", m, static_cast<int>(col_status.size()),
                               static_cast<int>(row_status.size()), message2.c_str())
                  .c_str());
  inner_log_i(hgFormatToString("%s valid = %d", m, valid ? 1 : 0).c_str());
  inner_log_i(hgFormatToString("%s alien = %d", m, alien ? 1 : 0).c_str());
  inner_log_i(hgFormatToString("%s useful = %d", m, useful ? 1 : 0).c_str());
  inner_log_i(hgFormatToString("%s was_alien = %d", m, was_alien ? 1 : 0).c_str());
  inner_log_i(hgFormatToString("%s debug_id = %d", m, debug_id).c_str());
  inner_log_i(hgFormatToString("%s debug_update_count = %d", m, debug_update_count).c_str());
  inner_log_i(hgFormatToString("%s debug_origin_name = %s", m, debug_origin_name.c_str()).c_str());
}

void HgBasis::print(const std::string& message, const std::string& message2) const {
  printScalars(message, message2);
  // A basis not marked useful gets its scalars only. After invalidate() the statuses may still be
  // there, but they are not listed.
  if (!useful) return;
  const char* m = message.c_str();
  for (size_t j = 0; j < col_status.size(); j++)
    inner_log_i(hgFormatToString("%s HgBasis: col_status[%2d] = %d", m, static_cast<int>(j),
                                 static_cast<int>(col_status[j]))
                    .c_str());
  for (size_t i = 0; i < row_status.size(); i++)
    inner_log_i(hgFormatToString("%s HgBasis: row_status[%2d] = %d", m, static_cast<int>(i),
                                 static_cast<int>(row_status[i]))
                    .c_str());
}

void HgError::print_error(const std::string& message) const {
  inner_log_e(hgFormatToString("%s:   Absolute value = %11.4g; index = %9d\nRelative value = %11.4g; index = %9d",
                               message.c_str(), absolute_value, absolute_index, relative_value, relative_index)
                  .c_str());
}

bool isColPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.col_value.size()) == lp.num_col_;
}
bool isRowPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.row_value.size()) == lp.num_row_;
}
bool isPrimalSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isColPrimalSolutionRightSize(lp, s) && isRowPrimalSolutionRightSize(lp, s);
}
bool isColDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.col_dual.size()) == lp.num_col_;
}
bool isRowDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return static_cast<int>(s.row_dual.size()) == lp.num_row_;
}
bool isDualSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isColDualSolutionRightSize(lp, s) && isRowDualSolutionRightSize(lp, s);
}
// The duals are measured against the primal vectors, which the first test has just matched to the
// LP, so all four sizes end up tied to it. A solution with primal values but empty duals fails
// here unless the LP itself is empty.
bool isSolutionRightSize(const HgLp& lp, const HgSolution& s) {
  return isPrimalSolutionRightSize(lp, s) && s.col_dual.size() == s.col_value.size() &&
         s.row_dual.size() == s.row_value.size();
}
bool isBasisRightSize(const HgLp& lp, const HgBasis& b) {
  return static_cast<int>(b.col_status.size()) == lp.num_col_ && static_cast<int>(b.row_status.size()) == lp.num_row_;
}

// Linear cost plus offset; a Hessian plays no part. col_value must hold at least num_col_ entries,
// and an LP with no columns gives the offset.
double computeObjectiveValue(const HgLp& lp, const HgSolution& s) {
  double v = 0.0;
  for (int j = 0; j < lp.num_col_; j++) v += lp.col_cost_[j] * s.col_value[j];
  v += lp.offset_;
  return v;
}

// Sums bound times dual over columns and rows, starting from the offset. Only dual_valid is
// tested, yet the primal values are read as well to choose the bounds, so all four vectors must
// fit the LP. Without valid duals the result is false and dual_objective is 0.
bool computeDualObjectiveValue(const double* gradient, const HgLp& lp, const HgSolution& s, double& dual_objective) {
  dual_objective = 0;
  if (!s.dual_valid) return false;
  dual_objective = lp.offset_;
  if (gradient) {
    double q = 0;
    // With a gradient of cost plus Hessian times point, cost minus gradient is minus the Hessian
    // term, so half the sum subtracts half the quadratic form. One column with cost 1, gradient 5
    // and value 2 gives q = -8 and adds -4.
    for (int j = 0; j < lp.num_col_; j++) q += (lp.col_cost_[j] - gradient[j]) * s.col_value[j];
    dual_objective += 0.5 * q;
  }
  const int n = lp.num_col_ + lp.num_row_;
  // Columns and rows share one index: v below num_col_ is a column, and the rest are rows shifted
  // by num_col_. With 3 columns, v = 4 is row 1.
  for (int v = 0; v < n; v++) {
    const bool is_col = v < lp.num_col_;
    const int i = is_col ? v : v - lp.num_col_;
    const double value = is_col ? s.col_value[i] : s.row_value[i];
    const double dual = is_col ? s.col_dual[i] : s.row_dual[i];
    const double lower = is_col ? lp.col_lower_[i] : lp.row_lower_[i];
    const double upper = is_col ? lp.col_upper_[i] : lp.row_upper_[i];
    if (lower == -kHgInf && upper == kHgInf) {
      dual_objective += dual;
    } else {
      // The dual is priced at the bound nearer to the value, and a tie takes the upper one: in [0,
      // 10] a value of 3 picks 0, while 5 picks 10. With one infinite bound the midpoint lies at
      // that infinity, so a finite value picks the finite bound.
      const double active = value < (lower + upper) * 0.5 ? lower : upper;
      dual_objective += active * dual;
    }
  }
  return true;
}

bool computeDualObjectiveValue(const HgModel& model, const HgSolution& s, double& dual_objective) {
  // Dimension 0 means no quadratic term, and the null gradient makes the other overload skip its
  // correction.
  if (model.hessian_.dim_ == 0) return computeDualObjectiveValue(nullptr, model.lp_, s, dual_objective);
  std::vector<double> gradient;
  model.objectiveGradient(s.col_value, gradient);
  return computeDualObjectiveValue(gradient.data(), model.lp_, s, dual_objective);
}

// Returns to the state before a solve. Of info, only the objective value, the two solution
// statuses and whatever invalidateKkt() covers are reset here.
void resetModelStatusAndHgInfo(HgModelStatus& model_status, HgInfo& info) {
  model_status = HgModelStatus::kNotset;
  info.objective_function_value = 0;
  info.primal_solution_status = kSolutionStatusNone;
  info.dual_solution_status = kSolutionStatusNone;
  info.invalidateKkt();
}

void resetModelStatusAndHgInfo(HgLpSolverObject& so) { resetModelStatusAndHgInfo(so.model_status_, so.info_); }

// Works on the enumerator's number, in the order of the text table in utilModelStatusToString, so
// a reordered enum has to be followed in both. A definite outcome such as Optimal or Infeasible (6
// to 12) is Ok, and an early stop or Unknown is a Warning.
HgStatus hgStatusFromHgModelStatus(HgModelStatus ms) {
  const int v = static_cast<int>(ms);
  if (v >= 6 && v <= 12) return HgStatus::Ok;
  // 18 is left out on purpose of the range: by the text table it is Memory_limit, which falls
  // through to Error, while 19, Interrupted_by_solver, is a Warning.
  if ((v >= 13 && v <= 17) || v == 19) return HgStatus::Warning;
  return HgStatus::Error;
}

std::string utilModelStatusToString(HgModelStatus ms) {
  static const char* texts[] = {"Not_set", "Load_error", "Model_error", "Presolve_error", "Solve_error",
                                "Postsolve_error", "Model_empty", "Optimal", "Infeasible",
                                "Primal_infeasible_or_unbounded", "Unbounded", "Bound_on_objective",
                                "Target_for_objective", "Time_limit", "Iteration_limit", "Unknown", "Solution_limit",
                                "Interrupted_by_callback", "Memory_limit", "Interrupted_by_solver"};
  const int v = static_cast<int>(ms);
  // Guards the table access: the bound 19 is the last index of the 20 texts and has to grow with
  // them.
  if (v < 0 || v > 19) return "Unrecognised Solver model status";
  return texts[v];
}

std::string utilSolutionStatusToString(int s) {
  switch (s) {
    case 0: return "None";
    case 1: return "Infeasible";
    case 2: return "Feasible";
    default: return "Unrecognised solution status";
  }
}

std::string utilBasisStatusToString(HgBasisStatus s) {
  switch (s) {
    case HgBasisStatus::kLower: return "At lower/fixed bound";
    case HgBasisStatus::kBasic: return "Basic";
    case HgBasisStatus::kUpper: return "At upper bound";
    case HgBasisStatus::kZero: return "Free at zero";
    case HgBasisStatus::kNonbasic: return "Nonbasic";
  }
  return "Unrecognised solution status";
}

std::string utilBasisValidityToString(int v) { return v == 0 ? "Not valid" : "Valid"; }

// Equal bounds turn both kLower and kUpper into FX, since the side says nothing there: a kUpper
// variable on [4, 4] prints FX, on [0, 4] UB. The comparison is exact, so bounds a rounding apart
// still print LB or UB.
std::string statusToString(HgBasisStatus s, double lower, double upper) {
  switch (s) {
    case HgBasisStatus::kLower: return lower == upper ? "FX" : "LB";
    case HgBasisStatus::kBasic: return "BS";
    case HgBasisStatus::kUpper: return lower == upper ? "FX" : "UB";
    case HgBasisStatus::kZero: return "FR";
    case HgBasisStatus::kNonbasic: return "NB";
  }
  return "";
}

// The names are padded to ten characters, so they line up in a column of output; a new one needs
// the same width.
std::string typeToString(HgVarType t) {
  switch (t) {
    case HgVarType::kContinuous: return "Continuous";
    case HgVarType::kInteger: return "Integer   ";
    case HgVarType::kSemiContinuous: return "Semi-conts";
    case HgVarType::kSemiInteger: return "Semi-int  ";
    case HgVarType::kImplicitInteger: return "ImpliedInt";
  }
  return "";
}

// Derives both statuses from the infeasibility counts, which must be set first. A negative count
// means the number is not known and gives None, so it must be told apart from 0, which gives
// Feasible.
void setSolutionStatus(HgInfo& info) {
  info.primal_solution_status = info.num_primal_infeasibilities < 0   ? kSolutionStatusNone
                                : info.num_primal_infeasibilities == 0 ? kSolutionStatusFeasible
                                                                       : kSolutionStatusInfeasible;
  info.dual_solution_status = info.num_dual_infeasibilities < 0   ? kSolutionStatusNone
                              : info.num_dual_infeasibilities == 0 ? kSolutionStatusFeasible
                                                                   : kSolutionStatusInfeasible;
}

}  // namespace vavo
