#pragma once
// mxpr::Log: time plan and statistics of one preprocessor run. The run's limit is split over
// the techniques of a technique string; techniques ask requestTime before each unit of work.
#include <cstdint>
#include <string>

#include "core/zr_vector.hpp"
#include "runtime/timer.hpp"

namespace mxpr {

class LogT {
 public:
  int removedClauses = 0;
  int removedVariables = 0;
  int removedLiterals = 0;
  int removedLabels = 0;
  // "clauses variables literals labels", in a slot of the message ring: valid until 250 further
  // messages are built.
  const char* to_string() const;
};

class Log {
 public:
  enum Technique : uint32_t {
    None = 0, BCE = 1, UP = 2, BVE = 3, SE = 4, SSR = 5, SLE = 6, BCR = 7, SIE = 8, BIG = 9, BVA = 10,
    GSLE = 11, FLP = 12, BIGh = 13, LS = 14, AM1 = 15, TMS = 16, BBTMS = 17, LRED = 18, CRED = 19,
    MRED = 20, UPLRED = 21, HARD = 22, FLE = 23
  };
  static constexpr int c_slots = 30;

  zr::zr_vector<double> timeShares;
  zr::zr_vector<double> allocatedTime;
  double spareTime = 0;
  double timeLimit = 0;
  Technique currentTechnique = None;
  zr::events::timer runTimer;
  zr::zr_vector<LogT> techniqueStats;
  zr::zr_vector<zr::events::timer> techniqueTimers;
  zr::zr_vector<Technique> requestHistory;
  zr::zr_vector<uint64_t> initialWeightSums;
  zr::zr_vector<uint64_t> weightSums;

  Log();

  void timePlan(double limit, const std::string& techniques);
  void startTimer();
  void stopTimer();
  void startTechnique(Technique t);
  void stopTechnique(Technique t);
  double getTime(Technique t) const;
  void removeClause(int n) { techniqueStats[currentTechnique].removedClauses += n; }
  void removeVariable(int n) { techniqueStats[currentTechnique].removedVariables += n; }
  void removeLiteral(int n) { techniqueStats[currentTechnique].removedLiterals += n; }
  void removeLabel(int n) { techniqueStats[currentTechnique].removedLabels += n; }
  static Technique charToTechnique(char c);
  bool requestTime(Technique t);
  void newRequest(Technique t);
  double allocatedTimeLeft(Technique t) const;
  void neverAgain(char c);
  bool isTimeLimit() const { return timeLimit < 5e8; }
  // The run's whole limit is spent (a technique's own share aside).
  bool runOver() const { return isTimeLimit() && runTime() >= timeLimit; }
  double runTime() const;  // elapsed seconds of the run timer
  void print() {}
  void printTime() {}
  void printInfo() {}

 private:
  static double elapsedSec(const zr::events::timer& t);
};

}  // namespace mxpr
