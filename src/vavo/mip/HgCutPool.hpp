#pragma once
// The MIP's pool of cuts (rows sum a_j x_j <= rhs addressed by their slot in a dynamic row matrix):
// near-duplicates are rejected by hashing, cuts outside the LP age and are deleted when unused for
// too long, a bounded share of them takes part in domain propagation, and every registered domain
// propagator hears of each added and deleted cut. Violated stored cuts reach the LP relaxation in
// HgCutSet batches.
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgDynamicRowMatrix.hpp"

namespace vavo {

class HgMipSolver;

// Cuts in compressed-row form on their way into the LP relaxation.
struct HgCutSet {
  std::vector<int> cutSlots;
  std::vector<int> rowStarts;
  std::vector<int> columnIndices;
  std::vector<double> coefficients;
  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;
  int numCuts() const { return static_cast<int>(cutSlots.size()); }
  bool empty() const { return cutSlots.empty(); }
  void clear() {
    cutSlots.clear();
    lowerBounds.clear();
    upperBounds.clear();
    rowStarts.clear();
    columnIndices.clear();
    coefficients.clear();
  }
};

// Hash of a cut's column list and its coefficients scaled by the largest one (sign, exponent and
// 15 mantissa bits), so that positive multiples usually collide.
uint64_t compute_cut_hash(const int* indices, const double* values, double largestCoefficient, int length);

class HgCutPool {
 public:
  HgCutPool(int numCol, int ageLimit, int softLimit);
  // The pool is addressed by its registered propagators: it is never copied; replacing it by a new
  // pool keeps them registered and tells them that every old cut is gone.
  HgCutPool(const HgCutPool&) = delete;
  HgCutPool& operator=(const HgCutPool&) = delete;
  HgCutPool& operator=(HgCutPool&& other);

  // Adds sum values[i] x[indices[i]] <= rhs (the arrays come back sorted by column); the slot, or
  // -1 when a stored cut is a near-duplicate.
  int addCut(const HgMipSolver& mip, int* indices, double* values, int length, double rhs, bool isIntegral = false,
             bool forPropagation = true, bool cliqueExtraction = true, bool fromConflict = false);
  bool isDuplicate(uint64_t hash, double inverseNorm, const int* indices, const double* values, int length,
                   double rhs) const;
  // Cosine of the angle between two stored cuts.
  double getParallelism(int slot1, int slot2) const;
  void lpCutRemoved(int slot);
  // A stored cut outside the LP that propagation used starts its age again.
  void resetAge(int slot);
  void performAging();
  // Scores the stored cuts outside the LP against the LP point, ages the satisfied ones and moves a
  // selection of efficacious, nearly orthogonal violated ones into the (empty) batch as LP cuts.
  void separate(const std::vector<double>& solution, const HgDomain& domain, HgCutSet& batch, double feastol);
  // Every stored cut into the batch, all marked as LP cuts (after a restart).
  void separateLpCutsAfterRestart(HgCutSet& batch);

  // ---- read access ----
  int numSlots() const { return cutMatrix.numRows(); }
  // Stored cuts, LP cuts included.
  int getNumCuts() const { return cutMatrix.numRows() - cutMatrix.numFreeRows(); }
  int getNumLpCuts() const { return lpCutCount; }
  bool isStored(int slot) const {
    return slot >= 0 && slot < cutMatrix.numRows() && cutMatrix.rowRange[slot].first != -1;
  }
  void getCut(int slot, int& len, const int*& inds, const double*& vals) const {
    if (!isStored(slot)) {
      len = 0;
      inds = nullptr;
      vals = nullptr;
      return;
    }
    const int start = cutMatrix.rowStart(slot);
    len = cutMatrix.rowEnd(slot) - start;
    inds = cutMatrix.entryColumn.data() + start;
    vals = cutMatrix.entryValue.data() + start;
  }
  int numCol() const { return static_cast<int>(cutMatrix.positiveHead.size()); }

  // ---- members ----
  HgDynamicRowMatrix cutMatrix;
  std::vector<double> cutRhs;
  std::vector<int16_t> cutAge;
  std::vector<double> inverseNorm;
  std::vector<double> largestCoefficient;
  std::vector<uint8_t> cutIsIntegral;
  std::unordered_multimap<uint64_t, int> hashIndex;
  std::vector<HgDomain::CutpoolPropagation*> propagators;
  std::set<std::pair<int, int>> propagatedCuts;  // (age, slot); LP cuts at age -1
  double bestScore = 0.0;
  double scoreThresholdFactor = 0.9;
  double propagationLengthLimit;
  int ageLimit;
  int cutSoftLimit;
  int lpCutCount = 0;
  int propagatedNonzeros = 0;
  int propagatedCutCount = 0;
  std::vector<int> ageHistogram;
  std::vector<std::pair<int, double>> entryBuffer;

 private:
  int effectiveAgeLimit(int floor) const;
  // Deletes a cut that is already out of ageHistogram and propagatedCuts.
  void deleteCut(int slot);
  // Moves the entry (oldAge, slot) of propagatedCuts to (newAge, slot), reusing its tree node.
  void refilePropagated(int oldAge, int newAge, int slot);
};

}  // namespace vavo
