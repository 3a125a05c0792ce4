// The eighteen presolve methods of this system, registered in their fixed order.
#include <memory>

#include "presolve/methods/presolve_methods.hpp"
#include "presolve/presolve.hpp"

namespace ppl {

// Builds the methods without arguments and hands them over in temporary unique_ptrs, so nothing
// here keeps a pointer to them. The order of the calls is the order of registration; the timing
// class is a separate matter, which Probing sets in its own constructor. Calling this twice would
// hand over a second set, because no check is made here.
void Presolve::addDefaultPresolvers() {
  addPresolveMethod(std::make_unique<SingletonCols>());
  addPresolveMethod(std::make_unique<CoefficientStrengthening>());
  addPresolveMethod(std::make_unique<ConstraintPropagation>());
  addPresolveMethod(std::make_unique<FixContinuous>());
  addPresolveMethod(std::make_unique<SimpleProbing>());
  addPresolveMethod(std::make_unique<ParallelRowDetection>());
  addPresolveMethod(std::make_unique<ParallelColDetection>());
  addPresolveMethod(std::make_unique<SingletonStuffing>());
  addPresolveMethod(std::make_unique<DualFix>());
  addPresolveMethod(std::make_unique<SimplifyInequalities>());
  addPresolveMethod(std::make_unique<SimpleSubstitution>());
  addPresolveMethod(std::make_unique<CliqueMerging>());
  addPresolveMethod(std::make_unique<ImplIntDetection>());
  addPresolveMethod(std::make_unique<DominatedCols>());
  addPresolveMethod(std::make_unique<DualInfer>());
  addPresolveMethod(std::make_unique<Probing>());
  addPresolveMethod(std::make_unique<Substitution>());
  addPresolveMethod(std::make_unique<Sparsify>());
}

}  // namespace ppl
