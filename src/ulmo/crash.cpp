/*
 * Builds a starting basis by swapping the fixed slacks of an all-slack basis for columns with a
 * single usable entry among the rows still open. Rows holding such slacks are marked first, then
 * columns are counted against them, and a priority queue hands out those whose count is one. Each
 * row settled lowers the counts of the other columns meeting it, which may bring new ones into the
 * queue. Until that loop starts, head, pos and x are untouched, so the early returns leave the
 * caller's basis as it was.
 */
#include "ulmo/crash.hpp"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

#include "core/log.hpp"

namespace zr::ulmo {
namespace {

constexpr double negligible = 0x1.0p-51;

// Free columns first, fixed ones last.
int64_t column_category(double l, double u) {
  const bool fl = std::isfinite(l), fu = std::isfinite(u);
  if (fl && fu) return l == u ? 5 : 4;
  if (fl || fu) return 3;
  return 2;
}

// A small cost and a short range make a column a better basic candidate.
double column_penalty(double c, double l, double u, double cost_scale) {
  // With the scale of 1000 times the largest cost, this term is at most 0.001, so bounds dominate:
  // cost 50 of at most 100 on [0, 10] gives 0.0005 - 10 = -9.9995.
  double pen = std::fabs(c) / cost_scale;
  const bool fl = std::isfinite(l), fu = std::isfinite(u);
  if (fl && fu) {
    if (l != u) pen += l - u;
  } else if (fl) {
    pen += l;
  } else if (fu) {
    pen -= u;
  }
  return pen;
}

// Lexicographic: category, cell count, penalty, column.
using entry = std::tuple<int64_t, uint64_t, double, int32_t>;

}  // namespace

int32_t crash_basis(initial_basis rule, bool scaled, const csc_matrix& a, int32_t n, const std::vector<double>& cost,
                    const std::vector<double>& lo, const std::vector<double>& up, bool zero_cost_only,
                    std::vector<int32_t>& head, std::vector<int32_t>& pos, std::vector<double>& x) {
  const int32_t m = a.rows;
  const int32_t nt = a.cols;
  if (rule == initial_basis::maros) {
    ZR_LOG(error, ulmo, "complete_maros_basis() is not implemented: only_allow_zero_cost_column = %d",
           zero_cost_only ? 1 : 0);
    return 0;
  }
  if (rule != initial_basis::bixby && rule != initial_basis::triangular) return 0;
  std::vector<char> uncovered(m, 0);
  int32_t removed = 0;
  for (int32_t i = 0; i < m; ++i) {
    const int32_t s = n + i;
    if (head[i] == s && lo[s] == up[s]) {
      uncovered[i] = 1;
      ++removed;
    }
  }
  if (removed == 0) {
    ZR_LOG(warning, ulmo,
           "Crash is set to (%d) but there is no equality rows to remove from initial all slack basis. Starting from "
           "there.",
           static_cast<int>(rule));
    return 0;
  }
  ZR_LOG(info, ulmo, "Trying to remove %zd fixed variables from the initial basis.", static_cast<size_t>(removed));
  if (rule == initial_basis::bixby) {
    // Not built: the removed slacks come back.
    if (scaled)
      ZR_LOG(error, ulmo, "complete_bixby_basis is not implemented. Candidates size = %zd", static_cast<size_t>(m));
    else
      ZR_LOG(warning, ulmo, "Bixby initial basis algorithm requires the problem to be scaled. Skipping Bixby's algorithm.");
    return 0;
  }
  // Incidence of candidate columns with the uncovered rows, by row, and the active counts.
  std::vector<int32_t> count(nt, 0);
  std::vector<std::vector<int32_t>> row_cols(m);
  double cmax = 0.0;
  for (int32_t j = 0; j < nt; ++j) cmax = std::max(cmax, std::fabs(cost[j]));
  for (int32_t j = 0; j < nt; ++j) {
    if (zero_cost_only && std::fabs(cost[j]) > negligible) continue;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      const int32_t i = a.index[e];
      // Entries in rows that keep their slack do not count, so a chosen column may still have
      // cells there.
      if (!uncovered[i] || std::fabs(a.value[e]) <= negligible) continue;
      row_cols[i].push_back(j);
      ++count[j];
    }
  }
  const double cost_scale = cmax > negligible ? 1000.0 * cmax : 1.0;
  auto make_entry = [&](int32_t j) {
    return entry{column_category(lo[j], up[j]), static_cast<uint64_t>(a.start[j + 1] - a.start[j]),
                 column_penalty(cost[j], lo[j], up[j], cost_scale), j};
  };
  // std::greater turns the queue into a min-heap, so the smallest tuple comes out first and the
  // column index settles ties.
  std::priority_queue<entry, std::vector<entry>, std::greater<entry>> queue;
  for (int32_t j = 0; j < nt; ++j)
    if (count[j] == 1) queue.push(make_entry(j));
  int32_t covered = 0;
  while (!queue.empty()) {
    const int32_t j = std::get<3>(queue.top());
    queue.pop();
    // The one uncovered row the column still meets, its pivot and its largest entry.
    int32_t r = -1, hits = 0;
    double piv = 0.0, big = 0.0;
    for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
      const double v = std::fabs(a.value[e]);
      if (v <= negligible) continue;
      big = std::max(big, v);
      if (uncovered[a.index[e]]) {
        ++hits;
        r = a.index[e];
        piv = v;
      }
    }
    // The count may have dropped to zero since the column was queued, hence the recount. A pivot
    // below a thousandth of the column's largest entry is refused too: 0.002 against 4 fails, and
    // the row stays open for other columns.
    if (hits != 1 || piv < 1e-3 * big) continue;
    // When the row's own slack is picked, the basis stays as it is and the row is settled without
    // being counted.
    if (j != head[r]) {
      const int32_t s = head[r];
      pos[s] = -1;
      x[s] = lo[s];
      head[r] = j;
      pos[j] = r;
      ++covered;
    }
    // Closing the row keeps the basis triangular: this column has no usable entry in any row
    // settled later.
    uncovered[r] = 0;
    for (int32_t k : row_cols[r]) {
      if (k == j) continue;
      if (--count[k] == 1) queue.push(make_entry(k));
    }
  }
  return covered;
}

}  // namespace zr::ulmo
