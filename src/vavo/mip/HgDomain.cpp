// The MIP domain: recording, rounding and undoing bound changes, row activities kept current on
// every change, and bound propagation over the model rows.
#include "vavo/mip/HgDomain.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

namespace {

constexpr double kMaxDouble = std::numeric_limits<double>::max();

// Change of an activity when a bound moves; infinity is the infinite value of that bound's side
// (-infinity for lower bounds, +infinity for upper bounds) and ninf the count of infinite terms.
// A finite bound whose product with its coefficient overflows towards the same infinity counts as
// infinite too: -1e200 x on an upper bound of 1e200 added -inf to the finite part.
inline bool infiniteContribution(double a, double bound, double infinity) {
  if (bound == infinity) return true;
  const double p = a * bound;
  return std::isinf(p) && std::signbit(p) == std::signbit(a * infinity);
}

inline HgCDouble computeDelta(double a, double oldBound, double newBound, double infinity, int& ninf) {
  const bool oldInf = infiniteContribution(a, oldBound, infinity);
  const bool newInf = infiniteContribution(a, newBound, infinity);
  if (oldInf && newInf) return HgCDouble(0.0);
  if (oldInf) {
    --ninf;
    return HgCDouble(a) * newBound;
  }
  if (newInf) {
    ++ninf;
    return HgCDouble(-a) * oldBound;
  }
  return (HgCDouble(newBound) - oldBound) * a;
}

}  // namespace

HgDomain::HgDomain(HgMipSolver& solver) : mipsolver(&solver) {
  const HgLp& model = *solver.model;
  colLower = model.col_lower_;
  colUpper = model.col_upper_;
  colLowerPos.assign(model.num_col_, -1);
  colUpperPos.assign(model.num_col_, -1);
  boundChangedMark.assign(model.num_col_, 0);
  boundChangedCols.reserve(model.num_col_);
}

HgDomain::HgDomain(const HgDomain& o)
    : boundChangedMark(o.boundChangedMark),
      boundChangedCols(o.boundChangedCols),
      domainChangeStack(o.domainChangeStack),
      domainChangeReasons(o.domainChangeReasons),
      replacedBounds(o.replacedBounds),
      rowMinActivity(o.rowMinActivity),
      rowMaxActivity(o.rowMaxActivity),
      rowMinInfCount(o.rowMinInfCount),
      rowMaxInfCount(o.rowMaxInfCount),
      rowCapacityThreshold(o.rowCapacityThreshold),
      rowQueuedMark(o.rowQueuedMark),
      rowQueue(o.rowQueue),
      objectivePropagation(o.objectivePropagation),
      mipsolver(o.mipsolver),
      cutPoolPropagators(o.cutPoolPropagators),
      conflictPoolPropagators(o.conflictPoolPropagators),
      infeasible(o.infeasible),
      infeasibleReason(o.infeasibleReason),
      infeasibleStackPos(o.infeasibleStackPos),
      colLowerPos(o.colLowerPos),
      colUpperPos(o.colUpperPos),
      branchPositions(o.branchPositions),
      colLower(o.colLower),
      colUpper(o.colUpper) {
  repointPropagators();
}

HgDomain& HgDomain::operator=(const HgDomain& o) {
  if (this == &o) return *this;
  boundChangedMark = o.boundChangedMark;
  boundChangedCols = o.boundChangedCols;
  domainChangeStack = o.domainChangeStack;
  domainChangeReasons = o.domainChangeReasons;
  replacedBounds = o.replacedBounds;
  rowMinActivity = o.rowMinActivity;
  rowMaxActivity = o.rowMaxActivity;
  rowMinInfCount = o.rowMinInfCount;
  rowMaxInfCount = o.rowMaxInfCount;
  rowCapacityThreshold = o.rowCapacityThreshold;
  rowQueuedMark = o.rowQueuedMark;
  rowQueue = o.rowQueue;
  objectivePropagation = o.objectivePropagation;
  mipsolver = o.mipsolver;
  cutPoolPropagators = o.cutPoolPropagators;
  conflictPoolPropagators = o.conflictPoolPropagators;
  infeasible = o.infeasible;
  infeasibleReason = o.infeasibleReason;
  infeasibleStackPos = o.infeasibleStackPos;
  colLowerPos = o.colLowerPos;
  colUpperPos = o.colUpperPos;
  branchPositions = o.branchPositions;
  colLower = o.colLower;
  colUpper = o.colUpper;
  repointPropagators();
  return *this;
}

void HgDomain::repointPropagators() {
  for (CutpoolPropagation& p : cutPoolPropagators) p.domain = this;
  for (ConflictPoolPropagation& p : conflictPoolPropagators) p.domain = this;
  if (objectivePropagation.isActive()) objectivePropagation.domain = this;
}

double HgDomain::feastol() const { return mipsolver->mipData->feasibilityTolerance; }

double HgDomain::rowSideRounding(int row) const {
  const std::vector<double>& r = mipsolver->mipData->rowSideRounding;
  return row < static_cast<int>(r.size()) ? r[row] : 0.0;
}

// A model row's sides as propagation sees them: widened by the rounding of the row's own numbers, so
// that no bound and no infeasibility rests on last bits the row cannot hold (1e-5 x1 beside a side of
// 1.2e11 + 1.5e-5 fixed x1 past its bound, where the point meets the row within that rounding).
double HgDomain::rowUpperSide(int row) const {
  return mipsolver->model->row_upper_[row] + rowSideRounding(row);
}

double HgDomain::rowLowerSide(int row) const {
  return mipsolver->model->row_lower_[row] - rowSideRounding(row);
}
double HgDomain::epsilon() const { return mipsolver->mipData->smallValueTolerance; }

bool HgDomain::isIntegerCol(int col) const {
  const HgLp& model = *mipsolver->model;
  return !model.integrality_.empty() && model.integrality_[col] != HgVarType::kContinuous;
}

bool HgDomain::isBinary(int col) const { return isIntegerCol(col) && colLower[col] == 0.0 && colUpper[col] == 1.0; }

bool HgDomain::isGlobalDomain() const { return mipsolver->mipData && &mipsolver->mipData->domain == this; }

void HgDomain::addCutpool(HgCutPool& pool) {
  cutPoolPropagators.emplace_back(static_cast<int>(cutPoolPropagators.size()), this, pool);
  // A pool that holds cuts already (a domain rebuilt after a restart) makes them known at once:
  // left out, a later cut grows the records with zero activities that the old cuts' bound updates
  // then find violated (enigma was called infeasible after its restart).
  if (rowMinActivity.size() == static_cast<size_t>(mipsolver->model->num_row_)) {
    CutpoolPropagation& p = cutPoolPropagators.back();
    for (int slot = 0; slot < pool.numSlots(); ++slot)
      if (pool.isStored(slot)) p.cutAdded(slot, pool.cutMatrix.isLinked(slot));
  }
}

void HgDomain::addConflictPool(HgConflictPool& pool) {
  conflictPoolPropagators.emplace_back(static_cast<int>(conflictPoolPropagators.size()), this, pool);
}

void HgDomain::markPropagateCut(Reason reason) {
  if (reason.type < 0) return;
  const int numCutPools = static_cast<int>(cutPoolPropagators.size());
  if (reason.type < numCutPools)
    cutPoolPropagators[reason.type].markPropagateCut(reason.index);
  else if (reason.type - numCutPools < static_cast<int>(conflictPoolPropagators.size()))
    conflictPoolPropagators[reason.type - numCutPools].markPropagateConflict(reason.index);
}

// ---------------------------------------------------------------------------------------------------
// Recording bound changes

void HgDomain::changeBound(HgDomainChange change, Reason reason) {
  const int col = change.column;
  const bool lower = change.boundType == HgBoundType::kLower;
  double& bound = lower ? colLower[col] : colUpper[col];
  const double opposite = lower ? colUpper[col] : colLower[col];
  const bool tightens = lower ? change.boundValue > bound : change.boundValue < bound;
  if (!tightens) {
    if (reason.type != Reason::kBranching) return;
    change.boundValue = bound;
  }
  const bool crosses = lower ? change.boundValue > opposite : change.boundValue < opposite;
  if (crosses) {
    if (std::fabs(change.boundValue - opposite) > feastol()) {
      if (!infeasible) {
        infeasible = true;
        infeasibleStackPos = static_cast<int>(domainChangeStack.size());
        infeasibleReason = Reason::conflictingBounds(infeasibleStackPos);
      }
    } else {
      if (bound == opposite) return;
      change.boundValue = opposite;
    }
  }
  const int p = static_cast<int>(domainChangeStack.size());
  int& posRef = lower ? colLowerPos[col] : colUpperPos[col];
  const int prevPos = posRef;
  posRef = p;
  if (reason.type == Reason::kBranching) branchPositions.push_back(p);
  const bool wasUnfixedBinary = isIntegerCol(col) && colLower[col] == 0.0 && colUpper[col] == 1.0;
  const double old = bound;
  bound = change.boundValue;
  if (old != bound) {
    if (!infeasible) {
      if (lower)
        updateActivityLbChange(col, old, bound);
      else
        updateActivityUbChange(col, old, bound);
    }
    markChanged(col);
  }
  replacedBounds.emplace_back(old, prevPos);
  domainChangeStack.push_back(change);
  domainChangeReasons.push_back(reason);
  if (wasUnfixedBinary && !infeasible && colLower[col] == colUpper[col] && mipsolver->mipData) {
    const int val = colLower[col] > 0.5 ? 1 : 0;
    mipsolver->mipData->cliqueTable.addImplications(*this, col, val);
    if (!infeasible) mipsolver->mipData->implications.applyImplications(*this, col, val);
  }
}

double HgDomain::doChangeBound(const HgDomainChange& change) {
  const int col = change.column;
  const bool lower = change.boundType == HgBoundType::kLower;
  double& bound = lower ? colLower[col] : colUpper[col];
  const double old = bound;
  bound = change.boundValue;
  if (old != bound) {
    if (!infeasible) {
      if (lower)
        updateActivityLbChange(col, old, bound);
      else
        updateActivityUbChange(col, old, bound);
    }
    markChanged(col);
  }
  return old;
}

bool HgDomain::checkChangeBound(HgBoundType type, int col, HgCDouble value, Reason reason) {
  if (std::fabs(static_cast<double>(value * 1e-14)) > feastol()) return false;
  bool accept = false;
  const double nb = type == HgBoundType::kLower ? adjustedLb(col, value, accept) : adjustedUb(col, value, accept);
  if (!accept) return false;
  changeBound(HgDomainChange{nb, col, type}, reason);
  return true;
}

bool HgDomain::sameBound(int col, double a, double b) const {
  const double gap = std::fabs(a - b);
  if (gap > epsilon()) return false;
  // x1 in [0, 4e-12] beside 5e11 x1 spans 2 in its row: fixed at 0 it lost the optimum
  const HgSparseMatrix& A = mipsolver->model->a_matrix_;
  for (int k = A.start_[col]; k < A.start_[col + 1]; ++k)
    if (std::fabs(A.value_[k]) * gap > feastol()) return false;
  return true;
}

namespace {
// A derived bound of a continuous column rounds away from the column's range: rounded to the nearest
// double, x2 >= 624999999.999993 / 1e9 fell 5e-17 inside, and 1e-5 x0 beside 1e9 x2 in the same
// equation then read it as x0 <= -0.0055, which took x0 = 0 and the optimum away.
double roundedOutward(HgCDouble value, bool upper) {
  const double nb = static_cast<double>(value);
  if (!std::isfinite(nb)) return nb;
  const double rest = (value - nb).value();
  if (upper ? rest > 0 : rest < 0) return std::nextafter(nb, upper ? kHgInf : -kHgInf);
  return nb;
}
}  // namespace

double HgDomain::adjustedUb(int col, HgCDouble value, bool& accept) const {
  const double ft = feastol();
  if (isIntegerCol(col)) {
    const double nb = static_cast<double>(hgFloor(value + ft));
    accept = colUpper[col] - nb > 1000.0 * ft * std::fabs(nb);
    return nb;
  }
  double nb = roundedOutward(value, true);
  if (sameBound(col, nb, colLower[col])) nb = colLower[col];
  if (colUpper[col] == kHgInf) {
    accept = true;
  } else if (colUpper[col] > nb + 1000.0 * ft) {
    const double reduction = colLower[col] > -kHgInf
                                 ? (colUpper[col] - nb) / (colUpper[col] - colLower[col])
                                 : (colUpper[col] - nb) / std::max(std::fabs(nb), std::fabs(colUpper[col]));
    accept = reduction >= 0.3;
  } else {
    accept = false;
  }
  return nb;
}

double HgDomain::adjustedLb(int col, HgCDouble value, bool& accept) const {
  const double ft = feastol();
  if (isIntegerCol(col)) {
    const double nb = static_cast<double>(hgCeil(value - ft));
    accept = nb - colLower[col] > 1000.0 * ft * std::fabs(nb);
    return nb;
  }
  double nb = roundedOutward(value, false);
  if (sameBound(col, nb, colUpper[col])) nb = colUpper[col];
  if (colLower[col] == -kHgInf) {
    accept = true;
  } else if (nb - 1000.0 * ft > colLower[col]) {
    const double increase = colUpper[col] < kHgInf
                                ? (nb - colLower[col]) / (colUpper[col] - colLower[col])
                                : (nb - colLower[col]) / std::max(std::fabs(nb), std::fabs(colLower[col]));
    accept = increase >= 0.3;
  } else {
    accept = false;
  }
  return nb;
}

bool HgDomain::isFixing(const HgDomainChange& change) const {
  const double opposite =
      change.boundType == HgBoundType::kLower ? colUpper[change.column] : colLower[change.column];
  return std::fabs(change.boundValue - opposite) <= epsilon();
}

HgDomainChange HgDomain::flip(const HgDomainChange& change) const {
  const bool integer = isIntegerCol(change.column);
  if (change.boundType == HgBoundType::kLower) {
    double v = change.boundValue - feastol();
    if (integer && std::fabs(v) < 0x1p52) v = std::floor(v);
    return HgDomainChange{v, change.column, HgBoundType::kUpper};
  }
  double v = change.boundValue + feastol();
  if (integer && std::fabs(v) < 0x1p52) v = std::ceil(v);
  return HgDomainChange{v, change.column, HgBoundType::kLower};
}

double HgDomain::getColLowerPos(int col, int stackPos, int& pos) const {
  double b = colLower[col];
  pos = colLowerPos[col];
  while (pos > stackPos) {
    b = replacedBounds[pos].first;
    pos = replacedBounds[pos].second;
  }
  while (pos != -1 && replacedBounds[pos].first == b) pos = replacedBounds[pos].second;
  return b;
}

double HgDomain::getColUpperPos(int col, int stackPos, int& pos) const {
  double b = colUpper[col];
  pos = colUpperPos[col];
  while (pos > stackPos) {
    b = replacedBounds[pos].first;
    pos = replacedBounds[pos].second;
  }
  while (pos != -1 && replacedBounds[pos].first == b) pos = replacedBounds[pos].second;
  return b;
}

// Undoes the stack from its top down to downTo (inclusive), stopping after the first branching
// change when asked; infeasibility is cleared where the undo reaches its position.
void HgDomain::undoBackTo(int downTo, bool stopAtBranching, bool& foundBranching, int& branchPos) {
  foundBranching = false;
  branchPos = -1;
  for (int k = static_cast<int>(domainChangeStack.size()) - 1; k >= downTo; --k) {
    const HgDomainChange& ch = domainChangeStack[k];
    const int col = ch.column;
    const bool lower = ch.boundType == HgBoundType::kLower;
    (lower ? colLowerPos : colUpperPos)[col] = replacedBounds[k].second;
    const double restored = replacedBounds[k].first;
    double& bound = lower ? colLower[col] : colUpper[col];
    if (restored != bound) {
      const double current = bound;
      bound = restored;
      if (!infeasible) {
        if (lower)
          updateActivityLbChange(col, current, restored);
        else
          updateActivityUbChange(col, current, restored);
      }
      markChanged(col);
    }
    if (infeasible && k == infeasibleStackPos) {
      infeasible = false;
      infeasibleReason = Reason::unspecified();
    }
    if (stopAtBranching && domainChangeReasons[k].type == Reason::kBranching) {
      if (!branchPositions.empty()) branchPositions.pop_back();
      foundBranching = true;
      branchPos = k;
      return;
    }
  }
}

HgDomainChange HgDomain::backtrack() {
  const bool wasInfeasible = infeasible;
  const Reason oldReason = infeasibleReason;
  if (infeasible && infeasibleStackPos == static_cast<int>(domainChangeStack.size())) {
    infeasible = false;
    infeasibleReason = Reason::unspecified();
  }
  bool found = false;
  int k = -1;
  undoBackTo(0, true, found, k);
  if (wasInfeasible) {
    markPropagateCut(oldReason);
    infeasible = false;
    infeasibleReason = Reason::unspecified();
  }
  const int firstUndone = found ? k + 1 : 0;
  for (int i = firstUndone; i < static_cast<int>(domainChangeStack.size()); ++i)
    if (domainChangeReasons[i].type >= 0) markPropagateCut(domainChangeReasons[i]);
  if (found) {
    const HgDomainChange result = domainChangeStack[k];
    domainChangeStack.resize(k);
    domainChangeReasons.resize(k);
    replacedBounds.resize(k);
    return result;
  }
  domainChangeStack.clear();
  domainChangeReasons.clear();
  replacedBounds.clear();
  branchPositions.clear();
  return HgDomainChange{0.0, -1, HgBoundType::kLower};
}

void HgDomain::backtrackToGlobal() {
  const bool wasInfeasible = infeasible;
  const Reason oldReason = infeasibleReason;
  if (infeasible && infeasibleStackPos == static_cast<int>(domainChangeStack.size())) {
    infeasible = false;
    infeasibleReason = Reason::unspecified();
  }
  bool found = false;
  int k = -1;
  undoBackTo(0, false, found, k);
  if (wasInfeasible) {
    markPropagateCut(oldReason);
    infeasible = false;
    infeasibleReason = Reason::unspecified();
  }
  for (size_t i = 0; i < domainChangeStack.size(); ++i)
    if (domainChangeReasons[i].type >= 0) markPropagateCut(domainChangeReasons[i]);
  domainChangeStack.clear();
  domainChangeReasons.clear();
  replacedBounds.clear();
  branchPositions.clear();
}

void HgDomain::setDomainChangeStack(const std::vector<HgDomainChange>& stack) {
  infeasible = false;
  for (const HgDomainChange& ch : domainChangeStack) {
    if (ch.boundType == HgBoundType::kLower)
      colLowerPos[ch.column] = -1;
    else
      colUpperPos[ch.column] = -1;
  }
  domainChangeStack.clear();
  domainChangeReasons.clear();
  replacedBounds.clear();
  branchPositions.clear();
  for (const HgDomainChange& ch : stack) {
    const bool tightens = ch.boundType == HgBoundType::kLower ? ch.boundValue > colLower[ch.column]
                                                              : ch.boundValue < colUpper[ch.column];
    if (!tightens) continue;
    changeBound(ch, Reason::unspecified());
    if (infeasible) break;
  }
}

void HgDomain::setDomainChangeStack(const std::vector<HgDomainChange>& stack,
                                    const std::vector<int>& branchingPositions) {
  infeasible = false;
  for (const HgDomainChange& ch : domainChangeStack) {
    if (ch.boundType == HgBoundType::kLower)
      colLowerPos[ch.column] = -1;
    else
      colUpperPos[ch.column] = -1;
  }
  domainChangeStack.clear();
  domainChangeReasons.clear();
  replacedBounds.clear();
  branchPositions.clear();
  const int n = static_cast<int>(stack.size());
  auto tightens = [&](const HgDomainChange& ch) {
    return ch.boundType == HgBoundType::kLower ? ch.boundValue > colLower[ch.column]
                                               : ch.boundValue < colUpper[ch.column];
  };
  // Records one non-branching change and propagates; false when the domain became infeasible.
  auto replayOne = [&](int k) {
    if (tightens(stack[k])) {
      changeBound(stack[k], Reason::unspecified());
      if (infeasible) return false;
      propagate();
      if (infeasible) return false;
    }
    return true;
  };
  int k = 0;
  for (int b : branchingPositions) {
    for (; k < b; ++k)
      if (!replayOne(k)) return;
    if (k == n) return;
    const HgDomainChange& ch = stack[k];
    const bool lower = ch.boundType == HgBoundType::kLower;
    const double current = lower ? colLower[ch.column] : colUpper[ch.column];
    const int currentPos = lower ? colLowerPos[ch.column] : colUpperPos[ch.column];
    const bool looser = lower ? ch.boundValue < current : ch.boundValue > current;
    if (looser || (ch.boundValue == current && currentPos != -1)) continue;
    changeBound(ch, Reason::branching());
    if (infeasible) return;
    propagate();
    if (infeasible) return;
  }
  for (; k < n; ++k)
    if (!replayOne(k)) return;
}

std::vector<HgDomainChange> HgDomain::getReducedDomainChangeStack(std::vector<int>& branchingPositions) const {
  std::vector<HgDomainChange> result;
  result.reserve(domainChangeStack.size());
  branchingPositions.reserve(branchPositions.size());
  for (int i = 0; i < static_cast<int>(domainChangeStack.size()); ++i) {
    const HgDomainChange& ch = domainChangeStack[i];
    const int current = ch.boundType == HgBoundType::kLower ? colLowerPos[ch.column] : colUpperPos[ch.column];
    if (current != i) continue;
    bool isBranching = false;
    for (int p = i; p != -1; p = replacedBounds[p].second) {
      if (domainChangeReasons[p].type == Reason::kBranching) {
        isBranching = true;
        break;
      }
    }
    if (isBranching) branchingPositions.push_back(static_cast<int>(result.size()));
    result.push_back(ch);
  }
  result.shrink_to_fit();
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Row activities

void HgDomain::computeMinActivity(int start, int end, const int* indices, const double* values, int& ninf,
                                  HgCDouble& activity) const {
  activity = HgCDouble(0.0);
  ninf = 0;
  const bool useInfeasiblePos = infeasible;
  for (int k = start; k < end; ++k) {
    const int col = indices[k];
    const double a = values[k];
    double b;
    if (useInfeasiblePos) {
      int pos;
      b = a >= 0 ? getColLowerPos(col, infeasibleStackPos - 1, pos) : getColUpperPos(col, infeasibleStackPos - 1, pos);
    } else {
      b = a >= 0 ? colLower[col] : colUpper[col];
    }
    if (std::isinf(b) || a * b == -kHgInf) {
      ++ninf;
    } else {
      activity += HgCDouble(a) * b;
    }
  }
  activity.renormalize();
}

void HgDomain::computeMaxActivity(int start, int end, const int* indices, const double* values, int& ninf,
                                  HgCDouble& activity) const {
  activity = HgCDouble(0.0);
  ninf = 0;
  const bool useInfeasiblePos = infeasible;
  for (int k = start; k < end; ++k) {
    const int col = indices[k];
    const double a = values[k];
    double b;
    if (useInfeasiblePos) {
      int pos;
      b = a >= 0 ? getColUpperPos(col, infeasibleStackPos - 1, pos) : getColLowerPos(col, infeasibleStackPos - 1, pos);
    } else {
      b = a >= 0 ? colUpper[col] : colLower[col];
    }
    if (std::isinf(b) || a * b == kHgInf) {
      ++ninf;
    } else {
      activity += HgCDouble(a) * b;
    }
  }
  activity.renormalize();
}

void HgDomain::computeRowActivities() {
  const HgMipSolverData& data = *mipsolver->mipData;
  const HgLp& model = *mipsolver->model;
  const int numRow = model.num_row_;
  rowMinActivity.assign(numRow, HgCDouble(0.0));
  rowMaxActivity.assign(numRow, HgCDouble(0.0));
  rowMinInfCount.assign(numRow, 0);
  rowMaxInfCount.assign(numRow, 0);
  rowCapacityThreshold.assign(numRow, 0.0);
  rowQueuedMark.assign(numRow, 0);
  rowQueue.clear();
  rowQueue.reserve(numRow);
  for (int i = 0; i < numRow; ++i) {
    const int start = data.rowStart[i], end = data.rowStart[i + 1];
    computeMinActivity(start, end, data.rowIndex.data(), data.rowValue.data(), rowMinInfCount[i], rowMinActivity[i]);
    computeMaxActivity(start, end, data.rowIndex.data(), data.rowValue.data(), rowMaxInfCount[i], rowMaxActivity[i]);
    recomputeCapacityThreshold(i);
    if ((rowMinInfCount[i] <= 1 && model.row_upper_[i] < kHgInf) ||
        (rowMaxInfCount[i] <= 1 && model.row_lower_[i] > -kHgInf))
      markPropagate(i);
  }
}

void HgDomain::recomputeCapacityThreshold(int row) {
  const HgMipSolverData& data = *mipsolver->mipData;
  const double ft = feastol();
  double threshold = -ft;
  for (int k = data.rowStart[row]; k < data.rowStart[row + 1]; ++k) {
    const int col = data.rowIndex[k];
    const double l = colLower[col], u = colUpper[col];
    if (l == u) continue;
    const double w = u - l;
    const double m = isIntegerCol(col) ? ft : std::max(1000.0 * ft, 0.3 * w);
    const double term = (w - m) * std::fabs(data.rowValue[k]);
    threshold = std::max(ft, std::max(threshold, term));
  }
  rowCapacityThreshold[row] = threshold;
}

void HgDomain::updateThresholdLbChange(int col, double newLower, double a, double& threshold) const {
  const double u = colUpper[col];
  if (u == newLower) return;
  const double ft = feastol();
  const double w = u - newLower;
  const double m = isIntegerCol(col) ? ft : std::max(1000.0 * ft, 0.3 * w);
  threshold = std::max(ft, std::max(threshold, (w - m) * std::fabs(a)));
}

void HgDomain::updateThresholdUbChange(int col, double newUpper, double a, double& threshold) const {
  const double l = colLower[col];
  if (newUpper == l) return;
  const double ft = feastol();
  const double w = newUpper - l;
  const double m = isIntegerCol(col) ? ft : std::max(1000.0 * ft, 0.3 * w);
  threshold = std::max(ft, std::max(threshold, (w - m) * std::fabs(a)));
}

void HgDomain::markPropagate(int row) {
  if (rowQueuedMark[row]) return;
  const double ft = feastol();
  const double lower = rowLowerSide(row), upper = rowUpperSide(row);
  bool queue = false;
  if (upper < kHgInf) {
    const bool notRedundant =
        rowMaxInfCount[row] > 0 || static_cast<double>(rowMaxActivity[row]) > upper + ft;
    if (notRedundant &&
        (rowMinInfCount[row] == 1 || rowCapacityThreshold[row] >= upper - static_cast<double>(rowMinActivity[row])))
      queue = true;
  }
  if (!queue && lower > -kHgInf) {
    const bool notRedundant =
        rowMinInfCount[row] > 0 || static_cast<double>(rowMinActivity[row]) < lower - ft;
    if (notRedundant &&
        (rowMaxInfCount[row] == 1 || rowCapacityThreshold[row] >= static_cast<double>(rowMaxActivity[row]) - lower))
      queue = true;
  }
  if (queue) {
    rowQueuedMark[row] = 1;
    rowQueue.push_back(row);
  }
}

// Reverses the activity changes of entries start..lastEntry of the column (inclusive).
void HgDomain::undoActivityChanges(int col, double oldBound, double newBound, int lastEntry, bool lowerChange) {
  const HgSparseMatrix& A = mipsolver->model->a_matrix_;
  for (int k = A.start_[col]; k <= lastEntry; ++k) {
    const int row = A.index_[k];
    const double a = A.value_[k];
    if (lowerChange) {
      if (a > 0)
        rowMinActivity[row] += computeDelta(a, newBound, oldBound, -kHgInf, rowMinInfCount[row]);
      else
        rowMaxActivity[row] += computeDelta(a, newBound, oldBound, -kHgInf, rowMaxInfCount[row]);
    } else {
      if (a > 0)
        rowMaxActivity[row] += computeDelta(a, newBound, oldBound, kHgInf, rowMaxInfCount[row]);
      else
        rowMinActivity[row] += computeDelta(a, newBound, oldBound, kHgInf, rowMinInfCount[row]);
    }
  }
}

void HgDomain::updateActivityLbChange(int col, double oldBound, double newBound) {
  if (objectivePropagation.isActive()) {
    objectivePropagation.updateActivityLbChange(col, oldBound, newBound);
    if (infeasible) return;
  }
  const HgLp& model = *mipsolver->model;
  const HgSparseMatrix& A = model.a_matrix_;
  const double ft = feastol();
  int failed = -1;
  for (int k = A.start_[col]; k < A.start_[col + 1]; ++k) {
    const int row = A.index_[k];
    const double a = A.value_[k];
    if (a > 0) {
      const HgCDouble delta = computeDelta(a, oldBound, newBound, -kHgInf, rowMinInfCount[row]);
      rowMinActivity[row] += delta;
      if (trackRedundantRows && model.row_lower_[row] > -kHgInf && model.row_upper_[row] == kHgInf)
        updateRedundantRows(row);
      if (static_cast<double>(delta) <= 0) {
        updateThresholdLbChange(col, newBound, a, rowCapacityThreshold[row]);
        continue;
      }
      if (model.row_upper_[row] < kHgInf && rowMinInfCount[row] == 0 &&
          static_cast<double>(rowMinActivity[row] - model.row_upper_[row]) > ft + rowSideRounding(row)) {
        infeasible = true;
        infeasibleStackPos = static_cast<int>(domainChangeStack.size());
        infeasibleReason = Reason::modelRowUpper(row);
        failed = k;
        break;
      }
      if (rowMinInfCount[row] <= 1 && !rowQueuedMark[row] && model.row_upper_[row] < kHgInf) markPropagate(row);
    } else {
      const HgCDouble delta = computeDelta(a, oldBound, newBound, -kHgInf, rowMaxInfCount[row]);
      rowMaxActivity[row] += delta;
      if (trackRedundantRows && model.row_lower_[row] == -kHgInf && model.row_upper_[row] < kHgInf)
        updateRedundantRows(row);
      if (static_cast<double>(delta) >= 0) {
        updateThresholdLbChange(col, newBound, a, rowCapacityThreshold[row]);
        continue;
      }
      if (model.row_lower_[row] > -kHgInf && rowMaxInfCount[row] == 0 &&
          static_cast<double>(HgCDouble(model.row_lower_[row]) - rowMaxActivity[row]) > ft + rowSideRounding(row)) {
        infeasible = true;
        infeasibleStackPos = static_cast<int>(domainChangeStack.size());
        infeasibleReason = Reason::modelRowLower(row);
        failed = k;
        break;
      }
      if (rowMaxInfCount[row] <= 1 && !rowQueuedMark[row] && model.row_lower_[row] > -kHgInf) markPropagate(row);
    }
  }
  if (failed != -1) {
    undoActivityChanges(col, oldBound, newBound, failed, true);
    if (objectivePropagation.isActive()) objectivePropagation.updateActivityLbChange(col, newBound, oldBound);
    return;
  }
  for (CutpoolPropagation& p : cutPoolPropagators) p.updateActivityLbChange(col, oldBound, newBound);
  if (infeasible) {
    undoActivityChanges(col, oldBound, newBound, A.start_[col + 1] - 1, true);
    if (objectivePropagation.isActive()) objectivePropagation.updateActivityLbChange(col, newBound, oldBound);
    return;
  }
  for (ConflictPoolPropagation& p : conflictPoolPropagators) p.updateActivityLbChange(col, oldBound, newBound);
}

void HgDomain::updateActivityUbChange(int col, double oldBound, double newBound) {
  if (objectivePropagation.isActive()) {
    objectivePropagation.updateActivityUbChange(col, oldBound, newBound);
    if (infeasible) return;
  }
  const HgLp& model = *mipsolver->model;
  const HgSparseMatrix& A = model.a_matrix_;
  const double ft = feastol();
  int failed = -1;
  for (int k = A.start_[col]; k < A.start_[col + 1]; ++k) {
    const int row = A.index_[k];
    const double a = A.value_[k];
    if (a > 0) {
      const HgCDouble delta = computeDelta(a, oldBound, newBound, kHgInf, rowMaxInfCount[row]);
      rowMaxActivity[row] += delta;
      if (trackRedundantRows && model.row_lower_[row] == -kHgInf && model.row_upper_[row] < kHgInf)
        updateRedundantRows(row);
      if (static_cast<double>(delta) >= 0) {
        updateThresholdUbChange(col, newBound, a, rowCapacityThreshold[row]);
        continue;
      }
      if (model.row_lower_[row] > -kHgInf && rowMaxInfCount[row] == 0 &&
          static_cast<double>(HgCDouble(model.row_lower_[row]) - rowMaxActivity[row]) > ft + rowSideRounding(row)) {
        infeasible = true;
        infeasibleStackPos = static_cast<int>(domainChangeStack.size());
        infeasibleReason = Reason::modelRowLower(row);
        failed = k;
        break;
      }
      if (rowMaxInfCount[row] <= 1 && !rowQueuedMark[row] && model.row_lower_[row] > -kHgInf) markPropagate(row);
    } else {
      const HgCDouble delta = computeDelta(a, oldBound, newBound, kHgInf, rowMinInfCount[row]);
      rowMinActivity[row] += delta;
      if (trackRedundantRows && model.row_lower_[row] > -kHgInf && model.row_upper_[row] == kHgInf)
        updateRedundantRows(row);
      if (static_cast<double>(delta) <= 0) {
        updateThresholdUbChange(col, newBound, a, rowCapacityThreshold[row]);
        continue;
      }
      if (model.row_upper_[row] < kHgInf && rowMinInfCount[row] == 0 &&
          static_cast<double>(rowMinActivity[row] - model.row_upper_[row]) > ft + rowSideRounding(row)) {
        infeasible = true;
        infeasibleStackPos = static_cast<int>(domainChangeStack.size());
        infeasibleReason = Reason::modelRowUpper(row);
        failed = k;
        break;
      }
      if (rowMinInfCount[row] <= 1 && !rowQueuedMark[row] && model.row_upper_[row] < kHgInf) markPropagate(row);
    }
  }
  if (failed != -1) {
    undoActivityChanges(col, oldBound, newBound, failed, false);
    if (objectivePropagation.isActive()) objectivePropagation.updateActivityUbChange(col, newBound, oldBound);
    return;
  }
  for (CutpoolPropagation& p : cutPoolPropagators) p.updateActivityUbChange(col, oldBound, newBound);
  if (infeasible) {
    undoActivityChanges(col, oldBound, newBound, A.start_[col + 1] - 1, false);
    if (objectivePropagation.isActive()) objectivePropagation.updateActivityUbChange(col, newBound, oldBound);
    return;
  }
  for (ConflictPoolPropagation& p : conflictPoolPropagators) p.updateActivityUbChange(col, oldBound, newBound);
}

// ---------------------------------------------------------------------------------------------------
// Propagation

int HgDomain::propagateRowUpper(const int* indices, const double* values, int length, double rhs,
                                const HgCDouble& minAct, int ninf, HgDomainChange* out) const {
  if (ninf > 1) return 0;
  const double ft = feastol();
  // An integer column keeps the row's tolerance in the row's units: below a coefficient of 1 its own
  // is the smaller one (3e-5 x0 meeting its row 4e-8 off at x0 = 1 implied x0 >= 1.0014, and so 2).
  // The share the column's rounding takes stays out, so that a point at the bound still passes.
  auto rowSlack = [this, ft](double a, int j) {
    return std::fabs(a) < 1.0 && isIntegerCol(j) ? ft * (1.0 - std::fabs(a)) : 0.0;
  };
  int n = 0;
  for (int k = 0; k < length; ++k) {
    const double a = values[k];
    const int j = indices[k];
    const double b = a >= 0 ? colLower[j] : colUpper[j];
    HgCDouble residual;
    if (std::isinf(b) || a * b == -kHgInf) {
      residual = minAct;
    } else {
      if (ninf == 1) continue;
      residual = minAct - HgCDouble(a) * b;
    }
    const HgCDouble implied = (HgCDouble(rhs) + rowSlack(a, j) - residual) / a;
    if (std::fabs(static_cast<double>(implied) * 1e-14) > ft) continue;
    bool accept = false;
    if (a > 0) {
      const double nb = adjustedUb(j, implied, accept);
      if (accept) out[n++] = HgDomainChange{nb, j, HgBoundType::kUpper};
    } else {
      const double nb = adjustedLb(j, implied, accept);
      if (accept) out[n++] = HgDomainChange{nb, j, HgBoundType::kLower};
    }
  }
  return n;
}

int HgDomain::propagateRowLower(const int* indices, const double* values, int length, double rhs,
                                const HgCDouble& maxAct, int ninf, HgDomainChange* out) const {
  if (ninf > 1) return 0;
  const double ft = feastol();
  auto rowSlack = [this, ft](double a, int j) {
    return std::fabs(a) < 1.0 && isIntegerCol(j) ? ft * (1.0 - std::fabs(a)) : 0.0;
  };
  int n = 0;
  for (int k = 0; k < length; ++k) {
    const double a = values[k];
    const int j = indices[k];
    const double b = a >= 0 ? colUpper[j] : colLower[j];
    HgCDouble residual;
    if (std::isinf(b) || a * b == kHgInf) {
      residual = maxAct;
    } else {
      if (ninf == 1) continue;
      residual = maxAct - HgCDouble(a) * b;
    }
    const HgCDouble implied = (HgCDouble(rhs) - rowSlack(a, j) - residual) / a;
    if (std::fabs(static_cast<double>(implied) * 1e-14) > ft) continue;
    bool accept = false;
    if (a < 0) {
      const double nb = adjustedUb(j, implied, accept);
      if (accept) out[n++] = HgDomainChange{nb, j, HgBoundType::kUpper};
    } else {
      const double nb = adjustedLb(j, implied, accept);
      if (accept) out[n++] = HgDomainChange{nb, j, HgBoundType::kLower};
    }
  }
  return n;
}

bool HgDomain::propagate() {
  auto pending = [&]() {
    if (!rowQueue.empty() || objectivePropagation.shouldBePropagated()) return true;
    for (const CutpoolPropagation& p : cutPoolPropagators)
      if (p.hasPending()) return true;
    for (const ConflictPoolPropagation& p : conflictPoolPropagators)
      if (p.hasPending()) return true;
    return false;
  };
  if (!pending()) return false;
  const HgMipSolverData& data = *mipsolver->mipData;
  const HgLp& model = *mipsolver->model;
  const double ft = feastol();
  size_t bufferSize = std::max<size_t>(1, 2 * data.rowIndex.size());
  for (const CutpoolPropagation& p : cutPoolPropagators)
    bufferSize = std::max(bufferSize, static_cast<size_t>(p.cutPool->cutMatrix.numEntrySlots()));
  std::unique_ptr<HgDomainChange[]> propagationBuffer(new HgDomainChange[bufferSize]);
  std::vector<int> batch;
  std::vector<int> conflictBatch;
  while (pending()) {
    if (data.checkLimits(0)) break;
    if (objectivePropagation.isActive()) objectivePropagation.propagate();
    for (ConflictPoolPropagation& p : conflictPoolPropagators) {
      while (!p.conflictQueue.empty()) {
        conflictBatch.clear();
        conflictBatch.swap(p.conflictQueue);
        for (int c : conflictBatch) p.propagateConflict(c);
      }
    }
    if (!rowQueue.empty()) {
      batch.clear();
      batch.swap(rowQueue);
      for (int row : batch) rowQueuedMark[row] = 0;
      if (infeasible) continue;
      batchChangeCounts.assign(batch.size(), std::make_pair(0, 0));
      for (size_t b = 0; b < batch.size(); ++b) {
        const int i = batch[b];
        const int start = data.rowStart[i];
        const int len = data.rowStart[i + 1] - start;
        bool evaluated = false;
        const double upper = rowUpperSide(i), lower = rowLowerSide(i);
        if (upper < kHgInf &&
            (rowMaxInfCount[i] > 0 || static_cast<double>(rowMaxActivity[i]) > upper + ft)) {
          evaluated = true;
          rowMinActivity[i].renormalize();
          if (rowMinInfCount[i] <= 1)
            batchChangeCounts[b].first =
                propagateRowUpper(data.rowIndex.data() + start, data.rowValue.data() + start, len, upper,
                                  rowMinActivity[i], rowMinInfCount[i], propagationBuffer.get() + 2 * start);
        }
        if (lower > -kHgInf &&
            (rowMinInfCount[i] > 0 || static_cast<double>(rowMinActivity[i]) < lower - ft)) {
          evaluated = true;
          rowMaxActivity[i].renormalize();
          if (rowMaxInfCount[i] <= 1)
            batchChangeCounts[b].second = propagateRowLower(
                data.rowIndex.data() + start, data.rowValue.data() + start, len, lower, rowMaxActivity[i],
                rowMaxInfCount[i], propagationBuffer.get() + 2 * start + batchChangeCounts[b].first);
        }
        if (evaluated) recomputeCapacityThreshold(i);
      }
      for (size_t b = 0; b < batch.size() && !infeasible; ++b) {
        const int i = batch[b];
        const HgDomainChange* changes = propagationBuffer.get() + 2 * data.rowStart[i];
        for (int c = 0; c < batchChangeCounts[b].first; ++c) {
          if (infeasible) break;
          changeBound(changes[c], Reason::modelRowUpper(i));
        }
        for (int c = 0; c < batchChangeCounts[b].second; ++c) {
          if (infeasible) break;
          changeBound(changes[batchChangeCounts[b].first + c], Reason::modelRowLower(i));
        }
      }
    }
    for (CutpoolPropagation& p : cutPoolPropagators) propagateCutBatch(p, propagationBuffer.get(), batch);
  }
  return true;
}

// One batch of a cut pool's queue: every queued cut is evaluated before any change is applied.
void HgDomain::propagateCutBatch(CutpoolPropagation& p, HgDomainChange* propagationBuffer, std::vector<int>& batch) {
  if (p.cutQueue.empty()) return;
  batch.clear();
  batch.swap(p.cutQueue);
  for (int cut : batch) p.cutFlags[cut] &= static_cast<uint8_t>(~CutpoolPropagation::kQueued);
  if (infeasible) return;
  HgCutPool& pool = *p.cutPool;
  const HgDynamicRowMatrix& m = pool.cutMatrix;
  batchChangeCounts.assign(batch.size(), std::make_pair(0, 0));
  for (size_t b = 0; b < batch.size(); ++b) {
    const int cut = batch[b];
    if (p.cutFlags[cut] & CutpoolPropagation::kDeleted) continue;
    p.cutActivity[cut].renormalize();
    const int start = m.rowStart(cut);
    if (p.cutInfCount[cut] <= 1)
      batchChangeCounts[b].first =
          propagateRowUpper(m.entryColumn.data() + start, m.entryValue.data() + start, m.rowEnd(cut) - start,
                            pool.cutRhs[cut], p.cutActivity[cut], p.cutInfCount[cut], propagationBuffer + start);
    p.recomputeCapacityThreshold(cut);
  }
  for (size_t b = 0; b < batch.size() && !infeasible; ++b) {
    const int cut = batch[b];
    const int n = batchChangeCounts[b].first;
    if (n == 0) continue;
    if (pool.cutAge[cut] > 0) pool.resetAge(cut);
    const HgDomainChange* changes = propagationBuffer + m.rowStart(cut);
    for (int c = 0; c < n; ++c) {
      if (infeasible) break;
      changeBound(changes[c], Reason::cut(p.poolNumber, cut));
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Redundant rows and coefficient tightening

bool HgDomain::isRedundantRow(int row) const {
  const double ft = feastol();
  const double minAct = rowMinInfCount[row] > 0 ? -kHgInf : static_cast<double>(rowMinActivity[row]);
  const double maxAct = rowMaxInfCount[row] > 0 ? kHgInf : static_cast<double>(rowMaxActivity[row]);
  return minAct >= rowLowerSide(row) - ft && maxAct <= rowUpperSide(row) + ft;
}

double HgDomain::getRedundantRowValue(int row) const {
  const HgLp& model = *mipsolver->model;
  if (model.row_lower_[row] == -kHgInf) return static_cast<double>(rowMaxActivity[row] - model.row_upper_[row]);
  return static_cast<double>(rowMinActivity[row] - model.row_lower_[row]);
}

void HgDomain::updateRedundantRows(int row) {
  if (isRedundantRow(row)) redundantRowSet.insert(row);
}

void HgDomain::tightenCoefficients(int* indices, double* values, int length, double& rhs) const {
  if (length == 0) return;
  HgCDouble maxAct(0.0);
  for (int k = 0; k < length; ++k) {
    const double b = values[k] > 0 ? colUpper[indices[k]] : colLower[indices[k]];
    if (std::isinf(b)) return;
    maxAct += HgCDouble(values[k]) * b;
  }
  const HgCDouble d = maxAct - rhs;
  const double dd = static_cast<double>(d);
  if (dd <= feastol()) return;
  HgCDouble newRhs(rhs);
  bool changed = false;
  for (int k = 0; k < length; ++k) {
    if (!isIntegerCol(indices[k])) continue;
    const double a = values[k];
    if (a > dd) {
      newRhs -= (HgCDouble(a) - d) * colUpper[indices[k]];
      values[k] = dd;
      changed = true;
    } else if (a < -dd) {
      newRhs += (HgCDouble(-a) - d) * colLower[indices[k]];
      values[k] = -dd;
      changed = true;
    }
  }
  if (changed) rhs = static_cast<double>(newRhs);
}

}  // namespace vavo
