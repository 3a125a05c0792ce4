// The engine's pricing: the entering column of the primal and the leaving row of the dual.
#include "ulmo/simplex_prices.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "ulmo/simplex_engine.hpp"

namespace zr::ulmo {

int64_t choose_best_price(base_price& p, std::vector<int32_t>& ties) {
  const std::vector<double>& v = p.prices;
  if (v.empty()) return no_candidate;
  // One pass: a price that beats the best by more than the tie starts the tie list again, so
  // no price within the tie of the final best is dropped; the list is then cut to those.
  double best = std::numeric_limits<double>::lowest();
  ties.clear();
  const size_t size = v.size();
  for (size_t i = 0; i < size; ++i) {
    const double x = v[i];
    if (!(x > 0.0) || x < best - price_tie) continue;
    if (x > best + price_tie) ties.clear();
    if (x > best) best = x;
    ties.push_back(static_cast<int32_t>(i));
  }
  // A price is zero only when it is: a candidate with a reduced cost just above the tolerance
  // and a large weight prices below the tie tolerance, and calling that zero would stop the
  // simplex short of its optimum. A zero price is no candidate, so it ties with none.
  if (!(best > 0.0)) return no_candidate;
  size_t kept = 0;
  for (const int32_t i : ties)
    if (v[i] > 0.0 && std::fabs(v[i] - best) <= price_tie) ties[kept++] = i;
  ties.resize(kept);
  if (ties.empty()) return no_candidate;
  if (ties.size() == 1 || !p.use_random_tie_break) return ties.front();
  return ties[p.pick_vector_index(ties.size())];
}

namespace engine_internal {

void simplex_engine::initialize_prices() {
  // The reduced costs and the primal weights are bound to the working model first.
  if (cost.size() != static_cast<size_t>(nt) || nt == 0) {
    ZR_LOG(error, ulmo, "Dual model is empty.");
    ZR_LOG(error, ulmo, "Primal edge norms: work model is empty");
    return;
  }
  primal_prices.use_random_tie_break = opt.random_ties;
  primal_prices.prices.assign(static_cast<size_t>(nt), 0.0);
  primal_prices.seed(opt.random_seed);
  reduced_cost_listeners.clear();
  primal_norm_listeners.clear();
  dual_norm_listeners.clear();
  reduced_cost_listeners.add([this] { primal_prices.recompute(); });
  primal_norm_listeners.add([this] { primal_prices.recompute(); });
  primal_prices.stale = true;
  dual_prices.use_random_tie_break = opt.random_ties;
  dual_prices.seed(opt.random_seed);
  dual_prices.prices.resize(static_cast<size_t>(m), 0.0);
  all_positions.resize(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i) all_positions[i] = i;
  dual_norm_listeners.add([this] { dual_prices.recompute(); });
  dual_prices.stale = true;
}

// The listed columns' prices: d_j^2 / w_j for a candidate, 0 for the others. A candidate with
// a zero weight (the k-th candidate of the list) stops the pricing: it and the columns after
// it keep price 0.
bool simplex_engine::update_entering_candidates(std::span<const int32_t> columns) {
  std::vector<double>& pr = primal_prices.prices;
  size_t k = 0;
  for (size_t t = 0; t < columns.size(); ++t) {
    const int32_t j = columns[t];
    if (!is_valid_primal_entering_candidate(j)) {
      pr[j] = 0.0;
      continue;
    }
    if (std::fabs(weight[j]) <= price_tie) {
      log_zero_weight(k);
      for (size_t u = t; u < columns.size(); ++u) pr[columns[u]] = 0.0;
      return false;
    }
    pr[j] = d[j] * d[j] / weight[j];
    ++k;
  }
  return true;
}

void simplex_engine::log_zero_weight(size_t k) const {
  ZR_LOG(error, ulmo, "All squared norms should be non-zero! (failed squared norms index = %zd)", k);
}

// Every price again, over the columns that can enter (non-basic, not fixed) in increasing
// order, as update_entering_candidates prices them.
void simplex_engine::recompute_primal_prices() {
  std::vector<double>& pr = primal_prices.prices;
  size_t k = 0;
  bool failed = false;
  for (int32_t j = 0; j < nt; ++j) pr[j] = failed ? 0.0 : candidate_price(j, k, failed);
  primal_prices.stale = false;
}

int64_t simplex_engine::get_best_entering_column() {
  if (primal_prices.stale) recompute_primal_prices();
  return choose_best_price(primal_prices, price_ties);
}

bool simplex_engine::dual_recompute_at(std::span<const int32_t> positions) {
  if (dual_prices.stale) return true;
  if (positions.size() > 1) {
    std::span<const int32_t> sorted = positions;
    if (!std::is_sorted(positions.begin(), positions.end())) {
      price_scratch.assign(positions.begin(), positions.end());
      std::sort(price_scratch.begin(), price_scratch.end());
      sorted = price_scratch;
    }
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
      ZR_LOG(error, ulmo, "All row indexes (size = %zd) should be unique!", positions.size());
      return false;
    }
  }
  // Distinct positions hold distinct basic columns, unless the basis list is broken.
  if (!basic_columns_unique(positions)) return false;
  // The engine holds the dual weights itself: each listed position reads its own, no copy.
  std::vector<double>& pr = dual_prices.prices;
  for (const int32_t i : positions) pr[i] = dual_price(i, beta[i]);
  return true;
}

bool simplex_engine::basic_columns_unique(std::span<const int32_t> positions) const {
  for (const int32_t i : positions)
    if (pos[head[i]] != i) {
      ZR_LOG(error, ulmo, "All rows should be unique!");
      return false;
    }
  return true;
}

void simplex_engine::recompute_dual_prices() {
  // Every position: the whole basis list.
  if (!basic_columns_unique(std::span<const int32_t>(all_positions))) return;
  std::vector<double>& pr = dual_prices.prices;
  for (int32_t i = 0; i < m; ++i) pr[i] = dual_price(i);
  dual_prices.stale = false;
}

int64_t simplex_engine::get_best_leaving_row() {
  if (dual_prices.stale) recompute_dual_prices();
  return choose_best_price(dual_prices, price_ties);
}

// With fresh_d the duals y = B^-T c_B of the working objective (in phase one its infeasibility
// costs) and every reduced cost are computed anew and the prices with them; otherwise the
// prices the pivots kept up to date are read. -1 when no column can enter.
int32_t simplex_engine::primal_price(const primal_state& st, bool fresh_d) {
  if (fresh_d) {
    std::vector<double>& y = work_y;
    for (int32_t r = 0; r < m; ++r) y[r] = cwork[head[r]];
    lu.btran(y);
    if (!st.phase_one) adapt_dual_tolerance(cwork);
    reduced_cost_listeners.notify();
    // The new reduced costs and the full recomputation of the prices they made stale, in one
    // pass over the columns.
    std::vector<double>& pr = primal_prices.prices;
    size_t k = 0;
    bool failed = false;
    for (int32_t j = 0; j < nt; ++j) {
      if (pos[j] >= 0 || lo[j] == up[j]) {
        pr[j] = 0.0;
        continue;
      }
      d[j] = cwork[j] - column_dot(j, y);
      pr[j] = failed ? 0.0 : candidate_price(j, k, failed);
    }
    primal_prices.stale = false;
  }
  return static_cast<int32_t>(get_best_entering_column());
}

}  // namespace engine_internal
}  // namespace zr::ulmo
