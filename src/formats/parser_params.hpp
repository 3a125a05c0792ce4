#pragma once
// Ids of the ULMO table's ("ulmo.*") entries that the LP parsers read; the ULMO table, above
// the parsers, registers them under these ids.
#include "framework/param_store.hpp"

namespace zr::ulmo::pid {
inline constexpr store::param linear_parser_verbose_mode = 304;
inline constexpr store::param mpsc_out_mps_file_saving = 305;
inline constexpr store::param mps_int_vars_as_binary = 306;
inline constexpr store::param saving_statistics = 308;
}  // namespace zr::ulmo::pid
