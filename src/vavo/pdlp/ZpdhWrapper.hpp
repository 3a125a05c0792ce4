#pragma once
// The bridge from VAVO's LP solve to ZPDH-C, and the helpers that turn an HgLp and the options into
// the solver's form and parameters.
#include <vector>

#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

class HgTimer;
struct HgOptions;

// ZPDH form of an LP: minimise cost'x s.t. the first nEqs rows equal rhs, the rest >= rhs,
// lower <= x <= upper; one slack column per two-sided or free row.
struct ZpdhFormulation {
  std::vector<double> cost, lower, upper, rhs, value;
  std::vector<int> colStart, rowIndex;  // column-wise, 0-based, colStart has nCols + 1 entries
  std::vector<int> rowNewIndex, rowKind;
  int nCols = 0, nRows = 0, nnz = 0, nEqs = 0, nCallerCols = 0;
  double offset = 0.0, sense = 1.0;
};

int formulateLP_hg(int log_level, const HgLp& lp, ZpdhFormulation& f);
void getUserParamsFromOptions(const HgOptions& options, HgTimer& timer, bool* ifChangeIntParam, int* intParam,
                              bool* ifChangeFloatParam, double* floatParam);
int getZpdhLogLevel(const HgOptions& options);
// Diagnostic listing of a finished solution's bound and dual violations; the solve path does not call it.
void analysePdlpSolution(const HgOptions& options, const HgLp& lp, const HgSolution& solution);

HgStatus solveLpZpdh(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis,
                     HgSolution& solution, HgModelStatus& model_status, HgInfo& info, HgCallback& callback);
HgStatus solveLpDaVivu(const HgOptions& options, HgTimer& timer, const HgLp& lp, HgBasis& basis,
                       HgSolution& solution, HgModelStatus& model_status, HgInfo& info, HgCallback& callback);

}  // namespace vavo
