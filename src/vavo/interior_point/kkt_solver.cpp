/*
 * Times the derived solver's factorize and solve steps and adds each call's elapsed time to the
 * running totals in info.
 */
#include "vavo/interior_point/kkt_solver.hpp"

namespace ipcx {

void KKTSolver::Factorize(Iterate* it, Info* info) {
  Timer timer;
  _Factorize(it, info);
  info->time_kkt_factorize += timer.Elapsed();
}

void KKTSolver::Solve(const Vector& a, const Vector& b, double tol, Vector& x, Vector& y, Info* info) {
  Timer timer;
  _Solve(a, b, tol, x, y, info);
  info->time_kkt_solve += timer.Elapsed();
}

}  // namespace ipcx
