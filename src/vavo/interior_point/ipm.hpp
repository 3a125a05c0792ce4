#pragma once
// Mehrotra's predictor-corrector method on the computational form, with a step-length rule aiming
// at a fraction of the predicted complementarity, a no-progress test that also classifies
// infeasibility, and an optional phase of centring steps towards the analytic centre of the optimal
// face.
#include "vavo/interior_point/kkt_solver.hpp"

namespace ipcx {

class IPM {
 public:
  explicit IPM(const Control& control);

  void StartingPoint(KKTSolver* kkt, Iterate* iterate, Info* info);
  void Driver(KKTSolver* kkt, Iterate* iterate, Info* info);
  void maxiter(Int value) { maxiter_ = value; }
  Int maxiter() const { return maxiter_; }
  void PrintHeader();

 private:
  struct Step {
    explicit Step(Int m = 0, Int n = 0);
    Vector dx, dxl, dxu, dy, dzl, dzu;
  };
  void ComputeStartingPoint();
  void Predictor(Step& step);
  void AddCorrector(Step& step);
  void Centring(Step& step, double mu_to_use);
  void SolveNewtonSystem(const double* rb, const double* rc, const double* rl, const double* ru, const double* sl,
                         const double* su, Step& lhs);
  void StepSizes(const Step& step, bool isCentringStep = false);
  void MakeStep(const Step& step, bool isCentringStep = false);
  bool EvaluateCentringStep(const Step& step, double prev_ratio, Int prev_bad_products);
  void AssessCentrality(const Vector& xl, const Vector& xu, const Vector& zl, const Vector& zu, double mu,
                        bool print = true);
  void PrintOutput();
  void ErrorExit();

  const Control& control_;
  KKTSolver* kkt_ = nullptr;
  Iterate* iterate_ = nullptr;
  Info* info_ = nullptr;
  double step_primal_ = 0;
  double step_dual_ = 0;
  Int num_bad_iter_ = 0;
  double best_complementarity_ = 0;
  Int maxiter_ = -1;
  double centring_ratio_ = 0;
  Int bad_products_ = 0;
};

}  // namespace ipcx
