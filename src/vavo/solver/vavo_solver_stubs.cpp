// Members of vavo_solver whose real bodies live in other source files as they are built: basis and
// solution setting, queries, files, ranging, callbacks, IIS and ill-conditioning. Each stub reports
// that the operation is not built yet. Delete an entry here when its real body lands.
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/solver/vavo_main.hpp"

#include "vavo/io/HgIO.hpp"

namespace vavo {

namespace {
HgStatus notBuilt(const HgOptions& options, const char* method) {
  hgLogUser(options.log_options, HgLogType::kError, "vavo_solver::%s is not built\n", method);
  return HgStatus::Error;
}
}  // namespace

// ---- Task executor: released by the executor's own code once it is built.
void vavo_solver::resetGlobalScheduler(bool blocking) { HgTaskExecutor::shutdown(blocking); }

}  // namespace vavo
