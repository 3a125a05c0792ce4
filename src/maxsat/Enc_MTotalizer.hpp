#pragma once
// omsat::MTotalizer: at most k of a list of literals with a totalizer that counts in two
// digits, an upper digit of whole multiples of a modulo p and a remainder digit below p, so a
// node over m inputs needs about m / p + p outputs. p = ceil(sqrt(k + 1)) for the first k.
#include <cstdint>

#include "maxsat/Encodings.hpp"

namespace omsat {

class MTotalizer : public Encodings {
 public:
  void reset() override;

  bool encode(const zr::zr_vector<Lit>& lits, int64_t k);
  bool update(int64_t k);
  void encode_output(int64_t k);

  int32_t modulo = -1;
  zr::zr_vector<Lit> upperOutputs;  // entry m (from 1): at least m * p inputs; {lit_Undef} when none
  zr::zr_vector<Lit> lowerOutputs;  // entry j: the count modulo p is at least j
  int64_t storedBound = -1;         // k + 1

 private:
  void toCNF(int64_t p, const zr::zr_vector<Lit>& U, const zr::zr_vector<Lit>& L, int64_t n);
  void adder(int64_t p, const zr::zr_vector<Lit>& U, const zr::zr_vector<Lit>& L, const zr::zr_vector<Lit>& B,
             const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& A, const zr::zr_vector<Lit>& a);

  zr::zr_vector<Lit> work;
};

}  // namespace omsat
