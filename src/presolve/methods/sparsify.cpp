// Sparsify: multiples of equations added to rows that share (almost) all their columns cancel nonzeros.
#include <algorithm>
#include <cmath>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_group.h>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Scratch data of one thread. Between equations counts is all zero and targets is empty; while an
// equation is processed, targets lists exactly the rows with a nonzero count, so clearing costs
// only as much as was touched.
Sparsify::SparsifyData::SparsifyData(int rows) : counts(static_cast<size_t>(rows), 0) {
  targets.reserve(static_cast<size_t>(rows));
}

Sparsify::Sparsify() : PresolveMethod("sparsify") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::ANY_COLUMNS, PrimalReasoning);
  delayed = true;
}

PresolveStatus Sparsify::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                 Reductions& reductions, const Timer&, int&) {
  skip_rounds += ncalls;
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int m = problem.getNRows();
  const bool problemHasIntegral = problem.integralColumnCount > 0;
  const double eps = num.epsilon;
  std::vector<int> equations;
  for (int r = 0; r < m; ++r) {
    const RowFlags f = cm.rowFlags[r];
    // A row's count rises at most once per column of the equation, so the cap of 65535 entries
    // keeps it within 16 bits.
    if (f.test(RowFlag::EqualityRow) && !f.test(RowFlag::RedundantRow) && cm.rowSizes[r] >= 2 &&
        cm.rowSizes[r] <= 65535)
      equations.push_back(r);
  }
  if (equations.empty()) return PresolveStatus::UNCHANGED;
  const double maxScale = dizo_param::get_double(dizo_param::sparsify_max_scale);
  auto integral = [&](int c) { return d.columnFlags[c].test(ColFlag::IntegralColumn); };
  auto binary = [&](int c) {
    return integral(c) && !d.columnFlags[c].test_mask(kSomeInf) && d.lowerBounds[c] == 0.0 && d.upperBounds[c] == 1.0;
  };
  // Must outlive the parallel loop, because the entries built afterwards point into its pairs.
  oneapi::tbb::enumerable_thread_specific<SparsifyData> data([m]() { return SparsifyData(m); });
  oneapi::tbb::task_group_context context;
  const int ne = static_cast<int>(equations.size());
  oneapi::tbb::parallel_for(
      oneapi::tbb::blocked_range<int>(0, ne, 1),
      [&](const oneapi::tbb::blocked_range<int>& range) {
        SparsifyData& sd = data.local();
        std::vector<double> ratios;
        for (int pos = range.begin(); pos != range.end(); ++pos) {
          const int e = equations[pos];
          const SparseVectorView eq = cm.getRowCoefficients(e);
          const int L = eq.length;
          bool eqHasIntegral = false;
          bool eqHasGeneral = false;
          for (int k = 0; k < L; ++k) {
            if (integral(eq.indices[k])) {
              eqHasIntegral = true;
              if (!binary(eq.indices[k])) eqHasGeneral = true;
            }
          }
          // Count, for every other row, the columns of e it holds; rows enter only at the first two columns.
          auto countOver = [&](auto&& use, int need, int enterLimit) {
            // A row that lacks at most one counted column must hold one of the first two, so
            // closing the entry after two columns loses no candidate. With four columns and need
            // 3, a row missing both of the first two reaches 2 at most.
            int seen = 0;
            for (int k = 0; k < L; ++k) {
              const int c = eq.indices[k];
              if (!use(c)) continue;
              const SparseVectorView col = cm.getColumnCoefficients(c);
              for (int q = 0; q < col.length; ++q) {
                const int i = col.indices[q];
                if (i == e) continue;
                if (sd.counts[i] == 0) {
                  if (seen >= enterLimit) continue;
                  sd.targets.push_back(i);
                }
                ++sd.counts[i];
              }
              ++seen;
            }
            size_t kept = 0;
            for (int i : sd.targets) {
              if (sd.counts[i] >= need) sd.targets[kept++] = i;
              else sd.counts[i] = 0;
            }
            sd.targets.resize(kept);
          };
          if (!eqHasIntegral) {
            countOver([](int) { return true; }, L - 1, 2);
          } else {
            int cnt = 0;
            for (int k = 0; k < L; ++k)
              if (!integral(eq.indices[k]) || binary(eq.indices[k])) ++cnt;
            // One continuous or binary column may be missing from the row; the general integer
            // columns are checked separately and must all be there.
            countOver([&](int c) { return !integral(c) || binary(c); }, cnt - 1, 2);
            // Lifts rows with one missing column to the full cnt, so the later test against L
            // depends on the general integers alone. With 3 continuous or binary columns and 2
            // general ones, a row holding 2 of the 3 is set to 3 and needs both general ones to
            // reach 5.
            for (int i : sd.targets) sd.counts[i] = static_cast<uint16_t>(cnt);
            if (eqHasGeneral) {
              // New rows may enter only at e's first entry.
              int seen = 0;
              for (int k = 0; k < L; ++k) {
                const int c = eq.indices[k];
                if (!integral(c) || binary(c)) continue;
                const SparseVectorView col = cm.getColumnCoefficients(c);
                for (int q = 0; q < col.length; ++q) {
                  const int i = col.indices[q];
                  if (i == e) continue;
                  if (sd.counts[i] == 0) {
                    // Rows entering here start at 0 and can reach L only when cnt is 0, that is
                    // when the equation consists of general integers alone.
                    if (k != 0 || seen > 0) continue;
                    sd.targets.push_back(i);
                  }
                  ++sd.counts[i];
                }
                ++seen;
              }
              size_t kept = 0;
              for (int i : sd.targets) {
                if (sd.counts[i] >= L) sd.targets[kept++] = i;
                else sd.counts[i] = 0;
              }
              sd.targets.resize(kept);
            }
          }
          if (sd.targets.empty()) continue;
          ratios.resize(static_cast<size_t>(L));
          const size_t firstPair = sd.pairs.size();
          for (int i : sd.targets) {
            const SparseVectorView row = cm.getRowCoefficients(i);
            // The row lacks one column of the equation, so adding a multiple would bring a new
            // continuous column into it; rows with an integral column are spared that.
            if (!eqHasIntegral && problemHasIntegral && sd.counts[i] != L) {
              bool rowHasIntegral = false;
              for (int q = 0; q < row.length && !rowHasIntegral; ++q) rowHasIntegral = integral(row.indices[q]);
              if (rowHasIntegral) continue;
            }
            int fill = 0;
            int a = 0;
            int b = 0;
            // Merges the two index lists, which works only if both rows store their columns in
            // ascending order.
            for (int k = 0; k < L; ++k) {
              const int c = eq.indices[k];
              while (b < row.length && row.indices[b] < c) ++b;
              if (b < row.length && row.indices[b] == c) {
                // The multiple of e that cancels this entry: a row value of 6 over an equation
                // value of 2 gives -3. Zero is kept for missing columns.
                ratios[k] = -row.values[b] / eq.values[k];
              } else {
                ratios[k] = 0.0;
                ++fill;
              }
              (void)a;
            }
            // Sorting brings equal ratios together, so a run can be counted by looking ahead.
            std::sort(ratios.begin(), ratios.end());
            int best = 0;
            double scale = 0.0;
            for (int k = 0; k + 1 < L; ++k) {
              const double x = ratios[k];
              if (x == 0 || std::fabs(x) > maxScale) continue;
              int same = 0;
              for (int q = k + 1; q < L && std::fabs(x - ratios[q]) <= eps; ++q) ++same;
              // same leaves out x itself, so a score of 1 already removes two nonzeros net. Ratios
              // -3, -3, -3, 0 give same 2 and fill 1: three entries vanish and one appears. Two
              // equal ratios with one fill score 0 and are refused.
              const int score = same - fill;
              if (score > best) {
                best = score;
                scale = x;
              }
            }
            if (best > 0) sd.pairs.emplace_back(i, scale);
          }
          for (int i : sd.targets) sd.counts[i] = 0;
          sd.targets.clear();
          // Offsets are stored instead of pointers because pairs may reallocate as later equations
          // append to it.
          if (sd.pairs.size() > firstPair)
            sd.triples.emplace_back(e, static_cast<int>(firstPair), static_cast<int>(sd.pairs.size()));
        }
      },
      oneapi::tbb::auto_partitioner(), context);
  struct Entry {
    int e;
    int n;
    const SparsifyData* data;
    int first;
  };
  std::vector<Entry> entries;
  for (const SparsifyData& sd : data)
    for (const auto& [e, first, end] : sd.triples) entries.push_back({e, end - first, &sd, first});
  if (entries.empty()) return PresolveStatus::UNCHANGED;
  const std::vector<int>& rank = update.randomRowPerm;
  // The order of the thread data depends on scheduling, so the entries are sorted: short equations
  // first, then those with more target rows, then by rank.
  zr::math::pdqsort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (cm.rowSizes[a.e] != cm.rowSizes[b.e]) return cm.rowSizes[a.e] < cm.rowSizes[b.e];
    if (a.n != b.n) return a.n > b.n;
    return rank[a.e] < rank[b.e];
  });
  for (const Entry& en : entries) {
    TransactionGuard tg(reductions);
    reductions.lockRow(en.e);
    // The header carries the number of targets, which tells a reader how many SPARSIFY_TARGET
    // records follow for this equation.
    reductions.reductions.emplace_back(static_cast<double>(en.n), en.e, SPARSIFY);
    for (int k = 0; k < en.n; ++k) {
      const auto& [row, scale] = en.data->pairs[static_cast<size_t>(en.first + k)];
      reductions.reductions.emplace_back(scale, row, SPARSIFY_TARGET);
    }
  }
  return PresolveStatus::REDUCED;
}

}  // namespace ppl
