#pragma once
// Ratio-test row of the dual simplex: the packed pivotal row over nonbasic variables, the candidate
// list and the bound-flipping ratio test.
#include <utility>
#include <vector>

#include "vavo/util/HVector.hpp"

namespace vavo {

class SimplexDataK;

class HEkkDualRow {
 public:
  explicit HEkkDualRow(SimplexDataK& ekk) : ekk_instance_(ekk) {}
  void setup();
  void clear();
  void chooseMakepack(const HVector* row, int offset);
  void choosePossible();
  int chooseFinal();
  void updateFlip(HVector* column);
  void updateDual(double theta);
  void computeDevexWeight();

  SimplexDataK& ekk_instance_;
  int packCount = 0;
  std::vector<int> packIndex;
  std::vector<double> packValue;
  double workDelta = 0;
  double workAlpha = 0;
  double workTheta = 0;  // after chooseFinal: the dual step, 0 when the entering dual is not on its feasible side
  int workPivot = -1;
  int workCount = 0;
  std::vector<std::pair<int, double>> workData;  // candidates; after chooseFinal the flips first
  int workFlipCount = 0;
  double computed_edge_weight = 0;

 private:
  std::vector<double> ratio_;
  std::vector<double> harris_;
  std::vector<double> value_;
  // Candidates of a long bound-flipping run, ordered by ratio a chunk at a time, with the suffix
  // minima of their Harris bounds.
  struct Candidate {
    double ratio, harris, value;
    int var;
    double alpha;
  };
  std::vector<Candidate> cand_;
  std::vector<double> suffix_harris_;
  int ordered_end_ = 0;
  // Start and best candidate (positions in workData) of each group formed by the last chooseFinal.
  std::vector<int> group_start_;
  std::vector<int> group_best_;
  void orderMore(int count);
  // Finishes the ratio test from candidate base; returns the chosen position (or -1) and leaves
  // workFlipCount at the end of the passed groups.
  int chooseFinalOrdered(int base, double slope);
};

}  // namespace vavo
