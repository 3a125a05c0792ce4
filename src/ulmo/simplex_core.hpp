#pragma once
// Bounded primal and dual simplex over the computational form A x + s = 0 with row
// activities -s in [row_lower, row_upper].
// Primal: a composite phase one minimises the sum of infeasibilities; phase two runs with a
// slightly perturbed cost vector that is removed before the end.
// Dual: a phase one on the box-bounded auxiliary problem makes the basis dual feasible, then
// the dual iterations (bound-flipping Harris ratio test, cost shifting) remove the primal
// infeasibilities; a basis left dual infeasible after the shifts are removed is finished by
// the primal.
#include <cstdint>
#include <string>
#include <vector>

#include "ulmo/lu_factor.hpp"

namespace zr::ulmo {

struct lp_problem {
  int32_t rows = 0;
  int32_t cols = 0;
  csc_matrix a;  // rows x cols
  std::vector<double> cost, col_lower, col_upper, row_lower, row_upper;
  // The objective's constant in this minimising form (shown in the iteration log only).
  double objective_offset = 0.0;
  // The model's summary text for the messages about it (empty: sizes only).
  std::string summary;
};

// feasible: the run ended with a primal or dual feasible basis whose optimality it could not
// confirm (the reoptimization limit); abnormal: it ended without a verdict.
enum class simplex_outcome : uint8_t { optimal, infeasible, unbounded, iteration_limit, time_limit, failure, feasible, abnormal };

enum class pricing_rule : uint8_t { dantzig = 0, steepest_edge = 1, devex = 2 };

enum class initial_basis : uint8_t { none = 0, bixby = 1, triangular = 2, maros = 3 };

// max_value: geometric, then each row and column divided by its largest value (suits a few huge
// cells among ordinary ones).
enum class scaling_method : uint8_t { geometric, curtis_reid, max_value };

struct simplex_options {
  int64_t iteration_limit = 0;  // 0: none
  double time_limit = 0.0;      // seconds, 0: none
  bool scaling = true;
  bool dual = true;                  // dual simplex (primal only as the finishing step)
  bool dual_cost_perturbation = false;
  pricing_rule feasibility_pricing = pricing_rule::steepest_edge;  // phase one
  pricing_rule pricing = pricing_rule::steepest_edge;              // phase two
  int32_t refactor_period = 100;
  double primal_tolerance = 1e-9;
  double dual_tolerance = 1e-9;
  double drop_tolerance = 1e-14;       // pivot-row entries dropped as round-off
  double harris_ratio = 0.5;           // dual Harris relaxation, times dual_tolerance
  double min_acceptable_pivot = 1e-7;  // dual: smallest pivot accepted from the column
  double ratio_test_zero = 1e-9;       // ratio-test entries treated as zero
  bool random_ties = true;             // dual ratio test: equal candidates drawn at random
  uint64_t random_seed = 25;
  double lu_singular_threshold = 1e-9; // smallest pivot magnitude the LU accepts
  double lu_pivot_threshold = 0.1;     // LU relative stability threshold
  // Every optimal, infeasible or unbounded answer is checked against the unscaled problem at
  // this relative tolerance (solution_check.hpp); an answer that fails is solved again with
  // other settings, and one that never passes ends as a failure.
  double solution_tolerance = 1e-6;
  // Iteration log: every display_frequency-th line at info level, the others at debug.
  bool show_progress = true;
  int64_t display_frequency = 1000;
  scaling_method scale_method = scaling_method::geometric;  // when scaling is on
  lu_update update_rule = lu_update::product_form;
  // The crash over the equality rows (only the triangular one is built).
  initial_basis initial_rule = initial_basis::none;
  // Primal only: singleton columns (and slacks) whose cost pulls them away from the bound they
  // start at move to the other bound before the basis is built.
  bool singleton_columns = true;
  // A crash basis whose condition-number bound exceeds this fails the solve.
  double initial_condition_threshold = 1e50;
  int64_t reoptimization_limit = 64;  // dual runs after an optimum that failed its check
  // LU: non-empty columns one Markowitz search examines; negligible entries removed from the
  // factors once they number at least zero_count_limit.
  int32_t markowitz_columns = 3;
  int64_t zero_count_limit = 1000;
  // Ratio tests: the smallest step is ministep_factor times the feasibility tolerance over |pivot|.
  double ministep_factor = 0.01;
  // A pivot row entry below dual_small_pivot, or a pivot column entry below
  // primal_small_pivot times the column's largest one, on an updated basis: refactorize first.
  double dual_small_pivot = 1e-4;
  double primal_small_pivot = 1e-6;
  // Row and column pivots that differ by more than (1 + min |pivot|) times this: the basis is
  // refactorized after the pivot.
  double refactor_threshold = 1e-9;
  // An updated reduced cost (primal) off by this relative error: recompute them all.
  double recompute_reduced_cost_threshold = 1e-8;
  // An updated edge weight whose square root is off by this relative error: recompute them all.
  double recompute_edge_norm_threshold = 100.0;
  bool dual_price_linear = false;  // dual pricing: infeasibility / weight instead of its square
  bool devex_from_column_norms = true;  // devex reference weights start from |a_j|^2, else 1
  int64_t devex_reset_period = 150;     // devex weight updates between two resets
  // Cost perturbation: relative * f * |c_j| + absolute * max |c|.
  double perturb_relative = 1e-5;
  double perturb_absolute = 1e-7;
};

struct simplex_result {
  simplex_outcome outcome = simplex_outcome::failure;
  std::vector<double> x;         // structural values
  std::vector<double> row_dual;  // y: d = c - A^T y
  std::vector<double> reduced_cost;
  std::vector<double> farkas;  // infeasible: row multipliers proving it (solution_check.hpp)
  std::vector<double> ray;     // unbounded: structural direction of descent
  // optimal: the column at each basis position (j < cols structural, cols + i the logical of row i)
  std::vector<int32_t> basis;
  double objective = 0.0;
  int64_t phase_one_iterations = 0;
  int64_t phase_two_iterations = 0;
  int64_t dual_phase_one_iterations = 0;  // the dual's share of the two counts
  int64_t dual_phase_two_iterations = 0;
  int64_t refactorizations = 0;
  double condition_bound = 0.0;  // of the starting basis (1 for the all-slack basis)
  int32_t attempts = 0;          // settings tried until an answer passed its check
};

// The dual's entering reduced cost d on the side its step needs (nonpositive: d <= -margin,
// else d >= margin), with the margin ministep factor x dual tolerance: a reduced cost short of
// it is moved to it and its cost shifted by as much. True when it shifted.
bool shift_if_needed(bool nonpositive, double margin, double& d, double& cost);

simplex_result solve_lp(const lp_problem& problem, const simplex_options& options);
// A problem without rows, columns or cells, which the solver object refuses: logs why.
bool empty_problem(const lp_problem& p);

// Geometric-mean row and column multipliers (powers of two): a_ij * rs_i * cs_j is the
// equilibrated cell, x_j / cs_j the equilibrated value.
void geometric_scaling(const lp_problem& p, std::vector<double>& rs, std::vector<double>& cs);
void max_value_scaling(const lp_problem& p, std::vector<double>& rs, std::vector<double>& cs);

}  // namespace zr::ulmo
