// The cdst.* option table, its bridge into the solver's option record, the named
// configurations and the small text helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <cstring>
#include <set>
#include <string>

#include "factory/base_factory.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_algorithm.hpp"
#include "sat/cdst/cdst_config.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/cdst_util.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_frontend_options_test {

namespace {

using zr::store::value_type;

// A manager whose only family is the real CDST front end.
class cdst_only_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<cdst::cdst_algorithm>(zr::algorithm_type::cdst, algorithms);
  }
};
const std::map<std::string, std::string> k_quiet = {{"c", "(no)"}, {"log_file_enable", "false"},
                                                     {"log_console_enable", "false"}};

// The options the search core reads on every step are copied once at construction: a later
// write to the option record alone does not reach them, cache_options() does.
TEST(cdst_frontend_options, cached_options_are_copied_at_construction) {
  cdst::Options o;
  o.walk_use = !o.walk_use;
  o.elim_use = !o.elim_use;
  o.chrono_use = !o.chrono_use;
  o.otfs_use = !o.otfs_use;
  o.phase_use = !o.phase_use;
  o.verbose_level = 3;
  o.radix_sort_limit = 77;
  o.elim_bound_max = 9;
  o.reduce_tier2_glue = 5;
  o.vivify_redundant_eff = 123;
  o.walk_rel_eff = 17;
  o.target_mode = 2;
  cdst::InternalState in(o);
  struct Row {
    int64_t cached, option;
  };
  const Row rows[] = {{in.opt_walk, o.walk_use},
                      {in.opt_elim, o.elim_use},
                      {in.opt_chrono, o.chrono_use},
                      {in.opt_otfs, o.otfs_use},
                      {in.opt_phase, o.phase_use},
                      {in.opt_verbose_level, o.verbose_level},
                      {in.opt_radix_sort_limit, o.radix_sort_limit},
                      {in.opt_elim_bound_max, o.elim_bound_max},
                      {in.opt_reduce_tier2_glue, o.reduce_tier2_glue},
                      {in.opt_vivify_redundant_eff, o.vivify_redundant_eff},
                      {in.opt_walk_rel_eff, o.walk_rel_eff},
                      {in.opt_target_mode, o.target_mode}};
  for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) EXPECT_EQ(rows[i].cached, rows[i].option) << i;
  const bool walk = in.opt_walk;
  in.opts.walk_use = !walk;
  EXPECT_EQ(in.opt_walk, walk);
  in.cache_options();
  EXPECT_EQ(in.opt_walk, !walk);
  // the saved phases of new variables follow the cached phase option
  in.init_vars(2);
  EXPECT_EQ(in.phases_saved[1], o.phase_use ? 1 : -1);
}

TEST(cdst_frontend_options, table_is_dense_typed_and_bounded) {
  ASSERT_EQ(cdst::cdst_param::table_size(), 186u);
  std::set<std::string> names;
  int counts[4] = {0, 0, 0, 0};
  for (size_t k = 0; k < cdst::cdst_param::table_size(); ++k) {
    const cdst::cdst_param_entry& e = cdst::cdst_param::table()[k];
    EXPECT_EQ(e.id, cdst::cdst_param::first_id + k);
    EXPECT_EQ(std::strncmp(e.name, "cdst.", 5), 0) << e.name;
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    ++counts[static_cast<int>(e.type)];
    if (e.type == value_type::bool_t) {
      EXPECT_STREQ(e.min_value, "false");
      EXPECT_STREQ(e.max_value, "true");
    } else if (e.type == value_type::int_t) {
      int lo = 0, hi = 0, def = 0;
      ASSERT_TRUE(cdst::parse_int_str(e.min_value, lo) && cdst::parse_int_str(e.max_value, hi) &&
                  cdst::parse_int_str(e.default_value, def))
          << e.name;
      EXPECT_LE(lo, def) << e.name;
      EXPECT_LE(def, hi) << e.name;
    }
  }
  EXPECT_EQ(counts[1], 89);
  EXPECT_EQ(counts[2], 96);
  EXPECT_EQ(counts[3], 1);
  EXPECT_EQ(cdst::cdst_param::find(cdst::cdst_param::first_id - 1), nullptr);
  EXPECT_STREQ(cdst::cdst_param::find(cdst::opt::minimize_depth)->name, "cdst.minimize_depth");
}

TEST(cdst_frontend_options, registered_in_manager_and_fed_into_solver_options) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(k_quiet));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  const zr::store::param id = pm->get_inverse_param("cdst.search_time_limit");
  EXPECT_EQ(id, cdst::opt::search_time_limit);
  EXPECT_EQ(pm->get_param_desc(id).type, value_type::double_t);
  EXPECT_DOUBLE_EQ(pm->get_double(id), 86400.0);
  EXPECT_EQ(pm->get_param_desc(id).max_value, "864000.0");
  EXPECT_FALSE(cdst::cdst_algorithm::is_enable());

  // bounds are the manager's: a value outside them is taken at the nearest bound, and -1 allowed
  // where the table says so; the typed setters of the code clamp alike
  EXPECT_TRUE(m.set_params({{"cdst.reduce_target", "5"}, {"cdst.elim_bound_min", "-1"}, {"cdst.chrono_use", "false"},
                            {"cdst.minimize_depth", "7"}, {"cdst.search_time_limit", "12.5"},
                            {"cdst.check_proof_lrat", "false"}}));
  EXPECT_EQ(pm->get_int(cdst::opt::reduce_target), 10);
  EXPECT_EQ(pm->get_int(cdst::opt::elim_bound_min), -1);
  EXPECT_TRUE(m.set_params({{"cdst.reduce_target", "500"}}));
  EXPECT_EQ(pm->get_int(cdst::opt::reduce_target), 100);
  EXPECT_TRUE(m.set_params({{"cdst.reduce_target", "75%"}}));  // read as far as its digits go
  EXPECT_EQ(pm->get_int(cdst::opt::reduce_target), 75);
  EXPECT_TRUE(m.set_params({{"cdst.reduce_target", "75"}}));
  pm->set_int64(cdst::opt::reduce_target, 500);
  EXPECT_EQ(pm->get_int(cdst::opt::reduce_target), 100);

  const cdst::Options o = cdst::cdst_param::make_options(*pm);
  EXPECT_FALSE(o.chrono_use);
  EXPECT_EQ(o.minimize_depth, 7);
  EXPECT_EQ(o.reduce_target, 100);
  EXPECT_DOUBLE_EQ(o.search_time_limit, 12.5);
  EXPECT_FALSE(o.check_proof_lrat);
  EXPECT_TRUE(o.minimize);  // untouched options keep the table's defaults
  EXPECT_EQ(o.score_factor, 950);

  // configurations write through the service root's manager
  cdst::cdst_config cfg;
  for (const char* n : {"default", "plain", "sat", "unsat"}) EXPECT_TRUE(cfg.has(n)) << n;
  for (const char* n : {"SAT", "sa", "", "unsat "}) EXPECT_FALSE(cfg.has(n)) << n;
  EXPECT_FALSE(cfg.has(nullptr));
  EXPECT_FALSE(cfg.set("default"));
  EXPECT_FALSE(cfg.set("plain"));
  EXPECT_TRUE(pm->get_bool(cdst::opt::stabilize));
  EXPECT_TRUE(cfg.set("unsat"));
  EXPECT_FALSE(pm->get_bool(cdst::opt::stabilize));
  EXPECT_FALSE(pm->get_bool(cdst::opt::walk_use));
  EXPECT_TRUE(cfg.set("sat"));
  EXPECT_EQ(pm->get_int(cdst::opt::elim_rel_eff), 10);
  EXPECT_EQ(pm->get_int(cdst::opt::subsume_rel_eff), 60);

  // "plain" clears the preprocessing switches; the CDST "default" touches only cdst.* options
  EXPECT_TRUE(cdst::cdst_param::disable_preprocessing(*pm));
  EXPECT_FALSE(pm->get_bool(cdst::opt::vivify));
  EXPECT_FALSE(pm->get_bool(cdst::opt::elim_use));
  EXPECT_FALSE(cdst::cdst_param::make_options(*pm).probe_use);
  cdst::cdst_param::reset_to_defaults(*pm);
  EXPECT_TRUE(pm->get_bool(cdst::opt::vivify));
  EXPECT_TRUE(pm->get_bool(cdst::opt::stabilize));
  EXPECT_EQ(pm->get_int(cdst::opt::reduce_target), 75);
  EXPECT_EQ(pm->get_int(cdst::opt::elim_rel_eff), 1000);
  EXPECT_FALSE(pm->get_bool(pm->get_inverse_param("log_file_enable")));  // core option left as set
}

// The facade's option access and its configurations write to the service root's manager; the
// copies the steps read follow, what the search core took at its creation does not.
TEST(cdst_frontend_options, facade_options_and_configurations_through_the_manager) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(k_quiet));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  for (const char* n : {"default", "plain", "sat", "unsat"}) EXPECT_TRUE(s.is_valid_configuration(n)) << n;
  for (const char* n : {"SAT", "sa", ""}) EXPECT_FALSE(s.is_valid_configuration(n)) << n;
  s.configurations();

  // by name: full names of integer options only
  EXPECT_TRUE(s.set("cdst.restart_interval", 10));
  EXPECT_EQ(pm->get_int(cdst::opt::restart_interval), 10);
  EXPECT_EQ(s.get("cdst.restart_interval"), 10);
  EXPECT_EQ(s.get_internal()->opts.restart_interval, 10);
  EXPECT_FALSE(s.set("restart_interval", 11));
  EXPECT_FALSE(s.set("cdst.elim_use", 0));
  EXPECT_TRUE(pm->get_bool(cdst::opt::elim_use));
  EXPECT_EQ(s.get("cdst.no_such_option"), 0);

  // "sat" and "unsat" are known but the facade does not apply them
  EXPECT_FALSE(s.configure("sat"));
  EXPECT_FALSE(s.configure("unsat"));
  EXPECT_EQ(pm->get_int(cdst::opt::elim_rel_eff), 1000);
  EXPECT_TRUE(pm->get_bool(cdst::opt::stabilize));

  const char* plain[] = {"cdst.block_use", "cdst.compact_use", "cdst.cover_use",    "cdst.decompose_use",
                         "cdst.deduplicate_use", "cdst.elim_use", "cdst.instantiate", "cdst.probe_use",
                         "cdst.subsume", "cdst.ternary_mode", "cdst.trans_reduct_mode", "cdst.vivify"};
  pm->set_bool(cdst::opt::cover_use, true);  // off by default: shows the write
  EXPECT_TRUE(s.configure("plain"));
  for (const char* n : plain) {
    EXPECT_FALSE(pm->get_bool(pm->get_inverse_param(n))) << n;
    int64_t v = 1;
    ASSERT_TRUE(cdst::option_get(s.get_internal()->opts, n, v)) << n;
    EXPECT_EQ(v, 0) << n;
  }
  // what the living search core took at its creation stays; a core created afterwards follows
  for (bool b : {s.get_internal()->opt_elim, s.get_internal()->opt_probe, s.get_internal()->opt_vivify,
                 s.get_internal()->opt_subsume, s.get_internal()->opt_compact})
    EXPECT_TRUE(b);
  {
    cdst::cd_solver later(cdst::cdst_param::make_options(*pm));
    ASSERT_TRUE(later.init());
    const cdst::InternalState& in = *later.get_internal();
    for (bool b : {in.opt_elim, in.opt_probe, in.opt_vivify, in.opt_block, in.opt_subsume, in.opt_instantiate,
                   in.opt_compact})
      EXPECT_FALSE(b);
  }
  EXPECT_TRUE(pm->get_bool(cdst::opt::chrono_use));  // not a preprocessing switch

  // "default" puts back every family's options and the core ones
  pm->set_bool(cdst::opt::algorithm_enable, true);
  const zr::store::param core = pm->get_inverse_param("show_file_load_info");
  pm->set_bool(core, true);
  EXPECT_TRUE(s.configure("default"));
  EXPECT_FALSE(pm->get_bool(cdst::opt::algorithm_enable));
  EXPECT_FALSE(pm->get_bool(core));
  EXPECT_FALSE(pm->get_bool(cdst::opt::cover_use));
  EXPECT_TRUE(pm->get_bool(cdst::opt::vivify));
  EXPECT_EQ(pm->get_int(cdst::opt::restart_interval), 2);
  EXPECT_TRUE(s.get_internal()->opts.vivify);
  EXPECT_TRUE(s.get_internal()->opt_vivify);
  EXPECT_EQ(s.get_internal()->opts.restart_interval, 2);
  m.set_params(k_quiet);

  // only right after initialisation
  s.add_clause({1, 2});
  EXPECT_FALSE(s.configure("plain"));
  EXPECT_TRUE(pm->get_bool(cdst::opt::vivify));
  EXPECT_FALSE(s.set("cdst.restart_interval", 5));
  EXPECT_EQ(pm->get_int(cdst::opt::restart_interval), 2);
  // only the four bare names are exempt: the full name "cdst.report" meets the state error
  const auto errors = [&] { return m.get_root()->log_manager()->get_error_line_count(); };
  uint64_t before = errors();
  EXPECT_FALSE(s.set("cdst.report", 1));
  EXPECT_EQ(errors(), before + 1);
  before = errors();
  EXPECT_FALSE(s.set("report", 1));  // exempt, but no option has that name
  EXPECT_EQ(errors(), before);

  s.set_check_internal(true);
  EXPECT_TRUE(pm->get_bool(cdst::opt::check_internal));
  s.set_check_internal(false);
  EXPECT_FALSE(pm->get_bool(cdst::opt::check_internal));

  // restoring the time limit reads the option again
  pm->set_double(cdst::opt::search_time_limit, 50.0);
  s.set_search_time_limit(3.0);
  EXPECT_DOUBLE_EQ(s.get_search_time_limit(), 3.0);
  s.restore_time_limit();
  EXPECT_DOUBLE_EQ(s.get_search_time_limit(), 50.0);
}

// A search core hands its verbose level to the log manager as the level of the cdst component.
TEST(cdst_frontend_options, verbose_level_reaches_the_log_manager) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(k_quiet));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  zr::logs::i_log_manager* lm = m.get_root()->log_manager();
  const int64_t before = pm->get_int(cdst::opt::verbose_level);
  for (int level : {3, 1, 0}) {
    pm->set_int64(cdst::opt::verbose_level, level);
    cdst::cd_solver s(cdst::cdst_param::make_options(*pm));
    EXPECT_EQ(lm->get_module_verbose(zr::logs::module_type::cdst), level);
  }
  pm->set_int64(cdst::opt::verbose_level, before);
}

// A value written to the manager while a solver lives is what its next step reads: the solve
// (lucky phases), the inprocessing phases (decomposition and ternary resolution in probing), init
// and the declaration of variables (the checks). Each option is written after the solver took its copies;
// the other value of the same row shows the step does run when the option asks for it.
TEST(cdst_frontend_options, manager_writes_reach_a_living_solver) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(k_quiet));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  using counter = int64_t (*)(const cdst::InternalState&);
  struct Row {
    const char* name;
    zr::store::param id;
    counter count;
  };
  const Row rows[] = {
      {"lucky", cdst::opt::lucky, [](const cdst::InternalState& in) { return in.stats.lucky_tried; }},
      {"decompose", cdst::opt::decompose_use,
       [](const cdst::InternalState& in) { return in.probe_stats.decompose_rounds; }},
      {"ternary", cdst::opt::ternary_mode,
       [](const cdst::InternalState& in) { return in.probe_stats.ternary_rounds; }},
  };
  // satisfiable, not by the preprocessing alone: a chain of equivalences and a few 3-clauses
  std::vector<std::vector<int>> cnf = {{-1, 2}, {1, -2}, {-2, 3}, {2, -3}, {1, 4, 5}, {-4, -5, 6}, {-1, -6, 5},
                                       {3, -5, 7}, {-7, 4, 8}, {-8, -3, 6}, {5, 6, -1}};
  for (const Row& row : rows)
    for (bool written : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (written ? " on" : " off"));
      const bool before = pm->get_bool(row.id);
      pm->set_bool(row.id, !written);  // what the solver's copies say
      cdst::cd_solver s(cdst::cdst_param::make_options(*pm));
      ASSERT_TRUE(s.init());
      pm->set_bool(row.id, written);
      for (const auto& c : cnf) s.add_clause(c);
      s.limit("preprocessing", 1);
      EXPECT_EQ(s.solve(), 10);
      EXPECT_EQ(row.count(*s.get_internal()) > 0, written);
      pm->set_bool(row.id, before);
    }
  // init reads the check switches
  cdst::Options o = cdst::cdst_param::make_options(*pm);
  o.check_internal = o.check_proof = false;
  cdst::cd_solver s(o);
  pm->set_bool(cdst::opt::check_internal, true);
  pm->set_bool(cdst::opt::check_proof, true);
  ASSERT_TRUE(s.init());
  s.add_clause({1, 2});
  EXPECT_TRUE(s.get_internal()->checker);
  // and so does declaring variables, after init: the witness check's copy of the clauses starts
  cdst::Options q = cdst::cdst_param::make_options(*pm);
  q.check_internal = q.check_witness = false;
  pm->set_bool(cdst::opt::check_internal, false);
  pm->set_bool(cdst::opt::check_witness, false);
  cdst::cd_solver d(q);
  ASSERT_TRUE(d.init());
  pm->set_bool(cdst::opt::check_internal, true);
  pm->set_bool(cdst::opt::check_witness, true);
  d.add_clause({1, 2});  // variables 1 and 2 declared
  EXPECT_FALSE(d.get_external()->original_literals.empty());
  m.set_params(k_quiet);
}

// Field by field: the record's defaults are the registered ones, and every registered option,
// set away from its default in the manager, reaches the record under its own name.
TEST(cdst_frontend_options, record_and_table_agree_on_every_option) {
  const cdst::Options defaults;
  cdst_only_factory m;
  ASSERT_TRUE(m.init(k_quiet));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  std::map<std::string, int64_t> wanted;
  for (size_t k = 0; k < cdst::cdst_param::table_size(); ++k) {
    const cdst::cdst_param_entry& e = cdst::cdst_param::table()[k];
    int64_t got = 0;
    ASSERT_TRUE(cdst::option_get(defaults, e.name, got)) << e.name;
    if (e.type == value_type::bool_t) {
      EXPECT_EQ(got, std::strcmp(e.default_value, "true") == 0 ? 1 : 0) << e.name;
      ASSERT_TRUE(pm->set_bool(e.id, got == 0));
      wanted[e.name] = got == 0;
    } else if (e.type == value_type::int_t) {
      int def = 0, lo = 0, hi = 0;
      ASSERT_TRUE(cdst::parse_int_str(e.default_value, def) && cdst::parse_int_str(e.min_value, lo) &&
                  cdst::parse_int_str(e.max_value, hi));
      EXPECT_EQ(got, def) << e.name;
      const int other = def == hi ? lo : hi;
      ASSERT_TRUE(pm->set_int64(e.id, other));
      wanted[e.name] = other;
    } else {
      EXPECT_EQ(got, static_cast<int64_t>(std::strtod(e.default_value, nullptr))) << e.name;
      ASSERT_TRUE(pm->set_double(e.id, 7.0));
      wanted[e.name] = 7;
    }
  }
  const cdst::Options fed = cdst::cdst_param::make_options(*pm);
  for (const auto& [name, value] : wanted) {
    int64_t got = 0;
    ASSERT_TRUE(cdst::option_get(fed, name.c_str(), got)) << name;
    EXPECT_EQ(got, value) << name;
  }
  EXPECT_TRUE(defaults.check_proof_lrat);  // the registered default, also without a manager
  EXPECT_EQ(fed.compact_limit, 1000);      // once lost on its way to the record under another name
}

TEST(cdst_frontend_util, parse_int_str_cases) {
  struct row {
    const char* text;
    bool ok;
    int value;
  };
  const row rows[] = {
      {"15", true, 15},          {"-15", true, -15},         {"3e2", true, 300},
      {"5e", true, 5},           {"1e10", true, INT_MAX},    {"-1e10", true, INT_MIN},
      {"2147483648", true, INT_MAX}, {"-2147483648", true, INT_MIN}, {"-99999999999", true, INT_MIN},
      {"1e05", true, 100000},    {"0e10", true, 0},          {"7e99", true, INT_MAX},
      {"true", true, 1},         {"false", true, 0},         {"+1", false, 0},
      {" 1", false, 0},          {"1 ", false, 0},           {"0x10", false, 0},
      {"1.5", false, 0},         {"e5", false, 0},           {"-", false, 0},
      {"", false, 0},            {"True", false, 0},
  };
  for (const row& r : rows) {
    int v = 4242;
    EXPECT_EQ(cdst::parse_int_str(r.text, v), r.ok) << r.text;
    EXPECT_EQ(v, r.ok ? r.value : 4242) << r.text;
  }
  EXPECT_TRUE(cdst::has_suffix("a.cnf", ".cnf"));
  EXPECT_FALSE(cdst::has_suffix(".cnf", "a.cnf"));
  EXPECT_TRUE(cdst::has_suffix("x", ""));
  EXPECT_TRUE(cdst::has_prefix("cdst.seed", "cdst."));
  EXPECT_FALSE(cdst::has_prefix("cd", "cdst."));
}

}  // namespace

}  // namespace sat_cdst_frontend_options_test
