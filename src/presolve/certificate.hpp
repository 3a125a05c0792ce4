/*
 * Lets presolve code report its steps without asking whether a proof is kept: callers work against
 * an abstract class, and the empty implementation turns each report into nothing. The hooks are
 * grouped by kind of change, such as bounds, row sides, matrix entries and substitutions, and most
 * get the problem data, names and mappings they need as arguments. The interface itself holds no
 * state, and getRowScalingFactor is the only hook that hands something back.
 */
#pragma once
// The proof log seen by the presolve library: every applied change is reported through this
// interface; the empty implementation records nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "presolve/matrix_buffer.hpp"
#include "presolve/problem.hpp"
#include "presolve/solution.hpp"

// The kind of reasoning behind a change; the proof log chooses its justification by it.
enum ArgumentType : int32_t {
  // The enum is unscoped and sits outside the namespace, so its names are visible without a
  // qualifier wherever this header is included.
  PrimalReasoning = 0,
  DualReasoning = 1,
  // The value 2 is not assigned. Since each value is written out, adding an entry does not
  // renumber the others.
  SingletonColumnReasoning = 3,
  InequalitySimplification = 4,
  StrengtheningReasoning = 5,
  PropagationReasoning = 6,
  ParallelRowReasoning = 7,
};

namespace ppl {

using Names = std::vector<std::string>;
using IndexMap = std::vector<int>;

// A hook added here as pure virtual must also be overridden in EmptyCertificate, or that class
// turns abstract and can no longer be created.
class CertificateInterface {
 public:
  virtual void start_transaction() = 0;
  virtual void end_transaction(const Problem& problem, const IndexMap& colMapping, const std::vector<int>& ignored) = 0;
  virtual void print_header() = 0;
  // Returns a mutable reference, so callers can change the factors in place, and the vector has to
  // outlive the call.
  virtual std::vector<int>& getRowScalingFactor() = 0;
  virtual void flush() = 0;
  // pending is not const, so an implementation may modify it; callers must not count on finding it
  // unchanged. The same holds for the lower bound.
  virtual void change_upper_bound(double value, int col, const Problem& problem, const IndexMap& colMapping,
                                  MatrixBuffer& pending, ArgumentType argument) = 0;
  virtual void change_lower_bound(double value, int col, const Problem& problem, const IndexMap& colMapping,
                                  MatrixBuffer& pending, ArgumentType argument) = 0;
  virtual void dominating_columns(int dominating, int dominated, const Names& names, const IndexMap& colMapping) = 0;
  virtual void add_probing_reasoning(bool upper, int probedCol, int impliedCol, const Names& names,
                                     const IndexMap& colMapping) = 0;
  // The row comes as a view that does not own its entries. An implementation that needs them later
  // has to copy them, because the view goes stale once the matrix storage changes.
  virtual void change_rhs(int row, double value, const SparseVectorView& rowView, const Names& names,
                          const IndexMap& colMapping, ArgumentType argument) = 0;
  virtual void change_lhs(int row, double value, const SparseVectorView& rowView, const Names& names,
                          const IndexMap& colMapping, ArgumentType argument) = 0;
  virtual void store_gcd(int row, double divisor) = 0;
  virtual void store_parallel_row(int row) = 0;
  virtual void store_implied_bound(int row, double value) = 0;
  // The two parallel-row hooks differ in their signatures: the one for the right side takes
  // colMapping, the one for the left side does not.
  virtual void change_rhs_parallel_row(int row, double value, int parallelRow, const Problem& problem,
                                       const IndexMap& colMapping) = 0;
  virtual void change_lhs_parallel_row(int row, double value, int parallelRow, const Problem& problem) = 0;
  // Removing a side has hooks of its own that carry just the row, as there is no finite value to
  // report.
  virtual void change_lhs_inf(int row) = 0;
  virtual void change_rhs_inf(int row) = 0;
  virtual void mark_row_redundant(int row, const Problem& problem, ArgumentType argument) = 0;
  virtual void log_forcing_row(int row) = 0;
  virtual void change_matrix_entry(int row, int col, double value, const SparseVectorView& rowView, RowFlags& rowFlags,
                                   double lhs, double rhs, const Names& names, const IndexMap& colMapping, bool more,
                                   ArgumentType argument) = 0;
  // One overload names the equation by its row index, the other passes its entries and side
  // directly; the second argument, int or view, selects between them. A class that overrides just
  // one hides the other for calls made through its own type.
  virtual void substitute(int col, int row, double objective, const Problem& problem, const IndexMap& colMapping,
                          ArgumentType argument) = 0;
  virtual void substitute_col_singleton_implied(int col, int row, double objective, const Problem& problem,
                                                const IndexMap& colMapping) = 0;
  virtual void substitute(int col, const SparseVectorView& equation, double side, double objective,
                          const Problem& problem, const Names& names, const IndexMap& colMapping) = 0;
  // The arguments are ordered differently from ConstraintMatrix::sparsify, where the scale stands
  // between the two rows. Here both rows come first; since int and double convert silently, a
  // mix-up would still compile.
  virtual void sparsify(int equalityRow, int targetRow, double scale, const Problem& problem) = 0;
  virtual void log_solution(const Solution& solution, const Names& names, double objective) = 0;
  virtual void symmetries(const SymmetryStorage& symmetries, const Names& names, const IndexMap& colMapping) = 0;
  virtual void compress(const IndexMap& rowMapping, const IndexMap& colMapping, bool full) = 0;
  virtual void setInfeasibleCause(int col) = 0;
  // This hook, end_proof and the second infeasible have empty bodies instead of being pure, so an
  // implementation may leave them out, as EmptyCertificate does.
  virtual void infeasible() {}
  virtual void end_proof() {}
  virtual void infeasible(const IndexMap& colMapping, const Names& names) {
    (void)colMapping;
    (void)names;
  }
  // Virtual, so that deleting an implementation through a pointer to the interface runs the
  // destructor of the derived class.
  virtual ~CertificateInterface() = default;
};

// Overrides each pure hook with an empty body and leaves the parameters unnamed, which avoids
// warnings about unused ones.
class EmptyCertificate final : public CertificateInterface {
 public:
  void start_transaction() override {}
  void end_transaction(const Problem&, const IndexMap&, const std::vector<int>&) override {}
  void print_header() override {}
  // A reference needs an object behind it, so even the empty log owns a vector. It has no
  // elements, so a caller must not index it by row without checking its size first.
  std::vector<int>& getRowScalingFactor() override { return rowScalingFactors; }
  void flush() override {}
  void change_upper_bound(double, int, const Problem&, const IndexMap&, MatrixBuffer&, ArgumentType) override {}
  void change_lower_bound(double, int, const Problem&, const IndexMap&, MatrixBuffer&, ArgumentType) override {}
  void dominating_columns(int, int, const Names&, const IndexMap&) override {}
  void add_probing_reasoning(bool, int, int, const Names&, const IndexMap&) override {}
  void change_rhs(int, double, const SparseVectorView&, const Names&, const IndexMap&, ArgumentType) override {}
  void change_lhs(int, double, const SparseVectorView&, const Names&, const IndexMap&, ArgumentType) override {}
  void store_gcd(int, double) override {}
  void store_parallel_row(int) override {}
  void store_implied_bound(int, double) override {}
  void change_rhs_parallel_row(int, double, int, const Problem&, const IndexMap&) override {}
  void change_lhs_parallel_row(int, double, int, const Problem&) override {}
  void change_lhs_inf(int) override {}
  void change_rhs_inf(int) override {}
  void mark_row_redundant(int, const Problem&, ArgumentType) override {}
  void log_forcing_row(int) override {}
  void change_matrix_entry(int, int, double, const SparseVectorView&, RowFlags&, double, double, const Names&,
                           const IndexMap&, bool, ArgumentType) override {}
  void substitute(int, int, double, const Problem&, const IndexMap&, ArgumentType) override {}
  void substitute_col_singleton_implied(int, int, double, const Problem&, const IndexMap&) override {}
  void substitute(int, const SparseVectorView&, double, double, const Problem&, const Names&,
                  const IndexMap&) override {}
  void sparsify(int, int, double, const Problem&) override {}
  void log_solution(const Solution&, const Names&, double) override {}
  void symmetries(const SymmetryStorage&, const Names&, const IndexMap&) override {}
  void compress(const IndexMap&, const IndexMap&, bool) override {}
  void setInfeasibleCause(int) override {}

  std::vector<int> rowScalingFactors;  // always empty
};

}  // namespace ppl
