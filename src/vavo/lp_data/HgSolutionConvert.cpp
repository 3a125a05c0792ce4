// Conversions of bases and solutions: the consistency test, nonbasic statuses given a definite bound,
// an alien basis (not one basic variable per row) made square with the help of the factorization,
// the engine given the basis and its factorization, and the interior-point solutions read back into
// the solver's records.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

// Sizes are compared before counting, so a status vector left over from a model of another size
// yields false. The test is a count and nothing more: it does not look at the matrix, so a
// singular basis passes. With 3 rows, 2 basic columns and 1 basic row pass, while 2 basic columns
// and 2 basic rows do not.
bool isBasisConsistent(const HgLp& lp, const HgBasis& basis) {
  if (static_cast<int>(basis.col_status.size()) != lp.num_col_ ||
      static_cast<int>(basis.row_status.size()) != lp.num_row_)
    return false;
  int num_basic = 0;
  // The comparison adds 1 or 0. Columns and rows share one counter because a basic row variable
  // fills a place in the basis just as a basic column does.
  for (HgBasisStatus s : basis.col_status) num_basic += s == HgBasisStatus::kBasic;
  for (HgBasisStatus s : basis.row_status) num_basic += s == HgBasisStatus::kBasic;
  return num_basic == lp.num_row_;
}

// Replaces the generic kNonbasic with a status that names a bound and leaves other statuses as
// they are, so a second call changes nothing. Bounds decide first; the solution is consulted just
// for variables with two distinct finite bounds.
void refineBasis(const HgLp& lp, const HgSolution& solution, HgBasis& basis) {
  auto refine = [&](HgBasisStatus& status, double lower, double upper, const std::vector<double>& values, int k) {
    if (status != HgBasisStatus::kNonbasic) return;
    // A fixed variable is settled before its value is looked at, since both bounds are the same
    // number.
    if (lower == upper) {
      status = HgBasisStatus::kLower;
    } else if (hg_isInfinity(-lower)) {
      // With no finite lower bound the choice is the upper one, or kZero for a free variable,
      // which has no bound to rest on.
      status = hg_isInfinity(upper) ? HgBasisStatus::kZero : HgBasisStatus::kUpper;
    } else if (hg_isInfinity(upper)) {
      status = HgBasisStatus::kLower;
    } else if (solution.value_valid && static_cast<int>(values.size()) > k) {
      // The nearer bound wins and the midpoint goes to the upper one: for bounds [0, 10] a value
      // of 4 gives kLower and a value of 5 gives kUpper.
      status = values[k] < (lower + upper) * 0.5 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    } else {
      // Without a usable value the bound of smaller magnitude is taken: [-1, 10] gives kLower and
      // [-10, 1] gives kUpper. A tie such as [-3, 3] goes to kUpper.
      status = std::fabs(upper) > std::fabs(lower) ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    }
  };
  // The smaller of the two sizes bounds the loops, so a status vector shorter than the model is
  // refined as far as it goes, without reading past its end.
  const int nc = std::min<int>(lp.num_col_, static_cast<int>(basis.col_status.size()));
  const int nr = std::min<int>(lp.num_row_, static_cast<int>(basis.row_status.size()));
  for (int j = 0; j < nc; j++) refine(basis.col_status[j], lp.col_lower_[j], lp.col_upper_[j], solution.col_value, j);
  for (int i = 0; i < nr; i++) refine(basis.row_status[i], lp.row_lower_[i], lp.row_upper_[i], solution.row_value, i);
}

namespace {

// Factorizes the listed variables of [A I] (fewer than the rows).
int factorListed(HgLpSolverObject& solver_object, const std::vector<int>& listed, ZErevor& factor,
                 std::vector<int>& basic_index) {
  // The factor is handed a pointer into basic_index, so the vector belongs to the caller and has
  // to live as long as the factor is in use.
  basic_index = listed;
  if (basic_index.empty()) basic_index.push_back(0);  // the factor needs storage even for no column
  // The column count comes from listed, not from basic_index, so the placeholder entry pushed for
  // an empty list is not counted as a column.
  factor.setupGeneral(&solver_object.lp_.a_matrix_, static_cast<int>(listed.size()), basic_index.data(), 0.1, 1e-10,
                      0, &solver_object.options_.log_options);
  return factor.build();
}

}  // namespace

// The first num_row listed basic variables (columns first) are kept; when fewer are listed, the
// rows their factorization leaves without a pivot, past the deficiency, supply the missing ones.
// Dependent kept variables stay: the engine's factorization repairs a singular basis.
void accommodateAlienBasis(HgLpSolverObject& solver_object) {
  HgLp& lp = solver_object.lp_;
  HgBasis& basis = solver_object.basis_;
  const int nc = lp.num_col_, nr = lp.num_row_;
  // Entries added here start nonbasic and entries beyond the model are cut off, so the loops below
  // can index by column and row.
  basis.col_status.resize(nc, HgBasisStatus::kNonbasic);
  basis.row_status.resize(nr, HgBasisStatus::kNonbasic);
  std::vector<int> basic;
  // Columns are listed before rows, with row i coded as nc + i. This order decides which variables
  // survive when there are too many, so structural columns are preferred to row variables.
  for (int j = 0; j < nc; j++)
    if (basis.col_status[j] == HgBasisStatus::kBasic) basic.push_back(j);
  for (int i = 0; i < nr; i++)
    if (basis.row_status[i] == HgBasisStatus::kBasic) basic.push_back(nc + i);
  const int num_basic = static_cast<int>(basic.size());
  lp.a_matrix_.ensureColwise();
  // The factorization is only needed to fill missing rows.
  std::vector<int> basic_index;
  ZErevor factor;
  // This runs before the statuses are rewritten, and the factor stays in scope because its
  // row_with_no_pivot list is read at the end. With enough basic variables nothing is factorized
  // and the deficiency is 0.
  const int deficiency = num_basic < nr ? factorListed(solver_object, basic, factor, basic_index) : 0;
  // All basic marks are wiped first, then the kept ones are set again. A dropped variable is left
  // with plain kNonbasic, which names no bound; refineBasis is what chooses one.
  for (HgBasisStatus& s : basis.col_status)
    if (s == HgBasisStatus::kBasic) s = HgBasisStatus::kNonbasic;
  for (HgBasisStatus& s : basis.row_status)
    if (s == HgBasisStatus::kBasic) s = HgBasisStatus::kNonbasic;
  // With 2 rows and the list {0, 3, nc + 1}, columns 0 and 3 become basic again and row 1 stays
  // nonbasic.
  for (int k = 0; k < std::min(num_basic, nr); k++) {
    const int v = basic[k];
    if (v < nc)
      basis.col_status[v] = HgBasisStatus::kBasic;
    else
      basis.row_status[v - nc] = HgBasisStatus::kBasic;
  }
  if (num_basic < nr) {
    const int num_free = static_cast<int>(factor.row_with_no_pivot.size());
    // The leading entries, as many as the deficiency, are passed over because the dependent kept
    // variables already take up that many places. With 5 rows, 3 listed variables and deficiency
    // 1, two pivots leave 3 rows without one; the first is skipped and the other two become basic,
    // giving 3 + 2 = 5.
    for (int k = 0; k < nr - num_basic && deficiency + k < num_free; k++) {
      const int r = factor.row_with_no_pivot[deficiency + k];
      if (r >= 0 && r < nr) basis.row_status[r] = HgBasisStatus::kBasic;
    }
  }
}

// Common exit for the paths that follow moveLp. While is_moved_ is set the LP data sits in the
// engine, so returning without this call would leave the caller's lp_ without its model. The
// status passes through unchanged.
HgStatus formSimplexLpBasisAndFactorReturn(HgStatus return_status, HgLpSolverObject& solver_object) {
  HgLp& lp = solver_object.lp_;
  if (lp.is_moved_) lp.moveBackLpAndUnapplyScaling(solver_object.simplex_data_.lp_);
  return return_status;
}

HgStatus formSimplexLpBasisAndFactor(HgLpSolverObject& solver_object, bool only_from_known_basis) {
  HgLp& lp = solver_object.lp_;
  HgBasis& basis = solver_object.basis_;
  SimplexDataK& ekk = solver_object.simplex_data_;
  lp.a_matrix_.ensureColwise();
  // Remembered before considerScaling can change the flag, because the accommodating path must
  // undo just the scaling applied here and not one the caller had already applied.
  const bool passed_scaled = lp.is_scaled_;
  if (!passed_scaled) considerScaling(solver_object.options_, lp);
  // Two cases need squaring: a basis marked alien, and one that is useful as a start though not
  // valid.
  const bool accommodate = basis.alien || (!basis.valid && basis.useful);
  if (accommodate) {
    // The engine is not touched: the caller passes the square basis on when it solves.
    basis.alien = true;
    accommodateAlienBasis(solver_object);
    basis.alien = false;
    if (!passed_scaled) lp.unapplyScale();
    return HgStatus::Ok;
  }
  ekk.moveLp(solver_object);
  // An engine that already has a basis keeps it, and the basis of the solver object is then not
  // passed on.
  if (!ekk.status_.has_basis) {
    const HgStatus call_status = ekk.setBasis(basis);
    const HgStatus status =
        interpretCallStatus(solver_object.options_.log_options, call_status, HgStatus::Ok, "setBasis");
    if (status == HgStatus::Error) return formSimplexLpBasisAndFactorReturn(HgStatus::Error, solver_object);
  }
  // Stricter than the test after setBasis: a result other than Ok, a warning included, is returned
  // as Error.
  if (ekk.initialiseSimplexLpBasisAndFactor(only_from_known_basis) != HgStatus::Ok)
    return formSimplexLpBasisAndFactorReturn(HgStatus::Error, solver_object);
  return formSimplexLpBasisAndFactorReturn(HgStatus::Ok, solver_object);
}

namespace {

enum class IpcxRowKind { kFree, kBoxed, kOther };

// Sorts a row by how the interior-point model holds it, which decides where its activity and dual
// are read. [1, 5] is boxed; [2, 2] and a row with one finite bound are kOther. Both conversions
// must use this same test, or their cursors would drift from the solver's layout.
IpcxRowKind ipcxRowKind(double lower, double upper) {
  const bool lower_finite = lower >= -kHgInf && !hg_isInfinity(-lower);
  const bool upper_finite = upper <= kHgInf && !hg_isInfinity(upper);
  if (!lower_finite && !upper_finite) return IpcxRowKind::kFree;
  if (lower_finite && upper_finite && lower < upper) return IpcxRowKind::kBoxed;
  return IpcxRowKind::kOther;
}

// Free rows are not in the interior-point model: their activity comes from the column values.
std::vector<double> freeRowActivities(const HgLp& lp, int ipcx_num_row, const std::vector<double>& col_value) {
  std::vector<double> activity;
  // With no row left out there is nothing to compute and the vector stays empty. Callers index it
  // at free rows, so a model with a free row must come with ipcx_num_row below num_row_.
  if (ipcx_num_row >= lp.num_row_) return activity;
  activity.assign(lp.num_row_, 0.0);
  const HgSparseMatrix& a = lp.a_matrix_;
  for (int j = 0; j < lp.num_col_; j++)
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) activity[a.index_[k]] += a.value_[k] * col_value[j];
  return activity;
}

// Meant to run once, after the column and row duals have been written; a second call would undo
// the first. Both sets flip together so that they stay consistent with each other.
void negateDualsWhenMaximising(const HgLp& lp, HgSolution& solution) {
  if (lp.sense_ != ObjSense::kMaximize) return;
  for (double& d : solution.col_dual) d = -d;
  for (double& d : solution.row_dual) d = -d;
}

void resizeSolution(const HgLp& lp, HgSolution& solution) {
  solution.col_value.resize(lp.num_col_);
  solution.col_dual.resize(lp.num_col_);
  solution.row_value.resize(lp.num_row_);
  solution.row_dual.resize(lp.num_row_);
}

}  // namespace

HgStatus ipcxSolutionToHgSolution(const HgOptions& /*options*/, const HgLp& lp, const std::vector<double>& rhs,
                                  const std::vector<char>& /*constraint_type*/, int /*ipcx_num_col*/,
                                  int ipcx_num_row, const std::vector<double>& ipcx_x,
                                  const std::vector<double>& ipcx_slack, const std::vector<double>& ipcx_y,
                                  const std::vector<double>& ipcx_zl, const std::vector<double>& ipcx_zu,
                                  HgSolution& solution) {
  // Sizes are set up front because the loops below write by index.
  resizeSolution(lp, solution);
  const int nc = lp.num_col_;
  for (int j = 0; j < nc; j++) {
    solution.col_value[j] = ipcx_x[j];
    // Two bound multipliers fold into one signed dual: 2 at the lower bound and 0 at the upper
    // give 2, while 0 and 3 give -3.
    solution.col_dual[j] = ipcx_zl[j] - ipcx_zu[j];
  }
  const std::vector<double> activity = freeRowActivities(lp, ipcx_num_row, solution.col_value);
  // r walks the interior-point rows and c the slack columns that follow the structural ones. For
  // nc = 4 and rows free, [1, 5], [3, inf): row 0 moves neither, row 1 reads x[4] and moves both,
  // row 2 reads entry 1 of rhs, slack and y.
  int r = 0, c = nc;
  for (int i = 0; i < lp.num_row_; i++) {
    switch (ipcxRowKind(lp.row_lower_[i], lp.row_upper_[i])) {
      case IpcxRowKind::kFree:
        solution.row_value[i] = activity[i];
        solution.row_dual[i] = 0;
        break;
      case IpcxRowKind::kBoxed:
        // The slack column of a boxed row carries the row activity and its bounds, so value and
        // dual are taken from it as for a structural column, not from rhs and y.
        solution.row_value[i] = ipcx_x[c];
        solution.row_dual[i] = ipcx_zl[c] - ipcx_zu[c];
        c++;
        r++;
        break;
      case IpcxRowKind::kOther:
        // The slack is what separates the activity from the right-hand side: rhs 3 with slack -2
        // gives an activity of 5.
        solution.row_value[i] = rhs[r] - ipcx_slack[r];
        solution.row_dual[i] = ipcx_y[r];
        r++;
        break;
    }
  }
  negateDualsWhenMaximising(lp, solution);
  solution.value_valid = true;
  solution.dual_valid = true;
  return HgStatus::Ok;
}

// Like the conversion above, but it also sets the basis. An unknown code ends it with Error,
// leaving statuses and values partly written; the validity flags are set at the very end, so they
// do not vouch for a partial result.
HgStatus ipcxBasicSolutionToHgBasicSolution(const HgLogOptions& log_options, const HgLp& lp,
                                            const std::vector<double>& rhs, const std::vector<char>& constraint_type,
                                            const IpcxSolution& ipcx, HgBasis& basis, HgSolution& solution) {
  resizeSolution(lp, solution);
  const int nc = lp.num_col_;
  basis.col_status.resize(nc);
  basis.row_status.resize(lp.num_row_);
  for (int j = 0; j < nc; j++) {
    const int code = ipcx.ipcx_col_status[j];
    solution.col_value[j] = ipcx.ipcx_col_value[j];
    solution.col_dual[j] = ipcx.ipcx_col_dual[j];
    switch (code) {
      case 0:
        basis.col_status[j] = HgBasisStatus::kBasic;
        // The dual of a basic variable is set to exact zero, whatever small number the solver
        // reported.
        solution.col_dual[j] = 0;
        break;
      case -1: basis.col_status[j] = HgBasisStatus::kLower; break;
      case -2: basis.col_status[j] = HgBasisStatus::kUpper; break;
      case -3: basis.col_status[j] = HgBasisStatus::kZero; break;
      default:
        hgLogDev(log_options, HgLogType::kError, "Error in IPM conversion: Unrecognised value ipcx_col_status[%2d] = %d ",
                 j, code);
        hgLogDev(log_options, HgLogType::kError, "Bounds [%11.4g, %11.4g]\n", lp.col_lower_[j], lp.col_upper_[j]);
        hgLogDev(log_options, HgLogType::kError, "Col %2d ipcx_col_status[%2d] = %2d; x[%2d] = %11.4g; z[%2d] = %11.4g\n",
                 j, j, code, j, ipcx.ipcx_col_value[j], j, ipcx.ipcx_col_dual[j]);
        hgLogUser(log_options, HgLogType::kError, "Unrecognised ipcx_col_status value from IPM\n");
        return HgStatus::Error;
    }
  }
  const std::vector<double> activity = freeRowActivities(lp, ipcx.ipcx_num_row, solution.col_value);
  int r = 0, c = nc, num_boxed = 0, num_boxed_basic = 0, num_boxed_basic_slack = 0;
  for (int i = 0; i < lp.num_row_; i++) {
    bool error = false;
    const IpcxRowKind kind = ipcxRowKind(lp.row_lower_[i], lp.row_upper_[i]);
    if (kind == IpcxRowKind::kFree) {
      // A free row is absent from the solver's model, so it adds one row and must bring one basic
      // variable; making it basic keeps the count equal to the number of rows.
      basis.row_status[i] = HgBasisStatus::kBasic;
      solution.row_value[i] = activity[i];
      solution.row_dual[i] = 0;
      continue;
    }
    if (kind == IpcxRowKind::kBoxed) {
      num_boxed++;
      solution.row_value[i] = ipcx.ipcx_col_value[c];
      const int slack_code = ipcx.ipcx_col_status[c];
      // The solver holds a boxed row as a row and a slack column, while here there is a single row
      // variable. It is basic if either of them is.
      if (ipcx.ipcx_row_status[r] == 0 || slack_code == 0) {
        basis.row_status[i] = HgBasisStatus::kBasic;
        solution.row_dual[i] = 0;
        if (ipcx.ipcx_row_status[r] == 0)
          num_boxed_basic++;
        else
          num_boxed_basic_slack++;
      } else if (slack_code == -1 || slack_code == -2) {
        basis.row_status[i] = slack_code == -1 ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
        solution.row_dual[i] = ipcx.ipcx_col_dual[c];
      } else {
        hgLogDev(log_options, HgLogType::kError,
                 "Error in IPM conversion: Row %2d (IPM row %2d) has unrecognised value ipcx_col_status[%2d] = %d ", i,
                 r, c, slack_code);
        error = true;
      }
      // On an error the cursors stay put, so the report below prints the solver's entries for the
      // row that failed.
      if (!error) {
        c++;
        r++;
      }
    } else {
      solution.row_value[i] = rhs[r] - ipcx.ipcx_row_value[r];
      if (ipcx.ipcx_row_status[r] == 0) {
        basis.row_status[i] = HgBasisStatus::kBasic;
        solution.row_dual[i] = 0;
      } else {
        solution.row_dual[i] = ipcx.ipcx_row_dual[r];
        const char type = constraint_type[r];
        if (type == '>') {
          basis.row_status[i] = HgBasisStatus::kLower;
        } else if (type == '<') {
          basis.row_status[i] = HgBasisStatus::kUpper;
        } else if (type == '=') {
          // Both bounds coincide, so the sign of the dual picks the side: -2 gives kUpper, 0 or
          // more gives kLower. The sign is tested before the duals are negated for a maximisation.
          basis.row_status[i] = solution.row_dual[i] < 0 ? HgBasisStatus::kUpper : HgBasisStatus::kLower;
        } else {
          hgLogDev(log_options, HgLogType::kError, "Error in IPM conversion: Row %2d: cannot handle constraint_type[%2d] = %d ",
                   i, r, static_cast<int>(type));
          error = true;
        }
      }
      if (!error) r++;
    }
    if (error) {
      hgLogDev(log_options, HgLogType::kError, "Bounds [%11.4g, %11.4g]\n", lp.row_lower_[i], lp.row_upper_[i]);
      hgLogDev(log_options, HgLogType::kError, "Row %2d ipcx_row_status[%2d] = %2d; s[%2d] = %11.4g; y[%2d] = %11.4g\n", i,
               r, ipcx.ipcx_row_status[r], r, ipcx.ipcx_row_value[r], r, ipcx.ipcx_row_dual[r]);
      hgLogUser(log_options, HgLogType::kError, "Unrecognised ipcx_row_status value from IPM2\n");
      return HgStatus::Error;
    }
  }
  negateDualsWhenMaximising(lp, solution);
  if (num_boxed > 0)
    hgLogDev(log_options, HgLogType::kInfo, "Of %d boxed rows: %d are basic and %d have basic slacks\n", num_boxed,
             num_boxed_basic, num_boxed_basic_slack);
  solution.value_valid = true;
  solution.dual_valid = true;
  basis.valid = true;
  basis.useful = true;
  return HgStatus::Ok;
}

}  // namespace vavo
