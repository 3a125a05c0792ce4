#include "vavo/simplex/HEkkDualRHS.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/simplex/SimplexDataK.hpp"

namespace vavo {

void HEkkDualRHS::setup() {
  work_infeasibility.assign(ekk_instance_.lp_.num_row_, 0.0);
  workCount = -1;
  workCutoff = 0;
}

void HEkkDualRHS::updateInfeasibility(int i) {
  const HgSimplexInfo& info = ekk_instance_.info_;
  const double tol = ekk_instance_.options_->primal_feasibility_tolerance;
  const double v = info.baseValue_[i];
  double inf = 0;
  if (v < info.baseLower_[i] - tol) inf = info.baseLower_[i] - v;
  else if (v > info.baseUpper_[i] + tol) inf = v - info.baseUpper_[i];
  work_infeasibility[i] = inf * inf;
}

void HEkkDualRHS::createArrayOfPrimalInfeasibilities() {
  const int nr = ekk_instance_.lp_.num_row_;
  for (int i = 0; i < nr; i++) updateInfeasibility(i);
}

void HEkkDualRHS::createInfeasList(double) { workCount = -1; }

void HEkkDualRHS::chooseNormal(int* chIndex) {
  const int nr = ekk_instance_.lp_.num_row_;
  const double* w = ekk_instance_.dual_edge_weight_.data();
  const double* inf = work_infeasibility.data();
  int best = -1;
  double best_merit = 0;
  // Start at a moving offset so that ties do not always favour the first rows.
  const int start = nr ? start_ % nr : 0;
  start_ += 1;
  for (int pass = 0; pass < 2; pass++) {
    const int from = pass == 0 ? start : 0, to = pass == 0 ? nr : start;
    for (int i = from; i < to; i++) {
      const double v = inf[i];
      if (v > best_merit * w[i]) {
        best_merit = v / w[i];
        best = i;
      }
    }
  }
  *chIndex = best;
}

void HEkkDualRHS::chooseMultiGlobal(int* rows, int* count, int limit) {
  const int nr = ekk_instance_.lp_.num_row_;
  const double* w = ekk_instance_.dual_edge_weight_.data();
  const double* inf = work_infeasibility.data();
  double merit[8];
  limit = std::min(limit, 8);
  int n = 0;
  for (int i = 0; i < nr; i++) {
    const double v = inf[i];
    if (!(v > 0)) continue;
    const double m = v / w[i];
    if (n == limit && !(m > merit[n - 1])) continue;
    int k = n < limit ? n++ : n - 1;
    while (k > 0 && merit[k - 1] < m) {
      merit[k] = merit[k - 1];
      rows[k] = rows[k - 1];
      k--;
    }
    merit[k] = m;
    rows[k] = i;
  }
  *count = n;
  workCutoff = n ? merit[n - 1] : 0;
}

bool HEkkDualRHS::updatePrimal(HVector* column, double theta) {
  const int nr = ekk_instance_.lp_.num_row_;
  double* base = ekk_instance_.info_.baseValue_.data();
  bool ok = true;
  if (column->count < 0 || column->count > 0.4 * nr) {
    for (int i = 0; i < nr; i++) {
      base[i] -= theta * column->array[i];
      updateInfeasibility(i);
      if (std::fabs(base[i]) >= 1e25) ok = false;
    }
  } else {
    for (int k = 0; k < column->count; k++) {
      const int i = column->index[k];
      base[i] -= theta * column->array[i];
      updateInfeasibility(i);
      if (std::fabs(base[i]) >= 1e25) ok = false;
    }
  }
  return ok;
}

void HEkkDualRHS::updateInfeasList(HVector*) {}

void HEkkDualRHS::updatePivots(int iRow, double value) {
  ekk_instance_.info_.baseValue_[iRow] = value;
  updateInfeasibility(iRow);
}

}  // namespace vavo
