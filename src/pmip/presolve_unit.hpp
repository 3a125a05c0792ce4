#pragma once
// A node's own presolve: a copy of the node's input model, a solver instance that presolves it and
// later maps reduced solutions back, and the callback data through which the run can stop it.
#include <memory>
#include <string>

#include "pmip/node_solver.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "vavo/adapter/vavo_callback.hpp"

namespace zr::ulmo::pmip {

class pm_scheduler;

class presolve_unit {
 public:
  explicit presolve_unit(std::unique_ptr<node_solver> solver);
  ~presolve_unit() = default;
  presolve_unit(const presolve_unit&) = delete;
  presolve_unit& operator=(const presolve_unit&) = delete;

  // Copies the model and configures the solver and the callbacks; no presolve yet.
  bool init_pre_model(const zr::lp::lp_model& input, const std::string& name, double time_limit,
                      pm_scheduler* scheduler);
  // Presolve works at tight feasibility tolerances, postsolve at loose ones.
  static constexpr double presolve_tolerance = 1e-10;
  bool run_presolve();
  // Maps a reduced solution back into the space of `model`; objective: the solver's value after it.
  bool run_postsolve(const zr::lp::lp_solution& reduced, double& objective);

  zr::lp::lp_model model;
  std::unique_ptr<node_solver> wrapper;  // kept for the whole run: postsolve needs its presolve data
  zr::lp::lp_solution empty_solution;    // reduced solution of a model presolved to empty
  std::string solver_name;
  linhg::callback_pack callbacks;
};

}  // namespace zr::ulmo::pmip
