/*
 * Gathers what branching reveals about columns and turns it into cost estimates and scores. The
 * recording methods for gains and inferences update a column's running mean and the matching
 * global mean together; the queries use the global means as a fallback and as the scale for a
 * column's own figures. Conflict scores are kept in units of conflictWeight, which grows over
 * time, so readers divide by it. A snapshot object copies the statistics out, and the constructor
 * taking a solver reads them back in. Per-column calls need an index below numColumns(), which is
 * zero after default construction.
 */
#pragma once
// Branching statistics of a MIP solve: objective gains per unit of bound shift, inferences after a
// branching, cutoffs and conflict participation per column and direction, with the costs and
// scores the search derives from them. Every mean is a running mean.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vavo {

class HgMipSolver;
class HgPseudocost;
namespace presolve {
class HgPostsolveStack;
}

// Pseudocost statistics carried into the next solve: a restart (by original column) or a sub-MIP
// (in the same column order).
class HgPseudocostInitialization {
 public:
  HgPseudocostInitialization(const HgPseudocost& pscost, int maxCount);
  HgPseudocostInitialization(const HgPseudocost& pscost, int maxCount, const presolve::HgPostsolveStack& stack);

  std::vector<double> pseudocostUp;
  std::vector<double> pseudocostDown;
  std::vector<int> samplesUp;
  std::vector<int> samplesDown;
  std::vector<double> inferencesUp;
  std::vector<double> inferencesDown;
  std::vector<int> inferenceSamplesUp;
  std::vector<int> inferenceSamplesDown;
  std::vector<double> conflictScoreUp;
  std::vector<double> conflictScoreDown;
  double meanCost = 0;
  double meanInferences = 0;
  // Mean per column, both directions together, divided by the conflict weight in force when the
  // snapshot was taken.
  double conflictScoreAverage = 0;
  int64_t numObservations = 0;
  int64_t numInferenceObservations = 0;
};

class HgPseudocost {
 public:
  HgPseudocost() = default;
  explicit HgPseudocost(const HgMipSolver& solver);

  // ---- recording ----
  void recordObjectiveGain(int col, double boundShift, double objectiveGain) {
    // The sign of boundShift picks the direction. It must not be zero, because both branches
    // divide by it. A shift of -0.5 with gain 3 records 6 per unit downwards.
    if (boundShift > 0) {
      const double g = objectiveGain / boundShift;
      // Counted first, so the divisor is at least 1: mean 4 from one sample and g = 6 give 4 + 2/2
      // = 5.
      ++samplesUp[col];
      pseudocostUp[col] += (g - pseudocostUp[col]) / samplesUp[col];
      addMeanCost(g);
    } else {
      const double g = -objectiveGain / boundShift;
      ++samplesDown[col];
      pseudocostDown[col] += (g - pseudocostDown[col]) / samplesDown[col];
      addMeanCost(g);
    }
  }
  // Cutoffs are not counted as samples; cutoffRate() adds the two for its denominator.
  void recordCutoff(int col, bool upwards) {
    ++numCutoffs;
    if (upwards)
      ++cutoffsUp[col];
    else
      ++cutoffsDown[col];
  }
  void recordInferences(int col, bool upwards, int count) {
    ++numInferenceObservations;
    meanInferences += (count - meanInferences) / static_cast<double>(numInferenceObservations);
    if (upwards) {
      ++inferenceSamplesUp[col];
      inferencesUp[col] += (count - inferencesUp[col]) / inferenceSamplesUp[col];
    } else {
      ++inferenceSamplesDown[col];
      inferencesDown[col] += (count - inferencesDown[col]) / inferenceSamplesDown[col];
    }
  }
  void raiseConflictWeight();
  void addConflictScore(int col, bool upwards) {
    (upwards ? conflictScoreUp : conflictScoreDown)[col] += conflictWeight;
    conflictScoreTotal += conflictWeight;
  }

  // ---- settings ----
  void setMinReliable(int m) { minReliable = m; }
  int getMinReliable() const { return minReliable; }
  void setDegeneracyFactor(double f) { degeneracyFactor = f; }

  // ---- queries ----
  bool isReliable(int col) const { return std::min(samplesUp[col], samplesDown[col]) >= minReliable; }
  // From 2^52 on every double is an integer, and for an infinite value the subtraction would give
  // NaN.
  static double upFrac(double v) { return std::fabs(v) >= 0x1p52 ? 0.0 : std::ceil(v) - v; }
  static double downFrac(double v) { return std::fabs(v) >= 0x1p52 ? 0.0 : v - std::floor(v); }
  double getPseudocostUp(int col, double value) const {
    return upFrac(value) * (samplesUp[col] > 0 ? pseudocostUp[col] : meanCost);
  }
  double getPseudocostDown(int col, double value) const {
    return downFrac(value) * (samplesDown[col] > 0 ? pseudocostDown[col] : meanCost);
  }
  // Unlike the form without offset, this one pulls a mean from few samples towards meanCost
  // through blended(). The offset is scaled by the rounding distance too.
  double getPseudocostUp(int col, double value, double offset) const {
    return (blended(samplesUp[col], pseudocostUp[col]) + offset) * upFrac(value);
  }
  double getPseudocostDown(int col, double value, double offset) const {
    return (blended(samplesDown[col], pseudocostDown[col]) + offset) * downFrac(value);
  }
  double getScore(int col, double upCost, double downCost) const;
  double getScore(int col, double value) const {
    return getScore(col, getPseudocostUp(col, value), getPseudocostDown(col, value));
  }
  double getScoreUp(int col, double value) const;
  double getScoreDown(int col, double value) const;
  double getAvgInferencesUp(int col) const { return inferencesUp[col]; }
  double getAvgInferencesDown(int col) const { return inferencesDown[col]; }
  int numColumns() const { return static_cast<int>(pseudocostUp.size()); }

  std::vector<double> pseudocostUp;
  std::vector<double> pseudocostDown;
  std::vector<int> samplesUp;
  std::vector<int> samplesDown;
  std::vector<double> inferencesUp;
  std::vector<double> inferencesDown;
  std::vector<int> inferenceSamplesUp;
  std::vector<int> inferenceSamplesDown;
  std::vector<int> cutoffsUp;
  std::vector<int> cutoffsDown;
  std::vector<double> conflictScoreUp;
  std::vector<double> conflictScoreDown;
  double conflictWeight = 1.0;
  double conflictScoreTotal = 0;
  double meanCost = 0;
  double meanInferences = 0;
  int64_t numObservations = 0;
  int64_t numInferenceObservations = 0;
  int64_t numCutoffs = 0;
  // At 0 every column counts as reliable, and blended() takes a column's own mean from its first
  // sample on.
  int minReliable = 0;
  double degeneracyFactor = 1.0;

 private:
  void addMeanCost(double g) {
    ++numObservations;
    meanCost += (g - meanCost) / static_cast<double>(numObservations);
  }
  // The column's own mean weighs between 0.9 and 1, more as samples approach minReliable. With 4
  // of 8 samples w is 0.95, so own 10 and meanCost 2 give 9.6. The division is reached only with
  // minReliable above n, hence not zero.
  double blended(int n, double own) const {
    if (n == 0) return meanCost;
    if (n < minReliable) {
      const double w = 0.9 + 0.1 * n / static_cast<double>(minReliable);
      return w * own + (1 - w) * meanCost;
    }
    return own;
  }
  // Increasing map for ratios from 0 up, levelling off at 1: 0 gives 0, 1 gives 0.5 and 3 gives
  // 0.75.
  static double mapScore(double x) { return 1.0 - 1.0 / (1.0 + x); }
  // A lower limit: values under 1e-6 are raised to it, so divisors and factors are not zero.
  static double cap(double x) { return std::max(x, 1e-6); }
  // With fewer than two events the raw count, 0 or 1, is returned, which avoids 0/0.
  double meanCutoffRate() const {
    const int64_t s = numObservations + numCutoffs;
    return s > 1 ? static_cast<double>(numCutoffs) / static_cast<double>(s) : static_cast<double>(numCutoffs);
  }
  static double cutoffRate(int cutoffs, int samples) {
    const int s = samples + cutoffs;
    return s > 1 ? static_cast<double>(cutoffs) / s : static_cast<double>(cutoffs);
  }
  // The total sums both directions, so this is a mean per column, not per direction.
  double meanConflict() const {
    const int n = numColumns();
    return n > 0 ? conflictScoreTotal / (n * conflictWeight) : 0.0;
  }
};

}  // namespace vavo
