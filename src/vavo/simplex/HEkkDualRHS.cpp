/*
 * Chooses the row that leaves the basis in a dual simplex iteration and keeps the data behind that
 * choice current. createArrayOfPrimalInfeasibilities fills the per-row measures, and
 * createInfeasList comes after it because it selects from them. The choose methods compare measure
 * over dual edge weight, called merit here, across the list or across all rows, as the sign of
 * workCount tells. After a step, updatePrimal and updatePivots renew the measures, and
 * updateInfeasList follows to append rows that have become candidates. A listed row that turns
 * feasible stays listed until the next rebuild.
 */
#include "vavo/simplex/HEkkDualRHS.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

namespace {
// Choosers skip a measure at or below this, which is how listed rows that have since become
// feasible drop out of the choice.
constexpr double kTinyMeasure = 1e-50;
}

// resize fills just the newly added entries, so calling this again with the same row count keeps
// old marks and measures. Zeroing the partition fields sends chooseMultiHyperGraphAuto to the
// global choice.
void HEkkDualRHS::setup() {
  const int num_row = ekk_instance_.lp_.num_row_;
  infeasMark.resize(num_row, 0);
  infeasIndex.resize(num_row, 0);
  work_infeasibility.resize(num_row, 0.0);
  partitionCount = 0;
  partitionSwitch = 0;
  analysis = &ekk_instance_.analysis_;
}

// The tolerance decides whether a row counts, but the distance is taken to the bound itself. With
// lower bound 2, tolerance 1e-7 and value 1.5 the distance is 0.5, returned as 0.25 when squared;
// a value of 2 - 5e-8 gives 0.
double HEkkDualRHS::measure(int iRow) const {
  const HgSimplexInfo& info = ekk_instance_.info_;
  const double tol = ekk_instance_.options_->primal_feasibility_tolerance;
  const double value = info.baseValue_[iRow];
  double infeasibility = 0;
  if (value < info.baseLower_[iRow] - tol)
    infeasibility = info.baseLower_[iRow] - value;
  else if (value > info.baseUpper_[iRow] + tol)
    infeasibility = value - info.baseUpper_[iRow];
  return info.store_squared_primal_infeasibility ? infeasibility * infeasibility : std::fabs(infeasibility);
}

// Every scan starts at a random position and wraps around; one candidate needs no draw.
int HEkkDualRHS::randomStart(int n) { return n > 1 ? ekk_instance_.random_.integer(n) : 0; }

void HEkkDualRHS::createArrayOfPrimalInfeasibilities() {
  const int num_row = ekk_instance_.lp_.num_row_;
  for (int i = 0; i < num_row; i++) work_infeasibility[i] = measure(i);
}

void HEkkDualRHS::createInfeasList(double column_density) {
  const int num_row = ekk_instance_.lp_.num_row_;
  if (num_row == 0) {
    workCount = 0;
    infeasCutoff = 0;
    return;
  }
  const double* weight = ekk_instance_.dual_edge_weight_.data();
  std::fill(infeasMark.begin(), infeasMark.end(), 0);
  workCount = 0;
  infeasCutoff = 0;
  for (int i = 0; i < num_row; i++) {
    if (work_infeasibility[i] != 0) {  // a NaN measure counts as non-zero
      infeasMark[i] = 1;
      infeasIndex[workCount++] = i;
    }
  }
  // Hyper-sparse problems with many infeasibilities: keep about the best 500 (or 0.1%) by merit,
  // with a cutoff that later additions must reach.
  if (workCount > std::max(0.01 * num_row, 500.0) && column_density < 0.05) {
    // workCount is above 500 here, so icutoff is smaller than the number of merits and
    // merit[icutoff] lies inside the filled part. For 2000 infeasible rows it is 500, for 800000
    // it is 800.
    const int icutoff = static_cast<int>(std::max(workCount * 0.001, 500.0));
    double max_merit = 0;
    std::vector<double>& merit = ekk_instance_.scattered_dual_edge_weight_;
    if (static_cast<int>(merit.size()) < num_row) merit.resize(num_row);
    int count = 0;
    for (int i = 0; i < num_row; i++) {
      if (!infeasMark[i]) continue;
      const double m = work_infeasibility[i] / weight[i];
      max_merit = std::max(max_merit, m);
      merit[count++] = -m;
    }
    // The merits are stored negated, so this ascending partial sort leaves the icutoff largest in
    // front and the next largest at position icutoff.
    std::nth_element(merit.begin(), merit.begin() + icutoff, merit.begin() + count);
    const double cutoff = -merit[icutoff];
    // Taking the smaller value keeps the best row listed even when merits tie. If all merits are
    // 4, cutoff * 1.00001 alone would be 4.00004 and admit nothing; the second term gives 3.99996
    // and admits them.
    infeasCutoff = std::min(cutoff * 1.00001, max_merit * 0.99999);
    std::fill(infeasMark.begin(), infeasMark.end(), 0);
    workCount = 0;
    for (int i = 0; i < num_row; i++) {
      if (work_infeasibility[i] >= weight[i] * infeasCutoff) {
        infeasIndex[workCount++] = i;
        infeasMark[i] = 1;
      }
    }
    // Many merits equal to the cutoff can let far more than icutoff rows through. The first
    // icutoff in row order stay, and later ones stay if strictly above the cutoff. The compaction
    // is in place, as workCount cannot overtake k, and a dropped row loses its mark so that
    // updateInfeasList may offer it again.
    if (workCount > icutoff * 1.5) {
      const int full_count = workCount;
      workCount = icutoff;
      for (int k = icutoff; k < full_count; k++) {
        const int i = infeasIndex[k];
        if (work_infeasibility[i] > weight[i] * cutoff)
          infeasIndex[workCount++] = i;
        else
          infeasMark[i] = 0;
      }
    }
  }
  // Beyond a fifth of the rows a plain scan replaces the list: with 1000 rows, 201 candidates give
  // workCount = -1000. The marks and indices left behind are not read in this mode.
  if (workCount > 0.2 * num_row) {
    workCount = -num_row;
    infeasCutoff = 0;
  }
}

void HEkkDualRHS::chooseNormal(int* chIndex) {
  if (workCount == 0) {
    *chIndex = -1;
    return;
  }
  // The rebuild below calls this method again while the clock runs, so the nested call must
  // neither start nor stop it.
  const bool timed = !analysis->simplexTimerRunning(ChuzrDualClock);
  if (timed) analysis->simplexTimerStart(ChuzrDualClock);
  const double* weight = ekk_instance_.dual_edge_weight_.data();
  const double* infeasibility = work_infeasibility.data();
  int best_index = -1;
  double best_merit = 0;
  if (workCount < 0) {
    const int n = -workCount;
    const int start = randomStart(n);
    for (int section = 0; section < 2; section++) {
      const int from = section == 0 ? start : 0, to = section == 0 ? n : start;
      for (int i = from; i < to; i++) {
        const double x = infeasibility[i];
        // Multiplying by the weight tests x / weight against the best without a division per row,
        // and relies on positive weights. The strict comparison keeps the first of equal merits,
        // so the random start breaks ties.
        if (x > kTinyMeasure && x > best_merit * weight[i]) {
          best_merit = x / weight[i];
          best_index = i;
        }
      }
    }
  } else {
    const int n = workCount;
    const int start = randomStart(n);
    for (int section = 0; section < 2; section++) {
      const int from = section == 0 ? start : 0, to = section == 0 ? n : start;
      for (int k = from; k < to; k++) {
        const int i = infeasIndex[k];
        const double x = infeasibility[i];
        if (x > kTinyMeasure && x > best_merit * weight[i]) {
          best_merit = x / weight[i];
          best_index = i;
        }
      }
    }
    // A cutoff list whose best fell well below the cutoff, or that ran dry: rebuild and choose again.
    if ((best_index >= 0 && best_merit <= 0.99 * infeasCutoff) || (best_index < 0 && infeasCutoff > 0)) {
      // Density 0 lets the rebuild set a cutoff again. The new cutoff is at most 0.99999 of the
      // best current merit, so the nested choice does not fall into the same stale state. It may
      // also switch to the full scan, which does not come back here.
      createInfeasList(0);
      chooseNormal(&best_index);
    }
  }
  *chIndex = best_index;
  if (timed) analysis->simplexTimerStop(ChuzrDualClock);
}

void HEkkDualRHS::chooseMultiGlobal(int* chIndex, int* chCount, int chLimit) {
  analysis->simplexTimerStart(ChuzrDualClock);
  for (int k = 0; k < chLimit; k++) chIndex[k] = -1;
  const double* weight = ekk_instance_.dual_edge_weight_.data();
  const double* infeasibility = work_infeasibility.data();
  const size_t limit = static_cast<size_t>(chLimit);
  multi_work_.clear();
  multi_work_.reserve(2 * limit);
  double cutoff_merit = 0;
  auto offer = [&](int i) {
    const double x = infeasibility[i];
    if (x > kTinyMeasure && x > cutoff_merit * weight[i]) {
      multi_work_.emplace_back(-x / weight[i], i);
      // The buffer holds up to twice the limit and is sorted when full, which is cheaper than
      // keeping it ordered. With limit 2 and merits 5, 3, 9, 4 it shrinks to 9 and 5; from then on
      // a merit has to exceed 5 to be stored.
      if (multi_work_.size() >= 2 * limit) {
        std::sort(multi_work_.begin(), multi_work_.end());
        multi_work_.resize(limit);
        cutoff_merit = -multi_work_.back().first;
      }
    }
  };
  const int n = workCount < 0 ? -workCount : workCount;
  const int start = randomStart(n);
  for (int section = 0; section < 2; section++) {
    const int from = section == 0 ? start : 0, to = section == 0 ? n : start;
    for (int k = from; k < to; k++) offer(workCount < 0 ? k : infeasIndex[k]);
  }
  std::sort(multi_work_.begin(), multi_work_.end());
  if (multi_work_.size() > limit) multi_work_.resize(limit);
  *chCount = static_cast<int>(multi_work_.size());
  for (int k = 0; k < *chCount; k++) chIndex[k] = multi_work_[k].second;
  analysis->simplexTimerStop(ChuzrDualClock);
}

void HEkkDualRHS::chooseMultiHyperGraphAuto(int* chIndex, int* chCount, int chLimit) {
  if (partitionSwitch)
    chooseMultiHyperGraphPart(chIndex, chCount, chLimit);
  else
    chooseMultiGlobal(chIndex, chCount, chLimit);
}

// One best row per part of a row partition with exactly chLimit parts; without such a partition the
// global choice.
void HEkkDualRHS::chooseMultiHyperGraphPart(int* chIndex, int* chCount, int chLimit) {
  analysis->simplexTimerStart(ChuzrDualClock);
  const int num_row = ekk_instance_.lp_.num_row_;
  if (partitionCount != chLimit || static_cast<int>(rowPartition.size()) < num_row) {
    // chooseMultiGlobal starts the same clock itself, so it has to be stopped first.
    analysis->simplexTimerStop(ChuzrDualClock);
    chooseMultiGlobal(chIndex, chCount, chLimit);
    partitionSwitch = 0;
    return;
  }
  const double* weight = ekk_instance_.dual_edge_weight_.data();
  std::vector<double> best_merit(chLimit, 0.0);
  std::vector<int> best_index(chLimit, -1);
  const int n = workCount < 0 ? -workCount : workCount;
  const int start = randomStart(n);
  for (int section = 0; section < 2; section++) {
    const int from = section == 0 ? start : 0, to = section == 0 ? n : start;
    for (int k = from; k < to; k++) {
      const int i = workCount < 0 ? k : infeasIndex[k];
      const int part = rowPartition[i];
      const double x = work_infeasibility[i];
      if (part < 0 || part >= chLimit || !(x > kTinyMeasure)) continue;
      if (x > best_merit[part] * weight[i]) {
        best_merit[part] = x / weight[i];
        best_index[part] = i;
      }
    }
  }
  // Parts without a candidate leave no gap: the chosen rows are packed to the front, so a position
  // in chIndex is not a part number.
  int count = 0;
  for (int part = 0; part < chLimit; part++)
    if (best_index[part] >= 0) chIndex[count++] = best_index[part];
  for (int k = count; k < chLimit; k++) chIndex[k] = -1;
  *chCount = count;
  analysis->simplexTimerStop(ChuzrDualClock);
}

bool HEkkDualRHS::updatePrimal(HVector* column, double theta) {
  analysis->simplexTimerStart(UpdatePrimalClock);
  const int num_row = ekk_instance_.lp_.num_row_;
  double* base_value = ekk_instance_.info_.baseValue_.data();
  const double* array = column->array.data();
  int num_excessive = 0;
  auto update = [&](int i) {
    base_value[i] -= theta * array[i];
    work_infeasibility[i] = measure(i);
    if (std::fabs(base_value[i]) >= 1e25) num_excessive++;
  };
  // A negative count means there is no index list, and above 40% fill a straight pass is used
  // instead of the list. In that pass rows with a zero entry keep their value and are merely
  // measured again.
  if (column->count < 0 || column->count > 0.4 * num_row) {
    for (int i = 0; i < num_row; i++) update(i);
  } else {
    for (int k = 0; k < column->count; k++) update(column->index[k]);
  }
  analysis->simplexTimerStop(UpdatePrimalClock);
  // The loop runs to the end even after an excessive value, so values and measures agree when
  // false is returned.
  return num_excessive == 0;
}

// measure reads the bounds stored for iRow, so baseLower_ and baseUpper_ must already be those of
// the variable now basic in that row.
void HEkkDualRHS::updatePivots(int iRow, double value) {
  ekk_instance_.info_.baseValue_[iRow] = value;
  work_infeasibility[iRow] = measure(iRow);
}

void HEkkDualRHS::updateInfeasList(HVector* column) {
  // In full-scan mode there is no list to maintain, and appending would corrupt the negative
  // count.
  if (workCount < 0) return;
  analysis->simplexTimerStart(UpdatePrimalClock);
  const double* weight = ekk_instance_.dual_edge_weight_.data();
  auto offer = [&](int i) {
    // The mark keeps a row from being listed twice, which also keeps workCount within the num_row
    // entries of infeasIndex.
    if (infeasMark[i]) return;
    // With cutoff 3 and weight 2 a row needs a measure above 6 to join. Without a cutoff a
    // non-zero measure is enough.
    const bool admit = infeasCutoff <= 0 ? work_infeasibility[i] != 0 : work_infeasibility[i] > weight[i] * infeasCutoff;
    if (!admit) return;
    infeasIndex[workCount++] = i;
    infeasMark[i] = 1;
  };
  if (column->count < 0) {
    // No index list: every row is a possible new candidate.
    const int num_row = ekk_instance_.lp_.num_row_;
    for (int i = 0; i < num_row; i++)
      if (column->array[i] != 0) offer(i);
  } else {
    for (int k = 0; k < column->count; k++) offer(column->index[k]);
  }
  analysis->simplexTimerStop(UpdatePrimalClock);
}

void HEkkDualRHS::assessOptimality() {
  SimplexDataK& ekk = ekk_instance_;
  const int num_row = ekk.lp_.num_row_;
  int num_work_infeasibility = 0;
  double max_work_infeasibility = 0;
  for (int i = 0; i < num_row; i++) {
    if (work_infeasibility[i] > kTinyMeasure) {
      num_work_infeasibility++;
      max_work_infeasibility = std::max(max_work_infeasibility, work_infeasibility[i]);
    }
  }
  ekk.computeSimplexPrimalInfeasible();
  if (num_row == 0) return;
  // Reports the case where the maintained measures still show infeasible rows but the count in
  // info_ after the recomputation is zero. In full-scan mode workCount is negative, so the
  // fraction is printed as 0.
  if (num_work_infeasibility && !ekk.info_.num_primal_infeasibilities) {
    const double fraction = workCount < 1 ? 0.0 : static_cast<double>(workCount) / num_row;
    std::printf(
        "assessOptimality: %6d rows; workCount = %4d (%6.4f) num / max infeasibilities: work = %4d / %11.4g; "
        "simplex = %4d / %11.4g: %s\n",
        num_row, workCount, fraction, num_work_infeasibility, max_work_infeasibility,
        ekk.info_.num_primal_infeasibilities, ekk.info_.max_primal_infeasibility, "Optimal");
    std::printf("assessOptimality: call %d; tick %d; iter %d\n", ekk.debug_solve_call_num_,
                ekk.debug_initial_build_synthetic_tick_, ekk.iteration_count_);
  }
}

}  // namespace vavo
