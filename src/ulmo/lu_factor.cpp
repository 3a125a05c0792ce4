#include "ulmo/lu_factor.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "core/log.hpp"

namespace zr::ulmo {

namespace {

// Entries of the factors at most this large count as zero cells.
constexpr double negligible = 0x1p-51;

}  // namespace

void lu_factor::clear() {
  ok = false;
  ft = false;
  updates = 0;
  h_pos.clear(); h_start.assign(1, 0); h_index.clear(); h_value.clear();
  prow.clear(); pcol.clear(); pivot.clear(); l_steps.clear(); lt_rows.clear();
  l_start.assign(1, 0); l_index.clear(); l_value.clear();
  u_start.assign(1, 0); u_index.clear(); u_value.clear();
  // The eta entries end at eta_start.back(); their arrays keep their size (and storage).
  eta_pos.clear(); eta_start.assign(1, 0); eta_diag.clear();
  clear_rank_one();
}

namespace {

// A binary min-heap of (key, priority) nodes with the heap index of every key: keys are row or
// column positions of the LU's active submatrix. A parent above a strictly larger child moves
// down; the smaller child moves up, the left one of equal children. A key is absent, or marked
// popped while a Markowitz search holds its node.
class indexed_prio_queue {
 public:
  static constexpr uint64_t absent = ~uint64_t{0}, popped = ~uint64_t{0} - 1;
  struct node { uint64_t key, priority; };
  void reset(size_t keys) {
    heap.clear();
    index.assign(keys, absent);
  }
  bool empty() const { return heap.empty(); }
  bool contains(uint64_t key) const { return key < index.size() && index[key] < popped; }
  const node& root() const { return heap.front(); }
  uint64_t priority(uint64_t key) const { return heap[index[key]].priority; }
  void push(uint64_t key, uint64_t priority) {
    if (contains(key)) return;
    index[key] = heap.size();
    heap.push_back({key, priority});
    sift_up(heap.size() - 1);
  }
  node pop() {
    const node top = heap.front();
    index[top.key] = popped;
    if (heap.size() > 1) {
      heap.front() = heap.back();
      index[heap.front().key] = 0;
      heap.pop_back();
      sift_down(0);
    } else {
      heap.pop_back();
    }
    return top;
  }
  void change_priority(uint64_t key, uint64_t p) {
    if (!contains(key)) return;
    const size_t i = index[key];
    const uint64_t old = heap[i].priority;
    heap[i].priority = p;
    if (p < old) sift_up(i);
    else if (p > old) sift_down(i);
  }
  void erase(uint64_t key) {
    if (!contains(key)) return;
    const size_t i = index[key], last = heap.size() - 1;
    swap_nodes(i, last);
    index[key] = absent;
    heap.pop_back();
    if (i < heap.size() && sift_up(i) == i) sift_down(i);
  }
  // The nodes of a and b exchange their keys: each priority stays with its row or column.
  bool exchange_keys(uint64_t a, uint64_t b) {
    if (!contains(a) || !contains(b)) return false;
    const uint64_t ia = index[a], ib = index[b];
    heap[ia].key = b;
    heap[ib].key = a;
    index[a] = ib;
    index[b] = ia;
    return true;
  }

 private:
  void swap_nodes(size_t i, size_t j) {
    std::swap(heap[i], heap[j]);
    index[heap[i].key] = i;
    index[heap[j].key] = j;
  }
  size_t sift_up(size_t i) {
    while (i > 0) {
      const size_t parent = (i - 1) / 2;
      if (!(heap[parent].priority > heap[i].priority)) break;
      swap_nodes(parent, i);
      i = parent;
    }
    return i;
  }
  void sift_down(size_t i) {
    for (;;) {
      const size_t l = 2 * i + 1, r = l + 1;
      if (l >= heap.size()) return;
      const size_t c = r < heap.size() && heap[r].priority < heap[l].priority ? r : l;
      if (!(heap[c].priority < heap[i].priority)) return;
      swap_nodes(c, i);
      i = c;
    }
  }
  std::vector<node> heap;
  std::vector<uint64_t> index;
};

}  // namespace

// The elimination step's own checks: the step inside the matrix, the row and column states of
// the matrix's size, and a pivot that is not negligible.
bool lu_factor::check_elimination_step(int32_t step, int32_t row_states, int32_t col_states, double pv) const {
  if (step >= m) {
    ZR_LOG(error, ulmo, "Update matrix: current observed column and row = cur_obs_col(%zd) >= rows(%zd) or >= cols(%zd)",
           static_cast<size_t>(step), static_cast<size_t>(m), static_cast<size_t>(m));
    return false;
  }
  if (row_states != m || col_states != m) {
    ZR_LOG(error, ulmo,
           "Update matrix: row permutation size(%zd) != rows(%zd) or column permutation size(%zd) != cols(%zd)",
           static_cast<size_t>(row_states), static_cast<size_t>(m), static_cast<size_t>(col_states),
           static_cast<size_t>(m));
    return false;
  }
  if (!(std::fabs(pv) > negligible)) {
    ZR_LOG(error, ulmo, "Update LU matrix: zero pivot value");
    return false;
  }
  return true;
}

bool lu_factor::factorize(const csc_matrix& a, const std::vector<int32_t>& basis) {
  clear();
  update_failed = false;
  singular_positions.clear();
  singular_rows.clear();
  m = a.rows;
  if (a.cols <= 0 || static_cast<int32_t>(a.start.size()) != a.cols + 1) {
    ZR_LOG(error, ulmo, "LU decomposition: dual model is empty.");
    return false;
  }
  if (static_cast<int32_t>(basis.size()) != m) {
    ZR_LOG(error, ulmo, "Basis for LU decomposition should be square matrix: rows(%zd) != cols(%zd)", static_cast<size_t>(m),
           basis.size());
    return false;
  }
  using entry = active_entry;
  const int32_t n = m;
  // The stored matrix: column c (basis position c) by stored rows in increasing order, row r
  // by the columns holding a cell in it. Positions: rpos/cpos of a stored row/column, rat/cat
  // the stored row/column at a position (row_order and col_order).
  if (static_cast<int32_t>(active_cols.size()) < n) {
    active_cols.resize(n);
    active_rows.resize(n);
  }
  std::vector<std::vector<entry>>& cols = active_cols;
  std::vector<std::vector<int32_t>>& rows = active_rows;
  for (int32_t k = 0; k < n; ++k) {
    cols[k].clear();
    rows[k].clear();
  }
  {
    std::vector<int32_t> where(n, -1);
    for (int32_t c = 0; c < n; ++c) {
      const int32_t j = basis[c];
      if (j < 0 || j >= a.cols) return false;
      // Repeated rows of a column are summed: the counts below need one entry per row.
      auto& cc = cols[c];
      for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) {
        const int32_t i = a.index[e];
        if (i < 0 || i >= n) return false;
        if (where[i] >= 0) {
          cc[where[i]].value += a.value[e];
        } else {
          where[i] = static_cast<int32_t>(cc.size());
          cc.push_back({i, a.value[e]});
        }
      }
      size_t keep = 0;
      for (const entry& e : cc) {
        where[e.row] = -1;
        if (e.value != 0.0) cc[keep++] = e;
      }
      cc.resize(keep);
      std::sort(cc.begin(), cc.end(), [](const entry& u, const entry& v) { return u.row < v.row; });
      for (const entry& e : cc) rows[e.row].push_back(c);
    }
  }
  std::vector<int32_t> rpos(n), rat(n), cpos(n), cat(n);
  for (int32_t k = 0; k < n; ++k) rpos[k] = rat[k] = cpos[k] = cat[k] = k;
  const auto swap_rows = [&](int32_t p, int32_t q) {
    std::swap(rat[p], rat[q]);
    rpos[rat[p]] = p;
    rpos[rat[q]] = q;
  };
  const auto swap_cols = [&](int32_t p, int32_t q) {
    std::swap(cat[p], cat[q]);
    cpos[cat[p]] = p;
    cpos[cat[q]] = q;
  };
  const auto small = [](double v) { return !(std::fabs(v) > negligible); };
  // Column singletons moved into place by exchanges alone, before the queues exist: a pass ends
  // at a singleton already in the row or column of the next position.
  int32_t k = 0;
  for (bool progress = true; progress;) {
    progress = false;
    bool end = false;
    for (int32_t j = k; j < n && !end; ++j) {
      int32_t found = 0, r = -1;
      double v = 0.0;
      for (const entry& e : cols[cat[j]]) {
        if (small(e.value) || rpos[e.row] < k) continue;
        if (++found == 2) break;
        r = rpos[e.row];
        v = e.value;
      }
      if (found != 1 || std::fabs(v) < pivot_tolerance) continue;
      if (r == k) {
        end = true;
        break;
      }
      swap_rows(r, k);
      if (j == k) {
        end = true;
        break;
      }
      swap_cols(j, k);
      ++k;
      progress = true;
    }
    if (end) break;
  }
  const int32_t k0 = k;
  indexed_prio_queue row_queue, column_queue;
  row_queue.reset(n);
  column_queue.reset(n);
  for (int32_t r = k0; r < n; ++r) row_queue.push(r, rows[rat[r]].size());
  for (int32_t j = k0; j < n; ++j) {
    // From the column's first cell in a row at a position of k0 or more to its end (an estimate
    // once singletons moved rows).
    const auto& cc = cols[cat[j]];
    size_t first = 0;
    while (first < cc.size() && rpos[cc[first].row] < k0) ++first;
    column_queue.push(j, cc.size() - first);
  }
  prow.reserve(n); pcol.reserve(n); pivot.reserve(n);
  // The singletons' steps: no multipliers; their rows' other cells are U's. Their rows leave
  // the active columns and their columns the active submatrix.
  for (int32_t p = 0; p < k0; ++p) {
    const int32_t r = rat[p], c = cat[p];
    double pv = 0.0;
    for (const entry& e : cols[c])
      if (e.row == r) pv = e.value;
    prow.push_back(r); pcol.push_back(c); pivot.push_back(pv);
    l_start.push_back(static_cast<int32_t>(l_index.size()));
    for (int32_t c2 : rows[r]) {
      if (cpos[c2] <= p) continue;
      for (const entry& e : cols[c2])
        if (e.row == r && !small(e.value)) {
          u_index.push_back(c2);
          u_value.push_back(e.value);
        }
    }
    u_start.push_back(static_cast<int32_t>(u_index.size()));
  }
  if (k0 > 0) {
    for (int32_t p = 0; p < k0; ++p) cols[cat[p]].clear();
    for (int32_t j = k0; j < n; ++j) {
      auto& cc = cols[cat[j]];
      cc.erase(std::remove_if(cc.begin(), cc.end(), [&](const entry& e) { return rpos[e.row] < k0; }), cc.end());
    }
  }
  int64_t skip_events = 0;
  std::vector<int32_t> dependent;
  std::vector<char> listed(n, 0);
  std::vector<indexed_prio_queue::node> nonempty, empty;
  std::vector<entry> multipliers, merged;
  std::vector<std::pair<int32_t, double>> pivot_row;
  const auto cell_of = [&](int32_t c, int32_t r) -> entry* {
    auto& cc = cols[c];
    auto it = std::lower_bound(cc.begin(), cc.end(), r, [](const entry& e, int32_t row) { return e.row < row; });
    return it != cc.end() && it->row == r ? &*it : nullptr;
  };
  const auto drop_from_row = [&](int32_t r, int32_t c) {
    auto& rr = rows[r];
    for (size_t t = 0; t < rr.size(); ++t)
      if (rr[t] == c) {
        rr[t] = rr.back();
        rr.pop_back();
        return;
      }
  };
  while (k < n) {
    int32_t pr = -1, pc = -1;
    double pv = 0.0;
    bool search = true;
    while (search) {
      search = false;
      pr = pc = -1;
      pv = 0.0;
      if (!column_queue.empty() && column_queue.root().priority == 1) {
        // A column singleton by its estimate: counted again.
        const int32_t j = static_cast<int32_t>(column_queue.root().key);
        int32_t count = 0, r = -1;
        double v = 0.0;
        for (const entry& e : cols[cat[j]]) {
          ++count;
          r = rpos[e.row];
          v = e.value;
        }
        if (count == 1) {
          pr = r; pc = j; pv = v;
        } else {
          column_queue.change_priority(j, count);
          search = true;
        }
        continue;
      }
      if (!row_queue.empty() && row_queue.root().priority == 1) {
        const int32_t r = static_cast<int32_t>(row_queue.root().key);
        int32_t count = 0, c = -1;
        for (int32_t c2 : rows[rat[r]])
          if (cpos[c2] >= k) {
            ++count;
            c = c2;
          }
        if (count == 1) {
          const entry* e = cell_of(c, rat[r]);
          pr = r; pc = cpos[c]; pv = e != nullptr ? e->value : 0.0;
        } else {
          row_queue.change_priority(r, count);
          search = true;
        }
        continue;
      }
      // Markowitz search over at most markowitz_columns non-empty columns of least estimated
      // count: least (r - 1)(c - 1) by the estimates, ties to the larger magnitude.
      int64_t best = INT64_MAX;
      int32_t examined = 0;
      nonempty.clear();
      empty.clear();
      const int32_t limit = std::max<int32_t>(1, markowitz_columns);
      while (examined < limit && !column_queue.empty()) {
        const indexed_prio_queue::node nd = column_queue.pop();
        if (static_cast<int64_t>(nd.priority) - 1 > best) {
          column_queue.push(nd.key, nd.priority);
          break;
        }
        const int32_t j = static_cast<int32_t>(nd.key);
        const auto& cc = cols[cat[j]];
        int32_t count = 0;
        double mx = 0.0;
        for (const entry& e : cc) {
          if (small(e.value)) continue;
          ++count;
          mx = std::max(mx, std::fabs(e.value));
        }
        if (count == 0) {
          ++skip_events;
          if (!listed[cat[j]]) {
            listed[cat[j]] = 1;
            dependent.push_back(cat[j]);
          }
          empty.push_back({nd.key, 0});
          continue;
        }
        for (const entry& e : cc) {
          const double v = std::fabs(e.value);
          if (!(v >= mx * relative_threshold)) continue;
          const int32_t r = rpos[e.row];
          if (!row_queue.contains(r) || row_queue.priority(r) == ~uint64_t{0}) {
            ZR_LOG(error, ulmo, "Wrong row degree for cell <%zd>", static_cast<size_t>(r));
            clear();
            return false;
          }
          const uint64_t p = row_queue.priority(r), c = nd.priority;
          const int64_t merit = p == 0 || c == 0 ? 0 : static_cast<int64_t>((p - 1) * (c - 1));
          if (merit < best || (merit == best && v > std::fabs(pv))) {
            best = merit;
            pr = r; pc = j; pv = e.value;
          }
        }
        nonempty.push_back(nd);
        ++examined;
      }
      for (const auto& nd : nonempty) column_queue.push(nd.key, nd.priority);
      for (const auto& nd : empty) column_queue.push(nd.key, 0);
    }
    if (pr < 0 || std::fabs(pv) < pivot_tolerance) {
      for (int32_t t = k; t < n; ++t) {
        singular_positions.push_back(cat[t]);
        singular_rows.push_back(rat[t]);
      }
      std::string text;
      for (size_t t = 0; t < dependent.size() && t <= 32; ++t)
        text += t == 32 ? ", ..." : (t ? ", " : "") + std::to_string(dependent[t]);
      ZR_LOG(error, ulmo,
             "Basis matrix is singular! No valid pivot at step %zd of %zd (threshold = %g); rank deficit >= %zd; "
             "skip events = %zd; dependent orig cols = [%s]",
             static_cast<size_t>(k), static_cast<size_t>(n), pivot_tolerance, dependent.size(),
             static_cast<size_t>(skip_events), text);
      ZR_LOG(error, ulmo, "LU decomposition failed: the basis matrix may be singular.");
      clear();
      return false;
    }
    // The elimination step at position k: the pivot moves to (k, k) by exchanges, its row and
    // column leave the queues, the multipliers l = value / pivot are stored and the pivot row
    // updates the other columns (fill-in added, cancellation removed; estimates only fall).
    bool step_ok = check_elimination_step(k, n, n, pv);
    if (step_ok && pr != k) {
      swap_rows(pr, k);
      step_ok = !row_queue.empty() && row_queue.exchange_keys(pr, k);
    }
    if (step_ok && pc != k) {
      swap_cols(pc, k);
      step_ok = !column_queue.empty() && column_queue.exchange_keys(pc, k);
    }
    if (!step_ok) {
      ZR_LOG(warning, ulmo, "Failed to update matrix: cur_obs_col = %zd, pivot[%zd, %zd] = %f", static_cast<size_t>(k),
             static_cast<size_t>(pr), static_cast<size_t>(pc), pv);
      clear();
      return false;
    }
    row_queue.erase(k);
    column_queue.erase(k);
    const int32_t R = rat[k], C = cat[k];
    const double inv = 1.0 / pv;
    prow.push_back(R); pcol.push_back(C); pivot.push_back(pv);
    // The pivot row's cells in the other active columns: U's row of step k.
    pivot_row.clear();
    for (int32_t c : rows[R]) {
      if (cpos[c] <= k) continue;
      auto& cc = cols[c];
      auto it = std::lower_bound(cc.begin(), cc.end(), R, [](const entry& e, int32_t row) { return e.row < row; });
      if (it == cc.end() || it->row != R) continue;
      pivot_row.push_back({c, it->value});
      cc.erase(it);
    }
    multipliers.clear();
    for (const entry& e : cols[C]) {
      if (e.row == R) continue;
      const double l = e.value * inv;
      if (small(l)) {
        const int32_t r = rpos[e.row];
        if (row_queue.contains(r) && row_queue.priority(r) >= 1) row_queue.change_priority(r, row_queue.priority(r) - 1);
        continue;
      }
      multipliers.push_back({e.row, l});
      l_index.push_back(e.row);
      l_value.push_back(l);
    }
    l_start.push_back(static_cast<int32_t>(l_index.size()));
    cols[C].clear();
    for (const auto& [c, u] : pivot_row) {
      if (small(u)) continue;
      u_index.push_back(c);
      u_value.push_back(u);
      if (!multipliers.empty()) {
        // One sorted merge of the column with the multipliers; the output has room for both.
        auto& cc = cols[c];
        const size_t cn = cc.size(), mn = multipliers.size();
        merged.resize(cn + mn);
        entry* out = merged.data();
        const entry* col = cc.data();
        const entry* mul = multipliers.data();
        size_t s = 0, t = 0, w = 0;
        while (s < cn && t < mn) {
          if (col[s].row < mul[t].row) {
            out[w++] = col[s++];
          } else if (mul[t].row < col[s].row) {
            const double lu = mul[t].value * u;
            if (!small(lu)) {
              out[w++] = {mul[t].row, -lu};
              rows[mul[t].row].push_back(c);
            }
            ++t;
          } else {
            const double v = col[s].value - mul[t].value * u;
            if (small(v)) drop_from_row(col[s].row, c);
            else out[w++] = {col[s].row, v};
            ++s;
            ++t;
          }
        }
        while (s < cn) out[w++] = col[s++];
        for (; t < mn; ++t) {
          const double lu = mul[t].value * u;
          if (small(lu)) continue;
          out[w++] = {mul[t].row, -lu};
          rows[mul[t].row].push_back(c);
        }
        merged.resize(w);
        cc.swap(merged);
      }
      const int32_t j = cpos[c];
      if (column_queue.contains(j) && column_queue.priority(j) >= 1)
        column_queue.change_priority(j, column_queue.priority(j) - 1);
    }
    u_start.push_back(static_cast<int32_t>(u_index.size()));
    ++k;
  }
  drop_negligible_entries();
  // Every solve divides by these. The Forrest-Tomlin V starts from them, and an update that
  // would leave it a negligible pivot is refused: only a given form reaches its solves with one.
  for (int32_t k = 0; k < m; ++k) {
    if (pivot[k] == 0.0) {
      ZR_LOG(error, ulmo, "Zero diagonal element in U at row = %zd", static_cast<size_t>(k));
      clear();
      return false;
    }
    if (rule == lu_update::forrest_tomlin && std::fabs(pivot[k]) <= negligible) {
      ZR_LOG(error, ulmo, "fts_basis: zero pivot at V-row [%zd] (singular basis).", static_cast<size_t>(prow[k]));
      clear();
      return false;
    }
  }
  work.assign(m, 0.0);
  work2.assign(m, 0.0);
  build_transposes();
  if (rule == lu_update::forrest_tomlin) build_dynamic_u();
  mpf = rule == lu_update::middle_product_form;
  ok = true;
  return true;
}

bool lu_factor::create_identity(int32_t n, int32_t capacity) {
  csc_matrix none;
  none.rows = none.cols = std::max(n, 0);
  none.start.assign(static_cast<size_t>(none.cols) + 1, 0);
  if (n < 0) {
    ZR_LOG(error, ulmo, "Forrest-Tomlin basis: the order %d is negative.", n);
    clear();
    return false;
  }
  return create_from_lu(capacity, none, none, std::vector<double>(static_cast<size_t>(n), 1.0));
}

bool lu_factor::create_from_lu(int32_t capacity, const csc_matrix& f, const csc_matrix& v,
                               const std::vector<double>& pivots) {
  clear();
  update_failed = false;
  singular_positions.clear();
  singular_rows.clear();
  const int32_t n = static_cast<int32_t>(pivots.size());
  // below: F's cells lie below the diagonal (row > column), V's above it (row < column).
  const auto usable = [n](const csc_matrix& t, const char* name, bool below) {
    if (t.rows != n || t.cols != n || t.start.size() != static_cast<size_t>(n) + 1 || t.start.front() != 0 ||
        t.index.size() != t.value.size() || static_cast<size_t>(t.start.back()) != t.index.size() ||
        !std::is_sorted(t.start.begin(), t.start.end())) {
      ZR_LOG(error, ulmo, "Forrest-Tomlin basis: %s is not a %d x %d matrix.", name, n, n);
      return false;
    }
    std::vector<int32_t> seen(static_cast<size_t>(n), -1);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t e = t.start[j]; e < t.start[j + 1]; ++e) {
        const int32_t i = t.index[e];
        if (i < 0 || i >= n || (below ? i <= j : i >= j)) {
          ZR_LOG(error, ulmo, "Forrest-Tomlin basis: the cell (%d, %d) of %s is not %s its diagonal.", i, j, name,
                 below ? "below" : "above");
          return false;
        }
        // The updates keep one cell per place: a second one would be left behind by them.
        if (seen[i] == j) {
          ZR_LOG(error, ulmo, "Forrest-Tomlin basis: the cell (%d, %d) of %s is given twice.", i, j, name);
          return false;
        }
        seen[i] = j;
      }
    return true;
  };
  if (!usable(f, "F", true) || !usable(v, "V", false)) return false;
  m = n;
  rule = lu_update::forrest_tomlin;
  eta_capacity = std::max(1, capacity);
  prow.resize(n);
  pcol.resize(n);
  for (int32_t k = 0; k < n; ++k) prow[k] = pcol[k] = k;
  pivot = pivots;
  // Step k: the multipliers of F's column k, and V's row k by basis positions.
  l_start.assign(1, 0);
  l_index.assign(f.index.begin(), f.index.end());
  l_value.assign(f.value.begin(), f.value.end());
  for (int32_t k = 0; k < n; ++k) l_start.push_back(f.start[k + 1]);
  u_start.assign(static_cast<size_t>(n) + 1, 0);
  for (int32_t i : v.index) ++u_start[i + 1];
  for (int32_t k = 0; k < n; ++k) u_start[k + 1] += u_start[k];
  u_index.resize(v.index.size());
  u_value.resize(v.index.size());
  std::vector<int32_t> fill(u_start.begin(), u_start.end() - 1);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t e = v.start[j]; e < v.start[j + 1]; ++e) {
      const int32_t t = fill[v.index[e]]++;
      u_index[t] = j;
      u_value[t] = v.value[e];
    }
  work.assign(m, 0.0);
  work2.assign(m, 0.0);
  build_transposes();
  build_dynamic_u();
  mpf = false;
  ok = true;
  return true;
}

namespace {

// Removes the entries of one factor at most 'negligible' in magnitude, step by step.
void compact_factor(std::vector<int32_t>& start, std::vector<int32_t>& index, std::vector<double>& value) {
  int32_t out = 0;
  const size_t steps = start.size() - 1;
  int32_t from = start[0];
  for (size_t k = 0; k < steps; ++k) {
    const int32_t to = start[k + 1];
    for (int32_t e = from; e < to; ++e) {
      if (std::fabs(value[e]) <= negligible) continue;
      index[out] = index[e];
      value[out] = value[e];
      ++out;
    }
    from = to;
    start[k + 1] = out;
  }
  index.resize(out);
  value.resize(out);
}

}  // namespace

void lu_factor::drop_negligible_entries() {
  int64_t zeros = 0;
  for (double v : l_value) zeros += std::fabs(v) <= negligible;
  for (double v : u_value) zeros += std::fabs(v) <= negligible;
  if (zeros == 0 || zeros < zero_count_limit) return;
  compact_factor(l_start, l_index, l_value);
  compact_factor(u_start, u_index, u_value);
}

double lu_factor::compute_upper_bound_inverse_infinity_norm() const {
  const int32_t n = static_cast<int32_t>(prow.size());
  if (!ok || n == 0) return std::numeric_limits<double>::infinity();
  std::vector<int32_t> step_of_row(m, 0), step_of_pos(m, 0);
  for (int32_t k = 0; k < n; ++k) {
    step_of_row[prow[k]] = k;
    step_of_pos[pcol[k]] = k;
  }
  // |L| x = 1: the multipliers of step k act on the later steps of their rows.
  std::vector<double> x(n, 1.0), y(n, 1.0);
  for (int32_t k = 0; k < n; ++k)
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) x[step_of_row[l_index[e]]] -= std::fabs(l_value[e]) * x[k];
  // |U| y = 1, backwards: row k of U holds the later steps' positions.
  for (int32_t k = n - 1; k >= 0; --k) {
    const double d = std::fabs(pivot[k]);
    if (d == 0.0) {
      ZR_LOG(error, ulmo, "Zero diagonal element in |U| at row = %zd", static_cast<size_t>(k));
      return std::numeric_limits<double>::infinity();
    }
    double s = 1.0;
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) s -= std::fabs(u_value[e]) * y[step_of_pos[u_index[e]]];
    y[k] = s / d;
  }
  double xm = 0.0, ym = 0.0;
  for (double v : x) xm = std::max(xm, std::fabs(v));
  for (double v : y) ym = std::max(ym, std::fabs(v));
  return xm * ym;
}

bool lu_factor::forrest_tomlin_self_check(bool full, double& ftran_error, double& btran_error) {
  ftran_error = btran_error = 0.0;
  if (!ok || !ft) return false;
  const int32_t stride = full ? 1 : m / 16 + 1;
  std::vector<double> a(m), b(m);
  const auto relative = [](const std::vector<double>& u, const std::vector<double>& v) {
    double diff = 0.0, mag = 0.0;
    for (size_t i = 0; i < u.size(); ++i) {
      diff = std::max(diff, std::fabs(u[i] - v[i]));
      mag = std::max(mag, std::fabs(v[i]));
    }
    return diff / (mag + 1.0);
  };
  for (int32_t j = 0; j < m; j += stride) {
    for (int pass = 0; pass < 2; ++pass) {
      std::fill(a.begin(), a.end(), 0.0);
      a[j] = 1.0;
      b = a;
      if (pass == 0) ftran(a); else btran(a);
      ft = false;  // the plain LU solves of the same factorization
      if (pass == 0) ftran(b); else btran(b);
      ft = true;
      double& err = pass == 0 ? ftran_error : btran_error;
      err = std::max(err, relative(a, b));
    }
  }
  return true;
}

// Counting sort of the entries of L and U by the other index.
void lu_factor::build_transposes() {
  const int32_t n = static_cast<int32_t>(prow.size());
  ut_start.assign(m + 1, 0);
  lt_start.assign(m + 1, 0);
  for (int32_t c : u_index) ++ut_start[c + 1];
  for (int32_t i : l_index) ++lt_start[i + 1];
  for (int32_t i = 0; i < m; ++i) {
    ut_start[i + 1] += ut_start[i];
    lt_start[i + 1] += lt_start[i];
  }
  ut_row.resize(u_index.size());
  ut_value.resize(u_index.size());
  lt_row.resize(l_index.size());
  lt_value.resize(l_index.size());
  // Most pivots (singleton columns, slacks) have no multipliers: the solves visit the others only.
  l_steps.clear();
  lt_rows.clear();
  for (int32_t k = 0; k < n; ++k)
    if (l_start[k + 1] > l_start[k]) l_steps.push_back(k);
  for (int32_t k = n - 1; k >= 0; --k)
    if (lt_start[prow[k] + 1] > lt_start[prow[k]]) lt_rows.push_back(prow[k]);
  std::vector<int32_t> ufill(ut_start.begin(), ut_start.end() - 1), lfill(lt_start.begin(), lt_start.end() - 1);
  for (int32_t k = 0; k < n; ++k) {
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) {
      const int32_t t = ufill[u_index[e]]++;
      ut_row[t] = prow[k];
      ut_value[t] = u_value[e];
    }
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) {
      const int32_t t = lfill[l_index[e]]++;
      lt_row[t] = prow[k];
      lt_value[t] = l_value[e];
    }
  }
  // U by basis positions once more, each padded to whole groups of four with zero cells in the
  // position's own pivot row (read before the position's cells are applied, never after), so
  // the loop over a short column is predictable and the padding changes nothing.
  utp_start.assign(m + 1, 0);
  utp_row.clear();
  utp_value.clear();
  {
    std::vector<int32_t> row_of_pos(m, 0);
    for (int32_t k = 0; k < n; ++k) row_of_pos[pcol[k]] = prow[k];
    for (int32_t p = 0; p < m; ++p) {
      for (int32_t e = ut_start[p]; e < ut_start[p + 1]; ++e) {
        utp_row.push_back(ut_row[e]);
        utp_value.push_back(ut_value[e]);
      }
      while (utp_row.size() % 4 != 0) {
        utp_row.push_back(row_of_pos[p]);
        utp_value.push_back(0.0);
      }
      utp_start[p + 1] = static_cast<int32_t>(utp_row.size());
    }
  }
}

void lu_factor::build_dynamic_u() {
  urow.resize(m);
  ucol.resize(m);
  for (int32_t i = 0; i < m; ++i) { urow[i].clear(); ucol[i].clear(); }
  diag.assign(m, 0.0);
  col_of.assign(m, 0); row_of.assign(m, 0); seq.assign(m, 0); rank.assign(m, 0);
  for (int32_t k = 0; k < m; ++k) {
    const int32_t i = prow[k], p = pcol[k];
    diag[i] = pivot[k];
    col_of[i] = p;
    row_of[p] = i;
    seq[k] = i;
    rank[i] = k;
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) {
      urow[i].push_back({u_index[e], u_value[e]});
      ucol[u_index[e]].push_back({i, u_value[e]});
    }
  }
  spike.assign(m, 0.0);
  wrow.assign(m, 0.0);
  marked.assign(m, 0);
  wmark.clear();
  ft = true;
}

namespace {

// x / pivot; a zero skips the division (times the pivot it is the same signed zero). The single
// solves branch on the zero themselves: a select here would divide every time.
inline double divide(double x, double pivot) { return x == 0.0 ? x * pivot : x / pivot; }

// v[index[e]] -= value[e] * s over the entries [e0, e1).
inline void axpy(double* v, const int32_t* index, const double* value, int32_t e0, int32_t e1, double s) {
  for (int32_t e = e0; e < e1; ++e) v[index[e]] -= value[e] * s;
}

// The same over a column padded to whole groups of four.
inline void axpy4(double* v, const int32_t* index, const double* value, int32_t e0, int32_t e1, double s) {
  for (int32_t e = e0; e < e1; e += 4) {
    v[index[e]] -= value[e] * s;
    v[index[e + 1]] -= value[e + 1] * s;
    v[index[e + 2]] -= value[e + 2] * s;
    v[index[e + 3]] -= value[e + 3] * s;
  }
}

// v -= value * s and w -= value * t over the same entries, in one pass where both act.
inline void axpy_pair(double* v, double* w, const int32_t* index, const double* value, int32_t e0, int32_t e1,
                      double s, double t) {
  if (s != 0.0 && t != 0.0) {
    for (int32_t e = e0; e < e1; ++e) {
      v[index[e]] -= value[e] * s;
      w[index[e]] -= value[e] * t;
    }
  } else if (s != 0.0) {
    axpy(v, index, value, e0, e1, s);
  } else if (t != 0.0) {
    axpy(w, index, value, e0, e1, t);
  }
}

}  // namespace

void lu_factor::lower_solve(std::vector<double>& b) const {
  for (const int32_t k : l_steps) {
    const double bp = b[prow[k]];
    if (bp != 0.0) axpy(b.data(), l_index.data(), l_value.data(), l_start[k], l_start[k + 1], bp);
  }
}

// Row i's value is final once the later pivots are done; it then reaches the pivot rows of
// the earlier columns that hold a multiplier in row i (zeros skipped).
void lu_factor::lower_transposed_solve(std::vector<double>& z) const {
  for (const int32_t i : lt_rows) {
    const double zi = z[i];
    if (zi == 0.0) continue;
    for (int32_t e = lt_start[i]; e < lt_start[i + 1]; ++e) z[lt_row[e]] -= lt_value[e] * zi;
  }
}

bool lu_factor::ftran(std::vector<double>& b) const {
  lower_solve(b);
  if (mpf) rank_one_ftran(b);
  std::vector<double>& x = work;
  if (ft) {
    for (size_t e = 0; e < h_pos.size(); ++e) {
      double s = b[h_pos[e]];
      for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) s -= h_value[t] * b[h_index[t]];
      b[h_pos[e]] = s;
    }
    // Column-oriented back substitution skips the positions whose value is zero.
    for (int32_t t = m - 1; t >= 0; --t) {
      const int32_t i = seq[t];
      const int32_t p = col_of[i];
      // Only a given form can hold such a pivot: the factorization and the updates refuse one.
      if (!(std::fabs(diag[i]) > negligible)) {
        ZR_LOG(error, ulmo, "fts_basis: zero pivot at V-row [%zd] (singular basis).", static_cast<size_t>(i));
        b.swap(work);
        return false;
      }
      const double bi = b[i];
      if (bi == 0.0) {
        x[p] = bi * diag[i];
        continue;
      }
      const double xp = bi / diag[i];
      x[p] = xp;
      if (xp == 0.0) continue;
      for (const cell& c : ucol[p]) b[c.idx] -= c.value * xp;
    }
    b.swap(work);
    return true;
  }
  // Column-oriented back substitution: a zero value passes nothing on.
  const int32_t n = static_cast<int32_t>(prow.size());
  const int32_t* ur = utp_row.data();
  const double* uv = utp_value.data();
  for (int32_t k = n - 1; k >= 0; --k) {
    const int32_t p = pcol[k];
    // A zero skips the division: times the pivot it is the same signed zero.
    const double bk = b[prow[k]];
    if (bk == 0.0) {
      x[p] = bk * pivot[k];
      continue;
    }
    const double xp = bk / pivot[k];
    x[p] = xp;
    if (xp != 0.0) axpy4(b.data(), ur, uv, utp_start[p], utp_start[p + 1], xp);
  }
  for (size_t t = 0; t < eta_pos.size(); ++t) {
    const int32_t r = eta_pos[t];
    if (x[r] == 0.0) {
      x[r] *= eta_diag[t];
      continue;
    }
    const double xr = x[r] / eta_diag[t];
    x[r] = xr;
    if (xr != 0.0) axpy(x.data(), eta_index.data(), eta_value.data(), eta_start[t], eta_start[t + 1], xr);
  }
  b.swap(work);
  return true;
}

// Every vector sees the operations of ftran in the same order; where both are non-zero one loop
// over a factor's entries updates both.
void lu_factor::ftran2(std::vector<double>& b, std::vector<double>& c) const {
  if (ft || mpf) {
    ftran(b);
    ftran(c);
    return;
  }
  for (const int32_t k : l_steps)
    axpy_pair(b.data(), c.data(), l_index.data(), l_value.data(), l_start[k], l_start[k + 1], b[prow[k]],
              c[prow[k]]);
  std::vector<double>& x = work;
  std::vector<double>& y = work2;
  const int32_t n = static_cast<int32_t>(prow.size());
  const int32_t* ur = utp_row.data();
  const double* uv = utp_value.data();
  for (int32_t k = n - 1; k >= 0; --k) {
    const int32_t p = pcol[k], i = prow[k];
    const double xp = divide(b[i], pivot[k]), yp = divide(c[i], pivot[k]);
    x[p] = xp;
    y[p] = yp;
    const int32_t e0 = utp_start[p], e1 = utp_start[p + 1];
    if (xp != 0.0 && yp != 0.0) {
      for (int32_t e = e0; e < e1; e += 4) {
        b[ur[e]] -= uv[e] * xp;
        c[ur[e]] -= uv[e] * yp;
        b[ur[e + 1]] -= uv[e + 1] * xp;
        c[ur[e + 1]] -= uv[e + 1] * yp;
        b[ur[e + 2]] -= uv[e + 2] * xp;
        c[ur[e + 2]] -= uv[e + 2] * yp;
        b[ur[e + 3]] -= uv[e + 3] * xp;
        c[ur[e + 3]] -= uv[e + 3] * yp;
      }
    } else if (xp != 0.0) {
      axpy4(b.data(), ur, uv, e0, e1, xp);
    } else if (yp != 0.0) {
      axpy4(c.data(), ur, uv, e0, e1, yp);
    }
  }
  for (size_t t = 0; t < eta_pos.size(); ++t) {
    const int32_t r = eta_pos[t];
    const double xr = divide(x[r], eta_diag[t]), yr = divide(y[r], eta_diag[t]);
    x[r] = xr;
    y[r] = yr;
    axpy_pair(x.data(), y.data(), eta_index.data(), eta_value.data(), eta_start[t], eta_start[t + 1], xr, yr);
  }
  b.swap(work);
  c.swap(work2);
}

bool lu_factor::btran(std::vector<double>& c) const {
  if (ft) {
    std::vector<double>& z = work;
    for (int32_t t = 0; t < m; ++t) {
      const int32_t i = seq[t];
      if (!(std::fabs(diag[i]) > negligible)) {
        ZR_LOG(error, ulmo, "fts_basis: zero pivot at V-row [%zd] (singular basis).", static_cast<size_t>(i));
        c.swap(work);
        return false;
      }
      const double ci = c[col_of[i]];
      if (ci == 0.0) {
        z[i] = ci * diag[i];
        continue;
      }
      const double zi = ci / diag[i];
      z[i] = zi;
      if (zi == 0.0) continue;
      for (const cell& e : urow[i]) c[e.idx] -= e.value * zi;
    }
    for (size_t e = h_pos.size(); e-- > 0;) {
      const double zr = z[h_pos[e]];
      if (zr == 0.0) continue;
      for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) z[h_index[t]] -= h_value[t] * zr;
    }
    lower_transposed_solve(z);
    c.swap(work);
    return true;
  }
  for (size_t t = eta_pos.size(); t-- > 0;) {
    const int32_t r = eta_pos[t];
    double s = c[r];
    for (int32_t e = eta_start[t]; e < eta_start[t + 1]; ++e) s -= eta_value[e] * c[eta_index[e]];
    c[r] = s / eta_diag[t];
  }
  const int32_t n = static_cast<int32_t>(prow.size());
  std::vector<double>& z = work;
  for (int32_t k = 0; k < n; ++k) {
    const double ck = c[pcol[k]];
    if (ck == 0.0) {
      z[prow[k]] = ck * pivot[k];
      continue;
    }
    const double zk = ck / pivot[k];
    z[prow[k]] = zk;
    if (zk == 0.0) continue;
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) c[u_index[e]] -= u_value[e] * zk;
  }
  if (mpf) rank_one_btran(z);
  lower_transposed_solve(z);
  c.swap(work);
  return true;
}

bool lu_factor::ftran_for_lower(std::vector<double>& b) const {
  const int32_t steps = static_cast<int32_t>(prow.size());
  std::vector<double> v(b);
  lower_solve(v);
  for (int32_t k = 0; k < steps; ++k) b[k] = v[prow[k]];
  return true;
}

bool lu_factor::ftran_for_upper(std::vector<double>& x) const {
  const int32_t steps = static_cast<int32_t>(prow.size());
  for (int32_t k = 0; k < steps; ++k)
    if (!(std::fabs(pivot[k]) > negligible)) {
      ZR_LOGF(error, ulmo, "ftran_for_upper", "Zero diagonal element in U at row = %zd", static_cast<size_t>(k));
      return false;
    }
  // Back substitution by steps: step k's entries reach the positions of later steps.
  std::vector<double> w(x), out(m, 0.0);
  for (int32_t k = steps - 1; k >= 0; --k) {
    double s = w[k];
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) s -= u_value[e] * out[u_index[e]];
    out[pcol[k]] = s / pivot[k];
  }
  x.swap(out);
  return true;
}

bool lu_factor::btran_for_upper(std::vector<double>& c) const {
  const int32_t steps = static_cast<int32_t>(prow.size());
  for (int32_t k = 0; k < steps; ++k)
    if (!(std::fabs(pivot[k]) > negligible)) {
      ZR_LOGF(error, ulmo, "btran_for_upper", "Zero diagonal element in U at row = %zd", static_cast<size_t>(k));
      return false;
    }
  std::vector<double> w(c), out(m, 0.0);
  for (int32_t k = 0; k < steps; ++k) {
    const double zk = w[pcol[k]] / pivot[k];
    out[k] = zk;
    if (zk != 0.0)
      for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e) w[u_index[e]] -= u_value[e] * zk;
  }
  c.swap(out);
  return true;
}

bool lu_factor::btran_for_lower(std::vector<double>& z) const {
  const int32_t steps = static_cast<int32_t>(prow.size());
  std::vector<double> v(m, 0.0);
  for (int32_t k = 0; k < steps; ++k) v[prow[k]] = z[k];
  lower_transposed_solve(v);
  z.swap(v);
  return true;
}

bool lu_factor::get_upper_mat(std::vector<double>& dense) const {
  const int32_t steps = static_cast<int32_t>(prow.size());
  dense.assign(static_cast<size_t>(m) * static_cast<size_t>(m), 0.0);
  std::vector<int32_t> step_of_pos(m, 0);
  for (int32_t k = 0; k < steps; ++k) step_of_pos[pcol[k]] = k;
  for (int32_t k = 0; k < steps; ++k) {
    dense[static_cast<size_t>(k) * m + k] = pivot[k];
    for (int32_t e = u_start[k]; e < u_start[k + 1]; ++e)
      dense[static_cast<size_t>(k) * m + step_of_pos[u_index[e]]] = u_value[e];
  }
  return true;
}

bool lu_factor::f_mult(std::vector<double>& x) const {
  if (!ft) return false;
  std::vector<double> y(x);
  for (const int32_t k : l_steps) {
    const double v = x[prow[k]];
    if (std::fabs(v) <= negligible) continue;
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) y[l_index[e]] += l_value[e] * v;
  }
  x.swap(y);
  return true;
}

bool lu_factor::ft_mult(std::vector<double>& x) const {
  if (!ft) return false;
  std::vector<double> y(x);
  for (const int32_t k : l_steps)
    for (int32_t e = l_start[k]; e < l_start[k + 1]; ++e) y[prow[k]] += l_value[e] * x[l_index[e]];
  x.swap(y);
  return true;
}

bool lu_factor::h_mult(std::vector<double>& x) const {
  if (!ft) return false;
  for (size_t e = h_pos.size(); e-- > 0;) {
    double s = 0.0;
    for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) s += h_value[t] * x[h_index[t]];
    x[h_pos[e]] += s;
  }
  return true;
}

bool lu_factor::ht_mult(std::vector<double>& x) const {
  if (!ft) return false;
  for (size_t e = 0; e < h_pos.size(); ++e) {
    const double v = x[h_pos[e]];
    if (std::fabs(v) <= negligible) continue;
    for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) x[h_index[t]] += h_value[t] * v;
  }
  return true;
}

bool lu_factor::v_mult(const std::vector<double>& x, std::vector<double>& y) const {
  if (!ft) return false;
  y.assign(m, 0.0);
  for (int32_t i = 0; i < m; ++i) {
    double s = diag[i] * x[col_of[i]];
    for (const cell& c : urow[i]) s += c.value * x[c.idx];
    y[i] = s;
  }
  return true;
}

bool lu_factor::vt_mult(const std::vector<double>& x, std::vector<double>& y) const {
  if (!ft) return false;
  y.assign(m, 0.0);
  for (int32_t p = 0; p < m; ++p) {
    double s = diag[row_of[p]] * x[row_of[p]];
    for (const cell& c : ucol[p]) s += c.value * x[c.idx];
    y[p] = s;
  }
  return true;
}

bool lu_factor::update(int32_t r, const std::vector<double>& d, const csc_matrix& a, int32_t q) {
  if (rule == lu_update::alternative_product_form) {
    ZR_LOG(error, ulmo, "alternative_product_form update type not implemented");
    update_failed = true;
    clear();
    return false;
  }
  if (static_cast<uint8_t>(rule) > static_cast<uint8_t>(lu_update::alternative_product_form)) {
    ZR_LOG(error, ulmo, "Unknown update type (%d)", static_cast<int>(rule));
    update_failed = true;
    clear();
    return false;
  }
  bool done = ok && r >= 0 && r < m && q >= 0 && q < a.cols &&
              (ft    ? update_forrest_tomlin(r, d, a, q)
               : mpf ? update_middle_product_form(r, a, q)
                     : update_product_form(r, d));
  if (done && ft) {
    // The updated factors must map the entering column to the unit vector of its position.
    std::vector<double>& v = work2;
    v.assign(static_cast<size_t>(m), 0.0);
    for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) v[a.index[e]] = a.value[e];
    ftran(v);
    v[r] -= 1.0;
    for (int32_t i = 0; i < m && done; ++i) done = std::fabs(v[i]) <= 1e-9;
  }
  // A refused or failed update leaves factors that do not describe the basis any more.
  if (!done) clear();
  else ++updates;
  return done;
}

bool lu_factor::update_product_form(int32_t r, const std::vector<double>& d) {
  // A zero pivot element makes the new basis singular: refused (the factors could only go on
  // describing the old one).
  if (std::fabs(d[r]) <= negligible) return false;
  eta_pos.push_back(r);
  eta_diag.push_back(d[r]);
  // Every entry is written and the kept ones advance the end: no branch on the magnitudes.
  const size_t base = static_cast<size_t>(eta_start.back());
  if (eta_index.size() < base + static_cast<size_t>(m)) {
    eta_index.resize(base + static_cast<size_t>(m));
    eta_value.resize(base + static_cast<size_t>(m));
  }
  int32_t* idx = eta_index.data() + base;
  double* val = eta_value.data() + base;
  size_t k = 0;
  for (int32_t i = 0; i < m; ++i) {
    idx[k] = i;
    val[k] = d[i];
    k += static_cast<size_t>((i != r) & (std::fabs(d[i]) > negligible));
  }
  eta_start.push_back(static_cast<int32_t>(base + k));
  return true;
}

bool lu_factor::add_eta_factor(int32_t r, int32_t h0) {
  const int32_t limit = std::max(1, eta_capacity);
  if (static_cast<int32_t>(h_pos.size()) >= limit) {
    ZR_LOG(warning, ulmo,
           "fts_basis: cannot add eta factor, capacity reached (nfs = %zd, nfs_limit = %zd); refactorization required.",
           h_pos.size(), static_cast<size_t>(limit));
    h_index.resize(h0);
    h_value.resize(h0);
    return false;
  }
  h_pos.push_back(r);
  h_start.push_back(static_cast<int32_t>(h_index.size()));
  return true;
}

void lu_factor::print_state(const char* tag) const {
  if (!ft) return;
  ZR_LOG(info, ulmo, "fts_basis state [%s]: rows = %zd; nfs = %zd", tag, static_cast<size_t>(m), h_pos.size());
  std::string text;
  for (int32_t t = 0; t < m; ++t) text += " " + std::to_string(seq[t]) + ",";
  ZR_LOG(info, ulmo, "  pp_inv (U-row -> V-row):%s", text);
  text.clear();
  for (int32_t t = 0; t < m; ++t) text += " " + std::to_string(col_of[seq[t]]) + ",";
  ZR_LOG(info, ulmo, "  qq_ind (U-col -> V-col):%s", text);
  text.clear();
  char num[200];
  for (int32_t i = 0; i < m; ++i) {
    std::snprintf(num, sizeof num, " %.6f,", diag[i]);
    text += num;
  }
  ZR_LOG(info, ulmo, "  vr_piv (by V-row):%s", text);
  std::vector<double> dense(static_cast<size_t>(m));
  for (int32_t t = 0; t < m; ++t) {
    const int32_t i = seq[t];
    std::fill(dense.begin(), dense.end(), 0.0);
    for (const cell& c : urow[i]) dense[rank[row_of[c.idx]]] = c.value;
    dense[t] = diag[i];
    text.clear();
    for (double v : dense) {
      std::snprintf(num, sizeof num, " %.6f,", v);
      text += num;
    }
    ZR_LOG(info, ulmo, "  U-row %zd (V-row %zd):%s", static_cast<size_t>(t), static_cast<size_t>(i), text);
  }
  for (size_t e = 0; e < h_pos.size(); ++e) {
    text.clear();
    for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) {
      std::snprintf(num, sizeof num, " (V-row[%zd] = %f)", static_cast<size_t>(h_index[t]), h_value[t]);
      text += num;
    }
    ZR_LOG(info, ulmo, "  H[%zd] pivot V-row %zd:%s", e, static_cast<size_t>(h_pos[e]), text);
  }
}

namespace {

template <class Cell>
void erase_index(std::vector<Cell>& v, int32_t idx) {
  for (size_t t = 0; t < v.size(); ++t) {
    if (v[t].idx == idx) {
      v[t] = v.back();
      v.pop_back();
      return;
    }
  }
}

}  // namespace

bool lu_factor::update_forrest_tomlin(int32_t p, const std::vector<double>&, const csc_matrix& a, int32_t q) {
  // Spike: the entering column through L and the row etas.
  std::fill(spike.begin(), spike.end(), 0.0);
  for (int32_t e = a.start[q]; e < a.start[q + 1]; ++e) spike[a.index[e]] = a.value[e];
  lower_solve(spike);
  for (size_t e = 0; e < h_pos.size(); ++e) {
    double s = spike[h_pos[e]];
    for (int32_t t = h_start[e]; t < h_start[e + 1]; ++t) s -= h_value[t] * spike[h_index[t]];
    spike[h_pos[e]] = s;
  }
  const int32_t r = row_of[p];
  const int32_t k = rank[r];
  // Replace column p of U by the spike.
  for (const cell& c : ucol[p]) erase_index(urow[c.idx], p);
  ucol[p].clear();
  int32_t last = k;
  for (int32_t i = 0; i < m; ++i) {
    const double v = spike[i];
    if (i == r || std::fabs(v) <= negligible) continue;
    ucol[p].push_back({i, v});
    urow[i].push_back({p, v});
    last = std::max(last, rank[i]);
  }
  double newdiag = spike[r];
  if (last > k) {
    // Row r moves to the end of the bump; the rows in between move up by one.
    for (int32_t t = k; t < last; ++t) {
      seq[t] = seq[t + 1];
      rank[seq[t]] = t;
    }
    seq[last] = r;
    rank[r] = last;
    // Dense copy of row r, taken out of U.
    for (const cell& c : urow[r]) {
      wrow[c.idx] = c.value;
      marked[c.idx] = 1;
      wmark.push_back(c.idx);
      erase_index(ucol[c.idx], r);
    }
    urow[r].clear();
    wrow[p] = newdiag;
    if (!marked[p]) { marked[p] = 1; wmark.push_back(p); }
    // Eliminate its entries in the positions now ahead of it; the multipliers form a row eta.
    const int32_t h0 = static_cast<int32_t>(h_index.size());
    for (int32_t t = k; t < last; ++t) {
      const int32_t i = seq[t];
      const int32_t c = col_of[i];
      const double x = wrow[c];
      if (x == 0.0) continue;
      wrow[c] = 0.0;
      if (std::fabs(x) <= negligible) continue;
      if (std::fabs(diag[i]) <= negligible) return false;
      const double mult = x / diag[i];
      h_index.push_back(i);
      h_value.push_back(mult);
      for (const cell& e : urow[i]) {
        if (!marked[e.idx]) { marked[e.idx] = 1; wmark.push_back(e.idx); }
        wrow[e.idx] -= mult * e.value;
      }
    }
    // A full eta file asks for a refactorization without a word (the period comes first).
    if (static_cast<int32_t>(h_index.size()) > h0 &&
        (static_cast<int32_t>(h_pos.size()) >= std::max(1, eta_capacity) || !add_eta_factor(r, h0)))
      return false;
    newdiag = wrow[p];
    for (int32_t c : wmark) {
      const double v = wrow[c];
      wrow[c] = 0.0;
      marked[c] = 0;
      if (c == p || std::fabs(v) <= negligible) continue;
      if (rank[row_of[c]] <= last) continue;  // eliminated (round-off residue)
      urow[r].push_back({c, v});
      ucol[c].push_back({r, v});
    }
    wmark.clear();
  }
  diag[r] = newdiag;
  // Without a usable pivot the new column leaves U singular; an inaccurate update is caught by
  // the check of update().
  return std::fabs(newdiag) > negligible;
}

}  // namespace zr::ulmo
