// Manual hooks for bench/ksat, run with --gtest_also_run_disabled_tests: one instance (path in
// KSAT_BENCH_FILE) with its time and counters, the portfolio, and the differential run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/cnf_oracle.hpp"
#include "common/proof_check.hpp"
#include "common/test_files.hpp"
#include "sat/ksat/ksat_configs.hpp"
#include "sat/ksat/ksat_harness.hpp"

// A formula path is required; the other variables are optional. Only answer 10 is checked, by
// testing the model against the clauses. Any other answer is just printed with the counters, so a
// run without a result still passes.
TEST(KsatBench, DISABLED_SolveFileFromEnvironment) {
  const char* path = std::getenv("KSAT_BENCH_FILE");
  ASSERT_NE(path, nullptr);
  cnf_oracle::Cnf cnf;
  ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf));
  ksat_test::options opts;
  // KSAT_BENCH_OPTS="name=value,name=value" with option names without the "ksat." prefix
  if (const char* o = std::getenv("KSAT_BENCH_OPTS")) {
    // With "a=1,b=2" the first pass finds the comma at 3, takes "a=1" and moves start to 4; the
    // second finds no comma and takes "b=2" up to the end at 7.
    std::string all(o);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(',', start);
      // The last item has no comma behind it. Using the text's size makes the next start size + 1,
      // which ends the loop; npos + 1 would wrap to 0 and parse the text again without end.
      if (end == std::string::npos) end = all.size();
      const std::string item = all.substr(start, end - start);
      const size_t eq = item.find('=');
      // An item without '=' is skipped, and so is a name that matches no table row, both silently:
      // a misspelt option leaves the run as it was. A value that is not a number reads as 0.
      if (eq != std::string::npos) {
        const std::string name = "ksat." + item.substr(0, eq);
        for (size_t i = 0; i < kis::ksat_params::table_size(); i++)
          if (name == kis::ksat_params::table()[i].name)
            opts.push_back({static_cast<kis::ksat_param>(kis::ksat_params::table()[i].id), std::atoll(item.c_str() + eq + 1)});
      }
      start = end + 1;
    }
  }
  if (const char* lim = std::getenv("KSAT_BENCH_TIME")) opts.push_back({kis::search_time_limit, std::atoll(lim)});
  // KSAT_BENCH_PROOF=path writes a binary DRAT proof there
  ksat_test::run_setup setup;
  if (const char* proof = std::getenv("KSAT_BENCH_PROOF")) {
    setup.proof_path = proof;
    setup.binary_proof = true;
  }
  // The time covers the whole solve call but not the reading of the file above.
  auto begin = std::chrono::steady_clock::now();
  ksat_test::solved r = ksat_test::solve(cnf, opts, setup);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (r.status == 10) {
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, r.model));
  }
  // This refers into the solver held by r, so r must outlive the printing below.
  const kis::statistic_store& st = r.solver->statistics;
  std::printf("result %d time %.3f conflicts %llu decisions %llu propagations %llu restarts %llu reductions %llu "
              "ticks %llu eliminated %llu substituted %llu sweep_eq %llu sweep_units %llu vivified %llu "
              "backbone_units %llu\n",
              r.status, secs, (unsigned long long)st.get(kis::st::conflicts),
              (unsigned long long)st.get(kis::st::decisions), (unsigned long long)st.get(kis::st::propagations),
              (unsigned long long)st.get(kis::st::restarts), (unsigned long long)st.get(kis::st::reductions),
              (unsigned long long)st.get(kis::st::search_ticks), (unsigned long long)st.get(kis::st::eliminated),
              (unsigned long long)st.get(kis::st::substituted), (unsigned long long)st.get(kis::st::sweep_equivalences),
              (unsigned long long)st.get(kis::st::sweep_units), (unsigned long long)st.get(kis::st::vivified),
              (unsigned long long)st.get(kis::st::backbone_units));
}

#include "factory/base_factory.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/ksat/ksat_algorithm.hpp"

namespace {
// Registers the ksat algorithm alone, so the manager in the portfolio test has no other algorithm
// from here to run.
class ksat_bench_factory : public zr::base_factory {
 public:
  bool create_algorithms() override {
    return zr::create_one_algorithm<kis::ksat_algorithm>(zr::algorithm_type::ksat, algorithms);
  }
};
}  // namespace

// The portfolio through a manager: KSAT_BENCH_INSTANCES instances (default 3) on the file in
// KSAT_BENCH_FILE, the witness checked against the clauses.
TEST(KsatBench, DISABLED_PortfolioFromEnvironment) {
  const char* path = std::getenv("KSAT_BENCH_FILE");
  ASSERT_NE(path, nullptr);
  cnf_oracle::Cnf cnf;
  ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf));
  const char* instances = std::getenv("KSAT_BENCH_INSTANCES");
  const char* limit = std::getenv("KSAT_BENCH_TIME");
  // The parameter file has to exist before init, which gets its path as input_pcs_file. Braces
  // list a parameter's values, brackets its default.
  const std::string pcs = test_files::write_file(test_files::temp_dir("ksat_bench") / "bench.pcs",
                                                 "restart_interval {1,2,10,50}[1]\ntier2 {2,6,10}[6]\n");
  ksat_bench_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"},
                      {"log_file_enable", "false"},
                      {"log_console_enable", "false"},
                      {"ksat.algorithm_enable", "true"},
                      {"ksat.log_level", "0"},
                      {"ksat.one_plus_one_use", "true"},
                      {"ksat.instance", instances ? instances : "3"},
                      {"ksat.search_time_limit", limit ? limit : "60"},
                      {"input_pcs_file", pcs}}));
  auto storage = std::make_shared<zr::sat::cnf_storage>();
  // The clauses go in as one flat run of literals with a 0 closing each: {1, -2} and {3} become 1
  // -2 0 3 0.
  for (const auto& c : cnf.clauses) {
    for (int l : c) storage->add_int(l);
    storage->add_int(0);
  }
  storage->set_variable_count(static_cast<uint64_t>(cnf.num_vars));
  m.set_input_cnf_storage(storage);
  auto begin = std::chrono::steady_clock::now();
  const int status = m.run();
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (status == 10) {
    auto w = m.get_witness_data(zr::algorithm_type::ksat);
    ASSERT_TRUE(w);
    // Slot 0 stays unused because variables count from 1, while the witness counts from 0. With
    // three variables the loop stops after i = 2, which fills value[3]. Variables beyond a shorter
    // witness keep the value 1.
    std::vector<int8_t> value(static_cast<size_t>(cnf.num_vars) + 1, 1);
    for (size_t i = 0; i < w->get_witness().size() && i < value.size() - 1; i++)
      value[i + 1] = w->get_witness()[i] > 0 ? 1 : -1;
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
  }
  std::printf("result %d time %.3f\n", status == 102 ? 0 : status, secs);
}

// The differential run of bench/ksat/differential.sh: KSAT_DIFF_LIST names a file of lines
// "path answer" (answer 10 or 20, agreed by the peers); every formula runs under every
// configuration of the search tests, each model is checked against the clauses and each UNSAT
// answer against its DRAT proof (text and binary in turn).
TEST(KsatBench, DISABLED_DifferentialFromEnvironment) {
  const char* list = std::getenv("KSAT_DIFF_LIST");
  ASSERT_NE(list, nullptr);
  std::ifstream in(list);
  ASSERT_TRUE(in.good()) << list;
  const std::vector<ksat_test::config> configs = ksat_test::configurations();
  // All runs share this one path, so a proof must be read before the next run starts.
  const std::string proof = (test_files::temp_dir("ksat_diff") / "proof.drat").string();
  size_t files = 0, runs = 0, proofs = 0, faults = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string path;
    int expected = 0;
    // A blank line or one without a number is skipped. The path ends at the first white space, so
    // it cannot contain any.
    if (!(fields >> path >> expected)) continue;
    cnf_oracle::Cnf cnf;
    ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf)) << path;
    files++;
    for (size_t k = 0; k < configs.size(); k++) {
      const ksat_test::config& c = configs[k];
      ksat_test::run_setup setup;
      setup.mode = c.mode;
      setup.proof_path = proof;
      // The counter was already raised for this formula, so the first one starts with binary at k
      // = 0 and text at k = 1, and the second starts with text. Each configuration thus changes
      // format from one formula to the next.
      setup.binary_proof = (files + k) % 2 == 1;
      const ksat_test::solved r = ksat_test::solve(cnf, c.opts, setup);
      runs++;
      std::string fault;
      // The first mismatch is the one reported. A model or proof is examined only once the answer
      // agrees: 10 where 20 was expected gives "answer 10" and the model is not looked at.
      if (r.status != expected) fault = "answer " + std::to_string(r.status);
      else if (r.status == 10 && !cnf_oracle::satisfies(cnf.clauses, r.model)) fault = "model fails a clause";
      else if (r.status == 20) {
        std::string text, why;
        test_files::read_text(proof, text);
        // Counts proofs handed to the checker, refused ones included.
        proofs++;
        if (!proof_check::check_drat(cnf.clauses, text, setup.binary_proof, &why)) fault = "proof refused: " + why;
      }
      if (!fault.empty()) {
        // Faults are counted and printed instead of asserted, so one bad run does not end the
        // sweep; the expectation after the loop fails the test.
        faults++;
        std::printf("FAULT %s config %s expected %d: %s\n", path.c_str(), c.name, expected, fault.c_str());
      }
    }
  }
  std::remove(proof.c_str());
  std::printf("differential files %zu runs %zu proofs %zu faults %zu\n", files, runs, proofs, faults);
  EXPECT_EQ(faults, 0u);
}
