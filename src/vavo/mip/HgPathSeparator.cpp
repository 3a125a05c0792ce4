// The path-aggregation separator: row states, substitution rows of continuous columns, the lists
// of rows that can continue a path, the paths themselves and the combination of a path's
// aggregations.
#include "vavo/mip/HgPathSeparator.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/mip/HgCutGeneration.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgLpAggregator.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgTransformedLp.hpp"

namespace vavo {

namespace {

// Also the size of the path array; the path loop stops as soon as the array is full, which keeps
// the next write in range.
constexpr int kMaxPathLength = 6;

}  // namespace

// Working arrays of the combinations of one call: `position` maps a column or slack index to its
// place in the union (-1 outside), reset after every combination.
struct HgPathSeparator::CombineScratch {
  // Sized for columns plus rows: an index of numCol or more stands for the slack of row index -
  // numCol.
  std::vector<int> position;
  std::vector<double> upper, solval, rhsList;
  std::vector<int> unionCols;
  std::vector<double> unionSolval;
  std::vector<uint8_t> unionIntegral;
  // Per union entry, the coefficient of the combined inequality and the largest fractional part
  // seen so far.
  std::vector<double> Acoef, Bfrac;
  // Running sums per integral entry: right-hand side steps times rounded-down coefficients, and
  // the steps alone.
  std::vector<HgCDouble> Csum, Dsum;
  std::vector<int> cutInds;
  std::vector<double> cutVals;
};

// Seeds the generator that pickRow draws its starting offsets from, so the row choices depend on
// the random_seed option.
HgPathSeparator::HgPathSeparator(const HgMipSolver& mip, const char* name) : HgSeparator(mip, name) {
  random.setSeed(static_cast<uint32_t>(mip.options.random_seed));
}

// Grows a path from each usable row in turn. It repeatedly picks a continuous column away from its
// bounds in the current aggregation, adds a row that cancels it, and tries to generate cuts at
// every stage. If a path collected several aggregations, they are finally combined by
// combineAggregations.
void HgPathSeparator::separateLpSolution(HgLpRelaxation& lp, HgLpAggregator& aggregator,
                                         HgTransformedLp& transformedLp, HgCutPool& cutPool) {
  const HgMipSolver& mip = mipSolver;
  HgMipSolverData& data = *mip.mipData;
  if (data.checkLimits(0)) return;
  const double feastol = data.feasibilityTolerance;
  const double epsilon = data.smallValueTolerance;
  const HgLp& lpModel = lp.getLp();
  const HgLp& model = *mip.model;
  const int numCol = lp.numCols(), numRow = lp.numRows();
  const std::vector<double>& rowValue = lp.getSolution().row_value;
  const std::vector<double>& rowDual = lp.getSolution().row_dual;
  const HgSparseMatrix& A = lpModel.a_matrix_;
  auto isIntegral = [&](int col) { return model.integrality_[col] != HgVarType::kContinuous; };

  // 0 marks an equality, 1 a row tight at its upper side, -1 one tight at its lower side, and -2 a
  // row that paths do not use. For 2 <= ax <= 10 with activity 10 the slacks are 8 and 0, which
  // gives 1.
  std::vector<int8_t> rowState(numRow);
  for (int i = 0; i < numRow; ++i) {
    const double l = lpModel.row_lower_[i], u = lpModel.row_upper_[i];
    if (l == u) {
      rowState[i] = 0;
      continue;
    }
    const double lowerSlack = l == -kHgInf ? kHgInf : rowValue[i] - l;
    const double upperSlack = u == kHgInf ? kHgInf : u - rowValue[i];
    if (lowerSlack > feastol && upperSlack > feastol)
      rowState[i] = -2;
    else
      rowState[i] = upperSlack > lowerSlack ? -1 : 1;
  }
  // An open column is continuous with a nonzero boundDist entry; these are the columns a path
  // tries to cancel.
  auto isOpen = [&](int col) { return !isIntegral(col) && transformedLp.boundDist[col] != 0.0; };
  // Number of open columns in each row. The nonzero total gathered alongside bounds the length of
  // both row lists built later.
  std::vector<int> contCount(numRow, 0);
  int openNonzeros = 0;
  for (int col : data.continuousCols) {
    if (transformedLp.boundDist[col] == 0.0) continue;
    openNonzeros += A.start_[col + 1] - A.start_[col];
    for (int k = A.start_[col]; k < A.start_[col + 1]; ++k) ++contCount[A.index_[k]];
  }
  std::vector<std::pair<int, double>> substitution(numCol, std::make_pair(-1, 0.0));
  // An equality with exactly one open column can eliminate that column without bringing in another
  // open one. The first such row becomes the column's substitution row and gets state -2, so no
  // path starts at it or continues with it. A further row for the same column keeps state 0 and
  // stays available.
  for (int i = 0; i < numRow; ++i) {
    if (rowState[i] != 0 || contCount[i] != 1) continue;
    int len;
    const int* inds;
    const double* vals;
    lp.rowOrigins[i].get(mip, len, inds, vals);
    for (int k = 0; k < len; ++k) {
      if (!isOpen(inds[k])) continue;
      if (substitution[inds[k]].first == -1) {
        substitution[inds[k]] = std::make_pair(i, vals[k]);
        rowState[i] = -2;
      }
      break;
    }
  }
  // Rows that can cancel a column, split by the sign of the column's coefficient in the
  // aggregation. Each column owns a half-open slice of both lists. An equality enters both; other
  // rows enter one, chosen by state and sign, so a row in state 1 with a = -2 goes to
  // negativeList.
  std::vector<std::pair<int, double>> negativeList, positiveList;
  negativeList.reserve(openNonzeros);
  positiveList.reserve(openNonzeros);
  std::vector<std::pair<int, int>> negativeRange(numCol, std::make_pair(0, 0)), positiveRange(numCol, std::make_pair(0, 0));
  for (int col : data.continuousCols) {
    // Columns skipped here keep the empty range (0, 0), so they yield no candidates.
    if (transformedLp.boundDist[col] == 0.0 || substitution[col].first != -1) continue;
    negativeRange[col].first = static_cast<int>(negativeList.size());
    positiveRange[col].first = static_cast<int>(positiveList.size());
    for (int k = A.start_[col]; k < A.start_[col + 1]; ++k) {
      const int row = A.index_[k];
      const double a = A.value_[k];
      switch (rowState[row]) {
        case 0:
          negativeList.emplace_back(row, a);
          positiveList.emplace_back(row, a);
          break;
        case 1:
          (a < 0 ? negativeList : positiveList).emplace_back(row, a);
          break;
        case -1:
          (a > 0 ? negativeList : positiveList).emplace_back(row, a);
          break;
        default:
          break;
      }
    }
    negativeRange[col].second = static_cast<int>(negativeList.size());
    positiveRange[col].second = static_cast<int>(positiveList.size());
  }

  HgCutGeneration cutGen(lp, cutPool);
  std::vector<int> inds;
  std::vector<double> vals;
  // Collected aggregations keep their vectors from path to path; `numCollected` counts the live ones.
  std::vector<Aggregation> collected;
  size_t numCollected = 0;
  CombineScratch scratch;
  scratch.position.assign(numCol + numRow, -1);
  int path[kMaxPathLength];
  int pathLength = 0;
  auto onPath = [&](int row) { return std::find(path, path + pathLength, row) != path + pathLength; };
  auto rangeHasNewRow = [&](const std::vector<std::pair<int, double>>& list, std::pair<int, int> range) {
    // A column lists a row at most once, so more entries than path rows must include one that is
    // not on the path.
    if (range.second - range.first > pathLength) return true;
    for (int k = range.first; k < range.second; ++k)
      if (!onPath(list[k].first)) return true;
    return false;
  };
  // A row of the column's list to continue with: weight -v / a within [feastol, 1 / feastol].
  auto pickRow = [&](const std::vector<std::pair<int, double>>& list, std::pair<int, int> range, double v, int& row,
                     double& weight) {
    const int count = range.second - range.first;
    if (count <= 0) return false;
    // Starts at a random entry and wraps around, so every entry is tried once: with count 3 and
    // offset 2 the order is 2, 0, 1.
    const int offset = count >= 2 ? random.integer(count) : 0;
    for (int t = 0; t < count; ++t) {
      const auto& entry = list[range.first + (offset + t) % count];
      if (onPath(entry.first)) continue;
      // This weight cancels the column: v = -3 and a coefficient of 1.5 give weight 2, and -3 + 2
      // * 1.5 = 0. Extreme weights are skipped because they would blow up or wipe out the added
      // row numerically.
      const double w = -v / entry.second;
      if (std::fabs(w) < feastol || std::fabs(w) > 1 / feastol) continue;
      row = entry.first;
      weight = w;
      return true;
    }
    return false;
  };

  for (int start = 0; start < numRow; ++start) {
    // Returning here leaves the aggregator empty, as every attempt ends by clearing it.
    if (start % 256 == 0 && data.checkLimits(0)) return;
    if (rowState[start] == -2) continue;
    double weights[2];
    // Chooses which sign of the start row is tried first; for an equality the row dual decides.
    if (rowState[start] == 1 || (rowState[start] == 0 && !(rowDual[start] > epsilon))) {
      weights[0] = 1;
      weights[1] = -1;
    } else {
      weights[0] = -1;
      weights[1] = 1;
    }
    // The opposite sign is worth trying only if it opens other continuations. Negating the row
    // flips the coefficient signs and swaps the two lists, so the flag is set when the first stage
    // meets a column whose other list offers a row besides the start row.
    bool retry = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt == 1 && !retry) break;
      retry = false;
      aggregator.addRow(start, weights[attempt]);
      path[0] = start;
      pathLength = 1;
      numCollected = 0;
      for (;;) {
        int bestNeg = -1, bestPos = -1;
        double negValue = 0, posValue = 0;
        bool anyCandidate = false;
        // A scan that substituted is repeated on the new aggregation.
        for (;;) {
          aggregator.getCurrentAggregation(inds, vals, false);
          bestNeg = bestPos = -1;
          anyCandidate = false;
          bool substituted = false;
          for (size_t k = 0; k < inds.size(); ++k) {
            const int col = inds[k];
            // Slack indices must be sorted out first, since integrality_ is indexed by column.
            if (col >= numCol || transformedLp.boundDist[col] == 0.0 || isIntegral(col)) continue;
            const double v = vals[k];
            if (substitution[col].first != -1) {
              aggregator.addRow(substitution[col].first, -v / substitution[col].second);
              substituted = true;
              continue;
            }
            // After a substitution the fetched coefficients are out of date, so the rest of the
            // scan only substitutes further columns and leaves the choice of candidates to the
            // repeat. The repeat settles because substitution rows contain no second open column.
            if (substituted) continue;
            const bool negative = v < 0;
            const auto& list = negative ? negativeList : positiveList;
            const auto range = negative ? negativeRange[col] : positiveRange[col];
            if (pathLength == 1 && !retry) {
              const auto& other = negative ? positiveList : negativeList;
              const auto otherRange = negative ? positiveRange[col] : negativeRange[col];
              const int n = otherRange.second - otherRange.first;
              if (n > 1 || (n == 1 && other[otherRange.first].first != start)) retry = true;
            }
            if (range.second <= range.first || !rangeHasNewRow(list, range)) continue;
            anyCandidate = true;
            // For each sign the candidate with the largest boundDist wins; on a tie the earlier
            // one stays.
            if (negative) {
              if (bestNeg == -1 || transformedLp.boundDist[col] > transformedLp.boundDist[bestNeg]) {
                bestNeg = col;
                negValue = v;
              }
            } else if (bestPos == -1 || transformedLp.boundDist[col] > transformedLp.boundDist[bestPos]) {
              bestPos = col;
              posValue = v;
            }
          }
          if (!substituted) break;
        }
        // Taken before both generation attempts, so that a cut from either of them ends the path
        // below.
        const int before = cutPool.getNumCuts();
        double rhs = 0.0;
        cutGen.generateCut(transformedLp, inds, vals, rhs, false);
        aggregator.getCurrentAggregation(inds, vals, true);
        // A first aggregation without candidates cannot be extended, and combining needs at least
        // two, so the copy is saved.
        if (!(numCollected == 0 && !anyCandidate)) {
          if (collected.size() == numCollected) collected.emplace_back();
          collected[numCollected].first.assign(inds.begin(), inds.end());
          collected[numCollected].second.assign(vals.begin(), vals.end());
          ++numCollected;
        }
        rhs = 0.0;
        cutGen.generateCut(transformedLp, inds, vals, rhs, false);
        if (cutPool.getNumCuts() != before) break;
        if (bestNeg == -1 && bestPos == -1) break;
        int row = -1;
        double weight = 0;
        bool found = false;
        // The negative candidate is preferred unless the positive one is farther from its bounds
        // by more than feastol. If it is not preferred, bestPos is set, because the case of no
        // candidate at all has already left the loop.
        const bool preferNeg =
            bestNeg != -1 &&
            (bestPos == -1 || !(transformedLp.boundDist[bestNeg] < transformedLp.boundDist[bestPos] - feastol));
        if (preferNeg) {
          found = pickRow(negativeList, negativeRange[bestNeg], negValue, row, weight);
          if (!found && bestPos != -1) found = pickRow(positiveList, positiveRange[bestPos], posValue, row, weight);
        } else {
          found = pickRow(positiveList, positiveRange[bestPos], posValue, row, weight);
        }
        if (!found) break;
        // Recording the row keeps pickRow from choosing it again, so a path does not revisit rows.
        path[pathLength++] = row;
        aggregator.addRow(row, weight);
        if (pathLength == kMaxPathLength) break;
      }
      if (numCollected > 1) combineAggregations(lp, transformedLp, cutGen, collected, numCollected, scratch);
      // The next attempt or start row must begin from an empty aggregation.
      aggregator.clear();
    }
  }
}

// Mixes the aggregations of one path into a single inequality. Each is transformed to the form
// vals * x <= rhs, negated and scaled to alpha * x >= b, and merged in path order; the first
// prefix of two or more that the LP solution violates enough is turned into a cut.
void HgPathSeparator::combineAggregations(HgLpRelaxation& lp, HgTransformedLp& transformedLp,
                                          HgCutGeneration& cutGen, std::vector<Aggregation>& aggregations,
                                          size_t count, CombineScratch& w) {
  const HgMipSolver& mip = mipSolver;
  const HgMipSolverData& data = *mip.mipData;
  const double feastol = data.feasibilityTolerance;
  const double epsilon = data.smallValueTolerance;
  const int numCol = lp.numCols();
  w.rhsList.clear();
  w.unionCols.clear();
  w.unionSolval.clear();
  w.unionIntegral.clear();
  // The union's positions are cleared on every way out.
  struct ResetPositions {
    CombineScratch& w;
    ~ResetPositions() {
      // Resets just the entries in use instead of the whole array. This relies on unionCols
      // listing every index given a position, so the two are always extended together.
      for (int idx : w.unionCols) w.position[idx] = -1;
    }
  } reset{w};
  double M = 1.0;
  size_t kept = 0;
  for (size_t k = 0; k < count; ++k) {
    // Bound by reference: the transformation works on the collected vectors themselves, and the
    // merging loop reads them again later.
    auto& [inds, vals] = aggregations[k];
    double rhs = 0.0;
    bool integersPositive = false;
    if (!transformedLp.transform(vals, w.upper, w.solval, inds, rhs, integersPositive, false)) break;
    // Right-hand sides must fall by more than feastol from one aggregation to the next, which
    // makes the later steps diff positive. For 0, -2, -1.5 the third one ends the loop and two are
    // kept.
    if (k >= 1 && rhs >= w.rhsList.back() - feastol) break;
    w.rhsList.push_back(rhs);
    M = std::max(M, std::fabs(rhs));
    for (size_t e = 0; e < inds.size(); ++e) {
      const int idx = inds[e];
      const bool integral = idx < numCol ? mip.model->integrality_[idx] != HgVarType::kContinuous
                                         : lp.rowOrigins[idx - numCol].isIntegral(mip);
      if (w.position[idx] == -1) {
        w.position[idx] = static_cast<int>(w.unionCols.size());
        w.unionCols.push_back(idx);
        w.unionSolval.push_back(w.solval[e]);
        w.unionIntegral.push_back(integral ? 1 : 0);
      }
      // Continuous coefficients do not count towards M, because they are not rounded later.
      if (integral) M = std::max(M, std::fabs(vals[e]));
    }
    ++kept;
  }
  if (kept < 2) return;
  // The first scaled right-hand side must not be negative. Values within tolerance of zero become
  // exactly 0, so the first step is zero rather than noise.
  if (w.rhsList[0] > 1e-14) return;
  if (w.rhsList[0] >= -feastol) w.rhsList[0] = 0.0;
  // The smallest power of two not below 1 + M, so scaled right-hand sides and integral
  // coefficients lie strictly between -1 and 1, and dividing by it adds no rounding error in the
  // normal range. M = 5 gives log2(6) = 2.58, rounded up to 3, so scale 8.
  const double scale = std::ldexp(1.0, static_cast<int>(std::ceil(std::log2(1.0 + M))));
  const size_t n = w.unionCols.size();
  w.Acoef.assign(n, 0.0);
  w.Bfrac.assign(n, 0.0);
  w.Csum.assign(n, HgCDouble(0.0));
  w.Dsum.assign(n, HgCDouble(0.0));
  HgCDouble R(0.0);
  double prevB = 0.0;
  for (size_t k = 0; k < kept; ++k) {
    const auto& [inds, vals] = aggregations[k];
    const double bk = -w.rhsList[k] / scale;
    const double diff = bk - prevB;
    prevB = bk;
    // The steps telescope, so R equals the scaled right-hand side of the current aggregation.
    R += diff;
    for (size_t e = 0; e < inds.size(); ++e) {
      const int p = w.position[inds[e]];
      const double alpha = -vals[e] / scale;
      if (w.unionIntegral[p]) {
        // Splits alpha into its floor and a fractional part. For -3x <= -2 as first aggregation
        // and scale 4, alpha is 0.75 and the step 0.5; the coefficient is 0 + min(0.75, 0.5) =
        // 0.5, and 0.5x >= 0.5 means x >= 1.
        const double f = std::fabs(alpha) >= 0x1p52 ? alpha : std::floor(alpha);
        w.Bfrac[p] = std::max(w.Bfrac[p], alpha - f);
        w.Csum[p] += HgCDouble(diff) * f;
        w.Dsum[p] += diff;
        w.Acoef[p] = static_cast<double>(w.Csum[p] + std::min(w.Bfrac[p], static_cast<double>(w.Dsum[p])));
      } else {
        // Continuous columns take the largest alpha seen, and never less than the initial 0.
        w.Acoef[p] = std::max(w.Acoef[p], alpha);
      }
    }
    // One aggregation alone is no combination, so testing starts with the second.
    if (k == 0) continue;
    HgCDouble violation = R;
    for (size_t p = 0; p < n; ++p) violation -= HgCDouble(w.Acoef[p]) * w.unionSolval[p];
    // The violation is scaled back, so the threshold applies in the units of the transformed rows.
    if (!(static_cast<double>(violation) * scale > 10 * feastol)) continue;
    w.cutInds.clear();
    w.cutVals.clear();
    for (size_t p = 0; p < n; ++p) {
      // Undoes the negation and scaling to return to <= form; negligible coefficients are left out
      // of the cut.
      const double c = -scale * w.Acoef[p];
      if (std::fabs(c) <= epsilon) continue;
      w.cutInds.push_back(w.unionCols[p]);
      w.cutVals.push_back(c);
    }
    double cutRhs = -scale * static_cast<double>(R);
    if (transformedLp.untransform(w.cutVals, w.cutInds, cutRhs, false))
      cutGen.finalizeAndAddCut(w.cutInds, w.cutVals, cutRhs);
    // At most one cut per path is attempted, whether or not the back-transformation succeeds.
    return;
  }
}

}  // namespace vavo
