// The solver object's hold on the process-wide task executor.
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

void vavo_solver::resetGlobalScheduler(bool blocking) { HgTaskExecutor::shutdown(blocking); }

}  // namespace vavo
