/*
 * Holds a linear program as column vectors, row vectors and one sparse matrix, together with the
 * data needed to undo changes made to it. The vectors are indexed by column or by row, so an edit
 * that alters num_col_ or num_row_ has to carry the vectors and the matrix along. Scale factors
 * and the modification record are members of the LP and are copied with it. The model pairs an LP
 * with a Hessian, and it is a QP exactly when that Hessian is not empty. Ranging results stand
 * apart, behind a flag that says whether their vectors may be read.
 */
#pragma once
// The LP record of VAVO with its scale factors, name maps and modification record; the model
// (LP plus Hessian) and the ranging record.
#include <string>
#include <unordered_map>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgHessian.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/util/HgCDouble.hpp"
#include "vavo/util/HgMatrixUtils.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

struct HgScale {
  int scale_strategy = 0;
  bool has_scaling = false;
  int num_col = 0;
  int num_row = 0;
  double cost = 0.0;
  std::vector<double> col;
  std::vector<double> row;
  void clear() {
    scale_strategy = 0;
    has_scaling = false;
    num_col = 0;
    num_row = 0;
    cost = 0.0;
    col.clear();
    row.clear();
  }
};

// Undo record for in-place changes. Within a group the vectors are parallel: position k of the
// index vector names the column, and position k of the value vectors holds what that column had
// before. The groups must therefore be appended to together, and before the LP entry is
// overwritten.
struct HgLpMods {
  // No old type is stored here, because the new one determines it: a continuous column was
  // semi-continuous and an integer one was semi-integer.
  std::vector<int> semi_to_plain_index;
  std::vector<int> inconsistent_semi_index;
  std::vector<double> inconsistent_semi_lower;
  std::vector<double> inconsistent_semi_upper;
  std::vector<HgVarType> inconsistent_semi_type;
  std::vector<int> relaxed_semi_lower_index;
  std::vector<double> relaxed_semi_lower_value;
  std::vector<int> tightened_semi_upper_index;
  std::vector<double> tightened_semi_upper_value;
  std::vector<int> inf_cost_index;
  std::vector<double> inf_cost_value;
  std::vector<double> inf_cost_lower;
  std::vector<double> inf_cost_upper;
  void clear();
  bool isClear() const;
};

struct HgNameHash {
  HgNameHash() { index_by_name.max_load_factor(1.0f); }
  std::unordered_map<std::string, int> index_by_name;
  void form(const std::vector<std::string>& names);
  bool hasDuplicate(const std::vector<std::string>& names);
  void update(int index, const std::string& old_name, const std::string& new_name);
  void clear() { index_by_name.clear(); }
};

class HgLp {
 public:
  HgLp() { clear(); }

  int num_col_ = 0;
  int num_row_ = 0;
  // Column vectors have one entry per column and row vectors one per row. An absent bound is
  // stored as plus or minus kHgInf.
  std::vector<double> col_cost_;
  std::vector<double> col_lower_;
  std::vector<double> col_upper_;
  std::vector<double> row_lower_;
  std::vector<double> row_upper_;
  // May be stored by column or by row, so code that reads start_ as column starts must make it
  // column-wise first.
  HgSparseMatrix a_matrix_;
  ObjSense sense_ = ObjSense::kMinimize;
  double offset_ = 0.0;
  std::string model_name_;
  std::string aux_name_;
  std::string objective_name_;
  std::string col_name_prefix_;
  std::string row_name_prefix_;
  int col_name_suffix_ = 0;
  int row_name_suffix_ = 0;
  // Either empty, when the columns have no names, or one entry per column. Appended columns get
  // empty strings. The row names work alike.
  std::vector<std::string> col_names_;
  std::vector<std::string> row_names_;
  // Empty means that all columns are continuous. Otherwise it needs one entry per column, and a
  // semi type there allows the value 0 besides the range from lower to upper bound.
  std::vector<HgVarType> integrality_;
  HgNameHash col_hash_;
  HgNameHash row_hash_;
  HgScale scale_;
  bool is_scaled_ = false;
  bool is_moved_ = false;
  int cost_row_location_ = -1;
  bool has_infinite_cost_ = false;
  HgLpMods mods_;

  // Exact comparisons (doubles with ==, so a NaN makes two records unequal).
  bool operator==(const HgLp& lp) const;
  bool equalVectors(const HgLp& lp) const;
  bool equalButForNames(const HgLp& lp) const;
  bool equalButForScalingAndNames(const HgLp& lp) const;
  bool equalNames(const HgLp& lp) const;
  bool equalScaling(const HgLp& lp) const;
  bool isMip() const;
  bool hasSemiVariables() const;
  bool hasInfiniteCost(double infinite_cost) const;
  int non_zero_cost_count(bool integer_only) const;
  bool hasMods() const;
  bool needsMods(double infinite_cost) const;
  bool okNames() const;
  bool dimensionsOk(const std::string& message) const;
  double objectiveValue(const std::vector<double>& col_value) const;
  HgCDouble objectiveCDoubleValue(const std::vector<double>& col_value) const;
  void setMatrixDimensions();
  void setFormat(MatrixFormat format);
  void ensureColwise() { a_matrix_.ensureColwise(); }
  void resetScale();
  void clearScale();
  void applyScale();
  void unapplyScale();
  void clearScaling();
  void moveBackLpAndUnapplyScaling(HgLp& lp);
  void addColNames(std::string prefix, int num_new_col);
  void addRowNames(std::string prefix, int num_new_row);
  void unapplyMods();
  void deleteRows(const HgIndexCollection& index_collection);
  void deleteCols(const HgIndexCollection& index_collection);
  void deleteRowsFromVectors(int& new_num_row, const HgIndexCollection& index_collection);
  void deleteColsFromVectors(int& new_num_col, const HgIndexCollection& index_collection);
  void exactResize();
  void clear();
};

struct HgModel {
  HgLp lp_;
  HgHessian hessian_;
  bool isQp() const { return !hessian_.empty(); }
  bool isMip() const { return lp_.isMip(); }
  bool operator==(const HgModel& model) const;
  bool equalButForNames(const HgModel& model) const;
  void clear();
  // 1/2 x'Qx + c'x + offset, and its gradient Qx + c.
  double objectiveValue(const std::vector<double>& col_value) const;
  void objectiveGradient(const std::vector<double>& col_value, std::vector<double>& gradient) const;
};

struct HgRangingRecord {
  std::vector<double> value;
  std::vector<double> objective;
  std::vector<int> in_var;
  std::vector<int> out_var;
  void clear() {
    value.clear();
    objective.clear();
    in_var.clear();
    out_var.clear();
  }
};

struct HgRanging {
  bool valid = false;
  HgRangingRecord col_cost_up, col_cost_down, col_bound_up, col_bound_down, row_bound_up, row_bound_down;
  // Drops only the flag, so the vectors keep their old entries. Check valid before reading them.
  void invalidate() { valid = false; }
  void clear() {
    valid = false;
    col_cost_up.clear();
    col_cost_down.clear();
    col_bound_up.clear();
    col_bound_down.clear();
    row_bound_up.clear();
    row_bound_down.clear();
  }
};

struct HgOptions;
struct HgSolution;

// Scaling for the simplex.
bool considerScaling(const HgOptions& options, HgLp& lp);
void scaleLp(const HgOptions& options, HgLp& lp, bool force_scaling = false);
bool equilibrationScaleMatrix(const HgOptions& options, HgLp& lp, int scale_strategy);
bool maxValueScaleMatrix(const HgOptions& options, HgLp& lp, int scale_strategy);
void unscaleSolution(HgSolution& solution, const HgScale& scale);
HgStatus applyScalingToLpCol(HgLp& lp, int col, double col_scale);
HgStatus applyScalingToLpRow(HgLp& lp, int row, double row_scale);

// Checks and cleans an LP in place: dimensions, costs, bounds and matrix.
bool lpDimensionsOk(const std::string& message, const HgLp& lp, const HgLogOptions& log_options);
HgStatus assessLp(HgLp& lp, const HgOptions& options);

}  // namespace vavo
