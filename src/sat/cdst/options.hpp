#pragma once
// The cdst.* options the search core and the external layer read, with their defaults.
// Each field carries the option's name without the "cdst." prefix, so the registered option
// table can fill this record by name.
#include <cstdint>

namespace cdst {

struct Options {
  // cached by the search core's constructor
  bool log1 = true;
  bool log_sort = false;
  bool quiet_mode = false;
  int verbose_level = 0;
  bool report = false;
  bool walk_use = true;
  bool flush_use = false;
  bool restart = true;
  bool restart_reuse_trail = true;
  bool rephasing = true;
  bool force_phase = false;
  bool phase_use = true;
  bool probe_use = true;
  bool elim_use = true;
  bool condition_use = false;
  bool compact_use = true;
  bool bump_use = true;
  bool chrono_use = true;
  bool minimize = true;
  bool reducing = true;
  bool subsume = true;
  bool inprocessing = true;
  bool vivify = true;
  bool score = true;
  bool shrink_reap = true;
  bool bump_reason = true;
  bool otfs_use = true;
  bool block_use = false;
  bool eager_subsume = true;
  bool chrono_always = false;
  bool chrono_reuse_trail = true;
  bool stabilize = true;
  bool stabilize_only = false;
  bool elim_limited = true;
  bool instantiate = false;
  bool report_all = false;
  bool report_solve = false;
  bool vivify_instant = true;
  bool lrat_use = false;
  bool lrat_external_use = false;
  bool check_proof_lrat = false;
  bool probe_hbr = true;
  int target_mode = 1;
  int walk_min_eff = 100000;
  int walk_max_eff = 10000000;
  int walk_rel_eff = 20;
  int shrink_count = 3;
  int bump_reason_depth = 1;
  int reduce_tier1_glue = 2;
  int reduce_tier2_glue = 6;
  int64_t radix_sort_limit = 800;
  int score_factor = 950;
  int chrono_level_limit = 100;
  int minimize_depth = 1000;
  int stabilize_factor = 200;
  int stabilize_interval = 1000;
  int stabilize_max_int = 2000000000;
  int subsume_interval = 10000;
  int eager_subsume_limit = 20;
  double search_time_limit = 86400.0;

  // read at their point of use
  bool lucky = true;
  bool reverse = false;
  bool shuffle = false;
  bool shuffle_queue = true;
  bool shuffle_scores = true;
  bool shuffle_random = false;
  int seed = 0;
  int restart_interval = 2;
  int restart_margin = 10;
  int rephase_interval = 1000;
  int reduce_interval = 300;
  int reduce_target = 75;
  int flush_init = 100000;
  int flush_factor = 3;
  int reluctant_period = 1024;
  int reluctant_max = 1048576;
  int compact_int = 2000;
  int compact_min = 100;
  int compact_lim = 100;
  int probe_interval = 5000;
  int probe_rounds = 1;
  int probe_min_eff = 1000000;
  int probe_max_eff = 100000000;
  int probe_rel_eff = 20;
  bool decompose_use = true;
  int decompose_rounds = 2;
  bool deduplicate_use = true;
  bool ternary_mode = true;
  int ternary_max_add = 1000;
  int ternary_min_eff = 1000000;
  int ternary_max_eff = 100000000;
  int ternary_rel_eff = 10;
  int ternary_occur_limit = 100;
  int ternary_rounds = 2;
  bool trans_reduct_mode = true;
  int trans_reduct_min_eff = 1000000;
  int trans_reduct_max_eff = 100000000;
  int trans_reduct_rel_eff = 100;
  int condition_interval = 10000;
  int elim_interval = 2000;
  int restore_all = 0;
  bool walk_non_stable = true;
  bool arena_use = true;
  bool arena_compact = true;
  bool arena_sort = true;
  int arena_type = 3;
  int ema_jump = 100000;
  int ema_level = 100000;
  int ema_size = 100000;
  int ema_glue_slow = 100000;
  int ema_glue_fast = 33;
  int ema_trail_slow = 100000;
  int ema_trail_fast = 100;
  bool check_internal = false;
  bool check_witness = true;
  bool check_failed = true;
  bool check_proof = false;
  bool solver_api_tracing = false;
  bool subsume_limited = true;
  bool subsume_strengthen = true;
  int subsume_min_eff = 1000000;
  int subsume_max_eff = 100000000;
  int subsume_rel_eff = 1000;
  int subsume_clause_limit = 100;
  int subsume_occur_limit = 100;
  int subsume_bin_limit = 10000;
  int vivify_min_eff = 20000;
  int vivify_max_eff = 20000000;
  int vivify_rel_eff = 20;
  int vivify_once = 0;
  int vivify_redundant_eff = 75;
  int condition_min_eff = 1000000;
  int condition_max_eff = 10000000;
  int condition_rel_eff = 100;
  int condition_max_ratio = 100;

  // bounded variable elimination and its companions
  int elim_rounds = 2;
  int elim_prod = 1;
  int elim_sum = 1;
  int elim_clause_limit = 100;
  int elim_occur_limit = 100;
  int elim_min_eff = 10000000;
  int elim_max_eff = 2000000000;
  int elim_rel_eff = 1000;
  int elim_bound_min = 0;
  int elim_bound_max = 16;
  bool elim_backward = true;
  bool elim_substitut = true;
  bool elim_equiv_gates = true;
  bool elim_and_gates = true;
  bool elim_if_then_gates = true;
  bool elim_xor_gates = true;
  int elim_xor_limit = 5;
  int block_min_clause_limit = 2;
  int block_max_clause_limit = 100000;
  int block_occur_limit = 100;
  int instant_clause_limit = 3;
  int instant_occur_limit = 1;
  bool instantiate_once = true;
  bool cover_use = false;
  int cover_min_eff = 1000000;
  int cover_max_eff = 100000000;
  int cover_rel_eff = 4;
  int cover_min_clause_limit = 2;
  int cover_max_clause_limit = 100000;
  bool restore_flush = false;
};

// Name-based access for the facade's get/set while no parameter table is wired in.
// Names may carry the "cdst." prefix. Returns false for an unknown name.
bool option_get(const Options& opts, const char* name, int64_t& value);
bool option_set(Options& opts, const char* name, int64_t value);

}  // namespace cdst
