#pragma once
// Triangular crash basis: the slacks of equality rows leave the all-slack basis and the rows
// are covered by structural columns picked so that the basis stays triangular.
#include <cstdint>
#include <vector>

#include "ulmo/lu_factor.hpp"
#include "ulmo/simplex_core.hpp"

namespace zr::ulmo {

// a: the m x (n + m) matrix whose column n + i is the slack of row i; cost, lo, up: n + m
// entries. head and pos describe the all-slack basis on entry and the crash basis on exit;
// a slack that leaves is set to its (fixed) bound in x. With zero_cost_only only columns
// of zero cost are candidates. Returns the number of rows covered by another column. Only the
// triangular rule changes the basis: the Bixby and Maros procedures are not built and say so
// (bixby after the slacks to remove were counted; scaled: whether the problem is scaled).
int32_t crash_basis(initial_basis rule, bool scaled, const csc_matrix& a, int32_t n, const std::vector<double>& cost,
                    const std::vector<double>& lo, const std::vector<double>& up, bool zero_cost_only,
                    std::vector<int32_t>& head, std::vector<int32_t>& pos, std::vector<double>& x);

}  // namespace zr::ulmo
