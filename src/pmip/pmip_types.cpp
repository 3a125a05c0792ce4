/*
 * Turns statuses, values and node results into text for the run's messages, and orders node keys
 * for the tree's two sets. Both orders share one chain of tie breaks that ends at the node id, so
 * keys of different nodes do not compare equal. A result line takes its numbers from number_text
 * and its status word from the code table.
 */
#include "pmip/pmip_types.hpp"

#include <cmath>

#include "core/ssb.hpp"

namespace zr::ulmo::pmip {

// Indexed by the numeric value of node_status, so the order here must follow the enum.
const char* const c_node_status_name[6] = {"new_node", "waiting", "running", "branched_waiting", "branched_running",
                                           "end"};

const char* node_status_name(node_status status) {
  const auto v = static_cast<uint8_t>(status);
  return v < 6 ? c_node_status_name[v] : "unknown";
}

namespace {
// The order of both sets after their first test.
bool bigger_model_first(const set_key& a, const set_key& b) {
  if (a.cell_count != b.cell_count) return a.cell_count > b.cell_count;
  if (a.column_count != b.column_count) return a.column_count > b.column_count;
  if (a.row_count != b.row_count) return a.row_count > b.row_count;
  return a.node_id < b.node_id;
}
}  // namespace

bool mip_node_select_waiting::operator()(const set_key& a, const set_key& b) const {
  // The same id means the same node, whatever the sizes. To be found again, a key must still carry
  // the sizes it was inserted with, because the search descends by size before it meets the id.
  if (a.node_id == b.node_id) return false;
  return bigger_model_first(a, b);
}

bool mip_node_select_running::operator()(const set_key& a, const set_key& b) const {
  if (a.node_id == b.node_id) return false;
  // Keys never carry a NaN rate (a node's key is built with a finite one), so this stays a strict order.
  if (a.cell_rate != b.cell_rate) return a.cell_rate > b.cell_rate;
  return bigger_model_first(a, b);
}

const char* status_text(uint8_t code) { return zr::result_status_word(code); }

std::string number_text(double value) {
  constexpr double two63 = 9223372036854775808.0;
  if (value == c_inf) return "+inf";
  if (value == -c_inf) return "-inf";
  // Casting a double outside the int64_t range is undefined, and 2^63 itself no longer fits, hence
  // the open upper end. A NaN fails both tests and goes to the "%.9f" branch.
  if (value >= -two63 && value < two63) {
    const double whole = std::trunc(value);
    // The slack is absolute and works upwards from the truncated value: 1 + 2.2e-16 prints as "1",
    // while a value just below 1 truncates to 0 and prints as "1.000000000".
    if (std::fabs(value - whole) <= 4.440892098500626e-16)
      return zr::ssb("%zd", static_cast<int64_t>(whole)).c_str();
  }
  std::string text = zr::ssb("%.9f", value).c_str();
  // The cut can fall before the decimal point: 1e300 shows its first 42 digits and no longer its
  // magnitude.
  if (text.size() > 42) text.resize(42);
  return text;
}

std::string result_info_text(const node_result_info& info) {
  const std::string inner =
      zr::ssb("result_status = %d (%s); solving_time = %.3f (sec); solve_gap = %s; dual_bound = %s; total_LP_iters = %zd",
              static_cast<int>(info.result_status), status_text(info.result_status), info.solving_time,
              number_text(info.solve_gap), number_text(info.dual_bound), info.total_lp_iters)
          .c_str();
  return zr::ssb("worker_%zd^node[id=%zd]: obj_value = %s; { %s }", info.worker_id, info.node_id,
                 number_text(info.obj_value), inner)
      .c_str();
}

}  // namespace zr::ulmo::pmip
