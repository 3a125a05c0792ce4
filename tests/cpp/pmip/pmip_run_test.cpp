// Whole parallel-MIP runs: over the scripted solver (random delays, failed presolves, unloadable
// nodes, solver errors, a root that gives up) with every answer checked against enumeration, the
// final status for each way the root and the tree can end, and a few runs through VAVO itself.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pmip/base_worker.hpp"
#include "pmip/mip_node.hpp"
#include "pmip/root_worker.hpp"
#include "runtime/i_thread_manager.hpp"
#include "pmip_test_util.hpp"

namespace pmip_pmip_run_test {

namespace {

using namespace zr::ulmo::pmip;
using pmip_test::kInf;

// The scripted root worker beside VAVO's node solvers: the second solver made is the root worker's
// (the first is the root node's presolve).
node_solver_factory scripted_root_beside_vavo(pmip_test::fake_script& script) {
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto fake = pmip_test::fake_factory(script);
  return [calls, fake]() -> std::unique_ptr<node_solver> {
    if (calls->fetch_add(1) == 1) return fake();
    return make_vavo_node_solver();
  };
}

// The answer of a run against the enumeration of the same model.
void expect_sound(const pmip_test::run_result& r, const zr::lp::lp_model& m, bool exact, const std::string& what) {
  const pmip_test::enumeration e = pmip_test::enumerate(m);
  ASSERT_TRUE(e.searched);
  const auto s = static_cast<int>(r.status);
  const zr::lp::lp_solution& sol = r.model->get_solution();
  EXPECT_EQ(r.model->get_maximization(), m.get_maximization()) << what;
  EXPECT_EQ(r.model->get_objective_coef(0), m.get_objective_coef(0)) << what;
  EXPECT_EQ(r.model->get_solution_info().result_status, r.status) << what;
  if (!e.found) {
    EXPECT_TRUE(s == 20 || (!exact && (s == 0 || s == 102))) << what << " status " << s;
    EXPECT_FALSE(sol.is_valid()) << what;
    return;
  }
  EXPECT_NE(s, 20) << what;
  if (exact) {
    EXPECT_EQ(s, 30) << what;
  }
  if (s == 30 || s == 10) {
    ASSERT_TRUE(sol.is_valid()) << what << " status " << s;
    pmip_test::expect_point_holds(m, sol, what);
  }
  if (s == 30) {
    EXPECT_NEAR(sol.get_objective_value(), e.objective, 1e-9) << what;
  }
  if (s == 10) {
    EXPECT_TRUE(m.get_maximization() ? sol.get_objective_value() <= e.objective + 1e-9
                                     : sol.get_objective_value() >= e.objective - 1e-9)
        << what;
  }
}

TEST(PmipRun, RandomModelsAgainstEnumeration) {
  pmip_test::root_holder root;
  std::mt19937 rng(20240611);
  int infeasible = 0;
  for (int k = 0; k < 12; k++) {
    pmip_test::spec sp = pmip_test::random_spec(rng, 6 + k % 4, 2 + k % 3);
    sp.maximize = k % 5 == 4;
    const zr::lp::lp_model m = pmip_test::model_of(sp);
    pmip_test::fake_script script;
    script.seed = k + 1;
    script.max_delay_ms = k % 3 == 0 ? 0 : 15;
    const uint64_t errors = root.errors();
    const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 2 + k % 4, 600, &script);
    const std::string what = "model " + std::to_string(k);
    expect_sound(r, m, true, what);
    // A root that its presolve decided leaves no tree and logs "Unable to build root node for MIP tree".
    EXPECT_EQ(root.errors() - errors, r.scheduler->nodes.size() == 1 ? 1u : 0u) << what;
    infeasible += pmip_test::enumerate(m).found ? 0 : 1;
  }
  EXPECT_GT(infeasible, 0);  // the set holds infeasible models too
}

TEST(PmipRun, TreeAloneProvesOptimaAndInfeasibility) {
  pmip_test::root_holder root;
  std::mt19937 rng(777);
  int tree_points = 0;
  for (int k = 0; k < 8; k++) {
    const zr::lp::lp_model m = pmip_test::model_of(pmip_test::random_spec(rng, 7 + k % 3, 3));
    pmip_test::fake_script script;
    script.seed = 100 + k;
    script.max_delay_ms = 10;
    script.root_gives_up = true;
    script.presolve_verdict_rate = k % 2 == 0 ? 1.0 : 0.0;
    // A node solve that finds no point does not close its node: without presolve verdicts the tree
    // proves no infeasible subtree, and the root ends at its wait with what the tree holds.
    script.root_wait_ms = 2000;
    const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 3 + k % 5, 600, &script);
    const std::string what = "model " + std::to_string(k);
    expect_sound(r, m, k % 2 == 0, what);
    // With the root silent every point came from the tree, mapped back through the ancestors.
    if (r.status == zr::result_status::optimum) {
      tree_points++;
      EXPECT_TRUE(r.scheduler->tree.is_root_branched()) << what;
      EXPECT_NE(r.scheduler->best_info.node_id, 0u) << what;
    }
  }
  EXPECT_GT(tree_points, 0);
}

TEST(PmipRun, InjectedFailuresNeverGiveAWrongAnswer) {
  pmip_test::root_holder root;
  std::mt19937 rng(4242);
  int unresolved_runs = 0;
  for (int k = 0; k < 12; k++) {
    const zr::lp::lp_model m = pmip_test::model_of(pmip_test::random_spec(rng, 7, 3));
    pmip_test::fake_script script;
    script.seed = 300 + k;
    script.max_delay_ms = 12;
    script.presolve_fail_rate = (k % 4) * 0.1;
    script.empty_presolve_rate = (k % 3) * 0.15;
    script.solve_error_rate = k % 5 == 0 ? 0.3 : 0.0;
    script.root_gives_up = k % 2 == 1;
    script.root_keeps_point = k % 4 == 3;
    script.root_wait_ms = 1500;
    const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 2 + k % 7, 600, &script);
    const std::string what = "model " + std::to_string(k);
    // A node whose presolve leaves no model logs its error line and is closed without a verdict;
    // the run's answer stands on its own point.
    expect_sound(r, m, !script.root_gives_up, what);
    for (const auto& n : r.scheduler->nodes) unresolved_runs += n && n->is_unresolved() ? 1 : 0;
  }
  EXPECT_GT(unresolved_runs, 0);  // nodes were closed without a verdict in some runs
}

// How the run ends for each way the root worker and the tree can end. A status is what the run
// proved: an optimum or a feasible end needs a point that meets the model; the open verdicts (the
// root cannot tell infeasible from unbounded, or no point lies below vavo.objective_bound) are
// flagged for the adapter to decide.
TEST(PmipRun, FinalStatusTable) {
  pmip_test::root_holder root;
  pmip_test::spec sp;  // min -x0 - x1 - x2, x0 + x1 + x2 <= 2, binaries: optimum -2
  sp.cost = {-1, -1, -1};
  sp.lo = {0, 0, 0};
  sp.up = {1, 1, 1};
  sp.rows = {{1, 1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {2};
  pmip_test::spec none = sp;  // x0 + x1 + x2 = 1.5 has no integer point
  none.rlo = {1.5};
  none.rup = {1.5};
  struct row {
    const char* what;
    const pmip_test::spec* model;
    bool gives_up, keeps_point;
    double tree_fails;  // presolve failure rate of every unit, the root's own included
    int status;
    bool point;
    int root_status = 0;         // the root ends with this model status and no point
    double root_objective = kInf;
    bool broken_postsolve = false;
    double verdicts = 0;         // presolve verdict rate
    double bound = kInf;         // vavo.objective_bound
    char open = 0;               // 'i': infeasible or unbounded, 'b': bound reached
    int give_up_status = 0;      // the status a root that gives up ends with (0: 17 or 13)
  };
  const row rows[] = {
      {"root optimal", &sp, false, false, 0.0, 30, true},
      {"root optimal, tree broken", &sp, false, false, 1.0, 30, true},
      {"root silent, tree proves", &sp, true, false, 0.0, 30, true},
      // A root that gives up at a limit ends the run at that limit (102), with its point when it has one;
      // the run once answered 10 (feasible) where the serial search answers 102.
      {"root silent, tree broken", &sp, true, false, 1.0, 102, false},
      {"root with a point, tree broken", &sp, true, true, 1.0, 102, true},  // its record is the best node
      {"root with a point, tree proves", &sp, true, true, 0.0, 30, true},
      {"infeasible, root proves", &none, false, false, 1.0, 20, false},
      // a node solve without a point never reaches the tree: only presolve verdicts close it
      {"infeasible, root silent, nodes solved", &none, true, false, 0.0, 102, false},
      // The root's objective without a point once made the root node the tree's best: 30 with no point.
      {"infeasible, root proves with a stray objective", &none, false, false, 0.0, 20, false, 8, -2.0, false, 1.0},
      {"infeasible, root at a limit with a stray objective", &none, false, false, 0.0, 20, false, 13, -2.0, false, 1.0},
      // Tree points that break the model once ended 30 with such a point.
      {"root silent, tree points broken", &sp, true, false, 0.0, 102, false, 0, kInf, true},
      {"root silent, tree points broken, root point", &sp, true, true, 0.0, 102, true, 0, kInf, true},
      // the root's node and leaf limits (16) end the run as its time limit does
      {"root at its node limit with a point, tree broken", &sp, true, true, 1.0, 102, true, 0, kInf, false, 0,
       kInf, 0, 16},
      {"root at its node limit, tree proves", &sp, true, true, 0.0, 30, true, 0, kInf, false, 1.0, kInf, 0, 16},
      {"root unbounded", &sp, false, false, 1.0, 22, false, 10},
      {"root infeasible or unbounded", &sp, false, false, 1.0, 0, false, 9, kInf, false, 0, kInf, 'i'},
      {"root below the bound", &sp, false, false, 1.0, 102, false, 11, kInf, false, 0, 3.0, 'b'},
      // Below a finite objective bound the tree's infeasibility once ended 20 on a feasible model.
      {"bound, tree finds nothing below it", &none, true, false, 0.0, 102, false, 0, kInf, false, 1.0, 3.0, 'b'},
  };
  zr::store::i_param_manager* pm = root.root->param_manager();
  for (const row& r : rows) {
    const zr::lp::lp_model m = pmip_test::model_of(*r.model);
    pmip_test::fake_script script;
    script.root_gives_up = r.gives_up;
    script.root_keeps_point = r.keeps_point;
    script.presolve_fail_rate = r.tree_fails;
    script.presolve_verdict_rate = r.verdicts;
    script.root_wait_ms = 2000;
    script.root_status = r.root_status;
    script.root_objective = r.root_objective;
    script.broken_postsolve = r.broken_postsolve;
    script.give_up_status = r.give_up_status;
    pm->set_double(linhg::pid::objective_bound, r.bound < kInf ? r.bound : 1e300);
    const auto res = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 4, 600, &script);
    EXPECT_EQ(static_cast<int>(res.status), r.status) << r.what;
    EXPECT_EQ(res.model->get_solution().is_valid(), r.point) << r.what;
    if (r.point) pmip_test::expect_point_holds(m, res.model->get_solution(), r.what);
    if (r.status == 30) {
      EXPECT_NEAR(res.model->get_solution().get_objective_value(), -2, 1e-9) << r.what;
    }
    EXPECT_EQ(res.scheduler->open_infeasible_or_unbounded, r.open == 'i') << r.what;
    EXPECT_EQ(res.scheduler->open_bound_reached, r.open == 'b') << r.what;
  }
  pm->set_double(linhg::pid::objective_bound, 1e300);
}

TEST(PmipRun, InfeasibleOrUnboundedIsNoVerdict) {
  // Presolve and solves that cannot tell infeasible from unbounded close nodes without a verdict:
  // an infeasible model whose root worker gives up ends at the root's limit, never infeasible.
  pmip_test::root_holder root;
  pmip_test::spec none;  // x0 + x1 + x2 = 1.5 over binaries has no integer point
  none.cost = {-1, -1, -1};
  none.lo = {0, 0, 0};
  none.up = {1, 1, 1};
  none.rows = {{1, 1, 1}};
  none.rlo = {1.5};
  none.rup = {1.5};
  const zr::lp::lp_model m = pmip_test::model_of(none);
  for (const double verdicts : {1.0, 0.0}) {  // by presolve, by the node solves
    pmip_test::fake_script script;
    script.infeasible_or_unbounded = true;
    script.root_gives_up = true;
    script.presolve_verdict_rate = verdicts;
    script.root_wait_ms = 2000;
    const auto res = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 4, 600, &script);
    EXPECT_EQ(static_cast<int>(res.status), 102) << verdicts;
    EXPECT_FALSE(res.model->get_solution().is_valid()) << verdicts;
  }
}

TEST(PmipRun, AnUnboundedModelsNodesWithPointsAreNoInfeasibleTree) {
  // min -x0 - x1, -x0 + x1 <= 1, x0 >= 0 integer without an upper bound, x1 binary: unbounded, (0, 0)
  // meets it. The tree splits on x1 for its one node worker; both children end "infeasible or
  // unbounded" holding a point. Closed as infeasible, they made the tree infeasible and the run
  // answered 20 on a model with points. Node presolve that cannot tell the two apart closes the root
  // the same way: as infeasible, that too was 20.
  pmip_test::root_holder root;
  pmip_test::spec sp;
  sp.cost = {-1, -1};
  sp.lo = {0, 0};
  sp.up = {kInf, 1};
  sp.rows = {{-1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {1};
  const zr::lp::lp_model m = pmip_test::model_of(sp);
  for (const double verdicts : {0.0, 1.0}) {  // by the node solves, by each node's presolve
    SCOPED_TRACE(verdicts);
    pmip_test::fake_script script;
    script.unbounded_nodes = true;
    script.root_gives_up = true;
    script.root_wait_ms = 2000;
    script.presolve_verdict_rate = verdicts;
    script.root_may_finish = [] { return false; };  // the root waits for the tree's end
    const auto res = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 2, 600, &script);
    ASSERT_TRUE(res.scheduler->tree.is_root_branched());
    int unresolved = 0;
    for (const auto& n : res.scheduler->nodes) unresolved += n && n->is_unresolved() ? 1 : 0;
    // The children's results came in; told by presolve, the root's own "infeasible or unbounded" closes it.
    EXPECT_GT(unresolved, verdicts > 0 ? 0 : 1);
    EXPECT_NE(static_cast<int>(res.status), 20);
    EXPECT_NE(static_cast<int>(res.status), 30);
    EXPECT_FALSE(res.scheduler->tree.is_infeasible());
  }
}

TEST(PmipRun, MaximisationComesBackInItsSense) {
  pmip_test::root_holder root;
  pmip_test::spec sp;  // max 3x0 + 2x1 + 4x2 + 5, 2x0 + x1 + 3x2 <= 4, x in {0, 1, 2}
  sp.cost = {3, 2, 4};
  sp.offset = 5;
  sp.lo = {0, 0, 0};
  sp.up = {2, 2, 2};
  sp.rows = {{2, 1, 3}};
  sp.rlo = {-kInf};
  sp.rup = {4};
  sp.maximize = true;
  const zr::lp::lp_model m = pmip_test::model_of(sp);
  ASSERT_TRUE(m.get_maximization());
  for (bool gives_up : {false, true}) {
    pmip_test::fake_script script;
    script.root_gives_up = gives_up;
    const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 3, 600, &script);
    ASSERT_EQ(r.status, zr::result_status::optimum);
    EXPECT_TRUE(r.model->get_maximization());
    EXPECT_EQ(r.model->get_objective_coef(2), 4);
    EXPECT_EQ(r.model->get_objective_offset(), 5);
    EXPECT_NEAR(r.model->get_solution().get_objective_value(), pmip_test::enumerate(m).objective, 1e-9);
    EXPECT_GE(r.model->get_solution_info().dual_bound, r.model->get_solution().get_objective_value() - 1e-9);
  }
}

TEST(PmipRun, AMaximisationsTargetTurnsWithItsObjective) {
  // The workers solve the model as a minimisation: a maximisation's vavo.objective_target reaches
  // every worker's solver negated; a minimisation's reaches them as the parameter gives it.
  pmip_test::root_holder root;
  zr::store::i_param_manager* pm = root.root->param_manager();
  pm->set_double(linhg::pid::objective_target, 1000);
  for (const bool maximize : {true, false}) {
    pmip_test::spec sp;
    sp.cost = {3, 2};
    sp.lo = {0, 0};
    sp.up = {2, 2};
    sp.rows = {{1, 1}};
    sp.rlo = {-kInf};
    sp.rup = {3};
    sp.maximize = maximize;
    pmip_test::fake_script script;
    const auto r = pmip_test::run_pmip(pmip_test::model_of(sp), pmip_test::fake_factory(script), 3, 600, &script);
    EXPECT_EQ(r.status, zr::result_status::optimum) << maximize;
    EXPECT_EQ(script.targets_set.load(), maximize ? 3 : 0) << maximize;
    if (maximize) EXPECT_EQ(script.objective_target.load(), -1000);
  }
  pm->set_double(linhg::pid::objective_target, -1e300);
}

TEST(PmipRun, RefusedRunsLeaveTheModelAsItCame) {
  pmip_test::root_holder root;
  pmip_test::spec sp;
  sp.cost = {1, 2};
  sp.lo = {0, 0};
  sp.up = {1, 1};
  sp.rows = {{1, 1}};
  sp.rlo = {1};
  sp.rup = {2};
  sp.maximize = true;
  pmip_test::fake_script script;
  {
    pm_controller c;
    c.set_solver_factory(pmip_test::fake_factory(script));
    ASSERT_TRUE(c.init(work_desc()));
    EXPECT_EQ(c.optimize(), zr::result_status::error);  // no model
    EXPECT_FALSE(c.set_model(nullptr));
    EXPECT_EQ(c.optimize(), zr::result_status::error);
  }
  // A run that throws still gives the caller's model its sense back.
  auto model = std::make_shared<zr::lp::lp_model>(pmip_test::model_of(sp));
  {
    pm_controller c;
    int made = 0;
    auto base = pmip_test::fake_factory(script);
    c.set_solver_factory([&made, base]() -> std::unique_ptr<node_solver> {
      if (++made > 2) throw std::runtime_error("no solver");
      return base();
    });
    ASSERT_TRUE(c.init(work_desc()));
    ASSERT_TRUE(c.set_model(model));
    EXPECT_FALSE(model->get_maximization());  // minimisation form while the run lasts
    EXPECT_THROW(c.optimize(), std::runtime_error);
    EXPECT_TRUE(model->get_maximization());
    EXPECT_EQ(model->get_objective_coef(1), 2);
  }
  // One run per controller.
  {
    pm_controller c;
    c.set_solver_factory(pmip_test::fake_factory(script));
    work_desc d;
    d.thread_count = 2;
    ASSERT_TRUE(c.init(d));
    ASSERT_TRUE(c.set_model(model));
    EXPECT_EQ(c.optimize(), zr::result_status::optimum);
    EXPECT_EQ(c.optimize(), zr::result_status::error);
    EXPECT_TRUE(model->get_maximization());
  }
  // A model set but never run gets its sense back when the controller goes.
  {
    pm_controller c;
    c.set_solver_factory(pmip_test::fake_factory(script));
    ASSERT_TRUE(c.init(work_desc()));
    ASSERT_TRUE(c.set_model(model));
  }
  EXPECT_TRUE(model->get_maximization());
  EXPECT_EQ(model->get_objective_coef(0), 1);
}

TEST(PmipRun, ExhaustedTreeStopsTheNodeWorkersAndKeepsTheRoot) {
  pmip_test::root_holder root;
  std::mt19937 rng(99);
  const zr::lp::lp_model m = pmip_test::model_of(pmip_test::random_spec(rng, 8, 3));
  pmip_test::fake_script script;
  script.root_gives_up = true;
  script.root_keeps_point = true;
  std::shared_ptr<pm_scheduler> sched;
  bool workers_stopped_first = false;
  // The root finishes only once every node worker was told to stop.
  script.root_may_finish = [&]() {
    if (!sched || !sched->tree.is_tree_exhausted()) return false;
    for (size_t w = 1; w < sched->workers.size(); w++)
      if (!sched->workers[w]->terminated.load()) return false;
    workers_stopped_first = true;
    return true;
  };
  pm_controller c;
  c.set_solver_factory(pmip_test::fake_factory(script));
  sched = c.get_scheduler();
  work_desc d;
  d.thread_count = 5;
  ASSERT_TRUE(c.init(d));
  auto model = std::make_shared<zr::lp::lp_model>(m);
  ASSERT_TRUE(c.set_model(model));
  const auto status = c.optimize();
  EXPECT_TRUE(workers_stopped_first);
  EXPECT_TRUE(sched->root->terminated.load());
  pmip_test::run_result r{status, model, sched};
  expect_sound(r, m, true, "exhausted");
  for (const auto& n : sched->nodes) EXPECT_EQ(n->get_status(), node_status::end) << n->id;
  sched.reset();
}

TEST(PmipRun, TimeLimitEndsTheRunWithWhatIsKnown) {
  pmip_test::root_holder root;
  std::mt19937 rng(5);
  const zr::lp::lp_model m = pmip_test::model_of(pmip_test::random_spec(rng, 8, 3));
  pmip_test::fake_script script;
  script.root_gives_up = true;
  script.root_keeps_point = true;
  script.root_may_finish = []() { return false; };
  script.root_wait_ms = 60000;
  const auto start = std::chrono::steady_clock::now();
  const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 3, 1.5, &script);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);  // a hang guard: the root is interrupted at the limit
  EXPECT_TRUE(r.status == zr::result_status::timeout || r.status == zr::result_status::sat ||
              r.status == zr::result_status::optimum)
      << static_cast<int>(r.status);
  expect_sound(r, m, false, "time limit");
}

TEST(PmipRun, ALimitTooShortForTheTreeLeavesTheRootToFinish) {
  // Below the 10 s reserve the tree is given up at once; the root worker still solves the model.
  pmip_test::root_holder root;
  pmip_test::spec sp;  // min -x0 - x1 - x2, x0 + x1 + x2 <= 2, binaries: optimum -2
  sp.cost = {-1, -1, -1};
  sp.lo = {0, 0, 0};
  sp.up = {1, 1, 1};
  sp.rows = {{1, 1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {2};
  pmip_test::spec none = sp;  // x0 + x1 + x2 = 1.5 has no integer point
  none.rlo = {1.5};
  none.rup = {1.5};
  struct row {
    const pmip_test::spec* model;
    double limit;
    int status;
  };
  const row rows[] = {{&sp, 1.0, 30}, {&sp, 5.0, 30}, {&none, 5.0, 20}};
  for (const row& r : rows) {
    const zr::lp::lp_model m = pmip_test::model_of(*r.model);
    pmip_test::fake_script script;
    script.min_delay_ms = 400;  // the root is still solving when the build wait gives the tree up
    script.max_delay_ms = 600;
    const auto res = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 3, r.limit, &script);
    EXPECT_EQ(static_cast<int>(res.status), r.status) << r.limit;
    expect_sound(res, m, true, "short limit");
  }
}

TEST(PmipRun, AWedgedWorkerIsLeftBehind) {
  pmip_test::root_holder root;
  pmip_test::spec sp;
  sp.cost = {-1, -1};
  sp.lo = {0, 0};
  sp.up = {1, 1};
  sp.rows = {{1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {1};
  auto script = std::make_shared<pmip_test::fake_script>();  // the left thread still reads it
  script->root_gives_up = true;
  script->ignore_interrupts = true;
  // The root's thread record, found from the root's own thread: left behind, it is never freed.
  auto record = std::make_shared<std::atomic<zr::threads::qthread*>>(nullptr);
  script->root_may_finish = [record]() {
    if (record->load() == nullptr)
      record->store(zr::global_root::s_instance->thread_manager()->get_thread_by_name("pmip_worker_0", true));
    return false;
  };
  script->root_wait_ms = 2000;
  auto model = std::make_shared<zr::lp::lp_model>(pmip_test::model_of(sp));
  pm_controller c;
  c.set_solver_factory(pmip_test::fake_factory(*script));
  work_desc d;
  d.thread_count = 2;
  d.time_limit = 1.0;
  ASSERT_TRUE(c.init(d));
  c.get_scheduler()->end_wait_sec = 0.2;
  ASSERT_TRUE(c.set_model(model));
  c.optimize();
  // The run did not wait for the wedged root: it left the thread behind.
  EXPECT_TRUE(c.get_scheduler()->root->abandoned.load());
  EXPECT_FALSE(model->get_maximization());
  // The left thread ends on its own (its objects stay alive through the shared references it
  // holds); the test waits for it, since it logs into this test's service root.
  ASSERT_NE(record->load(), nullptr);
  for (int ms = 0; ms < 30000 && record->load()->running.load(); ms += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(record->load()->running.load());
  EXPECT_EQ(script->root_solves_ended.load(), 1);
}

TEST(PmipRun, SemiContinuousModelsAreLeftToTheRootWorker) {
  pmip_test::root_holder root;
  pmip_test::spec sp;
  sp.cost = {-1, -2};
  sp.lo = {2, 0};
  sp.up = {5, 3};
  sp.semi = {true, false};
  sp.rows = {{1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {6};
  const zr::lp::lp_model m = pmip_test::model_of(sp);
  // A root that solves at once, and one still solving at the build wait's first look (the tree's
  // build failed, no limit is near): stopped there with the tree, it answered 102 after 0.1 s of
  // the 600 s it had.
  for (int delay : {0, 500}) {
    SCOPED_TRACE(delay);
    pmip_test::fake_script script;
    script.min_delay_ms = script.max_delay_ms = delay;
    const uint64_t errors = root.errors();
    const auto r = pmip_test::run_pmip(m, pmip_test::fake_factory(script), 4);
    EXPECT_EQ(r.status, zr::result_status::optimum);
    EXPECT_EQ(r.scheduler->nodes.size(), 1u);  // no node beside the root's
    EXPECT_EQ(script.presolves.load(), 0);
    // The tree takes no such model by design: no error line (it logged "Unable to build root node
    // for MIP tree" beside the right answer).
    EXPECT_EQ(root.errors() - errors, 0u);
  }
}

// The real solver on small random models, against enumeration.
TEST(PmipVavo, SmallModelsThroughVavo) {
  pmip_test::root_holder root;
  std::mt19937 rng(31337);
  for (int k = 0; k < 6; k++) {
    pmip_test::spec sp = pmip_test::random_spec(rng, 8, 4);
    sp.maximize = k == 5;
    const zr::lp::lp_model m = pmip_test::model_of(sp);
    const uint64_t errors = root.errors();
    const auto r = pmip_test::run_pmip(m, nullptr, 2 + k % 3);
    expect_sound(r, m, true, "vavo model " + std::to_string(k));
    EXPECT_EQ(root.errors() - errors, r.scheduler->nodes.size() == 1 ? 1u : 0u) << k;
  }
}

// The tree alone through VAVO: every node presolved, solved and postsolved by VAVO, the answer mapped
// back through the presolves of all ancestors; the root worker (scripted) gives up.
TEST(PmipVavo, TreeAloneThroughVavo) {
  pmip_test::root_holder root;
  std::mt19937 rng(2718);
  int from_tree = 0;
  for (int k = 0; k < 6; k++) {
    const zr::lp::lp_model m = pmip_test::model_of(pmip_test::random_spec(rng, 8 + k % 3, 3 + k % 2));
    pmip_test::fake_script script;
    script.root_gives_up = true;
    const node_solver_factory mixed = scripted_root_beside_vavo(script);
    const uint64_t errors = root.errors();
    const auto r = pmip_test::run_pmip(m, mixed, 3 + k % 3, 600, &script);
    const std::string what = "vavo tree model " + std::to_string(k);
    expect_sound(r, m, true, what);
    EXPECT_EQ(root.errors() - errors, 0u) << what;
    from_tree += r.status == zr::result_status::optimum ? 1 : 0;
    // The answer came from a node of the tree, mapped back through its ancestors.
    if (r.status == zr::result_status::optimum) {
      EXPECT_NE(r.scheduler->best_info.node_id, 0u) << what;
      EXPECT_NE(r.scheduler->best_info.node_id, no_index) << what;
    }
  }
  EXPECT_GT(from_tree, 0);
}

// Costs too small to carry a cut (|c| of 1e-17): the objective cut rows are empty, and a node that
// inherits one must stay feasible. The tree alone through VAVO, against enumeration.
TEST(PmipVavo, CostsBelowTheCutThresholdKeepTheNodesFeasible) {
  pmip_test::root_holder root;
  std::mt19937 rng(1618);
  for (int k = 0; k < 4; k++) {
    pmip_test::spec sp = pmip_test::random_spec(rng, 12 + k % 2, 5);
    for (size_t j = 0; j < sp.cost.size(); j++) sp.cost[j] = -1e-17 * static_cast<double>(1 + j % 3);
    sp.offset = 0.1 * k;
    const zr::lp::lp_model m = pmip_test::model_of(sp);
    if (!pmip_test::enumerate(m).found) continue;
    pmip_test::fake_script script;
    script.root_gives_up = true;
    script.root_wait_ms = 3000;
    const node_solver_factory mixed = scripted_root_beside_vavo(script);
    const auto r = pmip_test::run_pmip(m, mixed, 3 + k % 2, 600, &script);
    expect_sound(r, m, true, "tiny costs model " + std::to_string(k));
  }
}

// A root that VAVO's presolve solves outright: the node's own record carries the point (the node
// has no solver of its own, and the root worker's is still solving); the scripted root gives up.
TEST(PmipVavo, ARootSolvedByPresolveGivesItsPoint) {
  pmip_test::root_holder root;
  pmip_test::spec sp;  // min x0 + 2 x1 + 3 x2, x0 + x1 >= 1, x1 + x2 <= 1: optimum 1 at (1, 0, 0)
  sp.cost = {1, 2, 3};
  sp.lo = {0, 0, 0};
  sp.up = {1, 1, 1};
  sp.rows = {{1, 1, 0}, {0, 1, 1}};
  sp.rlo = {1, -kInf};
  sp.rup = {kInf, 1};
  const zr::lp::lp_model m = pmip_test::model_of(sp);
  pmip_test::fake_script script;
  script.root_gives_up = true;
  script.root_wait_ms = 3000;
  const node_solver_factory mixed = scripted_root_beside_vavo(script);
  const auto r = pmip_test::run_pmip(m, mixed, 3, 600, &script);
  expect_sound(r, m, true, "root solved by presolve");
  EXPECT_EQ(r.scheduler->nodes[0]->get_status(), node_status::end);
  EXPECT_EQ(r.scheduler->best_info.node_id, 0u);
  EXPECT_EQ(r.scheduler->best_info.worker_id, no_index);  // not the root worker's record
}

}  // namespace

}  // namespace pmip_pmip_run_test
