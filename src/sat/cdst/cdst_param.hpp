#pragma once
// The cdst.* option table (ids 1001..1186) registered with the parameter manager, and the
// bridge that fills the solver's option record from the manager's current values.
#include <cstddef>
#include <cstdint>

#include "framework/param_store.hpp"
#include "sat/cdst/options.hpp"

namespace zr::store { class i_param_manager; }

namespace cdst {

// Option ids, named after the option without its "cdst." prefix.
namespace opt {
enum id : zr::store::param {
  algorithm_enable = 1001,
  solver_api_tracing = 1002,
  log1 = 1003,
  log_sort = 1004,
  quiet_mode = 1005,
  profile_status = 1006,
  arena_use = 1007,
  arena_compact = 1008,
  arena_sort = 1009,
  binary_mode = 1010,
  block_use = 1011,
  bump_use = 1012,
  bump_reason = 1013,
  check_internal = 1014,
  check_assign_all_cls = 1015,
  check_assumptions = 1016,
  check_constraint = 1017,
  check_failed = 1018,
  check_frozen = 1019,
  check_proof = 1020,
  check_proof_lrat = 1021,
  check_witness = 1022,
  chrono_use = 1023,
  chrono_always = 1024,
  chrono_reuse_trail = 1025,
  compact_use = 1026,
  condition_use = 1027,
  cover_use = 1028,
  decompose_use = 1029,
  deduplicate_use = 1030,
  eager_subsume = 1031,
  elim_use = 1032,
  elim_and_gates = 1033,
  elim_equiv_gates = 1034,
  elim_if_then_gates = 1035,
  elim_xor_gates = 1036,
  elim_backward = 1037,
  elim_limited = 1038,
  elim_substitut = 1039,
  extern_propagator_use = 1040,
  flush_use = 1041,
  inprocessing = 1042,
  instantiate = 1043,
  instantiate_once = 1044,
  lrat_use = 1045,
  lrat_external_use = 1046,
  lrat_frat = 1047,
  lrat_veri_pb = 1048,
  lucky = 1049,
  minimize = 1050,
  otfs_use = 1051,
  phase_use = 1052,
  force_phase = 1053,
  probe_use = 1054,
  probe_hbr = 1055,
  propagat_lazy = 1056,
  reducing = 1057,
  rephasing = 1058,
  report_all = 1059,
  report_solve = 1060,
  report = 1061,
  restart = 1062,
  restart_reuse_trail = 1063,
  restore_flush = 1064,
  reverse = 1065,
  prefatory_use = 1066,
  score = 1067,
  shrink_reap = 1068,
  shuffle = 1069,
  shuffle_queue = 1070,
  shuffle_random = 1071,
  shuffle_scores = 1072,
  univ_cnf_parser_use = 1073,
  stabilize = 1074,
  stabilize_only = 1075,
  stats = 1076,
  subsume = 1077,
  subsume_limited = 1078,
  subsume_strengthen = 1079,
  ternary_mode = 1080,
  trans_reduct_mode = 1081,
  vivify = 1082,
  vivify_instant = 1083,
  walk_use = 1084,
  walk_non_stable = 1085,
  walk_redundant = 1086,
  witness_output = 1087,
  witness_in_file = 1088,
  witness_binary_format = 1089,
  verbose_level = 1090,
  arena_type = 1091,
  block_min_clause_limit = 1092,
  block_max_clause_limit = 1093,
  block_occur_limit = 1094,
  bump_reason_depth = 1095,
  chrono_level_limit = 1096,
  compact_int = 1097,
  compact_limit = 1098,
  compact_min = 1099,
  condition_interval = 1100,
  condition_min_eff = 1101,
  condition_max_eff = 1102,
  condition_rel_eff = 1103,
  condition_max_ratio = 1104,
  cover_min_eff = 1105,
  cover_max_eff = 1106,
  cover_rel_eff = 1107,
  cover_min_clause_limit = 1108,
  cover_max_clause_limit = 1109,
  decompose_rounds = 1110,
  eager_subsume_limit = 1111,
  elim_min_eff = 1112,
  elim_max_eff = 1113,
  elim_rel_eff = 1114,
  elim_bound_min = 1115,
  elim_bound_max = 1116,
  elim_clause_limit = 1117,
  elim_occur_limit = 1118,
  elim_xor_limit = 1119,
  elim_interval = 1120,
  elim_rounds = 1121,
  elim_prod = 1122,
  elim_sum = 1123,
  ema_jump = 1124,
  ema_level = 1125,
  ema_size = 1126,
  ema_glue_slow = 1127,
  ema_glue_fast = 1128,
  ema_trail_slow = 1129,
  ema_trail_fast = 1130,
  flush_factor = 1131,
  flush_init = 1132,
  instant_clause_limit = 1133,
  instant_occur_limit = 1134,
  minimize_depth = 1135,
  probe_interval = 1136,
  probe_max_eff = 1137,
  probe_min_eff = 1138,
  probe_rel_eff = 1139,
  probe_rounds = 1140,
  profile_level = 1141,
  propagat_freq = 1142,
  radix_sort_limit = 1143,
  reduce_interval = 1144,
  reduce_target = 1145,
  reduce_tier1_glue = 1146,
  reduce_tier2_glue = 1147,
  reluctant_period = 1148,
  reluctant_max = 1149,
  rephase_interval = 1150,
  restart_interval = 1151,
  restart_margin = 1152,
  restore_all = 1153,
  score_factor = 1154,
  seed = 1155,
  shrink_count = 1156,
  stabilize_factor = 1157,
  stabilize_interval = 1158,
  stabilize_max_int = 1159,
  subsume_bin_limit = 1160,
  subsume_clause_limit = 1161,
  subsume_interval = 1162,
  subsume_min_eff = 1163,
  subsume_max_eff = 1164,
  subsume_rel_eff = 1165,
  subsume_occur_limit = 1166,
  target_mode = 1167,
  terminate_interval = 1168,
  ternary_max_add = 1169,
  ternary_min_eff = 1170,
  ternary_max_eff = 1171,
  ternary_rel_eff = 1172,
  ternary_occur_limit = 1173,
  ternary_rounds = 1174,
  trans_reduct_min_eff = 1175,
  trans_reduct_max_eff = 1176,
  trans_reduct_rel_eff = 1177,
  vivify_min_eff = 1178,
  vivify_max_eff = 1179,
  vivify_rel_eff = 1180,
  vivify_once = 1181,
  vivify_redundant_eff = 1182,
  walk_min_eff = 1183,
  walk_max_eff = 1184,
  walk_rel_eff = 1185,
  search_time_limit = 1186,
};
}  // namespace opt

struct cdst_param_entry {
  zr::store::param id;
  const char* name;
  zr::store::value_type type;
  const char* default_value;
  const char* min_value;
  const char* max_value;
  const char* description;
};

class cdst_param {
 public:
  static constexpr zr::store::param first_id = 1001;
  static constexpr zr::store::param last_id = 1186;

  // Registers all 186 options with the manager in one merge.
  static void init_map(zr::store::i_param_manager& manager);
  // The static table, sorted by id.
  static const cdst_param_entry* table();
  static size_t table_size();
  // Null when the id is outside the table.
  static const cdst_param_entry* find(zr::store::param id);
  // The solver's option record filled from the manager's current values; a field without a
  // registered option keeps its built-in default.
  static Options make_options(const zr::store::i_param_manager& manager);
  // "default" for CDST: every cdst.* option back to its registered default, nothing else.
  static void reset_to_defaults(zr::store::i_param_manager& manager);
  // "plain": the twelve preprocessing switches set to false; true whatever the writes answer.
  static bool disable_preprocessing(zr::store::i_param_manager& manager);
};

}  // namespace cdst
