#pragma once
// Checks of solutions against presolve problems: primal feasibility (non-finite values count as
// violations), and for dual solutions dual feasibility, complementary slackness, basis and gap.
#include <vector>

#include "presolve/num.hpp"
#include "presolve/postsolve_storage.hpp"
#include "presolve/problem.hpp"
#include "presolve/solution.hpp"

namespace ppl {

class PrimalDualSolValidation {
 public:
  explicit PrimalDualSolValidation(const Num& num) : num(num) {}
  // 0 when the solution passes, 1 when it fails; fills the slack of a dual solution.
  int verifySolutionAndUpdateSlack(Solution& solution, const Problem& problem) const;
  bool checkPrimalBounds(const std::vector<double>& primal, const Problem& problem) const;
  bool checkPrimalConstraintAndUpdateSlack(Solution& solution, const Problem& problem) const;
  bool checkDualFeasibility(const std::vector<double>& primal, const std::vector<double>& dual,
                            const std::vector<double>& reducedCosts, const Problem& problem) const;
  bool checkComplementarySlackness(const std::vector<double>& primal, const std::vector<double>& dual,
                                   const std::vector<double>& reducedCosts, const Problem& problem) const;
  bool checkBasis(const Solution& solution, const Problem& problem) const;

  Num num;
};

class Validation {
 public:
  static bool check_if_solution_is_contained_in_problem(const Problem& reduced, const PostsolveStorage& storage,
                                                        std::vector<double> reference);
  static bool can_reduced_solution_be_recalculated(const Problem& reduced, const PostsolveStorage& storage,
                                                   const std::vector<double>& reference);
};

}  // namespace ppl
