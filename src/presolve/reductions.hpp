#pragma once
// What presolve methods propose: a flat list of records, some grouped into transactions whose lock
// records the update engine tests against the changes made earlier in the round.
#include <vector>

namespace ppl {

// Codes of column reductions (in Reduction::row; the column is Reduction::col).
enum ColReduction : int {
  PAIR_TAIL = -1,
  CHANGE_LOWER = -3,
  CHANGE_UPPER = -4,
  FIX_COL = -5,
  LOCK_COL = -6,
  AGGREGATE = -8,
  LOCK_COL_BOUNDS = -9,
  AFFINE_REPLACE = -10,
  SUBSTITUTE_SINGLETON = -11,
  MERGE_PARALLEL = -12,
  MARK_IMPLIED_INTEGER = -13,
  FIX_AT_INFINITY = -14,
  PROOF_DOMINATION = -15,
  PROOF_PROBE_OTHER = -16,
  PROOF_PROBE_SELF = -17,
};

// Codes of row reductions (in Reduction::col; the row is Reduction::row).
enum RowReduction : int {
  SPARSIFY_TARGET = -1,
  CHANGE_RHS = -2,
  CHANGE_LHS = -3,
  MARK_REDUNDANT = -4,
  LOCK_ROW = -5,
  RHS_TO_INFINITY = -7,
  LHS_TO_INFINITY = -8,
  SPARSIFY = -9,
  RHS_FROM_PARALLEL = -10,
  LHS_FROM_PARALLEL = -11,
  PARALLEL_ROW = -12,
  REASON_ROW = -13,
  PROOF_GCD = -14,
  PROOF_IMPLIED_BOUND = -15,
  PROOF_PARALLEL_ROW = -16,
};

struct Reduction {
  double value = 0.0;
  int row = 0;  // a row, or a negative column code
  int col = 0;  // a column, or a negative row code
  Reduction() = default;
  Reduction(double value, int row, int col) : value(value), row(row), col(col) {}
};

class Reductions {
 public:
  struct Transaction {
    int start = 0;
    int end = -1;  // -1 while open
    int nlocks = 0;
  };

  std::vector<Reduction> reductions;
  std::vector<Transaction> transactions;

  void openTransaction() { transactions.push_back({static_cast<int>(reductions.size()), -1, 0}); }
  void closeTransaction() { transactions.back().end = static_cast<int>(reductions.size()); }

  void lockCol(int col) {
    reductions.emplace_back(0.0, LOCK_COL, col);
    ++transactions.back().nlocks;
  }
  void lockColBounds(int col) {
    reductions.emplace_back(0.0, LOCK_COL_BOUNDS, col);
    ++transactions.back().nlocks;
  }
  void lockRow(int row) {
    reductions.emplace_back(0.0, row, LOCK_ROW);
    ++transactions.back().nlocks;
  }
  void changeColLB(int col, double value, int reasonRow = -1) {
    if (reasonRow >= 0) reductions.emplace_back(0.0, reasonRow, REASON_ROW);
    reductions.emplace_back(value, CHANGE_LOWER, col);
  }
  void changeColUB(int col, double value, int reasonRow = -1) {
    if (reasonRow >= 0) reductions.emplace_back(0.0, reasonRow, REASON_ROW);
    reductions.emplace_back(value, CHANGE_UPPER, col);
  }
  void fixCol(int col, double value, int reasonRow = -1) {
    if (reasonRow >= 0) reductions.emplace_back(0.0, reasonRow, REASON_ROW);
    reductions.emplace_back(value, FIX_COL, col);
  }
  void changeMatrixEntry(int row, int col, double value) { reductions.emplace_back(value, row, col); }
  void changeRowLHS(int row, double value) { reductions.emplace_back(value, row, CHANGE_LHS); }
  void changeRowRHS(int row, double value) { reductions.emplace_back(value, row, CHANGE_RHS); }
  void markRowRedundant(int row) { reductions.emplace_back(0.0, row, MARK_REDUNDANT); }

  // Appends the transactions and loose records of another list, in order.
  void append(const Reductions& other) {
    const int offset = static_cast<int>(reductions.size());
    reductions.insert(reductions.end(), other.reductions.begin(), other.reductions.end());
    for (const Transaction& t : other.transactions) transactions.push_back({t.start + offset, t.end + offset, t.nlocks});
  }
  void clear() {
    reductions.clear();
    transactions.clear();
  }
  int size() const { return static_cast<int>(reductions.size()); }
};

// Opens a transaction and closes it on every way out of the scope.
class TransactionGuard {
 public:
  explicit TransactionGuard(Reductions& r) : reductions(r) { reductions.openTransaction(); }
  ~TransactionGuard() { reductions.closeTransaction(); }
  TransactionGuard(const TransactionGuard&) = delete;
  TransactionGuard& operator=(const TransactionGuard&) = delete;

 private:
  Reductions& reductions;
};

}  // namespace ppl
