#pragma once
// Cutting-plane rounds on the LP relaxation of a node: implied-bound and clique cuts with
// propagation and re-solves, the general separators (tableau, path aggregation, mod-k) adding to
// the cut pool, and the violated pool cuts moved into the LP, with aging of LP and pool cuts.
#include <memory>
#include <vector>

#include "vavo/mip/HgCutGeneration.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgSeparator.hpp"

namespace vavo {

class HgMipSolver;
class HgDomain;

extern const char* const kImpliedBoundSepaString;
extern const char* const kCliqueSepaString;
extern const char* const kTableauSepaString;
extern const char* const kPathAggrSepaString;
extern const char* const kModKSepaString;

class HgSeparation {
 public:
  explicit HgSeparation(const HgMipSolver& mip);
  void setLpRelaxation(HgLpRelaxation* lp) { lpRelaxation = lp; }

  // One round; the number of bound changes found by propagation plus the pool cuts added to the
  // LP, 0 when the round ended on infeasibility or an unusable LP status (status: the latest).
  int separationRound(HgDomain& domain, HgLpRelaxation::Status& status);
  // Rounds at a node while they raise its bound.
  void separate(HgDomain& domain);

  int impliedBoundTimer = -1;
  int cliqueTimer = -1;
  std::vector<std::unique_ptr<HgSeparator>> separatorList;
  HgCutSet poolCutBatch;
  HgLpRelaxation* lpRelaxation = nullptr;

 private:
  // Propagates and re-solves while the domain has changed columns; -1 ends the round.
  int propagateAndResolve(HgDomain& domain, HgLpRelaxation::Status& status);
  const HgMipSolver& mipSolver;
};

}  // namespace vavo
