// Parallel rows: one row of each group of scalar multiples is kept with the tightest sides.
#include <cmath>
#include <unordered_map>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/parallel_invoke.h>

#include "core/math/pdqsort.hpp"
#include "presolve/methods/parallel_hash.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Starts from the length and mixes in the indices in order, so the same indices in another order
// generally give another value. The pointer itself is not hashed, which lets equal lists at
// different addresses meet.
size_t SupportHash::operator()(const SupportKey& k) const {
  uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(k.length));
  for (int i = 0; i < k.length; ++i) {
    h = ((h << 5) | (h >> 59)) ^ static_cast<uint64_t>(static_cast<int64_t>(k.indices[i]));
    h *= 0x9E3779B97F4A7C15ULL;
  }
  return static_cast<size_t>(h);
}

// Settles hash collisions by comparing the contents, so equal support ids mean truly equal index
// lists. Checking the lengths first keeps the loop within both arrays.
bool SupportEqual::operator()(const SupportKey& a, const SupportKey& b) const {
  if (a.length != b.length) return false;
  for (int i = 0; i < a.length; ++i)
    if (a.indices[i] != b.indices[i]) return false;
  return true;
}

// Serves rows and columns alike, depending on the storage passed in. Index lists {0,2}, {1}, {0,2}
// get the ids 0, 1, 0, and all empty lines share the id of the first empty one.
void support_ids(const SparseStorage& storage, unsigned int* ids) {
  const int n = storage.rowCount;
  // There are at least as many buckets as lines, so with a load factor of 1 the map does not
  // rehash while it fills.
  std::unordered_map<SupportKey, unsigned int, SupportHash, SupportEqual> map(static_cast<size_t>(1.1 * n));
  map.max_load_factor(1.0f);
  for (int i = 0; i < n; ++i) {
    const SparseVectorView v = storage.getRow(i);
    // emplace leaves an existing entry alone and returns it, which is how a repeated list gets the
    // id of its first line. The key borrows the storage's index array.
    const auto it = map.emplace(SupportKey{v.length, v.indices}, static_cast<unsigned int>(i)).first;
    ids[i] = it->second;
  }
}

// Dividing by the first entry removes scale and sign, so (2, 4) and (-1, -2) hash alike. The first
// entry must be nonzero once there are two or more; shorter lines return their length.
uint32_t line_hash(const double* values, int length, bool withExtra, double extra) {
  uint32_t h = static_cast<uint32_t>(length);
  if (length < 2) return h;
  const double s = 0.6180339887498948 / values[0];
  auto mix = [&](double x) {
    int e = 0;
    const double mu = std::frexp(x, &e);
    // Keeps a coarse mantissa and the exponent, so small rounding differences mostly vanish. For
    // the line (2, 4), x is about 1.236, which splits into 0.618 and exponent 1, and q is 10125.
    const int32_t q = static_cast<int32_t>(mu * 16384.0);
    const uint32_t key = (static_cast<uint32_t>(q & 0xFFFF) << 16) | (static_cast<uint32_t>(e) & 0xFFFFu);
    h = ((h << 5) | (h >> 27)) ^ key;
    h *= 0x9E3779B9u;
  };
  for (int k = 1; k < length; ++k) mix(s * values[k]);
  // A zero extra is left out, so it hashes the same as a line without one.
  if (withExtra && extra != 0) mix(s * extra);
  return h;
}

ParallelRowDetection::ParallelRowDetection() : PresolveMethod("parallelrows") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::ANY_COLUMNS, ParallelRowReasoning);
}

void ParallelRowDetection::computeSupportId(const ConstraintMatrix& matrix, unsigned int* ids) {
  support_ids(matrix.rowStorage, ids);
}

void ParallelRowDetection::computeRowHashes(const ConstraintMatrix& matrix, unsigned int* hashes) {
  const int m = matrix.getNRows();
  if (m == 0) return;
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, m, 1),
                            [&](const oneapi::tbb::blocked_range<int>& r) {
                              for (int i = r.begin(); i != r.end(); ++i) {
                                const SparseVectorView v = matrix.getRowCoefficients(i);
                                hashes[i] = line_hash(v.values, v.length, false, 0.0);
                              }
                            });
}

// Compares the run with its first row only and returns that row plus those parallel to it. An
// empty group means there is nothing to merge; this includes rows with fewer than two entries.
void ParallelRowDetection::findParallelRows(const Num& num, const int* run, int length, const ConstraintMatrix& matrix,
                                            std::vector<int>& group) {
  group.clear();
  const SparseVectorView b = matrix.getRowCoefficients(run[0]);
  const int n = b.length;
  if (n < 2) return;
  group.push_back(run[0]);
  const double beta = b.values[0];
  for (int q = 1; q < length; ++q) {
    const SparseVectorView r = matrix.getRowCoefficients(run[q]);
    if (r.length != n) continue;
    const double rho = r.values[0];
    bool parallel = true;
    // The row with the smaller first entry is scaled up to the other, so a deviation is not shrunk
    // below epsilon. For (4, 8) and (1, 2), f is 4 and 8 - 2 * 4 is 0.
    if (std::fabs(beta) - std::fabs(rho) >= -num.epsilon) {
      const double f = beta / rho;
      for (int k = 1; k < n && parallel; ++k) parallel = std::fabs(b.values[k] - r.values[k] * f) <= num.epsilon;
    } else {
      const double f = rho / beta;
      for (int k = 1; k < n && parallel; ++k) parallel = std::fabs(b.values[k] * f - r.values[k]) <= num.epsilon;
    }
    if (parallel) group.push_back(run[q]);
  }
  if (group.size() == 1) group.clear();
}

PresolveStatus ParallelRowDetection::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                             Reductions& reductions, const Timer&, int&) {
  skip_rounds += ncalls;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const int m = cm.getNRows();
  if (m == 0) return PresolveStatus::UNCHANGED;
  std::vector<unsigned int> support(static_cast<size_t>(m));
  std::vector<unsigned int> hashes(static_cast<size_t>(m));
  std::vector<int> order(static_cast<size_t>(m));
  oneapi::tbb::parallel_invoke(
      [&]() {
        for (int i = 0; i < m; ++i) order[i] = i;
      },
      [&]() { computeRowHashes(cm, hashes.data()); }, [&]() { computeSupportId(cm, support.data()); });
  const std::vector<int>& rank = update.randomRowPerm;
  // Equal support and hash put candidates side by side; the rank from the random permutation
  // decides the rest.
  zr::math::pdqsort(order.begin(), order.end(), [&](int a, int b) {
    if (support[a] != support[b]) return support[a] < support[b];
    if (hashes[a] != hashes[b]) return hashes[a] < hashes[b];
    return rank[a] < rank[b];
  });
  std::vector<std::vector<int>> groups;
  std::vector<int> group;
  for (int i = 0; i + 1 < m;) {
    int j = i + 1;
    while (j < m && support[order[j]] == support[order[i]] && hashes[order[j]] == hashes[order[i]]) ++j;
    if (j - i >= 2) {
      findParallelRows(num, &order[i], j - i, cm, group);
      if (!group.empty()) groups.push_back(group);
    }
    i = j;
  }
  if (groups.empty()) return PresolveStatus::UNCHANGED;
  const double eps = num.epsilon;
  // A contradiction must exceed what the two rows tolerate together: in the kept row's scale its own
  // feasibility tolerance plus the other row's, scaled by f (epsilon would call the rows of one
  // decimal model infeasible by their rounding; the tolerance of the kept row alone, when that row
  // has the larger coefficients, too).
  double tolScale = 1.0;
  // True when lo lies above hi by more than the tolerance. tolScale is captured by reference, so
  // it must be set for the current pair of rows before each call.
  auto contradicts = [&](double lo, double hi) {
    return num.feasDifference(lo, hi) > num.feasibilityTolerance * tolScale;
  };
  // True when x is larger than y by more than epsilon; a tie within epsilon counts as no
  // difference.
  auto exceeds = [eps](double x, double y) { return y - x < -eps; };
  PresolveStatus status = PresolveStatus::REDUCED;
  for (const std::vector<int>& g : groups) {
    // K is the row kept so far, and L and R are the merged sides in its scale. srcL and srcR
    // remember which row supplied each side; when infL or infR is set, the matching number has no
    // meaning.
    int K = g[0];
    double eK = cm.getRowCoefficients(K).values[0];
    double L = cm.leftSides[K];
    double R = cm.rightSides[K];
    int srcL = K;
    int srcR = K;
    bool infL = cm.rowFlags[K].test(RowFlag::LeftSideInfinite);
    bool infR = cm.rowFlags[K].test(RowFlag::RightSideInfinite);
    bool eq = cm.rowFlags[K].test(RowFlag::EqualityRow);
    bool infeasible = false;
    for (size_t q = 1; q < g.size() && !infeasible; ++q) {
      const int p = g[q];
      const RowFlags pf = cm.rowFlags[p];
      const double ep = cm.getRowCoefficients(p).values[0];
      const double lhsP = cm.leftSides[p];
      const double rhsP = cm.rightSides[p];
      const double f = eK / ep;
      tolScale = 1.0 + std::fabs(f);
      double U;
      double D;
      bool infU;
      bool infD;
      // A negative factor turns the sides around. With eK = 2, ep = -1 and sides [-3, 5], f is -2,
      // so U = 6 and D = -10.
      if (f < 0) {
        U = lhsP * f;
        infU = pf.test(RowFlag::LeftSideInfinite);
        D = rhsP * f;
        infD = pf.test(RowFlag::RightSideInfinite);
      } else {
        U = rhsP * f;
        infU = pf.test(RowFlag::RightSideInfinite);
        D = lhsP * f;
        infD = pf.test(RowFlag::LeftSideInfinite);
      }
      const bool pEq = pf.test(RowFlag::EqualityRow);
      // Replaces the kept row and its sides by p alone. It leaves infL, infR and eq as they are,
      // so a caller coming from an inequality has to set them.
      auto takeP = [&]() {
        K = p;
        eK = ep;
        L = lhsP;
        R = rhsP;
        srcL = srcR = p;
      };
      if (pEq && eq) {
        if (contradicts(R, U) || contradicts(U, R)) {
          infeasible = true;
        } else if (exceeds(std::fabs(ep), std::fabs(eK))) {
          takeP();
        }
      } else if (pEq) {
        // The equation's value must fit between the sides merged so far. If it does, the equation
        // replaces them, whatever the size of its coefficients.
        if ((!infR && contradicts(U, R)) || (!infL && contradicts(L, D))) {
          infeasible = true;
        } else {
          takeP();
          infL = infR = false;
          eq = true;
        }
      } else if (eq) {
        // An equation already kept stays; the other row only has to admit its value.
        if ((!infU && contradicts(R, U)) || (!infD && contradicts(D, L))) infeasible = true;
      } else {
        // These are K's own flags, so a side gained from an earlier row is not tested here. A
        // crossing from that is caught after the loop.
        const RowFlags kf = cm.rowFlags[K];
        if ((!kf.test(RowFlag::RightSideInfinite) && !infD && contradicts(D, R)) ||
            (!kf.test(RowFlag::LeftSideInfinite) && !infU && contradicts(L, U))) {
          infeasible = true;
        } else if (exceeds(std::fabs(ep), std::fabs(eK))) {
          // Moves the merged sides to p's scale. With K at 1 and sides [1, 4], p at -2 and sides
          // [-6, 0], they become [-8, -2] after the swap, and the result is [-6, -2].
          const double gscale = ep / eK;
          R *= gscale;
          L *= gscale;
          if (gscale < 0) {
            std::swap(L, R);
            std::swap(srcL, srcR);
            std::swap(infL, infR);
          }
          if (infR) {
            R = rhsP;
            srcR = p;
            infR = pf.test(RowFlag::RightSideInfinite);
          } else if (!pf.test(RowFlag::RightSideInfinite) && rhsP <= R + eps) {
            R = rhsP;
            srcR = p;
          }
          if (infL) {
            L = lhsP;
            srcL = p;
            infL = pf.test(RowFlag::LeftSideInfinite);
          } else if (!pf.test(RowFlag::LeftSideInfinite) && lhsP >= L - eps) {
            L = lhsP;
            srcL = p;
          }
          K = p;
          eK = ep;
        } else {
          // K stays, so its own side wins ties and is replaced only by a clearly tighter or a
          // first finite one.
          if (!infU) {
            if (infR) {
              R = U;
              srcR = p;
              infR = false;
            } else if (exceeds(R, U)) {
              R = U;
              srcR = p;
            }
          }
          if (!infD) {
            if (infL) {
              L = D;
              srcL = p;
              infL = false;
            } else if (exceeds(D, L)) {
              L = D;
              srcL = p;
            }
          }
        }
      }
    }
    if (infeasible) status = PresolveStatus::INFEASIBLE;
    // Merged sides that cross: beyond what their two source rows tolerate together (in the kept
    // row's scale) the group is infeasible; within it (a switch to the row of larger coefficients
    // scales the other's rounding up) they make an equation, where the update engine would measure
    // the crossing in the new scale alone and call the problem infeasible.
    if (!infeasible && !infL && !infR && L > R) {
      // With a kept first entry of 4 and source rows at 4 and 1, the scale is 1 + 4 = 5
      // tolerances.
      const double lead = std::fabs(eK);
      tolScale = lead / std::fabs(cm.getRowCoefficients(srcL).values[0]) +
                 lead / std::fabs(cm.getRowCoefficients(srcR).values[0]);
      if (contradicts(L, R)) {
        infeasible = true;
        status = PresolveStatus::INFEASIBLE;
      } else {
        R = L;
        srcR = srcL;
      }
    }
    // One transaction for the group: the locks come first, then the proof entry, the side changes
    // and the redundant rows. A group found infeasible is recorded as well before the loop ends.
    TransactionGuard tg(reductions);
    reductions.lockRow(K);
    for (int p : g)
      if (p != K) reductions.lockRow(p);
    reductions.reductions.emplace_back(0.0, K, PROOF_PARALLEL_ROW);
    const RowFlags kf = cm.rowFlags[K];
    // A side is recorded only if K lacked it or held another value. The entry naming the source
    // row comes directly before the new side.
    if (!infL && (kf.test(RowFlag::LeftSideInfinite) || !(cm.leftSides[K] == L))) {
      reductions.reductions.emplace_back(static_cast<double>(K), srcL, PARALLEL_ROW);
      reductions.reductions.emplace_back(L, K, LHS_FROM_PARALLEL);
    }
    if (!infR && (kf.test(RowFlag::RightSideInfinite) || !(cm.rightSides[K] == R))) {
      reductions.reductions.emplace_back(static_cast<double>(K), srcR, PARALLEL_ROW);
      reductions.reductions.emplace_back(R, K, RHS_FROM_PARALLEL);
    }
    for (int p : g)
      if (p != K) reductions.markRowRedundant(p);
    if (infeasible) break;
  }
  return status;
}

}  // namespace ppl
