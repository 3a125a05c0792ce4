// Log texts and the debug dump on a fixture solver state: golden lines for literals, clauses,
// watches, literal lists and each dump section.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "sat/ksat/ksat_harness.hpp"

namespace sat_ksat_logging_test {

namespace {

using kis::extension_t;

using ksat_test::Lines;

// External 1..8 (7 unused) are internal literals 0/1 (x1), 2/3 (x2), ... 12/13 (x8). The unit
// -3 is fixed at the root; x1 is decided at level 1 and x4 follows by (-1 4); -5 is decided at
// level 2 and -2 follows by the clause (-4 5 -2); x6 and x8 stay open.
std::unique_ptr<kis::ksat_solver> fixture() {
  cnf_oracle::Cnf cnf;
  cnf.num_vars = 8;
  cnf.clauses = {{1, 2, 3}, {-1, 4}, {-4, 5, -2}, {-3}, {1, 6, 2, 8}};
  auto s = ksat_test::load(cnf, {});
  s->doveru_internal_assume(0);
  EXPECT_EQ(s->doveru_search_propagate(), nullptr);
  s->doveru_internal_assume(9);
  EXPECT_EQ(s->doveru_search_propagate(), nullptr);
  s->log_level = 2;
  return s;
}

TEST(KsatLogging, LiteralsAndClauses) {
  auto s = fixture();
  EXPECT_STREQ(s->lit_to_string(3), "3(-2)=1@2");
  EXPECT_STREQ(s->lit_to_string(10), "10(6)");  // open: no value, no level
  EXPECT_STREQ(s->var_to_string(1), "{ var<1> = lit<2(2)=-1@2> }");
  s->renumbering = true;
  EXPECT_STREQ(s->lit_to_string(3), "3");
  s->renumbering = false;
  EXPECT_STREQ(s->ref_to_log_string(0, "msg"), "{2} msg: irr <size=3> clause[index=0]: 0(1)=1@1, 2(2)=-1@2, 4(3)=-1@0");
  // clauses take whole 16-byte words: 2 for three literals, 3 for four
  EXPECT_STREQ(s->ref_to_log_string(4, "msg"),
               "{2} msg: irr <size=4> clause[index=4]: 0(1)=1@1, 10(6), 2(2)=-1@2, 12(8)");
  kis::clause* c = s->ref_clause(2);
  c->set(kis::redundant_flag);
  c->set(kis::reason_flag);
  c->glue = 2;
  std::vector<unsigned> counts(16, 0);
  counts[8] = 4;
  EXPECT_STREQ(s->counted_clause_to_log_string(c, counts.data(), "msg"),
               "{2} msg: redundant glue <2> <size=3> reason clause[index=2] 4 * 8(5)=-1@2, 0 * 3(-2)=1@2, 0 * 7(-4)=-1@1");
  EXPECT_STREQ(s->binary_to_log_string(1, 6, "msg"), "{2} msg: binary clause { 1(-1)=-1@1, 6(4)=1@1 }");
  EXPECT_STREQ(s->unary_to_log_string(5, "msg"), "{2} msg: unary clause {5(-3)=1@0 }");
  // The conflict record of a falsified binary clause, and its copy, print as such.
  kis::clause* conflict = s->conflict_ptr();
  EXPECT_EQ(s->clause_to_string(*conflict), "static irredundant binary conflict clause");
  // Lists: empty, one literal, a set, a resolvent, a parity gate, a partition.
  EXPECT_STREQ(s->lits_to_log_string(0, nullptr, "msg"), "{2} msg:  <size=0> clause:(lits=empty)");
  const unsigned one[] = {6};
  EXPECT_STREQ(s->lits_to_log_string(1, one, "msg"), "{2} msg:  <size=1> clause: 6(4)=1@1");
  const unsigned set[] = {0, 10};
  EXPECT_STREQ(s->litset_to_log_string(2, set, "msg"), "{2} msg:  <size=2> literal set { 0(1)=1@1, 10(6) }");
  s->resolvent = {10, 12};
  EXPECT_STREQ(s->resolvent_to_log_string("msg"), "{2} msg:  <size=2> resolvent 10(6), 12(8)");
  EXPECT_STREQ(s->xor_to_log_string(12, 2, set, "msg"), "{2} msg:  <size=2> XOR gate: 12(8) =  0(1)=1@1 ^ 10(6)");
  const unsigned part[] = {0, 10, kis::INVALID_LIT, 12, kis::INVALID_LIT};
  EXPECT_STREQ(s->litpart_to_log_string(5, part, "msg"),
               "{2} msg: <3> literals <2> classes literal partition [  0(1)=1@1 10(6) | 12(8) ]");
  const int ints[] = {-3, 7};
  EXPECT_STREQ(s->ints_to_log_string(2, ints, "msg"), "{2} msg: <size=2> external literals clause: { -3 7 }");
  EXPECT_STREQ(s->unsigneds_to_log_string(2, set, "msg"), "{2} msg: <size=2> clause: { 0 10 }");
  EXPECT_STREQ(s->checker_unsigneds_to_log_string("msg"), "{2} msg: <size=0> clause: { }");
  // The guarded texts are empty at log level 0; the others are not.
  s->log_level = 0;
  EXPECT_STREQ(s->litset_to_log_string(2, set, "msg"), "");
  EXPECT_STREQ(s->litpart_to_log_string(5, part, "msg"), "");
  EXPECT_STREQ(s->lits_to_log_string(1, one, "msg"), "{2} msg:  <size=1> clause: 6");
  // A text beyond a ring slot is cut at 2042 characters.
  s->log_level = 1;
  const std::vector<unsigned> many(800, 12);
  EXPECT_EQ(std::string(s->lits_to_log_string(many.size(), many.data(), "msg")).size(), 2042u);
}

TEST(KsatLogging, WatchesAndFailedReferences) {
  auto s = fixture();
  // The watches of x1: the large clauses 0 and 4 (blocking literal, reference), then none binary.
  const kis::watch_block& b = s->watches[0];
  ASSERT_GE(b.size, 2u);
  const kis::watch_unit* w = s->vectors.data() + b.begin;
  EXPECT_STREQ(s->watch_to_log_string(0, w, "msg"),
               "{2} msg: irr <size=3> clause[index=0] 0(1)=1@1, 2(2)=-1@2, 4(3)=-1@0");
  const kis::watch_unit binary = kis::binary_watch(6, true);
  EXPECT_STREQ(s->watch_to_log_string(1, &binary, "msg"), "{2} msg: binary clause { 1(-1)=-1@1, 6(4)=1@1 }");
  Lines lines;
  const kis::watch_unit broken[] = {kis::value_unit(2), kis::value_unit(kis::INVALID_REF)};
  EXPECT_STREQ(s->watch_to_log_string(0, broken, "msg"), "{2} msg: (clause=empty)");
  EXPECT_STREQ(s->ref_to_log_string(kis::INVALID_REF, "msg"), "");
  EXPECT_STREQ(s->ref_to_log_string(4000, "msg"), "");
  EXPECT_STREQ(s->clause_to_log_string(nullptr, "msg"), "");
  const std::vector<std::string> expected = {
      "3 doveru_dereference_clause: Invalid reference in dereference clause - const ref = <-1>",
      "3 doveru_dereference_clause: Invalid reference in dereference clause - const ref = <-1>",
      "3 clause_to_log_string: {2} Invalid clause! Message: msg",
      "3 doveru_unchecked_dereference_clause_const: Clause const reference (4000) >= arena size [" +
          std::to_string(s->arena.size()) + "]. (returned null)",
      "3 clause_to_log_string: {2} Invalid clause! Message: msg",
      "3 clause_to_log_string: {2} Invalid clause! Message: msg",
  };
  EXPECT_EQ(lines.lines, expected);
}

// Records whose place log readers search for carry their fixed function name and source line.
TEST(KsatLogging, RecordsCarryTheirFixedPlaces) {
  auto s = fixture();
  Lines lines;
  s->doveru_reserve(0xFFFFFFFFu);
  s->get_ksat_value(0);
  s->log_level = 1;
  s->doveru_print_statistics();
  s->print_section("result");
  static_cast<const kis::ksat_solver&>(*s).doveru_dereference_clause(kis::INVALID_REF);
  s->watch_store_get(s->vectors.size());
  s->ksat_phase("probe", kis::st::conflicts, "text");
  s->doveru_add(INT32_MIN);
  struct row {
    const char* text;
    const char* place;
  };
  const row rows[] = {
      {"Negative maximum variable argument = <-1>", "doveru_reserve(253)"},
      {"Invalid literal <0> (zeror or INT_MIN)", "doveru_require_valid_external_internal(61)"},
      {"Number of variables = 7 (size = ", "doveru_print_statistics(317)"},
      {"[section = result]", "print_section(33)"},
      {"Invalid reference in dereference clause - const ref = <-1>", "doveru_dereference_clause(322)"},
      {"of stack_data into watch_store. (stack_data size = ", "get(56)"},
      {"phase [     probe_", "ksat_phase(50)"},
      {"Invalid literal <-2147483648> (zeror or INT_MIN)", "doveru_require_valid_external_internal(61)"},
  };
  for (const row& r : rows) EXPECT_EQ(lines.place_of(r.text), r.place) << r.text;
}

TEST(KsatLogging, Extensions) {
  auto s = fixture();
  s->extension_stack = {extension_t::make(5, true), extension_t::make(3, false), extension_t::make(-2, false),
                        extension_t::make(-7, true)};
  EXPECT_STREQ(s->extensions_to_log_string(3, s->extension_stack.data() + 1, "msg"), "{2} msg: { extend[1] 3 : -2 -7 }");
  EXPECT_STREQ(s->extensions_to_log_string(1, s->extension_stack.data() + 3, "msg"), "{2} msg: { extend[3] -7 }");
  Lines lines;
  EXPECT_STREQ(s->extensions_to_log_string(0, nullptr, "msg"), "");
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0], "4 extensions_to_log_string: {2} msg: <extensions> is empty.");
  lines.clear();
  s->dump_extend();
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"7 dump_extend: extend[0] 5 : 3 -2", "7 dump_extend: extend[3] -7"}));
}

TEST(KsatDump, Sections) {
  auto s = fixture();
  s->trail.push_back(5);  // the root unit -3, shown inside level 2: out of order
  Lines lines;
  s->dump_trail();
  s->dump_values();
  s->dump_binaries();
  s->dump_import();
  s->renumbering = true;
  s->dump_map();
  const std::vector<std::string> expected = {
      "7 dump_trail: frame[0] has no assignments. ",
      "7 dump_trail: frame[1] has <2> assignments. block[1] = trail[0..1]",
      "7 dump_trail:      trail[0] 0(1)@1=1 DECISION. ",
      "7 dump_trail:      trail[1] 6(4)@1=1 binary clause { 6(4)@1=1 1(-1)@1=-1 }",
      "7 dump_trail: frame[2] has <3> assignments. block[2] = trail[2..4]",
      "7 dump_trail:      trail[2] 9(-5)@2=1 DECISION. ",
      "7 dump_trail:      trail[3] 3(-2)@2=1 irr <size=3> clause[index=2] 8(5)@2=-1 3(-2)@2=1 7(-4)@1=-1",
      "7 dump_trail:      trail[4] 5(-3)@0=1 out-of-order UNIT. ",
      "7 dump_values:      val[0] = 1 ",
      "7 dump_values:      val[2] = -1 ",
      "7 dump_values:      val[4] = -1 ",
      "7 dump_values:      val[6] = 1 ",
      "7 dump_values:      val[8] = -1 ",
      "7 dump_values:      val[10] = unassigned. ",
      "7 dump_values:      val[12] = unassigned. ",
      "7 dump_binaries: irredundant binary clause { 1(-1)@1=-1 6(4)@1=1 }, ",
      "7 dump_import:      import[1] = 0 ",
      "7 dump_import:      import[2] = 2 ",
      "7 dump_import:      import[3] = 4 ",
      "7 dump_import:      import[4] = 6 ",
      "7 dump_import:      import[5] = 8 ",
      "7 dump_import:      import[6] = 10 ",
      "7 dump_import:      import[7] = undefined",
      "7 dump_import:      import[8] = 12 ",
      "7 dump_map:      map[0] -> 1 -> 0",
      "7 dump_map:      map[2] -> 2 -> 2",
      "7 dump_map:      map[4] -> 3 -> 4 #",
      "7 dump_map:      map[6] -> 4 -> 6",
      "7 dump_map:      map[8] -> 5 -> 8",
      "7 dump_map:      map[10] -> 6 -> 10",
      "7 dump_map:      map[12] -> 8 -> 12",
  };
  EXPECT_EQ(lines.lines, expected);
  lines.clear();
  s->dump_vectors();
  ASSERT_EQ(lines.lines.size(), 1u);
  const std::string& v = lines.lines[0];
  EXPECT_EQ(v.rfind("7 dump_vectors: vectors.size = " + std::to_string(s->vectors.size()) + ", vectors.capacity = ", 0),
            0u)
      << v;
  EXPECT_NE(v.find(", vectors.usable = " + std::to_string(s->usable) + " ~ 2 (---v) 0 (---v)"), std::string::npos) << v;
  EXPECT_NE(v.find(" 6 (b--v) "), std::string::npos) << v;
  // a unit is free when its value is all ones or its valid bit is clear, whatever else it holds
  s->vectors.push_back(kis::watch_unit{5, 0});
  s->vectors.push_back(kis::watch_unit{0xFFFFFFFFu, kis::W_VALID});
  lines.clear();
  s->dump_vectors();
  ASSERT_EQ(lines.lines.size(), 1u);
  EXPECT_EQ(lines.lines[0].substr(lines.lines[0].size() - 4), " ~ ~") << lines.lines[0];
  EXPECT_STREQ(s->dump_binary(1, 6), "binary clause { 1(-1)@1=-1 6(4)@1=1 }");
  EXPECT_STREQ(s->dump_ref(0).c_str(), "irr <size=3> clause[index=0] 0(1)@1=1 2(2)@2=-1 4(3)@0=-1");
}

// The whole dump writes only in debug mode and only when debug lines of the solver are taken.
TEST(KsatDump, WritesOnlyWhenWanted) {
  auto s = fixture();
  {
    Lines lines;
    s->dump_all();  // debug mode off
    EXPECT_TRUE(lines.lines.empty());
  }
  auto root = std::make_unique<zr::global_root>(nullptr);
  ASSERT_TRUE(root->init());
  s->debug_mode = true;
  {
    Lines lines;
    root->log_manager()->set_console_output_level(zr::logs::level_type::info);
    s->dump_all();
    EXPECT_TRUE(lines.lines.empty());
  }
  root->log_manager()->set_console_output_level(zr::logs::level_type::debug);
  Lines lines;
  s->dump_all();
  ASSERT_GT(lines.lines.size(), 3u);
  EXPECT_NE(lines.lines[0].find("[section = dump]"), std::string::npos) << lines.lines[0];
  // x7 is never imported; x3, fixed at the root, is no longer active.
  EXPECT_EQ(lines.lines[1], "7 dump_all: vars = 7, size = " + std::to_string(s->var_capacity) +
                                ", level = 2, active = 6, assigned = 5, unassigned = 2 ");
  EXPECT_EQ(lines.lines[2], "7 dump_import:      import[1] = 0 ");
}

}  // namespace

}  // namespace sat_ksat_logging_test
