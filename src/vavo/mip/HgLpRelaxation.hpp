#pragma once
// The LP relaxation of a MIP over an embedded solver object: the model rows followed by the cut rows
// currently in the LP, each with its origin; solving with fallbacks and statuses; the fractional
// integer columns of a solution; dual proofs and the measures the search reads from a solved LP.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/solver/vavo_main.hpp"
#include "vavo/util/HVector.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

class HgMipSolver;
class HgDomain;
class HgPseudocost;
struct HgCutSet;

class HgLpRelaxation {
 public:
  enum class Status : int {
    kNoStatus = 0,
    kOptimumFound = 1,
    kLpInfeasible = 2,
    kDualFeasibleOnly = 3,
    kPrimalFeasibleOnly = 4,
    kNeitherFeasible = 5,
    kLpUnbounded = 6,
    kError = 7
  };
  static bool scaledOptimal(Status s) {
    return s == Status::kOptimumFound || s == Status::kDualFeasibleOnly || s == Status::kPrimalFeasibleOnly ||
           s == Status::kNeitherFeasible;
  }
  static bool dualFeasible(Status s) { return s == Status::kOptimumFound || s == Status::kDualFeasibleOnly; }

  struct LpRow {
    enum Origin : int { kModelRow = 0, kCutPool = 1 };
    int source;
    int sourceIndex;
    int age;
    static LpRow model(int row) { return LpRow{kModelRow, row, 0}; }
    static LpRow cut(int slot) { return LpRow{kCutPool, slot, 0}; }
    void get(const HgMipSolver& mip, int& len, const int*& inds, const double*& vals) const;
    int getRowLen(const HgMipSolver& mip) const;
    bool isIntegral(const HgMipSolver& mip) const;
    double getMaxAbsVal(const HgMipSolver& mip) const;
  };

  explicit HgLpRelaxation(const HgMipSolver& mip);
  HgLpRelaxation(const HgLpRelaxation& other);
  HgLpRelaxation& operator=(const HgLpRelaxation&) = delete;

  // ---- model, rows and cuts ----
  void loadModel();
  void addCuts(HgCutSet& cuts);
  void removeCuts(int count, std::vector<int>& deleteMask);
  void removeCuts();
  void removeObsoleteRows(bool notifyPool = true);
  void performAging(bool useBasis = true);
  void resetAges();
  void getCutPool(int& numCol, int& numCut, std::vector<double>& lower, std::vector<double>& upper,
                  HgSparseMatrix& matrix) const;
  double slackLower(int row) const;
  double slackUpper(int row) const;
  void flushDomain(HgDomain& domain, bool allColumns = false);
  void resetToGlobalDomain();

  // ---- solving ----
  Status run(bool resolveOnError = true);
  Status resolveLp(HgDomain* domain = nullptr);
  void setObjectiveLimit(double limit);
  void recoverBasis();
  // Stores the current basis when it is valid and not stored yet; replaces the stored basis.
  void storeBasis();
  void setStoredBasis(std::shared_ptr<const HgBasis> basis) {
    savedBasis = std::move(basis);
    basisSaved = false;
  }
  std::shared_ptr<const HgBasis> getStoredBasis() const { return savedBasis; }
  void setIterationLimit(int limit) { lpEngine.setOptionValue("simplex_iteration_limit", limit); }

  // ---- dual proofs and measures ----
  void storeDualInfProof();
  void storeDualUBProof();
  bool computeDualProof(const HgDomain& globaldomain, double upperBound, std::vector<int>& inds,
                        std::vector<double>& vals, double& rhs, bool extractCliques = true) const;
  bool computeDualInfProof(const HgDomain& globaldomain, std::vector<int>& inds, std::vector<double>& vals,
                           double& rhs) const;
  bool checkDualProof() const;
  void computeBasicDegenerateDuals(double threshold, HgDomain* localDomain);
  double computeBestEstimate(const HgPseudocost& ps) const;
  double computeLPDegneracy(const HgDomain& localDomain) const;

  // ---- read access ----
  const HgLp& getLp() const { return lpEngine.getLp(); }
  const HgSolution& getSolution() const { return lpEngine.getSolution(); }
  int numRows() const { return lpEngine.getNumRow(); }
  int numCols() const { return lpEngine.getNumCol(); }
  int getNumModelRows() const;
  double getObjective() const { return objectiveValue; }
  // The objective is a bound below the point's own value: duals of wrong sign may take that much off,
  // so an integral point of this LP proves nothing about the node.
  bool objectiveBelowPoint() const { return objectiveLowered; }
  const std::vector<std::pair<int, double>>& getFractionalIntegers() const { return fractionalColumns; }
  Status getStatus() const { return lastStatus; }
  int64_t getNumLpIterations() const { return lpIterations; }
  double getAvgSolveIters() const { return meanSolveIterations; }
  bool isBasisValid() const { return lpEngine.getBasis().valid; }
  vavo_solver& getLpSolver() { return lpEngine; }
  const vavo_solver& getLpSolver() const { return lpEngine; }
  bool unscaledPrimalFeasible(Status s) const {
    return s == Status::kOptimumFound || s == Status::kPrimalFeasibleOnly;
  }

  const HgMipSolver& ownerMip;
  vavo_solver lpEngine;
  std::vector<LpRow> rowOrigins;
  std::vector<std::pair<int, double>> fractionalColumns;
  std::vector<double> proofValues;
  std::vector<int> proofIndices;
  std::vector<double> colLowerScratch;
  std::vector<double> colUpperScratch;
  HVector rayRow;
  HgSparseVectorSum rowCombination;
  double proofRhs = kHgInf;
  bool proofAvailable = false;
  double objectiveValue = -kHgInf;
  bool objectiveLowered = false;
  std::shared_ptr<const HgBasis> savedBasis;
  bool basisSaved = false;
  int64_t lpIterations = 0;
  int64_t iterationsAtLastAging = 0;
  double meanSolveIterations = 0;
  int64_t solveCount = 0;
  int64_t basisAgingCalls = 0;
  int fractionalPeak = 0;
  Status lastStatus = Status::kNoStatus;
  bool useOrbitopeBranchingColumn = true;
  bool firstSolveDone = true;

 private:
  void addCallTimes(bool basisValid, bool presolveOn);
  // The integral columns of an LP point within the tolerance of integers whose rounding breaks a
  // model row by more than the tolerance; each listed with its value.
  std::vector<std::pair<int, double>> columnsWhoseRoundingBreaksRows(const std::vector<double>& x) const;
  // What the duals of wrong sign that the LP accepted within its dual tolerance can take off the
  // objective: each one times the distance of its row or column from the side its sign asks for
  // (infinite when that side is).
  double dualInfeasibilityLoss() const;
  // What the rounding of the rows' terms can take off the objective: each row's dual times the
  // rounding of its largest term at the LP point.
  double rowRoundingLoss() const;
};

}  // namespace vavo
