// Incumbent handling: cheap checks in presolved space, postsolve and the original-space check with
// one repair LP, new cutoffs and their propagation, improving-solution reporting and user solutions.
#include <cmath>
#include <limits>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// Upper limit for an objective that counts as held: infinity and NaN both fail a <= test against
// it.
constexpr double kMaxFinite = std::numeric_limits<double>::max();

// A quotient as a double on the side away from the range it bounds.
double outward(HgCDouble value, bool upper) {
  // The cast may round to either side of the extended-precision value, and the sign of the
  // remainder tells which. If an upper bound came out below the true quotient, or a lower bound
  // above it, one step of nextafter moves it back outside, so rounding cannot cut off a point the
  // row allows.
  const double v = static_cast<double>(value);
  if (!std::isfinite(v)) return v;
  const double rest = (value - v).value();
  return (upper ? rest > 0 : rest < 0) ? std::nextafter(v, upper ? kHgInf : -kHgInf) : v;
}

// A row left with one unfixed column once the integers are fixed bounds that column exactly: held as a
// row, the LP's tolerance let x1 - 1.5 y <= 0 at y = 0 keep x1 = 2e-12, which 1e12 x1 in another row
// turned into a miss of 2 (the repair ended unknown, the leaf was closed and the MIP called infeasible).
void boundRowsOfOneColumn(HgLp& lp) {
  HgSparseMatrix rows = lp.a_matrix_;
  rows.ensureRowwise();
  for (int i = 0; i < lp.num_row_; ++i) {
    int col = -1, unfixed = 0;
    double a = 0;
    HgCDouble fixedActivity(0.0);
    // Stops at the second unfixed column. fixedActivity is then incomplete, but such a row is
    // skipped below.
    for (int k = rows.start_[i]; k < rows.start_[i + 1] && unfixed < 2; ++k) {
      const int j = rows.index_[k];
      if (rows.value_[k] == 0) continue;
      if (lp.col_lower_[j] == lp.col_upper_[j]) {
        fixedActivity += HgCDouble(rows.value_[k]) * lp.col_lower_[j];
      } else {
        col = j;
        a = rows.value_[k];
        ++unfixed;
      }
    }
    // A row with no unfixed column is skipped as well and stays for the LP to judge. An infinite
    // fixed activity would give no usable quotient.
    if (unfixed != 1 || !std::isfinite(static_cast<double>(fixedActivity))) continue;
    double lo = -kHgInf, up = kHgInf;
    // Dividing by a negative coefficient swaps the sides. For 2x - 3y <= 4 with x fixed at 5, the
    // fixed activity is 10 and a is -3, so the row's upper side gives the lower bound (4 - 10) /
    // -3 = 2 on y.
    const double lower = a > 0 ? lp.row_lower_[i] : lp.row_upper_[i];
    const double upper = a > 0 ? lp.row_upper_[i] : lp.row_lower_[i];
    if (std::isfinite(lower)) lo = outward((HgCDouble(lower) - fixedActivity) / a, false);
    if (std::isfinite(upper)) up = outward((HgCDouble(upper) - fixedActivity) / a, true);
    lo = std::max(lo, lp.col_lower_[col]);
    up = std::min(up, lp.col_upper_[col]);
    if (lo > up) continue;  // left to the LP, whose tolerance may still meet the row
    // Written into lp at once, so rows further down see the tighter bounds, and a column whose
    // bounds now meet counts as fixed there. Rows already passed are not visited again.
    lp.col_lower_[col] = lo;
    lp.col_upper_[col] = up;
  }
}

}  // namespace

// Tests a point of the presolved model against bounds, integrality and rows, summing its objective
// on the way, then offers it to addIncumbent. A point of the wrong length is refused before any
// element is read.
bool HgMipSolverData::trySolution(const std::vector<double>& solution, int source) {
  const HgLp& model = *mipSolver.model;
  if (static_cast<int>(solution.size()) != model.num_col_) return false;
  const double tol = feasibilityTolerance;
  HgCDouble obj(0.0);
  for (int j = 0; j < model.num_col_; ++j) {
    const double x = solution[j];
    // A value that is not finite fails every test.
    if (!std::isfinite(x)) return false;
    if (x < model.col_lower_[j] - tol || x > model.col_upper_[j] + tol) return false;
    if (model.integrality_[j] == HgVarType::kInteger && std::fabs(x - std::round(x)) > tol) return false;
    // The sum leaves out the model's offset. upperBound is kept on that same scale, as
    // transformNewIntegerFeasibleSolution subtracts the offset from what it returns.
    obj += HgCDouble(model.col_cost_[j]) * x;
  }
  for (int i = 0; i < model.num_row_; ++i) {
    double activity = 0;
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) activity += rowValue[k] * solution[rowIndex[k]];
    if (activity > model.row_upper_[i] + tol || activity < model.row_lower_[i] - tol) return false;
  }
  // True here does not mean a better solution was found: addIncumbent also accepts a feasible
  // point that improves nothing.
  return addIncumbent(solution, static_cast<double>(obj), source, true, false);
}

// Applies the tests of trySolution without computing an objective or changing state. The length is
// not tested, so the caller must pass at least num_col_ values.
bool HgMipSolverData::checkSolution(const std::vector<double>& solution) const {
  const HgLp& model = *mipSolver.model;
  const double tol = feasibilityTolerance;
  for (int j = 0; j < model.num_col_; ++j) {
    const double x = solution[j];
    if (!std::isfinite(x)) return false;
    if (x < model.col_lower_[j] - tol || x > model.col_upper_[j] + tol) return false;
    if (model.integrality_[j] == HgVarType::kInteger && std::fabs(x - std::round(x)) > tol) return false;
  }
  for (int i = 0; i < model.num_row_; ++i) {
    double activity = 0;
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) activity += rowValue[k] * solution[rowIndex[k]];
    if (activity > model.row_upper_[i] + tol || activity < model.row_lower_[i] - tol) return false;
  }
  return true;
}

// Looks at rows alone, leaving bounds and integrality to the caller. Activities are summed in
// extended precision, so cancellation between large terms disturbs the comparison less than in
// checkSolution.
bool HgMipSolverData::solutionRowFeasible(const std::vector<double>& solution) const {
  const HgLp& model = *mipSolver.model;
  const double tol = feasibilityTolerance;
  for (int i = 0; i < model.num_row_; ++i) {
    HgCDouble activity(0.0);
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) activity += HgCDouble(rowValue[k]) * solution[rowIndex[k]];
    const double a = static_cast<double>(activity);
    // The negated comparisons make a NaN activity fail, where a plain a > upper test would let it
    // pass.
    if (!(a <= model.row_upper_[i] + tol) || !(a >= model.row_lower_[i] - tol)) return false;
  }
  return true;
}

// Returns one tuple per violated side: row index, 1 for the upper or -1 for the lower side, and
// the distance to that side. The tolerance decides whether a row is listed but is not taken off
// the distance: activity 10.5 against an upper side of 10 gives (i, 1, 0.5).
std::vector<std::tuple<int, int, double>> HgMipSolverData::getInfeasibleRows(const std::vector<double>& solution) const {
  std::vector<std::tuple<int, int, double>> rows;
  const HgLp& model = *mipSolver.model;
  const double tol = feasibilityTolerance;
  for (int i = 0; i < model.num_row_; ++i) {
    HgCDouble activity(0.0);
    for (int k = rowStart[i]; k < rowStart[i + 1]; ++k) activity += HgCDouble(rowValue[k]) * solution[rowIndex[k]];
    const double a = static_cast<double>(activity);
    if (a > model.row_upper_[i] + tol) rows.emplace_back(i, 1, std::fabs(a - model.row_upper_[i]));
    if (a < model.row_lower_[i] - tol) rows.emplace_back(i, -1, std::fabs(model.row_lower_[i] - a));
  }
  return rows;
}

// Takes a point of the presolved space with its objective there. The original-space check comes
// first and may change the objective; bounds, cutoffs, propagation and node pruning follow only if
// the result still improves. Returns false when an apparently improving point fails to do so after
// that check.
bool HgMipSolverData::addIncumbent(const std::vector<double>& sol, double solobj, int source, bool printDisplayLineFlag,
                                   bool isUserSolution) {
  const double oldUpperBound = upperBound;
  double t;
  const bool improving = solobj < upperBound;
  // With callback 3 active, a point that improves nothing is still postsolved so that the callback
  // can see it; its t is then ignored. In a sub-MIP, or for a user solution, such a point skips
  // the postsolve.
  if (!isUserSolution && !mipSolver.submip && mipSolver.callback.callbackActive(3)) {
    t = transformNewIntegerFeasibleSolution(sol, improving);
  } else if (improving) {
    t = transformNewIntegerFeasibleSolution(sol, true);
  } else {
    t = kHgInf;
  }
  if (!improving) {
    // The first feasible point is kept even without an improvement, which gives later users of
    // incumbent something to start from; bounds stay as they are.
    if (incumbent.empty()) incumbent = sol;
    return true;
  }
  // The repair LP can worsen the objective. With upperBound 10 and an offer of 9.5, a repaired
  // value of 10.2 ends here with lastOfferRefused false; infinity is what marks a point refused
  // for its violations.
  if (t >= upperBound) {
    lastOfferRefused = t == kHgInf;
    return false;
  }
  upperBound = t;
  if (!mipSolver.submip && upperBound != oldUpperBound)
    updatePrimalDualIntegral(lowerBound, lowerBound, oldUpperBound, upperBound);
  // incumbent keeps the presolved point as offered, while mipSolver.solution already holds its
  // postsolved and perhaps repaired counterpart, so the two need not describe the same point.
  incumbent = sol;
  const double c = computeNewUpperLimit(t, 0.0, 0.0);
  // Has to run before upperLimit is overwritten below, because saveReportMipSolution compares c
  // with the old limit and would otherwise report nothing.
  if (!isUserSolution && !mipSolver.submip) saveReportMipSolution(c);
  // The new bound and incumbent stand, but a cutoff that did not drop gives propagation and
  // pruning nothing new to work with.
  if (c >= upperLimit) return true;
  ++improvingSolutionCount;
  upperLimit = c;
  optimalityLimit = computeNewUpperLimit(t, mipSolver.options.mip_abs_gap, mipSolver.options.mip_rel_gap);
  nodeQueue.setOptimalityLimit(optimalityLimit);
  // Propagation runs under the new cutoff, and the later steps are skipped once the domain is
  // infeasible.
  domain.propagate();
  if (!domain.infeasible) redcostFixing.propagateRootRedcost(mipSolver);
  if (!domain.infeasible) cliqueTable.extractObjCliques(mipSolver);
  // An infeasible global domain means no point can beat the new cutoff: the whole tree counts as
  // pruned, with weight 1, and the open nodes are dropped.
  if (domain.infeasible) {
    prunedTreeWeight = HgCDouble(1.0);
    nodeQueue.clear();
    if (printDisplayLineFlag) printDisplayLine(source);
  } else {
    prunedTreeWeight += nodeQueue.performBounding(upperLimit);
    printDisplayLine(source);
  }
  return true;
}

// Postsolves sol, checks it against the original model and, if that fails, tries one LP with the
// integers fixed. Returns the objective on the presolved model's minimization scale, or infinity
// when a point that would have been stored violates the original model. Storing goes to mipSolver;
// upperBound and incumbent are left to addIncumbent.
double HgMipSolverData::transformNewIntegerFeasibleSolution(const std::vector<double>& sol,
                                                            bool possiblyStoreAsNewIncumbent) {
  const HgOptions& options = mipSolver.options;
  const HgLp& orig = *mipSolver.origModel;
  HgSolution solution;
  solution.col_value = sol;
  solution.value_valid = true;
  solution.dual_valid = false;
  HgBasis basis;
  basis.valid = false;
  postsolveStack.undo(options, solution, basis, -1, false);
  // Row activities are recomputed from the original matrix, so the check below does not rest on
  // values carried through postsolve.
  calculateRowValuesQuad(orig, solution, -1);
  double boundViol = 0, rowViol = 0, intViol = 0;
  HgCDouble objective(0.0);
  bool feasible = mipSolver.solutionFeasible(&orig, solution.col_value, &solution.row_value, boundViol, rowViol, intViol,
                                             objective);
  if (!feasible) {
    // One repair LP with the integer columns fixed at their rounded values.
    HgLp fixedLp = orig;
    for (int j = 0; j < fixedLp.num_col_; ++j) {
      if (fixedLp.integrality_.empty() || fixedLp.integrality_[j] != HgVarType::kInteger) continue;
      const double v = std::round(solution.col_value[j]);
      // Intersecting with the original bounds keeps a rounded value from leaving them: 4 against
      // an upper bound of 3 gives lower 4 and upper 3, which makes the repair LP infeasible.
      fixedLp.col_lower_[j] = std::max(v, fixedLp.col_lower_[j]);
      fixedLp.col_upper_[j] = std::min(v, fixedLp.col_upper_[j]);
    }
    // Without integrality the repair is a plain LP. The rows can be turned into bounds only now,
    // since that step recognizes fixed columns by their equal bounds.
    fixedLp.integrality_.clear();
    boundRowsOfOneColumn(fixedLp);
    ++repairLpCount;
    // Even with the time limit used up, the repair gets a tenth of a second.
    const double allowed = std::max(0.1, options.time_limit - mipSolver.runTime());
    vavo_solver repair;
    repair.setOptionValue("output_flag", false);
    repair.setOptionValue("time_limit", allowed);
    repair.setOptionValue("primal_feasibility_tolerance", options.mip_feasibility_tolerance);
    repair.copy_callback_data(mipSolver.callback);
    repair.setOptionValue("presolve", options.mip_root_presolve_only ? "false" : "auto");
    // fixedLp is moved from here and must not be read afterwards.
    repair.passModel(std::move(fixedLp));
    repair.setOptionValue("solver", "simplex");
    const HgStatus solved = repair.optimizeLp();
    if (!mipSolver.submip) {
      mipSolver.analysis.addSubSolverCallTime(repair.sub_solver_call_time_, false);
      mipSolver.analysis.mipTimerUpdate(repair.sub_solver_call_time_, false, !options.mip_root_presolve_only, false);
    }
    repairLpIterations += repair.getInfo().simplex_iteration_count;
    // The point is copied before checkRunResult, which can withdraw the feasible status; the copy
    // is the fallback if it does.
    const bool found = repair.getInfo().primal_solution_status == kSolutionStatusFeasible;
    HgSolution unchecked;
    if (found) unchecked = repair.getSolution();
    // The repair's optimum settles the leaf, so it is checked as a run's answer is: an absolute dual
    // tolerance let duals of -4e-14 on rows of 1e14 stop the simplex 1e-6 short of x2's bound, and the
    // leaf closed at 4e-6 above the optimum. A point the checks refuse still completes the integers.
    repair.checkRunResult(solved);
    if (found || repair.getInfo().primal_solution_status == kSolutionStatusFeasible) {
      ++repairLpFeasibleCount;
      solution = repair.getInfo().primal_solution_status == kSolutionStatusFeasible ? repair.getSolution()
                                                                                    : std::move(unchecked);
      // The LP knew nothing of integrality and had its own tolerances, so its point goes through
      // the full original-space check again, replacing the violations and the objective. If the LP
      // found no point, those of the postsolved point remain and are the ones reported below.
      feasible = mipSolver.solutionFeasible(&orig, solution.col_value, &solution.row_value, boundViol, rowViol, intViol,
                                            objective);
    }
  }
  const double obj = static_cast<double>(objective);
  const double sense = static_cast<double>(static_cast<int>(orig.sense_));
  // Back to the presolved scale: with a sense of -1, an objective of 30 and an offset of 5, t is
  // -30 - 5 = -35.
  const double t = static_cast<double>(HgCDouble(sense) * obj - mipSolver.model->offset_);
  if (!mipSolver.submip && feasible && mipSolver.callback.callbackActive(3)) {
    mipSolver.callback.clearHgCallbackOutput();
    mipSolver.callback.output.mip_solution_values = solution.col_value;
    interruptFromCallbackWithData(3, obj, "Feasible solution");
  }
  // An empty sol belongs to a presolved model without columns. Its point is completed by postsolve
  // alone and is considered for storing whatever upperBound says.
  if (possiblyStoreAsNewIncumbent && (t < upperBound || sol.empty())) {
    if (feasible) {
      // The rows were met at the integers: the point handed back holds them (2 + 4e-9 beside a
      // coefficient of 1e11 breaks its row by 400).
      if (!orig.integrality_.empty())
        for (int j = 0; j < orig.num_col_; ++j)
          if (orig.integrality_[j] == HgVarType::kInteger && std::isfinite(solution.col_value[j]))
            solution.col_value[j] = std::round(solution.col_value[j]);
      mipSolver.boundViolation = boundViol;
      // Zero because the loop above has just put the integer columns on whole numbers.
      mipSolver.integralityViolation = 0;
      mipSolver.rowViolation = rowViol;
      mipSolver.solution = solution.col_value;
      mipSolver.solutionObjective = obj;
      return t;
    }
    // Keeps the lowest objective among the refused points.
    refusedObjective = std::min(refusedObjective, t);
    const double tol = options.mip_feasibility_tolerance;
    // The solution held now counts as clean if its objective is finite and all three of its
    // violations are within tolerance.
    const bool currentClean = mipSolver.solutionObjective <= kMaxFinite && mipSolver.boundViolation <= tol &&
                              mipSolver.integralityViolation <= tol && mipSolver.rowViolation <= tol;
    hgLogUser(options.log_options, HgLogType::kWarning,
              "Solution with objective %g has untransformed violations: bound = %.4g; integrality = %.4g; row = %.4g\n",
              obj, boundViol, intViol, rowViol);
    // A violating point may replace nothing or another violating point, never a clean solution.
    // Returning infinity keeps its objective out of upperBound either way.
    if (!currentClean) {
      mipSolver.boundViolation = boundViol;
      mipSolver.integralityViolation = intViol;
      mipSolver.rowViolation = rowViol;
      mipSolver.solution = solution.col_value;
      mipSolver.solutionObjective = obj;
    }
    return kHgInf;
  }
  return t;
}

// Reports mipSolver.solution, so transformNewIntegerFeasibleSolution must have stored the new
// point first. An improvement too small to lower the cutoff is not reported.
void HgMipSolverData::saveReportMipSolution(double newUpperLimit) {
  if (mipSolver.submip || newUpperLimit >= upperLimit) return;
  HgCallback& cb = mipSolver.callback;
  if (cb.callbackActive(4)) {
    cb.clearHgCallbackOutput();
    cb.output.mip_solution_values = mipSolver.solution;
    setCallbackDataOut(mipSolver.solutionObjective);
    cb.callbackAction(4, "Improving solution");
  }
  if (mipSolver.options.mip_improving_solution_save)
    mipSolver.savedSolutions.push_back(HgObjectiveSolution{mipSolver.solutionObjective, mipSolver.solution});
  if (mipSolver.improvingSolutionFile != nullptr) {
    writeLpObjective(mipSolver.improvingSolutionFile, mipSolver.options.log_options, *mipSolver.origModel,
                     mipSolver.solution);
    writePrimalSolution(mipSolver.improvingSolutionFile, mipSolver.options.log_options, *mipSolver.origModel,
                        mipSolver.solution, mipSolver.options.mip_improving_solution_report_sparse);
  }
}

// Asks callback 9 for a solution in the original space, checks it there without repair, and passes
// it on as a presolved point.
void HgMipSolverData::queryExternalSolution(double objective, int origin) {
  HgCallback& cb = mipSolver.callback;
  if (!cb.callbackActive(9)) return;
  setCallbackDataOut(objective);
  cb.output.external_solution_origin = origin;
  // Cleared before the call so that a solution left from an earlier query is not taken for a new
  // answer.
  cb.clearHgCallbackInput();
  cb.callbackAction(9, "MIP User solution");
  if (!cb.input.has_user_solution) return;
  const HgLp& orig = *mipSolver.origModel;
  if (static_cast<int>(cb.input.user_solution.size()) != orig.num_col_) {
    hgLogUser(mipSolver.options.log_options, HgLogType::kWarning,
              "User-supplied solution has %d values for %d columns: it is ignored\n",
              static_cast<int>(cb.input.user_solution.size()), orig.num_col_);
    return;
  }
  double boundViol, rowViol, intViol;
  HgCDouble obj(0.0);
  if (!mipSolver.solutionFeasible(&orig, cb.input.user_solution, nullptr, boundViol, rowViol, intViol, obj)) {
    hgLogUser(mipSolver.options.log_options, HgLogType::kWarning,
              "User-supplied solution has with objective %g has violations: bound = %.4g; integrality = %.4g; row = "
              "%.4g\n",
              static_cast<double>(obj), boundViol, intViol, rowViol);
    return;
  }
  // addIncumbent expects presolved coordinates and the presolved objective scale, so both the
  // point and its objective are converted.
  std::vector<double> mapped = postsolveStack.mapToPresolvedSpace(cb.input.user_solution);
  const double sense = static_cast<double>(static_cast<int>(orig.sense_));
  const double presolvedObj = static_cast<double>(HgCDouble(sense) * static_cast<double>(obj) - mipSolver.model->offset_);
  // The last argument marks a user solution, which keeps saveReportMipSolution from reporting it
  // back as an improving one.
  addIncumbent(mapped, presolvedObj, kSolutionSourceUserSolution, true, true);
}

}  // namespace vavo
