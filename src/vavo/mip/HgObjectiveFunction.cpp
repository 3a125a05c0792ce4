// Objective analysis: cost columns by type, integral scale and clique partition order.
#include "vavo/mip/HgObjectiveFunction.hpp"

#include <algorithm>
#include <cstdint>

#include "vavo/mip/HgCliqueTable.hpp"
#include "vavo/mip/HgIntegers.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

// Splits [begin, end) in place so that the passing entries come first; returns their number.
template <typename Pred>
int twoEndedExchange(std::vector<int>& v, int begin, int end, Pred passes) {
  // Entries before f pass and those from b on fail. Testing {4, 7, 6} for even numbers swaps 7
  // with 6 and returns 2; the order inside the two parts is not kept.
  int f = begin, b = end;
  for (;;) {
    while (f != b && passes(v[f])) ++f;
    if (f == b) break;
    --b;
    while (f != b && !passes(v[b])) --b;
    if (f == b) break;
    std::swap(v[f], v[b]);
    ++f;
  }
  return f - begin;
}

uint64_t columnHash(int col) {
  const uint64_t x = static_cast<uint32_t>(col);
  return ((((x & 0xffffffffULL) + HgHashHelpers::c[0]) * ((x >> 32) + HgHashHelpers::c[1])) >> 32) ^
         (((x & 0xffffffffULL) + HgHashHelpers::c[2]) * ((x >> 32) + HgHashHelpers::c[3]));
}

}  // namespace

HgObjectiveFunction::HgObjectiveFunction(const HgMipSolver& mipsolver) : modelLp(mipsolver.model) {
  const HgLp& lp = *modelLp;
  costColumns.reserve(lp.num_col_);
  for (int j = 0; j < lp.num_col_; ++j)
    if (!(lp.col_cost_[j] == 0.0)) costColumns.push_back(j);
  if (lp.num_col_ > 0) partitionPosition.assign(lp.num_col_, -1);
  // A lone 0 means that there are no partitions; readers take the size minus 1 as their number.
  partitionStarts.assign(1, 0);
  if (costColumns.empty()) {
    integerCostCount = binaryCostCount = 0;
    objectiveScale = 1.0;
    return;
  }
  auto isInteger = [&](int j) {
    return !lp.integrality_.empty() && lp.integrality_[j] != HgVarType::kContinuous;
  };
  integerCostCount = twoEndedExchange(costColumns, 0, static_cast<int>(costColumns.size()), isInteger);
  // Splits within the integer prefix only. One binary, one general integer and one continuous cost
  // column end up in that order, with counts 2 and 1.
  binaryCostCount = integerCostCount > 0 ? twoEndedExchange(costColumns, 0, integerCostCount,
                                                            [&](int j) {
                                                              return lp.col_lower_[j] == 0.0 && lp.col_upper_[j] == 1.0;
                                                            })
                                         : 0;
  costValues.resize(costColumns.size());
  for (size_t k = 0; k < costColumns.size(); ++k) costValues[k] = lp.col_cost_[costColumns[k]];
  // Stays 0, meaning not known to be integral, until checkIntegrality finds a scale.
  objectiveScale = 0.0;
}

void HgObjectiveFunction::checkIntegrality(double epsilon) {
  if (integerCostCount != static_cast<int>(costColumns.size())) return;
  if (costColumns.empty()) {
    objectiveScale = 1.0;
    return;
  }
  const double s = HgIntegers::integralScale(costValues.data(), static_cast<int>(costValues.size()), epsilon, epsilon);
  // Too large a scale is rejected: with epsilon 1e-6, one above 1e8 becomes 0.
  objectiveScale = s * 1e-14 > epsilon ? 0.0 : s;
}

void HgObjectiveFunction::setupCliquePartition(const HgDomain&, HgCliqueTable& cliqueTable) {
  if (binaryCostCount <= 1) return;
  const HgLp& lp = *modelLp;
  std::vector<HgCliqueTable::CliqueVar> vars;
  vars.reserve(binaryCostCount);
  for (int k = 0; k < binaryCostCount; ++k) {
    const int j = costColumns[k];
    // The literal is the value that makes the objective smaller: 0 for a positive cost, 1 for a
    // negative one. In a clique of these, at most one column can have its cheap value.
    vars.emplace_back(j, lp.col_cost_[j] < 0.0 ? 1 : 0);
  }
  cliqueTable.cliquePartition(lp.col_cost_, vars, partitionStarts);
  const int numGroups = static_cast<int>(partitionStarts.size()) - 1;
  if (numGroups == binaryCostCount) {
    partitionStarts.assign(1, 0);
    return;
  }
  int p = 0, k = 0;
  for (int g = 0; g < numGroups; ++g) {
    const int begin = partitionStarts[g], end = partitionStarts[g + 1];
    if (end - begin <= 1) continue;
    // Groups of one column are dropped while the starts are packed in place, which works since k
    // never passes g. Starts {0, 2, 3, 6} become {0, 2, 5}.
    partitionStarts[k] = p;
    for (int i = begin; i < end; ++i) partitionPosition[vars[i].col] = p++;
    ++k;
  }
  partitionStarts[k] = p;
  partitionStarts.resize(k + 1);
  // Afterwards a partitioned column stands in costColumns exactly at its partitionPosition, which
  // the propagation uses as an index. Cast to unsigned, -1 is the largest value, so columns
  // without a partition follow behind, ordered by hash.
  std::sort(costColumns.begin(), costColumns.begin() + binaryCostCount, [&](int a, int b) {
    const uint32_t pa = static_cast<uint32_t>(partitionPosition[a]), pb = static_cast<uint32_t>(partitionPosition[b]);
    if (pa != pb) return pa < pb;
    return columnHash(a) < columnHash(b);
  });
  // The sort moved only the columns, so their costs are copied again to keep both arrays parallel.
  for (int i = 0; i < binaryCostCount; ++i) costValues[i] = lp.col_cost_[costColumns[i]];
}

}  // namespace vavo
