// Reader rules on small texts: number tokens, the worked examples, the CPLEX LP expression
// rules, the registry's extension choice and a table of malformed files.
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "common/log_capture.hpp"
#include "core/log.hpp"
#include "formats_test_util.hpp"
#include "formats/mps_parser.hpp"
#include "formats/mpsc_parser.hpp"

namespace formats_test_readers {

namespace {

using zr::lp::ineq_type;
using zr::lp::var_type;
using zr::ulmo::lp_parser_system;
using zr::ulmo::parser_type;
constexpr double inf = std::numeric_limits<double>::infinity();

struct probe_parser : zr::ulmo::mps_parser {};

TEST(NumericFields, ParseDoubleTokens) {
  struct case_t {
    const char* line;
    bool ok;
    bool err;
    double value;
  } cases[] = {
      {"1", true, false, 1},       {"-3", true, false, -3},     {"2.5", true, false, 2.5},
      {".5", true, false, 0.5},    {"5.", true, false, 5},      {"1e10", true, false, 1e10},
      {"-1.5E-3", true, false, -1.5e-3}, {"+7", true, false, 7}, {"+0.5", true, false, 0.5},
      {"  \t ", false, false, 0},  {"* comment", false, false, 0}, {"", false, false, 0},
      {"+", false, true, 0},       {"-", false, true, 0},       {"inf", false, true, 0},
      {"nan", false, true, 0},     {"1,5", false, true, 0},     {"1e400", false, true, 0},
      {"12abc", false, true, 0},   {"1000000000000000000000", false, true, 0},
      {"++5", true, false, 5},     {"+-1", false, true, 0},     {"+-1.5", false, true, 0},
      {"++.5", true, false, 0.5},  {"++1e3", true, false, 1000}, {"+++.5", false, true, 0},
      {"1e-400", false, true, 0},  {"1e-310", false, true, 0},  {"-2.5e-320", false, true, 0},
      {"0e-400", true, false, 0},  {"2.2250738585072014e-308", true, false, 2.2250738585072014e-308},
      {"9223372036854775807", true, false, 9223372036854775807.0},
      {"9223372036854775808", false, true, 0}, {"-9223372036854775808", false, true, 0},
      // Leading zeros count among an integer's 19 digits.
      {"0000000000000000004", true, false, 4}, {"0000000000000000000004", false, true, 0},
      {"-00000000000000000004", false, true, 0}, {"0000000000000000000004.0", true, false, 4},
  };
  probe_parser p;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    double v = -1;
    bool err = false;
    size_t pos = 0;
    std::string line = c.line;
    EXPECT_EQ(p.parse_double(v, line, pos, err), c.ok);
    EXPECT_EQ(err, c.err);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
    if (!c.ok && !c.err) {
      EXPECT_EQ(pos, 0u);
    }
  }
  // After a token the position stands on the blank that ended it.
  double v = 0;
  bool err = false;
  size_t pos = 0;
  std::string line = " 4 x";
  ASSERT_TRUE(p.parse_double(v, line, pos, err));
  EXPECT_EQ(pos, 2u);
  EXPECT_FALSE(p.parse_double(v, line, pos, err));
  EXPECT_TRUE(err);
  EXPECT_EQ(p.error_text, "Double parsing error in 'x' ");
  // The text shows the token without the "+" that is dropped, but whole where two signs refuse it.
  const std::pair<const char*, const char*> texts[] = {{"+abc", "abc"}, {"+1e400", "1e400"}, {"+-1", "+-1"}};
  for (const auto& [token, text] : texts) {
    pos = 0;
    EXPECT_FALSE(p.parse_double(v, token, pos, err));
    EXPECT_EQ(p.error_text, std::string("Double parsing error in '") + text + "' ");
  }
}

TEST(Zrlp, WorkedExampleIsWrittenByteForByteAndReadsBack) {
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("demo");
  s->set_objective_name("cost");
  size_t x = s->add_var("x"), y = s->add_var("y");
  s->set_spec_var_type(x, var_type::integer);
  s->set_var_bound_info(x, 0, 10);
  s->update_objective_size(2);
  s->add_objective_item(x, 3);
  s->add_objective_item(y, 2.5);
  size_t c1 = s->add_row("c1", ineq_type::less_equal, -inf, 4);
  size_t c2 = s->add_row("c2", ineq_type::greater_equal, -2, inf);
  s->add_cell(c1, x, 1);
  s->add_cell(c1, y, 1);
  s->add_cell(c2, x, 1);
  s->add_cell(c2, y, -1);
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  std::string path = (fmt_test::temp_dir() / "demo.zrlp").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "p name=demo \n"
            "p objective_name=cost \n"
            "p rows=2  columns=2  cells=4  objectives=2  lhs=1  rhs=1  bounds=1  c0=0  sense=min \n"
            "t 0 3\n"
            "t 1 2.5\n"
            "r 0 [-inf L 4] \t\"c1\"\n"
            "r 1 [-2 G +inf] \t\"c2\"\n"
            "c 0 [0 10]i \t\"x\"\n"
            "c 1  \t\"y\"\n"
            "a 0 0 1\n"
            "a 0 1 1\n"
            "a 1 0 1\n"
            "a 1 1 -1\n");
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  fmt_test::expect_same_model(*s, *back, {});
  EXPECT_EQ(back->get_model_name(), "demo");
  EXPECT_EQ(back->get_objective_name(), "cost");
}

// Two finite borders far apart have a range beyond the largest double: the writer says so.
TEST(MpsWriter, RangeBeyondTheLargestDoubleIsReported) {

  auto s = std::make_shared<zr::lp::lp_storage>();
  size_t x = s->add_var("x");
  s->update_objective_size(1);
  s->add_objective_item(x, 1);
  s->add_cell(s->add_row("wide", ineq_type::less_equal, -1e308, 1e308), x, 1);
  s->add_cell(s->add_row("near", ineq_type::less_equal, -1, 1), x, 1);
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  test_log::warnings logged;
  ASSERT_TRUE(sys.save_to_file(s, (fmt_test::temp_dir() / "wide.mps").string(), parser_type::unknown));
  size_t found = 0;
  for (const std::string& l : logged.lines) found += l == "Error in row (name <wide>): range value = +inf";
  EXPECT_EQ(found, 1u);
}

// A box [0, negative] is written with its lower bound: an UP entry below 0 alone reads back with the
// lower bound -inf.
TEST(MpsWriter, ZeroLowerBoundBelowANegativeUpperOneIsWritten) {
  auto s = std::make_shared<zr::lp::lp_storage>();
  const size_t x = s->add_var("x"), y = s->add_var("y");
  s->set_var_bound_info(x, 0, -5);
  s->set_var_bound_info(y, -inf, -5);
  s->update_objective_size(2);
  s->add_objective_item(x, 1);
  s->add_cell(s->add_row("r", ineq_type::less_equal, -inf, 4), y, 1);
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  const std::string path = (fmt_test::temp_dir() / "negative_up.mps").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_lower_var_bound(0), 0);
  EXPECT_EQ(back->get_upper_var_bound(0), -5);
  EXPECT_EQ(back->get_lower_var_bound(1), -inf);
}

// Names the file cannot hold as they are: an empty one, one given twice, one holding a blank.
// Left out with a warning, the empty-named column would lose its cells and the empty-named row its
// right-hand side; written twice or split at the blank, the names would merge or shift the fields.
// Written under new names, every cell, border and bound reads back at its place.
TEST(MpsWriter, NamesTheFileCannotHoldReadBackAsTheSameModel) {
  const char* col_names[] = {"", "x", "x", "a b"};
  const char* row_names[] = {"", "r", "r", "s t"};
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->update_objective_size(4);
  for (size_t j = 0; j < 4; ++j) {
    s->add_var(col_names[j]);
    s->set_var_bound_info(j, 0, 10.0 + static_cast<double>(j));
    s->add_objective_item(j, 1.0 + static_cast<double>(j));
  }
  for (size_t i = 0; i < 4; ++i) s->add_row(row_names[i], ineq_type::less_equal, -inf, 20.0 + static_cast<double>(i));
  // Cell (i, j) holds 10 i + j + 1, so a cell at another place shows.
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = 0; j < 4; ++j)
      if ((i + j) % 2 == 0 || i == j + 1) s->add_cell(i, j, 10.0 * static_cast<double>(i) + static_cast<double>(j) + 1);
  const size_t cells = s->get_cell_count();
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  const std::string path = (fmt_test::temp_dir() / "odd_names.mps").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->get_col_count(), 4u);
  ASSERT_EQ(back->get_row_count(), 4u);
  ASSERT_EQ(back->get_cell_count(), cells);
  for (size_t k = 0; k < cells; ++k) {
    const auto& c = back->get_cell(k);
    EXPECT_EQ(c.value, 10.0 * static_cast<double>(c.row) + static_cast<double>(c.col) + 1) << c.row << " " << c.col;
  }
  for (size_t j = 0; j < 4; ++j) {
    EXPECT_EQ(back->get_objective()[j], 1.0 + static_cast<double>(j)) << j;
    EXPECT_EQ(back->get_upper_var_bound(j), 10.0 + static_cast<double>(j)) << j;
  }
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(back->get_row_info(i).get_right_border(), 20.0 + static_cast<double>(i)) << i;
}

TEST(Zrlp, NumbersWithExponentsAndOddValuesReadBackExactly) {
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("exact");
  size_t a = s->add_var("a"), b = s->add_var("b");
  s->update_objective_size(2);
  s->add_objective_item(a, 1.0 / 3.0);
  s->add_objective_item(b, 1.5e-12);
  size_t r = s->add_row("r", ineq_type::less_equal, -inf, 0.1 + 0.2);
  s->add_cell(r, a, 1234567.5);
  s->add_cell(r, b, -2.5e20);
  s->set_var_bound_info(b, -1e-7, 3e19);
  s->set_objective_offset(-7.25e-9);
  for (const char* ext : {"zrlp", "mps", "lp"}) {
    SCOPED_TRACE(ext);
    lp_parser_system sys;
    ASSERT_TRUE(sys.init());
    std::string path = (fmt_test::temp_dir() / (std::string("exact.") + ext)).string();
    ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
    auto back = sys.load_file_data(path);
    ASSERT_TRUE(back);
    fmt_test::expect_same_model(*s, *back, {});
  }
}

std::shared_ptr<zr::lp::lp_storage> read_lp(const std::string& text, const std::string& name = "t.lp") {
  return fmt_test::load(fmt_test::write_temp(name, text));
}

TEST(CplexLp, ExpressionRulesOfConstraints) {
  struct case_t {
    const char* row;
    double left, right;
    std::vector<std::pair<const char*, double>> cells;
  } cases[] = {
      {"c1 : x + y <= 4", -inf, 4, {{"x", 1}, {"y", 1}}},
      {"c1: 2 x + 3 x <= 10", -inf, 10, {{"x", 5}}},
      {"c1: x - x + y <= 1", -inf, 1, {{"y", 1}}},
      {"c1: x + 1e-3 y >= 0", 0, inf, {{"x", 1}, {"y", 0.001}}},
      {"c1: 2e-3x + y >= 1", 1, inf, {{"x", 0.002}, {"y", 1}}},
      {"c1: 2e3 x - y >= 0", 0, inf, {{"x", 2000}, {"y", -1}}},
      {"c1: 2e-3 x + 1.5E+2 y >= 0", 0, inf, {{"x", 0.002}, {"y", 150}}},
      {"c1: x + 3 + y <= 10", -inf, 7, {{"x", 1}, {"y", 1}}},
      {"c1: x + y = 3", 3, 3, {{"x", 1}, {"y", 1}}},
      {"c1: x <= inf", -inf, inf, {{"x", 1}}},
      {"c1: x >= +5", 5, inf, {{"x", 1}}},
      // a number with an exponent ends with its digits: the name after it may begin with e or E
      {"c1: 2e-5 EX + 1.5E+2 e1 >= 1", 1, inf, {{"EX", 2e-5}, {"e1", 150}}},
      // the ranged form, either direction, as the writer gives a row with two finite borders
      {"r: -2 <= x + y <= 4", -2, 4, {{"x", 1}, {"y", 1}}},
      {"r: 4 >= x + y + 1 >= -2", -3, 3, {{"x", 1}, {"y", 1}}},
      // names hold other printable characters
      {"c1: x.1 + y.b{2} >= 1", 1, inf, {{"x.1", 1}, {"y.b{2}", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    auto s = read_lp(std::string("minimize\n obj: x + y\nsubject to\n ") + c.row + "\nend\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->get_row_count(), 1u);
    EXPECT_EQ(s->get_row_info(0).get_left_border(), c.left);
    EXPECT_EQ(s->get_row_info(0).get_right_border(), c.right);
    ASSERT_EQ(s->get_cell_count(), c.cells.size());
    std::vector<std::pair<std::string, double>> got;
    for (size_t k = 0; k < c.cells.size(); ++k) {
      const auto& cell = s->get_cell(k);
      got.emplace_back(s->get_col_info(cell.col).get_name().c_str(), cell.value);
    }
    std::sort(got.begin(), got.end());
    for (size_t k = 0; k < c.cells.size(); ++k) {
      EXPECT_EQ(got[k].first, c.cells[k].first);
      EXPECT_DOUBLE_EQ(got[k].second, c.cells[k].second);
    }
  }
  // Refused: a comma, a sign that is no sign, a power other than 2, and a right part that is not one
  // number (read as far as it goes it would give another row: "- 5" and "3 >= x" as 0, "5 7" as 5).
  const char* refused[] = {
      "c1: x,1 + y >= 1",     "c1: x + y =< 2",       "c1: x + y >> 2",      "c1: x ^ 3 <= 1",
      "c1: x >= - 5",         "c1: x <= abc",          "c1: 3 >= x",          "c1: x + y <= 5 7",
      "c1: x >= y",           "c1: 1 <= x >= 0",       "c1: x >= nan",        "c1: x + y >= 1 +",
      // a product or a square in a linear row, read as its first variable, would be another row
      "c1: 3 x y >= 3",       "c1: x ^ 2 + y <= 1",    "c1: x + [ x ^ 2 ] >= 1",
      "c1: 1 <= x <= 2 <= 3", "c1: 1e400 x >= 1",
      // a coefficient that is not one number in full: an exponent letter without digits ("2ex" as
      // 2 x, "1e x" as 1 x), "1..2 x" as 1 x, "2 3 x" as 2 x, a hexadecimal right part as 16
      "c1: 2ex + y >= 0",     "c1: 1e x + y >= 0",     "c1: 1..2 x + y >= 0", "c1: 2 3 x + y >= 0",
      "c1: x + y <= 0x10",
      // a second sign before a term: the format reads on from it, "x - -5 y" as x - 5 y
      "c1: x - -5 y >= 10",   "c1: x + +-1 y >= 0",    "c1: x + - y >= 0",
  };
  for (const char* row : refused) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(read_lp(std::string("minimize\n obj: x + y\nsubject to\n ") + row + "\n c9: y >= 0\nend\n"));
  }
  // A row that never reaches its sign (or its right part) is reported, not dropped: before the
  // next label, a section or the end of the file.
  EXPECT_FALSE(read_lp("minimize\n obj: x + y\nsubject to\n c1: x + y\n c9: y >= 0\nend\n"));
  EXPECT_FALSE(read_lp("minimize\n obj: x + y\nsubject to\n c1: x + y\nbounds\n x <= 4\nend\n"));
  EXPECT_FALSE(read_lp("minimize\n obj: x + y\nsubject to\n c1: x >= 1\n c2: x + y <=\n"));
  {  // a name on a line of its own names the row on the next; a row's sign may end its line
    auto s = read_lp("minimize\n obj: x + y\nsubject to\n c1:\n x - y >= -1\n c2: x + y <=\n 4\nend\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->get_row_count(), 2u);
    EXPECT_STREQ(s->get_row_info(0).get_name().c_str(), "c1");
    EXPECT_EQ(s->get_row_info(0).get_left_border(), -1);
    EXPECT_EQ(s->get_row_info(1).get_right_border(), 4);
  }
  {  // an objective last in the file is read, not lost
    auto s = read_lp("subject to\n c1: x + y >= 1\nminimize\n obj: 2 x + y\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_objective_coef(0), 2);
  }
  EXPECT_FALSE(read_lp("minimize\n obj: x\nsubject to\n c1: x >= 1\nbounds\n x >= nan\nend\n"));
  // SOS constraints would be dropped: the file is refused.
  EXPECT_FALSE(read_lp("minimize\n obj: x\nsubject to\n c1: x >= 1\nsos\n s1: S1:: x:1\nend\n"));
  {  // a duplicated row name refuses the file
    EXPECT_FALSE(read_lp("minimize\n obj: x\nsubject to\n c1: x >= 1\n c1: x <= 3\nend\n"));
  }
}

TEST(CplexLp, ObjectiveGroupsSectionsAndBounds) {
  struct quad_case {
    const char* objective;
    double xx, xy, x;
  } quads[] = {
      {"obj: x + [ x ^ 2 + 4 x * y ] / 2", 0.5, 2, 1},
      {"obj: x + [ x ^ 2 + 4 x * y ] * 2", 2, 8, 1},
      {"obj: x + [ x ^ 2 + 2 x * y ] / 2", 0.5, 1, 1},
      // the sign before the group is the group's, and leaves the next term alone
      {"obj: - [ x ^ 2 ] / 2 + x", -0.5, 0, 1},
  };
  for (const auto& q : quads) {
    SCOPED_TRACE(q.objective);
    auto s = read_lp(std::string("minimize\n ") + q.objective + "\nsubject to\n c1: x + y >= 1\nend\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_objective_quad_item(0, 0), q.xx);
    EXPECT_EQ(s->get_objective_quad_item(0, 1), q.xy);
    EXPECT_EQ(s->get_objective_coef(0), q.x);
  }
  // A single name or a power other than 2 in the group makes the objective, and the file, fail.
  EXPECT_FALSE(read_lp("minimize\n obj: y + [ x ]\nsubject to\n c1: x + y >= 1\nend\n"));
  EXPECT_FALSE(read_lp("minimize\n obj: y + [ x ^ 3 ]\nsubject to\n c1: x + y >= 1\nend\n"));
  {  // repeated objective terms add up; the keyword forms set the sense; a later labelled line restarts
    auto s = read_lp("Max\n obj: 3 x - 3 x + 2 y + y\nsubject to\n c1: x + y <= 1\nend\n");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->get_maximization());
    EXPECT_EQ(s->get_objective_coef(0), 0);
    EXPECT_EQ(s->get_objective_coef(1), 3);
    auto m = read_lp("maximum\n obj: x\nsubject to\n c1: x <= 1\nend\n");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->get_maximization());
    // the rest of a head's line is dropped: refused where it holds a row, a labelled text or a column,
    // else ignored
    for (const char* head : {"Subject To", "SUCH THAT", "subj to", "st", "Subject To:", "Such That:", "Subject To :"})
      EXPECT_TRUE(read_lp(std::string("min\n obj: x\n") + head + "\n c1: x >= 1\nend\n")) << head;
    for (const char* head : {"Subject To c1: x >= 1", "such that x >= 1", "st c1: x >= 1", "subject x >= 1",
                             "Subject To: c1", "subject to x"})
      EXPECT_FALSE(read_lp(std::string("min\n obj: x\n") + head + "\n c1: x >= 1\nend\n")) << head;
    struct type_head {
      const char* lines;
      var_type type;  // of y, read; floating: refused
    } types[] = {
        {"General Integers\n y", var_type::integer},      {"Integer Variables\n y", var_type::integer},
        {"Semi Continuous\n y", var_type::semi},          {"General\n g1:\n y", var_type::integer},
        {"binaries\n b1: y", var_type::binary},           {"General y", var_type::floating},
        {"binaries\n y:", var_type::floating},            {"General Integers y", var_type::floating},
    };
    for (const auto& t : types) {
      auto s = read_lp(std::string("min\n obj: x + y\nst\n c1: x + y >= 1\nbounds\n y <= 4\n") + t.lines +
                       "\nend\n");
      if (t.type == var_type::floating) {
        EXPECT_FALSE(s) << t.lines;
        continue;
      }
      EXPECT_TRUE(s) << t.lines;
      if (s) EXPECT_EQ(s->get_col_info(1).get_var_type(), t.type) << t.lines;
    }
  }
  {  // sections in any order give the same model; bound forms; a labelled type line types its rest
    auto s = read_lp(
        "bounds\n x = 3\n -1 <= y <= 1e25\n z free\n"
        "subject to\n c1: x + y + z >= 1\n"
        "minimize\n obj: x + y + z\n"
        "generals\n x: y\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->get_col_count(), 3u);
    EXPECT_EQ(s->get_lower_var_bound(0), 3);
    EXPECT_EQ(s->get_upper_var_bound(0), 3);
    EXPECT_EQ(s->get_lower_var_bound(1), -1);
    EXPECT_EQ(s->get_upper_var_bound(1), inf);
    EXPECT_EQ(s->get_lower_var_bound(2), -inf);
    EXPECT_EQ(s->get_col_info(0).get_var_type(), var_type::floating);
    EXPECT_EQ(s->get_col_info(1).get_var_type(), var_type::integer);
  }
  for (const char* bad : {" 3 = x", " x free ", " x <=", " x << 3", " 1 <= x <= y", " x <= 3 -", " 0 <= x <= 3 4"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(read_lp(std::string("minimize\n obj: x + y\nsubject to\n c1: x + y >= 1\nbounds\n") + bad +
                         "\nend\n"));
  }
  {  // an objective without constraints gets the free row
    auto s = read_lp("minimize\n obj: x\nend\n");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->get_row_count(), 1u);
    EXPECT_STREQ(s->get_row_info(0).get_name().c_str(), "dummy_row");
  }
  EXPECT_FALSE(read_lp("minimize\n obj: 3\nsubject to\nend\n"));
  {  // the rest of an objective keyword line is the model name; a labelled objective there would be lost
    auto s = read_lp("maximize  my model\n obj: x\nsubject to\n c1: x <= 4\nend\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_model_name(), "my model");
    EXPECT_FALSE(read_lp("maximize obj: x\nsubject to\n c1: x <= 4\nend\n"));
  }
  // Text before the objective keyword, and a second objective, would change the objective.
  EXPECT_FALSE(read_lp("obj: x + y\nsubject to\n c1: x + y >= 1\nend\n"));
  EXPECT_FALSE(read_lp("minimize\n obj: x + y\nmaximize\n o2: x\nsubject to\n c1: x + y >= 1\nend\n"));
}

TEST(CplexLp, WriterLines) {
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  auto write = [&](const std::shared_ptr<zr::lp::lp_storage>& s, const std::string& name) {
    const std::string path = (fmt_test::temp_dir() / name).string();
    EXPECT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
    std::string text;
    EXPECT_TRUE(test_files::read_text(path, text));
    return text;
  };
  {
    auto s = std::make_shared<zr::lp::lp_storage>();
    s->set_model_name("afiro");
    size_t x0 = s->add_var("x0"), x1 = s->add_var("x1");
    s->update_objective_size(2);
    s->add_objective_item(x0, 3);
    s->add_objective_item(x1, -1);
    size_t r = s->add_row("c0", ineq_type::greater_equal, 1, inf);
    s->add_cell(r, x0, 1);
    s->add_cell(r, x1, 1);
    EXPECT_EQ(write(s, "afiro.lp"),
              "\\ name afiro \nminimize \n   obj: 3 x0 - x1 \nsubject to \n   c0:  x0 + x1  >= 1 \nend \n");
  }
  {  // types, bounds, the quadratic group, the objective constant and a free row
    auto s = std::make_shared<zr::lp::lp_storage>();
    s->set_model_name("m");
    size_t x = s->add_var("x"), y = s->add_var("y"), b = s->add_var("b");
    s->update_objective_size(3);
    s->add_objective_item(x, 1);
    s->add_objective_item(b, 2);
    s->set_objective_quad_item(x, x, 0.5);
    s->set_objective_quad_item(x, y, 2);
    s->set_objective_offset(5);
    s->set_var_as_integer(x);
    s->set_var_as_binary(b);
    s->set_var_bound_info(y, -inf, inf);
    size_t f = s->add_row("f", ineq_type::objective, -inf, inf);
    size_t c = s->add_row("c", ineq_type::less_equal, -inf, 4);
    s->add_cell(f, y, 1);
    s->add_cell(c, x, 1);
    s->add_cell(c, y, -2.5);
    const std::string text = write(s, "types.lp");
    // y, first named in the group, takes its zero cost: read back, the columns keep their order
    EXPECT_NE(text.find("   obj:  x + 0 y + 2 b + 5 + [  x * x + 4 x * y ] / 2\n"), std::string::npos) << text;
    EXPECT_NE(text.find("   f:  y  >= -inf \n   c:  x -2.5 y  <= 4 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("bounds \n   0 <= x <= +inf \n   -inf <= y <= +inf \nbinaries"), std::string::npos) << text;
    EXPECT_NE(text.find("binaries \n   b \ngenerals \n   x \nend \n"), std::string::npos) << text;
    lp_parser_system back_sys;
    ASSERT_TRUE(back_sys.init());
    auto back = back_sys.load_file_data((fmt_test::temp_dir() / "types.lp").string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->get_objective_offset(), 5);
    ASSERT_EQ(back->get_row_count(), 2u);
    EXPECT_STREQ(back->get_row_info(1).get_name().c_str(), "c");
    EXPECT_STREQ(back->get_col_info(1).get_name().c_str(), "y");
    EXPECT_STREQ(back->get_col_info(2).get_name().c_str(), "b");
    EXPECT_EQ(back->get_objective_quad_item(0, 1), 2);
  }
  {  // 300,000 rows of one cell each: a pass over every cell per row would take 9e10 steps
    auto s = std::make_shared<zr::lp::lp_storage>();
    s->set_model_name("tall");
    const size_t rows = 300000;
    size_t x = s->add_var("x");
    s->update_objective_size(1);
    s->add_objective_item(x, 1);
    for (size_t i = 0; i < rows; ++i) s->add_cell(s->add_row(("r" + std::to_string(i)).c_str(), ineq_type::less_equal, -inf, 1), x, 1);
    const auto t0 = std::chrono::steady_clock::now();
    const std::string text = write(s, "tall.lp");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 20.0);
    EXPECT_NE(text.find("   r299999:  x  <= 1 \n"), std::string::npos);
  }
}

TEST(Zrlp, ModelWithoutObjectiveTermsReadsBack) {
  // The writer declares objectives=0; the reader refuses that pair (a count below 1) and reads on.
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("zero");
  size_t x = s->add_var("x");
  s->update_objective_size(1);
  size_t r = s->add_row("r", ineq_type::greater_equal, 1, inf);
  s->add_cell(r, x, 2);
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  const std::string path = (fmt_test::temp_dir() / "zero.zrlp").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_cell_count(), 1u);
  EXPECT_EQ(back->get_row_info(0).get_left_border(), 1);
}

TEST(Zrlp, LinesThatWouldLeaveAnotherModelRefuseTheFileAndWrittenNamesReadBack) {
  // Skipped with their warnings, these lines would leave a model whose counts all agree with the
  // file's and that is still not the file's: a row left free (a tag in upper case), an objective
  // constant read from the front of its text.
  const std::string head = "p rows=2  columns=2  cells=4  objectives=2  lhs=1  rhs=0  bounds=1  c0=0  sense=min \n";
  const std::string body = "t 0 3\nt 1 2.5\nr 0 [-inf L 0] \t\"c1\"\nr 1 [-2 G +inf] \t\"c2\"\nc 0 [0 10]i \t\"x\"\n"
                           "c 1  \t\"y\"\na 0 0 1\na 0 1 1\na 1 0 1\na 1 1 -1\n";
  ASSERT_TRUE(fmt_test::load(fmt_test::write_temp("good.zrlp", head + body)));
  std::string upper = body;
  upper.replace(upper.find("r 0 ["), 1, "R");
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("upper.zrlp", head + upper)));
  std::string offset = head;
  offset.replace(offset.find("c0=0"), 4, "c0=1.5x");
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("offset.zrlp", offset + body)));
  // A sense word the format does not have leaves the objective minimised: another model.
  std::string sense = head;
  sense.replace(sense.find("sense=min"), 9, "sense=maximize");
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("sense.zrlp", sense + body)));
  // The objective constant is read as the C library's decimal conversion reads it: a sign, an
  // exponent, a hexadecimal number.
  for (const auto& [text, value] : std::vector<std::pair<std::string, double>>{
           {"c0=+2.5", 2.5}, {"c0=-1e-3", -1e-3}, {"c0=0x10", 16.0}, {"c0=0x1.8p1", 3.0}}) {
    std::string with = head;
    with.replace(with.find("c0=0"), 4, text);
    auto read = fmt_test::load(fmt_test::write_temp("c0.zrlp", with + body));
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->get_objective_offset(), value) << text;
  }
  for (const char* text : {"c0=1e-400", "c0=1e999"}) {  // out of range: refused
    std::string with = head;
    with.replace(with.find("c0=0"), 4, text);
    EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("c0.zrlp", with + body))) << text;
  }
  // A key the format does not have describes nothing of the model: passed by with its warning.
  auto extra = fmt_test::load(fmt_test::write_temp("extra.zrlp", "p version=2 \n" + head + body));
  ASSERT_TRUE(extra);
  EXPECT_EQ(extra->get_cell_count(), 4u);

  // Written: a model name holding " b=c" (written whole, it reads back up to its first blank and the
  // rest is a pair of a key the format does not have), a row of type unknown (its letter keeps the
  // group's three words), a name the format cannot hold.
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("a b=c");
  const size_t x = s->add_var("x\"y");
  s->update_objective_size(1);
  s->add_objective_item(x, 1);
  s->add_cell(s->add_row("u", ineq_type::unknown, 1, 5), x, 1);
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  const std::string path = (fmt_test::temp_dir() / "names.zrlp").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  std::string written;
  ASSERT_TRUE(test_files::read_text(path, written));
  EXPECT_EQ(written.rfind("p name=a b=c \n", 0), 0u) << written;
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->get_row_count(), 1u);
  EXPECT_EQ(back->get_model_name(), "a");
  EXPECT_EQ(back->get_row_info(0).get_ineq_type(), ineq_type::unknown);
  EXPECT_EQ(back->get_row_info(0).get_left_border(), 1);
  EXPECT_EQ(back->get_row_info(0).get_right_border(), 5);
  EXPECT_STREQ(back->get_col_info(0).get_name().c_str(), "C0");
}

TEST(Zrlp, QuadraticObjectiveIsRefusedNotDropped) {
  // min x^2 - 2x over x >= 0 has its optimum at x = 1; without the quadratic term the file would be
  // min -2x, unbounded: the writer refuses the model and writes no file.
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name("quad");
  size_t x = s->add_var("x");
  s->update_objective_size(1);
  s->add_objective_item(x, -2);
  s->add_cell(s->add_row("r", ineq_type::greater_equal, 0, inf), x, 1);
  ASSERT_TRUE(s->set_objective_quad_item(x, x, 1));
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  const std::string path = (fmt_test::temp_dir() / "quad.zrlp").string();
  std::filesystem::remove(path);
  test_log::warnings logged;
  EXPECT_FALSE(sys.save_to_file(s, path, parser_type::unknown));
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_EQ(logged.errors.size(), 1u);
  EXPECT_NE(logged.errors[0].find("no quadratic objective terms: model <quad> has 1 of them"), std::string::npos)
      << logged.errors[0];
  // Without the quadratic term the same model is written and reads back.
  s->clear_objective_quad();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  fmt_test::expect_same_model(*s, *back, {});
}

TEST(LongNames, AreRefusedNotMerged) {
  // Two names that agree in their first 250 characters must never become one column or row.
  const std::string a = std::string(300, 'a') + "1", b = std::string(300, 'a') + "2";
  EXPECT_FALSE(read_lp("minimize\n obj: " + a + " + " + b + "\nsubject to\n c1: " + a + " - " + b +
                       " >= 1\nend\n"));
  const std::string mps = "NAME t\nROWS\n N obj\n L " + a + "\n L " + b + "\nCOLUMNS\n x obj 1 " + a +
                          " 1\n x " + b + " 1\nRHS\n rhs " + a + " 1 " + b + " 2\nENDATA\n";
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("long.mps", mps)));
  const std::string at_limit(250, 'n');
  auto s = read_lp("minimize\n obj: " + at_limit + "\nsubject to\n c1: " + at_limit + " >= 1\nend\n");
  ASSERT_TRUE(s);
  EXPECT_EQ(std::string(s->get_col_info(0).get_name().c_str()), at_limit);
}

TEST(CplexLp, SectionsBoundsTypesAndQuadraticObjective) {
  auto s = read_lp(
      "\\ a comment line\n"
      "Maximize\n"
      " obj: 3 x + 2 y - z + 4 + [ x ^ 2 + 4 x * y ] / 2\n"
      "Subject To\n"
      " c1: x + y + z <=\n"
      "   10\n"
      " y - z >= -2\n"
      "Bounds\n"
      " x <= 4\n"
      " -1 <= y <= 1e25\n"
      " z free\n"
      "Generals\n"
      " x\n"
      "Binaries\n"
      " w\n"
      "End\n");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->get_maximization());
  EXPECT_EQ(s->get_objective_name(), "obj");
  ASSERT_EQ(s->get_col_count(), 4u);  // "w", named in Binaries only, is a column of its own
  EXPECT_STREQ(s->get_col_info(3).get_name().c_str(), "w");
  EXPECT_EQ(s->get_col_info(3).get_var_type(), var_type::binary);
  EXPECT_EQ(s->get_objective_coef(0), 3);
  EXPECT_EQ(s->get_objective_coef(2), -1);
  EXPECT_EQ(s->get_objective_offset(), 4);
  EXPECT_EQ(s->get_objective_quad_item(0, 0), 0.5);
  EXPECT_EQ(s->get_objective_quad_item(0, 1), 2);
  {  // inside [ ] two names separated by a blank are their product, as with '*'
    auto q = read_lp("minimize\n obj: x + [ 2 x y + y ^ 2 ] / 2\nsubject to\n c1: x + y >= 1\nend\n");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->get_objective_quad_item(0, 1), 1);
    EXPECT_EQ(q->get_objective_quad_item(1, 1), 0.5);
  }
  ASSERT_EQ(s->get_row_count(), 2u);
  EXPECT_STREQ(s->get_row_info(1).get_name().c_str(), "r_1");
  EXPECT_EQ(s->get_row_info(0).get_right_border(), 10);
  EXPECT_EQ(s->get_row_info(1).get_left_border(), -2);
  EXPECT_EQ(s->get_col_info(0).get_var_type(), var_type::integer);
  EXPECT_EQ(s->get_upper_var_bound(0), 4);
  EXPECT_EQ(s->get_lower_var_bound(1), -1);
  EXPECT_EQ(s->get_upper_var_bound(1), inf);
  EXPECT_EQ(s->get_lower_var_bound(2), -inf);

  // Written and read back: the same model, also the constant and the quadratic group.
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  std::string path = (fmt_test::temp_dir() / "sections_rt.lp").string();
  ASSERT_TRUE(sys.save_to_file(s, path, parser_type::unknown));
  auto back = sys.load_file_data(path);
  ASSERT_TRUE(back);
  fmt_test::expect_same_model(*s, *back, {});
}

TEST(Registry, ExtensionDecidesTheParser) {
  std::string mps = "NAME t\nROWS\n N obj\n L c\nCOLUMNS\n x obj 1 c 1\nRHS\n rhs c 4\nENDATA\n";
  auto dir = fmt_test::temp_dir() / "dir.with.point";
  std::filesystem::create_directories(dir);
  for (const char* name : {"MODEL.MPS", "model.Mps", "model.qps"}) {
    std::ofstream((dir / name).string()) << mps;
    EXPECT_TRUE(fmt_test::load((dir / name).string())) << name;
  }
  for (const char* name : {"model", ".mps", "model.", "model.mps.gz"}) {
    std::ofstream((dir / name).string()) << mps;
    EXPECT_FALSE(fmt_test::load((dir / name).string())) << name;
  }
  lp_parser_system empty;  // init never called
  EXPECT_FALSE(empty.load_file_data((dir / "MODEL.MPS").string()));
  EXPECT_FALSE(empty.load_file_data(""));

  auto s = fmt_test::load((dir / "MODEL.MPS").string());
  ASSERT_TRUE(s);
  EXPECT_EQ(s.use_count(), 1);  // the parser keeps no reference
  lp_parser_system sys;
  ASSERT_TRUE(sys.init());
  EXPECT_FALSE(sys.save_to_file(s, (dir / "out.mtx").string(), parser_type::mps));
  EXPECT_FALSE(sys.save_to_file(s, (dir / "out.mpsc").string(), parser_type::mps));
  EXPECT_FALSE(sys.save_to_file(s, "", parser_type::unknown));
  EXPECT_FALSE(sys.save_to_file(s, "", static_cast<parser_type>(9)));
  // An empty name takes the storage's name and the type's extension; the extension wins over the type.
  ASSERT_TRUE(sys.save_to_file(s, "", parser_type::zrlp));
  EXPECT_TRUE(std::filesystem::exists(dir / "MODEL.zrlp"));
  ASSERT_TRUE(sys.save_to_file(s, (dir / "out.lp").string(), parser_type::mps));
  EXPECT_TRUE(fmt_test::load((dir / "out.lp").string()));
}

TEST(MalformedFiles, AreRejectedCleanly) {
  using namespace std::string_view_literals;
  struct case_t {
    const char* name;
    std::string_view text;
  } cases[] = {
      {"empty.mps", ""},
      {"only_comments.mps", "* nothing\n* here\n"},
      {"no_columns.mps", "NAME x\nROWS\n N obj\n L c\nENDATA\n"},
      {"bad_numbers.mps", "ROWS\n N obj\n L c\nCOLUMNS\n x obj abc c 1e999\nENDATA\n"},
      {"unknown_row.mps", "ROWS\n N obj\n L c\nCOLUMNS\n x nothere 1\nENDATA\n"},
      {"binary.mps", "\x01\x02\x03\xff\xfe\n\x00\x00garbage\n"sv},
      {"huge_rows.zrlp", "p rows=1000000000000000  columns=2 \n"},
      {"huge_cells.zrlp", "p rows=1  columns=1  cells=99999999999 \nc 0  \"x\"\n"},
      {"no_params.zrlp", "t 0 1\nr 0 [0 L 1] \"r\"\nc 0 [0 1]f \"x\"\na 0 0 1\n"},
      {"bad_number.zrlp",
       "p rows=1  columns=1  cells=1  objectives=1  lhs=0  rhs=1  bounds=1 \nt 0 1\nr 0 [-inf L 1x] \"r\"\n"
       "c 0 [0 1]f \"x\"\na 0 0 1\n"},
      {"count_mismatch.zrlp",
       "p rows=1  columns=1  cells=2  objectives=1  lhs=0  rhs=1  bounds=1 \nt 0 1\nr 0 [-inf L 1] \"r\"\n"
       "c 0 [0 1]f \"x\"\na 0 0 1\n"},
      {"huge.mtx", "%%MatrixMarket matrix coordinate real general\n999999999999 999999999999 5\n1 1 1\n"},
      {"bad_size.mtx", "0 5 7\n1 1 1\n"},
      {"zero_entry.mtx", "2 2 2\n1 1 0\n2 2 1\n"},
      {"no_sign.lp", "minimize\n obj: x\nsubject to\n c1: x y 3\nend\n"},
      {"bad_sign.lp", "minimize\n obj: x\nsubject to\n c1: x >> 3\nend\n"},
      {"comma.lp", "minimize\n obj: x,y z\nsubject to\n c1: x >= 1\nend\n"},
      {"power.lp", "minimize\n obj: x + [ x ^ 3 ]\nsubject to\n c1: x >= 1\nend\n"},
      {"dup_row.lp", "minimize\n obj: x\nsubject to\n c1: x >= 1\n c1: x <= 3\nend\n"},
      {"no_rhs.lp", "minimize\n obj: x\nsubject to\n c1: x >=\nbounds\n x <= 4\nend\n"},
      {"bad_bound.lp", "minimize\n obj: x\nsubject to\n c1: x >= 1\nbounds\n 3 = x\nend\n"},
      {"no_vars.lp", "minimize\n obj: 3\nsubject to\nend\n"},
      {"file.mpsc", "anything"},
      {"stats.mpsc", "NAME x\n1 2 3\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(fmt_test::load(fmt_test::write_temp(c.name, std::string(c.text))));
  }
  EXPECT_FALSE(fmt_test::load((fmt_test::temp_dir() / "missing.mps").string()));
}

TEST(Mtx, WorkedExample) {
  auto s = fmt_test::load(fmt_test::write_temp("m.mtx",
                                               "%%MatrixMarket matrix coordinate real general\n"
                                               "% a comment\n"
                                               "%%name: little\n"
                                               "2 3 4\n"
                                               "1 1 1.5\n"
                                               "1 3 -2\r\n"
                                               "\t2 2 4\n"
                                               "2 3\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_row_count(), 2u);
  EXPECT_EQ(s->get_col_count(), 3u);
  EXPECT_STREQ(s->get_row_info(1).get_name().c_str(), "row_1");
  EXPECT_STREQ(s->get_col_info(2).get_name().c_str(), "x_2");
  ASSERT_EQ(s->get_cell_count(), 4u);
  EXPECT_EQ(s->get_cell(1).col, 2u);
  EXPECT_EQ(s->get_cell(1).value, -2);
  EXPECT_EQ(s->get_cell(3).value, 1);  // a pattern entry
  EXPECT_EQ(s->calc_non_zero_objective_cell_count(), 0u);
}

TEST(Mps, RecordRules) {
  auto s = fmt_test::load(fmt_test::write_temp("rules.mps",
                                               "NAME          rules model\n"
                                               "OBJSENSE\n"
                                               "    MAX\n"
                                               "ROWS\n"
                                               " N  cost\n"
                                               " N  other\n"
                                               " L  lim\n"
                                               " G  low\n"
                                               " E  eq\n"
                                               "COLUMNS\n"
                                               "    x  cost 1  lim 1\n"
                                               "    x  other 5\n"
                                               "    MARKER 'MARKER' 'INTORG'\n"
                                               "    k  cost 2  low 1\n"
                                               "    k  eq 1\n"
                                               "    MARKER 'MARKER' 'INTEND'\n"
                                               "    y  lim 1  eq 1\n"
                                               "RHS\n"
                                               "    rhs  lim 10  low 10\n"
                                               "    rhs  eq 10   cost -3\n"
                                               "    other  lim 99\n"
                                               "RANGES\n"
                                               "    rng  lim 4  low -4\n"
                                               "    rng  eq -4\n"
                                               "BOUNDS\n"
                                               " UP BND x -5\n"
                                               " FR BND y\n"
                                               "ENDATA\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_model_name(), "rules model");
  EXPECT_TRUE(s->get_maximization());
  EXPECT_EQ(s->get_objective_offset(), 3);
  ASSERT_EQ(s->get_row_count(), 3u);
  EXPECT_EQ(s->get_row_info(0).get_left_border(), 6);
  EXPECT_EQ(s->get_row_info(0).get_right_border(), 10);
  EXPECT_EQ(s->get_row_info(1).get_left_border(), 10);
  EXPECT_EQ(s->get_row_info(1).get_right_border(), 14);
  EXPECT_EQ(s->get_row_info(2).get_left_border(), 6);
  EXPECT_EQ(s->get_row_info(2).get_right_border(), 10);
  EXPECT_EQ(s->get_lower_var_bound(0), -inf);
  EXPECT_EQ(s->get_upper_var_bound(0), -5);
  EXPECT_EQ(s->get_col_info(1).get_var_type(), var_type::binary);  // integer without bounds: [0, 1]
  EXPECT_EQ(s->get_lower_var_bound(2), -inf);
  EXPECT_EQ(s->get_upper_var_bound(2), inf);
  EXPECT_EQ(s->get_cell_count(), 5u);  // the value on the free row "other" is dropped
}

TEST(Mps, ObjectiveRowNamedTwiceReads) {
  auto s = fmt_test::load(fmt_test::write_temp(
      "twice.mps", "NAME t\nROWS\n N obj\n N obj\n L c1\nCOLUMNS\n x obj -1 c1 1\nRHS\n rhs c1 4\nENDATA\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_row_count(), 1u);
  EXPECT_EQ(s->get_objective_coef(0), -1);
}

// A value that is no number: the next pair starts at the bad token (read as the second row name),
// except after the first RHS value, whose cursor is then past the token.
TEST(Mps, BadValuesMoveTheCursorAsTheRecordRulesSay) {
  struct case_t {
    const char* record_section;
    const char* record;
    size_t parse_errors;
    double r2_right;  // right border of R2 afterwards
  } cases[] = {
      {"COLUMNS", " X1 R1 abc R2 5", 2, 0},
      {"RHS", " RHS R1 abc R2 5", 1, 5},
      {"RANGES", " RNG R1 abc R2 5", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    std::string text = "NAME t\nROWS\n N obj\n L R1\n L R2\nCOLUMNS\n";
    if (std::string(c.record_section) == "COLUMNS") text += std::string(c.record) + "\n";
    text += " Y obj 1 R1 1\n Y R2 1\nRHS\n";
    if (std::string(c.record_section) == "RHS") text += std::string(c.record) + "\n";
    if (std::string(c.record_section) == "RANGES") text += "RANGES\n" + std::string(c.record) + "\n";
    text += "ENDATA\n";
    probe_parser p;
    test_log::warnings logged;
    EXPECT_FALSE(p.parse_file_data(fmt_test::write_temp("cursor.mps", text)));
    size_t errors = 0;
    for (const std::string& l : logged.lines) errors += l.rfind("MPS format parsing error: incorrect double value", 0) == 0;
    EXPECT_EQ(errors, c.parse_errors);
    ASSERT_TRUE(p.storage);
    EXPECT_EQ(p.storage->get_col_count(), 1u);  // X1 is not created
    EXPECT_EQ(p.storage->get_row_info(1).get_right_border(), c.r2_right);
  }
}

// The line-end forms the readers take (LF, CRLF, CR alone, a NUL as a break) read as the same model:
// the LF-only scan and the general one split lines alike.
TEST(LineEnds, EveryFormReadsAsTheSameModel) {
  const std::string mps = "NAME m\nROWS\n N  cost\n L  lim\n E  eq\nCOLUMNS\n    x  cost 1  lim 1\n"
                          "    y  cost -2.5  eq 3.25\n    z  lim 1e-3  eq 1234567890123456.75\nRHS\n"
                          "    rhs  lim 10  eq 4\nBOUNDS\n UP BND x 7\nENDATA\n";
  const std::string lp = "minimize\n cost: x - 2.5 y\n + 0.125 z\nsubject to\n lim: x + 0.001 z <= 10\n"
                         " eq: 3.25 y + 1234567890123456.75 z = 4\nbounds\n x <= 7\nend\n";
  auto with_ends = [](std::string text, const std::string& end) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += end;
      else out += c;
    }
    return out;
  };
  for (const auto& [ext, text] : {std::pair<std::string, std::string>{"mps", mps}, {"lp", lp}}) {
    SCOPED_TRACE(ext);
    auto base = fmt_test::load(fmt_test::write_temp("ends_lf." + ext, text));
    ASSERT_TRUE(base);
    int k = 0;
    for (const std::string& end : {std::string("\r\n"), std::string("\r"), std::string("\n\0", 2), std::string("\n\n\r\n")}) {
      SCOPED_TRACE(k);
      auto other = fmt_test::load(fmt_test::write_temp("ends_" + std::to_string(k++) + "." + ext, with_ends(text, end)));
      ASSERT_TRUE(other);
      fmt_test::expect_same_model(*base, *other, {});
    }
  }
}

// One fixed-layout record: the six fields at columns 2-3, 5-12, 15-22, 25-36 (right-aligned), 40-47, 50-61.
std::string fixed_record(std::string_view type, std::string_view n1, std::string_view n2, std::string_view v1,
                         std::string_view n3 = "", std::string_view v2 = "") {
  std::string l(61, ' ');
  auto put = [&](size_t at, std::string_view w) { l.replace(at, w.size(), w); };
  put(1, type);
  put(4, n1);
  put(14, n2);
  put(36 - v1.size(), v1);
  put(39, n3);
  put(61 - v2.size(), v2);
  while (!l.empty() && l.back() == ' ') l.pop_back();
  return l + "\n";
}

TEST(Mps, FixedColumnLayoutIsReadByColumnsOnlyWhenEveryDataLineKeepsIt) {
  const std::string rows = "ROWS\n" + fixed_record("N", "COST", "", "") + fixed_record("L", "LIM 1", "", "") +
                           fixed_record("G", "LOW", "", "");
  const std::string cols = "COLUMNS\n" + fixed_record("", "X 1", "COST", "1.", "LIM 1", "1.") +
                           fixed_record("", "X 1", "LOW", "1.") + fixed_record("", "Y", "LIM 1", "2.");
  // Blank set names everywhere, names with a blank inside.
  const std::string tail = "RHS\n" + fixed_record("", "", "LIM 1", "8.", "LOW", "2.") + "RANGES\n" +
                           fixed_record("", "", "LOW", "3.") + "BOUNDS\n" + fixed_record("UP", "", "X 1", "5.") +
                           fixed_record("MI", "", "Y", "") + "ENDATA\n";
  auto s = fmt_test::load(fmt_test::write_temp("fixed.mps", "NAME          FIXED\n" + rows + cols + tail));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->get_row_count(), 2u);
  ASSERT_EQ(s->get_col_count(), 2u);
  EXPECT_STREQ(s->get_row_info(0).get_name().c_str(), "LIM_1");
  EXPECT_STREQ(s->get_col_info(0).get_name().c_str(), "X_1");
  EXPECT_EQ(s->get_cell_count(), 3u);
  EXPECT_EQ(s->get_row_info(0).get_right_border(), 8);
  EXPECT_EQ(s->get_row_info(0).get_left_border(), -inf);
  EXPECT_EQ(s->get_row_info(1).get_left_border(), 2);
  EXPECT_EQ(s->get_row_info(1).get_right_border(), 5);
  EXPECT_EQ(s->get_upper_var_bound(0), 5);
  EXPECT_EQ(s->get_lower_var_bound(1), -inf);

  // Blank type or column fields leave a record unread: the file is refused, never read in part.
  for (const std::string& blank_fields :
       {"NAME\n" + rows + fixed_record("", "EMPTY", "", "") + cols + tail,
        "NAME\n" + rows + cols + fixed_record("", "", "LOW", "1.") + tail}) {
    EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("fixed_blank.mps", blank_fields)));
  }

  // The same records without inner blanks or blank set names read alike whether split at blanks or by column.
  const std::string plain = "NAME          PLAIN\nROWS\n" + fixed_record("N", "COST", "", "") +
                            fixed_record("L", "LIM1", "", "") + "COLUMNS\n" +
                            fixed_record("", "X1", "COST", "1.", "LIM1", "1.") + "RHS\n" +
                            fixed_record("", "RHS", "LIM1", "8.") + "ENDATA\n";
  auto p = fmt_test::load(fmt_test::write_temp("plain.mps", plain));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->get_row_info(0).get_right_border(), 8);

  // One line off the layout (a long name) keeps the whole file split at blanks: "LIM 1" is then two words,
  // the records name rows that do not exist, and the file is refused rather than read otherwise.
  const std::string off = "NAME          OFF\n" + rows + cols + "    A_LONGER_NAME  COST  1.\n" + tail;
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("off.mps", off)));
}

}  // namespace

namespace {

// Random byte edits of valid files: every reader must end cleanly, whatever it makes of them.
TEST(MalformedFiles, MutatedTextsNeverCrashAReader) {
  const std::pair<const char*, const char*> seeds[] = {
      {"mps", "NAME t\nOBJSENSE\n MAX\nROWS\n N obj\n L c\n G d\n E e\nCOLUMNS\n x obj 1 c 1\n"
              " MARKER 'MARKER' 'INTORG'\n y obj 2 d 1\n y e 3\n MARKER 'MARKER' 'INTEND'\n"
              "RHS\n rhs c 4 d 1\n rhs e 3\nRANGES\n rng c 2\nBOUNDS\n UP bnd x 4\n MI bnd y\nQUADOBJ\n x x 2\n x y 1\nENDATA\n"},
      {"lp", "\\ seed\nmaximize\n obj: 3 x + 2 y - 4 + [ x ^ 2 + 2 x * y ] / 2\nsubject to\n c1: x + y <= 4\n"
             " c2: 2e-3 x - y >=\n -2\n x + 3 y = 1\nbounds\n -1 <= x <= 1e30\n y free\ngenerals\n x\nend\n"},
      {"zrlp", "p name=z \np rows=2  columns=2  cells=3  objectives=2  lhs=1  rhs=1  bounds=1  c0=1.5  sense=max \n"
               "t 0 3\nt 1 2.5\nr 0 [-inf L 4] \t\"c1\"\nr 1 [-2 G +inf] \t\"c2\"\nc 0 [0 10]i \t\"x\"\nc 1  \t\"y\"\n"
               "a 0 0 1\na 0 1 1\na 1 1 -1\n"},
      {"mtx", "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 1.5\n2 2 -1\n3 1 2\n3 3\n"},
  };
  std::mt19937 rng(12345);
  const char alphabet[] = " \t\n\r:+-=<>[]^*.e0123456789xyzE\"#%*'\\/,";
  for (const auto& [ext, text] : seeds) {
    SCOPED_TRACE(ext);
    std::string seed(text);
    ASSERT_TRUE(fmt_test::load(fmt_test::write_temp(std::string("seed.") + ext, seed)));
    for (int round = 0; round < 300; ++round) {
      std::string t = seed;
      int edits = 1 + static_cast<int>(rng() % 4);
      for (int e = 0; e < edits && !t.empty(); ++e) {
        size_t at = rng() % t.size();
        switch (rng() % 3) {
          case 0: t[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
          case 1: t.erase(at, 1 + rng() % 8); break;
          default: t.insert(at, 1, alphabet[rng() % (sizeof alphabet - 1)]); break;
        }
      }
      auto s = fmt_test::load(fmt_test::write_temp(std::string("mut.") + ext, t));
      if (s) {
        EXPECT_GT(s->get_cell_count(), 0u);
      }
    }
  }
}

}  // namespace

namespace {

TEST(OutputNames, ModelNamesFromFilesBecomeSafeFileNameParts) {
  struct case_t {
    const char* name;
    const char* safe;
  } cases[] = {
      {"afiro", "afiro"},          {"../../etc/passwd", "___.._etc_passwd"}, {"a/b\\c:d", "a_b_c_d"},
      {".hidden", "_hidden"},      {"line\nbreak\t", "line_break_"},        {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zr::ulmo::safe_file_part(c.name), c.safe) << c.name;
}

}  // namespace

namespace {

// Builds compressed MPS text from field values (the alphabet position of each character).
struct mpsc_writer {
  static char ch(int v) {
    static std::string a;
    if (a.empty())
      for (int c = 33; c <= 126; ++c)
        if (c != ':' && c != '\\') a.push_back(static_cast<char>(c));
    return a[static_cast<size_t>(v)];
  }
  static std::string index(int n) { return std::string(1, ch(23 + n)); }
  static std::string integer(int n) {
    bool neg = n < 0;
    int a = neg ? -n : n;
    int base = neg ? 69 : 46;
    if (a <= 5) return std::string(1, ch(base + 17 + a));
    return std::string(1, ch(base + 11)) + std::string(1, ch(46 + a));  // a < 46 here
  }
  static char check(const std::string& line) {
    uint32_t x = 0;
    static zr::ulmo::mpsc_parser p;
    for (char c : line) x = (x >> 1) + ((x & 1) ? 16384u : 0u) + static_cast<uint32_t>(p.value_of(c));
    return ch(static_cast<int>(x % 92));
  }
};

TEST(Mpsc, DecodesNumbersAndReadsAHandWrittenModel) {
  zr::ulmo::mpsc_parser p;
  auto decode = [&](std::vector<int> values, double& v) {
    std::string s;
    for (int x : values) s.push_back(mpsc_writer::ch(x));
    std::string_view f = s;
    return p.expand_form(f, v);
  };
  struct case_t {
    std::vector<int> values;
    const char* text;
  } cases[] = {
      {{63}, "0."}, {{86}, "-0."}, {{66}, "3."}, {{57, 46}, "0."}, {{58, 5, 50}, "2350."}, {{46, 50, 12}, "12."},
      {{46, 49, 12}, "1.2"}, {{46, 48, 12}, ".12"}, {{69, 47, 7}, "-.007"}, {{46, 0, 1}, "1.E-50"},
      {{47, 44, 1, 33}, ".000125"}, {{51, 50, 1, 66, 50, 9, 57, 12}, "1234567892."},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(decode(c.values, v), c.text);
    EXPECT_EQ(v, std::strtod(c.text, nullptr));
  }

  using W = mpsc_writer;
  std::vector<std::string> data = {
      std::string(1, W::ch(46)) + W::ch(49) + W::ch(25),  // number table: 2.5
      "Nobj", "Lc1", "Gc2",
      W::index(0) + "x", W::index(1) + W::integer(3) + W::index(2) + W::integer(1),
      W::index(0) + "long_name_y", W::index(2) + W::index(1) + W::index(3) + W::integer(-2),
      W::index(0) + "rhs", W::index(2) + W::integer(4) + W::index(3) + W::integer(1) + W::index(1) + W::integer(-6),
      W::index(0) + "bnd", W::index(1) + W::index(2) + W::integer(7),
  };
  std::string text = "NAME tiny\n3 2 0 4 0 3 0 0\n0 1 1\n";
  std::string checks = " ";
  for (const auto& l : data) {
    text += l + "\n";
    checks.push_back(W::check(l));
  }
  text += checks + "\n";
  auto s = fmt_test::load(fmt_test::write_temp("tiny.mpsc", text));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_model_name(), "tiny");
  ASSERT_EQ(s->get_row_count(), 2u);
  ASSERT_EQ(s->get_col_count(), 2u);
  EXPECT_STREQ(s->get_col_info(1).get_name().c_str(), "long_name_y");
  EXPECT_EQ(s->get_objective_coef(0), 3);
  EXPECT_EQ(s->get_objective_offset(), 6);
  ASSERT_EQ(s->get_cell_count(), 3u);
  EXPECT_EQ(s->get_cell(1).value, 2.5);
  EXPECT_EQ(s->get_cell(2).value, -2);
  EXPECT_EQ(s->get_row_info(0).get_right_border(), 4);
  EXPECT_EQ(s->get_row_info(1).get_left_border(), 1);
  EXPECT_EQ(s->get_upper_var_bound(1), 7);

  // A second free row is a free row: it bounds nothing, so it and its entries are left out and the
  // model is the one without it (reported as entries of an unknown row, the file would be refused).
  std::vector<std::string> free_data = {
      data[0], "Nobj", "Nfree", "Lc1", "Gc2",
      W::index(0) + "x", W::index(1) + W::integer(3) + W::index(3) + W::integer(1),
      W::index(2) + W::integer(5),
      W::index(0) + "long_name_y", W::index(3) + W::index(1) + W::index(4) + W::integer(-2),
      W::index(0) + "rhs", W::index(3) + W::integer(4) + W::index(4) + W::integer(1) + W::index(1) + W::integer(-6),
      W::index(0) + "bnd", W::index(1) + W::index(2) + W::integer(7),
  };
  std::string free_text = "NAME tiny\n4 2 0 5 0 3 0 0\n0 1 1\n", free_checks = " ";
  for (const auto& l : free_data) {
    free_text += l + "\n";
    free_checks.push_back(W::check(l));
  }
  auto with_free = fmt_test::load(fmt_test::write_temp("free_row.mpsc", free_text + free_checks + "\n"));
  ASSERT_TRUE(with_free);
  fmt_test::expect_same_model(*s, *with_free, {});

  // Entries the model cannot place fail the read (dropped with a warning, the model read would be
  // another one): a cell before any column's name record, a bound for a column past the names. An RHS
  // value for a name that is no row (here the column x's) bounds nothing: reported, the read goes on.
  auto with_checks = [](const std::vector<std::string>& lines) {
    std::string t = "NAME tiny\n3 2 0 4 0 3 0 0\n0 1 1\n", c = " ";
    for (const auto& l : lines) {
      t += l + "\n";
      c.push_back(W::check(l));
    }
    return t + c + "\n";
  };
  std::vector<std::string> no_column = data;
  no_column.erase(no_column.begin() + 4);  // the name record of x
  no_column.insert(no_column.begin() + 5, W::index(0) + "x");
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("no_column.mpsc", with_checks(no_column))));
  std::vector<std::string> far_bound = data;
  far_bound.back() = W::index(1) + W::index(5) + W::integer(7);
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("far_bound.mpsc", with_checks(far_bound))));
  // A bound code that no bound type has ends the section: read on, x2's upper bound 7 (and every
  // bound after it) would be lost from a model reported as read.
  std::vector<std::string> bad_code = data;
  bad_code.back() = W::index(9) + W::index(2) + W::integer(7);
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("bad_code.mpsc", with_checks(bad_code))));
  std::vector<std::string> objective_rhs = data;  // its last RHS entry names x
  objective_rhs[9] = W::index(2) + W::integer(4) + W::index(3) + W::integer(1) + W::index(4) + W::integer(-6);
  auto no_row = fmt_test::load(fmt_test::write_temp("no_row_rhs.mpsc", with_checks(objective_rhs)));
  ASSERT_TRUE(no_row);
  EXPECT_EQ(no_row->get_objective_offset(), 0);

  // A damaged data line fails its check line: the file is refused, not read as another model.
  std::string damaged = text;
  damaged.replace(damaged.find("Lc1"), 3, "Lc9");
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("damaged.mpsc", damaged)));
  // Random edits never crash the reader.
  std::mt19937 rng(99);
  for (int round = 0; round < 300; ++round) {
    std::string t = text;
    size_t at = rng() % t.size();
    if (rng() % 2) t[at] = static_cast<char>(33 + rng() % 94);
    else t.erase(at, 1 + rng() % 4);
    fmt_test::load(fmt_test::write_temp("mut.mpsc", t));
  }
  // Counts the file cannot hold are refused before anything is allocated.
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("huge.mpsc", "NAME h\n4000000000 5 0 1 0 0 0 0\n0 0 0\n")));
}

}  // namespace

namespace {

TEST(Mps, SetNamesMayBeLeftOutAndRecordsThatChangeTheModelRefuseTheFile) {
  const std::string head = "NAME t\nROWS\n N obj\n L c\n G d\nCOLUMNS\n x obj 1 c 1\n y obj 2 d 1\n y c 1\n";
  // "row value" pairs without a set name, bounds as "type column [value]"
  auto s = fmt_test::load(fmt_test::write_temp(
      "noset.mps", head + "RHS\n c 4 d 1\nRANGES\n c 2\nBOUNDS\n UP x 3\n FR y\n MI BND x\nENDATA\n"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->get_row_info(0).get_right_border(), 4);
  EXPECT_EQ(s->get_row_info(0).get_left_border(), 2);
  EXPECT_EQ(s->get_row_info(1).get_left_border(), 1);
  EXPECT_EQ(s->get_upper_var_bound(0), 3);
  EXPECT_EQ(s->get_lower_var_bound(0), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(s->get_lower_var_bound(1), -std::numeric_limits<double>::infinity());

  const char* refused[] = {
      "BOUNDS\n UP BND nosuch 4\nENDATA\n",         // unknown column
      "BOUNDS\n XX BND x 4\nENDATA\n",              // unknown bound type
      "BOUNDS\n UP BND x\nENDATA\n",                // a bound without its value
      "RHS\n RHS c 4x\nENDATA\n",                   // not a number
      "SOS\n S1 SOS s1 1\nENDATA\n",                // not supported
      "RHS\n RHS c 4\n",                            // no ENDATA
  };
  for (const char* tail : refused) {
    SCOPED_TRACE(tail);
    EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("refused.mps", head + tail)));
  }
  {  // a row's second RHS replaces its first, a second range is skipped: each with its warning
    auto t = fmt_test::load(fmt_test::write_temp("rhs_twice.mps", head + "RHS\n RHS c 4\n RHS c 5\nENDATA\n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_row_info(0).get_right_border(), 5);
    t = fmt_test::load(fmt_test::write_temp("ranges_twice.mps", head + "RHS\n RHS c 4\nRANGES\n RNG c 1\n RNG c 2\nENDATA\n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_row_info(0).get_left_border(), 3);
  }
  {  // an RHS for a row that ROWS never named bounds nothing: the pair is skipped with its warning
    auto t = fmt_test::load(fmt_test::write_temp("rhs_row.mps", head + "RHS\n RHS nosuch 4 c 3\nENDATA\n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_row_info(0).get_right_border(), 0);  // the line's second pair is not read
  }
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("dup.mps", "NAME t\nROWS\n N obj\n L c\n L c\nCOLUMNS\n x c 1\nENDATA\n")));
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("twice.mps", "NAME t\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\n x c 2\nENDATA\n")));
  EXPECT_FALSE(fmt_test::load(fmt_test::write_temp("objtwice.mps", "NAME t\nROWS\n N obj\n L c\nCOLUMNS\n x obj 1 c 1\n x obj 2\nENDATA\n")));
  // a column split by another one still may not repeat a row
  EXPECT_FALSE(fmt_test::load(
      fmt_test::write_temp("split.mps", "NAME t\nROWS\n N obj\n L c\nCOLUMNS\n x c 1\n y c 1\n x c 2\nENDATA\n")));
}

}  // namespace

}  // namespace formats_test_readers
