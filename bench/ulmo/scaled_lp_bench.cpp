// Thousands of random well- and badly-scaled boxed LPs (the generator of the ULMO tests) solved
// by ULMO with the family's defaults and judged against glpsol --exact; where glpsol and ULMO
// disagree, the vertex enumeration looks again (small models) and the models with bounds and
// borders moved by 1e-9 decide whether the answer is right within that tolerance.
// Usage: bench_ulmo_scaled [models per scaling, default 1000] [seed] [max columns] [max rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "factory/base_factory.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "lp_oracle.hpp"

int main(int argc, char** argv) {
  const int per_mode = argc > 1 ? std::atoi(argv[1]) : 1000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  const int32_t max_cols = argc > 3 ? std::atoi(argv[3]) : 5;
  const int32_t max_rows = argc > 4 ? std::atoi(argv[4]) : 6;
  if (!lp_oracle::glpsol_available()) {
    std::fprintf(stderr, "glpsol is not installed\n");
    return 1;
  }
  zr::base_factory manager;
  if (!manager.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "error"}})) return 1;
  const auto dir = std::filesystem::temp_directory_path() / ("plivex_ulmo_scaled_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::mt19937_64 rng(seed);
  std::printf("%-18s %7s", "scaling", "models");
  for (int j = 0; j < lp_oracle::judgement_count; ++j)
    std::printf(" %12s", lp_oracle::judgement_word(static_cast<lp_oracle::judgement>(j)));
  std::printf(" %10s %10s\n", "ulmo_s", "glpsol_s");
  int total[lp_oracle::judgement_count] = {};
  for (int mode = 0; mode < lp_oracle::scaling_count; ++mode) {
    const auto how = static_cast<lp_oracle::scaling>(mode);
    int count[lp_oracle::judgement_count] = {};
    double ulmo_s = 0.0, glpsol_s = 0.0;
    for (int k = 0; k < per_mode; ++k) {
      const lp_oracle::model m = lp_oracle::random_model(rng, how, max_cols, max_rows);
      auto t0 = std::chrono::steady_clock::now();
      const lp_oracle::answer ref = lp_oracle::glpsol_exact(m, dir, "model");
      auto t1 = std::chrono::steady_clock::now();
      zr::ulmo::simplex_solver s;
      int status = 101;
      double objective = 0.0;
      if (s.init() && s.load_from_storage(lp_oracle::to_storage(m))) {
        status = static_cast<int>(s.solve());
        objective = zr::ulmo::storage_objective(s.problem, s.result);
      }
      auto t2 = std::chrono::steady_clock::now();
      glpsol_s += std::chrono::duration<double>(t1 - t0).count();
      ulmo_s += std::chrono::duration<double>(t2 - t1).count();
      std::string why;
      const auto j = lp_oracle::judge(m, ref, status, objective, dir, why);
      ++count[static_cast<int>(j)];
      ++total[static_cast<int>(j)];
      if (j == lp_oracle::judgement::wrong || j == lp_oracle::judgement::unverified)
        std::printf("  %s model %d: %s %s; ULMO %d %.12g, glpsol %s %.12g\n%s", lp_oracle::scaling_word(how), k,
                    lp_oracle::judgement_word(j), why.c_str(), status, objective, lp_oracle::verdict_word(ref.v),
                    ref.objective, lp_oracle::to_free_mps(m).c_str());
    }
    std::printf("%-18s %7d", lp_oracle::scaling_word(how), per_mode);
    for (int j = 0; j < lp_oracle::judgement_count; ++j) std::printf(" %12d", count[j]);
    std::printf(" %10.3f %10.3f\n", ulmo_s, glpsol_s);
    std::fflush(stdout);
  }
  std::printf("%-18s %7d", "total", per_mode * lp_oracle::scaling_count);
  for (int j = 0; j < lp_oracle::judgement_count; ++j) std::printf(" %12d", total[j]);
  std::printf("\n");
  std::filesystem::remove_all(dir);
  return total[static_cast<int>(lp_oracle::judgement::wrong)] == 0 ? 0 : 2;
}
