/*
 * Runs the dual ratio test: from a pivotal row it picks the entering variable and the nonbasic
 * variables to move to their opposite bound. chooseMakepack gathers the row, choosePossible keeps
 * entries that limit the step, and chooseFinal groups those by breakpoint and takes a well-sized
 * pivot. workData changes meaning on the way, holding alphas up to chooseFinal and flip amounts
 * after it, which updateFlip consumes. updateDual works from the packed row instead, so that must
 * survive until then. Free variables get a temporary move from createFreemove for the duration of
 * the choice.
 */
#include "vavo/simplex/HEkkDualRow.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/util/HgSort.hpp"

namespace vavo {

namespace {
// Steps and ratios from this size on are not followed as breakpoints.
constexpr double kBigTheta = 1e18;
}

// The smallest pivot accepted grows with the updates counted in update_count: 1e-9 at 5 updates,
// 3e-8 at 15 and 1e-6 from 20 on.
double HEkkDualRow::pivotTolerance() const {
  const int updates = ekk_instance_.info_.update_count;
  return updates < 10 ? 1e-9 : updates < 20 ? 3e-8 : 1e-6;
}

// The views point to the start of the engine's full arrays even for a slice, so they are indexed
// by full variable numbers. They are raw pointers: if one of those vectors is reallocated, this
// has to run again before further use.
void HEkkDualRow::setupSlice(int size) {
  SimplexDataK& ekk = ekk_instance_;
  rowLength = size;
  moveView = ekk.basis_.nonbasicMove_.data();
  dualView = ekk.info_.workDual_.data();
  rangeView = ekk.info_.workRange_.data();
  devexIndexView = ekk.info_.devex_index_.data();
  packedIndex.resize(rowLength);
  packedValue.resize(rowLength);
  workData.resize(rowLength);
  packedCount = 0;
  workCount = 0;
  analysis = &ekk.analysis_;
}

// Prepares for the full row, columns first and then rows. The permutation that breaks ties between
// equal pivots is set here and not by setupSlice.
void HEkkDualRow::setup() {
  SimplexDataK& ekk = ekk_instance_;
  setupSlice(ekk.lp_.num_col_ + ekk.lp_.num_row_);
  variablePermutation = ekk.info_.totalPermutation_.data();
  freeVariables.clear();
}

void HEkkDualRow::clear() {
  packedCount = 0;
  workCount = 0;
}

// Appends to what is already packed, so a row can be gathered from several pieces after one clear.
// The offset turns an index within the piece into a variable number, while the value is still read
// at the unshifted index. The pieces together must fit in rowLength.
void HEkkDualRow::chooseMakepack(const HVector* row, int offset) {
  const int count = row->count;
  const int* index = row->index.data();
  const double* array = row->array.data();
  for (int k = 0; k < count; k++) {
    const int i = index[k];
    packedIndex[packedCount] = i + offset;
    packedValue[packedCount++] = array[i];
  }
}

// First pass of the ratio test. Multiplying by direction and move makes alpha positive exactly for
// entries whose dual moves towards zero as the step grows; a move of 0 gives alpha 0 and drops the
// variable.
void HEkkDualRow::choosePossible() {
  const double Ta = pivotTolerance();
  const double Td = ekk_instance_.options_->dual_feasibility_tolerance;
  const double direction = leavingDirection();
  workCount = 0;
  dualStep = kHgInf;
  for (int i = 0; i < packedCount; i++) {
    const int j = packedIndex[i];
    const int move = moveView[j];
    const double alpha = packedValue[i] * direction * move;
    if (alpha > Ta) {
      workData[workCount++] = {j, alpha};
      const double tight = move * dualView[j];
      // dualStep ends as the smallest (tight + Td) / alpha, an upper limit that lets duals
      // overshoot by the tolerance. Leaving Td aside, tight 2 with alpha 4 gives 0.5, and a later
      // tight 0.3 with alpha 0.5 has ratio 0.6 and leaves it there.
      if (dualStep * alpha > tight + Td) dualStep = (tight + Td) / alpha;
    }
  }
}

// Entries carry full variable numbers, so candidates of different slices can simply be appended.
// workData must have room for both counts, and the joint step limit is the smaller of the two.
void HEkkDualRow::chooseJoinpack(const HEkkDualRow* other) {
  const int n = other->workCount;
  std::copy(other->workData.begin(), other->workData.begin() + n, workData.begin() + workCount);
  workCount += n;
  dualStep = std::min(dualStep, other->dualStep);
}

int HEkkDualRow::chooseFinal() {
  // Pre-filter: candidates tight at up to ten times the relaxed step, widened tenfold until the
  // flips they allow cover the leaving infeasibility.
  analysis->simplexTimerStart(Chuzc3Clock);
  const int fullCount = workCount;
  workCount = 0;
  const double totalDelta = std::fabs(leavingDelta);
  double change = 0;
  // The added 1e-7 keeps the tenfold widening effective when dualStep is 0. A dualStep of 0.5
  // gives trial steps of about 5, 50, 500 and so on.
  double selectTheta = 10 * dualStep + 1e-7;
  while (true) {
    for (int i = workCount; i < fullCount; i++) {
      const int j = workData[i].first;
      const double alpha = workData[i].second;
      const double tight = moveView[j] * dualView[j];
      if (selectTheta * alpha >= tight) {
        // Admitted entries are swapped to the front. The entry that moves back to position i was
        // already turned down in this pass, so nothing is skipped.
        std::swap(workData[i], workData[workCount++]);
        // Flipping j to its other bound takes alpha times its range off the leaving infeasibility.
        // An infinite range therefore ends the widening at once.
        change += alpha * rangeView[j];
      }
    }
    selectTheta *= 10;
    if (change >= totalDelta || workCount == fullCount) break;
  }
  analysis->num_quad_chuzc++;
  analysis->sum_quad_chuzc_size += workCount;
  analysis->max_quad_chuzc_size = std::max(analysis->max_quad_chuzc_size, workCount);
  analysis->simplexTimerStop(Chuzc3Clock);

  analysis->simplexTimerStart(Chuzc4Clock);
  analysis->simplexTimerStart(Chuzc4a0Clock);
  const bool grouped = chooseFinalWorkGroupQuad();
  analysis->simplexTimerStop(Chuzc4a0Clock);
  if (!grouped) {
    analysis->simplexTimerStop(Chuzc4Clock);
    return -1;
  }
  analysis->simplexTimerStart(Chuzc4bClock);
  int breakIndex, breakGroup;
  chooseFinalLargeAlpha(breakIndex, breakGroup, workCount, workData, groupBounds);
  analysis->simplexTimerStop(Chuzc4bClock);
  if (breakIndex < 0) {
    analysis->simplexTimerStop(Chuzc4Clock);
    return -1;
  }

  analysis->simplexTimerStart(Chuzc4cClock);
  pivotVariable = workData[breakIndex].first;
  // Applying the same direction and move again takes off the sign that choosePossible put on,
  // giving the pivot as it stands in the row.
  pivotAlpha = workData[breakIndex].second * leavingDirection() * moveView[pivotVariable];
  // From here dualStep is the signed step of the chosen pivot and no longer the relaxed limit.
  // With dual 3 and pivotAlpha -2 it is -1.5. A dual that is zero or slightly on the wrong side
  // gives step 0, since the ratio would move the duals backwards.
  if (moveView[pivotVariable] * dualView[pivotVariable] > 0)
    dualStep = dualView[pivotVariable] / pivotAlpha;
  else
    dualStep = 0;
  analysis->simplexTimerStop(Chuzc4cClock);

  analysis->simplexTimerStart(Chuzc4dClock);
  // Groups before the pivot's own have been passed and flip; the pivot's group does not. With
  // bounds {0, 3, 5} and breakGroup 1, entries 0 to 2 flip. Overwriting their alphas is harmless,
  // because the pivot sits at position 3 or later and has been read.
  const int numFlip = groupBounds[breakGroup];
  for (int i = 0; i < numFlip; i++) {
    const int j = workData[i].first;
    workData[i].second = moveView[j] * rangeView[j];
  }
  // With a zero step no dual passes zero, so there is nothing to flip.
  workCount = dualStep == 0 ? 0 : numFlip;
  analysis->simplexTimerStop(Chuzc4dClock);

  analysis->simplexTimerStart(Chuzc4eClock);
  // Sorting by variable number gives the flips an order that does not depend on the swaps made
  // while grouping.
  std::sort(workData.begin(), workData.begin() + workCount);
  analysis->simplexTimerStop(Chuzc4eClock);
  analysis->simplexTimerStop(Chuzc4Clock);
  return 0;
}

// Groups of candidates in the order in which they become tight: each pass admits those tight at the
// current step and finds the smallest tolerance-relaxed ratio of the rest, the next step. The groups
// end when the flips of all admitted candidates cover the leaving infeasibility.
bool HEkkDualRow::chooseFinalWorkGroupQuad() {
  const double Td = ekk_instance_.options_->dual_feasibility_tolerance;
  const int fullCount = workCount;
  workCount = 0;
  const double totalDelta = std::fabs(leavingDelta);
  // Example with alpha 1 throughout, tights 1, 2, 3, ranges 1, 2, 1 and leavingDelta 2.5, leaving
  // the tolerance aside: step 1 admits the first for a change of 1, step 2 admits the second for a
  // total of 3, which covers 2.5. The bounds are {0, 1, 2} and the third is left out.
  double selectTheta = dualStep;
  groupBounds.clear();
  groupBounds.push_back(0);
  double totalChange = 1e-12;
  int prev_workCount = 0;
  double prev_remainTheta = 1e100;
  // The duals do not move during the choice: from the second pass on, each remaining candidate's
  // tight value is read from an array kept beside the entries instead of being formed again.
  bool cached = false;
  double* tights = nullptr;
  while (selectTheta < kBigTheta) {
    double remainTheta = 1e100;
    if (!cached) {
      for (int i = workCount; i < fullCount; i++) {
        const int j = workData[i].first;
        const double alpha = workData[i].second;
        const double tight = moveView[j] * dualView[j];
        if (selectTheta * alpha >= tight) {
          std::swap(workData[i], workData[workCount++]);
          totalChange += alpha * rangeView[j];
        } else if (remainTheta * alpha > tight + Td) {
          // Relaxing by Td places the next step slightly beyond the nearest breakpoint, so the
          // next pass admits that candidate and close neighbours with it.
          remainTheta = (tight + Td) / alpha;
        }
      }
    } else {
      for (int i = workCount; i < fullCount; i++) {
        const double alpha = workData[i].second;
        const double tight = tights[i];
        if (selectTheta * alpha >= tight) {
          totalChange += alpha * rangeView[workData[i].first];
          std::swap(workData[i], workData[workCount]);
          // Tight values must move together with their entries, or later passes would compare an
          // alpha with another candidate's dual.
          std::swap(tights[i], tights[workCount]);
          workCount++;
        } else if (remainTheta * alpha > tight + Td) {
          remainTheta = (tight + Td) / alpha;
        }
      }
    }
    groupBounds.push_back(workCount);
    // Two passes with the same step and nothing admitted would repeat forever. This can happen
    // when a tight value is so large, say 1e12, that adding the tolerance is lost in rounding and
    // the step falls just short of the breakpoint.
    if (workCount == prev_workCount && remainTheta == selectTheta && remainTheta == prev_remainTheta) {
      const int num_var = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
      debugDualChuzcFailQuad0(*ekk_instance_.options_, workCount, workData, num_var, dualView, selectTheta,
                              remainTheta, true);
      return false;
    }
    if (totalChange >= totalDelta || workCount == fullCount) break;
    selectTheta = remainTheta;
    prev_remainTheta = remainTheta;
    prev_workCount = workCount;
    if (!cached) {
      if (static_cast<int>(workTight.size()) < fullCount) workTight.resize(fullCount);
      tights = workTight.data();
      // Filled after the swaps of the first pass, so positions match workData. Admitted positions
      // are left unset, since later passes start at workCount.
      for (int i = workCount; i < fullCount; i++) {
        const int j = workData[i].first;
        tights[i] = moveView[j] * dualView[j];
      }
      cached = true;
    }
  }
  // A starting step of 1e18 or more skips the loop and leaves just the initial bound, so there is
  // no group to choose from.
  if (groupBounds.size() == 1) {
    const int num_var = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
    debugDualChuzcFailQuad1(*ekk_instance_.options_, workCount, workData, num_var, dualView, selectTheta, true);
    return false;
  }
  return true;
}

// The latest group whose largest alpha is not small beside the row's largest one carries the pivot:
// its step is the longest whose pivot is still well conditioned. An empty group is passed over.
void HEkkDualRow::chooseFinalLargeAlpha(int& breakIndex, int& breakGroup, int pass_workCount,
                                        const std::vector<std::pair<int, double>>& pass_workData,
                                        const std::vector<int>& pass_workGroup) {
  double finalCompare = 0;
  for (int i = 0; i < pass_workCount; i++) finalCompare = std::max(finalCompare, pass_workData[i].second);
  // The threshold is a tenth of the largest alpha, capped at 1: a largest alpha of 0.3 asks for
  // more than 0.03, one of 50 for more than 1. The group with the largest alpha passes this test,
  // so a non-empty candidate set yields a pivot.
  finalCompare = pass_workCount >= 1 ? std::min(0.1 * finalCompare, 1.0) : 0;
  breakIndex = -1;
  breakGroup = -1;
  const int numGroup = static_cast<int>(pass_workGroup.size()) - 1;
  for (int g = numGroup - 1; g >= 0; g--) {
    double dMaxFinal = 0;
    int iMaxFinal = -1;
    for (int i = pass_workGroup[g]; i < pass_workGroup[g + 1]; i++) {
      const double alpha = pass_workData[i].second;
      if (dMaxFinal < alpha) {
        dMaxFinal = alpha;
        iMaxFinal = i;
      } else if (dMaxFinal == alpha && iMaxFinal >= 0) {
        // Equal alphas are decided by the lower place in the permutation, which makes the result
        // independent of the order within the group. Without a permutation the first one stays.
        const int jNew = pass_workData[i].first, jOld = pass_workData[iMaxFinal].first;
        if (variablePermutation != nullptr && variablePermutation[jNew] < variablePermutation[jOld]) iMaxFinal = i;
      }
    }
    if (iMaxFinal >= 0 && dMaxFinal > finalCompare) {
      breakIndex = iMaxFinal;
      breakGroup = g;
      break;
    }
  }
}

// Builds the groups by sorting all ratios once instead of making repeated passes. It reads
// heapInput and writes heapSorted and heapGroupBounds, leaving workData and groupBounds untouched,
// but it replaces heapCount by the number of entries grouped.
bool HEkkDualRow::chooseFinalWorkGroupHeap() {
  const double Td = ekk_instance_.options_->dual_feasibility_tolerance;
  const double totalDelta = std::fabs(leavingDelta);
  const int n = heapCount;
  heap_ratio_.resize(n + 1);
  heap_index_.resize(n + 1);
  int heap_num_en = 0;
  for (int i = 0; i < n; i++) {
    const int j = heapInput[i].first;
    const double alpha = heapInput[i].second;
    const double ratio = moveView[j] * dualView[j] / alpha;
    // Ratios are stored from position 1, with slot 0 unused, and the index array remembers which
    // input entry each belongs to. Very large ratios are left out of the sort.
    if (ratio < kBigTheta) {
      heap_num_en++;
      heap_ratio_[heap_num_en] = ratio;
      heap_index_[heap_num_en] = i;
    }
  }
  if (heap_num_en == 0) {
    const int num_var = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
    debugDualChuzcFailHeap(*ekk_instance_.options_, heapCount, heapInput, num_var, dualView, dualStep, true);
    return false;
  }
  maxheapsort(heap_ratio_.data(), heap_index_.data(), heap_num_en);
  double selectTheta = dualStep;
  double totalChange = 1e-12;
  heapGroupBounds.clear();
  heapGroupBounds.push_back(0);
  heapCount = 0;
  heapSorted.resize(n);
  for (int en = 1; en <= heap_num_en; en++) {
    const int i = heap_index_[en];
    const int j = heapInput[i].first;
    const double alpha = heapInput[i].second;
    const double tight = moveView[j] * dualView[j];
    // A candidate beyond the current step closes the group and sets a new relaxed step. Coverage
    // is tested at this point so that a group is not cut in half. With alpha 1, tights 0.4, 0.5,
    // 2, ranges 1, dualStep 0.5 and leavingDelta 1.5, the first two total 2 and the bounds end as
    // {0, 2}.
    if (tight > selectTheta * alpha) {
      heapGroupBounds.push_back(heapCount);
      selectTheta = (tight + Td) / alpha;
      if (totalChange >= totalDelta) return true;
    }
    heapSorted[heapCount++] = heapInput[i];
    totalChange += alpha * rangeView[j];
  }
  // Reached when the candidates run out before a boundary found the change sufficient; the last
  // group still needs its end.
  if (heapGroupBounds.back() < heapCount) heapGroupBounds.push_back(heapCount);
  return true;
}

// Same grouping and same results in workData and groupBounds as chooseFinalWorkGroupQuad, with the
// step, the relaxed ratio and the accumulated change held in HgCDouble. Tight values are formed
// afresh in each pass, and comparisons are made after conversion to double.
bool HEkkDualRow::quadChooseFinalWorkGroupQuad() {
  const double Td = ekk_instance_.options_->dual_feasibility_tolerance;
  const int fullCount = workCount;
  workCount = 0;
  const double totalDelta = std::fabs(leavingDelta);
  HgCDouble selectTheta = dualStep;
  groupBounds.clear();
  groupBounds.push_back(0);
  HgCDouble totalChange = 1e-12;
  int prev_workCount = 0;
  HgCDouble prev_remainTheta = 1e100;
  while (static_cast<double>(selectTheta) < kBigTheta) {
    HgCDouble remainTheta = 1e100;
    for (int i = workCount; i < fullCount; i++) {
      const int j = workData[i].first;
      const double alpha = workData[i].second;
      const double tight = moveView[j] * dualView[j];
      if (static_cast<double>(selectTheta * alpha) >= tight) {
        std::swap(workData[i], workData[workCount++]);
        totalChange += alpha * rangeView[j];
      } else if (static_cast<double>(remainTheta * alpha) > tight + Td) {
        remainTheta = HgCDouble(tight + Td) / alpha;
      }
    }
    groupBounds.push_back(workCount);
    if (workCount == prev_workCount && static_cast<double>(remainTheta) == static_cast<double>(selectTheta) &&
        static_cast<double>(remainTheta) == static_cast<double>(prev_remainTheta)) {
      const int num_var = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
      debugDualChuzcFailQuad0(*ekk_instance_.options_, workCount, workData, num_var, dualView,
                              static_cast<double>(selectTheta), static_cast<double>(remainTheta), true);
      return false;
    }
    if (static_cast<double>(totalChange) >= totalDelta || workCount == fullCount) break;
    selectTheta = remainTheta;
    prev_remainTheta = remainTheta;
    prev_workCount = workCount;
  }
  if (groupBounds.size() == 1) {
    const int num_var = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
    debugDualChuzcFailQuad1(*ekk_instance_.options_, workCount, workData, num_var, dualView,
                            static_cast<double>(selectTheta), true);
    return false;
  }
  return true;
}

// Expects the flip amounts chooseFinal leaves in workData; before that the same field holds
// alphas. The column ends as the sum of the flipped columns times their amounts, and is empty when
// nothing flips.
void HEkkDualRow::updateFlip(HVector* column) {
  SimplexDataK& ekk = ekk_instance_;
  column->clear();
  double dual_objective_value_change = 0;
  for (int i = 0; i < workCount; i++) {
    const int j = workData[i].first;
    const double change = workData[i].second;
    // Uses the dual as it stands at the call, so running this before or after updateDual changes
    // the objective estimate.
    dual_objective_value_change += change * dualView[j] * ekk.cost_scale_;
    ekk.flipBound(j);
    ekk.lp_.a_matrix_.collectAj(*column, j, change);
  }
  ekk.info_.updated_dual_objective_value += dual_objective_value_change;
}

// Covers the whole packed row, including entries choosePossible turned down, since their duals
// move too. With theta 0.5 and packed value 4 a dual falls by 2, and at primal value 3 the
// objective falls by 6 before scaling.
void HEkkDualRow::updateDual(double theta) {
  SimplexDataK& ekk = ekk_instance_;
  analysis->simplexTimerStart(UpdateDualClock);
  const double* value = ekk.info_.workValue_.data();
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  double dual_objective_value_change = 0;
  for (int i = 0; i < packedCount; i++) {
    const int j = packedIndex[i];
    const double delta = theta * packedValue[i];
    dualView[j] -= delta;
    // The flag is 0 for a basic variable, which keeps it out of the objective sum.
    dual_objective_value_change -= value[j] * delta * flag[j];
  }
  ekk.info_.updated_dual_objective_value += dual_objective_value_change * ekk.cost_scale_;
  analysis->simplexTimerStop(UpdateDualClock);
}

void HEkkDualRow::createFreelist() {
  SimplexDataK& ekk = ekk_instance_;
  freeVariables.clear();
  const int num_tot = ekk.lp_.num_col_ + ekk.lp_.num_row_;
  const int8_t* flag = ekk.basis_.nonbasicFlag_.data();
  for (int j = 0; j < num_tot; j++)
    if (flag[j] && hg_isInfinity(-ekk.info_.workLower_[j]) && hg_isInfinity(ekk.info_.workUpper_[j]))
      freeVariables.insert(j);
}

// A free variable with move 0 would be dropped by choosePossible, so it is given the move that
// makes its alpha positive: row value -2 with direction 1 gives move -1. This has to run before
// choosePossible, and the moves must stay until chooseFinal is done, because that reads them for
// the tight values and the pivot's sign.
void HEkkDualRow::createFreemove(const HVector* row_ep) {
  if (freeVariables.empty()) return;
  SimplexDataK& ekk = ekk_instance_;
  const double Ta = pivotTolerance();
  const double direction = leavingDirection();
  const double* y = row_ep->array.data();
  for (int j : freeVariables) {
    const double alpha = ekk.lp_.a_matrix_.computeDot(y, j);
    if (std::fabs(alpha) > Ta) moveView[j] = alpha * direction > 0 ? 1 : -1;
  }
}

// Returns the listed variables to move 0. A variable taken off the list beforehand would keep its
// temporary move.
void HEkkDualRow::deleteFreemove() {
  for (int j : freeVariables) moveView[j] = 0;
}

void HEkkDualRow::deleteFreelist(int variable) { freeVariables.erase(variable); }

// Sums the squares of the packed nonbasic values scaled by their devex index. Values 3 and 4 with
// index 1 give 25, and an index of 0 takes an entry out of the sum.
void HEkkDualRow::computeDevexWeight(int) {
  const int8_t* flag = ekk_instance_.basis_.nonbasicFlag_.data();
  devexWeight = 0;
  for (int i = 0; i < packedCount; i++) {
    const int j = packedIndex[i];
    if (!flag[j]) continue;
    const double value = devexIndexView[j] * packedValue[i];
    if (value) devexWeight += value * value;
  }
}

int HEkkDualRow::debugChooseColumnInfeasibilities() const {
  const SimplexDataK& ekk = ekk_instance_;
  if (ekk.options_->debug_level == 0) return 0;
  const double Td = ekk.options_->dual_feasibility_tolerance;
  // Scatters the packed row by variable number, because workData no longer holds row values once
  // chooseFinal has written flip amounts into it.
  std::vector<double> value(ekk.lp_.num_col_ + ekk.lp_.num_row_, 0.0);
  for (int i = 0; i < packedCount; i++) value[packedIndex[i]] = packedValue[i];
  int num_infeasibility = 0;
  for (int i = 0; i < workCount; i++) {
    const int j = workData[i].first;
    const double v = value[j];
    const int move = moveView[j];
    const double dual = dualView[j];
    const double delta = dualStep * v;
    const double new_dual = dual - delta;
    // For a flip entry the dual should have passed zero at this step. With move 1, dual 2, row
    // value 3 and dualStep 1 the new dual is -1 and this is 1, which is not counted; a dual still
    // more than Td short of zero is. The moves must be those from before the flips.
    const double infeasibility = -move * new_dual;
    if (infeasibility < -Td) {
      std::printf(
          "%3d: iCol = %4d; dual = %11.4g; value = %11.4g; move = %2d; delta = %11.4g; new_dual = %11.4g; "
          "infeasibility = %11.4g: %d\n",
          i, j, dual, v, move, std::fabs(delta), new_dual, infeasibility, 1);
      num_infeasibility++;
    }
  }
  return num_infeasibility;
}

// A negative ix prints the column headings instead of an entry.
void HEkkDualRow::debugReportBfrtVar(int ix, const std::vector<std::pair<int, double>>& pass_workData) const {
  if (ix < 0) {
    std::printf("Ix iCol Mv       Lower      Primal       Upper       Value        Dual       Ratio      NwDual Ifs\n");
    return;
  }
  const SimplexDataK& ekk = ekk_instance_;
  const int j = pass_workData[ix].first;
  const double value = pass_workData[ix].second;
  const int move = moveView[j];
  const double dual = dualView[j];
  // Treats value as the sign-adjusted alpha of choosePossible, so direction and move restore the
  // row's sign. Entries already rewritten as flip amounts would give a meaningless new dual.
  const double new_dual = dual - leavingDirection() * move * dualStep * value;
  const double Td = ekk.options_->dual_feasibility_tolerance;
  std::printf("%2d %4d %2d %11.4g %11.4g %11.4g %11.4g %11.4g %11.4g %11.4g %3d\n", ix, j, move,
              ekk.info_.workLower_[j], ekk.info_.workValue_[j], ekk.info_.workUpper_[j], value, dual,
              std::fabs(dual / value), new_dual, -Td > move * new_dual ? 1 : 0);
}

// Linear search over the first count entries, giving the position or -1.
int HEkkDualRow::debugFindInWorkData(int iVar, int count, const std::vector<std::pair<int, double>>& workData_) const {
  for (int i = 0; i < count; i++)
    if (workData_[i].first == iVar) return i;
  return -1;
}

}  // namespace vavo
