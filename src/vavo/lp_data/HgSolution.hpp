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

void resetModelStatusAndHgInfo(HgModelStatus& model_status, HgInfo& info);
HgStatus hgStatusFromHgModelStatus(HgModelStatus model_status);
std::string utilModelStatusToString(HgModelStatus model_status);
std::string utilSolutionStatusToString(int solution_status);
std::string utilBasisStatusToString(HgBasisStatus basis_status);
std::string utilBasisValidityToString(int basis_validity);
std::string statusToString(HgBasisStatus status, double lower, double upper);
std::string typeToString(HgVarType type);
void setSolutionStatus(HgInfo& info);

// Errors of a primal-dual point: primal and dual feasibility, residuals, complementarity.
struct HgPrimalDualErrors {
  int num_nonzero_basic_duals = -1;
  int num_large_nonzero_basic_duals = -1;
  double max_nonzero_basic_dual = kHgInf;
  double sum_nonzero_basic_duals = kHgInf;
  int num_off_bound_nonbasic = -1;
  double max_off_bound_nonbasic = kHgInf;
  double sum_off_bound_nonbasic = kHgInf;
  HgError max_primal_infeasibility;
  HgError max_dual_infeasibility;
  HgError max_primal_residual;
  HgError max_dual_residual;
};

// Measures the KKT conditions of a solution (and basis when valid) of an LP into the info record.
void getKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                    HgInfo& info, HgPrimalDualErrors& errors, bool get_residuals = true);
void getLpKktFailures(const HgOptions& options, const HgLp& lp, const HgSolution& solution, const HgBasis& basis,
                      HgInfo& info);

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
