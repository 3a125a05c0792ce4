// Random small MIPs against brute force: every assignment of the integer columns (small domains) is
// tried, its continuous part solved by ULMO. VAVO must give the same verdict and the same optimum;
// its point is checked against the model itself. Semi-continuous and semi-integer columns are
// enumerated off (at zero) and on (within their bounds).
#include <random>

#include "vavo/mip/mip_enumeration.hpp"

namespace vavo_mip_mip_brute_force_test {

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

// The model's status from the solver object, presolve off for every third model.
HgModelStatus solved(vavo::vavo_solver& s, const vavo::HgLp& lp, int t) {
  mip_test::quiet(s);
  if (t % 3 == 1) s.setOptionValue("presolve", "false");
  EXPECT_NE(s.passModel(lp), vavo::HgStatus::Error);
  s.run();
  return s.getModelStatus();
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
    const HgModelStatus status = solved(s, lp, t);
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

// The oracle of a model with semi columns: each one off (fixed at zero) or on (within its bounds, a
// semi-integer one integer), the best of the plain models.
Brute semiBruteForce(const DenseMip& p) {
  size_t j = 0;
  while (j < p.type.size() && p.type[j] != HgVarType::kSemiContinuous && p.type[j] != HgVarType::kSemiInteger) ++j;
  if (j == p.type.size()) return bruteForce(p);
  DenseMip off = p, on = p;
  on.type[j] = off.type[j] = p.type[j] == HgVarType::kSemiInteger ? HgVarType::kInteger : HgVarType::kContinuous;
  off.colLower[j] = off.colUpper[j] = 0;
  const Brute a = semiBruteForce(off), b = semiBruteForce(on);
  if (a.verdict == Verdict::kUnbounded || b.verdict != Verdict::kOptimal) return a.verdict == Verdict::kInfeasible ? b : a;
  if (a.verdict != Verdict::kOptimal) return b;
  return (p.maximise ? a.objective >= b.objective : a.objective <= b.objective) ? a : b;
}

TEST(MipBruteForce, SemiVariableModelsAgreeWithEnumeration) {
  std::mt19937 rng(20261228);
  int counts[3] = {0, 0, 0};
  for (int t = 0; t < 150; ++t) {
    DenseMip p = randomMip(rng);
    // One or two columns become semi: a continuous one semi-continuous, an integer one semi-integer.
    for (int k = 0, semis = 1 + t % 2; k < semis; ++k) {
      const size_t j = rng() % p.type.size();
      const bool integer = p.type[j] == HgVarType::kInteger;
      p.type[j] = integer ? HgVarType::kSemiInteger : HgVarType::kSemiContinuous;
      p.colLower[j] = 1 + rng() % 3 + (integer ? 0.0 : 0.5 * (rng() % 2));
      p.colUpper[j] = p.colLower[j] + 1 + rng() % 3;
    }
    SCOPED_TRACE("mip " + std::to_string(t));
    const Brute brute = semiBruteForce(p);
    const vavo::HgLp lp = p.toLp();
    vavo::vavo_solver s;
    const HgModelStatus status = solved(s, lp, t);
    ++counts[static_cast<int>(brute.verdict)];
    if (brute.verdict == Verdict::kInfeasible) {
      EXPECT_EQ(status, HgModelStatus::kInfeasible) << vavo::utilModelStatusToString(status);
    } else if (brute.verdict == Verdict::kUnbounded) {
      EXPECT_TRUE(status == HgModelStatus::kUnbounded || status == HgModelStatus::kUnboundedOrInfeasible)
          << vavo::utilModelStatusToString(status);
    } else {
      ASSERT_EQ(status, HgModelStatus::kOptimal) << vavo::utilModelStatusToString(status);
      const std::vector<double>& x = s.getSolution().col_value;
      ASSERT_EQ(x.size(), p.type.size());
      // The point against the plain model its semi columns pick: off at zero, else on.
      vavo::HgLp picked = lp;
      for (size_t j = 0; j < p.type.size(); ++j) {
        if (p.type[j] != HgVarType::kSemiContinuous && p.type[j] != HgVarType::kSemiInteger) continue;
        picked.integrality_[j] = p.type[j] == HgVarType::kSemiInteger ? HgVarType::kInteger : HgVarType::kContinuous;
        if (std::fabs(x[j]) <= 1e-9) picked.col_lower_[j] = picked.col_upper_[j] = 0;
      }
      EXPECT_LE(mip_test::violationBeyondRounding(picked, x), 1e-6);
      EXPECT_NEAR(mip_test::objective(lp, x), brute.objective, 1e-6 * std::max(1.0, std::fabs(brute.objective)));
    }
  }
  EXPECT_GT(counts[0], 30);
  EXPECT_GT(counts[1], 10);
}

}  // namespace

}  // namespace vavo_mip_mip_brute_force_test
