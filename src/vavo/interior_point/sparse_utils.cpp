/*
 * Walks column patterns with explicit stacks instead of recursion, to collect the nodes reachable
 * from a start or to enlarge a matching by one column. Both searches recognise visited nodes by a
 * mark value of their own, so callers need not clear the marks between searches.
 */
#include "vavo/interior_point/sparse_utils.hpp"

namespace ipcx {

Int DepthFirstSearch(Int j0, const Int* begin, const Int* index, const Int* colmap, Int top, Int* xi, Int* marked,
                     Int marker, Int* pstack) {
  Int head = 0;
  xi[0] = j0;
  while (head >= 0) {
    const Int k = xi[head];
    const Int c = colmap ? colmap[k] : k;
    if (marked[k] != marker) {
      marked[k] = marker;
      pstack[head] = c < 0 ? 0 : begin[c];
    }
    bool done = true;
    const Int end = c < 0 ? 0 : begin[c + 1];
    for (Int p = pstack[head]; p < end; p++) {
      const Int i = index[p];
      if (marked[i] == marker) continue;
      pstack[head] = p + 1;
      xi[++head] = i;
      done = false;
      break;
    }
    if (done) {
      head--;
      // A node is written after its successors and from the top down, so it ends up before them.
      // Stack and output can share xi because a node is in only one of them at a time.
      xi[--top] = k;
    }
  }
  return top;
}

bool AugmentingPath(Int jstart, const Int* begin, const Int* index, Int* jmatch, Int* cheap, Int* marked,
                    Int* istack, Int* jstack, Int* pstack) {
  Int head = 0;
  jstack[0] = jstart;
  while (head >= 0) {
    const Int j = jstack[head];
    const Int end = begin[j + 1];
    if (marked[j] != jstart) {
      marked[j] = jstart;
      // Cheap step: a free row of column j.
      Int p = cheap[j];
      // Matched rows never become free again, so cheap[j] only moves forward and is kept across
      // searches.
      for (; p < end; p++) {
        const Int i = index[p];
        if (jmatch[i] == -1) {
          cheap[j] = p + 1;
          istack[head] = i;
          // Each column on the path takes the row found from it, which its former column gives up
          // for another.
          for (Int l = head; l >= 0; l--) jmatch[istack[l]] = jstack[l];
          return true;
        }
      }
      cheap[j] = end;
      pstack[head] = begin[j];
    }
    // Depth step: a row matched to a column not yet seen in this search.
    Int p = pstack[head];
    for (; p < end; p++) {
      const Int i = index[p];
      if (jmatch[i] < -1) continue;  // excluded
      if (marked[jmatch[i]] == jstart) continue;
      break;
    }
    if (p < end) {
      pstack[head] = p + 1;
      istack[head] = index[p];
      jstack[++head] = jmatch[index[p]];
    } else {
      head--;
    }
  }
  return false;
}

}  // namespace ipcx
