#pragma once
// The crossover bridge: a given point of an LP (column values, and duals when valid) turned into a basic
// solution with a basis by the interior-point solver's crossover.
#include "vavo/lp_data/HgInfo.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/lp_data/HgStatus.hpp"
#include "vavo/solver/HgCallback.hpp"

namespace vavo {

HgStatus callCrossover(const HgOptions& options, const HgLp& lp, HgBasis& basis, HgSolution& solution,
                       HgModelStatus& model_status, HgInfo& info, HgCallback& callback);

}  // namespace vavo
