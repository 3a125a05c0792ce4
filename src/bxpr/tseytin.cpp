// Tseytin transform: one auxiliary variable per operator occurrence.
#include <set>
#include <stdexcept>

#include "bxpr/bxp.hpp"

namespace bxpr {

namespace {

// Names are the prefix, an underscore and the number, so prefix "t" with number 3 gives "t_3".
var_t aux_var(Context& ctx, const std::string& prefix, uint32_t k) {
  return ctx.get_var(prefix + "_" + std::to_string(k));
}

// Numbers operators in pre-order and records them in post-order, as the recursive
// to_con1/to_con2/find_subop chain would, but on an explicit stack so deep
// expressions cannot exhaust the call stack.
var_t number_ops(const Operator& root, Context& ctx, const std::string& prefix, uint32_t& index,
                 std::vector<var2op_p>& constraints) {
  // One operator whose arguments are still being walked. Its variable is drawn when the frame
  // opens, which gives the pre-order numbers; its constraint is recorded when the frame closes.
  struct Frame {
    const Operator* op;
    var_t x;
    std::vector<bx_t> new_args;
    size_t next = 0;
    bool found = false;
  };
  std::vector<Frame> stack;
  auto open = [&](const Operator* op) {
    const uint32_t k = index++;
    Frame f{op, aux_var(ctx, prefix, k), {}, 0, false};
    f.new_args.reserve(op->args.size());
    stack.push_back(std::move(f));
  };
  open(&root);
  var_t result;
  // Each turn handles one argument of the top frame or closes that frame. For Or(And(a, b), c) the
  // Or takes number 0 and the And number 1, but the And's constraint is recorded first, because
  // the Or needs the And's variable as an argument.
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.op->args.size()) {
      const bx_t& a = f.op->args[f.next++];
      auto sub = kind_is_op(a->kind) ? dynamic_cast<const Operator*>(a.get()) : nullptr;
      if (sub != nullptr) {
        f.found = true;
        // The push may move the frames in memory, so next and found must be updated before this
        // call, and f must not be used after it.
        open(sub);  // invalidates f
      } else {
        f.new_args.push_back(need(a->find_subop(f.found, ctx, prefix, index, constraints)));
      }
      continue;
    }
    // A node with no operator among its arguments is kept as it is; otherwise it is rebuilt over
    // the auxiliary variables, so every recorded operator is one level deep.
    op_t op2 = f.found ? std::static_pointer_cast<const Operator>(need(f.op->from_args(std::move(f.new_args))))
                       : std::static_pointer_cast<const Operator>(f.op->self());
    // The variable is taken out of the frame before pop_back destroys it, then goes to the
    // constraint and to the parent's argument list.
    var_t x = std::move(f.x);
    constraints.push_back({x, std::move(op2)});
    stack.pop_back();
    if (stack.empty())
      result = std::move(x);
    else
      stack.back().new_args.push_back(std::move(x));
  }
  return result;
}

using clause_t = std::vector<bx_t>;

// A clause of distinct-or-repeated literals without a complementary pair is exactly
// what simplifying its Or would give; build that directly.
bool plain_clause(const clause_t& c) {
  if (c.size() < 2) return false;
  std::vector<const Literal*> ls;
  ls.reserve(c.size());
  for (const auto& x : c) {
    // Anything but a literal makes the clause not plain and sends the whole set through simplify
    // in finish.
    const Literal* l = lit_ptr(x.get());
    if (l == nullptr) return false;
    ls.push_back(l);
  }
  // Up to 16 literals means at most 120 comparisons and no set to build. Complements differ only
  // in the lowest id bit, such as 6 and 7, and count only within one context.
  if (ls.size() <= 16) {
    for (size_t i = 0; i < ls.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (ls[i]->ctx == ls[j]->ctx && (ls[i]->id ^ 1u) == ls[j]->id) return false;
    return true;
  }
  // wide clauses: look complements up by (context, id)
  std::set<std::pair<const Context*, uint32_t>> ids;
  for (const Literal* l : ls) ids.emplace(l->ctx, l->id);
  for (const Literal* l : ls)
    if (ids.count({l->ctx, l->id ^ 1u})) return false;
  return true;
}

// Consumes the clauses. The direct build needs at least two clauses, all of them plain; a single
// clause, a unit clause or a complementary pair takes the route through or1, and1 and simplify.
bx_t finish(std::vector<clause_t>&& clauses) {
  bool plain = clauses.size() >= 2;
  for (const auto& c : clauses) plain = plain && plain_clause(c);
  if (plain) {
    std::vector<bx_t> cs;
    cs.reserve(clauses.size());
    for (auto& c : clauses) cs.push_back(std::make_shared<const Or>(true, std::move(c)));
    return std::make_shared<const And>(true, std::move(cs));
  }
  std::vector<bx_t> cs;
  cs.reserve(clauses.size());
  for (auto& c : clauses) cs.push_back(or1(std::move(c)));
  return and1(std::move(cs))->simplify();
}

// Puts x first and unchanged; negate applies only to xs.
clause_t with(const bx_t& x, const std::vector<bx_t>& xs, bool negate) {
  clause_t c;
  c.reserve(xs.size() + 1);
  c.push_back(x);
  for (const auto& a : xs) c.push_back(negate ? ~a : a);
  return c;
}

// Or-like: for each a (sx, ta·a); then (~sx, ua·a...). Flags say which side is inverted.
bx_t lattice_eqvar(const bx_t& x, const std::vector<bx_t>& args, bool x_pos_first, bool neg_each) {
  // With arguments a and b, Or gives (x, ~a), (x, ~b), (~x, a, b), while And gives (~x, a), (~x,
  // b), (x, ~a, ~b). Nor and Nand are these with x inverted. Without arguments only the unit
  // clause on xb is left.
  bx_t xa = x_pos_first ? x : ~x;
  bx_t xb = ~xa;
  std::vector<clause_t> cl;
  cl.reserve(args.size() + 1);
  for (const auto& a : args) cl.push_back({xa, neg_each ? ~a : a});
  cl.push_back(with(xb, args, !neg_each));
  return finish(std::move(cl));
}

bx_t equal_eqvar(const bx_t& x, const std::vector<bx_t>& a, bool positive) {
  bx_t xa = positive ? x : ~x;
  bx_t xb = ~xa;
  std::vector<clause_t> cl;
  // These two clauses say that if xa is false, the arguments hold both a true and a false one. The
  // pair clauses below cover the other direction: if xa is true, all arguments agree.
  cl.push_back(with(xa, a, false));
  cl.push_back(with(xa, a, true));
  // Four arguments would need 12 clauses over all pairs, but 6 over neighbours. An empty list
  // gives a product of 0 and takes this branch, where i + 1 < a.size() keeps the loops from
  // running.
  if (static_cast<uint64_t>(a.size()) * (a.size() - 1) <= kMaxPairMembers) {
    for (size_t i = 0; i + 1 < a.size(); ++i) {
      for (size_t j = i + 1; j < a.size(); ++j) {
        cl.push_back({xb, ~a[i], a[j]});
        cl.push_back({xb, a[i], ~a[j]});
      }
    }
  } else {
    // Neighbours equal is all equal: the same constraint in 2(n-1) clauses, not n(n-1).
    for (size_t i = 0; i + 1 < a.size(); ++i) {
      cl.push_back({xb, ~a[i], a[i + 1]});
      cl.push_back({xb, a[i], ~a[i + 1]});
    }
  }
  return finish(std::move(cl));
}

bx_t parity_eqvar(const bx_t& start, const std::vector<bx_t>& args) {
  // This has to come before the loop, since each argument doubles the clause count: n arguments
  // give 2^n clauses of n + 1 literals.
  check_parity_size(args.size(), args.size(), "Tseytin clauses");
  std::vector<clause_t> st{{start}};
  for (const auto& a : args) {
    bx_t na = ~a;
    std::vector<clause_t> nst;
    nst.reserve(st.size() * 2);
    while (!st.empty()) {
      clause_t t = std::move(st.back());
      st.pop_back();
      clause_t u = t;
      t.push_back(a);
      // Index 0 holds the start literal, because arguments are only appended. Flipping it whenever
      // an argument is added negated keeps the parity: from ~x, argument a gives (~x, a) and (x,
      // ~a), which is x equal to a.
      u[0] = ~u[0];
      u.push_back(na);
      nst.push_back(std::move(t));
      nst.push_back(std::move(u));
    }
    st = std::move(nst);
  }
  std::vector<clause_t> cl;
  cl.reserve(st.size());
  // Taking clauses from the back, here and above, changes only their order, not what they say.
  while (!st.empty()) {
    cl.push_back(std::move(st.back()));
    st.pop_back();
  }
  return finish(std::move(cl));
}

}  // namespace

// A formula already in CNF comes back without new variables. Otherwise the result joins the root's
// variable as a unit clause, which demands that the root be true, with the clauses tying each
// variable to its operator. Numbering restarts at 0 in each call, so calls with the same context
// and prefix ask for the same names.
bx_t Operator::tseytin(Context& ctx, const std::string& auxvarname) const {
  if (is_cnf()) return self();
  uint32_t index = 0;
  std::vector<var2op_p> constraints;
  var_t top = to_con1(ctx, auxvarname, index, constraints);
  std::vector<bx_t> l;
  l.reserve(constraints.size() + 1);
  l.push_back(top);
  for (const auto& r : constraints) l.push_back(need(r.op->eqvar(r.var)));
  return and1(std::move(l))->simplify();
}

// Tells the caller through found that this argument was replaced by a variable, so the parent has
// to be rebuilt.
bx_t Operator::find_subop(bool& found, Context& ctx, const std::string& auxvarname, uint32_t& index,
                          std::vector<var2op_p>& constraints) const {
  found = true;
  return to_con1(ctx, auxvarname, index, constraints);
}

var_t Operator::to_con1(Context& ctx, const std::string& auxvarname, uint32_t& index,
                        std::vector<var2op_p>& constraints) const {
  return number_ops(*this, ctx, auxvarname, index, constraints);
}

// Replaces the operator arguments by variables but gives this node neither a variable nor a
// constraint of its own. The shared index keeps the numbers distinct across the arguments.
op_t Operator::to_con2(Context& ctx, const std::string& auxvarname, uint32_t& index,
                       std::vector<var2op_p>& constraints) const {
  bool found = false;
  std::vector<bx_t> out;
  out.reserve(args.size());
  for (const auto& a : args) out.push_back(need(a->find_subop(found, ctx, auxvarname, index, constraints)));
  if (found) return std::static_pointer_cast<const Operator>(need(from_args(std::move(out))));
  return std::static_pointer_cast<const Operator>(self());
}

bx_t Or::eqvar(const var_t& x) const { return lattice_eqvar(x, args, true, true); }
bx_t Nor::eqvar(const var_t& x) const { return lattice_eqvar(x, args, false, true); }
bx_t And::eqvar(const var_t& x) const { return lattice_eqvar(x, args, false, false); }
bx_t Nand::eqvar(const var_t& x) const { return lattice_eqvar(x, args, true, false); }

bx_t Implies::eqvar(const var_t& x) const {
  const auto &p = args[0], &q = args[1];
  bx_t nx = ~bx_t(x);
  // x is forced true when p is false or q is true, and false when p is true and q is false.
  return finish({{x, p}, {x, ~q}, {nx, ~p, q}});
}
bx_t NotImplies::eqvar(const var_t& x) const {
  const auto &p = args[0], &q = args[1];
  bx_t nx = ~bx_t(x);
  return finish({{nx, p}, {nx, ~q}, {x, ~p, q}});
}
bx_t IfThenElse::eqvar(const var_t& x) const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  bx_t nx = ~bx_t(x);
  // The fifth clause follows from the third and fourth by resolving on s. It lets a solver
  // conclude that x is false from d1 and d0 both false while s is still open.
  return finish({{x, ~s, ~d1}, {x, s, ~d0}, {nx, ~s, d1}, {nx, s, d0}, {nx, d1, d0}});
}
bx_t NotIfThenElse::eqvar(const var_t& x) const {
  const auto &s = args[0], &d1 = args[1], &d0 = args[2];
  bx_t nx = ~bx_t(x);
  return finish({{nx, ~s, ~d1}, {nx, s, ~d0}, {x, ~s, d1}, {x, s, d0}, {x, d1, d0}});
}
bx_t Equal::eqvar(const var_t& x) const { return equal_eqvar(x, args, true); }
bx_t Unequal::eqvar(const var_t& x) const { return equal_eqvar(x, args, false); }
// Starting from ~x makes x the parity of the arguments: for a and b the clauses are (~x, a, b),
// (x, a, ~b), (x, ~a, b), (~x, ~a, ~b). Xnor starts from x and gets the opposite.
bx_t Xor::eqvar(const var_t& x) const { return parity_eqvar(~bx_t(x), args); }
bx_t Xnor::eqvar(const var_t& x) const { return parity_eqvar(x, args); }

}  // namespace bxpr
