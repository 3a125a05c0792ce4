// Iterators, support, compose/restrict and the cofactor operations.
#include "bxpr/iter.hpp"

#include <unordered_set>

#include "bxpr/array.hpp"

namespace bxpr {

// ---- dfs_iter ----
dfs_iter::dfs_iter(const bx_t& expr) : root(expr) {
  stack.push_back(expr);
  colors.emplace(expr.get(), UNSEEN);
  // Stepping once here puts the iterator on its first node, so it can be read before any advance.
  step();
}

// Yields operands before the operator that holds them, using an explicit stack instead of
// recursion. An operator stays on the stack while its operands are handled and is yielded when it
// surfaces again as EXPANDED. For Or(a, And(a, b)) the order is a, b, And, Or.
void dfs_iter::step() {
  while (!stack.empty()) {
    bx_t top = stack.back();
    Color& c = colors[top.get()];
    if (c == UNSEEN) {
      auto op = kind_is_op(top->kind) ? dynamic_cast<const Operator*>(top.get()) : nullptr;
      if (op == nullptr) {
        c = FINISHED;
        stack.pop_back();
        current = std::move(top);
        return;
      }
      c = EXPANDED;
      // Reverse order leaves the first operand on top, so operands come out in argument order.
      for (auto it = op->args.rbegin(); it != op->args.rend(); ++it) {
        stack.push_back(*it);
        colors.emplace(it->get(), UNSEEN);  // keeps an existing colour
      }
    } else if (c == EXPANDED) {
      c = FINISHED;
      stack.pop_back();
      current = std::move(top);
      return;
    } else {
      // A node shared by several operators is pushed once per use; copies that surface after it
      // was yielded are dropped here.
      stack.pop_back();
    }
  }
  current = nullptr;
}

// ---- space_iter ----
// n + 1 bits: a count whose bit vector cannot exist is refused before it wraps.
space_iter::space_iter(uint64_t num) : n(num) {
  if (num >= std::vector<bool>().max_size())
    throw std::length_error("bxpr: space_iter over " + std::to_string(num) + " variables");
  bits.assign(num + 1, false);
}

// Advancing an exhausted iterator leaves it exhausted.
void space_iter::step() {
  if (done()) return;
  // Binary increment with bits[0] as the lowest digit. For n = 2 the values, bits[0] first, run
  // 00, 10, 01, 11; the next carry sets bits[2] and ends the run. With n = 0 one empty assignment
  // comes before the end.
  for (uint64_t i = 0; i <= n; ++i) {
    if (!bits[i]) {
      bits[i] = true;
      return;
    }
    bits[i] = false;
  }
}

bool space_iter::parity() const {
  bool p = false;
  for (uint64_t i = 0; i < n; ++i) p ^= static_cast<bool>(bits[i]);
  return p;
}

// ---- points_iter ----
points_iter::points_iter(const std::vector<var_t>& vs) : space(vs.size()), vars(vs) {
  for (const auto& v : vars) point.emplace(v, std::static_pointer_cast<const Constant>(zero()));
}

void points_iter::step() {
  if (done()) return;
  point.clear();
  ++space;
  const auto& bits = *space;
  // bits[i] belongs to vars[i]. A variable listed twice keeps the value of its first position,
  // because emplace does not overwrite.
  for (size_t i = 0; i < vars.size(); ++i)
    point.emplace(vars[i], std::static_pointer_cast<const Constant>(bits[i] ? one() : zero()));
}

// ---- terms_iter ----
terms_iter::terms_iter(const std::vector<bx_t>& ls) : space(ls.size()), lits(ls) { fill(); }
terms_iter::terms_iter(const std::vector<var_t>& vs) : space(vs.size()), lits(vs.begin(), vs.end()) { fill(); }

void terms_iter::fill() {
  term.clear();
  const auto& bits = *space;
  // A clear bit gives the complement, so the first term holds every literal inverted.
  for (size_t i = 0; i < lits.size(); ++i) term.push_back(bits[i] ? lits[i] : ~lits[i]);
}

void terms_iter::step() {
  if (done()) return;
  ++space;
  fill();
}

// ---- domain_iter, cf_iter ----
domain_iter::domain_iter(const bx_t& f) : support(f->support()) {
  // The order of the support set decides which variable flips fastest: its first member is
  // bits[0].
  points = points_iter(std::vector<var_t>(support.begin(), support.end()));
}

cf_iter::cf_iter(const bx_t& fn, const std::vector<var_t>& vs) : f(fn), points(vs) { cofactor = f->restrict_(*points); }

void cf_iter::step() {
  if (done()) return;
  ++points;
  // Also runs on the step that reaches the end, where the point has wrapped back to all zeros.
  cofactor = f->restrict_(*points);
}

// ---- support ----
var_set BaseExpr::support() const {
  var_set s;
  for (dfs_iter it(self()), end; it != end; ++it) (*it)->insert_support_var(s);
  return s;
}

uint32_t BaseExpr::degree() const { return static_cast<uint32_t>(support().size()); }

// ---- compose and restrict ----
bx_t Variable::compose(const var2bx_t& m) const {
  auto it = m.find(std::static_pointer_cast<const Variable>(self()));
  // The replacement is returned without composing it again, so substitution is simultaneous: {a:
  // b, b: a} swaps the two variables.
  return it == m.end() ? self() : it->second;
}

// A complement whose context no longer holds its variable matches no key.
bx_t Complement::compose(const var2bx_t& m) const {
  auto v = std::dynamic_pointer_cast<const Variable>(invert());
  auto it = v ? m.find(v) : m.end();
  return it == m.end() ? self() : ~it->second;
}

bx_t Variable::restrict_(const point_t& p) const {
  auto it = p.find(std::static_pointer_cast<const Variable>(self()));
  return it == p.end() ? self() : bx_t(it->second);
}

bx_t Complement::restrict_(const point_t& p) const {
  auto v = std::dynamic_pointer_cast<const Variable>(invert());
  auto it = v ? p.find(v) : p.end();
  return it == p.end() ? self() : ~bx_t(it->second);
}

bx_t Operator::compose(const var2bx_t& m) const {
  return transform([&m](const bx_t& a) { return a->compose(m); });
}

bx_t Operator::restrict_(const point_t& p) const {
  // Unlike compose, the result is simplified, so the constants put in for variables are folded
  // away.
  return need(transform([&p](const bx_t& a) { return a->restrict_(p); }))->simplify();
}

static point_t make_point(const std::vector<var_t>& xs, const std::vector<const_t>& cs) {
  point_t p;
  // Pairs by position; the surplus of the longer list is ignored.
  const size_t n = std::min(xs.size(), cs.size());
  for (size_t i = 0; i < n; ++i) p.emplace(xs[i], cs[i]);  // first occurrence wins
  return p;
}

bx_t BaseExpr::restrict2(const std::vector<var_t>& xs, const std::vector<const_t>& cs) const {
  return restrict_(make_point(xs, cs));
}

bx_t BaseExpr::expand(const std::vector<var_t>& xs) const {
  bx_t f = self();
  std::vector<bx_t> out;
  terms_iter t(xs), tend;
  cf_iter c(f, xs), cend;
  // Both iterators count through xs in the same bit order, so each term meets the cofactor taken
  // at its own assignment. For xs = {a} the result is (~a & f at a=0) | (a & f at a=1).
  for (; t != tend && c != cend; ++t, ++c) {
    std::vector<bx_t> term = *t;
    term.push_back(need(*c));
    out.push_back(and1(std::move(term)));
  }
  return or1(std::move(out));
}

// One cofactor per assignment of xs, so 2^n of them for n variables.
static std::vector<bx_t> cofactors(const bx_t& f, const std::vector<var_t>& xs) {
  std::vector<bx_t> out;
  for (cf_iter c(f, xs), end; c != end; ++c) out.push_back(need(*c));
  return out;
}

// For a & b over {a} the cofactors are 0 and b: smoothing gives b, consensus 0 and derivative b.
bx_t BaseExpr::smoothing(const std::vector<var_t>& xs) const { return or1(cofactors(self(), xs))->simplify(); }
bx_t BaseExpr::consensus(const std::vector<var_t>& xs) const { return and1(cofactors(self(), xs))->simplify(); }
bx_t BaseExpr::derivative(const std::vector<var_t>& xs) const { return xor1(cofactors(self(), xs))->simplify(); }

}  // namespace bxpr
