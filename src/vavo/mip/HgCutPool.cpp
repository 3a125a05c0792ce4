// The cut pool: storage with duplicate rejection by hashing, the propagation bookkeeping, aging, and
// the separation of stored cuts that an LP point violates.
#include "vavo/mip/HgCutPool.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {
// Scaling by the largest coefficient removes a positive factor: (2, -4) and (1, -2) both become
// (0.5, -1) before packing. The order of the entries matters to the hash, so callers pass them
// sorted by column. deleteCut recomputes the value from the stored row to find its index entry, so
// any change here must give the same result at insertion and at deletion.
uint64_t compute_cut_hash(const int* indices, const double* values, double largestCoefficient, int length) {
  thread_local std::vector<uint32_t> words;
  words.resize(static_cast<size_t>(std::max(length, 0)));
  // An empty cut has no largest coefficient to divide by; the factor is then unused because the
  // loop does not run.
  const double s = length > 0 ? 1.0 / largestCoefficient : 0.0;
  for (int i = 0; i < length; ++i) {
    // The factor moves common ratios such as 1 and 0.5 away from powers of two, where a tiny
    // rounding difference would change the exponent and so the hash.
    const double v = (s * values[i]) * 0.6180339887498948;
    int e = 0;
    const double m = std::frexp(v, &e);
    // frexp returns a magnitude in [0.5, 1), so the truncated product lies within 16384..32767 and
    // fits 16 bits with its sign. For a ratio of 0.5, v is about 0.309, m about 0.618 and e is -1,
    // which packs 20251 below the exponent half 0xffff.
    const uint32_t mant = static_cast<uint32_t>(static_cast<int32_t>(m * 32768.0)) & 0xffffu;
    const uint32_t expo = static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(e))) << 16;
    words[i] = mant | expo;
  }
  const uint64_t indexHash = HgHashHelpers::vector_hash(indices, static_cast<size_t>(std::max(length, 0)));
  const uint64_t wordHash = HgHashHelpers::vector_hash(words.data(), words.size());
  return indexHash ^ (wordHash >> 32);
}

// The histogram needs an entry for each age from 0 to ageLimit, and at least two because
// lpCutRemoved files cuts at age 1.
HgCutPool::HgCutPool(int numCol, int ageLimit_, int softLimit)
    : cutMatrix(numCol),
      propagationLengthLimit(0.1 * numCol),
      ageLimit(ageLimit_),
      cutSoftLimit(softLimit),
      ageHistogram(std::max(ageLimit_ + 1, 2), 0) {}

// The old cuts are reported as deleted while their rows are still in place, before the matrix is
// replaced. The propagators list is left out of the moves below, so the registrations of this pool
// survive.
HgCutPool& HgCutPool::operator=(HgCutPool&& o) {
  if (this == &o) return *this;
  // Every stored cut disappears for the registered propagators, which stay registered.
  for (int slot = 0; slot < numSlots(); ++slot)
    if (isStored(slot))
      for (HgDomain::CutpoolPropagation* p : propagators) p->cutDeleted(slot, false);
  cutMatrix = std::move(o.cutMatrix);
  cutRhs = std::move(o.cutRhs);
  cutAge = std::move(o.cutAge);
  inverseNorm = std::move(o.inverseNorm);
  largestCoefficient = std::move(o.largestCoefficient);
  cutIsIntegral = std::move(o.cutIsIntegral);
  hashIndex = std::move(o.hashIndex);
  propagatedCuts = std::move(o.propagatedCuts);
  bestScore = o.bestScore;
  scoreThresholdFactor = o.scoreThresholdFactor;
  propagationLengthLimit = o.propagationLengthLimit;
  ageLimit = o.ageLimit;
  cutSoftLimit = o.cutSoftLimit;
  lpCutCount = o.lpCutCount;
  propagatedNonzeros = o.propagatedNonzeros;
  propagatedCutCount = o.propagatedCutCount;
  ageHistogram = std::move(o.ageHistogram);
  entryBuffer.clear();
  return *this;
}

// Compares directions by cosine, after a match of length and column list. Both rows must be sorted
// by column for std::equal to work. For (3, 4) against (6, 8) on the same columns the dot product
// is 50 and the norms are 5 and 10, which gives 1 and counts as a duplicate.
bool HgCutPool::isDuplicate(uint64_t hash, double invNorm, const int* indices, const double* values, int length,
                            double) const {
  auto range = hashIndex.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it) {
    const int slot = it->second;
    const int start = cutMatrix.rowStart(slot);
    if (cutMatrix.rowEnd(slot) - start != length) continue;
    if (length > 0 && !std::equal(indices, indices + length, cutMatrix.entryColumn.begin() + start)) continue;
    double dot = 0.0;
    for (int k = 0; k < length; ++k) dot += cutMatrix.entryValue[start + k] * values[k];
    if (dot * inverseNorm[slot] * invNorm >= 0.999999) return true;
  }
  return false;
}

// Merges the two rows in one pass, which relies on the column order that addCut establishes before
// storing. Rows without a common column give 0, and opposite directions give a negative value.
double HgCutPool::getParallelism(int slot1, int slot2) const {
  int i1 = cutMatrix.rowStart(slot1);
  const int e1 = cutMatrix.rowEnd(slot1);
  int i2 = cutMatrix.rowStart(slot2);
  const int e2 = cutMatrix.rowEnd(slot2);
  double dot = 0.0;
  while (i1 < e1 && i2 < e2) {
    const int c1 = cutMatrix.entryColumn[i1], c2 = cutMatrix.entryColumn[i2];
    if (c1 < c2) {
      ++i1;
    } else if (c2 < c1) {
      ++i2;
    } else {
      dot += cutMatrix.entryValue[i1] * cutMatrix.entryValue[i2];
      ++i1;
      ++i2;
    }
  }
  return dot * inverseNorm[slot1] * inverseNorm[slot2];
}

int HgCutPool::addCut(const HgMipSolver& mip, int* indices, double* values, int length, double rhs, bool isIntegral,
                      bool forPropagation, bool cliqueExtraction, bool fromConflict) {
  entryBuffer.clear();
  double sumSquares = 0.0, maxAbs = 0.0;
  for (int k = 0; k < length; ++k) {
    entryBuffer.emplace_back(indices[k], values[k]);
    sumSquares += values[k] * values[k];
    maxAbs = std::max(maxAbs, std::fabs(values[k]));
  }
  // The hash, the duplicate test and the merge in getParallelism all depend on this order; the
  // sorted entries are also written back to the caller's arrays.
  std::sort(entryBuffer.begin(), entryBuffer.end(),
            [](const std::pair<int, double>& a, const std::pair<int, double>& b) { return a.first < b.first; });
  for (int k = 0; k < length; ++k) {
    indices[k] = entryBuffer[k].first;
    values[k] = entryBuffer[k].second;
  }
  const uint64_t hash = compute_cut_hash(indices, values, maxAbs, length);
  const double invNorm = 1.0 / std::sqrt(sumSquares);
  // This exit comes before any counter, set or matrix is touched, so a rejected cut leaves the
  // stored pool as it was.
  if (isDuplicate(hash, invNorm, indices, values, length, rhs)) return -1;

  const HgLp& model = *mip.model;
  const int64_t modelNonzeros = model.a_matrix_.start_.empty() ? 0 : model.a_matrix_.start_[model.num_col_];
  bool propagate = false;
  if (forPropagation) {
    const double avg = model.num_row_ > 0 ? static_cast<double>(modelNonzeros) / model.num_row_ : 0.0;
    const double limit = std::max(propagationLengthLimit, 2.0 * avg);
    if (fromConflict) {
      // A conflict is judged by the average length of the propagated cuts with itself included,
      // not by its own length. With limit 20 and 9 propagated cuts of 90 nonzeros in total, a
      // conflict of length 100 gives 190 / 10 = 19 and is accepted, while another cut of that
      // length is refused.
      if (static_cast<double>(propagatedNonzeros + length) / (propagatedCutCount + 1) <= limit) {
        propagate = true;
        propagatedNonzeros += length;
        ++propagatedCutCount;
      }
    } else if (length < limit) {
      propagate = true;
      propagatedNonzeros += length;
      ++propagatedCutCount;
    }
  }
  // Trimming: the oldest propagated cuts stop being propagated (they stay stored).
  if (propagatedNonzeros > 2 * modelNonzeros && !propagatedCuts.empty()) {
    // The total already includes the new cut, but the set does not, so the new cut cannot be
    // trimmed here. With 100 model nonzeros and 230 propagated, the excess is 30; dropping cuts of
    // length 20 and 15 takes it to 10 and then -5, leaving 195.
    int64_t excess = propagatedNonzeros - 2 * modelNonzeros;
    // The set is ordered by age, so walking back from its end meets the oldest cuts first and LP
    // cuts, filed at age -1, last.
    auto it = propagatedCuts.end();
    std::vector<int> walked;
    do {
      --it;
      const int slot = it->second;
      const int len = cutMatrix.rowLength(slot);
      excess -= len;
      propagatedNonzeros -= len;
      --propagatedCutCount;
      walked.push_back(slot);
    } while (excess > 0 && it != propagatedCuts.begin());
    // Unlinking is delayed until the walk is over; the flag true tells propagators that the cut
    // stops propagating, whereas deleteCut passes false.
    for (int slot : walked) {
      cutMatrix.unlinkColumns(slot);
      for (HgDomain::CutpoolPropagation* p : propagators) p->cutDeleted(slot, true);
    }
    propagatedCuts.erase(it, propagatedCuts.end());
  }

  const int slot = cutMatrix.addRow(indices, values, length, propagate);
  hashIndex.emplace(hash, slot);
  // addRow may return a freed slot or a new one at the end; in the latter case the arrays indexed
  // by slot grow by one entry to stay in step with the matrix.
  if (slot == static_cast<int>(cutRhs.size())) {
    cutRhs.push_back(0.0);
    cutAge.push_back(-1);
    inverseNorm.push_back(0.0);
    largestCoefficient.push_back(0.0);
    cutIsIntegral.push_back(0);
  }
  cutRhs[slot] = rhs;
  // A new cut starts close to the limit, so it leaves soon unless it gets used. With ageLimit 30
  // it starts at 25, and the sixth call of performAging deletes it if nothing resets its age and
  // the limit is not lowered.
  const int age = std::max(ageLimit - 5, 0);
  cutAge[slot] = static_cast<int16_t>(age);
  ++ageHistogram[age];
  cutIsIntegral[slot] = isIntegral ? 1 : 0;
  if (propagate) propagatedCuts.emplace(age, slot);
  inverseNorm[slot] = invNorm;
  largestCoefficient[slot] = maxAbs;
  // Propagators are told after the row and its per-slot data are complete, so they can read the
  // cut from inside the call.
  for (HgDomain::CutpoolPropagation* p : propagators) p->cutAdded(slot, propagate);
  if (cliqueExtraction && mip.mipData && &mip.mipData->cutPool == this && length <= 100)
    mip.mipData->cliqueTable.extractCliquesFromCut(mip, indices, values, length, rhs);
  return slot;
}

// Propagators are notified and the hash is recomputed while the row still exists; removeRow
// therefore has to come after both.
void HgCutPool::deleteCut(int slot) {
  for (HgDomain::CutpoolPropagation* p : propagators) p->cutDeleted(slot, false);
  const int start = cutMatrix.rowStart(slot);
  const int len = cutMatrix.rowEnd(slot) - start;
  if (cutMatrix.isLinked(slot)) {
    propagatedNonzeros -= len;
    --propagatedCutCount;
  }
  const uint64_t hash = compute_cut_hash(cutMatrix.entryColumn.data() + start, cutMatrix.entryValue.data() + start,
                                         largestCoefficient[slot], len);
  auto range = hashIndex.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == slot) {
      // Different cuts may share a hash, so the entry is picked by slot and the others stay.
      hashIndex.erase(it);
      break;
    }
  cutMatrix.removeRow(slot);
  // Age -1 marks free slots as well as LP cuts, so the aging and separation loops skip both with
  // one test; isStored tells them apart.
  cutAge[slot] = -1;
}

// A set key must not change in place, so the node is taken out, edited and put back. If the old
// key is not found, a new entry is inserted instead.
void HgCutPool::refilePropagated(int oldAge, int newAge, int slot) {
  auto node = propagatedCuts.extract(std::make_pair(oldAge, slot));
  if (node.empty()) {
    propagatedCuts.emplace(newAge, slot);
    return;
  }
  node.value().first = newAge;
  propagatedCuts.insert(std::move(node));
}

// Lowers the limit one age at a time until the cuts outside the LP would fit cutSoftLimit, but not
// below floor. With ageLimit 30, 120 cuts outside, a soft limit of 100 and 5, 10 and 8 cuts at
// ages 30, 29 and 28, the count falls to 115, 105 and 97, and the result is 27.
int HgCutPool::effectiveAgeLimit(int floor) const {
  int limit = ageLimit;
  int64_t outside = static_cast<int64_t>(getNumCuts()) - lpCutCount;
  while (limit > floor && outside > cutSoftLimit) {
    outside -= ageHistogram[limit];
    --limit;
  }
  return limit;
}

void HgCutPool::performAging() {
  const int limit = effectiveAgeLimit(5);
  for (int slot = 0; slot < numSlots(); ++slot) {
    if (cutAge[slot] < 0) continue;
    const bool linked = cutMatrix.isLinked(slot);
    const int age = cutAge[slot];
    // The cut leaves its histogram bucket before its fate is decided, because deleteCut expects it
    // to be out already.
    --ageHistogram[age];
    const int newAge = age + 1;
    if (newAge > limit) {
      if (linked) propagatedCuts.erase(std::make_pair(age, slot));
      deleteCut(slot);
      continue;
    }
    cutAge[slot] = static_cast<int16_t>(newAge);
    if (linked) refilePropagated(age, newAge, slot);
    ++ageHistogram[newAge];
  }
}

// Expects a slot that is currently an LP cut: its set entry, if linked, is looked up at age -1,
// and it was not counted in the histogram.
void HgCutPool::lpCutRemoved(int slot) {
  if (cutMatrix.isLinked(slot)) refilePropagated(-1, 1, slot);
  cutAge[slot] = 1;
  --lpCutCount;
  ++ageHistogram[1];
}

void HgCutPool::resetAge(int slot) {
  const int age = cutAge[slot];
  // Covers LP cuts and free slots at -1, which have no histogram bucket, and cuts that are already
  // at age 0.
  if (age <= 0) return;
  --ageHistogram[age];
  ++ageHistogram[0];
  if (cutMatrix.isLinked(slot)) refilePropagated(age, 0, slot);
  cutAge[slot] = 0;
}

void HgCutPool::separate(const std::vector<double>& solution, const HgDomain& domain, HgCutSet& batch,
                         double feastol) {
  const int limit = effectiveAgeLimit(1);
  std::vector<std::pair<double, int>> candidates;
  for (int slot = 0; slot < numSlots(); ++slot) {
    if (cutAge[slot] < 0) continue;
    const int start = cutMatrix.rowStart(slot), end = cutMatrix.rowEnd(slot);
    double violation = -cutRhs[slot];
    for (int i = start; i < end; ++i) violation += solution[cutMatrix.entryColumn[i]] * cutMatrix.entryValue[i];
    const int age = cutAge[slot];
    const bool linked = cutMatrix.isLinked(slot);
    --ageHistogram[age];
    if (violation <= feastol) {
      const int newAge = age + 1;
      // The test is stricter than in performAging: reaching the limit is enough for deletion here,
      // while there the age must exceed it.
      if (newAge >= limit) {
        if (linked) propagatedCuts.erase(std::make_pair(age, slot));
        deleteCut(slot);
        continue;
      }
      cutAge[slot] = static_cast<int16_t>(newAge);
      if (linked) refilePropagated(age, newAge, slot);
      ++ageHistogram[newAge];
      continue;
    }
    // Every violated cut is filed at age 0 first, whether selected or not; the selection below
    // relies on this when it removes cuts from bucket 0.
    cutAge[slot] = 0;
    ++ageHistogram[0];
    if (linked) refilePropagated(age, 0, slot);
    int n = 0;
    HgCDouble s(0.0);
    for (int i = start; i < end; ++i) {
      const int col = cutMatrix.entryColumn[i];
      const double a = cutMatrix.entryValue[i];
      // An entry counts if its variable can still move in the direction that lowers the row's
      // activity: down for a positive coefficient, up for a negative one. For 3x + 4y <= 2 at x =
      // 1, y = 0 with lower bounds 0, only x counts and the score is 1 / (1 * 3), about 0.33.
      const bool canMove =
          a > 0 ? solution[col] > domain.colLower[col] + feastol : solution[col] < domain.colUpper[col] - feastol;
      if (!canMove) continue;
      ++n;
      s += HgCDouble(a) * a;
    }
    const double score = violation / (n * std::sqrt(static_cast<double>(s)));
    candidates.emplace_back(score, slot);
  }
  if (candidates.empty()) return;
  const int numCand = static_cast<int>(candidates.size());
  // Breaks ties reproducibly without always favouring the same slots, as the order also changes
  // with the number of candidates.
  auto tieHash = [numCand](int slot) {
    return HgHashHelpers::wordHash((static_cast<uint64_t>(static_cast<uint32_t>(slot)) << 32) |
                                   static_cast<uint32_t>(numCand));
  };
  std::sort(candidates.begin(), candidates.end(),
            [&](const std::pair<double, int>& a, const std::pair<double, int>& b) {
              if (a.first != b.first) return a.first > b.first;
              const uint64_t ha = tieHash(a.second), hb = tieHash(b.second);
              if (ha != hb) return ha > hb;
              return a.second > b.second;
            });
  // The best score is carried over from earlier calls, so the threshold can lie above every score
  // of this round.
  bestScore = std::max(bestScore, candidates[0].first);
  const double threshold = scoreThresholdFactor * bestScore;
  int k = static_cast<int>(std::partition_point(candidates.begin(), candidates.end(),
                                                [&](const std::pair<double, int>& c) { return c.first >= threshold; }) -
                           candidates.begin());
  // If 5% or fewer pass, the better half is taken and the factor is lowered to match. With 40
  // candidates and 2 passing, k becomes 20; a best score of 0.5 and a 20th score of 0.3 set the
  // factor to 0.6. If all pass, the factor rises to the ratio of the weakest one.
  if (k <= numCand / 20) {
    k = std::max(numCand / 2, 1);
    scoreThresholdFactor = candidates[k - 1].first / bestScore;
  } else if (k == numCand) {
    scoreThresholdFactor = candidates[numCand - 1].first / bestScore;
  }
  candidates.resize(k);
  int selectedEntries = 0;
  for (const auto& c : candidates) {
    const int slot = c.second;
    bool parallel = false;
    // Candidates come in descending score, so of two cuts with similar direction the better one
    // wins. The loser stays in the pool at age 0.
    for (int other : batch.cutSlots)
      if (getParallelism(other, slot) > 0.1) {
        parallel = true;
        break;
      }
    if (parallel) continue;
    --ageHistogram[0];
    ++lpCutCount;
    if (cutMatrix.isLinked(slot)) refilePropagated(0, -1, slot);
    cutAge[slot] = -1;
    batch.cutSlots.push_back(slot);
    selectedEntries += cutMatrix.rowLength(slot);
  }
  const int m = batch.numCuts();
  batch.lowerBounds.resize(m, -kHgInf);
  batch.upperBounds.resize(m);
  batch.rowStarts.resize(m + 1);
  // The entry count covers this call's selection alone, which is why the batch must come in empty.
  batch.columnIndices.resize(selectedEntries);
  batch.coefficients.resize(selectedEntries);
  int pos = 0;
  for (int i = 0; i < m; ++i) {
    const int slot = batch.cutSlots[i];
    batch.rowStarts[i] = pos;
    batch.upperBounds[i] = cutRhs[slot];
    for (int e = cutMatrix.rowStart(slot); e < cutMatrix.rowEnd(slot); ++e) {
      batch.columnIndices[pos] = cutMatrix.entryColumn[e];
      batch.coefficients[pos++] = cutMatrix.entryValue[e];
    }
  }
  batch.rowStarts[m] = pos;
}

// Takes the cuts without testing violation or parallelism; those already at age -1 are skipped.
void HgCutPool::separateLpCutsAfterRestart(HgCutSet& batch) {
  batch.clear();
  int pos = 0;
  for (int slot = 0; slot < numSlots(); ++slot) {
    if (cutAge[slot] < 0) continue;
    --ageHistogram[cutAge[slot]];
    ++lpCutCount;
    // The old set key is read from cutAge, so this must happen before the age is overwritten.
    if (cutMatrix.isLinked(slot)) refilePropagated(cutAge[slot], -1, slot);
    cutAge[slot] = -1;
    batch.cutSlots.push_back(slot);
    batch.rowStarts.push_back(pos);
    batch.upperBounds.push_back(cutRhs[slot]);
    batch.lowerBounds.push_back(-kHgInf);
    for (int e = cutMatrix.rowStart(slot); e < cutMatrix.rowEnd(slot); ++e) {
      batch.columnIndices.push_back(cutMatrix.entryColumn[e]);
      batch.coefficients.push_back(cutMatrix.entryValue[e]);
      ++pos;
    }
  }
  // The closing offset is added even when nothing was taken, so an empty batch still has the
  // single row start 0.
  batch.rowStarts.push_back(pos);
}

}  // namespace vavo
