// Binary-operator, lattice, positive-operator and negation normal forms.
#include <stdexcept>
#include <string>

#include "bxpr/bxp.hpp"

namespace bxpr {

namespace {
std::vector<bx_t> slice(const std::vector<bx_t>& v, size_t b, size_t e) {
  return std::vector<bx_t>(v.begin() + static_cast<std::ptrdiff_t>(b), v.begin() + static_cast<std::ptrdiff_t>(e));
}
auto bin = [](const bx_t& x) { return x->to_binop(); };
auto lat = [](const bx_t& x) { return x->to_latop(); };
auto pos = [](const bx_t& x) { return x->to_posop(); };

template <class Build, class Combine>
bx_t binop_nary(const Operator& op, bx_t identity, Build build, Combine combine) {
  const auto& a = op.args;
  const size_t n = a.size();
  if (n == 0) return identity;
  if (n == 1) return a[0]->to_binop();
  if (n == 2) return op.transform(bin);
  const size_t m = n / 2;
  bx_t l = build(slice(a, 0, m));
  bx_t r = build(slice(a, m, n));
  return combine(l->to_binop(), r->to_binop());
}
}  // namespace

bx_t Or::to_binop() const {
  return binop_nary(*this, zero(), or1, [](const bx_t& l, const bx_t& r) { return l | r; });
}
bx_t And::to_binop() const {
  return binop_nary(*this, one(), and1, [](const bx_t& l, const bx_t& r) { return l & r; });
}
bx_t Xor::to_binop() const {
  return binop_nary(*this, zero(), xor1, [](const bx_t& l, const bx_t& r) { return l ^ r; });
}

bx_t Equal::to_binop() const {
  const size_t n = args.size();
  if (n <= 1) return one();
  if (n == 2) return transform(bin);
  if (static_cast<uint64_t>(n) * (n - 1) / 2 > kMaxPairMembers)
    throw std::length_error("bxpr: an Equal of " + std::to_string(n) +
                            " arguments is too wide for the binary-operator form");
  std::vector<bx_t> xs;
  xs.reserve(n);
  for (const auto& a : args) xs.push_back(a->to_binop());
  std::vector<bx_t> eqs;
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j) eqs.push_back(eq1({xs[i], xs[j]}));
  return and1(std::move(eqs));
}

bx_t Implies::to_binop() const { return transform(bin); }
bx_t IfThenElse::to_binop() const { return transform(bin); }
bx_t NegativeOperator::to_binop() const { return ~need((~self())->to_binop()); }

// ---- lattice form ----
bx_t LatticeOperator::to_latop() const { return transform(lat); }
bx_t NegativeOperator::to_latop() const { return ~need((~self())->to_latop()); }

bx_t Implies::to_latop() const { return ~(args[0]->to_latop()) | args[1]->to_latop(); }

bx_t IfThenElse::to_latop() const {
  bx_t s = args[0]->to_latop();
  return (s & args[1]->to_latop()) | (~s & args[2]->to_latop());
}

bx_t Xor::to_latop() const {
  const size_t n = args.size();
  if (n == 0) return zero();
  if (n == 1) return args[0]->to_latop();
  if (n == 2) {
    bx_t a0 = args[0]->to_latop();
    bx_t a1 = args[1]->to_latop();
    return (~a0 & a1) | (a0 & ~a1);
  }
  const size_t m = n / 2;
  return (xor1(slice(args, 0, m)) ^ xor1(slice(args, m, n)))->to_latop();
}

bx_t Equal::to_latop() const {
  std::vector<bx_t> xs, nxs;
  xs.reserve(args.size());
  nxs.reserve(args.size());
  for (const auto& a : args) {
    xs.push_back(a->to_latop());
    nxs.push_back(~xs.back());
  }
  return and1(std::move(nxs)) | and1(std::move(xs));
}

// ---- positive-operator form ----
bx_t Or::to_posop() const { return transform(pos); }
bx_t And::to_posop() const { return transform(pos); }
bx_t Xor::to_posop() const { return transform(pos); }
bx_t Equal::to_posop() const { return transform(pos); }
bx_t IfThenElse::to_posop() const { return transform(pos); }
bx_t Implies::to_posop() const { return (~args[0])->to_posop() | args[1]->to_posop(); }
bx_t NotImplies::to_posop() const { return args[0]->to_posop() & (~args[1])->to_posop(); }
bx_t NotIfThenElse::to_posop() const {
  return ite(args[0]->to_posop(), (~args[1])->to_posop(), (~args[2])->to_posop());
}

bx_t Nor::to_posop() const {
  std::vector<bx_t> xs;
  xs.reserve(args.size());
  for (const auto& a : args) xs.push_back((~a)->to_posop());
  return and1(std::move(xs));
}
bx_t Nand::to_posop() const {
  std::vector<bx_t> xs;
  xs.reserve(args.size());
  for (const auto& a : args) xs.push_back((~a)->to_posop());
  return or1(std::move(xs));
}
bx_t Xnor::to_posop() const {
  // Xnor() is 1, which the positive form writes as Xor of nothing, inverted: the constant 1.
  if (args.empty()) return one();
  std::vector<bx_t> xs;
  xs.reserve(args.size());
  xs.push_back((~args[0])->to_posop());
  for (size_t i = 1; i < args.size(); ++i) xs.push_back(args[i]->to_posop());
  return xor1(std::move(xs));
}
bx_t Unequal::to_posop() const {
  const size_t n = args.size();
  if (n == 2) return eq1({(~args[0])->to_posop(), args[1]->to_posop()});
  // Not all equal: some argument is 1 and some is 0.
  if (n < 2) return zero();
  std::vector<bx_t> xs, nxs;
  for (const auto& a : args) {
    xs.push_back(a->to_posop());
    nxs.push_back((~a)->to_posop());
  }
  return or1(std::move(xs)) & or1(std::move(nxs));
}

bx_t BaseExpr::to_nnf() const { return need(need(need(to_latop())->to_posop())->simplify()); }

}  // namespace bxpr
