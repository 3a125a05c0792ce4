#pragma once
// Parameter table of the SCIP family (ids 10001-10009, names "scip.*").
#include "framework/param_store.hpp"

namespace zr::store { class i_param_manager; }

namespace scipa {

namespace pid {
inline constexpr zr::store::param algorithm_enable = 10001;
inline constexpr zr::store::param use_zr_reader = 10002;
inline constexpr zr::store::param lib_scip_path = 10003;
inline constexpr zr::store::param saving_statistics = 10004;
inline constexpr zr::store::param solut_only_non_zeros = 10005;
inline constexpr zr::store::param write_solution_prefix = 10006;
inline constexpr zr::store::param write_solution_dir = 10007;
inline constexpr zr::store::param statistics_prefix = 10008;
inline constexpr zr::store::param statistics_dir = 10009;
}  // namespace pid

// The key of the library path, named in the lines that refuse a library.
inline constexpr const char* lib_scip_path_key = "scip.lib_scip_path";

struct scip_param {
  static void init_map(zr::store::i_param_manager& manager);
};

}  // namespace scipa
