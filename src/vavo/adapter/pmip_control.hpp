#pragma once
// The parallel MIP controller as the VAVO adapter drives it. The parallel MIP sits above VAVO (it
// drives solver instances of its own), so the family factory hands the adapter a maker of it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/result_status.hpp"
#include "model/lp_model.hpp"

namespace zr::ulmo::pmip {

// Limits of one run, clamped by the controller and copied by value into the scheduler and the tree.
struct work_desc {
  uint32_t thread_count = 8;  // workers with the root worker; 0: one per CPU core
  double time_limit = 600.0;  // seconds, the whole run
  double mip_rel_gap = 1e-6;
  double mip_abs_gap = 1e-6;
  double gap_threshold = 0.0;  // fraction 0..1: MIP gap below which anti-stalling counting starts
  uint64_t node_limit = 10000000;
  uint64_t iteration_limit = 1000000000;      // LP-iteration stall limit of the workers' solvers
  uint64_t total_iter_limit = 100000000000;   // carried to the workers' callback data
  uint64_t log_iter_limit = 1000000000;       // stall limit counted in MIP log callbacks
  bool gap_best_use = false;                  // a node result may end the run by the gap-best rule
};

}  // namespace zr::ulmo::pmip

namespace linhg {

class pmip_control {
 public:
  virtual ~pmip_control() = default;
  virtual bool init(const zr::ulmo::pmip::work_desc& desc) = 0;
  virtual bool set_model(const std::shared_ptr<zr::lp::lp_model>& model) = 0;
  // The branch and bound: the best point and its solution information end up in the model given.
  virtual zr::result_status optimize() = 0;
  virtual size_t get_mip_node_count() const = 0;
  virtual size_t get_best_mip_node_id() const = 0;
  // A run without a point because each point it found breaks the model as given.
  virtual bool point_refused() const = 0;
  // A run without a point that says only that no point lies below the objective bound.
  virtual bool bound_reached() const = 0;
};

using pmip_control_maker = std::shared_ptr<pmip_control> (*)();

// The run limits as the vavo parameters give them, in the order the controller takes them.
zr::ulmo::pmip::work_desc pmip_work_desc();

}  // namespace linhg
