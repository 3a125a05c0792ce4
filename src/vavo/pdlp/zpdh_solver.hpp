#pragma once
// ZPDH-C: adaptive-step primal-dual hybrid gradient for
//   minimise cost'x  s.t.  rows [0, nEqs) of A x = rhs, rows [nEqs, nRows) of A x >= rhs, lower <= x <= upper,
// with score-based restarts and infeasibility certificates. Records are plain structs; their vectors
// are sized once by the allocation routines, so a failed allocation surfaces there and nowhere else.
#include <string>
#include <vector>

namespace vavo::zpdh {

enum ZPDH_TERMINATION_CODE : int {
  OPTIMAL = 0,
  INFEASIBLE = 1,
  UNBOUNDED = 2,
  INFEASIBLE_OR_UNBOUNDED = 3,
  TIMELIMIT_OR_ITERLIMIT = 4,
  FEASIBLE = 5
};
enum ZPDH_TERMINATION_ITERATE : int { LAST_ITERATE = 0, AVERAGE_ITERATE = 1 };
extern const char* const termCodeNames[6];
extern const char* const termIterateNames[2];

// Row kinds of the formulation, per caller row.
enum ZPDH_ROW_KIND : int { EQ = 0, LEQ = 1, GEQ = 2, BOUND = 3 };

// Integer and double parameter slots, each with a change flag.
enum ZPDH_INT_PARAM : int {
  N_ITER_LIM = 0, N_LOG_LEVEL, N_LOG_INTERVAL, IF_SCALING, I_SCALING_METHOD, E_LINE_SEARCH_METHOD,
  IF_RUIZ_SCALING, IF_L2_SCALING, IF_PC_SCALING, E_RESTART_METHOD, N_RUIZ_ITER, IF_PRE, N_INT_PARAMS
};
enum ZPDH_FLOAT_PARAM : int {
  D_PRIMAL_TOL = 0, D_DUAL_TOL, D_GAP_TOL, D_FEAS_TOL, D_TIME_LIM, D_SCALING_LIMIT, N_FLOAT_PARAMS
};

// Compressed columns: colStart[0..nCols], rowIndex/value[0..nnz), row indices 0-based.
struct ZPDH_CSC {
  int nRows = 0, nCols = 0, nnz = 0;
  std::vector<int> colStart, rowIndex;
  std::vector<double> value;
  double dMaxAbsValue = 0.0;
};

struct ZPDH_PROBLEM {
  int nRows = 0, nCols = 0, nEqs = 0;
  double offset = 0.0, sense = 1.0;
  ZPDH_CSC A;
  std::vector<double> cost, rhs, lower, upper;
  std::vector<double> hasLower, hasUpper;  // 1.0 where the bound is finite
};

struct ZPDH_SCALING {
  int ifScaled = 0;
  std::vector<double> rowScale, colScale;  // accumulated factors: x_scaled = x * colScale, y_scaled = y * rowScale
  int ifRuizScaling = 1, ifL2Scaling = 0, ifPcScaling = 1, nRuizIter = 10;
  double dRuizNorm = 0.0, dPcAlpha = 1.0;  // dRuizNorm set to +inf by Init_Scaling
  double dCostNorm = 0.0, dRhsNorm = 0.0;  // 2-norms of the unscaled cost and rhs
};

struct ZPDH_SETTINGS {
  int nIterLim = 2147483647, nLogLevel = 1, nLogInterval = 5, eRestartMethod = 1;
  double dPrimalTol = 1e-8, dDualTol = 1e-8, dGapTol = 1e-8, dFeasTol = 1e-8, dTimeLim = 3600.0;
  int ifScaling = 1, iScalingMethod = 3, ifPre = 0;
  double dScalingLimit = 5.0;
};

struct ZPDH_STEPSIZE {
  int eLineSearchMethod = 2;  // 0 fixed, 1 Malitsky-Pock (not offered), 2 adaptive
  double dPrimalStep = 0, dDualStep = 0, dSumPrimalStep = 0, dSumDualStep = 0, dBeta = 0, dStepRatio = 1.0;
  long long nStepSizeTrials = 0;
};

struct ZPDH_ITERATES {
  std::vector<double> x[2], y[2], ax[2], aty[2];
  std::vector<double> xSum, ySum, xAverage, yAverage, axAverage, atyAverage, xLastRestart, yLastRestart;
  int nLastRestartIter = 0;
  double dRestartBeta = 0;
};

struct ZPDH_RESOBJ {
  double dPrimalObj = 0, dDualObj = 0, dDualityGap = 0, dRelDualityGap = 0, dPrimalFeas = 0, dDualFeas = 0;
  double dPrimalObjAverage = 0, dDualObjAverage = 0, dDualityGapAverage = 0, dRelDualityGapAverage = 0,
         dPrimalFeasAverage = 0, dDualFeasAverage = 0;
  double dPrimalInfeasObj = 0, dPrimalInfeasRes = 0, dDualInfeasObj = 0, dDualInfeasRes = 0;
  double dPrimalInfeasObjAverage = 0, dPrimalInfeasResAverage = 0, dDualInfeasObjAverage = 0,
         dDualInfeasResAverage = 0;
  std::vector<double> primalResidual, primalResidualAverage, dualResidual, dualResidualAverage;
  std::vector<double> lowerDual, upperDual, lowerDualAverage, upperDualAverage;
  std::vector<double> lowerFiltered, upperFiltered;
  std::vector<double> primalInfeasRay, primalInfeasBuf, dualInfeasRay, dualInfeasRayAx, dualInfeasBuf;
  double dFeasTol = 1e-8;
  int primalCode = FEASIBLE, dualCode = FEASIBLE, terminationCode = TIMELIMIT_OR_ITERLIMIT,
      terminationIterate = LAST_ITERATE, terminationInfeasIterate = LAST_ITERATE;
  double dPrimalFeasLastRestart = 0, dDualFeasLastRestart = 0, dDualityGapLastRestart = 0;
  double dPrimalFeasLastCandidate = 0, dDualFeasLastCandidate = 0, dDualityGapLastCandidate = 0;
};

struct ZPDH_TIMERS {
  int nIter = 0;
  double dSolvingBeg = 0, dSolvingTime = 0, dScalingTime = 0, dPresolveTime = 0;
  long long nAxCalls = 0, nAtyCalls = 0, nComputeResidualsCalls = 0, nUpdateIterateCalls = 0;
};

struct ZPDH_WORK {
  ZPDH_PROBLEM* problem = nullptr;
  ZPDH_SCALING* scaling = nullptr;
  ZPDH_SETTINGS settings;
  ZPDH_RESOBJ resobj;
  ZPDH_ITERATES iterates;
  ZPDH_STEPSIZE stepsize;
  ZPDH_TIMERS timers;
  std::vector<double> buffer, rowScale, colScale;
  std::string log_prefix;
};

// Steady seconds since an arbitrary origin, sub-second resolution.
double getTimeStamp();

int Init_Scaling(int logLevel, ZPDH_SCALING* scaling, int nCols, int nRows, const double* cost, const double* rhs);
int PDHG_Scale_Data(int logLevel, ZPDH_CSC* csc, int ifScaling, ZPDH_SCALING* scaling, double* cost,
                    double* lower, double* upper, double* rhs);
int problem_alloc(ZPDH_PROBLEM* problem, int nRows, int nCols, int nEqs, const double* cost, double offset,
                  double sense, const ZPDH_CSC* matrix, const double* rhs, const double* lower, const double* upper);
int PDHG_Alloc(ZPDH_WORK* work);
int PDHG_SetUserParam(ZPDH_WORK* work, const bool* ifChangeIntParam, const int* intParam,
                      const bool* ifChangeFloatParam, const double* floatParam);

// The whole solve: parameters, warm start, loop, results mapped back to the caller's rows and columns.
// Returns 0, or 1 when the run broke down (non-finite or diverging iterate, failed allocation).
int LP_SolvePDHG(ZPDH_WORK* work, const bool* ifChangeIntParam, const int* intParam,
                 const bool* ifChangeFloatParam, const double* floatParam, int nCallerCols, double* col_value,
                 double* col_dual, double* row_value, double* row_dual, int* valuesValid, int* dualsValid,
                 const int* rowIndexMap, const int* rowKind, int* statusOut, int* iterOut);

int PDHG_Solve(int hasStart, ZPDH_WORK* work);
int PDHG_Power_Method(ZPDH_WORK* work, double* lambda);
void PDHG_Compute_Residuals(ZPDH_WORK* work);
void PDHG_Compute_Infeas_Residuals(ZPDH_WORK* work);
int PDHG_Check_Infeasibility(ZPDH_WORK* work);
bool PDHG_Check_Termination(const ZPDH_WORK* work);
bool PDHG_Check_Termination_Average(const ZPDH_WORK* work);
int PDHG_Check_Restart_GPU(ZPDH_WORK* work);
double PDHG_Restart_Score_GPU(double weight, double primalFeas, double dualFeas, double gap);

}  // namespace vavo::zpdh
