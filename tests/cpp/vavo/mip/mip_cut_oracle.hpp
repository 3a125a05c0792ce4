#pragma once
// The "holds for every feasible point" oracle of the cut tests: the integer part of a small MIP is
// enumerated; for a mixed model each integer assignment keeps an LP over its continuous part, which
// VAVO's LP solves to test feasibility and to maximise the left side of an inequality.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "vavo/mip/mip_test_util.hpp"
#include "vavo/solver/vavo_main.hpp"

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
    vavo::vavo_solver& s = *as.lp;
    s.changeColsCost(0, static_cast<int>(cont_.size()) - 1, cost.data());
    s.run();
    if (s.getModelStatus() != vavo::HgModelStatus::kOptimal) return INFINITY;
    return fixed - s.getInfo().objective_function_value;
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
  // The continuous values of the last maxLhs of assignment a.
  std::vector<double> lastContinuous(size_t a) const {
    return assignments_[a].lp ? assignments_[a].lp->getSolution().col_value : std::vector<double>();
  }
  const std::vector<int>& continuousColumns() const { return cont_; }

 private:
  struct Assignment {
    std::vector<double> x;
    double minObjective;
    std::shared_ptr<vavo::vavo_solver> lp;
    std::shared_ptr<vavo::vavo_solver> capped;  // with the objective row, made on first use
  };

  int contPos(int j) const {
    for (size_t k = 0; k < cont_.size(); ++k)
      if (cont_[k] == j) return static_cast<int>(k);
    return -1;
  }

  // The LP of the continuous part with the integer columns fixed, and the objective row when
  // capped (an extra row, last).
  vavo::HgLp reduced(const std::vector<double>& x, double cap) const {
    const bool withObjective = cap < INFINITY;
    DenseMip q;
    for (int j : cont_) {
      q.colLower.push_back(p_.colLower[j]);
      q.colUpper.push_back(p_.colUpper[j]);
      q.cost.push_back(p_.cost[j]);
      q.type.push_back(vavo::HgVarType::kContinuous);
    }
    for (size_t i = 0; i < p_.a.size(); ++i) {
      double fixed = 0;
      std::vector<double> row;
      for (size_t j = 0; j < p_.a[i].size(); ++j)
        if (p_.type[j] != vavo::HgVarType::kContinuous) fixed += p_.a[i][j] * x[j];
      for (int j : cont_) row.push_back(p_.a[i][j]);
      q.a.push_back(row);
      q.rowLower.push_back(p_.rowLower[i] - fixed);
      q.rowUpper.push_back(p_.rowUpper[i] - fixed);
    }
    if (withObjective) {
      double fixed = p_.offset;
      for (int j : ints_) fixed += p_.cost[j] * x[j];
      std::vector<double> row;
      for (int j : cont_) row.push_back(p_.cost[j]);
      q.a.push_back(row);
      q.rowLower.push_back(-INFINITY);
      q.rowUpper.push_back(cap - fixed);
    }
    return q.toLp();
  }

  bool holdsCapped(size_t a, const std::vector<int>& inds, const std::vector<double>& vals, double rhs, double cap,
                   double tol) {
    Assignment& as = assignments_[a];
    if (!as.capped) {
      as.capped = std::make_shared<vavo::vavo_solver>();
      quiet(*as.capped);
      as.capped->passModel(reduced(as.x, 0.0));
    }
    double fixed = 0, objFixed = p_.offset;
    std::vector<double> cost(cont_.size(), 0.0);
    for (int j : ints_) objFixed += p_.cost[j] * as.x[j];
    for (size_t k = 0; k < inds.size(); ++k) {
      const int j = inds[k];
      if (p_.type[j] == vavo::HgVarType::kContinuous)
        cost[contPos(j)] -= vals[k];
      else
        fixed += vals[k] * as.x[j];
    }
    vavo::vavo_solver& s = *as.capped;
    const int objRow = static_cast<int>(p_.a.size());
    s.changeRowBounds(objRow, -INFINITY, cap - objFixed);
    s.changeColsCost(0, static_cast<int>(cont_.size()) - 1, cost.data());
    s.run();
    if (s.getModelStatus() == vavo::HgModelStatus::kInfeasible) return true;
    if (s.getModelStatus() != vavo::HgModelStatus::kOptimal) return false;
    return fixed - s.getInfo().objective_function_value <= rhs + tol * std::max(1.0, std::fabs(rhs));
  }

  void visit(const std::vector<double>& x) {
    if (cont_.empty()) {
      if (violation(lp_, x) <= 1e-9) assignments_.push_back({x, objective(lp_, x), nullptr, nullptr});
      return;
    }
    auto s = std::make_shared<vavo::vavo_solver>();
    quiet(*s);
    s->passModel(reduced(x, INFINITY));
    s->run();
    if (s->getModelStatus() != vavo::HgModelStatus::kOptimal) return;
    double obj = p_.offset + s->getInfo().objective_function_value;
    for (int j : ints_) obj += p_.cost[j] * x[j];
    assignments_.push_back({x, obj, s, nullptr});
  }

  DenseMip p_;
  vavo::HgLp lp_;
  std::vector<int> ints_, cont_;
  std::vector<Assignment> assignments_;
  bool valid_ = false;
};

}  // namespace mip_test
