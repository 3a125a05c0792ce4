#pragma once
// Structural nonzero counts of the rows and columns of the inverse of a basis matrix, from a
// perfect matching and the strongly connected components of its graph.
#include <vector>

#include "vavo/interior_point/model.hpp"

namespace ipcx {

// basis: m variable indices (columns of AI). rowcounts[p]: nonzeros of the row of B^-1 of basis
// position p; colcounts[i]: nonzeros of column i of B^-1. Either output may be null.
void SymbolicInvert(const Model& model, const std::vector<Int>& basis, Int* rowcounts, Int* colcounts);

}  // namespace ipcx
