// Pairwise dominated columns: column j dominates column k in a pair of directions when moving j is
// at least as cheap as moving k and helps every row at least as much; k is then fixed, or the two
// columns' bounds are strengthened from the rows they share.
#include <cmath>
#include <cstdint>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

// Searches for column pairs in which one column can take over the movement of another at no extra
// cost and with no more strain on the rows, then fixes the other column or tightens bounds. Each
// live column j is tried downwards, then upwards, with partners k taken from one short row. A pair
// must pass a test of that row, the lock signatures, the costs and a full row comparison. Fixing a
// column starts a clean-up that can delete further columns, so deletion flags are read again after
// such steps.
HPresolve::Result HPresolve::dominatedColumns(HgPostsolveStack& postsolve_stack) {
  const double tau = options->small_matrix_value;
  const double eps = primalFeastol;
  const int numCol = model->num_col_;
  const auto* c = HgHashHelpers::c;

  // Lock signatures: low word down-locks, high word up-locks, one hashed bit per row.
  std::vector<uint64_t> signature(numCol, 0);
  // A slot with value 0 holds no entry. The signatures are built once and not refreshed as columns
  // get fixed, so they only filter pairs; the row loops in checkColumnPairDomination decide.
  for (size_t s = 0; s < slotValue.size(); ++s) {
    const double a = slotValue[s];
    if (a == 0.0) continue;
    const int r = slotRow[s], j = slotCol[s];
    if (rowDeleted[r] || colDeleted[j]) continue;
    const uint64_t ru = static_cast<uint64_t>(static_cast<uint32_t>(r));
    const uint64_t h = (((ru + c[0]) * c[1]) >> 32) ^ ((ru + c[2]) * c[3]);
    const int bit = static_cast<int>(h >> 59);
    const bool lf = !isMinusInf(model->row_lower_[r]), uf = !isPlusInf(model->row_upper_[r]);
    const uint64_t low = uint64_t{1} << bit, high = uint64_t{1} << (bit + 32);
    // With a positive coefficient a finite lower side blocks moving down and a finite upper side
    // blocks moving up; a negative coefficient swaps the two. An equation sets both bits.
    if (a > 0) {
      if (lf) signature[j] |= low;
      if (uf) signature[j] |= high;
    } else {
      if (uf) signature[j] |= low;
      if (lf) signature[j] |= high;
    }
  }

  int numFixed = 0, fixedByBounds = 0, numStrengthened = 0;
  int64_t pairsExamined = 0, pairsUnsupported = 0, visited = 0;
  bool allowUnsupported = true;
  auto isCont = [&](int col) { return model->integrality_[col] == HgVarType::kContinuous; };
  auto isInt = [&](int col) { return model->integrality_[col] == HgVarType::kInteger; };
  auto isBinary = [&](int col) {
    return isInt(col) && model->col_lower_[col] == 0.0 && model->col_upper_[col] == 1.0;
  };

  auto fixAndClean = [&](int col, bool atUpper) -> Result {
    HPRESOLVE_RULE_CHECK(atUpper ? fixColToUpper(postsolve_stack, col) : fixColToLower(postsolve_stack, col));
    HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
    return removeDoubletonEquations(postsolve_stack);
  };

  // Tightens p with the bounds computeColBounds derives from q at qBound. pBound is the bound p
  // moves towards: the upper one if up is set, else the lower one. A continuous p is changed only
  // when the new bound meets the opposite one, so that p can be fixed.
  auto tightenBoundsByDominance = [&](int p, bool up, int q, int dQ, double pBound, double qBound) -> Result {
    const double lp = model->col_lower_[p], upp = model->col_upper_[p];
    if (lp == upp) return Result::kOk;
    double impliedLower, impliedUpper, worst;
    double lo, m;
    if (up) {
      computeColBounds(p, q, qBound, dQ, &impliedLower, &impliedUpper, nullptr, nullptr);
      m = impliedUpper;
      // The cap keeps the new lower bound from passing the upper one: with pBound 5 and an implied
      // lower bound of 7, lo becomes 5 and p is fixed there.
      lo = std::min(impliedLower, pBound);
      if (model->col_cost_[p] <= 0) {
        computeColBounds(p, q, qBound, dQ, nullptr, nullptr, nullptr, &worst);
        // Rounding down here stops the later ceilTol from overshooting: a worst value of 2.7 gives
        // a lower bound of 2, not 3.
        if (!isCont(p)) worst = floorTol(worst, eps);
        lo = std::max(std::min(worst, pBound), lo);
      }
    } else {
      computeColBounds(p, q, qBound, dQ, &impliedLower, &impliedUpper, nullptr, nullptr);
      lo = impliedLower;
      m = std::max(impliedUpper, pBound);
      if (model->col_cost_[p] >= 0) {
        computeColBounds(p, q, qBound, dQ, nullptr, nullptr, &worst, nullptr);
        if (!isCont(p)) worst = ceilTol(worst, eps);
        m = std::min(std::max(worst, pBound), m);
      }
    }
    // An infinite value carries no bound (it comes from an infinite bound of the other column).
    if (isFinite(lo) && lo > lp + eps) {
      if (!isCont(p)) lo = ceilTol(lo, eps);
      if (lo == upp) {
        fixedByBounds++;
        numFixed++;
        return fixAndClean(p, true);
      }
      if (!isCont(p)) {
        numStrengthened++;
        HPRESOLVE_RULE_CHECK(changeColLower(p, lo));
      }
    }
    if (colDeleted[p]) return Result::kOk;
    if (isFinite(m) && m < model->col_upper_[p] - eps) {
      if (!isCont(p)) m = floorTol(m, eps);
      if (m == model->col_lower_[p]) {
        fixedByBounds++;
        numFixed++;
        return fixAndClean(p, false);
      }
      if (!isCont(p)) {
        numStrengthened++;
        return changeColUpper(p, m);
      }
    }
    return Result::kOk;
  };

  // j moves in direction dJ and k moves against s, so k heads for its lower bound when s is 1 and
  // for its upper bound when s is -1; bK is that bound.
  auto checkColumnPairDomination = [&](int j, int k, int dJ, int dK, bool jImplied, bool jClique, bool sameType) -> Result {
    const int s = dJ * dK;
    const double bJ = dJ == 1 ? model->col_upper_[j] : model->col_lower_[j];
    const double bK = s == 1 ? model->col_lower_[k] : model->col_upper_[k];
    bool support;
    // k has no finite bound to be fixed at. The pair can then only tighten bounds, and support
    // stays false so that the fixing step further down is not reached.
    if (isMinusInf(s * bK)) {
      if (!(dJ * bJ < kHgInf && sameType)) return Result::kOk;
      pairsUnsupported++;
      support = false;
    } else {
      support = jImplied || jClique;
      if (!support) {
        if (!sameType) return Result::kOk;
        pairsUnsupported++;
      }
    }
    pairsExamined++;
    if (isInt(j) && isCont(k)) return Result::kOk;
    uint64_t J = signature[j], K = signature[k];
    uint32_t J0 = static_cast<uint32_t>(J), J1 = static_cast<uint32_t>(J >> 32);
    uint32_t K0 = static_cast<uint32_t>(K), K1 = static_cast<uint32_t>(K >> 32);
    if (dJ == -1) std::swap(J0, J1);
    if (s == -1) std::swap(K0, K1);
    // Rows that share a hash bit can hide a mismatch of locks; the row loops below then find it.
    if ((K0 & ~J0) != 0 || (J1 & ~K1) != 0) return Result::kOk;
    if (dJ * model->col_cost_[j] > s * model->col_cost_[k] + tau) return Result::kOk;
    for (int p = colFirstSlot[j]; p != -1; p = nextInCol[p]) {
      const int r = slotRow[p];
      const int q = findNonzero(r, k);
      double P = dJ * slotValue[p];
      double Kv = q == -1 ? 0.0 : s * slotValue[q];
      const bool lf = !isMinusInf(model->row_lower_[r]), uf = !isPlusInf(model->row_upper_[r]);
      // A row with two finite sides needs equal coefficients. Any other row is read in
      // less-or-equal form, where j may raise the activity no more than k does: 2 against 3
      // passes, 3 against 2 does not.
      if (lf && uf) {
        if (std::fabs(P - Kv) > tau) return Result::kOk;
      } else {
        if (!uf) {
          P = -P;
          Kv = -Kv;
        }
        if (P > Kv + tau) return Result::kOk;
      }
    }
    // In rows without j its coefficient counts as 0, so the entry of k must not be negative in
    // less-or-equal form.
    for (int p = colFirstSlot[k]; p != -1; p = nextInCol[p]) {
      const int r = slotRow[p];
      if (findNonzero(r, j) != -1) continue;
      double M = s * slotValue[p];
      const bool lf = !isMinusInf(model->row_lower_[r]), uf = !isPlusInf(model->row_upper_[r]);
      if (lf && uf) {
        if (std::fabs(M) > tau) return Result::kOk;
      } else {
        if (!uf) M = -M;
        if (M < -tau) return Result::kOk;
      }
    }
    const bool jFree = dJ == 1 ? (isPlusInf(model->col_upper_[j]) || model->col_upper_[j] + eps >= implColUpper[j])
                               : (isMinusInf(model->col_lower_[j]) || implColLower[j] >= model->col_lower_[j] - eps);
    // A common clique of the literals "j moves in dJ" and "k moves away from dK": at most one of
    // them holds, so k can stay at the bound it would leave.
    const bool commonClique = support && mipLink != nullptr && j != k && isBinary(j) && isBinary(k) &&
                              mipLink->haveCommonClique(j, dJ == 1 ? 1 : 0, k, s == 1 ? 1 : 0);
    if (support && (jFree || commonClique)) {
      numFixed++;
      return fixAndClean(k, s == -1);
    }
    if (!sameType) return Result::kOk;
    // Each column is tightened with the other one at its bound, so that bound must be finite. The
    // first call can delete either column, hence the test before the second.
    if (isFinite(s * bK))
      HPRESOLVE_RULE_CHECK(tightenBoundsByDominance(j, dJ > 0, k, dK, bJ, bK));
    if (colDeleted[j] || colDeleted[k] || isPlusInf(dJ * bJ)) return Result::kOk;
    return tightenBoundsByDominance(k, s < 0, j, dK, bK, bJ);
  };

  std::vector<int> positions;
  for (int j = 0; j < numCol; ++j) {
    if (colDeleted[j]) continue;
    visited++;
    int rowPos = -1, rowNeg = -1;
    double aPos = 0.0, aNeg = 0.0;
    for (int p = colFirstSlot[j]; p != -1; p = nextInCol[p]) {
      const int r = slotRow[p];
      // In less-or-equal form v is positive where moving j up uses slack. Apart from coefficients
      // within tau of zero, a dominated partner must appear in each such row, so the shortest one
      // yields the candidates.
      const double sigma = isPlusInf(model->row_upper_[r]) ? -1.0 : 1.0;
      const double v = sigma * slotValue[p];
      if (v > 0) {
        if (rowPos == -1 || rowsize[r] < rowsize[rowPos]) rowPos = r, aPos = slotValue[p];
      } else if (v < 0) {
        if (rowNeg == -1 || rowsize[r] < rowsize[rowNeg]) rowNeg = r, aNeg = slotValue[p];
      }
    }
    const double lj = model->col_lower_[j], uj = model->col_upper_[j];
    const bool lowImpl = isMinusInf(lj) || implColLower[j] >= lj - eps;
    const bool upImpl = isPlusInf(uj) || implColUpper[j] <= uj + eps;
    // Cliques come from the MIP solver's clique table, through the link a MIP solve connects.
    const bool cliqueNeg = mipLink != nullptr && isBinary(j) && mipLink->hasClique(j, 0);
    const bool cliquePos = mipLink != nullptr && isBinary(j) && mipLink->hasClique(j, 1);

    auto pass = [&](int row, double aRow, int dJ, bool implied, bool clique) -> Result {
      // The slots are listed before the checks run because a fix can change the row during the
      // walk. Each slot is therefore tested again for a deleted column or another row.
      getRowPositions(row, positions);
      const std::vector<int> rowCopy = positions;
      for (int p : rowCopy) {
        if (colDeleted[j]) break;
        const int k = slotCol[p];
        if (k == j || colDeleted[k] || slotRow[p] != row) continue;
        bool sameType = true;
        // Only a kInteger column with a kContinuous one counts as mixed. Such a pair can lead to a
        // fix but not to tightened bounds, so it needs an implied bound or a clique.
        if (isInt(j) != isInt(k) && (isCont(j) || isCont(k))) {
          if (!(implied || clique)) continue;
          sameType = false;
        }
        const double ak = slotValue[p];
        // Pre-tests of the row shared by j and k for the two directions of k.
        auto preTest = [&](int dK) {
          const double L = model->row_lower_[row], U = model->row_upper_[row];
          const double lhs = dJ * aRow, rhs = dJ * dK * ak;
          if (!isMinusInf(L) && !isPlusInf(U)) return std::fabs(rhs - lhs) <= tau;
          const double flip = isPlusInf(U) ? -1.0 : 1.0;
          return flip * lhs <= flip * rhs + tau;
        };
        if (preTest(1)) HPRESOLVE_RULE_CHECK(checkColumnPairDomination(j, k, dJ, 1, implied, clique, sameType));
        if (colDeleted[j] || colDeleted[k]) continue;
        if (preTest(-1)) HPRESOLVE_RULE_CHECK(checkColumnPairDomination(j, k, dJ, -1, implied, clique, sameType));
      }
      return Result::kOk;
    };
    if (rowNeg != -1 && (allowUnsupported || lowImpl || cliqueNeg))
      HPRESOLVE_RULE_CHECK(pass(rowNeg, aNeg, -1, lowImpl, cliqueNeg));
    if (!colDeleted[j] && rowPos != -1 && (allowUnsupported || upImpl || cliquePos))
      HPRESOLVE_RULE_CHECK(pass(rowPos, aPos, 1, upImpl, cliquePos));

    // Beyond 300000 unsupported pairs the search goes on only while the average per visited column
    // is at most 10000 and successes reach 1%. For example, 400000 pairs over 50 columns average
    // 8000, and one success gives 0.02. Once switched off, it stays off for the remaining columns.
    if (allowUnsupported && pairsUnsupported > 300000) {
      allowUnsupported = false;
      if (pairsUnsupported / visited <= 10000)
        allowUnsupported = double(numStrengthened + fixedByBounds) / double(visited) >= 0.01;
    }
  }
  (void)pairsExamined;
  if (numFixed > 0 || numStrengthened > 0)
    hgLogDev(options->log_options, HgLogType::kInfo, "Fixed %d dominated columns and strengthened %d bounds\n",
             numFixed, numStrengthened);
  return Result::kOk;
}

}  // namespace presolve
}  // namespace vavo
