#pragma once
// Pseudo-Boolean and cardinality constraint records of a MaxSAT formula read from OPB.
#include <cstdint>

#include "core/zr_vector.hpp"
#include "maxsat/msat_types.hpp"

namespace omsat {

// Sum of coeffs[i] * lits[i] >= rhs (sign false, the >= form) or <= rhs (sign true).
class PB {
 public:
  PB() = default;
  PB(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, int64_t rhs, bool sign)
      : coeffs(coeffs), lits(lits), rhs(rhs), sign(sign) {}

  // The equivalent constraint of the other form: literals negated, rhs = sum(coeffs) - rhs.
  void changeSign();
  // True when the >= form is a clause (rhs 1, all coefficients 1); a passing record stays in
  // its >= form, a failing one is left as it was.
  bool isClause();
  // True when every coefficient is 1; same form rule as isClause.
  bool isCardinality();
  // Text in a message-ring slot.
  const char* print();

  zr::zr_vector<uint64_t> coeffs;
  zr::zr_vector<Lit> lits;
  int64_t rhs = 0;
  bool sign = false;
};

// At most rhs of lits are true.
class Card {
 public:
  Card() = default;
  // sign true: the arguments say "at least rhs of lits"; kept as the negated at-most form.
  Card(const zr::zr_vector<Lit>& lits, int64_t rhs, bool sign);
  const char* print() const;

  zr::zr_vector<Lit> lits;
  int64_t rhs = 0;
};

}  // namespace omsat
