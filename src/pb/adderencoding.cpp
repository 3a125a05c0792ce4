/*
 * Sorts the literals into one bucket per binary digit of their weights, reduces the buckets with
 * full and half adders to one literal per digit, and then adds clauses that compare those digits
 * with the bound. Digits are stored lowest first, and 0 in a digit list means constant false, not
 * a literal. A lower bound is handled as an upper bound on the complemented digits. The
 * incremental variant keeps the digits, so later bounds need comparison clauses but no new adders.
 */
#include "pb/adderencoding.hpp"

#include <algorithm>

namespace PBL {
// The zero test is needed because __builtin_clzll is undefined for 0. Example: 5 has 61 leading
// zeros, giving 3.
int ld64(uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }
}  // namespace PBL

// The four clauses force s to be a xor b.
int32_t AdderEncoding::HA_sum(int32_t a, int32_t b) {
  int32_t s = auxVars->getVariable();
  clause({-a, -b, -s});
  clause({a, b, -s});
  clause({-a, b, s});
  clause({a, -b, s});
  return s;
}

int32_t AdderEncoding::HA_carry(int32_t a, int32_t b) {
  int32_t c = auxVars->getVariable();
  clause({a, -c});
  clause({b, -c});
  clause({-a, -b, c});
  return c;
}

// s is true exactly when an odd number of the inputs is true; each clause rules out one wrong row
// of the truth table.
int32_t AdderEncoding::FA_sum(int32_t a, int32_t b, int32_t d) {
  int32_t s = auxVars->getVariable();
  clause({a, b, d, -s});
  clause({a, -b, -d, -s});
  clause({-a, b, -d, -s});
  clause({-a, -b, d, -s});
  clause({-a, -b, -d, s});
  clause({-a, b, d, s});
  clause({a, -b, d, s});
  clause({a, b, -d, s});
  return s;
}

// c is the majority of the inputs: two equal inputs already fix it, so each clause needs just two
// of them.
int32_t AdderEncoding::FA_carry(int32_t a, int32_t b, int32_t d) {
  int32_t c = auxVars->getVariable();
  clause({b, d, -c});
  clause({a, d, -c});
  clause({a, b, -c});
  clause({-b, -d, c});
  clause({-a, -d, c});
  clause({-a, -b, c});
  return c;
}

// These clauses follow from the sum and carry clauses but let unit propagation see more: carry and
// sum both true force all inputs true, both false force all inputs false.
void AdderEncoding::FA_extra(int32_t c, int32_t s, int32_t a, int32_t b, int32_t d) {
  for (int32_t x : {a, b, d}) clause({-c, -s, x});
  for (int32_t x : {a, b, d}) clause({c, s, -x});
}

// Works from the lowest digit up, since each adder pushes its carry into the next bucket. An empty
// bucket leaves the preset 0 in res, so res must start as long as bk.
void AdderEncoding::adderTree(std::vector<std::deque<int32_t>>& bk, std::vector<int32_t>& res) {
  for (size_t i = 0; i < bk.size(); ++i) {
    if (bk[i].empty()) continue;
    // The top bucket needs a place for its carries. Three literals in a single bucket end as two
    // digits, sum and carry.
    if (i + 1 == bk.size() && bk[i].size() > 1) {
      bk.emplace_back();
      res.push_back(0);
    }
    while (bk[i].size() >= 3) {
      int32_t x = bk[i].front();
      bk[i].pop_front();
      int32_t y = bk[i].front();
      bk[i].pop_front();
      int32_t z = bk[i].front();
      bk[i].pop_front();
      int32_t s = FA_sum(x, y, z);
      int32_t c = FA_carry(x, y, z);
      bk[i].push_back(s);
      bk[i + 1].push_back(c);
      FA_extra(c, s, x, y, z);
    }
    if (bk[i].size() == 2) {
      int32_t x = bk[i].front();
      bk[i].pop_front();
      int32_t y = bk[i].front();
      bk[i].pop_front();
      bk[i].push_back(HA_sum(x, y));
      bk[i + 1].push_back(HA_carry(x, y));
    }
    res[i] = bk[i].front();
    bk[i].pop_front();
  }
}

// Writes n digits, lowest first: value 5 with n = 4 gives 1, 0, 1, 0. A negative value becomes 0,
// and a value too large for n digits becomes all ones.
void AdderEncoding::numToBits(std::vector<int32_t>& bits, int64_t n, int64_t value) {
  bits.clear();
  uint64_t rest = value < 0 ? 0 : static_cast<uint64_t>(value);
  for (int64_t k = n - 1; k >= 0; --k) {
    if (k >= 64 || (uint64_t{1} << k) > rest) {
      bits.push_back(0);
    } else {
      bits.push_back(1);
      rest -= uint64_t{1} << k;
    }
  }
  std::reverse(bits.begin(), bits.end());
}

// For each digit where the bound y has 0, forbids x from having 1 there while agreeing with y on
// all higher digits. With y = 5 (1, 0, 1) the one clause is -x[2] or -x[1], which excludes 6 and
// 7.
void AdderEncoding::lessThanOrEqual(const std::vector<int32_t>& x, const std::vector<int32_t>& y,
                                    ClauseDatabase& formula) {
  std::vector<int32_t> c;
  for (size_t i = 0; i < x.size(); ++i) {
    if (y[i] == 1 || x[i] == 0) continue;
    c.clear();
    bool skip = false;
    for (size_t j = i + 1; j < x.size(); ++j) {
      if (y[j] == 1) {
        if (x[j] == 0) {
          // x is constant false where y has 1, so x is already smaller and the clause would be
          // satisfied anyway.
          skip = true;
          break;
        }
        c.push_back(-x[j]);
      } else if (x[j] != 0) {
        c.push_back(x[j]);
      }
    }
    if (skip) continue;
    c.push_back(-x[i]);
    formula.add_clause(c);
  }
}

void AdderEncoding::resultIsEqual(const std::vector<int32_t>& x, const std::vector<int32_t>& y) {
  for (size_t i = 0; i < x.size(); ++i) {
    if (y[i] == 1) {
      if (x[i] == 0) {
        formula->addUnsat();
        return;
      }
      formula->add1(x[i]);
    } else if (x[i] != 0) {
      formula->add1(-x[i]);
    }
  }
}

// Weight bits at or above the bit length of the upper bound enter no bucket, so the weights have
// to fit in that length.
void AdderEncoding::encode(const SimplePBConstraint& c, ClauseDatabase& db, AuxVarManager& aux) {
  if (!isIncremental) logUse("c encode with adder");
  formula = &db;
  auxVars = &aux;
  result.clear();
  int64_t leq = c.getLeq();
  int nbits = PBL::ld64(leq < 0 ? 0 : static_cast<uint64_t>(leq));
  buckets.assign(static_cast<size_t>(nbits), {});
  for (int i = 0; i < nbits; ++i) {
    result.push_back(0);
    for (const auto& wl : c.getWeightedLiterals())
      if ((static_cast<uint64_t>(wl.weight) >> i) & 1u) buckets[static_cast<size_t>(i)].push_back(wl.lit);
  }
  adderTree(buckets, result);
  int64_t n = static_cast<int64_t>(buckets.size());
  std::vector<int32_t> kBits;
  numToBits(kBits, n, leq);
  // The adders are already built here, so just the bound clauses fall between push and pop.
  pushConditionals(c, db);
  if (c.getComparator() == PBL::Comparator::BOTH && (isIncremental || leq != c.getGeq())) {
    int32_t t = aux.getVariable();
    db.add1(t);
    lessThanOrEqual(result, kBits, db);
    numToBits(kBits, n, c.getGeq());
    // sum >= g is the same as complement(sum) <= complement(g). With 3 digits and g = 2 the bound
    // becomes 5; a sum of 1 becomes 6 and is rejected. A constant-false digit turns into the true
    // literal t.
    for (size_t i = 0; i < kBits.size(); ++i) {
      kBits[i] = kBits[i] == 1 ? 0 : 1;
      result[i] = result[i] == 0 ? t : -result[i];
    }
    lessThanOrEqual(result, kBits, db);
    // Undoes the complement; former 0 digits are now -t, still false but a real literal.
    for (auto& r : result) r = -r;
  } else if (c.getComparator() == PBL::Comparator::BOTH) {
    resultIsEqual(result, kBits);
  } else {
    lessThanOrEqual(result, kBits, db);
  }
  popConditionals(c, db);
  formula = nullptr;
  auxVars = nullptr;
}

void AdderEncoding::encode(const std::shared_ptr<IncSimplePBConstraint>& c, ClauseDatabase& db, AuxVarManager& aux) {
  logUse("c encode incremental with adder");
  struct reset_flag {  // a sink that throws must not leave the flag set
    bool& flag;
    ~reset_flag() { flag = false; }
  } reset{isIncremental};
  isIncremental = true;
  // The cast selects the overload for plain constraints.
  encode(static_cast<const SimplePBConstraint&>(*c), db, aux);
  isIncremental = false;
  // A one-sided encoding keeps constant-false bits as 0; give them a literal so that a later lower
  // bound can be compared on the complemented bits too.
  if (std::find(result.begin(), result.end(), 0) != result.end()) {
    int32_t t = aux.getVariable();
    db.add1(t);
    for (auto& r : result)
      if (r == 0) r = -t;
  }
  c->setIncrementalData(std::make_shared<AdderIncData>(result));
}

void AdderEncoding::AdderIncData::encodeNewLeq(int64_t bound, ClauseDatabase& formula, AuxVarManager&,
                                               std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  numToBits(kBits, static_cast<int64_t>(result.size()), bound);
  lessThanOrEqual(result, kBits, formula);
  formula.popConditionals(conditionals.size());
}

// Relies on every stored digit being a literal, because negating 0 would leave it false. The
// digits are negated back afterwards, or the next bound would be compared with the complement.
void AdderEncoding::AdderIncData::encodeNewGeq(int64_t bound, ClauseDatabase& formula, AuxVarManager&,
                                               std::vector<int32_t> conditionals) {
  formula.addConditionals(conditionals);
  numToBits(kBits, static_cast<int64_t>(result.size()), bound);
  for (size_t i = 0; i < kBits.size(); ++i) {
    kBits[i] = kBits[i] == 1 ? 0 : 1;
    result[i] = -result[i];
  }
  lessThanOrEqual(result, kBits, formula);
  for (auto& r : result) r = -r;
  formula.popConditionals(conditionals.size());
}
