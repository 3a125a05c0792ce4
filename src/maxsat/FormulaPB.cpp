/*
 * Rewrites linear constraints between at-least and at-most form, tests them for simpler shapes and
 * renders them as text. The shape tests flip an at-most record through changeSign and flip it back
 * only on failure. Printing a PB runs these tests, so it can change the record's form too.
 */
#include "maxsat/FormulaPB.hpp"

#include <string>

#include "core/ssb.hpp"

namespace omsat {

void PB::changeSign() {
  uint64_t sum = 0;
  for (uint64_t c : coeffs) sum += c;
  for (Lit& l : lits) l = neg(l);
  // 2a + 3b >= 4 becomes 2~a + 3~b <= 5 - 4 = 1; a second call gives back 5 - 1 = 4.
  rhs = static_cast<int64_t>(sum) - rhs;
  sign = !sign;
}

namespace {
bool all_ones(const zr::zr_vector<uint64_t>& coeffs) {
  for (uint64_t c : coeffs)
    if (c != 1) return false;
  return true;
}
}  // namespace

bool PB::isClause() {
  const bool changed = sign;
  if (changed) changeSign();
  const bool clause = rhs == 1 && all_ones(coeffs);
  if (!clause && changed) changeSign();
  return clause;
}

bool PB::isCardinality() {
  const bool changed = sign;
  if (changed) changeSign();
  const bool card = all_ones(coeffs);
  if (!card && changed) changeSign();
  return card;
}

const char* PB::print() {
  std::string text = isClause() ? "Clause: " : isCardinality() ? "Card: " : "PB: ";
  for (size_t i = 0; i < lits.size(); ++i) {
    text += zr::ssb("%zd ", static_cast<int64_t>(coeffs[i])).c_str();
    if (omsat::sign(lits[i])) text += "~";
    text += zr::ssb("%d ", var(lits[i]) + 1).c_str();
  }
  text += zr::ssb(" %s %zd", sign ? "<=" : ">=", rhs).c_str();
  return zr::ssb("%s", text).c_str();
}

Card::Card(const zr::zr_vector<Lit>& in, int64_t r, bool sign) {
  if (!sign) {
    lits = in;
    rhs = r;
    return;
  }
  lits.reserve(in.size());
  for (Lit l : in) lits.push_back(neg(l));
  // At least 2 of 3 literals true means at most 3 - 2 = 1 of their negations true.
  rhs = static_cast<int64_t>(in.size()) - r;
}

const char* Card::print() const {
  std::string text = "Card: ";
  for (Lit l : lits) {
    if (omsat::sign(l)) text += "~";
    text += zr::ssb("%d ", var(l) + 1).c_str();
  }
  text += zr::ssb(" <= %zd ", rhs).c_str();
  return zr::ssb("%s", text).c_str();
}

}  // namespace omsat
