#pragma once
// mxpr::ClauseMP: one clause of the preprocessor's store. Literal codes are 2v (positive)
// and 2v + 1 (negative), kept in ascending order; `hash` is the 64-bit literal signature.
#include <cstdint>

#include "core/zr_vector.hpp"

namespace mxpr {

// The weight a hard clause reports (2^63 - 1).
inline constexpr uint64_t c_hard_weight = 9223372036854775807ULL;

class ClauseMP {
 public:
  zr::zr_vector<int> lits;          // ascending codes
  zr::zr_vector<uint64_t> weights;  // per objective; empty for a hard clause
  uint64_t hash = 0;                // bit (code mod 64) of every literal

  ClauseMP() = default;
  ClauseMP(const zr::zr_vector<int>& lits_, const zr::zr_vector<uint64_t>& weights_);

  bool isHard() const;
  void makeHard() { weights.clear(); }
  void updateHash();
  void addLiteral(int lit);
  void removeLiteral(int lit);
  void replaceLiteral(int a, int b);
  bool isWeightless() const;
  uint64_t weight(unsigned objective) const {
    if (weights.empty()) return c_hard_weight;
    return objective < weights.size() ? weights[objective] : 0;
  }
  void addWeight(uint64_t w, unsigned objective);
  void setWeight(uint64_t w, unsigned objective);
};

}  // namespace mxpr
