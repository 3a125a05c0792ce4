#pragma once
// The positive-reduct check shared by the redundancy techniques.
#include "core/zr_vector.hpp"

namespace mxpr {
class Preprocessor;
namespace tech {
// 1: the hard clauses imply the clause; 2: its reduct is satisfiable (the clause may be added
// without losing an optimal solution); 0: nothing proven. Uses the internal SAT solver, when
// there is one, for unit propagation.
int reductCheck(Preprocessor& p, const zr::zr_vector<int>& clause);
}  // namespace tech
}  // namespace mxpr
