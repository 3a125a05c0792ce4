// The simplex options: each parameter reaches the engine, and each option changes what it
// governs (iterations, refactorizations, log lines, the start); the phase-one walk against
// the first-bound ratio test; the condition-number bound of the starting basis; every pricing
// rule and update rule on the small models.
#include <functional>
#include <random>

#include "runtime/runtime_test_util.hpp"
#include "factory/base_factory.hpp"
#include "ulmo/lu_factor.hpp"
#include "ulmo/singular_dump.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_option_effects_test {

namespace {

using zr::ulmo::pricing_rule;
using zr::ulmo::simplex_options;
using zr::ulmo::simplex_outcome;
using zr::ulmo::simplex_result;

// Base parameters of the managers in these tests. Tests that need more copy the map and add to the
// copy, so no setting carries over to another row or test.
const std::map<std::string, std::string> quiet = {
    {"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "error"}};

// Returns a value, so the fatal ASSERT macros cannot be used here. A model that does not load is
// recorded as a failure and leaves a default-constructed problem, with which the caller carries
// on.
zr::ulmo::storage_problem problem_of(const std::string& rel) {
  auto storage = ulmo_test::load_shared(rel);
  EXPECT_TRUE(storage) << rel;
  zr::ulmo::storage_problem sp;
  std::string err;
  if (storage) {
    EXPECT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  }
  return sp;
}

// Each row is checked twice: its predicate must hold with the parameter set and must fail without
// it. The second half catches a row whose value equals the default, which would pass even if the
// parameter were ignored.
TEST(UlmoOptions, ParametersReachTheEngine) {
  struct row {
    const char* param;
    const char* value;
    std::function<bool(const simplex_options&)> holds;
  };
  // The predicates compare doubles with ==, which works because the text of a value and the
  // literal beside it denote the same number; a row with a computed value would need a tolerance.
  const row rows[] = {
      {"dual_price_prior_norm", "true", [](const simplex_options& o) { return o.dual_price_linear; }},
      {"init_devex_col_norms", "false", [](const simplex_options& o) { return !o.devex_from_column_norms; }},
      {"singleton_col_init_basis", "false", [](const simplex_options& o) { return !o.singleton_columns; }},
      {"devex_weight_reset_period", "7", [](const simplex_options& o) { return o.devex_reset_period == 7; }},
      {"lu_fact_markow_zlatev_param", "5", [](const simplex_options& o) { return o.markowitz_columns == 5; }},
      {"reoptimization_limit", "3", [](const simplex_options& o) { return o.reoptimization_limit == 3; }},
      {"sp_mat_zero_count_limit", "17", [](const simplex_options& o) { return o.zero_count_limit == 17; }},
      {"degen_ministep_factor", "0.5", [](const simplex_options& o) { return o.ministep_factor == 0.5; }},
      {"dual_small_pivot_threshold", "0.001", [](const simplex_options& o) { return o.dual_small_pivot == 1e-3; }},
      {"initial_condition_thresholds", "1e20",
       [](const simplex_options& o) { return o.initial_condition_threshold == 1e20; }},
      {"primal_small_pivot_threshold", "1e-5", [](const simplex_options& o) { return o.primal_small_pivot == 1e-5; }},
      {"recomp_edges_norm_threshold", "5", [](const simplex_options& o) { return o.recompute_edge_norm_threshold == 5; }},
      {"recomp_reduc_costs_threshold", "1e-6",
       [](const simplex_options& o) { return o.recompute_reduced_cost_threshold == 1e-6; }},
      {"refactor_threshold", "1e-7", [](const simplex_options& o) { return o.refactor_threshold == 1e-7; }},
      {"relate_max_cost_perturb", "1e-6", [](const simplex_options& o) { return o.perturb_absolute == 1e-6; }},
      {"relat_cost_perturb", "1e-4", [](const simplex_options& o) { return o.perturb_relative == 1e-4; }},
      {"simplex_random_seed", "9", [](const simplex_options& o) { return o.random_seed == 9; }},
      {"use_random_generator", "false", [](const simplex_options& o) { return !o.random_ties; }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.param);
    // The solver below is not handed the manager, so the manager has to be initialised, and stay
    // alive, before the solver's init picks up the parameters. A new one for each row keeps the
    // rows independent.
    zr::base_factory manager;
    auto params = quiet;
    params[std::string("ulmo.") + r.param] = r.value;
    ASSERT_TRUE(manager.init(params));
    zr::ulmo::simplex_solver s;
    ASSERT_TRUE(s.init());
    EXPECT_TRUE(r.holds(s.options));
    // The default differs from the row's value.
    zr::base_factory plain;
    ASSERT_TRUE(plain.init(quiet));
    zr::ulmo::simplex_solver d;
    ASSERT_TRUE(d.init());
    EXPECT_FALSE(r.holds(d.options));
  }
}

TEST(UlmoOptions, ShowInputDataLogsTheModel) {
  for (bool show : {false, true}) {
    zr::base_factory manager;
    auto params = quiet;
    // Replaces the error level from quiet; otherwise the model's lines could be filtered out and
    // the case with show set to true would fail for the wrong reason.
    params["log_console_output_level"] = "info";
    params["ulmo.show_input_data"] = show ? "true" : "false";
    ASSERT_TRUE(manager.init(params));
    zr::ulmo::simplex_solver s;
    ASSERT_TRUE(s.init());
    auto storage = ulmo_test::load_shared("lp/sc50b.mps.gz");
    ASSERT_TRUE(storage);
    // Capturing starts after both init calls, so only what is written from the load onwards is
    // searched.
    rt_test::stdout_capture cap;
    ASSERT_TRUE(s.load_from_storage(storage));
    EXPECT_EQ(rt_test::contains(cap.lines(), "Objective funct = "), show);
  }
}

// One comparison of two solves. The setters are plain function pointers, so the lambdas given for
// them must not capture anything. The kind selects which check is made, and line is read only for
// log_line.
struct effect_row {
  const char* name;
  const char* model;
  void (*both)(simplex_options&);   // the setting of both solves
  void (*apply)(simplex_options&);  // the option under test
  // What the option changes against the same solve with the defaults.
  enum { iterations, more_refactorizations, log_line } kind;
  const char* line;  // for log_line
};

// Raises the console level to info after the base fixture has set up, because several tests here
// search the captured output for log lines. A test derived directly from the base fixture would
// not have this level.
class UlmoOptionEffects : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    log().set_console_output_level(zr::logs::level_type::info);
  }
};

// Solves every row's model twice, with options that differ only by the one under test, then looks
// for the effect named by kind. Both solves must also pass the certificate check: an option may
// change the path but not the validity of the result.
TEST_F(UlmoOptionEffects, EachOptionChangesWhatItGoverns) {
  using o_t = simplex_options;
  // Changes nothing, so these rows depend on the default direction of simplex_options; primal
  // below has to switch dual off explicitly.
  const auto dual = [](o_t&) {};
  const auto primal = [](o_t& o) { o.dual = false; };
  // Sets the rule for both phases, so that the devex options can act wherever the iterations of a
  // model fall.
  const auto devex = [](o_t& o) {
    o.dual = false;
    o.pricing = o.feasibility_pricing = pricing_rule::devex;
  };
  // Perturbation is on in both solves of a row, so that only its size differs between them.
  const auto perturbed = [](o_t& o) { o.dual_cost_perturbation = true; };
  // A row passes only if its model reacts to the option. Changing a model or a value can therefore
  // break a row although the option still works, when both solves happen to take the same path.
  const effect_row rows[] = {
      {"dual_price_prior_norm", "lp/sc205.mps.gz", dual, [](o_t& o) { o.dual_price_linear = true; }, effect_row::iterations, ""},
      {"init_devex_col_norms", "lp/adlittle.mps.gz", devex, [](o_t& o) { o.devex_from_column_norms = false; }, effect_row::iterations, ""},
      {"devex_weight_reset_period", "lp/adlittle.mps.gz", devex, [](o_t& o) { o.devex_reset_period = 1; }, effect_row::iterations, ""},
      {"singleton_col_init_basis", "lp/bore3d.mps.gz", primal, [](o_t& o) { o.singleton_columns = false; }, effect_row::iterations, ""},
      {"dual_small_pivot_threshold", "lp/adlittle.mps.gz", dual, [](o_t& o) { o.dual_small_pivot = 1.0; }, effect_row::more_refactorizations, ""},
      {"primal_small_pivot_threshold", "lp/adlittle.mps.gz", primal, [](o_t& o) { o.primal_small_pivot = 1.0; }, effect_row::more_refactorizations, ""},
      {"refactor_threshold dual", "lp/adlittle.mps.gz", dual, [](o_t& o) { o.refactor_threshold = 1e-20; }, effect_row::more_refactorizations, ""},
      {"refactor_threshold primal", "lp/sc205.mps.gz", primal, [](o_t& o) { o.refactor_threshold = 1e-20; }, effect_row::more_refactorizations, ""},
      {"recomp_edges_norm_threshold dual", "lp/adlittle.mps.gz", dual, [](o_t& o) { o.recompute_edge_norm_threshold = 0.0; }, effect_row::more_refactorizations, ""},
      {"recomp_edges_norm_threshold primal", "lp/sc205.mps.gz", primal, [](o_t& o) { o.recompute_edge_norm_threshold = 0.0; }, effect_row::more_refactorizations, ""},
      {"recomp_reduc_costs_threshold", "lp/adlittle.mps.gz", primal, [](o_t& o) { o.recompute_reduced_cost_threshold = 1e-20; }, effect_row::log_line, "Recomputing reduced costs"},
      {"relat_cost_perturb", "lp/adlittle.mps.gz", perturbed, [](o_t& o) { o.perturb_relative = 1e-1; }, effect_row::iterations, ""},
      {"relate_max_cost_perturb", "lp/sc205.mps.gz", perturbed, [](o_t& o) { o.perturb_absolute = 1e-3; }, effect_row::iterations, ""},
      {"simplex_random_seed", "lp/adlittle.mps.gz", dual, [](o_t& o) { o.random_seed = 7; }, effect_row::iterations, ""},
      {"use_random_generator", "lp/sc205.mps.gz", dual, [](o_t& o) { o.random_ties = false; }, effect_row::iterations, ""},
  };
  for (const effect_row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " " + r.model);
    const auto sp = problem_of(r.model);
    simplex_options base;
    base.show_progress = false;
    // The common setting goes in before the copy is made, so that changed inherits it. Applied
    // later, it would be a second difference between the solves, and the effect could not be put
    // down to the option.
    r.both(base);
    simplex_options changed = base;
    r.apply(changed);
    rt_test::stdout_capture cap;
    const simplex_result a = zr::ulmo::solve_lp(sp.problem, base);
    const auto base_lines = cap.lines();
    // The first capture ends before the second begins, so base_lines and lines each hold the
    // output of one solve.
    cap.restore();
    rt_test::stdout_capture cap2;
    const simplex_result b = zr::ulmo::solve_lp(sp.problem, changed);
    const auto lines = cap2.lines();
    cap2.restore();
    EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, a));
    EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, b));
    switch (r.kind) {
      case effect_row::iterations:
        // Compares the sum over both phases: 10 + 20 against 12 + 18 iterations would count as no
        // change.
        EXPECT_NE(a.phase_one_iterations + a.phase_two_iterations, b.phase_one_iterations + b.phase_two_iterations);
        break;
      case effect_row::more_refactorizations:
        EXPECT_GT(b.refactorizations, a.refactorizations);
        break;
      case effect_row::log_line:
        // The line must be missing from the base solve as well, or its presence in the other would
        // say nothing about the option.
        EXPECT_FALSE(rt_test::contains(base_lines, r.line));
        EXPECT_TRUE(rt_test::contains(lines, r.line));
        break;
    }
  }
}

// Three solves of one model with the same options object, which is altered step by step: the
// default start, a triangular start, and the triangular start again with a threshold too low for
// it.
TEST_F(UlmoOptionEffects, ConditionBoundOfTheStartingBasis) {
  const auto sp = problem_of("lp/maros.mps.gz");
  simplex_options o;
  o.show_progress = false;
  {
    rt_test::stdout_capture cap;
    const simplex_result r = zr::ulmo::solve_lp(sp.problem, o);
    cap.restore();
    // An exact comparison is possible here, since a unit matrix has condition number 1 with no
    // rounding involved.
    EXPECT_EQ(r.condition_bound, 1.0);  // the all-slack basis
    EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
  }
  o.initial_rule = zr::ulmo::initial_basis::triangular;
  // Declared outside the block because the threshold of the third solve is derived from it.
  double crash_bound = 0.0;
  {
    rt_test::stdout_capture cap;
    const simplex_result r = zr::ulmo::solve_lp(sp.problem, o);
    cap.restore();
    crash_bound = r.condition_bound;
    // The third solve relies on this. For a bound b above 1, the larger of 1 and b / 2 is below b:
    // 1e6 gives 5e5, and 1.5 gives 1. With b equal to 1 the threshold would be 1 too and would not
    // lie below it.
    EXPECT_GT(crash_bound, 1.0);
    EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
  }
  // A threshold below the crash basis's bound refuses it.
  o.initial_condition_threshold = std::max(1.0, crash_bound / 2);
  rt_test::stdout_capture cap;
  const simplex_result r = zr::ulmo::solve_lp(sp.problem, o);
  const auto lines = cap.lines();
  cap.restore();
  EXPECT_TRUE(rt_test::contains(lines, "Matrix condition number upper bound is too high"));
  // The refused start fails the solve.
  EXPECT_EQ(r.outcome, zr::ulmo::simplex_outcome::failure);
}

// The Markowitz search over more columns finds sparser pivots: fewer stored entries in L and U
// over a set of random bases, each factorization still solving B x = b.
TEST(UlmoOptions, MarkowitzColumnsSearchedShapeTheFactors) {
  // The fixed seed gives the same sequence of matrices in each run with a given standard library,
  // so the comparison of the totals at the end is repeatable.
  std::mt19937 rng(11);
  // Totals over all trials, index 0 for one searched column and index 1 for ten. Only the totals
  // are compared, as a wider search need not win on each single basis.
  int64_t stored[2] = {0, 0};
  const int32_t searched[2] = {1, 10};
  for (int trial = 0; trial < 20; ++trial) {
    const int32_t m = 60;
    zr::ulmo::csc_matrix a;
    a.rows = m;
    a.cols = m;
    // Column j occupies start[j] up to, but not including, start[j + 1]. The leading 0 opens
    // column 0 and each column appends its end, which makes m + 1 entries.
    a.start.assign(1, 0);
    std::uniform_real_distribution<double> val(0.5, 2.0);
    std::uniform_int_distribution<int32_t> row(0, m - 1), count(1, 6);
    for (int32_t j = 0; j < m; ++j) {
      std::vector<int32_t> rs = {j};  // a diagonal keeps the basis regular
      // A drawn row may repeat or fall on the diagonal. The sort brings equal rows together, as
      // std::unique needs: column 3 with draws 7, 3, 7 ends up with rows 3 and 7, so no row is
      // stored twice in a column.
      for (int t = count(rng); t > 0; --t) rs.push_back(row(rng));
      std::sort(rs.begin(), rs.end());
      rs.erase(std::unique(rs.begin(), rs.end()), rs.end());
      for (int32_t i : rs) {
        a.index.push_back(i);
        a.value.push_back(i == j ? 10.0 : val(rng));
      }
      a.start.push_back(static_cast<int32_t>(a.index.size()));
    }
    std::vector<int32_t> basis(m);
    // Basis position j holds column j, which lets the residual check below use x[j] directly as
    // the multiplier of column j.
    for (int32_t j = 0; j < m; ++j) basis[j] = j;
    for (int k = 0; k < 2; ++k) {
      zr::ulmo::lu_factor lu;
      // Has to be set before factorize, which does the pivot search. Both counts work on the same
      // matrix, so the search width is the only difference.
      lu.markowitz_columns = searched[k];
      ASSERT_TRUE(lu.factorize(a, basis));
      stored[k] += lu.nonzeros();
      std::vector<double> x(m), b(m, 0.0);
      // Both vectors start as the right-hand side 1, 2, 3, 1, and so on. ftran overwrites x with
      // the solution, while b keeps the original for the comparison.
      for (int32_t i = 0; i < m; ++i) x[i] = b[i] = 1.0 + i % 3;
      lu.ftran(x);
      std::vector<double> bx(m, 0.0);
      for (int32_t j = 0; j < m; ++j)
        for (int32_t e = a.start[j]; e < a.start[j + 1]; ++e) bx[a.index[e]] += a.value[e] * x[j];
      for (int32_t i = 0; i < m; ++i) ASSERT_NEAR(bx[i], b[i], 1e-9);
    }
  }
  EXPECT_LT(stored[1], stored[0]);
}

// What makes a basis singular: a repeated column, the unpivoted positions, a row no basis
// column covers. Row 2 of the 3 x 2 matrix below is empty; slacks are columns 2..4.
TEST_F(UlmoOptionEffects, SingularBasisDiagnosticsNameTheCause) {
  // By columns: column 0 has 1 in row 0 and 2 in row 1, column 1 has 3 in row 0, and columns 2 to
  // 4 are the unit slacks of rows 0 to 2.
  zr::ulmo::csc_matrix a;
  a.rows = 3;
  a.cols = 5;
  a.start = {0, 2, 3, 4, 5, 6};
  a.index = {0, 1, 0, 0, 1, 2};
  a.value = {1.0, 2.0, 3.0, 1.0, 1.0, 1.0};
  rt_test::stdout_capture cap;
  // The 2 is the number of structural columns, {0, 1, 1} the basis and {2} the unpivoted position.
  // Variable 1 occurs twice, position 2 holds it with its single entry, and columns 0 and 1 leave
  // row 2 empty; the slack of that row is 2 + 2 = 4.
  zr::ulmo::log_singular_basis_diagnostics(a, 2, {0, 1, 1}, {2});
  const auto lines = cap.lines();
  cap.restore();
  // the repeated column and the uncovered row are errors of the basis, the dependent position a warning
  const std::string diag = "|[ulmo] Singular-basis diag: ";
  EXPECT_TRUE(rt_test::contains(lines, "{ERROR}" + diag + "DUPLICATE basis variables: count = 1, first = 1"));
  EXPECT_TRUE(rt_test::contains(lines, "{WARNG}" + diag + "dependent pos = 2; basis var = 1 (structural); A-column nnz = 1."));
  EXPECT_TRUE(rt_test::contains(lines, "{ERROR}" + diag + "EMPTY basis row 2 (uncovered); its slack var = 4 is NOT in basis"));
  rt_test::stdout_capture regular;
  // With slack 4 in place of the repeated column, row 2 is covered and the three columns are
  // independent, so no position is passed as unpivoted and the messages must report a sound basis.
  zr::ulmo::log_singular_basis_diagnostics(a, 2, {0, 1, 4}, {});
  const auto fine = regular.lines();
  EXPECT_TRUE(rt_test::contains(fine, "all 3 basis variables are distinct"));
  EXPECT_TRUE(rt_test::contains(fine, "no empty basis rows"));
}

TEST(UlmoOptions, EveryPricingAndUpdateRuleReachesTheOptimum) {
  const zr::ulmo::lu_update updates[] = {zr::ulmo::lu_update::product_form, zr::ulmo::lu_update::forrest_tomlin,
                                         zr::ulmo::lu_update::middle_product_form};
  const pricing_rule rules[] = {pricing_rule::dantzig, pricing_rule::steepest_edge, pricing_rule::devex};
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc50b.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz",
                          "lp/recipe.mps.gz", "lp/scagr7.mps.gz", "lp/boeing1.mps.gz", "lp/bore3d.mps.gz",
                          "lp/lotfi.mps.gz", "lp/israel.mps.gz", "lp/e226.mps.gz", "lp/agg.mps.gz",
                          "lp/beaconfd.mps.gz", "lp/capri.mps.gz", "lp/scorpion.mps.gz", "lp/cplex-lp/blend.lp",
                          "lp/cplex-lp/kb2.lp", "lp/cplex-lp/sc50a.lp"}) {
    const auto sp = problem_of(rel);
    double expected = 0.0;
    ASSERT_TRUE(ulmo_test::known_answer(rel, expected));
    // k runs through the nine pairs, with the remainder as update rule and the quotient as pricing
    // rule: k = 5 is middle_product_form with steepest_edge. With both directions that makes 18
    // solves per model.
    for (int k = 0; k < 9; ++k) {
      simplex_options o;
      o.show_progress = false;
      o.update_rule = updates[k % 3];
      o.pricing = o.feasibility_pricing = rules[k / 3];
      for (bool dual : {false, true}) {
        o.dual = dual;
        SCOPED_TRACE(testing::Message() << rel << " update " << k % 3 << " pricing " << k / 3 << " dual " << dual);
        const simplex_result r = zr::ulmo::solve_lp(sp.problem, o);
        // This stands in the test body itself, so one solve without an optimum ends the whole test
        // and the remaining rules and models are not run.
        ASSERT_EQ(r.outcome, simplex_outcome::optimal);
        EXPECT_NEAR(zr::ulmo::storage_objective(sp, r), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
        EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
      }
    }
  }
}

// Phase one by devex or Dantzig, phase two by steepest edge: the steepest-edge weights are
// computed at the switch, which comes with updates on the factors. They are computed on fresh
// factors, without the error of weights asked for on an updated basis.
TEST_F(UlmoOptionEffects, SteepestEdgeAfterAnotherRuleInPhaseOne) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc205.mps.gz", "lp/share2b.mps.gz", "lp/e226.mps.gz"}) {
    const auto sp = problem_of(rel);
    double expected = 0.0;
    ASSERT_TRUE(ulmo_test::known_answer(rel, expected));
    for (pricing_rule first : {pricing_rule::devex, pricing_rule::dantzig}) {
      SCOPED_TRACE(testing::Message() << rel << " phase one rule " << int(first));
      simplex_options o;
      // The two phases get different rules here, unlike in the tests above, which set both fields
      // alike; this forces a change of rule between the phases of the primal.
      o.dual = false;
      o.feasibility_pricing = first;
      o.pricing = pricing_rule::steepest_edge;
      rt_test::stdout_capture cap;
      const simplex_result r = zr::ulmo::solve_lp(sp.problem, o);
      ASSERT_EQ(r.outcome, simplex_outcome::optimal);
      EXPECT_NEAR(zr::ulmo::storage_objective(sp, r), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
      EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
      // A right optimum does not show how the weights were obtained, so the log is searched as
      // well.
      EXPECT_FALSE(rt_test::contains(cap.lines(), "Basis should be refactorized!"));
    }
  }
}

}  // namespace

}  // namespace ulmo_option_effects_test
