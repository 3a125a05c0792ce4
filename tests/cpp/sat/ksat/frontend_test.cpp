// The KSAT family run through a manager: storage and DIMACS input, witness, portfolio, time
// limits, failing instances, repeated runs and proofs. Every SAT witness is checked against the
// clauses, every UNSAT proof by the independent checker.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/cnf_oracle.hpp"
#include "common/proof_check.hpp"
#include "common/test_files.hpp"
#include "factory/algorithm_manager.hpp"
#include "framework/i_param_manager.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/ksat/ksat_algorithm.hpp"

namespace sat_ksat_frontend_test {

namespace {

using zr::algorithm_type;
using clauses_t = std::vector<std::vector<int>>;

// Only the KSAT family: the other solvers stay unlinked.
class ksat_only_factory : public zr::algorithm_manager {
 public:
  bool create_algorithms() override {
    auto front = std::make_shared<kis::ksat_algorithm>();
    ksat = front;
    algorithms[algorithm_type::ksat] = front;
    return true;
  }
  kis::ksat_algorithm_impl& impl() { return *ksat->get_impl(); }
  std::shared_ptr<kis::ksat_algorithm> ksat;
};

std::map<std::string, std::string> base_params(std::map<std::string, std::string> extra = {}) {
  std::map<std::string, std::string> p = {{"c", "(no)"},
                                          {"log_file_enable", "false"},
                                          {"log_console_enable", "false"},
                                          {"ksat.algorithm_enable", "true"},
                                          {"ksat.log_level", "0"}};
  for (auto& [k, v] : extra) p[k] = v;
  return p;
}

std::shared_ptr<zr::sat::cnf_storage> make_storage(const clauses_t& clauses, int vars, bool cleaning = false) {
  auto s = std::make_shared<zr::sat::cnf_storage>();
  for (const auto& c : clauses) {
    for (int l : c) s->add_int(l);
    s->add_int(0);
  }
  s->set_variable_count(static_cast<uint64_t>(vars));
  s->set_clause_count(clauses.size());
  s->set_model_name("inline");
  s->set_cleaning_clauses(cleaning);
  return s;
}

struct run_result {
  int status = -1;
  std::shared_ptr<zr::wit::witness_data> witness;
  double seconds = 0;
};

run_result run_once(ksat_only_factory& m, const std::shared_ptr<zr::sat::cnf_storage>& storage) {
  m.set_input_cnf_storage(storage);
  run_result r;
  const auto start = std::chrono::steady_clock::now();
  r.status = m.run();
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.witness = m.get_witness_data(algorithm_type::ksat);
  return r;
}

void expect_model(const zr::wit::witness_data& w, const clauses_t& clauses, size_t vars) {
  ASSERT_EQ(w.get_res_status(), zr::result_status::sat);
  ASSERT_EQ(w.get_witness().size(), vars);
  std::vector<int8_t> value(vars + 1, 0);
  for (size_t i = 0; i < vars; ++i) {
    const int l = w.get_witness()[i];
    ASSERT_EQ(static_cast<size_t>(l < 0 ? -l : l), i + 1);
    value[i + 1] = l > 0 ? 1 : -1;
  }
  EXPECT_TRUE(cnf_oracle::satisfies(clauses, value));
}

const clauses_t c_sat = {{1, -2}, {2, 3}, {-1, -3}, {-3, 4}, {-4, 2}};

TEST(KsatFrontend, StorageResultsWitnessAndEmptyInputs) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  run_result r = run_once(m, make_storage(c_sat, 6));  // variables 5 and 6 declared but unused
  ASSERT_EQ(r.status, 10);
  EXPECT_GE(r.seconds, 0.1);  // the first look at the instances comes after 100 ms
  ASSERT_TRUE(r.witness);
  expect_model(*r.witness, c_sat, 6);
  EXPECT_EQ(r.witness->get_witness()[4], 5);  // unused variables read as true
  EXPECT_EQ(r.witness->get_algorithm_name(), "ksat");

  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(4);
  r = run_once(m, make_storage(php.clauses, php.num_vars));
  EXPECT_EQ(r.status, 20);
  EXPECT_FALSE(r.witness);  // an unsatisfiable run hands over no witness: the status tells it

  struct storage_case {
    const char* name;
    clauses_t clauses;
    int vars;
    bool open_last;
    int expected;
  };
  const std::vector<storage_case> cases = {
      // a storage without variables or clauses is refused as empty
      {"no clauses", {}, 3, false, 101},
      {"no clauses and no variables", {}, 0, false, 101},
      {"empty clause without variables", {{}}, 0, false, 101},
      {"empty clause over declared variables", {{}}, 3, false, 20},
      {"empty clause after others", {{1, 2}, {}}, 2, false, 20},
      {"unit contradiction", {{1}, {-1}}, 1, false, 20},
      {"open last clause", {{1, 2}}, 2, true, 101},
  };
  for (const storage_case& c : cases) {
    auto s = make_storage(c.clauses, c.vars);
    if (c.open_last) s->add_int(3);
    r = run_once(m, s);
    EXPECT_EQ(r.status, c.expected) << c.name;
    if (c.expected == 101)  // the front end refuses the storage itself: no instance is started
      for (const auto& inst : m.impl().solvers) EXPECT_FALSE(inst->has_finished()) << c.name;
    if (c.expected == 10) {
      ASSERT_TRUE(r.witness) << c.name;
      EXPECT_EQ(r.witness->get_variable_count(), static_cast<uint64_t>(c.vars)) << c.name;
    } else {
      EXPECT_FALSE(r.witness) << c.name;  // refused or unsatisfiable: no witness
    }
  }
}

TEST(KsatFrontend, HugeIndicesAreRefusedOrCutBeforeAnyAllocation) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  // an index above the supported maximum: refused before an instance starts
  auto huge = make_storage({{1, 70000000}}, 70000000);
  run_result r = run_once(m, huge);
  EXPECT_EQ(r.status, 101);
  EXPECT_TRUE(m.impl().solvers.empty() || !m.impl().solvers[0]->has_finished());
  // a header far above the variables used: cut to the variables used
  auto wide = make_storage({{1, -2}, {2}}, 2000000000);
  r = run_once(m, wide);
  ASSERT_EQ(r.status, 10);
  EXPECT_EQ(r.witness->get_variable_count(), 2u);
  EXPECT_LE(m.impl().solvers[0]->var_capacity, 2u + kis::c_declared_var_slack);
  // INT_MIN inside the stream
  auto bad = std::make_shared<zr::sat::cnf_storage>();
  bad->add_int(1);
  bad->add_int(INT32_MIN);
  bad->add_int(0);
  r = run_once(m, bad);
  EXPECT_EQ(r.status, 101);
}

TEST(KsatFrontend, CleaningFlagClearsClausesOnlyAfterTheRun) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  auto s = make_storage(c_sat, 4, true);
  run_result r = run_once(m, s);
  ASSERT_EQ(r.status, 10);
  expect_model(*r.witness, c_sat, 4);
  EXPECT_TRUE(s->get_input_lits().empty());
}

// Instances 2 and 3 run the sat and unsat modes, 4 a generated user setting.
std::string write_pcs() {
  return test_files::write_file(test_files::temp_dir("ksat_fe") / "portfolio.pcs",
                                "restart_interval {1,2,10,50}[1]\n"
                                "tier2 {2,6,10}[6]\n"
                                "chrono_use {true,false}[true]\n");
}

TEST(KsatFrontend, PortfolioOfOneToFourInstancesAgrees) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(5);
  std::mt19937 gen(5);
  const cnf_oracle::Cnf sat = cnf_oracle::random_cnf(gen, 60, 200, 3, 3);
  for (int count = 1; count <= 4; count++) {
    ksat_only_factory m;
    ASSERT_TRUE(m.init(base_params({{"ksat.one_plus_one_use", "true"},
                                    {"ksat.instance", std::to_string(count)},
                                    {"input_pcs_file", write_pcs()}})));
    run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
    EXPECT_EQ(r.status, 20) << count;
    EXPECT_EQ(m.impl().solvers.size(), static_cast<size_t>(count));
    r = run_once(m, make_storage(sat.clauses, sat.num_vars));
    ASSERT_EQ(r.status, 10) << count;
    expect_model(*r.witness, sat.clauses, static_cast<size_t>(sat.num_vars));
    for (const auto& s : m.impl().solvers) EXPECT_TRUE(s->has_finished());
  }
}

TEST(KsatFrontend, TimeLimitOnEveryInstanceEndsWith101) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(12);
  for (int count : {1, 3}) {
    ksat_only_factory m;
    ASSERT_TRUE(m.init(base_params({{"ksat.search_time_limit", "1"},
                                    {"ksat.one_plus_one_use", count > 1 ? "true" : "false"},
                                    {"ksat.instance", std::to_string(count)},
                                    {"input_pcs_file", write_pcs()}})));
    run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
    EXPECT_EQ(r.status, 101) << count;
    // each instance stopped on its own limit, not on the front end's safety net
    ASSERT_EQ(m.impl().solvers.size(), static_cast<size_t>(count));
    for (const auto& s : m.impl().solvers) EXPECT_TRUE(s->hit_time_limit()) << count << " " << s->instance_id;
    EXPECT_LT(r.seconds, 60.0) << count;  // a hang guard only
  }
}

TEST(KsatFrontend, FailingInstancesEndTheRun) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(9);
  struct failure {
    const char* name;
    std::function<void(kis::ksat_solver&)> hook;
  };
  const std::vector<failure> failures = {
      {"start failure", [](kis::ksat_solver& s) { s.thread_name.clear(); }},
      {"exception", [](kis::ksat_solver& s) { s.on_run_start = [] { throw std::runtime_error("injected"); }; }},
      {"out of memory", [](kis::ksat_solver& s) { s.on_run_start = [] { throw std::bad_alloc(); }; }},
      {"conflict limit", [](kis::ksat_solver& s) { s.doveru_set_conflict_limit(10); }},
  };
  for (const failure& f : failures) {
    ksat_only_factory m;
    ASSERT_TRUE(m.init(base_params()));
    m.impl().before_start = f.hook;
    run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
    EXPECT_EQ(r.status, 101) << f.name;
    EXPECT_LT(r.seconds, 10.0) << f.name;
    // an instance whose thread never started keeps status 0 (unknown), not an error of its own
    if (std::string(f.name) == "start failure") {
      ASSERT_EQ(m.impl().solvers.size(), 1u);
      EXPECT_EQ(m.impl().solvers[0]->get_status(), zr::result_status::unknown);
    }
    // with a second instance the other one still decides
    ksat_only_factory two;
    ASSERT_TRUE(two.init(base_params({{"ksat.one_plus_one_use", "true"}, {"ksat.instance", "2"},
                                      {"input_pcs_file", write_pcs()}})));
    two.impl().before_start = [&f](kis::ksat_solver& s) {
      if (s.instance_id == 1) f.hook(s);
    };
    const cnf_oracle::Cnf small = cnf_oracle::pigeonhole(5);
    r = run_once(two, make_storage(small.clauses, small.num_vars));
    EXPECT_EQ(r.status, 20) << f.name;
  }
}

// After the first look at 100 ms an instance's end is seen within a few ms: looking once per
// 100 ms, the front end saw an instance stopped by its time limit up to 0.1 s late (php(14, 13)
// built as a Boolean Model, under a 1 s limit, returned after 1.107 s).
TEST(KsatFrontend, AnInstancesEndIsSeenSoonAfterTheFirstLook) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(9);
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params()));
  auto ended = std::make_shared<std::chrono::steady_clock::time_point>();
  m.impl().before_start = [ended](kis::ksat_solver& s) {
    s.on_run_start = [ended] {
      std::this_thread::sleep_for(std::chrono::milliseconds(130));
      *ended = std::chrono::steady_clock::now();
      throw std::runtime_error("an instance that ends after 130 ms");
    };
  };
  const run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
  EXPECT_EQ(r.status, 101);
  EXPECT_GE(r.seconds, 0.13);
  // the run's end from the instance's: the next look of one per 100 ms came some 0.07 s later; the
  // margin below that is for a loaded machine (0.044 s seen beside a full build)
  const double late = std::chrono::duration<double>(std::chrono::steady_clock::now() - *ended).count();
  EXPECT_LT(late, 0.06);
}

TEST(KsatFrontend, SecondRunAndFixedSeedRepeatTheSearch) {
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params({{"ksat.seed", "7"}})));
  std::mt19937 gen(11);
  const cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, 120, 505, 3, 3);
  // satisfiable, near the threshold so that the search needs conflicts; both models are checked
  run_result first = run_once(m, make_storage(cnf.clauses, cnf.num_vars));
  ASSERT_EQ(first.status, 10);
  expect_model(*first.witness, cnf.clauses, static_cast<size_t>(cnf.num_vars));
  const uint64_t conflicts = m.impl().solvers[0]->statistics.get(kis::st::conflicts);
  const uint64_t decisions = m.impl().solvers[0]->statistics.get(kis::st::decisions);
  EXPECT_GT(conflicts, 0u);
  run_result second = run_once(m, make_storage(cnf.clauses, cnf.num_vars));
  ASSERT_EQ(second.status, 10);
  expect_model(*second.witness, cnf.clauses, static_cast<size_t>(cnf.num_vars));
  EXPECT_EQ(second.witness->get_witness(), first.witness->get_witness());
  EXPECT_EQ(m.impl().solvers[0]->statistics.get(kis::st::conflicts), conflicts);
  EXPECT_EQ(m.impl().solvers[0]->statistics.get(kis::st::decisions), decisions);
}

TEST(KsatFrontend, ProofsFromTheStartRecordOneFilePerInstance) {
  const cnf_oracle::Cnf php = cnf_oracle::pigeonhole(5);
  // The two instances race; then the first is held to ten conflicts, so that the second one's
  // file must hold the refutation.
  for (bool second_refutes : {false, true})
    for (int binary = 0; binary < 2; binary++) {
      SCOPED_TRACE(std::string(binary ? "binary" : "text") + (second_refutes ? ", second refutes" : ", race"));
      ksat_only_factory m;
      ASSERT_TRUE(m.init(base_params({{"ksat.proof_use", "true"},
                                      {"ksat.one_plus_one_use", "true"},
                                      {"ksat.instance", "2"},
                                      {"input_pcs_file", write_pcs()}})));
      const std::string path =
          (test_files::temp_dir("ksat_fe") / ("fe_proof" + std::to_string(binary) + ".drat")).string();
      m.impl().start_params.proof_path = path;
      m.impl().start_params.proof_mode = binary ? 0 : -1;
      if (second_refutes)
        m.impl().before_start = [](kis::ksat_solver& s) {
          if (s.instance_id == 1) s.doveru_set_conflict_limit(10);
        };
      run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
      ASSERT_EQ(r.status, 20);
      ASSERT_EQ(m.impl().solvers.size(), 2u);
      int checked = 0;
      for (const auto& s : m.impl().solvers) {
        const std::string file = s->instance_id > 1 ? path + "." + std::to_string(s->instance_id) : path;
        std::string text;
        ASSERT_TRUE(test_files::read_text(file, text)) << file;
        // an instance stopped by the other one has an unfinished proof; every refutation must check
        const bool refuted = s->get_status() == zr::result_status::unsat;
        if (refuted) {
          std::string why;
          EXPECT_TRUE(proof_check::check_drat(php.clauses, text, binary == 1, &why)) << file << ": " << why;
          checked++;
        }
        if (second_refutes && s->instance_id == 2) {
          EXPECT_TRUE(refuted);
        }
        std::remove(file.c_str());
      }
      EXPECT_GE(checked, 1) << "no instance ended with a refutation";
    }
  // a proof file that cannot be opened: the instance does not run
  ksat_only_factory m;
  ASSERT_TRUE(m.init(base_params({{"ksat.proof_use", "true"}})));
  m.impl().start_params.proof_path = "/proc/no_such_dir/proof.drat";
  run_result r = run_once(m, make_storage(php.clauses, php.num_vars));
  EXPECT_EQ(r.status, 101);
}

}  // namespace

}  // namespace sat_ksat_frontend_test
