// Incremental input ("p inccnf" with cubes) and the adapter's cube loop. Every cube answer is
// checked against solving that cube alone as assumptions and by brute force.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_algorithm.hpp"
#include "sat/cdst/cdst_parser.hpp"

namespace sat_cdst_frontend_cubes_test {

namespace {

using Clauses = std::vector<std::vector<int>>;

struct inc_result {
  bool ok = false;
  std::string error;
  std::vector<int> lits;
  std::vector<int> cubes;
  bool incremental = false;
  uint64_t vars = 0;
};

inc_result read_incremental(const std::string& text, bool incremental_mode) {
  auto reader = std::make_shared<zr::sat::cnf_parser>();
  reader->cnf_file_name = "inline.cnf";
  reader->cnf_data = text;
  reader->strictness = 1;
  reader->create_cnf_storage();
  cdst::cd_solver solver;
  solver.init();
  inc_result r;
  {
    cdst::Parser p(reader, nullptr, &solver, incremental_mode);
    r.ok = p.parse_dimacs();
  }
  r.error = reader->err_desc;
  r.lits.assign(reader->storage->get_input_lits().begin(), reader->storage->get_input_lits().end());
  r.vars = reader->storage->get_variable_count();
  r.cubes = solver.cubes;
  r.incremental = solver.incremental;
  return r;
}

TEST(cdst_frontend_cubes, incremental_grammar) {
  struct row {
    const char* text;
    bool ok;
    const char* error;
    std::vector<int> lits;
    std::vector<int> cubes;
    uint64_t vars;
  };
  const std::vector<row> rows = {
      {"p inccnf\n1 2 0\na 1 0\na -2 0\n", true, "", {1, 2, 0}, {1, 0, -2, 0}, 2},
      {"c x\np inccnf  \r\n1 -3 0\n2 0\na 4 -1 0\na 0\n", true, "", {1, -3, 0, 2, 0}, {4, -1, 0, 0}, 4},
      {"p inccnf\n1 0\n", true, "", {1, 0}, {}, 1},  // no cube part: a plain formula
      {"p inccnf\n1 0\na 1 0\nc comment to the end", true, "", {1, 0}, {1, 0}, 1},
      {"p inccnf\n1 0\na 1 0c glued\n", true, "", {1, 0}, {1, 0}, 1},
      {"p inccnf\n1 0\na 1 0 c not to the end\n", false, "expected 'a' or end-of-file after zero", {}, {}, 0},
      {"p inccnf\n1 0\na 1 0\nc between\na 2 0\n", false, "expected 'a' or end-of-file after zero", {}, {}, 0},
      {"p inccnf\n1 0\na 1 0 7 0\n", false, "expected 'a' or end-of-file after zero", {}, {}, 0},
      {"p inccnf\n1 2\na 1 0\n", false, "last clause without terminating '0'", {}, {}, 0},
      {"p inccnf\n1 0\na 1\nc open", false, "last cube without terminating '0'", {}, {}, 0},
      {"p inccnf\n1 0\na c open", false, "last cube without terminating '0'", {}, {}, 0},
      {"p inccnf\n1 0\na 1 a 0\n", false, "expected not 'a'", {}, {}, 0},
      {"p inccnf\n1 0\na 1 2", false, "{\\0} - expected digit or '-'", {}, {}, 0},
      {"p incnf\n", false, "{n} - expected <c> after <c>", {}, {}, 0},
      {"p inccnf 3\n", false, "expected new-line after 'p inccnf'", {}, {}, 0},
      {"p x\n", false, "expected 'c' or 'i' after 'p '", {}, {}, 0},
      // the plain form reads as before in incremental mode, an 'a' there is no cube
      {"p cnf 2 1\n1 2 0\n", true, "", {1, 2, 0}, {}, 2},
      {"p cnf 2 1\n1 2 0\na 1 0\n", false, "expected not 'a'", {}, {}, 0},
  };
  for (const row& r : rows) {
    const inc_result got = read_incremental(r.text, true);
    EXPECT_EQ(got.ok, r.ok) << r.text;
    EXPECT_EQ(got.error, r.error) << r.text;
    if (!r.ok) continue;
    EXPECT_EQ(got.lits, r.lits) << r.text;
    EXPECT_EQ(got.cubes, r.cubes) << r.text;
    EXPECT_EQ(got.incremental, !r.cubes.empty()) << r.text;
    EXPECT_EQ(got.vars, r.vars) << r.text;
  }
  // without incremental mode the incremental header is refused
  const inc_result plain = read_incremental("p inccnf\n1 0\na 1 0\n", false);
  EXPECT_FALSE(plain.ok);
  EXPECT_EQ(plain.error, "expected 'c' after 'p '");
  EXPECT_FALSE(plain.incremental);
}

class cdst_only_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<cdst::cdst_algorithm>(zr::algorithm_type::cdst, algorithms);
  }
};

std::map<std::string, std::string> cube_params(const std::string& path) {
  return {{"c", "(no)"},
          {"log_file_enable", "false"},
          {"log_console_enable", "true"},
          {"cdst.algorithm_enable", "true"},
          {"cdst.univ_cnf_parser_use", "false"},
          {"input_cnf_file", path}};
}

std::string inccnf_text(const Clauses& clauses, const Clauses& cubes, bool close_last = true) {
  std::string t = "p inccnf\n";
  for (const auto& c : clauses) {
    for (int l : c) t += std::to_string(l) + " ";
    t += "0\n";
  }
  for (size_t k = 0; k < cubes.size(); ++k) {
    t += "a ";
    for (int l : cubes[k]) t += std::to_string(l) + " ";
    if (close_last || k + 1 < cubes.size()) t += "0";
    t += "\n";
  }
  return t;
}

// The answer of one cube on its own: the formula with the cube as assumptions.
int solve_cube_alone(const Clauses& clauses, const std::vector<int>& cube) {
  cdst::cd_solver s;
  s.init();
  for (const auto& c : clauses) s.add_clause(c);
  for (int l : cube) s.assume(l);
  return s.solve();
}

struct cube_run {
  int status = -1;
  std::shared_ptr<zr::wit::witness_data> witness;
  std::vector<std::string> lines;
};

cube_run run_cubes(const std::string& name, const std::string& text,
                   const std::map<std::string, std::string>& extra = {}) {
  const std::string path = (test_files::temp_dir("cdst_cubes") / name).string();
  std::ofstream(path, std::ios::binary) << text;
  cube_run r;
  {
    rt_test::stdout_capture cap;
    cdst_only_factory m;
    auto p = cube_params(path);
    for (const auto& [k, v] : extra) p[k] = v;
    EXPECT_TRUE(m.init(p));
    r.status = m.run();
    r.witness = m.get_witness_data(zr::algorithm_type::cdst);
    r.lines = cap.lines();
  }
  std::remove(path.c_str());
  return r;
}

// A check verifies answers and never changes them: every setting of the checks gives the same answers.
const std::vector<std::map<std::string, std::string>> c_check_settings = {
    {},
    {{"cdst.check_frozen", "true"}},
    {{"cdst.check_internal", "true"}, {"cdst.check_assign_all_cls", "true"}},
    {{"cdst.check_frozen", "true"}, {"cdst.check_internal", "true"}, {"cdst.check_proof", "true"}},
    {{"cdst.check_failed", "false"}, {"cdst.check_assumptions", "false"}, {"cdst.check_witness", "false"},
     {"cdst.check_proof_lrat", "false"}, {"cdst.check_proof", "true"}},
};

TEST(cdst_frontend_cubes, random_cubes_match_solving_each_cube_alone) {
  for (const auto& checks : c_check_settings) {
    std::mt19937 rng(11);
    int seen_sat = 0, seen_unsat = 0;
    for (int k = 0; k < 16; ++k) {
      const int vars = 8 + k % 5;
      cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(rng, vars, vars * 4, 3, 3);
      Clauses cubes;
      const int count = 1 + static_cast<int>(rng() % 5);
      for (int c = 0; c < count; ++c) {
        std::vector<int> cube;
        const int len = static_cast<int>(rng() % 4);
        for (int j = 0; j < len; ++j) cube.push_back(static_cast<int>(rng() % vars + 1) * (rng() % 2 ? 1 : -1));
        cubes.push_back(cube);
      }
      // expected: the first cube satisfiable on its own, checked twice
      int first_sat = -1;
      for (size_t c = 0; c < cubes.size() && first_sat < 0; ++c) {
        Clauses with_cube = cnf.clauses;
        for (int l : cubes[c]) with_cube.push_back({l});
        const bool brute = cnf_oracle::brute_force_sat(vars, with_cube);
        ASSERT_EQ(solve_cube_alone(cnf.clauses, cubes[c]), brute ? 10 : 20);
        if (brute) first_sat = static_cast<int>(c);
      }
      const cube_run r = run_cubes("rand.icnf", inccnf_text(cnf.clauses, cubes), checks);
      ASSERT_EQ(r.status, first_sat >= 0 ? 10 : 20) << k << " under " << checks.size() << " check settings";
      const size_t solved = first_sat >= 0 ? size_t(first_sat) + 1 : cubes.size();
      EXPECT_TRUE(rt_test::contains(r.lines, std::to_string(solved) + " cubes solved")) << k;
      if (r.status == 20) {
        ++seen_unsat;
        EXPECT_TRUE(r.witness->get_witness().empty());
        continue;
      }
      ++seen_sat;
      // the witness satisfies the clauses and the satisfiable cube
      const auto& w = r.witness->get_witness();
      ASSERT_LE(static_cast<int>(w.size()), vars);
      std::vector<int8_t> value(size_t(vars) + 1, -1);  // variables of no clause nor cube stay free
      for (size_t i = 0; i < w.size(); ++i) value[i + 1] = w[i] > 0 ? 1 : -1;
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value)) << k;
      for (int l : cubes[size_t(first_sat)]) EXPECT_EQ(value[size_t(l < 0 ? -l : l)], l > 0 ? 1 : -1) << k;
    }
    EXPECT_GT(seen_sat, 0);
    EXPECT_GT(seen_unsat, 0);
  }
}

TEST(cdst_frontend_cubes, checked_frozen_semantics_keep_the_answers) {
  // Each cube is assumed after the solves before it, and the clause blocking a refuted cube is made
  // of its literals: with the frozen semantics checked, none of them may have been given up.
  const Clauses clauses = {{1, 2}, {-1, 2}};  // forces 2
  for (const auto& checks : c_check_settings) {
    cube_run r = run_cubes("frozen_sat.icnf", inccnf_text(clauses, {{-2}, {1}}), checks);
    EXPECT_EQ(r.status, 10);
    ASSERT_EQ(r.witness->get_witness(), (std::vector<int>{1, 2}));
    EXPECT_FALSE(rt_test::contains(r.lines, "can not reuse molten literal"));
    r = run_cubes("frozen_unsat.icnf", inccnf_text(clauses, {{-2}, {-1, -2}, {1, -2}}), checks);
    EXPECT_EQ(r.status, 20);
    EXPECT_TRUE(rt_test::contains(r.lines, "3 cubes unsatisfiable 100%"));
  }
}

TEST(cdst_frontend_cubes, cube_lines_summary_and_blocking_clauses) {
  // a satisfiable formula whose two cubes are both refuted: the run answers 20 for the cubes
  const Clauses clauses = {{1, 2}, {-1, 2}, {1, -2}};
  cube_run r = run_cubes("unsat.icnf", inccnf_text(clauses, {{-1}, {-2}}));
  EXPECT_EQ(r.status, 20);
  EXPECT_TRUE(rt_test::contains(r.lines, "starting to solve <2> cubes"));
  EXPECT_TRUE(rt_test::contains(r.lines, "CUBE 1 UNSATISFIABLE in "));
  EXPECT_TRUE(rt_test::contains(r.lines, "2 cubes unsatisfiable 100%"));
  EXPECT_TRUE(rt_test::contains(r.lines, "0 cubes satisfiable 0%"));
  EXPECT_TRUE(rt_test::contains(r.lines, "Failed to read incremental cubes. Result = 20 (UNSAT)"));

  // first cube satisfiable: the status word is padded to 13 characters
  r = run_cubes("sat.icnf", inccnf_text({{1, 2}}, {{1, 2}, {-1}}));
  EXPECT_EQ(r.status, 10);
  EXPECT_TRUE(rt_test::contains(r.lines, "CUBE 1 SATISFIABLE   in "));
  EXPECT_TRUE(rt_test::contains(r.lines, "1 cubes solved 50%"));
  EXPECT_TRUE(rt_test::contains(r.lines, "1 cubes satisfiable 100%"));

  // an empty cube is solved without assumptions
  r = run_cubes("empty.icnf", inccnf_text({{1}}, {{-1}, {}}));
  EXPECT_EQ(r.status, 10);
  EXPECT_TRUE(rt_test::contains(r.lines, "CUBE 2 SATISFIABLE"));

  // the universal reader knows no cubes: with it an incremental file is refused, not read without them
  r = run_cubes("univ.icnf", inccnf_text({{1, 2}}, {{-1, -2}, {-1}}), {{"cdst.univ_cnf_parser_use", "true"}});
  EXPECT_EQ(r.status, 101);
  EXPECT_FALSE(rt_test::contains(r.lines, "CUBE 1"));

  // a cube the solver refuses is inconclusive and leaves nothing behind for the next cube: the next
  // cube's answer stands (the solver's refusal is no misread input)
  r = run_cubes("refused.icnf", inccnf_text({{1, 2}, {-5, 1}}, {{5, 100000000}, {-5}}));
  EXPECT_EQ(r.status, 10);
  EXPECT_TRUE(rt_test::contains(r.lines, "Variable index 100000000 exceeds the supported maximum"));
  EXPECT_TRUE(rt_test::contains(r.lines, "cube 1 inconclusive"));
  EXPECT_TRUE(rt_test::contains(r.lines, "CUBE 2 SATISFIABLE"));

  // detailed (verbose): a section per cube, unpadded status words, and the statistics report
  r = run_cubes("verbose.icnf", inccnf_text({{1, 2}}, {{-1, -2}, {-1}}), {{"cdst.verbose_level", "1"}});
  EXPECT_EQ(r.status, 10);
  EXPECT_TRUE(rt_test::contains(r.lines, "[SECTION = solving cube 1 / 2 50%]"));
  EXPECT_TRUE(rt_test::contains(r.lines, "CUBE 2 SATISFIABLE in "));
  EXPECT_FALSE(rt_test::contains(r.lines, "starting to solve"));
  EXPECT_TRUE(rt_test::contains(r.lines, "[SECTION = statistics]"));
  EXPECT_TRUE(rt_test::contains(r.lines, "conflicts "));
  EXPECT_TRUE(rt_test::contains(r.lines, "[SECTION = resources]"));
  EXPECT_TRUE(rt_test::contains(r.lines, "maximum process memory : "));

  // quiet: no per-cube line, the summary stays
  r = run_cubes("quiet.icnf", inccnf_text({{1}}, {{1}}), {{"cdst.quiet_mode", "true"}});
  EXPECT_EQ(r.status, 10);
  EXPECT_FALSE(rt_test::contains(r.lines, "CUBE 1"));
  EXPECT_TRUE(rt_test::contains(r.lines, "1 cubes satisfiable 100%"));
}

}  // namespace

}  // namespace sat_cdst_frontend_cubes_test
