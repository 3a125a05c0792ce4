// The worked examples: exact texts of CNF/DNF, forms, Tseytin, DOT; context, arrays, iterators.
#include <gtest/gtest.h>

#include "bxpr/array.hpp"
#include "bxpr/iter.hpp"
#include "bxpr/sat.hpp"
#include "helpers.hpp"

namespace bxpr_examples_test {

using namespace bxpr;

namespace {

// Checks the bxpr expression library against fixed expected texts, values and exception types.
// Expressions are built from variables owned by a Context, transformed (normal forms,
// simplification, Tseytin encoding, DOT output), and then compared either as text or by node
// address. An address comparison is the stricter one: it shows that an existing node or shared
// constant came back rather than an equal copy. Later tests cover variable numbering, builder
// folding, iterators, satisfiability, the array type and very long operator chains. Expected texts
// depend on operand order, so reordering the operands of a case can change its result.
std::string str(const bx_t& e) { return e->to_string_bind(); }

struct Vars {
  Context ctx;
  // The handles are initialised from ctx, so ctx has to be declared first. The creation order also
  // fixes the ids: a, b, c and s get 1, 3, 5 and 7, which the id check at the end of TextAndDot
  // relies on.
  bx_t a = ctx.get_var("a"), b = ctx.get_var("b"), c = ctx.get_var("c"), s = ctx.get_var("s");
};

TEST(BxprExamples, CnfDnfTexts) {
  // The cnf flag picks the conversion to run. The or of And(a, b) and And(~a, c) shows the CNF
  // rule: distributing gives Or(a, ~a), Or(a, c), Or(~a, b) and Or(b, c); the first is a tautology
  // and disappears, while the last stays although the other two imply it. The two make_shared
  // cases construct nodes directly, because a builder such as eq folds a single operand to a
  // constant.
  Vars v;
  const auto &a = v.a, &b = v.b, &c = v.c, &s = v.s;
  struct Case {
    bx_t e;
    bool cnf;
    const char* text;
  } cases[] = {
      {or2({b, a}), true, "Or(b, a)"},
      {and2({or2({b, a}), c}), true, "And(Or(a, b), c)"},
      {or2({and2({a, b}), c}), true, "And(Or(a, c), Or(b, c))"},
      {or2({and2({a, b}), and2({~a, c})}), true, "And(Or(a, c), Or(~a, b), Or(b, c))"},
      {and2({or2({a, b}), a}), true, "a"},
      {and2({or2({a, b}), or2({b, a})}), true, "Or(a, b)"},
      {or2({and2({a, b}), ~a, ~b}), true, "1"},
      {xor2({a, b}), true, "And(Or(a, b), Or(~a, ~b))"},
      {xor2({a, b}), false, "Or(And(a, ~b), And(~a, b))"},
      {xor2({a, b, c}), true, "And(Or(a, b, c), Or(~a, ~b, c), Or(~a, b, ~c), Or(a, ~b, ~c))"},
      {eq2({a, b, c}), true, "And(Or(~a, b), Or(a, ~b), Or(~a, c), Or(a, ~c), Or(~b, c), Or(b, ~c))"},
      {eq2({a, b}), false, "Or(And(~a, ~b), And(a, b))"},
      {neq2({a, b}), true, "And(Or(~a, ~b), Or(a, b))"},
      {ite(s, a, b), true, "And(Or(a, ~s), Or(b, s))"},
      {impl(a, b), false, "Or(~a, b)"},
      {std::make_shared<const Equal>(false, std::vector<bx_t>{a}), true, "1"},
      {std::make_shared<const Unequal>(false, std::vector<bx_t>{}), false, "0"},
  };
  for (const auto& k : cases) EXPECT_EQ(str(k.cnf ? k.e->to_cnf() : k.e->to_dnf()), k.text) << str(k.e);
  // Here the result is checked by shape and meaning instead of text: distributing s gives an Or
  // equivalent to And(a, b, s) or And(c, s), and the truth tables over all four variables must
  // agree.
  bx_t d = and2({or2({and2({a, b}), c}), s})->to_dnf();
  EXPECT_EQ(d->kind, BaseExpr::OR);
  EXPECT_TRUE(d->is_dnf());
  EXPECT_EQ(bxtest::tt(d, 4), bxtest::tt(and2({or2({and2({a, b}), c}), s}), 4));
  // atoms come back as themselves
  EXPECT_EQ(a->to_cnf().get(), a.get());
  EXPECT_EQ(logical()->to_dnf().get(), logical().get());
}

TEST(BxprExamples, FormTexts) {
  Vars v;
  const auto &a = v.a, &b = v.b, &c = v.c, &s = v.s;
  // The x variables live in their own context, so their names and ids are independent of those in
  // v.
  Context ctx;
  std::vector<bx_t> x;
  for (int i = 0; i < 5; ++i) x.push_back(ctx.get_var("x" + std::to_string(i)));
  // Each case holds an already transformed expression. to_binop splits an operand list in halves,
  // so five operands become two and three. to_latop leaves And, Or and their negated kinds over
  // literals, to_posop removes the negated operator kinds, and to_nnf also pushes negations down
  // to the literals.
  struct Case {
    bx_t got;
    const char* text;
  } cases[] = {
      {or2({a, b, c})->to_binop(), "Or(a, Or(b, c))"},
      {and_(x)->to_binop(), "And(And(x0, x1), And(x2, And(x3, x4)))"},
      {eq2({a, b, c})->to_binop(), "And(Equal(a, b), Equal(a, c), Equal(b, c))"},
      {nor2({a, b, c})->to_binop(), "Nor(a, Or(b, c))"},
      {impl(a, b)->to_latop(), "Or(~a, b)"},
      {impl(and2({a, b}), c)->to_latop(), "Or(Nand(a, b), c)"},
      {xor2({a, b})->to_latop(), "Or(And(~a, b), And(a, ~b))"},
      {eq2({a, b})->to_latop(), "Or(And(~a, ~b), And(a, b))"},
      {ite(s, a, b)->to_latop(), "Or(And(s, a), And(~s, b))"},
      {nor2({a, b})->to_latop(), "Nor(a, b)"},
      {nor2({a, b})->to_posop(), "And(~a, ~b)"},
      {xnor2({a, b, c})->to_posop(), "Xor(~a, b, c)"},
      {nimpl(a, b)->to_posop(), "And(a, ~b)"},
      {nite(s, a, b)->to_posop(), "IfThenElse(s, ~a, ~b)"},
      {nand2({a, or2({b, c})})->to_nnf(), "Or(~a, And(~b, ~c))"},
      {onehot2({a, b, c}), "And(Or(~a, ~b), Or(~a, ~c), Or(~b, ~c), Or(a, b, c))"},
      {onehot0b({a, b, c}), "And(Or(~a, ~b), Or(~a, ~c), Or(~b, ~c))"},
      {impl(std::make_shared<const And>(false, std::vector<bx_t>{a, b}), nand2({a, b}))->simplify(),
       "Implies(And(a, b), Nand(a, b))"},
      {ite(s, s, b)->simplify(), "Or(s, b)"},
      {ite(s, zero(), b)->simplify(), "And(~s, b)"},
      {xor2({a, xor2({a, b})})->simplify(), "b"},
      {or2({a, nor2({b, c})})->simplify(), "Or(a, Nor(b, c))"},
  };
  for (const auto& k : cases) EXPECT_EQ(str(k.got), k.text);
  // The cast to Operator is valid because the constant 1 merely flips the parity of a and b, so
  // the simplified result is still an operator and not an atom.
  EXPECT_TRUE(static_cast<const Operator*>(xor2({a, b, one()})->simplify().get())->simple);
  EXPECT_EQ(nor2({a, ~a})->simplify().get(), zero().get());
  EXPECT_EQ(impl(a, ~a)->simplify().get(), (~a).get());
  // With two equal branches the selector no longer matters, even when it is the unknown constant.
  EXPECT_EQ(ite(logical(), a, a)->simplify().get(), a.get());
  // The two special constants rank differently in an Or: illogical wins even over 1, whereas
  // logical gives way to the 1 that a and ~a produce together in the next check.
  EXPECT_EQ(or2({a, illogical(), one()})->simplify().get(), illogical().get());
  EXPECT_EQ(or2({logical(), a, ~a})->simplify().get(), one().get());
}

TEST(BxprExamples, TseytinTexts) {
  Vars v;
  const auto &a = v.a, &b = v.b, &c = v.c;
  bx_t d = v.ctx.get_var("d");
  Context t;
  // The auxiliary variables are numbered from the root down: t_0 is the Or, t_1 the And and t_2
  // the Xor. The leading unit clause t_0 demands that the whole expression holds; the other
  // clauses tie each auxiliary variable to its operator in both directions. They are created in
  // the separate context t, apart from the input variables.
  EXPECT_EQ(str(or2({and2({a, b}), xor2({c, d})})->tseytin(t, "t")),
            "And(t_0, Or(~t_1, a), Or(~t_1, b), Or(t_1, ~a, ~b), Or(t_2, c, ~d), Or(~t_2, c, d), "
            "Or(~t_2, ~c, ~d), Or(t_2, ~c, d), Or(t_0, ~t_1), Or(t_0, ~t_2), Or(~t_0, t_1, t_2))");
  Context bx;
  EXPECT_EQ(str(nor2({a, b})->tseytin(bx, "bx")), "And(bx_0, Or(~bx_0, ~a), Or(~bx_0, ~b), Or(bx_0, a, b))");
  Context t2;
  bx_t x = xor2({a, b});
  // The node x is used twice, under the And and again under the Or. Finding the same Xor clause
  // with both t_1 and t_3 shows that each use gets its own auxiliary variable, even though the
  // node is shared.
  bx_t shared = and2({x, or2({x, c})})->tseytin(t2, "t");
  EXPECT_NE(str(shared).find("Or(t_3, a, ~b)"), std::string::npos) << str(shared);
  EXPECT_NE(str(shared).find("Or(t_1, a, ~b)"), std::string::npos);
  Context t3;
  // A constant result needs no encoding, and an input already in CNF is returned as the same node,
  // so neither call adds auxiliary clauses.
  EXPECT_EQ(and2({a, zero()})->tseytin(t3, "t").get(), zero().get());
  bx_t cnf = and2({or2({a, b}), c});
  EXPECT_EQ(cnf->tseytin(t3, "t").get(), cnf.get());
  EXPECT_EQ(str(nor2({a, b})->tseytin(t3, "")), "And(_0, Or(~_0, ~a), Or(~_0, ~b), Or(_0, a, b))");
}

TEST(BxprExamples, TextAndDot) {
  Vars v;
  const auto &a = v.a, &b = v.b, &c = v.c;
  std::string s;
  or2({a, ~b})->to_dot(s);
  EXPECT_EQ(s,
            "graph { rankdir=BT; \"na\" [label=\"a\",shape=box]; \"n~b\" [label=\"~b\",shape=box]; "
            "\"nOr(a, ~b)\" [label=\"or\",shape=circle]; \"na\" -- \"nOr(a, ~b)\"; \"n~b\" -- \"nOr(a, ~b)\"; }");
  s.clear();
  or2({and2({a, b}), c})->to_dot(s);
  // The And subtree is written before c, so operands appear in left-to-right depth-first order.
  EXPECT_LT(s.find("\"nAnd(a, b)\" [label"), s.find("\"nc\" [label"));
  // names with quotes and backslashes stay inside their quotes
  Context q;
  // The name consists of x, a double quote, y and a backslash. Both special characters must come
  // out escaped, in the node identifier as well as in the label.
  bx_t odd = q.get_var("x\"y\\");
  s.clear();
  odd->to_dot(s);
  EXPECT_EQ(s, "graph { rankdir=BT; \"nx\\\"y\\\\\" [label=\"x\\\"y\\\\\",shape=box]; }");
  EXPECT_EQ(str(or2({a, ~b, and2({c, one()})})), "Or(a, ~b, And(c, 1))");
  // The buffer starts non-empty to show that to_string appends to it instead of replacing its
  // content.
  std::string buf = "x";
  EXPECT_TRUE(a->to_string(buf));
  EXPECT_EQ(buf, "xa");
  EXPECT_EQ(str(logical()) + str(illogical()), "X?");
  // The complement has to be taken while b is still registered; once the variable is removed,
  // invert returns null and the ~ operator throws. The handles b and nb keep their nodes alive
  // after the removal.
  bx_t nb = ~b;
  EXPECT_TRUE(v.ctx.remove_var("b"));
  // a removed variable prints as nothing, its complement as ~ alone; neither has a partner
  EXPECT_EQ(str(b), "");
  EXPECT_EQ(str(nb), "~");
  EXPECT_EQ(str(or2({a, nb})), "Or(a, ~)");
  std::string empty;
  EXPECT_FALSE(b->to_string(empty));
  EXPECT_EQ(b->invert(), nullptr);
  EXPECT_EQ(nb->invert(), nullptr);
  EXPECT_EQ(std::static_pointer_cast<const Literal>(nb)->abs(), nullptr);
  s.clear();
  b->to_dot(s);
  EXPECT_EQ(s, "graph { rankdir=BT; \"n\" [label=\"\",shape=box]; }");
  // Inside the library the missing negation is refused: the positive form of this Nor
  // would otherwise negate into an empty handle and use it as an expression.
  EXPECT_THROW(nor2({nb, a})->to_posop(), std::invalid_argument);
  EXPECT_THROW(~nb, std::invalid_argument);
  EXPECT_THROW(nb->support(), std::invalid_argument);
  // Asking for b again creates a new variable. The ids 1, 3, 5 and 7 are taken and the removed 3
  // is not reused, so the next one is 9.
  EXPECT_EQ(v.ctx.get_var("b")->get_id(), 9u);
}

}  // namespace

namespace {

TEST(BxprContext, NumberingAndIdentity) {
  Context ctx;
  auto x = ctx.get_var("x");
  EXPECT_EQ(x->get_id(), 1u);
  EXPECT_EQ(ctx.get_lit(1).get(), x.get());
  // Each variable takes a pair of ids, the even one for the complement and the following odd one
  // for the variable itself. So x owns 0 and 1, and y owns 2 and 3.
  EXPECT_EQ(ctx.get_lit(0)->kind, BaseExpr::COMP);
  EXPECT_EQ(ctx.get_var("x").get(), x.get());
  auto y = ctx.get_var("y");
  EXPECT_EQ(y->get_id(), 3u);
  std::string n = "=";
  EXPECT_TRUE(ctx.get_name(n, 2));
  EXPECT_EQ(n, "=y");
  EXPECT_FALSE(ctx.remove_var("nope"));
  // The copy is taken before x is removed from the original, and it hands out the very same node,
  // not a new variable with the same name.
  Context copy(ctx);
  EXPECT_EQ(copy.get_var("x").get(), x.get());
  EXPECT_TRUE(ctx.remove_var("x"));
  // The name x is registered afresh with the next free pair, 4 and 5. The old slot stays empty, so
  // looking up literal 1 now gives null.
  EXPECT_EQ(ctx.get_var("x")->get_id(), 5u);
  EXPECT_EQ(ctx.get_lit(1), nullptr);
  EXPECT_EQ((~~bx_t(y)).get(), y.get());
  EXPECT_EQ(zero()->invert().get(), one().get());
  EXPECT_EQ(abs_(std::static_pointer_cast<const Literal>(~bx_t(y))).get(), y.get());
  // The order follows the ids, so a complement (2) sorts just before its variable (3).
  EXPECT_TRUE(std::static_pointer_cast<const Literal>(~bx_t(y)) < std::static_pointer_cast<const Literal>(y));
}

TEST(BxprBuilders, FoldingAndStructure) {
  Context ctx;
  bx_t a = ctx.get_var("a"), b = ctx.get_var("b");
  // With no operands a builder returns the neutral constant of its operator, and the negated kinds
  // return the opposite one. A single operand is returned as it is by or_ and onehot, while eq and
  // neq become constants.
  EXPECT_EQ(or_({}).get(), zero().get());
  EXPECT_EQ(and_({}).get(), one().get());
  EXPECT_EQ(eq({a}).get(), one().get());
  EXPECT_EQ(or_({a}).get(), a.get());
  EXPECT_EQ(nor({}).get(), one().get());
  EXPECT_EQ(nand({}).get(), zero().get());
  EXPECT_EQ(neq({a}).get(), zero().get());
  EXPECT_EQ(onehot({a}).get(), a.get());
  EXPECT_EQ(onehot0({}).get(), one().get());
  bx_t o = or2({a, a});
  // Size counts a shared operand once per use: the Or plus a twice gives 3.
  EXPECT_EQ(o->size(), 3u);
  EXPECT_EQ(o->depth(), 1u);
  // Direct construction skips the folding that or_ would do, giving an Or without operands. It
  // still counts as one level deep, and as both CNF and DNF.
  bx_t empty_or = std::make_shared<const Or>(false, std::vector<bx_t>{});
  EXPECT_TRUE(empty_or->is_cnf() && empty_or->is_dnf());
  EXPECT_EQ(empty_or->depth(), 1u);
  EXPECT_TRUE(one()->is_cnf() && !one()->is_dnf());
  EXPECT_TRUE(or2({and2({a, b}), a})->is_dnf());
  EXPECT_FALSE(or2({and2({a, b}), a})->is_cnf());
  auto inv = ~o;
  EXPECT_EQ(inv->kind, BaseExpr::NOR);
  EXPECT_EQ(static_cast<const Operator*>(inv.get())->args[0].get(), a.get());
  // the unchanged-transform rule returns the node itself
  auto op = std::static_pointer_cast<const Operator>(o);
  EXPECT_EQ(op->transform([](const bx_t& x) { return x; }).get(), o.get());
  // restrict/compose examples
  bx_t x = ctx.get_var("x"), y = ctx.get_var("y"), z = ctx.get_var("z");
  var_t xv = std::static_pointer_cast<const Variable>(x);
  // Replacing x below a complement negates the substituted Or by changing its kind to Nor. The
  // next two checks show the difference between the calls: compose leaves Or(1, y) unsimplified,
  // while restrict_ reduces it to 1.
  EXPECT_EQ(str((~x)->compose({{xv, or2({y, z})}})), "Nor(y, z)");
  EXPECT_EQ(str(or2({x, y})->compose({{xv, one()}})), "Or(1, y)");
  EXPECT_EQ(or2({x, y})->restrict_({{xv, std::static_pointer_cast<const Constant>(one())}}).get(), one().get());
  EXPECT_EQ(str(x->expand({xv})), "Or(And(~x, 0), And(x, 1))");
  bx_t xy = and2({x, y});
  // The cofactors of And(x, y) are 0 for x = 0 and y for x = 1. Smoothing joins them with or,
  // giving y; consensus joins them with and, giving 0.
  EXPECT_EQ(xy->smoothing({xv}).get(), y.get());
  EXPECT_EQ(xy->consensus({xv}).get(), zero().get());
}

TEST(BxprIterators, OrdersAndEquality) {
  Context ctx;
  bx_t a = ctx.get_var("a"), b = ctx.get_var("b");
  var_t av = std::static_pointer_cast<const Variable>(a), bv = std::static_pointer_cast<const Variable>(b);
  std::vector<std::string> seen;
  bx_t e = and2({a, or2({a, b})});
  // Operands come before their operator, and a node that has been visited is not repeated: a is an
  // operand of both the And and the Or but is listed once.
  for (dfs_iter it(e), end; it != end; ++it) seen.push_back(str(*it));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "Or(a, b)", "And(a, Or(a, b))"}));
  std::vector<bool> par;
  int count = 0;
  for (space_iter it(2), end; it != end; ++it, ++count) par.push_back(it.parity());
  EXPECT_EQ(par, (std::vector<bool>{false, true, true, false}));
  // A space of zero dimensions still has one point, with even parity, before the iterator reaches
  // its end.
  space_iter z(0);
  EXPECT_FALSE(z.parity());
  ++z;
  EXPECT_TRUE(z == space_iter());
  std::vector<std::string> terms;
  // The first variable in the list changes fastest.
  for (terms_iter it(std::vector<var_t>{av, bv}), end; it != end; ++it) terms.push_back(str(and_(*it)));
  EXPECT_EQ(terms, (std::vector<std::string>{"And(~a, ~b)", "And(a, ~b)", "And(~a, b)", "And(a, b)"}));
  int points = 0;
  // A repeated variable still counts as two positions, giving four points, but the map has one
  // entry for it. The value seen there alternates 0, 1, 0, 1.
  for (points_iter it(std::vector<var_t>{av, av}), end; it != end; ++it, ++points)
    EXPECT_EQ((*it).at(av)->kind, points % 2 ? BaseExpr::ONE : BaseExpr::ZERO);
  EXPECT_EQ(points, 4);
  EXPECT_EQ(and2({a, ~a})->support(), (var_set{av}));
  EXPECT_EQ(one()->degree(), 0u);
  int dom = 0;
  for (domain_iter it(one()), end; it != end; ++it) ++dom;
  EXPECT_EQ(dom, 1);
}

TEST(BxprSat, Examples) {
  Context ctx;
  bx_t x = ctx.get_var("x"), y = ctx.get_var("y");
  var_t xv = std::static_pointer_cast<const Variable>(x);
  EXPECT_FALSE(zero()->sat().first);
  EXPECT_FALSE(logical()->sat().first);
  auto one_sat = one()->sat();
  EXPECT_TRUE(one_sat.first && one_sat.second->empty());
  auto xs = (~x)->sat();
  EXPECT_EQ(xs.second->at(xv).get(), zero().get());
  // sat on a tautology reports success with an empty assignment, since no variable needs a value.
  // The iterator below instead walks both values of x for the same formula.
  EXPECT_TRUE(or2({x, ~x})->sat().second->empty());
  int n = 0;
  for (sat_iter it(std::make_shared<const Or>(false, std::vector<bx_t>{x, ~x})), end; it != end; ++it) ++n;
  EXPECT_EQ(n, 2);
  n = 0;
  // An And without operands is true and has exactly one solution, the empty one; an Or without
  // operands is false, so its iterator equals the end at once.
  for (sat_iter it(std::make_shared<const And>(false, std::vector<bx_t>{})), end; it != end; ++it) {
    EXPECT_TRUE((*it).empty());
    ++n;
  }
  EXPECT_EQ(n, 1);
  EXPECT_TRUE((sat_iter(std::make_shared<const Or>(false, std::vector<bx_t>{})) == sat_iter()));
  EXPECT_TRUE(sat_iter(zero()) == sat_iter());
  // copies share one enumeration
  sat_iter it(or2({x, y}));
  sat_iter copy = it;
  ++copy;
  ++it;
  ++copy;
  EXPECT_TRUE(copy == sat_iter());
  EXPECT_TRUE(or2({x, y})->equiv(or2({y, x})));
  EXPECT_FALSE(x->equiv(~x));
}

TEST(BxprArray, AccessShiftsAndErrors) {
  Context ctx;
  bx_t a = ctx.get_var("a"), b = ctx.get_var("b"), c = ctx.get_var("c"), x = ctx.get_var("x");
  Array arr{a, b, c};
  // Negative indices count from the end. Anything still out of range maps to 0 and does not wrap
  // around: 5 gives a, not c as a modulo of 3 would. Writing through set_item or operator[]
  // follows the same mapping, so changed[7] overwrites the first element.
  EXPECT_EQ(arr.get_item(-1).get(), c.get());
  // an index outside the array addresses the first element
  EXPECT_EQ(arr.get_item(3).get(), a.get());
  EXPECT_EQ(arr.get_item(5).get(), a.get());
  EXPECT_EQ(arr.get_item(-4).get(), a.get());
  Array changed = arr;
  changed.set_item(-4, x);
  EXPECT_EQ(changed.to_string(), "(x, b, c, )");
  changed[7] = b;
  EXPECT_EQ(changed.to_string(), "(b, b, c, )");
  EXPECT_EQ(arr.key_to_index(-1), 2u);
  EXPECT_EQ(arr.key_to_index(3), 0u);
  // An empty array has no first element to fall back on, so item access throws, although slicing
  // it just gives another empty array.
  EXPECT_THROW(Array().get_item(0), std::out_of_range);
  EXPECT_EQ(arr.get_slice(0, 2).size(), 2u);
  EXPECT_EQ(arr.get_slice(0, -1).size(), 2u);
  EXPECT_THROW(arr.get_slice(1, 3), std::length_error);  // 3 maps to 0
  EXPECT_TRUE(arr.get_slice(2, 2).empty());
  EXPECT_THROW(arr.get_slice(2, 1), std::length_error);
  EXPECT_TRUE(Array().get_slice(0, 5).empty());
  EXPECT_EQ(arr.to_string(), "(a, b, c, )");
  EXPECT_EQ(Array().to_string(), "()");
  // The shorter operand is not padded with a constant: the positions it does not cover keep the
  // longer array's elements.
  EXPECT_EQ((arr & Array{x})->to_string(), "(And(a, x), b, c, )");
  EXPECT_EQ((Array{a, b}.mul(2)->to_string()), "(a, b, a, b, )");
  // Widening appends at the end, so the last element is the most significant. zext adds zeros and
  // sext repeats the last element, which is why sext refuses an empty array.
  EXPECT_EQ(Array{a}.zext(2)->to_string(), "(a, 0, 0, )");
  EXPECT_EQ((Array{a, b}.sext(2)->to_string()), "(a, b, b, b, )");
  EXPECT_THROW(Array().sext(1), std::invalid_argument);
  // Both results are in position order, so their meaning depends on the direction. lsh returns the
  // shifted array first and the elements pushed out second; rsh and arsh return the elements
  // pushed out first and the shifted array second.
  auto l = arr.lsh(Array{x});
  EXPECT_EQ(l.first->to_string() + l.second->to_string(), "(x, a, b, )(c, )");
  auto r = arr.rsh(Array{x});
  EXPECT_EQ(r.first->to_string() + r.second->to_string(), "(a, )(b, c, x, )");
  auto s = arr.arsh(1);
  EXPECT_EQ(s.first->to_string() + s.second->to_string(), "(a, )(b, c, c, )");
  EXPECT_THROW(arr.lsh(Array{x, x, x, x}), std::out_of_range);
  EXPECT_THROW(arr.arsh(4), std::out_of_range);
  // Reducing nothing gives the operator's neutral value, negated for nand and xnor: 0 for or, not
  // 1 = 0 for nand, and not 0 = 1 for xnor.
  EXPECT_EQ(Array().or_reduce().get(), zero().get());
  EXPECT_EQ(Array().nand_reduce().get(), zero().get());
  EXPECT_EQ(Array().xnor_reduce().get(), one().get());
  EXPECT_FALSE((Array{a, b}.equiv(Array{a})));
  EXPECT_TRUE(Array{or2({a, b})}.equiv(Array{or2({b, a})}));
  EXPECT_EQ(a->add_p(b)->to_string(), "(a, b, )");
  EXPECT_EQ(a->mul_p(0)->size(), 0u);
}

// Long chains: destruction, depth/size, Tseytin and the recursive forms stay off the call stack.
TEST(BxprDeep, LongChainsAreSafe) {
  Context ctx;
  std::vector<bx_t> v;
  for (int i = 0; i < 8; ++i) v.push_back(ctx.get_var("v" + std::to_string(i)));
  bx_t e = v[0];
  const int n = 30000;
  // Each step wraps e in exactly one new operator, cycling through Or, Implies and And, so the
  // depth ends at n - 1 = 29999. Reusing eight variables keeps the normal forms and the
  // equivalence check small despite the length.
  for (int i = 1; i < n; ++i) e = (i % 3 == 0) ? (e & v[i % 8]) : (i % 3 == 1 ? (e | ~v[i % 8]) : impl(v[i % 8], e));
  EXPECT_EQ(e->depth(), static_cast<uint32_t>(n - 1));
  Context aux;
  bx_t t = e->tseytin(aux, "t");
  EXPECT_EQ(t->kind, BaseExpr::AND);
  bx_t s = e->simplify();
  EXPECT_TRUE(s->equiv(e));
  EXPECT_GT(e->to_cnf()->size(), 0u);
  EXPECT_GT(e->to_string_bind().size(), static_cast<size_t>(n));
}

}  // namespace

}  // namespace bxpr_examples_test
