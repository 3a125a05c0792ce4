#pragma once
// BDD encoding: one auxiliary variable per diagram node over the literals by descending weight.
#include <cstdint>
#include <vector>

#include "pb/encoder.hpp"

class BDD_Encoder : public Encoder {
 public:
  using Encoder::Encoder;
  using Encoder::encode;
  using Encoder::encodingValue;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;
  void bddEncode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars, int unbounded,
                 int64_t maxClauses);
  bool wasToBig() const { return toBig; }
  // Estimate that gives up (-1) as soon as the count reaches `below`: such an estimate could not
  // win against a candidate already at `below`. A negative `below` means no such candidate.
  int64_t encodingValueBelow(const SimplePBConstraint& c, int64_t below);

  struct build_data {
    int64_t rest = -1;
    int64_t sum = -1;
    int32_t result = 0;
    int32_t loResult = 0;
    int32_t hiResult = 0;
  };

 private:
  int32_t buildBDD(size_t depth, int64_t sum, int64_t rest, ClauseDatabase& formula, AuxVarManager& auxVars);
  void recusiveEncoding(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars);
  void iterativeEncoding(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars, int unbounded,
                         int64_t maxClauses, int64_t* written_out);
  // Rules 1-3; 0 when undecided.
  int32_t decide(size_t depth, int64_t sum, int64_t rest) const;
  // Rules 5-9; returns the node literal and counts the clauses written.
  int32_t makeNode(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                   AuxVarManager& auxVars, int64_t& clauses);
  template <bool Emit>
  int32_t makeNodeT(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                    AuxVarManager& auxVars, int64_t& clauses);

  bool toBig = false;
  std::vector<build_data> stack;
  struct node_key {
    int64_t a;
    int64_t b;
    bool operator==(const node_key&) const = default;
  };
  // Open-addressing map node_key -> literal; cleared in O(1) by bumping a generation stamp so
  // that many small encodings after one large one do not pay for the large table.
  class node_map {
   public:
    void clear() {
      if (++gen == 0) {
        for (auto& s : slots) s.gen = 0;
        gen = 1;
      }
      used = 0;
    }
    // Pointer to the value, or null.
    const int32_t* find(const node_key& k) const {
      if (slots.empty()) return nullptr;
      for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
        const slot& s = slots[i];
        if (s.gen != gen) return nullptr;
        if (s.key == k) return &s.value;
      }
    }
    void put(const node_key& k, int32_t v) { insert(k, v, true); }
    // The value slot of k, claimed (value 0) when k is new; `existed` tells which.
    int32_t& claim(const node_key& k, bool& existed) {
      if ((used + 1) * 2 > slots.size()) grow();
      for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
        slot& s = slots[i];
        if (s.gen != gen) {
          s = slot{k, 0, gen};
          ++used;
          existed = false;
          return s.value;
        }
        if (s.key == k) {
          existed = true;
          return s.value;
        }
      }
    }
    void emplace(const node_key& k, int32_t v) { insert(k, v, false); }

   private:
    void insert(const node_key& k, int32_t v, bool overwrite) {
      if ((used + 1) * 2 > slots.size()) grow();
      for (size_t i = hash(k) & mask;; i = (i + 1) & mask) {
        slot& s = slots[i];
        if (s.gen != gen) {
          s = slot{k, v, gen};
          ++used;
          return;
        }
        if (s.key == k) {
          if (overwrite) s.value = v;
          return;
        }
      }
    }
    struct slot {
      node_key key{0, 0};
      int32_t value = 0;
      uint32_t gen = 0;
    };
    static size_t hash(const node_key& k) {
      uint64_t h = static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.b);
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9ull;
      return static_cast<size_t>(h ^ (h >> 32));
    }
    void grow() {
      std::vector<slot> old;
      old.swap(slots);
      const uint32_t old_gen = gen;
      slots.assign(old.empty() ? 256 : old.size() * 2, slot{});
      mask = slots.size() - 1;
      gen = 1;
      used = 0;
      for (const slot& s : old)
        if (s.gen == old_gen) put(s.key, s.value);
    }
    std::vector<slot> slots;
    size_t mask = 0;
    size_t used = 0;
    uint32_t gen = 1;
  };
  // Where a missed sum would go: logical block (-1 before every span) and the index of the
  // span before it in that block (-1 none).
  struct span_hint {
    int32_t block;
    int32_t index;
  };
  // Sums at one depth that lead to the same function form an interval. Disjoint intervals of one
  // depth, kept sorted in small blocks, answer "which node does this sum reach" without walking
  // every distinct sum (there are far more sums than nodes once the weights are large).
  class span_level {
   public:
    void clear() {
      order.clear();
      firsts.clear();
      allocated = 0;
    }
    // Literal of the span holding s (0 when none) with its bounds; on a miss, where it would go.
    int32_t find(int64_t s, int64_t& lo, int64_t& hi, span_hint& where) const;
    // Adds [lo, hi] at the place a miss reported (nothing in between touched this depth),
    // clipped to the gap there.
    void insert(const span_hint& where, int64_t lo, int64_t hi, int32_t lit);

   private:
    static constexpr int32_t block_max = 32;
    struct block {
      int32_t n = 0;
      int64_t lo[block_max];
      int64_t hi[block_max];
      int32_t lit[block_max];
    };
    int32_t newBlock();
    std::vector<block> blocks;    // storage, reused across encodings
    size_t allocated = 0;         // blocks handed out in this encoding
    std::vector<int32_t> order;   // blocks in ascending order of their spans
    std::vector<int64_t> firsts;  // lo of each ordered block's first span
  };
  std::vector<span_level> spans;
  struct frame_span {
    int64_t lo;
    int64_t hi;
    int64_t hiLo;  // interval of the true branch at the next depth
    int64_t hiHi;
    span_hint where;
  };
  std::vector<frame_span> frameSpans;
  bool useSpans = false;
  // Rules 1-3 with the interval of sums at this depth that gives the same answer.
  int32_t decideSpan(size_t depth, int64_t sum, int64_t rest, frame_span& f) const;
  bool spansApply(const SimplePBConstraint& c) const;

  // Nodes of the last complete estimate in the order they drew variables, so that an encode of
  // the same constraint right after it writes them out without searching the diagram again.
  struct node_rec {
    int32_t x;
    int32_t hi;
    int32_t lo;
  };
  std::vector<node_rec> trace;
  bool recording = false;
  bool traceValid = false;
  bool traceBoth = false;
  bool traceRobdd = false;
  int32_t traceRoot = 0;
  int64_t traceClauses = 0;  // clauses the replay writes
  std::vector<PBL::WeightedLit> traceInput;
  int64_t traceLeq = 0;
  int64_t traceGeq = 0;
  PBL::Comparator traceCmp = PBL::Comparator::LEQ;
  std::vector<int32_t> replayIds;
  bool replay(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxVars);
  static void emitNode(int32_t x, int32_t hi, int32_t lo, int32_t v, int32_t t, bool both, ClauseDatabase& formula);

  static node_key cacheKey(int32_t x, int64_t sum) { return {x, sum}; }
  static node_key uniqueKey(int32_t x, int32_t hi, int32_t lo) {
    return {x, static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo))};
  }
  // (literal, partial sum) -> node; (literal, true child, false child) -> node.
  node_map nodeCache;
  node_map uniqueNodes;
  // Estimate mode: count clauses and variables only, write nothing; stop once `countCap` is reached.
  bool counting = false;
  int64_t countCap = -1;
  int32_t countedVars = 0;
  int64_t bound = 0;
  int64_t geq = 0;
  int32_t trueLit = 0;
  std::vector<PBL::WeightedLit> literals;
};
