#pragma once
// Helpers of the solver object's model edits, shared by the files of its model passing, changes and
// scaling.
#include "vavo/solver/vavo_main.hpp"

namespace vavo {

// The simplex engine drops what the change makes stale (a change of dimension or of the matrix
// all it kept, new bounds or costs only the values); the basis record stays and seeds the next solve.
inline void reportToEngine(SimplexDataK& engine, LpAction action, HgOptions& options, HgTimer& timer,
                           HgCallback& callback) {
  engine.updateStatus(action);
  engine.setPointers(&options, &timer, &callback);
}

// True, after the error line, when a required user array is null.
template <typename T>
inline bool userNull(const HgLogOptions& log_options, const T* data, const char* name) {
  if (data) return false;
  hgLogUser(log_options, HgLogType::kError, "User-supplied %s are NULL\n", name);
  return true;
}

}  // namespace vavo
