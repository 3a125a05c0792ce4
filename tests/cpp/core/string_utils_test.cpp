/*
 * Checks the text helpers for number scanning, line reading, splitting, file paths and
 * command-line arguments, mostly with tables of input and expected output. The scanners return a
 * value and report trouble through a separate error flag, so both are compared. The line reader
 * returns the next start position, and callers loop on it until the end of the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/string_utils.hpp"

namespace core_string_utils_test {

using namespace zr::stru;

TEST(string_utils, scan_int_table) {
  struct row { std::string text; int value; bool error; };
  // A number followed by other text keeps its value but sets the error: "12abc" gives 12. Overflow
  // gives 0. A plus before a minus is accepted, the reverse is not.
  const std::vector<row> rows = {
      {" 42\n", 42, false}, {"12abc", 12, true}, {"+-5", -5, false}, {"-+5", 0, true}, {"+", 0, true},
      {"", 0, true},        {"2147483648", 0, true}, {"-2147483648", INT32_MIN, false}, {"0x10", 0, true},
  };
  for (const auto& r : rows) {
    bool error = false;
    EXPECT_EQ(scan_int(r.text, error), r.value) << r.text;
    EXPECT_EQ(error, r.error) << r.text;
  }
  bool error = false;
  EXPECT_EQ(scan_int64("-9223372036854775808", error), INT64_MIN);
  EXPECT_FALSE(error);
  EXPECT_EQ(scan_int64("9223372036854775808", error), 0);
  EXPECT_TRUE(error);
}

TEST(string_utils, scan_double_table) {
  // Starting from true proves that a successful scan clears the flag.
  bool error = true;
  EXPECT_EQ(scan_double(" 1.5 ", error), 1.5);
  EXPECT_FALSE(error);
  // Overflow gives infinity here, not 0 as in the integer scanners, and still sets the error.
  EXPECT_TRUE(std::isinf(scan_double("1e999", error)));
  EXPECT_TRUE(error);
  EXPECT_EQ(scan_double("1.5x", error), 1.5);
  EXPECT_TRUE(error);
  EXPECT_EQ(scan_double("", error), 0.0);
  EXPECT_TRUE(error);
}

TEST(string_utils, next_line_terminators_and_end) {
  const std::string text = "a\r\n\r\nb";
  for (bool skip : {false, true}) {
    std::string line;
    size_t count = 0;
    // Both line ends are consumed at once: 'a' is at 0, the terminators fill 1 to 4, so the count
    // is 2 and the next start is 5, with either skip setting.
    size_t next = get_next_line(text, 0, line, count, '\0', skip);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(next, 5u);
  }
  std::string line = "x";
  size_t count = 9;
  // Starting at the end clears the line and returns 4, less than the start. A loop must therefore
  // test its position before calling, as the next test does.
  EXPECT_EQ(get_next_line("abcde", 5, line, count, ',', true), 4u);
  EXPECT_TRUE(line.empty());
}

// A NUL byte must never stall a reader that loops to the end of the text.
TEST(string_utils, next_line_always_advances_over_nul) {
  const std::string text = std::string("ab\0cd\n\0\0x=1\n", 12);
  size_t pos = 0;
  std::string line;
  size_t count = 0;
  int calls = 0;
  // The limit of 100 calls turns an endless loop into a failed test.
  while (pos < text.size() && calls < 100) {
    size_t next = get_next_line(text, pos, line, count, '\0', true);
    ASSERT_GT(next, pos);
    pos = next;
    ++calls;
  }
  EXPECT_LT(calls, 100);
  std::vector<std::string> pieces;
  split_string(std::string("a,\0,b", 5), ',', pieces);  // must terminate
  EXPECT_FALSE(pieces.empty());
}

TEST(string_utils, split_table) {
  struct row { std::string text; std::vector<std::string> pieces; };
  // Pieces are trimmed. An empty piece is kept at the front but dropped in the middle and at the
  // end; blanks alone give one empty piece, and empty text gives none.
  const std::vector<row> rows = {
      {"a, b,,c,", {"a", "b", "c"}}, {",a", {"", "a"}}, {"x y", {"x y"}}, {"  ", {""}}, {"", {}},
  };
  for (const auto& r : rows) {
    // Pieces are appended, so what the vector already held must survive.
    std::vector<std::string> pieces = {"keep"};
    split_string(r.text, ',', pieces);
    std::vector<std::string> expected = {"keep"};
    expected.insert(expected.end(), r.pieces.begin(), r.pieces.end());
    EXPECT_EQ(pieces, expected) << "[" << r.text << "]";
  }
}

TEST(string_utils, paths) {
  std::string out;
  // The extension comes back in lower case. A dot in a directory name, at the start of a file name
  // or at the very end does not make one.
  EXPECT_TRUE(get_file_extension("data.old/Model.MPS", out));
  EXPECT_EQ(out, "mps");
  EXPECT_FALSE(get_file_extension("data.old/model", out));
  EXPECT_FALSE(get_file_extension("dir/.hidden", out));
  EXPECT_FALSE(get_file_extension("name.", out));
  std::string p = "name.";
  // The trailing dot is removed although get_file_extension finds no extension in the same name.
  crop_file_extension(p);
  EXPECT_EQ(p, "name");
  p = "dir/.hidden";
  crop_file_extension(p);
  EXPECT_EQ(p, "dir/.hidden");
  EXPECT_TRUE(get_file_name_without_ext("C:\\data\\run.log.txt", out));
  EXPECT_EQ(out, "run.log");
  EXPECT_TRUE(get_directory_from_path("logs/run.log", out));
  EXPECT_EQ(out, "logs/");
  EXPECT_FALSE(get_directory_from_path("run.log", out));
  EXPECT_EQ(out, "");
  std::string text = "x:";
  int_vector_to_string(text, {1, 2, 3}, ", ");
  EXPECT_EQ(text, "x:1, 2, 3");
  std::string s = "aXbXc";
  // Inserted text must not be searched again, or replacing X with XX would never end.
  replace_string(s, "X", "XX");
  EXPECT_EQ(s, "aXXbXXc");
  std::string braces = "{(name)}";
  crop_braces(braces, "{(", ")}");
  EXPECT_EQ(braces, "name");
}

TEST(string_utils, parse_cmd_args_table) {
  using args = std::vector<const char*>;
  using map = std::map<std::string, std::string>;
  struct row { args argv; map expected; };
  // The first value of a repeated key wins. A token with a leading dash is never taken as a value,
  // so "-x" "-5" gives two keys, while "-x=-5" gives x the value -5. Only one dash is stripped, so
  // "--lp" becomes "-lp", and a lone dash adds no key.
  const std::vector<row> rows = {
      {{"prog", "-c", "a.cfg", "-c", "b.cfg"}, {{"arg0", "prog"}, {"c", "a.cfg"}}},
      {{"prog", "-v", "-w", "x"}, {{"arg0", "prog"}, {"v", ""}, {"w", "x"}}},
      {{"prog", "file.cnf"}, {{"arg0", "prog"}, {"file.cnf", ""}}},
      {{"prog", "-x=-5"}, {{"arg0", "prog"}, {"x", "-5"}}},
      {{"prog", "-x", "-5"}, {{"arg0", "prog"}, {"x", ""}, {"5", ""}}},
      {{"prog", "--lp", "m.mps", "-", "y"}, {{"arg0", "prog"}, {"-lp", "m.mps"}, {"y", ""}}},
      {{"prog", "-c", "run.cfg", "-lp", "model.mps", "-vavo.algorithm_enable=true"},
       {{"arg0", "prog"}, {"c", "run.cfg"}, {"lp", "model.mps"}, {"vavo.algorithm_enable", "true"}}},
  };
  for (const auto& r : rows) {
    // The output map is emptied first, so the stale entry must be gone.
    map out = {{"stale", "1"}};
    EXPECT_TRUE(parse_cmd_args(static_cast<int>(r.argv.size()), r.argv.data(), out));
    EXPECT_EQ(out, r.expected);
  }
  map out;
  EXPECT_FALSE(parse_cmd_args(0, nullptr, out));
}

}  // namespace core_string_utils_test
