#pragma once
// A private, tentative copy of the column domains and row activities of a problem: a binary column is
// fixed to 1 and to 0 in it, the consequences are propagated, and what both probes share is kept.
#include <cstdint>
#include <functional>
#include <vector>

#include "presolve/problem.hpp"

namespace ppl {

struct ProbingBoundChg {
  double bound = 0.0;
  uint32_t col : 31;
  uint32_t upper : 1;
  int probingCol = -1;  // -1: the change needs no probing argument

  ProbingBoundChg(double bound, int col, bool upper, int probingCol)
      : bound(bound), col(static_cast<uint32_t>(col)), upper(upper ? 1u : 0u), probingCol(probingCol) {}
};

// value of col = factor * value of implCol + offset
struct ProbingSubstitution {
  double factor = 0.0;
  double offset = 0.0;
  int col = -1;
  int implCol = -1;
};

class ProbingView {
 public:
  ProbingView(const Problem& problem, const Num& num, double minContinuousReduction);

  void changeLb(int col, double value);
  void changeUb(int col, double value);
  void activityChanged(ActivityChange side, int row, RowActivity& activity);
  void propagateDomains();
  void storeImplications();
  // True only when both values of the probed column are infeasible.
  bool analyzeImplications();
  void reset();

  void setProbingColumn(int col, bool value) {
    probeCol = col;
    probeValue = value;
  }

  const Problem& problem;
  const Num& num;
  double minIntegralShrink;
  double minContinuousShrink;
  std::vector<int> lowerUndo;  // c, or ~c when the bound was infinite or huge before
  std::vector<int> upperUndo;
  std::vector<int> activityUndo;
  std::vector<double> viewLower;
  std::vector<double> viewUpper;
  std::vector<ColFlags> viewColFlags;
  std::vector<RowActivity> viewActivities;
  std::vector<int> rowQueue;
  std::vector<int> nextRowQueue;
  bool probeInfeasible = false;
  int stamp = -2;
  int probeCol = -1;
  bool probeValue = false;
  std::vector<ProbingBoundChg> heldImplications;
  bool heldInfeasible = false;
  std::vector<ProbingBoundChg> foundBounds;
  std::vector<ProbingSubstitution> foundSubstitutions;
  int64_t workDone = 0;
  // Asked before every propagation pass: a probe whose propagation creeps on by ever smaller steps
  // (any reduction of a continuous domain accepted) would not end before the time limit otherwise.
  std::function<bool()> outOfTime;
  bool interrupted = false;  // the current probe stopped at the time limit

 private:
  void propagateRow(int row);
  void updateActivities(int col, bool lower, double oldValue, double newValue, bool oldUseless);
  bool exceedsTol(double a, double b) const;  // a - b > ftol (absolute or relative)
};

}  // namespace ppl
