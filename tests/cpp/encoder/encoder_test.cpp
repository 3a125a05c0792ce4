// The encoder facade: numbering and mapping, reported errors, determinism over thread
// counts, result building and the witness operations.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <set>

#include "encoder/main_analyzer.hpp"
#include "encoder/metrics_store.hpp"
#include "common/test_files.hpp"
#include "encoder_test_util.hpp"
#include "framework/global_root.hpp"
#include "framework/test_support.hpp"
#include "runtime/i_log_manager.hpp"

namespace {

using zr::zr_vector;

TEST(encoder, numbering_and_mapping_keys) {
  encoder_env env;
  auto e = env.encoder();
  EXPECT_EQ(e->get_business_var_count(), 1u);
  const auto& map = e->get_var_mapping()->get_var_map();
  EXPECT_EQ(map.at("dummy_var[0]"), 0u);
  e->create_variables("x", {2, 3});
  EXPECT_EQ(e->get_business_var_count(), 7u);
  EXPECT_EQ(map.at("x[0,0]"), 1u);
  EXPECT_EQ(map.at("x[0,2]"), 3u);
  EXPECT_EQ(map.at("x[1,0]"), 4u);
  EXPECT_EQ(map.at("x[1,2]"), 6u);
  e->create_variables("x", {5});                                  // duplicate name
  e->create_variables("z", {3, 0});                               // a zero dimension
  e->create_variables("", {2});                                   // no name
  EXPECT_EQ(e->get_business_var_count(), 7u);
  e->create_variables("w", {2, 1, 1, 1, 1, 1, 1, 1, 1, 4});       // ten entries: one item
  e->create_variables("v", {-3, 2});                              // a negative entry counts as 1
  EXPECT_EQ(e->get_business_var_count(), 10u);
  EXPECT_EQ(map.at("w[0]"), 7u);
  EXPECT_EQ(map.at("v[0,1]"), 9u);
  e->create_variables("u", {2, 1, 3});                            // a 1 between larger dimensions
  EXPECT_EQ(map.at("u[1,0,2]"), 15u);
}

TEST(encoder, huge_declarations_are_refused) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("x", {100000, 100000});
  e->create_variables("y", {65536, 65536});
  EXPECT_EQ(e->get_business_var_count(), 1u);
}

// Of the declarations that declare nothing, the duplicate name is logged as a warning and the
// refused size as an error; the others say nothing. Before init_encoder nothing is declared.
TEST(encoder, declarations_that_declare_nothing) {
  struct declaration {
    const char* name;
    std::vector<int> dims;
    const char* line;  // empty: nothing is logged
  };
  const std::vector<declaration> table{
      {"y", {100000, 100000, 100000}, "{ERROR}|[encd] Variable <y> has too many items"},
      {"x", {4}, "{WARNG}|[encd] Variable name <x> already exists! No new variable will be added."},
      {"y", {0}, ""},
      {"y", {3, 0, 2}, ""},
      {"x", {3, 0}, ""},
      {"y", {}, ""},
      {"", {2}, ""},
  };
  for (const auto& d : table) {
    SCOPED_TRACE(std::string(d.name) + " " + std::to_string(d.dims.size()));
    encoder_env env(params{{"log_console_enable", "true"}});
    auto e = env.encoder();
    e->create_variables("x", {2});
    log_capture cap;
    e->create_variables(d.name, zr::zr_vector<int>(d.dims));
    const std::string out = cap.take();
    EXPECT_EQ(e->get_business_var_count(), 3u);
    if (*d.line != 0) EXPECT_TRUE(has(out, d.line)) << out;
    else EXPECT_FALSE(has(out, "[encd]")) << out;
  }
  encoder_env env(params{{"log_console_enable", "true"}});
  zr::enc::formula_encoder none;
  log_capture cap;
  none.create_variables("x", {2});
  EXPECT_FALSE(has(cap.take(), "[encd]"));
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

TEST(encoder, nesting_beyond_the_limit_is_a_reported_failure) {
  const int limit = static_cast<int>(zr::enc::c_max_text_nesting);
  // (text at the limit, the same shape one level deeper); x[...] is one level itself.
  const std::vector<std::pair<std::string, std::string>> table{
      {repeat("(", limit - 1) + "x[0]" + repeat(")", limit - 1), repeat("(", limit) + "x[0]" + repeat(")", limit)},
      {"(" + repeat("~", limit - 2) + "x[0])", "(" + repeat("~", limit - 1) + "x[0])"},
      {repeat("bx.and_s(", limit - 1) + "x[0]" + repeat(")", limit - 1),
       repeat("bx.and_s(", limit) + "x[0]" + repeat(")", limit)},
      {repeat("~(", (limit - 1) / 2) + "x[0]" + repeat(")", (limit - 1) / 2),
       repeat("~(", limit / 2) + "x[0]" + repeat(")", limit / 2)},
      {"(" + repeat("-", limit - 2) + "x[0] < 2)", "(" + repeat("-", limit - 1) + "x[0] < 2)"},
      {"(x[0] " + repeat("** 1 ", limit - 1) + "< 2)", "(x[0] " + repeat("** 1 ", limit) + "< 2)"},
      {"bx.or_s([x[0] " + repeat("for i in range(1) ", limit - 3) + "])",
       "bx.or_s([x[0] " + repeat("for i in range(1) ", limit - 2) + "])"},
  };
  for (const auto& [within, beyond] : table) {
    SCOPED_TRACE(beyond.substr(0, 40));
    encoder_env env;
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint(within, "");
    EXPECT_TRUE(e->generate_cnf()) << (e->get_failures().empty() ? "" : e->get_failures()[0]);
    e->add_constraint("bx.or_s([x[0], x[1]])", "");
    e->add_constraint(beyond, "");
    EXPECT_FALSE(e->generate_cnf());
    ASSERT_EQ(e->get_failures().size(), 1u);
    EXPECT_NE(e->get_failures()[0].find("nests deeper than"), std::string::npos) << e->get_failures()[0];
  }
}

TEST(encoder, a_long_flat_sum_is_read_without_deep_recursion) {
  // The parse tree of a flat sum is as deep as the sum is long.
  encoder_env env;
  auto e = env.encoder();
  const int n = 200000;
  e->create_variables("x", {n});
  std::string sum = "(x[0]";
  for (int k = 1; k < n; ++k) sum += " + x[" + std::to_string(k) + "]";
  e->add_constraint(sum + " > 0)", "");
  ASSERT_TRUE(e->generate_cnf()) << (e->get_failures().empty() ? "" : e->get_failures()[0]);
  EXPECT_GT(e->get_cnf_storage()->get_received_clause_count(), 0u);
}

struct failing_case {
  const char* expression;
  const char* foralls;
  const char* message;
};

TEST(encoder, faulty_constraints_are_reported) {
  const std::vector<failing_case> table{
      {"(x[0] + x[1] < y)", "", "unknown index name 'y'"},
      // A number beyond 32 bits is refused under the name of what it is to the constraint.
      {"(x[0] < 99999999999)", "", "the bound 99999999999 does not fit 32 bits"},
      {"(99999999999 * x[0] + x[1] > 0)", "", "the coefficient 99999999999 does not fit 32 bits"},
      {"FormulaPB(-99999999999 * x[0].to_pb(), pb.Comparator_type.GEQ, 0)", "",
       "the coefficient -99999999999 does not fit 32 bits"},
      {"FormulaPB(x[0].to_pb() + x[1].to_pb(), pb.Comparator_type.GEQ, 99999999999)", "",
       "the bound 99999999999 does not fit 32 bits"},
      {"x[99999999999]", "", "the index 99999999999 does not fit 32 bits"},
      {"bx.or_s([x[i] for i in range(99999999999)])", "", "the range bound 99999999999 does not fit 32 bits"},
      {"x[4 / 0]", "", "division by zero"},
      {"bx.or_s([x[i] for i in range(-1, 2)])", "", "negative range value"},
      // A generator's list is read as integer arithmetic: -1 is minus one, not the digits 1, a
      // literal beyond 32 bits is not 0, and an item that is no integer is not skipped.
      {"bx.or_s([x[i] for i in [-1, 2]])", "", "negative range value"},
      {"bx.or_s([x[i] for i in [99999999999, 1]])", "", "the range value 99999999999 does not fit 32 bits"},
      {"bx.or_s([x[i] for i in [1, 2.5]])", "", "not an integer expression: 2.5"},
      {"x[i]", "Foralls: {i: [2, -1]}", "negative range value"},
      {"x[0 - 1]", "", "element out of range: x[-1]"},
      {"x[3]", "", "element out of range: x[3]"},
      {"bx.or_s([x[i + 1], x[0]])", "Foralls: {i: range(3)}", "element out of range: x[3] at i=2"},
      // Compiled per combination: the element that does not exist is found when its text is read
      // back; the clause without it would be a constraint not written.
      {"bx.or_s([x[i * j], x[0]])", "Foralls: {i: range(3), j: range(3)}",
       "Generating constraint iteration (IS_VAR): invalid index for var: x(4) at i=2, j=2"},
      {"x[0, 1]", "", "element out of range"},
      {"(x[0] * x[1] < 2)", "", "non-linear product"},
      // Only the one operand of a Boolean function gives its list's elements.
      {"bx.or_s([x[0], x[1]], x[2])", "", "not a Boolean formula: [x[0], x[1]]"},
      {"bx.or_s([[x[0], x[1]], x[2]])", "", "not a Boolean formula: [x[0], x[1]]"},
      {"(x[0] / 2 < 2)", "", "division of a variable"},
      {"foo(x[0])", "", "foo(x[0])"},
      {"(foo(x[0]) + x[1] > 0)", "", "foo(x[0])"},
      {"FormulaPB(foo(x[0]) + x[1], pb.Comparator_type.LEQ, 0)", "", "foo(x[0])"},
      {"bx.or_s([~foo(x[0]), x[1]])", "", "foo(x[0])"},
      {"FormulaPB(Sum(foo(x[i]), i=range(2)), pb.Comparator_type.LEQ, 0)", "", "foo(x[i])"},
      {"bx.or_s([z[0]])", "", "'z' is not a declared variable array"},
      {"bx.nand_s([x[0]])", "", "unknown Boolean function bx.nand_s"},
      {"bx.or_s([x[0] x[1]])", "", "syntax error"},
      {"", "", "no constraint expression"},
      {"'only a comment'", "", "no constraint expression"},
      {"bx.or_s([x[0] & x[1]])", "", "& and |"},
      {"(x[0] | x[1])", "", "& and | are not supported"},
      // A statement is a constraint when its head (after one ~) is an atom.
      {"x[0] | x[1]", "", "no constraint expression"},
      {"~x[0] & x[1] | x[2]", "", "no constraint expression"},
      {"~~x[0]", "", "no constraint expression"},
      {"x[0] + x[1] == 1", "", "no constraint expression"},
      {"Foralls: {i: range(2)}", "", "no constraint expression"},
      {"bx.or_s([x[0] % x[1]])", "", "unsupported operator '%'"},
      {"bx.or_s([x[0] and x[1]])", "", "'not', 'and' and 'or' are not supported"},
      {"bx.impl_s(x[0], x[1], x[2])", "", "bx.impl_s takes two operands"},
      {"bx.ite_s([x[0], x[1]])", "", "bx.ite_s takes three operands"},
      {"(x[0] < x[1] < 1)", "", "yields no formula"},
      {"(x[0] != 1)", "", "yields no formula"},
      // A comparison is ==, < or >; <= and >= are written with FormulaPB.
      {"(x[0] + x[1] <= 1)", "", "yields no formula"},
      {"bx.or_s([x[0], (x[1] >= 1)])", "", "yields no formula"},
      {"bx.or_s([x[i] for i in range(0, 3, 1)])", "", "range with a step"},
      {"bx.or_s([x[i] for i in range(3) if i > 0])", "", "generator filters"},
      {"bx.or_s([x[i] for i in y])", "", "a generator iterates over range(...) or a list"},
      {"bx.or_s([x[i] for i in range])", "", "a generator iterates over range(...) or a list"},
      {"bx.or_s([x[i] for i in range()])", "", "range needs a bound"},
      {"FormulaPB(Sum(x[i], i=[0, 1]), pb.Comparator_type.GEQ, 1)", "", "a keyword range is written name=range(...)"},
      {"FormulaPB(Sum(x[i], i=range(0, 3, 1)), pb.Comparator_type.GEQ, 1)", "", "a keyword range is written"},
      {"bx.or_s([x[i] for i in [0, x[1]]])", "", "x[1]"},
      {"FormulaPB(x[0], pb.LEQ)", "", "yields no formula"},
      {"FormulaPB(x[0], pb.leq, 1)", "", "yields no formula"},
      {"FormulaPB(x[0] + x[1], None, None).to_maxsat(manager, True)", "", "can only be a target"},
      {"x[i]", "Foralls: {i: range(n)}", "a Foralls bound must be a number"},
      // Only the annotated form carries ranges: the plain assignment leaves the index unbound.
      {"~x[i]", "Foralls = {i: [1, 2]}", "unknown index name 'i'"},
      {"x[i + j]", "Foralls: {i: range(100000), j: range(100000), k: range(100)}", "index combinations"},
      // A generator's index is unknown after it, as in Python: its last value would make x[j] read x[1].
      {"bx.or_s([bx.and_s([x[j] for j in range(2)]), x[j]])", "", "unknown index name 'j'"},
      // Python reads an indented line as an indentation error; the read stops there.
      {"x[i]", "    Foralls: {i: range(2)}", "cannot be read past line 2"},
      // A constant is no Boolean function: 0 would be dropped, though it is false.
      {"0", "", "not a constraint: 0"},
      // x[0][1] is no element of a two-dimensional x; read as x[0] it would be x[0, 0].
      {"x[0][1]", "", "unsupported use of the variable array 'x'"},
      // Sums wrap in 32 bits no more: the bound 2147483647 + 1 would read as -2147483648, always met.
      {"(x[0] + x[1] > 2147483647 + 1)", "", "does not fit 32 bits"},
      // A relation with .to_maxsat is an objective in the Python model, not a hard comparison.
      {"FormulaPB(x[0] + x[1], pb.Comparator_type.LEQ, 1).to_maxsat(manager, True)", "",
       "yields no formula"},
      {"x[0]\n)\nx[1]", "", "cannot be read past line 2"},
      {"x[0]\n  x[1]", "", "cannot be read past line 2"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.expression);
    encoder_env env;
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint("bx.or_s([x[0], x[1]])", "");
    e->add_constraint(c.expression, c.foralls);
    EXPECT_FALSE(e->generate_cnf());
    EXPECT_EQ(e->get_failed_count(), 1u);
    ASSERT_FALSE(e->get_failures().empty());
    EXPECT_NE(e->get_failures()[0].find(c.message), std::string::npos) << e->get_failures()[0];
    // The good constraint is still in the result, first. Only the one compiled per combination
    // made rows before it failed (failed_constraints_keep_the_rows_they_made).
    const clause_set cs = clauses_of(*e->get_cnf_storage());
    ASSERT_FALSE(cs.hard.empty());
    EXPECT_EQ(cs.hard[0], (std::vector<int>{1, 2}));
    if (std::string(c.expression) != "bx.or_s([x[i * j], x[0]])") EXPECT_EQ(cs.hard.size(), 1u);
  }
}

// The storage takes the rows every compiler holds, a failed one's too: compiled per combination,
// x[i * j] | x[0] gives its rows up to i = 2, j = 2, where x[4] does not exist and its clause is
// kept without it. The result says the run failed.
TEST(encoder, failed_constraints_keep_the_rows_they_made) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("x", {5});  // x[k] is variable 1 + k
  e->create_variables("y", {3});  // y[k] is variable 6 + k
  e->add_constraint("bx.or_s([x[3], x[4]])", "");
  e->add_constraint("bx.or_s([y[i * j], y[0]])", "Foralls: {i: range(3), j: range(3)}");
  EXPECT_FALSE(e->generate_cnf());
  EXPECT_EQ(e->get_failed_count(), 1u);
  std::multiset<std::set<int>> expected{{4, 5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      expected.insert(i * j < 3 ? std::set<int>{6 + i * j, 6} : std::set<int>{6});  // only (2, 2) reads y[4]
  std::multiset<std::set<int>> got;
  for (const auto& c : clauses_of(*e->get_cnf_storage()).hard) got.insert(std::set<int>(c.begin(), c.end()));
  EXPECT_EQ(got, expected);
}

// The kept rows of a failed constraint have auxiliaries of their own: the xor over y[i * j] makes
// Tseytin variables in the combinations before it fails at y[4], and the xor after it must not
// use the same numbers.
TEST(encoder, a_failed_constraint_keeps_its_own_auxiliaries) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("x", {3});  // variables 1 to 3
  e->create_variables("y", {3});  // variables 4 to 6; auxiliaries from 7
  e->add_constraint("bx.xor_s([y[i * j], y[0], y[1]])", "Foralls: {i: range(3), j: range(3)}");
  e->add_constraint("bx.xor_s([x[0], x[1], x[2]])", "");
  EXPECT_FALSE(e->generate_cnf());
  std::set<int> of_y, of_x;
  for (const auto& c : clauses_of(*e->get_cnf_storage()).hard) {
    const bool y = std::any_of(c.begin(), c.end(), [](int l) { return std::abs(l) >= 4 && std::abs(l) <= 6; });
    const bool x = std::any_of(c.begin(), c.end(), [](int l) { return std::abs(l) <= 3; });
    for (int l : c)
      if (std::abs(l) > 6 && (x || y)) (y ? of_y : of_x).insert(std::abs(l));
  }
  ASSERT_FALSE(of_y.empty());
  ASSERT_FALSE(of_x.empty());
  for (int v : of_x) EXPECT_EQ(of_y.count(v), 0u) << "auxiliary " << v << " in both constraints";
}

// Stage 1 counts the texts read without errors. An exception on the caller's thread (the input
// stream refuses invalid UTF-8) ends the stages and leaves the previous storage; on the pool's
// workers it fails its constraint and the others are built.
TEST(encoder, unreadable_texts_in_stage_one_and_exceptions) {
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    encoder_env env(params{{"log_console_enable", "true"}, {"log_console_output_level", "info"},
                           {"encd.generate_ast_threads", threads}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint("x[2]", "");
    e->add_constraint("bx.or_s([x[0] x[1]])", "");
    std::string out;
    {
      log_capture cap;
      EXPECT_FALSE(e->generate_cnf());
      out = cap.take();
    }
    EXPECT_TRUE(has(out, "AST generation completed (items = 1): parsing of all python constraints completed [fail]")) << out;
    const auto previous = e->get_cnf_storage();
    e->add_constraint("bx.or_s([x[0], x[1]])", "");
    e->add_constraint("x[0] \xff", "");
    log_capture cap;
    EXPECT_FALSE(e->generate_cnf());
    out = cap.take();
    EXPECT_TRUE(has(out, "[formula encoder finished]")) << out;
    if (std::string(threads) == "1") {
      EXPECT_TRUE(has(out, "{ERROR}|[encd] Exception: ")) << out;
      EXPECT_FALSE(has(out, "Templates generation completed")) << out;
      EXPECT_EQ(e->get_cnf_storage(), previous);
    } else {
      EXPECT_TRUE(has(out, "task <parse_py_constraint_thread_1>")) << out;
      EXPECT_TRUE(has(out, "Templates generation completed")) << out;
      EXPECT_NE(e->get_cnf_storage(), previous);
      EXPECT_EQ(clauses_of(*e->get_cnf_storage()).hard, (std::vector<std::vector<int>>{{1, 2}}));
    }
  }
}

TEST(encoder, auxiliary_numbers_beyond_32_bits_fail_with_a_message) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("x", {20});
  e->add_constraint("FormulaPB(Sum(x[j] for j in range(20)), pb.Comparator_type.LEQ, 7).to_bx(manager)",
                    "Foralls: {i: range(40000000)}");
  EXPECT_FALSE(e->generate_cnf());
  ASSERT_FALSE(e->get_failures().empty());
  EXPECT_NE(e->get_failures()[0].find("32-bit literal"), std::string::npos) << e->get_failures()[0];
}

// A model with template, per-combination, sum, soft and target constraints.
void fill_mixed_model(zr::enc::formula_encoder& e) {
  e.create_variables("x", {12, 12});
  e.create_variables("y", {40});
  for (int k = 0; k < 30; ++k) {
    e.add_constraint("FormulaPB(Sum(x[i, j] for j in range(12)), pb.Comparator_type.BOTH, 1).to_bx(manager)",
                     "Foralls: {i: range(12)}");
    e.add_constraint("bx.or_s([y[j] for j in range(i, i + 3)])", "Foralls: {i: range(" + std::to_string(k) + ", 37)}");
    e.add_constraint("bx.impl_s(x[i, j], bx.xor_s([y[i], y[j + 1]]))", "Foralls: {i: range(10), 'j': [1, 4, 9]}");
    e.add_soft_constraint("(y[" + std::to_string(k) + "] + y[i] + x[i, 3] > 1)", "Foralls: {i: [3, 5, 7]}", k + 1, true);
  }
  e.add_target("FormulaPB(Sum(y[i] for i in range(40)) - 2 * x[1, 1], None, None).to_maxsat(manager, True)");
}

std::vector<int> storage_signature(const zr::sat::wcnf_storage& s) {
  std::vector<int> sig(s.get_input_lits().begin(), s.get_input_lits().end());
  for (uint64_t k = 0; k < s.get_soft_clause_count(); ++k) {
    const auto& c = s.get_soft_clause(k);
    sig.push_back(static_cast<int>(c.weight));
    sig.insert(sig.end(), c.lits.begin(), c.lits.end());
  }
  return sig;
}

TEST(encoder, output_is_identical_for_every_thread_count) {
  std::vector<int> reference;
  // The last run also collects metrics on its worker threads: they change nothing in the output.
  for (auto [threads, metrics] : std::vector<std::pair<const char*, const char*>>{
           {"1", "none"}, {"4", "none"}, {"3", "none"}, {"4", "deep_debug"}}) {
    SCOPED_TRACE(std::string(threads) + " " + metrics);
    encoder_env env({{"encd.generate_ast_threads", threads},
                     {"encd.checking_ast_threads", threads},
                     {"encd.generate_forall_threads", threads},
                     {"encd.generate_template_threads", threads},
                     {"encd.generate_constraint_threads", threads},
                     {"encd.metrics_log_level", metrics}});
    auto e = env.encoder();
    fill_mixed_model(*e);
    ASSERT_TRUE(e->generate_cnf());
    const auto sig = storage_signature(*e->get_cnf_storage());
    EXPECT_GT(sig.size(), 10000u);
    if (const auto& store = e->implementation().get_metrics_store())
      EXPECT_EQ(static_cast<uint64_t>(store->totals().number_of_clauses),
                e->get_cnf_storage()->get_received_clause_count());
    if (reference.empty()) reference = sig;
    else EXPECT_EQ(sig, reference);
  }
}

TEST(encoder, result_building_and_witness_fixing) {
  encoder_env env;
  auto e = env.encoder();
  EXPECT_EQ(e->get_cnf_storage(), nullptr);
  e->create_variables("x", {2, 3});
  e->add_constraint("bx.or_s([x[1, 0], ~x[0, 0], x[0, 1]])", "");
  e->set_another_witness({1, -2, 9, 0});
  ASSERT_TRUE(e->generate_cnf());
  auto storage = e->get_cnf_storage();
  const clause_set cs = clauses_of(*storage);
  // A hard clause is sorted by variable; witness entries of declared variables become units.
  EXPECT_EQ(cs.hard, (std::vector<std::vector<int>>{{-1, 2, 4}, {1}, {-2}}));
  EXPECT_EQ(storage->get_model_name(), "test");
  // x[1, 2] (6) is in no clause and still counts: a witness then gives every declared item a value.
  EXPECT_EQ(storage->get_variable_count(), 6u);
  // The constraints were dropped: a second run builds an empty storage.
  e->set_another_witness({});
  ASSERT_TRUE(e->generate_cnf());
  EXPECT_EQ(e->get_cnf_storage()->get_input_lit_count(), 0u);
  // reset empties the storage in place and keeps the declarations.
  auto kept = e->get_cnf_storage();
  e->add_constraint("x[1, 1]", "");
  e->reset();
  EXPECT_EQ(e->get_cnf_storage(), kept);
  EXPECT_EQ(e->get_business_var_count(), 7u);
}

TEST(encoder, check_another_witness) {
  encoder_env env;
  auto e = env.encoder();
  EXPECT_TRUE(e->check_another_witness());  // no declared variable, two empty lists
  e->create_variables("x", {2, 3});
  const std::vector<std::tuple<zr_vector<int>, zr_vector<int>, bool>> table{
      {{1, 2}, {1}, false},                                            // lengths differ
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, false},                       // shorter than the declared variables
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, -9, 10}, true},  // differs after them
      {{1, 2, 3, 4, 5, 6}, {1, -2, 3, 4, 5, 6}, false},
  };
  for (const auto& [w, a, expected] : table) {
    e->set_witness(w);
    e->set_another_witness(a);
    EXPECT_EQ(e->check_another_witness(), expected);
  }
}

TEST(encoder, a_false_constraint_stays_unsatisfiable) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("x", {2});
  e->add_constraint("bx.and_s([x[0], ~x[0]])", "");
  e->add_constraint("(x[0] + x[1] > 2)", "");
  ASSERT_TRUE(e->generate_cnf());
  const clause_set cs = clauses_of(*e->get_cnf_storage());
  for (uint32_t bits = 0; bits < 4; ++bits) EXPECT_FALSE(satisfiable_with(cs, 2, bits));
  for (const auto& c : cs.hard) EXPECT_FALSE(c.empty());
}

TEST(encoder, declared_arrays_named_like_auxiliaries) {
  encoder_env env;
  auto e = env.encoder();
  e->create_variables("bx", {3});
  e->create_variables("pb", {3});
  e->add_constraint("bx.or_s([bx.and_s([bx[0], pb[1]]), bx.xor_s([bx[2], pb[0]])])", "");
  e->add_constraint("(bx[1] + pb[2] + pb[0] < 2)", "");
  ASSERT_TRUE(e->generate_cnf());
  const clause_set cs = clauses_of(*e->get_cnf_storage());
  for (uint32_t bits = 0; bits < 64; ++bits) {
    const auto v = [&](int i) { return (bits >> i) & 1; };  // bx[0..2] then pb[0..2]
    const bool expected = ((v(0) && v(4)) || (v(2) ^ v(3))) && v(1) + v(5) + v(3) <= 1;
    EXPECT_EQ(satisfiable_with(cs, 6, bits), expected) << bits;
  }
}

TEST(encoder, nothing_runs_without_an_encoding_run) {
  encoder_env env;
  zr::enc::formula_encoder none;
  none.create_variables("x", {2});
  none.add_constraint("x[0]", "");
  EXPECT_EQ(none.get_business_var_count(), 0u);
  EXPECT_FALSE(none.generate_cnf());
  EXPECT_EQ(none.get_cnf_storage(), nullptr);
}

TEST(encoder, run_print_reports_unreadable_files) {
  encoder_env env(params{{"log_console_enable", "true"}});
  auto e = env.encoder();
  log_capture cap;
  EXPECT_FALSE(e->run_print(""));
  EXPECT_FALSE(e->run_print("/nonexistent/constraints.py"));
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "run print: Eval (python) file name is empty."));
  EXPECT_TRUE(has(out, "Unable to open and read eval(python) file: </nonexistent/constraints.py>"));
}

// run_print's compiler takes the encoder's settings: with a result dump on and no log file it
// says that it has no file name for it, and still parses the text.
TEST(encoder, run_print_initialises_its_compiler) {
  encoder_env env(params{{"log_console_enable", "true"}, {"encd.result_to_file", "true"}});
  zr::global_root::s_instance->log_manager()->set_log_file("");  // no log file
  auto e = env.encoder();
  const std::string path = (test_files::temp_dir("encoder") / "run_print_initialises_its_compiler.py").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x[0]\nForalls: {i: range(2)}\n", f);
    std::fclose(f);
  }
  log_capture cap;
  EXPECT_TRUE(e->run_print(path));
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "{WARNG}|[encd] Log file name is empty! Unable to create file name for result.")) << out;
  std::remove(path.c_str());
}

}  // namespace

#include "encoder/metrics.hpp"

namespace {

TEST(metrics, clause_histogram_and_totals) {
  encoder_env env;
  zr::enc::clauses_metric m;
  m.append_len_clause(3, 5);
  m.append_len_clause(3, 2);
  m.append_clauses_iteration({{1, 4}, {3, 1}});
  EXPECT_EQ(m.calc_all_clauses_sum(), 12);
  std::string csv;
  zr::enc::clauses_metric::create_csv_header1(csv, {1, 2, 3});
  m.fill_csv(csv, {1, 2, 3});
  EXPECT_EQ(csv, "clauses_sizes_1\tclauses_sizes_2\tclauses_sizes_3\t4\t0\t8\t");
  zr::json_box tree;
  tree.create();
  m.fill_tree(tree);
  std::string json;
  tree.get_dump(json);
  EXPECT_NE(json.find("\"clauses_sizes\""), std::string::npos);
  EXPECT_LT(json.find("\"1\""), json.find("\"3\""));

  zr::enc::common_metric c;
  c.number_of_constraints = 2;
  c.clauses_sizes = {2, 3};
  std::string line;
  c.create_csv(line);  // no tree yet: no finish time
  EXPECT_EQ(line.substr(0, 11), "2\t0\t0\t2 3 \t");
  EXPECT_NE(line.find("\t\t0\t"), std::string::npos);
  zr::json_box t2;
  t2.create();
  c.create_tree(t2);
  EXPECT_EQ(c.finish_time_text.size(), 19u);
}

}  // namespace

namespace {

TEST(encoder, auxiliary_names_enter_the_mapping) {
  for (const char* foralls : {"Foralls: {i: range(2)}", "Foralls: {i: [0, 1]}"}) {
    encoder_env env(params{{"encd.create_aux_var_names", "true"}});
    auto e = env.encoder();
    e->create_variables("x", {4});
    e->add_constraint("bx.or_s([x[0], bx.and_s([x[1], x[2]])])", "");
    // A bound that depends on the index: compiled per combination.
    e->add_constraint("(x[i] + x[1] + x[2] + x[3] < i + 2)", foralls);
    ASSERT_TRUE(e->generate_cnf());
    const auto storage = e->get_cnf_storage();
    auto mapping = e->get_var_mapping();
    ASSERT_TRUE(mapping->build_inverse_map());
    EXPECT_EQ(mapping->get_serial_count(), storage->get_variable_count() + 1);
    EXPECT_EQ(mapping->get_var_map().count("_bxpr_aux[0,0,0]"), 1u);
    EXPECT_EQ(mapping->get_var_map().count("_pbct_aux[1,1,0]"), 1u);
  }
}

}  // namespace

// The loop-counter checks warn about a counter not used below the node that introduces it and
// about a counter introduced again inside the scope of an equal one; siblings share nothing,
// and the Foralls ranges are not part of the formula's scope.
TEST(encoder, loop_counter_warnings) {
  struct row {
    const char* expression;
    const char* foralls;
    int unused;      // "range with counter <...> not using"
    int reused;      // "... already used in the expression <...>"
    const char* c;   // the reuse warning's text, when there is one
  };
  const std::string unused_i = "range with counter <i> not using";
  const std::vector<row> table{
      {"bx.or_s([x[i] for i in range(2)])", "", 0, 0, ""},
      {"bx.or_s([x[0] for i in range(2)])", "", 1, 0, ""},
      // The first unused counter switches the test off below it.
      {"bx.or_s([x[0] for i in range(2) for j in range(2)])", "", 1, 0, ""},
      {"bx.or_s([bx.and_s([x[i] for i in range(2)]) for i in range(2)])", "", 0, 1,
       "range with counter <i> in expression <elem_array_expr>, already used in the expression <and_s>"},
      {"bx.and_s(bx.or_s([x[i] for i in range(2)]), bx.or_s([x[i] for i in range(2)]))", "", 0, 0, ""},
      {"(Sum(x[0] for i in range(3)) < 2)", "", 1, 0, ""},
      {"bx.or_s([x[i] for i in range(2)])", "Foralls: {i: range(2)}", 0, 0, ""},
      // Named only in the bound of a nested range: not used.
      {"bx.or_s([bx.or_s([x[j] for j in range(i)]) for i in range(3)])", "", 1, 0, ""},
  };
  for (const auto& r : table) {
    SCOPED_TRACE(r.expression);
    encoder_env env(params{{"log_console_enable", "true"}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint(r.expression, r.foralls);
    log_capture cap;
    e->generate_cnf();
    const std::string out = cap.take();
    EXPECT_EQ(count_of(out, "{WARNG}|[encd] " + unused_i), r.unused) << out;
    EXPECT_EQ(count_of(out, "already used in the expression"), r.reused) << out;
    EXPECT_EQ(count_of(out, "{WARNG}|[encd] In constraint:"), r.reused) << out;
    if (r.reused) EXPECT_TRUE(has(out, r.c)) << out;
  }
}

// The check time is kept only for a tree that passed the check, and it is the time of the last
// check, not a sum: both records start at a mark far above any check's time.
TEST(encoder, check_time_is_kept_for_a_passed_check_only) {
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(threads);
    encoder_env env(params{{"encd.metrics_log_level", "deep_debug"}, {"encd.checking_ast_threads", threads}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint("bx.or_s([x[0], x[1]])", "");
    e->add_constraint("", "");  // no formula: the check fails
    const auto& store = e->implementation().get_metrics_store();
    ASSERT_TRUE(store);
    const uint64_t mark = uint64_t{1} << 60;
    for (uint64_t id : {0, 1}) store->get_constraint_metric(id)->time_check_ast = mark;
    EXPECT_FALSE(e->generate_cnf());
    EXPECT_LT(store->get_constraint_metric(0)->time_check_ast, mark);
    EXPECT_EQ(store->get_constraint_metric(1)->time_check_ast, mark);
  }
}

// A Foralls range without values is skipped with a warning; the constraint then has the index
// unbound.
TEST(encoder, empty_foralls_range_is_skipped_with_a_warning) {
  encoder_env env(params{{"log_console_enable", "true"}});
  auto e = env.encoder();
  e->create_variables("x", {3});
  e->add_constraint("x[0]", "Foralls: {i: []}");
  log_capture cap;
  e->generate_cnf();
  const std::string out = cap.take();
  EXPECT_TRUE(has(out, "{WARNG}|[encd] Compiler [0] cannot get data for foralls. (Foralls data is empty)")) << out;
  const clause_set cs = clauses_of(*e->get_cnf_storage());
  ASSERT_EQ(cs.hard.size(), 1u);
  EXPECT_EQ(cs.hard[0], (std::vector<int>{1}));
}

// What a failing constraint names in the log: an index name without a value where a sum is read,
// the kind of an operand that no Boolean builder takes, an element constraint whose name is no element.
TEST(encoder, failing_shapes_are_logged) {
  const std::vector<std::tuple<const char*, const char*, const char*>> table{
      {"(x[0] + x[k] < 2)", "", "{ERROR}|[encd] m_cur_index_arr.find  get_name(k) is wrong"},
      {"bx.or_s([x[0], 1])", "", "{ERROR}|[encd] No default parser for bx expressions with num: 9"},
      {"x[1 / 0]", "", "{ERROR}|[encd] Compiling element array: invalid index for var: x[(1/0)]"},
      // A root that no compile function takes fails the constraint (it would give no clause).
      {"[x[0], x[1]]", "", "{ERROR}|[encd] Constraint [0] failed: not a constraint: [x[0], x[1]]"},
      {"bx.or_s([x[i * j], x[0]])", "Foralls: {i: range(3), j: range(3)}",
       "{ERROR}|[encd] Generating constraint iteration (IS_VAR): invalid index for var: x(4)"},
      {"~x[i * j]", "Foralls: {i: range(3), j: range(3)}",
       "{ERROR}|[encd] Generating constraint iteration (IS_COMP arg): invalid index for var: x(4)"},
  };
  for (const auto& [expression, foralls, line] : table) {
    SCOPED_TRACE(expression);
    encoder_env env(params{{"log_console_enable", "true"}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    e->add_constraint(expression, foralls);
    log_capture cap;
    EXPECT_FALSE(e->generate_cnf());
    const std::string out = cap.take();
    EXPECT_TRUE(has(out, line)) << out;
  }
}

// An empty list where an operand is read is logged and left out; the constraint still compiles.
TEST(encoder, an_empty_list_operand_is_logged_and_left_out) {
  encoder_env env(params{{"log_console_enable", "true"}});
  auto e = env.encoder();
  e->create_variables("x", {3});
  e->add_constraint("bx.or_s([])", "");
  e->add_constraint("bx.and_s([[], x[1]])", "");
  log_capture cap;
  EXPECT_TRUE(e->generate_cnf());
  const std::string out = cap.take();
  EXPECT_EQ(count_of(out, "{ERROR}|[encd] No default parser for bx expressions with num: 23"), 2) << out;
}

// Stage 5 reports its progress in whole percents, each once: for 101 constraints the steps 1 to
// 99 give 97 lines (53 and 59 come out just below the integer in single precision).
TEST(encoder, offsets_progress_lines) {
  for (const auto& [count, lines] : std::vector<std::pair<int, int>>{{2, 0}, {101, 97}}) {
    SCOPED_TRACE(count);
    encoder_env env(params{{"log_console_enable", "true"}, {"log_console_output_level", "info"}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    for (int k = 0; k < count; ++k) e->add_constraint("x[0]", "");
    log_capture cap;
    e->generate_cnf();
    const std::string out = cap.take();
    int seen = 0;
    for (int p = 1; p < 100; ++p) seen += count_of(out, "{INFOR}|[encd] " + std::to_string(p) + " %\n");
    EXPECT_EQ(seen, lines) << out;
    EXPECT_EQ(count_of(out, "{INFOR}|[encd] 53 %\n"), 0);
  }
}

TEST(encoder, generation_rows_follow_the_combination_order) {
  // One work item per combination, the first Foralls item slowest: (0,5) (0,7) (1,5) ... (2,7),
  // joined in that order whatever the local pool's thread count. x[i, j] is variable 1 + 8 i + j.
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    encoder_env env(params{{"encd.generate_constraint_threads", threads}});
    auto e = env.encoder();
    e->create_variables("x", {3, 8});
    e->add_constraint("x[i, j]", "Foralls: {i: range(0, 3), j: [5, 7]}");
    e->add_constraint("bx.or_s([x[i, 0], ~x[i, 1]])", "Foralls: {i: range(2, 2)}");
    ASSERT_TRUE(e->generate_cnf());
    EXPECT_EQ(clauses_of(*e->get_cnf_storage()).hard,
              (std::vector<std::vector<int>>{{6}, {8}, {14}, {16}, {22}, {24}}));
  }
}

TEST(encoder, automatic_threads_for_many_constraints) {
  // The automatic rule grows with the constraint count: unbounded, 10^5 constraints asked for
  // 32768 workers, their creation failed and the process fell.
  encoder_env env(params{{"encd.multithreading_auto", "true"}});
  auto e = env.encoder();
  e->create_variables("x", {3});
  const int n = 200000;
  for (int k = 0; k < n; ++k) e->add_constraint(k % 2 ? "x[1]" : "~x[2]", "");
  ASSERT_TRUE(e->generate_cnf());
  const clause_set cs = clauses_of(*e->get_cnf_storage());
  ASSERT_EQ(cs.hard.size(), static_cast<size_t>(n));
  EXPECT_EQ(cs.hard[0], std::vector<int>{-3});
  EXPECT_EQ(cs.hard[1], std::vector<int>{2});
}

TEST(encoder, refused_worker_threads_end_the_run_with_an_error) {
  // 16 workers asked for, about four can be created: the stage's tasks must not outlive the
  // stage, and the run reports the failure instead of falling or waiting forever.
  const int status = in_child_with_few_thread_stacks(4, [] {
    encoder_env env({{"encd.generate_ast_threads", "16"},
                     {"encd.checking_ast_threads", "16"},
                     {"encd.generate_forall_threads", "16"},
                     {"encd.generate_template_threads", "16"},
                     {"encd.generate_constraint_threads", "16"},
                     {"log_console_enable", "true"}});
    auto e = env.encoder();
    e->create_variables("x", {3});
    for (int k = 0; k < 2000; ++k) e->add_constraint(k % 2 ? "x[1]" : "bx.or_s([x[0], ~x[2]])", "");
    log_capture cap;
    const bool ok = e->generate_cnf();
    const std::string out = cap.take();
    if (ok) return 1;
    return has(out, "{ERROR}|[encd] Exception: Resource temporarily unavailable") ? 0 : 2;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the run reported success, 2: the failure was not logged";
}
