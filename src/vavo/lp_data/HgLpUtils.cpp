/*
 * Checks and normalises model data (costs, bounds, names), recomputes row activities and column
 * duals from a given point, and writes reports about a model to the log. The functions keep no
 * state between calls: they work on the HgLp or vectors passed in, and the repairs happen in
 * place. The cost and bound checks share one walker over an index collection, and the activity
 * checks share a rounding estimate taken from the largest term of a row. Matrix loops depend on
 * the storage order: some handle both, some refuse row-wise storage, and the column reports assume
 * column-wise storage.
 */
#include "vavo/lp_data/HgLpUtils.hpp"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "model/point_check.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/io/LpReader.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

namespace {
// Walks the selected entries: position p in the data vectors and LP index i (for messages).
template <typename F>
void forSelected(const HgIndexCollection& collection, int offset, F&& f) {
  // The range starts out empty (0 to -1), and both ends are inclusive once limits() has set them,
  // as the loop condition shows.
  int from_k = 0, to_k = -1;
  limits(collection, from_k, to_k);
  for (int k = from_k; k <= to_k; k++) {
    if (collection.is_interval_) {
      // Interval data is packed from position 0: for columns 5 to 7 the data sits at 0, 1, 2 while
      // the reported indices are 5, 6, 7 plus the offset.
      f(k - from_k, offset + k);
    } else if (collection.is_mask_) {
      // Mask data is not packed: entry k belongs to index k, so the data vector must have full
      // length even if few entries are selected.
      if (collection.mask_[k]) f(k, offset + k);
    } else {
      // Set data runs parallel to the set: with set {4, 9}, position 1 holds the value of index 9.
      f(k, offset + collection.set_[k]);
    }
  }
}
}  // namespace

// Rewrites costs in place so that later code can test for infinity by equality with kHgInf. With
// infinite_cost 1e20, a cost of 3e20 becomes kHgInf and -1e20 becomes -kHgInf. The flag
// has_infinite_cost is set to true but not to false, so the caller must initialise it.
HgStatus assessCosts(const HgOptions& options, int, const HgIndexCollection& collection, std::vector<double>& cost,
                     bool& has_infinite_cost, double infinite_cost) {
  int num_infinite = 0;
  bool nan = false;
  forSelected(collection, 0, [&](int p, int i) {
    double& c = cost[p];
    // A NaN cost would make every comparison of the solve false: refused.
    if (std::isnan(c)) {
      hgLogUser(options.log_options, HgLogType::kError, "Col  %12d has NaN cost\n", i);
      nan = true;
      // This leaves the lambda for one entry only; the walk goes on, so each NaN among the
      // selected costs gets its own message.
      return;
    }
    // Costs that are infinite already skip the two rewriting branches and land in the last one, so
    // the count covers them as well as the converted ones.
    if (c >= infinite_cost && c != kHgInf) {
      c = kHgInf;
      num_infinite++;
    } else if (c <= -infinite_cost && c != -kHgInf) {
      c = -kHgInf;
      num_infinite++;
    } else if (std::fabs(c) == kHgInf) {
      num_infinite++;
    }
  });
  // Returns before the flag is touched, but costs converted during the walk stay converted even on
  // this error.
  if (nan) return HgStatus::Error;
  if (num_infinite) {
    has_infinite_cost = true;
    hgLogUser(options.log_options, HgLogType::kInfo,
              "%d |cost| values greater than or equal to %12g are treated as Infinity\n", num_infinite, infinite_cost);
  }
  return HgStatus::Ok;
}

// The offset shifts only the index shown in messages, not the data position. The integrality
// pointer may be null, as for rows; otherwise it is read at the data position, so it must be laid
// out like lower and upper.
HgStatus assessBounds(const HgOptions& options, const char* type, int offset, const HgIndexCollection& collection,
                      std::vector<double>& lower, std::vector<double>& upper, double infinite_bound,
                      const HgVarType* integrality) {
  const HgLogOptions& log = options.log_options;
  int num_infinite_lower = 0, num_infinite_upper = 0;
  bool error = false, warning = false;
  forSelected(collection, offset, [&](int p, int i) {
    double& lo = lower[p];
    double& up = upper[p];
    // NaN bounds pass every comparison below unseen: refused.
    if (std::isnan(lo) || std::isnan(up)) {
      hgLogUser(log, HgLogType::kError, "%3s  %12d has NaN bound\n", type, i);
      error = true;
      return;
    }
    // Huge bounds become true infinities before the consistency tests, so those tests see the
    // final values. With infinite_bound 1e20, a lower of -1e30 turns into -kHgInf.
    if (lo != -kHgInf && lo <= -infinite_bound) {
      lo = -kHgInf;
      num_infinite_lower++;
    }
    if (up != kHgInf && up >= infinite_bound) {
      up = kHgInf;
      num_infinite_upper++;
    }
    // For semi columns a lower above the upper draws no warning here; the other tests still apply
    // to them.
    const bool semi = integrality != nullptr && (integrality[p] == HgVarType::kSemiContinuous ||
                                                 integrality[p] == HgVarType::kSemiInteger);
    if (!semi && lo > up) {
      hgLogUser(log, HgLogType::kWarning, "%3s  %12d has inconsistent bounds [%12g, %12g]\n", type, i, lo, up);
      warning = true;
    }
    // A lower bound at plus infinity, or an upper at minus infinity below, leaves no finite value
    // to choose, so it is an error, whereas merely crossed bounds such as [3, 1] are a warning.
    if (lo >= infinite_bound) {
      hgLogUser(log, HgLogType::kError, "%3s  %12d has lower bound of %12g >= %12g\n", type, i, lo, infinite_bound);
      error = true;
    }
    if (up <= -infinite_bound) {
      hgLogUser(log, HgLogType::kError, "%3s  %12d has upper bound of %12g <= %12g\n", type, i, up, -infinite_bound);
      error = true;
    }
  });
  if (num_infinite_lower)
    hgLogUser(log, HgLogType::kInfo, "%3ss:%12d lower bounds    less than or equal to %12g are treated as -Infinity\n",
              type, num_infinite_lower, -infinite_bound);
  if (num_infinite_upper)
    hgLogUser(log, HgLogType::kInfo, "%3ss:%12d upper bounds greater than or equal to %12g are treated as +Infinity\n",
              type, num_infinite_upper, infinite_bound);
  // An error outranks a warning, so a call that meets both reports the error.
  return error ? HgStatus::Error : warning ? HgStatus::Warning : HgStatus::Ok;
}

// Repairs bounds that cross by no more than the primal feasibility tolerance and refuses wider
// crossings. Columns come first: if one fails, the rows are not looked at. Repairs made before a
// failure remain in the LP.
HgStatus cleanBounds(const HgOptions& options, HgLp& lp) {
  const double tol = options.primal_feasibility_tolerance;
  int num_repaired = 0;
  double max_residual = 0;
  auto clean = [&](const char* kind, int n, std::vector<double>& lower, std::vector<double>& upper) {
    for (int k = 0; k < n; k++) {
      // Positive only if the bounds cross. A lower of minus infinity with a finite or plus
      // infinite upper gives minus infinity, so such pairs pass both tests unchanged.
      const double residual = lower[k] - upper[k];
      if (residual > tol) {
        hgLogUser(options.log_options, HgLogType::kError,
                  "%s %d has inconsistent bounds [%g, %g] (residual = %g) after presolve\n", kind, k, lower[k],
                  upper[k], residual);
        return false;
      }
      if (residual > 0) {
        // Both sides move to the midpoint, so neither shifts by more than half the residual: with
        // tolerance 1e-6, [1.0000004, 1] becomes fixed at 1.0000002.
        lower[k] = upper[k] = (lower[k] + upper[k]) * 0.5;
        num_repaired++;
        max_residual = std::max(max_residual, residual);
      }
    }
    return true;
  };
  if (!clean("Column", lp.num_col_, lp.col_lower_, lp.col_upper_)) return HgStatus::Error;
  if (!clean("Row", lp.num_row_, lp.row_lower_, lp.row_upper_)) return HgStatus::Error;
  if (num_repaired) {
    hgLogUser(options.log_options, HgLogType::kWarning,
              "Resolved %d inconsistent bounds (maximum residual = %9.4g) after presolve\n", num_repaired,
              max_residual);
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

// Tells whether the point leans on an upper bound listed in mods_ as tightened, in which case that
// bound may be what limits the solution. It compares with the current col_upper_, so it must run
// while the tightened bounds are still in the LP. A false result with listed columns still logs a
// warning.
bool activeModifiedUpperBounds(const HgOptions& options, const HgLp& lp, const std::vector<double>& col_value) {
  const std::vector<int>& cols = lp.mods_.tightened_semi_upper_index;
  if (cols.empty()) return false;
  int num_active = 0;
  double min_margin = kHgInf;
  for (int j : cols) {
    const double u = lp.col_upper_[j], x = col_value[j];
    // A value counts as active from one tolerance below the bound: with u = 100000 and 1e-6, x =
    // 99999.9999995 is active. Other columns feed the minimum margin in the warning below.
    if (x > u - options.primal_feasibility_tolerance)
      num_active++;
    else
      min_margin = std::min(min_margin, u - x);
  }
  if (num_active) {
    hgLogUser(options.log_options, HgLogType::kError, "%d semi-variables are active at modified upper bounds\n",
              num_active);
    return true;
  }
  hgLogUser(options.log_options, HgLogType::kWarning,
            "No semi-variables are active at modified upper bounds: a large minimum margin (%g) suggests optimality, "
            "but there is no guarantee\n",
            min_margin);
  return false;
}

bool isColDataNull(const HgLogOptions& log_options, const double* cost, const double* lower, const double* upper) {
  bool null = doubleUserDataNotNull(log_options, cost, "column costs");
  // The call stands left of the ||, so it runs even if an earlier array was already found null;
  // swapping the operands would skip the later checks. The row and matrix versions below rely on
  // the same order.
  null = doubleUserDataNotNull(log_options, lower, "column lower bounds") || null;
  null = doubleUserDataNotNull(log_options, upper, "column upper bounds") || null;
  return null;
}

bool isRowDataNull(const HgLogOptions& log_options, const double* lower, const double* upper) {
  bool null = doubleUserDataNotNull(log_options, lower, "row lower bounds");
  null = doubleUserDataNotNull(log_options, upper, "row upper bounds") || null;
  return null;
}

bool isMatrixDataNull(const HgLogOptions& log_options, const int* start, const int* index, const double* value) {
  bool null = intUserDataNotNull(log_options, start, "matrix starts");
  null = intUserDataNotNull(log_options, index, "matrix indices") || null;
  null = doubleUserDataNotNull(log_options, value, "matrix values") || null;
  return null;
}

// Two-letter codes for the reports: [0, inf] is LB, [-inf, 4] is UB, [1, 5] is BX. Anything finite
// without lower < upper is FX, so crossed bounds such as [3, 1] show as FX too.
std::string getBoundType(double lower, double upper) {
  const bool lower_infinite = hg_isInfinity(-lower), upper_infinite = hg_isInfinity(upper);
  if (lower_infinite && upper_infinite) return "FR";
  if (lower_infinite) return "UB";
  if (upper_infinite) return "LB";
  return lower < upper ? "BX" : "FX";
}

// Computes the activity of the rows as a sum over columns. The products are ordinary doubles; the
// extra precision of HgCDouble goes into adding them, which matters where large terms cancel. On a
// size mismatch or row-wise matrix it returns Error and leaves row_value as it was.
HgStatus calculateRowValuesQuad(const HgLp& lp, const std::vector<double>& col_value, std::vector<double>& row_value,
                                int report_row) {
  if (static_cast<int>(col_value.size()) != lp.num_col_ || !lp.a_matrix_.isColwise()) return HgStatus::Error;
  std::vector<HgCDouble> sum(lp.num_row_, HgCDouble(0.0));
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++)
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) {
      const int i = a.index_[e];
      sum[i] += a.value_[e] * col_value[j];
      // Traces one row term by term, which shows the column where an activity goes astray. A
      // number that matches no row, such as -1, turns the trace off.
      if (i == report_row)
        inner_log_i(hgFormatToString("calculateRowValuesQuad: Row %d becomes %g due to contribution of col_value[%d] = %g",
                                     i, sum[i].value(), j, col_value[j])
                        .c_str());
    }
  row_value.resize(lp.num_row_);
  for (int i = 0; i < lp.num_row_; i++) row_value[i] = sum[i].value();
  return HgStatus::Ok;
}

HgStatus calculateRowValuesQuad(const HgLp& lp, HgSolution& solution, int report_row) {
  return calculateRowValuesQuad(lp, solution.col_value, solution.row_value, report_row);
}

// Finds for each row the largest |coefficient * value| and converts it with term_rounding. For 3
// x1 - 2 x2 at (4, 5) the terms are 12 and -10, so 12 is what counts, even though the activity is
// just 2: rounding error follows the size of the terms, not of their sum.
std::vector<double> rowRoundingAllowances(const HgLp& lp, const std::vector<double>& col_value) {
  const HgSparseMatrix& a = lp.a_matrix_;
  std::vector<double> allowance(lp.num_row_, 0.0);
  const int outer = a.isColwise() ? lp.num_col_ : lp.num_row_;
  for (int o = 0; o < outer; o++)
    for (int k = a.start_[o]; k < a.start_[o + 1]; k++) {
      // The outer index is the column in column-wise storage and the row otherwise, so the same
      // loop serves both.
      const int row = a.isColwise() ? a.index_[k] : o, col = a.isColwise() ? o : a.index_[k];
      allowance[row] = std::max(allowance[row], std::fabs(a.value_[k] * col_value[col]));
    }
  for (double& v : allowance) v = zr::lp::term_rounding(v);
  return allowance;
}

// Rows whose violation passes the tolerance but not the tolerance plus what rounding the point and its
// activity can leave, and columns past a bound by more than the tolerance yet within the bound plus the
// tolerance as a double (the MIP's own test): 3.250001 is 3.25 + 1e-6 rounded, 1e-6 + 3e-17 past 3.25,
// and turned the MIP's optimum into 101.
int violationsWithinRounding(const HgLp& lp, const HgSolution& solution, double tol) {
  const std::vector<double> allowance = rowRoundingAllowances(lp, solution.col_value);
  int count = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    const HgVarType type = lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
    // A semi variable may also be 0 outside its [lower, upper] range, so distance to the bounds
    // does not measure its violation.
    if (type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) continue;
    const double x = solution.col_value[j];
    const double p = std::max({0.0, lp.col_lower_[j] - x, x - lp.col_upper_[j]});
    if (p > tol && !(x < lp.col_lower_[j] - tol) && !(x > lp.col_upper_[j] + tol)) count++;
  }
  for (int i = 0; i < lp.num_row_; i++) {
    // The activity is read, not recomputed: row_value must already belong to the same col_value,
    // or the allowance and the violation describe different points.
    const double r = solution.row_value[i];
    const double under = lp.row_lower_[i] - r, over = r - lp.row_upper_[i];
    const double p = std::max({0.0, under, over});
    // The side's own last bits count as in the MIP's test: 7e11 x2 - 7e11 x3 >= -2369500000000 missed
    // by two of the side's units (9.8e-4, one unit of the terms' rounding past them) passed the search
    // and turned its optimum into 101 here. The allowance is the answer check's, a few units in the last
    // place of the largest term and of the side: a QP's end point 2.6 units of its row's largest term
    // (8.4e10) off the side passed that check and was refused here (101).
    const double side = std::fabs(under >= over ? lp.row_lower_[i] : lp.row_upper_[i]);
    // The first test drops rows that meet the plain tolerance, the second drops misses too large
    // for rounding to explain. A count of 0 therefore does not mean that the point is feasible. On
    // a free row p is 0, so the infinite side is not used.
    if (p > tol && p <= zr::lp::row_miss_allowed(tol, allowance[i], side)) count++;
  }
  return count;
}

// Gives the activity of each row and the rounding allowance of its largest term in one pass, for
// either storage order. Both outputs are resized here, but col_value is not checked and must hold
// a value for each column.
void exactRowActivities(const HgLp& lp, const std::vector<double>& col_value, std::vector<double>& activity,
                        std::vector<double>& rounding) {
  const HgSparseMatrix& a = lp.a_matrix_;
  std::vector<zr::lp::exact_activity> sum(lp.num_row_);
  // Models without types leave integrality_ empty; this guards the lookup in the loop below.
  const bool integrality = static_cast<int>(lp.integrality_.size()) >= lp.num_col_;
  const int outer = a.isColwise() ? lp.num_col_ : lp.num_row_;
  for (int o = 0; o < outer; o++)
    for (int k = a.start_[o]; k < a.start_[o + 1]; k++) {
      const int row = a.isColwise() ? a.index_[k] : o, col = a.isColwise() ? o : a.index_[k];
      const double x = col_value[col];
      // The flag needs both an integer type and a value that is exactly whole: 3.0 qualifies,
      // 2.9999999 does not, and neither does a whole value in a semi-integer or continuous column.
      const bool at_integer = integrality && lp.integrality_[col] == HgVarType::kInteger && x == std::round(x);
      sum[row].add(a.value_[k], x, at_integer);
    }
  activity.resize(lp.num_row_);
  rounding.resize(lp.num_row_);
  for (int i = 0; i < lp.num_row_; i++) {
    activity[i] = sum[i].value();
    rounding[i] = zr::lp::term_rounding(sum[i].largest_term());
  }
}

// Sets each column dual to its cost plus the sum of coefficient times row dual, so the row duals
// must be in place first and must follow this plus-sign convention. With cost 5, coefficients 2
// and 1 and row duals -1 and -3, the result is 5 - 2 - 3 = 0. On Error col_dual is left alone.
HgStatus calculateColDualsQuad(const HgLp& lp, HgSolution& solution) {
  if (static_cast<int>(solution.row_dual.size()) != lp.num_row_ || !lp.a_matrix_.isColwise()) return HgStatus::Error;
  const HgSparseMatrix& a = lp.a_matrix_;
  solution.col_dual.resize(lp.num_col_);
  for (int j = 0; j < lp.num_col_; j++) {
    HgCDouble sum = 0.0;
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++) sum += solution.row_dual[a.index_[e]] * a.value_[e];
    sum += lp.col_cost_[j];
    solution.col_dual[j] = sum.value();
  }
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------
// Names and texts

std::string utilPresolveRuleTypeToString(int rule_type) {
  // The position in the table is the rule number, 0 to 16. A new text needs its place in this
  // order and a matching change to the literal 16 in the range test, since the test does not
  // follow the table's size.
  static const char* const kText[] = {"Empty row",        "Singleton row",       "Redundant row",
                                      "Empty column",     "Fixed column",        "Dominated col",
                                      "Forcing row",      "Forcing col",         "Free col substitution",
                                      "Doubleton equation", "Dependent equations", "Dependent free columns",
                                      "Aggregator",       "Parallel rows and columns", "Sparsify",
                                      "Probing",          "Enumeration"};
  if (rule_type < 0 || rule_type > 16) return "????";
  return kText[rule_type];
}

// Keeps the wanted status if its bound is finite, else falls back to the other bound, and to kZero
// for a free variable. Wanting kLower on [-inf, 4] gives kUpper; kZero on [0, inf] gives kLower,
// because a variable with a finite bound should rest on it.
HgBasisStatus checkedVarHgNonbasicStatus(HgBasisStatus ideal_status, double lower, double upper) {
  if (ideal_status == HgBasisStatus::kLower || ideal_status == HgBasisStatus::kZero) {
    if (!hg_isInfinity(-lower)) return HgBasisStatus::kLower;
    return hg_isInfinity(upper) ? HgBasisStatus::kZero : HgBasisStatus::kUpper;
  }
  // Reached by kUpper and by any status other than kLower or kZero; these prefer the upper bound.
  if (!hg_isInfinity(upper)) return HgBasisStatus::kUpper;
  return hg_isInfinity(-lower) ? HgBasisStatus::kZero : HgBasisStatus::kLower;
}

// Handles the blank character only, not tabs. Different names can become equal, as "a b" and "a_b"
// do, so a test for duplicates has to come after this step.
bool replaceSpacesByUnderscores(std::string& name) {
  bool found = false;
  for (char& c : name)
    if (c == ' ') {
      c = '_';
      found = true;
    }
  return found;
}

bool hasNamesWithSpaces(const HgLogOptions& log_options, bool columns, const std::vector<std::string>& names) {
  int count = 0;
  for (const std::string& name : names)
    if (name.find(' ') != std::string::npos) count++;
  if (count) hgLogDev(log_options, HgLogType::kInfo, "There are %d %s names with spaces\n", count, columns ? "column" : "row");
  return count > 0;
}

bool hasNamesWithSpaces(const HgLogOptions& log_options, const HgLp& lp) {
  // Stops at the column names if they contain spaces; the row names are then neither counted nor
  // logged.
  if (hasNamesWithSpaces(log_options, true, lp.col_names_)) return true;
  return hasNamesWithSpaces(log_options, false, lp.row_names_);
}

bool hasIllegalNameForLpFile(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Blank names do not count as illegal here; normaliseNames treats them as a case of their own.
    if (name.empty()) continue;
    // Names an LP file would read as a number, a keyword or a comment.
    if (lpfile::isReservedLpName(name)) return true;
    // A name both LP readers read back whole: no blank or control byte, none of the characters that
    // end a name or make an operator, and no comma (the framework's reader refuses an expression
    // with one). Every other byte stands (', `, |, UTF-8 letters): renamed, a legal name was lost.
    for (char c : name) {
      // Without the unsigned cast, UTF-8 bytes above 127 would be negative where char is signed
      // and would fail the test for control characters. The <= 32 test also catches a zero byte
      // before strchr, which would match its own terminator.
      const auto u = static_cast<unsigned char>(c);
      if (u <= 32 || u == 127 || std::strchr(",\\:+-<>=^*[]/", c) != nullptr) return true;
    }
  }
  return false;
}

// Length in bytes. The result is 0 both for an empty vector and for one of blank names only, which
// normaliseNames reads as having no names.
int maxNameLength(const std::vector<std::string>& names) {
  size_t length = 0;
  for (const std::string& name : names) length = std::max(length, name.size());
  return static_cast<int>(length);
}

int maxNameLength(const HgLp& lp) { return std::max(maxNameLength(lp.col_names_), maxNameLength(lp.row_names_)); }

HgFileType getFileType(const std::string& filename) {
  std::string ext = getFilenameExt(filename);
  // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  // Lower-casing makes MPS and mps the same type.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "mps") return HgFileType::kMps;
  if (ext == "lp") return HgFileType::kLp;
  return HgFileType::kOther;
}

// Leaves num_name_required usable, distinct names. Blank or illegal names are replaced one by one;
// if no name has any text, or duplicates are left, the whole set is generated anew. Ok means that
// nothing was changed, Warning that something was. Prefix and suffix are in-out values that
// remember where generated names stopped.
HgStatus normaliseNames(const HgLogOptions& log_options, bool columns, int num_name_required, std::string& name_prefix,
                        int& name_suffix, std::vector<std::string>& names, HgNameHash& name_hash,
                        HgFileType file_type) {
  // Measured before the resize, on the names as given. The resize then cuts surplus names or adds
  // empty ones, which the loop below treats as blank: 3 names for 5 columns leave 2 to fill in.
  const int max_length = maxNameLength(names);
  names.resize(std::max(0, num_name_required));
  const int from_suffix = name_suffix;
  const char* kind = columns ? "column" : "row";
  // A name an LP file cannot hold is replaced like a blank one; the other names stay (rebuilding
  // every name for one bad name would lose them all).
  bool rebuild = max_length == 0;
  int num_blank = 0, num_spaced = 0, num_illegal = 0;
  if (!rebuild) {
    const std::string& unique_prefix = columns ? kHgUniqueColNamePrefix : kHgUniquerowNamePrefix;
    for (std::string& name : names) {
      const bool illegal = !name.empty() && file_type == HgFileType::kLp && hasIllegalNameForLpFile({name});
      if (name.empty() || illegal) {
        name_prefix = unique_prefix;
        // The suffix carries on from earlier calls, so generated names do not restart at a number
        // already used: from suffix 7, two replacements take 7 and 8 and leave 9.
        name = name_prefix + std::to_string(name_suffix++);
        (illegal ? num_illegal : num_blank)++;
      } else if (file_type == HgFileType::kMps && replaceSpacesByUnderscores(name)) {
        num_spaced++;
      }
    }
    // Runs after the replacements because these can themselves create a clash, by a generated name
    // the user already had or by spaces turned into underscores.
    if (name_hash.hasDuplicate(names)) {
      rebuild = true;
    } else {
      // The hash served the duplicate test alone; it is cleared on this path and on the rebuilding
      // one, so no entries for old names remain.
      name_hash.clear();
      if (num_blank == 0 && num_spaced == 0 && num_illegal == 0) return HgStatus::Ok;
      if (num_illegal)
        hgLogUser(log_options, HgLogType::kWarning,
                  "Replaced %d %-6s name%s with invalid characters for an LP file by one%s with prefix <%s>\n",
                  num_illegal, kind, num_illegal == 1 ? "" : "s", num_illegal == 1 ? "" : "s", unique_prefix.c_str());
      if (num_blank)
        hgLogUser(log_options, HgLogType::kWarning,
                  "Replaced %d blank %-6s name%s by one%s with prefix <%s>, beginning with suffix %d\n", num_blank, kind,
                  num_blank == 1 ? "" : "s", num_blank == 1 ? "" : "s", unique_prefix.c_str(), from_suffix);
      if (num_spaced)
        hgLogUser(log_options, HgLogType::kWarning, "Replaced spaces in %d %-6s name%s by underscores\n", num_spaced,
                  kind, num_spaced == 1 ? "" : "s");
      return HgStatus::Warning;
    }
  }
  // From here on every name is overwritten, including good ones. Restarting the suffix at 0 is
  // harmless because the whole set is regenerated together: 3 columns get suffixes 0, 1, 2 and
  // leave the next at 3.
  name_prefix = columns ? kHgMinimalColNamePrefix : kHgMinimalrowNamePrefix;
  name_suffix = 0;
  hgLogUser(log_options, HgLogType::kWarning,
            "%s names are not present, or contain %sduplicates: using names with prefix <%s>, beginning with suffix "
            "%d\n",
            columns ? "Column" : "Row   ", file_type == HgFileType::kLp ? "invalid characters or " : "",
            name_prefix.c_str(), 0);
  for (int i = 0; i < num_name_required; i++) names[i] = name_prefix + std::to_string(name_suffix++);
  name_hash.clear();
  return HgStatus::Warning;
}

// Rows are processed whatever the columns returned. The two calls yield Ok or Warning, so the
// result is Warning if either set of names was changed.
HgStatus normaliseNames(const HgLogOptions& log_options, HgLp& lp, HgFileType file_type) {
  const HgStatus col_status = normaliseNames(log_options, true, lp.num_col_, lp.col_name_prefix_, lp.col_name_suffix_,
                                             lp.col_names_, lp.col_hash_, file_type);
  const HgStatus row_status = normaliseNames(log_options, false, lp.num_row_, lp.row_name_prefix_, lp.row_name_suffix_,
                                             lp.row_names_, lp.row_hash_, file_type);
  return row_status != HgStatus::Ok ? row_status : col_status;
}

namespace {
std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(default_non_chars);
  // Text made up entirely of trimmed characters has no first kept character and becomes an empty
  // string.
  if (first == std::string::npos) return "";
  const size_t last = s.find_last_not_of(default_non_chars);
  return s.substr(first, last - first + 1);
}
}  // namespace

// A name stored in the model wins without any test against the row names. Otherwise the base is
// Obj, or NoObj for a model whose costs are all zero and which has no Hessian.
std::string findModelObjectiveName(const HgLp* lp, const HgHessian* hessian) {
  if (!lp->objective_name_.empty()) return lp->objective_name_;
  bool has_objective = false;
  for (int j = 0; j < lp->num_col_ && !has_objective; j++) has_objective = !(lp->col_cost_[j] == 0);
  // A Hessian counts by its dimension, not by its values, and the pointer may be null for a purely
  // linear model.
  if (!has_objective && hessian != nullptr) has_objective = hessian->dim_ != 0;
  const std::string base = has_objective ? "Obj" : "NoObj";
  if (lp->row_names_.empty()) return base;
  for (int pass = 0;; pass++) {
    std::string candidate = base;
    if (pass > 0) candidate += static_cast<char>(pass);
    bool clash = false;
    // Row names are compared without their surrounding blanks, so " Obj " clashes with "Obj" as
    // well.
    for (int i = 0; i < lp->num_row_ && !clash; i++) clash = trimmed(lp->row_names_[i]) == candidate;
    if (!clash) return candidate;
  }
}

void analyseModelBounds(const HgLogOptions& log_options, const char* message, int num,
                        const std::vector<double>& lower, const std::vector<double>& upper) {
  // Also protects the percentages below from a division by zero.
  if (num == 0) return;
  int num_free = 0, num_lb = 0, num_ub = 0, num_boxed = 0, num_fixed = 0;
  for (int k = 0; k < num; k++) {
    const bool lo_inf = hg_isInfinity(-lower[k]), up_inf = hg_isInfinity(upper[k]);
    if (lo_inf && up_inf) num_free++;
    else if (lo_inf) num_ub++;
    else if (up_inf) num_lb++;
    else if (upper[k] > lower[k]) num_boxed++;
    else num_fixed++;
  }
  hgLogDev(log_options, HgLogType::kInfo, "Analysing %d %s bounds\n", num, message);
  auto line = [&](const char* format, int count) {
    // Classes with no members are left out. The percentage is an integer division, so 1 of 3 shows
    // as 33 and the lines need not add up to 100.
    if (count) hgLogDev(log_options, HgLogType::kInfo, format, count, (100 * count) / num);
  };
  line("   Free:  %7d (%d%%)\n", num_free);
  line("   LB:    %7d (%d%%)\n", num_lb);
  line("   UB:    %7d (%d%%)\n", num_ub);
  line("   Boxed: %7d (%d%%)\n", num_boxed);
  line("   Fixed: %7d (%d%%)\n", num_fixed);
  // The same counts once more as a header and a comma-separated line, zeros included, so that a
  // text search over logs finds a fixed layout.
  hgLogDev(log_options, HgLogType::kInfo, "grep_CharMl,%s,Free,LB,UB,Boxed,Fixed\n", message);
  hgLogDev(log_options, HgLogType::kInfo, "grep_CharMl,%d,%d,%d,%d,%d,%d\n", num, num_free, num_lb, num_ub, num_boxed,
           num_fixed);
}

// ---------------------------------------------------------------------------------------------
// Reports

std::string hgVarTypeToString(int type) {
  switch (type) {
    case 0: return "continuous";
    case 1: return "integer";
    case 2: return "semi continuous";
    case 3: return "semi integer";
    case 4: return "implicit integer";
    default: return "unknown";
  }
}

std::string hgVarTypeToString(HgVarType type) { return hgVarTypeToString(static_cast<int>(type)); }

namespace {
// Counts kInteger alone; semi-integer and implicit integer columns are not part of the number the
// reports print.
int numIntegerColumns(const HgLp& lp) {
  return static_cast<int>(std::count(lp.integrality_.begin(), lp.integrality_.end(), HgVarType::kInteger));
}
// The last start equals the number of nonzeros in column-wise storage only. Without columns the
// answer is 0 and start_ is not read.
int lpNumNz(const HgLp& lp) { return lp.num_col_ > 0 ? lp.a_matrix_.start_[lp.num_col_] : 0; }
const char* plural(int count) { return count == 1 ? "" : "s"; }
}  // namespace

void reportLpDimensions(const HgLogOptions& log_options, const HgLp& lp) {
  const int num_nz = lpNumNz(lp), num_int = numIntegerColumns(lp);
  hgLogUser(log_options, HgLogType::kInfo, "LP has %d row%s, %d column%s", lp.num_row_, plural(lp.num_row_),
            lp.num_col_, plural(lp.num_col_));
  // Completes the line begun above; the newline comes from whichever of these two calls runs.
  if (num_int == 0)
    hgLogUser(log_options, HgLogType::kInfo, " and %d nonzero%s\n", num_nz, plural(num_nz));
  else
    hgLogUser(log_options, HgLogType::kInfo, ", %d nonzero%s and %d integer column%s\n", num_nz, plural(num_nz),
              num_int, plural(num_int));
}

void reportLpObjSense(const HgLogOptions& log_options, const HgLp& lp) {
  const int sense = static_cast<int>(lp.sense_);
  if (sense == 1)
    hgLogUser(log_options, HgLogType::kInfo, "Objective sense is minimize\n");
  else if (sense == -1)
    hgLogUser(log_options, HgLogType::kInfo, "Objective sense is maximize\n");
  else
    hgLogUser(log_options, HgLogType::kInfo, "Objective sense is ill-defined as %d\n", sense);
}

void reportLpBrief(const HgLogOptions& log_options, const HgLp& lp) {
  reportLpDimensions(log_options, lp);
  reportLpObjSense(log_options, lp);
}

void reportLpColVectors(const HgLogOptions& log_options, const HgLp& lp) {
  if (lp.num_col_ <= 0) return;
  const int num_discrete = numIntegerColumns(lp);
  // Names are printed only if there is exactly one per column, so the lookup by j below stays in
  // range.
  const bool names = static_cast<int>(lp.col_names_.size()) == lp.num_col_;
  hgLogUser(log_options, HgLogType::kInfo, "  Column        Lower        Upper         Cost       Type        Count");
  if (num_discrete) hgLogUser(log_options, HgLogType::kInfo, "  Discrete");
  if (names) hgLogUser(log_options, HgLogType::kInfo, "  Name");
  hgLogUser(log_options, HgLogType::kInfo, "\n");
  for (int j = 0; j < lp.num_col_; j++) {
    const std::string type = getBoundType(lp.col_lower_[j], lp.col_upper_[j]);
    // The difference of neighbouring starts is a column's entry count, which holds for column-wise
    // storage.
    const int count = lp.a_matrix_.start_[j + 1] - lp.a_matrix_.start_[j];
    hgLogUser(log_options, HgLogType::kInfo, "%8d %12g %12g %12g         %2s %12d", j, lp.col_lower_[j],
              lp.col_upper_[j], lp.col_cost_[j], type.c_str(), count);
    if (num_discrete) {
      // An integer column with bounds exactly [0, 1] is shown as Binary; a semi-integer column
      // gets a blank word.
      const bool integer = !lp.integrality_.empty() && lp.integrality_[j] == HgVarType::kInteger;
      const char* word = !integer ? ""
                         : (lp.col_lower_[j] == 0 && lp.col_upper_[j] == 1) ? "Binary"
                                                                              : "Integer";
      hgLogUser(log_options, HgLogType::kInfo, "  %-8s", word);
    }
    if (names) hgLogUser(log_options, HgLogType::kInfo, "  %-s", lp.col_names_[j].c_str());
    hgLogUser(log_options, HgLogType::kInfo, "\n");
  }
}

void reportLpRowVectors(const HgLogOptions& log_options, const HgLp& lp) {
  if (lp.num_row_ <= 0) return;
  std::vector<int> count(lp.num_row_, 0);
  // Column-wise storage has no row lengths, so they are tallied by one pass over the row indices
  // of the nonzeros.
  for (int e = 0; e < lpNumNz(lp); e++) count[lp.a_matrix_.index_[e]]++;
  const bool names = static_cast<int>(lp.row_names_.size()) >= lp.num_row_;
  hgLogUser(log_options, HgLogType::kInfo, "     Row        Lower        Upper       Type        Count");
  if (names) hgLogUser(log_options, HgLogType::kInfo, "  Name");
  hgLogUser(log_options, HgLogType::kInfo, "\n");
  for (int i = 0; i < lp.num_row_; i++) {
    const std::string type = getBoundType(lp.row_lower_[i], lp.row_upper_[i]);
    hgLogUser(log_options, HgLogType::kInfo, "%8d %12g %12g         %2s %12d", i, lp.row_lower_[i], lp.row_upper_[i],
              type.c_str(), count[i]);
    if (names) hgLogUser(log_options, HgLogType::kInfo, "  %-s", lp.row_names_[i].c_str());
    hgLogUser(log_options, HgLogType::kInfo, "\n");
  }
}

void reportMatrix(const HgLogOptions& log_options, const std::string& message, int num_vectors, int num_nz,
                  const int* start, const int* index, const double* value) {
  if (num_vectors <= 0) return;
  hgLogUser(log_options, HgLogType::kInfo, "%-7s Index              Value\n", message.c_str());
  for (int j = 0; j < num_vectors; j++) {
    hgLogUser(log_options, HgLogType::kInfo, "    %8d Start   %10d\n", j, start[j]);
    // The last vector ends at num_nz, so start needs just one entry per vector. With starts {0, 2}
    // and num_nz 5, vector 1 covers entries 2 to 4.
    const int to = j < num_vectors - 1 ? start[j + 1] : num_nz;
    // With no index or value array the starts are still listed; reportLpColMatrix uses this for a
    // model without rows.
    if (index == nullptr || value == nullptr) continue;
    for (int e = start[j]; e < to; e++)
      hgLogUser(log_options, HgLogType::kInfo, "          %8d %12g\n", index[e], value[e]);
  }
  hgLogUser(log_options, HgLogType::kInfo, "             Start   %10d\n", num_nz);
}

void reportLpColMatrix(const HgLogOptions& log_options, const HgLp& lp) {
  if (lp.num_col_ <= 0) return;
  const bool rows = lp.num_row_ > 0;
  reportMatrix(log_options, "Column", lp.num_col_, lpNumNz(lp), lp.a_matrix_.start_.data(),
               rows ? lp.a_matrix_.index_.data() : nullptr, rows ? lp.a_matrix_.value_.data() : nullptr);
}

void reportLp(const HgLogOptions& log_options, const HgLp& lp, HgLogType report_level) {
  reportLpBrief(log_options, lp);
  // Each level includes the one below: dimensions and sense are printed at any level, columns and
  // rows from 2, the matrix entries from 3.
  if (static_cast<int>(report_level) >= 2) {
    reportLpColVectors(log_options, lp);
    reportLpRowVectors(log_options, lp);
    if (static_cast<int>(report_level) >= 3) reportLpColMatrix(log_options, lp);
  }
}

void analyseLp(const HgLogOptions& log_options, const HgLp& lp) {
  hgLogDev(log_options, HgLogType::kInfo, "%s model data: Analysis\n", lp.is_scaled_ ? "Scaled" : "Unscaled");
  if (lp.is_scaled_) {
    analyseVectorValues(&log_options, "Column scaling factors", lp.num_col_, lp.scale_.col, true, lp.model_name_);
    analyseVectorValues(&log_options, "Row    scaling factors", lp.num_row_, lp.scale_.row, true, lp.model_name_);
  }
  analyseVectorValues(&log_options, "Column costs", lp.num_col_, lp.col_cost_, true, lp.model_name_);
  analyseVectorValues(&log_options, "Column lower bounds", lp.num_col_, lp.col_lower_, true, lp.model_name_);
  analyseVectorValues(&log_options, "Column upper bounds", lp.num_col_, lp.col_upper_, true, lp.model_name_);
  analyseVectorValues(&log_options, "Row lower bounds", lp.num_row_, lp.row_lower_, true, lp.model_name_);
  analyseVectorValues(&log_options, "Row upper bounds", lp.num_row_, lp.row_upper_, true, lp.model_name_);
  analyseVectorValues(&log_options, "Matrix sparsity", lpNumNz(lp), lp.a_matrix_.value_, true, lp.model_name_);
  // The call passes columns as the vectors and rows as their entries, which fits column-wise
  // storage only, so other storage skips this part.
  if (lp.a_matrix_.isColwise())
    analyseMatrixSparsity(log_options, "Constraint matrix", lp.num_col_, lp.num_row_, lp.a_matrix_.start_,
                          lp.a_matrix_.index_);
  analyseModelBounds(log_options, "Column", lp.num_col_, lp.col_lower_, lp.col_upper_);
  analyseModelBounds(log_options, "Row", lp.num_row_, lp.row_lower_, lp.row_upper_);
}

void reportPresolveReductions(const HgLogOptions& log_options, HgPresolveStatus presolve_status, const HgLp& lp,
                              const HgLp& presolved_lp, const std::string& message) {
  const int rows = lp.num_row_, cols = lp.num_col_, nnz = lp.a_matrix_.numNz();
  int reduced_rows, reduced_cols, reduced_nnz;
  std::string note;
  switch (presolve_status) {
    case HgPresolveStatus::kNotReduced:
      // Uses the original sizes, so presolved_lp is not read in this case; the empty case below
      // does not read it either.
      reduced_rows = rows, reduced_cols = cols, reduced_nnz = nnz;
      note = "- Not reduced";
      break;
    case HgPresolveStatus::kReduced:
      reduced_rows = presolved_lp.num_row_, reduced_cols = presolved_lp.num_col_,
      reduced_nnz = presolved_lp.a_matrix_.numNz();
      break;
    case HgPresolveStatus::kReducedToEmpty:
      reduced_rows = reduced_cols = reduced_nnz = 0;
      note = "- Reduced to empty";
      break;
    case HgPresolveStatus::kTimeout:
      reduced_rows = presolved_lp.num_row_, reduced_cols = presolved_lp.num_col_,
      reduced_nnz = presolved_lp.a_matrix_.numNz();
      note = "- Timeout";
      break;
    default:
      // Any other status has no sizes worth comparing, so nothing is printed.
      return;
  }
  hgLogUser(log_options, HgLogType::kInfo,
            " Presolve ended : orig model |      diff |(=) reduced model | compression %s  { %s }\n", note.c_str(),
            message.c_str());
  auto line = [&](const char* format, int before, int after) {
    // The percentage is what remains, not what was removed: 200 rows reduced to 50 print a
    // difference of -150 and 25.0 %.
    const float percentage = static_cast<float>(after) * 100.0f / static_cast<float>(before);
    hgLogUser(log_options, HgLogType::kInfo, format, before, after - before, after, static_cast<double>(percentage));
  };
  line("     rows       : %10d | %9d | %16d | %5.1f %%\n", rows, reduced_rows);
  line("     columns    : %10d | %9d | %16d | %5.1f %%\n", cols, reduced_cols);
  line("     A nonzeros : %10d | %9d | %16d | %5.1f %%\n", nnz, reduced_nnz);
}

// A candidate has only entries of 1 or -1, at most 24 entries in any column and at most 6 per
// column on average: 10 columns with 60 nonzeros still qualify, with 61 they do not. It reads the
// matrix by columns. A rejection inside the loop returns without a log line; the average test logs
// its outcome either way.
bool isLessInfeasibleDSECandidate(const HgLogOptions& log_options, const HgLp& lp) {
  constexpr int kMaxAllowedColumnCount = 24;
  constexpr int kMaxAverageColumnCount = 6;
  int max_count = 0;
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++) {
    const int count = a.start_[j + 1] - a.start_[j];
    // The length is tested before the values, so a long column is rejected without reading its
    // entries.
    if (count > kMaxAllowedColumnCount) return false;
    for (int e = a.start_[j]; e < a.start_[j + 1]; e++)
      if (!(std::fabs(a.value_[e]) == 1)) return false;
    max_count = std::max(max_count, count);
  }
  // No columns: 0 / 0 is NaN, which is no candidate.
  const double average = static_cast<double>(lpNumNz(lp)) / lp.num_col_;
  const bool candidate = average <= kMaxAverageColumnCount;
  hgLogDev(log_options, HgLogType::kInfo,
           "LP %s has all |entries|=1; max column count = %d (limit %d); average column count = %0.2g (limit %d): LP "
           "is %s a candidate for LiDSE\n",
           lp.model_name_.c_str(), max_count, kMaxAllowedColumnCount, average, kMaxAverageColumnCount,
           candidate ? "is" : "is not");
  return candidate;
}

}  // namespace vavo
