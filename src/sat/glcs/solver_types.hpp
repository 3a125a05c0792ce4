#pragma once
// GLCS building blocks: literal and truth-value codes, the clause arena with its clause
// records, watch lists, the activity heap and the bounded moving-average queue.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/zr_vector.hpp"

namespace glcs {

// A literal is 2 * variable + sign (sign 1 = negative); the complement flips bit 0.
using Lit = int32_t;
inline constexpr Lit lit_Undef = -2;
inline constexpr Lit mkLit(int var, bool sign = false) { return var + var + static_cast<int>(sign); }
inline constexpr int var(Lit p) { return p >> 1; }
inline constexpr bool sign(Lit p) { return (p & 1) != 0; }
inline constexpr Lit neg(Lit p) { return p ^ 1; }

// One byte: true 0, false 1, undefined 2 (any value with bit 1 set is undefined). The value of
// a literal is the stored value of its variable XOR its sign.
using lbool = uint8_t;
inline constexpr lbool l_True = 0;
inline constexpr lbool l_False = 1;
inline constexpr lbool l_Undef = 2;

// Index of a clause's first word in the arena.
using ClauseRef = uint32_t;
inline constexpr ClauseRef ClauseRef_Undef = 0xFFFFFFFFu;

// Thrown after an arena report ("OutOfMemoryException - ..."): the operation that needed the
// words is abandoned and nothing is written beyond the capacity.
class OutOfMemoryException : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "glcs clause arena out of memory"; }
};

// Growable block of 32-bit words addressed by index; the block is resized to its whole capacity,
// which grows by about 5/8 at a time.
template <class T>
class RegionAllocator {
 public:
  RegionAllocator() = default;
  ~RegionAllocator() { std::free(memory); }
  RegionAllocator(const RegionAllocator&) = delete;
  RegionAllocator& operator=(const RegionAllocator&) = delete;

  uint32_t size() const { return sz; }
  uint32_t wasted() const { return wasted_; }
  uint32_t get_capacity() const { return cap; }
  void capacity(uint32_t n);  // grows to at least n words (throws OutOfMemoryException)
  void initial_capacity(uint32_t n);  // an empty arena's block of exactly n words
  uint32_t alloc(int n);      // n words at the end; index of the first
  void free_words(int n) { wasted_ += static_cast<uint32_t>(n); }
  T& operator[](uint32_t r) { return memory[r]; }
  const T& operator[](uint32_t r) const { return memory[r]; }
  T* base() { return memory; }
  const T* base() const { return memory; }

  // The other block's content, capacity, size and waste become this one's.
  void copy_from(const RegionAllocator& other);
  void move_to(RegionAllocator& to) {
    std::free(to.memory);
    to.memory = memory;
    to.sz = sz;
    to.cap = cap;
    to.wasted_ = wasted_;
    memory = nullptr;
    sz = cap = wasted_ = 0;
  }

 private:
  void resize_block(uint32_t words);  // the block becomes `words` words; the capacity follows

  T* memory = nullptr;
  uint32_t sz = 0;
  uint32_t cap = 0;
  uint32_t wasted_ = 0;
};

// Only the 32-bit word arena exists; its growth lives in one place (gs_solver.cpp).
template <>
void RegionAllocator<uint32_t>::capacity(uint32_t n);
template <>
void RegionAllocator<uint32_t>::resize_block(uint32_t words);
template <>
void RegionAllocator<uint32_t>::initial_capacity(uint32_t n);
template <>
uint32_t RegionAllocator<uint32_t>::alloc(int n);
template <>
void RegionAllocator<uint32_t>::copy_from(const RegionAllocator& other);

// Header word bits of a clause record.
namespace hdr {
inline constexpr uint32_t mark_mask = 0x3u;
inline constexpr uint32_t learnt_bit = 1u << 2;
inline constexpr uint32_t removable_bit = 1u << 3;
inline constexpr uint32_t extra_shift = 4;
inline constexpr uint32_t extra_mask = 0x3u << extra_shift;
inline constexpr uint32_t seen_bit = 1u << 6;
inline constexpr uint32_t relocated_bit = 1u << 7;
inline constexpr uint32_t exported_shift = 8;
inline constexpr uint32_t exported_mask = 0x3u << exported_shift;
inline constexpr uint32_t one_watched_bit = 1u << 10;
inline constexpr uint32_t simplified_bit = 1u << 11;
inline constexpr uint32_t lbd_shift = 12;
inline constexpr uint32_t lbd_mask = 0x7FFFFu << lbd_shift;  // 19 bits
}  // namespace hdr

// The record at a reference: header word, size word, the literals, then extra words (a
// learnt clause's float activity). Only ever used in place inside the arena.
class Clause {
 public:
  uint32_t size() const { return sz; }
  Lit* lits() { return reinterpret_cast<Lit*>(this) + 2; }
  const Lit* lits() const { return reinterpret_cast<const Lit*>(this) + 2; }
  Lit& operator[](uint32_t i) { return lits()[i]; }
  Lit operator[](uint32_t i) const { return lits()[i]; }

  uint32_t mark() const { return header & hdr::mark_mask; }
  void mark(uint32_t m) { header = (header & ~hdr::mark_mask) | (m & hdr::mark_mask); }
  bool learnt() const { return (header & hdr::learnt_bit) != 0; }
  void learnt(bool b) { set_bit(hdr::learnt_bit, b); }
  bool removable() const { return (header & hdr::removable_bit) != 0; }
  void removable(bool b) { set_bit(hdr::removable_bit, b); }
  uint32_t extra_words() const { return (header & hdr::extra_mask) >> hdr::extra_shift; }
  bool seen_flag() const { return (header & hdr::seen_bit) != 0; }
  void seen_flag(bool b) { set_bit(hdr::seen_bit, b); }
  bool relocated() const { return (header & hdr::relocated_bit) != 0; }
  uint32_t exported() const { return (header & hdr::exported_mask) >> hdr::exported_shift; }
  bool one_watched() const { return (header & hdr::one_watched_bit) != 0; }
  bool simplified() const { return (header & hdr::simplified_bit) != 0; }
  void simplified(bool b) { set_bit(hdr::simplified_bit, b); }
  uint32_t lbd() const { return (header & hdr::lbd_mask) >> hdr::lbd_shift; }
  void lbd(uint32_t v) {
    if (v > 0x7FFFFu) v = 0x7FFFFu;
    header = (header & ~hdr::lbd_mask) | (v << hdr::lbd_shift);
  }

  float activity() const {
    float f;
    std::memcpy(&f, lits() + sz, sizeof f);
    return f;
  }
  void activity(float f) { std::memcpy(lits() + sz, &f, sizeof f); }
  // Where a relocated clause went (word 2).
  ClauseRef relocation() const { return static_cast<ClauseRef>(lits()[0]); }
  void relocate(ClauseRef to) {
    header |= hdr::relocated_bit;
    lits()[0] = static_cast<Lit>(to);
  }
  // Drops literals from the end, moving the extra words behind the last kept literal.
  void shrink(uint32_t new_size) {
    const uint32_t e = extra_words();
    if (new_size >= sz) return;
    std::memmove(lits() + new_size, lits() + sz, e * sizeof(uint32_t));
    sz = new_size;
  }

 private:
  friend class ClauseAllocator;
  void set_bit(uint32_t bit, bool b) { header = b ? (header | bit) : (header & ~bit); }

  uint32_t header;
  uint32_t sz;
};

class ClauseAllocator {
 public:
  ClauseAllocator() = default;
  ClauseAllocator(const ClauseAllocator&) = delete;
  ClauseAllocator& operator=(const ClauseAllocator&) = delete;

  // Words a record of n literals with e extra words takes (one spare word included).
  static uint32_t words(uint32_t n, uint32_t e) { return n + e + 3; }

  ClauseRef alloc(const Lit* ps, uint32_t n, bool learnt, uint32_t extra);
  Clause& operator[](ClauseRef r) { return *reinterpret_cast<Clause*>(&ra[r]); }
  const Clause& operator[](ClauseRef r) const { return *reinterpret_cast<const Clause*>(&ra[r]); }
  void free(ClauseRef r) {
    const Clause& c = (*this)[r];
    ra.free_words(static_cast<int>(c.size() + 3 + (c.extra_words() != 0 ? 1 : 0)));
  }
  void reloc(ClauseRef& cr, ClauseAllocator& to);

  uint32_t size() const { return ra.size(); }
  uint32_t wasted() const { return ra.wasted(); }
  uint32_t capacity() const { return ra.get_capacity(); }
  void capacity(uint32_t n) { ra.capacity(n); }
  void initial_capacity(uint32_t n) { ra.initial_capacity(n); }
  void copy_from(const ClauseAllocator& other) {
    ra.copy_from(other.ra);
    extra_clause_field = other.extra_clause_field;
  }
  void moveTo(ClauseAllocator& to) {
    ra.move_to(to.ra);
    to.extra_clause_field = extra_clause_field;
  }

  RegionAllocator<uint32_t> ra;
  bool extra_clause_field = false;
};

// A growable array of elements that may move as bytes (a list is its three pointers). A block of
// a megabyte or more is pages of its own, and its growth remaps them where they are: the watch
// tables of 3 million variables (6 million lists each) moved element by element into freshly
// touched memory in 0.05-0.07 s a table (realloc of a block inside the heap still copied it,
// 0.02-0.04 s a table), 0.12-0.3 s on a loaded host, and a unit's first variable past its room grew
// all three at once. The growth policy is the standard vector's: at least double the size.
template <class T>
class RelocatingArray {
 public:
  RelocatingArray() = default;
  RelocatingArray(const RelocatingArray& o) { *this = o; }
  RelocatingArray& operator=(const RelocatingArray& o) {
    if (this == &o) return *this;
    clear();
    reserve(o.n);
    for (size_t i = 0; i < o.n; ++i) new (p + i) T(o.p[i]);
    n = o.n;
    return *this;
  }
  ~RelocatingArray() {
    clear();
    if (mapped) munmap(static_cast<void*>(p), pages(cap));
    else std::free(static_cast<void*>(p));
  }

  size_t size() const { return n; }
  size_t capacity() const { return cap; }
  T& operator[](size_t i) { return p[i]; }
  const T& operator[](size_t i) const { return p[i]; }
  T* begin() { return p; }
  T* end() { return p + n; }
  const T* begin() const { return p; }
  const T* end() const { return p + n; }

  size_t max_size() const { return PTRDIFF_MAX / sizeof(T); }
  void reserve(size_t k) {
    if (k > max_size()) throw std::length_error("vector::reserve");
    if (k > cap) move_to(k);
  }
  void resize(size_t k) {
    if (k > max_size()) throw std::length_error("vector::_M_default_append");
    if (k > cap) move_to(std::max(k, std::min(2 * n, max_size())));
    for (size_t i = n; i < k; ++i) new (p + i) T();
    for (size_t i = k; i < n; ++i) p[i].~T();
    n = k;
  }
  void clear() { resize(0); }
  // Destroys the elements from the back, asking stop every 4096 of them (`count` runs on across
  // calls), and then gives the storage back; false when stop ended it, the rest left as it was.
  template <class Stop>
  bool release_in_steps(const Stop& stop, size_t& count) {
    while (n > 0) {
      p[--n].~T();
      if ((++count & 4095u) == 0 && stop()) return false;
    }
    if (mapped) munmap(static_cast<void*>(p), pages(cap));
    else std::free(static_cast<void*>(p));
    p = nullptr;
    cap = 0;
    mapped = false;
    return true;
  }

 private:
  static constexpr size_t mapped_bytes = size_t{1} << 20;
  static size_t pages(size_t elements) {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return (elements * sizeof(T) + page - 1) / page * page;
  }
  // Capacities only grow, so a block once mapped stays mapped.
  void move_to(size_t k) {
    void* q;
    if (k * sizeof(T) < mapped_bytes) {
      q = std::realloc(static_cast<void*>(p), k * sizeof(T));
      if (q == nullptr) throw std::bad_alloc();
    } else if (mapped) {
      q = mremap(static_cast<void*>(p), pages(cap), pages(k), MREMAP_MAYMOVE);
      if (q == MAP_FAILED) throw std::bad_alloc();
    } else {
      q = mmap(nullptr, pages(k), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (q == MAP_FAILED) throw std::bad_alloc();
      if (n != 0) std::memcpy(q, static_cast<void*>(p), n * sizeof(T));
      std::free(static_cast<void*>(p));
      mapped = true;
    }
    p = static_cast<T*>(q);
    cap = k;
  }

  T* p = nullptr;
  size_t n = 0;
  size_t cap = 0;
  bool mapped = false;
};

// One watch list per literal code, with lazy removal of watchers whose clause is deleted.
template <class Idx, class Vec, class Deleted>
class OccLists {
 public:
  explicit OccLists(const Deleted& d) : deleted(d) {}

  void resize(size_t n) {
    occs.resize(n);
    dirty.resize(n, 0);
    // dirties may name lists that went away
    size_t j = 0;
    for (size_t i = 0; i < dirties.size(); ++i)
      if (static_cast<size_t>(dirties[i]) < n) dirties[j++] = dirties[i];
    dirties.resize(j);
  }
  void reserve(size_t n) {
    occs.reserve(n);
    dirty.reserve(n);
  }
  size_t size() const { return occs.size(); }
  zr::zr_vector<Vec>& operator[](Idx i) { return occs[static_cast<size_t>(i)]; }
  const zr::zr_vector<Vec>& operator[](Idx i) const { return occs[static_cast<size_t>(i)]; }
  zr::zr_vector<Vec>& lookup(Idx i) {
    if (dirty[static_cast<size_t>(i)]) clean(i);
    return occs[static_cast<size_t>(i)];
  }
  void smudge(Idx i) {
    if (dirty[static_cast<size_t>(i)] == 0) {
      dirty[static_cast<size_t>(i)] = 1;
      dirties.push_back(i);
    }
  }
  void clean(Idx i) {
    auto& v = occs[static_cast<size_t>(i)];
    size_t j = 0;
    for (size_t k = 0; k < v.size(); ++k)
      if (!deleted(v[k])) v[j++] = v[k];
    v.resize(j);
    dirty[static_cast<size_t>(i)] = 0;
  }
  void cleanAll() {
    if (dirties.empty()) return;
    for (Idx i : dirties)
      if (dirty[static_cast<size_t>(i)]) clean(i);
    dirties.clear();
  }
  bool has_dirty() const { return !dirties.empty(); }
  void copy_from(const OccLists& o) {
    occs = o.occs;
    dirty = o.dirty;
    dirties = o.dirties;
  }

  RelocatingArray<zr::zr_vector<Vec>> occs;
  std::vector<char> dirty;
  std::vector<Idx> dirties;
  Deleted deleted;
};

// Binary max-heap of variables by the comparator (activity); indices[v] is -1 when absent.
template <class Comp>
class Heap {
 public:
  explicit Heap(const Comp& c) : lt(c) {}

  size_t size() const { return heap.size(); }
  bool empty() const { return heap.empty(); }
  bool inHeap(int v) const { return static_cast<size_t>(v) < indices.size() && indices[static_cast<size_t>(v)] >= 0; }
  int operator[](size_t i) const { return heap[i]; }

  void decrease(int v) { percolateUp(indices[static_cast<size_t>(v)]); }
  void insert(int v) {
    if (static_cast<size_t>(v) >= indices.size()) indices.resize(static_cast<size_t>(v) + 1, -1);
    indices[static_cast<size_t>(v)] = static_cast<int>(heap.size());
    heap.push_back(v);
    percolateUp(indices[static_cast<size_t>(v)]);
  }
  int removeMin() {
    const int x = heap[0];
    heap[0] = heap.back();
    indices[static_cast<size_t>(heap[0])] = 0;
    indices[static_cast<size_t>(x)] = -1;
    heap.pop_back();
    if (heap.size() > 1) percolateDown(0);
    return x;
  }
  // Rebuilds from the given variables (old entries drop out).
  void build(const zr::zr_vector<int>& ns) {
    for (int v : heap) indices[static_cast<size_t>(v)] = -1;
    heap.clear();
    for (size_t i = 0; i < ns.size(); ++i) {
      const int v = ns[i];
      if (static_cast<size_t>(v) >= indices.size()) indices.resize(static_cast<size_t>(v) + 1, -1);
      indices[static_cast<size_t>(v)] = static_cast<int>(i);
      heap.push_back(v);
    }
    for (int i = static_cast<int>(heap.size()) / 2 - 1; i >= 0; --i) percolateDown(i);
  }
  void reserve(size_t n) {
    heap.reserve(n);
    indices.reserve(n);
  }
  void copy_from(const Heap& o) {
    heap = o.heap;
    indices = o.indices;
  }

  Comp lt;

 private:
  static int left(int i) { return i * 2 + 1; }
  static int right(int i) { return (i + 1) * 2; }
  static int parent(int i) { return (i - 1) >> 1; }

  void percolateUp(int i) {
    const int x = heap[static_cast<size_t>(i)];
    int p = parent(i);
    while (i != 0 && lt(x, heap[static_cast<size_t>(p)])) {
      heap[static_cast<size_t>(i)] = heap[static_cast<size_t>(p)];
      indices[static_cast<size_t>(heap[static_cast<size_t>(p)])] = i;
      i = p;
      p = parent(p);
    }
    heap[static_cast<size_t>(i)] = x;
    indices[static_cast<size_t>(x)] = i;
  }
  void percolateDown(int i) {
    const int x = heap[static_cast<size_t>(i)];
    const int n = static_cast<int>(heap.size());
    while (left(i) < n) {
      const int child = right(i) < n && lt(heap[static_cast<size_t>(right(i))], heap[static_cast<size_t>(left(i))])
                            ? right(i)
                            : left(i);
      if (!lt(heap[static_cast<size_t>(child)], x)) break;
      heap[static_cast<size_t>(i)] = heap[static_cast<size_t>(child)];
      indices[static_cast<size_t>(heap[static_cast<size_t>(i)])] = i;
      i = child;
    }
    heap[static_cast<size_t>(i)] = x;
    indices[static_cast<size_t>(x)] = i;
  }

  zr::zr_vector<int> heap;
  zr::zr_vector<int> indices;
};

// Ring of the last max_size values with their running sum. The ring's storage grows with the
// values it has held, not with its capacity: a capacity of 2e9 took 8 GB up front for a formula
// that never held more than a few thousand values.
class BoundedQueue {
 public:
  void initSize(int n) {
    max_size = n;
    elements.clear();
    clear();
  }
  void push(uint32_t x) {
    if (size == max_size) {
      sum -= elements[static_cast<size_t>(first)];
      if (++first == max_size) first = 0;
    } else {
      ++size;
    }
    sum += x;
    if (static_cast<size_t>(last) < elements.size()) elements[static_cast<size_t>(last)] = x;
    else elements.push_back(x);
    if (++last == max_size) {
      last = 0;
      first = 0;
    }
  }
  bool isvalid() const { return size == max_size; }
  uint32_t getavg() const { return static_cast<uint32_t>(sum / static_cast<uint64_t>(size)); }
  void clear() {
    last = first = size = 0;
    sum = 0;
  }
  int get_size() const { return size; }

  zr::zr_vector<uint32_t> elements;
  int last = 0;
  int first = 0;
  uint64_t sum = 0;
  int max_size = 0;
  int size = 0;
};

}  // namespace glcs
