#pragma once
// Whether a point is an answer of a model: it meets the bounds, integrality and rows in the user's
// units, whatever the solver's scaling or presolve made of them.
#include <string>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"

namespace linhg {

// Within tol times max(1, |border|); a row also within the rounding of its largest term, with integer
// columns at their integers (integrality is checked only when integral is set). why names the first break.
// With exact_integers the rounding counts only the terms of continuous columns: an integer column's term
// at its integer is known exactly, so a miss there is a miss (proofs that a point exists need that).
// With in_units the allowance is tol itself (plus the last bits of the side), not tol times the side:
// beside a side of 3e11 the scaled tolerance lets a row be missed by 3e5.
bool point_meets_model(const zr::lp::lp_model& model, const zr::lp::lp_solution& point, double tol, bool integral,
                       std::string& why, bool exact_integers = false, bool in_units = false);

}  // namespace linhg
