#pragma once
// Mod-k cuts: the LP rows tight at the LP point become integer rows over the columns that are away
// from their bounds in the transformed space; for k = 2, 3, 5, 7 the multipliers that make every
// such coefficient 0 and the right-hand side 1 modulo k are found over GF(k), and each multiplier
// vector gives two aggregations of LP rows for cut generation.
#include <cstdint>
#include <vector>

#include "vavo/mip/HgSeparator.hpp"

namespace vavo {

class HgModkSeparator : public HgSeparator {
 public:
  HgModkSeparator(const HgMipSolver& mip, const char* name) : HgSeparator(mip, name) {}
  void separateLpSolution(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator,
                          HgTransformedLp& transformedLp, HgCutPool& cutPool) override;
};

class HgCutPool;

// Solves the system of one modulus and reports its multiplier vectors; true when the pool's number
// of stored cuts changed.
template <unsigned k, typename Report, typename Stop>
bool separateModKCuts(const std::vector<int64_t>& systemCoefficients, const std::vector<int>& systemColumns,
                      const std::vector<int>& systemStarts, HgCutPool& cutPool, int numLpCols, Report&& report,
                      Stop&& stop);

}  // namespace vavo
