#pragma once
// The presolve problem: minimise c.x + offset subject to lhs <= A x <= rhs and lower <= x <= upper,
// with integral columns. An infinite bound or side is a flag, never a value; a maximisation source is
// held negated with `maximization` set.
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "presolve/matrix_buffer.hpp"
#include "presolve/num.hpp"
#include "presolve/row_activity.hpp"
#include "presolve/sparse_storage.hpp"

namespace ppl {

struct ObjectiveFunction {
  std::vector<double> coefficients;  // one per column
  double offset = 0.0;
};

struct VariableDomains {
  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;
  std::vector<ColFlags> columnFlags;
  void compress(const std::vector<int>& colMapping, bool full);
};

// Adds the row to the list of rows with changed activity once per round.
struct RecordActivityChange {
  std::vector<int>& changedActivities;
  int round;
  void operator()(RowActivity& activity, int row) const {
    if (activity.lastChange != round) {
      activity.lastChange = round;
      changedActivities.push_back(row);
    }
  }
};

class ConstraintMatrix {
 public:
  SparseStorage rowStorage;     // row i: entries (column, value)
  SparseStorage columnStorage;  // column j: entries (row, value)
  std::vector<double> leftSides;
  std::vector<double> rightSides;
  std::vector<RowFlags> rowFlags;
  std::vector<int> rowSizes;     // -1 for a row deleted since the last compression
  std::vector<int> columnSizes;  // -1 for a column deleted since the last compression

  int getNRows() const { return rowStorage.rowCount; }
  int getNCols() const { return columnStorage.rowCount; }
  int getNnz() const { return rowStorage.nonzeros; }
  SparseVectorView getRowCoefficients(int r) const { return rowStorage.getRow(r); }
  SparseVectorView getColumnCoefficients(int c) const { return columnStorage.getRow(c); }
  bool isRowRedundant(int r) const { return rowFlags[r].test(RowFlag::RedundantRow); }

  // Sets entry (row, col) at once in both storages; false (nothing changed) without room.
  bool change_coefficient(const Num& num, int row, int col, double value, const VariableDomains& domains,
                          std::vector<int>& indexBuffer, std::vector<double>& valueBuffer,
                          std::vector<int>& changedActivities, std::vector<RowActivity>& activities, int round);

  // Applies buffered changes of existing entries; an exact zero drops the entry.
  template <class OnChange>
  void changeCoefficients(const MatrixBuffer& buffer, std::vector<int>& singletonRows, std::vector<int>& singletonCols,
                          std::vector<int>& emptyCols, std::vector<RowActivity>& activities,
                          OnChange&& onCoefficientChange);

  void deleteRowsAndCols(std::vector<int>& deletedRows, std::vector<int>& deletedCols,
                         std::vector<RowActivity>& activities, std::vector<int>& singletonRows,
                         std::vector<int>& singletonCols, std::vector<int>& emptyCols);

  // (row mapping, column mapping)
  std::pair<std::vector<int>, std::vector<int>> compress(bool full);

  bool checkAggregationSparsityCondition(int col, const SparseVectorView& equality, int maxFillIn, int maxShift,
                                         std::vector<int>& scratch);

  void aggregate(const Num& num, int col, const SparseVectorView& equality, double equalityRhs,
                 const VariableDomains& domains, std::vector<int>& indexBuffer, std::vector<double>& valueBuffer,
                 std::vector<std::tuple<int, int, double>>& coefficientChanges, std::vector<int>& changedActivities,
                 std::vector<RowActivity>& activities, std::vector<int>& singletonRows, std::vector<int>& singletonCols,
                 std::vector<int>& emptyCols, int round);

  int sparsify(const Num& num, int equalityRow, double& scale, int targetRow, std::vector<int>& indexBuffer,
               std::vector<double>& valueBuffer, const VariableDomains& domains, std::vector<int>& changedActivities,
               std::vector<RowActivity>& activities, std::vector<int>& singletonRows, std::vector<int>& singletonCols,
               std::vector<int>& emptyCols, int round);

 private:
  using CoefficientCallback = void (*)(void*, int, int, double, double);
  void changeCoefficientsImpl(const MatrixBuffer& buffer, std::vector<int>& singletonRows,
                              std::vector<int>& singletonCols, std::vector<int>& emptyCols,
                              std::vector<RowActivity>& activities, void* context, CoefficientCallback onChange);
  // The equality row among the rows of col, found by the identity of the view with its slots; -1 if none.
  int equalityRowOf(int col, const SparseVectorView& equality) const;

  std::vector<int> equalityIndices;  // copies of the equality row during an aggregation
  std::vector<double> equalityValues;
};

struct Locks {
  int up = 0;
  int down = 0;
};

struct Symmetry {
  int col1 = 0;
  int col2 = 0;
  int kind = 0;  // 0: exchangeable; 1: each exchangeable with the complement of the other
};

struct SymmetryStorage {
  std::vector<Symmetry> entries;
};

class Problem {
 public:
  std::string name;
  std::string objectiveName;
  ObjectiveFunction objective;  // for minimisation
  ConstraintMatrix constraintMatrix;
  VariableDomains variableDomains;
  Flags<ProblemFlag> problemFlags;
  bool maximization = false;
  int continuousColumnCount = 0;
  int integralColumnCount = 0;
  std::vector<std::string> columnNames;  // follow the renumbering of compress
  std::vector<std::string> rowNames;
  std::vector<RowActivity> rowActivities;
  std::vector<Locks> locks;
  SymmetryStorage symmetries;

  int getNRows() const { return constraintMatrix.getNRows(); }
  int getNCols() const { return constraintMatrix.getNCols(); }
  int getNnz() const { return constraintMatrix.getNnz(); }
  const std::vector<double>& getLowerBounds() const { return variableDomains.lowerBounds; }
  const std::vector<double>& getUpperBounds() const { return variableDomains.upperBounds; }
  const std::vector<ColFlags>& getColFlags() const { return variableDomains.columnFlags; }
  const std::vector<RowFlags>& getRowFlags() const { return constraintMatrix.rowFlags; }
  const std::vector<double>& getObjective() const { return objective.coefficients; }

  // (row mapping, column mapping)
  std::pair<std::vector<int>, std::vector<int>> compress(bool full);
  void substituteVarInObj(const Num& num, int col, int row);
  void recomputeAllActivities();
  void recomputeLocks();
  // (bounds dropped, columns that became free)
  std::pair<int, int> removeRedundantBounds(const Num& num, std::vector<ColFlags>& columnFlags,
                                            std::vector<RowActivity>& activities) const;
};

template <class T>
void compress_vector(const std::vector<int>& mapping, std::vector<T>& v) {
  size_t kept = 0;
  const int n = static_cast<int>(v.size());
  for (int k = 0; k < n; ++k) {
    if (mapping[k] != -1) {
      v[mapping[k]] = v[k];
      ++kept;
    }
  }
  v.resize(kept);
}

inline void compress_index_vector(const std::vector<int>& mapping, std::vector<int>& list) {
  if (list.empty()) return;
  size_t kept = 0;
  for (int x : list) {
    const int y = mapping[x];
    if (y != -1) list[kept++] = y;
  }
  list.resize(kept);
}

struct NumericalStatistics {
  double matrixMin = 0.0;
  double matrixMax = 0.0;
  double objectiveMin = 0.0;
  double objectiveMax = 0.0;
  double boundsMin = 0.0;
  double boundsMax = 0.0;
  double sidesMin = 0.0;
  double sidesMax = 0.0;
  double rowDynamism = 0.0;
  double columnDynamism = 0.0;
  const Problem& problem;

  explicit NumericalStatistics(const Problem& problem);
  void printStatistics() const;
};

// ---- template bodies ----

template <class OnChange>
void ConstraintMatrix::changeCoefficients(const MatrixBuffer& buffer, std::vector<int>& singletonRows,
                                          std::vector<int>& singletonCols, std::vector<int>& emptyCols,
                                          std::vector<RowActivity>& activities, OnChange&& onCoefficientChange) {
  using F = std::remove_reference_t<OnChange>;
  auto trampoline = [](void* ctx, int r, int c, double o, double n) { (*static_cast<F*>(ctx))(r, c, o, n); };
  changeCoefficientsImpl(buffer, singletonRows, singletonCols, emptyCols, activities,
                         const_cast<void*>(static_cast<const void*>(&onCoefficientChange)), trampoline);
}

}  // namespace ppl
