// The shared netlib LPs solved by the dual and the primal simplex to their known optima, each
// optimum checked by its dual certificate.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "vavo_test_util.hpp"

namespace vavo_netlib_test {

namespace {

// The ASSERT macros return from this helper only, so after a fatal failure the caller's loop still
// goes on to the next strategy or model.
void solve_and_check(const std::string& rel, int strategy) {
  SCOPED_TRACE(rel + " strategy " + std::to_string(strategy));
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  vavo_test::lp_run run;
  run.options.simplex_strategy = strategy;
  // The clock starts after loading and conversion, so the printed seconds cover the solve alone.
  const auto t0 = std::chrono::steady_clock::now();
  run.solve(lp);
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double expected = 0.0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  // Printed ahead of the status checks, so a run that fails them still shows its time, iterations
  // and objective.
  std::printf("%-28s %10.3f s  iters %7d  obj %.10g  expected %.10g  %s\n", rel.c_str(), sec,
              run.info.simplex_iteration_count, run.info.objective_function_value, expected,
              strategy == 4 ? "primal" : "dual");
  ASSERT_EQ(run.status, vavo::HgStatus::Ok);
  ASSERT_EQ(run.model_status, vavo::HgModelStatus::kOptimal);
  // The tolerance is relative for large optima and absolute for small ones: an expected -500
  // allows 5e-4, an expected 0.2 allows 1e-6.
  EXPECT_NEAR(run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  EXPECT_TRUE(lp_certificate::optimal(vavo_test::view(lp), run.solution.col_value.data(),
                                      run.solution.row_dual.data()));
}

TEST(VavoNetlib, SmallModelsSolveToKnownOptima) {
  // Twelve models under two strategies make 24 solves; 4 is the primal simplex, 1 the dual.
  for (const char* f : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz",
                        "lp/recipe.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz",
                        "lp/lotfi.mps.gz", "lp/israel.mps.gz", "lp/e226.mps.gz", "lp/agg.mps.gz"})
    for (int strategy : {1, 4}) solve_and_check(f, strategy);
}

}  // namespace

}  // namespace vavo_netlib_test
