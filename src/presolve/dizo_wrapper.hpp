#pragma once
// Adapter between the framework's LP model and the presolve library: builds the presolve problem,
// runs the presolve cycles into an optimized model, and maps a solution of that model back.
#include <chrono>
#include <memory>
#include <vector>

#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "presolve/presolve_types.hpp"
#include "presolve/problem.hpp"
#include "presolve/problem_builder.hpp"
#include "presolve/solution.hpp"

namespace ppl {

struct result_info {
  std::shared_ptr<Problem> problem;                  // the cycle's input copy, reduced in place by the cycle
  std::shared_ptr<PresolveResult> presolve_result;  // postsolve storage and status of the cycle
};

class dizo_wrapper {
 public:
  dizo_wrapper() = default;
  ~dizo_wrapper();
  dizo_wrapper(const dizo_wrapper&) = delete;
  dizo_wrapper& operator=(const dizo_wrapper&) = delete;

  bool load_from_lp_model(const std::shared_ptr<zr::lp::lp_model>& model);
  // The optimized model, or an empty pointer when presolve gave none (also when it proved the problem
  // infeasible or unbounded: last_status() tells).
  std::shared_ptr<zr::lp::lp_model> run_presolver();
  // Maps a solution of the optimized model back into the input model.
  bool run_postsolver(const zr::lp::lp_solution& solution);
  // The last postsolve's own check found the point violating the input problem: no answer comes
  // with it (the client solves the input model instead).
  bool postsolve_check_failed() const { return postsolve_failed; }
  // Presolve left no row or no column of a model that had both, without proving it infeasible or
  // unbounded: run_presolver gave no model, and the answer is the postsolved empty one.
  bool reduced_to_nothing() const;
  // Postsolves the optimum of the empty reduced problem into the input model; false when the
  // model was not reduced to nothing (or a column left is unbounded in its cost's direction).
  bool postsolve_empty_model();
  void free();

  double get_max_diff_problems(const std::shared_ptr<Problem>& before, const std::shared_ptr<Problem>& after) const;
  bool get_solp_from_lp_solution(Solution& out, const zr::lp::lp_solution& in) const;
  bool get_lp_solution_from_solp(zr::lp::lp_solution& out, const Solution& in) const;
  bool create_result_info(std::shared_ptr<result_info>& info, const Problem& problem) const;
  std::shared_ptr<zr::lp::lp_model> get_lp_model_from_problem(const Problem& problem) const;

  // Status of the last cycle that ran (UNCHANGED before any).
  PresolveStatus last_status() const;
  const std::shared_ptr<zr::lp::lp_model>& get_optimized_model() const { return optimized_lp_model; }
  const std::vector<std::shared_ptr<result_info>>& results() const { return result_list; }

  std::shared_ptr<zr::lp::lp_model> input_lp_model;
  std::shared_ptr<zr::lp::lp_model> optimized_lp_model;
  std::shared_ptr<ProblemBuilder> problem_builder;
  std::shared_ptr<Problem> input_problem;
  std::vector<std::shared_ptr<result_info>> result_list;
  // A client's time budget: every presolve cycle ends by it, as by dizo.time_limit.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();

 private:
  bool postsolve_failed = false;
};

}  // namespace ppl
