// Propagation during probing rounds: the watch lists with the probing counters, an empty
// clause at the root when a conflict remains there.
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

// Propagates trail literals from propagated onward until one yields a conflict or the trail is
// used up, and returns that conflict or null. The ticks gathered along the way go to the general
// counters and, with metrics on, to those of the running technique. A conflict above level 0 is
// left to the caller.
clause* ksat_solver::doveru_probing_propagate(const clause* ignore, bool flush) {
  profiling.start(pm_propagate);
  propagation_ticks = 0;
  const size_t start_pos = propagated;
  clause* conflict = nullptr;
  size_t i = propagated;
  while (!conflict && i < trail.size()) conflict = propagate_literal<propagation_type::probing>(ignore, trail[i++]);
  propagated = i;
  const uint64_t k = static_cast<uint32_t>(propagated - start_pos);
  statistics.add(st::propagations, k);
  statistics.add(st::probing_propagations, k);
  if (metrics) {
    if (backbone_computing) {
      statistics.add(st::backbone_propagations, k);
      statistics.add(st::backbone_ticks, propagation_ticks);
    }
    if (vivifying) {
      statistics.add(st::vivify_propagations, k);
      statistics.add(st::vivify_ticks, propagation_ticks);
    }
  }
  statistics.add(st::probing_ticks, propagation_ticks);
  statistics.add(st::ticks, propagation_ticks);
  if (!conflict) {
    // Flushing is limited to level 0 and to a run that ended without conflict.
    if (flush && level == 0 && unflushed) doveru_flush_trail();
  } else if (level == 0 && !inconsistent) {
    inconsistent = true;
    doveru_check_and_add_empty();
    doveru_add_empty_to_proof();
  }
  profiling.stop(pm_propagate);
  return conflict;
}

}  // namespace kis
