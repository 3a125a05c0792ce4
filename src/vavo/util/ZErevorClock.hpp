#pragma once
// The factorization clocks of the LU factor's builds and solves, shared by their files.
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

// Positions of the factorization clocks that the builds and solves start and stop; with no clock
// list handed over each is one pointer test.
enum : int {
  kClockInvert = 0, kClockInvertSimple = 1, kClockInvertKernel = 2, kClockInvertDeficient = 3, kClockInvertFinish = 4,
  kClockFtran = 5, kClockFtranLower = 6, kClockFtranLowerApf = 7, kClockFtranLowerSps = 9, kClockFtranLowerHyper = 10,
  kClockFtranUpper = 11, kClockFtranUpperFt = 12, kClockFtranUpperMpf = 13, kClockFtranUpperSps0 = 15,
  kClockFtranUpperHyper0 = 18, kClockFtranUpperPf = 24, kClockBtran = 25, kClockBtranLower = 26,
  kClockBtranLowerSps = 28, kClockBtranLowerHyper = 29, kClockBtranLowerApf = 30, kClockBtranUpper = 31,
  kClockBtranUpperPf = 32, kClockBtranUpperSps = 34, kClockBtranUpperHyper = 35, kClockBtranUpperFt = 36,
  kClockBtranUpperMpf = 37, kClockReinvert = 38
};
inline void clockStart(HgTimerClock* clocks, int position) {
  if (clocks != nullptr) clocks->timer_pointer_->start(clocks->clock_[position]);
}
inline void clockStop(HgTimerClock* clocks, int position) {
  if (clocks != nullptr) clocks->timer_pointer_->stop(clocks->clock_[position]);
}
struct ClockScope {
  ClockScope(HgTimerClock* c, int p) : clocks(c), position(p) { clockStart(clocks, position); }
  ~ClockScope() { clockStop(clocks, position); }
  HgTimerClock* clocks;
  int position;
};

}  // namespace vavo
