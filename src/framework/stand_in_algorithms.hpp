#pragma once
// Stand-in algorithm families: each registers only its enable switch and does nothing when
// run. A family's own front end replaces its stand-in in base_factory::create_algorithms.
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

// clang-format off
class ksat_algorithm final : public stand_in_algorithm { public: ksat_algorithm() : stand_in_algorithm("KSAT", "ksat", 2001) {} };
class dizo_algorithm final : public stand_in_algorithm { public: dizo_algorithm() : stand_in_algorithm("DIZO", "dizo", 6001) {} };
class vavo_algorithm final : public stand_in_algorithm { public: vavo_algorithm() : stand_in_algorithm("VAVO", "vavo", 5001) {} };
class scip_algorithm final : public stand_in_algorithm { public: scip_algorithm() : stand_in_algorithm("SCIP", "scip", 10001) {} };
// clang-format on

}  // namespace zr::stand_in
