// CDST's own DIMACS and solution-file readers, over texts handed to the framework's reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "sat/cdst/cdst_parser.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_frontend_parser_test {

namespace {

// Feeds DIMACS and solution texts to CDST's parser from memory and checks the verdict, the exact
// error text and the data left behind. Two helpers do the parsing: each fills a shared reader,
// runs one parse and copies the outcome into a plain result struct. The table tests then run a
// text per row through a helper and follow up with a few inputs whose stored values are compared
// in full. The solution vector's own size rules are tested directly, without a parser.
struct dimacs_result {
  bool ok = false;
  std::string error;
  std::vector<int> lits;
  uint64_t vars = 0;
  uint64_t clauses = 0;
};

// The text goes straight into the reader's data field, so the file name is only a label. Results
// are read from the reader after the inner scope has destroyed the parser, so they must outlive
// it.
dimacs_result read_dimacs_text(const std::string& text, uint8_t strictness) {
  auto reader = std::make_shared<zr::sat::cnf_parser>();
  reader->cnf_file_name = "inline.cnf";
  reader->cnf_data = text;
  reader->strictness = strictness;
  dimacs_result r;
  {
    cdst::Parser p(reader);
    r.ok = p.parse_dimacs();
  }
  r.error = reader->err_desc;
  // Storage can be null after a failed parse; the result then keeps its empty literal list and
  // zero counts.
  if (reader->storage) {
    r.lits.assign(reader->storage->get_input_lits().begin(), reader->storage->get_input_lits().end());
    r.vars = reader->storage->get_variable_count();
    r.clauses = reader->storage->get_clause_count();
  }
  EXPECT_TRUE(reader->cnf_data.empty());  // the parser releases the loaded text
  return r;
}

TEST(cdst_frontend_parser, dimacs_grammar_and_header_checks) {
  struct row {
    const char* text;
    uint8_t strictness;
    bool ok;
    const char* error;
  };
  // Strictness changes both what passes and which message appears. Two clauses under a header
  // declaring one fail at 1 as too many and at 0 as a count mismatch. Carriage returns, leading
  // blank lines and repeated spaces pass at 1 but fail at 3. In the overflow row the message holds
  // the value before the digit that breaks the int range: 214748364 * 10 + 8 is 2147483648, one
  // above the largest 32-bit int.
  const row rows[] = {
      {"c hello\np cnf 3 2\n1 -2 0\n2 3 0\n", 1, true, ""},
      // a header may declare more variables than the clauses use
      {"p cnf 9 2\n1 -2 0\n2 3 0\n", 1, true, ""},
      {"p cnf 3 1\n1 -2 0\n2 3 0\n", 1, false, "too many clauses (parsed = 2)"},
      {"p cnf 3 1\n1 -2 0\n2 3 0\n", 0, false,
       "wrong number of clauses: clauses from header(1) != received clause count(2)."},
      {"p cnf 3 2\n1 -2 0\n", 1, false, "clause missing"},
      {"p cnf 3 1\n4 0\n", 1, false, "literal <4> exceeds maximum variable <3>"},
      {"p cnf 3 1\n1 2147483648 0\n", 0, false, "{8} - literal too large (214748364)"},
      {"p cnf 3 1\n1 2", 1, false, "last clause without terminating '0'"},
      {"p cnf 2 1\n1 2 0\nc trailing", 1, true, ""},
      {"p cnf 2 1\n1 2 0c", 1, false, "unexpected end-of-file in comment"},
      {"p cnf 2 1\r\n1 2 0\r\n", 1, true, ""},
      {"p cnf 2 1\r\n1 2 0\n", 3, false, "expected new-line after 'p cnf 2 1'"},
      {"\n\np  cnf\n2\n1\n1 2 0\n", 1, true, ""},
      {"p  cnf 2 1\n1 2 0\n", 3, false, "expected 'c' after 'p '"},
      {"\np cnf 2 1\n1 2 0\n", 3, false, "expected <c> or <p>"},
      {"p inccnf\n1 2 0\na 1 0\n", 1, false, "expected 'c' after 'p '"},
      {"p cnf 2 1\n1 x 0\n", 1, false, "{x} - expected digit or '-'"},
      {"p cnf 2 1\n1 2 0\n%\n0\n", 1, false, "{%} - expected digit or '-'"},  // no trailer of old files
      {"p cnf 2 1\n1 -x 0\n", 1, false, "{x} - expected digit after '-'"},
      {"p cnf 2 1\n1 2a 0\n", 1, false, "expected white space after <2>. Symbol: <a>"},
      {"p cnf 2 1\na 1 0\n", 1, false, "expected not 'a'"},
      {"p cnf 99999999999 1\n", 1, false, "{9} - too large <<max-var>> in header"},
      {"", 1, false, ""},  // an empty file is not even loaded
      {"c only a comment", 1, false, "unexpected end-of-file in header comment"},
      {"p cnf 0 0\n", 1, true, ""},
  };
  for (const row& r : rows) {
    const dimacs_result got = read_dimacs_text(r.text, r.strictness);
    EXPECT_EQ(got.ok, r.ok) << r.text;
    // The message is compared only for rows that must fail, so an empty string there demands an
    // empty error, while in a passing row it is a mere filler.
    if (!r.ok) {
      EXPECT_EQ(got.error, r.error) << r.text;
    }
  }
  const dimacs_result first = read_dimacs_text("c hello\np cnf 3 2\n1 -2 0\n2 3 0\n", 1);
  // Clauses are stored flat, each closed by its 0, so two binary clauses give six entries.
  EXPECT_EQ(first.lits, (std::vector<int>{1, -2, 0, 2, 3, 0}));
  EXPECT_EQ(first.vars, 3u);
  EXPECT_EQ(first.clauses, 2u);
  // strictness 0 lets a literal raise the declared variable count
  const dimacs_result grown = read_dimacs_text("p cnf 3 1\n4 0\n", 0);
  EXPECT_TRUE(grown.ok);
  EXPECT_EQ(grown.vars, 4u);
}

struct solution_result {
  bool ok = false;
  std::string error;
  std::vector<signed char> values;
};

// Here max_var sizes the External before parsing, which decides the variables that can receive a
// value. The values are copied out whether or not the parse succeeded.
solution_result read_solution_text(const std::string& text, int max_var) {
  auto reader = std::make_shared<zr::sat::cnf_parser>();
  reader->solution_file_name = "inline.sol";
  reader->solution_data = text;
  solution_result r;
  cdst::Parser p(reader);
  cdst::External ext(std::make_shared<cdst::InternalState>());
  if (max_var > 0) ext.init(max_var);
  r.ok = p.parse_solution(ext);
  r.values = ext.solution_vector;
  r.error = reader->err_desc;
  return r;
}

// The solution vector's setter refuses an index at or past its end and stores nothing.
TEST(cdst_frontend_parser, solution_vector_bounds) {
  cdst::External ext(std::make_shared<cdst::InternalState>());
  // The argument is an entry count, not a highest variable: size 3 allows indices 0 to 2, so 2 is
  // stored and 3 is refused.
  ext.create_solution_vector(3);
  EXPECT_TRUE(ext.set_solution_value(2, -1));
  EXPECT_EQ(ext.get_solution_value(2), -1);
  EXPECT_FALSE(ext.set_solution_value(3, 1));
  EXPECT_EQ(ext.solution_vector, (std::vector<signed char>{0, 0, -1}));
  ext.create_solution_vector(5);  // growth keeps the values, new entries 0
  EXPECT_EQ(ext.solution_vector, (std::vector<signed char>{0, 0, -1, 0, 0}));
  ext.create_solution_vector(0);
  EXPECT_TRUE(ext.solution_vector.empty());
}

TEST(cdst_frontend_parser, solution_grammar) {
  struct row {
    const char* text;
    bool ok;
    const char* error;
  };
  // A 0 ends the reading of values, which is why the repeated 3 after it passes while "v 1 1 0"
  // fails. Without a 0, a line break calls for another 'v' line, yet end-of-file directly after a
  // literal is accepted. One space after 'v' is the separator and must be followed by a literal or
  // more white space, so "v \n" fails and "v  \n" passes.
  const row rows[] = {
      {"c x\ns SATISFIABLE\nv 1 -2 0\n", true, ""},
      {"s SATISFIABLE\nv 1 1 0\n", false, "variable <1> occurs twice"},
      {"s UNKNOWN\nv 1 0\n", false, ""},
      {"s UNSATISFIABLE\n", false, "expected 'v' at start-of-line"},
      {"\ns SATISFIABLE\nv 1 0\n", false, "expected 'c' or 's'"},
      {"s SATISFIABLE\nv 1 2\n", false, "expected 'v' at start-of-line"},
      {"s SATISFIABLE\nv 1 2", true, ""},
      {"s SATISFIABLE\nv 1\nv -2 0\nv 3 3 3\n", true, ""},
      {"s SATISFIABLE\nv \n", false, "{\\n} - expected digit or '-'"},
      {"s SATISFIABLE\nv  \n", true, ""},
      {"s SATISFIABLE\nv 1c\n", false, "unexpected comment"},
      {"s SATISFIABLE\nv1 0\n", false, "expected ' ' after 'v'"},
      {"s SATISFIABLE x\nv 1 0\n", false, "expected new line after 's SATISFIABLE'"},
      {"s SATISFIABLE", false, "expected new line after 's SATISFIABLE'"},
      {"c x", false, "unexpected end-of-file in comment"},
      {"c x\n", false, "missing 's' line"},
      {"", false, ""},  // an empty file is not even loaded
      {"s OPTIMUM_FOUND\nv -1 7 0\n", true, ""},  // 7 lies above max_var: dropped, not fatal
  };
  for (const row& r : rows) {
    // Every row runs with three variables, which is what puts 7 out of range.
    const solution_result got = read_solution_text(r.text, 3);
    EXPECT_EQ(got.ok, r.ok) << r.text;
    if (!r.ok) {
      EXPECT_EQ(got.error, r.error) << r.text;
    }
  }
  const solution_result a = read_solution_text("s SATISFIABLE\nv 1 -2 0\n", 3);
  // Entries are indexed by variable, with index 0 unused: 1 is true, -1 is false, and 0 marks
  // variable 3, which the text never mentions.
  EXPECT_EQ(a.values, (std::vector<signed char>{0, 1, -1, 0}));
  const solution_result b = read_solution_text("s OPTIMUM_FOUND\nv -1 7 0\n", 3);
  // The dropped 7 neither grows the vector nor disturbs the value of variable 1.
  EXPECT_EQ(b.values, (std::vector<signed char>{0, -1, 0, 0}));
}

}  // namespace

}  // namespace sat_cdst_frontend_parser_test
