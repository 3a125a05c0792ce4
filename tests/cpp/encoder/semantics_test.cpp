// The models of the produced clauses, projected on the declared variables, are exactly the
// assignments that satisfy the constraint texts evaluated directly.
#include <gtest/gtest.h>

#include <bit>

#include "encoder_test_util.hpp"

namespace encoder_semantics_test {

namespace {

using bits_fn = std::function<bool(const std::vector<int>&)>;

struct decl {
  std::string name;
  std::vector<int> dims;
};

// An empty foralls means that the expression is used once as it stands.
struct text {
  std::string expression, foralls;
};

// One row of the table. The single predicate stands for all constraints of the row together, so it
// must be true exactly when each of them holds for each combination of its Foralls indexes.
struct semantic_case {
  const char* label;
  std::vector<decl> decls;
  std::vector<text> constraints;
  bits_fn expected;  // the declared items in numbering order, 0 or 1
};

// Adds up the product of the dimensions of each declaration: {3, 3} gives 9, and a with {2} beside
// b with {3} gives 2 + 3 = 5. A declaration without dimensions would count as one item, since the
// product starts at 1.
int total_items(const std::vector<decl>& d) {
  int n = 0;
  for (const auto& x : d) {
    int k = 1;
    for (int v : x.dims) k *= v;
    n += k;
  }
  return n;
}

// Bit i of the number becomes item i, lowest bit first: bits = 5 with n = 4 gives {1, 0, 1, 0}.
// The shift needs n to be at most 32.
std::vector<int> unpack(uint32_t bits, int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; ++i) v[i] = (bits >> i) & 1;
  return v;
}

// Counts the true items in the half-open range from..to, so count(v, 3, 6) looks at v[3], v[4] and
// v[5], the second row of a 3 by 3 matrix. It relies on the items being 0 or 1.
int count(const std::vector<int>& v, int from, int to) {
  int c = 0;
  for (int i = from; i < to; ++i) c += v[i];
  return c;
}

const std::vector<decl> x8{{"x", {8}}};
// Items are numbered with the last index running fastest, so y[i, j] is v[3 * i + j]; column 2 is
// therefore v[2], v[5] and v[8].
const std::vector<decl> y33{{"y", {3, 3}}};

// The predicates restate each text over whole numbers, so a strict > 5 appears as >= 6. Arrays are
// numbered one after the other: with a of two items and b of three, b[2] is v[4]. Equality of n
// items is written count % n == 0, because the count runs from 0 to n and only those two ends are
// multiples. Chains are worked from left to right: 12 / 2 / 3 * 2 * 2 / 2 is 4. Where two indexes
// both name x[1], the sum is 2 * x[1], so x[1] must be false.
std::vector<semantic_case> cases() {
  return {
      {"or_s over a list", x8, {{"bx.or_s([x[0], x[1], x[2]])", ""}}, [](auto& v) { return v[0] || v[1] || v[2]; }},
      {"and_s over a generator", x8, {{"bx.and_s([x[i] for i in range(3)])", ""}},
       [](auto& v) { return v[0] && v[1] && v[2]; }},
      {"xor_s", x8, {{"bx.xor_s([x[0], x[1], x[2]])", ""}}, [](auto& v) { return (v[0] ^ v[1] ^ v[2]) == 1; }},
      {"eq_s", x8, {{"bx.eq_s([x[0], x[1], x[2]])", ""}}, [](auto& v) { return v[0] == v[1] && v[1] == v[2]; }},
      {"impl_s", x8, {{"bx.impl_s(x[0], x[1])", ""}}, [](auto& v) { return !v[0] || v[1]; }},
      {"ite_s", x8, {{"bx.ite_s(x[0], x[1], x[2])", ""}}, [](auto& v) { return v[0] ? v[1] == 1 : v[2] == 1; }},
      {"negated element", x8, {{"~x[1]", ""}}, [](auto& v) { return !v[1]; }},
      // An empty list is no operand: the OR of nothing.
      {"or_s of an empty list", x8, {{"bx.or_s([])", ""}}, [](auto&) { return false; }},
      {"an empty list beside operands", x8, {{"bx.xor_s([[], x[0], x[1]])", ""}}, [](auto& v) { return v[0] ^ v[1]; }},
      {"negated operand", x8, {{"bx.or_s([~x[0], x[1]])", ""}}, [](auto& v) { return !v[0] || v[1]; }},
      {"negated function", x8, {{"~bx.and_s([x[0], x[1]])", ""}}, [](auto& v) { return !(v[0] && v[1]); }},
      {"nested functions", x8, {{"bx.or_s([bx.and_s([x[0], x[1]]), bx.xor_s([x[2], x[3]])])", ""}},
       [](auto& v) { return (v[0] && v[1]) || (v[2] ^ v[3]); }},
      {"generator as argument", x8, {{"bx.or_s(x[i] for i in range(2, 5))", ""}},
       [](auto& v) { return v[2] || v[3] || v[4]; }},
      {"starred generator", x8, {{"bx.and_s(*[~x[i] for i in range(3)])", ""}},
       [](auto& v) { return !v[0] && !v[1] && !v[2]; }},
      {"element in call form", x8, {{"bx.or_s([x(0), x(1)])", ""}}, [](auto& v) { return v[0] || v[1]; }},
      {"one element", x8, {{"x[2]", ""}}, [](auto& v) { return v[2] == 1; }},
      {"converted element", x8, {{"bx.or_s([x[0].to_bx(), x[5].to_bx()])", ""}}, [](auto& v) { return v[0] || v[5]; }},
      {"sum LEQ", x8, {{"FormulaPB(x[0] + x[1] + x[2] + x[3], pb.Comparator_type.LEQ, 2).to_bx(manager)", ""}},
       [](auto& v) { return count(v, 0, 4) <= 2; }},
      // A relation is the same constraint whatever further call it ends with (but .to_maxsat).
      {"relation with another further call", x8,
       {{"FormulaPB(x[0] + x[1] + x[2], pb.Comparator_type.GEQ, 2).to_cnf(manager)", ""}},
       [](auto& v) { return count(v, 0, 3) >= 2; }},
      {"weighted GEQ", x8, {{"FormulaPB(2 * x[0] + 3 * x[1] - x[2], pb.Comparator_type.GEQ, 2).to_bx(manager)", ""}},
       [](auto& v) { return 2 * v[0] + 3 * v[1] - v[2] >= 2; }},
      {"sum BOTH over a generator", x8,
       {{"FormulaPB(Sum(x[i] for i in range(5)), pb.Comparator_type.BOTH, 2).to_bx(manager)", ""}},
       [](auto& v) { return count(v, 0, 5) == 2; }},
      {"short relation word", x8, {{"FormulaPB(x[0].to_pb() + x[1].to_pb(), pb.GEQ, 2)", ""}},
       [](auto& v) { return v[0] && v[1]; }},
      {"sum with a keyword range", x8, {{"FormulaPB(Sum(x[i], i=range(4)), pb.Comparator_type.GEQ, 3).to_bx(manager)", ""}},
       [](auto& v) { return count(v, 0, 4) >= 3; }},
      {"strict greater", x8, {{"(x[0] + x[1] + x[2] > 1)", ""}}, [](auto& v) { return count(v, 0, 3) > 1; }},
      {"strict less", x8, {{"(Sum(x[i] for i in range(4)) < 2)", ""}}, [](auto& v) { return count(v, 0, 4) < 2; }},
      {"constant folded into the bound", x8, {{"(x[0] + x[1] + 1 == 2)", ""}},
       [](auto& v) { return v[0] + v[1] + 1 == 2; }},
      {"constant on both sides", x8, {{"(3 + x[0] - 2 * x[1] < 3)", ""}},
       [](auto& v) { return 3 + v[0] - 2 * v[1] <= 2; }},
      {"power and product", x8, {{"(x[0] * 2 - x[1] ** 2 > 0)", ""}}, [](auto& v) { return 2 * v[0] - v[1] >= 1; }},
      {"inequality inside a function", x8, {{"bx.or_s([x[0], (x[1] + x[2] + x[3] > 1)])", ""}},
       [](auto& v) { return v[0] || count(v, 1, 4) >= 2; }},
      {"negated inequality", x8, {{"~(x[0] + x[1] + x[2] > 1)", ""}}, [](auto& v) { return count(v, 0, 3) < 2; }},
      {"unsatisfiable sum", x8, {{"FormulaPB(x[0] + x[1], pb.Comparator_type.GEQ, 3).to_bx(manager)", ""}},
       [](auto&) { return false; }},
      {"always true sum", x8, {{"(x[0] + x[1] < 6)", ""}}, [](auto&) { return true; }},
      {"empty and_s", x8, {{"bx.and_s([x[i] for i in range(0)])", ""}}, [](auto&) { return true; }},
      // As bx.eq_s([]) in Python: none of no operands differ.
      {"empty eq_s", x8, {{"bx.eq_s([x[i] for i in range(0)])", ""}}, [](auto&) { return true; }},
      {"empty or_s", x8, {{"bx.or_s([x[i] for i in range(2, 2)])", ""}}, [](auto&) { return false; }},
      {"constants", x8, {{"bx.or_s([bx.zero(), bx.and_s([bx.one(), x[3]])])", ""}}, [](auto& v) { return v[3] == 1; }},
      {"Foralls interval", x8, {{"bx.impl_s(x[i], x[i + 1])", "Foralls: {i: range(0, 4)}"}},
       [](auto& v) { return (!v[0] || v[1]) && (!v[1] || v[2]) && (!v[2] || v[3]) && (!v[3] || v[4]); }},
      {"Foralls list with a quoted key", x8, {{"bx.or_s([x[k], x[k + 1]])", "Foralls: {'k': [0, 3, 6]}"}},
       [](auto& v) { return (v[0] || v[1]) && (v[3] || v[4]) && (v[6] || v[7]); }},
      // A generator's index is its own: a Foralls index of the same name keeps its value after it.
      {"generator index named like a Foralls index", x8,
       {{"bx.and_s([bx.or_s([x[i] for i in range(2)]), x[i]])", "Foralls: {i: [3, 5]}"}},
       [](auto& v) { return (v[0] || v[1]) && v[3] && v[5]; }},
      {"Foralls over a sum", x8,
       {{"FormulaPB(x[i] + x[i + 1] + x[i + 2], pb.Comparator_type.LEQ, 1).to_bx(manager)", "Foralls: {i: range(0, 4)}"}},
       [](auto& v) {
         // One window of three neighbours for each i of the Foralls, and one window with two true
         // items is enough to fail, since the instances are joined by AND. The last window starts
         // at 3 and ends at v[5], inside the eight items.
         for (int i = 0; i < 4; ++i)
           if (v[i] + v[i + 1] + v[i + 2] > 1) return false;
         return true;
       }},
      {"generator range bound by a Foralls index", x8, {{"bx.or_s([x[j] for j in range(i, i + 2)])", "Foralls: {i: [0, 2, 4]}"}},
       [](auto& v) { return (v[0] || v[1]) && (v[2] || v[3]) && (v[4] || v[5]); }},
      {"bound given by a Foralls index", x8, {{"(x[0] + x[1] + x[2] + x[3] > k - 1)", "Foralls: {k: [1, 3]}"}},
       [](auto& v) { return count(v, 0, 4) >= 3; }},
      // An index given twice is the later one, as a Python dictionary keeps the later key; its
      // loop runs inside the other's (x[8] would be out of range), here and when compiled per
      // combination.
      {"Foralls index given twice", x8, {{"x[i]", "Foralls: {i: range(9), i: [1]}"}}, [](auto& v) { return v[1] == 1; }},
      {"Foralls index given twice, per combination", x8,
       {{"bx.or_s([x[j] for j in range(i, i + 1)])", "Foralls: {i: [0, 9], i: [2]}"}},
       [](auto& v) { return v[2] == 1; }},
      {"two Foralls indexes", x8, {{"bx.or_s([~x[i], ~x[j + 4]])", "Foralls: {i: range(2), j: [1, 2]}"}},
       [](auto& v) {
         // Walks the same four combinations as the Foralls text. With j + 4 being 5 or 6, neither
         // x[0] nor x[1] may be true together with x[5] or x[6].
         for (int i = 0; i < 2; ++i)
           for (int j : {1, 2})
             if (v[i] && v[j + 4]) return false;
         return true;
       }},
      {"same element through two indexes", x8, {{"(x[i] + x[j] < 2)", "Foralls: {i: [0, 1], j: [1]}"}},
       [](auto& v) { return v[0] + v[1] <= 1 && 2 * v[1] <= 1; }},
      {"shared variables across constraints", x8,
       {{"bx.or_s([x[0], x[1]])", ""}, {"FormulaPB(x[0] + x[1], pb.Comparator_type.LEQ, 1).to_bx(manager)", ""},
        {"bx.impl_s(x[1], x[2])", ""}},
       [](auto& v) { return v[0] + v[1] == 1 && (!v[1] || v[2]); }},
      {"rows of a matrix", y33,
       {{"FormulaPB(Sum(y[i, j] for j in range(3)), pb.Comparator_type.BOTH, 1).to_bx(manager)", "Foralls: {i: range(3)}"}},
       [](auto& v) { return count(v, 0, 3) == 1 && count(v, 3, 6) == 1 && count(v, 6, 9) == 1; }},
      {"columns through two generators", y33, {{"bx.or_s([y[i, j] for i in range(3) for j in range(2, 3)])", ""}},
       [](auto& v) { return v[2] || v[5] || v[8]; }},
      {"two arrays", {{"a", {2}}, {"b", {3}}}, {{"bx.eq_s([a[1], b[2]])", ""}, {"bx.or_s([a[0], b[0]])", ""}},
       [](auto& v) { return v[1] == v[4] && (v[0] || v[2]); }},
      // Repeated negations at the head; chains of one operator of any length with their signs.
      {"double negation", x8, {{"~(~x[1])", ""}}, [](auto& v) { return v[1] == 1; }},
      {"triple negation of a function", x8, {{"~(~~bx.and_s([x[0], x[1]]))", ""}}, [](auto& v) { return !(v[0] && v[1]); }},
      {"long chain of signs", x8, {{"(x[0] - x[1] + x[2] - x[3] - x[4] + x[5] - x[6] + x[7] > 0)", ""}},
       [](auto& v) { return v[0] - v[1] + v[2] - v[3] - v[4] + v[5] - v[6] + v[7] >= 1; }},
      {"chain of products and constants", x8, {{"(2 * 3 * x[0] * 1 * 2 - x[1] - 3 - x[2] * 2 * 2 + 1 - x[3] > 5)", ""}},
       [](auto& v) { return 12 * v[0] - v[1] - 3 - 4 * v[2] + 1 - v[3] >= 6; }},
      {"index and bound chains", x8, {{"(x[1 + 2 - 1 - 1 + 3 - 2 - 1 + 1] + x[12 / 2 / 3 * 2 * 2 / 2] < 5 - 2 - 1 - 1 + 1)", ""}},
       [](auto& v) { return v[2] + v[4] <= 1; }},
      {"wide eq_s", x8, {{"bx.or_s([x[7], bx.eq_s([x[j] for i in range(10) for j in range(7)])])", ""}},
       [](auto& v) { return v[7] || count(v, 0, 7) % 7 == 0; }},
      {"wide negated eq_s", x8, {{"~bx.eq_s([x[j] for i in range(10) for j in range(8)])", ""}},
       [](auto& v) { return count(v, 0, 8) % 8 != 0; }},
      {"power of minus one by squaring", x8, {{"(x[0] - x[1] * (-1) ** 2147483647 > 0)", ""}},
       [](auto& v) { return v[0] || v[1]; }},
  };
}

class semantics : public testing::TestWithParam<int> {};

// Encodes one row and compares it with its predicate on every assignment of the declared items.
// The ASSERT macros return from this function only, so a failing row ends here and the calling
// loop still goes on to the next one.
void check_case(const semantic_case& c, std::map<std::string, std::string> params) {
  // All rows run inside one test, so the label is what tells which of them failed.
  SCOPED_TRACE(c.label);
  encoder_env env(std::move(params));
  auto e = env.encoder();
  ASSERT_TRUE(e);
  // The variables are declared before the constraints that name them, and in table order, because
  // bit i of an assignment is taken as the i-th declared item.
  for (const auto& d : c.decls) e->create_variables(d.name, zr::zr_vector<int>(d.dims));
  for (const auto& t : c.constraints) e->add_constraint(t.expression, t.foralls);
  // The first recorded failure is added to the message; the list may be empty, so it is tested
  // before the index is used.
  ASSERT_TRUE(e->generate_cnf()) << (e->get_failures().empty() ? "" : e->get_failures()[0]);
  const clause_set cs = clauses_of(*e->get_cnf_storage());
  const int n = total_items(c.decls);
  // Tries all 2^n assignments: 256 for the eight items of x, 512 for the matrix. Each fixes the
  // first n variables and asks whether the clauses can still be satisfied, so variables added by
  // the encoding may take whatever value helps. Equality checks both directions: no solution is
  // lost and none is added. The shift needs n below 32, and each further item doubles the work.
  for (uint32_t bits = 0; bits < (1u << n); ++bits)
    ASSERT_EQ(satisfiable_with(cs, n, bits), c.expected(unpack(bits, n))) << "assignment " << bits;
}

TEST(semantics, models_equal_direct_evaluation) {
  for (const auto& c : cases()) check_case(c, {});
}

// These settings may change the clauses and the added variables but must leave the models over the
// declared items as they were, so the same table and predicates serve again.
TEST(semantics, models_equal_without_tseytin_and_with_simplification) {
  for (const auto& c : cases()) check_case(c, {{"encd.enable_tseytin", "false"}, {"encd.enable_simplification", "true"}});
}

// The flag comes last with a default, so rows that say nothing about it are added as soft
// constraints to minimise.
struct soft_text {
  std::string expression, foralls;
  uint64_t weight;
  bool minimize = true;
};

// One row of the cost table. The hard texts decide whether an assignment is allowed at all; the
// soft texts and targets only add to its cost.
struct soft_case {
  const char* label;
  std::vector<text> hard;
  std::vector<soft_text> soft;
  std::vector<std::string> targets;
  std::function<double(const std::vector<int>&)> cost;  // -1 when the hard part fails
};

TEST(semantics, soft_costs_equal_direct_evaluation) {
  // A soft formula costs its weight when it is not met. A target's cost is shifted so that it
  // never falls below zero: in x[0] + 2 * x[1] - x[2] the last term is counted as 1 - x[2], which
  // adds a constant 1. For a target to maximise, the cost is what is missing from the best value,
  // so 3 * x[0] + x[1] costs 3 when only x[1] is true.
  const std::vector<soft_case> table{
      // A soft element to minimise is paid for when it is true; the flag changes no formula.
      {"two soft constraints over a hard one",
       {{"FormulaPB(x[0] + x[1], pb.Comparator_type.LEQ, 1).to_bx(manager)", ""}},
       {{"x[0]", "", 3}, {"bx.and_s([x[0], x[1]])", "", 5}},
       {},
       [](auto& v) { return v[0] + v[1] > 1 ? -1.0 : 3.0 * v[0] + 5.0 * !(v[0] && v[1]); }},
      {"soft elements with and without minimisation",
       {},
       {{"x[i]", "Foralls: {i: [0, 2]}", 3, false}, {"x[1]", "", 2, true}, {"bx.and_s([x[0], x[3]])", "", 5, false}},
       {},
       [](auto& v) { return 3.0 * !v[0] + 3.0 * !v[2] + 2.0 * v[1] + 5.0 * !(v[0] && v[3]); }},
      {"each Foralls instance weighted once",
       {},
       {{"bx.or_s([x[i], x[i + 1]])", "Foralls: {i: range(3)}", 2}, {"~x[1]", "", 7}},
       {},
       [](auto& v) {
         // The negated element is charged as a formula, when it is not met, which is when x[1] is
         // true, although the flag has its minimising default here.
         double c = 7.0 * v[1];
         // Each of the three instances carries the full weight 2 by itself. With all items false
         // the cost is 6; with only x[1] true the first two instances hold and the third does not,
         // so the cost is 7 + 2 = 9.
         for (int i = 0; i < 3; ++i) c += 2.0 * !(v[i] || v[i + 1]);
         return c;
       }},
      {"a soft sum with auxiliaries",
       {{"bx.or_s([x[0], x[1], x[2]])", ""}},
       {{"FormulaPB(x[0] + x[1] + x[2] + x[3], pb.Comparator_type.BOTH, 2).to_bx(manager)", "", 4}},
       {},
       [](auto& v) { return (v[0] || v[1] || v[2]) ? 4.0 * (count(v, 0, 4) != 2) : -1.0; }},
      {"a soft Tseytin formula",
       {},
       {{"bx.xor_s([x[0], bx.and_s([x[1], x[2]])])", "", 6}},
       {},
       [](auto& v) { return 6.0 * !(v[0] ^ (v[1] && v[2])); }},
      {"a target to minimise",
       {},
       {},
       {"FormulaPB(x[0] + 2 * x[1] - x[2], None, None).to_maxsat(manager, True)"},
       [](auto& v) { return v[0] + 2.0 * v[1] + (1 - v[2]); }},
      {"a target to maximise",
       {},
       {},
       {"FormulaPB(3 * x[0] + x[1], None, None).to_maxsat(manager, False)"},
       [](auto& v) { return 3.0 * !v[0] + 1.0 * !v[1]; }},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.label);
    // A new environment and encoder for each row, so no variables, clauses or weights carry over
    // from the row before.
    encoder_env env;
    auto e = env.encoder();
    e->create_variables("x", {4});
    for (const auto& t : c.hard) e->add_constraint(t.expression, t.foralls);
    for (const auto& t : c.soft) e->add_soft_constraint(t.expression, t.foralls, t.weight, t.minimize);
    for (const auto& t : c.targets) e->add_target(t);
    // Unlike the helper above, this runs in the test body, so a failure here ends the whole test
    // and the remaining rows are not tried.
    ASSERT_TRUE(e->generate_cnf()) << (e->get_failures().empty() ? "" : e->get_failures()[0]);
    const clause_set cs = clauses_of(*e->get_cnf_storage());
    // The four items give 16 assignments, the 4 and 16 here having to match the dimensions
    // declared above. For each one the cheapest completion over the added variables is compared,
    // since those may be set freely; an assignment the hard part forbids must give -1 on both
    // sides. The weights are small whole numbers, which a double holds exactly, so plain equality
    // is enough.
    for (uint32_t bits = 0; bits < 16; ++bits) ASSERT_EQ(min_cost_with(cs, 4, bits), c.cost(unpack(bits, 4))) << bits;
  }
}

}  // namespace

}  // namespace encoder_semantics_test
