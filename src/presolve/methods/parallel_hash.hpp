#pragma once
// Hashing shared by the parallel row and column methods.
#include <cstdint>

#include "presolve/sparse_storage.hpp"

namespace ppl {

// Support identifier of each storage line: the first line with the same index list.
void support_ids(const SparseStorage& storage, unsigned int* ids);
// Coefficient hash of a line, equal for parallel lines; `extra` is mixed in as one more entry.
uint32_t line_hash(const double* values, int length, bool withExtra, double extra);

}  // namespace ppl
