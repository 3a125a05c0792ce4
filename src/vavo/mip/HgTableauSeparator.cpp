// The tableau separator: candidates, effort budget, basis-inverse rows and the cut loop.
#include "vavo/mip/HgTableauSeparator.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "vavo/mip/HgCutGeneration.hpp"
#include "vavo/mip/HgCutPool.hpp"
#include "vavo/mip/HgLpAggregator.hpp"
#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"
#include "vavo/mip/HgTransformedLp.hpp"
#include "vavo/util/HgHash.hpp"

namespace vavo {

namespace {

// Turns rows of the basis inverse into cuts for integer basic variables that are fractional at the
// LP point. separateLpSolution gathers candidates, lets an iteration-based budget and a cheap
// ranking decide which rows to compute, scores the computed rows and works them off from the best
// down. A row that passes the density and scaling tests goes to cut generation in both signs.
// computedRowCount carries the spent budget from call to call.
struct FractionalInteger {
  double fraction;
  double rowNormSquare;
  // Stays -1 when the row could not be computed or failed the numerical tests, and the erase step
  // then removes the candidate.
  double rowScore;
  int basisPosition;
  std::vector<std::pair<int, double>> rowEntries;
  // Reversed, so that a plain sort puts the highest score first.
  bool operator<(const FractionalInteger& o) const { return rowScore > o.rowScore; }
};

}  // namespace

void HgTableauSeparator::separateLpSolution(HgLpRelaxation& lp, HgLpAggregator& aggregator,
                                            HgTransformedLp& transformedLp, HgCutPool& cutPool) {
  const HgMipSolver& mip = mipSolver;
  HgMipSolverData& data = *mip.mipData;
  vavo_solver& engine = lp.getLpSolver();
  if (!engine.hasInvert()) return;
  const int outside = cutPool.getNumCuts() - cutPool.getNumLpCuts();
  if (outside > mip.options.mip_pool_soft_limit) return;
  const double feastol = data.feasibilityTolerance;
  const int numCol = lp.numCols(), numRow = lp.numRows();
  const HgLp& model = *mip.model;
  const int* basic = engine.getBasicVariablesArray();
  const std::vector<double>& x = lp.getSolution().col_value;
  const std::vector<double>& activity = lp.getSolution().row_value;
  std::vector<FractionalInteger> candidates;
  for (int i = 0; i < numRow; ++i) {
    // Basic entries from numCol on stand for rows, whose activity takes the place of the column
    // value.
    const int var = basic[i];
    double value;
    if (var < numCol) {
      if (model.integrality_[var] == HgVarType::kContinuous) continue;
      value = x[var];
    } else {
      const int row = var - numCol;
      if (!lp.rowOrigins[row].isIntegral(mip)) continue;
      value = activity[row];
    }
    const double fraction = std::fabs(value - std::round(value));
    if (fraction >= 1000 * feastol) candidates.push_back(FractionalInteger{fraction, 0.0, -1.0, i, {}});
  }
  if (candidates.empty()) return;

  const int64_t iterations = data.lpIterations - data.heuristicLpIterations;
  // With 20000 iterations outside heuristics and callCount 4, the total budget is 2000 + 200 +
  // 5000 = 7200 rows.
  const int64_t maxRows = iterations / 10 + 50 * static_cast<int64_t>(callCount) + 5000;
  if (computedRowCount >= maxRows) return;
  const int64_t limit =
      std::min<int64_t>(maxRows - computedRowCount,
                        static_cast<int64_t>(0.1 * std::min<double>(numRow, static_cast<double>(data.integralCols.size()))) +
                            200);
  if (static_cast<int64_t>(candidates.size()) > limit) {
    const bool dse = engine.simplex_engine_.status_.has_dual_steepest_edge_weights &&
                     static_cast<int>(engine.simplex_engine_.dual_edge_weight_.size()) >= numRow;
    const std::vector<double>& weights = engine.simplex_engine_.dual_edge_weight_;
    // A dual steepest edge weight estimates the squared norm of a basis inverse row, so this key
    // approximates the later rowScore before the row is computed.
    auto key = [&](const FractionalInteger& c) {
      return dse ? (1 - c.fraction) * c.fraction / weights[c.basisPosition] : c.fraction;
    };
    const int64_t base = computedRowCount;
    // The running row count enters the hash, so ties can fall differently from call to call and
    // yet reproducibly.
    auto tie = [base](const FractionalInteger& c) {
      return HgHashHelpers::wordHash(static_cast<uint64_t>(base + c.basisPosition));
    };
    std::sort(candidates.begin(), candidates.end(), [&](const FractionalInteger& a, const FractionalInteger& b) {
      const double ka = key(a), kb = key(b);
      if (ka != kb) return ka > kb;
      return tie(a) > tie(b);
    });
    candidates.resize(limit);
  }
  // Charged before the rows are computed, so those that fail count too.
  computedRowCount += static_cast<int64_t>(candidates.size());

  HVector rowEp;
  for (FractionalInteger& c : candidates) {
    if (engine.getBasisInverseRowSparse(c.basisPosition, rowEp) != HgStatus::Ok) continue;
    rowEp.reIndex();
    if (rowEp.count == 1) continue;
    double minWeight = kHgInf, maxWeight = 0.0;
    for (int k = 0; k < rowEp.count; ++k) {
      const int r = rowEp.index[k];
      const double v = rowEp.array[r];
      const double w = std::fabs(v) * lp.rowOrigins[r].getMaxAbsVal(mip);
      if (w <= feastol) continue;
      c.rowEntries.emplace_back(r, v);
      c.rowNormSquare += w * w;
      minWeight = std::min(minWeight, w);
      maxWeight = std::max(maxWeight, w);
    }
    // A single remaining row is no aggregation, and multipliers spread by more than a factor of
    // 10000 are numerically poor.
    if (c.rowEntries.size() >= 2 && maxWeight / minWeight <= 10000)
      c.rowScore = (1 - c.fraction) * c.fraction / c.rowNormSquare;
  }
  candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                  [&](const FractionalInteger& c) { return c.rowScore <= feastol; }),
                   candidates.end());
  if (candidates.empty()) return;
  std::sort(candidates.begin(), candidates.end());

  HgCutGeneration cutGen(lp, cutPool);
  std::vector<int> inds;
  std::vector<double> vals;
  const int start = cutPool.getNumCuts();
  // While best is -1 the score test cannot end the loop; it then takes the score of the first
  // candidate after which the pool has grown. With best = 0.2 the loop ends at scores below
  // 0.0005, and from 50 cuts on below 0.002.
  double best = -1;
  double factor = 0.0025;
  for (size_t n = 0; n < candidates.size(); ++n) {
    const FractionalInteger& c = candidates[n];
    if (factor * best > c.rowScore) break;
    for (const auto& [r, v] : c.rowEntries) aggregator.addRow(r, v);
    aggregator.getCurrentAggregation(inds, vals, false);
    const int numEntries = static_cast<int>(inds.size());
    const int numRows = static_cast<int>(c.rowEntries.size());
    // With 2000 columns the row is skipped when it has more than 1200 entries beyond the number of
    // aggregated rows.
    bool skip = 10 * (numEntries - numRows) > model.num_col_ + 10000;
    if (!skip && numEntries > numRows) {
      double largest = 0.0, smallest = kHgInf;
      for (int k = 0; k < numEntries; ++k)
        if (inds[k] < model.num_col_) {
          largest = std::max(largest, std::fabs(vals[k]));
          smallest = std::min(smallest, std::fabs(vals[k]));
        }
      skip = largest / smallest > 1e6;
    }
    if (!skip) {
      double rhs = 0.0;
      cutGen.generateCut(transformedLp, inds, vals, rhs, false);
      if (data.domain.infeasible) return;
      // Fetched anew and with rhs reset, so that the negated attempt depends on nothing the first
      // one left behind.
      aggregator.getCurrentAggregation(inds, vals, true);
      rhs = 0.0;
      cutGen.generateCut(transformedLp, inds, vals, rhs, false);
      if (data.domain.infeasible) return;
    }
    // Needed after a skip as well, or the next candidate would be added on top of this row.
    aggregator.clear();
    if (!skip && best == -1 && cutPool.getNumCuts() != start) best = c.rowScore;
    if (n + 1 == candidates.size()) break;
    const int added = cutPool.getNumCuts() - start;
    if (added > 999) break;
    factor = added > 49 ? 0.01 : 0.0025;
  }
}

}  // namespace vavo
