// Random small MIPs against brute force: every assignment of the integer columns (small domains) is
// tried, its continuous part solved by ULMO. VAVO must give the same verdict and the same optimum;
// its point is checked against the model itself.
#include <random>

#include "vavo/mip/mip_enumeration.hpp"

namespace {

using vavo::HgModelStatus;
using vavo::HgVarType;
using mip_test::Brute;
using mip_test::DenseMip;
using mip_test::Verdict;
using mip_test::bruteForce;

DenseMip randomMip(std::mt19937& rng) {
  std::uniform_int_distribution<int> coef(-5, 5), pct(0, 99);
  DenseMip p;
  const int nInt = 1 + static_cast<int>(rng() % 8);
  const int nCont = static_cast<int>(rng() % 4);
  const int n = nInt + nCont;
  const int m = 1 + static_cast<int>(rng() % 5);
  p.maximise = pct(rng) < 40;
  p.offset = pct(rng) < 20 ? coef(rng) : 0;
  int64_t combos = 1;
  for (int j = 0; j < n; ++j) {
    const bool integer = j < nInt;
    p.type.push_back(integer ? (pct(rng) < 15 ? HgVarType::kImplicitInteger : HgVarType::kInteger) : HgVarType::kContinuous);
    if (integer) {
      // Small domains, a few binary ones; the enumeration stays below a few thousand points.
      int lo = coef(rng) / 2, width = combos > 800 ? 1 : 1 + static_cast<int>(rng() % 3);
      if (pct(rng) < 30) lo = 0, width = 1;
      p.colLower.push_back(lo);
      p.colUpper.push_back(lo + width);
      combos *= width + 1;
      // Implied integers are only integral in a model whose rows force them: keep them integer.
      p.type.back() = HgVarType::kInteger;
    } else {
      const int k = pct(rng);
      const double lo = coef(rng);
      p.colLower.push_back(k < 15 ? -vavo::kHgInf : lo);
      p.colUpper.push_back(k >= 85 ? vavo::kHgInf : lo + 1 + rng() % 6);
    }
    p.cost.push_back(coef(rng));
  }
  std::vector<double> point(n);
  for (int j = 0; j < n; ++j) {
    const double l = p.colLower[j], u = p.colUpper[j];
    point[j] = std::isfinite(l) ? l + (std::isfinite(u) ? static_cast<int>(rng() % static_cast<unsigned>(u - l + 1)) : 1) : u;
    if (!std::isfinite(point[j])) point[j] = 0;
  }
  const bool feasibleByConstruction = pct(rng) < 75;
  for (int i = 0; i < m; ++i) {
    std::vector<double> row(n, 0.0);
    double act = 0;
    for (int j = 0; j < n; ++j) {
      if (pct(rng) < 60) row[j] = coef(rng);
      act += row[j] * point[j];
    }
    p.a.push_back(row);
    const int type = static_cast<int>(rng() % 5);  // <=, >=, =, ranged, free
    const double base = feasibleByConstruction ? act : coef(rng);
    double lo = -vavo::kHgInf, up = vavo::kHgInf;
    if (type == 0) up = base + rng() % 3;
    if (type == 1) lo = base - rng() % 3;
    if (type == 2) lo = up = base;
    if (type == 3) {
      lo = base - rng() % 3;
      up = base + rng() % 3;
    }
    p.rowLower.push_back(lo);
    p.rowUpper.push_back(up);
  }
  return p;
}

TEST(MipBruteForce, RandomSmallMipsAgreeWithEnumeration) {
  std::mt19937 rng(20240611);
  int counts[3] = {0, 0, 0};
  for (int t = 0; t < 400; ++t) {
    const DenseMip p = randomMip(rng);
    SCOPED_TRACE("mip " + std::to_string(t));
    const Brute brute = bruteForce(p);
    const vavo::HgLp lp = p.toLp();
    vavo::vavo_solver s;
    mip_test::quiet(s);
    if (t % 3 == 1) s.setOptionValue("presolve", "false");
    ASSERT_NE(s.passModel(lp), vavo::HgStatus::Error);
    s.run();
    const HgModelStatus status = s.getModelStatus();
    ++counts[static_cast<int>(brute.verdict)];
    switch (brute.verdict) {
      case Verdict::kInfeasible:
        EXPECT_EQ(status, HgModelStatus::kInfeasible);
        break;
      case Verdict::kUnbounded:
        EXPECT_TRUE(status == HgModelStatus::kUnbounded || status == HgModelStatus::kUnboundedOrInfeasible)
            << vavo::utilModelStatusToString(status);
        if (status == HgModelStatus::kUnbounded) EXPECT_TRUE(s.getSolution().value_valid);
        break;
      case Verdict::kOptimal: {
        ASSERT_EQ(status, HgModelStatus::kOptimal);
        const std::vector<double>& x = s.getSolution().col_value;
        EXPECT_LE(mip_test::violation(lp, x), 1e-6);
        EXPECT_NEAR(mip_test::objective(lp, x), brute.objective, 1e-6 * std::max(1.0, std::fabs(brute.objective)));
        break;
      }
    }
  }
  // The generator reaches every verdict.
  EXPECT_GT(counts[0], 100);
  EXPECT_GT(counts[1], 20);
  EXPECT_GT(counts[2], 5);
}

}  // namespace
