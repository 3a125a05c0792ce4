/*
 * Collects one tagged record for each presolve reduction, so that a replay from the last to the
 * first can turn a solution of the reduced model into one of the original. A record method
 * translates current indices through originalColIndex and originalRowIndex, pushes a small struct
 * and then any copied row or column, and closes with reductionAdded, which notes the tag and where
 * the data ends. The maps must be set up before the first record and renumbered in step with the
 * model, since a stale map would file a reduction under the wrong row or column.
 */
#pragma once
// The record of one presolve run: every reduction in the order applied, with the data needed to
// map a solution, duals and basis of the reduced model back to the original model.
#include <cstdint>
#include <utility>
#include <vector>

#include "vavo/lp_data/HgConst.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/lp_data/HgSolution.hpp"
#include "vavo/util/HgDataStack.hpp"
#include "vavo/util/HgMatrixSlice.hpp"

namespace vavo {
namespace presolve {

// Assigning a freshly constructed stack discards both the records and the maps, so
// initializeIndexMaps has to run again before anything is recorded.
class HgPostsolveStack {
 public:
  // Whether index means a row or a column depends on the buffer that holds the entry. A
  // default-initialised local leaves both members indeterminate, so they must be set before they
  // are read.
  struct Nonzero {
    int index;
    double value;
    Nonzero() = default;
    Nonzero(int i, double v) : index(i), value(v) {}
  };

  // The last three names repeat the values of the first three: kGreaterEqual and kAtLeast are both
  // 0 and compare equal, and a switch that lists both spellings as cases does not compile.
  enum class RowType : int32_t {
    kAtLeast = 0,
    kAtMost = 1,
    kEquation = 2,
    kGreaterEqual = kAtLeast,
    kLessEqual = kAtMost,
    kEquality = kEquation,
  };

  // The tag tells a replay which struct to read back, so it has to belong to the struct pushed
  // with it. A new kind of reduction needs a struct, a tag, a record method and its handling in
  // the replay.
  enum class ReductionType : uint8_t {
    kLinearTransform = 0,
    kFreeColSubstitution,
    kDoubletonEquation,
    kEqualityRowAddition,
    kEqualityRowAdditions,
    kSingletonRow,
    kFixedCol,
    kRedundantRow,
    kForcingRow,
    kForcingColumn,
    kForcingColumnRemovedRow,
    kDuplicateRow,
    kDuplicateColumn,
    kSlackColSubstitution,
  };

  // The undo of this record takes no basis, so a column's basis status passes through it
  // unchanged.
  struct LinearTransform {
    double scale;
    double offset;
    int col;
    void undo(const HgOptions& options, HgSolution& solution) const;
    void transformToPresolvedSpace(std::vector<double>& primalSol) const;
  };

  struct FreeColSubstitution {
    double rhs;
    double colCost;
    int row;
    int col;
    RowType rowType;
    void undo(const HgOptions& options, const std::vector<Nonzero>& rowValues, const std::vector<Nonzero>& colValues,
              HgSolution& solution, HgBasis& basis);
  };

  // row holds -1 when the caller had no row index to give, so it must be tested before it is used
  // as an index.
  struct DoubletonEquation {
    double keptCoef;
    double substCoef;
    double rhs;
    double substLower;
    double substUpper;
    double substCost;
    int row;
    int substCol;
    int keptCol;
    bool keptLowerTightened;
    bool keptUpperTightened;
    RowType rowType;
    void undo(const HgOptions& options, const std::vector<Nonzero>& colValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  struct EqualityRowAddition {
    int row;
    int eqRow;
    double eqRowScale;
    void undo(const HgOptions& options, const std::vector<Nonzero>& eqRowValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  // Covers several additions of one equation with a single copy of that equation's entries, where
  // EqualityRowAddition stores a copy for each addition. The changed rows arrive in targetRows
  // under their original indices.
  struct EqualityRowAdditions {
    int eqRow;
    void undo(const HgOptions& options, const std::vector<Nonzero>& eqRowValues,
              const std::vector<Nonzero>& targetRows, HgSolution& solution, HgBasis& basis) const;
  };

  struct SingletonRow {
    double coef;
    int row;
    int col;
    bool colLowerTightened;
    bool colUpperTightened;
    void undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const;
  };

  struct FixedCol {
    double fixValue;
    double colCost;
    int col;
    HgBasisStatus fixType;
    void undo(const HgOptions& options, const std::vector<Nonzero>& colValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  struct RedundantRow {
    int row;
    void undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const;
  };

  struct ForcingRow {
    double side;
    int row;
    RowType rowType;
    void undo(const HgOptions& options, const std::vector<Nonzero>& rowValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  struct ForcingColumn {
    double colCost;
    double colBound;
    int col;
    bool towardsUpper;
    bool colIntegral;
    void undo(const HgOptions& options, const std::vector<Nonzero>& colValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  struct ForcingColumnRemovedRow {
    double rhs;
    int row;
    void undo(const HgOptions& options, const std::vector<Nonzero>& rowValues, HgSolution& solution,
              HgBasis& basis) const;
  };

  // The two int members sit side by side and are filled by position, so swapping them would
  // compile and silently exchange the roles of the two rows.
  struct DuplicateRow {
    double duplicateRowScale;
    int duplicateRow;
    int row;
    bool rowLowerTightened;
    bool rowUpperTightened;
    void undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const;
  };

  struct DuplicateColumn {
    double scale;
    double colLower;
    double colUpper;
    double dupLower;
    double dupUpper;
    int col;
    int dupCol;
    bool colIntegral;
    bool dupIntegral;
    void undo(const HgOptions& options, HgSolution& solution, HgBasis& basis) const;
    bool okMerge(double tolerance) const;
    // Searches a split of mergeValue that respects both columns; writes it only when found.
    void undoFix(const HgOptions& options, HgSolution& solution, double mergeValue) const;
    void transformToPresolvedSpace(std::vector<double>& primalSol) const;
  };

  struct SlackColSubstitution {
    double rhs;
    int row;
    int col;
    void undo(const HgOptions& options, const std::vector<Nonzero>& rowValues, HgSolution& solution,
              HgBasis& basis);
  };

  // ---- index maps ----
  void initializeIndexMaps(int numRow, int numCol);
  // Must run whenever the model is renumbered and before the next record is made. Records already
  // pushed need no change, because they hold original indices.
  void compressIndexMaps(const std::vector<int>& newRowIndex, const std::vector<int>& newColIndex);
  const std::vector<int>& getOrigColsIndex() const { return originalColIndex; }
  const std::vector<int>& getOrigRowsIndex() const { return originalRowIndex; }
  int getOrigRowIndex(int row) const { return originalRowIndex[row]; }
  int getOrigColIndex(int col) const { return originalColIndex[col]; }
  // Takes a current index but reads a flag stored under the original one, so the answer for a
  // column survives renumbering.
  bool isColTransformable(int col) const { return colTransformable[originalColIndex[col]] != 0; }
  // A count taken before a step is also the position of the first record that step adds, which is
  // the form undoUntil expects: with 5 records present, the next one lands at position 5.
  size_t reductionCount() const { return reductions.size(); }
  size_t numReductions() const { return reductions.size(); }
  int getOrigNumCol() const { return originalNumCol; }
  int getOrigNumRow() const { return originalNumRow; }

  // ---- pushes (indices of the current model) ----
  void recordLinearTransform(int col, double scale, double offset) {
    reductionValues().push(LinearTransform{scale, offset, originalColIndex[col]});
    reductionAdded(ReductionType::kLinearTransform);
  }

  // Pushes the struct, then the row, then the column. A reader working back from the end meets
  // them in reverse, so changing this order means changing the replay as well.
  template <typename RowStorage, typename ColStorage>
  void recordFreeColSubstitution(int row, int col, double rhs, double colCost, RowType rowType,
                                 const HgMatrixSlice<RowStorage>& rowVec, const HgMatrixSlice<ColStorage>& colVec) {
    fillRowBuffer(rowVec);
    fillColBuffer(colVec);
    reductionValues().push(FreeColSubstitution{rhs, colCost, originalRowIndex[row], originalColIndex[col], rowType});
    reductionValues().push(rowBuffer);
    reductionValues().push(colBuffer);
    reductionAdded(ReductionType::kFreeColSubstitution);
  }

  // The row itself is not copied, since its two coefficients and right-hand side are in the
  // struct. A row of -1 is kept as -1, because looking it up would read before the start of the
  // map. The struct lists substCol before keptCol while the parameters run the other way, so the
  // initialiser has to follow the struct.
  template <typename ColStorage>
  void recordDoubletonEquation(int row, int keptCol, int substCol, double keptCoef, double substCoef, double rhs,
                               double substLower, double substUpper, double substCost, bool keptLowerTightened,
                               bool keptUpperTightened, RowType rowType, const HgMatrixSlice<ColStorage>& colVec) {
    fillColBuffer(colVec);
    reductionValues().push(DoubletonEquation{keptCoef, substCoef, rhs, substLower, substUpper, substCost,
                                             row == -1 ? -1 : originalRowIndex[row], originalColIndex[substCol],
                                             originalColIndex[keptCol], keptLowerTightened, keptUpperTightened,
                                             rowType});
    reductionValues().push(colBuffer);
    reductionAdded(ReductionType::kDoubletonEquation);
  }

  template <typename RowStorage>
  void recordEqualityRowAddition(int row, int eqRow, double eqRowScale, const HgMatrixSlice<RowStorage>& eqRowVec) {
    fillRowBuffer(eqRowVec);
    reductionValues().push(EqualityRowAddition{originalRowIndex[row], originalRowIndex[eqRow], eqRowScale});
    reductionValues().push(rowBuffer);
    reductionAdded(ReductionType::kEqualityRowAddition);
  }

  // The target rows borrow colBuffer because, like column entries, they are pairs of an original
  // row index and a value. They come in with current row indices and are translated one by one
  // here, as no matrix slice stands behind them.
  template <typename RowStorage>
  void recordEqualityRowAdditions(int eqRow, const HgMatrixSlice<RowStorage>& eqRowVec,
                                  const std::vector<Nonzero>& targetRows) {
    fillRowBuffer(eqRowVec);
    colBuffer.clear();
    for (const Nonzero& t : targetRows) colBuffer.emplace_back(originalRowIndex[t.index], t.value);
    reductionValues().push(EqualityRowAdditions{originalRowIndex[eqRow]});
    reductionValues().push(rowBuffer);
    reductionValues().push(colBuffer);
    reductionAdded(ReductionType::kEqualityRowAdditions);
  }

  // No row copy is needed: the single coefficient and its column describe the whole row. The two
  // flags keep which bounds of the column the row tightened.
  void recordSingletonRow(int row, int col, double coef, bool colLowerTightened, bool colUpperTightened) {
    reductionValues().push(
        SingletonRow{coef, originalRowIndex[row], originalColIndex[col], colLowerTightened, colUpperTightened});
    reductionAdded(ReductionType::kSingletonRow);
  }

  // The column's entries are copied now, because later reductions may change or remove them in the
  // model while the undo needs them as they stood at this moment.
  template <typename ColStorage>
  void recordFixedCol(int col, double fixValue, double colCost, HgBasisStatus fixType,
                      const HgMatrixSlice<ColStorage>& colVec) {
    fillColBuffer(colVec);
    reductionValues().push(FixedCol{fixValue, colCost, originalColIndex[col], fixType});
    reductionValues().push(colBuffer);
    reductionAdded(ReductionType::kFixedCol);
  }

  // Shorthand for a fixing that singles out neither bound: the status recorded is kNonbasic rather
  // than kLower or kUpper.
  template <typename ColStorage>
  void removedFixedCol(int col, double fixValue, double colCost, const HgMatrixSlice<ColStorage>& colVec) {
    recordFixedCol(col, fixValue, colCost, HgBasisStatus::kNonbasic, colVec);
  }

  void recordRedundantRow(int row) {
    reductionValues().push(RedundantRow{originalRowIndex[row]});
    reductionAdded(ReductionType::kRedundantRow);
  }

  template <typename RowStorage>
  void recordForcingRow(int row, double side, RowType rowType, const HgMatrixSlice<RowStorage>& rowVec) {
    fillRowBuffer(rowVec);
    reductionValues().push(ForcingRow{side, originalRowIndex[row], rowType});
    reductionValues().push(rowBuffer);
    reductionAdded(ReductionType::kForcingRow);
  }

  template <typename ColStorage>
  void recordForcingColumn(int col, double colCost, double colBound, bool towardsUpper, bool colIntegral,
                           const HgMatrixSlice<ColStorage>& colVec) {
    fillColBuffer(colVec);
    reductionValues().push(ForcingColumn{colCost, colBound, originalColIndex[col], towardsUpper, colIntegral});
    reductionValues().push(colBuffer);
    reductionAdded(ReductionType::kForcingColumn);
  }

  template <typename RowStorage>
  void recordForcingColumnRemovedRow(int row, double rhs, const HgMatrixSlice<RowStorage>& rowVec) {
    fillRowBuffer(rowVec);
    reductionValues().push(ForcingColumnRemovedRow{rhs, originalRowIndex[row]});
    reductionValues().push(rowBuffer);
    reductionAdded(ReductionType::kForcingColumnRemovedRow);
  }

  // The parameters name the kept row first, whereas the struct stores duplicateRow first, hence
  // the crossed order in the initialiser.
  void recordDuplicateRow(int row, int duplicateRow, double duplicateRowScale, bool rowLowerTightened,
                          bool rowUpperTightened) {
    reductionValues().push(DuplicateRow{duplicateRowScale, originalRowIndex[duplicateRow], originalRowIndex[row],
                                        rowLowerTightened, rowUpperTightened});
    reductionAdded(ReductionType::kDuplicateRow);
  }

  // Clears the transformable flag of both columns, so isColTransformable answers false for either
  // from here on. The flags are set by original index, which is why the lookup comes before the
  // push.
  void recordDuplicateColumn(int col, int dupCol, double scale, double colLower, double colUpper, double dupLower,
                             double dupUpper, bool colIntegral, bool dupIntegral) {
    const int origCol = originalColIndex[col], origDup = originalColIndex[dupCol];
    colTransformable[origCol] = 0;
    colTransformable[origDup] = 0;
    reductionValues().push(
        DuplicateColumn{scale, colLower, colUpper, dupLower, dupUpper, origCol, origDup, colIntegral, dupIntegral});
    reductionAdded(ReductionType::kDuplicateColumn);
  }

  // Stores the row but no column, unlike recordFreeColSubstitution, and carries no cost or row
  // type either.
  template <typename RowStorage>
  void recordSlackColSubstitution(int row, int col, double rhs, const HgMatrixSlice<RowStorage>& rowVec) {
    fillRowBuffer(rowVec);
    reductionValues().push(SlackColSubstitution{rhs, originalRowIndex[row], originalColIndex[col]});
    reductionValues().push(rowBuffer);
    reductionAdded(ReductionType::kSlackColSubstitution);
  }

  // ---- replay ----
  // Full replay; reportCol >= 0 logs that original column around every reduction; onCopies leaves
  // the stack itself untouched.
  void undo(const HgOptions& options, HgSolution& solution, HgBasis& basis, int reportCol = -1,
            bool onCopies = false);
  // Replays the records from the last down to position numReductions; refuses (no change) a
  // solution not sized for the current maps.
  void undoUntil(const HgOptions& options, HgSolution& solution, HgBasis& basis, size_t numReductions);
  // Replays with a throwaway basis marked invalid and with the dual flag lowered, so that primal
  // values are what gets mapped. The flag is put back afterwards and therefore reports what the
  // caller passed in, not a result of the replay.
  void undoPrimal(const HgOptions& options, HgSolution& solution) {
    HgBasis basis;
    basis.valid = false;
    const bool dual = solution.dual_valid;
    solution.dual_valid = false;
    undo(options, solution, basis);
    solution.dual_valid = dual;
  }
  // Works in the opposite direction to undo. LinearTransform and DuplicateColumn are the record
  // types that offer a step for it, since they alone declare transformToPresolvedSpace.
  std::vector<double> mapToPresolvedSpace(const std::vector<double>& values) const;

  HgDataStack data;
  // One entry for each reduction, in the order applied: its tag and the size of data once its
  // values were pushed.
  std::vector<std::pair<ReductionType, uint64_t>> reductions;
  // Maps a current column to its original index, so its length is the current number of columns;
  // postsolveLp checks a reduced solution against it. originalRowIndex does the same for rows.
  std::vector<int> originalColIndex;
  std::vector<int> originalRowIndex;
  std::vector<uint8_t> colTransformable;
  // Scratch space shared by the record methods. Each fill clears it first, so its contents mean
  // nothing once the record has been pushed. colBuffer works alike.
  std::vector<Nonzero> rowBuffer;
  std::vector<Nonzero> colBuffer;
  // Stays at -1, as does originalNumRow, until the index maps are set up.
  int originalNumCol = -1;
  int originalNumRow = -1;

 private:
  HgDataStack& reductionValues() { return data; }
  // Must come after the last push of a record, because data.size() is taken as its end. If the
  // first record brings the size to 40 and the second to 100, the stored ends are 40 and 100, and
  // the second record spans 40 to 100.
  void reductionAdded(ReductionType type) { reductions.emplace_back(type, data.size()); }
  // Entries of a row are indexed by column, so this goes through the column map. fillColBuffer is
  // the mirror image and uses the row map.
  template <typename S>
  void fillRowBuffer(const HgMatrixSlice<S>& rowVec) {
    rowBuffer.clear();
    for (const auto& nz : rowVec) rowBuffer.emplace_back(originalColIndex[nz.index()], nz.value());
  }
  template <typename S>
  void fillColBuffer(const HgMatrixSlice<S>& colVec) {
    colBuffer.clear();
    for (const auto& nz : colVec) colBuffer.emplace_back(originalRowIndex[nz.index()], nz.value());
  }
  // Receives the stack and both buffers as arguments, so a caller can hand in copies and leave the
  // members as they are.
  void replay(const HgOptions& options, HgSolution& solution, HgBasis& basis, size_t downTo, int reportCol,
              HgDataStack& stack, std::vector<Nonzero>& rowBuf, std::vector<Nonzero>& colBuf);
};

}  // namespace presolve
}  // namespace vavo
