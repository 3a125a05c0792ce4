// The plivex.korvel.bxpr submodule: Boolean expressions.
#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include "bxpr/array.hpp"
#include "bxpr/bxp.hpp"
#include "bxpr/deep.hpp"
#include "bxpr/iter.hpp"
#include "bxpr/sat.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;
using namespace bxpr;

// Handles are shared pointers to const nodes; Python holds them as non-const.
// A literal handed to Python keeps its Context's Python object alive.
namespace pybind11::detail {
template <class T>
struct const_node_caster {
  using NC = std::remove_const_t<T>;
  using inner = make_caster<std::shared_ptr<NC>>;
  PYBIND11_TYPE_CASTER(std::shared_ptr<const T>, inner::name);

  bool load(handle src, bool convert) {
    if (src.is_none()) return false;  // no empty handle reaches the library
    inner c;
    if (!c.load(src, convert)) return false;
    value = cast_op<std::shared_ptr<NC>>(c);
    return true;
  }
  static handle cast(const std::shared_ptr<const T>& src, return_value_policy policy, handle parent) {
    if (!src) return none().release();
    const auto* node = static_cast<const BaseExpr*>(src.get());
    const bool literal = kind_is_lit(node->kind) && dynamic_cast<const Literal*>(node) != nullptr;
    bool fresh = true;
    if (literal) {
      auto ti = get_type_info(typeid(*node));
      if (ti && get_object_handle(node, ti)) fresh = false;
    }
    handle out = inner::cast(std::const_pointer_cast<NC>(src), policy, parent);
    if (literal && fresh && out) {
      Context* ctx = static_cast<const Literal*>(node)->ctx;
      auto cti = get_type_info(typeid(Context));
      if (handle ctxh = cti ? get_object_handle(ctx, cti) : handle()) keep_alive_impl(out, ctxh);
    }
    return out;
  }
};
template <> struct type_caster<std::shared_ptr<const BaseExpr>> : const_node_caster<BaseExpr> {};
template <> struct type_caster<std::shared_ptr<const Variable>> : const_node_caster<Variable> {};
template <> struct type_caster<std::shared_ptr<const Literal>> : const_node_caster<Literal> {};
template <> struct type_caster<std::shared_ptr<const Constant>> : const_node_caster<Constant> {};
template <> struct type_caster<std::shared_ptr<const Operator>> : const_node_caster<Operator> {};
}  // namespace pybind11::detail

namespace {

// Stand-in parameter of the initializer-list builders: no Python value converts to it.
struct init_list_arg {};

// Calls the Python override of a pure operation; None stands for the empty handle.
#define BXPR_FORWARD_EXPR(name, ...)                                                          \
  do {                                                                                       \
    py::gil_scoped_acquire gil;                                                              \
    py::function f = py::get_override(static_cast<const BaseExpr*>(this), #name);            \
    if (!f) py::pybind11_fail("Tried to call pure virtual function \"BaseExpr::" #name "\""); \
    py::object r = f(__VA_ARGS__);                                                           \
    if (r.is_none()) return bx_t();                                                          \
    return r.cast<bx_t>();                                                                   \
  } while (0)

// Forwards every virtual operation to the Python subclass.
class PyBaseExpr : public BaseExpr, public py::trampoline_self_life_support {
 public:
  using BaseExpr::BaseExpr;
  uint32_t depth() const override { PYBIND11_OVERRIDE_PURE(uint32_t, BaseExpr, depth, ); }
  uint32_t size() const override { PYBIND11_OVERRIDE_PURE(uint32_t, BaseExpr, size, ); }
  bool is_cnf() const override { PYBIND11_OVERRIDE_PURE(bool, BaseExpr, is_cnf, ); }
  bool is_dnf() const override { PYBIND11_OVERRIDE_PURE(bool, BaseExpr, is_dnf, ); }
  bx_t simplify() const override { BXPR_FORWARD_EXPR(simplify); }
  bx_t to_binop() const override { BXPR_FORWARD_EXPR(to_binop); }
  bx_t to_cnf() const override { BXPR_FORWARD_EXPR(to_cnf); }
  bx_t to_dnf() const override { BXPR_FORWARD_EXPR(to_dnf); }
  bx_t to_latop() const override { BXPR_FORWARD_EXPR(to_latop); }
  bx_t to_posop() const override { BXPR_FORWARD_EXPR(to_posop); }
  bx_t invert() const override { BXPR_FORWARD_EXPR(invert); }
  bx_t tseytin(Context& ctx, const std::string& prefix) const override {
    BXPR_FORWARD_EXPR(tseytin, py::cast(&ctx, py::return_value_policy::reference), prefix);
  }
  bx_t compose(const var2bx_t& m) const override { BXPR_FORWARD_EXPR(compose, m); }
  bx_t restrict_(const point_t& p) const override { BXPR_FORWARD_EXPR(restrict_, p); }
  void op_lsh(std::string& s) const override {
    std::string copy = s;
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, op_lsh, copy);
  }
  void dot_node(std::string& s) const override {
    std::string copy = s;
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, dot_node, copy);
  }
  void dot_edge(std::string& s) const override {
    std::string copy = s;
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, dot_edge, copy);
  }
  std::pair<bool, soln_t> _sat() const override {
    py::gil_scoped_acquire gil;
    py::function f = py::get_override(static_cast<const BaseExpr*>(this), "_sat");
    if (!f) py::pybind11_fail("Tried to call pure virtual function \"BaseExpr::_sat\"");
    py::object r = f();
    py::sequence seq = py::reinterpret_borrow<py::sequence>(r);
    if (!py::isinstance<py::sequence>(r) || py::len(seq) != 2) throw py::cast_error("_sat must return two items");
    const bool ok = !seq[0].is_none() && py::bool_(seq[0]);
    if (seq[1].is_none()) return {ok, std::nullopt};
    return {ok, seq[1].cast<point_t>()};
  }
  void insert_support_var(var_set& s) const override {
    var_set copy = s;
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, insert_support_var, copy);
  }
  bx_t find_subop(bool& found, Context& ctx, const std::string& prefix, uint32_t& index,
                  std::vector<var2op_p>& constraints) const override {
    py::gil_scoped_acquire gil;
    py::function f = py::get_override(static_cast<const BaseExpr*>(this), "find_subop");
    if (!f) py::pybind11_fail("Tried to call pure virtual function \"BaseExpr::find_subop\"");
    if (!constraints.empty()) throw py::cast_error("pending variable/operator pairs have no Python form");
    py::object r = f(found, py::cast(&ctx, py::return_value_policy::reference), prefix, index, py::list());
    if (r.is_none()) return bx_t();
    return r.cast<bx_t>();
  }
  void sat_iter_init(sat_iter* it) const override {
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, sat_iter_init, py::cast(it, py::return_value_policy::reference));
  }
};

template <class T, class Base>
using node_class = py::class_<T, Base, py::smart_holder>;

template <class It>
void iterator_basics(py::class_<It>& c, const char* name) {
  c.def("__eq__", [](const It& a, const It& b) { return a == b; }, py::is_operator())
      .def("__ne__", [](const It& a, const It& b) { return a != b; }, py::is_operator())
      .def("next", [name](It& it) {
        if (it.done()) throw py::index_error(std::string(name) + ": advanced past its end");
        it.next();
        return It(it);
      });
}

// Literals point into their Context; a literal without one has no name and no complement.
Context* need_context(Context* c, const char* cls) {
  if (c == nullptr) throw py::type_error(std::string(cls) + ": a Context is required, not None");
  return c;
}

// Binds a member through a handle to the receiver, so a node made by a Python
// subclass constructor is under a shared pointer before the member may ask for it.
template <class R, class... A>
auto on_handle(R (BaseExpr::*f)(A...) const) {
  return [f](const bx_t& self, A... a) -> R { return ((*self).*f)(std::forward<A>(a)...); };
}

// Hands the interpreter lock over while a deep expression is worked on a helper stack.
void* release_gil() { return PyGILState_Check() ? static_cast<void*>(PyEval_SaveThread()) : nullptr; }
void retake_gil(void* token) {
  if (token) PyEval_RestoreThread(static_cast<PyThreadState*>(token));
}

}  // namespace

namespace plivex {

void bind_bxpr(py::module_& top) {
  const std::string parent = py::str(top.attr("__name__"));
  py::module_ m = top.def_submodule("bxpr", ("submodule <" + parent + ".bxpr>").c_str());
  deep::set_wait_hooks(release_gil, retake_gil);

  py::enum_<BaseExpr::Kind>(m, "Kind")
      .value("ZERO", BaseExpr::ZERO)
      .value("ONE", BaseExpr::ONE)
      .value("LOG", BaseExpr::LOG)
      .value("ILL", BaseExpr::ILL)
      .value("COMP", BaseExpr::COMP)
      .value("VAR", BaseExpr::VAR)
      .value("NOR", BaseExpr::NOR)
      .value("OR", BaseExpr::OR)
      .value("NAND", BaseExpr::NAND)
      .value("AND", BaseExpr::AND)
      .value("XNOR", BaseExpr::XNOR)
      .value("XOR", BaseExpr::XOR)
      .value("NEQ", BaseExpr::NEQ)
      .value("EQ", BaseExpr::EQ)
      .value("NIMPL", BaseExpr::NIMPL)
      .value("IMPL", BaseExpr::IMPL)
      .value("NITE", BaseExpr::NITE)
      .value("ITE", BaseExpr::ITE);

  py::class_<Context>(m, "Context")
      .def(py::init<>())
      .def("get_var", &Context::get_var)
      .def("remove_var", &Context::remove_var)
      .def("get_name", [](const Context& c, std::string text, uint32_t id) { return c.get_name(text, id); })
      .def("get_lit", &Context::get_lit);

  py::class_<BaseExpr, PyBaseExpr, py::smart_holder>(m, "BaseExpr")
      .def(py::init_alias<BaseExpr::Kind>())
      .def_property_readonly("kind", &BaseExpr::get_kind)
      .def("get_kind", on_handle(&BaseExpr::get_kind))
      .def("__str__", on_handle(&BaseExpr::to_string_bind))
      .def("__repr__", on_handle(&BaseExpr::to_string_bind))
      .def("__bytes__", [](const BaseExpr& e) { return py::bytes(e.to_string_bind()); })
      .def("__invert__", on_handle(&BaseExpr::invert))
      .def("invert", on_handle(&BaseExpr::invert))
      .def("not_", on_handle(&BaseExpr::not_))
      .def("__or__", on_handle(&BaseExpr::or_p))
      .def("__ror__", on_handle(&BaseExpr::or_p))
      .def("__and__", on_handle(&BaseExpr::and_p))
      .def("__rand__", on_handle(&BaseExpr::and_p))
      .def("__xor__", on_handle(&BaseExpr::xor_p))
      .def("__rxor__", on_handle(&BaseExpr::xor_p))
      .def("__add__", on_handle(&BaseExpr::add_p))
      .def("__radd__", on_handle(&BaseExpr::add_p))
      .def("__mul__", on_handle(&BaseExpr::mul_p))
      .def("__rmul__", on_handle(&BaseExpr::mul_p))
      .def("to_string", [](const bx_t& e, std::string text) { return e->to_string(text); })
      .def("to_dot", [](const bx_t& e, std::string text) { return e->to_dot(text); })
      .def("sat", on_handle(&BaseExpr::sat))
      .def("equiv", on_handle(&BaseExpr::equiv))
      .def("to_nnf", on_handle(&BaseExpr::to_nnf))
      .def("support", on_handle(&BaseExpr::support))
      .def("degree", on_handle(&BaseExpr::degree))
      .def("expand", on_handle(&BaseExpr::expand))
      .def("smoothing", on_handle(&BaseExpr::smoothing))
      .def("consensus", on_handle(&BaseExpr::consensus))
      .def("derivative", on_handle(&BaseExpr::derivative))
      .def("depth", on_handle(&BaseExpr::depth))
      .def("size", on_handle(&BaseExpr::size))
      .def("is_cnf", on_handle(&BaseExpr::is_cnf))
      .def("is_dnf", on_handle(&BaseExpr::is_dnf))
      .def("simplify", on_handle(&BaseExpr::simplify))
      .def("to_binop", on_handle(&BaseExpr::to_binop))
      .def("to_latop", on_handle(&BaseExpr::to_latop))
      .def("to_posop", on_handle(&BaseExpr::to_posop))
      .def("to_cnf", on_handle(&BaseExpr::to_cnf))
      .def("to_dnf", on_handle(&BaseExpr::to_dnf))
      .def("tseytin", on_handle(&BaseExpr::tseytin))
      .def("compose", on_handle(&BaseExpr::compose))
      .def("restrict", on_handle(&BaseExpr::restrict_))
      .def("restrict2", on_handle(&BaseExpr::restrict2));

  node_class<Atom, BaseExpr>(m, "Atom").def(py::init([](BaseExpr::Kind k) { return std::make_shared<Atom>(k); }));
  node_class<Constant, Atom>(m, "Constant")
      .def(py::init([](BaseExpr::Kind k) { return std::make_shared<Constant>(k); }));
  node_class<Known, Constant>(m, "Known")
      .def(py::init([](BaseExpr::Kind k, bool v) { return std::make_shared<Known>(k, v); }));
  node_class<Zero, Known>(m, "Zero").def(py::init([] { return std::make_shared<Zero>(); }));
  node_class<One, Known>(m, "One").def(py::init([] { return std::make_shared<One>(); }));
  node_class<Unknown, Constant>(m, "Unknown")
      .def(py::init([](BaseExpr::Kind k) { return std::make_shared<Unknown>(k); }));
  node_class<Logical, Unknown>(m, "Logical").def(py::init([] { return std::make_shared<Logical>(); }));
  node_class<Illogical, Unknown>(m, "Illogical")
      .def(py::init([] { return std::make_shared<Illogical>(); }));
  node_class<Literal, Atom>(m, "Literal")
      .def(py::init([](BaseExpr::Kind k, Context* c, uint32_t id) {
             return std::make_shared<Literal>(k, need_context(c, "Literal"), id);
           }),
           py::keep_alive<1, 3>())
      .def("__abs__", &Literal::abs)
      .def("get_ctx", &Literal::get_ctx, py::return_value_policy::reference)
      .def("get_id", &Literal::get_id);
  node_class<Complement, Literal>(m, "Complement")
      .def(py::init([](Context* c, uint32_t id) {
             return std::make_shared<Complement>(need_context(c, "Complement"), id);
           }),
           py::keep_alive<1, 2>());
  node_class<Variable, Literal>(m, "Variable")
      .def(py::init([](Context* c, uint32_t id) {
             return std::make_shared<Variable>(need_context(c, "Variable"), id);
           }),
           py::keep_alive<1, 2>());

  using vargs = std::vector<bx_t>;
  node_class<Operator, BaseExpr>(m, "Operator")
      .def(py::init([](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<Operator>(k, s, a); }))
      .def("get_simple", &Operator::get_simple)
      .def("get_args", [](const Operator& o) { return o.get_args(); })
      .def("is_clause", &Operator::is_clause);
  node_class<NegativeOperator, Operator>(m, "NegativeOperator")
      .def(py::init([](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<NegativeOperator>(k, s, a); }));
  node_class<LatticeOperator, Operator>(m, "LatticeOperator")
      .def(py::init([](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<LatticeOperator>(k, s, a); }));
  node_class<Nor, NegativeOperator>(m, "Nor")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Nor>(s, a); }));
  node_class<Nand, NegativeOperator>(m, "Nand")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Nand>(s, a); }));
  node_class<Xnor, NegativeOperator>(m, "Xnor")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Xnor>(s, a); }));
  node_class<Or, LatticeOperator>(m, "Or")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Or>(s, a); }))
      .def_static("identity", &Or::identity)
      .def_static("dominator", &Or::dominator);
  node_class<And, LatticeOperator>(m, "And")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<And>(s, a); }))
      .def_static("identity", &And::identity)
      .def_static("dominator", &And::dominator);
  node_class<Xor, Operator>(m, "Xor")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Xor>(s, a); }))
      .def_static("identity", &Xor::identity);
  node_class<Unequal, NegativeOperator>(m, "Unequal")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Unequal>(s, a); }));
  node_class<Equal, Operator>(m, "Equal")
      .def(py::init([](bool s, const vargs& a) { return std::make_shared<Equal>(s, a); }));
  node_class<NotImplies, NegativeOperator>(m, "NotImplies")
      .def(py::init([](bool s, const bx_t& p, const bx_t& q) { return std::make_shared<NotImplies>(s, p, q); }));
  node_class<Implies, Operator>(m, "Implies")
      .def(py::init([](bool s, const bx_t& p, const bx_t& q) { return std::make_shared<Implies>(s, p, q); }));
  node_class<NotIfThenElse, NegativeOperator>(m, "NotIfThenElse")
      .def(py::init([](bool s, const bx_t& c, const bx_t& d1, const bx_t& d0) {
        return std::make_shared<NotIfThenElse>(s, c, d1, d0);
      }));
  node_class<IfThenElse, Operator>(m, "IfThenElse")
      .def(py::init([](bool s, const bx_t& c, const bx_t& d1, const bx_t& d0) {
        return std::make_shared<IfThenElse>(s, c, d1, d0);
      }));

  py::class_<Array>(m, "Array")
      .def(py::init<>())
      .def(py::init<const std::vector<bx_t>&>())
      .def(py::init([](const init_list_arg&) { return Array(); }))
      .def("__getitem__", [](const Array& a, int32_t i) { return a.get_item(i); })
      .def("get_item", [](const Array& a, int32_t i) { return a.get_item(i); })
      .def("__setitem__", &Array::set_item)
      .def("set_item", &Array::set_item)
      .def("__iter__", [](const Array& a) { return py::make_iterator(a.begin(), a.end()); }, py::keep_alive<0, 1>())
      .def("__len__", &Array::size)
      .def("size", &Array::size)
      .def("__str__", &Array::to_string)
      .def("__repr__", &Array::to_string)
      .def("to_string", &Array::to_string)
      .def("__or__", &Array::or_p)
      .def("or_", &Array::or_p)
      .def("__and__", &Array::and_p)
      .def("and_", &Array::and_p)
      .def("__xor__", &Array::xor_p)
      .def("xor_", &Array::xor_p)
      .def("__add__", &Array::plus)
      .def("__add__", [](const Array& a, const Array& b) { return a + b; })
      .def("plus", &Array::plus)
      .def("__mul__", &Array::mul)
      .def("__mul__", [](const Array& a, uint64_t n) { return a * n; })
      .def("__rmul__", &Array::mul)
      .def("__rmul__", [](const Array& a, uint64_t n) { return n * a; })
      .def("mul", &Array::mul)
      .def("__invert__", &Array::invert)
      .def("invert", &Array::invert)
      .def("get_slice", &Array::get_slice)
      .def("begin", [](const Array&) { throw py::type_error("Array.begin: a position in the array has no Python form"); })
      .def("end", [](const Array&) { throw py::type_error("Array.end: a position in the array has no Python form"); })
      .def("simplify", &Array::simplify)
      .def("compose", &Array::compose)
      .def("restrict", &Array::restrict_)
      .def("restrict2", &Array::restrict2)
      .def("equiv", &Array::equiv)
      .def("zext", &Array::zext)
      .def("sext", &Array::sext)
      .def("nor_reduce", &Array::nor_reduce)
      .def("or_reduce", &Array::or_reduce)
      .def("nand_reduce", &Array::nand_reduce)
      .def("and_reduce", &Array::and_reduce)
      .def("xnor_reduce", &Array::xnor_reduce)
      .def("xor_reduce", &Array::xor_reduce)
      .def("lsh", &Array::lsh)
      .def("rsh", &Array::rsh)
      .def("arsh", &Array::arsh);

  py::class_<dfs_iter> dfs(m, "dfs_iter");
  dfs.def(py::init<>()).def(py::init<const bx_t&>()).def("get_value", [](const dfs_iter& it) -> bx_t {
    if (it.done()) throw py::index_error("dfs_iter is exhausted");
    return it.get_value();
  });
  iterator_basics(dfs, "dfs_iter");
  py::class_<sat_iter> sat(m, "sat_iter");
  sat.def(py::init<>()).def(py::init<const bx_t&>()).def("get_value", &sat_iter::get_value);
  iterator_basics(sat, "sat_iter");
  py::class_<space_iter> space(m, "space_iter");
  space.def(py::init<>())
      .def(py::init([](uint64_t n) {
        // The counter holds n + 1 bits; past 2^64 points it cannot be run to its end anyway.
        constexpr uint64_t max_vars = uint64_t{1} << 20;
        if (n > max_vars)
          throw py::value_error("space_iter: " + std::to_string(n) + " variables, more than " + std::to_string(max_vars));
        return space_iter(n);
      }))
      .def("get_value", &space_iter::get_value)
      .def("parity", &space_iter::parity);
  iterator_basics(space, "space_iter");
  py::class_<points_iter> points(m, "points_iter");
  points.def(py::init<>()).def(py::init<const std::vector<var_t>&>()).def("get_value", &points_iter::get_value);
  iterator_basics(points, "points_iter");
  py::class_<terms_iter> terms(m, "terms_iter");
  terms.def(py::init<>())
      .def(py::init<const std::vector<var_t>&>())
      .def(py::init<const std::vector<bx_t>&>())
      .def("get_value", &terms_iter::get_value);
  iterator_basics(terms, "terms_iter");
  py::class_<domain_iter> domain(m, "domain_iter");
  domain.def(py::init<>()).def(py::init<const bx_t&>()).def("get_value", &domain_iter::get_value);
  iterator_basics(domain, "domain_iter");
  py::class_<cf_iter> cf(m, "cf_iter");
  cf.def(py::init<>())
      .def(py::init<const bx_t&, const std::vector<var_t>&>())
      .def("get_value", &cf_iter::get_value);
  iterator_basics(cf, "cf_iter");

  m.def("zero", &zero);
  m.def("one", &one);
  m.def("logical", &logical);
  m.def("illogical", &illogical);
  auto reject = [](const char* name) {
    return [name](const init_list_arg&) -> bx_t {
      throw py::type_error(std::string(name) + ": initializer lists have no Python form");
    };
  };
  m.def("or_", &or_);
  m.def("or2", reject("or2"));
  m.def("nor", &nor);
  m.def("nor2", reject("nor2"));
  m.def("and_", &and_);
  m.def("and2", reject("and2"));
  m.def("nand", &nand);
  m.def("nand2", reject("nand2"));
  m.def("xor_", &xor_);
  m.def("xor2", reject("xor2"));
  m.def("xnor", &xnor);
  m.def("xnor2", reject("xnor2"));
  m.def("eq", &eq);
  m.def("eq2", reject("eq2"));
  m.def("neq", &neq);
  m.def("neq2", reject("neq2"));
  m.def("not_", [](const bx_t& x) { return not_(x); });
  m.def("nimpl", &nimpl);
  m.def("impl", &impl);
  m.def("nite", &nite);
  m.def("ite", &ite);
  m.def("nimpl_s", &nimpl_s);
  m.def("impl_s", &impl_s);
  m.def("nite_s", &nite_s);
  m.def("ite_s", &ite_s);
  m.def("onehot0", &onehot0);
  m.def("onehot0b", reject("onehot0b"));
  m.def("onehot", &onehot);
  m.def("onehot2", reject("onehot2"));
  m.def("or_s", &or_s);
  m.def("or_s2", reject("or_s2"));
  m.def("nor_s", &nor_s);
  m.def("nor_s2", reject("nor_s2"));
  m.def("and_s", &and_s);
  m.def("and_s2", reject("and_s2"));
  m.def("nand_s", &nand_s);
  m.def("nand_s2", reject("nand_s2"));
  m.def("xor_s", &xor_s);
  m.def("xor_s2", reject("xor_s2"));
  m.def("xnor_s", &xnor_s);
  m.def("xnor_s2", reject("xnor_s2"));
  m.def("eq_s", &eq_s);
  m.def("eq_s2", reject("eq_s2"));
  m.def("neq_s", &neq_s);
  m.def("neq_s2", reject("neq_s2"));
  m.def("abs_", [](const lit_t& x) { return abs_(x); });
  m.attr("__version__") = get_bxpr_version();
  m.def("get_version", [] { return std::string(get_bxpr_version()); });
}

}  // namespace plivex
