#pragma once
// Helpers of ICrash over an LP and a point: the start, the row residuals and the exact one-variable
// minimisation of the penalty (and multiplier) subproblem.
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

void convertToMinimization(HgLp& lp);
// Column values at the bound nearest to zero (zero when it lies inside), zero multipliers; false for a
// column whose bounds allow none of these (a NaN bound).
bool initialize(const HgLp& lp, HgSolution& solution, std::vector<double>& lambda);
double vectorProduct(const std::vector<double>& v1, const std::vector<double>& v2);
// Residuals measured against the row upper bounds: |U - v| (or, piecewise, the distance outside [L, U]).
void updateResidual(bool piecewise, const HgLp& lp, const HgSolution& sol, std::vector<double>& residual);
void updateResidualFast(const HgLp& lp, const HgSolution& sol, std::vector<double>& residual);
// Signed: U - v.
void updateResidualIca(const HgLp& lp, const HgSolution& sol, std::vector<double>& residual);
void minimizeComponentQP(int col, double mu, const HgLp& lp, double& objective, std::vector<double>& residual,
                         HgSolution& sol);
void minimizeComponentIca(int col, double mu, const std::vector<double>& lambda, const HgLp& lp, double& objective,
                          std::vector<double>& residual, HgSolution& sol);

}  // namespace vavo
