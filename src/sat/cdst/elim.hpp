#pragma once
// Working records of bounded variable elimination and its companions (blocked, covered
// clause elimination, instantiation).
#include <cstdint>
#include <deque>
#include <vector>

#include "sat/cdst/internal.hpp"

namespace cdst {

// Occurrence-list orders: shorter clauses first; for covering, clauses tried before first.
struct clause_smaller_size {
  bool operator()(const Clause* a, const Clause* b) const { return a->size < b->size; }
};
struct clause_covered_or_smaller {
  bool operator()(const Clause* a, const Clause* b) const {
    if (a->covered != b->covered) return a->covered;
    return a->size < b->size;
  }
};

constexpr uint32_t invalid_heap_position = 0xFFFFFFFFu;

// Binary min-heap of unsigned elements with a position table; 'Less' orders them.
template <class Less>
class heap {
 public:
  explicit heap(const Less& l) : less(l) {}
  std::vector<uint32_t> array;
  std::vector<uint32_t> pos;
  Less less;

  bool empty() const { return array.empty(); }
  size_t size() const { return array.size(); }
  bool contains(uint32_t e) const { return e < pos.size() && pos[e] != invalid_heap_position; }
  uint32_t front() const { return array[0]; }
  void push_back(uint32_t e) {
    if (e >= pos.size()) pos.resize(size_t(e) + 1, invalid_heap_position);
    pos[e] = uint32_t(array.size());
    array.push_back(e);
    up(e);
    down(e);
  }
  uint32_t pop_front() {
    uint32_t res = array[0], last = array.back();
    array.pop_back();
    pos[res] = invalid_heap_position;
    if (last != res) {
      array[0] = last;
      pos[last] = 0;
      down(last);
    }
    return res;
  }
  void update(uint32_t e) {
    up(e);
    down(e);
  }
  void shrink() {
    array.shrink_to_fit();
    pos.shrink_to_fit();
  }
  void erase() {
    std::vector<uint32_t>().swap(array);
    std::vector<uint32_t>().swap(pos);
  }

 private:
  // 'less(a, b)' true means b goes above a
  void up(uint32_t e) {
    uint32_t i = pos[e];
    while (i) {
      uint32_t p = (i - 1) / 2;
      uint32_t f = array[p];
      if (!less(f, e)) break;
      array[i] = f;
      pos[f] = i;
      i = p;
    }
    array[i] = e;
    pos[e] = i;
  }
  void down(uint32_t e) {
    uint32_t i = pos[e];
    const uint32_t n = uint32_t(array.size());
    for (;;) {
      uint32_t c = 2 * i + 1;
      if (c >= n) break;
      uint32_t ce = array[c];
      if (c + 1 < n && less(ce, array[c + 1])) ce = array[++c];
      if (!less(e, ce)) break;
      array[i] = ce;
      pos[ce] = i;
      i = c;
    }
    array[i] = e;
    pos[e] = i;
  }
};

// Smallest elimination score on top, the smaller variable first among equal scores.
struct elim_more {
  InternalState* internal;
  explicit elim_more(InternalState* i) : internal(i) {}
  bool operator()(uint32_t a, uint32_t b) const;
};

struct Eliminator {
  InternalState* owner;
  heap<elim_more> schedule;
  std::deque<Clause*> backward;
  std::vector<Clause*> gates;
  std::vector<int> marked;
  bool backward_enabled;
  Eliminator(InternalState* s, bool backward_on) : owner(s), schedule(elim_more(s)), backward_enabled(backward_on) {}
  ~Eliminator();
  Eliminator(const Eliminator&) = delete;
  Eliminator& operator=(const Eliminator&) = delete;
  void enqueue(Clause* c);
  Clause* dequeue();
};

struct Instantiator {
  struct Candidate {
    int lit;
    uint64_t size;
    uint64_t negoccs;
    Clause* clause;
  };
  std::vector<Candidate> candidates;
};

// Fewest occurrences of the negation first, then fewest of the literal, then smaller code.
struct block_more {
  InternalState* internal;
  explicit block_more(InternalState* i) : internal(i) {}
  bool operator()(uint32_t a, uint32_t b) const;
};

struct Blocker {
  std::vector<Clause*> candidates;
  std::vector<Clause*> reschedule;
  heap<block_more> schedule;
  explicit Blocker(InternalState* s) : schedule(block_more(s)) {}
};

struct Coveror {
  std::vector<int> falsified;
  std::vector<int> witness_records;
  std::vector<int> extended;
  std::vector<int> common;
  size_t next_falsified = 0;
  size_t next_extended = 0;
};

}  // namespace cdst
