// Manual timing hook for bench/ksat: run with --gtest_also_run_disabled_tests and the instance
// path in KSAT_BENCH_FILE; prints status, time and search counters.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/cnf_oracle.hpp"
#include "common/test_files.hpp"
#include "sat/ksat/ksat_harness.hpp"

TEST(KsatBench, DISABLED_SolveFileFromEnvironment) {
  const char* path = std::getenv("KSAT_BENCH_FILE");
  ASSERT_NE(path, nullptr);
  cnf_oracle::Cnf cnf;
  ASSERT_TRUE(cnf_oracle::read_dimacs(path, cnf));
  ksat_test::options opts;
  // KSAT_BENCH_OPTS="name=value,name=value" with option names without the "ksat." prefix
  if (const char* o = std::getenv("KSAT_BENCH_OPTS")) {
    std::string all(o);
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find(',', start);
      if (end == std::string::npos) end = all.size();
      const std::string item = all.substr(start, end - start);
      const size_t eq = item.find('=');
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
  auto begin = std::chrono::steady_clock::now();
  ksat_test::solved r = ksat_test::solve(cnf, opts, setup);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (r.status == 10) {
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, r.model));
  }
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

#include "framework/base_factory.hpp"
#include "model/cnf_storage.hpp"
#include "model/witness_data.hpp"
#include "sat/ksat/ksat_algorithm.hpp"

namespace {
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
    std::vector<int8_t> value(static_cast<size_t>(cnf.num_vars) + 1, 1);
    for (size_t i = 0; i < w->get_witness().size() && i < value.size() - 1; i++)
      value[i + 1] = w->get_witness()[i] > 0 ? 1 : -1;
    EXPECT_TRUE(cnf_oracle::satisfies(cnf.clauses, value));
  }
  std::printf("result %d time %.3f\n", status == 102 ? 0 : status, secs);
}
