// KSAT's own DIMACS reader over texts, and the bad-input table run through a manager with both
// readers: every bad file ends in 101 without a crash or an answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/ksat/ksat_algorithm.hpp"
#include "sat/ksat/ksat_harness.hpp"

namespace sat_ksat_reader_test {

namespace {

struct read_result {
  bool ok = false;
  std::string error;
  std::vector<int> lits;
  uint64_t vars = 0;
};

read_result read_text(const std::string& text, uint8_t strictness = 2) {
  kis::ksat_algorithm_impl impl;
  impl.cnf_parser = std::make_shared<zr::sat::cnf_parser>();
  impl.cnf_parser->cnf_file_name = "inline.cnf";
  impl.cnf_parser->cnf_data = text;
  impl.cnf_parser->strictness = strictness;
  read_result r;
  r.ok = impl.parse_dimacs();
  r.error = impl.cnf_parser->err_desc;
  if (impl.cnf_parser->storage) {
    const auto& lits = impl.cnf_parser->storage->get_input_lits();
    r.lits.assign(lits.begin(), lits.end());
    r.vars = impl.cnf_parser->storage->get_variable_count();
  }
  EXPECT_TRUE(impl.cnf_parser->cnf_data.empty());  // the text is released after reading
  return r;
}

TEST(KsatReader, GrammarHeaderAndDefects) {
  struct row {
    const char* text;
    uint8_t strictness;
    bool ok;
    const char* error;  // start of the error description
  };
  const std::string nul_first("\0p cnf 1 1\n1 0\n", 15);
  const row rows[] = {
      {"c comment\np cnf 3 2\n1 -2 0\n2 3 0\n", 2, true, ""},
      {"p cnf 3 2\n1 -2 0\n2 3 0", 2, true, ""},
      {"c x\r\np cnf 2 1\r\n1 -2 0\r\n", 2, true, ""},
      {"p cnf 5 1\n1 2 0\n", 2, true, "wrong number of variables"},
      {"p  cnf 2 1\n1 0\n", 2, true, ""},
      {"p  cnf 2 1\n1 0\n", 3, false, "expected <c> after <p >"},
      {"p cnf 2 3\n1 0\n2 0\n", 2, false, ""},  // the missing clauses are a warning line only
      {"p cnf 2 1\n1 0\n2 0\n", 2, false, "too many clauses"},
      {"p cnf 2 1\n3 0\n", 2, false, "maximum variable index exceeded"},
      {"p\tcnf 2 1\n1 0\n", 2, false, "expected space after <p>"},
      {"p cnf 2\t1\n1 0\n", 2, false, "expected space after maximum variable"},
      {"p cnf 2 2\n1 0\n\r2 0\n", 2, false, "expected new-line after carriage-return (6). Line: 3"},
      {"p cnf 2 2\n1 0\r2 0\n", 2, false, "expected new-line after carriage-return (7). Line: 2"},
      {"p cnf 1 1\nc a\rb\n1 0\n", 2, true, ""},  // a comment among the clauses runs to its new-line
      {"p cnf 2 1\n1 x 0\n", 2, false, "expected digit or '-' ! Char<x>. Line: 2"},
      {"p cnf 2 1\n1 2x 0\n", 2, false, "expected white space after literal"},
      // read on past the "-", the last clause would be (2 1), and the file satisfiable
      {"p cnf 2 3\n-2 0\n1 0\n2-1 0\n", 2, false, "expected white space after literal"},
      {"p cnf 2 1\n1 - 2 0\n", 2, false, "expected digit after '-'"},
      {"p cnf 3 1\n1 4294967297 0\n", 2, false, "variable index (429496729) too large. Line: 2"},
      {"p cnf 2147483648 1\n1 0\n", 2, false, "maximum variable too large"},
      {"p cnf 99999999999 1\n1 0\n", 2, false, "maximum variable too large"},
      {"p cnf 2147483647 1\n1 0\n", 2, true, "wrong number of variables"},
      {"p cnf 1 18446744073709551616\n1 0\n", 2, false, "number of clauses too large"},
      {"p cnf 2 1\n1 2", 2, false, ""},
      {"1 2 0\n", 2, false, "expected comment or header"},
      {"c only comments\n", 2, false, "end-of-file before header"},
      {"", 2, false, ""},
      {nul_first.c_str(), 2, false, "empty file"},
      {"p cnf 3 1\n1 4 0\n", 1, true, ""},
  };
  for (const row& r : rows) {
    const std::string text = r.text == nul_first.c_str() ? nul_first : std::string(r.text);
    read_result got = read_text(text, r.strictness);
    EXPECT_EQ(got.ok, r.ok) << r.text << " -> " << got.error;
    EXPECT_EQ(got.error.rfind(r.error, 0), 0u) << r.text << " -> " << got.error;
  }
  // the error report gives the line and the byte offset the reader reached
  const std::pair<const char*, const char*> reports[] = {
      {"p cnf 2 3\n1 0\n2 0\n", "{Line number <4>; pos in line <0>; file global pos <18>; line data \"\"; err desc <> }"},
      {"p cnf 2 1\n1 2x 0\n",
       "{Line number <2>; pos in line <0>; file global pos <14>; line data \"\"; err desc <expected white space after "
       "literal. Line: 2> }"},
  };
  for (const auto& [text, report] : reports) {
    ksat_test::Lines log;
    read_text(text);
    EXPECT_TRUE(log.has(std::string("3 parse_dimacs: Parsing error in file: <inline.cnf> __ Info: ") + report)) << text;
  }
  read_result good = read_text("p cnf 3 2\n1 -2 0\n2 3 0\n");
  EXPECT_EQ(good.lits, (std::vector<int>{1, -2, 0, 2, 3, 0}));
  EXPECT_EQ(good.vars, 3u);
}

class ksat_only_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<kis::ksat_algorithm>(zr::algorithm_type::ksat, algorithms);
  }
};

TEST(KsatReader, BadFilesThroughBothReadersEndIn101) {
  const std::vector<std::string> bad = {
      "",
      "p cnf 2 1\n1 2",                      // last clause open
      "p cnf 2 1\n1 x 0\n",                  // stray character
      "p cnf 2 1\n1 - 2 0\n",                // '-' without a digit
      "p cnf 3 1\n1 4294967297 0\n",         // index beyond 32 bits
      "p cnf 2 1\n1 -2147483648 0\n",        // the smallest integer
      "p cnf 70000000 1\n1 69999999 0\n",    // above the supported maximum
      "p cnf 2 1\n3 0\n",                    // above the header maximum
      "1 2 0\n",                             // clauses without a header
      "p cnf -1 1\n1 0\n",                   // negative header
      "p cnf 5 0\n",                         // no clauses: nothing to solve
      "p cnf 0 1\n0\n",                      // no variables
  };
  const std::vector<std::pair<std::string, int>> good = {
      {"p cnf 2 2\n1 2 0\n-1 0\n", 10},
      {"p cnf 1 2\n1 0\n-1 0\n", 20},
  };
  int serial = 0;
  for (const char* univ : {"true", "false"}) {
    ksat_only_factory m;
    ASSERT_TRUE(m.init({{"c", "(no)"},
                        {"log_file_enable", "false"},
                        {"log_console_enable", "false"},
                        {"ksat.algorithm_enable", "true"},
                        {"ksat.univ_cnf_parser_use", univ}}));
    std::vector<std::string> texts = bad;
    // the own reader also refuses a lone carriage return among clauses
    if (std::string(univ) == "false") texts.push_back("p cnf 2 2\n1 0\n\r2 0\n");
    // a gzip file of the satisfiable "p cnf 2 2 / 1 2 0 / -1 0": compressed input is not read
    static const char gz[] =
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x2b\x50\x48\xce\x4b\x53\x30\x52\x30\xe2\x32\x04\x92"
        "\x06\x5c\xba\x86\x40\x02\x00\xa9\x1c\x58\x82\x15\x00\x00\x00";
    texts.push_back(std::string(gz, sizeof gz - 1));
    for (const std::string& text : texts) {
      const std::string path =
          test_files::write_file(test_files::temp_dir("ksat_reader") / ("bad" + std::to_string(++serial) + ".cnf"), text);
      m.set_params({{"input_cnf_file", path}});
      EXPECT_EQ(m.run(), 101) << "reader univ=" << univ << " text " << text;
      EXPECT_FALSE(m.get_witness_data(zr::algorithm_type::ksat));
    }
    for (const auto& [text, expected] : good) {
      const std::string path =
          test_files::write_file(test_files::temp_dir("ksat_reader") / ("good" + std::to_string(++serial) + ".cnf"), text);
      m.set_params({{"input_cnf_file", path}});
      EXPECT_EQ(m.run(), expected) << "reader univ=" << univ << " text " << text;
    }
    // a file that does not exist
    m.set_params({{"input_cnf_file", (test_files::temp_dir("ksat_reader") / "missing.cnf").string()}});
    EXPECT_EQ(m.run(), 101);
  }
}

}  // namespace

}  // namespace sat_ksat_reader_test
