#pragma once
// The starting basis of the main interior-point phase and the crash guess of m columns.
#include <vector>

#include "vavo/interior_point/basis.hpp"
#include "vavo/interior_point/iterate.hpp"

namespace ipcx {

// Builds the basis from the iterate's scaling factors and adjusts basis statuses and iterate so
// that variables that could not be placed as wanted become fixed or implied.
void StartingBasis(Iterate* iterate, Basis* basis, Info* info);

// m column indices: free columns first, then singletons, matched columns and slacks. With stopped
// given, the run's time limit, looked at every 16 columns of the matching, ends the guess: *stopped is set and nothing is returned.
std::vector<Int> GuessBasis(const Control& control, const Model& model, const double* colweights,
                            bool* stopped = nullptr);

}  // namespace ipcx
