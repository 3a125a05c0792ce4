#pragma once
// The dual simplex of the engine. Phase 1 solves the problem with every variable boxed (a dual
// feasible start for the real bounds when its optimum is zero); phase 2 keeps the duals feasible,
// chooses the leaving row by edge-weighted infeasibility (steepest edge, Devex or Dantzig) and the
// entering column by bound-flipping ratio test. Cost perturbations and shifts are removed at the
// optimum; remaining dual infeasibilities go to a primal simplex clean-up.
// Two parallel forms run on the task executor: SIP (strategy 2) overlaps the FTRANs of one
// iteration and prices the pivotal row by column slices; PAMI (strategy 3) chooses several leaving
// rows at once, pivots on them in minor iterations without FTRANs and does the deferred FTRANs and
// updates of all of them together in one major update.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/simplex/HEkkDualRHS.hpp"
#include "vavo/simplex/HEkkDualRow.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

class SimplexDataK;
class HSimplexNla;
class HgLp;
class HgSimplexAnalysis;
enum class HgDebugStatus : int;

class HEkkDual {
 public:
  explicit HEkkDual(SimplexDataK& simplex);
  ~HEkkDual();
  HEkkDual(const HEkkDual&) = delete;
  HEkkDual& operator=(const HEkkDual&) = delete;
  HgStatus solve(bool force_phase2 = false);

  static constexpr int kHgSlicedLimit = 8;
  static constexpr int kHgThreadLimit = 8;

  int solve_phase = -1;

 private:
  void initialiseInstance();
  void initialiseInstanceParallel(SimplexDataK& simplex);
  void initialiseSolve();
  void interpretDualEdgeWeightStrategy(int dual_edge_weight_strategy);
  void swapWorkVectors();
  void possiblyUseLiDualSteepestEdge();
  bool dualInfoOk(const HgLp& lp) const;
  HgDebugStatus debugDualSimplex(const std::string& message, bool initialise = false);
  void solvePhase1();
  void solvePhase2();
  void rebuild();
  void cleanupByPrimal();
  void assessPossiblyDualUnbounded();
  bool proofOfPrimalInfeasibility();
  void saveDualRay();
  void keepRowForProof(const HVector& ep);
  void reportRebuild(int reason_for_rebuild);
  void iterationAnalysisData();
  void iterationAnalysis();
  bool exitOnBailout();

  // One serial iteration and its steps.
  void iterate();
  void chooseRow();
  bool acceptDualSteepestEdgeWeight(double updated_edge_weight);
  bool newDevexFramework(double updated_edge_weight);
  void chooseColumn(HVector* row_ep);
  void improveChooseColumnRow(HVector* row_ep);
  void updateFtran();
  void updateFtranBFRT();
  void updateFtranDSE(HVector* DSE_Vector);
  void updateVerify();
  void updateDual();
  void updatePrimal(HVector* DSE_Vector);
  void updatePivots();
  void shiftCost(int iCol, double amount);
  void shiftBack(int iCol);
  void initialiseDevexFramework();

  // Correction of dual infeasibilities, clean-up, leaving phase 1 and the objective bound.
  void correctDualInfeasibilities(int& free_infeasibility_count);
  void computeDualInfeasibilitiesWithFixedVariableFlips();
  void cleanup();
  void exitPhase1ResetDuals();
  void assessPhase1Optimality();
  void assessPhase1OptimalityUnperturbed();
  void reportOnPossibleLpDualInfeasibility();
  bool bailoutOnDualObjective();
  bool reachedExactObjectiveBound();
  double computeExactDualObjectiveValue(HVector& dual_row, HVector& dual_col);

  // Task-parallel iteration (SIP).
  void initSlice(int init_sliced_num);
  void chooseColumnSlice(HVector* row_ep);
  void iterateTasks();

  // Multiple-iteration parallel dual (PAMI).
  void iterateMulti();
  void majorChooseRow();
  void majorChooseRowBtran();
  void minorChooseRow();
  void minorUpdate();
  void minorUpdateDual();
  void minorUpdatePrimal();
  void minorUpdatePivots();
  void minorUpdateRows();
  void minorInitialiseDevexFramework();
  void iterationAnalysisMinorData();
  void iterationAnalysisMinor();
  void majorUpdate();
  void majorUpdateFtranPrepare();
  void majorUpdateFtranParallel();
  void majorUpdateFtranFinal();
  void majorUpdatePrimal();
  void majorUpdateFactor();
  void majorRollback();
  bool checkNonUnitWeightError(std::string message) const;
  void iterationAnalysisMajorData();
  void iterationAnalysisMajor();

  int num_devex_iterations = 0;
  bool new_devex_framework = false;
  bool minor_new_devex_framework = false;

  SimplexDataK& ekk_instance_;
  int num_row = 0;
  int num_col = 0;
  int num_tot = 0;
  double inv_num_row = 0;
  const HgSparseMatrix* a_matrix = nullptr;
  HSimplexNla* simplex_nla = nullptr;
  HgSimplexAnalysis* analysis = nullptr;
  int8_t* jMove = nullptr;
  double* workRange = nullptr;
  double* baseLower = nullptr;
  double* baseUpper = nullptr;
  double* baseValue = nullptr;
  double* workDual = nullptr;
  double* workValue = nullptr;

  int edge_weight_mode = 2;  // 0 Dantzig, 1 Devex, 2 steepest edge
  bool force_phase2 = false;
  // Read by a task of SIP while the column choice may set it.
  std::atomic<int> rebuild_reason{0};

  HVector row_ep, row_ap, col_aq, col_BFRT, col_DSE;
  HEkkDualRow dualRow;
  int dual_infeasibility_count = 0;
  HEkkDualRHS dualRHS;

  int row_out = -1;
  int variable_out = -1;
  int move_out = 0;
  int variable_in = -1;
  double delta_primal = 0;
  double theta_dual = 0;
  double theta_primal = 0;
  double alpha_col = 0;
  double alpha_row = 0;
  double numerical_trouble = -1;
  double computed_edge_weight = 0;

  // Column slices of the constraint matrix, each with about the same number of entries.
  int slice_num = 0;
  int slice_PRICE = 0;
  int slice_start[kHgSlicedLimit + 1] = {};
  HgSparseMatrix slice_a_matrix[kHgSlicedLimit];
  HgSparseMatrix slice_ar_matrix[kHgSlicedLimit];
  HVector slice_row_ap[kHgSlicedLimit];
  std::vector<HEkkDualRow> slice_dualRow;

  struct MChoice {
    int row_out = -1;
    double baseValue = 0, baseLower = 0, baseUpper = 0;
    double infeasValue = 0, infeasEdWt = 1, infeasLimit = 0;
    HVector row_ep, col_aq, col_BFRT;
  };
  struct MFinish {
    int8_t move_in = 0;
    double shiftOut = 0;
    std::vector<int> flipList;
    int row_out = -1, variable_out = -1, variable_in = -1;
    double alpha_row = 0, theta_primal = 0, basicBound = 0, basicValue = 0, EdWt = 1;
    uint64_t basis_hash = 0;  // before the pivot, for the rollback
    HVector* row_ep = nullptr;
    HVector* col_aq = nullptr;
    HVector* col_BFRT = nullptr;
  };
  int multi_num = 0;
  int multi_nChoice = 0;
  int multi_iChoice = -1;
  int multi_nFinish = 0;
  int multi_iteration = 0;
  int multi_chooseAgain = 1;
  MChoice multi_choice[kHgThreadLimit];
  MFinish multi_finish[kHgThreadLimit];
};

}  // namespace vavo
