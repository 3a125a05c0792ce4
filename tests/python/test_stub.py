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
