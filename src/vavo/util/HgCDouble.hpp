#pragma once
// Double-double number: value = hi + lo, sums and products carried by error-free transformations.
// Needs a build without fused multiply-add contraction (the library is compiled so).
#include <cmath>

namespace vavo {

class HgCDouble {
 public:
  HgCDouble() = default;
  HgCDouble(double v) : hi(v), lo(0.0) {}  // NOLINT: implicit as a number
  HgCDouble(double h, double l) : hi(h), lo(l) {}

  explicit operator double() const { return hi + lo; }
  double value() const { return hi + lo; }

  HgCDouble& operator+=(double v) {
    double s, e;
    twoSum(s, e, hi, v);
    hi = s;
    lo += e;
    return *this;
  }
  HgCDouble& operator+=(const HgCDouble& v) {
    *this += v.hi;
    lo += v.lo;
    return *this;
  }
  HgCDouble& operator-=(double v) { return *this += -v; }
  HgCDouble& operator-=(const HgCDouble& v) { return *this += HgCDouble(-v.hi, -v.lo); }
  HgCDouble& operator*=(double v) {
    const double c = lo * v;
    double p, e;
    twoProduct(p, e, hi, v);
    hi = p;
    lo = e + c;
    renormalize();
    return *this;
  }
  // Long division: the first quotient's remainder is exact, so one correction term suffices.
  HgCDouble& operator/=(double v) {
    const double q1 = hi / v;
    HgCDouble r = *this;
    r -= HgCDouble(q1) * v;
    const double q2 = static_cast<double>(r) / v;
    hi = q1;
    lo = q2;
    renormalize();
    return *this;
  }
  HgCDouble& operator/=(const HgCDouble& v) {
    const double d = static_cast<double>(v);
    const double q1 = hi / d;
    HgCDouble r = *this;
    r -= v * q1;
    const double q2 = static_cast<double>(r) / d;
    hi = q1;
    lo = q2;
    renormalize();
    return *this;
  }
  HgCDouble operator-() const { return HgCDouble(-hi, -lo); }
  friend HgCDouble operator/(HgCDouble a, double b) { return a /= b; }
  friend HgCDouble operator/(HgCDouble a, const HgCDouble& b) { return a /= b; }
  friend HgCDouble operator+(HgCDouble a, double b) { return a += b; }
  friend HgCDouble operator+(HgCDouble a, const HgCDouble& b) { return a += b; }
  friend HgCDouble operator-(HgCDouble a, double b) { return a -= b; }
  friend HgCDouble operator-(HgCDouble a, const HgCDouble& b) { return a -= b; }
  friend HgCDouble operator*(HgCDouble a, double b) { return a *= b; }
  friend HgCDouble operator*(double b, HgCDouble a) { return a *= b; }

  void renormalize() {
    double s, e;
    fastTwoSum(s, e, hi, lo);
    hi = s;
    lo = e;
  }

  // s + e == a + b exactly.
  static void twoSum(double& s, double& e, double a, double b) {
    s = a + b;
    const double z = s - a;
    e = (a - (s - z)) + (b - z);
  }
  static void fastTwoSum(double& s, double& e, double a, double b) {
    s = a + b;
    e = b - (s - a);
    if (std::fabs(a) < std::fabs(b)) twoSum(s, e, a, b);
  }
  // p + e == a * b exactly (Dekker splitting; a contracted multiply-add would break it).
  static void split(double& h, double& l, double a) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    h = c - (c - a);
    l = a - h;
  }
  static void twoProduct(double& p, double& e, double a, double b) {
    p = a * b;
    double ah, al, bh, bl;
    split(ah, al, a);
    split(bh, bl, b);
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  }

  double hi = 0.0;
  double lo = 0.0;
};

}  // namespace vavo
