"""Writes plivex/korvel.pyi from the built module's signatures.

Run after a change to the Python surface:
    PYTHONPATH=<build>/pkg python tests/python/gen_korvel_stub.py plivex/korvel.pyi
"""
import inspect
import keyword
import re
import sys

import plivex.korvel as kve

PREFIX = "plivex.korvel."
SIG = re.compile(r"^(?:\d+\. )?(\w+)\((.*)\) -> (.+)$")
# The submodules are typed as module objects of classes of their own, whose nested classes and
# methods are the submodule's classes and functions.
SUBMODULES = ("bxpr", "pbct")
# A signature shows a class registered after it by its native name; these are the native names
# whose Python class goes by another name, or that have no Python form.
NATIVE = {"zr::zr_vector<int>": "int_vector", "PBSATSolver": "typing.Never", "FormulaClass": "typing.Never",
          "IncrementalData": "typing.Never"}
NAMESPACES = {"bxpr": "bxpr", "PBL": "pbct", "zr": None}
NATIVE_NAME = re.compile(r"\b(bxpr|PBL|zr)::(?:\w+::)*(\w+)\b")


def module_class(sub):
    return f"_{sub}_module"


def python_name(m):
    sub = NAMESPACES[m.group(1)]
    owner = getattr(kve, sub) if sub else kve
    if not isinstance(getattr(owner, m.group(2), None), type):
        return m.group(0)
    return f"{module_class(sub)}.{m.group(2)}" if sub else m.group(2)


# The submodule being written: a class of its own that a signature shows by its bare native name.
CONTEXT = []
BARE = re.compile(r"(?<![\w.])(\w+)\b(?!\.)")


def clean_type(text):
    for native, name in NATIVE.items():
        text = re.sub(rf"(?<![\w.:]){re.escape(native)}(?![\w])", name, text)
    text = NATIVE_NAME.sub(python_name, text)
    if CONTEXT:
        sub = CONTEXT[-1]
        text = BARE.sub(lambda m: f"{module_class(sub)}.{m.group(1)}"
                        if isinstance(getattr(getattr(kve, sub), m.group(1), None), type) else m.group(1), text)
    for sub in SUBMODULES:
        text = text.replace(f"{PREFIX}{sub}.", module_class(sub) + ".")
    text = text.replace(PREFIX, "")
    # A type the module does not know by a Python name is shown by its native name.
    if "::" in text or "std::" in text:
        return "typing.Any"
    return text


def split_top(text):
    parts, depth, cur, quote = [], 0, "", None
    for ch in text:
        if quote:
            quote = None if ch == quote else quote
        elif ch in "'\"":
            quote = ch
        elif ch in "[(":
            depth += 1
        elif ch in "])":
            depth -= 1
        if ch == "," and depth == 0 and not quote:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def convert_args(args, method):
    out = []
    for i, a in enumerate(split_top(args)):
        if method and i == 0 and a.startswith("self"):
            out.append("self")
            continue
        if a in ("*args", "**kwargs", "/", "*"):
            out.append(a)
            continue
        name, _, rest = a.partition(":")
        name = name.strip()
        if keyword.iskeyword(name):  # such a parameter can only be passed by position
            name += "_"
        typ, eq, _ = rest.partition(" = ")
        out.append(f"{name.strip()}: {clean_type(typ.strip())}" + (" = ..." if eq else ""))
    return ", ".join(out)


def signatures(fn, name):
    doc = getattr(fn, "__doc__", None) or ""
    sigs = []
    for line in doc.splitlines():
        m = SIG.match(line.strip())
        if m and m.group(1) == name:
            sigs.append((m.group(2), clean_type(m.group(3))))
    return sigs


def emit_function(lines, indent, name, fn, method, static=False, bound=False):
    # bound: a submodule's function, a method of the submodule's module object
    sigs = signatures(fn, name)
    if not sigs:
        lines.append(f"{indent}def {name}(self, *args: typing.Any, **kwargs: typing.Any) -> typing.Any: ..."
                     if method or bound else
                     f"{indent}def {name}(*args: typing.Any, **kwargs: typing.Any) -> typing.Any: ...")
        return
    for args, ret in sigs:
        if len(sigs) > 1:
            lines.append(f"{indent}@typing.overload")
        if static:
            lines.append(f"{indent}@staticmethod")
        params = convert_args(args, method and not static)
        if bound:
            params = "self, " + params if params else "self"
        lines.append(f"{indent}def {name}({params}) -> {ret}: ...")


def is_enum(cls):
    return hasattr(cls, "__members__") and isinstance(getattr(cls, "__members__"), dict)


def base_name(b):
    sub = b.__module__.rpartition(".")[2]
    return f"{module_class(sub)}.{b.__name__}" if sub in SUBMODULES else b.__name__


def emit_class(lines, indent, name, cls, qual=None):
    # qual: the name that reaches the class from the module's top, for the types of its members
    qual = qual or name
    bases = [base_name(b) for b in cls.__bases__ if b.__module__.startswith("plivex")]
    lines.append(f"{indent}class {name}({', '.join(bases)}):" if bases else f"{indent}class {name}:")
    inner = indent + "    "
    body_start = len(lines)
    if is_enum(cls):
        for member in cls.__members__:
            lines.append(f"{inner}{member}: typing.ClassVar[{qual}]")
    for attr, value in sorted(cls.__dict__.items()):
        if attr.startswith("__") and attr not in ("__init__", "__len__", "__iter__", "__next__", "__getitem__",
                                                   "__setitem__", "__str__", "__repr__", "__eq__", "__ne__",
                                                   "__hash__", "__int__", "__index__", "__contains__",
                                                   "__add__", "__sub__", "__mul__", "__iadd__", "__isub__",
                                                   "__imul__", "__neg__", "__truediv__", "__itruediv__",
                                                   "__getstate__", "__setstate__", "__bool__"):
            continue
        if attr.startswith("_") and not attr.startswith("__"):
            continue
        if is_enum(cls) and attr in cls.__members__:
            continue
        if isinstance(value, type):
            emit_class(lines, inner, attr, value, f"{qual}.{attr}")
        elif isinstance(value, property):
            sigs = signatures(value.fget, "") if value.fget else []
            doc = (value.fget.__doc__ or "") if value.fget else ""
            m = re.search(r"\) -> (.+)$", doc.splitlines()[0]) if doc else None
            typ = clean_type(m.group(1)) if m else "typing.Any"
            lines.append(f"{inner}{attr}: {typ}")
        elif isinstance(value, staticmethod):
            emit_function(lines, inner, attr, value.__func__, True, static=True)
        elif callable(value):
            emit_function(lines, inner, attr, value, True)
        elif value is None:  # __hash__ of a class with __eq__: not hashable
            lines.append(f"{inner}{attr}: typing.ClassVar[None]")
        else:
            lines.append(f"{inner}{attr}: {type(value).__name__}")
    if len(lines) == body_start:
        lines.append(f"{inner}...")


def emit_submodule(lines, name, module):
    CONTEXT.append(name)
    lines.append(f"class {module_class(name)}(types.ModuleType):")
    body_start = len(lines)
    for attr, value in module.__dict__.items():
        if attr.startswith("__") and attr != "__version__":
            continue
        if isinstance(value, type):
            emit_class(lines, "    ", attr, value, f"{module_class(name)}.{attr}")
        elif callable(value):
            emit_function(lines, "    ", attr, value, False, bound=True)
        else:
            lines.append(f"    {attr}: {type(value).__name__}")
    if len(lines) == body_start:
        lines.append("    ...")
    lines.append(f"{name}: {module_class(name)}")
    CONTEXT.pop()


def main(path):
    lines = ["# Type stubs of plivex.korvel, generated from the built module by tests/python/gen_korvel_stub.py.",
             "import collections.abc", "import types", "import typing", "", "import numpy", "import numpy.typing", ""]
    for name, value in kve.__dict__.items():
        if name.startswith("__") and name != "__version__":
            continue
        if inspect.ismodule(value) and name in SUBMODULES:
            emit_submodule(lines, name, value)
        elif inspect.ismodule(value):
            lines.append(f"{name}: types.ModuleType")
        elif isinstance(value, type):
            emit_class(lines, "", name, value)
        elif callable(value):
            emit_function(lines, "", name, value, False)
        else:
            lines.append(f"{name}: {type(value).__name__}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
