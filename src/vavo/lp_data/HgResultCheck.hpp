#pragma once
// Checks of an LP answer on the model as given (after any scaling is removed), in long double:
// - an optimum by its point and row duals: the point within the bounds, the reduced costs of the
//   right signs and the objective equal to the bound those duals prove;
// - infeasibility by a Farkas vector of row multipliers that separates the bounds by more than
//   the feasibility tolerance could bridge;
// - unboundedness by a feasible point and a ray of descent that keeps every bound.
// A solve of a scaled model meets its tolerances in the scaled units only; these checks are what
// an answer has to pass before it is reported.
#include <string>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"

namespace vavo {

struct HgResultCheck {
  bool ok = false;
  double primal_violation = 0;  // worst bound or row violation over its allowance (at most 1)
  double dual_violation = 0;    // worst reduced cost of the wrong sign over its allowance (at most 1)
  double gap = 0;               // |objective - bound from the duals| / max(1, |objective|)
  double separation = 0;        // Farkas: how far the proof clears the tolerances (above 1)
  std::string failed;           // what failed, empty when ok
  // Optimum: the reduced costs of the wrong sign beside an infinite bound, which the check prices at
  // the point (column j, or row i as num_col + i) with the move they favour (+1 up, -1 down),
  // largest first.
  std::vector<std::pair<int, int>> open_moves;
};

struct HgResultTolerances {
  double primal = 1e-7;
  double dual = 1e-7;
  double gap = 1e-7;
};

// row_dual_low, when given, holds the low parts of refined duals (row_dual + row_dual_low in long
// double): duals in double beside huge sides place the bound they prove no closer than their rounding.
HgResultCheck checkLpOptimum(const HgLp& lp, const std::vector<double>& col_value, const std::vector<double>& row_dual,
                             const HgResultTolerances& tolerances, const std::vector<double>* row_dual_low = nullptr);
// The ray counts with either sign.
HgResultCheck checkLpInfeasibility(const HgLp& lp, const std::vector<double>& row_ray, double primal_tolerance);
HgResultCheck checkLpUnboundedness(const HgLp& lp, const std::vector<double>& col_value,
                                   const std::vector<double>& col_ray, double primal_tolerance);
// The two halves of the last: a ray of descent that keeps every bound, and a feasible point.
HgResultCheck checkLpRay(const HgLp& lp, const std::vector<double>& col_ray);
HgResultCheck checkLpPoint(const HgLp& lp, const std::vector<double>& col_value, double primal_tolerance);
// The point of an unbounded verdict meets each row in that row's own units too: where its side and
// terms are all below 1, within the tolerance times the larger of them (plus their rounding), not
// within the tolerance itself, which on 1e-12 x <= 2.5e-12 admits x up to 1e5.
bool lpPointMeetsRowsInTheirUnits(const HgLp& lp, const std::vector<double>& col_value, double primal_tolerance);
// The certificates in exact terms over the model's doubles (sums of products in double-double), with
// no allowance for the tolerance: a Farkas vector (either sign) whose minimum over the boxes is
// positive, a ray with no entry towards a finite bound or border and a fall of the objective. The
// round-off of the solve that gave them (a sum that faces an infinite bound with the wrong sign, a
// row that only round-off moves towards its border) is repaired on the entry that carries it most.
bool checkLpInfeasibilityExactly(const HgLp& lp, const std::vector<double>& row_ray);
bool checkLpRayExactly(const HgLp& lp, const std::vector<double>& col_ray);
// The objective's fall along a direction of the columns from a point of the model, up to the first
// column bound or row border it meets: infinite when none, 0 when the direction does not descend. A
// row's change within round-off of its terms moves nothing; a row marked fixed must keep its
// activity that way, or the direction is none of the model's and the result is -1. With a moving
// row, the direction is first scaled to move that row by one unit the way asked (-1 when it does
// not move it). A fall that the column bounds alone keep to at most `enough` is that bound, the rows
// unseen.
double lpFallAlong(const HgLp& lp, const std::vector<double>& col_value, const std::vector<double>& direction,
                   const std::vector<bool>& fixed_row, int moving_row = -1, int moving_sign = 1,
                   double enough = -1.0);
// A column or row whose lower bound exceeds its upper one by more than the tolerance, a row that the
// bounds of its columns keep off its borders by more than the tolerances could bridge, or two rows, one a
// multiple of the other, whose borders exclude each other so.
bool hasContradictoryBounds(const HgLp& lp, double primal_tolerance);
// The column-wise matrix: the LP's own, or a column-wise copy of a row-wise one held in `copy`.
const HgSparseMatrix& colwise(const HgLp& lp, HgSparseMatrix& copy);

}  // namespace vavo
