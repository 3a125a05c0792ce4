/*
 * Rebuilds a solution of the input problem from one of the reduced problem by undoing the stored
 * reductions from last to first. The reduced values are scattered to their input positions, then
 * each record restores what it removed, reading primal and dual values that records undone before
 * it have already set, so the order is essential. Duals, reduced costs and bounds are maintained
 * only for primal-dual solutions. The bounds are wound back along with the records, so status
 * decisions see those in force at that point. A validation against the input problem closes the
 * run.
 */
#include "presolve/postsolve.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/log.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/validation.hpp"

namespace ppl {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Status of a value expected to be at a bound. The upper bound is tested first, so a column with
// equal bounds gets ON_UPPER, and a nonzero value at no bound gives UNDEFINED where
// get_var_basis_status gives BASIC.
VarBasisStatus bound_status(double v, double l, bool lInf, double u, bool uInf, double eps) {
  if (!uInf && std::fabs(v - u) <= eps) return VarBasisStatus::ON_UPPER;
  if (lInf && uInf && std::fabs(v) <= eps) return VarBasisStatus::ZERO;
  if (lInf) return VarBasisStatus::UNDEFINED;
  if (std::fabs(v - l) <= eps) return VarBasisStatus::ON_LOWER;
  return VarBasisStatus::UNDEFINED;
}

}  // namespace

VarBasisStatus Postsolve::get_var_basis_status(const BoundStorage& bounds, int col, double value) const {
  const double eps = bounds.num.epsilon;
  const bool atLower = !bounds.lowerInfinite[col] && std::fabs(value - bounds.lowerBounds[col]) <= eps;
  const bool atUpper = !bounds.upperInfinite[col] && std::fabs(value - bounds.upperBounds[col]) <= eps;
  if (atLower && atUpper) return VarBasisStatus::FIXED;
  if (atLower) return VarBasisStatus::ON_LOWER;
  if (atUpper) return VarBasisStatus::ON_UPPER;
  if (bounds.lowerInfinite[col] && bounds.upperInfinite[col] && std::fabs(value) <= num.epsilon)
    return VarBasisStatus::ZERO;
  return VarBasisStatus::BASIC;
}

// Splits the value z of a merged column, found in x[c2], into x1 and x2 with x2 + s * x1 = z. In
// the record, lower bounds stand beside the column indices and upper bounds beside the flag bits,
// with s last; bits 1 and 4 mark infinite bounds and 16 an integral column, as in ColFlag.
void Postsolve::apply_parallel_col_to_original_solution(Solution& solution, const std::vector<int>& indices,
                                                        const std::vector<double>& values, int first,
                                                        BoundStorage& bounds) const {
  std::vector<double>& x = solution.primal;
  const int c1 = indices[first];
  const double l1v = values[first];
  const int k1 = indices[first + 1];
  const double u1v = values[first + 1];
  const int c2 = indices[first + 2];
  const double l2v = values[first + 2];
  const int k2 = indices[first + 3];
  const double u2v = values[first + 3];
  const double s = values[first + 4];
  const bool l1Inf = (k1 & 1) != 0;
  const bool u1Inf = (k1 & 4) != 0;
  const bool l2Inf = (k2 & 1) != 0;
  const bool u2Inf = (k2 & 4) != 0;
  const double l1 = l1Inf ? -kInf : l1v;
  const double u1 = u1Inf ? kInf : u1v;
  const double l2 = l2Inf ? -kInf : l2v;
  const double u2 = u2Inf ? kInf : u2v;
  const double z = x[c2];
  double x1;
  double x2;
  if ((k1 & 16) != 0) {
    x1 = std::max(l1, std::min(u1, 0.0));
    x2 = z - s * x1;
    const double rs = std::fabs(safe_round(s));
    if (!l2Inf && num.feasLess(x2, l2)) {
      x1 = safe_floor((1 - rs + 2 * (z - l2)) / (2 * s) + 0.5);
      x2 = z - s * x1;
    } else if (!u2Inf && num.feasGreater(x2, u2)) {
      // Picks an integer x1 that brings x2 back to its upper bound or just below. For s = 2, z = 7
      // and u2 = 1, (1 + 12) / 4 + 0.5 = 3.75, so x1 = 3 and x2 = 1.
      x1 = safe_floor((rs - 1 + 2 * (z - u2)) / (2 * s) + 0.5);
      x2 = z - s * x1;
    }
  } else {
    // Parks x2 at a finite bound, or at 0 if it has none, and lets x1 take the rest; an x1 out of
    // range is clamped and x2 takes what remains. For z = 10, s = 2, l2 = 0 and u1 = 3, x1 = 5 is
    // cut to 3 and x2 becomes 4.
    const double g = !l2Inf ? l2 : (!u2Inf ? u2 : 0.0);
    x1 = (z - g) / s;
    x2 = g;
    if (!l1Inf && num.feasLess(x1, l1)) {
      x1 = l1;
      x2 = z - s * l1;
    } else if (!u1Inf && num.feasGreater(x1, u1)) {
      x1 = u1;
      x2 = z - s * u1;
    }
    if ((k2 & 16) != 0 && !num.feasEqual(x2, safe_round(x2))) {
      // Rounds away from g, which moves x1 back inside from the bound it was clamped to: with z =
      // 10.5, s = 2, g = 0 and x1 clamped to 3, x2 goes from 4.5 to 5 and x1 to 2.75.
      x2 = x2 <= g ? safe_floor(x2) : safe_ceil(x2);
      x1 = (z - x2) / s;
    }
  }
  x[c1] = x1;
  x[c2] = x2;
  if (solution.type != SolutionType::PRIMAL_DUAL) return;
  const double eps = num.epsilon;
  const bool at1 = (!u1Inf && std::fabs(x1 - u1) <= eps) || (!l1Inf && std::fabs(x1 - l1) <= eps);
  const bool at2 = (!u2Inf && std::fabs(x2 - u2) <= eps) || (!l2Inf && std::fabs(x2 - l2) <= eps);
  bounds.set_bounds(c1, l1v, l1Inf, u1v, u1Inf);
  bounds.set_bounds(c2, l2v, l2Inf, u2v, u2Inf);
  std::vector<double>& r = solution.reducedCosts;
  // Column c1 acts as s times column c2, so the reduced costs must satisfy r1 = s * r2; r[c2]
  // decides unless it is zero.
  if (at1 && at2) {
    if (std::fabs(r[c2]) <= eps) r[c2] = r[c1] / s;
    else r[c1] = r[c2] * s;
  }
  if (solution.hasBasis) {
    auto& cbs = solution.columnBasisStatus;
    cbs[c1] = at1 ? bound_status(x1, l1v, l1Inf, u1v, u1Inf, eps) : VarBasisStatus::BASIC;
    // If the merged column was basic and both parts sit at bounds, c2 stays basic, so that the
    // pair still provides one basic column.
    if (!at2) cbs[c2] = VarBasisStatus::BASIC;
    else if (!(at1 && cbs[c2] == VarBasisStatus::BASIC)) cbs[c2] = bound_status(x2, l2v, l2Inf, u2v, u2Inf, eps);
  }
}

// Solves the row for col at the side that limits it. Towards minus infinity that is rhs for a
// positive coefficient and lhs for a negative one: 2x + y <= 10 with y = 4 gives (10 - 4) / 2 = 3.
// The column must occur in the row, since its coefficient is the divisor.
double Postsolve::calculate_row_value_for_fixed_infinity_variable(const int* columns, const double* coefficients,
                                                                  int length, int col,
                                                                  const std::vector<double>& primal, bool towardsMinus,
                                                                  double lhs, double rhs, double& coefficient) const {
  double a = 0.0;
  CompensatedSum s;
  for (int k = 0; k < length; ++k) {
    if (columns[k] == col) a = coefficients[k];
    else s.add(-coefficients[k] * primal[columns[k]]);
  }
  coefficient = a;
  if ((a > 0 && towardsMinus) || (a < 0 && !towardsMinus)) return (rhs + s.get()) / a;
  return (lhs + s.get()) / a;
}

// Gives a column that was sent to infinity a finite value, starting from b and moving in the
// direction of d as far as the saved rows demand. The record has three leading positions, then h
// rows of three header positions plus their entries. Returns h, so the caller can tell how many
// rows were handled.
int Postsolve::apply_fix_infinity_variable_in_original_solution(Solution& solution, const std::vector<int>& indices,
                                                                const std::vector<double>& values, int first,
                                                                const Problem& inputProblem,
                                                                BoundStorage& bounds) const {
  std::vector<double>& x = solution.primal;
  const int c = indices[first];
  const double d = values[first];
  const int h = indices[first + 1];
  const bool bInf = indices[first + 2] == 1;
  const double b = values[first + 2];
  const double eps = num.epsilon;
  const bool minus = d < 0;
  double v;
  std::vector<std::pair<int, double>> rowCoefs;
  if (h == 0) {
    v = bInf ? 0.0 : b;
  } else {
    v = b;
    int p = first + 3;
    for (int q = 0; q < h; ++q) {
      const int row = indices[p];
      const int len = static_cast<int>(values[p]);
      const double lhs = values[p + 1];
      const double rhs = values[p + 2];
      double a = 0.0;
      const double t = calculate_row_value_for_fixed_infinity_variable(&indices[p + 3], &values[p + 3], len, c, x,
                                                                      minus, lhs, rhs, a);
      rowCoefs.emplace_back(row, a);
      VarBasisStatus st = VarBasisStatus::BASIC;
      if (minus && t < v - eps) {
        v = t;
        st = a <= eps ? VarBasisStatus::ON_LOWER : VarBasisStatus::ON_UPPER;
      } else if (!minus && t - v > eps) {
        v = t;
        st = a > eps ? VarBasisStatus::ON_LOWER : VarBasisStatus::ON_UPPER;
      }
      if (solution.hasBasis) solution.rowBasisStatus[row] = st;
      p += 3 + len;
    }
  }
  if (inputProblem.variableDomains.columnFlags[c].test(ColFlag::IntegralColumn)) {
    // Rounds towards the infinite bound, where the rows stay satisfied: 3.7 becomes 3 going down,
    // 3.2 becomes 4 going up. With eps 1e-9, 2.9999999995 going down still gives 3.
    v = minus ? safe_floor(v + eps) : safe_ceil(v - eps);
  }
  x[c] = v;
  if (solution.type == SolutionType::PRIMAL_DUAL) {
    CompensatedSum rc;
    for (const auto& [row, a] : rowCoefs) rc.add(-a * solution.dual[row]);
    solution.reducedCosts[c] = rc.get();
    if (minus) bounds.set_bounds(c, 0.0, true, b, bInf);
    else bounds.set_bounds(c, b, bInf, 0.0, true);
    if (solution.hasBasis) {
      VarBasisStatus st;
      if (h == 0 && bInf) st = VarBasisStatus::ZERO;
      else if (!bInf && std::fabs(v - b) <= eps) st = minus ? VarBasisStatus::ON_UPPER : VarBasisStatus::ON_LOWER;
      else st = VarBasisStatus::BASIC;
      solution.columnBasisStatus[c] = st;
    }
  }
  return h;
}

int Postsolve::undo(const Solution& reduced, Solution& original, const PostsolveStorage& storage) const {
  const int n = storage.inputColumnCount;
  const int m = storage.inputRowCount;
  if (reduced.type == SolutionType::PRIMAL_DUAL) original.type = SolutionType::PRIMAL_DUAL;
  const bool dualSol = original.type == SolutionType::PRIMAL_DUAL;
  std::vector<double>& x = original.primal;
  x.assign(static_cast<size_t>(n), 0.0);
  const size_t reducedCols = std::min(reduced.primal.size(), storage.inputColumnIndex.size());
  for (size_t k = 0; k < reducedCols; ++k) x[storage.inputColumnIndex[k]] = reduced.primal[k];
  const bool basisParam = dizo_param::get_bool(dizo_param::calculate_basis_for_dual);
  BoundStorage bounds;
  if (dualSol) {
    // A basis is carried over only for problems without integral columns. In a primal-dual run it
    // implies reduced.hasBasis, so the status arrays sized below exist wherever original.hasBasis
    // is tested.
    original.hasBasis = reduced.hasBasis && storage.inputProblem.integralColumnCount == 0 && basisParam;
    original.dual.assign(static_cast<size_t>(m), 0.0);
    original.reducedCosts.assign(static_cast<size_t>(n), 0.0);
    for (size_t k = 0; k < std::min(reduced.dual.size(), storage.inputRowIndex.size()); ++k)
      original.dual[storage.inputRowIndex[k]] = reduced.dual[k];
    for (size_t k = 0; k < std::min(reduced.reducedCosts.size(), storage.inputColumnIndex.size()); ++k)
      original.reducedCosts[storage.inputColumnIndex[k]] = reduced.reducedCosts[k];
    if (reduced.hasBasis) {
      original.columnBasisStatus.assign(static_cast<size_t>(n), VarBasisStatus::UNDEFINED);
      original.rowBasisStatus.assign(static_cast<size_t>(m), VarBasisStatus::UNDEFINED);
      for (size_t k = 0; k < std::min(reduced.columnBasisStatus.size(), storage.inputColumnIndex.size()); ++k)
        original.columnBasisStatus[storage.inputColumnIndex[k]] = reduced.columnBasisStatus[k];
      for (size_t k = 0; k < std::min(reduced.rowBasisStatus.size(), storage.inputRowIndex.size()); ++k)
        original.rowBasisStatus[storage.inputRowIndex[k]] = reduced.rowBasisStatus[k];
    }
    bounds.init(num, n);
  }
  const std::vector<ReductionType>& types = storage.types;
  const std::vector<int>& start = storage.recordStart;
  const std::vector<int>& idx = storage.indices;
  const std::vector<double>& val = storage.values;
  std::vector<double>& y = original.dual;
  std::vector<double>& rc = original.reducedCosts;
  auto& cbs = original.columnBasisStatus;
  auto& rbs = original.rowBasisStatus;
  const double eps = num.epsilon;
  const double tol = num.feasibilityTolerance;

  // Record i runs from start[i] up to but not including start[i + 1], so start has one entry more
  // than types. Some cases lower i themselves to pass over further records.
  for (int i = static_cast<int>(types.size()) - 1; i >= 0; --i) {
    const int first = start[i];
    const int last = start[i + 1];
    switch (types[i]) {
      case ReductionType::FIXED_COL: {
        const int c = idx[first];
        x[c] = val[first];
        // The longer form of the record also saves the column's cost and entries: cost 5 with one
        // entry 2 and dual 1.5 gives a reduced cost of 2.
        if (dualSol && last - first >= 2) {
          const int len = idx[first + 1];
          CompensatedSum s;
          s.add(val[first + 1]);
          for (int k = 0; k < len; ++k) s.add(-val[first + 2 + k] * y[idx[first + 2 + k]]);
          rc[c] = s.get();
          if (original.hasBasis) cbs[c] = VarBasisStatus::FIXED;
          bounds.set_bounds(c, val[first], false, val[first], false);
        }
        break;
      }
      case ReductionType::COL_FROM_EQUATION: {
        const int c = idx[first];
        const double b = val[first];
        double a = 0.0;
        CompensatedSum s;
        for (int p = first + 1; p < last; ++p) {
          if (idx[p] == c) a = val[p];
          else s.add(val[p] * x[idx[p]]);
        }
        s.add(-b);
        const double w = s.get();
        // w is the rest of the row minus b: 2x + 3y = 12 with y = 2 gives w = -6 and x = 3. A w
        // within eps gives exactly 0 instead of rounding noise.
        x[c] = std::fabs(w) <= eps ? 0.0 : -w / a;
        break;
      }
      case ReductionType::PARALLEL_COL:
        apply_parallel_col_to_original_solution(original, idx, val, first, bounds);
        break;
      // The record holds the equation in three header positions and len entries, then the column
      // in four header positions and clen entries. Apart from the column index, the second part
      // serves only the duals.
      case ReductionType::SUBSTITUTION: {
        const int q = idx[first];
        const int len = static_cast<int>(val[first]);
        const double lhs = val[first + 1];
        const int colPart = first + 3 + len;
        const int c = idx[colPart];
        double a = 0.0;
        CompensatedSum s;
        for (int p = first + 3; p < colPart; ++p) {
          if (idx[p] == c) a = val[p];
          else s.add(val[p] * x[idx[p]]);
        }
        s.add(-lhs);
        const double w = s.get();
        x[c] = std::fabs(w) <= eps ? 0.0 : -w / a;
        if (dualSol && last - colPart >= 4) {
          const int clen = static_cast<int>(val[colPart]);
          const double cost = val[colPart + 1];
          const bool uInf = idx[colPart + 2] == 1;
          const double u = val[colPart + 2];
          const bool lInf = idx[colPart + 3] == 1;
          const double l = val[colPart + 3];
          bounds.set_bounds(c, l, lInf, u, uInf);
          const bool atLower = !lInf && num.feasEqual(x[c], l);
          const bool atUpper = num.feasEqual(x[c], u);
          // Strictly between its bounds the column must have reduced cost 0, which fixes the
          // equation's dual: cost 6, with 2 coming from the other rows and aq = 2, gives y = 2.
          // The column turns basic and the equation nonbasic.
          if (!(atUpper && !uInf) && !atLower) {
            rc[c] = 0.0;
            double aq = 0.0;
            CompensatedSum s2;
            s2.add(cost);
            for (int k = 0; k < clen; ++k) {
              const int row = idx[colPart + 4 + k];
              if (row == q) aq = val[colPart + 4 + k];
              else s2.add(-y[row] * val[colPart + 4 + k]);
            }
            y[q] = s2.get() / aq;
            if (original.hasBasis) {
              cbs[c] = VarBasisStatus::BASIC;
              rbs[q] = VarBasisStatus::FIXED;
            }
          } else {
            // The substitution moved the column's cost onto the other columns through cost / a
            // times the equation, so that part is added back to the dual before the reduced cost
            // is computed from the complete column.
            y[q] += cost / a;
            CompensatedSum s2;
            s2.add(cost);
            for (int k = 0; k < clen; ++k) s2.add(-y[idx[colPart + 4 + k]] * val[colPart + 4 + k]);
            rc[c] = s2.get();
            if (original.hasBasis) {
              // A basic row must have dual 0. If the updated dual is not zero, the row leaves the
              // basis and the column takes its place; otherwise the column stays nonbasic at its
              // bound.
              if (rbs[q] != VarBasisStatus::BASIC || std::fabs(y[q]) <= tol) {
                if (atLower && atUpper) cbs[c] = VarBasisStatus::FIXED;
                else if (atLower) cbs[c] = VarBasisStatus::ON_LOWER;
                else cbs[c] = VarBasisStatus::ON_UPPER;
              } else {
                cbs[c] = VarBasisStatus::BASIC;
                rbs[q] = VarBasisStatus::FIXED;
              }
            }
          }
        }
        break;
      }
      case ReductionType::VAR_BOUND_CHANGE: {
        if (!dualSol) break;
        const bool lower = idx[first] == 1;
        const int c = idx[first + 1];
        const double nb = val[first + 1];
        const bool obInf = idx[first + 2] == 1;
        const double ob = val[first + 2];
        if (lower) {
          bounds.lowerBounds[c] = ob;
          bounds.lowerInfinite[c] = obInf;
        } else {
          bounds.upperBounds[c] = ob;
          bounds.upperInfinite[c] = obInf;
        }
        const bool hasSaved = (i >= 1 && types[i - 1] == ReductionType::SAVED_ROW) ||
                              (i >= 2 && types[i - 2] == ReductionType::SAVED_ROW);
        // The tightened bound matters only if x sits on it and the reduced cost leans on it:
        // positive for a lower bound, negative for an upper one. Once the bound is relaxed, the
        // saved row has to carry that reduced cost instead.
        const bool active =
            num.feasEqual(nb, x[c]) && (lower ? num.feasGreater(rc[c], 0) : num.feasLess(rc[c], 0));
        if (active && hasSaved) {
          SavedRow saved(num, i, types, start, idx, val, x);
          // A row without the column gives an infinite ratio, which the validation below reports.
          double a = 0.0;
          for (int k = 0; k < saved.length; ++k)
            if (saved.columns[k] == c) a = saved.coefficients[k];
          // Moves the reduced cost onto the row: for rc = 6 and a = 2 the dual rises by 3, the
          // column's reduced cost drops to 0 and another column with coefficient 1 loses 3.
          const double ratio = rc[c] / a;
          y[saved.row] += ratio;
          for (int k = 0; k < saved.length; ++k)
            if (saved.columns[k] != c) rc[saved.columns[k]] -= saved.coefficients[k] * ratio;
          if (original.hasBasis) {
            int count = 0;
            if (rbs[saved.row] == VarBasisStatus::BASIC && std::fabs(y[saved.row]) > eps) {
              rbs[saved.row] = saved.getVBS();
              count = 1;
            }
            // Columns that were basic but now have a nonzero reduced cost leave the basis, and c
            // enters if anything left.
            for (int k = 0; k < saved.length; ++k) {
              const int j = saved.columns[k];
              if (j != c && cbs[j] == VarBasisStatus::BASIC && std::fabs(rc[j]) > eps) {
                cbs[j] = get_var_basis_status(bounds, j, x[j]);
                ++count;
              }
            }
            if (count > 0) cbs[c] = VarBasisStatus::BASIC;
          }
          rc[c] = 0.0;
        }
        if (original.hasBasis) {
          const bool bothInf = bounds.lowerInfinite[c] && bounds.upperInfinite[c];
          switch (cbs[c]) {
            // A column still marked as resting on the tightened bound has lost it, so the saved
            // row becomes nonbasic in its place and the column basic.
            case VarBasisStatus::ON_LOWER:
              if (bothInf && std::fabs(x[c]) <= eps) {
                cbs[c] = VarBasisStatus::ZERO;
              } else if (lower && hasSaved) {
                SavedRow saved(num, i, types, start, idx, val, x);
                rbs[saved.row] = saved.getVBS();
                cbs[c] = VarBasisStatus::BASIC;
              }
              break;
            case VarBasisStatus::FIXED:
              // A column fixed by the tightened bound is left resting on the opposite one.
              cbs[c] = lower ? VarBasisStatus::ON_UPPER : VarBasisStatus::ON_LOWER;
              break;
            case VarBasisStatus::ON_UPPER:
              if (bothInf && std::fabs(x[c]) <= eps) {
                cbs[c] = VarBasisStatus::ZERO;
              } else if (!lower && hasSaved) {
                SavedRow saved(num, i, types, start, idx, val, x);
                rbs[saved.row] = saved.getVBS();
                cbs[c] = VarBasisStatus::BASIC;
              }
              break;
            default:
              break;
          }
        }
        break;
      }
      case ReductionType::FIXED_INF_COL: {
        const int h = apply_fix_infinity_variable_in_original_solution(original, idx, val, first,
                                                                       storage.inputProblem, bounds);
        // The rows' statuses were already set by the call, so as many records before this one are
        // passed over; a REDUNDANT_ROW record among them would reset a status to BASIC.
        if (dualSol) i -= h;
        break;
      }
      case ReductionType::REDUNDANT_ROW:
        if (original.hasBasis) rbs[idx[first]] = VarBasisStatus::BASIC;
        break;
      case ReductionType::ROW_BOUND_CHANGE: {
        if (!original.hasBasis) break;
        const bool lhs = idx[first] == 1;
        const int q = static_cast<int>(val[first]);
        auto names = [&](int rec) { return idx[start[rec]] == q; };
        if (i >= 2 && types[i - 1] == ReductionType::COEFFICIENT_CHANGE &&
            types[i - 2] == ReductionType::SUBSTITUTION && names(i - 1) && names(i - 2)) {
          --i;  // pass over the coefficient change; the substitution is undone next
          break;
        }
        // One more record on the same row may stand in between. The loop visits it next, and if it
        // is also a ROW_BOUND_CHANGE, the test above catches it.
        if (i >= 3 && types[i - 2] == ReductionType::COEFFICIENT_CHANGE &&
            types[i - 3] == ReductionType::SUBSTITUTION && names(i - 2) && names(i - 3) &&
            static_cast<int>(val[start[i - 1]]) == q) {
          break;
        }
        // Without the side this record had set, a row resting on it becomes basic, and a FIXED row
        // rests on the side that is left.
        VarBasisStatus& st = rbs[q];
        if (st == VarBasisStatus::ON_LOWER && lhs) st = VarBasisStatus::BASIC;
        else if (st == VarBasisStatus::ON_UPPER && !lhs) st = VarBasisStatus::BASIC;
        else if (st == VarBasisStatus::FIXED) st = lhs ? VarBasisStatus::ON_UPPER : VarBasisStatus::ON_LOWER;
        break;
      }
      case ReductionType::ROW_BOUND_CHANGE_FORCED_BY_ROW: {
        if (!dualSol || i < 1 || types[i - 1] != ReductionType::PARALLEL_ROWS) break;
        const bool lhs = idx[first] == 1;
        const int P = static_cast<int>(val[first]);
        const int pr = start[i - 1];
        const double rho = val[pr];
        const int R = idx[pr + 1];
        // The dual belongs to R only if its sign shows that the side taken over is the binding
        // one: positive for lhs, negative for rhs. Otherwise at most the basis statuses move.
        const bool transfer = lhs ? y[P] > eps : y[P] < -eps;
        if (!transfer) {
          if (original.hasBasis) {
            if (lhs) {
              if (rbs[P] == VarBasisStatus::ON_LOWER || rbs[P] == VarBasisStatus::ZERO) {
                rbs[R] = rbs[P];
                rbs[P] = VarBasisStatus::BASIC;
              } else if (rbs[P] == VarBasisStatus::FIXED) {
                rbs[P] = VarBasisStatus::ON_UPPER;
              }
            } else {
              if (rbs[P] == VarBasisStatus::ON_UPPER) {
                rbs[R] = VarBasisStatus::ON_UPPER;
                rbs[P] = VarBasisStatus::BASIC;
              } else if (rbs[P] == VarBasisStatus::FIXED) {
                rbs[P] = VarBasisStatus::ON_LOWER;
              }
            }
          }
          break;
        }
        // The reduced costs must not change, so with P equal to rho times R the dual is multiplied
        // by rho: y[P] = 2 and rho = 3 give y[R] = 6.
        y[R] = y[P] * rho;
        y[P] = 0.0;
        if (original.hasBasis) {
          if (rbs[P] == VarBasisStatus::FIXED) {
            if (lhs) rbs[R] = rho >= 0 ? VarBasisStatus::ON_LOWER : VarBasisStatus::ON_UPPER;
            else rbs[R] = rho < 0 ? VarBasisStatus::ON_LOWER : VarBasisStatus::ON_UPPER;
            rbs[P] = VarBasisStatus::BASIC;
          } else if (lhs || rbs[R] == VarBasisStatus::UNDEFINED || rbs[P] != VarBasisStatus::BASIC) {
            // A negative rho swaps the sides, so resting on the lower side of P means resting on
            // the upper side of R.
            if (rho > 0) {
              rbs[R] = rbs[P];
            } else if (rbs[P] == VarBasisStatus::ON_LOWER) {
              rbs[R] = VarBasisStatus::ON_UPPER;
            } else if (rbs[P] == VarBasisStatus::ON_UPPER) {
              rbs[R] = VarBasisStatus::ON_LOWER;
            }
            rbs[P] = VarBasisStatus::BASIC;
          } else {
            rbs[R] = VarBasisStatus::FIXED;
          }
        }
        break;
      }
      case ReductionType::REDUCED_BOUNDS_AND_COST: {
        if (!dualSol) break;
        const int cols = static_cast<int>(storage.inputColumnIndex.size());
        // The record holds a lower and an upper bound per reduced column, in inputColumnIndex
        // order, with index 1 marking an infinite one.
        for (int k = 0; k < cols && first + 2 * k + 1 < last; ++k) {
          const int c = storage.inputColumnIndex[k];
          bounds.set_bounds(c, val[first + 2 * k], idx[first + 2 * k] == 1, val[first + 2 * k + 1],
                            idx[first + 2 * k + 1] == 1);
        }
        break;
      }
      case ReductionType::COL_DUAL_VALUE:
        if (dualSol) rc[idx[first]] = val[first];
        break;
      case ReductionType::ROW_DUAL_VALUE:
        if (dualSol) y[idx[first]] = val[first];
        break;
      default:
        break;
    }
  }
  PrimalDualSolValidation validation(num);
  const int result = validation.verifySolutionAndUpdateSlack(original, storage.inputProblem);
  // The check is absolute, so a row of activity 1e11 fails it by rounding alone; the caller keeps the
  // point and verifies it in its own model.
  if (result == 1)
    ZR_LOG(error, dizo, "Postsolving solution failed. Please use debug mode to obtain more information.");
  return result;
}

}  // namespace ppl
