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
  double slope = std::fabs(workDelta);
  int start = 0;
  int chosen = -1;
  auto swapCandidates = [&](int a, int b) {
    std::swap(workData[a], workData[b]);
    std::swap(value_[a], value_[b]);
    std::swap(ratio_[a], ratio_[b]);
    std::swap(harris_[a], harris_[b]);
  };
  while (start < workCount) {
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
    if (end < workCount && std::isfinite(change) && slope - change > 0) {
      slope -= change;
      start = end;
      continue;
    }
    chosen = best;
    break;
  }
  if (chosen < 0) return -1;
  workPivot = workData[chosen].first;
  workAlpha = workData[chosen].second;
  workTheta = ratio_[chosen];
  workFlipCount = start;  // the passed groups sit in front
  return 0;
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
