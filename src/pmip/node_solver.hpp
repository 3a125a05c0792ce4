#pragma once
// The solver behind a worker or a presolve unit: the operations of vavo_wrapper the parallel MIP
// uses, behind one interface so that a test can stand a scripted solver in for VAVO. Called once
// per node step (presolve, solve, postsolve), never inside a solver loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/lp_model.hpp"
#include "vavo/adapter/vavo_callback.hpp"
#include "vavo/adapter/vavo_wrapper.hpp"

namespace zr::ulmo::pmip {

class node_solver {
 public:
  virtual ~node_solver() = default;

  virtual bool init(bool pmip) = 0;
  virtual void set_solver_name(const std::string& name) = 0;
  virtual void set_thread_count(unsigned count) = 0;
  virtual void set_parallel(const std::string& value) = 0;
  virtual void set_presolve(const std::string& value) = 0;
  virtual void set_time_limit(double seconds) = 0;
  virtual void set_gaps(double abs_gap, double rel_gap) = 0;
  virtual void set_primal_feasibility_tolerance(double value) = 0;
  virtual void set_mip_feasibility_tolerance(double value) = 0;
  virtual void init_callback_node(linhg::callback_pack* pack) = 0;
  // The search stops at a point at least as good as this value of the model it is given.
  virtual void set_objective_target(double) {}

  virtual bool do_presolve(const zr::lp::lp_model& model) = 0;
  virtual bool check_presolve_infeasible() const = 0;
  // Presolve could not tell an infeasible model from an unbounded one (check_presolve_infeasible
  // holds for it too): no verdict a node may be closed with.
  virtual bool check_presolve_infeasible_or_unbounded() const { return false; }
  virtual bool check_presolve_optimal() const = 0;
  virtual const zr::lp::lp_model& get_presolved_lp_model() const = 0;
  virtual bool do_postsolve(const zr::lp::lp_solution& solution) = 0;
  virtual const zr::lp::lp_model& get_main_lp_model() const = 0;
  virtual bool do_solve_ex(const zr::lp::lp_model& model) = 0;

  virtual int get_model_status() const = 0;
  virtual std::string get_model_status_str() const = 0;
  virtual int get_rez_status() const = 0;
  virtual bool is_optimal_incumbent() const = 0;
  virtual bool is_feasible_incumbent() const = 0;
  virtual bool is_infeasible_incumbent() const = 0;
  virtual double get_objective_value() const = 0;
  virtual double get_mip_gap() const = 0;
  virtual double get_mip_dual_bound() const = 0;
  virtual int64_t get_simplex_total_iteration_count() const = 0;
};

// Makes the solver of each new worker and presolve unit; called from several threads at once.
using node_solver_factory = std::function<std::unique_ptr<node_solver>()>;

// VAVO through its framework wrapper.
class vavo_node_solver final : public node_solver {
 public:
  // The local-MIP heuristic's launcher names its threads process-wide ("lm_node_" and a number), so
  // two solves running it at once would take each other's threads: it stays off in the parallel MIP.
  bool init(bool pmip) override {
    const bool ok = wrapper.init(pmip);
    if (pmip && wrapper.get_solver()) wrapper.get_solver()->setOptionValue("mip_heuristic_run_local_mip", false);
    return ok;
  }
  void set_solver_name(const std::string& name) override { wrapper.set_solver_name(name); }
  void set_thread_count(unsigned count) override { wrapper.set_thread_count(count); }
  void set_parallel(const std::string& value) override { wrapper.set_parallel(value); }
  void set_presolve(const std::string& value) override { wrapper.set_presolve(value); }
  void set_time_limit(double seconds) override { wrapper.set_time_limit(seconds); }
  void set_gaps(double abs_gap, double rel_gap) override { wrapper.set_gaps(abs_gap, rel_gap); }
  void set_primal_feasibility_tolerance(double value) override { wrapper.set_primal_feasibility_tolerance(value); }
  void set_mip_feasibility_tolerance(double value) override { wrapper.set_mip_feasibility_tolerance(value); }
  void init_callback_node(linhg::callback_pack* pack) override { wrapper.init_callback_node(pack); }
  void set_objective_target(double value) override {
    if (wrapper.get_solver()) wrapper.get_solver()->setOptionValue("objective_target", value);
  }
  bool do_presolve(const zr::lp::lp_model& model) override { return wrapper.do_presolve(model); }
  bool check_presolve_infeasible() const override { return wrapper.check_presolve_infeasible(); }
  bool check_presolve_infeasible_or_unbounded() const override {
    return wrapper.get_solver() != nullptr &&
           wrapper.get_solver()->getModelPresolveStatus() == vavo::HgPresolveStatus::kUnboundedOrInfeasible;
  }
  bool check_presolve_optimal() const override { return wrapper.check_presolve_optimal(); }
  // A presolve that left no column (stopped early or never run) has no model to convert: an empty one
  // is given without the converter's error line.
  const zr::lp::lp_model& get_presolved_lp_model() const override {
    static const zr::lp::lp_model empty;
    if (wrapper.get_solver()->getPresolvedModel().lp_.num_col_ == 0) return empty;
    return wrapper.get_presolved_lp_model();
  }
  bool do_postsolve(const zr::lp::lp_solution& solution) override { return wrapper.do_postsolve(solution); }
  const zr::lp::lp_model& get_main_lp_model() const override { return wrapper.get_main_lp_model(); }
  bool do_solve_ex(const zr::lp::lp_model& model) override { return wrapper.do_solve_ex(model); }
  int get_model_status() const override { return wrapper.get_model_status(); }
  std::string get_model_status_str() const override { return wrapper.get_model_status_str(); }
  int get_rez_status() const override { return wrapper.get_rez_status(); }
  bool is_optimal_incumbent() const override { return wrapper.is_optimal_incumbent(); }
  bool is_feasible_incumbent() const override { return wrapper.is_feasible_incumbent(); }
  bool is_infeasible_incumbent() const override { return wrapper.is_infeasible_incumbent(); }
  double get_objective_value() const override { return wrapper.get_objective_value(); }
  double get_mip_gap() const override { return wrapper.get_mip_gap(); }
  double get_mip_dual_bound() const override { return wrapper.get_mip_dual_bound(); }
  int64_t get_simplex_total_iteration_count() const override { return wrapper.get_simplex_total_iteration_count(); }

 private:
  linhg::vavo_wrapper wrapper;
};

std::unique_ptr<node_solver> make_vavo_node_solver();

}  // namespace zr::ulmo::pmip
