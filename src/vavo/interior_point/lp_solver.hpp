#pragma once
// The interior-point LP solver: load an LP, set parameters and a callback, Solve (two interior-point
// phases, starting basis, optional crossover), then read the result record and the interior or
// basic solution in the user's space.
#include <memory>
#include <vector>

#include "vavo/interior_point/basis.hpp"
#include "vavo/interior_point/control.hpp"
#include "vavo/interior_point/iterate.hpp"
#include "vavo/interior_point/model.hpp"

namespace ipcx {

class IPM;

class LpSolver {
 public:
  LpSolver() = default;
  LpSolver(const LpSolver&) = delete;
  LpSolver& operator=(const LpSolver&) = delete;

  // 0 or the error flag of the model load (102-105).
  Int LoadModel(Int num_var, double offset, const double* obj, const double* lb, const double* ub, Int num_constr,
                const Int* Ap, const Int* Ai, const double* Ax, const double* rhs, const char* constr_type);
  Parameters GetParameters() const { return control_.parameters(); }
  void SetParameters(Parameters new_parameters) { control_.parameters(new_parameters); }
  void SetCallback(vavo::HgCallback* callback) { control_.callback(callback); }
  // The run clock continues a clock of the caller that already shows this many seconds.
  void SetTimerOffset(double offset) { control_.SetTimerOffset(offset); }
  Int Solve();
  Info GetInfo() const { return info_; }

  Int GetInteriorSolution(double* x, double* xl, double* xu, double* slack, double* y, double* zl,
                          double* zu) const;
  Int GetBasicSolution(double* x, double* slack, double* y, double* z, Int* cbasis, Int* vbasis) const;
  Int GetIterate(double* x, double* y, double* zl, double* zu, double* xl, double* xu) const;
  Int GetBasis(Int* cbasis, Int* vbasis) const;
  Int GetKKTMatrix(Int* AIp, Int* AIi, double* AIx, double* g) const;
  Int SymbolicInvert(Int* rowcounts, Int* colcounts) const;
  Int LoadIPMStartingPoint(const double* x, const double* xl, const double* xu, const double* slack,
                           const double* y, const double* zl, const double* zu);
  void ClearIPMStartingPoint();
  Int CrossoverFromStartingPoint(const double* x_start, const double* slack_start, const double* y_start,
                                 const double* z_start);
  void ClearModel();

  const Model& model() const { return model_; }

 private:
  void ClearSolution();
  void InteriorPointSolve();
  void RunIPM();
  void ComputeStartingPoint(IPM& ipm);
  void RunInitialIPM(IPM& ipm);
  void BuildStartingBasis();
  void RunMainIPM(IPM& ipm);
  void BuildCrossoverStartingPoint();
  void RunCrossover();
  void MakeIPMStartingPointValid();
  void PrintSummary();

  Control control_;
  Info info_;
  Model model_;
  std::unique_ptr<Iterate> iterate_;
  std::unique_ptr<Basis> basis_;
  Vector x_crossover_, y_crossover_, z_crossover_;
  Vector crossover_weights_;
  std::vector<Int> basic_statuses_;
  Vector x_start_, xl_start_, xu_start_, y_start_, zl_start_, zu_start_;
};

}  // namespace ipcx
