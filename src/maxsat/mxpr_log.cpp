// mxpr::Log: the time plan splits a run's limit over the techniques of a string by fixed
// shares; a technique that used up its allocation takes a third of what the techniques
// requested since its own previous request still hold, then the spare time.
#include "maxsat/mxpr_log.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "core/ssb.hpp"

namespace mxpr {

const char* LogT::to_string() const {
  return zr::ssb("%d %d %d %d", removedClauses, removedVariables, removedLiterals, removedLabels).c_str();
}

Log::Log() : techniqueStats(c_slots), techniqueTimers(c_slots) {}

double Log::elapsedSec(const zr::events::timer& t) { return static_cast<double>(t.elapsed()) / 1e6; }

double Log::runTime() const { return elapsedSec(runTimer); }

Log::Technique Log::charToTechnique(char c) {
  switch (c) {
    case 'b': return BCE;
    case 'u': return UP;
    case 'v': return BVE;
    case 's': return SE;
    case 'r': return SSR;
    case 'l': return SLE;
    case 'c': return BCR;
    case 'i': return SIE;
    case 'e': return BIG;
    case 'a': return BVA;
    case 'g': return GSLE;
    case 'p': return FLP;
    case 'h': return BIGh;
    case 't': return LS;
    case 'm': case 'G': case 'S': case 'Q': return AM1;
    case 'T': return TMS;
    case 'V': return BBTMS;
    case 'd': return LRED;
    case 'D': return CRED;
    case 'M': return MRED;
    case 'L': return UPLRED;
    case 'H': return HARD;
    case 'R': case 'U': return FLE;
    default: return None;
  }
}

// A limit of 10 with "[bu]" has shares 0.05 and 0.03, so b gets 10 * 0.05 / 0.08 = 6.25 s and u
// gets 3.75 s. A repeated letter counts once, and a further call adds to the limit and to the
// allocations already made.
void Log::timePlan(double limit, const std::string& techniques) {
  // Indexed by Technique value; entry 0 belongs to None, so an unknown letter weighs nothing in
  // the split.
  static const double shares[24] = {0,    0.05, 0.03, 0.3,  0.2,  0.15,  0.03, 0.03, 0.05, 0.15, 0.15, 0.08,
                                    0.15, 0.15, 0.15, 0.01, 0.01, 0.07, 0.001, 0.01, 0.001, 0.01, 0.005, 0.03};
  timeShares.resize(c_slots, 0.0);
  for (int t = 1; t < 24; ++t) timeShares[t] = shares[t];
  std::set<Technique> used;
  for (char c : techniques)
    if (c != '[' && c != ']' && c != '#') used.insert(charToTechnique(c));
  const double x = std::max(0.0, limit);
  timeLimit += x;
  double s = 0;
  for (Technique t : used) s += timeShares[t];
  allocatedTime.resize(timeShares.size(), 0.0);
  if (used.empty()) return;
  for (Technique t : used) {
    if (s < 1e-9)
      allocatedTime[t] = 0;
    else
      allocatedTime[t] += x * timeShares[t] / s;
  }
}

void Log::startTimer() {
  runTimer.reset();
  runTimer.start();
}

void Log::stopTimer() {
  if (runTimer.is_running()) runTimer.stop();
}

void Log::startTechnique(Technique t) {
  currentTechnique = t;
  techniqueTimers[t].reset();
  techniqueTimers[t].start();
}

void Log::stopTechnique(Technique) {
  // The argument is ignored: the technique started last is stopped, and removals counted
  // afterwards go to the slot of None.
  if (techniqueTimers[currentTechnique].is_running()) techniqueTimers[currentTechnique].stop();
  currentTechnique = None;
}

double Log::getTime(Technique t) const { return elapsedSec(techniqueTimers[t]); }

bool Log::requestTime(Technique t) {
  // A limit above 5e8 seconds stands for no limit, so neither plan nor timer is consulted.
  if (timeLimit > 5e8) return true;
  if (static_cast<size_t>(t) >= allocatedTime.size()) return false;  // no plan made
  // Only a change of technique makes a new entry, so repeated requests in one turn borrow from the
  // others at most once.
  if (requestHistory.empty() || requestHistory.back() != t) newRequest(t);
  if (runTime() > timeLimit) return false;
  if (allocatedTime[t] > getTime(t)) return true;
  // The first technique to run short takes the whole spare time; zeroing it keeps the same seconds
  // from being granted twice.
  allocatedTime[t] += spareTime;
  spareTime = 0;
  return allocatedTime[t] > getTime(t);
}

void Log::newRequest(Technique t) {
  requestHistory.push_back(t);
  if (runTime() > timeLimit) return;
  if (allocatedTime[t] > getTime(t)) return;
  std::map<Technique, double> give;
  // The loop starts below the entry just pushed. With the history b u v u b it looks at u, v and u
  // again, then stops at the first b; u gives once.
  for (size_t i = requestHistory.size() - 1; i-- > 0;) {
    const Technique u = requestHistory[i];
    if (u == t) break;
    if (give.count(u)) continue;
    const double r = allocatedTime[u] - getTime(u);
    if (r > 0) give.emplace(u, r);
  }
  for (const auto& [u, r] : give) {
    // Time is moved, not created: a technique with 6 s left hands over 2 s and keeps 4 s, so the
    // allocations still add up to the same total.
    allocatedTime[t] += r / 3;
    allocatedTime[u] -= r / 3;
  }
}

double Log::allocatedTimeLeft(Technique t) const {
  if (timeLimit > 5e8) return 1e9;
  if (static_cast<size_t>(t) >= allocatedTime.size()) return spareTime - getTime(t);  // not planned yet
  // Spare time is counted in but not claimed; only requestTime moves it into an allocation.
  return allocatedTime[t] - getTime(t) + spareTime;
}

void Log::neverAgain(char c) {
  const Technique t = charToTechnique(c);
  if (static_cast<size_t>(t) >= allocatedTime.size()) return;
  spareTime += std::max(0.0, allocatedTime[t] - getTime(t));
}

}  // namespace mxpr
