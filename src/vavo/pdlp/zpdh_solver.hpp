#pragma once
// ZPDH-C: adaptive-step primal-dual hybrid gradient for
//   minimise cost'x  s.t.  rows [0, nEqs) of A x = rhs, rows [nEqs, nRows) of A x >= rhs, lower <= x <= upper,
// with score-based restarts and infeasibility certificates. Records are plain structs; their vectors
// are sized once by the allocation routines, so a failed allocation surfaces there and nowhere else.
#include <cstdio>
#include <string>
#include <limits>
#include <vector>

namespace vavo::zpdh {

enum ZPDH_TERMINATION_CODE : int {
  OPTIMAL = 0,
  INFEASIBLE = 1,
  UNBOUNDED = 2,
  INFEASIBLE_OR_UNBOUNDED = 3,
  TIMELIMIT_OR_ITERLIMIT = 4,
  FEASIBLE = 5,
  DIVERGED = 6,  // the iterates grew without bound: the run ends undecided
  NO_PROGRESS = 7  // the checks stopped improving: the run ends undecided
};
enum ZPDH_TERMINATION_ITERATE : int { LAST_ITERATE = 0, AVERAGE_ITERATE = 1 };
extern const char* const termCodeNames[8];
extern const char* const termIterateNames[2];

// Row kinds of the formulation, per caller row.
enum ZPDH_ROW_KIND : int { EQ = 0, LEQ = 1, GEQ = 2, BOUND = 3 };

// Integer and double parameter slots, each with a change flag; the order is that of the command-line
// table (slot 11 is spare).
enum ZPDH_INT_PARAM : int {
  N_ITER_LIM = 0, IF_SCALING, I_SCALING_METHOD, E_LINE_SEARCH_METHOD, E_RESTART_METHOD, IF_RUIZ_SCALING,
  IF_L2_SCALING, IF_PC_SCALING, N_LOG_LEVEL, N_LOG_INTERVAL, IF_PRE, N_INT_PARAMS = 12
};
enum ZPDH_FLOAT_PARAM : int {
  D_SCALING_LIMIT = 0, D_PRIMAL_TOL, D_DUAL_TOL, D_GAP_TOL, D_FEAS_TOL, D_TIME_LIM, N_FLOAT_PARAMS
};

enum ZPDH_MATRIX_FORMAT : int { DENSE = 0, CSR = 1, CSC = 2, CSR_CSC = 3 };

// Compressed columns: colStart[0..nCols], rowIndex/value[0..nnz), row indices 0-based.
struct ZPDH_CSC {
  int nRows = 0, nCols = 0, nnz = 0;
  std::vector<int> colStart, rowIndex;
  std::vector<double> value;
  double dMaxAbsValue = 0.0;
};

// Compressed rows: rowStart[0..nRows], colIndex/value[0..nnz).
struct ZPDH_CSR {
  int nRows = 0, nCols = 0, nnz = 0;
  std::vector<int> rowStart, colIndex;
  std::vector<double> value;
};

// Column-major: element (i, j) at i + j * nRows, in both conversion directions.
struct ZPDH_DENSE {
  int nRows = 0, nCols = 0;
  std::vector<double> value;
};

struct ZPDH_VEC {
  int len = 0;
  std::vector<double> data;
};

// The constraint matrix in the form(s) `format` keeps; the others are null.
struct ZPDH_DATA {
  int nRows = 0, nCols = 0;
  ZPDH_MATRIX_FORMAT format = CSC;
  ZPDH_DENSE* dense = nullptr;
  ZPDH_CSR* csr = nullptr;
  ZPDH_CSC* csc = nullptr;
  int device = 0;  // 0 CPU; other values name devices this build does not have
};

struct ZPDH_PROBLEM {
  ZPDH_DATA* data = nullptr;
  std::vector<double> lower, upper, cost, rhs;
  int nRows = 0, nCols = 0, nEqs = 0;
  std::vector<double> hasLower, hasUpper;  // 1.0 where the bound is finite
  double offset = 0.0, sense = 1.0;
};

struct ZPDH_SCALING {
  int ifScaled = 0;
  std::vector<double> rowScale, colScale;  // accumulated factors: x_scaled = x * colScale, y_scaled = y * rowScale
  int ifRuizScaling = 1, ifL2Scaling = 0, ifPcScaling = 1, nRuizIter = 10;
  double dRuizNorm = 0.0, dPcAlpha = 1.0;  // dRuizNorm set to +inf by Init_Scaling
  double dCostNorm = 0.0, dRhsNorm = 0.0;  // 2-norms of the unscaled cost and rhs
  // getTimeStamp() past which no further pass scales: the run's limit is spent, the loop stops at its
  // first iterate, and that start (0 projected on the bounds) is the same in any positive scaling.
  double dDeadline = std::numeric_limits<double>::infinity();
};

struct ZPDH_SETTINGS {
  int ifScaling = 1, iScalingMethod = 3;
  double dScalingLimit = 5.0;
  double dPrimalTol = 1e-4, dDualTol = 1e-4, dGapTol = 1e-4;
  int nIterLim = 2147483647;
  double dTimeLim = 3600.0;
  int nLogLevel = 2, nLogInterval = 100, eRestartMethod = 1;
};

struct ZPDH_STEPSIZE {
  int eLineSearchMethod = 2;  // 0 fixed, 1 Malitsky-Pock (not offered), 2 adaptive
  double dPrimalStep = 0, dDualStep = 0, dSumPrimalStep = 0, dSumDualStep = 0, dBeta = 0, dStepRatio = 0;
  long long nStepSizeTrials = 0;
};

struct ZPDH_ITERATES {
  int nRows = 0, nCols = 0;
  std::vector<double> x[2], y[2], ax[2], aty[2];
  std::vector<double> xSum, ySum, xAverage, yAverage, axAverage, atyAverage, xLastRestart, yLastRestart;
  int nLastRestartIter = 0;
  double dRestartBeta = 0;
};

struct ZPDH_RESOBJ {
  double dFeasTol = 1e-8;
  double dPrimalObj = 0, dDualObj = 0, dDualityGap = 0, dPrimalFeas = 0, dDualFeas = 0, dRelDualityGap = 0;
  double dPrimalObjAverage = 0, dDualObjAverage = 0, dDualityGapAverage = 0, dRelDualityGapAverage = 0,
         dPrimalFeasAverage = 0, dDualFeasAverage = 0;
  double dPrimalInfeasObj = 0, dPrimalInfeasRes = 1, dDualInfeasObj = 0, dDualInfeasRes = 1;
  double dPrimalInfeasObjAverage = 0, dPrimalInfeasResAverage = 1, dDualInfeasObjAverage = 0,
         dDualInfeasResAverage = 1;
  std::vector<double> primalResidual, primalResidualAverage, dualResidual, dualResidualAverage;
  std::vector<double> lowerDual, upperDual, lowerDualAverage, upperDualAverage;
  std::vector<double> lowerFiltered, upperFiltered;
  std::vector<double> primalInfeasRay, primalInfeasLowerDual, primalInfeasUpperDual, primalInfeasBuf;
  std::vector<double> dualInfeasRay, dualInfeasRayAx, dualInfeasBuf;
  int primalCode = FEASIBLE, dualCode = FEASIBLE, terminationCode = TIMELIMIT_OR_ITERLIMIT,
      terminationIterate = LAST_ITERATE, terminationInfeasIterate = LAST_ITERATE;
  double dPrimalFeasLastRestart = 0, dDualFeasLastRestart = 0, dDualityGapLastRestart = 0;
  double dPrimalFeasLastCandidate = 0, dDualFeasLastCandidate = 0, dDualityGapLastCandidate = 0;
};

struct ZPDH_TIMERS {
  int nIter = 0;
  double dSolvingTime = 0, dSolvingBeg = 0, dScalingTime = 0, dPresolveTime = 0;
  double dAtyTime = 0, dAxTime = 0, dComputeResidualsTime = 0, dUpdateIterateTime = 0;
  long long nAtyCalls = 0, nAxCalls = 0, nComputeResidualsCalls = 0, nUpdateIterateCalls = 0;
};

// The solver object. The five value records live inside it (allocated and released with it);
// `problem` and `scaling` are borrowed.
struct ZPDH_WORK {
  ZPDH_PROBLEM* problem = nullptr;
  ZPDH_SETTINGS settings;
  ZPDH_RESOBJ resobj;
  ZPDH_ITERATES iterates;
  ZPDH_STEPSIZE stepsize;
  ZPDH_SCALING* scaling = nullptr;
  ZPDH_TIMERS timers;
  ZPDH_VEC* buffer = nullptr;             // nRows: the power method's vector
  std::vector<double> buffer2, buffer3;   // scratch of the difference kernels
  std::vector<double> rowScale, colScale;
};

// Log sinks of the solver: one finished line each (info, warning, error, the silent debug hook).
void logc_e(const char* s);
void logc_w(const char* s);
void logc_i(const char* s);
void logc_d(const char* s);
inline void logc_e(const std::string& s) { logc_e(s.c_str()); }
inline void logc_w(const std::string& s) { logc_w(s.c_str()); }
inline void logc_i(const std::string& s) { logc_i(s.c_str()); }
inline void logc_d(const std::string& s) { logc_d(s.c_str()); }
std::string zpdh_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Calendar time in whole seconds (the product and residual timers).
double my_clock();
// Steady seconds since an arbitrary origin, to the clock tick (a few ms): the solve and scaling times
// and the time limit.
double getTimeStamp();

int Init_Scaling(int logLevel, ZPDH_SCALING* scaling, int nCols, int nRows, const double* cost, const double* rhs);
int PDHG_Scale_Data(int logLevel, ZPDH_CSC* csc, int ifScaling, ZPDH_SCALING* scaling, double* cost,
                    double* lower, double* upper, double* rhs);

// Records: 0 success, 1 failed allocation (or bad argument); a clear operation takes a partly
// allocated record and accepts null.
int problem_create(ZPDH_PROBLEM** problem);
int problem_alloc(ZPDH_PROBLEM* problem, int nRows, int nCols, int nEqs, const double* cost, double offset,
                  double sense, const void* matrix, ZPDH_MATRIX_FORMAT src_format, ZPDH_MATRIX_FORMAT dst_format,
                  const double* rhs, const double* lower, const double* upper, double* matrix_seconds,
                  double* copy_seconds);
void problem_clear(ZPDH_PROBLEM* problem);
void scaling_clear(ZPDH_SCALING* scaling);
int data_alloc(ZPDH_DATA* data, int nRows, int nCols, const void* matrix, ZPDH_MATRIX_FORMAT src,
               ZPDH_MATRIX_FORMAT dst);
void data_clear(ZPDH_DATA* data);

int dense_create(ZPDH_DENSE** dense);
int csr_create(ZPDH_CSR** csr);
int csc_create(ZPDH_CSC** csc);
int dense_alloc_matrix(ZPDH_DENSE* dense, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT src_format);
int csr_alloc_matrix(ZPDH_CSR* csr, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT src_format);
int csc_alloc_matrix(ZPDH_CSC* csc, int nRows, int nCols, const void* src, ZPDH_MATRIX_FORMAT src_format);
int dense_alloc(ZPDH_DENSE* dense, int nRows, int nCols, const double* values);
int csr_alloc(ZPDH_CSR* csr, int nRows, int nCols, int nnz, const int* starts, const int* indices,
              const double* values);
int csc_alloc(ZPDH_CSC* csc, int nRows, int nCols, int nnz, const int* starts, const int* indices,
              const double* values);
void dense_copy(ZPDH_DENSE* dst, const ZPDH_DENSE* src);
void csr_copy(ZPDH_CSR* dst, const ZPDH_CSR* src);
void csc_copy(ZPDH_CSC* dst, const ZPDH_CSC* src);
// Conversions into a destination whose arrays are already sized.
int csr2csc(ZPDH_CSC* csc, const ZPDH_CSR* csr);
int csc2csr(ZPDH_CSR* csr, const ZPDH_CSC* csc);
void dense2csr(ZPDH_CSR* csr, const ZPDH_DENSE* dense);
void dense2csc(ZPDH_CSC* csc, const ZPDH_DENSE* dense);
void csr2dense(ZPDH_DENSE* dense, const ZPDH_CSR* csr);
void csc2dense(ZPDH_DENSE* dense, const ZPDH_CSC* csc);
void dense_clear(ZPDH_DENSE* dense);
void csr_clear(ZPDH_CSR* csr);
void csc_clear(ZPDH_CSC* csc);
void csc_clear_host(ZPDH_CSC* csc);

int vec_Alloc(ZPDH_VEC* vec, int n);
void vec_clear(ZPDH_VEC* vec);

int PDHG_Create(ZPDH_WORK** work, ZPDH_PROBLEM* problem, ZPDH_SCALING* scaling);
int PDHG_Alloc(ZPDH_WORK* work);
int settings_Alloc(ZPDH_SETTINGS* settings);
int resobj_Alloc(ZPDH_RESOBJ* resobj, const ZPDH_PROBLEM* problem, int nCols, int nRows);
int iterates_Alloc(ZPDH_ITERATES* iterates, int nCols, int nRows);
int stepsize_Alloc(ZPDH_STEPSIZE* stepsize);
int timers_Alloc(ZPDH_TIMERS* timers);
void PDHG_Init_Data(ZPDH_WORK* work);
int PDHG_Clear(ZPDH_WORK* work);
void PDHG_Destroy(ZPDH_WORK** work);
void settings_clear(ZPDH_SETTINGS* settings);
void iterates_clear(ZPDH_ITERATES* iterates);
void resobj_clear(ZPDH_RESOBJ* resobj);
void stepsize_clear(ZPDH_STEPSIZE* stepsize);
void timers_clear(ZPDH_TIMERS* timers);

// Bound indicators: out[i] = 1.0 where the bound is beyond the threshold's finite side; return the threshold.
double zpdh_hasLower(double* out, const double* lower, double threshold, int n);
double zpdh_haslb(double* out, const double* lower, double threshold, int n);
double zpdh_hasUpper(double* out, const double* upper, double threshold, int n);
double zpdh_hasub(double* out, const double* upper, double threshold, int n);

// y += alpha * (column j of the CSC form) / (row i of the CSR form). Inline: the products call them
// once per column or row.
inline void ScatterCol(const ZPDH_WORK* work, int j, double* y, double alpha) {
  const ZPDH_CSC* A = work->problem->data->csc;
  const int* ri = A->rowIndex.data();
  const double* v = A->value.data();
  for (int k = A->colStart[j], e = A->colStart[j + 1]; k < e; ++k) y[ri[k]] += alpha * v[k];
}
inline void ScatterRow(const ZPDH_WORK* work, int i, double* y, double alpha) {
  const ZPDH_CSR* A = work->problem->data->csr;
  const int* ci = A->colIndex.data();
  const double* v = A->value.data();
  for (int k = A->rowStart[i], e = A->rowStart[i + 1]; k < e; ++k) y[ci[k]] += alpha * v[k];
}
// ax = A x column by column, aty = A'y row by row; 0, or 1 for a device this build lacks.
int AxCPU(const ZPDH_WORK* work, double* ax, const double* x);
int ATyCPU(const ZPDH_WORK* work, double* aty, const double* y);

// Parameters: the per-record setters refuse an out-of-range value with an error line and 1.
int PDHG_SetUserParam(ZPDH_WORK* work, const bool* ifChangeIntParam, const int* intParam,
                      const bool* ifChangeFloatParam, const double* floatParam);
// Command-line form: every argv[i] is tried as a key with argv[i + 1] as its value; 1 after "-h".
int getUserParam(int argc, char** argv, bool* ifChangeIntParam, int* intParam, bool* ifChangeFloatParam,
                 double* floatParam);
int settings_SetUserParam(ZPDH_SETTINGS* s, const bool* ci, const int* ip, const bool* cf, const double* fp);
int stepsize_SetUserParam(ZPDH_STEPSIZE* s, const bool* ci, const int* ip, const bool* cf, const double* fp);
int resobj_SetUserParam(ZPDH_RESOBJ* r, const bool* ci, const int* ip, const bool* cf, const double* fp);
int iterates_SetUserParam(ZPDH_ITERATES* it, const bool* ci, const int* ip, const bool* cf, const double* fp);
int scaling_SetUserParam(ZPDH_SCALING* s, const bool* ci, const int* ip, const bool* cf, const double* fp);
int timers_SetUserParam(ZPDH_TIMERS* t, const bool* ci, const int* ip, const bool* cf, const double* fp);
void PDHG_PrintPDHGParam(const ZPDH_WORK* work);
void PDHG_PrintUserParamHelper();
void PDHG_PrintHugeCUPDHG();

// Output. The dumps log through logc_i/logc_d; the files are written only to paths a caller gives.
void PDHG_Dump_Stats(const ZPDH_WORK* work);
int writeJson(const char* path, const ZPDH_WORK* work);
int writeSol(const char* path, int nCols, int nRows, const double* col_value, const double* col_dual,
             const double* row_value, const double* row_dual);
void vecPrint(const char* name, const double* v, int n);
void vecIntPrint(const char* name, const int* v, int n);
void csrPrintDense(const char* name, const ZPDH_CSR* csr);
void cscPrintDense(const char* name, const ZPDH_CSC* csc);

// Norms of the products a debug trace prints per iteration.
struct ZPDH_DEBUG_RECORD {
  double ax_norm = 0, aty_norm = 0, ax_average_norm = 0, aty_average_norm = 0, x_average_norm = 0;
};
void debugPdlpDataInitialise(ZPDH_DEBUG_RECORD* record);
void debugPdlpIterHeaderLog(FILE* file);
void debugPdlpIterLog(FILE* file, int iter, const ZPDH_DEBUG_RECORD* record, double beta, double primal_step,
                      double dual_step);
void debugPdlpFeasOptLog(FILE* file, int iter, const char* label, double primal_obj, double dual_obj, double gap,
                         double primal_feas, double dual_feas);
void debugPdlpRestartLog(FILE* file, int iter, double current_score, double average_score);
void debugPdlpRestarScoretLog(FILE* file, double weight_squared, double primal_feas, double dual_feas,
                              double obj_gap);
void debugPdlpFinalSolutionLog(FILE* file, const double* x, int n, const double* y, int m);

// The whole solve: parameters, warm start, loop, results mapped back to the caller's rows and columns.
// Returns 0, or 1 when the run broke down (non-finite or diverging iterate, failed allocation).
// fp / fp_sol: result and solution file paths, null for none.
int LP_SolvePDHG(ZPDH_WORK* work, const bool* ifChangeIntParam, const int* intParam,
                 const bool* ifChangeFloatParam, const double* floatParam, const char* fp, int nCallerCols,
                 double* col_value, double* col_dual, double* row_value, double* row_dual, int* valuesValid,
                 int* dualsValid, int saveSolution, const char* fp_sol, const int* rowIndexMap, const int* rowKind,
                 int* statusOut, int* iterOut);

int PDHG_Solve(int hasStart, ZPDH_WORK* work);
int PDHG_Power_Method(ZPDH_WORK* work, double* lambda);
void PDHG_Compute_Residuals(ZPDH_WORK* work);
void PDHG_Compute_Infeas_Residuals(ZPDH_WORK* work);
int PDHG_Check_Infeasibility(ZPDH_WORK* work, int print);
bool PDHG_Check_Termination(const ZPDH_WORK* work, int print);
bool PDHG_Check_Termination_Average(const ZPDH_WORK* work, int print);
bool PDHG_Check_Restart_Merit_Function(const ZPDH_WORK* work);
void PDHG_Check_Data(const ZPDH_WORK* work);
void PDHG_Print_Header(const ZPDH_WORK* work);
void PDHG_Print_Iter(const ZPDH_WORK* work);
void PDHG_Print_Iter_Average(const ZPDH_WORK* work);
int PDHG_Check_Restart_GPU(ZPDH_WORK* work);
double PDHG_Restart_Score_GPU(double weight, double primalFeas, double dualFeas, double gap);

}  // namespace vavo::zpdh
