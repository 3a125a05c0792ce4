#pragma once
// Base inequalities from paths of LP rows: starting from a tight row, rows are added that cancel a
// continuous column strictly inside its bounds (such columns weaken rounding); every aggregation on
// the path and its negation go to cut generation, and the aggregations of one path are combined
// into one more cut.
#include <utility>
#include <vector>

#include "vavo/mip/HgRandom.hpp"
#include "vavo/mip/HgSeparator.hpp"

namespace vavo {

class HgCutGeneration;

class HgPathSeparator : public HgSeparator {
 public:
  HgPathSeparator(const HgMipSolver& mip, const char* name);
  void separateLpSolution(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator,
                          HgTransformedLp& transformedLp, HgCutPool& cutPool) override;

  mip::HgRandom random;

 private:
  using Aggregation = std::pair<std::vector<int>, std::vector<double>>;
  struct CombineScratch;
  // Combines the first `count` aggregations; the scratch lives for one separation call.
  void combineAggregations(HgLpRelaxation& lp, HgTransformedLp& transformedLp, HgCutGeneration& cutGen,
                           std::vector<Aggregation>& aggregations, size_t count, CombineScratch& scratch);
};

}  // namespace vavo
