/*
 * Counts weight row by row: row i takes over the sums of row i - 1 and adds the weight of its
 * literal, and row_clauses() writes these steps for both protocols. The one-shot encode() fixes
 * its bound and leaves the last row in outputLits for update() and updateAssumps() to tighten. The
 * incremental encode() keeps rows, literals and weights, so that its update() can widen the
 * columns and join() can append rows. There the overflow clauses carry blockLit and bind only
 * while it is false, and literals too heavy for the bound wait in the pending lists.
 */
#include "maxsat/Enc_SWC.hpp"

#include "core/log.hpp"

namespace omsat {

void SWC::reset() {
  Encodings::reset();
  outputLits.clear();
  // Means that no bound is set yet: the one-shot update() then visits the outputs from rhs to the
  // end, and join() refuses to run.
  currentRhs = UINT64_MAX;
  blockLit = lit_Undef;
  pendingLits.clear();
  pendingWeights.clear();
  registerRows.clear();
  encodedLits.clear();
  encodedWeights.clear();
}

// Returns false so that callers can log and fail in one statement.
bool SWC::overflow(const char* function, uint64_t value) {
  ZR_LOGF(error, msat, function, "Overflow in the Encoding (%zd)", static_cast<int64_t>(value));
  ZR_LOGF(error, msat, function, "s UNKNOWN");
  return false;
}

uint64_t SWC::predict(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  // beyond the counter's range the encoding cannot be made at all
  if (rhs > c_max_value) return UINT64_MAX;
  for (uint64_t c : coeffs)
    if (c > c_max_value) return UINT64_MAX;
  uint64_t n = 0, first = 0, units = 0;
  for (size_t i = 0; i < lits.size() && i < coeffs.size(); ++i) {
    if (coeffs[i] == 0) continue;
    if (coeffs[i] > rhs) {
      ++units;
      continue;
    }
    if (n == 0) first = coeffs[i];
    ++n;
  }
  if (n <= 1) return units;
  // A later row costs k + w + (k - w) + 1 = 2k + 1 clauses whatever its weight, while the first
  // costs just its weight. Weights 2 and 3 with rhs 4 give 2 + 9 = 11. Doubles keep the product
  // from wrapping.
  const double total = static_cast<double>(units) + static_cast<double>(first) +
                       static_cast<double>(n - 1) * (2.0 * static_cast<double>(rhs) + 1.0);
  return total > 1e18 ? UINT64_MAX : static_cast<uint64_t>(total);
}

// Needs 1 <= w <= k, or the column k - w + 1 falls outside the row; the callers filter the weights
// first. Row 1 has no predecessor and cannot exceed k alone, so it gets just the x clauses.
void SWC::row_clauses(const std::vector<zr::zr_vector<Lit>>& s, size_t i, Lit x, uint64_t w, uint64_t k,
                      Lit guard) {
  for (uint64_t j = 1; j <= k && !stopped; ++j) {
    if (i >= 2) addBinaryClause(neg(s[i - 1][j]), s[i][j]);
    if (j <= w) addBinaryClause(neg(x), s[i][j]);
    if (i >= 2 && j + w <= k) addTernaryClause(neg(s[i - 1][j]), neg(x), s[i][j + w]);
  }
  // With k = 5 and w = 3 the column is 3: an earlier sum of 3 plus this literal makes 6.
  if (i >= 2) addBinaryClause(neg(s[i - 1][k - w + 1]), neg(x), guard);
}

bool SWC::encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs) {
  if (rhs > c_max_value) return overflow("encode", rhs);
  hasEncoding = false;
  const zr::zr_vector<Lit> in_lits = lits;
  const zr::zr_vector<uint64_t> in_coeffs = coeffs;
  lits.clear();
  coeffs.clear();
  for (size_t i = 0; i < in_lits.size() && i < in_coeffs.size(); ++i) {
    const uint64_t w = in_coeffs[i];
    if (w == 0) continue;
    if (w > c_max_value) return overflow("encode", w);
    if (w > rhs) {
      addUnitClause(neg(in_lits[i]));
      continue;
    }
    lits.push_back(in_lits[i]);
    coeffs.push_back(w);
  }
  if (lits.size() <= 1) return true;
  const uint64_t k = rhs;
  const size_t n = lits.size();
  std::vector<zr::zr_vector<Lit>> s(n + 1);
  for (size_t i = 1; i <= n; ++i) {
    // Column 0 stays undefined so that the column index equals the sum.
    s[i].assign(k + 1, lit_Undef);
    for (uint64_t j = 1; j <= k; ++j) s[i][j] = getNewLit();
  }
  // Entry t therefore stands for a sum of at least t + 1. The bound itself needs no unit on these,
  // as the last clause of the rows already rules out rhs + 1.
  for (uint64_t j = 1; j <= k; ++j) outputLits.push_back(s[n][j]);
  for (size_t i = 1; i <= n && !stopped; ++i) row_clauses(s, i, lits[i - 1], coeffs[i - 1], k, lit_Undef);
  currentRhs = rhs;
  hasEncoding = true;
  return true;
}

// Going from 5 to 3 forbids entries 3 and 4, the sums of at least 4 and at least 5. Higher sums
// were excluded before.
bool SWC::update(uint64_t rhs) {
  if (rhs > c_max_value) return overflow("update", rhs);
  for (uint64_t t = rhs; t < currentRhs && t < outputLits.size(); ++t) addUnitClause(neg(outputLits[t]));
  currentRhs = rhs;
  return true;
}

// Pushes just the newly excluded outputs; those from earlier calls hold only while the caller
// keeps them.
bool SWC::updateAssumps(zr::zr_vector<Lit>& assumptions, uint64_t rhs) {
  if (rhs > c_max_value) return overflow("updateAssumps", rhs);
  for (uint64_t t = rhs; t < currentRhs && t < outputLits.size(); ++t) assumptions.push_back(neg(outputLits[t]));
  currentRhs = rhs;
  return true;
}

// Literals heavier than rhs are assumed false instead of being fixed by a unit, because a later,
// larger bound may admit them. Pending literals from before are sorted again against the new rhs.
bool SWC::encode(zr::zr_vector<Lit>& lits, zr::zr_vector<uint64_t>& coeffs, uint64_t rhs,
                 zr::zr_vector<Lit>& assumptions, int64_t maxLits) {
  if (rhs > c_max_value) return overflow("encode", rhs);
  hasEncoding = false;
  const zr::zr_vector<Lit> in_lits = lits;
  const zr::zr_vector<uint64_t> in_coeffs = coeffs;
  lits.clear();
  coeffs.clear();
  zr::zr_vector<Lit> old_lits;
  zr::zr_vector<uint64_t> old_weights;
  old_lits.swap(pendingLits);
  old_weights.swap(pendingWeights);
  for (size_t i = 0; i < old_lits.size(); ++i) {
    if (old_weights[i] > c_max_value) return overflow("encode", old_weights[i]);
    if (old_weights[i] > rhs) {
      pendingLits.push_back(old_lits[i]);
      pendingWeights.push_back(old_weights[i]);
    } else {
      lits.push_back(old_lits[i]);
      coeffs.push_back(old_weights[i]);
    }
  }
  for (size_t i = 0; i < in_lits.size() && i < in_coeffs.size(); ++i) {
    if (in_coeffs[i] == 0) continue;
    if (in_coeffs[i] > rhs) {
      pendingLits.push_back(in_lits[i]);
      pendingWeights.push_back(in_coeffs[i]);
    } else {
      lits.push_back(in_lits[i]);
      coeffs.push_back(in_coeffs[i]);
    }
  }
  const size_t m = lits.size();
  if (m <= 1) {
    // Runs before the lone light literal joins the pending list, so that literal is not assumed
    // false. It waits there for the next encode() or join().
    for (Lit p : pendingLits) assumptions.push_back(neg(p));
    if (m == 1) {
      pendingLits.push_back(lits[0]);
      pendingWeights.push_back(coeffs[0]);
    }
    return true;
  }
  const uint64_t k = rhs;
  // Reserves empty rows up to maxLits for join(), which grows the table itself if that is not
  // enough.
  const size_t rows = std::max<size_t>(static_cast<size_t>(maxLits < 0 ? 0 : maxLits), m) + 1;
  registerRows.clear();
  registerRows.shrink_to_fit();
  registerRows.resize(rows);
  for (size_t i = 0; i <= m; ++i) registerRows[i].assign(k + 1, lit_Undef);
  for (size_t i = 1; i <= m; ++i)
    for (uint64_t j = 1; j <= k; ++j) registerRows[i][j] = getNewLit();
  blockLit = getNewLit();
  assumptions.push_back(neg(blockLit));
  for (size_t i = 1; i <= m && !stopped; ++i) row_clauses(registerRows, i, lits[i - 1], coeffs[i - 1], k, blockLit);
  for (Lit p : pendingLits) assumptions.push_back(neg(p));
  hasEncoding = true;
  currentRhs = rhs;
  encodedLits = lits;
  encodedWeights = coeffs;
  return true;
}

// The unit on the old blockLit satisfies the old overflow clauses, which lets the bound rise as
// well as fall. The new clauses need the new blockLit to be assumed false; nothing is pushed to
// the assumption list here.
bool SWC::update(uint64_t rhs, zr::zr_vector<Lit>&) {
  if (rhs > c_max_value) return overflow("update", rhs);
  if (blockLit != lit_Undef) addUnitClause(blockLit);
  const uint64_t old = currentRhs;
  const size_t m = encodedLits.size();
  if (rhs > old) {
    for (size_t i = 1; i <= m; ++i) registerRows[i].resize(rhs + 1, lit_Undef);
    for (size_t i = 1; i <= m; ++i)
      for (uint64_t j = old + 1; j <= rhs; ++j) registerRows[i][j] = getNewLit();
  }
  blockLit = getNewLit();
  for (size_t i = 1; i <= m && !stopped; ++i) {
    const Lit x = encodedLits[i - 1];
    const uint64_t w = encodedWeights[i - 1];
    for (uint64_t j = 1; j <= rhs; ++j) {
      if (i >= 2 && j >= old + 1) addBinaryClause(neg(registerRows[i - 1][j]), registerRows[i][j]);
      // Adds just the sums that land in new columns: from bound 4 to 6 with w = 3, j = 2 and 3
      // reach 5 and 6, while j = 1 reaches the existing column 4.
      if (i >= 2 && j + w >= old + 1 && j + w <= rhs)
        addTernaryClause(neg(registerRows[i - 1][j]), neg(x), registerRows[i][j + w]);
    }
    if (i >= 2 && rhs + 1 > w) addBinaryClause(neg(registerRows[i - 1][rhs - w + 1]), neg(x), blockLit);
  }
  currentRhs = rhs;
  return true;
}

// New rows continue from the last encoded one, so the order of encodedLits must match the row
// numbers. Pending literals that now fit the current bound are taken in before the new ones.
bool SWC::join(const zr::zr_vector<Lit>& lits, const zr::zr_vector<uint64_t>& coeffs, zr::zr_vector<Lit>&) {
  const uint64_t k = currentRhs;
  if (k > c_max_value) return overflow("join", k);
  zr::zr_vector<Lit> old_lits;
  zr::zr_vector<uint64_t> old_weights;
  old_lits.swap(pendingLits);
  old_weights.swap(pendingWeights);
  const size_t m_old = encodedLits.size();
  auto take = [&](Lit l, uint64_t w) {
    if (w == 0) return;
    if (w <= k) {
      encodedLits.push_back(l);
      encodedWeights.push_back(w);
    } else {
      pendingLits.push_back(l);
      pendingWeights.push_back(w);
    }
  };
  for (size_t i = 0; i < old_lits.size(); ++i) take(old_lits[i], old_weights[i]);
  for (size_t i = 0; i < lits.size() && i < coeffs.size(); ++i) take(lits[i], coeffs[i]);
  const size_t m_new = encodedLits.size();
  if (m_new == m_old) return true;
  if (registerRows.size() < m_new + 1) registerRows.resize(m_new + 1);
  for (size_t i = m_old + 1; i <= m_new; ++i) {
    registerRows[i].assign(k + 1, lit_Undef);
    for (uint64_t j = 1; j <= k; ++j) registerRows[i][j] = getNewLit();
  }
  for (size_t i = m_old + 1; i <= m_new && !stopped; ++i)
    row_clauses(registerRows, i, encodedLits[i - 1], encodedWeights[i - 1], k, blockLit);
  return true;
}

}  // namespace omsat
