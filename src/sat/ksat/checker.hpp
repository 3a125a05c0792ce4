#pragma once
// The internal proof checker of one KSAT instance: its own copy of the clause set over
// external variables, checking every derived clause by reverse unit propagation.
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace kis {

struct checker_t {
  struct line_t {
    uint32_t hash = 0;
    bool live = false;
    std::vector<uint32_t> lits;  // checker literals; the first two are watched
  };

  bool inconsistent = false;
  uint32_t vars = 0;
  uint32_t size = 0;
  uint32_t buckets = 0;  // lines inserted minus lines removed
  std::vector<line_t> lines;
  std::vector<uint32_t> free_lines;
  std::unordered_multimap<uint32_t, uint32_t> table;  // hash -> line index
  std::vector<std::vector<uint32_t>> watches;         // per checker literal: line indices
  std::vector<uint8_t> marks;
  std::vector<int8_t> values;
  std::vector<uint32_t> imported;
  std::vector<uint32_t> trail;
  uint32_t nonces[32] = {};
  uint32_t propagated = 0;

  uint64_t added = 0;
  uint64_t checked = 0;
  uint64_t collisions = 0;
  uint64_t decisions = 0;
  uint64_t propagations = 0;
  uint64_t removed = 0;
  uint64_t searches = 0;
  uint64_t unchecked = 0;
  uint64_t failures = 0;  // failed checks and impossible removals

  // Checker literal of an external literal.
  static uint32_t literal(int elit) {
    return elit > 0 ? 2u * static_cast<uint32_t>(elit - 1) : 2u * static_cast<uint32_t>(-(elit + 1)) + 1u;
  }
  static int external(uint32_t lit) {
    const int v = static_cast<int>(lit / 2 + 1);
    return lit & 1u ? -v : v;
  }
};

}  // namespace kis
