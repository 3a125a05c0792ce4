/*
 * Chains auxiliary literals so that y[j] is forced true once one of lits[0..j] is true, which then
 * excludes the literals after it.
 */
#include "maxsat/Enc_Ladder.hpp"

#include <vector>

namespace omsat {

void Ladder::encode(const zr::zr_vector<Lit>& lits) {
  const size_t n = lits.size();
  if (n <= 1) return;
  std::vector<Lit> y(n - 1);
  for (Lit& l : y) l = getNewLit();
  for (size_t j = 0; j < n && !stopped; ++j) {
    if (j == 0) {
      addBinaryClause(neg(lits[0]), y[0]);
    } else if (j + 1 < n) {
      addBinaryClause(neg(y[j - 1]), y[j]);
      addTernaryClause(lits[j], neg(y[j]), y[j - 1]);
      addBinaryClause(neg(lits[j]), y[j]);
      addBinaryClause(neg(lits[j]), neg(y[j - 1]));
    } else {
      // With no literal true this still holds: y[0] does not imply lits[0], so y[0] may be true
      // and carry along the chain.
      addBinaryClause(lits[j], y[j - 1]);
      addBinaryClause(neg(lits[j]), neg(y[j - 1]));
    }
  }
}

}  // namespace omsat
