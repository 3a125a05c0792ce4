#pragma once
// End-of-run reports of a CDST solver: the statistics section (run-time profile and the search
// core's counters) and the resource lines (solving time, process time, peak memory).
namespace cdst {

class InternalState;
class cd_solver;

// Writes nothing unless cdst.verbose_level is above 0.
void print_stat(InternalState& internal, cd_solver& solver);
void print_resource_usage(const InternalState& internal, const cd_solver& solver);

}  // namespace cdst
