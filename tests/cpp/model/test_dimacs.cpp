// DIMACS reader and writer: round trips over public instances and a table of malformed inputs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/log_capture.hpp"
#include "common/test_files.hpp"
#include "core/log.hpp"
#include "core/var_mapping.hpp"
#include "model/cnf_parser.hpp"

namespace model_test_dimacs {

namespace fs = std::filesystem;
using zr::sat::cnf_parser;
using zr::sat::cnf_storage;
using zr::sat::input_sat_format;
using zr::sat::wcnf_storage;

namespace {

fs::path temp_dir() {
  fs::path d = fs::temp_directory_path() / ("plivex_model_" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

// Removes the scratch folder when the test program ends.
struct temp_dir_cleanup {
  ~temp_dir_cleanup() {
    std::error_code ec;
    fs::remove_all(fs::temp_directory_path() / ("plivex_model_" + std::to_string(::getpid())), ec);
  }
} g_cleanup;

std::string write_text(const std::string& name, const std::string& text) {
  fs::path p = temp_dir() / name;
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct parse_result {
  bool ok = false;
  std::shared_ptr<cnf_storage> storage;
  std::string err;
  bool wcnf = false;
};

parse_result parse_file(const std::string& path, int weight_scale_level = 0) {
  cnf_parser p;
  p.cnf_file_name = path;
  p.weight_scale_level = weight_scale_level;
  parse_result r;
  r.ok = p.parse_cnf_data();
  r.storage = p.storage;
  r.err = p.err_desc;
  r.wcnf = p.wcnf_mode;
  return r;
}

parse_result parse_text(const std::string& text, const std::string& ext = "cnf") {
  return parse_file(write_text("in." + ext, text));
}

// Clauses of a literal stream, each without its 0.
std::vector<std::vector<int>> clauses_of(const cnf_storage& s) {
  std::vector<std::vector<int>> out(1);
  for (int l : s.get_input_lits()) {
    if (l == 0) out.emplace_back();
    else out.back().push_back(l);
  }
  out.pop_back();
  return out;
}

std::string load_instance(const fs::path& p) {
  std::string text;
  test_files::read_text(p.string(), text);
  return text;
}

// Independent reading of a well-formed DIMACS CNF: header counts and clause list.
void reference_read(const std::string& text, uint64_t& vars, uint64_t& cls, std::vector<std::vector<int>>& clauses) {
  std::istringstream in(text);
  std::string line;
  std::vector<int> cur;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string tok;
    if (!(ls >> tok)) continue;
    if (tok == "c" || tok[0] == 'c' || tok == "%") continue;
    if (tok == "p") {
      std::string kind;
      ls >> kind >> vars >> cls;
      continue;
    }
    do {
      int v = std::stoi(tok);
      if (v == 0) {
        // A lone 0 after a finished clause is the trailer of some public files.
        if (!cur.empty()) clauses.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(v);
      }
    } while (ls >> tok);
  }
}

}  // namespace

TEST(dimacs, public_instances_read_and_round_trip) {
  const fs::path root = fs::path(PLIVEX_TEST_DATA_DIR) / "sat";
  ASSERT_TRUE(fs::exists(root));
  size_t checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    const std::string text = load_instance(e.path());
    ASSERT_FALSE(text.empty()) << e.path();
    uint64_t vars = 0, cls = 0;
    std::vector<std::vector<int>> expected;
    reference_read(text, vars, cls, expected);

    parse_result r = parse_text(text);
    ASSERT_TRUE(r.ok) << e.path() << " " << r.err;
    EXPECT_EQ(r.storage->get_variable_count(), vars) << e.path();
    EXPECT_EQ(r.storage->get_clause_count(), cls) << e.path();
    EXPECT_EQ(clauses_of(*r.storage), expected) << e.path();

    // Write and read back: the same clauses and counts.
    const std::string out = (temp_dir() / "rt").string();
    ASSERT_TRUE(r.storage->save_to_file(out, input_sat_format::cnf, nullptr));
    parse_result back = parse_file(out + ".cnf");
    ASSERT_TRUE(back.ok) << back.err;
    EXPECT_EQ(clauses_of(*back.storage), expected);
    EXPECT_EQ(back.storage->get_variable_count(), vars);
    EXPECT_EQ(back.storage->get_clause_count(), cls);
    ++checked;
  }
  EXPECT_GE(checked, 20u);
}

TEST(dimacs, wcnf_round_trip_keeps_hard_soft_weights_and_prefatory) {
  wcnf_storage w;
  w.set_model_name("model");
  for (int l : {1, -2, 0, 3, 0}) w.add_int(l);
  zr::sat::soft_clause a{4, {-1}}, b{2.5, {2, 3}}, c{zr::sat::c_hard_weight, {-3}};
  ASSERT_TRUE(w.insert_soft_clause(a));
  ASSERT_TRUE(w.insert_soft_clause(b));
  ASSERT_TRUE(w.insert_soft_clause(c));
  w.insert_prefatory_value(2);
  w.insert_prefatory_value(-3);
  w.set_variable_count(3);
  w.set_clause_count(5);
  w.set_weight_limit(zr::sat::c_hard_weight);
  const std::string out = (temp_dir() / "w").string();
  ASSERT_TRUE(w.save_to_file(out, input_sat_format::wcnf, nullptr));
  EXPECT_EQ(read_text(out + ".wcnf"), "c name model\np wcnf 3 5\nc pf 2 -3 \nh 1 -2 0\nh 3 0\n4 -1 0\n2.5 2 3 0\nh -3 0\n");

  parse_result r = parse_file(out + ".wcnf", 6);
  ASSERT_TRUE(r.ok) << r.err;
  ASSERT_TRUE(r.wcnf);
  auto rw = std::dynamic_pointer_cast<wcnf_storage>(r.storage);
  ASSERT_TRUE(rw);
  // The marker-weighted clause, at the top, comes back as a hard "h" clause.
  EXPECT_EQ(clauses_of(*rw), (std::vector<std::vector<int>>{{1, -2}, {3}, {-3}}));
  ASSERT_EQ(rw->get_soft_clause_count(), 2u);
  EXPECT_EQ(rw->get_soft_clause(0).lits, (zr::zr_vector<int>{-1}));
  // Fractional weights are scaled after the parse: 2.5 and 4 become 250000 and 400000.
  EXPECT_TRUE(rw->get_fractional_mode());
  EXPECT_DOUBLE_EQ(rw->get_soft_clause(0).weight, 400000);
  EXPECT_DOUBLE_EQ(rw->get_soft_clause(1).weight, 250000);
  EXPECT_EQ(rw->get_prefatory_values(), (zr::zr_vector<int>{2, -3}));
}

TEST(dimacs, weighted_storage_in_cnf_form_writes_only_hard_clauses) {
  wcnf_storage w;
  for (int l : {1, 2, 0}) w.add_int(l);
  w.insert_soft_clause({3, {-1}});
  w.set_variable_count(2);
  w.set_clause_count(2);
  const std::string out = (temp_dir() / "wc").string();
  EXPECT_TRUE(w.save_to_file(out, input_sat_format::cnf, nullptr));
  const std::string text = read_text(out + ".cnf");
  EXPECT_EQ(text, "c name wcnf\np cnf 2 1\n1 2 0\n");
  parse_result r = parse_file(out + ".cnf");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(clauses_of(*r.storage), (std::vector<std::vector<int>>{{1, 2}}));
}

// The encoders count variables that no clause holds (a declared variable left unconstrained): the
// file written from such a storage reads back, its header announcing more variables than are used.
TEST(dimacs, writer_output_reads_back) {
  cnf_storage s;
  for (int l : {1, -2, 0}) s.add_int(l);
  s.set_variable_count(3);
  s.set_clause_count(1);
  const std::string out = (temp_dir() / "unused").string();
  ASSERT_TRUE(s.save_to_file(out, input_sat_format::cnf, nullptr));
  EXPECT_EQ(read_text(out + ".cnf"), "c name cnf\np cnf 3 1\n1 -2 0\n");
  parse_result r = parse_file(out + ".cnf");
  EXPECT_TRUE(r.ok) << r.err;
  EXPECT_EQ(clauses_of(*r.storage), (std::vector<std::vector<int>>{{1, -2}}));
  EXPECT_EQ(r.storage->get_variable_count(), 3u);
}

TEST(dimacs, writer_exact_lines_names_and_count_check) {
  cnf_storage s;
  for (int l : {1, -2, 0, 2, 0}) s.add_int(l);
  s.set_variable_count(2);
  s.set_clause_count(2);
  const std::string out = (temp_dir() / "out.cnf").string();
  EXPECT_TRUE(s.save_to_file(out, input_sat_format::cnf, nullptr));
  EXPECT_EQ(read_text(out + ".cnf"), "c name cnf\np cnf 2 2\n1 -2 0\n2 0\n");
  s.set_clause_count(3);
  EXPECT_FALSE(s.save_to_file(out, input_sat_format::cnf, nullptr));

  auto m = std::make_shared<zr::var_mapping>();
  m->add_var("pad", 0);
  m->add_var("x[0]", 1);
  m->add_var("x[1]", 2);
  ASSERT_TRUE(m->build_inverse_map());
  s.set_clause_count(2);
  s.set_show_mapping(true);
  EXPECT_TRUE(s.save_to_file(out, input_sat_format::cnf, m));
  EXPECT_EQ(read_text(out + ".cnf"), "c name cnf\np cnf 2 2\n1 -2 0 \t# x[0] ~x[1] \n2 0 \t# x[1] \n");
  // Commented lines read back as the same clauses.
  parse_result r = parse_file(out + ".cnf");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(clauses_of(*r.storage), (std::vector<std::vector<int>>{{1, -2}, {2}}));
  // An empty storage or an empty name writes nothing.
  cnf_storage empty;
  EXPECT_FALSE(empty.save_to_file(out, input_sat_format::cnf, nullptr));
  EXPECT_FALSE(s.save_to_file("", input_sat_format::cnf, nullptr));
}

// The file a weighted storage writes: what its top makes hard is "h" and nothing else, a fractional
// weight reads back as the same double, and a scaled storage writes its scaled weights, whole numbers
// that readers of integers only take. Hand lines.
TEST(dimacs, writer_writes_hard_only_by_the_top_and_weights_that_read_back) {
  struct writer_case {
    const char* name;
    std::vector<double> weights;  // of the units x1, x2, ...
    double top;
    int scale_level;  // check_weights_scale at this level first; 0 for none
    const char* soft_lines;
  };
  const std::vector<writer_case> cases = {
      // below the top, soft: MSAT refuses a soft weight that large, and so does the reader its digits
      {"2^64 under a top of 2^70", {18446744073709551616.0, 5}, 1180591620717411303424.0, 0,
       "18446744073709551616 1 0\n5 2 0\n"},
      {"2^63 without a top", {9223372036854775808.0, 5}, zr::sat::c_no_weight, 0, "9223372036854775808 1 0\n5 2 0\n"},
      // every digit of the double (Python's int(1e60)), not the first 42: those are another number
      {"1e60 under a top of 1e70", {1e60, 5}, 1e70, 0, "999999999999999949387135297074018866963645011013410073083904 1 0\n5 2 0\n"},
      {"2^63 at the top", {9223372036854775808.0, 5}, 9223372036854775808.0, 0, "h 1 0\n5 2 0\n"},
      {"2^64 without a top", {18446744073709551616.0, 5}, zr::sat::c_no_weight, 0, "h 1 0\n5 2 0\n"},
      // more decimals than "%f" writes
      {"seven decimals", {1.0000001, 1.0000004, 3e-07}, zr::sat::c_no_weight, 0, "1.0000001 1 0\n1.0000004 2 0\n3e-07 3 0\n"},
      // scaled by 10^5: the file holds whole numbers, which readers of integers only take
      {"after a scaling", {0.5, 2.5}, zr::sat::c_no_weight, 6, "50000 1 0\n250000 2 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wcnf_storage w;
    for (size_t i = 0; i < c.weights.size(); ++i)
      ASSERT_TRUE(w.insert_soft_clause({c.weights[i], {static_cast<int>(i + 1)}}));
    w.set_variable_count(c.weights.size());
    w.set_clause_count(c.weights.size());
    w.set_weight_limit(c.top);
    if (c.scale_level != 0) {
      w.set_weight_scale_level(c.scale_level);
      ASSERT_TRUE(w.check_weights_scale());
      ASSERT_NE(w.get_soft_clause(0).weight, c.weights[0]);
    }
    const std::string out = (temp_dir() / "weights").string();
    ASSERT_TRUE(w.save_to_file(out, input_sat_format::wcnf, nullptr));
    EXPECT_EQ(read_text(out + ".wcnf"), "c name wcnf\np wcnf " + std::to_string(c.weights.size()) + " " +
                                            std::to_string(c.weights.size()) + "\n" + c.soft_lines);
  }
  // The storage's text shows such a weight with every digit too.
  wcnf_storage w;
  ASSERT_TRUE(w.insert_soft_clause({1e60, {1}}));
  EXPECT_NE(std::string(w.to_string()).find("max_w=999999999999999949387135297074018866963645011013410073083904;"),
            std::string::npos)
      << w.to_string();
}

struct reader_case {
  const char* name;
  const char* ext;
  std::string text;
  bool ok;
  const char* err;                       // expected err_desc prefix ("" = any)
  std::vector<std::vector<int>> clauses;  // hard clauses expected (checked when ok or non-empty)
  size_t soft = 0;
  const char* warning = "";               // a warning line expected to begin so ("" = not checked)
  // weighted clauses stored as hard for want of a top: "hard index, weighted index, weight as written"
  std::vector<std::string> made_hard = {};
};

using test_log::warnings;

TEST(dimacs, reader_table) {
  const std::vector<reader_case> cases = {
      {"plain", "cnf", "p cnf 3 2\n1 -2 0\n2 3 0\n", true, "", {{1, -2}, {2, 3}}},
      {"crlf", "cnf", "c x\r\np cnf 3 2\r\n1 -2 0\r\n2 3 0\r\n", true, "", {{1, -2}, {2, 3}}},
      // A header may announce more variables than are used (see writer_output_reads_back).
      {"more vars declared", "cnf", "p cnf 4 2\n1 -2 0\n2 3 0\n", true, "", {{1, -2}, {2, 3}}},
      {"fewer vars declared", "cnf", "p cnf 2 2\n1 -2 0\n2 3 0\n", false, "wrong number of variables", {{1, -2}, {2, 3}}, 0,
       "DIMACS format parsing warning: wrong number of variables: vars from header(2) != received variable count(3)."},
      {"clause count mismatch", "cnf", "p cnf 3 3\n1 -2 0\n2 3 0\n", false, "wrong number of clauses", {{1, -2}, {2, 3}}, 0,
       "DIMACS format parsing warning: wrong number of clauses: clauses from header(3) != received clause count(2)."},
      {"split clause", "cnf", "p cnf 3 1\n1 2\n-3 0\n", true, "", {{1, 2, -3}}},
      {"continued by lone 5", "cnf", "p cnf 5 1\n1 2\n5\n0\n", true, "", {{1, 2, 5}}},
      // Short lines are read: skipping "-1" would turn (-1 2), (-2) into (2), (-2), which is unsatisfiable.
      {"short first line of a clause", "cnf", "p cnf 2 2\n-1\n2 0\n-2 0\n", true, "", {{-1, 2}, {-2}}},
      {"satlib trailer", "cnf", "p cnf 2 1\n1 2 0\n%\n0\n\n", true, "", {{1, 2}}},
      // Every 0 ends a clause, a second 0 in a row the empty one, with the warning (picosat reads it so;
      // dropped, "0 0 3 0" lost an empty clause and the header count refused the file).
      {"second zero in a row is the empty clause", "cnf", "p cnf 1 2\n1 0 0\n", true, "", {{1}, {}}, 0, "Empty clause (two zeros"},
      {"lone zero line is the empty clause", "cnf", "p cnf 1 2\n1 0\n0\n", true, "", {{1}, {}}},
      {"second zero counts for the header", "cnf", "p cnf 1 1\n1 0 0\n", false, "wrong number of clauses", {{1}, {}}, 0, "Empty clause (two zeros"},
      {"empty clauses amid a line", "cnf", "p cnf 3 4\n0 0 3 0\n2 -2 0\n", true, "", {{}, {}, {3}, {2, -2}}, 0, "Empty clause (two zeros"},
      {"short garbage line", "cnf", "p cnf 1 1\nx\n1 0\n", false, "Integer parsing error", {}},
      {"text before the header word", "cnf", "xp cnf 1 1\n1 0\n", true, "", {{1}}},
      {"dnf header", "cnf", "p dnf 1 2\n1 0\n-1 0\n", false, "", {}},
      {"empty then clause", "cnf", "p cnf 1 2\n0 1 0\n", true, "", {{}, {1}}},
      {"bad token 1-2", "cnf", "p cnf 3 1\n1-2 0\n", false, "Integer parsing error", {}},
      {"bad token --1", "cnf", "p cnf 3 1\n--1 0\n", false, "Integer parsing error", {}},
      {"bad token lone sign", "cnf", "p cnf 3 1\n1 + 0\n", false, "Integer parsing error", {}},
      {"bad token 1x", "cnf", "p cnf 3 1\n1x 0\n", false, "Integer parsing error", {}},
      {"20 digits", "cnf", "p cnf 3 1\n12345678901234567890 0\n", false, "Integer parsing error", {}},
      {"beyond 63 bits", "cnf", "p cnf 3 1\n9223372036854775808 0\n", false, "Integer parsing error", {}},
      {"beyond 32 bits", "cnf", "p cnf 3 1\n4294967297 0\n", false, "Integer parsing error", {}},
      {"missing header", "cnf", "1 2 0\n", false, "", {}},
      {"header without counts", "cnf", "p cnf\n1 0\n", false, "", {}},
      {"header bad var count", "cnf", "p cnf x 1\n1 0\n", false, "Integer parsing error", {}},
      // With more variables allowed, -1 would pass as 2^64 - 1 variables.
      {"header negative count", "cnf", "p cnf -1 1\n1 0\n", false, "Integer parsing error", {}},
      // Room is made for the clauses announced only as far as the text can hold them.
      // The count is shown whole (written with "%d" it would read -727379969).
      {"huge clause count", "cnf", "p cnf 1 999999999999\n1 0\n", false, "wrong number of clauses", {{1}}, 0,
       "DIMACS format parsing warning: wrong number of clauses: clauses from header(999999999999) != received clause count(1)."},
      {"nul inside a line", "cnf", std::string("p cnf 2 1\n1\0 2 0\n", 17), false, "Integer parsing error", {}},
      {"header missing clause count", "cnf", "p cnf 3\n1 0\n", false, "", {}},
      {"only comments", "cnf", "c nothing\nc here\n", false, "", {}},
      {"empty problem", "cnf", "p cnf 0 0\n", false, "", {}},
      {"only an empty clause", "cnf", "p cnf 0 1\n0\n", false, "", {{}}},
      {"variables but no clauses", "cnf", "p cnf 3 0\n", false, "", {}},
      {"comments and hash token", "cnf", "c a\n# b\n// c\np cnf 2 1\nc d\n1 2 # tail 7\n0\n", true, "", {{1, 2}}},
      {"unterminated last clause", "cnf", "p cnf 2 1\n1 0\n2\n", false, "", {{1}}},
      {"wcnf default top", "wcnf", "p wcnf 3 2\nh 1 2 0\n5 -1 3 0\n", true, "", {{1, 2}}, 1},
      {"wcnf top weight", "wcnf", "p wcnf 3 3 10\n10 1 0\n9 2 0\nh 3 0\n", true, "", {{1}, {3}}, 1},
      // A weight that is no number is named as written (it was shown as 0.000000).
      {"wcnf comma weight", "wcnf", "p wcnf 2 2\n2,5 1 0\nh 2 0\n", false, "wrong number of clauses", {{2}}, 0, "Parsing WCNF warning: weight(2,5) is incorrect!"},
      {"wcnf weight of 2^63", "wcnf", "p wcnf 2 2\n9223372036854775808 1 0\nh 2 0\n", false, "wrong number of clauses", {{2}}, 0,
       "Parsing WCNF warning: weight(9223372036854775808) is incorrect!"},
      {"wcnf negative weight", "wcnf", "p wcnf 2 2\n-1 1 0\nh 2 0\n", false, "wrong number of clauses", {{2}}, 0, "Parsing WCNF warning: weight(-1.000000)"},
      {"headerless wcnf with a comma weight", "wcnf", "2,5 1 0\nh -1 0\n", false, "1 weighted lines without", {{-1}}, 0, "Parsing WCNF warning"},
      {"headerless wcnf zero weight costs nothing and is dropped", "wcnf", "0 1 0\nh 2 0\n", true, "", {{2}}, 0, "Parsing WCNF warning"},
      {"wcnf fraction weight", "wcnf", "p wcnf 2 2\n1.5 1 0\nh 2 0\n", true, "", {{2}}, 1},
      // a number however small is a weight: only an overflow is no number
      {"wcnf subnormal weight", "wcnf", "p wcnf 2 2\n5e-320 1 0\nh 2 0\n", true, "", {{2}}, 1},
      {"wcnf weight without digit before the point", "wcnf", "p wcnf 2 2\n.5 1 0\nh 2 0\n", false, "wrong number of clauses", {{2}}, 0, "Parsing WCNF warning"},
      {"wcnf empty hard clause", "wcnf", "p wcnf 1 2 10\n10 0\n3 1 0\n", true, "", {{}}, 1},
      {"wcnf bad literal", "wcnf", "p wcnf 2 2\n3 1 x 0\nh 2 0\n", false, "Integer parsing error", {}},
      {"headerless wcnf", "wcnf", "3 1 2 0\nh -1 0\n", true, "", {{-1}}, 1},
      {"wcnf empty soft clause is kept", "wcnf", "p wcnf 1 2\n5 0\nh 1 0\n", true, "", {{1}}, 1},
      {"wcnf zero weight counts against the header", "wcnf", "p wcnf 2 2\n0 1 0\nh 2 0\n", false, "wrong number of clauses", {{2}}, 0, "Parsing WCNF warning"},
      // A top that is no positive number: no weight reaches it, every weighted clause is soft.
      {"wcnf nan top", "wcnf", "p wcnf 1 2 nan\n3 1 0\n4 -1 0\n", true, "", {}, 2},
      {"wcnf zero top", "wcnf", "p wcnf 1 2 0\n3 1 0\n4 -1 0\n", true, "", {}, 2},
      {"wcnf negative top", "wcnf", "p wcnf 1 2 -4\n3 1 0\n4 -1 0\n", true, "", {}, 2},
      // A top that is no number is no top either, though the C library reads "0x1p3" and "0x8" as 8: the
      // weight of 8 stays soft. Written with a point, the hexadecimal top is a number: 8, and 8 is hard.
      {"wcnf hexadecimal top without a point", "wcnf", "p wcnf 2 3 0x1p3\nh -1 0\n8 1 0\n3 2 0\n", true, "", {{-1}}, 2},
      {"wcnf hexadecimal integer top", "wcnf", "p wcnf 2 3 0x8\nh -1 0\n8 1 0\n3 2 0\n", true, "", {{-1}}, 2},
      {"wcnf comma top", "wcnf", "p wcnf 2 3 8,5\nh -1 0\n8 1 0\n3 2 0\n", true, "", {{-1}}, 2},
      // Without a top a weight from 2^64 up reaches the limit: its clause is hard, and told from the hard
      // ones as given (1e60 and 2e60 beside h 1 2 answered 20, where x1 true pays 1e60).
      {"headerless wcnf weights from 2^64 up are hard by weight", "wcnf", "h 1 2 0\n3 1 0\n1e60 -1 0\n2e60 -2 0\n", true,
       "", {{1, 2}, {-1}, {-2}}, 1, "", {"1 1 1e60", "2 2 2e60"}},
      {"wcnf top of 2^64 makes weights from it up hard as given", "wcnf",
       "p wcnf 2 3 1.8446744073709551616e19\nh 1 2 0\n1e60 -1 0\n2e60 -2 0\n", true, "", {{1, 2}, {-1}, {-2}}, 0},
      {"wcnf top of 20 digits", "wcnf", "p wcnf 1 2 18446744073709551615\n3 1 0\n4 -1 0\n", true, "", {}, 2},
      {"wcnf hexadecimal top with a point", "wcnf", "p wcnf 2 3 0x1.0p+3\nh -1 0\n8 1 0\n3 2 0\n", true, "",
       {{-1}, {1}}, 1},
      {"wcnf h glued to h", "wcnf", "hh 1 0\n3 -1 0\n", false, "h must be followed", {}},
      {"wcnf h glued to a literal", "wcnf", "h1 0\n3 -1 0\n", false, "h must be followed", {}},
      {"wcnf h line without 0", "wcnf", "h 1\n3 -1 0\n", false, "clause is not terminated", {}},
      // A weighted line is one clause, with or without its 0; a weight alone adds nothing.
      {"wcnf weighted line without 0", "wcnf", "p wcnf 1 1\n5 1\n", true, "", {}, 1},
      {"wcnf lone weight", "wcnf", "5 1 0\n5\n", true, "", {}, 1},
      {"wcnf zeros inside a weighted line are dropped", "wcnf", "p wcnf 2 1\n5 1 0 2 0\n", true, "", {}, 1},
      {"headerless cnf", "cnf", "3 1 2 0\n", false, "", {}},
      {"prefatory", "cnf", "c pf 3 -4 4 0\np cnf 4 1\n3 4 0\n", true, "", {{3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    warnings logged;
    parse_result r = parse_text(c.text, c.ext);
    if (*c.warning) {
      EXPECT_TRUE(logged.has(c.warning));
    }
    EXPECT_EQ(r.ok, c.ok) << r.err;
    if (*c.err) {
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    }
    if (r.storage && (c.ok || !c.clauses.empty())) {
      EXPECT_EQ(clauses_of(*r.storage), c.clauses);
    }
    if (auto w = std::dynamic_pointer_cast<wcnf_storage>(r.storage)) {
      EXPECT_EQ(w->get_soft_clause_count(), c.soft);
      std::vector<std::string> made_hard;
      for (const auto& m : w->get_weights_made_hard())
        made_hard.push_back(std::to_string(m.hard_index) + " " + std::to_string(m.weighted_index) + " " + m.text);
      EXPECT_EQ(made_hard, c.made_hard);
    }
  }
}

// A header the reader does not take is refused with one error that shows its line: the header word
// is exactly "p cnf" (one blank), so two blanks or tabs between the words find no header.
TEST(dimacs, refused_headers_name_their_line) {
  struct header_case {
    std::string text;
    const char* error;
    const char* line;
  };
  const std::vector<header_case> cases = {
      {"p  cnf 3 2\n1 -2 0\n2 3 0\n", "DIMACS format parsing error: header <p cnf> or <p wcnf> not found!",
       "line data \"p  cnf 3 2\""},
      {"p\tcnf\t3\t2\n1 -2 0\n2 3 0\n", "DIMACS format parsing error: header <p cnf> or <p wcnf> not found!",
       "line data \"p\tcnf\t3\t2\""},
      {"c first\np cnf 3\n1 -2 0\n2 3 0\n",
       "DIMACS format parsing error: after header <p cnf> number of clauses is incorrect!", "Line number <2>"},
      {"p cnf\t\n1 -2 0\n", "DIMACS format parsing error: after header <p cnf> number of variables is incorrect!",
       "Line number <1>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    warnings logged;
    EXPECT_FALSE(parse_text(c.text, "cnf").ok);
    ASSERT_EQ(logged.errors.size(), 1u);
    EXPECT_EQ(logged.errors[0].rfind(c.error, 0), 0u) << logged.errors[0];
    EXPECT_NE(logged.errors[0].find(c.line), std::string::npos) << logged.errors[0];
  }
}

// A complete read that leaves no variables or no clauses refuses the storage with one error that
// says so (the front end that called the reader names the file); a header count that the clauses
// miss is the reason the count warning gives.
TEST(dimacs, empty_storage_is_refused_with_its_reason) {
  const std::vector<std::pair<const char*, const char*>> reasons = {
      {"p cnf 0 0\n", "DIMACS data holds no formula to solve: header counts 0 variables and 0 clauses, 0 clauses with 0 literals were read."},
      {"p cnf 3 0\n", "DIMACS data holds no formula to solve: header counts 3 variables and 0 clauses, 0 clauses with 0 literals were read."}};
  for (const auto& [text, reason] : reasons) {
    SCOPED_TRACE(text);
    warnings logged;
    parse_result r = parse_text(text, "cnf");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(logged.errors.size(), 1u);
    EXPECT_EQ(logged.errors[0], reason);
  }
  // a file without a header counts what its lines give: no header counts to name
  const char* counted = "DIMACS data holds no formula to solve: header counts ";
  const char* headerless = "DIMACS data holds no formula to solve: the file has no header, and its lines give ";
  struct row {
    const char* text;
    const char* ext;
    const char* reason;
  };
  for (const row& c : std::vector<row>{{"p cnf 0 1\n0\n", "cnf", counted},
                                       {"p wcnf 0 0 5\n", "wcnf", counted},
                                       {"h 0\n", "wcnf", headerless},
                                       {"0 3 0\n0 1 2 0\n", "wcnf", headerless},
                                       {"p wcnf 0 1 5\n5 0\n", "wcnf", counted}}) {
    SCOPED_TRACE(c.text);
    warnings logged;
    parse_result r = parse_text(c.text, c.ext);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(logged.errors.size(), 1u);
    EXPECT_EQ(logged.errors[0].rfind(c.reason, 0), 0u) << logged.errors[0];
  }
  // one soft clause is not empty, nor is one empty clause (hard or plain) over declared variables
  EXPECT_TRUE(parse_text("p wcnf 1 1 5\n3 1 0\n", "wcnf").ok);
  EXPECT_TRUE(parse_text("p wcnf 1 1 5\n5 0\n", "wcnf").ok);
  EXPECT_TRUE(parse_text("p cnf 3 1\n0\n", "cnf").ok);
}

// Input echoed into a message, the head of the file as a line read, shows the bytes a terminal would
// act on (here the escape sequence that sets a terminal's title, a carriage return that would hide
// what precedes it) as \xNN.
TEST(dimacs, echoed_input_cannot_drive_a_terminal) {
  struct every_line : zr::logs::log_sink {
    std::vector<std::string> lines;
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    every_line() { zr::logs::install_log_sink(this); }
    ~every_line() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type, zr::logs::module_type, int32_t, const char*, int32_t,
                   const std::function<const char*()>& message) override {
      lines.push_back(message());
    }
  } logged;
  parse_text("c x\r\np cnf 1 1\n1 0 0 # \x1b]0;title\x07 tail\n");
  auto line_with = [&](const char* text) {
    for (const std::string& l : logged.lines)
      if (l.find(text) != std::string::npos) return l;
    return std::string();
  };
  EXPECT_NE(line_with("Begin data:\nc x\\x0D\np cnf 1 1\n1 0 0 # \\x1B]0;title\\x07 tail\n"), "");
  EXPECT_NE(line_with("line data \"1 0 0 # \\x1B]0;title\\x07 tail\""), "");
  // The head of a solution file is echoed the same way.
  cnf_parser sp;
  sp.solution_file_name = write_text("echo.sol", "s SATISFIABLE\nv 1 \x1b]0;title\x07 0\n");
  ASSERT_TRUE(sp.load_slt_data());
  EXPECT_NE(line_with("Begin data:\ns SATISFIABLE\nv 1 \\x1B]0;title\\x07 0\n"), "");
  for (const std::string& l : logged.lines) EXPECT_EQ(l.find_first_of("\x1b\r"), std::string::npos) << l;
}

TEST(dimacs, reader_details) {
  // Prefatory values: duplicate and zero skipped.
  parse_result r = parse_text("c pf 3 -4 4 0\np cnf 4 1\n3 4 0\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.storage->get_prefatory_values(), (zr::zr_vector<int>{3, -4}));
  // Headerless WCNF takes its counts from what was read.
  r = parse_text("3 1 2 0\nh -1 0\n", "wcnf");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.storage->get_variable_count(), 2u);
  EXPECT_EQ(r.storage->get_clause_count(), 2u);
  // Top weight: weights at or above it are hard.
  r = parse_text("p wcnf 3 3 10\n10 1 0\n9 2 0\nh 3 0\n", "wcnf");
  auto w = std::dynamic_pointer_cast<wcnf_storage>(r.storage);
  ASSERT_TRUE(w);
  EXPECT_DOUBLE_EQ(w->get_weight_limit(), 10);
  EXPECT_DOUBLE_EQ(w->get_soft_clause(0).weight, 9);
  // Error position: the failing token of the third line.
  cnf_parser p;
  p.cnf_file_name = write_text("pos.cnf", "p cnf 3 2\n1 2 0\n3 1x 0\n");
  EXPECT_FALSE(p.parse_cnf_data());
  EXPECT_EQ(p.pos_in_line, 2u);
  EXPECT_EQ(p.line_data, "3 1x 0");
  EXPECT_EQ(p.line_start_pos, 18u);  // offset of the failing token
  EXPECT_EQ(p.err_desc, "Integer parsing error");
  // A failed parse keeps its text loaded; a successful one frees it and reports the bytes consumed.
  EXPECT_FALSE(p.cnf_data.empty());
  p = cnf_parser();
  p.cnf_file_name = write_text("ok.cnf", "p cnf 1 1\n1 0\n");
  EXPECT_TRUE(p.parse_cnf_data());
  EXPECT_TRUE(p.cnf_data.empty());
  EXPECT_EQ(p.line_start_pos, 14u);
  EXPECT_TRUE(p.final_check());
  EXPECT_TRUE(p.check_input_data_format(input_sat_format::cnf, "cdst"));
  EXPECT_FALSE(p.check_input_data_format(input_sat_format::wcnf, "msat"));
  EXPECT_EQ(p.storage->get_model_name(), "ok");
  // Missing file.
  cnf_parser q;
  q.cnf_file_name = (temp_dir() / "nope.cnf").string();
  EXPECT_FALSE(q.parse_cnf_data());
  EXPECT_FALSE(q.final_check());
}

TEST(dimacs, garbage_inputs_never_crash) {
  // Random byte soup around DIMACS characters: every parse ends cleanly.
  const std::string alphabet = "pcnfwh0123456789-+ \t\n\r#./e,x%";
  uint32_t state = 12345;
  for (int round = 0; round < 300; ++round) {
    std::string text = round % 2 ? "p cnf 5 3\n" : "p wcnf 5 3 7\n";
    const int len = 20 + round % 200;
    for (int i = 0; i < len; ++i) {
      state = state * 1103515245u + 12345u;
      text += alphabet[(state >> 16) % alphabet.size()];
    }
    parse_result r = parse_text(text, round % 3 == 0 ? "wcnf" : "cnf");
    if (r.ok) {
      EXPECT_LE(r.storage->get_received_variable_max_value(), r.storage->get_variable_count());
      EXPECT_EQ(r.storage->get_received_clause_count(), r.storage->get_clause_count());
    }
  }
}

}  // namespace model_test_dimacs
