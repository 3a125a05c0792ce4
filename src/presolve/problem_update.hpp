#pragma once
// The update engine of a presolve run: every change of the problem goes through it, and it keeps
// the activities, the change lists, the postsolve records, the proof log and the statistics in step.
#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "presolve/certificate.hpp"
#include "presolve/postsolve_storage.hpp"
#include "presolve/presolve_types.hpp"
#include "presolve/problem.hpp"
#include "presolve/reductions.hpp"

namespace ppl {

class PresolveMethod;
class ProblemUpdate;

namespace debug {
// Called after every applied transaction when set (tests install an invariant check here).
inline std::atomic<void (*)(const ProblemUpdate&)> transaction_observer{nullptr};
}  // namespace debug

class ProblemUpdate {
 public:
  enum class State : uint8_t { Untouched = 0, Modified = 2, BoundsModified = 4 };

  ProblemUpdate(Problem& problem, PostsolveStorage& postsolveStorage, Statistics& statistics, const Num& num,
                std::unique_ptr<CertificateInterface>& certificate);
  ~ProblemUpdate();
  ProblemUpdate(const ProblemUpdate&) = delete;
  ProblemUpdate& operator=(const ProblemUpdate&) = delete;

  // elementary changes
  PresolveStatus changeLB(int col, double value, ArgumentType argument);
  PresolveStatus changeUB(int col, double value, ArgumentType argument);
  PresolveStatus fixCol(int col, double value, ArgumentType argument);
  PresolveStatus fixColInfinity(int col, double direction);
  void markRowRedundant(int row, ArgumentType argument);
  PresolveStatus removeSingletonRow(int row);
  void cleanupSmallCoefficients(int row);
  PresolveStatus checkChangedActivities();
  void update_activity(ActivityChange change, int row, RowActivity& activity);
  void setColState(int col, State state) { markCol(col, state); }

  // transactions: 0 applied, 1 rejected, 2 postponed, 3 infeasible
  int applyTransaction(const Reduction* first, const Reduction* last, ArgumentType argument);
  int checkTransactionConflicts(const Reduction* first, const Reduction* last) const;
  void merge_parallel_columns(int col, int keptCol, double scale, ConstraintMatrix& matrix,
                              std::vector<double>& lowerBounds, std::vector<double>& upperBounds,
                              std::vector<ColFlags>& columnFlags);
  PresolveStatus apply_dualfix(std::vector<double>& lowerBounds, std::vector<double>& upperBounds,
                               std::vector<ColFlags>& columnFlags, std::vector<double>& objective,
                               const std::vector<Locks>& locks, int col);
  bool check_sparsification_condition_on_substitution(int col1, int col2) const;

  // trivial presolve, flush and compression
  PresolveStatus trivialPresolve();
  PresolveStatus trivialColumnPresolve();
  PresolveStatus trivialRowPresolve();
  void removeFixedCols();
  PresolveStatus removeEmptyColumns();
  PresolveStatus flush(bool cleanChangedActivities);
  void flushChangedCoeffs();
  void compress(bool full);
  void check_and_compress();

  void clearStates();
  int getNActiveCols() const {
    return problem.getNCols() - (statistics.deleted_cols - lastCompressDeletedCols);
  }
  int getNActiveRows() const {
    return problem.getNRows() - (statistics.deleted_rows - lastCompressDeletedRows);
  }
  const Problem& getProblem() const { return problem; }
  const Names& certificateNames() const { return postsolveStorage.inputProblem.columnNames; }

  Problem& problem;
  PostsolveStorage& postsolveStorage;
  Statistics& statistics;
  const Num& num;
  bool postponeSubstitutions = true;
  std::vector<int> dirtyRowStates;
  std::vector<int> dirtyColStates;
  std::vector<int> deletedCols;
  std::vector<int> redundantRows;
  // Per row, while fixed columns leave it: whether it is being summed, and its two sides' sums.
  std::vector<std::pair<bool, std::pair<CompensatedSum, CompensatedSum>>> sideShares;
  std::vector<int> changedActivities;
  std::vector<int> activitiesToCheck;
  std::vector<int> singletonRows;
  std::vector<int> singletonColumns;
  std::vector<int> emptyColumns;
  int firstNewSingletonCol = 0;
  MatrixBuffer matrixBuffer;
  std::vector<int> intBuffer;
  std::vector<double> realBuffer;
  std::vector<std::tuple<int, int, double>> tripleBuffer;
  std::vector<PresolveMethod*> presolveMethods;
  std::vector<int> randomColPerm;
  std::vector<int> randomRowPerm;
  int lastCompressDeletedCols = 0;
  int lastCompressDeletedRows = 0;
  std::vector<Flags<State>> rowState;
  std::vector<Flags<State>> colState;
  std::unique_ptr<CertificateInterface> certificate;

 private:
  void markRow(int row, State s) {
    if (rowState[row].bits() == 0) dirtyRowStates.push_back(row);
    rowState[row].set(s);
  }
  void markCol(int col, State s) {
    if (colState[col].bits() == 0) dirtyColStates.push_back(col);
    colState[col].set(s);
  }
  void countFixedColumn(int col);
  // Adds a bound change of one column to the activities of its rows; reports sides that became finite.
  void updateActivitiesForBound(int col, BoundChange kind, double oldBound, double newBound, bool oldUnusable);
  // Takes a usable bound out of the activities: its side counts one more infinite contribution.
  void dropActivityContribution(int col, BoundChange kind, double bound);
  // Row reductions and column reductions of one record; 0 go on, 1 rejected, 3 infeasible.
  int applyRowReduction(const Reduction*& rec, const Reduction* first, const Reduction* last, ArgumentType argument);
  int applyColReduction(const Reduction*& rec, const Reduction* last, ArgumentType argument);
  int applyAggregate(int col, int row, ArgumentType argument);
  int applyAffineReplace(int col, double factor, int keptCol, double offset);
  int applySubstituteSingleton(int col, int row, bool rowRemovedNext, ArgumentType argument);
  PresolveStatus checkRowSides(int row, bool trivial, bool& sideChanged, bool& redundant);
  const IndexMap& colIndex() const { return postsolveStorage.inputColumnIndex; }
  // randomColPlace[j]: the position of column j in randomColPerm, by which substitution candidates tie.
  void placeColumns();
  std::vector<int> randomColPlace;
};

}  // namespace ppl
