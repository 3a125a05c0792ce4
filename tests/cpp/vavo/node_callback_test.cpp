// The parallel MIP's node callback and the wrapper operations a node solve uses: stall and deadline
// rules of the callback over sequences of calls, and presolve, solve and postsolve of a node LP
// through the wrapper against a direct solve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/base_time.hpp"
#include "framework/global_root.hpp"
#include "framework/i_param_manager.hpp"
#include "vavo/adapter/vavo_param.hpp"
#include "vavo/adapter/hg_zr_converter.hpp"
#include "vavo/adapter/vavo_callback.hpp"
#include "vavo/adapter/vavo_wrapper.hpp"

namespace vavo_node_callback_test {

namespace {

using linhg::callback_pack;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Names for every column and row: the way back to a framework model takes them.
void nameAll(vavo::HgLp& lp) {
  lp.col_names_.clear();
  lp.row_names_.clear();
  for (int j = 0; j < lp.num_col_; j++) lp.col_names_.push_back("x" + std::to_string(j));
  for (int i = 0; i < lp.num_row_; i++) lp.row_names_.push_back("r" + std::to_string(i));
}

struct Recorder {
  std::vector<bool> asked;  // arguments of interrupt_test
  std::vector<double> improving, best;
  void install(callback_pack& pack) {
    pack.interrupt_test = [this](bool want) {
      asked.push_back(want);
      return want;
    };
    pack.improving_notifier = [this](double v) { improving.push_back(v); };
    pack.best_objective_notifier = [this](double v) { best.push_back(v); };
  }
};

struct Call {
  int type;
  int64_t iterations;
  double gap;
  double objective;
};

// Runs the calls and returns the interrupt flags the callback left.
std::vector<bool> run(callback_pack& pack, const std::vector<Call>& calls) {
  std::vector<bool> flags;
  for (const Call& c : calls) {
    vavo::HgCallbackOutput out;
    vavo::HgCallbackInput in;
    out.mip_lp_iteration_count = c.iterations;
    out.mip_gap = c.gap;
    out.objective_function_value = c.objective;
    out.mip_dual_bound = -kInf;
    linhg::vavo_node_callback(c.type, "test", &out, &in, &pack);
    flags.push_back(in.interrupt_requested);
  }
  return flags;
}

TEST(NodeCallback, IterationStallWithoutGapThreshold) {
  callback_pack pack;
  Recorder rec;
  rec.install(pack);
  pack.iteration_limit = 1000;
  const auto flags = run(pack, {{1, 600, 0.5, kInf}, {1, 1700, 0.5, kInf}, {1, 900, 0.5, kInf}});
  EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
  // Counters start again from 0 after the interrupt: the third call counts 900 - 0.
  EXPECT_EQ(pack.iteration_stall_count, 900);
  EXPECT_EQ(rec.asked, (std::vector<bool>{false, false, true, false}));
}

TEST(NodeCallback, GapThresholdCountsOnlyWhileTheGapStaysPut) {
  struct Case {
    std::vector<Call> calls;
    int64_t count;
    double last_gap;
  };
  const std::vector<Case> cases = {
      {{{1, 100, 0.03, kInf}}, 0, 0.03},                         // first gap after +inf: reset
      {{{1, 100, 0.03, kInf}, {1, 250, 0.03, kInf}}, 150, 0.03},  // same gap: delta added
      {{{1, 100, 0.03, kInf}, {1, 250, 0.02, kInf}}, 0, 0.02},    // changed gap: reset
      {{{1, 100, 0.03, kInf}, {1, 250, 0.03, kInf}, {1, 400, 0.07, kInf}}, 150, 0.03},  // above: untouched
      {{{1, 100, 0.0, kInf}}, 0, kInf},                          // closed gap: untouched
  };
  for (const Case& c : cases) {
    callback_pack pack;
    Recorder rec;
    rec.install(pack);
    pack.gap_threshold = 0.05;
    run(pack, c.calls);
    EXPECT_EQ(pack.iteration_stall_count, c.count);
    EXPECT_EQ(pack.last_gap, c.last_gap);
  }
}

TEST(NodeCallback, LogStallCountsMipLoggingOnly) {
  callback_pack pack;
  Recorder rec;
  rec.install(pack);
  pack.node_id = 7;
  pack.log_iteration_limit = 2;
  EXPECT_EQ(run(pack, {{1, 0, 0.1, kInf}, {1, 0, 0.1, kInf}, {1, 0, 0.1, kInf}}),
            (std::vector<bool>{false, false, false}));
  EXPECT_EQ(pack.log_stall_count, 0);
  EXPECT_EQ(run(pack, {{5, 0, 0.1, kInf}, {5, 0, 0.1, kInf}, {5, 0, 0.1, kInf}}),
            (std::vector<bool>{false, false, true}));
  EXPECT_EQ(pack.log_stall_count, 0);
}

TEST(NodeCallback, ObjectivesAndBounds) {
  callback_pack pack;
  Recorder rec;
  rec.install(pack);
  pack.node_id = 3;
  run(pack, {{5, 0, 1, kInf}, {5, 0, 1, std::nan("")}, {5, 0, 1, 12.0}, {5, 0, 1, 15.0}, {6, 0, 1, 11.0},
             {1, 0, 1, 5.0}, {4, 0, 1, 9.0}});
  EXPECT_EQ(rec.best, (std::vector<double>{12.0, 11.0}));  // simplex interrupts take no objective
  EXPECT_EQ(rec.improving, (std::vector<double>{9.0}));
  EXPECT_EQ(pack.best_objective, 11.0);
  // Without a node nothing is taken.
  callback_pack none;
  Recorder rec2;
  rec2.install(none);
  run(none, {{5, 0, 1, 4.0}});
  EXPECT_TRUE(rec2.best.empty());
  EXPECT_FALSE(pack.update_solution(kInf, kInf));
  EXPECT_TRUE(pack.update_solution(10.0, 2.0));
  EXPECT_FALSE(pack.update_solution(10.5, 1.0));
  EXPECT_EQ(rec.best.back(), 10.0);
  EXPECT_EQ(pack.best_dual_bound, 2.0);
}

TEST(NodeCallback, DeadlineSwitchAndInvalidPack) {
  callback_pack pack;
  Recorder rec;
  rec.install(pack);
  pack.deadline = zr::get_system_time_sec() - 1;
  pack.iteration_stall_count = 5;
  EXPECT_EQ(run(pack, {{10, 0, 1, kInf}}), std::vector<bool>{true});
  EXPECT_EQ(pack.iteration_stall_count, 0);
  pack.use_interrupt = false;
  EXPECT_EQ(run(pack, {{1, 0, 1, kInf}, {5, 0, 1, kInf}}), (std::vector<bool>{false, false}));

  callback_pack broken;
  broken.interrupt_test = [](bool) { return false; };
  broken.best_objective_notifier = [](double) {};
  EXPECT_EQ(run(broken, {{1, 0, 1, kInf}}), std::vector<bool>{true});
  vavo::HgCallbackOutput out;
  vavo::HgCallbackInput in;
  linhg::vavo_node_callback(1, "no pack", &out, &in, nullptr);
  EXPECT_TRUE(in.interrupt_requested);
}

// A small LP in framework form: min -x - 2y + z, x + y + z <= 4, x - y >= -2, y + z = 2, 0 <= x, y, z <= 3
// (optimum -6 at x = y = 2, z = 0; presolve solves it alone), or with dense rows that presolve keeps:
// min -3x - 2y - 4z, x + y + 2z <= 4, 2x + y + z <= 5, x + 3y + z <= 6, 0 <= x, y, z <= 10.
zr::lp::lp_model nodeModel(bool dense = false) {
  vavo::HgModel m;
  vavo::HgLp& lp = m.lp_;
  lp.num_col_ = 3;
  lp.num_row_ = 3;
  lp.col_cost_ = {-1, -2, 1};
  lp.col_lower_ = {0, 0, 0};
  lp.col_upper_ = {3, 3, 3};
  lp.row_lower_ = {-kInf, -2, 2};
  lp.row_upper_ = {4, kInf, 2};
  lp.a_matrix_.num_col_ = 3;
  lp.a_matrix_.num_row_ = 3;
  lp.a_matrix_.start_ = {0, 2, 5, 7};
  lp.a_matrix_.index_ = {0, 1, 0, 1, 2, 0, 2};
  lp.a_matrix_.value_ = {1, 1, 1, -1, 1, 1, 1};
  if (dense) {
    lp.col_cost_ = {-3, -2, -4};
    lp.col_upper_ = {10, 10, 10};
    lp.row_lower_ = {-kInf, -kInf, -kInf};
    lp.row_upper_ = {4, 5, 6};
    lp.a_matrix_.start_ = {0, 3, 6, 9};
    lp.a_matrix_.index_ = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    lp.a_matrix_.value_ = {1, 2, 1, 1, 1, 3, 2, 1, 1};
  }
  nameAll(lp);
  zr::lp::lp_model model;
  linhg::hg_zr_converter converter;
  EXPECT_TRUE(converter.convert_to_lp_model(m, model));
  return model;
}

TEST(NodeWrapper, PresolveSolvePostsolveMatchesADirectSolve) {
  for (bool dense : {false, true}) {
    const zr::lp::lp_model model = nodeModel(dense);
    linhg::vavo_wrapper direct;
    ASSERT_TRUE(direct.init(true));
    ASSERT_TRUE(direct.do_solve_ex(model));
    EXPECT_EQ(direct.get_rez_status(), 30);
    const double optimum = direct.get_main_lp_model().get_objective_value();
    if (!dense) {
      EXPECT_NEAR(optimum, -6.0, 1e-9);
    }

    linhg::vavo_wrapper unit;
    ASSERT_TRUE(unit.init(true));
    ASSERT_TRUE(unit.do_presolve(model));
    EXPECT_FALSE(unit.check_presolve_infeasible());
    // Presolve alone solves the first model; the dense one leaves a reduced model for a worker.
    ASSERT_EQ(unit.check_presolve_optimal(), !dense);
    if (dense) {
      const zr::lp::lp_model& presolved = unit.get_presolved_lp_model();
      ASSERT_GT(presolved.get_cols(), 0u);
      linhg::vavo_wrapper worker;
      ASSERT_TRUE(worker.init(true));
      ASSERT_TRUE(worker.do_solve_ex(presolved));
      // A framework solution carries values only: the postsolved point has no duals, so nothing
      // shows it optimal. It is the direct solve's point, feasible, but stays "Unknown" and is not
      // handed on as an optimum.
      EXPECT_FALSE(unit.do_postsolve(worker.get_main_lp_model().get_solution()));
      const vavo::vavo_solver& solver = *unit.get_solver();
      ASSERT_TRUE(solver.getSolution().value_valid);
      EXPECT_FALSE(solver.getSolution().dual_valid);
      EXPECT_NEAR(solver.getLp().objectiveValue(solver.getSolution().col_value), optimum, 1e-9);
      EXPECT_EQ(solver.getModelStatus(), vavo::HgModelStatus::kUnknown);
      EXPECT_TRUE(unit.is_feasible_incumbent());
      EXPECT_EQ(unit.get_rez_status(), 10);
      continue;
    }
    // Nothing is left to solve: the reduced model's solution is empty, values and duals alike, and
    // postsolve gives the whole point and its duals, which show it optimal.
    ASSERT_TRUE(unit.do_postsolve(zr::lp::lp_solution()));
    EXPECT_TRUE(unit.get_solver()->getSolution().dual_valid);
    const zr::lp::lp_model& full = unit.get_main_lp_model();
    ASSERT_EQ(full.get_solution().get_x_size(), 3u);
    EXPECT_NEAR(full.get_objective_value(), optimum, 1e-9);
    EXPECT_TRUE(unit.is_feasible_incumbent());
    EXPECT_EQ(unit.get_rez_status(), 30);
  }
}

// An infinite cost: min inf x + y, x + y >= 1, x, y in [0, 2]. Handed to VAVO, whose own rule fixes x
// at 0, it came back 30 with the objective inf * 0 (NaN); refused, it gives no answer at all.
TEST(NodeWrapper, AnInfiniteCostGivesNoAnswerWithoutAnObjective) {
  vavo::HgModel m;
  vavo::HgLp& lp = m.lp_;
  lp.num_col_ = 2;
  lp.num_row_ = 1;
  lp.col_cost_ = {kInf, 1};
  lp.col_lower_ = {0, 0};
  lp.col_upper_ = {2, 2};
  lp.row_lower_ = {1};
  lp.row_upper_ = {kInf};
  lp.a_matrix_.num_col_ = 2;
  lp.a_matrix_.num_row_ = 1;
  lp.a_matrix_.start_ = {0, 1, 2};
  lp.a_matrix_.index_ = {0, 0};
  lp.a_matrix_.value_ = {1, 1};
  nameAll(lp);
  zr::lp::lp_model model;
  linhg::hg_zr_converter converter;
  ASSERT_TRUE(converter.convert_to_lp_model(m, model));
  linhg::vavo_wrapper direct;
  ASSERT_TRUE(direct.init(true));
  if (!direct.do_solve_ex(model)) return;
  EXPECT_EQ(direct.get_rez_status(), 30);
  EXPECT_NEAR(direct.get_main_lp_model().get_objective_value(), 1.0, 1e-9);
}

// The dense model's start is not optimal, so the simplex iterates and asks the callback (an optimal
// start ends the solve before any iteration).
TEST(NodeWrapper, CallbackPastItsDeadlineStopsTheNodeSolve) {
  const zr::lp::lp_model model = nodeModel(true);
  linhg::vavo_wrapper worker;
  ASSERT_TRUE(worker.init(true));
  worker.set_presolve("off");
  callback_pack pack;
  Recorder rec;
  rec.install(pack);
  pack.deadline = zr::get_system_time_sec() - 1;
  worker.init_callback_node(&pack);
  worker.do_solve_ex(model);
  EXPECT_FALSE(rec.asked.empty());
  EXPECT_EQ(worker.get_model_status(), static_cast<int>(vavo::HgModelStatus::kInterrupt));
  EXPECT_NE(worker.get_rez_status(), 30);
  // A null pack is refused: the earlier callback stays and still stops the next solve.
  worker.init_callback_node(nullptr);
  const size_t asked = rec.asked.size();
  worker.do_solve_ex(model);
  EXPECT_GT(rec.asked.size(), asked);
  EXPECT_EQ(worker.get_model_status(), static_cast<int>(vavo::HgModelStatus::kInterrupt));
  EXPECT_NE(worker.get_rez_status(), 30);
}

TEST(NodeWrapper, RezStatusTable) {
  using S = vavo::HgModelStatus;
  struct Case {
    S status;
    int primal;
    zr::result_status expect;
  };
  const std::vector<Case> cases = {
      {S::kOptimal, 0, zr::result_status::optimum},        {S::kTimeLimit, 2, zr::result_status::sat},
      {S::kIterationLimit, 0, zr::result_status::unknown}, {S::kInfeasible, 0, zr::result_status::unsat},
      {S::kUnboundedOrInfeasible, 0, zr::result_status::unknown}, {S::kSolveError, 0, zr::result_status::error},
      {S::kInterrupt, 0, zr::result_status::timeout},      {S::kTimeLimit, 0, zr::result_status::timeout},
  };
  for (const Case& c : cases) EXPECT_EQ(linhg::rez_status_of(c.status, c.primal), c.expect);
  EXPECT_EQ(linhg::result_status_of(S::kUnboundedOrInfeasible, false), zr::result_status::unknown);
  // No point below vavo.objective_bound says nothing of the points above it (A05a: optimum 5, bound 3).
  EXPECT_EQ(linhg::result_status_of(S::kObjectiveBound, false), zr::result_status::timeout);
}

// Only a solver model with neither rows nor columns is refused before the run; one of rows alone
// reaches the solver, which gives its own verdict on it (Model_empty).
// A VAVO model goes back to a framework model with its rows exactly (a row without a nonzero entry
// stays a row without cells, dropped entries of 2^-51 and less included); one without column or row
// names is refused as empty; one without rows is taken, held with a free row.
TEST(NodeWrapper, ModelsBackToTheFramework) {
  vavo::HgModel m;
  vavo::HgLp& lp = m.lp_;
  lp.num_col_ = 2;
  lp.num_row_ = 3;
  lp.col_cost_ = {1, 0};
  lp.col_lower_ = {0, -1};
  lp.col_upper_ = {4, 1};
  lp.row_lower_ = {1, -kInf, 0};
  lp.row_upper_ = {kInf, 3, 0};
  lp.a_matrix_.num_col_ = 2;
  lp.a_matrix_.num_row_ = 3;
  lp.a_matrix_.start_ = {0, 2, 4};
  lp.a_matrix_.index_ = {0, 2, 0, 2};
  lp.a_matrix_.value_ = {1, 1e-17, 2, 1e-15};
  nameAll(lp);
  zr::lp::lp_model model;
  ASSERT_TRUE(linhg::hg_zr_converter().convert_to_lp_model(m, model));
  ASSERT_EQ(model.get_rows(), 3u);
  ASSERT_EQ(model.get_cols(), 2u);
  EXPECT_EQ(model.get_cells(), 3u);
  EXPECT_EQ(model.get_cell_value(0, 0), 1.0);
  EXPECT_EQ(model.get_cell_value(0, 1), 2.0);
  EXPECT_EQ(model.get_cell_value(2, 0), 0.0);
  EXPECT_EQ(model.get_cell_value(2, 1), 1e-15);
  EXPECT_EQ(model.get_constraint_matrix().rows[1].items.size(), 0u);
  EXPECT_EQ(model.get_constraint_matrix().rows[0].items.size(), 2u);
  EXPECT_EQ(model.get_storage()->get_cell_count(), 3u);
  for (bool rows : {false, true}) {
    vavo::HgModel unnamed = m;
    (rows ? unnamed.lp_.row_names_ : unnamed.lp_.col_names_).clear();
    zr::lp::lp_model out;
    EXPECT_FALSE(linhg::hg_zr_converter().convert_to_lp_model(unnamed, out)) << rows;
  }
  vavo::HgModel bounds_only;
  vavo::HgLp& b = bounds_only.lp_;
  b.num_col_ = 1;
  b.col_cost_ = {-1};
  b.col_lower_ = {0};
  b.col_upper_ = {3};
  b.a_matrix_.num_col_ = 1;
  b.a_matrix_.start_ = {0, 0};
  nameAll(b);
  zr::lp::lp_model held;
  ASSERT_TRUE(linhg::hg_zr_converter().convert_to_lp_model(bounds_only, held));
  EXPECT_EQ(held.get_cols(), 1u);
  EXPECT_EQ(held.get_upper_limit(0), 3.0);
}

TEST(NodeWrapper, OnlyAModelWithoutRowsAndColumnsIsRefusedBeforeTheRun) {
  linhg::vavo_wrapper w;
  ASSERT_TRUE(w.init(true));
  EXPECT_FALSE(w.do_solve_ex(zr::lp::lp_model()));
  struct Case {
    int rows;
    vavo::HgModelStatus status;
  };
  for (const Case& c : {Case{0, vavo::HgModelStatus::kNotset}, Case{1, vavo::HgModelStatus::kModelEmpty}}) {
    vavo::HgLp lp;
    lp.num_row_ = c.rows;
    lp.row_lower_.assign(c.rows, 1);
    lp.row_upper_.assign(c.rows, 2);
    lp.a_matrix_.num_row_ = c.rows;
    lp.a_matrix_.start_ = {0};
    ASSERT_NE(w.get_solver()->passModel(lp), vavo::HgStatus::Error);
    EXPECT_FALSE(w.do_solve());
    EXPECT_EQ(w.get_solver()->getModelStatus(), c.status) << c.rows;
    EXPECT_EQ(w.get_result_status_from_model(), 101) << c.rows;
  }
}

// min -5a - 4b - 3c, 2a + 3b + c <= 5, 4a + b + 2c <= 11, 3a + 4b + 2c <= 8, integers in [0, 5]; the
// input point (1, 0, 1) is feasible. A solve stopped before its search holds a point only when the
// input point was handed to the solver.
TEST(NodeWrapper, TheInputSolutionSeedsTheSolveWhenWarmStartIsOn) {
  zr::global_root root(nullptr);
  ASSERT_TRUE(root.init());
  linhg::vavo_param::init_map(*root.param_manager());
  vavo::HgModel m;
  vavo::HgLp& lp = m.lp_;
  lp.num_col_ = 3;
  lp.num_row_ = 3;
  lp.col_cost_ = {-5, -4, -3};
  lp.col_lower_ = {0, 0, 0};
  lp.col_upper_ = {5, 5, 5};
  lp.row_lower_ = {-kInf, -kInf, -kInf};
  lp.row_upper_ = {5, 11, 8};
  lp.a_matrix_.num_col_ = 3;
  lp.a_matrix_.num_row_ = 3;
  lp.a_matrix_.start_ = {0, 3, 6, 9};
  lp.a_matrix_.index_ = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  lp.a_matrix_.value_ = {2, 4, 3, 3, 1, 4, 1, 2, 2};
  lp.integrality_.assign(3, vavo::HgVarType::kInteger);
  nameAll(lp);
  zr::lp::lp_model model;
  ASSERT_TRUE(linhg::hg_zr_converter().convert_to_lp_model(m, model));
  zr::lp::lp_solution start;
  start.resize_x(3);
  start.set_x(0, 1);
  start.set_x(2, 1);
  start.set_objective_value(-8);
  start.set_valid(true);
  struct Case {
    bool warm;
    double objective;  // of the input point
    bool seeded;
  };
  for (const Case& c : {Case{true, -8, true}, Case{false, -8, false}, Case{true, kInf, false}}) {
    ASSERT_TRUE(root.param_manager()->set_bool(linhg::pid::use_warm_start, c.warm));
    start.set_objective_value(c.objective);
    ASSERT_TRUE(model.set_input_solution(start));
    linhg::vavo_wrapper w;
    ASSERT_TRUE(w.init(true));
    w.set_time_limit(0);
    w.do_solve_ex(model);
    EXPECT_EQ(w.get_rez_status(), c.seeded ? 10 : 102) << c.warm << " " << c.objective;
    if (c.seeded) {
      EXPECT_EQ(w.get_main_lp_model().get_solution().get_x(0), 1.0);
    }
  }
}

}  // namespace

}  // namespace vavo_node_callback_test
