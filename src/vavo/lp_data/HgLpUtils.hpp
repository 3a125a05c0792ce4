#pragma once
// Utilities on an HgLp: selection-wise cost and bound checks, post-presolve bound clean-up, row
// activities and column duals in compensated precision, name normalisation before files are
// written, file types, the objective row name and the developer reports of a model.
#include <string>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

enum class HgFileType : int { kOther = 0, kFull = 1, kMps = 2, kLp = 3, kMd = 4 };

HgStatus assessCosts(const HgOptions& options, int ml_col_os, const HgIndexCollection& index_collection,
                     std::vector<double>& cost, bool& has_infinite_cost, double infinite_cost);
HgStatus assessBounds(const HgOptions& options, const char* type, int ml_ix_os,
                      const HgIndexCollection& index_collection, std::vector<double>& lower,
                      std::vector<double>& upper, double infinite_bound, const HgVarType* integrality = nullptr);
HgStatus cleanBounds(const HgOptions& options, HgLp& lp);
bool activeModifiedUpperBounds(const HgOptions& options, const HgLp& lp, const std::vector<double>& col_value);
bool isColDataNull(const HgLogOptions& log_options, const double* usr_col_cost, const double* usr_col_lower,
                   const double* usr_col_upper);
bool isRowDataNull(const HgLogOptions& log_options, const double* usr_row_lower, const double* usr_row_upper);
bool isMatrixDataNull(const HgLogOptions& log_options, const int* usr_matrix_start, const int* usr_matrix_index,
                      const double* usr_matrix_value);
std::string getBoundType(double lower, double upper);
HgStatus calculateRowValuesQuad(const HgLp& lp, const std::vector<double>& col_value, std::vector<double>& row_value,
                                int report_row = -1);
HgStatus calculateRowValuesQuad(const HgLp& lp, HgSolution& solution, int report_row = -1);
// Per row, what rounding the point leaves in its activity: a few units in the last place of its largest
// term at the point (an equation whose terms reach 1e12 has activities 1.2e-4 apart in double
// precision), and no more: terms of 1e15 that cancel to 0.1 do not meet a side of 0.5.
std::vector<double> rowRoundingAllowances(const HgLp& lp, const std::vector<double>& col_value);
// The violations beyond tol that the point's rounding accounts for: rows within tol plus the rounding of
// their terms at the point or of their side, columns within tol of a bound as a double. Semi-variables
// are left out. A final check takes these from its count of primal infeasibilities.
int violationsWithinRounding(const HgLp& lp, const HgSolution& solution, double tol);
// Per row, the activity at the point with each product's exact error, and what rounding the point leaves
// in it. Integer columns at their integers with integral coefficients and exact products leave none:
// 1e12 x - 1e12 y at x = y = 2252 is 0 to the last bit, so it misses a side of 1 by 1.
void exactRowActivities(const HgLp& lp, const std::vector<double>& col_value, std::vector<double>& activity,
                        std::vector<double>& rounding);
HgStatus calculateColDualsQuad(const HgLp& lp, HgSolution& solution);

// Names and texts.
std::string utilPresolveRuleTypeToString(int rule_type);
HgBasisStatus checkedVarHgNonbasicStatus(HgBasisStatus ideal_status, double lower, double upper);
bool replaceSpacesByUnderscores(std::string& name);
bool hasNamesWithSpaces(const HgLogOptions& log_options, const HgLp& lp);
bool hasNamesWithSpaces(const HgLogOptions& log_options, bool columns, const std::vector<std::string>& names);
bool hasIllegalNameForLpFile(const std::vector<std::string>& names);
int maxNameLength(const HgLp& lp);
int maxNameLength(const std::vector<std::string>& names);
HgFileType getFileType(const std::string& filename);
HgStatus normaliseNames(const HgLogOptions& log_options, HgLp& lp, HgFileType file_type);
HgStatus normaliseNames(const HgLogOptions& log_options, bool columns, int num_name_required, std::string& name_prefix,
                        int& name_suffix, std::vector<std::string>& names, HgNameHash& name_hash,
                        HgFileType file_type);
std::string findModelObjectiveName(const HgLp* lp, const HgHessian* hessian = nullptr);
void analyseModelBounds(const HgLogOptions& log_options, const char* message, int num,
                        const std::vector<double>& lower, const std::vector<double>& upper);

// Reports of a model (log only).
void reportLp(const HgLogOptions& log_options, const HgLp& lp, HgLogType report_level = HgLogType::kInfo);
void reportLpBrief(const HgLogOptions& log_options, const HgLp& lp);
void reportLpDimensions(const HgLogOptions& log_options, const HgLp& lp);
void reportLpObjSense(const HgLogOptions& log_options, const HgLp& lp);
void reportLpColVectors(const HgLogOptions& log_options, const HgLp& lp);
void reportLpRowVectors(const HgLogOptions& log_options, const HgLp& lp);
void reportLpColMatrix(const HgLogOptions& log_options, const HgLp& lp);
void reportMatrix(const HgLogOptions& log_options, const std::string& message, int num_vectors, int num_nz,
                  const int* start, const int* index, const double* value);
void analyseLp(const HgLogOptions& log_options, const HgLp& lp);
void reportPresolveReductions(const HgLogOptions& log_options, HgPresolveStatus presolve_status, const HgLp& lp,
                              const HgLp& presolved_lp, const std::string& message = "");
bool isLessInfeasibleDSECandidate(const HgLogOptions& log_options, const HgLp& lp);
std::string hgVarTypeToString(HgVarType type);
std::string hgVarTypeToString(int type);

}  // namespace vavo
