#pragma once
// Records shared by the parallel MIP's controller, scheduler, tree, nodes and workers: the node
// life-cycle states, the sort key of a node and the result record of a node solve. The run limits
// (work_desc) are the VAVO adapter's, which fills them.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "framework/result_status.hpp"
#include "vavo/adapter/pmip_control.hpp"

namespace zr::ulmo::pmip {

// No node, no worker, no column, no parent; every operation taking a node id accepts it and does nothing.
inline constexpr size_t no_index = std::numeric_limits<size_t>::max();
inline constexpr double c_inf = std::numeric_limits<double>::infinity();
inline constexpr double c_max_finite = std::numeric_limits<double>::max();

enum class node_status : uint8_t { new_node = 0, waiting = 1, running = 2, branched_waiting = 3, branched_running = 4, end = 5 };

extern const char* const c_node_status_name[6];
// The name of a status; "unknown" above 5.
const char* node_status_name(node_status status);

// Sort key of a node in the tree's waiting and running sets; copied into a set on insertion.
struct set_key {
  size_t node_id = no_index;
  size_t cell_count = 0;    // nonzero cells of the presolved constraint matrix
  size_t column_count = 0;
  size_t row_count = 0;
  double cell_rate = 0.0;   // cells per second of the node's timer; 1.0 for no measured time
};

// Biggest presolved model first: cells, columns, rows descending, then the smaller id.
struct mip_node_select_waiting {
  bool operator()(const set_key& a, const set_key& b) const;
};

// Greater cell rate first, then as the waiting order.
struct mip_node_select_running {
  bool operator()(const set_key& a, const set_key& b) const;
};

// Result of one node solve; objective values in the minimisation sense of the run.
struct node_result_info {
  zr::result_status result_status = zr::result_status::unknown;
  double solving_time = 0.0;
  double solve_gap = c_inf;
  double dual_bound = -c_inf;
  size_t total_lp_iters = 0;
  size_t node_id = no_index;
  size_t worker_id = no_index;
  double obj_value = c_inf;
};

// Word of a result status code in the run's messages ("wrong_status" for codes it does not know).
const char* status_text(uint8_t code);
inline const char* status_text(zr::result_status s) { return status_text(static_cast<uint8_t>(s)); }

// A value for the result lines: an integral value as "%zd", +inf, -inf, else "%.9f" cut to 42 characters.
std::string number_text(double value);

// "worker_%zd^node[id=%zd]: obj_value = ...; { result_status = ... }" of a result record.
std::string result_info_text(const node_result_info& info);

}  // namespace zr::ulmo::pmip
