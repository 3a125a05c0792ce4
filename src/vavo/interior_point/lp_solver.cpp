/*
 * Takes a loaded LP through a two-phase interior-point run and, when asked, a crossover to a basic
 * solution, with results handed back through the model's postsolve. The stages pass control
 * through info_.status_ipm: while it reads not_run the run may go on, and another value ends the
 * interior-point part. They share iterate_ and basis_, which the getters read afterwards, so a
 * null pointer or an empty vector there means that no such result exists. A starting point has to
 * be loaded after the model, since loading a model drops it. CrossoverFromStartingPoint is a
 * second way in that bypasses the interior-point stages.
 */
#include "vavo/interior_point/lp_solver.hpp"

#include <cmath>
#include <new>
#include <stdexcept>

#include "vavo/interior_point/crossover.hpp"
#include "vavo/interior_point/ipm.hpp"
#include "vavo/interior_point/kkt_solver_basis.hpp"
#include "vavo/interior_point/kkt_solver_diag.hpp"
#include "vavo/interior_point/starting_basis.hpp"

namespace ipcx {

namespace {
using std::ios_base;
// Cap on first-phase iterations when switch_iteration is negative; a smaller ipm_iteration_limit
// still wins.
constexpr Int kMaxInitialIterations = 100;
std::string Sci(double v) { return Format(v, 0, 2, ios_base::scientific); }
}  // namespace

Int LpSolver::LoadModel(Int num_var, double offset, const double* obj, const double* lb, const double* ub,
                        Int num_constr, const Int* Ap, const Int* Ai, const double* Ax, const double* rhs,
                        const char* constr_type) {
  // Solution and starting vectors are sized by the old model's rows and columns, so they must go
  // before new data arrives.
  ClearModel();
  const Int errflag = model_.Load(control_, num_constr, num_var, Ap, Ai, Ax, rhs, constr_type, offset, obj, lb, ub);
  model_.GetInfo(&info_);
  return errflag;
}

// The model is cleared first so that the GetInfo call inside ClearSolution describes the emptied
// model.
void LpSolver::ClearModel() {
  model_.clear();
  ClearSolution();
  ClearIPMStartingPoint();
}

// Drops the results of a run but keeps the model and a loaded starting point, which is why Solve
// can call this and still find x_start_ filled. Resetting info_ also wipes the model's own
// entries, hence the second GetInfo.
void LpSolver::ClearSolution() {
  iterate_.reset();
  basis_.reset();
  x_crossover_.resize(0);
  y_crossover_.resize(0);
  z_crossover_.resize(0);
  crossover_weights_.resize(0);
  // An empty status vector is what tells GetBasicSolution and GetBasis that no crossover result is
  // present; clear() alone would keep the memory reserved.
  basic_statuses_.clear();
  basic_statuses_.shrink_to_fit();
  info_ = Info();
  model_.GetInfo(&info_);
}

void LpSolver::ClearIPMStartingPoint() {
  x_start_.resize(0);
  xl_start_.resize(0);
  xu_start_.resize(0);
  y_start_.resize(0);
  zl_start_.resize(0);
  zu_start_.resize(0);
}

// Runs all stages and folds their outcomes into info_.status, which is also the return value.
// Exceptions end here as a status, so the total time is recorded and the log closed on those
// routes too.
Int LpSolver::Solve() {
  if (model_.cols() == 0) {
    info_.status = IPCX_STATUS_no_model;
    return info_.status;
  }
  ClearSolution();
  control_.ResetTimer();
  control_.OpenLogfile();
  control_.hLog("IPM solver version 1.1\n");
  try {
    InteriorPointSolve();
    const Int run_crossover = control_.parameters().run_crossover;
    const bool optimal_or_imprecise =
        info_.status_ipm == IPCX_STATUS_optimal || info_.status_ipm == IPCX_STATUS_imprecise;
    bool crossover = false;
    // run_crossover is three-valued: 1 runs crossover after an optimal or imprecise solve, -1 only
    // after an imprecise one, and 0 not at all. With -1 and an optimal solve, for example, the run
    // ends with the interior solution.
    if (optimal_or_imprecise && run_crossover == 1) {
      control_.hLog("Running crossover as requested\n");
      crossover = true;
    } else if (info_.status_ipm == IPCX_STATUS_imprecise && run_crossover == -1) {
      control_.hLog("Running crossover since IPM solver is imprecise\n");
      crossover = true;
    }
    if (crossover) {
      BuildCrossoverStartingPoint();
      RunCrossover();
    }
    // There is no basis if the run ended during the first phase or was stopped before basis
    // construction.
    if (basis_) {
      info_.ftran_sparse = basis_->frac_ftran_sparse();
      info_.btran_sparse = basis_->frac_btran_sparse();
      info_.time_ftran = basis_->time_ftran();
      info_.time_btran = basis_->time_btran();
      info_.time_lu_invert = basis_->time_factorize();
      info_.time_lu_update = basis_->time_update();
      info_.mean_fill = basis_->mean_fill();
      info_.max_fill = basis_->max_fill();
    }
    auto solved_status = [](Int s) { return s == IPCX_STATUS_optimal || s == IPCX_STATUS_imprecise; };
    auto infeasible = [](Int s) { return s == IPCX_STATUS_primal_infeas || s == IPCX_STATUS_dual_infeas; };
    // Detected infeasibility counts as solved, because it is a definite answer. Otherwise
    // crossover, if it ran, decides alone: an imprecise interior solve followed by an optimal
    // crossover gives solved, while an optimal interior solve followed by a failed crossover gives
    // stopped.
    if (infeasible(info_.status_ipm) || infeasible(info_.status_crossover))
      info_.status = IPCX_STATUS_solved;
    else if (info_.status_crossover != IPCX_STATUS_not_run)
      info_.status = solved_status(info_.status_crossover) ? IPCX_STATUS_solved : IPCX_STATUS_stopped;
    else
      info_.status = solved_status(info_.status_ipm) ? IPCX_STATUS_solved : IPCX_STATUS_stopped;
    PrintSummary();
  } catch (const std::bad_alloc&) {
    control_.hLog(" out of memory\n");
    info_.status = IPCX_STATUS_out_of_memory;
  } catch (const std::exception& e) {
    control_.hLog(std::string(" internal error: ") + e.what());
    info_.status = IPCX_STATUS_internal_error;
  }
  info_.time_total = control_.Elapsed();
  control_.CloseLogfile();
  if (control_.parameters().report_basis_data && basis_) basis_->reportBasisData();
  return info_.status;
}

// Sets up a fresh iterate, runs the phases, then judges the result by the figures of the
// postsolved point and not just by the stopping test of the iterations.
void LpSolver::InteriorPointSolve() {
  const Parameters& params = control_.parameters();
  control_.hLog(params.run_centring ? "Interior point solve for analytic centre\n" : "Interior point solve\n");
  iterate_ = std::make_unique<Iterate>(model_);
  iterate_->feasibility_tol(params.ipm_feasibility_tolerance);
  iterate_->optimality_tol(params.ipm_optimality_tolerance);
  // Holds for -1 as well as 1, since whether crossover will run is not yet known at this point.
  if (params.run_crossover) iterate_->start_crossover_tol(params.start_crossover_tolerance);
  RunIPM();
  iterate_->Postprocess();
  iterate_->EvaluatePostsolved(&info_);
  if (info_.status_ipm == IPCX_STATUS_optimal) {
    // An optimal status survives only if the gap and both residuals keep within tolerance. With a
    // feasibility tolerance of 1e-6, a relative primal residual of 1e-5 turns it into imprecise.
    // The gap can have either sign, hence fabs.
    if (std::fabs(info_.rel_objgap) > params.ipm_optimality_tolerance ||
        info_.rel_presidual > params.ipm_feasibility_tolerance ||
        info_.rel_dresidual > params.ipm_feasibility_tolerance)
      info_.status_ipm = IPCX_STATUS_imprecise;
  }
  // Once centring was tried, its outcome replaces whatever status was set above.
  if (info_.centring_tried)
    info_.status_ipm = info_.centring_success ? IPCX_STATUS_optimal : IPCX_STATUS_imprecise;
}

// Chains the stages. A start loaded by the user bypasses both the computed starting point and the
// diagonal-solver phase, and goes straight to building the basis.
void LpSolver::RunIPM() {
  IPM ipm(control_);
  info_.centring_tried = 0;
  info_.centring_success = 0;
  if (x_start_.size() != 0) {
    control_.hLog(" Using starting point provided by user. Skipping initial iterations.\n");
    iterate_->Initialize(x_start_, xl_start_, xu_start_, y_start_, zl_start_, zu_start_);
  } else {
    ComputeStartingPoint(ipm);
    if (info_.status_ipm != IPCX_STATUS_not_run) return;
    RunInitialIPM(ipm);
    if (info_.status_ipm != IPCX_STATUS_not_run) return;
  }
  BuildStartingBasis();
  // Centring may already have been tried in the first phase, in which case the main phase is left
  // out even though the status still reads not_run.
  if (info_.status_ipm == IPCX_STATUS_not_run && info_.centring_tried == 0) RunMainIPM(ipm);
}

void LpSolver::ComputeStartingPoint(IPM& ipm) {
  Timer timer;
  KKTSolverDiag kkt(control_, model_);
  ipm.StartingPoint(&kkt, iterate_.get(), &info_);
  // Added, not assigned, because RunInitialIPM adds its own time to the same field.
  info_.time_ipm1 += timer.Elapsed();
}

// Iterates with the diagonal KKT solver until it converges, stalls or hits its cap, then rewrites
// the status so that outcomes which merely end this phase do not end the whole run.
void LpSolver::RunInitialIPM(IPM& ipm) {
  const Parameters& params = control_.parameters();
  Timer timer;
  KKTSolverDiag kkt(control_, model_);
  if (params.switch_iteration < 0) {
    // The limit grows with the rows and stops at 500: 1000 rows give 1000 / 20 + 10 = 60, and from
    // 9800 rows on it is 500.
    kkt.maxiter(std::min<Int>(model_.rows() / 20 + 10, 500));
    // Where the conjugate residual method never reaches its limit (a few rows), free variables can
    // keep the diagonal solver's iterates circling without a stop of their own: the main phase takes
    // over after kMaxInitialIterations.
    ipm.maxiter(std::min(params.ipm_iteration_limit, kMaxInitialIterations));
  } else {
    // A user-chosen switch point fixes the iteration count instead, and the solver's own limit for
    // the linear systems is left as constructed.
    ipm.maxiter(std::min(params.switch_iteration, params.ipm_iteration_limit));
  }
  ipm.Driver(&kkt, iterate_.get(), &info_);
  switch (info_.status_ipm) {
    // Even an optimal end goes back to not_run, so the basis is still built and the main phase
    // still gets its turn.
    case IPCX_STATUS_optimal:
    case IPCX_STATUS_no_progress: info_.status_ipm = IPCX_STATUS_not_run; break;
    case IPCX_STATUS_iter_limit:
      // Tells the phase's cap from the user's limit. With a limit of 300 and a cap of 100,
      // stopping at iteration 100 lets the run continue; with a limit of 80 the cap is 80 too, and
      // iter_limit stands.
      if (info_.iter < params.ipm_iteration_limit) info_.status_ipm = IPCX_STATUS_not_run;
      break;
    case IPCX_STATUS_failed:
      info_.status_ipm = IPCX_STATUS_not_run;
      // BuildStartingBasis tests errflag, so a value left over from this phase could pass for a
      // failure there.
      info_.errflag = 0;
      break;
    default: break;
  }
  info_.time_ipm1 += timer.Elapsed();
}

// Builds the basis that the main phase and crossover work on. switch_stop ends the run with a
// debug status, before construction if negative and after it if positive; zero carries on.
void LpSolver::BuildStartingBasis() {
  const Parameters& params = control_.parameters();
  if (params.switch_stop < 0) {
    info_.status_ipm = IPCX_STATUS_debug;
    return;
  }
  control_.hLog(" Constructing starting basis.");
  basis_ = std::make_unique<Basis>(control_, model_);
  StartingBasis(iterate_.get(), basis_.get(), &info_);
  // An interrupt or a time limit is a normal stop, so it moves from errflag to the status. Other
  // error flags stay set beside the failed status.
  if (info_.errflag == IPCX_ERROR_user_interrupt) {
    info_.errflag = 0;
    info_.status_ipm = IPCX_STATUS_user_interrupt;
    return;
  }
  if (info_.errflag == IPCX_ERROR_time_limit) {
    info_.errflag = 0;
    info_.status_ipm = IPCX_STATUS_time_limit;
    return;
  }
  if (info_.errflag) {
    info_.status_ipm = IPCX_STATUS_failed;
    return;
  }
  // In a dualized model the rows stand for the user's columns. The swap has to precede the
  // infeasibility test below: an inconsistent row of the dualized model is then reported as dual
  // infeasible, not primal.
  if (model_.dualized()) {
    std::swap(info_.dependent_rows, info_.dependent_cols);
    std::swap(info_.rows_inconsistent, info_.cols_inconsistent);
  }
  if (params.switch_stop > 0) {
    info_.status_ipm = IPCX_STATUS_debug;
    return;
  }
  if (info_.rows_inconsistent)
    info_.status_ipm = IPCX_STATUS_primal_infeas;
  else if (info_.cols_inconsistent)
    info_.status_ipm = IPCX_STATUS_dual_infeas;
}

void LpSolver::RunMainIPM(IPM& ipm) {
  Timer timer;
  KKTSolverBasis kkt(control_, *basis_);
  ipm.PrintHeader();
  // The same IPM object may still carry the lower cap of the first phase, so the full limit is put
  // back.
  ipm.maxiter(control_.parameters().ipm_iteration_limit);
  ipm.Driver(&kkt, iterate_.get(), &info_);
  info_.time_ipm2 = timer.Elapsed();
}

// Turns the final iterate into a complementary point for crossover. Vectors over variables have n
// + m entries, structural columns and slacks together, while y has one per row.
void LpSolver::BuildCrossoverStartingPoint() {
  const Int m = model_.rows(), n = model_.cols();
  x_crossover_.resize(n + m);
  x_crossover_ = 0.0;
  y_crossover_.resize(m);
  y_crossover_ = 0.0;
  z_crossover_.resize(n + m);
  z_crossover_ = 0.0;
  iterate_->DropToComplementarity(x_crossover_, y_crossover_, z_crossover_);
  crossover_weights_.resize(n + m);
  for (Int j = 0; j < n + m; j++) crossover_weights_[j] = iterate_->ScalingFactor(j);
}

// Needs basis_ and the three crossover vectors filled. On success it leaves a basic solution with
// one status per variable; otherwise the vectors and statuses stay empty, while basis_ remains
// available to GetBasis.
void LpSolver::RunCrossover() {
  const Int m = model_.rows(), n = model_.cols();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  basic_statuses_.clear();
  Crossover crossover(control_);
  crossover.PushAll(basis_.get(), x_crossover_, y_crossover_, z_crossover_,
                    crossover_weights_.size() ? Data(crossover_weights_) : nullptr, &info_);
  info_.updates_crossover = crossover.primal_pivots() + crossover.dual_pivots();
  info_.time_crossover = crossover.time_primal() + crossover.time_dual();
  if (info_.status_crossover != IPCX_STATUS_optimal) {
    x_crossover_.resize(0);
    y_crossover_.resize(0);
    z_crossover_.resize(0);
    return;
  }
  // Has to come before the statuses, which are read off the recomputed x and z.
  basis_->ComputeBasicSolution(x_crossover_, y_crossover_, z_crossover_);
  basic_statuses_.resize(n + m);
  for (Int j = 0; j < n + m; j++) {
    if (basis_->IsBasic(j)) {
      basic_statuses_[j] = IPCX_basic;
    } else if (lb[j] == ub[j]) {
      // With equal bounds the sign of z chooses the side: z = 2 gives the lower bound, z = -1 the
      // upper.
      basic_statuses_[j] = z_crossover_[j] >= 0.0 ? IPCX_nonbasic_lb : IPCX_nonbasic_ub;
    } else if (x_crossover_[j] == lb[j]) {
      basic_statuses_[j] = IPCX_nonbasic_lb;
    } else if (x_crossover_[j] == ub[j]) {
      basic_statuses_[j] = IPCX_nonbasic_ub;
    } else {
      // Nonbasic but on neither bound, such as a free variable resting at zero.
      basic_statuses_[j] = IPCX_superbasic;
    }
  }
  control_.Debug(1, "Bound violation of basic solution: " + Sci(PrimalInfeasibility(model_, x_crossover_)));
  control_.Debug(1, "Dual sign violation of basic solution: " +
                        Sci(DualInfeasibility(model_, x_crossover_, z_crossover_)));
  control_.Debug(1, "Minimum singular value of basis matrix: " + Sci(basis_->MinSingularValue()));
  model_.EvaluateBasicSolution(x_crossover_, y_crossover_, z_crossover_, basic_statuses_, &info_);
  // The solution is kept when it misses a tolerance; only its status drops to imprecise, which
  // Solve still counts as solved.
  if (info_.primal_infeas > control_.parameters().crossover_primal_feasibility_tolerance ||
      info_.dual_infeas > control_.parameters().crossover_dual_feasibility_tolerance)
    info_.status_crossover = IPCX_STATUS_imprecise;
}

// Returns an error only for an unusable starting point. A return of 0 does not mean that crossover
// succeeded; that is told by info_.status_crossover.
Int LpSolver::CrossoverFromStartingPoint(const double* x_start, const double* slack_start, const double* y_start,
                                         const double* z_start) {
  const Int m = model_.rows(), n = model_.cols();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  ClearSolution();
  control_.hLog("Crossover from starting point\n");
  x_crossover_.resize(n + m);
  x_crossover_ = 0.0;
  y_crossover_.resize(m);
  y_crossover_ = 0.0;
  z_crossover_.resize(n + m);
  z_crossover_ = 0.0;
  // Empty weights make RunCrossover pass a null pointer, as there is no iterate to take scaling
  // factors from.
  crossover_weights_.resize(0);
  model_.PresolveStartingPoint(x_start, slack_start, y_start, z_start, x_crossover_, y_crossover_, z_crossover_);
  for (Int j = 0; j < n + m; j++) {
    const double x = x_crossover_[j], z = z_crossover_[j];
    // The point must lie within its bounds and be exactly complementary. For bounds 0 and 10, x =
    // 3 with z = 0.5 is rejected, while x = 3 with z = 0 or x = 0 with z = 0.5 is accepted.
    if (x < lb[j] || x > ub[j] || (z > 0.0 && x != lb[j]) || (z < 0.0 && x != ub[j])) {
      x_crossover_.resize(0);
      y_crossover_.resize(0);
      z_crossover_.resize(0);
      return IPCX_ERROR_invalid_vector;
    }
  }
  basis_ = std::make_unique<Basis>(control_, model_);
  if (control_.parameters().crash_basis) {
    Timer timer;
    const SparseMatrix& AI = model_.AI();
    Vector weights(n + m);
    for (Int j = 0; j < n + m; j++) {
      if (lb[j] == ub[j]) {
        weights[j] = 0.0;
      } else if (!IsFinite(lb[j]) && !IsFinite(ub[j])) {
        weights[j] = INFINITY;
      } else if (z_crossover_[j] == 0.0) {
        // Sparser columns weigh more, and m is added for a value strictly between its bounds. With
        // m = 100 and 3 entries, the weight is 98 at a bound and 198 between bounds.
        weights[j] = m - (AI.end(j) - AI.begin(j)) + 1;
        if (x_crossover_[j] != lb[j] && x_crossover_[j] != ub[j]) weights[j] += m;
      } else {
        weights[j] = 0.0;
      }
    }
    basis_->ConstructBasisFromWeights(Data(weights), &info_);
    info_.time_starting_basis += timer.Elapsed();
    if (info_.errflag) {
      ClearSolution();
      return 0;
    }
  }
  RunCrossover();
  return 0;
}

// All or nothing: a rejected point is cleared again, so the next Solve computes its own, because
// RunIPM goes by the size of x_start_.
Int LpSolver::LoadIPMStartingPoint(const double* x, const double* xl, const double* xu, const double* slack,
                                   const double* y, const double* zl, const double* zu) {
  const Int m = model_.rows(), n = model_.cols();
  x_start_.resize(n + m);
  x_start_ = 0.0;
  xl_start_.resize(n + m);
  xl_start_ = 0.0;
  xu_start_.resize(n + m);
  xu_start_ = 0.0;
  y_start_.resize(m);
  y_start_ = 0.0;
  zl_start_.resize(n + m);
  zl_start_ = 0.0;
  zu_start_.resize(n + m);
  zu_start_ = 0.0;
  const Int errflag = model_.PresolveIPMStartingPoint(x, xl, xu, slack, y, zl, zu, x_start_, xl_start_, xu_start_,
                                                      y_start_, zl_start_, zu_start_);
  if (errflag)
    ClearIPMStartingPoint();
  else
    MakeIPMStartingPointValid();
  return errflag;
}

// Fills in zeros so that the slack and dual of every finite bound are nonzero. mu is the mean
// product over pairs that are already positive, or 1 if there are none: pairs (2, 0.5) and (1, 3)
// give (1 + 3) / 2 = 2.
void LpSolver::MakeIPMStartingPointValid() {
  const Int ntot = model_.rows() + model_.cols();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  double mu = 0;
  Int num_finite = 0;
  for (Int j = 0; j < ntot; j++) {
    if (xl_start_[j] > 0 && zl_start_[j] > 0) {
      mu += xl_start_[j] * zl_start_[j];
      num_finite++;
    }
    if (xu_start_[j] > 0 && zu_start_[j] > 0) {
      mu += xu_start_[j] * zu_start_[j];
      num_finite++;
    }
  }
  mu = num_finite ? mu / num_finite : 1.0;
  // Completes a pair so that its product is mu. For mu = 2, (0, 4) becomes (0.5, 4) and (0, 0)
  // becomes about (1.414, 1.414); a pair without zeros is left alone, even if its product is far
  // from mu.
  auto fix_pair = [mu](double& x, double& z) {
    if (x == 0.0 && z == 0.0) {
      x = z = std::sqrt(mu);
    } else if (x == 0.0) {
      x = mu / z;
    } else if (z == 0.0) {
      z = mu / x;
    }
  };
  for (Int j = 0; j < ntot; j++) {
    if (IsFinite(lb[j])) fix_pair(xl_start_[j], zl_start_[j]);
    if (IsFinite(ub[j])) fix_pair(xu_start_[j], zu_start_[j]);
  }
}

// Also works after a run that stopped early, since iterate_ exists from the start of the
// interior-point part; returns -1 without one.
Int LpSolver::GetInteriorSolution(double* x, double* xl, double* xu, double* slack, double* y, double* zl,
                                  double* zu) const {
  if (!iterate_) return -1;
  model_.PostsolveInteriorSolution(iterate_->x(), iterate_->xl(), iterate_->xu(), iterate_->y(), iterate_->zl(),
                                   iterate_->zu(), x, xl, xu, slack, y, zl, zu);
  return 0;
}

Int LpSolver::GetBasicSolution(double* x, double* slack, double* y, double* z, Int* cbasis, Int* vbasis) const {
  if (basic_statuses_.empty()) return -1;
  model_.PostsolveBasicSolution(x_crossover_, y_crossover_, z_crossover_, basic_statuses_, x, slack, y, z);
  model_.PostsolveBasis(basic_statuses_, cbasis, vbasis);
  return 0;
}

// Copies the iterate in the solver's own space, without postsolve, so the arrays need rows + cols
// entries of model() (rows for y). Null outputs are skipped.
Int LpSolver::GetIterate(double* x, double* y, double* zl, double* zu, double* xl, double* xu) const {
  if (!iterate_) return -1;
  auto copy = [](const Vector& v, double* out) {
    if (out) std::copy(std::begin(v), std::end(v), out);
  };
  copy(iterate_->x(), x);
  copy(iterate_->y(), y);
  copy(iterate_->zl(), zl);
  copy(iterate_->zu(), zu);
  copy(iterate_->xl(), xl);
  copy(iterate_->xu(), xu);
  return 0;
}

Int LpSolver::GetBasis(Int* cbasis, Int* vbasis) const {
  if (!basis_) return -1;
  // Statuses from crossover take precedence. Without them, nonbasic variables are placed by their
  // bounds alone, the lower first, and those with no finite bound become superbasic.
  if (!basic_statuses_.empty()) {
    model_.PostsolveBasis(basic_statuses_, cbasis, vbasis);
    return 0;
  }
  const Int ntot = model_.rows() + model_.cols();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  std::vector<Int> statuses(ntot);
  for (Int j = 0; j < ntot; j++) {
    if (basis_->IsBasic(j))
      statuses[j] = IPCX_basic;
    else if (IsFinite(lb[j]))
      statuses[j] = IPCX_nonbasic_lb;
    else if (IsFinite(ub[j]))
      statuses[j] = IPCX_nonbasic_ub;
    else
      statuses[j] = IPCX_superbasic;
  }
  model_.PostsolveBasis(statuses, cbasis, vbasis);
  return 0;
}

Int LpSolver::GetKKTMatrix(Int* AIp, Int* AIi, double* AIx, double* g) const {
  if (!iterate_) return -1;
  const SparseMatrix& AI = model_.AI();
  const Int ntot = model_.rows() + model_.cols();
  // The matrix is copied only if all three arrays are given, with room for rows + cols + 1
  // pointers and AI.entries() entries; g is independent of them.
  if (AIp && AIi && AIx) {
    std::copy(AI.colptr(), AI.colptr() + ntot + 1, AIp);
    std::copy(AI.rowidx(), AI.rowidx() + AI.entries(), AIi);
    std::copy(AI.values(), AI.values() + AI.entries(), AIx);
  }
  if (g) {
    for (Int j = 0; j < ntot; j++) {
      // Diagonal term per variable: zl = 2, xl = 0.5, zu = 1, xu = 4 give 4 + 0.25 = 4.25. Free
      // and implied variables get 0, fixed ones infinity.
      if (iterate_->is_free(j) || iterate_->is_implied(j))
        g[j] = 0.0;
      else if (iterate_->is_fixed(j))
        g[j] = INFINITY;
      else
        g[j] = iterate_->zl(j) / iterate_->xl(j) + iterate_->zu(j) / iterate_->xu(j);
    }
  }
  return 0;
}

Int LpSolver::SymbolicInvert(Int* rowcounts, Int* colcounts) const {
  if (!basis_) return -1;
  basis_->SymbolicInvert(rowcounts, colcounts);
  return 0;
}

void LpSolver::PrintSummary() {
  const Parameters& params = control_.parameters();
  if (!params.timeless_log) control_.hLog("Runtime = " + Format(control_.Elapsed(), 0, 2, ios_base::fixed) + " sec ");
  control_.hLog("Status interior point solve = " + StatusString(info_.status_ipm));
  control_.hLog("Status crossover = " + StatusString(info_.status_crossover));
  // Objective and residuals are printed only for statuses that come with a usable solution; the
  // absolute gap keeps its sign.
  if (info_.status_ipm == IPCX_STATUS_optimal || info_.status_ipm == IPCX_STATUS_imprecise) {
    control_.hLog("Objective value = " + Format(info_.pobjval, 0, 8, ios_base::fixed));
    control_.hLog("Interior solution primal residual : abs = " + Sci(info_.abs_presidual) +
                  ";   rel = " + Sci(info_.rel_presidual));
    control_.hLog("Interior solution dual residual   : abs = " + Sci(info_.abs_dresidual) +
                  ";   rel = " + Sci(info_.rel_dresidual));
    control_.hLog("Interior solution objective gap   : abs = " + Sci(info_.pobjval - info_.dobjval) +
                  ";   rel = " + Sci(info_.rel_objgap));
  }
  if (info_.status_crossover == IPCX_STATUS_optimal || info_.status_crossover == IPCX_STATUS_imprecise) {
    control_.hLog("Basic solution primal infeasibility: " + Sci(info_.primal_infeas));
    control_.hLog("Basic solution dual infeasibility: " + Sci(info_.dual_infeas));
  }
}

}  // namespace ipcx
