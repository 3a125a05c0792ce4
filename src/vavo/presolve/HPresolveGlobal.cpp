// Reductions of HPresolve over the whole model: the aggregator of implied-free columns, sparsify,
// parallel rows and columns.
#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "vavo/presolve/HPresolveRulesUtil.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {
namespace presolve {

using namespace rules;

// ---- Aggregator -------------------------------------------------------------------------------

HPresolve::Result HPresolve::aggregator(HgPostsolveStack& postsolve_stack) {
  // Works through substitutionCandidates, pairs of a row and a column, in four steps: drop the
  // stale pairs, sort by size, substitute the pairs that pass the tests, and compact the list. A
  // pair that is marked leaves the list; an unmarked one stays for a later call.
  HPRESOLVE_LOG_START(logging_on, kRuleAggregator);
  auto keep = [&](const std::pair<int, int>& rc) {
    const int row = rc.first, col = rc.second;
    return !rowDeleted[row] && !colDeleted[col] && isImpliedFree(col) && isDualImpliedFree(row);
  };
  substitutionCandidates.erase(
      std::remove_if(substitutionCandidates.begin(), substitutionCandidates.end(),
                     [&](const std::pair<int, int>& rc) { return !keep(rc); }),
      substitutionCandidates.end());

  // The hash decides ties among pairs of equal size, so the order doesn't lean towards low indices
  // and yet is the same on every run. Row and column enter with different constants, so (3, 7) and
  // (7, 3) aren't treated alike.
  auto pairHash = [](int row, int col) {
    const uint64_t r = static_cast<uint32_t>(row), c = static_cast<uint32_t>(col);
    const auto* k = HgHashHelpers::c;
    return ((r + k[2]) * (c + k[3])) ^ (((r + k[0]) * (c + k[1])) >> 32);
  };
  // Pairs whose shorter side is 2 come first whatever their product: a row of 2 with a column of
  // 50 goes before a 3 by 3 pair, though 100 > 9. The others go by product, then by shorter side,
  // so 3 by 8 precedes 4 by 6. The last comparison by index makes the order total.
  std::sort(substitutionCandidates.begin(), substitutionCandidates.end(),
            [&](const std::pair<int, int>& x, const std::pair<int, int>& y) {
              const int minx = std::min(rowsize[x.first], colsize[x.second]);
              const int miny = std::min(rowsize[y.first], colsize[y.second]);
              const bool twox = minx == 2, twoy = miny == 2;
              if (twox != twoy) return twox;
              const int64_t px = int64_t{rowsize[x.first]} * colsize[x.second];
              const int64_t py = int64_t{rowsize[y.first]} * colsize[y.second];
              if (px != py) return px < py;
              if (minx != miny) return minx < miny;
              const uint64_t hx = pairHash(x.first, x.second), hy = pairHash(y.first, y.second);
              if (hx != hy) return hx < hy;
              return x < y;
            });

  const double pivotThreshold = options->presolve_pivot_threshold;
  const int maxFillin = options->presolve_substitution_maxfillin;
  std::vector<uint8_t> marked;
  int numFail = 0;
  // The loop goes by index and copies row and col out, so it stands if the list grows while a
  // reduction runs; the marks are lengthened to match, and new entries start unmarked.
  for (size_t i = 0; i < substitutionCandidates.size(); ++i) {
    if (marked.size() < substitutionCandidates.size()) marked.resize(substitutionCandidates.size(), 0);
    const int row = substitutionCandidates[i].first;
    const int col = substitutionCandidates[i].second;
    // The filter at the top saw the model before any substitution. Each substitution can delete
    // rows and columns or change implied bounds, so the same conditions are tested again just
    // before use.
    if (rowDeleted[row] || colDeleted[col] || !isImpliedFree(col) || !isDualImpliedFree(row)) {
      marked[i] = 1;
      continue;
    }
    // The entry may have cancelled through an earlier substitution. Without a pivot there is
    // nothing to solve for, and the pair is dropped.
    const int pos = findNonzero(row, col);
    if (pos == -1) {
      marked[i] = 1;
      continue;
    }
    if (model->integrality_[col] == HgVarType::kInteger) {
      const auto implied = isImpliedIntegral(col);
      if (implied.second == Result::kPrimalInfeasible) return implied.second;
      // Left unmarked on purpose of the list: a column not yet implied integral may become so
      // after other reductions, so the pair is offered again in a later call.
      if (!implied.first) continue;
      // Postsolve computes the column from this row: another equation may imply its integrality,
      // but this row must do so too, or a reduced point within the tolerances comes back fractional.
      // In 99999999999 x0 + x1 + 1e11 x3 = 100000000003 beside x0 + x1 + ... = b, the reduced point
      // gave x0 = 1.00000000001, and rounding it broke the row by 1.
      if (!rowMakesIntegral(row, slotValue[pos])) continue;
    }
    if (!substitutionKeepsSides(row, col, pos)) {
      marked[i] = 1;
      continue;
    }
    // With a side of 2 the matrix can't grow, so pivot size and fill-in aren't tested. At worst
    // (rowsize - 1) * (colsize - 1) entries appear while rowsize + colsize - 1 go: for a row of 2
    // and a column of 10, 9 against 11.
    if (rowsize[row] == 2 || colsize[col] == 2) {
      storeRow(row);
      substituteFreeCol(postsolve_stack, row, col, true);
      marked[i] = 1;
      HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
      HPRESOLVE_RULE_CHECK(checkLimits(postsolve_stack));
      continue;
    }
    const double a = std::fabs(slotValue[pos]);
    bool rejected;
    // Both branches hold the same two tests; the shorter line is scanned first, and if the pivot
    // is large enough there the longer scan is skipped. The pivot is rejected only when small
    // against both its row and its column: with a threshold of 0.01, a pivot of 1, a row maximum
    // of 1000 and a column maximum of 50, 1 < 10 holds but 1 < 0.5 fails, so it is accepted.
    if (rowsize[row] < colsize[col]) {
      rejected = a < pivotThreshold * getMaxAbsRowVal(row) && a < pivotThreshold * getMaxAbsColVal(col);
    } else {
      rejected = a < pivotThreshold * getMaxAbsColVal(col) && a < pivotThreshold * getMaxAbsRowVal(row);
    }
    if (rejected) {
      marked[i] = 1;
      continue;
    }
    storeRow(row);
    // Starts at minus the number of entries that the substitution removes, the pivot being counted
    // once: a row of 3 and a column of 4 give -6. Each column of the stored row that another row
    // lacks adds one, so fillin ends as the net growth of the matrix. The pivot column itself adds
    // nothing, since every row walked here has it.
    int64_t fillin = 1 - int64_t{colsize[col]} - rowsize[row];
    bool tooMuch = false;
    for (int p = colFirstSlot[col]; p != -1 && !tooMuch; p = nextInCol[p]) {
      const int other = slotRow[p];
      if (other == row) continue;
      for (int s : storedRowSlots) {
        if (findNonzero(other, slotCol[s]) == -1) {
          if (++fillin > maxFillin) {
            tooMuch = true;
            break;
          }
        }
      }
    }
    if (tooMuch) {
      // The pair stays unmarked, as its fill-in may shrink later. After three such failures the
      // loop ends, because the sort put the larger pairs last; pairs not reached stay in the list.
      // A substitution that passed this test resets the count, one through a side of 2 doesn't.
      if (++numFail == 3) break;
      continue;
    }
    // The fill-in walk splayed other rows only: the stored row is still valid.
    substituteFreeCol(postsolve_stack, row, col, true);
    marked[i] = 1;
    HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
    HPRESOLVE_RULE_CHECK(checkLimits(postsolve_stack));
    numFail = 0;
  }
  // Covers entries that the last reduction may have appended; they count as unmarked and are kept.
  // The compaction below works in place and preserves the order.
  marked.resize(substitutionCandidates.size(), 0);
  size_t keepCount = 0;
  for (size_t i = 0; i < substitutionCandidates.size(); ++i)
    if (!marked[i]) substitutionCandidates[keepCount++] = substitutionCandidates[i];
  substitutionCandidates.resize(keepCount);
  HPRESOLVE_LOG_STOP(logging_on, kRuleAggregator);
  return Result::kOk;
}

// The sides the substitution moves stay within the tolerance of their exact values: x1 out of
// x1 + 5e7 x0 - 5e7 x2 - x3 = 99999998 moved the side 100000003 of a row beside 1e8 x1 to
// -9999999699999997, which a double holds only as ...996, and that integer row was then called
// infeasible where x = (1, 0, -1, 4) meets both rows exactly. A row of continuous terms keeps the
// rounding of its largest one; an integer row's side decides which integers meet it.
bool HPresolve::substitutionKeepsSides(int row, int col, int pos) const {
  // A row with a column that isn't counted as integer passes at once, and the loop below skips
  // other rows of that kind. What remains is the case where an all-integer row is added to another
  // all-integer row.
  if (rowsizeInteger[row] < rowsize[row]) return true;
  // Row i receives f times this row with f = -b / a, which cancels its entry b in col. Both sides
  // of the row are tried as the amount moved, against both sides of row i.
  const double a = slotValue[pos], scale = -1.0 / a;
  const double sides[2] = {model->row_lower_[row], model->row_upper_[row]};
  for (int e = colFirstSlot[col]; e != -1; e = nextInCol[e]) {
    const int i = slotRow[e];
    if (i == row || rowsizeInteger[i] < rowsize[i]) continue;
    const double b = slotValue[e], f = b * scale;
    // f's own rounding: f a + b is exactly the residual of the quotient
    const double fError = std::fabs(std::fma(f, a, b) / a);
    for (double rhs : sides) {
      // An infinite side moves nothing that could be rounded, and its product would put infinities
      // or NaN into the error terms.
      if (std::fabs(rhs) == kHgInf) continue;
      const double product = rhs * f, productError = std::fabs(std::fma(rhs, f, -product));
      for (double side : {model->row_lower_[i], model->row_upper_[i]}) {
        if (std::fabs(side) == kHgInf) continue;
        double sum, sumError;
        HgCDouble::twoSum(sum, sumError, side, product);
        // Three errors add up: that of f magnified by rhs, that of the product, and that of the
        // sum. With a = 3 and b = 1, f misses -1/3 by about 1.85e-17; a side of 3e12 turns this
        // into 5.5e-5, too much for a tolerance of 1e-6.
        if (std::fabs(rhs) * fError + productError + std::fabs(sumError) > primalFeastol) return false;
      }
    }
  }
  return true;
}

// ---- Sparsify ---------------------------------------------------------------------------------

HPresolve::Result HPresolve::sparsify(HgPostsolveStack& postsolve_stack) {
  // Adds multiples of equations to other rows so that more entries vanish than appear. For each
  // equation it collects target rows with their scales, records them for postsolve, and then
  // changes the matrix.
  HPRESOLVE_LOG_START(logging_on, kRuleSparsify);
  HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
  HPRESOLVE_RULE_CHECK(removeDoubletonEquations(postsolve_stack));

  // A copy of the row indices, because the reductions in the loop change equations while it runs.
  // A row deleted meanwhile is skipped at the top of the loop.
  std::vector<int> equationList;
  for (const auto& eq : equations) equationList.push_back(eq.second);
  const double eps = std::sqrt(primalFeastol);
  const double smallVal = options->small_matrix_value;
  // Maps a candidate scale to the number of entries it cancels in the row under test, or to -1
  // once an entry has shown that the scale nearly fits but would leave a remainder.
  std::map<double, int> votes;
  std::vector<HgPostsolveStack::Nonzero> targets;
  std::vector<int> eqPositions;

  // Integer columns with a range above 1.5, so a binary column isn't among them. A target row must
  // already contain each such column of the equation, so that no new entry arises there.
  auto isGeneralInt = [&](int c) {
    return model->integrality_[c] == HgVarType::kInteger && model->col_upper_[c] - model->col_lower_[c] > 1.5;
  };
  // b: the row's value in the equation's column of value a
  auto vote = [&](double b, double a) {
    // Adding sigma times the equation cancels this entry. For an equation with values (2, 4, 1)
    // and a row with (1, 2, 3) the votes are -0.5, -0.5 and -3; scale -0.5 wins with two and
    // leaves (0, 0, 2.5).
    const double sigma = -b / a;
    if (std::fabs(sigma) > 1000) return;
    // Quotients within delta of a stored scale count as the same candidate. The stored scale must
    // then really cancel the entry to within smallVal; if it doesn't, the candidate is struck out
    // for this row, as it would leave a tiny remainder in place of a zero.
    const double delta = eps / std::fabs(a);
    auto it = votes.lower_bound(sigma - delta);
    if (it != votes.end() && it->first <= sigma + delta) {
      if (it->second == -1) return;
      if (std::fabs(it->first * a + b) <= smallVal)
        it->second++;
      else
        it->second = -1;
    } else {
      votes.emplace(sigma, 1);
    }
  };
  // The winner must cancel more entries than the threshold, which is the number of entries the
  // addition creates, so each accepted target gets sparser. Ties go to the scale of smaller
  // magnitude, which enlarges errors less. Struck-out candidates fail the first test.
  auto bestScale = [&](int threshold, double& scale) {
    int best = -1;
    for (const auto& v : votes) {
      if (v.second <= threshold) continue;
      if (v.second > best || (v.second == best && std::fabs(v.first) < std::fabs(scale))) {
        best = v.second;
        scale = v.first;
      }
    }
    return best > threshold;
  };

  for (int eqRow : equationList) {
    if (rowDeleted[eqRow]) continue;
    getRowPositions(eqRow, eqPositions);
    if (eqPositions.empty()) continue;
    // p is the equation's sparsest column and q the sparsest of the rest. A target may lack at
    // most one column of the equation, so it either contains p or lacks p and contains q: walking
    // these two short columns finds every target without a scan of all rows.
    int p = -1, q = -1;
    for (int s : eqPositions) {
      const int c = slotCol[s];
      if (p == -1 || colsize[c] < colsize[p]) {
        q = p;
        p = c;
      } else if (q == -1 || colsize[c] < colsize[q]) {
        q = c;
      }
    }
    // Recompute q as the sparsest column other than p (first on ties).
    q = -1;
    for (int s : eqPositions) {
      const int c = slotCol[s];
      if (c == p) continue;
      if (q == -1 || colsize[c] < colsize[q]) q = c;
    }
    const bool eqHasInt = rowsizeInteger[eqRow] != 0;
    targets.clear();

    for (int pp = colFirstSlot[p]; pp != -1; pp = nextInCol[pp]) {
      const int r = slotRow[pp];
      if (r == eqRow) continue;
      // A row with integer columns may gain no entry from an equation that has none, which keeps
      // new continuous columns out of it. In other cases one new entry is allowed.
      const int maxMiss = (!eqHasInt && rowsizeInteger[r] != 0) ? 0 : 1;
      votes.clear();
      int misses = 0;
      bool rejected = false;
      for (int s : eqPositions) {
        const int c = slotCol[s];
        const double a = slotValue[s];
        int pos;
        if (c == p)
          pos = pp;
        else
          pos = findNonzero(r, c);
        if (pos == -1) {
          if (isGeneralInt(c) || ++misses > maxMiss) {
            rejected = true;
            break;
          }
          continue;
        }
        vote(slotValue[pos], a);
      }
      if (rejected) continue;
      double scale = 0.0;
      // Each miss becomes a new entry, so the scale has to cancel more than misses entries: with
      // one miss at least two.
      if (bestScale(misses, scale)) targets.emplace_back(r, scale);
    }

    // The second walk creates an entry in p in every row it changes: only p continuous or of a
    // range below 1.5 takes such entries.
    const bool pTakesEntries = model->integrality_[p] == HgVarType::kContinuous ||
                               model->col_upper_[p] - model->col_lower_[p] < 1.5;
    if (q != -1 && pTakesEntries) {
      for (int qq = colFirstSlot[q]; qq != -1; qq = nextInCol[qq]) {
        const int r = slotRow[qq];
        if (r == eqRow) continue;
        if (!eqHasInt && rowsizeInteger[r] != 0) continue;
        // Rows that contain p were handled by the first walk; taking them again could add the
        // equation to them twice. Here p is the one allowed miss, so any further missing column
        // rejects the row and the threshold below is 1.
        if (findNonzero(r, p) != -1) continue;
        votes.clear();
        bool rejected = false;
        for (int s : eqPositions) {
          const int c = slotCol[s];
          if (c == p) continue;
          const double a = slotValue[s];
          const int pos = c == q ? qq : findNonzero(r, c);
          if (pos == -1) {
            rejected = true;
            break;
          }
          vote(slotValue[pos], a);
        }
        if (rejected) continue;
        double scale = 0.0;
        if (bestScale(1, scale)) targets.emplace_back(r, scale);
      }
    }

    if (targets.empty()) continue;
    // The equation's entries as they stand before any addition.
    std::vector<std::pair<int, double>> eqEntries;
    for (int s : eqPositions) eqEntries.emplace_back(slotCol[s], slotValue[s]);
    // One record covers all targets of this equation. It is made before the first addition, while
    // the stored slots still describe the equation.
    storedRowSlots = eqPositions;
    postsolve_stack.recordEqualityRowAdditions(eqRow, getStoredRow(), targets);
    const double v = model->row_lower_[eqRow];
    for (const auto& t : targets) {
      const int r = t.index;
      const double sigma = t.value;
      if (rowDeleted[r]) continue;
      double term, lost;
      // The product is split into its rounded value and the part lost. That part, and the error
      // already noted for the equation's own side times |sigma|, go along with the target's sides,
      // so the uncertainty of a side isn't forgotten over repeated additions.
      HgCDouble::twoProduct(term, lost, sigma, v);
      addToSides(r, term, std::fabs(lost) + std::fabs(sigma) * sideLost[eqRow]);
      for (const auto& e : eqEntries) addToMatrix(r, e.first, sigma * e.second);
      reinsertEquation(r);
    }
    HPRESOLVE_RULE_CHECK(checkLimits(postsolve_stack));
    HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
    HPRESOLVE_RULE_CHECK(removeDoubletonEquations(postsolve_stack));
  }
  HPRESOLVE_LOG_STOP(logging_on, kRuleSparsify);
  return Result::kOk;
}

// ---- Parallel rows and columns ------------------------------------------------------------------

namespace {

// Codes a value by its binary exponent and about 15 bits of its mantissa, so nearly equal values
// mostly agree. The factor moves 1.0, the commonest normalised value, away from a power of two,
// where the exponent jumps: 1.0 and 0.9999999 both give mantissa part 20251 and exponent 0, hence
// 40503. Values on two sides of a truncation step still differ; that merely misses a pair. The
// result is odd and so not zero.
uint64_t valueCode(double x) {
  int e;
  const double m = std::frexp(x * 0.6180339887498948, &e);
  const uint32_t low = static_cast<uint32_t>(static_cast<int64_t>(m * 32768.0)) & 0xffffu;
  const uint32_t code = low | (static_cast<uint32_t>(e) << 16);
  return 2 * uint64_t{code} + 1;
}

// The low six bits of the index choose a base, the rest, plus one, an exponent n. The loop reads
// the bits of n from the lowest up, so the power taken is n with the bits below its leading one
// reversed: index 320 gives n = 6 and b^5, index 256 gives n = 5 and b^6. Different n still give
// different powers, which is all the hash needs.
uint64_t indexTerm(int index) {
  const uint64_t b = HgHashHelpers::c[index & 63] & HgHashHelpers::kM61;
  uint64_t n = static_cast<uint64_t>(index >> 6) + 1;
  uint64_t p = b;
  while (n != 1) {
    p = HgHashHelpers::mulMod61(p, p);
    if (n & 1) p = HgHashHelpers::mulMod61(p, b);
    n >>= 1;
  }
  return p;
}

// term: indexTerm of the entry's other index, taken once per row and column rather than per entry
void absorb(uint64_t& h, uint64_t term, double normalised) {
  // The terms are added, so the hash doesn't depend on the order in which the slots are visited,
  // and the caller can make one pass over the slot array.
  const uint64_t w = valueCode(normalised) % HgHashHelpers::kM61;
  h = HgHashHelpers::addMod61(h % HgHashHelpers::kM61, HgHashHelpers::mulMod61(term, w));
}

}  // namespace

namespace {

// Whether a + s b is a double below 2^53 in magnitude, computed without rounding (an infinite
// bound passes: it stays infinite).
bool exactIntegerSum(double a, double s, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return true;
  // The size test alone isn't enough: 9007199254740991 + 1 * 2 rounds to 2^53 and passes it, but
  // the exact sum is larger by 1, so the second test rejects it.
  const double v = a + s * b;
  const HgCDouble exact = HgCDouble(a) + HgCDouble(s) * b;
  return std::fabs(v) <= 0x1p53 && static_cast<double>(exact - v) == 0.0;
}

}  // namespace

// Hashes all rows and columns once, scaled by their largest entry, then searches for parallel
// columns and after that for parallel rows. The hashes and maxima aren't refreshed as reductions
// change the matrix, so a hash match is just a hint: sizes are compared and every entry confirmed
// on the current matrix before anything is changed.
HPresolve::Result HPresolve::detectParallelRowsAndCols(HgPostsolveStack& postsolve_stack) {
  // Its hashes pass over every slot before any reduction could test the limit.
  if (timeLimitReached()) return Result::kStopped;
  HPRESOLVE_LOG_START(logging_on, kRuleParallelRowsAndCols);
  const int numRow = model->num_row_, numCol = model->num_col_;
  const double smallVal = options->small_matrix_value;
  const double dualTol = options->dual_feasibility_tolerance;
  // Value and other index of the largest entry of each line. Singleton columns are left out of the
  // row maxima, so rows that differ in such columns alone can still match.
  std::vector<std::pair<double, int>> rowMax(numRow, {0.0, 0}), colMax(numCol, {0.0, 0});
  std::vector<uint64_t> rowHash(numRow), colHash(numCol);
  std::unordered_map<int, int> numSingleton;
  for (int r = 0; r < numRow; ++r) rowHash[r] = static_cast<uint64_t>(rowsize[r]);
  for (int c = 0; c < numCol; ++c) colHash[c] = static_cast<uint64_t>(colsize[c]);

  const int numSlots = static_cast<int>(slotValue.size());
  auto live = [&](int s) { return slotValue[s] != 0.0 && !rowDeleted[slotRow[s]] && !colDeleted[slotCol[s]]; };
  for (int s = 0; s < numSlots; ++s) {
    if (!live(s)) continue;
    const int r = slotRow[s], c = slotCol[s];
    const double v = slotValue[s];
    if (colsize[c] == 1) {
      colMax[c].first = v;
      // Takes the singleton out of the length that seeds the row's hash, and the second pass
      // doesn't absorb its entry. numSingleton keeps the count for the conditions of the row
      // search.
      rowHash[r] -= 1;
      numSingleton[r] += 1;
      continue;
    }
    // Among entries of nearly equal magnitude the lowest index wins, whatever the slot order.
    // Otherwise 2 x0 - 2 x3 might be divided by 2 and its multiple -4 x0 + 4 x3 by 4, and the two
    // would get opposite signs instead of the same hash.
    if (std::fabs(v) >= std::fabs(rowMax[r].first) - smallVal &&
        (std::fabs(v) > std::fabs(rowMax[r].first) + smallVal || c < rowMax[r].second))
      rowMax[r] = {v, c};
    if (std::fabs(v) >= std::fabs(colMax[c].first) - smallVal &&
        (std::fabs(v) > std::fabs(colMax[c].first) + smallVal || r < colMax[c].second))
      colMax[c] = {v, r};
  }
  std::vector<uint64_t> rowTerm(numRow), colTerm(numCol);
  for (int r = 0; r < numRow; ++r) rowTerm[r] = indexTerm(r);
  for (int c = 0; c < numCol; ++c) colTerm[c] = indexTerm(c);
  for (int s = 0; s < numSlots; ++s) {
    if (!live(s)) continue;
    const int r = slotRow[s], c = slotCol[s];
    const double v = slotValue[s];
    if (colsize[c] == 1) {
      // Two singleton columns are parallel exactly when they share their row, so the row index
      // serves as the hash.
      colHash[c] = static_cast<uint64_t>(r);
      continue;
    }
    absorb(rowHash[r], colTerm[c], v / rowMax[r].first);
    absorb(colHash[c], rowTerm[r], v / colMax[c].first);
  }
  auto singletons = [&](int r) {
    auto it = numSingleton.find(r);
    return it == numSingleton.end() ? 0 : it->second;
  };
  // Must be called while the column still has its entry, since the row is found through it. It
  // keeps the counts right for the row search that follows.
  auto decSingleton = [&](int c) {
    if (colsize[c] != 1) return;
    const int r = slotRow[colFirstSlot[c]];
    auto it = numSingleton.find(r);
    if (it != numSingleton.end()) it->second--;
  };

  std::unordered_multimap<uint64_t, int> buckets;
  auto isInt = [&](int c) { return model->integrality_[c] == HgVarType::kInteger; };
  // The bound can be ignored when it is infinite or the rows imply it. An LP asks for strict
  // implication, a MIP doesn't.
  auto lowerFree = [&](int c) {
    if (isMinusInf(model->col_lower_[c])) return true;
    return isMip() ? isLowerImplied(c) : isLowerStrictlyImplied(c);
  };
  auto upperFree = [&](int c) {
    if (isPlusInf(model->col_upper_[c])) return true;
    return isMip() ? isUpperImplied(c) : isUpperStrictlyImplied(c);
  };

  for (int i = 0; i < numCol; ++i) {
    HPRESOLVE_RULE_CHECK(checkTimeLimitEvery(i));
    if (colDeleted[i]) continue;
    if (colsize[i] == 0) {
      HPRESOLVE_RULE_CHECK(colPresolve(postsolve_stack, i));
      continue;
    }
    bool reduced = false;
    auto range = buckets.equal_range(colHash[i]);
    for (auto it = range.first; it != range.second; ++it) {
      const int j = it->second;
      if (colDeleted[j] || colsize[j] != colsize[i]) continue;
      int dup, kept;
      double scale;
      bool dupMayFix, keptMayFix;
      if (isInt(i) && isInt(j)) {
        // The column with the larger entries becomes dup, so the scale is at least about 1 in
        // magnitude and must be an integer: maxima 6 and 2 give 3, while 5 and 2 give 2.5 and are
        // skipped. Kept may be fixed only at scale 1, because otherwise dup would have to take a
        // fraction to make up for it.
        if (std::fabs(colMax[i].first) >= std::fabs(colMax[j].first)) {
          dup = i;
          kept = j;
        } else {
          dup = j;
          kept = i;
        }
        const double ratio = colMax[dup].first / colMax[kept].first;
        scale = std::round(ratio);
        if (std::fabs(ratio - scale) > smallVal) continue;
        dupMayFix = true;
        keptMayFix = scale == 1.0;
      } else if (isInt(i) != isInt(j)) {
        // The continuous column is dup. It can make up for any move of the integer column, but not
        // the reverse, so fixing dup is ruled out.
        dup = isInt(i) ? j : i;
        kept = isInt(i) ? i : j;
        scale = colMax[dup].first / colMax[kept].first;
        dupMayFix = false;
        keptMayFix = true;
      } else {
        dup = i;
        kept = j;
        scale = colMax[i].first / colMax[j].first;
        dupMayFix = keptMayFix = true;
      }
      if (scale == 0.0 || !std::isfinite(scale)) continue;
      // One unit of dup can be replaced by scale units of kept, and d is the change in cost. With
      // scale 2 and costs 1 for kept and 5 for dup, d = 2 - 5 = -3: kept is cheaper, so dup should
      // fall and kept take over.
      const double d = (HgCDouble(scale) * model->col_cost_[kept] - model->col_cost_[dup]).value();
      const double ld = model->col_lower_[dup], ud = model->col_upper_[dup];
      const double lk = model->col_lower_[kept], uk = model->col_upper_[kept];
      // Each condition lets one column go to a finite bound while the other makes up for it, and
      // so needs the other to be free in that direction. A and C are the moves where dup falls, B
      // and D those where it rises; a negative scale swaps the bounds of kept.
      const bool condA = dupMayFix && (scale > 0 ? upperFree(kept) : lowerFree(kept)) && !isMinusInf(ld);
      const bool condB = dupMayFix && (scale > 0 ? lowerFree(kept) : upperFree(kept)) && !isPlusInf(ud);
      const bool condC = keptMayFix && lowerFree(dup) && (scale > 0 ? !isPlusInf(uk) : !isMinusInf(lk));
      const bool condD = keptMayFix && upperFree(dup) && (scale > 0 ? !isMinusInf(lk) : !isPlusInf(uk));
      // 1: fix dup at lower, 2: dup at upper, 3: kept per C, 4: kept per D, 5: merge.
      // d is a cost per unit of dup; per unit of kept it is d / scale. The costs tie only when both are
      // within the tolerance: with scale 2.5e-8 a d of -7.5e-8 is a cost of -3 per unit of kept.
      const double tieTol = dualTol * std::min(1.0, std::fabs(scale));
      int action = 0;
      if (d < -tieTol) {
        action = condA ? 1 : condC ? 3 : 0;
      } else if (d > tieTol) {
        action = condB ? 2 : condD ? 4 : 0;
      } else {
        action = condA ? 1 : condB ? 2 : condD ? 4 : condC ? 3 : 5;
      }
      if (action == 0) continue;
      if (action == 5) {
        // The merged column stands for kept + scale * dup, which must reach every value in its
        // range. With both in [0, 1], scale 2 gives 0, 1, 2, 3 and passes as 2 <= 2; scale 3 gives
        // 0, 1, 3, 4 with a hole at 2 and is refused. A continuous dup must span at least one unit
        // of kept to close the gaps between its integers.
        bool allowed = !isInt(kept);
        if (isInt(kept) && isInt(dup)) allowed = std::fabs(scale) <= uk - lk + 1 + primalFeastol;
        else if (isInt(kept)) allowed = std::fabs((ud - ld) * scale) >= 1 - primalFeastol;
        if (!allowed) continue;
      }
      // Confirm entry by entry.
      bool parallel = true;
      // Since both columns have the same length, finding a matching entry in dup for each entry of
      // kept is enough. This comes after the cheaper tests because it searches a row per entry.
      for (int p = colFirstSlot[kept]; p != -1 && parallel; p = nextInCol[p]) {
        const int q = findNonzero(slotRow[p], dup);
        if (q == -1 || std::fabs((HgCDouble(slotValue[q]) - HgCDouble(scale) * slotValue[p]).value()) > smallVal)
          parallel = false;
      }
      if (!parallel) continue;

      int removed;
      if (action <= 4) {
        int fixCol;
        bool atLower;
        if (action == 1) fixCol = dup, atLower = true;
        else if (action == 2) fixCol = dup, atLower = false;
        else if (action == 3) fixCol = kept, atLower = scale < 0;
        else fixCol = kept, atLower = scale > 0;
        decSingleton(fixCol);
        HPRESOLVE_RULE_CHECK(atLower ? fixColToLower(postsolve_stack, fixCol) : fixColToUpper(postsolve_stack, fixCol));
        removed = fixCol;
      } else {
        HgPostsolveStack::DuplicateColumn rec{scale, lk, uk, ld, ud, kept, dup, isInt(kept), isInt(dup)};
        // Nothing in the model has changed up to here, so a merge refused by this test or the next
        // simply passes on to the next column in the bucket.
        if (!rec.okMerge(options->mip_feasibility_tolerance)) continue;
        // Two integer columns merge only where every integer of the merged box is a double and its
        // bounds come out exact: near 2^52 a scale of -3 gave bounds of 1.8e16, whose split left the
        // columns up to 15 outside their own bounds.
        if (isInt(kept) && isInt(dup) &&
            !(exactIntegerSum(lk, scale, scale > 0 ? ld : ud) && exactIntegerSum(uk, scale, scale > 0 ? ud : ld)))
          continue;
        postsolve_stack.recordDuplicateColumn(kept, dup, scale, lk, uk, ld, ud, isInt(kept), isInt(dup));
        const bool madeContinuous = !isInt(dup) && isInt(kept);
        const bool dupImplInt = model->integrality_[dup] == HgVarType::kImplicitInteger;
        if (madeContinuous) model->integrality_[kept] = HgVarType::kContinuous;
        markChangedCol(kept);
        decSingleton(dup);
        // Bounds of kept + scale * dup; a negative scale pairs kept's lower bound with dup's
        // upper. For kept in [0, 4], dup in [1, 3] and scale -2 the result is [-6, 2].
        double newLower, newUpper;
        if (scale > 0) {
          newLower = lk + scale * ld;
          newUpper = uk + scale * ud;
        } else {
          newLower = lk + scale * ud;
          newUpper = uk + scale * ld;
        }
        if (std::isnan(newLower)) newLower = -kHgInf;
        if (std::isnan(newUpper)) newUpper = kHgInf;
        HPRESOLVE_RULE_CHECK(changeColBounds(kept, newLower, newUpper));
        markColDeleted(dup);
        int p = colFirstSlot[dup];
        while (p != -1) {
          // The successor is read before unlink takes p out of the column. Dup's entries lie in
          // the same rows as kept's, so this walk also corrects the integer counts of the rows
          // when kept became continuous.
          const int next = nextInCol[p];
          const int r = slotRow[p];
          if (madeContinuous) rowsizeInteger[r]--;
          unlink(p);
          reinsertEquation(r);
          p = next;
        }
        // Kept's cost already covers both columns: a merge happens when the costs tie, so dup's
        // cost is scale times that of kept within the tolerance.
        model->col_cost_[dup] = 0.0;
        resetColImpliedBounds(kept);
        if (madeContinuous && dupImplInt && isImpliedInteger(kept))
          HPRESOLVE_RULE_CHECK(convertImpliedInteger(kept).second);
        removed = dup;
      }
      // Column i isn't in the buckets yet, so there is something to erase only when j went. The
      // break below is needed then, as the iterator is no longer valid. After a reduction i isn't
      // stored even if it survived.
      if (removed == j) buckets.erase(it);
      HPRESOLVE_RULE_CHECK(checkLimits(postsolve_stack));
      HPRESOLVE_RULE_CHECK(removeRowSingletons(postsolve_stack));
      reduced = true;
      break;
    }
    if (!reduced) buckets.emplace(colHash[i], i);
  }

  buckets.clear();
  // For an LP whose basis must be postsolved, rows with singleton columns are passed over. That
  // leaves the merging of fully parallel rows and excludes the additions of equations below.
  const bool keepBasisRows = !isMip() && options->lp_presolve_requires_basis_postsolve;
  std::vector<int> positions;
  for (int i = 0; i < numRow; ++i) {
    HPRESOLVE_RULE_CHECK(checkTimeLimitEvery(i));
    if (rowDeleted[i]) continue;
    if (rowsize[i] <= 1 || (rowsize[i] == 2 && model->row_lower_[i] == model->row_upper_[i])) {
      HPRESOLVE_RULE_CHECK(rowPresolve(postsolve_stack, i));
      continue;
    }
    if (keepBasisRows && singletons(i) != 0) continue;
    bool reduced = false;
    auto range = buckets.equal_range(rowHash[i]);
    for (auto it = range.first; it != range.second; ++it) {
      const int j = it->second;
      if (rowDeleted[j]) continue;
      if (keepBasisRows && singletons(j) != 0) continue;
      const int si = singletons(i), sj = singletons(j);
      // Lengths are compared without the singleton columns, as in the hashes.
      if (rowsize[i] - si != rowsize[j] - sj) continue;
      const bool eqI = model->row_lower_[i] == model->row_upper_[i];
      const bool eqJ = model->row_lower_[j] == model->row_upper_[j];
      // Where a row has several singletons, the other must be an equation without any. From x + y
      // = 4 and 2x + 2y + s + t <= 10, adding -2 times the equation leaves s + t <= 2. With at
      // most one singleton on each side, equal counts or one equation will do for now; a pair with
      // singletons but no equation is dropped further down.
      if (si > 1 || sj > 1) {
        if (!((eqI && si == 0) || (eqJ && sj == 0))) continue;
      } else if (!(si == sj || eqI || eqJ)) {
        continue;
      }
      // A maximum of 0 means that the row had nothing but singleton columns, so there is no ratio
      // to form.
      if (rowMax[i].first == 0.0 || rowMax[j].first == 0.0) continue;
      const double r = rowMax[j].first / rowMax[i].first;
      getRowPositions(i, positions);
      // The entries agree within the tolerance at the column's largest finite bound: a miss of d
      // moves row j by d |x| against row i, whose sides it takes. At x near 1e4, misses of 3e-10
      // and 6e-10 cut off by 9e-6 the points of row i at its side.
      bool parallel = true;
      for (int p : positions) {
        const int c = slotCol[p];
        if (colsize[c] == 1) continue;
        const int q = findNonzero(j, c);
        if (q == -1 || std::fabs(slotValue[q] - r * slotValue[p]) * columnReach(c) > smallVal) {
          parallel = false;
          break;
        }
      }
      if (!parallel) continue;

      int changed;
      if (si != 0 || sj != 0) {
        if (!eqI && !eqJ) continue;
        // The equation is the row that gets added, and the other row changes. If both are
        // equations, i is added to j.
        if (!eqI) {
          HPRESOLVE_RULE_CHECK(
              equalityRowAddition(postsolve_stack, j, i, -(rowMax[i].first / rowMax[j].first), getRowVector(j)));
          changed = i;
        } else {
          storedRowSlots = positions;
          HPRESOLVE_RULE_CHECK(equalityRowAddition(postsolve_stack, i, j, -r, getStoredRow()));
          changed = j;
        }
      } else {
        // Row i's sides in units of row j; a negative ratio turns them round. 1 <= x - y <= 3 with
        // r = -2 gives products -2 and -6, so the sides become [-6, -2]. Row j then takes the
        // intersection with its own.
        double li = model->row_lower_[i] * r, ui = model->row_upper_[i] * r;
        if (r < 0) std::swap(li, ui);
        if (std::isnan(li)) li = -kHgInf;
        if (std::isnan(ui)) ui = kHgInf;
        bool upperTightened = false, lowerTightened = false;
        const double oldLowerJ = model->row_lower_[j];
        if (ui < model->row_upper_[j]) {
          // Three cases keep the sides from crossing. Clearly below the lower side means
          // infeasible, clearly above is taken as it is, and within the tolerance the upper side
          // is set to the lower one, making an equation: lower side 5 and ui 4.9999999 give 5.
          if (ui < oldLowerJ - primalFeastol) return Result::kPrimalInfeasible;
          if (ui > oldLowerJ + primalFeastol) {
            model->row_upper_[j] = ui;
            upperTightened = true;
          } else if (model->row_upper_[j] > oldLowerJ) {
            model->row_upper_[j] = oldLowerJ;
            upperTightened = true;
          }
        }
        // Read again because the block above may have lowered it; the new lower side must be
        // tested against the side now in force.
        const double upperJ = model->row_upper_[j];
        if (li > model->row_lower_[j]) {
          if (li > upperJ + primalFeastol) return Result::kPrimalInfeasible;
          if (li < upperJ - primalFeastol) {
            model->row_lower_[j] = li;
            lowerTightened = true;
          } else if (model->row_lower_[j] < upperJ) {
            model->row_lower_[j] = upperJ;
            lowerTightened = true;
          }
        }
        // The rows exchange the dual bound of each side the kept row took from the removed one.
        if (upperTightened) {
          // Since row j is r times row i, a dual y of row i corresponds to y / r on row j, and a
          // negative r turns an upper bound into a lower one: 6 with r = -2 becomes -3. Both old
          // bounds are read before either is changed, so the exchange uses the values from before
          // it.
          const double removedBound = r > 0 ? rowDualLower[i] : rowDualUpper[i];
          const double keptBound = rowDualLower[j];
          changeRowDualLower(j, removedBound / r);
          if (r > 0)
            changeRowDualLower(i, keptBound * r);
          else
            changeRowDualUpper(i, keptBound * r);
        }
        if (lowerTightened) {
          const double removedBound = r > 0 ? rowDualUpper[i] : rowDualLower[i];
          const double keptBound = rowDualUpper[j];
          changeRowDualUpper(j, removedBound / r);
          if (r > 0)
            changeRowDualUpper(i, keptBound * r);
          else
            changeRowDualLower(i, keptBound * r);
        }
        if (upperTightened || lowerTightened) markChangedRow(j);
        resetRowDualImpliedBounds(j);
        postsolve_stack.recordDuplicateRow(j, i, r, lowerTightened, upperTightened);
        markRowDeleted(i);
        // The slots are gathered first and then unlinked, so the walk over the row doesn't run on
        // links that are being changed.
        getRowPositions(i, storedRowSlots);
        for (int p : storedRowSlots) unlink(p);
        changed = i;
      }
      // When j was the row changed, its hash no longer describes it, so it leaves the buckets. A
      // changed or removed row i was never stored.
      if (changed == j) buckets.erase(it);
      HPRESOLVE_RULE_CHECK(checkLimits(postsolve_stack));
      reduced = true;
      break;
    }
    if (!reduced) buckets.emplace(rowHash[i], i);
  }
  HPRESOLVE_LOG_STOP(logging_on, kRuleParallelRowsAndCols);
  return Result::kOk;
}

}  // namespace presolve
}  // namespace vavo
