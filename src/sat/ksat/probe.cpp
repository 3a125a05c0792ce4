// Probing rounds: substitution, binary-clause backbone, vivification and sweeping between
// conflicts, on a growing conflict schedule.
#include "core/log.hpp"
#include "sat/ksat/ksat_solver.hpp"

namespace kis {

static double nlogn(uint64_t n) { return doveru_nlogpown(n, 1); }

bool ksat_solver::doveru_probing() const {
  if (!enabled.probe) return false;
  // Each round stores its final reduction count plus one here, so a round that ended at 7
  // reductions keeps the next one back until the count is 8, even if the conflict limit is already
  // passed.
  if (statistics.get(st::reductions) < wait.probe) return false;
  return statistics.get(st::conflicts) >= limits.probe;
}

int ksat_solver::doveru_probe() {
  statistics.inc(st::probings);
  probing = true;
  probe1();
  update_conflict_limit(ksat_param::probe_interval, st::probings, nlogn, true, limits.probe, "probe");
  wait.probe = statistics.get(st::reductions) + 1;
  probing = false;
  last.ticks.probe = statistics.get(st::search_ticks);
  // 20 is the customary SAT solver code for unsatisfiable; 0 lets the caller go on searching.
  return inconsistent ? 20 : 0;
}

void ksat_solver::probe1() {
  doveru_backtrack_propagate_and_flush_trail();
  stop_search_and_start_simplifier(pm_probe);
  // The limit printed is still the one that triggered this round, because doveru_probe passes it
  // to update_conflict_limit only after probe1 returns.
  if (!quiet && phase_lines_on())
    ksat_phase("probe", st::probings,
               zr::ssb("probing limit hit after %zu conflicts", static_cast<size_t>(limits.probe)).c_str());
  doveru_substitute();
  doveru_binary_clauses_backbone();
  doveru_vivify();
  doveru_sweep();
  doveru_substitute();
  doveru_binary_clauses_backbone();
  stop_simplifier_and_resume_search(pm_probe);
}

}  // namespace kis
