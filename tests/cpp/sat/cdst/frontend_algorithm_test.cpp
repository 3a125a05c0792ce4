// The CDST family run through a manager: storage and DIMACS input, witness, solution checks
// and the bad-input paths. Every SAT witness is checked against the clauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "common/memory_cap.hpp"
#include "common/test_files.hpp"
#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_storage.hpp"
#include "model/linear_expression.hpp"
#include "model/propagator_data.hpp"
#include "model/witness_data.hpp"
#include "sat/cdst/cdst_algorithm.hpp"

namespace sat_cdst_frontend_algorithm_test {

namespace {

using zr::algorithm_type;

class cdst_only_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<cdst::cdst_algorithm>(algorithm_type::cdst, algorithms);
  }
};

std::map<std::string, std::string> base_params() {
  return {{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
          {"cdst.algorithm_enable", "true"}};
}

// Files live in a folder of this process: runs of the suite side by side never share one.
std::string temp_path(const std::string& name) { return (test_files::temp_dir("cdst_fe") / name).string(); }

std::string write_file(const std::string& name, const std::string& text) {
  const std::string path = temp_path(name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::shared_ptr<zr::sat::cnf_storage> make_storage(const std::vector<std::vector<int>>& clauses, int vars) {
  auto s = std::make_shared<zr::sat::cnf_storage>();
  for (const auto& c : clauses) {
    for (int l : c) s->add_int(l);
    s->add_int(0);
  }
  s->set_variable_count(static_cast<uint64_t>(vars));
  s->set_clause_count(clauses.size());
  s->set_model_name("inline");
  s->set_cleaning_clauses(false);
  return s;
}

// Every clause has a literal made true by the witness; the witness names each variable once.
void expect_model(const zr::wit::witness_data& w, const std::vector<std::vector<int>>& clauses, int vars) {
  ASSERT_EQ(w.get_res_status(), zr::result_status::sat);
  ASSERT_GE(static_cast<int>(w.get_witness().size()), vars);
  std::vector<int8_t> value(w.get_witness().size() + 1, 0);
  for (size_t i = 0; i < w.get_witness().size(); ++i) {
    const int l = w.get_witness()[i];
    ASSERT_EQ(l < 0 ? -l : l, static_cast<int>(i) + 1);
    value[i + 1] = l > 0 ? 1 : -1;
  }
  EXPECT_TRUE(cnf_oracle::satisfies(clauses, value));
}

struct run_result {
  int status = -1;
  std::shared_ptr<zr::wit::witness_data> witness;
};

run_result run_once(cdst_only_factory& m, const std::shared_ptr<zr::sat::cnf_storage>& storage) {
  m.set_input_cnf_storage(storage);
  run_result r;
  r.status = m.run();
  r.witness = m.get_witness_data(algorithm_type::cdst);
  return r;
}

TEST(cdst_frontend_algorithm, storage_input_sat_unsat_empty_and_witness_reset) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  ASSERT_TRUE(cdst::cdst_algorithm::is_enable());

  const std::vector<std::vector<int>> sat = {{1, -2}, {2, 3}, {-1, -3}, {-3, 4}, {-4, 2}};
  run_result r = run_once(m, make_storage(sat, 5));  // variable 5 declared but unused
  ASSERT_EQ(r.status, 10);
  ASSERT_TRUE(r.witness);
  expect_model(*r.witness, sat, 5);
  EXPECT_EQ(r.witness->get_variable_count(), 5u);
  EXPECT_EQ(r.witness->get_algorithm_name(), "cdst");

  // an UNSAT run must not leave the earlier SAT witness behind
  const auto php = cnf_oracle::pigeonhole(3).clauses;
  r = run_once(m, make_storage(php, 12));
  EXPECT_EQ(r.status, 20);
  ASSERT_TRUE(r.witness);
  EXPECT_EQ(r.witness->get_res_status(), zr::result_status::unknown);  // the status alone tells the answer
  EXPECT_TRUE(r.witness->get_witness().empty());

  // an empty storage (no clauses) is refused, with no answer left behind; a lone empty clause over
  // declared variables is a formula, an unsatisfiable one
  auto none = std::make_shared<zr::sat::cnf_storage>();
  none->set_variable_count(3);
  r = run_once(m, none);
  EXPECT_EQ(r.status, 101);
  EXPECT_TRUE(!r.witness || r.witness->get_res_status() == zr::result_status::unknown);
  auto empty_clause = std::make_shared<zr::sat::cnf_storage>();
  empty_clause->set_variable_count(3);
  empty_clause->set_clause_count(1);
  empty_clause->add_int(0);
  r = run_once(m, empty_clause);
  EXPECT_EQ(r.status, 20);
  auto open_clause = std::make_shared<zr::sat::cnf_storage>();
  open_clause->add_int(1);
  r = run_once(m, make_storage(sat, 5));
  ASSERT_EQ(r.status, 10);
  r = run_once(m, open_clause);  // a failed run right after a satisfiable one (no counts: empty)
  EXPECT_EQ(r.status, 101);
  if (r.witness) {
    EXPECT_EQ(r.witness->get_res_status(), zr::result_status::unknown);
    EXPECT_TRUE(r.witness->get_witness().empty());
  }
  // a last clause left open leaves the solver adding it: the search is refused and nothing is
  // decided ("Clause incomplete"), and the earlier answer is not handed out again
  auto open_last = make_storage(sat, 5);
  open_last->add_int(3);
  r = run_once(m, open_last);
  EXPECT_EQ(r.status, 0);
  ASSERT_TRUE(r.witness);
  EXPECT_EQ(r.witness->get_res_status(), zr::result_status::unknown);
  EXPECT_TRUE(r.witness->get_witness().empty());

  // the random instances of a small generator, each model checked
  std::mt19937 rng(7);
  for (int k = 0; k < 30; ++k) {
    const int vars = 12 + k % 8;
    std::vector<std::vector<int>> cls;
    for (int c = 0; c < vars * 4; ++c) {
      std::vector<int> cl;
      for (int j = 0; j < 3; ++j) cl.push_back(static_cast<int>(rng() % vars + 1) * (rng() % 2 ? 1 : -1));
      cls.push_back(cl);
    }
    r = run_once(m, make_storage(cls, vars));
    ASSERT_TRUE(r.status == 10 || r.status == 20);
    const bool brute_sat = cnf_oracle::brute_force_sat(vars, cls);
    EXPECT_EQ(r.status, brute_sat ? 10 : 20) << k;
    if (r.status == 10) expect_model(*r.witness, cls, vars);
  }
}

// The universal reader refuses a file without clauses: no answer and the file named.
TEST(cdst_frontend_algorithm, formula_without_clauses_is_refused) {
  cdst_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  const std::string path = write_file("noclauses.cnf", "p cnf 3 0\n");
  m.set_params({{"input_cnf_file", path}});
  EXPECT_EQ(m.run(), 101);
  auto w = m.get_witness_data(algorithm_type::cdst);
  EXPECT_TRUE(!w || w->get_res_status() != zr::result_status::sat);
  std::remove(path.c_str());
}

TEST(cdst_frontend_algorithm, dimacs_files_through_both_readers) {
  const std::string text = "c test\np cnf 6 4\n1 -2 0\n2 3 0\n-1 -3 0\n-3 4 0\n";
  const std::vector<std::vector<int>> cls = {{1, -2}, {2, 3}, {-1, -3}, {-3, 4}};
  const std::string path = write_file("small.cnf", text);
  for (const char* univ : {"true", "false"}) {
    cdst_only_factory m;
    auto p = base_params();
    p["cdst.univ_cnf_parser_use"] = univ;
    p["input_cnf_file"] = path;
    ASSERT_TRUE(m.init(p));
    EXPECT_EQ(m.run(), 10) << univ;
    auto w = m.get_witness_data(algorithm_type::cdst);
    ASSERT_TRUE(w);
    expect_model(*w, cls, 6);
  }
  std::remove(path.c_str());
}

TEST(cdst_frontend_algorithm, bad_inputs_give_error_status) {
  const std::string bad = write_file("bad.cnf", "p cnf 2 1\n1 x 0\n");
  const std::string huge = write_file("huge.cnf", "p cnf 2000000000 1\n1999999999 0\n");
  struct row {
    std::string file;
    const char* univ;
    int expected;
  };
  const row rows[] = {
      {bad, "false", 101},
      {bad, "true", 101},
      {temp_path("missing.cnf"), "false", 101},
      {huge, "false", 101},
  };
  for (const row& r : rows) {
    cdst_only_factory m;
    auto p = base_params();
    p["cdst.univ_cnf_parser_use"] = r.univ;
    p["input_cnf_file"] = r.file;
    ASSERT_TRUE(m.init(p));
    EXPECT_EQ(m.run(), r.expected) << r.file << " " << r.univ;
    auto w = m.get_witness_data(algorithm_type::cdst);
    if (r.expected != 10 && w) {
      EXPECT_NE(w->get_res_status(), zr::result_status::sat);
    }
  }
  for (const auto& f : {bad, huge}) std::remove(f.c_str());
}

// A header declaring more variables than the clauses use: every declared variable is reserved and
// answered. 60 million of them do not fit in 1 GB: the facade's reservation fails with its error
// line and the run still answers, over the variables the clauses use.
TEST(cdst_frontend_algorithm, header_far_above_the_used_variables) {
  // the answer and the witness size of one file
  const auto run_file = [](const char* text) {
    const std::string file = write_file("wide.cnf", text);
    cdst_only_factory m;
    auto p = base_params();
    p["input_cnf_file"] = file;
    EXPECT_TRUE(m.init(p));
    const int status = m.run();
    auto w = m.get_witness_data(algorithm_type::cdst);
    std::remove(file.c_str());
    return std::make_pair(status, w ? w->get_witness().size() : size_t{0});
  };
  EXPECT_EQ(run_file("p cnf 300000 1\n1 -2 0\n"), std::make_pair(10, size_t{300000}));
  // a count past what the reservation can hold: the facade refuses the reservation with its line,
  // and the run answers over the variables used
  EXPECT_EQ(run_file("p cnf 3000000000 1\n1 -2 0\n").first, 10);
  if (memory_cap::sanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the cap";
  const std::string huge = write_file("wide.cnf", "p cnf 60000000 1\n1 -2 0\n");
  const int code = memory_cap::run_capped(1ul << 30, [&huge] {
    cdst_only_factory m;
    auto p = base_params();
    p["input_cnf_file"] = huge;
    if (!m.init(p)) return 92;
    return m.run() == 10 ? 0 : 1;
  });
  std::remove(huge.c_str());
  EXPECT_EQ(code, 0) << "1: no answer 10, 3: exception, -1: killed";
}

TEST(cdst_frontend_algorithm, solution_check_mode) {
  const std::string cnf = write_file("chk.cnf", "p cnf 3 3\n1 -2 0\n2 3 0\n-1 -3 0\n");
  const std::string good = write_file("good.sol", "c ok\ns SATISFIABLE\nv 1 2 -3 0\n");
  const std::string wrong = write_file("wrong.sol", "s SATISFIABLE\nv 1 2 3 0\n");
  const std::string partial = write_file("partial.sol", "s SATISFIABLE\nv 1 0\n");
  const std::string broken = write_file("broken.sol", "s SATISFIABLE\nv 1 1 0\n");
  struct row {
    std::string solution;
    int expected;
  };
  // a solution that fails the check is an error, never a claim of unsatisfiability
  const row rows[] = {{good, 10}, {wrong, 101}, {partial, 101}, {broken, 101},
                      {temp_path("nosuch.sol"), 101}};
  for (const row& r : rows) {
    cdst_only_factory m;
    auto p = base_params();
    p["input_cnf_file"] = cnf;
    p["input_solut_file"] = r.solution;
    p["cdst.check_internal"] = "true";
    ASSERT_TRUE(m.init(p));
    EXPECT_EQ(m.run(), r.expected) << r.solution;
    auto w = m.get_witness_data(algorithm_type::cdst);
    if (w) {
      EXPECT_TRUE(w->get_witness().empty());
    }
  }
  for (const auto& f : {cnf, good, wrong, partial, broken}) std::remove(f.c_str());
}

TEST(cdst_frontend_algorithm, shared_instances_match_known_answers) {
  const std::string dir = std::string(PLIVEX_TEST_DATA_DIR) + "/sat/random3/";
  struct row {
    const char* file;
    int expected;
  };
  const row rows[] = {{"uf50-01.cnf", 10}, {"uf100-01.cnf", 10}, {"uf75-03.cnf", 10}};
  for (const row& r : rows) {
    cnf_oracle::Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(dir + r.file, cnf)) << r.file;
    cdst_only_factory m;
    auto p = base_params();
    p["input_cnf_file"] = dir + r.file;
    ASSERT_TRUE(m.init(p));
    EXPECT_EQ(m.run(), r.expected) << r.file;
    auto w = m.get_witness_data(algorithm_type::cdst);
    ASSERT_TRUE(w);
    expect_model(*w, cnf.clauses, cnf.num_vars);
  }
}

}  // namespace

namespace {

zr::lp::linear_expression pb_row(const std::vector<int>& vars, zr::lp::ineq_type type, double left, double right) {
  zr::lp::linear_expression e(zr::lp::name_string("row"), type, left, right);
  for (int v : vars) e.set_var(static_cast<size_t>(v), 1.0);
  return e;
}

TEST(cdst_frontend_algorithm, linear_constraints_through_the_propagator) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity;
  struct row {
    std::vector<std::vector<int>> clauses;
    std::vector<zr::lp::linear_expression> rows;
    int expected;
  };
  const std::vector<row> rows = {
      // at most 2 of 1..4, at least 2 of 1..3 (a >= row keeps its bound in the lower border)
      {{{1, 2}, {3, 4}, {-1, -4}},
       {pb_row({1, 2, 3, 4}, ineq_type::less_equal, -inf, 2), pb_row({1, 2, 3}, ineq_type::greater_equal, 2, inf)},
       10},
      {{{1}, {2}, {3}}, {pb_row({1, 2, 3}, ineq_type::less_equal, -inf, 2)}, 20},
      {{{1, 2, 3}}, {pb_row({1, 2, 3}, ineq_type::equality, 3, 3), pb_row({1}, ineq_type::less_equal, -inf, 0)}, 20},
      {{{1, 2, 3, 4}}, {pb_row({1, 2, 3, 4}, ineq_type::equality, 1, 1), pb_row({4}, ineq_type::greater_equal, 1, inf)},
       10},
      // both borders hold, whatever the type: no x1 meets 2 <= x1 <= 3, 0.5 <= x1 with x1 false, or x1 <= 0.5
      // with x1 true; an equality between 0.5 and 1.5 is met by x1 true
      {{{1}}, {pb_row({1}, ineq_type::less_equal, 2, 3)}, 20},
      {{{-1}}, {pb_row({1}, ineq_type::less_equal, 0.5, 3)}, 20},
      {{{1}}, {pb_row({1}, ineq_type::greater_equal, -1, 0.5)}, 20},
      {{{1}}, {pb_row({1}, ineq_type::equality, 0.5, 1.5)}, 10},
      {{{-1}}, {pb_row({1}, ineq_type::equality, 0.5, 1.5)}, 20},
      {{{1, 2}, {3, 4}}, {pb_row({1, 2, 3, 4}, ineq_type::greater_equal, 2, 2.5)}, 10},
  };
  for (size_t k = 0; k < rows.size(); ++k) {
    const row& r = rows[k];
    cdst_only_factory m;
    auto p = base_params();
    p["cdst.extern_propagator_use"] = "true";
    ASSERT_TRUE(m.init(p));
    auto storage = make_storage(r.clauses, 4);
    auto data = std::make_shared<zr::sat::propagator_data>();
    for (const auto& e : r.rows) ASSERT_TRUE(data->add_linear_expression(e));
    storage->set_propagator_data(data);
    const run_result got = run_once(m, storage);
    ASSERT_EQ(got.status, r.expected) << k;
    if (got.status != 10) continue;
    expect_model(*got.witness, r.clauses, 4);
    const auto& w = got.witness->get_witness();
    for (const auto& e : r.rows) {
      double sum = 0;
      for (const auto& cell : e.get_linear_coefficients().cells)
        sum += w[cell.idx - 1] > 0 ? cell.value : 0.0;
      EXPECT_LE(sum, e.get_right_border()) << k;
      EXPECT_GE(sum, e.get_left_border()) << k;
    }
  }
  // a row the propagator cannot load ends the run with an error and no witness
  cdst_only_factory m;
  auto p = base_params();
  p["cdst.extern_propagator_use"] = "true";
  ASSERT_TRUE(m.init(p));
  ASSERT_EQ(run_once(m, make_storage({{1, 2}}, 2)).status, 10);
  auto storage = make_storage({{1, 2}}, 2);
  auto data = std::make_shared<zr::sat::propagator_data>();
  ASSERT_TRUE(data->add_linear_expression(pb_row({1, 2}, ineq_type::objective, -inf, inf)));
  storage->set_propagator_data(data);
  const run_result bad = run_once(m, storage);
  EXPECT_EQ(bad.status, 101);
  if (bad.witness) {
    EXPECT_TRUE(bad.witness->get_witness().empty());
  }
}

// Rows whose forced point meets them exactly, or within the rounding of the row's own numbers, are
// answered (10); rows the point misses by far more are not (20). In doubles 0.1 + 0.2 is
// 0.30000000000000004, 2^53 + 1 - 1 is 2^53 - 1, 2^53 + 1 + 1 is 2^53 and 1e308 + 1e308 overflows:
// each such row was answered 20 although its point meets it.
TEST(cdst_frontend_algorithm, rows_met_within_their_rounding_are_answered) {
  using zr::lp::ineq_type;
  const double inf = zr::lp::c_infinity, big = 9007199254740992.0;  // 2^53
  // 10000 weights in [0.1, 1000] and their negatives in another order: the point's activity is 0
  // exactly, its long-double sum is not (the row's check at 4 ulp of 1000 answered 20)
  std::vector<std::pair<int, double>> cancelling;
  {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> weight(0.1, 1000.0);
    std::vector<double> w(10000);
    for (double& x : w) x = weight(rng);
    std::vector<double> negated(w);
    std::shuffle(negated.begin(), negated.end(), rng);
    for (double x : w) cancelling.emplace_back(static_cast<int>(cancelling.size()) + 1, x);
    for (double x : negated) cancelling.emplace_back(static_cast<int>(cancelling.size()) + 1, -x);
  }
  struct row {
    const char* name;
    std::vector<std::pair<int, double>> terms;
    ineq_type type;
    double left, right;
    int expected;
  };
  const std::vector<row> rows = {
      {"0.1 + 0.2 <= 0.3", {{1, 0.1}, {2, 0.2}}, ineq_type::less_equal, -inf, 0.3, 10},
      {"0.1 + 0.2 = 0.3", {{1, 0.1}, {2, 0.2}}, ineq_type::equality, 0.3, 0.3, 10},
      {"0 <= 0.1 + 0.2 <= 0.3", {{1, 0.1}, {2, 0.2}}, ineq_type::less_equal, 0, 0.3, 10},
      {"0.1 + 0.2 <= 0.29", {{1, 0.1}, {2, 0.2}}, ineq_type::less_equal, -inf, 0.29, 20},
      {"0.1 + 0.2 >= 0.31", {{1, 0.1}, {2, 0.2}}, ineq_type::greater_equal, 0.31, inf, 20},
      {"2^53 + 1 - 1 >= 2^53", {{1, big}, {2, 1}, {3, -1}}, ineq_type::greater_equal, big, inf, 10},
      {"2^53 + 1 + 1 = 2^53 + 2", {{1, big}, {2, 1}, {3, 1}}, ineq_type::equality, big + 2, big + 2, 10},
      {"2^53 + 1 + 1 >= 2^53 + 64", {{1, big}, {2, 1}, {3, 1}}, ineq_type::greater_equal, big + 64, inf, 20},
      {"0 <= 1e308 + 1e308 - 1e308 <= 1.5e308", {{1, 1e308}, {2, 1e308}, {3, -1e308}}, ineq_type::less_equal, 0,
       1.5e308, 10},
      {"0 <= 1e308 + 1e308 - 1e308 <= 0.5e308", {{1, 1e308}, {2, 1e308}, {3, -1e308}}, ineq_type::less_equal, 0,
       0.5e308, 20},
      {"20000 cancelling terms >= 0", cancelling, ineq_type::greater_equal, 0, inf, 10},
      {"20000 cancelling terms <= 0", cancelling, ineq_type::less_equal, -inf, 0, 10},
      {"20000 cancelling terms >= 1e-3", cancelling, ineq_type::greater_equal, 1e-3, inf, 20},
  };
  for (const row& r : rows) {
    cdst_only_factory m;
    auto p = base_params();
    p["cdst.extern_propagator_use"] = "true";
    ASSERT_TRUE(m.init(p));
    std::vector<std::vector<int>> clauses;
    for (const auto& [v, w] : r.terms) clauses.push_back({v});
    auto storage = make_storage(clauses, static_cast<int>(clauses.size()));
    zr::lp::linear_expression e(zr::lp::name_string("row"), r.type, r.left, r.right);
    for (const auto& [v, w] : r.terms) e.set_var(static_cast<size_t>(v), w);
    auto data = std::make_shared<zr::sat::propagator_data>();
    ASSERT_TRUE(data->add_linear_expression(e));
    storage->set_propagator_data(data);
    const run_result got = run_once(m, storage);
    ASSERT_EQ(got.status, r.expected) << r.name;
    if (got.status == 10) expect_model(*got.witness, clauses, static_cast<int>(clauses.size()));
  }
}

}  // namespace

// 1.5 million clauses over 200000 variables: the storage takes 24 MB, the solver's copy of it
// (clause records, watches, variable tables) several times that. In a child capped 16 or 48 MB
// above what it uses the copy cannot be made: the run must end as a logged error with status
// 101, never as an exception out of the manager.
TEST(cdst_frontend_algorithm, formula_too_big_for_the_memory_left_is_an_error) {
  if (memory_cap::sanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the cap";
  auto storage = std::make_shared<zr::sat::cnf_storage>();
  const int vars = 200000, clauses = 1500000;
  std::mt19937 rng(11);
  for (int c = 0; c < clauses; ++c) {
    for (int j = 0; j < 3; ++j) {
      const int v = static_cast<int>(rng() % vars) + 1;
      storage->add_int(rng() % 2 ? v : -v);
    }
    storage->add_int(0);
  }
  storage->set_variable_count(vars);
  storage->set_clause_count(clauses);
  storage->set_model_name("big");
  storage->set_cleaning_clauses(false);
  for (const unsigned long mb : {16ul, 48ul}) {
    rt_test::stdout_capture log;  // the child inherits it
    const int code = memory_cap::run_capped(mb << 20, [&storage] {
      cdst_only_factory m;
      auto p = base_params();
      p["log_console_enable"] = "true";
      if (!m.init(p)) return 92;
      m.set_input_cnf_storage(storage);
      const int status = m.run();
      auto w = m.get_witness_data(algorithm_type::cdst);
      return w && w->get_res_status() == zr::result_status::sat ? 93 : status;
    });
    const std::string text = log.text();
    log.restore();
    EXPECT_EQ(code, 101) << mb << " MB; 3: exception, 93: a witness, -1: killed";
    EXPECT_NE(text.find("{ERROR}|[cdst] Memory allocation failed during the CDST run."), std::string::npos) << mb;
  }
}

}  // namespace sat_cdst_frontend_algorithm_test
