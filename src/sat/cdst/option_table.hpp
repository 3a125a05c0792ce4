#pragma once
// Every cdst.* option once: id, name without "cdst.", kind (b bool, i int, l 64-bit int, d double),
// default, minimum, maximum and description. The option record (options.hpp), the option ids and the
// registered descriptors (cdst_param.*) are all made from this list, so they cannot disagree.

// clang-format off
#define CDST_OPTIONS(X) \
  X(1001, algorithm_enable, b, false, "false", "true", "Enable/disable CDST algorithm") \
  X(1002, solver_api_tracing, b, false, "false", "true", "Enable/disable tracing for solver API") \
  X(1003, log1, b, true, "false", "true", "Enable logging") \
  X(1004, log_sort, b, false, "false", "true", "Sort logged clauses") \
  X(1005, quiet_mode, b, false, "false", "true", "Disable all messages") \
  X(1006, profile_status, b, false, "false", "true", "Enable/disable global profiling") \
  X(1007, arena_use, b, true, "false", "true", "Allocate clauses in arena") \
  X(1008, arena_compact, b, true, "false", "true", "Keep clauses compact") \
  X(1009, arena_sort, b, true, "false", "true", "Sort clauses in arena") \
  X(1010, binary_mode, b, true, "false", "true", "Use binary proof format") \
  X(1011, block_use, b, false, "false", "true", "Blocked clause elimination") \
  X(1012, bump_use, b, true, "false", "true", "Bump variables") \
  X(1013, bump_reason, b, true, "false", "true", "Bump reason literals too") \
  X(1014, check_internal, b, false, "false", "true", "Enable internal checking") \
  X(1015, check_assign_all_cls, b, false, "false", "true", "Check assignment in all clauses") \
  X(1016, check_assumptions, b, true, "false", "true", "Check assumptions satisfied") \
  X(1017, check_constraint, b, true, "false", "true", "Check constraint satisfied") \
  X(1018, check_failed, b, true, "false", "true", "Check failed literals form core") \
  X(1019, check_frozen, b, false, "false", "true", "Check all frozen semantics") \
  X(1020, check_proof, b, false, "false", "true", "Check proof internally") \
  X(1021, check_proof_lrat, b, true, "false", "true", "Use internal LRAT proof checker") \
  X(1022, check_witness, b, true, "false", "true", "Check witness internally") \
  X(1023, chrono_use, b, true, "false", "true", "Chronological backtracking") \
  X(1024, chrono_always, b, false, "false", "true", "Force always chronological") \
  X(1025, chrono_reuse_trail, b, true, "false", "true", "Reuse trail chronologically") \
  X(1026, compact_use, b, true, "false", "true", "Compact internal variables") \
  X(1027, condition_use, b, false, "false", "true", "Globally blocked clause elim") \
  X(1028, cover_use, b, false, "false", "true", "Covered clause elimination") \
  X(1029, decompose_use, b, true, "false", "true", "Decompose BIG in SCCs and ELS") \
  X(1030, deduplicate_use, b, true, "false", "true", "Remove duplicated binaries") \
  X(1031, eager_subsume, b, true, "false", "true", "Subsume recently learned") \
  X(1032, elim_use, b, true, "false", "true", "Bounded variable elimination") \
  X(1033, elim_and_gates, b, true, "false", "true", "Find AND gates") \
  X(1034, elim_equiv_gates, b, true, "false", "true", "Find equivalence gates") \
  X(1035, elim_if_then_gates, b, true, "false", "true", "Find if-then-else gates") \
  X(1036, elim_xor_gates, b, true, "false", "true", "Find XOR gates") \
  X(1037, elim_backward, b, true, "false", "true", "Eager backward subsumption") \
  X(1038, elim_limited, b, true, "false", "true", "Limit resolutions") \
  X(1039, elim_substitut, b, true, "false", "true", "Elimination by substitution") \
  X(1040, extern_propagator_use, b, false, "false", "true", "Using external propagator") \
  X(1041, flush_use, b, false, "false", "true", "Flush redundant clauses") \
  X(1042, inprocessing, b, true, "false", "true", "Enable inprocessing") \
  X(1043, instantiate, b, false, "false", "true", "Variable instantiation") \
  X(1044, instantiate_once, b, true, "false", "true", "Instantiate each clause once") \
  X(1045, lrat_use, b, false, "false", "true", "Use LRAT proof format") \
  X(1046, lrat_external_use, b, false, "false", "true", "Use external lrat") \
  X(1047, lrat_frat, b, false, "false", "true", "Use frat proof format") \
  X(1048, lrat_veri_pb, b, false, "false", "true", "Use veriPB proofs, needs <lrat>") \
  X(1049, lucky, b, true, "false", "true", "Search for lucky phases") \
  X(1050, minimize, b, true, "false", "true", "Minimize learned clauses") \
  X(1051, otfs_use, b, true, "false", "true", "On-the-fly self subsumption") \
  X(1052, phase_use, b, true, "false", "true", "Initial phase") \
  X(1053, force_phase, b, false, "false", "true", "Always use initial phase") \
  X(1054, probe_use, b, true, "false", "true", "Failed literal probing") \
  X(1055, probe_hbr, b, true, "false", "true", "Learn hyper binary clauses") \
  X(1056, propagat_lazy, b, false, "false", "true", "Lazy propagation mode") \
  X(1057, reducing, b, true, "false", "true", "Reduce useless clauses") \
  X(1058, rephasing, b, true, "false", "true", "Enable resetting phase") \
  X(1059, report_all, b, false, "false", "true", "Report even if not successful") \
  X(1060, report_solve, b, false, "false", "true", "Use solving not process time") \
  X(1061, report, b, false, "false", "true", "Enable reporting") \
  X(1062, restart, b, true, "false", "true", "Enable restarts") \
  X(1063, restart_reuse_trail, b, true, "false", "true", "Enable trail reuse") \
  X(1064, restore_flush, b, false, "false", "true", "Remove satisfied clauses") \
  X(1065, reverse, b, false, "false", "true", "Reverse variable ordering") \
  X(1066, prefatory_use, b, false, "false", "true", "Using prefatory values of variables (warm variables)") \
  X(1067, score, b, true, "false", "true", "Use EVSIDS scores") \
  X(1068, shrink_reap, b, true, "false", "true", "Use a reap for shrinking") \
  X(1069, shuffle, b, false, "false", "true", "Shuffle variables") \
  X(1070, shuffle_queue, b, true, "false", "true", "Shuffle variable queue") \
  X(1071, shuffle_random, b, false, "false", "true", "Not reverse but random") \
  X(1072, shuffle_scores, b, true, "false", "true", "Shuffle variable scores") \
  X(1073, univ_cnf_parser_use, b, true, "false", "true", "Use universal CNF parser") \
  X(1074, stabilize, b, true, "false", "true", "Enable stabilizing phases") \
  X(1075, stabilize_only, b, false, "false", "true", "Only stabilizing phases") \
  X(1076, stats, b, false, "false", "true", "Print all statistics at the end of the run") \
  X(1077, subsume, b, true, "false", "true", "Enable clause subsumption") \
  X(1078, subsume_limited, b, true, "false", "true", "Limit subsumption checks") \
  X(1079, subsume_strengthen, b, true, "false", "true", "Strengthen during subsume") \
  X(1080, ternary_mode, b, true, "false", "true", "Hyper ternary resolution") \
  X(1081, trans_reduct_mode, b, true, "false", "true", "Transitive reduction of BIG") \
  X(1082, vivify, b, true, "false", "true", "Vivification") \
  X(1083, vivify_instant, b, true, "false", "true", "Instantiate last literal when vivify") \
  X(1084, walk_use, b, true, "false", "true", "Enable random walks") \
  X(1085, walk_non_stable, b, true, "false", "true", "Walk in non-stabilizing phase") \
  X(1086, walk_redundant, b, false, "false", "true", "Walk redundant clauses too") \
  X(1087, witness_output, b, false, "false", "true", "Witness (answer) output") \
  X(1088, witness_in_file, b, false, "false", "true", "Witness (answer) is written to file (*.w)") \
  X(1089, witness_binary_format, b, false, "false", "true", "Witness (answer) in binary format [01]") \
  X(1090, verbose_level, i, 0, "0", "3", "Verbose level for log messages") \
  X(1091, arena_type, i, 3, "1", "3", "Arena type: 1=clause, 2=var, 3=queue") \
  X(1092, block_min_clause_limit, i, 2, "1", "2000000000", "Minimum clause size") \
  X(1093, block_max_clause_limit, i, 100000, "1", "2000000000", "Maximum clause size") \
  X(1094, block_occur_limit, i, 100, "1", "2000000000", "Occurrence limit") \
  X(1095, bump_reason_depth, i, 1, "1", "3", "Bump reason depth") \
  X(1096, chrono_level_limit, i, 100, "1", "2000000000", "Chronological level limit") \
  X(1097, compact_int, i, 2000, "1", "2000000000", "Compacting interval") \
  X(1098, compact_limit, i, 100, "0", "1000", "Inactive limit per mille") \
  X(1099, compact_min, i, 100, "1", "2000000000", "Minimum inactive limit") \
  X(1100, condition_interval, i, 10000, "1", "2000000000", "Initial conflict interval") \
  X(1101, condition_min_eff, i, 1000000, "0", "2000000000", "Minimum condition efficiency") \
  X(1102, condition_max_eff, i, 10000000, "0", "2000000000", "Maximum condition efficiency") \
  X(1103, condition_rel_eff, i, 100, "1", "100000", "Relative efficiency per mille") \
  X(1104, condition_max_ratio, i, 100, "1", "2000000000", "Maximum clause variable ratio") \
  X(1105, cover_min_eff, i, 1000000, "0", "2000000000", "Minimum cover efficiency") \
  X(1106, cover_max_eff, i, 100000000, "0", "2000000000", "Maximum cover efficiency") \
  X(1107, cover_rel_eff, i, 4, "1", "100000", "Relative efficiency per mille") \
  X(1108, cover_min_clause_limit, i, 2, "2", "2000000000", "Minimum clause size") \
  X(1109, cover_max_clause_limit, i, 100000, "1", "2000000000", "Maximum clause size") \
  X(1110, decompose_rounds, i, 2, "1", "16", "Number of decompose rounds") \
  X(1111, eager_subsume_limit, i, 20, "1", "1000", "Limit on subsumed candidates") \
  X(1112, elim_min_eff, i, 10000000, "0", "2000000000", "Minimum elimination efficiency") \
  X(1113, elim_max_eff, i, 2000000000, "0", "2000000000", "Maximum elimination efficiency") \
  X(1114, elim_rel_eff, i, 1000, "1", "100000", "Relative efficiency per mille") \
  X(1115, elim_bound_min, i, 0, "-1", "2000000", "Minimum elimination bound") \
  X(1116, elim_bound_max, i, 16, "-1", "2000000", "Maximum elimination bound") \
  X(1117, elim_clause_limit, i, 100, "2", "2000000000", "Resolvent size limit") \
  X(1118, elim_occur_limit, i, 100, "0", "2000000000", "Occurrence limit") \
  X(1119, elim_xor_limit, i, 5, "2", "27", "Maximum XOR size") \
  X(1120, elim_interval, i, 2000, "1", "2000000000", "Elimination interval") \
  X(1121, elim_rounds, i, 2, "1", "512", "Usual number of rounds") \
  X(1122, elim_prod, i, 1, "0", "10000", "Elim score product weight") \
  X(1123, elim_sum, i, 1, "0", "10000", "Elimination score sum weight") \
  X(1124, ema_jump, i, 100000, "1", "2000000000", "Window back-jump level") \
  X(1125, ema_level, i, 100000, "1", "2000000000", "Window back-track level") \
  X(1126, ema_size, i, 100000, "1", "2000000000", "Window learned clause size") \
  X(1127, ema_glue_slow, i, 100000, "1", "2000000000", "Window slow glue") \
  X(1128, ema_glue_fast, i, 33, "1", "2000000000", "Window fast glue") \
  X(1129, ema_trail_slow, i, 100000, "1", "2000000000", "Window slow trail") \
  X(1130, ema_trail_fast, i, 100, "1", "2000000000", "Window fast trail") \
  X(1131, flush_factor, i, 3, "1", "1000", "Interval increase") \
  X(1132, flush_init, i, 100000, "1", "2000000000", "Initial limit") \
  X(1133, instant_clause_limit, i, 3, "2", "2000000000", "Minimum clause size") \
  X(1134, instant_occur_limit, i, 1, "1", "2000000000", "Maximum occurrence limit") \
  X(1135, minimize_depth, i, 1000, "0", "1000", "Minimization depth") \
  X(1136, probe_interval, i, 5000, "1", "2000000000", "Probing interval") \
  X(1137, probe_max_eff, i, 100000000, "0", "2000000000", "Maximum probing efficiency") \
  X(1138, probe_min_eff, i, 1000000, "0", "2000000000", "Minimum probing efficiency") \
  X(1139, probe_rel_eff, i, 20, "1", "100000", "Relative efficiency per mille") \
  X(1140, probe_rounds, i, 1, "1", "16", "Probing rounds") \
  X(1141, profile_level, i, 0, "0", "4", "Profiling level") \
  X(1142, propagat_freq, i, 1, "1", "1000000000", "Propagation frequency value") \
  X(1143, radix_sort_limit, l, 800, "0", "2000000000", "Radix sort limit") \
  X(1144, reduce_interval, i, 300, "10", "1000000", "Reduce interval") \
  X(1145, reduce_target, i, 75, "10", "100", "Reduce fraction in percent") \
  X(1146, reduce_tier1_glue, i, 2, "1", "2000000000", "Glue of kept learned clauses") \
  X(1147, reduce_tier2_glue, i, 6, "1", "2000000000", "Glue of tier two clauses") \
  X(1148, reluctant_period, i, 1024, "0", "2000000000", "Reluctant doubling period") \
  X(1149, reluctant_max, i, 1048576, "0", "2000000000", "Reluctant doubling period") \
  X(1150, rephase_interval, i, 1000, "1", "2000000000", "Rephase interval") \
  X(1151, restart_interval, i, 2, "1", "2000000000", "Restart interval") \
  X(1152, restart_margin, i, 10, "0", "100", "Slow fast margin in percent") \
  X(1153, restore_all, i, 0, "0", "2", "Restore all clauses (2=really)") \
  X(1154, score_factor, i, 950, "500", "1000", "Score factor per mille") \
  X(1155, seed, i, 0, "0", "2000000000", "Random seed") \
  X(1156, shrink_count, i, 3, "0", "3", "Shrink conflict clause") \
  X(1157, stabilize_factor, i, 200, "101", "2000000000", "Phase increase in percent") \
  X(1158, stabilize_interval, i, 1000, "1", "2000000000", "Stabilizing interval") \
  X(1159, stabilize_max_int, i, 2000000000, "1", "2000000000", "Maximum stabilizing phase") \
  X(1160, subsume_bin_limit, i, 10000, "0", "2000000000", "Watch list length limit") \
  X(1161, subsume_clause_limit, i, 100, "0", "2000000000", "Clause length limit") \
  X(1162, subsume_interval, i, 10000, "1", "2000000000", "Subsume interval") \
  X(1163, subsume_min_eff, i, 1000000, "0", "2000000000", "Minimum subsuming efficiency") \
  X(1164, subsume_max_eff, i, 100000000, "0", "2000000000", "Maximum subsuming efficiency") \
  X(1165, subsume_rel_eff, i, 1000, "1", "100000", "Relative efficiency per mille") \
  X(1166, subsume_occur_limit, i, 100, "0", "2000000000", "Watch list length limit") \
  X(1167, target_mode, i, 1, "0", "2", "Target phases (1=stable only)") \
  X(1168, terminate_interval, i, 10, "0", "10000", "Termination check interval") \
  X(1169, ternary_max_add, i, 1000, "0", "10000", "Max clauses added in percent") \
  X(1170, ternary_min_eff, i, 1000000, "1", "2000000000", "Minimum ternary efficiency") \
  X(1171, ternary_max_eff, i, 100000000, "0", "2000000000", "Ternary maximum efficiency") \
  X(1172, ternary_rel_eff, i, 10, "1", "100000", "Relative efficiency per mille") \
  X(1173, ternary_occur_limit, i, 100, "1", "2000000000", "Ternary occurrence limit") \
  X(1174, ternary_rounds, i, 2, "1", "16", "Maximum ternary rounds") \
  X(1175, trans_reduct_min_eff, i, 1000000, "0", "2000000000", "Minimum efficiency") \
  X(1176, trans_reduct_max_eff, i, 100000000, "0", "2000000000", "Maximum efficiency") \
  X(1177, trans_reduct_rel_eff, i, 100, "1", "100000", "Relative efficiency per mille") \
  X(1178, vivify_min_eff, i, 20000, "0", "2000000000", "Minimum efficiency") \
  X(1179, vivify_max_eff, i, 20000000, "0", "2000000000", "Maximum efficiency") \
  X(1180, vivify_rel_eff, i, 20, "1", "100000", "Relative efficiency per mille") \
  X(1181, vivify_once, i, 0, "0", "2", "Vivify once: 1=red, 2=red+irr") \
  X(1182, vivify_redundant_eff, i, 75, "0", "1000", "Redundant efficiency per mille") \
  X(1183, walk_min_eff, i, 100000, "0", "10000000", "Minimum efficiency") \
  X(1184, walk_max_eff, i, 10000000, "0", "2000000000", "Maximum efficiency") \
  X(1185, walk_rel_eff, i, 20, "1", "100000", "Relative efficiency per mille") \
  X(1186, search_time_limit, d, 86400, "1.0", "864000.0", "Search time limit (sec)")
// clang-format on
