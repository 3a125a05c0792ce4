// The external layer seen from the facade: assignment checks and solution files, the flag copy
// of a problem copy, clause-id reservation and the checker's part of the statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../runtime/runtime_test_util.hpp"
#include "common/cnf_oracle.hpp"
#include "model/cnf_parser.hpp"
#include "sat/cdst/cd_solver.hpp"
#include "sat/cdst/cdst_param.hpp"
#include "sat/cdst/external.hpp"
#include "sat/cdst/internal.hpp"

namespace sat_cdst_frontend_external_test {

namespace {

using Clauses = std::vector<std::vector<int>>;

class cdst_frontend_external : public rt_test::root_fixture {
 protected:
  void SetUp() override {
    rt_test::root_fixture::SetUp();
    cdst::cdst_param::init_map(params());
  }
  rt_test::scratch_dir dir;
};

cdst::Options checking() {
  cdst::Options o;
  o.check_internal = true;
  return o;
}

// (1 -2) (2 3) (-1 -3) (-2 -3)
const Clauses c_four = {{1, -2}, {2, 3}, {-1, -3}, {-2, -3}};

TEST_F(cdst_frontend_external, check_assignment_refuses_falsifying_and_partial_assignments) {
  struct row {
    std::vector<int> value;  // by variable 1..3: 1 true, -1 false, 0 none
    bool all_clauses;
    bool ok;
    uint64_t count;
  };
  const row rows[] = {
      {{1, -1, -1}, false, false, 2},  // (2 3) falsified first
      {{1, 1, 1}, false, false, 3},    // third clause falsified
      {{-1, 1, 1}, false, false, 1},   // first clause falsified: stop there
      {{-1, 1, 1}, true, false, 4},    // the walk goes on over all clauses
      {{1, 0, -1}, false, false, 0},   // unassigned variable: no clause looked at
      {{-1, -1, 1}, false, true, 4},
      {{-1, -1, 1}, true, true, 4},
  };
  // no variable is declared before the first clause: its first literal must be recorded too
  cdst::cd_solver s(checking());
  ASSERT_TRUE(s.init());
  for (const auto& c : c_four) s.add_clause(c);
  const cdst::External& ext = *s.get_external();
  EXPECT_EQ(ext.original_literals, (std::vector<int>{1, -2, 0, 2, 3, 0, -1, -3, 0, -2, -3, 0}));
  for (const row& r : rows) {
    params().set_bool(cdst::opt::check_assign_all_cls, r.all_clauses);
    // the oracle agrees with the table
    if (r.ok) {
      std::vector<int8_t> v{0, int8_t(r.value[0]), int8_t(r.value[1]), int8_t(r.value[2])};
      ASSERT_TRUE(cnf_oracle::satisfies(c_four, v));
    }
    uint64_t count = 99;
    const bool ok = ext.check_assignment(
        [&r](int lit) {
          const int v = r.value[size_t(lit < 0 ? -lit : lit) - 1];
          return lit < 0 ? -v : v;
        },
        count);
    EXPECT_EQ(ok, r.ok) << r.value[0] << r.value[1] << r.value[2] << r.all_clauses;
    EXPECT_EQ(count, r.count) << r.value[0] << r.value[1] << r.value[2] << r.all_clauses;
  }
  // a literal and its negation both true
  uint64_t count = 99;
  EXPECT_FALSE(ext.check_assignment([](int) { return 1; }, count));
  EXPECT_EQ(count, 0u);
}

TEST_F(cdst_frontend_external, read_solution_checks_the_recorded_clauses) {
  struct row {
    const char* solution;
    bool check_internal;
    int expected;
  };
  // failed checks are errors, never claims of unsatisfiability; without recorded clauses the
  // solution cannot be checked at all
  const row rows[] = {
      {"s SATISFIABLE\nv -1 -2 3 0\n", true, 10},
      {"s SATISFIABLE\nv 1 1 -3 0\n", true, 101},
      {"s SATISFIABLE\nv 1 -2 -3 0\n", true, 101},
      {"s SATISFIABLE\nv -1 -2 3 0\n", false, 101},
      {"s SATISFIABLE\nv 1 -2 -3 0\n", false, 101},  // unchecked, this wrong solution would pass
  };
  for (const row& r : rows) {
    const std::string path = dir / "s.sol";
    {
      std::ofstream out(path);
      out << r.solution;
    }
    cdst::Options o;
    o.check_internal = r.check_internal;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    s.input = std::make_shared<zr::sat::cnf_parser>();
    s.input->create_cnf_storage();
    for (const auto& c : c_four) s.add_clause(c);
    EXPECT_EQ(s.read_solution(path), r.expected) << r.solution << r.check_internal;
  }
}

// Every combination of the check switches keeps a correct answer: a check that has nothing to
// look at (no assumptions, no constraint, a switch off) passes; the answers come from
// enumeration over the clauses, the assumptions as units and the constraint as a clause.
TEST_F(cdst_frontend_external, every_combination_of_check_switches_keeps_correct_answers) {
  const Clauses all_four = {{1, 2}, {-1, 2}, {1, -2}, {-1, -2}};  // unsatisfiable
  struct input {
    const Clauses* clauses;
    std::vector<int> assumptions, constraint;
  };
  const input inputs[] = {
      {&c_four, {}, {}},        {&all_four, {}, {}},      {&c_four, {1}, {}},      {&c_four, {1, 3}, {}},
      {&c_four, {}, {1, 3}},    {&c_four, {}, {2}},       {&c_four, {-1}, {2}},     {&c_four, {2}, {3}},
  };
  for (const input& in : inputs) {
    Clauses with = *in.clauses;
    for (int a : in.assumptions) with.push_back({a});
    if (!in.constraint.empty()) with.push_back(in.constraint);
    const int expected = cnf_oracle::brute_force_sat(3, with) ? 10 : 20;
    for (unsigned bits = 0; bits < 32; ++bits) {
      cdst::Options o;
      o.check_internal = bits & 1;
      o.check_witness = bits & 2;
      o.check_failed = bits & 4;
      o.check_assumptions = bits & 8;
      o.check_constraint = bits & 16;
      cdst::cd_solver s(o);
      ASSERT_TRUE(s.init());
      for (const auto& c : *in.clauses) s.add_clause(c);
      for (int a : in.assumptions) s.assume(a);
      for (int c : in.constraint) s.constrain(c);
      if (!in.constraint.empty()) s.constrain(0);
      EXPECT_EQ(s.solve(), expected) << "clauses " << in.clauses->size() << ", assumptions " << in.assumptions.size()
                                     << ", constraint " << in.constraint.size() << ", switches " << bits;
    }
  }
}

TEST_F(cdst_frontend_external, copy_flags_carries_candidate_marks_of_active_variables) {
  cdst::cd_solver a;
  ASSERT_TRUE(a.init());
  a.add_clause(std::vector<int>{3, 4});  // 3 and 4 get the smaller internal indexes in a
  for (const auto& c : c_four) a.add_clause(c);
  cdst::cd_solver b;
  ASSERT_TRUE(b.init());
  ASSERT_TRUE(a.copy(b));
  cdst::InternalState& ai = *a.get_internal();
  cdst::InternalState& bi = *b.get_internal();
  auto af = [&](int v) -> cdst::Flags& { return ai.flags(a.get_external()->internal_literal(v)); };
  auto bf = [&](int v) -> cdst::Flags& { return bi.flags(b.get_external()->internal_literal(v)); };
  // distinct patterns per variable in a, the opposite in b
  for (int v = 1; v <= 4; v++) {
    af(v).elim = v & 1;
    af(v).subsume = v & 2;
    af(v).ternary = v == 4;
    af(v).block = uint8_t(v & 3);
    bf(v).elim = !af(v).elim;
    bf(v).subsume = !af(v).subsume;
    bf(v).ternary = !af(v).ternary;
    bf(v).block = uint8_t(3 - af(v).block);
    bf(v).keep = true;  // not a candidate mark: stays
  }
  b.add_clause(std::vector<int>{4});  // 4 no longer active in b: left alone
  const cdst::Flags before4 = bf(4);
  a.get_external()->copy_flags(*b.get_external());
  for (int v = 1; v <= 3; v++) {
    EXPECT_EQ(bf(v).elim, af(v).elim) << v;
    EXPECT_EQ(bf(v).subsume, af(v).subsume) << v;
    EXPECT_EQ(bf(v).ternary, af(v).ternary) << v;
    EXPECT_EQ(bf(v).block, af(v).block) << v;
    EXPECT_TRUE(bf(v).keep) << v;
  }
  EXPECT_FALSE(bf(4).active());
  EXPECT_EQ(bf(4).elim, before4.elim);
  EXPECT_EQ(bf(4).block, before4.block);
  // the copy is the same problem
  EXPECT_EQ(a.solve(), 10);
  EXPECT_EQ(b.solve(), 10);
}

// Declared variables map in order onto new internal variables, also after the search core has
// grown on its own; without a propagator an observed variable is neither observed nor frozen.
TEST_F(cdst_frontend_external, declared_variables_map_in_order) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  const cdst::External& ext = *s.get_external();
  cdst::InternalState& in = *s.get_internal();
  EXPECT_TRUE(s.reserve_vars(5));
  EXPECT_EQ(ext.to_internal, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(in.max_var, 5);
  in.init_vars(9);
  EXPECT_TRUE(s.reserve_vars(7));
  EXPECT_EQ(ext.to_internal[6], 10);
  EXPECT_EQ(ext.to_internal[7], 11);
  EXPECT_EQ(in.i2e[10], 6);
  EXPECT_EQ(in.i2e[11], 7);
  s.add_observed_var(1);
  EXPECT_FALSE(s.frozen(1));
  EXPECT_FALSE(s.observed(1));
}

TEST_F(cdst_frontend_external, reserve_clauses_sets_the_id_range) {
  cdst::cd_solver s;
  ASSERT_TRUE(s.init());
  // the count is taken as an unsigned 32-bit value
  EXPECT_TRUE(s.reserve_clauses(-1));
  EXPECT_EQ(s.get_internal()->reserved_ids, UINT32_MAX);
  EXPECT_TRUE(s.reserve_clauses(int64_t(UINT32_MAX) + 3));
  EXPECT_EQ(s.get_internal()->reserved_ids, 2u);
  EXPECT_TRUE(s.reserve_clauses(int64_t(c_four.size())));
  EXPECT_EQ(s.get_internal()->reserved_ids, 4u);
  EXPECT_EQ(s.get_internal()->clause_id_counter, 4u);
  for (const auto& c : c_four) s.add_clause(c);
  for (const cdst::Clause* c : s.get_internal()->clauses) EXPECT_LE(c->id, 4u);
}

TEST_F(cdst_frontend_external, statistics_end_with_the_checker_section) {
  log().set_console_output_level(zr::logs::level_type::info);
  for (bool checked : {false, true}) {
    cdst::Options o;
    o.verbose_level = 1;
    o.check_internal = o.check_proof = checked;
    rt_test::stdout_capture cap;
    cdst::cd_solver s(o);
    ASSERT_TRUE(s.init());
    for (const auto& c : cnf_oracle::pigeonhole(3).clauses) s.add_clause(c);
    ASSERT_EQ(s.solve(), 20);
    s.statistics();
    const auto lines = cap.lines();
    EXPECT_TRUE(rt_test::contains(lines, "[SECTION = statistics]"));
    EXPECT_EQ(rt_test::contains(lines, "[SECTION = checker statistics]"), checked);
    EXPECT_EQ(rt_test::contains(lines, "derived:"), checked);
  }
}

}  // namespace

}  // namespace sat_cdst_frontend_external_test
