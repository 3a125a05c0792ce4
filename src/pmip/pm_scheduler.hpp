#pragma once
// One parallel branch-and-bound run: the input model, the search tree, the node list and the
// workers. The root worker solves the whole model while node workers solve the tree's nodes; the
// caller's thread starts the threads, polls the limits every 100 ms, stops the workers and forms
// the final status and solution, which go back into the caller's model.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "pmip/mip_tree.hpp"
#include "pmip/node_solver.hpp"
#include "pmip/pmip_types.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo::pmip {

class mip_node;
class base_worker;
class root_worker;

class pm_scheduler : public std::enable_shared_from_this<pm_scheduler> {
 public:
  pm_scheduler();
  ~pm_scheduler();
  pm_scheduler(const pm_scheduler&) = delete;
  pm_scheduler& operator=(const pm_scheduler&) = delete;

  // Set-up, run and main loop.
  bool init(const work_desc& d);
  bool set_model(const std::shared_ptr<zr::lp::lp_model>& model);
  zr::result_status optimize();
  void create_worker_list();
  zr::result_status solve();
  base_worker* get_worker(unsigned id);
  void terminate_worker();
  void terminate_node_workers();
  bool prepare_node_to_run(unsigned worker_id);
  std::shared_ptr<mip_node> create_new_mip_node();
  size_t get_idle_worker_count() const;
  bool is_root_worker_done() const;
  bool have_global_incumbent();
  double get_incumbent() const;
  void set_user_termination() { user_termination.store(true); }

  // Results.
  bool node_result(size_t id, const node_solver& solver, unsigned worker_id, bool stopped_by_limit,
                   bool pruned_by_bound);
  void update_best_obj_value_all_nodes(double v);
  void change_node_status(size_t id, node_status s);
  size_t get_var_branch_in_solved(const std::string& name) const;
  void set_var_branch_in_solved(const std::string& name, size_t count);
  bool update_var_branch_in_solved(const std::string& name, int64_t change);
  zr::result_status process_result();
  double calc_final_best_obj_value() const;
  bool build_full_solution(zr::lp::lp_solution& out, const std::shared_ptr<mip_node>& node) const;

  // The node with this id, looked up under the node-list lock; null for no node.
  std::shared_ptr<mip_node> find_node(size_t id) const;
  // Elapsed seconds of the run clock; safe on every thread.
  double get_elapsed_sec() const;
  // A solver for a new worker or presolve unit.
  std::unique_ptr<node_solver> make_solver() const;
  // Gives the caller's model its objective sense back; does nothing when it has it.
  void restore_objective_sense();
  // The model the tree and the root worker read: a copy of the input model in minimisation form,
  // so that a thread still running at the end never reads the caller's model while it is restored.
  std::shared_ptr<const zr::lp::lp_model> get_search_model() const { return search_model; }

  std::shared_ptr<zr::lp::lp_model> input_model;
  mip_tree tree;
  std::vector<std::shared_ptr<mip_node>> nodes;
  std::shared_ptr<root_worker> root;
  std::vector<std::shared_ptr<base_worker>> workers;
  work_desc desc;
  double time_reserve = 10.0;  // seconds: node work only while elapsed + this is below the limit
  node_result_info best_info;
  zr::lp::lp_solution best_solution;
  zr::events::timer run_timer;
  std::unordered_map<std::string, size_t> var_branch_in_solved;
  std::mutex result_mutex;
  mutable std::mutex nodes_mutex;
  std::atomic<bool> stop_flag{false};
  std::atomic<bool> global_incumbent_found{false};
  std::atomic<double> root_incumbent_obj{c_inf};
  std::atomic<double> node_incumbent_obj{c_inf};
  std::atomic<double> best_obj_value_all_nodes{c_inf};
  std::atomic<size_t> max_processed_node_id{0};
  std::atomic<bool> user_termination{false};
  bool objective_inverted = false;
  node_solver_factory solver_factory;  // empty: VAVO
  double end_wait_sec = 20.0;          // how long the end phase waits for the threads before it leaves them
  // The solvers' settings that decide what a verdict proves, from the vavo parameters at init:
  // below a finite objective bound an infeasible verdict only says that no point lies below it,
  // and a point is an answer only when it meets the input model within the tolerance.
  double objective_bound = c_inf;
  double objective_target = -c_inf;  // vavo.objective_target in the caller's sense; -inf: none
  double point_tolerance = 1e-6;
  bool integral_point = true;  // false when the solvers answer the relaxation (vavo.solve_relaxation)
  // Set by process_result when the run ends without a point and without a verdict it could prove.
  bool open_infeasible_or_unbounded = false;
  bool open_bound_reached = false;
  // Set by process_result when the run ends without a point because each point it found breaks the
  // input model.
  bool point_refused = false;
  // Set by choose_final_point when the answer's point is the root worker's final point.
  bool root_point_chosen = false;

 private:
  // One worker thread name per started worker, in creation order.
  void start_worker_threads(std::vector<std::string>& names);
  // Waits for the threads up to the shared deadline; a thread still running is abandoned.
  void end_threads(const std::vector<std::string>& names, double deadline);
  void wait_for_root(const char* why);
  // The final status from what the root worker and the tree proved (process_result's core).
  uint8_t final_status(bool point, bool tree_point, bool tree_solved, bool tree_optimal, bool tree_infeasible,
                       bool tree_unknown, uint8_t tree_status, double point_objective);
  // Chooses the run's point among the best node's and the root worker's: the better one that meets
  // the input model; false (and best_solution emptied) when neither does. tree_ok: the best node's
  // point meets it.
  bool choose_final_point(bool tree_usable, bool& tree_ok);

  std::shared_ptr<const zr::lp::lp_model> search_model;
  bool model_ready = false;     // set_model succeeded
  bool model_negated = false;   // the caller's model holds the negated objective now
  std::atomic<uint64_t> clock_start{0};
  std::atomic<uint64_t> clock_stop{0};
  std::atomic<bool> clock_running{false};
  std::atomic<bool> threads_abandoned{false};
};

}  // namespace zr::ulmo::pmip
