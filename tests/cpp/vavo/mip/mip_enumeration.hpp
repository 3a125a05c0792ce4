#pragma once
// The oracle of the MIP tests on small models: every assignment of the integer columns (finite, small
// domains) is tried, its continuous part solved by ULMO. The optimum in the model's own sense, or
// the verdict that there is none.
#include <cmath>

#include "ulmo/simplex_core.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace mip_test {

using vavo::HgVarType;

enum class Verdict { kOptimal, kInfeasible, kUnbounded };

struct Brute {
  Verdict verdict = Verdict::kInfeasible;
  double objective = 0;  // in the model's own sense
};

// The continuous part for fixed integer values: an LP over the continuous columns.
inline bool continuousPart(const DenseMip& p, const std::vector<int>& cont, const std::vector<double>& x, bool& unbounded,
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

inline Brute bruteForce(const DenseMip& p) {
  std::vector<int> ints, cont;
  for (size_t j = 0; j < p.type.size(); ++j) (p.type[j] == HgVarType::kContinuous ? cont : ints).push_back(static_cast<int>(j));
  // The integer values of each integer column's domain: fractional bounds are rounded inwards.
  std::vector<double> x(p.type.size(), 0.0), first(p.type.size(), 0.0), last(p.type.size(), 0.0);
  Brute best;
  for (int j : ints) {
    first[j] = std::ceil(p.colLower[j]);
    last[j] = std::floor(p.colUpper[j]);
    if (first[j] > last[j]) return best;
    x[j] = first[j];
  }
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
      if (x[j] < last[j]) {
        x[j] += 1;
        break;
      }
      x[j] = first[j];
    }
    if (k == ints.size()) break;
  }
  return best;
}

}  // namespace mip_test
