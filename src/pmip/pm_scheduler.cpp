/*
 * Runs a parallel branch-and-bound as a race between a root worker and a tree of nodes solved by
 * node workers. optimize creates the workers; solve starts their threads, lets another thread
 * build the first nodes, deals those out and then polls every 100 ms until the tree, the root
 * worker or a limit ends the search. Workers fetch further nodes through prepare_node_to_run,
 * under result_mutex, while nodes_mutex guards the node list. The search minimizes, so a
 * maximization model is negated for the run and restored afterwards. A scheduler object serves one
 * run.
 */
#include "pmip/pm_scheduler.hpp"

#include <chrono>
#include <thread>

#include "core/base_time.hpp"
#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/node_worker.hpp"
#include "pmip/root_worker.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_thread_manager.hpp"
#include "vavo/adapter/vavo_param.hpp"

namespace zr::ulmo::pmip {

namespace {

// solve creates the thread and later waits for it by this same name.
constexpr const char* k_init_nodes_thread = "pmip_init_nodes_thread";

// May give null when no global root exists; solve checks this once before the helpers that use the
// service without a test.
zr::threads::i_thread_manager* thread_service() {
  zr::global_root* root = zr::global_root::s_instance;
  return root != nullptr ? root->thread_manager() : nullptr;
}

void pause_100ms() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

const char* yes_no(bool v) { return v ? "true" : "false"; }

// Gives the caller's model its sense back on every way out of optimize, exceptions included.
struct sense_guard {
  pm_scheduler& s;
  ~sense_guard() { s.restore_objective_sense(); }
};

}  // namespace

pm_scheduler::pm_scheduler() = default;

pm_scheduler::~pm_scheduler() {
  restore_objective_sense();
  // The list is emptied before the nodes die: a dying node looks its children up in it.
  std::vector<std::shared_ptr<mip_node>> doomed;
  {
    // The lock covers only the swap: find_node takes the same non-recursive mutex, so destroying
    // nodes under it would deadlock when one looks up its children.
    std::lock_guard<std::mutex> guard(nodes_mutex);
    doomed.swap(nodes);
  }
  tree.root_node.reset();
  doomed.clear();
  var_branch_in_solved.clear();
  workers.clear();
  root.reset();
}

// The worker list is left alone, so calling init again does not make a scheduler that has run
// ready for another optimize.
bool pm_scheduler::init(const work_desc& d) {
  desc = d;
  tree.init(this, desc);
  stop_flag.store(false);
  root.reset();
  global_incumbent_found.store(false);
  run_timer.reset();
  clock_start.store(0);
  clock_stop.store(0);
  clock_running.store(false);
  open_infeasible_or_unbounded = false;
  open_bound_reached = false;
  point_refused = false;
  if (zr::global_root* groot = zr::global_root::s_instance)
    if (zr::store::i_param_manager* pm = groot->param_manager();
        pm != nullptr && pm->is_value_exist(linhg::pid::objective_bound, zr::store::value_type::double_t)) {
      const double bound = pm->get_double(linhg::pid::objective_bound);
      // Huge values stand for no bound: 1e300 or more becomes plus infinity here, and a target of
      // -1e300 or less becomes minus infinity below.
      objective_bound = bound >= 1e300 ? c_inf : bound;
      const double target = pm->get_double(linhg::pid::objective_target);
      objective_target = target <= -1e300 ? -c_inf : target;
      point_tolerance = pm->get_double(linhg::pid::mip_feasibility_tolerance);
      integral_point = !pm->get_bool(linhg::pid::solve_relaxation);
    }
  const std::string text =
      zr::ssb("Parallel MIP thread count = %d; common time limit = %.3f (sec); MIP node limit = %zd; simplex iteration "
              "limit = %zd; rel_gap = %g; abs_gap = %g, gap_threshold = %f",
              static_cast<int>(desc.thread_count), desc.time_limit, static_cast<size_t>(desc.node_limit),
              static_cast<size_t>(desc.iteration_limit), desc.mip_rel_gap, desc.mip_abs_gap, desc.gap_threshold)
          .c_str();
  ZR_LOG(notice, ulmo, " PMIP scheduler : %s", text);
  return true;
}

bool pm_scheduler::set_model(const std::shared_ptr<zr::lp::lp_model>& model) {
  // Cleared first, so a null model leaves optimize refused even if an earlier model had been
  // accepted.
  model_ready = false;
  if (!model) {
    ZR_LOG(error, ulmo, "Original LP model for PMIP is empty!");
    return false;
  }
  // A model from an earlier call gets its sense back before the pointer to it is replaced.
  restore_objective_sense();
  input_model = model;
  // The incumbents are compared by minimum, so maximizing 3x is searched as minimizing -3x.
  if (input_model->get_maximization()) {
    objective_inverted = true;
    input_model->invert_objective_function();
    model_negated = true;
    ZR_LOG(info, ulmo, "Objective function in LP model was inverted (-1). New obj_sense = %s", "min");
  }
  // Copied after the inversion, so the search keeps its minimizing model whatever happens later to
  // the caller's.
  search_model = std::make_shared<const zr::lp::lp_model>(*input_model);
  model_ready = true;
  return true;
}

// The model_negated flag makes repeated calls harmless; the guard, set_model and the destructor
// all come here, and a second inversion would negate the caller's model again.
void pm_scheduler::restore_objective_sense() {
  if (!model_negated || !input_model) return;
  input_model->invert_objective_function();
  model_negated = false;
}

zr::result_status pm_scheduler::optimize() {
  sense_guard guard{*this};
  if (!model_ready) {
    ZR_LOG(error, ulmo, "PMIP scheduler has no model to solve: optimize is refused.");
    return zr::result_status::error;
  }
  // Workers, threads and nodes belong to one run.
  if (!workers.empty()) {
    ZR_LOG(error, ulmo, "PMIP scheduler has run already: a second optimize is refused.");
    return zr::result_status::error;
  }
  create_worker_list();
  return solve();
}

// A factory that returns null falls back to VAVO, just as an empty one does.
std::unique_ptr<node_solver> pm_scheduler::make_solver() const {
  std::unique_ptr<node_solver> made = solver_factory ? solver_factory() : nullptr;
  return made ? std::move(made) : make_vavo_node_solver();
}

// The position in the list equals the worker id, which get_worker and prepare_node_to_run index
// by. With 4 threads the root worker is 0 and the node workers are 1 to 3. The incumbents start at
// infinity, meaning no point is known.
void pm_scheduler::create_worker_list() {
  root_incumbent_obj.store(c_inf);
  node_incumbent_obj.store(c_inf);
  best_obj_value_all_nodes.store(c_inf);
  root = std::make_shared<root_worker>(make_solver());
  root->init(0, this);
  workers.push_back(root);
  for (uint32_t id = 1; id < desc.thread_count; id++) {
    auto worker = std::make_shared<node_worker>(make_solver());
    worker->init(id, this);
    workers.push_back(worker);
  }
}

// The clock counts microseconds: a difference of 2500000 gives 2.5. Before the start both stamps
// are zero, and after the stop the result stays fixed.
double pm_scheduler::get_elapsed_sec() const {
  if (clock_running.load()) return static_cast<double>(zr::get_system_time() - clock_start.load()) / 1e6;
  return static_cast<double>(clock_stop.load() - clock_start.load()) / 1e6;
}

// The returned shared_ptr keeps the node alive after the lock is released. Null comes back for
// no_index, an id past the end and a slot whose node is still being built.
std::shared_ptr<mip_node> pm_scheduler::find_node(size_t id) const {
  if (id == no_index) return nullptr;
  std::lock_guard<std::mutex> guard(nodes_mutex);
  return id < nodes.size() ? nodes[id] : nullptr;
}

std::shared_ptr<mip_node> pm_scheduler::create_new_mip_node() {
  size_t id = 0;
  {
    std::lock_guard<std::mutex> guard(nodes_mutex);
    id = nodes.size();
    nodes.emplace_back();  // the slot is the id; it reads as no node until the node is in it
  }
  // Built outside the lock: the node makes a solver instance of its own.
  auto node = std::make_shared<mip_node>(id, this);
  std::lock_guard<std::mutex> guard(nodes_mutex);
  // Stored by index, since other threads may have grown the vector and moved its elements between
  // the two locks.
  nodes[id] = node;
  return node;
}

base_worker* pm_scheduler::get_worker(unsigned id) {
  if (id < workers.size()) return workers[id].get();
  ZR_LOG(error, ulmo, "Error in getting worker: worker number is invalid (%d)", static_cast<int>(id));
  return nullptr;
}

void pm_scheduler::terminate_worker() {
  for (const auto& w : workers)
    if (w) w->do_terminate();
  ZR_LOG(info, ulmo, "All PMIP workers (count = %zd) are finished --> PMIP Scheduler was terminated", workers.size());
}

void pm_scheduler::terminate_node_workers() {
  size_t count = 0;
  // Starts at 1 to pass over the root worker, which goes on searching alone.
  for (size_t id = 1; id < workers.size(); id++)
    if (workers[id]) {
      workers[id]->do_terminate();
      count++;
    }
  ZR_LOG(info, ulmo, "Node-worker termination dispatched (count = %zd; root_worker kept alive)", count);
}

size_t pm_scheduler::get_idle_worker_count() const {
  size_t idle = 0;
  for (const auto& w : workers)
    if (w && w->is_node_worker() && !w->busy.load()) idle++;
  return idle;
}

// An idle flag counts as finished, which is why solve marks the root busy before its thread starts
// and a failed thread creation marks it idle.
bool pm_scheduler::is_root_worker_done() const { return !root || !root->busy.load(); }

// Once found, the answer is remembered until the next init, and later calls skip the comparisons.
bool pm_scheduler::have_global_incumbent() {
  if (global_incumbent_found.load()) return true;
  const bool found = tree.is_feasible() || root_incumbent_obj.load() <= c_max_finite ||
                     node_incumbent_obj.load() <= c_max_finite;
  if (found) global_incumbent_found.store(true);
  return found;
}

// The smallest value wins under minimization: 12 from the nodes, 10 from the root and 11 from the
// tree give 10.
double pm_scheduler::get_incumbent() const {
  return std::min({node_incumbent_obj.load(), root_incumbent_obj.load(), tree.get_best_obj_value()});
}

// False means ask again, because informing_workers is not zero. True only means the request was
// dealt with, with or without a node. Holding result_mutex keeps two workers from choosing a node
// at the same time.
bool pm_scheduler::prepare_node_to_run(unsigned worker_id) {
  std::lock_guard<std::mutex> guard(result_mutex);
  if (tree.informing_workers.load() != 0) return false;
  // Work is handed out only while the root worker still runs and more than time_reserve seconds
  // remain.
  if (!tree.is_root_branched() && !is_root_worker_done() && desc.time_limit > get_elapsed_sec() + time_reserve) {
    const size_t id = tree.get_node_id_to_run();
    const std::shared_ptr<mip_node> node = find_node(id);
    base_worker* w = worker_id < workers.size() ? workers[worker_id].get() : nullptr;
    if (node && w != nullptr && w->is_node_worker()) {
      w->set_node(id);
      node->set_worker(w);
      w->set_busy();
    }
  }
  return true;
}

void pm_scheduler::start_worker_threads(std::vector<std::string>& names) {
  zr::threads::i_thread_manager* tm = thread_service();
  const std::shared_ptr<pm_scheduler> self = shared_from_this();
  std::vector<std::string> created;
  for (const auto& w : workers) {
    const std::string name = "pmip_worker_" + std::to_string(w->worker_id);
    // The thread holds its worker and the scheduler (which owns the tree and the nodes) while it runs.
    std::shared_ptr<base_worker> held = w;
    // Only threads that were created enter the list, so end_threads does not wait for one that
    // never existed.
    if (tm->create_thread(name, false, [self, held]() { held->run(); }) != nullptr)
      created.push_back(name);
    else if (w == root)
      root->set_idle();  // a root worker that never runs is done
  }
  for (const std::string& name : created) {
    tm->start_thread(name);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  names = created;
}

// Ends on the first of three events: the root worker finishes, the time limit passes or the user
// stops the run.
void pm_scheduler::wait_for_root(const char* why) {
  ZR_LOG(info, ulmo, "PMIP tree stopped (%s): the root worker goes on until it ends or the time limit.", why);
  while (!is_root_worker_done() && get_elapsed_sec() < desc.time_limit && !user_termination.load()) pause_100ms();
}

// The deadline is a point on the run clock shared by all the threads: if the first uses up the
// whole wait, the others are checked without further waiting. The clock must still be running, or
// the elapsed time would stand still and a hung thread would hold this loop forever.
void pm_scheduler::end_threads(const std::vector<std::string>& names, double deadline) {
  zr::threads::i_thread_manager* tm = thread_service();
  for (const std::string& name : names) {
    zr::threads::qthread* record = tm->get_thread_by_name(name, true);
    while (record != nullptr && record->running.load() && get_elapsed_sec() < deadline) pause_100ms();
    if (record != nullptr && record->running.load()) {
      ZR_LOG(warning, ulmo,
             "PMIP thread <%s> did not stop within %.1f s after the end of the search (wedged in its engine): it is "
             "detached to keep the time limit, and what it uses is left to it",
             name, end_wait_sec);
      // Marked before the thread is detached, so that a worker which comes out of its solve late
      // does not deliver a result to a finished search.
      for (const auto& w : workers)
        if (w && name == "pmip_worker_" + std::to_string(w->worker_id)) w->abandoned.store(true);
      threads_abandoned.store(true);
      tm->abandon_thread(name);
      continue;
    }
    tm->waiting_thread_end(name, false);
  }
}

zr::result_status pm_scheduler::solve() {
  ZR_LOG(info, ulmo, "---------------------------------------------------------- [PMIP solving start] ----- {threads = %d}",
         static_cast<int>(desc.thread_count));
  zr::threads::i_thread_manager* tm = thread_service();
  if (tm == nullptr) {
    ZR_LOG(error, ulmo, "PMIP scheduler has no thread service: the run cannot start its workers.");
    return zr::result_status::error;
  }
  run_timer.start();
  // The start stamp is written before the running flag, so a thread that sees the flag set does
  // not measure from zero.
  clock_start.store(zr::get_system_time());
  clock_running.store(true);
  // Busy before its thread runs: the loops below must not take a root that has not started for done.
  if (root) root->set_busy();
  std::vector<std::string> names;
  start_worker_threads(names);

  // Shared with the build thread, which may still write it after this loop has given up on the
  // tree.
  auto init_nodes_ok = std::make_shared<std::atomic<bool>>(true);
  const std::shared_ptr<pm_scheduler> self = shared_from_this();
  const bool init_thread = tm->create_thread(k_init_nodes_thread, true, [self, init_nodes_ok]() {
    init_nodes_ok->store(self->tree.build_init_nodes());
  }) != nullptr;
  // Without the thread nothing would set tree_built; the false result takes the loop below out at
  // its first pass.
  if (!init_thread) init_nodes_ok->store(false);

  bool stopped = false;
  while (!tree.tree_built.load()) {
    pause_100ms();
    const double elapsed = get_elapsed_sec();
    const bool time_over = elapsed + time_reserve >= desc.time_limit;
    const bool root_done = is_root_worker_done();
    if (time_over || !init_nodes_ok->load() || root_done) {
      ZR_LOG(info, ulmo,
             "PMIP terminate (init loop at building tree): global time (%.3f sec) more than time_limit (%.3f sec); "
             "timer_r = %s, tree build result = %s; root done = %s",
             elapsed, desc.time_limit, yes_no(time_over), yes_no(init_nodes_ok->load()), yes_no(root_done));
      stop_flag.store(true);
      // A tree given up without a verdict (too little time for it, or a build that decided nothing)
      // leaves the answer to the root worker: it is stopped by its own limits, not by the tree's end.
      // A root that its node presolve closed as infeasible proves nothing while the root worker runs: that
      // presolve makes none of the checks the root worker's solve makes of a presolved verdict, and called
      // a MIP of 1e12 terms infeasible whose optimum is 6.5 (20 whenever the root worker was slower than
      // the tree's build).
      const bool tree_decided = tree.root_node && tree.root_node->get_status() == node_status::end &&
                                !tree.root_node->is_unresolved() &&
                                tree.root_node->get_result_status() != zr::result_status::unsat;
      // Node workers are ended here but the root worker keeps its chance to answer. When the tree
      // has a usable verdict, or the root is already done, all the workers are ended at once.
      if (!root_done && !tree_decided) {
        terminate_node_workers();
        wait_for_root(time_over ? "no time for the tree" : "tree build failed");
      }
      terminate_worker();
      stopped = true;
      break;
    }
  }

  if (!stopped) {
    const double elapsed = get_elapsed_sec();
    zr::zr_vector<size_t> ids;
    // The tests run in this order so that initial nodes are taken from the tree only if there is
    // still time and need to run them.
    if (!is_root_worker_done() && !stop_flag.load() && elapsed + time_reserve < desc.time_limit &&
        tree.get_init_nodes_to_run(ids)) {
      size_t w = 1;
      // Worker w takes entry w - 1, because worker 0 is the root. With 4 threads and two ids,
      // workers 1 and 2 get nodes and worker 3 goes to phase 2 to ask for its own.
      for (; w < desc.thread_count && w <= ids.size(); w++) {
        base_worker* worker = workers[w].get();
        const std::shared_ptr<mip_node> node = find_node(ids[w - 1]);
        if (worker != nullptr && worker->is_node_worker() && node) {
          worker->set_node(ids[w - 1]);
          node->set_worker(worker);
          // Busy comes last: the worker's thread polls that flag and loads its node as soon as it
          // is set.
          worker->set_busy();
        }
      }
      for (; w < desc.thread_count; w++) workers[w]->set_phase2();
    }
    int streak = 0;
    bool soft_done = false;
    while (!stop_flag.load()) {
      pause_100ms();
      bool limit_hit = false;
      const size_t m = max_processed_node_id.load();
      // Compares the highest finished node id, not a count: with a limit of 100 the search goes on
      // until node 101 or a later one has reported.
      if (m > desc.node_limit) {
        ZR_LOG(info, ulmo, "Completed MIP node (%zd) is greater than MIP node limit (%zd): scheduler will be terminated.",
               m, static_cast<size_t>(desc.node_limit));
        limit_hit = true;
      } else if (user_termination.load()) {
        ZR_LOG(info, ulmo, "Completed MIP tree (node count = %zd) by user: scheduler will be terminated.", m);
        limit_hit = true;
      }
      const double now = get_elapsed_sec();
      const bool time_over = now >= desc.time_limit;
      const bool branched = tree.is_root_branched();
      const bool exhausted = tree.is_tree_exhausted();
      const bool root_done = is_root_worker_done();
      const bool stop = time_over || limit_hit;
      bool hard = false;
      bool soft = false;
      // An exhausted tree does not stop a root worker that is still running. The third exhausted
      // poll in a row triggers the soft stop, which ends only the node workers; one poll that
      // finds the tree open again resets the streak.
      if (exhausted) {
        streak++;
        if (stop || root_done)
          hard = true;
        else if (streak > 2 && !soft_done)
          soft = true;
      } else {
        streak = 0;
        hard = stop || root_done;
      }
      if (!hard && !soft) continue;
      ZR_LOG(info, ulmo,
             "PMIP terminate: { global time (%.3f sec) >= time limit (%.3f sec) }; timer_r = %s; root_branched = %s; "
             "tree_exhausted = %s (streak = %d); tree_solved = %s; root_done = %s; term = %s; user_term=%s, max node_id "
             "= %zd; stop mode = <%s>",
             now, desc.time_limit, yes_no(time_over), yes_no(branched), yes_no(exhausted), streak,
             yes_no(tree.is_solved()), yes_no(root_done), yes_no(limit_hit), yes_no(user_termination.load()), m,
             hard ? "hard" : "soft (keep root)");
      if (hard) {
        stop_flag.store(true);
        terminate_worker();
        break;
      }
      terminate_node_workers();
      // Lets the soft stop happen once; the loop then keeps polling until the root worker ends or
      // a limit forces the hard stop.
      soft_done = true;
    }
  }

  // One deadline for every worker thread.
  end_threads(names, get_elapsed_sec() + end_wait_sec);
  ZR_LOG(info, ulmo, "---------------------------------------------------------------------------- [PMIP solving finished]");
  tm->waiting_thread_end(k_init_nodes_thread, false);
  // The clock stops only after the threads have been dealt with, since end_threads measures its
  // deadline on it.
  run_timer.stop();
  clock_stop.store(zr::get_system_time());
  clock_running.store(false);
  // The caller's model is still in its minimizing form here; the guard in optimize restores it
  // after this returns.
  return process_result();
}

}  // namespace zr::ulmo::pmip
