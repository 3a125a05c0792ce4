// Set-up shared by the parallel dual strategies, the column slices and the task-parallel iteration.
#include <algorithm>
#include <cmath>

#include "vavo/io/HgIO.hpp"
#include "vavo/simplex/HEkkDual.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

void HEkkDual::initialiseInstanceParallel() {
  SimplexDataK& ekk = ekk_instance_;
  simplex_strategy = ekk.info_.simplex_strategy;
  if (simplex_strategy != kSimplexStrategyDualTasks && simplex_strategy != kSimplexStrategyDualMulti) {
    simplex_strategy = kSimplexStrategyDual;
    return;
  }
  const int c = ekk.info_.num_concurrency;
  int n;
  if (simplex_strategy == kSimplexStrategyDualTasks) {
    n = c - 2;
  } else {
    multi_num = std::clamp(c, 1, kMaxMulti);
    for (int i = 0; i < multi_num; i++) {
      multi_choice[i].row_out = -1;
      multi_choice[i].row_ep.setup(num_row);
      multi_choice[i].col_aq.setup(num_row);
      multi_choice[i].col_BFRT.setup(num_row);
    }
    n = std::max(multi_num - 1, 1);
  }
  initSlice(n);
  multi_iteration = 0;
}

void HEkkDual::initSlice(int n) {
  SimplexDataK& ekk = ekk_instance_;
  slice_num = std::max(n, 1);
  if (slice_num > kHgSlicedLimit) {
    hgLogDev(ekk.options_->log_options, HgLogType::kWarning,
             "WARNING: %d = slice_num > kHgSlicedLimit = %d so truncating slice_num\n", slice_num, kHgSlicedLimit);
    slice_num = kHgSlicedLimit;
  }
  const HgSparseMatrix& a = ekk.lp_.a_matrix_;
  const std::vector<int>& start = a.start_;
  const double share = static_cast<double>(start[num_col]) / slice_num;
  slice_start[0] = 0;
  if (num_col == 0) slice_num = 1;
  for (int i = 1; i < slice_num; i++) {
    int col = slice_start[i - 1] + 1;
    const int target = static_cast<int>(i * share);
    while (col < num_col && start[col] < target) col++;
    slice_start[i] = col;
    if (col >= num_col) {
      slice_num = std::max(i - 1, 1);
      break;
    }
  }
  slice_start[slice_num] = num_col;
  // Row-wise copies of each slice, columns numbered from 0 within the slice.
  for (int s = 0; s < slice_num; s++) {
    const int b = slice_start[s], e = slice_start[s + 1];
    HgSparseMatrix& m = slice_ar_matrix[s];
    m.format_ = MatrixFormat::kRowwise;
    m.num_col_ = e - b;
    m.num_row_ = num_row;
    m.start_.assign(num_row + 1, 0);
    for (int k = start[b]; k < start[e]; k++) m.start_[a.index_[k] + 1]++;
    for (int i = 0; i < num_row; i++) m.start_[i + 1] += m.start_[i];
    m.index_.resize(start[e] - start[b]);
    m.value_.resize(start[e] - start[b]);
    std::vector<int> fill(m.start_.begin(), m.start_.end() - 1);
    for (int j = b; j < e; j++)
      for (int k = start[j]; k < start[j + 1]; k++) {
        const int p = fill[a.index_[k]]++;
        m.index_[p] = j - b;
        m.value_[p] = a.value_[k];
      }
    slice_row_ap[s].setup(e - b);
  }
}

void HEkkDual::chooseColumnSlice(const HVector& ep) {
  if (rebuild_reason) return;
  SimplexDataK& ekk = ekk_instance_;
  dualRow.clear();
  dualRow.workDelta = delta_primal;
  const double density = num_row ? static_cast<double>(ep.count) / num_row : 1;
  const int strategy = ekk.info_.price_strategy;
  const bool use_row =
      ep.count >= 0 && (strategy == 1 || ((strategy == 2 || strategy == 3) && density < 0.1));
  const HgSparseMatrix& a = ekk.lp_.a_matrix_;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  // Each slice writes only its own part of the row.
  linhg::parallel::for_each(
      0, slice_num,
      [&](int from, int to) {
        for (int s = from; s < to; s++) {
          HVector& row = slice_row_ap[s];
          row.clear();
          if (use_row) {
            slice_ar_matrix[s].priceByRow(false, row, ep);
            continue;
          }
          const int b = slice_start[s], e = slice_start[s + 1];
          const double* y = ep.array.data();
          int count = 0;
          for (int j = b; j < e; j++) {
            if (!flag[j]) continue;
            const double v = a.dot(j, y, false);
            if (std::fabs(v) > kHgTiny) {
              row.array[j - b] = v;
              row.index[count++] = j - b;
            }
          }
          row.count = count;
        }
      },
      1);
  for (int s = 0; s < slice_num; s++) dualRow.chooseMakepack(&slice_row_ap[s], slice_start[s]);
  chooseColumnFinish(ep);
}

void HEkkDual::iterateTasks() {
  SimplexDataK& ekk = ekk_instance_;
  slice_PRICE = 1;
  chooseRow();
  if (rebuild_reason) return;
  if (static_cast<double>(row_ep.count) / num_row < 0.01) slice_PRICE = 0;
  // Densities are read before the tasks start: the concurrent steps update their own ones.
  const double dse_density = ekk.info_.row_DSE_density;
  const double bfrt_density = ekk.info_.col_aq_density;
  const bool dse = edge_weight_mode == 2;
  linhg::parallel::TaskGroup tg;
  if (dse) {
    tg.spawn([this, dse_density]() {
      col_DSE.copy(&row_ep);
      col_DSE.packFlag = false;
      ekk_instance_.simplex_nla_.ftran(col_DSE, dse_density);
    });
  }
  if (slice_PRICE)
    chooseColumnSlice(row_ep);
  else
    chooseColumn(row_ep);
  if (rebuild_reason == 0) {
    dualRow.updateFlip(&col_BFRT);
    if (col_BFRT.count > 0)
      tg.spawn([this, bfrt_density]() { ekk_instance_.simplex_nla_.ftran(col_BFRT, bfrt_density); });
    updateFtran();
  }
  tg.waitAll();
  if (dse)
    ekk.updateOperationResultDensity(static_cast<double>(col_DSE.count) / num_row, ekk.info_.row_DSE_density);
  if (rebuild_reason) return;
  if (col_BFRT.count > 0) dualRHS.updatePrimal(&col_BFRT, 1);
  updateVerify();
  if (rebuild_reason) return;
  updateDual();
  updatePrimal();
  updatePivots();
  countIteration();
}

}  // namespace vavo
