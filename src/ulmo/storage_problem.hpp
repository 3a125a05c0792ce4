#pragma once
// Conversion of an LP storage into the solver's column-compressed problem form.
#include <string>

#include "ulmo/simplex_core.hpp"
#include "model/lp_storage.hpp"

namespace zr::ulmo {

struct storage_problem {
  lp_problem problem;
  bool maximize = false;       // costs in problem are negated when true
  double objective_offset = 0.0;
  bool has_integers = false;   // integrality was dropped (semi-continuous columns span 0 and their bounds)
  bool has_quadratic = false;  // quadratic objective part was dropped
};

// False (with a reason in error) for data the simplex cannot take: NaN values, indices
// outside the storage, a lower bound above the upper bound.
bool build_problem(const zr::lp::lp_storage& s, storage_problem& out, std::string& error);

// Objective value in the storage's own sense.
double storage_objective(const storage_problem& p, const simplex_result& r);

}  // namespace zr::ulmo
