// Variable bounds and implications of binary columns: adding, strengthening, choosing and cleaning
// variable bounds, applying stored implications on fixings, and following the model through column
// transformations, copies to a sub-MIP and presolve compactions.
#include "vavo/mip/HgImplications.hpp"

#include <cmath>

#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

HgImplications::HgImplications(HgMipSolver& mipsolver) : solver(mipsolver) {
  const HgLp& model = *mipsolver.model;
  const size_t n = static_cast<size_t>(std::max(0, model.num_col_));
  cliqueMergeBudget = model.a_matrix_.numNz();
  // Two slots per column: 2 * col for the value 0 and 2 * col + 1 for the value 1.
  literalImplications.resize(2 * n);
  varBoundLimit = 10 * static_cast<int64_t>(n) + 5000000;
  upperVarBounds.resize(n);
  lowerVarBounds.resize(n);
  isSubstituted.assign(n, 0);
}

HgDomain& HgImplications::globalDomain() const { return solver.mipData->domain; }

bool HgImplications::isIntegerCol(int col) const {
  const HgLp& model = *solver.model;
  return !model.integrality_.empty() && model.integrality_[col] != HgVarType::kContinuous;
}

// Tests the present global bounds, so a binary column that is already fixed doesn't count.
bool HgImplications::isGlobalBinary(int col) const {
  const HgDomain& d = globalDomain();
  return isIntegerCol(col) && d.colLower[col] == 0.0 && d.colUpper[col] == 1.0;
}

double HgImplications::feastol() const { return solver.mipData->feasibilityTolerance; }

// ---------------------------------------------------------------------------------------------------
// Variable bounds

void HgImplications::addVUB(int col, int binaryCol, double coefficient, double constant) {
  addVUB(col, binaryCol, coefficient, constant, globalDomain().colUpper[col], isIntegerCol(col));
}

void HgImplications::addVLB(int col, int binaryCol, double coefficient, double constant) {
  addVLB(col, binaryCol, coefficient, constant, globalDomain().colLower[col], isIntegerCol(col));
}

// Stores x <= coefficient * y + constant for a binary y, at most one per pair. A bound whose tight
// end doesn't beat the column's own upper bound is dropped: with an upper bound of 10, 5y + 10 is
// useless while 8y + 2 is kept. A stored bound gives way only to one whose tight end is lower by
// more than the tolerance.
void HgImplications::addVUB(int col, int binaryCol, double coefficient, double constant, double colUpper,
                            bool strengthen) {
  if (varBoundCount >= varBoundLimit) return;
  VarBound vb{coefficient, constant};
  if (strengthen) {
    strengthenVarBound(vb, 1);
    if (vb.coefficient == 0.0) return;
  }
  const double ft = feastol();
  const double m = vb.smallestValue();
  if (m >= colUpper - ft) return;
  auto [stored, fresh] = upperVarBounds[col].insert(binaryCol, vb);
  if (fresh) {
    ++varBoundCount;
    return;
  }
  if (m < stored->smallestValue() - ft) *stored = vb;
}

// The mirror of addVUB for x >= coefficient * y + constant: the largest value is the tight end and
// has to exceed the column's lower bound.
void HgImplications::addVLB(int col, int binaryCol, double coefficient, double constant, double colLower,
                            bool strengthen) {
  if (varBoundCount >= varBoundLimit) return;
  VarBound vb{coefficient, constant};
  if (strengthen) {
    strengthenVarBound(vb, -1);
    if (vb.coefficient == 0.0) return;
  }
  const double ft = feastol();
  const double M = vb.largestValue();
  if (M <= colLower + ft) return;
  auto [stored, fresh] = lowerVarBounds[col].insert(binaryCol, vb);
  if (fresh) {
    ++varBoundCount;
    return;
  }
  if (M > stored->largestValue() + ft) *stored = vb;
}

// Tightens the bound of an integer column by mixed-integer rounding; direction is 1 for an upper
// and -1 for a lower bound. For x <= 3.5y + 2.5, t = 2.5, f = 0.5, a = -3.5 and a0 = -4, so the
// result is x <= 4y + 2, which allows the same integers at both values of y.
void HgImplications::strengthenVarBound(VarBound& vb, int direction) const {
  if (std::isinf(vb.coefficient) || std::isinf(vb.constantTerm)) return;
  const double s = direction;
  const double t = s * vb.constantTerm;
  const double f = t - std::floor(t);
  // A constant this close to an integer is left alone; near f = 1 the division by 1 - f would also
  // magnify rounding errors.
  if (f < 0.005 || f > 0.995) return;
  const double a = -s * vb.coefficient;
  // The small shift keeps a value that rounding errors put just below an integer from being
  // floored a whole unit too low.
  const double a0 = std::floor(a + 1e-14);
  vb.constantTerm = s * std::floor(t);
  vb.coefficient = -s * (a0 + std::max(0.0, a - a0 - f) / (1.0 - f));
}

// Picks the variable upper bound with the least slack at the LP solution. varBoundValue changes
// only if one is found; otherwise the result has column -1 and an infinite constant.
std::pair<int, HgImplications::VarBound> HgImplications::getBestVub(int col, const HgSolution& lpSolution,
                                                                    double& varBoundValue) const {
  const HgDomain& d = globalDomain();
  const std::vector<double>& xi = lpSolution.col_value;
  const std::vector<double>& rho = lpSolution.col_dual;
  const double ft = feastol();
  std::pair<int, VarBound> best(-1, VarBound{0.0, kHgInf});
  const double range = d.colUpper[col] - d.colLower[col];
  const double sigma = std::isinf(range) ? 1.0 : 1.0 / range;
  double bestSlack = kHgInf, bestTight = varBoundValue;
  int64_t bestNodes = 0;
  const HgNodeQueue& queue = solver.mipData->nodeQueue;
  upperVarBounds[col].for_each([&](int y, const VarBound& vb) {
    const double c = vb.coefficient;
    if (c == kHgInf || d.colLower[y] == d.colUpper[y]) return;
    const double v = c * xi[y] + vb.constantTerm;
    double s = v - xi[col];
    if (s <= 0) {
      s = 0;
    } else {
      // lambda is how far y is from the value where the bound is loose, which is 1 for c > 0. s /
      // sqrt(c * c + 1) is the distance of the LP point from the bound's line, and a bound farther
      // away than lambda is skipped. With c = 3 and y at 0.5 the largest slack is about 1.58.
      const double lambda = c > 0 ? 1.0 - xi[y] : xi[y];
      if (s * s > (lambda + ft) * (lambda + ft) * (c * c + 1)) return;
    }
    const double h = s * sigma;
    if (h > bestSlack + ft) return;
    const double w = vb.smallestValue();
    // For c > 0 the tight end is y = 0, reached by lowering y's upper bound, so those changes are
    // counted.
    const int64_t n = c > 0 ? queue.upperChangeCount(y) : queue.lowerChangeCount(y);
    // Smaller slack wins; within the tolerance the higher node count, then the lower tight end,
    // then the duals decide. A first candidate with finite slack passes at once because bestSlack
    // starts infinite, so best.first is a real column by the time the duals are compared.
    bool accept;
    if (h < bestSlack - ft)
      accept = true;
    else if (n != bestNodes)
      accept = n > bestNodes;
    else if (w < bestTight - ft)
      accept = true;
    else if (w > bestTight + ft)
      accept = false;
    else
      accept = !rho.empty() && rho[y] / c - rho[best.first] / best.second.coefficient > ft;
    if (!accept) return;
    varBoundValue = v;
    bestTight = w;
    best = {y, vb};
    bestNodes = n;
    bestSlack = h;
  });
  return best;
}

std::pair<int, HgImplications::VarBound> HgImplications::getBestVlb(int col, const HgSolution& lpSolution,
                                                                    double& varBoundValue) const {
  const HgDomain& d = globalDomain();
  const std::vector<double>& xi = lpSolution.col_value;
  const std::vector<double>& rho = lpSolution.col_dual;
  const double ft = feastol();
  std::pair<int, VarBound> best(-1, VarBound{0.0, -kHgInf});
  const double range = d.colUpper[col] - d.colLower[col];
  const double sigma = std::isinf(range) ? 1.0 : 1.0 / range;
  double bestSlack = kHgInf, bestTight = varBoundValue;
  int64_t bestNodes = 0;
  const HgNodeQueue& queue = solver.mipData->nodeQueue;
  lowerVarBounds[col].for_each([&](int y, const VarBound& vb) {
    const double c = vb.coefficient;
    if (c == -kHgInf || d.colLower[y] == d.colUpper[y]) return;
    const double v = c * xi[y] + vb.constantTerm;
    double s = xi[col] - v;
    if (s <= 0) {
      s = 0;
    } else {
      // A lower bound is loose at the opposite end, y = 0 for c > 0, so lambda and the node counts
      // swap sides against getBestVub.
      const double lambda = c > 0 ? xi[y] : 1.0 - xi[y];
      if (s * s > (lambda + ft) * (lambda + ft) * (c * c + 1)) return;
    }
    const double h = s * sigma;
    if (h > bestSlack + ft) return;
    const double w = vb.largestValue();
    const int64_t n = c > 0 ? queue.lowerChangeCount(y) : queue.upperChangeCount(y);
    bool accept;
    if (h < bestSlack - ft)
      accept = true;
    else if (n != bestNodes)
      accept = n > bestNodes;
    else if (w > bestTight + ft)
      accept = true;
    else if (w < bestTight - ft)
      accept = false;
    else
      accept = !rho.empty() && rho[y] / c - rho[best.first] / best.second.coefficient < -ft;
    if (!accept) return;
    varBoundValue = v;
    bestTight = w;
    best = {y, vb};
    bestNodes = n;
    bestSlack = h;
  });
  return best;
}

// Fits a variable bound to the column's upper bound. Column -1, the empty result of getBestVub,
// passes through unchanged. With allowBoundChange the call may tighten the global domain even
// though the method is const.
void HgImplications::cleanupVub(int col, int binaryCol, VarBound& vb, double colUpper, bool& redundant,
                                bool& infeasible, bool allowBoundChange) const {
  redundant = infeasible = false;
  if (binaryCol == -1) return;
  const double ft = feastol(), eps = solver.mipData->smallValueTolerance;
  const double m = vb.smallestValue(), M = vb.largestValue();
  if (m >= colUpper - ft) {
    redundant = true;
    return;
  }
  if (M > colUpper + eps) {
    // The loose end is cut back to the column's bound; the tight end keeps its value.
    const double delta = static_cast<double>(HgCDouble(colUpper) - m);
    // With colUpper = 10, 12y + 2 becomes 8y + 2 and -12y + 14 becomes -8y + 10; both now reach
    // exactly 10 at the loose end.
    vb = vb.coefficient > 0 ? VarBound{delta, vb.constantTerm} : VarBound{-delta, colUpper};
  } else if (allowBoundChange && M < colUpper - eps) {
    HgDomain& g = globalDomain();
    // Even the loose end lies below the column's bound, so M holds for either value of y and
    // becomes the global bound.
    g.changeBound(HgBoundType::kUpper, col, M, HgDomain::Reason::unspecified());
    infeasible = g.infeasible;
  }
}

void HgImplications::cleanupVlb(int col, int binaryCol, VarBound& vb, double colLower, bool& redundant,
                                bool& infeasible, bool allowBoundChange) const {
  redundant = infeasible = false;
  if (binaryCol == -1) return;
  const double ft = feastol(), eps = solver.mipData->smallValueTolerance;
  const double m = vb.smallestValue(), M = vb.largestValue();
  if (M <= colLower + ft) {
    redundant = true;
    return;
  }
  if (m < colLower - eps) {
    const double delta = static_cast<double>(HgCDouble(colLower) - M);
    // With colLower = 0, 6y - 2 becomes 4y and -6y + 4 becomes -4y + 4, the tight end staying at
    // 4.
    vb = vb.coefficient < 0 ? VarBound{delta, vb.constantTerm} : VarBound{-delta, colLower};
  } else if (allowBoundChange && m > colLower + eps) {
    HgDomain& g = globalDomain();
    g.changeBound(HgBoundType::kLower, col, m, HgDomain::Reason::unspecified());
    infeasible = g.infeasible;
  }
}

void HgImplications::cleanupVarbounds(int col) {
  if (col < 0 || col >= static_cast<int>(upperVarBounds.size())) return;
  const HgDomain& g = globalDomain();
  // Both bounds are copied up front, so the whole pass measures against the same values even if a
  // cleanup tightens the domain.
  const double u = g.colUpper[col], l = g.colLower[col];
  if (u == l) {
    varBoundCount -= static_cast<int64_t>(upperVarBounds[col].size() + lowerVarBounds[col].size());
    upperVarBounds[col].clear();
    lowerVarBounds[col].clear();
    return;
  }
  // Redundant keys are collected and erased after the walk, because erasing while for_each runs
  // would change the tree underneath it.
  std::vector<int> redundantKeys;
  upperVarBounds[col].for_each([&](int y, VarBound& vb) {
    bool redundant = false, infeasible = false;
    cleanupVub(col, y, vb, u, redundant, infeasible, true);
    if (redundant) redundantKeys.push_back(y);
  });
  for (int y : redundantKeys) upperVarBounds[col].erase(y);
  varBoundCount -= static_cast<int64_t>(redundantKeys.size());
  redundantKeys.clear();
  lowerVarBounds[col].for_each([&](int y, VarBound& vb) {
    bool redundant = false, infeasible = false;
    cleanupVlb(col, y, vb, l, redundant, infeasible, true);
    if (redundant) redundantKeys.push_back(y);
  });
  for (int y : redundantKeys) lowerVarBounds[col].erase(y);
  varBoundCount -= static_cast<int64_t>(redundantKeys.size());
}

// ---------------------------------------------------------------------------------------------------
// Implications

const std::vector<HgDomainChange>& HgImplications::getImplications(int col, bool value, bool& infeasible) {
  Implics& imp = literalImplications[2 * col + (value ? 1 : 0)];
  // A literal already computed reports infeasible = false; otherwise the flag is what
  // computeImplications returns. The caller gets a reference into literalImplications, which
  // rebuild invalidates.
  if (imp.isComputed)
    infeasible = false;
  else
    infeasible = computeImplications(col, value);
  return literalImplications[2 * col + (value ? 1 : 0)].changes;
}

void HgImplications::applyImplications(HgDomain& domain, int col, int value) {
  const Implics& imp = literalImplications[2 * col + value];
  if (!imp.isComputed) return;
  const double ft = feastol();
  const HgDomain::Reason reason = HgDomain::Reason::cliqueTable(col, value);
  for (const HgDomainChange& ch : imp.changes) {
    const int x = ch.column;
    if (domain.isFixed(x)) continue;
    const bool upper = ch.boundType == HgBoundType::kUpper;
    // For a continuous x in [2, 8] an implied upper bound of 5 is ignored and one of 2 is applied,
    // fixing x; an integer x takes the 5 as well.
    bool apply;
    if (isIntegerCol(x))
      apply = upper ? ch.boundValue < domain.colUpper[x] - ft : ch.boundValue > domain.colLower[x] + ft;
    else  // continuous implications only detect infeasibility or fix at a bound
      apply = upper ? ch.boundValue < domain.colLower[x] + ft : ch.boundValue > domain.colUpper[x] - ft;
    if (apply) domain.changeBound(ch, reason);
    if (domain.infeasible) return;
  }
}

// ---------------------------------------------------------------------------------------------------
// Following the model

void HgImplications::columnTransformed(int col, double scale, double constant) {
  if (col < 0 || col >= static_cast<int>(upperVarBounds.size())) return;
  // The old column equals scale * new column + constant, with scale nonzero. Dividing by a
  // negative scale turns upper into lower bounds, hence the swap: x <= 6y + 10 with x = -2z + 4
  // becomes z >= -3y - 3.
  if (scale < 0) std::swap(upperVarBounds[col], lowerVarBounds[col]);
  auto transform = [&](int, VarBound& vb) {
    vb.coefficient /= scale;
    vb.constantTerm = (vb.constantTerm - constant) / scale;
  };
  upperVarBounds[col].for_each(transform);
  lowerVarBounds[col].for_each(transform);
  for (HgSubstitution& s : probeSubstitutions) {
    if (s.replacedColumn != col) continue;
    s.factor /= scale;
    s.shift = (s.shift - constant) / scale;
  }
}

// Both objects must number the columns alike. The bounds go through addVUB and addVLB again, so
// this solver's own domain decides what is kept, and one whose y isn't binary here, for instance
// already fixed, is left out.
void HgImplications::buildFrom(const HgImplications& other) {
  const int n = std::min(static_cast<int>(upperVarBounds.size()), static_cast<int>(other.upperVarBounds.size()));
  for (int x = 0; x < n; ++x) {
    other.upperVarBounds[x].for_each([&](int y, const VarBound& vb) {
      if (y < n && isGlobalBinary(y)) addVUB(x, y, vb.coefficient, vb.constantTerm);
    });
    other.lowerVarBounds[x].for_each([&](int y, const VarBound& vb) {
      if (y < n && isGlobalBinary(y)) addVLB(x, y, vb.coefficient, vb.constantTerm);
    });
  }
}

// Carries the variable bounds over to renumbered columns and drops implications and substitutions.
// With origColToReduced = {0, -1, 1}, a bound of column 2 on column 0 becomes one of column 1 on
// column 0 if both pass the tests below, and bounds that involve old column 1 go.
void HgImplications::rebuild(int numCols, const std::vector<int>& origColToReduced, const std::vector<int>&) {
  std::vector<HgHashTree<int, VarBound>> oldUpper = std::move(upperVarBounds);
  std::vector<HgHashTree<int, VarBound>> oldLower = std::move(lowerVarBounds);
  const size_t n = static_cast<size_t>(std::max(0, numCols));
  isSubstituted.assign(n, 0);
  literalImplications.assign(2 * n, Implics());
  probeSubstitutions.clear();
  upperVarBounds.clear();
  lowerVarBounds.clear();
  upperVarBounds.resize(n);
  lowerVarBounds.resize(n);
  storedImplicationCount = 0;
  // Must be zero before the bounds are added again, since addVUB and addVLB count each newly
  // stored one.
  varBoundCount = 0;
  cliqueMergeBudget = solver.model->a_matrix_.numNz();
  const presolve::HgPostsolveStack& stack = solver.mipData->postsolveStack;
  auto mapped = [&](int col) { return col < static_cast<int>(origColToReduced.size()) ? origColToReduced[col] : -1; };
  auto unmerged = [&](int reduced) {
    return reduced >= 0 && reduced < numCols && stack.isColTransformable(reduced);
  };
  for (size_t i = 0; i < oldUpper.size(); ++i) {
    const int x = mapped(static_cast<int>(i));
    if (!unmerged(x)) continue;
    oldUpper[i].for_each([&](int y, const VarBound& vb) {
      const int ny = mapped(y);
      // The binary test reads the global domain at the new index, so that domain must already
      // follow the reduced model.
      if (unmerged(ny) && isGlobalBinary(ny)) addVUB(x, ny, vb.coefficient, vb.constantTerm);
    });
    if (i < oldLower.size())
      oldLower[i].for_each([&](int y, const VarBound& vb) {
        const int ny = mapped(y);
        if (unmerged(ny) && isGlobalBinary(ny)) addVLB(x, ny, vb.coefficient, vb.constantTerm);
      });
  }
}

}  // namespace vavo
