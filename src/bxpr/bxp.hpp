/*
 * Declares the class tree of expression nodes, the registry that issues their literals and the
 * functions that build them. BaseExpr fixes the operations; Atom covers the leaves and Operator
 * the inner nodes, which hold their arguments through shared handles, so subtrees can be shared. A
 * Context creates each variable together with its complement, and the two find each other again
 * through it by id. Builders such as or1 combine handles into operators without simplifying, and
 * Operator::transform rebuilds an operator from mapped arguments. An operation may answer with an
 * empty handle, which need turns into an exception where a result is required.
 */
#pragma once
// Boolean expression nodes: immutable, shared, built only under shared pointers.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bxpr/deep.hpp"

namespace bxpr {

class BaseExpr;
class Atom;
class Constant;
class Known;
class Zero;
class One;
class Unknown;
class Logical;
class Illogical;
class Literal;
class Complement;
class Variable;
class Operator;
class Context;
// An incomplete type here: code that destroys the std::unique_ptr<Array> from add_p or mul_p has
// to include bxpr/array.hpp.
class Array;
class sat_iter;

using bx_t = std::shared_ptr<const BaseExpr>;
using atom_t = std::shared_ptr<const Atom>;
using const_t = std::shared_ptr<const Constant>;
using lit_t = std::shared_ptr<const Literal>;
using var_t = std::shared_ptr<const Variable>;
using op_t = std::shared_ptr<const Operator>;

// Orders handles by node identity.
struct IdLess {
  // Two template parameters let handles of different node types be compared. Since the key is an
  // address, iteration order may differ between runs, and a variable removed and issued again is a
  // new key.
  template <class A, class B>
  bool operator()(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b) const {
    return static_cast<const void*>(a.get()) < static_cast<const void*>(b.get());
  }
};

using var2bx_t = std::map<var_t, bx_t, IdLess>;      // substitution map
using point_t = std::map<var_t, const_t, IdLess>;    // point: variable to zero()/one()
using soln_t = std::optional<point_t>;
using var_set = std::set<var_t, IdLess>;

struct var2op_p {
  var_t var;
  op_t op;
};

// Nodes refer to themselves through shared_from_this, so each must be owned by a shared_ptr before
// a method that uses self() runs; otherwise std::bad_weak_ptr is thrown. This also rules out
// self() in constructors.
class BaseExpr : public std::enable_shared_from_this<BaseExpr> {
 public:
  // The numbers carry meaning. Values below 8 are constants, 8 and 9 literals, and 16 upwards
  // operators; in the operator range an even value and the odd one after it are negations of each
  // other, such as NOR 0x10 and OR 0x11. A new value has to fit the ranges that kind_is_lit,
  // kind_is_op and is_atom test.
  enum Kind : uint32_t {
    ZERO = 0x00,
    ONE = 0x01,
    LOG = 0x04,
    ILL = 0x06,
    COMP = 0x08,
    VAR = 0x09,
    NOR = 0x10,
    OR = 0x11,
    NAND = 0x12,
    AND = 0x13,
    XNOR = 0x14,
    XOR = 0x15,
    NEQ = 0x16,
    EQ = 0x17,
    NIMPL = 0x18,
    IMPL = 0x19,
    NITE = 0x1A,
    ITE = 0x1B,
  };

  explicit BaseExpr(Kind k) : kind(k) {}
  virtual ~BaseExpr() = default;

  virtual uint32_t depth() const = 0;
  virtual uint32_t size() const = 0;
  virtual bool is_cnf() const = 0;
  virtual bool is_dnf() const = 0;
  virtual bx_t simplify() const = 0;
  virtual bx_t to_binop() const = 0;
  virtual bx_t to_cnf() const = 0;
  virtual bx_t to_dnf() const = 0;
  virtual bx_t to_latop() const = 0;
  virtual bx_t to_posop() const = 0;
  virtual bx_t invert() const = 0;
  virtual bx_t tseytin(Context& ctx, const std::string& auxvarname) const = 0;
  virtual bx_t compose(const var2bx_t& var2bx) const = 0;
  virtual bx_t restrict_(const point_t& point) const = 0;
  virtual void op_lsh(std::string& s) const = 0;
  virtual void dot_node(std::string& s) const = 0;
  virtual void dot_edge(std::string& s) const = 0;
  // The flag tells whether a solution exists, and the optional holds it: One gives true with an
  // empty point, since no variable needs a value, and Zero gives false with no point.
  virtual std::pair<bool, soln_t> _sat() const = 0;
  virtual void insert_support_var(var_set& s) const = 0;
  virtual bx_t find_subop(bool& found, Context& ctx, const std::string& auxvarname, uint32_t& index,
                          std::vector<var2op_p>& constraints) const = 0;
  virtual void sat_iter_init(sat_iter* it) const = 0;

  Kind get_kind() const { return kind; }
  bx_t self() const { return shared_from_this(); }

  var_set support() const;
  uint32_t degree() const;
  bx_t expand(const std::vector<var_t>& xs) const;
  bx_t smoothing(const std::vector<var_t>& xs) const;
  bx_t consensus(const std::vector<var_t>& xs) const;
  bx_t derivative(const std::vector<var_t>& xs) const;
  bx_t restrict2(const std::vector<var_t>& xs, const std::vector<const_t>& cs) const;
  bx_t or_p(const bx_t& other) const;
  bx_t and_p(const bx_t& other) const;
  bx_t xor_p(const bx_t& other) const;
  bx_t not_() const { return invert(); }
  std::unique_ptr<Array> add_p(const bx_t& other) const;
  std::unique_ptr<Array> mul_p(uint64_t num) const;
  bx_t to_nnf() const;
  std::pair<bool, soln_t> sat() const;
  bool equiv(const bx_t& other) const;
  bool to_string(std::string& s) const;
  std::string to_string_bind() const;
  bool to_dot(std::string& s) const;

  const Kind kind;
};

bool is_atom(const bx_t& x);  // kind below 16

// Base-class nodes (made only from Python) answer many operations with an empty handle;
// where the library needs a result it stops with std::invalid_argument instead.
inline const bx_t& need(const bx_t& x) {
  if (!x) throw std::invalid_argument("bxpr: the operation has no result for a node of this class");
  // The argument itself is returned by reference, so the result of need on a temporary must be
  // used or copied within the same full expression.
  return x;
}
// Shifting drops the low three bits, leaving 1 just for 8 to 15: COMP 0x08 and VAR 0x09 pass, ILL
// 0x06 gives 0 and NOR 0x10 gives 2.
inline bool kind_is_lit(uint32_t k) { return (k >> 3) == 1; }
inline bool kind_is_op(uint32_t k) { return k >= 16; }

// Supplies the leaf answers. The form conversions return the node itself, as a leaf has no
// arguments to rewrite, while invert, compose and restrict_ return an empty handle until a
// subclass overrides them.
class Atom : public BaseExpr {
 public:
  explicit Atom(Kind k) : BaseExpr(k) {}
  uint32_t depth() const override { return 0; }
  uint32_t size() const override { return 1; }
  bool is_cnf() const override { return false; }
  bool is_dnf() const override { return false; }
  bx_t simplify() const override { return self(); }
  bx_t to_binop() const override { return self(); }
  bx_t to_cnf() const override { return self(); }
  bx_t to_dnf() const override { return self(); }
  bx_t to_latop() const override { return self(); }
  bx_t to_posop() const override { return self(); }
  bx_t invert() const override { return nullptr; }
  bx_t tseytin(Context&, const std::string&) const override { return self(); }
  bx_t compose(const var2bx_t&) const override { return nullptr; }
  bx_t restrict_(const point_t&) const override { return nullptr; }
  void op_lsh(std::string&) const override {}
  void dot_node(std::string&) const override {}
  void dot_edge(std::string&) const override {}
  std::pair<bool, soln_t> _sat() const override { return {false, std::nullopt}; }
  void insert_support_var(var_set&) const override {}
  // found is left untouched: a leaf contains no operator to replace.
  bx_t find_subop(bool&, Context&, const std::string&, uint32_t&, std::vector<var2op_p>&) const override {
    return self();
  }
  void sat_iter_init(sat_iter*) const override {}
};

// No variable occurs in a constant, so substitution and restriction leave it as it is.
class Constant : public Atom {
 public:
  explicit Constant(Kind k) : Atom(k) {}
  bx_t compose(const var2bx_t&) const override { return self(); }
  bx_t restrict_(const point_t&) const override { return self(); }
};

class Known : public Constant {
 public:
  Known(Kind k, bool v) : Constant(k), val(v) {}
  const bool val;
};

class Zero final : public Known {
 public:
  Zero() : Known(ZERO, false) {}
  // Zero is the Or of no terms, hence a DNF; is_cnf stays false as inherited. One is the mirror
  // case, the And of no clauses.
  bool is_dnf() const override { return true; }
  bx_t invert() const override;
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override { return {false, std::nullopt}; }
  void sat_iter_init(sat_iter* it) const override;
};

class One final : public Known {
 public:
  One() : Known(ONE, true) {}
  bool is_cnf() const override { return true; }
  bx_t invert() const override;
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override { return {true, point_t{}}; }
  void sat_iter_init(sat_iter* it) const override;
};

// Base of the two constants without a Boolean value, which is why val sits in Known. Both are
// their own complement and report no solution.
class Unknown : public Constant {
 public:
  explicit Unknown(Kind k) : Constant(k) {}
  void sat_iter_init(sat_iter* it) const override;
};

class Logical final : public Unknown {
 public:
  Logical() : Unknown(LOG) {}
  bx_t invert() const override { return self(); }
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override { return {false, std::nullopt}; }
};

class Illogical final : public Unknown {
 public:
  Illogical() : Unknown(ILL) {}
  bx_t invert() const override { return self(); }
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override { return {false, std::nullopt}; }
};

class Literal : public Atom {
 public:
  Literal(Kind k, Context* c, uint32_t i) : Atom(k), ctx(c), id(i) {}
  // A lone literal is one clause and one term at once, so it counts as both forms.
  bool is_cnf() const override { return true; }
  bool is_dnf() const override { return true; }
  virtual lit_t abs() const { return nullptr; }
  Context* get_ctx() const { return ctx; }
  uint32_t get_id() const { return id; }
  // The literal of id `other` in this literal's context; empty when the context no longer
  // holds it (its variable was removed). A literal without a context is refused.
  lit_t partner(uint32_t other) const;
  // The Variable of this literal; std::invalid_argument when its context holds none (the
  // variable was removed, or the node was not issued by the context).
  var_t variable_of() const;
  // Appends the name of the literal's variable; nothing when the context no longer knows it.
  void append_name(std::string& s) const;

  Context* const ctx;  // not owned: the issuing registry must outlive its uses
  const uint32_t id;   // 2v for the complement, 2v+1 for the variable
};

// The literal behind a node of literal kind; null for any other node, including one of
// literal kind that Python built from another class.
inline const Literal* lit_ptr(const BaseExpr* e) {
  // The kind test is a cheap filter before the dynamic_cast; the cast is what guarantees the
  // class.
  return kind_is_lit(e->kind) ? dynamic_cast<const Literal*>(e) : nullptr;
}

class Complement final : public Literal {
 public:
  Complement(Context* c, uint32_t i) : Literal(COMP, c, i) {}
  bx_t invert() const override;
  bx_t compose(const var2bx_t& var2bx) const override;
  bx_t restrict_(const point_t& point) const override;
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override;
  // Adds the variable, not the complement, so both polarities of a name count once in the set.
  void insert_support_var(var_set& s) const override;
  void sat_iter_init(sat_iter* it) const override;
  lit_t abs() const override;
};

class Variable final : public Literal {
 public:
  Variable(Context* c, uint32_t i) : Literal(VAR, c, i) {}
  bx_t invert() const override;
  bx_t compose(const var2bx_t& var2bx) const override;
  bx_t restrict_(const point_t& point) const override;
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override;
  void insert_support_var(var_set& s) const override;
  void sat_iter_init(sat_iter* it) const override;
  lit_t abs() const override;
};

// Base of the inner nodes. Its empty-handle answers apply to a node of no concrete operator class;
// the classes below override them.
class Operator : public BaseExpr {
 public:
  // check_args runs in the body, once args is filled, so it reads the member and not a moved-from
  // parameter. An empty handle throws and no node comes into being, which lets the other methods
  // dereference arguments unchecked.
  Operator(Kind k, bool s, const std::vector<bx_t>& a) : BaseExpr(k), simple(s), args(a) { check_args(); }
  Operator(Kind k, bool s, std::vector<bx_t>&& a) : BaseExpr(k), simple(s), args(std::move(a)) { check_args(); }
  ~Operator() override;

  uint32_t depth() const override;
  uint32_t size() const override;
  bool is_cnf() const override { return false; }
  bool is_dnf() const override { return false; }
  bx_t simplify() const override;
  bx_t to_binop() const override { return nullptr; }
  bx_t to_cnf() const override { return nullptr; }
  bx_t to_dnf() const override { return nullptr; }
  bx_t to_latop() const override { return nullptr; }
  bx_t to_posop() const override { return nullptr; }
  bx_t invert() const override { return nullptr; }
  bx_t tseytin(Context& ctx, const std::string& auxvarname) const override;
  bx_t compose(const var2bx_t& var2bx) const override;
  bx_t restrict_(const point_t& point) const override;
  void op_lsh(std::string& s) const override;
  void dot_node(std::string& s) const override;
  void dot_edge(std::string& s) const override;
  std::pair<bool, soln_t> _sat() const override;
  // Does not descend into args, so calling it on an operator collects nothing; variables come from
  // the literals.
  void insert_support_var(var_set&) const override {}
  bx_t find_subop(bool& found, Context& ctx, const std::string& auxvarname, uint32_t& index,
                  std::vector<var2op_p>& constraints) const override;
  void sat_iter_init(sat_iter* it) const override;

  virtual std::string opname_camel() const { return {}; }
  virtual std::string opname_compact() const { return {}; }
  virtual bx_t _simplify() const { return nullptr; }
  virtual bx_t eqvar(const var_t&) const { return nullptr; }
  // transform passes the result through need, so for an operator class that does not override this
  // it throws once an argument changes.
  virtual bx_t from_args(std::vector<bx_t>&&) const { return nullptr; }

  template <class F>
  bx_t transform(F&& f) const;
  bool is_clause() const;
  const std::vector<bx_t>& get_args() const { return args; }
  bool get_simple() const { return simple; }
  var_t to_con1(Context& ctx, const std::string& auxvarname, uint32_t& index,
                std::vector<var2op_p>& constraints) const;
  op_t to_con2(Context& ctx, const std::string& auxvarname, uint32_t& index,
               std::vector<var2op_p>& constraints) const;
  void op_lsh_body(std::string& s) const;

  // Builders and from_args start it at false, and invert copies it to the negated node.
  const bool simple;
  std::vector<bx_t> args;  // never changed after construction (the destructor drains it)

 private:
  void check_args() const {
    for (const auto& a : args) need(a);
  }
};

// Or and And share to_latop through this class; they are also the operators that have a dominator
// besides an identity.
class LatticeOperator : public Operator {
 public:
  using Operator::Operator;
  bx_t to_latop() const override;
};

// Groups the operators with an even kind, each the negation of the positive class next to it, so
// binary form, lattice form and simplification are declared once for them together.
class NegativeOperator : public Operator {
 public:
  using Operator::Operator;
  bx_t to_binop() const override;
  bx_t to_latop() const override;
  bx_t _simplify() const override;
};

// Declares what each concrete operator has to define for itself. In bxp.cpp, invert, the names and
// from_args of the n-ary classes come from a matching macro; those of the implication and
// if-then-else classes are written out because their constructors take separate handles.
#define BXPR_NARY_COMMON(Cls)                                                   \
  bx_t to_cnf() const override;                                                \
  bx_t to_dnf() const override;                                                \
  bx_t to_posop() const override;                                              \
  bx_t invert() const override;                                                \
  std::string opname_camel() const override;                                   \
  std::string opname_compact() const override;                                 \
  bx_t eqvar(const var_t& x) const override;                                   \
  bx_t from_args(std::vector<bx_t>&& a) const override;

class Nor final : public NegativeOperator {
 public:
  Nor(bool s, const std::vector<bx_t>& a) : NegativeOperator(NOR, s, a) {}
  Nor(bool s, std::vector<bx_t>&& a) : NegativeOperator(NOR, s, std::move(a)) {}
  BXPR_NARY_COMMON(Nor)
};

class Or final : public LatticeOperator {
 public:
  Or(bool s, const std::vector<bx_t>& a) : LatticeOperator(OR, s, a) {}
  Or(bool s, std::vector<bx_t>&& a) : LatticeOperator(OR, s, std::move(a)) {}
  // An Or of literals is a single clause; a nested operator or a constant among the arguments
  // makes this false. And::is_dnf is the mirror case.
  bool is_cnf() const override { return is_clause(); }
  bool is_dnf() const override;
  bx_t to_binop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(Or)
  static bx_t identity();
  // One argument equal to this value settles the result: x | 1 is 1.
  static bx_t dominator();
};

class Nand final : public NegativeOperator {
 public:
  Nand(bool s, const std::vector<bx_t>& a) : NegativeOperator(NAND, s, a) {}
  Nand(bool s, std::vector<bx_t>&& a) : NegativeOperator(NAND, s, std::move(a)) {}
  BXPR_NARY_COMMON(Nand)
};

class And final : public LatticeOperator {
 public:
  And(bool s, const std::vector<bx_t>& a) : LatticeOperator(AND, s, a) {}
  And(bool s, std::vector<bx_t>&& a) : LatticeOperator(AND, s, std::move(a)) {}
  bool is_cnf() const override;
  bool is_dnf() const override { return is_clause(); }
  bx_t to_binop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(And)
  static bx_t identity();
  static bx_t dominator();
};

class Xnor final : public NegativeOperator {
 public:
  Xnor(bool s, const std::vector<bx_t>& a) : NegativeOperator(XNOR, s, a) {}
  Xnor(bool s, std::vector<bx_t>&& a) : NegativeOperator(XNOR, s, std::move(a)) {}
  BXPR_NARY_COMMON(Xnor)
};

// Derives from Operator directly: no argument value can settle an exclusive-or on its own, since
// flipping another argument still flips the result. It therefore has an identity but no dominator.
class Xor final : public Operator {
 public:
  Xor(bool s, const std::vector<bx_t>& a) : Operator(XOR, s, a) {}
  Xor(bool s, std::vector<bx_t>&& a) : Operator(XOR, s, std::move(a)) {}
  bx_t to_binop() const override;
  bx_t to_latop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(Xor)
  static bx_t identity();
};

class Unequal final : public NegativeOperator {
 public:
  Unequal(bool s, const std::vector<bx_t>& a) : NegativeOperator(NEQ, s, a) {}
  Unequal(bool s, std::vector<bx_t>&& a) : NegativeOperator(NEQ, s, std::move(a)) {}
  BXPR_NARY_COMMON(Unequal)
};

// Has neither identity nor dominator; eq1 answers lists of fewer than two operands without
// building one.
class Equal final : public Operator {
 public:
  Equal(bool s, const std::vector<bx_t>& a) : Operator(EQ, s, a) {}
  Equal(bool s, std::vector<bx_t>&& a) : Operator(EQ, s, std::move(a)) {}
  bx_t to_binop() const override;
  bx_t to_latop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(Equal)
};

class NotImplies final : public NegativeOperator {
 public:
  // The operand order is part of the meaning: args[0] is p and args[1] is q, and invert and
  // from_args rely on those positions.
  NotImplies(bool s, const bx_t& p, const bx_t& q) : NegativeOperator(NIMPL, s, std::vector<bx_t>{p, q}) {}
  BXPR_NARY_COMMON(NotImplies)
};

class Implies final : public Operator {
 public:
  Implies(bool s, const bx_t& p, const bx_t& q) : Operator(IMPL, s, std::vector<bx_t>{p, q}) {}
  bx_t to_binop() const override;
  bx_t to_latop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(Implies)
};

class NotIfThenElse final : public NegativeOperator {
 public:
  // Stored as args[0] = c, args[1] = d1, args[2] = d0, the order in which invert and from_args
  // read them back.
  NotIfThenElse(bool s, const bx_t& c, const bx_t& d1, const bx_t& d0)
      : NegativeOperator(NITE, s, std::vector<bx_t>{c, d1, d0}) {}
  BXPR_NARY_COMMON(NotIfThenElse)
};

class IfThenElse final : public Operator {
 public:
  IfThenElse(bool s, const bx_t& c, const bx_t& d1, const bx_t& d0)
      : Operator(ITE, s, std::vector<bx_t>{c, d1, d0}) {}
  bx_t to_binop() const override;
  bx_t to_latop() const override;
  bx_t _simplify() const override;
  BXPR_NARY_COMMON(IfThenElse)
};

#undef BXPR_NARY_COMMON

// Maps every argument through f and rebuilds only if some node differs. An untouched operator
// comes back as itself with its simple flag; a rebuilt one comes from from_args, which sets the
// flag to false in the classes here. For And(a, b) with f mapping a to zero() and b to itself, the
// result is a new And(zero(), b), not yet reduced.
template <class F>
bx_t Operator::transform(F&& f) const {
  return deep::guarded([&]() -> bx_t {
  std::vector<bx_t> out;
  out.reserve(args.size());
  size_t changed = 0;
  for (const auto& a : args) {
    out.push_back(need(f(a)));
    // Compares identity, not equivalence: an equal but newly built node counts as a change.
    if (out.back().get() != a.get()) ++changed;
  }
  if (changed == 0) return self();
  return need(from_args(std::move(out)));
  });
}

// ---- constants and variable registry ----
bx_t zero();
bx_t one();
bx_t logical();
bx_t illogical();

// Three tables kept in step: get_var fills them and remove_var clears the matching entries from
// each. They own the literals, while a literal holds just a raw pointer back, which avoids an
// ownership cycle.
class Context {
 public:
  Context() = default;
  Context(const Context&) = default;
  ~Context() = default;

  var_t get_var(const std::string& name);
  lit_t get_lit(uint32_t id) const;
  bool get_name(std::string& out, uint32_t id) const;
  bool remove_var(const std::string& name);

 private:
  // Even between calls, since get_var takes two numbers for each new name.
  uint32_t next_id = 0;
  std::map<std::string, var_t> vars;
  // Keyed by id / 2, one entry for both literals of a variable: ids 6 and 7 share key 3. id2lit
  // uses the full id instead.
  std::unordered_map<uint32_t, std::string> id2name;
  std::unordered_map<uint32_t, lit_t> id2lit;
};

// ---- builders ----
bx_t or_(const std::vector<bx_t>& xs);
// Suffix pattern of these builders: the plain name copies a vector, 1 consumes one and 2 takes a
// brace list. For onehot0 the letters a and b play those parts.
bx_t or1(std::vector<bx_t>&& xs);
bx_t or2(std::initializer_list<bx_t> xs);
bx_t and_(const std::vector<bx_t>& xs);
bx_t and1(std::vector<bx_t>&& xs);
bx_t and2(std::initializer_list<bx_t> xs);
bx_t xor_(const std::vector<bx_t>& xs);
bx_t xor1(std::vector<bx_t>&& xs);
bx_t xor2(std::initializer_list<bx_t> xs);
bx_t eq(const std::vector<bx_t>& xs);
bx_t eq1(std::vector<bx_t>&& xs);
bx_t eq2(std::initializer_list<bx_t> xs);
bx_t nor(const std::vector<bx_t>& xs);
bx_t nor2(std::initializer_list<bx_t> xs);
bx_t nand(const std::vector<bx_t>& xs);
bx_t nand2(std::initializer_list<bx_t> xs);
bx_t xnor(const std::vector<bx_t>& xs);
bx_t xnor2(std::initializer_list<bx_t> xs);
bx_t neq(const std::vector<bx_t>& xs);
bx_t neq2(std::initializer_list<bx_t> xs);
bx_t ite(const bx_t& s, const bx_t& d1, const bx_t& d0);
bx_t nite(const bx_t& s, const bx_t& d1, const bx_t& d0);
bx_t impl(const bx_t& p, const bx_t& q);
bx_t nimpl(const bx_t& p, const bx_t& q);
// True when at most one operand is; onehot requires exactly one.
bx_t onehot0(const std::vector<bx_t>& xs);
bx_t onehot0a(std::vector<bx_t>&& xs);
bx_t onehot0b(std::initializer_list<bx_t> xs);
bx_t onehot(const std::vector<bx_t>& xs);
bx_t onehot1(std::vector<bx_t>&& xs);
bx_t onehot2(std::initializer_list<bx_t> xs);
bx_t not_(const bx_t& x);
lit_t abs_(const lit_t& x);

// Throws std::invalid_argument where no complement exists; not_ returns the empty handle instead.
bx_t operator~(const bx_t& x);
bx_t operator|(const bx_t& a, const bx_t& b);
bx_t operator&(const bx_t& a, const bx_t& b);
bx_t operator^(const bx_t& a, const bx_t& b);
bool operator<(const lit_t& a, const lit_t& b);

// Literal order: context first, then id.
struct LitLess {
  // Both handles must be nonempty, as they are dereferenced at once.
  bool operator()(const lit_t& a, const lit_t& b) const {
    // std::less gives a total order even for pointers to unrelated objects, which a plain < does
    // not promise. Within one context the complement sorts just before its variable: 4, then 5.
    if (a->ctx != b->ctx) return std::less<const Context*>()(a->ctx, b->ctx);
    return a->id < b->id;
  }
};

// ---- simplifying builders ----
bx_t or_s(const std::vector<bx_t>& xs);
bx_t or_s2(std::initializer_list<bx_t> xs);
bx_t and_s(const std::vector<bx_t>& xs);
bx_t and_s2(std::initializer_list<bx_t> xs);
bx_t xor_s(const std::vector<bx_t>& xs);
bx_t xor_s2(std::initializer_list<bx_t> xs);
bx_t eq_s(const std::vector<bx_t>& xs);
bx_t eq_s2(std::initializer_list<bx_t> xs);
bx_t nor_s(const std::vector<bx_t>& xs);
bx_t nor_s2(std::initializer_list<bx_t> xs);
bx_t nand_s(const std::vector<bx_t>& xs);
bx_t nand_s2(std::initializer_list<bx_t> xs);
bx_t xnor_s(const std::vector<bx_t>& xs);
bx_t xnor_s2(std::initializer_list<bx_t> xs);
bx_t neq_s(const std::vector<bx_t>& xs);
bx_t neq_s2(std::initializer_list<bx_t> xs);
bx_t ite_s(const bx_t& s, const bx_t& d1, const bx_t& d0);
bx_t nite_s(const bx_t& s, const bx_t& d1, const bx_t& d0);
bx_t impl_s(const bx_t& p, const bx_t& q);
bx_t nimpl_s(const bx_t& p, const bx_t& q);

// Most clauses (or terms) the expansion of one Xor/Xnor writes: 2^n Tseytin clauses for n
// arguments, 2^(n-1) CNF clauses or DNF terms. Beyond it the expansion is refused with
// std::length_error naming the size: 20 arguments took 1,048,577 clauses, 3.4 GB and 46 s to build
// into a model's storage, for a constraint a chain of small exclusive-ors states in about 4n clauses.
constexpr unsigned kMaxParityMembersLog2 = 14;
// Throws when 2^members_log2 members are more than the expansion writes.
void check_parity_size(size_t arguments, size_t members_log2, const char* members);
// Most members, one or two per pair of arguments, that the pairwise forms of an Equal or
// Unequal build: past it the binary-operator form is refused (std::length_error) and the
// Tseytin clauses relate neighbours only, which says the same in linear size. Hundreds of
// thousands of arguments would need billions of nodes and exhaust memory.
constexpr uint64_t kMaxPairMembers = uint64_t{1} << 24;

const char* get_bxpr_version();

}  // namespace bxpr
