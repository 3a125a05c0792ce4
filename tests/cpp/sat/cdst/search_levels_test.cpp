// Propagation computes implied levels without reading binary clauses and stops the level scan
// early; with chronological backtracking the trail is out of order, so every implied literal
// must still sit exactly on the highest level among the other literals of its reason.
#include <gtest/gtest.h>

#include <random>

#include "common/cnf_oracle.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_search_levels_test {

namespace {

// Returns the number of implied literals checked; fails the test on a wrong level.
int64_t check_trail_levels(const cdst::InternalState& s) {
  int64_t checked = 0;
  for (int lit : s.trail) {
    const cdst::Var& v = s.vtab[size_t(cdst::InternalState::vidx(lit))];
    if (!v.level || !v.reason || v.reason == s.decision_reason || v.reason == s.external_reason) continue;
    int expected = 0;
    for (int other : *v.reason)
      if (other != lit) expected = std::max(expected, s.level_of(other));
    EXPECT_EQ(v.level, expected) << "literal " << lit;
    if (v.level != expected) return -1;
    checked++;
  }
  return checked;
}

TEST(CdstSearchLevels, ImpliedLevelsFollowReasonsUnderChronologicalBacktracking) {
  std::mt19937 gen(7);
  int64_t checked = 0, conflicts = 0;
  for (int round = 0; round < 10; round++) {
    // binary and long clauses so that both watch kinds propagate
    cnf_oracle::Cnf cnf = cnf_oracle::random_cnf(gen, 100, 400, 3, 4);
    cnf_oracle::Cnf bins = cnf_oracle::random_cnf(gen, 100, 30, 2, 2);
    cnf.clauses.insert(cnf.clauses.end(), bins.clauses.begin(), bins.clauses.end());
    cdst::Options o;
    o.chrono_always = round % 2 == 0;  // every backtrack keeps the trail out of order
    o.lucky = false;
    cdst::cd_solver solver(o);
    solver.init();
    solver.reserve_vars(cnf.num_vars);
    for (const auto& c : cnf.clauses) solver.add_clause(c);
    solver.limit("conflicts", 1);
    solver.solve();  // sets up the search state
    cdst::InternalState& s = *solver.get_internal();
    for (int step = 0; step < 3000 && !s.unsat; step++) {
      bool ok = s.propagate();
      int64_t n = check_trail_levels(s);
      ASSERT_GE(n, 0);
      checked += n;
      if (!ok) {
        conflicts++;
        s.analyze();
      } else if (s.satisfied()) {
        break;
      } else if (s.decide()) {
        break;
      }
    }
  }
  EXPECT_GT(conflicts, 100);
  EXPECT_GT(checked, 1000);
}

}  // namespace

}  // namespace sat_cdst_search_levels_test
