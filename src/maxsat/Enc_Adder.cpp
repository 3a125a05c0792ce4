/*
 * Turns bounds on a weighted sum into clauses over a binary adder circuit. A build step settles
 * the literals that are too heavy, sorts the rest into one column per binary digit and reduces
 * each column to a single output bit. The at-most forms then compare these bits with the digits of
 * the bound, while the equality form fixes them one by one. Updates reuse the output bits of the
 * last build, so an encoding call has to come first.
 */
#include "maxsat/Enc_Adder.hpp"

#include <algorithm>

namespace omsat {

void Adder::reset() {
  Encodings::reset();
  bitOutputs.clear();
  columns.clear();
}

// Number of binary digits of x: 5 gives 3 and 0 gives 0.
uint64_t Adder::ld64(uint64_t x) {
  uint64_t n = 0;
  while (x != 0) {
    ++n;
    x >>= 1;
  }
  return n;
}

// Digits are stored lowest first. A value too large for n digits saturates to all ones: 20 in 3
// digits becomes 1, 1, 1, which the comparator reads as no restriction.
void Adder::numToBits(std::vector<uint64_t>& digits, uint64_t n, uint64_t value) {
  digits.assign(n, 0);
  for (uint64_t i = 0; i < n; ++i) {
    const uint64_t pos = n - 1 - i;
    if (pos >= 64) {
      digits[pos] = 0;
      continue;
    }
    const uint64_t p = uint64_t(1) << pos;
    if (value >= p) {
      digits[pos] = 1;
      value -= p;
    }
  }
}

Lit Adder::HA_sum(Lit x, Lit y) {
  const Lit s = getNewLit();
  addTernaryClause(neg(x), neg(y), neg(s));
  addTernaryClause(x, y, neg(s));
  addTernaryClause(neg(x), y, s);
  addTernaryClause(x, neg(y), s);
  return s;
}

Lit Adder::HA_carry(Lit x, Lit y) {
  const Lit c = getNewLit();
  addBinaryClause(x, neg(c));
  addBinaryClause(y, neg(c));
  addTernaryClause(neg(x), neg(y), c);
  return c;
}

// The eight clauses cover all input combinations, so s is true exactly when an odd number of
// inputs is.
Lit Adder::FA_sum(Lit x, Lit y, Lit z) {
  const Lit s = getNewLit();
  addQuaternaryClause(x, y, z, neg(s));
  addQuaternaryClause(x, neg(y), neg(z), neg(s));
  addQuaternaryClause(neg(x), y, neg(z), neg(s));
  addQuaternaryClause(neg(x), neg(y), z, neg(s));
  addQuaternaryClause(neg(x), neg(y), neg(z), s);
  addQuaternaryClause(neg(x), y, z, s);
  addQuaternaryClause(x, neg(y), z, s);
  addQuaternaryClause(x, y, neg(z), s);
  return s;
}

Lit Adder::FA_carry(Lit x, Lit y, Lit z) {
  const Lit c = getNewLit();
  addTernaryClause(y, z, neg(c));
  addTernaryClause(x, z, neg(c));
  addTernaryClause(x, y, neg(c));
  addTernaryClause(neg(y), neg(z), c);
  addTernaryClause(neg(x), neg(z), c);
  addTernaryClause(neg(x), neg(y), c);
  return c;
}

// These clauses follow from the sum and carry definitions and only add propagation: both outputs
// true means all three inputs are true, and both false means none is.
void Adder::FA_extra(Lit c, Lit s, Lit x, Lit y, Lit z) {
  addTernaryClause(neg(c), neg(s), x);
  addTernaryClause(neg(c), neg(s), y);
  addTernaryClause(neg(c), neg(s), z);
  addTernaryClause(c, s, neg(x));
  addTernaryClause(c, s, neg(y));
  addTernaryClause(c, s, neg(z));
}

// Columns go from low to high because each one passes its carries to the next, which must be
// complete before it is reduced.
void Adder::adderTree() {
  for (size_t b = 0; b < columns.size() && !stopped; ++b) {
    if (columns[b].empty()) continue;
    // A top column with two or more literals will produce a carry, so room for it is added first;
    // the loop bound then includes the new column.
    if (b + 1 == columns.size() && columns[b].size() >= 2) {
      columns.emplace_back();
      bitOutputs.push_back(lit_Undef);
    }
    // Each full adder takes three literals and returns one, so the column shrinks by two: 5
    // literals become 3 and then 1, while 4 become 2 and leave a half adder. New sums join the
    // back of the queue.
    while (columns[b].size() >= 3 && !stopped) {
      const Lit x = columns[b].front();
      columns[b].pop_front();
      const Lit y = columns[b].front();
      columns[b].pop_front();
      const Lit z = columns[b].front();
      columns[b].pop_front();
      const Lit s = FA_sum(x, y, z);
      const Lit c = FA_carry(x, y, z);
      columns[b].push_back(s);
      columns[b + 1].push_back(c);
      FA_extra(c, s, x, y, z);
    }
    if (columns[b].size() == 2) {
      const Lit x = columns[b].front();
      columns[b].pop_front();
      const Lit y = columns[b].front();
      columns[b].pop_front();
      columns[b].push_back(HA_sum(x, y));
      columns[b + 1].push_back(HA_carry(x, y));
    }
    bitOutputs[b] = columns[b].front();
    columns[b].pop_front();
  }
}

void Adder::comparator(const std::vector<uint64_t>& digits, zr::zr_vector<Lit>* assumptions) {
  const size_t n = bitOutputs.size();
  for (size_t i = 0; i < n && !stopped; ++i) {
    // Only zero digits of the bound need a clause: output i may be true there only if some higher
    // bit differs from the bound. For 5 = 101, digit 1 gives (~out2 v ~out1), which forbids 6 and
    // 7.
    if (digits[i] != 0 || bitOutputs[i] == lit_Undef) continue;
    cl.clear();
    bool skip = false;
    for (size_t j = i + 1; j < n; ++j) {
      if (digits[j] == 1) {
        // An empty column is always 0; where the bound has a 1, the sum is already smaller if the
        // higher bits agree, so the clause would hold anyway.
        if (bitOutputs[j] == lit_Undef) {
          skip = true;
          break;
        }
        cl.push_back(neg(bitOutputs[j]));
      } else if (bitOutputs[j] != lit_Undef) {
        cl.push_back(bitOutputs[j]);
      }
    }
    if (skip) continue;
    cl.push_back(neg(bitOutputs[i]));
    // The clause binds only while the negated selector is assumed, so a later bound can drop it.
    if (assumptions != nullptr) {
      const Lit r = getNewLit();
      cl.push_back(r);
      assumptions->push_back(neg(r));
    }
    addClause(cl);
  }
}

bool Adder::build(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs) {
  bitOutputs.clear();
  columns.clear();
  std::vector<std::pair<Lit, uint64_t>> kept;
  for (size_t i = 0; i < lits.size() && i < weights.size(); ++i) {
    // A literal heavier than the bound can never be true. The remaining weights are at most rhs,
    // so ld64(rhs) columns hold all their bits. With rhs = 0 this already fixes every literal of
    // nonzero weight, and no circuit is needed.
    if (weights[i] > rhs) addUnitClause(neg(lits[i]));
    else if (weights[i] != 0) kept.emplace_back(lits[i], weights[i]);
  }
  if (rhs == 0 || kept.empty()) {
    hasEncoding = true;
    return false;
  }
  const uint64_t B = ld64(rhs);
  for (uint64_t b = 0; b < B; ++b) {
    columns.emplace_back();
    bitOutputs.push_back(lit_Undef);
    for (const auto& [x, w] : kept)
      if ((w >> b) & 1) columns.back().push_back(x);
  }
  adderTree();
  return true;
}

bool Adder::encode(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs) {
  if (build(lits, weights, rhs)) {
    std::vector<uint64_t> digits;
    numToBits(digits, bitOutputs.size(), rhs);
    lessThanOrEqual(digits);
  }
  hasEncoding = true;
  return true;
}

bool Adder::encodeEqual(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs) {
  uint64_t total = 0;
  for (size_t i = 0; i < lits.size() && i < weights.size() && total < rhs; ++i)
    total += weights[i] > rhs ? 0 : weights[i];  // stops at rhs, so no sum of huge weights wraps
  // build fixes the literals heavier than rhs to false; the others must add up to rhs exactly
  const bool built = build(lits, weights, rhs);
  hasEncoding = true;
  if (rhs == 0) return true;
  // The empty clause marks the constraint as unsatisfiable, here because the usable weights cannot
  // reach rhs.
  if (!built || total < rhs) return addClause({});
  std::vector<uint64_t> digits;
  numToBits(digits, std::max<uint64_t>(bitOutputs.size(), ld64(rhs)), rhs);
  for (size_t i = bitOutputs.size(); i < digits.size(); ++i)
    if (digits[i] != 0) return addClause({});
  for (size_t i = 0; i < bitOutputs.size() && !stopped; ++i) {
    if (bitOutputs[i] == lit_Undef) {
      // Weights 2 and 4 leave column 0 empty, so a sum of 5, which needs that bit, is impossible.
      if (digits[i] != 0) return addClause({});
      continue;
    }
    addUnitClause(digits[i] != 0 ? bitOutputs[i] : neg(bitOutputs[i]));
  }
  return true;
}

// The clauses are permanent and add to those of earlier bounds, so a call can only tighten the
// constraint.
bool Adder::update(uint64_t rhs) {
  std::vector<uint64_t> digits;
  numToBits(digits, bitOutputs.size(), rhs);
  lessThanOrEqual(digits);
  return true;
}

void Adder::encodeInc(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& weights, uint64_t rhs,
                      zr::zr_vector<Lit>& assumptions) {
  if (build(lits, weights, rhs)) {
    std::vector<uint64_t> digits;
    numToBits(digits, bitOutputs.size(), rhs);
    lessThanOrEqualInc(digits, assumptions);
  }
  hasEncoding = true;
}

// New assumptions are appended; those of an earlier bound stay in force until the caller takes
// them out of the list.
void Adder::updateInc(uint64_t rhs, zr::zr_vector<Lit>& assumptions) {
  std::vector<uint64_t> digits;
  numToBits(digits, bitOutputs.size(), rhs);
  lessThanOrEqualInc(digits, assumptions);
}

}  // namespace omsat
