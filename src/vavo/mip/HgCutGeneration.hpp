#pragma once
// Cut generation from one base inequality sum a_i x_i <= b at a time: the row is brought into a
// bounded, complemented form through the transformed LP, simplified, and turned into a lifted cover
// cut and a complemented mixed-integer rounding (c-MIR) cut; the better one goes back to the LP
// columns, is made numerically safe, checked against the LP point and added to the cut pool. Proof
// constraints of local domains become conflict cuts the same way.
#include <cstdint>
#include <vector>

#include "vavo/mip/HgRandom.hpp"
#include "vavo/util/HgCDouble.hpp"

namespace vavo {

class HgLpRelaxation;
class HgCutPool;
class HgDomain;
class HgTransformedLp;

class HgCutGeneration {
 public:
  HgCutGeneration(const HgLpRelaxation& relaxation, HgCutPool& pool);

  // The row (an aggregation of LP rows over LP columns and slacks) to a cut in the pool; on true
  // the vectors hold the added cut over model columns.
  bool generateCut(HgTransformedLp& transformedLp, std::vector<int>& inds, std::vector<double>& vals, double& rhs,
                   bool singleDelta = false);
  // A cut that a separator built itself, after the same numerical postprocessing and violation test.
  bool finalizeAndAddCut(std::vector<int>& inds, std::vector<double>& vals, double& rhs);
  // A globally valid proof constraint of a local domain to a conflict cut in the pool.
  bool generateConflict(HgDomain& localDomain, std::vector<int>& inds, std::vector<double>& vals, double& rhs);

 private:
  bool preprocessBaseInequality(bool& unboundedIntegerFound, bool& generalIntegerFound, bool& continuousFound);
  bool tryGenerateCut(std::vector<int>& inds, std::vector<double>& vals, bool unboundedIntegerFound,
                      bool generalIntegerFound, bool continuousFound, double efficacyThreshold, bool singleDelta,
                      bool rejectWeakCover, bool fromLpSolution);
  bool cmirCutGenerationHeuristic(double efficacyThreshold, bool singleDelta);
  bool postprocessCut();
  double scale(double value);
  void flipComplementation(int pos);
  void removeComplementation();
  void updateViolationAndNorm(int pos, double coef, double& violation, double& norm) const {
    violation += coef * rowPoint[pos];
    if (!atTightBound(pos, coef)) norm += coef * coef;
  }
  bool determineCover(bool fromLpSolution);
  void separateLiftedKnapsackCover();
  bool separateLiftedMixedBinaryCover();
  bool separateLiftedMixedIntegerCover();
  bool isIntegralColumn(int col) const;
  bool atTightBound(int pos, double coef) const {
    return (coef > 0 && rowPoint[pos] <= feasibilityTol) ||
           (coef < 0 && rowPoint[pos] >= rowUpper[pos] - feasibilityTol);
  }
  // Removes the positions whose coefficient is exactly 0 (the last one moves into the hole).
  void removeZeroCoefficients();
  bool violatedAtLpPoint(const std::vector<int>& inds, const std::vector<double>& vals, double rhs) const;
  bool addToPool(std::vector<int>& inds, std::vector<double>& vals, double& rhs, bool fromConflict);

  const HgLpRelaxation& relaxation;
  HgCutPool& pool;
  mip::HgRandom random;
  std::vector<int> coverPositions;
  HgCDouble coverSum;
  HgCDouble coverExcess;
  std::vector<double> rowUpper;
  std::vector<double> rowPoint;
  std::vector<uint8_t> complemented;
  std::vector<uint8_t> integerPos;
  double feasibilityTol;
  double zeroTol;
  double* rowCoef = nullptr;
  int* rowCol = nullptr;
  HgCDouble rowRhs;
  bool supportIntegral = false;
  bool coefIntegral = false;
  int rowLength = 0;
  double preScale = 1.0;
  std::vector<int> integerPositions;
  std::vector<double> deltaCandidates;
  // Work buffers of tryGenerateCut and separateLiftedMixedIntegerCover, kept across calls.
  struct {
    std::vector<double> coef, point;
    std::vector<int> col;
    std::vector<uint8_t> complemented;
  } tryScratch;
  struct {
    std::vector<uint8_t> inCover;
    std::vector<HgCDouble> U, W, Up, Wp;
    std::vector<int> cPrime;
    std::vector<double> cPrimeCoef, cPrimeUpper;
  } liftScratch;
  int numModelCols_;
};

}  // namespace vavo
