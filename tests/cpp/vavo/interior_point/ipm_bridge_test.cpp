// The bridge: the status table, load errors, crossed bounds, free rows only, limits, the interrupt
// callback, task cancellation, and centring on an optimal face.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <random>
#include <thread>

#include "ipm_test_util.hpp"
#include "vavo/icrash/ICrashX.hpp"
#include "vavo/interior_point/IpcxWrapper.hpp"
#include "vavo/lp_data/HgConst.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"

namespace vavo_interior_point_ipm_bridge_test {

namespace {

using vavo::HgModelStatus;
using vavo::HgStatus;
using Solution = vavo::IpcxOutcome::Solution;

struct Expected {
  Solution solution;
  HgModelStatus model_status;
  HgStatus status;
};

bool In(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The outcome table of a finished solve, read top down.
Expected TableRow(int solve, int ipm, int crossover) {
  const bool known_ipm = ipm >= 0 && ipm <= 8, known_crossover = crossover >= 0 && crossover <= 8;
  if (solve != 1000 && solve != 1005) return {Solution::kNone, HgModelStatus::kSolveError, HgStatus::Error};
  if (!known_ipm) return {Solution::kNone, HgModelStatus::kSolveError, HgStatus::Error};
  if (!known_crossover) return {Solution::kNone, HgModelStatus::kSolveError, HgStatus::Error};
  if (solve == 1005) {
    if (In(crossover, {1, 2, 3, 4, 7, 8})) return {Solution::kInterior, HgModelStatus::kNotset, HgStatus::Error};
    if (crossover == 6) return {Solution::kInterior, HgModelStatus::kTimeLimit, HgStatus::Warning};
    if (In(ipm, {1, 2, 3, 4})) return {Solution::kInterior, HgModelStatus::kNotset, HgStatus::Error};
    if (ipm == 5) return {Solution::kInterior, HgModelStatus::kInterrupt, HgStatus::Warning};
    if (ipm == 6) return {Solution::kInterior, HgModelStatus::kTimeLimit, HgStatus::Warning};
    if (ipm == 7) return {Solution::kInterior, HgModelStatus::kIterationLimit, HgStatus::Warning};
    return {Solution::kInterior, HgModelStatus::kUnknown, HgStatus::Warning};
  }
  if (In(ipm, {6, 7, 8})) return {Solution::kNone, HgModelStatus::kNotset, HgStatus::Error};
  if (In(crossover, {3, 4, 6, 7, 8})) return {Solution::kNone, HgModelStatus::kNotset, HgStatus::Error};
  if (ipm == 3) return {Solution::kInterior, HgModelStatus::kInfeasible, HgStatus::Ok};
  if (ipm == 4) return {Solution::kInterior, HgModelStatus::kUnboundedOrInfeasible, HgStatus::Ok};
  if (In(ipm, {0, 5})) return {Solution::kNone, HgModelStatus::kNotset, HgStatus::Error};
  if (crossover == 5) return {Solution::kNone, HgModelStatus::kNotset, HgStatus::Error};
  if (ipm == 1 && crossover == 0) return {Solution::kInterior, HgModelStatus::kOptimal, HgStatus::Ok};
  if (ipm == 1 && crossover == 1) return {Solution::kBasic, HgModelStatus::kOptimal, HgStatus::Ok};
  if (ipm == 2 && crossover == 0) return {Solution::kInterior, HgModelStatus::kUnknown, HgStatus::Warning};
  return {Solution::kBasic, HgModelStatus::kUnknown, HgStatus::Warning};
}

TEST(IpmBridge, StatusTripleOutcomesFollowTheTable) {
  vavo::HgOptions options;
  options.output_flag = false;
  int checked = 0;
  for (int solve : {1000, 1003, 1004, 1005, 1006, 7})
    for (int ipm = -1; ipm <= 11; ipm++)
      for (int crossover = -1; crossover <= 11; crossover++) {
        ipcx::Info info;
        info.status_ipm = ipm;
        info.status_crossover = crossover;
        const vavo::IpcxOutcome got = vavo::ipcxOutcome(options, solve, info);
        const Expected want = TableRow(solve, ipm, crossover);
        ASSERT_EQ(got.solution, want.solution) << solve << " " << ipm << " " << crossover;
        ASSERT_EQ(got.model_status, want.model_status) << solve << " " << ipm << " " << crossover;
        ASSERT_EQ(got.return_status, want.status) << solve << " " << ipm << " " << crossover;
        checked++;
      }
  EXPECT_EQ(checked, 6 * 13 * 13);
}

vavo::HgLp SmallLp() {
  vavo_test::DenseLp d;
  d.a = {{1, 1, 0}, {1, 0, 1}};
  d.rowLower = {-vavo::kHgInf, -vavo::kHgInf};
  d.rowUpper = {1, 3};
  d.colLower = {0, 0, 0};
  d.colUpper = {1, 1, 2};
  d.cost = {-1, -1, 0};
  return d.toLp();
}

struct Direct {
  vavo_test::lp_run run;
  HgStatus status;
  explicit Direct(const vavo::HgLp& lp, void (*tweak)(vavo_test::lp_run&) = nullptr) {
    if (tweak) tweak(run);
    status = vavo::solveLpIpcx(run.options, run.timer, lp, run.basis, run.solution, run.model_status, run.info,
                               run.callback);
  }
};

TEST(IpmBridge, LoadErrorsGiveASolveError) {
  // Through the solver: each code, and Solve on the empty model afterwards.
  const std::vector<ipcx::Int> Ap = {0, 1, 2}, Ai = {0, 0}, Ai_dup = {0, 0};
  const std::vector<double> Ax = {1, 1}, obj = {1, 1}, lb = {0, 0}, ub = {1, 1}, rhs = {1};
  const std::vector<double> nan_obj = {1, std::nan("")};
  const std::vector<char> types = {'<'};
  ipcx::LpSolver solver;
  EXPECT_EQ(solver.LoadModel(2, 0, obj.data(), lb.data(), ub.data(), 1, Ap.data(), Ai.data(), nullptr, rhs.data(),
                             types.data()),
            ipcx::IPCX_ERROR_argument_null);
  EXPECT_EQ(solver.Solve(), ipcx::IPCX_STATUS_no_model);
  EXPECT_EQ(solver.LoadModel(0, 0, obj.data(), lb.data(), ub.data(), 1, Ap.data(), Ai.data(), Ax.data(), rhs.data(),
                             types.data()),
            ipcx::IPCX_ERROR_invalid_dimension);
  const std::vector<ipcx::Int> Ap_one = {0, 2, 2};
  EXPECT_EQ(solver.LoadModel(2, 0, obj.data(), lb.data(), ub.data(), 1, Ap_one.data(), Ai_dup.data(), Ax.data(),
                             rhs.data(), types.data()),
            ipcx::IPCX_ERROR_invalid_matrix);
  EXPECT_EQ(solver.LoadModel(2, 0, nan_obj.data(), lb.data(), ub.data(), 1, Ap.data(), Ai.data(), Ax.data(),
                             rhs.data(), types.data()),
            ipcx::IPCX_ERROR_invalid_vector);
  EXPECT_EQ(solver.Solve(), ipcx::IPCX_STATUS_no_model);
  // Through the bridge, which skips the run driver's checks.
  vavo::HgLp lp = SmallLp();
  lp.col_cost_[1] = std::nan("");
  Direct nan_cost(lp);
  EXPECT_EQ(nan_cost.status, HgStatus::Error);
  EXPECT_EQ(nan_cost.run.model_status, HgModelStatus::kSolveError);
  lp = SmallLp();
  lp.a_matrix_.index_[1] = 0;  // column 0 with row 0 twice
  Direct duplicate(lp);
  EXPECT_EQ(duplicate.run.model_status, HgModelStatus::kSolveError);
}

TEST(IpmBridge, CrossedBoundsAreRefusedAndFreeRowsAreLeftOut) {
  {
    // 4 <= x0 + x2 <= 3 would become the row x0 + x2 = 0: infeasible before any conversion.
    vavo::HgLp lp = SmallLp();
    lp.row_lower_[1] = 4;
    Direct ipm(lp);
    EXPECT_EQ(ipm.status, HgStatus::Ok);
    EXPECT_EQ(ipm.run.model_status, HgModelStatus::kInfeasible);
  }
  {
    // 3 <= x2 <= 2: the load refuses the column bounds (invalid vector), a solve error.
    vavo::HgLp lp = SmallLp();
    lp.col_lower_[2] = 3;
    Direct ipm(lp);
    EXPECT_EQ(ipm.status, HgStatus::Error);
    EXPECT_EQ(ipm.run.model_status, HgModelStatus::kSolveError);
    EXPECT_FALSE(ipm.run.solution.value_valid);
  }
  // All rows free: the interior-point model would have no row, and its starting basis of dimension 0
  // ends the solve in an internal error (the LU kernel takes no empty matrix); the columns alone
  // decide instead.
  vavo::HgLp lp = SmallLp();
  lp.row_upper_ = {vavo::kHgInf, vavo::kHgInf};
  Direct ipm(lp);
  EXPECT_EQ(ipm.run.model_status, HgModelStatus::kOptimal);
  EXPECT_EQ(ipm.run.solution.col_value, (std::vector<double>{1, 1, 0}));
  EXPECT_EQ(ipm.run.solution.row_value, (std::vector<double>{2, 1}));
  // A free row between others is renumbered away.
  ipcx::Int num_col, num_row;
  double offset;
  std::vector<double> obj, lb, ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> types;
  vavo_test::DenseLp d;
  d.a = {{1, 0}, {1, 1}, {0, 2}};
  d.rowLower = {-vavo::kHgInf, -vavo::kHgInf, 1};
  d.rowUpper = {vavo::kHgInf, 5, 4};
  d.colLower = {0, 0};
  d.colUpper = {1, vavo::kHgInf};
  d.cost = {1, 2};
  d.maximize = true;
  ASSERT_TRUE(vavo::fillInIpcxData(d.toLp(), num_col, num_row, offset, obj, lb, ub, Ap, Ai, Ax, rhs, types));
  EXPECT_EQ(num_row, 2);
  EXPECT_EQ(num_col, 3);  // one slack for the boxed row 2
  EXPECT_EQ(obj, (std::vector<double>{-1, -2, 0}));
  EXPECT_EQ(types, (std::vector<char>{'<', '='}));
  EXPECT_EQ(rhs, (std::vector<double>{5, 0}));
  EXPECT_EQ(Ap, (std::vector<ipcx::Int>{0, 1, 3, 4}));
  EXPECT_EQ(Ai, (std::vector<ipcx::Int>{0, 0, 1, 1}));
  EXPECT_EQ(Ax, (std::vector<double>{1, 1, 2, -1}));
  EXPECT_EQ(lb[2], 1);
  EXPECT_EQ(ub[2], 4);
}

// Crossover from a given point: rows whose sides cross (4 <= x0 + x2 <= 3) have no point at all, an
// infeasible model before any conversion; a point with fewer values than columns gives crossover
// nothing to start from (it read past the vector's end), an error. From the optimum (1, 0, 0) of the
// small LP the crossover ends optimal at a vertex.
TEST(IpmBridge, CrossoverRefusesCrossedRowsAndAShortPoint) {
  struct Case {
    const char* what;
    bool crossed;
    std::vector<double> x;
    HgStatus status;
    HgModelStatus model_status;
  };
  const Case cases[] = {
      {"crossed rows", true, {0, 0, 0}, HgStatus::Ok, HgModelStatus::kInfeasible},
      {"short point", false, {1}, HgStatus::Error, HgModelStatus::kNotset},
      {"optimum", false, {1, 0, 0}, HgStatus::Ok, HgModelStatus::kOptimal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vavo::HgLp lp = SmallLp();
    if (c.crossed) lp.row_lower_[1] = 4;
    vavo_test::lp_run run;
    run.options.output_flag = false;
    run.solution.col_value = c.x;
    run.solution.value_valid = true;
    run.model_status = HgModelStatus::kNotset;
    EXPECT_EQ(vavo::callCrossover(run.options, lp, run.basis, run.solution, run.model_status, run.info, run.callback),
              c.status);
    EXPECT_EQ(run.model_status, c.model_status);
  }
}

TEST(IpmBridge, LimitsAndTheInterruptCallback) {
  vavo::HgLp lp;
  {
    auto storage = vavo_test::load_shared("lp/scagr7.mps.gz");
    ASSERT_TRUE(storage && vavo_test::to_hglp(*storage, lp));
  }
  Direct iterations(lp, [](vavo_test::lp_run& r) { r.options.ipm_iteration_limit = 3; });
  EXPECT_EQ(iterations.status, HgStatus::Warning);
  EXPECT_EQ(iterations.run.model_status, HgModelStatus::kIterationLimit);
  EXPECT_EQ(iterations.run.info.ipm_iteration_count, 3);
  EXPECT_TRUE(iterations.run.solution.value_valid);  // the interior point is returned
  Direct time(lp, [](vavo_test::lp_run& r) { r.options.time_limit = 0.0; });
  EXPECT_EQ(time.status, HgStatus::Warning);
  EXPECT_EQ(time.run.model_status, HgModelStatus::kTimeLimit);
  Direct interrupted(lp, [](vavo_test::lp_run& r) {
    r.callback.user_callback = [](int type, const std::string&, const vavo::HgCallbackOutput* out,
                                  vavo::HgCallbackInput* in, void*) {
      if (type == vavo::kCallbackIpmInterrupt && out->ipm_iteration_count >= 4) in->interrupt_requested = true;
    };
    r.callback.active[vavo::kCallbackIpmInterrupt] = true;
  });
  EXPECT_EQ(interrupted.status, HgStatus::Warning);
  EXPECT_EQ(interrupted.run.model_status, HgModelStatus::kInterrupt);
  EXPECT_EQ(interrupted.run.info.ipm_iteration_count, 4);
  // Without an active type the callback is never called.
  int calls = 0;
  vavo_test::lp_run quiet;
  quiet.callback.user_callback = [&calls](int, const std::string&, const vavo::HgCallbackOutput*,
                                          vavo::HgCallbackInput*, void*) { calls++; };
  vavo::solveLpIpcx(quiet.options, quiet.timer, lp, quiet.basis, quiet.solution, quiet.model_status, quiet.info,
                    quiet.callback);
  EXPECT_EQ(quiet.model_status, HgModelStatus::kOptimal);
  EXPECT_EQ(calls, 0);
}

// An LP of m rows and n columns in [0, 5] with costs 1-5, each column in `per` random rows with
// values 1-9, each row at least half its sum (x = 1/2 meets every row).
vavo::HgLp GeneratedLp(int m, int n, int per) {
  vavo::HgLp lp;
  lp.num_col_ = n;
  lp.num_row_ = m;
  lp.col_lower_.assign(n, 0.0);
  lp.col_upper_.assign(n, 5.0);
  lp.row_upper_.assign(m, vavo::kHgInf);
  lp.a_matrix_.format_ = vavo::MatrixFormat::kColwise;
  lp.a_matrix_.num_col_ = n;
  lp.a_matrix_.num_row_ = m;
  std::mt19937 rng(3);
  std::vector<double> row_sum(m, 0.0);
  for (int j = 0; j < n; j++) {
    lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
    lp.col_cost_.push_back(1.0 + static_cast<double>(rng() % 5));
    std::vector<int> rows;
    while (static_cast<int>(rows.size()) < per) {
      const int i = static_cast<int>(rng() % m);
      if (std::find(rows.begin(), rows.end(), i) == rows.end()) rows.push_back(i);
    }
    for (int i : rows) {
      const double v = 1.0 + static_cast<double>(rng() % 9);
      lp.a_matrix_.index_.push_back(i);
      lp.a_matrix_.value_.push_back(v);
      row_sum[i] += v;
    }
  }
  lp.a_matrix_.start_.push_back(static_cast<int>(lp.a_matrix_.index_.size()));
  for (int i = 0; i < m; i++) lp.row_lower_.push_back(0.5 * row_sum[i]);
  return lp;
}

// The run at the limit ends there: the time-limit status and a point within the bounds, at most
// 0.1 s past the limit. Processor time of this thread: a loaded machine stretches the wall clock of
// every phase, the work past the limit is what a stop saves.
void ExpectTheRunEndsAtItsLimit(const vavo::HgLp& lp, double limit) {
  auto thread_seconds = []() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
  };
  vavo_test::lp_run run;
  run.options.time_limit = limit;
  const double t0 = thread_seconds();
  const HgStatus status = vavo::solveLpIpcx(run.options, run.timer, lp, run.basis, run.solution, run.model_status,
                                            run.info, run.callback);
  const double seconds = thread_seconds() - t0;
  EXPECT_EQ(status, HgStatus::Warning);
  EXPECT_EQ(run.model_status, HgModelStatus::kTimeLimit);
  EXPECT_LT(seconds, limit + 0.1);
  const vavo::HgSolution& s = run.solution;
  ASSERT_TRUE(s.value_valid);
  ASSERT_EQ(static_cast<int>(s.col_value.size()), lp.num_col_);
  for (int j = 0; j < lp.num_col_; j++) {
    ASSERT_TRUE(s.col_value[j] >= 0.0 && s.col_value[j] <= 5.0) << j << " " << s.col_value[j];
  }
}

// A limit met inside a factorization of the basis ends the run there with the interior point it
// has. On 15,000 rows (30,000 columns, 6 entries each) the elimination of the crash basis alone
// takes about a second, from about half a second into the run; a limit of 1.2 s fell inside it and
// the run went on to its end (1.8-2.1 s of this thread's processor time), where the kernel now looks
// at the run's clock every 2^20 of its operations (here that look, not the one every 1024 pivots,
// ends it). (On 10,000 rows, 40,000 columns of 16 entries, the crash elimination comes back for
// memory for its first 0.15-0.2 s before an entry reaches either count; there the look on resuming a
// pivot saves up to 0.24 s, but a run with it ends up to 0.08 s past a limit met there, too near the
// bound for a test on another machine.)
TEST(IpmBridge, ALimitMetInAFactorizationEndsTheRunThere) {
  struct Case {
    const char* what;
    int m, n, per;
    std::vector<double> limits;
  };
  const Case cases[] = {
      {"inside the crash elimination", 15000, 30000, 6, {1.2}},
  };
  for (const Case& c : cases) {
    const vavo::HgLp lp = GeneratedLp(c.m, c.n, c.per);
    for (const double limit : c.limits) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(limit));
      ExpectTheRunEndsAtItsLimit(lp, limit);
    }
  }
}

// On 20,000 rows (60,000 columns, 4 entries each) the crash basis's guess matches columns for about
// 0.28 s, from about 0.63 s into the run; without a look at the run's clock a limit of 0.76 s met
// there went on to the end of the matching and into the crash factorization (0.88-0.98 s).
TEST(IpmBridge, ALimitMetInTheCrashGuessEndsTheRunThere) {
  ExpectTheRunEndsAtItsLimit(GeneratedLp(20000, 60000, 4), 0.76);
}

// A solve on a worker of the executor whose task is cancelled mid-solve leaves through the
// executor's interrupt; every object of the solve is released (the sanitizer build checks leaks).
TEST(IpmBridge, CancelledTaskLeavesMidSolve) {
  vavo::HgTaskExecutor::shutdown(true);
  ASSERT_EQ(vavo::HgTaskExecutor::startGlobalScheduler(2), 2);
  vavo::HgLp lp;
  {
    auto storage = vavo_test::load_shared("lp/scagr7.mps.gz");
    ASSERT_TRUE(storage && vavo_test::to_hglp(*storage, lp));
  }
  // A worker that has run a task waits in the executor's idle list, from where the next spawn reaches it.
  const auto me = std::this_thread::get_id();
  for (int k = 0; k < 200; k++) {
    std::atomic<bool> elsewhere{false};
    linhg::parallel::TaskGroup warm;
    warm.spawn([&elsewhere, me]() { elsewhere = std::this_thread::get_id() != me; });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    warm.waitAll();
    if (elsewhere) break;
  }
  std::atomic<bool> started{false}, mid{false}, finished{false};
  {
    linhg::parallel::TaskGroup tg;
    tg.spawn([&]() {
      started = true;
      vavo_test::lp_run run;
      run.options.solver = vavo::kIpmString;
      run.callback.user_callback = [&](int, const std::string&, const vavo::HgCallbackOutput* out,
                                       vavo::HgCallbackInput*, void*) {
        if (out->ipm_iteration_count < 2 || mid) return;
        mid = true;
        // Wait for the cancellation, so that the next check sees it.
        const vavo::HgTask* root = vavo::HgTaskExecutor::getThisWorkerDeque()->getRootTask();
        const auto t0 = std::chrono::steady_clock::now();
        while (root && !root->isCancelled() && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20))
          std::this_thread::yield();
      };
      run.callback.active[vavo::kCallbackIpmInterrupt] = true;
      vavo::HgLp copy = lp;
      run.solve(copy);
      finished = true;
    });
    const auto t0 = std::chrono::steady_clock::now();
    while (!mid && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) std::this_thread::yield();
    ASSERT_TRUE(started);
    ASSERT_TRUE(mid);
    tg.cancelAll();
    tg.waitAll();
  }
  EXPECT_FALSE(finished);
  // A thread without an executor deque reads no cancellation.
  bool solved = false;
  std::thread plain([&]() {
    EXPECT_EQ(vavo::HgTaskExecutor::getThisWorkerDeque(), nullptr);
    ipcx::Control control;
    solved = control.InterruptCheck(0) == 0;
  });
  plain.join();
  EXPECT_TRUE(solved);
  vavo::HgTaskExecutor::shutdown(true);
}

// Centring on an LP whose optimal face is a segment times an interval: the point ends centred and the
// variables free on the face strictly inside their bounds.
TEST(IpmBridge, CentringReachesTheAnalyticCentre) {
  const vavo::HgLp lp = SmallLp();
  vavo::HgOptions options;
  vavo::HgInfo hinfo;
  ipcx::Parameters p = vavo::ipcxParameters(options, hinfo);
  p.run_centring = 1;
  p.run_crossover = 0;
  p.start_crossover_tolerance = -1;
  ipcx::Int num_col, num_row;
  double offset;
  std::vector<double> obj, lb, ub, Ax, rhs;
  std::vector<ipcx::Int> Ap, Ai;
  std::vector<char> types;
  ASSERT_TRUE(vavo::fillInIpcxData(lp, num_col, num_row, offset, obj, lb, ub, Ap, Ai, Ax, rhs, types));
  ipcx::LpSolver solver;
  solver.SetParameters(p);
  ASSERT_EQ(solver.LoadModel(num_col, offset, obj.data(), lb.data(), ub.data(), num_row, Ap.data(), Ai.data(),
                             Ax.data(), rhs.data(), types.data()),
            0);
  ASSERT_EQ(solver.Solve(), ipcx::IPCX_STATUS_solved);
  const ipcx::Info info = solver.GetInfo();
  EXPECT_EQ(info.centring_tried, 1);
  EXPECT_EQ(info.centring_success, 1);
  EXPECT_EQ(info.status_ipm, ipcx::IPCX_STATUS_optimal);
  // The centrality ratio of the final iterate, recomputed here.
  const ipcx::Int ntot = solver.model().rows() + solver.model().cols();
  std::vector<double> xl(ntot), xu(ntot), zl(ntot), zu(ntot);
  ASSERT_EQ(solver.GetIterate(nullptr, nullptr, zl.data(), zu.data(), xl.data(), xu.data()), 0);
  double sum = 0, smallest = INFINITY, largest = 0;
  int pairs = 0;
  for (ipcx::Int j = 0; j < ntot; j++) {
    for (double pr : {std::isfinite(solver.model().lb()[j]) ? xl[j] * zl[j] : -1.0,
                      std::isfinite(solver.model().ub()[j]) ? xu[j] * zu[j] : -1.0}) {
      if (pr < 0 || solver.model().lb()[j] == solver.model().ub()[j]) continue;
      sum += pr;
      smallest = std::min(smallest, pr);
      largest = std::max(largest, pr);
      pairs++;
    }
  }
  ASSERT_GT(pairs, 0);
  const double mu = sum / pairs;
  EXPECT_LT(std::max(largest, mu) / std::min(smallest, mu), p.centring_ratio_tolerance);
  std::vector<double> x(num_col);
  ASSERT_EQ(solver.GetInteriorSolution(x.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_NEAR(x[0] + x[1], 1.0, 1e-6);
  for (int j = 0; j < 3; j++) {
    EXPECT_GT(x[j], 1e-3) << j;
    EXPECT_LT(x[j], lp.col_upper_[j] - 1e-3) << j;
  }
  // Through the run driver with the option: an interior point, model status optimal.
  vavo_test::lp_run run;
  run.options.run_centring = true;
  vavo::HgLp copy = lp;
  run.solve(copy);
  EXPECT_EQ(run.model_status, HgModelStatus::kOptimal);
  EXPECT_FALSE(run.basis.valid);
  for (int j = 0; j < 3; j++) EXPECT_GT(run.solution.col_value[j], 1e-3) << j;
}

}  // namespace

}  // namespace vavo_interior_point_ipm_bridge_test
