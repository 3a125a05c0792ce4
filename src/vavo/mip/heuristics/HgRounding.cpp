// Rounding heuristics: ZI round, rounded-point repair with its repair LP, line-search rounding,
// central rounding and randomized rounding.
#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgSeparation.hpp"
#include "vavo/mip/heuristics/HgPrimalHeuristics.hpp"

namespace vavo {

using Status = HgLpRelaxation::Status;

namespace {

// Turns a fractional or interior point into candidate solutions by rounding its integer columns
// and, where continuous columns exist, solving an LP for what stays open. The rounding methods
// copy the global domain, fix columns through fixColumn, which propagates, and pass the result to
// repairLp. tryRoundedPoint is the shared route: line-search rounding calls it for a series of
// points, and central rounding starts that search toward the analytic centre. ziRound needs no LP
// of its own and uses row slack to push columns toward integrality. Candidates leave through
// trySolution or addIncumbent.
double ziFractionality(double x, double tol) { return std::min(x - std::floor(x + tol), std::ceil(x - tol) - x); }

}  // namespace

// Shifts fractional integer columns as far as rows and bounds allow, when that lowers the total
// fractionality Z. It works on a copy, so the caller's point stays unchanged, and a point that is
// already integral within the tolerance returns early without being submitted.
void HgPrimalHeuristics::ziRound(const std::vector<double>& point) {
  const HgLp& model = *mipsolver.model;
  if (static_cast<int>(point.size()) != model.num_col_) return;
  const HgMipSolverData& data = *mipsolver.mipData;
  const double tol = data.feasibilityTolerance;
  std::vector<double> x = point;
  HgCDouble Z(0.0);
  for (int j : int_cols) Z += ziFractionality(x[j], tol);
  if (static_cast<double>(Z) <= tol) return;
  std::vector<double> activity(model.num_row_, 0.0);
  HgCDouble prev = Z;
  double improvement = std::numeric_limits<double>::max();
  const HgSparseMatrix& A = model.a_matrix_;
  const bool minimise = mipsolver.origModel->sense_ == ObjSense::kMinimize;
  // A pass can free slack that an earlier column needed, so the sweep is repeated, up to six
  // times, until Z is within tolerance or a whole pass gains no more than tol.
  for (int pass = 1; pass <= 6 && static_cast<double>(Z) > tol && improvement > tol; ++pass) {
    const std::vector<double>& rowLower = model.row_lower_;
    const std::vector<double>& rowUpper = model.row_upper_;
    for (int j : int_cols) {
      if (std::fabs(x[j] - std::round(x[j])) <= tol) continue;
      // The activities must match the current x, because a column moved earlier in this pass has
      // already used or released row slack.
      calculateRowValuesQuad(model, x, activity, -1);
      double up = kHgInf, down = kHgInf;
      for (int k = A.start_[j]; k < A.start_[j + 1]; ++k) {
        const int r = A.index_[k];
        const double a = A.value_[k];
        const double upSlack = rowUpper[r] - activity[r];
        const double downSlack = activity[r] - rowLower[r];
        // Ratio test for the largest step each way. With a = 2, activity 5 and row upper 8, the
        // column can rise by 1.5; with a negative coefficient a rise lowers the activity, so the
        // slack to the row's lower side limits it instead.
        if (a > 0) {
          up = std::min(up, upSlack / a);
          down = std::min(down, downSlack / a);
        } else {
          up = std::min(up, -downSlack / a);
          down = std::min(down, -upSlack / a);
        }
      }
      up = std::min(up, model.col_upper_[j] - x[j]);
      down = std::min(down, x[j] - model.col_lower_[j]);
      const double zu = ziFractionality(x[j] + up, tol);
      const double zd = ziFractionality(x[j] - down, tol);
      const double z0 = ziFractionality(x[j], tol);
      int move = 0;
      // Both ends are equally fractional and better than now, so the objective decides. Otherwise
      // the less fractional end wins if it improves: x = 2.4 with up = 0.6 and down = 0.2 gives zu
      // = 0, zd = 0.2 and z0 = 0.4, so x moves to 3.
      if (std::fabs(zu - zd) <= tol && z0 > zu) {
        const double upValue = model.col_cost_[j] * (x[j] + up);
        const double downValue = model.col_cost_[j] * (x[j] - down);
        if (minimise)
          move = downValue >= upValue ? 1 : -1;
        else
          move = downValue < upValue ? 1 : -1;
      } else if (zu < zd && zu < z0) {
        move = 1;
      } else if (zd < zu && zd < z0) {
        move = -1;
      }
      if (move == 0) continue;
      Z -= z0;
      x[j] = move > 0 ? x[j] + up : x[j] - down;
      Z += ziFractionality(x[j], tol);
    }
    improvement = static_cast<double>(prev - Z);
    prev = Z;
  }
  // The point is submitted even if some columns are still fractional when the passes end.
  mipsolver.mipData->trySolution(x, kSolutionSourceZiRound);
}

// Fixes a column to r clamped into its current local bounds, as two bound changes with propagation
// in between. For r = 7 in [2, 5], v is 5 and raising the lower bound is enough; for r = 3, both
// bounds move. A false result means the domain became infeasible, and the callers then run
// conflict analysis on it.
bool HgPrimalHeuristics::fixColumn(HgDomain& localdom, int col, double r) {
  double v = std::min(r, localdom.colUpper[col]);
  if (v > localdom.colLower[col]) {
    localdom.changeBound(HgDomainChange{v, col, HgBoundType::kLower}, HgDomain::Reason::branching());
    if (localdom.infeasible) return false;
    localdom.propagate();
  } else {
    v = localdom.colLower[col];
  }
  if (localdom.infeasible) return false;
  if (localdom.colUpper[col] > v) {
    localdom.changeBound(HgDomainChange{v, col, HgBoundType::kUpper}, HgDomain::Reason::branching());
    if (localdom.infeasible) return false;
  }
  localdom.propagate();
  return !localdom.infeasible;
}

// Solves the LP over the local bounds and returns its status as an int. The solution and objective
// are written just for an optimal or primal feasible status, so callers must test the status
// before reading them.
int HgPrimalHeuristics::repairLp(HgDomain& localdom, const char* origin, std::vector<double>& solution,
                                 double& objective) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  HgLpRelaxation lp(mipsolver);
  lp.loadModel();
  vavo_solver& engine = lp.getLpSolver();
  // The limit is twice the first root LP's iterations but at least 10000, so 3000 gives 10000 and
  // 20000 gives 40000. The arithmetic is 64-bit and capped because the option is passed as an int.
  engine.setOptionValue("simplex_iteration_limit",
                        static_cast<int>(std::min<int64_t>(std::max<int64_t>(10000, 2 * data.firstRootLpIterations),
                                                           std::numeric_limits<int>::max())));
  if (model.num_col_ > 0) engine.changeColsBounds(0, model.num_col_ - 1, localdom.colLower.data(), localdom.colUpper.data());
  bool useBasis;
  if (mipsolver.options.mip_root_presolve_only) {
    engine.setOptionValue("presolve", "false");
    // Presolve and a starting basis are alternatives here. When at least a fifth of the columns
    // are integer, for instance 20 of 100, the LP is presolved from scratch; otherwise it starts
    // from the first root basis, provided that basis is valid and has as many rows as this LP.
    useBasis = true;
  } else if (5 * static_cast<int64_t>(int_cols.size()) >= model.num_col_) {
    engine.setOptionValue("presolve", "true");
    useBasis = false;
  } else {
    useBasis = true;
  }
  if (useBasis && data.firstRootLpBasis.valid &&
      static_cast<int>(data.firstRootLpBasis.row_status.size()) == lp.numRows())
    engine.setBasis(data.firstRootLpBasis, origin);
  const Status status = lp.resolveLp(nullptr);
  if (status == Status::kLpInfeasible) {
    std::vector<int> inds;
    std::vector<double> vals;
    double rhs;
    // An infeasible LP still yields something: its dual proof, taken against the global domain, is
    // turned into a conflict for the local one. The proof's outputs are used just when the call
    // reports success.
    if (lp.computeDualInfProof(data.domain, inds, vals, rhs)) {
      HgCutGeneration cutGen(lp, data.cutPool);
      cutGen.generateConflict(localdom, inds, vals, rhs);
    }
  } else if (status == Status::kOptimumFound || status == Status::kPrimalFeasibleOnly) {
    solution = lp.getSolution().col_value;
    objective = lp.getObjective();
  }
  return static_cast<int>(status);
}

bool HgPrimalHeuristics::tryRoundedPoint(const std::vector<double>& point, int source) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  const double tol = data.feasibilityTolerance;
  HgDomain localdom = data.domain;
  bool allIntegral = true;
  for (int j : int_cols) {
    const double r = std::round(point[j]);
    // Columns that are not integral in the input stay open for the LP, and allIntegral remembers
    // that its solution may then be fractional in them.
    if (std::fabs(point[j] - r) > tol) {
      allIntegral = false;
      continue;
    }
    if (!fixColumn(localdom, j, r)) {
      localdom.conflictAnalysis(data.conflictPool);
      return false;
    }
  }
  // Without continuous columns no LP is needed: the lower bounds are the fixed values, and a
  // column left open takes its lower bound.
  if (static_cast<int>(int_cols.size()) == model.num_col_) return data.trySolution(localdom.colLower, source);
  std::vector<double> x;
  double obj = 0;
  const Status status = static_cast<Status>(repairLp(localdom, "HgPrimalHeuristics::tryRoundedPoint", x, obj));
  if (status == Status::kOptimumFound || status == Status::kPrimalFeasibleOnly) {
    // With the integer columns all fixed, the LP point can be stored directly with its objective.
    // Otherwise ziRound first submits its own rounded copy, and the return value then reports the
    // attempt with the unrounded x.
    if (allIntegral) {
      data.addIncumbent(x, obj, source, true, false);
      return true;
    }
    ziRound(x);
    return data.trySolution(x, source);
  }
  if (status == Status::kLpInfeasible) return false;
  return data.trySolution(localdom.colLower, source);
}

// Walks from p1 (alpha 0) toward p2 (alpha 1), trying the rounding at each stop until one is
// accepted. Columns without up locks or without down locks are rounded in their free direction
// from both end points and so do not depend on alpha.
bool HgPrimalHeuristics::linesearchRounding(const std::vector<double>& p1, const std::vector<double>& p2, int source) {
  HgMipSolverData& data = *mipsolver.mipData;
  const double tol = data.feasibilityTolerance;
  std::vector<double> rounded(mipsolver.model->num_col_, 0.0);
  double alpha = 0;
  for (;;) {
    if (data.checkLimits()) return false;
    double next = 1;
    bool reached = true;
    for (int j : int_cols) {
      if (data.upLocks[j] == 0) {
        rounded[j] = std::ceil(std::max(p1[j], p2[j]) - tol);
      } else if (data.downLocks[j] == 0) {
        rounded[j] = std::floor(std::min(p1[j], p2[j]) + tol);
      } else {
        rounded[j] = std::floor((1 - alpha) * p1[j] + alpha * p2[j] + 0.5);
        if (rounded[j] != std::floor(p2[j] + 0.5)) {
          reached = false;
          // Estimates where the rounding next changes. For p1 = 0.2 and p2 = 2.2, the value 0
          // changes at about (0.5 - 0.2) / 2 = 0.15. Requiring a gain of more than 0.01 over alpha
          // keeps the number of stops bounded.
          const double t = (rounded[j] + 0.5 + tol - p1[j]) / std::fabs(p2[j] - p1[j]);
          if (t < next && t > alpha + 0.01) next = t;
        }
      }
    }
    if (tryRoundedPoint(rounded, source)) return true;
    if (reached || next >= 1) return false;
    alpha = next;
  }
}

void HgPrimalHeuristics::centralRounding() {
  const HgMipSolverData& data = *mipsolver.mipData;
  const int n = mipsolver.model->num_col_;
  if (static_cast<int>(data.analyticCenterPoint.size()) != n) return;
  const std::vector<double> centre = data.analyticCenterPoint;
  std::vector<double> start;
  // The first LP solution is preferred as the start, then the root's. If neither exists, both ends
  // are the centre and the search amounts to rounding the centre itself.
  if (!data.firstLpSolution.empty())
    start = data.firstLpSolution;
  else if (!data.rootLpSolution.empty())
    start = data.rootLpSolution;
  else
    start = centre;
  linesearchRounding(start, centre, kSolutionSourceCentralRounding);
}

void HgPrimalHeuristics::randomizedRounding(const std::vector<double>& point) {
  HgMipSolverData& data = *mipsolver.mipData;
  const HgLp& model = *mipsolver.model;
  if (static_cast<int>(point.size()) != model.num_col_) return;
  const double tol = data.feasibilityTolerance;
  HgDomain localdom = data.domain;
  int k = 0;
  for (int j : int_cols) {
    if (k % 256 == 0 && data.checkLimits()) return;
    ++k;
    double v;
    // A column that can move freely one way is rounded that way. For others the added term lies
    // between 0.1 and 0.9, so 2.05 goes to 2 and 2.95 to 3, while 2.3 reaches 3 once the random
    // fraction is at least 0.75.
    if (data.upLocks[j] == 0)
      v = std::ceil(point[j] - tol);
    else if (data.downLocks[j] == 0)
      v = std::floor(point[j] + tol);
    else
      v = std::floor(point[j] + 0.1 + 0.8 * random.fraction());
    if (!fixColumn(localdom, j, v)) {
      localdom.conflictAnalysis(data.conflictPool);
      return;
    }
  }
  if (static_cast<int>(data.integerCols.size()) == model.num_col_) {
    data.trySolution(localdom.colLower, kSolutionSourceRandomizedRounding);
    return;
  }
  std::vector<double> x;
  double obj = 0;
  const Status status = static_cast<Status>(repairLp(localdom, "HgPrimalHeuristics::randomizedRounding", x, obj));
  if (status == Status::kOptimumFound || status == Status::kPrimalFeasibleOnly)
    data.addIncumbent(x, obj, kSolutionSourceRandomizedRounding, true, false);
}

}  // namespace vavo
