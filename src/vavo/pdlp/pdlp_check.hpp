#pragma once
// The measures by which a first-order answer is optimal: relative 2-norms of the primal residual
// (row and bound violations) and of the dual residual (c - A'y - z, and multipliers on infinite
// bounds), and the relative gap between c'x and the dual function at (y, z); duals in the simplex's
// signs, either sense. Used to check an answer on the model as given.
#include <string>

#include "vavo/lp_data/HgSolution.hpp"

namespace vavo {

struct PdlpKktMeasures {
  double primal = 0, dual = 0, gap = 0, rhs_norm = 0, cost_norm = 0;
  double gap_rounding = 0;  // the rounding of the objectives' largest term, relative as the gap is
};

PdlpKktMeasures measurePdlpAnswer(const HgLp& lp, const HgSolution& solution);
// The primal tolerance the first-order solvers stop at: kkt_tolerance when set, else
// primal_feasibility_tolerance.
double pdlpPrimalTolerance(const HgOptions& options);
// The largest violation of a column bound beyond the rounding of the bound, or of a row (activity
// from the column values) beyond the rounding of its side and of its largest term.
double pdlpLargestViolation(const HgLp& lp, const std::vector<double>& col_value);
// True when no row or column bound is violated by more than the primal tolerance beyond that
// rounding; failure says by how much one is.
bool pdlpPointMeetsRows(const HgLp& lp, const std::vector<double>& col_value, const HgOptions& options,
                        std::string& failure);
// The status rule of both first-order bridges: Optimal stands only at a point that meets every row
// and bound of lp to the primal tolerance; otherwise the status becomes Unknown (with a warning
// naming the solver and the violation) and the point stays as it is.
void pdlpConfirmOptimal(const char* solver, const HgLp& lp, const HgSolution& solution, const HgOptions& options,
                        HgModelStatus& model_status);
// True when the measures lie within the tolerances the first-order solvers stop at (kkt_tolerance
// when set, else the primal, dual and optimality tolerances; the gap also within its rounding) and
// the point meets every row;
// failure says what failed.
bool pdlpAnswerMeetsTolerance(const HgLp& lp, const HgSolution& solution, const HgOptions& options,
                              std::string& failure);

}  // namespace vavo
