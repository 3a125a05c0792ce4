/*
 * The declarations gather everything around one shared state: model_, basis_, solution_, info_ and
 * the factors in simplex_engine_. Methods read and write that state and mostly report through
 * HgStatus, so callers make a call, check its status and then read the answer from the getters or
 * from output parameters. Changing the model or the basis makes results held elsewhere in the
 * object stale, which is what the clear and invalidate methods are for. Setting a basis shows the
 * order: check the input, drop the old basis, store the new one, invalidate the simplex engine,
 * and leave through returnFromHg.
 */
#pragma once
// The VAVO solver object: one model with its options, info, solution, basis and everything a solve
// leaves for the next one; the run driver, model editing, queries, files and callbacks.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgLpUtils.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/lp_data/HgUserScale.hpp"
#include "vavo/presolve/PresolveComponent.hpp"
#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgCallback.hpp"
#include "vavo/solver/HgIis.hpp"
#include "vavo/icrash/ICrash.hpp"
#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgMatrixUtils.hpp"

namespace vavo {

// All fields start at zero, so zeros alone do not tell a presolve that removed nothing from one
// that has not run. For that question look at model_presolve_status_, which starts at
// kNotPresolved.
struct HgPresolveInfo {
  int n_cols_removed = 0;
  int n_rows_removed = 0;
  int n_nnz_removed = 0;
  double presolve_time = 0;
  double postsolve_time = 0;
};

// Incomplete types are enough here because the callback signature below names them only through
// pointers. The first pointer is to const and the second is not, so data reach the callback
// through the one and can come back through the other.
struct HgCallbackDataOut;
struct HgCallbackDataIn;
// Callback kinds 0 to 10; defined with the callback records.
enum HgCallbackType : int;
// Plain-function form of the user callback.
using HgCCallbackType = void (*)(int, const char*, const HgCallbackDataOut*, HgCallbackDataIn*, void*);

// A default-constructed objective has weight 0, priority 0, both tolerances 0 and no coefficients,
// so whoever builds one must set each field that matters to the solve.
struct HgLinearObjective {
  double weight = 0;
  double offset = 0;
  std::vector<double> coefficients;
  double abs_tol = 0;
  double rel_tol = 0;
  int priority = 0;
  void clear();
};

// The members have to agree with one another: the status vectors of basis_ must have one entry for
// each column and row of model_.lp_, and the simplex engine must belong to the current basis_.
// They are public, so the language does not enforce this. A basis with 5 column entries against a
// model cut to 4 columns, for example, is a mismatch that forceHgSolutionBasisSize answers by
// resizing and invalidating.
class vavo_solver {
 public:
  vavo_solver();
  // Virtual, so that deleting a derived solver through a vavo_solver pointer runs the derived
  // destructor too.
  virtual ~vavo_solver();
  // With copying deleted and a destructor declared, the class gets no implicit move operations
  // either. Pass a solver by reference, and keep several of them through pointers rather than by
  // value in a vector that has to grow.
  vavo_solver(const vavo_solver&) = delete;
  vavo_solver& operator=(const vavo_solver&) = delete;

  // ---- Clear and invalidate.
  HgStatus clear();
  HgStatus clearModel();
  HgStatus clearSolver();
  HgStatus clearSolverDualData();
  void clearPresolve();
  void clearStandardFormLp();
  void clearDerivedModelProperties();
  void invalidateModelStatus();
  void invalidateRanging();
  void invalidateInfo();
  void invalidateSolution();
  // setBasis calls this before it stores the new basis, and forceHgSolutionBasisSize after a
  // change of size. Readers go by basis_.valid: setNonbasicStatusInterface, for one, returns at
  // once when it is false.
  void invalidateBasis();
  void invalidateEkk();
  void clearIis();
  void invalidateModelStatusAndInfo();
  void invalidateModelStatusSolutionAndInfo();
  void invalidateSolverDualData();
  void invalidateSolverData();
  void setHgModelStatusAndClearSolutionAndBasis(HgModelStatus model_status);

  // ---- Run driver.
  HgStatus run();
  // The answer of a run checked on the model as given; one that fails is solved again without
  // scaling and, failing again, left undecided.
  HgStatus checkRunResult(HgStatus status);
  // The verdict is the return value, while the text on what went wrong goes out through failure,
  // so the caller supplies the string even when it needs only the verdict. edgesKeepOptimum
  // follows the same pattern.
  bool runResultPasses(std::string& failure);
  void refinePrimalRay(std::vector<double>& ray);
  // Low parts of the row duals refined against their residual in long double: the reduced costs of the
  // basic columns and the duals of the basic rows must vanish. Empty without a factored basis.
  std::vector<double> refinedRowDualLow();
  bool refinedBasicPoint(std::vector<double>& col_value);
  bool optimumWithinTolerance();
  bool edgesKeepOptimum(const std::vector<std::pair<int, int>>& open_moves, double gap_tolerance, std::string& failure);
  bool edgeOfMove(const std::vector<int>& basic, int k, int sign, std::vector<double>& direction);
  bool openEdgeIsRay(const std::vector<std::pair<int, int>>& open_moves);
  // The basis reached goes out through next rather than as the return value, which only tells
  // whether there is one. Pivots made along open edges during the check are counted in
  // edges_followed_.
  bool basisAtEndOfOpenEdge(const std::vector<std::pair<int, int>>& open_moves, HgBasis& next);
  // Fills a vector owned by the caller, so the list survives later changes in the simplex engine.
  // getBasicVariablesArray, in contrast, lends a pointer into the engine itself.
  bool basicListOfInvert(std::vector<int>& basic);
  HgStatus checkFirstOrderRunResult(HgStatus status);
  HgStatus optimizeModel();
  HgStatus optimizeLp();
  HgStatus optimizeHg();
  HgStatus calledOptimizeModel();
  // Takes the status reached so far and gives back the one to return, so it is meant to stand in
  // the return statement of the driver. lpSolvePath carries the same undo_modifications flag
  // because its road ends at this exit.
  HgStatus returnFromOptimizeModel(HgStatus run_return_status, bool undo_modifications);
  // The last step of both setBasis overloads: it takes the status so far, and what it returns is
  // what the caller sees. A new method that changes the model or basis and returns its status
  // directly would leave this step out.
  HgStatus returnFromHg(HgStatus return_status);
  void logHeader();
  void reportModel(const HgModel& model);
  void reportSolvedLpQpStats();

  // ---- Solve assessment.
  void reportModelStats() const;
  bool infeasibleBoundsOk();
  HgStatus handleInfCost();
  // Returns nothing but takes the status by reference, so it can change the outcome of the solve
  // it follows. Call it before the status is returned, not after it has been copied elsewhere.
  void restoreInfCost(HgStatus& return_status);
  HgStatus checkOptimality(const std::string& solver_name);
  void callLpKktCheck(const HgLp& lp, const std::string& message = "");
  // Being const, it cannot change options_ or info_. The bool is the decision and the iteration
  // limit goes out through the parameter, so applying that limit is up to the caller.
  bool tryPdlpCleanup(int& pdlp_iteration_limit, const HgInfo& info) const;
  HgStatus optionChangeAction();
  HgStatus invertRequirementError(const std::string& method_name) const;

  // ---- LP solve path.
  HgStatus callSolveLp(HgLp& lp, const std::string& message);
  // One solve timed on the solve clock; time ends with its duration.
  HgStatus timedSolveLp(HgLp& lp, const std::string& message, double& time);
  // The LP road of the driver, from the basis choice to the driver's exit.
  HgStatus lpSolvePath(HgStatus return_status, bool undo_modifications);

  // ---- Presolve and postsolve.
  HgStatus presolve();
  HgPresolveStatus runPresolve(bool force_lp_presolve, bool force_presolve = false);
  // Two forms exist because a point can come with or without a basis. Both take their input by
  // const reference, so the reduced solution is not altered through these parameters.
  HgStatus postsolve(const HgSolution& solution);
  HgStatus postsolve(const HgSolution& solution, const HgBasis& basis);
  HgStatus callRunPostsolve(const HgSolution& solution, const HgBasis& basis);
  // Returns a plain int where its neighbours return HgStatus. An int does not convert to an enum
  // by itself, so the result has to be interpreted before it can be passed on as a status.
  int runPostsolve();
  // Writes into the LP supplied by the caller. As a const method it leaves model_ as it was,
  // including its integrality.
  HgStatus getFixedLp(HgLp& lp) const;

  // ---- MIP and QP.
  HgStatus callSolveMip();
  HgStatus completeSolutionFromDiscreteAssignment();
  HgStatus callSolveQp();
  HgStatus crossover(const HgSolution& user_solution);
  HgStatus putIterate();
  HgStatus getIterate();

  // ---- Several objectives.
  HgStatus addLinearObjective(const HgLinearObjective& linear_objective, int iObj = -1);
  // The pointer carries no length of its own, so the array must hold at least num_linear_objective
  // entries.
  HgStatus passLinearObjectives(int num_linear_objective, const HgLinearObjective* linear_objective);
  HgStatus clearLinearObjectives();
  bool validLinearObjective(const HgLinearObjective& linear_objective, int iObj) const;
  bool hasRepeatedLinearObjectivePriorities(const HgLinearObjective* linear_objective = nullptr) const;
  HgStatus multiobjectiveSolve();
  HgStatus returnFromLexicographicOptimization(HgStatus return_status, int original_lp_num_row);

  // ---- Timers.
  void reportSubSolverCallTime() const;

  // ---- Model passing.
  HgStatus passModel(HgModel model);
  HgStatus passModel(HgLp lp);
  // The dimensions are consecutive ints, so swapping two of them still compiles. Costs and column
  // bounds are read per column and row bounds per row: with num_col 3 and num_row 2, that means 3
  // costs and 2 row lower bounds. The shorter form below differs by having no Hessian arguments.
  HgStatus passModel(int num_col, int num_row, int matrix_nnz, int hessian_nnz, int matrix_format, int hessian_format, int sense,
                     double offset, const double* costs, const double* col_lower, const double* col_upper,
                     const double* row_lower, const double* row_upper, const int* a_start, const int* a_index,
                     const double* a_value, const int* q_start, const int* q_index, const double* q_value,
                     const int* integrality = nullptr);
  HgStatus passModel(int num_col, int num_row, int matrix_nnz, int matrix_format, int sense, double offset,
                     const double* costs, const double* col_lower, const double* col_upper, const double* row_lower,
                     const double* row_upper, const int* a_start, const int* a_index, const double* a_value,
                     const int* integrality = nullptr);
  HgStatus passHessian(HgHessian hessian);
  HgStatus passHessian(int dim, int num_nz, int format, const int* start, const int* index, const double* value);
  HgStatus clearZeroHessian();
  void dropEmptyHessian();
  // The array forms of passModel receive their formats as plain ints, so any number can arrive.
  // This check and qFormatOk belong before the value is treated as a known format.
  bool aFormatOk(int num_nz, int format);
  bool qFormatOk(int num_nz, int format);
  HgStatus passModelName(const std::string& name);
  HgStatus passColName(int col, const std::string& name);
  HgStatus passRowName(int row, const std::string& name);

  // ---- Adding columns and rows.
  HgStatus addCol(double cost, double lower, double upper, int added_nnz, const int* indices,
                  const double* values);
  HgStatus addCols(int added_cols, const double* costs, const double* lower, const double* upper, int added_nnz,
                   const int* starts, const int* indices, const double* values);
  HgStatus addVar(double lower, double upper);
  HgStatus addVars(int num_new_var, const double* lower, const double* upper);
  HgStatus addRow(double lower, double upper, int added_nnz, const int* indices, const double* values);
  HgStatus addRows(int added_rows, const double* lower, const double* upper, int added_nnz, const int* starts,
                   const int* indices, const double* values);
  HgStatus addColsInterface(int added_cols, const double* costs, const double* lower, const double* upper,
                            int added_nnz, const int* starts, const int* indices, const double* values);
  HgStatus addRowsInterface(int added_rows, const double* lower, const double* upper, int added_nnz,
                            const int* starts, const int* indices, const double* values);
  // In a simplex basis the number of basic variables equals the number of rows. New columns
  // therefore join as nonbasic and new rows as basic: a basis with 3 rows and 3 basic variables
  // that gains 2 rows ends with 5 of each, and any number of added columns leaves the count alone.
  void appendNonbasicColsToBasisInterface(int added_cols);
  void appendBasicRowsToBasisInterface(int added_rows);

  // ---- User scaling.
  HgStatus userScale(HgUserScaleData& data);
  HgStatus userUnscale(HgUserScaleData& data);
  // One routine for both directions, chosen by unscale. The default scales, so a caller undoing a
  // scaling has to pass true explicitly.
  bool userScaleSolution(HgUserScaleData& data, bool unscale = false);
  HgStatus userScaleModel(HgUserScaleData& data);

  // ---- Changing costs, bounds and integrality (interval, set, mask, single).
  HgStatus changeColIntegrality(int col, HgVarType integrality);
  // The argument types alone select the form, here and in the other groups like it: two ints are
  // an interval, an int with an index array is a set, and a single array is a mask with one entry
  // per column. For 4 columns the mask {0, 1, 0, 1} selects columns 1 and 3, as the set {1, 3}
  // does.
  HgStatus changeColsIntegrality(int from_col, int to_col, const HgVarType* integrality);
  HgStatus changeColsIntegrality(int num_set_entries, const int* set, const HgVarType* integrality);
  HgStatus changeColsIntegrality(const int* mask, const HgVarType* integrality);
  HgStatus changeColCost(int col, double cost);
  HgStatus changeColsCost(int from_col, int to_col, const double* cost);
  HgStatus changeColsCost(int num_set_entries, const int* set, const double* cost);
  HgStatus changeColsCost(const int* mask, const double* cost);
  HgStatus changeColBounds(int col, double lower, double upper);
  HgStatus changeColsBounds(int from_col, int to_col, const double* lower, const double* upper);
  HgStatus changeColsBounds(int num_set_entries, const int* set, const double* lower, const double* upper);
  HgStatus changeColsBounds(const int* mask, const double* lower, const double* upper);
  HgStatus changeRowBounds(int row, double lower, double upper);
  HgStatus changeRowsBounds(int from_row, int to_row, const double* lower, const double* upper);
  HgStatus changeRowsBounds(int num_set_entries, const int* set, const double* lower, const double* upper);
  HgStatus changeRowsBounds(const int* mask, const double* lower, const double* upper);
  HgStatus changeIntegralityInterface(HgIndexCollection& index_collection, const HgVarType* integrality);
  HgStatus changeCostsInterface(HgIndexCollection& index_collection, const double* cost);
  HgStatus changeColBoundsInterface(HgIndexCollection& index_collection, const double* lower, const double* upper);
  HgStatus changeRowBoundsInterface(HgIndexCollection& index_collection, const double* lower, const double* upper);
  // Columns and rows share this routine, told apart by the leading flag, so a change to the
  // handling of sets affects the bounds of both.
  HgStatus changeBoundsBySet(bool columns, int num_set_entries, const int* set, const double* lower,
                             const double* upper);

  // ---- Deleting columns and rows.
  HgStatus deleteCols(int from_col, int to_col);
  HgStatus deleteCols(int num_set_entries, const int* set);
  // Unlike the mask of getCols, this one is not const, so the call may write into the array. Keep
  // a copy if the original selection is needed afterwards.
  HgStatus deleteCols(int* mask);
  HgStatus deleteRows(int from_row, int to_row);
  HgStatus deleteRows(int num_set_entries, const int* set);
  HgStatus deleteRows(int* mask);
  void deleteColsInterface(HgIndexCollection& index_collection);
  void deleteRowsInterface(HgIndexCollection& index_collection);
  // The two flags are separate because they harm a basis in different ways. Removing a basic
  // column leaves too few basic variables, and removing a nonbasic row leaves too many: 3 rows
  // with 3 basic variables become 2 rows with 3. Removing a nonbasic column or a basic row keeps
  // the count right.
  void deleteBasisEntries(std::vector<HgBasisStatus>& status, bool& basic_deleted, bool& nonbasic_deleted,
                          const HgIndexCollection& index_collection, int entry_dim);

  // ---- Sense, offset, coefficients, column and row scaling.
  HgStatus changeObjectiveSense(ObjSense sense);
  HgStatus changeObjectiveOffset(double offset);
  // The row comes first and the column second, the reverse of passModel, which takes num_col
  // before num_row. Both are ints, so a swapped pair compiles without complaint.
  HgStatus changeCoeff(int row, int col, double value);
  void changeCoefficientInterface(int row, int col, double value);
  HgStatus scaleCol(int col, double scale_value);
  HgStatus scaleRow(int row, double scale_value);
  HgStatus scaleColInterface(int col, double scale_value);
  HgStatus scaleRowInterface(int row, double scale_value);

  // ---- Selections: query workers.
  void getColsInterface(const HgIndexCollection& index_collection, int& num_col, double* cost, double* lower,
                        double* upper, int& num_nz, int* start, int* index, double* value) const;
  void getRowsInterface(const HgIndexCollection& index_collection, int& num_row, double* lower, double* upper,
                        int& num_nz, int* start, int* index, double* value) const;
  void getCoefficientInterface(int row, int col, double& value) const;

  // ---- Basis and solution setting.
  HgStatus setBasis(const HgBasis& basis, const std::string& origin = "");
  HgStatus setBasis();
  void newHgBasis();
  HgStatus readBasis(const std::string& filename);
  HgStatus basisForSolution();
  HgStatus setSolution(const HgSolution& solution);
  HgStatus setSolution(int num_entries, const int* index, const double* value);
  void forceHgSolutionBasisSize();
  void setNonbasicStatusInterface(const HgIndexCollection& index_collection, bool columns);
  bool feasibleWrtBounds(bool columns = true) const;

  // ---- Model and tableau queries.
  HgStatus getObjectiveSense(ObjSense& sense) const;
  HgStatus getObjectiveOffset(double& offset) const;
  int non_zero_cost_count(bool only_integer = false) const;
  HgStatus getCols(int from_col, int to_col, int& num_col, double* costs, double* lower, double* upper,
                   int& num_nz, int* start, int* index, double* value) const;
  HgStatus getCols(int num_set_entries, const int* set, int& num_col, double* costs, double* lower, double* upper,
                   int& num_nz, int* start, int* index, double* value) const;
  HgStatus getCols(const int* mask, int& num_col, double* costs, double* lower, double* upper, int& num_nz,
                   int* start, int* index, double* value) const;
  HgStatus getRows(int from_row, int to_row, int& num_row, double* lower, double* upper, int& num_nz, int* start,
                   int* index, double* value) const;
  HgStatus getRows(int num_set_entries, const int* set, int& num_row, double* lower, double* upper, int& num_nz,
                   int* start, int* index, double* value) const;
  HgStatus getRows(const int* mask, int& num_row, double* lower, double* upper, int& num_nz, int* start, int* index,
                   double* value) const;
  HgStatus getColName(int col, std::string& name) const;
  HgStatus getRowName(int row, std::string& name) const;
  HgStatus getColOrRowName(const HgLp& lp, bool is_col, int index, std::string& name) const;
  HgStatus getColByName(const std::string& name, int& col);
  HgStatus getRowByName(const std::string& name, int& row);
  HgStatus getColIntegrality(int col, HgVarType& integrality) const;
  HgStatus getCoeff(int row, int col, double& value) const;
  double getGap() const;
  HgStatus getDualObjectiveValue(double& dual_objective_value) const;
  void zeroIterationCounts();
  HgStatus getRangingInterface();
  HgStatus getRanging(HgRanging& ranging);
  HgStatus getObjectiveBoundScaling(int& suggested_objective_scale, int& suggested_bound_scale);
  HgStatus getIllConditioning(HgIllConditioning& ill_conditioning, bool constraint_view = true, int method = 0,
                              double ill_conditioning_bound = 1e-4);
  HgStatus feasibilityRelaxation(double global_lower_penalty, double global_upper_penalty,
                                 double global_rhs_penalty, const double* local_lower_penalty = nullptr,
                                 const double* local_upper_penalty = nullptr,
                                 const double* local_rhs_penalty = nullptr);
  bool hasInvert() const;
  const int* getBasicVariablesArray() const;
  HgStatus getBasicVariables(int* basic_variables);
  HgStatus getBasicVariablesInterface(int* basic_variables);
  HgStatus basisSolveInterface(const std::vector<double>& rhs, double* solution_vector, int* solution_num_nz,
                               int* solution_indices, bool transpose);
  // The count and index arrays default to null, so a caller that wants only the dense vector can
  // leave them out.
  HgStatus getBasisInverseRow(int row, double* row_vector, int* row_num_nz = nullptr, int* row_indices = nullptr);
  HgStatus getBasisInverseRowSparse(int row, HVector& row_ep);
  HgStatus getBasisInverseCol(int col, double* col_vector, int* col_num_nz = nullptr, int* col_indices = nullptr);
  HgStatus getBasisSolve(const double* rhs, double* solution_vector, int* solution_num_nz = nullptr,
                         int* solution_indices = nullptr);
  HgStatus getBasisTransposeSolve(const double* rhs, double* solution_vector, int* solution_num_nz = nullptr,
                                  int* solution_indices = nullptr);
  // A reduced row is a row of the basis inverse multiplied by the constraint matrix. A caller that
  // already holds that inverse row can pass it as the last argument rather than have it solved for
  // again.
  HgStatus getReducedRow(int row, double* row_vector, int* row_num_nz = nullptr, int* row_indices = nullptr,
                         const double* pass_basis_inverse_row_vector = nullptr);
  HgStatus getReducedColumn(int col, double* col_vector, int* col_num_nz = nullptr, int* col_indices = nullptr);
  HgStatus getDualRaySparse(bool& has_dual_ray, HVector& row_ep_buffer);
  HgStatus getKappa(double& kappa, bool exact = false, bool report = false) const;
  // With the array left null the call only asks whether a ray exists; the answer is in
  // has_dual_ray, and the returned status is a separate matter.
  HgStatus getDualRay(bool& has_dual_ray, double* dual_ray_value = nullptr);
  HgStatus getDualRayInterface(bool& has_dual_ray, double* dual_ray_value);
  HgStatus getPrimalRay(bool& has_primal_ray, double* primal_ray_value = nullptr);
  HgStatus getPrimalRayInterface(bool& has_primal_ray, double* primal_ray_value);
  HgStatus getDualUnboundednessDirection(bool& has_dual_unboundedness_direction,
                                         double* dual_unboundedness_direction_value = nullptr);

  // ---- Standard form.
  HgStatus formStandardFormLp();
  // The sizes go out by reference and the arrays default to null, which allows two calls: the
  // first to learn num_col, num_row and num_nz, the second with arrays allocated to those sizes.
  HgStatus getStandardFormLp(int& num_col, int& num_row, int& num_nz, double& offset, double* cost = nullptr,
                             double* rhs = nullptr, int* start = nullptr, int* index = nullptr,
                             double* value = nullptr);

  // ---- Options, info and status texts.
  HgStatus setOptionValue(const std::string& option, bool value);
  HgStatus setOptionValue(const std::string& option, int value);
  HgStatus setOptionValue(const std::string& option, double value);
  HgStatus setOptionValue(const std::string& option, const std::string& value);
  // Needed for string literals. Without it, a char pointer would prefer the built-in conversion to
  // bool over the conversion to std::string, and passing "off" would arrive as true.
  HgStatus setOptionValue(const std::string& option, const char* value);
  HgStatus passOptions(const HgOptions& options);
  HgStatus resetOptions();
  HgStatus readOptions(const std::string& filename);
  HgStatus setLogOptionsFromGlobal();
  HgStatus getOptionName(int index, std::string* name) const;
  HgStatus getOptionType(const std::string& option, HgOptionType* type) const;
  HgStatus getBoolOptionValues(const std::string& option, bool* current_value = nullptr,
                               bool* default_value = nullptr) const;
  HgStatus getIntOptionValues(const std::string& option, int* current_value = nullptr, int* min_value = nullptr,
                              int* max_value = nullptr, int* default_value = nullptr) const;
  HgStatus getDoubleOptionValues(const std::string& option, double* current_value = nullptr,
                                 double* min_value = nullptr, double* max_value = nullptr,
                                 double* default_value = nullptr) const;
  HgStatus getStringOptionValues(const std::string& option, std::string* current_value = nullptr,
                                 std::string* default_value = nullptr) const;
  // The outputs are non-const references, which do not convert, so the variable passed must have
  // exactly the type of one overload: int, int64_t or double.
  HgStatus getInfoValue(const std::string& info, int& value) const;
  HgStatus getInfoValue(const std::string& info, int64_t& value) const;
  HgStatus getInfoValue(const std::string& info, double& value) const;
  HgStatus getInfoType(const std::string& info, HgInfoType& type) const;
  HgStatus openLogFile(const std::string& log_file = "");
  HgStatus closeLogFile();
  void copy_callback_data(const HgCallback& callback);
  std::string presolveStatusToString(HgPresolveStatus presolve_status) const;
  std::string modelStatusToString(HgModelStatus model_status) const;
  std::string solutionStatusToString(int solution_status) const;
  std::string basisStatusToString(HgBasisStatus basis_status) const;
  std::string basisValidityToString(int basis_validity) const;
  std::string presolveRuleTypeToString(int presolve_rule) const;

  // ---- Files.
  HgStatus openWriteFile(const std::string& filename, const std::string& method_name, FILE*& file,
                         HgFileType& file_type) const;
  HgStatus writeOptions(const std::string& filename, bool report_only_deviations = false);
  HgStatus writeInfo(const std::string& filename = "") const;
  HgStatus writeBasis(const std::string& filename = "");
  HgStatus writeSolution(const std::string& filename = "", int style = 1);
  HgStatus returnFromWriteSolution(FILE* file, HgStatus return_status);
  HgStatus writeModel(const std::string& filename = "");
  HgStatus writePresolvedModel(const std::string& filename = "");
  HgStatus writeIisModel(const std::string& filename = "");
  HgStatus writeLocalModel(HgModel& model, const std::string& filename = "");
  HgStatus readModel(const std::string& filename);
  // The read alone: the model as the file gives it, not yet passed to the solver.
  HgStatus readModelFile(const std::string& filename, HgModel& model);
  HgStatus readSolution(const std::string& filename, int style = 1);
  HgStatus assessPrimalSolution(bool& valid, bool& integral, bool& feasible) const;

  // ---- Task executor.
  static void resetGlobalScheduler(bool blocking = false);

  // ---- Callbacks.
  // Points the callback object at this solver and clears it; run by the constructor.
  void initialiseCallback();
  // The data pointer is a bare void pointer, so its object stays the caller's and must outlive the
  // use of the callback. In the plain-function form it corresponds to the last argument of
  // HgCCallbackType.
  HgStatus setCallback(HgUserCallback user_callback, void* user_callback_data = nullptr);
  HgStatus setCallback(HgCCallbackType c_callback, void* user_callback_data = nullptr);
  HgStatus startCallback(int callback_type);
  // An exact match wins in overload resolution, so an enumerator comes here and a plain number
  // goes to the int form, although the enum has int as its underlying type.
  HgStatus startCallback(HgCallbackType callback_type);
  HgStatus stopCallback(int callback_type);
  HgStatus stopCallback(HgCallbackType callback_type);

  // ---- IIS.
  HgStatus getIis(HgIis& iis);
  HgStatus extractIis(int& num_iis_col, int& num_iis_row, int* iis_col_index, int* iis_row_index,
                      int* iis_col_bound, int* iis_row_bound);
  HgStatus getIisInterface();
  HgStatus getIisInterfaceReturn(HgStatus return_status, const HgOptions& saved_options,
                                 const std::vector<bool>& saved_callback_active);
  HgStatus elasticityFilter(double global_lower_penalty, double global_upper_penalty, double global_rhs_penalty,
                            const double* local_lower_penalty, const double* local_upper_penalty,
                            const double* local_rhs_penalty, bool find_infeasible_rows);
  HgStatus elasticityFilterReturn(HgStatus return_status, const std::string& original_model_name,
                                  HgModelStatus original_model_status, int original_num_col, int original_num_row,
                                  const std::vector<double>& original_col_cost,
                                  const std::vector<double>& original_col_lower,
                                  const std::vector<double>& original_col_upper,
                                  const std::vector<HgVarType>& original_integrality);

  // ---- Ill-conditioning.
  HgStatus computeIllConditioning(HgIllConditioning& ill_conditioning, bool constraint_view, int method,
                                  double ill_conditioning_bound);
  void formIllConditioningLp0(HgLp& ill_conditioning_lp, std::vector<int>& basic_var, bool constraint_view);
  void formIllConditioningLp1(HgLp& ill_conditioning_lp, std::vector<int>& basic_var, bool constraint_view,
                              double ill_conditioning_bound);

  // ---- Read access for callers.
  HgModelStatus getModelStatus() const { return model_status_; }
  HgPresolveStatus getModelPresolveStatus() const { return model_presolve_status_; }
  // This getter and the others returning const references lend a view of the solver's own members.
  // The reference lasts as long as the solver, but its contents change with later solves and
  // edits, so copy what has to be kept.
  const HgInfo& getInfo() const { return info_; }
  const HgSolution& getSolution() const { return solution_; }
  const HgBasis& getBasis() const { return basis_; }
  // The same object that getModel exposes as lp_, so the two cannot disagree.
  const HgLp& getLp() const { return model_.lp_; }
  const HgModel& getModel() const { return model_; }
  const HgOptions& getOptions() const { return options_; }
  const HgModel& getPresolvedModel() const { return presolved_model_; }
  const HgLp& getPresolvedLp() const { return presolved_model_.lp_; }
  const std::vector<HgLinearObjective>& getLinearObjectives() const { return multi_linear_objective_; }
  // Not const, unlike the readers around it, so it cannot be called through a const solver
  // reference.
  double getRunTime() { return timer_.read(timer_.run_clock); }
  int getNumCol() const { return model_.lp_.num_col_; }
  int getNumRow() const { return model_.lp_.num_row_; }
  int getMaxThreads() const { return max_threads_; }

  // ---- Members.
  std::string solver_name_ = "VAVO";
  HgSolution solution_;
  HgBasis basis_;
  ICrashInfo icrash_info_;
  HgModel model_;
  std::vector<HgLinearObjective> multi_linear_objective_;
  // Kept apart from model_, so the reduced model can be queried while the model as given stays
  // available.
  HgModel presolved_model_;
  HgTimer timer_;
  HgCallback callback_;
  HgOptions options_;
  HgInfo info_;
  HgRanging ranging_;
  HgIis iis_;
  std::vector<HgObjectiveSolution> saved_objective_and_solution_;
  HgPresolveStatus model_presolve_status_ = HgPresolveStatus::kNotPresolved;
  HgModelStatus model_status_ = HgModelStatus::kNotset;
  // Covers the offset, cost, right-hand side and matrix below, which are derived from the model.
  // While it is false their contents mean nothing, and a change to the model has to set it back.
  bool standard_form_valid_ = false;
  double standard_form_offset_ = 0;
  std::vector<double> standard_form_cost_;
  std::vector<double> standard_form_rhs_;
  HgSparseMatrix standard_form_matrix_;
  // Holds factors and a basic variable list that belong to one basis. Code that replaces basis_
  // must follow with newHgBasis, otherwise hasInvert and getBasicVariablesArray may answer for the
  // previous one.
  SimplexDataK simplex_engine_;
  HgPresolveLog presolve_log_;
  HgSubSolverCallTime sub_solver_call_time_;
  int max_threads_ = 0;
  // Starts true, so that the first run is not taken for one following a run that left without
  // passing through returnFromOptimizeModel.
  bool called_return_from_optimize_model = true;
  // Set while a run's answer is checked: the solves made for the check are not checked again.
  bool checking_result_ = false;
  int edges_followed_ = 0;  // pivots the check of an optimum has made along the open edges of its basis
  // A verdict of the solves for the check whose certificate holds in exact terms though not against the
  // tolerance (Infeasible or Unbounded; Not_set when none): the answer when no other passes.
  HgModelStatus exact_verdict_ = HgModelStatus::kNotset;
  // The last optimizeModel failed in an LP solve (not on refused data or options).
  bool lp_solve_failed_ = false;
  bool written_log_header_ = false;
  PresolveComponent presolve_;
  // What the last presolve removed and how long presolve and postsolve took.
  HgPresolveInfo presolve_info_;
};

}  // namespace vavo
