#pragma once
// The internal proof checker of one KSAT instance: its own copy of the clause set over
// external variables, checking every derived clause by reverse unit propagation.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/zr_vector.hpp"

namespace kis {

// One stored clause (a line); the first two literals are watched.
struct bucket_t {
  uint32_t hash = 0;
  std::vector<uint32_t> lits;  // checker literals
};

struct checker_t {
  bool inconsistent = false;
  bool marked = false;  // the literals of 'imported' are set in 'marks'
  uint32_t vars = 0;
  uint32_t size = 0;
  uint32_t buckets = 0;  // lines inserted minus lines removed
  uint32_t hashed = 0;   // entries the table has reserved room for
  // Several lines may share a hash (equal clauses added twice, or a collision): each one is
  // found and removed on its own.
  std::unordered_multimap<uint32_t, std::shared_ptr<bucket_t>> table;
  std::vector<std::vector<std::shared_ptr<bucket_t>>> watches;  // per checker literal
  std::vector<uint8_t> marks;
  std::vector<int8_t> values;
  zr::zr_vector<uint32_t> imported;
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
  uint64_t failures = 0;  // failed checks and impossible removals (for tests)

  // Checker literal of an external literal, and back.
  static uint32_t literal(int elit) {
    return elit > 0 ? 2u * static_cast<uint32_t>(elit - 1) : 2u * static_cast<uint32_t>(-(elit + 1)) + 1u;
  }
  static int external(uint32_t lit) {
    const int v = static_cast<int>(lit / 2 + 1);
    return lit & 1u ? -v : v;
  }
};

}  // namespace kis
