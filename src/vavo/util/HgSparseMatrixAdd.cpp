// Appending columns, rows and packed vectors to a sparse matrix in any of its formats.
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

namespace {

// Inserts new entries after the old ones of each vector of a packed matrix: vector v receives the
// entries listed for it in add[v] (pairs of index and value), in order.
void insertIntoVectors(HgSparseMatrix& m, int num_vec, const std::vector<std::vector<std::pair<int, double>>>& add) {
  const int nz = m.start_[num_vec];
  int nn = 0;
  for (const auto& a : add) nn += static_cast<int>(a.size());
  m.index_.resize(nz + nn);
  m.value_.resize(nz + nn);
  // Move vectors from the last to the first so that each is followed by room for its new entries.
  const std::vector<int> old_start(m.start_.begin(), m.start_.begin() + num_vec + 1);
  int shift = nn;
  for (int v = num_vec - 1; v >= 0; v--) {
    const int count = static_cast<int>(add[v].size());
    shift -= count;
    const int old_begin = old_start[v], old_end = old_start[v + 1];
    for (int k = old_end - 1; k >= old_begin; k--) {
      m.index_[k + shift] = m.index_[k];
      m.value_[k + shift] = m.value_[k];
    }
    const int new_end = old_end + shift + count;
    for (int e = 0; e < count; e++) {
      m.index_[old_end + shift + e] = add[v][e].first;
      m.value_[old_end + shift + e] = add[v][e].second;
    }
    m.start_[v + 1] = new_end;
    m.start_[v] = old_begin + shift;
  }
}

}  // namespace

void HgSparseMatrix::addCols(HgSparseMatrix new_cols, const int8_t* /*partition*/) {
  const int n = new_cols.num_col_;
  if (n == 0) return;
  new_cols.ensureColwise();
  const int nn = new_cols.numNz();
  const int nz = numNz();
  if (format_ == MatrixFormat::kRowwise && nn > nz) ensureColwise();
  if (isColwise()) {
    start_.resize(num_col_ + n + 1);
    for (int j = 0; j < n; j++) start_[num_col_ + j] = nz + new_cols.start_[j];
    start_[num_col_ + n] = nz + nn;
    index_.resize(nz + nn);
    value_.resize(nz + nn);
    for (int k = 0; k < nn; k++) {
      index_[nz + k] = new_cols.index_[k];
      value_[nz + k] = new_cols.value_[k];
    }
    num_col_ += n;
    return;
  }
  if (nn > 0) {
    std::vector<std::vector<std::pair<int, double>>> add(num_row_);
    for (int j = 0; j < n; j++)
      for (int k = new_cols.start_[j]; k < new_cols.start_[j + 1]; k++)
        add[new_cols.index_[k]].push_back({num_col_ + j, new_cols.value_[k]});
    if (format_ == MatrixFormat::kRowwisePartitioned) {
      // New columns are not among the leading ones of a partition: they follow each row's entries, so the
      // partition ends stay with their rows.
      std::vector<int> lead(num_row_);
      for (int i = 0; i < num_row_; i++) lead[i] = p_end_[i] - start_[i];
      insertIntoVectors(*this, num_row_, add);
      for (int i = 0; i < num_row_; i++) p_end_[i] = start_[i] + lead[i];
    } else {
      insertIntoVectors(*this, num_row_, add);
    }
  }
  num_col_ += n;
}

void HgSparseMatrix::addRows(HgSparseMatrix new_rows, const int8_t* partition) {
  const int n = new_rows.num_row_;
  if (n == 0) return;
  new_rows.ensureRowwise();
  const int nn = new_rows.numNz();
  const int nz = numNz();
  if (isColwise() && nn <= nz) {
    if (nn > 0) {
      std::vector<std::vector<std::pair<int, double>>> add(num_col_);
      for (int i = 0; i < n; i++)
        for (int k = new_rows.start_[i]; k < new_rows.start_[i + 1]; k++)
          add[new_rows.index_[k]].push_back({num_row_ + i, new_rows.value_[k]});
      insertIntoVectors(*this, num_col_, add);
    }
    num_row_ += n;
    return;
  }
  if (isColwise()) ensureRowwise();
  start_.resize(num_row_ + n + 1);
  for (int i = 0; i < n; i++) start_[num_row_ + i] = nz + new_rows.start_[i];
  start_[num_row_ + n] = nz + nn;
  index_.resize(nz + nn);
  value_.resize(nz + nn);
  if (format_ == MatrixFormat::kRowwisePartitioned) {
    p_end_.resize(num_row_ + n);
    for (int i = 0; i < n; i++) {
      int put = start_[num_row_ + i];
      for (int pass = 0; pass < 2; pass++) {
        for (int k = new_rows.start_[i]; k < new_rows.start_[i + 1]; k++) {
          const bool flagged = partition && partition[new_rows.index_[k]];
          if (flagged != (pass == 0)) continue;
          index_[put] = new_rows.index_[k];
          value_[put] = new_rows.value_[k];
          put++;
        }
        if (pass == 0) p_end_[num_row_ + i] = put;
      }
    }
  } else {
    for (int k = 0; k < nn; k++) {
      index_[nz + k] = new_rows.index_[k];
      value_[nz + k] = new_rows.value_[k];
    }
  }
  num_row_ += n;
}

void HgSparseMatrix::addVec(int num_nz, const int* index, const double* value, double multiplier) {
  const int last = start_.back();
  for (int k = 0; k < num_nz; k++) {
    index_.push_back(index[k]);
    value_.push_back(value[k] * multiplier);
  }
  start_.push_back(last + num_nz);
  if (isColwise())
    num_col_++;
  else
    num_row_++;
}

}  // namespace vavo
