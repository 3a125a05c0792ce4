/*
 * Builds clauses that let at most one literal of a list be true, by several methods that trade
 * clause count against extra variables. The shared frame copies the literals, adds the
 * at-least-one clause for exactly-one constraints and then calls the method's own encoding. The
 * pairwise encoding is the base case of the nested, bimander, commander and product methods, which
 * split the list into small parts. The estimates are computed separately from the encodings, so a
 * change to an encoding has to be carried over to its estimate.
 */
#include "pb/amo.hpp"

#include <cmath>
#include <map>

namespace {

// Smallest k with 2^k >= n: 5 gives 3, and 1 or less gives 0.
int ceil_log2(int64_t n) {
  int k = 0;
  while ((int64_t{1} << k) < n) ++k;
  return k;
}

// Neighbouring codes differ in one bit. For a pair 2d and 2d + 1 that is bit 0: 2 and 3 map to
// binary 11 and 10.
uint32_t gray(uint32_t c) { return c ^ (c >> 1); }

// Literals x of one owner get the code bits of `code` except the bit in `skip`.
void code_clauses(const std::vector<int32_t>& owners, uint32_t code, uint32_t skip, const std::vector<int32_t>& bits,
                  ClauseDatabase& formula, bool bit_major) {
  if (bit_major) {
    for (size_t j = 0; j < bits.size(); ++j) {
      if (skip & (1u << j)) continue;
      for (int32_t x : owners) formula.add2(-x, (code >> j) & 1u ? bits[j] : -bits[j]);
    }
  } else {
    for (int32_t x : owners)
      for (size_t j = 0; j < bits.size(); ++j) {
        if (skip & (1u << j)) continue;
        formula.add2(-x, (code >> j) & 1u ? bits[j] : -bits[j]);
      }
  }
}

}  // namespace

// The literals must be copied before atLeastOne and encodeFramed, which read the member instead of
// the constraint.
void AmoFrameEncoder::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  pushConditionals(c, formula);
  logUse(infoLine());
  literals.clear();
  for (const auto& wl : c.getWeightedLiterals()) literals.push_back(wl.lit);
  if (exactlyOne(c)) atLeastOne(c, formula, auxvars);
  encodeFramed(c, formula, auxvars);
  popConditionals(c, formula);
}

void AmoFrameEncoder::atLeastOne(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager&) {
  formula.add_clause(literals);
}

// Refills the literals itself, so it also works when called without encode.
void AMO_Encoder::encodeEq(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager&) {
  literals.clear();
  for (const auto& wl : c.getWeightedLiterals()) literals.push_back(wl.lit);
  formula.add_clause(literals);
}

void Naive_amo_encoder::encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula) {
  for (size_t i = 0; i < vars.size(); ++i)
    for (size_t j = i + 1; j < vars.size(); ++j) formula.add2(-vars[i], -vars[j]);
}

int64_t Naive_amo_encoder::encodingValue(const SimplePBConstraint& c) {
  double n = c.getN();
  return valueFunction(static_cast<int64_t>((n * n + n) * 0.5), 0);
}

// The new variable a joins the first half and -a the second. A true literal in the first half
// forces a false, so -a is true and the whole second half is false. Six literals become two lists
// of four, 12 clauses in total.
void AMO_Encoder::encode_intern(std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars) {
  // Splitting must stop by size 3: that would give lists of 2 and 3, and the recursion would not
  // end.
  if (vars.size() > 4) {
    size_t h = vars.size() / 2;
    std::vector<int32_t> first(vars.begin(), vars.begin() + static_cast<std::ptrdiff_t>(h));
    std::vector<int32_t> second(vars.begin() + static_cast<std::ptrdiff_t>(h), vars.end());
    int a = auxvars.getVariable();
    first.push_back(a);
    second.push_back(-a);
    encode_intern(first, formula, auxvars);
    encode_intern(second, formula, auxvars);
  } else if (vars.size() >= 2) {
    Naive_amo_encoder::encode_intern(vars, formula);
  }
}

// Mirrors the split in encode_intern, so both must change together. For 5 it adds the counts for 3
// and 4: 3 + 6 = 9.
int64_t AMO_Encoder::clauseCount(int64_t n) {
  // Only two sizes occur per recursion level, so a memo keeps this linear in the depth.
  static thread_local std::map<int64_t, int64_t> memo;
  if (n <= 1) return 0;
  if (n == 2) return 1;
  if (n == 3) return 3;
  if (n == 4) return 6;
  if (auto it = memo.find(n); it != memo.end()) return it->second;
  int64_t v = clauseCount(n / 2 + 1) + clauseCount((n + 1) / 2 + 1);
  memo.emplace(n, v);
  return v;
}

int64_t Binary_AMO_Encoder::encodingValue(const SimplePBConstraint& c) {
  int n = c.getN();
  return valueFunction(static_cast<int64_t>(n) * ceil_log2(n), 0);
}

// Each literal gets its own bit pattern, so two true literals would need different values of the
// same bits. Surplus patterns are shared out in pairs: 5 literals have 8 codes, so three take two
// codes each and two take one. At least one literal is required.
void Binary_AMO_Encoder::encodeFramed(const SimplePBConstraint&, ClauseDatabase& formula, AuxVarManager& auxvars) {
  int n = static_cast<int>(literals.size());
  numBits = ceil_log2(n);
  numCodes = 1 << numBits;
  numPairedCodes = 2 * (numCodes - n);
  bits.clear();
  for (int j = 0; j < numBits; ++j) bits.push_back(auxvars.getVariable());
  encode_intern(literals, formula, auxvars);
}

// Reads the bits and code counts that encodeFramed has just set, so vars must be the list they
// were computed from.
void Binary_AMO_Encoder::encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager&) {
  size_t idx = 0;
  for (int d = 0; 2 * d < numPairedCodes; ++d, ++idx) {
    // The pair's two codes differ in a single bit, which is skipped, saving one clause for this
    // literal.
    uint32_t c0 = gray(2u * d), c1 = gray(2u * d + 1);
    code_clauses({vars[idx]}, c0, c0 ^ c1, bits, formula, true);
  }
  for (int c = numPairedCodes; c < numCodes && idx < vars.size(); ++c, ++idx)
    code_clauses({vars[idx]}, gray(static_cast<uint32_t>(c)), 0, bits, formula, true);
}

int64_t Bimander_amo_encoding::groupCount(int64_t n) const {
  int64_t m;
  if (config->bimander_m_is == BIMANDER_M_IS::N_HALF) {
    m = static_cast<int64_t>(std::ceil(n * 0.5));
  } else if (config->bimander_m_is == BIMANDER_M_IS::N_SQRT) {
    m = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(n))));
  } else {
    m = config->bimander_m;
  }
  return m < 1 ? 1 : m;  // a group count below 1 has no meaning; one group is the pairwise encoding
}

// Members of a group exclude each other pairwise and share one code; literals from different
// groups conflict through their differing codes.
void Bimander_amo_encoding::encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula,
                                          AuxVarManager& auxvars) {
  int64_t n = static_cast<int64_t>(vars.size());
  int64_t m = groupCount(n);
  if (m > n && n > 0) m = std::max<int64_t>(m, 1);
  numGroups = static_cast<int>(m);
  groups.assign(static_cast<size_t>(m), {});
  size_t pos = 0;
  for (int64_t g = 0; g < m && pos < vars.size(); ++g) {
    int64_t r = n - static_cast<int64_t>(pos);
    // Rounding up over the groups still to fill keeps the sizes within one of each other: 7
    // literals in 3 groups give 3, 2, 2. With more groups than literals the last ones stay empty
    // and add no clauses.
    int64_t take = (r + (m - g) - 1) / (m - g);
    for (int64_t i = 0; i < take && pos < vars.size(); ++i) groups[static_cast<size_t>(g)].push_back(vars[pos++]);
  }
  for (const auto& g : groups) Naive_amo_encoder::encode_intern(g, formula);
  numBits = ceil_log2(m);
  numCodes = 1 << numBits;
  numPairedCodes = 2 * (numCodes - numGroups);
  bits.clear();
  for (int j = 0; j < numBits; ++j) bits.push_back(auxvars.getVariable());
  size_t gi = 0;
  for (int h = 0; 2 * h < numPairedCodes; ++h, ++gi) {
    uint32_t c0 = gray(2u * h), c1 = gray(2u * h + 1);
    code_clauses(groups[gi], c0, c0 ^ c1, bits, formula, true);
  }
  for (int c = numPairedCodes; c < numCodes && gi < groups.size(); ++c, ++gi)
    code_clauses(groups[gi], gray(static_cast<uint32_t>(c)), 0, bits, formula, true);
}

int64_t Bimander_amo_encoding::encodingValue(const SimplePBConstraint& c) {
  double n = c.getN();
  double m = static_cast<double>(groupCount(c.getN()));
  // Bit clauses plus the pairs inside the groups: n = 8 and m = 4 give 16 + 8 - 4 = 20.
  double v = std::ceil(std::log2(m)) * n + std::ceil(n * n / (2 * m)) - std::ceil(n / 2);
  return valueFunction(static_cast<int64_t>(v), 0);
}

// Replaces each group of k by one commander and repeats on the commanders until at most k remain.
// Seven literals with k = 3 form groups of 3, 3 and 1, leaving three commanders. The member list
// literals is consumed on the way.
void commander_encoding::encode_intern(ClauseDatabase& formula, AuxVarManager& auxvars, bool exactlyOne) {
  size_t k = groupSize < 2 ? literals.size() + 1 : static_cast<size_t>(groupSize);  // k < 2 never shrinks: pairwise
  if (literals.size() <= k) {
    Naive_amo_encoder::encode_intern(literals, formula);
    if (exactlyOne) formula.add_clause(literals);
    return;
  }
  while (literals.size() > k) {
    group.clear();
    commanders.clear();
    for (size_t i = 0; i < literals.size(); ++i) {
      group.push_back(literals[i]);
      if (i % k == k - 1 || i + 1 == literals.size()) {
        Naive_amo_encoder::encode_intern(group, formula);
        int c = auxvars.getVariable();
        group.push_back(c);
        // The commander is -c: any true member forces c false and so the commander true.
        commanders.push_back(-c);
        if (exactlyOne) formula.add_clause(group);
        // The bound leaves out the last entry, which is c itself; including it would force c
        // false.
        for (size_t j = 0; j + 1 < group.size(); ++j) formula.add2(-c, -group[j]);
        group.clear();
      }
    }
    literals.swap(commanders);
    // Above the first level one commander has to be true and must be backed by its group. Plain
    // at-most-one still allows no true literal, as a first-level commander may be true without a
    // member.
    exactlyOne = true;
  }
  Naive_amo_encoder::encode_intern(literals, formula);
  formula.add_clause(literals);
}

int64_t commander_encoding::encodingValue(const SimplePBConstraint& c) {
  double k = config->commander_encoding_k;
  // Returns before the formula, which divides by zero for k = 1.
  if (k < 2) return -1;
  double n = c.getN();
  double a = std::trunc(n * (1 / k) / (1 - 1 / k));
  double b = std::trunc((k + 1) * k * 0.5 + 1);
  return valueFunction(static_cast<int64_t>(a) * static_cast<int64_t>(b), 0);
}

// Places each literal at a point in a grid of k dimensions and makes it imply one variable per
// dimension. Two true literals differ in some coordinate, so two variables of that dimension would
// be true, which the recursive call forbids.
void k_Product::encode_intern(const std::vector<int32_t>& vars, ClauseDatabase& formula, AuxVarManager& auxvars) {
  size_t n = vars.size();
  // A variable and its negation exclude each other already; two-value dimensions below are built
  // that way.
  if (n <= 1 || (n == 2 && vars[0] + vars[1] == 0)) return;
  if (static_cast<int64_t>(n) < minLits || dimensions < 2) {
    Naive_amo_encoder::encode_intern(vars, formula);
    return;
  }
  int k = dimensions;
  std::vector<std::vector<int32_t>> dims;
  int64_t r = static_cast<int64_t>(n);
  for (int i = 0; i + 1 < k; ++i) {
    // Sizes are rounded up so that the grid has room for all literals: n = 10 and k = 2 give 4 and
    // then 3, so 12 points.
    int64_t d = static_cast<int64_t>(std::ceil(std::pow(static_cast<double>(r), 1.0 / k)));
    if (d < 1) d = 1;
    std::vector<int32_t> dim;
    if (d == 2) {
      int v = auxvars.getVariable();
      dim = {v, -v};
    } else {
      for (int64_t j = 0; j < d; ++j) dim.push_back(auxvars.getVariable());
    }
    dims.push_back(std::move(dim));
    r = (r + d - 1) / d;
  }
  std::vector<int32_t> last;
  for (int64_t j = 0; j < r; ++j) last.push_back(auxvars.getVariable());
  dims.push_back(std::move(last));
  for (size_t p = 0; p < n; ++p) {
    size_t f = 1;
    for (const auto& dim : dims) {
      // Mixed-radix digits of p: in a 4 by 3 grid, literal 7 has the coordinates 3 and 1.
      formula.add2(-vars[p], dim[(p / f) % dim.size()]);
      f *= dim.size();
    }
  }
  for (const auto& dim : dims) encode_intern(dim, formula, auxvars);
}

int64_t k_Product::encodingValue(const SimplePBConstraint& c) {
  int k = config->k_product_k;
  if (k < 2) return -1;
  double n = c.getN();
  if (k == 2) return valueFunction(static_cast<int64_t>(std::ceil(4 * std::sqrt(n) + 2 * n + std::pow(n, 0.25))), 0);
  // For k above 2 the encoding is run against a counting database with its own variable manager,
  // so the real formula and its variables are not touched.
  CountingClauseDatabase counter(config);
  AuxVarManager aux(1000000);
  literals.clear();
  for (const auto& wl : c.getWeightedLiterals()) literals.push_back(wl.lit);
  if (c.getComparator() == PBL::Comparator::BOTH) counter.add_clause(literals);
  std::vector<int32_t> vars = literals;
  encode_intern(vars, counter, aux);
  return valueFunction(static_cast<int64_t>(counter.getNumberOfClauses()), 0);
}

void BDD_Seq_Amo::encode(const SimplePBConstraint& c, ClauseDatabase& formula, AuxVarManager& auxvars) {
  pushConditionals(c, formula);
  logUse("c encode with BDD Seq Amo");
  literals.clear();
  for (const auto& wl : c.getWeightedLiterals()) literals.push_back(wl.lit);
  if (c.getComparator() == PBL::Comparator::BOTH && c.getGeq() == 1) formula.add_clause(literals);
  encode_intern(literals, formula, auxvars);
  popConditionals(c, formula);
}

// Chain variable s[i] is forced true once any of x[0] to x[i] is true, and it then forbids x[i +
// 1]. Four literals use 3 variables and 8 clauses; a list of one or none needs nothing.
void BDD_Seq_Amo::encode_intern(std::vector<int32_t>& x, ClauseDatabase& formula, AuxVarManager& auxvars) {
  size_t n = x.size();
  if (n <= 1) return;
  chainVars.clear();
  for (size_t i = 0; i + 1 < n; ++i) chainVars.push_back(auxvars.getVariable());
  const auto& s = chainVars;
  for (size_t i = 0; i + 2 < n; ++i) {
    formula.add2(s[i], -x[i]);
    formula.add2(-s[i], s[i + 1]);
    formula.add2(-s[i], -x[i + 1]);
  }
  // The last link has no successor to imply, so it gets two clauses instead of three; for two
  // literals these are the whole encoding.
  formula.add2(s[n - 2], -x[n - 2]);
  formula.add2(-s[n - 2], -x[n - 1]);
}
