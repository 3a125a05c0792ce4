// Bounded variable elimination (not built yet: never due).
#include "sat/cdst/internal.hpp"

namespace cdst {

bool InternalState::eliminating() { return false; }
void InternalState::elim(bool) {}

}  // namespace cdst
