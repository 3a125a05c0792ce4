/*
 * Sizes, empties and logs the data that a local search changes, and measures how fast its best
 * objective improves. Allocate has to run before variables or records are accessed by index, and
 * again after clear. For the speed, each stored measurement is followed by one calc_stats call,
 * which keeps a running sum over neighbouring records; check_stats then compares the resulting
 * average with the lower bound.
 */
#include "vavo/mip/local_mip/LocalMipState.hpp"

#include <cmath>

#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"

namespace vavo {

void local_var::print() const {
  inner_log_i(zr::ssb("nowValue = %f", nowValue).c_str());
  inner_log_i(zr::ssb("bestValue = %f", bestValue).c_str());
  inner_log_i(zr::ssb("allowIncStep = %zu", allowIncStep).c_str());
  inner_log_i(zr::ssb("allowDecStep = %zu", allowDecStep).c_str());
  inner_log_i(zr::ssb("lastIncStep = %zu", lastIncStep).c_str());
  inner_log_i(zr::ssb("lastDecStep = %zu", lastDecStep).c_str());
}

// Lists filled by push_back only get capacity, while tables accessed by index get elements. The
// candidate lists may still outgrow varNum, since one variable can be added from several records.
// resize keeps existing elements, so a reused object needs clear first to start from default
// values.
void local_var_util::Allocate(size_t varNum, size_t objTermNum) {
  tempDeltas.reserve(varNum);
  tempVarIdxs.reserve(varNum);
  affectedVar.reserve(varNum);
  varSet.resize(varNum);
  scoreTable.resize(varNum, false);
  // Both lift tables are indexed by the position of a term in the objective, not by variable.
  lowerDeltaInLiftMove.resize(objTermNum, 0.0);
  upperDeltaInLifiMove.resize(objTermNum, 0.0);
}

void local_var_util::clear() {
  varSet.clear();
  lowerDeltaInLiftMove.clear();
  upperDeltaInLifiMove.clear();
  tempDeltas.clear();
  tempVarIdxs.clear();
  scoreTable.clear();
  binaryIdx.clear();
  affectedVar.clear();
}

void local_var_util::print() const {
  inner_log_i("varSet:");
  for (size_t i = 0; i < varSet.size(); ++i) {
    inner_log_i(zr::ssb("varSet[%zu]:", i).c_str());
    varSet[i].print();
  }
  inner_log_i("lowerDeltaInLiftMove:");
  for (size_t i = 0; i < lowerDeltaInLiftMove.size(); ++i)
    inner_log_i(zr::ssb("lowerDeltaInLiftMove[%zu] = %f", i, lowerDeltaInLiftMove[i]).c_str());
  inner_log_i("upperDeltaInLifiMove:");
  for (size_t i = 0; i < upperDeltaInLifiMove.size(); ++i)
    inner_log_i(zr::ssb("upperDeltaInLifiMove[%zu] = %f", i, upperDeltaInLifiMove[i]).c_str());
  inner_log_i("tempDeltas:");
  for (size_t i = 0; i < tempDeltas.size(); ++i) inner_log_i(zr::ssb("tempDeltas[%zu] = %f", i, tempDeltas[i]).c_str());
  inner_log_i("tempVarIdxs:");
  for (size_t i = 0; i < tempVarIdxs.size(); ++i)
    inner_log_i(zr::ssb("tempVarIdxs[%zu] = %zu", i, tempVarIdxs[i]).c_str());
  inner_log_i("scoreTable:");
  for (size_t i = 0; i < scoreTable.size(); ++i)
    inner_log_i(zr::ssb("scoreTable[%zu] = %d", i, static_cast<int>(scoreTable[i])).c_str());
  inner_log_i("binaryIdx:");
  for (size_t i = 0; i < binaryIdx.size(); ++i) inner_log_i(zr::ssb("binaryIdx[%zu] = %zu", i, binaryIdx[i]).c_str());
  inner_log_i("affectedVar:");
}

// The printed position means something only while the constraint is in the violated list:
// RemoveUnsat does not reset it, so a satisfied constraint can show an old one.
void local_con::print() const {
  inner_log_i(zr::ssb("weight = %zu", weight).c_str());
  inner_log_i(zr::ssb("posInUnsatConIdxs = %zu", posInUnsatConIdxs).c_str());
  inner_log_i(zr::ssb("RHS = %f", rhs).c_str());
  inner_log_i(zr::ssb("LHS = %f", lhs).c_str());
}

// New records start with weight 1 and with sides and tolerance 0; the right-hand side and
// tolerance must be filled in before SAT or UNSAT is asked.
void local_con_util::Allocate(size_t conNum) {
  unsatConIdxs.reserve(conNum);
  tempSatConIdxs.reserve(conNum);
  tempUnsatConIdxs.reserve(conNum);
  conSet.resize(conNum);
}

void local_con_util::clear() {
  conSet.clear();
  unsatConIdxs.clear();
  tempUnsatConIdxs.clear();
  tempSatConIdxs.clear();
  sampleSet.clear();
}

void local_con_util::print() const {
  inner_log_i("conSet:");
  for (size_t i = 0; i < conSet.size(); ++i) {
    inner_log_i(zr::ssb("conSet[%zu]:", i).c_str());
    conSet[i].print();
  }
  inner_log_i("unsatConIdxs:");
  for (size_t i = 0; i < unsatConIdxs.size(); ++i)
    inner_log_i(zr::ssb("unsatConIdxs[%zu] = %zu", i, unsatConIdxs[i]).c_str());
  inner_log_i("tempUnsatConIdxs:");
  for (size_t i = 0; i < tempUnsatConIdxs.size(); ++i)
    inner_log_i(zr::ssb("tempUnsatConIdxs[%zu] = %zu", i, tempUnsatConIdxs[i]).c_str());
  inner_log_i("tempSatConIdxs:");
  for (size_t i = 0; i < tempSatConIdxs.size(); ++i)
    inner_log_i(zr::ssb("tempSatConIdxs[%zu] = %zu", i, tempSatConIdxs[i]).c_str());
  inner_log_i("sampleSet:");
}

// ---------------------------------------------------------------------------------------------------
// statistics

bool statistics::add_measurement(double obj, double time) {
  // Neighbours with equal times would make calc_speed divide by zero. With records at 1.0 s and
  // 1.5 s stored, another one at 1.5 s is refused.
  if (records.size() >= 2 && time == records.back().time) return false;
  records.push_back({obj, time});
  return true;
}

// The change as a percentage of the larger objective, divided by the seconds between the records.
// From 200 at 1 s to 150 at 3 s: 50 * 100 / 200 / 2 = 12.5. The absolute difference makes it work
// for falling and rising objectives alike.
double statistics::calc_speed(const stat_data& newer, const stat_data& older) {
  const double larger = older.obj > newer.obj ? older.obj : newer.obj;
  return std::fabs(older.obj - newer.obj) * 100.0 / std::fabs(larger) / (newer.time - older.time);
}

// To be called once per stored record: a second call would add the newest pair's speed again.
void statistics::calc_stats() {
  size_t n = records.size();
  // The first record is dropped as soon as a second one arrives, so the step away from the first
  // point never enters the average.
  if (isFirst) {
    if (n > 1) {
      records.pop_front();
      isFirst = false;
    }
    return;
  }
  // The oldest pair's speed must leave the sum before its record is popped. With a window of 3 and
  // records r0 to r3, the speed r0-r1 goes out, r2-r3 comes in, and the sum of two pairs is
  // divided by 2.
  if (n > windowSize) {
    speedSum -= calc_speed(records[1], records[0]);
    records.pop_front();
    --n;
  }
  if (n > 1) {
    speedSum += calc_speed(records[n - 1], records[n - 2]);
    avgSpeed = speedSum / static_cast<double>(n - 1);
  }
}

void statistics::print() const {
  if (records.empty()) return;
  inner_log_d(zr::ssb("LM: #%d: obj = %-20f, t = %f, speed sum = %f, avg speed = %f", 0, records[0].obj,
                      records[0].time, speedSum, avgSpeed)
                  .c_str());
  // The arithmetic of calc_speed, split up so that the percentage and the time difference can be
  // shown on their own.
  for (size_t k = 1; k < records.size(); ++k) {
    const stat_data& b = records[k];
    const stat_data& a = records[k - 1];
    const double larger = a.obj > b.obj ? a.obj : b.obj;
    const double p = std::fabs(b.obj - a.obj) * 100.0 / std::fabs(larger);
    const double dt = b.time - a.time;
    inner_log_d(zr::ssb("LM: #%zu: obj = %-20f, t = %f, p = %f%%, d_t = %f, p/d_t = %f", k, b.obj, b.time, p, dt, p / dt)
                    .c_str());
  }
}

}  // namespace vavo
