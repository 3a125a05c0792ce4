// The multiple-iteration parallel dual: a major choice of up to eight leaving rows with their
// BTRANs in parallel, minor iterations that pivot on them without FTRANs (the remaining rows of the
// inverse are kept current by one saxpy each), and a major update with all deferred FTRANs in one
// parallel batch. The factor takes the pivots as product-form etas, so the corrected columns of the
// batch are the etas themselves.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

namespace {
constexpr double kMultiTiny = 1e-14;
}

double HEkkDual::computeDot(const HVector& v, int var) const {
  const HgSparseMatrix& a = ekk_instance_.lp_.a_matrix_;
  if (var >= num_col) return v.array[var - num_col];
  double r = 0;
  for (int k = a.start_[var]; k < a.start_[var + 1]; k++) r += v.array[a.index_[k]] * a.value_[k];
  return r;
}

void HEkkDual::clearMultiChoice() {
  for (int i = 0; i < multi_num; i++) multi_choice[i].row_out = -1;
  multi_nFinish = 0;
}

void HEkkDual::iterateMulti() {
  slice_PRICE = 1;
  majorChooseRow();
  minorChooseRow();
  if (row_out == -1) {
    rebuild_reason = kRebuildReasonPossiblyOptimal;
    // Pivots of this major iteration still pending are applied before the rebuild.
    if (multi_nFinish > 0 && !multi_chooseAgain) majorUpdate();
    return;
  }
  const HVector& ep = *multi_finish[multi_nFinish].row_ep;
  if (static_cast<double>(ep.count) / num_row < 0.01) {
    slice_PRICE = 0;
    chooseColumn(ep);
  } else {
    chooseColumnSlice(ep);
  }
  if (rebuild_reason) {
    if (multi_nFinish == 0) {
      hgLogDev(ekk_instance_.options_->log_options, HgLogType::kDetailed,
               "PAMI skipping majorUpdate() due to multi_nFinish = %d; rebuild_reason = %d\n", 0, rebuild_reason);
      return;
    }
    majorUpdate();
    return;
  }
  minorUpdate();
  if (analyse_iterations_) {
    // A minor iteration has no column pivot: the row's value stands for it.
    alpha_col = alpha_row;
    iterationAnalysisData();
    HgSimplexAnalysis& a = ekk_instance_.analysis_;
    a.multi_iteration_count = multi_iteration;
    a.multi_chosen = multi_nChoice;
    a.multi_finished = multi_nFinish;
    if (ekk_instance_.options_->log_dev_level > 2) a.iterationReport();
    if (a.analyse_simplex_summary_data) a.iterationRecord();
  }
  majorUpdate();
}

void HEkkDual::majorChooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  if (!multi_chooseAgain && (ekk.info_.update_count != 0 || multi_nFinish > 0)) return;
  multi_iteration++;
  multi_chooseAgain = 0;
  int rows[kMaxMulti];
  const double* weight = ekk.dual_edge_weight_.data();
  const double* infeas = dualRHS.work_infeasibility.data();
  while (true) {
    int count = 0;
    dualRHS.chooseMultiGlobal(rows, &count, multi_num);
    if (count == 0 && dualRHS.workCutoff == 0) {
      // No row is primal infeasible: nothing of an earlier major iteration may be picked again.
      clearMultiChoice();
      return;
    }
    int kept = 0;
    for (int k = 0; k < count; k++) {
      const double merit = infeas[rows[k]] / weight[rows[k]];
      if (merit >= dualRHS.workCutoff) rows[kept++] = rows[k];
    }
    if (count == 0 || kept <= count / 3) {
      dualRHS.createInfeasList(ekk.info_.col_aq_density);
      if (count == 0) {
        clearMultiChoice();
        return;
      }
      continue;
    }
    for (int i = 0; i < multi_num; i++) multi_choice[i].row_out = -1;
    for (int k = 0; k < kept; k++) multi_choice[k].row_out = rows[k];
    majorChooseRowBtran();
    for (int i = 0; i < multi_num; i++) {
      if (multi_choice[i].row_out < 0) continue;
      ekk.updateOperationResultDensity(static_cast<double>(multi_choice[i].row_ep.count) / num_row,
                                       ekk.info_.row_ep_density);
    }
    if (edge_weight_mode != 2) break;
    // A stored weight far below the computed one misjudged the row: correct it and choose again
    // when too many rows were misjudged.
    int rejected = 0;
    for (int i = 0; i < multi_num; i++) {
      MChoice& ch = multi_choice[i];
      if (ch.row_out < 0) continue;
      const double stored = ekk.dual_edge_weight_[ch.row_out];
      ekk.dual_edge_weight_[ch.row_out] = ch.infeasEdWt;
      computed_edge_weight = ch.infeasEdWt;
      if (stored < 0.25 * ch.infeasEdWt) {
        ch.row_out = -1;
        rejected++;
      }
    }
    if (rejected <= kept / 3) break;
  }
  multi_nChoice = 0;
  const HgSimplexInfo& info = ekk.info_;
  for (int i = 0; i < multi_num; i++) {
    MChoice& ch = multi_choice[i];
    if (ch.row_out < 0) continue;
    const int r = ch.row_out;
    multi_nChoice++;
    ch.baseValue = info.baseValue_[r];
    ch.baseLower = info.baseLower_[r];
    ch.baseUpper = info.baseUpper_[r];
    ch.infeasValue = infeas[r];
    ch.infeasEdWt = weight[r];
    ch.infeasLimit = ch.infeasValue / ch.infeasEdWt * 0.95;
  }
  multi_nFinish = 0;
}

void HEkkDual::majorChooseRowBtran() {
  SimplexDataK& ekk = ekk_instance_;
  int slot[kMaxMulti];
  int n = 0;
  for (int i = 0; i < multi_num; i++)
    if (multi_choice[i].row_out >= 0) slot[n++] = i;
  const double density = ekk.info_.row_ep_density;
  const bool dse = edge_weight_mode == 2;
  double weight[kMaxMulti];
  linhg::parallel::for_each(
      0, n,
      [&](int from, int to) {
        for (int t = from; t < to; t++) {
          MChoice& ch = multi_choice[slot[t]];
          HVector& v = ch.row_ep;
          v.clear();
          v.count = 1;
          v.index[0] = ch.row_out;
          v.array[ch.row_out] = 1;
          v.packFlag = true;
          ekk.simplex_nla_.btran(v, density);
          weight[t] = dse ? v.norm2() : ekk.dual_edge_weight_[ch.row_out];
        }
      },
      1);
  for (int t = 0; t < n; t++) multi_choice[slot[t]].infeasEdWt = weight[t];
}

void HEkkDual::minorChooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  multi_iChoice = -1;
  double best = 0;
  for (int i = 0; i < multi_num; i++) {
    const MChoice& ch = multi_choice[i];
    if (ch.row_out < 0) continue;
    const double merit = ch.infeasValue / ch.infeasEdWt;
    if (merit > best) {
      best = merit;
      multi_iChoice = i;
    }
  }
  row_out = -1;
  if (multi_iChoice < 0) return;
  MChoice& ch = multi_choice[multi_iChoice];
  row_out = ch.row_out;
  variable_out = ekk.basis_.basicIndex_[row_out];
  if (ch.baseValue < ch.baseLower)
    delta_primal = ch.baseValue - ch.baseLower;
  else
    delta_primal = ch.baseValue - ch.baseUpper;
  move_out = delta_primal < 0 ? -1 : 1;
  MFinish& f = multi_finish[multi_nFinish];
  f.row_out = row_out;
  f.variable_out = variable_out;
  f.row_ep = &ch.row_ep;
  f.col_aq = &ch.col_aq;
  f.col_BFRT = &ch.col_BFRT;
  f.EdWt = ch.infeasEdWt;
  ch.row_out = -1;
}

void HEkkDual::minorUpdate() {
  SimplexDataK& ekk = ekk_instance_;
  MFinish& f = multi_finish[multi_nFinish];
  f.move_in = ekk.basis_.nonbasicMove_[variable_in];
  f.shiftOut = ekk.info_.workShift_[variable_out];
  f.flipList.clear();
  f.flipChange.clear();
  for (int t = 0; t < dualRow.workFlipCount; t++) {
    const int var = dualRow.workData[t].first;
    const double range = ekk.info_.workRange_[var];
    f.flipList.push_back(var);
    f.flipChange.push_back(ekk.basis_.nonbasicMove_[var] == kNonbasicMoveUp ? range : -range);
  }
  minorUpdateDual();
  minorUpdatePrimal();
  minorUpdatePivots();
  minorUpdateRows();
  multi_nFinish++;
  int attractive = 0;
  for (int i = 0; i < multi_num; i++) {
    const MChoice& ch = multi_choice[i];
    if (ch.row_out >= 0 && ch.infeasValue / ch.infeasEdWt > ch.infeasLimit) attractive++;
  }
  if (attractive == 0) multi_chooseAgain = 1;
}

void HEkkDual::minorUpdateDual() {
  SimplexDataK& ekk = ekk_instance_;
  MFinish& f = multi_finish[multi_nFinish];
  if (theta_dual == 0)
    shiftCost(variable_in, -ekk.info_.workDual_[variable_in]);
  else
    dualRow.updateDual(theta_dual);
  ekk.info_.workDual_[variable_in] = 0;
  ekk.info_.workDual_[variable_out] = -theta_dual;
  shiftBack(variable_out);
  dualRow.updateFlip(f.col_BFRT);
  if (f.flipList.empty()) return;
  for (int i = 0; i < multi_num; i++) {
    MChoice& ch = multi_choice[i];
    if (i != multi_iChoice && ch.row_out < 0) continue;
    for (size_t t = 0; t < f.flipList.size(); t++)
      ch.baseValue -= f.flipChange[t] * computeDot(ch.row_ep, f.flipList[t]);
  }
}

void HEkkDual::minorUpdatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  const MChoice& ch = multi_choice[multi_iChoice];
  MFinish& f = multi_finish[multi_nFinish];
  if (delta_primal < 0) {
    theta_primal = (ch.baseValue - ch.baseLower) / alpha_row;
    f.basicBound = ch.baseLower;
  } else {
    theta_primal = (ch.baseValue - ch.baseUpper) / alpha_row;
    f.basicBound = ch.baseUpper;
  }
  f.theta_primal = theta_primal;
  if (edge_weight_mode == 1) f.EdWt = std::max(1.0, ch.infeasEdWt / (alpha_row * alpha_row));
  const double tol = ekk.options_->primal_feasibility_tolerance;
  for (int i = 0; i < multi_num; i++) {
    MChoice& c = multi_choice[i];
    if (c.row_out < 0) continue;
    const double dot = computeDot(c.row_ep, variable_in);
    c.baseValue -= theta_primal * dot;
    double infeas = 0;
    if (c.baseValue < c.baseLower - tol) infeas = c.baseValue - c.baseLower;
    if (c.baseValue > c.baseUpper + tol) infeas = c.baseValue - c.baseUpper;
    c.infeasValue = infeas * infeas;
    if (edge_weight_mode == 1) c.infeasEdWt = std::max(c.infeasEdWt, f.EdWt * dot * dot);
  }
}

void HEkkDual::minorUpdatePivots() {
  SimplexDataK& ekk = ekk_instance_;
  MFinish& f = multi_finish[multi_nFinish];
  f.basis_hash = ekk.basis_.hash;
  f.basicValue = ekk.info_.workValue_[variable_in] + theta_primal;
  ekk.updatePivots(variable_in, row_out, move_out);
  if (edge_weight_mode == 2) f.EdWt /= alpha_row * alpha_row;
  ekk.updateMatrix(variable_in, variable_out);
  f.variable_in = variable_in;
  f.alpha_row = alpha_row;
  ekk.status_.has_fresh_rebuild = false;
  countIteration();
}

void HEkkDual::minorUpdateRows() {
  const HVector& pivot_row = *multi_finish[multi_nFinish].row_ep;
  const bool dse = edge_weight_mode == 2;
  int slot[kMaxMulti];
  double factor[kMaxMulti];
  int n = 0;
  for (int i = 0; i < multi_num; i++) {
    MChoice& ch = multi_choice[i];
    if (ch.row_out < 0) continue;
    const double p = computeDot(ch.row_ep, variable_in);
    if (std::fabs(p) < kMultiTiny) continue;
    slot[n] = i;
    factor[n++] = -p / alpha_row;
  }
  auto update = [&](int t) {
    HVector& v = multi_choice[slot[t]].row_ep;
    v.saxpy(factor[t], &pivot_row);
    v.tight();
    if (dse) multi_choice[slot[t]].infeasEdWt = v.norm2();
  };
  if (pivot_row.count < 0 || pivot_row.count > 0.1 * num_row) {
    linhg::parallel::for_each(
        0, n,
        [&](int from, int to) {
          for (int t = from; t < to; t++) update(t);
        },
        1);
  } else {
    for (int t = 0; t < n; t++) update(t);
  }
}

void HEkkDual::majorUpdate() {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) multi_chooseAgain = 1;
  if (!multi_chooseAgain || multi_nFinish == 0) return;
  majorUpdateFtranPrepare();
  majorUpdateFtranParallel();
  majorUpdateFtranFinal();
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& f = multi_finish[i];
    const double alpha_from_col = f.col_aq->array[f.row_out];
    double measure = 0;
    if (std::fabs(alpha_from_col) < 1e-11 ||
        ekk.reinvertOnNumericalTrouble("HEkkDual::majorUpdate", measure, alpha_from_col, f.alpha_row, 1e-7)) {
      rebuild_reason = kRebuildReasonPossiblySingularBasis;
      majorRollback();
      return;
    }
  }
  majorUpdatePrimal();
  majorUpdateFactor();
  HgSimplexAnalysis& a = ekk.analysis_;
  if (a.analyse_simplex_summary_data) {
    a.multi_iteration_count = multi_iteration;
    a.multi_chosen = multi_nChoice;
    a.multi_finished = multi_nFinish;
    a.min_concurrency = ekk.info_.min_concurrency;
    a.num_concurrency = ekk.info_.num_concurrency;
    a.max_concurrency = ekk.info_.max_concurrency;
    a.iterationRecordMajor();
  }
}

void HEkkDual::majorUpdateFtranPrepare() {
  const HgSparseMatrix& a = ekk_instance_.lp_.a_matrix_;
  col_BFRT.clear();
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& fi = multi_finish[i];
    HVector& v = *fi.col_BFRT;
    a.collectAj(v, fi.variable_in, fi.theta_primal);
    // Into the coordinates of the basis at the start of the major iteration.
    for (int j = i - 1; j >= 0; j--) {
      const MFinish& fj = multi_finish[j];
      const double* ep = fj.row_ep->array.data();
      double x = 0;
      for (int k = 0; k < v.count; k++) x += v.array[v.index[k]] * ep[v.index[k]];
      if (std::fabs(x) > kMultiTiny) {
        x /= fj.alpha_row;
        a.collectAj(v, fj.variable_in, -x);
        a.collectAj(v, fj.variable_out, x);
      }
    }
    col_BFRT.saxpy(1.0, &v);
  }
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& f = multi_finish[i];
    f.col_aq->clear();
    f.col_aq->packFlag = true;
    a.collectAj(*f.col_aq, f.variable_in, 1.0);
  }
}

void HEkkDual::majorUpdateFtranParallel() {
  SimplexDataK& ekk = ekk_instance_;
  HVector* vec[1 + 2 * kMaxMulti];
  double density[1 + 2 * kMaxMulti];
  int n = 0;
  vec[n] = &col_BFRT;
  density[n++] = ekk.info_.col_aq_density;
  const bool dse = edge_weight_mode == 2;
  if (dse) {
    for (int i = 0; i < multi_nFinish; i++) {
      vec[n] = multi_finish[i].row_ep;
      vec[n]->packFlag = false;
      density[n++] = ekk.info_.row_DSE_density;
    }
  }
  for (int i = 0; i < multi_nFinish; i++) {
    vec[n] = multi_finish[i].col_aq;
    density[n++] = ekk.info_.col_aq_density;
  }
  linhg::parallel::for_each(
      0, n,
      [&](int from, int to) {
        for (int t = from; t < to; t++) ekk.simplex_nla_.ftran(*vec[t], density[t]);
      },
      1);
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& f = multi_finish[i];
    ekk.updateOperationResultDensity(static_cast<double>(f.col_aq->count) / num_row, ekk.info_.col_aq_density);
    if (dse)
      ekk.updateOperationResultDensity(static_cast<double>(f.row_ep->count) / num_row, ekk.info_.row_DSE_density);
  }
}

void HEkkDual::majorUpdateFtranFinal() {
  // The FTRANs used the factor of the start of the major iteration: apply the earlier pivots.
  const bool dse = edge_weight_mode == 2;
  for (int i = 1; i < multi_nFinish; i++) {
    HVector& c = *multi_finish[i].col_aq;
    HVector& d = *multi_finish[i].row_ep;
    if (c.count < 0) c.reIndex();
    if (dse && d.count < 0) d.reIndex();
    for (int j = 0; j < i; j++) {
      const MFinish& fj = multi_finish[j];
      const int r = fj.row_out;
      const double a = fj.alpha_row;
      const HVector* p = fj.col_aq;
      const double x = c.array[r];
      if (std::fabs(x) > kMultiTiny) {
        const double px = x / a;
        c.saxpy(-px, p);
        c.array[r] = px;
      }
      if (!dse) continue;
      const double y = d.array[r];
      if (std::fabs(y) > kMultiTiny) {
        const double py = y / a;
        d.saxpy(-py, p);
        d.array[r] = py;
      }
    }
  }
}

void HEkkDual::majorUpdatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  std::vector<double>& w = ekk.dual_edge_weight_;
  dualRHS.updatePrimal(&col_BFRT, 1);
  const bool weights = edge_weight_mode == 2 || edge_weight_mode == 1;
  if (weights) {
    for (int i = 0; i < multi_nFinish; i++) {
      const MFinish& f = multi_finish[i];
      if (edge_weight_mode == 2)
        ekk.updateDualSteepestEdgeWeights(f.row_out, f.variable_in, f.col_aq, f.EdWt, -2 / f.alpha_row,
                                          f.row_ep->array.data());
      else
        ekk.updateDualDevexWeights(f.col_aq, f.EdWt);
    }
  }
  const std::vector<double>& base = ekk.info_.baseValue_;
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& f = multi_finish[i];
    dualRHS.updatePivots(f.row_out, base[f.row_out] - f.basicBound + f.basicValue);
  }
  if (!weights) return;
  for (int i = 0; i < multi_nFinish; i++) {
    const MFinish& f = multi_finish[i];
    const double* c = f.col_aq->array.data();
    const double W = f.EdWt;
    for (int j = 0; j < i; j++) {
      const int rj = multi_finish[j].row_out;
      if (edge_weight_mode == 2) {
        const double kai = -2 / f.alpha_row;
        const double* e = f.row_ep->array.data();
        w[rj] = std::max(w[rj] + c[rj] * (W * c[rj] + kai * e[rj]), 1e-4);
      } else {
        w[rj] = std::max(W * c[f.row_out] * c[f.row_out], w[rj]);
      }
    }
    w[f.row_out] = W;
  }
}

void HEkkDual::majorUpdateFactor() {
  SimplexDataK& ekk = ekk_instance_;
  for (int i = 0; i < multi_nFinish; i++) {
    MFinish& f = multi_finish[i];
    // The etas are the corrected columns.
    f.col_aq->tight();
    f.col_aq->packFlag = true;
    f.col_aq->pack();
    int hint = 0;
    int row = f.row_out;
    ekk.updateFactor(f.col_aq, f.row_ep, &row, &hint);
    if (hint && !rebuild_reason) rebuild_reason = kRebuildReasonUpdateLimitReached;
  }
}

void HEkkDual::majorRollback() {
  SimplexDataK& ekk = ekk_instance_;
  SimplexBasis& basis = ekk.basis_;
  for (int i = multi_nFinish - 1; i >= 0; i--) {
    const MFinish& f = multi_finish[i];
    basis.nonbasicMove_[f.variable_in] = f.move_in;
    basis.nonbasicFlag_[f.variable_in] = kNonbasicFlagTrue;
    basis.nonbasicMove_[f.variable_out] = kNonbasicMoveZe;
    basis.nonbasicFlag_[f.variable_out] = kNonbasicFlagFalse;
    basis.basicIndex_[f.row_out] = f.variable_out;
    basis.hash = f.basis_hash;
    ekk.updateMatrix(f.variable_out, f.variable_in);
    for (int var : f.flipList) ekk.flipBound(var);
    ekk.info_.workShift_[f.variable_in] = 0;
    ekk.info_.workShift_[f.variable_out] = f.shiftOut;
    ekk.iteration_count_--;
    if (solve_phase == kSolvePhase1)
      ekk.info_.dual_phase1_iteration_count--;
    else
      ekk.info_.dual_phase2_iteration_count--;
  }
  multi_nFinish = 0;
  multi_chooseAgain = 1;
}

}  // namespace vavo
