#pragma once
// Bookkeeping of the parallel branch and bound: which nodes wait, run, are being split or have
// ended, the best node result, the growth of the tree (root, first level, dynamic splits on named
// threads) and the predicates by which the scheduler sees the search finished. The nodes live in
// the scheduler's node list; the tree refers to them by id.
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>

#include "core/zr_vector.hpp"
#include "pmip/pmip_types.hpp"
#include "model/lp_solution.hpp"
#include "runtime/timer.hpp"

namespace zr::ulmo::pmip {

class pm_scheduler;
class mip_node;

class mip_tree {
 public:
  mip_tree();
  ~mip_tree();
  mip_tree(const mip_tree&) = delete;
  mip_tree& operator=(const mip_tree&) = delete;

  // Node sets and status.
  bool init(pm_scheduler* owner, const work_desc& desc);
  void change_node_status(size_t node_id, node_status status);
  void insert_waiting_nodes(size_t node_id);
  size_t select_waiting_node_to_branch();
  size_t select_running_node_to_branch();
  bool get_init_nodes_to_run(zr::zr_vector<size_t>& ids);
  bool inform_node_result(size_t node_id, int model_status, bool has_incumbent, const zr::lp::lp_solution& solution,
                          double obj_value, bool& gap_reached);
  void prune_node_by_bound(size_t node_id);
  bool update_best_node(const node_result_info& info);
  void inform_about_end();
  bool is_optimal() const;
  bool is_infeasible() const;
  bool is_unknown() const;
  bool is_feasible() const;
  bool is_solved() const;

  // Growth.
  // False when no tree is built; root_alone then tells that the root worker solves the model by
  // design (semi columns), which is no failure.
  bool build_root_node(bool& root_alone);
  bool build_init_nodes();
  void partition_nodes(const zr::zr_vector<size_t>& ids);
  void activate_nodes(const zr::zr_vector<size_t>& ids);
  size_t get_node_id_to_run();
  bool is_root_branched() const;
  bool is_tree_exhausted() const;

  // The best record as the workers may read it while the search runs.
  double get_best_obj_value() const { return best_obj.load(); }
  size_t get_best_node_id() const { return best_id.load(); }
  node_result_info get_best_node() const;
  size_t waiting_count() const;
  size_t running_count() const;

  std::shared_ptr<mip_node> root_node;
  pm_scheduler* scheduler = nullptr;
  std::set<set_key, mip_node_select_waiting> waiting_nodes;
  std::set<set_key, mip_node_select_running> running_nodes;
  std::unordered_set<size_t> branched_waiting_nodes;
  std::unordered_set<size_t> branched_running_nodes;
  std::unordered_set<size_t> end_nodes;
  zr::zr_vector<size_t> new_node_ids;  // children of one split pass, in completion order
  node_result_info best_node;
  uint32_t worker_count = 0;  // node workers: the root worker is not counted
  std::atomic<bool> tree_built{false};
  std::atomic<bool> init_nodes_taken{false};
  double time_limit = 600.0;
  double rel_gap = 0.0;
  zr::events::timer tree_timer;
  mutable std::mutex tree_lock;
  mutable std::mutex new_nodes_lock;
  mutable std::mutex sets_lock;
  std::atomic<size_t> informing_workers{0};

 private:
  std::shared_ptr<mip_node> find(size_t node_id) const;
  // Queues an activated node, or closes it as unresolved when activation left it without a model.
  void place_activated(size_t node_id, bool activated);
  // Activates and places every new child of the last split pass.
  void place_new_children();
  // Runs one named thread per id (started 5 ms apart) and waits for them all.
  void run_threads(const char* prefix, const zr::zr_vector<size_t>& ids, void (*work)(mip_tree*, size_t));
  static void split_work(mip_tree* tree, size_t node_id);
  static void activation_work(mip_tree* tree, size_t node_id);

  std::atomic<double> best_obj{c_inf};    // mirrors best_node.obj_value
  std::atomic<size_t> best_id{no_index};  // mirrors best_node.node_id
};

}  // namespace zr::ulmo::pmip
