// Dominated columns: when moving column f in some direction is at least as good as moving v, for the
// objective and every row, and f can move without limit, v is fixed at a bound.
#include <atomic>
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

DominatedCols::DominatedCols() : PresolveMethod("domcol") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::ANY_COLUMNS, PrimalReasoning);
}

bool DominatedCols::initialize(const Problem&) {
  // Domination keeps some optimal solution but may cut off others, so the method switches itself
  // off at the lower dual reduction modes.
  if (dizo_param::get_int(dizo_param::dual_reduct_mode) <= 1) enabled = false;
  return false;
}

namespace {

// Summary of one column. A bit in upSig stands for rows where raising the column moves the
// activity towards a finite side, downSig the same for lowering it. A nonzero lbImplied or
// ubImplied means the column can move in that direction without its own bound stopping it.
struct ColumnRecord {
  uint32_t upSig = 0;
  uint32_t downSig = 0;
  int lbImplied = 0;  // 0 none, -1 infinite, p >= 1: the p-th entry's row implies it
  int ubImplied = 0;
};

inline uint32_t signature_bit(int row) {
  // The top five bits of the 32-bit product choose one of 32 bits: row 0 gives bit 0, row 1 bit
  // 19, row 2 bit 7. Different rows may share a bit, so signatures can rule a pair out but cannot
  // confirm it.
  return 1u << ((static_cast<uint32_t>(row) * 2654435769u) >> 27);
}

// The comparison rule of a difference D in a row with the given flags.
inline bool row_rule(RowFlags f, double D, double eps) {
  // D is the activity change when f takes its step and v gives up its own. It must not push
  // towards a finite side: a row with only a right side accepts D = -1 and rejects D = 1, while a
  // row with two finite sides needs D near 0.
  if (f.test(RowFlag::LeftSideInfinite)) return D <= eps;
  if (f.test(RowFlag::RightSideInfinite)) return D >= -eps;
  return std::fabs(D) <= eps;
}

}  // namespace

PresolveStatus DominatedCols::execute(const Problem& problem, const ProblemUpdate&, const Num& num,
                                      Reductions& reductions, const Timer&, int&) {
  skip_rounds += ncalls;
  const int n = problem.getNCols();
  const int m = problem.getNRows();
  if (n < 2 || m == 0) return PresolveStatus::UNCHANGED;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const std::vector<double>& c = problem.objective.coefficients;
  const double eps = num.epsilon;
  std::vector<ColumnRecord> rec(static_cast<size_t>(n));
  std::atomic<int> candidateCount{0};
  oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<unsigned>(0, static_cast<unsigned>(n), 1),
                            [&](const oneapi::tbb::blocked_range<unsigned>& range) {
                              for (unsigned uj = range.begin(); uj != range.end(); ++uj) {
                                const int j = static_cast<int>(uj);
                                ColumnRecord& r = rec[j];
                                const ColFlags f = d.columnFlags[j];
                                // Infinite bounds are marked before the row loop, whose tests for
                                // 0 then leave them alone. Otherwise the first row that implies
                                // the bound is kept, stored as k + 1 so that 0 can mean none.
                                if (f.test(ColFlag::LowerBoundInfinite)) r.lbImplied = -1;
                                if (f.test(ColFlag::UpperBoundInfinite)) r.ubImplied = -1;
                                const SparseVectorView col = cm.getColumnCoefficients(j);
                                for (int k = 0; k < col.length; ++k) {
                                  const int row = col.indices[k];
                                  const double a = col.values[k];
                                  const RowFlags rf = cm.rowFlags[row];
                                  const RowActivity& act = problem.rowActivities[row];
                                  if (r.ubImplied == 0 &&
                                      row_implies_UB(num, cm.leftSides[row], cm.rightSides[row], rf, act, a,
                                                     d.lowerBounds[j], d.upperBounds[j], f))
                                    r.ubImplied = k + 1;
                                  if (r.lbImplied == 0 &&
                                      row_implies_LB(num, cm.leftSides[row], cm.rightSides[row], rf, act, a,
                                                     d.lowerBounds[j], d.upperBounds[j], f))
                                    r.lbImplied = k + 1;
                                  const uint32_t bit = signature_bit(row);
                                  // With two finite sides, a move either way approaches one of
                                  // them, so the row enters both signatures.
                                  if (!rf.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite)) {
                                    r.upSig |= bit;
                                    r.downSig |= bit;
                                  } else if (rf.test(RowFlag::LeftSideInfinite)) {
                                    (a < 0 ? r.downSig : r.upSig) |= bit;
                                  } else {
                                    (a < 0 ? r.upSig : r.downSig) |= bit;
                                  }
                                }
                                if (r.lbImplied != 0 || r.ubImplied != 0) candidateCount.fetch_add(1);
                              }
                            });
  std::vector<int> candidates;
  candidates.reserve(static_cast<size_t>(candidateCount.load()));
  for (int j = 0; j < n && static_cast<int>(candidates.size()) < candidateCount.load(); ++j)
    if (rec[j].lbImplied != 0 || rec[j].ubImplied != 0) candidates.push_back(j);
  // Holds -1 for a column still open, -2 for a free column, which has no bound to be fixed at, and
  // otherwise the index in accepted of the reduction that fixes the column.
  std::vector<int> state(static_cast<size_t>(n), -1);
  int freeCount = 0;
  for (int j = 0; j < n; ++j) {
    if (d.columnFlags[j].all(ColFlag::LowerBoundInfinite, ColFlag::UpperBoundInfinite)) {
      state[j] = -2;
      ++freeCount;
    }
  }
  // At least one column must remain to dominate the others. Free columns remain anyway: 5 columns
  // with 2 free allow 3 reductions, and 5 with none free allow 4.
  const int maxAccept = freeCount > 0 ? n - freeCount : n - 1;
  if (maxAccept <= 0 || candidates.empty()) return PresolveStatus::UNCHANGED;

  // up gives the rows a step of col in direction t can press against, down those for the reverse
  // step; t is 1 or -1.
  auto up = [&](int col, int t) { return t == 1 ? rec[col].upSig : rec[col].downSig; };
  auto down = [&](int col, int t) { return t == 1 ? rec[col].downSig : rec[col].upSig; };
  auto pairTest = [&](int f, int e, int v, int s) {
    // Cheap rejection before the merge: each row bit f's step presses on must also be pressed by
    // v's step, and each bit pressed by v's reverse step by f's reverse step. If up is 0110 for f
    // and 0010 for v, bit 0100 is left over and the pair fails.
    if ((down(v, s) & ~down(f, e)) != 0 || (up(f, e) & ~up(v, s)) != 0) return false;
    const SparseVectorView cf = cm.getColumnCoefficients(f);
    const SparseVectorView cv = cm.getColumnCoefficients(v);
    int a = 0;
    int b = 0;
    // Merges the two columns by row index, which requires both index lists to be ascending. A row
    // found in one column only counts as coefficient 0 in the other.
    while (a < cf.length || b < cv.length) {
      int row;
      double D;
      // Past the end of one column, the other's rows must each have an infinite side.
      const bool one_used_up = a >= cf.length || b >= cv.length;
      if (b >= cv.length || (a < cf.length && cf.indices[a] < cv.indices[b])) {
        row = cf.indices[a];
        D = e * cf.values[a];
        ++a;
      } else if (a >= cf.length || cv.indices[b] < cf.indices[a]) {
        row = cv.indices[b];
        D = -s * cv.values[b];
        ++b;
      } else {
        row = cf.indices[a];
        D = e * cf.values[a] - s * cv.values[b];
        ++a;
        ++b;
      }
      const RowFlags flags = cm.rowFlags[row];
      if (one_used_up && !flags.test(RowFlag::LeftSideInfinite) && !flags.test(RowFlag::RightSideInfinite)) return false;
      if (!row_rule(flags, D, eps)) return false;
    }
    return true;
  };
  // Looks for columns dominated by f. In a row where f's step presses on a finite side, a partner
  // needs an entry to offset it, so scanning one such row, the shortest, covers the partners for
  // that direction.
  auto search = [&](int f, std::vector<DomcolReduction>& out) {
    const SparseVectorView col = cm.getColumnCoefficients(f);
    if (col.length == 0) return;
    const int g = rec[f].lbImplied >= 1 ? col.indices[rec[f].lbImplied - 1] : -1;
    const int h = rec[f].ubImplied >= 1 ? col.indices[rec[f].ubImplied - 1] : -1;
    const bool upUsable = rec[f].ubImplied != 0;
    const bool downUsable = rec[f].lbImplied != 0;
    int best = -1;
    int bestLen = 0;
    int bestReason = 0;
    int bestE = 0;
    double bestA = 0.0;
    for (int k = 0; k < col.length; ++k) {
      const int row = col.indices[k];
      const double a = col.values[k];
      const RowFlags rf = cm.rowFlags[row];
      const bool lhsFinite = !rf.test(RowFlag::LeftSideInfinite);
      const bool rhsFinite = !rf.test(RowFlag::RightSideInfinite);
      const bool qualUp = upUsable && ((a < 0 && lhsFinite) || (a >= 0 && rhsFinite));
      const bool qualDown = downUsable && ((a < 0 && rhsFinite) || (a >= 0 && lhsFinite));
      if (!qualUp && !qualDown) continue;
      int e;
      int reason;
      if (qualUp && qualDown) {
        // Where both directions qualify, the smaller reason wins. An infinite bound has reason -1
        // and so beats an implied one; a tie goes upwards.
        if (g < h) {
          e = -1;
          reason = g;
        } else {
          e = 1;
          reason = h;
        }
      } else if (qualUp) {
        e = 1;
        reason = h;
      } else {
        e = -1;
        reason = g;
      }
      const int len = cm.rowSizes[row];
      if (best < 0 || len < bestLen || (len == bestLen && reason < bestReason)) {
        // A row holding f alone offers no partner, and the search for f ends.
        if (len == 1) return;
        best = row;
        bestLen = len;
        bestReason = reason;
        bestE = e;
        bestA = a;
      }
    }
    if (best < 0) return;
    const SparseVectorView pivot = cm.getRowCoefficients(best);
    const RowFlags pf = cm.rowFlags[best];
    const bool fIntegral = d.columnFlags[f].test(ColFlag::IntegralColumn);
    for (int k = pivot.length - 1; k >= 0; --k) {
      const int v = pivot.indices[k];
      // state is written only in resolve, after the parallel search has finished, so reading it
      // here needs no lock. An integral f takes only integral partners, since a fractional step of
      // v could not be passed on to it.
      if (state[v] != -1 || v == f || (fIntegral && !d.columnFlags[v].test(ColFlag::IntegralColumn))) continue;
      const double av = pivot.values[k];
      const ColFlags vf = d.columnFlags[v];
      // Case of lowering v to its lower bound while f steps by bestE. The cost must not rise: with
      // bestE = 1, c[f] = 2 and c[v] = 3, each unit shifted saves 1. The pivot row and the cost
      // are tested first because pairTest walks both columns.
      if (!vf.test(ColFlag::LowerBoundInfinite) && row_rule(pf, bestE * bestA - av, eps) &&
          bestE * c[f] - c[v] <= eps && pairTest(f, bestE, v, 1)) {
        out.push_back({f, v, bestReason, 1});
        continue;
      }
      // Mirror case: v rises to its upper bound, so its coefficients and cost enter with the
      // opposite sign.
      if (!vf.test(ColFlag::UpperBoundInfinite) && row_rule(pf, bestE * bestA + av, eps) &&
          bestE * c[f] + c[v] <= eps && pairTest(f, bestE, v, -1))
        out.push_back({f, v, bestReason, 0});
    }
  };

  std::vector<DomcolReduction> accepted;
  // A positive entry counts the accepted reductions that col dominates. For a dominated column
  // that dominates none, the entry is minus its position in leaves.
  std::vector<int> chain(static_cast<size_t>(n), 0);
  std::vector<int> leaves;
  std::vector<std::vector<DomcolReduction>> lists;
  size_t next = 0;
  while (next < candidates.size() && static_cast<int>(accepted.size()) < maxAccept) {
    const size_t batchStart = next;
    int found = static_cast<int>(accepted.size());
    // Searches blocks of up to m candidates until n pairs are at hand or the candidates run out,
    // then resolves them serially. Each candidate writes its own list, so the outcome does not
    // depend on scheduling.
    while (found < n && next < candidates.size()) {
      const size_t blockEnd = std::min(candidates.size(), next + static_cast<size_t>(m));
      if (lists.size() < blockEnd - batchStart) lists.resize(blockEnd - batchStart);
      oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<unsigned>(static_cast<unsigned>(next),
                                                                     static_cast<unsigned>(blockEnd), 1),
                                [&](const oneapi::tbb::blocked_range<unsigned>& range) {
                                  for (unsigned i = range.begin(); i != range.end(); ++i)
                                    search(candidates[i], lists[i - batchStart]);
                                });
      for (size_t i = next; i < blockEnd; ++i) found += static_cast<int>(lists[i - batchStart].size());
      next = blockEnd;
    }
    const size_t batchSize = next - batchStart;
    auto resolve = [&](std::vector<DomcolReduction>& list) {
      for (const DomcolReduction& p : list) {
        if (state[p.dominatedCol] != -1) continue;
        int cur = p.dominatingCol;
        while (state[cur] >= 0) cur = accepted[state[cur]].dominatingCol;
        // Reaching v among f's own dominators would close a cycle in which each fixing rests on
        // the other. After B is fixed because of A, a pair where B dominates A is dropped here.
        if (cur == p.dominatedCol) continue;
        const int f = p.dominatingCol;
        const int v = p.dominatedCol;
        state[v] = static_cast<int>(accepted.size());
        accepted.push_back(p);
        int& cf = chain[f];
        int& cv = chain[v];
        if (cf > 0 || state[f] < 0) {
          if (cv == 0) {
            cv = -static_cast<int>(leaves.size());
            leaves.push_back(v);
          }
          cf += 1;
        } else {
          // f was a leaf until now, so v takes over its slot. If A dominates B and then B
          // dominates C, leaves goes from [B] to [C].
          if (cv == 0) {
            cv = cf;
            leaves[-cf] = v;
          }
          cf = 1;
        }
      }
      list.clear();
    };
    // Pairs resting on an infinite bound go first, as they depend on no row. Entries of one list
    // share their reason, so the front one decides.
    for (size_t i = 0; i < batchSize; ++i)
      if (!lists[i].empty() && lists[i].front().reasonRow == -1) resolve(lists[i]);
    for (size_t i = 0; i < batchSize; ++i)
      if (!lists[i].empty()) resolve(lists[i]);
  }
  if (accepted.empty()) return PresolveStatus::UNCHANGED;
  // Reductions are emitted from the leaves upwards, so a column is fixed only after those it
  // dominates. Where branches meet, the walk stops until the last branch has brought chain down to
  // 0; with C under B under A, C is fixed first, then B.
  for (size_t pos = 0; pos < leaves.size(); ++pos) {
    int col = leaves[pos];
    while (chain[col] <= 0 && state[col] >= 0) {
      const DomcolReduction p = accepted[state[col]];
      state[col] = -1;
      const int f = p.dominatingCol;
      leaves[pos] = f;
      --chain[f];
      const int v = p.dominatedCol;
      TransactionGuard tg(reductions);
      reductions.lockCol(f);
      reductions.lockColBounds(f);
      reductions.lockCol(v);
      reductions.lockColBounds(v);
      // An implied bound holds only while its row stays as it is, so that row is locked as well.
      if (p.reasonRow >= 0) reductions.lockRow(p.reasonRow);
      // The order of the two columns tells the side: with f = 7 and v = 3, the entry carries 7.0
      // and 3 for the lower bound, 3.0 and 7 for the upper.
      if (p.fixAtLower == 1) reductions.reductions.emplace_back(static_cast<double>(f), PROOF_DOMINATION, v);
      else reductions.reductions.emplace_back(static_cast<double>(v), PROOF_DOMINATION, f);
      // The proof entry is added to the list directly, so it is counted by hand with the
      // transaction's locks.
      ++reductions.transactions.back().nlocks;
      reductions.fixCol(v, p.fixAtLower == 1 ? d.lowerBounds[v] : d.upperBounds[v], p.reasonRow);
      col = f;
    }
  }
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
