// Coefficient changes, row and column deletion and compression of the constraint matrix; both
// storages, the sizes and the row activities stay consistent with each other.
#include <algorithm>

#include <oneapi/tbb/parallel_invoke.h>

#include "presolve/problem.hpp"

namespace ppl {

// Sets one entry in both storages and adjusts the activity of its row. A false result means that
// nothing was changed, so the caller can make room and try again. The line indices must be
// ascending, since both the lookup and the merge use a binary search.
bool ConstraintMatrix::change_coefficient(const Num& num, int row, int col, double value,
                                          const VariableDomains& domains, std::vector<int>& indexBuffer,
                                          std::vector<double>& valueBuffer, std::vector<int>& changedActivities,
                                          std::vector<RowActivity>& activities, int round) {
  // Both storages are tested before the first write, so a full column cannot leave the row already
  // changed. The test applies to replacing and removing too, although only an insertion uses up a
  // slot.
  if (rowStorage.freeSpace(row) == 0 || columnStorage.freeSpace(col) == 0) return false;
  const SparseVectorView rv = rowStorage.getRow(row);
  const int* pos = std::lower_bound(rv.indices, rv.indices + rv.length, col);
  const bool present = pos != rv.indices + rv.length && *pos == col;
  const double old = present ? rv.values[pos - rv.indices] : 0.0;
  RecordActivityChange record{changedActivities, round};
  // This has to run before the merges: rv points into the row storage, and the update needs the
  // row as it was, together with the old coefficient.
  update_activity_after_coeffchange(domains.lowerBounds[col], domains.upperBounds[col], domains.columnFlags[col], old,
                                    value, activities[row], rv.length, rv.indices, rv.values, domains.lowerBounds,
                                    domains.upperBounds, domains.columnFlags, num,
                                    [&](ActivityChange, RowActivity& a) { record(a, row); });
  // Replaces, removes or inserts one entry of a line and returns the new length of the line.
  // Inserting 7 into the indices 2, 5, 9 gives p at the 9, which moves one slot right, and the
  // result is 4. That shift writes to the slot at the old end, hence the free space test above.
  auto mergeOne = [&](SparseStorage& st, int line, int index, double v) {
    double* vals = st.values.data();
    int* idx = st.indices.data();
    const int s = st.ranges[line].start;
    const int e = st.ranges[line].end;
    int p = static_cast<int>(std::lower_bound(idx + s, idx + e, index) - idx);
    if (p < e && idx[p] == index) {
      if (v != 0.0) {
        vals[p] = v;
        return e - s;
      }
      // Closing the gap keeps the line contiguous and sorted; the slot given up at the end becomes
      // spare room of the line.
      std::memmove(vals + p, vals + p + 1, sizeof(double) * static_cast<size_t>(e - p - 1));
      std::memmove(idx + p, idx + p + 1, sizeof(int) * static_cast<size_t>(e - p - 1));
      st.ranges[line].end = e - 1;
      --st.nonzeros;
      return e - s - 1;
    }
    std::memmove(vals + p + 1, vals + p, sizeof(double) * static_cast<size_t>(e - p));
    std::memmove(idx + p + 1, idx + p, sizeof(int) * static_cast<size_t>(e - p));
    vals[p] = v;
    idx[p] = index;
    st.ranges[line].end = e + 1;
    ++st.nonzeros;
    return e - s + 1;
  };
  (void)indexBuffer;
  (void)valueBuffer;
  // The same merge runs with row and column swapped, so both storages hold the same entry and the
  // size arrays match the ranges.
  rowSizes[row] = mergeOne(rowStorage, row, col, value);
  columnSizes[col] = mergeOne(columnStorage, col, row, value);
  return true;
}

// Applies a buffer of changes to existing entries, once per storage. A buffered entry must be
// present in the matrix: the search for a missing one runs to the end of its line, and the later
// changes of that line would then find nothing. The singleton and empty lists are appended to, not
// cleared.
void ConstraintMatrix::changeCoefficientsImpl(const MatrixBuffer& buffer, std::vector<int>& singletonRows,
                                              std::vector<int>& singletonCols, std::vector<int>& emptyCols,
                                              std::vector<RowActivity>& activities, void* context,
                                              CoefficientCallback onChange) {
  // Walks the buffer grouped by row with ascending columns, so one forward scan of each row serves
  // all its changes. Setting column 4 to 0 and column 8 to 3 in a row with columns 1, 4, 6, 8
  // removes the 4, moves the 6 one slot left and writes the 8 behind it: 1, 6, 8.
  auto rowPass = [&]() {
    MatrixBuffer::Stack stack;
    const MatrixEntry* e = buffer.begin<true>(stack);
    SparseStorage& st = rowStorage;
    while (e != buffer.end()) {
      const int r = e->row;
      double* vals = st.values.data();
      int* idx = st.indices.data();
      const int end = st.ranges[r].end;
      int pos = st.ranges[r].start;
      int removed = 0;
      while (e != buffer.end() && e->row == r) {
        const MatrixEntry* nx = buffer.next<true>(stack);
        // Of several buffered values for one entry the last one added counts.
        if (nx != buffer.end() && nx->row == r && nx->col == e->col) {
          e = nx;
          continue;
        }
        const int c = e->col;
        // Entries passed over move left by the number of removals so far; before the first removal
        // they are already in place.
        while (pos < end && idx[pos] != c) {
          if (removed > 0) {
            vals[pos - removed] = vals[pos];
            idx[pos - removed] = idx[pos];
          }
          ++pos;
        }
        if (pos < end) {
          // Called before the slot is overwritten, because the callback receives the old value as
          // well as the new one. The column pass does not call it, so a change is reported once.
          onChange(context, r, c, vals[pos], e->value);
          if (e->value == 0.0) {
            ++removed;
          } else {
            vals[pos - removed] = e->value;
            idx[pos - removed] = c;
          }
          ++pos;
        }
        e = nx;
      }
      if (removed > 0) {
        // The scan stopped at the last change, so the rest of the row still has to move over the
        // gaps.
        for (; pos < end; ++pos) {
          vals[pos - removed] = vals[pos];
          idx[pos - removed] = idx[pos];
        }
        st.ranges[r].end = end - removed;
        st.nonzeros -= removed;
      }
      const int len = st.ranges[r].end - st.ranges[r].start;
      // rowSizes still holds the length from before the pass, so a row is reported as a singleton
      // only when it has just shrunk to one entry, not when a value merely changed.
      if (len != rowSizes[r]) {
        if (len == 0) {
          activities[r].minActivity = 0.0;
          activities[r].maxActivity = 0.0;
        } else if (len == 1) {
          singletonRows.push_back(r);
        }
        rowSizes[r] = len;
      }
    }
  };
  // Mirrors the row pass in column order, with its own stack for walking the shared buffer. Unlike
  // rows, columns that became empty are collected in a list.
  auto columnPass = [&]() {
    MatrixBuffer::Stack stack;
    const MatrixEntry* e = buffer.begin<false>(stack);
    SparseStorage& st = columnStorage;
    while (e != buffer.end()) {
      const int c = e->col;
      double* vals = st.values.data();
      int* idx = st.indices.data();
      const int end = st.ranges[c].end;
      int pos = st.ranges[c].start;
      int removed = 0;
      while (e != buffer.end() && e->col == c) {
        const MatrixEntry* nx = buffer.next<false>(stack);
        if (nx != buffer.end() && nx->col == c && nx->row == e->row) {
          e = nx;
          continue;
        }
        const int r = e->row;
        while (pos < end && idx[pos] != r) {
          if (removed > 0) {
            vals[pos - removed] = vals[pos];
            idx[pos - removed] = idx[pos];
          }
          ++pos;
        }
        if (pos < end) {
          if (e->value == 0.0) {
            ++removed;
          } else {
            vals[pos - removed] = e->value;
            idx[pos - removed] = r;
          }
          ++pos;
        }
        e = nx;
      }
      if (removed > 0) {
        for (; pos < end; ++pos) {
          vals[pos - removed] = vals[pos];
          idx[pos - removed] = idx[pos];
        }
        st.ranges[c].end = end - removed;
        st.nonzeros -= removed;
      }
      const int len = st.ranges[c].end - st.ranges[c].start;
      if (len != columnSizes[c]) {
        if (len == 0) emptyCols.push_back(c);
        else if (len == 1) singletonCols.push_back(c);
        columnSizes[c] = len;
      }
    }
  };
  // The passes can run at the same time because they only read the buffer and write to separate
  // storages, sizes and lists. The callback runs inside the row pass, so it must not touch what
  // the column pass writes.
  oneapi::tbb::parallel_invoke(rowPass, columnPass);
}

// Removes the listed rows and columns from both storages in three phases. Each phase ends before
// the next begins, since phase 2 relies on all the -1 marks and phase 3 on the final sizes. A row
// may be listed only once and must not be deleted already, or its size of -1 would be subtracted
// from the nonzero count.
void ConstraintMatrix::deleteRowsAndCols(std::vector<int>& deletedRows, std::vector<int>& deletedCols,
                                         std::vector<RowActivity>& activities, std::vector<int>& singletonRows,
                                         std::vector<int>& singletonCols, std::vector<int>& emptyCols) {
  if (deletedRows.empty() && deletedCols.empty()) return;
  // Phase 1: mark.
  oneapi::tbb::parallel_invoke(
      [&]() {
        for (int c : deletedCols) columnSizes[c] = -1;
      },
      [&]() {
        for (int r : deletedRows) {
          // The size must be read before the mark replaces it. It still counts the entries in
          // deleted columns, so the whole row leaves the count here.
          rowStorage.nonzeros -= rowSizes[r];
          rowSizes[r] = -1;
        }
      });
  // Phase 2: unlink.
  oneapi::tbb::parallel_invoke(
      [&]() {
        // Each branch lowers the sizes of the other dimension: deleted columns shorten rows,
        // deleted rows shorten columns. The branches therefore write to different arrays, and
        // lines marked -1 are skipped so that the mark survives.
        for (int c : deletedCols) {
          const SparseVectorView col = columnStorage.getRow(c);
          for (int k = 0; k < col.length; ++k)
            if (rowSizes[col.indices[k]] != -1) --rowSizes[col.indices[k]];
          // The empty range is placed at the start of the next line, which keeps the starts
          // ascending. It also means that ranges needs one entry behind the last line.
          const int next = columnStorage.ranges[c + 1].start;
          columnStorage.ranges[c] = {next, next};
        }
      },
      [&]() {
        for (int r : deletedRows) {
          const SparseVectorView row = rowStorage.getRow(r);
          for (int k = 0; k < row.length; ++k)
            if (columnSizes[row.indices[k]] != -1) --columnSizes[row.indices[k]];
          const int next = rowStorage.ranges[r + 1].start;
          rowStorage.ranges[r] = {next, next};
          leftSides[r] = 0.0;
          rightSides[r] = 0.0;
          activities[r].minActivity = 0.0;
          activities[r].maxActivity = 0.0;
          activities[r].minInfiniteCount = 0;
          activities[r].maxInfiniteCount = 0;
        }
      });
  // Phase 3: compact the lines that lost entries.
  oneapi::tbb::parallel_invoke(
      [&]() {
        SparseStorage& st = columnStorage;
        const int n = st.rowCount;
        for (int c = 0; c < n; ++c) {
          const int size = columnSizes[c];
          if (size == -1) continue;
          IndexRange& g = st.ranges[c];
          // A size equal to the range length means that no entry was lost. This also keeps lines
          // that were already empty or singletons from being reported again.
          if (size == g.end - g.start) continue;
          if (size == 0) {
            emptyCols.push_back(c);
            const int next = st.ranges[c + 1].start;
            g = {next, next};
            continue;
          }
          if (size == 1) singletonCols.push_back(c);
          int out = g.start;
          for (int p = g.start; p < g.end; ++p) {
            // The mark in the other size array tells which entries are gone; the survivors keep
            // their order, so the line stays sorted.
            if (rowSizes[st.indices[p]] == -1) continue;
            st.values[out] = st.values[p];
            st.indices[out] = st.indices[p];
            ++out;
          }
          g.end = g.start + size;
        }
      },
      [&]() {
        SparseStorage& st = rowStorage;
        const int m = st.rowCount;
        for (int r = 0; r < m; ++r) {
          const int size = rowSizes[r];
          if (size == -1) continue;
          IndexRange& g = st.ranges[r];
          if (size == g.end - g.start) continue;
          if (size == 0) {
            activities[r].minActivity = 0.0;
            activities[r].maxActivity = 0.0;
          } else if (size == 1) {
            singletonRows.push_back(r);
          }
          int out = g.start;
          for (int p = g.start; p < g.end; ++p) {
            if (columnSizes[st.indices[p]] == -1) continue;
            st.values[out] = st.values[p];
            st.indices[out] = st.indices[p];
            ++out;
          }
          // Must come before the end is moved, as it needs the old end. Only entries of live rows
          // in deleted columns are subtracted here, so an entry whose row and column are both
          // deleted is counted once, in phase 1.
          st.nonzeros -= g.end - out;
          g.end = g.start + size;
        }
      });
  // The column branches did not keep a count; both storages hold the same entries, so the row
  // count is valid for both.
  columnStorage.nonzeros = rowStorage.nonzeros;
  deletedRows.clear();
  deletedCols.clear();
}

// Compresses both storages and then the arrays kept per row and per column. It returns the row map
// first and the column map second, for renumbering data held elsewhere; row activities, for
// example, are not touched here.
std::pair<std::vector<int>, std::vector<int>> ConstraintMatrix::compress(bool full) {
  std::vector<int> rowMap;
  std::vector<int> colMap;
  // Both calls are given both size arrays, so those arrays may be compressed only after the two
  // calls have finished.
  oneapi::tbb::parallel_invoke([&]() { rowMap = columnStorage.compress(columnSizes, rowSizes, full); },
                               [&]() { colMap = rowStorage.compress(rowSizes, columnSizes, full); });
  auto shrink = [full](auto& v) {
    if (full) v.shrink_to_fit();
  };
  // The tasks share the maps for reading and each changes a different vector; the maps are moved
  // out only after all tasks are done.
  oneapi::tbb::parallel_invoke(
      [&]() {
        compress_vector(colMap, columnSizes);
        shrink(columnSizes);
      },
      [&]() {
        compress_vector(rowMap, rowSizes);
        shrink(rowSizes);
      },
      [&]() {
        compress_vector(rowMap, leftSides);
        shrink(leftSides);
      },
      [&]() {
        compress_vector(rowMap, rightSides);
        shrink(rightSides);
      },
      [&]() {
        compress_vector(rowMap, rowFlags);
        shrink(rowFlags);
      });
  return {std::move(rowMap), std::move(colMap)};
}

}  // namespace ppl
