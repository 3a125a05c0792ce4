#pragma once
// The active-set loop of the QP solver: a primal active-set method that moves in the null space of the
// working set (Newton steps on the reduced Hessian) and releases one active constraint at a time.
#include <algorithm>
#include <cmath>

#include "vavo/qp/basis1.hpp"
#include "vavo/qp/factor.hpp"
#include "vavo/qp/qp_records.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo {

// A share of the real objective's size (at least 1; given as twice the objective) by which
// the end check judges what a point's multipliers leave unproved, and the loop a fall along a
// direction Q curves only at round-off.
inline double objective_tolerance(double twice_objective) {
  return 1e-6 * std::max(1.0, 0.5 * std::fabs(twice_objective));
}

class Quass {
 public:
  explicit Quass(Runtime& rt) : runtime(rt) {}
  // Runs the loop from x0 and the basis' working set; the second argument is not read (Ax0 is
  // computed here).
  void solve(const QpVector& x0, const QpVector& ra0, Basis& basis, HgTimer& timer);

  Runtime& runtime;
};

// Appends one record to every series of the statistics.
void loginformation(Runtime& runtime, Basis& basis, CholeskyFactor& factor, HgTimer& timer);

// Adds amount to every stored diagonal entry of the Hessian (a negative amount takes it off again) and
// keeps in the settings what each entry carries of it, exactly.
void regularizeHessian(Instance& instance, Settings& settings, double amount);

// Runs the loop from the start and writes status and solution; instance and settings are copied.
// real_cost, ray_candidate: see Runtime.
void solveqp_actual(Instance& instance, Settings& settings, QpHotstartInformation& start, Statistics& statistics,
                    QpModelStatus& status, QpSolution& solution, HgTimer& timer,
                    const QpVector* real_cost = nullptr, const QpVector* ray_candidate = nullptr);

}  // namespace vavo
