#include "sat/cdst/cdst_param.hpp"

#include <algorithm>
#include <map>

#include "framework/i_param_manager.hpp"

namespace cdst {
namespace {

constexpr zr::store::value_type b = zr::store::value_type::bool_t;
constexpr zr::store::value_type i = zr::store::value_type::int_t;
constexpr zr::store::value_type d = zr::store::value_type::double_t;

const cdst_param_entry s_table[] = {
    {1001, "cdst.algorithm_enable", b, "false", "false", "true", "Enable/disable CDST algorithm"},
    {1002, "cdst.solver_api_tracing", b, "false", "false", "true", "Enable/disable tracing for solver API"},
    {1003, "cdst.log1", b, "true", "false", "true", "Enable logging"},
    {1004, "cdst.log_sort", b, "false", "false", "true", "Sort logged clauses"},
    {1005, "cdst.quiet_mode", b, "false", "false", "true", "Disable all messages"},
    {1006, "cdst.profile_status", b, "false", "false", "true", "Enable/disable global profiling"},
    {1007, "cdst.arena_use", b, "true", "false", "true", "Allocate clauses in arena"},
    {1008, "cdst.arena_compact", b, "true", "false", "true", "Keep clauses compact"},
    {1009, "cdst.arena_sort", b, "true", "false", "true", "Sort clauses in arena"},
    {1010, "cdst.binary_mode", b, "true", "false", "true", "Use binary proof format"},
    {1011, "cdst.block_use", b, "false", "false", "true", "Blocked clause elimination"},
    {1012, "cdst.bump_use", b, "true", "false", "true", "Bump variables"},
    {1013, "cdst.bump_reason", b, "true", "false", "true", "Bump reason literals too"},
    {1014, "cdst.check_internal", b, "false", "false", "true", "Enable internal checking"},
    {1015, "cdst.check_assign_all_cls", b, "false", "false", "true", "Check assignment in all clauses"},
    {1016, "cdst.check_assumptions", b, "true", "false", "true", "Check assumptions satisfied"},
    {1017, "cdst.check_constraint", b, "true", "false", "true", "Check constraint satisfied"},
    {1018, "cdst.check_failed", b, "true", "false", "true", "Check failed literals form core"},
    {1019, "cdst.check_frozen", b, "false", "false", "true", "Check all frozen semantics"},
    {1020, "cdst.check_proof", b, "false", "false", "true", "Check proof internally"},
    {1021, "cdst.check_proof_lrat", b, "true", "false", "true", "Use internal LRAT proof checker"},
    {1022, "cdst.check_witness", b, "true", "false", "true", "Check witness internally"},
    {1023, "cdst.chrono_use", b, "true", "false", "true", "Chronological backtracking"},
    {1024, "cdst.chrono_always", b, "false", "false", "true", "Force always chronological"},
    {1025, "cdst.chrono_reuse_trail", b, "true", "false", "true", "Reuse trail chronologically"},
    {1026, "cdst.compact_use", b, "true", "false", "true", "Compact internal variables"},
    {1027, "cdst.condition_use", b, "false", "false", "true", "Globally blocked clause elim"},
    {1028, "cdst.cover_use", b, "false", "false", "true", "Covered clause elimination"},
    {1029, "cdst.decompose_use", b, "true", "false", "true", "Decompose BIG in SCCs and ELS"},
    {1030, "cdst.deduplicate_use", b, "true", "false", "true", "Remove duplicated binaries"},
    {1031, "cdst.eager_subsume", b, "true", "false", "true", "Subsume recently learned"},
    {1032, "cdst.elim_use", b, "true", "false", "true", "Bounded variable elimination"},
    {1033, "cdst.elim_and_gates", b, "true", "false", "true", "Find AND gates"},
    {1034, "cdst.elim_equiv_gates", b, "true", "false", "true", "Find equivalence gates"},
    {1035, "cdst.elim_if_then_gates", b, "true", "false", "true", "Find if-then-else gates"},
    {1036, "cdst.elim_xor_gates", b, "true", "false", "true", "Find XOR gates"},
    {1037, "cdst.elim_backward", b, "true", "false", "true", "Eager backward subsumption"},
    {1038, "cdst.elim_limited", b, "true", "false", "true", "Limit resolutions"},
    {1039, "cdst.elim_substitut", b, "true", "false", "true", "Elimination by substitution"},
    {1040, "cdst.extern_propagator_use", b, "false", "false", "true", "Using external propagator"},
    {1041, "cdst.flush_use", b, "false", "false", "true", "Flush redundant clauses"},
    {1042, "cdst.inprocessing", b, "true", "false", "true", "Enable inprocessing"},
    {1043, "cdst.instantiate", b, "false", "false", "true", "Variable instantiation"},
    {1044, "cdst.instantiate_once", b, "true", "false", "true", "Instantiate each clause once"},
    {1045, "cdst.lrat_use", b, "false", "false", "true", "Use LRAT proof format"},
    {1046, "cdst.lrat_external_use", b, "false", "false", "true", "Use external lrat"},
    {1047, "cdst.lrat_frat", b, "false", "false", "true", "Use frat proof format"},
    {1048, "cdst.lrat_veri_pb", b, "false", "false", "true", "Use veriPB proofs, needs <lrat>"},
    {1049, "cdst.lucky", b, "true", "false", "true", "Search for lucky phases"},
    {1050, "cdst.minimize", b, "true", "false", "true", "Minimize learned clauses"},
    {1051, "cdst.otfs_use", b, "true", "false", "true", "On-the-fly self subsumption"},
    {1052, "cdst.phase_use", b, "true", "false", "true", "Initial phase"},
    {1053, "cdst.force_phase", b, "false", "false", "true", "Always use initial phase"},
    {1054, "cdst.probe_use", b, "true", "false", "true", "Failed literal probing"},
    {1055, "cdst.probe_hbr", b, "true", "false", "true", "Learn hyper binary clauses"},
    {1056, "cdst.propagat_lazy", b, "false", "false", "true", "Lazy propagation mode"},
    {1057, "cdst.reducing", b, "true", "false", "true", "Reduce useless clauses"},
    {1058, "cdst.rephasing", b, "true", "false", "true", "Enable resetting phase"},
    {1059, "cdst.report_all", b, "false", "false", "true", "Report even if not successful"},
    {1060, "cdst.report_solve", b, "false", "false", "true", "Use solving not process time"},
    {1061, "cdst.report", b, "false", "false", "true", "Enable reporting"},
    {1062, "cdst.restart", b, "true", "false", "true", "Enable restarts"},
    {1063, "cdst.restart_reuse_trail", b, "true", "false", "true", "Enable trail reuse"},
    {1064, "cdst.restore_flush", b, "false", "false", "true", "Remove satisfied clauses"},
    {1065, "cdst.reverse", b, "false", "false", "true", "Reverse variable ordering"},
    {1066, "cdst.prefatory_use", b, "false", "false", "true", "Using prefatory values of variables (warm variables)"},
    {1067, "cdst.score", b, "true", "false", "true", "Use EVSIDS scores"},
    {1068, "cdst.shrink_reap", b, "true", "false", "true", "Use a reap for shrinking"},
    {1069, "cdst.shuffle", b, "false", "false", "true", "Shuffle variables"},
    {1070, "cdst.shuffle_queue", b, "true", "false", "true", "Shuffle variable queue"},
    {1071, "cdst.shuffle_random", b, "false", "false", "true", "Not reverse but random"},
    {1072, "cdst.shuffle_scores", b, "true", "false", "true", "Shuffle variable scores"},
    {1073, "cdst.univ_cnf_parser_use", b, "true", "false", "true", "Use universal CNF parser"},
    {1074, "cdst.stabilize", b, "true", "false", "true", "Enable stabilizing phases"},
    {1075, "cdst.stabilize_only", b, "false", "false", "true", "Only stabilizing phases"},
    {1076, "cdst.stats", b, "false", "false", "true", "Print all statistics at the end of the run"},
    {1077, "cdst.subsume", b, "true", "false", "true", "Enable clause subsumption"},
    {1078, "cdst.subsume_limited", b, "true", "false", "true", "Limit subsumption checks"},
    {1079, "cdst.subsume_strengthen", b, "true", "false", "true", "Strengthen during subsume"},
    {1080, "cdst.ternary_mode", b, "true", "false", "true", "Hyper ternary resolution"},
    {1081, "cdst.trans_reduct_mode", b, "true", "false", "true", "Transitive reduction of BIG"},
    {1082, "cdst.vivify", b, "true", "false", "true", "Vivification"},
    {1083, "cdst.vivify_instant", b, "true", "false", "true", "Instantiate last literal when vivify"},
    {1084, "cdst.walk_use", b, "true", "false", "true", "Enable random walks"},
    {1085, "cdst.walk_non_stable", b, "true", "false", "true", "Walk in non-stabilizing phase"},
    {1086, "cdst.walk_redundant", b, "false", "false", "true", "Walk redundant clauses too"},
    {1087, "cdst.witness_output", b, "false", "false", "true", "Witness (answer) output"},
    {1088, "cdst.witness_in_file", b, "false", "false", "true", "Witness (answer) is written to file (*.w)"},
    {1089, "cdst.witness_binary_format", b, "false", "false", "true", "Witness (answer) in binary format [01]"},
    {1090, "cdst.verbose_level", i, "0", "0", "3", "Verbose level for log messages"},
    {1091, "cdst.arena_type", i, "3", "1", "3", "Arena type: 1=clause, 2=var, 3=queue"},
    {1092, "cdst.block_min_clause_limit", i, "2", "1", "2000000000", "Minimum clause size"},
    {1093, "cdst.block_max_clause_limit", i, "100000", "1", "2000000000", "Maximum clause size"},
    {1094, "cdst.block_occur_limit", i, "100", "1", "2000000000", "Occurrence limit"},
    {1095, "cdst.bump_reason_depth", i, "1", "1", "3", "Bump reason depth"},
    {1096, "cdst.chrono_level_limit", i, "100", "1", "2000000000", "Chronological level limit"},
    {1097, "cdst.compact_int", i, "2000", "1", "2000000000", "Compacting interval"},
    {1098, "cdst.compact_limit", i, "100", "0", "1000", "Inactive limit per mille"},
    {1099, "cdst.compact_min", i, "100", "1", "2000000000", "Minimum inactive limit"},
    {1100, "cdst.condition_interval", i, "10000", "1", "2000000000", "Initial conflict interval"},
    {1101, "cdst.condition_min_eff", i, "1000000", "0", "2000000000", "Minimum condition efficiency"},
    {1102, "cdst.condition_max_eff", i, "10000000", "0", "2000000000", "Maximum condition efficiency"},
    {1103, "cdst.condition_rel_eff", i, "100", "1", "100000", "Relative efficiency per mille"},
    {1104, "cdst.condition_max_ratio", i, "100", "1", "2000000000", "Maximum clause variable ratio"},
    {1105, "cdst.cover_min_eff", i, "1000000", "0", "2000000000", "Minimum cover efficiency"},
    {1106, "cdst.cover_max_eff", i, "100000000", "0", "2000000000", "Maximum cover efficiency"},
    {1107, "cdst.cover_rel_eff", i, "4", "1", "100000", "Relative efficiency per mille"},
    {1108, "cdst.cover_min_clause_limit", i, "2", "2", "2000000000", "Minimum clause size"},
    {1109, "cdst.cover_max_clause_limit", i, "100000", "1", "2000000000", "Maximum clause size"},
    {1110, "cdst.decompose_rounds", i, "2", "1", "16", "Number of decompose rounds"},
    {1111, "cdst.eager_subsume_limit", i, "20", "1", "1000", "Limit on subsumed candidates"},
    {1112, "cdst.elim_min_eff", i, "10000000", "0", "2000000000", "Minimum elimination efficiency"},
    {1113, "cdst.elim_max_eff", i, "2000000000", "0", "2000000000", "Maximum elimination efficiency"},
    {1114, "cdst.elim_rel_eff", i, "1000", "1", "100000", "Relative efficiency per mille"},
    {1115, "cdst.elim_bound_min", i, "0", "-1", "2000000", "Minimum elimination bound"},
    {1116, "cdst.elim_bound_max", i, "16", "-1", "2000000", "Maximum elimination bound"},
    {1117, "cdst.elim_clause_limit", i, "100", "2", "2000000000", "Resolvent size limit"},
    {1118, "cdst.elim_occur_limit", i, "100", "0", "2000000000", "Occurrence limit"},
    {1119, "cdst.elim_xor_limit", i, "5", "2", "27", "Maximum XOR size"},
    {1120, "cdst.elim_interval", i, "2000", "1", "2000000000", "Elimination interval"},
    {1121, "cdst.elim_rounds", i, "2", "1", "512", "Usual number of rounds"},
    {1122, "cdst.elim_prod", i, "1", "0", "10000", "Elim score product weight"},
    {1123, "cdst.elim_sum", i, "1", "0", "10000", "Elimination score sum weight"},
    {1124, "cdst.ema_jump", i, "100000", "1", "2000000000", "Window back-jump level"},
    {1125, "cdst.ema_level", i, "100000", "1", "2000000000", "Window back-track level"},
    {1126, "cdst.ema_size", i, "100000", "1", "2000000000", "Window learned clause size"},
    {1127, "cdst.ema_glue_slow", i, "100000", "1", "2000000000", "Window slow glue"},
    {1128, "cdst.ema_glue_fast", i, "33", "1", "2000000000", "Window fast glue"},
    {1129, "cdst.ema_trail_slow", i, "100000", "1", "2000000000", "Window slow trail"},
    {1130, "cdst.ema_trail_fast", i, "100", "1", "2000000000", "Window fast trail"},
    {1131, "cdst.flush_factor", i, "3", "1", "1000", "Interval increase"},
    {1132, "cdst.flush_init", i, "100000", "1", "2000000000", "Initial limit"},
    {1133, "cdst.instant_clause_limit", i, "3", "2", "2000000000", "Minimum clause size"},
    {1134, "cdst.instant_occur_limit", i, "1", "1", "2000000000", "Maximum occurrence limit"},
    {1135, "cdst.minimize_depth", i, "1000", "0", "1000", "Minimization depth"},
    {1136, "cdst.probe_interval", i, "5000", "1", "2000000000", "Probing interval"},
    {1137, "cdst.probe_max_eff", i, "100000000", "0", "2000000000", "Maximum probing efficiency"},
    {1138, "cdst.probe_min_eff", i, "1000000", "0", "2000000000", "Minimum probing efficiency"},
    {1139, "cdst.probe_rel_eff", i, "20", "1", "100000", "Relative efficiency per mille"},
    {1140, "cdst.probe_rounds", i, "1", "1", "16", "Probing rounds"},
    {1141, "cdst.profile_level", i, "0", "0", "4", "Profiling level"},
    {1142, "cdst.propagat_freq", i, "1", "1", "1000000000", "Propagation frequency value"},
    {1143, "cdst.radix_sort_limit", i, "800", "0", "2000000000", "Radix sort limit"},
    {1144, "cdst.reduce_interval", i, "300", "10", "1000000", "Reduce interval"},
    {1145, "cdst.reduce_target", i, "75", "10", "100", "Reduce fraction in percent"},
    {1146, "cdst.reduce_tier1_glue", i, "2", "1", "2000000000", "Glue of kept learned clauses"},
    {1147, "cdst.reduce_tier2_glue", i, "6", "1", "2000000000", "Glue of tier two clauses"},
    {1148, "cdst.reluctant_period", i, "1024", "0", "2000000000", "Reluctant doubling period"},
    {1149, "cdst.reluctant_max", i, "1048576", "0", "2000000000", "Reluctant doubling period"},
    {1150, "cdst.rephase_interval", i, "1000", "1", "2000000000", "Rephase interval"},
    {1151, "cdst.restart_interval", i, "2", "1", "2000000000", "Restart interval"},
    {1152, "cdst.restart_margin", i, "10", "0", "100", "Slow fast margin in percent"},
    {1153, "cdst.restore_all", i, "0", "0", "2", "Restore all clauses (2=really)"},
    {1154, "cdst.score_factor", i, "950", "500", "1000", "Score factor per mille"},
    {1155, "cdst.seed", i, "0", "0", "2000000000", "Random seed"},
    {1156, "cdst.shrink_count", i, "3", "0", "3", "Shrink conflict clause"},
    {1157, "cdst.stabilize_factor", i, "200", "101", "2000000000", "Phase increase in percent"},
    {1158, "cdst.stabilize_interval", i, "1000", "1", "2000000000", "Stabilizing interval"},
    {1159, "cdst.stabilize_max_int", i, "2000000000", "1", "2000000000", "Maximum stabilizing phase"},
    {1160, "cdst.subsume_bin_limit", i, "10000", "0", "2000000000", "Watch list length limit"},
    {1161, "cdst.subsume_clause_limit", i, "100", "0", "2000000000", "Clause length limit"},
    {1162, "cdst.subsume_interval", i, "10000", "1", "2000000000", "Subsume interval"},
    {1163, "cdst.subsume_min_eff", i, "1000000", "0", "2000000000", "Minimum subsuming efficiency"},
    {1164, "cdst.subsume_max_eff", i, "100000000", "0", "2000000000", "Maximum subsuming efficiency"},
    {1165, "cdst.subsume_rel_eff", i, "1000", "1", "100000", "Relative efficiency per mille"},
    {1166, "cdst.subsume_occur_limit", i, "100", "0", "2000000000", "Watch list length limit"},
    {1167, "cdst.target_mode", i, "1", "0", "2", "Target phases (1=stable only)"},
    {1168, "cdst.terminate_interval", i, "10", "0", "10000", "Termination check interval"},
    {1169, "cdst.ternary_max_add", i, "1000", "0", "10000", "Max clauses added in percent"},
    {1170, "cdst.ternary_min_eff", i, "1000000", "1", "2000000000", "Minimum ternary efficiency"},
    {1171, "cdst.ternary_max_eff", i, "100000000", "0", "2000000000", "Ternary maximum efficiency"},
    {1172, "cdst.ternary_rel_eff", i, "10", "1", "100000", "Relative efficiency per mille"},
    {1173, "cdst.ternary_occur_limit", i, "100", "1", "2000000000", "Ternary occurrence limit"},
    {1174, "cdst.ternary_rounds", i, "2", "1", "16", "Maximum ternary rounds"},
    {1175, "cdst.trans_reduct_min_eff", i, "1000000", "0", "2000000000", "Minimum efficiency"},
    {1176, "cdst.trans_reduct_max_eff", i, "100000000", "0", "2000000000", "Maximum efficiency"},
    {1177, "cdst.trans_reduct_rel_eff", i, "100", "1", "100000", "Relative efficiency per mille"},
    {1178, "cdst.vivify_min_eff", i, "20000", "0", "2000000000", "Minimum efficiency"},
    {1179, "cdst.vivify_max_eff", i, "20000000", "0", "2000000000", "Maximum efficiency"},
    {1180, "cdst.vivify_rel_eff", i, "20", "1", "100000", "Relative efficiency per mille"},
    {1181, "cdst.vivify_once", i, "0", "0", "2", "Vivify once: 1=red, 2=red+irr"},
    {1182, "cdst.vivify_redundant_eff", i, "75", "0", "1000", "Redundant efficiency per mille"},
    {1183, "cdst.walk_min_eff", i, "100000", "0", "10000000", "Minimum efficiency"},
    {1184, "cdst.walk_max_eff", i, "10000000", "0", "2000000000", "Maximum efficiency"},
    {1185, "cdst.walk_rel_eff", i, "20", "1", "100000", "Relative efficiency per mille"},
    {1186, "cdst.search_time_limit", d, "86400", "1.0", "864000.0", "Search time limit (sec)"},
};

constexpr size_t s_table_size = sizeof(s_table) / sizeof(s_table[0]);
static_assert(s_table_size == 186, "the cdst option table holds 186 options");

}  // namespace

const cdst_param_entry* cdst_param::table() { return s_table; }
size_t cdst_param::table_size() { return s_table_size; }

const cdst_param_entry* cdst_param::find(zr::store::param id) {
  if (id < first_id || id > last_id) return nullptr;
  const cdst_param_entry* e = &s_table[id - first_id];  // the table is dense and sorted by id
  return e->id == id ? e : nullptr;
}

void cdst_param::init_map(zr::store::i_param_manager& manager) {
  // Built completely before the single hand-over, so a failed allocation registers nothing.
  std::map<zr::store::param, zr::store::param_desc> table;
  for (const cdst_param_entry& e : s_table)
    table[e.id] = zr::store::param_desc(e.name, e.default_value, e.min_value, e.max_value, e.type, e.description,
                                        false);
  manager.merge_map(table);
}

void cdst_param::reset_to_defaults(zr::store::i_param_manager& manager) {
  for (const cdst_param_entry& e : s_table) manager.reset_to_default_value(e.id);
}

bool cdst_param::disable_preprocessing(zr::store::i_param_manager& manager) {
  static constexpr opt::id plain[] = {opt::block_use,       opt::compact_use, opt::cover_use,  opt::decompose_use,
                                      opt::deduplicate_use, opt::elim_use,    opt::instantiate, opt::probe_use,
                                      opt::subsume,         opt::ternary_mode, opt::trans_reduct_mode, opt::vivify};
  for (opt::id id : plain) manager.set_bool(id, false);
  return true;
}

Options cdst_param::make_options(const zr::store::i_param_manager& manager) {
  Options opts;
  for (const cdst_param_entry& e : s_table) {
    // Only options the manager really holds as cdst options override the record's defaults.
    if (!manager.is_value_exist(e.id, e.type)) continue;
    switch (e.type) {
      case zr::store::value_type::bool_t: option_set(opts, e.name, manager.get_bool(e.id) ? 1 : 0); break;
      case zr::store::value_type::int_t: option_set(opts, e.name, manager.get_int(e.id)); break;
      case zr::store::value_type::double_t:
        if (e.id == opt::search_time_limit) opts.search_time_limit = manager.get_double(e.id);
        break;
      default: break;
    }
  }
  return opts;
}

}  // namespace cdst
