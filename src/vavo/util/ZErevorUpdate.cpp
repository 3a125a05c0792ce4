// The updates of the LU factor: Forrest-Tomlin, one at a time or several at once, and the
// product forms.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vavo/util/ZErevor.hpp"

namespace vavo {

// ----------------------------------------------------------------------------------------------
// Updates

void ZErevor::update(HVector* aq, HVector* ep, int* iRow, int* hint) {
  refactor_info.clear();
  if (aq->next != nullptr) {
    updateCFT(aq, ep, iRow);
    int n = 0;
    for (const HVector* v = aq; v != nullptr; v = v->next) n++;
    update_count += n;
    return;
  }
  switch (update_method) {
    case kUpdateMethodFt:
      updateFT(aq, ep, *iRow);
      // The QP basis rebuilds only on this hint or after its fixed count of updates: without the
      // hint its factor grows inaccurate before that count on QE226 and QGROW7 (Solve_error).
      if (update_fill_total > update_fill_limit) *hint = 1;
      break;
    case kUpdateMethodPf: updatePF(aq, *iRow, hint); break;
    case kUpdateMethodMpf: updateMPF(aq, ep, *iRow, hint); break;
    case kUpdateMethodApf: updateAPF(aq, ep, *iRow); break;
    default: return;
  }
  update_count++;
}

void ZErevor::urAppend(int k, int row_index, double value) {
  if (ur_space[k] <= 0) {
    // Move the row to the end with fresh room.
    const int count = ur_lastp[k] - ur_start[k];
    const int new_start = static_cast<int>(ur_index.size());
    const int room = static_cast<int>(count * 1.1 + 5);
    ur_index.resize(new_start + room, 0);
    ur_value.resize(new_start + room, 0.0);
    for (int e = 0; e < count; e++) {
      ur_index[new_start + e] = ur_index[ur_start[k] + e];
      ur_value[new_start + e] = ur_value[ur_start[k] + e];
    }
    ur_start[k] = new_start;
    ur_lastp[k] = new_start + count;
    ur_space[k] = room - count;
  }
  ur_index[ur_lastp[k]] = row_index;
  ur_value[ur_lastp[k]++] = value;
  ur_space[k]--;
}

void ZErevor::updateFT(HVector* aq, HVector* ep, int p) {
  const int kp = u_pivot_lookup[p];
  const double old_pivot = u_pivot_value[kp];
  const double alpha = aq->array[p];
  u_pivot_index[kp] = -1;
  // Row p leaves the U columns after it.
  for (int e = ur_start[kp]; e < ur_lastp[kp]; e++) {
    const int m = u_pivot_lookup[ur_index[e]];
    for (int t = u_start[m]; t < u_last_p[m]; t++)
      if (u_index[t] == p) {
        const int last = --u_last_p[m];
        u_index[t] = u_index[last];
        u_value[t] = u_value[last];
        break;
      }
  }
  // Column kp leaves the U rows before it.
  for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
    const int ki = u_pivot_lookup[u_index[t]];
    for (int e = ur_start[ki]; e < ur_lastp[ki]; e++)
      if (ur_index[e] == p) {
        const int last = --ur_lastp[ki];
        ur_index[e] = ur_index[last];
        ur_value[e] = ur_value[last];
        ur_space[ki]++;
        break;
      }
  }
  // The spike becomes the last U column.
  u_start.push_back(static_cast<int>(u_index.size()));
  for (int i = 0; i < aq->pack_count; i++) {
    if (aq->pack_index[i] == p) continue;
    u_index.push_back(aq->pack_index[i]);
    u_value.push_back(aq->pack_value[i]);
  }
  u_last_p.push_back(static_cast<int>(u_index.size()));
  const int spike_start = u_start.back();
  const int spike_end = u_last_p.back();
  update_fill_total += spike_end - spike_start + 1;
  for (int t = spike_start; t < spike_end; t++) urAppend(u_pivot_lookup[u_index[t]], p, u_value[t]);
  // The new position's row takes over the retired row's slots.
  ur_start.push_back(ur_start[kp]);
  ur_lastp.push_back(ur_start[kp]);
  ur_space.push_back(ur_lastp[kp] + ur_space[kp] - ur_start[kp]);
  u_pivot_lookup[p] = static_cast<int>(u_pivot_index.size());
  u_pivot_index.push_back(p);
  u_pivot_value.push_back(alpha * old_pivot);
  // Row eta from the partial BTRAN of e_p: -y_i / y_p. y_p is 1 / old pivot up to its rounding, and
  // the product -y_i x old pivot instead ends the badly scaled rand3592 Unknown, not Unbounded.
  const int eta_start = static_cast<int>(pf_index.size());
  double yp = 0;
  for (int i = 0; i < ep->pack_count; i++)
    if (ep->pack_index[i] == p) yp = ep->pack_value[i];
  if (yp == 0) yp = 1.0 / old_pivot;
  for (int i = 0; i < ep->pack_count; i++) {
    if (ep->pack_index[i] == p) continue;
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(-ep->pack_value[i] / yp);
  }
  update_fill_total += static_cast<int>(pf_index.size()) - eta_start;
  pf_pivot_index.push_back(p);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  update_fill_total -= (u_last_p[kp] - u_start[kp]) + (ur_lastp[kp] - ur_start[kp]);
}

// Several Forrest-Tomlin updates at once: the columns and rows were solved with the factor before any
// of them, so each spike first takes the row etas of the earlier changes, and each row is carried
// through the earlier changes before its own row eta is formed. Then the U positions change as in
// the single update.
void ZErevor::updateCFT(HVector* aq, HVector* ep, int* iRow) {
  constexpr double kTiny = 1e-14;
  std::vector<HVector*> col, row;
  for (HVector* v = aq; v != nullptr; v = v->next) col.push_back(v);
  for (HVector* v = ep; v != nullptr && row.size() < col.size(); v = v->next) row.push_back(v);
  const int n = static_cast<int>(col.size());
  std::vector<int> r(n), p(n);
  std::vector<double> old_pivot(n), pivot(n);
  for (int m = 0; m < n; m++) {
    r[m] = iRow[m];
    p[m] = u_pivot_lookup[r[m]];
    old_pivot[m] = u_pivot_value[p[m]];
  }
  const int first_eta = static_cast<int>(pf_pivot_index.size());
  std::vector<int> spike_start(n + 1);
  spike_start[0] = static_cast<int>(u_index.size());
  if (static_cast<int>(dwork.size()) < num_row) dwork.assign(num_row, 0.0);
  std::vector<int> list;
  std::vector<std::pair<int, int>> sorted;  // (position, change) of the earlier changes, ascending
  auto scatter = [&](int index, double value) {
    dwork[index] += value;
    list.push_back(index);
  };
  for (int m = 0; m < n; m++) {
    // The spike.
    list.clear();
    for (int k = 0; k < col[m]->pack_count; k++) scatter(col[m]->pack_index[k], col[m]->pack_value[k]);
    for (int j = 0; j < m; j++) {
      double v = dwork[r[j]];
      for (int e = pf_start[first_eta + j]; e < pf_start[first_eta + j + 1]; e++) v -= pf_value[e] * dwork[pf_index[e]];
      dwork[r[j]] = v;
      list.push_back(r[j]);
    }
    const double e_m = dwork[r[m]];
    dwork[r[m]] = 0;
    for (int i : list) {
      const double v = dwork[i];
      dwork[i] = 0;
      if (std::fabs(v) > kTiny) {
        u_index.push_back(i);
        u_value.push_back(v);
      }
    }
    spike_start[m + 1] = static_cast<int>(u_index.size());
    // The row of the updated factor and the new pivot.
    list.clear();
    for (int k = 0; k < row[m]->pack_count; k++) scatter(row[m]->pack_index[k], row[m]->pack_value[k]);
    if (m > 0) {
      for (const auto& [pos, j] : sorted) {
        (void)pos;
        const double c = dwork[r[j]];
        if (std::fabs(c) > kTiny) {
          const double factor = -old_pivot[j] * c;
          for (int k = 0; k < row[j]->pack_count; k++) scatter(row[j]->pack_index[k], factor * row[j]->pack_value[k]);
        }
        dwork[r[j]] = 0;
      }
      for (int j = 0; j < m; j++) {
        double v = dwork[r[j]];
        for (int t = spike_start[j]; t < spike_start[j + 1]; t++) v -= u_value[t] * dwork[u_index[t]];
        dwork[r[j]] = v / pivot[j];
        list.push_back(r[j]);
      }
    }
    double dot = 0;
    for (int t = spike_start[m]; t < spike_start[m + 1]; t++) dot += u_value[t] * dwork[u_index[t]];
    pivot[m] = old_pivot[m] * dot + e_m;
    dwork[r[m]] = 0;
    int appended = 0;
    for (int i : list) {
      const double v = dwork[i];
      dwork[i] = 0;
      if (std::fabs(v) > kTiny) {
        pf_index.push_back(i);
        pf_value.push_back(-v * old_pivot[m]);
        appended++;
      }
    }
    pf_pivot_index.push_back(r[m]);
    update_fill_total += appended;
    pf_start.push_back(static_cast<int>(pf_index.size()));
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), std::make_pair(p[m], m)), {p[m], m});
  }
  // The U positions, change by change.
  for (int m = 0; m < n; m++) {
    const int kp = p[m], row_p = r[m];
    for (int e = ur_start[kp]; e < ur_lastp[kp]; e++) {
      const int q = u_pivot_lookup[ur_index[e]];
      for (int t = u_start[q]; t < u_last_p[q]; t++)
        if (u_index[t] == row_p) {
          const int last = --u_last_p[q];
          u_index[t] = u_index[last];
          u_value[t] = u_value[last];
          break;
        }
    }
    for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
      const int q = u_pivot_lookup[u_index[t]];
      for (int e = ur_start[q]; e < ur_lastp[q]; e++)
        if (ur_index[e] == row_p) {
          const int last = --ur_lastp[q];
          ur_index[e] = ur_index[last];
          ur_value[e] = ur_value[last];
          ur_space[q]++;
          break;
        }
    }
    update_fill_total -= (u_last_p[kp] - u_start[kp]) + (ur_lastp[kp] - ur_start[kp]);
    update_fill_total += spike_start[m + 1] - spike_start[m];
    u_pivot_index[kp] = -1;
    const int K = static_cast<int>(u_pivot_index.size());
    u_start.push_back(spike_start[m]);
    u_last_p.push_back(spike_start[m + 1]);
    // The new position's row takes over the retired row's slots.
    ur_start.push_back(ur_start[kp]);
    ur_lastp.push_back(ur_start[kp]);
    ur_space.push_back(ur_lastp[kp] + ur_space[kp] - ur_start[kp]);
    ur_lastp[kp] = ur_start[kp];
    ur_space[kp] = 0;
    for (int t = spike_start[m]; t < spike_start[m + 1]; t++) urAppend(u_pivot_lookup[u_index[t]], row_p, u_value[t]);
    u_pivot_lookup[row_p] = K;
    u_pivot_index.push_back(row_p);
    u_pivot_value.push_back(pivot[m]);
  }
}

void ZErevor::updatePF(HVector* aq, int p, int* hint) {
  for (int i = 0; i < aq->pack_count; i++) {
    const int r = aq->pack_index[i];
    if (r == p) continue;
    pf_index.push_back(r);
    pf_value.push_back(aq->pack_value[i]);
  }
  pf_pivot_index.push_back(p);
  pf_pivot_value.push_back(aq->array[p]);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  update_fill_total += aq->pack_count;
  if (update_fill_total > update_fill_limit) *hint = 1;
}

// Both product forms keep the eta's parts as lists: an index may appear more than once, and the
// solves add its entries up.
void ZErevor::updateMPF(HVector* aq, HVector* ep, int p, int* hint) {
  // Column part: partial FTRAN of aq minus the U column of position p with its pivot.
  const int kp = u_pivot_lookup[p];
  for (int i = 0; i < aq->pack_count; i++) {
    pf_index.push_back(aq->pack_index[i]);
    pf_value.push_back(aq->pack_value[i]);
  }
  for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
    pf_index.push_back(u_index[t]);
    pf_value.push_back(-u_value[t]);
  }
  pf_index.push_back(p);
  pf_value.push_back(-u_pivot_value[kp]);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->pack_count; i++) {
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(ep->pack_value[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
  update_fill_total += aq->pack_count + ep->pack_count;
  if (update_fill_total > update_fill_limit) *hint = 1;
}

void ZErevor::updateAPF(HVector* aq, HVector* ep, int p) {
  // Column part: the entering column (original) minus the leaving one.
  for (int i = 0; i < aq->pack_count; i++) {
    pf_index.push_back(aq->pack_index[i]);
    pf_value.push_back(aq->pack_value[i]);
  }
  const int leaving = basic_index[p];
  if (leaving >= num_col) {
    pf_index.push_back(leaving - num_col);
    pf_value.push_back(-1.0);
  } else {
    for (int e = a_start[leaving]; e < a_start[leaving + 1]; e++) {
      pf_index.push_back(a_index[e]);
      pf_value.push_back(-a_value[e]);
    }
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->pack_count; i++) {
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(ep->pack_value[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
}

}  // namespace vavo
