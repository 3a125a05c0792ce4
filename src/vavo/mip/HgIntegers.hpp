#pragma once
// Integral scaling of a list of numbers by continued fractions.
#include <cmath>
#include <cstdint>
#include <vector>

namespace vavo {

class HgIntegers {
 public:
  // Smallest denominator q <= maxDen with q*x within tol of an integer, or 0.
  static int64_t denominator(double x, double tol, int64_t maxDen) {
    x = std::fabs(x);
    double a = x;
    int64_t k0 = 0, k1 = 1;  // k_{n-1}, k_{n-2}
    for (int it = 0; it < 64; ++it) {
      const double ai = std::floor(a);
      if (ai > static_cast<double>(maxDen)) return 0;
      const int64_t k = static_cast<int64_t>(ai) * k0 + k1;
      if (k > maxDen) return 0;
      if (k > 0) {
        const double r = static_cast<double>(k) * x;
        if (std::fabs(r - std::round(r)) <= tol) return k;
      }
      k1 = k0;
      k0 = k;
      const double frac = a - ai;
      if (frac < 1e-14) return 0;
      a = 1.0 / frac;
    }
    return 0;
  }

  // A positive scale s with every value times s within [n - deltaUp, n + deltaDown] of an integer n
  // (deltaDown: how far a product may be rounded down, deltaUp: up), or 0 when none is found (also
  // for an empty list or one of zeros only).
  static double integralScale(const std::vector<double>& values, double deltaDown, double deltaUp) {
    double minAbs = INFINITY;
    for (double v : values)
      if (v != 0.0) minAbs = std::min(minAbs, std::fabs(v));
    if (!std::isfinite(minAbs)) return 0.0;
    const double tol = std::min(deltaDown, deltaUp);
    double scale = 1.0 / minAbs;
    for (int pass = 0; pass < 2; ++pass) {
      bool changed = false;
      for (double v : values) {
        const double r = v * scale;
        if (std::fabs(r - std::round(r)) <= tol) continue;
        const int64_t q = denominator(r, tol, 1000000);
        if (q == 0) return 0.0;
        scale *= static_cast<double>(q);
        changed = true;
        if (scale > 1e9) return 0.0;
      }
      if (!changed) break;
    }
    for (double v : values) {
      const double r = v * scale;
      const double diff = r - std::round(r);
      if (diff > deltaDown || -diff > deltaUp) return 0.0;
    }
    return scale;
  }
};

}  // namespace vavo
