// Failed-literal probing (not built yet: never due).
#include "sat/cdst/internal.hpp"

namespace cdst {

bool InternalState::probing() { return false; }
void InternalState::probe(bool) {}
bool InternalState::ternary() { return false; }
bool InternalState::decompose() { return false; }
void InternalState::transred() {}
void InternalState::mark_duplicated_binary_clauses_as_garbage() {}

}  // namespace cdst
