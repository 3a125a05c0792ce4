#pragma once
// Whether a point is an answer of a model: it meets the bounds, integrality and rows in the user's
// units, whatever the solver's scaling or presolve made of them.
#include <string>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"

namespace linhg {

// Within tol times max(1, |border|); a row also within the rounding of its largest term, with integer
// columns at their integers (integrality is checked only when integral is set). why names the first break.
bool point_meets_model(const zr::lp::lp_model& model, const zr::lp::lp_solution& point, double tol, bool integral,
                       std::string& why);

}  // namespace linhg
