/*
 * Evaluates expression graphs by plain recursion, packs the values into truth-table words and
 * generates seeded random graphs to test with. Gen takes its variables from a caller's Context,
 * and ev and tt judge what is built or converted from them by reading only node kinds, ids and
 * arguments. clauses_of and dimacs turn two clause forms into signed integers, and model_satisfies
 * hands the second to cnf_oracle. The index id / 2 ties these together: it is a bit position in an
 * assignment and, plus one, a variable number in a clause.
 */
#pragma once
// Independent oracles for the expression tests: evaluation and random expressions.
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

#include "bxpr/bxp.hpp"
#include "bxpr/glu.hpp"
#include "common/cnf_oracle.hpp"

namespace bxtest {

using namespace bxpr;

// Value of e at assignment m: variable index v (literal id / 2) takes bit v of m.
inline bool ev(const bx_t& e, uint64_t m) {
  const auto k = e->kind;
  if (k == BaseExpr::ZERO) return false;
  if (k == BaseExpr::ONE) return true;
  if (k == BaseExpr::LOG || k == BaseExpr::ILL) throw std::logic_error("unknown constant");
  if (k == BaseExpr::COMP || k == BaseExpr::VAR) {
    auto l = static_cast<const Literal*>(e.get());
    const bool b = (m >> (l->id / 2)) & 1u;
    return k == BaseExpr::VAR ? b : !b;
  }
  auto op = static_cast<const Operator*>(e.get());
  std::vector<bool> a;
  for (const auto& x : op->args) a.push_back(ev(x, m));
  // The start value decides an operator without arguments, which Gen does produce: Or and Xor of
  // nothing are false, And and Equal of nothing are true. For Equal the loop then never runs, so
  // a[0] is not read.
  bool r = false;
  // Setting the low bit folds a negated kind onto its positive partner: Nor is computed as Or here
  // and inverted by the return.
  switch (k | 1u) {
    case BaseExpr::OR:
      for (bool b : a) r = r || b;
      break;
    case BaseExpr::AND:
      r = true;
      for (bool b : a) r = r && b;
      break;
    case BaseExpr::XOR:
      for (bool b : a) r = r != b;
      break;
    case BaseExpr::EQ:
      r = true;
      for (bool b : a) r = r && (b == a[0]);
      break;
    case BaseExpr::IMPL: r = !a[0] || a[1]; break;
    case BaseExpr::ITE: r = a[0] ? a[1] : a[2]; break;
    default: throw std::logic_error("kind");
  }
  return (k & 1u) ? r : !r;
}

// Bit m of the result is the value of e at assignment m, so a & b over two variables gives 8 (only
// m = 3 holds). Five variables fill all 32 bits, which is the most this word can hold.
inline uint32_t tt(const bx_t& e, int nvars = 5) {
  uint32_t t = 0;
  for (uint32_t m = 0; m < (1u << nvars); ++m)
    if (ev(e, m)) t |= 1u << m;
  return t;
}

struct Gen {
  std::mt19937_64 rng;
  Context* ctx;
  std::vector<var_t> vars;
  std::vector<bx_t> made;  // earlier subexpressions, reused to make shared nodes

  // ev reads variable i from bit i, so the names a, b, ... must be the first ones in the context,
  // whether created here or before.
  Gen(Context& c, uint64_t seed, int nvars = 5) : rng(seed), ctx(&c) {
    for (int i = 0; i < nvars; ++i) vars.push_back(c.get_var(std::string(1, char('a' + i))));
  }
  // Yields 0 to n - 1; n must be positive, since zero would be a division by zero.
  int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }

  bx_t leaf() {
    const int r = pick(12);
    if (r == 0) return zero();
    if (r == 1) return one();
    bx_t v = vars[static_cast<size_t>(pick(static_cast<int>(vars.size())))];
    return pick(2) ? v : ~v;
  }
  std::vector<bx_t> list(int depth, int lo, int hi) {
    std::vector<bx_t> v;
    const int n = lo + pick(hi - lo + 1);
    for (int i = 0; i < n; ++i) v.push_back(expr(depth - 1));
    return v;
  }
  bx_t expr(int depth) {
    if (depth <= 0 || pick(4) == 0) return leaf();
    // A reused node keeps the depth it was built with, so the result can be deeper than the depth
    // asked for.
    if (!made.empty() && pick(6) == 0) return made[static_cast<size_t>(pick(static_cast<int>(made.size())))];
    bx_t e;
    const bool s = false;
    switch (pick(12)) {
      case 0: e = std::make_shared<const Or>(s, list(depth, 0, 3)); break;
      case 1: e = std::make_shared<const Nor>(s, list(depth, 0, 3)); break;
      case 2: e = std::make_shared<const And>(s, list(depth, 0, 3)); break;
      case 3: e = std::make_shared<const Nand>(s, list(depth, 0, 3)); break;
      case 4: e = std::make_shared<const Xor>(s, list(depth, 0, 3)); break;
      case 5: e = std::make_shared<const Xnor>(s, list(depth, 0, 3)); break;
      case 6: e = std::make_shared<const Equal>(s, list(depth, 0, 3)); break;
      case 7: e = std::make_shared<const Unequal>(s, list(depth, 0, 3)); break;
      case 8: e = impl(expr(depth - 1), expr(depth - 1)); break;
      case 9: e = nimpl(expr(depth - 1), expr(depth - 1)); break;
      case 10: e = ite(expr(depth - 1), expr(depth - 1), expr(depth - 1)); break;
      default: e = nite(expr(depth - 1), expr(depth - 1), expr(depth - 1)); break;
    }
    // Stored only once its arguments exist, so reuse can share nodes but never form a cycle.
    made.push_back(e);
    return e;
  }
};

// Clauses of a Tseytin result: literal = +-(var index + 1).
inline std::vector<std::vector<int>> clauses_of(const bx_t& f) {
  auto lit = [](const bx_t& x) {
    auto l = static_cast<const Literal*>(x.get());
    // The + 1 keeps index 0 usable, because 0 cannot carry a sign.
    const int v = static_cast<int>(l->id / 2) + 1;
    return x->kind == BaseExpr::VAR ? v : -v;
  };
  auto clause = [&](const bx_t& c) {
    std::vector<int> out;
    if (c->kind == BaseExpr::OR) {
      for (const auto& x : static_cast<const Operator*>(c.get())->args) out.push_back(lit(x));
    } else if (kind_is_lit(c->kind)) {
      out.push_back(lit(c));
    } else if (c->kind != BaseExpr::ZERO) {
      throw std::logic_error("not a clause");
    }
    return out;
  };
  std::vector<std::vector<int>> cs;
  if (f->kind == BaseExpr::ONE) return cs;
  if (f->kind == BaseExpr::AND) {
    for (const auto& c : static_cast<const Operator*>(f.get())->args) cs.push_back(clause(c));
  } else {
    cs.push_back(clause(f));
  }
  return cs;
}

// glu clauses as DIMACS clauses for the oracles: glu variable v is DIMACS variable v+1.
inline cnf_oracle::Clauses dimacs(const std::vector<std::vector<glu::Lit>>& cs) {
  cnf_oracle::Clauses out;
  for (const auto& c : cs) {
    std::vector<int> d;
    for (glu::Lit l : c) d.push_back(glu::sign(l) ? -(glu::var(l) + 1) : glu::var(l) + 1);
    out.push_back(d);
  }
  return out;
}

inline bool model_satisfies(const std::vector<std::vector<glu::Lit>>& cs, const glu::vec<glu::lbool>& model) {
  // Slot 0 is padding, as DIMACS numbers start at 1; an unassigned variable stays 0.
  std::vector<int8_t> value(static_cast<size_t>(model.size()) + 1, 0);
  for (uint64_t v = 0; v < static_cast<uint64_t>(model.size()); ++v)
    value[v + 1] = model[v] == glu::l_True ? 1 : model[v] == glu::l_False ? -1 : 0;
  return cnf_oracle::satisfies(dimacs(cs), value);
}

}  // namespace bxtest
