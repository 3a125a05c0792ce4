/*
 * Files every search node by status in one of five sets and turns the workers' solve results into
 * node verdicts and a best record. A node enters through insert_waiting_nodes and is then taken in
 * set order, to be run or to be split, while change_node_status moves it from set to set. Results
 * and prunings reach it through the deal_* methods of mip_node. tree_lock serialises these larger
 * steps; sets_lock guards the sets for short stretches and may be taken inside tree_lock, never
 * the other way round. init has to come first, because without a scheduler no node can be found.
 */
#include "pmip/mip_tree.hpp"

#include <cmath>

#include "core/log.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/pm_scheduler.hpp"

namespace zr::ulmo::pmip {

mip_tree::mip_tree() = default;

mip_tree::~mip_tree() = default;

std::shared_ptr<mip_node> mip_tree::find(size_t node_id) const {
  return scheduler != nullptr ? scheduler->find_node(node_id) : nullptr;
}

bool mip_tree::init(pm_scheduler* owner, const work_desc& desc) {
  scheduler = owner;
  tree_built.store(false);
  init_nodes_taken.store(false);
  // The test keeps a thread count of zero from wrapping round to a huge number; 8 threads give 7
  // node workers.
  worker_count = desc.thread_count > 0 ? desc.thread_count - 1 : 0;
  time_limit = desc.time_limit;
  tree_timer.reset();
  informing_workers.store(0);
  root_node.reset();
  if (scheduler != nullptr) root_node = scheduler->create_new_mip_node();
  if (!root_node) {
    ZR_LOG(error, ulmo, "Unable to create root MIP node!");
    return false;
  }
  root_node->init(no_index, c_inf);
  ZR_LOG(info, ulmo, "MIP root worker : was created <-- node[id=%zd]", root_node->id);
  // scheduler cannot be null here, since root_node could only have come from it.
  rel_gap = std::fabs(scheduler->desc.mip_rel_gap);
  return true;
}

// Takes the node out of the set of its old status and puts it into that of the new one; an
// unchanged status returns at once. The waiting and running sets are searched with the node's
// current skey, so skey must not change while the node is filed there.
void mip_tree::change_node_status(size_t node_id, node_status status) {
  if (node_id == no_index) return;
  const std::shared_ptr<mip_node> node = find(node_id);
  if (!node) return;
  const node_status old = node->get_status();
  if (old == status) return;
  bool missing = false;
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    switch (old) {
      case node_status::waiting: {
        auto it = waiting_nodes.find(node->skey);
        if (it == waiting_nodes.end())
          missing = true;
        else
          waiting_nodes.erase(it);
        break;
      }
      case node_status::running: {
        auto it = running_nodes.find(node->skey);
        if (it == running_nodes.end())
          missing = true;
        else
          running_nodes.erase(it);
        break;
      }
      case node_status::branched_waiting: branched_waiting_nodes.erase(node_id); break;
      case node_status::branched_running: branched_running_nodes.erase(node_id); break;
      default: break;
    }
  }
  if (missing && old == node_status::waiting)
    ZR_LOG(warning, ulmo, "Unable to remove node[id=%zd] from waiting nodes of MIP tree.", node_id);
  if (missing && old == node_status::running)
    ZR_LOG(warning, ulmo, "Unable to remove node[id=%zd] from running nodes of MIP tree.", node_id);
  if (old == node_status::end)
    ZR_LOG(warning, ulmo, "During node[id=%zd] status update previous status is <end>!", node_id);
  node->status.store(status);
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    switch (status) {
      case node_status::waiting: waiting_nodes.insert(node->skey); break;
      case node_status::running:
        running_nodes.insert(node->skey);
        node->node_timer.start();
        break;
      case node_status::branched_waiting: branched_waiting_nodes.insert(node_id); break;
      case node_status::branched_running: branched_running_nodes.insert(node_id); break;
      case node_status::end: end_nodes.insert(node_id); break;
      default: break;
    }
  }
  if (status == node_status::new_node)
    ZR_LOG(warning, ulmo, "During node[id=%zd] status update new status is <new_node>!", node_id);
  if (status == node_status::end && node == root_node && tree_timer.is_running()) tree_timer.stop();
}

void mip_tree::insert_waiting_nodes(size_t node_id) {
  const std::shared_ptr<mip_node> node = find(node_id);
  if (!node) return;
  if (node->get_status() == node_status::end) {
    std::lock_guard<std::mutex> guard(sets_lock);
    end_nodes.insert(node_id);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    // Inserted directly because change_node_status does nothing for a node that already has status
    // waiting. For other nodes the same key is inserted twice, which a set ignores.
    waiting_nodes.insert(node->skey);
  }
  change_node_status(node_id, node_status::waiting);
}

// Takes the first node in set order. It leaves the waiting set for branched_waiting, so the next
// call gets a different one.
size_t mip_tree::select_waiting_node_to_branch() {
  size_t id = no_index;
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    if (waiting_nodes.empty()) return no_index;
    id = waiting_nodes.begin()->node_id;
  }
  if (id != no_index) {
    const std::shared_ptr<mip_node> node = find(id);
    if (node && node->get_status() != node_status::waiting)
      ZR_LOG(warning, ulmo, "MIP tree: node[id=%zd] has status <%s>(%d), it is not <waiting>(%d)", id,
             node_status_name(node->get_status()), static_cast<int>(node->get_status()), 1);
  }
  change_node_status(id, node_status::branched_waiting);
  return id;
}

size_t mip_tree::select_running_node_to_branch() {
  size_t id = no_index;
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    if (running_nodes.empty()) return no_index;
    id = running_nodes.begin()->node_id;
  }
  if (id != no_index) {
    const std::shared_ptr<mip_node> node = find(id);
    if (node && node->get_status() != node_status::running)
      ZR_LOG(warning, ulmo, "MIP tree: node[id=%zd] has status <%s>(%d), it is not <running>(%d)", id,
             node_status_name(node->get_status()), static_cast<int>(node->get_status()), 2);
  }
  change_node_status(id, node_status::branched_running);
  return id;
}

bool mip_tree::get_init_nodes_to_run(zr::zr_vector<size_t>& ids) {
  std::lock_guard<std::mutex> tree_guard(tree_lock);
  ids.clear();
  {
    std::lock_guard<std::mutex> guard(sets_lock);
    for (const set_key& key : waiting_nodes) {
      ids.push_back(key.node_id);
      if (ids.size() >= worker_count) break;
    }
  }
  if (ids.empty()) return false;
  // The statuses change only after the walk over the set: change_node_status locks sets_lock
  // itself and erases from waiting_nodes, which would deadlock or break the iteration.
  for (size_t id : ids) change_node_status(id, node_status::running);
  init_nodes_taken.store(true);
  return true;
}

// Passes a finished solve to the deal_* method that fits the model status. gap_reached is written
// only when an optimal result is the new best, so the caller has to initialise it.
bool mip_tree::inform_node_result(size_t node_id, int model_status, bool has_incumbent,
                                  const zr::lp::lp_solution& solution, double obj_value, bool& gap_reached) {
  if (node_id == no_index) return false;
  const std::shared_ptr<mip_node> node = find(node_id);
  if (!node) return false;
  std::lock_guard<std::mutex> guard(tree_lock);
  // The node may have been closed while its worker was still solving. Its verdict then stands, but
  // an incumbent brought along is still offered.
  if (node->get_status() == node_status::end) {
    node->clear_model();
    return has_incumbent ? node->deal_end_feasible(solution, obj_value) : false;
  }
  switch (model_status) {
    case 7: {  // Optimal
      const bool best = node->deal_optimal(solution);
      if (best) {
        const double g = node->result_info.solve_gap;
        // Both signs count: with rel_gap 0.01 a gap of -0.004 passes and one of 0.02 does not.
        gap_reached = -rel_gap <= g && g <= rel_gap;
      }
      return best;
    }
    case 8:  // Infeasible
      node->deal_infeasible();
      return false;
    case 9:  // Primal infeasible or unbounded: an unbounded model must not end as infeasible
      node->deal_unresolved();
      return false;
    default:
      if (has_incumbent) {
        if (model_status != 13 && model_status != 17)
          ZR_LOG(warning, ulmo, "MIP Tree has incumbent value but model status (%d) is not <TimeLimit> or <Interrupt>.",
                 model_status);
        return node->deal_feasible(solution);
      }
      node->deal_without_incumbent();
      return false;
  }
}

void mip_tree::prune_node_by_bound(size_t node_id) {
  const std::shared_ptr<mip_node> node = find(node_id);
  if (!node || node->get_status() == node_status::end) return;
  std::lock_guard<std::mutex> guard(tree_lock);
  // Tested again because the node may have ended while this thread waited for the lock; the
  // earlier test merely saves taking it.
  if (node->get_status() == node_status::end) return;
  node->deal_bound_exceeded();
}

// The smaller objective wins and an equal one changes nothing: 10 replaces 12, a second 10 does
// not. No lock is taken here, so the caller must hold tree_lock, under which get_best_node copies
// the record.
bool mip_tree::update_best_node(const node_result_info& info) {
  if (!(best_node.obj_value > info.obj_value)) return false;
  best_node = info;
  best_obj.store(info.obj_value);
  best_id.store(info.node_id);
  return true;
}

node_result_info mip_tree::get_best_node() const {
  std::lock_guard<std::mutex> guard(tree_lock);
  return best_node;
}

void mip_tree::inform_about_end() {
  std::lock_guard<std::mutex> guard(tree_lock);
  tree_timer.stop();
}

size_t mip_tree::waiting_count() const {
  std::lock_guard<std::mutex> guard(sets_lock);
  return waiting_nodes.size();
}

size_t mip_tree::running_count() const {
  std::lock_guard<std::mutex> guard(sets_lock);
  return running_nodes.size();
}

namespace {
zr::result_status root_status(const std::shared_ptr<mip_node>& root) { return root->get_result_status(); }
}  // namespace

bool mip_tree::is_optimal() const { return root_node && root_status(root_node) == zr::result_status::optimum; }

bool mip_tree::is_infeasible() const { return root_node && root_status(root_node) == zr::result_status::unsat; }

bool mip_tree::is_unknown() const { return root_node && root_status(root_node) == zr::result_status::unknown; }

bool mip_tree::is_feasible() const {
  if (!root_node) return false;
  const zr::result_status r = root_status(root_node);
  if (r == zr::result_status::optimum || r == zr::result_status::sat) return true;
  return best_id.load() != no_index;
}

// Unlike is_feasible, this also counts a proof of infeasibility.
bool mip_tree::is_solved() const {
  if (root_node && root_status(root_node) == zr::result_status::unsat) return true;
  return best_id.load() != no_index;
}

// Asks whether the root has ended; a root that has been split but still has open children gives
// false.
bool mip_tree::is_root_branched() const { return root_node && root_node->get_status() == node_status::end; }

// An unsat root settles the matter at once. Otherwise empty sets prove nothing until the tree is
// built and the first nodes are handed out, or while informing_workers is above zero, because new
// nodes may still be filed.
bool mip_tree::is_tree_exhausted() const {
  if (root_node && root_status(root_node) == zr::result_status::unsat) return true;
  if (!tree_built.load() || !init_nodes_taken.load() || informing_workers.load() != 0) return false;
  std::lock_guard<std::mutex> guard(sets_lock);
  return waiting_nodes.empty() && running_nodes.empty() && branched_waiting_nodes.empty() &&
         branched_running_nodes.empty();
}

}  // namespace zr::ulmo::pmip
