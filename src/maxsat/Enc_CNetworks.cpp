/*
 * Encodes "at most k of these literals" as a cardinality network. The inputs are padded to whole
 * blocks of m, each block is sorted by recursive odd-even merging, and the blocks are merged while
 * keeping only the top m outputs. Clauses run from inputs to outputs only: output i is forced true
 * once i + 1 inputs are, so setting it false caps the count at i. A later, smaller bound sets more
 * outputs false on the same network.
 */
#include "maxsat/Enc_CNetworks.hpp"

#include <cmath>

namespace omsat {
namespace {

void split_even_odd(const zr::zr_vector<Lit>& v, zr::zr_vector<Lit>& even, zr::zr_vector<Lit>& odd) {
  even.clear();
  odd.clear();
  for (size_t i = 0; i < v.size(); ++i) (i % 2 == 0 ? even : odd).push_back(v[i]);
}

}  // namespace

void CNetworks::reset() {
  Encodings::reset();
  outputLits.clear();
  storedBound = UINT64_MAX;
}

bool CNetworks::encode(const zr::zr_vector<Lit>& lits, uint64_t k) {
  storedBound = k;
  outputLits.clear();
  // Handled first, because the logarithm below needs a positive k.
  if (k == 0) {
    for (Lit x : lits) addUnitClause(neg(x));
    return true;
  }
  if (lits.empty()) return true;
  // The smallest power of two above k: both k = 4 and k = 5 give 8. It exceeds k, so an output
  // exists at index k, and being a power of two lets the sorter halve evenly.
  const uint64_t m = static_cast<uint64_t>(std::pow(2.0, std::floor(std::log2(static_cast<double>(k))) + 1));
  const uint64_t n = lits.size();
  // a bound far above the input count holds by itself; the padding would only cost memory
  if (m > 4 * n + 65536) return true;
  // Padding up to a multiple of m: 10 inputs with m = 8 need 6 more. The padding literals are
  // fixed to false and do not count.
  const uint64_t d = m * ((n + m - 1) / m) - n;
  zr::zr_vector<Lit> inputs = lits;
  zr::zr_vector<Lit> units;
  for (uint64_t i = 0; i < d; ++i) {
    const Lit p = getNewLit();
    inputs.push_back(p);
    units.push_back(neg(p));
  }
  for (uint64_t i = 0; i < m; ++i) outputLits.push_back(getNewLit());
  for (uint64_t i = k; i < m; ++i) units.push_back(neg(outputLits[i]));
  CN_encode(inputs, outputLits, m);
  for (Lit u : units) addUnitClause(u);
  hasEncoding = true;
  return true;
}

// X must hold a whole number of blocks of m. The first block is sorted directly and the rest
// recursively, and then the two sorted results are merged.
void CNetworks::CN_encode(const zr::zr_vector<Lit>& X, const zr::zr_vector<Lit>& Y, uint64_t m) {
  if (stopped) return;
  if (X.size() == m) {
    CN_hsort(X, Y);
    return;
  }
  zr::zr_vector<Lit> F, R;
  F.assign(X.begin(), X.begin() + static_cast<long>(m));
  R.assign(X.begin() + static_cast<long>(m), X.end());
  zr::zr_vector<Lit> P, Q;
  for (uint64_t i = 0; i < m; ++i) {
    P.push_back(getNewLit());
    Q.push_back(getNewLit());
  }
  zr::zr_vector<Lit> C = Y;
  // Merging two lists of m literals fills m + 1 outputs; the last one gets a literal of its own
  // because Y holds only m.
  C.push_back(getNewLit());
  CN_encode(F, P, m);
  CN_encode(R, Q, m);
  CN_smerge(P, Q, C);
}

void CNetworks::CN_hsort(const zr::zr_vector<Lit>& X, const zr::zr_vector<Lit>& Y) {
  if (stopped) return;
  const size_t n = X.size();
  if (n == 2) {
    CN_hmerge({X[0]}, {X[1]}, Y);
    return;
  }
  zr::zr_vector<Lit> first, second;
  first.assign(X.begin(), X.begin() + static_cast<long>(n / 2));
  second.assign(X.begin() + static_cast<long>(n / 2), X.end());
  zr::zr_vector<Lit> out1, out2;
  for (size_t i = 0; i < n / 2; ++i) {
    out2.push_back(getNewLit());
    out1.push_back(getNewLit());
  }
  CN_hsort(first, out1);
  CN_hsort(second, out2);
  CN_hmerge(out1, out2, Y);
}

// Merges two sorted lists of n literals, n a power of two, into 2n outputs. Even and odd positions
// are merged separately into D and E; then D[i] or E[i-1] alone raises C[2i-1], and both together
// raise C[2i].
void CNetworks::CN_hmerge(const zr::zr_vector<Lit>& A, const zr::zr_vector<Lit>& B, const zr::zr_vector<Lit>& C) {
  if (stopped) return;
  const size_t n = A.size();
  if (n == 1) {
    addTernaryClause(neg(A[0]), neg(B[0]), C[1]);
    addBinaryClause(neg(A[0]), C[0]);
    addBinaryClause(neg(B[0]), C[0]);
    return;
  }
  zr::zr_vector<Lit> D, E;
  D.push_back(C[0]);
  for (size_t i = 1; i < n; ++i) D.push_back(getNewLit());
  for (size_t i = 0; i + 1 < n; ++i) E.push_back(getNewLit());
  E.push_back(C[2 * n - 1]);
  for (size_t i = 1; i < n; ++i) {
    addTernaryClause(neg(D[i]), neg(E[i - 1]), C[2 * i]);
    addBinaryClause(neg(D[i]), C[2 * i - 1]);
    addBinaryClause(neg(E[i - 1]), C[2 * i - 1]);
  }
  zr::zr_vector<Lit> ae, ao, be, bo;
  split_even_odd(A, ae, ao);
  split_even_odd(B, be, bo);
  CN_hmerge(ae, be, D);
  CN_hmerge(ao, bo, E);
}

// Like CN_hmerge, but only the first n + 1 outputs are built: for n = 4 that is C[0] to C[4]
// instead of eight. Both halves therefore need just n/2 + 1 outputs.
void CNetworks::CN_smerge(const zr::zr_vector<Lit>& A, const zr::zr_vector<Lit>& B, const zr::zr_vector<Lit>& C) {
  if (stopped) return;
  const size_t n = A.size();
  if (n == 1) {
    addTernaryClause(neg(A[0]), neg(B[0]), C[1]);
    addBinaryClause(neg(A[0]), C[0]);
    addBinaryClause(neg(B[0]), C[0]);
    return;
  }
  zr::zr_vector<Lit> D, E;
  D.push_back(C[0]);
  for (size_t i = 1; i <= n / 2; ++i) D.push_back(getNewLit());
  for (size_t i = 0; i <= n / 2; ++i) E.push_back(getNewLit());
  for (size_t j = 1; j <= n / 2; ++j) {
    addTernaryClause(neg(D[j]), neg(E[j - 1]), C[2 * j]);
    addBinaryClause(neg(D[j]), C[2 * j - 1]);
    addBinaryClause(neg(E[j - 1]), C[2 * j - 1]);
  }
  zr::zr_vector<Lit> ae, ao, be, bo;
  split_even_odd(A, ae, ao);
  split_even_odd(B, be, bo);
  CN_smerge(ae, be, D);
  CN_smerge(ao, bo, E);
}

bool CNetworks::update(uint64_t k) {
  // Outputs from the old bound upward are already false, so going from 5 to 3 adds units only for
  // outputs 3 and 4.
  for (uint64_t i = k; i < storedBound && i < outputLits.size(); ++i) addUnitClause(neg(outputLits[i]));
  storedBound = k;
  return true;
}

}  // namespace omsat
