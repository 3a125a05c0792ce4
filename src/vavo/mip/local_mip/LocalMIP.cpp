// The loop of the local search, its start, the recording and verification of the best point, and
// the print-outs. The moves are in the files named after them.
#include "vavo/mip/local_mip/LocalMIP.hpp"

#include <cmath>
#include <limits>

#include "core/base_time.hpp"
#include "core/ssb.hpp"
#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {
// Runs a weighted local search over constraints of the form lhs <= rhs, with record 0 holding the
// objective. While no constraint is violated, LocalSearch records improving points and tries lift
// moves; otherwise, or when no lift is found, it tries a tight move, then changes weights and
// moves at random. Recording a point lowers the objective's rhs, which sets the target for later
// ones. The moves share localVarUtil and localConUtil, so Allocate, InitSolution and InitState
// must run in that order. get_solution releases values just after the best point has been verified
// against the model.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr size_t kStatsWindow = 10;

// The value of [lower, upper] nearest to 0.
double nearest_to_zero(double lower, double upper) { return lower > 0 ? lower : std::min(upper, 0.0); }
}  // namespace

local_mip::local_mip(const model_con_util* conUtil, const model_var_util* varUtil, const common_settings* s)
    : modelConUtil(conUtil),
      modelVarUtil(varUtil),
      settings(s),
      bestOBJ(std::numeric_limits<double>::max()),
      speedStats(s->speed_lb, kStatsWindow) {}

// Prepares a run: counters and flags are reset, the tuning values are copied from the settings,
// and the per-variable and per-constraint state is sized to the model. The seed is set here too,
// so it applies to the draws of this run.
void local_mip::Allocate(size_t seed) {
  liftStep = tightStepUnsat = tightStepSat = flipStep = randomStep = 0;
  lastImproveStep = restartTimes = 0;
  breakStep = settings->break_step;
  smoothProbability = settings->smooth_probability;
  tabuBase = settings->tabu_base;
  tabuVariation = settings->tabu_variation;
  isBin = modelVarUtil->isBin;
  isKeepFeas = isFoundFeasible = isVerified = isBest = false;
  sampleUnsat = settings->sample_unsat;
  bmsUnsatInfeas = settings->bms_unsat_infeas;
  bmsUnsatFeas = settings->bms_unsat_feas;
  sampleSat = settings->sample_sat;
  bmsSat = settings->bms_sat;
  bmsFlip = settings->bms_flip;
  bmsRandom = settings->bms_random;
  bestOBJ = kInf;
  speedStats.clear();
  const size_t conNum = modelConUtil->conNum;
  localVarUtil.Allocate(modelVarUtil->varNum, modelConUtil->conSet[0].termNum);
  localConUtil.Allocate(conNum);
  for (size_t c = 0; c < conNum; ++c) localConUtil.conSet[c].feasibilityTol = settings->feasibility_tol;
  // Starts at 1 because the objective has no rhs of its own; InitState gives it one.
  for (size_t c = 1; c < conNum; ++c) localConUtil.conSet[c].rhs = modelConUtil->conSet[c].rhs;
  for (size_t v = 0; v < modelVarUtil->varNum; ++v)
    if (modelVarUtil->varSet[v].type == var_type::Binary) localVarUtil.binaryIdx.push_back(v);
  randomGenerator.set_seed(static_cast<uint32_t>(seed));
}

void local_mip::InitSolution() {
  for (size_t v = 0; v < modelVarUtil->varNum; ++v) {
    const model_var& mv = modelVarUtil->varSet[v];
    // The start lies within the bounds but may violate constraints: [2, 5] gives 2, [-4, -1] gives
    // -1 and [-1, 3] gives 0.
    localVarUtil.varSet[v].nowValue = nearest_to_zero(mv.lowerBound, mv.upperBound);
  }
}

// Computes each lhs in full from the starting values and collects the violated constraints, so the
// values must be set first.
void local_mip::InitState() {
  const size_t conNum = modelConUtil->conNum;
  for (size_t c = 1; c < conNum; ++c) {
    const model_con& mc = modelConUtil->conSet[c];
    local_con& lc = localConUtil.conSet[c];
    lc.lhs = 0;
    for (size_t t = 0; t < mc.termNum; ++t) lc.lhs += mc.coeffSet[t] * localVarUtil.varSet[mc.varIdxSet[t]].nowValue;
    if (lc.UNSAT()) localConUtil.insertUnsat(c);
  }
  const model_con& obj = modelConUtil->conSet[0];
  local_con& lo = localConUtil.conSet[0];
  // An infinite target means that no objective value has to be beaten before the first feasible
  // point.
  lo.rhs = kInf;
  lo.lhs = 0;
  for (size_t t = 0; t < obj.termNum; ++t) lo.lhs += obj.coeffSet[t] * localVarUtil.varSet[obj.varIdxSet[t]].nowValue;
}

bool local_mip::StopTest(bool afterLift) {
  // LM_1: a test after a lift move; LM_2: one before a tight move.
  const double now = SearchTime();
  // Two limits apply: the time since the last recorded improvement and the total search time.
  if (now - lastImproveTime > settings->relative_cutoff || now > settings->absolute_cutoff) {
    inner_log_d(afterLift ? "LM_1: Timeout" : "LM_2: Timeout");
    speedStats.print();
    return true;
  }
  // Speed is judged once the window of measurements is full, so a few early values cannot end the
  // search. The negated comparison also treats an average that is not a number as too slow.
  if (speedStats.get_stat_size() >= speedStats.windowSize &&
      !(speedStats.get_avg_speed() > speedStats.get_speed_lower_bound())) {
    inner_log_d(zr::ssb(afterLift ? "LM_1: speed is too slow, speed = %f < %f. Stopping LM."
                                  : "LM_2: speed is too slow, speed = %f < %f. Stopping LM.",
                        speedStats.get_avg_speed(), speedStats.get_speed_lower_bound())
                    .c_str());
    speedStats.print();
    return true;
  }
  return false;
}

// Searches until the target, a time limit or the speed limit stops it. The result is true if a
// feasible point was found and its stored copy passes verification, whichever way the loop ended.
bool local_mip::LocalSearch(size_t seed, double objectiveTarget) {
  Allocate(seed);
  InitSolution();
  InitState();
  curStep = 0;
  timer.start();
  size_t iterations = 0;
  size_t feasibleFound = 0;
  for (;;) {
    ++iterations;
    if (localConUtil.unsatConIdxs.empty()) {
      const local_con& obj = localConUtil.conSet[0];
      // The first feasible point is recorded unconditionally, later ones when the objective's lhs
      // is at or below its rhs. Points that are feasible but no better go straight on to the lift
      // move.
      if (!isFoundFeasible || obj.rhs >= obj.lhs) {
        ++feasibleFound;
        UpdateBestSolution();
        if (feasibleFound % 1000000 == 0) speedStats.print();
        isFoundFeasible = true;
        lastImproveTime = SearchTime();
      }
      // An applied lift move is not recorded here but at the top of the next iteration. When no
      // lift is possible, control passes on to the tight move with the objective still above its
      // target.
      const bool lifted = LiftMoveWithoutBreak();
      if (objectiveTarget >= get_obj_value()) {
        isBest = true;
        break;
      }
      ++curStep;
      if (StopTest(true)) break;
      if (lifted) continue;
    }
    if (StopTest(false)) break;
    if (UnsatTightMove()) {
      ++curStep;
      continue;
    }
    // With smoothProbability at 3, the draws 0 to 3 out of 0 to 9999 smooth the weights, a chance
    // of 4 in 10000; other draws update them. Either way a random tight move follows, so that the
    // search leaves the point where no tight move was found.
    if (Pick(10000) <= smoothProbability)
      SmoothWeight();
    else
      UpdateWeight();
    RandomTightMove();
    ++curStep;
  }
  isVerified = VerifySolution();
  inner_log_i(zr::ssb("LM: global iters = %zu, feasible solutions found = %zu, steps = %zu", iterations, feasibleFound,
                      curStep)
                  .c_str());
  return isFoundFeasible && isVerified;
}

// Saves the current values as the best and sets the next target optimal_tol lower. With a best of
// 100 and a tolerance of 1e-4, a later point needs 99.9999 or less, which keeps tiny gains from
// counting as improvements. The caller must make sure that no constraint is violated, as it is not
// checked here.
void local_mip::UpdateBestSolution() {
  lastImproveStep = curStep;
  for (local_var& lv : localVarUtil.varSet) lv.bestValue = lv.nowValue;
  local_con& obj = localConUtil.conSet[0];
  bestOBJ = obj.lhs;
  obj.rhs = bestOBJ - settings->optimal_tol;
  if (speedStats.add_measurement(GetObjValue(bestOBJ), SearchTime())) speedStats.calc_stats();
}

// Recomputes everything from bestValue and the model instead of relying on the running lhs values,
// so rounding errors built up over many moves are caught. Bounds, constraints and the recorded
// objective must all agree within their tolerances.
bool local_mip::VerifySolution() const {
  for (size_t v = 0; v < modelVarUtil->varNum; ++v)
    if (!modelVarUtil->varSet[v].InBound(localVarUtil.varSet[v].bestValue)) return false;
  for (size_t c = 1; c < modelConUtil->conNum; ++c) {
    const model_con& mc = modelConUtil->conSet[c];
    double s = 0;
    for (size_t t = 0; t < mc.termNum; ++t) s += mc.coeffSet[t] * localVarUtil.varSet[mc.varIdxSet[t]].bestValue;
    if (s > settings->feasibility_tol + mc.rhs) {
      inner_log_i(zr::ssb("LM: lhs = %f;  rhs = %f", s, mc.rhs).c_str());
      return false;
    }
  }
  const model_con& obj = modelConUtil->conSet[0];
  double o = 0;
  for (size_t t = 0; t < obj.termNum; ++t) o += obj.coeffSet[t] * localVarUtil.varSet[obj.varIdxSet[t]].bestValue;
  // If no point was ever recorded, bestOBJ is infinite and this comparison fails.
  return settings->verify_tol > std::fabs(o - bestOBJ);
}

// Restarts from new values but keeps the best point and the objective's rhs, so the search still
// has to beat what it found before. The violated set is emptied first and rebuilt once the values
// are final.
void local_mip::Restart() {
  lastImproveStep = curStep;
  ++restartTimes;
  localConUtil.unsatConIdxs.clear();
  for (size_t v = 0; v < modelVarUtil->varNum; ++v) {
    const model_var& mv = modelVarUtil->varSet[v];
    local_var& lv = localVarUtil.varSet[v];
    // Binaries are drawn as 0 or 1. Integers with bounds inside 1e15 are drawn over their whole
    // range: for [2, 5] the span is 3, and Pick(4) adds 0 to 3. The limit keeps the conversion to
    // 64-bit integers in range; other variables start nearest to 0.
    if (mv.type == var_type::Binary) {
      lv.nowValue = static_cast<double>(Pick(2));
    } else if (mv.type == var_type::Integer && mv.lowerBound > -1e15 && mv.upperBound < 1e15) {
      const int64_t span = static_cast<int64_t>(mv.upperBound) - static_cast<int64_t>(mv.lowerBound);
      lv.nowValue = mv.lowerBound + static_cast<double>(Pick(static_cast<size_t>(span) + 1));
    } else {
      lv.nowValue = nearest_to_zero(mv.lowerBound, mv.upperBound);
    }
    // Once a feasible point is known, the draws 51 to 99 of 100 put a variable back to its best
    // value, so about half of that point survives.
    if (isFoundFeasible && Pick(100) > 50) lv.nowValue = lv.bestValue;
    // The move history restarts at the current step, and zero in the allow steps lifts the bans on
    // moving either way.
    lv.lastIncStep = lv.lastDecStep = curStep;
    lv.allowIncStep = lv.allowDecStep = 0;
  }
  for (size_t c = 1; c < modelConUtil->conNum; ++c) {
    const model_con& mc = modelConUtil->conSet[c];
    local_con& lc = localConUtil.conSet[c];
    lc.lhs = 0;
    for (size_t t = 0; t < mc.termNum; ++t) lc.lhs += mc.coeffSet[t] * localVarUtil.varSet[mc.varIdxSet[t]].nowValue;
    if (lc.UNSAT()) localConUtil.insertUnsat(c);
    lc.weight = 1;
  }
  const model_con& obj = modelConUtil->conSet[0];
  local_con& lo = localConUtil.conSet[0];
  lo.weight = 1;
  lo.lhs = 0;
  for (size_t t = 0; t < obj.termNum; ++t) lo.lhs += obj.coeffSet[t] * localVarUtil.varSet[obj.varIdxSet[t]].nowValue;
}

// Applies the same two time limits as StopTest, without its speed test or log output.
bool local_mip::timeout() const {
  const double now = SearchTime();
  return now - lastImproveTime > settings->relative_cutoff || now > settings->absolute_cutoff;
}

// Maps the verified best point back to the original columns. If there is none, values is left
// exactly as passed in, so the caller cannot take its content as a sign of success.
void local_mip::get_solution(std::vector<double>& values) const {
  if (!isFoundFeasible || !isVerified) return;
  inner_log_i("LM: LocalMIP found feasible solution: ");
  const size_t numCol = modelVarUtil->colCost.size();
  values.assign(numCol, 0.0);
  double s = 0;
  for (size_t i = 0; i < numCol; ++i) {
    // A column without a search variable takes its stored idle value, and its cost still counts in
    // the sum.
    const size_t v = i < modelVarUtil->colIdx2VarIdx.size() ? modelVarUtil->colIdx2VarIdx[i] : kLmNone;
    double x = v != kLmNone ? localVarUtil.varSet[v].bestValue : modelVarUtil->idleColValue[i];
    if (x == 0) x = 0.0;  // no -0 in the output
    values[i] = x;
    s += x * modelVarUtil->colCost[i];
  }
  // The comparison is exact, so a rounding difference in the last digits is enough for the
  // warning; the values are returned regardless.
  if (s != get_obj_value())
    inner_log_w(zr::ssb("LM: Different objective values obj_val = %f, ObjVal = %f ", s, get_obj_value()).c_str());
}

void local_mip::PrintSol() const {
  inner_log_i("LM: best-found solution:");
  inner_log_i(zr::ssb("LM: %-50s        %s", "Variable name", "Variable value").c_str());
  for (size_t v = 0; v < modelVarUtil->varNum; ++v) {
    const double x = localVarUtil.varSet[v].bestValue;
    // Zero values are left out, so a variable that is not listed has the value 0.
    if (x != 0) inner_log_i(zr::ssb("LM: %-50s        %f", modelVarUtil->varSet[v].name, x).c_str());
  }
}

void local_mip::print() const {
  inner_log_i(zr::ssb("curStep = %zu", curStep).c_str());
  inner_log_i(zr::ssb("smoothProbability = %zu", smoothProbability).c_str());
  inner_log_i(zr::ssb("tabuBase = %zu", tabuBase).c_str());
  inner_log_i(zr::ssb("tabuVariation = %zu", tabuVariation).c_str());
  inner_log_i(zr::ssb("liftStep = %zu", liftStep).c_str());
  inner_log_i(zr::ssb("breakStep = %zu", breakStep).c_str());
  inner_log_i(zr::ssb("tightStepUnsat = %zu", tightStepUnsat).c_str());
  inner_log_i(zr::ssb("tightStepSat = %zu", tightStepSat).c_str());
  inner_log_i(zr::ssb("flipStep = %zu", flipStep).c_str());
  inner_log_i(zr::ssb("randomStep = %zu", randomStep).c_str());
  inner_log_i(zr::ssb("lastImproveStep = %zu", lastImproveStep).c_str());
  inner_log_i(zr::ssb("restartTimes = %zu", restartTimes).c_str());
  inner_log_i(zr::ssb("sampleUnsat = %zu", sampleUnsat).c_str());
  inner_log_i(zr::ssb("bmsUnsatInfeas = %zu", bmsUnsatInfeas).c_str());
  inner_log_i(zr::ssb("bmsUnsatFeas = %zu", bmsUnsatFeas).c_str());
  inner_log_i(zr::ssb("sampleSat = %zu", sampleSat).c_str());
  inner_log_i(zr::ssb("bmsSat = %zu", bmsSat).c_str());
  inner_log_i(zr::ssb("bmsFlip = %zu", bmsFlip).c_str());
  inner_log_i(zr::ssb("bmsRandom = %zu", bmsRandom).c_str());
  inner_log_i(zr::ssb("restartStep = %zu", restartStep).c_str());
  inner_log_i(zr::ssb("bestOBJ = %f", bestOBJ).c_str());
  inner_log_i(zr::ssb("subscore = %d", static_cast<int>(subscore)).c_str());
  inner_log_i(zr::ssb("isFoundFeasible = %d", static_cast<int>(isFoundFeasible)).c_str());
  inner_log_i(zr::ssb("isVerified = %d", static_cast<int>(isVerified)).c_str());
  inner_log_i(zr::ssb("isBest = %d", static_cast<int>(isBest)).c_str());
  inner_log_i(zr::ssb("isBin = %d", static_cast<int>(isBin)).c_str());
  inner_log_i(zr::ssb("isKeepFeas = %d", static_cast<int>(isKeepFeas)).c_str());
  localVarUtil.print();
  localConUtil.print();
}

// Drops the search state, including the best point, and zeroes the values copied from the
// settings. The model and the settings themselves are kept, and since LocalSearch begins with
// Allocate, a new search fills these values again.
void local_mip::clear() {
  localConUtil.clear();
  localVarUtil.clear();
  isFoundFeasible = isVerified = isBest = isBin = isKeepFeas = false;
  curStep = 0;
  bestOBJ = kInf;
  smoothProbability = tabuBase = tabuVariation = 0;
  subscore = 0;
  lastImproveTime = 0;
  liftStep = breakStep = tightStepUnsat = tightStepSat = flipStep = randomStep = 0;
  lastImproveStep = restartTimes = 0;
  sampleUnsat = bmsUnsatInfeas = bmsUnsatFeas = sampleSat = bmsSat = bmsFlip = bmsRandom = 0;
  restartStep = 0;
  speedStats.clear();
  timer.stop();
}

}  // namespace vavo
