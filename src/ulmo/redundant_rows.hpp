#pragma once
// Rows of A that are linear combinations of other rows, found by an equilibrated sparse
// Gaussian elimination on the rows.
#include <cstdint>
#include <vector>

#include "ulmo/simplex_core.hpp"

namespace zr::ulmo {

struct redundant_row {
  int32_t row = -1;
  // The row's own bounds follow from the bounds of the rows it combines, so dropping them
  // leaves the feasible set unchanged.
  bool implied = false;
};

// The redundant rows in increasing order; rows without non-zero entries are listed too.
std::vector<redundant_row> rank_revealing_redundant_rows(const lp_problem& p);

// Frees (sets to [-inf, +inf]) the bounds of the redundant rows whose bounds are implied and
// returns how many rows were freed; freed[i] marks them. Redundant rows whose bounds are not
// implied keep them: freeing those would change the feasible set.
int32_t detect_and_free_redundant_rows(lp_problem& p, std::vector<char>& freed);

}  // namespace zr::ulmo
