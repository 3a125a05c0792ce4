// The simplex engine's set-up for a solve: the linear-algebra layer and work arrays, the working
// costs and bounds with their perturbations, and the nonbasic values and moves.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Set-up for a solve

void SimplexDataK::initialiseForSolve() {
  const int nr = lp_.num_row_;
  // A factor updated by one method cannot go on with another.
  if (status_.has_invert && simplex_nla_.factor_.update_method != info_.update_method && info_.update_count > 0)
    clearNlaInvertStatus();
  // A factor kept from the last solve (the LP's bounds or costs changed since) serves as it is; the
  // first rebuild decides whether it is still accurate enough.
  initialiseSimplexLpBasisAndFactor(false);
  updateSimplexOptions();
  initialiseSimplexLpRandomVectors();
  if (!status_.has_ar_matrix) initialisePartitionedRowwiseMatrix();
  allocateWorkAndBaseArrays();
  if (static_cast<int>(dual_edge_weight_.size()) != nr) {
    dual_edge_weight_.assign(nr, 1.0);
    status_.has_dual_steepest_edge_weights = false;
  }
  info_.backtracking_basis_valid = false;
  info_.backtracking_ = false;
  info_.primal_edge_weight_strategy = options_->simplex_primal_edge_weight_strategy;
  // The working form of the LP as given: its costs, its bounds, the nonbasic values at their bounds.
  initialiseCost(SimplexAlgorithm::kPrimal, kSolvePhaseUnknown, false);
  initialiseBound(SimplexAlgorithm::kDual, kSolvePhase2, false);
  initialiseNonbasicValueAndMove();
  computePrimal();
  computeDual();
  computeSimplexPrimalInfeasible();
  computeSimplexDualInfeasible();
  computeDualObjectiveValue(kSolvePhase2);
  computePrimalObjectiveValue();
  status_.solve_initialised = true;
  // A kept basis passed through every earlier solve: a fresh set of visited bases starts from it.
  visited_bases_.clear();
  visited_bases_.insert(basis_.hash);
  model_status_ = info_.num_primal_infeasibilities == 0 && info_.num_dual_infeasibilities == 0
                      ? HgModelStatus::kOptimal
                      : HgModelStatus::kNotset;
}

void SimplexDataK::initialiseLpColCost() {
  const double sense = static_cast<double>(static_cast<int>(lp_.sense_));
  const double cost_scale = std::ldexp(1.0, options_ != nullptr ? options_->cost_scale_factor : 0);
  for (int j = 0; j < lp_.num_col_; j++) {
    info_.workCost_[j] = sense * cost_scale * lp_.col_cost_[j];
    info_.workShift_[j] = 0;
  }
}

void SimplexDataK::initialiseLpRowCost() {
  const int nc = lp_.num_col_;
  for (int i = 0; i < lp_.num_row_; i++) {
    info_.workCost_[nc + i] = 0;
    info_.workShift_[nc + i] = 0;
  }
}

void SimplexDataK::initialiseLpColBound() {
  for (int j = 0; j < lp_.num_col_; j++) {
    info_.workLower_[j] = lp_.col_lower_[j];
    info_.workUpper_[j] = lp_.col_upper_[j];
    info_.workRange_[j] = info_.workUpper_[j] - info_.workLower_[j];
    info_.workLowerShift_[j] = 0;
    info_.workUpperShift_[j] = 0;
  }
}

void SimplexDataK::initialiseLpRowBound() {
  const int nc = lp_.num_col_;
  for (int i = 0; i < lp_.num_row_; i++) {
    const int v = nc + i;
    info_.workLower_[v] = -lp_.row_upper_[i];
    info_.workUpper_[v] = -lp_.row_lower_[i];
    info_.workRange_[v] = info_.workUpper_[v] - info_.workLower_[v];
    info_.workLowerShift_[v] = 0;
    info_.workUpperShift_[v] = 0;
  }
}

void SimplexDataK::zeroBasicDuals() {
  for (int i = 0; i < lp_.num_row_; i++) info_.workDual_[basis_.basicIndex_[i]] = 0;
}

void SimplexDataK::initialiseCost(SimplexAlgorithm algorithm, int, bool perturb) {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  initialiseLpColCost();
  initialiseLpRowCost();
  info_.costs_perturbed = false;
  info_.costs_shifted = false;
  analysis_.net_num_single_cost_shift = 0;
  if (algorithm == SimplexAlgorithm::kPrimal || !perturb) return;
  const double multiplier = info_.dual_simplex_cost_perturbation_multiplier;
  if (multiplier == 0) return;
  // Perturb the costs of the columns away from the bound they sit on, with a base that follows the
  // largest cost (damped when large, capped when few variables are boxed), so that ties in the dual
  // ratio test break.
  const bool report = options_->output_flag;
  const HgLogOptions& log = options_->log_options;
  double max_abs_cost = 0, min_abs_cost = kHgInf, sum_abs_cost = 0;
  int num_nonzero_cost = 0;
  for (int j = 0; j < nc; j++) {
    const double abs_cost = std::fabs(info_.workCost_[j]);
    if (abs_cost == 0) continue;
    num_nonzero_cost++;
    max_abs_cost = std::max(max_abs_cost, abs_cost);
    min_abs_cost = std::min(min_abs_cost, abs_cost);
    sum_abs_cost += abs_cost;
  }
  if (report) {
    hgLogDev(log, HgLogType::kInfo, "Cost perturbation for %s\n", lp_.model_name_.c_str());
    const int percent = nc > 0 ? (100 * num_nonzero_cost) / nc : 0;
    if (num_nonzero_cost)
      hgLogDev(log, HgLogType::kInfo, "   Initially have %d nonzero costs (%3d%%) with min = %g; average = %g; max = %g\n",
               num_nonzero_cost, percent, min_abs_cost, sum_abs_cost / num_nonzero_cost, max_abs_cost);
    else
      hgLogDev(log, HgLogType::kInfo, "   Initially have %d nonzero costs (%3d%%) but perturb as if max cost was 1\n",
               num_nonzero_cost, percent);
  }
  if (num_nonzero_cost == 0) max_abs_cost = 1;
  if (max_abs_cost > 100) {
    max_abs_cost = std::sqrt(std::sqrt(max_abs_cost));
    if (report)
      hgLogDev(log, HgLogType::kInfo, "   Large so set max_abs_cost = sqrt(sqrt(max_abs_cost)) = %g\n", max_abs_cost);
  }
  int num_boxed = 0;
  for (int v = 0; v < nc + nr; v++)
    if (info_.workRange_[v] < 1e30) num_boxed++;
  const double boxed_rate = nc + nr > 0 ? static_cast<double>(num_boxed) / (nc + nr) : 0;
  if (boxed_rate < 0.01) {
    max_abs_cost = std::min(max_abs_cost, 1.0);
    if (report)
      hgLogDev(log, HgLogType::kInfo, "   Small boxedRate (%g) so set max_abs_cost = min(max_abs_cost, 1.0) = %g\n",
               boxed_rate, max_abs_cost);
  }
  const double base = 5e-7 * multiplier * max_abs_cost;
  cost_perturbation_base_ = base;
  cost_perturbation_max_abs_cost_ = max_abs_cost;
  if (report) {
    hgLogDev(log, HgLogType::kInfo, "   Perturbation column base = %g\n", base);
    hgLogDev(log, HgLogType::kInfo, "   Perturbation row    base = %g\n", 1e-12 * multiplier);
  }
  for (int j = 0; j < nc; j++) {
    const double lower = lp_.col_lower_[j], upper = lp_.col_upper_[j];
    const double c = info_.workCost_[j];
    if (lower == upper) continue;
    const double perturbation = base * (1 + info_.randomValue_[j]) * (1 + std::fabs(c));
    if (lower > -kHgInf && upper == kHgInf) {
      info_.workCost_[j] += perturbation;
    } else if (lower == -kHgInf && upper < kHgInf) {
      info_.workCost_[j] -= perturbation;
    } else if (lower > -kHgInf && upper < kHgInf) {
      info_.workCost_[j] += c >= 0 ? perturbation : -perturbation;
    }
  }
  // Every logical, those of equality rows too: a tiny spread that breaks ties among them.
  for (int i = 0; i < nr; i++) info_.workCost_[nc + i] += (0.5 - info_.randomValue_[nc + i]) * 1e-12 * multiplier;
  info_.costs_perturbed = true;
}

void SimplexDataK::initialiseBound(SimplexAlgorithm algorithm, int solve_phase, bool perturb) {
  const int nc = lp_.num_col_, nr = lp_.num_row_, nt = nc + nr;
  initialiseLpColBound();
  initialiseLpRowBound();
  info_.bounds_shifted = false;
  info_.bounds_perturbed = false;
  if (algorithm == SimplexAlgorithm::kPrimal) {
    const double multiplier = info_.primal_simplex_bound_perturbation_multiplier;
    if (!perturb || multiplier == 0) return;
    // Bounds move outward by a small random relative amount so that degenerate vertices are left.
    const double base = 5e-7 * multiplier;
    for (int v = 0; v < nt; v++) {
      double& lower = info_.workLower_[v];
      double& upper = info_.workUpper_[v];
      const bool nonbasic = basis_.nonbasicFlag_[v] != 0;
      if (nonbasic && lower == upper) continue;
      const double p = info_.randomValue_[v] * base;
      if (lower > -kHgInf) {
        if (lower < -1)
          lower += p * lower;
        else if (lower < 1)
          lower -= p;
        else
          lower -= p * lower;
      }
      if (upper < kHgInf) {
        if (upper < -1)
          upper -= p * upper;
        else if (upper < 1)
          upper += p;
        else
          upper += p * upper;
      }
      info_.workRange_[v] = upper - lower;
      if (!nonbasic) continue;
      if (basis_.nonbasicMove_[v] == kNonbasicMoveUp)
        info_.workValue_[v] = lower;
      else if (basis_.nonbasicMove_[v] == kNonbasicMoveDn)
        info_.workValue_[v] = upper;
    }
    for (int i = 0; i < nr; i++) {
      const int var = basis_.basicIndex_[i];
      info_.baseLower_[i] = info_.workLower_[var];
      info_.baseUpper_[i] = info_.workUpper_[var];
    }
    info_.bounds_perturbed = true;
    return;
  }
  if (solve_phase == kSolvePhase2) return;
  // Dual phase 1: every variable gets a box, so that flips keep the duals feasible; the optimum
  // of this problem is dual feasible for the original bounds exactly when its objective is zero.
  for (int v = 0; v < nt; v++) {
    double& lo = info_.workLower_[v];
    double& up = info_.workUpper_[v];
    if (lo == -kHgInf && up == kHgInf) {
      lo = -1000;
      up = 1000;
    } else if (lo == -kHgInf) {
      lo = -1;
      up = 0;
    } else if (up == kHgInf) {
      lo = 0;
      up = 1;
    } else {
      lo = 0;
      up = 0;
    }
    info_.workRange_[v] = up - lo;
  }
}

void SimplexDataK::setNonbasicMove() {
  const int nc = lp_.num_col_, nt = nc + lp_.num_row_;
  basis_.nonbasicMove_.resize(nt);
  for (int v = 0; v < nt; v++) {
    int8_t move = kNonbasicMoveZe;
    if (basis_.nonbasicFlag_[v]) {
      // A logical's bounds are its row's, negated and swapped.
      const double lo = v < nc ? lp_.col_lower_[v] : -lp_.row_upper_[v - nc];
      const double up = v < nc ? lp_.col_upper_[v] : -lp_.row_lower_[v - nc];
      if (lo == up)
        move = kNonbasicMoveZe;
      else if (lo <= -kHgInf)
        move = up >= kHgInf ? kNonbasicMoveZe : kNonbasicMoveDn;
      else
        move = (up >= kHgInf || std::fabs(up) > std::fabs(lo)) ? kNonbasicMoveUp : kNonbasicMoveDn;
    }
    basis_.nonbasicMove_[v] = move;
  }
}

void SimplexDataK::initialiseNonbasicValueAndMove() {
  const int nt = lp_.num_col_ + lp_.num_row_;
  for (int v = 0; v < nt; v++) {
    if (!basis_.nonbasicFlag_[v]) {
      basis_.nonbasicMove_[v] = kNonbasicMoveZe;
      continue;
    }
    const double lo = info_.workLower_[v], up = info_.workUpper_[v];
    int8_t move = basis_.nonbasicMove_[v];
    double value;
    if (lo == up) {
      value = lo;
      move = kNonbasicMoveZe;
    } else if (lo > -kHgInf && up < kHgInf) {
      if (move != kNonbasicMoveDn) move = kNonbasicMoveUp;
      value = move == kNonbasicMoveUp ? lo : up;
    } else if (lo > -kHgInf) {
      move = kNonbasicMoveUp;
      value = lo;
    } else if (up < kHgInf) {
      move = kNonbasicMoveDn;
      value = up;
    } else {
      move = kNonbasicMoveZe;
      value = 0;
    }
    basis_.nonbasicMove_[v] = move;
    info_.workValue_[v] = value;
  }
}

}  // namespace vavo
