// The simplex engine's dualization: the LP replaced by its dual for the solve, and the primal
// brought back with the basis its dual's optimum gives.
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Dualization: lp_ is replaced by the dual LP (rows of the dual are the primal columns); the
// primal comes back with a basis formed by complementarity and is solved from it.

HgStatus SimplexDataK::dualize() {
  // Builds the dual from the saved copy of the primal, so lp_ can be overwritten at the end while
  // undualize still has everything it needs to restore it. A dual row stands for each primal
  // column and a dual column for each primal row, with one further dual column for each boxed
  // variable or boxed constraint.
  const int n = lp_.num_col_, m = lp_.num_row_;
  lp_.a_matrix_.ensureColwise();
  saved_num_col_ = n;
  saved_num_row_ = m;
  saved_num_nz_ = lp_.a_matrix_.numNz();
  saved_offset_ = lp_.offset_;
  saved_col_cost_ = lp_.col_cost_;
  saved_col_lower_ = lp_.col_lower_;
  saved_col_upper_ = lp_.col_upper_;
  saved_row_lower_ = lp_.row_lower_;
  saved_row_upper_ = lp_.row_upper_;
  saved_a_matrix_ = lp_.a_matrix_;
  boxed_variables_.clear();
  boxed_constraints_.clear();
  std::vector<double> shift(n, 0.0);
  std::vector<double> dual_row_lower(n), dual_row_upper(n);
  // The bounds of column j decide the sense of dual row j: fixed gives a free row, free gives an
  // equality at c, upper only gives at least c, and a finite lower bound gives at most c. The
  // shift is the bound the column is measured from, and stays 0 for a free column.
  for (int j = 0; j < n; j++) {
    const double l = saved_col_lower_[j], u = saved_col_upper_[j], c = saved_col_cost_[j];
    if (l == u) {
      dual_row_lower[j] = -kHgInf;
      dual_row_upper[j] = kHgInf;
      shift[j] = l;
    } else if (l == -kHgInf && u == kHgInf) {
      dual_row_lower[j] = c;
      dual_row_upper[j] = c;
    } else if (l == -kHgInf) {
      dual_row_lower[j] = c;
      dual_row_upper[j] = kHgInf;
      shift[j] = u;
    } else {
      dual_row_lower[j] = -kHgInf;
      dual_row_upper[j] = c;
      shift[j] = l;
      // A dual row can carry just one of the two finite bounds. The lower one is the reference,
      // and the upper one gets its own dual column below. Indices are pushed in ascending order,
      // which undualize relies on.
      if (u < kHgInf) boxed_variables_.push_back(j);
    }
  }
  std::vector<double> cost, lower, upper;
  for (int i = 0; i < m; i++) {
    const double L = saved_row_lower_[i], U = saved_row_upper_[i];
    if (L == U) {
      cost.push_back(L), lower.push_back(-kHgInf), upper.push_back(kHgInf);
    } else if (L == -kHgInf && U == kHgInf) {
      // A free row has no multiplier, so its dual column is fixed at zero. It is kept so that dual
      // column i still matches primal row i.
      cost.push_back(0), lower.push_back(0), upper.push_back(0);
    } else if (L == -kHgInf) {
      cost.push_back(U), lower.push_back(-kHgInf), upper.push_back(0);
    } else {
      cost.push_back(L), lower.push_back(0), upper.push_back(kHgInf);
      if (U < kHgInf) boxed_constraints_.push_back(i);
    }
  }
  // A^T: the rows of A become the first m dual columns.
  HgSparseMatrix dual;
  dual.createRowwise(saved_a_matrix_);
  // Relabelling the row-wise copy of A as column-wise transposes it without moving any entry.
  dual.format_ = MatrixFormat::kColwise;
  dual.num_col_ = m;
  dual.num_row_ = n;
  const HgSparseMatrix& a = saved_a_matrix_;
  for (int j : boxed_variables_) {
    dual.index_.push_back(j);
    dual.value_.push_back(1.0);
    dual.start_.push_back(static_cast<int>(dual.index_.size()));
    cost.push_back(saved_col_upper_[j]), lower.push_back(-kHgInf), upper.push_back(0);
    dual.num_col_++;
  }
  for (int i : boxed_constraints_) {
    // The extra column for the upper side repeats the entries of column i. Its range is among the
    // first m columns, so the entries appended here do not alter it.
    for (int k = dual.start_[i]; k < dual.start_[i + 1]; k++) {
      dual.index_.push_back(dual.index_[k]);
      dual.value_.push_back(dual.value_[k]);
    }
    dual.start_.push_back(static_cast<int>(dual.index_.size()));
    cost.push_back(saved_row_upper_[i]), lower.push_back(-kHgInf), upper.push_back(0);
    dual.num_col_++;
  }
  // Shift the primal columns to their reference bound.
  double offset = saved_offset_;
  // Substituting x = shift + x' moves a constant into the offset and changes the row sides. For a
  // column in [2, 5] with cost 3 the offset grows by 6, and a row with coefficient 4 has its dual
  // cost lowered by 8.
  for (int j = 0; j < n; j++) {
    if (shift[j] == 0) continue;
    offset += saved_col_cost_[j] * shift[j];
    for (int k = a.start_[j]; k < a.start_[j + 1]; k++) cost[a.index_[k]] -= a.value_[k] * shift[j];
  }
  // The first m costs are already shifted, but the extra columns are not. For a column in [2, 5]
  // the cost 5 becomes 3, the width of the box.
  for (size_t t = 0; t < boxed_variables_.size(); t++) {
    const int j = boxed_variables_[t];
    cost[m + t] -= shift[j];
  }
  for (size_t t = 0; t < boxed_constraints_.size(); t++) {
    const int i = boxed_constraints_[t];
    for (int k = dual.start_[i]; k < dual.start_[i + 1]; k++) cost[m + boxed_variables_.size() + t] -= dual.value_[k] * shift[dual.index_[k]];
  }
  lp_.num_col_ = dual.num_col_;
  lp_.num_row_ = n;
  lp_.col_cost_ = cost;
  lp_.col_lower_ = lower;
  lp_.col_upper_ = upper;
  lp_.row_lower_ = dual_row_lower;
  lp_.row_upper_ = dual_row_upper;
  lp_.a_matrix_ = std::move(dual);
  lp_.offset_ = offset;
  lp_.sense_ = lp_.sense_ == ObjSense::kMinimize ? ObjSense::kMaximize : ObjSense::kMinimize;
  // The basis, factor, row-wise matrix and edge weights describe the primal, whose dimensions
  // differ, so all are dropped. With has_basis false, initialiseSimplexLpBasisAndFactor calls
  // setBasis for the dual.
  status_.lp_dualized = true;
  status_.has_basis = false;
  status_.has_ar_matrix = false;
  status_.has_nla = false;
  clearNlaInvertStatus();
  status_.has_dual_steepest_edge_weights = false;
  std::string line = hgFormatToString("Solving dual LP with %d columns", lp_.num_col_);
  const int nb = static_cast<int>(boxed_variables_.size()), nr = static_cast<int>(boxed_constraints_.size());
  if (nb + nr) {
    line += hgFormatToString(" [%d extra from", nb + nr);
    if (nb) line += hgFormatToString(" %d boxed variable(s)", nb);
    if (nb && nr) line += " and";
    if (nr) line += hgFormatToString(" %d boxed constraint(s)", nr);
    line += "]";
  }
  line += hgFormatToString(" and %d rows\n", n);
  hgLogUser(options_->log_options, HgLogType::kInfo, "%s", line.c_str());
  return HgStatus::Ok;
}

HgStatus SimplexDataK::undualize() {
  if (!status_.lp_dualized) return HgStatus::Ok;
  const int n = saved_num_col_, m = saved_num_row_;
  // The dual's column count and flags must be read before basis_ and lp_ are overwritten below.
  // Dual variables are ordered as m row columns, boxed variable extras, boxed constraint extras,
  // then n logicals.
  const int dual_num_col = lp_.num_col_;
  const std::vector<int8_t> dual_flag = basis_.nonbasicFlag_;
  const bool have_dual_basis = static_cast<int>(dual_flag.size()) == dual_num_col + n;
  basis_.nonbasicFlag_.assign(n + m, kIllegalFlagValue);
  basis_.nonbasicMove_.assign(n + m, kIllegalMoveValue);
  basis_.basicIndex_.clear();
  // Without a dual basis of the expected size this is false for every variable, so all primal
  // variables are flagged basic and the count check near the end falls back to a logical start.
  auto dualBasic = [&](int v) { return have_dual_basis && dual_flag[v] == kNonbasicFlagFalse; };
  size_t next_boxed = 0;
  for (int j = 0; j < n; j++) {
    const double l = saved_col_lower_[j], u = saved_col_upper_[j];
    const bool logical_basic = dualBasic(dual_num_col + j);
    int8_t flag, move = kNonbasicMoveZe;
    // One cursor is enough because the boxed list is in ascending order.
    if (next_boxed < boxed_variables_.size() && boxed_variables_[next_boxed] == j) {
      const bool extra_basic = dualBasic(m + static_cast<int>(next_boxed));
      next_boxed++;
      // A basic dual logical means the dual row is slack, so the column rests at its lower bound.
      // A basic extra column puts it at its upper bound, and if neither is basic the column is
      // basic.
      if (logical_basic) {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveUp;
      } else if (!extra_basic) {
        flag = kNonbasicFlagFalse;
      } else {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveDn;
      }
    } else {
      flag = logical_basic ? kNonbasicFlagTrue : kNonbasicFlagFalse;
      if (l == u || (l == -kHgInf && u == kHgInf)) move = kNonbasicMoveZe;
      else if (l == -kHgInf) move = kNonbasicMoveDn;
      else move = kNonbasicMoveUp;
    }
    basis_.nonbasicFlag_[j] = flag;
    basis_.nonbasicMove_[j] = flag ? move : kNonbasicMoveZe;
  }
  // With m = 3 and two boxed variables, the constraint extras start at dual column 5.
  const int first_row_extra = m + static_cast<int>(boxed_variables_.size());
  size_t next_constraint = 0;
  for (int i = 0; i < m; i++) {
    const double L = saved_row_lower_[i], U = saved_row_upper_[i];
    const bool column_basic = dualBasic(i);
    int8_t flag, move = kNonbasicMoveZe;
    if (next_constraint < boxed_constraints_.size() && boxed_constraints_[next_constraint] == i) {
      const bool extra_basic = dualBasic(first_row_extra + static_cast<int>(next_constraint));
      next_constraint++;
      // Row moves run opposite to column moves: a row resting at its lower side gets Dn and one at
      // its upper side gets Up.
      if (column_basic) {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveDn;
      } else if (!extra_basic) {
        flag = kNonbasicFlagFalse;
      } else {
        flag = kNonbasicFlagTrue;
        move = kNonbasicMoveUp;
      }
    } else {
      flag = column_basic ? kNonbasicFlagTrue : kNonbasicFlagFalse;
      if (L == U || (L == -kHgInf && U == kHgInf)) move = kNonbasicMoveZe;
      else if (L == -kHgInf) move = kNonbasicMoveUp;
      else move = kNonbasicMoveDn;
    }
    basis_.nonbasicFlag_[n + i] = flag;
    basis_.nonbasicMove_[n + i] = flag ? move : kNonbasicMoveZe;
  }
  for (int v = 0; v < n + m; v++)
    if (basis_.nonbasicFlag_[v] == kNonbasicFlagFalse) basis_.basicIndex_.push_back(v);
  lp_.num_col_ = n;
  lp_.num_row_ = m;
  lp_.sense_ = lp_.sense_ == ObjSense::kMinimize ? ObjSense::kMaximize : ObjSense::kMinimize;
  lp_.offset_ = saved_offset_;
  // The saved vectors are moved out, so they can be restored just once. Clearing lp_dualized makes
  // a second call return at the top.
  lp_.col_cost_ = std::move(saved_col_cost_);
  lp_.col_lower_ = std::move(saved_col_lower_);
  lp_.col_upper_ = std::move(saved_col_upper_);
  lp_.row_lower_ = std::move(saved_row_lower_);
  lp_.row_upper_ = std::move(saved_row_upper_);
  lp_.a_matrix_ = std::move(saved_a_matrix_);
  saved_a_matrix_.clear();
  boxed_variables_.clear();
  boxed_constraints_.clear();
  status_.lp_dualized = false;
  status_.has_ar_matrix = false;
  status_.has_nla = false;
  clearNlaInvertStatus();
  status_.has_dual_steepest_edge_weights = false;
  // Each of the n basic dual variables should make one primal variable nonbasic, leaving m of the
  // n + m basic. If the logical and the extra column of one boxed variable are both basic, they
  // yield a single nonbasic and the count comes to m + 1.
  if (static_cast<int>(basis_.basicIndex_.size()) != m) {
    inner_log_d(hgFormatToString("SimplexDataK::undualize: Have %d basic variables, not %d\n",
                                 static_cast<int>(basis_.basicIndex_.size()), m).c_str());
    // Not a basis of the primal (kept, it gives a wrong optimum): start from the logical one.
    status_.has_basis = false;
  } else {
    status_.has_basis = true;
  }
  // The counter runs on across solves, so the difference gives the iterations of this primal solve
  // alone.
  const int iterations = iteration_count_;
  const HgStatus status = solve(false);
  hgLogUser(options_->log_options, HgLogType::kInfo,
            "Solving the primal LP (%s) using the optimal basis of its dual required %d simplex iterations\n",
            lp_.model_name_.c_str(), iteration_count_ - iterations);
  return status;
}

}  // namespace vavo
