// The facade's text output (DIMACS and extension stack), problem copies, the witness record and
// the end-of-run reports. Written formulas are checked against the solver's models and by
// brute force; copies are checked by solving them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "model/cnf_parser.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/external.hpp"

namespace sat_cdst_frontend_text_test {

namespace {

using Clauses = std::vector<std::vector<int>>;

class cdst_frontend_text : public rt_test::root_fixture {
 protected:
  rt_test::scratch_dir dir;
};

std::vector<int8_t> model_of(cdst::cd_solver& s, int vars) {
  std::vector<int8_t> value(size_t(vars) + 1, -1);
  for (int v = 1; v <= vars; ++v) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  return value;
}

TEST_F(cdst_frontend_text, write_dimacs_header_body_and_refusals) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  const std::string empty = dir / "empty.cnf";
  EXPECT_TRUE(s.write_dimacs(empty, 0));
  EXPECT_EQ(rt_test::read_file(empty), "p cnf 0 0\n");
  EXPECT_TRUE(s.write_dimacs(empty, 5));
  EXPECT_EQ(rt_test::read_file(empty), "p cnf 5 0\n");

  s.add_clause(std::vector<int>{1, -2});
  s.add_clause(std::vector<int>{2, 3});
  const std::string path = dir / "two.cnf";
  EXPECT_TRUE(s.write_dimacs(path, 0));
  EXPECT_EQ(rt_test::read_file(path), "p cnf 3 2\n1 -2 0\n2 3 0\n");
  EXPECT_TRUE(s.write_dimacs(path, 10));
  EXPECT_EQ(rt_test::read_file(path), "p cnf 10 2\n1 -2 0\n2 3 0\n");

  // an empty name, or a name that is a folder, writes nothing
  EXPECT_FALSE(s.write_dimacs("", 0));
  EXPECT_FALSE(s.write_dimacs(dir.str(), 0));
  EXPECT_TRUE(std::filesystem::is_directory(dir.str()));
  // a full disk shows only when the file is closed: the clauses are lost, not written
  EXPECT_FALSE(s.write_dimacs("/dev/full", 0));

  // frozen units come first, as one-literal clauses; an inconsistent formula is the empty clause
  cdst::cd_solver f;
  ASSERT_TRUE(f.init());
  f.freeze(4);
  f.add_clause(std::vector<int>{4});
  f.add_clause(std::vector<int>{1, 2});
  ASSERT_EQ(f.solve(), 10);
  EXPECT_TRUE(f.write_dimacs(path, 0));
  EXPECT_EQ(rt_test::read_file(path), "p cnf 4 2\n4 0\n1 2 0\n");
  f.add_clause(std::vector<int>{-4});
  ASSERT_EQ(f.solve(), 20);
  EXPECT_TRUE(f.write_dimacs(path, 0));
  EXPECT_EQ(rt_test::read_file(path), "p cnf 0 1\n0\n");
}

TEST_F(cdst_frontend_text, written_formula_is_equisatisfiable_and_keeps_models) {
  std::mt19937 rng(5);
  for (int k = 0; k < 20; ++k) {
    const int vars = 10;
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(rng, vars, 38 + k % 8, 1, 3);
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    for (const auto& c : cnf.clauses) s.add_clause(c);
    const int result = s.solve();
    const std::string path = dir / "round.cnf";
    ASSERT_TRUE(s.write_dimacs(path, vars));
    cnf_oracle::Cnf back;
    ASSERT_TRUE(cnf_oracle::read_dimacs(path, back));
    const bool brute = cnf_oracle::brute_force_sat(vars, cnf.clauses);
    ASSERT_EQ(result, brute ? 10 : 20) << k;
    EXPECT_EQ(cnf_oracle::brute_force_sat(vars, back.clauses), brute) << k;
    if (result == 10) {
      EXPECT_TRUE(cnf_oracle::satisfies(back.clauses, model_of(s, vars))) << k;
    }
  }
}

// Writing after a satisfiable answer keeps that answer's model, also when every clause set aside
// is to be restored (cdst.restore_all 2): restoring is left to the next change of the formula.
TEST_F(cdst_frontend_text, writing_after_an_answer_keeps_its_model) {
  std::mt19937 rng(5);
  int extended = 0;
  for (int k = 0; k < 40; ++k) {
    const int vars = 30;
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(rng, vars, 100, 3, 3);
    cdst::Options o;
    o.restore_all = 2;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : cnf.clauses) s.add_clause(c);
    s.limit("preprocessing", 2);
    if (s.solve() != 10) continue;
    extended += !s.get_external()->extension_stack.empty();
    const std::string path = dir / "answer.cnf";
    ASSERT_TRUE(s.write_dimacs(path, vars));
    cnf_oracle::Cnf back;
    ASSERT_TRUE(cnf_oracle::read_dimacs(path, back));
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(s, vars))) << k;
    EXPECT_TRUE(cnf_oracle::satisfies(back.clauses, model_of(s, vars))) << k;
  }
  EXPECT_GT(extended, 10);  // elimination set clauses aside
}

TEST_F(cdst_frontend_text, read_dimacs_only_right_after_init) {
  cdst::cdst_param::init_map(params());
  const std::string path = dir / "in.cnf";
  {
    std::ofstream out(path);
    out << "c x\np cnf 3 2\n1 -2 0\n2 3 0\n";
  }
  for (bool univ : {true, false}) {
    params().set_bool(cdst::opt::univ_cnf_parser_use, univ);
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    EXPECT_FALSE(s.read_dimacs());  // no input attached
    s.input = std::make_shared<zr::sat::cnf_parser>();
    EXPECT_FALSE(s.read_dimacs());  // no file name
    s.input->cnf_file_name = path;
    s.input->strictness = 1;
    ASSERT_TRUE(s.read_dimacs()) << univ;
    ASSERT_TRUE(s.input->storage);
    EXPECT_EQ(std::vector<int>(s.input->storage->get_input_lits().begin(), s.input->storage->get_input_lits().end()),
              (std::vector<int>{1, -2, 0, 2, 3, 0}));
    s.add(1);
    s.add(0);
    EXPECT_FALSE(s.read_dimacs()) << univ;
  }
}

TEST_F(cdst_frontend_text, write_extension_lines) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  const std::string path = dir / "ext.txt";
  // nothing to write: the file system refuses an empty text
  EXPECT_FALSE(s.write_extension(path));
  EXPECT_FALSE(std::filesystem::exists(path));

  s.add_clause(std::vector<int>{1});
  s.add_clause(std::vector<int>{-1, 2});
  ASSERT_EQ(s.solve(), 10);
  cdst::raw_clause clause, witness;
  clause.literals = {3, -4};
  witness.literals = {3};
  s.get_external()->push_external_clause_and_witness_on_extension_stack(clause, witness);
  clause.literals = {5};
  witness.literals = {5};
  s.get_external()->push_external_clause_and_witness_on_extension_stack(clause, witness);
  ASSERT_TRUE(s.write_extension(path));
  // root units first, then the stack from its top down
  EXPECT_EQ(rt_test::read_file(path), "1 0 1 0\n2 0 2 0\n5 0 5 0\n3 -4 0 3 0\n");
}

TEST_F(cdst_frontend_text, copy_carries_clauses_units_and_extension_stack) {
  std::mt19937 rng(9);
  for (int k = 0; k < 20; ++k) {
    const int vars = 9;
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(rng, vars, 30 + k % 10, 1, 3);
    cdst::cd_solver src;
    ASSERT_TRUE(src.init());
    if (k % 2) src.freeze(1 + k % vars);
    for (const auto& c : cnf.clauses) src.add_clause(c);
    if (k % 3 == 0) src.solve();  // copies from an answer state as well
    cdst::cd_solver dst;
    ASSERT_TRUE(dst.init());
    ASSERT_TRUE(src.copy(dst));
    const bool brute = cnf_oracle::brute_force_sat(vars, cnf.clauses);
    ASSERT_EQ(dst.solve(), brute ? 10 : 20) << k;
    if (brute) {
      EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, model_of(dst, vars))) << k;
    }
  }
  // a target that already holds a literal is refused; so is an open clause in the source
  cdst::cd_solver a, b;
  ASSERT_TRUE(a.init());
  ASSERT_TRUE(b.init());
  a.add_clause(std::vector<int>{1, 2});
  b.add(3);
  EXPECT_FALSE(a.copy(b));
  cdst::cd_solver c;
  ASSERT_TRUE(c.init());
  a.add(1);
  EXPECT_FALSE(a.copy(c));
  EXPECT_EQ(c.get_state(), cdst::CONFIGURING);
  // an inconsistent source gives an inconsistent copy
  cdst::cd_solver u, v;
  ASSERT_TRUE(u.init());
  ASSERT_TRUE(v.init());
  u.add_clause(std::vector<int>{1});
  u.add_clause(std::vector<int>{-1});
  ASSERT_EQ(u.solve(), 20);
  ASSERT_TRUE(u.copy(v));
  EXPECT_EQ(v.solve(), 20);
}

TEST_F(cdst_frontend_text, witness_record_follows_the_answer) {
  const Clauses cls = {{1, -2}, {2, 3}, {-1, -3}};
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  for (const auto& c : cls) s.add_clause(c);
  ASSERT_EQ(s.solve(), 10);
  // no output option: the record is filled but nothing is printed
  EXPECT_FALSE(s.print_witness(zr::result_status::sat));
  const zr::wit::witness_data& w = *s.witness_data;
  EXPECT_EQ(w.get_res_status(), zr::result_status::sat);
  EXPECT_EQ(w.get_algorithm_name(), "cdst");
  ASSERT_EQ(w.get_witness().size(), 3u);
  std::vector<int8_t> value(4, 0);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::abs(w.get_witness()[i]), static_cast<int>(i) + 1);
    value[i + 1] = w.get_witness()[i] > 0 ? 1 : -1;
  }
  EXPECT_TRUE(cnf_oracle::satisfies(cls, value));
  cdst::cdst_param::init_map(params());
  params().set_bool(cdst::opt::witness_output, true);
  log().set_console_output_level(zr::logs::level_type::info);
  {
    rt_test::stdout_capture cap;
    s.print_witness(zr::result_status::sat);  // true only once a witness file is written
    EXPECT_TRUE(rt_test::contains(cap.lines(), "variable count = 3"));
  }
  EXPECT_TRUE(w.get_log_output());
  // after a refutation every variable is recorded positive; init empties the record
  s.assume(-2);
  s.assume(-3);
  ASSERT_EQ(s.solve(), 20);
  s.print_witness(zr::result_status::unsat);
  EXPECT_EQ(w.get_witness(), (std::vector<int>{1, 2, 3}));
  s.init();
  EXPECT_TRUE(w.get_witness().empty());
  EXPECT_EQ(w.get_res_status(), zr::result_status::unknown);
}

TEST_F(cdst_frontend_text, statistics_and_resource_lines) {
  log().set_console_output_level(zr::logs::level_type::info);
  cdst::cdst_param::init_map(params());
  cnf_oracle::Cnf php = cnf_oracle::pigeonhole(4);
  struct row {
    int verbose;
    int profile;
    bool statistics;
    bool profiling;
  };
  const row rows[] = {{0, 0, false, false}, {1, 0, true, false}, {1, 2, true, true}};
  for (const row& r : rows) {
    params().set_int64(cdst::opt::profile_level, r.profile);
    cdst::Options o;
    o.verbose_level = r.verbose;
    rt_test::stdout_capture cap;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : php.clauses) s.add_clause(c);
    ASSERT_EQ(s.solve(), 20);
    s.statistics();
    s.resources();
    const auto lines = cap.lines();
    EXPECT_EQ(rt_test::contains(lines, "[SECTION = statistics]"), r.statistics) << r.verbose;
    EXPECT_EQ(rt_test::contains(lines, "[SECTION = run-time profiling]"), r.profiling) << r.profile;
    EXPECT_EQ(rt_test::contains(lines, "conflicts "), r.statistics);
    EXPECT_EQ(rt_test::contains(lines, "decisions "), r.statistics);
    EXPECT_TRUE(rt_test::contains(lines, "[SECTION = resources]"));
    EXPECT_TRUE(rt_test::contains(lines, "solving time           : "));
    EXPECT_TRUE(rt_test::contains(lines, "total process time     : "));
    EXPECT_TRUE(rt_test::contains(lines, "  MB"));
  }
}

}  // namespace

}  // namespace sat_cdst_frontend_text_test
