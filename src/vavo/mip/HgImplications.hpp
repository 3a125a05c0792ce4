#pragma once
// What one MIP solve knows about its binary columns: the implied bound changes of fixing a binary
// to 0 or 1 (found by probing on the global domain), variable upper and lower bounds of columns in
// binaries, and the affine column substitutions probing proves; with the implied-bound separator.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "vavo/mip/HgDomain.hpp"
#include "vavo/util/HgHashTree.hpp"

namespace vavo {

class HgMipSolver;
class HgLpRelaxation;
class HgCutPool;
struct HgSolution;

// Column replacedColumn equals shift + factor * keptColumn (keptColumn binary).
struct HgSubstitution {
  int replacedColumn;
  int keptColumn;
  double factor;
  double shift;
};

class HgImplications {
 public:
  // x <= coefficient * y + constantTerm (upper) or x >= ... (lower) for a binary column y.
  struct VarBound {
    double coefficient = 0.0;
    double constantTerm = 0.0;
    double smallestValue() const {
      return static_cast<double>(HgCDouble(constantTerm) + std::min(0.0, coefficient));
    }
    double largestValue() const {
      return static_cast<double>(HgCDouble(constantTerm) + std::max(0.0, coefficient));
    }
  };

  // The implied changes on non-binary columns of one literal, sorted by column, bound type, value.
  struct Implics {
    std::vector<HgDomainChange> changes;
    bool isComputed = false;
  };

  explicit HgImplications(HgMipSolver& mipsolver);

  // ---- variable bounds ----
  void addVUB(int col, int binaryCol, double coefficient, double constant);
  void addVUB(int col, int binaryCol, double coefficient, double constant, double colUpper, bool strengthen);
  void addVLB(int col, int binaryCol, double coefficient, double constant);
  void addVLB(int col, int binaryCol, double coefficient, double constant, double colLower, bool strengthen);
  std::pair<int, VarBound> getBestVub(int col, const HgSolution& lpSolution, double& varBoundValue) const;
  std::pair<int, VarBound> getBestVlb(int col, const HgSolution& lpSolution, double& varBoundValue) const;
  void strengthenVarBound(VarBound& vb, int direction) const;
  void cleanupVub(int col, int binaryCol, VarBound& vb, double colUpper, bool& redundant, bool& infeasible,
                  bool allowBoundChange) const;
  void cleanupVlb(int col, int binaryCol, VarBound& vb, double colLower, bool& redundant, bool& infeasible,
                  bool allowBoundChange) const;
  void cleanupVarbounds(int col);
  const HgHashTree<int, VarBound>& getVUBs(int col) const { return upperVarBounds[col]; }
  const HgHashTree<int, VarBound>& getVLBs(int col) const { return lowerVarBounds[col]; }

  // ---- implications and probing ----
  const std::vector<HgDomainChange>& getImplications(int col, bool value, bool& infeasible);
  void applyImplications(HgDomain& domain, int col, int value);
  bool computeImplications(int col, bool value);
  bool runProbing(int col, int& numReductions);
  void separateImpliedBounds(const HgLpRelaxation& lpRelaxation, const std::vector<double>& sol, HgCutPool& cutpool,
                             double tolerance);
  // The cut phase of separateImpliedBounds: each two-term cut a x + c e <= rhs from a stored
  // implication of a fractional binary e that sol violates by more than tolerance.
  void impliedBoundCuts(const std::vector<std::pair<int, double>>& fractional, const std::vector<double>& sol,
                        double tolerance, const std::function<void(int x, double a, int e, double c, double rhs)>& emit);
  bool implicationsCached(int col, int value) const { return literalImplications[2 * col + value].isComputed; }
  int64_t getNumImplications() const { return storedImplicationCount; }

  // ---- following the model ----
  void columnTransformed(int col, double scale, double constant);
  void buildFrom(const HgImplications& other);
  void rebuild(int numCols, const std::vector<int>& origColToReduced, const std::vector<int>& origRowToReduced);

  // ---- members, in declaration order ----
  int cliqueMergeBudget = 0;
  std::vector<Implics> literalImplications;
  int64_t storedImplicationCount = 0;
  int64_t varBoundCount = 0;
  int64_t varBoundLimit = 0;
  std::vector<HgHashTree<int, VarBound>> upperVarBounds;
  std::vector<HgHashTree<int, VarBound>> lowerVarBounds;
  HgMipSolver& solver;
  std::vector<HgSubstitution> probeSubstitutions;
  std::vector<uint8_t> isSubstituted;
  std::function<void(int row, int col, int value, double redundancy)> redundantRowHook;

 private:
  HgDomain& globalDomain() const;
  bool isIntegerCol(int col) const;
  bool isGlobalBinary(int col) const;
  double feastol() const;
};

}  // namespace vavo
