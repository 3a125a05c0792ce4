/*
 * Chooses an active constraint whose multiplier has the wrong sign for the bound it sits at, or -1
 * when none violates beyond the dual tolerance. Multipliers and weights are both indexed by basis
 * position, reached from a constraint number through factor_position. The weighted rules share one
 * selection loop and differ in how their weights follow a basis change.
 */
#include "vavo/qp/pricing.hpp"

#include <cmath>
#include <cstdio>

namespace vavo {

namespace {

// The weighted rules: the largest lambda^2 / weight among constraints violating beyond the tolerance.
int price_weighted(Runtime& runtime, Basis& basis, ReducedCosts& reduced_costs, std::vector<double>& weights) {
  const QpVector& lambda = reduced_costs.getReducedCosts();
  const double t = runtime.settings.dual_feasibility_tolerance;
  int best = -1;
  double largest = 0.0;
  for (int c : basis.active_constraints) {
    const int r = basis.factor_position[c];
    if (r < 0) {
      std::printf("error\n");
      continue;
    }
    if (runtime.price_skip[c]) continue;
    const BasisStatus s = basis.status_of[c];
    const double l = lambda.values[r];
    const double score = l * l / weights[r];
    // The weight affects only the ranking; the tolerance test uses the multiplier in its
    // constraint's unit. Multipliers 3 with weight 9 and 2 with weight 1 score 1 and 4, so the
    // smaller one wins. On equal scores the earlier constraint stays.
    if (largest < score && std::fabs(l) * runtime.unit_of(c) > t) {
      if (s == BasisStatus::ActiveAtLowerBound && l < 0) {
        best = c;
        largest = score;
      } else if (s == BasisStatus::ActiveAtUpperBound && l > 0) {
        best = c;
        largest = score;
      }
    }
  }
  return best;
}

}  // namespace

// The violation is the multiplier in its constraint's unit: the largest one there, and none beyond
// the tolerance is an optimum.
int DantzigPricing::price(const QpVector&, const QpVector&) {
  const QpVector& lambda = reduced_costs.getReducedCosts();
  int best = -1;
  double largest = 0.0;
  for (int c : basis.active_constraints) {
    const int r = basis.factor_position[c];
    if (r < 0) {
      std::printf("error\n");
      continue;
    }
    if (runtime.price_skip[c]) continue;
    const BasisStatus s = basis.status_of[c];
    const double l = lambda.values[r] * runtime.unit_of(c);
    if (s == BasisStatus::ActiveAtLowerBound && -l > largest) {
      best = c;
      largest = -l;
    } else if (s == BasisStatus::ActiveAtUpperBound && l > largest) {
      best = c;
      largest = l;
    }
  }
  // One comparison after the loop suffices because largest is the maximum violation; a violation
  // equal to the tolerance still counts as optimal.
  return runtime.settings.dual_feasibility_tolerance >= largest ? -1 : best;
}

int DevexPricing::price(const QpVector&, const QpVector&) {
  return price_weighted(runtime, basis, reduced_costs, weights);
}

void DevexPricing::update_weights(const QpVector& aq, const QpVector&, int p, int) {
  const int r = basis.factor_position[p];
  // Saved before the loop, which overwrites weights[r] while later positions still need the old
  // value. With wr = 1 and ar = 0.5, position r gets 4, and a position with ai = 1 and weight 1
  // gets 5.
  const double wr = weights[r];
  const double ar = aq.values[r];
  const int n = static_cast<int>(weights.size());
  for (int i = 0; i < n; i++) {
    double w;
    if (i == r) {
      w = wr / (ar * ar);
    } else {
      const double ai = aq.values[i];
      w = (ai * ai) / (ar * ar) * wr * wr + weights[i];
    }
    // A weight grown past 1e7 restarts at 1, on its own, without resetting the others.
    weights[i] = w > 1e7 ? 1.0 : w;
  }
}

int SteepestEdgePricing::price(const QpVector&, const QpVector&) {
  return price_weighted(runtime, basis, reduced_costs, weights);
}

// Row i of the new B^-1 is row_i - (aq_i / aq_r) ep, so its squared norm needs row_i . ep, which is
// entry i of B^-1 ep.
void SteepestEdgePricing::update_weights(const QpVector& aq, const QpVector& ep, int p, int) {
  const int r = basis.factor_position[p];
  // This solve must use the basis from before the exchange, since the update expands the norms of
  // its old rows.
  const QpVector delta = basis.ftran(ep, false);
  const double sigma = ep.squared_norm();
  const double ar = aq.values[r];
  const int n = static_cast<int>(weights.size());
  for (int i = 0; i < n; i++) {
    if (i == r) continue;
    const double ratio = aq.values[i] / ar;
    weights[i] = weights[i] - 2 * ratio * delta.values[i] + ratio * ratio * sigma;
  }
  weights[r] = sigma / (ar * ar);
}

// Rebuilds the weights from their definition, the squared norm of each row of B^-1, at the cost of
// one btran per basis position.
void SteepestEdgePricing::recompute() {
  const int n = static_cast<int>(weights.size());
  QpVector unit(n), row(n);
  for (int i = 0; i < n; i++) {
    unit.clear_entries();
    unit.indices[0] = i;
    unit.values[i] = 1.0;
    unit.nonzero_count = 1;
    basis.btran(unit, row, false, -1);
    weights[i] = row.squared_norm();
  }
}

}  // namespace vavo
