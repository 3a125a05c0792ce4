// The transformed LP: bound distances and variable bounds at the LP point, and the rewriting of
// base inequalities into non-negative bound-distance variables and back.
#include "vavo/mip/HgTransformedLp.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

// Rewrites rows over distances from bounds and back again. The constructor measures how far the LP
// point lies from the simple bounds and, for columns, from the best variable bounds, which are
// linear in one other column. transform uses these distances to choose a bound and stores the
// choice in boundTypes; untransform reads it to return to model columns, so both must run on the
// same object with no other transform in between. They gather terms in the shared columnSum and
// leave it cleared.
inline double distOrZero(double d, double feastol) { return d <= feastol ? 0.0 : d; }

}  // namespace

// Indices below numCol_ are columns and numCol_ + i is row i. If the domain turns out infeasible
// the constructor ends early with part of the arrays at their defaults, so the domain has to be
// checked before the object is used.
HgTransformedLp::HgTransformedLp(const HgLpRelaxation& lp, HgImplications& implications)
    : relaxation(lp), implications_(implications), numCol_(lp.numCols()) {
  const HgMipSolver& mip = lp.ownerMip;
  const HgMipSolverData& data = *mip.mipData;
  const HgDomain& global = data.domain;
  const double feastol = data.feasibilityTolerance;
  const int numRow = lp.numRows();
  const size_t size = static_cast<size_t>(numCol_) + numRow;
  const HgImplications::VarBound none{0.0, 0.0};
  bestVub.assign(size, std::make_pair(-1, none));
  bestVlb.assign(size, std::make_pair(-1, none));
  simpleLbDist.assign(size, 0.0);
  simpleUbDist.assign(size, 0.0);
  lbDist.assign(size, 0.0);
  ubDist.assign(size, 0.0);
  boundDist.assign(size, 0.0);
  boundTypes.assign(size, BoundType::kComplementUpper);
  vbSubstituted_.assign(size, 0);
  columnSum.setDimension(static_cast<int>(size));
  const HgSolution& sol = lp.getSolution();
  const std::vector<double>& x = sol.col_value;
  lower_.assign(global.colLower.begin(), global.colLower.end());
  upper_.assign(global.colUpper.begin(), global.colUpper.end());
  lower_.resize(size, 0.0);
  upper_.resize(size, 0.0);
  integral_.resize(size);
  for (int j = 0; j < numCol_; ++j) integral_[j] = mip.model->integrality_[j] != HgVarType::kContinuous ? 1 : 0;

  for (int col : data.continuousCols) {
    implications.cleanupVarbounds(col);
    if (global.infeasible) return;
    const double l = global.colLower[col], u = global.colUpper[col];
    if (l == u) continue;
    simpleUbDist[col] = distOrZero(u - x[col], feastol);
    double bestUb = u;
    // bestUb enters as the simple bound, and ubDist is measured from the value that comes back.
    bestVub[col] = implications.getBestVub(col, sol, bestUb);
    simpleLbDist[col] = distOrZero(x[col] - l, feastol);
    double bestLb = l;
    bestVlb[col] = implications.getBestVlb(col, sol, bestLb);
    lbDist[col] = distOrZero(x[col] - bestLb, feastol);
    ubDist[col] = distOrZero(bestUb - x[col], feastol);
    boundDist[col] = std::min(lbDist[col], ubDist[col]);
  }
  for (int col : data.integralCols) {
    const double l = global.colLower[col], u = global.colUpper[col];
    implications.cleanupVarbounds(col);
    if (global.infeasible) return;
    simpleUbDist[col] = distOrZero(u - x[col], feastol);
    simpleLbDist[col] = distOrZero(x[col] - l, feastol);
    const double boundDist0 = std::min(simpleLbDist[col], simpleUbDist[col]);
    lbDist[col] = simpleLbDist[col];
    ubDist[col] = simpleUbDist[col];
    boundDist[col] = boundDist0;
    const double nearest = std::round(x[col]);
    // Variable bounds are consulted for an integer column only when its value is integral and
    // strictly inside the simple bounds, such as 3 in [0, 10]. At a bound or at a fractional value
    // the simple bounds stand.
    if (boundDist0 > 0 && std::fabs(x[col] - nearest) < feastol) {
      double bestUb = u, bestLb = l;
      bestVub[col] = implications.getBestVub(col, sol, bestUb);
      bestVlb[col] = implications.getBestVlb(col, sol, bestLb);
      lbDist[col] = distOrZero(x[col] - bestLb, feastol);
      ubDist[col] = distOrZero(bestUb - x[col], feastol);
      boundDist[col] = std::min(lbDist[col], ubDist[col]);
      // Variable bounds that end up farther away than the simple ones are given up again; -1 keeps
      // transform from substituting them.
      if (boundDist[col] > boundDist0 + feastol) {
        lbDist[col] = simpleLbDist[col];
        ubDist[col] = simpleUbDist[col];
        boundDist[col] = boundDist0;
        bestVub[col].first = -1;
        bestVlb[col].first = -1;
      }
    }
  }
  // Cleaning the variable bounds may have tightened some column bounds.
  for (int j = 0; j < numCol_; ++j) {
    lower_[j] = global.colLower[j];
    upper_[j] = global.colUpper[j];
  }
  const std::vector<double>& activity = sol.row_value;
  for (int i = 0; i < numRow; ++i) {
    const double l = lp.slackLower(i), u = lp.slackUpper(i);
    lower_[numCol_ + i] = l;
    upper_[numCol_ + i] = u;
    integral_[numCol_ + i] = lp.rowOrigins[i].isIntegral(mip) ? 1 : 0;
    if (l == u) continue;
    const int k = numCol_ + i;
    lbDist[k] = simpleLbDist[k] = distOrZero(activity[i] - l, feastol);
    ubDist[k] = simpleUbDist[k] = distOrZero(u - activity[i], feastol);
    boundDist[k] = std::min(lbDist[k], ubDist[k]);
  }
}

// Takes vals * x <= rhs. The first loop settles fixed entries, variable bounds and continuous
// entries, the merge adds up what substitution brought in, and the last loop measures the
// remaining entries from a bound. A distance is non-negative, so a continuous term with a positive
// coefficient can be dropped from a <= row, which merely weakens it. On false, inds and vals may
// be half rewritten.
bool HgTransformedLp::transform(std::vector<double>& vals, std::vector<double>& upper, std::vector<double>& solval,
                                std::vector<int>& inds, double& rhs, bool& integersPositive, bool preferVbds) {
  const HgMipSolver& mip = relaxation.ownerMip;
  const double feastol = mip.mipData->feasibilityTolerance;
  const double eps = mip.options.small_matrix_value;
  HgCDouble tmpRhs(rhs);
  int len = static_cast<int>(inds.size());
  bool usedColumnSum = false;
  std::vector<int>& substituted = substituted_;  // indices marked in vbSubstituted_ by this call
  substituted.clear();
  auto cleanupMarks = [&]() {
    for (int i : substituted) vbSubstituted_[i] = 0;
    substituted.clear();
  };
  // The last entry fills the gap and pos steps back, so the loop visits that entry next.
  auto removeAt = [&](int& pos) {
    --len;
    inds[pos] = inds[len];
    vals[pos] = vals[len];
    --pos;
  };
  // Replaces x by constant + coefficient * y + s with s >= 0. For -2 x and x >= 1 + 3 y the right
  // side gains 2, y gets -6 and s keeps -2.
  auto substituteVlb = [&](int& pos, int index) {
    const double a = vals[pos];
    const auto& vb = bestVlb[index];
    tmpRhs -= HgCDouble(a) * vb.second.constantTerm;
    columnSum.add(vb.first, a * vb.second.coefficient);
    usedColumnSum = true;
    if (a > 0) {
      removeAt(pos);
      return;
    }
    boundTypes[index] = BoundType::kSubstituteVlb;
    vbSubstituted_[index] = 1;
    substituted.push_back(index);
  };
  // Here x = constant + coefficient * y - s, so the sign flips: 2 x with x <= 4 + 3 y takes 8 from
  // the right side, adds 6 y and leaves -2 s.
  auto substituteVub = [&](int& pos, int index) {
    const double a = vals[pos];
    const auto& vb = bestVub[index];
    tmpRhs -= HgCDouble(a) * vb.second.constantTerm;
    columnSum.add(vb.first, a * vb.second.coefficient);
    usedColumnSum = true;
    vals[pos] = -a;
    if (-a > 0) {
      removeAt(pos);
      return;
    }
    boundTypes[index] = BoundType::kSubstituteVub;
    vbSubstituted_[index] = 1;
    substituted.push_back(index);
  };

  for (int pos = 0; pos < len; ++pos) {
    const int index = inds[pos];
    const double a = vals[pos];
    const double l = lowerOf(index), u = upperOf(index);
    // A range this small counts as fixed, and the term becomes a constant on the right side.
    if (u - l < eps) {
      tmpRhs -= HgCDouble(a) * std::min(l, u);
      removeAt(pos);
      continue;
    }
    if (l == -kHgInf && u == kHgInf) {
      columnSum.clear();
      cleanupMarks();
      return false;
    }
    if (index < numCol_) {
      bool redundant, infeasible;
      auto& vub = bestVub[index];
      // The test takes the largest value of the variable bound for y between 0 and 1. Constant 2
      // and coefficient 5 reach 7, which is looser than a column bound of 6, so the pair goes to
      // cleanupVub together with u.
      if (vub.first != -1) {
        // A compensated sum of two terms rounds to the plain sum.
        const double largest = vub.second.constantTerm + std::max(0.0, vub.second.coefficient);
        if (largest > u + feastol)
          implications_.cleanupVub(index, vub.first, vub.second, u, redundant, infeasible, false);
      }
      auto& vlb = bestVlb[index];
      if (vlb.first != -1) {
        const double smallest = vlb.second.constantTerm + std::min(0.0, vlb.second.coefficient);
        if (smallest < l - feastol)
          implications_.cleanupVlb(index, vlb.first, vlb.second, l, redundant, infeasible, false);
      }
    }
    const bool hasVub = bestVub[index].first != -1;
    const bool hasVlb = bestVlb[index].first != -1;
    if (isIntegral(index)) {
      // An integer entry is substituted only if a variable bound is tight while neither simple
      // bound is, and its range exceeds 1.5. Comparing with 0.0 works because distOrZero has set
      // distances within the tolerance to exactly 0.
      if (u - l > 1.5 && boundDist[index] == 0.0 && simpleLbDist[index] != 0.0 && simpleUbDist[index] != 0.0 &&
          (hasVub || hasVlb)) {
        // The nearer bound wins. On a tie the sign of a decides, so that the slack's coefficient
        // does not become positive and the entry is not dropped.
        if (hasVub && (!hasVlb || ubDist[index] < lbDist[index] - feastol))
          substituteVub(pos, index);
        else if (hasVlb && (!hasVub || lbDist[index] < ubDist[index] - feastol))
          substituteVlb(pos, index);
        else if (a > 0)
          substituteVub(pos, index);
        else
          substituteVlb(pos, index);
      }
      continue;
    }
    const double L = lbDist[index], U = ubDist[index];
    // With -3 x and u = 5, x = 5 - s gives -15 + 3 s; the positive term is dropped and the right
    // side grows by 15. For a positive coefficient only the type is set, and the last loop does
    // the arithmetic.
    auto complementCase = [&]() {
      boundTypes[index] = BoundType::kComplementUpper;
      if (a < 0) {
        tmpRhs -= HgCDouble(a) * u;
        removeAt(pos);
      }
    };
    if (L < U - feastol) {
      // On the lower side the variable bound is taken if the caller prefers it, if its slack can
      // then be dropped, or if the simple bound lies farther away.
      if (hasVlb && (preferVbds || a > 0 || simpleLbDist[index] > L + feastol)) {
        substituteVlb(pos, index);
      } else if (a > 0) {
        tmpRhs -= HgCDouble(a) * l;
        removeAt(pos);
      } else {
        boundTypes[index] = BoundType::kShiftLower;
      }
    } else if (U < L - feastol) {
      if (hasVub && (preferVbds || a < 0 || simpleUbDist[index] > U + feastol))
        substituteVub(pos, index);
      else
        complementCase();
    } else if (a > 0) {
      // Both sides are equally near. A positive coefficient tends to the lower side and a negative
      // one to the upper, since there the slack's coefficient is positive and the term drops out.
      if (hasVlb) {
        substituteVlb(pos, index);
      } else if (!preferVbds || !hasVub) {
        tmpRhs -= HgCDouble(a) * l;
        removeAt(pos);
      } else {
        substituteVub(pos, index);
      }
    } else {
      if (hasVub)
        substituteVub(pos, index);
      else if (!preferVbds || !hasVlb)
        complementCase();
      else
        substituteVlb(pos, index);
    }
  }

  if (usedColumnSum) {
    // A column brought in by substitution may also occur in the row itself, so the remaining
    // entries go into the same sums: 6 y from a substitution and -6 y of its own cancel and
    // disappear.
    for (int pos = 0; pos < len; ++pos) columnSum.add(inds[pos], vals[pos]);
    std::vector<int>& nz = columnSum.nonzeroinds;
    int live = static_cast<int>(nz.size());
    // Going backwards, the entry moved into a gap has already been checked.
    for (int k = live - 1; k >= 0; --k) {
      const int i = nz[k];
      if (std::fabs(columnSum.getValue(i)) <= eps) {
        columnSum.values[i] = HgCDouble(0.0);
        nz[k] = nz[--live];
      }
    }
    nz.resize(live);
    inds.assign(nz.begin(), nz.end());
    vals.resize(nz.size());
    for (size_t k = 0; k < nz.size(); ++k) vals[k] = columnSum.getValue(nz[k]);
    columnSum.clear();
    len = static_cast<int>(inds.size());
  } else {
    inds.resize(len);
    vals.resize(len);
  }

  upper.resize(len);
  solval.resize(len);
  // integersPositive comes in as a request and goes out as the result.
  const bool positiveRequested = integersPositive;
  bool allPositive = true;
  for (int pos = 0; pos < len; ++pos) {
    const int index = inds[pos];
    const double l = lowerOf(index), u = upperOf(index);
    const bool integral = isIntegral(index);
    // Continuous entries got their type in the first loop, and substituted integers must keep
    // theirs.
    if (integral && !vbSubstituted_[index]) {
      bool shift;
      // On request the side is chosen by sign: a negative coefficient turns positive when its
      // variable is complemented, provided that the upper bound is finite.
      if (positiveRequested)
        shift = (l > -kHgInf && vals[pos] > 0) || u == kHgInf;
      else
        shift = ubDist[index] > lbDist[index];
      // Never measure from an infinite bound (the other one is finite: free columns were refused).
      if (shift && l == -kHgInf) shift = false;
      if (!shift && u == kHgInf) shift = true;
      boundTypes[index] = shift ? BoundType::kShiftLower : BoundType::kComplementUpper;
    }
    upper[pos] = u - l;
    switch (boundTypes[index]) {
      case BoundType::kShiftLower:
        if (l == -kHgInf) {
          columnSum.clear();
          cleanupMarks();
          return false;
        }
        solval[pos] = lbDist[index];
        tmpRhs -= HgCDouble(vals[pos]) * l;
        break;
      case BoundType::kComplementUpper:
        if (u == kHgInf) {
          columnSum.clear();
          cleanupMarks();
          return false;
        }
        tmpRhs -= HgCDouble(vals[pos]) * u;
        vals[pos] = -vals[pos];
        solval[pos] = ubDist[index];
        break;
      case BoundType::kSubstituteVlb:
        solval[pos] = lbDist[index];
        break;
      case BoundType::kSubstituteVub:
        solval[pos] = ubDist[index];
        break;
    }
    if (integral && vals[pos] <= 0) allPositive = false;
  }
  integersPositive = positiveRequested && allPositive;
  // The marks must be zero again for the next call, while boundTypes stays for untransform.
  cleanupMarks();
  rhs = static_cast<double>(tmpRhs);
  // An empty row reads 0 <= rhs, which is reported only when it is violated by more than the
  // tolerance.
  if (len > 0) return true;
  return rhs < -feastol;
}

// Puts the definition of each distance back in. The slack of a row is written out through that
// row's coefficients, so the result is in model columns. inds, vals and rhs are assigned only at
// the end, so a false return leaves them as they came in.
bool HgTransformedLp::untransform(std::vector<double>& vals, std::vector<int>& inds, double& rhs, bool integral) {
  const HgMipSolver& mip = relaxation.ownerMip;
  const double feastol = mip.mipData->feasibilityTolerance;
  const double eps = mip.options.small_matrix_value;
  HgCDouble tmpRhs(rhs);
  const int len = static_cast<int>(inds.size());
  auto addRow = [&](int row, double factor) {
    int rlen;
    const int* rinds;
    const double* rvals;
    relaxation.rowOrigins[row].get(mip, rlen, rinds, rvals);
    for (int k = 0; k < rlen; ++k) columnSum.add(rinds[k], factor * rvals[k]);
  };
  for (int pos = 0; pos < len; ++pos) {
    const double a = vals[pos];
    if (a == 0.0) continue;
    const int index = inds[pos];
    switch (boundTypes[index]) {
      // Here s = constant + coefficient * y - x: for 2 s with 4 + 3 y the right side loses 8, y
      // gets 6 and x gets -2.
      case BoundType::kSubstituteVub: {
        const auto& vb = bestVub[index];
        tmpRhs -= HgCDouble(a) * vb.second.constantTerm;
        columnSum.add(vb.first, a * vb.second.coefficient);
        columnSum.add(index, -a);
        break;
      }
      case BoundType::kSubstituteVlb: {
        const auto& vb = bestVlb[index];
        tmpRhs += HgCDouble(a) * vb.second.constantTerm;
        columnSum.add(vb.first, -a * vb.second.coefficient);
        columnSum.add(index, a);
        break;
      }
      // Here s = u - x: 3 s <= 7 with u = 5 turns into -3 x <= -8.
      case BoundType::kComplementUpper:
        tmpRhs -= HgCDouble(a) * upper_[index];
        if (index < numCol_)
          columnSum.add(index, -a);
        else
          addRow(index - numCol_, -a);
        break;
      case BoundType::kShiftLower:
        tmpRhs += HgCDouble(a) * lower_[index];
        if (index < numCol_)
          columnSum.add(index, a);
        else
          addRow(index - numCol_, a);
        break;
    }
  }
  std::vector<int>& nz = columnSum.nonzeroinds;
  int live = static_cast<int>(nz.size());
  // Rounding is valid only if the exact coefficients and right side are whole numbers, which the
  // caller asserts by setting integral.
  if (integral) {
    for (int k = live - 1; k >= 0; --k) {
      const int i = nz[k];
      const double v = columnSum.getValue(i);
      if (std::fabs(v) < 0.5) {
        columnSum.values[i] = HgCDouble(0.0);
        nz[k] = nz[--live];
      } else {
        columnSum.values[i] = HgCDouble(std::round(v));
      }
    }
    tmpRhs = HgCDouble(std::round(static_cast<double>(tmpRhs)));
  } else {
    const HgDomain& global = mip.mipData->domain;
    for (int k = live - 1; k >= 0; --k) {
      const int i = nz[k];
      const double v = columnSum.getValue(i);
      if (std::fabs(v) > feastol) continue;
      // A tiny entry beside a wide box still moves the row: 2^-30 x5 with x5 <= 701171876 reaches
      // 0.65, so it leaves through its bound whenever that bound is finite.
      const double b = v > 0 ? global.colLower[i] : global.colUpper[i];
      if (std::fabs(v) <= eps && std::isinf(b)) {
        columnSum.values[i] = HgCDouble(0.0);
        nz[k] = nz[--live];
      } else {
        // A coefficient above eps is too large to ignore, and without a finite bound it cannot be
        // moved to the right side, so the row is given up.
        if (std::isinf(b)) {
          nz.resize(live);
          columnSum.clear();
          return false;
        }
        // b is the bound at which v * x is smallest, so putting v * b in place of the term can
        // only weaken the <= row. A coefficient of 1e-7 on a column with lower bound 10 takes 1e-6
        // from the right side.
        tmpRhs -= HgCDouble(v) * b;
        columnSum.values[i] = HgCDouble(0.0);
        nz[k] = nz[--live];
      }
    }
  }
  nz.resize(live);
  inds.assign(nz.begin(), nz.end());
  vals.resize(nz.size());
  for (size_t k = 0; k < nz.size(); ++k) vals[k] = columnSum.getValue(nz[k]);
  columnSum.clear();
  rhs = static_cast<double>(tmpRhs);
  return true;
}

}  // namespace vavo
