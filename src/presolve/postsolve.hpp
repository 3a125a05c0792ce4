#pragma once
// Postsolve: rebuilds a solution of the input problem from a solution of the reduced problem by
// undoing the records newest first, then validates it against the input problem.
#include <vector>

#include "presolve/num.hpp"
#include "presolve/postsolve_storage.hpp"
#include "presolve/solution.hpp"

namespace ppl {

// Column bounds as they hold at the current point of the backward walk (dual postsolve only).
struct BoundStorage {
  Num num;
  std::vector<bool> lowerInfinite;
  std::vector<bool> upperInfinite;
  std::vector<double> lowerBounds;
  std::vector<double> upperBounds;

  void init(const Num& n, int columns) {
    num = n;
    lowerInfinite.assign(static_cast<size_t>(columns), true);
    upperInfinite.assign(static_cast<size_t>(columns), true);
    lowerBounds.assign(static_cast<size_t>(columns), 0.0);
    upperBounds.assign(static_cast<size_t>(columns), 0.0);
  }
  void set_bounds(int c, double lb, bool lbInf, double ub, bool ubInf) {
    lowerBounds[c] = lb;
    lowerInfinite[c] = lbInf;
    upperBounds[c] = ub;
    upperInfinite[c] = ubInf;
  }
};

class Postsolve {
 public:
  explicit Postsolve(const Num& num) : num(num) {}

  // 0 when the rebuilt solution passes validation, 1 when it does not.
  int undo(const Solution& reduced, Solution& original, const PostsolveStorage& storage) const;

  void apply_parallel_col_to_original_solution(Solution& solution, const std::vector<int>& indices,
                                               const std::vector<double>& values, int first,
                                               BoundStorage& bounds) const;
  int apply_fix_infinity_variable_in_original_solution(Solution& solution, const std::vector<int>& indices,
                                                       const std::vector<double>& values, int first,
                                                       const Problem& inputProblem, BoundStorage& bounds) const;
  // The column value at which the row becomes tight; the column's coefficient through `coefficient`.
  double calculate_row_value_for_fixed_infinity_variable(const int* columns, const double* coefficients, int length,
                                                         int col, const std::vector<double>& primal,
                                                         bool towardsMinus, double lhs, double rhs,
                                                         double& coefficient) const;
  VarBasisStatus get_var_basis_status(const BoundStorage& bounds, int col, double value) const;

  Num num;
};

}  // namespace ppl
