#pragma once
// The framework's own parameters (ids 1-28, names without prefix).
#include "framework/i_param_manager.hpp"
#include "runtime/core_param_ids.hpp"

namespace zr {

class core_param {
 public:
  static void init_map(store::i_param_manager& manager);
};

}  // namespace zr
