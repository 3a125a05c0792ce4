// Probing: binary columns are tentatively fixed to 1 and to 0; what both values imply holds.
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"
#include "presolve/methods/probing_view.hpp"

namespace ppl {

Probing::Probing() : PresolveMethod("probing") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::NEEDS_INTEGRAL, PrimalReasoning);
}

// One counter per column, starting at zero. execute ranks with it, so columns already probed fall
// behind in later calls. A counter is found by column index alone, which is why compress has to
// follow the column mapping.
bool Probing::initialize(const Problem& problem) {
  timesProbed.assign(static_cast<size_t>(problem.getNCols()), 0);
  return true;
}

void Probing::compress(const std::vector<int>&, const std::vector<int>& colMapping) {
  compress_vector(colMapping, timesProbed);
}

// Collects the binary columns, ranks them by how many other binaries they seem to force, probes
// them in parallel batches and writes the merged findings as reductions. The problem is only read;
// tentative changes live in one ProbingView per thread. If both values of a column fail, cause
// receives that column.
PresolveStatus Probing::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                Reductions& reductions, const Timer& timer, int& cause) {
  if (problem.integralColumnCount == 0) return PresolveStatus::UNCHANGED;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int n = problem.getNCols();
  const int m = problem.getNRows();
  // An empty column is left out: it has no row through which a fixing could propagate, and its
  // size is a divisor in score.
  auto binary = [&](int j) {
    const ColFlags f = d.columnFlags[j];
    return !f.test_mask(kSomeInf) && f.test(ColFlag::IntegralColumn) && !f.test_mask(kInactive) &&
           d.lowerBounds[j] == 0.0 && d.upperBounds[j] == 1.0 && cm.columnSizes[j] > 0;
  };
  std::vector<int> candidates;
  for (int j = 0; j < n; ++j)
    if (binary(j)) candidates.push_back(j);
  if (candidates.empty()) return PresolveStatus::UNCHANGED;
  if (timesProbed.size() != static_cast<size_t>(n)) timesProbed.assign(static_cast<size_t>(n), 0);
  const double ftol = num.feasibilityTolerance;
  std::vector<std::atomic<int>> implications(static_cast<size_t>(n));
  for (auto& a : implications) a.store(0, std::memory_order_relaxed);
  auto exceeds = [&](double x, double y) {
    double dd = x - y;
    if (!num.useAbsoluteFeasibility) {
      const double mx = std::fmax(std::fabs(x), std::fabs(y));
      if (mx > 1) dd /= mx;
    }
    return dd > ftol;
  };
  if (m > 0) {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, m, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
      std::vector<std::pair<double, int>> pairs;
      for (int r = range.begin(); r != range.end(); ++r) {
        const RowFlags rf = cm.rowFlags[r];
        if (rf.test(RowFlag::RedundantRow)) continue;
        const RowActivity& A = problem.rowActivities[r];
        const bool rhsUse = A.minInfiniteCount == 0 && !rf.test(RowFlag::RightSideInfinite);
        const bool lhsUse = A.maxInfiniteCount == 0 && !rf.test(RowFlag::LeftSideInfinite);
        if (!rhsUse && !lhsUse) continue;
        pairs.clear();
        const SparseVectorView v = cm.getRowCoefficients(r);
        for (int k = 0; k < v.length; ++k)
          if (binary(v.indices[k])) pairs.emplace_back(v.values[k], v.indices[k]);
        if (pairs.empty()) continue;
        zr::math::pdqsort(pairs.begin(), pairs.end(), [](const std::pair<double, int>& a, const std::pair<double, int>& b) {
          return std::fabs(a.first) > std::fabs(b.first);
        });
        // h is the room left in the row once this column has moved towards the tighter side,
        // capped at its own coefficient. Binaries with a larger coefficient than h count as
        // implied. In 3x + 2y + 2z <= 4 with minimum activity 0, x leaves h = 4 - 0 - 3 = 1, both
        // 2s exceed it, and x gains 2.
        for (size_t j = 0; j < pairs.size(); ++j) {
          const double a = std::fabs(pairs[j].first);
          double h = a;
          if (rhsUse) h = std::fmin(h, cm.rightSides[r] - A.minActivity - a);
          if (lhsUse) h = std::fmin(h, A.maxActivity - a - cm.leftSides[r]);
          // The descending order makes these breaks valid: further on the coefficients shrink and
          // the room grows, so once a column forces nothing, no later one can. For y above, h =
          // min(2, 4 - 0 - 2) = 2 is not below 2, and the scan ends.
          if (!exceeds(a, h)) break;
          if (j + 1 == pairs.size()) break;
          int count = 0;
          for (size_t q = j + 1; q < pairs.size(); ++q) {
            if (!exceeds(std::fabs(pairs[q].first), h)) break;
            ++count;
          }
          if (count == 0) break;
          // Rows on different threads may share a column, hence the atomic add. Relaxed order is
          // enough because the totals are read only after parallel_for has returned.
          implications[pairs[j].second].fetch_add(count, std::memory_order_relaxed);
        }
      }
    });
  }
  const std::vector<int>& rank = update.randomColPerm;
  // Only a column that is still unprobed and forces something scores above zero, so such columns
  // come first. With 6 implications and column size 3 the score is 2; after one probe it is 0, and
  // the second sort key gives 6 / (1 * 3 + 1) = 1.5.
  auto score = [&](int j) {
    const int cnt = implications[j].load(std::memory_order_relaxed);
    return timesProbed[j] == 0 && cnt > 0 ? static_cast<double>(cnt) / cm.columnSizes[j] : 0.0;
  };
  zr::math::pdqsort(candidates.begin(), candidates.end(), [&](int a, int b) {
    const double sa = score(a);
    const double sb = score(b);
    if (sa != sb) return sa > sb;
    const double ta = static_cast<double>(implications[a].load(std::memory_order_relaxed)) /
                      (static_cast<double>(timesProbed[a]) * cm.columnSizes[a] + 1);
    const double tb = static_cast<double>(implications[b].load(std::memory_order_relaxed)) /
                      (static_cast<double>(timesProbed[b]) * cm.columnSizes[b] + 1);
    if (ta != tb) return ta > tb;
    return rank[a] < rank[b];
  });
  const int64_t nnz = problem.getNnz();
  const int nc = static_cast<int>(candidates.size());
  const int maxInitial = dizo_param::get_int(dizo_param::prob_max_initial_badge_size);
  const int minBadge = dizo_param::get_int(dizo_param::prob_min_badge_size);
  const int maxBadge = dizo_param::get_int(dizo_param::prob_max_badge_size);
  const double minContinuous = dizo_param::get_double(dizo_param::prob_min_cont_domain_red);
  const double timeLimit = dizo_param::get_double(dizo_param::time_limit);
  auto timeUp = [&]() { return time_limit_reached(timer, timeLimit); };
  const bool veripb = dizo_param::get_bool(dizo_param::verify_veripb);
  int first;
  {
    // Sizes the first batch by estimated work, allowing a tenth of 2 * nnz, so 200 for nnz = 1000.
    // A column costs its own size plus the other entries of its rows. k includes the column that
    // used up the allowance, and minBadge can raise the result, though not beyond nc.
    int64_t w = static_cast<int64_t>(0.1 * static_cast<double>(2 * nnz));
    int k = 0;
    bool stop = false;
    for (int i = 0; i < nc && !stop; ++i) {
      ++k;
      if (k >= maxInitial) break;
      const int c = candidates[i];
      w -= cm.columnSizes[c];
      if (w <= 0) break;
      const SparseVectorView col = cm.getColumnCoefficients(c);
      for (int q = 0; q < col.length; ++q) {
        w -= cm.rowSizes[col.indices[q]] - 1;
        if (w <= 0) {
          stop = true;
          break;
        }
      }
    }
    first = std::max(std::min(minBadge, nc), k);
  }
  // A view is created when a thread first asks for one and is reused in later batches, so the
  // copying of bounds and activities is paid once per thread. A probe therefore has to leave its
  // view reset.
  oneapi::tbb::enumerable_thread_specific<ProbingView> views(
      [&]() {
        ProbingView view(problem, num, minContinuous);
        view.outOfTime = timeUp;
        return view;
      });
  std::vector<ProbingBoundChg> foundBounds;
  // Two slots per column, lower then upper, holding position + 1 in foundBounds so that 0 can mean
  // none yet. The upper bound of column 3 uses slot 7.
  std::vector<int> boundSlot(static_cast<size_t>(2) * static_cast<size_t>(n), 0);
  std::vector<ProbingSubstitution> foundSubstitutions;
  std::unordered_map<int64_t, int> substitutionIndex;
  std::atomic<bool> infeasible{false};
  std::atomic<int> infeasibleCol{-1};
  int64_t budget = 2 * nnz;
  int64_t unsuccessful = 0;
  int start = 0;
  int end = std::min(nc, first);
  while (start < end) {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(start, end, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
      ProbingView& view = views.local();
      for (int i = range.begin(); i != range.end(); ++i) {
        if (timeUp()) return;
        if (infeasible.load(std::memory_order_relaxed)) return;
        const int c = candidates[i];
        // The probe at 1 has to be stored before reset wipes the view; analyzeImplications then
        // compares the stored result with the live state of the probe at 0.
        view.setProbingColumn(c, true);
        view.changeLb(c, 1.0);
        view.propagateDomains();
        // An interrupted probe has incomplete propagation, so the column is dropped without
        // analysis and without a count in timesProbed.
        if (view.interrupted) {
          view.reset();
          return;
        }
        view.storeImplications();
        view.reset();
        if (infeasible.load(std::memory_order_relaxed)) return;
        view.setProbingColumn(c, false);
        view.changeUb(c, 0.0);
        view.propagateDomains();
        if (view.interrupted) {
          view.reset();
          return;
        }
        const bool both = view.analyzeImplications();
        view.reset();
        ++timesProbed[c];
        if (both) {
          infeasible.store(true);
          infeasibleCol.exchange(c);
          return;
        }
      }
    });
    // Running out of time here discards the findings of earlier batches too, whereas the timeUp
    // test at the end of the loop breaks out and still writes what was merged.
    if (timeUp()) return PresolveStatus::UNCHANGED;
    if (infeasible.load()) {
      cause = infeasibleCol.load();
      return PresolveStatus::INFEASIBLE;
    }
    int fixings = 0;
    int others = 0;
    int64_t effort = 0;
    const size_t s0 = foundSubstitutions.size();
    for (ProbingView& view : views) {
      effort += view.workDone;
      for (const ProbingSubstitution& s : view.foundSubstitutions) {
        const int64_t key = (static_cast<int64_t>(s.col) << 32) | static_cast<uint32_t>(s.implCol);
        if (substitutionIndex.count(key) != 0) continue;
        substitutionIndex.emplace(key, static_cast<int>(foundSubstitutions.size()));
        foundSubstitutions.push_back(s);
      }
      for (const ProbingBoundChg& f : view.foundBounds) {
        const int col = static_cast<int>(f.col);
        int& slot = boundSlot[2 * static_cast<size_t>(col) + (f.upper ? 1 : 0)];
        // Findings of different probes all hold at once, so the tightest bound per column side is
        // kept: upper bounds 6 and 4 merge to 4. A bound that meets the opposite one counts as a
        // fixing, which earns more budget below.
        if (slot != 0) {
          ProbingBoundChg& g = foundBounds[slot - 1];
          if (f.upper) {
            if (f.bound < g.bound) {
              g.bound = f.bound;
              if (g.bound == d.lowerBounds[col]) ++fixings;
              if (veripb && f.probingCol == -1) g.probingCol = -1;
            }
          } else if (f.bound > g.bound) {
            g.bound = f.bound;
            if (g.bound == d.upperBounds[col]) ++fixings;
          }
        } else {
          foundBounds.push_back(f);
          slot = static_cast<int>(foundBounds.size());
          const double opposite = f.upper ? d.lowerBounds[col] : d.upperBounds[col];
          if (f.bound == opposite) ++fixings;
          else ++others;
        }
      }
      view.workDone = 0;
      view.foundBounds.clear();
      view.foundSubstitutions.clear();
    }
    const int64_t newSubs = static_cast<int64_t>(foundSubstitutions.size() - s0);
    if (fixings == 0 && others == 0 && newSubs == 0) unsuccessful += effort;
    else unsuccessful = 0;
    // A fixing or substitution earns a tenth of nnz in further work, another bound a hundredth: 2
    // fixings and 5 other bounds with nnz = 1000 give 0.25 * 1000 = 250.
    const int64_t extra =
        static_cast<int64_t>(((newSubs + fixings) * 0.1 + others * 0.01) * static_cast<double>(nnz));
    budget = budget + extra - effort;
    const int probed = end - start;
    const int remaining = nc - end;
    // Assumes that the next probes cost as much on average as those of the last batch. With extra
    // 0, budget 500 and 20 probes that took 400, the size is 500 * 20 / 400 = 25. Zero effort
    // cannot be a divisor, so the rest is taken then, subject to maxBadge.
    double nextSize =
        effort > 0 ? std::ceil(static_cast<double>(extra + budget) * probed / static_cast<double>(effort)) : remaining;
    nextSize = std::min(nextSize, static_cast<double>(remaining));
    if (maxBadge > 0) nextSize = std::min(nextSize, static_cast<double>(maxBadge));
    const int next = nextSize > 0 ? static_cast<int>(nextSize) : 0;
    if (unsuccessful >= 2 * nnz || budget < 0 || next <= 0 || timeUp()) break;
    start = end;
    end = end + next;
  }
  bool wrote = false;
  for (const ProbingBoundChg& f : foundBounds) {
    const int col = static_cast<int>(f.col);
    if (veripb && f.probingCol != -1) {
      if (f.upper) reductions.reductions.emplace_back(static_cast<double>(col), PROOF_PROBE_SELF, f.probingCol);
      else reductions.reductions.emplace_back(static_cast<double>(f.probingCol), PROOF_PROBE_OTHER, col);
    }
    reductions.reductions.emplace_back(f.bound, f.upper ? CHANGE_UPPER : CHANGE_LOWER, col);
    wrote = true;
  }
  if (!foundSubstitutions.empty()) {
    zr::math::pdqsort(foundSubstitutions.begin(), foundSubstitutions.end(),
                      [](const ProbingSubstitution& a, const ProbingSubstitution& b) {
                        if (a.col != b.col) return a.col > b.col;
                        return a.implCol > b.implCol;
                      });
    // After sorting, the entries of one column are adjacent and the first, with the largest
    // implCol, wins: of (7, 5), (7, 2) and (4, 1) the second is dropped. The two entries of a
    // replacement share a guard because neither means anything alone.
    int lastCol = -1;
    for (const ProbingSubstitution& s : foundSubstitutions) {
      if (s.col == lastCol) continue;
      lastCol = s.col;
      TransactionGuard tg(reductions);
      reductions.reductions.emplace_back(s.factor, AFFINE_REPLACE, s.col);
      reductions.reductions.emplace_back(s.offset, PAIR_TAIL, s.implCol);
      wrote = true;
    }
  }
  return wrote ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
