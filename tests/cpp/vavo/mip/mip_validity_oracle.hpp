#pragma once
// The oracle "holds for every feasible point" of small MIPs (a handful of binaries or small
// integers, at most a few continuous columns): every assignment of the integer columns is
// enumerated, and for mixed models the continuous part of each assignment is an LP that ULMO
// solves. A derived constraint (a cut, a clique, a variable bound, a conflict, a fixing or a
// substitution) is valid exactly when no feasible point violates it:
//
//   mip_validity::FeasiblePoints points(lp);              // lp: a vavo::HgLp with integrality
//   points.count();                                       // feasible integer assignments
//   points.maxActivity(inds, vals);                       // max of sum vals[k] x[inds[k]]
//   points.holdsLe(inds, vals, rhs);                      // sum vals x <= rhs + tol everywhere
//   points.holdsEq(inds, vals, rhs);                      // sum vals x == rhs everywhere
//   points.someInBox(lower, upper);                       // a feasible point inside the box
//   points.optimum();                                     // the optimum (model's sense), or none
//
// The integer part of an assignment is exact; the LP is solved with ULMO's tolerances, so checks
// take an absolute tolerance (default 1e-6, scaled by the largest coefficient).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "ulmo/simplex_core.hpp"
#include "vavo/lp_data/HgLp.hpp"

namespace mip_validity {

class FeasiblePoints {
 public:
  // maxAssignments guards against a model that is not small: the enumeration stops (and
  // enumerated() is false) once it has looked at that many integer assignments.
  explicit FeasiblePoints(const vavo::HgLp& lp, long maxAssignments = 1L << 16) : lp_(lp) {
    const int n = lp.num_col_;
    columnRows_.assign(n, {});
    for (int j = 0; j < n; ++j)
      for (int k = lp.a_matrix_.start_[j]; k < lp.a_matrix_.start_[j + 1]; ++k)
        columnRows_[j].push_back({lp.a_matrix_.index_[k], lp.a_matrix_.value_[k]});
    for (int j = 0; j < n; ++j) {
      const bool integer = !lp.integrality_.empty() && lp.integrality_[j] != vavo::HgVarType::kContinuous;
      (integer ? ints_ : cont_).push_back(j);
    }
    std::vector<double> x(n, 0.0);
    for (int j : ints_) {
      const double l = std::ceil(lp.col_lower_[j] - 1e-9), u = std::floor(lp.col_upper_[j] + 1e-9);
      if (!std::isfinite(l) || !std::isfinite(u)) {
        enumerated_ = false;
        return;
      }
      if (l > u) return;  // no integer value: no feasible point
      x[j] = l;
    }
    long seen = 0;
    for (;;) {
      if (++seen > maxAssignments) {
        enumerated_ = false;
        return;
      }
      if (continuousFeasible(x)) points_.push_back(x);
      size_t k = 0;
      for (; k < ints_.size(); ++k) {
        const int j = ints_[k];
        if (x[j] + 1 <= std::floor(lp.col_upper_[j] + 1e-9)) {
          x[j] += 1;
          break;
        }
        x[j] = std::ceil(lp.col_lower_[j] - 1e-9);
      }
      if (k == ints_.size()) break;
    }
  }

  bool enumerated() const { return enumerated_; }
  size_t count() const { return points_.size(); }
  // The feasible integer assignments (continuous columns left at 0).
  const std::vector<std::vector<double>>& assignments() const { return points_; }

  // Largest value of sum vals[k] x[inds[k]] over all feasible points; -inf without any, +inf when
  // the continuous part is unbounded in that direction.
  double maxActivity(const std::vector<int>& inds, const std::vector<double>& vals) const {
    std::vector<double> contCoef(lp_.num_col_, 0.0);
    bool anyContinuous = false;
    for (size_t k = 0; k < inds.size(); ++k)
      if (isContinuous(inds[k])) {
        contCoef[inds[k]] += vals[k];
        anyContinuous = true;
      }
    // One continuous column: its extreme per point, kept for later checks.
    int single = -1, numContinuous = 0;
    for (size_t k = 0; k < cont_.size(); ++k)
      if (contCoef[cont_[k]] != 0.0) single = static_cast<int>(k), ++numContinuous;
    double best = -kInf;
    for (size_t pnt = 0; pnt < points_.size(); ++pnt) {
      const std::vector<double>& x = points_[pnt];
      double v = 0;
      for (size_t k = 0; k < inds.size(); ++k)
        if (!isContinuous(inds[k])) v += vals[k] * x[inds[k]];
      if (numContinuous == 1) {
        const double a = contCoef[cont_[single]];
        const double e = a > 0 ? extreme(pnt, single).first : extreme(pnt, single).second;
        if (std::isinf(e)) return kInf;
        v += a * e;
      } else if (anyContinuous) {
        const double c = maximiseContinuous(x, contCoef);
        if (c == kInf) return kInf;
        v += c;
      }
      best = std::max(best, v);
    }
    return best;
  }

  bool holdsLe(const std::vector<int>& inds, const std::vector<double>& vals, double rhs, double tol = 1e-6) const {
    double scale = 1.0;
    for (double v : vals) scale = std::max(scale, std::fabs(v));
    return maxActivity(inds, vals) <= rhs + tol * scale;
  }

  bool holdsEq(const std::vector<int>& inds, const std::vector<double>& vals, double rhs, double tol = 1e-6) const {
    std::vector<double> neg(vals);
    for (double& v : neg) v = -v;
    return holdsLe(inds, vals, rhs, tol) && holdsLe(inds, neg, -rhs, tol);
  }

  // Whether a feasible point lies in the box [lower, upper] (a conflict holds when none does).
  bool someInBox(const std::vector<double>& lower, const std::vector<double>& upper) const {
    for (const std::vector<double>& x : points_) {
      bool inside = true;
      for (int j : ints_)
        if (x[j] < lower[j] - 1e-9 || x[j] > upper[j] + 1e-9) inside = false;
      if (!inside) continue;
      if (cont_.empty() || continuousFeasible(x, &lower, &upper)) return true;
    }
    return false;
  }

  // The optimum in the model's own sense (with its offset), or none when no point is feasible;
  // +-inf when the continuous part is unbounded.
  std::optional<double> optimum() const {
    if (points_.empty()) return std::nullopt;
    const double sense = lp_.sense_ == vavo::ObjSense::kMaximize ? 1.0 : -1.0;
    std::vector<int> inds;
    std::vector<double> vals;
    for (int j = 0; j < lp_.num_col_; ++j) {
      inds.push_back(j);
      vals.push_back(sense * lp_.col_cost_[j]);
    }
    return sense * maxActivity(inds, vals) + lp_.offset_;
  }

 private:
  static constexpr double kInf = std::numeric_limits<double>::infinity();

  bool isContinuous(int j) const {
    return lp_.integrality_.empty() || lp_.integrality_[j] == vavo::HgVarType::kContinuous;
  }

  // The LP over the continuous columns with the integer part fixed at x (and the continuous
  // bounds optionally narrowed to a box).
  zr::ulmo::lp_problem continuousLp(const std::vector<double>& x, const std::vector<double>* lower,
                                    const std::vector<double>* upper) const {
    const int m = lp_.num_row_;
    std::vector<double> fixed(m, 0.0);
    for (int j : ints_)
      for (const auto& [i, a] : columnRows_[j]) fixed[i] += a * x[j];
    zr::ulmo::lp_problem p;
    p.rows = m;
    p.cols = static_cast<int32_t>(cont_.size());
    p.a.rows = m;
    p.a.cols = p.cols;
    p.a.start.push_back(0);
    for (int j : cont_) {
      for (const auto& [i, a] : columnRows_[j]) {
        p.a.index.push_back(i);
        p.a.value.push_back(a);
      }
      p.a.start.push_back(static_cast<int32_t>(p.a.index.size()));
      p.cost.push_back(0.0);
      p.col_lower.push_back(lower ? std::max(lp_.col_lower_[j], (*lower)[j]) : lp_.col_lower_[j]);
      p.col_upper.push_back(upper ? std::min(lp_.col_upper_[j], (*upper)[j]) : lp_.col_upper_[j]);
    }
    for (int i = 0; i < m; ++i) {
      p.row_lower.push_back(lp_.row_lower_[i] - fixed[i]);
      p.row_upper.push_back(lp_.row_upper_[i] - fixed[i]);
    }
    return p;
  }

  bool continuousFeasible(const std::vector<double>& x, const std::vector<double>* lower = nullptr,
                          const std::vector<double>* upper = nullptr) const {
    if (cont_.empty()) {
      std::vector<double> act(lp_.num_row_, 0.0);
      for (int j : ints_)
        for (const auto& [i, a] : columnRows_[j]) act[i] += a * x[j];
      for (int i = 0; i < lp_.num_row_; ++i)
        if (act[i] < lp_.row_lower_[i] - 1e-9 || act[i] > lp_.row_upper_[i] + 1e-9) return false;
      return true;
    }
    const zr::ulmo::lp_problem p = continuousLp(x, lower, upper);
    for (int k = 0; k < p.cols; ++k)
      if (p.col_lower[k] > p.col_upper[k] + 1e-9) return false;
    return solve(p).outcome != zr::ulmo::simplex_outcome::infeasible;
  }

  // max sum coef[j] x[j] over the continuous part of one feasible assignment.
  double maximiseContinuous(const std::vector<double>& x, const std::vector<double>& coef) const {
    zr::ulmo::lp_problem p = continuousLp(x, nullptr, nullptr);
    for (size_t k = 0; k < cont_.size(); ++k) p.cost[k] = -coef[cont_[k]];
    const zr::ulmo::simplex_result r = solve(p);
    if (r.outcome == zr::ulmo::simplex_outcome::unbounded) return kInf;
    EXPECT_EQ(r.outcome, zr::ulmo::simplex_outcome::optimal) << "continuous part of a feasible assignment";
    return -r.objective;
  }

  // The largest and the smallest value of continuous column cont_[k] at point pnt (+-inf: unbounded).
  const std::pair<double, double>& extreme(size_t pnt, int k) const {
    if (extremes_.size() != points_.size())
      extremes_.assign(points_.size(), std::vector<std::pair<double, double>>(cont_.size(), {NAN, NAN}));
    std::pair<double, double>& e = extremes_[pnt][k];
    if (std::isnan(e.first)) {
      std::vector<double> coef(lp_.num_col_, 0.0);
      coef[cont_[k]] = 1.0;
      e.first = maximiseContinuous(points_[pnt], coef);
      coef[cont_[k]] = -1.0;
      e.second = -maximiseContinuous(points_[pnt], coef);
    }
    return e;
  }

  static zr::ulmo::simplex_result solve(const zr::ulmo::lp_problem& p) {
    zr::ulmo::simplex_options options;
    options.show_progress = false;
    return zr::ulmo::solve_lp(p, options);
  }

  vavo::HgLp lp_;
  std::vector<std::vector<std::pair<int, double>>> columnRows_;
  // Per point and continuous column (by position in cont_): its largest and smallest value, solved
  // once when first needed (NaN: not yet).
  mutable std::vector<std::vector<std::pair<double, double>>> extremes_;
  std::vector<int> ints_, cont_;
  std::vector<std::vector<double>> points_;
  bool enumerated_ = true;
};

}  // namespace mip_validity
