#pragma once
#include <cstdint>

#include "framework/result_status.hpp"

namespace zr {

// Families in the order the manager creates and runs them.
enum class algorithm_type : int32_t { cdst = 0, glcs = 1, ksat = 2, msat = 3, ulmo = 4, dizo = 5, vavo = 6, scip = 7 };

// result_status (framework/result_status.hpp) is compared as unsigned bytes by the winner rule:
// the smallest non-zero status wins.

// The component tag of a family as log lines show it ("cdst" ... "scip"; " " otherwise).
const char* algorithm_tag(algorithm_type type);

}  // namespace zr
