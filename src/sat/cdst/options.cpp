#include "sat/cdst/options.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cdst {
namespace {

enum class kind : uint8_t { b, i, l, d };
struct entry { const char* name; kind k; size_t offset; };

#define CDST_OPT(K, N) {#N, kind::K, offsetof(Options, N)}
const entry s_entries[] = {
    CDST_OPT(b, log1),
    CDST_OPT(b, log_sort),
    CDST_OPT(b, quiet_mode),
    CDST_OPT(i, verbose_level),
    CDST_OPT(b, report),
    CDST_OPT(b, walk_use),
    CDST_OPT(b, flush_use),
    CDST_OPT(b, restart),
    CDST_OPT(b, restart_reuse_trail),
    CDST_OPT(b, rephasing),
    CDST_OPT(b, force_phase),
    CDST_OPT(b, phase_use),
    CDST_OPT(b, probe_use),
    CDST_OPT(b, elim_use),
    CDST_OPT(b, condition_use),
    CDST_OPT(b, compact_use),
    CDST_OPT(b, bump_use),
    CDST_OPT(b, chrono_use),
    CDST_OPT(b, minimize),
    CDST_OPT(b, reducing),
    CDST_OPT(b, subsume),
    CDST_OPT(b, inprocessing),
    CDST_OPT(b, vivify),
    CDST_OPT(b, score),
    CDST_OPT(b, shrink_reap),
    CDST_OPT(b, bump_reason),
    CDST_OPT(b, otfs_use),
    CDST_OPT(b, block_use),
    CDST_OPT(b, eager_subsume),
    CDST_OPT(b, chrono_always),
    CDST_OPT(b, chrono_reuse_trail),
    CDST_OPT(b, stabilize),
    CDST_OPT(b, stabilize_only),
    CDST_OPT(b, elim_limited),
    CDST_OPT(b, instantiate),
    CDST_OPT(b, report_all),
    CDST_OPT(b, report_solve),
    CDST_OPT(b, vivify_instant),
    CDST_OPT(b, lrat_use),
    CDST_OPT(b, lrat_external_use),
    CDST_OPT(b, check_proof_lrat),
    CDST_OPT(b, probe_hbr),
    CDST_OPT(i, target_mode),
    CDST_OPT(i, walk_min_eff),
    CDST_OPT(i, walk_max_eff),
    CDST_OPT(i, walk_rel_eff),
    CDST_OPT(i, shrink_count),
    CDST_OPT(i, bump_reason_depth),
    CDST_OPT(i, reduce_tier1_glue),
    CDST_OPT(i, reduce_tier2_glue),
    CDST_OPT(l, radix_sort_limit),
    CDST_OPT(i, score_factor),
    CDST_OPT(i, chrono_level_limit),
    CDST_OPT(i, minimize_depth),
    CDST_OPT(i, stabilize_factor),
    CDST_OPT(i, stabilize_interval),
    CDST_OPT(i, stabilize_max_int),
    CDST_OPT(i, subsume_interval),
    CDST_OPT(i, eager_subsume_limit),
    CDST_OPT(d, search_time_limit),
    CDST_OPT(b, lucky),
    CDST_OPT(b, reverse),
    CDST_OPT(b, shuffle),
    CDST_OPT(b, shuffle_queue),
    CDST_OPT(b, shuffle_scores),
    CDST_OPT(b, shuffle_random),
    CDST_OPT(i, seed),
    CDST_OPT(i, restart_interval),
    CDST_OPT(i, restart_margin),
    CDST_OPT(i, rephase_interval),
    CDST_OPT(i, reduce_interval),
    CDST_OPT(i, reduce_target),
    CDST_OPT(i, flush_init),
    CDST_OPT(i, flush_factor),
    CDST_OPT(i, reluctant_period),
    CDST_OPT(i, reluctant_max),
    CDST_OPT(i, compact_int),
    CDST_OPT(i, compact_min),
    CDST_OPT(i, compact_lim),
    CDST_OPT(i, probe_interval),
    CDST_OPT(i, probe_rounds),
    CDST_OPT(i, probe_min_eff),
    CDST_OPT(i, probe_max_eff),
    CDST_OPT(i, probe_rel_eff),
    CDST_OPT(b, decompose_use),
    CDST_OPT(i, decompose_rounds),
    CDST_OPT(b, deduplicate_use),
    CDST_OPT(b, ternary_mode),
    CDST_OPT(i, ternary_max_add),
    CDST_OPT(i, ternary_min_eff),
    CDST_OPT(i, ternary_max_eff),
    CDST_OPT(i, ternary_rel_eff),
    CDST_OPT(i, ternary_occur_limit),
    CDST_OPT(i, ternary_rounds),
    CDST_OPT(b, trans_reduct_mode),
    CDST_OPT(i, trans_reduct_min_eff),
    CDST_OPT(i, trans_reduct_max_eff),
    CDST_OPT(i, trans_reduct_rel_eff),
    CDST_OPT(i, condition_interval),
    CDST_OPT(i, elim_interval),
    CDST_OPT(i, restore_all),
    CDST_OPT(b, walk_non_stable),
    CDST_OPT(b, arena_use),
    CDST_OPT(b, arena_compact),
    CDST_OPT(b, arena_sort),
    CDST_OPT(i, arena_type),
    CDST_OPT(i, ema_jump),
    CDST_OPT(i, ema_level),
    CDST_OPT(i, ema_size),
    CDST_OPT(i, ema_glue_slow),
    CDST_OPT(i, ema_glue_fast),
    CDST_OPT(i, ema_trail_slow),
    CDST_OPT(i, ema_trail_fast),
    CDST_OPT(b, check_internal),
    CDST_OPT(b, check_witness),
    CDST_OPT(b, check_failed),
    CDST_OPT(b, check_proof),
    CDST_OPT(b, solver_api_tracing),
    CDST_OPT(b, subsume_limited),
    CDST_OPT(b, subsume_strengthen),
    CDST_OPT(i, subsume_min_eff),
    CDST_OPT(i, subsume_max_eff),
    CDST_OPT(i, subsume_rel_eff),
    CDST_OPT(i, subsume_clause_limit),
    CDST_OPT(i, subsume_occur_limit),
    CDST_OPT(i, subsume_bin_limit),
    CDST_OPT(i, vivify_min_eff),
    CDST_OPT(i, vivify_max_eff),
    CDST_OPT(i, vivify_rel_eff),
    CDST_OPT(i, vivify_once),
    CDST_OPT(i, vivify_redundant_eff),
    CDST_OPT(i, condition_min_eff),
    CDST_OPT(i, condition_max_eff),
    CDST_OPT(i, condition_rel_eff),
    CDST_OPT(i, condition_max_ratio),
    CDST_OPT(i, elim_rounds),
    CDST_OPT(i, elim_prod),
    CDST_OPT(i, elim_sum),
    CDST_OPT(i, elim_clause_limit),
    CDST_OPT(i, elim_occur_limit),
    CDST_OPT(i, elim_min_eff),
    CDST_OPT(i, elim_max_eff),
    CDST_OPT(i, elim_rel_eff),
    CDST_OPT(i, elim_bound_min),
    CDST_OPT(i, elim_bound_max),
    CDST_OPT(b, elim_backward),
    CDST_OPT(b, elim_substitut),
    CDST_OPT(b, elim_equiv_gates),
    CDST_OPT(b, elim_and_gates),
    CDST_OPT(b, elim_if_then_gates),
    CDST_OPT(b, elim_xor_gates),
    CDST_OPT(i, elim_xor_limit),
    CDST_OPT(i, block_min_clause_limit),
    CDST_OPT(i, block_max_clause_limit),
    CDST_OPT(i, block_occur_limit),
    CDST_OPT(i, instant_clause_limit),
    CDST_OPT(i, instant_occur_limit),
    CDST_OPT(b, instantiate_once),
    CDST_OPT(b, cover_use),
    CDST_OPT(i, cover_min_eff),
    CDST_OPT(i, cover_max_eff),
    CDST_OPT(i, cover_rel_eff),
    CDST_OPT(i, cover_min_clause_limit),
    CDST_OPT(i, cover_max_clause_limit),
    CDST_OPT(b, restore_flush),
};
#undef CDST_OPT

const entry* find(const char* name) {
  if (!name) return nullptr;
  if (std::strncmp(name, "cdst.", 5) == 0) name += 5;
  for (const entry& e : s_entries)
    if (std::strcmp(e.name, name) == 0) return &e;
  return nullptr;
}

}  // namespace

bool option_get(const Options& opts, const char* name, int64_t& value) {
  const entry* e = find(name);
  if (!e) return false;
  const char* p = reinterpret_cast<const char*>(&opts) + e->offset;
  switch (e->k) {
    case kind::b: value = *reinterpret_cast<const bool*>(p); break;
    case kind::i: value = *reinterpret_cast<const int*>(p); break;
    case kind::l: value = *reinterpret_cast<const int64_t*>(p); break;
    case kind::d: value = static_cast<int64_t>(*reinterpret_cast<const double*>(p)); break;
  }
  return true;
}

bool option_set(Options& opts, const char* name, int64_t value) {
  const entry* e = find(name);
  if (!e) return false;
  char* p = reinterpret_cast<char*>(&opts) + e->offset;
  switch (e->k) {
    case kind::b: *reinterpret_cast<bool*>(p) = value != 0; break;
    case kind::i:
      if (value > INT32_MAX) value = INT32_MAX;
      if (value < INT32_MIN) value = INT32_MIN;
      *reinterpret_cast<int*>(p) = static_cast<int>(value);
      break;
    case kind::l: *reinterpret_cast<int64_t*>(p) = value; break;
    case kind::d: *reinterpret_cast<double*>(p) = static_cast<double>(value); break;
  }
  return true;
}

}  // namespace cdst
