/*
 * Follows one solve through the solver's callbacks and decides when to ask for it to stop. The
 * callback_pack arrives as user_data and carries the limits, the handlers and the running state:
 * best objective, best bound, stall counts and last gap. A callback first records better values
 * and polls interrupt_test, then updates the stall counts and checks the deadline. A limit that is
 * passed stops nothing by itself: interrupt_test(true) is asked, and its answer goes back to the
 * solver.
 */
#include "vavo/adapter/vavo_callback.hpp"

#include <cmath>

#include "core/base_time.hpp"
#include "core/log.hpp"

namespace linhg {

namespace {

constexpr double kGapTol = 1e-6;

// False for NaN as well as for both infinities, since a comparison with NaN fails.
bool is_finite(double v) { return std::fabs(v) <= std::numeric_limits<double>::max(); }

// One stall step: adds step to count unless the gap test asks for a reset or leaves it alone.
void count_stall(const callback_pack& pack, double gap, int64_t step, int64_t& count, double& last_gap) {
  // A gap threshold of about zero turns the gap test off, so every step counts as stalled.
  if (std::fabs(pack.gap_threshold) <= kGapTol) {
    count += step;
    return;
  }
  // A gap outside the open range (0, gap_threshold), or NaN, leaves both count and last_gap as
  // they were.
  if (!(gap > 0 && gap < pack.gap_threshold)) return;
  // With threshold 0.05, last_gap 0 and gap 0.03, the count goes to 0; a second call with gap 0.03
  // and step 40 makes it 40.
  if (std::fabs(gap - last_gap) <= kGapTol)
    count += step;
  else
    count = 0;
  last_gap = gap;
}

}  // namespace

callback_pack::~callback_pack() {
  best_objective_notifier = nullptr;
  improving_notifier = nullptr;
  interrupt_test = nullptr;
}

std::string callback_pack::node_text() const {
  return zr::ssb("worker_%d^node[id=%zd]", worker_id, static_cast<size_t>(node_id)).c_str();
}

// Smaller objectives and larger bounds are better. The result tells only whether the bound rose: a
// better objective alone is stored and notified, yet returns false.
bool callback_pack::update_solution(double objective, double dual_bound) {
  if (is_finite(objective) && objective < best_objective) {
    best_objective = objective;
    if (best_objective_notifier) best_objective_notifier(objective);
  }
  if (is_finite(dual_bound) && dual_bound > best_dual_bound) {
    best_dual_bound = dual_bound;
    return true;
  }
  return false;
}

void vavo_node_callback(int callback_type, const std::string& message, const vavo::HgCallbackOutput* output,
                        vavo::HgCallbackInput* input, void* user_data) {
  if (input == nullptr || output == nullptr) return;
  auto* pack = static_cast<callback_pack*>(user_data);
  // Without a complete pack nothing could stop the solve later, so it is asked to stop here.
  if (pack == nullptr || !pack->interrupt_test || !pack->improving_notifier || !pack->best_objective_notifier) {
    ZR_LOG(error, vavo, "Init callback node error for %s: callback pack is invalid! Message: <%s>",
           pack != nullptr ? pack->node_text() : std::string("worker_?^node[none]"), message);
    input->interrupt_requested = true;
    return;
  }
  // This also skips the improving-solution notice and the deadline check.
  if (!pack->use_interrupt) return;

  switch (callback_type) {
    case vavo::kCallbackSimplexInterrupt:
    case vavo::kCallbackIpmInterrupt:
    case vavo::kCallbackMipLogging:
    case vavo::kCallbackMipInterrupt:
    case vavo::kCallbackPresolveInterrupt:
      // Once an interrupt is requested, or when node_id is the largest uint64_t value, the
      // objective and bound are not taken over.
      if ((callback_type == vavo::kCallbackMipLogging || callback_type == vavo::kCallbackMipInterrupt) &&
          !input->interrupt_requested && pack->node_id != std::numeric_limits<uint64_t>::max()) {
        const double obj = output->objective_function_value;
        if (is_finite(obj) && obj < pack->best_objective) {
          pack->best_objective = obj;
          pack->best_objective_notifier(obj);
        }
        const double bound = output->mip_dual_bound;
        if (is_finite(bound) && bound > pack->best_dual_bound) pack->best_dual_bound = bound;
      }
      input->interrupt_requested = pack->interrupt_test(false);
      break;
    case vavo::kCallbackMipImprovingSolution:
      pack->improving_notifier(output->objective_function_value);
      break;
    default: break;
  }

  const int64_t iterations = std::max<int64_t>(0, output->mip_lp_iteration_count);
  const int64_t delta = iterations - pack->last_iteration_count;
  bool iteration_reason = false;
  if (output->mip_lp_iteration_count > 0 && pack->iteration_limit != 0 && delta > 0) {
    count_stall(*pack, output->mip_gap, delta, pack->iteration_stall_count, pack->last_gap);
    // The limit is unsigned; capping it at INT64_MAX keeps the cast from turning negative and
    // tripping at once. The comparison is strict, so a limit of 100 trips at 101.
    if (pack->iteration_stall_count > static_cast<int64_t>(std::min<uint64_t>(pack->iteration_limit, INT64_MAX))) {
      iteration_reason = true;
      ZR_LOG(warning, vavo, "VAVO callback{0} for %s: local_iterations = %zd, iter_count = %zd", pack->node_text(),
             static_cast<size_t>(delta), static_cast<size_t>(pack->iteration_stall_count));
    }
    pack->last_iteration_count = iterations;
  }
  bool log_reason = false;
  // Each logging callback counts as one step, and a limit of 0 turns this test off.
  if (callback_type == vavo::kCallbackMipLogging && pack->log_iteration_limit != 0) {
    count_stall(*pack, output->mip_gap, 1, pack->log_stall_count, pack->last_gap);
    log_reason = pack->log_stall_count > static_cast<int64_t>(std::min<uint64_t>(pack->log_iteration_limit, INT64_MAX));
  }
  const double now = zr::get_system_time_sec();
  // The deadline is a point in time on the system clock, not a duration.
  const bool time_reason = now > pack->deadline;
  if (!iteration_reason && !log_reason && !time_reason) return;

  // Replaces any answer the polling call gave above.
  input->interrupt_requested = pack->interrupt_test(true);
  std::string reason;
  // The text gives one reason, time before iterations before log lines, while the flags in the
  // message show all that apply.
  if (time_reason)
    reason = zr::ssb("%f < %f (sec)", pack->deadline, now).c_str();
  else if (iteration_reason)
    reason = zr::ssb("%zu < %zu", static_cast<size_t>(pack->iteration_limit),
                     static_cast<size_t>(pack->iteration_stall_count)).c_str();
  else if (log_reason)
    reason = zr::ssb("%zu < %zu", static_cast<size_t>(pack->log_iteration_limit),
                     static_cast<size_t>(pack->log_stall_count)).c_str();
  else  // the form a total-iteration reason takes; total_iteration_limit is carried, not tested, so none is raised
    reason = zr::ssb("%zd < %zd; mip_total_lp_iter = %zd", static_cast<size_t>(pack->total_iteration_limit),
                     static_cast<size_t>(iterations), static_cast<size_t>(iterations)).c_str();
  if (reason.size() > 194) reason.resize(194);
  ZR_LOG(notice, vavo, "Interrupt by callback for %s: %s %s %s %s: %s", pack->node_text(),
         time_reason ? "<time limit>" : "", "", iteration_reason ? "<iteration limit>" : "",
         log_reason ? "<log iteration limit>" : "", reason);
  // If interrupt_test declines, the solve goes on and log stalls build up from zero again. The
  // deadline stays, so later callbacks past it ask again.
  pack->last_iteration_count = 0;
  pack->iteration_stall_count = 0;
  pack->log_stall_count = 0;
  pack->last_gap = 0;
}

}  // namespace linhg
