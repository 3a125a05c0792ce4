#pragma once
// omsat::SWC: the sequential weight counter for sum of w_i * x_i <= k: a register s[i][j]
// forced true when x_1..x_i weigh at least j; the last row gives unary outputs. Weights and
// bounds up to 2^31 - 2. One-shot and incremental (block-literal) protocols.
#include <cstdint>
#include <vector>

#include "maxsat/Encodings.hpp"

namespace omsat {

class SWC : public Encodings {
 public:
  static constexpr uint64_t c_max_value = 2147483646;

  void reset() override;

  // one-shot
  bool encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);
  bool update(uint64_t rhs);
  bool updateAssumps(zr::zr_vector<Lit>& assumptions, uint64_t rhs);
  // incremental
  bool encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs,
              zr::zr_vector<Lit>& assumptions, int64_t maxLits);
  bool update(uint64_t rhs, zr::zr_vector<Lit>& assumptions);
  bool join(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, zr::zr_vector<Lit>& assumptions);

  // Clauses of a one-shot encoding of the kept literals (w_1 + (n - 1)(2k + 1)); all ones when
  // a weight or the bound is beyond the counter's range.
  static uint64_t predict(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs);

  zr::zr_vector<Lit> outputLits;
  uint64_t currentRhs = UINT64_MAX;
  Lit blockLit = lit_Undef;
  zr::zr_vector<Lit> pendingLits;
  zr::zr_vector<uint64_t> pendingWeights;
  std::vector<zr::zr_vector<Lit>> registerRows;
  zr::zr_vector<Lit> encodedLits;
  zr::zr_vector<uint64_t> encodedWeights;

 private:
  bool overflow(const char* function, uint64_t value);
  // R1-R4 of row i (1-based) over columns 1..k; R4 guarded by guard unless lit_Undef.
  void row_clauses(const std::vector<zr::zr_vector<Lit>>& s, size_t i, Lit x, uint64_t w, uint64_t k, Lit guard);
};

}  // namespace omsat
