/*
 * Computes a starting point and then iterates towards an optimal primal-dual point, each iteration
 * factorizing the KKT system once and solving it twice, first for a predictor and then for a
 * corrected direction. The Step passed between the methods carries the predictor into the
 * corrector, which overwrites it with the final direction for MakeStep. The current solver,
 * iterate and info are kept as raw pointers set on entry to StartingPoint and Driver, so the
 * private methods work only after one of these. Errors travel through info->errflag, which is
 * tested after every factorization and solve.
 */
#include "vavo/interior_point/ipm.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "vavo/interior_point/basis.hpp"

namespace ipcx {

namespace {

using std::ios_base;

// Longest step in [0,1] keeping v + step*dv >= 0 (a blocked entry keeps the fraction 2^-52 of its
// value); blocking index or -1.
double StepToBoundary(const Vector& v, const Vector& dv, Int* block) {
  // Stopping just short of the boundary leaves the blocking entry positive, so later divisions by
  // it stay defined.
  const double kFraction = 1.0 - 2.220446049250313e-16;
  double alpha = 1.0;
  Int b = -1;
  for (size_t i = 0; i < v.size(); i++) {
    // The test uses the step already shortened by earlier entries, so alpha can only fall and the
    // last index stored is the tightest one. With v = 2 and dv = -4 the full step gives -2, and
    // alpha becomes just under 0.5. An infinite slack never blocks.
    if (v[i] + alpha * dv[i] < 0.0) {
      alpha = -(v[i] * kFraction) / dv[i];
      b = static_cast<Int>(i);
    }
  }
  if (block) *block = b;
  return alpha;
}

std::string SixDecimals(double v) {
  // The largest double printed with %f takes 309 digits, a point and six decimals, which fits with
  // room for sign and terminator.
  char buffer[512];
  std::snprintf(buffer, sizeof(buffer), "%f", v);
  return buffer;
}

}  // namespace

// The Vector arguments are value first, then length. Entries of the rows' slack columns follow the
// n structural ones, hence n + m, while dy has one entry per row.
IPM::Step::Step(Int m, Int n)
    : dx(0.0, n + m), dxl(0.0, n + m), dxu(0.0, n + m), dy(0.0, m), dzl(0.0, n + m), dzu(0.0, n + m) {}

IPM::IPM(const Control& control) : control_(control) {}

// Interrupt and time limit are ordinary outcomes here: they become a status and the flag is
// cleared. Other errors keep their flag beside the failed status. Success leaves status_ipm at
// not_run, because only Driver decides how the iteration ended.
void IPM::StartingPoint(KKTSolver* kkt, Iterate* iterate, Info* info) {
  kkt_ = kkt;
  iterate_ = iterate;
  info_ = info;
  PrintHeader();
  ComputeStartingPoint();
  if (info->errflag == 0) PrintOutput();
  switch (info->errflag) {
    case IPCX_ERROR_user_interrupt:
      info->errflag = 0;
      info->status_ipm = IPCX_STATUS_user_interrupt;
      break;
    case IPCX_ERROR_time_limit:
      info->errflag = 0;
      info->status_ipm = IPCX_STATUS_time_limit;
      break;
    case 0: info->status_ipm = IPCX_STATUS_not_run; break;
    default: info->status_ipm = IPCX_STATUS_failed; break;
  }
}

// Called with errflag nonzero. It overwrites whatever status_ipm held, including an optimal status
// when the error comes from a centring solve.
void IPM::ErrorExit() {
  if (info_->errflag == IPCX_ERROR_user_interrupt) {
    info_->errflag = 0;
    info_->status_ipm = IPCX_STATUS_user_interrupt;
  } else if (info_->errflag == IPCX_ERROR_time_limit) {
    info_->errflag = 0;
    info_->status_ipm = IPCX_STATUS_time_limit;
  } else {
    info_->status_ipm = IPCX_STATUS_failed;
  }
}

// Expects an iterate that already has positive slacks and multipliers on its barrier terms, and
// maxiter() to have been set: the member starts at -1, which would end the run at the iteration
// limit before the first step.
void IPM::Driver(KKTSolver* kkt, Iterate* iterate, Info* info) {
  const Model& model = iterate->model();
  const Int m = model.rows(), n = model.cols();
  const Parameters& params = control_.parameters();
  Step step(m, n);
  kkt_ = kkt;
  iterate_ = iterate;
  info_ = info;
  // The count of short steps starts afresh, but best_complementarity_ carries over from the
  // starting point or from an earlier Driver call.
  num_bad_iter_ = 0;
  Int status = IPCX_STATUS_not_run;  // every way out of the loop sets it
  // Iterations that bring none of the measures (residuals, objective gap, mu) a hundredth below its
  // best: on 2999999991 x0 - 2999999990 x1 >= 2999999990, 5e10 x0 - 50000000002 x1 - 2 x2 =
  // 49999999998 the steps stopped moving the iterate at a relative gap of 9e-7; on three rows of
  // terms up to 1e14 (left by the presolve) the iterates went back and forth between two points,
  // mu at 6e-21 and the dual objective 96 or 224 beside the primal's 11. Either way the loop ran on
  // without end. An iterate that goes nowhere tells nothing of infeasibility: the run ends without
  // progress.
  constexpr Int kStagnant = 50;
  std::array<double, 4> best;
  // Infinity makes the first finite measures count as progress.
  best.fill(INFINITY);
  Int stagnant = 0;
  while (true) {
    // Tested before the limits and failure checks, so a point that meets the tolerances on the
    // last allowed iteration still counts as optimal.
    if (iterate->term_crit_reached()) {
      status = IPCX_STATUS_optimal;
      break;
    }
    // Five short steps in a row, or complementarity a million times above its best value, mean the
    // iteration is breaking down. A best value of zero switches the second test off.
    const bool stalled = num_bad_iter_ > 4 ||
                         (best_complementarity_ > 0 && iterate->complementarity() > 1e6 * best_complementarity_);
    if (!stalled && stagnant > kStagnant) {
      status = IPCX_STATUS_no_progress;
      break;
    }
    if (stalled) {
      const double pobj = iterate->pobjective_after_postproc();
      const double dobj = iterate->dobjective_after_postproc();
      const Int d = model.dualized() ? 1 : 0;
      // A dual objective running far above the primal one points to primal infeasibility, and the
      // mirrored case to dual infeasibility. With pobj = 2 and dobj = 50 the bound is 20, so the
      // status is 3. If the model was dualized, d = 1 swaps the codes: 3 + 1 = 4 and 4 - 1 = 3,
      // giving the answer for the user's problem.
      if (dobj > std::max(1.0, 10.0 * std::fabs(pobj)))
        status = IPCX_STATUS_primal_infeas + d;
      else if (pobj < -std::max(1.0, 10.0 * std::fabs(dobj)))
        status = IPCX_STATUS_dual_infeas - d;
      else
        status = IPCX_STATUS_no_progress;
      break;
    }
    // The comparison uses the total in info, so iterations from an earlier phase on the same
    // record count towards this limit.
    if (info->iter >= maxiter_) {
      status = IPCX_STATUS_iter_limit;
      break;
    }
    info->errflag = control_.InterruptCheck(info->iter);
    if (info->errflag) break;
    kkt->Factorize(iterate, info);
    if (info->errflag) break;
    // Both solves share the factorization just made. The iterate must not move between them, since
    // the corrector reuses the predictor's direction at the same point.
    Predictor(step);
    if (info->errflag) break;
    AddCorrector(step);
    if (info->errflag) break;
    MakeStep(step);
    info->iter++;
    PrintOutput();
    const double pobj = iterate->pobjective(), dobj = iterate->dobjective();
    const std::array<double, 4> now = {iterate->presidual(), iterate->dresidual(),
                                       std::fabs(pobj - dobj) / (1.0 + std::fabs(pobj) + std::fabs(dobj)), iterate->mu()};
    bool progress = false;
    for (size_t k = 0; k < now.size(); k++) {
      // The best value is updated even when the gain is too small to count, so a slow creep does
      // not reset the counter. From a best of 1e-3, a value of 9.95e-4 misses the 9.9e-4
      // threshold, and the next one to beat is about 9.85e-4.
      if (now[k] < 0.99 * best[k]) progress = true;
      best[k] = std::min(best[k], now[k]);
    }
    stagnant = progress ? 0 : stagnant + 1;
  }
  if (info->errflag) {
    ErrorExit();
    return;
  }
  info->status_ipm = status;
  if (params.run_centring && info->status_ipm == IPCX_STATUS_optimal && !info->centring_tried) {
    control_.hLog("Performing centring steps...\n");
    // The target stays at the mu reached by the main loop for all centring steps, so they even out
    // the products instead of driving them further down.
    const double mu0 = iterate->mu();
    AssessCentrality(iterate->xl(), iterate->xu(), iterate->zl(), iterate->zu(), iterate->mu());
    // Local copies are needed because EvaluateCentringStep overwrites both members with the values
    // of its trial point.
    double ratio = centring_ratio_;
    Int bad = bad_products_;
    info->centring_success = 0;
    bool done = false;
    if (params.centring_ratio_tolerance > ratio) {
      control_.hLog("\tPoint is now centred\n");
      info->centring_success = 1;
      done = true;
    }
    for (Int k = 0; !done && k < params.max_centring_steps; k++) {
      Centring(step, mu0);
      if (info->errflag) {
        // As in the main loop: an interrupt or a time limit met by the solve ends the run.
        ErrorExit();
        return;
      }
      // The trial works on copies, so when it is rejected the iterate keeps its last accepted
      // point.
      if (!EvaluateCentringStep(step, ratio, bad)) {
        control_.hLog("\tPoint cannot be centred further\n");
        done = true;
        break;
      }
      MakeStep(step, true);
      info->iter++;
      PrintOutput();
      // Assessed again from the stored iterate with its own mu, which gives the reference values
      // for the next trial.
      AssessCentrality(iterate->xl(), iterate->xu(), iterate->zl(), iterate->zu(), iterate->mu());
      ratio = centring_ratio_;
      bad = bad_products_;
      if (params.centring_ratio_tolerance > ratio) {
        control_.hLog("\tPoint is now centred\n");
        info->centring_success = 1;
        done = true;
      }
    }
    if (!done)
      control_.hLog("\t Point could not be centred within " + std::to_string(params.max_centring_steps) +
                    " iterations");
    info->centring_tried = 1;
  }
}

void IPM::ComputeStartingPoint() {
  const Model& model = iterate_->model();
  const Int m = model.rows(), n = model.cols();
  const SparseMatrix& AI = model.AI();
  const Vector& b = model.b();
  const Vector& c = model.c();
  const Vector& lb = model.lb();
  const Vector& ub = model.ub();
  Vector x(n + m), xl(n + m), xu(n + m), y(m), zl(n + m), zu(n + m);

  // There is no iterate yet, so the factorization is made without one.
  kkt_->Factorize(nullptr, info_);
  if (info_->errflag) return;

  // The least-squares projection of the point nearest to 0 within its bounds onto AI x = b.
  for (Int j = 0; j < n + m; j++) {
    // If the bounds cross, with a positive lower bound above the upper, the upper one is taken.
    if (lb[j] > 0)
      x[j] = lb[j] <= ub[j] ? lb[j] : ub[j];
    else if (ub[j] < 0)
      x[j] = ub[j];
    else
      x[j] = 0;
  }
  // What remains of b after the clipped point is the right-hand side for the correction dx, so x +
  // dx satisfies AI x = b up to the solver's tolerance.
  Vector rb = b;
  for (Int j = 0; j < n + m; j++)
    if (x[j] != 0.0)
      for (Int p = AI.begin(j); p < AI.end(j); p++) rb[AI.index(p)] -= x[j] * AI.value(p);
  Vector zero(0.0, n + m), dx(n + m);
  kkt_->Solve(zero, rb, 0.1 * Infnorm(rb), dx, y, info_);
  if (info_->errflag) return;
  x += dx;
  for (Int j = 0; j < n + m; j++) {
    xl[j] = x[j] - lb[j];
    xu[j] = ub[j] - x[j];
  }
  // Infinite bounds give infinite slacks, which never count as a violation. A worst slack of -2
  // gives the shift 1.5 * 2 + 1 = 4 and turns it into 2. Since x itself stays put, the shift
  // appears as the residuals rl and ru, which the Newton steps then remove.
  double violation = 0;
  for (Int j = 0; j < n + m; j++) violation = std::max(violation, std::max(-xl[j], -xu[j]));
  const double primal_shift = 1.5 * violation + 1.0;
  xl += primal_shift;
  xu += primal_shift;

  // With a nonzero cost, y comes from a least-squares fit of AI'y to c, and z is the part left
  // over.
  if (Twonorm(c) != 0.0) {
    Vector xtemp(n + m);
    kkt_->Solve(c, Vector(0.0, m), 0.1 * Infnorm(c), xtemp, y, info_);
    if (info_->errflag) return;
    Vector z = c;
    MultiplyAdd(AI, y, -1.0, z, 'T');
    // A tiny z would give almost no information about the multipliers' signs, so a twentieth of
    // the cost is moved into it. Scaling y to 0.95 compensates: c - AI'(0.95 y) equals 0.05 c +
    // 0.95 z, close to the new z.
    if (Twonorm(z) < 0.05 * Twonorm(c)) {
      z += 0.05 * c;
      y *= 0.95;
    }
    for (Int j = 0; j < n + m; j++) {
      const bool lbfinite = IsFinite(lb[j]), ubfinite = IsFinite(ub[j]);
      // Each bounded case keeps zl - zu = z, and a boxed variable splits it evenly, so z = 6 gives
      // 3 and -3. The negative parts are lifted by the shift below.
      if (lbfinite && ubfinite) {
        zl[j] = 0.5 * z[j];
        zu[j] = -0.5 * z[j];
      } else if (lbfinite) {
        zl[j] = z[j];
        zu[j] = 0;
      } else if (ubfinite) {
        zl[j] = 0;
        zu[j] = -z[j];
      } else {
        zl[j] = zu[j] = 0;
      }
    }
    double dual_violation = 0;
    for (Int j = 0; j < n + m; j++) dual_violation = std::max(dual_violation, std::max(-zl[j], -zu[j]));
    const double dual_shift = 1.5 * dual_violation + 1.0;
    // Multipliers of infinite bounds must remain zero. For a boxed variable the shift cancels in
    // zl - zu and leaves the dual residual unchanged.
    for (Int j = 0; j < n + m; j++) {
      if (IsFinite(lb[j])) zl[j] += dual_shift;
      if (IsFinite(ub[j])) zu[j] += dual_shift;
    }
  } else {
    for (Int j = 0; j < n + m; j++) {
      zl[j] = IsFinite(lb[j]) ? 1.0 : 0.0;
      zu[j] = IsFinite(ub[j]) ? 1.0 : 0.0;
    }
  }

  // Balance the complementarity products.
  double xsum = 1.0, zsum = 1.0, mu = 1.0;
  // The sums start at 1, which keeps the divisors below positive even without a finite bound.
  for (Int j = 0; j < n + m; j++) {
    if (IsFinite(lb[j])) {
      mu += xl[j] * zl[j];
      xsum += xl[j];
      zsum += zl[j];
    }
    if (IsFinite(ub[j])) {
      mu += xu[j] * zu[j];
      xsum += xu[j];
      zsum += zu[j];
    }
  }
  // Each slack grows by half the product sum over the multiplier sum, and each multiplier by half
  // over the slack sum, lifting products near zero. For a single lower bound with xl = 4 and zl =
  // 1 the sums are mu = 5, xsum = 5 and zsum = 2, so xl becomes 5.25 and zl becomes 1.5.
  const double half = 0.5 * mu;
  xl += half / zsum;
  xu += half / zsum;
  for (Int j = 0; j < n + m; j++) {
    if (IsFinite(lb[j])) zl[j] += half / xsum;
    if (IsFinite(ub[j])) zu[j] += half / xsum;
  }
  iterate_->Initialize(x, xl, xu, y, zl, zu);
  best_complementarity_ = iterate_->complementarity();
}

// Aims every complementarity product at zero: linearized, zl * dxl + xl * dzl = -xl * zl. Sides
// without a barrier keep a zero right-hand side.
void IPM::Predictor(Step& step) {
  const Int ntot = static_cast<Int>(iterate_->x().size());
  Vector sl(0.0, ntot), su(0.0, ntot);
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) sl[j] = -iterate_->xl(j) * iterate_->zl(j);
    if (iterate_->has_barrier_ub(j)) su[j] = -iterate_->xu(j) * iterate_->zu(j);
  }
  SolveNewtonSystem(Data(iterate_->rb()), Data(iterate_->rc()), Data(iterate_->rl()), Data(iterate_->ru()), Data(sl),
                    Data(su), step);
}

// Needs the predictor's direction in step on entry. How far that direction could go sets the
// centring weight, and its second-order terms correct the linearization.
void IPM::AddCorrector(Step& step) {
  const Int ntot = static_cast<Int>(iterate_->x().size());
  const Vector& xl = iterate_->xl();
  const Vector& xu = iterate_->xu();
  const Vector& zl = iterate_->zl();
  const Vector& zu = iterate_->zu();
  const double mu = iterate_->mu();
  const double ap = std::min(StepToBoundary(xl, step.dxl, nullptr), StepToBoundary(xu, step.dxu, nullptr));
  const double ad = std::min(StepToBoundary(zl, step.dzl, nullptr), StepToBoundary(zu, step.dzu, nullptr));
  double mu_aff = 0;
  Int num_finite = 0;
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) {
      mu_aff += (xl[j] + ap * step.dxl[j]) * (zl[j] + ad * step.dzl[j]);
      num_finite++;
    }
    if (iterate_->has_barrier_ub(j)) {
      mu_aff += (xu[j] + ap * step.dxu[j]) * (zu[j] + ad * step.dzu[j]);
      num_finite++;
    }
  }
  mu_aff /= num_finite;
  // A good predictor gives little centring: a drop of mu from 1 to 0.1 yields sigma = 0.001, while
  // a drop to 0.5 yields 0.125.
  const double sigma = std::pow(mu_aff / mu, 3);
  // Both right-hand sides are finished before the solve, because that call overwrites the step
  // they are built from.
  Vector sl(0.0, ntot), su(0.0, ntot);
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) sl[j] = sigma * mu - xl[j] * zl[j] - step.dxl[j] * step.dzl[j];
    if (iterate_->has_barrier_ub(j)) su[j] = sigma * mu - xu[j] * zu[j] - step.dxu[j] * step.dzu[j];
  }
  SolveNewtonSystem(Data(iterate_->rb()), Data(iterate_->rc()), Data(iterate_->rl()), Data(iterate_->ru()), Data(sl),
                    Data(su), step);
}

// Solves for products equal to the given mu, without second-order terms. The current residuals are
// still passed in, so centring also works on feasibility.
void IPM::Centring(Step& step, double mu_to_use) {
  const Int ntot = static_cast<Int>(iterate_->x().size());
  Vector sl(0.0, ntot), su(0.0, ntot);
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) sl[j] = mu_to_use - iterate_->xl(j) * iterate_->zl(j);
    if (iterate_->has_barrier_ub(j)) su[j] = mu_to_use - iterate_->xu(j) * iterate_->zu(j);
  }
  SolveNewtonSystem(Data(iterate_->rb()), Data(iterate_->rc()), Data(iterate_->rl()), Data(iterate_->ru()), Data(sl),
                    Data(su), step);
}

// Solves AI dx = rb, dx - dxl = rl, dx + dxu = ru, AI'dy + dzl - dzu = rc, zl dxl + xl dzl = sl
// and zu dxu + xu dzu = su. The slack and multiplier steps are eliminated first, leaving a system
// in dx and dy, and are recovered afterwards. Null rb, rc, rl or ru stands for zero; sl and su are
// required.
void IPM::SolveNewtonSystem(const double* rb, const double* rc, const double* rl, const double* ru, const double* sl,
                            const double* su, Step& lhs) {
  const Model& model = iterate_->model();
  const Int m = model.rows(), n = model.cols();
  const SparseMatrix& AI = model.AI();
  const Vector& xl = iterate_->xl();
  const Vector& xu = iterate_->xu();
  const Vector& zl = iterate_->zl();
  const Vector& zu = iterate_->zu();

  Vector fx(n + m);
  for (Int j = 0; j < n + m; j++) {
    fx[j] = rc ? -rc[j] : 0.0;
    if (iterate_->has_barrier_lb(j)) fx[j] += (sl[j] + zl[j] * (rl ? rl[j] : 0.0)) / xl[j];
    if (iterate_->has_barrier_ub(j)) fx[j] -= (su[j] - zu[j] * (ru ? ru[j] : 0.0)) / xu[j];
    if (iterate_->is_fixed(j)) fx[j] = 0.0;
  }
  Vector fy(0.0, m);
  if (rb) fy = Vector(rb, m);
  // The solve gets tighter as mu falls: with a factor of 0.3, mu = 1e-4 asks for 3e-3 and mu =
  // 1e-8 for 3e-5.
  const double tol = std::sqrt(iterate_->mu()) * control_.parameters().kkt_tolerance_factor;
  kkt_->Solve(fx, fy, tol, lhs.dx, lhs.dy, info_);
  if (info_->errflag) return;
  // The reduced system is set up for the negative of dy, so the sign is turned back before the
  // dual steps use it.
  lhs.dy = -lhs.dy;

  for (Int j = 0; j < n + m; j++) {
    if (!iterate_->has_barrier(j)) {
      lhs.dxl[j] = lhs.dzl[j] = lhs.dxu[j] = lhs.dzu[j] = 0.0;
      continue;
    }
    // For a side without a bound the slack is infinite and its multiplier zero, so the multiplier
    // step computes to zero. The slack step may be nonzero, but infinity absorbs it in the
    // step-length test.
    lhs.dxl[j] = lhs.dx[j] - (rl ? rl[j] : 0.0);
    lhs.dzl[j] = (sl[j] - zl[j] * lhs.dxl[j]) / xl[j];
    lhs.dxu[j] = (ru ? ru[j] : 0.0) - lhs.dx[j];
    lhs.dzu[j] = (su[j] - zu[j] * lhs.dxu[j]) / xu[j];
  }
  // The dual equation holds exactly: the correction falls on the side with the larger z/x.
  for (Int j = 0; j < n + m; j++) {
    if (!iterate_->has_barrier(j)) continue;
    double atdy = 0;
    for (Int p = AI.begin(j); p < AI.end(j); p++) atdy += AI.value(p) * lhs.dy[AI.index(p)];
    const double rcj = rc ? rc[j] : 0.0;
    // Cross-multiplied to avoid the divisions. With xl = 0.01, zl = 2, xu = 1 and zu = 0.1 the
    // test reads 2 >= 0.001, so dzl is replaced; an error there is multiplied by the small xl in
    // the complementarity product.
    if (IsFinite(xl[j]) && (!IsFinite(xu[j]) || xu[j] * zl[j] >= xl[j] * zu[j]))
      lhs.dzl[j] = rcj + lhs.dzu[j] - atdy;
    else
      lhs.dzu[j] = atdy + lhs.dzl[j] - rcj;
  }
}

// Finds the longest primal and dual steps to the boundary, then backs off so that the blocking
// product lands on a target of about a tenth of the mean product those steps would give. It writes
// only step_primal_ and step_dual_, and leaves the iterate alone.
void IPM::StepSizes(const Step& step, bool isCentringStep) {
  const Int ntot = static_cast<Int>(iterate_->x().size());
  const Vector& xl = iterate_->xl();
  const Vector& xu = iterate_->xu();
  const Vector& zl = iterate_->zl();
  const Vector& zu = iterate_->zu();
  Int block_xl = -1, block_xu = -1, block_zl = -1, block_zu = -1;
  const double sxl = StepToBoundary(xl, step.dxl, &block_xl);
  const double sxu = StepToBoundary(xu, step.dxu, &block_xu);
  const double szl = StepToBoundary(zl, step.dzl, &block_zl);
  const double szu = StepToBoundary(zu, step.dzu, &block_zu);
  const double ap = std::min(sxl, sxu);
  const double ad = std::min(szl, szu);

  double mu_full = 0;
  Int num_finite = 0;
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) {
      mu_full += (xl[j] + ap * step.dxl[j]) * (zl[j] + ad * step.dzl[j]);
      num_finite++;
    }
    if (iterate_->has_barrier_ub(j)) {
      mu_full += (xu[j] + ap * step.dxu[j]) * (zu[j] + ad * step.dzu[j]);
      num_finite++;
    }
  }
  mu_full /= num_finite;
  mu_full /= 10.000000000000002;

  double ap_new = 1.0;
  // A step below 1 means the smaller of the two searches met a blocking entry, so the index used
  // here is not -1.
  if (ap < 1.0) {
    double a;
    if (sxu < sxl) {
      const Int j = block_xu;
      a = -(xu[j] - mu_full / (zu[j] + ad * step.dzu[j])) / step.dxu[j];
    } else {
      const Int j = block_xl;
      // Solves (xl + a * dxl) * (zl + ad * dzl) = mu_full for a. With xl = 1, dxl = -2, a new
      // multiplier of 1 and a target of 0.02 this gives a = 0.49; the boundary step is 0.5, so its
      // floor of 0.45 does not apply.
      a = -(xl[j] - mu_full / (zl[j] + ad * step.dzl[j])) / step.dxl[j];
    }
    ap_new = std::min(std::max(0.9 * ap, a), 1.0);
  }
  double ad_new = 1.0;
  if (ad < 1.0) {
    double a;
    if (szu < szl) {
      const Int j = block_zu;
      a = -(zu[j] - mu_full / (xu[j] + ap * step.dxu[j])) / step.dzu[j];
    } else {
      const Int j = block_zl;
      a = -(zl[j] - mu_full / (xl[j] + ap * step.dxl[j])) / step.dzl[j];
    }
    ad_new = std::min(std::max(0.9 * ad, a), 1.0);
  }
  if (isCentringStep) {
    const double scale = control_.parameters().centring_step_scale;
    step_primal_ = ap_new * scale;
    step_dual_ = ad_new * scale;
  } else {
    // Even an unblocked direction may end exactly on a bound, so a full step is not taken.
    step_primal_ = std::min(ap_new, 0.999999);
    step_dual_ = std::min(ad_new, 0.999999);
  }
}

void IPM::MakeStep(const Step& step, bool isCentringStep) {
  StepSizes(step, isCentringStep);
  iterate_->Update(step_primal_, Data(step.dx), Data(step.dxl), Data(step.dxu), step_dual_, Data(step.dy),
                   Data(step.dzl), Data(step.dzu));
  // Centring steps are shortened on purpose and must not feed the stall tests of the main loop.
  if (!isCentringStep) {
    if (std::min(step_primal_, step_dual_) < 0.05)
      num_bad_iter_++;
    else
      num_bad_iter_ = 0;
    best_complementarity_ = std::min(best_complementarity_, iterate_->complementarity());
  }
}

// Applies the step to copies and accepts it if the ratio grows by less than the allowed factor or
// if fewer products are out of range. With a previous ratio of 200 and a factor of 1.5, a trial
// ratio of 250 passes, while 300 passes only with fewer bad products. Leaves the trial's figures
// in centring_ratio_ and bad_products_.
bool IPM::EvaluateCentringStep(const Step& step, double prev_ratio, Int prev_bad_products) {
  StepSizes(step, true);
  const Int ntot = static_cast<Int>(iterate_->x().size());
  Vector xl = iterate_->xl(), xu = iterate_->xu(), zl = iterate_->zl(), zu = iterate_->zu();
  double mu_trial = 0;
  Int num_finite = 0;
  for (Int j = 0; j < ntot; j++) {
    if (iterate_->has_barrier_lb(j)) {
      xl[j] += step_primal_ * step.dxl[j];
      zl[j] += step_dual_ * step.dzl[j];
      mu_trial += xl[j] * zl[j];
      num_finite++;
    }
    if (iterate_->has_barrier_ub(j)) {
      xu[j] += step_primal_ * step.dxu[j];
      zu[j] += step_dual_ * step.dzu[j];
      mu_trial += xu[j] * zu[j];
      num_finite++;
    }
  }
  mu_trial /= num_finite;
  AssessCentrality(xl, xu, zl, zu, mu_trial, false);
  return prev_ratio * control_.parameters().centring_ratio_factor > centring_ratio_ ||
         bad_products_ < prev_bad_products;
}

// Counts products outside a tenth to ten times mu and stores the spread. For products 0.05, 1 and
// 1.95 with mu = 1, one is out of range and the ratio is 1.95 / 0.05 = 39.
void IPM::AssessCentrality(const Vector& xl, const Vector& xu, const Vector& zl, const Vector& zu, double mu,
                           bool print) {
  const Int ntot = static_cast<Int>(xl.size());
  double smallest = INFINITY, largest = 0;
  bad_products_ = 0;
  auto note = [&](double product) {
    if (product < 0.1 * mu || product > mu / 0.1) bad_products_++;
    smallest = std::min(smallest, product);
    largest = std::max(largest, product);
  };
  for (Int j = 0; j < ntot; j++)
    if (iterate_->has_barrier_lb(j)) note(xl[j] * zl[j]);
  for (Int j = 0; j < ntot; j++)
    if (iterate_->has_barrier_ub(j)) note(xu[j] * zu[j]);
  // Including mu keeps the ratio from falling below 1 for positive mu.
  const double pmax = std::max(largest, mu);
  const double pmin = std::min(smallest, mu);
  centring_ratio_ = pmax / pmin;
  if (print)
    control_.hLog("\t xj*zj in [ " + Format(pmin / mu, 8, 2, ios_base::scientific) + ", " +
                  Format(pmax / mu, 8, 2, ios_base::scientific) + "]; Ratio = " +
                  Format(centring_ratio_, 8, 2, ios_base::scientific) +
                  "; (xj*zj / mu) not_in [0.1, 10]: " + std::to_string(bad_products_));
}

// The column widths must match those in PrintOutput: the 4 of the iteration column is 3 digits
// plus the mark, and the 9 of the step sizes is two fields of 4 and a blank.
void IPM::PrintHeader() {
  control_.hLog(" " + Format("Iter", 4) + "  " + Format("P.res", 10) + " " + Format("D.res", 10) + "  " +
                Format("P.obj", 17) + " " + Format("D.obj", 17) + "  " + Format("mu", 10));
  control_.Debug(1, "  " + Format("stepsizes", 9) + "  " + Format("pivots", 7) + " " + Format("kktiter", 7) + "  " +
                        Format("P.fixed", 7) + " " + Format("D.fixed", 7));
  control_.Debug(4, "  " + Format("svdmin(B)", 9));
  control_.Debug(4, "  " + Format("density", 8));
}

void IPM::PrintOutput() {
  // The star can appear on a point that does not end the loop, since term_crit_reached may also
  // test the effect of dropping to the bounds.
  const bool mark = iterate_->feasible() && iterate_->optimal();
  control_.hLog(" " + Format(info_->iter, 3) + (mark ? "*" : " ") + "  " +
                Format(iterate_->presidual(), 10, 2, ios_base::scientific) + " " +
                Format(iterate_->dresidual(), 10, 2, ios_base::scientific) + " " +
                Format(iterate_->pobjective_after_postproc(), 17, 8, ios_base::scientific) + " " +
                Format(iterate_->dobjective_after_postproc(), 17, 8, ios_base::scientific) + " " +
                Format(iterate_->mu(), 10, 2, ios_base::scientific));
  control_.Debug(1, "  " + Format(step_primal_, 4, 2, ios_base::fixed) + " " +
                        Format(step_dual_, 4, 2, ios_base::fixed) + "  " + Format(kkt_->basis_changes(), 7) + " " +
                        Format(kkt_->iter(), 7));
  control_.Debug(1, "  " + Format(info_->dual_dropped, 7) + " " + Format(info_->primal_dropped, 7));
  const Basis* basis = kkt_->basis();
  if (basis) {
    // The guard is around the computation as well as the output, so the singular value and density
    // are worked out only at this debug level. Only the density is timed.
    if (control_.is_debug(4)) {
      control_.Debug(4, "  " + SixDecimals(basis->MinSingularValue()));
      Timer timer;
      const double density = basis->DensityInverse();
      info_->time_symb_invert += timer.Elapsed();
      control_.Debug(4, "  " + SixDecimals(density));
    }
  } else {
    control_.Debug(4, "  " + Format("-", 9));
    control_.Debug(4, "  " + Format("-", 8));
  }
}

}  // namespace ipcx
