/*
 * Puts the run limits into their permitted ranges and passes everything else on to a scheduler it
 * creates at construction. The calls go in the order init, set_model, optimize, and the result
 * queries read the scheduler's fields directly afterwards. The caller's limits are copied before
 * clamping, so its own record does not change.
 */
#include "pmip/pm_controller.hpp"

#include "core/log.hpp"
#include "pmip/pm_scheduler.hpp"
#include "runtime/user_and_system_info.hpp"

namespace zr::ulmo::pmip {

// The scheduler has to be owned by a shared_ptr, because its run calls shared_from_this to let the
// threads hold it; it can therefore outlive this controller.
pm_controller::pm_controller() : scheduler(std::make_shared<pm_scheduler>()) {}

pm_controller::~pm_controller() = default;

// Zero threads means automatic and takes the core count first, so the clamps below apply to that
// number too: one core still gives 2 threads, and 300 cores give 256.
void pm_controller::verify_limits(work_desc& desc) {
  if (desc.thread_count == 0) {
    desc.thread_count = zr::user_and_system_info().get_cpu_cores();
    ZR_LOG(info, ulmo, "Number of MIP threads (PMIP controller) will be set to %d (due to automatic mode)",
           static_cast<int>(desc.thread_count));
  }
  // Worker 0 is the root worker, so two is the smallest count that leaves a worker for tree nodes.
  if (desc.thread_count <= 1) {
    ZR_LOG(info, ulmo, "Number of MIP threads (currently %d) will be set to %d (it is minimum)",
           static_cast<int>(desc.thread_count), 2);
    desc.thread_count = 2;
  } else if (desc.thread_count > 256) {
    ZR_LOG(info, ulmo, "Number of MIP threads (currently %d) will be set to %d (it is maximum)",
           static_cast<int>(desc.thread_count), 256);
    desc.thread_count = 256;
  }
  if (desc.time_limit < 1.0) {
    ZR_LOG(info, ulmo, "Node time limit (currently %.3f) cannot be less than 1 sec.", desc.time_limit);
    desc.time_limit = 1.0;
  }
  if (desc.node_limit <= 2) {
    ZR_LOG(info, ulmo, "Node limit (currently %zd) cannot be less than %zd.", static_cast<size_t>(desc.node_limit),
           size_t{3});
    desc.node_limit = 3;
  }
  if (desc.iteration_limit <= 4) desc.iteration_limit = 5;
  if (desc.total_iter_limit <= 4) desc.total_iter_limit = 5;
  if (desc.gap_threshold < 0)
    desc.gap_threshold = 0.0;
  else if (desc.gap_threshold > 1.0)
    desc.gap_threshold = 1.0;
  ZR_LOG(info, ulmo, "  gap threshold : %.6f (%e) for PMIP; mip_rel_gap = %g; mip_abs_gap = %g", desc.gap_threshold,
         desc.gap_threshold, desc.mip_rel_gap, desc.mip_abs_gap);
}

bool pm_controller::init(const work_desc& desc) {
  if (!scheduler) {
    ZR_LOG(error, ulmo, "Error in creation of <%s>!", "PMIP scheduler");
    return false;
  }
  work_desc copy = desc;
  verify_limits(copy);
  return scheduler->init(copy);
}

bool pm_controller::set_model(const std::shared_ptr<zr::lp::lp_model>& model) {
  return scheduler && scheduler->set_model(model);
}

zr::result_status pm_controller::optimize() {
  if (!scheduler) return zr::result_status::error;
  return scheduler->optimize();
}

std::shared_ptr<zr::lp::lp_model> pm_controller::get_input_model() const {
  return scheduler ? scheduler->input_model : nullptr;
}

const zr::lp::lp_solution& pm_controller::get_best_solution() const { return scheduler->best_solution; }

// The lock is needed because the list grows during a run. The count includes slots reserved for
// nodes still being built.
size_t pm_controller::get_mip_node_count() const {
  if (!scheduler) return 0;
  std::lock_guard<std::mutex> guard(scheduler->nodes_mutex);
  return scheduler->nodes.size();
}

size_t pm_controller::get_best_mip_node_id() const { return scheduler ? scheduler->best_info.node_id : no_index; }

size_t pm_controller::get_best_mip_node_lp_iteration_count() const {
  return scheduler ? scheduler->best_info.total_lp_iters : 0;
}

// Takes effect for solvers made later, and the workers' solvers are made inside optimize, so set
// it before that call. An empty factory selects VAVO.
void pm_controller::set_solver_factory(node_solver_factory factory) {
  if (scheduler) scheduler->solver_factory = std::move(factory);
}

bool pm_controller::point_refused() const { return scheduler && scheduler->point_refused; }

bool pm_controller::bound_reached() const { return scheduler && scheduler->open_bound_reached; }

std::shared_ptr<linhg::pmip_control> make_pm_controller() { return std::make_shared<pm_controller>(); }

}  // namespace zr::ulmo::pmip
