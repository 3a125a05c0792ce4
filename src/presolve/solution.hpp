#pragma once
// A solution of a presolve problem: primal values and, for dual postsolve, duals, reduced costs,
// row activities and basis statuses.
#include <cstdint>
#include <vector>

namespace ppl {

enum class SolutionType : int32_t { PRIMAL = 0, PRIMAL_DUAL = 1 };

enum class VarBasisStatus : int32_t { ON_UPPER = 0, ON_LOWER = 1, FIXED = 2, ZERO = 3, BASIC = 4, UNDEFINED = 5 };

struct Solution {
  SolutionType type = SolutionType::PRIMAL;
  bool hasBasis = false;
  std::vector<double> primal;
  std::vector<double> dual;
  std::vector<double> reducedCosts;
  std::vector<double> slack;
  std::vector<VarBasisStatus> columnBasisStatus;
  std::vector<VarBasisStatus> rowBasisStatus;
};

}  // namespace ppl
