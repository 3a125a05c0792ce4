#pragma once
// The simplex engine: its own copy of the LP, a simplex basis over num_col + num_row variables
// (columns first, then one logical per row carrying minus the row activity), the work arrays, the
// basis factorization and the drivers of the dual and primal simplex.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HgHash.hpp"
#include "vavo/util/HSet.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/simplex/HgSimplexAnalysis.hpp"
#include "vavo/simplex/ProductFormUpdate.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

enum class SimplexAlgorithm : int { kNone = 0, kPrimal = 1, kDual = 2 };

// The costs of an LP divided by a power of two (at most 2^allowed_cost_scale_factor) that brings the
// largest into [1/16, 16]; unscaleSimplexCost undoes it.
void scaleSimplexCost(const HgOptions& options, HgLp& lp, double& cost_scale);
void unscaleSimplexCost(HgLp& lp, double cost_scale);

// Solve phases shared by both algorithms.
inline constexpr int kSolvePhaseUnknown = -1;
inline constexpr int kSolvePhaseExit = -2;
inline constexpr int kSolvePhaseError = -3;
inline constexpr int kSolvePhaseOptimal = 0;
inline constexpr int kSolvePhase1 = 1;
inline constexpr int kSolvePhase2 = 2;
inline constexpr int kSolvePhaseOptimalCleanup = 4;
inline constexpr int kSolvePhaseTabooBasis = 5;

// Rebuild reasons.
inline constexpr int kRebuildReasonCleanup = -1;
inline constexpr int kRebuildReasonNo = 0;
inline constexpr int kRebuildReasonUpdateLimitReached = 1;
inline constexpr int kRebuildReasonSyntheticClockSaysInvert = 2;
inline constexpr int kRebuildReasonPossiblyOptimal = 3;
inline constexpr int kRebuildReasonPossiblyPhase1Feasible = 4;
inline constexpr int kRebuildReasonPossiblyPrimalUnbounded = 5;
inline constexpr int kRebuildReasonPossiblyDualUnbounded = 6;
inline constexpr int kRebuildReasonPossiblySingularBasis = 7;
inline constexpr int kRebuildReasonPrimalInfeasibleInPrimalSimplex = 8;
inline constexpr int kRebuildReasonChooseColumnFail = 9;
inline constexpr int kRebuildReasonExcessivePrimalValue = 11;

// Edge weight modes.
inline constexpr int kSimplexEdgeWeightStrategyChoose = -1;
inline constexpr int kSimplexEdgeWeightStrategyDantzig = 0;
inline constexpr int kSimplexEdgeWeightStrategyDevex = 1;
inline constexpr int kSimplexEdgeWeightStrategySteepestEdge = 2;

inline constexpr int kNonbasicFlagTrue = 1;
inline constexpr int kNonbasicFlagFalse = 0;
inline constexpr int kNonbasicMoveUp = 1;
inline constexpr int kNonbasicMoveDn = -1;
inline constexpr int kNonbasicMoveZe = 0;

struct SimplexBasis {
  std::vector<int> basicIndex_;    // variable basic in each row
  std::vector<int8_t> nonbasicFlag_;
  std::vector<int8_t> nonbasicMove_;
  uint64_t hash = 0;
  int debug_id = -1;
  int debug_update_count = -1;
  std::string debug_origin_name = "None";
  void clear();
  void setup(int num_col, int num_row);
};

// The flag and move vectors have num_col + num_row entries of lp, the basic index num_row.
bool isBasisRightSize(const HgLp& lp, const SimplexBasis& basis);
// A basis extended for columns or rows about to be added to lp, which still has its old counts (for
// new columns its bound vectors already hold theirs): new columns nonbasic, new rows basic.
void appendNonbasicColsToBasis(HgLp& lp, SimplexBasis& basis, int num_new_col);
void appendBasicRowsToBasis(HgLp& lp, SimplexBasis& basis, int num_new_row);
void appendNonbasicColsToBasis(HgLp& lp, HgBasis& basis, int num_new_col);
void appendBasicRowsToBasis(HgLp& lp, HgBasis& basis, int num_new_row);

// Basis changes found bad: a taboo one is kept out of the next pivot choices until the next rebuild;
// the list is emptied by every factorization.
enum class BadBasisChangeReason : int { kAll = 0, kSingular = 1, kCycling = 2, kFailedInfeasibilityProof = 3 };
struct HgSimplexBadBasisChangeRecord {
  bool taboo = false;
  int row_out = -1;
  int variable_out = -1;
  int variable_in = -1;
  BadBasisChangeReason reason = BadBasisChangeReason::kAll;
  double save_value = 0;
};

// What the engine holds valid; the LP changes reported through updateStatus clear what they make stale.
struct SimplexStatusFlags {
  bool lp_initialised = false;  // options, control data and random vectors set up for the LP
  bool lp_dualized = false;
  bool lp_permuted = false;
  bool solve_initialised = false;
  bool has_basis = false;
  bool has_ar_matrix = false;
  bool has_nla = false;
  bool has_dual_steepest_edge_weights = false;
  bool has_invert = false;
  bool has_fresh_invert = false;
  bool has_fresh_rebuild = false;
  bool has_dual_objective = false;
  bool has_primal_objective = false;
};

// The kinds of change the solver object makes to its LP or basis (updateStatus).
using LpAction = int;
inline constexpr LpAction kLpActionDimensions = 0;
inline constexpr LpAction kLpActionNewCosts = 1;
inline constexpr LpAction kLpActionNewBounds = 2;
inline constexpr LpAction kLpActionNewBasis = 3;
inline constexpr LpAction kLpActionNewCols = 4;
inline constexpr LpAction kLpActionNewCoefficient = 5;
inline constexpr LpAction kLpActionNewRows = 6;
inline constexpr LpAction kLpActionDelCols = 7;
inline constexpr LpAction kLpActionDelRows = 8;
inline constexpr LpAction kLpActionDelNonbasicCols = 9;
inline constexpr LpAction kLpActionScaledCol = 10;
inline constexpr LpAction kLpActionScaledRow = 11;
inline constexpr LpAction kLpActionBacktracking = 12;

// The pivot sequence of the last fresh factorization, with the nonbasic moves it was taken at.
struct SimplexFactorRecord {
  bool valid = false;
  RefactorInfo refactor_info;
  std::vector<int8_t> nonbasicMove;
  void clear() {
    valid = false;
    refactor_info.clear();
    nonbasicMove.clear();
  }
};

struct HgSimplexInfo {
  std::vector<double> workCost_;
  std::vector<double> workDual_;
  std::vector<double> workShift_;
  std::vector<double> workLower_;
  std::vector<double> workUpper_;
  std::vector<double> workRange_;
  std::vector<double> workValue_;
  std::vector<double> workLowerShift_;
  std::vector<double> workUpperShift_;
  std::vector<double> baseLower_;
  std::vector<double> baseUpper_;
  std::vector<double> baseValue_;
  std::vector<double> randomValue_;
  std::vector<int> totalPermutation_;
  std::vector<int> columnPermutation_;
  bool costs_perturbed = false;
  bool costs_shifted = false;
  bool bounds_perturbed = false;
  int dual_edge_weight_strategy = kSimplexEdgeWeightStrategyChoose;
  int primal_edge_weight_strategy = kSimplexEdgeWeightStrategyChoose;
  std::vector<int> devex_index_;  // Devex reference framework: 1 for the variables in it
  int price_strategy = 3;
  int simplex_strategy = 1;
  int min_concurrency = 1;
  int num_concurrency = 1;
  int max_concurrency = 8;
  int update_method = kUpdateMethodFt;
  int update_limit = 100;
  double factor_pivot_threshold = 0.1;
  int update_count = 0;
  int num_primal_infeasibilities = -1;
  double max_primal_infeasibility = kHgInf;
  double sum_primal_infeasibilities = kHgInf;
  int num_dual_infeasibilities = -1;
  double max_dual_infeasibility = kHgInf;
  double sum_dual_infeasibilities = kHgInf;
  double primal_objective_value = 0;
  double dual_objective_value = 0;
  double updated_dual_objective_value = 0;
  double col_aq_density = 0;
  double row_ep_density = 0;
  double row_ap_density = 0;
  double row_DSE_density = 0;
  double col_steepest_edge_density = 0;
  double col_basic_feasibility_change_density = 0;
  double row_basic_feasibility_change_density = 0;
  double col_BFRT_density = 0;
  double primal_col_density = 0;
  double dual_col_density = 0;
  // Control of the steepest-edge weights (set up once per solve by initialiseControl).
  int control_iteration_count0 = 0;
  bool allow_dual_steepest_edge_to_devex_switch = false;
  double dual_steepest_edge_weight_log_error_threshold = 0;
  double costly_DSE_frequency = 0;
  int num_costly_DSE_iteration = 0;
  double costly_DSE_measure = 0;
  double average_log_low_DSE_weight_error = 0;
  double average_log_high_DSE_weight_error = 0;
  // The dual's row choice keeps squared primal infeasibilities (absolute ones when false).
  bool store_squared_primal_infeasibility = true;
  bool allow_cost_shifting = true;
  bool allow_bound_perturbation = true;
  double updated_primal_objective_value = 0;
  double dual_simplex_cost_perturbation_multiplier = 1;
  double primal_simplex_bound_perturbation_multiplier = 1;
  int dual_phase1_iteration_count = 0;
  int dual_phase2_iteration_count = 0;
  int primal_phase1_iteration_count = 0;
  int primal_phase2_iteration_count = 0;
  int primal_bound_swap = 0;
  // Counts at the start of a solve, for its phase summary.
  bool report_suppressed = false;
  int iteration_count0 = 0;
  int dual_phase1_iteration_count0 = 0;
  int dual_phase2_iteration_count0 = 0;
  int primal_phase1_iteration_count0 = 0;
  int primal_phase2_iteration_count0 = 0;
  int primal_bound_swap0 = 0;
  bool allow_cost_perturbation = true;
  bool bounds_shifted = false;
  // The primal simplex here puts plain -1/0/+1 phase-1 costs on the basic variables.
  double primal_simplex_phase1_cost_perturbation_multiplier = 0;
  int num_basic_logicals = 0;
  // The last basis that factorized without deficiency, to return to when a later one is singular.
  bool backtracking_ = false;
  bool backtracking_basis_valid = false;
  SimplexBasis backtracking_basis;
  int backtracking_costs_shifted = 0;
  int backtracking_costs_perturbed = 0;
  int backtracking_bounds_shifted = 0;
  int backtracking_bounds_perturbed = 0;
  std::vector<double> backtrackingWorkShift_;
  std::vector<double> backtrackingEdgeWeight_;
};

struct HgSimplexStats {
  bool valid = false;
  int iteration_count = 0;
  int num_invert = 0;
  int last_invert_num_el = 0;
  int last_factored_basis_num_el = 0;
  double col_aq_density = 0;
  double row_ep_density = 0;
  double row_ap_density = 0;
  double row_DSE_density = 0;
  // Starts the count at -iteration_count, so that adding the engine's count at the end of a solve
  // gives the iterations of that solve.
  void initialise(int iteration_count_ = 0);
  void report(FILE* file, const std::string& message) const;
};

struct HgRayRecord {
  int index = -1;  // row of a dual ray, variable of a primal ray; -1 for none
  int sign = 0;
  std::vector<double> value;  // the ray itself (rows for a dual ray, columns for a primal one), engine units
  bool scaled = false;        // recorded on scaled data
  void clear() {
    index = -1;
    sign = 0;
    value.clear();
    scaled = false;
  }
  HgRayRecord getRayRecord() const { return *this; }
  void setRayRecord(const HgRayRecord& from) {
    index = from.index;
    sign = from.sign;
    value = from.value;
    scaled = from.scaled;
  }
};

// A saved simplex iterate: the basis, the factor's factors and the dual edge weights.
struct SimplexIterate {
  bool valid = false;
  SimplexBasis basis;
  InvertibleRepresentation invert;
  std::vector<double> dual_edge_weight;
  void clear() {
    valid = false;
    basis.clear();
    invert.clear();
    dual_edge_weight.clear();
  }
};

// The linear-algebra layer: the factor of the engine's basis matrix. The factor holds the basis of
// the scaled LP, B^ = R B S (R the row scales, S the scales of the basic variables); scale_ is set
// when the LP pointed at is held unscaled, and the scale helpers convert between the spaces.
class HSimplexNla {
 public:
  void setup(const HgLp* lp, int* basic_index, const HgOptions* options, HgTimer* timer,
             HgSimplexAnalysis* analysis, const HgSparseMatrix* factor_a_matrix, double pivot_threshold,
             int update_method);
  // Null arguments (all but the LP) leave their pointer as it is; the factor's basic index stays.
  void setPointers(const HgLp* for_lp, const HgSparseMatrix* factor_a_matrix, int* basic_index,
                   const HgOptions* options, HgTimer* timer, HgSimplexAnalysis* analysis);
  void clear();
  void setLpAndScalePointers(const HgLp* for_lp);
  void setBasicIndexPointers(int* basic_index);
  // Columns added to the LP: the factor is untouched.
  void addCols(const HgLp* updated_lp);
  void addRows(const HgLp* updated_lp, int* basic_index, const HgSparseMatrix* new_rows);
  int invert();
  bool setPivotThreshold(double new_pivot_threshold) { return factor_.setPivotThreshold(new_pivot_threshold); }
  // The calling thread's factorization clocks, when the analysis times the factor.
  HgTimerClock* factorClocks() const {
    return analysis_ != nullptr ? analysis_->getThreadFactorTimerClockPointer() : nullptr;
  }
  // Solves in the space of the LP pointed at: B^-1 = S B^-1^ R and B^-T = R B^-T^ S, the scale
  // steps skipped when scale_ is null.
  void ftran(HVector& rhs, double expected_density) const {
    if (scale_) applyBasisMatrixRowScale(rhs);
    factor_.ftranCall(rhs, expected_density, factorClocks());
    if (scale_) applyBasisMatrixColScale(rhs);
  }
  void btran(HVector& rhs, double expected_density) const {
    if (scale_) applyBasisMatrixColScale(rhs);
    factor_.btranCall(rhs, expected_density, factorClocks());
    if (scale_) applyBasisMatrixRowScale(rhs);
  }
  void update(HVector* aq, HVector* ep, int* row_out, int* hint);
  // Solves with the factor alone: B^-1 and B^-T of the scaled basis.
  void ftranInScaledSpace(HVector& rhs, double expected_density) const {
    factor_.ftranCall(rhs, expected_density, factorClocks());
  }
  void btranInScaledSpace(HVector& rhs, double expected_density) const {
    factor_.btranCall(rhs, expected_density, factorClocks());
  }
  void applyBasisMatrixColScale(HVector& rhs) const;
  void applyBasisMatrixRowScale(HVector& rhs) const;
  void unapplyBasisMatrixRowScale(HVector& rhs) const;
  double variableScaleFactor(int iVar) const;
  double basicColScaleFactor(int iRow) const;
  // The squared 2-norm of row iRow of the scaled basis inverse, from row_ep (row iRow of B^-1).
  double rowEp2NormInScaledSpace(int iRow, const HVector& row_ep) const;
  double pivotInScaledSpace(const HVector* aq, int variable_in, int row_out) const;
  void transformForUpdate(HVector* column, HVector* row_ep, int variable_in, int row_out);
  // True when a vector of this count is best visited by its index list (to_entry entries), false
  // for a dense loop over the dimension.
  bool sparseLoopStyle(int count, int dim, int& to_entry) const;
  void putInvert();
  void getInvert();
  void reportVector(const std::string& message, int num_index, const std::vector<double>& vector_value,
                    const std::vector<int>& vector_index, bool force) const;
  void reportArray(const std::string& message, int offset, const HVector* vector, bool force) const;
  void reportArraySparse(const std::string& message, int offset, const HVector* vector, bool force) const;
  void reportPackValue(const std::string& message, const HVector* vector, bool force) const;
  HgDebugStatus debugCheckData(const std::string& message) const;
  HgDebugStatus debugCheckInvert(const std::string& message, int alt_debug_level) const;
  HgDebugStatus debugReportInvertSolutionError(const std::string& name, bool transposed, double solve_error,
                                               double residual_error, bool force) const;
  double debugInvertResidualError(bool transposed, const std::vector<double>& solution,
                                  std::vector<double>& residual) const;
  int num_row_ = 0;
  int num_col_ = 0;
  // Constructed invalid and never set up by the engine: its solves do not apply it.
  ProductFormUpdate product_form_update_;
  const HgLp* lp_ = nullptr;
  const HgScale* scale_ = nullptr;
  HgSimplexAnalysis* analysis_ = nullptr;
  int* basic_index_ = nullptr;
  const HgOptions* options_ = nullptr;
  HgTimer* timer_ = nullptr;
  bool report_ = false;
  // The factor's synthetic tick count of its last build.
  double build_synthetic_tick_ = 0;
  SimplexIterate saved_iterate_;
  ZErevor factor_;
};

class SimplexDataK {
 public:
  SimplexDataK() = default;
  // The engine back to empty; what it learnt of the random vectors, the factor record, the
  // statistics and the control data stays.
  void clear();
  void clearEkkLp();
  void clearEkkDualize();
  void clearEkkData();
  void clearEkkDataInfo();
  void clearEkkDualEdgeWeightData();
  void clearEkkControlInfo();
  void clearEkkNlaInfo();
  void clearEkkPointers();
  void clearEkkAllStatus();
  void clearEkkDataStatus();
  void clearNlaStatus();
  void clearNlaInvertStatus();
  void clearRayRecords();
  void invalidate();
  void invalidateBasisMatrix();
  void invalidateBasis();
  void invalidateBasisArtifacts();
  // What a change of the solver's LP or basis makes stale.
  void updateStatus(LpAction action);
  // Changes of dimension: the engine keeps nothing.
  void addCols(const HgLp& lp, const HgSparseMatrix& new_cols);
  void addRows(const HgLp& lp, const HgSparseMatrix& new_rows);
  void deleteCols(const HgIndexCollection& index);
  void deleteRows(const HgIndexCollection& index);
  void setPointers(HgOptions* options, HgTimer* timer, HgCallback* callback) {
    options_ = options;
    timer_ = timer;
    callback_ = callback;
  }
  void setPointers(HgCallback* callback, HgOptions* options, HgTimer* timer) { setPointers(options, timer, callback); }
  void setSimplexOptions();
  void updateSimplexOptions();
  void initialiseEkk();
  void allocateWorkAndBaseArrays();
  void moveLp(HgLpSolverObject& solver_object);
  void setNlaPointersForLpAndScale(const HgLp& lp);
  void setNlaPointersForTrans(const HgLp& lp);
  // The next factorization repeats the pivot sequence of the last fresh one.
  void setNlaRefactorInfo();
  const HgSparseMatrix* getScaledAMatrixPointer();
  HgStatus setBasis(const HgBasis& basis);
  HgStatus setBasis();  // slack basis
  HgStatus initialiseSimplexLpBasisAndFactor(bool only_from_known_basis = false);
  HgStatus solve(bool force_phase2 = false);
  HgStatus returnFromEkkSolve(HgStatus return_status);
  HgStatus dualize();
  HgStatus undualize();
  HgStatus permute();
  HgStatus unpermute();
  HgSolution getSolution();
  HgBasis getHgBasis(HgLp& lp) const;
  bool proofOfPrimalInfeasibility();
  // Row `row` of B^-1 times `value`, in the units of lp (the model the factor's basis belongs to).
  void lpUnitBtran(const HgLp& lp, int row, double value, HVector& row_ep);
  bool proofOfPrimalInfeasibility(HVector& row_ep, int move_out, int row_out);
  void ftran(HVector& column, double expected_density);
  void unscaleSimplex(const HgLp& lp);
  static std::string simplexStrategyToString(int strategy);
  // The strategy and concurrency of a solve; a parallel strategy starts the thread's scheduler.
  void chooseSimplexStrategyThreads();
  static std::string rebuildReason(int reason);
  HgDebugStatus debugRetainedDataOk(const HgLp& lp) const;
  HgDebugStatus debugNlaCheckInvert(const std::string& message, int alt_debug_level) const;
  // Saves and restores the basis, the factor and the dual edge weights.
  void putIterate();
  HgStatus getIterate();
  HgDebugStatus debugNlaCheckOwnInvert(const std::string& message, int alt_debug_level);
  // The factor has seen every pivot made on the basis since it was built.
  bool factorMatchesBasis() const {
    return basis_.debug_update_count - pivots_at_build_ == simplex_nla_.factor_.update_count;
  }

  // Consistency checks of the engine's data, switched on by debug_level; they log what they find.
  HgDebugStatus debugSimplex(const std::string& message, SimplexAlgorithm algorithm, int phase,
                             bool initialise = false) const;
  void debugReportReinvertOnNumericalTrouble(const std::string& method_name, double numerical_trouble_measure,
                                             double alpha_from_col, double alpha_from_row,
                                             double numerical_trouble_tolerance, bool reinvert) const;
  HgDebugStatus debugUpdatedDual(double updated_dual, double computed_dual) const;
  HgDebugStatus debugBasisConsistent() const;
  HgDebugStatus debugNonbasicFlagConsistent() const;
  HgDebugStatus debugNonbasicMove(const HgLp* lp = nullptr) const;
  HgDebugStatus debugBasisCorrect(const HgLp* lp = nullptr) const;
  bool debugNlaScalingOk(const HgLp& lp) const;
  bool debugWorkArraysOk(SimplexAlgorithm algorithm, int phase) const;
  bool debugOneNonbasicMoveVsWorkArraysOk(int var) const;
  HgDebugStatus debugOkForSolve(SimplexAlgorithm algorithm, int phase) const;
  HgDebugStatus debugNonbasicFreeColumnSet(int num_free_col, const HSet& nonbasic_free_col_set) const;
  HgDebugStatus debugDualSteepestEdgeWeights(int alt_debug_level = -1);
  HgDebugStatus devDebugDualSteepestEdgeWeights(const std::string& message);
  HgDebugStatus debugRowMatrix() const { return HgDebugStatus::kOk; }
  HgDebugStatus debugComputeDual(bool initialise = false) const;
  HgDebugStatus debugSimplexDualInfeasible(const std::string& message, bool force_report = false);
  bool debugNoShiftsOrPerturbations() const;
  // Analysis hooks: raise the analysis for one solve and restore it afterwards.
  void timeReporting(int save_mod_recover);
  void debugReporting(int save_mod_recover, int log_dev_level = 2);
  void debugInitialise();
  void debugReportInitialBasis() const;
  // Row multipliers of the last infeasibility proof, in the units of the LP the engine was handed.
  bool getDualRay(std::vector<double>& row_ray) const;
  // The primal's certificate of infeasibility in the model's units, when its phase 1 gave one.
  bool getPhase1Proof(std::vector<double>& row_ray) const;
  // Column direction of the last unboundedness proof, same units.
  bool getPrimalRay(std::vector<double>& col_ray) const;

  // Services of the simplex algorithms.
  void initialiseForSolve();
  void initialiseCost(SimplexAlgorithm algorithm, int solve_phase, bool perturb = false);
  void initialiseBound(SimplexAlgorithm algorithm, int solve_phase, bool perturb = false);
  void initialiseLpColCost();
  void initialiseLpRowCost();
  void initialiseLpColBound();
  void initialiseLpRowBound();
  void initialiseSimplexLpRandomVectors();
  void zeroBasicDuals();
  double getMaxAbsRowValue(int row);
  void initialiseNonbasicValueAndMove();
  // Moves of every variable from the LP's bounds (basic ones 0); the values are not touched.
  void setNonbasicMove();
  void initialisePartitionedRowwiseMatrix();
  void computePrimal();
  void computeDual();
  void computeDualInfeasibleWithFlips();
  int computeFactor();
  void computeSimplexInfeasible();
  void computeSimplexPrimalInfeasible();
  void computeSimplexDualInfeasible();
  // The 1-norm condition estimate of the basis matrix (exact: by every unit FTRAN).
  double computeBasisCondition(const HgLp& lp, bool exact = false, bool report = false) const;
  double computeBasisCondition() const { return computeBasisCondition(lp_, false, false); }
  void computePrimalObjectiveValue();
  void computeDualObjectiveValue(int phase = kSolvePhase2);
  void flipBound(int iCol);
  void updatePivots(int variable_in, int row_out, int move_out);
  void updateFactor(HVector* column, HVector* row_ep, int* iRow, int* hint);
  void updateMatrix(int variable_in, int variable_out);
  void choosePriceTechnique(int price_strategy, double row_ep_density, bool& use_col_price,
                            bool& use_row_price_w_switch) const;
  void tableauRowPrice(bool quad_precision, const HVector& row_ep, HVector& row_ap, int debug_report = -2);
  void pivotColumnFtran(int iCol, HVector& col_aq);
  void unitBtran(int iRow, HVector& row_ep);
  void fullBtran(HVector& buffer);
  double computeDualForTableauColumn(int iVar, const HVector& tableau_column) const;
  void computeSimplexLpDualInfeasible();
  void invalidatePrimalInfeasibilityRecord();
  void invalidatePrimalMaxSumInfeasibilityRecord();
  void invalidateDualInfeasibilityRecord();
  void invalidateDualMaxSumInfeasibilityRecord();
  // Steepest-edge weight control: the error of an updated weight, and whether Devex should take over.
  void assessDSEWeightError(double computed_edge_weight, double updated_edge_weight);
  bool switchToDevex();
  void initialiseControl();
  void unitBtranResidual(int row_out, const HVector& row_ep, HVector& residual, double& residual_norm);
  // Whether a rebuild must refactorize, and the sampled error of FTRAN and BTRAN behind that choice.
  bool rebuildRefactor(int rebuild_reason);
  double factorSolveError();
  // The logicals a rank-deficient factorization put into the basis take the place of the variables
  // it threw out; the exchanges are recorded as bad.
  void handleRankDeficiency();
  bool isUnconstrainedLp() const;
  bool logicalBasis() const;
  bool lpFactorRowCompatible() const;
  bool lpFactorRowCompatible(int expected_num_row) const;
  // One step of iterative refinement of row_ep as the BTRAN of the unit vector of row_out.
  void unitBtranIterativeRefinement(int row_out, HVector& row_ep);
  double getValueScale(int count, const std::vector<double>& values) const;
  void fullPrice(const HVector& full_col, HVector& full_row) const;
  void computeDualSteepestEdgeWeights(bool initial = false);
  double computeDualSteepestEdgeWeight(int iRow, HVector& row_ep);
  void updateDualSteepestEdgeWeights(int row_out, int variable_in, const HVector* column, double new_pivotal_edge_weight,
                                     double Kai, const double* dual_steepest_edge_array);
  void updateDualDevexWeights(const HVector* column, double new_pivotal_edge_weight);
  void resetSyntheticClock() {
    build_synthetic_tick_ = static_cast<int64_t>(simplex_nla_.build_synthetic_tick_);
    total_synthetic_tick_ = 0;
  }
  int addBadBasisChange(int row_out, int variable_out, int variable_in, BadBasisChangeReason reason, bool taboo);
  bool isBadBasisChange(SimplexAlgorithm algorithm, int variable_in, int row_out, int rebuild_reason);
  void updateBadBasisChange(const HVector& col_aq, double theta_primal);
  void clearBadBasisChange(BadBasisChangeReason reason = BadBasisChangeReason::kAll);
  void clearBadBasisChangeTabooFlag();
  bool tabooBadBasisChange() const;
  void applyTabooRowOut(std::vector<double>& values, double overwrite_with);
  void unapplyTabooRowOut(std::vector<double>& values);
  void applyTabooVariableIn(std::vector<double>& values, double overwrite_with);
  void unapplyTabooVariableIn(std::vector<double>& values);
  bool bailout();
  HgStatus returnFromSolve(HgStatus return_status);
  bool reinvertOnNumericalTrouble(const std::string& method_name, double& numerical_trouble_measure,
                                  double alpha_from_col, double alpha_from_row, double numerical_trouble_tolerance);
  void putBacktrackingBasis();
  void putBacktrackingBasis(const std::vector<int>& basic_index);
  bool getBacktrackingBasis();
  // Factorizes; a singular basis after updates sends the basis back to the last nonsingular one with
  // a smaller update limit. False when no nonsingular factorization could be had that way.
  bool getNonsingularInverse(int solve_phase);
  double getWorkValue(int variable) const;
  bool isBasic(int variable) const { return basis_.nonbasicFlag_[variable] == kNonbasicFlagFalse; }
  void updateOperationResultDensity(double local_density, double& density) const {
    density = 0.95 * density + 0.05 * local_density;
  }
  double runTime() const;
  // User log of rebuilds (at most one line per interval unless forced) and the phase summary.
  // Fills the analysis record's infeasibilities and objective for a report.
  void computeInfeasibilitiesForReporting(SimplexAlgorithm algorithm, int solve_phase);
  // The rebuild record and its user log line, shared by the dual and the primal simplex.
  void reportRebuild(SimplexAlgorithm algorithm, int solve_phase, int reason_for_rebuild);
  // The analysis record's clocks and records around one solve.
  void initialiseAnalysis();
  void finishAnalysis();

  // Borrowed.
  HgOptions* options_ = nullptr;
  HgTimer* timer_ = nullptr;
  HgCallback* callback_ = nullptr;

  HgLp lp_;
  std::string lp_name_;
  SimplexStatusFlags status_;
  HgSimplexInfo info_;
  SimplexBasis basis_;
  HgSimplexStats simplex_stats_;
  HSimplexNla simplex_nla_;
  SimplexFactorRecord factor_record_;
  HgSparseMatrix ar_matrix_;  // row-wise copy partitioned into nonbasic and basic columns, for pricing
  HgSparseMatrix scaled_a_matrix_;  // the scaled matrix when lp_ is held unscaled
  // The column and dual perturbation scale of the last cost perturbation.
  double cost_perturbation_base_ = 0;
  double cost_perturbation_max_abs_cost_ = 0;
  int return_primal_solution_status_ = 0;  // 0 none, 1 infeasible, 2 feasible
  int return_dual_solution_status_ = 0;
  // The nonzeros of y^T A of the last proof of primal infeasibility.
  std::vector<int> proof_index_;
  std::vector<double> proof_value_;
  // Work vectors of computePrimal, computeDual and factorSolveError, kept between calls: a vector
  // made anew in every call allocated and zeroed several times the row count for every node LP.
  HVector primal_work_rhs_, dual_work_rhs_, dual_work_row_, solve_error_ftran_, solve_error_btran_;
  // The dual simplex's work vectors between its solves (each solve builds an HEkkDual anew; it takes
  // them over and hands them back).
  struct DualSimplexWork {
    HVector row_ep, row_ap, col_aq, col_BFRT, col_DSE;
  } dual_simplex_work_;
  static void resetWorkVector(HVector& v, int size) {
    if (v.size == size && static_cast<int>(v.array.size()) == size)
      v.clear();
    else
      v.setup(size);
  }
  bool debug_iteration_report_ = false;
  bool debug_dual_feasible_ = false;
  double cost_scale_ = 1;     // the costs in the engine are the LP's divided by it
  double edge_weight_error_ = 0;
  int dual_simplex_cleanup_level_ = 0;
  int dual_simplex_phase1_cleanup_level_ = 0;
  SimplexAlgorithm exit_algorithm_ = SimplexAlgorithm::kDual;
  bool called_return_from_solve_ = false;
  bool simplex_in_scaled_space_ = false;  // the working data are those of the scaled LP
  int bailout_check_point_ = 0;
  // The last basis change made by updatePivots, for the factor update that follows it.
  int last_update_row_out_ = -1;
  int last_update_variable_out_ = -1;
  HgStatus cleanup_status_ = HgStatus::Ok;  // result of the dual simplex's primal clean-up
  // The primal phase-1 ratio test of the infeasibility costs alone, which stops at the first
  // breakpoint instead of walking on while the sum of infeasibilities still falls (for comparisons).
  bool primal_phase1_first_breakpoint_only_ = false;
  int num_primal_bound_shift_ = 0;  // bound shifts made by the last primal solve
  std::vector<double> dual_edge_weight_;
  std::vector<double> scattered_dual_edge_weight_;
  int iteration_count_ = 0;
  HgModelStatus model_status_ = HgModelStatus::kNotset;
  HgRayRecord dual_ray_record_;
  HgRayRecord primal_ray_record_;
  std::vector<double> phase1_dual_;  // the work duals of a primal solve that ended Infeasible
  // The row multipliers that prove a primal solve's Infeasible (its phase-1 duals), engine units.
  std::vector<double> phase1_proof_;
  bool phase1_proof_scaled_ = false;
  HgRandom random_;
  HgHashTable<unsigned long, void> visited_bases_;
  std::vector<HgSimplexBadBasisChangeRecord> bad_basis_change_;
  int previous_cycling_iteration_ = -2147483647;
  HgSimplexAnalysis analysis_;
  int debug_solve_call_num_ = 0;
  int debug_initial_build_synthetic_tick_ = 0;
  bool debug_solve_report_ = false;
  bool time_report_ = false;
  bool debug_basis_report_ = false;
  double debug_max_relative_dse_weight_error_ = 0;
  int pivots_at_build_ = 0;
  bool debug_invert_error_ = false;
  // Largest relative error of the primal steepest-edge weights met by the spot checks.
  double debug_max_relative_pse_weight_error_ = 0;
  int64_t total_synthetic_tick_ = 0;
  int64_t build_synthetic_tick_ = 0;
  int solve_bailout_ = 0;
  double solve_start_time_ = 0;
  int rebuild_count_ = 0;
  // Dualization record: the primal LP's data while lp_ holds its dual.
  int saved_num_col_ = 0;
  int saved_num_row_ = 0;
  int saved_num_nz_ = 0;
  double saved_offset_ = 0;
  std::vector<double> saved_col_cost_, saved_col_lower_, saved_col_upper_, saved_row_lower_, saved_row_upper_;
  HgSparseMatrix saved_a_matrix_;
  std::vector<int> boxed_variables_;
  std::vector<int> boxed_constraints_;
};

// Written into a primal basis built from the dual one before each entry gets its value.
inline constexpr int8_t kIllegalFlagValue = -99;
inline constexpr int8_t kIllegalMoveValue = -99;

// The size and basic count of a nonbasic flag vector, for a given LP and basis.
HgDebugStatus debugNonbasicFlagConsistent(const HgOptions& options, const HgLp& lp, const SimplexBasis& basis);

// Reports of a failed pass of the dual ratio test (debug_level 2 or forced).
void debugDualChuzcFailNorms(int work_count, const std::vector<std::pair<int, double>>& work_data,
                             double& work_data_norm, int num_var, const double* work_dual, double& work_dual_norm);
HgDebugStatus debugDualChuzcFailQuad0(const HgOptions& options, int work_count,
                                      const std::vector<std::pair<int, double>>& work_data, int num_var,
                                      const double* work_dual, double select_theta, double remain_theta,
                                      bool force = false);
HgDebugStatus debugDualChuzcFailQuad1(const HgOptions& options, int work_count,
                                      const std::vector<std::pair<int, double>>& work_data, int num_var,
                                      const double* work_dual, double select_theta, bool force = false);
HgDebugStatus debugDualChuzcFailHeap(const HgOptions& options, int work_count,
                                     const std::vector<std::pair<int, double>>& work_data, int num_var,
                                     const double* work_dual, double select_theta, bool force = false);

}  // namespace vavo
