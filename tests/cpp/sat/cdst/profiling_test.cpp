// Profiling of the inprocessing phases and the proof checkers: timers run while their phase
// runs, every start has its stop (no warning, nothing left running), the mode word is restored,
// and with profiling off nothing is timed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_profiling_test {

using cdst::profile_module;

class cdst_profiling : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    log().set_console_output_level(zr::logs::level_type::info);
    cdst::cdst_param::init_map(params());
  }
  void profiling(bool on, int level) {
    params().set_bool(cdst::opt::profile_status, on);
    params().set_int64(cdst::opt::profile_level, level);
  }
};

// Satisfiable (a planted model), large enough that every phase takes measurable time;
// binaries give the graph techniques work.
cnf_oracle::Cnf workload() {
  std::mt19937 rng(11);
  cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(rng, 200, 700, 3, 4);
  cnf_oracle::Cnf bins = cnf_oracle::random_cnf(rng, 200, 150, 2, 2);
  cnf.clauses.insert(cnf.clauses.end(), bins.clauses.begin(), bins.clauses.end());
  std::vector<int8_t> model(201);
  for (int v = 1; v <= 200; v++) model[size_t(v)] = rng() & 1 ? 1 : -1;
  for (auto& c : cnf.clauses)
    if (!cnf_oracle::satisfies({c}, model)) c[0] = -c[0];
  return cnf;
}

void load(cdst::cd_solver& s, const cnf_oracle::Cnf& cnf) {
  ASSERT_TRUE(s.init());
  for (const auto& c : cnf.clauses) s.add_clause(c);
  s.get_internal()->search_timer.start();  // phases run outside a solve
  s.get_internal()->mode_word = 0;  // and outside a search, which a new core stands for
}

void run_phases(cdst::InternalState& in) {
  in.probe(false);  // probing, decomposition, ternary resolution, deduplication
  in.subsume(false);  // subsumption, vivification, transitive reduction
  in.condition(false);
  in.elim(false);  // elimination with its subsumption rounds nested inside
}

bool any_active(const cdst::profile_system& p) {
  for (const auto& [m, d] : p.modules)
    if (d.active) return true;
  return false;
}

TEST_F(cdst_profiling, inprocessing_phases_are_timed_and_paired) {
  profiling(true, 4);
  const cnf_oracle::Cnf cnf = workload();
  rt_test::stdout_capture cap;
  cdst::cd_solver s;
  load(s, cnf);
  ASSERT_TRUE(s.profile.enabled);
  cdst::InternalState& in = *s.get_internal();
  run_phases(in);
  for (profile_module m : {profile_module::simplify, profile_module::probe, profile_module::decompose,
                           profile_module::subsume, profile_module::vivify, profile_module::condition,
                           profile_module::elim})
    EXPECT_GT(s.profile.get_value(m), 0.0) << cdst::profile_system::module_name(m);
  EXPECT_EQ(in.mode_word, 0u);
  EXPECT_FALSE(any_active(s.profile));
  // no search was announced, so no search module was touched
  EXPECT_EQ(s.profile.get_value(profile_module::search), 0.0);
  // a whole solve, with its own phases and the model extension, leaves nothing running
  ASSERT_EQ(s.solve(), 10);
  EXPECT_NE(s.val(1), 0);
  for (profile_module m : {profile_module::solve, profile_module::propagate})
    EXPECT_GT(s.profile.get_value(m), 0.0) << cdst::profile_system::module_name(m);
  EXPECT_EQ(in.mode_word, 0u);
  EXPECT_FALSE(any_active(s.profile));
  EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling"));
}

// Probing alone: its propagation is timed as "propagate" and its failed literals as "analyze".
TEST_F(cdst_profiling, probing_times_its_propagation_and_failed_literals) {
  profiling(true, 4);
  cnf_oracle::Cnf cnf = workload();
  for (int v = 301; v <= 360; v += 3) {  // v implies v + 1, then v + 2 and its negation
    cnf.clauses.push_back({-v, v + 1});
    cnf.clauses.push_back({-v, -(v + 1), v + 2});
    cnf.clauses.push_back({-v, -(v + 1), -(v + 2)});
  }
  rt_test::stdout_capture cap;
  cdst::Options o = cdst::cdst_param::make_options(params());
  o.ternary_mode = o.deduplicate_use = false;  // they would find the units before the probes
  cdst::cd_solver s(o);
  load(s, cnf);
  cdst::InternalState& in = *s.get_internal();
  in.probe(false);
  EXPECT_GT(in.probe_stats.failed, 0);
  for (profile_module m : {profile_module::propagate, profile_module::analyze})
    EXPECT_GT(s.profile.get_value(m), 0.0) << cdst::profile_system::module_name(m);
  EXPECT_FALSE(any_active(s.profile));
  EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling"));
}

TEST_F(cdst_profiling, search_modules_pause_during_a_phase) {
  profiling(true, 2);
  cdst::cd_solver s;
  load(s, workload());
  cdst::InternalState& in = *s.get_internal();
  rt_test::stdout_capture cap;
  // a running search, as announced by the search core
  in.mode_word |= cdst::SEARCH;
  in.start_profiling(profile_module::search);
  in.start_profiling(profile_module::unstable);
  in.probe(false);
  EXPECT_EQ(in.mode_word, uint32_t(cdst::SEARCH));
  EXPECT_TRUE(s.profile.modules.at(profile_module::search).active);
  EXPECT_TRUE(s.profile.modules.at(profile_module::unstable).active);
  EXPECT_FALSE(s.profile.modules.at(profile_module::simplify).active);
  EXPECT_GT(s.profile.get_value(profile_module::probe), 0.0);
  // while preprocessing the search modules stay as they are
  in.preprocessing = true;
  in.start_simplifier(profile_module::vivify, cdst::VIVIFY);
  EXPECT_EQ(in.mode_word, uint32_t(cdst::SEARCH | cdst::SIMPLIFY | cdst::VIVIFY));
  EXPECT_TRUE(s.profile.modules.at(profile_module::search).active);
  in.stop_simplifier(profile_module::vivify, cdst::VIVIFY);
  EXPECT_EQ(in.mode_word, uint32_t(cdst::SEARCH));
  EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling"));
}

TEST_F(cdst_profiling, checkers_run_inside_the_checking_module) {
  profiling(true, 2);
  for (bool lrat : {false, true}) {
    cdst::Options o;
    o.check_internal = o.check_proof = true;
    o.lrat_use = o.check_proof_lrat = lrat;
    rt_test::stdout_capture cap;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : cnf_oracle::pigeonhole(5).clauses) s.add_clause(c);
    ASSERT_EQ(s.solve(), 20);
    ASSERT_TRUE(s.get_internal()->checker);
    EXPECT_EQ(bool(s.get_internal()->lrat_checker), lrat);
    EXPECT_GT(s.profile.get_value(profile_module::checking), 0.0) << lrat;
    EXPECT_FALSE(s.profile.modules.at(profile_module::checking).active);
    EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling")) << lrat;
  }
}

TEST_F(cdst_profiling, off_times_nothing_and_still_keeps_the_mode_word) {
  profiling(false, 4);
  cdst::cd_solver s;
  load(s, workload());
  ASSERT_FALSE(s.profile.enabled);
  run_phases(*s.get_internal());
  for (const auto& [m, d] : s.profile.modules) EXPECT_EQ(d.value, 0.0) << d.name;
  EXPECT_EQ(s.get_internal()->mode_word, 0u);
  // a search core without a facade has no profiler at all
  cdst::InternalState bare;
  bare.start_simplifier(profile_module::ternary, cdst::TERNARY);
  EXPECT_EQ(bare.mode_word, uint32_t(cdst::SIMPLIFY | cdst::TERNARY));
  bare.stop_simplifier(profile_module::ternary, cdst::TERNARY);
  EXPECT_EQ(bare.mode_word, uint32_t(cdst::SEARCH));  // a new core stands in the search
}

// Vivification's own propagation is timed as propagation, and it drops the watches of clauses
// already marked garbage instead of only stepping over them. The implication chain is long
// enough to last well beyond the timer's microsecond.
TEST_F(cdst_profiling, vivification_propagates_inside_the_propagation_module) {
  profiling(true, 4);
  constexpr int n = 50000;
  cnf_oracle::Cnf cnf{n + 1, {}};
  for (int v = 1; v < n; v++) cnf.clauses.push_back({-v, v + 1});
  cnf.clauses.push_back({-1, n + 1});
  rt_test::stdout_capture cap;
  cdst::cd_solver s;
  load(s, cnf);
  cdst::InternalState& in = *s.get_internal();
  ASSERT_EQ(in.level(), 0);
  cdst::Clause* gone = nullptr;  // the binary clause of the first and the last variable
  for (cdst::Clause* c : in.clauses)
    if (std::abs(c->literals[0]) + std::abs(c->literals[1]) == n + 2) gone = c;
  ASSERT_NE(gone, nullptr);
  const int first = std::abs(gone->literals[0]) == 1 ? gone->literals[0] : gone->literals[1];
  in.mark_garbage(*gone);
  auto watched = [&] {
    for (const cdst::Watch& w : in.watches(first))
      if (w.clause == gone) return true;
    return false;
  };
  ASSERT_TRUE(watched());
  const double before = s.profile.get_value(profile_module::propagate);
  in.vivify_assume(-first);
  ASSERT_TRUE(in.vivify_propagate());
  EXPECT_GT(s.profile.get_value(profile_module::propagate), before);
  EXPECT_FALSE(s.profile.modules.at(profile_module::propagate).active);
  EXPECT_FALSE(watched());
  EXPECT_EQ(in.trail.size(), size_t(n));  // the chain, without the garbage clause's literal
  in.backtrack(0);
  EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling"));
}

// A real search at the highest level: every search-core module pairs its start and stop, also
// across mode switches, walks and the inprocessing phases nested in the loop.
TEST_F(cdst_profiling, search_core_modules_pair_up_in_a_full_search) {
  profiling(true, 7);
  const cnf_oracle::Cnf cnf = cnf_oracle::pigeonhole(7);
  rt_test::stdout_capture cap;
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  for (const auto& c : cnf.clauses) s.add_clause(c);
  ASSERT_EQ(s.solve(), 20);
  // shrinking (on by default) hands the levels it minimizes literal by literal to "minimize"
  for (profile_module m : {profile_module::solve, profile_module::search, profile_module::analyze,
                           profile_module::propagate, profile_module::decide, profile_module::bump,
                           profile_module::shrink, profile_module::minimize})
    EXPECT_GT(s.profile.get_value(m), 0.0) << cdst::profile_system::module_name(m);
  EXPECT_EQ(s.get_internal()->mode_word, 0u);
  EXPECT_FALSE(any_active(s.profile));
  EXPECT_FALSE(rt_test::contains(cap.lines(), "Such profiling"));
}

}  // namespace sat_cdst_profiling_test
