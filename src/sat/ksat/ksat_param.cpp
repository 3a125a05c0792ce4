/*
 * Holds the ksat.* options in one static table and derives each other form from it. table_map()
 * turns the rows into descriptions that init_map() registers with a parameter manager, while
 * default_store() turns the default texts into typed values for use without a manager. In the
 * other direction, option_values::load() copies a store into a flat array, where an option is
 * found by its id instead of a map lookup. The table is constant, so a change to a row reaches all
 * of these forms.
 */
#include "sat/ksat/ksat_param.hpp"

#include "framework/i_param_manager.hpp"
#include "framework/param_manager.hpp"

namespace kis {
namespace {

using zr::store::value_type;
// Short names that keep the table rows below on one line each.
constexpr value_type bool_t = value_type::bool_t;
constexpr value_type int_t = value_type::int_t;
constexpr value_type double_t = value_type::double_t;
constexpr value_type string_t = value_type::string_t;

// Columns are id, name, type, default, minimum, maximum and description. Default and bounds are
// texts for every type and are converted only where a typed value is needed, so a typing error in
// a number does not stop the build. String options leave both bounds empty. The ids run from 2001
// to 2114 without a gap or a repeat; keep it that way when adding a row, because
// option_values::load() computes array positions from them and table_map() uses them as keys.
const ksat_param_entry s_table[] = {
    {2001, "ksat.algorithm_enable", bool_t, "false", "false", "true", "Enable/disable Ksat algorithm"},
    {2002, "ksat.instance", int_t, "1", "1", "32", "SAT solver instance amount"},
    {2003, "ksat.one_plus_one_use", bool_t, "false", "false", "true", "using one_plus_one method"},
    {2004, "ksat.and_gates_use", bool_t, "true", "false", "true", "extract and eliminate and gates"},
    {2005, "ksat.backbone", int_t, "1", "0", "2", "binary clause backbone (2=eager)"},
    {2006, "ksat.backbone_effort", int_t, "20", "0", "100000", "effort in per mille"},
    {2007, "ksat.backbone_max_rounds", int_t, "1000", "1", "2123456789", "maximum backbone rounds"},
    {2008, "ksat.backbone_rounds", int_t, "100", "1", "2123456789", "backbone rounds limit"},
    {2009, "ksat.bump_use", bool_t, "true", "false", "true", "enable variable bumping"},
    {2010, "ksat.bump_reasons_use", bool_t, "true", "false", "true", "bump reason side literals too"},
    {2011, "ksat.bump_reasons_limit", int_t, "10", "1", "2123456789", "relative reason literals limit"},
    {2012, "ksat.bump_reasons_rate", int_t, "10", "1", "2123456789", "decision rate limit"},
    {2013, "ksat.check_level", int_t, "0", "0", "2", "check level (1) and derived clauses (2)"},
    {2014, "ksat.check_vectors_use", bool_t, "false", "false", "true", "checking vectors (watch_block) content"},
    {2015, "ksat.chrono_use", bool_t, "true", "false", "true", "allow chronological backtracking"},
    {2016, "ksat.chrono_levels", int_t, "100", "0", "2123456789", "maximum jumped over levels"},
    {2017, "ksat.compact_gc_use", bool_t, "true", "false", "true", "enable compacting garbage collection"},
    {2018, "ksat.compact_lim", int_t, "10", "0", "100", "compact inactive limit (in percent)"},
    {2019, "ksat.configuration", string_t, "none", "", "", "target solver configuration mode (default, basic, plain, sat, unsat)"},
    {2020, "ksat.debug_mode_use", bool_t, "false", "false", "true", "force enable debug mode"},
    {2021, "ksat.decay", int_t, "50", "1", "200", "per mille scores decay"},
    {2022, "ksat.definition_cores", int_t, "2", "1", "100", "how many cores"},
    {2023, "ksat.definitions_use", bool_t, "true", "false", "true", "extract general definitions"},
    {2024, "ksat.definition_ticks", int_t, "1000000", "0", "2123456789", "kmini ticks limits"},
    {2025, "ksat.defrag_lim", int_t, "75", "50", "100", "usable defragmentation limit in percent"},
    {2026, "ksat.defrag_size", int_t, "262144", "10", "2123456789", "size defragmentation limit"},
    {2027, "ksat.eliminate_use", bool_t, "true", "false", "true", "bounded variable elimination (BVE)"},
    {2028, "ksat.eliminate_bound", int_t, "16", "0", "8192", "maximum elimination bound"},
    {2029, "ksat.eliminate_clause_limit", int_t, "100", "1", "2123456789", "elimination clause size limit"},
    {2030, "ksat.eliminate_effort", int_t, "100", "0", "2000", "effort in per mille"},
    {2031, "ksat.eliminate_init_interval", int_t, "500", "0", "2123456789", "initial elimination interval"},
    {2032, "ksat.eliminate_interval", int_t, "500", "10", "2123456789", "base elimination interval"},
    {2033, "ksat.eliminate_occur_limit", int_t, "2000", "0", "2123456789", "elimination occurrence limit"},
    {2034, "ksat.eliminate_rounds", int_t, "2", "1", "10000", "elimination rounds limit"},
    {2035, "ksat.ema_fast", int_t, "33", "10", "1000000", "fast exponential moving average window"},
    {2036, "ksat.ema_slow", int_t, "100000", "100", "1000000", "slow exponential moving average window"},
    {2037, "ksat.embedded_use", bool_t, "true", "false", "true", "parse and apply embedded options"},
    {2038, "ksat.equivalence_gates_use", bool_t, "true", "false", "true", "extract and eliminate equivalence gates"},
    {2039, "ksat.extract_use", bool_t, "true", "false", "true", "extract gates in variable elimination"},
    {2040, "ksat.force_phase_use", bool_t, "false", "false", "true", "force initial phase"},
    {2041, "ksat.forward_bve_use", bool_t, "true", "false", "true", "forward subsumption in BVE"},
    {2042, "ksat.forward_effort", int_t, "100", "0", "1000000", "effort in per mille"},
    {2043, "ksat.glob_search_tick_counter", int_t, "100000", "0", "10000000", "global search tick counter"},
    {2044, "ksat.if_then_else_gates_use", bool_t, "true", "false", "true", "extract and eliminate if-then-else gates"},
    {2045, "ksat.incremental_solv_use", bool_t, "false", "false", "true", "enable incremental solving"},
    {2046, "ksat.input_lits_counter", int_t, "1000000", "0", "100000000", "counters of input lits in output (0 = hide)"},
    {2047, "ksat.log_level", int_t, "1", "0", "5", "logging level (1=on,2=more,3=check,4/5=mem)"},
    {2048, "ksat.metrics_use", bool_t, "false", "false", "true", "Usign metrics for statistics"},
    {2049, "ksat.min_effort", int_t, "10", "0", "2123456789", "minimum absolute effort in millions"},
    {2050, "ksat.minimize_use", bool_t, "true", "false", "true", "learned clause minimization"},
    {2051, "ksat.minimize_depth", int_t, "1000", "1", "1000000", "minimization depth"},
    {2052, "ksat.minimize_ticks", int_t, "1", "0", "1", "count ticks in minimize and shrink"},
    {2053, "ksat.mode_init", int_t, "1000", "10", "100000000", "initial focused conflicts limit"},
    {2054, "ksat.on_fly_strengthen_use", bool_t, "true", "false", "true", "on-the-fly strengthening"},
    {2055, "ksat.phase_use", bool_t, "true", "false", "true", "initial decision phase"},
    {2056, "ksat.phase_saving_use", bool_t, "true", "false", "true", "enable phase saving"},
    {2057, "ksat.probing_use", bool_t, "true", "false", "true", "enable probing"},
    {2058, "ksat.probe_init_interval", int_t, "100", "0", "2123456789", "initial probing interval"},
    {2059, "ksat.probe_interval", int_t, "100", "2", "2123456789", "probing interval"},
    {2060, "ksat.profile_level", int_t, "0", "0", "4", "profile level"},
    {2061, "ksat.promote_use", bool_t, "true", "false", "true", "promote clauses"},
    {2062, "ksat.proof_use", bool_t, "false", "false", "true", "enable proof (write to file)"},
    {2063, "ksat.quiet_mode_use", bool_t, "false", "false", "true", "disable all messages"},
    {2064, "ksat.reduce_use", bool_t, "true", "false", "true", "learned clause reduction"},
    {2065, "ksat.reduce_fraction", int_t, "75", "10", "100", "reduce fraction in percent"},
    {2066, "ksat.reduce_init_interval", int_t, "1000", "2", "100000", "initial reduce interval"},
    {2067, "ksat.reduce_interval", int_t, "1000", "2", "100000", "base reduce interval"},
    {2068, "ksat.reluctant_use", bool_t, "true", "false", "true", "stable reluctant doubling restarting"},
    {2069, "ksat.reluctant_interval", int_t, "1024", "2", "32768", "reluctant interval"},
    {2070, "ksat.reluctant_limit", int_t, "1048576", "0", "1073741824", "reluctant limit (0=unlimited)"},
    {2071, "ksat.rephase_use", bool_t, "true", "false", "true", "reinitialization of decision phases"},
    {2072, "ksat.rephase_init_interval", int_t, "1000", "10", "100000", "initial rephase interval"},
    {2073, "ksat.rephase_interval", int_t, "1000", "10", "100000", "base rephase interval"},
    {2074, "ksat.restart_use", bool_t, "true", "false", "true", "enable restarts"},
    {2075, "ksat.restart_interval", int_t, "1", "1", "10000", "base restart interval"},
    {2076, "ksat.restart_margin", int_t, "10", "0", "25", "fast/slow margin in percent"},
    {2077, "ksat.search_time_limit", double_t, "86400", "1.0", "1000000.0", "limit time for interrupting Solver algorithm (in seconds)"},
    {2078, "ksat.seed", int_t, "0", "0", "2123456789", "random seed"},
    {2079, "ksat.shrink", int_t, "3", "0", "3", "learned clauses (1=bin, 2=lrg, 3=rec)"},
    {2080, "ksat.simplify_use", bool_t, "true", "false", "true", "enable probing and elimination"},
    {2081, "ksat.stable_mode", int_t, "1", "0", "2", "enable stable search mode"},
    {2082, "ksat.statistics_use", bool_t, "false", "false", "true", "print complete statistics"},
    {2083, "ksat.statistics_show_type", string_t, "", "", "", "Sets types of statistics to be displayed"},
    {2084, "ksat.substitute_use", bool_t, "true", "false", "true", "equivalent literal substitution"},
    {2085, "ksat.substitute_effort", int_t, "10", "1", "1000", "effort in per mille"},
    {2086, "ksat.substitute_rounds", int_t, "2", "1", "100", "maximum substitution rounds"},
    {2087, "ksat.subsume_clause_limit", int_t, "1000", "1", "2123456789", "subsumption clause size limit"},
    {2088, "ksat.subsume_occur_limit", int_t, "1000", "0", "2123456789", "subsumption occurrence limit"},
    {2089, "ksat.sweep_use", bool_t, "true", "false", "true", "enable SAT sweeping"},
    {2090, "ksat.sweep_clauses", int_t, "1024", "0", "2123456789", "environment clauses"},
    {2091, "ksat.sweep_depth", int_t, "1", "0", "2123456789", "environment depth"},
    {2092, "ksat.sweep_effort", int_t, "10", "0", "10000", "effort in per mille"},
    {2093, "ksat.sweep_flip_rounds", int_t, "1", "0", "2123456789", "flipping rounds"},
    {2094, "ksat.sweep_max_clauses", int_t, "4096", "2", "2123456789", "maximum environment clauses"},
    {2095, "ksat.sweep_max_depth", int_t, "2", "1", "2123456789", "maximum environment depth"},
    {2096, "ksat.sweep_max_vars", int_t, "128", "2", "2123456789", "maximum environment variables"},
    {2097, "ksat.sweep_vars", int_t, "128", "0", "2123456789", "environment variables"},
    {2098, "ksat.target_mode", int_t, "1", "0", "2", "target phases (1=stable, 2=focused)"},
    {2099, "ksat.tier1", int_t, "2", "1", "100", "learned clause tier one glue limit"},
    {2100, "ksat.tier2", int_t, "6", "1", "1000", "learned clause tier two glue limit"},
    {2101, "ksat.tumble_use", bool_t, "true", "false", "true", "tumbled external indices order"},
    {2102, "ksat.univ_cnf_parser_use", bool_t, "true", "false", "true", "Use universal CNF parser"},
    {2103, "ksat.verbose_level", int_t, "0", "0", "3", "verbosity level"},
    {2104, "ksat.vivify_use", bool_t, "true", "false", "true", "vivify clauses"},
    {2105, "ksat.vivify_effort", int_t, "100", "0", "1000", "effort in per mille"},
    {2106, "ksat.vivify_irred", int_t, "1", "1", "100", "relative irredundant effort"},
    {2107, "ksat.vivify_tier1", int_t, "3", "1", "100", "relative tier1 effort"},
    {2108, "ksat.vivify_tier2", int_t, "6", "1", "100", "relative tier2 effort"},
    {2109, "ksat.walk_effort", int_t, "50", "0", "1000000", "effort in per mille"},
    {2110, "ksat.walk_initially_use", bool_t, "false", "false", "true", "initial local search"},
    {2111, "ksat.warm_up_use", bool_t, "true", "false", "true", "initialize phases by unit propagation"},
    {2112, "ksat.witness_output", bool_t, "false", "false", "true", "witness (answer) output"},
    {2113, "ksat.witness_in_file", bool_t, "false", "false", "true", "witness (answer) is written to file (*.w)"},
    {2114, "ksat.witness_binary_format", bool_t, "false", "false", "true", "witness (answer) in binary format [01]"},
};

// Adding or removing a row without adjusting c_param_count stops the build here. The 114 rows
// match the id range, 2114 - 2001 + 1. Only the number is checked: a repeated or skipped id would
// still compile.
static_assert(sizeof(s_table) / sizeof(s_table[0]) == c_param_count);

}  // namespace

namespace ksat_params {

// The pointer refers to static storage, so it stays valid for the whole program and must not be
// freed. It carries no length; walk it together with table_size().
const ksat_param_entry* table() { return s_table; }
// Can return the constant instead of measuring the array because the assertion above ties the two
// together.
size_t table_size() { return c_param_count; }

// Builds a new map on each call, sorted by id rather than by table position. If two rows shared an
// id, the later one would silently replace the earlier.
std::map<zr::store::param, zr::store::param_desc> table_map() {
  std::map<zr::store::param, zr::store::param_desc> map;
  // Mind the argument order below: the description takes the type after the three value texts,
  // whereas a table row has it before them.
  for (const ksat_param_entry& e : s_table)
    map[e.id] = zr::store::param_desc(e.name, e.default_value, e.min_value, e.max_value, e.type, e.description, false);
  return map;
}

// Called from the ksat_algorithm constructor when a parameter manager exists. It registers
// descriptions, with defaults and bounds still in text form.
void init_map(zr::store::i_param_manager& manager) {
  // Built completely before the single hand-over, so a failed allocation registers nothing.
  manager.merge_map(table_map());
}

// Gives a store in which every option of the table is present with its default, so no parameter
// manager object is needed. Each call returns a new store, and a caller can change its copy
// without affecting others.
std::shared_ptr<zr::store::param_store> default_store() {
  auto store = std::make_shared<zr::store::param_store>();
  for (const ksat_param_entry& e : s_table) {
    // The type selects one of four separate maps, so an option must later be asked for with the
    // type given in its row. For example, "ksat.instance" puts 1 under id 2002 into the integer
    // map and nothing into the others. Minimum and maximum play no part here, so a default outside
    // its own bounds would go unnoticed.
    switch (e.type) {
      // Text needs no conversion. An empty default such as that of ksat.statistics_show_type is
      // stored too, so the option counts as present but empty.
      case value_type::string_t: store->string_values[e.id] = e.default_value; break;
      // The conversion goes through param_manager's static readers, so the spelling of a default
      // in the table must be one they understand.
      case value_type::bool_t: store->bool_values[e.id] = zr::store::param_manager::read_bool_text(e.default_value); break;
      case value_type::int_t: store->int_values[e.id] = zr::store::param_manager::read_int_text(e.default_value); break;
      case value_type::double_t:
        // Only ksat.search_time_limit takes this path; its default text "86400" has no decimal
        // point although the option is a double.
        store->double_values[e.id] = zr::store::param_manager::read_double_text(e.default_value);
        break;
    }
  }
  return store;
}

}  // namespace ksat_params

// Takes a snapshot: later changes to the store are not seen until load() is called again. The
// pointer is used only during the call and is not kept, so the store may be destroyed afterwards.
void option_values::load(const zr::store::param_store* store) {
  // Everything is reset first, so a second load cannot keep values of the first. An option missing
  // from the store therefore reads as 0 and not as its table default: ksat.tier2 gives 0 if
  // absent, but 6 when the store comes from default_store().
  values.fill(0);
  time_limit_s = 0.0;
  // Lets a reader tell a missing store from one whose options are all zero, since the array looks
  // the same in both cases.
  present = store != nullptr;
  // The reset above is already done, so a null store leaves zeros and no time limit value.
  if (!store) return;
  // Walks the table and not the store, so entries in the store with ids unknown to this table are
  // ignored.
  for (const ksat_param_entry& e : s_table) {
    // The position is the distance from the first id, so neighbouring ids get neighbouring slots:
    // 2099 and 2100 lie side by side. An id below c_first_param would wrap to a huge index, and
    // one too far above it would point past the end of the array.
    const size_t i = e.id - c_first_param;
    switch (e.type) {
      case value_type::bool_t:
        // Switches share the integer array with the numbers, as 1 or 0. The existence test comes
        // first because a store need not contain every option, and it asks for id and type
        // together.
        if (store->is_value_exist(e.id, e.type)) values[i] = store->get_bool(e.id) ? 1 : 0;
        break;
      case value_type::int_t:
        // Read as 64-bit, so the largest bound in the table, 2123456789, leaves ample room for
        // later arithmetic on the value.
        if (store->is_value_exist(e.id, e.type)) values[i] = store->get_int64(e.id);
        break;
      case value_type::double_t:
        // A double does not fit the integer array, so it goes to a field of its own and its slot
        // in values stays 0. There is one such field because the table has one double row; a
        // second double option would overwrite the time limit and needs its own field.
        if (store->is_value_exist(e.id, e.type)) time_limit_s = store->get_double(e.id);
        break;
      // Text options are not copied and their slots stay 0. Whoever needs ksat.configuration or
      // ksat.statistics_show_type has to read it from the store itself.
      case value_type::string_t: break;
    }
  }
}

}  // namespace kis
