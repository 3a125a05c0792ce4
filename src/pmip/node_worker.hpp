#pragma once
// A worker that solves one node at a time: the node's presolved model with an objective cut from
// the best known objective, then hands the result to the scheduler and asks for the next node.
#include <atomic>

#include "pmip/base_worker.hpp"

namespace zr::ulmo::pmip {

class node_worker final : public base_worker {
 public:
  explicit node_worker(std::unique_ptr<node_solver> node_solver) : base_worker(std::move(node_solver)) {}

  bool init(unsigned id, pm_scheduler* owner) override;
  void set_node(size_t id) override;
  void run() override;
  void set_phase2() override { phase2.store(true); }
  bool is_node_worker() const override { return true; }
  void end_running() override;

  void setup_callback();
  void setup_parameter();
  void object_cut();
  void deal_result();
  // The node interrupt test of the solver callback.
  bool interrupt_test(bool force);

  std::atomic<bool> end_requested{false};
  std::atomic<bool> phase2{false};
  std::atomic<bool> stopped_by_limit{false};
  std::atomic<bool> pruned_by_bound{false};

 private:
  // Loads the assigned node's presolved model into `model`; false (one error line) when it cannot.
  bool load_node();
  // Asks the scheduler for work until it answers or the worker is terminated.
  void ask_for_work();
};

}  // namespace zr::ulmo::pmip
