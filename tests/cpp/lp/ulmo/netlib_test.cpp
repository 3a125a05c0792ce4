// The shared netlib LPs solved to their known optima, each checked by its dual.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "ulmo_test_util.hpp"

namespace {

// Loads a model, turns it into the solver's form, solves it and compares the objective with the
// answer file. A failing ASSERT returns from this function only, so the loop in the calling test
// still goes on to the next model.
void solve_and_check(const std::string& rel, zr::ulmo::simplex_options opt = {}) {
  SCOPED_TRACE(rel + (opt.dual ? " dual" : " primal"));
  auto storage = ulmo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  SCOPED_TRACE(storage->to_string());
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  const auto t0 = std::chrono::steady_clock::now();
  const auto res = zr::ulmo::solve_lp(sp.problem, opt);
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double expected = 0.0;
  ASSERT_TRUE(ulmo_test::known_answer(rel, expected));
  // Computed and printed before the outcome is asserted, so a solve that ends early still leaves
  // its time, iterations and objective in the log.
  const double obj = zr::ulmo::storage_objective(sp, res);
  std::printf("%-28s %10.3f s  iters %7lld  obj %.10g  expected %.10g  %s\n", rel.c_str(), sec,
              static_cast<long long>(res.phase_one_iterations + res.phase_two_iterations), obj, expected,
              opt.dual ? "dual" : "primal");
  ASSERT_EQ(res.outcome, zr::ulmo::simplex_outcome::optimal);
  // The tolerance is relative with a floor: an expected value of -5000 allows an error of 0.005,
  // one of 0.2 allows 1e-6.
  EXPECT_NEAR(obj, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  // Does not use the answer file: the duals of the result must themselves prove that the point is
  // optimal.
  EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, res));
}

// Each model is solved four times: runs 0 and 1 are primal and dual with the struct's own
// tolerances, runs 2 and 3 are primal and dual with the tolerances set below.
TEST(Netlib, SmallModelsSolveToKnownOptima) {
  for (const char* f : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz",
                        "lp/recipe.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz",
                        "lp/lotfi.mps.gz", "lp/israel.mps.gz", "lp/e226.mps.gz", "lp/agg.mps.gz", "lp/agg3.mps.gz",
                        "lp/beaconfd.mps.gz", "lp/capri.mps.gz", "lp/grow22.mps.gz", "lp/scorpion.mps.gz",
                        "lp/scsd1.mps.gz", "lp/standata.mps.gz", "lp/vtpbase.mps.gz", "lp/fit1d.mps.gz",
                        "lp/forplan.mps.gz", "lp/gfrd-pnc.mps.gz", "lp/sierra.mps.gz", "lp/cplex-lp/blend.lp",
                                                "lp/cplex-lp/kb2.lp", "lp/cplex-lp/sc50a.lp", "lp/cplex-lp/adlittle.lp"})
    for (int run = 0; run < 4; ++run) {
      // Built anew for each run, so the tolerances of runs 2 and 3 do not carry over to the next
      // model.
      zr::ulmo::simplex_options opt;
      opt.dual = run % 2 == 1;
      if (run >= 2) {  // the tolerances the parameter table gives by default
        opt.primal_tolerance = opt.dual_tolerance = 1e-8;
        opt.min_acceptable_pivot = 1e-6;
        opt.lu_singular_threshold = 1e-10;
        opt.lu_pivot_threshold = 1e-2;
      }
      solve_and_check(f, opt);
    }
}

// Every shared LP; long, so only when PLIVEX_ULMO_ALL is set (the bench runs it).
TEST(Netlib, AllSharedModels) {
  // The variable is both switch and filter: 1 selects all files, another value selects the paths
  // that contain it. For example, agg picks both lp/agg.mps.gz and lp/agg3.mps.gz.
  const char* all = std::getenv("PLIVEX_ULMO_ALL");
  if (all == nullptr) GTEST_SKIP() << "set PLIVEX_ULMO_ALL=1 to run";
  std::vector<std::string> files;
  // Does not descend into subfolders, so the models below lp/cplex-lp are not part of this run.
  for (const auto& e : std::filesystem::directory_iterator(ulmo_test::data_dir() + "/lp"))
    if (e.path().extension() == ".gz") files.push_back("lp/" + e.path().filename().string());
  // directory_iterator gives no fixed order; sorting keeps the logs of two runs comparable.
  std::sort(files.begin(), files.end());
  const std::string only = all;
  for (const auto& f : files)
    if (only == "1" || f.find(only) != std::string::npos) {
      zr::ulmo::simplex_options opt;
      // atof yields 0 for text that is not a number, and that 0 becomes the limit.
      if (const char* t = std::getenv("PLIVEX_ULMO_TIME")) opt.time_limit = std::atof(t);
      // PLIVEX_ULMO_METHOD=primal|dual picks the algorithm (default: the options' default).
      if (const char* a = std::getenv("PLIVEX_ULMO_METHOD")) opt.dual = std::string(a) != "primal";
      // Optional settings of the run: update rule "ft"/"mpf", scaling "cr"/"none", crash "1".
      const char* upd = std::getenv("PLIVEX_ULMO_UPDATE");
      if (upd != nullptr && std::string(upd) == "ft") opt.update_rule = zr::ulmo::lu_update::forrest_tomlin;
      if (upd != nullptr && std::string(upd) == "mpf") opt.update_rule = zr::ulmo::lu_update::middle_product_form;
      if (const char* sc = std::getenv("PLIVEX_ULMO_SCALING")) {
        // Any value but none turns scaling on; cr also picks the method, while other values keep
        // the default method.
        opt.scaling = std::string(sc) != "none";
        if (std::string(sc) == "cr") opt.scale_method = zr::ulmo::scaling_method::curtis_reid;
      }
      const char* crash = std::getenv("PLIVEX_ULMO_CRASH");
      // Assigned whether or not the variable is set, so the default of the options struct does not
      // count here, unlike for the settings above.
      opt.crash = crash != nullptr && std::string(crash) == "1";
      solve_and_check(f, opt);
    }
}

}  // namespace
