#pragma once
// The record list a presolve run leaves for postsolve: one kind and a run of (int, double) pairs per
// reduction, the maps from current to input indices, and a copy of the input problem.
#include <cstdint>
#include <vector>

#include "presolve/problem.hpp"
#include "presolve/solution.hpp"

// Kinds of postsolve records.
enum class ReductionType : int32_t {
  FIXED_COL = 0,
  COL_FROM_EQUATION = 1,
  PARALLEL_COL = 2,
  SUBSTITUTION = 3,
  VAR_BOUND_CHANGE = 4,
  FIXED_INF_COL = 5,
  REDUNDANT_ROW = 7,
  ROW_BOUND_CHANGE = 8,
  PARALLEL_ROWS = 9,
  ROW_BOUND_CHANGE_FORCED_BY_ROW = 10,
  SAVED_ROW = 11,
  REDUCED_BOUNDS_AND_COST = 12,
  COL_DUAL_VALUE = 13,
  ROW_DUAL_VALUE = 14,
  COEFFICIENT_CHANGE = 15,
};

namespace ppl {

enum class PostsolveType : int32_t { PRIMAL_ONLY = 0, FULL = 1 };

class PostsolveStorage {
 public:
  int inputColumnCount = 0;
  int inputRowCount = 0;
  std::vector<int> inputColumnIndex;  // current column -> input column
  std::vector<int> inputRowIndex;     // current row -> input row
  PostsolveType postsolveType = PostsolveType::PRIMAL_ONLY;
  std::vector<ReductionType> types;
  std::vector<int> indices;
  std::vector<double> values;
  std::vector<int> recordStart{0};  // one more entry than types
  Problem inputProblem;
  Num num;

  bool full() const { return postsolveType == PostsolveType::FULL; }
  int recordCount() const { return static_cast<int>(types.size()); }

  void storeFixedCol(int col, double value, const SparseVectorView& colView, const std::vector<double>& objective);
  void storeRowBoundChange(bool lhsChanged, int row, double newValue, bool newInfinite, double oldValue,
                           bool oldInfinite);
  void storeVarBoundChange(bool lowerChanged, int col, double oldBound, bool oldInfinite, double newBound);
  void storeSavedRow(int row, const SparseVectorView& rowView, double lhs, double rhs, RowFlags flags);
  void storeReducedBoundsAndCost(const std::vector<double>& lowerBounds, const std::vector<double>& upperBounds,
                                 const std::vector<double>& leftSides, const std::vector<double>& rightSides,
                                 const std::vector<double>& objective, const std::vector<RowFlags>& rowFlags,
                                 const std::vector<ColFlags>& colFlags);
  void storeRowBoundChangeForcedByRow(bool lhsChanged, int row, double newValue, bool newInfinite);
  void storeFixedInfCol(int col, double direction, double keptBound, bool keptInfinite, const Problem& problem);
  void storeSubstitution(int col, int row, const Problem& problem);
  void push_back_row(int row, const Problem& problem);
  void push_back_col(int col, const Problem& problem);
  void compress(const std::vector<int>& rowMapping, const std::vector<int>& colMapping, bool full);

  // Low-level record writing for the kinds stored inline by their writers.
  void pushPair(int index, double value) {
    indices.push_back(index);
    values.push_back(value);
  }
  void finishRecord(ReductionType type) {
    types.push_back(type);
    recordStart.push_back(static_cast<int>(values.size()));
  }
};

// A row image read back from the record list, with its activity at a primal point.
class SavedRow {
 public:
  Num num;
  int row = -1;
  std::vector<int> columns;
  std::vector<double> coefficients;
  double activity = 0.0;
  bool leftSideInfinite = false;
  double leftSide = 0.0;
  bool rightSideInfinite = false;
  double rightSide = 0.0;
  int length = 0;

  SavedRow(const Num& num, int record, const std::vector<ReductionType>& types, const std::vector<int>& recordStart,
           const std::vector<int>& indices, const std::vector<double>& values, const std::vector<double>& primal);
  VarBasisStatus getVBS() const;
};

}  // namespace ppl
