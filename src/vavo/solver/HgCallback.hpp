#pragma once
// The user callback state the simplex polls. No callback is set until the solver object can take one,
// so nothing ever interrupts a solve.
#include <cstdint>

namespace vavo {

inline constexpr int kCallbackSimplexInterrupt = 1;

struct HgCallbackOutput {
  int simplex_iteration_count = 0;
};
struct HgCallbackInput {
  bool user_interrupt = false;
};

struct HgCallback {
  bool user_callback_set = false;
  uint32_t active = 0;
  HgCallbackOutput data_out;
  HgCallbackInput data_in;
  bool callbackActive(int type) const {
    return user_callback_set && type >= 0 && type <= 10 && ((active >> type) & 1u);
  }
  void clearHgCallbackOutput() { data_out = HgCallbackOutput{}; }
  bool callbackAction(int /*type*/, const char* /*message*/) { return false; }
};

}  // namespace vavo
