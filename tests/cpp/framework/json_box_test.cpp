/*
 * Pins down how zr::json_box builds, reads and dumps JSON. A box is filled by setters or by
 * parsing text, then read through typed getters that return success as a bool and deliver the
 * value through an out argument. The cases tell apart a fresh box, a box whose parse failed, and a
 * box holding a kind the operation cannot work on, where an exception reaches the caller. Log
 * messages are observed by installing a recording sink while the calls run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/log.hpp"
#include "framework/json_box.hpp"

namespace framework_json_box_test {

TEST(json_box, build_and_dump_keeps_member_order) {
  // A fresh box holds null. It dumps as "null" with success, yet is_valid() is false and it has no
  // key list. Unlike a box after a failed parse it accepts a setter at once, and the first one
  // makes it an object.
  zr::json_box box;
  std::string out;
  EXPECT_TRUE(box.get_dump(out));
  EXPECT_EQ(out, "null");
  std::vector<std::string> keys;
  EXPECT_FALSE(box.get_key_list(keys));
  EXPECT_FALSE(box.is_valid());
  box.set_int64("b", 1);
  box.set_int64("a", 2);
  // Setting an existing key replaces value and type in the old place, so the order stays b, a by
  // first insertion and the dump shows "x" before 2.
  box.set_string("b", "x");
  EXPECT_TRUE(box.get_key_list(keys));
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a"}));
  box.get_dump(out);
  EXPECT_EQ(out, "{\n    \"b\": \"x\",\n    \"a\": 2\n}");

  zr::json_box child;
  child.set_bool("on", true);
  zr::json_box bad("{");
  EXPECT_FALSE(box.add_child("bad", bad));
  EXPECT_TRUE(box.add_child("c", child));
  child.set_bool("on", false);  // the parent holds a copy
  box.get_dump(out);
  zr::json_box parsed(out);
  ASSERT_TRUE(parsed.is_valid());
  std::string text;
  EXPECT_TRUE(parsed.get_string("b", text, false));
  EXPECT_EQ(text, "x");
  EXPECT_NE(out.find("\"on\": true"), std::string::npos);
}

TEST(json_box, typed_getters_table) {
  zr::json_box box(R"({"n5": 5, "f5": 5.0, "s5": " 5 ", "s12abc": "12abc", "empty": "", "pm": "+-5",
    "big": "2147483648", "u": 4294967297, "neg": -1, "sneg": "-1", "yes": " YES ", "off": "Off", "two": "2",
    "one": 1, "inf": "1e999", "nul": null, "arr": [1, 2, 3], "strs": ["a", "b"], "cast": [true, false, 2.7]})");
  ASSERT_TRUE(box.is_valid());
  // get_double takes a floating number or numeric text but not a JSON integer: 5 is refused, 5.0
  // is read, and the text " 5 " is read with its blanks ignored.
  double d = -1;
  EXPECT_FALSE(box.get_double("n5", d, false));
  EXPECT_TRUE(box.get_double("f5", d, false));
  EXPECT_EQ(d, 5.0);
  EXPECT_TRUE(box.get_double("s5", d, false));
  EXPECT_EQ(d, 5.0);
  // A false result does not mean the output is untouched: 1e999 is beyond the range of double, so
  // the call fails but leaves infinity in d.
  EXPECT_FALSE(box.get_double("inf", d, false));
  EXPECT_TRUE(std::isinf(d));

  // Starting at -1 makes a write visible. "12abc" fails yet leaves the leading 12, and the empty
  // text fails and leaves 0, whereas "+-5" counts as a complete number and gives -5.
  int32_t i = -1;
  EXPECT_FALSE(box.get_int("s12abc", i, false));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(box.get_int("empty", i, false));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(box.get_int("pm", i, false));
  EXPECT_EQ(i, -5);
  // Text and number overflow differ. The text 2147483648 is one above the int32 maximum and fails
  // with 0; the JSON number 4294967297 is 2^32 + 1, succeeds, and is cut to its low 32 bits, which
  // are 1.
  EXPECT_FALSE(box.get_int("big", i, false));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(box.get_int("u", i, false));
  EXPECT_EQ(i, 1);
  EXPECT_FALSE(box.get_int("f5", i, false));

  // The JSON number -1 is accepted and wraps to 2^32 - 1 = 4294967295, while the same value as
  // text is refused.
  uint32_t u = 0;
  EXPECT_TRUE(box.get_uint("neg", u, false));
  EXPECT_EQ(u, 4294967295u);
  EXPECT_FALSE(box.get_uint("sneg", u, false));

  int64_t l = 0;
  EXPECT_TRUE(box.get_int64("n5", l, false));
  EXPECT_EQ(l, 5);

  bool b = false;
  EXPECT_TRUE(box.get_bool("yes", b, false));
  EXPECT_TRUE(b);
  EXPECT_TRUE(box.get_bool("off", b, false));
  EXPECT_FALSE(b);
  // Set to true first, so that the false found after the refused "2" proves the getter writes its
  // output on failure as well.
  b = true;
  EXPECT_FALSE(box.get_bool("two", b, false));
  EXPECT_FALSE(b);
  EXPECT_FALSE(box.get_bool("one", b, false));
  EXPECT_FALSE(box.check("nul", true));
  EXPECT_FALSE(box.get_int64("nul", l, true));
  EXPECT_FALSE(box.check("missing", true));

  std::vector<int> ints;
  EXPECT_TRUE(box.get_int_array("arr", ints, false));
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  std::vector<std::string> strs;
  EXPECT_TRUE(box.get_str_array("strs", strs, false));
  EXPECT_EQ(strs, (std::vector<std::string>{"a", "b"}));
  // A value that is not an array is refused without touching the output, so ints keeps 1, 2, 3
  // from the earlier call. The successful read below replaces the contents instead of appending.
  EXPECT_FALSE(box.get_int_array("n5", ints, false));
  EXPECT_FALSE(box.get_str_array("s5", strs, false));
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(box.get_int_array("cast", ints, false));  // booleans give 0 or 1, floats are cut
  EXPECT_EQ(ints, (std::vector<int>{1, 0, 2}));
}

TEST(json_box, parse_failures_and_arrays) {
  zr::json_box box;
  // Text after a complete value makes the whole parse fail. From then on the box refuses dumps and
  // setters, and get_dump leaves out as it was, until create() makes the box usable again.
  EXPECT_FALSE(box.parse("{} x"));
  EXPECT_FALSE(box.is_valid());
  std::string out = "kept";
  EXPECT_FALSE(box.get_dump(out));
  EXPECT_EQ(out, "kept");
  EXPECT_FALSE(box.set_int64("a", 1));
  EXPECT_FALSE(box.parse("{/* c */}"));
  EXPECT_TRUE(box.create());
  EXPECT_TRUE(box.set_int64("a", 1));

  // For an array the key list holds the indexes as text, but they do not work as keys: get_int64
  // on "0" fails although element 0 is the number 10.
  zr::json_box arr("[10, 20, 30]");
  std::vector<std::string> keys;
  EXPECT_TRUE(arr.get_key_list(keys));
  EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2"}));
  int64_t v = 0;
  EXPECT_FALSE(arr.get_int64("0", v, true));

  zr::json_box list;
  zr::json_box e1, e2;
  e1.set_int64("x", 1);
  e2.set_int64("x", 2);
  EXPECT_TRUE(list.push_back(e1));
  EXPECT_TRUE(list.push_back(e2));
  list.get_dump(out);
  zr::json_box back(out);
  EXPECT_TRUE(back.get_key_list(keys));
  EXPECT_EQ(keys.size(), 2u);

  zr::json_box utf;
  utf.set_string("s", std::string("\xff\xfe", 2));
  out = "previous";
  EXPECT_TRUE(utf.get_dump(out));  // the dump fails, the old text stays
  EXPECT_EQ(out, "previous");
}

// Every failure is one line of its own level and text, named after the operation that wrote it.
TEST(json_box, messages_levels_and_functions) {
  // Keeps level, operation and text of core messages and drops other modules. The tuple copies the
  // text into a string, so a record does not depend on the pointer that message() returns.
  struct recording_sink final : zr::logs::log_sink {
    void print_log(zr::logs::level_type level, zr::logs::module_type module, int32_t, const char* function, int32_t,
                   const std::function<const char*()>& message) override {
      if (module == zr::logs::module_type::core) records.emplace_back(level, function, message());
    }
    std::vector<std::tuple<zr::logs::level_type, std::string, std::string>> records;
  } sink;
  using lv = zr::logs::level_type;
  zr::json_box box(R"({"n": 5, "f": 5.5, "s": "x1", "nul": null, "b": true, "a": [1]})");
  ASSERT_TRUE(box.is_valid());
  std::string text;
  int32_t i = 0;
  uint32_t u = 0;
  int64_t l = 0;
  double d = 0;
  bool b = false;
  std::vector<int> ints;
  std::vector<std::string> strs;
  struct row {
    std::function<bool()> call;
    lv level;
    const char* function;
    std::string message;
  };
  // The rows run in order on one shared box. Those before parse("{} x") need it valid; that row
  // invalidates it, and the dump, setter and check rows after it rely on exactly that state.
  const std::vector<row> rows = {
      {[&] { return box.get_string("missing", text, false); }, lv::warning, "check", "Json: key <missing> not found!"},
      {[&] { return box.get_string("nul", text, false); }, lv::warning, "check", "Json: key <nul> is null!"},
      {[&] { return box.get_string("n", text, false); }, lv::warning, "get_string", "Json: type of key <n> is not string!"},
      {[&] { return box.get_int("s", i, false); }, lv::warning, "get_int", "Json: in key <s> value <x1> is not integer!"},
      {[&] { return box.get_int("f", i, false); }, lv::warning, "get_int", "Json: type of key <f> is not integer!"},
      {[&] { return box.get_uint("s", u, false); }, lv::warning, "get_uint",
       "Json: in key <s> value <x1> is not (un-signed) integer!"},
      {[&] { return box.get_uint("b", u, false); }, lv::warning, "get_uint", "Json: type of key <b> is not integer!"},
      {[&] { return box.get_int64("s", l, false); }, lv::warning, "get_int64",
       "Json: in key <s> value <x1> is not (un-signed) 64-bit-integer !"},
      {[&] { return box.get_int64("f", l, false); }, lv::warning, "get_int64", "Json: type of key <f> is not big integer!"},
      {[&] { return box.get_double("s", d, false); }, lv::warning, "get_double", "Json: in key <s> value <x1> is not double!"},
      {[&] { return box.get_double("n", d, false); }, lv::warning, "get_double", "Json: type of key <n> is not double!"},
      {[&] { return box.get_bool("s", b, false); }, lv::warning, "get_bool", "Json: in key <s> value <x1> is not boolean!"},
      {[&] { return box.get_bool("n", b, false); }, lv::warning, "get_bool", "Json: type of key <n> is not boolean!"},
      {[&] { return box.get_int_array("n", ints, false); }, lv::warning, "get_int_array",
       "Json: type of key <n> is not int array!"},
      {[&] { return box.get_str_array("n", strs, false); }, lv::warning, "get_str_array",
       "Json: type of key <n> is not string array!"},
      {[&] { return box.parse("{} x"); }, lv::error, "parse", "JSON format error! Message: {} x"},
      {[&] { return box.get_dump(text); }, lv::error, "get_dump", "Json system is invalid!"},
      {[&] { return box.set_bool("k", true); }, lv::error, "set_bool", "Json system is invalid!"},
      {[&] { return box.check("k", true); }, lv::error, "check", "Json system is invalid!"},  // not silenced
      {[&] {
         zr::json_box bad_utf;
         bad_utf.set_string("s", std::string("\xff", 1));
         std::string out;
         return bad_utf.get_dump(out);
       },
       lv::error, "get_dump", "Json dump error: "},
  };
  zr::logs::log_sink* saved = zr::logs::installed_log_sink();
  zr::logs::install_log_sink(&sink);
  for (const row& r : rows) {
    // Cleared for each row, so a size of one shows that a single failure writes a single core
    // line.
    sink.records.clear();
    const bool ok = r.call();
    EXPECT_FALSE(ok) << r.message;
    ASSERT_EQ(sink.records.size(), 1u) << r.message;
    const auto& [level, function, message] = sink.records[0];
    EXPECT_EQ(level, r.level) << r.message;
    EXPECT_EQ(function, r.function) << r.message;
    EXPECT_EQ(message.substr(0, r.message.size()), r.message);
  }
  // the quiet flag silences the two key warnings only
  zr::json_box quiet(R"({"nul": null, "n": 5})");
  sink.records.clear();
  EXPECT_FALSE(quiet.get_int("nul", i, true));
  EXPECT_FALSE(quiet.get_int("missing", i, true));
  EXPECT_TRUE(sink.records.empty());
  // A wrong type is still reported with quiet set: 5 is an integer, not a double, and one record
  // appears.
  EXPECT_FALSE(quiet.get_double("n", d, true));
  EXPECT_EQ(sink.records.size(), 1u);
  zr::logs::install_log_sink(saved);
}

// Kinds the box does not check: the library's own type error reaches the caller unchanged.
TEST(json_box, library_type_errors_pass_through) {
  struct row {
    const char* name;
    const char* text;
    std::function<void(zr::json_box&)> call;
    const char* error;
  };
  const std::vector<row> rows = {
      {"setter on an array", "[1]", [](zr::json_box& b) { b.set_int64("a", 1); },
       "cannot use operator[] with a string argument with array"},
      {"add_child on a string", "\"s\"", [](zr::json_box& b) { zr::json_box c; b.add_child("a", c); },
       "cannot use operator[] with a string argument with string"},
      {"push_back on an object", "{\"a\": 1}", [](zr::json_box& b) { zr::json_box c; b.push_back(c); },
       "cannot use push_back() with object"},
      {"int array holding a string", "{\"a\": [1, \"x\"]}",
       [](zr::json_box& b) { std::vector<int> v; b.get_int_array("a", v, false); }, "type must be number, but is string"},
      {"string array holding a number", "{\"a\": [\"x\", 1]}",
       [](zr::json_box& b) { std::vector<std::string> v; b.get_str_array("a", v, false); },
       "type must be string, but is number"},
  };
  // A new box per row, so a call that throws halfway cannot influence the next row.
  for (const row& r : rows) {
    zr::json_box box(r.text);
    ASSERT_TRUE(box.is_valid()) << r.name;
    try {
      r.call(box);
      ADD_FAILURE() << r.name << ": no exception";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << r.name << ": " << e.what();
    }
  }
}

}  // namespace framework_json_box_test
