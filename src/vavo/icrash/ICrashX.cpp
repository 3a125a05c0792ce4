#include "vavo/icrash/ICrashX.hpp"

namespace vavo {

// The interior-point solver whose crossover this calls is not part of the build yet.
HgStatus callCrossover(const HgOptions& options, const HgLp& /*lp*/, HgBasis& /*basis*/, HgSolution& /*solution*/,
                       HgModelStatus& /*model_status*/, HgInfo& /*info*/, HgCallback& /*callback*/) {
  hgLogUser(options.log_options, HgLogType::kError, "Crossover is not built\n");
  return HgStatus::Error;
}

}  // namespace vavo
