/*
 * Sorts arrays with heaps, optionally moving an index array along, and checks or sorts index sets.
 * Heaps are 1-based: data sits in v[1] to v[n], the children of i are 2i and 2i + 1, and slot 0 is
 * not sorted. The max-heap routines give ascending order, while the bounded min-heap collects the
 * largest values and sorts them descending. In the bounded heap ix[0] == 1 marks a built heap.
 */
#include "vavo/util/HgSort.hpp"

#include <limits>
#include <utility>

namespace vavo {

namespace {

template <typename K>
void siftDown(K* v, int* ix, int i, int n) {
  // The key is held aside while larger children move up. The hole is always j / 2, also after j++
  // picks the right child: {1, 5, 7} becomes {7, 5, 1}.
  const K key = v[i];
  const int companion = ix ? ix[i] : 0;
  int j = 2 * i;
  while (j <= n) {
    if (j < n && v[j + 1] > v[j]) j++;
    if (key > v[j]) break;  // an equal key lets the child move up
    v[j / 2] = v[j];
    if (ix) ix[j / 2] = ix[j];
    j *= 2;
  }
  v[j / 2] = key;
  if (ix) ix[j / 2] = companion;
}

template <typename K>
void build(K* v, int* ix, int n) {
  // Nodes past n / 2 are leaves, and going backwards ensures both subtrees are heaps before their
  // parent is sifted.
  for (int i = n / 2; i >= 1; i--) siftDown(v, ix, i, n);
}

template <typename K>
void sortHeap(K* v, int* ix, int n) {
  // Needs a built max-heap. The largest value goes to slot i, and the shorter heap leaves it in
  // place.
  for (int i = n; i >= 2; i--) {
    std::swap(v[1], v[i]);
    if (ix) std::swap(ix[1], ix[i]);
    siftDown(v, ix, 1, i - 1);
  }
}

// Min-heap sift of the bounded heap: the smaller child moves up.
void minSiftDown(std::vector<double>& v, std::vector<int>& ix, int i, int n) {
  const double value = v[i];
  const int index = ix[i];
  int j = 2 * i;
  while (j <= n) {
    if (j < n && v[j] > v[j + 1]) j++;
    if (!(value > v[j])) break;
    v[i] = v[j];
    ix[i] = ix[j];
    i = j;
    j = 2 * i;
  }
  v[i] = value;
  ix[i] = index;
}

}  // namespace

void maxHeapify(int* v, int i, int n) { siftDown<int>(v, nullptr, i, n); }
void buildMaxheap(int* v, int n) { build<int>(v, nullptr, n); }
// Expects a heap already built, whereas maxheapsort below builds it first.
void maxHeapsort(int* v, int n) { sortHeap<int>(v, nullptr, n); }
void maxheapsort(int* v, int n) {
  build<int>(v, nullptr, n);
  sortHeap<int>(v, nullptr, n);
}
void maxHeapify(int* v, int* ix, int i, int n) { siftDown<int>(v, ix, i, n); }
void buildMaxheap(int* v, int* ix, int n) { build<int>(v, ix, n); }
void maxHeapsort(int* v, int* ix, int n) { sortHeap<int>(v, ix, n); }
void maxheapsort(int* v, int* ix, int n) {
  build<int>(v, ix, n);
  sortHeap<int>(v, ix, n);
}
void maxHeapify(double* v, int* ix, int i, int n) { siftDown<double>(v, ix, i, n); }
void buildMaxheap(double* v, int* ix, int n) { build<double>(v, ix, n); }
void maxHeapsort(double* v, int* ix, int n) { sortHeap<double>(v, ix, n); }
void maxheapsort(double* v, int* ix, int n) {
  build<double>(v, ix, n);
  sortHeap<double>(v, ix, n);
}

// Keeps the mx_n largest values with the smallest at v[1]; the vectors need mx_n + 1 slots. A full
// heap {2, 5, 4} ignores 1 or 2, while 3 replaces the 2.
void addToDecreasingHeap(int& n, int mx_n, std::vector<double>& v, std::vector<int>& ix, double value, int index) {
  if (n < mx_n) {
    n++;
    int cd = n;
    while (cd > 1) {
      const int pa = cd / 2;
      if (!(v[pa] > value)) break;
      v[cd] = v[pa];
      ix[cd] = ix[pa];
      cd = pa;
    }
    v[cd] = value;
    ix[cd] = index;
  } else if (value > v[1]) {
    v[1] = value;
    ix[1] = index;
    minSiftDown(v, ix, 1, n);
  }
  ix[0] = 1;
}

void sortDecreasingHeap(int n, std::vector<double>& v, std::vector<int>& ix) {
  if (n < 2) return;
  if (ix[0] != 1)
    for (int i = n / 2; i >= 1; i--) minSiftDown(v, ix, i, n);
  // Moving the smallest to the back each time leaves descending order: {2, 5, 4} ends as {5, 4,
  // 2}.
  for (int last = n; last >= 2; last--) {
    std::swap(v[1], v[last]);
    std::swap(ix[1], ix[last]);
    minSiftDown(v, ix, 1, last - 1);
  }
}

bool increasingSetOk(const std::vector<int>& set, int lower, int upper, bool strict) {
  const bool bounded = lower <= upper;
  // One below lower, so that a first entry equal to lower passes the strict test.
  int previous = bounded ? (strict ? lower - 1 : lower) : -std::numeric_limits<int>::max();
  for (int entry : set) {
    if (strict ? entry <= previous : entry < previous) return false;
    if (bounded && entry > upper) return false;
    previous = entry;
  }
  return true;
}

bool increasingSetOk(const std::vector<double>& set, double lower, double upper, bool strict) {
  const bool bounded = lower <= upper;
  double previous = -kHgInf;
  if (bounded) {
    previous = lower;
    // Nudges the start just below lower for the same reason; the factor depends on the sign, and
    // zero needs an offset.
    if (strict) previous = lower < 0 ? lower * 1.00000000000001 : lower > 0 ? lower * 0.99999999999999 : -1e-14;
  }
  for (double entry : set) {
    if (strict ? entry <= previous : entry < previous) return false;
    if (bounded && entry > upper) return false;
    previous = entry;
  }
  return true;
}

// Set {5, 2, 9} with d0 {50, 20, 90} gives {2, 5, 9} and s0 {20, 50, 90}. Outputs must not overlap
// inputs, which are still read while outputs are written. A null input is skipped.
void sortSetData(int n, std::vector<int>& set, const double* d0, const double* d1, const double* d2, double* s0,
                 double* s1, double* s2) {
  if (n <= 0) return;
  std::vector<int> keys(n + 1), pos(n + 1);
  for (int k = 0; k < n; k++) {
    keys[k + 1] = set[k];
    // Remembers the original 0-based place, which the sort carries along with its key.
    pos[k + 1] = k;
  }
  maxheapsort(keys.data(), pos.data(), n);
  for (int k = 0; k < n; k++) {
    set[k] = keys[k + 1];
    if (d0) s0[k] = d0[pos[k + 1]];
    if (d1) s1[k] = d1[pos[k + 1]];
    if (d2) s2[k] = d2[pos[k + 1]];
  }
}

void sortSetData(int n, std::vector<int>& set, const HgVarType* data, HgVarType* sorted) {
  if (n <= 0) return;
  std::vector<int> keys(n + 1), pos(n + 1);
  for (int k = 0; k < n; k++) {
    keys[k + 1] = set[k];
    pos[k + 1] = k;
  }
  maxheapsort(keys.data(), pos.data(), n);
  for (int k = 0; k < n; k++) {
    set[k] = keys[k + 1];
    if (data) sorted[k] = data[pos[k + 1]];
  }
}

}  // namespace vavo
