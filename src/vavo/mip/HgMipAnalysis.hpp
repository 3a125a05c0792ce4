#pragma once
// Timing hooks of a MIP solve and the accounting of its sub-solver calls. MIP timing is off for
// every solve: the hooks change nothing and read as zero; call times always accumulate.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

class HgMipAnalysis {
 public:
  void bind(HgTimer* timer, HgSubSolverCallTime* record) {
    mipTimer = timer;
    callTimeRecord = record;
  }
  void setup(const HgLp& lp, const HgOptions&) {
    modelName = lp.model_name_;
    if (callTimeRecord) callTimeRecord->initialise();
    timingOn = false;
    lpTimingOn = false;
  }
  void switchOff() {
    timingOn = false;
    lpTimingOn = false;
  }
  void mipTimerStart(int) {}
  void mipTimerStop(int) {}
  bool mipTimerRunning(int) const { return false; }
  double mipTimerRead(int) const { return 0.0; }
  void mipTimerUpdate(const HgSubSolverCallTime&, bool, bool, bool) {}
  int getSepaClockIndex(const std::string& name) const {
    for (const auto& [sepaName, index] : separatorClocks)
      if (sepaName == name) return index;
    return -1;
  }
  // The analytic-centre task adds beside the search, so the record is guarded.
  void addSubSolverCallTime(const HgSubSolverCallTime& times, bool analyticCentre) {
    if (!callTimeRecord) return;
    std::lock_guard<std::mutex> lock(recordMutex);
    callTimeRecord->add(times, analyticCentre);
  }

  HgTimer* mipTimer = nullptr;
  HgSubSolverCallTime* callTimeRecord = nullptr;
  std::string modelName;
  HgTimerClock mipClock;
  bool timingOn = false;
  bool lpTimingOn = false;
  std::vector<std::pair<std::string, int>> separatorClocks;

 private:
  std::mutex recordMutex;
};

}  // namespace vavo
