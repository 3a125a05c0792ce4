#pragma once
// A solving thread of the parallel MIP: its own model copy, its own solver and the callback data
// through which the solver reports objectives and asks whether to stop.
#include <atomic>
#include <cstdint>
#include <memory>

#include "pmip/node_solver.hpp"
#include "pmip/pmip_types.hpp"
#include "model/lp_model.hpp"
#include "vavo/adapter/vavo_callback.hpp"

namespace zr::ulmo::pmip {

class pm_scheduler;

class base_worker {
 public:
  explicit base_worker(std::unique_ptr<node_solver> node_solver);
  virtual ~base_worker() = default;
  base_worker(const base_worker&) = delete;
  base_worker& operator=(const base_worker&) = delete;

  virtual bool init(unsigned id, pm_scheduler* owner);
  virtual void set_node(size_t) {}
  virtual void run();
  virtual void set_busy() { busy.store(true); }
  virtual void set_phase2() {}
  virtual bool is_node_worker() const { return false; }
  virtual void end_running() {}

  void set_idle() { busy.store(false); }
  void do_terminate();
  void set_precision_mode(bool exact);

  uint32_t worker_id = 0;
  std::atomic<size_t> node_id{no_index};
  std::atomic<bool> busy{false};  // a node is assigned and not finished
  pm_scheduler* scheduler = nullptr;
  zr::lp::lp_model model;
  std::unique_ptr<node_solver> solver;
  linhg::callback_pack callbacks;
  std::atomic<bool> interrupt{false};
  std::atomic<bool> terminated{false};
  // The run ended without this worker's thread: it must no longer report anything.
  std::atomic<bool> abandoned{false};
};

}  // namespace zr::ulmo::pmip
