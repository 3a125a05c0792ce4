#pragma once
// DIZO as an algorithm family of the manager: presolves the LP input and offers the optimized model.
#include "framework/algorithm_base.hpp"
#include "presolve/dizo_algorithm_impl.hpp"

namespace ppl {

class dizo_algorithm final : public zr::algorithm_base {
 public:
  dizo_algorithm();
  static bool is_enable();
  static const char* get_name() { return dizo_algorithm_impl::get_name(); }
  bool is_enabled() override { return is_enable(); }
};

}  // namespace ppl
