// Enum constructors: the submodules' take only the values of their members, the top module's any byte.
#include <functional>
#include <string>

#include "python/bindings.hpp"

namespace py = pybind11;

namespace {

using value_check = std::function<py::object(const py::object&)>;

// The constructor and the unpickling of an enum type, each behind the check of its value.
void wrap_constructors(py::handle type, const value_check& checked, const char* init_doc) {
  py::dict own = type.attr("__dict__");
  for (const char* method : {"__init__", "__setstate__"}) {
    if (!own.contains(method)) continue;
    py::object original = own[method];
    const bool init = std::string(method) == "__init__";
    type.attr(method) = py::cpp_function(
        [original, checked](py::handle self, const py::object& v) { original(self, checked(v)); },
        py::is_method(type), py::name(method), py::arg(init ? "value" : "state"),
        init ? init_doc : "Restores a pickled member.");
  }
}

py::object as_index(const py::object& v) {
  py::object iv = py::reinterpret_steal<py::object>(PyNumber_Index(v.ptr()));
  if (!iv) throw py::error_already_set();
  return iv;
}

// pybind11 enums take any int in their constructor (and in unpickling) and then stand for
// a value no member has; the library would read it as some other choice. Wrap both.
void guard_enum(py::handle type) {
  py::set values;
  for (auto item : py::reinterpret_borrow<py::dict>(type.attr("__members__"))) values.add(py::int_(py::reinterpret_borrow<py::object>(item.second)));
  const std::string name = py::str(type.attr("__name__"));
  wrap_constructors(type, [values, name](const py::object& v) {
    py::object iv = as_index(v);
    if (!values.contains(iv)) throw py::value_error(std::string(py::str(py::repr(v))) + " is not a valid " + name);
    return iv;
  }, "The member of that value; a value no member has raises ValueError.");
}

// The submodules' enums refuse values without a member; the top module's take any byte.
// An enum of the top module stands for one byte: any value 0-255 makes a member (without a name it
// reads "???"); others are refused with TypeError, as for the enums whose native type is a byte.
void byte_enum(py::handle type) {
  const std::string name = py::str(type.attr("__name__"));
  wrap_constructors(type, [name](const py::object& v) {
    py::object iv = as_index(v);
    int overflow = 0;
    const long long x = PyLong_AsLongLongAndOverflow(iv.ptr(), &overflow);
    if (overflow != 0 || x < 0 || x > 255) throw py::type_error(name + "(): the value must be an int from 0 to 255");
    return iv;
  }, "The member of that value (0-255; one without a name reads \"???\").");
}

void guard_module(py::module_ m, const std::string& prefix, bool top) {
  for (auto item : py::reinterpret_borrow<py::dict>(m.attr("__dict__"))) {
    py::handle value = item.second;
    if (py::isinstance<py::module_>(value)) {
      const std::string sub = py::str(value.attr("__name__"));
      if (sub.rfind(prefix + ".", 0) == 0) guard_module(py::reinterpret_borrow<py::module_>(value), prefix, false);
      continue;
    }
    if (!PyType_Check(value.ptr())) continue;
    py::dict own = value.attr("__dict__");
    if (!own.contains("__entries") || !own.contains("__members__")) continue;
    if (top) byte_enum(value);
    else guard_enum(value);
  }
}

}  // namespace

namespace plivex {

void guard_enums(py::module_& m) { guard_module(m, py::str(m.attr("__name__")), true); }

}  // namespace plivex
