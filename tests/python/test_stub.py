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


def check_members(stub, module):
    for name, members in stub.items():
        value = getattr(module, name, None)
        if not inspect.isclass(value) or members is None:
            continue
        own = {n for n in vars(value) if not n.startswith("_")}
        assert public(members) == own, name


def test_stub_matches_module():
    tree = ast.parse(STUB.read_text())
    stub = stub_names(tree.body)
    module = {n for n in vars(kve) if not n.startswith("_")}
    assert public(stub) == module
    assert (STUB.parent / "py.typed").exists()
    check_members(stub, kve)
    # the submodules are typed as module objects whose classes and methods are theirs
    for sub in (kve.bxpr, kve.pbct):
        name = sub.__name__.rpartition(".")[2]
        members = stub.get(f"_{name}_module")
        assert members is not None, name
        assert public(members) == {n for n in vars(sub) if not n.startswith("_")}, name
        check_members(members, sub)


def test_stub_annotations_name_what_exists():
    # every type a stub annotation or base names is a class of the stub, a builtin or a name of the
    # modules it imports: a native name left in a signature, or a class reached by a name that
    # does not reach it, fails here
    import builtins
    import collections.abc
    import types
    import typing

    import numpy
    import numpy.typing

    tree = ast.parse(STUB.read_text())
    imported = {"collections": collections, "types": types, "typing": typing, "numpy": numpy}

    def classes(body):
        return {n.name: classes(n.body) for n in body if isinstance(n, ast.ClassDef)}

    top = classes(tree.body)
    names = {n.target.id for n in tree.body if isinstance(n, ast.AnnAssign)} | set(top) | \
        {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}

    def chain(node):
        parts = []
        while isinstance(node, ast.Attribute):
            parts.append(node.attr)
            node = node.value
        return (node.id, parts[::-1]) if isinstance(node, ast.Name) else (None, None)

    def resolves(node):
        root, rest = chain(node)
        if root in imported:
            value = imported[root]
            for part in rest:
                if not hasattr(value, part):
                    return False
                value = getattr(value, part)
            return True
        if not rest:
            return root in names or hasattr(builtins, root)
        scope = top.get(root)
        for part in rest:
            if scope is None or part not in scope:
                return False
            scope = scope[part]
        return True

    problems = []

    def check(expr, where):
        if expr is None:
            return
        for node in ast.walk(expr):
            if isinstance(node, (ast.Name, ast.Attribute)) and not (
                    isinstance(node, ast.Attribute) and isinstance(getattr(node, "parent", None), ast.Attribute)):
                if not resolves(node):
                    problems.append(f"{where}: {ast.unparse(node)}")

    for node in ast.walk(tree):
        for child in ast.iter_child_nodes(node):
            child.parent = node
    for node in ast.walk(tree):
        if isinstance(node, ast.FunctionDef):
            for arg in node.args.args + node.args.kwonlyargs + node.args.posonlyargs:
                check(arg.annotation, node.name)
            check(node.returns, node.name)
        elif isinstance(node, ast.AnnAssign):
            check(node.annotation, ast.unparse(node.target))
        elif isinstance(node, ast.ClassDef):
            for base in node.bases:
                check(base, node.name)
    assert not problems, problems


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
            # help() of the submodules names their classes by the Python names (a class registered
            # after a signature that names it shows there by its native name)
            if path.split(".")[0] in ("bxpr", "pbct") and "::" in line:
                problems.append(f"{path}: native type name in {line}")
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
