#pragma once
// The solver manager of all eight algorithm families.
#include "factory/algorithm_manager.hpp"

namespace zr {

class base_factory : public algorithm_manager {
 public:
  bool create_algorithms() override;
};

}  // namespace zr
