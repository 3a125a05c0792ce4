/*
 * Scales the constraint matrix of an LP, eliminates its rows in order and reports those left with
 * no pivot. A second entry point works on that report and lifts both bounds of the rows marked as
 * implied, leaving the matrix itself unchanged. Elimination keeps, beside each pivot row, the
 * combination of input rows that produced it, and a redundant row's combination is turned back
 * into an interval for its activity from the other rows' bounds. Scratch vectors are shared by all
 * rows and must be zero again before the next row starts.
 */
#include "ulmo/redundant_rows.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <string>

#include "core/log.hpp"

namespace zr::ulmo {
namespace {

constexpr double negligible = 0x1.0p-51;

// idx is a column in matrix and pivot rows, but a row number in the combinations.
struct pair_entry { int32_t idx; double value; };

// out := x - f * y over index-sorted sparse lists, dropping entries at most drop.
void axpy_merge(const std::vector<pair_entry>& x, double f, const std::vector<pair_entry>& y,
                std::vector<pair_entry>& out, double drop) {
  // out is emptied first, so it must be neither x nor y; the caller merges into tmp and swaps.
  // Entries found only in x are copied without the drop test. With f = 3, x = {0:1, 2:3} and y =
  // {2:1, 4:2} give {0:1, 4:-6}: index 2 cancels.
  out.clear();
  size_t s = 0, t = 0;
  while (s < x.size() || t < y.size()) {
    if (t == y.size() || (s < x.size() && x[s].idx < y[t].idx)) {
      out.push_back(x[s++]);
    } else if (s == x.size() || y[t].idx < x[s].idx) {
      const double v = -f * y[t].value;
      if (std::fabs(v) > drop) out.push_back({y[t].idx, v});
      ++t;
    } else {
      const double v = x[s].value - f * y[t].value;
      if (std::fabs(v) > drop) out.push_back({x[s].idx, v});
      ++s;
      ++t;
    }
  }
}

}  // namespace

std::vector<redundant_row> rank_revealing_redundant_rows(const lp_problem& p) {
  std::vector<redundant_row> out;
  const int32_t m = p.rows, n = p.cols;
  if (m <= 0 || n <= 0) return out;
  // Row-wise copy.
  std::vector<std::vector<pair_entry>> rows(m);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t e = p.a.start[j]; e < p.a.start[j + 1]; ++e)
      if (std::fabs(p.a.value[e]) > negligible) rows[p.a.index[e]].push_back({j, p.a.value[e]});
  for (auto& r : rows) {
    // Repeated columns within a row are summed.
    std::sort(r.begin(), r.end(), [](const pair_entry& x, const pair_entry& y) { return x.idx < y.idx; });
    // k is the write position and never passes t, so the row is compacted in place: (3,1), (3,2),
    // (5,4) becomes (3,3), (5,4).
    size_t k = 0;
    for (size_t t = 0; t < r.size(); ++t) {
      if (k > 0 && r[k - 1].idx == r[t].idx) r[k - 1].value += r[t].value;
      else r[k++] = r[t];
    }
    r.resize(k);
  }
  // Equilibration; rscale[i] is the factor row i was multiplied by.
  std::vector<double> colmax(n), rscale(m, 1.0);
  // Each pass divides by square roots of the column and then the row maxima, pulling them towards
  // 1. A lone 16 becomes 4, then 2, and its rscale 0.5. Column factors are not kept because they
  // act on all rows alike and leave the dependencies between rows unchanged.
  for (int pass = 0; pass < 20; ++pass) {
    std::fill(colmax.begin(), colmax.end(), 0.0);
    for (const auto& r : rows)
      for (const pair_entry& e : r) colmax[e.idx] = std::max(colmax[e.idx], std::fabs(e.value));
    for (int32_t i = 0; i < m; ++i) {
      double rowmax = 0.0;
      for (pair_entry& e : rows[i]) {
        if (colmax[e.idx] > 0.0) e.value /= std::sqrt(colmax[e.idx]);
        rowmax = std::max(rowmax, std::fabs(e.value));
      }
      if (rowmax > 0.0) {
        const double f = 1.0 / std::sqrt(rowmax);
        for (pair_entry& e : rows[i]) e.value *= f;
        rscale[i] *= f;
      }
    }
  }
  // Elimination. Each pivot row also carries its combination of the equilibrated input rows,
  // so that a redundant row's bounds can be compared with those of the rows it depends on.
  std::vector<int32_t> owner(n, -1);
  // Both lists share the index stored in owner. A pivot row starts with its pivot entry, and its
  // other columns are larger.
  std::vector<std::vector<pair_entry>> pivots, combos;
  std::vector<double> w(n, 0.0);
  std::vector<char> mark(n, 0);
  std::vector<int32_t> marked;
  std::vector<pair_entry> combo, tmp;
  for (int32_t i = 0; i < m; ++i) {
    double g = 0.0;
    for (const pair_entry& e : rows[i]) {
      w[e.idx] = e.value;
      mark[e.idx] = 1;
      marked.push_back(e.idx);
      g = std::max(g, std::fabs(e.value));
    }
    combo.assign(1, {i, 1.0});
    bool redundant = false, dependent = false;
    // g is also 0 when repeated entries cancelled out; tol would then be 0 and the strict test
    // below could not succeed.
    if (rows[i].empty() || g == 0.0) {
      redundant = dependent = true;
    } else {
      const double tol = g * 1e-6;
      // Columns in increasing order; a pivot row only adds columns after its pivot column.
      std::priority_queue<int32_t, std::vector<int32_t>, std::greater<int32_t>> order(marked.begin(), marked.end());
      while (!order.empty()) {
        const int32_t j = order.top();
        order.pop();
        const int32_t k = owner[j];
        // A value too small to eliminate stays in w and still counts in the residual's maximum.
        if (k < 0 || std::fabs(w[j]) <= 1e-12) continue;
        const double f = w[j] / pivots[k][0].value;
        for (const pair_entry& e : pivots[k]) {
          if (!mark[e.idx]) {
            mark[e.idx] = 1;
            marked.push_back(e.idx);
            order.push(e.idx);
            w[e.idx] = 0.0;
          }
          w[e.idx] -= f * e.value;
        }
        // Set exactly, since the subtraction may leave round-off.
        w[j] = 0.0;
        // If the row is twice pivot row 0, f = 2 turns {1:1} into {0:-2, 1:1}.
        axpy_merge(combo, f, combos[k], tmp, 1e-14);
        combo.swap(tmp);
      }
      double big = 0.0;
      for (int32_t c : marked) big = std::max(big, std::fabs(w[c]));
      if (big < tol) {
        redundant = dependent = true;
      } else {
        std::sort(marked.begin(), marked.end());
        int32_t kcol = -1;
        for (int32_t c : marked)
          if (std::fabs(w[c]) > tol) { kcol = c; break; }
        // Without a usable pivot column the row is reported, but dependent stays false, so it is
        // never marked implied.
        if (kcol < 0 || owner[kcol] >= 0) {
          redundant = true;
        } else {
          std::vector<pair_entry> piv;
          piv.push_back({kcol, w[kcol]});
          for (int32_t c : marked)
            if (c > kcol && std::fabs(w[c]) > 1e-12) piv.push_back({c, w[c]});
          owner[kcol] = static_cast<int32_t>(pivots.size());
          pivots.push_back(std::move(piv));
          // Only pivot rows enter combos, so no redundant row appears in another row's
          // combination.
          combos.push_back(combo);
        }
      }
    }
    if (redundant) {
      // combo: equilibrated row i minus sum(mu_k * equilibrated row k) = 0, i.e.
      // a_i = sum(-coef_k * rscale_k / rscale_i * a_k) over the other rows k.
      redundant_row rr;
      rr.row = i;
      // A negative multiplier swaps the ends: mu = -2 on [1, 3] adds [-6, -2]. Opposite infinities
      // sum to NaN, which rules out implied.
      double lo = 0.0, hi = 0.0;
      for (const pair_entry& e : combo) {
        if (e.idx == i) continue;
        if (e.value == 0.0) continue;
        const double mu = -e.value * rscale[e.idx] / rscale[i];
        const double l = p.row_lower[e.idx], u = p.row_upper[e.idx];
        lo += mu > 0.0 ? mu * l : mu * u;
        hi += mu > 0.0 ? mu * u : mu * l;
      }
      if (rows[i].empty()) lo = hi = 0.0;
      const double slack = 1e-9 * (1.0 + std::max(std::fabs(p.row_lower[i]), std::fabs(p.row_upper[i])));
      rr.implied = dependent && !std::isnan(lo) && !std::isnan(hi) && lo >= p.row_lower[i] - (std::isfinite(lo) ? slack : 0.0) &&
                   hi <= p.row_upper[i] + (std::isfinite(hi) ? slack : 0.0);
      out.push_back(rr);
    }
    // Resetting just the touched columns keeps the cost tied to the row's fill instead of n.
    for (int32_t c : marked) { w[c] = 0.0; mark[c] = 0; }
    marked.clear();
  }
  return out;
}

int32_t detect_and_free_redundant_rows(lp_problem& p, std::vector<char>& freed) {
  const std::vector<redundant_row> rows = rank_revealing_redundant_rows(p);
  freed.assign(std::max(p.rows, 0), 0);
  int32_t k = 0;
  std::string list;
  for (const redundant_row& r : rows) {
    if (!r.implied) continue;
    // Bounds change only after the whole analysis has finished, so the intervals were computed
    // from the original ones.
    freed[r.row] = 1;
    p.row_lower[r.row] = -std::numeric_limits<double>::infinity();
    p.row_upper[r.row] = std::numeric_limits<double>::infinity();
    list += std::to_string(r.row) + " ";
    ++k;
  }
  if (k > 0)
    ZR_LOG(warning, ulmo, "Presolve: A has %zd redundant constraint row(s) (rank(A) = %zd < %zd); freed their slacks: [%s]",
           static_cast<size_t>(k), static_cast<size_t>(p.rows - k), static_cast<size_t>(p.rows), list);
  return k;
}

}  // namespace zr::ulmo
