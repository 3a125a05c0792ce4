// The primal heuristics, each on a model where it must find a point: rounding (ZI round,
// randomized and central rounding), shifting, the feasibility pump, RENS, RINS, the lurking-bound
// walk of the root reduced-cost heuristic, the sub-MIP solve with its accounting and the feasibility
// jump. Every point is checked against the model itself (the working model in the solve state and
// the original one in the MIP solver), and the source of a new incumbent is read from the progress
// line it prints.
#include <algorithm>
#include <random>

#include "vavo/mip/mip_enumeration.hpp"
#include "vavo/mip/mip_generators.hpp"
#include "vavo/mip/mip_test_util.hpp"

namespace vavo_mip_mip_heuristics_test {

namespace {

using mip_test::addRow;
using mip_test::DenseMip;
using vavo::HgVarType;
using Status = vavo::HgLpRelaxation::Status;

constexpr double kInf = vavo::kHgInf;

// The set-up MIP solver with its log on: a new incumbent prints a progress line with its source.
struct Fixture : mip_test::SetUpMip {
  mip_test::ConsoleLog console;
  explicit Fixture(const vavo::HgLp& model) : SetUpMip(model) {
    options.output_flag = true;
    options.log_to_console = true;
    // What the run sets up before the presolve: the record of sub-solver calls.
    mip->subSolverCallTime.initialise();
  }
  bool ready() const { return mip->modelStatus == vavo::HgModelStatus::kNotset; }
  vavo::HgMipSolverData& data() const { return *mip->mipData; }
  vavo::HgPrimalHeuristics& heuristics() const { return mip->mipData->heuristics; }
  // Runs f; the source codes of the progress lines it printed.
  template <typename F>
  std::string sources(F&& f) {
    return mip_test::progressSources(console.of(f));
  }
  // The root LP solved as the root node does it; true when it left a fractional point and no
  // incumbent.
  bool solveRootLp() {
    vavo::HgMipSolverData& d = data();
    d.lpRelaxation.loadModel();
    d.domain.clearChangedCols();
    const Status st = d.evaluateRootLp();
    if (st != Status::kOptimumFound || d.lpRelaxation.getFractionalIntegers().empty() || !d.incumbent.empty())
      return false;
    d.firstLpSolution = d.rootLpSolution = d.lpRelaxation.getSolution().col_value;
    d.firstRootLpBasis = d.lpRelaxation.getLpSolver().getBasis();
    return true;
  }
  // The incumbent is a point of the working model, and the MIP solver's solution one of the
  // original model with its objective.
  void expectCheckedIncumbent() const {
    ASSERT_FALSE(data().incumbent.empty());
    EXPECT_LE(mip_test::violation(*mip->model, data().incumbent), 1e-6);
    ASSERT_EQ(mip->solution.size(), static_cast<size_t>(lp.num_col_));
    EXPECT_LE(mip_test::violation(lp, mip->solution), 1e-6);
    EXPECT_NEAR(mip->solutionObjective, mip_test::objective(lp, mip->solution), 1e-9);
  }
};

// Every code of the printed sources is one of the allowed ones, and there is one.
void expectSources(const std::string& printed, const std::string& allowed) {
  EXPECT_FALSE(printed.empty());
  for (char c : printed) EXPECT_NE(allowed.find(c), std::string::npos) << "source " << c << " of " << printed;
}

DenseMip integers(int n, double upper, std::vector<double> cost) {
  DenseMip p;
  p.colLower.assign(n, 0);
  p.colUpper.assign(n, upper);
  p.type.assign(n, HgVarType::kInteger);
  p.cost = std::move(cost);
  return p;
}

// Generalised assignment: its equality rows lock every column both ways, so the root LP solution
// is neither integral nor rounded by the LP relaxation itself.
DenseMip assignment(int seed) {
  std::mt19937 rng(seed);
  return mip_test::generate(mip_test::Family::kAssignment, rng, 30);
}

// The trivial points and the bound check of the integer columns: bounds [0.5, 0.7] hold no
// integer. The points tried in the other case: zero fails 1 <= x + y, the lower point is the zero
// point, the upper point (3, 3) passes and the lock point (0, 0) fails.
TEST(MipTrivialHeuristics, IntegerBoundsAndTheTrivialPoints) {
  struct Case {
    const char* name;
    double lower, upper, rowLower, rowUpper;
    const char* text;  // the infeasibility line, or none
    std::vector<double> incumbent;
  };
  const std::vector<Case> cases = {
      {"bounds [0.5, 0.7]", 0.5, 0.7, -kInf, 5,
       "HgMipSolverData::trivialHeuristics() has detected infeasible/illegal bounds [1, 0] for column 0: MIP is "
       "infeasible",
       {}},
      {"the upper point", 0, 3, 1, 6, nullptr, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DenseMip p = integers(2, c.upper, {1, 1});
    p.colLower.assign(2, c.lower);
    addRow(p, {1, 1}, c.rowLower, c.rowUpper);
    const mip_test::Brute brute = mip_test::bruteForce(p);
    Fixture f(p.toLp());
    ASSERT_TRUE(f.ready());
    vavo::HgModelStatus status = vavo::HgModelStatus::kNotset;
    const std::string log = f.console.of([&] { status = f.data().trivialHeuristics(); });
    if (c.text != nullptr) {
      EXPECT_EQ(brute.verdict, mip_test::Verdict::kInfeasible);
      EXPECT_EQ(status, vavo::HgModelStatus::kInfeasible);
      EXPECT_NE(log.find(c.text), std::string::npos) << log;
      EXPECT_TRUE(f.data().incumbent.empty());
    } else {
      EXPECT_EQ(status, vavo::HgModelStatus::kNotset);
      EXPECT_EQ(f.data().incumbent, c.incumbent);
      EXPECT_EQ(f.data().upperBound, mip_test::objective(p.toLp(), c.incumbent));
    }
  }
}

TEST(MipRounding, ZiRoundMovesFractionalColumnsInsideTheirRoom) {
  // max x + y with x + 2y <= 12 from the point (2.5, 3.5). The heuristic order visits y first
  // (equal locks and no implications: the larger column hash first): its room up is 1.25 and down
  // 3.5, and only the move down makes it integral; then x has room 7.5 up and 2.5 down, both end
  // integral, and the cost prefers up: (10, 0).
  DenseMip p = integers(2, 10, {-1, -1});
  addRow(p, {1, 2}, -kInf, 12);
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  ASSERT_EQ(f.heuristics().int_cols, (std::vector<int>{1, 0}));
  // A point that is integral already is not even tried.
  EXPECT_EQ(f.sources([&] { f.heuristics().ziRound({1, 1}); }), "");
  EXPECT_TRUE(f.data().incumbent.empty());
  EXPECT_EQ(f.sources([&] { f.heuristics().ziRound({2.5, 3.5}); }), "Z");
  f.expectCheckedIncumbent();
  EXPECT_EQ(f.data().incumbent, (std::vector<double>{10, 0}));
  EXPECT_EQ(f.mip->solutionObjective, -10);
}

TEST(MipRounding, RandomizedRoundingFixesPropagatesAndRepairs) {
  // A pure assignment: every column is locked both ways, so each is rounded at a random threshold,
  // and the propagation of the rows completes what the draws leave open.
  {
    DenseMip p = integers(9, 1, {4, 7, 3, 2, 8, 6, 5, 1, 9});
    for (int task = 0; task < 3; ++task) {
      std::vector<double> row(9, 0.0);
      for (int agent = 0; agent < 3; ++agent) row[3 * agent + task] = 1;
      addRow(p, row, 1, 1);
    }
    Fixture f(p.toLp());
    ASSERT_TRUE(f.ready());
    EXPECT_EQ(f.sources([&] { f.heuristics().randomizedRounding(std::vector<double>(9, 1.0 / 3)); }), "R");
    f.expectCheckedIncumbent();
  }
  // Facilities y open (no up-lock: rounded up), clients served by continuous x: the repair LP over
  // x with both facilities open serves every client.
  {
    DenseMip p;
    auto col = [&](double upper, double cost, HgVarType type) {
      p.colLower.push_back(0);
      p.colUpper.push_back(upper);
      p.cost.push_back(cost);
      p.type.push_back(type);
    };
    col(1, 10, HgVarType::kInteger);
    col(1, 12, HgVarType::kInteger);
    const double demand[3] = {4, 5, 3};
    for (int c = 0; c < 3; ++c)
      for (int fac = 0; fac < 2; ++fac) col(1, 1 + c + 2 * fac, HgVarType::kContinuous);
    auto x = [](int c, int fac) { return 2 + 2 * c + fac; };
    for (int c = 0; c < 3; ++c) {
      std::vector<double> serve(8, 0.0);
      serve[x(c, 0)] = serve[x(c, 1)] = 1;
      addRow(p, serve, 1, 1);
      for (int fac = 0; fac < 2; ++fac) {
        std::vector<double> link(8, 0.0);
        link[x(c, fac)] = 1;
        link[fac] = -1;
        addRow(p, link, -kInf, 0);
      }
    }
    for (int fac = 0; fac < 2; ++fac) {
      std::vector<double> capacity(8, 0.0);
      for (int c = 0; c < 3; ++c) capacity[x(c, fac)] = demand[c];
      capacity[fac] = -8;
      addRow(p, capacity, -kInf, 0);
    }
    Fixture f(p.toLp());
    ASSERT_TRUE(f.ready());
    std::vector<double> point(8, 0.5);
    EXPECT_EQ(f.sources([&] { f.heuristics().randomizedRounding(point); }), "R");
    f.expectCheckedIncumbent();
    EXPECT_EQ(f.mip->solution[0], 1);
    EXPECT_EQ(f.mip->solution[1], 1);
  }
}

TEST(MipRounding, CentralRoundingRoundsTheAnalyticCentre) {
  // x0 + x1 >= 1, x1 + x2 >= 1, x0 + x2 <= 1 over binaries: x1 has no up-lock and is rounded up,
  // x0 and x2 are rounded to the nearest integer of the centre (0.45, 0.7, 0.45): (0, 1, 0).
  DenseMip p = integers(3, 1, {1, 3, 1});
  addRow(p, {1, 1, 0}, 1, kInf);
  addRow(p, {0, 1, 1}, 1, kInf);
  addRow(p, {1, 0, 1}, -kInf, 1);
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  // Without a centre of full length nothing happens.
  EXPECT_EQ(f.sources([&] { f.heuristics().centralRounding(); }), "");
  f.data().analyticCenterPoint = {0.45, 0.7, 0.45};
  EXPECT_EQ(f.sources([&] { f.heuristics().centralRounding(); }), "C");
  f.expectCheckedIncumbent();
  EXPECT_EQ(f.data().incumbent, (std::vector<double>{0, 1, 0}));
}

TEST(MipShifting, ShiftsColumnsOfViolatedRowsWithAHistory) {
  // x + y + z >= 3 from the origin, costs 1, 1.5 and 3: each shift raises the column of the
  // smallest score by 1. x scores 1 + 1 (its cost and the integer step), then 1.1^-1 + 1 after one
  // shift and 1.1^-2 + 1.1^-1 + 1 after two, which passes y's 1.5 + 1: x, x, y, so (2, 1, 0).
  DenseMip p = integers(3, 5, {1, 1.5, 3});
  addRow(p, {1, 1, 1}, 3, kInf);
  Fixture f(p.toLp());
  ASSERT_TRUE(f.ready());
  EXPECT_EQ(f.sources([&] { f.heuristics().shifting({0, 0, 0}); }), "I");
  f.expectCheckedIncumbent();
  EXPECT_EQ(f.data().incumbent, (std::vector<double>{2, 1, 0}));
}

TEST(MipFeasibilityPump, PumpsTheRootLpToAnIntegralPoint) {
  Fixture f(assignment(3).toLp());
  ASSERT_TRUE(f.ready());
  ASSERT_TRUE(f.solveRootLp());
  expectSources(f.sources([&] { f.heuristics().feasibilityPump(); }), "F");
  f.expectCheckedIncumbent();
}

TEST(MipNeighbourhoods, RensAndRinsSolveTheirSubMips) {
  {
    Fixture f(assignment(3).toLp());
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    // RENS ignores its argument; its points come from its own search or its sub-MIP.
    expectSources(f.sources([&] { f.heuristics().RENS({}); }), "HL");
    f.expectCheckedIncumbent();
  }
  {
    Fixture f(assignment(3).toLp());
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    // A first incumbent by randomized rounding, which RINS improves.
    ASSERT_EQ(f.sources([&] { f.heuristics().randomizedRounding(f.data().rootLpSolution); }), "R");
    const double first = f.mip->solutionObjective;
    expectSources(f.sources([&] { f.heuristics().RINS(f.data().rootLpSolution); }), "HL");
    f.expectCheckedIncumbent();
    EXPECT_LT(f.mip->solutionObjective, first);
  }
}

// Every LP solve after the root refused (a matrix limit below the model's entries, which the
// heuristic LP copies): the neighbourhoods' integer passes meet an LP without values (reading them
// crashed), fix nothing from it and end in their dive; whatever point that gives meets the model.
TEST(MipNeighbourhoods, AHeuristicLpWithoutValuesIsNotRounded) {
  for (const bool rins : {false, true}) {
    SCOPED_TRACE(rins ? "RINS" : "RENS");
    Fixture f(assignment(3).toLp());
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    if (rins) ASSERT_EQ(f.sources([&] { f.heuristics().randomizedRounding(f.data().rootLpSolution); }), "R");
    f.data().lpRelaxation.getLpSolver().setOptionValue("large_matrix_value", 1.0);
    const std::string printed = f.sources([&] {
      if (rins)
        f.heuristics().RINS(f.data().rootLpSolution);
      else
        f.heuristics().RENS({});
    });
    for (char c : printed) EXPECT_EQ(c, 'H') << printed;
    if (!f.data().incumbent.empty()) f.expectCheckedIncumbent();
  }
}

TEST(MipRootReducedCost, LurkingBoundsGiveASubMip) {
  Fixture f(assignment(3).toLp());
  ASSERT_TRUE(f.ready());
  ASSERT_TRUE(f.solveRootLp());
  ASSERT_GE(10 * f.data().redcostFixing.getLurkingBounds(*f.mip).size(), f.data().integralCols.size());
  EXPECT_EQ(f.sources([&] { f.heuristics().rootReducedCost(); }), "L");
  f.expectCheckedIncumbent();
}

// The lurking bounds are sorted by decreasing threshold with pdqsort and no further key; below 24
// elements that sort is an insertion sort, so bounds of equal threshold keep the store's order
// (the introsort of std::sort scrambled twenty of them).
TEST(MipRootReducedCost, LurkingBoundsOfEqualThresholdKeepTheStoresOrder) {
  std::vector<std::pair<double, vavo::HgDomainChange>> lurking;
  for (int j = 0; j < 20; ++j)
    lurking.emplace_back(j % 7 == 3 ? 2.0 : 1.0, vavo::HgDomainChange{0.0, j, vavo::HgBoundType::kUpper});
  vavo::HgPrimalHeuristics::sortLurkingBounds(lurking);
  std::vector<int> order;
  for (const auto& [t, change] : lurking) order.push_back(change.column);
  EXPECT_EQ(order, (std::vector<int>{3, 10, 17, 0, 1, 2, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19}));
}

// The sub-MIP over the working model with the given bounds and the callers' limits.
bool subMip(Fixture& f, double rate, std::vector<double> lower, std::vector<double> upper) {
  const vavo::HgMipSolverData& d = f.data();
  return f.heuristics().solveSubMip(*f.mip->model, d.firstRootLpBasis, rate, std::move(lower), std::move(upper), 500,
                                    static_cast<int>(200 + d.nodeCount / 20), 12);
}

TEST(MipSubMip, OutcomesAndEffortAreCountedByTheFixingRate) {
  const vavo::HgLp lp = assignment(3).toLp();
  {
    // A pure integer model with every column fixed by the caller's measure (rate 1) leaves no share
    // of free columns: the nested LP iterations are charged at zero. The improving point counts as a
    // success with that rate; a second sub-MIP that cannot beat it changes no observation.
    Fixture f(lp);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    const vavo::HgLp& m = *f.mip->model;
    bool ok = false;
    EXPECT_EQ(f.sources([&] { ok = subMip(f, 1.0, m.col_lower_, m.col_upper_); }), "L");
    EXPECT_TRUE(ok);
    f.expectCheckedIncumbent();
    const vavo::HgPrimalHeuristics& h = f.heuristics();
    EXPECT_EQ(h.heuristic_lp_iterations, 0u);
    EXPECT_EQ(h.success_count, 1);
    EXPECT_EQ(h.success_rate_sum, 1.0);
    EXPECT_EQ(f.mip->maxSubmipLevel, 1);
    EXPECT_EQ(f.mip->subSolverCallTime.call_counts[vavo::kSubSolverSubMip], 1);
    EXPECT_EQ(f.sources([&] { ok = subMip(f, 0.5, m.col_lower_, m.col_upper_); }), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(h.success_count, 1);
    EXPECT_EQ(h.success_rate_sum, 1.0);
    EXPECT_EQ(h.infeasible_count, 0);
    EXPECT_EQ(f.mip->subSolverCallTime.call_counts[vavo::kSubSolverSubMip], 2);
  }
  {
    // Nothing fixed (rate 0): the nested LP iterations are charged in full.
    Fixture f(lp);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    const vavo::HgLp& m = *f.mip->model;
    bool ok = false;
    EXPECT_EQ(f.sources([&] { ok = subMip(f, 0.0, m.col_lower_, m.col_upper_); }), "L");
    EXPECT_TRUE(ok);
    f.expectCheckedIncumbent();
    EXPECT_GT(f.heuristics().heuristic_lp_iterations, 0u);
    EXPECT_EQ(f.heuristics().success_count, 1);
    EXPECT_EQ(f.heuristics().success_rate_sum, 0.0);
  }
  {
    // No agent may take task 0: infeasible before any node, so false, and one infeasibility
    // observation with the rate.
    Fixture f(lp);
    ASSERT_TRUE(f.ready());
    ASSERT_TRUE(f.solveRootLp());
    const vavo::HgLp& m = *f.mip->model;
    std::vector<double> upper = m.col_upper_;
    for (int j = 0; j < m.num_col_; ++j)
      for (int k = m.a_matrix_.start_[j]; k < m.a_matrix_.start_[j + 1]; ++k)
        if (m.a_matrix_.index_[k] == 0) upper[j] = 0;
    bool ok = true;
    EXPECT_EQ(f.sources([&] { ok = subMip(f, 0.7, m.col_lower_, upper); }), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(f.data().incumbent.empty());
    EXPECT_EQ(f.heuristics().infeasible_count, 1);
    EXPECT_EQ(f.heuristics().infeasible_rate_sum, 0.7);
    EXPECT_EQ(f.heuristics().success_count, 0);
  }
  {
    // A parent that is itself a sub-MIP counts the nested nodes as its own (at least one) and keeps
    // the sub-solver record as it was.
    vavo::HgCallback callback;
    vavo::HgOptions options;
    options.presolve = "false";
    options.output_flag = false;
    vavo::HgSolution start;
    vavo::HgMipSolver parent(callback, options, lp, start, true, 1);
    parent.subSolverCallTime.initialise();
    parent.runMipPresolve(-1);
    parent.mipData->runSetup();
    ASSERT_EQ(parent.modelStatus, vavo::HgModelStatus::kNotset);
    const int64_t nodes = parent.mipData->nodeCount;
    const vavo::HgLp& m = *parent.model;
    EXPECT_TRUE(parent.mipData->heuristics.solveSubMip(m, parent.mipData->firstRootLpBasis, 0.0, m.col_lower_,
                                                        m.col_upper_, 500, 200, 12));
    EXPECT_GE(parent.mipData->nodeCount, nodes + 1);
    EXPECT_EQ(parent.maxSubmipLevel, 1);
    EXPECT_EQ(parent.subSolverCallTime.call_counts[vavo::kSubSolverSubMip], 0);
    EXPECT_FALSE(parent.mipData->incumbent.empty());
    EXPECT_LE(mip_test::violation(lp, parent.solution), 1e-6);
  }
}

TEST(MipFeasibilityJump, KeepsItsLastPointWithTheModelsObjective) {
  // A covering, whose start at the lower bounds breaks every row, and a knapsack to maximise; both
  // with an objective offset, which the slot's objective includes (in the working model, which
  // minimises).
  for (mip_test::Family family : {mip_test::Family::kCovering, mip_test::Family::kKnapsack}) {
    SCOPED_TRACE(mip_test::familyName(family));
    std::mt19937 rng(6);
    DenseMip p = mip_test::generate(family, rng, 20);
    p.offset = 7;
    Fixture f(p.toLp());
    ASSERT_TRUE(f.ready());
    vavo::HgMipSolverData& d = f.data();
    vavo::HgModelStatus status = vavo::HgModelStatus::kInfeasible;
    f.console.of([&] { status = d.feasibilityJump(); });
    EXPECT_EQ(status, vavo::HgModelStatus::kNotset);
    ASSERT_EQ(d.jumpSolution.size(), static_cast<size_t>(f.mip->model->num_col_));
    EXPECT_LE(mip_test::violation(*f.mip->model, d.jumpSolution), 1e-6);
    EXPECT_NEAR(d.jumpObjective, mip_test::objective(*f.mip->model, d.jumpSolution), 1e-9);
    // The knapsack's start (nothing packed) is feasible: the search improves on it, in the sense of
    // the working model.
    if (family == mip_test::Family::kKnapsack) {
      const vavo::HgLp& m = *f.mip->model;
      const double sense = m.sense_ == vavo::ObjSense::kMinimize ? 1 : -1;
      EXPECT_LT(sense * d.jumpObjective, sense * mip_test::objective(m, std::vector<double>(m.num_col_, 0.0)));
    }
    // The slot is only kept: the incumbent is the chooser's to offer.
    EXPECT_TRUE(d.incumbent.empty());
  }
}

}  // namespace

}  // namespace vavo_mip_mip_heuristics_test
