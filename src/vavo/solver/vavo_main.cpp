// The solver object: construction, the clear family, the run driver with its checks and exits, the
// LP solve path, the presolve and postsolve calls, the MIP and QP calls and the solve assessment.
#include "vavo/solver/vavo_main.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "vavo/icrash/ICrashX.hpp"
#include "vavo/io/LoadOptions.hpp"
#include "vavo/lp_data/HgSolutionDebug.hpp"
#include "vavo/lp_data/HgFiles.hpp"
#include "vavo/lp_data/HgLpEdit.hpp"
#include "vavo/lp_data/HgResultCheck.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo {

namespace {

void invalidateInfoSolutionRecords(HgInfo& info) {
  info.primal_solution_status = kSolutionStatusNone;
  info.dual_solution_status = kSolutionStatusNone;
  info.num_primal_infeasibilities = -1;
  info.max_primal_infeasibility = kHgInf;
  info.sum_primal_infeasibilities = kHgInf;
  info.num_dual_infeasibilities = -1;
  info.max_dual_infeasibility = kHgInf;
  info.sum_dual_infeasibilities = kHgInf;
}

// Rows whose violation passes the tolerance but not the tolerance plus what rounding the point and its
// activity can leave.
int rowViolationsWithinRounding(const HgLp& lp, const HgSolution& solution, double tol) {
  const std::vector<double> allowance = rowRoundingAllowances(lp, solution.col_value);
  int count = 0;
  for (int i = 0; i < lp.num_row_; i++) {
    const double r = solution.row_value[i];
    const double p = std::max({0.0, lp.row_lower_[i] - r, r - lp.row_upper_[i]});
    if (p > tol && p <= tol + allowance[i]) count++;
  }
  return count;
}

// The parts of fixed columns moved into the rows' sides for a solve, and back. They are data: kept in a
// row, a huge part (6000000002 x0 with x0 = -3 beside -18000000034) hides in its rounding a break of
// the rest of the row (-4 x3 = -16 broken by 1e-7 made the vertex of objective -37 of a model whose
// only point has -39 look feasible to the simplex).
struct FixedColumnShift {
  std::vector<int> cols;
  std::vector<double> values, row_lower, row_upper, offset;
  std::vector<long double> parts;  // per row: the fixed columns' share of its activity

  bool apply(HgLp& lp) {
    if (!lp.a_matrix_.isColwise()) return false;
    const HgSparseMatrix& a = lp.a_matrix_;
    for (int j = 0; j < lp.num_col_; j++) {
      const double v = lp.col_lower_[j];
      if (v != lp.col_upper_[j] || v == 0 || !std::isfinite(v) || a.start_[j] == a.start_[j + 1]) continue;
      cols.push_back(j);
      values.push_back(v);
    }
    if (cols.empty()) return false;
    row_lower = lp.row_lower_;
    row_upper = lp.row_upper_;
    offset.assign(1, lp.offset_);
    parts.assign(lp.num_row_, 0.0L);
    long double cost = 0;
    for (size_t k = 0; k < cols.size(); k++) {
      const int j = cols[k];
      for (int p = a.start_[j]; p < a.start_[j + 1]; p++)
        parts[a.index_[p]] += static_cast<long double>(a.value_[p]) * values[k];
      cost += static_cast<long double>(lp.col_cost_[j]) * values[k];
      lp.col_lower_[j] = lp.col_upper_[j] = 0;
    }
    lp.offset_ = static_cast<double>(lp.offset_ + cost);
    for (int i = 0; i < lp.num_row_; i++) {
      if (parts[i] == 0) continue;
      if (std::isfinite(lp.row_lower_[i])) lp.row_lower_[i] = static_cast<double>(lp.row_lower_[i] - parts[i]);
      if (std::isfinite(lp.row_upper_[i])) lp.row_upper_[i] = static_cast<double>(lp.row_upper_[i] - parts[i]);
    }
    return true;
  }

  void undo(HgLp& lp, HgSolution& solution) const {
    for (size_t k = 0; k < cols.size(); k++) lp.col_lower_[cols[k]] = lp.col_upper_[cols[k]] = values[k];
    lp.row_lower_ = row_lower;
    lp.row_upper_ = row_upper;
    lp.offset_ = offset[0];
    if (!solution.value_valid) return;
    if (static_cast<int>(solution.col_value.size()) == lp.num_col_)
      for (size_t k = 0; k < cols.size(); k++) solution.col_value[cols[k]] = values[k];
    if (static_cast<int>(solution.row_value.size()) == lp.num_row_)
      for (int i = 0; i < lp.num_row_; i++)
        if (parts[i] != 0) solution.row_value[i] = static_cast<double>(solution.row_value[i] + parts[i]);
  }
};

}  // namespace

void HgLinearObjective::clear() {
  weight = 0;
  offset = 0;
  coefficients.clear();
  abs_tol = 0;
  rel_tol = 0;
  priority = 0;
}

// ---------------------------------------------------------------------------------------------------
// Construction and the clear family.

vavo_solver::vavo_solver() {
  initialiseCallback();
  options_.setLogOptions();
  info_.invalidate();
  presolve_log_.clear();
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
}

vavo_solver::~vavo_solver() = default;

void vavo_solver::clearPresolve() {
  model_presolve_status_ = HgPresolveStatus::kNotPresolved;
  presolved_model_.clear();
  presolve_.clear();
  presolve_info_ = HgPresolveInfo();
}

void vavo_solver::clearStandardFormLp() {
  standard_form_valid_ = false;
  standard_form_offset_ = 0;
  standard_form_cost_.clear();
  standard_form_rhs_.clear();
  standard_form_matrix_.clear();
}

void vavo_solver::clearDerivedModelProperties() {
  clearPresolve();
  clearStandardFormLp();
  simplex_engine_.dual_ray_record_.clear();
  simplex_engine_.primal_ray_record_.clear();
}

void vavo_solver::invalidateModelStatus() { model_status_ = HgModelStatus::kNotset; }
void vavo_solver::invalidateRanging() { ranging_.valid = false; }
void vavo_solver::invalidateInfo() { info_.invalidate(); }

void vavo_solver::invalidateSolution() {
  invalidateInfoSolutionRecords(info_);
  solution_.invalidate();
}

void vavo_solver::invalidateBasis() {
  info_.basis_validity = 0;
  basis_.invalidate();
}

void vavo_solver::invalidateEkk() { simplex_engine_.invalidate(); }
void vavo_solver::clearIis() { iis_.clear(); }

void vavo_solver::invalidateModelStatusAndInfo() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
  clearIis();
}

void vavo_solver::invalidateModelStatusSolutionAndInfo() {
  invalidateModelStatusAndInfo();
  invalidateSolution();
}

void vavo_solver::invalidateSolverDualData() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
}

void vavo_solver::invalidateSolverData() {
  invalidateModelStatus();
  invalidateRanging();
  invalidateInfo();
  invalidateSolution();
  invalidateBasis();
  invalidateEkk();
  clearIis();
}

HgStatus vavo_solver::clearSolverDualData() {
  clearDerivedModelProperties();
  invalidateSolverDualData();
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::clearSolver() {
  clearDerivedModelProperties();
  invalidateSolverData();
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::clearModel() {
  model_.clear();
  multi_linear_objective_.clear();
  return clearSolver();
}

HgStatus vavo_solver::clear() {
  resetLocalOptions(options_.records);
  optionChangeAction();
  return clearModel();
}

void vavo_solver::setHgModelStatusAndClearSolutionAndBasis(HgModelStatus model_status) {
  model_status_ = model_status;
  invalidateSolution();
  invalidateBasis();
  info_.valid = true;
}

// ---------------------------------------------------------------------------------------------------
// Run driver.

HgStatus vavo_solver::run() {
  HgStatus status = HgStatus::Ok;
  if (!options_.read_solution_file.empty()) status = readSolution(options_.read_solution_file, 0);
  if (!options_.read_basis_file.empty()) status = readBasis(options_.read_basis_file);
  if (status != HgStatus::Ok) return status;
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "VAVO has started ------------------------------------------------------------------------ %s\n",
            solver_name_.c_str());
  reportModelStats();
  HgUserScaleData user_scale_data;
  if (userScale(user_scale_data) == HgStatus::Error) return HgStatus::Error;
  {
    const HgLogOptions log_options = options_.log_options;
    HgUserScaleData assessment = user_scale_data;
    assessExcessiveObjectiveBoundScaling(log_options, model_, assessment);
  }
  status = multi_linear_objective_.empty() ? optimizeModel() : multiobjectiveSolve();
  if (status == HgStatus::Error) {
    userUnscale(user_scale_data);
    return HgStatus::Error;
  }
  if (userUnscale(user_scale_data) == HgStatus::Error) return HgStatus::Error;
  status = checkRunResult(status);
  // Each file step's status replaces the one before, but a failure is not hidden by a later step
  // that succeeds.
  bool file_failed = status == HgStatus::Error;
  auto file_step = [&](HgStatus step_status) {
    status = step_status;
    if (step_status == HgStatus::Error) file_failed = true;
  };
  if (!options_.write_iis_model_file.empty()) {
    HgStatus iis_status = getIisInterface();
    if (iis_status != HgStatus::Error) iis_status = writeLocalModel(iis_.model, options_.write_iis_model_file);
    file_step(iis_status);
  }
  if (!options_.write_solution_file.empty())
    file_step(writeSolution(options_.write_solution_file, options_.write_solution_style));
  if (!options_.write_basis_file.empty()) file_step(writeBasis(options_.write_basis_file));
  if (file_failed) status = HgStatus::Error;
  hgLogUser(options_.log_options, HgLogType::kInfo,
            "VAVO is completed ----------------------------------------------------------------------- %s\n",
            solver_name_.c_str());
  return status;
}

HgStatus vavo_solver::checkRunResult(HgStatus status) {
  if (checking_result_ || status == HgStatus::Error) return status;
  const HgLp& lp = model_.lp_;
  // The checks know linear objectives over continuous columns; semi-variables, quadratic and
  // several objectives keep the solver's own verdict.
  bool semi = false;
  for (const HgVarType type : lp.integrality_)
    semi = semi || type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger;
  if (!multi_linear_objective_.empty() || model_.hessian_.dim_ != 0 || lp.has_infinite_cost_ || semi ||
      (lp.isMip() && !options_.solve_relaxation))
    return status;
  if (usePdlp(options_.solver)) return checkFirstOrderRunResult(status);
  // An undecided end is tried again like an answer that fails its check.
  auto undecided = [this]() {
    return model_status_ == HgModelStatus::kUnknown || model_status_ == HgModelStatus::kUnboundedOrInfeasible;
  };
  std::string failure = "no answer";
  if (!undecided() && runResultPasses(failure)) return status;
  const HgLogOptions& lo = options_.log_options;
  // Solved again from scratch, in turn: as asked and with the largest value of each row and column
  // scaled to one, both at the least dual tolerance (an absolute tolerance hides a dual infeasibility
  // that a huge coefficient makes costly, which the check measures in equilibrated units); then
  // without presolve: with the scaling asked for, without scaling (where a row of huge coefficients
  // turns a tiny dual into a large change of the costs, so with a tighter dual tolerance), scaled to
  // the largest values (which suits a few huge coefficients), and both by the primal simplex. The
  // first answer that passes stands.
  struct Attempt {
    int scale, strategy;
    bool tight_dual, presolve;
    const char* text;
  };
  const Attempt attempts[] = {
      {options_.simplex_scale_strategy, kSimplexStrategyChoose, true, true, "solving again at the least dual tolerance"},
      {4, kSimplexStrategyChoose, true, true,
       "solving again at the least dual tolerance with each row and column scaled to its largest value"},
      {options_.simplex_scale_strategy, kSimplexStrategyChoose, false, false, "solving again without presolve"},
      {0, kSimplexStrategyChoose, true, false, "solving again without presolve or scaling"},
      {4, kSimplexStrategyChoose, false, false,
       "solving again without presolve, with each row and column scaled to its largest value"},
      {4, kSimplexStrategyPrimal, false, false, "solving again by the primal simplex, scaled to the largest values"},
      {0, kSimplexStrategyPrimal, false, false, "solving again by the primal simplex without scaling"},
  };
  const int saved_scale = options_.simplex_scale_strategy;
  const int saved_strategy = options_.simplex_strategy;
  const std::string saved_presolve = options_.presolve;
  const bool saved_warm_start = options_.use_warm_start;
  const double saved_dual_tolerance = options_.dual_feasibility_tolerance;
  HgStatus again = status;
  bool passed = false;
  checking_result_ = true;
  for (const Attempt& attempt : attempts) {
    hgLogUser(lo, HgLogType::kWarning, "The answer \"%s\" fails its check on the model as given (%s): %s\n",
              utilModelStatusToString(model_status_).c_str(), failure.c_str(), attempt.text);
    options_.simplex_scale_strategy = attempt.scale;
    options_.simplex_strategy = attempt.strategy;
    if (!attempt.presolve) options_.presolve = kHgFalseString;
    options_.use_warm_start = false;
    if (attempt.tight_dual) options_.dual_feasibility_tolerance = std::min(saved_dual_tolerance, 1e-10);
    again = optimizeModel();
    options_.simplex_scale_strategy = saved_scale;
    options_.simplex_strategy = saved_strategy;
    options_.presolve = saved_presolve;
    options_.use_warm_start = saved_warm_start;
    options_.dual_feasibility_tolerance = saved_dual_tolerance;
    // A solve that fails on the way is one more answer that does not pass: the next way may still
    // give one that does.
    failure = again == HgStatus::Error ? "the solve failed" : "no answer";
    passed = again != HgStatus::Error && !undecided() && runResultPasses(failure);
    if (passed) break;
  }
  checking_result_ = false;
  if (passed) return again;
  hgLogUser(lo, HgLogType::kWarning,
            "The answer \"%s\" of the solves again fails its check too (%s): the model status is left unknown\n",
            utilModelStatusToString(model_status_).c_str(), failure.c_str());
  setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
  return HgStatus::Warning;
}

// A first-order optimum is checked by the relative measures it stops at, on the model as given;
// one that fails is solved again without presolve, and its status is left unknown if it fails again.
// Limits and certificates keep the solver's verdict.
HgStatus vavo_solver::checkFirstOrderRunResult(HgStatus status) {
  std::string failure;
  auto passes = [&]() {
    return model_status_ != HgModelStatus::kOptimal ||
           pdlpAnswerMeetsTolerance(model_.lp_, solution_, options_, failure);
  };
  if (passes()) return status;
  const HgLogOptions& lo = options_.log_options;
  if (options_.presolve != kHgFalseString) {
    hgLogUser(lo, HgLogType::kWarning, "The answer \"Optimal\" fails its check on the model as given (%s): %s\n",
              failure.c_str(), "solving again without presolve");
    const std::string saved_presolve = options_.presolve;
    options_.presolve = kHgFalseString;
    checking_result_ = true;
    const HgStatus again = optimizeModel();
    checking_result_ = false;
    options_.presolve = saved_presolve;
    if (again == HgStatus::Error || passes()) return again;
  }
  hgLogUser(lo, HgLogType::kWarning,
            "The answer \"Optimal\" fails its check on the model as given (%s): the model status is left unknown\n",
            failure.c_str());
  setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
  return HgStatus::Warning;
}

bool vavo_solver::runResultPasses(std::string& failure) {
  const HgLp& lp = model_.lp_;
  const HgModelStatus claimed = model_status_;
  HgResultTolerances tolerances;
  tolerances.primal = options_.primal_feasibility_tolerance;
  tolerances.dual = options_.dual_feasibility_tolerance;
  tolerances.gap = options_.optimality_tolerance;
  auto verdict = [&](const HgResultCheck& c) {
    if (c.ok) return true;
    failure = hgFormatToString("%s: primal %.3g, dual %.3g, gap %.3g, separation %.3g", c.failed.c_str(),
                               c.primal_violation, c.dual_violation, c.gap, c.separation);
    return false;
  };
  // The solves that find a ray are not checked in turn, and leave the records of the run as they
  // were (a basis the run did not have would otherwise stand as the run's). They run the simplex,
  // the one solver that keeps a ray: an interior-point verdict is certified by it.
  auto ray_solve = [&](auto&& get) {
    const bool saved = checking_result_;
    const HgSolution saved_solution = solution_;
    const HgBasis saved_basis = basis_;
    const HgInfo saved_info = info_;
    const HgPresolveStatus saved_presolve_status = model_presolve_status_;
    const std::string saved_solver = options_.solver;
    const bool saved_centring = options_.run_centring;
    checking_result_ = true;
    options_.solver = kSimplexString;
    options_.run_centring = false;
    get();
    options_.solver = saved_solver;
    options_.run_centring = saved_centring;
    checking_result_ = saved;
    solution_ = saved_solution;
    basis_ = saved_basis;
    info_ = saved_info;
    model_presolve_status_ = saved_presolve_status;
    if (!basis_.valid) {
      simplex_engine_.clear();
      simplex_engine_.setPointers(&options_, &timer_, &callback_);
    }
  };
  switch (model_status_) {
    case HgModelStatus::kOptimal:
      if (!solution_.value_valid || !solution_.dual_valid) {
        failure = "no point or no duals";
        return false;
      }
      {
        const std::vector<double> low = refinedRowDualLow();
        const HgResultCheck optimum =
            checkLpOptimum(lp, solution_.col_value, solution_.row_dual, tolerances, low.empty() ? nullptr : &low);
        return verdict(optimum) && edgesKeepOptimum(optimum.open_moves, tolerances.gap, failure);
      }
    case HgModelStatus::kInfeasible: {
      if (hasContradictoryBounds(lp, tolerances.primal)) return true;
      std::vector<double> ray(lp.num_row_, 0.0);
      bool has = false;
      if (lp.a_matrix_.numNz() > 0) {
        ray_solve([&] { getDualRay(has, ray.data()); });
      } else {
        // Without cells every row's activity is zero: a row whose borders exclude zero proves it.
        for (int i = 0; i < lp.num_row_ && !has; i++)
          if (lp.row_lower_[i] > 0 || lp.row_upper_[i] < 0) {
            ray[i] = lp.row_lower_[i] > 0 ? -1.0 : 1.0;
            has = true;
          }
      }
      model_status_ = claimed;
      if (!has) {
        failure = "no certificate of infeasibility";
        return false;
      }
      return verdict(checkLpInfeasibility(lp, ray, tolerances.primal));
    }
    case HgModelStatus::kUnbounded: {
      std::vector<double> ray(lp.num_col_, 0.0);
      bool has = false;
      if (lp.a_matrix_.numNz() > 0) {
        ray_solve([&] {
          getPrimalRay(has, ray.data());
          if (has) refinePrimalRay(ray);
        });
      } else {
        // Without cells a column whose cost favours an infinite bound is the ray.
        const double sense = lp.sense_ == ObjSense::kMaximize ? -1.0 : 1.0;
        for (int j = 0; j < lp.num_col_ && !has; j++) {
          const double c = sense * lp.col_cost_[j];
          if ((c < 0 && lp.col_upper_[j] == kHgInf) || (c > 0 && lp.col_lower_[j] == -kHgInf)) {
            ray[j] = c < 0 ? 1.0 : -1.0;
            has = true;
          }
        }
      }
      if (model_status_ != claimed) {
        failure = "the solve for a ray ends " + utilModelStatusToString(model_status_);
        model_status_ = claimed;
        return false;
      }
      if (!has) {
        failure = "no ray";
        return false;
      }
      if (!verdict(checkLpRay(lp, ray))) return false;
      if (solution_.value_valid && checkLpPoint(lp, solution_.col_value, tolerances.primal).ok) return true;
      // The point the simplex stopped at may be off the model where the ray left it: a point of
      // the model with no objective proves it feasible instead.
      const std::vector<double> cost = lp.col_cost_;
      const std::vector<double> zeros(lp.num_col_, 0.0);
      bool feasible = false;
      std::vector<double> point;
      ray_solve([&] {
        changeColsCost(0, lp.num_col_ - 1, zeros.data());
        optimizeModel();
        feasible = model_status_ == HgModelStatus::kOptimal && solution_.value_valid;
        point = solution_.col_value;
        changeColsCost(0, lp.num_col_ - 1, cost.data());
      });
      model_status_ = claimed;
      if (!feasible) {
        failure = "no feasible point";
        return false;
      }
      return verdict(checkLpPoint(lp, point, tolerances.primal));
    }
    default:
      return true;
  }
}

// The ray of the basis it was found at, refined against its residual in long double: the rows the
// basis keeps (nonbasic, other than the one the ray moves) must not change along it. Out of a solve
// in double an entry that is zero in exact terms comes out at the round-off of that solve; refined,
// at the round-off of the residual, so that the check can tell an entry that blocks the ray from one
// that should be zero.
void vavo_solver::refinePrimalRay(std::vector<double>& ray) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (!basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(basis_.row_status.size()) != num_row || static_cast<int>(ray.size()) != num_col)
    return;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return;
  const int moving_row = simplex_engine_.primal_ray_record_.index - num_col;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &lp.a_matrix_;
  if (!a->isColwise()) {
    copy = lp.a_matrix_;
    copy.ensureColwise();
    a = &copy;
  }
  std::vector<long double> sum(num_row);
  std::vector<double> residual(num_row), correction(num_row);
  for (int pass = 0; pass < 3; pass++) {
    std::fill(sum.begin(), sum.end(), 0.0L);
    for (int j = 0; j < num_col; j++)
      for (int e = a->start_[j]; e < a->start_[j + 1]; e++)
        sum[a->index_[e]] += static_cast<long double>(a->value_[e]) * ray[j];
    bool zero = true;
    for (int i = 0; i < num_row; i++) {
      const bool kept = basis_.row_status[i] != HgBasisStatus::kBasic && i != moving_row;
      residual[i] = kept ? static_cast<double>(sum[i]) : 0.0;
      zero = zero && residual[i] == 0.0;
    }
    if (zero || getBasisSolve(residual.data(), correction.data()) != HgStatus::Ok) return;
    for (int p = 0; p < num_row; p++)
      if (basic[p] >= 0) ray[basic[p]] -= correction[p];
  }
}

// Duals in double are known no closer than their last place, which beside a side of 1e10 moves the bound
// they prove by 1e-6 (an exact optimum of 7.67 fails an optimality tolerance of 1e-7 so). Refined in long
// double against the basis they belong to, they prove their bound to its own precision instead.
std::vector<double> vavo_solver::refinedRowDualLow() {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  std::vector<double> low;
  if (num_row == 0 || !basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(solution_.row_dual.size()) != num_row)
    return low;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return low;
  HgSparseMatrix copy;
  const HgSparseMatrix* a = &lp.a_matrix_;
  if (!a->isColwise()) {
    copy = lp.a_matrix_;
    copy.ensureColwise();
    a = &copy;
  }
  low.assign(num_row, 0.0);
  std::vector<double> residual(num_row), correction(num_row);
  for (int pass = 0; pass < 2; pass++) {
    bool zero = true;
    for (int p = 0; p < num_row; p++) {
      const int k = basic[p];
      long double r;
      if (k >= 0) {
        r = lp.col_cost_[k];
        for (int e = a->start_[k]; e < a->start_[k + 1]; e++)
          r -= static_cast<long double>(a->value_[e]) *
               (static_cast<long double>(solution_.row_dual[a->index_[e]]) + low[a->index_[e]]);
      } else {
        const int i = -1 - k;
        r = -(static_cast<long double>(solution_.row_dual[i]) + low[i]);
      }
      residual[p] = static_cast<double>(r);
      zero = zero && residual[p] == 0.0;
    }
    if (zero || getBasisTransposeSolve(residual.data(), correction.data(), nullptr, nullptr) != HgStatus::Ok) break;
    for (int i = 0; i < num_row; i++) low[i] += correction[i];
  }
  return low;
}

// The optimum check prices a reduced cost of the wrong sign beside an infinite bound at the point:
// below the dual tolerance it passes, though the move it favours may go on for long enough to gain
// much (a tiny row dual through a huge coefficient). Each such nonbasic column or row of the basis is
// followed along its edge on the model to the first bound it meets; an edge that gains more than the
// optimality tolerance, or never ends, shows that the point is no optimum.
bool vavo_solver::edgesKeepOptimum(const std::vector<std::pair<int, int>>& open_moves, double gap_tolerance,
                                   std::string& failure) {
  const HgLp& lp = model_.lp_;
  const int num_col = lp.num_col_, num_row = lp.num_row_;
  if (open_moves.empty() || !basis_.valid || !hasInvert() || simplex_engine_.lp_.num_row_ != num_row ||
      static_cast<int>(basis_.col_status.size()) != num_col || static_cast<int>(basis_.row_status.size()) != num_row)
    return true;
  std::vector<int> basic(num_row);
  if (getBasicVariablesInterface(basic.data()) != HgStatus::Ok) return true;
  long double objective = lp.offset_;
  for (int j = 0; j < num_col; j++) objective += static_cast<long double>(lp.col_cost_[j]) * solution_.col_value[j];
  const double allowed = gap_tolerance * std::max(1.0, static_cast<double>(std::fabs(objective)));
  std::vector<bool> fixed_row(num_row);
  for (int i = 0; i < num_row; i++) fixed_row[i] = basis_.row_status[i] != HgBasisStatus::kBasic;
  std::vector<double> solved(num_row), direction(num_col);
  for (const auto& [k, sign] : open_moves) {
    const bool is_col = k < num_col;
    if ((is_col ? basis_.col_status[k] : basis_.row_status[k - num_col]) == HgBasisStatus::kBasic) continue;
    const HgStatus status = is_col ? getReducedColumn(k, solved.data()) : getBasisInverseCol(k - num_col, solved.data());
    if (status != HgStatus::Ok) return true;
    std::fill(direction.begin(), direction.end(), 0.0);
    for (int p = 0; p < num_row; p++)
      if (basic[p] >= 0) direction[basic[p]] = is_col ? -sign * solved[p] : solved[p];
    if (is_col) direction[k] = sign;
    const double fall =
        lpFallAlong(lp, solution_.col_value, direction, fixed_row, is_col ? -1 : k - num_col, sign, allowed);
    if (fall > allowed) {
      failure = hgFormatToString(
          "the %s %d of the basis, whose reduced cost the tolerance hides, improves the objective by %g along its edge",
          is_col ? "column" : "row", is_col ? k : k - num_col, fall);
      return false;
    }
  }
  return true;
}

HgStatus vavo_solver::optimizeModel() {
  if (!options_.use_warm_start) clearSolver();
  sub_solver_call_time_.initialise();
  const HgStatus status = calledOptimizeModel();
  if (options_.log_dev_level >= 1) reportSubSolverCallTime();
  return status;
}

HgStatus vavo_solver::optimizeLp() { return optimizeModel(); }

HgStatus vavo_solver::optimizeHg() { return multi_linear_objective_.empty() ? optimizeModel() : multiobjectiveSolve(); }

HgStatus vavo_solver::calledOptimizeModel() {
  const HgLogOptions& log_options = options_.log_options;
  if (startSchedulerForSolve(options_, &max_threads_) == HgStatus::Error) return HgStatus::Error;
  if (max_threads_ < 1) hgLogDev(log_options, HgLogType::kWarning, "WARNING: max_threads() returns %d\n", max_threads_);
  hgLogDev(log_options, HgLogType::kInfo, "Running with %d thread(s)\n", max_threads_);
  if (!called_return_from_optimize_model) {
    hgLogDev(log_options, HgLogType::kError,
             "Linear solver optimizeModel: called with called_return_from_optimize_model false\n");
    return HgStatus::Error;
  }
  HgLp& lp = model_.lp_;
  bool undo_modifications = false;
  if (lp.has_infinite_cost_) {
    const HgStatus status = handleInfCost();
    if (status != HgStatus::Ok) {
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
      return status;
    }
    undo_modifications = true;
  }
  lp.exactResize();
  model_.hessian_.exactResize();
  if (lp.isMip() && solution_.value_valid) {
    if (completeSolutionFromDiscreteAssignment() != HgStatus::Ok) return HgStatus::Error;
  }
  called_return_from_optimize_model = false;
  model_status_ = HgModelStatus::kNotset;
  invalidateInfo();
  zeroIterationCounts();
  timer_.start(timer_.run_clock);

  if (lp.num_col_ == 0) {
    model_status_ = HgModelStatus::kModelEmpty;
    invalidateSolution();
    invalidateBasis();
    info_.valid = true;
    return returnFromOptimizeModel(HgStatus::Ok, undo_modifications);
  }
  if (!infeasibleBoundsOk()) {
    model_status_ = HgModelStatus::kInfeasible;
    invalidateSolution();
    invalidateBasis();
    info_.valid = true;
    return returnFromOptimizeModel(HgStatus::Ok, undo_modifications);
  }
  lp.a_matrix_.ensureColwise();
  if (lp.a_matrix_.hasLargeValue(options_.large_matrix_value)) {
    hgLogUser(log_options, HgLogType::kError, "Cannot solve a model with a |value| exceeding %g in constraint matrix\n",
              options_.large_matrix_value);
    return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
  }
  HgStatus return_status = HgStatus::Ok;
  if (options_.debug_level >= 1) {
    const HgStatus call_status = assessLp(lp, options_);
    return_status = interpretCallStatus(log_options, call_status, HgStatus::Ok, "assessLp");
    if (return_status == HgStatus::Error || checkOptions(log_options, options_.records) != OptionStatus::kOk)
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
  }
  if (!lp.model_name_.empty())
    hgLogDev(log_options, HgLogType::kVerbose, "Solving model: <%s>; rows = %d; cols = %d  \n", lp.model_name_.c_str(),
             lp.num_row_, lp.num_col_);
  if (!options_.solve_relaxation) {
    bool made_modifications = false;
    const HgStatus call_status = assessSemiVariables(lp, options_, made_modifications);
    if (made_modifications) undo_modifications = true;
    if (call_status == HgStatus::Error) {
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kSolveError);
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
    }
  }
  if (!model_.hessian_.empty()) {
    if (lp.isMip()) {
      if (!options_.solve_relaxation) {
        hgLogUser(log_options, HgLogType::kError, "Cannot solve MIQP problems with VAVO Solver\n");
        return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
      }
      bool made_modifications = false;
      relaxSemiVariables(lp, made_modifications);
      if (made_modifications) undo_modifications = true;
    }
    if (!okHessianDiagonal(options_, model_.hessian_, lp.sense_)) {
      hgLogUser(log_options, HgLogType::kError, "Cannot solve non-convex QP problems with VAVO Solver\n");
      return returnFromOptimizeModel(HgStatus::Error, undo_modifications);
    }
    if (!solverValidForQp(options_.solver)) warnSolverInvalid(options_, "QP");
    const HgStatus call_status = callSolveQp();
    return_status = interpretCallStatus(log_options, call_status, return_status, "callSolveQp");
    return returnFromOptimizeModel(return_status, undo_modifications);
  }
  if (lp.isMip()) {
    if (!options_.solve_relaxation) {
      if (!solverValidForMip(options_.solver)) warnSolverInvalid(options_, "MIP");
      sub_solver_call_time_.call_counts[kSubSolverMip]++;
      sub_solver_call_time_.times[kSubSolverMip] = -timer_.read(timer_.run_clock);
      const HgStatus call_status = callSolveMip();
      sub_solver_call_time_.times[kSubSolverMip] += timer_.read(timer_.run_clock);
      return_status = interpretCallStatus(log_options, call_status, return_status, "callSolveMip");
      return returnFromOptimizeModel(return_status, undo_modifications);
    }
    bool made_modifications = false;
    relaxSemiVariables(lp, made_modifications);
    if (made_modifications) undo_modifications = true;
    hgLogUser(log_options, HgLogType::kInfo, "Solving LP relaxation since solve_relaxation is true\n");
  }
  if (!solverValidForLp(options_.solver)) warnSolverInvalid(options_, "LP");
  return lpSolvePath(return_status, undo_modifications);
}

HgStatus vavo_solver::returnFromOptimizeModel(HgStatus run_return_status, bool undo_modifications) {
  const HgLogOptions& log_options = options_.log_options;
  HgStatus return_status = hgStatusFromHgModelStatus(model_status_);
  if (return_status != run_return_status)
    hgLogDev(log_options, HgLogType::kWarning,
             "vavo_solver::returnFromOptimizeModel: (return_status = %d) != (%d = run_return_status)  For "
             "model_status_ = %s\n",
             static_cast<int>(return_status), static_cast<int>(run_return_status),
             utilModelStatusToString(model_status_).c_str());
  const int status_code = static_cast<int>(model_status_);
  if (status_code <= static_cast<int>(HgModelStatus::kModelEmpty) || model_status_ == HgModelStatus::kMemoryLimit) {
    invalidateInfo();
    invalidateSolution();
    invalidateBasis();
  } else if (model_status_ == HgModelStatus::kUnboundedOrInfeasible) {
    const bool permitted = options_.allow_unbounded_or_infeasible ||
                           (useIpm(options_.solver) && options_.run_crossover == kHgTrueString) ||
                           usePdlp(options_.solver) || model_.lp_.isMip();
    if (!permitted) {
      hgLogUser(log_options, HgLogType::kError, "returnFromHg: HgModelStatus::kUnboundedOrInfeasible is not permitted\n");
      return_status = HgStatus::Error;
    }
  }
  if (options_.debug_level >= 1) {
    const HgLp& lp = model_.lp_;
    if (solution_.value_valid && !isPrimalSolutionRightSize(lp, solution_)) return_status = HgStatus::Error;
    if (solution_.dual_valid && !isDualSolutionRightSize(lp, solution_)) return_status = HgStatus::Error;
    if (basis_.valid && !isBasisRightSize(lp, basis_)) return_status = HgStatus::Error;
    if (solution_.value_valid && debugHgSolution("Return from optimizeModel:", options_, model_, solution_, basis_,
                                                 model_status_, info_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
    if (debugInfo(options_, model_.lp_, basis_, solution_, info_, model_status_) == HgDebugStatus::kLogicalError)
      return_status = HgStatus::Error;
  }
  called_return_from_optimize_model = true;
  if (undo_modifications) {
    restoreInfCost(return_status);
    model_.lp_.unapplyMods();
  }
  if (!(options_.solver == kHgAutoString && model_.lp_.isMip() && !options_.solve_relaxation)) reportSolvedLpQpStats();
  return returnFromHg(return_status);
}

HgStatus vavo_solver::returnFromHg(HgStatus return_status) {
  const HgLogOptions& log_options = options_.log_options;
  HgStatus status = return_status;
  forceHgSolutionBasisSize();
  const HgLp& lp = model_.lp_;
  if (debugHgBasisConsistent(options_, lp, basis_) == HgDebugStatus::kLogicalError) {
    hgLogUser(log_options, HgLogType::kError, "returnFromHg: Supposed to be a VEravud basis, but not consistent\n");
    status = HgStatus::Error;
  }
  if (simplex_engine_.debugRetainedDataOk(lp) == HgDebugStatus::kLogicalError) {
    hgLogUser(log_options, HgLogType::kError, "returnFromHg: Retained Ekk data not OK\n");
    status = HgStatus::Error;
  }
  if (!called_return_from_optimize_model)
    hgLogDev(log_options, HgLogType::kError,
             "vavo_solver returnFromHg: called with called_return_from_optimize_model false\n");
  if (timer_.running(timer_.run_clock)) timer_.stop(timer_.run_clock);
  if (!lpDimensionsOk("returnFromHg", lp, log_options)) {
    hgLogDev(log_options, HgLogType::kError, "LP Dimension error in returnFromHg()\n");
    status = HgStatus::Error;
  }
  if (simplex_engine_.status_.has_invert && simplex_engine_.simplex_nla_.factor_.num_row != lp.num_row_) {
    hgLogDev(log_options, HgLogType::kWarning,
             "vavo_solver::returnFromHg(): LP and ZErevor have inconsistent numbers of rows\n");
    simplex_engine_.clear();
    simplex_engine_.setPointers(&options_, &timer_, &callback_);
  }
  return status;
}

void vavo_solver::logHeader() {
  if (written_log_header_ || !options_.output_flag) return;
  hgLogUser(options_.log_options, HgLogType::kInfo, "         action : Linear solver <%s> has started\n",
            solver_name_.c_str());
  written_log_header_ = true;
}

void vavo_solver::reportModel(const HgModel& model) {
  reportLp(options_.log_options, model.lp_, HgLogType::kVerbose);
  if (model.hessian_.dim_ != 0) {
    const HgHessian& h = model.hessian_;
    reportHessian(options_.log_options, h.dim_, h.start_[h.dim_], h.start_.data(), h.index_.data(), h.value_.data());
  }
}

void vavo_solver::reportSolvedLpQpStats() {
  if (!options_.output_flag) return;
  const HgLogOptions& lo = options_.log_options;
  const HgLp& lp = model_.lp_;
  if (!lp.model_name_.empty()) hgLogUser(lo, HgLogType::kInfo, "Model name            = %s\n", lp.model_name_.c_str());
  hgLogUser(lo, HgLogType::kInfo, "Model status          = %s (%d)\n", utilModelStatusToString(model_status_).c_str(),
            static_cast<int>(model_status_));
  if (info_.valid) {
    if (info_.simplex_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "Simplex iterations    = %d\n", info_.simplex_iteration_count);
    if (info_.ipm_iteration_count) hgLogUser(lo, HgLogType::kInfo, "IPM iterations        = %d\n", info_.ipm_iteration_count);
    if (info_.crossover_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "Crossover iterations  = %d\n", info_.crossover_iteration_count);
    if (info_.pdlp_iteration_count)
      hgLogUser(lo, HgLogType::kInfo, "PDLP iterations       = %d\n", info_.pdlp_iteration_count);
    if (info_.qp_iteration_count) hgLogUser(lo, HgLogType::kInfo, "QP ASM iterations     = %d\n", info_.qp_iteration_count);
    if (std::fabs(info_.objective_function_value) <= std::numeric_limits<double>::max())
      hgLogUser(lo, HgLogType::kInfo, "Objective value       = %.12f\n", info_.objective_function_value);
    else
      hgLogUser(lo, HgLogType::kWarning, "Objective value       = unknown\n");
  }
  if (solution_.dual_valid)
    hgLogUser(lo, HgLogType::kInfo, "P-D objectiv accuracy = %g\n", info_.primal_dual_objective_error);
  if (!options_.timeless_log)
    hgLogUser(lo, HgLogType::kInfo, "VAVO solver run time  = %.3f sec\n", timer_.read(timer_.run_clock));
}

void vavo_solver::reportSubSolverCallTime() const {
  const HgLogOptions& lo = options_.log_options;
  const HgSubSolverCallTime& record = sub_solver_call_time_;
  if (record.names.empty()) return;
  const double mip_time = record.times[kSubSolverMip];
  std::string header = "Sub-solver                  Calls        Time           Time/call";
  if (mip_time > 0) header += "  MIP time";
  hgLogUser(lo, HgLogType::kInfo, "%s\n", header.c_str());
  double sum_time = 0;
  for (int k = 0; k < HgSubSolverCallTime::kNumKinds; k++) {
    const int calls = record.call_counts[k];
    if (!calls) continue;
    const double time = record.times[k];
    std::string line = hgFormatToString("%-23s %9d %16.5e %14.5e", record.names[k].c_str(), calls, time, time / calls);
    if (k != kSubSolverMip && mip_time > 0) {
      line += hgFormatToString(" %5.1f %%", 100 * time / mip_time);
      if (k != kSubSolverZipoAc && k != kSubSolverIpmAc) sum_time += time;
    }
    hgLogUser(lo, HgLogType::kInfo, "%s\n", line.c_str());
  }
  if (mip_time > 0)
    hgLogUser(lo, HgLogType::kInfo, "Total (excluding AC)                  %12.5e                %5.1f %%\n", sum_time,
              100 * sum_time / mip_time);
}

// ---------------------------------------------------------------------------------------------------
// Solve assessment.

void vavo_solver::reportModelStats() const {
  if (!options_.output_flag) return;
  const HgLogOptions& lo = options_.log_options;
  const HgLp& lp = model_.lp_;
  int num_integer = 0, num_binary = 0, num_semi_continuous = 0, num_semi_integer = 0;
  for (int j = 0; j < static_cast<int>(lp.integrality_.size()) && j < lp.num_col_; j++) {
    switch (lp.integrality_[j]) {
      case HgVarType::kInteger: {
        num_integer++;
        const double l = lp.col_lower_[j], u = lp.col_upper_[j];
        if ((l == 0 && (u == 0 || u == 1)) || (l == 1 && u == 1)) num_binary++;
        break;
      }
      case HgVarType::kSemiContinuous: num_semi_continuous++; break;
      case HgVarType::kSemiInteger: num_semi_integer++; break;
      default: break;
    }
  }
  const bool has_hessian = model_.hessian_.dim_ != 0;
  const bool discrete = num_integer + num_semi_continuous + num_semi_integer > 0;
  const std::string kind = has_hessian ? (discrete ? "[MIQP]" : "[QP]") : (discrete ? "[MIP]" : "[LP]");
  const int a_num_nz = lp.a_matrix_.numNz();
  const int q_num_nz = has_hessian ? model_.hessian_.numNz() : 0;
  if (options_.log_dev_level) {
    hgLogDev(lo, HgLogType::kInfo, "   %6s model = %s\n", kind.c_str(), lp.model_name_.c_str());
    hgLogDev(lo, HgLogType::kInfo, "           Rows = %d\n", lp.num_row_);
    hgLogDev(lo, HgLogType::kInfo, "        Columns = %d\n", lp.num_col_);
    if (q_num_nz) {
      hgLogDev(lo, HgLogType::kInfo, "Matrix Non-zero = %d\n", a_num_nz);
      hgLogDev(lo, HgLogType::kInfo, "Hessian Non-zer = %d\n", q_num_nz);
    } else {
      hgLogDev(lo, HgLogType::kInfo, "      Non-zeros = %d\n", a_num_nz);
    }
    if (num_integer) hgLogDev(lo, HgLogType::kInfo, "   Integer vars = %d (including %d binary)\n", num_integer, num_binary);
    if (num_semi_continuous) hgLogDev(lo, HgLogType::kInfo, " SemiConts vars = %d\n", num_semi_continuous);
    if (num_semi_integer) hgLogDev(lo, HgLogType::kInfo, "  Semi-int vars = %d\n", num_semi_integer);
    return;
  }
  std::string text = "Solution method : " + kind + "; algorithm param <" + options_.solver + ">";
  if (!lp.model_name_.empty())
    text += " Model <" + lp.model_name_ + "> has " + std::to_string(lp.num_row_) + " rows, " +
            std::to_string(lp.num_col_) + " cols";
  if (q_num_nz)
    text += ", " + std::to_string(a_num_nz) + " matrix nonzeros, " + std::to_string(q_num_nz) + " Hessian nonzeros";
  else
    text += ", " + std::to_string(a_num_nz) + " nonzeros";
  if (num_integer)
    text += ", " + std::to_string(num_integer) + " integer variables (including " + std::to_string(num_binary) +
            " binary)";
  if (num_semi_continuous) text += ", " + std::to_string(num_semi_continuous) + " semi-continuous variables";
  if (num_semi_integer) text += ", " + std::to_string(num_semi_integer) + " semi-integer variables";
  hgLogUser(lo, HgLogType::kInfo, "%s\n", text.c_str());
}

bool vavo_solver::infeasibleBoundsOk() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  const double tolerance = options_.primal_feasibility_tolerance;
  int num_small = 0, num_significant = 0;
  const bool has_integrality = !lp.integrality_.empty();
  auto assess = [&](const char* name, int index, double& lower_ref, double& upper_ref, bool integer) {
    double lower = lower_ref, upper = upper_ref;
    bool inward = false;
    if (integer && !options_.solve_relaxation) {
      const double rounded_lower = std::ceil(lower - options_.mip_feasibility_tolerance);
      const double rounded_upper = std::floor(upper + options_.mip_feasibility_tolerance);
      inward = rounded_lower > lower || rounded_upper < upper;
      lower = rounded_lower;
      upper = rounded_upper;
    }
    if (upper >= lower) return;
    const double infeasibility = upper - lower;
    if (infeasibility > -tolerance) {
      num_small++;
      const char* format;
      double value;
      if (lower == std::floor(lower + 0.5)) {
        value = lower;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set upper bound to %g\n";
      } else if (upper == std::floor(upper + 0.5)) {
        value = upper;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set lower bound to %g\n";
      } else {
        value = (lower + upper) / 2;
        format = "%s %d bounds [%g, %g] have infeasibility = %g so set both bounds to %g\n";
      }
      if (num_small <= 10) hgLogUser(lo, HgLogType::kInfo, format, name, index, lower, upper, infeasibility, value);
      lower_ref = value;
      upper_ref = value;
    } else {
      num_significant++;
      if (num_significant <= 10)
        hgLogUser(lo, HgLogType::kInfo, "%s %d bounds [%g, %g] have excessive infeasibility = %g%s\n", name, index,
                  lower, upper, infeasibility, integer && inward ? " due to inward integer rounding" : "");
    }
  };
  for (int j = 0; j < lp.num_col_; j++) {
    bool integer = false;
    if (has_integrality) {
      const HgVarType type = lp.integrality_[j];
      if (type == HgVarType::kSemiContinuous || type == HgVarType::kSemiInteger) continue;
      integer = type == HgVarType::kInteger;
    }
    assess("Column", j, lp.col_lower_[j], lp.col_upper_[j], integer);
  }
  for (int i = 0; i < lp.num_row_; i++) assess("Row", i, lp.row_lower_[i], lp.row_upper_[i], false);
  if (num_small) hgLogUser(lo, HgLogType::kInfo, "Model has %d small inconsistent bound(s): rectified\n", num_small);
  if (num_significant)
    hgLogUser(lo, HgLogType::kInfo, "Model has %d significant inconsistent bound(s): infeasible\n", num_significant);
  return num_significant == 0;
}

HgStatus vavo_solver::handleInfCost() {
  HgLp& lp = model_.lp_;
  if (!lp.has_infinite_cost_) return HgStatus::Ok;
  const double inf_cost = options_.infinite_cost;
  const bool minimise = lp.sense_ == ObjSense::kMinimize;
  const bool mip = lp.isMip();
  for (int pass = 0; pass < 2; pass++) {
    for (int j = 0; j < lp.num_col_; j++) {
      const double cost = lp.col_cost_[j];
      if (cost > -inf_cost && cost < inf_cost) continue;
      double lower = lp.col_lower_[j], upper = lp.col_upper_[j];
      if (mip && lp.integrality_[j] == HgVarType::kInteger) {
        lower = std::ceil(lower);
        upper = std::floor(upper);
      }
      const bool at_upper = (minimise && cost <= -inf_cost) || (!minimise && cost >= inf_cost);
      const double bound = at_upper ? upper : lower;
      if (std::fabs(bound) > std::numeric_limits<double>::max()) {
        const char* message =
            at_upper ? (minimise ? "Cannot minimize with a cost on variable %d of %g and upper bound of %g\n"
                                 : "Cannot maximize with a cost on variable %d of %g and upper bound of %g\n")
                     : (minimise ? "Cannot minimize with a cost on variable %d of %g and lower bound of %g\n"
                                 : "Cannot maximize with a cost on variable %d of %g and lower bound of %g\n");
        hgLogUser(options_.log_options, HgLogType::kError, message, j, cost, bound);
        return HgStatus::Error;
      }
      if (pass == 0) continue;
      lp.mods_.inf_cost_index.push_back(j);
      lp.mods_.inf_cost_value.push_back(cost);
      lp.mods_.inf_cost_lower.push_back(lower);
      lp.mods_.inf_cost_upper.push_back(upper);
      lp.col_lower_[j] = bound;
      lp.col_upper_[j] = bound;
      lp.col_cost_[j] = 0;
    }
  }
  lp.has_infinite_cost_ = false;
  return HgStatus::Ok;
}

void vavo_solver::restoreInfCost(HgStatus& return_status) {
  HgLp& lp = model_.lp_;
  HgLpMods& mods = lp.mods_;
  const int num = static_cast<int>(mods.inf_cost_index.size());
  for (int k = 0; k < num; k++) {
    const int j = mods.inf_cost_index[k];
    if (basis_.valid)
      basis_.col_status[j] = lp.col_lower_[j] == mods.inf_cost_lower[k] ? HgBasisStatus::kLower : HgBasisStatus::kUpper;
    if (solution_.value_valid && solution_.col_value[j] != 0)
      info_.objective_function_value += solution_.col_value[j] * mods.inf_cost_value[k];
    lp.col_cost_[j] = mods.inf_cost_value[k];
    lp.col_lower_[j] = mods.inf_cost_lower[k];
    lp.col_upper_[j] = mods.inf_cost_upper[k];
  }
  if (num == 0) return;
  lp.has_infinite_cost_ = true;
  if (model_status_ == HgModelStatus::kInfeasible) {
    // Fixing may have caused the infeasibility.
    setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnknown);
    return_status = hgStatusFromHgModelStatus(HgModelStatus::kUnknown);
  }
}

HgStatus vavo_solver::checkOptimality(const std::string& solver_name) {
  if (info_.num_primal_infeasibilities == 0 && info_.num_dual_infeasibilities <= 0) return HgStatus::Ok;
  model_status_ = HgModelStatus::kSolveError;
  std::string text = hgFormatToString("%s solver claims optimality, but with primal {num = %d; max = %g; sum = %g}",
                                      solver_name.c_str(), info_.num_primal_infeasibilities,
                                      info_.max_primal_infeasibility, info_.sum_primal_infeasibilities);
  if (info_.num_dual_infeasibilities > 0)
    text += hgFormatToString("and dual {num = %d; max = %g; sum = %g}", info_.num_dual_infeasibilities,
                             info_.max_dual_infeasibility, info_.sum_dual_infeasibilities);
  text += " infeasibilities\n";
  hgLogUser(options_.log_options, HgLogType::kError, "%s", text.c_str());
  hgLogUser(options_.log_options, HgLogType::kError, "Setting model status to %s\n",
            utilModelStatusToString(model_status_).c_str());
  return HgStatus::Error;
}

void vavo_solver::callLpKktCheck(const HgLp& lp, const std::string& message) {
  lpKktCheck(model_status_, info_, lp, solution_, basis_, options_, message);
}

bool vavo_solver::tryPdlpCleanup(int& pdlp_iteration_limit, const HgInfo& info) const {
  const double kkt = options_.kkt_tolerance;
  const bool use_kkt = kkt != 1e-7;
  struct Measure {
    double value, tolerance;
    const char* name;
  };
  const Measure measures[] = {
      {info_.max_relative_primal_infeasibility, use_kkt ? kkt : options_.primal_feasibility_tolerance,
       "Max relative primal infeasibility"},
      {info_.max_relative_dual_infeasibility, use_kkt ? kkt : options_.dual_feasibility_tolerance,
       "Max relative dual infeasibility"},
      {info_.max_relative_primal_residual_error, use_kkt ? kkt : options_.primal_residual_tolerance,
       "Max relative primal residual error"},
      {info_.max_relative_dual_residual_error, use_kkt ? kkt : options_.dual_residual_tolerance,
       "Max relative dual residual error"},
      {info_.primal_dual_objective_error, use_kkt ? kkt : options_.optimality_tolerance, "Primal-dual objective error"}};
  constexpr double kAllowedMargin = 100;
  double max_ratio = 0;
  for (const Measure& m : measures) {
    const double ratio = m.value / m.tolerance;
    if (ratio > kAllowedMargin)
      hgLogUser(options_.log_options, HgLogType::kInfo, "KKT measure (%11.4g, %11.4g) gives relative violation of %11.4g for %s\n",
                m.value, m.tolerance, ratio, m.name);
    max_ratio = std::max(max_ratio, ratio);
  }
  if (max_ratio > kAllowedMargin) {
    hgLogUser(options_.log_options, HgLogType::kInfo,
              "No PDLP cleanup due to KKT errors exceeding tolerances by a max factor = %g > %g = allowed margin\n",
              max_ratio, kAllowedMargin);
    return false;
  }
  const int k = info.pdlp_iteration_count;
  pdlp_iteration_limit = k < 1 ? 1000 : std::max(10000, k / 10);
  return true;
}

HgStatus vavo_solver::optionChangeAction() {
  if (iis_.valid && iis_.strategy != options_.iis_strategy) clearIis();
  return HgStatus::Ok;
}

HgStatus vavo_solver::invertRequirementError(const std::string& method_name) const {
  hgLogUser(options_.log_options, HgLogType::kError, "No invertible representation for %s\n", method_name.c_str());
  return HgStatus::Error;
}

// ---------------------------------------------------------------------------------------------------
// LP solve path.

HgStatus vavo_solver::callSolveLp(HgLp& lp, const std::string& message) {
  HgLpSolverObject solver_object(lp, basis_, solution_, info_, simplex_engine_, callback_, options_, timer_,
                                 sub_solver_call_time_);
  const HgStatus status = solveLp(solver_object, message);
  model_status_ = solver_object.model_status_;
  // The engine keeps borrowed pointers; they must name this object's records after any solve.
  simplex_engine_.setPointers(&options_, &timer_, &callback_);
  return status;
}

HgStatus vavo_solver::timedSolveLp(HgLp& lp, const std::string& message, double& time) {
  time = -timer_.read(timer_.solve_clock);
  timer_.start(timer_.solve_clock);
  const HgStatus call_status = callSolveLp(lp, message);
  timer_.stop(timer_.solve_clock);
  time += timer_.read(timer_.solve_clock);
  return call_status;
}

HgStatus vavo_solver::lpSolvePath(HgStatus return_status, bool undo_modifications) {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  auto finish = [&](HgStatus status) { return returnFromOptimizeModel(status, undo_modifications); };
  const double start_time = timer_.read(timer_.run_clock);
  double presolve_time = -1, presolved_lp_time = -1, postsolve_time = -1, incumbent_lp_time = -1;
  int postsolve_iteration_count = -1;
  const bool no_basis_solver =
      (useIpm(options_.solver) && options_.run_crossover == kHgFalseString) || usePdlp(options_.solver);

  if (options_.icrash) {
    ICrashStrategy strategy = ICrashStrategy::kIca;
    if (!parseICrashStrategy(options_.icrash_strategy, strategy)) {
      hgLogUser(lo, HgLogType::kError, "ICrash error: unknown strategy.\n");
      return finish(HgStatus::Error);
    }
    ICrashOptions icrash_options;
    icrash_options.dualize = options_.icrash_dualize;
    icrash_options.strategy = strategy;
    icrash_options.starting_weight = options_.icrash_starting_weight;
    icrash_options.iterations = options_.icrash_iterations;
    icrash_options.approximate_minimization_iterations = options_.icrash_approx_iter;
    icrash_options.exact = options_.icrash_exact;
    icrash_options.breakpoints = options_.icrash_breakpoints;
    icrash_options.log_options = lo;
    const HgStatus status = callICrash(lp, icrash_options, icrash_info_);
    if (status != HgStatus::Ok) return finish(status);
    solution_.col_value = icrash_info_.x_values;
    const HgStatus crossover_status =
        callCrossover(options_, lp, basis_, solution_, model_status_, info_, callback_);
    hgLogUser(lo, HgLogType::kInfo, "Crossover following iCrash has return status of %s, and problem status is %s",
              hgStatusToString(crossover_status).c_str(), utilModelStatusToString(model_status_).c_str());
    if (crossover_status == HgStatus::Error) return finish(HgStatus::Error);
  }

  const bool basis_usable = options_.solver == kSimplexString || options_.solver == kHgAutoString;
  if (basis_usable) {
    if (!basis_.valid && solution_.value_valid) {
      return_status = interpretCallStatus(lo, basisForSolution(), return_status, "basisForSolution");
      if (return_status == HgStatus::Error) return finish(HgStatus::Error);
    }
  } else {
    basis_.clear();
  }
  const bool unconstrained = lp.a_matrix_.numNz() == 0;
  const bool presolve_off = options_.presolve == kHgFalseString;
  const bool useful = basis_.useful;
  bool reduced_result_final = false;

  if (basis_usable && (presolve_off || unconstrained || useful)) {
    std::string message;
    if (unconstrained)
      message = "Solving unconstrained LP";
    else if (!useful)
      message = "Solving LP without presolve or useful basis";
    else if (!presolve_off)
      message = "Solving LP with useful basis so presolve not used";
    else
      message = "Solving LP with useful basis";
    simplex_engine_.lp_name_ = message;
    if (useful) refineBasis(lp, solution_, basis_);
    // Without presolve, the simplex sees the fixed columns' parts of the rows in their sides, as a
    // presolve would; a solve from a useful basis (the MIP's node LPs) keeps the LP as it stands.
    FixedColumnShift shift;
    const bool shifted = presolve_off && !unconstrained && !useful && shift.apply(lp);
    const HgStatus call_status = timedSolveLp(lp, message, incumbent_lp_time);
    if (shifted) {
      shift.undo(lp, solution_);
      // The engine's values and objectives were those of the shifted LP; its basis, factor and rays stay.
      simplex_engine_.status_.has_fresh_rebuild = false;
      simplex_engine_.status_.has_dual_objective = false;
      simplex_engine_.status_.has_primal_objective = false;
    }
    return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
    if (return_status == HgStatus::Error) return finish(HgStatus::Error);
  } else {
    const bool saved_requires_basis = options_.lp_presolve_requires_basis_postsolve;
    if (no_basis_solver) options_.lp_presolve_requires_basis_postsolve = false;
    const double t0 = timer_.read(timer_.presolve_clock);
    timer_.start(timer_.presolve_clock);
    model_presolve_status_ = runPresolve(true, false);
    timer_.stop(timer_.presolve_clock);
    presolve_time = timer_.read(timer_.presolve_clock) - t0;
    presolve_info_.presolve_time = presolve_time;
    options_.lp_presolve_requires_basis_postsolve = saved_requires_basis;
    HgLp& reduced_lp = presolve_.data.reducedLp;
    reportPresolveReductions(lo, model_presolve_status_, lp, reduced_lp, solver_name_);
    double final_pivot_threshold = -1;
    switch (model_presolve_status_) {
      case HgPresolveStatus::kNotPresolved:
      case HgPresolveStatus::kNotReduced: {
        const bool not_presolved = model_presolve_status_ == HgPresolveStatus::kNotPresolved;
        simplex_engine_.lp_name_ = not_presolved ? "Original LP" : "Unreduced LP";
        const HgStatus call_status =
            timedSolveLp(lp, not_presolved ? "Not presolved: solving the LP" : "Problem not reduced by presolve: solving the LP",
                         incumbent_lp_time);
        return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        break;
      }
      case HgPresolveStatus::kInfeasible:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kInfeasible);
        hgLogUser(lo, HgLogType::kInfo, "Problem status detected on presolve: %s\n",
                  utilModelStatusToString(model_status_).c_str());
        return finish(return_status);
      case HgPresolveStatus::kUnboundedOrInfeasible:
        hgLogUser(lo, HgLogType::kInfo, "Problem status detected on presolve: %s\n",
                  utilModelStatusToString(HgModelStatus::kUnboundedOrInfeasible).c_str());
        if (!options_.allow_unbounded_or_infeasible) {
          const HgOptions saved_options = options_;
          options_.solver = kSimplexString;
          options_.simplex_strategy = kSimplexStrategyPrimal;
          double time = 0;
          timedSolveLp(lp, "Solving the original LP with primal simplex to determine infeasible or unbounded", time);
          options_ = saved_options;
          info_.valid = true;
        } else {
          setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kUnboundedOrInfeasible);
        }
        return finish(return_status);
      case HgPresolveStatus::kReduced: {
        reduced_lp.aux_name_ = "Reduced LP";
        reduced_lp.setMatrixDimensions();
        reduced_lp.a_matrix_.assessSmallValues(lo, options_.small_matrix_value);
        return_status = interpretCallStatus(lo, cleanBounds(options_, reduced_lp), return_status, "cleanBounds");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        simplex_engine_.clear();
        simplex_engine_.setPointers(&options_, &timer_, &callback_);
        simplex_engine_.lp_name_ = "Presolved LP";
        const double saved_objective_bound = options_.objective_bound;
        options_.objective_bound = kHgInf;
        const HgStatus call_status = timedSolveLp(reduced_lp, "Solving the presolved LP", presolved_lp_time);
        options_.objective_bound = saved_objective_bound;
        if (simplex_engine_.status_.solve_initialised)
          final_pivot_threshold = simplex_engine_.info_.factor_pivot_threshold;
        return_status = interpretCallStatus(lo, call_status, return_status, "callSolveLp");
        if (return_status == HgStatus::Error) return finish(HgStatus::Error);
        if (model_status_ == HgModelStatus::kInfeasible || model_status_ == HgModelStatus::kUnboundedOrInfeasible ||
            model_status_ == HgModelStatus::kUnbounded || model_status_ == HgModelStatus::kTimeLimit ||
            model_status_ == HgModelStatus::kIterationLimit || model_status_ == HgModelStatus::kInterrupt) {
          simplex_engine_.clear();
          simplex_engine_.setPointers(&options_, &timer_, &callback_);
          setHgModelStatusAndClearSolutionAndBasis(model_status_);
          reduced_result_final = true;
        }
        break;
      }
      case HgPresolveStatus::kReducedToEmpty:
        solution_.clear();
        basis_.clear();
        basis_.debug_origin_name = "Presolve to empty";
        basis_.valid = true;
        basis_.alien = false;
        basis_.was_alien = false;
        basis_.useful = true;
        solution_.value_valid = true;
        solution_.dual_valid = true;
        model_status_ = HgModelStatus::kOptimal;
        break;
      case HgPresolveStatus::kTimeout:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kTimeLimit);
        hgLogDev(lo, HgLogType::kWarning, "Presolve reached timeout\n");
        return finish(HgStatus::Warning);
      case HgPresolveStatus::kOutOfMemory:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kMemoryLimit);
        hgLogUser(lo, HgLogType::kError, "Presolve fails due to memory allocation error\n");
        return finish(HgStatus::Error);
      default:
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPresolveError);
        hgLogDev(lo, HgLogType::kError, "Presolve returned status %d\n", static_cast<int>(model_presolve_status_));
        return finish(HgStatus::Error);
    }
    if (no_basis_solver) invalidateBasis();
    const bool reduced = model_presolve_status_ == HgPresolveStatus::kReduced;
    const bool run_postsolve =
        !reduced_result_final &&
        (model_presolve_status_ == HgPresolveStatus::kReducedToEmpty ||
         (reduced && (model_status_ == HgModelStatus::kOptimal || model_status_ == HgModelStatus::kUnknown)));
    if (run_postsolve) {
      if (reduced && model_status_ == HgModelStatus::kUnknown)
        hgLogUser(lo, HgLogType::kWarning, "Running postsolve on non-optimal solution of reduced LP");
      presolve_.data.postsolvedSolution = solution_;
      presolve_.data.postsolvedBasis = basis_;
      if (reduced) callLpKktCheck(reduced_lp, "Before postsolve");
      const double t1 = timer_.read(timer_.postsolve_clock);
      timer_.start(timer_.postsolve_clock);
      const HgSolution& recovered = presolve_.data.postsolvedSolution;
      const bool mapped = runPostsolve() == 1;
      timer_.stop(timer_.postsolve_clock);
      postsolve_time = timer_.read(timer_.postsolve_clock) - t1;
      presolve_info_.postsolve_time = postsolve_time;
      if (!mapped) {
        hgLogUser(lo, HgLogType::kError, "Postsolve return status is %d\n", 0);
        setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPostsolveError);
        return finish(HgStatus::Error);
      }
      hgLogUser(lo, HgLogType::kInfo, "Performed postsolve");
      solution_ = recovered;
      solution_.value_valid = true;
      solution_.dual_valid = true;
      if (!basis_.valid) {
        invalidateBasis();
        postsolve_iteration_count = -1;
      } else {
        const HgBasis& recovered_basis = presolve_.data.postsolvedBasis;
        basis_.valid = true;
        basis_.useful = true;
        basis_.col_status = recovered_basis.col_status;
        basis_.row_status = recovered_basis.row_status;
        basis_.debug_origin_name += ": after postsolve";
        if (debugHgSolution("After returning from postsolve", options_, model_, solution_, basis_, model_status_,
                            info_) == HgDebugStatus::kLogicalError)
          return finish(HgStatus::Error);
        // Only these options change for the clean-up solve: saving them alone spares a copy of the
        // whole option table on every run.
        const std::string saved_solver = options_.solver;
        const int saved_strategy = options_.simplex_strategy;
        const int saved_min_concurrency = options_.simplex_min_concurrency;
        const int saved_max_concurrency = options_.simplex_max_concurrency;
        const double saved_pivot_threshold = options_.factor_pivot_threshold;
        options_.solver = kSimplexString;
        options_.simplex_strategy = kSimplexStrategyChoose;
        options_.simplex_min_concurrency = 1;
        options_.simplex_max_concurrency = 1;
        if (final_pivot_threshold > 0) options_.factor_pivot_threshold = final_pivot_threshold;
        refineBasis(lp, solution_, basis_);
        invalidateEkk();
        simplex_engine_.lp_name_ = "Postsolve LP";
        const int iterations_before = std::max(0, info_.simplex_iteration_count);
        const HgStatus call_status =
            timedSolveLp(lp, "Solving original LP from solution after postsolve", incumbent_lp_time);
        postsolve_iteration_count = info_.simplex_iteration_count - iterations_before;
        const HgStatus status = interpretCallStatus(lo, call_status, HgStatus::Ok, "callSolveLp");
        options_.solver = saved_solver;
        options_.simplex_strategy = saved_strategy;
        options_.simplex_min_concurrency = saved_min_concurrency;
        options_.simplex_max_concurrency = saved_max_concurrency;
        options_.factor_pivot_threshold = saved_pivot_threshold;
        if (status == HgStatus::Error) return finish(HgStatus::Error);
        if (postsolve_iteration_count > 0)
          hgLogUser(lo, HgLogType::kInfo, "Required %d simplex iterations after postsolve\n", postsolve_iteration_count);
      }
    }
  }
  if (!reduced_result_final) {
    callLpKktCheck(lp, "");
    info_.valid = true;
  }
  const double total_time = timer_.read(timer_.run_clock) - start_time;
  if (postsolve_iteration_count >= 0)
    hgLogDev(lo, HgLogType::kInfo, "Postsolve  : %d", postsolve_iteration_count);
  else
    hgLogDev(lo, HgLogType::kInfo, "Postsolve  : \n");
  if (total_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time all              = %.3f sec", total_time);
  if (presolve_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Presolve         = %.3f sec", presolve_time);
  if (presolved_lp_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Presolve LP      = %.3f sec", presolved_lp_time);
  if (incumbent_lp_time > 0) hgLogUser(lo, HgLogType::kInfo, "Time Original LP      = %.3f sec", incumbent_lp_time);
  if (total_time > 0) {
    hgLogDev(lo, HgLogType::kInfo, "For LP model          = <%s>", lp.model_name_.c_str());
    double sum = 0;
    auto line = [&](const char* format, double time) {
      if (time <= 0) return;
      sum += time;
      hgLogDev(lo, HgLogType::kInfo, format, time, static_cast<int>(100 * time / total_time));
    };
    line("| Presolve time       = %.3f sec (%d%%)", presolve_time);
    line("| Solve presolved LP  = %.3f sec (%d%%)", presolved_lp_time);
    line("| Postsolve           = %.3f sec (%d%%)", postsolve_time);
    line("| Solve original LP   = %.3f sec (%d%%)", incumbent_lp_time);
    const double relative = std::fabs(sum - total_time) / total_time;
    if (relative > 0.1)
      hgLogDev(lo, HgLogType::kInfo, "Strange: Solve time = %g sec; Sum times = %g: relative difference = %g ",
               total_time, sum, relative);
  }
  return finish(hgStatusFromHgModelStatus(model_status_));
}

// ---------------------------------------------------------------------------------------------------
// Presolve and postsolve.

HgPresolveStatus vavo_solver::runPresolve(bool force_lp_presolve, bool force_presolve) {
  const HgLogOptions& lo = options_.log_options;
  presolve_.clear();
  presolve_info_ = HgPresolveInfo();
  presolve_.modelName = solver_name_ + "^pre";
  if (options_.presolve == kHgFalseString && !force_presolve) return HgPresolveStatus::kNotPresolved;
  HgLp& lp = model_.lp_;
  if (lp.num_col_ == 0 && lp.num_row_ == 0) return HgPresolveStatus::kNotReduced;
  lp.a_matrix_.ensureColwise();
  if (!timer_.running(timer_.run_clock)) timer_.start(timer_.run_clock);
  const double start_presolve = timer_.read(timer_.run_clock);
  const bool time_limited = options_.time_limit > 0 && options_.time_limit <= std::numeric_limits<double>::max();
  if (time_limited) {
    const double left = options_.time_limit - start_presolve;
    if (left <= 0) {
      hgLogDev(lo, HgLogType::kError, "Time limit reached while reading in matrix\n");
      return HgPresolveStatus::kTimeout;
    }
    hgLogDev(lo, HgLogType::kVerbose, "Time limit set: reading matrix took %.2g, presolve time left: %.2g\n",
             start_presolve, left);
  }
  HgPresolveStatus status;
  if (lp.isMip() && !force_lp_presolve) {
    HgSolution start;
    HgMipSolver solver(callback_, options_, lp, start, false, 0);
    solver.solverName = solver_name_ + "^mip";
    solver.timer.start(0);
    solver.runMipPresolve(options_.presolve_reduction_limit);
    status = solver.getPresolveStatus();
    presolve_.data.reducedLp = solver.getPresolvedModel();
    presolve_.data.postsolveStack = solver.getPostsolveStack();
    presolve_.presolveStatus = status;
  } else {
    presolve_.init(lp, timer_, false);
    presolve_.options = &options_;
    if (time_limited) {
      const double time_init = timer_.read(timer_.run_clock) - start_presolve;
      const double left = options_.time_limit - time_init;
      if (left <= 0) {
        hgLogUser(lo, HgLogType::kError, "Time limit reached while copying matrix into presolve.\n");
        return HgPresolveStatus::kTimeout;
      }
      hgLogDev(lo, HgLogType::kVerbose, "Time limit set: copying matrix took %.2g, presolve time left: %.2g\n",
               time_init, left);
    }
    // A forced presolve must not be turned away by presolve's own reading of the option.
    const std::string saved_presolve = options_.presolve;
    if (force_presolve && options_.presolve == kHgFalseString) options_.presolve = kHgAutoString;
    status = presolve_.run();
    options_.presolve = saved_presolve;
  }
  hgLogDev(lo, HgLogType::kVerbose, "presolve_.run() returns status: %s\n", presolveStatusToString(status).c_str());
  presolve_log_ = presolve_.data.presolveLog;
  HgLp& reduced = presolve_.data.reducedLp;
  if (status == HgPresolveStatus::kReduced) {
    presolve_info_.n_cols_removed = lp.num_col_ - reduced.num_col_;
    presolve_info_.n_rows_removed = lp.num_row_ - reduced.num_row_;
    presolve_info_.n_nnz_removed = lp.a_matrix_.numNz() - reduced.a_matrix_.numNz();
    reduced.clearScale();
  } else if (status == HgPresolveStatus::kReducedToEmpty) {
    presolve_info_.n_cols_removed = lp.num_col_;
    presolve_info_.n_rows_removed = lp.num_row_;
    presolve_info_.n_nnz_removed = lp.a_matrix_.numNz();
  }
  if (!lp.isMip()) reduced.integrality_.clear();
  return status;
}

HgStatus vavo_solver::presolve() {
  const HgLogOptions& lo = options_.log_options;
  if (model_.lp_.needsMods(options_.infinite_cost)) {
    hgLogUser(lo, HgLogType::kError,
              "Model contains infinite costs or semi-variables, so cannot be presolved independently\n");
    return HgStatus::Error;
  }
  reportModelStats();
  clearPresolve();
  HgPresolveStatus status = HgPresolveStatus::kNotReduced;
  const HgLp& lp = model_.lp_;
  if (lp.num_col_ != 0 || lp.num_row_ != 0) {
    if (startSchedulerForSolve(options_, &max_threads_) == HgStatus::Error) return HgStatus::Error;
    status = runPresolve(options_.solve_relaxation, true);
  }
  model_presolve_status_ = status;
  reportPresolveReductions(lo, status, lp, presolve_.data.reducedLp, solver_name_);
  HgStatus return_status = HgStatus::Ok;
  switch (status) {
    case HgPresolveStatus::kNotPresolved: return_status = HgStatus::Error; break;
    case HgPresolveStatus::kNotReduced: presolved_model_ = model_; break;
    case HgPresolveStatus::kInfeasible: setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kInfeasible); break;
    case HgPresolveStatus::kUnboundedOrInfeasible: break;
    case HgPresolveStatus::kReduced:
    case HgPresolveStatus::kReducedToEmpty:
    case HgPresolveStatus::kTimeout:
      presolved_model_.lp_ = presolve_.data.reducedLp;
      presolved_model_.lp_.setMatrixDimensions();
      if (status == HgPresolveStatus::kTimeout) return_status = HgStatus::Warning;
      break;
    default:
      hgLogUser(lo, HgLogType::kError, "Presolve fails due to memory allocation error \n");
      setHgModelStatusAndClearSolutionAndBasis(HgModelStatus::kPresolveError);
      return_status = HgStatus::Error;
  }
  hgLogUser(lo, HgLogType::kInfo, "Presolve status : %s (%d); return status = %d\n",
            presolveStatusToString(status).c_str(), static_cast<int>(status), static_cast<int>(return_status));
  return returnFromHg(return_status);
}

HgStatus vavo_solver::postsolve(const HgSolution& solution) {
  HgBasis basis;
  basis.clear();
  return postsolve(solution, basis);
}

HgStatus vavo_solver::postsolve(const HgSolution& solution, const HgBasis& basis) {
  switch (model_presolve_status_) {
    case HgPresolveStatus::kNotPresolved:
    case HgPresolveStatus::kNotReduced:
    case HgPresolveStatus::kReduced:
    case HgPresolveStatus::kReducedToEmpty:
    case HgPresolveStatus::kTimeout:
    case HgPresolveStatus::kOutOfMemory:
      break;
    default:
      hgLogUser(options_.log_options, HgLogType::kWarning, "Cannot run postsolve with presolve status: %s\n",
                presolveStatusToString(model_presolve_status_).c_str());
      return HgStatus::Warning;
  }
  return returnFromHg(callRunPostsolve(solution, basis));
}

int vavo_solver::runPostsolve() {
  HgSolution& recovered = presolve_.data.postsolvedSolution;
  if (!recovered.value_valid) return 0;
  presolve_.data.postsolveStack.undo(options_, recovered, presolve_.data.postsolvedBasis, -1, false);
  calculateRowValuesQuad(model_.lp_, recovered);
  // The reduced LP minimises the negated objective of a maximisation, so every dual of the mapped-back
  // solution, column and row alike, changes sign (negating only some of them breaks dual feasibility).
  if (recovered.dual_valid && model_.lp_.sense_ == ObjSense::kMaximize) {
    for (double& d : recovered.col_dual) d = -d;
    for (double& d : recovered.row_dual) d = -d;
  }
  presolve_.postsolveStatus = 1;
  return 1;
}

HgStatus vavo_solver::callRunPostsolve(const HgSolution& solution, const HgBasis& basis) {
  const HgLogOptions& lo = options_.log_options;
  const HgLp& reduced = presolve_.data.reducedLp;
  HgLp& lp = model_.lp_;
  if (static_cast<int>(solution.col_value.size()) != reduced.num_col_) {
    hgLogUser(lo, HgLogType::kError, "Primal solution provided to postsolve is incorrect size(%d) != presolved vars(%d)\n",
              static_cast<int>(solution.col_value.size()), reduced.num_col_);
    return HgStatus::Error;
  }
  const bool basis_supplied = !basis.col_status.empty() || !basis.row_status.empty() || basis.valid;
  if (basis_supplied && !isBasisConsistent(reduced, basis)) {
    hgLogUser(lo, HgLogType::kError, "Basis provided to postsolve is incorrect size or inconsistent\n");
    return HgStatus::Error;
  }
  HgSolution& recovered = presolve_.data.postsolvedSolution;
  HgBasis& recovered_basis = presolve_.data.postsolvedBasis;
  recovered = solution;
  recovered.row_value.assign(reduced.num_row_, 0);
  recovered.value_valid = true;
  HgStatus status = HgStatus::Ok;
  if (lp.isMip() && !basis.valid) {
    recovered.dual_valid = false;
    recovered.col_dual.clear();
    recovered.row_dual.clear();
    recovered_basis.valid = false;
    runPostsolve();
    solution_ = recovered;
    model_status_ = HgModelStatus::kUnknown;
    invalidateInfo();
    info_.objective_function_value = computeObjectiveValue(lp, solution_);
    getKktFailures(options_, model_.hessian_.dim_ != 0, lp, lp.col_cost_, solution_, info_, true);
    double max_violation = 0;
    for (int j = 0; j < lp.num_col_; j++)
      if (lp.integrality_[j] == HgVarType::kInteger)
        max_violation = std::max(max_violation, std::fabs(solution_.col_value[j] - std::round(solution_.col_value[j])));
    info_.max_integrality_violation = max_violation;
    if (options_.pmip_mode && solution_.value_valid && !solution_.col_value.empty())
      model_status_ = HgModelStatus::kTimeLimit;
    else
      hgLogUser(lo, HgLogType::kWarning,
                "Postsolve performed for MIP, but model status cannot be known (solver name = <%s>)\n",
                solver_name_.c_str());
  } else {
    const bool duals_supplied = !recovered.row_dual.empty() || !recovered.col_dual.empty() || recovered.dual_valid;
    if (duals_supplied) {
      if (!isRowDualSolutionRightSize(reduced, recovered)) {
        hgLogUser(lo, HgLogType::kError, "Row dual solution provided to postsolve is of size %d rather than %d\n",
                  static_cast<int>(recovered.row_dual.size()), reduced.num_row_);
        return HgStatus::Error;
      }
      if (!isColDualSolutionRightSize(reduced, recovered)) {
        hgLogUser(lo, HgLogType::kError, "Column dual solution provided to postsolve is of size %d rather than %d\n",
                  static_cast<int>(recovered.col_dual.size()), reduced.num_col_);
        return HgStatus::Error;
      }
      recovered.dual_valid = true;
    }
    recovered_basis = basis;
    recovered_basis.valid = basis_supplied;
    runPostsolve();
    hgLogDev(lo, HgLogType::kVerbose, "Postsolve finished\n");
    solution_.clear();
    solution_ = recovered;
    if (!solution_.dual_valid) {
      solution_.col_dual.assign(lp.num_col_, 0);
      solution_.row_dual.assign(lp.num_row_, 0);
    }
    basis_ = recovered_basis;
    basis_.debug_origin_name += ": after postsolve";
    if (basis_.valid) {
      const HgOptions saved_options = options_;
      options_.simplex_strategy = kSimplexStrategyChoose;
      options_.simplex_min_concurrency = 1;
      options_.simplex_max_concurrency = 1;
      refineBasis(lp, solution_, basis_);
      invalidateEkk();
      simplex_engine_.lp_name_ = "Postsolve LP";
      sub_solver_call_time_.initialise();
      timer_.start(timer_.solve_clock);
      const HgStatus call_status = callSolveLp(lp, "Solving original LP from solution after postsolve");
      timer_.stop(timer_.solve_clock);
      status = interpretCallStatus(lo, call_status, HgStatus::Ok, "callSolveLp");
      options_ = saved_options;
      getKktFailures(options_, model_.hessian_.dim_ != 0, lp, lp.col_cost_, solution_, info_, true);
      if (status == HgStatus::Error) return returnFromOptimizeModel(HgStatus::Error, false);
    } else {
      basis_.clear();
      model_status_ = lp.isMip() ? HgModelStatus::kNotset : HgModelStatus::kUnknown;
      callLpKktCheck(lp, "");
      info_.valid = true;
      hgLogUser(lo, HgLogType::kInfo, "Pure postsolve yields primal %s basis: model status is %s\n",
                solution_.dual_valid ? "and dual solution, but no" : "but no dual solution or",
                utilModelStatusToString(model_status_).c_str());
    }
  }
  return interpretCallStatus(lo, hgStatusFromHgModelStatus(model_status_), status, "hgStatusFromHgModelStatus");
}

HgStatus vavo_solver::getFixedLp(HgLp& lp) const {
  const HgLogOptions& lo = options_.log_options;
  if (!model_.lp_.isMip()) {
    hgLogUser(lo, HgLogType::kError, "Incumbent model is not a MIP, so cannot form fixed LP\n");
    return HgStatus::Error;
  }
  if (!solution_.value_valid) {
    hgLogUser(lo, HgLogType::kError, "Incumbent model does not have a valid solution, so cannot form fixed LP\n");
    return HgStatus::Error;
  }
  lp = model_.lp_;
  const std::vector<HgVarType> integrality = lp.integrality_;
  lp.integrality_.clear();
  int num_fractional = 0;
  double max_fractional = 0;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = solution_.col_value[j];
    const HgVarType type = integrality[j];
    bool fix = type == HgVarType::kInteger || type == HgVarType::kSemiInteger;
    if (type == HgVarType::kSemiContinuous) fix = lp.col_lower_[j] - v > v;
    if (!fix) continue;
    lp.col_lower_[j] = v;
    lp.col_upper_[j] = v;
    const double fractionality = std::fabs(v - std::round(v));
    if (fractionality > options_.mip_feasibility_tolerance) {
      num_fractional++;
      max_fractional = std::max(max_fractional, fractionality);
    }
  }
  if (num_fractional > 0) {
    hgLogUser(lo, HgLogType::kWarning, "Fixed LP has %d variables fixed at max fractional value of %g\n",
              num_fractional, max_fractional);
    return HgStatus::Warning;
  }
  return HgStatus::Ok;
}

// ---------------------------------------------------------------------------------------------------
// MIP and QP: the MIP goes to the MIP solver, the QP to the QP solver.

HgStatus vavo_solver::callSolveMip() {
  const HgLogOptions& lo = options_.log_options;
  std::vector<double> kept_col_value, kept_row_value;
  const bool kept = solution_.value_valid;
  if (kept) {
    kept_col_value = std::move(solution_.col_value);
    kept_row_value = std::move(solution_.row_value);
  }
  invalidateSolverData();
  if (kept) {
    solution_.col_value = std::move(kept_col_value);
    solution_.row_value = std::move(kept_row_value);
    solution_.value_valid = true;
  }
  const int saved_log_dev_level = options_.log_dev_level;
  HgLp& incumbent_lp = model_.lp_;
  HgLp reformulated;
  const bool semi = incumbent_lp.hasSemiVariables();
  if (semi) reformulated = withoutSemiVariables(incumbent_lp, solution_, options_.primal_feasibility_tolerance);
  const HgLp& lp = semi ? reformulated : incumbent_lp;
  HgMipSolver solver(callback_, options_, lp, solution_, false, 0);
  solver.solverName = solver_name_;
  solver.run();
  options_.log_dev_level = saved_log_dev_level;
  HgStatus return_status = hgStatusFromHgModelStatus(solver.modelStatus);
  model_status_ = solver.modelStatus;
  sub_solver_call_time_.add(solver.subSolverCallTime, false);
  const double tol = options_.mip_feasibility_tolerance;
  if (semi) {
    // The reformulation's binaries follow the model's columns: the point is the model's own.
    solver.solution.resize(incumbent_lp.num_col_);
    for (HgObjectiveSolution& saved : solver.savedSolutions) saved.col_value.resize(incumbent_lp.num_col_);
  }
  if (solver.solutionObjective <= std::numeric_limits<double>::max()) {
    saved_objective_and_solution_ = solver.savedSolutions;
    solution_.col_value = solver.solution;
    incumbent_lp.a_matrix_.productQuad(solution_.row_value, solution_.col_value);
    solution_.value_valid = true;
  }
  if (solution_.value_valid && activeModifiedUpperBounds(options_, incumbent_lp, solution_.col_value)) {
    solution_.value_valid = false;
    model_status_ = HgModelStatus::kSolveError;
    return_status = HgStatus::Error;
  }
  info_.objective_function_value = solver.solutionObjective;
  const double saved_primal_tolerance = options_.primal_feasibility_tolerance;
  options_.primal_feasibility_tolerance = tol;
  getKktFailures(options_, model_, solution_, basis_, info_);
  if (solution_.value_valid && info_.num_primal_infeasibilities > 0)
    info_.num_primal_infeasibilities -= rowViolationsWithinRounding(incumbent_lp, solution_, tol);
  info_.valid = true;
  info_.mip_node_count = solver.nodeCount;
  info_.mip_dual_bound = solver.dualBound;
  info_.mip_gap = solver.gap;
  info_.primal_dual_integral = solver.primalDualIntegral;
  info_.simplex_iteration_count =
      solver.totalLpIterations <= std::numeric_limits<int>::max() ? static_cast<int>(solver.totalLpIterations) : -1;
  if (model_status_ == HgModelStatus::kOptimal) return_status = checkOptimality("MIP");
  if (solver.solutionObjective <= std::numeric_limits<double>::max()) {
    const double m = std::max(solver.boundViolation, solver.rowViolation);
    if (std::fabs(m - info_.max_primal_infeasibility) > 1e-12)
      hgLogDev(lo, HgLogType::kWarning,
               "Inconsistent max bound violation: MIP solver (%.4g); LP (%.4g); Difference of %.4g\n", m,
               info_.max_primal_infeasibility, std::fabs(m - info_.max_primal_infeasibility));
    info_.max_integrality_violation = solver.integralityViolation;
    if (solver.integralityViolation > tol) info_.primal_solution_status = kSolutionStatusInfeasible;
  }
  options_.primal_feasibility_tolerance = saved_primal_tolerance;
  return return_status;
}

HgStatus vavo_solver::completeSolutionFromDiscreteAssignment() {
  const HgLogOptions& lo = options_.log_options;
  HgLp& lp = model_.lp_;
  if (!solution_.hasUndefined()) {
    bool valid = false, integral = false, feasible = false;
    assessLpPrimalSolution("", options_, lp, solution_, valid, integral, feasible);
    if (feasible) return HgStatus::Ok;
  }
  const std::vector<double> saved_lower = lp.col_lower_, saved_upper = lp.col_upper_;
  const std::vector<HgVarType> saved_integrality = lp.integrality_;
  int num_fixed = 0, num_unfixed = 0;
  bool all_discrete = true;
  for (int j = 0; j < lp.num_col_; j++) {
    const double v = j < static_cast<int>(solution_.col_value.size()) ? solution_.col_value[j] : kHgInf;
    if (j < static_cast<int>(solution_.col_value.size())) solution_.col_value[j] = lp.col_lower_[j];
    const HgVarType type = lp.integrality_.empty() ? HgVarType::kContinuous : lp.integrality_[j];
    if (type == HgVarType::kContinuous) {
      all_discrete = false;
      continue;
    }
    if (v == kHgInf) {
      num_unfixed++;
      continue;
    }
    double col_infeasibility = 0, integer_infeasibility = 0;
    assessColPrimalSolution(options_, v, lp.col_lower_[j], lp.col_upper_[j], type, col_infeasibility,
                            integer_infeasibility);
    if (integer_infeasibility <= options_.mip_feasibility_tolerance) {
      lp.col_lower_[j] = v;
      lp.col_upper_[j] = v;
      lp.integrality_[j] = HgVarType::kContinuous;
      num_fixed++;
    } else {
      num_unfixed++;
    }
  }
  const int num_discrete = num_fixed + num_unfixed;
  HgStatus status = HgStatus::Ok;
  bool solve = true;
  if (num_unfixed > 0) {
    if (10 * num_fixed < num_discrete)
      hgLogUser(lo, HgLogType::kWarning,
                "User-supplied values fix only %d / %d discrete variables, so attempt to complete a feasible solution "
                "may be expensive\n",
                num_fixed, num_discrete);
    else
      hgLogUser(lo, HgLogType::kInfo,
                "Attempting to find feasible solution by solving MIP for user-supplied values of %d / %d discrete "
                "variables\n",
                num_fixed, num_discrete);
  } else if (all_discrete) {
    hgLogUser(lo, HgLogType::kInfo, "User-supplied values of discrete variables cannot yield feasible solution\n");
    solution_.clear();
    solve = false;
  } else {
    lp.integrality_.clear();
    hgLogUser(lo, HgLogType::kInfo,
              "Attempting to find feasible solution by solving LP for user-supplied values of discrete variables\n");
  }
  if (solve) {
    solution_.clear();
    const int saved_max_nodes = options_.mip_max_nodes;
    options_.mip_max_nodes = options_.mip_max_start_nodes;
    basis_.clear();
    const HgSubSolverCallTime saved_call_time = sub_solver_call_time_;
    const double saved_mip_time = sub_solver_call_time_.times[kSubSolverMip];
    status = optimizeModel();
    if (lp.isMip()) {
      const double growth = sub_solver_call_time_.times[kSubSolverMip] - saved_mip_time;
      sub_solver_call_time_ = saved_call_time;
      sub_solver_call_time_.call_counts[kSubSolverSubMip]++;
      sub_solver_call_time_.times[kSubSolverSubMip] += growth;
    }
    options_.mip_max_nodes = saved_max_nodes;
  }
  lp.col_lower_ = saved_lower;
  lp.col_upper_ = saved_upper;
  lp.integrality_ = saved_integrality;
  if (status == HgStatus::Error) {
    hgLogUser(lo, HgLogType::kError, "vavo_solver::optimizeModel() error trying to find feasible solution\n");
    return HgStatus::Error;
  }
  return HgStatus::Ok;
}

HgStatus vavo_solver::crossover(const HgSolution& user_solution) {
  const HgLogOptions& lo = options_.log_options;
  if (model_.lp_.isMip()) {
    hgLogUser(lo, HgLogType::kError, "Cannot apply crossover to solve MIP\n");
    return returnFromHg(HgStatus::Error);
  }
  if (model_.hessian_.dim_ != 0) {
    hgLogUser(lo, HgLogType::kError, "Cannot apply crossover to solve QP\n");
    return returnFromHg(HgStatus::Error);
  }
  clearSolver();
  solution_ = user_solution;
  const HgStatus status = callCrossover(options_, model_.lp_, basis_, solution_, model_status_, info_, callback_);
  if (status == HgStatus::Error) return status;
  info_.objective_function_value = model_.lp_.objectiveValue(solution_.col_value);
  getLpKktFailures(options_, model_.lp_, solution_, basis_, info_);
  return returnFromHg(status);
}

HgStatus vavo_solver::putIterate() {
  if (!simplex_engine_.status_.has_invert) {
    hgLogUser(options_.log_options, HgLogType::kError, "putIterate: no simplex iterate to put\n");
    return HgStatus::Error;
  }
  simplex_engine_.putIterate();
  return returnFromHg(HgStatus::Ok);
}

HgStatus vavo_solver::getIterate() {
  if (!simplex_engine_.simplex_nla_.saved_iterate_.valid) {
    hgLogUser(options_.log_options, HgLogType::kError, "getIterate: no simplex iterate to get\n");
    return HgStatus::Error;
  }
  const HgStatus status = simplex_engine_.getIterate();
  if (status != HgStatus::Ok) return status;
  basis_ = simplex_engine_.getHgBasis(model_.lp_);
  invalidateModelStatusSolutionAndInfo();
  return returnFromHg(HgStatus::Ok);
}

// ---------------------------------------------------------------------------------------------------
// Options, info and status texts.

namespace {
HgStatus optionStatus(OptionStatus status) { return status == OptionStatus::kOk ? HgStatus::Ok : HgStatus::Error; }
}  // namespace

HgStatus vavo_solver::setOptionValue(const std::string& option, bool value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, int value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, double value) {
  if (setLocalOptionValue(options_.log_options, option, options_.records, value) != OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, const std::string& value) {
  HgLogOptions report_log_options = options_.log_options;
  if (setLocalOptionValue(report_log_options, option, options_.log_options, options_.records, value) !=
      OptionStatus::kOk)
    return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setOptionValue(const std::string& option, const char* value) {
  if (value == nullptr) {
    hgLogUser(options_.log_options, HgLogType::kError, "setOptionValue: value for option \"%s\" is NULL\n",
              option.c_str());
    return HgStatus::Error;
  }
  return setOptionValue(option, std::string(value));
}

HgStatus vavo_solver::passOptions(const HgOptions& options) {
  if (passLocalOptions(options_.log_options, options, options_) != OptionStatus::kOk) return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::resetOptions() {
  resetLocalOptions(options_.records);
  return optionChangeAction();
}

HgStatus vavo_solver::readOptions(const std::string& filename) {
  if (filename.empty()) {
    hgLogUser(options_.log_options, HgLogType::kWarning, "Empty file name so not reading options\n");
    return HgStatus::Warning;
  }
  HgLogOptions report_log_options = options_.log_options;
  // Lines before a failing one keep their values, as an options file is read line by line.
  if (loadOptionsFromFile(report_log_options, options_, filename) != HgStatus::Ok) return HgStatus::Error;
  return optionChangeAction();
}

HgStatus vavo_solver::setLogOptionsFromGlobal() {
  options_.setLogOptions();
  return HgStatus::Ok;
}

HgStatus vavo_solver::getOptionName(int index, std::string* name) const {
  if (index < 0 || index >= static_cast<int>(options_.records.size())) return HgStatus::Error;
  if (name) *name = options_.records[index]->name;
  return HgStatus::Ok;
}

HgStatus vavo_solver::getOptionType(const std::string& option, HgOptionType* type) const {
  return optionStatus(getLocalOptionType(options_.log_options, option, options_.records, type));
}

HgStatus vavo_solver::getBoolOptionValues(const std::string& option, bool* current_value, bool* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, default_value));
}

HgStatus vavo_solver::getIntOptionValues(const std::string& option, int* current_value, int* min_value,
                                         int* max_value, int* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, min_value,
                                           max_value, default_value));
}

HgStatus vavo_solver::getDoubleOptionValues(const std::string& option, double* current_value, double* min_value,
                                            double* max_value, double* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, min_value,
                                           max_value, default_value));
}

HgStatus vavo_solver::getStringOptionValues(const std::string& option, std::string* current_value,
                                            std::string* default_value) const {
  return optionStatus(getLocalOptionValues(options_.log_options, option, options_.records, current_value, default_value));
}

namespace {
HgStatus infoStatus(InfoStatus status) {
  if (status == InfoStatus::kOk) return HgStatus::Ok;
  if (status == InfoStatus::kNotAvailable) return HgStatus::Warning;
  return HgStatus::Error;
}
}  // namespace

HgStatus vavo_solver::getInfoValue(const std::string& info, int& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

HgStatus vavo_solver::getInfoValue(const std::string& info, int64_t& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

HgStatus vavo_solver::getInfoValue(const std::string& info, double& value) const {
  return infoStatus(getLocalInfoValue(options_.log_options, info, info_.valid, info_.records, value));
}

HgStatus vavo_solver::getInfoType(const std::string& info, HgInfoType& type) const {
  return getLocalInfoType(options_.log_options, info, info_.records, type) == InfoStatus::kOk ? HgStatus::Ok
                                                                                             : HgStatus::Error;
}

HgStatus vavo_solver::openLogFile(const std::string& log_file) {
  hgOpenLogFile(options_.log_options, options_.records, log_file);
  return HgStatus::Ok;
}

HgStatus vavo_solver::closeLogFile() { return HgStatus::Ok; }

std::string vavo_solver::presolveStatusToString(HgPresolveStatus presolve_status) const {
  switch (presolve_status) {
    case HgPresolveStatus::kNotPresolved: return "Not presolved";
    case HgPresolveStatus::kNotReduced: return "Not reduced";
    case HgPresolveStatus::kInfeasible: return "Infeasible";
    case HgPresolveStatus::kUnboundedOrInfeasible: return "Unbounded or infeasible";
    case HgPresolveStatus::kReduced: return "Reduced";
    case HgPresolveStatus::kReducedToEmpty: return "Reduced to empty";
    case HgPresolveStatus::kTimeout: return "Timeout";
    case HgPresolveStatus::kOutOfMemory: return "Memory allocation error";
  }
  return "Unrecognised presolve status";
}

std::string vavo_solver::modelStatusToString(HgModelStatus model_status) const {
  return utilModelStatusToString(model_status);
}

std::string vavo_solver::solutionStatusToString(int solution_status) const {
  return utilSolutionStatusToString(solution_status);
}

std::string vavo_solver::basisStatusToString(HgBasisStatus basis_status) const {
  return utilBasisStatusToString(basis_status);
}

std::string vavo_solver::basisValidityToString(int basis_validity) const {
  return utilBasisValidityToString(basis_validity);
}

std::string vavo_solver::presolveRuleTypeToString(int presolve_rule) const {
  return utilPresolveRuleTypeToString(presolve_rule);
}

}  // namespace vavo
