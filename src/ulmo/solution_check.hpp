#pragma once
// Checks of a simplex answer against the LP exactly as given (unscaled, minimising), summed
// in long double. An answer is accepted only with its certificate:
// - optimal: the point within the bounds and borders, the row duals y with reduced costs
//   d = c - A^T y of the right signs, and a small complementarity gap
//   sum |d_j| |x_j - bound_j| + sum |y_i| |a_i x - border_i|, which bounds the distance of the
//   objective from its optimum;
// - infeasible: row multipliers y for which sum_j (A^T y)_j x_j - sum_i y_i r_i, zero on every
//   point with r = A x, stays away from zero over the boxes of x and r (Farkas), by more than
//   the tolerances could move it, or above zero in exact terms;
// - unbounded: a feasible point and a ray v with c^T v < 0 that no bound or border stops.
// An optimum given with its basis is also followed along the edges of the non-basic columns and
// rows whose reduced cost has the wrong sign, however small: through a huge cell a tiny reduced
// cost may gain much before its edge ends.
// Bounds and borders hold in the user's units: a bound b allows tol beyond it, a row's border b
// tol beyond it and no less than the rounding of the row's own numbers (a few units in the last
// place of the largest of |b| and its terms |a_ij x_j|), not tol * |b|.
#include <vector>

#include "ulmo/simplex_core.hpp"

namespace zr::ulmo {

struct answer_check {
  bool ok = false;
  double primal_violation = 0.0;  // largest bound or border violation, over its allowance times tol
  double dual_violation = 0.0;    // largest wrong-signed reduced cost, over its allowance times tol
  double gap = 0.0;               // complementarity gap over max(1, |c^T x|)
  double separation = 0.0;        // Farkas: distance from zero over its allowance (> 1 proves)
  bool exact = false;             // Farkas: the certificate separates in exact terms
  const char* failed = "";        // what did not hold
  // Optimal with a basis: the edge found to improve the objective by more than the tolerance
  // allows (edge_fall, infinite when nothing ends it). Along it the non-basic variable edge_enter
  // (j < cols structural, cols + i the logical s_i = -a_i x of row i) moves until edge_leave, a
  // basic variable or edge_enter itself, reaches its upper bound (edge_leave_upper) or its lower
  // one (-1: nothing ends the edge).
  int32_t edge_enter = -1, edge_leave = -1;
  bool edge_leave_upper = false;
  double edge_fall = 0.0;
};

answer_check check_optimal(const lp_problem& p, const std::vector<double>& x, const std::vector<double>& y,
                           double tol, const std::vector<int32_t>* basis = nullptr);
answer_check check_infeasible(const lp_problem& p, const std::vector<double>& y, double tol);
answer_check check_unbounded(const lp_problem& p, const std::vector<double>& x, const std::vector<double>& ray,
                             double tol);

}  // namespace zr::ulmo
