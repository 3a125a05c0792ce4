#pragma once
// Weighted sums of LP rows for the separators. Every LP row i is the equation a_i x - s_i = 0 with
// its slack column s_i (index number of LP columns + i), so the sums live in the extended column
// space of structural and slack columns.
#include <vector>

#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

class HgLpRelaxation;

class HgLpAggregator {
 public:
  explicit HgLpAggregator(const HgLpRelaxation& relaxation);

  // Adds weight times LP row `row` (with its slack) to the sum.
  void addRow(int row, double weight);
  // The sum without its negligible structural entries (slacks are always kept), optionally negated.
  void getCurrentAggregation(std::vector<int>& inds, std::vector<double>& vals, bool negate);
  void clear();

 private:
  const HgLpRelaxation& relaxation;
  HgSparseVectorSum rowSum;
  int numLpCols;
};

}  // namespace vavo
