// Simplification: argument sets fold n-ary operators; rule tables for implication and ite.
#include "bxpr/argset.hpp"

namespace bxpr {

namespace {
// Complement of a literal x among the literals of an argument list, by node identity.
bool has_complement(const std::unordered_set<const BaseExpr*>& literals, const bx_t& x) {
  // Compares addresses, so it relies on a literal being represented by one node. A null from
  // invert() counts as no complement.
  if (!kind_is_lit(x->kind)) return false;
  bx_t c = x->invert();
  return c && literals.count(c.get()) != 0;
}
const std::vector<bx_t>* op_args(const bx_t& x) {
  auto op = dynamic_cast<const Operator*>(x.get());
  return op ? &op->args : nullptr;
}
}  // namespace

// ---- lattice ----
LatticeArgSet::LatticeArgSet(const std::vector<bx_t>& a, BaseExpr::Kind k, bx_t ident, bx_t dom)
    : kind(k), identity(std::move(ident)), dominator(std::move(dom)) {
  // Operands are simplified before insertion, so constants and nested operators of the same kind
  // are exposed to the folding rules.
  for (const auto& x : a) insert_simplified(need(x->simplify()));
}

void LatticeArgSet::insert(const bx_t& x) { insert_simplified(x); }

// The state only rises: 0 nothing kept, 1 ordinary arguments, 2 an X was seen, 3 the dominator was
// reached, 4 a ? was seen. A higher state overrides the lower ones, so the result does not depend
// on where an X or ? stands in the list.
void LatticeArgSet::insert_simplified(const bx_t& x) {
  const auto k = x->kind;
  if (state == 4) return;
  // Once dominated, ordinary arguments no longer matter, but a ? still has to be found, including
  // inside nested operators of the same kind.
  if (state == 3) {
    if (k == BaseExpr::ILL) {
      state = 4;
    } else if (k == kind) {
      if (auto sub = op_args(x))
        for (const auto& y : *sub) insert(y);
    }
    return;
  }
  if (k == BaseExpr::ILL) {
    state = 4;
  } else if (k == dominator->kind) {
    state = 3;
  } else if (has_complement(literals, x)) {
    // x | ~x is 1 and x & ~x is 0, the dominator in both cases.
    state = 3;
  } else if (k == BaseExpr::LOG) {
    // Later arguments are still examined, because the dominator beats X: X | a | ~a ends as 1.
    state = 2;
  } else if (k == kind && op_args(x)) {
    // Flattens by associativity: (a | b) | c becomes one Or of a, b and c.
    for (const auto& y : *op_args(x)) insert(y);
  } else if (k == identity->kind) {
    // absorbed
  } else {
    args.push_back(x);
    if (kind_is_lit(k)) literals.insert(x.get());
    // Moves up only from 0, so an X seen earlier is not forgotten.
    if (state == 0) state = 1;
  }
}

bx_t LatticeArgSet::reduce() const {
  switch (state) {
    case 0: return identity;
    // A single survivor is returned itself instead of being wrapped in an operator.
    case 1: return args.size() == 1 ? args[0] : to_op();
    case 2: return logical();
    case 3: return dominator;
    default: return illogical();
  }
}

bx_t OrArgSet::to_op() const { return std::make_shared<const Or>(true, args); }
bx_t AndArgSet::to_op() const { return std::make_shared<const And>(true, args); }

// ---- xor ----
XorArgSet::XorArgSet(const std::vector<bx_t>& a) {
  for (const auto& x : a) insert(need(x->simplify()));
}

// State 0 collects operands, 1 means an X was seen, 2 a ?. An X decides the result whatever else
// follows, so after it only a ? can change anything.
void XorArgSet::insert(const bx_t& x) {
  const auto k = x->kind;
  if (state == 2) return;
  if (state == 1) {
    if (k == BaseExpr::ILL) state = 2;
    return;
  }
  if (k == BaseExpr::ILL) {
    state = 2;
    return;
  }
  if (k == BaseExpr::LOG) {
    state = 1;
    return;
  }
  if (k == BaseExpr::ZERO) return;
  if (k == BaseExpr::ONE) {
    // x ^ 1 is ~x, so each 1 toggles a pending inversion instead of being stored.
    parity = !parity;
    return;
  }
  // x ^ x = 0 and x ^ ~x = 1: the earlier argument leaves its slot.
  if (auto it = slot_of.find(x.get()); it != slot_of.end()) {
    // The slot is emptied, not erased, since erasing would shift the positions that slot_of
    // records for later operands.
    slots[it->second] = nullptr;
    slot_of.erase(it);
    return;
  }
  if (kind_is_lit(k)) {
    bx_t c = x->invert();
    if (auto it = c ? slot_of.find(c.get()) : slot_of.end(); it != slot_of.end()) {
      slots[it->second] = nullptr;
      slot_of.erase(it);
      // For a, b, ~a the pair a and ~a leaves, the inversion is toggled and b remains, giving ~b.
      parity = !parity;
      return;
    }
  }
  if (k == BaseExpr::XOR && op_args(x)) {
    for (const auto& y : *op_args(x)) insert(y);
    return;
  }
  if (k == BaseExpr::XNOR && op_args(x)) {
    for (const auto& y : *op_args(x)) insert(y);
    // Xnor(a, b) equals 1 ^ a ^ b, so its operands are merged and the extra 1 becomes a toggle.
    parity = !parity;
    return;
  }
  slot_of.emplace(x.get(), slots.size());
  slots.push_back(x);
}

std::vector<bx_t> XorArgSet::kept() const {
  std::vector<bx_t> out;
  // slot_of has one entry per occupied slot, so its size is the exact number of results.
  out.reserve(slot_of.size());
  for (const auto& x : slots)
    if (x) out.push_back(x);
  return out;
}

bx_t XorArgSet::reduce() const {
  if (state == 1) return logical();
  if (state == 2) return illogical();
  const std::vector<bx_t> args = kept();
  bx_t y = args.empty() ? zero() : args.size() == 1 ? args[0] : std::make_shared<const Xor>(true, args);
  // A true parity means no inversion is pending.
  return parity ? y : ~y;
}

bx_t XorArgSet::to_op() const { return std::make_shared<const Xor>(true, kept()); }

// ---- equal ----
EqArgSet::EqArgSet(const std::vector<bx_t>& a) {
  for (const auto& x : a) insert(need(x->simplify()));
}

// Constants are recorded as flags rather than stored, since they decide the form of the result in
// reduce(). States are as in the xor set: 1 for X, 2 for ?.
void EqArgSet::insert(const bx_t& x) {
  const auto k = x->kind;
  if (state == 2) return;
  if (state == 1) {
    if (k == BaseExpr::ILL) state = 2;
    return;
  }
  if (k == BaseExpr::ILL) {
    state = 2;
  } else if (k == BaseExpr::LOG) {
    state = 1;
  } else if (k == BaseExpr::ZERO) {
    has_zero = true;
    // With both constants present the operands can never all be equal, so the collected ones are
    // useless.
    if (has_one) args.clear(), literals.clear();
  } else if (k == BaseExpr::ONE) {
    has_one = true;
    if (has_zero) args.clear(), literals.clear();
  } else if (has_complement(literals, x)) {
    // x and ~x always differ, which is the same contradiction as seeing both 0 and 1.
    has_zero = has_one = true;
    args.clear();
    literals.clear();
  } else {
    args.push_back(x);
    if (kind_is_lit(k)) literals.insert(x.get());
  }
}

bx_t EqArgSet::reduce() const {
  if (state == 1) return logical();
  if (state == 2) return illogical();
  // Must precede the single-flag cases, which would otherwise build a result from the remaining
  // operands.
  if (has_zero && has_one) return zero();
  // Equality with 0 requires every operand to be 0: eq(0, a, b) becomes ~(a | b). In the same way
  // eq(1, a, b) becomes a & b.
  if (has_zero) return args.empty() ? one() : (~or_(args))->simplify();
  if (has_one) return args.empty() ? one() : and_(args)->simplify();
  // Zero or one operand is trivially equal.
  if (args.size() < 2) return one();
  return to_op();
}

bx_t EqArgSet::to_op() const { return std::make_shared<const Equal>(true, args); }

// ---- simplify ----
bx_t Operator::simplify() const {
  if (simple) return self();
  // _simplify calls simplify() on its operands, so the recursion is as deep as the nesting; every
  // level that is not already simple passes through this guard.
  return deep::guarded([this] { return _simplify(); });
}

bx_t Or::_simplify() const { return OrArgSet(args).reduce(); }
bx_t And::_simplify() const { return AndArgSet(args).reduce(); }
bx_t Xor::_simplify() const { return XorArgSet(args).reduce(); }
bx_t Equal::_simplify() const { return EqArgSet(args).reduce(); }

// Simplifies the positive counterpart and inverts the result, so the negated kinds need no rules
// of their own. It depends on ~ yielding a positive operator.
bx_t NegativeOperator::_simplify() const { return ~need((~self())->simplify()); }

bx_t Implies::_simplify() const {
  bx_t p = need(args[0]->simplify());
  bx_t q = need(args[1]->simplify());
  const auto kp = p->kind, kq = q->kind;
  if (kp == ILL || kq == ILL) return illogical();
  // Tested before X because these constants settle the result alone: X -> 1 and 0 -> X are both 1.
  if (kq == ONE || kp == ZERO) return one();
  if (kp == ONE) return q;
  if (kq == ZERO) return ~p;
  if (kp == LOG || kq == LOG) return logical();
  if (p.get() == q.get()) return one();
  // ~q -> q means q | q, hence q.
  if (kind_is_lit(kp) && kind_is_lit(kq) && p.get() == q->invert().get()) return q;
  return std::make_shared<const Implies>(true, p, q);
}

bx_t IfThenElse::_simplify() const {
  bx_t s = need(args[0]->simplify());
  bx_t d1 = need(args[1]->simplify());
  bx_t d0 = need(args[2]->simplify());
  const auto ks = s->kind, k1 = d1->kind, k0 = d0->kind;
  if (ks == ILL || k1 == ILL || k0 == ILL) return illogical();
  // A known select drops the other branch, even if that branch is X; only a ? there has already
  // decided the result.
  if (ks == ZERO) return d0;
  if (ks == ONE) return d1;
  if (k1 == ZERO) {
    if (k0 == ZERO) return zero();
    if (k0 == ONE) return ~s;
    // s ? 0 : d0 is ~s & d0. The remaining constant branches reduce to an And or Or in the same
    // way, for example s ? d1 : 1 to ~s | d1.
    return and1({~s, d0})->simplify();
  }
  if (k1 == ONE) {
    if (k0 == ZERO) return s;
    if (k0 == ONE) return one();
    return or1({s, d0})->simplify();
  }
  if (k0 == ZERO) return and1({s, d1})->simplify();
  if (k0 == ONE) return or1({~s, d1})->simplify();
  if (k0 == LOG || k1 == LOG) return logical();
  // Comes before the test for an X select, because identical branches make the select irrelevant.
  if (d1.get() == d0.get()) return d1;
  if (ks == LOG) return logical();
  // When d1 is s itself, s ? s : d0 is s | d0; the mirrored case below, s ? d1 : s, is s & d1.
  if (d1.get() == s.get()) return or1({s, d0})->simplify();
  if (d0.get() == s.get()) return and1({s, d1})->simplify();
  return std::make_shared<const IfThenElse>(true, s, d1, d0);
}

// ---- simplifying builders ----
bx_t or_s(const std::vector<bx_t>& xs) { return or_(xs)->simplify(); }
// These builders construct the plain operator first and simplify it afterwards, so folding follows
// the same rules as an explicit simplify().
bx_t and_s(const std::vector<bx_t>& xs) { return and_(xs)->simplify(); }
bx_t xor_s(const std::vector<bx_t>& xs) { return xor_(xs)->simplify(); }
bx_t eq_s(const std::vector<bx_t>& xs) { return eq(xs)->simplify(); }
bx_t nor_s(const std::vector<bx_t>& xs) { return nor(xs)->simplify(); }
bx_t nand_s(const std::vector<bx_t>& xs) { return nand(xs)->simplify(); }
bx_t xnor_s(const std::vector<bx_t>& xs) { return xnor(xs)->simplify(); }
bx_t neq_s(const std::vector<bx_t>& xs) { return neq(xs)->simplify(); }
bx_t or_s2(std::initializer_list<bx_t> xs) { return or_s(std::vector<bx_t>(xs)); }
bx_t and_s2(std::initializer_list<bx_t> xs) { return and_s(std::vector<bx_t>(xs)); }
bx_t xor_s2(std::initializer_list<bx_t> xs) { return xor_s(std::vector<bx_t>(xs)); }
bx_t eq_s2(std::initializer_list<bx_t> xs) { return eq_s(std::vector<bx_t>(xs)); }
bx_t nor_s2(std::initializer_list<bx_t> xs) { return nor_s(std::vector<bx_t>(xs)); }
bx_t nand_s2(std::initializer_list<bx_t> xs) { return nand_s(std::vector<bx_t>(xs)); }
bx_t xnor_s2(std::initializer_list<bx_t> xs) { return xnor_s(std::vector<bx_t>(xs)); }
bx_t neq_s2(std::initializer_list<bx_t> xs) { return neq_s(std::vector<bx_t>(xs)); }
bx_t ite_s(const bx_t& s, const bx_t& d1, const bx_t& d0) { return ite(s, d1, d0)->simplify(); }
bx_t nite_s(const bx_t& s, const bx_t& d1, const bx_t& d0) { return nite(s, d1, d0)->simplify(); }
bx_t impl_s(const bx_t& p, const bx_t& q) { return impl(p, q)->simplify(); }
bx_t nimpl_s(const bx_t& p, const bx_t& q) { return nimpl(p, q)->simplify(); }

}  // namespace bxpr
