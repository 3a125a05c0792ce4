#pragma once
// The formula encoder's parameter table (ids 201-221, prefix "encd.").
#include "framework/i_param_manager.hpp"

namespace zr::enc {

class encoder_param {
 public:
  static void init_map(store::i_param_manager& manager);
};

}  // namespace zr::enc
