/*
 * Builds a tree of two-digit counters from the top down: encode() makes the root digits, toCNF()
 * makes the children's and hands both to adder(), which adds remainders with a carry into the
 * upper digits. Leaves are the input literals themselves, popped off the shared work stack.
 * encode_output() then rules out digit pairs above the bound, and update() repeats just that step
 * for a new k.
 */
#include "maxsat/Enc_MTotalizer.hpp"

#include <cmath>

namespace omsat {
namespace {

// A list holding only the placeholder stands for "no upper digit".
size_t real_size(const zr::zr_vector<Lit>& v) { return v.size() == 1 && v[0] == lit_Undef ? 0 : v.size(); }
bool absent(Lit l) { return l == lit_Undef || l == -1; }

}  // namespace

void MTotalizer::reset() {
  Encodings::reset();
  modulo = -1;
  storedBound = -1;
  work.clear();
  upperOutputs.clear();
  lowerOutputs.clear();
}

bool MTotalizer::encode(const zr::zr_vector<Lit>& lits, int64_t k) {
  hasEncoding = false;
  upperOutputs.clear();
  lowerOutputs.clear();
  if (k <= 0) {
    for (Lit x : lits) addUnitClause(neg(x));
    return true;
  }
  hasEncoding = true;
  // A modulo already set is kept until reset(), since the digits are read by it. For k = 4, p =
  // ceil(sqrt(5)) = 3; k is at least 1 here, so a derived p is at least 2.
  if (modulo == -1) modulo = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(k) + 1.0)));
  const int64_t p = modulo;
  const int64_t n = static_cast<int64_t>(lits.size());
  for (int64_t i = 0; i < n / p; ++i) upperOutputs.push_back(getNewLit());
  for (int64_t i = 0; i < p - 1; ++i) lowerOutputs.push_back(getNewLit());
  work = lits;
  // Must precede toCNF(), because adder() takes its bound from storedBound.
  storedBound = k + 1;
  if (upperOutputs.empty()) upperOutputs.push_back(lit_Undef);
  if (n > 0) toCNF(p, upperOutputs, lowerOutputs, n);
  work.clear();
  encode_output(k);
  storedBound = k + 1;
  return true;
}

void MTotalizer::toCNF(int64_t p, const zr::zr_vector<Lit>& U, const zr::zr_vector<Lit>& L, int64_t n) {
  if (stopped) return;
  const int64_t nl = n / 2, nr = n - nl;
  zr::zr_vector<Lit> lU, lL, rU, rL;
  // A single input serves as its own remainder digit. A larger child gets count / p upper and at
  // most p - 1 lower literals: 7 inputs with p = 3 get 2 and 2.
  auto make_child = [&](int64_t count, zr::zr_vector<Lit>& up, zr::zr_vector<Lit>& low) {
    if (count == 1) {
      up.push_back(lit_Undef);
      low.push_back(work.back());
      work.pop_back();
      return;
    }
    for (int64_t i = 0; i < count / p; ++i) up.push_back(getNewLit());
    for (int64_t i = 0; i < std::min(count, p - 1); ++i) low.push_back(getNewLit());
    if (up.empty()) up.push_back(lit_Undef);
  };
  if (nl > 0) make_child(nl, lU, lL);
  else lU.push_back(lit_Undef);
  make_child(nr, rU, rL);
  adder(p, U, L, rU, rL, lU, lL);
  if (nl > 1) toCNF(p, lU, lL, nl);
  if (nr > 1) toCNF(p, rU, rL, nr);
}

void MTotalizer::adder(int64_t p, const zr::zr_vector<Lit>& U, const zr::zr_vector<Lit>& L,
                       const zr::zr_vector<Lit>& B, const zr::zr_vector<Lit>& b, const zr::zr_vector<Lit>& A,
                       const zr::zr_vector<Lit>& a) {
  const int64_t k = storedBound - 1;
  // A node without an upper digit has fewer than p inputs, so its remainders cannot overflow and
  // no carry is made.
  const bool has_carry = !U.empty() && U[0] != lit_Undef;
  const Lit c = has_carry ? getNewLit() : lit_Undef;
  const int64_t nb = static_cast<int64_t>(b.size()), na = static_cast<int64_t>(a.size());
  for (int64_t i = 0; i <= nb && !stopped; ++i) {
    for (int64_t j = 0; j <= na; ++j) {
      if (i == 0 && j == 0) continue;
      // A modulo derived from this k is at most k + 1, so the cut can apply only when modulo was
      // set before, as by an encode() with a larger bound.
      if (i + j > k + 2 && p > k + 2) continue;
      const int64_t s = i + j;
      // The carry releases the plain remainder clause. With p = 3, remainders 1 and 1 force L[1]
      // or c, 2 and 1 force c, and 2 and 2 force L[0].
      if (s < p) {
        const Lit out = L[s - 1];
        if (i == 0) addBinaryClause(neg(a[j - 1]), out, c);
        else if (j == 0) addBinaryClause(neg(b[i - 1]), out, c);
        else addTernaryClause(neg(b[i - 1]), neg(a[j - 1]), out, c);
      } else if (has_carry) {
        if (s == p) addTernaryClause(neg(b[i - 1]), neg(a[j - 1]), c);
        else addTernaryClause(neg(b[i - 1]), neg(a[j - 1]), L[s - p - 1]);
      }
    }
  }
  if (!has_carry) return;
  const int64_t nB = static_cast<int64_t>(real_size(B)), nA = static_cast<int64_t>(real_size(A));
  const int64_t nU = static_cast<int64_t>(real_size(U));
  // An upper digit of ceil((k + 1) / p) already exceeds the bound, so pairs with larger sums are
  // left out.
  const int64_t limit = (k + 1 + p - 1) / p;
  zr::zr_vector<Lit> cl;
  for (int64_t i = 0; i <= nB && !stopped; ++i) {
    for (int64_t j = 0; j <= nA && i + j <= limit; ++j) {
      const int64_t s = i + j;
      if (s >= 1 && s <= nU) {
        cl.clear();
        if (i > 0 && !absent(B[i - 1])) cl.push_back(neg(B[i - 1]));
        if (j > 0 && !absent(A[j - 1])) cl.push_back(neg(A[j - 1]));
        if (!absent(U[s - 1])) cl.push_back(U[s - 1]);
        if (cl.size() > 1) addClause(cl);
      }
      // With the carry set the same pair reaches s + 1. At s == nU there is no such output, and
      // the clause excludes the combination.
      cl.clear();
      cl.push_back(neg(c));
      if (i > 0 && !absent(B[i - 1])) cl.push_back(neg(B[i - 1]));
      if (j > 0 && !absent(A[j - 1])) cl.push_back(neg(A[j - 1]));
      if (s < nU && !absent(U[s])) cl.push_back(U[s]);
      if (cl.size() > 1) addClause(cl);
    }
  }
}

// Splits k + 1 into q * p + r, the first forbidden count. For k = 4 and p = 3 that is 1 * 3 + 2:
// upper digit 2 is forbidden outright, and upper digit 1 excludes remainder 2.
void MTotalizer::encode_output(int64_t k) {
  if (modulo <= 0) return;
  const int64_t p = modulo;
  const int64_t q = (k + 1) / p;
  const int64_t r = (k + 1) - p * q;
  const int64_t nU = static_cast<int64_t>(real_size(upperOutputs));
  for (int64_t m = q + 1; m <= nU; ++m)
    if (!absent(upperOutputs[m - 1])) addUnitClause(neg(upperOutputs[m - 1]));
  const bool uq = q >= 1 && q <= nU && !absent(upperOutputs[q - 1]);
  if (q >= 1 && r == 0) {
    if (uq) addUnitClause(neg(upperOutputs[q - 1]));
  } else if (q >= 1) {
    if (uq)
      for (int64_t j = r; j <= static_cast<int64_t>(lowerOutputs.size()); ++j)
        addBinaryClause(neg(upperOutputs[q - 1]), neg(lowerOutputs[j - 1]));
  } else {
    for (int64_t j = k + 1; j <= static_cast<int64_t>(lowerOutputs.size()); ++j)
      addUnitClause(neg(lowerOutputs[j - 1]));
  }
}

// Only adds clauses, so earlier bounds keep holding beside the new one.
bool MTotalizer::update(int64_t k) {
  encode_output(k);
  storedBound = k + 1;
  return true;
}

}  // namespace omsat
