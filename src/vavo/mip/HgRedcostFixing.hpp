#pragma once
// Reduced-cost fixing: root reduced costs become lurking bounds that hold once the cutoff falls to
// their threshold; at nodes the LP's reduced costs tighten the local domain directly.
#include <map>
#include <utility>
#include <vector>

#include "vavo/mip/HgDomain.hpp"

namespace vavo {

class HgMipSolver;
class HgLpRelaxation;

class HgRedcostFixing {
 public:
  void addRootRedcost(const HgMipSolver& mipsolver, const std::vector<double>& reducedCosts, double lpObjective);
  void propagateRootRedcost(const HgMipSolver& mipsolver);
  void propagateRedCost(const HgMipSolver& mipsolver, HgDomain& localDomain, const HgLpRelaxation& lp);
  std::vector<std::pair<double, HgDomainChange>> getLurkingBounds(const HgMipSolver& mipsolver) const;
  void clear() {
    lurkingLower.clear();
    lurkingUpper.clear();
  }

  // Per column: cutoff -> bound; entry (k, v) says the bound v holds whenever the cutoff is <= k.
  std::vector<std::multimap<double, int>> lurkingUpper;
  std::vector<std::multimap<double, int>> lurkingLower;
};

}  // namespace vavo
