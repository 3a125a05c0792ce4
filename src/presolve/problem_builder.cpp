/*
 * Turns the collected entries, sides and bounds into a Problem that holds its matrix twice, by
 * rows and by columns. One ordered walk of the same buffer fills each storage, and sizes and
 * nonzero counts are then taken from what was placed. Sides, flags and names are moved out and the
 * buffer is cleared, while objective and domains are copied, so a second build would not give the
 * same problem.
 */
#include "presolve/problem_builder.hpp"

namespace ppl {

namespace {

// Lays out the storage rows from slot 0 in the order of the walk; rows >= rows are not placed.
template <bool RowOrder>
void fill_storage(SparseStorage& st, const MatrixBuffer& buffer, int rows) {
  MatrixBuffer::Stack stack;
  const MatrixEntry* e = buffer.begin<RowOrder>(stack);
  int p = 0;
  int r = 0;
  int start = 0;
  auto lineOf = [](const MatrixEntry* x) { return RowOrder ? x->row : x->col; };
  auto indexOf = [](const MatrixEntry* x) { return RowOrder ? x->col : x->row; };
  while (r < rows) {
    while (e != buffer.end() && lineOf(e) == r) {
      st.values[p] = e->value;
      st.indices[p] = indexOf(e);
      ++p;
      e = buffer.next<RowOrder>(stack);
    }
    st.ranges[r] = {start, p};
    // Leaves room for later fill-in behind a row that has entries; an empty row takes no slots.
    // With minimum 4 and factor 2, three entries from slot 0 put the next row at slot 10.
    if (p > start) p = start + st.spareMinimum + static_cast<int>((p - start) * st.spareFactor);
    ++r;
    start = p;
    // entries of lines below r that the walk skipped cannot occur: the walk is ordered
    while (e != buffer.end() && lineOf(e) < r) e = buffer.next<RowOrder>(stack);
  }
}

}  // namespace

Problem ProblemBuilder::build() {
  Problem p;
  const int m = static_cast<int>(leftSides.size());
  const int n = static_cast<int>(objective.coefficients.size());
  const int nnz = matrixBuffer.size();
  p.name = std::move(name);
  name.clear();
  p.objectiveName = std::move(objectiveName);
  objectiveName.clear();
  p.maximization = maximization;
  ConstraintMatrix& cm = p.constraintMatrix;
  cm.rowStorage = SparseStorage(m, n, nnz, 2.0, 4);
  fill_storage<true>(cm.rowStorage, matrixBuffer, m);
  cm.columnStorage = SparseStorage(n, m, nnz, 2.0, 4);
  fill_storage<false>(cm.columnStorage, matrixBuffer, n);
  // Entries beyond the row or column count were not placed.
  int placedRows = 0;
  for (int r = 0; r < m; ++r) placedRows += cm.rowStorage.rowLength(r);
  cm.rowStorage.nonzeros = placedRows;
  int placedCols = 0;
  for (int c = 0; c < n; ++c) placedCols += cm.columnStorage.rowLength(c);
  cm.columnStorage.nonzeros = placedCols;
  cm.rowSizes.resize(static_cast<size_t>(m));
  for (int r = 0; r < m; ++r) cm.rowSizes[r] = cm.rowStorage.rowLength(r);
  cm.columnSizes.resize(static_cast<size_t>(n));
  for (int c = 0; c < n; ++c) cm.columnSizes[c] = cm.columnStorage.rowLength(c);
  cm.leftSides = std::move(leftSides);
  cm.rightSides = std::move(rightSides);
  cm.rowFlags = std::move(rowFlags);
  leftSides.clear();
  rightSides.clear();
  rowFlags.clear();
  matrixBuffer.clear();
  // The counting loop below reads the copied column flags, so the domains must be in place first.
  p.objective = objective;
  p.variableDomains = variableDomains;
  for (const ColFlags f : p.variableDomains.columnFlags) {
    if (f.test(ColFlag::IntegralColumn)) ++p.integralColumnCount;
    else ++p.continuousColumnCount;
  }
  p.columnNames = std::move(columnNames);
  p.rowNames = std::move(rowNames);
  columnNames.clear();
  rowNames.clear();
  for (int i = 0; i < m; ++i) {
    RowFlags& f = cm.rowFlags[i];
    // The stored value of an infinite side means nothing, so the sides are compared only when both
    // are finite.
    if (!f.test(RowFlag::LeftSideInfinite, RowFlag::RightSideInfinite) && cm.leftSides[i] == cm.rightSides[i])
      f.set(RowFlag::EqualityRow);
  }
  if (p.integralColumnCount == 0) p.problemFlags.set(ProblemFlag::ContinuousProblem);
  return p;
}

}  // namespace ppl
