#pragma once
// Weighted local search over a preprocessor instance; the model search's model finder.
#include "core/zr_vector.hpp"

namespace mxpr {
class ProblemInstance;
}

namespace ls_maxsat {

// Searches from `start` (empty: random start) for at most timeLimit seconds, using the
// weights of `objective`. True when an assignment satisfying every hard clause was found;
// `best` then holds the best one (one entry per engine variable); otherwise `best` is unchanged.
bool do_search(const mxpr::ProblemInstance& instance, const zr::zr_vector<bool>& start, zr::zr_vector<bool>& best,
               double timeLimit, int objective);

}  // namespace ls_maxsat
