// Property tests over random expressions of every node kind (5 variables).
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "bxpr/iter.hpp"
#include "bxpr/sat.hpp"
#include "common/cnf_oracle.hpp"
#include "helpers.hpp"

namespace bxpr_random_test {

using namespace bxtest;

namespace {

// Walks every node of e (by dfs) and checks pred on each operator node.
bool all_ops(const bx_t& e, const std::function<bool(const Operator&)>& pred) {
  // Literals and constants fail the cast and are skipped, so an expression without operators
  // passes with any pred.
  for (dfs_iter it(e), end; it != end; ++it)
    if (auto op = dynamic_cast<const Operator*>((*it).get()))
      if (!pred(*op)) return false;
  return true;
}

bool is_binop_shape(const bx_t& e) {
  return all_ops(e, [](const Operator& op) {
    // The low bit folds Nor, Xnor and Unequal onto Or, Xor and Equal, so they too must have two
    // arguments.
    switch (op.kind | 1u) {
      case BaseExpr::OR:
      case BaseExpr::XOR:
      case BaseExpr::EQ: return op.args.size() == 2;
      default: return true;  // And of pairwise equalities, Implies, IfThenElse
    }
  });
}
// Kinds are compared exactly, without folding negated ones: a list of OR and AND rejects a Nand.
bool only_kinds(const bx_t& e, std::initializer_list<uint32_t> ks) {
  return all_ops(e, [&](const Operator& op) {
    for (auto k : ks)
      if (op.kind == k) return true;
    return false;
  });
}

// Returns the assignments that agree with p as a word laid out like tt's, so the two can be
// compared bitwise. With a = 1 and c = 0, fixed_mask is 5 and fixed_val is 1, which selects m = 1,
// 3, 9, 11 and so on. An empty point selects all 32.
uint32_t models_of_point(const point_t& p, const var_set& free_vars) {
  // all completions over 5 variables
  uint32_t fixed_mask = 0, fixed_val = 0;
  for (const auto& [v, c] : p) {
    fixed_mask |= 1u << (v->id / 2);
    if (c->kind == BaseExpr::ONE) fixed_val |= 1u << (v->id / 2);
  }
  (void)free_vars;
  uint32_t out = 0;
  for (uint32_t m = 0; m < 32; ++m)
    if ((m & fixed_mask) == fixed_val) out |= 1u << m;
  return out;
}

class RandomExpr : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RandomExpr, TransformationsKeepTruthTableAndShape) {
  Context ctx;
  Gen g(ctx, GetParam());
  // The generator carries its random state and its earlier subexpressions from round to round, so
  // a failing round can only be repeated by running the seed from its first round.
  for (int round = 0; round < 60; ++round) {
    bx_t e = g.expr(4);
    const uint32_t t = tt(e);
    SCOPED_TRACE(e->to_string_bind());

    bx_t s = e->simplify();
    EXPECT_EQ(tt(s), t);
    // Compares pointers: a second call must hand back the same node, not just an equal one.
    EXPECT_EQ(s->simplify().get(), s.get()) << "simplify is idempotent";

    bx_t b = e->to_binop();
    EXPECT_EQ(tt(b), t);
    EXPECT_TRUE(is_binop_shape(b)) << b->to_string_bind();

    bx_t l = e->to_latop();
    EXPECT_EQ(tt(l), t);
    EXPECT_TRUE(only_kinds(l, {BaseExpr::OR, BaseExpr::AND, BaseExpr::NOR, BaseExpr::NAND})) << l->to_string_bind();

    bx_t p = e->to_posop();
    EXPECT_EQ(tt(p), t);
    EXPECT_TRUE(only_kinds(p, {BaseExpr::OR, BaseExpr::AND, BaseExpr::XOR, BaseExpr::EQ, BaseExpr::ITE}))
        << p->to_string_bind();

    bx_t n = e->to_nnf();
    EXPECT_EQ(tt(n), t);
    EXPECT_TRUE(only_kinds(n, {BaseExpr::OR, BaseExpr::AND})) << n->to_string_bind();

    bx_t c = e->to_cnf();
    EXPECT_EQ(tt(c), t);
    EXPECT_TRUE(c->kind < 8 || c->is_cnf()) << c->to_string_bind();

    bx_t d = e->to_dnf();
    EXPECT_EQ(tt(d), t);
    EXPECT_TRUE(d->kind < 8 || d->is_dnf()) << d->to_string_bind();

    bx_t inv = ~e;
    // Plain ~t is right only because five variables use every bit of the word.
    EXPECT_EQ(tt(inv), ~t);

    // compose: replace one variable by another random expression
    const auto& v = g.vars[static_cast<size_t>(g.pick(5))];
    bx_t sub = g.expr(2);
    bx_t comp = e->compose(var2bx_t{{v, sub}});
    for (uint32_t m = 0; m < 32; ++m) {
      const uint32_t bit = 1u << (v->id / 2);
      // sub is evaluated at the unchanged m, even if it contains v itself, and its value then
      // replaces v's bit. With v = b, sub = a and m = 1, e is read at 3.
      const uint32_t mm = ev(sub, m) ? (m | bit) : (m & ~bit);
      ASSERT_EQ(ev(comp, m), ev(e, mm));
    }

    // restrict over a random partial point
    point_t pt;
    for (const auto& x : g.vars)
      if (g.pick(2)) pt.emplace(x, std::static_pointer_cast<const Constant>(g.pick(2) ? one() : zero()));
    bx_t r = e->restrict_(pt);
    for (uint32_t m = 0; m < 32; ++m) {
      uint32_t mm = m;
      // The point overrides the bits of m, so r must not depend on a variable that pt fixes. An
      // empty pt leaves mm = m.
      for (const auto& [x, k] : pt) {
        const uint32_t bit = 1u << (x->id / 2);
        mm = k->kind == BaseExpr::ONE ? (mm | bit) : (mm & ~bit);
      }
      ASSERT_EQ(ev(r, m), ev(e, mm));
    }

    // cofactor operations over two variables
    std::vector<var_t> xs{g.vars[1], g.vars[3]};
    EXPECT_EQ(tt(e->expand(xs)), t);
    bx_t sm = e->smoothing(xs), cs = e->consensus(xs), dv = e->derivative(xs);
    for (uint32_t m = 0; m < 32; ++m) {
      // Smoothing is the Or, consensus the And and derivative the Xor of e over the four settings
      // of xs.
      bool any = false, all = true, par = false;
      for (uint32_t q = 0; q < 4; ++q) {
        // Clears both bits, then puts the low bit of q in bit 1 and the high bit in bit 3: m = 5
        // visits 5, 7, 13 and 15.
        const uint32_t mm = (m & ~0b1010u) | ((q & 1u) << 1) | ((q >> 1) << 3);
        const bool val = ev(e, mm);
        any |= val;
        all &= val;
        par ^= val;
      }
      ASSERT_EQ(ev(sm, m), any);
      ASSERT_EQ(ev(cs, m), all);
      ASSERT_EQ(ev(dv, m), par);
    }
  }
}

TEST_P(RandomExpr, SatServicesAgreeWithTruthTables) {
  Context ctx;
  // Moves the seeds away from those of the other test: parameter 1 becomes 7920, so different
  // expressions are drawn.
  Gen g(ctx, GetParam() * 7919 + 1);
  for (int round = 0; round < 40; ++round) {
    bx_t e = g.expr(4);
    const uint32_t t = tt(e);
    SCOPED_TRACE(e->to_string_bind());

    // Tseytin: models projected on the inputs equal the expression's models
    Context aux;
    bx_t f = e->tseytin(aux, "t");
    // aux variables live in their own context; renumber them after the five inputs
    std::vector<std::vector<int>> cs;
    auto code = [&](const bx_t& x) {
      auto lit = static_cast<const Literal*>(x.get());
      int v = static_cast<int>(lit->id / 2) + 1;
      // Both contexts number from index 0, so without the shift the first auxiliary variable would
      // share number 1 with input a; it becomes 6.
      if (lit->ctx == &aux) v += 5;
      return x->kind == BaseExpr::VAR ? v : -v;
    };
    // ZERO becomes an empty clause, which makes the set unsatisfiable; ONE is left out below and
    // adds no clause.
    auto clause = [&](const bx_t& c) {
      std::vector<int> out;
      if (c->kind == BaseExpr::OR)
        for (const auto& x : static_cast<const Operator*>(c.get())->args) out.push_back(code(x));
      else if (kind_is_lit(c->kind))
        out.push_back(code(c));
      else
        EXPECT_EQ(c->kind, BaseExpr::ZERO);
      return out;
    };
    if (f->kind == BaseExpr::AND)
      for (const auto& c : static_cast<const Operator*>(f.get())->args) cs.push_back(clause(c));
    else if (f->kind != BaseExpr::ONE)
      cs.push_back(clause(f));
    cnf_oracle::Dpll dpll(cs);
    // With the inputs fixed to m, some choice of auxiliary values must satisfy the clauses exactly
    // when bit m of t is set. This catches lost models as well as added ones.
    for (uint32_t m = 0; m < 32; ++m)
      ASSERT_EQ(dpll.solve(cnf_oracle::assignment(m, 5)), ((t >> m) & 1u) != 0) << "input " << m;

    // sat
    auto [ok, point] = e->sat();
    EXPECT_EQ(ok, t != 0);
    if (ok) {
      ASSERT_TRUE(point.has_value());
      // The point may leave variables out, so every assignment it covers is checked, not just one.
      const uint32_t cover = models_of_point(*point, {});
      EXPECT_EQ(cover & t, cover) << "every completion of the point is a model";
    }

    // sat_iter: points are disjoint and cover exactly the models
    uint32_t seen = 0;
    for (sat_iter it(e), end; it != end; ++it) {
      // models_of_point looks only at the index, so an auxiliary variable would be mistaken for
      // the input with the same index.
      for (const auto& [v, c] : *it) EXPECT_EQ(v->ctx, &ctx) << "no auxiliary variable in a point";
      const uint32_t cover = models_of_point(*it, {});
      EXPECT_EQ(seen & cover, 0u) << "each model once";
      seen |= cover;
    }
    EXPECT_EQ(seen, t);

    // equiv against a transformed twin and against another random expression
    EXPECT_TRUE(e->equiv(e->to_cnf()));
    bx_t other = g.expr(3);
    // Both expressions use the variables of one context, so equal words mean equal functions, and
    // the expected answer may be either true or false.
    EXPECT_EQ(e->equiv(other), tt(other) == t);
  }
}

// Each seed runs both tests, so the transformations see 6 * 60 = 360 expressions and the solver
// services 6 * 40 = 240.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomExpr, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace

}  // namespace bxpr_random_test
