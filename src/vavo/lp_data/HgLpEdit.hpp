/*
 * Declares free functions that act on the HgLp handed to them, so the model itself is what
 * successive calls share. Edits take it by non-const reference, and most of them pair new values
 * with an HgIndexCollection that selects the columns or rows. Reads take it by const reference and
 * write through raw pointers or reference counts. The semi-variable functions rewrite a model in
 * place or return a separate one, and the in-place ones report through a flag.
 */
#pragma once
// In-place edits of an HgLp (costs, bounds, types, single coefficients, appended vectors, scale
// factors), the reads of parts of it, and the reformulations of its semi-continuous and semi-integer
// columns.
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

// The limit is inclusive for semiUppersProvenBelowCutoff: a proven upper of exactly 1e5 still
// qualifies.
inline constexpr double kMaxSemiVariableUpper = 1e5;
// The most semi columns of infinite upper bound that the MIP solves off and on in turn (2^n solves).
inline constexpr int kMaxOpenSemiVariables = 4;

void changeLpCosts(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_col_cost,
                   double infinite_cost);
void changeLpColBounds(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_col_lower,
                       const std::vector<double>& new_col_upper);
void changeLpRowBounds(HgLp& lp, const HgIndexCollection& collection, const std::vector<double>& new_row_lower,
                       const std::vector<double>& new_row_upper);
void changeBounds(std::vector<double>& lower, std::vector<double>& upper, const HgIndexCollection& collection,
                  const std::vector<double>& new_lower, const std::vector<double>& new_upper);
// The options come by value, so a change made to them inside cannot reach the caller's copy.
HgStatus changeLpIntegrality(HgLp& lp, const HgIndexCollection& collection,
                             const std::vector<HgVarType>& new_integrality, HgOptions options);
void changeLpMatrixCoefficient(HgLp& lp, int row, int col, double new_value, bool zero_new_value);
void appendColsToLpVectors(HgLp& lp, int num_new_col, const std::vector<double>& col_cost,
                           const std::vector<double>& col_lower, const std::vector<double>& col_upper);
void appendRowsToLpVectors(HgLp& lp, int num_new_row, const std::vector<double>& row_lower,
                           const std::vector<double>& row_upper);
// Takes a bare vector rather than the HgLp, so one function can serve column factors and row
// factors alike.
void deleteScale(std::vector<double>& scale_factors, const HgIndexCollection& collection);

int getNumInt(const HgLp& lp);
void getLpCosts(const HgLp& lp, int from_col, int to_col, double* costs);
void getLpColBounds(const HgLp& lp, int from_col, int to_col, double* col_lower, double* col_upper);
void getLpRowBounds(const HgLp& lp, int from_row, int to_row, double* row_lower, double* row_upper);
void getLpMatrixCoefficient(const HgLp& lp, int row, int col, double* value);
// The output arrays carry no size, so the caller must provide room for the selected vectors and
// their nonzeros before the call; the two counts come back by reference.
void getSubVectors(const HgIndexCollection& collection, int data_dim, const double* data_cost,
                   const double* data_lower, const double* data_upper, const HgSparseMatrix& matrix,
                   int& num_sub_vector, double* sub_vector_cost, double* sub_vector_lower, double* sub_vector_upper,
                   int& sub_matrix_num_nz, int* sub_matrix_start, int* sub_matrix_index, double* sub_matrix_value);
void getSubVectorsTranspose(const HgIndexCollection& collection, int data_dim, const double* data_cost,
                            const double* data_lower, const double* data_upper, const HgSparseMatrix& matrix,
                            int& num_sub_vector, double* sub_vector_cost, double* sub_vector_lower,
                            double* sub_vector_upper, int& sub_matrix_num_nz, int* sub_matrix_start,
                            int* sub_matrix_index, double* sub_matrix_value);

HgStatus assessSemiVariables(HgLp& lp, const HgOptions& options, bool& made_semi_variable_mods);
void relaxSemiVariables(HgLp& lp, bool& made_semi_variable_mods);
// The input model is const and the result is a new HgLp, while the solution is passed by non-const
// reference and may differ after the call.
HgLp withoutSemiVariables(const HgLp& lp, HgSolution& solution, double primal_feasibility_tolerance);
// The columns among cols that the rows and an objective no worse than cutoff prove at most kMaxSemiVariableUpper.
std::vector<int> semiUppersProvenBelowCutoff(const HgLp& lp, const std::vector<int>& cols, double cutoff, double tol);
void removeRowsOfCountOne(const HgLogOptions& log_options, HgLp& lp);

}  // namespace vavo
