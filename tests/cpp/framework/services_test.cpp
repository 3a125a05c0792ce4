#include <gtest/gtest.h>
#include <sched.h>
#include <sys/utsname.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "framework/json_box.hpp"
#include "framework/library_loader.hpp"
#include "framework/param_store.hpp"
#include "framework/profiler.hpp"
#include "runtime/host_services.hpp"
#include "runtime/i_log_manager.hpp"
#include "runtime/user_and_system_info.hpp"
#include "test_support.hpp"

namespace framework_services_test {

class root_fixture : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    root->init();
  }
  std::unique_ptr<zr::global_root> root;
};

TEST_F(root_fixture, library_loader_paths) {
  zr::library_loader loader;
  log_capture cap;
  EXPECT_FALSE(loader.load_dynamic_library(""));
  EXPECT_FALSE(loader.load_dynamic_library("/no/such/libnothing.so"));
  EXPECT_FALSE(loader.free_library());
  EXPECT_FALSE(loader.add_function_to_map("cos"));
  ASSERT_TRUE(loader.load_dynamic_library("libm.so.6"));
  EXPECT_TRUE(loader.add_function_to_map("cos"));
  EXPECT_FALSE(loader.add_function_to_map("cos"));
  EXPECT_NE(loader.get_function_from_map("cos"), nullptr);
  EXPECT_EQ(loader.get_function_link("no_such_symbol_here"), nullptr);
  EXPECT_EQ(loader.get_function_link(""), nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(loader.get_function_from_map("cos"));
  EXPECT_EQ(cosine(0.0), 1.0);
  ASSERT_TRUE(loader.load_dynamic_library("libdl.so.2"));  // closes the first, empties the map
  EXPECT_EQ(loader.get_function_from_map("cos"), nullptr);
  EXPECT_TRUE(loader.free_library());
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "Dynamic library path for loading is empty."));
  EXPECT_TRUE(has(out, "Failed to load SO </no/such/libnothing.so>, reason: "));
  EXPECT_TRUE(has(out, "Unable to get function <cos> because Dynamic library <libnothing.so> is not loaded."));
  EXPECT_TRUE(has(out, "Function <cos> already exists in dynamic library <libm.so.6>."));
  EXPECT_TRUE(has(out, "Unable to get function <no_such_symbol_here> from Dynamic library <libm.so.6>. Reason: "));
  EXPECT_TRUE(has(out, "Function name is empty."));
  EXPECT_TRUE(has(out, "Function <cos> in map not found."));
}

TEST_F(root_fixture, profiler_units_and_file) {
  zr::stat::i_profiler* p = root->profiler();
  EXPECT_FALSE(p->get_stat("nothing").valid);
  EXPECT_EQ(p->get_stat("nothing").name, "stat");
  EXPECT_EQ(&p->stat("a"), &p->stat("a"));
  log_capture cap;
  EXPECT_FALSE(p->save_to_file("", "", "ULMO"));
  EXPECT_FALSE(p->save_to_file("stats_out/", "", "ULMO"));
  p->stat("input_model").string_stats[zr::stat::sst::lp_file] = "/data/afiro.mps";
  auto& app = p->stat("application");
  app.double_stats[zr::stat::dst::max_cpu_freq] = 2.5;
  app.double_stats[zr::stat::dst::mem_max_size] = 10.0;
  app.int_stats[zr::stat::ist::cpu_cores] = 8;
  p->stat("other").int_stats[zr::stat::ist::rows] = 1;
  p->stat("ULMO");
  ASSERT_TRUE(p->save_to_file("stats_out/", "stat", "ULMO"));
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "File path for statistics saving is empty."));
  EXPECT_TRUE(has(out, "Unable to get tag <input_model> for statistics file."));
  EXPECT_TRUE(has(out, "statistics file : saved in JSON format <stats_out/stat_afiro.json>"));
  std::ifstream f("stats_out/stat_afiro.json");
  std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "{\n    \"input_model\": {\n        \"lp_file\": \"/data/afiro.mps\"\n    },\n"
            "    \"application\": {\n        \"cpu_cores\": 8,\n        \"mem_max_size\": 10.0,\n"
            "        \"max_cpu_freq\": 2.5\n    },\n    \"ULMO\": null\n}");
  std::remove("stats_out/stat_afiro.json");
  p->clear();
  EXPECT_FALSE(p->get_stat("application").valid);
}

TEST(user_and_system_info, spec_values_and_process) {
  zr::user_and_system_info info;
  EXPECT_EQ(info.get_spec_value("A=1\nDISTRIB_DESCRIPTION=\"Ubuntu 24.04\"\nX=2", "DISTRIB_DESCRIPTION"), "Ubuntu 24.04");
  EXPECT_EQ(info.get_spec_value("KEY without equals", "KEY"), "");
  std::string name;
  EXPECT_FALSE(info.get_process_name(0, name));
  EXPECT_TRUE(info.get_process_name(info.get_cur_process_id(), name));
  EXPECT_NE(name.find("test_framework"), std::string::npos);
  EXPECT_FALSE(info.pin_to_cpu(1024));
  EXPECT_EQ(info.get_error_message(2).find('\n'), std::string::npos);
  EXPECT_EQ(zr::user_and_system_info::freq_spin_chain(3, 100), 1003u);
  std::string id;
  EXPECT_FALSE(info.get_unique_id(static_cast<zr::unique_id_type>(1), id));
  EXPECT_TRUE(id.empty());
  // The machine identity is the leading hexadecimal run of the file; the description ends with
  // the kernel's own identification. Both files are read through a root's file system.
  zr::global_root root(nullptr);
  root.init();
  std::ifstream mid("/etc/machine-id");
  std::string line;
  if (std::getline(mid, line)) {
    EXPECT_TRUE(info.get_unique_id(zr::unique_id_type::machine_id, id));
    EXPECT_EQ(id, line.substr(0, line.find_first_not_of("0123456789abcdefABCDEF")));
  }
  struct utsname u {};
  ASSERT_EQ(uname(&u), 0);
  const std::string kernel = std::string(u.sysname) + ", " + u.machine + ", release: " + u.release +
                             ", version: " + u.version;
  std::string desc, domain, node;
  EXPECT_TRUE(info.get_os_version_desc(desc, domain, node));
  ASSERT_GE(desc.size(), kernel.size());
  EXPECT_EQ(desc.substr(desc.size() - kernel.size()), kernel);
  EXPECT_EQ(node, u.nodename);
  log_capture cap;
  info.show_version();  // a root without application: the name is empty
  EXPECT_TRUE(std::regex_match(cap.take(), std::regex(" version: 0\\.3\\.1\\.2975 / build time: "
                                                      "20[0-9]{2}-[01][0-9]-[0-3][0-9], [0-2][0-9]:[0-5][0-9]\n")));
  EXPECT_GT(info.get_app_ram_size(true), 0u);
  EXPECT_GT(info.get_app_ram_size(false), 0u);
  // The whole output, across the pieces it is read in; a failing command gives what it printed.
  EXPECT_EQ(info.exec("printf 'a b\\n'"), "a b\n");
  EXPECT_EQ(info.exec("head -c 1000 /dev/zero | tr '\\0' x"), std::string(1000, 'x'));
  EXPECT_EQ(info.exec("exit 3"), "");
}

// The first sample replaces the "no sample" 1.0 whatever its value; later ones only widen the
// range. A sample leaves the thread on the CPUs it was given.
TEST(user_and_system_info, frequency_samples_widen_the_range) {
  std::thread([] {
    zr::user_and_system_info info;
    auto rec = std::make_shared<zr::cpu_freq_info>();
    cpu_set_t before, after;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_TRUE(info.get_cpu_freq_hz(rec));
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
    const double first = rec->max_hz.load();
    EXPECT_GT(first, 1e6);
    EXPECT_EQ(rec->min_hz.load(), first);
    rec->min_hz = 1e15;  // a low sample lowers the minimum ...
    rec->max_hz = 2.0;   // ... and a high one raises the maximum
    EXPECT_TRUE(info.get_cpu_freq_hz(rec));
    EXPECT_LT(rec->min_hz.load(), 1e15);
    EXPECT_GT(rec->max_hz.load(), 1e6);
    rec->min_hz = 1.0;
    rec->max_hz = 1e15;  // a lower sample leaves a higher maximum alone
    EXPECT_TRUE(info.get_cpu_freq_hz(rec));
    EXPECT_GT(rec->min_hz.load(), 1e6);
    EXPECT_EQ(rec->max_hz.load(), 1e15);
    EXPECT_GT(zr::user_and_system_info::freq_run_chain_hz(1000000), 1e6);
  }).join();
}

// A run returns only once the control thread's sample in progress is done, so a sample takes a
// few milliseconds: one of 10^8 additions held every run some 30 ms past its end on an idle core
// and 90 ms on a shared one (a 1 ms limit ended after 0.11 s). The fastest of three samples
// keeps a busy machine's pauses out.
TEST(user_and_system_info, a_frequency_sample_takes_a_few_milliseconds) {
  zr::user_and_system_info info;
  auto rec = std::make_shared<zr::cpu_freq_info>();
  double fastest = 1e9;
  for (int k = 0; k < 3; ++k) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(info.get_cpu_freq_hz(rec));
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  EXPECT_LT(fastest, 0.012);
  EXPECT_GT(rec->max_hz.load(), 1e6);
}

// The newest live root is the runtime's host and the log calls' sink; a destroyed root hands
// both back to the newest root still alive.
TEST(global_root, installs_itself_as_host_and_log_sink) {
  const auto current = [](const zr::global_root* root) {
    return zr::host::current() == root &&
           zr::logs::installed_log_sink() == (root != nullptr ? root->log_manager() : nullptr);
  };
  ASSERT_TRUE(current(nullptr));
  auto first = std::make_unique<zr::global_root>(nullptr);
  EXPECT_TRUE(current(first.get()));
  auto second = std::make_unique<zr::global_root>(nullptr);
  EXPECT_TRUE(current(second.get()));
  {
    zr::root_scope scope(first.get());
    EXPECT_TRUE(current(first.get()));
  }
  EXPECT_TRUE(current(second.get()));
  second.reset();
  EXPECT_TRUE(current(first.get()));
  first.reset();
  EXPECT_TRUE(current(nullptr));
}

// Lines whose records name a fixed place: the function and line number log readers search for.
TEST_F(root_fixture, store_and_profiler_records_carry_their_fixed_lines) {
  struct recording_sink final : zr::logs::log_sink {
    void print_log(zr::logs::level_type, zr::logs::module_type, int32_t, const char* function, int32_t line,
                   const std::function<const char*()>& message) override {
      records.push_back({function, line, message()});
    }
    struct record {
      std::string function;
      int32_t line;
      std::string text;
    };
    std::vector<record> records;
  } sink;
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  zr::logs::install_log_sink(&sink);
  zr::store::param_store store;
  const zr::store::param id = 999999;
  store.get_string(id);
  store.get_bool(id);
  store.get_int64(id);
  store.get_double(id);
  zr::stat::i_profiler* p = root->profiler();
  p->save_to_file("", "", "ULMO");
  p->save_to_file("stats_out", "", "ULMO");
  p->stat("input_model");
  p->save_to_file("stats_out", "", "ULMO");
  p->stat("input_model").string_stats[zr::stat::sst::lp_file] = "/data/afiro.mps";
  std::filesystem::create_directories("stats_out/blocked/afiro.json");  // a folder where the file would go
  p->save_to_file("stats_out/blocked", "", "ULMO");
  p->save_to_file("stats_out", "", "ULMO");
  zr::logs::install_log_sink(saved);
  std::filesystem::remove_all("stats_out/blocked");
  std::remove("stats_out/afiro.json");
  const std::vector<std::tuple<std::string, int32_t, std::string>> expected = {
      {"get_string", 29, "String value with name"},
      {"get_bool", 43, "Boolean value with name"},
      {"get_int64", 56, "Integer value with name"},
      {"get_double", 69, "Double value with name"},
      {"save_to_file", 58, "File path for statistics saving is empty."},
      {"save_to_file", 113, "Unable to get tag <input_model> for statistics file."},
      {"save_to_file", 123, "Failed to get file name from path: <>"},
      {"save_to_file", 146, "Failed to open statistics file <stats_out/blocked/afiro.json> for writing"},
      {"save_to_file", 153, "statistics file : saved in JSON format <stats_out/afiro.json>"},
  };
  for (const auto& [function, line, text] : expected) {
    bool found = false;
    for (const auto& r : sink.records)
      found = found || (r.function == function && r.line == line && r.text.find(text) != std::string::npos);
    EXPECT_TRUE(found) << function << "(" << line << "): " << text;
  }
}

}  // namespace framework_services_test
