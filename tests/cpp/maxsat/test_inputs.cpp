// Input of the MSAT family: the shared WCNF and OPB instances through both readers and as a
// storage, the own WCNF reader's and the OPB reader's accepted texts and refusals, and bad input
// ending with status 101.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "common/log_capture.hpp"
#include "common/test_files.hpp"
#include "core/log.hpp"
#include "maxsat/MaxSATFormula.hpp"
#include "maxsat/ParserPB.hpp"
#include "msat_util.hpp"

namespace {

using namespace msat_test;

class MaxsatInputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    factory = std::make_unique<msat_factory>();
    ASSERT_TRUE(factory->init(quiet_params()));
  }
  static void TearDownTestSuite() { factory.reset(); }
  void SetUp() override {
    factory->set_params({{"msat.univ_wcnf_parser_use", "true"}, {"msat.wbo_formula_type", "0"},
                         {"msat.msat_algorithm_type", "1"}, {"msat.pb_encoding", "1"}});
  }
  static std::unique_ptr<msat_factory> factory;
};
std::unique_ptr<msat_factory> MaxsatInputs::factory;

struct answer {
  std::string file;
  std::string kind;
  std::string value;
};

std::vector<answer> answers(const std::string& prefix) {
  std::ifstream in(test_files::data_dir() + "/answers.csv");
  std::vector<answer> out;
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream ss(line);
    answer a;
    std::getline(ss, a.file, ',');
    std::getline(ss, a.kind, ',');
    std::getline(ss, a.value, ',');
    while (!a.value.empty() && std::isspace(static_cast<unsigned char>(a.value.back()))) a.value.pop_back();
    if (a.file.rfind(prefix, 0) == 0) out.push_back(a);
  }
  return out;
}

// Reads a DIMACS WCNF file (both formats) into an instance for checking witnesses.
instance read_wcnf(const std::string& path) {
  std::string text;
  EXPECT_TRUE(test_files::read_text(path, text));
  std::stringstream ss(text);
  instance in;
  std::string tok;
  uint64_t top = UINT64_MAX;
  std::string line;
  while (std::getline(ss, line)) {
    if (line.empty() || line[0] == 'c') continue;
    std::stringstream ls(line);
    if (line[0] == 'p') {
      std::string p, w;
      uint64_t n, m;
      ls >> p >> w >> n >> m;
      if (!(ls >> top)) top = UINT64_MAX;
      continue;
    }
    ls >> tok;
    const bool hard = tok == "h" || std::stoull(tok) >= top;
    const uint64_t w = tok == "h" ? 0 : std::stoull(tok);
    Clause c;
    int l;
    while (ls >> l && l != 0) {
      c.push_back(l);
      in.vars = std::max(in.vars, std::abs(l));
    }
    if (hard) in.hard.push_back(c);
    else {
      in.soft.push_back(c);
      in.weights.push_back(w);
    }
  }
  return in;
}

TEST_F(MaxsatInputs, SharedWcnfInstancesByBothReadersAndAsStorage) {
  for (const answer& a : answers("maxsat/")) {
    const std::string path = test_files::data_dir() + "/" + a.file;
    const instance in = read_wcnf(path);
    const int64_t opt = std::stoll(a.value);
    for (const char* reader : {"true", "false"}) {
      factory->set_params({{"msat.univ_wcnf_parser_use", reader}});
      const run_result r = run_msat(nullptr, path);
      ASSERT_EQ(r.status, 30) << a.file << " own reader " << reader;
      EXPECT_EQ(r.optimum, opt) << a.file;
      EXPECT_EQ(witness_cost(in, r.values), opt) << a.file;
    }
    const run_result s = run_msat(to_storage(in));
    ASSERT_EQ(s.status, 30) << a.file << " storage";
    EXPECT_EQ(s.optimum, opt) << a.file;
  }
}

}  // namespace

namespace {

std::string write_temp(const std::string& name, const std::string& text) {
  const std::string path = (test_files::temp_dir("msat_inputs") / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Brute force over a small OPB instance: constraints as (terms, op, rhs), terms (coef, literal).
struct pb_term {
  int64_t coef;
  int lit;
};
struct pb_row {
  std::vector<pb_term> terms;
  std::string op;
  int64_t rhs;
};
struct pb_instance {
  int vars = 0;
  std::vector<pb_term> objective;
  std::vector<pb_row> rows;
};

int64_t pb_sum(const std::vector<pb_term>& terms, const std::function<bool(int)>& value) {
  int64_t s = 0;
  for (const pb_term& t : terms)
    if (value(t.lit)) s += t.coef;
  return s;
}

bool pb_feasible(const pb_instance& in, const std::function<bool(int)>& value) {
  for (const pb_row& r : in.rows) {
    const int64_t s = pb_sum(r.terms, value);
    if ((r.op == ">=" && s < r.rhs) || (r.op == "<=" && s > r.rhs) || (r.op == "=" && s != r.rhs)) return false;
  }
  return true;
}

// Optimum, or nullopt when infeasible.
std::optional<int64_t> pb_brute(const pb_instance& in) {
  std::optional<int64_t> best;
  for (uint32_t bits = 0; bits < (1u << in.vars); ++bits) {
    auto value = [&](int l) { return (((bits >> (std::abs(l) - 1)) & 1) != 0) == (l > 0); };
    if (!pb_feasible(in, value)) continue;
    const int64_t c = pb_sum(in.objective, value);
    if (!best || c < *best) best = c;
  }
  return best;
}

// A run's answer against the brute-force optimum: its status, and a model over every variable that
// keeps every row and has the optimum's cost.
void expect_brute_answer(const run_result& r, const pb_instance& in, const std::optional<int64_t>& opt,
                         const std::string& where) {
  if (!opt) {
    ASSERT_EQ(r.status, 20) << where;
    return;
  }
  ASSERT_EQ(r.status, 30) << where;
  ASSERT_EQ(r.optimum, *opt) << where;
  ASSERT_GE(r.values.size(), static_cast<size_t>(in.vars)) << where;
  auto value = [&](int l) { return (r.values[static_cast<size_t>(std::abs(l) - 1)] > 0) == (l > 0); };
  ASSERT_TRUE(pb_feasible(in, value)) << where;
  ASSERT_EQ(pb_sum(in.objective, value), *opt) << where;
}

std::string pb_terms_text(const std::vector<pb_term>& terms) {
  std::string t;
  for (const pb_term& x : terms)
    t += (x.coef >= 0 ? " +" : " ") + std::to_string(x.coef) + (x.lit > 0 ? " x" : " ~x") + std::to_string(std::abs(x.lit));
  return t;
}

std::string to_opb(const pb_instance& in) {
  std::string t = "* #variable= " + std::to_string(in.vars) + " #constraint= " + std::to_string(in.rows.size()) + "\n";
  if (!in.objective.empty()) t += "min:" + pb_terms_text(in.objective) + " ;\n";
  for (const pb_row& r : in.rows) t += pb_terms_text(r.terms).substr(1) + " " + r.op + " " + std::to_string(r.rhs) + " ;\n";
  return t;
}

// Reads the OPB texts of these tests; variables are renumbered by first appearance, as the
// reader numbers them in the witness.
pb_instance parse_opb(const std::string& text) {
  std::stringstream ss(text);
  std::string line;
  pb_instance in;
  std::map<std::string, int> index;
  while (std::getline(ss, line)) {
    if (line.empty() || line[0] == '*') continue;
    std::stringstream ls(line);
    std::vector<pb_term> terms;
    std::string tok;
    const bool objective = line.rfind("min:", 0) == 0;
    if (objective) ls >> tok;
    pb_row row;
    while (ls >> tok && tok != ";") {
      if (tok == ">=" || tok == "<=" || tok == "=") {
        row.op = tok;
        ls >> row.rhs;
        continue;
      }
      std::string var;
      ls >> var;
      const bool negated = var[0] == '~';
      if (negated) var.erase(0, 1);
      auto it = index.emplace(var, static_cast<int>(index.size()) + 1).first;
      terms.push_back({std::stoll(tok), negated ? -it->second : it->second});
    }
    if (objective) in.objective = terms;
    else {
      row.terms = terms;
      in.rows.push_back(row);
    }
  }
  in.vars = static_cast<int>(index.size());
  return in;
}

}  // namespace

TEST_F(MaxsatInputs, SharedOpbInstancesGiveTheirAnswers) {
  factory->set_params({{"msat.wbo_formula_type", "1"}});
  // enigma, p0282 and stein45 take seconds to minutes once encoded: the benchmark runs them
  for (const answer& a : answers("opb/")) {
    if (a.file.find("enigma") != std::string::npos || a.file.find("p0282") != std::string::npos ||
        a.file.find("stein45") != std::string::npos)
      continue;
    const std::string path = test_files::data_dir() + "/" + a.file;
    const run_result r = run_msat(nullptr, path);
    if (a.value == "UNSAT") {
      EXPECT_EQ(r.status, 20) << a.file;
      continue;
    }
    ASSERT_EQ(r.status, 30) << a.file;
    EXPECT_EQ(r.optimum, std::stoll(a.value)) << a.file;
    // the model against the file itself; the witness numbers variables by first appearance
    std::string text;
    ASSERT_TRUE(test_files::read_text(path, text));
    const pb_instance in = parse_opb(text);
    ASSERT_EQ(r.values.size(), static_cast<size_t>(in.vars)) << a.file;
    auto value = [&](int l) { return (r.values[static_cast<size_t>(std::abs(l) - 1)] > 0) == (l > 0); };
    EXPECT_TRUE(pb_feasible(in, value)) << a.file;
    EXPECT_EQ(pb_sum(in.objective, value), r.optimum) << a.file;
  }
}

// Small OPB files of one weighted row, by WBO under the stratification each once failed with. Cores
// as the unit gives them held soft clauses no refutation needed (one unit the row alone refutes came
// with four others); each was split and relaxed, the exactly-one rows over them made every later
// call harder, and the search never proved its optimum: 10 at the limit, on the 12 and 10 variables
// at a cost above it. The last two also need the probes' least time: calls of microseconds left
// none. Oracle: the answers table (enumeration); the model against the file.
TEST_F(MaxsatInputs, WboProvesSmallOneRowOpbFiles) {
  const std::pair<const char*, const char*> rows[] = {// file, msat.wbo_weight_strategy
                                                      {"opb/equation-9-vars.opb", "2"},
                                                      {"opb/row-12-vars.opb", "0"},
                                                      {"opb/equation-7-vars.opb", "0"},
                                                      {"opb/equation-10-vars.opb", "0"}};
  std::map<std::string, std::string> known;
  for (const answer& a : answers("opb/")) known[a.file] = a.value;
  for (const auto& [file, strategy] : rows) {
    factory->set_params({{"msat.wbo_formula_type", "1"}, {"msat.msat_algorithm_type", "0"},
                         {"msat.wbo_weight_strategy", strategy}, {"msat.global_time_limit", "5"}});
    const std::string path = test_files::data_dir() + "/" + file;
    const run_result r = run_msat(nullptr, path);
    EXPECT_EQ(r.status, 30) << file;
    EXPECT_EQ(r.optimum, std::stoll(known.at(file))) << file;
    std::string text;
    EXPECT_TRUE(test_files::read_text(path, text)) << file;
    const pb_instance in = parse_opb(text);
    EXPECT_EQ(r.values.size(), static_cast<size_t>(in.vars)) << file;
    if (r.status != 30 || r.values.size() != static_cast<size_t>(in.vars)) continue;  // the other rows still run
    auto value = [&](int l) { return (r.values[static_cast<size_t>(std::abs(l) - 1)] > 0) == (l > 0); };
    EXPECT_TRUE(pb_feasible(in, value)) << file;
    EXPECT_EQ(pb_sum(in.objective, value), r.optimum) << file;
  }
  factory->set_params({{"msat.msat_algorithm_type", "1"}, {"msat.wbo_weight_strategy", "2"},
                       {"msat.global_time_limit", "18005.0"}, {"msat.wbo_formula_type", "0"}});
}

// Random small OPB instances (negated literals, negative coefficients, all three relations,
// objectives with a constant part after normalisation) against brute force, per algorithm, with
// and without preprocessing.
TEST_F(MaxsatInputs, RandomOpbInstancesAgainstBruteForce) {
  std::mt19937 rng(7);
  const char* algorithms[] = {"1", "0", "2", "5", "6"};
  for (int round = 0; round < 150; ++round) {
    pb_instance in;
    in.vars = 1 + static_cast<int>(rng() % 7);
    auto term = [&]() {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
      return pb_term{static_cast<int64_t>(rng() % 11) - 5, rng() % 3 == 0 ? -v : v};
    };
    const int nobj = 1 + static_cast<int>(rng() % 5);
    for (int i = 0; i < nobj; ++i) in.objective.push_back(term());
    const int nrows = static_cast<int>(rng() % 4);
    for (int i = 0; i < nrows; ++i) {
      pb_row r;
      const int len = 1 + static_cast<int>(rng() % 4);
      for (int j = 0; j < len; ++j) r.terms.push_back(term());
      const char* ops[] = {">=", "<=", "="};
      r.op = ops[rng() % 3];
      r.rhs = static_cast<int64_t>(rng() % 9) - 3;
      in.rows.push_back(r);
    }
    const std::string text = to_opb(in);
    in = parse_opb(text);
    const std::optional<int64_t> opt = pb_brute(in);
    const std::string path = write_temp("random.opb", text);
    const char* algorithm = algorithms[round % 5];
    const char* preprocess = round / 5 % 2 ? "true" : "false";
    factory->set_params({{"msat.wbo_formula_type", "1"}, {"msat.msat_algorithm_type", algorithm},
                         {"msat.pb_encoding", std::to_string(round % 3)}, {"msat.preprocess_use", preprocess}});
    const run_result r = run_msat(nullptr, path);
    expect_brute_answer(r, in, opt, std::string("algorithm ") + algorithm + " preprocess " + preprocess + "\n" + text);
    if (HasFatalFailure()) return;
  }
  factory->set_params({{"msat.msat_algorithm_type", "1"}, {"msat.pb_encoding", "1"}, {"msat.preprocess_use", "false"}});
}

// Random OPB instances whose long rows with large coefficients pass the clause budget of a hard
// row's totalizer and are encoded by the adder (an equation by one adder with fixed sum bits),
// next to short rows that keep the totalizer, against brute force: each row's encoding exact
// whatever the row before it chose.
TEST_F(MaxsatInputs, LongOpbRowsAgainstBruteForce) {
  std::mt19937 rng(11);
  const char* algorithms[] = {"1", "5", "2"};
  for (int round = 0; round < 48; ++round) {
    pb_instance in;
    in.vars = 8 + static_cast<int>(rng() % 5);
    auto lit = [&]() {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
      return rng() % 3 == 0 ? -v : v;
    };
    for (int v = 1; v <= in.vars; ++v) in.objective.push_back({1 + static_cast<int64_t>(rng() % 3), lit()});
    const int nrows = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < nrows; ++i) {
      pb_row r;
      const bool long_row = i != 1;
      const int len = long_row ? 6 + static_cast<int>(rng() % 6) : 2;
      const int64_t span = long_row ? 200 : 4;
      int64_t positive = 0;
      for (int j = 0; j < len; ++j) {
        const int64_t c = static_cast<int64_t>(rng() % static_cast<uint32_t>(2 * span + 1)) - span;
        r.terms.push_back({c, lit()});
        positive += std::max<int64_t>(c, 0);
      }
      const char* ops[] = {">=", "<=", "="};
      // the first row (an inequality or an equation) bounds what the objective drives up, so its
      // bound is met exactly or nearly
      r.op = i == 0 ? (round % 2 ? "=" : "<=") : ops[rng() % 3];
      r.rhs = r.op == std::string("=") && i != 0 ? r.terms[0].coef : positive / 2 - static_cast<int64_t>(rng() % 50);
      in.rows.push_back(r);
    }
    for (const pb_term& t : in.rows[0].terms) in.objective.push_back({-10 * t.coef, t.lit});
    const std::string text = to_opb(in);
    in = parse_opb(text);
    const std::optional<int64_t> opt = pb_brute(in);
    const char* algorithm = algorithms[round % 3];
    factory->set_params({{"msat.wbo_formula_type", "1"}, {"msat.msat_algorithm_type", algorithm}});
    const run_result r = run_msat(nullptr, write_temp("long.opb", text));
    expect_brute_answer(r, in, opt, std::string("algorithm ") + algorithm + "\n" + text);
    if (HasFatalFailure()) return;
  }
  factory->set_params({{"msat.msat_algorithm_type", "1"}});
}

// Texts both WCNF readers accept, with their optimum.
TEST_F(MaxsatInputs, WcnfTextsBothReadersAccept) {
  struct accepted {
    const char* text;
    int64_t optimum;
    size_t values;
  };
  const accepted cases[] = {
      {"p wcnf 5 2 10\n10 1 0\n3 -1 0\n", 3, 5},            // more variables declared than used
      {"p cnf 5 2\n1 -3 0\n2 3 0\n", 0, 5},
      {"h 1 2 0\n4 -1 0\n5 -2 0\n", 4, 2},                   // new format
      {"c comment\np wcnf 2 3 9\n9 -1 -2 0\n2 1 0\n2 2 0\n", 2, 2},
      {"h 1 0\n0 -1 0\n", 0, 1},                             // weight 0 is dropped
      {"3 1 0\n5 -1 0\n", 3, 1},                             // no hard clause: solved, not refused
      // a blank after the clause count is no top: taken for a top of 0 it made both units hard (20);
      // of x1's two values false pays 3, true 4
      {"p wcnf 1 2 \n3 1 0\n4 -1 0\n", 3, 1},
      // a last line of blanks holds no clause, with its line feed or without
      {"p wcnf 1 2\n5 1 0\n3 -1 0\n   \n", 3, 1},
      {"p wcnf 1 2\n5 1 0\n3 -1 0\n \t ", 3, 1},
      {"p cnf 1 1\n1 0\n   \n", 0, 1},
  };
  for (const accepted& c : cases) {
    const std::string path = write_temp("ok.wcnf", c.text);
    for (const char* universal : {"true", "false"}) {
      factory->set_params({{"msat.univ_wcnf_parser_use", universal}});
      const run_result r = run_msat(nullptr, path);
      ASSERT_EQ(r.status, 30) << c.text << universal;
      EXPECT_EQ(r.optimum, c.optimum) << c.text << universal;
      EXPECT_EQ(r.values.size(), c.values) << c.text << universal;
    }
  }
}

// Bad input of either reader ends with 101, never a solution, a crash or a hang.
TEST_F(MaxsatInputs, MalformedInputGivesError) {
  struct bad {
    const char* text;
    bool opb;
    bool own_reader_only;
  };
  const bad cases[] = {
      {"p wcnf 2 1 10\n5 1 x 0\n", false, false},
      {"p wcnf 2 1 10\n5 1 2\x01 0\n", false, false},
      {"p wcnf 2 1 10\n99999999999999999999999 1 0\n", false, false},
      {"p wcnf 2 2\n9223372036854775807 1 0\n9223372036854775807 -1 0\n", false, false},  // soft sum overflows
      {"p wcnf 2000000000 1 10\n3 2000000000 0\n", false, false},                          // memory beyond the input
      {"", false, false},
      {"p wcnf 2 1 10\n5 1 ?", false, true},
      {"hh 1 0\n3 -1 0\n", false, false},                 // h glued to more text
      // which clauses are hard is unknown (the universal reader takes every clause as soft)
      {"p wcnf 1 2 nan\n3 1 0\n4 -1 0\n", false, true},
      {"p wcnf 1 2 0\n3 1 0\n4 -1 0\n", false, true},
      {"p wcnf 1 2 -3\n3 1 0\n4 -1 0\n", false, true},
      // a top glued to text: read up to the x it is 0, no positive top
      {"p wcnf 1 2 0x8\n5 1 0\n3 -1 0\n", false, true},
      // read up to its comma the top is 8 and both clauses hard (20); as 8.5, or as no top, the
      // weight-8 clause stays soft (30 at 8)
      {"p wcnf 1 2 8,5\n8 1 0\n9 -1 0\n", false, true},
      {"p cnf -1 -1\n1 0\n", false, false},
      // a second clause on a weighted line, here an empty one: two clauses against the header's one
      {"p wcnf 2 1\n5 1 0 2 0\n", false, true},
      // no 0: the line may be cut short (the universal reader takes the line as the clause)
      {"p wcnf 1 1\n5 1\n", false, true},
      {"5 1 0\n5\n", false, true},
      {"h 1\n3 -1 0\n", false, false},
      // a line opened by blanks is a weighted line, also where an h follows them or a line of
      // blanks comes before it: its weight fails, the hard clause would be lost (one clause short
      // of the header's count)
      {"p wcnf 1 2\n5 1 0\n  h -1 0\n", false, true},
      {"p wcnf 1 2\n5 1 0\n   \nh -1 0\n", false, true},
      // fewer variables declared than used fail; the own reader takes the header's clause count
      // as the file's: a clause of weight 0 is read but not received
      {"p cnf 2 2\n1 -3 0\n2 3 0\n", false, false},
      {"p wcnf 2 2 9\n9 1 -3 0\n2 3 0\n", false, false},
      {"p wcnf 1 2\nh 1 0\n0 -1 0\n", false, true},
      {"c only\n", false, false},  // no clause at all
      {"p cnf 0 0\n", false, false},
      {"min: +1 x1 x2 ;\n", true, false},            // product
      {"min: +1 x1 ;\n+1 x1 +x2 >= 1 ;\n", true, false},  // missing coefficient
      {"min: +1 x1 ;\n+99999999999999999999 x1 >= 1 ;\n", true, false},
      // sums that leave 64 bits: read as written, the row would hold for every assignment
      {"min: -1 x1 -1 x2 -1 x3 ;\n+7000000000000000000 x1 +7000000000000000000 x2 +7000000000000000000 x3 <= "
       "7000000000000000000 ;\n",
       true, false},
      {"min: -1 x2 ;\n+9000000000000000000 x1 -9000000000000000000 x2 >= 9000000000000000000 ;\n", true, false},
      {"min: +1 x1 ;\n+1 x1 +1 x2\n", true, false},  // no relation
      {"max: +1 x1 ;\n", true, false},
      {"min: +1 x1 ;\n+1 x1 => 1 ;\n", true, false},
      {"min: +1 x1 ;\n+1 x1 >= ;\n", true, false},   // no right-hand side
      {"min: +5000000000000000000 x1 +5000000000000000000 x2 ;\n", true, false},
      {"min: +1 x ;\n+1 x >= 1.5 ;\n", true, false},         // text after the right-hand side
      {"min: +1 x ;\n+1 x >= 1 ; +1 y >= 1 ;\n", true, false},
      {"min: +1 x ; +1 y\n", true, false},
  };
  for (const bad& c : cases) {
    const std::string path = write_temp(c.opb ? "bad.opb" : "bad.wcnf", c.text);
    for (const char* universal : {"false", "true"}) {
      if (c.own_reader_only && std::string(universal) == "true") continue;
      factory->set_params({{"msat.univ_wcnf_parser_use", universal}, {"msat.wbo_formula_type", c.opb ? "1" : "0"}});
      const run_result r = run_msat(nullptr, path);
      EXPECT_EQ(r.status, 101) << c.text << " universal " << universal;
      if (c.opb) break;
    }
  }
  factory->set_params({{"msat.wbo_formula_type", "0"}});
  EXPECT_EQ(run_msat(nullptr, test_files::data_dir() + "/maxsat/no-such-file.wcnf").status, 101);
}

// Unit soft clauses of weight 1 written more than once are one soft clause of their summed weight
// in the searched formula, which is therefore weighted, for every algorithm but MSU3 and
// PartMSU3: these count falsified soft clauses and keep each copy as a clause of weight 1 (they
// refused the input as weighted). Every algorithm finds the optimum. (The summed clause taken for
// unweighted, the triple x1 is one falsified clause against two: MSU3, PartMSU3 and OLL answered
// 3, and LinearSU ran out of memory on the pair.) The same with the preprocessor in front, which
// sums a clause written twice, a unit or not (MSU3 and PartMSU3 refused its result as weighted);
// (x1 x1) beside x1 of weight 2 and -x1 is kept apart, and the units net to 1.
TEST_F(MaxsatInputs, RepeatedSoftClausesAreAnsweredByEveryAlgorithm) {
  instance pair;  // one hard clause, x1 twice and x2 once: optimum 1
  pair.vars = 2;
  pair.hard = {{-1, -2}};
  pair.soft = {{1}, {1}, {2}};
  pair.weights = {1, 1, 1};
  instance triple;  // x1 three times against x2 and x3: optimum 2
  triple.vars = 3;
  triple.hard = {{-1, -2}, {-1, -3}};
  triple.soft = {{1}, {1}, {1}, {2}, {3}};
  triple.weights = {1, 1, 1, 1, 1};
  instance twice;  // (-x1 x3) twice: optimum 0
  twice.vars = 4;
  twice.hard = {{-4, -2, -3}, {-1, 3, -4}, {1, 4, -2}, {-2, 4, 1}, {-1, 2, -3}};
  twice.soft = {{-1, 3}, {-1, 3}, {4}, {-3, -1}, {2, 1}};
  twice.weights = {1, 1, 1, 1, 1};
  instance apart;  // x1 of weight 2, -x1, (x1 x1), -x2 of weight 2, x2: optimum 2
  apart.vars = 2;
  apart.soft = {{1}, {-2}, {-1}, {1, 1}, {2}};
  apart.weights = {2, 2, 1, 1, 1};
  const std::pair<const instance*, int64_t> cases[] = {
      {&pair, 1}, {&triple, 2}, {&twice, 0}, {&apart, 2}};
  for (const auto& [in, known] : cases) {
    const int64_t opt = brute_force(*in);
    ASSERT_EQ(opt, known);
    const std::string path = write_temp("repeated.wcnf", to_wcnf(*in, true));
    for (const char* techniques : {"", "[u]", "[v]"}) {
      factory->set_params({{"msat.preprocess_use", *techniques ? "true" : "false"},
                           {"msat.preprocess_techniques", *techniques ? techniques : "[u]#[uvsrgVGc]"}});
      for (int algorithm = 0; algorithm <= 6; ++algorithm) {
        factory->set_params({{"msat.msat_algorithm_type", std::to_string(algorithm)}});
        const run_result r = run_msat(nullptr, path);
        const std::string where = to_wcnf(*in, true) + "algorithm " + std::to_string(algorithm) + " preprocessed " + techniques;
        ASSERT_EQ(r.status, 30) << where;
        EXPECT_EQ(r.optimum, opt) << where;
        EXPECT_EQ(witness_cost(*in, r.values), opt) << where;
      }
    }
  }
  factory->set_params({{"msat.preprocess_use", "false"}, {"msat.preprocess_techniques", "[u]#[uvsrgVGc]"}});
}

TEST_F(MaxsatInputs, OpbNegationOffsetAndWitness) {
  struct opb_case {
    const char* text;
    int status;
    int64_t optimum;
    std::vector<int> values;
  };
  const opb_case cases[] = {
      {"min: +2 x1 +3 ~x2 ;\n+1 ~x1 >= 1 ;\n-1 x2 >= 0 ;\n", 30, 3, {-1, -2}},
      {"min: -2 x1 +1 x2 ;\n", 30, -2, {1, -2}},
      {"min: +1 x1 ;\n+1 x1 >= 2 ;\n", 20, 0, {}},
      {"* no objective\n+1 x1 +1 x2 = 1 ;\n+1 x1 = 1 ;\n", 30, 0, {1, -2}},  // nothing to minimise: optimal
      {"min:\n+1 b +1 a ;\n+1 a >= 1\n+1 b -1 a >= 0", 30, 2, {1, 2}},  // names by first appearance
      {"min:+2 x1 ;\n+1 x1 >= 1 ;\n", 30, 2, {1}},                         // a term glued to min:
      {"min: +5000000000000000000 x1 +1 x2 ;\n+5000000000000000000 x1 -1 x2 >= 1 ;\n", 30, 5000000000000000000, {1, -2}},
  };
  factory->set_params({{"msat.wbo_formula_type", "1"}});
  for (const opb_case& c : cases) {
    const run_result r = run_msat(nullptr, write_temp("case.opb", c.text));
    ASSERT_EQ(r.status, c.status) << c.text;
    if (c.status == 20) continue;
    EXPECT_EQ(r.optimum, c.optimum) << c.text;
    EXPECT_EQ(r.values, c.values) << c.text;
  }
  // storage input is WCNF: asking for OPB on a storage is refused
  instance in;
  in.vars = 1;
  in.soft = {{1}};
  in.weights = {1};
  EXPECT_EQ(run_msat(to_storage(in)).status, 101);
  factory->set_params({{"msat.wbo_formula_type", "0"}});
}

// With incremental resolution CBLIN keeps the encodings of coarser resolutions in its unit; their
// bounds must not cut the optimum. x1 false pays 19 + 9 (1 at resolution 10), x1 true 10 + 10
// (2 at resolution 10): a first model with x1 false must not exclude x1 true.
TEST_F(MaxsatInputs, IncrementalResolutionKeepsTheOptimum) {
  instance in;
  in.vars = 5;
  in.hard = {{1, 2}, {1, 3}, {-1, 4}, {-1, 5}};
  in.soft = {{-2}, {-3}, {-4}, {-5}};
  in.weights = {19, 9, 10, 10};
  const int64_t opt = brute_force(in);
  for (const char* cdst : {"true", "false"}) {
    for (const char* strategy : {"0", "1", "2"}) {
      factory->set_params({{"msat.core_g_inc_var_resolut", "true"}, {"msat.core_g_reinit_solver", "false"},
                           {"msat.use_c_solver", cdst}, {"msat.core_g_linear_strategy", strategy}});
      const run_result r = run_msat(to_storage(in));
      const std::string where = std::string("cdst ") + cdst + " strategy " + strategy;
      ASSERT_EQ(r.status, 30) << where;
      EXPECT_EQ(r.optimum, opt) << where;
      EXPECT_EQ(witness_cost(in, r.values), opt) << where;
    }
  }
  factory->set_params({{"msat.core_g_inc_var_resolut", "false"}, {"msat.core_g_reinit_solver", "true"},
                       {"msat.use_c_solver", "true"}, {"msat.core_g_linear_strategy", "2"}});
}

// With reconstruction CBLIN costs a model on the input clauses, where it can cost less than the
// preprocessed objective says (a label set true on a clause the input model keeps): the gap that
// tightens the first bound of a resolution then lies below the best model's own reduced cost, and
// checking the new bound with the best model's values assumed was unsatisfiable. The linear search
// ended with an error and the run with 10 and a model far from the optimum (cost 1,000,000 on the
// first formula, optimum 100).
TEST_F(MaxsatInputs, ReconstructedCostsKeepTheLinearSearchToTheOptimum) {
  struct reconstructed_case {
    const char* techniques;
    const char* cdst;
    instance in;
  };
  const reconstructed_case cases[] = {
      {"[ue]", "true",
       {4,
        {{-3, 1, -2}, {-2, -4, -1}, {-2, -3, -4}, {1, 2, 4}, {-1, -4, -2}},
        {{2}, {-3, -4}, {-2}, {-2, 1}, {2, -4}, {1, 2}, {4, -3}, {-3, 4}, {4, 1}},
        {100, 1, 1000000, 100, 100, 1000, 1000000, 1000, 100}}},
      {"[s]", "false",
       {10,
        {{2, 8, -3}, {-2, 1, -3}, {10, 7, -1}, {-9, -1, -8}, {8, 10, 2}, {6, 5, -10}, {1, 6, 10}, {-2, 7, 5},
         {1, -8, -10}, {7, 1, 9}, {-10, 5, 6}, {-4, 3, -1}},
        {{4}, {7, 8}, {7, -4}, {9}, {2}, {4}, {5}, {-9}, {-10, -6}, {5}, {2}, {-10}, {5, -1}, {1}},
        {100, 1000, 100, 3, 2, 7, 1000, 2, 100, 1000, 2, 1000000, 1000, 1000}}},
      {"[c]", "false",
       {9,
        {{-5, 9, -2}, {-6, 8, -9}, {7, 8, 2}, {5, -4, 8}, {-4, 5, 3}, {4, -1, 7}, {9, -6, 2}, {-3, 8, 4}},
        {{2, 6}, {-8}, {-3, -9}, {6, 8}, {2}, {6}, {-5, -6}, {-4, 6}, {1, 6}, {3, 7},
         {-9}, {2, 3}, {6}, {9}, {-1, 8}, {-6, 8}, {-2, 9}, {7, -4}, {-4}, {1}},
        {3, 3, 1000000, 100, 1, 1000000, 100, 3, 2, 1000000, 1000000, 100, 100, 1, 100, 2, 7, 1, 1000000, 7}}},
      {"[b]", "false",
       {8,
        {{-1, -7, -4}},
        {{-5, 4}, {4}, {-7}, {-3, -5}, {3, -6}, {-8, 3}, {2}, {-4}, {-4, -8}, {3}, {5, 6}},
        {7, 7, 2, 3, 3, 2, 7, 2, 2, 1, 1000}}},
  };
  for (const reconstructed_case& c : cases) {
    factory->set_params({{"msat.preprocess_use", "true"}, {"msat.preprocess_reconstruct", "true"},
                         {"msat.preprocess_techniques", c.techniques}, {"msat.use_c_solver", c.cdst}});
    const int64_t opt = brute_force(c.in);
    const run_result r = run_msat(to_storage(c.in));
    const std::string where = to_wcnf(c.in, true) + "techniques " + c.techniques + " cdst " + c.cdst;
    ASSERT_EQ(r.status, 30) << where;
    EXPECT_EQ(r.optimum, opt) << where;
    EXPECT_EQ(witness_cost(c.in, r.values), opt) << where;
  }
  factory->set_params({{"msat.preprocess_use", "false"}, {"msat.preprocess_reconstruct", "false"},
                       {"msat.preprocess_techniques", "[u]#[uvsrgVGc]"}, {"msat.use_c_solver", "true"}});
}

// OLL, OLL_ITER and MSU3 take the totalizer only: another cardinality encoding ends the run
// before any SAT call. OLL's line names MSU3 and its run answers 0 (no answer); OLL_ITER and
// MSU3 refuse with 101 (MSU3's line names PartMSU3).
TEST_F(MaxsatInputs, CardinalityEncodingOtherThanTheTotalizerIsRefused) {
  struct refusal {
    int algorithm;
    int status;
    const char* line;
  };
  const refusal cases[] = {
      {5, 0, "Error: Currently algorithm MSU3 with iterative encoding only supports the totalizer encoding (%d)"},
      {6, 101, "Error: Currently algorithm OLL with iterative encoding only supports the totalizer encoding (%d)."},
      {3, 101, "Error: Currently iterative encoding in PartMSU3 only supports the Totalizer encoding (%d)."},
  };
  instance in;
  in.vars = 2;
  in.hard = {{1, 2}};
  in.soft = {{1}, {-2}};
  in.weights = {1, 1};
  for (const refusal& c : cases) {
    for (int encoding : {0, 2}) {
      factory->set_params({{"msat.msat_algorithm_type", std::to_string(c.algorithm)},
                           {"msat.cardinality_encoding", std::to_string(encoding)}});
      test_log::warnings logged;
      const run_result r = run_msat(to_storage(in));
      std::string line = c.line;
      line.replace(line.find("%d"), 2, std::to_string(encoding));
      const std::string where = "algorithm " + std::to_string(c.algorithm) + " encoding " + std::to_string(encoding);
      EXPECT_EQ(r.status, c.status) << where;
      ASSERT_FALSE(logged.errors.empty()) << where;
      EXPECT_EQ(logged.errors.front(), line) << where;
    }
  }
  factory->set_params({{"msat.cardinality_encoding", "1"}});
}

// An objective term of coefficient 0 costs nothing: every algorithm answers as without it
// (x1 true, objective -1), with and without preprocessing. Kept as a soft clause, it made the
// input weighted for MSU3 and PartMSU3, and OLL looped on it.
TEST_F(MaxsatInputs, OpbZeroCoefficientTerm) {
  const std::string path = write_temp("zero.opb", "min: -1 x1 +0 x2 ;\n+1 x1 +1 x2 >= 1 ;\n");
  for (int algorithm = 0; algorithm <= 6; ++algorithm) {
    for (const char* preprocess : {"false", "true"}) {
      factory->set_params({{"msat.wbo_formula_type", "1"}, {"msat.msat_algorithm_type", std::to_string(algorithm)},
                           {"msat.preprocess_use", preprocess}});
      const run_result r = run_msat(nullptr, path);
      const std::string where = "algorithm " + std::to_string(algorithm) + " preprocess " + preprocess;
      ASSERT_EQ(r.status, 30) << where;
      EXPECT_EQ(r.optimum, -1) << where;
      ASSERT_FALSE(r.values.empty()) << where;
      EXPECT_EQ(r.values[0], 1) << where;
    }
  }
  factory->set_params({{"msat.wbo_formula_type", "0"}, {"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "false"}});
}

// Weights near the top, empty clauses and fractional weights through both readers, every
// algorithm, with and without preprocessing. An empty soft clause is always falsified; an empty
// hard clause makes the formula unsatisfiable; a fractional optimum comes back in the file's
// units (value times 10^-decimals), or the input is refused where exact scaling is impossible.
TEST_F(MaxsatInputs, WcnfAnswersOfEveryAlgorithm) {
  struct expected {
    int status;
    int64_t value;
    int decimals;
  };
  struct wcnf_case {
    const char* text;
    expected universal, own;
    bool unweighted;  // MSU3 and PartMSU3 solve it too
  };
  const expected r101{101, 0, 0};
  const wcnf_case cases[] = {
      {"p wcnf 1 2 4\n4 -1 0\n3 1 0\n", {30, 3, 0}, {30, 3, 0}, false},  // a soft weight of top - 1
      {"p wcnf 2 4 2\n2 1 2 0\n1 -1 0\n1 -2 0\n5 -1 -2 0\n", {30, 1, 0}, {30, 1, 0}, true},
      {"h 1 0\n5 0\n3 -1 0\n", {30, 8, 0}, {30, 8, 0}, false},            // an empty soft clause
      {"p wcnf 1 3\n1 0\n1 1 0\n1 -1 0\n", {30, 2, 0}, {30, 2, 0}, true},
      {"p wcnf 0 1\n5 0\n", {30, 5, 0}, {30, 5, 0}, false},
      {"h 0\n3 1 0\n", {20, 0, 0}, {20, 0, 0}, false},                      // an empty hard clause
      // only an empty clause under a header of 0 variables: the own reader keeps it (picosat and
      // clasp: unsatisfiable); the universal reader's storage of 0 variables counts as empty
      {"p cnf 0 1\n0\n", r101, {20, 0, 0}, true},
      {"p wcnf 0 1 5\n5 0\n", r101, {20, 0, 0}, true},
      // the own reader: a 0 with more of its line after it is a stray one, no clause ("0 1 2 0" is
      // the clause 1 2; picosat and clasp: the twin without the stray 0 is satisfiable), while a 0
      // that ends its line is an empty clause (its twin unsatisfiable); the universal reader keeps both
      {"p cnf 2 1\n0 1 2 0\n", r101, {30, 0, 0}, true},
      {"p cnf 2 2\n0 1 2 0\n", {20, 0, 0}, r101, true},
      {"p cnf 3 2\n1 2 0 0 3 0\n", r101, {30, 0, 0}, true},
      {"p cnf 2 2\n1 2 0\n0\n", {20, 0, 0}, {20, 0, 0}, true},
      // the own reader skips what follows the header's clause count
      {"p cnf 2 1x\n1 2 0\n", r101, {30, 0, 0}, true},
      // the own reader: a hard clause's literals may follow its h at once, a weighted line may go on
      // after its 0 with another clause or a comment
      {"h1 0\n3 -1 0\n", r101, {30, 3, 0}, false},
      {"p wcnf 1 2\n5 1 0 3 -1 0\n", r101, {30, 3, 0}, false},
      {"p wcnf 1 2\n5 1 0 c the first\n3 -1 0 c the second\n", r101, {30, 3, 0}, false},
      {"p wcnf 1 2 10\n10 0\n3 1 0\n", {20, 0, 0}, {20, 0, 0}, false},
      {"h 1 2 0\n1.5 -1 0\n2 -2 0\n", {30, 15, 1}, r101, false},          // fractional weights
      {"p wcnf 2 4 10\n10 1 2 0\n0.25 -1 0\n0.75 -1 0\n2 -2 0\n", {30, 1, 0}, r101, false},
      {"h 1 2 0\n1.5 -1 0\n10000000 -2 0\n", {30, 15, 1}, r101, false},
      {"h 1 2 0\n0.5 -1 0\n10000000 -2 0\n", {30, 5, 1}, r101, false},
      {"p wcnf 1 2 2.5\n2.5 1 0\n2 -1 0\n", {30, 2, 0}, r101, false},      // a fractional top
      {"h 1 0\n0.0000001 -1 0\n", r101, r101, false},                       // 7 digits: more than the level
      // a bound of the linear search leaves its unit inconsistent while it is encoded: that is
      // the proof of the optimum, no failure
      {"h -1 0\n4 2 1 0\n5 -1 2 0\n6 2 2 1 0\n9 -2 0\n8 -2 0\n", {30, 10, 0}, {30, 10, 0}, false},
      // the preprocessor's own bound (17) lies below the optimum
      {"p wcnf 4 13 122\n122 2 -4 3 0\n122 -2 1 0\n9 -3 0\n5 2 4 3 0\n8 1 0\n9 -1 0\n9 -3 0\n3 -2 0\n8 -1 0\n"
       "2 4 -3 2 0\n2 4 0\n2 4 -2 4 0\n3 4 0\n",
       {30, 18, 0}, {30, 18, 0}, false},
      // the own reader takes every header line: the last one's top decides, and after a "p wcnf"
      // the lines carry weights even when a "p cnf" came first
      {"5 1 0\n3 -1 0\np wcnf 1 2 4\n", r101, {30, 3, 0}, false},
      {"p cnf 2 2\np wcnf 2 2 5\n1 -2 0\n1 2 0\n", r101, {30, 1, 0}, true},
  };
  for (const wcnf_case& c : cases) {
    const std::string path = write_temp("answer.wcnf", c.text);
    for (const char* universal : {"true", "false"}) {
      const expected& want = std::string(universal) == "true" ? c.universal : c.own;
      for (int algorithm = 0; algorithm <= 6; ++algorithm) {
        if ((algorithm == 3 || algorithm == 4) && !c.unweighted) continue;
        for (const char* preprocess : {"false", "true"}) {
          factory->set_params({{"msat.univ_wcnf_parser_use", universal},
                               {"msat.msat_algorithm_type", std::to_string(algorithm)},
                               {"msat.preprocess_use", preprocess}});
          const run_result r = run_msat(nullptr, path);
          const std::string where =
              std::string(c.text) + " universal " + universal + " algorithm " + std::to_string(algorithm) + " preprocess " + preprocess;
          ASSERT_EQ(r.status, want.status) << where;
          if (want.status != 30) continue;
          EXPECT_EQ(r.optimum, want.value) << where;
          EXPECT_EQ(r.decimals, want.decimals) << where;
        }
      }
    }
  }
  factory->set_params({{"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "false"}});
}

// An OPB file without constraints (or without anything): nothing constrains it; with an
// objective its optimum is found (30), without one a solution is (10; or 30, since with nothing
// to minimise every model is optimal), for every algorithm.
TEST_F(MaxsatInputs, OpbWithoutConstraints) {
  struct opb_case {
    const char* text;
    int status;
    int64_t optimum;
    bool unweighted;
  };
  const opb_case cases[] = {
      {"", 10, 0, true},
      {"* only a comment\n", 10, 0, true},
      {"\n\n", 10, 0, true},
      {"* #variable= 2 #constraint= 1\n+1 x1 +1 x2 >= 1 ;\n", 10, 0, true},
      {"min: ;\n", 30, 0, true},
      {"* #variable= 2 #constraint= 0\nmin: +2 x1 -3 x2 ;\n", 30, -3, false},
      {"min: +1 x1 +1 ~x1 ;\n", 30, 1, true},
  };
  for (const opb_case& c : cases) {
    const std::string path = write_temp("free.opb", c.text);
    for (int algorithm = 0; algorithm <= 6; ++algorithm) {
      if ((algorithm == 3 || algorithm == 4) && !c.unweighted) continue;
      for (const char* preprocess : {"false", "true"}) {
        factory->set_params({{"msat.wbo_formula_type", "1"}, {"msat.msat_algorithm_type", std::to_string(algorithm)},
                             {"msat.preprocess_use", preprocess}});
        const run_result r = run_msat(nullptr, path);
        const std::string where = std::string(c.text) + " algorithm " + std::to_string(algorithm) + " preprocess " + preprocess;
        if (c.status == 10) ASSERT_TRUE(r.status == 10 || r.status == 30) << r.status << " " << where;
        else ASSERT_EQ(r.status, c.status) << where;
        EXPECT_EQ(r.optimum, c.optimum) << where;
      }
    }
  }
  factory->set_params({{"msat.wbo_formula_type", "0"}, {"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "false"}});
}

TEST_F(MaxsatInputs, StorageWeightsOutsideTheExactRangeAreRefused) {
  instance in;
  in.vars = 2;
  in.hard = {{1, 2}};
  in.soft = {{-1}, {-2}};
  in.weights = {(uint64_t(1) << 53) + 2, 1};
  EXPECT_EQ(run_msat(to_storage(in)).status, 101);
  in.weights = {uint64_t(1) << 52, 1};
  const run_result r = run_msat(to_storage(in));
  EXPECT_EQ(r.status, 30);
  EXPECT_EQ(r.optimum, 1);
}

// Warm-start values that contradict the hard clauses prove nothing about the formula: CBLIN
// searches without them (hard (x1 v x2), (-x1), soft (-x2) of weight 3, warm value x1).
TEST_F(MaxsatInputs, WarmStartAgainstTheHardClauses) {
  instance in;
  in.vars = 2;
  in.hard = {{1, 2}, {-1}};
  in.soft = {{-2}};
  in.weights = {3};
  auto storage = to_storage(in);
  storage->insert_prefatory_value(1);
  factory->set_params({{"msat.prefatory_use", "true"}});
  const run_result r = run_msat(storage);
  factory->set_params({{"msat.prefatory_use", "false"}});
  ASSERT_EQ(r.status, 30);
  EXPECT_EQ(r.optimum, brute_force(in));
  EXPECT_EQ(witness_cost(in, r.values), brute_force(in));
}

// The preprocessed formula numbers its variables anew and holds only those the techniques left:
// warm values of the input follow that numbering. Handed over as they were, they named variables
// a GLCS unit does not have (CBLIN ended 101 on the first instance below, whose preprocessed
// formula has no variable at all: optimum 0 by brute force over its 16 assignments).
TEST_F(MaxsatInputs, WarmStartOnPreprocessedFormulas) {
  std::vector<std::pair<instance, std::vector<int>>> cases;
  instance first;
  first.vars = 4;
  first.hard = {{4, 3, -2}, {-1}};
  first.soft = {{-2, 4}, {1, 4}, {-3}, {4, -1}, {4, -3}, {4, 1, 3}};
  first.weights = {1, 4, 5, 5, 1, 3};
  cases.push_back({first, {1, -2, 3, -4}});
  cases.push_back({first, {-1, -2, 3, 4}});
  std::mt19937 rng(4010);
  while (cases.size() < 14) {
    instance in;
    in.vars = 3 + static_cast<int>(rng() % 6);
    auto lit = [&] {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
      return rng() % 2 ? v : -v;
    };
    for (int i = static_cast<int>(rng() % static_cast<uint32_t>(in.vars + 1)); i > 0; --i)
      in.hard.push_back(rng() % 3 ? Clause{lit(), lit()} : Clause{lit()});
    for (int i = 3 + static_cast<int>(rng() % 6); i > 0; --i) {
      in.soft.push_back(rng() % 2 ? Clause{lit()} : Clause{lit(), lit(), lit()});
      in.weights.push_back(1 + rng() % 4);
    }
    std::vector<int> warm;
    for (int v = 1; v <= in.vars; ++v)
      if (rng() % 3) warm.push_back(rng() % 2 ? v : -v);
    cases.push_back({in, warm});
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    const auto& [in, warm] = cases[k];
    const int64_t opt = brute_force(in);
    for (const char* cdst : {"true", "false"}) {
      for (const char* algorithm : {"0", "1", "2", "5", "6"}) {
        factory->set_params({{"msat.prefatory_use", "true"}, {"msat.preprocess_use", "true"},
                             {"msat.use_c_solver", cdst}, {"msat.msat_algorithm_type", algorithm}});
        auto storage = to_storage(in);
        for (int v : warm) storage->insert_prefatory_value(v);
        test_log::warnings logged;
        const run_result r = run_msat(storage);
        const std::string where = "case " + std::to_string(k) + " cdst " + cdst + " algorithm " + algorithm;
        EXPECT_TRUE(logged.errors.empty()) << where << ": " << logged.errors.front();
        if (opt < 0) {
          EXPECT_EQ(r.status, 20) << where;
          continue;
        }
        ASSERT_EQ(r.status, 30) << where;
        EXPECT_EQ(r.optimum, opt) << where;
        EXPECT_EQ(witness_cost(in, r.values), opt) << where;
      }
    }
  }
  factory->set_params({{"msat.prefatory_use", "false"}, {"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"}});
}

// A warm value naming a variable the formula lacks names nothing the search has: the run answers
// the optimum at once, on either unit, with and without preprocessing, and no error line is logged.
// On a GLCS unit the value was assumed and the unit refused the call: 101 with "Assumption 9 names
// no variable of the solver". On a CDST unit the value was assumed and the unit grew to it: 2^24
// took 3.6 s over 3 variables, 2^27 and 100,000,000 were refused past the unit's largest variable
// (101, and with the preprocessor 100,000,000 crashed once). Hard (x1 v x2), soft (-x1) of weight 3
// and (-x2) of weight 2, and in the pair rows (-x1 v -x2) of weight 1, which the search relaxes
// with a variable of its own: optimum 2 by hand (x1 false, x2 true). Rows: the warm values, whether
// the two-literal soft clause is there.
TEST_F(MaxsatInputs, WarmValuesPastTheVariablesNameNothing) {
  struct warm_row {
    std::vector<int> warm;
    bool pair;
  };
  const warm_row rows[] = {{{-5}, false},         {{5}, false},          {{2, 7}, false},
                           {{-1, 3, -40}, false}, {{12, 40}, true},      {{-3, 12}, true},
                           {{1 << 24}, false},    {{-(1 << 27)}, false}, {{100000000, -2}, true},
                           {{(1 << 30) - 1}, false}};
  for (const warm_row& row : rows) {
    instance in;
    in.vars = 2;
    in.hard = {{1, 2}};
    in.soft = {{-1}, {-2}};
    in.weights = {3, 2};
    if (row.pair) {
      in.soft.push_back({-1, -2});
      in.weights.push_back(1);
    }
    for (const char* cdst : {"false", "true"}) {
      for (const char* preprocess : {"false", "true"}) {
        auto storage = to_storage(in);
        for (int v : row.warm) storage->insert_prefatory_value(v);
        factory->set_params({{"msat.prefatory_use", "true"}, {"msat.preprocess_use", preprocess},
                             {"msat.use_c_solver", cdst}, {"msat.msat_algorithm_type", "1"}});
        test_log::warnings logged;
        const run_result r = run_msat(storage);
        std::string where = "warm";
        for (int v : row.warm) where += " " + std::to_string(v);
        where += std::string(row.pair ? " pair" : "") + " cdst " + cdst + " preprocess " + preprocess;
        EXPECT_TRUE(logged.errors.empty()) << where << ": " << logged.errors.front();
        ASSERT_EQ(r.status, 30) << where;
        EXPECT_EQ(r.optimum, 2) << where;
        EXPECT_EQ(witness_cost(in, r.values), 2) << where;
        EXPECT_LT(r.cpu_seconds, 0.5) << where;
      }
    }
  }
  factory->set_params({{"msat.prefatory_use", "false"}, {"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"}});
}

// A warm value far past the formula's variables ends the run without memory or time in the size of
// the value (a sign per variable up to 2147483647 overflowed its loop and crashed; up to 2e9 it took
// 1.9 GB and 1.5 s of a 3-variable run): refused past the largest variable a literal holds, 2^30 - 1,
// naming the value (2147483645 was taken for -x3). Below it such a value names nothing the search
// has (WarmValuesPastTheVariablesNameNothing). The searches that only compare warm values with their
// answer take them as the formula's (the optimum).
TEST_F(MaxsatInputs, WarmValuesFarBeyondTheVariables) {
  instance in;
  in.vars = 3;
  in.hard = {{1, 2}, {-1, 3}};
  in.soft = {{-1}, {-2}, {-3}};
  in.weights = {3, 2, 1};
  const std::vector<std::pair<int, std::string>> cases = {
      {2147483647, "Variable index 2147483647 is beyond what the input can hold"},
      {-2147483647, "Variable index 2147483647 is beyond what the input can hold"},
      {2147483645, "Variable index 2147483645 is beyond what the input can hold"},
      {2000000000, "Variable index 2000000000 is beyond what the input can hold"},
      {1073741824, "Variable index 1073741824 is beyond what the input can hold"}};
  for (const auto& [far, line] : cases) {
    for (const char* preprocess : {"false", "true"}) {
      auto storage = to_storage(in);
      storage->insert_prefatory_value(far);
      factory->set_params({{"msat.prefatory_use", "true"}, {"msat.preprocess_use", preprocess}});
      test_log::warnings logged;
      const run_result r = run_msat(storage);
      factory->set_params({{"msat.prefatory_use", "false"}, {"msat.preprocess_use", "false"}});
      const std::string where = std::to_string(far) + " preprocess " + preprocess;
      EXPECT_LT(r.cpu_seconds, 0.5) << where;
      EXPECT_EQ(r.status, 101) << where;
      bool found = false;
      for (const std::string& l : logged.errors) found = found || l.find(line) != std::string::npos;
      EXPECT_TRUE(found) << where;
    }
  }
  const int64_t opt = brute_force(in);
  for (const char* algorithm : {"0", "2", "5", "6"}) {
    auto storage = to_storage(in);
    storage->insert_prefatory_value(2147483645);
    factory->set_params({{"msat.prefatory_use", "true"}, {"msat.msat_algorithm_type", algorithm}});
    const run_result r = run_msat(storage);
    factory->set_params({{"msat.prefatory_use", "false"}, {"msat.msat_algorithm_type", "1"}});
    ASSERT_EQ(r.status, 30) << "algorithm " << algorithm;
    EXPECT_EQ(r.optimum, opt) << "algorithm " << algorithm;
    EXPECT_EQ(witness_cost(in, r.values), opt) << "algorithm " << algorithm;
  }
}

// Unsatisfiable hard clauses end a CBLIN run right after the first SAT call: the answer is 20
// and the base keeps its own counters and bound, the total soft weight (hard (x1), (-x1), soft
// (x2) of weight 3 and (-x2) of weight 2), on either unit.
TEST_F(MaxsatInputs, UnsatisfiableHardClausesEndTheRunAtOnce) {
  struct lines : zr::logs::log_sink {
    std::vector<std::string> text;
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    lines() { zr::logs::install_log_sink(this); }
    ~lines() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type, zr::logs::module_type, int32_t, const char*, int32_t,
                   const std::function<const char*()>& message) override {
      text.push_back(message());
    }
    bool has(const std::string& part) const {
      for (const std::string& l : text)
        if (l.find(part) != std::string::npos) return true;
      return false;
    }
  };
  instance in;
  in.vars = 2;
  in.hard = {{1}, {-1}};
  in.soft = {{2}, {-2}};
  in.weights = {3, 2};
  ASSERT_EQ(brute_force(in), -1);
  for (const char* cdst : {"true", "false"}) {
    factory->set_params({{"msat.use_c_solver", cdst}});
    lines logged;
    const run_result r = run_msat(to_storage(in));
    SCOPED_TRACE(cdst);
    EXPECT_EQ(r.status, 20);
    EXPECT_TRUE(logged.has("No solutions for instance: hard clauses solving = <"));
    EXPECT_TRUE(logged.has("UNSAT calls        = 0"));
    EXPECT_TRUE(logged.has("answer: result code = 20; bound = 5"));
  }
  factory->set_params({{"msat.use_c_solver", "true"}});
}

TEST_F(MaxsatInputs, UnknownAlgorithmTypeFailsInit) {
  for (const char* t : {"7"}) {
    factory->set_params({{"msat.msat_algorithm_type", t}});
    auto impl = std::make_shared<omsat::msat_algorithm_impl>();
    impl->init_memory();
    EXPECT_FALSE(impl->init()) << t;
    EXPECT_EQ(impl->app_main(), 101) << t;
    impl->destroy();
  }
  factory->set_params({{"msat.msat_algorithm_type", "1"}});
}

// With the preprocessor in front: the shared instances keep their optimum under every weighted
// algorithm, with a witness of the loaded instance; a preprocessed instance written as WCNF
// (both formats) reads back with the original optimum.
#include "mxpr_oracle.hpp"

namespace {

// A technique group repeats until a whole pass changes nothing. Passes whose counts were no
// change made groups repeat until the build time (34 s) or the run's limit ran out, and the run
// ended 102 without a model or with a worse one:
// - equivalent literals found by U before the soft clauses are labels, which cannot be substituted;
// - a model-cutting clause (M) that the blocked clause elimination before label substitution (t)
//   takes away again, so that the next pass cuts the same model with the same clause;
// - a cut that comes back while the copy t made of it by adding a label is still there, and that t
//   turns into one more such copy.
TEST_F(MaxsatInputs, TechniqueGroupsEndWhenAPassChangesNothing) {
  struct row {
    const char* file;
    std::vector<const char*> techniques, algorithms;
  };
  const row rows[] = {
      {"prepart-equivalences-uU.wcnf",
       {"[uU]#[u]", "[bUs]#[u]", "[buU]#[uvsrgc]", "[Ub]#[u]", "[uUb]#[u]", "[usU]#[u]"},
       {"0", "1", "2", "5", "6"}},
      {"model-cuts-removed-again.wcnf", {"#[MSt]", "#[Mtl]", "#[DMSt]"}, {"0", "1", "2", "5", "6"}},
      // weighted: CBLIN's search alone takes most of a second here
      {"model-cuts-extended-into-copies.wcnf", {"#[MSt]", "#[Mtl]", "#[DMSt]"}, {"0", "2", "5", "6"}},
  };
  const std::vector<answer> found = answers("repro/mxpr/");
  for (const row& w : rows) {
    const auto a = std::find_if(found.begin(), found.end(),
                                [&](const answer& x) { return x.file == std::string("repro/mxpr/") + w.file; });
    ASSERT_NE(a, found.end()) << w.file;
    const std::string path = test_files::data_dir() + "/" + a->file;
    const instance in = read_wcnf(path);
    const int64_t opt = std::stoll(a->value);
    for (const char* techniques : w.techniques) {
      for (const char* algorithm : w.algorithms) {
        factory->set_params({{"msat.univ_wcnf_parser_use", "false"}, {"msat.msat_algorithm_type", algorithm},
                             {"msat.preprocess_use", "true"}, {"msat.preprocess_techniques", techniques},
                             {"msat.global_time_limit", "2"}});
        const auto start = std::chrono::steady_clock::now();
        const run_result r = run_msat(nullptr, path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string where = std::string(w.file) + " " + techniques + " algorithm " + algorithm;
        EXPECT_LT(seconds, 1.0) << where;
        EXPECT_EQ(r.status, 30) << where;
        if (r.status != 30) continue;
        EXPECT_EQ(r.optimum, opt) << where;
        EXPECT_EQ(witness_cost(in, r.values), opt) << where;
      }
    }
  }
  factory->set_params({{"msat.preprocess_use", "false"}, {"msat.preprocess_techniques", "[u]#[uvsrgVGc]"},
                       {"msat.global_time_limit", "18005.0"}});
}

TEST_F(MaxsatInputs, SharedWcnfInstancesPreprocessed) {
  for (const answer& a : answers("maxsat/")) {
    const std::string path = test_files::data_dir() + "/" + a.file;
    const instance in = read_wcnf(path);
    const int64_t opt = std::stoll(a.value);
    const bool old_format = a.file.find(".old.") != std::string::npos;
    for (const char* algorithm : {"1", "6"}) {
      factory->set_params({{"msat.univ_wcnf_parser_use", old_format ? "true" : "false"},
                           {"msat.msat_algorithm_type", algorithm}, {"msat.preprocess_use", "true"}});
      const run_result r = run_msat(nullptr, path);
      ASSERT_EQ(r.status, 30) << a.file << " algorithm " << algorithm;
      EXPECT_EQ(r.optimum, opt) << a.file << " algorithm " << algorithm;
      EXPECT_EQ(witness_cost(in, r.values), opt) << a.file << " algorithm " << algorithm;
    }
  }
  factory->set_params({{"msat.preprocess_use", "false"}});
}

TEST_F(MaxsatInputs, PreprocessedInstanceTextReadsBack) {
  std::mt19937 g(21);
  int checked = 0;
  for (int i = 0; i < 60; ++i) {
    const mxpr_test::winstance in = mxpr_test::random_instance(g);
    const int64_t opt = mxpr_test::optimum(in);
    if (opt == mxpr_test::c_unsat) continue;  // kept unsatisfiable by the oracle tests; readers refuse an empty clause
    if (in.top > (uint64_t{1} << 53)) continue;  // MSAT refuses weights it cannot hold exactly
    mxpr::PreprocessorInterface pp;
    mxpr_test::load(pp, in);
    pp.setLabelMatching(true);
    ASSERT_TRUE(pp.preprocess("[u]#[uvsrgVGc]", 0, 10));
    for (int format : {1, 4}) {
      std::string text;
      ASSERT_TRUE(pp.printInstance(text, format));
      // Format 4 comments its header out: the text is the newer WCNF form.
      factory->set_params({{"msat.univ_wcnf_parser_use", format == 1 ? "true" : "false"}});
      const run_result r = run_msat(nullptr, write_temp("pp" + std::to_string(format) + ".wcnf", text));
      const std::string where = mxpr_test::describe(in) + "format " + std::to_string(format) + "\n" + text;
      ASSERT_EQ(r.status, 30) << where;
      EXPECT_EQ(r.optimum, opt) << where;
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

}  // namespace
