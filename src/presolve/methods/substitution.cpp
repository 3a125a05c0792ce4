// Free and implied-free columns substituted out through equations of any length.
#include <cmath>

#include "core/math/pdqsort.hpp"
#include "presolve/dizo_param.hpp"
#include "presolve/methods/presolve_methods.hpp"

namespace ppl {

Substitution::Substitution() : PresolveMethod("substitution") {
  setup(TimingClass::TIMING_EXHAUSTIVE, ColumnScope::ANY_COLUMNS, PrimalReasoning);
}

bool Substitution::initialize(const Problem& problem) {
  // Counts per row how often it has served for a substitution; the sort in execute puts rarely
  // used equations first.
  rowSubstitutions.assign(static_cast<size_t>(problem.getNRows()), 0);
  return true;
}

void Substitution::compress(const std::vector<int>& rowMapping, const std::vector<int>&) {
  compress_vector(rowMapping, rowSubstitutions);
}

PresolveStatus Substitution::execute(const Problem& problem, const ProblemUpdate& update, const Num& num,
                                     Reductions& reductions, const Timer&, int&) {
  const ConstraintMatrix& cm = problem.constraintMatrix;
  const VariableDomains& d = problem.variableDomains;
  const int m = problem.getNRows();
  const int n = problem.getNCols();
  if (rowSubstitutions.size() != static_cast<size_t>(m)) rowSubstitutions.assign(static_cast<size_t>(m), 0);
  const double mtol = dizo_param::get_double(dizo_param::markowitz_tolerance);
  const bool binInts = dizo_param::get_bool(dizo_param::substitut_bin_ints);
  // A negative parameter turns into a huge unsigned number and so acts as no limit.
  const unsigned limit = static_cast<unsigned>(dizo_param::get_int(dizo_param::max_reduction_seq));
  const double eps = num.epsilon;
  const double huge = num.hugeValue;
  std::vector<int> equations;
  for (int r = 0; r < m; ++r) {
    const RowFlags f = cm.rowFlags[r];
    if (f.test(RowFlag::EqualityRow) && !f.test(RowFlag::RedundantRow) && cm.rowSizes[r] >= 2) equations.push_back(r);
  }
  const std::vector<int>& rowRank = update.randomRowPerm;
  zr::math::pdqsort(equations.begin(), equations.end(), [&](int a, int b) {
    if (rowSubstitutions[a] != rowSubstitutions[b]) return rowSubstitutions[a] < rowSubstitutions[b];
    if (cm.rowSizes[a] != cm.rowSizes[b]) return cm.rowSizes[a] < cm.rowSizes[b];
    return rowRank[a] < rowRank[b];
  });
  // examined marks columns whose bounds were tested in this call, touched marks rows that hold a
  // column substituted earlier in this call.
  std::vector<char> examined(static_cast<size_t>(n), 0);
  std::vector<char> touched(static_cast<size_t>(m), 0);
  std::vector<int> positions;
  auto binary = [&](int j) {
    const ColFlags f = d.columnFlags[j];
    // The mask 0x6f covers the four bound flags and the fixed and eliminated flags, leaving out
    // the two integrality flags.
    return f.test(ColFlag::IntegralColumn) && !f.test_mask(0x6f) && d.lowerBounds[j] == 0.0 && d.upperBounds[j] == 1.0;
  };
  bool reduced = false;
  for (int r : equations) {
    if (static_cast<unsigned>(reductions.size()) >= limit) break;
    const SparseVectorView row = cm.getRowCoefficients(r);
    double u = 0.0;
    bool mixed = false;
    for (int k = 0; k < row.length; ++k) {
      u = std::fmax(u, std::fabs(row.values[k]));
      if (!d.columnFlags[row.indices[k]].test(ColFlag::IntegralColumn)) mixed = true;
    }
    double mabs = 0.0;
    bool hasGeneralInt = false;
    // In an all-integral row the pivot must divide every coefficient, so that the substituted
    // column comes out integral. 2x + 4y = 6 passes with ratios 1 and 2 and gives x = 3 - 2y; 2x +
    // 3y = 6 has ratio 1.5 and is skipped.
    if (!mixed) {
      mabs = std::fabs(row.values[0]);
      for (int k = 1; k < row.length; ++k) mabs = std::fmin(mabs, std::fabs(row.values[k]));
      bool ok = true;
      for (int k = 0; k < row.length && ok; ++k) {
        const double q = row.values[k] / mabs;
        ok = std::fabs(q - safe_round(q)) <= eps;
      }
      // x_j = (b - rest) / a_j stays integral only when the side is a multiple of the coefficients too.
      if (ok) {
        const double q = cm.rightSides[r] / mabs;
        ok = std::fabs(q - safe_round(q)) <= eps;
      }
      if (!ok) continue;
      if (!binInts)
        for (int k = 0; k < row.length; ++k)
          if (!binary(row.indices[k])) hasGeneralInt = true;
    }
    positions.clear();
    for (int k = 0; k < row.length; ++k) {
      const int j = row.indices[k];
      if (examined[j]) continue;
      const bool integral = d.columnFlags[j].test(ColFlag::IntegralColumn);
      if (mixed) {
        // An integral column expressed through continuous ones would lose its integrality, so a
        // mixed row offers only its continuous columns.
        if (integral) continue;
      } else {
        if (std::fabs(std::fabs(row.values[k]) - mabs) > eps) continue;
        if (!binInts && hasGeneralInt && binary(j)) continue;
      }
      if (d.columnFlags[j].test_mask(kInactive)) continue;
      positions.push_back(k);
    }
    if (positions.empty()) continue;
    zr::math::pdqsort(positions.begin(), positions.end(), [&](int a, int b) {
      const int ca = row.indices[a];
      const int cb = row.indices[b];
      if (ca == cb) return false;
      return update.check_sparsification_condition_on_substitution(ca, cb);
    });
    for (int k : positions) {
      const int j = row.indices[k];
      const double a = row.values[k];
      const SparseVectorView col = cm.getColumnCoefficients(j);
      // The pivot is refused only if it is small against both its row and its column. If mtol were
      // 0.1, a = 1 with row maximum 20 and column maximum 5 would fail the row test (1 < 2) but
      // pass the column test (1 >= 0.5) and stay.
      if (std::fabs(a) < mtol * u) {
        double v = 0.0;
        for (int q = 0; q < col.length; ++q) v = std::fmax(v, std::fabs(col.values[q]));
        if (std::fabs(a) < mtol * v) continue;
      }
      // Set after the pivot test, so a column refused as too small here can still be tried through
      // another equation, while one that fails the bound test is not tried again in this call.
      examined[j] = 1;
      const ColFlags cf = d.columnFlags[j];
      const double lb = d.lowerBounds[j];
      const double ub = d.upperBounds[j];
      auto rowImpliesUB = [&](int i, double coef) {
        return row_implies_UB(num, cm.leftSides[i], cm.rightSides[i], cm.rowFlags[i], problem.rowActivities[i], coef,
                              lb, ub, cf);
      };
      auto rowImpliesLB = [&](int i, double coef) {
        return row_implies_LB(num, cm.leftSides[i], cm.rightSides[i], cm.rowFlags[i], problem.rowActivities[i], coef,
                              lb, ub, cf);
      };
      // The column may go only if rows imply both of its bounds, since those bounds vanish with
      // it. The equation itself is asked first, as it needs no further row as proof.
      bool UB = rowImpliesUB(r, a);
      bool LB = rowImpliesLB(r, a);
      int ubRow = -1;
      int lbRow = -1;
      // The first pass asks only rows untouched in this call, the second the touched ones, whose
      // content an earlier substitution is going to change.
      for (int pass = 0; pass < 2 && !(UB && LB); ++pass) {
        for (int q = 0; q < col.length && !(UB && LB); ++q) {
          const int i = col.indices[q];
          if (i == r || (touched[i] != 0) != (pass == 1)) continue;
          if (!UB && rowImpliesUB(i, col.values[q])) {
            UB = true;
            ubRow = i;
          }
          if (!LB && rowImpliesLB(i, col.values[q])) {
            LB = true;
            // A row that implies both bounds is kept in ubRow alone, so it is locked and recorded
            // once.
            if (ubRow != i) lbRow = i;
          }
        }
      }
      if (!(UB && LB)) continue;
      double Amax = 0.0;
      double amax = 0.0;
      double Amin = std::numeric_limits<double>::infinity();
      for (int q = 0; q < col.length; ++q) {
        const double vq = std::fabs(col.values[q]);
        if (vq > Amax) {
          Amax = vq;
          amax = col.values[q];
        }
        Amin = std::fmin(Amin, vq);
      }
      double omax = 0.0;
      double omaxAbs = -1.0;
      double omin = std::numeric_limits<double>::infinity();
      for (int q = 0; q < row.length; ++q) {
        if (q == k) continue;
        const double vq = std::fabs(row.values[q]);
        if (vq > omaxAbs) {
          omaxAbs = vq;
          omax = row.values[q];
        }
        omin = std::fmin(omin, vq);
      }
      // Substituting adds multiples of the equation to the column's other rows, with entries of
      // size |col / a * row|. The largest must stay below huge and the smallest above eps: a =
      // 0.5, amax = 100 and omax = 10 give 2000.
      if (std::fabs(a) >= huge || Amax >= huge || std::fabs(omax) >= huge || std::fabs(amax / a * omax) >= huge ||
          std::fabs(Amin / a * omin) <= eps)
        continue;
      ++rowSubstitutions[r];
      {
        TransactionGuard tg(reductions);
        reductions.lockRow(r);
        if (lbRow >= 0) reductions.lockRow(lbRow);
        if (ubRow >= 0) reductions.lockRow(ubRow);
        reductions.lockColBounds(j);
        if (lbRow >= 0) reductions.reductions.emplace_back(1.0, lbRow, PROOF_IMPLIED_BOUND);
        if (ubRow >= 0) reductions.reductions.emplace_back(0.0, ubRow, PROOF_IMPLIED_BOUND);
        reductions.reductions.emplace_back(static_cast<double>(r), AGGREGATE, j);
      }
      // All rows of the column count as touched from here on, r included, so later columns prefer
      // other rows as proof of their bounds.
      for (int q = 0; q < col.length; ++q) touched[col.indices[q]] = 1;
      reduced = true;
      break;
    }
  }
  return reduced ? PresolveStatus::REDUCED : PresolveStatus::UNCHANGED;
}

}  // namespace ppl
