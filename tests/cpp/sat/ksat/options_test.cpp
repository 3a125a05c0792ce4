// The ksat.* option table, configuration modes and user settings of an instance, the statistics
// store and the DRAT line encodings.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/param_store.hpp"
#include "sat/ksat/ksat_algorithm.hpp"
#include "sat/ksat/ksat_harness.hpp"
#include "sat/ksat/profile.hpp"

namespace sat_ksat_options_test {

namespace {

class ksat_only_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<kis::ksat_algorithm>(zr::algorithm_type::ksat, algorithms);
  }
  zr::store::i_param_manager& registry() { return *zr::global_root::s_instance->param_manager(); }
};

std::map<std::string, std::string> quiet_params() {
  return {{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"}};
}

TEST(KsatOptions, TableDefaultsAndClamping) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(quiet_params()));
  zr::store::i_param_manager& pm = m.registry();
  for (zr::store::param id = kis::c_first_param; id <= kis::c_last_param; id++) {
    const std::string& name = pm.get_param_name(id);
    EXPECT_EQ(name.rfind("ksat.", 0), 0u) << id;
    EXPECT_EQ(pm.get_inverse_param(name), id);
  }
  EXPECT_FALSE(pm.get_bool(kis::algorithm_enable));
  EXPECT_EQ(pm.get_int(kis::instance), 1);
  EXPECT_DOUBLE_EQ(pm.get_double(kis::search_time_limit), 86400.0);
  EXPECT_EQ(pm.get_string(kis::configuration), "none");
  EXPECT_EQ(pm.get_string(kis::statistics_show_type), "");
  // Values outside the range are taken at the nearest bound, as the typed setters of the code do;
  // a text is read as far as its digits go (none reads 0).
  struct clamp {
    const char* name;
    const char* value;
    bool accepted;
    double expected;
  };
  const clamp clamps[] = {{"ksat.instance", "40", true, 32},  {"ksat.instance", "0", true, 1},
                          {"ksat.search_time_limit", "0.5", true, 1.0}, {"ksat.minimize_ticks", "2", true, 1},
                          {"ksat.decay", "0", true, 1},         {"ksat.sweep_max_vars", "77", true, 77},
                          {"ksat.decay", "5 per mille", true, 5}, {"ksat.decay", "per mille", true, 1}};
  for (const clamp& c : clamps) {
    EXPECT_EQ(m.set_params({{c.name, c.value}}), c.accepted) << c.name;
    const zr::store::param id = pm.get_inverse_param(c.name);
    const double got = id == kis::search_time_limit ? pm.get_double(id) : static_cast<double>(pm.get_int64(id));
    EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
  }
  pm.set_int64(kis::instance, 40);
  EXPECT_EQ(pm.get_int(kis::instance), 32);
}

// The option copy of an instance after its initialisation.
std::shared_ptr<zr::store::param_store> instance_copy(kis::configuration_mode mode,
                                                      const zr::zr_vector<zr::result_unit>& settings = {}) {
  kis::ksat_solver s;
  s.config_mode = mode;
  s.user_settings = settings;
  s.init();
  return s.get_option_copy();
}

TEST(KsatOptions, ConfigurationModesWriteOnlyTheInstanceCopy) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(quiet_params()));
  struct row {
    const char* text;
    int64_t stable, target, restart_interval;
    bool restart_use;
  };
  const row rows[] = {
      {"SAT", 1, 2, 50, true}, {" sat", 1, 1, 1, true}, {"unsat", 0, 1, 1, true},
      {"none", 1, 1, 1, true}, {"basic", 0, 1, 1, false}, {"bogus", 1, 1, 1, true},
  };
  for (const row& r : rows) {
    // The registry keeps any text; the instance warns about one that names no mode and runs
    // with mode none.
    EXPECT_TRUE(m.set_params({{"ksat.configuration", r.text}})) << r.text;
    ksat_test::Lines log;
    auto copy = instance_copy(kis::configuration_mode::none);
    const bool known = std::string(r.text) != " sat" && std::string(r.text) != "bogus";
    EXPECT_EQ(log.has(std::string("4 parse_configuration_mode: Unknown configuration mode <") + r.text + ">"), !known)
        << r.text;
    EXPECT_EQ(copy->get_int64(kis::stable_mode), r.stable) << r.text;
    EXPECT_EQ(copy->get_int64(kis::target_mode), r.target) << r.text;
    EXPECT_EQ(copy->get_int64(kis::restart_interval), r.restart_interval) << r.text;
    EXPECT_EQ(copy->get_bool(kis::restart_use), r.restart_use) << r.text;
  }
  EXPECT_TRUE(m.registry().get_bool(kis::restart_use));
  // a preset mode wins over the option text; the plain set switches the advanced parts off
  m.set_params({{"ksat.configuration", "unsat"}});
  auto plain = instance_copy(kis::configuration_mode::plain);
  for (kis::ksat_param id : {kis::bump_reasons_use, kis::chrono_use, kis::compact_gc_use, kis::on_fly_strengthen_use,
                             kis::rephase_use, kis::simplify_use, kis::tumble_use})
    EXPECT_FALSE(plain->get_bool(id)) << id;
  EXPECT_EQ(plain->get_int64(kis::stable_mode), 0);
}

TEST(KsatOptions, UserSettingsAreTypedAndClamped) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(quiet_params()));
  zr::zr_vector<zr::result_unit> settings;
  settings.push_back({kis::tumble_use, 5});
  settings.push_back({kis::decay, 0});               // a zero decay would stop the score growth
  settings.push_back({kis::reluctant_interval, 0});  // a zero window
  settings.push_back({kis::ema_fast, 100000000});
  settings.push_back({kis::restart_margin, 20});
  settings.push_back({kis::chrono_use, 0});
  auto copy = instance_copy(kis::configuration_mode::user, settings);
  EXPECT_TRUE(copy->get_bool(kis::tumble_use));
  EXPECT_EQ(copy->get_int64(kis::decay), 1);
  EXPECT_EQ(copy->get_int64(kis::reluctant_interval), 2);
  EXPECT_EQ(copy->get_int64(kis::ema_fast), 1000000);
  EXPECT_EQ(copy->get_int64(kis::restart_margin), 20);
  EXPECT_FALSE(copy->get_bool(kis::chrono_use));
  // A reduction fraction of 200 % written as it stands throws away more clauses than there are
  // candidates and leaves the search answering pigeonhole(5) with a "model" or an error; within
  // its bounds the refutation stands.
  ksat_test::run_setup setup;
  setup.mode = kis::configuration_mode::user;
  setup.user_settings.push_back({kis::reduce_fraction, 200});
  setup.user_settings.push_back({kis::reduce_init_interval, 2});
  setup.user_settings.push_back({kis::reduce_interval, 2});
  const ksat_test::solved r = ksat_test::solve(cnf_oracle::pigeonhole(5), {}, setup);
  EXPECT_EQ(r.status, 20);
  EXPECT_EQ(r.solver->get_option_copy()->get_int64(kis::reduce_fraction), 100);
}

TEST(KsatOptions, StatisticStoreChecksAndShowFlags) {
  kis::statistic_store store(nullptr);
  store.init_statistics();
  store.checks = true;
  store.dec(kis::st::conflicts);
  EXPECT_EQ(store.get(kis::st::conflicts), 0u);  // no wrap-around in debug mode
  store.set(kis::st::conflicts, kis::statistic_store::c_max_value);
  store.inc(kis::st::conflicts);
  EXPECT_EQ(store.get(kis::st::conflicts), kis::statistic_store::c_max_value);
  store.set(kis::st::decisions, 5);
  store.sub(kis::st::decisions, 6);
  EXPECT_EQ(store.get(kis::st::decisions), 5u);
  store.sub(kis::st::decisions, 5);
  EXPECT_EQ(store.get(kis::st::decisions), 0u);
  {
    // the warning names the refused update, also when its amount is 1
    ksat_test::Lines log;
    store.add(kis::st::conflicts, 1);
    store.sub(kis::st::decisions, 1);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.place_of("Overflow max"), "add(352)");
    EXPECT_TRUE(log.has("name = <conflicts>(30); added value = <1>"));
    EXPECT_EQ(log.place_of("Overflow min"), "sub(371)");
    EXPECT_TRUE(log.has("name = <decisions>(31); decreasing value = <1>"));
  }
  EXPECT_FALSE(store.set_show_type_flag(static_cast<kis::stat_type>(7), true));
  EXPECT_TRUE(store.set_show_type_flag(kis::stat_type::metric, true));
  EXPECT_TRUE(store.is_shown(kis::stat_type::metric));
  store.init_statistics();
  EXPECT_FALSE(store.is_shown(kis::stat_type::metric));
  EXPECT_EQ(store.get(kis::st::conflicts), 0u);
  // every statistic of the table has a distinct id below 153, and 66 has none
  EXPECT_EQ(kis::statistic_store::table_size(), 152u);
  EXPECT_EQ(kis::statistic_store::find(static_cast<kis::stat_id>(66)), nullptr);
  EXPECT_STREQ(kis::statistic_store::find(kis::st::walk_steps)->name, "walk_steps");
  // the listing reads the instance's log level and records it
  auto solver = ksat_test::load(cnf_oracle::pigeonhole(2), {{kis::log_level, 2}});
  solver->log_level = 0;
  solver->statistics.print_statistics(true);
  EXPECT_EQ(solver->log_level, 2);
  // an id without a statistic is refused by the store's lookup
  for (uint32_t id : {66u, 153u, 4000u}) {
    EXPECT_THROW(store.inc(static_cast<kis::stat_id>(id)), std::out_of_range) << id;
    EXPECT_THROW(store.get(static_cast<kis::stat_id>(id)), std::out_of_range) << id;
  }
}

// A module outside the table is refused by the guard; stopping it directly adds it unnamed and
// warns that it was not started.
TEST(KsatOptions, ProfilerModulesOutsideTheTable) {
  kis::profile_system p;
  p.set_level(4);
  const auto outside = static_cast<kis::kis_profile_module>(40);
  EXPECT_THROW(p.start(outside), std::out_of_range);
  ksat_test::Lines log;
  EXPECT_FALSE(p.stop_profiling_data(outside));
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "4 stop_profiling_data: Such profiling <>(40) has not been started (not active)."}));
  EXPECT_TRUE(p.start_profiling_data(outside));
  EXPECT_TRUE(p.stop_module(outside));  // level 0 is within every profile level
  EXPECT_NO_THROW(p.start(outside));
  // the table's modules: a second start warns and keeps the first
  EXPECT_TRUE(p.start_profiling_data(kis::pm_search));
  EXPECT_FALSE(p.start_profiling_data(kis::pm_search));
  EXPECT_TRUE(log.has("4 start_profiling_data: Such profiling <search>(22) is already started (active)."));
}

TEST(KsatOptions, DratLineEncodings) {
  const std::string dir = test_files::temp_dir("ksat_opts").string();
  struct row {
    bool binary;
    std::string expected;
  };
  // unit -1, the binary clause (1, -2) deleted, and the empty clause
  const row rows[] = {{false, std::string("-1 0\nd 1 -2 0\n0\n")},
                      {true, std::string("a\x03\x00" "d\x02\x05\x00" "a\x00", 9)}};
  for (const row& r : rows) {
    kis::ksat_solver s;
    s.set_option_store(ksat_test::option_store({{kis::proof_use, 1}}));
    kis::start_param p;
    p.proof_path = dir + (r.binary ? "/enc.bin" : "/enc.txt");
    p.proof_mode = r.binary ? 0 : -1;
    s.set_start_param(p);
    s.init();
    ASSERT_TRUE(s.write_proof());
    s.doveru_reserve(2);
    s.doveru_import_literal(1);
    s.doveru_import_literal(2);
    s.doveru_add_unit_to_proof(kis::NOT(s.doveru_import_literal(1)));
    s.doveru_delete_binary_from_proof(s.doveru_import_literal(1), s.doveru_import_literal(-2));
    s.doveru_add_empty_to_proof();
    s.doveru_release_proof();
    std::string text;
    ASSERT_TRUE(test_files::read_text(p.proof_path, text));
    EXPECT_EQ(text, r.expected) << r.binary;
  }
  // 64 takes two bytes in the binary form
  kis::ksat_solver s;
  s.set_option_store(ksat_test::option_store({{kis::proof_use, 1}}));
  kis::start_param p;
  p.proof_path = dir + "/big.bin";
  s.set_start_param(p);
  s.init();
  ASSERT_TRUE(s.write_proof());
  s.doveru_reserve(64);
  const unsigned lit = s.doveru_import_literal(64);
  s.doveru_add_unit_to_proof(lit);
  s.doveru_release_proof();
  std::string text;
  ASSERT_TRUE(test_files::read_text(p.proof_path, text));
  EXPECT_EQ(text, std::string("a\x80\x01\x00", 4));
}

}  // namespace

}  // namespace sat_ksat_options_test
