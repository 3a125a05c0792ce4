// Extension of a factorization by columns and rows.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "vavo/util/HgSparseMatrix.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

void ZErevor::addCols(int num_new_col) {
  invalidAMatrixAction();
  num_col += num_new_col;
}

void ZErevor::deleteNonbasicCols(int num_deleted_col) {
  invalidAMatrixAction();
  num_col -= num_deleted_col;
}

void ZErevor::addRows(const HgSparseMatrix* new_rows) {
  const int n = num_row, k = new_rows->num_row_, big_n = n + k;
  invalidAMatrixAction();
  std::printf("Adding %d new rows to ZErevor instance: increasing dimension from %d to %d \n", k, n, big_n);
  // Basis row of each structural basic variable.
  std::vector<int> row_of_var(num_col, -1);
  for (int i = 0; i < n; i++)
    if (basic_index[i] >= 0 && basic_index[i] < num_col) row_of_var[basic_index[i]] = i;
  // New L rows: the basic part of each new row times U^-1, as (old row, multiplier) lists.
  std::vector<std::vector<std::pair<int, double>>> w(k);
  std::vector<std::vector<std::pair<int, double>>> by_old_row(n);
  HVector work;
  work.setup(n);
  double expected_density = 0;
  for (int j = 0; j < k; j++) {
    work.clear();
    for (int e = new_rows->start_[j]; e < new_rows->start_[j + 1]; e++) {
      const int var = new_rows->index_[e];
      if (var < 0 || var >= num_col) continue;
      const int i = row_of_var[var];
      if (i < 0) continue;
      if (work.array[i] == 0) work.index[work.count++] = i;
      work.array[i] += new_rows->value_[e];
    }
    btranU(work, expected_density);
    expected_density = 0.95 * expected_density + 0.05 * (n ? static_cast<double>(work.count) / n : 0.0);
    work.tight();
    for (int t = 0; t < work.count; t++) {
      const int i = work.index[t];
      w[j].push_back({i, work.array[i]});
      by_old_row[i].push_back({n + j, work.array[i]});
    }
  }
  // Column-wise L: each old row's eta gains its multipliers for the new rows; a row without an eta
  // gets one after the existing ones (its value is final by then).
  const int npiv = static_cast<int>(l_pivot_index.size());
  std::vector<int> new_start(1, 0), new_index;
  std::vector<double> new_value;
  new_index.reserve(l_index.size());
  new_value.reserve(l_value.size());
  std::vector<int> new_pivot_index;
  std::vector<char> has_eta(n, 0);
  auto closeEta = [&](int row, int from, int to) {
    for (int e = from; e < to; e++) {
      new_index.push_back(l_index[e]);
      new_value.push_back(l_value[e]);
    }
    if (row >= 0 && row < n)
      for (const auto& [r, v] : by_old_row[row]) {
        new_index.push_back(r);
        new_value.push_back(v);
      }
    new_start.push_back(static_cast<int>(new_index.size()));
    new_pivot_index.push_back(row);
  };
  for (int p = 0; p < npiv; p++) {
    const int row = l_pivot_index[p];
    if (row >= 0 && row < n) has_eta[row] = 1;
    closeEta(row, l_start[p], l_start[p + 1]);
  }
  for (int row = 0; row < n; row++)
    if (!has_eta[row] && !by_old_row[row].empty()) closeEta(row, 0, 0);
  const int first_new_position = static_cast<int>(new_pivot_index.size());
  for (int j = 0; j < k; j++) closeEta(n + j, 0, 0);
  l_pivot_index = std::move(new_pivot_index);
  l_start = std::move(new_start);
  l_index = std::move(new_index);
  l_value = std::move(new_value);
  l_pivot_lookup.assign(big_n, -1);
  for (int p = 0; p < static_cast<int>(l_pivot_index.size()); p++) l_pivot_lookup[l_pivot_index[p]] = p;
  // Row-wise L: the rows of positions added for rows without an eta are empty; the new rows list
  // their multipliers.
  const int old_lr_rows = static_cast<int>(lr_start.size()) - 1;
  for (int p = old_lr_rows; p < first_new_position; p++) lr_start.push_back(lr_start.back());
  for (int j = 0; j < k; j++) {
    for (const auto& [i, v] : w[j]) {
      lr_index.push_back(i);
      lr_value.push_back(v);
    }
    lr_start.push_back(static_cast<int>(lr_index.size()));
  }
  // U: an identity pivot per new row, with empty column- and row-wise parts.
  const int spare = update_method == kUpdateMethodFt ? 5 : 0;
  u_pivot_lookup.resize(big_n, -1);
  const int ur_base = static_cast<int>(ur_index.size());
  const int ur_rows = static_cast<int>(ur_start.size());
  std::printf("\nUpdating UR vectors %d - %d\n", ur_rows, ur_rows + k - 1);
  // New rows of U hold no entries but their pivots, so each start lies the spare slots past the last.
  for (int i = ur_rows + 1; i <= ur_rows + k; i++) {
    const int start = ur_base + (i - ur_rows) * spare;
    std::printf("ur_start[%d] = %d; gap = %d; iStart = %d\n", i, start, spare, start);
  }
  std::printf("ur_count_size = %d; iStart%d\n", ur_base + k * spare, ur_base + k * spare);
  for (int j = 0; j < k; j++) {
    u_pivot_lookup[n + j] = static_cast<int>(u_pivot_index.size());
    u_pivot_index.push_back(n + j);
    u_pivot_value.push_back(1.0);
    u_start.push_back(static_cast<int>(u_index.size()));
    u_last_p.push_back(static_cast<int>(u_index.size()));
    ur_start.push_back(ur_base + j * spare);
    ur_lastp.push_back(ur_base + j * spare);
    ur_space.push_back(spare);
  }
  ur_index.resize(ur_base + k * spare, 0);
  ur_value.resize(ur_base + k * spare, 0.0);
  num_row = big_n;
  num_basic += k;
  inverse_num_row = 1.0 / big_n;
  // Scratch sized by the row count follows the grown count.
  pivot_col_mark.assign(big_n, 0);
  pivot_col_multiplier.assign(big_n, 0.0);
  dwork.resize(big_n, 0.0);
  dot_work_.resize(big_n, 0.0);
  int num_new_l = 0;
  for (const auto& row : w) num_new_l += static_cast<int>(row.size());
  invert_num_el += k + num_new_l;
}

}  // namespace vavo
