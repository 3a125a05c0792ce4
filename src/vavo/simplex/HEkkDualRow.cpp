#include "vavo/simplex/HEkkDualRow.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

namespace {
double pivotTolerance(int update_count) { return update_count < 10 ? 1e-9 : update_count < 20 ? 3e-8 : 1e-6; }
}  // namespace

void HEkkDualRow::setup() {
  const int nt = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
  packIndex.resize(nt);
  packValue.resize(nt);
  workData.resize(nt);
  ratio_.resize(nt);
  harris_.resize(nt);
  value_.resize(nt);
  clear();
}

void HEkkDualRow::clear() {
  packCount = 0;
  workCount = 0;
  workFlipCount = 0;
  workPivot = -1;
  workAlpha = 0;
  workTheta = 0;
}

void HEkkDualRow::chooseMakepack(const HVector* row, int offset) {
  const int8_t* flag = ekk_instance_.basis_.nonbasicFlag_.data();
  for (int k = 0; k < row->count; k++) {
    const int i = row->index[k];
    const int var = i + offset;
    if (!flag[var]) continue;
    const double v = row->array[i];
    if (v == 0) continue;
    packIndex[packCount] = var;
    packValue[packCount++] = v;
  }
}

void HEkkDualRow::choosePossible() {
  const HgSimplexInfo& info = ekk_instance_.info_;
  const int8_t* move = ekk_instance_.basis_.nonbasicMove_.data();
  const double Ta = pivotTolerance(info.update_count);
  const double Td = ekk_instance_.options_->dual_feasibility_tolerance;
  const double source = workDelta < 0 ? -1 : 1;
  workCount = 0;
  workTheta = kHgInf;
  for (int k = 0; k < packCount; k++) {
    const int var = packIndex[k];
    const double alpha = packValue[k];
    int m = move[var];
    if (m == 0) {
      if (info.workLower_[var] != -kHgInf || info.workUpper_[var] != kHgInf) continue;  // fixed
      m = alpha * source > 0 ? 1 : -1;  // a free variable may move either way
    }
    const double value = alpha * source * m;
    if (value <= Ta) continue;
    const double tight = m * info.workDual_[var];
    const double harris = (tight + Td) / value;
    value_[workCount] = value;
    ratio_[workCount] = tight / value;
    harris_[workCount] = harris;
    workData[workCount++] = {var, alpha};
    if (harris < workTheta) workTheta = harris;
  }
}

// Bound-flipping ratio test: pass whole Harris groups of boxed candidates while the slope of the
// dual objective stays positive; pivot on the largest entry of the group where it turns. Groups are
// gathered by partitioning, so a pass costs the candidates left, not a sort of all of them.
int HEkkDualRow::chooseFinal() {
  const HgSimplexInfo& info = ekk_instance_.info_;
  workPivot = -1;
  workFlipCount = 0;
  if (workCount == 0) return -1;
  HgSimplexAnalysis& analysis = ekk_instance_.analysis_;
  if (analysis.analyse_simplex_summary_data) {
    analysis.num_quad_chuzc++;
    analysis.sum_quad_chuzc_size += workCount;
    analysis.max_quad_chuzc_size = std::max(analysis.max_quad_chuzc_size, workCount);
  }
  const int num_tot = ekk_instance_.lp_.num_col_ + ekk_instance_.lp_.num_row_;
  double slope = std::fabs(workDelta);
  int start = 0;
  int chosen = -1;
  auto swapCandidates = [&](int a, int b) {
    std::swap(workData[a], workData[b]);
    std::swap(value_[a], value_[b]);
    std::swap(ratio_[a], ratio_[b]);
    std::swap(harris_[a], harris_[b]);
  };
  int passes = 0;
  group_start_.clear();
  group_best_.clear();
  while (start < workCount) {
    // Many passes (long bound-flipping runs) would cost the candidates left each time: from here on
    // the candidates are ordered by ratio a chunk at a time, and every group is a run of them.
    if (++passes > 4) {
      chosen = chooseFinalOrdered(start, slope);
      if (chosen < 0) {
        debugDualChuzcFailHeap(*ekk_instance_.options_, workCount, workData, num_tot, info.workDual_.data(),
                               workTheta);
        return -1;
      }
      start = workFlipCount;
      break;
    }
    double theta_max = kHgInf;
    for (int k = start; k < workCount; k++) theta_max = std::min(theta_max, harris_[k]);
    int end = start;
    double change = 0;
    double best_value = 0;
    int best = -1;
    for (int k = start; k < workCount; k++) {
      if (ratio_[k] > theta_max) continue;
      swapCandidates(k, end);
      change += value_[end] * info.workRange_[workData[end].first];
      if (value_[end] > best_value) {
        best_value = value_[end];
        best = end;
      }
      end++;
    }
    if (best < 0) {  // numerical corner: the smallest ratio alone
      int k_min = start;
      for (int k = start + 1; k < workCount; k++)
        if (ratio_[k] < ratio_[k_min]) k_min = k;
      swapCandidates(k_min, start);
      best = start;
      end = start + 1;
      change = value_[best] * info.workRange_[workData[best].first];
    }
    group_start_.push_back(start);
    group_best_.push_back(best);
    if (end < workCount && std::isfinite(change) && slope - change > 0) {
      slope -= change;
      start = end;
      continue;
    }
    chosen = best;
    break;
  }
  if (chosen >= 0) {
    // The latest group whose best pivot is not small beside the row's largest one: a group with
    // only tiny pivots gives way to an earlier one, whose step is shorter but better conditioned.
    double max_value = 0;
    for (int b : group_best_) max_value = std::max(max_value, value_[b]);
    const double threshold = std::min(0.1 * max_value, 1.0);
    int g = static_cast<int>(group_best_.size()) - 1;
    while (g > 0 && !(value_[group_best_[g]] > threshold)) g--;
    chosen = group_best_[g];
    start = group_start_[g];
  }
  if (chosen < 0) {
    debugDualChuzcFailQuad1(*ekk_instance_.options_, workCount, workData, num_tot, info.workDual_.data(), workTheta);
    return -1;
  }
  workPivot = workData[chosen].first;
  workAlpha = workData[chosen].second;
  workFlipCount = start;  // the passed groups sit in front
  if (ratio_[chosen] > 0) {
    workTheta = info.workDual_[workPivot] / workAlpha;
  } else {
    // The entering dual already sits at or past zero (within the Harris tolerance): stepping by it
    // would move every other dual of the row the wrong way. No step and no flips.
    workTheta = 0;
    workFlipCount = 0;
  }
  return 0;
}

void HEkkDualRow::orderMore(int count) {
  const int n = static_cast<int>(cand_.size());
  const int from = ordered_end_, to = std::min(n, from + count);
  auto by_ratio = [](const Candidate& x, const Candidate& y) { return x.ratio < y.ratio; };
  if (to < n) std::nth_element(cand_.begin() + from, cand_.begin() + to, cand_.end(), by_ratio);
  std::sort(cand_.begin() + from, cand_.begin() + to, by_ratio);
  // The minimum Harris bound over a set does not depend on its order, so it stays valid for the
  // positions before `to` while the tail is ordered later.
  double tail_min = kHgInf;
  for (int k = to; k < n; k++) tail_min = std::min(tail_min, cand_[k].harris);
  suffix_harris_.resize(n + 1);
  suffix_harris_[to] = tail_min;
  for (int k = to - 1; k >= from; k--) suffix_harris_[k] = std::min(suffix_harris_[k + 1], cand_[k].harris);
  ordered_end_ = to;
}

int HEkkDualRow::chooseFinalOrdered(int base, double slope) {
  const HgSimplexInfo& info = ekk_instance_.info_;
  const int n = workCount - base;
  cand_.resize(n);
  for (int k = 0; k < n; k++)
    cand_[k] = {ratio_[base + k], harris_[base + k], value_[base + k], workData[base + k].first,
                workData[base + k].second};
  ordered_end_ = 0;
  orderMore(64);
  int start = 0, chosen = -1;
  while (start < n) {
    const double theta_max = suffix_harris_[start];
    int end = start;
    double change = 0, best_value = 0;
    int best = -1;
    while (true) {
      if (end == ordered_end_ && ordered_end_ < n) orderMore(2 * (ordered_end_ - start) + 64);
      if (end >= ordered_end_ || cand_[end].ratio > theta_max) break;
      change += cand_[end].value * info.workRange_[cand_[end].var];
      if (cand_[end].value > best_value) {
        best_value = cand_[end].value;
        best = end;
      }
      end++;
    }
    if (best < 0) {  // numerical corner: the smallest ratio alone
      best = start;
      end = start + 1;
      change = cand_[best].value * info.workRange_[cand_[best].var];
    }
    group_start_.push_back(base + start);
    group_best_.push_back(base + best);
    if (end < n && std::isfinite(change) && slope - change > 0) {
      slope -= change;
      start = end;
      continue;
    }
    chosen = best;
    break;
  }
  // Back into the candidate arrays, the passed groups in front.
  for (int k = 0; k < n; k++) {
    ratio_[base + k] = cand_[k].ratio;
    harris_[base + k] = cand_[k].harris;
    value_[base + k] = cand_[k].value;
    workData[base + k] = {cand_[k].var, cand_[k].alpha};
  }
  workFlipCount = base + start;
  return chosen < 0 ? -1 : base + chosen;
}

void HEkkDualRow::updateFlip(HVector* column) {
  column->clear();
  HgSimplexInfo& info = ekk_instance_.info_;
  const int8_t* move = ekk_instance_.basis_.nonbasicMove_.data();
  for (int t = 0; t < workFlipCount; t++) {
    const int var = workData[t].first;
    const double change = move[var] == kNonbasicMoveUp ? info.workRange_[var] : -info.workRange_[var];
    ekk_instance_.flipBound(var);
    ekk_instance_.lp_.a_matrix_.collectAj(*column, var, change);
  }
}

void HEkkDualRow::updateDual(double theta) {
  double* dual = ekk_instance_.info_.workDual_.data();
  for (int k = 0; k < packCount; k++) dual[packIndex[k]] -= theta * packValue[k];
}

void HEkkDualRow::computeDevexWeight() {
  computed_edge_weight = 0;
  for (int k = 0; k < packCount; k++) computed_edge_weight += packValue[k] * packValue[k];
}

}  // namespace vavo
