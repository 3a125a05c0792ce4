// The trellan extension module: a thin loader that serves the package's Python sources.
// Its execution step runs trellan/__init__.py inside the module and makes the source folder the
// package path, so every submodule is imported from the same .py files.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#ifndef PLIVEX_TRELLAN_SOURCE_DIR
#error "PLIVEX_TRELLAN_SOURCE_DIR must name the folder of the trellan sources"
#endif

namespace {

// Run in a namespace of its own so that no helper name lands in the package.
constexpr const char* k_run_init = R"PY(
with __import__("io").open_code(_init) as _f:
    _src = _f.read()
exec(compile(_src, _init, "exec"), _ns)
)PY";

int set_package_path(PyObject* module, PyObject* folder) {
  PyObject* path = PyList_New(1);
  if (path == nullptr) return -1;
  Py_INCREF(folder);
  PyList_SET_ITEM(path, 0, folder);
  int rc = PyModule_AddObjectRef(module, "__path__", path);
  if (rc == 0) {
    // The ModuleSpec's search locations make relative imports resolve against this package.
    PyObject* spec = PyObject_GetAttrString(module, "__spec__");
    if (spec == nullptr) {
      rc = -1;
    } else {
      if (spec != Py_None) rc = PyObject_SetAttrString(spec, "submodule_search_locations", path);
      Py_DECREF(spec);
    }
  }
  if (rc == 0) rc = PyModule_AddStringConstant(module, "__package__", "trellan");
  Py_DECREF(path);
  return rc;
}

int trellan_exec(PyObject* module) {
  PyObject* folder = PyUnicode_DecodeFSDefault(PLIVEX_TRELLAN_SOURCE_DIR);
  if (folder == nullptr) return -1;
  int rc = set_package_path(module, folder);
  PyObject* init = rc == 0 ? PyUnicode_FromFormat("%U/__init__.py", folder) : nullptr;
  Py_DECREF(folder);
  if (init == nullptr) return -1;
  PyObject* runner = PyDict_New();
  if (runner == nullptr) {
    Py_DECREF(init);
    return -1;
  }
  rc = PyDict_SetItemString(runner, "__builtins__", PyEval_GetBuiltins());
  if (rc == 0) rc = PyDict_SetItemString(runner, "_ns", PyModule_GetDict(module));
  if (rc == 0) rc = PyDict_SetItemString(runner, "_init", init);
  Py_DECREF(init);
  if (rc == 0) {
    PyObject* result = PyRun_String(k_run_init, Py_file_input, runner, runner);
    if (result == nullptr) rc = -1;
    Py_XDECREF(result);
  }
  Py_DECREF(runner);
  return rc;
}

PyModuleDef_Slot trellan_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(trellan_exec)},
    {0, nullptr},
};

PyModuleDef trellan_def = {
    PyModuleDef_HEAD_INIT, "trellan", nullptr, 0, nullptr, trellan_slots, nullptr, nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_trellan(void) { return PyModuleDef_Init(&trellan_def); }
