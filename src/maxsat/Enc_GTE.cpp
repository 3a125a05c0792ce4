/*
 * Builds a weighted at-most constraint in three steps: encode() filters the terms, encodeLeq()
 * recurses over halves of the sorted list and ties the children's sums to the parent's output
 * literals, and unit clauses then forbid root sums above the bound. The root map stays in
 * outputLits, from which update() and updateAssumps() later exclude further sums, so encode() has
 * to come first. predict() runs the same filter and recursion on bare sums and counts the clauses
 * in predictedClauses.
 */
#include "maxsat/Enc_GTE.hpp"

#include <algorithm>

#include "core/log.hpp"

namespace omsat {
namespace {

// Clamps instead of wrapping, so an oversized sum still meets the cap in std::min and is not
// mistaken for a small one.
inline uint64_t sat_add(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

void GTE::reset() {
  Encodings::reset();
  currentRhs = 0;
  outputLits.clear();
  predictedClauses = 0;
}

// Pairs with equal capped sums share one literal: left sums 1 and 2 with right sums 3 and 4 reach
// 5 both as 1 + 4 and as 2 + 3.
Lit GTE::get_var(wlit_map& m, uint64_t key) {
  auto it = m.find(key);
  if (it != m.end()) return it->second;
  const Lit l = getNewLit();
  m.emplace(key, l);
  return l;
}

// Fills out with a literal per reachable sum, k being the ceiling. For weights 2, 3, 4 and k = 6
// the right half {3, 4} gets keys 3, 4 and 6 (7 capped), and the root gets 2, 3, 4, 5 and 6.
bool GTE::encodeLeq(uint64_t k, const wlitt* lits, size_t n, wlit_map& out) {
  if (k == 0 || n == 0) return false;
  if (n == 1) {
    out.emplace(lits[0].weight, lits[0].lit);
    return true;
  }
  // an inconsistent unit needs no further clause; a refusing one ends the encoding with failure
  if (stopped) return !refused;
  const size_t nl = n / 2;
  uint64_t sl = 0, sr = 0;
  for (size_t i = 0; i < nl; ++i) sl = sat_add(sl, lits[i].weight);
  for (size_t i = nl; i < n; ++i) sr = sat_add(sr, lits[i].weight);
  wlit_map left, right;
  // A half is capped at its own total when that is below k. Kept weights are nonzero and k starts
  // at rhs + 1, so neither cap becomes 0.
  if (!encodeLeq(std::min(sl, k), lits, nl, left)) return false;
  if (!encodeLeq(std::min(sr, k), lits + nl, n - nl, right)) return false;
  for (const auto& [a, la] : left) addBinaryClause(neg(la), get_var(out, std::min(a, k)));
  for (const auto& [b, lb] : right) addBinaryClause(neg(lb), get_var(out, std::min(b, k)));
  for (const auto& [a, la] : left) {
    for (const auto& [b, lb] : right) {
      const Lit o = get_var(out, std::min(sat_add(a, b), k));
      if (!addTernaryClause(neg(la), neg(lb), o)) {
        ZR_LOGF(warning, msat, "encodeLeq", "Encoding <GTE.encodeLeq> finished due to timeout or error.");
        return false;
      }
    }
    if (stopped) return !refused;
  }
  return true;
}

bool GTE::encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  // Leaves room for the rhs + 1 passed to encodeLeq(), which must not wrap to 0.
  if (rhs > UINT64_MAX - 11) {
    ZR_LOGF(error, msat, "encode", "Overflow in the Encoding (%zd)", static_cast<int64_t>(rhs));
    ZR_LOGF(error, msat, "encode", "s UNKNOWN");
    return false;
  }
  hasEncoding = false;
  // Copied because the caller's lists are emptied and refilled with the kept terms.
  const zr::zr_vector<Lit> in_lits = lits;
  const zr::zr_vector<uint64_t> in_coeffs = coeffs;
  lits.clear();
  coeffs.clear();
  for (size_t i = 0; i < in_lits.size() && i < in_coeffs.size(); ++i) {
    const uint64_t w = in_coeffs[i];
    if (w == 0) continue;
    if (w == UINT64_MAX) {
      ZR_LOGF(error, msat, "encode", "Overflow in the Encoding (%zd)", static_cast<int64_t>(rhs));
      ZR_LOGF(error, msat, "encode", "s UNKNOWN");
      return false;
    }
    if (w > rhs) {
      if (!addUnitClause(neg(in_lits[i]))) {
        ZR_LOGF(warning, msat, "encode", "Encoding finished due to timeout or error.");
        return false;
      }
      continue;
    }
    lits.push_back(in_lits[i]);
    coeffs.push_back(w);
  }
  // A single kept term weighs at most rhs and cannot break the bound, so this succeeds with
  // hasEncoding still false.
  if (lits.size() <= 1) return true;
  std::vector<wlitt> wl(lits.size());
  for (size_t i = 0; i < lits.size(); ++i) wl[i] = wlitt{lits[i], coeffs[i]};
  std::sort(wl.begin(), wl.end(), less_than_wlitt());
  if (!encodeLeq(rhs + 1, wl.data(), wl.size(), outputLits)) {
    ZR_LOGF(warning, msat, "encode", "Encoding finished due to timeout or error.");
    return false;
  }
  for (auto it = outputLits.rbegin(); it != outputLits.rend() && it->first > rhs; ++it)
    if (!addUnitClause(neg(it->second))) {
      ZR_LOGF(warning, msat, "encode", "Encoding finished due to timeout or error.");
      return false;
    }
  currentRhs = rhs;
  hasEncoding = true;
  return true;
}

// No clause links one output to a smaller one, so each newly excluded key needs its own unit. With
// keys 2 to 6, going from 5 to 3 skips 6, forbids 5 and 4, and stops at 3.
bool GTE::update(uint64_t rhs) {
  for (auto it = outputLits.rbegin(); it != outputLits.rend(); ++it) {
    if (it->first > currentRhs) continue;
    if (it->first <= rhs) break;
    addUnitClause(neg(it->second));
  }
  currentRhs = rhs;
  return true;
}

// Keys excluded by an earlier call are not pushed again, so they hold only while the caller keeps
// those entries.
bool GTE::updateAssumps(zr::zr_vector<Lit>& assumptions, uint64_t rhs) {
  for (auto it = outputLits.rbegin(); it != outputLits.rend(); ++it) {
    if (it->first > currentRhs) continue;
    if (it->first <= rhs) break;
    assumptions.push_back(neg(it->second));
  }
  currentRhs = rhs;
  return true;
}

bool GTE::predictEncodeLeq(uint64_t k, const wlitt* lits, size_t n, std::vector<uint64_t>& out) {
  if (predictedClauses > c_predict_limit) return false;
  if (k == 0 || n == 0) return false;
  // a node sorts up to 3 million keys (0.05 s a row of 22 terms): past the run's limit the
  // prediction ends as one over its limit
  if (n > 2 && runSpent && runSpent()) {
    predictedClauses = c_predict_limit + 1;
    return false;
  }
  if (n == 1) {
    out.assign(1, lits[0].weight);
    return true;
  }
  const size_t nl = n / 2;
  uint64_t sl = 0, sr = 0;
  for (size_t i = 0; i < nl; ++i) sl = sat_add(sl, lits[i].weight);
  for (size_t i = nl; i < n; ++i) sr = sat_add(sr, lits[i].weight);
  std::vector<uint64_t> left, right;
  if (!predictEncodeLeq(std::min(sl, k), lits, nl, left)) return false;
  if (!predictEncodeLeq(std::min(sr, k), lits + nl, n - nl, right)) return false;
  // One clause per left key, per right key and per pair of keys; the count stops one past the
  // limit, as if counted clause by clause.
  const uint64_t clauses = left.size() + right.size() + static_cast<uint64_t>(left.size()) * right.size();
  // The entry check and this one keep predictedClauses within the limit on success, so the
  // difference is not negative and the cast below fits.
  if (clauses > static_cast<uint64_t>(c_predict_limit - predictedClauses)) {
    predictedClauses = c_predict_limit + 1;
    return false;
  }
  predictedClauses += static_cast<int32_t>(clauses);
  // The node's keys, collected as a sorted vector: a tree map allocated a node for every one of
  // up to three million insertions, most of them keys already present.
  out.clear();
  for (uint64_t a : left) out.push_back(std::min(a, k));
  for (uint64_t b : right) out.push_back(std::min(b, k));
  for (uint64_t a : left)
    for (uint64_t b : right) {
      const uint64_t key = std::min(sat_add(a, b), k);
      out.push_back(key);
      if (key == k) break;  // the rest of the row (ascending keys) meets in the cap as well
    }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

// Weights 2, 3, 4 with rhs 5 give 3 clauses in the right half and 1 + 3 + 3 at the root, 10
// together. The count adds to what predictedClauses already holds; reset() zeroes it.
uint32_t GTE::predict(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  const zr::zr_vector<Lit> in_lits = lits;
  const zr::zr_vector<uint64_t> in_coeffs = coeffs;
  lits.clear();
  coeffs.clear();
  for (size_t i = 0; i < in_lits.size() && i < in_coeffs.size(); ++i) {
    const uint64_t w = in_coeffs[i];
    if (w == 0) continue;
    if (w > 9223372036854775806ull) return c_predict_limit + 1;
    if (w > rhs) {
      ++predictedClauses;
      continue;
    }
    lits.push_back(in_lits[i]);
    coeffs.push_back(w);
  }
  if (lits.size() <= 1) return static_cast<uint32_t>(predictedClauses);
  std::vector<wlitt> wl(lits.size());
  for (size_t i = 0; i < lits.size(); ++i) wl[i] = wlitt{lits[i], coeffs[i]};
  std::sort(wl.begin(), wl.end(), less_than_wlitt());
  std::vector<uint64_t> root;
  // The result can be ignored: a recursion cut short has already left predictedClauses past the
  // limit.
  predictEncodeLeq(rhs >= UINT64_MAX - 1 ? rhs : rhs + 1, wl.data(), wl.size(), root);
  return static_cast<uint32_t>(predictedClauses);
}

}  // namespace omsat
