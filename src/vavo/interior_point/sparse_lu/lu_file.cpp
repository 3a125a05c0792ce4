// The line file: nlines lines over one index/value array pair, each line at [begin, end) with
// free room up to the begin of its successor in memory order; the lines form a circular doubly
// linked list whose head is element nlines (begin[nlines] = first free position, end[nlines] =
// capacity).
#include <algorithm>

#include "vavo/interior_point/sparse_lu/lu_internal.hpp"

namespace ipcx {

void lu_file_empty(Int nlines, Int* begin, Int* end, Int* next, Int* prev, Int fmem) {
  begin[nlines] = 0;
  end[nlines] = fmem;
  for (Int i = 0; i < nlines; i++) begin[i] = end[i] = 0;
  for (Int i = 0; i < nlines; i++) {
    next[i] = i + 1;
    prev[i + 1] = i;
  }
  next[nlines] = 0;
  prev[0] = nlines;
}

void lu_file_reappend(Int line, Int nlines, Int* begin, Int* end, Int* next, Int* prev, Int* index, double* value,
                      Int extra_space) {
  const Int fmem = begin[nlines];
  const Int nz = end[line] - begin[line];
  Int put = fmem;
  for (Int p = begin[line]; p < end[line]; p++, put++) {
    index[put] = index[p];
    value[put] = value[p];
  }
  begin[line] = fmem;
  end[line] = fmem + nz;
  begin[nlines] = end[line] + extra_space;
  // Unlink the line and insert it just before the head (last in memory order).
  next[prev[line]] = next[line];
  prev[next[line]] = prev[line];
  const Int last = prev[nlines];
  next[last] = line;
  prev[line] = last;
  next[line] = nlines;
  prev[nlines] = line;
}

Int lu_file_compress(Int nlines, Int* begin, Int* end, const Int* next, Int* index, double* value, double stretch,
                     Int pad) {
  Int nz = 0;
  Int used = 0;   // end of the previous line
  Int extra = 0;  // slack of the previous line
  for (Int i = next[nlines]; i < nlines; i = next[i]) {
    const Int put = std::min(begin[i], used + extra);
    const Int count = end[i] - begin[i];
    if (put < begin[i]) {
      for (Int p = 0; p < count; p++) {
        index[put + p] = index[begin[i] + p];
        value[put + p] = value[begin[i] + p];
      }
      begin[i] = put;
      end[i] = put + count;
    }
    used = end[i];
    extra = static_cast<Int>(count * stretch + pad);
    nz += count;
  }
  begin[nlines] = std::min(begin[nlines], used + extra);
  return nz;
}

Int lu_file_diff(Int nlines, const Int* begin, const Int* end, const Int* begin2, const Int* end2, const Int* index,
                 const double* value) {
  Int ndiff = 0;
  for (Int i = 0; i < nlines; i++) {
    for (Int p = begin[i]; p < end[i]; p++) {
      const Int j = index[p];
      Int where = end2[j];
      for (Int q = begin2[j]; q < end2[j]; q++)
        if (index[q] == i) {
          where = q;
          break;
        }
      if (where == end2[j] || (value && value[p] != value[where])) ndiff++;
    }
  }
  return ndiff;
}

}  // namespace ipcx
