#pragma once
// Cuts from rows of the simplex tableau: for basic integer variables at fractional values the row
// of the basis inverse gives the multipliers of an aggregation of LP rows, which cut generation
// turns into cuts as it is and negated.
#include <cstdint>

#include "vavo/mip/HgSeparator.hpp"

namespace vavo {

class HgTableauSeparator : public HgSeparator {
 public:
  HgTableauSeparator(const HgMipSolver& mip, const char* name) : HgSeparator(mip, name) {}
  void separateLpSolution(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator,
                          HgTransformedLp& transformedLp, HgCutPool& cutPool) override;

  int64_t computedRowCount = 0;
};

}  // namespace vavo
