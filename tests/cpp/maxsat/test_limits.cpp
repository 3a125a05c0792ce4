// The global time limit: a run stopped by it never claims a proof (no 20, no unproven 30) and
// answers 10 only with a valid model; the timer it leaves behind stops no later SAT unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <random>
#include <thread>

#include "../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "common/log_capture.hpp"
#include "common/memory_cap.hpp"
#include "common/test_files.hpp"
#include "core/base_time.hpp"
#include "maxsat/Alg_CBLIN.hpp"
#include "maxsat/Alg_LinearSU.hpp"
#include "maxsat/Alg_OLL.hpp"
#include "maxsat/Alg_OLL_ITER.hpp"
#include "maxsat/Alg_PartMSU3.hpp"
#include "maxsat/Alg_WBO.hpp"
#include "maxsat/Encoder.hpp"
#include "maxsat/Graph.hpp"
#include "maxsat/preprocessor_interface.hpp"
#include "msat_util.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/glcs/solver_interface.hpp"
#include "sat/glcs/solver_wrapper.hpp"

namespace maxsat_test_limits {

namespace {

using namespace msat_test;

// Partial pigeonhole: n + 1 pigeons, n holes, each hole takes at most one pigeon (hard), each
// pigeon wants a hole (soft, weight w). The optimum is w, and proving it refutes a pigeonhole.
instance pigeonhole(int holes, uint64_t w) {
  instance in;
  const int pigeons = holes + 1;
  in.vars = pigeons * holes;
  auto x = [&](int p, int h) { return p * holes + h + 1; };
  for (int h = 0; h < holes; ++h)
    for (int p = 0; p < pigeons; ++p)
      for (int q = p + 1; q < pigeons; ++q) in.hard.push_back({-x(p, h), -x(q, h)});
  for (int p = 0; p < pigeons; ++p) {
    Clause c;
    for (int h = 0; h < holes; ++h) c.push_back(x(p, h));
    in.soft.push_back(c);
    in.weights.push_back(w == 1 ? 1 : w + static_cast<uint64_t>(p % 2));  // weighted unless w is 1
  }
  return in;
}

// n variables and m hard 3-clauses with 5 m soft clauses (3-clauses, or units on random variables),
// weights 1-100 or all 1; or one soft unit per variable, each variable fixed by a hard unit or
// (lone) free; or pairs of soft units {x}, {y} that a hard clause {-x, -y} joins; or m hard
// 3-clauses with a soft unit on every 1,000th variable.
instance generate(int n, int m, bool unit_weights, bool random_units, bool fixed_units, bool lone_units = false,
                  bool paired_units = false, bool few_softs = false) {
  std::mt19937 rng(6);
  instance in;
  in.vars = n;
  if (fixed_units || lone_units) {
    for (int v = 1; v <= n; ++v) {
      if (fixed_units) in.hard.push_back({v});
      in.soft.push_back({rng() % 2 ? v : -v});
      in.weights.push_back(1);
    }
    return in;
  }
  if (paired_units) {
    for (int v = 1; v + 1 <= n; v += 2) {
      in.hard.push_back({-v, -(v + 1)});
      in.soft.push_back({v});
      in.soft.push_back({v + 1});
      in.weights.insert(in.weights.end(), 2, 1);
    }
    return in;
  }
  auto clause = [&] {
    Clause c;
    while (c.size() < 3) {
      const int v = 1 + static_cast<int>(rng() % n);
      if (std::find(c.begin(), c.end(), v) == c.end() && std::find(c.begin(), c.end(), -v) == c.end())
        c.push_back(rng() % 2 ? v : -v);
    }
    return c;
  };
  for (int i = 0; i < m; ++i) in.hard.push_back(clause());
  if (few_softs) {
    for (int v = 1; v <= n; v += 1000) {
      in.soft.push_back({v});
      in.weights.push_back(1);
    }
    return in;
  }
  for (int i = 0; i < 5 * m; ++i) {
    if (random_units) {
      const int v = 1 + static_cast<int>(rng() % n);
      in.soft.push_back({rng() % 2 ? v : -v});
    } else {
      in.soft.push_back(clause());
    }
    in.weights.push_back(unit_weights ? 1 : 1 + rng() % 100);
  }
  return in;
}

// n variables, `hard` random hard 3-clauses and a soft unit of weight 1-1000 on every variable.
instance unit_softs_instance(int n, int hard) {
  std::mt19937 rng(8);
  instance in;
  in.vars = n;
  for (int i = 0; i < hard; ++i) {
    Clause c;
    while (c.size() < 3) {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
      if (std::find(c.begin(), c.end(), v) == c.end() && std::find(c.begin(), c.end(), -v) == c.end())
        c.push_back(rng() % 2 ? v : -v);
    }
    in.hard.push_back(c);
  }
  for (int v = 1; v <= n; ++v) {
    in.soft.push_back({rng() % 2 ? v : -v});
    in.weights.push_back(1 + rng() % 1000);
  }
  return in;
}

// The algorithm's formula: the instance's hard clauses and its soft units, the bound and a run
// without a limit yet (each row sets its own after set-up).
template <class Alg>
void load_unit_softs(Alg& a, const instance& in) {
  auto f = std::make_shared<omsat::MaxSATFormula>();
  f->raiseVars(static_cast<uint64_t>(in.vars));
  zr::zr_vector<omsat::Lit> lits;
  for (const Clause& c : in.hard) {
    lits.clear();
    for (int l : c) lits.push_back(omsat::from_dimacs(l));
    f->addHardClause(lits);
  }
  uint64_t top = 0;
  for (size_t i = 0; i < in.soft.size(); ++i) {
    f->addSoftClause(in.weights[i], {omsat::from_dimacs(in.soft[i][0])});
    f->updateSumWeights(in.weights[i]);
    top = std::max(top, in.weights[i]);
  }
  f->setMaxWeight(top);
  f->nInitialVars = f->nVars;
  a.maxsatFormula = f;
  a.ubCost = f->sumWeights;
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 1e6;
}

class MaxsatLimits : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    factory = std::make_unique<msat_factory>();
    ASSERT_TRUE(factory->init(quiet_params()));
  }
  static void TearDownTestSuite() { factory.reset(); }
  static std::unique_ptr<msat_factory> factory;
};
std::unique_ptr<msat_factory> MaxsatLimits::factory;

TEST_F(MaxsatLimits, StoppedRunsClaimNoProof) {
  struct config {
    const char* name;
    std::map<std::string, std::string> params;
    bool unweighted = false;
  };
  const config configs[] = {
      {"cblin 2 cdst", {{"msat.msat_algorithm_type", "1"}}},
      {"cblin 0 cdst", {{"msat.msat_algorithm_type", "1"}, {"msat.core_g_linear_strategy", "0"}}},
      {"cblin 1 glcs", {{"msat.msat_algorithm_type", "1"}, {"msat.core_g_linear_strategy", "1"}, {"msat.use_c_solver", "false"}}},
      {"wbo", {{"msat.msat_algorithm_type", "0"}}},
      {"linear-su", {{"msat.msat_algorithm_type", "2"}}},
      {"msu3", {{"msat.msat_algorithm_type", "3"}}, true},
      {"part-msu3", {{"msat.msat_algorithm_type", "4"}}, true},
      {"oll", {{"msat.msat_algorithm_type", "5"}}},
      {"oll-iter", {{"msat.msat_algorithm_type", "6"}}},
  };
  for (const config& c : configs) {
    std::map<std::string, std::string> params = {{"msat.global_time_limit", "1.0"}, {"msat.core_g_linear_strategy", "2"},
                                                 {"msat.use_c_solver", "true"}};
    for (const auto& [k, v] : c.params) params[k] = v;
    ASSERT_TRUE(factory->set_params(params));
    const instance in = pigeonhole(11, c.unweighted ? 1 : 3);
    const int64_t optimum = c.unweighted ? 1 : 3;
    const run_result r = run_msat(to_storage(in));
    SCOPED_TRACE(c.name);
    if (std::getenv("MSAT_LOG")) std::printf("%s: %d %lld\n", c.name, r.status, static_cast<long long>(r.optimum));
    EXPECT_NE(r.status, 20);
    EXPECT_NE(r.status, 101);
    if (r.status == 30) {
      EXPECT_EQ(r.optimum, optimum);
    }
    if (r.status == 10 || r.status == 30) {
      const int64_t cost = witness_cost(in, r.values);
      EXPECT_GE(cost, optimum);
      EXPECT_EQ(cost, r.optimum);
    }
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// Once the run's limit is spent every SAT call answers 102 at once: each partition strategy of
// PartMSU3 ends with it (no model was found), where repeating the call would never end.
TEST_F(MaxsatLimits, PartitionStrategiesEndOnASpentLimit) {
  for (int strategy : {0, 1, 2}) {
    omsat::PartMSU3 alg;
    alg.init();
    alg.partitionStrategy = strategy;
    auto f = std::make_shared<omsat::MaxSATFormula>();
    for (int v = 0; v < 4; ++v) f->addSoftClause(1, {f->newLiteral()});
    f->addHardClause({omsat::neg(0), omsat::neg(2)});
    f->problemType = 0;
    alg.maxsatFormula = f;
    alg.globalTimeLimit = 0;
    EXPECT_EQ(alg.search(), 102) << "strategy " << strategy;
  }
}

// Random clauses over n variables, each of distinct variables: hard 3-clauses, and soft
// 2-clauses of weight 1 or one unit per variable with a weight up to 3000.
instance random_limited(uint32_t seed, int n, int hard, int soft, bool weighted_units) {
  std::mt19937 rng(seed);
  instance in;
  in.vars = n;
  auto clause = [&](int len) {
    Clause c;
    while (static_cast<int>(c.size()) < len) {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
      if (std::find(c.begin(), c.end(), v) != c.end() || std::find(c.begin(), c.end(), -v) != c.end()) continue;
      c.push_back(rng() % 2 ? v : -v);
    }
    return c;
  };
  for (int i = 0; i < hard; ++i) in.hard.push_back(clause(3));
  for (int i = 0; i < soft; ++i) {
    in.soft.push_back(weighted_units ? Clause{rng() % 2 ? i + 1 : -(i + 1)} : clause(2));
    in.weights.push_back(weighted_units ? 1 + rng() % 3000 : 1);
  }
  return in;
}

// A run ends within the global limit and a tick, whatever step it is in: WBO's symmetry pass
// over many cores, CBLIN's linear phase while it encodes a bound over thousands of weights.
TEST_F(MaxsatLimits, RunsEndWithTheGlobalLimit) {
  struct limited {
    const char* name;
    instance in;
    std::map<std::string, std::string> params;
  };
  const limited cases[] = {
      {"wbo symmetry", random_limited(4, 400, 1200, 1200, false), {{"msat.msat_algorithm_type", "0"}}},
      {"cblin encoding", random_limited(9, 5000, 10000, 5000, true), {{"msat.msat_algorithm_type", "1"}}},
      // the preprocessor's build time (34 s) reaches past the run's limit: its techniques took 2.3 s
      {"preprocessing", random_limited(3, 20000, 60000, 20000, false),
       {{"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "true"},
        {"msat.preprocess_techniques", "[ub]#[uvsrilceaghpmGSQtTVdDMLHRU]"}}},
  };
#if defined(__SANITIZE_ADDRESS__)
  // the sanitizers slow every step between two looks at the clock by a few times
  const double limit = 1.0, tick = 1.5;
#else
  const double limit = 1.0, tick = 0.6;
#endif
  for (const limited& c : cases) {
    std::map<std::string, std::string> params = {{"msat.global_time_limit", "1.0"}};
    for (const auto& [k, v] : c.params) params[k] = v;
    ASSERT_TRUE(factory->set_params(params));
    auto storage = to_storage(c.in);  // the run's clock starts at the run, not at building its input
    const auto start = std::chrono::steady_clock::now();
    const run_result r = run_msat(storage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SCOPED_TRACE(c.name);
    EXPECT_LT(seconds, limit + tick);
    // the preprocessed formula leaves the search no time: no model, no claim
    EXPECT_TRUE(r.status == 10 || r.status == 30 || (r.status == 102 && c.params.count("msat.preprocess_use")))
        << r.status;
    if (r.status == 10 || r.status == 30) EXPECT_EQ(witness_cost(c.in, r.values), r.optimum);
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"},
                                   {"msat.preprocess_use", "false"}, {"msat.preprocess_techniques", "[u]#[uvsrgVGc]"}}));
}

// n variables, n hard and 5n weighted soft 3-clauses. On 100,000 variables loading into the
// preprocessor, its labels, its closing duplicate pass, the way back into the search's formula
// and the search unit's loading each take a tenth of a second or more and no limit cut them: a
// 1 s run ended at 1.6-1.9 s under build times of 34 s and 1 s (1.0-1.5 s at 0.1 s). Its budget
// leaves them room now. On 200,000 variables those passes alone outlast the limit (the run ended
// at 2.0 s): they look at the run's clock, and the run ends 102 where its limit is spent.
// Without the preprocessor, 600,000 variables outlast the limit in the standardised formula's
// pass or in the copies that follow it: the run ended at 1.07-1.15 s, freeing the half-made
// formula and a copy of the soft clauses after the limit or copying without a look at the clock.
// OLL, WBO, LinearSU and OLL_ITER build their own unit (its variables, every hard and relaxed soft
// clause, OLL's map of the assumptions, OLL_ITER's map and set) with no look at the clock: on
// 300,000-400,000 variables without the preprocessor the run ended at 1.2-1.9 s. CBLIN's first
// CDST unit reserved its variables (3.6 million on 600,000, after the relaxation) with no look at
// the clock either: the 600,000 row ended at 1.21 and 1.78 s of processor time in 2 of 8 runs
// where the set-up left the limit to fall there.
TEST_F(MaxsatLimits, LargePreprocessedRunEndsNearItsLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow each of those passes several times, and here they are the run";
#endif
  struct sized {
    int vars;
    const char* preprocess;
    std::vector<const char*> builds;
    double cpu_bound;
    const char* algorithm = "1";  // msat.msat_algorithm_type
    int clauses = 0;  // hard clauses (and 5 times as many soft ones); 0: as many as variables
    double limit = 1.0;  // a limit below the parameter's least (1 s) is set on the algorithm itself
    bool unit_weights = false;  // every soft weight 1, as MSU3 takes them
    bool glcs_units = false;  // msat.use_c_solver false: CBLIN searches with GLCS units
    bool random_units = false;  // each soft clause a unit on a random variable
    const char* strategy = "2";  // msat.partition_strategy (PartMSU3)
    bool fixed_units = false;  // one soft unit per variable, each variable fixed by a hard unit
    const char* graph = "2";  // msat.graph_type (PartMSU3)
    bool lone_units = false;  // one soft unit per variable, no hard clause
    bool paired_units = false;  // soft units {x}, {y} joined by a hard {-x, -y}, as many pairs as n / 2
    bool few_softs = false;  // a soft unit on every 1,000th variable only
  };
  // on 200,000 variables fixed runs take 0.77-1.13 s of processor time (1.13 at a load of 30),
  // unfixed 1.29-1.45 s; on 600,000 without the preprocessor fixed 0.94-0.96 s, unfixed 1.02-1.10 s
  // (a fixed run that ends at its limit by the wall clock has no more processor time than that);
  // the other algorithms' rows fixed 0.94-1.00 s, unfixed 1.05-1.47 s at 300,000 and 1.37-1.84 s
  // at 400,000
  const sized sizes[] = {
      {100000, "true", {"34", "1", "0.1"}, 1.3}, {200000, "true", {"34"}, 1.25}, {600000, "false", {"34"}, 1.03},
      {300000, "false", {"34"}, 1.1, "5"}, {400000, "false", {"34"}, 1.1, "0"}, {300000, "false", {"34"}, 1.1, "2"},
      {400000, "false", {"34"}, 1.1, "6"},
      // the CDST unit's reservation of 12 million variables (120,000 clauses use them) is the
      // run: its tables took 0.35-0.75 s with no look at the clock, and the run ended at 0.48 s
      {12000000, "false", {"34"}, 0.2, "1", 20000, 0.1},
      // MSU3 loaded its unit and filled its map of the assumptions with no look at the clock: the
      // run ended at 1.3-2.2 s
      {300000, "false", {"34"}, 1.1, "3", 0, 1.0, true},
      // PartMSU3 split the formula (a unit, a graph of its clauses, the graph's communities) and
      // loaded its unit with no look at the clock: the run ended at 11.9 s. Fixed it ends at 1.04-1.07
      // s, the work after the limit a slower processor stretches: the bound leaves it room
      {50000, "false", {"34"}, 1.25, "4", 0, 1.0, true},
      // a GLCS unit took its variables with no look at the clock: with 6 million (20,000 hard
      // clauses use them) the run ended at 0.44-0.55 s; on 100,000 variables the linear phase's
      // fresh unit took its 540,000 in 0.05 s, and a 1 s run that had a model ended 0.10 s late
      {6000000, "false", {"34"}, 0.2, "1", 20000, 0.1, false, true},
      // the assumption index (16 bytes a variable) was filled in one pass: on 45 million variables
      // its first touch ran on past the limit and the run ended at 0.31-0.35 s
      {45000000, "false", {"34"}, 0.2, "1", 40000, 0.1},
      // A split that ended in time (every variable fixed, no graph to build) left the limit to the
      // fresh unit's load, and the map of 2 million soft clauses' assumptions was then filled whole
      // (0.23 s): the run ended 0.23-0.25 s past its limit. Here the split ends at 0.9 s and the load at
      // 1.3 s; on a processor a third slower the split meets the limit first
      {.vars = 2000000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.3, .algorithm = "4", .limit = 1.2,
       .unit_weights = true, .strategy = "0", .fixed_units = true},
      {.vars = 2000000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.3, .algorithm = "4", .limit = 1.2,
       .unit_weights = true, .strategy = "2", .fixed_units = true},
      // The variable graph's partitions cleared a counter per partition for every clause: on
      // 400,000 lone soft units (as many partitions) the run ended at 4.7-5.0 s; fixed it answers
      // in 0.4-0.7 s
      {.vars = 400000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 2.25, .algorithm = "4", .limit = 2.0,
       .unit_weights = true, .strategy = "0", .graph = "0", .lone_units = true},
      // The sorted strategy's order took each next partition by a scan of all of them: on 100,000
      // lone soft units the run ended at 8.3 s; fixed it answers in 0.15 s
      {.vars = 100000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 2.25, .algorithm = "4", .limit = 2.0,
       .unit_weights = true, .strategy = "1", .lone_units = true},
      // The guide tree matched a partition without a winning neighbour by a scan of the active
      // list: 200,000 partitions without an edge between them took it 2 s past the split, which
      // ends before the limit here; the run ended at 3.1-3.3 s (fixed 1.27-1.29 s, in the search)
      {.vars = 400000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.5, .algorithm = "4", .limit = 1.2,
       .unit_weights = true, .strategy = "2", .paired_units = true},
      // Every leaf's encoder was made with no look at the clock (0.25 s for 400,000 leaves), also after
      // a load the limit had cut short, and the leaves with their encoders were freed as the strategy
      // returned (0.15 s). The limit falls in the load or the encoders (1.4, 1.5) or in the first call
      // (1.7): the runs ended at 1.69, 1.73 s without the look and 1.66, 1.85 s with the leaves freed
      // there. The guide tree before the load took 0.16-0.19 s with no look: where the limit fell as
      // it began, the 1.5 row ended at 1.66 s of processor time (a limit swept past the split's end
      // found runs 0.2 s late). On a processor a third slower the limits fall before, and the rows
      // pass either way
      {.vars = 800000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.55, .algorithm = "4", .limit = 1.4,
       .unit_weights = true, .strategy = "2", .paired_units = true},
      {.vars = 800000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.65, .algorithm = "4", .limit = 1.5,
       .unit_weights = true, .strategy = "2", .paired_units = true},
      {.vars = 800000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.8, .algorithm = "4", .limit = 1.7,
       .unit_weights = true, .strategy = "2", .paired_units = true},
      // The variable and the clause-variable graphs were built with no look at the clock (1.1 and
      // 1.6 s here, from 0.9 s): the run ended at 1.87-2.11 and 1.89-2.42 s (fixed 1.50-1.51 s)
      {.vars = 200000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.6, .algorithm = "4", .limit = 1.5,
       .unit_weights = true, .graph = "0"},
      {.vars = 200000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 1.6, .algorithm = "4", .limit = 1.5,
       .unit_weights = true, .graph = "1"},
      // A split the limit cuts short keeps its unit, to be released with the algorithm; the
      // search's unit took its place with no look at the clock, freeing the split's (4 million
      // clauses loaded by 2 s): the run ended at 2.32-2.45 s. With the look it ends at 2.00-2.07 s
      {.vars = 1000000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 2.2, .algorithm = "4", .clauses = 4000000,
       .limit = 2.0, .unit_weights = true, .strategy = "0", .few_softs = true},
      {.vars = 1000000, .preprocess = "false", .builds = {"34"}, .cpu_bound = 2.2, .algorithm = "4", .clauses = 4000000,
       .limit = 2.0, .unit_weights = true, .strategy = "2", .few_softs = true}};
  for (const sized& s : sizes) {
    const instance in = generate(s.vars, s.clauses ? s.clauses : s.vars, s.unit_weights, s.random_units, s.fixed_units,
                                 s.lone_units, s.paired_units, s.few_softs);
    for (const char* build : s.builds) {
      ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", std::to_string(std::max(1.0, s.limit))},
                                       {"msat.msat_algorithm_type", s.algorithm}, {"msat.partition_strategy", s.strategy},
                                       {"msat.graph_type", s.graph},
                                       {"msat.preprocess_use", s.preprocess}, {"msat.preprocess_build_time", build},
                                       {"msat.use_c_solver", s.glcs_units ? "false" : "true"}}));
      const run_result r = run_msat(to_storage(in), "", [&](omsat::msat_algorithm_impl& impl) {
        if (s.limit < 1) impl.algorithm->globalTimeLimit = s.limit;
      });
      SCOPED_TRACE(std::to_string(s.vars) + " variables, algorithm " + s.algorithm + ", preprocess " + s.preprocess +
                   ", build time " + build + ", limit " + std::to_string(s.limit) + (s.glcs_units ? ", GLCS" : "") +
                   ", strategy " + s.strategy + ", graph " + s.graph);
      // fixed it ends at 1.00-1.21 s, unfixed at 1.4-1.8 s (at 1.04 s once with build time 0.1) on
      // 100,000 variables. The processor time is held to it: on a loaded machine the wall clock of a
      // fixed run reached 2 s, while the limit, a wall clock, leaves a run less processor time
      // there, not more.
      EXPECT_LT(r.cpu_seconds, s.cpu_bound);
      EXPECT_TRUE(r.status == 10 || r.status == 30 || r.status == 102) << r.status;
      if (r.status == 10 || r.status == 30) {
        EXPECT_EQ(witness_cost(in, r.values), r.optimum);
      }
      if (std::getenv("MSAT_LOG"))
        std::printf("%d %s %s strategy %s graph %s: %d %.3f s cpu, %.3f s\n", s.vars, s.algorithm, build, s.strategy,
                    s.graph, r.status, r.cpu_seconds, r.seconds);
    }
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.preprocess_use", "false"},
                                   {"msat.preprocess_build_time", "34.0"}, {"msat.msat_algorithm_type", "1"},
                                   {"msat.use_c_solver", "true"}, {"msat.partition_strategy", "2"},
                                   {"msat.graph_type", "2"}}));
}

// A million soft units (on 2 million variables, 200,000 hard clauses) had their weights summed in a
// tree whose walk had no look at the clock and whose release made the next allocation gather the
// heap: a run ended 0.1-0.6 s past its limit where the limit fell in them (1.19-1.26 s here), which
// the set-up before (0.7-0.9 s) moves: three limits across it. Apart from the table above and out of
// CI's timed run: with the merge looking at the clock a run still ends up to 0.1 s past a limit that
// falls in the unclocked work after a first model (the first unit's release, the run's end), a
// window that a slower processor moves onto these limits.
TEST_F(MaxsatLimits, MergedSoftUnitsEndNearTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the merge several times, and here it is the run";
#endif
  const instance in = generate(2000000, 200000, false, true, false);
  for (const double limit : {0.85, 0.9, 0.95}) {
    ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "1.0"}, {"msat.msat_algorithm_type", "1"},
                                     {"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"}}));
    const run_result r = run_msat(to_storage(in), "", [&](omsat::msat_algorithm_impl& impl) {
      impl.algorithm->globalTimeLimit = limit;
    });
    SCOPED_TRACE("limit " + std::to_string(limit));
    if (std::getenv("MSAT_LOG")) std::printf("limit %.2f: %d, %.3f s cpu, %.3f s\n", limit, r.status, r.cpu_seconds, r.seconds);
    EXPECT_LT(r.cpu_seconds, limit + 0.1);
    EXPECT_TRUE(r.status == 10 || r.status == 30 || r.status == 102) << r.status;
    if (r.status == 10 || r.status == 30) {
      EXPECT_EQ(witness_cost(in, r.values), r.optimum);
    }
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}}));
}

// CBLIN's steps after the set-up, each begun with the run's limit spent (one with half a
// millisecond left, spent in the phases and the fresh unit before it), on a formula where the step
// is long: the copy of the formula for the searched unit, the first unit's flags and reservation,
// the unit's load, a later fresh unit's reservation, the phases of the first call (on a CDST unit,
// and on a GLCS unit with warm values past the formula's variables), the hand-over of its
// assumptions, the strategy's set-up, the
// linear phase's phases and fresh unit, its bound's encoding after that unit, the minimisation's
// assumptions. Each ends at its own look at the clock, with the status a spent limit gives there,
// and its processor time is held below a bound its unstopped work passes; the strategy's set-up
// has no look of its own (its pass over the soft clauses takes milliseconds) and ends at its first
// call or the linear phase's look. Rows: instance size (variables, hard 3-clauses; one weighted
// soft unit per variable), what runs first with the clock open, the time left, the step, its
// status (-1: none), the bound.
TEST_F(MaxsatLimits, SpentLimitEndsEachCblinStep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the steps several times, and the bounds are the steps' own time";
#endif
  using alg_t = omsat::CBLIN;
  const int unit = omsat::unit_cdst;
  auto copies = [unit](alg_t& a) {
    a.unitFormulas.clear();
    a.create_formula_data(unit == omsat::unit_glcs ? a.maxsatFormula : nullptr, omsat::unit_glcs);
    a.create_formula_data(unit == omsat::unit_cdst ? a.maxsatFormula : nullptr, omsat::unit_cdst);
  };
  auto fresh_unit = [&](alg_t& a) {
    copies(a);
    auto f = a.formula_of(unit);
    f->calc_soft_flags();
    f->init_assumptions();
    a.create_new_sat_solver(unit);
    a.reserve_sat_variables(f->nVars, f->hardClauses.size(), unit);
  };
  auto first_model = [&](alg_t& a) {
    copies(a);
    ASSERT_EQ(a.base_unsat_search(unit), 10);
  };
  // a first model that satisfies every soft clause, at the weights' last step: the bound is encoded,
  // not refined
  auto every_soft_met = [&](alg_t& a) {
    first_model(a);
    auto f = a.formula_of(unit);
    for (const omsat::Soft& s : f->softClauses)
      f->bestModel[static_cast<size_t>(omsat::var(s.clause[0]))] = omsat::sign(s.clause[0]) ? omsat::l_False : omsat::l_True;
    f->maxWeight = 1;
  };
  // the run's warm values, `count` of them naming variables past the formula's, and a fresh unit
  auto warm_past = [](int unit, int count) {
    return [unit, count](alg_t& a) {
      a.prefatoryUse = true;
      const int past = static_cast<int>(a.maxsatFormula->nVars);
      for (int v = 1; v <= count; ++v) a.maxsatFormula->prefatoryValues.push_back(v % 2 ? past + v : -(past + v));
      a.unitFormulas.clear();
      a.create_formula_data(unit == omsat::unit_glcs ? a.maxsatFormula : nullptr, omsat::unit_glcs);
      a.create_formula_data(unit == omsat::unit_cdst ? a.maxsatFormula : nullptr, omsat::unit_cdst);
      auto f = a.formula_of(unit);
      f->calc_soft_flags();
      f->init_assumptions();
      a.create_new_sat_solver(unit);
      a.reserve_sat_variables(f->nVars, f->hardClauses.size(), unit);
    };
  };
  struct step_row {
    const char* step;
    int vars, hard;
    std::function<void(alg_t&)> before;
    double left;  // seconds of the run's limit left when the step starts
    std::function<int(alg_t&)> run;
    int status;
    double cpu;           // the step's processor time stays below this
    bool reinit = false;  // msat.core_g_reinit_solver
  };
  auto linear = [unit](alg_t& a) { return static_cast<int>(a.linearSearch(unit)); };
  // Figures (step's processor time with its look / without it): copy 0.0002 / 0.069 s; flags and
  // reservation 0.0000 / 0.18 s; load 0.007 / 0.70 s; a later fresh unit's reservation 0.0001 /
  // 0.025-0.12 s (less after the program's other tests); phases 0.0001 / 0.033 s (0.018-0.021 s
  // with the phases' clear after the refused call passing over every soft), on GLCS with
  // 50,000 warm values past the variables 0.0001 / 0.081 s, 500,000 of them begun in time 0.0015 s
  // (answered), on CDST 2 million of them 0.003 / 0.16 s, and begun in time with 0.35 s left on 2
  // million variables 0.21 s (answered; while they were assumed, 0.36 s with the unit's growth
  // looking at the clock and 0.51-0.56 s without); the strategy 0.005 s (a pass over the soft
  // clauses, and 10 through the linear phase's timeout); the linear phase 0.0000 / 0.077 s, its
  // phases meeting the limit 0.011 / 0.094-0.109 s; its encoding 0.004-0.05 / 0.039-0.048 s
  // (freeing the old unit varies), and 10 where the encoded bound's check meets the limit (a
  // time-out it took for an error, 101); minimisation 0.00002 / 0.002 s, 102 as its first call's.
  const step_row rows[] = {
      {"copy for the searched unit", 1000000, 1000000, [](alg_t&) {}, 0,
       [copies](alg_t& a) { copies(a); return -1; }, -1, 0.02},
      {"first unit's flags and reservation", 2000000, 0, copies, 0,
       [unit](alg_t& a) { return static_cast<int>(a.base_unsat_search(unit)); }, 102, 0.02},
      {"unit's load", 100000, 1500000, [&](alg_t& a) { copies(a); a.create_new_sat_solver(unit); }, 0,
       [unit](alg_t& a) { a.updateSolver(a.formula_of(unit), unit); return -1; }, -1, 0.05},
      {"fresh unit's reservation", 2000000, 0, [&](alg_t& a) { copies(a); a.create_new_sat_solver(unit); }, 0,
       [unit](alg_t& a) { a.updateSolver(a.formula_of(unit), unit); return -1; }, -1, 0.005},
      {"phases of the first call", 2000000, 0, fresh_unit, 0,
       [unit](alg_t& a) { return static_cast<int>(a.unsatSearch(unit)); }, 102, 0.005},
      // warm values naming variables past the formula's: a GLCS unit refused each one's phase with a
      // logged line; with the phases set past the limit a 0.5 s run on 1 million variables with 2
      // million such values ended 7.4 s past it
      {"phases of the first call on GLCS, warm values past the variables", 1000, 0, warm_past(omsat::unit_glcs, 50000),
       0, [](alg_t& a) { return static_cast<int>(a.unsatSearch(omsat::unit_glcs)); }, 102, 0.02},
      // begun in time, the phases of such values ran to the limit, logging a line each (2.3 s for these
      // without a look), and the unit refused the call that assumed them: they name nothing the search
      // has, and the call answers
      {"phases of the first call on GLCS begun in time, warm values past the variables", 1000, 0,
       warm_past(omsat::unit_glcs, 500000), 0.5,
       [](alg_t& a) { return static_cast<int>(a.unsatSearch(omsat::unit_glcs)); }, 10, 0.2},
      // on a CDST unit the same values became assumptions, each enlarging the unit's tables, before the
      // call's look at the clock
      {"assumptions of the first call on CDST, warm values past the variables", 1000, 0,
       warm_past(omsat::unit_cdst, 2000000), 0,
       [](alg_t& a) { return static_cast<int>(a.unsatSearch(omsat::unit_cdst)); }, 102, 0.05},
      // begun in time, such values are no assumption (the unit grew its tables for them as it took
      // them, in steps of up to 0.26 s): they name nothing the search has, and the call answers
      {"assumptions of the first call on CDST begun in time, warm values past the variables", 2000000, 0,
       warm_past(omsat::unit_cdst, 2000000), 0.35,
       [](alg_t& a) { return static_cast<int>(a.unsatSearch(omsat::unit_cdst)); }, 10, 0.45},
      // begun in time, a CDST unit's phases pass over warm values past its variables (0.004 s for
      // these); given a phase each, they went into a map first and ran out the time left (0.17 s)
      {"phases on CDST begun in time, warm values past the variables", 200000, 0,
       warm_past(omsat::unit_cdst, 2000000), 0.15,
       [](alg_t& a) { return a.softsSatisfied(omsat::unit_cdst) ? 1 : 0; }, 1, 0.1},
      // the limit spent as the unit takes the call's assumptions, all on its own variables: the
      // hand-over looks at the clock as it goes (0.0015 s here, 0.03 s with no look)
      {"hand-over of the first call's assumptions on CDST", 2000000, 0,
       [&](alg_t& a) {
         fresh_unit(a);
         auto f = a.formula_of(unit);
         for (int v = 1; v <= static_cast<int>(f->nVars); ++v)
           f->assumptions.push_back(omsat::from_dimacs(v % 2 ? v : -v));
       },
       0.001,
       [unit](alg_t& a) {
         return static_cast<int>(a.search_cdst_sat_solver(a.cdstSolver, a.formula_of(unit)->assumptions));
       },
       102, 0.01},
      // a loaded unit replaced by a fresh one with the limit near: its release (0.14 s here, 0.08-0.1 s
      // on 2 million variables) frees in steps that look at the clock, and what the limit leaves of it
      // goes with the algorithm
      {"loaded unit's release for a fresh one, begun with time left", 3000000, 300000, first_model, 0.002,
       [unit](alg_t& a) { a.resetSolver(a.formula_of(unit)); return -1; }, -1, 0.02},
      // begun in time, the hand-over of 16 million assumptions (on 1,000 free variables next to a
      // pigeonhole the unit cannot refute in time) takes a quarter of a second: the search after it,
      // given the time left at the call's start, ran 0.71-0.75 s of processor time at 0.5 s left
      {"search after the hand-over of the first call's assumptions on CDST", 1132, 0,
       [&](alg_t& a) {
         fresh_unit(a);
         for (const auto& c : cnf_oracle::pigeonhole(11).clauses) a.cdstSolver->add_clause(c);
         auto f = a.formula_of(unit);
         for (int k = 0; k < 16000000; ++k) {
           const int v = 133 + k % 1000;
           f->assumptions.push_back(omsat::from_dimacs(v % 2 ? v : -v));
         }
       },
       0.5,
       [unit](alg_t& a) {
         return static_cast<int>(a.search_cdst_sat_solver(a.cdstSolver, a.formula_of(unit)->assumptions));
       },
       102, 0.6},
      // begun in time, the phases of a warm value on each of 20 million variables (the unit's own)
      // ran 0.15 s with no look at the clock, 0.14 s past the limit
      {"phases on CDST begun in time, a warm value on each of the unit's variables", 10, 0,
       [&](alg_t& a) {
         const int n = 20000000;
         a.maxsatFormula->raiseVars(n);
         copies(a);
         a.create_new_sat_solver(unit);
         auto f = a.formula_of(unit);
         a.updateSolver(f, unit);
         for (int v = 1; v <= n; ++v) f->prefatoryValues.push_back(v % 2 ? v : -v);
       },
       0.01, [](alg_t& a) { return a.softsSatisfied(omsat::unit_cdst) ? 1 : 0; }, 0, 0.11},
      // begun in time, the phases' pass over 8 million soft units (no unit to hand them to) ran
      // 0.12 s with no look at the clock
      {"phases begun in time, the pass over the soft clauses", 10, 0,
       [&](alg_t& a) {
         const int n = 8000000;
         copies(a);
         auto f = a.formula_of(unit);
         for (int v = 11; v <= n; ++v) f->addSoftClause(1, {omsat::from_dimacs(v % 2 ? v : -v)});
       },
       0.01, [](alg_t& a) { return a.softsSatisfied(omsat::unit_cdst) ? 1 : 0; }, 0, 0.11},
      // a model that came at the limit steers no next call: its phases on 3 million variables
      // took 0.016 s of processor time with no look
      {"phases of a model past the limit", 3000000, 0, first_model, 0,
       [unit](alg_t& a) { a.savePhase(unit); return -1; }, -1, 0.005},
      {"strategy's set-up", 2000000, 0, first_model, 0,
       [unit](alg_t& a) { a.searchStrategy = 1; return static_cast<int>(a.big_search(unit)); }, 10, 0.02},
      {"linear phase's phases and fresh unit", 2000000, 0, first_model, 0, linear, 10, 0.02, true},
      // the limit met in the phases over every variable (0.011 s here): the first unit's release
      // that followed (0.08-0.1 s with 200,000 hard clauses) waits for the run's answer
      {"linear phase's phases met the limit, the first unit's release", 2000000, 200000, first_model, 0.002, linear, 10,
       0.05, true},
      {"linear phase's encoding after its fresh unit", 200000, 0, first_model, 0.0005, linear, 10, 0.2, true},
      {"minimisation", 2000000, 0,
       [&](alg_t& a) {
         first_model(a);
         a.formula_of(unit)->initRelaxation(a.objFunction, a.coeffs);
       },
       0,
       [unit](alg_t& a) {
         auto f = a.formula_of(unit);
         return static_cast<int>(a.minimize_linear_solution(f->bestModel, f));
       },
       102, 0.001},
      // begun in time, a minimisation with nothing to try (the best model satisfies every soft
      // clause) fetches the unit's model and counts it, and the limit falls there: the bound's
      // encoding after it waits for no next call (0.11-0.20 s of processor time for the step;
      // with no look 0.29-0.32 s, the bound encoded; a run on 6 million soft units ended 0.3 s
      // past its limit)
      {"bound's set-up after a minimisation begun in time", 6000000, 0,
       every_soft_met,
       0.1,
       [unit](alg_t& a) {
         const int r = a.initialize_pb_constraint(0, a.formula_of(unit));
         return a.encoder->hasPBEncoding() ? 1000 + r : r;
       },
       102, 0.28},
      // the same set-up with the limit already spent and no minimisation before it: only the
      // set-up's own look stands between it and the bound's encoding (encoded with no look)
      {"bound's set-up begun with the limit spent", 100000, 0,
       [&](alg_t& a) {
         every_soft_met(a);
         a.preprocessMinimize = false;
       },
       0,
       [unit](alg_t& a) {
         const int r = a.initialize_pb_constraint(0, a.formula_of(unit));
         return a.encoder->hasPBEncoding() ? 1000 + r : r;
       },
       102, 0.28},
  };
  for (const step_row& row : rows) {
    SCOPED_TRACE(row.step);
    ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"},
                                     {"msat.core_g_reinit_solver", row.reinit ? "true" : "false"}}));
    const instance in = unit_softs_instance(row.vars, row.hard);
    alg_t a;
    ASSERT_TRUE(a.init());
    load_unit_softs(a, in);
    ASSERT_TRUE(a.setup_formula());
    row.before(a);
    if (::testing::Test::HasFatalFailure()) return;
    a.runStart = std::chrono::steady_clock::now();
    a.globalTimeLimit = row.left;
    int status = 0;
    const double cpu = cpu_seconds_of([&] { status = row.run(a); });
    if (std::getenv("MSAT_LOG")) std::printf("%s: %d, %.4f s cpu\n", row.step, status, cpu);
    EXPECT_EQ(status, row.status);
    EXPECT_LT(cpu, row.cpu);
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.core_g_reinit_solver", "false"},
                                   {"msat.msat_algorithm_type", "1"}}));
}

// PartMSU3's guide tree over the split of 400,000 pairs of soft units {x}, {y} joined by a hard
// {-x, -y} (as many partitions), begun with the run's limit spent: its passes took 0.19 s with no
// look at the clock, and a run whose limit fell as they began ended that far past it. They stop
// at their look, and the strategy answers as its first call would.
TEST_F(MaxsatLimits, SpentLimitEndsTheGuideTree) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the passes several times, and the bound is the passes' own time";
#endif
  const instance in = generate(800000, 0, true, false, false, false, true);
  omsat::PartMSU3 alg;
  ASSERT_TRUE(alg.init());
  load_unit_softs(alg, in);
  alg.split(1, 2);
  ASSERT_GT(alg.nPartitions, 100000u);
  alg.runStart = std::chrono::steady_clock::now();
  alg.globalTimeLimit = 0;
  const double cpu = cpu_seconds_of([&] { alg.computeGuideTree(alg.nodeQueue); });
  if (std::getenv("MSAT_LOG")) std::printf("guide tree: %.4f s cpu\n", cpu);
  EXPECT_LT(cpu, 0.05);
}

// WBO's steps after its first model, each begun with the run's limit spent, on 3 million variables
// (300,000 hard 3-clauses, one weighted soft unit per variable): the map of the soft clauses'
// assumptions, and the unit's rebuild, whose first act released the unit of the first call. With no
// look at the clock, on 2 million variables, they ran 0.09 s and 0.085-0.135 s in a run whose first
// model came 0.06 s before its 1 s limit, and it ended 0.14-0.21 s past it. Also a call without
// assumptions on the same unit. Rows: the step, its processor time's bound.
TEST_F(MaxsatLimits, SpentLimitEndsEachWboStepAfterAModel) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the steps several times, and the bounds are the steps' own time";
#endif
  const int n = 3000000;
  const instance in = unit_softs_instance(n, n / 10);
  struct step_row {
    const char* step;
    std::function<void(omsat::WBO&)> run;
    double cpu;
  };
  const step_row rows[] = {
      {"assumptions of the soft clauses", [](omsat::WBO& a) { a.initAssumptions(a.assumptions); }, 0.02},
      // an entry for each soft clause's symmetry records: 0.29 s on 10 million, and a run whose
      // limit fell there ended 0.24-0.30 s past it
      {"symmetry records", [](omsat::WBO& a) { a.initSymmetry(); }, 0.02},
      {"rebuilt unit",
       [](omsat::WBO& a) {
         ASSERT_TRUE(a.rebuildWeightSolver(a.weightStrategy));
         EXPECT_EQ(a.search_glcs_sat_solver(a.glcsSolver, a.assumptions), 102);
       },
       0.02},
      // begun with time left, the rebuild released the first call's unit with no look at the clock
      // (0.18 s here, 0.09-0.11 s on 2 million); it frees in steps that look, and what the limit
      // leaves goes with the algorithm
      {"rebuilt unit begun with time left",
       [](omsat::WBO& a) {
         a.globalTimeLimit = 0.002;
         ASSERT_TRUE(a.rebuildWeightSolver(a.weightStrategy));
       },
       0.02},
      // the base's call without assumptions (LinearSU's, OLL_ITER's), held to the run's limit as
      // every other call: with no look it searched on, and answered 10 after 0.26 s
      {"call without assumptions", [](omsat::WBO& a) { EXPECT_EQ(a.searchSATSolverE(a.glcsSolver), 102); }, 0.02},
  };
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "0"}}));
  for (const step_row& row : rows) {
    SCOPED_TRACE(row.step);
    omsat::WBO a;
    ASSERT_TRUE(a.init());
    load_unit_softs(a, in);
    ASSERT_TRUE(a.setup_formula());
    a.use_working_costs();
    ASSERT_EQ(a.unsatSearch(), 10);
    a.runStart = std::chrono::steady_clock::now();
    a.globalTimeLimit = 0;
    const double cpu = cpu_seconds_of([&] { row.run(a); });
    if (std::getenv("MSAT_LOG")) std::printf("%s: %.4f s cpu\n", row.step, cpu);
    EXPECT_LT(cpu, row.cpu);
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// A graph's merge of its duplicated edges, asked to stop by the run's clock: on 400,000 variables and
// 2.4 million clauses the clause graph's merge took 2.1 s, unclocked before, between the edge passes'
// looks and the communities' first. Rows: nodes, entries a node (random ends among 64 of them), the
// time the stop gives; the merge ends within 0.05 s of it by the wall clock.
TEST_F(MaxsatLimits, EdgeMergeEndsNearItsStop) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the merge several times, and the bound is the merge's own time";
#endif
  struct merge_row {
    int nodes;
    int entries;
    double left;
  };
  const merge_row rows[] = {{400000, 100, 0.0}, {400000, 100, 0.05}};
  for (const merge_row& row : rows) {
    SCOPED_TRACE(std::to_string(row.nodes) + " nodes, " + std::to_string(row.entries) + " entries, " +
                 std::to_string(row.left) + " s");
    std::mt19937 rng(11);
    omsat::Graph g(row.nodes);
    for (int u = 0; u < row.nodes; ++u) {
      g.neighbours[static_cast<size_t>(u)].reserve(static_cast<size_t>(row.entries));
      g.weights[static_cast<size_t>(u)].reserve(static_cast<size_t>(row.entries));
      for (int e = 0; e < row.entries; ++e)
        g.addEdge(u, static_cast<int>((static_cast<uint32_t>(u) * 64u + rng() % 64u) % static_cast<uint32_t>(row.nodes)),
                  1.0);
    }
    const auto start = std::chrono::steady_clock::now();
    g.mergeDuplicatedEdges([&] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= row.left;
    });
    const double past = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - row.left;
    if (std::getenv("MSAT_LOG")) std::printf("%d nodes: %.4f s past\n", row.nodes, past);
    EXPECT_LT(past, 0.05);
  }
}

// OLL's first core after a late first model, with the unit at the room its load reserved (one soft
// unit per variable, 3 million variables with the relaxation): the core's totalizer takes the unit's
// first variable past it, and every per-variable table grows at once. Its three watch tables moved
// 6 million lists each into fresh memory (0.15-0.23 s on 1.8-2.8 million variables, 0.3 s a table
// on a loaded host, begun with time left): T3's runs ended 1.02-1.29 s at 1 s. Rows: the time left
// when the core's relaxation begins (the limit falls in it); the relaxation and the next call end
// within 0.1 s of the limit by the wall clock.
TEST_F(MaxsatLimits, OllsFirstCoreEndsNearTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the growth several times, and the bound is the growth's own time";
#endif
  const int n = 1500000;
  const double lefts[] = {0, 0.01, 0.03};
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "5"},
                                   {"msat.use_c_solver", "false"}}));
  const instance in = unit_softs_instance(n, n / 10);
  for (const double left : lefts) {
    SCOPED_TRACE(std::to_string(left) + " s left");
    omsat::OLL a;
    ASSERT_TRUE(a.init());
    load_unit_softs(a, in);
    ASSERT_TRUE(a.setup_formula());
    a.use_working_costs();
    ASSERT_TRUE(a.common_start());
    ASSERT_EQ(a.search_glcs_sat_solver(a.glcsSolver, a.assumptions), 10);
    for (const omsat::Soft& soft : a.maxsatFormula->softClauses) a.assumptions.push_back(omsat::neg(soft.assumptionVar));
    ASSERT_EQ(a.search_glcs_sat_solver(a.glcsSolver, a.assumptions), 20);
    const zr::zr_vector<omsat::Lit> core = a.glcsSolver->get_conflict_list();
    ASSERT_GE(core.size(), 2u);
    const int before = a.glcsSolver->nVars();
    a.runStart = std::chrono::steady_clock::now();
    a.globalTimeLimit = left;
    EXPECT_TRUE(a.new_soft_card(core, {}, 1));
    EXPECT_GT(a.glcsSolver->nVars(), before);
    const double relaxed = std::chrono::duration<double>(std::chrono::steady_clock::now() - a.runStart).count();
    const uint8_t next = a.search_glcs_sat_solver(a.glcsSolver, a.assumptions);
    const double past = std::chrono::duration<double>(std::chrono::steady_clock::now() - a.runStart).count() - left;
    if (std::getenv("MSAT_LOG"))
      std::printf("%.3f s left: relaxed in %.4f s, then %d, %.4f s past\n", left, relaxed, next, past);
    EXPECT_LT(past, 0.1);
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"},
                                   {"msat.use_c_solver", "true"}}));
}

// The global limit stops the first SAT call on the hard clauses, or preprocessing a large
// formula spends it before that call: the run ends without a model and claims nothing, neither
// a solution nor that the hard clauses are unsatisfiable.
TEST_F(MaxsatLimits, StoppedFirstCallClaimsNothing) {
  // satisfiable, and longer than the limit for the unit of OLL_ITER, LinearSU or CBLIN
  cnf_oracle::Cnf cnf;
  ASSERT_TRUE(cnf_oracle::read_dimacs(
      test_files::data_dir() + "/sat/hard/unif-k3-r4.25-v400-c1700-S1326039470-063.cnf.gz", cnf));
  instance hard;
  hard.vars = cnf.num_vars;
  hard.hard = cnf.clauses;
  struct stopped {
    const char* name;
    instance in;
    std::map<std::string, std::string> params;
  };
  const stopped cases[] = {
      {"cblin after preprocessing", random_limited(2, 60000, 120000, 60000, true),
       {{"msat.msat_algorithm_type", "1"}, {"msat.preprocess_use", "true"}}},
      {"oll-iter hard part", hard, {{"msat.msat_algorithm_type", "6"}}},
      {"linear-su hard part", hard, {{"msat.msat_algorithm_type", "2"}}},
      {"cblin hard part", hard, {{"msat.msat_algorithm_type", "1"}, {"msat.use_c_solver", "false"}}},
  };
  for (const stopped& c : cases) {
    std::map<std::string, std::string> params = {
        {"msat.global_time_limit", "1.0"}, {"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"}};
    for (const auto& [k, v] : c.params) params[k] = v;
    ASSERT_TRUE(factory->set_params(params));
    const run_result r = run_msat(to_storage(c.in));
    SCOPED_TRACE(c.name);
    EXPECT_NE(r.status, 20);
    EXPECT_NE(r.status, 101);
    if (r.status == 10 || r.status == 30) {
      ASSERT_EQ(r.values.size(), static_cast<size_t>(c.in.vars));
      EXPECT_EQ(witness_cost(c.in, r.values), r.optimum);
    }
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.preprocess_use", "false"},
                                   {"msat.msat_algorithm_type", "1"}, {"msat.use_c_solver", "true"}}));
}

// A storage of 300,000 hard 3-clauses over 200,000 variables that declares 58 million variables
// (within what the loader takes for 900,000 literals): the tables that follow the variables take
// gigabytes (the first unit's assumption index alone 0.9 GB). In a child capped 64 MB above what it
// uses they cannot be made: the run ends 101 with its error line, never with the exception out of
// the family. One large allocation fails there, whatever freed memory earlier tests left behind.
TEST_F(MaxsatLimits, FormulaTooBigForTheMemoryLeftIsAnError) {
  if (memory_cap::sanitized) GTEST_SKIP() << "the sanitizer reserves more address space than the cap";
  instance in;
  in.vars = 200000;
  std::mt19937 rng(12);
  for (int c = 0; c < 300000; ++c) {
    Clause k;
    for (int j = 0; j < 3; ++j) {
      const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(in.vars));
      k.push_back(rng() % 2 ? v : -v);
    }
    in.hard.push_back(k);
  }
  in.soft.push_back({1});
  in.weights.push_back(1);
  const auto storage = to_storage(in);
  storage->set_variable_count(58000000);
  in = instance{};
  rt_test::stdout_capture log;  // the child inherits it
  const int code = memory_cap::run_capped(64ul << 20, [&storage] {
    msat_factory loud;  // its own service root, logging to the console
    auto params = quiet_params();
    params["log_console_enable"] = "true";
    if (!loud.init(params)) return 92;
    const run_result r = run_msat(storage);
    return r.status == 10 || r.status == 30 ? 93 : r.status;
  });
  const std::string text = log.text();
  log.restore();
  EXPECT_EQ(code, 101) << "3: exception, 93: an answer, -1: killed";
  EXPECT_NE(text.find("MSAT run stopped: memory allocation failed"), std::string::npos);
}

// After a CBLIN run spent its global limit, CDST and GLCS units and a WBO run on the same
// manager still answer.
TEST_F(MaxsatLimits, SpentTimerStopsNoLaterUnit) {
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "1.0"}, {"msat.msat_algorithm_type", "1"}}));
  const run_result first = run_msat(to_storage(pigeonhole(11, 1)));
  EXPECT_NE(first.status, 20);

  const std::vector<std::vector<int>> clauses = {{1, 2}, {-1, 2}, {1, -2}, {3, -2}};
  auto cdst = std::make_shared<cdst::cd_solver>();
  ASSERT_TRUE(cdst->init());
  for (const auto& c : clauses) cdst->add_clause(c);
  EXPECT_EQ(cdst->solve(), 10);

  auto glcs = glcs::solver_wrapper::create_solver("after_cblin");
  for (int i = 0; i < 3; ++i) glcs->newVar(true, true);
  for (const auto& c : clauses) {
    zr::zr_vector<omsat::Lit> lits;
    for (int l : c) lits.push_back(omsat::from_dimacs(l));
    glcs->addClause(lits);
  }
  EXPECT_EQ(glcs->solveLimited({}, false, false), 10u);

  instance small;
  small.vars = 3;
  small.hard = {{1, 2}, {-1, -2}};
  small.soft = {{1}, {2}, {3}, {-3}};
  small.weights = {2, 3, 1, 1};
  ASSERT_TRUE(factory->set_params({{"msat.msat_algorithm_type", "0"}}));
  const run_result wbo = run_msat(to_storage(small));
  EXPECT_EQ(wbo.status, 30);
  EXPECT_EQ(wbo.optimum, 3);
  EXPECT_EQ(witness_cost(small, wbo.values), 3);
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// LinearSU on a two-level input with its first level solved and that level's bound kept: the state
// the next level's rebuild starts from.
void first_level_solved(omsat::LinearSU& a, const instance& in, zr::zr_vector<zr::zr_vector<omsat::Lit>>& levels,
                        zr::zr_vector<int32_t>& bounds) {
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  ASSERT_TRUE(a.setup_formula());
  a.use_working_costs();
  ASSERT_TRUE(a.isBMO(true));
  ASSERT_EQ(a.bmoWeights.size(), 2u);
  a.initRelaxation();
  ASSERT_TRUE(a.rebuildBMO(levels, bounds, a.bmoWeights[0]));
  ASSERT_EQ(a.searchSATSolverE(a.glcsSolver), 10);
  levels.push_back(a.objFunction);
  bounds.push_back(0);
}

// LinearSU's next weight level rebuilt with the limit spent: the load stops early and leaves
// variables out of the new unit; the finished levels' bounds then went into that unit, and each
// literal it lacks logged an error on a run that only timed out.
TEST_F(MaxsatLimits, CutLevelRebuildLogsNoError) {
  const int n = 20000;
  instance in = unit_softs_instance(n, n / 10);
  for (int v = 0; v < n; ++v) in.weights[static_cast<size_t>(v)] = v < 10 ? 100000000 : 1;
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "2"}}));
  omsat::LinearSU a;
  zr::zr_vector<zr::zr_vector<omsat::Lit>> levels;
  zr::zr_vector<int32_t> bounds;
  first_level_solved(a, in, levels, bounds);
  if (HasFatalFailure()) return;
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0;
  test_log::warnings cap;
  EXPECT_TRUE(a.rebuildBMO(levels, bounds, a.bmoWeights[1]));
  EXPECT_LT(a.glcsSolver->nVars(), static_cast<int>(a.maxsatFormula->nVars));  // the load was cut
  EXPECT_EQ(a.searchSATSolverE(a.glcsSolver), 102);
  EXPECT_TRUE(cap.errors.empty()) << cap.errors.front();
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// LinearSU's next weight level rebuilt with time left (0.002 s): the level just finished left a
// unit of 4 million variables (2 million soft units of the heavier weight, each with its
// relaxation literal, and 200,000 hard 3-clauses), which the rebuild replaces. Freed whole with no
// look at the clock, its release took 0.26-0.29 s, all of it past the limit; it frees in steps that look,
// and what the limit leaves of it goes with the algorithm.
TEST_F(MaxsatLimits, LinearSuLevelRebuildEndsNearTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the release several times, and the bound is its own time";
#endif
  const int n = 2000000;
  instance in = unit_softs_instance(n, n / 10);
  for (int v = 0; v < n; ++v) in.weights[static_cast<size_t>(v)] = v < 10 ? 1 : 100;
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "2"}}));
  omsat::LinearSU a;
  zr::zr_vector<zr::zr_vector<omsat::Lit>> levels;
  zr::zr_vector<int32_t> bounds;
  first_level_solved(a, in, levels, bounds);
  if (HasFatalFailure()) return;
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0.002;
  const double cpu = cpu_seconds_of([&] { EXPECT_TRUE(a.rebuildBMO(levels, bounds, a.bmoWeights[1])); });
  if (std::getenv("MSAT_LOG")) std::printf("level rebuild: %.4f s cpu\n", cpu);
  EXPECT_LT(cpu, 0.05);
  EXPECT_EQ(a.searchSATSolverE(a.glcsSolver), 102);
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// CBLIN's run stopped by its limit in the search, its set-up formula large: 12 million hard units
// (twelve on each of 1 million variables) beside a pigeonhole the unit cannot refute in time, the
// first model at about 2 s of a 3 s run. The search's end hands the working formula to the base and
// the set-up formula is read no more: freed whole there, its clauses took 0.11 s past the limit
// (0.13-0.14 s with 15 million); past the limit they wait for the answer. The run ends within 0.05 s
// of its limit by the wall clock: its processor time, on a loaded machine, fell short of the wall
// clock by more than the release. A slower processor may meet the limit before the first model (102,
// nothing to free there).
TEST_F(MaxsatLimits, CblinSetupFormulaOfAStoppedRunWaits) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the release several times, and the bound is its own time";
#endif
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.use_c_solver", "true"},
                                   {"msat.msat_algorithm_type", "1"}}));
  const double limit = 3.0;
  const int fixed = 1000000;
  const instance php = pigeonhole(11, 1);
  omsat::CBLIN a;
  ASSERT_TRUE(a.init());
  {
    auto f = std::make_shared<omsat::MaxSATFormula>();
    f->raiseVars(static_cast<uint64_t>(php.vars + fixed));
    zr::zr_vector<omsat::Lit> lits;
    for (const Clause& c : php.hard) {
      lits.clear();
      for (int l : c) lits.push_back(omsat::from_dimacs(l));
      f->addHardClause(lits);
    }
    for (int k = 0; k < 12 * fixed; ++k) f->addHardClause({omsat::from_dimacs(php.vars + 1 + k % fixed)});
    for (const Clause& c : php.soft) {
      lits.clear();
      for (int l : c) lits.push_back(omsat::from_dimacs(l));
      f->addSoftClause(1, lits);
      f->updateSumWeights(1);
    }
    f->setMaxWeight(1);
    f->nInitialVars = f->nVars;
    a.maxsatFormula = f;
    a.ubCost = f->sumWeights;
  }
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = limit;
  ASSERT_TRUE(a.setup_formula());
  const uint8_t status = a.search();
  const double past = std::chrono::duration<double>(std::chrono::steady_clock::now() - a.runStart).count() - limit;
  if (std::getenv("MSAT_LOG")) std::printf("status %d, %.4f s past the limit\n", status, past);
  EXPECT_TRUE(status == 10 || status == 102) << static_cast<int>(status);
  EXPECT_LT(past, 0.05);
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}}));
}

// LinearSU's bound of its last weight level, encoded with the limit spent, on 100,000 variables (10,000
// hard 3-clauses, 10 soft units of one weight level above the rest): the totalizer over the level's
// soft clauses. The encoding looked only at the global timer, which starts with the set-up, not
// with the input's reading, so a run's bound went on past its limit by the reading's time; and once
// stopped it still made every literal of its tree, with no clause to take them: on 2 million
// variables a 5 s run ended 5.2-10 s late, its unit at 42 million variables and 9 GB. Rows: the
// clock that is spent, the bound of the encoding's processor time.
TEST_F(MaxsatLimits, SpentLimitEndsTheLevelBoundOfLinearSu) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the encoding several times, and the bounds are its own time";
#endif
  const int n = 100000;
  instance in = unit_softs_instance(n, n / 10);
  for (int v = 0; v < n; ++v) in.weights[static_cast<size_t>(v)] = v < 10 ? 100000000 : 1;
  struct clock_row {
    const char* spent;
    bool global_timer;  // the run's limit is spent in both
    double cpu;
  };
  const clock_row rows[] = {
      {"the run's limit, the global timer running with time left", false, 0.02},
      {"the run's limit and the global timer (the unit refuses clauses)", true, 0.02},
  };
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "2"}}));
  for (const clock_row& row : rows) {
    SCOPED_TRACE(row.spent);
    omsat::LinearSU a;
    ASSERT_TRUE(a.init());
    load_unit_softs(a, in);
    ASSERT_TRUE(a.setup_formula());
    a.use_working_costs();
    ASSERT_TRUE(a.isBMO(true));
    ASSERT_EQ(a.bmoWeights.size(), 2u);
    a.initRelaxation();
    zr::zr_vector<zr::zr_vector<omsat::Lit>> levels;
    zr::zr_vector<int32_t> bounds;
    ASSERT_TRUE(a.rebuildBMO(levels, bounds, a.bmoWeights[0]));
    ASSERT_EQ(a.searchSATSolverE(a.glcsSolver), 10);
    levels.push_back(a.objFunction);
    bounds.push_back(0);
    ASSERT_TRUE(a.rebuildBMO(levels, bounds, a.bmoWeights[1]));
    ASSERT_EQ(a.objFunction.size(), static_cast<size_t>(n - 10));
    a.runStart = std::chrono::steady_clock::now();
    a.globalTimeLimit = 0;
    ASSERT_TRUE(a.globalTimer);
    if (row.global_timer) {
      a.globalTimer->set_limit(1);
      a.globalTimer->start();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const int vars = a.glcsSolver->nVars();
    const double cpu = cpu_seconds_of([&] { a.encoder->encodeCardinality(a.objFunction, 10); });
    a.globalTimer->stop();
    a.globalTimer->set_limit(static_cast<uint64_t>(18005.0 * 1e6));
    if (std::getenv("MSAT_LOG")) std::printf("%s: %.4f s cpu, %d new variables\n", row.spent, cpu,
                                             a.glcsSolver->nVars() - vars);
    EXPECT_LT(cpu, row.cpu);
    EXPECT_EQ(a.searchSATSolverE(a.glcsSolver), 102);
  }
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// LinearSU's weighted search, its limit met by the first bound's PB encoding (GTE over 400,000 soft
// units of 200,000 variables, one unit on each sign, weights 1-60: 0.5 s to encode after a first
// model at 0.1 s). Cut by the run's clock the encoding fails, and the search answered 101 with its
// model in hand; with no look at that clock it ran to its end, 0.3 s past the limit. Expected: the
// model (10; no hard clause, so any model is one), by the limit plus 0.1 s of processor time, and
// the answer's cost is that model's, counted here over the instance (the search's own bound is
// still the sum of the weights).
TEST_F(MaxsatLimits, LinearSuBoundCutByTheLimitAnswersItsModel) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the encoding several times, and the bound is its own time";
#endif
  const int n = 200000;
  std::mt19937 rng(3);
  instance in;
  in.vars = n;
  for (int v = 1; v <= n; ++v) {
    in.soft.push_back({v});
    in.weights.push_back(1 + rng() % 60);
    in.soft.push_back({-v});
    in.weights.push_back(1 + rng() % 60);
  }
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "2"}}));
  omsat::LinearSU a;
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  const std::shared_ptr<omsat::MaxSATFormula> loaded = a.maxsatFormula;
  ASSERT_TRUE(a.setup_formula());
  const double limit = 0.3;
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = limit;
  uint8_t status = 0;
  const double cpu = cpu_seconds_of([&] { status = a.search(); });
  if (std::getenv("MSAT_LOG")) std::printf("status %d, %.4f s cpu\n", status, cpu);
  EXPECT_EQ(status, 10);
  EXPECT_LT(cpu, limit + 0.1);
  ASSERT_GE(a.maxsatFormula->bestModel.size(), static_cast<size_t>(n));
  a.answer_on_input(status, *loaded);
  const zr::zr_vector<omsat::lbool>& model = a.maxsatFormula->bestModel;
  uint64_t cost = 0;
  for (size_t i = 0; i < in.soft.size(); ++i) {
    const int l = in.soft[i][0];
    if ((model[static_cast<size_t>(std::abs(l) - 1)] == omsat::l_True) != (l > 0)) cost += in.weights[i];
  }
  EXPECT_EQ(a.ubCost, cost);
  ASSERT_TRUE(factory->set_params({{"msat.global_time_limit", "18005.0"}, {"msat.msat_algorithm_type", "1"}}));
}

// n hard 3-clauses over n variables (weight top), then 9 n soft units of weight 1 on them.
void hard_triples_then_units(int n, unsigned seed, uint64_t top, zr::zr_vector<zr::zr_vector<int>>& clauses,
                             zr::zr_vector<uint64_t>& weights) {
  std::mt19937 rng(seed);
  auto lit = [&] { return (1 + static_cast<int>(rng() % static_cast<uint32_t>(n))) * (rng() % 2 ? 1 : -1); };
  for (int i = 0; i < n; ++i) {
    clauses.push_back({lit(), lit(), lit()});
    weights.push_back(top);
  }
  for (int i = 0; i < 9 * n; ++i) {
    clauses.push_back({lit()});
    weights.push_back(1);
  }
}

// The preprocessor's first duplicate pass, the run's end falling in it: 1 million clauses (100,000
// hard 3-clauses over 100,000 variables and 900,000 soft units on them, so 700,000 and more are
// duplicates). Over the whole formula the pass gathers the clauses with looks at the run's end, then
// sorted them and went over every pair and every duplicate with none: on 2.3 million clauses it
// ended 0.75 s past the end of a 2 s run. Rows: the time from the call to the run's end; the call
// returns within 0.05 s of that end by the wall clock, the instance given up.
TEST_F(MaxsatLimits, DuplicatePassEndsNearTheRunsEnd) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the pass several times, and the bound is the pass's own time";
#endif
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  const uint64_t top = 1000000000;
  hard_triples_then_units(100000, 4, top, clauses, weights);
  for (const double left : {0.05, 0.1, 0.15, 0.2, 0.25}) {
    SCOPED_TRACE(std::to_string(left) + " s to the run's end");
    mxpr::PreprocessorInterface p;
    p.init1(clauses, weights, top, false);
    ASSERT_FALSE(p.runEndPassed());
    const auto start = std::chrono::steady_clock::now();
    p.set_run_end(zr::get_system_time() + static_cast<uint64_t>(left * 1e6));
    p.preprocess("[u]#[uvsrgVGc]", 0, 0);
    const double past = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - left;
    if (std::getenv("MSAT_LOG")) std::printf("%.2f s left: %.4f s past\n", left, past);
    EXPECT_TRUE(p.runEndPassed());
    EXPECT_LT(past, 0.05);
  }
}

// The preprocessor's load, the run's end passed as it begins (2 million clauses: 200,000 hard
// 3-clauses over 200,000 variables and 1.8 million soft units on them). The load checked the
// weights through a list of one weight per clause, made and freed whole whatever the run's end
// (0.08 s here): with the set-up cut there a 1 s run on 2.3 million clauses ended 0.1-0.35 s past its
// limit. Expected: the call returns within 0.03 s by the wall clock, the instance given up.
TEST_F(MaxsatLimits, PreprocessorLoadEndsNearTheRunsEnd) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the load several times, and the bound is the load's own time";
#endif
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  const uint64_t top = 1000000000;
  hard_triples_then_units(200000, 9, top, clauses, weights);
  mxpr::PreprocessorInterface p;
  p.set_run_end(zr::get_system_time());
  const auto start = std::chrono::steady_clock::now();
  p.init1(clauses, weights, top, false);
  const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (std::getenv("MSAT_LOG")) std::printf("load: %.4f s\n", spent);
  EXPECT_TRUE(p.runEndPassed());
  EXPECT_LT(spent, 0.03);
}

// The preprocessed set-up, the run's limit falling at one of several points of it (4 million soft
// units of weight 1 over 200,000 variables beside 200,000 hard 3-clauses): cut by the limit, the set-up
// freed the clauses it had handed to the preprocessor on the run's clock (0.06 s here at 0.7 s; 10
// million soft units took 0.16 s past a 5 s limit). Expected: no search follows, and the set-up returns
// within 0.04 s of its limit by the wall clock in the worst of the rows (the clauses kept: at most
// 0.016 s after a large test under load; freed on the clock: 0.06-0.08 s).
TEST_F(MaxsatLimits, PreprocessedSetupEndsNearTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the set-up several times, and the bound is its own time";
#endif
  const int n = 200000;
  std::mt19937 rng(11);
  instance in = generate(n, n, true, true, false);  // the hard clauses and the first soft units
  while (in.soft.size() < 20 * static_cast<size_t>(n)) {
    const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
    in.soft.push_back({rng() % 2 ? v : -v});
    in.weights.push_back(1);
  }
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "true"}, {"msat.msat_algorithm_type", "1"}}));
  double worst = 0;
  for (const double limit : {0.3, 0.7}) {
    SCOPED_TRACE(std::to_string(limit) + " s limit");
    omsat::CBLIN a;
    ASSERT_TRUE(a.init());
    load_unit_softs(a, in);
    a.globalTimeLimit = limit;
    a.runStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(a.setup_formula());
    const double past =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - a.runStart).count() - limit;
    if (std::getenv("MSAT_LOG")) std::printf("%.1f s limit: %.4f s past, cut %d\n", limit, past, a.setupOutOfTime);
    EXPECT_TRUE(a.setupOutOfTime);
    worst = std::max(worst, past);
  }
  EXPECT_LT(worst, 0.04);
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}}));
}

// The input's reading and the fill of the formula from it, the run's limit falling in them (5
// million soft units of weight 1 over 200,000 variables beside 20,000 hard 3-clauses). Neither looked
// at the run's clock: 10 million soft units took 1.5-1.9 s to read and 1.8 s to fill, and runs of 1
// and 2 s ended up to 2.5 s late. Rows: a file (the limit falls in the reading), the same file read
// by the family's own reader (9 million soft units: 0.62-0.66 s past a 1 s limit), a storage (in
// the fill), an OPB file of 600,000 two-term rows (its reader: 3 million rows ran 4-4.7 s past a 1 s
// limit) and the 100 rows of 22 terms of tests/data (their encoding at set-up, 0.04-0.05 s a row: 4 s
// past a 1 s limit), at a limit of 0.05 s (0.2 s for the encoding, past the reading); the run ends 102
// within 0.05 s of it by the wall clock.
TEST_F(MaxsatLimits, InputReadAndFilledEndsAtTheRunsLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the reading several times, and the bound is its own time";
#endif
  const int n = 200000;
  std::mt19937 rng(5);
  instance in = generate(n, n / 10, true, true, false);  // the hard clauses and the first soft units
  while (in.soft.size() < 25 * static_cast<size_t>(n)) {
    const int v = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
    in.soft.push_back({rng() % 2 ? v : -v});
    in.weights.push_back(1);
  }
  const std::string file =
      test_files::write_file(test_files::temp_dir("msat_reading") / "units.wcnf", to_wcnf(in, false));
  std::string opb = "min: +1 x1 +1 x2 ;\n";
  for (int i = 0; i < 600000; ++i) {
    const int a = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
    const int b = 1 + static_cast<int>(rng() % static_cast<uint32_t>(n));
    opb += "+1 x" + std::to_string(a) + " +1 " + (rng() % 2 ? "~x" : "x") + std::to_string(b) + " >= 1 ;\n";
  }
  const std::string opb_file = test_files::write_file(test_files::temp_dir("msat_reading") / "rows.opb", opb);
  struct input_row {
    const char* name;
    bool from_file;
    std::string file;
    std::map<std::string, std::string> params;
    double limit;
  };
  const input_row rows[] = {
      {"a file", true, file, {}, 0.05},
      {"a file, the family's own reader", true, file, {{"msat.univ_wcnf_parser_use", "false"}}, 0.05},
      {"a storage", false, "", {}, 0.05},
      {"an OPB file", true, opb_file, {{"msat.wbo_formula_type", "1"}}, 0.05},
      {"OPB rows encoded", true, test_files::data_dir() + "/opb/rows22x100.opb", {{"msat.wbo_formula_type", "1"}}, 0.2},
  };
  for (const input_row& row : rows) {
    SCOPED_TRACE(row.name);
    std::map<std::string, std::string> params = {{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "1"},
                                                 {"msat.univ_wcnf_parser_use", "true"}, {"msat.wbo_formula_type", "0"}};
    for (const auto& [k, v] : row.params) params[k] = v;
    ASSERT_TRUE(factory->set_params(params));
    const auto storage = row.from_file ? nullptr : to_storage(in);
    const auto limit = [&](omsat::msat_algorithm_impl& impl) { impl.algorithm->globalTimeLimit = row.limit; };
    const run_result r = run_msat(storage, row.file, limit);
    if (std::getenv("MSAT_LOG")) std::printf("%s: status %d, %.4f s\n", row.name, r.status, r.seconds);
    EXPECT_EQ(r.status, 102);
    EXPECT_LT(r.seconds, row.limit + 0.05);
  }
  ASSERT_TRUE(factory->set_params({{"msat.univ_wcnf_parser_use", "true"}, {"msat.wbo_formula_type", "0"}}));
}

// OLL_ITER's hardening after a model, begun with the run's limit spent: a pass over every objective
// literal (400,000 soft units of weights 1-1000 over 400,000 variables), each a map look-up and a
// unit clause; on 2 million a 3.5 s run ended 0.28 s late. At a gap of 0 every literal would be
// hardened. Expected: the pass stops by 0.02 s of processor time, most literals left soft.
TEST_F(MaxsatLimits, SpentLimitEndsOllIterHardening) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the pass several times, and the bound is the pass's own time";
#endif
  const int n = 400000;
  const instance in = unit_softs_instance(n, n / 10);
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "6"}}));
  omsat::OLL_ITER a;
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  ASSERT_TRUE(a.setup_formula());
  ASSERT_EQ(a.setup(), 0);
  a.lbCost = a.ubCost;
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0;
  omsat::OLL_ITER::encoder_list encoders;
  const double cpu = cpu_seconds_of([&] { a.hardenClauses(encoders); });
  if (std::getenv("MSAT_LOG")) std::printf("hardening: %.4f s cpu, %d hardened\n", cpu, a.hardenedCount);
  EXPECT_LT(cpu, 0.02);
  EXPECT_LT(a.hardenedCount, n / 2);
  ASSERT_TRUE(factory->set_params({{"msat.msat_algorithm_type", "1"}}));
}

// OLL's cardinality over a core, made apart from the algorithm's own encoder, the run's limit spent
// while the global timer (which starts after the input is read) has time left: a totalizer over
// 500,000 relaxed soft units. Such encoders watched the global timer alone and ran on past the
// limit by the reading's time. Expected: the build stops by 0.03 s of processor time, with a tenth
// of the tree's new variables at most (the search's next call answers the time-out).
TEST_F(MaxsatLimits, SpentLimitEndsACoresCardinality) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the encoding several times, and the bound is its own time";
#endif
  const int n = 500000;
  const instance in = unit_softs_instance(n, 0);
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "5"}}));
  omsat::OLL a;
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  ASSERT_TRUE(a.setup_formula());
  a.use_working_costs();
  a.initRelaxation();
  ASSERT_TRUE(a.rebuildSolver());
  zr::zr_vector<omsat::Lit> relaxed;
  for (const omsat::Soft& s : a.maxsatFormula->softClauses) relaxed.push_back(s.assumptionVar);
  ASSERT_EQ(relaxed.size(), static_cast<size_t>(n));
  ASSERT_TRUE(a.globalTimer);
  a.globalTimer->start();
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0;
  const int vars = a.glcsSolver->nVars();
  const double cpu = cpu_seconds_of([&] { a.new_soft_card(relaxed, {}, 1); });
  a.globalTimer->stop();
  const int made = a.glcsSolver->nVars() - vars;
  if (std::getenv("MSAT_LOG")) std::printf("core cardinality: %.4f s cpu, %d new variables\n", cpu, made);
  EXPECT_LT(cpu, 0.03);
  EXPECT_LT(made, n / 10);
  ASSERT_TRUE(factory->set_params({{"msat.msat_algorithm_type", "1"}}));
}

// OLL_ITER's start-up, begun with the run's limit spent: the assumption of every soft clause, two
// hash inserts each (1 million soft units here; 6 million ran 1 s past a 3.5 s limit). Expected:
// the set-up answers 102 by 0.02 s of processor time, the hash tables left far from full.
TEST_F(MaxsatLimits, SpentLimitEndsOllIterStartUp) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the start-up several times, and the bound is its own time";
#endif
  const int n = 1000000;
  const instance in = unit_softs_instance(n, 0);
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "6"}}));
  omsat::OLL_ITER a;
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  ASSERT_TRUE(a.setup_formula());
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0;
  const double cpu = cpu_seconds_of([&] { EXPECT_EQ(a.setup(), 102); });
  if (std::getenv("MSAT_LOG")) std::printf("start-up: %.4f s cpu, %zu assumptions\n", cpu, a.activeLits.size());
  EXPECT_LT(cpu, 0.02);
  EXPECT_LT(a.activeLits.size(), static_cast<size_t>(n / 2));
  ASSERT_TRUE(factory->set_params({{"msat.msat_algorithm_type", "1"}}));
}

// The passes over every soft clause after a search, begun with the run's limit spent (4 million soft
// units of weights 1-1000 over 4 million variables): CBLIN's recount of its best model (it feeds
// only a warning). It did not look at the clock: on 9 million soft units it and the answer's count
// ended a run with a model 0.11-0.12 s past its 4.5 and 5 s limits. Expected: by 0.01 s of processor
// time, saying it was cut. (The answer's count stays whole: the search's bound need not be its
// model's cost, see LinearSuBoundCutByTheLimitAnswersItsModel.)
TEST_F(MaxsatLimits, SpentLimitEndsTheCostPassesAfterTheSearch) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers slow the passes several times, and the bounds are their own time";
#endif
  const int n = 4000000;
  const instance in = unit_softs_instance(n, 0);
  ASSERT_TRUE(factory->set_params({{"msat.preprocess_use", "false"}, {"msat.msat_algorithm_type", "1"}}));
  omsat::CBLIN a;
  ASSERT_TRUE(a.init());
  load_unit_softs(a, in);
  ASSERT_TRUE(a.setup_formula());
  ASSERT_FALSE(a.setupOutOfTime);
  zr::zr_vector<omsat::lbool> model(static_cast<size_t>(n), omsat::l_True);
  a.runStart = std::chrono::steady_clock::now();
  a.globalTimeLimit = 0;
  {
    SCOPED_TRACE("CBLIN's recount");
    omsat::cblin_formula f;
    bool cut = false;
    const double cpu = cpu_seconds_of([&] { a.computeCostOfModel(model, f, &cut); });
    if (std::getenv("MSAT_LOG")) std::printf("recount: %.4f s cpu\n", cpu);
    EXPECT_TRUE(cut);
    EXPECT_LT(cpu, 0.01);
  }
}

}  // namespace

}  // namespace maxsat_test_limits
