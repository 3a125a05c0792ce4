#include "vavo/pdlp/zpdh_solver.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>

#include "model/point_check.hpp"
#include "vavo/io/HgIO.hpp"
#include "vavo/pdlp/zpdh_linalg.hpp"

namespace vavo::zpdh {

const char* const termCodeNames[8] = {"OPTIMAL",    "INFEASIBLE", "UNBOUNDED", "INFEASIBLE_OR_UNBOUNDED",
                                      "TIMELIMIT_OR_ITERLIMIT", "FEASIBLE", "DIVERGED", "NO_PROGRESS"};
const char* const termIterateNames[2] = {"LAST_ITERATE", "AVERAGE_ITERATE"};

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

int len(const std::vector<double>& v) { return static_cast<int>(v.size()); }
double nrm2(const std::vector<double>& a) { return twoNorm(a.data(), len(a)); }

// Sum of v[k] * x[idx[k]] over [b, e), in index order.
inline double sparseDot(const double* v, const int* idx, const double* x, int b, int e) {
  double s = 0;
  for (int k = b; k < e; ++k) s += v[k] * x[idx[k]];
  return s;
}

// The timed products: every call adds its time and counts.
void Ax(ZPDH_WORK* w, std::vector<double>& ax, const std::vector<double>& x) {
  const double t0 = my_clock();
  AxCPU(w, ax.data(), x.data());
  w->timers.dAxTime += my_clock() - t0;
  w->timers.nAxCalls++;
}

void ATy(ZPDH_WORK* w, std::vector<double>& aty, const std::vector<double>& y) {
  const double t0 = my_clock();
  ATyCPU(w, aty.data(), y.data());
  w->timers.dAtyTime += my_clock() - t0;
  w->timers.nAtyCalls++;
}

void scale_problem(ZPDH_CSC* csc, const std::vector<double>& c, const std::vector<double>& r, double* cost,
                   double* lower, double* upper, double* rhs, ZPDH_SCALING* s) {
  for (int j = 0; j < csc->nCols; ++j) {
    cost[j] /= c[j];
    lower[j] *= c[j];
    upper[j] *= c[j];
    s->colScale[j] *= c[j];
  }
  for (int i = 0; i < csc->nRows; ++i) {
    rhs[i] /= r[i];
    s->rowScale[i] *= r[i];
  }
  // Each entry by its row factor, then by its column factor (one division by the product rounds apart).
  for (int k = 0; k < csc->colStart[csc->nCols]; ++k) csc->value[k] /= r[csc->rowIndex[k]];
  for (int j = 0; j < csc->nCols; ++j)
    for (int k = csc->colStart[j]; k < csc->colStart[j + 1]; ++k) csc->value[k] /= c[j];
}

}  // namespace

int Init_Scaling(int logLevel, ZPDH_SCALING* scaling, int nCols, int nRows, const double* cost, const double* rhs) {
  scaling->ifRuizScaling = 1;
  scaling->ifL2Scaling = 0;
  scaling->ifPcScaling = 1;
  scaling->nRuizIter = 10;
  scaling->dRuizNorm = kInf;
  scaling->dPcAlpha = 1.0;
  scaling->colScale.assign(nCols, 1.0);
  scaling->rowScale.assign(nRows, 1.0);
  scaling->dCostNorm = twoNorm(cost, nCols);
  scaling->dRhsNorm = twoNorm(rhs, nRows);
  if (logLevel) logc_d(zpdh_format("Using cost norm = %9.3g and RHS norm = %9.3g", scaling->dCostNorm, scaling->dRhsNorm));
  return 0;
}

int PDHG_Scale_Data(int logLevel, ZPDH_CSC* csc, int ifScaling, ZPDH_SCALING* scaling, double* cost, double* lower,
                    double* upper, double* rhs) {
  if (!ifScaling) return 0;
  const int n = csc->nCols, m = csc->nRows;
  const char* const dash = "--------------------------------------------------";
  if (logLevel) {
    logc_i(dash);
    logc_i("running scaling");
  }
  std::vector<double> c(n), r(m);
  if (scaling->ifRuizScaling) {
    if (logLevel) logc_i("   use Ruiz scaling");
    const bool infNorm = std::isinf(scaling->dRuizNorm) && scaling->dRuizNorm > 0;
    for (int it = 0; it < scaling->nRuizIter; ++it) {
      if (getTimeStamp() > scaling->dDeadline) break;
      std::fill(r.begin(), r.end(), infNorm ? 0.0 : 1.0);
      for (int j = 0; j < n; ++j) {
        const int b = csc->colStart[j], e = csc->colStart[j + 1];
        const double norm = e > b ? std::sqrt(GenNorm(csc->value.data() + b, e - b, scaling->dRuizNorm)) : 0.0;
        c[j] = norm == 0.0 ? 1.0 : norm;
        if (infNorm)
          for (int k = b; k < e; ++k) r[csc->rowIndex[k]] = std::max(r[csc->rowIndex[k]], std::fabs(csc->value[k]));
      }
      if (infNorm) {
        for (double& v : r) v = v == 0.0 ? 1.0 : std::sqrt(v);
      } else {
        // Row factors are defined for the largest entry only: the rows keep factor 1.
        logc_w("Currently only support infinity norm for Ruiz scaling");
      }
      scale_problem(csc, c, r, cost, lower, upper, rhs, scaling);
    }
    scaling->ifScaled = 1;
  }
  if (scaling->ifL2Scaling && getTimeStamp() <= scaling->dDeadline) {
    if (logLevel) logc_i("   use L2 scaling");
    std::fill(r.begin(), r.end(), 0.0);
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = csc->colStart[j]; k < csc->colStart[j + 1]; ++k) {
        s += csc->value[k] * csc->value[k];
        r[csc->rowIndex[k]] += csc->value[k] * csc->value[k];
      }
      c[j] = s == 0.0 ? 1.0 : std::sqrt(std::sqrt(s));
    }
    for (double& v : r) v = v == 0.0 ? 1.0 : std::sqrt(std::sqrt(v));
    scale_problem(csc, c, r, cost, lower, upper, rhs, scaling);
    scaling->ifScaled = 1;
  }
  if (scaling->ifPcScaling && getTimeStamp() <= scaling->dDeadline) {
    if (logLevel) logc_i("   use PC scaling");
    const double alpha = scaling->dPcAlpha;
    if (alpha > 2.0 || alpha < 0.0) logc_e("alpha should be in [0, 2]");
    std::fill(r.begin(), r.end(), 0.0);
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int k = csc->colStart[j]; k < csc->colStart[j + 1]; ++k) {
        const double a = std::fabs(csc->value[k]);
        s += std::pow(a, alpha);
        r[csc->rowIndex[k]] += std::pow(a, 2.0 - alpha);
      }
      const double f = std::sqrt(std::pow(s, 1.0 / alpha));
      c[j] = s == 0.0 || f == 0.0 ? 1.0 : f;
    }
    for (double& v : r) {
      const double f = std::sqrt(std::pow(v, 1.0 / (2.0 - alpha)));
      v = v == 0.0 || f == 0.0 ? 1.0 : f;
    }
    scale_problem(csc, c, r, cost, lower, upper, rhs, scaling);
    scaling->ifScaled = 1;
  }
  if (logLevel) logc_i(dash);
  return 0;
}

// Largest eigenvalue of A A' by exactly 20 power passes from the ones vector.
int PDHG_Power_Method(ZPDH_WORK* w, double* lambda) {
  const int m = w->problem->nRows;
  const int c = w->timers.nIter & 1;
  if (w->settings.nLogLevel > 0) logc_i("Power Method:");
  std::vector<double>& q = w->buffer->data;
  zpdh_initvec(q.data(), m, 1.0);
  double lam = 0;
  auto& ax = w->iterates.ax[c];
  auto& aty = w->iterates.aty[c];
  for (int pass = 0; pass < 20; ++pass) {
    ATy(w, aty, q);
    Ax(w, ax, aty);
    const double nq = nrm2(ax);
    for (int i = 0; i < m; ++i) q[i] = ax[i] / nq;
    ATy(w, aty, q);
    zpdh_twoNormSquared(w, len(aty), aty.data(), &lam);
  }
  *lambda = lam;
  return 0;
}

namespace {

int PDHG_Init_Step_Sizes(ZPDH_WORK* w) {
  const ZPDH_PROBLEM* p = w->problem;
  double a = 0, b = 0;
  zpdh_twoNormSquared(w, p->nCols, p->cost.data(), &a);
  zpdh_twoNormSquared(w, p->nRows, p->rhs.data(), &b);
  const double beta = std::min(a, b) > 1e-6 ? a / b : 1.0;
  ZPDH_STEPSIZE& st = w->stepsize;
  if (st.eLineSearchMethod == 0) {
    double lambda = 0;
    if (PDHG_Power_Method(w, &lambda)) return 1;
    st.dBeta = beta;
    st.dPrimalStep = 0.8 / std::sqrt(lambda) / std::sqrt(beta);
    st.dDualStep = 0.8 / std::sqrt(lambda) * std::sqrt(beta);
    if (w->settings.nLogLevel > 1)
      logc_d(zpdh_format("Initial step sizes from power method lambda = %g: primal = %g; dual = %g\n", lambda,
                         st.dPrimalStep, st.dDualStep));
  } else {
    st.dStepRatio = 1.0;
    st.dBeta = beta;
    const double maxAbs = p->data->csc->dMaxAbsValue;
    st.dPrimalStep = (1.0 / maxAbs) / std::sqrt(beta);
    st.dDualStep = st.dPrimalStep * beta;
    w->iterates.dRestartBeta = beta;
  }
  w->iterates.nLastRestartIter = 0;
  st.dSumPrimalStep = st.dSumDualStep = 0;
  return 0;
}

void PDHG_Init_Variables(int hasStart, ZPDH_WORK* w) {
  const int c = w->timers.nIter & 1;
  ZPDH_ITERATES& it = w->iterates;
  if (!hasStart) zpdh_initvec(it.x[c].data(), len(it.x[c]), 0.0);
  PDHG_Project_Bounds(w, it.x[c].data());
  if (w->settings.nLogLevel > 0) logc_d(zpdh_format("||x0||_2 = %e\n", nrm2(it.x[c])));
  if (!hasStart) zpdh_initvec(it.y[c].data(), len(it.y[c]), 0.0);
  Ax(w, it.ax[c], it.x[c]);
  ATy(w, it.aty[c], it.y[c]);
  for (auto* v : {&it.xSum, &it.ySum, &it.xAverage, &it.yAverage, &it.xLastRestart, &it.yLastRestart})
    zpdh_initvec(v->data(), len(*v), 0.0);
  PDHG_Project_Bounds(w, it.xSum.data());
  PDHG_Project_Bounds(w, it.xAverage.data());
  w->stepsize.dSumPrimalStep = w->stepsize.dSumDualStep = 0;
}

void PDHG_primalGradientStep(ZPDH_WORK* w, std::vector<double>& xUpdate, const std::vector<double>& x,
                             const std::vector<double>& aty, double tau) {
  const ZPDH_PROBLEM* p = w->problem;
  for (int j = 0; j < p->nCols; ++j)
    xUpdate[j] = std::max(std::min(x[j] - tau * (p->cost[j] - aty[j]), p->upper[j]), p->lower[j]);
}

void PDHG_dualGradientStep(ZPDH_WORK* w, std::vector<double>& yUpdate, const std::vector<double>& y,
                           const std::vector<double>& ax, const std::vector<double>& axUpdate, double sigma) {
  const ZPDH_PROBLEM* p = w->problem;
  for (int i = 0; i < p->nRows; ++i) {
    const double v = y[i] + sigma * (p->rhs[i] - 2.0 * axUpdate[i] + ax[i]);
    yUpdate[i] = i >= p->nEqs ? std::max(v, 0.0) : v;
  }
}

void PDHG_Compute_SolvingTime(ZPDH_WORK* w) { w->timers.dSolvingTime = getTimeStamp() - w->timers.dSolvingBeg; }

// Both sums weigh the new iterate by the step length sqrt(tau sigma) as it stands after the update.
void PDHG_Update_Average(ZPDH_WORK* w) {
  const int nx = (w->timers.nIter + 1) & 1;
  ZPDH_ITERATES& it = w->iterates;
  ZPDH_STEPSIZE& st = w->stepsize;
  const double weight = std::sqrt(st.dPrimalStep * st.dDualStep);
  zpdh_axpy(w, len(it.xSum), &weight, it.x[nx].data(), it.xSum.data());
  zpdh_axpy(w, len(it.ySum), &weight, it.y[nx].data(), it.ySum.data());
  st.dSumPrimalStep += weight;
  st.dSumDualStep += weight;
}

// Of the trial step from slot c to slot 1 - c, with dy2 = |dy|^2 from the row pass: computes
// aty[nx] = A'y[nx] column by column and, in the same pass, movement = w/2 |dx|^2 + |dy|^2 / (2w) and
// interaction = dx'(A'dy), so the move is read once more rather than three times.
void zpdh_compute_interaction_and_movement(ZPDH_WORK* w, double dy2, double* movement, double* interaction) {
  const int c = w->timers.nIter & 1, nx = 1 - c;
  ZPDH_ITERATES& it = w->iterates;
  const ZPDH_CSC& A = *w->problem->data->csc;
  const int* cs = A.colStart.data();
  const int* ri = A.rowIndex.data();
  const double* v = A.value.data();
  const double* yn = it.y[nx].data();
  const double* xc = it.x[c].data();
  const double* xn = it.x[nx].data();
  const double* atyc = it.aty[c].data();
  double* atyn = it.aty[nx].data();
  const double omega = std::sqrt(w->stepsize.dBeta);
  double dx2 = 0, inter = 0;
  for (int j = 0; j < A.nCols; ++j) {
    const double s = sparseDot(v, ri, yn, cs[j], cs[j + 1]);
    atyn[j] = s;
    const double dx = xc[j] - xn[j];
    dx2 += dx * dx;
    inter += dx * (atyc[j] - s);
  }
  w->timers.nAtyCalls++;
  *movement = 0.5 * omega * dx2 + dy2 / (2.0 * omega);
  *interaction = inter;
}

// The dual step of PDHG_dualGradientStep into y[nx] with |y[c] - y[nx]|^2 summed in the same pass;
// returns that sum.
double zpdh_dual_step_movement(ZPDH_WORK* w, double sigma) {
  const int c = w->timers.nIter & 1, nx = 1 - c;
  const ZPDH_PROBLEM* p = w->problem;
  ZPDH_ITERATES& it = w->iterates;
  const double* axc = it.ax[c].data();
  const double* axn = it.ax[nx].data();
  const double* yc = it.y[c].data();
  double* yn = it.y[nx].data();
  const double* rhs = p->rhs.data();
  double dy2 = 0;
  for (int i = 0; i < p->nEqs; ++i) {
    yn[i] = yc[i] + sigma * (rhs[i] - 2.0 * axn[i] + axc[i]);
    const double d = yc[i] - yn[i];
    dy2 += d * d;
  }
  for (int i = p->nEqs; i < p->nRows; ++i) {
    yn[i] = std::max(yc[i] + sigma * (rhs[i] - 2.0 * axn[i] + axc[i]), 0.0);
    const double d = yc[i] - yn[i];
    dy2 += d * d;
  }
  return dy2;
}

// Returns 0 when a step was accepted, 1 when the time limit ran out between trials, 2 when the step
// size or the primal weight is not finite (data that overflow their norms, such as costs near the
// largest double), 3 when a trial's movement or interaction is no longer finite while the step size
// is. That happens only once the iterates have overflowed
// (the limit is then inf / inf, which no trial passes: the search would grow eta to infinity and end
// at a time limit at best), and they can overflow between two checks: while the primal iterate sits
// on its bounds every interaction is 0, eta grows on every step, and steps far past 1 / |A| whose dual
// move is mostly the extrapolation -2 sigma A dx pass the test, since their limit is eta plus
// |dx|^2 / (4 eta |A dx|^2).
int PDHG_Update_Iterate_Adaptive_Step_Size(ZPDH_WORK* w) {
  const int c = w->timers.nIter & 1, nx = 1 - c;
  ZPDH_ITERATES& it = w->iterates;
  ZPDH_STEPSIZE& st = w->stepsize;
  double eta = std::sqrt(st.dPrimalStep * st.dDualStep);
  const double omega = std::sqrt(st.dBeta);
  if (!std::isfinite(eta) || !std::isfinite(omega)) return 2;
  for (;;) {
    st.nStepSizeTrials++;
    const double k = static_cast<double>(st.nStepSizeTrials + 1);
    PDHG_primalGradientStep(w, it.x[nx], it.x[c], it.aty[c], eta / omega);
    Ax(w, it.ax[nx], it.x[nx]);
    const double dy2 = zpdh_dual_step_movement(w, eta * omega);
    double movement = 0, interaction = 0;
    zpdh_compute_interaction_and_movement(w, dy2, &movement, &interaction);
    if (!std::isfinite(movement) || !std::isfinite(interaction)) return 3;
    const double limit = interaction != 0.0 ? movement / std::fabs(interaction) : kInf;
    const double a = (1.0 - std::pow(k, -0.3)) * limit, b = (1.0 + std::pow(k, -0.6)) * eta;
    if (limit >= eta) {
      const double next = std::min(a, b);
      st.dPrimalStep = next / omega;
      st.dDualStep = next * omega;
      return 0;
    }
    PDHG_Compute_SolvingTime(w);
    if (w->timers.dSolvingTime > w->settings.dTimeLim) return 1;
    eta = std::isnan(a) ? b : std::min(a, b);
  }
}

void PDHG_Update_Iterate_Constant_Step_Size(ZPDH_WORK* w) {
  const int c = w->timers.nIter & 1, nx = 1 - c;
  ZPDH_ITERATES& it = w->iterates;
  const ZPDH_STEPSIZE& st = w->stepsize;
  Ax(w, it.ax[c], it.x[c]);
  ATy(w, it.aty[c], it.y[c]);
  PDHG_primalGradientStep(w, it.x[nx], it.x[c], it.aty[c], st.dPrimalStep);
  Ax(w, it.ax[nx], it.x[nx]);
  PDHG_dualGradientStep(w, it.y[nx], it.y[c], it.ax[c], it.ax[nx], st.dDualStep);
  ATy(w, it.aty[nx], it.y[nx]);
}

void PDHG_Update_Iterate_Malitsky_Pock(ZPDH_WORK* /*w*/) {
  logc_e("Malitsky-Pock is not implemented");
  logc_e(zpdh_format("     use %d and %d instead", 0, 2));
}

// 0 done, 1 time limit during the adaptive search, 2 the adaptive step size broke down, 3 the
// adaptive search met overflowed iterates.
int PDHG_Update_Iterate(ZPDH_WORK* w) {
  const double t0 = my_clock();
  w->timers.nUpdateIterateCalls++;
  switch (w->stepsize.eLineSearchMethod) {
    case 0: PDHG_Update_Iterate_Constant_Step_Size(w); break;
    case 1: PDHG_Update_Iterate_Malitsky_Pock(w); break;
    case 2: {
      const int rc = PDHG_Update_Iterate_Adaptive_Step_Size(w);
      if (rc) return rc;
      break;
    }
    default: break;
  }
  PDHG_Update_Average(w);
  w->timers.dUpdateIterateTime += my_clock() - t0;
  return 0;
}

void PDHG_Compute_Average_Iterate(ZPDH_WORK* w) {
  ZPDH_ITERATES& it = w->iterates;
  const ZPDH_STEPSIZE& st = w->stepsize;
  if (st.dSumPrimalStep > 0) {
    it.xAverage = it.xSum;
    zpdh_scaleVector(w, 1.0 / st.dSumPrimalStep, it.xAverage.data(), len(it.xAverage));
  }
  if (st.dSumDualStep > 0) {
    it.yAverage = it.ySum;
    zpdh_scaleVector(w, 1.0 / st.dSumDualStep, it.yAverage.data(), len(it.yAverage));
  }
  Ax(w, it.axAverage, it.xAverage);
  ATy(w, it.atyAverage, it.yAverage);
}

void PDHG_Compute_Primal_Feasibility(ZPDH_WORK* w, std::vector<double>& r, const std::vector<double>& ax,
                                     const std::vector<double>& x, double* feas, double* obj) {
  const ZPDH_PROBLEM* p = w->problem;
  double cx = 0;
  zpdh_dot(w, p->nCols, x.data(), p->cost.data(), &cx);
  *obj = p->sense * cx + p->offset;
  const bool scaled = w->scaling->ifScaled;
  for (int i = 0; i < p->nRows; ++i) {
    double v = ax[i] - p->rhs[i];
    if (i >= p->nEqs) v = std::min(v, 0.0);
    r[i] = scaled ? v * w->rowScale[i] : v;
  }
  zpdh_twoNorm(w, len(r), r.data(), feas);
}

void PDHG_Compute_Dual_Feasibility(ZPDH_WORK* w, std::vector<double>& r, const std::vector<double>& aty,
                                   const std::vector<double>& y, double* feas, double* obj,
                                   std::vector<double>& lowerDual, std::vector<double>& upperDual) {
  const ZPDH_PROBLEM* p = w->problem;
  double d0 = 0;
  zpdh_dot(w, p->nRows, p->rhs.data(), y.data(), &d0);
  const bool scaled = w->scaling->ifScaled;
  for (int j = 0; j < p->nCols; ++j) {
    const double g = p->cost[j] - aty[j];
    lowerDual[j] = std::max(g, 0.0) * p->hasLower[j];
    upperDual[j] = std::max(-g, 0.0) * p->hasUpper[j];
    d0 += lowerDual[j] * w->resobj.lowerFiltered[j] - upperDual[j] * w->resobj.upperFiltered[j];
    const double v = g - lowerDual[j] + upperDual[j];
    r[j] = scaled ? v * w->colScale[j] : v;
  }
  *obj = p->sense * d0 + p->offset;
  zpdh_twoNorm(w, len(r), r.data(), feas);
}

void PDHG_Compute_Primal_Infeasibility(ZPDH_WORK* w, const std::vector<double>& y, const std::vector<double>& lo,
                                       const std::vector<double>& up, const std::vector<double>& aty,
                                       double dualObj, double* infObj, double* infRes) {
  const ZPDH_PROBLEM* p = w->problem;
  ZPDH_RESOBJ& r = w->resobj;
  double yy = 0, ll = 0, uu = 0;
  zpdh_twoNormSquared(w, len(y), y.data(), &yy);
  zpdh_twoNormSquared(w, len(lo), lo.data(), &ll);
  zpdh_twoNormSquared(w, len(up), up.data(), &uu);
  const double n = std::sqrt(yy + ll + uu);
  const double f = n < 1e-8 ? 1.0 : 1.0 / n;
  *infObj = (dualObj - p->offset) / p->sense / (n < 1e-8 ? 1.0 : n);
  for (int i = 0; i < p->nRows; ++i) r.primalInfeasRay[i] = f * y[i];
  const bool scaled = w->scaling->ifScaled;
  auto& buf = r.primalInfeasBuf;
  for (int j = 0; j < p->nCols; ++j) {
    r.primalInfeasLowerDual[j] = f * lo[j];
    r.primalInfeasUpperDual[j] = f * up[j];
    const double v = f * aty[j] + r.primalInfeasLowerDual[j] - r.primalInfeasUpperDual[j];
    buf[j] = scaled ? v * w->colScale[j] : v;
  }
  zpdh_twoNorm(w, len(buf), buf.data(), infRes);
}

void PDHG_Compute_Dual_Infeasibility(ZPDH_WORK* w, const std::vector<double>& x, const std::vector<double>& ax,
                                     double primalObj, double* infObj, double* infRes) {
  const ZPDH_PROBLEM* p = w->problem;
  double n = 0;
  zpdh_twoNorm(w, len(x), x.data(), &n);
  if (n < 1e-8) n = 1.0;
  *infObj = (primalObj - p->offset) / p->sense / n;
  const bool scaled = w->scaling->ifScaled;
  double s = 0;
  for (int i = 0; i < p->nRows; ++i) {
    double v = ax[i] / n;
    if (i >= p->nEqs) v = std::min(v, 0.0);
    if (scaled) v *= w->rowScale[i];
    s += v * v;
  }
  for (int j = 0; j < p->nCols; ++j) {
    const double ray = x[j] / n;
    double lo = std::min(ray, 0.0) * p->hasLower[j], up = std::max(ray, 0.0) * p->hasUpper[j];
    if (scaled) {
      lo /= w->colScale[j];
      up /= w->colScale[j];
    }
    s += lo * lo + up * up;
  }
  *infRes = std::sqrt(s);
}

// The residual of the normalised certificate is weighed against its objective and against its own size:
// bounds of 2^52 made the objective 6e15 at the first iterate, whose reduced costs (the costs themselves,
// nothing cancelled) then passed as a residual of 1, and max -x0 - 1.5 x1 with every column bounded
// below was answered 22.
int PDHG_Check_Primal_Infeasibility(const ZPDH_WORK* w, double obj, double res) {
  return obj > 0 && res < w->resobj.dFeasTol * std::min(obj, 1.0) ? INFEASIBLE : FEASIBLE;
}
int PDHG_Check_Dual_Infeasibility(const ZPDH_WORK* w, double obj, double res) {
  return obj < 0 && res < -w->resobj.dFeasTol * obj ? INFEASIBLE : FEASIBLE;
}

void PDHG_Compute_Step_Size_Ratio(ZPDH_WORK* w) {
  ZPDH_STEPSIZE& st = w->stepsize;
  ZPDH_ITERATES& it = w->iterates;
  const int c = w->timers.nIter & 1;
  const double eta = std::sqrt(st.dPrimalStep * st.dDualStep);
  double dx = 0, dy = 0;
  zpdh_diffTwoNorm(w, it.x[c].data(), it.xLastRestart.data(), len(it.xLastRestart), &dx);
  zpdh_diffTwoNorm(w, it.y[c].data(), it.yLastRestart.data(), len(it.yLastRestart), &dy);
  if (std::min(dx, dy) > 1e-10) {
    const double omega = std::sqrt(st.dBeta);
    const double next = std::exp(0.5 * std::log(dy / dx) + 0.5 * std::log(omega));
    st.dBeta = next * next;
  }
  st.dStepRatio = 1.0;
  st.dPrimalStep = eta / std::sqrt(st.dBeta);
  st.dDualStep = st.dPrimalStep * st.dBeta;
}

void PDHG_Restart_Iterate_GPU(ZPDH_WORK* w) {
  const int kind = PDHG_Check_Restart_GPU(w);
  if (kind == 0) return;
  ZPDH_ITERATES& it = w->iterates;
  ZPDH_RESOBJ& r = w->resobj;
  const int c = w->timers.nIter & 1;
  w->stepsize.dSumPrimalStep = w->stepsize.dSumDualStep = 0;
  zpdh_initvec(it.xSum.data(), len(it.xSum), 0.0);
  zpdh_initvec(it.ySum.data(), len(it.ySum), 0.0);
  if (kind == 2) {
    r.dPrimalFeasLastRestart = r.dPrimalFeasAverage;
    r.dDualFeasLastRestart = r.dDualFeasAverage;
    r.dDualityGapLastRestart = r.dDualityGapAverage;
    it.x[c] = it.xAverage;
    it.y[c] = it.yAverage;
    it.ax[c] = it.axAverage;
    it.aty[c] = it.atyAverage;
  } else {
    r.dPrimalFeasLastRestart = r.dPrimalFeas;
    r.dDualFeasLastRestart = r.dDualFeas;
    r.dDualityGapLastRestart = r.dDualityGap;
  }
  PDHG_Compute_Step_Size_Ratio(w);
  it.xLastRestart = it.x[c];
  it.yLastRestart = it.y[c];
  it.nLastRestartIter = w->timers.nIter;
  PDHG_Compute_Residuals(w);
}

void PDHG_Restart_Iterate(ZPDH_WORK* w) {
  if (w->settings.eRestartMethod == 1) PDHG_Restart_Iterate_GPU(w);
}

}  // namespace

void PDHG_Compute_Residuals(ZPDH_WORK* w) {
  const double t0 = my_clock();
  ZPDH_ITERATES& it = w->iterates;
  ZPDH_RESOBJ& r = w->resobj;
  const int c = w->timers.nIter & 1;
  PDHG_Compute_Primal_Feasibility(w, r.primalResidual, it.ax[c], it.x[c], &r.dPrimalFeas, &r.dPrimalObj);
  PDHG_Compute_Dual_Feasibility(w, r.dualResidual, it.aty[c], it.y[c], &r.dDualFeas, &r.dDualObj, r.lowerDual,
                                r.upperDual);
  PDHG_Compute_Primal_Feasibility(w, r.primalResidualAverage, it.axAverage, it.xAverage, &r.dPrimalFeasAverage,
                                  &r.dPrimalObjAverage);
  PDHG_Compute_Dual_Feasibility(w, r.dualResidualAverage, it.atyAverage, it.yAverage, &r.dDualFeasAverage,
                                &r.dDualObjAverage, r.lowerDualAverage, r.upperDualAverage);
  r.dDualityGap = r.dPrimalObj - r.dDualObj;
  r.dRelDualityGap = std::fabs(r.dDualityGap) / (1.0 + std::fabs(r.dPrimalObj) + std::fabs(r.dDualObj));
  r.dDualityGapAverage = r.dPrimalObjAverage - r.dDualObjAverage;
  r.dRelDualityGapAverage = std::fabs(r.dDualityGapAverage) /
                            (1.0 + std::fabs(r.dPrimalObjAverage) + std::fabs(r.dDualObjAverage));
  w->timers.dComputeResidualsTime += my_clock() - t0;
  w->timers.nComputeResidualsCalls++;
}

void PDHG_Compute_Infeas_Residuals(ZPDH_WORK* w) {
  ZPDH_ITERATES& it = w->iterates;
  ZPDH_RESOBJ& r = w->resobj;
  const int c = w->timers.nIter & 1;
  PDHG_Compute_Primal_Infeasibility(w, it.y[c], r.lowerDual, r.upperDual, it.aty[c], r.dDualObj, &r.dPrimalInfeasObj,
                                    &r.dPrimalInfeasRes);
  PDHG_Compute_Dual_Infeasibility(w, it.x[c], it.ax[c], r.dPrimalObj, &r.dDualInfeasObj, &r.dDualInfeasRes);
  PDHG_Compute_Primal_Infeasibility(w, it.yAverage, r.lowerDualAverage, r.upperDualAverage, it.atyAverage,
                                    r.dDualObjAverage, &r.dPrimalInfeasObjAverage, &r.dPrimalInfeasResAverage);
  PDHG_Compute_Dual_Infeasibility(w, it.xAverage, it.axAverage, r.dPrimalObjAverage, &r.dDualInfeasObjAverage,
                                  &r.dDualInfeasResAverage);
}

namespace {
// The ray x of a dual infeasibility certificate holds in the user's units: it descends beyond the
// round-off of the objective's terms, and no row leaves the cone beyond the round-off of its terms at
// the ray's largest entry (a row the ray does not move keeps what the bounded part of the iterate
// leaves it, which that entry outgrows). The certificate's test weighs the rows' residual against the
// descent, in the units of the costs: beside costs of 1e8, a ray that broke x0 - x1 >= -1000 by 1.4
// per unit passed it, and so did the lower bounds' direction along an edge of zero cost, whose scaled
// costs summed to -8.9e-16: bounded LPs were called unbounded. The ray is the iterate with what its
// bounds keep it from taken out: a column with a lower bound moves along a ray only upward, one with an
// upper bound only downward (beside a cost of 2e8 the iterate's x0 = -5 at its bound gave min 2e8 x0
// with -x0 + x1 >= -3 a descent, and the LP was answered 22 where -1e9).
bool dualRayHoldsInUserUnits(const ZPDH_WORK* w, const std::vector<double>& iterate) {
  // The scaling's divisions leave the terms some hundred units in their last place apart from the
  // user's; beyond that, a row's change is no round-off.
  constexpr long double kRoundOff = 1e-12L;
  const ZPDH_PROBLEM* p = w->problem;
  const ZPDH_CSC* a = p->data->csc;
  if (!a) return false;
  const bool scaled = w->scaling->ifScaled;
  std::vector<double> x(iterate.begin(), iterate.begin() + p->nCols);
  for (int j = 0; j < p->nCols; ++j) {
    if (p->hasLower[j] != 0.0) x[j] = std::max(x[j], 0.0);
    if (p->hasUpper[j] != 0.0) x[j] = std::min(x[j], 0.0);
  }
  // In the user's units x_j / colScale_j; the entries times colScale_j are those of the row scaled
  // alone, whose factor both sides of a row's test share.
  long double largest = 0, descent = 0, descentTerms = 0;
  for (int j = 0; j < p->nCols; ++j) {
    largest = std::max(largest, std::fabs(static_cast<long double>(x[j]) / (scaled ? w->colScale[j] : 1.0)));
    // The scaled cost times the scaled x is the user's cost times the user's ray.
    const long double t = static_cast<long double>(p->cost[j]) * x[j];
    descent += t;
    descentTerms += std::fabs(t);
  }
  if (!(descent < -kRoundOff * descentTerms)) return false;
  std::vector<long double> change(p->nRows, 0.0L), size(p->nRows, 0.0L);
  for (int j = 0; j < p->nCols; ++j)
    for (int k = a->colStart[j]; k < a->colStart[j + 1]; ++k) {
      change[a->rowIndex[k]] += static_cast<long double>(a->value[k]) * x[j];
      size[a->rowIndex[k]] += std::fabs(static_cast<long double>(a->value[k]) * (scaled ? w->colScale[j] : 1.0));
    }
  for (int i = 0; i < p->nRows; ++i) {
    const long double off = i < p->nEqs ? std::fabs(change[i]) : std::max(-change[i], 0.0L);
    if (!(off <= kRoundOff * size[i] * largest)) return false;
  }
  return true;
}
}  // namespace

int PDHG_Check_Infeasibility(ZPDH_WORK* w, int print) {
  ZPDH_RESOBJ& r = w->resobj;
  if (print) {
    logc_i("Last iter:");
    logc_i(zpdh_format("  Primal obj = %+.4e, res = %+.4e", r.dPrimalInfeasObj, r.dPrimalInfeasRes));
    logc_i(zpdh_format("  Dual   obj = %+.4e, res = %+.4e", r.dDualInfeasObj, r.dDualInfeasRes));
    logc_i("Average iter:");
    logc_i(zpdh_format("  Primal obj = %+.4e, res = %+.4e", r.dPrimalInfeasObjAverage, r.dPrimalInfeasResAverage));
    logc_i(zpdh_format("  Dual   obj = %+.4e, res = %+.4e", r.dDualInfeasObjAverage, r.dDualInfeasResAverage));
  }
  bool any = false;
  if (PDHG_Check_Primal_Infeasibility(w, r.dPrimalInfeasObj, r.dPrimalInfeasRes) == INFEASIBLE) {
    r.primalCode = INFEASIBLE;
    r.terminationInfeasIterate = LAST_ITERATE;
    any = true;
  }
  const int c = w->timers.nIter & 1;
  if (PDHG_Check_Dual_Infeasibility(w, r.dDualInfeasObj, r.dDualInfeasRes) == INFEASIBLE &&
      dualRayHoldsInUserUnits(w, w->iterates.x[c])) {
    r.dualCode = INFEASIBLE;
    r.terminationInfeasIterate = LAST_ITERATE;
    any = true;
  }
  if (PDHG_Check_Primal_Infeasibility(w, r.dPrimalInfeasObjAverage, r.dPrimalInfeasResAverage) == INFEASIBLE) {
    r.primalCode = INFEASIBLE;
    r.terminationInfeasIterate = AVERAGE_ITERATE;
    any = true;
  }
  if (PDHG_Check_Dual_Infeasibility(w, r.dDualInfeasObjAverage, r.dDualInfeasResAverage) == INFEASIBLE &&
      dualRayHoldsInUserUnits(w, w->iterates.xAverage)) {
    r.dualCode = INFEASIBLE;
    r.terminationInfeasIterate = AVERAGE_ITERATE;
    any = true;
  }
  return any ? INFEASIBLE_OR_UNBOUNDED : FEASIBLE;
}

namespace {
// The largest miss of a row over what it may miss at x (unscaled): the primal tolerance beyond the
// rounding of its largest term, as a point in double meets a row of 1e10 terms no closer than some
// 1e-6, however near the optimum. Above 1 the point fails; only the rows beyond the tolerance itself
// are looked at.
double rowsMissRatio(const ZPDH_WORK* w, const std::vector<double>& primalResidual, const std::vector<double>& x) {
  const double tol = w->settings.dPrimalTol;
  const ZPDH_CSR* a = w->problem->data->csr;
  const bool scaled = w->scaling->ifScaled;
  double worst = 0;
  for (int i = 0; i < len(primalResidual); ++i) {
    const double miss = std::fabs(primalResidual[i]);
    if (!(miss > tol)) continue;
    if (!a) return std::numeric_limits<double>::infinity();
    double largest = 0;
    for (int k = a->rowStart[i]; k < a->rowStart[i + 1]; ++k)
      largest = std::max(largest, std::fabs(a->value[k] * x[a->colIndex[k]]));
    if (scaled) largest *= w->rowScale[i];
    worst = std::max(worst, miss / (tol + zr::lp::term_rounding(largest)));
  }
  return worst;
}

bool rowsMeetTolerance(const ZPDH_WORK* w, const std::vector<double>& primalResidual, const std::vector<double>& x) {
  return !(rowsMissRatio(w, primalResidual, x) > 1.0);
}

// The relative 2-norm lets one row of a model with a large right-hand side be violated by the
// tolerance times that norm (a row 4 x >= -3 beside -6e7 x = 1.2e8 passes at x = -2, which breaks
// it by 5): the point is optimal only when, besides, no row is violated by more than the primal
// tolerance beyond its rounding. primalResidual holds the unscaled violation of every row.
bool terminationTest(const ZPDH_WORK* w, double primalFeas, double dualFeas, double relGap,
                     const std::vector<double>& primalResidual, const std::vector<double>& x, int print) {
  const ZPDH_SETTINGS& s = w->settings;
  const double pTol = s.dPrimalTol * (1.0 + w->scaling->dRhsNorm), dTol = s.dDualTol * (1.0 + w->scaling->dCostNorm);
  if (print)
    logc_i(zpdh_format("Termination check: %e|%e  %e|%e  %e|%e", primalFeas, pTol, dualFeas, dTol, relGap, s.dGapTol));
  return primalFeas < pTol && dualFeas < dTol && relGap < s.dGapTol && rowsMeetTolerance(w, primalResidual, x);
}
}  // namespace

// How far a check is from the termination test: the largest of its three measures over their
// tolerances, for the last or the average iterate, whichever is nearer.
double PDHG_Check_Distance(const ZPDH_WORK* w) {
  const ZPDH_SETTINGS& s = w->settings;
  const ZPDH_RESOBJ& r = w->resobj;
  const double pTol = s.dPrimalTol * (1.0 + w->scaling->dRhsNorm), dTol = s.dDualTol * (1.0 + w->scaling->dCostNorm);
  auto distance = [&](double primalFeas, double dualFeas, double relGap) {
    return std::max({primalFeas / pTol, dualFeas / dTol, relGap / s.dGapTol});
  };
  return std::min(distance(r.dPrimalFeas, r.dDualFeas, r.dRelDualityGap),
                  distance(r.dPrimalFeasAverage, r.dDualFeasAverage, r.dRelDualityGapAverage));
}

bool PDHG_Check_Termination(const ZPDH_WORK* w, int print) {
  const ZPDH_RESOBJ& r = w->resobj;
  return terminationTest(w, r.dPrimalFeas, r.dDualFeas, r.dRelDualityGap, r.primalResidual,
                         w->iterates.x[w->timers.nIter & 1], print);
}

bool PDHG_Check_Termination_Average(const ZPDH_WORK* w, int print) {
  const ZPDH_RESOBJ& r = w->resobj;
  return terminationTest(w, r.dPrimalFeasAverage, r.dDualFeasAverage, r.dRelDualityGapAverage,
                         r.primalResidualAverage, w->iterates.xAverage, print);
}

bool PDHG_Check_Restart_Merit_Function(const ZPDH_WORK* w) {
  const ZPDH_RESOBJ& r = w->resobj;
  return std::fabs(r.dDualityGap) > 2.0 * std::fabs(r.dDualityGapAverage) &&
         r.dPrimalFeas > 2.0 * r.dPrimalFeasAverage;
}

double PDHG_Restart_Score_GPU(double weight, double p, double d, double g) {
  return std::sqrt(weight * p * p + d * d / weight + g * g);
}

int PDHG_Check_Restart_GPU(ZPDH_WORK* w) {
  ZPDH_RESOBJ& r = w->resobj;
  ZPDH_ITERATES& it = w->iterates;
  const int nIter = w->timers.nIter;
  if (nIter == it.nLastRestartIter) {
    r.dPrimalFeasLastRestart = r.dPrimalFeasLastCandidate = r.dPrimalFeas;
    r.dDualFeasLastRestart = r.dDualFeasLastCandidate = r.dDualFeas;
    r.dDualityGapLastRestart = r.dDualityGapLastCandidate = r.dDualityGap;
    return 0;
  }
  const double wgt = w->stepsize.dBeta;
  const double muC = PDHG_Restart_Score_GPU(wgt, r.dPrimalFeas, r.dDualFeas, r.dDualityGap);
  const double muA = PDHG_Restart_Score_GPU(wgt, r.dPrimalFeasAverage, r.dDualFeasAverage, r.dDualityGapAverage);
  const bool average = muA <= muC;
  const double mu = average ? muA : muC;
  int result = 0;
  if (nIter - it.nLastRestartIter >= 0.36 * nIter) {
    result = average ? 2 : 1;
  } else {
    const double muR = PDHG_Restart_Score_GPU(wgt, r.dPrimalFeasLastRestart, r.dDualFeasLastRestart,
                                              r.dDualityGapLastRestart);
    const double muL = PDHG_Restart_Score_GPU(wgt, r.dPrimalFeasLastCandidate, r.dDualFeasLastCandidate,
                                              r.dDualityGapLastCandidate);
    if (mu < 0.2 * muR || (mu < 0.8 * muR && mu > muL)) result = average ? 2 : 1;
  }
  r.dPrimalFeasLastCandidate = average ? r.dPrimalFeasAverage : r.dPrimalFeas;
  r.dDualFeasLastCandidate = average ? r.dDualFeasAverage : r.dDualFeas;
  r.dDualityGapLastCandidate = average ? r.dDualityGapAverage : r.dDualityGap;
  if (result && w->settings.nLogLevel > 1)
    logc_i(zpdh_format("Last restart was iter %d: %s", it.nLastRestartIter, result == 1 ? "current" : "average"));
  return result;
}

namespace {

std::string timeText(double t) {
  return t < 100 ? zpdh_format("%6.2fs", t) : zpdh_format("%6ds", static_cast<int>(t));
}

}  // namespace

void PDHG_Print_Header(const ZPDH_WORK* /*w*/) {
  logc_i(zpdh_format("%9s  %15s  %15s   %8s  %10s  %8s %7s", "Iter", "Primal.Obj", "Dual.Obj", "Gap", "Primal.Inf",
                     "Dual.Inf", "Time"));
}

void PDHG_Print_Iter(const ZPDH_WORK* w) {
  const ZPDH_RESOBJ& r = w->resobj;
  logc_i(zpdh_format("%9d  %+15.8e  %+15.8e  %+8.2e  %10.2e  %8.2e %7s [L]", w->timers.nIter, r.dPrimalObj, r.dDualObj,
                     r.dRelDualityGap, r.dPrimalFeas / (1.0 + w->scaling->dRhsNorm),
                     r.dDualFeas / (1.0 + w->scaling->dCostNorm), timeText(w->timers.dSolvingTime).c_str()));
}

void PDHG_Print_Iter_Average(const ZPDH_WORK* w) {
  const ZPDH_RESOBJ& r = w->resobj;
  logc_i(zpdh_format("%9d  %+15.8e  %+15.8e  %+8.2e  %10.2e  %8.2e [A]\n", w->timers.nIter, r.dPrimalObjAverage,
                     r.dDualObjAverage, r.dRelDualityGapAverage, r.dPrimalFeasAverage / (1.0 + w->scaling->dRhsNorm),
                     r.dDualFeasAverage / (1.0 + w->scaling->dCostNorm)));
}

void PDHG_Check_Data(const ZPDH_WORK* w) {
  const ZPDH_PROBLEM* p = w->problem;
  const double big = 1.7976931348623157e308;
  int nFree = 0, nFixed = 0, nRanged = 0, nLower = 0, nUpper = 0;
  const bool talk = w->settings.nLogLevel >= 1;
  for (int j = 0; j < p->nCols; ++j) {
    const bool lo = p->lower[j] >= -big, up = p->upper[j] <= big;
    if (!lo && !up) {
      nFree++;
      if (talk) logc_w(zpdh_format("Warning: variable %d is free.", j));
    } else if (lo && up) {
      (p->lower[j] == p->upper[j] ? nFixed : nRanged)++;
    } else {
      (lo ? nLower : nUpper)++;
    }
  }
  const ZPDH_CSR* csr = p->data->csr;
  if (talk && csr)
    for (int i = 0; i < csr->nRows; ++i)
      if (csr->rowStart[i + 1] - csr->rowStart[i] == 1) logc_w(zpdh_format("Warning: row %d is a singleton row.", i));
  if (!talk) return;
  logc_i(zpdh_format("nFreeCol  : %d", nFree));
  logc_i(zpdh_format("nFixedCol : %d", nFixed));
  logc_i(zpdh_format("nRangedCol: %d", nRanged));
  logc_i(zpdh_format("nLowerCol : %d", nLower));
  logc_i(zpdh_format("nUpperCol : %d", nUpper));
  for (const char* row : {"nFreeRow  : %d", "nFixedRow : %d", "nRangedRow: %d", "nLowerRow : %d", "nUpperRow : %d"})
    logc_i(zpdh_format(row, 0));
}

namespace {

void PDHG_Print_Final(const ZPDH_WORK* w) {
  const ZPDH_SETTINGS& s = w->settings;
  const ZPDH_RESOBJ& r = w->resobj;
  const ZPDH_TIMERS& t = w->timers;
  if (s.nLogLevel <= 0) return;
  const bool full = s.nLogLevel >= 2;
  if (t.nIter > 0) {
    if (full) {
      PDHG_Print_Header(w);
      PDHG_Print_Iter(w);
      PDHG_Print_Iter_Average(w);
    } else if (r.terminationIterate == LAST_ITERATE) {
      PDHG_Print_Iter(w);
    } else {
      PDHG_Print_Iter_Average(w);
    }
  }
  logc_i("Solving information:");
  std::string status;
  switch (r.terminationCode) {
    case INFEASIBLE_OR_UNBOUNDED:
      status = r.primalCode == INFEASIBLE && r.dualCode == FEASIBLE   ? "Infeasible or unbounded: primal infeasible."
               : r.primalCode == FEASIBLE && r.dualCode == INFEASIBLE ? "Infeasible or unbounded: dual infeasible."
                                                                      : "Infeasible or unbounded: both primal and dual infeasible.";
      status += r.terminationInfeasIterate == LAST_ITERATE ? " [L]" : " [A]";
      break;
    case TIMELIMIT_OR_ITERLIMIT:
      status = t.dSolvingTime > s.dTimeLim ? "Time limit reached."
               : t.nIter >= s.nIterLim - 1 ? "Iteration limit reached."
                                           : "";
      break;
    case OPTIMAL:
      status = r.terminationIterate == LAST_ITERATE ? "Optimal current solution." : "Optimal average solution.";
      break;
    case DIVERGED: status = "Iterates diverged."; break;
    case NO_PROGRESS: status = "The checks stopped improving."; break;
    default: status = "Unexpected.";
  }
  if (!status.empty()) logc_i(status);
  const bool avg = r.terminationCode == OPTIMAL && r.terminationIterate == AVERAGE_ITERATE;
  const double pObj = avg ? r.dPrimalObjAverage : r.dPrimalObj, dObj = avg ? r.dDualObjAverage : r.dDualObj;
  const double pFeas = avg ? r.dPrimalFeasAverage : r.dPrimalFeas, dFeas = avg ? r.dDualFeasAverage : r.dDualFeas;
  const double gap = avg ? r.dDualityGapAverage : r.dDualityGap, rel = avg ? r.dRelDualityGapAverage : r.dRelDualityGap;
  logc_i(zpdh_format("%27s %+15.8e", "Primal objective:", pObj));
  logc_i(zpdh_format("%27s %+15.8e", "Dual objective:", dObj));
  logc_i(zpdh_format("%27s abs = %8.2e;   rel = %8.2e", "Primal infeas :", pFeas, pFeas / (1.0 + w->scaling->dRhsNorm)));
  logc_i(zpdh_format("%27s abs = %8.2e;   rel = %8.2e", "Dual infeas   :", dFeas, dFeas / (1.0 + w->scaling->dCostNorm)));
  logc_i(zpdh_format("%27s abs = %8.2e;   rel = %8.2e", "Duality gap   :", std::fabs(gap), rel));
  logc_i(zpdh_format("%27s %d", "Number of iterations:", t.nIter));
  if (s.nLogLevel <= 1) return;
  logc_i("Timing information:");
  logc_i(zpdh_format("%21s %e in %d iterations", "Total solver time", t.dSolvingTime + t.dScalingTime + t.dPresolveTime,
                     t.nIter));
  logc_i(zpdh_format("%21s %e in %d iterations", "Solve time", t.dSolvingTime, t.nIter));
  logc_i(zpdh_format("%21s %e ", "Iters per sec", t.nIter / t.dSolvingTime));
  logc_i(zpdh_format("%21s %e", "Scaling time", t.dScalingTime));
  logc_i(zpdh_format("%21s %e", "Presolve time", t.dPresolveTime));
  logc_i(zpdh_format("%21s %e in %lld calls", "Ax", t.dAxTime, t.nAxCalls));
  logc_i(zpdh_format("%21s %e in %lld calls", "Aty", t.dAtyTime, t.nAtyCalls));
  logc_i(zpdh_format("%21s %e in %lld calls", "ComputeResiduals", t.dComputeResidualsTime, t.nComputeResidualsCalls));
  logc_i(zpdh_format("%21s %e in %lld calls", "UpdateIterates", t.dUpdateIterateTime, t.nUpdateIterateCalls));
}

}  // namespace

namespace {

// Steps the adaptive rule accepts one by one can still grow the iterates without end: on a
// feasible 6 x 6 LP with entries from 1e-5 to 2e4 each step grew the movement 1e5-fold, the duals
// passed 1e30 and then the steps shrank to nothing, so a run without limits never ended. An
// iterate that moved from the last restart point by more than 1e20 times that point's size has
// diverged (a steady drift, as of a run without an optimum, never gets there).
bool PDHG_Iterates_Diverged(const ZPDH_WORK* w) {
  const ZPDH_ITERATES& it = w->iterates;
  const int c = w->timers.nIter & 1;
  double size = 0, moved = 0;
  for (size_t j = 0; j < it.x[c].size(); ++j) {
    size = std::max(size, std::fabs(it.xLastRestart[j]));
    moved = std::max(moved, std::fabs(it.x[c][j] - it.xLastRestart[j]));
  }
  for (size_t i = 0; i < it.y[c].size(); ++i) {
    size = std::max(size, std::fabs(it.yLastRestart[i]));
    moved = std::max(moved, std::fabs(it.y[c][i] - it.yLastRestart[i]));
  }
  return !(moved <= 1e20 * (1.0 + size));
}

}  // namespace

int PDHG_Solve(int hasStart, ZPDH_WORK* w) {
  ZPDH_TIMERS& t = w->timers;
  ZPDH_SETTINGS& s = w->settings;
  ZPDH_RESOBJ& r = w->resobj;
  ZPDH_ITERATES& it = w->iterates;
  if (w->problem->data->device != 0) {
    logc_e("GPU not supported in CPU build");
    return 1;
  }
  t.nIter = 0;
  t.dSolvingBeg = getTimeStamp();
  PDHG_Init_Data(w);
  if (PDHG_Init_Step_Sizes(w)) return 1;
  PDHG_Init_Variables(hasStart, w);
  const long long printEvery = 40LL * s.nLogInterval;
  const bool full = s.nLogLevel >= 2;
  int h = 50;
  bool diverged = false;
  // A run that neither converges nor finds a certificate still ends (a two-column LP of cancelling
  // 1e10 terms kept its gap at 1 past 1e8 iterations): from 2^20 iterations on, two doublings of the
  // iterations in a row, each of whose checks came no more than 10% closer to the tolerances than
  // those of any doubling before that ended from 2^20 iterations on, end the run undecided. As in
  // DaVIVU, a doubling's checks count by their geometric mean, set against the best mean before it:
  // the best check of a doubling falls with the number of checks alone where a gap passes through
  // zero, and the checks of a run whose duals run off swing by many orders up and down in turn (runs
  // without presolve on rows of 1e11 to 1e13 terms went past 8e7 iterations, one for each).
  constexpr int kProgressStart = 1 << 20;
  int progressIter = 0, stalledWindows = 0, windowChecks = 0;
  double windowLogDistance = 0, bestDistance = std::numeric_limits<double>::infinity();
  for (t.nIter = 0; t.nIter < s.nIterLim; ++t.nIter) {
    PDHG_Compute_SolvingTime(w);
    const bool overTime = t.dSolvingTime > s.dTimeLim;
    const bool last = t.nIter == s.nIterLim - 1;
    const bool check = t.nIter < 10 || last || overTime || t.nIter % 40 == 0;
    if (check) {
      PDHG_Compute_Average_Iterate(w);
      PDHG_Compute_Residuals(w);
      PDHG_Compute_Infeas_Residuals(w);
      const int c = t.nIter & 1;
      const bool print = s.nLogLevel > 0 && (t.nIter % printEvery == 0 || last || overTime);
      if (print) {
        if (full || h == 50) {
          PDHG_Print_Header(w);
          h = 0;
        }
        if (full) {
          PDHG_Print_Iter(w);
          PDHG_Print_Iter_Average(w);
        } else if (t.nIter == 0) {
          PDHG_Print_Iter(w);
        } else {
          PDHG_Print_Iter_Average(w);
        }
        h++;
      }
      if (PDHG_Check_Termination(w, print && full)) {
        r.terminationCode = OPTIMAL;
        r.terminationIterate = LAST_ITERATE;
        break;
      }
      if (PDHG_Check_Termination_Average(w, print && full)) {
        it.x[c] = it.xAverage;
        it.y[c] = it.yAverage;
        it.ax[c] = it.axAverage;
        it.aty[c] = it.atyAverage;
        r.lowerDual = r.lowerDualAverage;
        r.upperDual = r.upperDualAverage;
        r.terminationCode = OPTIMAL;
        r.terminationIterate = AVERAGE_ITERATE;
        break;
      }
      if (PDHG_Check_Infeasibility(w, 0) == INFEASIBLE_OR_UNBOUNDED) {
        r.terminationCode = INFEASIBLE_OR_UNBOUNDED;
        break;
      }
      if (overTime || last) {
        r.terminationCode = TIMELIMIT_OR_ITERLIMIT;
        break;
      }
      const double distance = PDHG_Check_Distance(w);
      if (distance > 0 && std::isfinite(distance)) {
        windowLogDistance += std::log(distance);
        ++windowChecks;
      }
      if (t.nIter >= 2 * progressIter) {
        const double windowDistance =
            windowChecks > 0 ? std::exp(windowLogDistance / windowChecks) : std::numeric_limits<double>::infinity();
        stalledWindows = windowDistance < 0.9 * bestDistance ? 0 : stalledWindows + 1;
        if (progressIter >= kProgressStart && stalledWindows >= 2) {
          r.terminationCode = NO_PROGRESS;
          break;
        }
        progressIter = t.nIter;
        if (t.nIter >= kProgressStart) bestDistance = std::min(bestDistance, windowDistance);
        windowLogDistance = 0;
        windowChecks = 0;
      }
      // A run whose iterates diverged gets one more check, without a restart that would move the
      // reference point, for its infeasibility test; then it ends.
      if (PDHG_Iterates_Diverged(w)) {
        if (diverged) {
          logc_w("ZPDH-C: the iterates diverged");
          r.terminationCode = DIVERGED;
          break;
        }
        diverged = true;
      } else {
        diverged = false;
        PDHG_Restart_Iterate(w);
      }
    }
    const int step = PDHG_Update_Iterate(w);
    if (step == 1) {
      r.terminationCode = TIMELIMIT_OR_ITERLIMIT;
      break;
    }
    if (step == 2) {
      logc_w("ZPDH-C: the adaptive step size broke down");
      return 1;
    }
    // The current slot keeps the last accepted iterate; it is no point to hand back.
    if (step == 3) {
      logc_w("ZPDH-C: the iterates diverged");
      r.terminationCode = DIVERGED;
      break;
    }
  }
  PDHG_Compute_SolvingTime(w);
  PDHG_Print_Final(w);
  return 0;
}

namespace {

int PDHG_PreSolve(ZPDH_WORK* w, int nCallerCols, const int* rowIndexMap, const int* rowKind, const double* col_value,
                  const double* row_value, const double* row_dual, int valuesValid, int dualsValid) {
  if (!valuesValid || !dualsValid) return 0;
  const ZPDH_PROBLEM* p = w->problem;
  auto& x = w->iterates.x[0];
  auto& y = w->iterates.y[0];
  zpdh_initvec(x.data(), len(x), 0.0);
  zpdh_initvec(y.data(), len(y), 0.0);
  for (int j = 0; j < nCallerCols; ++j) x[j] = col_value[j];
  int slack = nCallerCols;
  for (int i = 0; i < p->nRows; ++i) {
    const int ri = rowIndexMap[i];
    y[ri] = (rowKind[i] == LEQ ? -p->sense : p->sense) * row_dual[i];
    if (rowKind[i] == BOUND) x[slack++] = row_value[i];
  }
  if (w->scaling->ifScaled) {
    zpdh_edot(x.data(), w->colScale.data(), p->nCols);
    zpdh_edot(y.data(), w->rowScale.data(), p->nRows);
  }
  return 0;
}

int PDHG_PostSolve(ZPDH_WORK* w, int nCallerCols, const int* rowIndexMap, const int* rowKind, double* col_value,
                   double* col_dual, double* row_value, double* row_dual, int* valuesValid, int* dualsValid) {
  const ZPDH_PROBLEM* p = w->problem;
  const int c = w->timers.nIter & 1;
  std::vector<double> x, y, ax, lo, up;
  try {
    x = w->iterates.x[c];
    y = w->iterates.y[c];
    ax = w->iterates.ax[c];
    lo = w->resobj.lowerDual;
    up = w->resobj.upperDual;
  } catch (const std::bad_alloc&) {
    return 1;
  }
  if (w->scaling->ifScaled) {
    zpdh_ediv(x.data(), w->colScale.data(), p->nCols);
    zpdh_edot(lo.data(), w->colScale.data(), p->nCols);
    zpdh_edot(up.data(), w->colScale.data(), p->nCols);
    zpdh_ediv(y.data(), w->rowScale.data(), p->nRows);
    zpdh_edot(ax.data(), w->rowScale.data(), p->nRows);
  }
  if (col_value)
    for (int j = 0; j < nCallerCols; ++j) col_value[j] = x[j];
  if (col_dual)
    for (int j = 0; j < nCallerCols; ++j) col_dual[j] = p->sense * (lo[j] - up[j]);
  int slack = nCallerCols;
  for (int i = 0; i < p->nRows; ++i) {
    const int ri = rowIndexMap ? rowIndexMap[i] : i;
    const int kind = rowKind ? rowKind[i] : GEQ;
    double v = ax[ri];
    if (kind == LEQ) v = -v;
    if (kind == BOUND) v += x[slack++];
    if (row_value) row_value[i] = v;
    if (row_dual) row_dual[i] = (kind == LEQ ? -p->sense : p->sense) * y[ri];
  }
  *valuesValid = col_value && row_value;
  *dualsValid = col_dual && row_dual;
  return 0;
}

}  // namespace

int LP_SolvePDHG(ZPDH_WORK* w, const bool* ci, const int* ip, const bool* cf, const double* fpar, const char* fp,
                 int nCallerCols, double* col_value, double* col_dual, double* row_value, double* row_dual,
                 int* valuesValid, int* dualsValid, int saveSolution, const char* fp_sol, const int* rowIndexMap,
                 const int* rowKind, int* statusOut, int* iterOut) {
  if (PDHG_SetUserParam(w, ci, ip, cf, fpar)) return 1;
  if (PDHG_PreSolve(w, nCallerCols, rowIndexMap, rowKind, col_value, row_value, row_dual, *valuesValid, *dualsValid))
    return 1;
  const int hasStart = (*valuesValid + *dualsValid) != 0;
  if (hasStart && w->settings.nLogLevel > 0) logc_d("Hot starting with given column primal values and row dual values");
  const int rc = PDHG_Solve(hasStart, w);
  *statusOut = w->resobj.terminationCode;
  *iterOut = w->timers.nIter;
  if (rc) return 1;
  if (PDHG_PostSolve(w, nCallerCols, rowIndexMap, rowKind, col_value, col_dual, row_value, row_dual, valuesValid,
                     dualsValid))
    return 1;
  // A file that cannot be written is reported; the solution itself stands.
  if (fp) writeJson(fp, w);
  if (saveSolution && fp_sol) {
    if (fp && std::strcmp(fp, fp_sol) == 0) {
      if (w->settings.nLogLevel > 0) logc_w("Warning: fp and fp_sol are the same, stop saving solution.");
    } else {
      writeSol(fp_sol, nCallerCols, w->problem->nRows, col_value, col_dual, row_value, row_dual);
    }
  }
  return 0;
}

}  // namespace vavo::zpdh
