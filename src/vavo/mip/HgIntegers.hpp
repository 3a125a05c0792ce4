#pragma once
// Integrality helpers: double-double floor and ceiling, continued-fraction denominators and the
// scale that makes a list of numbers integral.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vavo/util/HgCDouble.hpp"

namespace vavo {

// Floor and ceiling of the exact value hi + lo; magnitudes of 2^52 and more are integral already.
inline HgCDouble hgFloor(const HgCDouble& x) {
  const double v = static_cast<double>(x);
  if (v > -1.0 && v < 0.0) return HgCDouble(-1.0);
  if (v >= 0.0 && v < 1.0) return HgCDouble(0.0);
  const double fhi = std::fabs(x.hi) < 0x1p52 ? std::floor(x.hi) : x.hi;
  const double rem = (x.hi - fhi) + x.lo;
  const double flo = std::fabs(rem) < 0x1p52 ? std::floor(rem) : rem;
  HgCDouble r(fhi);
  r += flo;
  return r;
}
inline HgCDouble hgCeil(const HgCDouble& x) { return -hgFloor(-x); }

class HgIntegers {
 public:
  // Smallest-error denominator q <= maxDenominator with x * q close to an integer (x >= 0).
  static int64_t denominator(double x, double eps, int64_t maxDenominator) {
    int64_t a = static_cast<int64_t>(x);
    int64_t p = a, q = 1, pp = 1, qq = 0;
    HgCDouble xi(x);
    HgCDouble f = xi - static_cast<double>(a);
    while (static_cast<double>(f) > eps) {
      xi = HgCDouble(1.0) / f;
      if (static_cast<double>(xi) > 9007199254740992.0) break;
      a = static_cast<int64_t>(static_cast<double>(xi));
      const int64_t t = q * a + qq;
      if (t > maxDenominator) break;
      qq = q;
      q = t;
      const int64_t np = p * a + pp;
      pp = p;
      p = np;
      f = xi - static_cast<double>(a);
    }
    const int64_t k = (maxDenominator - qq) / q;
    pp += k * p;
    qq += k * q;
    const double e0 = std::fabs(x - static_cast<double>(p) / static_cast<double>(q));
    const double e1 = std::fabs(x - static_cast<double>(pp) / static_cast<double>(qq));
    return e1 > e0 ? q : qq;
  }

  // A factor s with every values[i] * s within [n - deltaDown, n + deltaUp] of an integer n; 0 when
  // no such factor exists with denominators up to 1000 on top of the start scale; +infinity when
  // every scaled value rounds to zero.
  static double integralScale(const double* values, int count, double deltaDown, double deltaUp) {
    if (count <= 0) return 0.0;
    double m = values[0], M = values[0];
    for (int i = 1; i < count; ++i) {
      if (std::fabs(values[i]) < std::fabs(m)) m = values[i];
      if (std::fabs(values[i]) >= std::fabs(M)) M = values[i];
    }
    int s = 3;
    if (m < -deltaDown || m > deltaUp) {
      int e = 0;
      std::frexp(m, &e);
      s = 3 + std::max(-e, 0);
    }
    int E = 0;
    std::frexp(M, &E);
    E = std::min(E, 32);
    if (E + s > 32) s = 32 - E;
    // 75 * 2^s must stay within 64 bits (tolerances of the MIP never get near this).
    if (s > 56) return 0.0;
    uint64_t S = uint64_t{75} << s;
    uint64_t D = S;
    HgCDouble t, r, f;
    auto evaluate = [&](double v) {
      t = HgCDouble(static_cast<double>(D)) * v;
      r = hgFloor(t + deltaUp);
      f = t - r;
    };
    evaluate(values[0]);
    if (static_cast<double>(f) > deltaDown) {
      D *= static_cast<uint64_t>(denominator(static_cast<double>(f), deltaUp, 1000));
      evaluate(values[0]);
      if (static_cast<double>(f) > deltaDown) return 0.0;
    }
    uint64_t g = static_cast<uint64_t>(std::fabs(static_cast<double>(r)));
    for (int i = 1; i < count; ++i) {
      const double v = values[i];
      evaluate(v);
      if (static_cast<double>(f) > deltaDown) {
        const HgCDouble ts = HgCDouble(static_cast<double>(S)) * v;
        const HgCDouble fs = ts - hgFloor(ts);
        D *= static_cast<uint64_t>(denominator(static_cast<double>(fs), deltaUp, 1000));
        evaluate(v);
        if (static_cast<double>(f) > deltaDown) return 0.0;
      }
      if (g != 1) {
        g = gcd(g, static_cast<uint64_t>(std::llabs(static_cast<int64_t>(static_cast<double>(r)))));
        if (D > 4294967295ULL) {
          D /= g;
          if (S != 1) S /= gcd(g, S);
          g = 1;
        }
      }
    }
    return static_cast<double>(D) / static_cast<double>(g);
  }

  // The same for a vector; a scale that is not finite counts as none.
  static double integralScale(const std::vector<double>& values, double deltaDown, double deltaUp) {
    const double s = integralScale(values.data(), static_cast<int>(values.size()), deltaDown, deltaUp);
    return std::isfinite(s) ? s : 0.0;
  }

 private:
  static uint64_t gcd(uint64_t a, uint64_t b) {
    while (b != 0) {
      const uint64_t t = a % b;
      a = b;
      b = t;
    }
    return a;
  }
};

}  // namespace vavo
