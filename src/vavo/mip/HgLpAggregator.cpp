// The LP aggregator: sums of weighted LP rows with their slack columns.
#include "vavo/mip/HgLpAggregator.hpp"

#include <algorithm>
#include <cmath>

#include "vavo/mip/HgLpRelaxation.hpp"
#include "vavo/mip/HgMipSolver.hpp"

namespace vavo {

HgLpAggregator::HgLpAggregator(const HgLpRelaxation& lp) : relaxation(lp), numLpCols(lp.numCols()) {
  const int size = lp.numCols() + lp.numRows();
  rowSum.setDimension(size);
  rowSum.nonzeroinds.reserve(size);
}

void HgLpAggregator::addRow(int row, double weight) {
  int len;
  const int* inds;
  const double* vals;
  relaxation.rowOrigins[row].get(relaxation.ownerMip, len, inds, vals);
  for (int k = 0; k < len; ++k) rowSum.add(inds[k], weight * vals[k]);
  rowSum.add(numLpCols + row, -weight);
}

void HgLpAggregator::getCurrentAggregation(std::vector<int>& inds, std::vector<double>& vals, bool negate) {
  const double eps = relaxation.ownerMip.options.small_matrix_value;
  const HgDomain& global = relaxation.ownerMip.mipData->domain;
  std::vector<int>& nz = rowSum.nonzeroinds;
  int live = static_cast<int>(nz.size());
  for (int k = live - 1; k >= 0; --k) {
    const int i = nz[k];
    if (i >= numLpCols) continue;
    // The sum is an equation: an entry of a finite box leaves it only where its term cannot move
    // it across that box (1e-9 x6 with x6 in [50, 1e9] moves it by 1, and dropped it cut the
    // optimum off). Over an infinite bound every tiny entry leaves, as the cancellation rest does.
    const double v = std::fabs(rowSum.getValue(i));
    const double box = std::max(std::fabs(global.colLower[i]), std::fabs(global.colUpper[i]));
    if (v <= eps && (std::isinf(box) || v * box <= eps)) {
      rowSum.values[i] = HgCDouble(0.0);
      nz[k] = nz[--live];
    }
  }
  nz.resize(live);
  inds = nz;
  vals.resize(nz.size());
  for (size_t k = 0; k < nz.size(); ++k) {
    const double v = rowSum.getValue(nz[k]);
    vals[k] = negate ? -v : v;
  }
}

void HgLpAggregator::clear() {
  const size_t size = rowSum.values.size();
  if (rowSum.nonzeroinds.size() * 10 < size * 3) {
    for (int i : rowSum.nonzeroinds) rowSum.values[i] = HgCDouble(0.0);
  } else {
    std::fill(rowSum.values.begin(), rowSum.values.end(), HgCDouble(0.0));
  }
  rowSum.nonzeroinds.clear();
}

}  // namespace vavo
