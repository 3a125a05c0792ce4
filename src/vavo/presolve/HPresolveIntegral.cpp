// Integral rows of a MIP presolve: an equation whose binary column decides every other column is
// replaced by substitutions; an equation over integer columns (at most one other) is scaled to
// integers, with a column left out of the common divisor transformed or fixed by its residue; an
// inequality over integer columns only is replaced by its integer-scaled, rounded form, or, when no
// integral scale exists and it has one finite side, strengthened by the first of a few candidate
// scales that works.
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

namespace {

int64_t gcd64(int64_t a, int64_t b) {
  while (b != 0) {
    const int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// The inverse of a modulo m (a and m coprime) by the extended Euclidean algorithm.
int64_t modularInverse(int64_t a, int64_t m) {
  int64_t r0 = m, r1 = a, t0 = 0, t1 = 1;
  while (r1 != 0) {
    const int64_t q = r0 / r1;
    std::tie(r0, r1) = std::make_pair(r1, r0 - q * r1);
    std::tie(t0, t1) = std::make_pair(t1, t0 - q * t1);
  }
  t0 %= m;
  return t0 < 0 ? t0 + m : t0;
}

// a * b modulo m for a and b in [0, m) and m below 2^62, without overflow.
int64_t multiplyModulo(int64_t a, int64_t b, int64_t m) {
  int64_t result = 0;
  while (b > 0) {
    if (b & 1) {
      result += a;
      if (result >= m) result -= m;
    }
    a += a;
    if (a >= m) a -= m;
    b >>= 1;
  }
  return result;
}

}  // namespace

HPresolve::Result HPresolve::substituteBinaryDeterminedEquation(HgPostsolveStack& postsolveStack, int row,
                                                                bool& removed) {
  removed = false;
  const double b = model->row_upper_[row];
  const double small = options->small_matrix_value, eps = primalFeastol;
  if (rowActivityBounds.numInfSumUpper[row] != 0) return Result::kOk;
  const double minAct = rowActivityBounds.getSumLower(row), maxAct = rowActivityBounds.getSumUpper(row);
  if (!isFinite(minAct) || !isFinite(maxAct) || std::fabs(minAct + maxAct - 2 * b) > small) return Result::kOk;
  getRowPositions(row, storedRowSlots);
  const double halfRange = std::fabs(maxAct - b);
  int keptPos = -1;
  for (int pos : storedRowSlots) {
    const int j = slotCol[pos];
    if (std::fabs(std::fabs(slotValue[pos]) - halfRange) <= small && model->integrality_[j] == HgVarType::kInteger &&
        std::fabs(model->col_upper_[j] - model->col_lower_[j] - 1.0) <= eps) {
      keptPos = pos;
      break;
    }
  }
  if (keptPos == -1) return Result::kOk;
  const int k = slotCol[keptPos];
  const bool keptPositive = slotValue[keptPos] > 0;
  const double lk = model->col_lower_[k];
  // Each other column sits at one end of its range, chosen by x_k.
  struct Determined {
    int col;
    bool fixed;
    double scale, offset, lower, upper;
  };
  std::vector<Determined> determined;
  for (int pos : storedRowSlots) {
    if (pos == keptPos) continue;
    const int j = slotCol[pos];
    const double l = model->col_lower_[j], u = model->col_upper_[j];
    if (l == u) {
      determined.push_back({j, true, 0.0, l, l, u});
      continue;
    }
    const double lj = rowActivityBounds.getImplVarLower(row, j), uj = rowActivityBounds.getImplVarUpper(row, j);
    if (!isFinite(lj) || !isFinite(uj)) return Result::kOk;
    const bool sameSign = (slotValue[pos] > 0) == keptPositive;
    const double scale = sameSign ? lj - uj : uj - lj;
    const double base = sameSign ? uj : lj;
    const double offset = base - lk * scale;
    determined.push_back({j, false, scale, offset, lj, uj});
  }
  const HgMatrixSlice<HgTripletPositionSlice> noColumn(slotCol.data(), slotValue.data(), nullptr, 0);
  for (const Determined& d : determined) {
    if (d.fixed) {
      postsolveStack.recordFixedCol(d.col, d.lower, 0.0, HgBasisStatus::kNonbasic, noColumn);
      removeFixedCol(d.col);
      continue;
    }
    postsolveStack.recordDoubletonEquation(-1, k, d.col, -d.scale, 1.0, d.offset, d.lower, d.upper, 0.0, false, false,
                                           RowType::kEquality, noColumn);
    markColDeleted(d.col);
    substitute(d.col, k, d.offset, d.scale);
  }
  removeRow(row);
  removed = true;
  HPRESOLVE_RULE_CHECK(checkLimits(postsolveStack));
  return removeRowSingletons(postsolveStack);
}

HPresolve::Result HPresolve::scaleIntegralEquation(HgPostsolveStack& postsolveStack, int row) {
  const double small = options->small_matrix_value, eps = primalFeastol;
  const double b = model->row_upper_[row];
  getRowPositions(row, storedRowSlots);
  std::vector<double> values;
  values.reserve(storedRowSlots.size() + 1);
  int continuousPos = -1;
  for (int pos : storedRowSlots) {
    if (model->integrality_[slotCol[pos]] == HgVarType::kContinuous)
      continuousPos = pos;
    else
      values.push_back(slotValue[pos]);
  }
  if (continuousPos != -1) {
    const int c = slotCol[continuousPos];
    const double ac = slotValue[continuousPos];
    values.push_back(b);
    const double s = HgIntegers::integralScale(values, small, small);
    if (s == 0.0 || s > 1000) return Result::kOk;
    const double t = 1.0 / std::fabs(ac * s);
    if (t == 1.0) return Result::kOk;
    HPRESOLVE_RULE_CHECK(transformColumn(postsolveStack, c, t, 0.0));
    HPRESOLVE_RULE_CHECK(convertImpliedInteger(c, -1, true).second);
    if (s != 1.0) {
      getRowPositions(row, storedRowSlots);
      scaleStoredRow(row, s, true);
    }
    return Result::kOk;
  }
  double s = HgIntegers::integralScale(values, small, small);
  if (s == 0.0 || s > 1000) return Result::kOk;
  // The scaled side's distance from an integer is s times the row's miss in its own units: with
  // 1e12 x - 1e12 y = 1 (s = 1e-12) the distance 1e-12 is a miss of 1.
  double R = b * s;
  if (std::fabs(R - std::round(R)) > eps * std::min(1.0, s)) return Result::kPrimalInfeasible;
  R = std::round(R);
  // The gcd of the scaled coefficients with the first one that breaks it to 1 left out.
  int64_t g = 0;
  int exceptPos = -1;
  bool twice = false;
  for (int pos : storedRowSlots) {
    const int64_t n = static_cast<int64_t>(std::llround(std::fabs(std::round(s * slotValue[pos]))));
    const int64_t next = gcd64(g, n);
    if (next == 1) {
      if (exceptPos != -1) {
        twice = true;
        break;
      }
      exceptPos = pos;
      continue;
    }
    g = next;
  }
  if (!twice && exceptPos != -1 && g > 1) {
    const int k = slotCol[exceptPos];
    const double gd = static_cast<double>(g);
    // R and g are integers: g divides R exactly or x_k has a residue (R = 1, g = 1e9 is no multiple).
    if (std::fmod(R, gd) == 0.0) {
      HPRESOLVE_RULE_CHECK(transformColumn(postsolveStack, k, gd, 0.0));
    } else {
      // x_k takes one residue r modulo g: alpha x_k = R (mod g).
      int64_t alpha = static_cast<int64_t>(std::llround(std::round(s * slotValue[exceptPos]))) % g;
      if (alpha < 0) alpha += g;
      const int64_t inverse = alpha < 2 ? 1 : modularInverse(alpha, g);
      // In integers: inverse * R in doubles loses the residue once it passes 2^53 (inverse 3 modulo
      // g = 5e10 and R = 49999999997 gave a residue that left no value for x_k in [-1, 0]).
      int64_t residueR = static_cast<int64_t>(std::fmod(R, gd)) % g;
      if (residueR < 0) residueR += g;
      const double r = static_cast<double>(multiplyModulo(inverse, residueR, g));
      // In units of x'_k the tolerance of x_k's bounds is eps / g.
      const double lo = std::ceil((model->col_lower_[k] - r) / gd - eps / gd);
      const double hi = std::floor((model->col_upper_[k] - r) / gd + eps / gd);
      if (lo == hi) {
        const double v = lo * gd + r;
        HPRESOLVE_RULE_CHECK(changeColBounds(k, v, v));
        if (!colDeleted[k]) {
          postsolveStack.recordFixedCol(k, v, model->col_cost_[k], HgBasisStatus::kNonbasic, getColumnVector(k));
          removeFixedCol(k);
        }
        storedRowSlots.erase(std::remove(storedRowSlots.begin(), storedRowSlots.end(), exceptPos),
                           storedRowSlots.end());
      } else {
        HPRESOLVE_RULE_CHECK(transformColumn(postsolveStack, k, gd, r));
      }
    }
    s /= gd;
  }
  if (s != 1.0) {
    getRowPositions(row, storedRowSlots);
    scaleStoredRow(row, s, true);
  }
  return Result::kOk;
}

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
  // The sides round within the tolerance in the row's own units: scaled by 1e-10,
  // -1e10 x0 + 1e10 x1 <= 19999999999.5 is no -x0 + x1 <= 2 (x0 = -1, x1 = 1 miss it by 0.5).
  // They round only beyond what the side lost as terms moved into it too, in the scaled units.
  const double sideEps = eps * std::min(1.0, scale) + sideLost[row] * scale;
  if (!isMinusInf(L)) {
    // A side scaled by an inexact 1/a misses its integer by the product's last bits as well:
    // -199999999998 / 99999999999 came out above -2 and rounded up to -1.
    const double lowerEps = std::max(sideEps, roundingOf(std::fabs(scaledLower.value())));
    out.roundedLower = std::ceil((scaledLower - lowerEps).value());
    out.lowerSlack = (HgCDouble(out.roundedLower) - scaledLower).value();
    out.lowerOk = out.lowerSlack >= out.maxRoundUp - small;
  }
  if (!isPlusInf(U)) {
    const double upperEps = std::max(sideEps, roundingOf(std::fabs(scaledUpper.value())));
    out.roundedUpper = std::floor((scaledUpper + upperEps).value());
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
  // The side is known only to within what it took in as terms moved into it: 2.1e11 x0 and 7.1e10 x1
  // fixed at 4 and -3 cost it 6.1e-5, the distance -3e-5 from the bounds read 2e-5, rounded up to a whole
  // unit, and the row cut off x3 = -1 at the optimum.
  for (double s : candidates) {
    const double g = std::ceil((rhs * s - eps - s * sideLost[row]).value());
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
