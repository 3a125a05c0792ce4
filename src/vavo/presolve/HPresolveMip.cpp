// MIP-only steps of HPresolve: probing, lifting for probing, conflict-graph substitutions and
// solution enumeration. They work on the MIP solver's clique table and implication store; this
// build has no MIP solver (a presolve without one never reaches them), so each leaves the model as
// it is, which is always a valid presolve.
#include "vavo/presolve/HPresolve.hpp"

namespace vavo {
namespace presolve {

using Result = HPresolve::Result;

std::pair<int64_t, int> HPresolve::computeProbingScore(int) const { return {0, 0}; }
Result HPresolve::prepareProbing(HgPostsolveStack&, bool& firstCall) {
  firstCall = false;
  return Result::kOk;
}
Result HPresolve::runProbing(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::finaliseProbing(HgPostsolveStack&, bool, int& numFixed, int& numTightened, int& numSubstitutions,
                                  int& numLiftedNonzeros) {
  numFixed = numTightened = numSubstitutions = numLiftedNonzeros = 0;
  return Result::kOk;
}
Result HPresolve::applyConflictGraphSubstitutions(HgPostsolveStack&, int& numReductions) {
  numReductions = 0;
  return Result::kOk;
}
Result HPresolve::liftingForProbing(HgPostsolveStack&) { return Result::kOk; }
Result HPresolve::enumerateSolutions(HgPostsolveStack&) { return Result::kOk; }

}  // namespace presolve
}  // namespace vavo
