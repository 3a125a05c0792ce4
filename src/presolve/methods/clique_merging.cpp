// Clique rows over binary columns are grown greedily in the conflict graph; a grown clique that covers
// other clique rows replaces them.
#include <algorithm>
#include <cmath>
#include <limits>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/parallel_for.h>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

// Finds set-packing style rows over binary columns, in which no two columns can be 1 together, and
// merges them into larger ones. execute collects these rows and their pairwise conflicts, lets
// greedyClique extend each row in parallel, and then records one transaction per useful extension
// in sequence. For x1 + x2 <= 1, x1 + x3 <= 1 and x2 + x3 <= 1, the first row takes in x3 and the
// other two become redundant. The problem itself is only read; the changes go into the reductions.
// initialize must run first, since it loads the limits the other methods use.
CliqueMerging::CliqueMerging() : PresolveMethod("cliquemerging") {
  setup(TimingClass::TIMING_MEDIUM, ColumnScope::NEEDS_INTEGRAL, PrimalReasoning);
}

bool CliqueMerging::initialize(const Problem&) {
  clique_max_edges_parall = dizo_param::get_int(dizo_param::clique_max_edges_parall);
  clique_max_edges_sequen = dizo_param::get_int(dizo_param::clique_max_edges_sequen);
  clique_max_clique_size = dizo_param::get_int(dizo_param::clique_max_clique_size);
  clique_max_greedy_calls = dizo_param::get_int(dizo_param::clique_max_greedy_calls);
  clique_max_calls = dizo_param::get_int(dizo_param::clique_max_calls);
  enabled = dizo_param::get_bool(dizo_param::clique_merging_enabled);
  calls = 0;
  return false;
}

// Starts from the columns of the row and takes in further ones, each of which must conflict with
// all members so far. Candidates come in ascending index order and are never reconsidered, so an
// early choice can shut out a later one. The row must not be empty, because the first member is
// dereferenced.
std::pair<std::set<int>, std::vector<int>> CliqueMerging::greedyClique(const ConstraintMatrix& matrix,
                                                                       const EdgeSet& edges,
                                                                       const NeighbourMap& neighbours,
                                                                       int row) const {
  std::set<int> clique;
  const SparseVectorView view = matrix.getRowCoefficients(row);
  for (int k = 0; k < view.length; ++k) clique.insert(view.indices[k]);
  std::vector<int> added;
  added.reserve(static_cast<size_t>(2) * static_cast<size_t>(clique_max_clique_size));
  // A column that can join conflicts with every member, so the neighbours of any single member
  // already include all candidates.
  const auto it = neighbours.find(*clique.begin());
  if (it == neighbours.end()) return {clique, added};
  const std::set<int> candidates = it->second;
  for (int nb : candidates) {
    if (clique.count(nb) != 0) continue;
    bool joins = true;
    for (int member : clique) {
      if (edges.count({nb, member}) == 0) {
        joins = false;
        break;
      }
    }
    if (!joins) continue;
    clique.insert(nb);
    added.push_back(nb);
    if (static_cast<int>(added.size()) >= 2 * clique_max_clique_size) break;
  }
  return {clique, added};
}

PresolveStatus CliqueMerging::execute(const Problem& problem, const ProblemUpdate&, const Num& num,
                                      Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const double eps = num.epsilon;
  const int m = problem.getNRows();
  // Bounds must be finite and within epsilon of 0 and 1. The conflict reasoning in cliqueRow holds
  // only for such columns.
  auto binary = [&](int c) {
    return d.columnFlags[c].test(ColFlag::IntegralColumn) && !d.columnFlags[c].test_mask(kSomeInf) &&
           std::fabs(d.lowerBounds[c]) <= eps && std::fabs(d.upperBounds[c] - 1) <= eps;
  };
  // Accepts a row in which each entry fits alone but any two break the side. It is enough to
  // compare each entry with the smallest one before it: in 3x + 4y + 5z <= 6 the sums 4 + 3 and 5
  // + 3 both exceed 6. With 2x instead of 3x, 4 + 2 doesn't, and the row is rejected.
  auto cliqueRow = [&](int r) {
    const RowFlags f = cm.rowFlags[r];
    if (f.all(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite) || f.test(RowFlag::RedundantRow)) return false;
    const SparseVectorView v = cm.getRowCoefficients(r);
    if (v.length < 2 || v.length >= clique_max_clique_size) return false;
    const double lhs = cm.leftSides[r];
    const double rhs = cm.rightSides[r];
    int form = 0;  // 1: <= form, -1: >= form
    double extreme = 0.0;
    for (int k = 0; k < v.length; ++k) {
      if (!binary(v.indices[k])) return false;
      const double a = v.values[k];
      // The first entry decides the form: a positive one is measured against the right side, a
      // negative one against the left. Entries of the other sign are then refused.
      if (form == 0) {
        if (!f.test(RowFlag::RightSideInfinite) && a > eps && a <= rhs + eps) {
          form = 1;
          extreme = a;
          continue;
        }
        if (!f.test(RowFlag::LeftSideInfinite) && a < -eps && a >= lhs - eps) {
          form = -1;
          extreme = a;
          continue;
        }
        return false;
      }
      if (form == 1) {
        if (!(a > eps && a <= rhs + eps && a + extreme > rhs + eps)) return false;
        if (a < extreme - eps) extreme = a;
      } else {
        if (!(a < -eps && a >= lhs - eps && a + extreme < lhs - eps)) return false;
        if (a > extreme + eps) extreme = a;
      }
    }
    // The opposite side must not bind, so that all columns at 0 stays allowed. x + y = 1 has a
    // left side of 1 and is turned down, as a larger clique would not imply it.
    return form == 1 ? lhs <= eps : rhs >= -eps;
  };
  std::vector<int> cliqueRows;
  EdgeSet edges;
  NeighbourMap neighbours;
  for (int r = 0; r < m; ++r) {
    if (cliqueRow(r)) {
      cliqueRows.push_back(r);
      const SparseVectorView v = cm.getRowCoefficients(r);
      for (int k = 0; k < v.length; ++k) {
        const int c = v.indices[k];
        neighbours[c];
        for (int q = 0; q < k; ++q) {
          const int c2 = v.indices[q];
          // Stored in both directions, so lookups need no ordering of the pair. The size tested
          // against the limit therefore counts each conflict twice.
          edges.insert({c2, c});
          edges.insert({c, c2});
          neighbours[c].insert(c2);
          neighbours[c2].insert(c);
        }
      }
    }
    // Checked after a whole row, so the last row may overshoot the limit. Rows behind it are
    // neither grown nor tested for being covered.
    if (static_cast<int64_t>(edges.size()) > clique_max_edges_parall) break;
  }
  using Result = std::pair<std::vector<int>, std::vector<int>>;
  // Each thread collects into its own vector, so the loop needs no lock; the conflict graph is
  // only read by then.
  oneapi::tbb::enumerable_thread_specific<std::vector<Result>> local;
  const int n = static_cast<int>(cliqueRows.size());
  if (n > 0) {
    oneapi::tbb::parallel_for(oneapi::tbb::blocked_range<int>(0, n, 1), [&](const oneapi::tbb::blocked_range<int>& range) {
      std::vector<Result>& out = local.local();
      for (int i = range.begin(); i != range.end(); ++i) {
        if (i > clique_max_greedy_calls) return;
        const int s = cliqueRows[i];
        const auto [clique, added] = greedyClique(cm, edges, neighbours, s);
        // Holds positions in cliqueRows, not row numbers, unlike the seed row that is appended to
        // the extension.
        std::vector<int> covered;
        for (int j = 0; j < n; ++j) {
          if (j == i) continue;
          const SparseVectorView v = cm.getRowCoefficients(cliqueRows[j]);
          bool all = true;
          for (int k = 0; k < v.length && all; ++k) all = clique.count(v.indices[k]) != 0;
          if (all) covered.push_back(j);
        }
        if (covered.empty()) continue;
        std::vector<int> extension = added;
        // The seed row goes last, behind the added columns; the loop over the results takes it
        // from the back again.
        extension.push_back(s);
        out.emplace_back(std::move(extension), std::move(covered));
      }
    });
  }
  std::vector<Result> results;
  for (auto& part : local)
    for (auto& r : part) results.push_back(std::move(r));
  // The order in which threads deliver varies between runs; sorting makes the transactions come
  // out in the same order.
  zr::math::pdqsort(results.begin(), results.end());
  bool recorded = false;
  for (const Result& res : results) {
    const int R = res.first.back();
    const SparseVectorView rv = cm.getRowCoefficients(R);
    // The grown row must stay a clique: the new coefficient conflicts with itself and every entry, or the
    // rows it covers would not follow from it.
    if (res.first.size() > 1) {
      const double a0 = rv.values[0];
      double lo = a0;
      double hi = a0;
      for (int k = 0; k < rv.length; ++k) {
        lo = std::fmin(lo, rv.values[k]);
        hi = std::fmax(hi, rv.values[k]);
      }
      // Uses the first coefficient for all new columns. 4x + 3y <= 6 can grow, as 4 + 4 and 4 + 3
      // exceed 6; 3x + 4y <= 6 cannot, as 3 + 3 does not.
      const bool leForm = a0 > 0;
      const bool ok = leForm ? (2 * a0 > cm.rightSides[R] + eps && a0 + lo > cm.rightSides[R] + eps)
                             : (2 * a0 < cm.leftSides[R] - eps && a0 + hi < cm.leftSides[R] - eps);
      if (!ok) continue;
    }
    recorded = true;
    TransactionGuard tg(reductions);
    // The locks are recorded ahead of the changes and name what these rest on: the member columns
    // with their bounds, the covered rows and the grown row.
    for (int k = 0; k < rv.length; ++k) {
      reductions.lockCol(rv.indices[k]);
      reductions.lockColBounds(rv.indices[k]);
    }
    for (size_t q = 0; q + 1 < res.first.size(); ++q) {
      reductions.lockCol(res.first[q]);
      reductions.lockColBounds(res.first[q]);
    }
    for (int pos : res.second) reductions.lockRow(cliqueRows[pos]);
    reductions.lockRow(R);
    const int c0 = rv.indices[0];
    const double a0 = rv.values[0];
    for (size_t q = 0; q + 1 < res.first.size(); ++q) {
      const int a = res.first[q];
      // With bounds 0 and 1 both factors are 1, so the coefficient is a0.
      const double coef =
          (d.upperBounds[a] - d.lowerBounds[a]) * (d.upperBounds[c0] - std::fabs(d.lowerBounds[c0])) * a0;
      reductions.changeMatrixEntry(R, a, coef);
    }
    // The grown row lets at most one of its columns be 1, and each entry of a covered row fits its
    // side alone, so the covered rows follow from it.
    for (int pos : res.second) reductions.markRowRedundant(cliqueRows[pos]);
  }
  ++calls;
  // Runs that recorded nothing count too. The counter is at least 1 here, so a limit of 0 never
  // matches.
  if (calls == clique_max_calls) enabled = false;
  return recorded ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
