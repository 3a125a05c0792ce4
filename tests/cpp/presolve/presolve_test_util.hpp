/*
 * Builds small dense models, presolves them and compares the outcome with an independent
 * brute-force optimum. A dense_model passes through to_problem into the presolver in run_presolve;
 * postsolve_agrees then turns the reduced problem back with from_problem, solves both models by
 * enumeration and checks the postsolved point in the original. Values are compared as
 * minimisations: to_problem negates a maximisation objective and solve negates its result in the
 * same way. Separately, invariant_guard hooks problem_invariants into the update engine through a
 * shared observer pointer, so it must be alive while presolve runs.
 */
#pragma once
// Helpers of the presolve tests: small dense models, their conversion into presolve problems and back,
// an exact oracle (vertex enumeration over the continuous columns, every value of the integral ones),
// and the invariant check run after every applied transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "presolve/dizo_param.hpp"
#include "presolve/postsolve.hpp"
#include "presolve/presolve.hpp"
#include "presolve/problem_builder.hpp"
#include "presolve/problem_update.hpp"

namespace presolve_test {

// Marks a missing bound or side. to_problem tests for it with ==, so a large number such as 1e30
// counts as an ordinary finite bound.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Infinite bounds are boxed by this in the oracle; the planted optima lie well inside it.
constexpr double kBox = 1000.0;

// A model small enough to write by hand and to enumerate. The vectors must keep the sizes n and m,
// because the helpers index them without checks.
struct dense_model {
  int n = 0;
  int m = 0;
  std::vector<std::vector<double>> a;  // a[i][j]
  std::vector<double> lhs, rhs;        // +-inf for missing sides
  std::vector<double> lb, ub;          // +-inf for missing bounds
  std::vector<double> c;
  std::vector<bool> integral;
  double offset = 0.0;
  bool maximize = false;

  dense_model() = default;
  // Starts with free rows, continuous columns in [0, inf) and zero costs, so a test sets only what
  // differs.
  dense_model(int rows, int cols)
      : n(cols), m(rows), a(static_cast<size_t>(rows), std::vector<double>(static_cast<size_t>(cols), 0.0)),
        lhs(static_cast<size_t>(rows), -kInf), rhs(static_cast<size_t>(rows), kInf), lb(static_cast<size_t>(cols), 0.0),
        ub(static_cast<size_t>(cols), kInf), c(static_cast<size_t>(cols), 0.0), integral(static_cast<size_t>(cols), false) {}
  // Replaces the whole row, zeros included; coefs needs n entries, since later loops read a[i][0]
  // to a[i][n-1].
  void row(int i, std::vector<double> coefs, double l, double r) {
    a[i] = std::move(coefs);
    lhs[i] = l;
    rhs[i] = r;
  }
  // The value in the model's own sense, offset included. Callers that compare it with
  // oracle_result::objective must negate it for a maximisation.
  double objective(const std::vector<double>& x) const {
    double s = offset;
    for (int j = 0; j < n; ++j) s += c[j] * x[j];
    return s;
  }
};

// The model as text, for failure messages.
inline std::string describe(const dense_model& d) {
  std::ostringstream s;
  s << (d.maximize ? "max" : "min");
  for (int j = 0; j < d.n; ++j) s << " " << d.c[j] << "*x" << j;
  s << " + " << d.offset << "\n";
  for (int i = 0; i < d.m; ++i) {
    s << "  " << d.lhs[i] << " <=";
    for (int j = 0; j < d.n; ++j)
      if (d.a[i][j] != 0) s << " " << d.a[i][j] << "*x" << j;
    s << " <= " << d.rhs[i] << "\n";
  }
  for (int j = 0; j < d.n; ++j) s << "  " << d.lb[j] << " <= x" << j << " <= " << d.ub[j] << (d.integral[j] ? " int" : "") << "\n";
  return s.str();
}

// Converts to the presolver's form, which is a minimisation: max 3x + 2 is stored as min -3x - 2,
// and the maximization flag records the original sense. The offset has to change sign with the
// costs, or the optimum would be shifted.
inline ppl::Problem to_problem(const dense_model& d) {
  ppl::ProblemBuilder b;
  const double s = d.maximize ? -1.0 : 1.0;
  b.maximization = d.maximize;
  b.name = "test";
  b.objective.offset = s * d.offset;
  for (int j = 0; j < d.n; ++j) {
    b.objective.coefficients.push_back(s * d.c[j]);
    ppl::ColFlags f;
    if (d.lb[j] == -kInf) f.set(ppl::ColFlag::LowerBoundInfinite);
    if (d.ub[j] == kInf) f.set(ppl::ColFlag::UpperBoundInfinite);
    if (d.integral[j]) f.set(ppl::ColFlag::IntegralColumn);
    // An infinite bound is stored as 0.0 and its flag carries the meaning, so a reader must test
    // the flag before using the number. Row sides below follow the same rule.
    b.variableDomains.lowerBounds.push_back(std::isfinite(d.lb[j]) ? d.lb[j] : 0.0);
    b.variableDomains.upperBounds.push_back(std::isfinite(d.ub[j]) ? d.ub[j] : 0.0);
    b.variableDomains.columnFlags.push_back(f);
    b.columnNames.push_back("x" + std::to_string(j));
  }
  for (int i = 0; i < d.m; ++i) {
    ppl::RowFlags f;
    if (d.lhs[i] == -kInf) f.set(ppl::RowFlag::LeftSideInfinite);
    if (d.rhs[i] == kInf) f.set(ppl::RowFlag::RightSideInfinite);
    b.leftSides.push_back(std::isfinite(d.lhs[i]) ? d.lhs[i] : 0.0);
    b.rightSides.push_back(std::isfinite(d.rhs[i]) ? d.rhs[i] : 0.0);
    b.rowFlags.push_back(f);
    b.rowNames.push_back("r" + std::to_string(i));
    // Zeros are not entered, so the sparse matrix holds only the nonzero coefficients.
    for (int j = 0; j < d.n; ++j)
      if (d.a[i][j] != 0) b.matrixBuffer.addEntry(i, j, d.a[i][j]);
  }
  return b.build();
}

// The active part of a presolve problem as a dense minimisation (objective as stored).
inline dense_model from_problem(const ppl::Problem& p) {
  const ppl::ConstraintMatrix& cm = p.constraintMatrix;
  std::vector<int> cols;
  // Maps an old column index to its dense position, -1 for a dropped one: with column 1 of four
  // removed, cols is {0, 2, 3} and colPos is {0, -1, 1, 2}.
  std::vector<int> colPos(static_cast<size_t>(p.getNCols()), -1);
  for (int j = 0; j < p.getNCols(); ++j) {
    if (p.variableDomains.columnFlags[j].test_mask(ppl::kInactive) || cm.columnSizes[j] < 0) continue;
    colPos[j] = static_cast<int>(cols.size());
    cols.push_back(j);
  }
  std::vector<int> rows;
  for (int i = 0; i < p.getNRows(); ++i)
    if (cm.rowSizes[i] >= 0 && !cm.rowFlags[i].test(ppl::RowFlag::RedundantRow)) rows.push_back(i);
  // The new model keeps maximize = false, because the stored objective is already a minimisation;
  // solve therefore leaves its sign alone.
  dense_model d(static_cast<int>(rows.size()), static_cast<int>(cols.size()));
  d.offset = p.objective.offset;
  for (size_t k = 0; k < cols.size(); ++k) {
    const int j = cols[k];
    const ppl::ColFlags f = p.variableDomains.columnFlags[j];
    // Turns the flags back into infinities; the stored number behind an infinite flag is not a
    // bound and must not leak into the dense model.
    d.lb[k] = f.test(ppl::ColFlag::LowerBoundInfinite) ? -kInf : p.variableDomains.lowerBounds[j];
    d.ub[k] = f.test(ppl::ColFlag::UpperBoundInfinite) ? kInf : p.variableDomains.upperBounds[j];
    d.c[k] = p.objective.coefficients[j];
    d.integral[k] = f.test_mask(ppl::kIntegral);
  }
  for (size_t q = 0; q < rows.size(); ++q) {
    const int i = rows[q];
    const ppl::RowFlags f = cm.rowFlags[i];
    d.lhs[q] = f.test(ppl::RowFlag::LeftSideInfinite) ? -kInf : cm.leftSides[i];
    d.rhs[q] = f.test(ppl::RowFlag::RightSideInfinite) ? kInf : cm.rightSides[i];
    const ppl::SparseVectorView v = cm.getRowCoefficients(i);
    for (int k = 0; k < v.length; ++k) {
      const int pos = colPos[v.indices[k]];
      if (pos >= 0) d.a[q][static_cast<size_t>(pos)] = v.values[k];
      // Entries of removed columns cannot remain in a flushed problem.
      else ADD_FAILURE() << "row " << i << " holds removed column " << v.indices[k];
    }
  }
  return d;
}

// x stays empty while feasible is false, so test feasible before reading x or objective.
struct oracle_result {
  bool feasible = false;
  double objective = 0.0;  // of the minimisation as given (maximisation models: negated)
  std::vector<double> x;
  bool atBox = false;      // the optimum touches the oracle's box: the model is probably unbounded
};

// Gauss-Jordan elimination with partial pivoting; the arguments are copies because both are
// overwritten. Returns false, leaving x untouched, when the best pivot is below 1e-10, which
// happens for parallel or repeated hyperplanes.
inline bool solve_square(std::vector<std::vector<double>> m, std::vector<double> rhs, std::vector<double>& x) {
  const size_t n = rhs.size();
  for (size_t col = 0; col < n; ++col) {
    size_t piv = col;
    for (size_t r = col + 1; r < n; ++r)
      if (std::fabs(m[r][col]) > std::fabs(m[piv][col])) piv = r;
    if (std::fabs(m[piv][col]) < 1e-10) return false;
    std::swap(m[piv], m[col]);
    std::swap(rhs[piv], rhs[col]);
    // Rows above the pivot are cleared too, so no back substitution is needed. For x + y = 4 and x
    // - y = 2, the first step gives -2y = -2, the second reduces the first row to x = 3, and the
    // final division gives y = 1.
    for (size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double f = m[r][col] / m[col][col];
      if (f == 0) continue;
      for (size_t k = col; k < n; ++k) m[r][k] -= f * m[col][k];
      rhs[r] -= f * rhs[col];
    }
  }
  x.resize(n);
  for (size_t k = 0; k < n; ++k) x[k] = rhs[k] / m[k][k];
  return true;
}

// Bounds are checked relative to the value, rows relative to their largest term, and integrality
// absolutely. Missing sides need no special case, since no finite sum lies beyond an infinity.
inline bool feasible_point(const dense_model& d, const std::vector<double>& x, double tol) {
  for (int j = 0; j < d.n; ++j) {
    // Comparisons with NaN are false, so without this test a NaN would pass the bound checks
    // below.
    if (!std::isfinite(x[j])) return false;
    const double t = tol * std::max(1.0, std::fabs(x[j]));
    if (x[j] < d.lb[j] - t || x[j] > d.ub[j] + t) return false;
    if (d.integral[j] && std::fabs(x[j] - std::round(x[j])) > tol) return false;
  }
  for (int i = 0; i < d.m; ++i) {
    double s = 0.0;
    double scale = 1.0;
    for (int j = 0; j < d.n; ++j) {
      s += d.a[i][j] * x[j];
      scale = std::max(scale, std::fabs(d.a[i][j] * x[j]));
    }
    if (s < d.lhs[i] - tol * scale || s > d.rhs[i] + tol * scale) return false;
  }
  return true;
}

// Exact optimum by vertex enumeration over the continuous columns for every value of the integral ones
// (integral domains must be small). Infinite bounds are boxed by kBox.
inline oracle_result solve(const dense_model& d) {
  oracle_result best;
  // The search minimises throughout: a maximisation is handled by negating its objective, and
  // best.objective stays negated.
  const double sign = d.maximize ? -1.0 : 1.0;
  std::vector<int> ints;
  std::vector<int> conts;
  for (int j = 0; j < d.n; ++j) (d.integral[j] ? ints : conts).push_back(j);
  // Replaces an infinite bound by 1000 with its sign, so that the region searched is bounded and a
  // feasible one has its optimum at a vertex.
  auto box = [](double v) { return std::isfinite(v) ? v : (v > 0 ? kBox : -kBox); };
  std::vector<double> x(static_cast<size_t>(d.n), 0.0);
  // Fixes the integral columns one after another, then enumerates vertices over the continuous
  // ones for that assignment. The cost multiplies over the integral domains: a column in [0, inf)
  // alone contributes 1001 values.
  std::function<void(size_t)> enumerate = [&](size_t k) {
    if (k < ints.size()) {
      const int j = ints[k];
      // Rounds inward with a slack of 1e-9, so an upper bound of 2.9999999999 still admits 3 while
      // a lower bound of 0.3 starts at 1. If no integer fits, the loop is empty and this branch
      // yields no point.
      const double lo = std::ceil(box(d.lb[j]) - 1e-9);
      const double hi = std::floor(box(d.ub[j]) + 1e-9);
      for (double v = lo; v <= hi; v += 1) {
        x[j] = v;
        enumerate(k + 1);
      }
      return;
    }
    // hyperplanes over the continuous columns: bounds and row sides with the integral part moved over
    struct plane {
      std::vector<double> a;
      double b;
    };
    std::vector<plane> planes;
    const size_t nc = conts.size();
    for (size_t q = 0; q < nc; ++q) {
      std::vector<double> e(nc, 0.0);
      e[q] = 1.0;
      // Both bounds become planes, boxed if infinite, so there are at least nc independent planes
      // even in a model without rows.
      planes.push_back({e, box(d.lb[conts[q]])});
      planes.push_back({e, box(d.ub[conts[q]])});
    }
    for (int i = 0; i < d.m; ++i) {
      double fixedPart = 0.0;
      // With the integers fixed their share is a constant: for 2y + 3z <= 10 and y = 2 the plane
      // is 3z = 6.
      for (int j : ints) fixedPart += d.a[i][j] * x[j];
      std::vector<double> row(nc);
      bool any = false;
      for (size_t q = 0; q < nc; ++q) {
        row[q] = d.a[i][conts[q]];
        any = any || row[q] != 0;
      }
      // A row without continuous coefficients defines no plane; it is still enforced, because
      // feasible_point checks all rows.
      if (!any) continue;
      if (std::isfinite(d.lhs[i])) planes.push_back({row, d.lhs[i] - fixedPart});
      if (std::isfinite(d.rhs[i])) planes.push_back({row, d.rhs[i] - fixedPart});
    }
    // Intersections can lie outside the region, so each candidate is tested against the whole
    // model first. The margin of 1e-12 keeps the earlier point on a tie.
    auto consider = [&]() {
      if (!feasible_point(d, x, 1e-9)) return;
      const double obj = sign * d.objective(x);
      if (!best.feasible || obj < best.objective - 1e-12) {
        best.feasible = true;
        best.objective = obj;
        best.x = x;
        best.atBox = false;
        // The product tells whether a bound is missing: 0 * inf is NaN and -inf * inf is -inf,
        // neither of them finite. A column with two finite nonzero bounds may rest at 1000 without
        // being taken for unbounded.
        for (int j = 0; j < d.n; ++j)
          if (std::fabs(std::fabs(x[j]) - kBox) < 1e-6 && !std::isfinite(d.lb[j] * d.ub[j])) best.atBox = true;
      }
    };
    // A pure integer model has no vertices to compute: the assignment itself is the candidate.
    if (nc == 0) {
      consider();
      return;
    }
    // Chooses nc planes in increasing order, so each set is tried once: two columns and three
    // two-sided rows give 4 + 6 = 10 planes and 45 systems per integer assignment.
    std::vector<size_t> pick(nc);
    std::function<void(size_t, size_t)> choose = [&](size_t depth, size_t from) {
      if (depth == nc) {
        std::vector<std::vector<double>> mat(nc);
        std::vector<double> rhs(nc);
        for (size_t q = 0; q < nc; ++q) {
          mat[q] = planes[pick[q]].a;
          rhs[q] = planes[pick[q]].b;
        }
        std::vector<double> y;
        // An equality row adds the same plane twice; a set holding both is singular and is skipped
        // here, while sets with one copy still produce the vertex.
        if (!solve_square(mat, rhs, y)) return;
        // Every continuous entry is overwritten, so nothing of the previous vertex remains in x.
        for (size_t q = 0; q < nc; ++q) x[conts[q]] = y[q];
        consider();
        return;
      }
      for (size_t p = from; p < planes.size(); ++p) {
        pick[depth] = p;
        choose(depth + 1, p + 1);
      }
    };
    choose(0, 0);
  };
  enumerate(0);
  return best;
}

// The checks a reviewer can run on a problem between two operations of the update engine.
inline ::testing::AssertionResult problem_invariants(const ppl::Problem& p) {
  // Returns the first violation found. The vector sizes come first because the later loops index
  // by m and n.
  const ppl::ConstraintMatrix& cm = p.constraintMatrix;
  const int m = p.getNRows();
  const int n = p.getNCols();
  if (static_cast<int>(p.objective.coefficients.size()) != n || static_cast<int>(cm.columnSizes.size()) != n ||
      static_cast<int>(cm.rowSizes.size()) != m || static_cast<int>(cm.leftSides.size()) != m)
    return ::testing::AssertionFailure() << "vector sizes";
  // both storages hold the same entries, sorted within each line
  std::vector<std::tuple<int, int, double>> byRow;
  // Column entries are stored as (row, column, value) too, so after sorting the two lists must be
  // identical. Values are compared exactly: a change written to one storage and only approximately
  // to the other fails.
  std::vector<std::tuple<int, int, double>> byCol;
  for (int i = 0; i < m; ++i) {
    const ppl::SparseVectorView v = cm.getRowCoefficients(i);
    if (cm.rowSizes[i] >= 0 && cm.rowSizes[i] != v.length)
      return ::testing::AssertionFailure() << "row " << i << " size " << cm.rowSizes[i] << " holds " << v.length;
    for (int k = 0; k < v.length; ++k) {
      // Indices must increase strictly, which also rules out duplicate entries in a line.
      if (k > 0 && v.indices[k] <= v.indices[k - 1]) return ::testing::AssertionFailure() << "row " << i << " unsorted";
      byRow.emplace_back(i, v.indices[k], v.values[k]);
    }
  }
  for (int j = 0; j < n; ++j) {
    const ppl::SparseVectorView v = cm.getColumnCoefficients(j);
    if (cm.columnSizes[j] >= 0 && cm.columnSizes[j] != v.length)
      return ::testing::AssertionFailure() << "column " << j << " size " << cm.columnSizes[j] << " holds " << v.length;
    for (int k = 0; k < v.length; ++k) {
      if (k > 0 && v.indices[k] <= v.indices[k - 1]) return ::testing::AssertionFailure() << "column " << j << " unsorted";
      byCol.emplace_back(v.indices[k], j, v.values[k]);
    }
  }
  std::sort(byRow.begin(), byRow.end());
  std::sort(byCol.begin(), byCol.end());
  if (byRow != byCol) return ::testing::AssertionFailure() << "row and column storage differ";
  // flags
  int ints = 0;
  int conts = 0;
  for (int j = 0; j < n; ++j) {
    // Inactive columns belong to neither counter, so removing a column has to lower the matching
    // one.
    const ppl::ColFlags f = p.variableDomains.columnFlags[j];
    if (f.test_mask(ppl::kInactive)) continue;
    (f.test(ppl::ColFlag::IntegralColumn) ? ints : conts) += 1;
  }
  if (ints != p.integralColumnCount || conts != p.continuousColumnCount)
    return ::testing::AssertionFailure() << "column counters " << p.integralColumnCount << "/"
                                         << p.continuousColumnCount << " for " << ints << "/" << conts;
  for (int i = 0; i < m; ++i) {
    // An equality flag needs two finite, identical sides. The reverse is not required: a row with
    // equal sides but no flag passes.
    const ppl::RowFlags f = cm.rowFlags[i];
    if (f.test(ppl::RowFlag::EqualityRow) &&
        (f.test(ppl::RowFlag::LeftSideInfinite, ppl::RowFlag::RightSideInfinite) || cm.leftSides[i] != cm.rightSides[i]))
      return ::testing::AssertionFailure() << "row " << i << " flagged equality";
  }
  // activities follow the matrix, bounds and flags
  if (static_cast<int>(p.rowActivities.size()) == m) {
    const ppl::VariableDomains& d = p.variableDomains;
    for (int i = 0; i < m; ++i) {
      if (cm.rowSizes[i] < 0) continue;
      const ppl::SparseVectorView v = cm.getRowCoefficients(i);
      // Recomputed from scratch and compared with the stored value, which catches an update that
      // changed a bound or coefficient without adjusting the activity.
      const ppl::RowActivity want =
          ppl::compute_row_activity(v.values, v.indices, v.length, d.lowerBounds, d.upperBounds, d.columnFlags, 0);
      const ppl::RowActivity& have = p.rowActivities[i];
      // The tolerance follows the largest finite term, because repeated additions and subtractions
      // leave rounding errors of that order.
      double scale = 1.0;
      for (int k = 0; k < v.length; ++k) {
        const int col = v.indices[k];
        if (!d.columnFlags[col].test_mask(ppl::kLbUseless)) scale = std::max(scale, std::fabs(v.values[k] * d.lowerBounds[col]));
        if (!d.columnFlags[col].test_mask(ppl::kUbUseless)) scale = std::max(scale, std::fabs(v.values[k] * d.upperBounds[col]));
      }
      const double tol = 1e-7 * scale;
      // Infinite contributions are counted, and the counts must match exactly. For x + y with x in
      // [1, 4] and y in [2, inf) the minimum 3 is compared, while the maximum has one infinite
      // term and only its count matters.
      if (want.minInfiniteCount != have.minInfiniteCount || want.maxInfiniteCount != have.maxInfiniteCount ||
          (want.minInfiniteCount == 0 && std::fabs(want.minActivity - have.minActivity) > tol) ||
          (want.maxInfiniteCount == 0 && std::fabs(want.maxActivity - have.maxActivity) > tol))
        return ::testing::AssertionFailure()
               << "row " << i << " activity [" << have.minActivity << "(" << have.minInfiniteCount << "), "
               << have.maxActivity << "(" << have.maxInfiniteCount << ")] should be [" << want.minActivity << "("
               << want.minInfiniteCount << "), " << want.maxActivity << "(" << want.maxInfiniteCount << ")]";
    }
  }
  return ::testing::AssertionSuccess();
}

// Installs the invariant check after every applied transaction for the life of the object.
struct invariant_guard {
  // Uses EXPECT, so presolve carries on after a violation and the message gives the number of the
  // transaction.
  static void check(const ppl::ProblemUpdate& update) {
    ++count();
    EXPECT_TRUE(problem_invariants(update.getProblem())) << "after transaction " << count();
  }
  // A static inside an inline function gives one counter without a separate source file. It is not
  // reset, so the numbers run on across guards and tests.
  static int& count() {
    static int n = 0;
    return n;
  }
  // Use one guard at a time: the destructor stores null rather than the previous observer, so the
  // end of an inner guard would also switch off an outer one.
  invariant_guard() { ppl::debug::transaction_observer.store(&check); }
  ~invariant_guard() { ppl::debug::transaction_observer.store(nullptr); }
};

// reduced is the problem after presolve, and result holds the record that postsolve needs to undo
// it; the two belong to the same run.
struct presolve_outcome {
  ppl::Problem reduced;
  ppl::PresolveResult result;
  std::vector<std::pair<std::string, int>> applied;  // per method name: transactions applied
};

// One presolve run with the given methods (all default methods when empty).
inline presolve_outcome run_presolve(const dense_model& model,
                                     std::vector<std::unique_ptr<ppl::PresolveMethod>> methods = {}) {
  presolve_outcome out;
  out.reduced = to_problem(model);
  ppl::Presolve presolve;
  // Defaults are added only for an empty list, so a test that passes a single method sees the
  // effect of that method alone.
  if (methods.empty()) presolve.addDefaultPresolvers();
  for (auto& m : methods) presolve.addPresolveMethod(std::move(m));
  // apply works on out.reduced in place, so the caller's dense model stays available as the
  // reference.
  out.result = presolve.apply(out.reduced, false);
  for (size_t i = 0; i < presolve.presolvers.size(); ++i)
    out.applied.emplace_back(presolve.presolvers[i]->name, presolve.presolver_counts[i].second);
  return out;
}

// Gives the count of the first entry with this name, and 0 both for a method that applied nothing
// and for a name that was not in the run.
inline int applied_by(const presolve_outcome& out, const std::string& name) {
  for (const auto& [n, k] : out.applied)
    if (n == name) return k;
  return 0;
}

// The reduced problem solved by the oracle and the point postsolved into the input problem.
// validated: postsolve's own check must pass too (it is absolute: a row whose activity is 5e11
// carries rounding errors of 6e-5, so models with such rows are checked by the point alone).
inline ::testing::AssertionResult postsolve_agrees(const dense_model& original, const presolve_outcome& out,
                                                   bool validated = true) {
  const oracle_result want = solve(original);
  // A terminal status leaves no reduced problem to compare. An infeasibility claim fails if the
  // oracle found a point; any other terminal claim fails only if the oracle found an optimum away
  // from its box.
  if (ppl::is_terminal(out.result.status)) {
    if (out.result.status == ppl::PresolveStatus::INFEASIBLE && want.feasible)
      return ::testing::AssertionFailure() << "presolve proved a feasible model infeasible (optimum " << want.objective << ")";
    if (out.result.status != ppl::PresolveStatus::INFEASIBLE && want.feasible && !want.atBox)
      return ::testing::AssertionFailure() << "presolve proved a bounded model unbounded";
    return ::testing::AssertionSuccess();
  }
  dense_model reduced = from_problem(out.reduced);
  const oracle_result got = solve(reduced);
  if (got.feasible != want.feasible)
    return ::testing::AssertionFailure() << "feasibility: original " << want.feasible << ", reduced " << got.feasible;
  if (!want.feasible) return ::testing::AssertionSuccess();
  if (want.atBox) return ::testing::AssertionSuccess();  // unbounded: nothing to compare
  // the reduced objective is the stored minimisation; the original's sign follows the sense
  const double wantMin = want.objective;
  // The allowed difference is 1e-6 up to magnitude 1 and grows beyond: an optimum of 5000 allows
  // 5e-3.
  if (std::fabs(got.objective - wantMin) > 1e-6 * std::max(1.0, std::fabs(wantMin)))
    return ::testing::AssertionFailure() << "optimum: original " << wantMin << ", reduced " << got.objective;
  ppl::Solution reducedSol;
  // The point has one entry per column of the reduced problem, removed ones included; those stay 0
  // and are left for postsolve to fill in.
  reducedSol.primal.assign(static_cast<size_t>(out.reduced.getNCols()), 0.0);
  {
    size_t k = 0;
    for (int j = 0; j < out.reduced.getNCols(); ++j) {
      if (out.reduced.variableDomains.columnFlags[j].test_mask(ppl::kInactive)) continue;
      // from_problem lists the columns in ascending index, so the k-th oracle value belongs to the
      // k-th active column met here.
      reducedSol.primal[j] = got.x[k++];
    }
  }
  ppl::Solution full;
  ppl::Postsolve post(out.result.postsolve.num);
  // With validated = false a nonzero status is ignored, and the feasibility and objective checks
  // below decide alone.
  const int status = post.undo(reducedSol, full, out.result.postsolve);
  if (status != 0 && validated) return ::testing::AssertionFailure() << "postsolve validation failed";
  if (!feasible_point(original, full.primal, 1e-6))
    return ::testing::AssertionFailure() << "postsolved point infeasible in the original";
  // Computed from the original costs in the minimisation sense: a maximum of 7 appears as -7 on
  // both sides. This catches a postsolved point that is feasible but not optimal.
  const double objOrig = (original.maximize ? -1.0 : 1.0) * original.objective(full.primal);
  if (std::fabs(objOrig - wantMin) > 1e-6 * std::max(1.0, std::fabs(wantMin)))
    return ::testing::AssertionFailure() << "postsolved objective " << objOrig << " vs optimum " << wantMin;
  return ::testing::AssertionSuccess();
}

// Parameters of the current root for the length of a test.
struct param_scope {
  std::vector<std::pair<zr::store::param, std::string>> saved;
};

}  // namespace presolve_test
