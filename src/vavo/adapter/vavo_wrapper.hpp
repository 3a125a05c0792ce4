#pragma once
// One VAVO solver object behind framework terms: framework models and model files in, options
// from the vavo.* parameters, framework solutions and result statuses out.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/result_status.hpp"
#include "model/lp_model.hpp"
#include "vavo/adapter/vavo_callback.hpp"
#include "vavo/solver/vavo_main.hpp"

namespace linhg {

struct simplex_result_info {
  int64_t total_iterations = 0;
  int64_t primal_phase1_iterations = 0;
  int64_t primal_phase2_iterations = 0;
  int64_t dual_phase1_iterations = 0;
  int64_t dual_phase2_iterations = 0;
};

class vavo_wrapper {
 public:
  vavo_wrapper();
  ~vavo_wrapper();

  // Resets the solver's options to their defaults, then hands over every mirrored parameter that
  // differs from its table default. False only without a solver.
  bool init(bool pmip);
  void set_solver_name(const std::string& name);
  void set_thread_count(unsigned count);
  void set_parallel(const std::string& value);
  void set_presolve(const std::string& value);
  void set_time_limit(double seconds);
  void set_gaps(double abs_gap, double rel_gap);
  void set_primal_feasibility_tolerance(double value);
  void set_mip_feasibility_tolerance(double value);
  void clear_solver_model();
  // lift_above > 0: each row that holds an entry of magnitude at most lift_above is scaled by the power
  // of two that lifts its entries above it (an exact change that keeps the model's points); false when
  // a row cannot be so scaled within the solver's limits.
  bool set_model_from_lp_model(const zr::lp::lp_model& model, double lift_above = 0.0);
  bool load_model_from_file(const std::string& file_name);
  bool set_preliminary_solution(const zr::lp::lp_solution& solution);

  // Start files named by the user: a solution and a basis read into the solver's current model.
  bool read_start_files(const std::string& solution_file, const std::string& basis_file);
  bool write_basis(const std::string& file_name);
  // Presolves the solver's current model and writes the reduced one.
  bool write_presolved_model(const std::string& file_name);

  bool do_presolve(const zr::lp::lp_model& model);
  bool do_solve();
  bool do_solve_ex(const zr::lp::lp_model& model);
  bool do_postsolve(const zr::lp::lp_solution& solution);
  bool fill_lp_solution();
  bool check_presolve_infeasible() const;
  bool check_presolve_optimal() const;
  bool is_optimal_incumbent() const;
  bool is_feasible_incumbent() const;
  bool is_infeasible_incumbent() const;
  int get_model_status() const;
  std::string get_model_status_str() const;
  int get_rez_status() const;
  int get_result_status_from_model() const;
  double get_run_time() const;
  double get_objective_value() const;
  double get_mip_gap() const;
  double get_mip_dual_bound() const;
  bool is_mip_model() const;
  int64_t get_simplex_total_iteration_count() const;
  simplex_result_info get_simplex_result_info() const;
  // The solver's model in framework terms with the last solve's point: built on first request.
  const zr::lp::lp_model& get_main_lp_model() const;
  // The last solve's point (valued by the main model) and figures.
  bool has_last_solution() const { return last_valid; }
  const zr::lp::lp_solution& get_last_solution() const { return last_solution; }
  const zr::lp::lp_solution_info& get_last_info() const { return last_info; }
  const zr::lp::lp_model& get_presolved_lp_model() const;
  void init_callback_node(callback_pack* pack);
  bool write_solution(const std::string& file_name);
  const std::shared_ptr<vavo::vavo_solver>& get_solver() const { return solver; }

 private:
  std::shared_ptr<vavo::vavo_solver> solver;
  mutable zr::lp::lp_model presolved_model;
  mutable zr::lp::lp_model main_model;
  mutable bool main_built = false;       // main_model holds the solver's model
  mutable bool presolved_built = false;  // presolved_model holds the solver's presolved model
  zr::result_status last_status = zr::result_status::unknown;
  zr::lp::lp_solution last_solution;
  zr::lp::lp_solution_info last_info;
  bool last_valid = false;  // last_solution holds the last solve's point

  void forget_model();
  void check_objective(double model_value) const;
};

// Model status to framework result status.
zr::result_status result_status_of(vavo::HgModelStatus status, bool values_valid);
// Model status to result status as the parallel MIP judges a node.
zr::result_status rez_status_of(vavo::HgModelStatus status, int primal_solution_status);

}  // namespace linhg
