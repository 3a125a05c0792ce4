// Pseudocost construction, carry-over into later solves, conflict weights and branching scores.
#include "vavo/mip/HgPseudocost.hpp"

#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

// Sizes the per-column statistics to the model and, if the solver carries a snapshot, seeds them
// from it. Without one the means stay zero. Cutoff counts are not in the snapshot, so they start
// at zero either way.
HgPseudocost::HgPseudocost(const HgMipSolver& solver) {
  const int n = solver.model->num_col_;
  pseudocostUp.assign(n, 0);
  pseudocostDown.assign(n, 0);
  samplesUp.assign(n, 0);
  samplesDown.assign(n, 0);
  inferencesUp.assign(n, 0);
  inferencesDown.assign(n, 0);
  inferenceSamplesUp.assign(n, 0);
  inferenceSamplesDown.assign(n, 0);
  cutoffsUp.assign(n, 0);
  cutoffsDown.assign(n, 0);
  conflictScoreUp.assign(n, 0);
  conflictScoreDown.assign(n, 0);
  minReliable = solver.options.mip_pscost_minreliable;
  const HgPseudocostInitialization* init = solver.pscostInit;
  if (init == nullptr) return;
  meanCost = init->meanCost;
  meanInferences = init->meanInferences;
  numObservations = init->numObservations;
  numInferenceObservations = init->numInferenceObservations;
  // The carried average is already divided by its weight. Times the new column count, at
  // conflictWeight 1.0, it gives a total from which meanConflict() returns the same average, even
  // if the column count has changed.
  conflictScoreTotal = n * init->conflictScoreAverage;
  const presolve::HgPostsolveStack& stack = solver.mipData->postsolveStack;
  const int initSize = static_cast<int>(init->pseudocostUp.size());
  for (int i = 0; i < n; ++i) {
    // Columns covered by the postsolve stack are looked up by original index, others by their own.
    // An index outside the snapshot leaves the column without samples, so its costs fall back to
    // meanCost.
    const int j = i < static_cast<int>(stack.originalColIndex.size()) ? stack.getOrigColIndex(i) : i;
    if (j < 0 || j >= initSize) continue;
    pseudocostUp[i] = init->pseudocostUp[j];
    samplesUp[i] = init->samplesUp[j];
    pseudocostDown[i] = init->pseudocostDown[j];
    samplesDown[i] = init->samplesDown[j];
    inferencesUp[i] = init->inferencesUp[j];
    inferenceSamplesUp[i] = init->inferenceSamplesUp[j];
    inferencesDown[i] = init->inferencesDown[j];
    inferenceSamplesDown[i] = init->inferenceSamplesDown[j];
    conflictScoreUp[i] = init->conflictScoreUp[j];
    conflictScoreDown[i] = init->conflictScoreDown[j];
  }
}

void HgPseudocost::raiseConflictWeight() {
  const double w = 1.02 * conflictWeight;
  if (w > 1000.0) {
    const double scale = 1.0 / w;
    for (double& s : conflictScoreUp) s *= scale;
    for (double& s : conflictScoreDown) s *= scale;
    conflictScoreTotal *= scale;
    conflictWeight = 1.0;
  } else {
    conflictWeight = w;
  }
}

// A term multiplies both directions and divides by the squared mean, so costs 4 and 1 with
// meanCost 2 give ratio 1 and mapScore 0.5. cap() keeps a zero on one side from wiping out the
// other. A larger degeneracyFactor shrinks the cost term and enlarges the rest; it must not be
// zero.
double HgPseudocost::getScore(int col, double upCost, double downCost) const {
  const double cost = cap(upCost) * cap(downCost) / cap(meanCost * meanCost);
  const double inference = cap(inferencesUp[col]) * cap(inferencesDown[col]) / cap(meanInferences * meanInferences);
  const double mcr = meanCutoffRate();
  const double cutoff = cap(cutoffRate(cutoffsUp[col], samplesUp[col])) *
                        cap(cutoffRate(cutoffsDown[col], samplesDown[col])) / cap(mcr * mcr);
  const double mc = meanConflict();
  const double conflict =
      cap(conflictScoreUp[col] / conflictWeight) * cap(conflictScoreDown[col] / conflictWeight) / cap(mc * mc);
  return mapScore(cost) / degeneracyFactor +
         degeneracyFactor * (1e-4 * (mapScore(cutoff) + mapScore(inference)) + 0.01 * mapScore(conflict));
}

// One-sided score: ratios use the plain mean, not its square, and degeneracyFactor plays no part.
// For value 2.25 the upward distance is 0.75; with pseudocost 4 and meanCost 3, c is 3 and the
// cost term 0.5.
double HgPseudocost::getScoreUp(int col, double value) const {
  const double c = upFrac(value) * (samplesUp[col] > 0 ? pseudocostUp[col] : meanCost);
  return mapScore(c / cap(meanCost)) +
         1e-4 * (mapScore(cutoffRate(cutoffsUp[col], samplesUp[col]) / cap(meanCutoffRate())) +
                 mapScore(inferencesUp[col] / cap(meanInferences))) +
         0.01 * mapScore((conflictScoreUp[col] / conflictWeight) / cap(meanConflict()));
}

double HgPseudocost::getScoreDown(int col, double value) const {
  const double c = downFrac(value) * (samplesDown[col] > 0 ? pseudocostDown[col] : meanCost);
  return mapScore(c / cap(meanCost)) +
         1e-4 * (mapScore(cutoffRate(cutoffsDown[col], samplesDown[col]) / cap(meanCutoffRate())) +
                 mapScore(inferencesDown[col] / cap(meanInferences))) +
         0.01 * mapScore((conflictScoreDown[col] / conflictWeight) / cap(meanConflict()));
}

// Snapshot in the same column order. Both observation totals are at least 1, so the next
// observation is averaged with the carried global mean and does not replace it.
HgPseudocostInitialization::HgPseudocostInitialization(const HgPseudocost& pscost, int maxCount)
    : pseudocostUp(pscost.pseudocostUp),
      pseudocostDown(pscost.pseudocostDown),
      samplesUp(pscost.samplesUp),
      samplesDown(pscost.samplesDown),
      inferencesUp(pscost.inferencesUp),
      inferencesDown(pscost.inferencesDown),
      inferenceSamplesUp(pscost.inferenceSamplesUp),
      inferenceSamplesDown(pscost.inferenceSamplesDown),
      meanCost(pscost.meanCost),
      meanInferences(pscost.meanInferences),
      numObservations(std::max<int64_t>(1, pscost.numObservations)),
      numInferenceObservations(std::max<int64_t>(1, pscost.numInferenceObservations)) {
  const int n = pscost.numColumns();
  conflictScoreUp.resize(n);
  conflictScoreDown.resize(n);
  for (int c = 0; c < n; ++c) {
    conflictScoreUp[c] = pscost.conflictScoreUp[c] / pscost.conflictWeight;
    conflictScoreDown[c] = pscost.conflictScoreDown[c] / pscost.conflictWeight;
    // A capped count makes a carried mean easier to move: 40 samples cut to a maxCount of 5 give
    // the next gain a share of 1/6 instead of 1/41.
    samplesUp[c] = std::min(samplesUp[c], maxCount);
    samplesDown[c] = std::min(samplesDown[c], maxCount);
    inferenceSamplesUp[c] = std::min(inferenceSamplesUp[c], 1);
    inferenceSamplesDown[c] = std::min(inferenceSamplesDown[c], 1);
  }
  conflictScoreAverage = n > 0 ? pscost.conflictScoreTotal / (n * pscost.conflictWeight) : 0.0;
}

// Snapshot indexed by original column. Original columns that no current column maps to keep zero
// samples. The stack must map into the range below getOrigNumCol(), as the writes are not checked.
HgPseudocostInitialization::HgPseudocostInitialization(const HgPseudocost& pscost, int maxCount,
                                                       const presolve::HgPostsolveStack& stack)
    : meanCost(pscost.meanCost),
      meanInferences(pscost.meanInferences),
      numObservations(std::max<int64_t>(1, pscost.numObservations)),
      numInferenceObservations(std::max<int64_t>(1, pscost.numInferenceObservations)) {
  const int n = pscost.numColumns();
  const int orig = stack.getOrigNumCol();
  pseudocostUp.assign(orig, 0);
  pseudocostDown.assign(orig, 0);
  samplesUp.assign(orig, 0);
  samplesDown.assign(orig, 0);
  inferencesUp.assign(orig, 0);
  inferencesDown.assign(orig, 0);
  inferenceSamplesUp.assign(orig, 0);
  inferenceSamplesDown.assign(orig, 0);
  conflictScoreUp.assign(orig, 0);
  conflictScoreDown.assign(orig, 0);
  conflictScoreAverage = n > 0 ? pscost.conflictScoreTotal / (n * pscost.conflictWeight) : 0.0;
  for (int i = 0; i < n; ++i) {
    const int j = stack.getOrigColIndex(i);
    pseudocostUp[j] = pscost.pseudocostUp[i];
    pseudocostDown[j] = pscost.pseudocostDown[i];
    inferencesUp[j] = pscost.inferencesUp[i];
    inferencesDown[j] = pscost.inferencesDown[i];
    samplesUp[j] = std::min(pscost.samplesUp[i], maxCount);
    samplesDown[j] = std::min(pscost.samplesDown[i], maxCount);
    // Set to 1 whatever was recorded, so the next inference count has the same share as the
    // carried mean.
    inferenceSamplesUp[j] = 1;
    inferenceSamplesDown[j] = 1;
    conflictScoreUp[j] = pscost.conflictScoreUp[i] / pscost.conflictWeight;
    conflictScoreDown[j] = pscost.conflictScoreDown[i] / pscost.conflictWeight;
  }
}

}  // namespace vavo
