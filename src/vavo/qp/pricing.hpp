#pragma once
// Pricing rules of the active-set loop: which active constraint to release, by the multipliers
// (reduced costs) of the working set. A constraint at its lower bound wants lambda >= 0, one at its
// upper bound lambda <= 0.
#include <vector>

#include "vavo/qp/basis1.hpp"
#include "vavo/qp/gradient.hpp"
#include "vavo/qp/qp_records.hpp"

namespace vavo {

// Largest violation.
class DantzigPricing : public Pricing {
 public:
  DantzigPricing(Runtime& rt, Basis& bas, ReducedCosts& rc) : runtime(rt), basis(bas), reduced_costs(rc) {}
  int price(const QpVector& x, const QpVector& gradient) override;
  void update_weights(const QpVector&, const QpVector&, int, int) override {}
  void recompute() override {}

  Runtime& runtime;
  Basis& basis;
  ReducedCosts& reduced_costs;
};

// Violation squared over a reference-framework weight per basis position.
class DevexPricing : public Pricing {
 public:
  DevexPricing(Runtime& rt, Basis& bas, ReducedCosts& rc)
      : runtime(rt), basis(bas), reduced_costs(rc), weights(rt.instance.variable_count, 1.0) {}
  int price(const QpVector& x, const QpVector& gradient) override;
  void update_weights(const QpVector& aq, const QpVector& ep, int p, int q) override;
  void recompute() override {}

  Runtime& runtime;
  Basis& basis;
  ReducedCosts& reduced_costs;
  std::vector<double> weights;
};

// Violation squared over ||B^-T e_r||^2, kept exact by the update.
class SteepestEdgePricing : public Pricing {
 public:
  SteepestEdgePricing(Runtime& rt, Basis& bas, ReducedCosts& rc)
      : runtime(rt), basis(bas), reduced_costs(rc), weights(rt.instance.variable_count, 1.0) {
    recompute();
  }
  int price(const QpVector& x, const QpVector& gradient) override;
  void update_weights(const QpVector& aq, const QpVector& ep, int p, int q) override;
  void recompute() override;

  Runtime& runtime;
  Basis& basis;
  ReducedCosts& reduced_costs;
  std::vector<double> weights;
};

}  // namespace vavo
