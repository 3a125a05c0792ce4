// The preprocessor's parts on worked cases: clause store, touched lists, time plan, trace
// replay, technique strings, labels, duplicates, loading checks, interface and text output.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "maxsat/ls_maxsat.hpp"
#include "maxsat/ls_maxsat_interface.hpp"
#include "maxsat/mxpr_preprocessor.hpp"
#include "maxsat/preprocessor_interface.hpp"
#include "../runtime/runtime_test_util.hpp"
#include "mxpr_oracle.hpp"

namespace maxsat_test_mxpr_units {

namespace {

using zr::zr_vector;
using V = zr_vector<int>;
using W = zr_vector<uint64_t>;

TEST(MxprInstance, LoadingAndClauseEdits) {
  mxpr::ProblemInstance in;
  in.init1({{1, 1, -2}, {1, -1}, {3}}, {10, 5, 3}, 10);
  EXPECT_EQ(in.varCount, 3);
  EXPECT_EQ(in.clauses[0].lits, V({0, 3}));
  EXPECT_TRUE(in.clauses[0].isHard());  // weight == top
  EXPECT_EQ(in.clauses[1].lits, V({0, 1}));
  EXPECT_EQ(in.clauses[0].weight(0), mxpr::c_hard_weight);
  EXPECT_EQ(in.clauses[1].weight(3), 0u);
  EXPECT_EQ(in.getWeightSum(0), 8u);

  mxpr::ProblemInstance empty;
  empty.init2({}, {}, 5);
  EXPECT_EQ(empty.varCount, 1);
  EXPECT_EQ(empty.objectiveCount, 2);
  EXPECT_EQ(empty.litClauses.size(), 2u);

  // replaceLiteral keeps the literals sorted in both directions.
  mxpr::ClauseMP c({2, 5, 8, 11}, {});
  c.replaceLiteral(5, 10);
  EXPECT_EQ(c.lits, V({2, 8, 10, 11}));
  c.replaceLiteral(11, 0);
  EXPECT_EQ(c.lits, V({0, 2, 8, 10}));
  EXPECT_EQ(c.hash, (1ull << 0) | (1ull << 2) | (1ull << 8) | (1ull << 10));

  mxpr::ProblemInstance w;
  w.init3({{1}, {2}}, {{5, 0}, {3, 7}}, 100);
  EXPECT_EQ(w.substractWeights(0, 1), W({3, 0}));
  EXPECT_EQ(w.clauses[0].weights, W({2, 0}));
  EXPECT_EQ(w.clauses[1].weights, W({0, 7}));
  w.pourAllWeight(0, 1);
  EXPECT_TRUE(w.clauses[0].isWeightless());
  EXPECT_FALSE(w.clauses[0].isHard());
  // the first call makes a fresh variable (index 2 after x1, x2); later calls return it unchanged
  const int excess = w.getExcessVar();
  EXPECT_EQ(excess, 2);
  EXPECT_EQ(w.varCount, 3);
  EXPECT_EQ(w.getExcessVar(), excess);
  EXPECT_EQ(w.varCount, 3);

  w.mkLabel(0, 0, 1);
  w.mkLabel(0, 0, 2);
  EXPECT_EQ(w.labelObjective(0), 0);
  EXPECT_EQ(w.slabelPolarity(0), 2);
  w.mkLabel(1, 0, 1);
  w.mkLabel(1, 1, 1);
  EXPECT_EQ(w.labelObjective(1), -1);
  w.removeClause(0);
  EXPECT_TRUE(w.isVarRemoved(0));
}

// A run whose end has passed while the preprocessor loads gives the instance up half-made, its
// clause list ahead of the lists beside it: the weight sums read after the load ran past the end of
// the removed-clause marks and crashed a 400,000-variable MaxSAT run at its 1 s limit.
TEST(MxprInstance, ALoadTheRunsEndCutsIsGivenUp) {
  zr::zr_vector<zr::zr_vector<int>> clauses;
  zr::zr_vector<uint64_t> weights;
  for (int i = 0; i < 20000; ++i) {
    clauses.push_back({1 + i % 5000, -(1 + (i * 7) % 5000)});
    weights.push_back(i % 3 ? 1 + i % 10 : 1000000);
  }
  for (int cut : {0, 1}) {
    SCOPED_TRACE(cut ? "the end passed" : "no end");
    mxpr::PreprocessorInterface p;
    if (cut) p.set_run_end(1);
    p.init1(clauses, weights, 1000000, false);
    EXPECT_EQ(p.runEndPassed(), cut == 1);
  }
}

TEST(MxprTouched, ReadsByName) {
  mxpr::ProblemInstance in;
  in.init1({{1, 2}, {2, 3}, {-1, 3}}, {100, 100, 100}, 100);
  auto& t = in.touchedList;
  EXPECT_EQ(t.getModClauses("A"), V({0, 1, 2}));
  EXPECT_EQ(t.getTouchedVariables("B"), V({0, 1, 2}));
  EXPECT_TRUE(t.getModClauses("A").empty());
  in.removeLiteralFromClause(4, 1, true);  // clause 1 becomes (2)
  in.removeLiteralFromClause(4, 1, true);
  in.addLiteralToClause(5, 2, true);
  EXPECT_EQ(t.getModClauses("A"), V({2, 1}));  // newest first, once each
  in.removeClause(2);
  EXPECT_TRUE(t.getModClauses("A").empty());
  const V vars = t.getTouchedVariables("B");
  EXPECT_EQ(vars.size(), 3u);
  EXPECT_EQ(t.getBinaryLiterals("C").size(), 6u);  // first read: all
  in.addClause({0, 4}, {});
  EXPECT_EQ(t.getBinaryLiterals("C"), V({0, 4}));
  t.setItr("D");
  EXPECT_TRUE(t.getModLiterals("D").empty());
  t.init(3);
  EXPECT_EQ(t.getModVariables("A"), V({0, 1, 2}));
  t.shrink_list(false);
  EXPECT_TRUE(t.modClauseQueue.empty());
}

TEST(MxprLog, TimePlanAndRequests) {
  mxpr::Log log;
  log.timePlan(60, "vsr");
  EXPECT_NEAR(log.allocatedTime[mxpr::Log::BVE], 60 * 0.3 / 0.65, 1e-9);
  EXPECT_NEAR(log.allocatedTime[mxpr::Log::SE], 60 * 0.2 / 0.65, 1e-9);
  EXPECT_NEAR(log.allocatedTime[mxpr::Log::SSR], 60 * 0.15 / 0.65, 1e-9);
  EXPECT_TRUE(log.isTimeLimit());
  log.timePlan(-5, "P");
  EXPECT_EQ(log.timeLimit, 60);
  EXPECT_EQ(log.allocatedTime[0], 0);
  EXPECT_EQ(mxpr::Log::charToTechnique('G'), mxpr::Log::charToTechnique('Q'));
  EXPECT_EQ(mxpr::Log::charToTechnique('R'), mxpr::Log::FLE);
  EXPECT_EQ(mxpr::Log::charToTechnique('x'), mxpr::Log::None);

  mxpr::Log free;
  free.timePlan(1e9, "u");
  EXPECT_FALSE(free.isTimeLimit());
  EXPECT_TRUE(free.requestTime(mxpr::Log::UP));
  EXPECT_EQ(free.allocatedTimeLeft(mxpr::Log::UP), 1e9);

  mxpr::Log zero;  // a zero limit refuses at once
  zero.timePlan(0, "us");
  zero.startTimer();
  while (zero.runTime() <= 0) {
  }
  EXPECT_FALSE(zero.requestTime(mxpr::Log::UP));
  // A technique out of time takes a third of what its predecessor still holds.
  mxpr::Log share;
  share.timePlan(100, "us");
  share.startTimer();
  share.allocatedTime[mxpr::Log::UP] = 0;
  share.startTechnique(mxpr::Log::SE);
  share.requestTime(mxpr::Log::SE);
  const double before = share.allocatedTime[mxpr::Log::SE];
  share.startTechnique(mxpr::Log::UP);
  EXPECT_TRUE(share.requestTime(mxpr::Log::UP));
  EXPECT_GT(share.allocatedTime[mxpr::Log::UP], 0);
  EXPECT_LT(share.allocatedTime[mxpr::Log::SE], before);
  share.removeClause(3);
  share.removeVariable(1);
  share.removeLabel(2);
  EXPECT_STREQ(share.techniqueStats[mxpr::Log::UP].to_string(), "3 1 0 2");

  // The time left of a technique is its own rest plus the spare time, whatever the run has left.
  mxpr::Log spare;
  spare.timePlan(0.02, "vs");
  spare.neverAgain('v');
  spare.startTimer();
  while (spare.runTime() < 0.015) {
  }
  EXPECT_NEAR(spare.allocatedTimeLeft(mxpr::Log::SE), 0.02, 1e-9);
}

TEST(MxprTrace, ReplayKinds) {
  struct row {
    const char* name;
    void (*record)(mxpr::Trace&);
    V model;
    V expect;
  };
  const row rows[] = {
      {"empty trace pads with true", [](mxpr::Trace&) {}, {-2}, {1, -2, 3}},
      {"older record decides", [](mxpr::Trace& t) { t.setVar(0, false); t.setVar(0, true); }, {1}, {-1, 2, 3}},
      {"BVE without clauses sets true", [](mxpr::Trace& t) { t.BVE(1, {}); }, {-2}, {1, 2, 3}},
      {"BVE falsified clause sets false",
       [](mxpr::Trace& t) { t.BVE(1, {{3, 0}}); }, {-1, 2, 3}, {-1, -2, 3}},
      {"BCE alone makes the literal true", [](mxpr::Trace& t) { t.BCE(3, {3}); }, {2}, {1, -2, 3}},
      {"BCE satisfied keeps", [](mxpr::Trace& t) { t.BCE(3, {3, 0}); }, {1, 2}, {1, 2, 3}},
      {"BCR without clauses", [](mxpr::Trace& t) { t.BCR(0, 3, {}); }, {1, 2}, {-1, -2, 3}},
      {"equal opposite signs", [](mxpr::Trace& t) { t.setEqual(0, 3); }, {1}, {1, -2, 3}},
      {"LS with a false first literal", [](mxpr::Trace& t) { t.LS(1, 2, {0}); }, {1, -2}, {1, -2, 3}},
      {"label eliminate", [](mxpr::Trace& t) { t.labelEliminate(0, 2, 4); }, {-1, -2, -3}, {1, -2, -3}},
  };
  for (const row& r : rows) {
    mxpr::Trace t;
    r.record(t);
    V out;
    uint64_t w = 9;
    t.getSolution(r.model, 0, 3, 3, w, out);
    EXPECT_EQ(out, r.expect) << r.name;
    EXPECT_EQ(w, 0u);
  }
  mxpr::Trace t;
  t.removeWeight(5, 2);
  EXPECT_EQ(t.removedWeight, W({0, 0, 5}));
  V fixed;
  EXPECT_FALSE(t.getFixed(fixed));
  t.setVar(2, true);
  t.setVar(0, false);
  EXPECT_TRUE(t.getFixed(fixed));
  EXPECT_EQ(fixed, V({-1, 3}));
  std::string text;
  mxpr::Trace plain;
  plain.printSolution(text, {1, -2, 3}, 0, 3, 3, 1);
  EXPECT_EQ(text, "v 1 -2 3 \ns OPTIMUM FOUND\no 0\n");
  plain.printSolution(text, {1, -2, 3}, 4, 3, 3, 4);
  EXPECT_EQ(text, "v 1 0 1 \ns OPTIMUM FOUND\no 4\n");
  plain.printSolution(text, {1, -2, 3}, 0, 3, 0, 1);
  EXPECT_EQ(text, "v \ns OPTIMUM FOUND\no 0\n");
}

class MxprRecords : public rt_test::root_fixture {};

// Records that log readers search for carry their fixed source lines.
TEST_F(MxprRecords, CarryTheirFixedLines) {
  const auto lines = rt_test::file_log_lines(params(), log(), [] {
    for (const char* s : {"x", "uPu"}) {
      mxpr::Preprocessor q;
      q.init1({{1}, {1}, {-1, 2}}, {10, 10, 10}, 10);
      q.preprocess(s, 1e9, false, false, true, false);
    }
    // a limit beyond the int range shows as the largest whole number of seconds the line takes
    // (the bare conversion is undefined there)
    mxpr::Preprocessor far;
    far.init1({{1, 2}}, {10}, 10);
    far.preprocess("u", 1e12, false, false, true, false);
    mxpr::PreprocessorInterface pi;
    pi.init1({{1, 2}}, {10}, 10);
    std::string text;
    pi.printInstance(text, 9);
    ls_maxsat::LsMaxsat ls;
    ls.num_vars = 2;
    ls.best_value = {0, 1, 0};
    ls.feasible_found = 1;
    ls.print_best_solution();
  });
  EXPECT_EQ(rt_test::missing_records(lines, {{"Preprocessor: variables   =", "preprocess(1394)"},
                                             {"Preprocessor: techniques  =", "preprocess(1395)"},
                                             {"Preprocessor: time limit  = 2000000000 (sec)", "preprocess(1396)"},
                                             {"Invalid techniques: x", "preprocess(1413)"},
                                             {"Removed duplicate clauses =", "preprocess(1425)"},
                                             {"Wrong technique type = <P>", "doPreprocess(1290)"},
                                             {"Invalid output format = 9", "printInstance(700)"},
                                             {"v  1 -2", "print_best_solution(1224)"}}),
            std::vector<std::string>{});
}

TEST(MxprEngine, TechniqueStrings) {
  mxpr::Preprocessor p;
  for (const char* s : {"", "[u]", "uv[s[r]]", "P", "buvsrilceagphtmGSQTVdDMLHURP"})
    EXPECT_TRUE(p.validTechniques(s)) << s;
  for (const char* s : {"[]", "[u, u]", "x", "u#v", "[u", "u]", "1"}) EXPECT_FALSE(p.validTechniques(s)) << s;
  EXPECT_TRUE(p.validPreTechniques("[ubsU]"));
  EXPECT_FALSE(p.validPreTechniques("v"));

  // "x" and "v#u" are refused before anything changes; 'P' fails the run.
  for (const char* s : {"x", "v#u", "uPu"}) {
    mxpr::Preprocessor q;
    q.init1({{1}, {1}, {-1, 2}}, {10, 10, 10}, 10);
    EXPECT_FALSE(q.preprocess(s, 1e9, false, false, true, false)) << s;
    if (std::string(s) != "uPu") {
      EXPECT_EQ(q.instance.clauseRemoved, V({0, 0, 0})) << s;
    }
  }
  // "u" fixes units until nothing changes; [[u]] is accepted.
  mxpr::Preprocessor q;
  q.init1({{1}, {-1, 2}, {-2, 3, 4}}, {10, 10, 10}, 10);
  EXPECT_TRUE(q.preprocess("[[u]]", 1e9, true, false, true, false));
  EXPECT_EQ(q.instance.clauseRemoved, V({1, 1, 0}));
  EXPECT_EQ(q.instance.clauses[2].lits, V({4, 6}));
  EXPECT_EQ(q.stats["final_clauses"], 1);
}

TEST(MxprEngine, LabelsAndDuplicates) {
  // Soft units x:2, x:3, -x:4 leave x:1 and removed weight 4.
  mxpr::Preprocessor p;
  p.init1({{1}, {1}, {-1}, {1, 2}}, {2, 3, 4, 7}, 100);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  EXPECT_EQ(p.trace.removedWeight, W({4}));
  EXPECT_EQ(p.instance.labelWeight(0, 0), 1u);
  EXPECT_EQ(p.instance.slabelPolarity(0), 1);
  // (a | b):7 became (a | b | c) hard plus the label unit (-c):7.
  EXPECT_EQ(p.instance.labelWeight(2, 0), 7u);
  EXPECT_EQ(p.instance.slabelPolarity(2), 2);

  // Equal soft units merge their weight into the label and harden nothing.
  mxpr::Preprocessor d;
  d.init1({{1, 2}, {-1}, {-1}, {-2}}, {100, 3, 4, 5}, 100);
  ASSERT_TRUE(d.preprocess("", 1e9, false, false, true, false));
  mxpr::PreprocessedInstance out;
  d.getPreprocessedInstance(out, false, false);
  ASSERT_EQ(out.labels.size(), 2u);
  EXPECT_EQ(out.labels[0], (std::pair<int, W>(1, W{7})));
  EXPECT_EQ(out.labels[1], (std::pair<int, W>(3, W{5})));

  // Label matching: p:5 on (a|b), q:5 on (-a|-b) share one label.
  mxpr::Preprocessor m;
  m.init1({{1, 2}, {-1, -2}}, {5, 5}, 100);
  ASSERT_TRUE(m.preprocess("", 1e9, false, false, true, true));
  EXPECT_EQ(m.trace.operations.back(), 1);
  EXPECT_EQ(m.trace.operations[m.trace.operations.size() - 2], 7);
  m.getPreprocessedInstance(out, false, false);
  EXPECT_EQ(out.labels.size(), 1u);
}

// Label matching stops once the run's limit is spent (it looks at the clock every 256 steps):
// a thousand pairs p:5 on (a|b), q:5 on (-a|-b) keep their two thousand labels under a limit of
// 0 and share a thousand without a limit. Matching looked at no clock: on 200,000 labels it
// ran 1.2 s past a limit of 0.1 s.
TEST(MxprEngine, SpentLimitStopsLabelMatching) {
  constexpr int pairs = 1000;
  zr_vector<zr_vector<int>> clauses;
  W weights;
  for (int i = 0; i < pairs; ++i) {
    const int a = 2 * i + 1, b = 2 * i + 2;
    clauses.push_back({a, b});
    clauses.push_back({-a, -b});
    weights.push_back(5);
    weights.push_back(5);
  }
  for (const double limit : {1e9, 0.0}) {
    mxpr::Preprocessor m;
    m.init1(clauses, weights, 100);
    ASSERT_TRUE(m.preprocess("", limit, false, false, true, true));
    mxpr::PreprocessedInstance out;
    m.getPreprocessedInstance(out, false, false);
    EXPECT_EQ(out.labels.size(), limit > 0 ? size_t{pairs} : size_t{2 * pairs}) << "limit " << limit;
  }
}

// Soft clauses of weight 0 go when the labels are made. Given a label variable, the weightless
// unit was no label and got a variable of its own, for ever; kept as a unit, self-subsuming
// resolution took its variable to occur in hard clauses only and hardened the rest of the clause.
TEST(MxprEngine, WeightlessSoftClausesGoWithTheLabels) {
  mxpr::Preprocessor p;
  p.init1({{1, 2}, {1}, {-1, 2}}, {0, 0, 100}, 100);
  ASSERT_TRUE(p.preprocess("", 1e9, false, false, true, false));
  EXPECT_EQ(p.instance.varCount, 2);
  for (size_t c = 0; c < p.instance.clauses.size(); ++c)
    EXPECT_TRUE(p.instance.clauseRemoved[c] || p.instance.clauses[c].isHard()) << c;
  // hard (x1 | x2), (-x2), soft (-x1):0, (x3):5, (-x3 | x1):0: optimum 0, kept by every string
  const mxpr_test::winstance in{3, 100, {{{1, 2}, 100}, {{-2}, 100}, {{-1}, 0}, {{3}, 5}, {{-3, 1}, 0}}};
  ASSERT_EQ(mxpr_test::optimum(in), 0);
  std::mt19937 g(5);
  mxpr_test::check_counts counts;
  for (const char* s : {"[u]#[uvsrgVGc]", "r", "v", "U#[uU]"}) mxpr_test::check_run(in, s, false, false, g, counts);
  EXPECT_EQ(counts.checked, 4);
}

TEST(MxprEngine, LoadingRefusesWhatCannotBeSummed) {
  const uint64_t big = mxpr::c_hard_weight;
  struct row {
    const char* name;
    zr_vector<zr_vector<int>> clauses;
    W weights;
    uint64_t top;
  };
  const row rows[] = {
      {"literal 0", {{1, 0, 2}}, {1}, 10},
      {"variable beyond 2^30 - 1", {{1 << 30}}, {1}, 10},
      {"soft weight 2^63 - 1", {{1}}, {big}, UINT64_MAX},
      {"soft weight sum wraps", {{1}, {2}}, {big / 2 + 1, big / 2 + 1}, UINT64_MAX},
  };
  for (const row& r : rows) {
    mxpr::PreprocessorInterface pp;
    pp.init1(r.clauses, r.weights, r.top);
    EXPECT_FALSE(pp.preprocess("[u]#[uvsrgVGc]", 0, 10)) << r.name;
  }
  mxpr::PreprocessorInterface many;
  many.init3({{1}}, {W(17, 1)}, 100);
  EXPECT_FALSE(many.preprocess("u", 0, 10));
  mxpr::PreprocessorInterface ok;
  ok.init3({{1}}, {W(16, 1)}, 100);
  EXPECT_TRUE(ok.preprocess("u", 0, 10));
  // a variable far beyond the literal count is an instance like any other
  mxpr::PreprocessorInterface sparse;
  sparse.init1({{1, 1100000}, {-1}}, {10, 1}, 10);
  EXPECT_TRUE(sparse.preprocess("u", 0, 10));
  zr_vector<zr_vector<int>> clauses;
  W weights;
  V labels;
  sparse.getInstance(clauses, weights, labels, false, false);
  EXPECT_FALSE(clauses.empty());
}

TEST(MxprInterface, NumberingIncrementalAndOutput) {
  // Non-incremental: labels are numbered first, in label order.
  mxpr::PreprocessorInterface pp;
  pp.init1({{2, 3, 1}, {-1}}, {11, 5}, 11);
  ASSERT_TRUE(pp.preprocess("", 0, 10));
  zr_vector<zr_vector<int>> clauses;
  W weights;
  V labels;
  pp.getInstance(clauses, weights, labels, false, false);
  ASSERT_EQ(labels, V({-1}));
  EXPECT_EQ(weights, W({11, 5}));
  zr_vector<zr_vector<int>> again;
  V labels2{7};
  pp.getInstance(again, weights, labels2, false, false);
  EXPECT_EQ(again, clauses);
  EXPECT_EQ(labels2, V({7, -1}));

  std::string text;
  EXPECT_TRUE(pp.printInstance(text, 3));
  EXPECT_EQ(text.substr(0, 10), "p cnf 3 2\n");
  text.clear();
  EXPECT_TRUE(pp.printInstance(text, 1));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "c assumptions -1\n");
  EXPECT_NE(text.find("p wcnf 3 2 11\n11 "), std::string::npos);
  EXPECT_NE(text.find("\n5 -1 0\n"), std::string::npos);
  text.clear();
  EXPECT_TRUE(pp.printInstance(text, 4));
  EXPECT_NE(text.find("c p wcnf 3 2 11\nh  "), std::string::npos);
  text.clear();
  EXPECT_TRUE(pp.printInstance(text, 5));
  EXPECT_NE(text.find("o 1 5 -1 0\n"), std::string::npos);
  text = "keep";
  EXPECT_FALSE(pp.printInstance(text, 2));
  EXPECT_EQ(text, "keep");
  text.clear();
  pp.printMap(text);
  EXPECT_EQ(text.substr(0, 6), "3 3 3\n");

  mxpr::PreprocessorInterface empty;
  empty.init1({}, {}, 5);
  ASSERT_TRUE(empty.preprocess("", 0, 10));
  text.clear();
  EXPECT_TRUE(empty.printInstance(text, 3));
  EXPECT_EQ(text, "p cnf 1 1\n-1 1 0\n");

  // Incremental mode: identity numbering, added variables, clauses and labels.
  mxpr::PreprocessorInterface inc;
  inc.init1({{1, 2}, {3, 4, 5}}, {100, 100}, 100, true);
  EXPECT_EQ(inc.addVar(0), 6);
  EXPECT_EQ(inc.addVar(3), 0);
  EXPECT_EQ(inc.addVar(9), 9);
  EXPECT_TRUE(inc.addClause({1, -1}));
  EXPECT_TRUE(inc.addClause({2, 2, 3}));
  EXPECT_EQ(inc.addLabel(0, 4), 10);
  EXPECT_TRUE(inc.alterWeight(10, 6));
  EXPECT_TRUE(inc.alterWeight(10, 100));
  EXPECT_FALSE(inc.alterWeight(10, 1));
  EXPECT_TRUE(inc.labelToVar(1));
  EXPECT_FALSE(pp.resetRemovedWeight());
  EXPECT_TRUE(inc.resetRemovedWeight());

  // keys no option takes stay in their maps, each named by an error line at its fixed place
  struct places : zr::logs::log_sink {
    std::vector<std::string> lines;
    zr::logs::log_sink* saved = zr::logs::installed_log_sink();
    places() { zr::logs::install_log_sink(this); }
    ~places() { zr::logs::install_log_sink(saved); }
    void print_log(zr::logs::level_type level, zr::logs::module_type, int32_t, const char* function, int32_t line,
                   const std::function<const char*()>& message) override {
      if (level == zr::logs::level_type::error) lines.push_back(std::string(function) + "(" + std::to_string(line) + ") " + message());
    }
  };
  std::map<std::string, int> ints{{"skipTechnique", 5}, {"SSR_Lim", 7}};
  std::map<std::string, bool> bools{{"bvegate", true}};
  std::map<std::string, double> doubles{{"nope", 1.5}};
  std::map<std::string, uint64_t> u64{{"SSR_Lim", 9}, {"big", UINT64_MAX}};
  {
    places log;
    inc.setOptionVariables(ints, bools, doubles, u64);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"setOptionVariables(520) invalid option [SSR_Lim] = <7>",
                                                   "setOptionVariables(525) invalid option [bvegate] = <true>",
                                                   "setOptionVariables(530) invalid option [nope] = <1.500000>",
                                                   "setOptionVariables(535) invalid option [big] = <-1>"}));
  }
  EXPECT_EQ(ints.size(), 1u);
  EXPECT_EQ(bools.size(), 1u);
  EXPECT_EQ(doubles.size(), 1u);
  EXPECT_EQ(u64.size(), 1u);
}

// The restarting search ends on its time limit when no assignment satisfies the hard clauses
// (without one it would restart 10^8 times); a feasible instance ends at cost 0 with the model.
TEST(MxprLocalSearch, RestartingSearchStopsOnItsTimeLimit) {
  struct row {
    const char* name;
    std::vector<std::vector<int>> clauses;  // DIMACS literals, all hard
    bool feasible;
  };
  const row rows[] = {
      {"contradicting units", {{1}, {-1}, {1, 2}}, false},
      {"satisfiable", {{1, 2}, {-1}, {-2, 3}}, true},
  };
  for (const row& r : rows) {
    ls_maxsat::LsMaxsat ls;
    zr_vector<zr_vector<ls_maxsat::litk>> clauses;
    V lengths;
    W weights;
    int vars = 0;
    for (const auto& c : r.clauses) {
      zr_vector<ls_maxsat::litk> lits;
      for (int l : c) {
        lits.push_back(ls_maxsat::litk{static_cast<int32_t>(clauses.size()), std::abs(l), l > 0});
        vars = std::max(vars, std::abs(l));
      }
      lits.push_back(ls_maxsat::litk{});
      lengths.push_back(static_cast<int>(c.size()));
      weights.push_back(mxpr::c_hard_weight);
      clauses.push_back(lits);
    }
    ls.build_instance(vars, static_cast<int>(clauses.size()), mxpr::c_hard_weight, clauses, lengths, weights);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(ls.local_search({}, 0.2), r.feasible) << r.name;
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 30.0) << r.name;
    if (!r.feasible) continue;
    for (const auto& c : r.clauses) {
      bool sat = false;
      for (int l : c) sat = sat || (ls.best_value[static_cast<size_t>(std::abs(l))] == 1) == (l > 0);
      EXPECT_TRUE(sat) << r.name;
    }
  }
}

TEST(MxprLocalSearch, FeasibleModelsWithTheirTrueCost) {
  std::mt19937 g(5);
  int found = 0;
  for (int i = 0; i < 100; ++i) {
    const mxpr_test::winstance in = mxpr_test::random_instance(g);
    mxpr::ProblemInstance inst;
    zr_vector<zr_vector<int>> clauses;
    W weights;
    for (const auto& c : in.clauses) {
      clauses.push_back(V(c.lits));
      weights.push_back(c.weight);
    }
    inst.init1(clauses, weights, in.top);
    const int64_t opt = mxpr_test::optimum(in);
    zr_vector<bool> best{true};
    const bool ok = ls_maxsat::do_search(inst, {}, best, 0.01, 0);
    if (!ok) {
      EXPECT_EQ(best, zr_vector<bool>{true});  // unchanged
      continue;
    }
    ++found;
    ASSERT_NE(opt, mxpr_test::c_unsat) << mxpr_test::describe(in);
    std::vector<int> values(best.size());
    for (size_t v = 0; v < best.size(); ++v) values[v] = best[v] ? static_cast<int>(v) + 1 : -static_cast<int>(v) - 1;
    const int64_t cost = mxpr_test::cost_of(in, values);
    ASSERT_NE(cost, mxpr_test::c_unsat) << mxpr_test::describe(in);
    EXPECT_GE(cost, opt);
  }
  EXPECT_GT(found, 60);
}

}  // namespace

}  // namespace maxsat_test_mxpr_units
