#pragma once
// Node callback of the parallel MIP: the per-worker pack that the VAVO solver hands back on every
// interrupt check, and the callback that passes improvements on and stops stalled or late nodes.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "vavo/solver/HgCallback.hpp"

namespace linhg {

struct callback_pack {
  std::function<bool(bool)> interrupt_test;  // asked with the callback's own wish; true stops
  std::function<void(double)> improving_notifier;   // objective of an improving-solution event
  std::function<void(double)> best_objective_notifier;  // every objective that improves the node's best
  int32_t worker_id = 0;
  uint64_t node_id = std::numeric_limits<uint64_t>::max();  // all bits set: no node
  double deadline = std::numeric_limits<double>::infinity();  // seconds since program start
  uint64_t iteration_limit = 100000000000ULL;  // LP-iteration stall limit; 0 switches the test off
  uint64_t total_iteration_limit = 100000000000ULL;
  uint64_t log_iteration_limit = 0;  // MIP-logging stall limit; 0 switches the test off
  double gap_threshold = 0;      // 0: stalls always count
  int64_t last_iteration_count = 0;
  int64_t iteration_stall_count = 0;
  int64_t log_stall_count = 0;
  double last_gap = std::numeric_limits<double>::infinity();
  double best_objective = std::numeric_limits<double>::infinity();
  double best_dual_bound = -std::numeric_limits<double>::infinity();
  bool use_interrupt = true;
  bool check_global_objective = true;

  ~callback_pack();
  // Takes an objective and a dual bound as the MIP events do; true when the bound improved.
  bool update_solution(double objective, double dual_bound);
  std::string node_text() const;
};

// The callback installed by vavo_wrapper::init_callback_node; user_data is the callback_pack.
void vavo_node_callback(int callback_type, const std::string& message, const vavo::HgCallbackOutput* output,
                        vavo::HgCallbackInput* input, void* user_data);

}  // namespace linhg
