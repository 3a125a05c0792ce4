#pragma once
// BDD encoding: one auxiliary variable per diagram node over the literals by descending weight.
#include <unordered_map>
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
                         int64_t maxClauses);
  // Rules 1-3; 0 when undecided.
  int32_t decide(size_t depth, int64_t sum, int64_t rest) const;
  // Rules 5-9; returns the node literal and counts the clauses written.
  int32_t makeNode(int32_t x, int64_t sum, int32_t hi, int32_t lo, bool both, ClauseDatabase& formula,
                   AuxVarManager& auxVars, int64_t& clauses);

  bool toBig = false;
  std::vector<build_data> stack;
  struct node_key {
    int64_t a;
    int64_t b;
    bool operator==(const node_key&) const = default;
  };
  struct node_hash {
    size_t operator()(const node_key& k) const noexcept {
      uint64_t h = static_cast<uint64_t>(k.a) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k.b);
      h ^= h >> 29;
      h *= 0xBF58476D1CE4E5B9ull;
      return static_cast<size_t>(h ^ (h >> 32));
    }
  };
  static node_key cacheKey(int32_t x, int64_t sum) { return {x, sum}; }
  static node_key uniqueKey(int32_t x, int32_t hi, int32_t lo) {
    return {x, static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) | static_cast<uint32_t>(lo))};
  }
  // (literal, partial sum) -> node; (literal, true child, false child) -> node.
  std::unordered_map<node_key, int32_t, node_hash> nodeCache;
  std::unordered_map<node_key, int32_t, node_hash> uniqueNodes;
  int64_t bound = 0;
  int64_t geq = 0;
  int32_t trueLit = 0;
  std::vector<PBL::WeightedLit> literals;
};
