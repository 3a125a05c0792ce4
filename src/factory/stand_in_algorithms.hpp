#pragma once
// Stand-in algorithm families: each registers only its enable switch and does nothing when
// run. A family's own front end replaces its stand-in in base_factory::create_algorithms.
#include "framework/algorithm_base.hpp"
#include "framework/param_store.hpp"

namespace zr::stand_in {

// The enable switch of each family standing in: the first id of the family's table.
namespace enable_id {
inline constexpr store::param dizo = 6001;
}  // namespace enable_id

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

// clang-format off
class dizo_algorithm final : public stand_in_algorithm { public: dizo_algorithm() : stand_in_algorithm("DIZO", "dizo", enable_id::dizo) {} };
// clang-format on

}  // namespace zr::stand_in
