#pragma once
// Base inequalities in bound-distance variables for cut generation. For the current LP point every
// column and every LP-row slack (index number of LP columns + row) is measured from a simple bound
// or from a variable bound in a binary column; transform rewrites sum a_j x_j <= b into variables
// that are all non-negative at the LP point, untransform maps a cut found there back.
#include <cstdint>
#include <utility>
#include <vector>

#include "vavo/mip/HgImplications.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

class HgLpRelaxation;

class HgTransformedLp {
 public:
  enum class BoundType : uint8_t { kComplementUpper = 0, kShiftLower = 1, kSubstituteVub = 2, kSubstituteVlb = 3 };

  HgTransformedLp(const HgLpRelaxation& relaxation, HgImplications& implications);

  // Rewrites sum vals * x[inds] <= rhs in place; upper and solval get each remaining variable's
  // upper bound and LP value in the transformed space. integersPositive (in/out) tells on entry
  // how integer entries are to be measured and on return whether all their coefficients are
  // positive. False when a free column takes part, or the rewritten row is empty and satisfied.
  bool transform(std::vector<double>& vals, std::vector<double>& upper, std::vector<double>& solval,
                 std::vector<int>& inds, double& rhs, bool& integersPositive, bool preferVbds = false);
  // Maps a cut of the transformed space back to the LP columns (false when a tiny coefficient
  // would have to be moved onto an infinite bound).
  bool untransform(std::vector<double>& vals, std::vector<int>& inds, double& rhs, bool integral = false);

  const HgLpRelaxation& relaxation;
  std::vector<std::pair<int, HgImplications::VarBound>> bestVub;
  std::vector<std::pair<int, HgImplications::VarBound>> bestVlb;
  std::vector<double> simpleLbDist;
  std::vector<double> simpleUbDist;
  std::vector<double> lbDist;
  std::vector<double> ubDist;
  std::vector<double> boundDist;
  std::vector<BoundType> boundTypes;
  HgSparseVectorSum columnSum;

 private:
  double lowerOf(int index) const { return lower_[index]; }
  double upperOf(int index) const { return upper_[index]; }
  bool isIntegral(int index) const { return integral_[index] != 0; }
  HgImplications& implications_;
  int numCol_;
  // Bounds and integrality of every column and slack, read once: thousands of transforms use them,
  // and bounds that tighten during the round only leave these valid but looser.
  std::vector<double> lower_;
  std::vector<double> upper_;
  std::vector<uint8_t> integral_;
  std::vector<uint8_t> vbSubstituted_;  // scratch of one transform call
  std::vector<int> substituted_;        // the indices it marks
};

}  // namespace vavo
