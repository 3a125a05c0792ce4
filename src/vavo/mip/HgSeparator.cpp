// The separator base: timing and counting around one separation call.
#include "vavo/mip/HgSeparator.hpp"

#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

HgSeparator::HgSeparator(const HgMipSolver& mip, const std::string& name) : mipSolver(mip) {
  // With timing off the index stays -1, and run then leaves the clocks alone.
  if (mip.analysis.timingOn) timerIndex = mip.analysis.getSepaClockIndex(name);
}

void HgSeparator::run(HgLpRelaxation& lpRelaxation, HgLpAggregator& lpAggregator, HgTransformedLp& transformedLp,
                      HgCutPool& cutPool) {
  // The pool size is compared before and after the call, so cutsFound grows by the net change: a
  // pool going from 40 to 47 cuts adds 7.
  const int before = cutPool.getNumCuts();
  ++callCount;
  HgMipAnalysis& analysis = const_cast<HgMipSolver&>(mipSolver).analysis;
  if (timerIndex >= 0) analysis.mipTimerStart(timerIndex);
  separateLpSolution(lpRelaxation, lpAggregator, transformedLp, cutPool);
  if (timerIndex >= 0) analysis.mipTimerStop(timerIndex);
  cutsFound += cutPool.getNumCuts() - before;
}

}  // namespace vavo
