#pragma once
// The ksat.* option table (ids 2001..2114) and the flat value record a solver instance reads
// its options from.
#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "framework/param_store.hpp"

namespace zr::store { class i_param_manager; }

namespace kis {

// Option ids, named after the option without its "ksat." prefix.
enum ksat_param : zr::store::param {
  algorithm_enable = 2001,
  instance = 2002,
  one_plus_one_use = 2003,
  and_gates_use = 2004,
  backbone = 2005,
  backbone_effort = 2006,
  backbone_max_rounds = 2007,
  backbone_rounds = 2008,
  bump_use = 2009,
  bump_reasons_use = 2010,
  bump_reasons_limit = 2011,
  bump_reasons_rate = 2012,
  check_level = 2013,
  check_vectors_use = 2014,
  chrono_use = 2015,
  chrono_levels = 2016,
  compact_gc_use = 2017,
  compact_lim = 2018,
  configuration = 2019,
  debug_mode_use = 2020,
  decay = 2021,
  definition_cores = 2022,
  definitions_use = 2023,
  definition_ticks = 2024,
  defrag_lim = 2025,
  defrag_size = 2026,
  eliminate_use = 2027,
  eliminate_bound = 2028,
  eliminate_clause_limit = 2029,
  eliminate_effort = 2030,
  eliminate_init_interval = 2031,
  eliminate_interval = 2032,
  eliminate_occur_limit = 2033,
  eliminate_rounds = 2034,
  ema_fast = 2035,
  ema_slow = 2036,
  embedded_use = 2037,
  equivalence_gates_use = 2038,
  extract_use = 2039,
  force_phase_use = 2040,
  forward_bve_use = 2041,
  forward_effort = 2042,
  glob_search_tick_counter = 2043,
  if_then_else_gates_use = 2044,
  incremental_solv_use = 2045,
  input_lits_counter = 2046,
  log_level = 2047,
  metrics_use = 2048,
  min_effort = 2049,
  minimize_use = 2050,
  minimize_depth = 2051,
  minimize_ticks = 2052,
  mode_init = 2053,
  on_fly_strengthen_use = 2054,
  phase_use = 2055,
  phase_saving_use = 2056,
  probing_use = 2057,
  probe_init_interval = 2058,
  probe_interval = 2059,
  profile_level = 2060,
  promote_use = 2061,
  proof_use = 2062,
  quiet_mode_use = 2063,
  reduce_use = 2064,
  reduce_fraction = 2065,
  reduce_init_interval = 2066,
  reduce_interval = 2067,
  reluctant_use = 2068,
  reluctant_interval = 2069,
  reluctant_limit = 2070,
  rephase_use = 2071,
  rephase_init_interval = 2072,
  rephase_interval = 2073,
  restart_use = 2074,
  restart_interval = 2075,
  restart_margin = 2076,
  search_time_limit = 2077,
  seed = 2078,
  shrink = 2079,
  simplify_use = 2080,
  stable_mode = 2081,
  statistics_use = 2082,
  statistics_show_type = 2083,
  substitute_use = 2084,
  substitute_effort = 2085,
  substitute_rounds = 2086,
  subsume_clause_limit = 2087,
  subsume_occur_limit = 2088,
  sweep_use = 2089,
  sweep_clauses = 2090,
  sweep_depth = 2091,
  sweep_effort = 2092,
  sweep_flip_rounds = 2093,
  sweep_max_clauses = 2094,
  sweep_max_depth = 2095,
  sweep_max_vars = 2096,
  sweep_vars = 2097,
  target_mode = 2098,
  tier1 = 2099,
  tier2 = 2100,
  tumble_use = 2101,
  univ_cnf_parser_use = 2102,
  verbose_level = 2103,
  vivify_use = 2104,
  vivify_effort = 2105,
  vivify_irred = 2106,
  vivify_tier1 = 2107,
  vivify_tier2 = 2108,
  walk_effort = 2109,
  walk_initially_use = 2110,
  warm_up_use = 2111,
  witness_output = 2112,
  witness_in_file = 2113,
  witness_binary_format = 2114,
};

inline constexpr zr::store::param c_first_param = 2001;
inline constexpr zr::store::param c_last_param = 2114;
inline constexpr size_t c_param_count = c_last_param - c_first_param + 1;

struct ksat_param_entry {
  zr::store::param id;
  const char* name;
  zr::store::value_type type;
  const char* default_value;
  const char* min_value;
  const char* max_value;
  const char* description;
};

namespace ksat_params {
// Registers the whole table with one merge.
void init_map(zr::store::i_param_manager& manager);
// The table as the registry wants it.
std::map<zr::store::param, zr::store::param_desc> table_map();
const ksat_param_entry* table();
size_t table_size();
// A store holding every option at its default (for instances made without a manager).
std::shared_ptr<zr::store::param_store> default_store();
}  // namespace ksat_params

// The option values of one instance, read by id without a hash look-up. Integer and bool
// options are kept as int64, the one double option and the two text options apart.
class option_values {
 public:
  void load(const zr::store::param_store* store);
  int64_t get(ksat_param id) const { return values[id - c_first_param]; }
  bool flag(ksat_param id) const { return values[id - c_first_param] != 0; }
  double time_limit_s = 0.0;  // ksat.search_time_limit
  bool present = false;  // false: no store was given, every option reads 0

 private:
  std::array<int64_t, c_param_count> values{};
};

}  // namespace kis
