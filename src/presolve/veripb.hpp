#pragma once
// The VeriPB proof writer: logs every change of a presolve run on a pseudo-Boolean problem as
// derivation lines of a VeriPB version 2.0 proof. It only appends text to its own buffer.
#include <cstdint>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "presolve/certificate.hpp"

namespace ppl {

class VeriPb final : public CertificateInterface {
 public:
  VeriPb(const Problem& problem, const Num& num);

  void start_transaction() override;
  void end_transaction(const Problem& problem, const IndexMap& colMapping, const std::vector<int>& ignored) override;
  void print_header() override;
  std::vector<int>& getRowScalingFactor() override { return rowScalingFactors; }
  void flush() override {}
  void change_upper_bound(double value, int col, const Problem& problem, const IndexMap& colMapping,
                          MatrixBuffer& pending, ArgumentType argument) override;
  void change_lower_bound(double value, int col, const Problem& problem, const IndexMap& colMapping,
                          MatrixBuffer& pending, ArgumentType argument) override;
  void dominating_columns(int dominating, int dominated, const Names& names, const IndexMap& colMapping) override;
  void add_probing_reasoning(bool upper, int probedCol, int impliedCol, const Names& names,
                             const IndexMap& colMapping) override;
  void change_rhs(int row, double value, const SparseVectorView& rowView, const Names& names,
                  const IndexMap& colMapping, ArgumentType argument) override;
  void change_lhs(int row, double value, const SparseVectorView& rowView, const Names& names,
                  const IndexMap& colMapping, ArgumentType argument) override;
  void store_gcd(int row, double divisor) override;
  void store_parallel_row(int row) override { parallelRow = row; }
  void store_implied_bound(int row, double value) override;
  void change_rhs_parallel_row(int row, double value, int parallelRow, const Problem& problem,
                               const IndexMap& colMapping) override;
  void change_lhs_parallel_row(int row, double value, int parallelRow, const Problem& problem) override;
  void change_lhs_inf(int row) override;
  void change_rhs_inf(int row) override;
  void mark_row_redundant(int row, const Problem& problem, ArgumentType argument) override;
  void log_forcing_row(int row) override { forcingRow = row; }
  void change_matrix_entry(int row, int col, double value, const SparseVectorView& rowView, RowFlags& rowFlags,
                           double lhs, double rhs, const Names& names, const IndexMap& colMapping, bool more,
                           ArgumentType argument) override;
  void substitute(int col, int row, double objective, const Problem& problem, const IndexMap& colMapping,
                  ArgumentType argument) override;
  void substitute_col_singleton_implied(int col, int row, double objective, const Problem& problem,
                                        const IndexMap& colMapping) override;
  void substitute(int col, const SparseVectorView& equation, double side, double objective, const Problem& problem,
                  const Names& names, const IndexMap& colMapping) override;
  void sparsify(int equalityRow, int targetRow, double scale, const Problem& problem) override;
  void log_solution(const Solution& solution, const Names& names, double objective) override;
  void symmetries(const SymmetryStorage& symmetries, const Names& names, const IndexMap& colMapping) override;
  void compress(const IndexMap& rowMapping, const IndexMap& colMapping, bool full) override;
  void setInfeasibleCause(int col) override { infeasibleCause = col; }
  void infeasible() override;
  void end_proof() override;
  void infeasible(const IndexMap& colMapping, const Names& names) override;

  // Elimination of a column from every other row with the equation whose two constraints are
  // a (the >= form) and b (the <= form); x is the column's scaled coefficient in the equation.
  void substitute(int col, double x, int a, int b, const Problem& problem, int skipRow);
  // The addition that isolates a column in a row, ending with a division.
  void propagate_row(int row, int col, double value, bool direction, const Problem& problem,
                     const IndexMap& colMapping);

  // The proof text written so far.
  std::string text() const { return proof.str(); }
  int last_constraint_id() const { return lastConstraintId; }
  int proof_status() const { return status; }
  const std::vector<int>& lhs_ids() const { return lhsConstraintIds; }
  const std::vector<int>& rhs_ids() const { return rhsConstraintIds; }
  const std::vector<int>& column_fixing() const { return columnFixing; }
  const std::vector<double>& proof_objective() const { return objective; }
  double objective_offset() const { return objectiveOffset; }
  const std::unordered_map<int, std::vector<int>>& variable_map() const { return variableMap; }
  int implied_upper_bound_row() const { return impliedUpperBoundRow; }
  int implied_lower_bound_row() const { return impliedLowerBoundRow; }

 private:
  int next_id() { return ++lastConstraintId; }
  const std::string& col_name(int col, const IndexMap& colMapping) const;
  void write_ending(double value);
  void fold_objective(int col, const int* indices, const double* values, int length, double side);
  void objective_update_line(int col, int row, double oldObjective, const Problem& problem, const IndexMap& colMapping);
  void replace_side_with_bound(const std::string& name, bool lower, int boundId, double coefficient, int rowSize,
                               int row);
  void parallel_subproof(int row, int parallel, int z, const Problem& problem);
  double row_value(const Problem& problem, int row, int col) const;

  Num num;
  std::ostringstream proof;
  int propagationMode = 0;
  int status = 0;
  std::vector<double> objective;
  double objectiveOffset = 0.0;
  std::vector<int> rhsConstraintIds;
  std::vector<int> lhsConstraintIds;
  bool hasObjective = false;
  int infeasibleCause = -1;
  int forcingRow = -1;
  int dominationFirst = -1;
  int dominationSecond = -1;
  std::vector<int> changedColumns;
  int gcdRow = -1;
  int gcd = -1;
  int impliedUpperBoundRow = -1;
  int impliedLowerBoundRow = -1;
  int parallelRow = -1;
  std::vector<int> rowScalingFactors;
  std::vector<int> columnFixing;
  int lastConstraintId = 0;
  int keptRhsId = -1;
  int keptLhsId = -1;
  int skipRhsChangeRow = -1;
  int skipLhsChangeRow = -1;
  bool saturationDone = false;
  std::unordered_map<int, int> coefficientOverrides;
  // For each variable of the input problem the rows holding it; a fixed variable's entry is erased.
  std::unordered_map<int, std::vector<int>> variableMap;
  // The column names of the problem handed to the run: the operations that receive no names
  // print these, indexed by the column mapping.
  std::vector<std::string> inputNames;
};

}  // namespace ppl
