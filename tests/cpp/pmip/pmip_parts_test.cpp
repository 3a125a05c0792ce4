// The parallel MIP's parts without a run: limits, sort orders, the tree's node sets and status
// changes, the best record, the split of a node and the closing that travels through the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "pmip/mip_node.hpp"
#include "pmip/node_worker.hpp"
#include "vavo/adapter/point_check.hpp"
#include "pmip_test_util.hpp"

namespace pmip_pmip_parts_test {

namespace {

using namespace zr::ulmo::pmip;
using pmip_test::kInf;

// Each row lists the inputs and then the values expected after clamping. The bounds that show are
// 2 to 256 threads, at least 1.0 for the time, 3 for nodes, 5 for both iteration limits, and 0 to
// 1 for the threshold. The third row lies inside them all and must come back unchanged.
TEST(PmipLimits, ClampsAsDocumented) {
  pmip_test::root_holder root;
  struct row {
    uint32_t threads;
    double time;
    uint64_t nodes, iters, total;
    double threshold;
    uint32_t want_threads;
    double want_time;
    uint64_t want_nodes, want_iters, want_total;
    double want_threshold;
  };
  const row rows[] = {
      {1, 0.5, 2, 4, 4, -0.1, 2, 1.0, 3, 5, 5, 0.0},
      {257, 1.0, 3, 5, 5, 1.5, 256, 1.0, 3, 5, 5, 1.0},
      {256, 600, 10, 1000, 1000, 0.3, 256, 600, 10, 1000, 1000, 0.3},
      {2, kInf, 1, 0, 0, 0, 2, kInf, 3, 5, 5, 0},
  };
  for (const row& r : rows) {
    work_desc d;
    d.thread_count = r.threads;
    d.time_limit = r.time;
    d.node_limit = r.nodes;
    d.iteration_limit = r.iters;
    d.total_iter_limit = r.total;
    d.gap_threshold = r.threshold;
    // verify_limits works in place, so the copy is taken first. It serves to show that mip_rel_gap
    // is not among the fields that get clamped.
    const work_desc before = d;
    pm_controller::verify_limits(d);
    EXPECT_EQ(d.thread_count, r.want_threads);
    EXPECT_EQ(d.time_limit, r.want_time);
    EXPECT_EQ(d.node_limit, r.want_nodes);
    EXPECT_EQ(d.iteration_limit, r.want_iters);
    EXPECT_EQ(d.total_iter_limit, r.want_total);
    EXPECT_EQ(d.gap_threshold, r.want_threshold);
    EXPECT_EQ(d.mip_rel_gap, before.mip_rel_gap);
  }
  // Automatic mode takes the cores and never falls below two threads.
  work_desc automatic;
  automatic.thread_count = 0;
  pm_controller::verify_limits(automatic);
  EXPECT_GE(automatic.thread_count, 2u);
  // NaN passes the ordered comparisons unchanged; init leaves the caller's record alone.
  work_desc odd;
  odd.time_limit = std::nan("");
  odd.thread_count = 1;
  pm_controller::verify_limits(odd);
  EXPECT_TRUE(std::isnan(odd.time_limit));
  pm_controller c;
  work_desc mine;
  mine.thread_count = 1;
  ASSERT_TRUE(c.init(mine));
  EXPECT_EQ(mine.thread_count, 1u);
  // The clamp from 1 to 2 shows up in the scheduler's own record, so init limits a copy and hands
  // that on.
  EXPECT_EQ(c.get_scheduler()->desc.thread_count, 2u);
}

TEST(PmipTypes, SortOrdersAndTexts) {
  mip_node_select_waiting waiting;
  mip_node_select_running running;
  // The fields are id, cells, columns, rows and rate. c has the most cells but only one column, so
  // it shows that cells decide before columns. d ties with a on cells and has the greater id, so
  // it shows that columns decide before the id.
  const set_key a{3, 10, 5, 2, 5.0}, b{1, 10, 5, 2, 3.0}, c{2, 11, 1, 1, 3.0}, d{4, 10, 6, 1, 3.0};
  EXPECT_TRUE(waiting(b, a));   // equal sizes: the smaller id first
  EXPECT_FALSE(waiting(a, b));
  EXPECT_TRUE(waiting(c, a));   // more cells first
  EXPECT_TRUE(waiting(d, a));   // then more columns
  // A key must not sort before itself. Ordered standard containers need a strict order, and
  // without it they could not tell that two keys are equal.
  EXPECT_FALSE(waiting(a, a));
  EXPECT_TRUE(running(a, b));   // the greater rate first
  EXPECT_TRUE(running(c, b));   // equal rates: the waiting order
  // Rate, cells, columns and rows are all equal here, so the fallback goes down to the id, and 1
  // comes before 5.
  EXPECT_TRUE(running(b, set_key{5, 10, 5, 2, 3.0}));
  EXPECT_EQ(number_text(3.0), "3");
  // A whole number prints without decimals, any other finite value here with nine places.
  EXPECT_EQ(number_text(2.5), "2.500000000");
  EXPECT_EQ(number_text(kInf), "+inf");
  EXPECT_EQ(number_text(-kInf), "-inf");
  EXPECT_STREQ(status_text(30), "OPTIMUM");
  EXPECT_STREQ(status_text(10), "FEASIBLE");
  EXPECT_STREQ(status_text(7), "wrong_status");
  EXPECT_STREQ(node_status_name(node_status::branched_running), "branched_running");
  // The cast makes a value without a name, which must give a fallback text.
  EXPECT_STREQ(node_status_name(static_cast<node_status>(9)), "unknown");
}

// A scheduler that has run init (root node 0), over the scripted solver.
struct tree_fixture : ::testing::Test {
  // Members are destroyed in reverse order, so the scheduler goes first, while the script its
  // solver factory was made from and the root holder still exist. Keep this order when adding
  // members.
  pmip_test::root_holder root;
  pmip_test::fake_script script;
  std::shared_ptr<pm_scheduler> s = std::make_shared<pm_scheduler>();
  void SetUp() override {
    s->solver_factory = pmip_test::fake_factory(script);
    work_desc d;
    // Four threads leave three workers, the number that the test of the first nodes counts on.
    d.thread_count = 4;
    d.mip_rel_gap = 0.01;
    ASSERT_TRUE(s->init(d));
  }
  // Makes a node with a hand-written key and no model, enough for tests of the sets, the orders
  // and the closing. The id comes from the scheduler. The root has 0, so in a fresh fixture the
  // first keyed node gets 1, the next 2, and so on.
  std::shared_ptr<mip_node> keyed(size_t cells, size_t cols, size_t rows, double rate) {
    auto n = s->create_new_mip_node();
    n->skey = set_key{n->id, cells, cols, rows, rate};
    return n;
  }
  // A node holding the model, presolved by the scripted solver and loaded.
  std::shared_ptr<mip_node> loaded(const pmip_test::spec& sp) {
    // The four steps depend on each other in this order: without a set-up there is nothing to
    // presolve, and without a presolved model there is nothing to activate. The checks are EXPECT
    // because gtest's ASSERT macros can't be used in a function that returns a value.
    auto n = s->create_new_mip_node();
    EXPECT_TRUE(n->init(no_index, kInf));
    EXPECT_TRUE(n->init_presolve(pmip_test::model_of(sp)));
    EXPECT_TRUE(n->compute_reduced_model());
    EXPECT_TRUE(n->activate());
    return n;
  }
  // The sets are sorted by the whole key, so a lookup by id alone has to walk through the entries.
  bool in_waiting(size_t id) {
    for (const auto& k : s->tree.waiting_nodes)
      if (k.node_id == id) return true;
    return false;
  }
  bool in_running(size_t id) {
    for (const auto& k : s->tree.running_nodes)
      if (k.node_id == id) return true;
    return false;
  }
};

TEST_F(tree_fixture, StatusTransitionsKeepOneSetPerNode) {
  mip_tree& t = s->tree;
  ASSERT_TRUE(t.root_node);
  EXPECT_EQ(t.root_node->id, 0u);
  EXPECT_EQ(t.root_node->depth, 1u);
  EXPECT_EQ(t.root_node->cut_value.load(), kInf);
  // The key is filled in before the insert, because the waiting set sorts by it and keeps the id
  // inside it.
  auto n = keyed(10, 5, 2, 1.0);
  t.insert_waiting_nodes(n->id);
  EXPECT_EQ(n->get_status(), node_status::waiting);
  EXPECT_TRUE(in_waiting(n->id));
  t.change_node_status(n->id, node_status::running);
  EXPECT_FALSE(in_waiting(n->id));
  EXPECT_TRUE(in_running(n->id));
  EXPECT_TRUE(n->node_timer.is_running());
  // The timer is stopped by hand so that the elapsed value stays fixed. The check after the move
  // back to waiting can then compare for equality and show that this move neither resets nor
  // resumes the timer.
  n->node_timer.stop();
  const uint64_t ran = n->node_timer.elapsed();
  t.change_node_status(n->id, node_status::waiting);
  EXPECT_FALSE(in_running(n->id));
  EXPECT_TRUE(in_waiting(n->id));
  EXPECT_EQ(n->node_timer.elapsed(), ran);
  t.change_node_status(n->id, node_status::waiting);  // no change
  // Setting the status a node already has must not add a second entry for it.
  EXPECT_EQ(t.waiting_nodes.size(), 1u);
  for (node_status st : {node_status::branched_waiting, node_status::branched_running, node_status::end}) {
    t.change_node_status(n->id, st);
    EXPECT_EQ(n->get_status(), st);
    // The four open sets are summed, so a node left behind in its old set would give 2. The root
    // is in none of them here, which is why the sum counts n alone and drops to 0 at the end
    // status.
    EXPECT_EQ(t.waiting_nodes.size() + t.running_nodes.size() + t.branched_waiting_nodes.size() +
                  t.branched_running_nodes.size(),
              st == node_status::end ? 0u : 1u);
  }
  EXPECT_EQ(t.end_nodes.count(n->id), 1u);
  // Ids that name no node do nothing.
  for (size_t id : {no_index, size_t{999}}) {
    t.change_node_status(id, node_status::running);
    t.insert_waiting_nodes(id);
    t.prune_node_by_bound(id);
    bool gap = false;
    EXPECT_FALSE(t.inform_node_result(id, 7, true, zr::lp::lp_solution(), 1.0, gap));
  }
  EXPECT_TRUE(t.running_nodes.empty());
  // An activated node that ended goes to the end set.
  auto e = keyed(1, 1, 1, 1.0);
  t.change_node_status(e->id, node_status::end);
  t.insert_waiting_nodes(e->id);
  EXPECT_FALSE(in_waiting(e->id));
  // The root's end stops the tree timer once.
  t.tree_timer.start();
  t.change_node_status(0, node_status::end);
  EXPECT_FALSE(t.tree_timer.is_running());
  const uint64_t stopped = t.tree_timer.elapsed();
  t.inform_about_end();
  EXPECT_EQ(t.tree_timer.elapsed(), stopped);
  // The root counts as branched here although no children were ever linked to it; it went straight
  // to its end.
  EXPECT_TRUE(t.is_root_branched());
}

TEST_F(tree_fixture, FirstNodesSelectionsAndBestRecord) {
  mip_tree& t = s->tree;
  ASSERT_EQ(t.worker_count, 3u);
  zr::zr_vector<size_t> ids;
  // Nothing is waiting yet, so the call fails. It must then leave init_nodes_taken unset, since
  // that flag is one of the conditions for calling the tree exhausted and a later call still has
  // to hand out the first nodes.
  EXPECT_FALSE(t.get_init_nodes_to_run(ids));
  EXPECT_FALSE(t.init_nodes_taken.load());
  std::vector<std::shared_ptr<mip_node>> made;
  for (size_t cells : {5, 50, 20, 40, 10}) {
    made.push_back(keyed(cells, 3, 3, 1.0));
    t.insert_waiting_nodes(made.back()->id);
  }
  // The cells are 5, 50, 20, 40 and 10, and three workers get the three largest: 50, 40 and 20,
  // which are made[1], made[3] and made[2]. The nodes with 10 and 5 cells stay waiting, so made[4]
  // is the next one in that set.
  ASSERT_TRUE(t.get_init_nodes_to_run(ids));
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], made[1]->id);
  EXPECT_EQ(ids[1], made[3]->id);
  EXPECT_EQ(ids[2], made[2]->id);
  for (size_t id : ids) EXPECT_EQ(s->find_node(id)->get_status(), node_status::running);
  EXPECT_TRUE(t.init_nodes_taken.load());
  // Selections for splitting move the first node of their set.
  EXPECT_EQ(t.select_waiting_node_to_branch(), made[4]->id);
  EXPECT_EQ(s->find_node(made[4]->id)->get_status(), node_status::branched_waiting);
  // The first running node is read before the call, because the selection moves it to another set.
  // All rates are 1.0, so the order among the running nodes falls back to that of the waiting
  // ones.
  const size_t first_running = t.running_nodes.begin()->node_id;
  EXPECT_EQ(t.select_running_node_to_branch(), first_running);
  EXPECT_EQ(t.branched_running_nodes.count(first_running), 1u);
  // Best record: strictly lower objectives only, NaN never.
  node_result_info r;
  r.node_id = made[0]->id;
  r.obj_value = 7;
  EXPECT_TRUE(t.update_best_node(r));
  // The same objective from another node is refused, so the node that found 7 first stays on
  // record until 6 replaces it.
  r.node_id = made[1]->id;
  EXPECT_FALSE(t.update_best_node(r));
  r.obj_value = std::nan("");
  EXPECT_FALSE(t.update_best_node(r));
  r.obj_value = 6;
  EXPECT_TRUE(t.update_best_node(r));
  EXPECT_EQ(t.get_best_node_id(), made[1]->id);
  EXPECT_EQ(s->get_incumbent(), 6);
  EXPECT_TRUE(s->have_global_incumbent());
  // Predicates read the root's result status.
  EXPECT_TRUE(t.is_feasible());
  EXPECT_TRUE(t.is_solved());
  t.root_node->set_result_status(zr::result_status::unsat);
  EXPECT_TRUE(t.is_infeasible());
  // A verdict on the root is enough: the tree counts as exhausted although made[0] still waits and
  // other nodes still run.
  EXPECT_TRUE(t.is_tree_exhausted());
  // This tree has not been through a scheduler's init, so the predicates must answer false instead
  // of relying on a root.
  mip_tree bare;
  EXPECT_FALSE(bare.is_feasible());
  EXPECT_FALSE(bare.is_tree_exhausted());
}

// One condition is changed at a time. The tree is exhausted once tree_built and init_nodes_taken
// are both set, informing_workers is zero and no node is left open.
TEST_F(tree_fixture, ExhaustionWaitsForTheBuildTheFirstNodesAndTheResults) {
  mip_tree& t = s->tree;
  EXPECT_FALSE(t.is_tree_exhausted());
  t.tree_built.store(true);
  EXPECT_FALSE(t.is_tree_exhausted());
  t.init_nodes_taken.store(true);
  EXPECT_TRUE(t.is_tree_exhausted());
  // A single informing worker holds the tree open, even with every other condition met.
  t.informing_workers.store(1);
  EXPECT_FALSE(t.is_tree_exhausted());
  t.informing_workers.store(0);
  auto n = keyed(3, 3, 3, 1.0);
  // A split node waiting for its children is open too, so looking only at the waiting and running
  // sets would end the search too early.
  t.change_node_status(n->id, node_status::branched_running);
  EXPECT_FALSE(t.is_tree_exhausted());
}

// A solver that reports a chosen result, to drive the tree's result routing.
struct reported final : node_solver {
  int status = 7;
  double gap = 0, obj = 5;
  // The two flags work together: presolved_empty claims that presolve alone solved the model, and
  // postsolves set to false then makes the mapping of that point back to the original columns
  // fail.
  bool presolved_empty = false, postsolves = true;
  bool init(bool) override { return true; }
  void set_solver_name(const std::string&) override {}
  void set_thread_count(unsigned) override {}
  void set_parallel(const std::string&) override {}
  void set_presolve(const std::string&) override {}
  void set_time_limit(double) override {}
  void set_gaps(double, double) override {}
  void set_primal_feasibility_tolerance(double) override {}
  void set_mip_feasibility_tolerance(double) override {}
  void init_callback_node(linhg::callback_pack*) override {}
  bool do_presolve(const zr::lp::lp_model&) override { return true; }
  bool check_presolve_infeasible() const override { return false; }
  bool check_presolve_optimal() const override { return presolved_empty; }
  // This getter and get_main_lp_model return the same default-built m. No test fills it, so the
  // tests using this solver must not expect any rows or columns from it.
  const zr::lp::lp_model& get_presolved_lp_model() const override { return m; }
  bool do_postsolve(const zr::lp::lp_solution&) override { return postsolves; }
  const zr::lp::lp_model& get_main_lp_model() const override { return m; }
  bool do_solve_ex(const zr::lp::lp_model&) override { return true; }
  int get_model_status() const override { return status; }
  std::string get_model_status_str() const override { return "reported"; }
  // These are the numbers that status_text turns into OPTIMUM for 30 and FEASIBLE for 10. A status
  // other than 7 thus reports a point that is not proven optimal.
  int get_rez_status() const override { return status == 7 ? 30 : 10; }
  bool is_optimal_incumbent() const override { return status == 7; }
  bool is_feasible_incumbent() const override { return true; }
  bool is_infeasible_incumbent() const override { return false; }
  double get_objective_value() const override { return obj; }
  double get_mip_gap() const override { return gap; }
  double get_mip_dual_bound() const override { return obj; }
  int64_t get_simplex_total_iteration_count() const override { return 1; }
  zr::lp::lp_model m;
};

// The fixture sets mip_rel_gap to 0.01, so a gap of 0.005 raises the flag and 0.02 does not.
// Either way the node ends as optimum; the flag tells about the run's gap, not about the node.
TEST_F(tree_fixture, ResultRoutingAndTheGapRule) {
  mip_tree& t = s->tree;
  struct row {
    double gap;
    bool reached;
  };
  // The loop lowers this to 9 and then to 8. With an equal objective the second result would not
  // become the best record, which takes strictly lower values only.
  double obj = 10;
  for (const row r : {row{0.005, true}, row{0.02, false}}) {
    auto solver = std::make_unique<reported>();
    solver->gap = r.gap;
    solver->obj = --obj;  // every case a new best
    auto w = std::make_shared<node_worker>(std::move(solver));
    w->init(1, s.get());
    auto n = keyed(2, 2, 2, 1.0);
    t.insert_waiting_nodes(n->id);
    t.change_node_status(n->id, node_status::running);
    // Node and worker are linked from both sides by separate calls, and the node gets only a raw
    // pointer. So w has to stay alive until the result has been routed.
    n->set_worker(w.get());
    w->node_id.store(n->id);
    bool gap = false;
    EXPECT_TRUE(t.inform_node_result(n->id, 7, true, zr::lp::lp_solution(), r.gap, gap));
    EXPECT_EQ(gap, r.reached) << r.gap;
    EXPECT_EQ(n->get_status(), node_status::end);
    EXPECT_EQ(n->get_result_status(), zr::result_status::optimum);
  }
  // An infeasible result never touches the flag; a late result of a closed node only frees its model.
  auto n = keyed(2, 2, 2, 1.0);
  t.insert_waiting_nodes(n->id);
  bool gap = true;
  // This node has no worker linked and is still waiting, not running; the infeasible result must
  // close it all the same.
  EXPECT_FALSE(t.inform_node_result(n->id, 8, false, zr::lp::lp_solution(), kInf, gap));
  EXPECT_TRUE(gap);
  EXPECT_EQ(n->get_result_status(), zr::result_status::unsat);
  EXPECT_FALSE(t.inform_node_result(n->id, 7, false, zr::lp::lp_solution(), 1.0, gap));
  // "Infeasible or unbounded" with a point is an unbounded node: closed without a verdict, never as
  // infeasible (two such children once made an unbounded model's tree infeasible).
  auto u = keyed(2, 2, 2, 1.0);
  t.insert_waiting_nodes(u->id);
  zr::lp::lp_solution point;
  point.init(2);
  point.set_valid(true);
  point.set_objective_value(-5);
  EXPECT_FALSE(t.inform_node_result(u->id, 9, true, point, -5, gap));
  EXPECT_EQ(u->get_status(), node_status::end);
  EXPECT_TRUE(u->is_unresolved());
  EXPECT_NE(u->get_result_status(), zr::result_status::unsat);
}

// Presolve solves l, but its point is lost on the way back, so l ends unresolved. Its sibling r
// has an optimum, yet that can't stand for p, because l might hold a better point. p must
// therefore close without a verdict.
TEST_F(tree_fixture, APresolvedChildWhosePointDoesNotMapBackLeavesItsParentWithoutAVerdict) {
  // p and r are created before the factory is replaced, so l is the only node made with the
  // failing solver's factory in place.
  auto p = keyed(1, 1, 1, 1.0), r = keyed(1, 1, 1, 1.0);
  s->solver_factory = []() -> std::unique_ptr<node_solver> {
    auto v = std::make_unique<reported>();
    v->presolved_empty = true;
    v->postsolves = false;
    return v;
  };
  auto l = keyed(1, 1, 1, 1.0);
  p->left_id = l->id;
  p->right_id = r->id;
  l->parent_id = r->parent_id = p->id;
  s->tree.change_node_status(p->id, node_status::branched_waiting);
  // r is ended by hand, which leaves l as the last open child. Its closing is then what closes p.
  s->tree.change_node_status(r->id, node_status::end);
  r->set_result_status(zr::result_status::optimum);
  // The answer is true although the point is lost: it says that presolve has settled the node, not
  // that a solution was kept.
  EXPECT_TRUE(l->check_presolve_optimal());
  EXPECT_EQ(l->get_status(), node_status::end);
  EXPECT_TRUE(l->is_unresolved());
  EXPECT_EQ(p->get_status(), node_status::end);
  EXPECT_TRUE(p->is_unresolved());
  EXPECT_NE(p->get_result_status(), zr::result_status::optimum);
}

TEST_F(tree_fixture, SplitPointsFollowTheColumnBounds) {
  struct row {
    double lo, up;
    bool integer;
    double left_up, right_lo;
  };
  // A range that spans zero is split at 0, so [-5, 7] gives 0 and not its middle, 1. Other finite
  // ranges split at the middle, and with one infinite bound the point lies 10000 from the finite
  // one: 2 gives 10002 and -3 gives -10003. The children share the split point, except for the 0/1
  // column, where each gets one value.
  const row rows[] = {
      {0, 1, true, 0, 1},          {0, 2, true, 1, 1},          {0, 3, false, 1.5, 1.5},
      {-5, 7, false, 0, 0},        {-5, 7, true, 0, 0},         {2, kInf, true, 10002, 10002},
      {-kInf, -3, true, -10003, -10003}, {-kInf, kInf, false, 0, 0},
  };
  for (const row& r : rows) {
    pmip_test::spec sp;
    sp.cost = {1};
    sp.lo = {r.lo};
    sp.up = {r.up};
    sp.integer = {r.integer};
    sp.rows = {{1}};
    sp.rlo = {-kInf};
    // The row x0 <= 100 plays no part in the choice. With bounds from 2 to infinity the split is
    // still at 10002, far beyond what the row allows.
    sp.rup = {100};
    auto n = loaded(sp);
    zr::zr_vector<size_t> kids;
    ASSERT_TRUE(n->select_var_to_branch(kids)) << r.lo << " " << r.up;
    ASSERT_EQ(kids.size(), 2u);
    auto left = s->find_node(kids[0]), right = s->find_node(kids[1]);
    EXPECT_EQ(left->parent_id, n->id);
    EXPECT_EQ(left->depth, n->depth + 1);
    // The outer bounds stay with the children, left keeping the lower and right the upper one, so
    // together they cover the whole range of the node and no solution is lost.
    EXPECT_EQ(left->presolve.model.get_lower_limit(0), r.lo);
    EXPECT_EQ(left->presolve.model.get_upper_limit(0), r.left_up) << r.lo << " " << r.up;
    EXPECT_EQ(right->presolve.model.get_lower_limit(0), r.right_lo) << r.lo << " " << r.up;
    EXPECT_EQ(right->presolve.model.get_upper_limit(0), r.up);
    // The node's own bounds are back as they were.
    EXPECT_EQ(n->model.get_lower_limit(0), r.lo);
    EXPECT_EQ(n->model.get_upper_limit(0), r.up);
    // The name of the chosen column is kept on the node, because the scheduler's branch counts are
    // looked up by name.
    EXPECT_EQ(n->branch_var_name, "x0");
  }
}

// The two columns are alike in cost, bounds and cells, so the choice between them is a random
// draw. Always taking the first would fail the upper limit below, always taking the second the
// lower one.
TEST_F(tree_fixture, EqualKeysAreChosenAlikeAndNoCandidateIsAnError) {
  pmip_test::spec sp;
  sp.cost = {1, 1};
  sp.lo = {0, 0};
  sp.up = {1, 1};
  sp.rows = {{1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {2};
  auto n = loaded(sp);
  int first = 0;
  const int draws = 200;
  for (int k = 0; k < draws; k++) {
    zr::zr_vector<size_t> kids;
    ASSERT_TRUE(n->select_var_to_branch(kids));
    // The left child of a 0/1 split has the upper limit 0, so a 0 on column 0 means that x0 was
    // chosen; otherwise it keeps its 1. An even draw gives about 100 of 200 with a standard
    // deviation near 7, so the limits 60 and 140 are more than five deviations away.
    first += s->find_node(kids[0])->presolve.model.get_upper_limit(0) == 0 ? 1 : 0;
  }
  EXPECT_GT(first, 60);
  EXPECT_LT(first, 140);
  // Columns without cells and without counts never become the best one.
  n->column_nonzeros.assign(2, 0);
  const uint64_t errors = root.errors();
  zr::zr_vector<size_t> kids;
  EXPECT_FALSE(n->select_var_to_branch(kids));
  EXPECT_EQ(root.errors(), errors + 1);
}

TEST_F(tree_fixture, ObjectiveCutOnlyForABetterIncumbent) {
  pmip_test::spec sp;
  sp.cost = {2, -3};
  sp.offset = 1;
  sp.lo = {0, 0};
  sp.up = {2, 2};
  sp.rows = {{1, 1}};
  sp.rlo = {-kInf};
  sp.rup = {3};
  auto n = loaded(sp);
  const size_t rows = n->model.get_rows();
  zr::zr_vector<size_t> kids;
  // There is no incumbent yet, so the split adds no row and the child's cut value stays infinite.
  ASSERT_TRUE(n->select_var_to_branch(kids));
  EXPECT_EQ(n->model.get_rows(), rows);
  EXPECT_EQ(s->find_node(kids[0])->cut_value.load(), kInf);
  node_result_info best;
  best.node_id = 0;
  // This value can be reached: x = (0, 1) gives 1 - 3 = -2 with the offset. The cut row leaves the
  // offset out, so its side becomes -2 - 1 = -3.
  best.obj_value = -2;
  ASSERT_TRUE(s->tree.update_best_node(best));
  ASSERT_TRUE(n->select_var_to_branch(kids));
  ASSERT_EQ(n->model.get_rows(), rows + 1);
  EXPECT_EQ(n->cut_value.load(), -2);
  EXPECT_EQ(n->model.get_right_border(rows), -2 - 1);  // c.x <= incumbent - offset
  EXPECT_EQ(n->model.get_cell_value(rows, 0), 2);
  EXPECT_EQ(n->model.get_cell_value(rows, 1), -3);
  auto child = s->find_node(kids[1]);
  EXPECT_EQ(child->cut_value.load(), -2);
  EXPECT_EQ(child->presolve.model.get_rows(), rows + 1);
  // The cut row survives a round trip through the solver's model form.
  const zr::lp::lp_model again = pmip_test::rebuilt(child->presolve.model);
  ASSERT_EQ(again.get_rows(), rows + 1);
  EXPECT_EQ(again.get_cell_value(rows, 1), -3);
  // The incumbent is still -2, equal to the node's cut value, so no second row is added. Otherwise
  // the model would grow by a copy of the same cut at each split.
  ASSERT_TRUE(n->select_var_to_branch(kids));
  EXPECT_EQ(n->model.get_rows(), rows + 1);
}

TEST_F(tree_fixture, ClosingTravelsUpAndDown) {
  // 0 -> (1, 2), 1 -> (3, 4), 2 -> (5, 6)
  std::vector<std::shared_ptr<mip_node>> n{s->tree.root_node};
  // The root has id 0 and these six get 1 to 6, so the index in n equals the node id. link relies
  // on that when it uses one number for both.
  for (int k = 0; k < 6; k++) n.push_back(keyed(1, 1, 1, 1.0));
  auto link = [&](size_t p, size_t l, size_t r) {
    n[p]->left_id = l;
    n[p]->right_id = r;
    n[l]->parent_id = n[r]->parent_id = p;
    n[p]->branch_var_name = "v" + std::to_string(p);
    s->tree.change_node_status(p, node_status::branched_running);
  };
  link(0, 1, 2);
  link(1, 3, 4);
  link(2, 5, 6);
  for (size_t k = 3; k <= 6; k++) s->tree.insert_waiting_nodes(k);
  n[3]->deal_infeasible();
  EXPECT_EQ(n[1]->get_status(), node_status::branched_running);  // one child open
  n[4]->deal_infeasible();
  EXPECT_EQ(n[1]->get_status(), node_status::end);
  EXPECT_EQ(n[1]->get_result_status(), zr::result_status::unsat);
  // The closing of n[1] through its children is counted once under the name of the column it was
  // split on.
  EXPECT_EQ(s->get_var_branch_in_solved("v1"), 1u);
  EXPECT_EQ(n[0]->get_status(), node_status::branched_running);
  // A child closed without a verdict leaves its ancestors without one.
  n[5]->deal_unresolved();
  // This one call closes two levels. n[5] has no verdict, so n[2] ends as unknown and not as
  // unsat. Then both children of the root have ended, and unsat together with unknown again gives
  // unknown.
  n[6]->deal_infeasible();
  EXPECT_EQ(n[2]->get_result_status(), zr::result_status::unknown);
  EXPECT_TRUE(n[2]->is_unresolved());
  EXPECT_EQ(n[0]->get_status(), node_status::end);
  EXPECT_EQ(n[0]->get_result_status(), zr::result_status::unknown);
  EXPECT_FALSE(s->tree.is_optimal());
  EXPECT_FALSE(s->tree.is_infeasible());
  // Downward: every descendant takes the closed node's status, closed ones too.
  n[0]->set_result_status(zr::result_status::optimum);
  n[0]->down_propagation();
  for (size_t k = 1; k <= 6; k++) {
    EXPECT_EQ(n[k]->get_status(), node_status::end);
    EXPECT_EQ(n[k]->get_result_status(), zr::result_status::optimum);
  }
}

TEST_F(tree_fixture, TwoInfeasibleChildrenMakeAnInfeasibleParentAnyOtherPairAnOptimalOne) {
  for (bool both : {true, false}) {
    auto p = keyed(1, 1, 1, 1.0), l = keyed(1, 1, 1, 1.0), r = keyed(1, 1, 1, 1.0);
    p->left_id = l->id;
    p->right_id = r->id;
    l->parent_id = r->parent_id = p->id;
    s->tree.change_node_status(p->id, node_status::branched_waiting);
    l->deal_infeasible();
    if (both) {
      r->deal_infeasible();
    } else {
      s->tree.change_node_status(r->id, node_status::end);
      // The result is set before the climb, because the parent takes its verdict from its
      // children. Since r is closed by hand, the climb has to be started by hand as well;
      // deal_infeasible does that itself.
      r->set_result_status(zr::result_status::optimum);
      r->up_propagation();
    }
    EXPECT_EQ(p->get_status(), node_status::end);
    EXPECT_EQ(p->get_result_status(), both ? zr::result_status::unsat : zr::result_status::optimum);
  }
}

TEST_F(tree_fixture, BranchCounts) {
  // An update of an unknown name fails and must not create an entry on the way.
  EXPECT_FALSE(s->update_var_branch_in_solved("absent", 1));
  EXPECT_EQ(s->var_branch_in_solved.count("absent"), 0u);
  s->set_var_branch_in_solved("x", 2);
  EXPECT_TRUE(s->update_var_branch_in_solved("x", -1));
  EXPECT_EQ(s->get_var_branch_in_solved("x"), 1u);
  // Taking 5 from 1 would go below zero: the call reports failure and the count becomes 0, neither
  // staying at 1 nor wrapping around.
  EXPECT_FALSE(s->update_var_branch_in_solved("x", -5));
  EXPECT_EQ(s->get_var_branch_in_solved("x"), 0u);
  auto n = keyed(1, 1, 1, 1.0);
  n->branch_var_name = "y";
  // Unlike the update of an absent name, the increase starts a new count, so the first call
  // returns 1. update_var_msg then takes one off the 2.
  EXPECT_EQ(n->increase_var_branch_in_solved(), 1u);
  EXPECT_EQ(n->increase_var_branch_in_solved(), 2u);
  EXPECT_EQ(n->update_var_msg(), 1u);
}

TEST_F(tree_fixture, PresolveVerdictsCloseTheNode) {
  pmip_test::spec infeasible;
  infeasible.cost = {1, 1};
  infeasible.lo = {0, 0};
  infeasible.up = {1, 1};
  // With 0/1 values, 2 x0 + 2 x1 is 0, 2 or 4 and never the required 1.
  infeasible.rows = {{2, 2}};
  infeasible.rlo = {1};
  infeasible.rup = {1};
  auto a = s->create_new_mip_node();
  a->init(no_index, kInf);
  ASSERT_TRUE(a->init_presolve(pmip_test::model_of(infeasible)));
  ASSERT_TRUE(a->compute_reduced_model());
  // The presolve step itself succeeds on an infeasible model. The verdict is drawn in activate,
  // which returns false because no model is left to solve, and closes the node.
  EXPECT_FALSE(a->activate());
  EXPECT_EQ(a->get_status(), node_status::end);
  EXPECT_EQ(a->get_result_status(), zr::result_status::unsat);
  pmip_test::spec fixed = infeasible;
  // Equal bounds fix the point at (1, 0). The row gives 2 <= 5 and the cost is 1, so presolve has
  // the whole answer and activate records it as the best one without a solve.
  fixed.lo = fixed.up = {1, 0};
  fixed.rlo = {-kInf};
  fixed.rup = {5};
  auto b = s->create_new_mip_node();
  b->init(no_index, kInf);
  ASSERT_TRUE(b->init_presolve(pmip_test::model_of(fixed)));
  ASSERT_TRUE(b->compute_reduced_model());
  EXPECT_FALSE(b->activate());
  EXPECT_EQ(b->get_result_status(), zr::result_status::optimum);
  EXPECT_EQ(s->tree.get_best_node_id(), b->id);
  EXPECT_EQ(s->tree.get_best_obj_value(), 1);
  zr::lp::lp_solution full;
  b->solution_propagation(full);
  // The point comes back in the original size, with both columns, although presolve had fixed
  // them.
  ASSERT_EQ(full.get_x_size(), 2u);
  EXPECT_EQ(full.get_x(0), 1);
  // A unit that was never set up presolves nothing and activates nothing.
  auto c = s->create_new_mip_node();
  EXPECT_FALSE(c->compute_reduced_model());
  EXPECT_FALSE(c->activate());
  EXPECT_EQ(c->get_status(), node_status::new_node);
  // One whose set-up found the run's time used up: no unit, then each later step says why it fails.
  auto d = s->create_new_mip_node();
  d->init(no_index, kInf);
  // Any elapsed time is past a limit of -1. It is written straight into the scheduler's record,
  // since verify_limits would raise it to 1.0.
  s->desc.time_limit = -1;
  EXPECT_FALSE(d->init_presolve(pmip_test::model_of(fixed)));
  const uint64_t errors = root.errors();
  EXPECT_FALSE(d->compute_reduced_model());
  EXPECT_EQ(root.errors(), errors + 1);  // the unit has no model to presolve
  EXPECT_FALSE(d->activate());
  EXPECT_EQ(root.errors(), errors + 2);  // no reduced model to load
  EXPECT_EQ(d->get_status(), node_status::new_node);
  EXPECT_TRUE(d->model.is_empty());
}

// A point of the run (and of the adapter's feasibility solve) is an answer only when it meets the
// model in the user's units. Each verdict below is worked out by hand in exact arithmetic.
TEST(PointCheck, MeetsTheModelInTheUsersUnits) {
  pmip_test::spec eq;  // -x0 - 5e10 x1 + 1e11 x3 = 3 over integers: the terms cancel by multiples of 5e10
  eq.cost = {0, 0, 0, 0};
  eq.lo = {0, -3, 0, -3};
  eq.up = {1, 4, 1, 3};
  eq.rows = {{-1, -5e10, 0, 1e11}};
  eq.rlo = {3};
  eq.rup = {3};
  pmip_test::spec big;  // 1e12 x - 1e12 y + z = 0.5 with z in [0, 0.1] continuous: terms exact in doubles
  big.cost = {0, 0, 0};
  big.lo = {0, 0, 0};
  big.up = {2000, 2000, 0.1};
  big.integer = {true, true, false};
  big.rows = {{1e12, -1e12, 1}};
  big.rlo = {0.5};
  big.rup = {0.5};
  pmip_test::spec box;  // 2 x0 + 3 x1 <= 7, x in [0, 2]
  box.cost = {1, 1};
  box.lo = {0, 0};
  box.up = {2, 2};
  box.rows = {{2, 3}};
  box.rlo = {-kInf};
  box.rup = {7};
  // Two rows of 1e11 terms with sides 3e11 + 6 and 3e11 + 8, x0 integral in [-2, 2], x2 in [2, 5]:
  // at (-1, 0, 2) the first row is 3e11, off by 6, within 1e-6 times the side but not in the user's units.
  pmip_test::spec wide;
  wide.cost = {0, 1, -1e12};
  wide.lo = {-2, -2, 2};
  wide.up = {2, 0, 5};
  wide.integer = {true, false, false};
  wide.rows = {{-1e11, 0, 1e11}};
  wide.rlo = {300000000006.0};
  wide.rup = {300000000008.0};
  struct row {
    const char* what;
    const pmip_test::spec* model;
    std::vector<double> x;
    bool integral, meets;
    // When this is false, the row tolerance grows with the side: 1e-6 on a side of 3e11 allows
    // about 3e5, so a miss of 6 passes. When it is true, the tolerance stays at 1e-6 and the same
    // point fails.
    bool in_units = false;
  };
  const row rows[] = {
      {"a large side missed by 6, scaled", &wide, {-1, 0, 2}, true, true},
      {"a large side missed by 6, in units", &wide, {-1, 0, 2}, true, false, true},
      {"a large side met", &wide, {-1, 0, 2.00000000006}, true, true, true},
      {"a box point in units", &box, {2, 1}, true, true, true},
      // 7.000006: within 1e-6 * 7 of the side, not within 1e-6 itself
      {"a row met only by the scaled tolerance", &box, {2, 1.000002}, false, false, true},
      // x1 = -2 - 6e-11 is integral within 1e-6 and meets the row only through that fraction: at its
      // integer the activity is 0, not 3.
      {"fraction meets a cancelling row", &eq, {0, -2.00000000006, 0, -1}, true, false},
      {"activity 0 against 3", &eq, {0, -2, 0, -1}, true, false},
      {"cancelling terms at their integers", &big, {1000, 1000, 0.1}, true, false},  // 0.1 against 0.5
      {"two rows' worth apart", &big, {1001, 1000, 0.1}, true, false},
      {"a box point", &box, {2, 1}, true, true},
      {"an integer within its tolerance", &box, {2, 1.0000003}, true, true},  // at its integer: 7
      // the relaxation's rows: 7.000006 within 1e-6 * 7 of the side, 7.00003 beyond it
      {"a row met within the tolerance", &box, {2, 1.000002}, false, true},
      {"a row broken beyond it", &box, {2, 1.00001}, false, false},
      {"a bound broken", &box, {2.1, 0}, true, false},
      {"a fraction", &box, {0.5, 1}, true, false},
      {"a fraction of the relaxation", &box, {0.5, 1}, false, true},
  };
  for (const row& r : rows) {
    const zr::lp::lp_model m = pmip_test::model_of(*r.model);
    zr::lp::lp_solution s;
    s.init(r.x.size());
    for (size_t j = 0; j < r.x.size(); j++) s.set_x(j, r.x[j]);
    s.set_valid(true);
    // The stated objective is 0 even where the point's cost is not; (2, 1) costs 3 in the box
    // model and still passes. The verdict does not rest on this value.
    s.set_objective_value(0);
    std::string why;
    EXPECT_EQ(linhg::point_meets_model(m, s, 1e-6, r.integral, why, false, r.in_units), r.meets)
        << r.what << ": " << why;
    // The text is the reason for a refusal, so it must be empty exactly when the point passes. It
    // is declared anew for each row, so no earlier reason can remain in it.
    EXPECT_EQ(why.empty(), r.meets) << r.what;
  }
  zr::lp::lp_solution none;
  std::string why;
  // A solution that was never given a size, values or a valid flag is refused, not read as a point
  // of zeros, which would meet this model.
  EXPECT_FALSE(linhg::point_meets_model(pmip_test::model_of(box), none, 1e-6, true, why));
}

}  // namespace

}  // namespace pmip_pmip_parts_test
