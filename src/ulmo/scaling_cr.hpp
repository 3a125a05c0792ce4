#pragma once
// Curtis-Reid scaling: row and column factors R, C minimising the sum over the non-zero
// cells of (ln|a_ij| - ln R_i - ln C_j)^2, found by a conjugate-gradient recurrence.
#include <cstdint>
#include <vector>

#include "ulmo/lu_factor.hpp"

namespace zr::ulmo {

// Computes R (a.rows entries) and C (a.cols entries), balanced so that the largest row factor
// equals the largest column factor. False (R and C untouched) when no usable factors exist:
// the largest column factor is 0, or a factor is zero, infinite or NaN (a matrix without rows,
// or exponentials out of range).
bool curtis_reid_scale(const csc_matrix& a, double tolerance, uint64_t pass_limit, std::vector<double>& row_factor,
                       std::vector<double>& col_factor);

// The simplex's multipliers: a_ij * rs_i * cs_j is the scaled cell, i.e. rs = 1/R and
// cs = 1/C. Unit multipliers, and false, when the scaling does not apply.
bool curtis_reid_multipliers(const csc_matrix& a, std::vector<double>& rs, std::vector<double>& cs);

}  // namespace zr::ulmo
