// Cut generation: preprocessing of base inequalities, c-MIR, lifted knapsack, mixed-binary and
// mixed-integer cover cuts, postprocessing into numerically safe cuts, and conflict cuts.
#include "vavo/mip/HgCutGeneration.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgTransformedLp.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {
// Turns rows of the form sum(coef * x) <= rhs into cuts for the pool. generateCut shifts a row to
// variables in [0, rowUpper], prunes it, lets tryGenerateCut pick a lifted cover or a c-MIR cut,
// then maps back, postprocesses and checks the violation; generateConflict does the shift itself,
// and finalizeAndAddCut enters at postprocessing. The steps share one row held in members: rowCoef
// and rowCol point into vectors and must be taken again after a resize, while rowUpper, rowPoint,
// integerPos and complemented run parallel to them.
inline HgCDouble mul(const HgCDouble& a, const HgCDouble& b) { return a * b.hi + a * b.lo; }

// Nearest integer with halves away from zero.
inline double roundAway(double v) { return std::round(v); }

}  // namespace

HgCutGeneration::HgCutGeneration(const HgLpRelaxation& lp, HgCutPool& cutPool)
    : relaxation(lp),
      pool(cutPool),
      coverSum(0.0),
      coverExcess(0.0),
      feasibilityTol(lp.ownerMip.mipData->feasibilityTolerance),
      zeroTol(lp.ownerMip.mipData->smallValueTolerance),
      rowRhs(0.0),
      numModelCols_(lp.ownerMip.model->num_col_) {
  // Mixing in the iteration and cut counts varies the tie-breaking of covers as the solve moves
  // on, while equal states still give equal seeds.
  const uint32_t seed = static_cast<uint32_t>(lp.ownerMip.options.random_seed) +
                        static_cast<uint32_t>(static_cast<uint64_t>(lp.lpIterations)) +
                        static_cast<uint32_t>(cutPool.getNumCuts());
  random.setSeed(seed);
}

// Indices from numModelCols_ upwards stand for LP rows, and the origin of the row then decides the
// integrality.
bool HgCutGeneration::isIntegralColumn(int col) const {
  const HgMipSolver& mip = relaxation.ownerMip;
  if (col < numModelCols_) return mip.model->integrality_[col] != HgVarType::kContinuous;
  return relaxation.rowOrigins[col - numModelCols_].isIntegral(mip);
}

// Substitutes x = u - x', which needs a finite rowUpper. With u = 2, a term 3x under a right-hand
// side of 7 becomes -3x' under 1, and a second call restores the row. The right-hand side has to
// be updated before the coefficient changes sign.
void HgCutGeneration::flipComplementation(int pos) {
  complemented[pos] ^= 1;
  rowPoint[pos] = rowUpper[pos] - rowPoint[pos];
  rowRhs -= HgCDouble(rowUpper[pos]) * rowCoef[pos];
  rowCoef[pos] = -rowCoef[pos];
}

void HgCutGeneration::removeComplementation() {
  for (size_t i = 0; i < complemented.size(); ++i)
    if (complemented[i]) flipComplementation(static_cast<int>(i));
}

// Multiplies the row by the power of two that brings |value| into [0.5, 1): 12 gives the factor
// 1/16 and becomes 0.75. Zero gives the factor 1, and enlargement stops at 1024, so 0.0001 reaches
// just 0.1024.
double HgCutGeneration::scale(double value) {
  int e = 0;
  if (value != 0.0) std::frexp(value, &e);
  const int shift = std::min(-e, 10);
  // A power of two with -1024 <= shift <= 10 is exact, so the products round as ldexp would.
  const double factor = std::ldexp(1.0, shift);
  rowRhs.hi *= factor;
  rowRhs.lo *= factor;
  for (int i = 0; i < rowLength; ++i) rowCoef[i] *= factor;
  return factor;
}

// Going backwards, the last entry moved into a gap has already been checked. Only coefficients and
// columns move, so the other parallel arrays no longer match the row afterwards.
void HgCutGeneration::removeZeroCoefficients() {
  for (int i = rowLength - 1; i >= 0; --i)
    if (rowCoef[i] == 0.0) {
      --rowLength;
      rowCoef[i] = rowCoef[rowLength];
      rowCol[i] = rowCol[rowLength];
    }
}

// ---------------------------------------------------------------------------------------------------
// Preprocessing

bool HgCutGeneration::preprocessBaseInequality(bool& unboundedIntegerFound, bool& generalIntegerFound,
                                               bool& continuousFound) {
  double maxAbs = 0.0;
  for (int i = 0; i < rowLength; ++i) maxAbs = std::max(maxAbs, std::fabs(rowCoef[i]));
  // The factor is remembered because c-MIR uses it as a divisor: dividing the scaled row by
  // preScale gives back the row as it came in.
  preScale = scale(maxAbs);
  integerPos.resize(rowLength);
  // m collects the largest activity the integer terms can reach, less the tolerance; it decides at
  // the end whether the row can bind at all.
  double m = -feasibilityTol;
  int dropped = 0;
  for (int i = 0; i < rowLength; ++i) {
    // An integral column with a tiny coefficient is handled as continuous, so it can be relaxed
    // away below instead of being rounded.
    integerPos[i] = isIntegralColumn(rowCol[i]) && std::fabs(rowCoef[i]) > 10 * feasibilityTol;
    if (integerPos[i]) {
      if (rowUpper[i] == kHgInf) {
        unboundedIntegerFound = true;
        generalIntegerFound = true;
      } else if (rowUpper[i] != 1.0) {
        generalIntegerFound = true;
      }
      if (rowCoef[i] > 0) m += rowUpper[i] * rowCoef[i];
      continue;
    }
    // Continuous variables are measured from their nearer bound. An infinite rowUpper fails this
    // test, so such a variable is not flipped. An empty complemented vector means that nothing has
    // been flipped yet.
    if (2 * rowPoint[i] > rowUpper[i]) {
      if (complemented.empty()) complemented.assign(rowLength, 0);
      flipComplementation(i);
    }
    const double a = rowCoef[i];
    // Variables are at least 0, so leaving out a positive term only relaxes the row. A small
    // negative term is replaced by its minimum a * u, which raises the right-hand side by at most
    // 10 * feasibilityTol. The continuous terms that stay are therefore negative, and the
    // separators rely on that.
    if (a > 0 || std::fabs(a) * rowUpper[i] <= 10 * feasibilityTol) {
      if (a < 0) rowRhs -= HgCDouble(a) * rowUpper[i];
      rowCoef[i] = 0.0;
      ++dropped;
    } else {
      continuousFound = true;
    }
  }
  // Longest row that is still worked on: a model with 1000 columns allows 250 entries.
  const int limit = static_cast<int>(0.15 * numModelCols_ + 100);
  const int k = rowLength - dropped;
  if (k > limit) {
    const int more = k - limit;
    std::vector<int> candidates;
    for (int i = 0; i < rowLength; ++i) {
      // Candidates for dropping cost almost nothing at the LP point: a positive coefficient whose
      // variable is at 0, or a negative one whose variable is at its upper bound. With too few of
      // them the row is given up.
      const double d = rowCoef[i] > 0 ? rowPoint[i] : rowUpper[i] - rowPoint[i];
      if (d <= feasibilityTol) candidates.push_back(i);
    }
    if (static_cast<int>(candidates.size()) < more) return false;
    if (static_cast<int>(candidates.size()) > more) {
      std::nth_element(candidates.begin(), candidates.begin() + (more - 1), candidates.end(),
                       [&](int a, int b) { return std::fabs(rowCoef[a]) < std::fabs(rowCoef[b]); });
      candidates.resize(more);
    }
    for (int i : candidates) {
      if (rowCoef[i] < 0)
        rowRhs -= HgCDouble(rowCoef[i]) * rowUpper[i];
      else
        m -= rowCoef[i] * rowUpper[i];
      rowCoef[i] = 0.0;
    }
    dropped += more;
  }
  if (dropped > 0) {
    int removed = 0;
    // Each gap takes the last live entry in all parallel arrays at once, since the later steps
    // read them by the same index.
    for (int i = rowLength - 1; i >= 0 && removed < dropped; --i) {
      if (rowCoef[i] != 0.0) continue;
      --rowLength;
      rowCoef[i] = rowCoef[rowLength];
      rowCol[i] = rowCol[rowLength];
      rowUpper[i] = rowUpper[rowLength];
      rowPoint[i] = rowPoint[rowLength];
      integerPos[i] = integerPos[rowLength];
      if (!complemented.empty()) complemented[i] = complemented[rowLength];
      ++removed;
    }
  }
  if (limit < 0) return false;
  // If the integer terms at their maximum do not exceed the right-hand side, the row cuts off
  // nothing: 3x + 2y <= 6 with binaries reaches 5 and is rejected.
  return m > static_cast<double>(rowRhs);
}

// ---------------------------------------------------------------------------------------------------
// c-MIR

bool HgCutGeneration::cmirCutGenerationHeuristic(double efficacyThreshold, bool singleDelta) {
  supportIntegral = false;
  coefIntegral = false;
  deltaCandidates.clear();
  deltaCandidates.reserve(rowLength + 3);
  integerPositions.clear();
  complemented.resize(rowLength, 0);
  double contC = 0.0, normC = 0.0, maxA = 0.0;
  for (int i = 0; i < rowLength; ++i) {
    if (!integerPos[i]) {
      // The share of the continuous terms in violation and norm is summed once; for each delta it
      // then just needs multiplying by a factor.
      contC += rowCoef[i] * rowPoint[i];
      if (!atTightBound(i, rowCoef[i])) normC += rowCoef[i] * rowCoef[i];
      continue;
    }
    integerPositions.push_back(i);
    if (2 * rowPoint[i] > rowUpper[i]) flipComplementation(i);
    // Coefficients of integer variables strictly above 0 after the flip make good divisors,
    // because such a term divides to exactly 1 or -1 and loses nothing in rounding.
    if (!singleDelta && rowPoint[i] > feasibilityTol) {
      const double a = std::fabs(rowCoef[i]);
      if (a > 1e-4 && a != maxA) {
        deltaCandidates.push_back(a);
        maxA = std::max(maxA, a);
      }
    }
  }
  // When no continuous term counts towards the norm, 1/s is tried too: it makes the collected
  // coefficients integral, so that mainly the right-hand side is rounded. Coefficients 0.5 and
  // 0.75 with s = 4 become 2 and 3, and a right-hand side of 0.9 becomes 3.6, which rounds to 3.
  if (normC == 0.0 && deltaCandidates.size() >= 2) {
    const double s = HgIntegers::integralScale(deltaCandidates.data(), static_cast<int>(deltaCandidates.size()),
                                               feasibilityTol, 1e-14);
    if (s != 0.0 && s <= 10000.0) {
      const double v = static_cast<double>(rowRhs) * s;
      const double f = v - std::floor(v);
      if (f >= 0.005 && f <= 0.995) deltaCandidates.push_back(1.0 / s);
    }
  }
  const double base = std::min(1.0, preScale);
  deltaCandidates.push_back(base);
  if (!singleDelta) deltaCandidates.push_back(base + maxA);
  std::sort(deltaCandidates.begin(), deltaCandidates.end());
  // The list is sorted, so comparing with the last kept value thins out near-equal divisors.
  // Dropped ones are marked 0, which no real candidate can be, and erased together.
  double lastKept = deltaCandidates[0];
  for (size_t i = 1; i < deltaCandidates.size(); ++i) {
    if (deltaCandidates[i] - lastKept <= 10 * feasibilityTol)
      deltaCandidates[i] = 0.0;
    else
      lastKept = deltaCandidates[i];
  }
  deltaCandidates.erase(std::remove(deltaCandidates.begin(), deltaCandidates.end(), 0.0), deltaCandidates.end());
  if (deltaCandidates.empty()) return false;

  // Efficacy of the MIR cut of the row divided by delta; -inf when delta is not usable.
  auto efficacyOf = [&](double delta) {
    const double b = static_cast<double>(rowRhs);
    const double sc = 1.0 / delta;
    const double beta = sc * b;
    // A right-hand side that is almost integral after the division leaves nothing to round off, or
    // makes g huge and the cut numerically poor.
    const double f0 = beta - std::floor(beta);
    if (f0 < 0.005 || f0 > 0.995) return -kHgInf;
    const double g = 1.0 / (1.0 - f0);
    if (g > 1e6) return -kHgInf;
    double violation = sc * g * contC - std::floor(beta);
    double norm = (sc * g) * (sc * g) * normC;
    for (int j : integerPositions) {
      const double t = rowCoef[j] * sc;
      const double d = std::floor(t + 1e-14);
      const double f = t - d;
      // Rounds a coefficient down and gives back part of the fraction above f0. For 3x + 2y <= 4
      // and delta 3, f0 is 1/3 and g is 1.5: x gets 1, y gets (2/3 - 1/3) * 1.5 = 0.5, and the cut
      // is x + 0.5y <= 1.
      const double a = d + std::max(0.0, (f - f0) * g);
      updateViolationAndNorm(j, a, violation, norm);
    }
    return violation / std::sqrt(norm);
  };
  // Starting from the threshold means that chosen stays 0 unless some divisor beats it.
  double best = efficacyThreshold;
  double chosen = 0.0;
  for (double delta : deltaCandidates) {
    const double e = efficacyOf(delta);
    if (e > best) {
      best = e;
      chosen = delta;
    }
  }
  if (chosen == 0.0) return false;
  if (!singleDelta) {
    for (int k = 1; k <= 3; ++k) {
      // chosen moves on when a multiple wins, so the steps build on it: from 1, if 2 wins at k =
      // 1, the next trial is 8 and not 4.
      const double delta = std::ldexp(chosen, k);
      const double e = efficacyOf(delta);
      if (e > best) {
        best = e;
        chosen = delta;
      }
    }
  }
  // Flips one variable at a time and keeps the flip if the efficacy grows. Infinite upper bounds
  // have to be skipped, as the flip multiplies by them.
  for (int j : integerPositions) {
    if (rowUpper[j] == kHgInf || !(rowPoint[j] > feasibilityTol)) continue;
    flipComplementation(j);
    const double e = efficacyOf(chosen);
    if (e > best)
      best = e;
    else
      flipComplementation(j);
  }

  // The chosen cut is computed again in extended precision, because these values enter the row
  // while those of efficacyOf only rank the candidates.
  const HgCDouble sc = HgCDouble(1.0) / chosen;
  const HgCDouble beta = mul(rowRhs, sc);
  const double D = std::floor(static_cast<double>(beta));
  const HgCDouble f0 = beta - D;
  const HgCDouble g = HgCDouble(1.0) / (HgCDouble(1.0) - f0);
  // The cut is multiplied back by delta, so it keeps the scale of the row: the example above ends
  // as 3x + 1.5y <= 3.
  rowRhs = HgCDouble(D * chosen);
  supportIntegral = true;
  coefIntegral = false;
  for (int i = 0; i < rowLength; ++i) {
    if (rowCoef[i] == 0.0) continue;
    if (integerPos[i]) {
      const HgCDouble t = sc * rowCoef[i];
      const HgCDouble d = hgFloor(t + 1e-14);
      const HgCDouble f = t - d;
      HgCDouble a = d;
      if (static_cast<double>(f) > static_cast<double>(f0)) a += mul(f - f0, g);
      rowCoef[i] = static_cast<double>(a * chosen);
    } else if (rowCoef[i] > 0) {
      rowCoef[i] = 0.0;
    } else {
      // Division by delta and multiplication by it cancel out for continuous terms, which leaves
      // just the factor g.
      rowCoef[i] = static_cast<double>(g * rowCoef[i]);
      supportIntegral = false;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Covers

bool HgCutGeneration::determineCover(bool fromLpSolution) {
  if (static_cast<double>(rowRhs) <= 10 * feasibilityTol) return false;
  coverPositions.clear();
  for (int i = 0; i < rowLength; ++i)
    if (integerPos[i] && (!fromLpSolution || rowPoint[i] > feasibilityTol)) coverPositions.push_back(i);
  coverSum = HgCDouble(0.0);
  const uint32_t r = static_cast<uint32_t>(random.integer());
  auto tieHash = [&](int pos) { return HgHashHelpers::pairHash(static_cast<uint32_t>(rowCol[pos]), r); };
  const double b = static_cast<double>(rowRhs);
  int g = 0;
  if (fromLpSolution) {
    auto atUpper = [&](int i) { return rowPoint[i] >= rowUpper[i] - feasibilityTol; };
    // Variables already at their upper bound all join the cover, since they take nothing away from
    // its violation at the LP point.
    auto mid = std::stable_partition(coverPositions.begin(), coverPositions.end(), atUpper);
    g = static_cast<int>(mid - coverPositions.begin());
    for (int k = 0; k < g; ++k) {
      const int i = coverPositions[k];
      coverSum += HgCDouble(rowCoef[i]) * rowUpper[i];
    }
    // The order has tolerances: a merge sort keeps it safe even where it is not transitive.
    std::stable_sort(mid, coverPositions.end(), [&](int i, int j) {
      // Binaries come before general integers, then the larger contribution at the point, then the
      // larger coefficient; the hash settles what is still equal.
      if (rowUpper[i] < 1.5 && rowUpper[j] > 1.5) return true;
      if (rowUpper[i] > 1.5 && rowUpper[j] < 1.5) return false;
      const double ci = rowPoint[i] * rowCoef[i], cj = rowPoint[j] * rowCoef[j];
      if (ci > cj + feasibilityTol) return true;
      if (ci < cj - feasibilityTol) return false;
      if (std::fabs(rowCoef[i] - rowCoef[j]) > feasibilityTol) return rowCoef[i] > rowCoef[j];
      return tieHash(i) > tieHash(j);
    });
  } else {
    const HgNodeQueue& queue = relaxation.ownerMip.mipData->nodeQueue;
    auto nodeCount = [&](int i) {
      const int col = rowCol[i];
      if (col >= numModelCols_) return int64_t{0};
      const bool comp = !complemented.empty() && complemented[i];
      return comp ? queue.upperChangeCount(col) : queue.lowerChangeCount(col);
    };
    std::stable_sort(coverPositions.begin(), coverPositions.end(), [&](int i, int j) {
      // Without an LP solution to follow, variables with a nonzero point come first, then those
      // whose bound was changed more often in the node queue. Columns beyond the model's count as
      // 0.
      const bool pi = rowPoint[i] > feasibilityTol, pj = rowPoint[j] > feasibilityTol;
      if (pi != pj) return pi;
      const int64_t ni = nodeCount(i), nj = nodeCount(j);
      if (ni != nj) return ni > nj;
      return tieHash(i) > tieHash(j);
    });
  }
  // The excess must clear a tolerance relative to the right-hand side, because the lifting
  // functions divide by it or compare with it and a rounding-sized excess would prove nothing.
  const double tau = std::max(std::fabs(b) * feasibilityTol, 10 * feasibilityTol);
  const int n = static_cast<int>(coverPositions.size());
  while (g < n && static_cast<double>(coverSum - b) <= tau) {
    const int i = coverPositions[g];
    coverSum += HgCDouble(rowCoef[i]) * rowUpper[i];
    ++g;
  }
  if (g == 0) return false;
  coverExcess = coverSum - b;
  if (static_cast<double>(coverExcess) <= tau) return false;
  coverPositions.resize(g);
  return true;
}

// Lifts a cover of an all-binary row. It looks for a level abar at which the cover coefficients,
// each cut down to abar, add up to the right-hand side, and reads the lifted coefficients off the
// prefix sums of the cut-down values.
void HgCutGeneration::separateLiftedKnapsackCover() {
  std::sort(coverPositions.begin(), coverPositions.end(), [&](int i, int j) { return rowCoef[i] > rowCoef[j]; });
  const int r = static_cast<int>(coverPositions.size());
  auto coef = [&](int k) { return rowCoef[coverPositions[k - 1]]; };  // 1-based, descending
  HgCDouble mu = coverExcess;
  HgCDouble abar(0.0);
  bool found = false;
  // Lowers the level from one sorted coefficient to the next until the excess is used up. For a
  // cover 5, 4, 3 and a right-hand side of 9 the excess is 3: the first step takes 1, and the
  // remaining 2 spread over two items give abar = 4 - 2/2 = 3.
  for (int j = 1; j < r; ++j) {
    const HgCDouble step = (HgCDouble(coef(j)) - coef(j + 1)) * static_cast<double>(j);
    if (static_cast<double>(mu) > static_cast<double>(step)) {
      mu -= step;
      continue;
    }
    abar = HgCDouble(coef(j)) - mu / static_cast<double>(j);
    found = true;
    break;
  }
  if (!found) abar = static_cast<double>(mu) > 0 ? rowRhs / static_cast<double>(r) : HgCDouble(coef(r));
  const double ab = static_cast<double>(abar);
  std::vector<double> S(r + 1, 0.0);
  HgCDouble acc(0.0);
  int largeCount = 0;
  std::vector<uint8_t> inCover(rowLength, 0);
  for (int k = 1; k <= r; ++k) {
    acc += std::min(coef(k), ab);
    S[k] = static_cast<double>(acc);
    if (coef(k) > ab + feasibilityTol) ++largeCount;
    inCover[coverPositions[k - 1]] = 1;
  }
  // Not all r cover members can be 1 together, which gives r - 1.
  rowRhs = HgCDouble(static_cast<double>(r - 1));
  bool halfStep = false;
  for (int i = 0; i < rowLength; ++i) {
    const double a = rowCoef[i];
    if (a == 0.0) continue;
    if (inCover[i] && !(a > ab + feasibilityTol)) {
      rowCoef[i] = 1.0;
      continue;
    }
    const double ratio = a / ab;
    const double h = std::floor(ratio + 0.5);
    double d = 0.0;
    // A coefficient that is a multiple h of abar, with h below the number of cover members above
    // abar, earns an extra half. In the example a 3 outside the cover gets 0.5.
    if (h != 0 && std::fabs(ratio - h) * std::max(ab, 1.0) <= zeroTol && h < largeCount) d = 0.5;
    int l = static_cast<int>(std::max(h - 1.0, 0.0));
    while (l < r && S[l + 1] + feasibilityTol < a) ++l;
    if (d != 0.0) halfStep = true;
    rowCoef[i] = l + d;
  }
  if (halfStep) {
    // Doubling both sides makes the halves whole, so the claim of integral coefficients below
    // holds.
    rowRhs *= 2.0;
    for (int i = 0; i < rowLength; ++i) rowCoef[i] *= 2.0;
  }
  supportIntegral = true;
  coefIntegral = true;
}

// Lifts a cover of a row with binaries and continuous terms. Cover members get min(excess, a), and
// the rest get a stepwise function of the prefix sums S; negative continuous terms are carried
// over unchanged.
bool HgCutGeneration::separateLiftedMixedBinaryCover() {
  supportIntegral = false;
  coefIntegral = false;
  if (rowLength == 0) return false;
  std::vector<uint8_t> inCover(rowLength, 0);
  for (int i : coverPositions) inCover[i] = 1;
  std::sort(coverPositions.begin(), coverPositions.end(), [&](int i, int j) { return rowCoef[i] > rowCoef[j]; });
  const double lambda = static_cast<double>(coverExcess);
  std::vector<double> S;
  HgCDouble acc(0.0);
  for (int i : coverPositions) {
    // Only members larger than the excess shape the lifting function. The descending order allows
    // the loop to stop at the first smaller one, and without any such member there is no cut.
    if (!(static_cast<double>(HgCDouble(rowCoef[i]) - coverExcess) > zeroTol)) break;
    acc += rowCoef[i];
    S.push_back(static_cast<double>(acc));
  }
  const int n = static_cast<int>(S.size());
  if (n == 0) return false;
  supportIntegral = true;
  rowRhs = -coverExcess;
  for (int i = 0; i < rowLength; ++i) {
    const double a = rowCoef[i];
    if (integerPos[i]) {
      if (inCover[i]) {
        rowCoef[i] = std::min(lambda, a);
        rowRhs += rowCoef[i];
      } else {
        // phi alternates between flat parts and parts of slope 1. For a cover 5, 4 with excess 2,
        // S is 5, 9: a = 3 gives 0, a = 4 gives 2 + (4 - 5) = 1, and a = 10, beyond the last sum,
        // gives 4 + (10 - 9) = 5.
        HgCDouble phi(0.0);
        for (int k = 1; k <= n; ++k) {
          const double sk = S[k - 1];
          if (static_cast<double>(HgCDouble(sk) - coverExcess) >= a) {
            phi = coverExcess * static_cast<double>(k - 1);
            break;
          }
          if (sk >= a) {
            phi = coverExcess * static_cast<double>(k) + (HgCDouble(a) - sk);
            break;
          }
          if (k == n) {
            phi = coverExcess * static_cast<double>(n) + (HgCDouble(a) - sk);
            break;
          }
        }
        rowCoef[i] = static_cast<double>(phi);
      }
    } else if (a < 0) {
      supportIntegral = false;
    } else {
      rowCoef[i] = 0.0;
    }
  }
  return true;
}

// Lifts a cover with general integers around one selected cover item l. Worked through below for
// 3x + 4y <= 8 with x <= 2 and y <= 1: the excess is 2, and with x as item l the result is 2x + 2y
// <= 4.
bool HgCutGeneration::separateLiftedMixedIntegerCover() {
  supportIntegral = false;
  coefIntegral = false;
  std::vector<uint8_t>& inCover = liftScratch.inCover;
  inCover.assign(rowLength, 0);
  for (int i : coverPositions) inCover[i] = 1;
  std::sort(coverPositions.begin(), coverPositions.end(), [&](int i, int j) { return rowCoef[i] > rowCoef[j]; });
  const int r = static_cast<int>(coverPositions.size());
  if (r == 0) return false;
  const HgCDouble lambda = coverExcess;
  std::vector<HgCDouble>& U = liftScratch.U;
  std::vector<HgCDouble>& W = liftScratch.W;
  U.assign(r + 1, HgCDouble(0.0));
  W.assign(r + 1, HgCDouble(0.0));
  for (int k = 0; k < r; ++k) {
    const int i = coverPositions[k];
    U[k + 1] = U[k] + rowUpper[i];
    W[k + 1] = W[k] + HgCDouble(rowCoef[i]) * rowUpper[i];
  }
  const double ft = feasibilityTol;
  double bestValue = 0.0;
  int l = -1, p = -1;
  bool F = true;
  for (int k = 0; k < r; ++k) {
    const int i = coverPositions[k];
    const double ak = rowCoef[i], uk = rowUpper[i];
    const bool atBound = rowPoint[i] >= uk - ft;
    // Items below their upper bound are preferred: the first one found replaces a choice at its
    // bound whatever the values, and from then on items at their bound are skipped.
    if (atBound && !F) continue;
    const HgCDouble excess = HgCDouble(ak) * uk - lambda;
    if (!(static_cast<double>(excess) > 10 * ft) || std::fabs(ak) < 1000 * ft) continue;
    const HgCDouble q = excess / ak;
    const double qd = static_cast<double>(q);
    const double f = std::fabs(static_cast<double>(q - std::trunc(qd)));
    // An item whose quotient is integral leaves no remainder to round with, so it cannot serve as
    // l.
    if (!(std::min(f, 1.0 - f) > ft)) continue;
    const double cq = static_cast<double>(hgCeil(q));
    const double m = ak * (uk - cq + 1);
    // leading sorted items with coefficient >= m
    int lo = 0, hi = r;
    // The binary search relies on the descending sort and counts the leading items with
    // coefficient at least m.
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (rowCoef[coverPositions[mid]] >= m)
        lo = mid + 1;
      else
        hi = mid;
    }
    const int pk = lo;
    const double v = static_cast<double>(HgCDouble(ak) * cq + W[pk] - (k < pk ? ak * uk : 0.0));
    if (v > bestValue) {
      l = k;
      p = pk;
      bestValue = v;
      F = atBound;
    } else if (!atBound && F) {
      l = k;
      p = pk;
      bestValue = v;
      F = false;
    }
  }
  if (l == -1) return false;
  const int li = coverPositions[l];
  const double al = rowCoef[li], ul = rowUpper[li];
  // C': the first p sorted items without l, with its prefix sums
  std::vector<int>& cPrime = liftScratch.cPrime;
  cPrime.clear();
  for (int k = 0; k < p; ++k)
    if (k != l) cPrime.push_back(coverPositions[k]);
  const int n = static_cast<int>(cPrime.size());
  // The loop below rewrites coefficients in place: the lifting reads the original ones.
  std::vector<double>& cPrimeCoef = liftScratch.cPrimeCoef;
  std::vector<double>& cPrimeUpper = liftScratch.cPrimeUpper;
  cPrimeCoef.resize(n);
  cPrimeUpper.resize(n);
  for (int k = 0; k < n; ++k) {
    cPrimeCoef[k] = rowCoef[cPrime[k]];
    cPrimeUpper[k] = rowUpper[cPrime[k]];
  }
  std::vector<HgCDouble>& Up = liftScratch.Up;
  std::vector<HgCDouble>& Wp = liftScratch.Wp;
  Up.assign(n + 1, HgCDouble(0.0));
  Wp.assign(n + 1, HgCDouble(0.0));
  for (int k = 0; k < n; ++k) {
    const int i = cPrime[k];
    Up[k + 1] = Up[k] + rowUpper[i];
    Wp[k + 1] = Wp[k] + HgCDouble(rowCoef[i]) * rowUpper[i];
  }
  const HgCDouble mu = HgCDouble(al) * ul - lambda;
  const HgCDouble q = mu / al;
  // The remainder of mu after whole multiples of al. In the example mu = 3 * 2 - 2 = 4, the
  // quotient is 1.33, rho = 1, T = 0 and delta = 2. Rounding can push rho just below 0, hence the
  // clamp that follows.
  HgCDouble rho = mu - HgCDouble(al) * static_cast<double>(hgFloor(q));
  if (static_cast<double>(rho) < 0) rho = HgCDouble(0.0);
  const double T = ul - static_cast<double>(hgCeil(q));
  const double t1 = T + 1;
  const HgCDouble M = HgCDouble(al) * t1;
  const double kLow = -(T + 1);
  supportIntegral = true;
  coefIntegral = false;
  // Base value of the right-hand side, -2 in the example; each cover item then adds its lifted
  // coefficient times its upper bound, here 2 * 2 and 2 * 1, which gives 4.
  rowRhs = rho * T - lambda;
  const HgCDouble delta = HgCDouble(al) - rho;
  for (int i = 0; i < rowLength; ++i) {
    const double a = rowCoef[i];
    if (a == 0.0) continue;
    if (!integerPos[i]) {
      if (a < 0)
        supportIntegral = false;
      else
        rowCoef[i] = 0.0;
      continue;
    }
    if (inCover[i]) {
      // Default for a cover coefficient beyond the last step of the loop. In the example the 4
      // falls through to it and gets 2 * 1, while the 3 stops at k = -1 with the same value.
      HgCDouble psi = delta * (-kLow);
      for (double k = std::min(std::trunc(-a / al), -1.0); k >= kLow; k -= 1.0) {
        if (-a >= static_cast<double>(HgCDouble(al) * k + rho)) {
          psi = HgCDouble(a) + rho * (k + 1);
          break;
        }
        if (-a >= al * k) {
          psi = delta * (-k);
          break;
        }
      }
      rowCoef[i] = static_cast<double>(psi);
      rowRhs += psi * rowUpper[i];
      continue;
    }
    bool done = false;
    HgCDouble phi(0.0);
    for (int k = 0; k < n && !done; ++k) {
      const double ubound = cPrimeUpper[k];
      if (ubound < 0) continue;
      const double ai = cPrimeCoef[k];
      for (double mm = 0; mm <= ubound && !done; mm += 1.0) {
        const HgCDouble I = Wp[k] + HgCDouble(ai) * (mm + 1) - M;
        const double X = static_cast<double>((Up[k] + mm) * t1);
        if (a <= static_cast<double>(I)) {
          phi = delta * X;
          done = true;
          break;
        }
        // Starts one step before the estimate, so that rounding in the division cannot skip the
        // piece that holds a.
        for (double j = std::trunc(static_cast<double>((HgCDouble(a) - I) / al)) - 1; j <= T; j += 1.0) {
          if (a <= static_cast<double>(I + HgCDouble(al) * j + rho)) {
            phi = delta * (j + X);
            done = true;
            break;
          }
          j += 1.0;
          if (a <= static_cast<double>(I + HgCDouble(al) * j)) {
            phi = (HgCDouble(a) - I) + delta * X - rho * j;
            done = true;
            break;
          }
          j -= 1.0;
        }
      }
    }
    if (!done) {
      const HgCDouble I = Wp[n];
      const double X = static_cast<double>(Up[n] * t1);
      // Beyond all C' items the pattern repeats without end. al is positive, so the bounds grow
      // past a and the loop stops.
      for (double j = std::trunc(static_cast<double>((HgCDouble(a) - I) / al)) - 1;; j += 1.0) {
        if (a <= static_cast<double>(I + HgCDouble(al) * j + rho)) {
          phi = delta * (j + X);
          break;
        }
        if (a <= static_cast<double>(I + HgCDouble(al) * (j + 1))) {
          phi = (HgCDouble(a) - I) + delta * X - rho * (j + 1);
          break;
        }
      }
    }
    rowCoef[i] = static_cast<double>(phi);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Choosing between cover and c-MIR

bool HgCutGeneration::tryGenerateCut(std::vector<int>& inds, std::vector<double>& vals, bool unboundedIntegerFound,
                                     bool generalIntegerFound, bool continuousFound, double efficacyThreshold,
                                     bool singleDelta, bool rejectWeakCover, bool fromLpSolution) {
  // Covers multiply by rowUpper, so a row with an unbounded integer goes straight to c-MIR.
  if (unboundedIntegerFound) return cmirCutGenerationHeuristic(efficacyThreshold, singleDelta);
  // Kept buffers: a round tries thousands of base rows.
  std::vector<double>& coefCopy = tryScratch.coef;
  std::vector<int>& colCopy = tryScratch.col;
  std::vector<uint8_t>& complementedCopy = tryScratch.complemented;
  std::vector<double>& pointCopy = tryScratch.point;
  // The lifting overwrites the caller's vectors, and c-MIR changes rowPoint, complemented and
  // rowRhs. These copies allow both to start from the same row.
  coefCopy.assign(rowCoef, rowCoef + rowLength);
  colCopy.assign(rowCol, rowCol + rowLength);
  complementedCopy = complemented;
  pointCopy = rowPoint;
  const HgCDouble rhsCopy = rowRhs;
  bool coverKept = false;
  HgCDouble coverRhs(0.0);
  bool coverSupportIntegral = false, coverCoefIntegral = false;
  double threshold = efficacyThreshold;
  // The lifting functions assume the integer terms of the row have positive coefficients.
  bool integersPositive = true;
  for (int i = 0; i < rowLength; ++i)
    if (integerPos[i] && rowCoef[i] <= 0) integersPositive = false;
  if (integersPositive && static_cast<double>(rowRhs) > 10 * feasibilityTol && determineCover(fromLpSolution)) {
    bool produced;
    if (!continuousFound) {
      if (generalIntegerFound) {
        produced = separateLiftedMixedIntegerCover();
      } else {
        separateLiftedKnapsackCover();
        produced = true;
      }
    } else {
      produced = generalIntegerFound ? separateLiftedMixedIntegerCover() : separateLiftedMixedBinaryCover();
    }
    if (produced) {
      double violation = -static_cast<double>(rowRhs), norm = 0.0;
      for (int i = 0; i < rowLength; ++i) updateViolationAndNorm(i, rowCoef[i], violation, norm);
      const double efficacy = violation / std::sqrt(norm);
      if (!(rejectWeakCover && efficacy <= efficacyThreshold)) {
        coverKept = true;
        // c-MIR has to beat the cover by the base threshold: with 0.00001 and a cover efficacy of
        // 0.2 it needs more than 0.20001.
        threshold = efficacyThreshold + efficacy;
        coverRhs = rowRhs;
        coverSupportIntegral = supportIntegral;
        coverCoefIntegral = coefIntegral;
      }
    }
    rowRhs = rhsCopy;
  }
  // The cover functions may have rewritten the caller's row in place: c-MIR works on the copies.
  rowCoef = coefCopy.data();
  rowCol = colCopy.data();
  if (cmirCutGenerationHeuristic(threshold, singleDelta)) {
    // The caller's old buffers become the next call's copies.
    vals.swap(coefCopy);
    inds.swap(colCopy);
    rowCoef = vals.data();
    rowCol = inds.data();
    return true;
  }
  // The lifted cover still lies in the caller's vectors, so just the state that c-MIR changed has
  // to be put back.
  if (coverKept) {
    rowRhs = coverRhs;
    supportIntegral = coverSupportIntegral;
    coefIntegral = coverCoefIntegral;
    rowPoint = pointCopy;
    complemented = complementedCopy;
    rowCoef = vals.data();
    rowCol = inds.data();
    return true;
  }
  // rowCoef and rowCol still point at the scratch copies here, so the row must not be used after a
  // failure.
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Postprocessing and entry points

bool HgCutGeneration::postprocessCut() {
  const double rhsValue = static_cast<double>(rowRhs);
  if (-zeroTol < rhsValue && rhsValue < 0) rowRhs = HgCDouble(0.0);
  // A cut known to have integral coefficients on integral columns needs no scaling or rounding.
  if (supportIntegral && coefIntegral) {
    removeZeroCoefficients();
    return true;
  }
  supportIntegral = true;
  if (rowLength == 0) return false;
  double maxAbs = 0.0;
  for (int i = 0; i < rowLength; ++i) maxAbs = std::max(maxAbs, std::fabs(rowCoef[i]));
  const double threshold = 100 * feasibilityTol * std::max(maxAbs, 0.001);
  const HgDomain& global = relaxation.ownerMip.mipData->domain;
  for (int i = rowLength - 1; i >= 0; --i) {
    const double a = rowCoef[i];
    if (a == 0.0) continue;
    if (std::fabs(a) <= threshold) {
      // A small term is replaced by its minimum over the global bounds, which keeps the inequality
      // valid: 0.000001x with x >= 2 lowers the right-hand side by 0.000002. Without a finite
      // bound on that side the cut is given up.
      const double b = a < 0 ? global.colUpper[rowCol[i]] : global.colLower[rowCol[i]];
      if (std::isinf(b)) return false;
      rowRhs -= HgCDouble(a) * b;
      rowCoef[i] = 0.0;
    } else if (supportIntegral && !isIntegralColumn(rowCol[i])) {
      supportIntegral = false;
    }
  }
  removeZeroCoefficients();
  if (rowLength == 0) return false;
  if (!supportIntegral) {
    // Taking off zeroTol keeps a largest coefficient that is an exact power of two from being
    // halved once more: 4 ends at 1 instead of 0.5.
    scale(maxAbs - zeroTol);
    return true;
  }
  const double s = HgIntegers::integralScale(rowCoef, rowLength, feasibilityTol, zeroTol);
  // 0 means that no scale was found. Up to 2^52 the rounded coefficients are exactly representable
  // as doubles.
  if (s != 0.0 && s * std::max(maxAbs, 1.0) <= 0x1p52) {
    rowRhs *= s;
    for (int i = 0; i < rowLength; ++i) {
      const HgCDouble as = HgCDouble(rowCoef[i]) * s;
      const double r = roundAway(static_cast<double>(as));
      // Rounding a coefficient changes the term by residual * x, so the minimum of that part moves
      // to the right-hand side: a negative residual needs the upper bound, any other the lower
      // one.
      const HgCDouble residual = as - r;
      const double res = static_cast<double>(residual);
      const double b = res < 0 ? global.colUpper[rowCol[i]] : global.colLower[rowCol[i]];
      if (std::isinf(b)) return false;
      rowRhs -= residual * b;
      rowCoef[i] = r;
    }
    // With integral coefficients on integral variables the left side is an integer, so 7.6 can
    // drop to 7. The tolerance keeps a value just below an integer from losing a whole unit.
    rowRhs = hgFloor(rowRhs + feasibilityTol);
    // If the scaled coefficients are so large that the tolerance on the variables could amount to
    // half a unit, the cut is not marked integral and is scaled by its smallest coefficient
    // instead.
    if (roundAway(maxAbs * s) * s * feasibilityTol < 0.5) {
      coefIntegral = true;
      removeZeroCoefficients();
      return true;
    }
  }
  double minAbs = kHgInf;
  for (int i = 0; i < rowLength; ++i)
    if (rowCoef[i] != 0.0) minAbs = std::min(minAbs, std::fabs(rowCoef[i]));
  removeZeroCoefficients();
  if (rowLength == 0) return false;
  scale(minAbs - zeroTol);
  return true;
}

// Sums in extended precision, because terms that nearly cancel could otherwise hide or fake a
// violation of this size.
bool HgCutGeneration::violatedAtLpPoint(const std::vector<int>& inds, const std::vector<double>& vals,
                                        double rhs) const {
  const std::vector<double>& x = relaxation.getSolution().col_value;
  HgCDouble violation(-rhs);
  for (size_t k = 0; k < inds.size(); ++k) violation += HgCDouble(vals[k]) * x[inds[k]];
  return static_cast<double>(violation) > 10 * feasibilityTol;
}

bool HgCutGeneration::addToPool(std::vector<int>& inds, std::vector<double>& vals, double& rhs, bool fromConflict) {
  const HgMipSolver& mip = relaxation.ownerMip;
  const int len = static_cast<int>(inds.size());
  // Tightening works on the arrays and rhs in place, so it has to come before the values are
  // handed to the pool.
  mip.mipData->domain.tightenCoefficients(inds.data(), vals.data(), len, rhs);
  return pool.addCut(mip, inds.data(), vals.data(), len, rhs, supportIntegral && coefIntegral, true, true,
                     fromConflict) != -1;
}

bool HgCutGeneration::generateCut(HgTransformedLp& transformedLp, std::vector<int>& inds, std::vector<double>& vals,
                                  double& rhs, bool singleDelta) {
  bool integersPositive = true;
  if (!transformedLp.transform(vals, rowUpper, rowPoint, inds, rhs, integersPositive, false)) return false;
  rowCoef = vals.data();
  rowCol = inds.data();
  rowLength = static_cast<int>(inds.size());
  rowRhs = HgCDouble(rhs);
  complemented.clear();
  bool unbounded = false, general = false, continuous = false;
  if (!preprocessBaseInequality(unbounded, general, continuous)) return false;
  // Covers need positive integer coefficients, so the others are flipped first. With an unbounded
  // integer this is left out: a flip needs a finite upper bound, and covers are not tried then
  // anyway.
  if (!unbounded && !integersPositive) {
    complemented.resize(rowLength, 0);
    for (int i = 0; i < rowLength; ++i)
      if (rowCoef[i] <= 0 && integerPos[i]) flipComplementation(i);
  }
  if (!tryGenerateCut(inds, vals, unbounded, general, continuous, 10 * feasibilityTol, singleDelta, true, true))
    return false;
  // Flips are undone before zeros are removed, as the removal would put rowUpper and complemented
  // out of step with the coefficients.
  removeComplementation();
  removeZeroCoefficients();
  rhs = static_cast<double>(rowRhs);
  vals.resize(rowLength);
  inds.resize(rowLength);
  if (!transformedLp.untransform(vals, inds, rhs, false)) return false;
  // untransform may have resized the vectors, so pointers and length are taken afresh.
  rowCoef = vals.data();
  rowCol = inds.data();
  rowLength = static_cast<int>(inds.size());
  rowRhs = HgCDouble(rhs);
  if (!postprocessCut()) return false;
  rhs = static_cast<double>(rowRhs);
  vals.resize(rowLength);
  inds.resize(rowLength);
  // Checked again on the final numbers, since mapping back and postprocessing may have weakened
  // the cut.
  if (!violatedAtLpPoint(inds, vals, rhs)) return false;
  return addToPool(inds, vals, rhs, false);
}

// Takes a row that is already a cut over the model's columns, so it neither transforms nor
// separates. coefIntegral starts false to make postprocessCut do its full work, and inds, vals and
// rhs are changed even when it fails.
bool HgCutGeneration::finalizeAndAddCut(std::vector<int>& inds, std::vector<double>& vals, double& rhs) {
  complemented.clear();
  rowCoef = vals.data();
  rowCol = inds.data();
  rowLength = static_cast<int>(inds.size());
  supportIntegral = true;
  coefIntegral = false;
  rowRhs = HgCDouble(rhs);
  for (int i = rowLength - 1; i >= 0; --i) {
    if (rowCoef[i] == 0.0) {
      --rowLength;
      rowCoef[i] = rowCoef[rowLength];
      rowCol[i] = rowCol[rowLength];
    } else if (!isIntegralColumn(rowCol[i])) {
      supportIntegral = false;
    }
  }
  vals.resize(rowLength);
  inds.resize(rowLength);
  rowCoef = vals.data();
  rowCol = inds.data();
  if (!postprocessCut()) return false;
  rhs = static_cast<double>(rowRhs);
  vals.resize(rowLength);
  inds.resize(rowLength);
  if (!violatedAtLpPoint(inds, vals, rhs)) return false;
  return addToPool(inds, vals, rhs, false);
}

// Builds a cut from a row that the local bounds make infeasible. The shift uses the global bounds,
// which is what makes the result valid beyond this node; the local bounds just supply the point
// that steers the cover and the divisor.
bool HgCutGeneration::generateConflict(HgDomain& localDomain, std::vector<int>& inds, std::vector<double>& vals,
                                       double& rhs) {
  const HgDomain& global = relaxation.ownerMip.mipData->domain;
  rowCoef = vals.data();
  rowCol = inds.data();
  rowLength = static_cast<int>(inds.size());
  rowRhs = HgCDouble(rhs);
  complemented.assign(rowLength, 0);
  rowUpper.resize(rowLength);
  rowPoint.resize(rowLength);
  double activity = 0.0;
  for (int i = 0; i < rowLength; ++i) {
    const int c = rowCol[i];
    const double L = global.colLower[c], U = global.colUpper[c];
    const double l = localDomain.colLower[c], u = localDomain.colUpper[c];
    rowUpper[i] = U - L;
    // The point takes for each variable the local bound that minimises the row's activity, held
    // within the global bounds.
    double x = rowCoef[i] < 0 ? std::min(u, U) : std::max(l, L);
    if (rowCoef[i] < 0 && U < kHgInf) {
      // For -2x with global bounds [0, 5] and a local upper bound of 3, the right-hand side grows
      // by 10, the coefficient becomes 2 and the point is 5 - 3 = 2.
      rowRhs -= HgCDouble(rowCoef[i]) * U;
      rowCoef[i] = -rowCoef[i];
      complemented[i] = 1;
      x = U - x;
    } else {
      if (L == -kHgInf) return false;
      rowRhs -= HgCDouble(rowCoef[i]) * L;
      x -= L;
    }
    rowPoint[i] = x;
    activity += rowCoef[i] * x;
  }
  const double r = static_cast<double>(rowRhs);
  // The point violates the row, so it is shrunk until the row holds with equality: activity 12
  // against 9 scales each entry by 0.75.
  if (activity > r)
    for (int i = 0; i < rowLength; ++i) rowPoint[i] *= r / activity;
  bool unbounded = false, general = false, continuous = false;
  if (!preprocessBaseInequality(unbounded, general, continuous)) return false;
  // A weak cover is accepted here, and the cover order follows the node queue counts instead of an
  // LP solution.
  if (!tryGenerateCut(inds, vals, unbounded, general, continuous, feasibilityTol, false, false, false)) return false;
  if (!complemented.empty()) {
    // Reverses the shift by hand: a(U - x) gives -ax and takes aU off the right-hand side, while
    // a(x - L) adds aL. It has to run before postprocessCut, which reorders the columns without
    // moving complemented.
    for (int i = 0; i < rowLength; ++i) {
      const int c = rowCol[i];
      if (complemented[i]) {
        rowRhs -= HgCDouble(rowCoef[i]) * global.colUpper[c];
        rowCoef[i] = -rowCoef[i];
      } else {
        rowRhs += HgCDouble(rowCoef[i]) * global.colLower[c];
      }
    }
  }
  if (!postprocessCut()) return false;
  vals.resize(rowLength);
  inds.resize(rowLength);
  rhs = static_cast<double>(rowRhs);
  // The LP point is not consulted: the cut is aimed at the local domain and may well hold there.
  return addToPool(inds, vals, rhs, true);
}

}  // namespace vavo
