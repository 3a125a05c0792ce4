// Depth-first search from one node over column lists, which end at end[i] when an end array is
// given and at a negative index otherwise. The stack grows from xi[0]; finished nodes go to
// xi[--top], so xi[top..] lists the reached nodes in topological order.
#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

namespace {
Int DfsEnd(Int i, const Int* begin, const Int* end, const Int* index, Int top, Int* xi, Int* pstack, Int* marked,
           Int M) {
  Int head = 0;
  xi[0] = i;
  while (head >= 0) {
    i = xi[head];
    if (marked[i] != M) {
      marked[i] = M;
      pstack[head] = begin[i];
    }
    bool done = true;
    for (Int p = pstack[head]; p < end[i]; p++) {
      const Int inext = index[p];
      if (marked[inext] == M) continue;
      pstack[head] = p + 1;
      xi[++head] = inext;
      done = false;
      break;
    }
    if (done) {
      head--;
      xi[--top] = i;
    }
  }
  return top;
}

Int DfsTerminated(Int i, const Int* begin, const Int* index, Int top, Int* xi, Int* pstack, Int* marked, Int M) {
  Int head = 0;
  xi[0] = i;
  while (head >= 0) {
    i = xi[head];
    if (marked[i] != M) {
      marked[i] = M;
      pstack[head] = begin[i];
    }
    bool done = true;
    for (Int p = pstack[head]; index[p] >= 0; p++) {
      const Int inext = index[p];
      if (marked[inext] == M) continue;
      pstack[head] = p + 1;
      xi[++head] = inext;
      done = false;
      break;
    }
    if (done) {
      head--;
      xi[--top] = i;
    }
  }
  return top;
}
}  // namespace

Int lu_dfs(Int i, const Int* begin, const Int* end, const Int* index, Int top, Int* xi, Int* pstack, Int* marked,
           Int M) {
  if (end) return DfsEnd(i, begin, end, index, top, xi, pstack, marked, M);
  return DfsTerminated(i, begin, index, top, xi, pstack, marked, M);
}

}  // namespace ipcx
