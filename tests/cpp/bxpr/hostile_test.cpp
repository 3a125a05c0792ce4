// Inputs that once crashed, hung or exhausted memory: they now give a checked result or a
// standard exception; normal forms of shared and term-heavy expressions match truth tables.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "bxpr/array.hpp"
#include "bxpr/iter.hpp"
#include "bxpr/sat.hpp"
#include "helpers.hpp"

namespace bxpr_hostile_test {

using namespace bxtest;

namespace {

struct Five {
  Context ctx;
  std::vector<var_t> v;
  Five() {
    for (const char* n : {"a", "b", "c", "d", "e"}) v.push_back(ctx.get_var(n));
  }
};

void expect_forms(const bx_t& e, int nvars) {
  const uint32_t t = tt(e, nvars);
  bx_t c = e->to_cnf(), d = e->to_dnf();
  EXPECT_EQ(tt(c, nvars), t) << c->to_string_bind();
  EXPECT_EQ(tt(d, nvars), t) << d->to_string_bind();
  EXPECT_TRUE(c->kind < 8 || c->is_cnf()) << c->to_string_bind();
  EXPECT_TRUE(d->kind < 8 || d->is_dnf()) << d->to_string_bind();
}

// The DNF of an And whose arguments' DNFs hold multi-literal terms (an at-most-one of
// exclusive-or and if-then-else terms) took minutes when those terms were opaque members.
TEST(BxprHostile, TermHeavyFormsMatchTruthTables) {
  Five f;
  const auto& v = f.v;
  bx_t terms[] = {xor2({v[0], v[1], v[2]}), ite(v[1], v[3], v[4]), xnor2({v[2], v[4]}),
                  ite(v[0], xor2({v[3], v[4]}), v[2])};
  expect_forms(onehot0(std::vector<bx_t>(std::begin(terms), std::end(terms))), 5);
  expect_forms(onehot(std::vector<bx_t>(std::begin(terms), std::end(terms))), 5);
  expect_forms(and2({or2({and2({v[0], v[1]}), and2({~v[0], v[2]})}), or2({and2({v[1], ~v[3]}), v[4]})}), 5);
  Gen g(f.ctx, 99);  // the same variables a..e
  for (int round = 0; round < 40; ++round) expect_forms(onehot0({g.expr(3), g.expr(3), g.expr(3), g.expr(2)}), 5);
}

// An And whose simplification leaves one argument, an Or of terms: read as two-level sets and
// distributed, it would turn (a & b) | c into (a & c) | (b & c).
TEST(BxprHostile, LoneArgumentOfTheOtherKindIsKept) {
  Five f;
  const auto &a = f.v[0], &b = f.v[1], &c = f.v[2];
  const bx_t terms = or2({and2({a, b}), c});
  const bx_t lone = std::make_shared<const And>(false, std::vector<bx_t>{terms});
  for (const bx_t& e : {and2({terms, one()}), lone}) {
    bx_t d = e->to_dnf();
    EXPECT_EQ(tt(d, 3), tt(terms, 3)) << d->to_string_bind();
    EXPECT_TRUE(d->is_dnf()) << d->to_string_bind();
  }
}

// Each level doubles the unfolded tree; a conversion per occurrence would take 2^40 steps.
TEST(BxprHostile, SharedSubexpressionsConvertOnce) {
  Five f;
  const auto &a = f.v[0], &b = f.v[1];
  bx_t e = xor2({a, b});
  for (int i = 0; i < 40; ++i) e = ite(i % 2 ? a : b, e, ~e);
  uint32_t want = 0;
  for (uint32_t m = 0; m < 4; ++m) {
    bool r = (m & 1) != ((m >> 1) & 1);
    for (int i = 0; i < 40; ++i) r = ((m >> (i % 2 ? 0 : 1)) & 1) ? r : !r;
    if (r) want |= 1u << m;
  }
  EXPECT_EQ(tt(e->to_cnf(), 2), want);
  EXPECT_EQ(tt(e->to_dnf(), 2), want);
}

// depth and size follow the unfolded tree but walk the shared graph once: 60 levels of
// Or(e, e) unfold to 2^61 - 1 nodes, a size that wraps in 32 bits.
TEST(BxprHostile, DepthAndSizeOfSharedGraphs) {
  Five f;
  bx_t e = f.v[0];
  for (int i = 0; i < 60; ++i) e = or2({e, e});
  EXPECT_EQ(e->depth(), 60u);
  EXPECT_EQ(e->size(), static_cast<uint32_t>((uint64_t{1} << 61) - 1));
}

TEST(BxprHostile, OversizedFormsAreRefused) {
  Context ctx;
  std::vector<bx_t> xs;
  for (int i = 0; i < 2000; ++i) xs.push_back(ctx.get_var("x" + std::to_string(i)));
  EXPECT_THROW(xor_(std::vector<bx_t>(xs.begin(), xs.begin() + 21))->to_cnf(), std::length_error);
  EXPECT_THROW(eq(xs)->to_cnf(), std::length_error);
  EXPECT_THROW(neq(xs)->to_dnf(), std::length_error);
  // 2^30 Tseytin clauses of 31 literals would exhaust memory: refused
  Context aux;
  EXPECT_THROW(xor_(std::vector<bx_t>(xs.begin(), xs.begin() + 30))->tseytin(aux, "t"), std::length_error);
  // an exclusive-or's expansion holds at most 2^14 members, and its refusal names the size
  auto xor_of = [&](size_t n) { return xor_(std::vector<bx_t>(xs.begin(), xs.begin() + long(n))); };
  auto refusal = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::length_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(static_cast<const Operator*>(xor_of(14)->tseytin(aux, "t").get())->get_args().size(), 16385u);
  EXPECT_EQ(refusal([&] { xor_of(15)->tseytin(aux, "t"); }),
            "bxpr: exclusive-or has too many arguments to expand: 15 arguments give 2^15 Tseytin clauses, above the "
            "limit of 16384 (2^14)");
  EXPECT_EQ(static_cast<const Operator*>(xor_of(15)->to_cnf().get())->get_args().size(), 16384u);
  EXPECT_EQ(refusal([&] { xor_of(16)->to_dnf(); }),
            "bxpr: exclusive-or has too many arguments to expand: 16 arguments give 2^15 DNF terms, above the limit "
            "of 16384 (2^14)");
  EXPECT_THROW(xnor(std::vector<bx_t>(xs.begin(), xs.begin() + 30))->sat(), std::length_error);
  // Ten variables stay within the limits: one term per odd-weight point, 512 terms of ten literals.
  std::map<uint32_t, uint32_t> bit_of;  // variable number -> bit of a point
  for (uint32_t i = 0; i < 10; ++i) bit_of[lit_ptr(xs[i].get())->get_id() / 2] = i;
  bx_t d;
  ASSERT_NO_THROW(d = xor_(std::vector<bx_t>(xs.begin(), xs.begin() + 10))->to_dnf());
  ASSERT_EQ(d->kind, BaseExpr::OR);
  const auto& terms = static_cast<const Operator*>(d.get())->get_args();
  EXPECT_EQ(terms.size(), 512u);
  std::set<uint32_t> points;  // the odd-weight points the terms stand for
  for (const auto& t : terms) {
    ASSERT_EQ(t->kind, BaseExpr::AND) << t->to_string_bind();
    const auto& lits = static_cast<const Operator*>(t.get())->get_args();
    ASSERT_EQ(lits.size(), 10u) << t->to_string_bind();
    uint32_t named = 0, point = 0;
    for (const auto& l : lits) {
      const Literal* lit = lit_ptr(l.get());
      ASSERT_NE(lit, nullptr);
      const uint32_t bit = bit_of.at(lit->get_id() / 2);
      named |= 1u << bit;
      if (l->kind == BaseExpr::VAR) point |= 1u << bit;
    }
    if (named == 1023u && std::popcount(point) % 2 == 1) points.insert(point);
  }
  EXPECT_EQ(points.size(), 512u);  // every odd-weight point, each term a different one
}

// Nodes of literal kind that are not literals, literals their context does not know, and
// operations without a result on base-class nodes.
TEST(BxprHostile, ForeignLiteralsAndEmptyResults) {
  Five f;
  const auto& a = f.v[0];
  auto fake = std::make_shared<const Atom>(BaseExpr::VAR);
  EXPECT_EQ(lit_ptr(fake.get()), nullptr);
  EXPECT_EQ(lit_ptr(a.get()), a.get());
  EXPECT_THROW(or2({and2({a, f.v[1]}), fake})->to_cnf(), std::invalid_argument);
  for (const auto& op : {&BaseExpr::consensus, &BaseExpr::smoothing, &BaseExpr::derivative, &BaseExpr::expand})
    EXPECT_THROW((fake.get()->*op)({}), std::invalid_argument);
  auto stray = std::make_shared<const Variable>(&f.ctx, 1000);  // an id its context never issued
  EXPECT_EQ(stray->invert(), nullptr);
  EXPECT_EQ(stray->to_string_bind(), "");
  EXPECT_THROW(~bx_t(stray), std::invalid_argument);
  auto odd = std::make_shared<const Complement>(&f.ctx, 1);  // the id of a variable
  EXPECT_NE(odd->abs()->kind, BaseExpr::VAR);               // id 2 is the complement of b
  EXPECT_THROW(odd->support(), std::invalid_argument);
  EXPECT_THROW(odd->sat(), std::invalid_argument);
  // an empty handle as an argument would be dereferenced later: the constructors refuse it
  EXPECT_THROW(or2({a, fake->invert()}), std::invalid_argument);
  auto orphan = std::make_shared<const Variable>(nullptr, 1);
  EXPECT_THROW(orphan->invert(), std::invalid_argument);
  EXPECT_THROW(orphan->to_string_bind(), std::invalid_argument);
}

TEST(BxprHostile, ExhaustedIteratorsStayExhausted) {
  Five f;
  const auto &a = f.v[0], &b = f.v[1];
  cf_iter cf;
  sat_iter sat;
  space_iter space;
  points_iter points;
  terms_iter terms;
  dfs_iter dfs;
  for (int i = 0; i < 3; ++i) {
    ++cf;
    ++sat;
    ++space;
    ++points;
    ++terms;
    ++dfs;
  }
  EXPECT_TRUE(cf.done() && sat.done() && space.done() && points.done() && terms.done() && dfs.done());
  // At its end a step does not ask the solver again: the empty solver of the end iterator or
  // of zero() would answer with an empty point, as if 0 were satisfiable.
  sat_iter z(zero());
  ++z;
  EXPECT_TRUE(z.done() && (*z).empty());
  EXPECT_TRUE(sat.done() && (*sat).empty());
  EXPECT_EQ(*cf, nullptr);
  int models = 0;
  sat_iter it(a | b);
  for (; !it.done(); ++it) ++models;
  EXPECT_EQ(models, 3);
  ++it;
  EXPECT_TRUE(it.done() && it == sat_iter());
}

TEST(BxprHostile, ArrayLengthsBeyondAVectorAreRefused) {
  Five f;
  Array one{f.v[0]};
  const uint64_t huge = uint64_t{1} << 62;  // more handles than a vector can hold
  EXPECT_THROW(one * huge, std::length_error);
  EXPECT_THROW(f.v[0]->mul_p(huge), std::length_error);
  EXPECT_THROW(one.zext(huge), std::length_error);
  EXPECT_THROW(one.sext(~uint64_t{0}), std::length_error);
  EXPECT_EQ((Array() * huge)->size(), 0u);
  EXPECT_EQ((one * 3)->size(), 3u);
  // n + 1 bits of a space iterator: the count that would wrap is refused
  EXPECT_THROW(space_iter(~uint64_t{0}), std::length_error);
}

}  // namespace

}  // namespace bxpr_hostile_test
