// Netlib LPs of the test data solved to their known optima, each checked by its dual.
#include "ulmo_test_util.hpp"

namespace ulmo_netlib_test {

namespace {

// Builds the problem, solves it once and compares the objective in the storage's own terms with
// the known answer. The ASSERT macros return from this function only, so after a failure the
// caller still goes on with its other runs and models.
void solve_and_check(const std::string& rel, zr::ulmo::simplex_options opt = {}) {
  SCOPED_TRACE(rel + (opt.dual ? " dual" : " primal"));
  auto storage = ulmo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  SCOPED_TRACE(storage->to_string());
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  const auto res = zr::ulmo::solve_lp(sp.problem, opt);
  double expected = 0.0;
  ASSERT_TRUE(ulmo_test::known_answer(rel, expected));
  const double obj = zr::ulmo::storage_objective(sp, res);
  ASSERT_EQ(res.outcome, zr::ulmo::simplex_outcome::optimal);
  // The margin is relative above 1 and absolute below: an expected 2000 allows 0.002, an expected
  // 0.5 allows 1e-6.
  EXPECT_NEAR(obj, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
  // Tested apart from the objective, since a matching value alone does not show that the solution
  // and its dual belong together.
  EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, res));
}

TEST(Netlib, SmallModelsSolveToKnownOptima) {
  for (const char* f : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz",
                        "lp/recipe.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz",
                        "lp/lotfi.mps.gz", "lp/israel.mps.gz", "lp/e226.mps.gz", "lp/agg.mps.gz", "lp/agg3.mps.gz",
                        "lp/beaconfd.mps.gz", "lp/capri.mps.gz", "lp/grow22.mps.gz", "lp/scorpion.mps.gz",
                        "lp/scsd1.mps.gz", "lp/standata.mps.gz", "lp/vtpbase.mps.gz", "lp/fit1d.mps.gz",
                        "lp/forplan.mps.gz", "lp/gfrd-pnc.mps.gz", "lp/sierra.mps.gz", "lp/cplex-lp/blend.lp",
                                                "lp/cplex-lp/kb2.lp", "lp/cplex-lp/sc50a.lp", "lp/cplex-lp/adlittle.lp"})
    for (int run = 0; run < 4; ++run) {
      zr::ulmo::simplex_options opt;
      // Runs 0 and 2 are primal, 1 and 3 dual; the first pair keeps the default tolerances of
      // simplex_options, the second pair takes those set below.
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

}  // namespace

}  // namespace ulmo_netlib_test
