#pragma once
// Rows of (index, value) entries in two parallel slot arrays, with free slots between the rows so
// that a row can grow in place. The constraint matrix keeps one storage row-wise and one column-wise.
#include <cstdint>
#include <cstring>
#include <vector>

namespace ppl {

struct IndexRange {
  int start = -1;  // first slot of the row
  int end = -1;    // one past its last slot
};

// A non-owning view of one row; valid until the storage changes.
struct SparseVectorView {
  const double* values = nullptr;
  const int* indices = nullptr;
  int length = 0;
  const double* getValues() const { return values; }
  const int* getIndices() const { return indices; }
  int getLength() const { return length; }
};

class SparseStorage {
 public:
  // Slot arrays, slotCount entries each; ranges has rowCount + 1 entries, the last one the sentinel
  // {slotCount, slotCount}. Rows lie in slot order; a row's entries ascend strictly by index.
  std::vector<double> values;
  std::vector<IndexRange> ranges;
  std::vector<int> indices;
  int rowCount = 0;
  int colCount = 0;   // range of the indices
  int nonzeros = 0;   // entries in all rows
  int slotCount = 0;
  double spareFactor = 2.0;
  int spareMinimum = 4;

  SparseStorage() = default;
  // slotCount = rowCount * spareMinimum + int(nonzeros * spareFactor); the rows are left to the filler.
  SparseStorage(int rowCount, int colCount, int nonzeros, double spareFactor, int spareMinimum);

  SparseVectorView getRow(int r) const {
    const IndexRange& g = ranges[r];
    return {values.data() + g.start, indices.data() + g.start, g.end - g.start};
  }
  int rowLength(int r) const { return ranges[r].end - ranges[r].start; }
  int freeSpace(int r) const { return ranges[r + 1].start - ranges[r].end; }

  // Drops rows with rowSize -1 and columns with a negative colSize (their entries must be gone),
  // renumbers the indices and keeps at most int(n * spareFactor) + spareMinimum slots per row.
  // Returns the column mapping (new index or -1).
  std::vector<int> compress(const std::vector<int>& rowSize, const std::vector<int>& colSize, bool full);

  // Makes room after each listed row (increasing order) for requiredSpace[k] more entries by moving
  // neighbouring rows, at most maxShift entries per listed row. False when some row could not get it.
  bool shiftRows(const int* rows, int count, int maxShift, const std::vector<int>& requiredSpace);

  // Merges entries first..last-1 of a list sorted by index into the row; the merged row must fit
  // into the row's extent. onChange(row, index, old, new) runs before the row is written back.
  template <class IndexOf, class ValueOf, class Combine, class OnChange>
  int changeRow(int row, int first, int last, IndexOf&& indexOf, ValueOf&& valueOf, Combine&& combine,
                OnChange&& onChange, std::vector<double>& valueBuffer, std::vector<int>& indexBuffer) {
    const int start = ranges[row].start;
    const int end = ranges[row].end;
    valueBuffer.reserve(static_cast<size_t>(end - start + last - first));
    indexBuffer.reserve(static_cast<size_t>(end - start + last - first));
    int p = start;
    int i = first;
    while (p < end && i < last) {
      const int a = indices[p];
      const int b = indexOf(i);
      if (a == b) {
        const double merged = combine(values[p], valueOf(i));
        onChange(row, a, values[p], merged);
        if (merged != 0) {
          valueBuffer.push_back(merged);
          indexBuffer.push_back(a);
        }
        ++p;
        ++i;
      } else if (a < b) {
        valueBuffer.push_back(values[p]);
        indexBuffer.push_back(a);
        ++p;
      } else {
        const double v = valueOf(i);
        onChange(row, b, 0.0, v);
        valueBuffer.push_back(v);
        indexBuffer.push_back(b);
        ++i;
      }
    }
    for (; p < end; ++p) {
      valueBuffer.push_back(values[p]);
      indexBuffer.push_back(indices[p]);
    }
    for (; i < last; ++i) {
      const double v = valueOf(i);
      onChange(row, indexOf(i), 0.0, v);
      valueBuffer.push_back(v);
      indexBuffer.push_back(indexOf(i));
    }
    const int n = static_cast<int>(valueBuffer.size());
    nonzeros += n - (end - start);
    if (n > 0) {
      std::memcpy(values.data() + start, valueBuffer.data(), sizeof(double) * static_cast<size_t>(n));
      std::memcpy(indices.data() + start, indexBuffer.data(), sizeof(int) * static_cast<size_t>(n));
    }
    ranges[row].end = start + n;
    valueBuffer.clear();
    indexBuffer.clear();
    return n;
  }

 private:
  void moveRow(int r, int newStart);
};

}  // namespace ppl
