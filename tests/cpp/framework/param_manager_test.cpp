/*
 * Checks the parameter manager of a zr::global_root: registration, typed and textual access, JSON,
 * configuration files, cloning and listing. A parameter is a numeric id with a descriptor whose
 * default and limits are texts, and its value lives in a store with one map per type. Each test
 * starts from a new root holding the core table and the t.* rows, so changed values do not leak
 * between tests. Values enter by typed setters, text, a key/value map, JSON or a file, and these
 * routes differ in number rules, read-only handling and warnings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <limits>
#include <tuple>
#include <unordered_map>

#include "core/log.hpp"
#include "framework/core_param.hpp"
#include "framework/global_root.hpp"
#include "framework/param_manager.hpp"
#include "test_support.hpp"

namespace framework_param_manager_test {

using zr::store::param_desc;
using zr::store::value_type;

// A bare service root: its parameter manager holds the core table plus a few test rows.
class param_fixture : public testing::Test {
 protected:
  // GoogleTest calls this before each test. The test rows use ids from 901 up, so they do not
  // collide with the core table registered first.
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    root->init();
    pm = root->param_manager();
    zr::core_param::init_map(*pm);
    std::map<zr::store::param, param_desc> t;
    // Descriptor arguments are name, default, minimum, maximum, type, description and the
    // read-only flag. Defaults and limits are given as text and read by the rules of the type.
    t[901] = param_desc("t.count", "64", "1", "10000", value_type::int_t, "count", false);
    t[902] = param_desc("t.signed", "0", "-100", "100", value_type::int_t, "signed", false);
    t[903] = param_desc("t.flag", "false", "false", "true", value_type::bool_t, "flag", false);
    // Read from text, 1e300 becomes infinity, so the default value of this parameter is infinite.
    // The typed setter and a JSON number keep 1e300 finite, which several tests below tell apart.
    t[904] = param_desc("t.limit", "1e300", "0.0", "1e+300", value_type::double_t, "limit", false);
    // Strings are compared in text order with the minimum: "abc" sorts before "c" and is refused,
    // "mode" sorts after it and is taken. The empty maximum sets no limit.
    t[905] = param_desc("t.word", "info", "c", "", value_type::string_t, "word", false);
    t[906] = param_desc("t.ratio", "0.5", "0", "1", value_type::double_t, "ratio", false);
    // A minimum that is no number counts as 0, so setting -3 gives 0.
    t[907] = param_desc("t.nomin", "5", "abc", "10", value_type::int_t, "no number minimum", false);
    t[910] = param_desc("t.fixed", "1", "0", "9", value_type::int_t, "read only", true);
    EXPECT_TRUE(pm->merge_map(t));
  }
  std::unique_ptr<zr::global_root> root;
  zr::store::i_param_manager* pm = nullptr;
};

TEST_F(param_fixture, core_table_defaults) {
  EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "logs");
  for (auto id : {12u, 13u, 14u}) EXPECT_EQ(pm->get_string(id), "info");
  for (auto id : {1u, 3u, 8u}) EXPECT_TRUE(pm->get_bool(id));
  for (auto id : {2u, 4u, 5u, 6u, 7u, 9u, 10u, 18u, 19u, 20u, 25u, 26u, 27u, 28u}) EXPECT_FALSE(pm->get_bool(id));
  EXPECT_EQ(pm->get_inverse_param("log_time"), 8u);
  log_capture cap;
  zr::core_param::init_map(*pm);  // a second registration changes nothing
  std::string out = cap.take();
  // One line for each of the 26 core rows, because their ids are taken. The searched text does not
  // match the separate "already exists in inverse map" message about names.
  EXPECT_EQ(count_of(out, "already exists in map"), 26);
  EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "logs");
}

TEST_F(param_fixture, lookups_and_registration_conflicts) {
  log_capture cap;
  EXPECT_EQ(pm->get_param_desc(0).name, "un-known");
  EXPECT_EQ(pm->get_inverse_param("no.such"), 0u);
  EXPECT_EQ(pm->get_inverse_param("un-known"), 0u);
  // A getter of the wrong type neither converts nor throws: it warns and returns the empty value
  // of its own type, here 0 for a boolean parameter.
  EXPECT_EQ(pm->get_int64(903), 0);
  EXPECT_FALSE(pm->get_bool(12345));
  EXPECT_EQ(pm->get_param_name(12346), "");
  std::map<zr::store::param, param_desc> t;
  // Two different conflicts. Id 901 is taken, so the whole row is dropped. Id 908 is free but its
  // name is not, so 908 is registered with its value 7 while t.count keeps pointing at 901.
  t[901] = param_desc("t.other", "1", "", "", value_type::int_t, "", false);
  t[908] = param_desc("t.count", "7", "0", "100", value_type::int_t, "", false);
  pm->merge_map(t);
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "Unknown parameter: <0>"));
  EXPECT_TRUE(has(out, "Unregistered parameter: no.such"));
  // The placeholder's name is found without a warning and also gives 0, the same result as an
  // unknown name, so 0 alone does not tell the two apart.
  EXPECT_EQ(count_of(out, "Unregistered parameter: un-known"), 0);
  EXPECT_TRUE(has(out, "This parameter <t.flag>(903) is missing in map of <integer>."));
  EXPECT_TRUE(has(out, "Unregistered parameter: <12345>"));
  EXPECT_TRUE(has(out, "This parameter <un-known>(12345) is missing in map of <boolean>."));
  EXPECT_TRUE(has(out, "Unregistered parameter: <12346>"));
  EXPECT_TRUE(has(out, "Unable to get name for unknown parameter: <12346>"));
  EXPECT_TRUE(has(out, "Such key(901) already exists in map. Value<t.other> will not be added."));
  EXPECT_TRUE(has(out, "Such key(t.count) already exists in inverse map. Value<908> will not be added."));
  EXPECT_EQ(pm->get_inverse_param("t.count"), 901u);
  EXPECT_EQ(pm->get_int64(908), 7);
  EXPECT_EQ(pm->get_int64(901), 64);
}

TEST_F(param_fixture, text_rules_and_clamping) {
  auto* m = static_cast<zr::store::param_manager*>(pm);
  struct row { zr::store::param id; std::string text; bool ok; std::string value; };
  // The rows run in order on one manager, and the value is read back even after a refusal: "abc"
  // leaves t.word at its default info. Doubles come back with six decimals, so 2 clamped to the
  // maximum 1 shows as 1.000000.
  const std::vector<row> rows = {
      // a text is read as far as it is a number (no digit reads 0), an unknown word is false; the
      // writer then clamps into the range with its warning
      {901, "12abc", true, "12"},    {901, "abc", true, "1"},        {901, " 42 ", true, "42"},
      {901, "20000", true, "10000"}, {902, "+-5", true, "-5"},       {902, "-500", true, "-100"},
      {903, "YES", true, "true"},    {903, " On ", true, "true"},    {903, "maybe", true, "false"},
      {903, "1", true, "true"},      {904, "1e300", true, "inf"},    {906, "2", true, "1.000000"},
      {906, "-1", true, "0.000000"}, {906, "1", true, "1.000000"},  {906, "0.1", true, "0.100000"},
      {905, "abc", false, "info"},   {905, "mode", true, "mode"},    {907, "-3", true, "0"},
      {0, "x", false, ""},
  };
  {
    log_capture clamps;
    for (const auto& r : rows) {
      EXPECT_EQ(m->set_value_from_string(r.id, r.text), r.ok) << r.id << " " << r.text;
      std::string v;
      m->get_value_as_string(r.id, v);
      EXPECT_EQ(v, r.value) << r.id << " " << r.text;
    }
    const std::string out = clamps.take();
    EXPECT_TRUE(has(out, "Setting <int> parameter <t.count>: value <20000> is greater than maximum <10000>. Value will "
                         "be equal to maximum."));
    EXPECT_TRUE(has(out, "Setting <double> parameter <t.ratio>: value <-1.000000> is less than minimum <0.000000>. "
                         "Value will be equal to minimum."));
    // abc read as 0 and taken at the minimum; no text is refused as an error
    EXPECT_TRUE(has(out, "Setting <int> parameter <t.count>: value <0> is less than minimum <1>. Value will be equal "
                         "to minimum."));
    EXPECT_FALSE(has(out, "{ERROR}")) << out;
  }
  EXPECT_TRUE(pm->set_double(904, 1e300));  // numbers are not text: 1e300 stays finite
  EXPECT_EQ(pm->get_double(904), 1e300);
  // A NaN given to the typed setter is stored as it is, whereas one arriving as text is refused in
  // the next test.
  EXPECT_TRUE(pm->set_double(906, std::nan("")));
  EXPECT_TRUE(std::isnan(pm->get_double(906)));
  // Clamping works on all 64 bits before a narrower getter cuts the value: 2^32 + 5 = 4294967301
  // is above 10000 and is stored as 10000. Cutting first would have stored 5.
  EXPECT_TRUE(pm->set_int64(901, (1LL << 32) + 5));
  EXPECT_EQ(pm->get_int(901), 10000);
  // get_uint wraps a negative value instead of clamping it: -1 becomes 2^32 - 1 = 4294967295.
  EXPECT_TRUE(pm->set_int64(902, -1));
  EXPECT_EQ(pm->get_uint(902), 4294967295u);
  std::map<zr::store::param, param_desc> t;
  // With the full int64 range nothing is clamped, so 2^32 + 5 is stored whole and get_int returns
  // its low 32 bits, 5.
  t[909] = param_desc("t.wide", "0", "-9223372036854775808", "9223372036854775807", value_type::int_t, "", false);
  pm->merge_map(t);
  EXPECT_TRUE(pm->set_int64(909, (1LL << 32) + 5));
  EXPECT_EQ(pm->get_int(909), 5);

  log_capture cap;
  pm->set_int64(901, 0);
  // Both setters refuse a read-only parameter, each with its own wording of the warning, but
  // resetting it to the default is allowed.
  EXPECT_FALSE(pm->set_int64(910, 3));
  EXPECT_FALSE(static_cast<zr::store::param_manager*>(pm)->set_value_from_string(910, "3"));
  EXPECT_TRUE(pm->reset_to_default_value(910));
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "Setting <int> parameter <t.count>: value <0> is less than minimum <1>. Value will be equal to minimum."));
  EXPECT_TRUE(has(out, "Parameter <t.fixed>(910) has <read_only> mode."));
  EXPECT_TRUE(has(out, "Parameter <t.fixed>(910) has read_only mode."));
}

// Values from outside (text and JSON) are read by the number rules and clamped to the range; only a
// NaN is refused, with an error line naming the key, and the value stays. A string parameter takes
// any text at or above its minimum.
TEST_F(param_fixture, outside_values_are_read_clamped_and_nan_refused) {
  std::map<zr::store::param, param_desc> t;
  t[920] = param_desc("t.mode", "auto", "", "", value_type::string_t, "any text", false);
  t[922] = param_desc("t.seconds", "10", "1.0", "100", value_type::double_t, "finite range", false);
  ASSERT_TRUE(pm->merge_map(t));
  auto* m = static_cast<zr::store::param_manager*>(pm);
  struct row { zr::store::param id; std::string text; bool ok; std::string value; };
  // Order matters: a refused row expects the value the row before it left, 100 before "nan" and 7
  // before " NaN ". 1e300 and 1e400 read as infinity and clamp to 100. 9223372036854775808 is one
  // above the int64 maximum and ends at the minimum 1, not at 10000.
  const std::vector<row> rows = {
      {920, "off", true, "off"},     {920, "", true, ""},           {920, "false", true, "false"},
      {922, "inf", true, "100.000000"}, {922, "nan", false, "100.000000"}, {922, "0.5", true, "1.000000"},
      {922, "1e300", true, "100.000000"}, {922, "5s", true, "5.000000"}, {922, "1e400", true, "100.000000"},
      {922, "7", true, "7.000000"},     {922, " NaN ", false, "7.000000"}, {904, "inf", true, "inf"},
      {904, "-1", true, "0.000000"},    {901, "9223372036854775808", true, "1"},
  };
  for (const auto& r : rows) {
    log_capture cap;
    EXPECT_EQ(m->set_value_from_string(r.id, r.text), r.ok) << r.id << " " << r.text;
    std::string v;
    m->get_value_as_string(r.id, v);
    EXPECT_EQ(v, r.value) << r.id << " " << r.text;
    const std::string out = cap.take();
    EXPECT_EQ(has(out, "{ERROR}"), !r.ok) << r.text << out;
    if (!r.ok)
      EXPECT_TRUE(has(out, "Parameter <t.seconds>: value <" + r.text + "> is not a valid <double>; the parameter "
                           "keeps its value."))
          << out;
  }
  // JSON values are clamped alike; a NaN is refused and the other members of the object are still set
  log_capture cap;
  // Five members give 3: t.mode, t.seconds clamped to 100 and t.count clamped to 1 are counted,
  // the two "nan" texts are not. The integer t.signed still reads 0 afterwards.
  EXPECT_EQ(pm->set_values_from_json(R"({"t.mode": "on", "t.seconds": 500.0, "t.count": 0, "t.signed": "nan",
                                        "t.limit": "nan"})"),
            3);
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "{ERROR}") && has(out, "Parameter <t.limit>: value <nan> is not a valid <double>")) << out;
  EXPECT_EQ(pm->get_double(904), 0.0);  // as the row -1 above left it
  EXPECT_EQ(pm->get_int64(902), 0);
  EXPECT_EQ(pm->get_double(922), 100.0);
  EXPECT_EQ(pm->get_int64(901), 1);
  EXPECT_EQ(pm->get_string(920), "on");
  // the typed setters of the code keep clamping
  EXPECT_TRUE(pm->set_double(922, 500.0));
  EXPECT_EQ(pm->get_double(922), 100.0);
  EXPECT_TRUE(pm->set_string(920, "anything"));
}

// Each message of the registry with its level and the operation named in its line.
TEST_F(param_fixture, messages_levels_and_functions) {
  struct recording_sink final : zr::logs::log_sink {
    void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t verbose, const char* function,
                   int32_t, const std::function<const char*()>& message) override {
      if (module == zr::logs::module_type::core && verbose == 0) records.emplace_back(level, function, message());
    }
    std::vector<std::tuple<zr::logs::level_type, std::string, std::string>> records;
  } sink;
  using lv = zr::logs::level_type;
  auto* m = static_cast<zr::store::param_manager*>(pm);
  std::filesystem::create_directories("blocked.cfg");  // a folder where the file would go
  { std::ofstream f("empty.cfg"); }
  std::map<zr::store::param, param_desc> odd;
  // No value map fits type 7, so the parameter gets a descriptor but no default value; the rows
  // for merging and saving it below depend on that.
  odd[911] = param_desc("t.odd", "1", "", "", static_cast<value_type>(7), "no such type", false);
  struct row {
    std::function<void()> call;
    lv level;
    const char* function;
    std::string message;
  };
  // The rows share one manager and run in order, so registrations and values of one row are still
  // there in the next. The function column names the operation that writes the line, which may be
  // an inner one: a wrong-typed get_int64 is reported by check_param.
  const std::vector<row> rows = {
      {[&] { pm->get_param_desc(0); }, lv::warning, "get_param_desc", "Unknown parameter: <0>"},
      {[&] { pm->get_param_desc(12345); }, lv::warning, "get_param_desc", "Unregistered parameter: <12345>"},
      {[&] { pm->get_param_name(12345); }, lv::warning, "get_param_name",
       "Unable to get name for unknown parameter: <12345>"},
      {[&] { pm->get_inverse_param("nope"); }, lv::warning, "get_inverse_param", "Unregistered parameter: nope"},
      {[&] { pm->get_int64(903); }, lv::warning, "check_param", "This parameter <t.flag>(903) is missing in map of <integer>."},
      {[&] { pm->get_string(901); }, lv::warning, "check_param", "This parameter <t.count>(901) is missing in map of <string>."},
      {[&] { pm->get_double(901); }, lv::warning, "check_param", "This parameter <t.count>(901) is missing in map of <double>."},
      {[&] { pm->get_bool(901); }, lv::warning, "check_param", "This parameter <t.count>(901) is missing in map of <boolean>."},
      {[&] { pm->set_bool(901, true); }, lv::warning, "check_setting_param",
       "This setting parameter <t.count>(901) is missing in map of <boolean>."},
      {[&] { pm->set_int64(910, 1); }, lv::warning, "check_setting_param", "Parameter <t.fixed>(910) has <read_only> mode."},
      {[&] { m->set_value_from_string(910, "1"); }, lv::warning, "set_value_from_string",
       "Parameter <t.fixed>(910) has read_only mode."},
      {[&] { pm->set_string(905, "abc"); }, lv::warning, "set_string_internal",
       "Setting <string> parameter <t.word>: value <abc> is less than minimum <c>. Value will not be set."},
      {[&] { pm->set_int64(901, 0); }, lv::warning, "set_int64_internal",
       "Setting <int> parameter <t.count>: value <0> is less than minimum <1>. Value will be equal to minimum."},
      {[&] { pm->set_int64(901, 20000); }, lv::warning, "set_int64_internal",
       "Setting <int> parameter <t.count>: value <20000> is greater than maximum <10000>. Value will be equal to maximum."},
      {[&] { pm->set_double(906, -1); }, lv::warning, "set_double_internal",
       "Setting <double> parameter <t.ratio>: value <-1.000000> is less than minimum <0.000000>. Value will be equal to "
       "minimum."},
      {[&] { pm->set_double(906, 2); }, lv::warning, "set_double_internal",
       "Setting <double> parameter <t.ratio>: value <2.000000> is greater than maximum <1.000000>. Value will be equal "
       "to maximum."},
      {[&] { pm->merge_map({{901, param_desc("t.other", "1", "", "", value_type::int_t, "", false)}}); }, lv::warning,
       "merge_map", "Such key(901) already exists in map. Value<t.other> will not be added."},
      {[&] { pm->merge_map({{908, param_desc("t.count", "1", "", "", value_type::int_t, "", false)}}); }, lv::warning,
       "set_inverse_value_for", "Such key(t.count) already exists in inverse map. Value<908> will not be added."},
      {[&] { pm->merge_map(odd); }, lv::warning, "set_default_value_for",
       "Unable to set default value for unregistered parameter: id: <911>, name: <t.odd>"},
      {[&] {
         // Needs the merge_map(odd) row before it: only then does 911 have a descriptor to name,
         // while its value is still absent.
         std::string out;
         pm->save_values_in_config_str(out, {911}, false, false);
       },
       lv::warning, "save_values_in_config_str", "Unable to get value for unregistered parameter <t.odd>(911)"},
      {[&] { pm->set_values_from_json("{"); }, lv::error, "set_values_from_json",
       "JSON format parsing error: json box error in <set values from json>. (Message size = 1)"},
      {[&] { pm->save_config_file("none.cfg", false, {}, false); }, lv::warning, "save_config_file",
       "Value map for Config string is empty. Filtered parameter count = <0>"},
      {[&] { pm->save_config_file("blocked.cfg", false, {901}, false); }, lv::warning, "save_config_file",
       "Cannot open for writing config file: <blocked.cfg>"},
      {[&] { pm->save_config_file("one.cfg", false, {901, 903}, false); }, lv::info, "save_config_file",
       "Parameter values (count = 2) have been successfully written to config file: <one.cfg>"},
      {[&] { pm->init_config("empty.cfg"); }, lv::warning, "parse_config_file",
       "Unable to open and read CFG file: <empty.cfg>"},
      {[&] { pm->print_value(901); }, lv::info, "print_value", "[ 901] t.count"},
      {[&] { pm->print_values(false); }, lv::info, "print_values", "Parameter values (count = "},
      {[&] { pm->print_values(false); }, lv::info, "print_statistics", "Statistics of Parameter Manager values (amount)"},
  };
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  zr::logs::install_log_sink(&sink);
  for (const row& r : rows) {
    sink.records.clear();
    r.call();
    bool found = false;
    // One call may write several lines, as print_values does for the last two rows, so a matching
    // one is searched for. rfind with position 0 tests for a prefix, which leaves out the counts
    // and details that follow.
    for (const auto& [level, function, message] : sink.records)
      found = found || (level == r.level && function == r.function && message.rfind(r.message, 0) == 0);
    EXPECT_TRUE(found) << r.function << ": " << r.message;
  }
  zr::logs::install_log_sink(saved);
  std::filesystem::remove_all("blocked.cfg");
  std::remove("empty.cfg");
  std::remove("one.cfg");
}

// The store alone: typed maps, the core range copied without asking the filter.
TEST_F(param_fixture, value_store_reads_and_copies) {
  zr::store::param_store a;
  EXPECT_TRUE(a.is_empty());
  log_capture cap;
  EXPECT_EQ(a.get_string(7), "");
  EXPECT_FALSE(a.get_bool(7));
  EXPECT_EQ(a.get_int64(7), 0);
  EXPECT_EQ(a.get_double(7), 0.0);
  a.bool_values[7] = true;
  EXPECT_TRUE(a.is_value_exist(7, value_type::bool_t));
  EXPECT_FALSE(a.is_value_exist(7, value_type::int_t));
  EXPECT_FALSE(a.is_value_exist(7, static_cast<value_type>(4)));
  EXPECT_EQ(a.get_int64(7), 0);
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "String value with name <log_thread_id>(7) does not exist!"));
  // Two misses: get_int64(7) before and after the boolean was stored under the same id. The typed
  // maps are separate, so the boolean does not satisfy an integer read.
  EXPECT_EQ(count_of(out, "Integer value with name <log_thread_id>(7) does not exist!"), 2);

  // 28 and 29 sit on the two sides of the core limit: 7 and 28 are copied unasked, 29 and 500 go
  // to the filter.
  a.int_values[28] = 1;
  a.int_values[29] = 2;
  a.double_values[500] = 0.5;
  std::vector<zr::store::param> asked;
  zr::store::param_store b;
  b.int_values[28] = 9;
  b.string_values[3] = "kept";
  // The filter refuses whatever it is asked, yet the result is true because core values were
  // copied. The copy merges: 28 changes from 9 to 1, while string 3, absent in the source, stays.
  EXPECT_TRUE(b.copy_data_from(a, [&](zr::store::param id) {
    asked.push_back(id);
    return false;
  }));
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<zr::store::param>{29, 500}));
  EXPECT_EQ(b.int_values, (std::unordered_map<zr::store::param, int64_t>{{28, 1}}));
  EXPECT_TRUE(b.bool_values.at(7));
  EXPECT_EQ(b.string_values.at(3), "kept");
  EXPECT_TRUE(b.double_values.empty());

  zr::store::param_store high;
  high.int_values[29] = 2;
  // With only the non-core id 29 in the source, the result follows the filter: false if nothing
  // was copied, true once 29 is.
  EXPECT_FALSE(b.copy_data_from(high, [](zr::store::param) { return false; }));
  EXPECT_TRUE(b.copy_data_from(high, [](zr::store::param) { return true; }));
  EXPECT_EQ(b.int_values.at(29), 2);
}

TEST_F(param_fixture, defaults_reset_and_clone) {
  pm->set_int64(901, 5);
  pm->set_string(zr::core_ids::log_file_folder, "elsewhere");
  pm->reset_all_to_default();
  EXPECT_EQ(pm->get_int64(901), 64);
  EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "logs");
  EXPECT_TRUE(std::isinf(pm->get_double(904)));
  // JSON may write a read-only parameter, which gives the reset below a changed value, 4, to bring
  // back to 1.
  pm->set_values_from_json(R"({"t.fixed": 4})");
  {
    log_capture cap;
    pm->reset_all_to_default();  // read-only ones too, and nothing about the placeholder
    EXPECT_EQ(cap.take(), "");
  }
  EXPECT_EQ(pm->get_int64(910), 1);
  // Refusing every id still copies the core range. The counts agree with the table: 10 strings
  // less the placeholder, plus 17 booleans, are the 26 core rows.
  auto clone = pm->clone_store([](zr::store::param) { return false; });
  // exactly the core values and the placeholder's text
  EXPECT_EQ(clone->string_values.size(), 10u);
  EXPECT_EQ(clone->bool_values.size(), 17u);
  EXPECT_TRUE(clone->int_values.empty() && clone->double_values.empty());
  EXPECT_TRUE(clone->is_value_exist(zr::core_ids::log_file_folder, value_type::string_t));
  EXPECT_TRUE(clone->is_value_exist(0, value_type::string_t));
  EXPECT_FALSE(clone->is_value_exist(901, value_type::int_t));
  auto some = pm->clone_store([](zr::store::param id) { return id == 901; });
  EXPECT_EQ(some->get_int64(901), 64);
  pm->set_int64(901, 9);
  EXPECT_EQ(some->get_int64(901), 64);  // independent of the manager
}

TEST_F(param_fixture, key_value_map_versus_json) {
  auto* m = static_cast<zr::store::param_manager*>(pm);
  log_capture cap;
  EXPECT_EQ(pm->set_values_from_str_map({}), 0u);
  // "abc" reads as 0, taken at the minimum 1, and counts as stored
  EXPECT_EQ(pm->set_values_from_str_map({{"t.count", "abc"}, {"nope", "1"}, {"t.limit", "1e300"}}), 2u);
  EXPECT_EQ(pm->get_int64(901), 1);
  EXPECT_TRUE(std::isinf(pm->get_double(904)));
  // The last configuration map keeps the raw texts of registered names: t.count is still "abc"
  // there although its value is 1, and nope is left out.
  EXPECT_EQ(m->get_last_config_params().count("nope"), 0u);
  EXPECT_EQ(m->get_last_config_params().at("t.count"), "abc");

  // Null and unregistered members are skipped without being counted, leaving t.flag and t.limit.
  // As a JSON number 1e300 stays finite, unlike the text "1e300" in the map above.
  EXPECT_EQ(pm->set_values_from_json(R"({"t.flag": true, "t.signed": null, "unknown": 3, "t.limit": 1e300})"), 2);
  EXPECT_TRUE(pm->get_bool(903));
  EXPECT_EQ(pm->get_double(904), 1e300);
  // An array, a bare number, an empty text and a cut-off object each give 0 instead of an
  // exception. The cut-off text is 11 characters long, which is the message size checked below.
  EXPECT_EQ(pm->set_values_from_json("[1, 2]"), 0);
  EXPECT_EQ(pm->set_values_from_json("3"), 0);
  EXPECT_EQ(pm->set_values_from_json(""), 0);
  EXPECT_EQ(pm->set_values_from_json("{\"t.flag\": "), 0);
  // A number in quotes is accepted for a double, but 5.5 is not an integer and is not cut to 5, so
  // only one member counts.
  EXPECT_EQ(pm->set_values_from_json(R"({"t.ratio": "0.25", "t.count": 5.5})"), 1);
  EXPECT_EQ(pm->get_double(906), 0.25);
  // JSON writes a read-only parameter; the key/value map is refused
  EXPECT_EQ(pm->set_values_from_json(R"({"t.fixed": 4})"), 1);
  EXPECT_EQ(pm->get_int64(910), 4);
  EXPECT_EQ(pm->set_values_from_str_map({{"t.fixed", "5"}}), 0u);
  EXPECT_EQ(pm->get_int64(910), 4);
  std::string out = cap.take();
  EXPECT_EQ(count_of(out, "Unregistered parameter: nope"), 1);
  EXPECT_FALSE(has(out, "Unregistered parameter: unknown"));
  EXPECT_TRUE(has(out, "JSON format parsing error: json box error in <set values from json>. (Message size = 11)"));
  EXPECT_TRUE(has(out, "Json: key <t.signed> is null!"));

  std::string json;
  EXPECT_TRUE(pm->save_values_in_json(json, true, {905}, false));
  EXPECT_EQ(json, "{\n    \"t.word\": \"info\",\n    \"t.word_desc\": \"word\"\n}");
  // An empty id list selects nothing here: the call still succeeds, and the result with no members
  // dumps as null.
  EXPECT_TRUE(pm->save_values_in_json(json, false, {}, false));
  EXPECT_EQ(json, "null");
  EXPECT_TRUE(pm->save_all_values_in_json(json, false));
  EXPECT_FALSE(has(json, "un-known"));
}

TEST_F(param_fixture, configuration_file_grammar) {
  const std::string path = "param_test.cfg";
  {
    // Binary mode keeps the \r\n endings and NUL bytes exactly as written on every platform. The
    // enclosing block closes the file before init_config reads it.
    std::ofstream f(path, std::ios::binary);
    f << "# comment = 1\r\n[section]\r\n// x = 2\r\nab\r\nno equals here\r\n"
      << "   log_file_folder = mylogs   # trailing\r\n"
      << "t.word = \"my logs\"\n"
      << "log_func_name=\"true\n"
      << "t.count =   \n"
      << "t.signed = \"\"\n"
      << "syslog_server = #host\n"
      << "scip_limits/time = 10\n"
      << "scip_ = x\n"
      << "scipx = 1\n"
      << "t.ratio = 0.25\n"
      << "t.ratio = 0.75\n"
      << "unknown.name = 3\n"
      << "=odd = 4\n";
    // The explicit length is needed because << would stop at the first NUL. It covers 12 bytes for
    // t.flag, 2 NULs, 12 for t.count and the literal's own closing NUL: 27.
    f.write("t.flag = on\n\0\0t.count = 3\n", 27);
  }
  auto* m = static_cast<zr::store::param_manager*>(pm);
  log_capture cap;
  EXPECT_TRUE(pm->init_config(path));
  std::string out = cap.take();
  EXPECT_TRUE(pm->is_filled_data());
  EXPECT_TRUE(pm->config_file_exist());
  EXPECT_EQ(pm->get_string(zr::core_ids::log_file_folder), "mylogs");
  EXPECT_EQ(pm->get_string(905), "my logs");
  EXPECT_TRUE(pm->get_bool(zr::core_ids::log_func_name));
  EXPECT_EQ(pm->get_int64(901), 64);  // empty value ignored; the line after the NUL is not read
  // A # at the start of a value belongs to it, whereas the one after mylogs began a comment.
  EXPECT_EQ(pm->get_string(zr::core_ids::syslog_server), "#host");
  EXPECT_EQ(pm->get_double(906), 0.75);
  EXPECT_TRUE(pm->get_bool(903));
  const auto& last = m->get_last_config_params();
  // Names beginning with scip_ are kept as raw texts without being registered, even the bare
  // prefix; scipx lacks the underscore and only causes a warning.
  EXPECT_EQ(last.at("scip_limits/time"), "10");
  EXPECT_EQ(last.at("scip_"), "x");
  EXPECT_EQ(last.count("scipx"), 0u);
  EXPECT_EQ(last.count("unknown.name"), 0u);
  EXPECT_EQ(last.at("t.ratio"), "0.75");
  EXPECT_TRUE(has(out, "Unregistered parameter: scipx"));
  EXPECT_TRUE(has(out, "Unregistered parameter: unknown.name"));
  // An = in first position does not split the line, so the name found is =odd.
  EXPECT_TRUE(has(out, "Unregistered parameter: =odd"));

  EXPECT_FALSE(pm->init_config("does_not_exist.cfg"));
  { std::ofstream f("empty.cfg"); }
  log_capture cap2;
  EXPECT_FALSE(pm->init_config("empty.cfg"));
  EXPECT_TRUE(has(cap2.take(), "Unable to open and read CFG file: <empty.cfg>"));
  std::remove(path.c_str());
  std::remove("empty.cfg");
}

// Written files read back to the same values, doubles included.
TEST_F(param_fixture, configuration_file_round_trip) {
  pm->set_double(906, 1e-9);  // six decimals would write 0.000000
  pm->set_double(904, 1.0 / 3.0);
  // Contains blanks and the comment mark, so it survives the file only if the value is written in
  // quotes.
  pm->set_string(905, "two words # here");
  pm->set_bool(903, true);
  pm->set_int64(902, -42);
  std::string text;
  // Id 15 is the log folder. The last flag adds the description after a tab and #, which the
  // reader drops again as a trailing comment.
  EXPECT_TRUE(pm->save_values_in_config_str(text, {15}, false, true));
  EXPECT_EQ(text, "log_file_folder = \"logs\"\t# Relative path to log folder\n");
  text = "# configuration parameters\n";
  pm->save_values_in_config_str(text, {903}, false, false);
  EXPECT_EQ(text, "# configuration parameters\nt.flag = true\n");

  log_capture cap;
  // With no ids and the second argument false nothing is selected, so the call fails; the true
  // below selects the registered parameters without listing them.
  EXPECT_FALSE(pm->save_config_file("none.cfg", false, {}, false));
  ASSERT_TRUE(pm->save_config_file("round.cfg", true, {}, true));
  std::string out = cap.take();
  EXPECT_TRUE(has(out, "Value map for Config string is empty. Filtered parameter count = <0>"));
  // every registered parameter but the placeholder: 26 core rows and 8 test rows
  EXPECT_TRUE(has(out, "Parameter values (count = 34) have been successfully written to config file: <round.cfg>"));

  // A second root with its own manager, so the changed values can only come from the file. Its
  // table lacks 901, 907 and 910; their lines in the file do not make init_config fail.
  zr::global_root other(nullptr);
  other.init();
  auto* pm2 = other.param_manager();
  zr::core_param::init_map(*pm2);
  std::map<zr::store::param, param_desc> t;
  t[902] = param_desc("t.signed", "0", "-100", "100", value_type::int_t, "signed", false);
  t[903] = param_desc("t.flag", "false", "false", "true", value_type::bool_t, "flag", false);
  t[904] = param_desc("t.limit", "1e300", "0.0", "1e+300", value_type::double_t, "limit", false);
  t[905] = param_desc("t.word", "info", "c", "", value_type::string_t, "word", false);
  t[906] = param_desc("t.ratio", "0.5", "0", "1", value_type::double_t, "ratio", false);
  pm2->merge_map(t);
  EXPECT_TRUE(pm2->init_config("round.cfg"));
  EXPECT_EQ(pm2->get_double(906), 1e-9);
  EXPECT_EQ(pm2->get_double(904), 1.0 / 3.0);
  EXPECT_EQ(pm2->get_string(905), "two words # here");
  EXPECT_TRUE(pm2->get_bool(903));
  EXPECT_EQ(pm2->get_int64(902), -42);
  std::remove("round.cfg");
}

TEST_F(param_fixture, listing_marks_and_counts) {
  pm->set_int64(901, 5);
  pm->set_bool(903, true);
  pm->set_string(905, "debug");
  log_capture cap;
  pm->print_values(false);
  pm->print_value(99999);
  std::string out = cap.take();
  // 35 is the 26 core rows, the 8 test rows and the placeholder. A configuration file leaves the
  // placeholder out and so counts 34.
  EXPECT_TRUE(has(out, "Parameter values (count = 35):"));
  EXPECT_TRUE(has(out, "[index] <name>                          = <value>    (default_value)*=<changed> [min, max] # description"));
  EXPECT_TRUE(has(out, "[ 901] t.count                          = 5          (64)*   [1, 10000]"));
  EXPECT_TRUE(has(out, "[ 903] t.flag                           = true       (false)*"));
  // No default and no star here, because the default text also reads as infinity. The limits are
  // printed in their registered spelling.
  EXPECT_TRUE(has(out, "[ 904] t.limit                          = inf" + std::string(11, ' ') + "[0.0, 1e+300]"));
  EXPECT_TRUE(has(out, "[ 905] t.word                           = debug      (info)*"));
  EXPECT_TRUE(has(out, "[  15] log_file_folder                  = logs       "));
  EXPECT_TRUE(has(out, "Statistics of Parameter Manager values (amount): key params:[35], string values:<11>, int values:<4>, bool values:<18>, double values:<2>. Last raw params:<0>"));
  EXPECT_TRUE(has(out, "Unregistered parameter: <99999>"));
  EXPECT_EQ(count_of(out, std::string(100, '-')), 2);

  auto* m = static_cast<zr::store::param_manager*>(pm);
  zr::static_string_t<2042> line;
  m->print_one_value(zr::core_ids::log_file_folder, pm->get_param_desc(zr::core_ids::log_file_folder), line, true);
  EXPECT_STREQ(line.chars, "[  15] log_file_folder                  = logs               \t# Relative path to log folder");
  param_desc long_desc("t.long", "1", "0", "9", value_type::int_t, std::string(3000, 'd'), false);
  // Name and description come from the descriptor passed in, not from the table entry of 901. The
  // 3000 letters do not fit into line, so the text is cut at its capacity of 2042 characters while
  // the start stays intact.
  m->print_one_value(901, long_desc, line, true);
  EXPECT_EQ(std::string(line.chars).size(), 2042u);
  EXPECT_EQ(std::string(line.chars).substr(0, 41), "[ 901] t.long                           =");
}

}  // namespace framework_param_manager_test
