// Random small MIPs against brute force: every assignment of the integer columns (small domains) is
// tried, its continuous part solved by ULMO. VAVO must give the same verdict and the same optimum;
// its point is checked against the model itself.
#include <random>

#include "lp/ulmo/simplex_core.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace {

using vavo::HgModelStatus;
using vavo::HgVarType;
using mip_test::DenseMip;

enum class Verdict { kOptimal, kInfeasible, kUnbounded };

struct Brute {
  Verdict verdict = Verdict::kInfeasible;
  double objective = 0;  // in the model's own sense
};

// The continuous part for fixed integer values: an LP over the continuous columns.
bool continuousPart(const DenseMip& p, const std::vector<int>& cont, const std::vector<double>& x, bool& unbounded,
                    double& value) {
  const int m = static_cast<int>(p.a.size());
  const double sense = p.maximise ? -1.0 : 1.0;
  std::vector<double> fixedActivity(m, 0.0);
  double fixedObj = p.offset;
  for (size_t j = 0; j < x.size(); ++j) {
    if (p.type[j] == HgVarType::kContinuous) continue;
    fixedObj += p.cost[j] * x[j];
    for (int i = 0; i < m; ++i) fixedActivity[i] += p.a[i][j] * x[j];
  }
  unbounded = false;
  if (cont.empty()) {
    for (int i = 0; i < m; ++i)
      if (fixedActivity[i] < p.rowLower[i] - 1e-9 || fixedActivity[i] > p.rowUpper[i] + 1e-9) return false;
    value = fixedObj;
    return true;
  }
  zr::ulmo::lp_problem lp;
  lp.rows = m;
  lp.cols = static_cast<int32_t>(cont.size());
  lp.a.rows = m;
  lp.a.cols = lp.cols;
  lp.a.start.push_back(0);
  for (int j : cont) {
    for (int i = 0; i < m; ++i)
      if (p.a[i][j] != 0) {
        lp.a.index.push_back(i);
        lp.a.value.push_back(p.a[i][j]);
      }
    lp.a.start.push_back(static_cast<int32_t>(lp.a.index.size()));
    lp.cost.push_back(sense * p.cost[j]);
    lp.col_lower.push_back(p.colLower[j]);
    lp.col_upper.push_back(p.colUpper[j]);
  }
  for (int i = 0; i < m; ++i) {
    lp.row_lower.push_back(p.rowLower[i] - fixedActivity[i]);
    lp.row_upper.push_back(p.rowUpper[i] - fixedActivity[i]);
  }
  zr::ulmo::simplex_options options;
  options.show_progress = false;
  const zr::ulmo::simplex_result r = zr::ulmo::solve_lp(lp, options);
  if (r.outcome == zr::ulmo::simplex_outcome::infeasible) return false;
  if (r.outcome == zr::ulmo::simplex_outcome::unbounded) {
    unbounded = true;
    return true;
  }
  EXPECT_EQ(r.outcome, zr::ulmo::simplex_outcome::optimal);
  value = fixedObj + sense * r.objective;
  return true;
}

Brute bruteForce(const DenseMip& p) {
  std::vector<int> ints, cont;
  for (size_t j = 0; j < p.type.size(); ++j) (p.type[j] == HgVarType::kContinuous ? cont : ints).push_back(static_cast<int>(j));
  std::vector<double> x(p.type.size(), 0.0);
  for (int j : ints) x[j] = p.colLower[j];
  Brute best;
  for (;;) {
    bool unbounded = false;
    double value = 0;
    if (continuousPart(p, cont, x, unbounded, value)) {
      if (unbounded) {
        best.verdict = Verdict::kUnbounded;
        return best;
      }
      const bool better = p.maximise ? value > best.objective : value < best.objective;
      if (best.verdict == Verdict::kInfeasible || better) {
        best.verdict = Verdict::kOptimal;
        best.objective = value;
      }
    }
    size_t k = 0;
    for (; k < ints.size(); ++k) {
      const int j = ints[k];
      if (x[j] < p.colUpper[j]) {
        x[j] += 1;
        break;
      }
      x[j] = p.colLower[j];
    }
    if (k == ints.size()) break;
  }
  return best;
}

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
