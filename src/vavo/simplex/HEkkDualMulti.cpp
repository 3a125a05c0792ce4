// The multiple-iteration parallel dual: a major choice of up to eight leaving rows with their
// BTRANs in parallel, minor iterations that pivot on them without FTRANs (the remaining rows of the
// inverse are kept current by one saxpy each), and a major update with all deferred FTRANs in one
// parallel batch, corrected for the earlier pivots, and one combined factor update.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

namespace {
// Entries smaller than this in magnitude count as zero when a row or column is corrected for a
// pivot: the correction is skipped and the vector stays as it is.
constexpr double kMultiTiny = 1e-14;
}

// Does one minor iteration, and the major update too once majorUpdate() finds it due. The state
// between calls lives in multi_choice (candidate rows), multi_finish (pivots made but not yet
// applied to values, weights and factor) and multi_chooseAgain. Finding no row means nothing is
// pending: minorUpdate() asks for a new choice as soon as no candidate has enough merit left, and
// majorUpdate() then settles the pivots.
void HEkkDual::iterateMulti() {
  slice_PRICE = 1;
  majorChooseRow();
  minorChooseRow();
  if (row_out == -1) {
    rebuild_reason = kRebuildReasonPossiblyOptimal;
    return;
  }
  HVector* ep = multi_finish[multi_nFinish].row_ep;
  // A pivotal row with under 1% nonzeros is priced in one piece; with 10000 rows, 50 entries give
  // 0.005 and take this branch. Clearing slice_PRICE also tells minorUpdateDual() to leave the
  // slices' duals alone, since the slices were not priced.
  if (ep->count * inv_num_row < 0.01) {
    slice_PRICE = 0;
    chooseColumn(ep);
  } else {
    chooseColumnSlice(ep);
  }
  // The column choice failed or asked for a rebuild, so the current row is not pivoted on. Its
  // multi_finish slot was filled but never counted, hence only the earlier pivots, if there are
  // some, go through the major update.
  if (rebuild_reason) {
    if (multi_nFinish == 0) {
      hgLogDev(ekk_instance_.options_->log_options, HgLogType::kDetailed,
               "PAMI skipping majorUpdate() due to multi_nFinish = %d; rebuild_reason = %d\n", multi_nFinish,
               static_cast<int>(rebuild_reason));
      return;
    }
    majorUpdate();
    return;
  }
  minorUpdate();
  majorUpdate();
}

// Fills multi_choice with candidate rows, their rows of the inverse and a snapshot of their
// bounds, values and merits. The loop repeats until enough of the chosen rows hold up, first
// against the infeasibility cutoff and then, for steepest edge, against their exact weights.
void HEkkDual::majorChooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  // Candidates of the last major choice are still in use. Choosing again now would reset
  // multi_nFinish and lose the pivots that wait for the major update.
  if (ekk.info_.update_count != 0 && !multi_chooseAgain) return;
  multi_iteration++;
  multi_chooseAgain = 0;
  std::vector<int> choiceIndex(multi_num, -1);
  const double* edge_weight = ekk.dual_edge_weight_.data();
  for (;;) {
    int choiceCount = 0;
    dualRHS.chooseMultiHyperGraphAuto(choiceIndex.data(), &choiceCount, multi_num);
    if (choiceCount == 0 && dualRHS.infeasCutoff == 0) {
      // No row is primal infeasible: nothing of an earlier major iteration may be picked again.
      for (int i = 0; i < multi_num; i++) multi_choice[i].row_out = -1;
      multi_nFinish = 0;
      return;
    }
    int kept = 0;
    for (int k = 0; k < choiceCount; k++) {
      const int r = choiceIndex[k];
      const double merit = dualRHS.work_infeasibility[r] / edge_weight[r];
      // Compacts in place: kept never exceeds k, so no index is overwritten before it is read.
      if (merit >= dualRHS.infeasCutoff) choiceIndex[kept++] = r;
    }
    // Too few rows reach the cutoff, so the list of infeasible rows is rebuilt and the choice
    // repeated. The division is integral: of 8 chosen rows at least 3 must be kept, of 2 rows one
    // is enough, and keeping none always repeats.
    if (choiceCount == 0 || kept <= choiceCount / 3) {
      dualRHS.createInfeasList(ekk.info_.col_aq_density);
      continue;
    }
    // Slots are cleared first because a repeated choice may keep fewer rows than the round before,
    // and a slot with row_out >= 0 counts as a live candidate everywhere below.
    for (int i = 0; i < multi_num; i++) multi_choice[i].row_out = -1;
    for (int k = 0; k < kept; k++) multi_choice[k].row_out = choiceIndex[k];
    majorChooseRowBtran();
    for (int i = 0; i < multi_num; i++)
      if (multi_choice[i].row_out >= 0)
        ekk.updateOperationResultDensity(multi_choice[i].row_ep.count * inv_num_row, ekk.info_.row_ep_density);
    if (edge_weight_mode != 2) break;
    // A stored weight far below the computed one misjudged its row: the row is dropped with its
    // weight corrected, and the choice is made again when too many rows were misjudged.
    int num_reject = 0;
    for (int i = 0; i < multi_num; i++) {
      MChoice& choice = multi_choice[i];
      if (choice.row_out < 0) continue;
      const double updated_edge_weight = ekk.dual_edge_weight_[choice.row_out];
      // The computed weight is stored whether or not the row is accepted, so a repeated choice
      // ranks this row by its true merit. The old value is read first because the acceptance test
      // compares the two, taking the computed one from the member set next.
      ekk.dual_edge_weight_[choice.row_out] = choice.infeasEdWt;
      computed_edge_weight = choice.infeasEdWt;
      if (!acceptDualSteepestEdgeWeight(updated_edge_weight)) {
        choice.row_out = -1;
        num_reject++;
      }
    }
    // With 8 rows kept, 2 rejections are tolerated and 3 repeat the choice; with 1 or 2 rows kept,
    // a single rejection repeats it.
    if (num_reject <= kept / 3) break;
  }
  // The snapshot lets minor iterations work on the candidates alone: baseValue and
  // dual_edge_weight_ of the engine stay unchanged until the major update, while these copies
  // follow each pivot.
  multi_nChoice = 0;
  for (int i = 0; i < multi_num; i++) {
    MChoice& choice = multi_choice[i];
    const int r = choice.row_out;
    if (r < 0) continue;
    multi_nChoice++;
    choice.baseValue = baseValue[r];
    choice.baseLower = baseLower[r];
    choice.baseUpper = baseUpper[r];
    choice.infeasValue = dualRHS.work_infeasibility[r];
    choice.infeasEdWt = edge_weight[r];
    // A candidate counts as still attractive while its merit stays above 95% of the merit it had
    // here. An infeasibility of 4 with weight 2 gives merit 2 and limit 1.9.
    choice.infeasLimit = choice.infeasValue / choice.infeasEdWt * 0.95;
  }
  multi_nFinish = 0;
}

// Computes the row of the basis inverse for each live candidate. Live slots are first packed into
// dense task arrays, with multi_iwhich leading back to the slot, so that each task writes only its
// own vector and weight and needs no lock.
void HEkkDual::majorChooseRowBtran() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(BtranClock);
  int multi_iRow[kHgThreadLimit];
  int multi_iwhich[kHgThreadLimit];
  double multi_EdWt[kHgThreadLimit];
  HVector* multi_vector[kHgThreadLimit];
  int multi_ntasks = 0;
  for (int i = 0; i < multi_num; i++) {
    if (multi_choice[i].row_out < 0) continue;
    multi_iRow[multi_ntasks] = multi_choice[i].row_out;
    multi_vector[multi_ntasks] = &multi_choice[i].row_ep;
    multi_iwhich[multi_ntasks] = i;
    multi_ntasks++;
  }
  const bool record = analysis->analyse_simplex_summary_data;
  if (record)
    for (int t = 0; t < multi_ntasks; t++)
      analysis->operationRecordBefore(kSimplexOperationTypeBtranEp, 1, ekk.info_.row_ep_density);
  // Copied once so that all BTRANs get the same density estimate; majorChooseRow() updates the
  // stored one after they have finished.
  const double density = ekk.info_.row_ep_density;
  const bool dse = edge_weight_mode == 2;
  linhg::parallel::for_each(
      0, multi_ntasks,
      [&](int from, int to) {
        for (int t = from; t < to; t++) {
          const int iRow = multi_iRow[t];
          HVector* work_ep = multi_vector[t];
          // The right-hand side is the unit vector of iRow; solving with the transposed basis
          // turns it into that row of the inverse.
          work_ep->clear();
          work_ep->count = 1;
          work_ep->index[0] = iRow;
          work_ep->array[iRow] = 1;
          work_ep->pack_flag = true;
          ekk.simplex_nla_.btran(*work_ep, density);
          // For steepest edge the weight comes from the solved row itself and is exact up to
          // rounding. The other rules hand back the stored weight.
          multi_EdWt[t] = dse ? work_ep->norm2() : ekk.dual_edge_weight_[iRow];
        }
      },
      1);
  if (record)
    for (int t = 0; t < multi_ntasks; t++)
      analysis->operationRecordAfter(kSimplexOperationTypeBtranEp, *multi_vector[t]);
  for (int t = 0; t < multi_ntasks; t++) multi_choice[multi_iwhich[t]].infeasEdWt = multi_EdWt[t];
  analysis->simplexTimerStop(BtranClock);
}

// Takes the live candidate with the largest merit and opens a multi_finish record for it. The
// comparison is strict from zero, so a candidate that became feasible (infeasValue 0) is never
// taken and ties go to the lower slot. The 95% limit plays no part here: a row below it can still
// be chosen while another row keeps the major iteration going.
void HEkkDual::minorChooseRow() {
  SimplexDataK& ekk = ekk_instance_;
  multi_iChoice = -1;
  double bestMerit = 0;
  for (int i = 0; i < multi_num; i++) {
    const MChoice& choice = multi_choice[i];
    if (choice.row_out < 0) continue;
    const double merit = choice.infeasValue / choice.infeasEdWt;
    if (bestMerit < merit) {
      bestMerit = merit;
      multi_iChoice = i;
    }
  }
  row_out = -1;
  if (multi_iChoice < 0) return;
  MChoice& workChoice = multi_choice[multi_iChoice];
  row_out = workChoice.row_out;
  variable_out = ekk.basis_.basicIndex_[row_out];
  const double value = workChoice.baseValue, lower = workChoice.baseLower, upper = workChoice.baseUpper;
  // Signed distance to the violated bound. A value of 3 with lower bound 5 gives -2 and move_out
  // -1; a value of 9 with upper bound 7 gives 2 and move_out 1.
  delta_primal = value < lower ? value - lower : value - upper;
  move_out = delta_primal < 0 ? -1 : 1;
  MFinish& finish = multi_finish[multi_nFinish];
  finish.row_out = row_out;
  finish.variable_out = variable_out;
  // The record borrows the vectors of the slot. They stay valid until the major update because
  // slots are refilled only by the next major choice.
  finish.row_ep = &workChoice.row_ep;
  finish.col_aq = &workChoice.col_aq;
  finish.col_BFRT = &workChoice.col_BFRT;
  finish.EdWt = workChoice.infeasEdWt;
  // Marks the slot as used. From here on its row_ep is frozen as the pivotal row before this
  // pivot, which the major update relies on, while the other candidates' rows keep changing.
  workChoice.row_out = -1;
}

// Applies one pivot to the duals, the basis and the remaining candidates. The order matters: bound
// flips move the basic values from which the primal step is computed, and both steps need the
// candidates' rows as they were before the pivot, so minorUpdateRows() comes last.
void HEkkDual::minorUpdate() {
  SimplexDataK& ekk = ekk_instance_;
  MFinish& finish = multi_finish[multi_nFinish];
  // What majorRollback() needs is saved before the steps below overwrite it: the move of the
  // entering variable, the cost shift of the leaving one and the flipped columns.
  finish.move_in = ekk.basis_.nonbasicMove_[variable_in];
  finish.shiftOut = ekk.info_.workShift_[variable_out];
  finish.flipList.clear();
  for (int i = 0; i < dualRow.workCount; i++) finish.flipList.push_back(dualRow.workData[i].first);
  minorUpdateDual();
  minorUpdatePrimal();
  minorUpdatePivots();
  minorUpdateRows();
  if (minor_new_devex_framework) minorInitialiseDevexFramework();
  // Only now does the pivot count as made. The helpers above address the open record by
  // multi_nFinish, so the increment must follow them.
  multi_nFinish++;
  iterationAnalysisMinor();
  int countRemain = 0;
  for (int i = 0; i < multi_num; i++) {
    const MChoice& choice = multi_choice[i];
    if (choice.row_out < 0) continue;
    // Used slots are skipped, so this counts other rows worth a further minor iteration. If the
    // merit of the row with limit 1.9 falls to 1.8, it no longer counts; when none counts, the
    // major update is due.
    if (choice.infeasValue / choice.infeasEdWt > choice.infeasLimit) countRemain++;
  }
  if (countRemain == 0) multi_chooseAgain = 1;
}

void HEkkDual::minorUpdateDual() {
  // With a zero step no dual would move, so the cost of the entering variable is shifted to bring
  // its own dual to zero, as a basic variable requires.
  if (theta_dual == 0) {
    shiftCost(variable_in, -workDual[variable_in]);
  } else {
    // dualRow is updated in both forms of pricing; the slices hold parts of the pivotal row only
    // after chooseColumnSlice().
    dualRow.updateDual(theta_dual);
    if (slice_PRICE)
      for (int i = 0; i < slice_num; i++) slice_dualRow[i].updateDual(theta_dual);
  }
  workDual[variable_in] = 0;
  workDual[variable_out] = -theta_dual;
  shiftBack(variable_out);
  // Gathers the flipped columns in this record's col_BFRT. majorUpdateFtranPrepare() later adds
  // the entering column to the same vector without clearing it.
  dualRow.updateFlip(multi_finish[multi_nFinish].col_BFRT);
  // The candidates' values after the flips (the current choice's too: its value is used next).
  for (int i = 0; i < multi_num; i++) {
    MChoice& choice = multi_choice[i];
    if (i != multi_iChoice && choice.row_out < 0) continue;
    for (int k = 0; k < dualRow.workCount; k++) {
      const double change = dualRow.workData[k].second;
      const int j = dualRow.workData[k].first;
      // The product is the entry of column j in the candidate's row of the tableau. A flip change
      // of 2 with an entry of 0.5 lowers the basic value by 1.
      choice.baseValue -= change * a_matrix->computeDot(choice.row_ep.array, j);
    }
  }
}

// Computes the primal step from the candidate's own copy of the basic value, since the engine's
// baseValue lags behind during a major iteration, and then moves the other candidates by that
// step.
void HEkkDual::minorUpdatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  const MChoice& choice = multi_choice[multi_iChoice];
  MFinish& finish = multi_finish[multi_nFinish];
  if (delta_primal < 0) {
    // The step brings the leaving variable exactly to its violated bound. Value 3, lower bound 5
    // and alpha_row -0.5 give a step of 4. The bound is kept because majorUpdatePrimal() needs it
    // to convert the row's value to the entering variable.
    theta_primal = (choice.baseValue - choice.baseLower) / alpha_row;
    finish.basicBound = choice.baseLower;
  } else {
    theta_primal = (choice.baseValue - choice.baseUpper) / alpha_row;
    finish.basicBound = choice.baseUpper;
  }
  finish.theta_primal = theta_primal;
  // Skipped once a new framework is due, because the reset is pending until the end of the major
  // iteration. Two flags carry it: the minor one resets the candidates' weights right after this
  // pivot, the other all weights in majorUpdate().
  if (edge_weight_mode == 1 && !new_devex_framework) {
    if (row_out < 0) std::printf("ERROR: row_out = %d in minorUpdatePrimal\n", row_out);
    const double updated_edge_weight = ekk.dual_edge_weight_[row_out];
    new_devex_framework = newDevexFramework(updated_edge_weight);
    minor_new_devex_framework = new_devex_framework;
    // Devex weight of the row after the pivot, never below 1: a computed weight of 9 gives 2.25
    // for alpha_row 2, but 1 for alpha_row 6.
    finish.EdWt = std::max(1.0, computed_edge_weight / (alpha_row * alpha_row));
  }
  const double tol = ekk.options_->primal_feasibility_tolerance;
  for (int i = 0; i < multi_num; i++) {
    MChoice& other = multi_choice[i];
    if (other.row_out < 0) continue;
    const double dot = a_matrix->computeDot(other.row_ep.array, variable_in);
    other.baseValue -= theta_primal * dot;
    const double value = other.baseValue;
    // Violations within the tolerance count as zero and take the candidate out of the running.
    // Otherwise the square is kept: 3 against a lower bound of 5 gives 4.
    double infeas = 0;
    if (value < other.baseLower - tol) infeas = value - other.baseLower;
    if (value > other.baseUpper + tol) infeas = value - other.baseUpper;
    other.infeasValue = infeas * infeas;
    // Only Devex weights are carried forward here; steepest edge weights are taken afresh from the
    // updated rows in minorUpdateRows().
    if (edge_weight_mode == 1) other.infeasEdWt = std::max(other.infeasEdWt, finish.EdWt * dot * dot);
  }
}

void HEkkDual::minorUpdatePivots() {
  SimplexDataK& ekk = ekk_instance_;
  MFinish& finish = multi_finish[multi_nFinish];
  // Must be read before updatePivots() changes the basis. The hash of the first record is the one
  // that majorRollback() restores.
  finish.basis_hash = ekk.basis_.hash;
  ekk.updatePivots(variable_in, row_out, move_out);
  // Turns the weight of the leaving row into that of the same row after the pivot: 8 with
  // alpha_row 2 becomes 2. Later uses of EdWt therefore do not divide by the pivot again.
  if (edge_weight_mode == 2) finish.EdWt /= alpha_row * alpha_row;
  // Value of the entering variable right after this pivot. Effects of later pivots on it are added
  // in majorUpdatePrimal().
  finish.basicValue = workValue[variable_in] + theta_primal;
  ekk.updateMatrix(variable_in, variable_out);
  finish.variable_in = variable_in;
  finish.alpha_row = alpha_row;
  numerical_trouble = -1;
  ekk.iteration_count_++;
}

// Brings the rows of the remaining candidates to the new basis by subtracting a multiple of the
// pivotal row from each. Without this, the next minor iteration would price a row of the old
// inverse.
void HEkkDual::minorUpdateRows() {
  analysis->simplexTimerStart(UpdateRowClock);
  const HVector* Row = multi_finish[multi_nFinish].row_ep;
  const bool dse = edge_weight_mode == 2;
  HVector* multi_vector[kHgThreadLimit];
  double multi_xpivot[kHgThreadLimit];
  int multi_iwhich[kHgThreadLimit];
  int multi_nTasks = 0;
  for (int i = 0; i < multi_num; i++) {
    MChoice& choice = multi_choice[i];
    if (choice.row_out < 0) continue;
    const double pivotX = a_matrix->computeDot(choice.row_ep.array, variable_in);
    // The row has no entry in the entering column, so the pivot leaves both the row and its weight
    // unchanged.
    if (std::fabs(pivotX) < kMultiTiny) continue;
    multi_vector[multi_nTasks] = &choice.row_ep;
    // An entry of 3 with alpha_row 2 gives the factor -1.5, which cancels the entering column in
    // that row.
    multi_xpivot[multi_nTasks] = -pivotX / alpha_row;
    multi_iwhich[multi_nTasks] = i;
    multi_nTasks++;
  }
  auto update = [&](int t) {
    HVector* next_ep = multi_vector[t];
    next_ep->saxpy(multi_xpivot[t], Row);
    next_ep->tight();
    // The slot of the multiplier is reused for the new weight, since the multiplier is no longer
    // needed. Row is only read, so the updates are independent of each other.
    if (dse) multi_xpivot[t] = next_ep->norm2();
  };
  // Tasks pay off only for a pivotal row that is dense or has no valid count. With 1000 rows, 200
  // entries run in parallel and 50 in a plain loop.
  if (Row->count < 0 || Row->count > 0.1 * num_row) {
    linhg::parallel::for_each(
        0, multi_nTasks,
        [&](int from, int to) {
          for (int t = from; t < to; t++) update(t);
        },
        1);
  } else {
    for (int t = 0; t < multi_nTasks; t++) update(t);
  }
  if (dse)
    for (int t = 0; t < multi_nTasks; t++) multi_choice[multi_iwhich[t]].infeasEdWt = multi_xpivot[t];
  analysis->simplexTimerStop(UpdateRowClock);
}

void HEkkDual::minorInitialiseDevexFramework() {
  // Used slots are reset too, without effect, as they are refilled before they are next read.
  for (int i = 0; i < multi_num; i++) multi_choice[i].infeasEdWt = 1.0;
  minor_new_devex_framework = false;
}

void HEkkDual::iterationAnalysisMinorData() {
  analysis->multi_iteration_count = multi_iteration;
  analysis->multi_chosen = multi_nChoice;
  analysis->multi_finished = multi_nFinish;
}

void HEkkDual::iterationAnalysisMinor() {
  const bool report = ekk_instance_.options_->log_dev_level > 2;
  if (!report && !analysis->analyse_simplex_summary_data) return;
  // A minor iteration has no column pivot: the row's value stands for it.
  alpha_col = alpha_row;
  iterationAnalysisData();
  iterationAnalysisMinorData();
  if (report) analysis->iterationReport();
  if (analysis->analyse_simplex_summary_data) analysis->iterationRecord();
}

// ----------------------------------------------------------------------------------------------
// The major update

void HEkkDual::majorUpdate() {
  SimplexDataK& ekk = ekk_instance_;
  // A rebuild cannot wait for the remaining candidates: the pivots made so far are settled now and
  // a new choice follows. Otherwise the update is put off while candidates with enough merit
  // remain.
  if (rebuild_reason) multi_chooseAgain = 1;
  if (!multi_chooseAgain) return;
  majorUpdateFtranPrepare();
  majorUpdateFtranParallel();
  majorUpdateFtranFinal();
  // Each pivot is now known twice, from its row and from its corrected column. All are compared
  // before majorUpdatePrimal(), because majorRollback() restores the basis but not the basic
  // values or edge weights.
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    MFinish& finish = multi_finish[iFn];
    const double alpha_from_col = finish.col_aq->array[finish.row_out];
    const double alpha_from_row = finish.alpha_row;
    if (ekk.reinvertOnNumericalTrouble("HEkkDual::majorUpdate", numerical_trouble, alpha_from_col, alpha_from_row,
                                       1e-7)) {
      rebuild_reason = kRebuildReasonPossiblySingularBasis;
      majorRollback();
      return;
    }
  }
  majorUpdatePrimal();
  majorUpdateFactor();
  if (new_devex_framework) initialiseDevexFramework();
  iterationAnalysisMajor();
}

// Gathers the primal changes of all pivots, flips included, in one right-hand side, so that a
// single FTRAN serves them all. It must run before majorUpdateFtranParallel(), which for steepest
// edge overwrites the pivotal rows used here.
void HEkkDual::majorUpdateFtranPrepare() {
  col_BFRT.clear();
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    MFinish& finish = multi_finish[iFn];
    HVector* Vec = finish.col_BFRT;
    // Adds the step of the entering variable to the flips already held in the vector.
    a_matrix->collectAj(*Vec, finish.variable_in, finish.theta_primal);
    // Into the coordinates of the basis at the start of the major iteration.
    for (int jFn = iFn - 1; jFn >= 0; jFn--) {
      const MFinish& jFinish = multi_finish[jFn];
      const double* jRow_epArray = jFinish.row_ep->array.data();
      double pivotX = 0;
      for (int k = 0; k < Vec->count; k++) {
        const int iRow = Vec->index[k];
        pivotX += Vec->array[iRow] * jRow_epArray[iRow];
      }
      if (std::fabs(pivotX) > kMultiTiny) {
        // Replaces the part carried by the column that entered with the same multiple of the one
        // that left. A product of 6 and alpha_row 2 give 3: subtract 3 times the entering column,
        // add 3 times the leaving one. The pivots are undone from the latest back, as each jRow_ep
        // belongs to the basis just before its own pivot.
        pivotX /= jFinish.alpha_row;
        a_matrix->collectAj(*Vec, jFinish.variable_in, -pivotX);
        a_matrix->collectAj(*Vec, jFinish.variable_out, pivotX);
      }
    }
    col_BFRT.saxpy(1.0, Vec);
  }
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    MFinish& finish = multi_finish[iFn];
    finish.col_aq->clear();
    finish.col_aq->pack_flag = true;
    a_matrix->collectAj(*finish.col_aq, finish.variable_in, 1.0);
  }
}

// Solves up to 17 systems at once: the combined primal change, the entering columns and, for
// steepest edge, the pivotal rows, whose vectors are overwritten by the result. All use the factor
// from the start of the major iteration; majorUpdateFtranFinal() accounts for the pivots since
// then.
void HEkkDual::majorUpdateFtranParallel() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(FtranMixParClock);
  HVector* multi_vector[1 + 2 * kHgThreadLimit];
  double multi_density[1 + 2 * kHgThreadLimit];
  int multi_type[1 + 2 * kHgThreadLimit];
  int multi_ntasks = 0;
  multi_vector[multi_ntasks] = &col_BFRT;
  multi_density[multi_ntasks] = ekk.info_.col_aq_density;
  multi_type[multi_ntasks++] = kSimplexOperationTypeFtranBfrt;
  if (edge_weight_mode == 2) {
    for (int iFn = 0; iFn < multi_nFinish; iFn++) {
      HVector* dse = multi_finish[iFn].row_ep;
      // Its packed copy stays that of its BTRAN, for the factor update.
      dse->pack_flag = false;
      multi_vector[multi_ntasks] = dse;
      multi_density[multi_ntasks] = ekk.info_.row_DSE_density;
      multi_type[multi_ntasks++] = kSimplexOperationTypeFtranDse;
    }
  }
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    multi_vector[multi_ntasks] = multi_finish[iFn].col_aq;
    multi_density[multi_ntasks] = ekk.info_.col_aq_density;
    multi_type[multi_ntasks++] = kSimplexOperationTypeFtran;
  }
  const bool record = analysis->analyse_simplex_summary_data;
  if (record)
    for (int t = 0; t < multi_ntasks; t++)
      analysis->operationRecordBefore(multi_type[t], *multi_vector[t], multi_density[t]);
  linhg::parallel::for_each(
      0, multi_ntasks,
      [&](int from, int to) {
        for (int t = from; t < to; t++) ekk.simplex_nla_.ftran(*multi_vector[t], multi_density[t]);
      },
      1);
  // Ticks and densities are shared totals, so they are gathered here, after the tasks have ended.
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    const MFinish& finish = multi_finish[iFn];
    ekk.total_synthetic_tick_ +=
        static_cast<int64_t>(finish.col_aq->synthetic_tick + finish.row_ep->synthetic_tick);
  }
  if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtranBfrt, col_BFRT);
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    const MFinish& finish = multi_finish[iFn];
    ekk.updateOperationResultDensity(finish.col_aq->count * inv_num_row, ekk.info_.col_aq_density);
    if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtran, *finish.col_aq);
    if (edge_weight_mode == 2) {
      ekk.updateOperationResultDensity(finish.row_ep->count * inv_num_row, ekk.info_.row_DSE_density);
      if (record) analysis->operationRecordAfter(kSimplexOperationTypeFtranDse, *finish.row_ep);
    }
  }
  analysis->simplexTimerStop(FtranMixParClock);
}

// Carries each solved vector through the pivots made before its own. Both loops must run in pivot
// order: a column is used to correct later ones only when it is fully corrected itself.
void HEkkDual::majorUpdateFtranFinal() {
  analysis->simplexTimerStart(FtranMixFinalClock);
  const int multi_ntasks = multi_nFinish;
  if (dualRHS.workCount < 0) {
    // Dense: every correction runs over all rows.
    for (int iFn = 0; iFn < multi_ntasks; iFn++) {
      // The loops below write the arrays without keeping the index lists, so the counts are marked
      // invalid.
      multi_finish[iFn].col_aq->count = -1;
      multi_finish[iFn].row_ep->count = -1;
    }
    for (int iFn = 1; iFn < multi_ntasks; iFn++) {
      double* myCol = multi_finish[iFn].col_aq->array.data();
      double* myRow = multi_finish[iFn].row_ep->array.data();
      for (int jFn = 0; jFn < iFn; jFn++) {
        const int pivotRow = multi_finish[jFn].row_out;
        const double workAlpha = multi_finish[jFn].alpha_row;
        const double* pivotArray = multi_finish[jFn].col_aq->array.data();
        const double pivotX1 = myCol[pivotRow];
        const double pivotX2 = myRow[pivotRow];
        if (std::fabs(pivotX1) > kMultiTiny) {
          const double pivot = pivotX1 / workAlpha;
          linhg::parallel::for_each(
              0, num_row,
              [&](int from, int to) {
                for (int iRow = from; iRow < to; iRow++) myCol[iRow] -= pivot * pivotArray[iRow];
              },
              100);
          // The pivotal entry is set after the loop, which has just overwritten it. An entry of 6
          // with pivot 2 gives the multiplier 3; the loop leaves 6 - 3 * 2 = 0 and the correct new
          // entry is 3.
          myCol[pivotRow] = pivot;
        }
        if (std::fabs(pivotX2) > kMultiTiny) {
          const double pivot = pivotX2 / workAlpha;
          linhg::parallel::for_each(
              0, num_row,
              [&](int from, int to) {
                for (int iRow = from; iRow < to; iRow++) myRow[iRow] -= pivot * pivotArray[iRow];
              },
              100);
          myRow[pivotRow] = pivot;
        }
      }
    }
  } else {
    for (int iFn = 1; iFn < multi_ntasks; iFn++) {
      HVector* Col = multi_finish[iFn].col_aq;
      HVector* Row = multi_finish[iFn].row_ep;
      for (int jFn = 0; jFn < iFn; jFn++) {
        const int pivotRow = multi_finish[jFn].row_out;
        const double workAlpha = multi_finish[jFn].alpha_row;
        const HVector* pivot_col = multi_finish[jFn].col_aq;
        const double pivotX1 = Col->array[pivotRow];
        if (std::fabs(pivotX1) > kMultiTiny) {
          const double pivot = pivotX1 / workAlpha;
          Col->saxpy(-pivot, pivot_col);
          // As in the dense branch, the new pivotal entry replaces what the saxpy left there.
          Col->array[pivotRow] = pivot;
        }
        const double pivotX2 = Row->array[pivotRow];
        if (std::fabs(pivotX2) > kMultiTiny) {
          const double pivot = pivotX2 / workAlpha;
          Row->saxpy(-pivot, pivot_col);
          Row->array[pivotRow] = pivot;
        }
      }
    }
  }
  analysis->simplexTimerStop(FtranMixFinalClock);
}

// Applies the whole major iteration to basic values, infeasibilities and edge weights. Rows are
// first treated as if none were pivotal; the pivotal ones are then put right, because their basic
// variable has changed.
void HEkkDual::majorUpdatePrimal() {
  SimplexDataK& ekk = ekk_instance_;
  HgSimplexInfo& info = ekk.info_;
  const bool updatePrimal_inDense = dualRHS.workCount < 0;
  double* edge_weight = ekk.dual_edge_weight_.data();
  if (updatePrimal_inDense) {
    const double* mixArray = col_BFRT.array.data();
    double* local_work_infeasibility = dualRHS.work_infeasibility.data();
    const double tol = ekk.options_->primal_feasibility_tolerance;
    const bool squared = info.store_squared_primal_infeasibility;
    linhg::parallel::for_each(
        0, num_row,
        [&](int from, int to) {
          for (int iRow = from; iRow < to; iRow++) {
            // One subtraction covers the flips and steps of all pivots, since
            // majorUpdateFtranPrepare() summed them.
            baseValue[iRow] -= mixArray[iRow];
            const double value = baseValue[iRow];
            double infeas = 0;
            if (baseLower[iRow] - value > tol)
              infeas = baseLower[iRow] - value;
            else if (value - baseUpper[iRow] > tol)
              infeas = value - baseUpper[iRow];
            local_work_infeasibility[iRow] = squared ? infeas * infeas : std::fabs(infeas);
          }
        },
        100);
    if (edge_weight_mode == 2 || (edge_weight_mode == 1 && !new_devex_framework)) {
      for (int iFn = 0; iFn < multi_nFinish; iFn++) {
        const MFinish& finish = multi_finish[iFn];
        const double new_pivotal_edge_weight = finish.EdWt;
        const double* colArray = finish.col_aq->array.data();
        if (edge_weight_mode == 2) {
          const double Kai = -2 / finish.alpha_row;
          const double* dseArray = finish.row_ep->array.data();
          linhg::parallel::for_each(
              0, num_row,
              [&](int from, int to) {
                for (int iRow = from; iRow < to; iRow++) {
                  const double aa_iRow = colArray[iRow];
                  // Steepest edge update. With weight 5, column entry 1, pivotal weight 2,
                  // alpha_row 2 (Kai = -1) and DSE entry 3, the weight changes by 1 * (2 - 3) = -1
                  // to 4. The floor of 1e-4 keeps rounding from making a weight zero or negative,
                  // which would spoil the merits divided by it.
                  edge_weight[iRow] += aa_iRow * (new_pivotal_edge_weight * aa_iRow + Kai * dseArray[iRow]);
                  edge_weight[iRow] = std::max(1e-4, edge_weight[iRow]);
                }
              },
              100);
        } else {
          for (int iRow = 0; iRow < num_row; iRow++) {
            const double aa_iRow = colArray[iRow];
            edge_weight[iRow] = std::max(new_pivotal_edge_weight * aa_iRow * aa_iRow, edge_weight[iRow]);
          }
        }
      }
    }
  } else {
    dualRHS.updatePrimal(&col_BFRT, 1);
    dualRHS.updateInfeasList(&col_BFRT);
    for (int iFn = 0; iFn < multi_nFinish; iFn++) {
      const MFinish& finish = multi_finish[iFn];
      HVector* Col = finish.col_aq;
      const double new_pivotal_edge_weight = finish.EdWt;
      if (edge_weight_mode == 2) {
        const double Kai = -2 / finish.alpha_row;
        ekk.updateDualSteepestEdgeWeights(row_out, variable_in, Col, new_pivotal_edge_weight, Kai,
                                          finish.row_ep->array.data());
      } else if (edge_weight_mode == 1 && !new_devex_framework) {
        ekk.updateDualDevexWeights(Col, new_pivotal_edge_weight);
      }
      // The merit of a row depends on its weight too, so the list is also updated for the rows
      // that this column touches.
      dualRHS.updateInfeasList(Col);
    }
  }
  // The pivotal rows: their values and weights.
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    const MFinish& finish = multi_finish[iFn];
    const int iRow = finish.row_out;
    // Up to its own pivot the row held the leaving variable, which ended at basicBound; whatever
    // differs from that stems from later pivots and passes to the entering variable. With
    // basicBound 5, basicValue 4 and a row value of 5.5, the result is 4.5.
    const double value = baseValue[iRow] - finish.basicBound + finish.basicValue;
    dualRHS.updatePivots(iRow, value);
  }
  if (edge_weight_mode == 2 || (edge_weight_mode == 1 && !new_devex_framework)) {
    for (int iFn = 0; iFn < multi_nFinish; iFn++) {
      const int iRow = multi_finish[iFn].row_out;
      const double new_pivotal_edge_weight = multi_finish[iFn].EdWt;
      const double* colArray = multi_finish[iFn].col_aq->array.data();
      // The weights of the earlier pivotal rows move with the later pivots too.
      for (int jFn = 0; jFn < iFn; jFn++) {
        const int jRow = multi_finish[jFn].row_out;
        const double aa_iRow = colArray[jRow];
        if (edge_weight_mode == 2) {
          const double Kai = -2 / multi_finish[iFn].alpha_row;
          const double* dseArray = multi_finish[iFn].row_ep->array.data();
          edge_weight[jRow] += aa_iRow * (new_pivotal_edge_weight * aa_iRow + Kai * dseArray[jRow]);
          edge_weight[jRow] = std::max(1e-4, edge_weight[jRow]);
        } else {
          // Devex takes the column's entry in its own pivotal row for every earlier row.
          const double aa_own = colArray[iRow];
          edge_weight[jRow] = std::max(new_pivotal_edge_weight * aa_own * aa_own, edge_weight[jRow]);
        }
      }
      // Overwrites what the general update left in this row. Later passes of the outer loop then
      // move it on: with three pivots, the first row's weight is set in the first pass and
      // adjusted in the second and third.
      edge_weight[iRow] = new_pivotal_edge_weight;
      if (edge_weight_mode == 1) num_devex_iterations++;
    }
  }
  if (edge_weight_mode == 0) checkNonUnitWeightError("999");
}

// Hands all pivots to the factor in one call, as chains of rows and columns linked in pivot order,
// with iRows in the same order. At least one pivot is present: iterateMulti() calls majorUpdate()
// only after a completed minor iteration or with earlier ones pending.
void HEkkDual::majorUpdateFactor() {
  SimplexDataK& ekk = ekk_instance_;
  int iRows[kHgThreadLimit];
  for (int iFn = 0; iFn + 1 < multi_nFinish; iFn++) {
    multi_finish[iFn].row_ep->next = multi_finish[iFn + 1].row_ep;
    multi_finish[iFn].col_aq->next = multi_finish[iFn + 1].col_aq;
  }
  for (int iFn = 0; iFn < multi_nFinish; iFn++) iRows[iFn] = multi_finish[iFn].row_out;
  multi_finish[multi_nFinish - 1].row_ep->next = nullptr;
  multi_finish[multi_nFinish - 1].col_aq->next = nullptr;
  int hint = kRebuildReasonNo;
  if (multi_nFinish) ekk.updateFactor(multi_finish[0].col_aq, multi_finish[0].row_ep, iRows, &hint);
  for (int iFn = 0; iFn < multi_nFinish; iFn++) {
    // The vectors belong to the candidate slots and are reused, so no link may outlive the call.
    multi_finish[iFn].row_ep->next = nullptr;
    multi_finish[iFn].col_aq->next = nullptr;
  }
  if (hint) rebuild_reason = hint;
  // Asks for a new factor once the work spent on solves has reached the cost of building one, but
  // not before 50 updates. This reason replaces a hint from the update.
  if (ekk.total_synthetic_tick_ >= ekk.build_synthetic_tick_ && ekk.info_.update_count >= 50)
    rebuild_reason = kRebuildReasonSyntheticClockSaysInvert;
}

// Undoes the pivots of this major iteration in the basis, the matrix, the bound flips, the cost
// shifts and the iteration count.
void HEkkDual::majorRollback() {
  SimplexDataK& ekk = ekk_instance_;
  SimplexBasis& basis = ekk.basis_;
  // Latest pivot first, since a variable may take part in more than one: it can enter in one minor
  // iteration and leave in a later one, and its state must end as it was before the first.
  for (int iFn = multi_nFinish - 1; iFn >= 0; iFn--) {
    const MFinish& finish = multi_finish[iFn];
    basis.nonbasicMove_[finish.variable_in] = finish.move_in;
    basis.nonbasicFlag_[finish.variable_in] = kNonbasicFlagTrue;
    basis.nonbasicMove_[finish.variable_out] = kNonbasicMoveZe;
    basis.nonbasicFlag_[finish.variable_out] = kNonbasicFlagFalse;
    basis.basicIndex_[finish.row_out] = finish.variable_out;
    ekk.updateMatrix(finish.variable_out, finish.variable_in);
    // Flipping a second time returns the variable to the bound it was at.
    for (int j : finish.flipList) ekk.flipBound(j);
    ekk.info_.workShift_[finish.variable_in] = 0;
    ekk.info_.workShift_[finish.variable_out] = finish.shiftOut;
    ekk.iteration_count_--;
  }
  // The factor was not updated: it still holds the basis now restored.
  if (multi_nFinish > 0) basis.hash = multi_finish[0].basis_hash;
}

// Checks that Dantzig pricing, which ranks rows by infeasibility alone, still has all weights at
// 1. The deviations are summed over the rows and reported above 1e-4; for the other rules the
// result is false without a check.
bool HEkkDual::checkNonUnitWeightError(std::string message) const {
  const SimplexDataK& ekk = ekk_instance_;
  if (edge_weight_mode != 0 || num_row == 0) return false;
  double unit_weight_error = 0;
  for (int iRow = 0; iRow < num_row; iRow++) unit_weight_error += std::fabs(ekk.dual_edge_weight_[iRow] - 1.0);
  if (unit_weight_error <= 1e-4) return false;
  std::printf("Non-unit Edge weight error of %g: %s\n", unit_weight_error, message.c_str());
  return true;
}

void HEkkDual::iterationAnalysisMajorData() {
  SimplexDataK& ekk = ekk_instance_;
  analysis->numerical_trouble = numerical_trouble;
  analysis->min_concurrency = ekk.info_.min_concurrency;
  analysis->num_concurrency = ekk.info_.num_concurrency;
  analysis->max_concurrency = ekk.info_.max_concurrency;
}

void HEkkDual::iterationAnalysisMajor() {
  SimplexDataK& ekk = ekk_instance_;
  iterationAnalysisMajorData();
  // This is more than reporting: it can change the pricing rule for the following iterations. It
  // comes after the updates because they must finish under the rule that prepared their vectors
  // and weights; the new rule then starts from a fresh framework.
  if (edge_weight_mode == 2 && ekk.switchToDevex()) {
    edge_weight_mode = 1;
    initialiseDevexFramework();
  }
  if (analysis->analyse_simplex_summary_data) {
    analysis->iterationRecord();
    analysis->iterationRecordMajor();
  }
}

}  // namespace vavo
