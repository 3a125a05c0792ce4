#pragma once
// The implementation of the DIZO family: one wrapper, presolve in app_main, never a postsolve.
#include "framework/algorithm_general.hpp"
#include "presolve/dizo_wrapper.hpp"

namespace ppl {

class dizo_algorithm_impl final : public zr::algorithm_general {
 public:
  dizo_algorithm_impl() : zr::algorithm_general("DIZO") {}
  static const char* get_name() { return "DIZO"; }
  bool init() override;
  int app_main() override;
  void destroy() override;
  const char* get_full_name() override { return "Vuvoduze Rezave Dod-Izivur"; }
  const char* get_lib_version() override { return "3.0.0"; }
  const char* get_copyright() override { return "DIZO presolve library, plivex developers"; }

  dizo_wrapper wrapper;
};

}  // namespace ppl
