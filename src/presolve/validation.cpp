/*
 * Checks solutions against a problem and logs what fails. PrimalDualSolValidation tests primal
 * feasibility first and, for a primal-dual solution, goes on to dual feasibility, complementary
 * slackness and the basis; its row check also fills the slack values that the basis check reads,
 * so that order matters. Validation takes a known solution in input coordinates and asks whether
 * the reduced problem still contains it and whether postsolve can rebuild it. Mind the opposite
 * senses: the check methods of the first class return true on failure, those of the second return
 * true on success.
 */
#include "presolve/validation.hpp"

#include <algorithm>
#include <cmath>

#include "core/log.hpp"
#include "model/point_check.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/postsolve.hpp"

namespace ppl {

namespace {

// Fixed and eliminated columns no longer take part in the problem, so the checks that use this
// skip them.
bool active_col(const Problem& p, int j) {
  return !p.variableDomains.columnFlags[j].test(ColFlag::FixedColumn, ColFlag::EliminatedColumn);
}
bool active_row(const Problem& p, int i) { return !p.constraintMatrix.rowFlags[i].test(RowFlag::RedundantRow); }

}  // namespace

bool PrimalDualSolValidation::checkPrimalBounds(const std::vector<double>& x, const Problem& p) const {
  bool failed = false;
  const VariableDomains& d = p.variableDomains;
  for (int j = 0; j < p.getNCols(); ++j) {
    if (!active_col(p, j)) continue;
    const double v = x[j];
    // Tested on its own because comparisons with NaN are false, so a NaN would slip through both
    // bound tests below.
    if (!std::isfinite(v)) {
      ZR_LOGF(info, dizo, "checkPrimalBounds", "Column <%d> has the non-finite value %f", j, v);
      failed = true;
      continue;
    }
    if (!d.columnFlags[j].test(ColFlag::LowerBoundInfinite) && num.feasLess(v, d.lowerBounds[j])) {
      ZR_LOGF(info, dizo, "checkPrimalBounds", "Column <%d> violates lower column bound: { %f >= %f }", j, v,
              d.lowerBounds[j]);
      failed = true;
    }
    if (!d.columnFlags[j].test(ColFlag::UpperBoundInfinite) && num.feasGreater(v, d.upperBounds[j])) {
      ZR_LOGF(info, dizo, "checkPrimalBounds", "Column <%d> violates upper column bound: { %f <= %f }", j, v,
              d.upperBounds[j]);
      failed = true;
    }
  }
  // All columns are visited before returning, so the log shows each violated bound and not just
  // the first.
  return failed;
}

bool PrimalDualSolValidation::checkPrimalConstraintAndUpdateSlack(Solution& s, const Problem& p) const {
  const bool dual = s.type == SolutionType::PRIMAL_DUAL;
  const int m = p.getNRows();
  // Rebuilt from zero whatever the caller passed in; rows skipped as redundant keep 0. Since the
  // loop returns at the first violated row, the entries after it stay 0 as well.
  if (dual) s.slack.assign(static_cast<size_t>(m), 0.0);
  const ConstraintMatrix& cm = p.constraintMatrix;
  for (int i = 0; i < m; ++i) {
    if (!active_row(p, i)) continue;
    const SparseVectorView row = cm.getRowCoefficients(i);
    // Summed without loss and judged beyond the rounding of the row's own numbers: in plain doubles a
    // row of 4e11 terms whose exact activity is its side read 3.8e-5 past it, and the postsolved
    // optimum was refused.
    zr::lp::exact_activity act;
    for (int k = 0; k < row.length; ++k)
      if (active_col(p, row.indices[k])) act.add(row.values[k], s.primal[row.indices[k]]);
    const double a = act.value();
    const RowFlags f = cm.rowFlags[i];
    const std::string& name = i < static_cast<int>(p.rowNames.size()) ? p.rowNames[i] : std::string();
    const bool lhsFinite = !f.test(RowFlag::LeftSideInfinite);
    const bool rhsFinite = !f.test(RowFlag::RightSideInfinite);
    // Whether a side is missed by more than tol past that rounding (sign 1: above it, -1: below it),
    // in the units of num's comparisons.
    auto misses = [&](double side, double sign) {
      // d is the distance past the side after the allowance for rounding. With a left side of 10
      // and an activity of 9 it is about 1, and in relative mode it is divided by 10 to give about
      // 0.1. A negative d means the side holds.
      double d = sign * act.minus(side) - zr::lp::term_rounding(std::max(act.largest_term(), std::fabs(side)));
      const double scale = std::fmax(std::fabs(a), std::fabs(side));
      if (!num.useAbsoluteFeasibility && scale > 1) d /= scale;
      return d > num.feasibilityTolerance;
    };
    // A NaN activity makes the comparison in misses false, so it is asked for separately.
    if (lhsFinite && (misses(cm.leftSides[i], -1.0) || std::isnan(a))) {
      ZR_LOG(warning, dizo, "Row <%d>(%s) violates row left bounds: %f < {%f}", i, name, cm.leftSides[i], a);
      return true;
    }
    if (rhsFinite && (misses(cm.rightSides[i], 1.0) || std::isnan(a))) {
      ZR_LOG(warning, dizo, "Row <%d>(%s) violates row right bounds: {%f} < %f", i, name, a, cm.rightSides[i]);
      return true;
    }
    // Catches what the side tests let through, such as an infinite activity towards an open side
    // or a NaN in a row without finite sides.
    if (!std::isfinite(a)) {
      ZR_LOG(warning, dizo, "Row <%d>(%s) has the non-finite activity %f", i, name, a);
      return true;
    }
    // Despite its name, slack holds the row's activity, with magnitudes up to the tolerance set to
    // 0.
    if (dual) s.slack[i] = std::fabs(a) > num.feasibilityTolerance ? a : 0.0;
  }
  return false;
}

// Requires for each active column that the duals times its coefficients plus its reduced cost
// equal the objective coefficient. With coefficient 2, dual 2 and reduced cost 1, the sum is 4 + 1
// = 5, so the objective must be 5. The primal values are not needed, hence the unnamed parameter.
bool PrimalDualSolValidation::checkDualFeasibility(const std::vector<double>&, const std::vector<double>& y,
                                                   const std::vector<double>& r, const Problem& p) const {
  for (int j = 0; j < p.getNCols(); ++j) {
    if (!active_col(p, j)) continue;
    const SparseVectorView col = p.constraintMatrix.getColumnCoefficients(j);
    // Compensated, because large products of opposite sign may cancel and leave a small result to
    // compare.
    CompensatedSum s;
    for (int k = 0; k < col.length; ++k) s.add(y[col.indices[k]] * col.values[k]);
    s.add(r[j]);
    const double d = s.get();
    if (!num.feasEqual(d, p.objective.coefficients[j])) {
      ZR_LOGF(info, dizo, "checkDualFeasibility", "Dual row <%d> violates dual row bounds: { %f < %f }", j, d,
              p.objective.coefficients[j]);
      return true;
    }
  }
  return false;
}

// A multiplier may differ from zero only where its constraint is tight. The first half applies
// this to rows and their duals, the second to column bounds and reduced costs; the first breach
// ends the check.
bool PrimalDualSolValidation::checkComplementarySlackness(const std::vector<double>& x, const std::vector<double>& y,
                                                          const std::vector<double>& r, const Problem& p) const {
  const ConstraintMatrix& cm = p.constraintMatrix;
  const double tol = num.feasibilityTolerance;
  for (int i = 0; i < p.getNRows(); ++i) {
    if (!active_row(p, i)) continue;
    const RowFlags f = cm.rowFlags[i];
    const bool lf = !f.test(RowFlag::LeftSideInfinite);
    const bool rf = !f.test(RowFlag::RightSideInfinite);
    if (!lf && !rf) continue;
    const SparseVectorView row = cm.getRowCoefficients(i);
    double a = 0.0;
    for (int k = 0; k < row.length; ++k)
      if (!p.variableDomains.columnFlags[row.indices[k]].test(ColFlag::FixedColumn))
        a += x[row.indices[k]] * row.values[k];
    // Strictly between the sides by more than the tolerance; an infinite side counts as kept at a
    // distance. For 0 <= a <= 10 and a = 4 the row is inside, so a dual of 0.5 fails.
    const bool inside = (!lf || num.feasGreater(a, cm.leftSides[i])) && (!rf || num.feasLess(a, cm.rightSides[i]));
    if (inside && std::fabs(y[i]) > tol) return true;
  }
  const VariableDomains& d = p.variableDomains;
  for (int j = 0; j < p.getNCols(); ++j) {
    if (!active_col(p, j)) continue;
    const bool lf = !d.columnFlags[j].test(ColFlag::LowerBoundInfinite);
    const bool uf = !d.columnFlags[j].test(ColFlag::UpperBoundInfinite);
    if (!lf && !uf) continue;
    // With equal bounds the column always sits at a bound, so a reduced cost of either sign is
    // acceptable.
    if (lf && uf && num.feasEqual(d.lowerBounds[j], d.upperBounds[j])) continue;
    const bool inside = (!lf || num.feasGreater(x[j], d.lowerBounds[j])) && (!uf || num.feasLess(x[j], d.upperBounds[j]));
    if (inside && std::fabs(r[j]) > tol) return true;
  }
  return false;
}

// Tests that each status fits the value it describes and that the number of basic variables is
// right. The row part reads slack as the row's value, so checkPrimalConstraintAndUpdateSlack must
// have run on this solution before. With hasBasis set, both status vectors need an entry per
// column or row.
bool PrimalDualSolValidation::checkBasis(const Solution& s, const Problem& p) const {
  // Having no basis is not a failure.
  if (!s.hasBasis) return false;
  int basic = 0;
  int activeRows = 0;
  const double tol = num.feasibilityTolerance;
  // Shared by columns and rows: v is the value, l and u its limits, dualValue the reduced cost or
  // the dual. Besides judging the status it counts the basic ones, so it must run exactly once per
  // entry.
  auto passes = [&](VarBasisStatus st, double v, double l, bool lInf, double u, bool uInf, double dualValue) {
    switch (st) {
      case VarBasisStatus::ON_UPPER: return !uInf && num.feasEqual(v, u);
      case VarBasisStatus::ON_LOWER: return !lInf && num.feasEqual(v, l);
      case VarBasisStatus::FIXED: return !lInf && !uInf && num.feasEqual(l, u) && num.feasEqual(v, u);
      // ZERO is meant for a variable with no finite limit, which has no bound to rest on and
      // therefore sits at 0.
      case VarBasisStatus::ZERO: return lInf && uInf && std::fabs(v) <= tol;
      case VarBasisStatus::BASIC: ++basic; return std::fabs(dualValue) <= tol;
      // UNDEFINED ends here and fails the basis.
      default: return false;
    }
  };
  const VariableDomains& d = p.variableDomains;
  for (int j = 0; j < p.getNCols(); ++j) {
    if (!active_col(p, j)) continue;
    const VarBasisStatus st = s.columnBasisStatus[j];
    if (static_cast<int>(st) > 5) continue;
    if (!passes(st, s.primal[j], d.lowerBounds[j], d.columnFlags[j].test(ColFlag::LowerBoundInfinite),
                d.upperBounds[j], d.columnFlags[j].test(ColFlag::UpperBoundInfinite), s.reducedCosts[j]))
      return true;
  }
  const ConstraintMatrix& cm = p.constraintMatrix;
  for (int i = 0; i < p.getNRows(); ++i) {
    if (!active_row(p, i)) continue;
    ++activeRows;
    const VarBasisStatus st = s.rowBasisStatus[i];
    if (static_cast<int>(st) > 5) continue;
    if (!passes(st, s.slack[i], cm.leftSides[i], cm.rowFlags[i].test(RowFlag::LeftSideInfinite), cm.rightSides[i],
                cm.rowFlags[i].test(RowFlag::RightSideInfinite), s.dual[i]))
      return true;
  }
  // A basis needs one basic variable per active row, taken from columns and rows together: 3
  // active rows need 3 basic entries, for example 2 columns and 1 row.
  return basic != activeRows;
}

// Returns 0 when the solution passes and 1 otherwise.
int PrimalDualSolValidation::verifySolutionAndUpdateSlack(Solution& s, const Problem& p) const {
  const size_t n = static_cast<size_t>(p.getNCols());
  const size_t m = static_cast<size_t>(p.getNRows());
  // The later checks index these vectors without testing, so wrong lengths must end the run here.
  // slack is left out, as it is sized by the row check.
  bool lengthOk = s.primal.size() == n;
  if (s.type == SolutionType::PRIMAL_DUAL) lengthOk = lengthOk && s.reducedCosts.size() == n && s.dual.size() == m;
  if (!lengthOk) {
    ZR_LOG(warning, dizo, "Solution vector length check FAILED.");
    return 1;
  }
  // Both primal checks run before the verdict, so one call reports bound and row trouble together.
  // The dual part is reached only by a primal feasible solution.
  const bool boundsFailed = checkPrimalBounds(s.primal, p);
  const bool rowsFailed = checkPrimalConstraintAndUpdateSlack(s, p);
  if (boundsFailed || rowsFailed) {
    ZR_LOG(warning, dizo, "Primal feasibility check FAILED.");
    return 1;
  }
  if (s.type == SolutionType::PRIMAL_DUAL) {
    const bool dualFailed = checkDualFeasibility(s.primal, s.dual, s.reducedCosts, p);
    if (dualFailed) ZR_LOG(warning, dizo, "Dual feasibility check FAILED.");
    const bool csFailed = checkComplementarySlackness(s.primal, s.dual, s.reducedCosts, p);
    if (csFailed) ZR_LOG(warning, dizo, "Complementary slack check FAILED.");
    const bool basisFailed = checkBasis(s, p);
    if (basisFailed) ZR_LOG(warning, dizo, "Basis check FAILED.");
    // Builds the dual objective from the side that the sign of each multiplier points to: left
    // sides and lower bounds for nonnegative ones, right sides and upper bounds for negative ones.
    // Minimising 2x under the row x >= 3 gives dual 2, and 2 * 3 equals the primal value 2 * 3.
    CompensatedSum primalObj;
    CompensatedSum dualObj;
    for (size_t j = 0; j < n; ++j) primalObj.add(p.objective.coefficients[j] * s.primal[j]);
    for (size_t i = 0; i < m; ++i)
      dualObj.add(s.dual[i] * (s.dual[i] >= 0 ? p.constraintMatrix.leftSides[i] : p.constraintMatrix.rightSides[i]));
    for (size_t j = 0; j < n; ++j)
      dualObj.add(s.reducedCosts[j] *
                  (s.reducedCosts[j] >= 0 ? p.variableDomains.lowerBounds[j] : p.variableDomains.upperBounds[j]));
    // A gap is merely logged and does not change the return value; it is measured absolutely, even
    // when num compares relatively.
    if (std::fabs(primalObj.get() - dualObj.get()) > num.feasibilityTolerance)
      ZR_LOG(warning, dizo, "Objective function failed.");
    if (dualFailed || csFailed || basisFailed) return 1;
  }
  ZR_LOG(info, dizo, "Solution validation   = passed successfully. Variables (columns) = %zd", s.primal.size());
  return 0;
}

// z is indexed by input columns, while q has its own numbering; inputColumnIndex[k] leads from
// column k of q to its input column. Violations are collected and logged, not cut short at the
// first.
bool Validation::check_if_solution_is_contained_in_problem(const Problem& q, const PostsolveStorage& storage,
                                                           std::vector<double> z) {
  const Num& num = storage.num;
  bool ok = true;
  const VariableDomains& d = q.variableDomains;
  auto colName = [&](int k) { return k < static_cast<int>(q.columnNames.size()) ? q.columnNames[k] : std::string(); };
  auto rowName = [&](int i) { return i < static_cast<int>(q.rowNames.size()) ? q.rowNames[i] : std::string(); };
  for (int k = 0; k < q.getNCols(); ++k) {
    const double v = z[storage.inputColumnIndex[k]];
    if (!d.columnFlags[k].test(ColFlag::UpperBoundInfinite) && num.feasGreater(v, d.upperBounds[k])) {
      ZR_LOG(info, dizo, "ub <%f> of var <%s> violates bounds for value <%f>", d.upperBounds[k], colName(k), v);
      ok = false;
    }
    if (!d.columnFlags[k].test(ColFlag::LowerBoundInfinite) && num.feasLess(v, d.lowerBounds[k])) {
      ZR_LOG(info, dizo, "lb <%f> of var <%s> violates bounds for value <%f>", d.lowerBounds[k], colName(k), v);
      ok = false;
    }
  }
  const ConstraintMatrix& cm = q.constraintMatrix;
  for (int i = 0; i < q.getNRows(); ++i) {
    const SparseVectorView row = cm.getRowCoefficients(i);
    double a = 0.0;
    for (int k = 0; k < row.length; ++k) a += z[storage.inputColumnIndex[row.indices[k]]] * row.values[k];
    const RowFlags f = cm.rowFlags[i];
    // For an equality row one comparison with the right side covers both directions, so the
    // inequality tests are skipped.
    if (f.test(RowFlag::EqualityRow)) {
      if (!num.feasEqual(a, cm.rightSides[i])) {
        ZR_LOG(info, dizo, "equality in row <%s> is violated: %f != %f", rowName(i), a, cm.rightSides[i]);
        ok = false;
      }
      continue;
    }
    if (!f.test(RowFlag::RightSideInfinite) && num.feasGreater(a, cm.rightSides[i])) {
      ZR_LOG(info, dizo, "LE inequality in row <%s> is violated: %f !<= %f", rowName(i), a, cm.rightSides[i]);
      ok = false;
    }
    if (!f.test(RowFlag::LeftSideInfinite) && num.feasLess(a, cm.leftSides[i])) {
      ZR_LOG(info, dizo, "GE inequality in row <%s> is violated: %f !>= %f", rowName(i), a, cm.leftSides[i]);
      ok = false;
    }
  }
  // The mode affects the log alone; the result stays false.
  if (!ok && dizo_param::get_int(dizo_param::dual_reduct_mode) == 2)
    ZR_LOG(warning, dizo, "Strong dual reduction might have cut off the given optimal solution.");
  return ok;
}

// Makes the round trip: z is cut down to the columns of q, postsolve expands it again, and the
// outcome must match z in each input column within the tolerance. The reduced solution keeps the
// default type PRIMAL, so duals and basis play no part here.
bool Validation::can_reduced_solution_be_recalculated(const Problem& q, const PostsolveStorage& storage,
                                                      const std::vector<double>& z) {
  Solution reduced;
  reduced.primal.resize(static_cast<size_t>(q.getNCols()));
  for (int k = 0; k < q.getNCols(); ++k) reduced.primal[k] = z[storage.inputColumnIndex[k]];
  Solution rebuilt;
  Postsolve postsolve(storage.num);
  postsolve.undo(reduced, rebuilt, storage);
  bool ok = true;
  const Problem& in = storage.inputProblem;
  // Runs over the input columns and not those of q, so values that presolve removed and postsolve
  // had to recover are compared as well.
  for (int i = 0; i < storage.inputColumnCount; ++i) {
    if (!storage.num.feasEqual(rebuilt.primal[i], z[i])) {
      ZR_LOG(info, dizo, "postsolve for variable <%s> not equal: %f != %f",
             i < static_cast<int>(in.columnNames.size()) ? in.columnNames[i] : std::string(), z[i], rebuilt.primal[i]);
      ok = false;
    }
  }
  if (!ok && dizo_param::get_int(dizo_param::dual_reduct_mode) == 2)
    ZR_LOG(warning, dizo, "Strong dual reduction might have ambiguate postsolving the given optimal solution.");
  return ok;
}

}  // namespace ppl
