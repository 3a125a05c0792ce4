// Limits, gap and termination of a MIP run, the primal-dual integral, callback data, and the
// progress table with its solution sources.
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "vavo/io/HgIO.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// A double exceeds this value only when it is +infinity, so a test with > asks for infinity, while
// a test with <= fails for infinity and for NaN alike.
constexpr double kMaxFinite = std::numeric_limits<double>::max();

// Shortens counts for the narrow table columns by cutting, not rounding: 1234567 becomes 1234k and
// 2500000000 becomes 2500m. Six-digit counts such as 999999 stay in full, since their logarithm is
// still below 6. Zero and negative values skip the logarithm.
std::array<char, 22> convertToPrintString(int64_t v) {
  std::array<char, 22> out{};
  if (v > 1) {
    const int d = static_cast<int>(std::log10(static_cast<double>(v)));
    if (d >= 6 && d <= 8) {
      std::snprintf(out.data(), out.size(), "%ldk", static_cast<long>(v / 1000));
      return out;
    }
    if (d >= 9) {
      std::snprintf(out.data(), out.size(), "%ldm", static_cast<long>(v / 1000000));
      return out;
    }
  }
  std::snprintf(out.data(), out.size(), "%ld", static_cast<long>(v));
  return out;
}

// The number of significant digits grows with the integer part so that decimals survive:
// 12345.678901234 has d = 4 and prints as 12345.678901. Text beyond 21 characters is cut off by
// snprintf.
std::array<char, 22> convertToPrintString(double v, const char* suffix) {
  std::array<char, 22> out{};
  const double a = std::fabs(v);
  const char* format;
  if (std::isinf(a)) {
    format = "%.10g%s";
  } else if (!(a > 0.000001)) {
    // Written as a negated comparison so that NaN is caught here along with zero and tiny values;
    // none of them may reach the logarithm and its cast to int.
    format = "%.9g%s";
  } else {
    const int d = static_cast<int>(std::log10(a));
    if (d < 0)
      format = "%.9g%s";
    else if (d <= 3)
      format = "%.10g%s";
    else if (d == 4)
      format = "%.11g%s";
    else if (d == 5)
      format = "%.12g%s";
    else if (d <= 10)
      format = "%.13g%s";
    else
      format = "%.9g%s";
  }
  std::snprintf(out.data(), out.size(), format, v, suffix);
  return out;
}

}  // namespace

// Turns internal limits into objective values by adding the model offset, and returns the gap as a
// fraction: 95 and 100 with no offset give 0.05. L and U stay in the minimisation sense; callers
// that show them apply the sense themselves. Though const, the call updates largestPrimalBound, so
// results depend on the primal bounds seen before.
double HgMipSolverData::limitsToGap(double lb, double ub, double& L, double& U) const {
  const double o = mipSolver.model->offset_;
  L = lb + o;
  if (std::fabs(L) <= smallValueTolerance) L = 0;
  if (ub > kMaxFinite) {
    U = kHgInf;
    return kHgInf;
  }
  U = ub + o;
  if (std::fabs(U) <= smallValueTolerance) U = 0;
  // A lower limit that has passed the upper one is pulled back to it, so the gap comes out as 0
  // and not negative.
  L = std::min(L, U);
  if (std::isfinite(U)) largestPrimalBound = std::max(largestPrimalBound, U);
  // With U = 0 there is nothing to divide by: the gap is 0 if L is 0 too, otherwise infinite.
  if (U == 0) return L == 0 ? 0.0 : kHgInf;
  // Here U is positive, and the usual formula would give 1 for whatever U is. Dividing by the
  // largest primal bound seen lets the gap shrink as solutions improve: with 50 as the largest, U
  // = 10 gives 0.2.
  if (L == 0) return U / std::fabs(largestPrimalBound);
  return (U - L) / std::fabs(U);
}

// Gives the bounds in the sense of the user's model: for a maximisation, internal limits of -120
// and -100 become a dual bound of 120 and a primal bound of 100. The gap is taken before
// objective_bound caps U, so it reflects the incumbent alone.
void HgMipSolverData::limitsToBounds(double& dualBoundOut, double& primalBoundOut, double& gapOut) const {
  double L, U;
  gapOut = limitsToGap(lowerBound, upperBound, L, U);
  U = std::min(U, mipSolver.options.objective_bound);
  if (mipSolver.origModel->sense_ == ObjSense::kMaximize) {
    L = -L;
    U = -U;
  }
  dualBoundOut = L;
  primalBoundOut = U;
}

// Gives the limit a node's bound must not exceed if the node is to hold something better than ub.
// Callers pass zero gaps for upperLimit and the option gaps for optimalityLimit, which may
// therefore cut more.
double HgMipSolverData::computeNewUpperLimit(double ub, double absGap, double relGap) const {
  const double s = objectiveFunction.objectiveScale;
  const double o = mipSolver.model->offset_;
  if (s != 0.0) {
    // The scaled objective moves in whole steps, so the next better value lies one step down: ub =
    // 10 with s = 1 gives floor(9.5) = 9, and ub = 10.5 with s = 2 gives 20 / 2 = 10.
    double limit = std::floor(s * ub - 0.5) / s;
    if (relGap != 0) {
      // The gap is rounded up to whole steps: 1% of 200 with s = 1 asks for 2 steps, a limit of
      // 198. Taking off the tolerance first keeps round-off just above 2 from becoming 3 steps.
      const double k = std::ceil(relGap * std::fabs(o + ub) * s - smallValueTolerance);
      limit = std::min(limit, ub - k / s);
    }
    if (absGap != 0) {
      const double k = std::ceil(absGap * s - smallValueTolerance);
      limit = std::min(limit, ub - k / s);
    }
    // A margin below half an ulp of the limit is lost to rounding, and a node whose bound is the next
    // better value, an ulp above by round-off, was pruned (1e-9 beside -1e9: -2000000003.998 kept where
    // -2000000003.999 is optimal). Raised past the tolerance, it stays below half a step of the objective.
    const double ulp = std::fabs(std::nextafter(limit, kHgInf) - limit);
    return limit + std::max(feasibilityTolerance, std::min(4 * ulp, 0.5 / s));
  }
  // For a very large ub the subtraction of the tolerance changes nothing, and nextafter then still
  // gives a limit strictly below ub.
  double limit = std::min(std::nextafter(ub, -kHgInf), ub - feasibilityTolerance);
  if (relGap != 0) limit = std::min(limit, ub - relGap * std::fabs(o + ub));
  if (absGap != 0) limit = std::min(limit, ub - absGap);
  return limit;
}

// Moves the user's objective_bound into the offset-free space of upperLimit. An integral objective
// must end strictly below the bound: with s = 1 and no offset, both 7.5 and 8 lead to a limit of 7
// plus the margin.
double HgMipSolverData::objectiveBoundLimit() const {
  const double bound = mipSolver.options.objective_bound, negOffset = -mipSolver.model->offset_;
  const double b = bound + negOffset;
  const double bb = b - bound;
  const double lowPart = (bound - (b - bb)) + (negOffset - bb);  // b + lowPart = bound - offset exactly
  const double s = objectiveFunction.objectiveScale;
  // From 2^52 on a double has no fractional part, so the ceiling below would tell nothing; such
  // values take the plain relative margin at the end.
  if (s != 0.0 && std::fabs(b * s) < 0x1p52) {
    // The best value of an integral objective below the bound, held with the margin an incumbent's
    // limit has: a point one ulp below a bound of -112 came with an LP value of -112 + 3e-14 and was
    // pruned at the bound itself. (b - offset) s is formed without loss: the ulp by which a bound of
    // -43.49999999999999 lies above -43.5 was lost to the presolved offset, and the optimum with it.
    const double p = b * s;
    // The fused multiply-add recovers the rounding error of p, and the low part of the offset
    // subtraction is scaled in. If p is a whole number but e is positive, the exact product lies
    // just above it, and the next integer is the right ceiling.
    const double e = std::fma(b, s, -p) + lowPart * s;
    double above = std::ceil(p);
    if (above == p && e > 0) above += 1;
    return computeNewUpperLimit(above / s, 0.0, 0.0);
  }
  return b + std::max(feasibilityTolerance, 1e-14 * std::fabs(b));
}

// Rebuilds both limits from scratch, so a limit set earlier does not linger. An infinite
// objective_bound leaves everything as it was.
void HgMipSolverData::limitToObjectiveBound() {
  if (!(mipSolver.options.objective_bound < kHgInf)) return;
  // The limits are the bound's or an incumbent's, whichever cuts more; set again after a restart, whose
  // offset and objective scale may have changed.
  upperLimit = optimalityLimit = objectiveBoundLimit();
  if (upperBound < kHgInf) {
    upperLimit = std::min(upperLimit, computeNewUpperLimit(upperBound, 0.0, 0.0));
    optimalityLimit = std::min(optimalityLimit, computeNewUpperLimit(upperBound, mipSolver.options.mip_abs_gap,
                                                                     mipSolver.options.mip_rel_gap));
  }
  // The queue gets the limit last, once the bound and the incumbent have both been taken into
  // account.
  nodeQueue.setOptimalityLimit(optimalityLimit);
}

// Decides whether heuristics may spend more LP iterations, by comparing their share with
// heuristicEffort. A sub-MIP uses the plain share of iterations so far; the main search estimates
// the share over the whole tree.
bool HgMipSolverData::moreHeuristicsAllowed() const {
  const int64_t L = lpIterations, H = heuristicLpIterations, S = strongBranchLpIterations;
  const double e = heuristicEffort;
  const double w = static_cast<double>(prunedTreeWeight);
  if (mipSolver.submip) return H < L * e;
  // While the tree has hardly begun, a flat 10000 iterations come on top: with L = 20000 and an
  // effort of 0.05, heuristics may go on below 11000.
  if (w < 0.001 && leafCount - leafCountBeforeRun <= 9 && nodeCount - nodeCountBeforeRun <= 999)
    return H < L * e + 10000;
  // Whatever the estimate says, heuristics stop once they have used more than half of the
  // remaining iterations plus 99999.
  if ((L - H - S) / 2 + 99999 < H) return false;
  const double T = static_cast<double>((L - lpIterationsBeforeRun) - (H - heuristicLpIterationsBeforeRun) -
                                       (S - strongBranchLpIterationsBeforeRun));
  // T, this run's tree iterations, is scaled up by the explored weight. With T = 1000, w = 0.1, L
  // = 1500 and H = 300 the estimate is 300 / (10000 + 500), about 0.029. The floor of 0.01 limits
  // the scaling to a hundredfold.
  const double estimate = H / (T / std::max(w, 0.01) + (L - T));
  // The permitted share rises with the explored weight, from 0.375 of the effort up to w = 0.3 to
  // the full effort at w = 0.8.
  const double factor = w > 0.8 ? 1.0 : std::max(w / 0.8, 0.37499999999999994);
  return estimate < factor * e;
}

// Sums gap times the seconds it was held: a gap of 0.5 kept from second 6 to second 10 adds 2.
// Callers must pass the old bounds beside the new ones, so they save the old value before
// overwriting it. The two unnamed flags have no effect.
void HgMipSolverData::updatePrimalDualIntegral(double fromLb, double toLb, double fromUb, double toUb, bool, bool) {
  double L0, U0, L1, U1;
  const double g0 = limitsToGap(fromLb, fromUb, L0, U0);
  const double g1 = limitsToGap(toLb, toUb, L1, U1);
  HgPrimaDualIntegral& r = primalDualIntegralRecord;
  // A value of -infinity marks an integral that has not started; the first call sets it to 0 and
  // stores the bounds and gap without adding time.
  if (r.value < -kMaxFinite) {
    r.value = 0;
  } else if (std::isfinite(g1)) {
    const double t = mipSolver.runTime();
    // A stretch that began with an infinite gap is left out, as one infinite term would spoil the
    // sum for good.
    if (std::isfinite(g0)) r.value += (t - r.prevTime) * r.prevGap;
    r.prevTime = t;
  }
  r.prevLowerBound = L1;
  r.prevUpperBound = U1;
  r.prevGap = g1;
}

// The integral is kept for the main MIP only, and an unchanged bound starts no new step in it.
void HgMipSolverData::updateLowerBound(double newLowerBound) {
  const double old = lowerBound;
  lowerBound = newLowerBound;
  if (!mipSolver.submip && newLowerBound != old) updatePrimalDualIntegral(old, newLowerBound, upperBound, upperBound);
}

// Returns true when the search must stop, and leaves the reason in the solver's status, which this
// const method can write because mipSolver refers to an outside object. nodeOffset counts nodes
// that are not yet in nodeCount.
bool HgMipSolverData::checkLimits(int64_t nodeOffset) const {
  const HgOptions& options = mipSolver.options;
  HgMipSolver& mip = mipSolver;
  if (mip.terminator.instanceCount > 0) {
    const HgModelStatus s = mip.terminator.terminationStatus();
    mip.terminationStatus = s;
    if (s != HgModelStatus::kNotset) return true;
  }
  // An unbounded node ends the search.
  if (mip.modelStatus == HgModelStatus::kUnbounded) return true;
  auto reached = [&](const char* text, HgModelStatus status) {
    // The first reason to stop wins: a later limit neither logs nor overwrites the status, but
    // still returns true.
    if (mip.modelStatus == HgModelStatus::kNotset) {
      hgLogDev(options.log_options, HgLogType::kInfo, "%s", text);
      mip.modelStatus = status;
    }
    return true;
  };
  if (!mip.submip) {
    if (mip.callback.user_callback) {
      // Clearing comes before the data is filled in, or the callback would see an emptied record.
      mip.callback.clearHgCallbackOutput();
      const int type = inMipPresolve ? 10 : 6;
      if (mip.callback.callbackActive(type)) {
        setCallbackDataOut(mip.solutionObjective);
        if (mip.callback.callbackAction(type, "MIP check limits")) {
          if (mip.modelStatus != HgModelStatus::kNotset) return true;
          hgLogDev(options.log_options, HgLogType::kInfo, "External interrupt\n");
          mip.modelStatus = HgModelStatus::kInterrupt;
          return true;
        }
      }
    }
    // The target counts only for a held point that passes the checks.
    const double tol = options.mip_feasibility_tolerance;
    // An infinite or NaN objective fails the first test, so having no solution counts as not
    // clean.
    const bool clean = mip.solutionObjective <= kMaxFinite && mip.boundViolation <= tol &&
                       mip.integralityViolation <= tol && mip.rowViolation <= tol;
    const double sense = static_cast<double>(static_cast<int>(mip.origModel->sense_));
    // Multiplying by the sense makes one comparison serve both directions: with a sense of -1,
    // target 50 and objective 60, -50 > -60 holds. An objective equal to the target does not stop
    // the run, and a target of -infinity switches the test off.
    if (clean && options.objective_target > -kMaxFinite &&
        options.objective_target * sense > mip.solutionObjective * sense)
      return reached("Reached objective target\n", HgModelStatus::kObjectiveTarget);
  }
  const int kNoLimit = std::numeric_limits<int>::max();
  if (options.mip_max_nodes != kNoLimit && nodeCount + nodeOffset >= options.mip_max_nodes)
    return reached("Reached node limit\n", HgModelStatus::kSolutionLimit);
  if (options.mip_max_leaves != kNoLimit && leafCount >= options.mip_max_leaves)
    return reached("Reached leaf node limit\n", HgModelStatus::kSolutionLimit);
  if (options.mip_max_improving_sols != kNoLimit && improvingSolutionCount >= options.mip_max_improving_sols)
    return reached("Reached improving solution limit\n", HgModelStatus::kSolutionLimit);
  if (std::isfinite(options.time_limit) && mip.runTime() >= options.time_limit)
    return reached("Reached time limit", HgModelStatus::kTimeLimit);
  return false;
}

void HgMipSolverData::setCallbackDataOut(double objectiveValue) const {
  double dual, primal, gap;
  limitsToBounds(dual, primal, gap);
  HgCallbackOutput& out = mipSolver.callback.output;
  out.run_time = mipSolver.runTime();
  out.objective_function_value = objectiveValue;
  out.mip_node_count = nodeCount;
  out.mip_lp_iteration_count = lpIterations;
  out.mip_primal_bound = primal;
  out.mip_dual_bound = dual;
  out.mip_gap = gap;
}

// An inactive callback type returns false before any data is gathered; otherwise the result is the
// callback's own wish to stop.
bool HgMipSolverData::interruptFromCallbackWithData(int callbackType, double objectiveValue,
                                                    const std::string& message) const {
  if (!mipSolver.callback.callbackActive(callbackType)) return false;
  setCallbackDataOut(objectiveValue);
  return mipSolver.callback.callbackAction(callbackType, message.c_str());
}

int HgMipSolverData::terminatorConcurrency() const { return mipSolver.terminator.concurrency(); }
int HgMipSolverData::terminatorMyInstance() const { return mipSolver.terminator.myInstance; }
void HgMipSolverData::terminatorTerminate() { mipSolver.terminator.terminate(); }

// With no concurrent instances the recorded status decides; otherwise it is first refreshed from
// the terminator, so a stop by another instance is noticed here.
bool HgMipSolverData::terminatorTerminated() const {
  if (mipSolver.terminator.instanceCount <= 0) return mipSolver.terminationStatus != HgModelStatus::kNotset;
  mipSolver.terminationStatus = mipSolver.terminator.terminationStatus();
  return mipSolver.terminationStatus != HgModelStatus::kNotset;
}

void HgMipSolverData::terminatorReport() const {
  if (mipSolver.terminator.instanceCount <= 0) return;
  mipSolver.terminator.report(mipSolver.options.log_options);
}

// Both tables are indexed by the source number, so they must keep the same order as the source
// constants; a new source needs an entry in each.
std::string HgMipSolverData::solutionSourceToString(int source, bool code) const {
  static const char* const kCodes[] = {"B", "C", "F", "H", "I", "J", "L", "P", "R", "M", "S",
                                       "T", "U", "X", "Y", "Z", "l", "p", "u", "z", " "};
  static const char* const kNames[] = {"Branching",      "Central rounding",  "Feasibility pump", "Heuristic",
                                       "Shifting",       "Feasibility jump",  "Sub-MIP",          "Empty MIP",
                                       "Randomized rounding", "Local MIP",    "Solve LP",         "Evaluate node",
                                       "Unbounded",      "User solution",     "VEravud solution", "ZI Round",
                                       "Trivial lower",  "Trivial point",     "Trivial upper",    "Trivial zero",
                                       ""};
  if (source == kSolutionSourceNone) return code ? " " : "None";
  // The range test guards the table index; kSolutionSourceNone has returned before it and so logs
  // nothing.
  if (source < 0 || source > kSolutionSourceCleanup) {
    hgLogDev(mipSolver.options.log_options, HgLogType::kInfo, "MipSolverData solution sourceToString: Unknown source = %d\n",
             source);
    return code ? "*" : "None";
  }
  return code ? kCodes[source] : kNames[source];
}

void HgMipSolverData::printSolutionSourceKey() const {
  std::stringstream ss;
  ss << "Source: ";
  for (int k = 0; k < kSolutionSourceCleanup; ++k) {
    if (k > 0) ss << "; ";
    ss << "[" << solutionSourceToString(k, true) << "]" << solutionSourceToString(k, false);
  }
  hgLogDev(mipSolver.options.log_options, HgLogType::kInfo, "%s\n", ss.str().c_str());
}

// Prints one table row and then runs the logging callback. When output is off or the row is held
// back by the interval, the callback is skipped too.
void HgMipSolverData::printDisplayLine(int source) {
  const HgOptions& options = mipSolver.options;
  if (options.log_options.output_flag == nullptr || !*options.log_options.output_flag) return;
  // In timeless mode the clock is a counter that grows by 1 per call, so the choice of rows does
  // not depend on the machine's speed.
  const double t = options.timeless_log ? displayTime + 1 : mipSolver.runTime();
  displayTime = t;
  // Only rows without a solution source are held back; a row that reports a new solution is
  // printed at once.
  if (source == kSolutionSourceNone && t - lastDisplayTime < options.mip_min_logging_interval) return;
  lastDisplayTime = t;
  if (displayLineCount % 50 == 0) {
    if (displayLineCount == 0) printSolutionSourceKey();
    hgLogUser(options.log_options, HgLogType::kInfo,
              "|Src  Nodes InQueue |B&B.Leavs  Explr |   Cuts   InLp  Confl | LpIters | BestBound       BestSolution   "
              "       Gap | Solver name\n");
    hgLogUser(options.log_options, HgLogType::kInfo,
              "|-------------------|-----------------|----------------------|---------|-------------------------------"
              "------------|------------\n");
  }
  ++displayLineCount;
  double L, U;
  const double g = limitsToGap(lowerBound, upperBound, L, U);
  U = std::min(U, options.objective_bound);
  const double sense = static_cast<double>(static_cast<int>(mipSolver.origModel->sense_));
  const int lpRows = lpRelaxation.numRows();
  // Before the LP is loaded it has no rows, and the plain difference would show a negative number
  // of cuts.
  const int inLp = lpRows > 0 ? lpRows - mipSolver.model->num_row_ : 0;
  std::array<char, 22> gapText{};
  if (g < 99)
    std::snprintf(gapText.data(), gapText.size(), "%.3f%%", 100.0 * g);
  else
    std::snprintf(gapText.data(), gapText.size(), "Big");
  // The arrays returned by the conversions are temporaries that live until this call ends, so
  // their data pointers must not be kept beyond it.
  hgLogUser(options.log_options, HgLogType::kInfo,
            "| %s %7s %7s   %7s %6.2f%%   %6d %6d %6d   %7s   %-15s %-15s %9s | %s\n",
            solutionSourceToString(source, true).c_str(), convertToPrintString(nodeCount).data(),
            convertToPrintString(nodeQueue.numActiveNodes()).data(),
            convertToPrintString(leafCount - leafCountBeforeRun).data(), 100.0 * static_cast<double>(prunedTreeWeight),
            cutPool.getNumCuts(), inLp, conflictPool.getNumConflicts(), convertToPrintString(lpIterations).data(),
            convertToPrintString(sense * L, "").data(), convertToPrintString(sense * U, "").data(), gapText.data(),
            mipSolver.solverName.c_str());
  HgCallback& cb = mipSolver.callback;
  cb.clearHgCallbackOutput();
  if (cb.callbackActive(5)) {
    setCallbackDataOut(mipSolver.solutionObjective);
    cb.callbackAction(5, "MIP logging");
  }
}

}  // namespace vavo
