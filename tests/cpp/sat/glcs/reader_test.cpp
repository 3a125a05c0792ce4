// The GLCS DIMACS reader and its text cursor: a grammar table, the number readers, and
// random byte strings, which must end in a clean result and never in a crash or a hang.
#include <gtest/gtest.h>

#include <random>

#include "../../runtime/runtime_test_util.hpp"
#include "common/test_files.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/glcs/ParseUtils.hpp"
#include "sat/glcs/gs_solver.hpp"

namespace sat_glcs_reader_test {

namespace {

class glcs_reader : public rt_test::root_fixture {
 protected:
  struct read_result {
    bool ok = false;
    std::vector<int> lits;
    uint64_t vars = 0, clauses = 0;
    std::vector<std::string> log;
  };
  read_result read(const std::string& text, zr::logs::level_type level = zr::logs::level_type::warning) {
    const std::string path =
        test_files::write_file(test_files::temp_dir("glcs_reader") / "in.cnf", text);
    auto parser = std::make_shared<zr::sat::cnf_parser>();
    parser->cnf_file_name = path;
    glcs::gs_solver s("reader");
    s.set_dimacs_parser(parser);
    read_result r;
    rt_test::stdout_capture cap;
    log().set_console_output_level(level);
    r.ok = s.parse_dimacs();
    r.log = cap.lines();
    EXPECT_TRUE(parser->cnf_data.empty()) << "the loaded text is released";
    if (parser->storage) {
      r.lits.assign(parser->storage->get_input_lits().begin(), parser->storage->get_input_lits().end());
      r.vars = parser->storage->get_variable_count();
      r.clauses = parser->storage->get_clause_count();
    }
    return r;
  }
};

TEST_F(glcs_reader, grammar_table) {
  struct row {
    const char* name;
    std::string text;
    bool ok;
    std::vector<int> lits;  // checked when ok
  };
  const std::vector<int> two = {1, -3, 0, 2, 3, -1, 0};
  const row rows[] = {
      {"plain", "p cnf 3 2\n1 -3 0\n2 3 -1 0\n", true, two},
      // the unused variable 4 stays free: the encoders' storages write such headers
      {"header above the used variables", "p cnf 4 2\n1 -3 0\n2 3 -1 0\n", true, two},
      {"header below the used variables", "p cnf 2 2\n1 -3 0\n2 3 -1 0\n", false, {}},
      {"clause count differs", "p cnf 3 3\n1 -3 0\n2 3 -1 0\n", false, {}},
      {"comments only", "c one\nc two\n", true, {}},
      {"clause without header", "1 2 0\n", false, {}},
      {"two blanks after p", "p  cnf 3 1\n1 0\n", false, {}},
      {"weighted header", "p wcnf 3 1\n1 0\n", false, {}},
      {"CRLF", "c x\r\np cnf 3 2\r\n1 -3 0\r\n2 3 -1 0\r\n", true, two},
      {"clause over two lines", "p cnf 3 2\n1 -3\n0 2 3\n-1 0\n", true, two},
      {"indented continuation", "p cnf 3 2\n1 -3\n   0\n2 3 -1 0\n", false, {}},
      {"indented clause", "p cnf 3 2\n1 -3 0\n\t2 3 -1 0\n", true, two},
      {"tabs and vertical tabs", "p cnf\t3 2\n1\v-3 0\t2 3 -1 0", true, two},
      {"signs", "p cnf 3 2\n+1 -3 +0 2 +3 -1 0\n", true, two},
      {"comment between clauses", "p cnf 3 2\n1 -3 0\nc mid\n2 3 -1 0\n", true, two},
      {"comment inside a clause", "p cnf 3 2\n1 -3 0\n2 3\nc mid\n-1 0\n", false, {}},
      {"literal overflows 32 bits", "p cnf 3 1\n1 99999999999 0\n", false, {}},
      {"literal just fits", "p cnf 2147483647 1\n2147483647 0\n", true, {2147483647, 0}},
      {"literal one past", "p cnf 3 1\n2147483648 0\n", false, {}},
      {"header count overflows", "p cnf 99999999999 1\n1 0\n", false, {}},
      // wrapped to 32 bits these would read as other formulas: the first as (1), the second, which
      // is satisfiable, as (1)(-1)
      {"literal wraps onto a declared variable", "p cnf 1 1\n4294967297 0\n", false, {}},
      {"header and literal wrap alike", "p cnf 4294967297 2\n4294967297 0\n-1 0\n", false, {}},
      {"negative header count", "p cnf -3 1\n1 0\n", false, {}},
      {"stray letter", "p cnf 3 1\n1 x 0\n", false, {}},
      {"stray line after clauses", "p cnf 3 1\n1 2 0\nzz\n", false, {}},
      {"last clause not closed", "p cnf 3 1\n1 2", false, {}},
      {"a lone sign", "p cnf 3 1\n1 - 0\n", false, {}},
      {"0xFF ends the input", "p cnf 2 1\n1 2 0\n\xff garbage", true, {1, 2, 0}},
      {"empty file", "", false, {}},
  };
  for (const row& r : rows) {
    const read_result got = read(r.text);
    EXPECT_EQ(got.ok, r.ok) << r.name;
    if (r.ok && got.ok) EXPECT_EQ(got.lits, r.lits) << r.name;
    // every refusal is explained in the log
    if (!r.ok && !r.text.empty()) EXPECT_FALSE(got.log.empty()) << r.name;
  }
}

TEST_F(glcs_reader, errors_name_the_line) {
  const read_result r = read("p cnf 3 2\n1 2 0\n3 9999999999 0\n");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(r.log.size(), 1u);
  EXPECT_NE(r.log[0].find("line 3"), std::string::npos) << r.log[0];
  const read_result h = read("c x\np cnx 3 2\n");
  ASSERT_FALSE(h.log.empty());
  EXPECT_NE(h.log[0].find("unexpected char <x>"), std::string::npos) << h.log[0];
  EXPECT_NE(h.log[0].find("Line number <2>"), std::string::npos) << h.log[0];
}

// A number that cannot be read counts 0. In the header the second count is read all the same and
// the header line written; a clause ends with the stored 0 and the reading stops there. A header
// whose counts could not be read is no formula even when the input ends right after it (its 0
// and 0 would match an empty one).
TEST_F(glcs_reader, unreadable_numbers) {
  const read_result h = read("p cnf x 2\n1 2 0\n", zr::logs::level_type::info);
  EXPECT_FALSE(h.ok);
  int errors = 0, headers = 0;
  for (const std::string& l : h.log) {
    errors += l.find("Parse error (parseInt)! {1..9} Unexpected char: x") != std::string::npos;
    headers += l.find("Parsed header <p cnf 0 0> : variables = 0, clauses = 0 ") != std::string::npos;
  }
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(headers, 1);
  EXPECT_EQ(h.lits, std::vector<int>{0});
  EXPECT_EQ(read("p cnf 3 1\n1 x 0\n").lits, (std::vector<int>{1, 0}));
  for (const char* text : {"p cnf\n", "p cnf 0", "p cnf \xff", "c x\np cnf c\n"}) {
    const read_result r = read(text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.log.empty()) << text;
  }
}

TEST_F(glcs_reader, number_readers) {
  auto parser = std::make_shared<zr::sat::cnf_parser>();
  auto at = [&](const std::string& text) {
    parser->cnf_data = text;
    parser->line_start_pos = 0;
    parser->line_number = 1;
    return std::make_unique<glcs::StringBuffer>(parser);
  };
  struct int_row {
    const char* text;
    int value;
    bool ok;
  };
  for (const int_row& r : std::vector<int_row>{{"+12", 12, true},
                                                {"-0", 0, true},
                                                {"  \n\n-7 ", -7, true},
                                                {"\n -7", 0, false},
                                                {"abc", 0, false},
                                                {"", 0, false},
                                                {"-", 0, false},
                                                {"4294967296", 0, false}}) {
    auto in = at(r.text);
    EXPECT_EQ(in->parseInt(), r.value) << r.text;
    EXPECT_EQ(in->failed(), !r.ok) << r.text;
  }
  {
    auto in = at("abc");
    in->parseInt();
    EXPECT_EQ(in->current(), 'a');  // the cursor stays on the offending character
  }
  struct dbl_row {
    const char* text;
    double value;
    bool ok;
  };
  for (const dbl_row& r : std::vector<dbl_row>{{"1.25e2", 125.0, true},
                                                {"1.5e3", 1500.0, true},
                                                {"-2.e-1", -0.2, true},
                                                {"0.5e1", 0.0, false},
                                                {"12e2", 0.0, false},
                                                {"1.5", 0.0, false},
                                                {"", 0.0, true}}) {
    auto in = at(r.text);
    EXPECT_NEAR(in->parseDouble(), r.value, 1e-12) << r.text;
    EXPECT_EQ(in->failed(), !r.ok) << r.text;
  }
  {
    auto in = at("p cnx");
    EXPECT_FALSE(in->eager_match("p cnf"));
    EXPECT_EQ(parser->line_start_pos, 4u);
  }
  {
    auto in = at("1 2\r\n3");
    in->parseInt();
    in->parseInt();
    in->parseInt();
    EXPECT_EQ(in->line(), 3u);  // CR and LF count one line each
  }
  // the cursor empties the parser's texts when it goes
  parser->cnf_data = "x";
  { glcs::StringBuffer in(parser); }
  EXPECT_TRUE(parser->cnf_data.empty());
}

// Random byte strings over the DIMACS alphabet: the reader finishes, and what it accepts is a
// well-formed stream (every clause closed, every variable within the header).
TEST_F(glcs_reader, random_texts_are_read_or_refused_cleanly) {
  std::mt19937 rng(31337);
  const std::string alphabet = "pcnf 0123456789-+\n\r\t\v\xff" "c";
  for (int k = 0; k < 300; ++k) {
    std::string text = k % 3 == 0 ? "p cnf 5 2\n" : "";
    const size_t n = rng() % 60;
    for (size_t i = 0; i < n; ++i) text += alphabet[rng() % alphabet.size()];
    const read_result r = read(text);
    if (!r.ok) continue;
    if (!r.lits.empty()) EXPECT_EQ(r.lits.back(), 0) << text;
    for (int l : r.lits) EXPECT_LE(static_cast<uint64_t>(l < 0 ? -static_cast<int64_t>(l) : l), r.vars) << text;
  }
}

}  // namespace

}  // namespace sat_glcs_reader_test
