#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "core/log.hpp"
#include "encoder/encoder_param.hpp"
#include "encoder/formula_encoder.hpp"
#include "factory/base_factory.hpp"
#include "factory/stand_in_algorithms.hpp"
#include "framework/core_param.hpp"
#include "framework/i_param_manager.hpp"
#include "framework/param_manager.hpp"
#include "framework/test_support.hpp"
#include "ulmo/ulmo_param.hpp"
#include "vavo/adapter/vavo_param.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "maxsat/msat_param.hpp"
#include "scip/scip_param.hpp"
#include "model/lp_model.hpp"
#include "model/lp_solution.hpp"
#include "model/cnf_storage.hpp"
#include "model/lp_storage.hpp"
#include "model/witness_interpreter.hpp"
#include "presolve/dizo_param.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/glcs/glcs_param.hpp"
#include "sat/ksat/ksat_param.hpp"

namespace factory_manager_test {

using zr::algorithm_type;
using zr::store::value_type;

// What the test families report; set per test before init.
struct family_plan {
  bool enabled = false;
  int status = 0;
  bool init_ok = true;
  int runs = 0;
  int busy_ms = 0;  // how long the family's run lasts
  std::function<bool()> busy_until;  // or: the run lasts until this holds (10 s hang guard)
  std::string cnf_file;
  std::string lp_file;
  bool cnf_storage = false;  // a CNF storage was handed over for the last run
  bool lp_storage = false;
  bool throws = false;  // the run throws after it has set its status
  bool logs_error = false;  // the run logs an error line after reading its input and still sets its status
  bool read_error = false;  // the run logs an error line while it reads its input
};
std::map<algorithm_type, family_plan> g_plan;

family_plan plan(bool enabled, int status) {
  family_plan p;
  p.enabled = enabled;
  p.status = status;
  return p;
}

class test_impl final : public zr::algorithm_general {
 public:
  test_impl(const std::string& name, algorithm_type type) : algorithm_general(name), type(type) {}
  bool init() override { return algorithm_general::init() && g_plan[type].init_ok; }
  int app_main() override {
    auto& plan = g_plan[type];
    ++plan.runs;
    if (plan.busy_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(plan.busy_ms));
    if (plan.busy_until) {
      const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!plan.busy_until() && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    plan.cnf_file = cnf_file_name;
    plan.lp_file = lp_file_name;
    plan.cnf_storage = cnf_storage != nullptr;
    plan.lp_storage = lp_storage != nullptr;
    status = static_cast<zr::result_status>(plan.status);
    if (static_cast<int>(type) >= static_cast<int>(algorithm_type::ulmo)) lp_model = std::make_shared<zr::lp::lp_model>();
    if (plan.read_error) read_input([] {
        ZR_LOG(error, core, "planted read error");
        return true;
      });
    if (plan.logs_error) ZR_LOG(error, core, "planted error line");
    if (plan.throws) throw std::runtime_error("planted failure");
    return 0;
  }
  const char* get_full_name() override { return name.c_str(); }
  const char* get_lib_version() override { return "1.2"; }
  const char* get_copyright() override { return ""; }
  algorithm_type type;
};

template <algorithm_type T>
class test_algorithm final : public zr::algorithm_base {
 public:
  test_algorithm() { implementation = std::make_shared<test_impl>(zr::algorithm_tag(T), T); }
  bool is_enabled() override { return g_plan[T].enabled; }
};

class test_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    bool ok = true;
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::cdst>>(algorithm_type::cdst, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::glcs>>(algorithm_type::glcs, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::ksat>>(algorithm_type::ksat, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::msat>>(algorithm_type::msat, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::ulmo>>(algorithm_type::ulmo, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::dizo>>(algorithm_type::dizo, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::vavo>>(algorithm_type::vavo, algorithms);
    ok &= zr::create_one_algorithm<test_algorithm<algorithm_type::scip>>(algorithm_type::scip, algorithms);
    return ok;
  }
};

const std::map<std::string, std::string> quiet_init = {{"c", "(no)"}, {"log_file_enable", "false"}};

class manager_fixture : public testing::Test {
 protected:
  void SetUp() override { g_plan.clear(); }
};

TEST_F(manager_fixture, winner_table) {
  struct row { std::map<algorithm_type, int> statuses; int expected; };
  const std::vector<row> rows = {
      {{}, 0},
      {{{algorithm_type::ulmo, 30}, {algorithm_type::ksat, 10}}, 10},
      {{{algorithm_type::vavo, 20}, {algorithm_type::glcs, 20}}, 20},
      {{{algorithm_type::cdst, 0}, {algorithm_type::scip, 30}}, 30},
      {{{algorithm_type::msat, 101}, {algorithm_type::dizo, 22}}, 22},
      {{{algorithm_type::msat, 102}}, 102},
  };
  for (const auto& r : rows) {
    g_plan.clear();
    for (const auto& [type, s] : r.statuses) g_plan[type] = plan(true, s);
    test_factory m;
    ASSERT_TRUE(m.init(quiet_init));
    EXPECT_EQ(m.run(), r.expected);
    for (const auto& [type, s] : r.statuses) EXPECT_EQ(g_plan[type].runs, 1);
  }
}

// An input read with errors gives no answer, whatever status the run set; error lines logged after
// the reading (a solver that recovered) leave the answer standing.
TEST_F(manager_fixture, only_an_input_read_with_errors_withdraws_the_answer) {
  struct row { int status; bool read_error, solve_error; int expected; };
  const row rows[] = {{10, true, false, 101}, {30, true, true, 101}, {22, true, false, 101}, {102, true, false, 102},
                      {0, true, false, 0},    {10, false, true, 10},  {20, false, true, 20},  {30, false, false, 30}};
  for (const row& r : rows) {
    g_plan.clear();
    g_plan[algorithm_type::cdst] = plan(true, r.status);
    g_plan[algorithm_type::cdst].read_error = r.read_error;
    g_plan[algorithm_type::cdst].logs_error = r.solve_error;
    test_factory m;
    ASSERT_TRUE(m.init(quiet_init));
    log_capture cap;
    EXPECT_EQ(m.run(), r.expected) << r.status << r.read_error << r.solve_error;
    const std::string out = cap.take();
    EXPECT_EQ(has(out, "its answer (" + std::to_string(r.status) + ") is withdrawn"), r.expected == 101) << r.status;
  }
  // each run counts its own reading: an earlier misread input holds no later run back
  g_plan[algorithm_type::cdst] = plan(true, 10);
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  g_plan[algorithm_type::cdst].read_error = true;
  EXPECT_EQ(m.run(), 101);
  g_plan[algorithm_type::cdst].read_error = false;
  g_plan[algorithm_type::cdst].logs_error = true;
  EXPECT_EQ(m.run(), 10);
}

// A family that does not run in this run never wins with its status from an earlier run.
TEST_F(manager_fixture, statuses_reset_at_each_run) {
  g_plan[algorithm_type::glcs] = plan(true, 10);
  g_plan[algorithm_type::vavo] = plan(true, 30);
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  EXPECT_EQ(m.run(), 10);
  m.set_params({});
  g_plan[algorithm_type::glcs].enabled = false;
  EXPECT_EQ(m.run(), 30);
  g_plan[algorithm_type::vavo].init_ok = false;
  log_capture cap;
  EXPECT_EQ(m.run(), 0);
  EXPECT_TRUE(has(cap.take(), "vavo algorithm cannot be initialized"));
}

// A family whose run throws answers an error, never the status it had reached before the throw.
TEST_F(manager_fixture, a_run_that_throws_answers_an_error) {
  g_plan[algorithm_type::vavo] = plan(true, 30);
  g_plan[algorithm_type::vavo].throws = true;
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  log_capture cap;
  EXPECT_EQ(m.run(), 101);
  EXPECT_TRUE(has(cap.take(), "failed with an exception: planted failure"));
  g_plan[algorithm_type::ulmo] = plan(true, 30);  // a family that ran cleanly still wins
  EXPECT_EQ(m.run(), 30);
}

// The control thread keeps its periodic work while a family runs (it ticks and samples the CPU
// frequency at its start and on every tick).
TEST_F(manager_fixture, control_thread_ticks_during_a_long_run) {
  g_plan[algorithm_type::cdst] = plan(true, 10);
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  const uint64_t before = m.get_tick_count();
  // the run lasts until the control thread has ticked and sampled, however loaded the machine is
  g_plan[algorithm_type::cdst].busy_until = [&m, before] {
    return m.get_tick_count() >= before + 2;
  };
  EXPECT_EQ(m.run(), 10);
  EXPECT_GE(m.get_tick_count(), before + 2);  // the start and at least one full tick
  ASSERT_TRUE(m.get_cpu_freq());
  EXPECT_GT(m.get_cpu_freq()->max_hz.load(), 1e6);  // sampled
  g_plan[algorithm_type::cdst].busy_until = nullptr;
  EXPECT_EQ(m.run(), 10);  // a later run starts a fresh control thread
  EXPECT_EQ(g_plan[algorithm_type::cdst].runs, 2);
}

// run() returns as soon as the families are done: the end of the run wakes the control thread from
// its pause, where a full pause kept every run waiting up to a tick (0.13 s) past its end.
TEST_F(manager_fixture, run_returns_once_the_families_end) {
  g_plan[algorithm_type::vavo] = plan(true, 102);
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  double least = 1e9;
  for (int i = 0; i < 3; ++i) {
    const uint64_t before = m.get_tick_count();
    std::chrono::steady_clock::time_point ended;
    // the family ends once the control thread has taken its first sample and begun its pause
    g_plan[algorithm_type::vavo].busy_until = [&] {
      if (m.get_tick_count() < before + 1) return false;
      ended = std::chrono::steady_clock::now();
      return true;
    };
    EXPECT_EQ(m.run(), 102);
    least = std::min(least, std::chrono::duration<double>(std::chrono::steady_clock::now() - ended).count());
  }
  g_plan[algorithm_type::vavo].busy_until = nullptr;
  EXPECT_LT(least, 0.05);  // the least of three, for a loaded machine
}

TEST_F(manager_fixture, run_lines_and_witness_paths) {
  g_plan[algorithm_type::cdst] = plan(true, 10);
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  log_capture cap;
  EXPECT_EQ(m.run(), 10);
  std::string out = cap.take();
  EXPECT_TRUE(has(out, std::string(82, '-') + " [solving started]"));
  EXPECT_TRUE(has(out, "   cdst version : 1.2"));
  EXPECT_TRUE(has(out, std::string(80, '~')));
  EXPECT_TRUE(has(out, "cdst result cod : 10 (FEASIBLE)"));
  EXPECT_TRUE(has(out, std::string(81, '-') + " [solving finished]"));
  EXPECT_TRUE(has(out, " control thread : started [tid = "));
  EXPECT_TRUE(has(out, " control thread : finished successfully [tid = "));
  EXPECT_TRUE(has(out, "         action : Initialization of all managers was successful."));
  const size_t copyright = out.find("{NOTIC}|[core]       copyright : ");
  ASSERT_NE(copyright, std::string::npos);
  EXPECT_LT(copyright, out.find("Initialization of all managers was successful."));
  EXPECT_FALSE(has(out, "Witness interpreter"));
  EXPECT_GE(m.get_tick_count(), 1u);

  m.use_witness_interpreter(true);
  log_capture cap2;
  EXPECT_EQ(m.run(), 10);
  EXPECT_TRUE(has(cap2.take(), "Witness interpreter not specified (apply SAT)."));

  g_plan[algorithm_type::cdst].enabled = false;
  g_plan[algorithm_type::ulmo] = plan(true, 30);
  log_capture cap3;
  EXPECT_EQ(m.run(), 30);
  EXPECT_TRUE(has(cap3.take(), "Witness interpreter not specified (apply LP)."));
  auto s1 = m.get_lp_solution(algorithm_type::ulmo);
  auto s2 = m.get_lp_solution(algorithm_type::ulmo);
  ASSERT_TRUE(s1 && s2);
  EXPECT_NE(s1, s2);
  EXPECT_FALSE(m.get_lp_solution(algorithm_type::vavo));  // did not run
  EXPECT_FALSE(m.get_witness_data(algorithm_type::cdst));
}

TEST_F(manager_fixture, init_stop_and_reinit) {
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  auto first = m.get_algorithms().at(algorithm_type::cdst);
  EXPECT_TRUE(m.init(quiet_init));  // a ready manager: nothing changes
  EXPECT_EQ(m.get_algorithms().at(algorithm_type::cdst), first);
  auto enc = m.create_formula_encoder("e1");
  ASSERT_TRUE(enc);
  auto enc2 = m.create_formula_encoder("e1");
  EXPECT_NE(enc, enc2);
  EXPECT_EQ(m.get_formula_encoder("e1"), enc2);
  EXPECT_EQ(enc->get_name(), "e1");

  log_capture cap;
  m.stop();
  m.stop();
  std::string out = cap.take();
  EXPECT_EQ(count_of(out, "finished. Pid = <"), 1);
  EXPECT_EQ(first->get_algorithm_name(), "no_name");
  EXPECT_EQ(first->get_result_status(), zr::result_status::unknown);
  EXPECT_FALSE(m.get_formula_encoder("e1"));
  EXPECT_TRUE(m.get_algorithms().empty());
  g_plan[algorithm_type::cdst] = plan(true, 10);
  EXPECT_EQ(m.run(), 0);  // nothing to run after stop
  EXPECT_EQ(g_plan[algorithm_type::cdst].runs, 0);
  ASSERT_TRUE(m.init(quiet_init));
  EXPECT_NE(m.get_algorithms().at(algorithm_type::cdst), first);
  EXPECT_EQ(m.run(), 10);
}

TEST_F(manager_fixture, input_file_precedence) {
  g_plan[algorithm_type::ksat] = plan(true, 0);
  test_factory m;
  auto params = quiet_init;
  params["cnf"] = "from_key.cnf";
  params["input_cnf_file"] = "from_param.cnf";
  params["input_lp_file"] = "from_param.mps";
  ASSERT_TRUE(m.init(params));
  m.run();
  EXPECT_EQ(g_plan[algorithm_type::ksat].cnf_file, "from_key.cnf");
  EXPECT_EQ(g_plan[algorithm_type::ksat].lp_file, "from_param.mps");
}

TEST_F(manager_fixture, stand_in_families_register_enable_switches) {
  zr::base_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  auto* pm = m.get_root()->param_manager();
  const std::vector<std::pair<zr::store::param, std::string>> switches = {
      {cdst::opt::algorithm_enable, "cdst.algorithm_enable"}, {glcs::opt::algorithm_enable, "glcs.algorithm_enable"},
      {kis::algorithm_enable, "ksat.algorithm_enable"}, {omsat::opt::algorithm_enable, "msat.algorithm_enable"},
      {zr::ulmo::pid::algorithm_enable, "ulmo.algorithm_enable"}, {ppl::dizo_param::algorithm_enable, "dizo.algorithm_enable"},
      {linhg::pid::algorithm_enable, "vavo.algorithm_enable"}, {scipa::pid::algorithm_enable, "scip.algorithm_enable"}};
  for (const auto& [id, name] : switches) {
    EXPECT_EQ(pm->get_inverse_param(name), id);
    EXPECT_FALSE(pm->get_bool(id));
  }
  EXPECT_EQ(pm->get_inverse_param("encd.clear_compiles_after_generat"), zr::enc::pid::clear_compiles_after_generat);
  EXPECT_TRUE(pm->get_bool(zr::core_ids::py_module_mode));  // set for "korvel"
  EXPECT_EQ(m.get_algorithms().size(), 8u);
  EXPECT_EQ(m.run(), 0);
  m.set_params({{"dizo.algorithm_enable", "on"}, {"scip.algorithm_enable", "yes"}});
  log_capture cap;
  // DIZO has no LP storage to presolve here and SCIP refuses its default library name, a bare name the
  // system loader would search for: errors, not answers, and the run's status says so.
  EXPECT_EQ(m.run(), 101);
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "DIZO result cod : 101"));
  EXPECT_TRUE(has(out, "Dynamic library <libscip.dll> loading error. Parameter <scip.lib_scip_path>: the path is not absolute"));
  EXPECT_LT(out.find("DIZO result"), out.find("Dynamic library <libscip.dll>"));
  EXPECT_FALSE(has(out, "VAVO result"));
}

TEST_F(manager_fixture, parameters_from_map_json_file_and_arguments) {
  const std::string cfg = "manager_test.cfg";
  {
    std::ofstream f(cfg);
    f << "log_file_folder = from_file\nshow_var_mapping = true\nlog_file_enable = false\n";
  }
  {
    test_factory m;
    ASSERT_TRUE(m.init({{"c", cfg}, {"log_file_folder", "from_map"}, {"arg0", "/x/prog"}}));
    auto* pm = m.get_root()->param_manager();
    EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "from_map");
    EXPECT_TRUE(pm->get_bool(zr::core_ids::show_var_mapping));
    EXPECT_EQ(m.get_arg_app_path(), "/x/prog");
    EXPECT_EQ(pm->get_config_file_name(), cfg);

    log_capture cap;
    EXPECT_TRUE(m.set_params_from_json(R"({"show_var_mapping": false, "log_thread_id": "yes"})"));
    EXPECT_FALSE(m.set_params_from_json(""));
    EXPECT_FALSE(m.set_params_from_json(R"({"nothing.known": 1})"));
    EXPECT_FALSE(m.set_params_from_json(R"({"log_time": )"));
    std::string out = cap.take();
    // The broken text is reported once; the empty one only as empty.
    EXPECT_EQ(count_of(out, "JSON format error! Message: "), 1);
    EXPECT_TRUE(has(out, "action : <2> configuration parameters from the JSON message were successfully set."));
    EXPECT_TRUE(has(out, "JSON message for <change configuration> is empty."));
    EXPECT_TRUE(has(out, "Cannot set values for parameter manager from received JSON message: {\"nothing.known\": 1}"));
    EXPECT_FALSE(pm->get_bool(zr::core_ids::show_var_mapping));
    EXPECT_TRUE(pm->get_bool(zr::core_ids::log_thread_id));
    EXPECT_FALSE(m.is_configured());
    EXPECT_FALSE(m.confirm_configuration());
  }
  {
    const char* argv[] = {"prog", "-c", cfg.c_str(), "-show_parameters=true", "-lp", "m.mps", "-input_lp_file", "p.mps"};
    g_plan[algorithm_type::vavo] = plan(true, 30);
    test_factory m;
    ASSERT_TRUE(m.init_arg(8, argv));
    auto* pm = m.get_root()->param_manager();
    EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "from_file");
    EXPECT_EQ(pm->get_string(zr::core_ids::input_lp_file), "p.mps");
    log_capture cap;
    EXPECT_EQ(m.run(), 30);
    std::string out = cap.take();
    EXPECT_EQ(g_plan[algorithm_type::vavo].lp_file, "m.mps");
    EXPECT_TRUE(has(out, "Parameter values (count = "));
    EXPECT_TRUE(pm->config_file_exist());
    EXPECT_TRUE(pm->is_filled_data());
  }
  std::remove(cfg.c_str());
  {
    test_factory m;
    ASSERT_TRUE(m.init({{"log_file_enable", "false"}}));  // default name korvel.cfg, not present
    EXPECT_EQ(m.get_root()->param_manager()->get_config_file_name(), "korvel.cfg");
  }
}

TEST_F(manager_fixture, save_config_file_writes_every_parameter) {
  zr::base_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  ASSERT_TRUE(m.save_config_file("saved_all.cfg", true));
  std::ifstream f("saved_all.cfg");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("# configuration parameters\n", 0), 0u);
  EXPECT_TRUE(has(text, "cdst.algorithm_enable = false\t# "));
  EXPECT_TRUE(has(text, "encd.generate_ast_threads = 1\t# Number of threads generating AST\n"));
  std::remove("saved_all.cfg");
}

// Two managers alive at once keep their own services; either may go first.
TEST_F(manager_fixture, two_managers_in_both_destruction_orders) {
  for (int order = 0; order < 2; ++order) {
    EXPECT_EQ(zr::global_root::s_instance, nullptr);
    auto a = std::make_unique<test_factory>();
    auto b = std::make_unique<test_factory>();
    EXPECT_EQ(zr::global_root::s_instance, b->get_root());
    ASSERT_TRUE(a->init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_file_folder", "a_logs"}}));
    ASSERT_TRUE(b->init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_file_folder", "b_logs"}}));
    EXPECT_EQ(a->get_root()->param_manager()->get_string(zr::core_ids::log_file_folder), "a_logs");
    EXPECT_EQ(b->get_root()->param_manager()->get_string(zr::core_ids::log_file_folder), "b_logs");
    EXPECT_EQ(zr::global_root::s_instance, b->get_root());
    g_plan[algorithm_type::cdst] = plan(true, 20);
    EXPECT_EQ(a->run(), 20);
    EXPECT_EQ(b->run(), 20);
    if (order == 0) {
      a.reset();
      EXPECT_EQ(zr::global_root::s_instance, b->get_root());
      zr::base_factory::log("still logging");
      b.reset();
    } else {
      b.reset();
      EXPECT_EQ(zr::global_root::s_instance, a->get_root());
      zr::base_factory::logl("still logging", zr::logs::level_type::warning);
      a.reset();
    }
    EXPECT_EQ(zr::global_root::s_instance, nullptr);
    // Logging with no live manager does nothing.
    zr::base_factory::log("nobody listens");
    zr::base_factory::log_py_encoder("nobody", zr::logs::level_type::error);
    ZR_LOG(error, core, "no root %d", 1);
  }
}

TEST_F(manager_fixture, python_log_calls_and_message_channel) {
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  log_capture cap;
  zr::base_factory::log("hello from python");
  zr::base_factory::logl("a warning", zr::logs::level_type::warning);
  zr::base_factory::log_py_encoder("enc text", zr::logs::level_type::info);
  EXPECT_FALSE(m.send_common_message("x"));
  EXPECT_FALSE(m.init_uuid("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz", true));
  EXPECT_TRUE(m.init_uuid("0123abcd-4567-89ef-0123-456789abcdef", true));
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "[pyth] hello from python"));
  EXPECT_TRUE(has(out, "{WARNG}|[pyth] a warning"));
  EXPECT_TRUE(has(out, "[penc] enc text"));
  EXPECT_TRUE(has(out, "IMS queue name is empty."));
  EXPECT_TRUE(has(out, "          error : Input termConnection (uuid) has invalid format: <zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz>"));
  EXPECT_TRUE(has(out, "     input uuid : 0123abcd-4567-89ef-0123-456789abcdef   [UUID] and [incoming_ims_queue_name]"));
}

TEST_F(manager_fixture, witness_interpreter_with_nothing_decided) {
  test_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  m.set_witness_interpreter(std::make_shared<zr::wit::witness_interpreter>());
  m.use_witness_interpreter(true);
  log_capture cap;
  EXPECT_EQ(m.run(), 0);
  EXPECT_TRUE(has(cap.take(), "Witness data of algorithm <cdst>(0) is empty."));
  log_capture cap2;
  EXPECT_FALSE(m.apply_lp_solution_data(zr::result_status::optimum, algorithm_type::vavo));
  m.set_input_lp_storage(std::make_shared<zr::lp::lp_storage>());
  EXPECT_FALSE(m.apply_lp_solution_data(zr::result_status::optimum, algorithm_type::vavo));
  EXPECT_EQ(count_of(cap2.take(), "Input LP storage is empty."), 2);
  m.stop();
  EXPECT_FALSE(m.get_witness_interpreter());
}

TEST_F(manager_fixture, uninitialised_manager_runs_nothing_and_dies_cleanly) {
  {
    test_factory m;
    EXPECT_EQ(m.run(), 0);
  }
  {
    test_factory m;  // arguments that do not parse still initialise from an empty map
    EXPECT_TRUE(m.init_arg(0, nullptr));
    EXPECT_EQ(m.get_root()->param_manager()->get_config_file_name(), "korvel.cfg");
  }
  EXPECT_EQ(zr::global_root::s_instance, nullptr);
}

// Each run hands every family the inputs as they stand: the input named last (a file by name or by
// the input file parameters, or a storage), and nothing of an earlier run. The "cnf"/"lp" keys name
// files at init only: to set_params they are unknown names.
TEST_F(manager_fixture, each_run_reads_the_current_inputs) {
  g_plan[algorithm_type::ksat] = plan(true, 0);
  test_factory m;
  auto params = quiet_init;
  params["cnf"] = "a.cnf";
  params["input_cnf_file"] = "p.cnf";  // the key wins within one init
  ASSERT_TRUE(m.init(params));
  const auto& seen = g_plan[algorithm_type::ksat];
  struct step {
    std::function<void()> action;
    std::string cnf_file;
    bool cnf_storage;
    std::string lp_file;
    bool lp_storage;
    const char* replaced;  // the file that replaced a storage, in the log of the call, or empty
  };
  auto cnf = std::make_shared<zr::sat::cnf_storage>();
  auto lp = std::make_shared<zr::lp::lp_storage>();
  const std::vector<step> steps = {
      {[] {}, "a.cnf", false, "", false, ""},
      {[&] { EXPECT_TRUE(m.set_params({{"input_cnf_file", "b.cnf"}})); }, "b.cnf", false, "", false, ""},
      {[&] { m.set_cnf_file("c.cnf"); }, "c.cnf", false, "", false, ""},
      {[&] { EXPECT_TRUE(m.set_params_from_json(R"({"input_lp_file": "x.mps"})")); }, "c.cnf", false, "x.mps",
       false, ""},
      {[&] { m.set_input_cnf_storage(cnf); }, "", true, "x.mps", false, ""},
      {[&] { m.set_cnf_file("d.cnf"); }, "d.cnf", false, "x.mps", false, "The CNF file <d.cnf>"},
      {[&] { m.set_input_lp_storage(lp); }, "d.cnf", false, "", true, ""},
      {[&] { EXPECT_TRUE(m.set_params({{"input_lp_file", "y.mps"}})); }, "d.cnf", false, "y.mps", false,
       "The LP file <y.mps>"},
      {[&] { m.set_input_lp_storage(lp); }, "d.cnf", false, "", true, ""},
      {[&] { m.set_lp_file("w.mps"); }, "d.cnf", false, "w.mps", false, "The LP file <w.mps>"},
      {[&] { m.set_input_cnf_storage(cnf); }, "", true, "w.mps", false, ""},
      {[&] { EXPECT_TRUE(m.set_params_from_json(R"({"input_cnf_file": "e.cnf", "log_time": "no"})")); }, "e.cnf",
       false, "w.mps", false, "The CNF file <e.cnf>"},
      {[&] { m.set_input_lp_storage(lp); }, "e.cnf", false, "", true, ""},
      {[&] { m.set_input_lp_storage(nullptr); }, "e.cnf", false, "w.mps", false, ""},
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    const step& s = steps[k];
    log_capture cap;
    s.action();
    const std::string out = cap.take();
    m.run();
    EXPECT_EQ(seen.cnf_file, s.cnf_file) << k;
    EXPECT_EQ(seen.cnf_storage, s.cnf_storage) << k;
    EXPECT_EQ(seen.lp_file, s.lp_file) << k;
    EXPECT_EQ(seen.lp_storage, s.lp_storage) << k;
    if (*s.replaced != 0) {
      EXPECT_TRUE(has(out, std::string(s.replaced) + " named now replaces the input")) << k << out;
    } else {
      EXPECT_FALSE(has(out, "named now replaces the input")) << k << out;
    }
    EXPECT_FALSE(has(out, "Unregistered parameter")) << k << out;
  }
  log_capture cap;
  EXPECT_TRUE(m.set_params({{"cnf", "z.cnf"}}));
  EXPECT_TRUE(has(cap.take(), "Unregistered parameter: cnf"));
  m.run();
  EXPECT_EQ(seen.cnf_file, "e.cnf");
}

// A value text is read as far as it is a number of the type and clamped; an unknown bool word reads
// false. init and set_params answer true and every run goes ahead with the values so read.
TEST_F(manager_fixture, value_texts_are_read_as_far_as_they_go_and_runs_answer) {
  g_plan[algorithm_type::glcs] = plan(true, 10);
  test_factory m;
  log_capture cap;
  auto params = quiet_init;
  params["encd.generate_ast_threads"] = "8 threads";
  params["no.such.key"] = "1";  // unknown names are only warned about
  EXPECT_TRUE(m.init(params));
  zr::store::i_param_manager* pm = m.get_root()->param_manager();
  const zr::store::param threads = pm->get_inverse_param("encd.generate_ast_threads");
  EXPECT_EQ(pm->get_int64(threads), 8);
  EXPECT_EQ(m.run(), 10);
  EXPECT_TRUE(m.set_params({{"log_time", "maybe"}, {"encd.generate_ast_threads", "many"}, {"show_var_mapping", "1"}}));
  EXPECT_FALSE(pm->get_bool(zr::core_ids::log_time));
  EXPECT_EQ(pm->get_int64(threads), 1);  // no digit reads 0, taken at the minimum 1
  EXPECT_EQ(m.run(), 10);
  // the JSON box reads no integer from the text 1e9: nothing is set
  EXPECT_FALSE(m.set_params_from_json(R"({"encd.generate_ast_threads": "1e9"})"));
  EXPECT_TRUE(m.set_params_from_json(R"({"encd.generate_ast_threads": "2"})"));
  EXPECT_EQ(pm->get_int64(threads), 2);
  EXPECT_EQ(m.run(), 10);
  EXPECT_EQ(g_plan[algorithm_type::glcs].runs, 3);
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "Unregistered parameter: no.such.key"));
  EXPECT_TRUE(has(out, "Setting <int> parameter <encd.generate_ast_threads>: value <0> is less than minimum <1>. "
                       "Value will be equal to minimum."));
  EXPECT_FALSE(has(out, "{ERROR}"));
}

// Every default of the ten tables passes its own descriptor's checks, so no table refuses itself.
TEST_F(manager_fixture, every_default_passes_its_own_checks) {
  zr::base_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  auto* pm = static_cast<zr::store::param_manager*>(m.get_root()->param_manager());
  int checked = 0;
  for (zr::store::param id = 1; id <= 10009; ++id) {
    if (!pm->is_value_exist(id, pm->get_param_desc(id).type)) continue;
    const zr::store::param_desc& d = pm->get_param_desc(id);
    EXPECT_TRUE(pm->set_value_from_string(id, d.default_value)) << d.name << " = " << d.default_value;
    ++checked;
  }
  EXPECT_GE(checked, 655);  // the DIZO and SCIP stand-ins register their switches only
}

// The table's ranges of VAVO's mirrored parameters reach past VAVO's own option ranges only for the
// parameters listed here (log_dev_level, threads, analysis_level, simplex_scale_strategy,
// simplex_crash_strategy, iis_strategy, mip_heuristic_local_mip_speed_lb, pdlp_optimality_tolerance,
// simplex_initial_condition_tolerance); a value the table admits and VAVO does not is refused by
// VAVO's option, which keeps its value.
TEST_F(manager_fixture, vavo_table_ranges_differ_from_vavo_options_only_where_listed) {
  zr::base_factory m;
  ASSERT_TRUE(m.init(quiet_init));
  auto* pm = m.get_root()->param_manager();
  vavo::HgOptions options;
  const std::set<std::string> listed = {"log_dev_level", "threads", "analysis_level", "simplex_scale_strategy",
                                        "simplex_crash_strategy", "iis_strategy",
                                        "mip_heuristic_local_mip_speed_lb", "pdlp_optimality_tolerance",
                                        "simplex_initial_condition_tolerance"};
  int compared = 0, refused = 0;
  for (zr::store::param id = 5019; id <= 5153; ++id) {
    const zr::store::param_desc& d = pm->get_param_desc(id);
    const std::string name = d.name.substr(5);
    vavo::OptionRecord* record = nullptr;
    for (auto* r : options.records)
      if (r->name == name) record = r;
    if (record == nullptr) continue;
    ++compared;
    if (d.type == value_type::int_t && record->type == vavo::HgOptionType::kInt) {
      auto* r = static_cast<vavo::OptionRecordInt*>(record);
      const int lo = zr::store::param_manager::read_int_text(d.min_value);
      const int hi = zr::store::param_manager::read_int_text(d.max_value);
      const bool same = lo == r->lower_bound && hi == r->upper_bound;
      EXPECT_EQ(same, listed.count(name) == 0) << d.name;
      if (hi > r->upper_bound) {
        const int before = *r->value;
        EXPECT_NE(vavo::setLocalOptionValue(options.log_options, name, options.log_options, options.records,
                                            std::to_string(hi)),
                  vavo::OptionStatus::kOk)
            << d.name;
        EXPECT_EQ(*r->value, before) << d.name;
        ++refused;
      }
    } else if (d.type == value_type::double_t) {
      ASSERT_EQ(record->type, vavo::HgOptionType::kDouble) << d.name;
      auto* r = static_cast<vavo::OptionRecordDouble*>(record);
      const double lo = zr::store::param_manager::read_double_text(d.min_value);
      const double hi = zr::store::param_manager::read_double_text(d.max_value);
      const bool same = lo == r->lower_bound && hi == r->upper_bound;
      EXPECT_EQ(same, listed.count(name) == 0) << d.name;
      if (lo < r->lower_bound) {
        const double before = *r->value;
        EXPECT_NE(vavo::setLocalOptionValue(options.log_options, name, options.log_options, options.records,
                                            std::string(zr::ssb("%.17g", lo).c_str())),
                  vavo::OptionStatus::kOk)
            << d.name;
        EXPECT_EQ(*r->value, before) << d.name;
        ++refused;
      }
    }
  }
  EXPECT_GT(compared, 100);
  EXPECT_GE(refused, 3);
}

}  // namespace factory_manager_test
