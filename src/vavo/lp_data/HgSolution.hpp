#pragma once
// Solution and basis records, their size checks and objectives, the status texts and the bundle that
// names the records of one LP solve.
#include <string>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"

namespace vavo {

struct HgSolution {
  bool value_valid = false;
  bool dual_valid = false;
  std::vector<double> col_value;
  std::vector<double> col_dual;
  std::vector<double> row_value;
  std::vector<double> row_dual;
  bool hasUndefined() const;
  void invalidate() {
    value_valid = false;
    dual_valid = false;
  }
  void clear();
  // Every value and dual, with a header line naming the sizes (the validity flags do not restrict it).
  void print(const std::string& message = "", const std::string& message2 = "") const;
};

struct HgBasis {
  bool valid = false;
  bool alien = true;
  bool useful = false;
  bool was_alien = true;
  int debug_id = -1;
  int debug_update_count = -1;
  std::string debug_origin_name = "None";
  std::vector<HgBasisStatus> col_status;
  std::vector<HgBasisStatus> row_status;
  void invalidate();
  void clear();
  void printScalars(const std::string& message = "", const std::string& message2 = "") const;
  // The scalars, then every status when the basis is useful.
  void print(const std::string& message = "", const std::string& message2 = "") const;
};

struct HgObjectiveSolution {
  double objective = 0;
  std::vector<double> col_value;
  void clear() { col_value.clear(); }
};

struct HgError {
  double absolute_value = 0;
  int absolute_index = 0;
  double relative_value = 0;
  int relative_index = 0;
  void reset() { *this = HgError(); }
  void invalidate() {
    absolute_value = kHgInf;
    absolute_index = -1;
    relative_value = kHgInf;
    relative_index = -1;
  }
  void print_error(const std::string& message) const;
};

bool isColPrimalSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isRowPrimalSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isPrimalSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isColDualSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isRowDualSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isDualSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isSolutionRightSize(const HgLp& lp, const HgSolution& solution);
bool isBasisRightSize(const HgLp& lp, const HgBasis& basis);
double computeObjectiveValue(const HgLp& lp, const HgSolution& solution);
bool computeDualObjectiveValue(const double* gradient, const HgLp& lp, const HgSolution& solution,
                               double& dual_objective);
// The model's own form: the gradient enters only with a Hessian.
bool computeDualObjectiveValue(const HgModel& model, const HgSolution& solution, double& dual_objective);

void resetModelStatusAndHgInfo(HgModelStatus& model_status, HgInfo& info);
HgStatus hgStatusFromHgModelStatus(HgModelStatus model_status);
std::string utilModelStatusToString(HgModelStatus model_status);
std::string utilSolutionStatusToString(int solution_status);
std::string utilBasisStatusToString(HgBasisStatus basis_status);
std::string utilBasisValidityToString(int basis_validity);
std::string statusToString(HgBasisStatus status, double lower, double upper);
std::string typeToString(HgVarType type);
void setSolutionStatus(HgInfo& info);

// Errors of a point against its basis, and the largest infeasibilities with their variables.
struct HgPrimalDualErrors {
  int num_nonzero_basic_duals = -1;
  double max_nonzero_basic_dual = kHgInf;
  double sum_nonzero_basic_duals = kHgInf;
  int num_off_bound_nonbasic = -1;
  double max_off_bound_nonbasic = kHgInf;
  double sum_off_bound_nonbasic = kHgInf;
  int num_primal_residual = -1;
  int num_dual_residual = -1;
  HgError max_primal_residual;
  HgError max_primal_infeasibility;
  HgError max_dual_residual;
  HgError max_dual_infeasibility;
};

// KKT measures of a solution into the info record: primal and dual infeasibilities (absolute and
// relative), residuals, complementarity and the primal-dual objective gap.
void getKktFailures(const HgOptions& options, bool is_qp, const HgLp& lp, const std::vector<double>& gradient,
                    const HgSolution& solution, HgInfo& info, bool get_residuals);
void getKktFailures(const HgOptions& options, const HgModel& model, const HgSolution& solution,
                    const HgBasis& basis, HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals = false);
void getKktFailures(const HgOptions& options, const HgModel& model, const HgSolution& solution,
                    const HgBasis& basis, HgInfo& info);
void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals = false);
void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info);
void getVariableKktFailures(double primal_tolerance, double dual_tolerance, double lower, double upper, double value,
                            double dual, HgVarType type, double& primal_infeasibility,
                            double& dual_infeasibility, int8_t& at_bound, int8_t& side, int index = -1);
void getPrimalDualBasisErrors(const HgOptions& options, const HgLp& lp, const HgSolution& solution,
                              const HgBasis& basis, HgPrimalDualErrors& errors);
void getPrimalDualGlpsolErrors(const HgOptions& options, const HgLp& lp, const std::vector<double>& gradient,
                               const HgSolution& solution, HgPrimalDualErrors& errors);
bool getComplementarityViolations(const HgLp& lp, const HgSolution& solution, double tolerance,
                                  int& num_complementarity_violations, double& max_complementarity_violation);
bool reportKktFailures(const HgLp& lp, const HgOptions& options, const HgInfo& info,
                       const std::string& message = "");
// After an LP solve: measures and reports; may move the model status between Optimal and Unknown, or
// from Primal_infeasible_or_unbounded to Unbounded.
void lpKktCheck(HgModelStatus& model_status, HgInfo& info, const HgLp& lp, const HgSolution& solution,
                const HgBasis& basis, const HgOptions& options, const std::string& message);
void lpNoBasisKktCheck(HgModelStatus& model_status, HgInfo& info, const HgLp& lp, const HgSolution& solution,
                       const HgOptions& options, const std::string& message);

class SimplexDataK;
struct HgCallback;
class HgTimer;
struct HgSubSolverCallTime;

struct HgLpSolverObject {
  HgLpSolverObject(HgLp& lp, HgBasis& basis, HgSolution& solution, HgInfo& info, SimplexDataK& simplex_data,
                   HgCallback& callback, HgOptions& options, HgTimer& timer, HgSubSolverCallTime& call_time)
      : lp_(lp), basis_(basis), solution_(solution), info_(info), simplex_data_(simplex_data), callback_(callback),
        options_(options), timer_(timer), sub_solver_call_time_(call_time) {}
  HgLp& lp_;
  HgBasis& basis_;
  HgSolution& solution_;
  HgInfo& info_;
  SimplexDataK& simplex_data_;
  HgCallback& callback_;
  HgOptions& options_;
  HgTimer& timer_;
  HgSubSolverCallTime& sub_solver_call_time_;
  HgModelStatus model_status_ = HgModelStatus::kNotset;
};

void resetModelStatusAndHgInfo(HgLpSolverObject& solver_object);

// Basis conversions: exactly one basic variable per row; nonbasic status 4 given a definite bound;
// an alien basis made square (surplus basic variables dropped, missing ones taken from the rows
// the factorization finds without pivot).
bool isBasisConsistent(const HgLp& lp, const HgBasis& basis);
void refineBasis(const HgLp& lp, const HgSolution& solution, HgBasis& basis);
void accommodateAlienBasis(HgLpSolverObject& solver_object);
// The engine holds the basis of the solver object and its factorization; the LP comes back unscaled
// when it came unscaled.
HgStatus formSimplexLpBasisAndFactor(HgLpSolverObject& solver_object, bool only_from_known_basis = false);
HgStatus formSimplexLpBasisAndFactorReturn(HgStatus return_status, HgLpSolverObject& solver_object);

// Solution of the interior-point solver as the conversions read it. Its model leaves free rows out
// and gives every boxed row a slack column after the structural columns.
struct IpcxSolution {
  int ipcx_num_col = 0;
  int ipcx_num_row = 0;
  std::vector<double> ipcx_col_value;
  std::vector<double> ipcx_row_value;
  std::vector<double> ipcx_col_dual;
  std::vector<double> ipcx_row_dual;
  std::vector<int> ipcx_col_status;
  std::vector<int> ipcx_row_status;
};

HgStatus ipcxSolutionToHgSolution(const HgOptions& options, const HgLp& lp, const std::vector<double>& rhs,
                                  const std::vector<char>& constraint_type, int ipcx_num_col, int ipcx_num_row,
                                  const std::vector<double>& ipcx_x, const std::vector<double>& ipcx_slack,
                                  const std::vector<double>& ipcx_y, const std::vector<double>& ipcx_zl,
                                  const std::vector<double>& ipcx_zu, HgSolution& solution);
HgStatus ipcxBasicSolutionToHgBasicSolution(const HgLogOptions& log_options, const HgLp& lp,
                                            const std::vector<double>& rhs, const std::vector<char>& constraint_type,
                                            const IpcxSolution& ipcx_solution, HgBasis& basis,
                                            HgSolution& solution);

// LP solve entries.
HgStatus solveLp(HgLpSolverObject& solver_object, const std::string& message);
HgStatus solveUnconstrainedLp(HgLpSolverObject& solver_object);
HgStatus solveUnconstrainedLp(const HgOptions& options, const HgLp& lp, HgModelStatus& model_status, HgInfo& info,
                              HgSolution& solution, HgBasis& basis);
HgStatus solveLpSimplex(HgLpSolverObject& solver_object);
bool useIpm(const std::string& solver);
bool usePdlp(const std::string& solver);
bool useZipo(const HgOptions& options, const std::string& option_name, const HgLp& lp, bool flag);

// Solvers built elsewhere: here they log that they are not available and return Error.
HgStatus solveLpIpcx(HgLpSolverObject& solver_object);
HgStatus solveLpZpdh(HgLpSolverObject& solver_object);
HgStatus solveLpDaVivu(HgLpSolverObject& solver_object);

}  // namespace vavo
