#pragma once
// The primal-dual point (x, xl, xu, y, zl, zu) of the interior-point method on the computational
// form, with a state per variable, cached residuals, objectives and complementarity, and the
// termination tests.
#include <vector>

#include "vavo/interior_point/model.hpp"

namespace ipcx {

class Iterate {
 public:
  enum class StateDetail : std::int32_t {
    BARRIER_LB = 0,     // only the lower bound finite
    BARRIER_UB = 1,     // only the upper bound finite
    BARRIER_BOXED = 2,  // both finite, or equal
    FREE = 3,           // no finite bound
    FIXED = 4,          // fixed at its current value
    IMPLIED_LB = 5,     // barriers removed; Postprocess puts it on its lower bound
    IMPLIED_UB = 6,     // barriers removed; Postprocess puts it on its upper bound
    IMPLIED_EQ = 7,     // barriers removed, duals zeroed; Postprocess puts it on its lower bound
  };
  static constexpr double kBarrierMin = 1e-30;

  explicit Iterate(const Model& model);

  const Model& model() const { return model_; }
  const Vector& x() const { return x_; }
  const Vector& xl() const { return xl_; }
  const Vector& xu() const { return xu_; }
  const Vector& y() const { return y_; }
  const Vector& zl() const { return zl_; }
  const Vector& zu() const { return zu_; }
  double x(Int j) const { return x_[j]; }
  double xl(Int j) const { return xl_[j]; }
  double xu(Int j) const { return xu_[j]; }
  double zl(Int j) const { return zl_[j]; }
  double zu(Int j) const { return zu_[j]; }

  StateDetail StateOf(Int j) const { return states_[j]; }
  bool has_barrier_lb(Int j) const {
    return states_[j] == StateDetail::BARRIER_LB || states_[j] == StateDetail::BARRIER_BOXED;
  }
  bool has_barrier_ub(Int j) const {
    return states_[j] == StateDetail::BARRIER_UB || states_[j] == StateDetail::BARRIER_BOXED;
  }
  bool has_barrier(Int j) const { return states_[j] <= StateDetail::BARRIER_BOXED; }
  bool is_free(Int j) const { return states_[j] == StateDetail::FREE; }
  bool is_fixed(Int j) const { return states_[j] == StateDetail::FIXED; }
  bool is_implied(Int j) const { return states_[j] >= StateDetail::IMPLIED_LB; }

  double feasibility_tol() const { return feasibility_tol_; }
  double optimality_tol() const { return optimality_tol_; }
  double start_crossover_tol() const { return start_crossover_tol_; }
  void feasibility_tol(double v) { feasibility_tol_ = v; }
  void optimality_tol(double v) { optimality_tol_ = v; }
  void start_crossover_tol(double v) { start_crossover_tol_ = v; }

  void Initialize(const Vector& x, const Vector& xl, const Vector& xu, const Vector& y, const Vector& zl,
                  const Vector& zu);
  void Update(double sp, const double* dx, const double* dxl, const double* dxu, double sd, const double* dy,
              const double* dzl, const double* dzu);
  void make_fixed(Int j);
  void make_fixed(Int j, double value);
  void make_implied_lb(Int j);
  void make_implied_ub(Int j);
  void make_implied_eq(Int j);

  double ScalingFactor(Int j) const;

  const Vector& rb() const;
  const Vector& rl() const;
  const Vector& ru() const;
  const Vector& rc() const;
  double pobjective() const;
  double dobjective() const;
  double pobjective_after_postproc() const;
  double dobjective_after_postproc() const;
  double presidual() const;
  double dresidual() const;
  double complementarity() const;
  double mu() const;
  double mu_min() const;
  double mu_max() const;
  bool feasible() const;
  bool optimal() const;
  bool term_crit_reached() const;

  void Evaluate() const;
  void Postprocess();
  void EvaluatePostsolved(Info* info) const;
  void DropToComplementarity(Vector& x, Vector& y, Vector& z) const;
  void ResidualsFromDropping(double* pres, double* dres) const;

 private:
  void ComputeResiduals() const;
  void ComputeObjectives() const;
  void ComputeComplementarity() const;
  void SetStatesFromBounds(bool equal_bounds_boxed);

  const double primal_scale_;
  const double dual_scale_;
  const Model& model_;
  Vector x_, xl_, xu_, y_, zl_, zu_;
  std::vector<StateDetail> states_;
  mutable Vector rb_, rl_, ru_, rc_;
  mutable double pobjective_ = 0, dobjective_ = 0;
  mutable double presidual_ = 0, dresidual_ = 0;
  mutable double postproc_offset_ = 0;
  mutable double complementarity_ = 0, mu_ = 0, mu_min_ = 0, mu_max_ = 0;
  mutable bool evaluated_ = false;
  bool postprocessed_ = false;
  double feasibility_tol_ = 1e-6;
  double optimality_tol_ = 1e-8;
  double start_crossover_tol_ = -1;
};

}  // namespace ipcx
