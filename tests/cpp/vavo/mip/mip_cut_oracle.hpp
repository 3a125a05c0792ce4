#pragma once
// The "holds for every feasible point" oracle of the cut tests: the integer part of a small MIP is
// enumerated; for a mixed model each integer assignment keeps an LP over its continuous part, which
// ULMO (not the LP engine under test) solves to test feasibility and to maximise the left side of an
// inequality.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ulmo/simplex_core.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace mip_test {

class FeasiblePoints {
 public:
  // maxAssignments bounds the enumeration (a larger integer box leaves the oracle empty: valid()).
  explicit FeasiblePoints(const DenseMip& p, long maxAssignments = 4096) : p_(p), lp_(p.toLp()) {
    const int n = static_cast<int>(p.cost.size());
    long box = 1;
    for (int j = 0; j < n; ++j) {
      if (p.type[j] == vavo::HgVarType::kContinuous) {
        cont_.push_back(j);
        continue;
      }
      ints_.push_back(j);
      box *= static_cast<long>(p.colUpper[j] - p.colLower[j] + 1);
      if (box > maxAssignments) return;
    }
    valid_ = true;
    std::vector<double> x(n, 0.0);
    for (int j : ints_) x[j] = p.colLower[j];
    for (;;) {
      visit(x);
      size_t k = 0;
      for (; k < ints_.size(); ++k) {
        const int j = ints_[k];
        if (x[j] < p.colUpper[j]) {
          x[j] += 1;
          break;
        }
        x[j] = p.colLower[j];
      }
      if (k == ints_.size()) break;
    }
  }

  bool valid() const { return valid_; }
  bool empty() const { return assignments_.empty(); }
  size_t size() const { return assignments_.size(); }
  bool mixed() const { return !cont_.empty(); }

  // The largest value of sum vals[k] x[inds[k]] over the feasible points of assignment a (a point
  // of the model in the pure case).
  double maxLhs(size_t a, const std::vector<int>& inds, const std::vector<double>& vals) {
    const Assignment& as = assignments_[a];
    double fixed = 0;
    std::vector<double> cost(cont_.size(), 0.0);
    for (size_t k = 0; k < inds.size(); ++k) {
      const int j = inds[k];
      if (p_.type[j] == vavo::HgVarType::kContinuous)
        cost[contPos(j)] -= vals[k];
      else
        fixed += vals[k] * as.x[j];
    }
    if (cont_.empty()) return fixed;
    zr::ulmo::lp_problem lp = as.lp;
    lp.cost = cost;
    const zr::ulmo::simplex_result r = solve(lp);
    if (r.outcome != zr::ulmo::simplex_outcome::optimal) return INFINITY;
    return fixed - r.objective;
  }

  // Whether sum vals x <= rhs holds (within tol) for every feasible point with objective <= cap
  // (a minimisation model).
  bool holds(const std::vector<int>& inds, const std::vector<double>& vals, double rhs, double cap = INFINITY,
             double tol = 1e-6) {
    for (size_t a = 0; a < assignments_.size(); ++a) {
      if (assignments_[a].minObjective > cap + 1e-9) continue;
      if (cap < INFINITY && mixed()) {
        // The objective cap is one more row of the continuous part.
        if (!holdsCapped(a, inds, vals, rhs, cap, tol)) return false;
        continue;
      }
      if (maxLhs(a, inds, vals) > rhs + tol * std::max(1.0, std::fabs(rhs))) return false;
    }
    return true;
  }

  // The integer values of assignment a (continuous entries 0) and its smallest objective.
  const std::vector<double>& integerPart(size_t a) const { return assignments_[a].x; }
  double minObjective(size_t a) const { return assignments_[a].minObjective; }
  double optimum() const {
    double best = INFINITY;
    for (const auto& as : assignments_) best = std::min(best, as.minObjective);
    return best;
  }
  const std::vector<int>& integerColumns() const { return ints_; }
  const std::vector<int>& continuousColumns() const { return cont_; }

 private:
  struct Assignment {
    std::vector<double> x;
    double minObjective;
    zr::ulmo::lp_problem lp;  // the continuous part (no columns for a pure model)
  };

  static zr::ulmo::simplex_result solve(const zr::ulmo::lp_problem& lp) {
    zr::ulmo::simplex_options options;
    options.show_progress = false;
    return zr::ulmo::solve_lp(lp, options);
  }

  int contPos(int j) const {
    for (size_t k = 0; k < cont_.size(); ++k)
      if (cont_[k] == j) return static_cast<int>(k);
    return -1;
  }

  // The LP of the continuous part with the integer columns fixed (costs those of the model), and
  // the objective row when capped (an extra row, last).
  zr::ulmo::lp_problem reduced(const std::vector<double>& x, double cap) const {
    const bool withObjective = cap < INFINITY;
    const int m = static_cast<int>(p_.a.size());
    zr::ulmo::lp_problem lp;
    lp.rows = m + (withObjective ? 1 : 0);
    lp.cols = static_cast<int32_t>(cont_.size());
    lp.a.rows = lp.rows;
    lp.a.cols = lp.cols;
    lp.a.start.push_back(0);
    for (int j : cont_) {
      for (int i = 0; i < m; ++i)
        if (p_.a[i][j] != 0) {
          lp.a.index.push_back(i);
          lp.a.value.push_back(p_.a[i][j]);
        }
      if (withObjective && p_.cost[j] != 0) {
        lp.a.index.push_back(m);
        lp.a.value.push_back(p_.cost[j]);
      }
      lp.a.start.push_back(static_cast<int32_t>(lp.a.index.size()));
      lp.cost.push_back(p_.cost[j]);
      lp.col_lower.push_back(p_.colLower[j]);
      lp.col_upper.push_back(p_.colUpper[j]);
    }
    for (int i = 0; i < m; ++i) {
      double fixed = 0;
      for (size_t j = 0; j < p_.a[i].size(); ++j)
        if (p_.type[j] != vavo::HgVarType::kContinuous) fixed += p_.a[i][j] * x[j];
      lp.row_lower.push_back(p_.rowLower[i] - fixed);
      lp.row_upper.push_back(p_.rowUpper[i] - fixed);
    }
    if (withObjective) {
      double fixed = p_.offset;
      for (int j : ints_) fixed += p_.cost[j] * x[j];
      lp.row_lower.push_back(-INFINITY);
      lp.row_upper.push_back(cap - fixed);
    }
    return lp;
  }

  bool holdsCapped(size_t a, const std::vector<int>& inds, const std::vector<double>& vals, double rhs, double cap,
                   double tol) {
    const Assignment& as = assignments_[a];
    double fixed = 0;
    std::vector<double> cost(cont_.size(), 0.0);
    for (size_t k = 0; k < inds.size(); ++k) {
      const int j = inds[k];
      if (p_.type[j] == vavo::HgVarType::kContinuous)
        cost[contPos(j)] -= vals[k];
      else
        fixed += vals[k] * as.x[j];
    }
    zr::ulmo::lp_problem lp = reduced(as.x, cap);
    lp.cost = cost;
    const zr::ulmo::simplex_result r = solve(lp);
    if (r.outcome == zr::ulmo::simplex_outcome::infeasible) return true;
    if (r.outcome != zr::ulmo::simplex_outcome::optimal) return false;
    return fixed - r.objective <= rhs + tol * std::max(1.0, std::fabs(rhs));
  }

  void visit(const std::vector<double>& x) {
    if (cont_.empty()) {
      if (violation(lp_, x) <= 1e-9) assignments_.push_back({x, objective(lp_, x), {}});
      return;
    }
    zr::ulmo::lp_problem lp = reduced(x, INFINITY);
    const zr::ulmo::simplex_result r = solve(lp);
    // An unbounded continuous part is feasible too, with no smallest objective.
    if (r.outcome == zr::ulmo::simplex_outcome::unbounded) {
      assignments_.push_back({x, -INFINITY, std::move(lp)});
      return;
    }
    if (r.outcome != zr::ulmo::simplex_outcome::optimal) return;
    double obj = p_.offset + r.objective;
    for (int j : ints_) obj += p_.cost[j] * x[j];
    assignments_.push_back({x, obj, std::move(lp)});
  }

  DenseMip p_;
  vavo::HgLp lp_;
  std::vector<int> ints_, cont_;
  std::vector<Assignment> assignments_;
  bool valid_ = false;
};

}  // namespace mip_test
