// Exact CNF and DNF: per-kind rewrites onto Or/And, then the two-level set procedure.
#include <set>
#include <stdexcept>

#include "bxpr/bxp.hpp"
#include "bxpr/iter.hpp"

namespace bxpr {

namespace {

// Set members are literals, ordered by the literal order; the DNF of an And may also
// meet a multi-literal term where a literal is expected, held as one opaque member
// (after all literals, by identity). Rebuilding simplifies it into its literals.
struct MemberLess {
  bool operator()(const bx_t& a, const bx_t& b) const {
    const bool la = kind_is_lit(a->kind), lb = kind_is_lit(b->kind);
    if (la && lb) {
      auto x = static_cast<const Literal*>(a.get());
      auto y = static_cast<const Literal*>(b.get());
      if (x->ctx != y->ctx) return std::less<const Context*>()(x->ctx, y->ctx);
      return x->id < y->id;
    }
    if (la != lb) return la;
    return a.get() < b.get();
  }
};
using lset = std::set<bx_t, MemberLess>;
using lsets = std::vector<lset>;

lsets twolvl2clauses(const Operator& op) {
  lsets out;
  out.reserve(op.args.size());
  for (const auto& a : op.args) {
    lset s;
    if (kind_is_lit(a->kind)) {
      s.insert(a);
    } else if (kind_is_op(a->kind)) {
      if (auto sub = dynamic_cast<const Operator*>(a.get()))
        for (const auto& x : sub->args) s.insert(x);
      else
        s.insert(a);
    }
    out.push_back(std::move(s));
  }
  return out;
}

lsets absorb(lsets in) {
  const size_t n = in.size();
  if (n < 2) return in;
  std::vector<char> keep(n, 1);
  MemberLess less;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (!keep[i]) continue;
    for (size_t j = i + 1; j < n; ++j) {
      const lset& si = in[i];
      const lset& sj = in[j];
      if (si.empty()) {
        keep[j] = 0;
        continue;
      }
      if (sj.empty()) {
        keep[i] = 0;
        break;
      }
      bool i_in_j = true, j_in_i = true;
      auto a = si.begin(), b = sj.begin();
      while (a != si.end() && b != sj.end()) {
        if (less(*a, *b)) {
          i_in_j = false;
          ++a;
        } else if (less(*b, *a)) {
          j_in_i = false;
          ++b;
        } else {
          ++a;
          ++b;
        }
      }
      const bool a_done = a == si.end(), b_done = b == sj.end();
      if (a_done && b_done) {
        if (i_in_j) {
          keep[j] = 0;
        } else if (j_in_i) {
          keep[i] = 0;
          break;
        }
      } else if (a_done) {
        if (i_in_j) keep[j] = 0;
      } else {
        if (j_in_i) {
          keep[i] = 0;
          break;
        }
      }
    }
  }
  lsets out;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(std::move(in[i]));
  return out;
}

lsets product(const lsets& in) {
  lsets prod(1);
  for (const auto& c : in) {
    lsets next;
    if (!c.empty()) {
      for (const auto& p : prod) {
        for (const auto& x : c) {
          if (kind_is_lit(x->kind)) {
            bx_t nx = ~x;
            if (nx && p.count(nx)) continue;
          }
          lset q = p;
          q.insert(x);
          next.push_back(std::move(q));
        }
      }
    }
    prod = absorb(std::move(next));
  }
  return prod;
}

// The lattice procedure of Or/And. to_cnf: members are clauses, joined by And.
bx_t lattice_body(const Operator& op, bool cnf, bool args_cnf, bool distribute) {
  bx_t t = op.transform([args_cnf](const bx_t& a) { return args_cnf ? a->to_cnf() : a->to_dnf(); });
  bx_t s = need(need(t)->simplify());
  if (s->kind < 16) return s;
  auto sop = dynamic_cast<const Operator*>(s.get());
  if (sop == nullptr || sop->is_clause()) return s;
  // A lone converted argument of the other kind (the DNF of And(x) is x's DNF) is done.
  if (sop->kind != op.kind) return s;
  lsets sets = absorb(twolvl2clauses(*sop));
  if (distribute) sets = product(sets);
  std::vector<bx_t> members;
  members.reserve(sets.size());
  for (const auto& set : sets) {
    std::vector<bx_t> lits(set.begin(), set.end());
    members.push_back((cnf ? or1(std::move(lits)) : and1(std::move(lits)))->simplify());
  }
  return (cnf ? and1(std::move(members)) : or1(std::move(members)))->simplify();
}

bx_t lattice(const Operator& op, bool cnf, bool args_cnf, bool distribute) {
  return deep::guarded([&] { return lattice_body(op, cnf, args_cnf, distribute); });
}

void check_parity_arity(size_t n) {
  if (n > kMaxParityArity) throw std::length_error("bxpr: exclusive-or has too many arguments to expand");
}

// Xor to_cnf: clauses of the even points; to_dnf: terms of the odd points.
bx_t parity_expand(const std::vector<bx_t>& xs, bool cnf) {
  check_parity_arity(xs.size());
  std::vector<bx_t> inv;
  inv.reserve(xs.size());
  for (const auto& x : xs) inv.push_back(~x);
  std::vector<bx_t> members;
  for (space_iter it(xs.size()), end; it != end; ++it) {
    const bool odd = it.parity();
    if (odd == cnf) continue;
    const auto& bits = *it;
    std::vector<bx_t> lits;
    lits.reserve(xs.size());
    for (size_t i = 0; i < xs.size(); ++i) lits.push_back(bits[i] == cnf ? inv[i] : xs[i]);
    members.push_back(cnf ? or1(std::move(lits)) : and1(std::move(lits)));
  }
  return cnf ? and1(std::move(members)) : or1(std::move(members));
}

std::vector<bx_t> inverted(const std::vector<bx_t>& xs) {
  std::vector<bx_t> out;
  out.reserve(xs.size());
  for (const auto& x : xs) out.push_back(~x);
  return out;
}

// Equal to CNF (clauses) or Unequal to DNF (terms): two members per pair.
std::vector<bx_t> pairwise(const std::vector<bx_t>& xs, bool clauses) {
  std::vector<bx_t> out;
  const size_t n = xs.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (clauses) {
        out.push_back(~xs[i] | xs[j]);
        out.push_back(xs[i] | ~xs[j]);
      } else {
        out.push_back(~xs[i] & xs[j]);
        out.push_back(xs[i] & ~xs[j]);
      }
    }
  }
  return out;
}

}  // namespace

bx_t Or::to_cnf() const { return lattice(*this, true, false, true); }
bx_t And::to_cnf() const { return lattice(*this, true, true, false); }
bx_t Or::to_dnf() const { return lattice(*this, false, false, false); }
bx_t And::to_dnf() const { return lattice(*this, false, false, true); }

bx_t Nor::to_cnf() const { return to_posop()->to_cnf(); }
bx_t Nor::to_dnf() const { return to_posop()->to_dnf(); }
bx_t Nand::to_cnf() const { return to_posop()->to_cnf(); }
bx_t Nand::to_dnf() const { return to_posop()->to_dnf(); }
bx_t Xnor::to_cnf() const { return to_posop()->to_cnf(); }
bx_t Xnor::to_dnf() const { return to_posop()->to_dnf(); }

bx_t Implies::to_cnf() const { return (~args[0] | args[1])->to_cnf(); }
bx_t Implies::to_dnf() const { return (~args[0] | args[1])->to_dnf(); }
bx_t NotImplies::to_cnf() const { return (args[0] & ~args[1])->to_cnf(); }
bx_t NotImplies::to_dnf() const { return (args[0] & ~args[1])->to_dnf(); }

bx_t IfThenElse::to_cnf() const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  return ((~s | d1) & (s | d0))->to_cnf();
}
bx_t IfThenElse::to_dnf() const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  return ((s & d1) | (~s & d0))->to_dnf();
}
bx_t NotIfThenElse::to_cnf() const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  return ((~s | ~d1) & (s | ~d0))->to_cnf();
}
bx_t NotIfThenElse::to_dnf() const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  return ((s & ~d1) | (~s & ~d0))->to_dnf();
}

bx_t Unequal::to_cnf() const { return (or1(inverted(args)) & or_(args))->to_cnf(); }
bx_t Unequal::to_dnf() const { return or1(pairwise(args, false))->to_dnf(); }
bx_t Equal::to_cnf() const { return and1(pairwise(args, true))->to_cnf(); }
bx_t Equal::to_dnf() const { return (and1(inverted(args)) | and_(args))->to_dnf(); }

bx_t Xor::to_cnf() const { return parity_expand(args, true)->to_cnf(); }
bx_t Xor::to_dnf() const { return parity_expand(args, false)->to_dnf(); }

}  // namespace bxpr
