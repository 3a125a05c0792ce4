// Installing a basis or a solution that did not come from the object's own solve, sizing the stored
// records to the model and giving nonbasic variables statuses that fit their bounds.
#include <cmath>

#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// Installs a caller's basis. An alien basis is accepted on its size and then passed through a
// factorization that may change it; any other basis must already be consistent with the LP. On
// each error return basis_ is left as it was.
HgStatus vavo_solver::setBasis(const HgBasis& basis, const std::string& origin) {
  const HgLp& lp = model_.lp_;
  const HgLogOptions& log_options = options_.log_options;
  if (basis.alien) {
    if (lp.num_row_ == 0) {
      // Without rows every column is nonbasic; a short status vector is refused rather than over-read.
      if (static_cast<int>(basis.col_status.size()) < lp.num_col_) {
        hgLogUser(log_options, HgLogType::kError,
                  "setBasis: User basis is rejected due to mismatch between size of column and row status vectors "
                  "(%d, %d) and number of columns and rows in the model (%d, %d)\n",
                  static_cast<int>(basis.col_status.size()), static_cast<int>(basis.row_status.size()), lp.num_col_,
                  lp.num_row_);
        return HgStatus::Error;
      }
      basis_.col_status.resize(lp.num_col_);
      // With no rows there is no place for a basic variable, so a basic column is turned into a
      // nonbasic one; other statuses are kept and entries beyond the column count are ignored.
      for (int j = 0; j < lp.num_col_; j++)
        basis_.col_status[j] =
            basis.col_status[j] == HgBasisStatus::kBasic ? HgBasisStatus::kNonbasic : basis.col_status[j];
      basis_.row_status.clear();
      basis_.alien = false;
    } else {
      // Only the vector lengths are tested here. The number of basic variables is not, because the
      // factorization step below deals with that.
      if (!isBasisRightSize(lp, basis)) {
        hgLogUser(log_options, HgLogType::kError,
                  "setBasis: User basis is rejected due to mismatch between size of column and row status vectors "
                  "(%d, %d) and number of columns and rows in the model (%d, %d)\n",
                  static_cast<int>(basis.col_status.size()), static_cast<int>(basis.row_status.size()), lp.num_col_,
                  lp.num_row_);
        return HgStatus::Error;
      }
      // The work is done on a copy, since the argument is const and basis_ must survive a failed
      // factorization. The solver object is given this copy where it would otherwise get basis_.
      HgBasis modifiable = basis;
      modifiable.was_alien = true;
      HgLpSolverObject so(model_.lp_, modifiable, solution_, info_, simplex_engine_, callback_, options_, timer_,
                          sub_solver_call_time_);
      so.model_status_ = HgModelStatus::kNotset;
      if (formSimplexLpBasisAndFactor(so, false) != HgStatus::Ok) return HgStatus::Error;
      basis_ = modifiable;
    }
  } else {
    if (!isBasisConsistent(lp, basis)) {
      hgLogUser(log_options, HgLogType::kError, "setBasis: invalid basis\n");
      return HgStatus::Error;
    }
    basis_ = basis;
  }
  // Reached by each accepted path, so these flags hold whatever the caller's record said.
  basis_.valid = true;
  basis_.useful = true;
  // An empty origin leaves the name already in the record, which is how basisForSolution calls
  // this.
  if (!origin.empty()) basis_.debug_origin_name = origin;
  if (basis_.was_alien)
    hgLogDev(log_options, HgLogType::kInfo,
             "vavo_solver::setBasis Was alien = %-5s; Id = %9d; UpdateCount = %4d; Origin (%s)\n", "true",
             basis_.debug_id, basis_.debug_update_count, basis_.debug_origin_name.c_str());
  // The engine is told only after basis_ is complete, because what it holds belonged to the
  // previous basis.
  newHgBasis();
  return HgStatus::Ok;
}

// Without an argument the stored basis is dropped, and the engine is told so that it does not
// carry on from its own copy.
HgStatus vavo_solver::setBasis() {
  invalidateBasis();
  newHgBasis();
  return HgStatus::Ok;
}

void vavo_solver::newHgBasis() {
  // The engine's basis, factorization and rays no longer belong to the stored basis; its setup of
  // the linear algebra for the LP stays.
  simplex_engine_.updateStatus(kLpActionNewBasis);
}

HgStatus vavo_solver::readBasis(const std::string& filename) {
  logHeader();
  // Reading goes into a copy, so a file that fails to parse or gives an inconsistent basis leaves
  // basis_ unchanged.
  HgBasis read_basis = basis_;
  // Entries are added only where the stored vectors are too short. Starting from empty vectors
  // this gives all columns nonbasic and all rows basic, which has as many basic variables as rows.
  read_basis.col_status.resize(model_.lp_.num_col_, HgBasisStatus::kNonbasic);
  read_basis.row_status.resize(model_.lp_.num_row_, HgBasisStatus::kBasic);
  HgStatus status = interpretCallStatus(options_.log_options,
                                        readBasisFile(options_.log_options, model_.lp_, read_basis, filename),
                                        HgStatus::Ok, "readBasis");
  // A warning from the file reader also ends the call here, before anything is installed.
  if (status != HgStatus::Ok) return status;
  if (!isBasisConsistent(model_.lp_, read_basis)) {
    hgLogUser(options_.log_options, HgLogType::kError, "readBasis: invalid basis");
    return HgStatus::Error;
  }
  basis_ = read_basis;
  basis_.valid = true;
  basis_.useful = true;
  // The basis has passed the consistency test, so it needs no treatment as an alien one.
  basis_.alien = false;
  newHgBasis();
  return HgStatus::Ok;
}

// Guesses a basis from the stored solution: values at a bound become nonbasic and the rest basic.
// The solution vectors are indexed without a size check, so they must already cover the model's
// columns and rows.
HgStatus vavo_solver::basisForSolution() {
  const HgLp& lp = model_.lp_;
  // The old basis goes first, so if setBasis refuses the new one the object is left without a
  // valid basis rather than with the old one.
  invalidateBasis();
  HgBasis basis;
  const double t = options_.primal_feasibility_tolerance;
  int num_basic = 0, num_basic_col = 0;
  basis.col_status.resize(lp.num_col_);
  basis.row_status.resize(lp.num_row_);
  auto status_of = [&](double x, double l, double u) {
    // The lower bound is tested first, so a fixed variable is reported at its lower bound. An
    // infinite bound is never within the tolerance, hence a free variable becomes basic. For
    // bounds [0, 5], the value 0 gives kLower, 5 gives kUpper and 2 gives kBasic.
    if (std::fabs(l - x) <= t) return HgBasisStatus::kLower;
    if (std::fabs(u - x) <= t) return HgBasisStatus::kUpper;
    num_basic++;
    return HgBasisStatus::kBasic;
  };
  for (int j = 0; j < lp.num_col_; j++)
    basis.col_status[j] = status_of(solution_.col_value[j], lp.col_lower_[j], lp.col_upper_[j]);
  // Taken between the two loops, because the same counter goes on to count rows; the difference is
  // the number of basic rows.
  num_basic_col = num_basic;
  for (int i = 0; i < lp.num_row_; i++)
    basis.row_status[i] = status_of(solution_.row_value[i], lp.row_lower_[i], lp.row_upper_[i]);
  // The count need not match the number of rows: three rows with four values strictly between
  // their bounds give four candidates. The log line shows such a mismatch before setBasis judges
  // the basis.
  hgLogDev(options_.log_options, HgLogType::kInfo,
           "LP has %d rows and solution yields %d possible basic variables (%d / %d; %d / %d)\n", lp.num_row_,
           num_basic, num_basic_col, lp.num_col_, num_basic - num_basic_col, lp.num_row_);
  return setBasis(basis, "");
}

// Takes primal column values, row duals or both, and computes the matching row values and column
// duals itself. Each half is judged on its own, so one that is too short is ignored as long as the
// other fits.
HgStatus vavo_solver::setSolution(const HgSolution& solution) {
  HgLp& lp = model_.lp_;
  const bool new_primal = lp.num_col_ > 0 && static_cast<int>(solution.col_value.size()) >= lp.num_col_;
  const bool new_dual = lp.num_row_ > 0 && static_cast<int>(solution.row_dual.size()) >= lp.num_row_;
  if (!new_primal && !new_dual) {
    hgLogUser(options_.log_options, HgLogType::kError,
              "setSolution: User solution is rejected due to mismatch between size of col_value and row_dual vectors "
              "(%d, %d) and number of columns and rows in the model (%d, %d)\n",
              static_cast<int>(solution.col_value.size()), static_cast<int>(solution.row_dual.size()), lp.num_col_,
              lp.num_row_);
    return returnFromHg(HgStatus::Error);
  }
  // Results of an earlier solve are dropped only once the input is accepted; a rejected solution
  // leaves them in place.
  invalidateSolverData();
  HgStatus status = HgStatus::Ok;
  if (new_primal) {
    // Vectors longer than the model are allowed and cut: with three columns, only the first three
    // of five values are used.
    solution_.col_value.assign(solution.col_value.begin(), solution.col_value.begin() + lp.num_col_);
    if (lp.num_row_ > 0) {
      solution_.row_value.resize(lp.num_row_);
      lp.a_matrix_.ensureColwise();
      status = interpretCallStatus(options_.log_options, calculateRowValuesQuad(lp, solution_, -1), HgStatus::Ok,
                                   "calculateRowValuesQuad");
      // Leaving before value_valid is set keeps column values without matching row values from
      // being marked as valid. The dual half below follows the same order.
      if (status == HgStatus::Error) return status;
    }
    solution_.value_valid = true;
  }
  if (new_dual) {
    solution_.row_dual.assign(solution.row_dual.begin(), solution.row_dual.begin() + lp.num_row_);
    if (lp.num_col_ > 0) {
      solution_.col_dual.resize(lp.num_col_);
      lp.a_matrix_.ensureColwise();
      status = interpretCallStatus(options_.log_options, calculateColDualsQuad(lp, solution_), status,
                                   "calculateColDuals");
      if (status == HgStatus::Error) return status;
    }
    solution_.dual_valid = true;
  }
  return returnFromHg(status);
}

// Sparse form: the listed columns get values and the others are marked kHgUndefined. All entries
// are checked before the stored solution is touched, so a bad index or value changes nothing.
HgStatus vavo_solver::setSolution(int num_entries, const int* index, const double* value) {
  const HgLp& lp = model_.lp_;
  if (lp.num_col_ == 0) return HgStatus::Ok;
  if (num_entries > 0 && (index == nullptr || value == nullptr)) {
    hgLogUser(options_.log_options, HgLogType::kError, "setSolution: User solution index or value is NULL\n");
    return HgStatus::Error;
  }
  const double t = options_.primal_feasibility_tolerance;
  std::vector<bool> seen(lp.num_col_, false);
  int num_duplicates = 0;
  for (int k = 0; k < num_entries; k++) {
    const int j = index[k];
    const double v = value[k];
    if (j < 0 || j >= lp.num_col_) {
      hgLogUser(options_.log_options, HgLogType::kError,
                "setSolution: User solution index %d has value %d out of range [0, %d)\n", k, j, lp.num_col_);
      return HgStatus::Error;
    }
    // The bounds are widened by the primal feasibility tolerance. With 1e-6 and bounds [0, 1],
    // 1.0000005 is accepted and 1.1 is an error.
    if (v < lp.col_lower_[j] - t || v > lp.col_upper_[j] + t) {
      hgLogUser(options_.log_options, HgLogType::kError,
                "setSolution: User solution value %d of %g is infeasible for bounds [%g, %g]\n", k, v,
                lp.col_lower_[j], lp.col_upper_[j]);
      return HgStatus::Error;
    }
    // Counts repeats, not distinct columns: an index listed three times adds two.
    if (seen[j]) num_duplicates++;
    seen[j] = true;
  }
  HgStatus status = HgStatus::Ok;
  if (num_duplicates > 0) {
    hgLogUser(options_.log_options, HgLogType::kWarning,
              "setSolution: User set of indices has %d duplicate%s: last value used\n", num_duplicates,
              num_duplicates == 1 ? "" : "s");
    status = HgStatus::Warning;
  }
  HgSolution new_solution;
  new_solution.col_value.assign(lp.num_col_, kHgUndefined);
  // Entries are written in order, so for indices {2, 2} with values {1, 3} column 2 ends at 3, as
  // the warning says.
  for (int k = 0; k < num_entries; k++) new_solution.col_value[index[k]] = value[k];
  return interpretCallStatus(options_.log_options, setSolution(new_solution), status, "setSolution");
}

// Brings the stored vectors to the model's dimensions so that later code can index them. The sizes
// must be compared before resizing, since afterwards padded zeros could not be told from real
// values.
void vavo_solver::forceHgSolutionBasisSize() {
  const int num_col = model_.lp_.num_col_, num_row = model_.lp_.num_row_;
  // Only vectors that are too short lose their validity; longer ones are cut and keep it.
  if (static_cast<int>(solution_.col_value.size()) < num_col || static_cast<int>(solution_.row_value.size()) < num_row) {
    solution_.value_valid = false;
    info_.primal_solution_status = kSolutionStatusNone;
  }
  solution_.col_value.resize(num_col);
  solution_.row_value.resize(num_row);
  if (static_cast<int>(solution_.col_dual.size()) < num_col || static_cast<int>(solution_.row_dual.size()) < num_row) {
    solution_.dual_valid = false;
    info_.dual_solution_status = kSolutionStatusNone;
  }
  solution_.col_dual.resize(num_col);
  solution_.row_dual.resize(num_row);
  // A basis is stricter than a solution: a longer vector invalidates it too, because cutting
  // statuses may change the number of basic variables. Existing entries are kept and only new ones
  // get the default status.
  if (static_cast<int>(basis_.col_status.size()) != num_col || static_cast<int>(basis_.row_status.size()) != num_row) {
    basis_.valid = false;
    basis_.useful = false;
    info_.basis_validity = 0;
    basis_.col_status.resize(num_col, HgBasisStatus::kNonbasic);
    basis_.row_status.resize(num_row, HgBasisStatus::kBasic);
  }
}

// Refits nonbasic statuses after bounds have changed and keeps the engine's move directions in
// step. Without a valid basis there is nothing to refit.
void vavo_solver::setNonbasicStatusInterface(const HgIndexCollection& index_collection, bool columns) {
  if (!basis_.valid) return;
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_;
  const int dimension = columns ? num_col : lp.num_row_;
  int from_k, to_k;
  limits(index_collection, from_k, to_k);
  if (from_k > to_k) return;
  // The size test guards the writes below, which index columns and rows in one array; an engine
  // basis of other dimensions is left alone.
  const bool engine_basis = simplex_engine_.status_.has_basis &&
                            static_cast<int>(simplex_engine_.basis_.nonbasicFlag_.size()) == num_col + lp.num_row_;
  int out_from = 0, out_to = -1, in_from = 0, in_to = -1, current_set_entry = 0;
  for (int k = from_k; k <= to_k; k++) {
    // Each call advances to the next pair of runs. The out run holds the entries to refit, and the
    // in run serves only to tell when the end is reached.
    updateOutInIndex(index_collection, out_from, out_to, in_from, in_to, current_set_entry);
    for (int i = out_from; i <= out_to; i++) {
      HgBasisStatus& status = columns ? basis_.col_status[i] : basis_.row_status[i];
      if (status == HgBasisStatus::kBasic) continue;
      const double l = columns ? lp.col_lower_[i] : lp.row_lower_[i];
      const double u = columns ? lp.col_upper_[i] : lp.row_upper_[i];
      const int sign = columns ? 1 : -1;  // a row's logical moves opposite to its activity
      int move = 0;
      if (l == u) {
        // A fixed variable cannot move, so move stays zero. Only the unspecific kNonbasic is made
        // precise; a status already naming a bound is kept.
        if (status == HgBasisStatus::kNonbasic) status = HgBasisStatus::kLower;
        move = 0;
      } else if (l == -kHgInf && u == kHgInf) {
        status = HgBasisStatus::kZero;
        move = 0;
      } else if (l == -kHgInf) {
        status = HgBasisStatus::kUpper;
        // With only an upper bound a column can only decrease, giving -1, while a row's logical
        // gets 1 through the reversed sign.
        move = -sign;
      } else if (u == kHgInf) {
        status = HgBasisStatus::kLower;
        move = sign;
      } else if (status == HgBasisStatus::kNonbasic) {
        // With two finite bounds and no stated side, the bound of smaller magnitude is chosen:
        // [-1, 5] gives kLower, [-8, 2] gives kUpper, and a tie such as [-3, 3] gives kUpper.
        status = std::fabs(u) > std::fabs(l) ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
        move = status == HgBasisStatus::kLower ? sign : -sign;
      } else {
        move = status == HgBasisStatus::kLower ? sign : -sign;
      }
      if (engine_basis) {
        // The engine numbers the columns first and the rows after them, so with five columns row 2
        // is variable 7.
        const int var = columns ? i : num_col + i;
        simplex_engine_.basis_.nonbasicFlag_[var] = kNonbasicFlagTrue;
        simplex_engine_.basis_.nonbasicMove_[var] = static_cast<int8_t>(move);
      }
    }
    // Once the in run reaches the last entry no further entries remain to refit, so the loop ends
    // before to_k.
    if (in_to >= dimension - 1) break;
  }
}

// Tells whether the stored values still respect the current bounds, for example after a bound
// change. A solution not already recorded as feasible gives false without looking at the values.
bool vavo_solver::feasibleWrtBounds(bool columns) const {
  if (info_.primal_solution_status != kSolutionStatusFeasible) return false;
  const HgLp& lp = model_.lp_;
  const double t = options_.primal_feasibility_tolerance;
  const int dim = columns ? lp.num_col_ : lp.num_row_;
  const std::vector<double>& value = columns ? solution_.col_value : solution_.row_value;
  const std::vector<double>& lower = columns ? lp.col_lower_ : lp.row_lower_;
  const std::vector<double>& upper = columns ? lp.col_upper_ : lp.row_upper_;
  // The value vector may be shorter than the model, in which case only the entries present are
  // compared.
  for (int k = 0; k < dim && k < static_cast<int>(value.size()); k++)
    if (value[k] < lower[k] - t || value[k] > upper[k] + t) return false;
  return true;
}

}  // namespace vavo
