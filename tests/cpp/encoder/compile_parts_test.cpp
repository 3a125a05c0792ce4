// The pieces between a parsed text and its clauses: the PB compiler's terms, the
// ranged-constant compiler's conjunctions, variable texts to global numbers, and the
// expression-tree dumps.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "encoder/compiler.hpp"
#include "encoder/generate_constraint_iteration.hpp"
#include "encoder/pb_compiler.hpp"
#include "encoder/ranged_const_compiler.hpp"
#include "encoder_test_util.hpp"

namespace encoder_compile_parts_test {

namespace {

using namespace zr::enc;

// The expression tree of a text, with x[10] and y[4, 5] declared.
struct parsed {
  // The dictionary is filled and handed to the compiler before the text is parsed, so x and y are
  // known there with 10 and 4 * 5 elements. A text that leaves errors in the mission fails the
  // test.
  explicit parsed(const std::string& text) : dict(std::make_shared<var_dictionary>()), c(type_expr::hard) {
    std::string error;
    dict->add("dummy_var", {1}, error);
    dict->add("x", {10}, error);
    dict->add("y", {4, 5}, error);
    c.save_var_dict(dict);
    EXPECT_TRUE(c.create_mission(text));
    EXPECT_TRUE(c.get_mission()->errors.empty()) << text;
  }
  expr_ptr root() const { return c.get_mission()->formula->expression; }
  // Declared first, so it is constructed before the dictionary and the compiler and destroyed
  // after them.
  encoder_env env;
  std::shared_ptr<var_dictionary> dict;
  compiler c;
};

// Terms of the left side of `FormulaPB(<sum>, pb.LEQ, 0)` as (element name or "1", weight).
std::vector<std::pair<std::string, int64_t>> terms_of(const std::string& sum, std::string* error = nullptr,
                                                      bool fresh = false) {
  // The sum is parsed as the left side of a whole constraint, and child 0 of that inequality is
  // then the sum itself. An empty list comes back both for a sum without terms and for a failed
  // compilation, so a caller that must tell them apart passes error.
  parsed p("FormulaPB(" + sum + ", pb.LEQ, 0)");
  AuxVarManager aux(1);
  pb_compiler pc(aux, aux.getBiggestReturnedAuxVar(), fresh);
  std::vector<std::pair<std::string, int64_t>> out;
  if (!pc.compile_pb_ranged(p.root()->children.at(0))) {
    if (error != nullptr) *error = pc.get_error();
    return out;
  }
  // Literal -1 marks the constant term, shown as "1" with the constant as its weight. Other
  // literals go through remain_vars, the map from number to element name; at() throws if a number
  // has no name there.
  for (const auto& t : pc.get_result().terms)
    out.emplace_back(t.lit == -1 ? std::string("1") : pc.get_result().remain_vars.at(t.lit), t.weight);
  return out;
}

using terms = std::vector<std::pair<std::string, int64_t>>;

TEST(pb_compiler, terms_of_sums) {
  // Order and repeats are part of the expected result: the first for clause is the outer loop, an
  // inner range may use an outer index (i = 1 leaves just y(1,1)), and equal elements are not
  // merged, as x[2 + 1] + x[3] shows. Powers of one term work because a variable is 0 or 1, so x *
  // x = x and (3 * x[1]) ** 2 has weight 9. Empty and reversed ranges give no terms.
  const std::vector<std::pair<std::string, terms>> table{
      {"Sum(x[j] for j in range(0, 3))", {{"x(0)", 1}, {"x(1)", 1}, {"x(2)", 1}}},
      {"Sum(x[j] for j in range(3, 3))", {}},
      {"Sum(x[j] for j in range(4, 3))", {}},
      {"Sum(y[i, j] for i in range(0, 2) for j in [3, 1])", {{"y(0,3)", 1}, {"y(0,1)", 1}, {"y(1,3)", 1}, {"y(1,1)", 1}}},
      {"2 * x[1]", {{"x(1)", 2}}},
      {"x[1] * 3", {{"x(1)", 3}}},
      {"x[1] + 1", {{"x(1)", 1}, {"1", 1}}},
      {"x[1] - x[2]", {{"x(1)", 1}, {"x(2)", -1}}},
      {"(3 * x[1]) ** 2", {{"x(1)", 9}}},
      {"x[1] ** 2", {{"x(1)", 1}}},
      {"2 ** 3", {{"1", 8}}},
      {"-(x[1] + 2 * x[2])", {{"x(1)", -1}, {"x(2)", -2}}},
      {"2 * (x[1] + 1)", {{"x(1)", 2}, {"1", 2}}},
      {"x[2 + 1] + x[3]", {{"x(3)", 1}, {"x(3)", 1}}},
      {"Sum(Sum(y[i, j] for j in range(i, 2)) for i in range(0, 2))", {{"y(0,0)", 1}, {"y(0,1)", 1}, {"y(1,1)", 1}}},
  };
  for (const auto& [text, want] : table) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_EQ(terms_of(text, &error), want) << error;
  }
}

TEST(pb_compiler, numbers_are_shared_by_name_unless_fresh) {
  parsed p("FormulaPB(x[1] + x[2] + x[1], pb.LEQ, 0)");
  AuxVarManager aux(1);
  // Names already numbered come in as number to name: x(2) keeps 7. x(1) is unknown, takes 1 from
  // the manager and keeps it for its second use, so three terms need two names.
  std::map<int32_t, std::string> known{{7, "x(2)"}};
  pb_compiler pc(aux, 0, false);
  pc.set_remain_vars(known);
  ASSERT_TRUE(pc.compile_pb_ranged(p.root()->children.at(0)));
  const auto& r = pc.get_result();
  ASSERT_EQ(r.terms.size(), 3u);
  EXPECT_EQ(r.terms[0].lit, 1);  // x(1): the manager's next number
  EXPECT_EQ(r.terms[1].lit, 7);  // x(2): known before
  EXPECT_EQ(r.terms[2].lit, 1);
  EXPECT_EQ(r.remain_vars.size(), 2u);
  AuxVarManager aux2(1);
  // With the flag set, numbers are not shared: the second x[1] is the third term and gets 3
  // instead of 1.
  pb_compiler fresh(aux2, 0, true);
  ASSERT_TRUE(fresh.compile_pb_ranged(p.root()->children.at(0)));
  EXPECT_EQ(fresh.get_result().terms[0].lit, 1);
  EXPECT_EQ(fresh.get_result().terms[2].lit, 3);
}

TEST(pb_compiler, faulty_sums_are_reported) {
  // The message is searched as a part of the error text. A square is accepted for a single term,
  // but (x[1] + x[2]) ** 2 would contain the product x[1] * x[2], which a list of weighted terms
  // cannot hold.
  const std::vector<std::pair<std::string, std::string>> table{
      {"x[1] * x[2]", "non-linear product"},
      {"x[1] / 2", "division of a variable"},
      {"4 / (1 - 1)", "division by zero"},
      {"x[k]", "unknown index name 'k'"},
      {"Sum(x[j] for j in range(0, k))", "unknown index name 'k'"},
      {"x[0 - 1]", "element out of range: x[-1]"},
      {"Sum(x[j] for j in [2, 0 - 1])", "negative range value"},
      {"x[1] ** x[2]", "non-linear power"},
      {"(x[1] + x[2]) ** 2", "non-linear power"},
  };
  for (const auto& [text, message] : table) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_TRUE(terms_of(text, &error).empty());
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

// Models of the adder encoding projected on the term variables equal the constraint.
TEST(pb_compiler, encoded_constraints_match_enumeration) {
  encoder_env env;
  std::mt19937 rng(17);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + static_cast<int>(rng() % 5);
    std::vector<PBL::WeightedLit> lits;
    // About a third of the literals are negated. The weight is 0 to 6 minus 3, so -3 to 3, and
    // zero weights are dropped on the next line.
    for (int v = 1; v <= n; ++v) lits.emplace_back(rng() % 3 == 0 ? -v : v, static_cast<int64_t>(rng() % 7) - 3);
    std::erase_if(lits, [](const PBL::WeightedLit& w) { return w.weight == 0; });
    if (lits.empty()) continue;
    const auto cmp = static_cast<PBL::Comparator>(rng() % 3);
    const int64_t bound = static_cast<int64_t>(rng() % 9) - 4;
    // Variables 1 to n belong to the terms, so auxiliary numbers start at n + 1; a lower start
    // would mix the two.
    AuxVarManager aux(n + 1);
    std::vector<std::vector<int32_t>> clauses;
    pb_compiler::pb_from_expr(aux, lits, cmp, bound, clauses);
    clause_set cs;
    cs.hard = clauses;
    for (const auto& c : clauses)
      for (int l : c) cs.vars = std::max(cs.vars, std::abs(l));
    // Tries all 2^n assignments of the term variables; variable v is bit v - 1, so bits = 5 sets
    // variables 1 and 3.
    for (uint32_t bits = 0; bits < (1u << n); ++bits) {
      int64_t sum = 0;
      for (const auto& w : lits) {
        const bool value = (bits >> (std::abs(w.lit) - 1)) & 1;
        if (value == (w.lit > 0)) sum += w.weight;
      }
      const bool holds = cmp == PBL::Comparator::LEQ ? sum <= bound : cmp == PBL::Comparator::GEQ ? sum >= bound : sum == bound;
      // With the term variables fixed, the clauses must have a solution in the auxiliaries exactly
      // when the sum meets the bound. This checks both directions: no valid assignment is cut off
      // and no invalid one passes.
      ASSERT_EQ(satisfiable_with(cs, n, bits), holds) << "round " << round << " bits " << bits;
    }
  }
}

TEST(ranged_const_compiler, conjunctions_of_elements) {
  // The names come out in loop order, the first for clause outermost, and a value list keeps its
  // written order: [4, 2] gives x(4) before x(2).
  const std::vector<std::pair<std::string, std::string>> table{
      {"Sum(x[i] for i in range(0, 3))", "x(0), x(1), x(2)"},
      {"Sum(y[i, j] for i in range(0, 2) for j in range(3, 5))", "y(0,3), y(0,4), y(1,3), y(1,4)"},
      {"Sum(x[i] for i in [4, 2])", "x(4), x(2)"},
      {"Sum(y[i, 2] for i in range(1, 2))", "y(1,2)"},
  };
  for (const auto& [text, want] : table) {
    SCOPED_TRACE(text);
    parsed p(text);
    bxpr::Context ctx;
    ranged_const_compiler rc(ctx);
    ASSERT_TRUE(rc.compile(p.root().get()));
    std::string got;
    for (const auto& n : rc.names()) got += (got.empty() ? "" : ", ") + n;
    EXPECT_EQ(got, want);
    EXPECT_TRUE(rc.result());
  }
  {
    parsed p("Sum(x[i] for i in range(3, 3))");
    bxpr::Context ctx;
    ranged_const_compiler rc(ctx);
    ASSERT_TRUE(rc.compile(p.root().get()));
    // A conjunction of nothing is true, hence ONE rather than an empty result.
    EXPECT_EQ(rc.result()->kind, bxpr::BaseExpr::Kind::ONE);
  }
  for (const char* text : {"Sum(x[1], x[2])", "bx.or_s([x[i] for i in range(0, 3)])"}) {
    parsed p(text);
    bxpr::Context ctx;
    ranged_const_compiler rc(ctx);
    EXPECT_FALSE(rc.compile(p.root().get())) << text;
    EXPECT_FALSE(rc.result());
  }
  {
    parsed p("Sum(~x[i] for i in range(0, 3))");
    bxpr::Context ctx;
    ranged_const_compiler rc(ctx);
    // Success of compile alone does not mean there is a result: here it returns true with an empty
    // one, so a caller has to test both.
    EXPECT_TRUE(rc.compile(p.root().get()));
    EXPECT_FALSE(rc.result());  // not an element: compiled another way
  }
}

struct numbering {
  // The order of the add calls fixes the numbers that the tests below spell out. An element y(a,b)
  // is 6 + 4 * a + b, so y(2,3) = 6 + 8 + 3 = 17. The pb and bx numbers follow from 18: two for
  // pb_vars and one for support_vars, a block of three.
  numbering() : dict(std::make_shared<var_dictionary>()), m(nullptr, nullptr) {
    m.id = 3;
    m.var_dict = dict;
    std::string error;
    // Takes number 0, which no real variable may have: 0 has no negative and ends a clause in the
    // generated rows.
    dict->add("dummy_var", {1}, error);  // 0
    dict->add("x", {5}, error);          // 1..5
    dict->add("y", {3, 4}, error);       // 6..17
    data.pb_vars = 2;
    data.support_vars = 1;
  }
  // A new item per call starts from data as it is now, so a changed offset shows in the next
  // parse. The mission has to be set before a text can be resolved; without it parse_var fails.
  generate_constraint_iteration item() {
    generate_constraint_iteration g(data, context);
    g.set_mission(&m);
    return g;
  }
  int64_t parse(const std::string& text, const std::unordered_map<std::string, int32_t>& loops = {}, int32_t d = 0) {
    return item().parse_var(text, loops, d, true);
  }
  encoder_env env;
  std::shared_ptr<var_dictionary> dict;
  mission m;
  bxpr::Context context;
  indexes_of_range data;
};

TEST(generate_constraint_iteration, variable_texts_to_numbers) {
  numbering n;
  const std::unordered_map<std::string, int32_t> loops{{"i", 2}, {"j", 1}};
  // With i = 2 and j = 1, y(i-1,j+2) is y(1,3) = 6 + 4 + 3 = 13 and x(2*i-j-1) is x(2) = 3. The
  // middle number d moves the pb and bx names by whole blocks of three: bx_0 is 20 at d = 0 and 23
  // at d = 1, and -bx(0) is -26 at d = 2.
  const std::vector<std::tuple<std::string, int32_t, int64_t>> table{
      {"x(0)", 0, 1},        {"x(4)", 0, 5},          {"-x(1)", 0, -2},       {"y(0,0)", 0, 6},
      {"y(2,3)", 0, 17},     {"y(i,j)", 0, 6 + 9},    {"y(i-1,j+2)", 0, 6 + 7}, {"x(i+j*2)", 0, 1 + 4},
      {"x((i+j)*1)", 0, 4},  {"x(2*i-j-1)", 0, 3},    {"x(i/2)", 0, 2},       {"pb_0", 0, 18},
      {"pb_1", 0, 19},       {"bx_0", 0, 20},         {"pb_0", 1, 21},        {"pb(1)", 1, 22},
      {"bx_0", 1, 23},       {"-bx(0)", 2, -26},      {"x(i*i)", 0, 5},
  };
  for (const auto& [text, d, want] : table) EXPECT_EQ(n.parse(text, loops, d), want) << text << " d=" << d;
  // offset_bx shifts the pb names as well as the bx names: 18 becomes 23 and 20 becomes 25.
  n.data.offset_bx = 5;
  EXPECT_EQ(n.parse("pb_0", loops, 0), 18 + 5);
  EXPECT_EQ(n.parse("bx_0", loops, 0), 20 + 5);
}

TEST(generate_constraint_iteration, faulty_texts_fail) {
  numbering n;
  const std::unordered_map<std::string, int32_t> loops{{"i", 2}};
  // Failures range from broken syntax to indexes outside the array: x(5) is one past the last
  // element, x(i*i*i) is 8, y(3) has one index for two dimensions, and k has no loop value.
  // 99999999999 does not fit 32 bits and must not wrap to a valid index.
  for (const char* text : {"", "y", "x()", "z(1)", "x(-1)", "x(5)", "x(i/0)", "x(i,,1)", "x(k)", "x(1", "y(3)",
                           "x(1,2,3,4,5,6,7,8,9,10)", "x(i*i*i)", "x(99999999999)"})
    EXPECT_EQ(n.parse(text, loops), -1) << text;
}

TEST(generate_constraint_iteration, template_parts_to_rows) {
  numbering n;
  bxpr::Context& c = n.context;
  auto v = [&](const char* name) -> bxpr::bx_t { return c.get_var(name); };
  const std::vector<bxpr::bx_t> parts{
      bxpr::or_({v("x(i)"), ~v("y(i,j)"), v("pb_0"), v("bx_0")}),  // 3, -(6 + 2 * 4 + 1), 18 + 3, 20 + 3
      v("x(0)"),
      ~v("x(4)"),
      bxpr::one(),
      bxpr::or_({v("x(7)"), ~v("z(1)")}),  // every literal fails: an empty clause
      v("x(9)"),                            // a unit that fails: nothing
      bxpr::zero(),
      v("x(1)"),  // after ZERO: not reached
  };
  generate_constraint_iteration g = n.item();
  g.set_known_indexes({{"i", 2}, {"j", 1}});
  g.set_number(1);
  g.set_metrics_level(5);
  g.set_template_parts(parts, {{~v("x(i)"), 7}});
  // ZERO makes generate return false, yet the rows written before it stay in the result, and the
  // soft units are not reached.
  EXPECT_FALSE(g.generate());  // the ZERO part
  const generated_block& b = g.get_result();
  // Clauses are stored flat, a 0 ending each: 3 -15 21 23, then 1, then -5, and a lone 0 for the
  // empty clause. ONE adds nothing since it is already true. A clause whose literals all fail is
  // kept as empty, which cannot be satisfied, whereas the failed unit x(9) leaves nothing in the
  // rows.
  EXPECT_EQ(b.hard, (std::vector<int32_t>{3, -15, 21, 23, 0, 1, 0, -5, 0, 0}));
  EXPECT_TRUE(b.soft.empty());
  EXPECT_NE(b.error.find("invalid index for var: x(7)"), std::string::npos) << b.error;
  ASSERT_EQ(b.metrics.size(), 1u);
  const constraint_iteration_metric& m = *b.metrics[0];
  ASSERT_EQ(m.clauses.size(), 4u);  // the empty clause has a text too; the failed unit none
  EXPECT_EQ(m.clauses.front(), "3(x(i)) -15(~y(i,j)) 21(pb_0) 23(bx_0) ");
  EXPECT_EQ(m.clauses[2], "-5(~x(4)) ");
  EXPECT_EQ(m.known_indexes.at("j"), 1);
  const auto& k = m.var_metrics.counters;
  EXPECT_EQ(k[constraint_variables_metric::pos_business], 2);  // x(i), x(0)
  EXPECT_EQ(k[constraint_variables_metric::neg_business], 2);  // y(i,j), x(4)
  EXPECT_EQ(k[constraint_variables_metric::pos_pb] + k[constraint_variables_metric::pos_bx], 2);

  // Without ZERO the soft units follow; without a mission nothing is read.
  generate_constraint_iteration s = n.item();
  // A soft unit is stored as literal and weight instead of a flat row: ~x(1) is -2 with weight 7.
  s.set_template_parts({v("x(0)")}, {{~v("x(1)"), 7}});
  EXPECT_TRUE(s.generate());
  EXPECT_EQ(s.get_result().hard, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(s.get_result().soft, (std::vector<std::pair<int32_t, int64_t>>{{-2, 7}}));
  generate_constraint_iteration none(n.data, c);
  none.set_template_parts(parts);
  EXPECT_FALSE(none.generate());
  EXPECT_TRUE(none.get_result().hard.empty());
  EXPECT_EQ(none.parse_var("x(0)", {}, 0, true), -1);
  // Failure here is ~0ULL, the largest 64-bit value, while parse_var signals it with -1.
  EXPECT_EQ(none.get_global_index("x", {0}), ~0ULL);
}

TEST(generate_constraint_iteration, global_index_and_splitting) {
  numbering n;
  generate_constraint_iteration g = n.item();
  EXPECT_EQ(g.get_global_index("y", {1, 2}), 6u + 6u);
  EXPECT_EQ(g.get_global_index("x", {4}), 5u);
  EXPECT_EQ(g.get_global_index("x", {5}), ~0ULL);
  EXPECT_EQ(g.get_global_index("x", {-1}), ~0ULL);
  EXPECT_EQ(g.get_global_index("x", {}), ~0ULL);
  EXPECT_EQ(g.get_global_index("q", {0}), ~0ULL);
  EXPECT_EQ(g.get_global_index("", {0}), ~0ULL);
  // Empty pieces are dropped, but a separator at the very start stays with the first piece: ",a"
  // is kept whole. That keeps the sign when splitting at '-', so "-1" is one piece and does not
  // lose its minus.
  const std::vector<std::pair<std::string, std::vector<std::string>>> table{
      {"", {}}, {"a,b", {"a", "b"}}, {"a,,b,", {"a", "b"}}, {",a", {",a"}}, {"-1", {"-1"}}};
  for (const auto& [text, want] : table) {
    std::vector<std::string> got;
    generate_constraint_iteration::split_by_char(got, text, text == "-1" ? '-' : ',');
    EXPECT_EQ(got, want) << text;
  }
}

// Spaces and line breaks are removed outside strings only, so expected texts can be written
// compactly while "i=range(0, 5)" keeps its blank. The quote toggle relies on dumps without
// escaped quotes, since a backslash is not looked at.
std::string dump(const base_expression& e, bool full) {
  bst_ptree t;
  if (full) e.fill_tree(t);
  else e.fill_short_tree(t);
  std::string s;
  t.get_dump(s);
  std::string compact;
  bool in_string = false;
  for (char c : s) {
    if (c == '"') in_string = !in_string;
    if (in_string || (c != ' ' && c != '\n')) compact += c;
  }
  return compact;
}

// The node a builder makes, as kind(children) with var_stmt names or values, element arrays,
// ranges of a ranged operation and a chained call after "->".
std::string shape(const base_expression* n) {
  // Recurses over the children, so nested nodes read as nested parentheses. The kind is printed as
  // its number, which ties the expected shapes to the values of the enum.
  if (n == nullptr) return "null";
  std::string s = std::to_string(static_cast<int>(n->get_kind()));
  if (const var_stmt* v = n->cast_var_stmt()) s += ":" + (v->name.empty() ? std::to_string(v->get_int()) : v->name);
  if (const elem_array_expr* e = n->cast_elem_array_expr()) s += ":" + e->array + std::to_string(e->indexes.size());
  if (const operation_expr* o = n->cast_operation_expr()) {
    s += ":" + o->get_class_name();
    for (const auto& r : o->ranges) s += "/" + r->name;
  }
  if (!n->children.empty()) {
    s += "(";
    for (size_t k = 0; k < n->children.size(); ++k) s += (k ? "," : "") + shape(n->get_expression(k).get());
    s += ")";
  }
  if (const expr_ptr call = n->get_another_call()) s += "->" + shape(call.get());
  return s;
}

// Each builder on the analysis path: names and constants are var_stmt (9), x[...] and x(...)
// elements (13), a generator a ranged operation (11) whose ranges come from its for clauses,
// FormulaPB(...).to_bx an inequality (5) with its chained call.
TEST(expression_analyzer, builders_make_their_nodes) {
  // In 7(11:ranged/i/j(13:x1)) the outer node holds a ranged operation with two ranges and one
  // child, and 13:x1 is an element of x with one index. Index values, bounds and relations are
  // left out of a shape, and 10 appears for a sum as well as for ~. The parentheses around (x[2])
  // add no node.
  const std::vector<std::pair<const char*, const char*>> table{
      {"bx.or_s([x[0], k, 3])", "7(23(13:x1,9:k,9:3))"},
      {"bx.and_s(x(1), y(0, k), (x[2]))", "7(13:x1,13:y2,13:x1)"},
      {"bx.or_s([x[i] for i in range(0, 3) for j in [1, 2]])", "7(11:ranged/i/j(13:x1))"},
      {"FormulaPB(x[0] + 3, pb.Comparator_type.LEQ, 1).to_bx(manager)", "5(10(13:x1,9:3))->11:op_no_set"},
      {"FormulaPB(Sum(x[i], i=range(3)), pb.GEQ, 1)", "5(11:sum/i(13:x1))"},
      {"~x[1]", "10(13:x1)"},
      // Read by class before the kind is asked: the kind of a test or a parenthesised comparison
      // is that of its left side, which would drop the comparison.
      {"bx.or_s([x[0] + x[1] > 1, x[2]])", "7(23(5(10(13:x1,13:x1)),13:x1))"},
      {"bx.or_s((x[0] + x[1] > 1), x[2])", "7(5(10(13:x1,13:x1)),13:x1)"},
      // A list nested in a list is still a list, not its first element.
      {"bx.or_s([[x[0], x[1]], x[2]])", "7(23(23(13:x1,13:x1),13:x1))"},
  };
  for (const auto& [text, want] : table) {
    parsed p(text);
    EXPECT_EQ(shape(p.root().get()), want) << text;
  }
  operation_expr op;
  auto r = std::make_shared<range>();
  r->name = "i";
  // Null entries and nodes that are not ranges are skipped, and false means that nothing was left.
  // Repeats are kept: r given twice makes two ranges.
  EXPECT_FALSE(op.convert_to_ranges({nullptr, std::make_shared<var_stmt>()}));
  EXPECT_TRUE(op.convert_to_ranges({nullptr, r, std::make_shared<var_stmt>(), r}));
  EXPECT_EQ(op.ranges.size(), 2u);
  var_stmt v;
  v.set_int(5);
  EXPECT_EQ(v.get_int_as_str(), "5");
  v.set_int(2147483647);
  EXPECT_EQ(v.get_int_as_str(), "");
}

TEST(expression_dumps, short_and_full_forms) {
  {
    parsed p("bx.or_s([x[1], ~x[i]])");
    const auto& list = p.root()->children.at(0);
    // i has no loop value here, so the dumps give it index 0: ~x[i] appears as x[0] under neg. The
    // full form keeps both the name i and the value 0.
    EXPECT_EQ(dump(*p.root(), false),
              R"({"or_s":[{"extract":[{"elem_array":"x[1]"},{"neg":[{"elem_array":"x[0]"}]}]}]})");
    EXPECT_EQ(dump(*list->children.at(1), true),
              R"({"base":{"expressions":[{"indexes":[{"name":"i","value":0}],"type":"element_array","name_arr":"x"}]},"type":"logic","operand":"neg"})");
  }
  {
    parsed p("FormulaPB(Sum(x[i] for i in range(0, 5)), pb.LEQ, 2)");
    // The raw string uses the delimiter j because the text itself contains )", which would end a
    // plain one.
    EXPECT_EQ(dump(*p.root(), false),
              R"j({"enquality_leq":[{"sum":[{"ranges_str":{"i":"i=range(0, 5)"},"ranged":[{"elem_array":"x[0]"}]}]}]})j");
    const std::string full = dump(*p.root(), true);
    EXPECT_EQ(full.find(R"({"base":)"), 0u) << full;
    EXPECT_NE(full.find(R"("type":"inequality","type_ineq":"leq","value":{"const_value":2)"), std::string::npos) << full;
    EXPECT_NE(full.find(R"("type":"for","name":"i","begin":{"const_value":0)"), std::string::npos) << full;
  }
  {
    parsed p("x[j]\nForalls: {j: [1, 2, 3]}");
    bst_ptree t;
    p.c.get_mission()->foralls->fill_short_tree(t);
    std::string s;
    t.get_dump(s);
    EXPECT_NE(s.find("j=range[1, 2, 3]"), std::string::npos) << s;
  }
  // Any assignment to Foralls but the annotated one is a Foralls statement without ranges, and
  // no error (parsed checks the mission's errors).
  for (const char* text : {"x[j]\nForalls = {j: [1, 2, 3]}", "x[j]\nForalls += {j: [1]}", "x[j]\nForalls = 5"}) {
    parsed p(text);
    ASSERT_NE(p.c.get_mission()->foralls, nullptr) << text;
    EXPECT_TRUE(p.c.get_mission()->foralls->ranges.empty()) << text;
  }
  operation_expr sum;
  sum.set_func_name("Sum");
  EXPECT_EQ(dump(sum, false), R"({"sum":null})");
  // The label follows the operation, not the function name: with none it is empty although the
  // name was set.
  sum.operation = expr_op_type::none;
  EXPECT_EQ(dump(sum, false), R"({"":null})");
  std::string text;
  range_data d;
  d.type = range_type::values;
  d.name = "j";
  d.values = {1, 2, 3};
  d.to_string(text);
  EXPECT_EQ(text, "j=range[1, 2, 3]");
  d = range_data{};
  text.clear();
  d.to_string(text);
  EXPECT_EQ(text, "=range");
  for (const char* name : {"sum", "Sum", "AndIt"}) {
    operation_expr op;
    op.set_func_name(name);
    EXPECT_EQ(static_cast<int>(op.operation), std::string(name) == "Sum" ? 2 : std::string(name) == "AndIt" ? 5 : 6);
  }
}

// The node classes' labels, range data and statement values; the dumps of hand-built nodes.
TEST(expression_nodes, labels_range_data_and_statements) {
  // Values outside the named ones are cast in to reach the fallback labels, which show the number:
  // 9 and 7.
  logic_expr odd;
  odd.operation = static_cast<logic_op_type>(9);
  inequality leq, far;
  leq.relation = ineq_op_type::leq;
  far.relation = static_cast<ineq_op_type>(7);
  var_stmt plain;
  extract_array list;
  foralls_stmt statement;
  const math_ptr three = math_expr::number(3), name = math_expr::name("i"), minus = math_expr::negate(name);
  const std::vector<std::pair<const base_expression*, std::string>> labels{
      {&odd, "unknow[9]"},          {&leq, "enquality_leq"}, {&far, "enquality_unknown[7]"},
      {&plain, "var_stmt"},         {&list, "extract"},      {&statement, "formula"},
      {three.get(), "math_number"}, {name.get(), "math_var"}, {minus.get(), "math_expr"}};
  for (const auto& [node, label] : labels) EXPECT_EQ(node->get_class_name(), label);
  struct bare : base_expression {
    bare() : base_expression(bformula_type::none) {}
    std::string to_text() const override { return ""; }
  } b;
  EXPECT_EQ(b.get_class_name(), "base_expression");
  b.set_formula_type(bformula_type::bformula_type_count);
  EXPECT_STREQ(b.type_to_string(), "none");
  EXPECT_EQ(dump(list, true), R"({"base":null,"type":"extract"})");

  // Numbers are collected, also the leading number of an arithmetic value; a range needs its
  // kind, its name and one value.
  auto range_of = [](range_type t, const std::string& name, std::vector<math_ptr> values) {
    auto r = std::make_shared<range>();
    r->type = t;
    r->name = name;
    r->values = std::move(values);
    return r;
  };
  const math_ptr two = math_expr::number(2), five = math_expr::number(5), i = math_expr::name("i");
  const math_ptr sum = math_expr::binary(math_expr::op::plus, math_expr::number(1), i);
  struct data_row {
    std::shared_ptr<range> r;
    bool usable;
    std::vector<int64_t> values;
    std::string text, full;
  };
  // How many numbers an interval has decides its text: two give range(2, 5), while one or three
  // leave the bare k=range though the data is usable. The full dump differs likewise: two write
  // begin and end, one writes array_values, three write neither. In {five, i, two} the name i is
  // skipped and the order of the rest kept. The sum 1 + i counts as 1.
  const std::vector<data_row> rows{
      {range_of(range_type::interval, "k", {two, five}), true, {2, 5}, "k=range(2, 5)",
       R"({"type":"for","name":"k","begin":{"const_value":2,"base_math_arg":{"base_math_arg":"mathem_number"}},"end":{"const_value":5,"base_math_arg":{"base_math_arg":"mathem_number"}}})"},
      {range_of(range_type::interval, "", {two, five}), false, {2, 5}, "=range", ""},
      {range_of(range_type::interval, "k", {i, i}), false, {}, "k=range", ""},
      {range_of(range_type::interval, "k", {sum, five}), true, {1, 5}, "k=range(1, 5)", ""},
      {range_of(range_type::interval, "k", {two, nullptr}), true, {2}, "k=range",
       R"({"type":"for","name":"k","array_values":{"const_value":2,"base_math_arg":{"base_math_arg":"mathem_number"}}})"},
      {range_of(range_type::interval, "k", {two, five, two}), true, {2, 5, 2}, "k=range", R"({"type":"for","name":"k"})"},
      {range_of(range_type::values, "j", {}), false, {}, "j=range", R"({"type":"for","name":"j","arr_range_el":null})"},
      {range_of(range_type::values, "j", {five, i, two}), true, {5, 2}, "j=range[5, 2]", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    range_data d;
    EXPECT_EQ(row.r->get_data(d), row.usable);
    EXPECT_EQ(d.values, row.values);
    std::string text;
    d.to_string(text);
    EXPECT_EQ(text, row.text);
    if (!row.full.empty()) EXPECT_EQ(dump(*row.r, true), row.full);
  }
  // A statement whose ranges all fail writes "ranges_str": null; a Boolean function shows its ranges.
  statement.ranges = {rows[1].r, rows[2].r};
  EXPECT_EQ(dump(statement, false), R"({"ranges_str":null})");
  bx_expr f;
  f.operation = bxpr_op_type::or_s;
  f.ranges = {rows[0].r, std::make_shared<var_stmt>()};
  EXPECT_EQ(dump(f, false), R"j({"ranges_str":{"k":"k=range(2, 5)"}})j");

  // A statement's value: an integer, or lists of integers; a list reads as the largest integer.
  var_stmt v;
  EXPECT_EQ(v.get_int(), 0);
  EXPECT_EQ(v.get_int_as_str(), "0");
  v.set_list({{1, 2}, {3}, {}});
  EXPECT_EQ(v.get_int(), 2147483647);
  EXPECT_EQ(v.get_int_as_str(), "");
  // In the full form an integer sits in an object with an empty key, and an empty inner list
  // becomes null.
  EXPECT_EQ(dump(v, true), R"({"name":"","value":[[{"":1},{"":2}],[{"":3}],null]})");
  v.set_list({});
  EXPECT_EQ(dump(v, false), R"({"value":null})");
  v.set_int(3);
  EXPECT_EQ(v.get_int(), 3);
  logic_expr both;
  both.operation = logic_op_type::and_;
  for (int k : {1, 2}) {
    auto c = std::make_shared<var_stmt>();
    c->set_int(k);
    both.add_expression(c);
  }
  EXPECT_EQ(dump(both, false), R"({"and":[{"value":1},{"value":2}]})");
  {
    parsed p("(x[0] < 2)");
    const std::string full = dump(*p.root(), true);
    EXPECT_EQ(full.find(R"({"base":{"expressions":[)"), 0u) << full;
    EXPECT_NE(full.find(R"("type":"inequality","type_ineq":"less","value":{"const_value":2)"), std::string::npos) << full;
  }
  // An index in the short form is its number, or 0 for a loop name without a value; i + 1 is
  // neither and leaves its place blank, while the comma keeps the position.
  for (const auto& [text, want] : std::vector<std::pair<const char*, const char*>>{
           {"y[i, 2]", R"({"elem_array":"y[0,2]"})"}, {"y[3, 4]", R"({"elem_array":"y[3,4]"})"},
           {"y[i + 1, 2]", R"({"elem_array":"y[,2]"})"}}) {
    parsed p(text);
    EXPECT_EQ(dump(*p.root(), false), want) << text;
  }
}

TEST(mission, text_of_the_statements_and_constants) {
  parsed p("x[1]\nForalls: {i: range(3), j: [1, 2]}");
  const auto& m = *p.c.get_mission();
  EXPECT_EQ(m.id, ~0ULL);  // the compiler's number before it is given one
  EXPECT_EQ(m.parser, nullptr);  // lent only while the mission is filled
  EXPECT_EQ(m.var_dict, p.dict);
  bst_ptree formula, foralls;
  m.formula->fill_tree(formula);
  m.foralls->fill_tree(foralls);
  std::string f, r;
  formula.get_dump(f);
  foralls.get_dump(r);
  ASSERT_EQ(m.foralls->ranges.size(), 2u);
  EXPECT_EQ(m.foralls->ranges[0]->name, "i");
  nlohmann::ordered_json want;
  // The braces hold two objects and thus make a JSON array. The ordered type also compares the key
  // order, which the plain one would sort away.
  want["formulas"] = {nlohmann::ordered_json::parse(f), nlohmann::ordered_json::parse(r)};
  EXPECT_EQ(nlohmann::ordered_json::parse(m.to_string()), want);
  // m is const, so the constant goes into a copy; it then comes before formulas in the text.
  mission with_constant = m;
  auto n = std::make_shared<var_stmt>();
  n->set_name("n");
  n->set_int(9);
  with_constant.global_consts["n"] = n;
  const auto got = nlohmann::ordered_json::parse(with_constant.to_string(0));
  EXPECT_EQ(got.begin().key(), "global_const");
  EXPECT_EQ(got["global_const"], nlohmann::ordered_json::parse(R"([{"name":"n","value":9}])"));
  EXPECT_EQ(got["formulas"].size(), 2u);
}

}  // namespace

}  // namespace encoder_compile_parts_test

TEST(compiler, replace_all_left_to_right_without_rescanning) {
  struct row {
    std::string text, from, to, want;
  };
  // The search resumes after the inserted text: in aba each a becomes aa and the new ones are not
  // replaced again, which would never end. In aaa the first two letters match and the last
  // remains, giving ba. An empty pattern leaves the text alone.
  for (const row& r : std::vector<row>{{"aaa", "aa", "b", "ba"},
                                       {"aba", "a", "aa", "aabaa"},
                                       {"x(i,j) | ~x(i,j)", "i", "3", "x(3,j) | ~x(3,j)"},
                                       {"abc", "", "z", "abc"},
                                       {"abc", "d", "z", "abc"}}) {
    std::string text = r.text;
    zr::enc::compiler::replace_all(text, r.from, r.to);
    EXPECT_EQ(text, r.want) << r.text << " / " << r.from;
  }
}

TEST(stmt_analyzer, statements_fill_the_mission_slots) {
  // formula: "" no formula statement, "-" one without expression, else its text; foralls:
  // "" no Foralls statement, else each range as name:value count.
  struct row {
    std::string text, formula, foralls;
  };
  encoder_env env;
  auto dict = std::make_shared<zr::enc::var_dictionary>();
  std::string error;
  ASSERT_TRUE(dict->add("x", {3}, error));
  // A later line replaces an earlier one (x[1], j:2), but of two statements on one line the first
  // counts. range(3) has two values, its begin and end. Ranges given as a plain number or with
  // three arguments stay with count 0, while the key i + 1, not a name, drops its entry. A lone
  // string is taken as a comment, two as a formula without expression. A comparison in parentheses
  // is a formula; a bare one leaves the slot empty.
  for (const row& r : std::vector<row>{
           {"Foralls: {i: range(3)}\nx[i]", "x[i]", "i:2"},
           {"x[i]\nForalls: {i: range(3)}", "x[i]", "i:2"},
           {"x[0]\nForalls = {i: range(3)}", "x[0]", "-"},
           {"x[0]\nForalls: {'i': range(0, 10), k: [1, 2, 4], i + 1: range(3), j: 7, m: range(0, 9, 3)}", "x[0]",
            "'i':2 k:3 j:0 m:0"},
           {"x[0]\nForalls: {i: range(2)}\nForalls: {j: [1, 2]}", "x[0]", "j:2"},
           {"Foralls", "Foralls", ""},
           {"'only a comment'", "", ""},
           {"'two' 'strings'", "-", ""},
           {"~x[1]", "~x[1]", ""},
           {"x[0]\nx[1]", "x[1]", ""},
           {"x[2]; x[1]", "x[2]", ""},
           {"(x[0] + x[1] == 1)", "(x[0] + x[1]) == 1", ""},
           {"x[0] + x[1] == 1\nx[0] + x[1]\n-f(x)\n~~x[0]\npass\nimport y\ndel z", "", ""},
           {"if y:\n    pass\nelse:\n    x[0]", "x[0]", ""},
       }) {
    SCOPED_TRACE(r.text);
    zr::enc::compiler c(zr::enc::type_expr::hard);
    c.save_var_dict(dict);
    c.create_mission(r.text);
    const auto& m = c.get_mission();
    ASSERT_TRUE(m);
    std::string formula = !m->formula ? "" : m->formula->expression ? m->formula->expression->to_text() : "-";
    EXPECT_EQ(formula, r.formula);
    std::string foralls = m->foralls ? (m->foralls->ranges.empty() ? "-" : "") : "";
    if (m->foralls)
      for (const auto& x : m->foralls->ranges)
        foralls += (foralls.empty() ? "" : " ") + x->name + ":" + std::to_string(x->values.size());
    EXPECT_EQ(foralls, r.foralls);
  }
}
