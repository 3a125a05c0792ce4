"""The shipped korvel.pyi must list exactly the module's public names."""
import ast
import inspect
import pathlib

import plivex.korvel as kve

# the stub shipped beside the module under test
STUB = pathlib.Path(kve.__file__).resolve().parent / "korvel.pyi"


def stub_names(body):
    names = {}
    for node in body:
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef)):
            names.setdefault(node.name, None)
        elif isinstance(node, ast.AnnAssign) and isinstance(node.target, ast.Name):
            names.setdefault(node.target.id, None)
        elif isinstance(node, ast.ClassDef):
            names[node.name] = stub_names(node.body)
    return names


def public(names):
    return {n for n in names if not n.startswith("_")}


def test_stub_matches_module():
    tree = ast.parse(STUB.read_text())
    stub = stub_names(tree.body)
    module = {n for n in vars(kve) if not n.startswith("_")}
    assert public(stub) == module
    assert (STUB.parent / "py.typed").exists()
    for name, members in stub.items():
        value = getattr(kve, name, None)
        if not inspect.isclass(value) or members is None:
            continue
        own = {n for n in vars(value) if not n.startswith("_")}
        assert public(members) == own, name


def test_stub_is_current_with_named_documented_signatures(tmp_path):
    # A binding changed without regenerating the stub, a parameter left as argN or a callable
    # without docstring, anywhere in the module or its submodules, fails here.
    import re
    import types

    import gen_korvel_stub

    fresh = tmp_path / "korvel.pyi"
    gen_korvel_stub.main(str(fresh))
    assert fresh.read_text() == STUB.read_text(), "regenerate plivex/korvel.pyi with tests/python/gen_korvel_stub.py"

    problems = []

    def check(path, fn, name):
        lines = [line.strip() for line in (getattr(fn, "__doc__", None) or "").splitlines()]
        for i, line in enumerate(lines):
            m = gen_korvel_stub.SIG.match(line)
            if not m or m.group(1) != name:
                continue
            if re.search(r"\barg\d+\b", m.group(2)):
                problems.append(f"{path}: unnamed parameter")
            rest = [x for x in lines[i + 1:] if x]
            if not rest or gen_korvel_stub.SIG.match(rest[0]):
                problems.append(f"{path}: no docstring")

    def walk_class(cls, path):
        enum = isinstance(getattr(cls, "__members__", None), dict)
        for attr, value in vars(cls).items():
            if (enum and attr.startswith("__") and attr not in ("__init__", "__setstate__")) or \
                    (attr.startswith("_") and not attr.startswith("__")) or attr in ("__doc__", "__module__"):
                continue
            if isinstance(value, type):
                walk_class(value, f"{path}.{attr}")
            elif isinstance(value, property):
                if not enum and not (value.__doc__ or "").strip():
                    problems.append(f"{path}.{attr}: no docstring")
            elif isinstance(value, staticmethod):
                check(f"{path}.{attr}", value.__func__, attr)
            elif callable(value):
                check(f"{path}.{attr}", value, attr)

    def walk(module, prefix):
        for name, value in vars(module).items():
            if name.startswith("_"):
                continue
            if isinstance(value, types.ModuleType):
                if value.__name__.startswith(module.__name__ + "."):
                    walk(value, prefix + name + ".")
            elif isinstance(value, type):
                walk_class(value, prefix + name)
            elif callable(value):
                check(prefix + name, value, name)

    walk(kve, "")
    assert not problems, problems
