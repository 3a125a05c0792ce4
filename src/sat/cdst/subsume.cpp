// Subsumption (not built yet: never due).
#include "sat/cdst/internal.hpp"

namespace cdst {

bool InternalState::subsuming() { return false; }
void InternalState::subsume(bool) {}
bool InternalState::subsume_round() { return false; }
void InternalState::vivify() {}
bool InternalState::conditioning() { return false; }
long InternalState::condition(bool) { return 0; }

}  // namespace cdst
