#pragma once
// Entry of the parallel MIP: checks and clamps the run limits, owns the scheduler and forwards the
// model, the run and the result queries to it. The final solution goes into the model given to
// set_model.
#include <memory>

#include "framework/result_status.hpp"
#include "pmip/node_solver.hpp"
#include "pmip/pmip_types.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "vavo/adapter/pmip_control.hpp"

namespace zr::ulmo::pmip {

class pm_scheduler;

class pm_controller final : public linhg::pmip_control {
 public:
  pm_controller();
  ~pm_controller() override;
  pm_controller(const pm_controller&) = delete;
  pm_controller& operator=(const pm_controller&) = delete;

  bool init(const work_desc& desc) override;
  static void verify_limits(work_desc& desc);
  bool set_model(const std::shared_ptr<zr::lp::lp_model>& model) override;
  zr::result_status optimize() override;
  std::shared_ptr<zr::lp::lp_model> get_input_model() const;
  const zr::lp::lp_solution& get_best_solution() const;
  size_t get_mip_node_count() const override;
  size_t get_best_mip_node_id() const override;
  bool point_refused() const override;
  bool bound_reached() const override;
  size_t get_best_mip_node_lp_iteration_count() const;
  // The solver of every worker and presolve unit from now on (a test seam; VAVO by default).
  void set_solver_factory(node_solver_factory factory);
  const std::shared_ptr<pm_scheduler>& get_scheduler() const { return scheduler; }

 private:
  std::shared_ptr<pm_scheduler> scheduler;
};

// A controller for the VAVO adapter (the factory hands this maker to the family).
std::shared_ptr<linhg::pmip_control> make_pm_controller();

}  // namespace zr::ulmo::pmip
