// Growth of the search tree: the root phase, the first level for the node workers, the dynamic
// split of running nodes for idle workers, and the threads that split and presolve nodes.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/mip_tree.hpp"
#include "pmip/pm_scheduler.hpp"
#include "runtime/i_thread_manager.hpp"

namespace zr::ulmo::pmip {

namespace {


// Null when there is no global root; run_threads then does the work on the calling thread.
zr::threads::i_thread_manager* thread_service() {
  zr::global_root* root = zr::global_root::s_instance;
  return root != nullptr ? root->thread_manager() : nullptr;
}

}  // namespace

// Reduces and activates the root, splits it once and queues the children that activation leaves
// open. The children are reduced on threads of their own, but activate runs here, one child after
// the other.
bool mip_tree::build_root_node(bool& root_alone) {
  root_alone = false;
  const std::shared_ptr<const zr::lp::lp_model> input = scheduler != nullptr ? scheduler->get_search_model() : nullptr;
  if (!input || input->is_empty()) {
    ZR_LOG(error, ulmo, "Input LP model for building Root node is empty!");
    return false;
  }
  if (!root_node) {
    ZR_LOG(error, ulmo, "Root MIP node is empty!");
    return false;
  }
  // The node presolve refuses semi-continuous columns: such a model is left to the root worker.
  const std::shared_ptr<zr::lp::lp_storage>& storage = input->get_storage();
  for (size_t j = 0; storage && j < storage->get_col_count(); j++) {
    const zr::lp::var_type t = storage->get_var_type(j);
    if (t == zr::lp::var_type::semi || t == zr::lp::var_type::semi_int) {
      ZR_LOG(notice, ulmo, "PMIP tree: column %zd is semi-continuous, which node presolve does not take: the root "
             "worker solves the model alone.", j);
      root_alone = true;
      return false;
    }
  }
  root_node->init_presolve(*input);
  root_node->compute_reduced_model();
  place_activated(root_node->id, root_node->activate());
  // Nothing waits if activation has closed the root, so there is no node to split.
  if (waiting_count() == 0) return false;
  const size_t id = select_waiting_node_to_branch();
  const std::shared_ptr<mip_node> node = find(id);
  if (id == no_index || !node) return false;
  zr::zr_vector<size_t> children;
  if (!node->select_var_to_branch(children)) return false;
  node->update_var_msg();
  activate_nodes(children);
  for (size_t child : children)
    if (child != no_index && find(child)) place_activated(child, find(child)->activate());
  return true;
}

// Holds tree_lock for the whole build, even while waiting for the split and reduction threads, so
// code running on those threads must not take it. Leaving the loop early, through the stop flag,
// the time limit or a finished root worker, still counts as built, and the nodes made so far are
// used.
bool mip_tree::build_init_nodes() {
  std::lock_guard<std::mutex> guard(tree_lock);
  tree_timer.start();
  bool root_alone = false;
  if (!build_root_node(root_alone) || !root_node) {
    if (!root_alone) ZR_LOG(error, ulmo, "Unable to build root node for MIP tree");
    tree_built.store(false);
    return false;
  }
  // 7 workers aim at 3 waiting nodes, 127 at 63 and 128 at 32. A single worker gives a target of
  // 0, which ends the loop at once.
  const size_t target_node_count = worker_count >= 128 ? worker_count / 4 : worker_count / 2;
  while (true) {
    if (scheduler->is_root_worker_done() || scheduler->stop_flag.load()) break;
    if (!(time_limit > scheduler->get_elapsed_sec() + scheduler->time_reserve)) break;
    const size_t waiting = waiting_count();
    if (waiting == 0 || waiting >= target_node_count) break;
    zr::zr_vector<size_t> selected;
    while (true) {
      if (worker_count <= 2 * selected.size()) break;
      const size_t id = select_waiting_node_to_branch();
      if (id != no_index) selected.push_back(id);
      const size_t left = waiting_count();
      // Each chosen node leaves the set and can bring back two children. With a target of 8 and 6
      // nodes waiting, one pick forecasts 5 + 2 = 7 and a second 4 + 4 = 8, which ends the
      // selection.
      if (left == 0 || left + 2 * selected.size() >= target_node_count) break;
    }
    {
      std::lock_guard<std::mutex> g(new_nodes_lock);
      // place_new_children handles every id in this list, so those of the previous pass have to go
      // first.
      new_node_ids.clear();
    }
    partition_nodes(selected);
    place_new_children();
  }
  tree_timer.stop();
  ZR_LOG(notice, ulmo, "PMIP build tree : total nodes = %d;  duration = %s  %s", static_cast<int>(target_node_count),
         zr::events::timer::get_flex(tree_timer.elapsed()),
         root_node->get_status() == node_status::end ? "{root is end}" : "");
  ZR_LOG(notice, ulmo, "%s [MIP tree building finished]", std::string(71, '~'));
  tree_built.store(true);
  tree_timer.start();
  return true;
}

void mip_tree::place_activated(size_t node_id, bool activated) {
  const std::shared_ptr<mip_node> node = find(node_id);
  if (!node) return;
  // A node that activation neither decided nor loaded has no key: it never enters the waiting set.
  if (!activated && node->get_status() != node_status::end) node->deal_unresolved();
  // For a node that has ended this call files the id in end_nodes and queues nothing.
  insert_waiting_nodes(node_id);
}

void mip_tree::place_new_children() {
  zr::zr_vector<size_t> ids;
  {
    std::lock_guard<std::mutex> g(new_nodes_lock);
    // Working on a copy lets activation run without holding new_nodes_lock.
    ids = new_node_ids;
  }
  for (size_t id : ids) {
    if (id == no_index) continue;
    const std::shared_ptr<mip_node> child = find(id);
    if (child) place_activated(id, child->activate());
  }
}

// Creates all threads, starts them and returns only after they have ended, so callers can use the
// results straight away. Names join prefix and node id; a split thread starts reduction threads in
// its turn, and the different prefix keeps their names from clashing with those of the splits.
void mip_tree::run_threads(const char* prefix, const zr::zr_vector<size_t>& ids, void (*work)(mip_tree*, size_t)) {
  if (ids.empty()) return;
  zr::threads::i_thread_manager* tm = thread_service();
  std::vector<std::string> names;
  names.reserve(ids.size());
  // Each thread holds the scheduler, which owns the tree and the nodes, for as long as it runs.
  const std::shared_ptr<pm_scheduler> owner = scheduler->shared_from_this();
  for (size_t id : ids) {
    const std::string name = std::string(prefix) + std::to_string(id);
    if (tm == nullptr) {
      work(this, id);  // no thread service: the pass runs on this thread
      continue;
    }
    mip_tree* tree = this;
    if (tm->create_thread(name, false, [owner, tree, work, id]() { work(tree, id); }) != nullptr)
      names.push_back(name);
  }
  for (const std::string& name : names) {
    tm->start_thread(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (const std::string& name : names) tm->waiting_thread_end(name, false);
}

// Splits one node and has its children reduced before publishing their ids. After a stop, a
// missing node or a failed split it publishes none.
void mip_tree::split_work(mip_tree* tree, size_t node_id) {
  pm_scheduler* s = tree->scheduler;
  if (s->stop_flag.load()) {
    ZR_LOG(info, ulmo, "partition_nodes thread: scheduler is terminated, skip branching for node[id=%zd]", node_id);
    return;
  }
  if (node_id == no_index) return;
  const std::shared_ptr<mip_node> node = tree->find(node_id);
  if (!node) return;
  zr::zr_vector<size_t> children;
  if (!node->select_var_to_branch(children)) return;
  tree->activate_nodes(children);
  // Split threads of one pass append to the same list, so the lock covers just the appending and
  // not the slow work before it.
  std::lock_guard<std::mutex> g(tree->new_nodes_lock);
  for (size_t child : children) tree->new_node_ids.push_back(child);
}

void mip_tree::activation_work(mip_tree* tree, size_t node_id) {
  if (tree->scheduler->stop_flag.load()) {
    ZR_LOG(info, ulmo, "Activate nodes thread: scheduler is terminated, skip presolve for node[id=%zd]", node_id);
    return;
  }
  if (node_id == no_index) return;
  const std::shared_ptr<mip_node> node = tree->find(node_id);
  // Only the reduction happens on this thread; activating and queueing follow later on the thread
  // that drives the pass.
  if (node) node->compute_reduced_model();
}

void mip_tree::partition_nodes(const zr::zr_vector<size_t>& ids) {
  if (ids.empty()) return;
  run_threads("pmip_split_node_", ids, &mip_tree::split_work);
  for (size_t id : ids) {
    if (id == no_index) continue;
    const std::shared_ptr<mip_node> node = find(id);
    // Done after all splits of the pass have ended, so no split ranks its columns by counts that
    // another one has just lowered here.
    if (node) node->update_var_msg();
  }
}

void mip_tree::activate_nodes(const zr::zr_vector<size_t>& ids) {
  if (scheduler->stop_flag.load()) {
    ZR_LOG(info, ulmo, "Activate nodes: scheduler is terminated, skip spawning <%zd> presolve tasks", ids.size());
    return;
  }
  run_threads("pmip_activated_node_", ids, &mip_tree::activation_work);
}

// Gives a worker its next node, or no_index when the root has ended, the root worker is done, time
// is short or nothing can be split. tree_lock is held from the choice until the node is marked
// running, so two workers cannot get the same one; splits made on the way run under it too.
size_t mip_tree::get_node_id_to_run() {
  std::lock_guard<std::mutex> guard(tree_lock);
  if ((root_node && root_node->get_status() == node_status::end) || scheduler->is_root_worker_done()) return no_index;
  if (scheduler->get_elapsed_sec() + scheduler->time_reserve > time_limit) return no_index;
  while (waiting_count() == 0) {
    if (running_count() == 0) return no_index;
    const size_t idle = scheduler->get_idle_worker_count();
    zr::zr_vector<size_t> selected;
    // A split can feed two workers: 5 idle ones select 3 running nodes, if there are that many,
    // because 4 < 5 still admits the third.
    while (running_count() > 0 && 2 * selected.size() < idle) {
      const size_t id = select_running_node_to_branch();
      if (id != no_index && find(id)) selected.push_back(id);
    }
    // Without an idle worker nothing is selected, and nothing would change by repeating.
    if (selected.empty()) return no_index;
    ZR_LOG(info, ulmo,
           "{Dynam split}    Partition <%zd> nodes, remaining <%zd> nodes in running;  inform workers = %zd;  idle "
           "workers = %zd",
           selected.size(), running_count(), informing_workers.load(), idle);
    {
      std::lock_guard<std::mutex> g(new_nodes_lock);
      new_node_ids.clear();
    }
    partition_nodes(selected);
    place_new_children();
  }
  size_t id = no_index;
  {
    std::lock_guard<std::mutex> g(sets_lock);
    if (!waiting_nodes.empty()) id = waiting_nodes.begin()->node_id;
  }
  // Placed after the block because change_node_status locks sets_lock itself; it ignores no_index.
  change_node_status(id, node_status::running);
  return id;
}

}  // namespace zr::ulmo::pmip
