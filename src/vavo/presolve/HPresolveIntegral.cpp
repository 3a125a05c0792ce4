// Integral rows of a MIP presolve: an inequality over integer columns only is replaced by its
// integer-scaled, rounded form, or, when no integral scale exists and it has one finite side,
// strengthened by the first of a few candidate scales that works.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/mip/HgIntegers.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

bool HPresolve::roundScaledRow(int row, double scale, ScaledRow& out) {
  const double eps = primalFeastol, small = options->small_matrix_value;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  HgCDouble scaledLower = isMinusInf(L) ? HgCDouble(-kHgInf) : HgCDouble(L) * scale;
  HgCDouble scaledUpper = isPlusInf(U) ? HgCDouble(kHgInf) : HgCDouble(U) * scale;
  out = ScaledRow();
  out.rounded.resize(storedRowSlots.size());
  for (size_t k = 0; k < storedRowSlots.size(); ++k) {
    const int pos = storedRowSlots[k];
    const int j = slotCol[pos];
    const HgCDouble scaled = HgCDouble(slotValue[pos]) * scale;
    const double d = std::floor(scaled.value() + 0.5);
    const double delta = (HgCDouble(d) - scaled).value();
    out.rounded[k] = d;
    out.maxAbsRounded = std::max(out.maxAbsRounded, std::fabs(d));
    if (delta < -small) {
      if (!isMinusInf(L)) {
        if (isPlusInf(model->col_upper_[j])) return false;
        scaledLower += HgCDouble(delta) * model->col_upper_[j];
      }
      out.maxRoundDown = std::max(out.maxRoundDown, -delta);
    } else if (delta > small) {
      if (!isPlusInf(U)) {
        if (isPlusInf(model->col_upper_[j])) return false;
        scaledUpper += HgCDouble(delta) * model->col_upper_[j];
      }
      out.maxRoundUp = std::max(out.maxRoundUp, delta);
    }
  }
  if (!isMinusInf(L)) {
    out.roundedLower = std::ceil((scaledLower - eps).value());
    out.lowerSlack = (HgCDouble(out.roundedLower) - scaledLower).value();
    out.lowerOk = out.lowerSlack >= out.maxRoundUp - small;
  }
  if (!isPlusInf(U)) {
    out.roundedUpper = std::floor((scaledUpper + eps).value());
    out.upperSlack = (scaledUpper - out.roundedUpper).value();
    out.upperOk = out.upperSlack >= out.maxRoundDown - small;
    if (!isMinusInf(L)) out.infeasible = out.roundedLower - 0.5 > out.roundedUpper;
  }
  return true;
}

void HPresolve::replaceRowByScaled(int row, const ScaledRow& scaled, double roundedLower, double roundedUpper,
                                   double divisor, bool onlySignificant) {
  if (!isMinusInf(roundedLower)) model->row_lower_[row] = (HgCDouble(roundedLower) / divisor).value();
  if (!isPlusInf(roundedUpper)) model->row_upper_[row] = (HgCDouble(roundedUpper) / divisor).value();
  // addToMatrix may free a slot: take the columns first.
  std::vector<std::pair<int, double>> changes;
  for (size_t k = 0; k < storedRowSlots.size(); ++k) {
    const int pos = storedRowSlots[k];
    const double change = scaled.rounded[k] / divisor - slotValue[pos];
    if (!onlySignificant || std::fabs(change) > options->small_matrix_value) changes.push_back({slotCol[pos], change});
  }
  for (const auto& [col, change] : changes)
    if (change != 0.0) addToMatrix(row, col, change);
  markChangedRow(row);
}

HPresolve::Result HPresolve::roundIntegerInequality(int row) {
  const double eps = primalFeastol, small = options->small_matrix_value;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  std::vector<double> values;
  values.reserve(storedRowSlots.size());
  for (int pos : storedRowSlots) values.push_back(slotValue[pos]);
  const double down = isMinusInf(L) ? eps : small;
  const double up = isPlusInf(U) ? eps : small;
  const double s = HgIntegers::integralScale(values, down, up);
  if (s == 0.0) return strengthenByCandidateScales(row);
  ScaledRow scaled;
  if (!roundScaledRow(row, s, scaled)) return Result::kOk;
  if (scaled.infeasible) return Result::kPrimalInfeasible;
  const bool lowerFinite = !isMinusInf(L), upperFinite = !isPlusInf(U);
  const bool ok = (lowerFinite && upperFinite) ? (scaled.lowerOk && scaled.upperOk)
                  : lowerFinite              ? scaled.lowerOk
                                             : scaled.upperOk;
  if (!ok) return Result::kOk;
  if (scaled.maxAbsRounded > 1000 && s > 100) {
    if (lowerFinite && upperFinite) {
      const double newUpper = (HgCDouble(scaled.roundedUpper) / s).value();
      const double newLower = (HgCDouble(scaled.roundedLower) / s).value();
      if (U - eps > newUpper) model->row_upper_[row] = newUpper;
      if (newLower > L + eps) model->row_lower_[row] = newLower;
    } else if ((scaled.upperOk && scaled.maxRoundDown - eps > scaled.upperSlack) ||
               (scaled.lowerOk && scaled.maxRoundUp - eps > scaled.lowerSlack)) {
      replaceRowByScaled(row, scaled, scaled.roundedLower, scaled.roundedUpper, s, true);
    }
    return Result::kOk;
  }
  replaceRowByScaled(row, scaled, scaled.roundedLower, scaled.roundedUpper, 1.0, false);
  return Result::kOk;
}

HPresolve::Result HPresolve::strengthenByCandidateScales(int row) {
  const double eps = primalFeastol, small = options->small_matrix_value;
  const double L = model->row_lower_[row], U = model->row_upper_[row];
  if (!isMinusInf(L) && !isPlusInf(U)) return Result::kOk;
  const double m = isPlusInf(U) ? 1.0 : -1.0;
  const double b = m > 0 ? L : -U;
  if (isMinusInf(b) || isPlusInf(b)) return Result::kOk;
  HgCDouble rhs = b;
  double smallest = kHgInf, largest = 0;
  for (int pos : storedRowSlots) {
    const int j = slotCol[pos];
    const double e = m * slotValue[pos];
    if (e > 0) {
      if (isMinusInf(model->col_lower_[j])) return Result::kOk;
      rhs -= HgCDouble(e) * model->col_lower_[j];
    } else {
      if (isPlusInf(model->col_upper_[j])) return Result::kOk;
      rhs -= HgCDouble(e) * model->col_upper_[j];
    }
    smallest = std::min(smallest, std::fabs(e));
    largest = std::max(largest, std::fabs(e));
  }
  if (storedRowSlots.empty()) return Result::kOk;
  std::set<double> candidates = {1.0};
  if (largest / smallest <= 100000) {
    for (int k = 1; k <= 5; ++k) {
      candidates.insert(k / largest);
      candidates.insert(k / smallest);
      candidates.insert((2 * k - 1) / (2 * smallest));
    }
  }
  std::vector<double> newCoef(storedRowSlots.size());
  for (double s : candidates) {
    const double g = std::ceil((rhs * s - eps).value());
    if (!(g > eps)) continue;
    const double beta = (rhs / g).value();
    bool failed = false, strict = false;
    for (size_t k = 0; k < storedRowSlots.size() && !failed; ++k) {
      const double ae = std::fabs(slotValue[storedRowSlots[k]]);
      const double o = std::ceil((HgCDouble(ae) * s - 1e-14).value());
      if (ae < o * beta - small) failed = true;
      if (ae > o * beta + small) strict = true;
      newCoef[k] = slotValue[storedRowSlots[k]] > 0 ? o : -o;
    }
    if (failed || !strict) continue;
    HgCDouble side = g;
    for (size_t k = 0; k < storedRowSlots.size(); ++k) {
      const int j = slotCol[storedRowSlots[k]];
      const double o = std::fabs(newCoef[k]);
      if (m * slotValue[storedRowSlots[k]] > 0)
        side += HgCDouble(o) * model->col_lower_[j];
      else
        side -= HgCDouble(o) * model->col_upper_[j];
    }
    if (m > 0)
      model->row_lower_[row] = side.value();
    else
      model->row_upper_[row] = -side.value();
    std::vector<std::pair<int, double>> changes;
    for (size_t k = 0; k < storedRowSlots.size(); ++k) {
      const int pos = storedRowSlots[k];
      const double change = newCoef[k] - slotValue[pos];
      if (std::fabs(change) > small) changes.push_back({slotCol[pos], change});
    }
    for (const auto& [col, change] : changes) addToMatrix(row, col, change);
    markChangedRow(row);
    break;
  }
  return Result::kOk;
}

}  // namespace presolve
}  // namespace vavo
