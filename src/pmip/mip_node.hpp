#pragma once
// One subproblem of the parallel MIP's search tree: its parent's reduced model with one column's
// bounds split, presolved by a solver of its own, solved by a node worker, closed by its result or
// by its relatives, and the way back from its reduced space to its input space.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/base_random.hpp"
#include "core/zr_vector.hpp"
#include "pmip/pmip_types.hpp"
#include "pmip/presolve_unit.hpp"
#include "model/lp_model.hpp"
#include "model/lp_types.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo::pmip {

class pm_scheduler;
class base_worker;

class mip_node {
 public:
  mip_node(size_t id, pm_scheduler* scheduler);
  ~mip_node();
  mip_node(const mip_node&) = delete;
  mip_node& operator=(const mip_node&) = delete;

  // Life cycle and results (the tree calls the result handlers under its tree lock).
  bool init(size_t parent, double cut);
  bool init_presolve(const zr::lp::lp_model& input);
  bool compute_reduced_model();
  bool activate();
  bool init_model();
  const set_key& get_skey() const { return skey; }
  void set_worker(base_worker* w);
  base_worker* get_worker() const { return worker.load(); }
  // Asks the attached worker to drop its solve, when it is still solving this node.
  void worker_running_end();
  bool check_me_for_best_node();
  bool deal_optimal(const zr::lp::lp_solution& solution);
  bool deal_feasible(const zr::lp::lp_solution& solution);
  bool deal_end_feasible(const zr::lp::lp_solution& solution, double obj);
  void deal_infeasible();
  void deal_bound_exceeded();
  void deal_without_incumbent() {}
  // Closes a node that cannot be activated or loaded: it proves nothing about its subtree.
  void deal_unresolved();
  bool check_presolve_infeasible();
  bool check_presolve_optimal();
  bool run_postsolve(const zr::lp::lp_solution& solution);
  bool run_postsolve_ex(double& objective);
  void clear_model() { model.clear_data(); }
  void clear_node();

  // Branching and propagation.
  bool select_var_to_branch(zr::zr_vector<size_t>& children);
  bool select_one_var(size_t column);
  bool obj_cut();
  size_t update_var_msg();
  size_t increase_var_branch_in_solved();
  void down_propagation();
  void up_propagation();
  // The node's solution mapped through its ancestors, up to the input model.
  void solution_propagation(zr::lp::lp_solution& solution);

  zr::result_status get_result_status() const { return static_cast<zr::result_status>(result_status.load()); }
  void set_result_status(zr::result_status s) { result_status.store(static_cast<uint8_t>(s)); }
  node_status get_status() const { return status.load(); }
  bool is_unresolved() const { return unresolved.load(); }

  const size_t id;
  size_t depth = 0;
  size_t parent_id = no_index;
  size_t left_id = no_index;
  size_t right_id = no_index;
  std::atomic<uint8_t> result_status{0};  // 0, 10, 20 or 30
  std::atomic<node_status> status{node_status::new_node};  // written by the tree's change_node_status only
  set_key skey;
  pm_scheduler* const scheduler;
  presolve_unit presolve;
  zr::lp::lp_model model;
  std::atomic<base_worker*> worker{nullptr};
  std::string branch_var_name;
  std::atomic<double> cut_value{-c_inf};  // lowered by the split thread while node workers read it
  node_result_info result_info;
  zr::events::timer node_timer;
  size_t best_index = no_index;
  size_t best_branch_count = 0;
  size_t best_nonzeros = 0;
  zr::lp::var_type best_var_type = zr::lp::var_type::floating;
  std::vector<size_t> column_nonzeros;
  std::vector<zr::lp::var_type> column_types;
  std::vector<size_t> tie_columns;
  zr::random_generator rng;
  // Closed without a verdict (activation or loading failed), or an ancestor of such a node: the
  // tree then claims neither optimality nor infeasibility.
  std::atomic<bool> unresolved{false};

 private:
  // Closing: status end, model emptied, result status set.
  void close(zr::result_status code);
  std::shared_ptr<mip_node> find(size_t node_id) const;
};

}  // namespace zr::ulmo::pmip
