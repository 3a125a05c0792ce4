// Objective propagation: the objective's lower bound over a domain, strengthened by the clique
// partitions of the binary cost columns, and the bounds that the cut-off implies.
#include <algorithm>
#include <cmath>
#include <limits>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

using ObjProp = HgDomain::ObjectivePropagation;

// The tree of one partition over the contributions: amount descending, then column ascending.
class HgDomain::ObjectivePropagation::ObjectiveContributionTree
    : public linhg::RbTree<ObjectiveContributionTree, int> {
 public:
  // The pair holds the root and the first node, which is the one with the largest amount.
  ObjectiveContributionTree(ObjectivePropagation& op, int partition)
      : RbTree(op.partitionTrees[partition].first, op.partitionTrees[partition].second), nodes_(op.contributions) {}
  linhg::RbTreeLinks<int>& linksOf(int i) const { return nodes_[i].links; }
  bool keyLess(int a, int b) const {
    return nodes_[a].amount > nodes_[b].amount || (nodes_[a].amount == nodes_[b].amount && nodes_[a].column < nodes_[b].column);
  }

 private:
  std::vector<ObjectiveContribution>& nodes_;
};

namespace {

// A NaN term fails the comparison and leaves the threshold alone. Such a term arises for a
// continuous column of infinite width, where entryTerm subtracts infinity from infinity.
inline double maxKeepNan(double threshold, double term) { return term > threshold ? term : threshold; }

}  // namespace

// Sets up the objective's lower bound from the current column bounds. In a partition at most one
// column can have its cheap value, so all positive costs are added and only the largest amount
// still obtainable is taken off. Costs 5 and 3, both free, give 8 - 5 = 3. Columns outside the
// partitions count at their cheap bound.
ObjProp::ObjectivePropagation(HgDomain* dom)
    : domain(dom),
      objectiveFunction(&dom->mipsolver->mipData->objectiveFunction),
      cost(dom->mipsolver->model->col_cost_.data()) {
  const HgObjectiveFunction& of = *objectiveFunction;
  const std::vector<int>& starts = of.partitionStarts;
  const int numPartitions = static_cast<int>(starts.size()) - 1;
  if (numPartitions > 0) {
    constraintBuffer = of.costValues;
    partitionData.resize(numPartitions);
    contributions.resize(starts.back());
    partitionTrees.assign(numPartitions, std::make_pair(-1, -1));
  }
  for (int k = 0; k < numPartitions; ++k) {
    ObjectiveContributionTree tree(*this, k);
    for (int i = starts[k]; i < starts[k + 1]; ++i) {
      const int j = of.costColumns[i];
      const double c = cost[j];
      ObjectiveContribution& node = contributions[i];
      node.column = j;
      node.partitionIndex = k;
      if (c > 0) {
        node.amount = c;
        // A positive cost enters the clique as 1 - x, and moving that 1 to the right-hand side
        // lowers it by one.
        --partitionData[k].cliqueRhs;
        objLowerBound += c;
        // A node is linked just while its column can still take the cheap value, here 0; the
        // update methods keep this up.
        if (domain->colLower[j] == 0.0) tree.link(i);
      } else {
        node.amount = -c;
        if (domain->colUpper[j] == 1.0) tree.link(i);
      }
    }
    const int first = partitionTrees[k].second;
    if (first != -1) objLowerBound -= contributions[first].amount;
  }
  const int begin = numPartitions > 0 ? starts.back() : 0;
  for (size_t i = begin; i < of.costColumns.size(); ++i) {
    const int j = of.costColumns[i];
    const double c = cost[j];
    const double b = c > 0 ? domain->colLower[j] : domain->colUpper[j];
    // Infinite terms are counted instead of added, so the finite part of the sum stays usable and
    // can be restored later.
    if (std::isinf(b))
      ++infiniteContributions;
    else
      objLowerBound += HgCDouble(c) * b;
  }
  recomputeCapacityThreshold();
}

double ObjProp::upperLimit() const { return domain->mipsolver->mipData->upperLimit; }

double ObjProp::entryTerm(int column, double lower, double upper) const {
  const double feastol = domain->feastol();
  const HgLp& model = *domain->mipsolver->model;
  const bool continuous = model.integrality_.empty() || model.integrality_[column] == HgVarType::kContinuous;
  const double width = upper - lower;
  // The result is the slack up to which this column's bound could move by at least the margin. For
  // width 10 and cost 2 that is about 20 for an integer column, but (10 - 3) * 2 = 14 for a
  // continuous one, which spares tiny tightenings.
  const double margin = continuous ? std::max(1000.0 * feastol, 0.3 * width) : feastol;
  return (width - margin) * std::fabs(cost[column]);
}

// Follows the right children to the smallest amount; -1 for an empty tree.
int ObjProp::lastNode(int partition) const {
  int x = partitionTrees[partition].first;
  if (x == -1) return -1;
  while (contributions[x].links.child[1] != -1) x = contributions[x].links.child[1];
  return x;
}

// The next node in order, thus the next smaller amount: the leftmost one of the right subtree, or
// else the first ancestor reached from its left side. Gives -1 after the last node.
int ObjProp::successorNode(int node) const {
  const auto& l = contributions[node].links;
  if (l.child[1] != -1) {
    int x = l.child[1];
    while (contributions[x].links.child[0] != -1) x = contributions[x].links.child[0];
    return x;
  }
  int x = node;
  int p = l.parent();
  while (p != -1 && x == contributions[p].links.child[1]) {
    x = p;
    p = contributions[x].links.parent();
  }
  return p;
}

void ObjProp::linkNode(int node) {
  ObjectiveContributionTree tree(*this, contributions[node].partitionIndex);
  tree.link(node);
}

void ObjProp::unlinkNode(int node) {
  ObjectiveContributionTree tree(*this, contributions[node].partitionIndex);
  tree.unlink(node);
}

// Raises the threshold by the spread of a partition's tree after one of its nodes was linked.
void ObjProp::partitionSpreadToThreshold(int partition) {
  const int first = partitionTrees[partition].second;
  if (first == -1) return;
  const int last = lastNode(partition);
  // The spread is the largest rise of the bound that a deduction in this partition can give. A
  // single node counts with its full amount, since nothing replaces it when it is lost.
  const double d = last == first ? contributions[first].amount : contributions[first].amount - contributions[last].amount;
  objCapacityThreshold = std::max(objCapacityThreshold, (1.0 - domain->feastol()) * d);
}

void ObjProp::markInfeasible() {
  domain->infeasible = true;
  domain->infeasibleReason = Reason::objective();
  domain->infeasibleStackPos = static_cast<int>(domain->domainChangeStack.size());
}

void ObjProp::updateActivityLbChange(int column, double oldBound, double newBound) {
  updateLb(column, oldBound, newBound, false);
}

void ObjProp::updateActivityUbChange(int column, double oldBound, double newBound) {
  updateUb(column, oldBound, newBound, false);
}

// Takes a changed lower bound into the objective's bound. Only positive costs rest on the lower
// bound; for a negative cost a loosened one merely widens the range, so the threshold may have to
// rise. With undo set, no infeasibility is reported.
void ObjProp::updateLb(int column, double oldBound, double newBound, bool undo) {
  const double c = cost[column];
  if (c <= 0) {
    if (c < 0 && oldBound > newBound) {
      alreadyPropagated = false;
      objCapacityThreshold = maxKeepNan(objCapacityThreshold, entryTerm(column, newBound, domain->colUpper[column]));
    }
    return;
  }
  alreadyPropagated = false;
  const int pos = objectiveFunction->partitionPosition.empty() ? -1 : objectiveFunction->partitionPosition[column];
  if (pos == -1 || contributions.empty()) {
    if (oldBound == -kHgInf)
      --infiniteContributions;
    else
      objLowerBound -= HgCDouble(c) * oldBound;
    if (newBound == -kHgInf)
      ++infiniteContributions;
    else
      objLowerBound += HgCDouble(c) * newBound;
    // Loosening can only lower the objective's bound, so the test against the cut-off is skipped.
    if (newBound < oldBound) {
      objCapacityThreshold =
          maxKeepNan(objCapacityThreshold, entryTerm(column, domain->colLower[column], domain->colUpper[column]));
      return;
    }
  } else {
    const int k = contributions[pos].partitionIndex;
    // The lower bound went back to 0, so the column can take its cheap value again and its node
    // returns to the tree.
    if (newBound == 0.0) {
      if (oldBound == 0.0) return;
      const int oldFirst = partitionTrees[k].second;
      const double oldAmount = oldFirst == -1 ? 0.0 : contributions[oldFirst].amount;
      linkNode(pos);
      const int first = partitionTrees[k].second;
      double d;
      // The bound falls only if the node now leads with a larger amount: 5 joining a tree led by 3
      // lowers it by 2. With an equal amount it may lead by column order, yet the bound stays.
      if (first == pos && contributions[pos].amount != oldAmount) {
        objLowerBound += oldAmount - contributions[pos].amount;
        const int last = lastNode(k);
        d = last == first ? contributions[first].amount : contributions[first].amount - contributions[last].amount;
      } else {
        d = oldAmount - contributions[pos].amount;
      }
      objCapacityThreshold = std::max(objCapacityThreshold, (1.0 - domain->feastol()) * d);
      return;
    }
    if (oldBound != 0.0) return;  // the node was not linked
    // Losing the leader raises the bound by the gap to the next amount: with 5 and 3 left, by 5 -
    // 3 = 2. Losing another node changes nothing in the bound.
    if (partitionTrees[k].second == pos) {
      objLowerBound += contributions[pos].amount;
      unlinkNode(pos);
      const int first = partitionTrees[k].second;
      if (first != -1) objLowerBound -= contributions[first].amount;
    } else {
      unlinkNode(pos);
    }
  }
  // With an infinite term the sum is no valid bound, so it is not compared. On a conflict the
  // domain is marked and the call with swapped bounds takes the change back out of the sum and the
  // tree, which then stand for oldBound again.
  if (!undo && infiniteContributions == 0 && upperLimit() < static_cast<double>(objLowerBound)) {
    markInfeasible();
    updateLb(column, newBound, oldBound, true);
  }
}

// Mirror of updateLb for negative costs, whose cheap value is the upper bound. In a partition the
// node is linked while the upper bound is 1 and leaves the tree when it drops from 1.
void ObjProp::updateUb(int column, double oldBound, double newBound, bool undo) {
  const double c = cost[column];
  if (c >= 0) {
    if (c > 0 && oldBound < newBound) {
      alreadyPropagated = false;
      objCapacityThreshold = maxKeepNan(objCapacityThreshold, entryTerm(column, domain->colLower[column], newBound));
    }
    return;
  }
  alreadyPropagated = false;
  const int pos = objectiveFunction->partitionPosition.empty() ? -1 : objectiveFunction->partitionPosition[column];
  if (pos == -1 || contributions.empty()) {
    if (oldBound == kHgInf)
      --infiniteContributions;
    else
      objLowerBound -= HgCDouble(c) * oldBound;
    if (newBound == kHgInf)
      ++infiniteContributions;
    else
      objLowerBound += HgCDouble(c) * newBound;
    if (newBound > oldBound) {
      objCapacityThreshold =
          maxKeepNan(objCapacityThreshold, entryTerm(column, domain->colLower[column], domain->colUpper[column]));
      return;
    }
  } else {
    const int k = contributions[pos].partitionIndex;
    if (newBound == 1.0) {
      if (oldBound == 1.0) return;
      const int oldFirst = partitionTrees[k].second;
      const double oldAmount = oldFirst == -1 ? 0.0 : contributions[oldFirst].amount;
      linkNode(pos);
      const int first = partitionTrees[k].second;
      double d;
      if (first == pos && contributions[pos].amount != oldAmount) {
        objLowerBound += oldAmount - contributions[pos].amount;
        const int last = lastNode(k);
        d = last == first ? contributions[first].amount : contributions[first].amount - contributions[last].amount;
      } else {
        d = oldAmount - contributions[pos].amount;
      }
      objCapacityThreshold = std::max(objCapacityThreshold, (1.0 - domain->feastol()) * d);
      return;
    }
    if (oldBound != 1.0) return;
    if (partitionTrees[k].second == pos) {
      objLowerBound += contributions[pos].amount;
      unlinkNode(pos);
      const int first = partitionTrees[k].second;
      if (first != -1) objLowerBound -= contributions[first].amount;
    } else {
      unlinkNode(pos);
    }
  }
  if (!undo && infiniteContributions == 0 && upperLimit() < static_cast<double>(objLowerBound)) {
    markInfeasible();
    updateUb(column, newBound, oldBound, true);
  }
}

// Finds the largest slack at which some deduction could still succeed. Between calls the updates
// only raise the threshold, so it may be too high after tightenings; that costs an extra
// propagation but misses none that the exact value would start.
void ObjProp::recomputeCapacityThreshold() {
  const double feastol = domain->feastol();
  objCapacityThreshold = -feastol;
  const HgObjectiveFunction& of = *objectiveFunction;
  const int numPartitions = static_cast<int>(partitionTrees.size());
  for (int k = 0; k < numPartitions; ++k) {
    const int first = partitionTrees[k].second;
    if (first == -1) continue;
    const int j = contributions[first].column;
    // A linked leader that is fixed sits at its cheap value already, so the partition is left out.
    if (domain->colLower[j] == domain->colUpper[j]) continue;
    const int last = lastNode(k);
    const double d = last == first ? contributions[first].amount : contributions[first].amount - contributions[last].amount;
    objCapacityThreshold = std::max(objCapacityThreshold, (1.0 - feastol) * d);
  }
  const size_t begin = numPartitions > 0 ? of.partitionStarts.back() : 0;
  for (size_t i = begin; i < of.costColumns.size(); ++i) {
    const int j = of.costColumns[i];
    objCapacityThreshold = maxKeepNan(objCapacityThreshold, entryTerm(j, domain->colLower[j], domain->colUpper[j]));
  }
}

bool ObjProp::shouldBePropagated() const {
  // With two or more infinite terms, leaving out one column still leaves an infinite rest, so no
  // bound can be derived.
  if (domain == nullptr || alreadyPropagated || infiniteContributions > 1 || domain->infeasible) return false;
  const double ul = upperLimit();
  if (ul == kHgInf) return false;
  return static_cast<double>(HgCDouble(ul) - objLowerBound) <= objCapacityThreshold;
}

void ObjProp::propagate() {
  if (alreadyPropagated || infiniteContributions > 1 || domain->infeasible) return;
  const double ul = upperLimit();
  if (ul == kHgInf) return;
  HgCDouble slack = HgCDouble(ul) - objLowerBound;
  if (static_cast<double>(slack) > objCapacityThreshold) return;
  const HgObjectiveFunction& of = *objectiveFunction;
  const double kMax = std::numeric_limits<double>::max();
  const Reason reason = Reason::objective();
  if (infiniteContributions == 1) {
    // Only the column with the infinite term can be bounded, as the others see infinite slack. Its
    // term is not in objLowerBound, so slack 6 and cost 2 give x <= 3, and cost -2 gives x >= -3.
    // Binary columns lead the list and are passed over.
    for (size_t i = of.binaryCostCount; i < of.costColumns.size(); ++i) {
      const int j = of.costColumns[i];
      const double c = cost[j];
      if (c > 0 && domain->colLower[j] < -kMax) {
        domain->checkChangeBound(HgBoundType::kUpper, j, slack / c, reason);
        break;
      }
      if (c < 0 && domain->colUpper[j] > kMax) {
        domain->checkChangeBound(HgBoundType::kLower, j, slack / c, reason);
        break;
      }
    }
  } else {
    if (static_cast<double>(objLowerBound) > ul) {
      markInfeasible();
      return;
    }
    const int numPartitions = static_cast<int>(partitionTrees.size());
    const size_t begin = numPartitions > 0 ? of.partitionStarts.back() : 0;
    for (;;) {
      int applied = 0;
      // The slack is held fixed for the round. Tightenings can only raise the objective's bound,
      // so an old slack is too large at worst and the deductions stay valid, though weaker.
      const double s = static_cast<double>(slack);
      for (int k = 0; k < numPartitions && !domain->infeasible; ++k) {
        const int first = partitionTrees[k].second;
        if (first == -1) continue;
        const double h = contributions[first].amount;
        const int next = successorNode(first);
        // Tests whether the leader can do without its cheap value. Amounts 9 and 4 with slack 3:
        // losing the 9 would raise the bound by 5, so its column is fixed to the cheap value, 0
        // for a positive cost and 1 for a negative one.
        if ((next == -1 && h > s) || (next != -1 && h - contributions[next].amount > s)) {
          const int j = contributions[first].column;
          if (cost[j] > 0) {
            if (domain->colUpper[j] != 0.0) {
              domain->changeBound(HgDomainChange{0.0, j, HgBoundType::kUpper}, reason);
              ++applied;
            }
          } else if (domain->colLower[j] != 1.0) {
            domain->changeBound(HgDomainChange{1.0, j, HgBoundType::kLower}, reason);
            ++applied;
          }
          continue;
        }
        for (;;) {
          if (domain->infeasible) break;
          const int fst = partitionTrees[k].second;
          const int last = lastNode(k);
          // If the last node took its cheap value, the leader could not, and the bound would rise
          // by the difference. Amounts 9, 8 and 2 with slack 4: 7 is too much, so the column of
          // the 2 is fixed to its dear value; for the 8 the rise is 1 and the loop stops.
          if (last == -1 || last == fst || !(h - contributions[last].amount > s)) break;
          const int j = contributions[last].column;
          if (cost[j] > 0)
            domain->changeBound(HgDomainChange{1.0, j, HgBoundType::kLower}, reason);
          else
            domain->changeBound(HgDomainChange{0.0, j, HgBoundType::kUpper}, reason);
          ++applied;
          // A change that did not take the node out of the tree (already infeasible, or not a
          // tightening) ends the loop instead of repeating it.
          if (lastNode(k) == last) break;
        }
      }
      for (size_t i = begin; i < of.costColumns.size() && !domain->infeasible; ++i) {
        const int j = of.costColumns[i];
        const double c = cost[j];
        if (c > 0) {
          if (std::isinf(domain->colLower[j])) continue;
          // This is the cheap bound plus slack / c: lower bound 1, cost 2 and slack 6 give a new
          // upper bound of 4. For a negative cost the division yields a lower bound, such as 7
          // from upper bound 10 and cost -2.
          if (domain->checkChangeBound(HgBoundType::kUpper, j, (slack + HgCDouble(c) * domain->colLower[j]) / c,
                                       reason))
            ++applied;
        } else {
          if (std::isinf(domain->colUpper[j])) continue;
          if (domain->checkChangeBound(HgBoundType::kLower, j, (slack + HgCDouble(c) * domain->colUpper[j]) / c,
                                       reason))
            ++applied;
        }
      }
      if (applied == 0 || domain->infeasible) break;
      // The changes may have raised the objective's bound, so a further round can use the smaller
      // slack.
      slack = HgCDouble(ul) - objLowerBound;
    }
  }
  // The flag is set last because bound updates reset it. The exits above leave it unset, so a
  // later call looks again.
  recomputeCapacityThreshold();
  alreadyPropagated = true;
}

// Gives the objective cut-off as one linear row, strengthened by the clique of each partition for
// the bounds at stackPosition. The pointers lead into shared arrays, and with partitions the next
// call may overwrite the values. The right-hand side uses the present upper limit, not that of the
// stack position.
void ObjProp::getPropagationConstraint(int stackPosition, const double*& values, const int*& columns, int& length,
                                       double& rhs, int excludedColumn) {
  const HgObjectiveFunction& of = *objectiveFunction;
  columns = of.costColumns.data();
  length = static_cast<int>(of.costColumns.size());
  const int numPartitions = static_cast<int>(partitionData.size());
  if (numPartitions == 0) {
    values = of.costValues.data();
    rhs = upperLimit();
    return;
  }
  HgCDouble r(upperLimit());
  for (int k = 0; k < numPartitions; ++k) {
    double e = 0.0;
    for (int i = of.partitionStarts[k]; i < of.partitionStarts[k + 1]; ++i) {
      const int j = of.costColumns[i];
      if (j == excludedColumn) continue;
      int pos;
      // True while the column could still take its cheap value at that position, 0 for a positive
      // cost and 1 for a negative one. So e becomes the largest such amount, with excludedColumn
      // left out of the maximum.
      const bool canBeOne = cost[j] > 0 ? domain->getColLowerPos(j, stackPosition, pos) < 1.0
                                        : domain->getColUpperPos(j, stackPosition, pos) > 0.0;
      if (canBeOne) e = std::max(e, contributions[i].amount);
    }
    // Adds e times the clique row to the objective row. For costs 5 and 3, both able to be 0, and
    // cliqueRhs -1, e is 5: the coefficients become 0 and -2 and the right-hand side falls by 5,
    // which again says that at least 3 must be paid.
    r += HgCDouble(static_cast<double>(partitionData[k].cliqueRhs)) * e;
    // The buffer keeps the coefficients of the last call, so a partition is rewritten only when e
    // changed. Starting from costValues each time avoids a build-up of rounding errors.
    if (e != partitionData[k].lastMaxAmount) {
      partitionData[k].lastMaxAmount = e;
      for (int i = of.partitionStarts[k]; i < of.partitionStarts[k + 1]; ++i) {
        const double v = of.costValues[i];
        constraintBuffer[i] = v > 0 ? v - e : v + e;
      }
    }
  }
  values = constraintBuffer.data();
  rhs = static_cast<double>(r);
}

}  // namespace vavo
