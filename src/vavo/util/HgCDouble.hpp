#pragma once
// Double-double number: value = hi + lo, sums and products carried by error-free transformations.
// Each operation leaves the pair its own steps produce (no extra renormalisation), so every user
// gets bit-identical results. Needs a build without fused multiply-add contraction (the library is
// compiled so).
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
    double s, e;
    twoSum(s, e, hi, v.hi);
    hi = s;
    lo = (lo + e) + v.lo;
    return *this;
  }
  HgCDouble& operator-=(double v) { return *this += -v; }
  HgCDouble& operator-=(const HgCDouble& v) { return *this += HgCDouble(-v.hi, -v.lo); }
  HgCDouble& operator*=(double v) {
    const double c = lo * v;
    twoProduct(hi, lo, hi, v);
    return *this += c;
  }
  // The cross term lo * v.hi goes in before hi * v.lo; lo * v.lo is below the precision kept.
  HgCDouble& operator*=(const HgCDouble& v) {
    const double c1 = hi * v.lo;
    const double c2 = lo * v.hi;
    twoProduct(hi, lo, hi, v.hi);
    *this += c2;
    return *this += c1;
  }
  // One correction step: the remainder of the plain quotient is formed in double-double and divided.
  HgCDouble& operator/=(double v) {
    const HgCDouble d(hi / v, lo / v);
    HgCDouble c = d * v;
    c -= *this;
    c = HgCDouble(c.hi / v, c.lo / v);
    *this = d;
    return *this -= c;
  }
  HgCDouble& operator/=(const HgCDouble& v) {
    const double w = v.hi + v.lo;
    const HgCDouble d(hi / w, lo / w);
    HgCDouble c = d * v;
    c -= *this;
    c = HgCDouble(c.hi / w, c.lo / w);
    *this = d;
    return *this -= c;
  }
  HgCDouble operator-() const { return HgCDouble(-hi, -lo); }
  friend HgCDouble operator/(HgCDouble a, double b) { return a /= b; }
  friend HgCDouble operator/(HgCDouble a, const HgCDouble& b) { return a /= b; }
  friend HgCDouble operator+(HgCDouble a, double b) { return a += b; }
  friend HgCDouble operator+(double a, const HgCDouble& b) { return HgCDouble(a) += b; }
  friend HgCDouble operator+(HgCDouble a, const HgCDouble& b) { return a += b; }
  friend HgCDouble operator-(HgCDouble a, double b) { return a -= b; }
  friend HgCDouble operator-(double a, const HgCDouble& b) { return HgCDouble(a) -= b; }
  friend HgCDouble operator-(HgCDouble a, const HgCDouble& b) { return a -= b; }
  friend HgCDouble operator*(HgCDouble a, double b) { return a *= b; }
  friend HgCDouble operator*(double b, HgCDouble a) { return a *= b; }
  friend HgCDouble operator*(HgCDouble a, const HgCDouble& b) { return a *= b; }

  // Comparisons and magnitudes go by the double value.
  friend bool operator<(const HgCDouble& a, const HgCDouble& b) { return a.value() < b.value(); }
  friend bool operator<=(const HgCDouble& a, const HgCDouble& b) { return a.value() <= b.value(); }
  friend bool operator>(const HgCDouble& a, const HgCDouble& b) { return a.value() > b.value(); }
  friend bool operator>=(const HgCDouble& a, const HgCDouble& b) { return a.value() >= b.value(); }
  friend bool operator==(const HgCDouble& a, const HgCDouble& b) { return a.value() == b.value(); }
  friend bool operator<(const HgCDouble& a, double b) { return a.value() < b; }
  friend bool operator<=(const HgCDouble& a, double b) { return a.value() <= b; }
  friend bool operator>(const HgCDouble& a, double b) { return a.value() > b; }
  friend bool operator>=(const HgCDouble& a, double b) { return a.value() >= b; }
  friend bool operator==(const HgCDouble& a, double b) { return a.value() == b; }
  friend bool operator<(double a, const HgCDouble& b) { return a < b.value(); }
  friend bool operator<=(double a, const HgCDouble& b) { return a <= b.value(); }
  friend bool operator>(double a, const HgCDouble& b) { return a > b.value(); }
  friend bool operator>=(double a, const HgCDouble& b) { return a >= b.value(); }
  friend HgCDouble abs(const HgCDouble& x) { return x.value() < 0 ? -x : x; }

  // The double floor of hi + lo can round up to an integer x does not reach; the floor of the
  // remainder (then -1) corrects it.
  friend HgCDouble floor(const HgCDouble& x) {
    const double f = x.value();
    if (f > -1 && f < 0) return HgCDouble(-1.0, 0.0);
    if (f >= 0 && f < 1) return HgCDouble(0.0, 0.0);
    const double f1 = std::floor(f);
    const double f2 = std::floor((x - f1).value());
    HgCDouble r;
    twoSum(r.hi, r.lo, f1, f2);
    return r;
  }
  friend HgCDouble ceil(const HgCDouble& x) {
    const double f = x.value();
    if (f > -1 && f < 0) return HgCDouble(0.0, 0.0);
    if (f >= 0 && f < 1) return HgCDouble(f == 0 ? 0.0 : 1.0, 0.0);
    const double c1 = std::ceil(f);
    const double c2 = std::ceil((x - c1).value());
    HgCDouble r;
    twoSum(r.hi, r.lo, c1, c2);
    return r;
  }
  // One Newton step from the double root.
  friend HgCDouble sqrt(const HgCDouble& x) {
    const double s = std::sqrt(x.value());
    if (s == 0) return HgCDouble(0.0, 0.0);
    HgCDouble r = x / s;
    r += s;
    return HgCDouble(r.hi * 0.5, r.lo * 0.5);
  }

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
    const double q = a * b;
    double ah, al, bh, bl;
    split(ah, al, a);
    split(bh, bl, b);
    e = al * bl - (((q - ah * bh) - al * bh) - ah * bl);
    p = q;
  }

  double hi = 0.0;
  double lo = 0.0;
};

}  // namespace vavo
