// Set-up shared by the parallel dual strategies, the column slices and the task-parallel iteration.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

// Splits the constraint matrix into column slices and runs a dual simplex iteration as parallel
// tasks over them. The set-up gives each slice its own matrices, row vector and ratio-test row, so
// pricing tasks write to separate places. An iteration chooses a row, then an entering variable
// either slice by slice or in one piece, runs the FTRANs partly alongside, and ends with the dual,
// primal and pivot updates. Control between the steps runs through rebuild_reason: once it is set,
// the updates that would follow are skipped. The plain dual strategy needs none of this set-up.
void HEkkDual::initialiseInstanceParallel(SimplexDataK& simplex) {
  const int simplex_strategy = simplex.info_.simplex_strategy;
  if (simplex_strategy == kSimplexStrategyDual) return;
  const int num_concurrency = simplex.info_.num_concurrency;
  int pass_num_slice;
  if (simplex_strategy == kSimplexStrategyDualTasks) {
    pass_num_slice = num_concurrency - 2;
    // One slice is made all the same, so the iteration has a row to price.
    if (pass_num_slice < 1)
      hgLogDev(simplex.options_->log_options, HgLogType::kWarning,
               "SIP trying to use using %d slices due to concurrency (%d) being too small: results unpredictable",
               pass_num_slice, num_concurrency);
  } else {
    multi_num = std::clamp(num_concurrency, 1, kHgThreadLimit);
    for (int i = 0; i < multi_num; i++) {
      multi_choice[i].row_out = -1;
      multi_choice[i].row_ep.setup(num_row);
      multi_choice[i].col_aq.setup(num_row);
      multi_choice[i].col_BFRT.setup(num_row);
    }
    // One slice fewer than the number of row choices, but at least one: a multi_num of 8 gives 7
    // slices, and 1 still gives 1.
    pass_num_slice = std::max(multi_num - 1, 1);
  }
  for (int i = 0; i < std::max(pass_num_slice, 1); i++) slice_dualRow.emplace_back(simplex);
  initSlice(pass_num_slice);
  multi_iteration = 0;
}

// Slices of about equal numbers of entries: boundary i is the first column after boundary i - 1
// before which at least i times the share of the entries lie.
void HEkkDual::initSlice(int init_sliced_num) {
  SimplexDataK& ekk = ekk_instance_;
  slice_num = std::max(init_sliced_num, 1);
  if (slice_num > kHgSlicedLimit) {
    hgLogDev(ekk.options_->log_options, HgLogType::kWarning,
             "WARNING: %d = slice_num > kHgSlicedLimit = %d so truncating slice_num\n", slice_num, kHgSlicedLimit);
    slice_num = kHgSlicedLimit;
  }
  const std::vector<int>& Astart = a_matrix->start_;
  // Columns with 2, 2, 2 and 6 entries in two slices have a share of 6, so the boundary falls
  // before column 3 and each slice holds 6 entries.
  const double sliced_countX = static_cast<double>(Astart[num_col]) / slice_num;
  slice_start[0] = 0;
  // Without columns the loop is skipped and the single slice is empty, with to_col at -1 and a
  // length of 0.
  if (num_col == 0) slice_num = 1;
  for (int i = 1; i < slice_num; i++) {
    int endColumn = slice_start[i - 1] + 1;
    const int endX = static_cast<int>(i * sliced_countX);
    while (endColumn < num_col && Astart[endColumn] < endX) endColumn++;
    slice_start[i] = endColumn;
    if (endColumn >= num_col) {
      // The boundary i - 1 is overwritten with num_col below, so the columns after it join the
      // slice before it. Hitting the end at i = 2 thus leaves one slice with every column.
      slice_num = i > 1 ? i - 1 : 1;
      break;
    }
  }
  slice_start[slice_num] = num_col;
  while (static_cast<int>(slice_dualRow.size()) < slice_num) slice_dualRow.emplace_back(ekk);
  for (int i = 0; i < slice_num; i++) {
    const int from_col = slice_start[i], to_col = slice_start[i + 1] - 1;
    slice_a_matrix[i].createSlice(*a_matrix, from_col, to_col);
    slice_ar_matrix[i].createRowwise(slice_a_matrix[i]);
    slice_row_ap[i].setup(to_col - from_col + 1);
    slice_dualRow[i].setupSlice(to_col - from_col + 1);
  }
}

void HEkkDual::chooseColumnSlice(HVector* row_ep_) {
  SimplexDataK& ekk = ekk_instance_;
  if (rebuild_reason) return;
  analysis->simplexTimerStart(Chuzc0Clock);
  dualRow.clear();
  dualRow.leavingDelta = delta_primal;
  // Free variables get their moves before any task starts, since the candidate searches read the
  // moves concurrently.
  dualRow.createFreemove(row_ep_);
  analysis->simplexTimerStop(Chuzc0Clock);
  const double local_density = row_ep_->count * inv_num_row;
  bool use_col_price, use_row_price_w_switch;
  ekk.choosePriceTechnique(ekk.info_.price_strategy, local_density, use_col_price, use_row_price_w_switch);
  // A negative count means the index list is not valid, so pricing by rows could not walk it.
  if (row_ep_->count < 0) use_col_price = true;
  const bool record = analysis->analyse_simplex_summary_data;
  if (record) {
    analysis->operationRecordBefore(kSimplexOperationTypePriceAp, row_ep_->count,
                                    use_col_price ? 0.0 : ekk.info_.row_ep_density);
    if (use_col_price)
      analysis->num_col_price++;
    else if (use_row_price_w_switch)
      analysis->num_row_price_with_switch++;
    else
      analysis->num_row_price++;
  }
  analysis->simplexTimerStart(PriceChuzc1Clock);
  const double row_ap_density = ekk.info_.row_ap_density;
  linhg::parallel::TaskGroup tg;
  tg.spawn([this, row_ep_]() {
    // The row entries of the logicals are row_ep itself, and their numbers start at num_col. This
    // task alone writes dualRow while the slices fill their own rows.
    dualRow.chooseMakepack(row_ep_, num_col);
    dualRow.choosePossible();
  });
  linhg::parallel::for_each(
      0, slice_num,
      [&](int from, int to) {
        for (int i = from; i < to; i++) {
          HVector& slice_row = slice_row_ap[i];
          slice_row.clear();
          if (use_col_price)
            slice_a_matrix[i].priceByColumn(false, slice_row, *row_ep_, -2);
          else if (use_row_price_w_switch)
            slice_ar_matrix[i].priceByRowWithSwitch(false, slice_row, *row_ep_, row_ap_density, 0, 0.1, -2);
          else
            slice_ar_matrix[i].priceByRow(false, slice_row, *row_ep_, -2);
          HEkkDualRow& row = slice_dualRow[i];
          row.clear();
          row.leavingDelta = delta_primal;
          // The offset turns slice positions into variable numbers: entry 5 of a slice starting at
          // column 300 is variable 305.
          row.chooseMakepack(&slice_row, slice_start[i]);
          row.choosePossible();
        }
      },
      1);
  // dualRow is still being filled until this returns, so the join must not start earlier.
  tg.waitAll();
  if (record) {
    int sum_count = 0;
    for (int i = 0; i < slice_num; i++) sum_count += slice_row_ap[i].count;
    analysis->operationRecordAfter(kSimplexOperationTypePriceAp, sum_count);
  }
  for (int i = 0; i < slice_num; i++) dualRow.chooseJoinpack(&slice_dualRow[i]);
  analysis->simplexTimerStop(PriceChuzc1Clock);
  variable_in = -1;
  // At this point dualStep is still the smallest relaxed ratio, not the final step. Without a
  // usable candidate the row is kept and variable_in stays -1.
  if (dualRow.dualStep <= 0 || dualRow.workCount == 0) {
    keepRowForProof(*row_ep_);
    rebuild_reason = kRebuildReasonPossiblyDualUnbounded;
    return;
  }
  if (dualRow.chooseFinal() < 0) {
    rebuild_reason = kRebuildReasonChooseColumnFail;
    return;
  }
  analysis->simplexTimerStart(Chuzc5Clock);
  dualRow.deleteFreemove();
  analysis->simplexTimerStop(Chuzc5Clock);
  alpha_row = dualRow.pivotAlpha;
  variable_in = dualRow.pivotVariable;
  theta_dual = dualRow.dualStep;
  if (edge_weight_mode == 1 && !new_devex_framework) {
    analysis->simplexTimerStart(DevexWtClock);
    dualRow.computeDevexWeight(-1);
    double weight = dualRow.devexWeight;
    for (int i = 0; i < slice_num; i++) {
      slice_dualRow[i].computeDevexWeight(i);
      weight += slice_dualRow[i].devexWeight;
    }
    computed_edge_weight = std::max(1.0, weight);
    analysis->simplexTimerStop(DevexWtClock);
  }
}

void HEkkDual::iterateTasks() {
  slice_PRICE = 1;
  chooseRow();
  // With 10,000 rows, a row_ep of 50 entries has density 0.005 and is priced unsliced; a negative
  // count goes the same way.
  if (row_ep.count * inv_num_row < 0.01) slice_PRICE = 0;
  analysis->simplexTimerStart(Group1Clock);
  linhg::parallel::TaskGroup tg;
  // The steepest-edge FTRAN works on a copy, so that the column choice can read row_ep meanwhile.
  tg.spawn([this]() {
    col_DSE.copy(&row_ep);
    if (!rebuild_reason) updateFtranDSE(&col_DSE);
  });
  if (slice_PRICE)
    chooseColumnSlice(&row_ep);
  else
    chooseColumn(&row_ep);
  // This can start only after the column choice, which decides the flips.
  tg.spawn([this]() { updateFtranBFRT(); });
  updateFtran();
  // All three solves must be finished before updateVerify and the updates use their results.
  tg.waitAll();
  analysis->simplexTimerStop(Group1Clock);
  updateVerify();
  if (rebuild_reason) return;
  updateDual();
  if (rebuild_reason) return;
  updatePrimal(&col_DSE);
  if (rebuild_reason) return;
  updatePivots();
}

}  // namespace vavo
