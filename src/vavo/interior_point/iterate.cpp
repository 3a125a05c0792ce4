/*
 * Keeps the current primal-dual point with a state per variable and derives residuals, objectives
 * and complementarity from it on demand. Methods that change the point clear evaluated_, and the
 * next getter recomputes all derived values together, so new code that touches the vectors must
 * clear it as well. The states decide which bounds have a barrier term and how a variable enters
 * the sums. Initialize comes first, then repeated Update calls, and finally Postprocess, which
 * gives fixed and implied variables their slacks and multipliers and switches the formulas to the
 * model's full bounds.
 */
#include "vavo/interior_point/iterate.hpp"

#include <algorithm>
#include <cmath>

namespace ipcx {

using State = Iterate::StateDetail;

// Starts with unit slacks and multipliers on the barrier sides. A side without a barrier gets an
// infinite slack and a zero multiplier, so its quotient z / x is zero and drops out of later
// formulas.
Iterate::Iterate(const Model& model)
    : primal_scale_(1.0 + model.norm_bounds()), dual_scale_(1.0 + model.norm_c()), model_(model) {
  const Int m = model.rows(), n = model.cols();
  x_.resize(n + m);
  xl_.resize(n + m);
  xu_.resize(n + m);
  y_.resize(m);
  zl_.resize(n + m);
  zu_.resize(n + m);
  rb_.resize(m);
  rl_.resize(n + m);
  ru_.resize(n + m);
  rc_.resize(n + m);
  states_.resize(n + m);
  SetStatesFromBounds(false);
  for (Int j = 0; j < n + m; j++) {
    switch (states_[j]) {
      case State::BARRIER_LB: xl_[j] = 1; xu_[j] = INFINITY; zl_[j] = 1; zu_[j] = 0; break;
      case State::BARRIER_UB: xl_[j] = INFINITY; xu_[j] = 1; zl_[j] = 0; zu_[j] = 1; break;
      case State::BARRIER_BOXED: xl_[j] = 1; xu_[j] = 1; zl_[j] = 1; zu_[j] = 1; break;
      default: xl_[j] = INFINITY; xu_[j] = INFINITY; zl_[j] = 0; zu_[j] = 0; break;
    }
  }
}

// Rebuilds every state from the model's bounds, so earlier fixed or implied marks are lost. Finite
// equal bounds give a boxed variable whichever value the flag has.
void Iterate::SetStatesFromBounds(bool equal_bounds_boxed) {
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  for (size_t j = 0; j < states_.size(); j++) {
    const bool lb_finite = IsFinite(lb[j]), ub_finite = IsFinite(ub[j]);
    if (equal_bounds_boxed && lb[j] == ub[j])
      states_[j] = State::BARRIER_BOXED;
    else if (lb_finite && ub_finite)
      states_[j] = State::BARRIER_BOXED;
    else if (lb_finite)
      states_[j] = State::BARRIER_LB;
    else if (ub_finite)
      states_[j] = State::BARRIER_UB;
    else
      states_[j] = State::FREE;
  }
}

// The slacks are taken as given and need not match x minus the bounds; the difference shows up in
// rl and ru. Nothing is floored here, so the caller must supply positive values on barrier sides.
void Iterate::Initialize(const Vector& x, const Vector& xl, const Vector& xu, const Vector& y, const Vector& zl,
                         const Vector& zu) {
  x_.resize(x.size());
  x_ = x;
  xl_.resize(xl.size());
  xl_ = xl;
  xu_.resize(xu.size());
  xu_ = xu;
  y_.resize(y.size());
  y_ = y;
  zl_.resize(zl.size());
  zl_ = zl;
  zu_.resize(zu.size());
  zu_ = zu;
  SetStatesFromBounds(true);
  evaluated_ = false;
  postprocessed_ = false;
}

// Primal parts move by sp and dual parts by sd, and a null direction leaves its part unchanged.
// Barrier slacks and multipliers are held at kBarrierMin or above, since later code divides by the
// slacks. Implied variables still move in x but keep their multipliers.
void Iterate::Update(double sp, const double* dx, const double* dxl, const double* dxu, double sd, const double* dy,
                     const double* dzl, const double* dzu) {
  const Int m = model_.rows(), n = model_.cols();
  if (dx) {
    for (Int j = 0; j < n + m; j++)
      if (states_[j] != State::FIXED) x_[j] += sp * dx[j];
  }
  if (dxl) {
    for (Int j = 0; j < n + m; j++)
      if (has_barrier_lb(j)) xl_[j] = std::max(xl_[j] + sp * dxl[j], kBarrierMin);
  }
  if (dxu) {
    for (Int j = 0; j < n + m; j++)
      if (has_barrier_ub(j)) xu_[j] = std::max(xu_[j] + sp * dxu[j], kBarrierMin);
  }
  if (dy) {
    for (Int i = 0; i < m; i++) y_[i] += sd * dy[i];
  }
  if (dzl) {
    for (Int j = 0; j < n + m; j++)
      if (has_barrier_lb(j)) zl_[j] = std::max(zl_[j] + sd * dzl[j], kBarrierMin);
  }
  if (dzu) {
    for (Int j = 0; j < n + m; j++)
      if (has_barrier_ub(j)) zu_[j] = std::max(zu_[j] + sd * dzu[j], kBarrierMin);
  }
  evaluated_ = false;
}

// Leaves x where it is and clears the slacks and multipliers. From here on Update skips the
// variable.
void Iterate::make_fixed(Int j) {
  xl_[j] = xu_[j] = zl_[j] = zu_[j] = 0.0;
  states_[j] = State::FIXED;
  evaluated_ = false;
}

void Iterate::make_fixed(Int j, double value) {
  x_[j] = value;
  make_fixed(j);
}

// Infinite slacks take the variable out of the barrier, while its multipliers are kept because the
// objectives still subtract their contribution.
void Iterate::make_implied_lb(Int j) {
  xl_[j] = xu_[j] = INFINITY;
  states_[j] = State::IMPLIED_LB;
  evaluated_ = false;
}

void Iterate::make_implied_ub(Int j) {
  xl_[j] = xu_[j] = INFINITY;
  states_[j] = State::IMPLIED_UB;
  evaluated_ = false;
}

// Unlike the one-sided cases this clears the multipliers; Postprocess later puts the reduced cost
// on the side that fits its sign.
void Iterate::make_implied_eq(Int j) {
  xl_[j] = xu_[j] = INFINITY;
  zl_[j] = zu_[j] = 0.0;
  states_[j] = State::IMPLIED_EQ;
  evaluated_ = false;
}

// Zero for a variable that cannot move and infinity for one without a barrier. Otherwise, with xl
// = 1, zl = 4 and no upper bound, the sum is 4 + 0 and the factor is 0.5.
double Iterate::ScalingFactor(Int j) const {
  switch (states_[j]) {
    case State::FIXED: return 0.0;
    case State::FREE:
    case State::IMPLIED_LB:
    case State::IMPLIED_UB:
    case State::IMPLIED_EQ: return INFINITY;
    default: return 1.0 / std::sqrt(zl_[j] / xl_[j] + zu_[j] / xu_[j]);
  }
}

const Vector& Iterate::rb() const { Evaluate(); return rb_; }
const Vector& Iterate::rl() const { Evaluate(); return rl_; }
const Vector& Iterate::ru() const { Evaluate(); return ru_; }
const Vector& Iterate::rc() const { Evaluate(); return rc_; }
double Iterate::pobjective() const { Evaluate(); return pobjective_; }
double Iterate::dobjective() const { Evaluate(); return dobjective_; }
double Iterate::pobjective_after_postproc() const { Evaluate(); return pobjective_ + postproc_offset_; }
double Iterate::dobjective_after_postproc() const { Evaluate(); return dobjective_ + postproc_offset_; }
double Iterate::presidual() const { Evaluate(); return presidual_; }
double Iterate::dresidual() const { Evaluate(); return dresidual_; }
double Iterate::complementarity() const { Evaluate(); return complementarity_; }
double Iterate::mu() const { Evaluate(); return mu_; }
double Iterate::mu_min() const { Evaluate(); return mu_min_; }
double Iterate::mu_max() const { Evaluate(); return mu_max_; }

// The tolerance is relative to the size of the data: with a tolerance of 1e-6 and a bound norm of
// 999, primal residuals up to 1e-3 pass.
bool Iterate::feasible() const {
  Evaluate();
  return presidual_ <= feasibility_tol_ * primal_scale_ && dresidual_ <= feasibility_tol_ * dual_scale_;
}

// The offset cancels in the gap but matters for the size it is compared with. Objectives of 1001
// and 999 have a gap of 2, which is held against 1001 times the tolerance.
bool Iterate::optimal() const {
  Evaluate();
  const double pobj = pobjective_ + postproc_offset_;
  const double dobj = dobjective_ + postproc_offset_;
  return std::fabs(pobj - dobj) <= optimality_tol_ * (1.0 + std::fabs((pobj + dobj) / 2.0));
}

bool Iterate::term_crit_reached() const {
  if (!feasible() || !optimal()) return false;
  // A tolerance of zero or less turns off the dropping test, and the two tests above are enough.
  if (start_crossover_tol_ <= 0) return true;
  double pres = 0, dres = 0;
  ResidualsFromDropping(&pres, &dres);
  return pres <= start_crossover_tol_ * (1.0 + model_.norm_bounds()) &&
         dres <= start_crossover_tol_ * (1.0 + model_.norm_c());
}

void Iterate::Evaluate() const {
  if (evaluated_) return;
  ComputeResiduals();
  ComputeObjectives();
  ComputeComplementarity();
  evaluated_ = true;
}

void Iterate::ComputeResiduals() const {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& b = model_.b();
  const Vector& c = model_.c();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  rb_ = b;
  MultiplyAdd(AI, x_, -1.0, rb_, 'N');
  // The signs agree with the Newton system in IPM: each residual is what the next direction has to
  // supply.
  rc_ = c - zl_ + zu_;
  MultiplyAdd(AI, y_, -1.0, rc_, 'T');
  // A fixed variable has zero multipliers until Postprocess, so its dual residual would only show
  // its reduced cost.
  if (!postprocessed_) {
    for (Int j = 0; j < n + m; j++)
      if (states_[j] == State::FIXED) rc_[j] = 0.0;
  }
  for (Int j = 0; j < n + m; j++) {
    // Without a barrier the slack and bound may both be infinite, and their difference would not
    // be a number.
    rl_[j] = has_barrier_lb(j) ? lb[j] - x_[j] + xl_[j] : 0.0;
    ru_[j] = has_barrier_ub(j) ? ub[j] - x_[j] - xu_[j] : 0.0;
  }
  presidual_ = std::max(Infnorm(rb_), std::max(Infnorm(rl_), Infnorm(ru_)));
  dresidual_ = Infnorm(rc_);
}

void Iterate::ComputeObjectives() const {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& b = model_.b();
  const Vector& c = model_.c();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  const double offset = model_.offset();
  // Before postprocessing, fixed variables count as constants: c = 3 at x = 2 puts 6 into the
  // offset, not the primal objective. Implied variables are charged the cost reduced by zl - zu,
  // with the rest in the offset as well. Both objectives leave the same amount out, so their gap
  // stays comparable.
  if (!postprocessed_) {
    postproc_offset_ = 0;
    pobjective_ = offset;
    for (Int j = 0; j < n + m; j++) {
      const double t = c[j] * x_[j];
      if (states_[j] == State::FIXED) {
        postproc_offset_ += t;
      } else {
        pobjective_ += t;
        if (is_implied(j)) {
          pobjective_ -= (zl_[j] - zu_[j]) * x_[j];
          postproc_offset_ += (zl_[j] - zu_[j]) * x_[j];
        }
      }
    }
    dobjective_ = Dot(b, y_) + offset;
    for (Int j = 0; j < n + m; j++) {
      if (has_barrier_lb(j)) dobjective_ += lb[j] * zl_[j];
      if (has_barrier_ub(j)) dobjective_ -= ub[j] * zu_[j];
      // Fixing moves the column to the right-hand side, so b'y has to be reduced by x times the
      // column's product with y.
      if (states_[j] == State::FIXED) {
        double aty = 0;
        for (Int p = AI.begin(j); p < AI.end(j); p++) aty += AI.value(p) * y_[AI.index(p)];
        dobjective_ -= x_[j] * aty;
      }
    }
  } else {
    postproc_offset_ = 0;
    pobjective_ = Dot(c, x_) + offset;
    dobjective_ = Dot(b, y_) + offset;
    for (Int j = 0; j < n + m; j++) {
      // The finiteness tests avoid multiplying an infinite bound by a zero multiplier.
      if (IsFinite(lb[j])) dobjective_ += lb[j] * zl_[j];
      if (IsFinite(ub[j])) dobjective_ -= ub[j] * zu_[j];
    }
  }
}

void Iterate::ComputeComplementarity() const {
  const Int m = model_.rows(), n = model_.cols();
  complementarity_ = 0;
  mu_min_ = INFINITY;
  mu_max_ = 0;
  Int num_finite = 0;
  for (Int j = 0; j < n + m; j++) {
    if (has_barrier_lb(j)) {
      const double xz = xl_[j] * zl_[j];
      complementarity_ += xz;
      mu_min_ = std::min(mu_min_, xz);
      mu_max_ = std::max(mu_max_, xz);
      num_finite++;
    }
  }
  for (Int j = 0; j < n + m; j++) {
    if (has_barrier_ub(j)) {
      const double xz = xu_[j] * zu_[j];
      complementarity_ += xz;
      mu_min_ = std::min(mu_min_, xz);
      mu_max_ = std::max(mu_max_, xz);
      num_finite++;
    }
  }
  // Without a barrier term all three values are zero, which avoids 0 / 0 and an infinite minimum.
  if (num_finite > 0) {
    mu_ = complementarity_ / num_finite;
  } else {
    mu_ = 0;
    mu_min_ = 0;
    mu_max_ = 0;
  }
}

// Run after the last step, since it relies on the final y. The reduced cost c - AI'y becomes the
// multiplier of implied variables and of fixed ones with equal bounds, so their dual residual
// vanishes apart from rounding.
void Iterate::Postprocess() {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& c = model_.c();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  auto reduced_cost = [&](Int j) {
    double z = c[j];
    for (Int p = AI.begin(j); p < AI.end(j); p++) z -= AI.value(p) * y_[AI.index(p)];
    return z;
  };
  for (Int j = 0; j < n + m; j++) {
    if (states_[j] != State::FIXED) continue;
    xl_[j] = x_[j] - lb[j];
    xu_[j] = ub[j] - x_[j];
    // A variable fixed between different bounds keeps the zero multipliers from make_fixed. With
    // equal bounds either sign is allowed, and only the matching side needs setting because the
    // other is already zero.
    if (lb[j] == ub[j]) {
      const double z = reduced_cost(j);
      if (z >= 0)
        zl_[j] = z;
      else
        zu_[j] = -z;
    }
  }
  for (Int j = 0; j < n + m; j++) {
    if (!is_implied(j)) continue;
    const double z = reduced_cost(j);
    switch (states_[j]) {
      case State::IMPLIED_LB:
        zl_[j] = z;
        zu_[j] = 0;
        x_[j] = lb[j];
        break;
      case State::IMPLIED_UB:
        zl_[j] = 0;
        zu_[j] = -z;
        x_[j] = ub[j];
        break;
      default:
        if (z >= 0) {
          zl_[j] = z;
          zu_[j] = 0;
        } else {
          zl_[j] = 0;
          zu_[j] = -z;
        }
        // The bounds are taken as equal in this state, so the lower one serves for both signs.
        x_[j] = lb[j];
        break;
    }
    xl_[j] = x_[j] - lb[j];
    xu_[j] = ub[j] - x_[j];
  }
  evaluated_ = false;
  postprocessed_ = true;
}

void Iterate::EvaluatePostsolved(Info* info) const {
  model_.EvaluateInteriorSolution(x_, xl_, xu_, y_, zl_, zu_, info);
}

// Gives a point where each variable sits at a bound or has a zero multiplier, except that equal
// bounds allow any z. The caller must size x and z to n + m; y is resized here.
void Iterate::DropToComplementarity(Vector& x, Vector& y, Vector& z) const {
  const Int m = model_.rows(), n = model_.cols();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  y.resize(m);
  y = y_;
  for (Int j = 0; j < n + m; j++) {
    const double xj = std::min(ub[j], std::max(lb[j], x_[j]));
    const bool lb_finite = IsFinite(lb[j]), ub_finite = IsFinite(ub[j]);
    if (lb[j] == ub[j]) {
      x[j] = lb[j];
      z[j] = zl_[j] - zu_[j];
    } else if (lb_finite && (!ub_finite || xu_[j] * zl_[j] >= xl_[j] * zu_[j])) {
      if (zl_[j] >= xl_[j]) {
        x[j] = lb[j];
        z[j] = std::max(zl_[j] - zu_[j], 0.0);
      } else {
        x[j] = xj;
        z[j] = 0.0;
      }
    } else if (ub_finite) {
      if (zu_[j] >= xu_[j]) {
        x[j] = ub[j];
        z[j] = std::min(zl_[j] - zu_[j], 0.0);
      } else {
        x[j] = xj;
        z[j] = 0.0;
      }
    } else {
      x[j] = xj;
      z[j] = 0.0;
    }
  }
}

// Measures what such dropping would cost without building the point. Each barrier variable
// contributes a primal move or a dual change, never both, and the results are the largest single
// effects, not the accumulated residuals.
void Iterate::ResidualsFromDropping(double* pres, double* dres) const {
  const Int m = model_.rows(), n = model_.cols();
  const SparseMatrix& AI = model_.AI();
  const Vector& lb = model_.lb();
  const Vector& ub = model_.ub();
  double pmax = 0, dmax = 0;
  for (Int j = 0; j < n + m; j++) {
    double p = 0, q = 0;
    auto lower = [&]() {
      if (zl_[j] >= xl_[j])
        p = std::fabs(x_[j] - lb[j]);
      else
        q = std::fabs(zl_[j] - zu_[j]);
    };
    auto upper = [&]() {
      if (zu_[j] >= xu_[j])
        p = std::fabs(x_[j] - ub[j]);
      else
        q = std::fabs(zl_[j] - zu_[j]);
    };
    switch (states_[j]) {
      case State::BARRIER_LB: lower(); break;
      case State::BARRIER_UB: upper(); break;
      case State::BARRIER_BOXED:
        if (zl_[j] / xl_[j] >= zu_[j] / xu_[j])
          lower();
        else
          upper();
        break;
      default: break;
    }
    // Moving x by p changes a row by at most p times the column's largest entry: a move of 1e-6
    // with an entry of 100 counts as 1e-4.
    if (p != 0.0) {
      double amax = 0;
      for (Int k = AI.begin(j); k < AI.end(j); k++) amax = std::max(amax, std::fabs(AI.value(k)));
      pmax = std::max(pmax, p * amax);
    }
    dmax = std::max(dmax, q);
  }
  if (pres) *pres = pmax;
  if (dres) *dres = dmax;
}

}  // namespace ipcx
