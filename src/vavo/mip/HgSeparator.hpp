#pragma once
// Base of the general separators run in every separation round: the separator's clock, its call
// count and the number of cuts it added to the pool.
#include <string>

namespace vavo {

class HgMipSolver;
class HgLpRelaxation;
class HgLpAggregator;
class HgTransformedLp;
class HgCutPool;

class HgSeparator {
 public:
  HgSeparator(const HgMipSolver& mip, const std::string& name);
  virtual void separateLpSolution(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator,
                                  HgTransformedLp& transformedLp, HgCutPool& cutPool) = 0;
  virtual ~HgSeparator() = default;

  // One timed call of separateLpSolution, counting the cuts it added.
  void run(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator, HgTransformedLp& transformedLp,
           HgCutPool& cutPool);

  int cutsFound = 0;
  int callCount = 0;
  int timerIndex = -1;

 protected:
  const HgMipSolver& mipSolver;
};

}  // namespace vavo
