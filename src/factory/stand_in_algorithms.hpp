#pragma once
// A stand-in algorithm family registers only its enable switch and does nothing when run. Every
// family has its own front end now; tests use the stand-in where they need a family that does nothing.
#include "framework/algorithm_base.hpp"
#include "framework/param_store.hpp"

namespace zr::stand_in {

class stand_in_impl final : public algorithm_general {
 public:
  using algorithm_general::algorithm_general;
  const char* get_full_name() override { return name.c_str(); }
  const char* get_lib_version() override { return "0.0"; }
  const char* get_copyright() override { return ""; }
};

class stand_in_algorithm : public algorithm_base {
 public:
  // name: "CDST" ...; prefix: "cdst" ...; enable_id: first id of the family's range.
  stand_in_algorithm(const char* name, const char* prefix, store::param enable_id);
  bool is_enabled() override;

 private:
  store::param enable_id;
};

}  // namespace zr::stand_in
