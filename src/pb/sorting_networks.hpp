#pragma once
// Sorting-network encoding over a mixed-radix base, built as one formula tree.
#include <vector>

#include "pb/encoder.hpp"
#include "pb/formula.hpp"

class SortingNetworks : public Encoder {
 public:
  explicit SortingNetworks(const std::shared_ptr<PBConfigClass>& config);
  using Encoder::encode;
  using Encoder::encodingValue;
  void encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) override;
  int64_t encodingValue(const SimplePBConstraint& c) override;

  // Bounds of the 64-bit sum; these sentinels mean "no bound".
  static constexpr int64_t NO_LOWER = INT64_MIN;
  static constexpr int64_t NO_UPPER = INT64_MAX;

  Formula buildConstraint(const SimplePBConstraint& c);
  Formula buildConstraint(std::vector<Formula>& inputs, std::vector<int64_t>& coefs, const std::vector<int>& base,
                          int64_t lo, int64_t hi);
  // Cost (sorter inputs) of the best base for the weights; the base goes to best_base.
  int64_t findBase(const std::vector<int64_t>& coefs, std::vector<int>& best_base);

 private:
  // Appends the digit lists from `digit` on: one per base entry, then the sorted count of the last.
  void buildConstraint(std::vector<Formula>& inputs, std::vector<int64_t>& coefs, std::vector<Formula>& carries,
                   const std::vector<int>& base, size_t digit, std::vector<std::vector<Formula>>& digits);
  void optimizeBase(const std::vector<int64_t>& seq, int64_t carry, int64_t cost, std::vector<int>& base);
  static void oddEvenMerge(std::vector<Formula>& list, int64_t begin, int64_t end);
  static std::vector<Formula> sorter(const std::vector<Formula>& inputs, const std::vector<int64_t>& coefs);
  static Formula lexComp(int64_t size, const std::vector<int64_t>& number,
                         const std::vector<std::vector<Formula>>& digits);
  static Formula OR(const Formula& a, const Formula& b) { return ~AND(~a, ~b); }

  std::vector<int> primes;
  int64_t bestCost = 0;
  std::vector<int> bestBase;

  // The base search, memoised. Dividing by p1 then p2 equals dividing by p1 * p2, so the
  // sequence a prefix of the base leaves depends only on the product of that prefix: one state
  // per product, with the cost of stopping there and the remainders per prime. The cheapest
  // completion of (state, carry) is memoised, exact below the limit it was asked under and
  // a lower bound otherwise.
  template <class V>
  class u64_map {  // open addressing; keys are never ~0
   public:
    void clear() {
      slots.assign(64, slot{});
      used = 0;
    }
    V* find(uint64_t k) {
      for (size_t i = hash(k) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
        if (slots[i].key == k) return &slots[i].value;
        if (slots[i].key == empty) return nullptr;
      }
    }
    void put(uint64_t k, const V& v) {
      if ((used + 1) * 2 > slots.size()) grow();
      for (size_t i = hash(k) & (slots.size() - 1);; i = (i + 1) & (slots.size() - 1)) {
        if (slots[i].key == k) {
          slots[i].value = v;
          return;
        }
        if (slots[i].key == empty) {
          slots[i] = slot{k, v};
          ++used;
          return;
        }
      }
    }

   private:
    static constexpr uint64_t empty = ~uint64_t{0};
    struct slot {
      uint64_t key = empty;
      V value{};
    };
    static size_t hash(uint64_t k) {
      k *= 0x9E3779B97F4A7C15ull;
      return static_cast<size_t>(k ^ (k >> 29));
    }
    void grow() {
      std::vector<slot> old;
      old.swap(slots);
      slots.assign(old.size() * 2, slot{});
      used = 0;
      for (const slot& s : old)
        if (s.key != empty) put(s.key, s.value);
    }
    std::vector<slot> slots = std::vector<slot>(64);
    size_t used = 0;
  };
  struct base_memo {
    int64_t value;
    bool exact;
  };
  struct base_state {
    size_t seq_begin;  // (value, count) pairs in seqPool, values ascending and nonzero
    size_t seq_end;
    uint64_t product;
    int64_t sum;  // cost of stopping here, saturated at INT64_MAX
  };
  bool fastBase(const std::vector<int64_t>& coefs);
  int32_t childState(int32_t s, size_t k);
  int32_t addState(uint64_t product, size_t seq_begin);
  int64_t completion(int32_t s, int64_t carry, int64_t limit);
  std::vector<base_state> states;
  std::vector<int64_t> stateMods;       // per state and prime: sum of the remainders
  std::vector<int32_t> stateChildren;   // per state and prime: index, -1 not built, -2 nothing left
  std::vector<std::pair<int64_t, int64_t>> seqPool;
  u64_map<int32_t> products;
  u64_map<base_memo> memo;
};
