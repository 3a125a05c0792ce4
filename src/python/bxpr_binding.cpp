// The plivex.korvel.bxpr submodule: Boolean expressions.
#include <pybind11/operators.h>
#include <pybind11/stl.h>

#include <unordered_set>

#include "bxpr/array.hpp"
#include "bxpr/bxp.hpp"
#include "bxpr/deep.hpp"
#include "bxpr/iter.hpp"
#include "bxpr/sat.hpp"
#include "python/bindings.hpp"

namespace py = pybind11;
using namespace bxpr;

// Literals point to their Context without owning it, and from Python a Context may be
// dropped while expressions over its variables live on. So every Python object that holds
// nodes (an expression, an Array, an iterator) keeps the Python objects of the Contexts
// its literals come from alive: it holds them as patients of its own, added once, when the
// object is made (or, for Array.__setitem__, when it takes a new node). Nodes never change,
// so the Contexts an expression object keeps are complete for its whole graph, and a walk
// over a new result stops at every node that already has a Python object.
namespace bxpr_pins {

// Looks up the Python class of Context once and keeps it for later calls. The second argument
// makes pybind11 throw when Context is not registered yet, and a throw leaves the static unset, so
// a later call tries again. Pins::of uses the result to tell Contexts from other patients.
inline PyObject* context_type() {
  static PyObject* t = py::detail::get_type_handle(typeid(Context), true).ptr();
  return t;
}

// The Python object of a node, if one is alive; a Python subclass of BaseExpr registers
// under BaseExpr.
inline py::handle object_of(const BaseExpr* node) {
  // The lookup goes by the dynamic type of the node, so an Or held through a BaseExpr pointer is
  // searched for as Or. A type without a registration of its own falls back to BaseExpr. The node
  // must not be null, since typeid dereferences it.
  const py::detail::type_info* ti = py::detail::get_type_info(typeid(*node));
  if (ti == nullptr) ti = py::detail::get_type_info(typeid(BaseExpr));
  // An empty handle means that no live Python object stands for this node. Callers read it as
  // "walk further down" or as "a new object is about to be made".
  return ti ? py::detail::get_object_handle(node, ti) : py::handle();
}

// Collects Contexts and then hands them to one Python object. The order of use is: gather with
// node, nodes, context or of, then call give on the object that has to keep them. One instance
// serves one short operation, because it remembers raw node addresses that mean something only
// while those graphs are alive. The GIL must be held throughout, as Python references are taken
// and dropped.
class Pins {
 public:
  // The Contexts of every literal in the graph below node.
  void node(const BaseExpr* root, bool root_has_object = true) {
    // An explicit stack takes the place of recursion, so a very deep expression uses heap memory
    // here and not the call stack.
    std::vector<const BaseExpr*> todo{root};
    while (!todo.empty()) {
      const BaseExpr* n = todo.back();
      todo.pop_back();
      // A null handle is dropped too, and a node reached by several parents is handled once. Take
      // a | (a & b) with no Python objects on the inner nodes: the OR pushes a and the AND, the
      // AND is popped and pushes a and b, b and a are recorded, and the a left on the stack is
      // then dropped because the insert into seen fails.
      if (n == nullptr || n->kind < BaseExpr::COMP || !seen.insert(n).second) continue;  // a constant has no Context
      // A literal is a leaf, so its Context is all there is to collect from it.
      if (const Literal* lit = lit_ptr(n)) {
        context(lit->ctx);
        continue;
      }
      // With root_has_object false the lookup is skipped for the root alone: the caller has
      // already found that it has no Python object. Inner nodes are still looked up.
      if (n != root || root_has_object) {
        // A node with a Python object ends this branch of the walk: the Contexts that object keeps
        // cover everything below it, so they are copied and its arguments are not pushed. The cost
        // of wrapping a new result therefore depends on the part of the graph that has no Python
        // objects yet.
        if (py::handle obj = object_of(n)) {
          of(obj);
          continue;
        }
      }
      // The dynamic_cast is still needed after the test of the kind: a node made through
      // BaseExpr(kind) from Python can carry an operator kind without being an Operator. The cast
      // then gives null and there are no arguments to push.
      if (const auto* op = kind_is_op(n->kind) ? dynamic_cast<const Operator*>(n) : nullptr)
        for (const bx_t& a : op->get_args()) todo.push_back(a.get());
    }
  }
  // Overload for a handle; it keeps the default, so the root's own Python object is used when
  // there is one.
  void node(const bx_t& x) { node(x.get()); }
  template <class T>
  void nodes(const std::vector<T>& xs) {
    // All the items share one seen set, so a subexpression common to several of them is walked
    // once. Empty handles among them are skipped by node.
    for (const T& x : xs) node(x.get());
  }
  void context(const Context* c) {
    // Neighbouring literals mostly come from one Context, and comparing with the last one seen
    // skips the registry lookup for them. It is only a shortcut: add still removes repeats when
    // two Contexts alternate.
    if (c == nullptr || c == last) return;
    last = c;
    auto ti = py::detail::get_type_info(typeid(Context));
    // A Context that lives only on the C++ side has no Python object, so there is nothing to keep
    // alive and it is passed over.
    if (py::handle h = ti ? py::detail::get_object_handle(c, ti) : py::handle()) add(h);
  }
  // The Contexts an object already keeps.
  void of(py::handle obj) {
    // The patient list is copied while pybind11's internals are held and is used only afterwards.
    // That keeps the reference counting in add outside the callback, and the loop does not depend
    // on an entry of a map that may change. The copied pointers are borrowed: obj keeps them
    // valid, so obj has to stay alive during the call.
    std::vector<PyObject*> held;
    py::detail::with_internals([&](py::detail::internals& in) {
      auto it = in.patients.find(obj.ptr());
      if (it != in.patients.end()) held = it->second;
    });
    for (PyObject* p : held)
      if (PyObject_TypeCheck(p, reinterpret_cast<PyTypeObject*>(context_type()))) add(p);
  }
  // Lets obj keep the Contexts found, each once.
  void give(py::handle obj) const {
    // Nothing is done for an empty handle, when no Context was found, or for an object whose type
    // pybind11 does not manage. The last test matters because add_patient works on a pybind11
    // instance and records the patient there.
    if (!obj || ctxs.empty() || !py::detail::get_type_info(Py_TYPE(obj.ptr()))) return;
    // The existing patients are read first so that repeated calls do not pile up references. If an
    // Array already keeps Context c1 and takes a node that uses c1 and c2, only c2 is added. A
    // patient is released when the object that keeps it goes away, not earlier.
    std::vector<PyObject*> held;
    py::detail::with_internals([&](py::detail::internals& in) {
      auto it = in.patients.find(obj.ptr());
      if (it != in.patients.end()) held = it->second;
    });
    for (const py::object& c : ctxs)
      if (std::find(held.begin(), held.end(), c.ptr()) == held.end()) py::detail::add_patient(obj.ptr(), c.ptr());
  }

 private:
  // Repeats are found by the identity of the Python object. The scan is linear in the number of
  // distinct Contexts collected, not in the number of literals.
  void add(py::handle h) {
    for (const py::object& c : ctxs)
      if (c.is(h)) return;
    ctxs.push_back(py::reinterpret_borrow<py::object>(h));  // held: making objects may run the collector
  }
  // Owning references, each Context at most once. They bridge the time between collecting and
  // give, during which the new object does not keep the Contexts yet.
  std::vector<py::object> ctxs;
  // Nodes visited by any call on this instance. The addresses are not owning; they are compared
  // and not dereferenced.
  std::unordered_set<const BaseExpr*> seen;
  // The Context handled most recently, with or without a Python object; null before the first one.
  const Context* last = nullptr;
};

// The Contexts of a constructor's arguments.
inline void take(Pins& p, const bx_t& x) { p.node(x); }
// Constructor arguments reach these overloads from pinned. A new argument type that holds nodes
// needs an overload of its own here: without one the template below matches it exactly and
// collects nothing, with no error from the compiler.
inline void take(Pins& p, const std::vector<bx_t>& xs) { p.nodes(xs); }
inline void take(Pins& p, const std::vector<var_t>& xs) { p.nodes(xs); }
// Fallback for arguments that hold no nodes, such as a Kind or the simple flag. For the handle and
// vector types above, overload resolution prefers the plain functions to this template.
template <class T>
void take(Pins&, const T&) {}

// The copy of an iterator that next() returns holds the same nodes as the iterator it was
// made from, so it keeps the same Contexts.
template <class It>
struct iter_copy {
  // The copied position; the caster moves it into the new Python object.
  It it;
  // Borrowed handle of the Python iterator the copy was taken from. It may be empty, in which case
  // the copy gets no Contexts. It is valid only during the call that produced it, as no reference
  // is held.
  py::handle from;
};

}  // namespace bxpr_pins

namespace {
// Stand-in parameter of the initializer-list builders: no Python value converts to it.
struct init_list_arg {};
}  // namespace

// Handles are shared pointers to const nodes; Python holds them as non-const.
namespace pybind11::detail {
// Signatures name the stand-in as the type no value has.
template <>
struct type_caster<init_list_arg> {
  // The name given here is what appears in the generated signatures and docstrings for this
  // parameter.
  PYBIND11_TYPE_CASTER(init_list_arg, const_name("typing.Never"));
  // Refusing every value makes pybind11 pass over the overload. A function with no other overload
  // then raises the usual TypeError about incompatible arguments before its body runs.
  bool load(handle, bool) { return false; }
  static handle cast(const init_list_arg&, return_value_policy, handle) { return none().release(); }
};

// Converts handles to const nodes by way of pybind11's own caster for the non-const shared
// pointer, which does the type check and shares ownership. Two things are added: None is refused
// on the way in, and a new Python object gets its Contexts on the way out. Every binding that
// takes or returns one of the node handles goes through here, so the bindings need no lifetime
// policy of their own for returned nodes.
template <class T>
struct const_node_caster {
  using NC = std::remove_const_t<T>;
  using inner = make_caster<std::shared_ptr<NC>>;
  // Taking over the inner name lets signatures show the registered Python class, for example
  // Variable for a handle to a const Variable.
  PYBIND11_TYPE_CASTER(std::shared_ptr<const T>, inner::name);

  bool load(handle src, bool convert) {
    // The refusal also reaches into containers: a list of expressions with a None in it fails to
    // convert as a whole, because each element passes through this function.
    if (src.is_none()) return false;  // no empty handle reaches the library
    inner c;
    if (!c.load(src, convert)) return false;
    // The converted pointer shares ownership with the Python object, so the node outlives the call
    // if the library stores it in a new expression.
    value = cast_op<std::shared_ptr<NC>>(c);
    return true;
  }
  static handle cast(const std::shared_ptr<const T>& src, return_value_policy policy, handle parent) {
    // An empty handle becomes None in Python, which is how Context.get_lit reports an id it does
    // not know.
    if (!src) return none().release();
    const auto* node = static_cast<const BaseExpr*>(src.get());
    bxpr_pins::Pins pins;
    // Must be decided before the conversion below, because afterwards the node has a Python object
    // in every case. Constants are not fresh in this sense, as they have no Context, and neither
    // is a node that is already wrapped, as its object got its Contexts when it was made.
    const bool fresh = node->kind >= BaseExpr::COMP && !bxpr_pins::object_of(node);
    if (fresh) pins.node(node, false);
    // The const is removed only to match the type Python holds. For a node that already has a
    // Python object, the inner caster returns that object again, so identity is kept while the
    // object lives.
    handle out = inner::cast(std::const_pointer_cast<NC>(src), policy, parent);
    // Until this point pins itself holds references to the Contexts, so they cannot disappear
    // while the new object is being allocated.
    if (fresh) pins.give(out);
    return out;
  }
};
// These specializations have to stand before the first binding whose signature uses the handle,
// since C++ requires a specialization to be declared before a use that would instantiate the
// general template. A further const handle type exposed to Python needs its own line here, or its
// objects are made without their Contexts.
template <> struct type_caster<std::shared_ptr<const BaseExpr>> : const_node_caster<BaseExpr> {};
template <> struct type_caster<std::shared_ptr<const Variable>> : const_node_caster<Variable> {};
template <> struct type_caster<std::shared_ptr<const Literal>> : const_node_caster<Literal> {};
template <> struct type_caster<std::shared_ptr<const Constant>> : const_node_caster<Constant> {};
template <> struct type_caster<std::shared_ptr<const Operator>> : const_node_caster<Operator> {};

// An Array handed to Python keeps the Contexts of its elements.
template <>
class type_caster<std::unique_ptr<Array>> : public move_only_holder_caster<Array, std::unique_ptr<Array>> {
  using base = move_only_holder_caster<Array, std::unique_ptr<Array>>;

 public:
  using base::cast;
  // Takes the place of the base conversion for an Array returned by unique pointer. Fewer steps
  // are needed than for a node, because each such Array becomes a new Python object and there is
  // no existing one to look for.
  static handle cast(std::unique_ptr<Array>&& src, return_value_policy policy, handle parent) {
    bxpr_pins::Pins pins;
    // The elements have to be read before the move, which leaves src empty. A null src adds
    // nothing.
    if (src) pins.nodes(src->get_items());
    handle out = base::cast(std::move(src), policy, parent);
    pins.give(out);
    return out;
  }
};

// Makes Python objects from the result of next(). The Contexts are taken from the iterator the
// copy came from, so the expressions inside the iterator are not walked again on each step.
template <class It>
struct type_caster<bxpr_pins::iter_copy<It>> {
  static constexpr auto name = make_caster<It>::name;
  static handle cast(bxpr_pins::iter_copy<It>&& src, return_value_policy, handle parent) {
    bxpr_pins::Pins pins;
    // The source is read before the new object is made, while its handle is known to be valid.
    if (src.from) pins.of(src.from);
    // The move policy gives Python an object of its own, so stepping one iterator later does not
    // move the other.
    handle out = make_caster<It>::cast(std::move(src.it), return_value_policy::move, parent);
    pins.give(out);
    return out;
  }
};
}  // namespace pybind11::detail

namespace {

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
  // The override is looked up when the operation is called, not when the object is made. A
  // subclass that leaves out a method can therefore be constructed, and the error about a pure
  // virtual function comes on the first call that needs it. The same holds for the other
  // operations of this class.
  uint32_t depth() const override { PYBIND11_OVERRIDE_PURE(uint32_t, BaseExpr, depth, ); }
  uint32_t size() const override { PYBIND11_OVERRIDE_PURE(uint32_t, BaseExpr, size, ); }
  bool is_cnf() const override { PYBIND11_OVERRIDE_PURE(bool, BaseExpr, is_cnf, ); }
  bool is_dnf() const override { PYBIND11_OVERRIDE_PURE(bool, BaseExpr, is_dnf, ); }
  // Operations that return an expression use the macro above and not pybind11's own: the handle
  // caster refuses None, so a None result must be turned into an empty handle before the cast. Any
  // other value that is not an expression makes the cast throw.
  bx_t simplify() const override { BXPR_FORWARD_EXPR(simplify); }
  bx_t to_binop() const override { BXPR_FORWARD_EXPR(to_binop); }
  bx_t to_cnf() const override { BXPR_FORWARD_EXPR(to_cnf); }
  bx_t to_dnf() const override { BXPR_FORWARD_EXPR(to_dnf); }
  bx_t to_latop() const override { BXPR_FORWARD_EXPR(to_latop); }
  bx_t to_posop() const override { BXPR_FORWARD_EXPR(to_posop); }
  bx_t invert() const override { BXPR_FORWARD_EXPR(invert); }
  bx_t tseytin(Context& ctx, const std::string& prefix) const override {
    // The Context is passed by reference, so Python takes no ownership of it. If the Context
    // already has a Python object, the override receives that one.
    BXPR_FORWARD_EXPR(tseytin, py::cast(&ctx, py::return_value_policy::reference), prefix);
  }
  bx_t compose(const var2bx_t& m) const override { BXPR_FORWARD_EXPR(compose, m); }
  bx_t restrict_(const point_t& p) const override { BXPR_FORWARD_EXPR(restrict_, p); }
  // The override receives the text written so far as a Python str. A str is immutable, so s has
  // the same content after the call as before it.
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
  // The override returns two items: a truth value, and a point or None. For example (True, {x:
  // one()}) becomes true with a point holding x, and (False, None) becomes false with no point.
  std::pair<bool, soln_t> _sat() const override {
    py::gil_scoped_acquire gil;
    py::function f = py::get_override(static_cast<const BaseExpr*>(this), "_sat");
    if (!f) py::pybind11_fail("Tried to call pure virtual function \"BaseExpr::_sat\"");
    py::object r = f();
    py::sequence seq = py::reinterpret_borrow<py::sequence>(r);
    // The type test comes first, so the length is not asked of something that is not a sequence.
    // None and a single value both end here with a cast error.
    if (!py::isinstance<py::sequence>(r) || py::len(seq) != 2) throw py::cast_error("_sat must return two items");
    // The usual truth rules of Python apply, so 1 serves as well as True.
    const bool ok = !seq[0].is_none() && py::bool_(seq[0]);
    // Whether there is a point depends on the second item alone. A result of (True, None)
    // therefore reaches the caller as true without a point.
    if (seq[1].is_none()) return {ok, std::nullopt};
    return {ok, seq[1].cast<point_t>()};
  }
  // The override is given a Python set built from the variables collected so far; it is a separate
  // object, so s has the same content after the call as before it.
  void insert_support_var(var_set& s) const override {
    var_set copy = s;
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, insert_support_var, copy);
  }
  bx_t find_subop(bool& found, Context& ctx, const std::string& prefix, uint32_t& index,
                  std::vector<var2op_p>& constraints) const override {
    py::gil_scoped_acquire gil;
    py::function f = py::get_override(static_cast<const BaseExpr*>(this), "find_subop");
    if (!f) py::pybind11_fail("Tried to call pure virtual function \"BaseExpr::find_subop\"");
    // Pending pairs would be lost on the way to Python, so the call is refused instead. With
    // nothing pending the override gets an empty list in their place.
    if (!constraints.empty()) throw py::cast_error("pending variable/operator pairs have no Python form");
    // found and index are converted to a Python bool and int, so the override sees their current
    // values and not the C++ variables.
    py::object r = f(found, py::cast(&ctx, py::return_value_policy::reference), prefix, index, py::list());
    if (r.is_none()) return bx_t();
    return r.cast<bx_t>();
  }
  void sat_iter_init(sat_iter* it) const override {
    // The iterator is passed by reference, so the override works on the caller's own iterator,
    // which it must not keep after the call. The cast stands inside the macro's arguments and is
    // thus evaluated after the macro has taken the GIL.
    PYBIND11_OVERRIDE_PURE(void, BaseExpr, sat_iter_init, py::cast(it, py::return_value_policy::reference));
  }
};

// All node classes below BaseExpr use one holder type. It has to match that of the base: pybind11
// refuses to register a class that mixes the default holder with another one along an inheritance
// line. The smart holder also lets a node made in Python be handed to the library as a shared
// pointer.
template <class T, class Base>
using node_class = py::class_<T, Base, py::smart_holder>;

// A constructor bound as py::init(make) binds it, whose new object also keeps the Contexts
// of the expressions it is made from: bound as .def("__init__", pinned<Args...>(make), kInit, ...).
template <class T>
struct made_class {
  using type = py::class_<T>;
};
template <class T>
struct made_class<std::shared_ptr<T>> {
  using type = py::class_<T, py::smart_holder>;
};
// Marks a function bound as __init__ as a constructor of the newer kind, so that pybind11 passes
// the value_and_holder of the unfinished object as the first argument. The functions returned by
// pinned rely on that.
const py::detail::is_new_style_constructor kInit{};

// Args are written out by the caller because they decide the Python signature and which take
// overload each argument gets; Make is deduced. made_class maps the result of make to the class it
// was registered as: a shared pointer to a node goes with the smart holder, a plain value such as
// an Array or an iterator with the default one.
template <class... Args, class Make>
auto pinned(Make make) {
  return [make](py::detail::value_and_holder& v_h, Args... args) {
    bxpr_pins::Pins pins;
    (bxpr_pins::take(pins, args), ...);
    // The Python object already exists here, though its C++ value does not, so it can take
    // patients. If make throws, the patients go when the unfinished object is destroyed.
    pins.give(py::handle(reinterpret_cast<PyObject*>(v_h.inst)));
    auto made = make(args...);
    // Moves the result into the object. The last argument says that no trampoline class is needed,
    // which holds because the classes bound this way have no Python-overridable alias.
    py::detail::initimpl::construct<typename made_class<decltype(made)>::type>(v_h, std::move(made), false);
  };
}

// The address of the iterator identifies its Python object, so the argument must be the very
// instance inside that object and not a temporary copy. The bindings of next() take it by
// reference for that reason.
template <class It>
bxpr_pins::iter_copy<It> copy_of(const It& it) {
  return {It(it), py::detail::get_object_handle(&it, py::detail::get_type_info(typeid(It)))};
}

// The point, term, node and cofactor iterators refuse a step past their end (IndexError);
// sat_iter stays at its end, as its C++ step does.
template <class It>
void iterator_basics(py::class_<It>& c, const char* name, bool refuse_past_end = true) {
  c.def("__eq__", [](const It& a, const It& b) { return a == b; }, py::is_operator(),
        py::arg("other"), "True when both iterators stand at the same place.")
      .def("__ne__", [](const It& a, const It& b) { return a != b; }, py::is_operator(),
           py::arg("other"), "True when the iterators stand at different places.");
  // The name is captured as a plain pointer and read when the error is raised, long after
  // registration. Callers therefore have to pass a string literal or other text that lives as long
  // as the module.
  if (refuse_past_end)
    c.def("next", [name](It& it) {
      // The test comes before the step. Moving from the last item to the end is allowed, and the
      // next call after that raises.
      if (it.done()) throw py::index_error(std::string(name) + ": advanced past its end");
      it.next();
      // The receiver itself has moved, and the returned copy stands at the same place. Later steps
      // of one do not affect the other.
      return copy_of(it);
    },
          "Advances the iterator and returns a copy of it; IndexError past its end.");
  else
    c.def("next", [](It& it) {
      // No test of the end here, so a loop has to find the end in another way than by an
      // exception, for instance by comparing with an iterator made without arguments.
      it.next();
      return copy_of(it);
    },
          "Advances the iterator and returns a copy of it; at its end it stays there.");
}

// A node stored into an Array brings the Contexts it needs to the Array's Python object.
void array_set_item(Array& a, int32_t i, const bx_t& x) {
  // The Contexts are attached before the element is stored, so there is no moment at which the
  // Array holds a literal whose Context could go away. The Contexts of the replaced element stay
  // with the Array until it is destroyed, because patients can only be added.
  bxpr_pins::Pins pins;
  pins.node(x);
  // Finds the Python object by the address of the Array, which works because pybind11 passes the
  // instance held by that object.
  pins.give(py::detail::get_object_handle(&a, py::detail::get_type_info(typeid(Array))));
  a.set_item(i, x);
}

// Literals point into their Context; a literal without one has no name and no complement.
Context* need_context(Context* c, const char* cls) {
  // pybind11 converts None to a null pointer for a pointer parameter, so without this test None
  // would get as far as the node's constructor. Returning the pointer lets the check be written
  // inside the argument list.
  if (c == nullptr) throw py::type_error(std::string(cls) + ": a Context is required, not None");
  return c;
}

// Binds a member through a handle to the receiver, so a node made by a Python
// subclass constructor is under a shared pointer before the member may ask for it.
template <class R, class... A>
auto on_handle(R (BaseExpr::*f)(A...) const) {
  // self is taken as a handle and not as a plain reference, which goes through the node caster:
  // None is refused as a receiver and the shared pointer exists for the length of the call. The
  // call is still virtual, so a subclass runs its own version.
  return [f](const bx_t& self, A... a) -> R { return ((*self).*f)(std::forward<A>(a)...); };
}

// The virtual operations BaseExpr binds; a class of the tree declares some of them again
// under the same name, reaching the same operation.
template <class C>
void def_virtual(C&& cls, std::initializer_list<const char*> names) {
  // The names are the Python names, so "restrict" stands for the C++ member restrict_. compose and
  // restrict mention Variable in their signatures, which is why they are bound in separate, later
  // calls for the classes registered before Variable. The forwarding reference for cls accepts
  // both a named class object and the temporary at the end of a def chain.
  for (const std::string n : names) {
    if (n == "depth") {
      cls.def("depth", on_handle(&BaseExpr::depth), "The depth of the expression tree.");
    } else if (n == "size") {
      cls.def("size", on_handle(&BaseExpr::size), "The number of nodes of the expression tree.");
    } else if (n == "is_cnf") {
      cls.def("is_cnf", on_handle(&BaseExpr::is_cnf), "True when the expression is in conjunctive normal form.");
    } else if (n == "is_dnf") {
      cls.def("is_dnf", on_handle(&BaseExpr::is_dnf), "True when the expression is in disjunctive normal form.");
    } else if (n == "simplify") {
      cls.def("simplify", on_handle(&BaseExpr::simplify), "The simplified expression.");
    } else if (n == "to_binop") {
      cls.def("to_binop", on_handle(&BaseExpr::to_binop), "The expression with binary operators only.");
    } else if (n == "to_latop") {
      cls.def("to_latop", on_handle(&BaseExpr::to_latop),
              "The expression with lattice operators (NOT, OR, AND) only.");
    } else if (n == "to_posop") {
      cls.def("to_posop", on_handle(&BaseExpr::to_posop),
              "The expression with positive operators only (no NOR, NAND, XNOR, Unequal or negated forms).");
    } else if (n == "to_cnf") {
      cls.def("to_cnf", on_handle(&BaseExpr::to_cnf), "The expression in conjunctive normal form.");
    } else if (n == "to_dnf") {
      cls.def("to_dnf", on_handle(&BaseExpr::to_dnf), "The expression in disjunctive normal form.");
    } else if (n == "tseytin") {
      cls.def("tseytin", on_handle(&BaseExpr::tseytin), py::arg("ctx"), py::arg("prefix"),
              "The Tseytin encoding in CNF, with auxiliary variables prefix_0, prefix_1, ... in the Context; a "
              "name already there is taken as that variable, so give each expression a prefix of its own.");
    } else if (n == "compose") {
      cls.def("compose", on_handle(&BaseExpr::compose), py::arg("mapping"),
              "The expression with variables replaced by expressions (a dict Variable -> expression).");
    } else if (n == "restrict") {
      cls.def("restrict", on_handle(&BaseExpr::restrict_), py::arg("point"),
              "The expression with variables fixed by a dict Variable -> constant.");
    } else {
      // A misspelt name in one of the lists stops the import of the module right away, and does
      // not leave a method out unnoticed.
      throw std::logic_error("bxpr binding: no virtual operation " + n);
    }
  }
}

// Hands the interpreter lock over while a deep expression is worked on a helper stack.
void* release_gil() { return PyGILState_Check() ? static_cast<void*>(PyEval_SaveThread()) : nullptr; }
// Must run on the thread that released the lock, with the token it got. A null token means nothing
// was released, so nothing is taken back.
void retake_gil(void* token) {
  if (token) PyEval_RestoreThread(static_cast<PyThreadState*>(token));
}

}  // namespace

namespace plivex {

// Registers everything in an order that matters. A base class has to exist before the classes
// derived from it, or pybind11 throws at import. The sequence is Kind, Context, BaseExpr, leaves,
// then the methods put off until Variable exists, operators, Array, the methods of BaseExpr that
// return an Array, iterators, and the free functions.
void pybind_submodule_bxpr(py::module_& m) {
  // Set before any class is exposed, so no expression can be worked on from Python without the
  // hooks in place.
  deep::set_wait_hooks(release_gil, retake_gil);

  // The values are not exported into the module, so Python code writes Kind.OR and not OR.
  py::enum_<BaseExpr::Kind>(m, "Kind", "The kind of an expression node.")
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

  // A signature names a class by its Python name only when the class is registered by then: the
  // methods that name a node class come after the node classes.
  py::class_<Context> context(m, "Context",
                              "The registry of named variables; expressions over its variables keep it alive.");
  // The class object stays in a local variable because get_var and get_lit are added further down,
  // once Variable and Literal are registered. get_name takes its text by value, as the C++
  // function writes to a string that Python could not see changed.
  context.def(py::init<>(), "An empty registry of variables.")
      .def("remove_var", &Context::remove_var,
           py::arg("name"), "Forgets the variable of that name; False when there is none.")
      .def("get_name", [](const Context& c, std::string text, uint32_t id) { return c.get_name(text, id); },
           py::arg("text"), py::arg("id"), "True when the literal id is known (the name itself is not returned).");

  // PyBaseExpr is named as the alias, which is what routes virtual calls from C++ to methods
  // defined in a Python subclass.
  py::class_<BaseExpr, PyBaseExpr, py::smart_holder> base(
      m, "BaseExpr", "A Boolean expression node; the root of the expression classes.");
  // compose and restrict are left out here and follow after Variable and the constants are
  // registered.
  def_virtual(base, {"depth", "size", "is_cnf", "is_dnf", "simplify", "to_binop", "to_latop", "to_posop", "to_cnf",
                     "to_dnf", "tseytin"});
  // init_alias builds a PyBaseExpr in every case, also when BaseExpr itself is instantiated, so a
  // call of an operation without a Python definition ends in an exception. The reflected operators
  // use the same functions as the direct ones: Python calls e.__ror__(x) when x | e is not handled
  // by x, and the result then has e as its first operand.
  base.def(py::init_alias<BaseExpr::Kind>(),
           py::arg("kind"), "A node of the given Kind whose operations a Python subclass defines.")
      .def_property_readonly("kind", &BaseExpr::get_kind, "The node's Kind.")
      .def("get_kind", on_handle(&BaseExpr::get_kind), "The node's Kind.")
      .def("__str__", on_handle(&BaseExpr::to_string_bind), "The expression as text.")
      .def("__repr__", on_handle(&BaseExpr::to_string_bind), "The expression as text.")
      .def("__bytes__", [](const BaseExpr& e) { return py::bytes(e.to_string_bind()); },
           "The expression as text, as bytes.")
      .def("__invert__", on_handle(&BaseExpr::invert), "The negation of the expression.")
      .def("invert", on_handle(&BaseExpr::invert), "The negation of the expression.")
      .def("not_", on_handle(&BaseExpr::not_), "NOT of the expression.")
      .def("__or__", on_handle(&BaseExpr::or_p), py::arg("other"), "The OR of both expressions.")
      .def("__ror__", on_handle(&BaseExpr::or_p), py::arg("other"), "The OR of both expressions (this one first).")
      .def("__and__", on_handle(&BaseExpr::and_p), py::arg("other"), "The AND of both expressions.")
      .def("__rand__", on_handle(&BaseExpr::and_p), py::arg("other"), "The AND of both expressions (this one first).")
      .def("__xor__", on_handle(&BaseExpr::xor_p), py::arg("other"), "The XOR of both expressions.")
      .def("__rxor__", on_handle(&BaseExpr::xor_p), py::arg("other"), "The XOR of both expressions (this one first).")
      .def("to_string", [](const bx_t& e, std::string text) { return e->to_string(text); },
           py::arg("text"), "Writes the expression as text into a copy of text; True on success (the text is not "
           "returned: use str()).")
      .def("to_dot", [](const bx_t& e, std::string text) { return e->to_dot(text); },
           py::arg("text"), "Writes the expression as a DOT graph into a copy of text; True on success (the text is "
           "not returned).")
      .def("equiv", on_handle(&BaseExpr::equiv), py::arg("other"), "True when both expressions are equivalent.")
      .def("to_nnf", on_handle(&BaseExpr::to_nnf), "The expression in negation normal form.")
      .def("degree", on_handle(&BaseExpr::degree), "The number of variables in the support.");
  // Holds back the methods whose signatures or results mention Variable. base is captured by
  // reference, so the lambda has to be called inside this function, which happens right after
  // Variable is registered.
  const auto base_on_nodes = [&base] {
    base.def("sat", on_handle(&BaseExpr::sat),
             "(True, a satisfying point as a dict Variable -> constant) or (False, None).")
      .def("support", on_handle(&BaseExpr::support), "The set of Variables the expression depends on.")
      .def("expand", on_handle(&BaseExpr::expand),
           py::arg("vars"), "The Shannon expansion over a sequence of Variable.")
      .def("smoothing", on_handle(&BaseExpr::smoothing),
           py::arg("vars"), "The smoothing (existential quantification) over a sequence of Variable.")
      .def("consensus", on_handle(&BaseExpr::consensus),
           py::arg("vars"), "The consensus (universal quantification) over a sequence of Variable.")
      .def("derivative", on_handle(&BaseExpr::derivative),
           py::arg("vars"), "The Boolean derivative over a sequence of Variable.")
      .def("restrict2", on_handle(&BaseExpr::restrict2),
           py::arg("vars"), py::arg("consts"), "The expression with the variables fixed to the constants at the "
           "same positions.");
    def_virtual(base, {"compose", "restrict"});
  };

  // The chained def calls return the class object, which def_virtual then extends with the listed
  // names. The C++ object is only a handle; the class itself lives on in the module.
  def_virtual(node_class<Atom, BaseExpr>(m, "Atom", "A leaf of an expression: a constant or a literal.")
      .def(py::init([](BaseExpr::Kind k) { return std::make_shared<Atom>(k); }), py::arg("kind"),
           "A leaf node of the given Kind."),
      {"depth", "size", "is_cnf", "is_dnf", "simplify", "to_binop", "to_cnf", "to_dnf", "to_latop", "to_posop",
       "tseytin"});
  // Kept in a variable because compose and restrict are added to it later.
  node_class<Constant, Atom> constant(m, "Constant", "A constant leaf.");
  // Each call makes a separate node, which is a different Python object from the shared constant
  // of the same kind.
  constant.def(py::init([](BaseExpr::Kind k) { return std::make_shared<Constant>(k); }),
               py::arg("kind"), "A constant node of the given Kind (the shared ones come from zero(), one(), "
               "logical(), illogical()).");
  node_class<Known, Constant>(m, "Known", "A constant of known truth value: Zero or One.")
      .def(py::init([](BaseExpr::Kind k, bool v) { return std::make_shared<Known>(k, v); }),
           py::arg("kind"), py::arg("val"), "A known constant of the given Kind and truth value.");
  def_virtual(node_class<Zero, Known>(m, "Zero", "The constant 0.")
      .def(py::init([] { return std::make_shared<Zero>(); }), "A 0 node (the shared one comes from zero())."),
      {"is_dnf"});
  def_virtual(node_class<One, Known>(m, "One", "The constant 1.")
      .def(py::init([] { return std::make_shared<One>(); }), "A 1 node (the shared one comes from one())."),
      {"is_cnf"});
  node_class<Unknown, Constant>(m, "Unknown", "A constant of unknown value: Logical or Illogical.")
      .def(py::init([](BaseExpr::Kind k) { return std::make_shared<Unknown>(k); }),
           py::arg("kind"), "An unknown constant of the given Kind.");
  node_class<Logical, Unknown>(m, "Logical", "The logical unknown constant.")
      .def(py::init([] { return std::make_shared<Logical>(); }),
           "A logical-unknown node (the shared one comes from logical()).");
  node_class<Illogical, Unknown>(m, "Illogical", "The illogical constant.")
      .def(py::init([] { return std::make_shared<Illogical>(); }),
           "An illogical node (the shared one comes from illogical()).");
  // In keep_alive, 1 is the object being made and the arguments count from 2, so the Context after
  // the kind is number 3. The policy puts the Context into the same patient list that Pins reads,
  // so expressions built on this literal find it there. get_ctx returns by reference, which gives
  // back the existing Python Context without taking ownership.
  def_virtual(node_class<Literal, Atom>(m, "Literal", "A variable or its complement, issued by a Context.")
      .def(py::init([](BaseExpr::Kind k, Context* c, uint32_t id) {
             return std::make_shared<Literal>(k, need_context(c, "Literal"), id);
           }),
           py::keep_alive<1, 3>(),
           py::arg("kind"), py::arg("ctx"), py::arg("id"), "A literal of the given Kind, Context and literal id "
           "(Context.get_var() makes variables).")
      .def("__abs__", &Literal::abs, "The Variable of the literal.")
      .def("get_ctx", &Literal::get_ctx, py::return_value_policy::reference, "The Context of the literal.")
      .def("get_id", &Literal::get_id, "The literal id."),
      {"is_cnf", "is_dnf"});
  node_class<Complement, Literal> complement(m, "Complement", "The negation of a variable.");
  // The Context is the first argument here, hence number 2 in the keep_alive policy, unlike the
  // constructor of Literal where the kind comes first.
  complement.def(py::init([](Context* c, uint32_t id) {
                   return std::make_shared<Complement>(need_context(c, "Complement"), id);
                 }),
                 py::keep_alive<1, 2>(),
                 py::arg("ctx"), py::arg("id"), "The complement literal of the given Context and literal id.");
  // Variables made this way and those from Context.get_var differ in how the Context is kept: here
  // by the keep_alive policy, there by the caster of the returned handle.
  def_virtual(node_class<Variable, Literal>(m, "Variable", "A named Boolean variable of a Context.")
      .def(py::init([](Context* c, uint32_t id) {
             return std::make_shared<Variable>(need_context(c, "Variable"), id);
           }),
           py::keep_alive<1, 2>(),
           py::arg("ctx"), py::arg("id"), "The variable of the given Context and literal id (Context.get_var() "
           "makes them by name)."),
      {"compose", "restrict"});
  // The earliest place for this call, since Variable and the constants are now registered and the
  // signatures can show their names.
  base_on_nodes();
  def_virtual(constant, {"compose", "restrict"});
  def_virtual(complement, {"compose", "restrict"});
  // No lifetime policy is needed on these two: the caster of the returned handle finds the
  // literal's Context, which has a Python object because it is the receiver, and attaches it.
  context.def("get_var", &Context::get_var, py::arg("name"), "The Variable of that name, created on first use.")
      .def("get_lit", &Context::get_lit, py::arg("id"), "The Literal of a literal id, or None.");

  using vargs = std::vector<bx_t>;
  // The kind and the simple flag add no Contexts, the argument list does. The simple flag is taken
  // over as given, so a caller who passes True vouches that the node needs no simplification.
  // get_args returns through a lambda that copies the vector, so changing the list in Python
  // leaves the node as it is.
  def_virtual(node_class<Operator, BaseExpr>(m, "Operator", "An inner node: an operator of its Kind over argument expressions.")
      .def("__init__",
           pinned<BaseExpr::Kind, bool, const vargs&>(
               [](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<Operator>(k, s, a); }),
           kInit,
           py::arg("kind"), py::arg("simple"), py::arg("args"), "An operator node of the given Kind over the "
           "argument expressions (simple: already simplified).")
      .def("get_simple", &Operator::get_simple, "True when the node is marked simplified.")
      .def("get_args", [](const Operator& o) { return o.get_args(); }, "The argument expressions, as a new list.")
      .def("is_clause", &Operator::is_clause, "True when every argument is a literal."),
      {"depth", "size", "is_cnf", "is_dnf", "simplify", "tseytin", "compose", "restrict"});
  // The kind is still an argument at this level and is passed on as given; the concrete classes
  // further down, such as Nor, fix it by their type.
  def_virtual(node_class<NegativeOperator, Operator>(m, "NegativeOperator",
                                         "An operator that is the negation of another (NOR, NAND, XNOR, Unequal, ...).")
      .def("__init__",
           pinned<BaseExpr::Kind, bool, const vargs&>(
               [](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<NegativeOperator>(k, s, a); }),
           kInit,
           py::arg("kind"), py::arg("simple"), py::arg("args"), "A negated operator node of the given Kind over the "
           "arguments."),
      {"to_binop", "to_latop"});
  def_virtual(node_class<LatticeOperator, Operator>(m, "LatticeOperator", "An OR or AND node.")
      .def("__init__",
           pinned<BaseExpr::Kind, bool, const vargs&>(
               [](BaseExpr::Kind k, bool s, const vargs& a) { return std::make_shared<LatticeOperator>(k, s, a); }),
           kInit,
           py::arg("kind"), py::arg("simple"), py::arg("args"), "An OR or AND node of the given Kind over the "
           "arguments."),
      {"to_latop"});
  // From here on the constructors take no kind, only the flag and the operands. pinned still lists
  // both argument types, since the list also forms the Python signature.
  def_virtual(node_class<Nor, NegativeOperator>(m, "Nor", "NOR of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Nor>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "A NOR node over the arguments."),
      {"to_cnf", "to_dnf", "to_posop"});
  def_virtual(node_class<Nand, NegativeOperator>(m, "Nand", "NAND of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Nand>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "A NAND node over the arguments."),
      {"to_cnf", "to_dnf", "to_posop"});
  def_virtual(node_class<Xnor, NegativeOperator>(m, "Xnor", "XNOR of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Xnor>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "An XNOR node over the arguments."),
      {"to_cnf", "to_dnf", "to_posop"});
  // identity and dominator are static, so they can be called on the class without a node. The
  // identity leaves an OR unchanged (x | 0 is x), and the dominator decides it alone (x | 1 is 1).
  def_virtual(node_class<Or, LatticeOperator>(m, "Or", "OR of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Or>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "An OR node over the arguments.")
      .def_static("identity", &Or::identity, "The identity of OR: zero().")
      .def_static("dominator", &Or::dominator, "The dominator of OR: one()."),
      {"is_cnf", "is_dnf", "to_binop", "to_cnf", "to_dnf", "to_posop"});
  // The constants are swapped compared with Or: x & 1 is x, and x & 0 is 0.
  def_virtual(node_class<And, LatticeOperator>(m, "And", "AND of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<And>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "An AND node over the arguments.")
      .def_static("identity", &And::identity, "The identity of AND: one().")
      .def_static("dominator", &And::dominator, "The dominator of AND: zero()."),
      {"is_cnf", "is_dnf", "to_binop", "to_cnf", "to_dnf", "to_posop"});
  // Only an identity is offered, since no single operand value fixes the result of an XOR: 1 ^ x
  // still depends on x.
  def_virtual(node_class<Xor, Operator>(m, "Xor", "XOR of its arguments.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Xor>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "An XOR node over the arguments.")
      .def_static("identity", &Xor::identity, "The identity of XOR: zero()."),
      {"to_binop", "to_cnf", "to_dnf", "to_latop", "to_posop"});
  // For three operands this is false at 0,0,0 and 1,1,1 and true at the other six points, so it is
  // not the same as XOR, which is true at 1,1,1.
  def_virtual(node_class<Unequal, NegativeOperator>(m, "Unequal", "True when not all arguments are equal.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Unequal>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "A not-all-equal node over the arguments."),
      {"to_cnf", "to_dnf", "to_posop"});
  def_virtual(node_class<Equal, Operator>(m, "Equal", "True when all arguments are equal.")
      .def("__init__",
           pinned<bool, const vargs&>([](bool s, const vargs& a) { return std::make_shared<Equal>(s, a); }),
           kInit,
           py::arg("simple"), py::arg("args"), "An all-equal node over the arguments."),
      {"to_binop", "to_cnf", "to_dnf", "to_latop", "to_posop"});
  // The two operands are separate parameters and each is searched for Contexts, so p and q may
  // come from different ones. The node is true only for p = 1 and q = 0.
  def_virtual(node_class<NotImplies, NegativeOperator>(m, "NotImplies", "NOT (p => q).")
      .def("__init__",
           pinned<bool, const bx_t&, const bx_t&>(
               [](bool s, const bx_t& p, const bx_t& q) { return std::make_shared<NotImplies>(s, p, q); }),
           kInit,
           py::arg("simple"), py::arg("p"), py::arg("q"), "The node NOT (p => q)."),
      {"to_cnf", "to_dnf", "to_posop"});
  def_virtual(node_class<Implies, Operator>(m, "Implies", "p => q.")
      .def("__init__",
           pinned<bool, const bx_t&, const bx_t&>(
               [](bool s, const bx_t& p, const bx_t& q) { return std::make_shared<Implies>(s, p, q); }),
           kInit,
           py::arg("simple"), py::arg("p"), py::arg("q"), "The node p => q."),
      {"to_binop", "to_cnf", "to_dnf", "to_latop", "to_posop"});
  // The names differ between the two sides: in the lambda s is the simple flag and c the
  // condition, while Python calls them simple and s. The order of the arguments is what ties them
  // together, so the py::arg list must follow the lambda exactly.
  def_virtual(node_class<NotIfThenElse, NegativeOperator>(m, "NotIfThenElse", "NOT (s ? d1 : d0).")
      .def("__init__",
           pinned<bool, const bx_t&, const bx_t&, const bx_t&>(
               [](bool s, const bx_t& c, const bx_t& d1, const bx_t& d0) {
                 return std::make_shared<NotIfThenElse>(s, c, d1, d0);
               }),
           kInit,
           py::arg("simple"), py::arg("s"), py::arg("d1"), py::arg("d0"), "The node NOT (s ? d1 : d0)."),
      {"to_cnf", "to_dnf", "to_posop"});
  // d1 is the branch taken when the condition holds and d0 the other, so s = 1, d1 = a, d0 = b
  // gives a. The same order is used by the function ite.
  def_virtual(node_class<IfThenElse, Operator>(m, "IfThenElse", "s ? d1 : d0.")
      .def("__init__",
           pinned<bool, const bx_t&, const bx_t&, const bx_t&>(
               [](bool s, const bx_t& c, const bx_t& d1, const bx_t& d0) {
                 return std::make_shared<IfThenElse>(s, c, d1, d0);
               }),
           kInit,
           py::arg("simple"), py::arg("s"), py::arg("d1"), py::arg("d0"), "The node s ? d1 : d0."),
      {"to_binop", "to_cnf", "to_dnf", "to_latop", "to_posop"});

  // The constructor from a sequence attaches the Contexts of all items, and arrays returned by
  // unique pointer get theirs in the caster above. Both item setters go through array_set_item for
  // the same reason; a new method that stores nodes into an existing Array has to do likewise.
  // __iter__ walks the storage of the array itself, so keep_alive ties the array to the iterator,
  // where 0 is the returned object and 1 the receiver.
  py::class_<Array>(m, "Array", "A sequence of expressions, combined element by element.")
      .def(py::init<>(), "An empty array.")
      .def("__init__", pinned<const std::vector<bx_t>&>([](const std::vector<bx_t>& v) { return Array(v); }), kInit,
           py::arg("items"), "An array of the expressions of a sequence.")
      .def(py::init([](const init_list_arg&) { return Array(); }),
           py::arg("items"), "The initializer-list form; no Python value converts to it (TypeError).")
      .def("__getitem__", [](const Array& a, int32_t i) { return a.get_item(i); },
           py::arg("i"), "The expression at index i (negative counts from the end, an index outside the array "
           "gives the first); IndexError for an empty array.")
      .def("get_item", [](const Array& a, int32_t i) { return a.get_item(i); },
           py::arg("i"), "The expression at index i (negative counts from the end, an index outside the array "
           "gives the first); IndexError for an empty array.")
      .def("__setitem__", array_set_item,
           py::arg("i"), py::arg("x"), "Replaces the expression at index i (negative counts from the end, an index "
           "outside the array replaces the first); IndexError for an empty array.")
      .def("set_item", array_set_item,
           py::arg("i"), py::arg("x"), "Replaces the expression at index i (negative counts from the end, an index "
           "outside the array replaces the first); IndexError for an empty array.")
      .def("__iter__", [](const Array& a) { return py::make_iterator(a.begin(), a.end()); }, py::keep_alive<0, 1>(),
           "An iterator over the expressions, first to last.")
      .def("__len__", &Array::size, "The number of expressions.")
      .def("size", &Array::size, "The number of expressions.")
      .def("__str__", &Array::to_string, "The array as text.")
      .def("__repr__", &Array::to_string, "The array as text.")
      .def("to_string", &Array::to_string, "The array as text.")
      .def("__or__", &Array::or_p, py::arg("other"), "The element-wise OR with another Array.")
      .def("or_", &Array::or_p, py::arg("other"), "The element-wise OR with another Array.")
      .def("__and__", &Array::and_p, py::arg("other"), "The element-wise AND with another Array.")
      .def("and_", &Array::and_p, py::arg("other"), "The element-wise AND with another Array.")
      .def("__xor__", &Array::xor_p, py::arg("other"), "The element-wise XOR with another Array.")
      .def("xor_", &Array::xor_p, py::arg("other"), "The element-wise XOR with another Array.")
      .def("__add__", &Array::plus, py::arg("other"), "The concatenation with another Array.")
      .def("__add__", [](const Array& a, const Array& b) { return a + b; },
           py::arg("other"), "The concatenation with another Array.")
      .def("plus", &Array::plus, py::arg("other"), "The concatenation with another Array.")
      .def("__mul__", &Array::mul, py::arg("n"), "The array repeated n times.")
      .def("__mul__", [](const Array& a, uint64_t n) { return a * n; }, py::arg("n"), "The array repeated n times.")
      .def("__rmul__", &Array::mul, py::arg("n"), "The array repeated n times.")
      .def("__rmul__", [](const Array& a, uint64_t n) { return n * a; }, py::arg("n"), "The array repeated n times.")
      .def("mul", &Array::mul, py::arg("n"), "The array repeated n times.")
      .def("__invert__", &Array::invert, "The element-wise negation.")
      .def("invert", &Array::invert, "The element-wise negation.")
      .def("get_slice", &Array::get_slice,
           py::arg("start"), py::arg("stop"), "The expressions from start up to stop, as a list; both ends are "
           "indices as for get_item (so an end of len() is 0); ValueError when start comes after stop.")
      .def("begin", [](const Array&) { throw py::type_error("Array.begin: a position in the array has no Python form"); },
           "A position in the array, which has no Python form: always TypeError.")
      .def("end", [](const Array&) { throw py::type_error("Array.end: a position in the array has no Python form"); },
           "A position in the array, which has no Python form: always TypeError.")
      .def("simplify", &Array::simplify, "The element-wise simplification.")
      .def("compose", &Array::compose,
           py::arg("mapping"), "Each expression with variables replaced (a dict Variable -> expression).")
      .def("restrict", &Array::restrict_,
           py::arg("point"), "Each expression with variables fixed by a dict Variable -> constant.")
      .def("restrict2", &Array::restrict2,
           py::arg("vars"), py::arg("consts"), "Each expression with the variables fixed to the constants at the "
           "same positions.")
      .def("equiv", &Array::equiv,
           py::arg("other"), "True when both arrays have one length and equivalent expressions.")
      .def("zext", &Array::zext, py::arg("n"), "The array extended by n zero() items.")
      .def("sext", &Array::sext,
           py::arg("n"), "The array extended by n copies of its last item (ValueError for an empty array).")
      .def("nor_reduce", &Array::nor_reduce, "The NOR of all items.")
      .def("or_reduce", &Array::or_reduce, "The OR of all items.")
      .def("nand_reduce", &Array::nand_reduce, "The NAND of all items.")
      .def("and_reduce", &Array::and_reduce, "The AND of all items.")
      .def("xnor_reduce", &Array::xnor_reduce, "The XNOR of all items.")
      .def("xor_reduce", &Array::xor_reduce, "The XOR of all items.")
      .def("lsh", &Array::lsh,
           py::arg("other"), "(shifted, out): other's items come in at the front and as many fall off the end.")
      .def("rsh", &Array::rsh,
           py::arg("other"), "(out, shifted): as many items fall off the front and other's items come in at the end.")
      .def("arsh", &Array::arsh,
           py::arg("n"), "(out, shifted): n items fall off the front and n copies of the last item come in at the "
           "end.");
  // Added only now because the results are arrays, and their signatures can name Array only after
  // it is registered. The reflected forms use the same functions, so this expression comes first
  // in both.
  base.def("__add__", on_handle(&BaseExpr::add_p), py::arg("other"), "An Array of this expression and other.")
      .def("__radd__", on_handle(&BaseExpr::add_p),
           py::arg("other"), "An Array of this expression and other (this one first).")
      .def("__mul__", on_handle(&BaseExpr::mul_p), py::arg("n"), "An Array holding this expression n times.")
      .def("__rmul__", on_handle(&BaseExpr::mul_p), py::arg("n"), "An Array holding this expression n times.");

  py::class_<dfs_iter> dfs(m, "dfs_iter", "Walks the nodes of an expression depth-first.");
  // The constructor without arguments gives the end position, which holds no expression and so
  // needs no Contexts. The test of done() in get_value comes first because there is no current
  // node at the end.
  dfs.def(py::init<>(), "The end iterator.")
      .def("__init__",
           pinned<const bx_t&>([](const bx_t& e) { return dfs_iter(e); }),
           kInit, py::arg("expr"), "Walks the nodes of an expression depth-first.")
      .def(
          "get_value",
          [](const dfs_iter& it) -> bx_t {
            if (it.done()) throw py::index_error("dfs_iter is exhausted");
            return it.get_value();
          },
          "The current node; IndexError when exhausted.");
  iterator_basics(dfs, "dfs_iter");
  py::class_<sat_iter> sat(m, "sat_iter", "Walks the satisfying points of an expression.");
  // The iterator holds on to the expression, so it keeps the Contexts of that expression even when
  // Python drops every other object that uses them.
  sat.def(py::init<>(), "The end iterator.")
      .def("__init__", pinned<const bx_t&>([](const bx_t& e) { return sat_iter(e); }), kInit, py::arg("expr"),
           "Walks the satisfying points of an expression.")
      .def("get_value", &sat_iter::get_value, "The current point, a dict Variable -> constant.");
  // False selects the version of next() without the test of the end.
  iterator_basics(sat, "sat_iter", false);
  py::class_<space_iter> space(m, "space_iter", "Walks the 2^n points of n Boolean values.");
  // Plain py::init is enough: the points are lists of bool, with no literals and hence no
  // Contexts. For n = 3 there are 8 points.
  space.def(py::init<>(), "The end iterator.")
      .def(py::init<uint64_t>(), py::arg("n"), "Walks the 2^n points of n Boolean values.")
      .def("get_value", &space_iter::get_value, "The current point as a list of bool.")
      .def("parity", &space_iter::parity, "The parity of the current point.");
  iterator_basics(space, "space_iter");
  py::class_<points_iter> points(m, "points_iter", "Walks every point of a set of variables.");
  // The vector of variables has its own take overload, so each Variable's Context is attached to
  // the iterator. The points it returns are dicts whose keys are wrapped one by one and get their
  // Contexts from the node caster.
  points.def(py::init<>(), "The end iterator.")
      .def("__init__", pinned<const std::vector<var_t>&>([](const std::vector<var_t>& v) { return points_iter(v); }),
           kInit, py::arg("vars"), "Walks every point of a sequence of Variable.")
      .def("get_value", &points_iter::get_value, "The current point, a dict Variable -> constant.");
  iterator_basics(points, "points_iter");
  py::class_<terms_iter> terms(m, "terms_iter", "Walks every term (product of literals) over a set of variables.");
  // pybind11 tries overloads in the order of registration. A list of variables such as [a, b] fits
  // the first form; [a, ~b] does not, because a complement is not a Variable, and falls through to
  // the form for literals. An empty list fits both and so takes the first.
  terms.def(py::init<>(), "The end iterator.")
      .def("__init__", pinned<const std::vector<var_t>&>([](const std::vector<var_t>& v) { return terms_iter(v); }),
           kInit, py::arg("vars"), "Walks every term (product of literals) over a sequence of Variable.")
      .def("__init__", pinned<const std::vector<bx_t>&>([](const std::vector<bx_t>& v) { return terms_iter(v); }),
           kInit, py::arg("lits"), "Walks every term over a sequence of literals.")
      .def("get_value", &terms_iter::get_value, "The current term as a list of literals.");
  iterator_basics(terms, "terms_iter");
  py::class_<domain_iter> domain(m, "domain_iter", "Walks every point of an expression's support.");
  // The variables are found from the expression itself, so the Contexts collected from it cover
  // them as well.
  domain.def(py::init<>(), "The end iterator.")
      .def("__init__", pinned<const bx_t&>([](const bx_t& e) { return domain_iter(e); }), kInit, py::arg("expr"),
           "Walks every point of an expression's support.")
      .def("get_value", &domain_iter::get_value, "The current point, a dict Variable -> constant.");
  iterator_basics(domain, "domain_iter");
  py::class_<cf_iter> cf(m, "cf_iter", "Walks the cofactors of an expression over a set of variables.");
  // Both arguments are searched for Contexts, since a variable in the list need not occur in the
  // expression and may belong to another Context.
  cf.def(py::init<>(), "The end iterator.")
      .def("__init__",
           pinned<const bx_t&, const std::vector<var_t>&>(
               [](const bx_t& e, const std::vector<var_t>& v) { return cf_iter(e, v); }),
           kInit, py::arg("expr"), py::arg("vars"),
           "Walks the cofactors of an expression over a sequence of Variable.")
      .def("get_value", &cf_iter::get_value, "The current cofactor.");
  iterator_basics(cf, "cf_iter");

  // The four constants have no Context, so their conversion attaches nothing. As the node is
  // shared, repeated calls give the same Python object as long as one is alive.
  m.def("zero", &zero, "The shared constant 0.");
  m.def("one", &one, "The shared constant 1.");
  m.def("logical", &logical, "The shared logical unknown.");
  m.def("illogical", &illogical, "The shared illogical constant.");
  // Builds the body for the initializer-list forms. Its parameter type refuses every Python value,
  // so a call such as or2([a, b]) ends with pybind11's TypeError while converting the arguments.
  // The return type is spelled out because a body that only throws would otherwise be deduced as
  // void and change the signature.
  auto reject = [](const char* name) {
    return [name](const init_list_arg&) -> bx_t {
      throw py::type_error(std::string(name) + ": initializer lists have no Python form");
    };
  };
  // Takes any sequence pybind11 can turn into a vector of handles; one item that is not an
  // expression, None included, makes the call a TypeError. The result gets its Contexts from the
  // handle caster, as with the other functions below that return a node.
  m.def("or_", &or_, py::arg("xs"), "The OR of a sequence of expressions.");
  m.def("or2", reject("or2"),
        py::arg("xs"), "The initializer-list form of or_(); no Python value converts to it (TypeError).");
  m.def("nor", &nor, py::arg("xs"), "The NOR of a sequence of expressions.");
  m.def("nor2", reject("nor2"),
        py::arg("xs"), "The initializer-list form of nor(); no Python value converts to it (TypeError).");
  m.def("and_", &and_, py::arg("xs"), "The AND of a sequence of expressions.");
  m.def("and2", reject("and2"),
        py::arg("xs"), "The initializer-list form of and_(); no Python value converts to it (TypeError).");
  m.def("nand", &nand, py::arg("xs"), "The NAND of a sequence of expressions.");
  m.def("nand2", reject("nand2"),
        py::arg("xs"), "The initializer-list form of nand(); no Python value converts to it (TypeError).");
  m.def("xor_", &xor_, py::arg("xs"), "The XOR of a sequence of expressions.");
  m.def("xor2", reject("xor2"),
        py::arg("xs"), "The initializer-list form of xor_(); no Python value converts to it (TypeError).");
  m.def("xnor", &xnor, py::arg("xs"), "The XNOR of a sequence of expressions.");
  m.def("xnor2", reject("xnor2"),
        py::arg("xs"), "The initializer-list form of xnor(); no Python value converts to it (TypeError).");
  // eq([a, b, c]) holds at 0,0,0 and 1,1,1 only, and neq holds at the six remaining points.
  m.def("eq", &eq, py::arg("xs"), "The all-equal of a sequence of expressions.");
  m.def("eq2", reject("eq2"),
        py::arg("xs"), "The initializer-list form of eq(); no Python value converts to it (TypeError).");
  m.def("neq", &neq, py::arg("xs"), "The not-all-equal of a sequence of expressions.");
  m.def("neq2", reject("neq2"),
        py::arg("xs"), "The initializer-list form of neq(); no Python value converts to it (TypeError).");
  m.def("not_", [](const bx_t& x) { return not_(x); }, py::arg("x"), "NOT x.");
  // Argument order counts for these: impl(p, q) fails only at p = 1 and q = 0, and nimpl holds
  // only there.
  m.def("nimpl", &nimpl, py::arg("p"), py::arg("q"), "NOT (p => q).");
  m.def("impl", &impl, py::arg("p"), py::arg("q"), "p => q.");
  m.def("nite", &nite, py::arg("s"), py::arg("d1"), py::arg("d0"), "NOT (s ? d1 : d0).");
  m.def("ite", &ite, py::arg("s"), py::arg("d1"), py::arg("d0"), "s ? d1 : d0.");
  // These forms take the same arguments in the same order as the ones without the suffix. The
  // result may be a node that existed before, for example one of the operands, and Python then
  // receives the object it already has for that node.
  m.def("nimpl_s", &nimpl_s, py::arg("p"), py::arg("q"), "NOT (p => q), simplified.");
  m.def("impl_s", &impl_s, py::arg("p"), py::arg("q"), "p => q, simplified.");
  m.def("nite_s", &nite_s, py::arg("s"), py::arg("d1"), py::arg("d0"), "NOT (s ? d1 : d0), simplified.");
  m.def("ite_s", &ite_s, py::arg("s"), py::arg("d1"), py::arg("d0"), "s ? d1 : d0, simplified.");
  // With three inputs, 0,0,0 and 0,1,0 satisfy it and 0,1,1 does not.
  m.def("onehot0", &onehot0, py::arg("xs"), "At most one of the expressions holds.");
  m.def("onehot0b", reject("onehot0b"),
        py::arg("xs"), "The initializer-list form of onehot0(); no Python value converts to it (TypeError).");
  // Unlike onehot0 it is not satisfied at 0,0,0; with three inputs exactly the three points with a
  // single 1 remain.
  m.def("onehot", &onehot, py::arg("xs"), "Exactly one of the expressions holds.");
  m.def("onehot2", reject("onehot2"),
        py::arg("xs"), "The initializer-list form of onehot(); no Python value converts to it (TypeError).");
  m.def("or_s", &or_s, py::arg("xs"), "The OR of a sequence of expressions, simplified.");
  m.def("or_s2", reject("or_s2"),
        py::arg("xs"), "The initializer-list form of or_s(); no Python value converts to it (TypeError).");
  m.def("nor_s", &nor_s, py::arg("xs"), "The NOR of a sequence of expressions, simplified.");
  m.def("nor_s2", reject("nor_s2"),
        py::arg("xs"), "The initializer-list form of nor_s(); no Python value converts to it (TypeError).");
  m.def("and_s", &and_s, py::arg("xs"), "The AND of a sequence of expressions, simplified.");
  m.def("and_s2", reject("and_s2"),
        py::arg("xs"), "The initializer-list form of and_s(); no Python value converts to it (TypeError).");
  m.def("nand_s", &nand_s, py::arg("xs"), "The NAND of a sequence of expressions, simplified.");
  m.def("nand_s2", reject("nand_s2"),
        py::arg("xs"), "The initializer-list form of nand_s(); no Python value converts to it (TypeError).");
  m.def("xor_s", &xor_s, py::arg("xs"), "The XOR of a sequence of expressions, simplified.");
  m.def("xor_s2", reject("xor_s2"),
        py::arg("xs"), "The initializer-list form of xor_s(); no Python value converts to it (TypeError).");
  m.def("xnor_s", &xnor_s, py::arg("xs"), "The XNOR of a sequence of expressions, simplified.");
  m.def("xnor_s2", reject("xnor_s2"),
        py::arg("xs"), "The initializer-list form of xnor_s(); no Python value converts to it (TypeError).");
  m.def("eq_s", &eq_s, py::arg("xs"), "The all-equal of a sequence of expressions, simplified.");
  m.def("eq_s2", reject("eq_s2"),
        py::arg("xs"), "The initializer-list form of eq_s(); no Python value converts to it (TypeError).");
  m.def("neq_s", &neq_s, py::arg("xs"), "The not-all-equal of a sequence of expressions, simplified.");
  m.def("neq_s2", reject("neq_s2"),
        py::arg("xs"), "The initializer-list form of neq_s(); no Python value converts to it (TypeError).");
  // The parameter is a literal handle, so a constant or an operator node is refused with a
  // TypeError during conversion.
  m.def("abs_", [](const lit_t& x) { return abs_(x); }, py::arg("lit"), "The Variable of a literal.");
  // The attribute is set once at import and the function below asks the same source, so the two
  // texts agree.
  m.attr("__version__") = get_bxpr_version();
  m.def("get_version", [] { return std::string(get_bxpr_version()); },
        "The version text of the expression library, as __version__.");
}

}  // namespace plivex
