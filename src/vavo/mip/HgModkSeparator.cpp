// The mod-k separator: the integer system of the tight rows, the solves over GF(k) and the
// aggregations built from their multiplier vectors.
#include "vavo/mip/HgModkSeparator.hpp"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "vavo/mip/HgCutGeneration.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgGFkSolve.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgLpAggregator.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgTransformedLp.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

// Hashes the raw words of a multiplier vector. The size assertion rules out padding, whose
// undefined bytes could give equal vectors different hashes.
struct SolutionHash {
  size_t operator()(const std::vector<HgGFkSolve::SolutionEntry>& v) const {
    static_assert(sizeof(HgGFkSolve::SolutionEntry) == 8, "two 32-bit words per entry");
    return static_cast<size_t>(
        HgHashHelpers::vector_hash(reinterpret_cast<const uint32_t*>(v.data()), 2 * v.size()));
  }
};
// Compares the same raw bytes that SolutionHash reads, so equal vectors hash alike. Order counts:
// the same entries in another order are a different key. The empty test keeps memcmp from
// receiving a possibly null data pointer.
struct SolutionEqual {
  bool operator()(const std::vector<HgGFkSolve::SolutionEntry>& a,
                  const std::vector<HgGFkSolve::SolutionEntry>& b) const {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(HgGFkSolve::SolutionEntry)) == 0);
  }
};

// Nearest integer, halves away from zero, as a 64-bit integer.
inline int64_t roundToInt64(double v) { return static_cast<int64_t>(v + std::copysign(0.5, v)); }

}  // namespace

// Each tight LP row is a column of the system and each LP column a row, with one more row for the
// right-hand sides. A solution combines LP rows so that the coefficients vanish modulo k and the
// right-hand side leaves 1. For k = 2, x+y <= 1, y+z <= 1 and x+z <= 1 add up to 2x+2y+2z <= 3;
// halved and rounded down, x+y+z <= 1. Returns whether the cut pool's size changed.
template <unsigned k, typename Report, typename Stop>
bool separateModKCuts(const std::vector<int64_t>& systemCoefficients, const std::vector<int>& systemColumns,
                      const std::vector<int>& systemStarts, HgCutPool& cutPool, int numLpCols, Report&& report,
                      Stop&& stop) {
  const int before = cutPool.getNumCuts();
  HgGFkSolve solver;
  solver.loadColumnwise<k>(systemCoefficients, systemColumns, systemStarts, numLpCols + 1);
  solver.setRowRhs(numLpCols, 1);
  solver.stopCallback = stop;
  solver.solve<k, 1>(report);
  return cutPool.getNumCuts() != before;
}

// Collects the rows tight at the LP solution as an integer system, then solves it modulo 2, 3, 5
// and 7 until one modulus adds cuts. Running into a limit ends the work early, keeping cuts
// already added.
void HgModkSeparator::separateLpSolution(HgLpRelaxation& lp, HgLpAggregator& aggregator,
                                         HgTransformedLp& transformedLp, HgCutPool& cutPool) {
  const HgMipSolver& mip = mipSolver;
  HgMipSolverData& data = *mip.mipData;
  if (data.checkLimits(0)) return;
  const double feastol = data.feasibilityTolerance;
  const double epsilon = data.smallValueTolerance;
  const int numCol = lp.numCols(), numRow = lp.numRows();
  const HgLp& lpModel = lp.getLp();
  const HgSparseMatrix& A = lpModel.a_matrix_;
  const HgLp& model = *mip.model;
  auto isContinuous = [&](int col) { return col < numCol && model.integrality_[col] == HgVarType::kContinuous; };
  std::vector<uint8_t> excludedRow(numRow, 0);
  // A continuous column away from its bounds cannot be made to vanish modulo k, so the rows it
  // appears in are left out.
  for (int col : data.continuousCols) {
    const double d = transformedLp.boundDist[col];
    if (d == 0.0) continue;  // a NaN distance excludes its rows too
    for (int p = A.start_[col]; p < A.start_[col + 1]; ++p) excludedRow[A.index_[p]] = 1;
  }
  // With 5000 columns the limit is 1500 entries.
  const int maxRowLength = static_cast<int>(numCol * 0.1 + 1000);
  HgCutGeneration cutGeneration(lp, cutPool);
  std::vector<int64_t> systemCoefficients;
  std::vector<int> systemColumns;
  std::vector<int> systemStarts;
  std::vector<std::pair<int, double>> systemRows;
  systemCoefficients.reserve(A.start_.empty() ? 0 : A.start_[numCol] + numRow);
  // The leading 0 lets system row r span systemStarts[r] to systemStarts[r + 1].
  systemStarts.push_back(0);
  int nonzeroRhsCount = 0;
  std::vector<int> workColumns;
  std::vector<double> workValues, transformedUpper, transformedSolval, scaleCandidates;
  double workRhs = 0.0;
  const std::vector<double>& activity = lp.getSolution().row_value;
  for (int i = 0; i < numRow; ++i) {
    if (i % 1024 == 0 && data.checkLimits(0)) return;
    if (excludedRow[i]) continue;
    const double a = activity[i];
    bool negate;
    // An equality row is tight on both sides and is taken by its upper one.
    if (feastol >= lpModel.row_upper_[i] - a) {
      negate = false;
      workRhs = lpModel.row_upper_[i];
    } else if (feastol >= a - lpModel.row_lower_[i]) {
      // A row tight below is turned into <= form: x + y >= 3 becomes -x - y <= -3.
      negate = true;
      workRhs = -lpModel.row_lower_[i];
    } else {
      continue;
    }
    int len;
    const int* inds;
    const double* vals;
    lp.rowOrigins[i].get(mip, len, inds, vals);
    // Copied because the negation and the transformation change the entries in place.
    workColumns.assign(inds, inds + len);
    workValues.assign(vals, vals + len);
    if (negate)
      for (double& v : workValues) v = -v;
    bool integersPositive = false;
    if (!transformedLp.transform(workValues, transformedUpper, transformedSolval, workColumns, workRhs,
                                 integersPositive, true))
      continue;
    const int rowLength = static_cast<int>(workColumns.size());
    // A long row is measured again by the entries that would reach the system, integer columns
    // with a nonzero transformed value. It is dropped if those are still too many, or if there are
    // none and the right-hand side is zero too.
    if (rowLength > maxRowLength) {
      int count = 0;
      for (int k = 0; k < rowLength; ++k)
        if (transformedSolval[k] > feastol && !isContinuous(workColumns[k])) ++count;
      if (count > maxRowLength || (count == 0 && std::fabs(workRhs) <= epsilon)) continue;
    }
    double scale;
    int64_t intRhs;
    // An integral row needs no scaling; rounding just removes noise, such as 2.9999999996 becoming
    // 3. Columns at zero in the transformed solution are left out in both branches: rounding their
    // coefficients costs nothing at the current point.
    if (lp.rowOrigins[i].isIntegral(mip)) {
      scale = 1.0;
      intRhs = roundToInt64(workRhs);
      for (int k = 0; k < rowLength; ++k)
        if (transformedSolval[k] > feastol) {
          systemColumns.push_back(workColumns[k]);
          systemCoefficients.push_back(roundToInt64(workValues[k]));
        }
    } else {
      scaleCandidates.clear();
      for (int k = 0; k < rowLength; ++k)
        if (!isContinuous(workColumns[k]) && transformedSolval[k] > feastol) scaleCandidates.push_back(workValues[k]);
      // The right-hand side must become integral under the same scale. For entries 0.5 and 0.75
      // with right-hand side 1.25, a scale of 4 gives 2, 3 and 5.
      if (std::fabs(workRhs) > epsilon) scaleCandidates.push_back(-workRhs);
      if (scaleCandidates.empty()) continue;
      scale = HgIntegers::integralScale(scaleCandidates.data(), static_cast<int>(scaleCandidates.size()), feastol,
                                        epsilon);
      // Rows without a usable scale, or needing one above a million, are skipped. Nothing has been
      // appended for this row yet, so the system stays consistent.
      if (scale == 0.0 || scale > 1e6) continue;
      intRhs = roundToInt64(workRhs * scale);
      for (int k = 0; k < rowLength; ++k)
        if (!isContinuous(workColumns[k]) && transformedSolval[k] > feastol) {
          systemColumns.push_back(workColumns[k]);
          systemCoefficients.push_back(roundToInt64(scale * workValues[k]));
        }
    }
    // Index numCol, one past the LP columns, is the row to which separateModKCuts gives the target
    // 1.
    systemColumns.push_back(numCol);
    systemCoefficients.push_back(intRhs);
    systemStarts.push_back(static_cast<int>(systemCoefficients.size()));
    if (intRhs != 0) ++nonzeroRhsCount;
    // Appended in step with systemStarts, so a columnIndex in a solution leads straight to the LP
    // row and its scale.
    systemRows.emplace_back(i, scale);
  }
  // If all right-hand sides are zero, no combination can leave 1 modulo k.
  if (systemRows.empty() || nonzeroRhsCount == 0) return;

  std::unordered_set<std::vector<HgGFkSolve::SolutionEntry>, SolutionHash, SolutionEqual> seenMultiplierVectors;
  // Captured by reference in report, so it has to be set before each solve.
  unsigned modulus = 2;
  auto report = [&](std::vector<HgGFkSolve::SolutionEntry>& solution, int) {
    if (!seenMultiplierVectors.insert(solution).second) return;
    const unsigned kk = modulus;
    for (const HgGFkSolve::SolutionEntry& e : solution) {
      const auto& [row, scale] = systemRows[e.columnIndex];
      // Multiplying by k - 1 turns the remainder of the right-hand side from 1 into k - 1, the
      // largest fraction after division. For k = 5, a multiplier of 2 becomes 8 mod 5 = 3, hence
      // weight 3/5 here and 2/5 in the second attempt.
      const uint32_t w = ((kk - 1) * e.multiplier) % kk;
      // The system was built from scaled rows, so the scale goes into the weight.
      aggregator.addRow(row, static_cast<double>(w) / kk * scale);
    }
    aggregator.getCurrentAggregation(workColumns, workValues, false);
    // workRhs still holds a value from the row loop or an earlier cut and must be reset.
    workRhs = 0.0;
    cutGeneration.generateCut(transformedLp, workColumns, workValues, workRhs, true);
    // For k = 2 both sets of weights are equal, as (2 - 1) * 1 mod 2 = 1, so the rows already in
    // the aggregator are used again.
    if (kk != 2) {
      aggregator.clear();
      for (const HgGFkSolve::SolutionEntry& e : solution) {
        const auto& [row, scale] = systemRows[e.columnIndex];
        aggregator.addRow(row, static_cast<double>(e.multiplier) / kk * scale);
      }
    }
    aggregator.getCurrentAggregation(workColumns, workValues, true);
    workRhs = 0.0;
    cutGeneration.generateCut(transformedLp, workColumns, workValues, workRhs, true);
    // The aggregator is shared between reports; rows left in it would be mixed into the next
    // combination.
    aggregator.clear();
  };
  auto stop = [&data]() { return data.checkLimits(0); };
  if (data.checkLimits(0)) return;
  // The moduli are primes, as arithmetic over GF(k) by residues needs an inverse for each nonzero
  // one.
  for (unsigned k : {2u, 3u, 5u, 7u}) {
    modulus = k;
    bool added = false;
    // k is a template parameter and must be a compile-time constant, hence one call per modulus.
    switch (k) {
      case 2:
        added = separateModKCuts<2>(systemCoefficients, systemColumns, systemStarts, cutPool, numCol, report, stop);
        break;
      case 3:
        added = separateModKCuts<3>(systemCoefficients, systemColumns, systemStarts, cutPool, numCol, report, stop);
        break;
      case 5:
        added = separateModKCuts<5>(systemCoefficients, systemColumns, systemStarts, cutPool, numCol, report, stop);
        break;
      default:
        added = separateModKCuts<7>(systemCoefficients, systemColumns, systemStarts, cutPool, numCol, report, stop);
        break;
    }
    if (added) return;
    if (data.checkLimits(0)) return;
    // The same entries mean other weights under the next modulus: multiplier 1 is 1/2 for k = 2
    // but 1/3 for k = 3. Kept entries would suppress new combinations.
    seenMultiplierVectors.clear();
  }
}

}  // namespace vavo
