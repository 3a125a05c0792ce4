// Node tree: constants, registry, structural queries, inversion and builders.
#include "bxpr/bxp.hpp"

#include <unordered_map>

namespace bxpr {

const char* get_bxpr_version() { return "2.7.2"; }

bool is_atom(const bx_t& x) { return x->kind < 16; }

// ---- shared constants ----
bx_t zero() {
  // Built on the first call and shared by every later one, so results of zero() can be compared by
  // node identity, as Operator::transform does with arguments.
  static const bx_t _zero = std::make_shared<const Zero>();
  return _zero;
}
bx_t one() {
  static const bx_t _one = std::make_shared<const One>();
  return _one;
}
bx_t logical() {
  static const bx_t _log = std::make_shared<const Logical>();
  return _log;
}
bx_t illogical() {
  static const bx_t _ill = std::make_shared<const Illogical>();
  return _ill;
}

bx_t Zero::invert() const { return one(); }
bx_t One::invert() const { return zero(); }

// ---- Context ----
var_t Context::get_var(const std::string& name) {
  auto it = vars.find(name);
  if (it != vars.end()) return it->second;
  // The complement takes the first, even number and the variable the odd one after it: the first
  // name in a new context gets 0 and 1, the next 2 and 3. Literal inversion and the id / 2 name
  // key both rely on this order.
  const uint32_t s = next_id++;
  auto comp = std::make_shared<const Complement>(this, s);
  const uint32_t t = next_id++;
  auto var = std::make_shared<const Variable>(this, t);
  vars[name] = var;
  id2name[s / 2] = name;
  id2lit[s] = comp;
  id2lit[t] = var;
  return var;
}

lit_t Context::get_lit(uint32_t id) const {
  auto it = id2lit.find(id);
  return it == id2lit.end() ? nullptr : it->second;
}

bool Context::get_name(std::string& out, uint32_t id) const {
  auto it = id2name.find(id / 2);
  if (it == id2name.end()) return false;
  out += it->second;
  return true;
}

bool Context::remove_var(const std::string& name) {
  auto it = vars.find(name);
  if (it == vars.end()) return false;
  // The id is read before erase invalidates the iterator. next_id is not wound back, so asking for
  // the same name again issues a new pair of nodes, and handles kept from before find no partner
  // in the context.
  const uint32_t a = it->second->id;
  vars.erase(it);
  id2name.erase((a - 1) / 2);
  id2lit.erase(a - 1);
  id2lit.erase(a);
  return true;
}

// ---- literals ----
namespace {
[[noreturn]] void no_variable(uint32_t id) {
  throw std::invalid_argument("bxpr: literal id " + std::to_string(id) +
                              " has no variable in its context (was its variable removed?)");
}
Context* context_of(const Literal& l) {
  if (l.ctx == nullptr) throw std::invalid_argument("bxpr: a literal without a context");
  return l.ctx;
}
}  // namespace

lit_t Literal::partner(uint32_t other) const { return context_of(*this)->get_lit(other); }

var_t Literal::variable_of() const {
  // A VAR answers with itself without consulting its context; a COMP looks up the id above its
  // own. The cast yields null both for a missing partner and for a node of another class.
  var_t v = std::dynamic_pointer_cast<const Variable>(kind == VAR ? self() : bx_t(partner(id + 1)));
  if (!v) no_variable(id);
  return v;
}

void Literal::append_name(std::string& s) const { context_of(*this)->get_name(s, id); }

// Inversion is a table lookup rather than a construction, so inverting twice gives back the same
// registered node. After the variable's removal the result is an empty handle.
bx_t Complement::invert() const { return partner(id + 1); }
bx_t Variable::invert() const { return partner(id - 1); }
lit_t Complement::abs() const { return partner(id + 1); }
lit_t Variable::abs() const { return std::static_pointer_cast<const Literal>(self()); }

void Complement::insert_support_var(var_set& s) const { s.insert(variable_of()); }
void Variable::insert_support_var(var_set& s) const {
  s.insert(std::static_pointer_cast<const Variable>(self()));
}

bool operator<(const lit_t& a, const lit_t& b) { return LitLess()(a, b); }

// ---- Operator ----
// Deep chains would otherwise free recursively, one stack frame per level.
Operator::~Operator() {
  static thread_local std::vector<bx_t>* pending = nullptr;
  if (pending != nullptr) {
    // pending is set while an outer destructor on this thread is draining. A nested one just hands
    // its arguments over and returns, so the stack depth stays constant however long the chain is.
    for (auto& a : args) pending->push_back(std::move(a));
    return;
  }
  std::vector<bx_t> local;
  pending = &local;
  for (auto& a : args) local.push_back(std::move(a));
  while (!local.empty()) {
    // The handle leaves the list before it is released, because releasing the last reference runs
    // a nested destructor that pushes onto this same list and may reallocate it.
    bx_t e = std::move(local.back());
    local.pop_back();
    e.reset();
  }
  pending = nullptr;
}

namespace {
// Post-order walk over distinct operator nodes with a memo: the values equal the
// unfolded-tree recursion but cost linear time and no call stack.
template <class Combine>
uint32_t fold_tree(const Operator* root, Combine combine) {
  std::unordered_map<const BaseExpr*, uint32_t> memo;
  std::vector<std::pair<const Operator*, size_t>> stack;
  stack.emplace_back(root, 0);
  while (!stack.empty()) {
    auto& [op, next] = stack.back();
    if (next < op->args.size()) {
      const BaseExpr* a = op->args[next].get();
      // next refers into the top stack entry, so it is advanced before emplace_back, which may
      // reallocate the stack and leave both references dangling.
      ++next;
      if (!memo.count(a))
        if (auto sub = dynamic_cast<const Operator*>(a)) stack.emplace_back(sub, 0);
      continue;
    }
    uint32_t acc = 0;
    // By now each operator argument has its value in the memo, and what is not there is a leaf. An
    // argument used twice is added twice: with s = Or(a, b) of size 3, And(s, s) has size 1 + 3 +
    // 3 = 7, though s was walked once.
    for (const auto& a : op->args) {
      auto it = memo.find(a.get());
      acc = combine.add(acc, it != memo.end() ? it->second : combine.leaf(a));
    }
    memo[op] = acc + 1;
    stack.pop_back();
  }
  return memo[root];
}

// Keeps the largest argument value; with the 1 that fold_tree adds, Or(a, b) has depth 1 and
// And(Or(a, b), c) depth 2.
struct DepthCombine {
  uint32_t leaf(const bx_t& a) const { return a->depth(); }
  uint32_t add(uint32_t acc, uint32_t v) const { return acc > v ? acc : v; }
};
struct SizeCombine {
  uint32_t leaf(const bx_t& a) const { return a->size(); }
  uint32_t add(uint32_t acc, uint32_t v) const { return acc + v; }
};
}  // namespace

uint32_t Operator::depth() const { return fold_tree(this, DepthCombine{}); }
uint32_t Operator::size() const { return fold_tree(this, SizeCombine{}); }

bool Operator::is_clause() const {
  for (const auto& a : args)
    if (!kind_is_lit(a->kind)) return false;
  return true;
}

static bool is_inner(const bx_t& a, BaseExpr::Kind inner) {
  if (kind_is_lit(a->kind)) return true;
  if (a->kind != inner) return false;
  // The kind alone does not prove the class, since a node may carry an operator kind without being
  // an Operator; such a node is rejected here.
  auto op = dynamic_cast<const Operator*>(a.get());
  return op != nullptr && op->is_clause();
}

bool Or::is_dnf() const {
  for (const auto& a : args)
    if (!is_inner(a, AND)) return false;
  return true;
}

bool And::is_cnf() const {
  for (const auto& a : args)
    if (!is_inner(a, OR)) return false;
  return true;
}

// The identity is the value of an empty argument list, as or1 and its siblings return it; the
// dominator decides the result alone.
bx_t Or::identity() { return zero(); }
bx_t Or::dominator() { return one(); }
bx_t And::identity() { return one(); }
bx_t And::dominator() { return zero(); }
bx_t Xor::identity() { return zero(); }

// ---- inversion, names, from_args ----
#define BXPR_NARY_BASICS(Cls, Twin, Camel, Compact)                                              \
  bx_t Cls::invert() const { return std::make_shared<const Twin>(simple, args); }               \
  std::string Cls::opname_camel() const { return Camel; }                                      \
  std::string Cls::opname_compact() const { return Compact; }                                  \
  bx_t Cls::from_args(std::vector<bx_t>&& a) const { return std::make_shared<const Cls>(false, std::move(a)); }

// Inversion swaps the class and keeps both the arguments and the simple flag, so it costs one node
// with a copied argument list; from_args instead starts with simple false, since its arguments are
// new.
BXPR_NARY_BASICS(Nor, Or, "Nor", "~or")
BXPR_NARY_BASICS(Or, Nor, "Or", "or")
BXPR_NARY_BASICS(Nand, And, "Nand", "~and")
BXPR_NARY_BASICS(And, Nand, "And", "and")
BXPR_NARY_BASICS(Xnor, Xor, "Xnor", "~xor")
BXPR_NARY_BASICS(Xor, Xnor, "Xor", "xor")
BXPR_NARY_BASICS(Unequal, Equal, "Unequal", "~eq")
BXPR_NARY_BASICS(Equal, Unequal, "Equal", "eq")
#undef BXPR_NARY_BASICS

bx_t NotImplies::invert() const { return std::make_shared<const Implies>(simple, args[0], args[1]); }
bx_t Implies::invert() const { return std::make_shared<const NotImplies>(simple, args[0], args[1]); }
bx_t NotIfThenElse::invert() const {
  return std::make_shared<const IfThenElse>(simple, args[0], args[1], args[2]);
}
bx_t IfThenElse::invert() const {
  return std::make_shared<const NotIfThenElse>(simple, args[0], args[1], args[2]);
}
std::string NotImplies::opname_camel() const { return "NotImplies"; }
std::string NotImplies::opname_compact() const { return "~impl"; }
std::string Implies::opname_camel() const { return "Implies"; }
std::string Implies::opname_compact() const { return "impl"; }
std::string NotIfThenElse::opname_camel() const { return "NotIfThenElse"; }
std::string NotIfThenElse::opname_compact() const { return "~ite"; }
std::string IfThenElse::opname_camel() const { return "IfThenElse"; }
std::string IfThenElse::opname_compact() const { return "ite"; }
bx_t NotImplies::from_args(std::vector<bx_t>&& a) const {
  // The first two handles are read without a size check, so the caller must supply at least two;
  // transform passes as many as the node had.
  return std::make_shared<const NotImplies>(false, a[0], a[1]);
}
bx_t Implies::from_args(std::vector<bx_t>&& a) const { return std::make_shared<const Implies>(false, a[0], a[1]); }
bx_t NotIfThenElse::from_args(std::vector<bx_t>&& a) const {
  return std::make_shared<const NotIfThenElse>(false, a[0], a[1], a[2]);
}
bx_t IfThenElse::from_args(std::vector<bx_t>&& a) const {
  return std::make_shared<const IfThenElse>(false, a[0], a[1], a[2]);
}

// ---- builders ----
// Inside the library a negation must exist: a literal whose variable was removed has none.
bx_t operator~(const bx_t& x) {
  bx_t r = need(x)->invert();
  // A literal gets a message naming its id; any other empty result falls through to need.
  if (!r)
    if (const Literal* l = lit_ptr(x.get()))
      throw std::invalid_argument("bxpr: literal id " + std::to_string(l->id) +
                                  " has no complement in its context (was its variable removed?)");
  return need(r);
}
bx_t not_(const bx_t& x) { return x->not_(); }
lit_t abs_(const lit_t& x) { return x->abs(); }

// No Or is built for fewer than two operands: none gives zero(), one gives that operand itself.
// Nothing is simplified or flattened, so a | b | c is Or(Or(a, b), c).
bx_t or1(std::vector<bx_t>&& xs) {
  if (xs.empty()) return Or::identity();
  if (xs.size() == 1) return xs[0];
  return std::make_shared<const Or>(false, std::move(xs));
}
bx_t and1(std::vector<bx_t>&& xs) {
  if (xs.empty()) return And::identity();
  if (xs.size() == 1) return xs[0];
  return std::make_shared<const And>(false, std::move(xs));
}
bx_t xor1(std::vector<bx_t>&& xs) {
  if (xs.empty()) return Xor::identity();
  if (xs.size() == 1) return xs[0];
  return std::make_shared<const Xor>(false, std::move(xs));
}
bx_t eq1(std::vector<bx_t>&& xs) {
  // A single operand cannot disagree with anything, so the answer is one() and not the operand,
  // unlike or1, and1 and xor1.
  if (xs.size() < 2) return one();
  return std::make_shared<const Equal>(false, std::move(xs));
}
bx_t or_(const std::vector<bx_t>& xs) { return or1(std::vector<bx_t>(xs)); }
bx_t and_(const std::vector<bx_t>& xs) { return and1(std::vector<bx_t>(xs)); }
bx_t xor_(const std::vector<bx_t>& xs) { return xor1(std::vector<bx_t>(xs)); }
bx_t eq(const std::vector<bx_t>& xs) { return eq1(std::vector<bx_t>(xs)); }
bx_t or2(std::initializer_list<bx_t> xs) { return or1(std::vector<bx_t>(xs)); }
bx_t and2(std::initializer_list<bx_t> xs) { return and1(std::vector<bx_t>(xs)); }
bx_t xor2(std::initializer_list<bx_t> xs) { return xor1(std::vector<bx_t>(xs)); }
bx_t eq2(std::initializer_list<bx_t> xs) { return eq1(std::vector<bx_t>(xs)); }
// The inversion applies to what or_ returns: nor({}) is one(), nor({a}) is ~a, and two or more
// operands yield a Nor.
bx_t nor(const std::vector<bx_t>& xs) { return ~or_(xs); }
bx_t nand(const std::vector<bx_t>& xs) { return ~and_(xs); }
bx_t xnor(const std::vector<bx_t>& xs) { return ~xor_(xs); }
bx_t neq(const std::vector<bx_t>& xs) { return ~eq(xs); }
bx_t nor2(std::initializer_list<bx_t> xs) { return ~or2(xs); }
bx_t nand2(std::initializer_list<bx_t> xs) { return ~and2(xs); }
bx_t xnor2(std::initializer_list<bx_t> xs) { return ~xor2(xs); }
bx_t neq2(std::initializer_list<bx_t> xs) { return ~eq2(xs); }

bx_t ite(const bx_t& s, const bx_t& d1, const bx_t& d0) { return std::make_shared<const IfThenElse>(false, s, d1, d0); }
bx_t nite(const bx_t& s, const bx_t& d1, const bx_t& d0) {
  return std::make_shared<const NotIfThenElse>(false, s, d1, d0);
}
bx_t impl(const bx_t& p, const bx_t& q) { return std::make_shared<const Implies>(false, p, q); }
bx_t nimpl(const bx_t& p, const bx_t& q) { return std::make_shared<const NotImplies>(false, p, q); }

bx_t operator|(const bx_t& a, const bx_t& b) { return or1({a, b}); }
bx_t operator&(const bx_t& a, const bx_t& b) { return and1({a, b}); }
bx_t operator^(const bx_t& a, const bx_t& b) { return xor1({a, b}); }

bx_t BaseExpr::or_p(const bx_t& other) const { return or1({self(), other}); }
bx_t BaseExpr::and_p(const bx_t& other) const { return and1({self(), other}); }
bx_t BaseExpr::xor_p(const bx_t& other) const { return xor1({self(), other}); }

static std::vector<bx_t> pair_terms(const std::vector<bx_t>& xs) {
  std::vector<bx_t> terms;
  const size_t n = xs.size();
  if (n >= 2) terms.reserve(n * (n - 1) / 2 + 1);
  std::vector<bx_t> inv;
  inv.reserve(n);
  // Each complement is made once and shared by the pairs it appears in; an operand without one
  // throws here.
  for (const auto& x : xs) inv.push_back(~x);
  // For (a, b, c) the terms are ~a | ~b, ~a | ~c and ~b | ~c. Writing i + 1 < n avoids n - 1,
  // which would wrap for an empty list.
  for (size_t i = 0; i + 1 < n; ++i)
    for (size_t j = i + 1; j < n; ++j) terms.push_back(inv[i] | inv[j]);
  return terms;
}

bx_t onehot0(const std::vector<bx_t>& xs) { return and1(pair_terms(xs)); }
bx_t onehot(const std::vector<bx_t>& xs) {
  auto terms = pair_terms(xs);
  // The extra clause demands at least one true operand. An empty list thus gives zero(), and a
  // single operand a gives a itself.
  terms.push_back(or_(xs));
  return and1(std::move(terms));
}
bx_t onehot0a(std::vector<bx_t>&& xs) { return onehot0(xs); }
bx_t onehot0b(std::initializer_list<bx_t> xs) { return onehot0(std::vector<bx_t>(xs)); }
bx_t onehot1(std::vector<bx_t>&& xs) { return onehot(xs); }
bx_t onehot2(std::initializer_list<bx_t> xs) { return onehot(std::vector<bx_t>(xs)); }

}  // namespace bxpr
