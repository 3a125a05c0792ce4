#pragma once
// Matrix entries in any order, walked in row order or in column order without a sort: every entry
// sits in two treaps over one array, keyed by (row, col) and by (col, row), with hash priorities.
#include <cstdint>
#include <vector>

#include <boost/container/small_vector.hpp>

namespace ppl {

struct MatrixEntry {
  double value = 0.0;
  int row = -1;
  int col = -1;
  int rowLeft = 0;  // links are indices into the entry array; 0 (the sentinel) means none
  int rowRight = 0;
  int colLeft = 0;
  int colRight = 0;
};

class MatrixBuffer {
 public:
  using Stack = boost::container::small_vector<int, 32>;

  int rowRoot = 0;
  int colRoot = 0;
  std::vector<MatrixEntry> entries{MatrixEntry{}};  // entry 0 is the sentinel

  bool empty() const { return entries.size() <= 1; }
  int size() const { return static_cast<int>(entries.size()) - 1; }

  void addEntry(int row, int col, const double& value) {
    const int k = static_cast<int>(entries.size());
    entries.push_back(MatrixEntry{value, row, col, 0, 0, 0, 0});
    insert<true>(k);
    insert<false>(k);
  }

  void clear() {
    entries.resize(1);
    if (entries.empty()) entries.push_back(MatrixEntry{});
    entries[0] = MatrixEntry{};
    rowRoot = 0;
    colRoot = 0;
  }

  // Starts a walk; the walk ends at the sentinel (row -1).
  template <bool RowOrder>
  const MatrixEntry* begin(Stack& stack) const {
    stack.clear();
    stack.push_back(0);
    pushLeft<RowOrder>(stack, RowOrder ? rowRoot : colRoot);
    return &entries[stack.back()];
  }
  template <bool RowOrder>
  const MatrixEntry* next(Stack& stack) const {
    const int k = stack.back();
    stack.pop_back();
    pushLeft<RowOrder>(stack, RowOrder ? entries[k].rowRight : entries[k].colRight);
    return &entries[stack.back()];
  }
  const MatrixEntry* end() const { return &entries[0]; }

  // The buffered value of entry (row, col), or nullptr; the last one added wins.
  const double* find(int row, int col) const {
    int t = rowRoot;
    const double* found = nullptr;
    while (t != 0) {
      const MatrixEntry& e = entries[t];
      if (row < e.row || (row == e.row && col < e.col)) {
        t = e.rowLeft;
      } else {
        if (row == e.row && col == e.col) found = &e.value;
        t = e.rowRight;
      }
    }
    return found;
  }

 private:
  static uint32_t priority(int a, int b) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ULL) >> 32);
  }
  template <bool RowOrder>
  uint32_t prio(int k) const {
    const MatrixEntry& e = entries[k];
    return RowOrder ? priority(e.row, e.col) : priority(e.col, e.row);
  }
  // key(a) < key(b) in the order of the tree.
  template <bool RowOrder>
  bool less(int a, int b) const {
    const MatrixEntry& x = entries[a];
    const MatrixEntry& y = entries[b];
    if (RowOrder) return x.row < y.row || (x.row == y.row && x.col < y.col);
    return x.col < y.col || (x.col == y.col && x.row < y.row);
  }
  template <bool RowOrder>
  int& left(int k) {
    return RowOrder ? entries[k].rowLeft : entries[k].colLeft;
  }
  template <bool RowOrder>
  int& right(int k) {
    return RowOrder ? entries[k].rowRight : entries[k].colRight;
  }
  template <bool RowOrder>
  void pushLeft(Stack& stack, int t) const {
    while (t != 0) {
      stack.push_back(t);
      t = RowOrder ? entries[t].rowLeft : entries[t].colLeft;
    }
  }

  template <bool RowOrder>
  void insert(int k) {
    int* cell = RowOrder ? &rowRoot : &colRoot;
    const uint32_t pk = prio<RowOrder>(k);
    while (true) {
      const int t = *cell;
      if (t == 0) {
        *cell = k;
        return;
      }
      if (prio<RowOrder>(t) < pk) {
        // Split the subtree at t by key(k): keys <= key(k) to the left of k, greater ones to the right.
        *cell = k;
        int* l = &left<RowOrder>(k);
        int* r = &right<RowOrder>(k);
        int n = t;
        while (n != 0) {
          if (less<RowOrder>(k, n)) {
            *r = n;
            r = &left<RowOrder>(n);
            n = *r;
          } else {
            *l = n;
            l = &right<RowOrder>(n);
            n = *l;
          }
        }
        *l = 0;
        *r = 0;
        return;
      }
      cell = less<RowOrder>(k, t) ? &left<RowOrder>(t) : &right<RowOrder>(t);
    }
  }
};

}  // namespace ppl
