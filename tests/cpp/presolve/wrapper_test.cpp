// The framework side of the presolve library: the wrapper's conversions and cycles, postsolve into the
// input model, and the DIZO family run by the manager.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "../framework/test_support.hpp"
#include "factory/base_factory.hpp"
#include "framework/i_param_manager.hpp"
#include "model/lp_model.hpp"
#include "model/lp_storage.hpp"
#include "presolve/dizo_algorithm_impl.hpp"
#include "presolve/dizo_wrapper.hpp"
#include "presolve_test_util.hpp"
#include "root_fixture.hpp"

namespace presolve_wrapper_test {

namespace {

using namespace presolve_test;

std::shared_ptr<zr::lp::lp_storage> storage_of(const dense_model& d, const std::string& name = "m1") {
  auto s = std::make_shared<zr::lp::lp_storage>();
  s->set_model_name(name);
  s->set_objective_name("obj");
  s->set_maximization(d.maximize);
  s->set_objective_offset(d.offset);
  for (int j = 0; j < d.n; ++j) {
    const size_t k = s->add_var(zr::lp::name_string(("c" + std::to_string(j)).c_str()));
    s->set_var_bound_info(k, d.lb[j], d.ub[j]);
    if (d.integral[j]) s->set_var_as_integer(k);
    s->add_objective_item(k, d.c[j]);
  }
  for (int i = 0; i < d.m; ++i) {
    s->add_row(zr::lp::name_string(("r" + std::to_string(i)).c_str()), zr::lp::ineq_type::unknown, d.lhs[i], d.rhs[i]);
    for (int j = 0; j < d.n; ++j)
      if (d.a[i][j] != 0) s->add_cell(static_cast<size_t>(i), static_cast<size_t>(j), d.a[i][j]);
  }
  s->create_ineq_type_by_borders();
  s->validate_data();
  return s;
}

std::shared_ptr<zr::lp::lp_model> model_of(const std::shared_ptr<zr::lp::lp_storage>& s) {
  auto m = std::make_shared<zr::lp::lp_model>();
  EXPECT_TRUE(m->init_from_storage(s, true));
  return m;
}

// The model's own data as a dense model (names dropped).
dense_model dense_of(const zr::lp::lp_model& m) {
  dense_model d(static_cast<int>(m.get_rows()), static_cast<int>(m.get_cols()));
  d.maximize = m.get_maximization();
  d.offset = m.get_objective_offset();
  for (int j = 0; j < d.n; ++j) {
    d.lb[j] = m.get_lower_limit(j);
    d.ub[j] = m.get_upper_limit(j);
    d.c[j] = m.get_objective_coef(j);
    const zr::lp::var_type t = m.get_storage()->get_var_type(j);
    d.integral[j] = t == zr::lp::var_type::integer || t == zr::lp::var_type::binary;
    for (const auto& cell : m.get_constraint_matrix().columns[j].cells) d.a[cell.row][j] = cell.value;
  }
  for (int i = 0; i < d.m; ++i) {
    d.lhs[i] = m.get_left_border(i);
    d.rhs[i] = m.get_right_border(i);
  }
  return d;
}

dense_model ranged_max_model() {
  // maximise with an offset; a ranged row, an equation, an integral column
  dense_model d(4, 4);
  d.row(0, {1, 1, 0, 0}, 2, 6);
  d.row(1, {0, 1, 1, 1}, 3, 3);
  d.row(2, {1, 0, 2, 0}, -kInf, 7);
  d.row(3, {0, 0, 1, -1}, -1, kInf);
  d.ub = {4, 5, 3, 2};
  d.integral = {false, true, false, false};
  d.c = {3, 2, -1, 1};
  d.offset = 7;
  d.maximize = true;
  return d;
}

TEST(DizoWrapper, ConvertsBothWaysKeepingNamesSidesAndSense) {
  dizo_root root;
  root.set({{"dizo.max_rounds", "0"}});  // only the trivial presolve: the model stays recognisable
  const dense_model d = ranged_max_model();
  auto input = model_of(storage_of(d));
  ppl::dizo_wrapper w;
  ASSERT_TRUE(w.load_from_lp_model(input));
  EXPECT_EQ(w.problem_builder->name, "m1_presolved");
  EXPECT_TRUE(w.problem_builder->maximization);
  EXPECT_EQ(w.problem_builder->objective.coefficients[0], -3.0);
  EXPECT_EQ(w.problem_builder->objective.offset, -7.0);
  // a ranged row keeps both of its sides
  EXPECT_FALSE(w.problem_builder->rowFlags[0].test(ppl::RowFlag::LeftSideInfinite));
  EXPECT_FALSE(w.problem_builder->rowFlags[0].test(ppl::RowFlag::RightSideInfinite));
  auto optimized = w.run_presolver();
  ASSERT_TRUE(optimized);
  EXPECT_EQ(optimized->get_storage()->get_file_name(), "dizo");
  EXPECT_TRUE(optimized->get_maximization());
  // every column and row keeps its own name
  const auto& st = *optimized->get_storage();
  for (size_t j = 0; j < optimized->get_cols(); ++j) {
    const std::string name = st.get_col_info(j).get_name().c_str();
    const int k = std::stoi(name.substr(1));
    EXPECT_EQ(optimized->get_objective_coef(j), d.c[k]) << name;
  }
  const dense_model reduced = dense_of(*optimized);
  const oracle_result want = solve(d);
  const oracle_result got = solve(reduced);
  ASSERT_TRUE(want.feasible && got.feasible);
  EXPECT_NEAR(got.objective, want.objective, 1e-7);
  // postsolve of the reduced optimum into the input model
  zr::lp::lp_solution sol;
  sol.init(optimized->get_cols());
  for (size_t j = 0; j < optimized->get_cols(); ++j) sol.set_x(j, got.x[j]);
  EXPECT_TRUE(w.run_postsolver(sol));
  EXPECT_FALSE(w.postsolve_check_failed());
  const auto& full = input->get_solution().get_full_x();
  std::vector<double> x(full.size());
  for (size_t j = 0; j < full.size(); ++j) x[j] = full.get(j);
  EXPECT_TRUE(feasible_point(d, x, 1e-7));
  EXPECT_NEAR(input->get_objective_value(), -want.objective, 1e-7);
  // a solution of another length is refused and the input model keeps its solution (undo would
  // read a shorter one past its end)
  for (const size_t n : {optimized->get_cols() - 1, optimized->get_cols() + 1}) {
    zr::lp::lp_solution wrong;
    wrong.init(n);
    EXPECT_FALSE(w.run_postsolver(wrong)) << n;
    EXPECT_NEAR(input->get_objective_value(), -want.objective, 1e-7) << n;
  }
  // a reduced point past a bound by 1, or with a NaN (which passes every comparison): postsolve goes
  // on, and tells its check failed
  for (const double v : {optimized->get_upper_limit(0) + 1, std::numeric_limits<double>::quiet_NaN()}) {
    zr::lp::lp_solution off = sol;
    off.set_x(0, v);
    EXPECT_TRUE(w.run_postsolver(off));
    EXPECT_TRUE(w.postsolve_check_failed()) << v;
  }
  // postsolve may be repeated with the same answer
  EXPECT_TRUE(w.run_postsolver(sol));
  EXPECT_FALSE(w.postsolve_check_failed());
  EXPECT_NEAR(input->get_objective_value(), -want.objective, 1e-7);
}

TEST(DizoWrapper, AKeptRowWithoutEntriesStillGivesAModel) {
  // 1e-17 x0 + 1e-17 x1 <= 5: both entries are too small to be stored, the row is kept. The model
  // was made from the storage's cells, and a storage without cells made none.
  dizo_root root;
  dense_model d(1, 2);
  d.row(0, {1e-17, 1e-17}, -kInf, 5);
  d.ub = {1, 1};
  d.c = {1, -1};
  const ppl::Problem p = to_problem(d);
  ppl::dizo_wrapper w;
  const auto model = w.get_lp_model_from_problem(p);
  ASSERT_TRUE(model);
  EXPECT_EQ(model->get_rows(), 1u);
  EXPECT_EQ(model->get_cols(), 2u);
  EXPECT_EQ(model->get_cells(), 0u);
  EXPECT_TRUE(model->get_storage()->get_cells().empty());
  EXPECT_EQ(model->get_right_border(0), 5.0);
  // with entries: every cell in the model and in its storage, none of the placeholder
  dense_model e(2, 2);
  e.row(0, {0, 2}, -kInf, 5);
  e.row(1, {3, 0}, 1, kInf);
  e.ub = {1, 1};
  const auto full = w.get_lp_model_from_problem(to_problem(e));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->get_cells(), 2u);
  EXPECT_EQ(full->get_storage()->get_cells().size(), 2u);
  EXPECT_EQ(full->get_constraint_matrix().columns[0].cells.size(), 1u);
  EXPECT_EQ(full->get_constraint_matrix().columns[0].cells[0].row, 1u);
  EXPECT_EQ(full->get_constraint_matrix().columns[0].cells[0].value, 3.0);
  EXPECT_EQ(full->get_constraint_matrix().rows[0].items.size(), 1u);
}

TEST(DizoWrapper, RefusesBadModelsWithoutPresolving) {
  dizo_root root;
  ppl::dizo_wrapper w;
  EXPECT_FALSE(w.load_from_lp_model(nullptr));
  EXPECT_FALSE(w.run_presolver());  // nothing loaded
  EXPECT_FALSE(w.run_postsolver(zr::lp::lp_solution()));
  dense_model d = ranged_max_model();
  auto s = storage_of(d);
  auto m = model_of(s);
  m->set_objective_coef(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(w.load_from_lp_model(m));
  // a refused model leaves a builder with the names and the sense, and nothing to presolve
  ASSERT_TRUE(w.problem_builder);
  EXPECT_EQ(w.problem_builder->name, "m1_presolved");
  EXPECT_EQ(w.problem_builder->objectiveName, "obj");
  EXPECT_TRUE(w.problem_builder->maximization);
  EXPECT_TRUE(w.problem_builder->objective.coefficients.empty());
  EXPECT_TRUE(w.problem_builder->rowFlags.empty());
  EXPECT_FALSE(w.run_presolver());
  EXPECT_FALSE(w.reduced_to_nothing());
  auto semi = storage_of(d);
  semi->set_var_as_semi(2);
  EXPECT_FALSE(w.load_from_lp_model(model_of(semi)));
  EXPECT_EQ(w.get_max_diff_problems(nullptr, nullptr), 0.0);
}

TEST(DizoWrapper, CyclesChainAndPostsolveNewestFirst) {
  dizo_root root;
  root.set({{"dizo.presolve_cycles", "3"}, {"dizo.cycle_threshold", "0"}, {"dizo.max_rounds", "1"}});
  // a chain of doubleton equations and singletons that several cycles keep reducing
  const int chain = 4;
  dense_model d(5 + chain - 1, 6 + chain);
  d.row(0, std::vector<double>(static_cast<size_t>(d.n), 0.0), 0, 0);
  auto put = [&](int i, std::vector<double> head, double l, double r) {
    std::vector<double> a(static_cast<size_t>(d.n), 0.0);
    for (size_t k = 0; k < head.size(); ++k) a[k] = head[k];
    d.row(i, a, l, r);
  };
  put(0, {1, -1, 0, 0, 0, 0}, 0, 0);
  put(1, {0, 1, -1, 0, 0, 0}, 1, 1);
  put(2, {0, 0, 1, 1, 0, 0}, -kInf, 9);
  put(3, {1, 0, 0, 0, 2, 1}, 2, 8);
  put(4, {0, 0, 1, 0, 1, -1}, -3, 5);
  for (int j = 0; j < 6; ++j) d.ub[j] = std::vector<double>{10, 10, 10, 4, 3, 3}[j];
  for (int j = 0; j < 6; ++j) d.c[j] = std::vector<double>{-1, 0.5, -0.25, -2, 1, -1}[j];
  // y_{k+1} <= y_k over binaries with y_0 = 0: each trivial presolve fixes the next one
  for (int k = 0; k < chain; ++k) {
    const int j = 6 + k;
    d.ub[j] = k == 0 ? 0 : 1;
    d.integral[j] = true;
    d.c[j] = -1;
    if (k + 1 < chain) {
      d.a[5 + k][j] = -1;
      d.a[5 + k][j + 1] = 1;
      d.lhs[5 + k] = -kInf;
      d.rhs[5 + k] = 0;
    }
  }
  auto input = model_of(storage_of(d));
  ppl::dizo_wrapper w;
  ASSERT_TRUE(w.load_from_lp_model(input));
  auto optimized = w.run_presolver();
  // every cycle runs and takes something away from its predecessor's problem
  ASSERT_EQ(w.results().size(), 3u);
  int before = w.input_problem->getNRows() + w.input_problem->getNCols();
  for (const auto& r : w.results()) {
    const int size = r->problem->getNRows() + r->problem->getNCols();
    EXPECT_LT(size, before);
    EXPECT_EQ(r->presolve_result->status, ppl::PresolveStatus::REDUCED);
    before = size;
  }
  // the optimized model is the newest cycle's problem
  ASSERT_TRUE(optimized);
  EXPECT_EQ(optimized->get_cols(), static_cast<size_t>(w.results().back()->problem->getNCols()));
  EXPECT_EQ(optimized->get_rows(), static_cast<size_t>(w.results().back()->problem->getNRows()));
  const oracle_result want = solve(d);
  ASSERT_TRUE(want.feasible);
  const oracle_result got = solve(dense_of(*optimized));
  ASSERT_TRUE(got.feasible);
  EXPECT_NEAR(got.objective, want.objective, 1e-7);
  // postsolve undoes cycle 3, then 2, then 1: only that order gives a point of the input model
  zr::lp::lp_solution sol;
  sol.init(optimized->get_cols());
  for (size_t j = 0; j < optimized->get_cols(); ++j) sol.set_x(j, got.x[j]);
  ASSERT_TRUE(w.run_postsolver(sol));
  ASSERT_EQ(input->get_solution().get_x_size(), static_cast<size_t>(d.n));
  std::vector<double> x(static_cast<size_t>(d.n));
  for (int j = 0; j < d.n; ++j) x[j] = input->get_solution().get_x(j);
  EXPECT_TRUE(feasible_point(d, x, 1e-7));
  EXPECT_NEAR(d.objective(x), want.objective, 1e-7);
}

struct dizo_manager {
  explicit dizo_manager(std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> p{{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_enable", "false"},
                                         {"dizo.algorithm_enable", "true"}};
    for (auto& [k, v] : extra) p[k] = v;
    EXPECT_TRUE(manager.init(p));
  }
  std::shared_ptr<zr::algorithm_base> dizo() const { return manager.get_algorithms().at(zr::algorithm_type::dizo); }
  zr::base_factory manager;
};

TEST(DizoFamily, ManagerRunsGiveTheOptimizedModelOrAVerdict) {
  const dense_model d = ranged_max_model();
  {
    dizo_manager m;
    m.manager.set_input_lp_storage(storage_of(d));
    EXPECT_EQ(m.manager.run(), 10);
    auto optimized = m.dizo()->get_lp_model();
    ASSERT_TRUE(optimized);
    EXPECT_EQ(optimized->get_storage()->get_file_name(), "dizo");
    EXPECT_TRUE(optimized->get_maximization());
    const oracle_result got = solve(dense_of(*optimized));
    ASSERT_TRUE(got.feasible);
    EXPECT_NEAR(got.objective, solve(d).objective, 1e-7);
    // a second run of the same manager presolves the current input again
    EXPECT_EQ(m.manager.run(), 10);
  }
  {
    // contradictory input: status 20 without presolving
    dense_model bad = d;
    bad.lb[0] = 3;
    bad.ub[0] = 1;
    dizo_manager m;
    m.manager.set_input_lp_storage(storage_of(bad));
    EXPECT_EQ(m.manager.run(), 20);
  }
  {
    // presolve hands out no optimized model: an error, whatever it found. Infeasibility proved by
    // presolve (a model built from the problem as the infeasible run left it would give 10,
    // "feasible"), unboundedness, and a model presolve solves whole (min 2x + 3y, x >= 1, y >= 2).
    dense_model inf(2, 2);
    inf.row(0, {1, 1}, 5, kInf);
    inf.row(1, {1, -1}, -kInf, 0);
    inf.ub = {2, 2};
    inf.c = {1, 1};
    dense_model unb(1, 2);
    unb.row(0, {1, -1}, 0, kInf);
    unb.c = {-1, 0};
    dense_model all(2, 2);
    all.row(0, {1, 0}, 1, kInf);
    all.row(1, {0, 1}, 2, kInf);
    all.c = {2, 3};
    for (const dense_model* none : {&inf, &unb, &all}) {
      dizo_manager m;
      m.manager.set_input_lp_storage(storage_of(*none));
      EXPECT_EQ(m.manager.run(), 101) << describe(*none);
      auto model = m.dizo()->get_lp_model();
      EXPECT_TRUE(!model || model->get_storage()->get_file_name() != "dizo") << describe(*none);
    }
  }
}

// Models the presolve problem cannot hold are refused (status 0, no model): read as a linear
// model with plain columns, each would give 10 with an optimized model of another optimum or with
// NaN presolved as a number.
TEST(DizoFamily, ModelsPresolveCannotHoldAreRefused) {
  // min x + y, x + y >= 1, y <= 10, x semi-continuous in {0} or [2, 5]: optimum 1 at x = 0; x read
  // as a column in [2, 5] gives 2
  dense_model semi(1, 2);
  semi.row(0, {1, 1}, 1, kInf);
  semi.lb = {2, 0};
  semi.ub = {5, 10};
  semi.c = {1, 1};
  // min x^2 - 2x, x + y >= 0.5, x, y in [0, 3]: optimum -1 at x = 1; the linear part alone gives -6
  dense_model quad(1, 2);
  quad.row(0, {1, 1}, 0.5, kInf);
  quad.ub = {3, 3};
  quad.c = {-2, 0};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct row {
    const char* what;
    std::function<std::shared_ptr<zr::lp::lp_storage>()> make;
  };
  const row cases[] = {
      {"semi-continuous column",
       [&] {
         auto s = storage_of(semi);
         s->set_var_as_semi(0);
         return s;
       }},
      {"quadratic objective",
       [&] {
         auto s = storage_of(quad);
         s->init_objective_quad(2);
         s->set_objective_quad_item(0, 0, 1.0);
         return s;
       }},
      {"NaN objective coefficient",
       [&] {
         auto s = storage_of(ranged_max_model());
         s->add_objective_item(1, nan);
         return s;
       }},
      {"NaN row border",
       [&] {
         auto s = storage_of(ranged_max_model());
         s->set_row_borders(2, -kInf, nan);
         return s;
       }},
  };
  for (const row& c : cases) {
    dizo_manager m;
    m.manager.set_input_lp_storage(c.make());
    EXPECT_EQ(m.manager.run(), 0) << c.what;
    auto model = m.dizo()->get_lp_model();
    EXPECT_TRUE(!model || model->get_storage()->get_file_name() != "dizo") << c.what;
  }
  {
    // no LP storage at all: an error, not an answer
    dizo_manager m;
    EXPECT_EQ(m.manager.run(), 101);
  }
}

// destroy frees the wrapper's builder and clears the initialised flag that init set, and the run's
// model stays readable; a second destroy finds the flag clear (the framework's destroy slot has no
// result to hand the flag back).
TEST(DizoFamily, DestroyClearsWhatInitSet) {
  dizo_manager m;  // the service root the parameters are read through
  ppl::dizo_algorithm_impl impl;
  EXPECT_TRUE(impl.init());
  EXPECT_TRUE(impl.initialised.load());
  impl.lp_storage = storage_of(ranged_max_model());
  ASSERT_EQ(impl.app_main(), 10);
  impl.destroy();
  EXPECT_FALSE(impl.initialised.load());
  ASSERT_TRUE(impl.lp_model);
  EXPECT_GT(impl.lp_model->get_cols(), 0u);
  impl.destroy();
  EXPECT_FALSE(impl.initialised.load());
}

TEST(DizoFamily, ParameterTableIsRegisteredWithRanges) {
  dizo_manager m;
  auto* pm = m.manager.get_root()->param_manager();
  EXPECT_EQ(pm->get_inverse_param("dizo.time_limit"), ppl::dizo_param::time_limit);
  EXPECT_EQ(pm->get_int(ppl::dizo_param::presolve_cycles), 1);
  EXPECT_EQ(pm->get_double(ppl::dizo_param::compress_factor), 0.85);
  EXPECT_TRUE(m.manager.set_params({{"dizo.presolve_cycles", "10"}, {"dizo.dual_reduct_mode", "1"}}));
  EXPECT_EQ(ppl::dizo_param::get_int(ppl::dizo_param::presolve_cycles), 10);
  EXPECT_TRUE(m.manager.set_params({{"dizo.presolve_cycles", "11"}}));  // taken at the maximum
  EXPECT_EQ(ppl::dizo_param::get_int(ppl::dizo_param::presolve_cycles), 10);
  EXPECT_TRUE(m.manager.set_params({{"dizo.max_threads", "257"}}));
  EXPECT_EQ(pm->get_int(ppl::dizo_param::max_threads), 256);
  EXPECT_TRUE(m.manager.set_params({{"dizo.use_abs_feasibility", "maybe"}}));  // an unknown word reads false
  EXPECT_FALSE(pm->get_bool(ppl::dizo_param::use_abs_feasibility));
}

}  // namespace

}  // namespace presolve_wrapper_test
