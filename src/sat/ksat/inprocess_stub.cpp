// Scheduling of elimination and probing rounds.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

bool ksat_solver::doveru_eliminating() { return false; }
int ksat_solver::doveru_eliminate() { return inconsistent ? 20 : 0; }
bool ksat_solver::doveru_probing() const { return false; }
int ksat_solver::doveru_probe() { return inconsistent ? 20 : 0; }

}  // namespace kis
