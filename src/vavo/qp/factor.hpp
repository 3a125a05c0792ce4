#pragma once
// Dense Cholesky factor L of the reduced Hessian Z'QZ of the current working set, kept current by one
// new row per released constraint and a Givens reduction per added one.
//
// L(i, j) (i >= j) is at lower_factor[i + j * capacity]; equivalently R = L' is stored row by row,
// R(r, c) at r * capacity + c, so row r of R is contiguous. Only the leading k x k block is meaningful.
#include <functional>
#include <limits>
#include <vector>

#include "vavo/qp/basis1.hpp"
#include "vavo/qp/qp_records.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

// Thrown by a factorisation that passes the run's time limit: the loop looks at the clock between
// iterations, and a reduced Hessian of 3,453 coordinates took 4 s to factor (a limit of 20 s ended
// after 23.2 s).
struct QpTimeLimitReached {};

class CholeskyFactor {
 public:
  CholeskyFactor(Runtime& rt, Basis& bas);

  void recompute();
  // Removes null-space coordinate p; d = Z'a of the entering constraint's normal.
  void reduce(const QpVector& d, int p, bool entering_was_inactive_in_basis);
  void resize(int new_capacity);
  // Appends the direction y (Qy = Q y, l = L^-1 Z'Qy); false when Z'QZ would lose positive definiteness.
  // The new diagonal square is y'Qy - l'l, or pivot_square where given: that difference's value d'Qd
  // along the Q-conjugate direction d = y - Z(Z'QZ)^-1 Z'Qy, without its cancellation.
  bool add_direction(const QpVector& y, const QpVector& Qy, QpVector& l,
                     double pivot_square = std::numeric_limits<double>::quiet_NaN());
  void forward_solve(QpVector& b);
  void backward_solve(QpVector& b);
  void solve(QpVector& b);
  // A null-space vector v (dimension k) along which Z'QZ has no curvature: at the first pivot of a
  // fresh factorisation that is round-off of its diagonal, v = (L_a'^-1 l, -1) over the leading
  // block [[L_a L_a', L_a l], [l'L_a', l'l]], where v'Mv = 0 exactly and, M being semidefinite,
  // Mv = 0. False where every pivot is clear.
  // Each round-off pivot in turn (the earlier ones left out of the leading block, as
  // solve_on_curved_part does), until take(v) accepts one: a semidefinite reduced Hessian flat along
  // several directions may be level along the first and fall along another.
  bool flat_direction(QpVector& v, const std::function<bool(QpVector&)>& take = nullptr);
  // Solves Z'QZ y = b over the null-space coordinates of a fresh factorisation whose pivots are clear,
  // y = 0 on those whose pivot is round-off of its diagonal (the directions Z'QZ does not curve).
  void solve_on_curved_part(QpVector& b);
  double fill_ratio() const;
  // Whether the last factorisation met a pivot within the rounding of its terms (or not positive):
  // Z'QZ singular, as a semidefinite Q without regularisation leaves it, or curved only below the
  // round-off of its entries. Those coordinates carry zero rows and columns of L, and the solves give
  // them 0 (the square root of a negative pivot and the divisions by a zero one made the factor NaN,
  // and every extension after it took a NaN pivot). Such a factor is not reduced: the next use factors
  // afresh.
  bool singular() const { return flat_pivots_ > 0; }

  bool up_to_date = false;
  int reduction_count = 0;
  // The run's clock; where set, a factorisation stops at settings.time_limit (QpTimeLimitReached).
  const HgTimer* timer = nullptr;
  Runtime& runtime;
  Basis& basis;
  int current_dimension = 0;
  int capacity = 0;
  std::vector<double> lower_factor;

 private:
  // Every row of a factorisation from row 15 on: throws QpTimeLimitReached past the limit, the factor
  // stale. A row of order k costs k^2 / 2 products, and sixteen rows of order 3,400 between two looks
  // at the clock ended 33 ms past the limit; a look costs a clock reading. A factor of at most 15
  // coordinates is cheap and always finished (the final stage refines a point at the limit with one).
  void check_time(int row);
  std::vector<double> reduced_hessian(int k);
  double& R(int r, int c) { return lower_factor[static_cast<size_t>(r) * capacity + c]; }
  // Rotates rows a and b of R over columns 0 .. k-1 by (c, s); exact cases move rows without products.
  void rotate_rows(int a, int b, double c, double s, int k);
  std::vector<double> row_work_;
  // Per coordinate of the factor, whether its pivot was flat (meaningful while flat_pivots_ > 0).
  std::vector<char> flat_;
  int flat_pivots_ = 0;
};

}  // namespace vavo
