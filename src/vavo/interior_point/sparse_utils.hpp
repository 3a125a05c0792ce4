#pragma once
// Sparse graph primitives over column patterns: depth-first reach and augmenting paths of a
// bipartite matching.
#include "vavo/interior_point/ipcx_status.hpp"

namespace ipcx {

// Nodes reached from j0 in the graph whose node k has the successors index[begin[c]..begin[c+1])
// with c = colmap[k] (or k without a map; c < 0: no successors). The stack grows from xi[0]; the
// newly reached nodes end in xi[newtop..top-1] in topological order. Returns newtop.
Int DepthFirstSearch(Int j0, const Int* begin, const Int* index, const Int* colmap, Int top, Int* xi, Int* marked,
                     Int marker, Int* pstack);

// Searches an augmenting path from column jstart (marker value jstart); on success the matching
// (jmatch: column matched to each row, -1 free, < -1 excluded) is enlarged by one.
bool AugmentingPath(Int jstart, const Int* begin, const Int* index, Int* jmatch, Int* cheap, Int* marked,
                    Int* istack, Int* jstack, Int* pstack);

}  // namespace ipcx
