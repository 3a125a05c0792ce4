/*
 * Declares a SAT solver's state and interface, and defines the storage and ordering structures it
 * runs on. Literals are small integers that index the watcher lists directly, and clauses are
 * records in one word arena, named by 32-bit offsets so that the arena can move. Assigning a
 * literal updates the assignment, the variable's reason and level, and the trail together, while a
 * heap ranks variables by activity. Watcher removal is lazy: a clause gets mark 1, its lists are
 * smudged, and cleanAll later drops the watchers, so that pass must run while the marked record
 * can still be read in the arena.
 */
#pragma once
// glu: a compact CDCL SAT core (LBD restarts, clause arena, blocker watches)
// serving the satisfiability operations of the expression library.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace glu {

using Lit = int32_t;  // 2*var + sign, sign 1 = negated
using lbool = uint8_t;  // 0 true, 1 false, 2 undefined
using CRef = uint32_t;  // word offset into the clause arena

// Equals mkLit(-1), so it lies outside the codes of real variables, which start at 0. It must not
// be used as an index.
constexpr Lit lit_Undef = -2;
constexpr lbool l_True = 0;
constexpr lbool l_False = 1;
constexpr lbool l_Undef = 2;
// No allocation of at least one word can return this offset: alloc keeps offset plus length within
// 32 bits, so the highest possible start is 0xFFFFFFFE.
constexpr CRef CRef_Undef = 0xFFFFFFFFu;

// The two literals of a variable are neighbours, so negation flips bit 0 alone. Variable 3 gives 6
// for the positive literal and 7 for the negated one; var maps both back to 3.
inline Lit mkLit(int var, bool sign = false) { return var + var + static_cast<int>(sign); }
inline int var(Lit p) { return p >> 1; }
inline bool sign(Lit p) { return p & 1; }
inline Lit neg(Lit p) { return p ^ 1; }

// Called on both size overflow and a failed realloc. It does not return, so callers go on without
// an error path of their own.
[[noreturn]] void xrealloc();

// Growable array of trivially copyable elements on realloc'd storage.
template <class T>
class vec {
  // Elements are moved by realloc and copied by memcpy as raw bytes, and no element destructor
  // runs. A type that owns something or points into itself would break here.
  static_assert(std::is_trivially_copyable_v<T>, "glu::vec holds plain data only");

 public:
  vec() = default;
  ~vec() { std::free(data); }
  vec(const vec& o) { copy_from(o); }
  vec(vec&& o) noexcept : data(o.data), sz(o.sz), cap(o.cap) {
    o.data = nullptr;
    o.sz = o.cap = 0;
  }
  vec& operator=(const vec& o) {
    if (this != &o) {
      sz = 0;
      copy_from(o);
    }
    return *this;
  }
  // Swapping hands the old buffer to the source, which frees it when it is destroyed.
  vec& operator=(vec&& o) noexcept {
    std::swap(data, o.data);
    std::swap(sz, o.sz);
    std::swap(cap, o.cap);
    return *this;
  }

  uint64_t size() const { return sz; }
  uint64_t capacity() const { return cap; }
  bool empty() const { return sz == 0; }
  T& operator[](uint64_t i) { return data[i]; }
  const T& operator[](uint64_t i) const { return data[i]; }
  T& last() { return data[sz - 1]; }
  const T& last() const { return data[sz - 1]; }
  T* begin() { return data; }
  T* end() { return data + sz; }
  const T* begin() const { return data; }
  const T* end() const { return data + sz; }

  // Grows by the larger of the shortfall rounded up to even and about half the present capacity,
  // so repeated pushes cost amortised constant time. Pushing one at a time from empty gives
  // capacities 2, 4, 8, 14. Any growth may move the storage, which invalidates pointers and
  // references to elements.
  void reserve(uint64_t min) {
    if (cap >= min) return;
    const uint64_t a = (min - cap + 1) & ~uint64_t{1};
    const uint64_t b = (cap / 2 + 2) & ~uint64_t{1};
    const uint64_t add = a > b ? a : b;
    if (add > UINT64_MAX - cap || cap + add > UINT64_MAX / sizeof(T)) xrealloc();
    T* p = static_cast<T*>(std::realloc(static_cast<void*>(data), (cap + add) * sizeof(T)));
    // The member is overwritten only after this test, because a failed realloc leaves the old
    // block allocated and the vector must still own it.
    if (p == nullptr) xrealloc();
    data = p;
    cap += add;
  }
  void push(const T& x) {
    if (sz == cap) reserve(sz + 1);
    data[sz++] = x;
  }
  // Leaves the new slot with whatever bytes the storage held, so the caller has to write it before
  // reading it.
  void push_() {
    if (sz == cap) reserve(sz + 1);
    ++sz;
  }
  void pop() { --sz; }
  // Takes the number of elements to drop, whereas resize takes the number to keep. Neither checks
  // its argument nor releases storage.
  void shrink(uint64_t n) { sz -= n; }
  void resize(uint64_t n) { sz = n; }  // only to shrink
  // Fills only the new slots and keeps existing values; a target at or below the current size
  // changes nothing.
  void growTo(uint64_t n, const T& x) {
    if (n <= sz) return;
    reserve(n);
    for (uint64_t i = sz; i < n; ++i) data[i] = x;
    sz = n;
  }
  void clear() { sz = 0; }
  void copyTo(vec& o) const {
    o.clear();
    o.reserve(sz);
    if (sz) std::memcpy(static_cast<void*>(o.data), data, sz * sizeof(T));
    o.sz = sz;
  }

 private:
  void copy_from(const vec& o) {
    reserve(o.sz);
    // An empty source may have a null buffer, which memcpy must not be given even for zero bytes.
    if (o.sz) std::memcpy(static_cast<void*>(data), o.data, o.sz * sizeof(T));
    sz = o.sz;
  }
  T* data = nullptr;
  uint64_t sz = 0;
  uint64_t cap = 0;
};

template <class T>
struct LessThan_default {
  bool operator()(T x, T y) const { return x < y; }
};

// Not stable: selection sort up to 15 elements, otherwise quicksort around the middle element.
template <class T, class LessThan>
void sort(T* a, int64_t n, LessThan lt) {
  if (n <= 15) {
    for (int64_t i = 0; i + 1 < n; ++i) {
      int64_t best = i;
      for (int64_t j = i + 1; j < n; ++j)
        if (lt(a[j], a[best])) best = j;
      std::swap(a[i], a[best]);
    }
    return;
  }
  // Held by value because the swaps below can move the middle element while it is still being
  // compared against.
  const T pivot = a[n / 2];
  int64_t i = -1, j = n;
  for (;;) {
    // The scans have no bounds test. They stop at the pivot itself or at an element swapped
    // earlier, which requires lt to be a strict order: a comparison that is true for equal
    // elements would run past the array.
    do ++i;
    while (lt(a[i], pivot));
    do --j;
    while (lt(pivot, a[j]));
    if (i >= j) break;
    std::swap(a[i], a[j]);
  }
  // Everything before i is not greater than the pivot and everything from i on is not less. Both
  // parts are non-empty, so the recursion ends. With 16 equal elements the scans cross at i = 8
  // and the split is 8 and 8.
  sort(a, i, lt);
  sort(a + i, n - i, lt);
}
template <class T, class LessThan>
void sort(vec<T>& v, LessThan lt) {
  sort(v.begin(), static_cast<int64_t>(v.size()), lt);
}

// Word region on realloc'd storage; references are word offsets, freed words only counted.
template <class T>
class RegionAllocator {
 public:
  using Ref = uint32_t;

  RegionAllocator() = default;
  explicit RegionAllocator(uint32_t start_cap) { capacity(start_cap); }
  ~RegionAllocator() { std::free(memory); }
  // A member-wise copy would give two regions the same buffer, and both destructors would free it.
  RegionAllocator(const RegionAllocator&) = delete;
  RegionAllocator& operator=(const RegionAllocator&) = delete;

  // Grows by about 1.625 per step (bit 0 cleared) until min fits; a wrap past 32 bits throws.
  void capacity(uint32_t min) {
    if (cap >= min) return;
    uint32_t c = cap;
    while (c < min) {
      // From an empty region the capacities run 2, 4, 8, 14. The constant 2 is what gets growth
      // started from zero.
      const uint32_t add = ((c >> 1) + (c >> 3) + 2) & ~1u;
      if (add > UINT32_MAX - c) xrealloc();
      c += add;
    }
    auto* p = static_cast<T*>(std::realloc(static_cast<void*>(memory), static_cast<size_t>(c) * sizeof(T)));
    if (p == nullptr) xrealloc();
    memory = p;
    cap = c;
  }
  Ref alloc(uint32_t n) {
    // Tested before the addition below, which would otherwise wrap and hand out words that are
    // already in use.
    if (n > UINT32_MAX - sz) xrealloc();
    // May move the whole region. Offsets stay valid, but raw pointers and Clause views taken
    // earlier do not and must be fetched again.
    capacity(sz + n);
    const Ref r = sz;
    sz += n;
    return r;
  }
  // Nothing is reused: the count only tells how much a compaction into another region could win
  // back.
  void free_(uint32_t n) { wasted_ += n; }
  T* operator[](Ref r) { return memory + r; }
  const T* operator[](Ref r) const { return memory + r; }
  uint32_t size() const { return sz; }
  uint32_t wasted() const { return wasted_; }
  uint32_t capacity() const { return cap; }

  void moveTo(RegionAllocator& to) {
    // The target's old contents are discarded first, so the target must be a different region. The
    // source ends up empty and can be used again, since realloc on null allocates afresh.
    std::free(to.memory);
    to.memory = memory;
    to.sz = sz;
    to.cap = cap;
    to.wasted_ = wasted_;
    memory = nullptr;
    sz = cap = wasted_ = 0;
  }
  // The whole capacity, word for word.
  void copyTo(RegionAllocator& to) const {
    to.capacity(cap);
    if (cap) std::memcpy(static_cast<void*>(to.memory), memory, static_cast<size_t>(cap) * sizeof(T));
    to.sz = sz;
    to.wasted_ = wasted_;
  }

 private:
  T* memory = nullptr;
  uint32_t sz = 0;
  uint32_t cap = 0;
  uint32_t wasted_ = 0;
};

// A clause record inside the arena: three header words, the literals from word 3, the tail
// words (activity of a learnt clause, or the abstraction of a problem clause) and a spare word.
class Clause {
 public:
  // A view that owns nothing: copies of it refer to the same words, and a change through one is
  // seen by all of them.
  explicit Clause(uint32_t* words) : w(words) {}

  static constexpr uint32_t kHeader = 3;
  static constexpr uint32_t kMaxSize = 0x1FFFFFu;  // 21 bits
  // Word 0 holds, from bit 0 up: 2 bits of mark, 1 learnt, 19 of core size, 1 deletable and 2 for
  // the extra-word count. Each setter masks its own field and leaves the others alone.
  uint32_t mark() const { return w[0] & 3u; }
  void mark(uint32_t m) { w[0] = (w[0] & ~3u) | (m & 3u); }
  bool learnt() const { return (w[0] >> 2) & 1u; }
  uint32_t coreSize() const { return (w[0] >> 3) & 0x7FFFFu; }
  void coreSize(uint32_t n) { w[0] = (w[0] & ~(0x7FFFFu << 3)) | ((n & 0x7FFFFu) << 3); }
  bool deletable() const { return (w[0] >> 22) & 1u; }
  void deletable(bool b) { w[0] = (w[0] & ~(1u << 22)) | (uint32_t(b) << 22); }
  uint32_t extraWords() const { return (w[0] >> 23) & 3u; }
  // Word 1 holds the size in bits 0 to 20, then used-in-analysis at 21, relocated at 22, export
  // state at 23 and 24, and one-watched at 25.
  uint32_t size() const { return w[1] & kMaxSize; }
  bool usedInAnalysis() const { return (w[1] >> 21) & 1u; }
  // Stays set until init rewrites the word.
  void setUsedInAnalysis() { w[1] |= 1u << 21; }
  bool relocated() const { return (w[1] >> 22) & 1u; }
  uint32_t relocation() const { return w[kHeader]; }
  // The new offset overwrites the first literal, so the clause must be copied out before this
  // call. Afterwards the old record serves only to redirect other references to the copy; its
  // literals are no longer intact.
  void relocate(uint32_t to) {
    w[kHeader] = to;
    w[1] |= 1u << 22;
  }
  uint32_t exportState() const { return (w[1] >> 23) & 3u; }
  void exportState(uint32_t s) { w[1] = (w[1] & ~(3u << 23)) | ((s & 3u) << 23); }
  bool oneWatched() const { return (w[1] >> 25) & 1u; }
  void oneWatched(bool b) { w[1] = (w[1] & ~(1u << 25)) | (uint32_t(b) << 25); }
  uint32_t lbd() const { return w[2] & 0x1FFFu; }
  // Saturates so the value fits its 13 bits: 4095 is kept, while 5000 is stored as 4096. Very
  // large values therefore compare as equal.
  void lbd(uint32_t l) { w[2] = (w[2] & ~0x1FFFu) | (l > 4095 ? 4096u : l); }
  Lit* lits() { return reinterpret_cast<Lit*>(w + kHeader); }
  const Lit* lits() const { return reinterpret_cast<const Lit*>(w + kHeader); }
  Lit& operator[](uint32_t i) { return lits()[i]; }
  Lit operator[](uint32_t i) const { return lits()[i]; }
  // The position depends on size(), so the word is found only while the stored size is unchanged.
  // It is a real activity only for a learnt clause created with an extra word.
  float& activity() { return *reinterpret_cast<float*>(w + kHeader + size()); }
  float activity() const { return *reinterpret_cast<const float*>(w + kHeader + size()); }
  uint32_t& abstraction() { return w[kHeader + size()]; }
  // Counts 3 header words, the literals, the spare word and the tail word if present. A
  // three-literal clause takes 8 words with a tail and 7 without.
  uint32_t words() const { return 4 + size() + (extraWords() ? 1 : 0); }

  // Writes a fresh header (mark 0, deletable, word-1 flag bits clear, LBD 0) and the literals.
  void init(const Lit* ls, uint32_t n, bool is_learnt, uint32_t extra) {
    w[0] = (uint32_t(is_learnt) << 2) | (1u << 22) | (extra << 23);
    w[1] = n;
    w[2] = 0;
    std::memcpy(static_cast<void*>(w + kHeader), ls, n * sizeof(Lit));
    if (!extra) return;
    if (is_learnt) {
      activity() = 0.0f;
    } else {
      uint32_t abs = 0;
      // Sets one bit per variable modulo 32, so different variables can share a bit. Literals 4
      // and 67 are variables 2 and 33, which set bits 2 and 1 and give 6.
      for (uint32_t i = 0; i < n; ++i) abs |= 1u << (static_cast<uint32_t>(ls[i] >> 1) & 31u);
      abstraction() = abs;
    }
  }

 private:
  uint32_t* w;
};

// The clause arena: a word region whose problem clauses carry a tail word only when
// extraField is set (never, in this system).
class ClauseAllocator : public RegionAllocator<uint32_t> {
 public:
  using RegionAllocator<uint32_t>::RegionAllocator;
  Clause clause(CRef r) { return Clause((*this)[r]); }
  // The cast is needed because the view stores a mutable pointer; the const return type is what
  // limits callers to reading.
  const Clause clause(CRef r) const { return Clause(const_cast<uint32_t*>((*this)[r])); }
  void moveTo(ClauseAllocator& to) {
    to.extraField = extraField;
    RegionAllocator<uint32_t>::moveTo(to);
  }
  void copyTo(ClauseAllocator& to) const {
    to.extraField = extraField;
    RegionAllocator<uint32_t>::copyTo(to);
  }
  bool extraField = false;
};

// One watcher list per literal code, cleaned lazily: smudge marks a list dirty and cleanAll
// drops the watchers that Deleted names from every dirty list.
template <class Idx, class Vec, class Deleted>
class OccLists {
 public:
  explicit OccLists(const Deleted& d) : deleted(d) {}
  // The argument is the highest index needed, not a count. Existing lists and flags are kept, so
  // it can be called again as variables are added.
  void init(const Idx& idx) {
    const auto n = static_cast<size_t>(idx) + 1;
    if (occs.size() < n) occs.resize(n);
    dirty.growTo(n, 0);
  }
  Vec& operator[](const Idx& idx) { return occs[static_cast<size_t>(idx)]; }
  void smudge(const Idx& idx) {
    // The flag keeps an index from being queued twice, however many of its watchers are removed
    // before the next cleaning.
    if (!dirty[static_cast<uint64_t>(idx)]) {
      dirty[static_cast<uint64_t>(idx)] = 1;
      dirties.push(idx);
    }
  }
  void cleanAll() {
    for (const Idx& idx : dirties)
      if (dirty[static_cast<uint64_t>(idx)]) clean(idx);
    dirties.clear();
  }
  // The lists, dirty flags and dirty list of another structure (its predicate stays its own).
  void copyFrom(const OccLists& o) {
    occs = o.occs;
    dirty = o.dirty;
    dirties = o.dirties;
  }

 private:
  // Compacts in place and keeps the survivors in order. The predicate looks at each watcher's
  // clause, so those clauses must still be present in the arena.
  void clean(const Idx& idx) {
    Vec& v = occs[static_cast<size_t>(idx)];
    uint64_t j = 0;
    for (uint64_t i = 0; i < v.size(); ++i)
      if (!deleted(v[i])) v[j++] = v[i];
    v.resize(j);
    dirty[static_cast<uint64_t>(idx)] = 0;
  }
  std::vector<Vec> occs;
  vec<char> dirty;
  vec<Idx> dirties;
  Deleted deleted;
};

// Binary heap of variables with a position index (-1 when absent); Comp(x, y) ranks x first.
template <class Comp>
class Heap {
 public:
  explicit Heap(const Comp& c) : lt(c) {}
  uint64_t size() const { return heap.size(); }
  bool empty() const { return heap.empty(); }
  // A negative variable converts to a huge unsigned value and is reported as absent.
  bool inHeap(int n) const {
    return static_cast<uint64_t>(n) < indices.size() && indices[static_cast<uint64_t>(n)] >= 0;
  }
  int operator[](uint64_t i) const { return heap[i]; }
  // For a variable already in the heap whose rank has improved. It only moves entries towards the
  // root, so a worsened rank would not be repaired.
  void decrease(int n) { percolateUp(indices[static_cast<uint64_t>(n)]); }
  // The variable must not be in the heap already: a second entry would share the single index slot
  // and corrupt later moves.
  void insert(int n) {
    indices.growTo(static_cast<uint64_t>(n) + 1, -1);
    indices[static_cast<uint64_t>(n)] = static_cast<int>(heap.size());
    heap.push(n);
    percolateUp(indices[static_cast<uint64_t>(n)]);
  }
  int removeMin() {
    const int x = heap[0];
    heap[0] = heap.last();
    // This must come before the next line. When the heap holds one element, the last and the first
    // are the same variable, and -1 has to be the value that remains. The heap must not be empty
    // on entry.
    indices[static_cast<uint64_t>(heap[0])] = 0;
    indices[static_cast<uint64_t>(x)] = -1;
    heap.pop();
    if (heap.size() > 1) percolateDown(0);
    return x;
  }
  void build(const vec<int>& ns) {
    for (int v : heap) indices[static_cast<uint64_t>(v)] = -1;
    heap.clear();
    for (uint64_t i = 0; i < ns.size(); ++i) {
      indices.growTo(static_cast<uint64_t>(ns[i]) + 1, -1);
      indices[static_cast<uint64_t>(ns[i])] = static_cast<int>(i);
      heap.push(ns[i]);
    }
    // Starts at the last node that has a child and works back to the root. With 5 elements that is
    // position 1, then 0. Each variable may occur once in ns, as it has one index slot.
    for (int i = static_cast<int>(heap.size()) / 2 - 1; i >= 0; --i) percolateDown(i);
  }
  // The heap and index of another heap (its comparator stays its own).
  void copyFrom(const Heap& o) {
    heap = o.heap;
    indices = o.indices;
  }

 private:
  void percolateUp(int i) {
    const int x = heap[static_cast<uint64_t>(i)];
    // Parents slide down into the gap and x is written once at the end, instead of swapping at
    // each level. The index is updated with every move so both arrays agree.
    while (i > 0) {
      const int parent = (i - 1) >> 1;
      const int p = heap[static_cast<uint64_t>(parent)];
      if (!lt(x, p)) break;
      heap[static_cast<uint64_t>(i)] = p;
      indices[static_cast<uint64_t>(p)] = i;
      i = parent;
    }
    heap[static_cast<uint64_t>(i)] = x;
    indices[static_cast<uint64_t>(x)] = i;
  }
  void percolateDown(int i) {
    const int x = heap[static_cast<uint64_t>(i)];
    const int n = static_cast<int>(heap.size());
    while (2 * i + 1 < n) {
      int child = 2 * i + 1;
      if (child + 1 < n && lt(heap[static_cast<uint64_t>(child) + 1], heap[static_cast<uint64_t>(child)])) ++child;
      const int c = heap[static_cast<uint64_t>(child)];
      if (!lt(c, x)) break;
      heap[static_cast<uint64_t>(i)] = c;
      indices[static_cast<uint64_t>(c)] = i;
      i = child;
    }
    heap[static_cast<uint64_t>(i)] = x;
    indices[static_cast<uint64_t>(x)] = i;
  }
  vec<int> heap;
  vec<int> indices;
  Comp lt;
};

// Learnt clauses in reduction order: x before y when x is the worse clause (more than two
// literals before two, then higher LBD, then lower activity).
struct reduceDB_lt {
  // A pointer to the allocator rather than to its words, so it stays valid when the arena grows.
  const ClauseAllocator* ca;
  bool operator()(CRef x, CRef y) const {
    const Clause cx = ca->clause(x), cy = ca->clause(y);
    const uint32_t sx = cx.size(), sy = cy.size();
    if (sx > 2 && sy == 2) return true;
    if (sy > 2 && sx == 2) return false;
    // Two binary clauses rank as equal whatever their LBD or activity. Returning true here would
    // break the strict order that sort depends on.
    if (sx == 2 && sy == 2) return false;
    if (cx.lbd() > cy.lbd()) return true;
    if (cx.lbd() < cy.lbd()) return false;
    return cx.activity() < cy.activity();
  }
};

// Ring of the latest values for the restart policy.
class BoundedQueue {
 public:
  void init(int window_size) {
    window = window_size;
    elements.clear();
    elements.growTo(static_cast<uint64_t>(window), 0u);
    clear();
  }
  // first is the next slot to write and last the oldest value. In a window of 3 holding 4, 5, 6
  // the sum is 15; pushing 10 drops the 4 and gives 21, average 7. init must have set a positive
  // window beforehand.
  void push(uint32_t x) {
    if (count == window) {
      sum -= elements[static_cast<uint64_t>(last)];
      if (++last == window) last = 0;
    } else {
      ++count;
    }
    sum += x;
    elements[static_cast<uint64_t>(first)] = x;
    if (++first == window) first = last = 0;
  }
  bool full() const { return count == window; }
  // Truncates to a whole number and divides by the count, so at least one value must have been
  // pushed since the last clear.
  uint32_t average() const { return static_cast<uint32_t>(sum / static_cast<uint64_t>(count)); }
  void clear() {
    first = last = count = 0;
    sum = 0;
  }
  uint64_t getSum() const { return sum; }
  int getCount() const { return count; }

 private:
  vec<uint32_t> elements;
  int first = 0;
  int last = 0;
  uint64_t sum = 0;
  int window = 0;
  int count = 0;
};

class Solver {
 public:
  struct Watcher {
    CRef cref;
    Lit blocker;
    // Ignores the blocker, so a watcher can be found by its clause even when the stored blocker
    // differs.
    bool operator==(const Watcher& o) const { return cref == o.cref; }
  };
  struct VarData {
    CRef reason;
    int level;
  };
  // A watcher is deleted when its clause carries the mark 1.
  struct WatcherDeleted {
    const ClauseAllocator* ca;
    bool operator()(const Watcher& w) const { return ca->clause(w.cref).mark() == 1u; }
  };
  // x is decided before y when its activity is higher.
  struct VarOrderLt {
    // Points at the vector object and not its buffer, so it survives growth. Each solver needs a
    // comparator aimed at its own activities, which is why copying a heap leaves the comparator
    // alone.
    const vec<double>* activity;
    bool operator()(int x, int y) const {
      return (*activity)[static_cast<uint64_t>(x)] > (*activity)[static_cast<uint64_t>(y)];
    }
  };
  using WatchLists = OccLists<Lit, vec<Watcher>, WatcherDeleted>;

  Solver();
  // A copy solves independently of its source; take it between solves (at decision level 0).
  Solver(const Solver& o);
  Solver& operator=(const Solver&) = delete;
  virtual ~Solver();

  virtual int newVar(bool polarity = true, bool dvar = true);
  virtual bool addClause_(vec<Lit>& ps);
  virtual void garbageCollect();
  virtual lbool solve_(bool do_simp = true, bool turn_off_simp = false);
  virtual void reduceDB();
  virtual void relocAll(ClauseAllocator& to);

  int nVars() const { return static_cast<int>(varData.size()); }
  bool okay() const { return consistent; }
  lbool value(int v) const { return assignment[static_cast<uint64_t>(v)]; }
  // Compare the result with l_True or l_False only. Flipping by the sign turns 0 into 1 and back,
  // but an unassigned variable seen through a negated literal gives 2 ^ 1 = 3, which is not
  // l_Undef.
  lbool valueLit(Lit p) const { return static_cast<lbool>(assignment[static_cast<uint64_t>(var(p))] ^ sign(p)); }
  uint64_t nLearnts() const { return learntClauses.size(); }
  uint64_t nClauses() const { return problemClauses.size(); }
  uint32_t arenaSize() const { return arena.size(); }
  uint32_t arenaWasted() const { return arena.wasted(); }
  uint32_t arenaCapacity() const { return arena.capacity(); }
  bool simplify();
  bool satisfied(const Clause& c) const;

  // Incremental mode: variables above initialVarCount are selectors that
  // switch clauses on and off through assumptions.
  void setIncrementalMode() { incrementalMode = 1; }
  void initNbInitialVars(int n) { initialVarCount = n; }
  bool isIncremental() const { return incrementalMode != 0; }

  // Tuning (fixed defaults).
  double restartLbdFactor = 0.8;
  double blockTrailFactor = 1.4;
  double lbdWindow = 50.0;
  double trailWindow = 5000.0;
  int firstReduceConflicts = 2000;
  int reduceIncrement = 300;
  int reduceBonusIncrement = 1000;
  int protectLbdLimit = 30;
  uint64_t binMinimizeSizeLimit = 30;
  int binMinimizeLbdLimit = 6;
  double varDecay = 0.8;
  double varDecayMax = 0.95;
  double clauseDecay = 0.999;
  double randomVarFreq = 0.0;
  double randomSeed = 91648253.0;
  int minimizeMode = 2;
  int phaseSaving = 2;
  bool randomPolarity = false;
  bool randomInitActivity = false;
  double garbageFraction = 0.2;
  bool useUnaryWatches = false;
  bool promoteOneWatched = true;
  bool removeSatisfiedProblemClauses = true;
  bool lbdBySize = false;
  uint64_t lbdBySizeLimit = 12;
  int64_t conflictBudget = -1;
  int64_t propagationBudget = -1;
  bool interruptRequested = false;
  int incrementalMode = 0;
  int initialVarCount = 2147483647;

  // Results and caller-facing buffers.
  vec<lbool> model;
  vec<Lit> conflict;
  vec<Lit> assumptions;
  vec<Lit> addBuffer;

  // Statistics.
  uint64_t solves = 0, restarts = 0, decisions = 0, randomDecisions = 0, propagations = 0, conflicts = 0;
  uint64_t restartConflicts = 0, blockedRestarts = 0, blockedRestartsSame = 0, lastBlockAtRestart = 0;
  uint64_t sumDecisionLevels = 0, decisionVars = 0, problemLiterals = 0, learntLiterals = 0;
  uint64_t maxLiterals = 0, totLiterals = 0, unitLearnts = 0, binaryLearnts = 0, glueLearnts = 0;
  uint64_t reductions = 0, removedLearnts = 0, binMinimized = 0, problemClausesUsed = 0, promoted = 0;
  int satCalls = 0, unsatCalls = 0;

 protected:
  Clause cl(CRef r) { return arena.clause(r); }
  const Clause cl(CRef r) const { return arena.clause(r); }

  CRef allocClause(const Lit* lits, uint32_t n, bool learnt);
  void attachClause(CRef cr);
  void attachClausePurgatory(CRef cr);
  void detachClause(CRef cr, bool strict);
  void detachClausePurgatory(CRef cr, bool strict);
  void removeClause(CRef cr, bool inPurgatory = false);
  // The default initialVarCount is the largest int, so no variable counts as a selector until a
  // smaller number is set, even in incremental mode. The comparison is strict: with 10, variable
  // 11 is the first selector.
  bool isSelector(int v) const { return incrementalMode != 0 && v > initialVarCount; }
  bool locked(CRef cr) const;
  void removeSatisfied(vec<CRef>& list);

  // One entry per open level, so an empty vector means level 0.
  int decisionLevel() const { return static_cast<int>(levelStarts.size()); }
  int level(int v) const { return varData[static_cast<uint64_t>(v)].level; }
  CRef reason(int v) const { return varData[static_cast<uint64_t>(v)].reason; }
  void newDecisionLevel();
  // Does not look at the current value, so the variable must be unassigned. Literal 7 stores 1,
  // l_False, for variable 3, which works because the sign bit and the lbool codes agree. The level
  // recorded is the current one, so a decision's level must be opened before this call.
  void uncheckedEnqueue(Lit p, CRef from) {
    const int v = var(p);
    assignment[static_cast<uint64_t>(v)] = static_cast<lbool>(sign(p));
    varData[static_cast<uint64_t>(v)] = VarData{from, decisionLevel()};
    trail.push(p);
  }
  CRef propagate();
  CRef propagateUnaryWatches(Lit p);
  void analyze(CRef confl, vec<Lit>& out_learnt, vec<Lit>& selectors, int& out_btlevel, uint32_t& out_lbd,
               uint32_t& out_core_size);
  bool litRedundant(Lit p, uint32_t abstract_levels);
  void minimisationWithBinaryResolution(vec<Lit>& out_learnt);
  void analyzeFinal(Lit p, vec<Lit>& out_conflict);
  void cancelUntil(int level);
  Lit pickBranchLit();
  void rebuildOrderHeap();
  lbool search();
  uint32_t computeLBD(const Lit* lits, uint64_t size, uint64_t end);
  uint32_t computeLBD(const Lit* lits, uint64_t size) { return computeLBD(lits, size, size); }
  // Levels are folded modulo 32, so level 33 shares bit 1 with level 1. A missing bit in a union
  // of these masks proves a level absent; a set bit only says it may be present.
  uint32_t abstractLevel(int v) const { return 1u << (static_cast<uint32_t>(level(v)) & 31u); }
  void varBumpActivity(int v);
  // Passing by value is enough, as the view writes through to the arena.
  void claBumpActivity(Clause c);
  double drand();
  void relocRef(CRef& r, ClauseAllocator& to);

  bool consistent = true;
  double clauseBump = 1.0;
  vec<double> varActivity;
  double varBump = 1.0;
  // These lists are constructed before the arena, which is declared further down. Their predicates
  // may take its address during construction but must not read clauses yet.
  WatchLists longWatches;
  WatchLists binaryWatches;
  WatchLists unaryWatches;  // purgatory: clauses watched by their first literal only
  vec<CRef> problemClauses;
  vec<CRef> learntClauses;
  vec<CRef> purgatoryClauses;
  vec<lbool> assignment;
  vec<char> savedPhase;
  vec<char> decisionVar;
  vec<Lit> trail;
  vec<int> levelStarts;
  vec<VarData> varData;  // per variable: read together in propagation and analysis
  uint64_t propagationHead = 0;
  int64_t assignsAtLastSimplify = -1;
  int64_t propagationsBeforeSimplify = 0;
  Heap<VarOrderLt> orderHeap;
  vec<uint32_t> levelStamp;
  uint32_t stampCounter = 0;
  vec<Lit> lastLevelLits;
  ClauseAllocator arena;
  int nextReduceConflicts = 2000;
  int64_t reduceIndex = 1;
  BoundedQueue trailQueue;
  BoundedQueue lbdQueue;
  float lbdSum = 0;
  CRef lastLearnt = CRef_Undef;
  vec<char> seen;
  vec<Lit> redundancyStack;
  vec<Lit> toClear;
  vec<Lit> learntScratch;    // the learnt clause of the current conflict
  vec<Lit> selectorScratch;  // its selector literals
};

}  // namespace glu
