// The simplex engine's bookkeeping of an iteration: the basis change, the records of bad basis
// changes with their taboo marks, and the dual edge weights computed and updated.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgUtils.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Basis changes

void SimplexDataK::updatePivots(int variable_in, int row_out, int move_out) {
  SimplexClockScope clock_scope(analysis_, UpdatePivotsClock);
  // The leaving variable must be read before basicIndex_[row_out] is overwritten, because the
  // hash, the bounds, the move and the count of logicals below all depend on it.
  const int variable_out = basis_.basicIndex_[row_out];
  last_update_row_out_ = row_out;
  last_update_variable_out_ = variable_out;
  basis_.hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(variable_in));
  // The hash is a modular sum over the basic variables, so an exchange adds one term and removes
  // another whatever row they are in. The modulus is added before subtracting so that the unsigned
  // value does not wrap. With a modulus of 7, a hash of 2 less a term of 5 gives (2 + 7 - 5) % 7 =
  // 4.
  basis_.hash = (basis_.hash + HgHashHelpers::kM61 - HgHashHelpers::basisTerm(variable_out)) % HgHashHelpers::kM61;
  basis_.basicIndex_[row_out] = variable_in;
  basis_.nonbasicFlag_[variable_in] = kNonbasicFlagFalse;
  basis_.nonbasicMove_[variable_in] = kNonbasicMoveZe;
  info_.baseLower_[row_out] = info_.workLower_[variable_in];
  info_.baseUpper_[row_out] = info_.workUpper_[variable_in];
  basis_.nonbasicFlag_[variable_out] = kNonbasicFlagTrue;
  const double lo = info_.workLower_[variable_out], up = info_.workUpper_[variable_out];
  // The leaving variable rests on the bound it reached. With move_out -1 it fell to its lower
  // bound and can only move up again; otherwise it rose to its upper bound and can only move down.
  // With bounds 0 and 4 and move_out -1 it gets value 0 and an upward move. A fixed variable gets
  // no move, whatever move_out is.
  if (lo == up) {
    info_.workValue_[variable_out] = lo;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveZe;
  } else if (move_out == -1) {
    info_.workValue_[variable_out] = lo;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveUp;
  } else {
    info_.workValue_[variable_out] = up;
    basis_.nonbasicMove_[variable_out] = kNonbasicMoveDn;
  }
  // The leaving variable's dual enters the dual objective now that it is nonbasic.
  info_.updated_dual_objective_value += info_.workValue_[variable_out] * info_.workDual_[variable_out];
  info_.update_count++;
  // Indices below num_col_ are columns, the rest logicals. A column leaving for a logical raises
  // the count by one, while a column replacing a column adds one and takes it off again.
  if (variable_out < lp_.num_col_) info_.num_basic_logicals++;
  if (variable_in < lp_.num_col_) info_.num_basic_logicals--;
  basis_.debug_update_count++;
  // Storing the new hash lets isBadBasisChange recognise an exchange that would lead back to this
  // basis.
  visited_bases_.insert(basis_.hash);
  // This check depends on has_invert as it stood before the change, so it has to run before the
  // flags are cleared below. A failure is only remembered in debug_invert_error_; the update still
  // completes.
  if (options_ != nullptr && options_->debug_level > 0 && status_.has_invert && info_.update_count > 0 &&
      factorMatchesBasis() &&
      debugNlaCheckOwnInvert("SimplexDataK::updatePivots", options_->debug_level - 1) == HgDebugStatus::kError)
    debug_invert_error_ = true;
  // The factor is that of the basis before the change until updateFactor takes the change in.
  status_.has_fresh_rebuild = false;
  status_.has_invert = false;
  status_.has_fresh_invert = false;
}

// ----------------------------------------------------------------------------------------------
// Bad basis changes

int SimplexDataK::addBadBasisChange(int row_out, int variable_out, int variable_in, BadBasisChangeReason reason,
                                    bool taboo) {
  // A repeated change only has its taboo mark overwritten, and the index of the existing record is
  // returned. The reason is part of the identity, so one exchange may have several records with
  // different reasons. Returned indices hold only until a later call compacts or clears the list.
  const int n = static_cast<int>(bad_basis_change_.size());
  for (int k = 0; k < n; k++) {
    HgSimplexBadBasisChangeRecord& r = bad_basis_change_[k];
    if (r.row_out == row_out && r.variable_out == variable_out && r.variable_in == variable_in && r.reason == reason) {
      r.taboo = taboo;
      return k;
    }
  }
  HgSimplexBadBasisChangeRecord r;
  r.taboo = taboo;
  r.row_out = row_out;
  r.variable_out = variable_out;
  r.variable_in = variable_in;
  r.reason = reason;
  bad_basis_change_.push_back(r);
  return n;
}

bool SimplexDataK::isBadBasisChange(SimplexAlgorithm algorithm, int variable_in, int row_out, int rebuild_reason) {
  // With a rebuild pending, or without both an entering variable and a leaving row, there is no
  // exchange to judge. The test also guards the lookup in basicIndex_.
  if (rebuild_reason || variable_in < 0 || row_out < 0) return false;
  const int variable_out = basis_.basicIndex_[row_out];
  // The basis hash after the exchange.
  uint64_t hash = HgHashHelpers::addMod61(basis_.hash, HgHashHelpers::basisTerm(variable_in));
  hash = (hash + HgHashHelpers::kM61 - HgHashHelpers::basisTerm(variable_out)) % HgHashHelpers::kM61;
  if (visited_bases_.find(hash)) {
    // One return to a visited hash is tolerated and only its iteration noted; a hit in the very
    // next iteration counts as cycling. A hit at iteration 40 stores 40, so a hit at 41 is
    // rejected, while one at 43 merely stores 43. Rejection leaves the stored iteration alone, so
    // other candidates tried at 41 that lead to visited bases are rejected too.
    if (iteration_count_ == previous_cycling_iteration_ + 1) {
      if (algorithm == SimplexAlgorithm::kPrimal)
        analysis_.num_primal_cycling_detections++;
      else
        analysis_.num_dual_cycling_detections++;
      hgLogDev(options_->log_options, HgLogType::kWarning, " basis change (%d out; %d in) is bad\n", variable_out,
               variable_in);
      addBadBasisChange(row_out, variable_out, variable_in, BadBasisChangeReason::kCycling, true);
      return true;
    }
    previous_cycling_iteration_ = iteration_count_;
  }
  // Even without a cycling verdict, an exchange already on record is refused, whatever its reason.
  // Marking it taboo again matters after clearBadBasisChangeTabooFlag, which keeps the records but
  // drops their marks.
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (r.variable_out == variable_out && r.variable_in == variable_in && r.row_out == row_out) {
      r.taboo = true;
      return true;
    }
  }
  return false;
}

void SimplexDataK::updateBadBasisChange(const HVector& col_aq, double theta_primal) {
  if (bad_basis_change_.empty()) return;
  const double tol = options_->primal_feasibility_tolerance;
  // Survivors are copied forward in place. As kept never exceeds k, no record is overwritten
  // before it has been read, and the order of the records is preserved. With a tolerance of 1e-7
  // and a column entry of 0.5, a step of 1e-8 moves the row by 5e-9 and keeps the record; a step
  // of 1e-6 moves it by 5e-7 and drops it.
  size_t kept = 0;
  for (size_t k = 0; k < bad_basis_change_.size(); k++) {
    // The row's basic value moves by at least the tolerance: the record no longer applies.
    if (std::fabs(col_aq.array[bad_basis_change_[k].row_out] * theta_primal) >= tol) continue;
    bad_basis_change_[kept++] = bad_basis_change_[k];
  }
  bad_basis_change_.resize(kept);
}

void SimplexDataK::clearBadBasisChange(BadBasisChangeReason reason) {
  if (reason == BadBasisChangeReason::kAll) {
    bad_basis_change_.clear();
    return;
  }
  size_t kept = 0;
  for (size_t k = 0; k < bad_basis_change_.size(); k++)
    if (bad_basis_change_[k].reason != reason) bad_basis_change_[kept++] = bad_basis_change_[k];
  bad_basis_change_.resize(kept);
}

void SimplexDataK::clearBadBasisChangeTabooFlag() {
  // The marks must not be cleared between applying and unapplying a taboo, since the unapply
  // methods restore the entries of marked records alone and would leave the others overwritten.
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) r.taboo = false;
}

bool SimplexDataK::tabooBadBasisChange() const {
  for (const HgSimplexBadBasisChangeRecord& r : bad_basis_change_)
    if (r.taboo) return true;
  return false;
}

void SimplexDataK::applyTabooRowOut(std::vector<double>& values, double overwrite_with) {
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (!r.taboo) continue;
    // Each record has a single save_value, shared with applyTabooVariableIn, so one kind of taboo
    // has to be unapplied before the other is applied.
    r.save_value = values[r.row_out];
    values[r.row_out] = overwrite_with;
  }
}

void SimplexDataK::unapplyTabooRowOut(std::vector<double>& values) {
  // Records are undone in reverse because several may name the same row. If values[3] is 7 and two
  // records overwrite it with 0, the first saves 7 and the second saves 0; going backwards writes
  // 0 and then 7, whereas going forwards would leave 0.
  for (auto r = bad_basis_change_.rbegin(); r != bad_basis_change_.rend(); ++r)
    if (r->taboo) values[r->row_out] = r->save_value;
}

void SimplexDataK::applyTabooVariableIn(std::vector<double>& values, double overwrite_with) {
  for (HgSimplexBadBasisChangeRecord& r : bad_basis_change_) {
    if (!r.taboo) continue;
    r.save_value = values[r.variable_in];
    values[r.variable_in] = overwrite_with;
  }
}

void SimplexDataK::unapplyTabooVariableIn(std::vector<double>& values) {
  // The reverse order matters here as well: two taboo records can share an entering variable while
  // differing in row or reason.
  for (auto r = bad_basis_change_.rbegin(); r != bad_basis_change_.rend(); ++r)
    if (r->taboo) values[r->variable_in] = r->save_value;
}

// ----------------------------------------------------------------------------------------------
// Dual edge weights

double SimplexDataK::computeDualSteepestEdgeWeight(int iRow, HVector& row_ep) {
  // Solving with the unit vector of iRow as right-hand side yields row iRow of the basis inverse,
  // from which the weight is taken. The vector is cleared first because the caller reuses it for
  // one row after another.
  row_ep.clear();
  row_ep.count = 1;
  row_ep.index[0] = iRow;
  row_ep.array[iRow] = 1;
  row_ep.pack_flag = false;
  simplex_nla_.btranInScaledSpace(row_ep, info_.row_ep_density);
  const int nr = lp_.num_row_;
  updateOperationResultDensity(nr ? static_cast<double>(row_ep.count) / nr : 0, info_.row_ep_density);
  return row_ep.norm2();
}

void SimplexDataK::computeDualSteepestEdgeWeights(bool initial) {
  analysis_.simplexTimerStart(SimplexIzDseWtClock);
  analysis_.simplexTimerStart(DseIzClock);
  const int nr = lp_.num_row_;
  dual_edge_weight_.resize(nr);
  HVector row_ep;
  row_ep.setup(nr);
  // This costs one solve per row, and each solve feeds its result density into the running
  // estimate passed to the next.
  for (int i = 0; i < nr; i++) dual_edge_weight_[i] = computeDualSteepestEdgeWeight(i, row_ep);
  analysis_.simplexTimerStop(DseIzClock);
  analysis_.simplexTimerStop(SimplexIzDseWtClock);
  if (analysis_.analyse_simplex_time && initial)
    hgLogDev(options_->log_options, HgLogType::kDetailed, "Computed %d initial DSE weights in %gs\n", nr,
             analysis_.simplexTimerRead(SimplexIzDseWtClock));
  status_.has_dual_steepest_edge_weights = true;
}

void SimplexDataK::updateDualSteepestEdgeWeights(int row_out, int variable_in, const HVector* column,
                                                 double new_pivotal_edge_weight, double Kai,
                                                 const double* dual_steepest_edge_array) {
  analysis_.simplexTimerStart(DseUpdateWeightClock);
  const int nr = lp_.num_row_;
  if (static_cast<int>(dual_edge_weight_.size()) < nr) {
    inner_log_i(hgFormatToString("SimplexDataK::updateDualSteepestEdgeWeights solve %d: dual_edge_weight_.size() = "
                                 "%d < %d\n",
                                 debug_solve_call_num_, static_cast<int>(dual_edge_weight_.size()), nr)
                    .c_str());
    // Rows without a weight start from 1.0, so the update below can index every row.
    dual_edge_weight_.resize(nr, 1.0);
  }
  int to_entry;
  // When use_indices holds, the first to_entry positions of the column's index list are visited;
  // otherwise k is itself the row.
  const bool use_indices = simplex_nla_.sparseLoopStyle(column->count, nr, to_entry);
  const double* col = column->array.data();
  double* weight = dual_edge_weight_.data();
  if (simplex_in_scaled_space_ || simplex_nla_.scale_ == nullptr) {
    for (int k = 0; k < to_entry; k++) {
      const int i = use_indices ? column->index[k] : k;
      const double a = col[i];
      if (a == 0) continue;
      // A weight w becomes w + (p * a + Kai * t) * a, with p the new pivotal weight and t the
      // row's entry of dual_steepest_edge_array. For w = 2, a = 0.5, p = 4, Kai = -2 and t = 1.5
      // this is 2 + (2 - 3) * 0.5 = 1.5. The floor of 1e-4 keeps cancellation from producing a
      // zero or negative weight. Row row_out gets no special treatment here.
      weight[i] = std::max(1e-4, weight[i] + (new_pivotal_edge_weight * a + Kai * dual_steepest_edge_array[i]) * a);
    }
  } else {
    const double in_scale = simplex_nla_.variableScaleFactor(variable_in);
    const double out_scale = simplex_nla_.basicColScaleFactor(row_out);
    for (int k = 0; k < to_entry; k++) {
      const int i = use_indices ? column->index[k] : k;
      double a = col[i];
      if (a == 0) continue;
      // The column is in unscaled space while the weights are in scaled space, so each entry is
      // divided by the factor of its row's basic variable and multiplied by that of the entering
      // one. An entry of 3 with factors 2 and 4 becomes 6.
      a = a / simplex_nla_.basicColScaleFactor(i) * in_scale;
      weight[i] = std::max(
          1e-4, weight[i] + (new_pivotal_edge_weight * a + Kai * dual_steepest_edge_array[i] / out_scale) * a);
    }
  }
  analysis_.simplexTimerStop(DseUpdateWeightClock);
}

void SimplexDataK::updateDualDevexWeights(const HVector* column, double new_pivotal_edge_weight) {
  analysis_.simplexTimerStart(DevexUpdateWeightClock);
  const int nr = lp_.num_row_;
  if (static_cast<int>(dual_edge_weight_.size()) < nr) {
    inner_log_i(hgFormatToString("SimplexDataK::updateDualDevexWeights solve %d: dual_edge_weight_.size() = %d < %d\n",
                                 debug_solve_call_num_, static_cast<int>(dual_edge_weight_.size()), nr)
                    .c_str());
    dual_edge_weight_.resize(nr, 1.0);
  }
  int to_entry;
  const bool use_indices = simplex_nla_.sparseLoopStyle(column->count, nr, to_entry);
  for (int k = 0; k < to_entry; k++) {
    const int i = use_indices ? column->index[k] : k;
    const double a = column->array[i];
    // A weight can only grow here. With a pivotal weight of 2, an entry of 1.5 proposes 4.5 and
    // raises a weight of 3, while an entry of 1 proposes 2 and leaves it.
    dual_edge_weight_[i] = std::max(dual_edge_weight_[i], new_pivotal_edge_weight * a * a);
  }
  analysis_.simplexTimerStop(DevexUpdateWeightClock);
}

}  // namespace vavo
