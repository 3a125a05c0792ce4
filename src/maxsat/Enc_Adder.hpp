#pragma once
// omsat::Adder: sum of w_i * x_i <= K by a binary adder: every literal enters the column of
// each set bit of its weight, columns are reduced by full and half adders (carries move up),
// and a comparator forbids every sum bit pattern above K. Every auxiliary literal is defined
// by equivalences, so the output bits are exactly the binary digits of the sum.
#include <cstdint>
#include <deque>
#include <vector>

#include "maxsat/Encodings.hpp"

namespace omsat {

class Adder : public Encodings {
 public:
  void reset() override;

  bool encode(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs);
  bool update(uint64_t rhs);
  // sum of weights[i] * lits[i] equal to rhs: one sum circuit whose bits are fixed
  bool encodeEqual(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs);
  void encodeInc(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs,
                 zr::zr_vector<Lit>& assumptions);
  void updateInc(uint64_t rhs, zr::zr_vector<Lit>& assumptions);

  static uint64_t ld64(uint64_t x);
  static void numToBits(std::vector<uint64_t>& digits, uint64_t n, uint64_t value);

  zr::zr_vector<Lit> bitOutputs;  // bit b of the sum, lit_Undef where the column stayed empty

 private:
  bool build(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs);
  void adderTree();
  Lit FA_sum(Lit x, Lit y, Lit z);
  Lit FA_carry(Lit x, Lit y, Lit z);
  void FA_extra(Lit c, Lit s, Lit x, Lit y, Lit z);
  Lit HA_sum(Lit x, Lit y);
  Lit HA_carry(Lit x, Lit y);
  void lessThanOrEqual(const std::vector<uint64_t>& digits) { comparator(digits, nullptr); }
  // The same clauses, each switched by a fresh selector r whose negation joins `assumptions`.
  void lessThanOrEqualInc(const std::vector<uint64_t>& digits, zr::zr_vector<Lit>& assumptions) {
    comparator(digits, &assumptions);
  }
  void comparator(const std::vector<uint64_t>& digits, zr::zr_vector<Lit>* assumptions);

  std::vector<std::deque<Lit>> columns;
  zr::zr_vector<Lit> cl;
};

}  // namespace omsat
