// Variable compaction (renumbering after many root-fixed variables), progress report lines and
// the shared "global_timer" budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <tuple>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "runtime/i_dispatcher.hpp"
#include "runtime/timer.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_compact_report_test {

namespace {

using cnf_oracle::Cnf;
using Clauses = std::vector<std::vector<int>>;

cdst::Options compacting_options() {
  cdst::Options o;
  o.compact_int = 1;
  o.compact_min = 1;
  o.restart_interval = 1;
  return o;
}

// Decides a formula in which 'fixed' gives the root value of some variables (0 = free) by
// brute force over the free variables only.
bool oracle(int num_vars, const std::vector<int8_t>& fixed, const Clauses& clauses) {
  std::vector<int> map(size_t(num_vars) + 1, 0);
  int n = 0;
  for (int v = 1; v <= num_vars; v++)
    if (!fixed[size_t(v)]) map[size_t(v)] = ++n;
  Clauses reduced;
  for (const auto& c : clauses) {
    std::vector<int> r;
    bool sat = false;
    for (int lit : c) {
      int v = std::abs(lit);
      if (fixed[size_t(v)]) {
        if ((lit > 0) == (fixed[size_t(v)] > 0)) sat = true;
        continue;
      }
      r.push_back(lit > 0 ? map[size_t(v)] : -map[size_t(v)]);
    }
    if (sat) continue;
    if (r.empty()) return false;
    reduced.push_back(r);
  }
  return cnf_oracle::brute_force_sat(n, reduced);
}

void expect_model(cdst::cd_solver& s, int num_vars, const Clauses& clauses, const char* what) {
  std::vector<int8_t> value(size_t(num_vars) + 1, -1);
  for (int v = 1; v <= num_vars; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  EXPECT_TRUE(cnf_oracle::satisfies(clauses, value)) << what;
}

// Random formulas over free variables interleaved with many unit-fixed ones; every SAT model
// is checked against all clauses, every answer against brute force, then clauses and
// assumptions are added and the solver asked again.
TEST(CdstCompact, RandomFormulasWithManyFixedVariables) {
  std::mt19937 gen(7);
  int64_t compactions = 0;
  int sat = 0, unsat = 0;
  for (int round = 0; round < 80; round++) {
    int free_vars = 10 + int(gen() % 5);
    int fixed_vars = 20 + int(gen() % 40);
    int num_vars = free_vars + fixed_vars;
    std::vector<int> order(static_cast<size_t>(num_vars), 0);
    for (int i = 0; i < num_vars; i++) order[size_t(i)] = i + 1;
    std::shuffle(order.begin(), order.end(), gen);
    std::vector<int8_t> fixed(size_t(num_vars) + 1, 0);
    Clauses clauses;
    for (int i = 0; i < fixed_vars; i++) {
      int v = order[size_t(i)];
      fixed[size_t(v)] = gen() % 2 ? 1 : -1;
      clauses.push_back({fixed[size_t(v)] > 0 ? v : -v});
    }
    auto lit_of = [&](int first, int count) {
      int v = order[size_t(first + int(gen() % unsigned(count)))];
      return gen() % 2 ? v : -v;
    };
    auto false_fixed = [&]() {
      int v = order[size_t(gen() % unsigned(fixed_vars))];
      return fixed[size_t(v)] > 0 ? -v : v;
    };
    // three free literals and one root-false one in every clause
    int m = int(double(free_vars) * 4.2);
    for (int i = 0; i < m; i++)
      clauses.push_back({lit_of(fixed_vars, free_vars), lit_of(fixed_vars, free_vars),
                         lit_of(fixed_vars, free_vars), false_fixed()});
    // units last, so the fixed variables are real variables of the search first
    std::rotate(clauses.begin(), clauses.begin() + fixed_vars, clauses.end());

    cdst::cd_solver s(compacting_options());
  ASSERT_TRUE(s.init());
    ASSERT_TRUE(s.init());
    for (const auto& c : clauses) ASSERT_TRUE(s.add_clause(c));
    bool expected = oracle(num_vars, fixed, clauses);
    int r = s.solve();
    ASSERT_EQ(r, expected ? 10 : 20) << "round " << round;
    if (r == 10) {
      sat++;
      expect_model(s, num_vars, clauses, "first solve");
    } else {
      unsat++;
      continue;
    }

    // incremental: more clauses over old (including fixed) variables and a few assumptions
    for (int step = 0; step < 4; step++) {
      for (int i = 0; i < 2; i++) {
        std::vector<int> c = {lit_of(fixed_vars, free_vars), lit_of(fixed_vars, free_vars),
                              lit_of(0, num_vars)};
        clauses.push_back(c);
        ASSERT_TRUE(s.add_clause(c));
      }
      Clauses with_assumptions = clauses;
      std::vector<int> assumed;
      for (int i = 0; i < 2; i++) {
        int v = 1 + int(gen() % unsigned(num_vars));
        int lit = gen() % 2 ? v : -v;
        assumed.push_back(lit);
        with_assumptions.push_back({lit});
        ASSERT_TRUE(s.assume(lit));
      }
      bool exp_inc = oracle(num_vars, fixed, with_assumptions);
      int ri = s.solve();
      ASSERT_EQ(ri, exp_inc ? 10 : 20) << "round " << round << " step " << step;
      if (ri == 10) {
        expect_model(s, num_vars, with_assumptions, "incremental solve");
      } else {
        // the failed assumptions alone must be inconsistent with the formula
        Clauses core = clauses;
        for (int lit : assumed)
          if (s.failed(lit)) core.push_back({lit});
        EXPECT_FALSE(oracle(num_vars, fixed, core)) << "round " << round << " step " << step;
      }
    }
    compactions += s.get_internal()->stats.compacts;
    // a fixed external variable keeps its value through the renumbering
    for (int v = 1; v <= num_vars; v++)
      if (fixed[size_t(v)]) {
        EXPECT_EQ(s.fixed(v), fixed[size_t(v)]) << "variable " << v;
      }
  }
  EXPECT_GT(sat, 5);
  EXPECT_GT(unsat, 0);
  EXPECT_GT(compactions, 20);
}

// After compaction the tables shrink to the active variables plus one fixed representative,
// and new variables can be added and used.
TEST(CdstCompact, ShrinksTablesAndKeepsOneRepresentative) {
  cdst::cd_solver s(compacting_options());
  ASSERT_TRUE(s.init());
  const int n = 300;
  // fixed with both values, so both polarities map onto the representative
  for (int v = 1; v <= n; v++) s.add_clause(std::vector<int>{v % 3 ? v : -v});
  std::mt19937 gen(3);
  Clauses clauses;
  Cnf hard = cnf_oracle::random_cnf(gen, 14, 60, 3, 3);
  for (auto c : hard.clauses) {
    for (int& lit : c) lit = lit > 0 ? lit + n : lit - n;
    c.push_back(gen() % 2 ? 1 + int(gen() % n) : -(1 + int(gen() % n)));
    clauses.push_back(c);
    s.add_clause(c);
  }
  std::vector<int8_t> fixed(size_t(n + 14) + 1, 0);
  for (int v = 1; v <= n; v++) fixed[size_t(v)] = v % 3 ? 1 : -1;
  bool expected = oracle(n + 14, fixed, clauses);
  ASSERT_EQ(s.solve(), expected ? 10 : 20);
  if (!expected) return;
  cdst::InternalState* in = s.get_internal();
  if (in->level()) in->backtrack(0);
  in->compact();
  EXPECT_LE(in->max_var, 14 + 1);
  EXPECT_EQ(in->stats.fixed, 1);
  EXPECT_EQ(in->trail.size(), 1u);
  for (int v = 1; v <= n; v++) EXPECT_EQ(s.fixed(v), v % 3 ? 1 : -1);
  ASSERT_EQ(s.solve(), 10);
  expect_model(s, n + 14, clauses, "after compaction");
  // a brand-new variable after compaction
  s.add_clause(std::vector<int>{n + 15, n + 16});
  s.add_clause(std::vector<int>{-(n + 15)});
  if (s.solve() == 10) {
    EXPECT_GT(s.val(n + 16), 0);
  }
}

// Tables that name variables or literals follow the renumbering: a left-over probe, the per-literal
// probing stamps and every watch list (its order and its blocking literals) still belong to the
// same external literal afterwards.
TEST(CdstCompact, ProbesStampsAndWatchesFollowTheirLiterals) {
  cdst::cd_solver s(compacting_options());
  ASSERT_TRUE(s.init());
  for (int v = 1; v <= 5; v++) s.add_clause(std::vector<int>{v});
  // satisfiable; the search moves watches away from the literals they started on
  std::mt19937 gen(11);
  Clauses clauses = cnf_oracle::random_cnf(gen, 40, 150, 3, 3).clauses;
  for (auto& c : clauses) {
    for (int& lit : c) lit += lit > 0 ? 5 : -5;
    s.add_clause(c);
  }
  ASSERT_EQ(s.solve(), 10);
  cdst::InternalState* in = s.get_internal();
  const cdst::External* ext = s.get_external();
  if (in->level()) in->backtrack(0);
  in->probes = {ext->internal_literal(45), ext->internal_literal(-44)};
  in->propfixed.assign(2 * size_t(in->max_var + 1), -1);
  in->propfixed[in->vlit(ext->internal_literal(-45))] = 77;
  // each watch of an external literal as (clause id, blocking literal in external numbers, size)
  using Seen = std::vector<std::tuple<uint32_t, int, int>>;
  auto watches_of = [&](int e) {
    Seen seen;
    if (const int il = ext->internal_literal(e))
      for (const cdst::Watch& w : in->watches(il)) seen.emplace_back(w.clause->id, in->externalize(w.blit), w.size);
    return seen;
  };
  in->garbage_collection();  // compaction collects first: blocking literals set anew, clauses moved
  std::vector<Seen> before;
  for (int e = 6; e <= 45; e++)
    for (int lit : {e, -e}) before.push_back(watches_of(lit));
  const int old_max_var = in->max_var;

  in->compact();
  ASSERT_LT(in->max_var, old_max_var);
  EXPECT_EQ(in->probes, (std::vector<int>{ext->internal_literal(45), ext->internal_literal(-44)}));
  ASSERT_EQ(in->propfixed.size(), 2 * size_t(in->max_var + 1));
  EXPECT_EQ(in->propfixed[in->vlit(ext->internal_literal(-45))], 77);
  EXPECT_EQ(in->propfixed[in->vlit(ext->internal_literal(45))], -1);
  size_t k = 0;
  for (int e = 6; e <= 45; e++)
    for (int lit : {e, -e}) EXPECT_EQ(watches_of(lit), before[k++]) << lit;
  ASSERT_EQ(s.solve(), 10);
  std::vector<int8_t> value(46, 1);
  for (int v = 1; v <= 45; v++) value[size_t(v)] = s.val(v) > 0 ? 1 : -1;
  EXPECT_TRUE(cnf_oracle::satisfies(clauses, value));
}

TEST(CdstCompact, LimitOfThousandPerMilleNeedsEveryVariableInactive) {
  cdst::Options o = compacting_options();
  o.compact_limit = 1000;
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  for (int v = 1; v <= 50; v++) s.add_clause(std::vector<int>{v});
  s.add_clause(std::vector<int>{51, 52});
  cdst::InternalState* in = s.get_internal();
  ASSERT_EQ(s.solve(), 10);
  in->backtrack(0);
  in->stats.conflicts = 10;
  in->lim_compact = 0;
  EXPECT_FALSE(in->compacting());
  o.compact_limit = 999;
  cdst::cd_solver t(o);
  ASSERT_TRUE(t.init());
  for (int v = 1; v <= 50; v++) t.add_clause(std::vector<int>{v});
  t.add_clause(std::vector<int>{51, 52});
  ASSERT_EQ(t.solve(), 10);
  t.get_internal()->backtrack(0);
  t.get_internal()->stats.conflicts = 10;
  t.get_internal()->lim_compact = 0;
  EXPECT_TRUE(t.get_internal()->compacting());
}

class CdstReportTimer : public rt_test::root_fixture {};

TEST_F(CdstReportTimer, ReportLinesOnlyWhenEnabled) {
  log().set_console_output_level(zr::logs::level_type::info);
  Cnf php = cnf_oracle::pigeonhole(5);
  for (bool on : {false, true}) {
    cdst::Options o;
    o.report = on;
    rt_test::stdout_capture cap;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : php.clauses) s.add_clause(c);
    EXPECT_EQ(s.solve(), 20);
    auto lines = cap.lines();
    bool header = rt_test::contains(lines, "seconds") && rt_test::contains(lines, "conflicts") &&
                  rt_test::contains(lines, "maxvar");
    EXPECT_EQ(header, on);
    size_t ends = 0;
    for (const auto& l : lines)
      if (l.find("] 0 ") != std::string::npos && l.find("%") != std::string::npos) ends++;
    if (on) {
      EXPECT_GT(ends, 0u);
    } else {
      EXPECT_EQ(ends, 0u);
    }
  }
}

// The event character and the "seconds" column of every report line in the captured output:
// a report line ends in the event character and fifteen columns, four of them percentages.
struct report_event {
  char type;
  double seconds;
};
std::vector<report_event> report_events(const std::vector<std::string>& lines) {
  std::vector<report_event> events;
  for (const auto& l : lines) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < l.size()) {
      while (i < l.size() && l[i] == ' ') i++;
      size_t j = i;
      while (j < l.size() && l[j] != ' ') j++;
      if (j > i) tokens.push_back(l.substr(i, j - i));
      i = j;
    }
    if (tokens.size() < 16) continue;
    const size_t first = tokens.size() - 16;
    int percents = 0;
    for (size_t k = first + 1; k < tokens.size(); k++) percents += tokens[k].back() == '%';
    if (percents != 4 || tokens[first].size() != 1 || tokens[first + 8].back() != '%') continue;
    events.push_back({tokens[first][0], std::atof(tokens[first + 1].c_str())});
  }
  return events;
}

size_t count_events(const std::vector<report_event>& events, char type) {
  return size_t(std::count_if(events.begin(), events.end(), [type](const report_event& e) { return e.type == type; }));
}

// Every event of the search reaches the report: lucky phases, each rephase's kind once a
// conflict followed it, collections, learned units and clause restoration; "seconds" counts
// from the solver's creation.
TEST_F(CdstReportTimer, SearchEventsAndTheirTimeReachTheReport) {
  log().set_console_output_level(zr::logs::level_type::info);
  std::mt19937 gen(11);
  Cnf cnf = cnf_oracle::random_cnf(gen, 150, 640, 3, 3);
  cdst::Options o;
  o.report = true;
  o.rephase_interval = 20;
  o.reduce_interval = 50;
  rt_test::stdout_capture cap;
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  for (const auto& c : cnf.clauses) s.add_clause(c);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const int first = s.solve();
  ASSERT_TRUE(first == 10 || first == 20);
  if (first == 10) expect_model(s, cnf.num_vars, cnf.clauses, "random 3-SAT");
  const std::vector<std::string> lines = cap.lines();
  const std::vector<report_event> events = report_events(lines);
  ASSERT_FALSE(events.empty());
  EXPECT_GE(events.front().seconds, 0.05);
  // a header before the first line and before every twentieth after it
  EXPECT_EQ(rt_test::count_containing(lines, "seconds"), (events.size() + 19) / 20);
  EXPECT_EQ(count_events(events, 'l'), 1u);
  EXPECT_EQ(count_events(events, '*'), 1u);
  const cdst::Stats& st = s.get_internal()->stats;
  ASSERT_GE(st.rephased_total, 3);
  // between two rephases the first backtrack after a conflict names the earlier one
  int open = 0;
  size_t kinds = 0;
  for (const report_event& e : events) {
    if (e.type == '~') {
      EXPECT_LE(open, 1);
      open = 1;
    } else if (std::strchr("OFB#W", e.type) || (e.type == 'I' && open)) {
      EXPECT_EQ(open, 1) << e.type;
      open = 0;
      kinds++;
    }
  }
  EXPECT_GE(kinds + 1, size_t(st.rephased_total));
  EXPECT_GT(st.collections, 0);
  EXPECT_EQ(count_events(events, 'G'), size_t(st.collections));
  EXPECT_EQ(count_events(events, 'C'), size_t(st.collections));
  EXPECT_GT(st.learned_units, 0);
  EXPECT_GT(count_events(events, 'i'), 0u);
}

// Clauses that reuse the negation of an elimination witness bring the eliminated clauses back
// ('+' when restoring starts, 'r' when it is done); the answer stays right.
TEST_F(CdstReportTimer, RestorationIsReported) {
  log().set_console_output_level(zr::logs::level_type::info);
  std::mt19937 gen(5);
  Cnf cnf = cnf_oracle::random_cnf(gen, 20, 40, 3, 3);
  cdst::Options o;
  o.report = true;
  cdst::cd_solver s(o);
  ASSERT_TRUE(s.init());
  for (const auto& c : cnf.clauses) s.add_clause(c);
  ASSERT_TRUE(s.limit("preprocessing", 1));
  const int first = s.solve();
  ASSERT_EQ(first, cnf_oracle::brute_force_sat(cnf.num_vars, cnf.clauses) ? 10 : 20);
  ASSERT_GT(s.get_internal()->stats.eliminated, 0);
  rt_test::stdout_capture cap;
  Clauses more;
  for (int v = 1; v <= cnf.num_vars; v++) more.push_back({v, -v});
  for (const auto& c : more) s.add_clause(c);
  const int second = s.solve();
  EXPECT_EQ(second, first);
  if (second == 10) expect_model(s, cnf.num_vars, cnf.clauses, "after restoring");
  const std::vector<report_event> events = report_events(cap.lines());
  EXPECT_EQ(count_events(events, '+'), 1u);
  EXPECT_EQ(count_events(events, 'r'), 1u);
  EXPECT_EQ(count_events(events, '*'), 0u);
  // "really" all: restoring runs (and is reported) even with nothing on the extension stack
  o.restore_all = 2;
  cdst::cd_solver t(o);
  ASSERT_TRUE(t.init());
  t.add_clause({1, 2});
  rt_test::stdout_capture cap2;
  ASSERT_EQ(t.solve(), 10);
  const std::vector<report_event> really = report_events(cap2.lines());
  EXPECT_EQ(count_events(really, '+'), 1u);
  EXPECT_EQ(count_events(really, 'r'), 1u);
  EXPECT_EQ(count_events(really, '*'), 0u);
}

// A lookahead ends with a report line: '?' after probing, '0' on a formula already refuted.
TEST_F(CdstReportTimer, LookaheadEndIsReported) {
  log().set_console_output_level(zr::logs::level_type::info);
  struct Row {
    Clauses clauses;
    char end;
  };
  const Row rows[] = {{{{1, 2, 3}, {-1, 2}, {1, -3}}, '?'}, {{{1, 2}, {1}, {-1}}, '0'}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.end);
    cdst::Options o;
    o.report = true;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : row.clauses) s.add_clause(c);
    rt_test::stdout_capture cap;
    (void)s.lookahead();
    const std::vector<report_event> events = report_events(cap.lines());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, row.end);
  }
}

// The forced-termination countdown counts termination tests; a conflict limit of 0 stops the
// search at its first check. Both say so in the log.
TEST_F(CdstReportTimer, LimitsStopTheSearchWithTheirLines) {
  log().set_console_output_level(zr::logs::level_type::info);
  Cnf php = cnf_oracle::pigeonhole(8);
  {
    cdst::Options o;
    o.lucky = false;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : php.clauses) s.add_clause(c);
    ASSERT_TRUE(s.limit("terminate", 3));
    rt_test::stdout_capture cap;
    EXPECT_EQ(s.solve(), 102);
    const auto lines = cap.lines();
    EXPECT_EQ(rt_test::count_containing(lines, "decremented internal forced termination limit to <2>"), 1u);
    EXPECT_EQ(rt_test::count_containing(lines, "decremented internal forced termination limit to <1>"), 1u);
    EXPECT_EQ(rt_test::count_containing(lines, "internally forcing termination (0)"), 1u);
  }
  {
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    for (const auto& c : php.clauses) s.add_clause(c);
    ASSERT_TRUE(s.limit("conflicts", 0));
    rt_test::stdout_capture cap;
    EXPECT_EQ(s.solve(), 0);
    EXPECT_TRUE(rt_test::contains(cap.lines(), "conflict limit <0> reached"));
    EXPECT_EQ(s.solve(), 20);  // the limit holds for one solve only
  }
  {
    // a countdown left over by a solve that ended first is no limit of the next one
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    s.add_clause({1, 2});
    ASSERT_TRUE(s.limit("terminate", 10));
    ASSERT_EQ(s.solve(), 10);
    for (const auto& c : cnf_oracle::pigeonhole(6).clauses) {
      std::vector<int> shifted;
      for (int lit : c) shifted.push_back(lit < 0 ? lit - 2 : lit + 2);
      s.add_clause(shifted);
    }
    rt_test::stdout_capture cap;
    EXPECT_EQ(s.solve(), 20);
    EXPECT_FALSE(rt_test::contains(cap.lines(), "internally forcing termination"));
  }
}

// Adding clauses only reads the termination flag: a clause added after a timed-out solve asked the
// clock again, found the old solve's time past its limit and left the flag set, so the next solve,
// under a larger limit, ended at once with 102 without searching.
TEST_F(CdstReportTimer, AClauseAfterATimeOutStopsNoLaterSolve) {
  Cnf php = cnf_oracle::pigeonhole(7);
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  for (const auto& c : php.clauses) s.add_clause(c);
  s.set_search_time_limit(0.002);
  ASSERT_EQ(s.solve(), 102);
  EXPECT_TRUE(s.add_clause({-1, 200}));
  s.set_search_time_limit(30);  // only against a hang
  EXPECT_EQ(s.solve(), 20);
}

TEST_F(CdstReportTimer, OnlyARunningGlobalTimerLimitsTheSolve) {
  auto t = root->dispatcher()->create_timer("global_timer");
  ASSERT_TRUE(t);
  t->set_limit(1000);  // 1 ms
  Cnf php = cnf_oracle::pigeonhole(9);

  // running and expired: the search stops with the time-out status, on the global timer's account
  t->start();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  log().set_console_output_level(zr::logs::level_type::warning);
  {
    rt_test::stdout_capture cap;
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    for (const auto& c : php.clauses) s.add_clause(c);
    s.set_search_time_limit(30);  // only against a hang
    EXPECT_EQ(s.solve(), 102);
    EXPECT_EQ(rt_test::count_containing(cap.lines(), "search aborted after <global search> timeout"), 1u);
  }
  // stopped by an earlier run: no limit any more
  t->stop();
  {
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    Cnf small = cnf_oracle::pigeonhole(5);
    for (const auto& c : small.clauses) s.add_clause(c);
    EXPECT_EQ(s.solve(), 20);
  }
  // running with budget left: no effect either
  t->set_limit(uint64_t(600) * 1000000);
  t->start();
  {
    cdst::cd_solver s;
    ASSERT_TRUE(s.init());
    Cnf small = cnf_oracle::pigeonhole(5);
    for (const auto& c : small.clauses) s.add_clause(c);
    EXPECT_EQ(s.solve(), 20);
  }
}

}  // namespace

}  // namespace sat_cdst_compact_report_test
