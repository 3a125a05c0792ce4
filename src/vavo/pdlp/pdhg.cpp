/*
 * Solves an LP by restarted Halpern PDHG, a first-order method that alternates matrix products and
 * projections. The stages build on each other: setup, preprocessLp for a form with equality rows
 * ahead of >= rows, scaleProblem, solve, unscaleSolution, and postprocess, which maps the point
 * back to the caller's rows and signs. solve works in blocks of 40 steps; after a block it
 * measures the fixed-point error, may raise the norm estimate, checks convergence, and then stops,
 * restarts or goes on. The step sizes follow from eta and the primal weight, which a restart can
 * rebalance.
 */
#include "vavo/pdlp/pdhg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/pdlp/linalg.hpp"
#include "vavo/pdlp/pdlp_check.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMaxFinite = std::numeric_limits<double>::max();
constexpr int kProgressStart = 1 << 20;
// The end of a run whose objectives lie apart (below): from 2^16 steps on, after the last half of the
// steps apart by this factor.
constexpr int kApartStart = 1 << 16;
constexpr double kApart = 1e9;

// A lower bound of -inf or an upper bound of +inf counts as absent. A bound of 1e25 is a real one
// here, whereas formulateLP_hg cuts off at 1e20.
bool finiteLower(double l) { return l >= -kMaxFinite; }
bool finiteUpper(double u) { return u <= kMaxFinite; }

std::string num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%f", v);
  return b;
}
}  // namespace

const char* terminationStatusText(TerminationStatus s) {
  // Indexed by the enum's numeric value, so the texts have to keep the enum's order; a value past
  // 6 reads UNKNOWN.
  static const char* const t[] = {"Not set", "Optimal", "Infeasible", "Unbounded", "Maxiter", "Timeout", "Error"};
  const int i = static_cast<int>(s);
  return i >= 0 && i <= 6 ? t[i] : "UNKNOWN";
}
// The worst of the four measures that checkConvergence tests, on the scale of the tolerance: a
// primal residual of 0.02 with a right-hand side norm of 99 counts as 0.02 / 100 = 2e-4. solve
// follows it to see whether a run still improves.
double SolverResults::error(double rhs_norm, double cost_norm) const {
  return std::max({primal_feasibility / (1.0 + rhs_norm), dual_feasibility / (1.0 + cost_norm), relative_obj_gap,
                   largest_violation});
}

const char* restartStrategyText(RestartStrategy s) {
  static const char* const t[] = {"None", "Fixed", "Adaptive"};
  const int i = static_cast<int>(s);
  return i >= 0 && i <= 2 ? t[i] : "UNKNOWN";
}
const char* stepSizeStrategyText(StepSizeStrategy s) {
  static const char* const t[] = {"Fixed", "Adaptive", "Malitsky-Pock", "PID"};
  const int i = static_cast<int>(s);
  return i >= 0 && i <= 3 ? t[i] : "UNKNOWN";
}

void PrimalDualParams::initialise() {
  // Resetting to the defaults would lose pid_integral_decay, so it is carried across.
  const double decay = pid_integral_decay;
  *this = PrimalDualParams();
  pid_integral_decay = decay;
  log_options.clear();
  malitsky_pock_params.initialise();
  adaptive_linesearch_params.initialise();
}

PDLPSolver::PDLPSolver() { best_balance_ = kInf; }

void PDLPSolver::setup(const HgOptions& options, HgTimer& timer) {
  logger_.initialise(options.log_dev_level, options.log_options, &timer);
  logger_.printHeader();
  timer_ = &timer;
  hgLogUser(options.log_options, HgLogType::kInfo, "Using DaVIVU first order PDLP solver on a %s\n",
            "CPU: performance may be disappointing!");
  // Has to come before the assignments below, which it would wipe; it also clears log_options, so
  // these are set again afterwards.
  params_.initialise();
  params_.tolerance = options.kkt_tolerance != 1e-7 ? options.kkt_tolerance : options.pdlp_optimality_tolerance;
  params_.max_iterations = options.pdlp_iteration_limit;
  params_.time_limit = options.time_limit;
  if (!(options.pdlp_off_flags & 1)) {
    // The scaling mode is a bit set: 5 selects Ruiz (1) and Pock-Chambolle (4) without the 2-norm
    // scaling (2).
    params_.use_ruiz_scaling = options.pdlp_scaling_mode & 1;
    params_.use_l2_scaling = options.pdlp_scaling_mode & 2;
    params_.use_pc_scaling = options.pdlp_scaling_mode & 4;
  }
  params_.use_halpern = true;
  params_.restart_strategy = RestartStrategy::ADAPTIVE_RESTART;
  params_.ruiz_iterations = options.pdlp_ruiz_iterations;
  if ((options.pdlp_off_flags & 2) || options.pdlp_restart_strategy != 3)
    logger_.info("DaVIVU uses Halpern restart only; ignoring pdlp_restart_strategy and restart-off feature flag.");
  if (options.pdlp_step_size_strategy == 3) {
    params_.step_size_strategy = StepSizeStrategy::PID;
  } else if (options.pdlp_step_size_strategy == 0) {
    params_.step_size_strategy = StepSizeStrategy::FIXED;
  } else {
    logger_.info(
        "DaVIVU only supports pdlp_step_size_strategy in {0: fixed, 3: PID}; using PID for unsupported values.");
    params_.step_size_strategy = StepSizeStrategy::PID;
  }
  scaling_.setParams(&params_);
  restart_scheme_.setParams(&params_);
  params_.log_options = options.log_options;
  logger_.printParams(params_);
}

// Builds lp_ as a minimisation with the equality rows first and a slack column for each two-sided
// or free row: 2 <= x0 + x1 <= 5 becomes x0 + x1 - s = 0 with 2 <= s <= 5. input_lp_ must be set;
// the LP it points to is left unchanged.
void PDLPSolver::preprocessLp() {
  logger_.detailed("Preprocessing LP using zpdh formulation (slack variables for bounds)...");
  const HgLp& in = *input_lp_;
  const int m = in.num_row_, n = in.num_col_;
  if (in.a_matrix_.isRowwise()) logger_.info("Original LP matrix must be in column-wise format,");
  // A maximisation is solved as the minimisation of the negated objective.
  objective_sense_ = in.sense_ == ObjSense::kMinimize ? 1 : -1;
  lp_.offset_ = objective_sense_ * in.offset_;
  lp_.sense_ = ObjSense::kMinimize;
  constraint_types_.resize(m);
  int numEqBlock = 0, numSlack = 0;
  for (int i = 0; i < m; ++i) {
    const double lo = in.row_lower_[i], up = in.row_upper_[i];
    const bool hl = finiteLower(lo), hu = finiteUpper(up);
    ConstraintType t;
    if (hl && hu) t = lo == up ? ConstraintType::EQ : ConstraintType::BOUND;
    else if (hl) t = ConstraintType::GEQ;
    else if (hu) t = ConstraintType::LEQ;
    else t = ConstraintType::FREE;
    constraint_types_[i] = t;
    if (t == ConstraintType::EQ || t == ConstraintType::BOUND || t == ConstraintType::FREE) ++numEqBlock;
    if (t == ConstraintType::BOUND || t == ConstraintType::FREE) ++numSlack;
  }
  input_num_col_ = n;
  lp_.num_col_ = n + numSlack;
  lp_.num_row_ = m;
  constraint_new_idx_.resize(m);
  is_equality_row_.assign(m, false);
  lp_.col_cost_.resize(n + numSlack);
  lp_.col_lower_.resize(n + numSlack);
  lp_.col_upper_.resize(n + numSlack);
  lp_.row_lower_.resize(m);
  lp_.row_upper_.resize(m);
  // Counting the equality block beforehand lets one pass number both blocks: kinds GEQ, EQ, BOUND
  // have a block of 2 and get the numbers 2, 0, 1.
  int eqNext = 0, ineqNext = numEqBlock;
  for (int i = 0; i < m; ++i) {
    const ConstraintType t = constraint_types_[i];
    const bool eqBlock = t == ConstraintType::EQ || t == ConstraintType::BOUND || t == ConstraintType::FREE;
    constraint_new_idx_[i] = eqBlock ? eqNext++ : ineqNext++;
    is_equality_row_[constraint_new_idx_[i]] = eqBlock;
  }
  for (int j = 0; j < n; ++j) {
    lp_.col_cost_[j] = objective_sense_ * in.col_cost_[j];
    lp_.col_lower_[j] = in.col_lower_[j];
    lp_.col_upper_[j] = in.col_upper_[j];
  }
  // Slacks are numbered in the caller's row order, and the loop that adds their matrix columns
  // repeats that order; both must change together.
  int k = n;
  for (int i = 0; i < m; ++i) {
    const ConstraintType t = constraint_types_[i];
    const int r = constraint_new_idx_[i];
    if (t == ConstraintType::BOUND || t == ConstraintType::FREE) {
      lp_.col_cost_[k] = 0.0;
      lp_.col_lower_[k] = in.row_lower_[i];
      lp_.col_upper_[k] = in.row_upper_[i];
      ++k;
    }
    // row_lower_ ends up holding the right-hand side of all rows, which the norm, the residuals
    // and the dual objective rely on. A LEQ row is negated: x <= 3 becomes -x >= -3, matched by
    // the sign flip of its entries below.
    switch (t) {
      case ConstraintType::EQ: lp_.row_lower_[r] = in.row_lower_[i]; lp_.row_upper_[r] = in.row_upper_[i]; break;
      case ConstraintType::BOUND:
      case ConstraintType::FREE: lp_.row_lower_[r] = lp_.row_upper_[r] = 0.0; break;
      case ConstraintType::GEQ: lp_.row_lower_[r] = in.row_lower_[i]; lp_.row_upper_[r] = kInf; break;
      case ConstraintType::LEQ: lp_.row_lower_[r] = -in.row_upper_[i]; lp_.row_upper_[r] = kInf; break;
    }
  }
  HgSparseMatrix a = in.a_matrix_;
  a.ensureColwise();
  HgSparseMatrix& pa = lp_.a_matrix_;
  pa.clear();
  pa.format_ = MatrixFormat::kColwise;
  pa.num_col_ = lp_.num_col_;
  pa.num_row_ = m;
  pa.start_.assign(lp_.num_col_ + 1, 0);
  pa.index_.clear();
  pa.value_.clear();
  pa.index_.reserve(a.numNz() + numSlack);
  pa.value_.reserve(a.numNz() + numSlack);
  std::vector<std::pair<int, double>> col;
  for (int j = 0; j < n; ++j) {
    col.clear();
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) {
      const int i = a.index_[e];
      const double v = constraint_types_[i] == ConstraintType::LEQ ? -a.value_[e] : a.value_[e];
      col.emplace_back(constraint_new_idx_[i], v);
    }
    // A column can mix rows of both blocks, so the new numbers may come out of order.
    std::sort(col.begin(), col.end());
    for (auto [r, v] : col) {
      pa.index_.push_back(r);
      pa.value_.push_back(v);
    }
    pa.start_[j + 1] = static_cast<int>(pa.index_.size());
  }
  k = n;
  for (int i = 0; i < m; ++i)
    if (constraint_types_[i] == ConstraintType::BOUND || constraint_types_[i] == ConstraintType::FREE) {
      pa.index_.push_back(constraint_new_idx_[i]);
      pa.value_.push_back(-1.0);
      pa.start_[k + 1] = static_cast<int>(pa.index_.size());
      ++k;
    }
  num_eq_rows_ = numEqBlock;
  // Taken before scaleProblem changes lp_, because the tolerances and the first primal weight are
  // relative to the unscaled data.
  unscaled_cost_norm_ = linalg::computeCostNorm(lp_, 2.0);
  unscaled_rhs_norm_ = linalg::computeRhsNorm(lp_, 2.0);
  logger_.detailed("Preprocessing complete. New dimensions: " + std::to_string(lp_.num_row_) + " rows, " +
                   std::to_string(lp_.num_col_) + " cols.");
  logger_.detailed("Unscaled norms: ||c|| = " + num(unscaled_cost_norm_) + ", ||b|| = " + num(unscaled_rhs_norm_));
  printConstraintInfo();
}

void PDLPSolver::printConstraintInfo() const {
  if (!input_lp_ || logger_.logLevel() < 2) return;
  const HgLp& in = *input_lp_;
  // Slots here are equality, >=, <=, two-sided, free. colKinds uses another order: fixed, boxed,
  // lower only, upper only, free.
  int rows[5] = {0, 0, 0, 0, 0};
  for (int i = 0; i < in.num_row_; ++i) {
    const bool hl = finiteLower(in.row_lower_[i]), hu = finiteUpper(in.row_upper_[i]);
    if (hl && hu) ++rows[in.row_lower_[i] == in.row_upper_[i] ? 0 : 3];
    else if (hl) ++rows[1];
    else if (hu) ++rows[2];
    else ++rows[4];
  }
  auto colKinds = [](const HgLp& lp, int* c) {
    for (int j = 0; j < lp.num_col_; ++j) {
      const bool hl = finiteLower(lp.col_lower_[j]), hu = finiteUpper(lp.col_upper_[j]);
      if (hl && hu) ++c[lp.col_lower_[j] == lp.col_upper_[j] ? 0 : 1];
      else if (hl) ++c[2];
      else if (hu) ++c[3];
      else ++c[4];
    }
  };
  int before[5] = {0, 0, 0, 0, 0}, after[5] = {0, 0, 0, 0, 0};
  colKinds(in, before);
  colKinds(lp_, after);
  auto s = [](int v) { return std::to_string(v); };
  logger_.detailed("=== BEFORE PREPROCESSING ===");
  logger_.detailed("Rows: " + s(in.num_row_) + ", Cols: " + s(in.num_col_));
  logger_.detailed("Constraint types:");
  logger_.detailed("  Equality constraints (=): " + s(rows[0]));
  logger_.detailed("  One-sided inequality (>=): " + s(rows[1]));
  logger_.detailed("  One-sided inequality (<=): " + s(rows[2]));
  logger_.detailed("  Two-sided inequality: " + s(rows[3]));
  logger_.detailed("  Free constraints: " + s(rows[4]));
  logger_.detailed("Variable bound types:");
  logger_.detailed("  Fixed variables (l = u): " + s(before[0]));
  logger_.detailed("  Boxed variables (l <= x <= u): " + s(before[1]));
  logger_.detailed("  Lower bounded only (l <= x): " + s(before[2]));
  logger_.detailed("  Upper bounded only (x <= u): " + s(before[3]));
  logger_.detailed("  Free variables: " + s(before[4]));
  logger_.detailed("=== AFTER PREPROCESSING ===");
  logger_.detailed("Rows: " + s(lp_.num_row_) + ", Cols: " + s(lp_.num_col_));
  logger_.detailed("Equality rows (first " + s(num_eq_rows_) + " rows)");
  logger_.detailed("Inequality rows (remaining " + s(lp_.num_row_ - num_eq_rows_) + " rows)");
  logger_.detailed("Slack variables added: " + s(lp_.num_col_ - in.num_col_));
  logger_.detailed("Processed variable bound types:");
  logger_.detailed("  Fixed variables: " + s(after[0]));
  logger_.detailed("  Boxed variables: " + s(after[1]));
  logger_.detailed("  Lower bounded only: " + s(after[2]));
  logger_.detailed("  Upper bounded only: " + s(after[3]));
  logger_.detailed("  Free variables: " + s(after[4]));
}

void PDLPSolver::scaleProblem() {
  scaling_.scaleProblem(lp_, [this]() { return timeLimitReached(); });
}

bool PDLPSolver::timeLimitReached() const { return timer_ && timer_->read(timer_->run_clock) > params_.time_limit; }

// Sizes the work vectors for lp_, slacks included, so preprocessLp must have run; assign also
// clears what an earlier solve left. The projection residuals count as invalid until a major step
// fills them.
void PDLPSolver::initialize() {
  const size_t n = lp_.num_col_, m = lp_.num_row_;
  for (auto* v : {&x_current_, &x_next_, &x_sum_, &x_avg_, &x_reflect_, &x_anchor_, &ATy_current_, &ATy_avg_,
                  &dSlackPos_, &dSlackNeg_, &dSlackPosAvg_, &dSlackNegAvg_, &x_proj_residual_, &scratch_n_,
                  &scratch_n2_})
    v->assign(n, 0.0);
  for (auto* v : {&y_current_, &y_next_, &y_sum_, &y_avg_, &y_reflect_, &y_anchor_, &Ax_current_, &Ax_reflect_,
                  &Ax_avg_, &scratch_m_})
    v->assign(m, 0.0);
  sum_weights_ = 0;
  inner_iterations_ = 0;
  x_proj_residual_valid_ = false;
}

// Largest eigenvalue of A A' by twenty power passes from the ones vector. The estimate can lie
// below the norm (close leading eigenvalues, sc50b scaled: 0.926 against 0.996; a start orthogonal to
// the leading eigenvector, rows x0 >= 4 and x0 <= 3 of a column of their own): the blocks raise it
// from the steps (raiseNormEstimate). A matrix that annihilates the start has no norm to estimate.
double PDLPSolver::powerMethod() {
  const int n = lp_.num_col_, m = lp_.num_row_;
  if (n == 0 || m == 0) return 1.0;
  hgLogDev(params_.log_options, HgLogType::kInfo, "Power method: %s\n", "Zpdh-C");
  std::vector<double> q(m, 1.0), u(n), v(m), w(n);
  const bool table = logger_.logLevel() >= 3;
  if (table) hgLogUser(params_.log_options, HgLogType::kInfo, "It       lambda   dl_lambda\n");
  double lambda = 0, previous = 0;
  for (int j = 0; j < 20; ++j) {
    // A spent limit ends the run at the first step: the estimate so far is enough for the start's check.
    if (j > 0 && timeLimitReached()) break;
    linalg::aTy(lp_, q, u);
    linalg::ax(lp_, u, v);
    const double nv = linalg::norm2(v);
    if (nv == 0.0) return 1.0;
    for (double& e : v) e /= nv;
    // v now has unit length, so |A'v|^2 is the Rayleigh quotient of A A'. For a matrix with the
    // single entry 3, q = 1 gives u = 3 and v = 9, scaled to 1, then w = 3 and lambda = 9.
    linalg::aTy(lp_, v, w);
    lambda = linalg::vectorNormSquared(w);
    q.swap(v);
    if (table)
      hgLogUser(params_.log_options, HgLogType::kInfo, "%2d %12.6g %11.4g\n", j, lambda, std::fabs(lambda - previous));
    previous = lambda;
  }
  return lambda;
}

void PDLPSolver::initializeStepSizes() {
  // The added ones keep the weight finite and positive when a norm is 0. Norms of 9 for the costs
  // and 4 for the right-hand side give omega = 10 / 5 = 2.
  const double omega0 = (unscaled_cost_norm_ + 1.0) / (unscaled_rhs_norm_ + 1.0);
  params_.omega = primal_weight_ = omega0;
  if (params_.step_size_strategy != StepSizeStrategy::FIXED && params_.step_size_strategy != StepSizeStrategy::PID) {
    logger_.info("DaVIVU only supports fixed/PID step size; falling back to fixed.");
    params_.step_size_strategy = StepSizeStrategy::FIXED;
  }
  power_method_lambda_ = powerMethod();
  // The product of the two steps is eta^2, so product times lambda is 0.998^2 = 0.996, just under
  // the 1 that PDHG needs. With lambda = 4 and omega = 2, eta is 0.499, the primal step 0.2495 and
  // the dual step 0.998.
  params_.eta = 0.998 / std::sqrt(power_method_lambda_);
  primal_step_size_ = params_.eta / omega0;
  dual_step_size_ = params_.eta * omega0;
  hgLogDev(params_.log_options, HgLogType::kInfo,
           "Initial step sizes from power method lambda = %g: primal step= %g; dual step = %g, eta = %g, omega = %g\n",
           power_method_lambda_, primal_step_size_, dual_step_size_, params_.eta, omega0);
}

// One Halpern step: a PDHG step, its reflection, and a pull towards the anchor. ATy_current_ must
// match y_current_ on entry, and the step restores that before it ends. A major step also stores
// the plain PDHG images x_next_ and y_next_, which the checks, the average and the restarts use.
void PDLPSolver::performHalpernPdhgStep(bool major, int k) {
  const int n = lp_.num_col_, m = lp_.num_row_;
  // k counts within a block and inner_iterations_ the steps of earlier blocks since the restart.
  // Step t leaves the anchor a weight of 1 / (t + 1): one half at step 1, 1/41 at step 40.
  const double t = inner_iterations_ + k, lambda = t / (t + 1.0);
  const double tau = primal_step_size_, sigma = dual_step_size_, rho = params_.reflection_weight;
  const double* c = lp_.col_cost_.data();
  const double* l = lp_.col_lower_.data();
  const double* u = lp_.col_upper_.data();
  if (major && static_cast<int>(x_proj_residual_.size()) != n) x_proj_residual_.resize(n);
  for (int j = 0; j < n; ++j) {
    const double xj = x_current_[j];
    const double xhat = xj - tau * (c[j] - ATy_current_[j]);
    const double xp = std::max(std::min(xhat, u[j]), l[j]);
    x_reflect_[j] = 2.0 * xp - xj;
    if (major) {
      x_next_[j] = xp;
      // What the clamp added, per unit of step, is the reduced cost held by a bound: positive at
      // the lower, negative at the upper, 0 between. From x = 0 with l = 0, cost 2, A'y = 0 and
      // tau = 0.5, xhat is -1, xp is 0 and the residual is 1 / 0.5 = 2.
      x_proj_residual_[j] = (xp - xhat) / tau;
    }
  }
  if (major) x_proj_residual_valid_ = true;
  linalg::ax(lp_, x_reflect_, Ax_reflect_);
  const double* rl = lp_.row_lower_.data();
  const double* ru = lp_.row_upper_.data();
  for (int i = 0; i < m; ++i) {
    const double yi = y_current_[i];
    // For an equality with right-hand side b this comes to y + sigma (b - Ax); with ru infinite it
    // is max(0, y + sigma (rl - Ax)), so yp of a >= row is not negative. With y = 0, sigma = 0.5,
    // Ax = 1 and rl = 3, w is -1, p is -3 and yp is 1.
    const double w = yi / sigma - Ax_reflect_[i];
    const double p = std::max(std::min(w, -rl[i]), -ru[i]);
    const double yp = sigma * (w - p);
    y_reflect_[i] = 2.0 * yp - yi;
    if (major) y_next_[i] = yp;
  }
  // rho first blends the old iterate with its reflection; the anchor's share is added to that
  // blend.
  for (int j = 0; j < n; ++j)
    x_current_[j] = lambda * ((1.0 - rho) * x_current_[j] + rho * x_reflect_[j]) + (1.0 - lambda) * x_anchor_[j];
  for (int i = 0; i < m; ++i)
    y_current_[i] = lambda * ((1.0 - rho) * y_current_[i] + rho * y_reflect_[i]) + (1.0 - lambda) * y_anchor_[i];
  // The next step reads this product, so it has to follow the change of y_current_. Ax_current_ is
  // not refreshed here; the convergence check computes the product for the point it tests.
  linalg::aTy(lp_, y_current_, ATy_current_);
  if (major) {
    // The average is over the PDHG images of the major steps since the last restart.
    for (int j = 0; j < n; ++j) x_sum_[j] += x_next_[j];
    for (int i = 0; i < m; ++i) y_sum_[i] += y_next_[i];
    sum_weights_ += 1.0;
  }
}

// x and y bring the start in lp_'s scaled form, slacks included, and take the result away, also
// when the run ends without an optimum. The limits are looked at between blocks of 40 steps, so a
// limit of 100 iterations runs 120.
void PDLPSolver::solve(std::vector<double>& x, std::vector<double>& y) {
  initializeStepSizes();
  initialize();
  best_balance_ = kInf;
  best_primal_weight_ = primal_weight_;
  restart_scheme_.setParams(&params_);
  restart_scheme_.initialize(results_);
  x_current_ = x;
  y_current_ = y;
  if (params_.use_halpern) {
    x_anchor_ = x_current_;
    y_anchor_ = y_current_;
    inner_iterations_ = 0;
  }
  linalg::projectBounds(lp_, x_current_);
  linalg::ax(lp_, x_current_, Ax_current_);
  linalg::aTy(lp_, y_current_, ATy_current_);
  total_iterations_ = 0;
  // Until a step has run, the last iterate is the projected start.
  x_next_ = x_current_;
  y_next_ = y_current_;
  TerminationStatus status = TerminationStatus::NOT_SET;
  if (runConvergenceCheck(0, x, y, status)) return solveReturn(status);
  // Infinite, so that the rising-error test in checkRestartCriteria cannot fire at the first check
  // after a restart.
  double previous_error = kInf;
  bool restarted = false;
  int progress_iteration = 0, stalled_windows = 0, apart_since = -1;
  int window_checks = 0;
  double window_log_error = 0, best_window_error = kInf;
  while (total_iterations_ < params_.max_iterations) {
    if (timer_ && timer_->read(timer_->run_clock) > params_.time_limit) {
      logger_.info("Time limit reached.");
      // x_next_ is the last PDHG image and lies within the column bounds; x_current_ is a blend
      // with a reflection and may lie outside them.
      x = x_next_;
      y = y_next_;
      return solveReturn(TerminationStatus::TIMEOUT);
    }
    performHalpernPdhgStep(true, 1);
    // In the first block after a restart the error of step 1 becomes the reference for the decay
    // tests. It has to be taken here, because the next step overwrites the reflected points it is
    // computed from.
    if (restarted) restart_fixed_point_error_ = current_fixed_point_error_ = computeFixedPointError();
    for (int k = 2; k <= 39; ++k) performHalpernPdhgStep(false, k);
    performHalpernPdhgStep(true, 40);
    current_fixed_point_error_ = computeFixedPointError();
    // Reads the differences that computeFixedPointError has just left in the scratch vectors, so
    // the two calls belong together.
    raiseNormEstimate();
    inner_iterations_ += 40;
    total_iterations_ += 40;
    if (runConvergenceCheck(total_iterations_, x, y, status)) return solveReturn(status);
    // The objectives of a check nine orders of magnitude apart, or beyond 1e9 on either side of zero
    // (their gap then leaves less than a billionth of 1 + |p| + |d|): an iterate has run off along a ray
    // of an LP without an optimum (the primal weight swings the steps up by 1e16 there), and the steps do
    // not bring it back. Such checks over the last half of the steps end the run undecided: a 108 x 80 LP
    // whose two rows leave no point had its duals at 1e18 after 2560 steps, and its checks swung so
    // widely that the end below had not come after 4e7 steps (150 s); a 30 x 32 one had its objectives at
    // 2.4e11 and 3, another 106 x 80 at -4.7e18 and 3.5e17, when that end came after 1e7 steps (6 s, 14 s).
    {
      const double po = results_.primal_objective, du = results_.dual_objective;
      const double p = std::fabs(po), d = std::fabs(du);
      // Objectives of 2.4e11 and 3 give near = 6, and 7 is below 2.4e11 / 1e9 = 240, so they are
      // apart. With opposite signs near stays 0.
      const double near = po * du > 0 ? 2.0 * std::min(p, d) : 0.0;
      // Written as a negation so that a NaN objective counts as not apart and resets the mark.
      if (!(1.0 + near < (1.0 + p + d) / kApart)) apart_since = -1;
      else if (apart_since < 0) apart_since = total_iterations_;
      // Apart since step 40000, a run ends at step 80000 if no check in between resets the mark.
      if (apart_since >= 0 && total_iterations_ >= kApartStart &&
          total_iterations_ - apart_since >= apart_since) {
        logger_.info("The objectives of the checks lie nine orders of magnitude apart: the run ends undecided");
        x = x_next_;
        y = y_next_;
        return solveReturn(TerminationStatus::NO_PROGRESS);
      }
    }
    // A run that does not converge still ends (an infeasible LP scaled from
    // 1e-6 to 3e5 drove the duals to 1e12, where no candidate was exact enough to pass): from 2^20
    // steps on, two doublings of the steps in a row, each of whose checks came no more than 10%
    // closer to the tolerance than those of any doubling before that ended from 2^20 steps on, end
    // the run undecided. A doubling's checks count by their geometric mean, not by their best: the
    // checks of an infeasible LP that swing between 1e2 and 1e8 give a best that falls with the
    // number of checks alone, by more than 10% at nearly every doubling, and the run went on for
    // 1.3e9 steps. The mean of a doubling is set against the best mean before it, not the last one's:
    // the means of another swing with the primal weight, up and down by more than 10% in turn.
    if (check_error_ > 0 && std::isfinite(check_error_)) {
      // A sum of logarithms gives the geometric mean: errors of 1e2 and 1e8 average to 1e5. A zero
      // or infinite error has no usable logarithm and is left out.
      window_log_error += std::log(check_error_);
      ++window_checks;
    }
    // Windows close at 40, 80, 160 steps and so on. The first to close past 2^20 does so at
    // 1310720 and sets the best mean; with finite means the earliest end is two windows later, at
    // 5242880.
    if (total_iterations_ >= 2 * progress_iteration) {
      const double window_error = window_checks > 0 ? std::exp(window_log_error / window_checks) : kInf;
      stalled_windows = window_error < 0.9 * best_window_error ? 0 : stalled_windows + 1;
      if (progress_iteration >= kProgressStart && stalled_windows >= 2) {
        logger_.info("The checks stopped improving without an optimum: the run ends undecided");
        x = x_next_;
        y = y_next_;
        return solveReturn(TerminationStatus::NO_PROGRESS);
      }
      progress_iteration = total_iterations_;
      if (total_iterations_ >= kProgressStart) best_window_error = std::min(best_window_error, window_error);
      window_log_error = 0;
      window_checks = 0;
    }
    // The first block ends in a restart whatever its error, since no reference error has been
    // taken yet.
    const bool restart = total_iterations_ == 40 ||
                         checkRestartCriteria(current_fixed_point_error_, restart_fixed_point_error_, previous_error,
                                              inner_iterations_, total_iterations_);
    if (!restart) {
      previous_error = current_fixed_point_error_;
      restarted = false;
      continue;
    }
    // Has to come before the anchor moves, because the update measures the distance travelled from
    // the old anchor.
    if (params_.step_size_strategy == StepSizeStrategy::PID) updatePrimalWeightAtRestart(results_);
    // The run goes on from the PDHG image, which also becomes the anchor, so both products are
    // refreshed to match. With inner_iterations_ back at 0, the next step gives the anchor a
    // weight of one half again.
    x_anchor_ = x_current_ = x_next_;
    y_anchor_ = y_current_ = y_next_;
    linalg::ax(lp_, x_current_, Ax_current_);
    linalg::aTy(lp_, y_current_, ATy_current_);
    std::fill(x_sum_.begin(), x_sum_.end(), 0.0);
    std::fill(y_sum_.begin(), y_sum_.end(), 0.0);
    sum_weights_ = 0;
    inner_iterations_ = 0;
    previous_error = kInf;
    restarted = true;
  }
  logger_.info("Iteration limit reached without convergence");
  x = x_next_;
  y = y_next_;
  solveReturn(TerminationStatus::MAXITER);
}

// Measures row violations in unscaled units. With Ax = 5 and a right-hand side of 3 the residual
// is 2 for an equality and 0 for a >= row, which counts only when short. A NaN slips past the
// maximum but turns the sum into NaN, and the convergence test then fails.
double PDLPSolver::computePrimalFeasibility(const std::vector<double>& Ax, double* largest) const {
  const bool scaled = scaling_.isScaled();
  const auto& rs = scaling_.getRowScaling();
  double s = 0, m = 0;
  for (int i = 0; i < lp_.num_row_; ++i) {
    double r = Ax[i] - lp_.row_lower_[i];
    if (!is_equality_row_[i]) r = std::min(r, 0.0);
    if (scaled) r *= rs[i];
    s += r * r;
    m = std::max(m, std::fabs(r));
  }
  if (largest) *largest = m;
  return std::sqrt(s);
}

void PDLPSolver::computeDualSlacks(const std::vector<double>& g, std::vector<double>& slackPos,
                                   std::vector<double>& slackNeg) {
  const int n = lp_.num_col_;
  slackPos.resize(n);
  slackNeg.resize(n);
  // The last iterate is recognised by the address of its slack vectors, and its slacks come from
  // the clamp of the last major step. Other vectors, as for the average, or a check before the
  // first major step lead to the sign rule below.
  if (params_.use_halpern && &slackPos == &dSlackPos_ && &slackNeg == &dSlackNeg_ && x_proj_residual_valid_ &&
      static_cast<int>(x_proj_residual_.size()) == n) {
    for (int j = 0; j < n; ++j) {
      slackPos[j] = std::max(x_proj_residual_[j], 0.0);
      slackNeg[j] = std::max(-x_proj_residual_[j], 0.0);
    }
    return;
  }
  for (int j = 0; j < n; ++j) {
    // Without a bound on the matching side nothing can hold the reduced cost, and it stays in the
    // dual residual: g = 2 is absorbed with a lower bound of 0 and remains 2 with a lower bound of
    // -inf.
    slackPos[j] = finiteLower(lp_.col_lower_[j]) ? std::max(g[j], 0.0) : 0.0;
    slackNeg[j] = finiteUpper(lp_.col_upper_[j]) ? std::max(-g[j], 0.0) : 0.0;
  }
}

// Fills the slacks that computeDualObjective needs, so checkConvergence has to call this one
// first.
double PDLPSolver::computeDualFeasibility(const std::vector<double>& ATy, std::vector<double>& slackPos,
                                          std::vector<double>& slackNeg) {
  const std::vector<double> g = linalg::vectorSubtract(lp_.col_cost_, ATy);
  computeDualSlacks(g, slackPos, slackNeg);
  const bool scaled = scaling_.isScaled();
  const auto& cs = scaling_.getColScaling();
  double s = 0;
  for (int j = 0; j < lp_.num_col_; ++j) {
    double r = g[j] - slackPos[j] + slackNeg[j];
    if (scaled) r *= cs[j];
    s += r * r;
  }
  return std::sqrt(s);
}

double PDLPSolver::computeDualObjective(const std::vector<double>& y, const std::vector<double>& slackPos,
                                        const std::vector<double>& slackNeg) const {
  double d = lp_.offset_;
  for (int i = 0; i < lp_.num_row_; ++i) d += lp_.row_lower_[i] * y[i];
  for (int j = 0; j < lp_.num_col_; ++j) {
    // An infinite bound times a zero slack would be NaN, so such terms are left out. A lower bound
    // of 3 with a slack of 2 adds 6.
    if (finiteLower(lp_.col_lower_[j])) d += lp_.col_lower_[j] * slackPos[j];
    if (finiteUpper(lp_.col_upper_[j])) d -= lp_.col_upper_[j] * slackNeg[j];
  }
  return d;
}

// With eps = 1e-4 and a right-hand side norm of 99 the primal residual must stay below 0.01. A NaN
// residual or gap fails its comparison, so such a point does not pass.
bool PDLPSolver::checkConvergence(int, const std::vector<double>& x, const std::vector<double>& y,
                                  const std::vector<double>& Ax, const std::vector<double>& ATy, double eps,
                                  SolverResults& results, const char*, std::vector<double>& slackPos,
                                  std::vector<double>& slackNeg) {
  double& largestViolation = results.largest_violation;
  results.primal_feasibility = computePrimalFeasibility(Ax, &largestViolation);
  results.dual_feasibility = computeDualFeasibility(ATy, slackPos, slackNeg);
  results.primal_objective = lp_.offset_ + linalg::dot(lp_.col_cost_, x);
  results.dual_objective = computeDualObjective(y, slackPos, slackNeg);
  const double p = results.primal_objective, d = results.dual_objective;
  results.duality_gap = std::fabs(p - d);
  results.relative_obj_gap = std::fabs(p - d) / (std::fabs(p) + 1.0 + std::fabs(d));
  // The relative 2-norm alone lets one row of a model with a large right-hand side be violated by
  // eps times that norm (a row 4 x >= -3 beside -6e7 x = 1.2e8 passes at x = -2, which breaks it
  // by 5): no row may be violated by more than eps either.
  return results.primal_feasibility < eps * (1.0 + unscaled_rhs_norm_) &&
         results.dual_feasibility < eps * (1.0 + unscaled_cost_norm_) && results.relative_obj_gap < eps &&
         largestViolation <= eps;
}

void PDLPSolver::computeAverageIterate(std::vector<double>& Ax_avg, std::vector<double>& ATy_avg) {
  const double f = sum_weights_ > 1e-10 ? 1.0 / sum_weights_ : 1.0;
  x_avg_ = x_sum_;
  y_avg_ = y_sum_;
  linalg::scale(x_avg_, f);
  linalg::scale(y_avg_, f);
  linalg::ax(lp_, x_avg_, Ax_avg);
  linalg::aTy(lp_, y_avg_, ATy_avg);
}

// Tests the last iterate and the average since the restart and, if one passes, hands it over with
// its slacks and results; the average wins if both pass. If neither does, results_ holds the last
// iterate's measures, which the weight update at a restart reads.
bool PDLPSolver::runConvergenceCheck(size_t iteration, std::vector<double>& x, std::vector<double>& y,
                                     TerminationStatus& status) {
  computeAverageIterate(Ax_avg_, ATy_avg_);
  SolverResults L, A;
  const bool halpern = params_.use_halpern && iteration > 0;
  // Once steps have run, the point tested is the last PDHG image. Its products are computed anew,
  // as Ax_current_ and ATy_current_ belong to other points.
  const std::vector<double>& xm = halpern ? x_next_ : x_current_;
  const std::vector<double>& ym = halpern ? y_next_ : y_current_;
  std::vector<double> axm = Ax_current_, atym = ATy_current_;
  if (halpern) {
    linalg::ax(lp_, x_next_, axm);
    linalg::aTy(lp_, y_next_, atym);
  }
  const bool currentOk = checkConvergence(static_cast<int>(iteration), xm, ym, axm, atym, params_.tolerance, L,
                                          "[L]", dSlackPos_, dSlackNeg_);
  const bool averageOk = sum_weights_ > 0 &&
                         checkConvergence(static_cast<int>(iteration), x_avg_, y_avg_, Ax_avg_, ATy_avg_,
                                          params_.tolerance, A, "[A]", dSlackPosAvg_, dSlackNegAvg_);
  check_error_ = L.error(unscaled_rhs_norm_, unscaled_cost_norm_);
  if (sum_weights_ > 0) check_error_ = std::min(check_error_, A.error(unscaled_rhs_norm_, unscaled_cost_norm_));
  if (!currentOk && !averageOk) {
    logger_.printIterationStats(static_cast<int>(iteration), L, primal_weight_, false);
    results_ = L;
    return false;
  }
  if (averageOk) {
    x = x_avg_;
    y = y_avg_;
    // postprocess builds the column duals from these two vectors, so they must belong to the
    // chosen point.
    dSlackPos_ = dSlackPosAvg_;
    dSlackNeg_ = dSlackNegAvg_;
    results_ = A;
  } else {
    x = xm;
    y = ym;
    results_ = L;
  }
  total_iterations_ = static_cast<int>(iteration);
  logger_.printIterationStats(static_cast<int>(iteration), results_, primal_weight_, true);
  logger_.info(averageOk ? "Average solution converged" : "Current solution converged");
  status = TerminationStatus::OPTIMAL;
  return true;
}

void PDLPSolver::raiseNormEstimate() {
  const double dy2 = linalg::vectorNormSquared(scratch_m_);
  if (!(dy2 > 0)) return;
  const double q = linalg::vectorNormSquared(scratch_n2_) / dy2;
  if (!std::isfinite(q) || q <= power_method_lambda_ * (1.0 + 1e-3)) return;
  hgLogDev(params_.log_options, HgLogType::kInfo,
           "A step shows the norm estimate %g too small: %g; the step sizes shrink to match\n", power_method_lambda_, q);
  power_method_lambda_ = q;
  params_.eta = 0.998 / std::sqrt(q);
  primal_step_size_ = params_.eta / params_.omega;
  dual_step_size_ = params_.eta * params_.omega;
}

// Length of the last major step in the weighted norm that belongs to PDHG. x_next_ - x_reflect_ is
// xp - (2 xp - x) = x - xp, so the stored points suffice, but only directly after a major step.
double PDLPSolver::computeFixedPointError() {
  const int n = lp_.num_col_, m = lp_.num_row_;
  for (int j = 0; j < n; ++j) scratch_n_[j] = x_next_[j] - x_reflect_[j];
  for (int i = 0; i < m; ++i) scratch_m_[i] = y_next_[i] - y_reflect_[i];
  linalg::aTy(lp_, scratch_m_, scratch_n2_);
  const double omega = params_.omega;
  const double v = omega * linalg::vectorNormSquared(scratch_n_) + linalg::vectorNormSquared(scratch_m_) / omega +
                   2.0 * params_.eta * linalg::dot(scratch_n2_, scratch_n_);
  return v > 0 ? std::sqrt(v) : 0.0;
}

// Restarts on a large drop from the reference error, on a smaller drop once the error rises again,
// or when the steps since the restart are a large enough share of the run. With a share of 0.5,
// 400 steps since the restart are enough at 800 in total.
bool PDLPSolver::checkRestartCriteria(double current_error, double restart_error, double last_error,
                                      int inner_iterations, int iterations) const {
  if (iterations == 40) return true;
  if (iterations < 40) return false;
  if (current_error <= restart_scheme_.sufficient_decay_ * restart_error) return true;
  if (current_error <= restart_scheme_.necessary_decay_ * restart_error && current_error > last_error) return true;
  return inner_iterations >= restart_scheme_.artificial_restart_fraction_ * iterations;
}

void PDLPSolver::updatePrimalWeightAtRestart(const SolverResults& results) {
  const double dx = linalg::diffTwoNorm(x_next_, x_anchor_), dy = linalg::diffTwoNorm(y_next_, y_anchor_);
  const double rp = results.primal_feasibility / (unscaled_rhs_norm_ + 1.0);
  const double rd = results.dual_feasibility / (unscaled_cost_norm_ + 1.0);
  // A zero primal residual gives a ratio beyond the 1e8 limit, which leads to the fallback weight.
  const double ratio = rp > 0 ? rd / rp : 1e300;
  double e = 0;
  if (dx > 1e-16 && dx < 1e12 && dy > 1e-16 && dy < 1e12 && ratio > 1e-8 && ratio < 1e8) {
    const double omega = primal_weight_;
    // e is 0 when the weight equals the ratio of dual to primal distance. With dy = 4, dx = 1 and
    // omega = 1 it is 1.386, and a proportional gain of 0.5 alone would make the weight exp(0.693)
    // = 2.
    e = std::log(dy) - std::log(dx) - std::log(omega);
    pid_integral_ = params_.pid_integral_decay * pid_integral_ + e;
    primal_weight_ = omega * std::exp(params_.pid_kp * e + params_.pid_ki * pid_integral_ +
                                      params_.pid_kd * (e - pid_last_error_));
  } else {
    // When a distance or the residual ratio is out of range, the controller drops its history and
    // returns to the weight stored as the best balanced.
    pid_integral_ = 0;
    primal_weight_ = best_primal_weight_;
  }
  pid_last_error_ = e;
  if (rp > 0 && rd > 0) {
    // Orders of magnitude between the two relative residuals: 1e-3 against 1e-5 gives 2. At a new
    // smallest value the weight just set is stored for the fallback.
    const double h = std::fabs(std::log10(rd / rp));
    if (h < best_balance_) {
      best_balance_ = h;
      best_primal_weight_ = primal_weight_;
    }
  }
  // eta is taken from the steps themselves, so their product is kept and the ratio alone moves:
  // steps 0.1 and 0.4 give 0.2, and a weight of 4 turns them into 0.05 and 0.8.
  const double eta = std::sqrt(primal_step_size_ * dual_step_size_);
  params_.omega = primal_weight_;
  primal_step_size_ = eta / primal_weight_;
  dual_step_size_ = eta * primal_weight_;
}

// Also updates x_current_, y_current_ and the slacks, from which postprocess builds the solution,
// so it has to run before that. A second call would scale the slacks again.
void PDLPSolver::unscaleSolution(std::vector<double>& x, std::vector<double>& y) {
  scaling_.unscaleSolution(x, y);
  x_current_ = x;
  y_current_ = y;
  const auto& cs = scaling_.getColScaling();
  if (!dSlackPos_.empty() && dSlackPos_.size() == cs.size())
    for (size_t j = 0; j < cs.size(); ++j) {
      dSlackPos_[j] *= cs[j];
      dSlackNeg_[j] *= cs[j];
    }
}

// Returns 0 on success, 1 without a solution, 3 for a missing LP or sizes that do not fit, and 4
// for a non-finite column value. The valid flags are set at the very end, so an early return
// leaves them as they were.
int PDLPSolver::postprocess(HgSolution& solution) {
  logger_.detailed("Post-solving the solution...");
  if (!input_lp_) return 3;
  if (x_current_.empty() || y_current_.empty()) return 1;
  const HgLp& in = *input_lp_;
  const int n = input_num_col_, m = in.num_row_;
  if (static_cast<int>(x_current_.size()) != lp_.num_col_ || static_cast<int>(y_current_.size()) != lp_.num_row_) {
    logger_.info("Solution dimension mismatch: x_current size=" + std::to_string(x_current_.size()) +
                 " vs expected=" + std::to_string(lp_.num_col_) + ", y_current size=" +
                 std::to_string(y_current_.size()) + " vs expected=" + std::to_string(lp_.num_row_));
    return 3;
  }
  solution.col_value.resize(n);
  solution.col_dual.resize(n);
  solution.row_value.resize(m);
  solution.row_dual.resize(m);
  for (int j = 0; j < n; ++j) {
    const double v = x_current_[j];
    solution.col_value[j] = v;
    if (!std::isfinite(v)) {
      logger_.info("Non-finite primal variable value at index " + std::to_string(j) + ": " + num(v));
      return 4;
    }
  }
  // Recomputed with the caller's costs and offset, which puts the objective back in the caller's
  // sense.
  double obj = in.offset_;
  for (int j = 0; j < n; ++j) obj += solution.col_value[j] * in.col_cost_[j];
  results_.primal_objective = obj;
  // Duals of the minimised copy, turned into the simplex's signs of the caller's sense.
  for (int i = 0; i < m; ++i) {
    // Undoes the renumbering and the negation of <= rows. For a maximisation with a <= row, yi = 2
    // becomes -1 * -2 = 2.
    const double yi = y_current_[constraint_new_idx_[i]];
    solution.row_dual[i] = objective_sense_ * (constraint_types_[i] == ConstraintType::LEQ ? -yi : yi);
  }
  HgSparseMatrix a = in.a_matrix_;
  a.ensureColwise();
  std::vector<double> act(m, 0.0);
  for (int j = 0; j < n; ++j)
    for (int e = a.start_[j]; e < a.start_[j + 1]; ++e) act[a.index_[e]] += a.value_[e] * x_current_[j];
  solution.row_value = act;
  for (int j = 0; j < n; ++j) {
    if (j >= static_cast<int>(dSlackPos_.size()) || j >= static_cast<int>(dSlackNeg_.size())) {
      logger_.info("Index " + std::to_string(j) + " out of bounds for dSlackPos/Neg of size " +
                   std::to_string(dSlackPos_.size()));
      return 3;
    }
    // At least one of the two slacks is 0, so the difference is the signed reduced cost.
    solution.col_dual[j] = (dSlackPos_[j] - dSlackNeg_[j]) * objective_sense_;
  }
  solution.value_valid = true;
  solution.dual_valid = true;
  logger_.detailed("Post-solve complete.");
  return 0;
}

void PDLPSolver::logSummary() {
  // The time shown is the run clock's reading, so whatever it counted before solve is included.
  logger_.printSummary(results_, total_iterations_, timer_ ? timer_->read(timer_->run_clock) : 0.0);
}

}  // namespace vavo
