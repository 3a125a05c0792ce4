"""trellan's module tree, exports, exceptions and logger; the package is imported as .py sources and
through the C++ loader module."""
import glob
import json
import os
import pathlib
import subprocess
import sys

import pytest

import plivex.korvel as kve
import trellan
import trellan._exceptions as exc
import trellan.core.tl_logger as tl
from test_module import project_version

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The folder the tested plivex and trellan packages come from (the installed tree of the build).
PACKAGES = pathlib.Path(trellan.__file__).resolve().parents[1]
LP_NAMES = ["LinearModel", "Variable", "VariableArray", "LinearExpression", "LinearExpressionArray",
            "QuadExpression", "quicksum"]
BOOL_NAMES = ["Sum", "SumIt", "And", "AndIt", "Or", "OrIt", "Xor", "XorIt", "Equiv", "Implication", "IfThenElse",
              "pow_expression", "Zero", "One"]
ROOT_NAMES = ["Model"] + BOOL_NAMES + LP_NAMES
COMMON_VALUES = ["_CoefType", "_IndexType", "_COEF_TYPES", "INFINITY", "NO_INDEX"]
MODULES = {"trellan", "trellan._exceptions", "trellan.version", "trellan.core", "trellan.core.tl_logger",
           "trellan.linear_parser", "trellan.linear_parser._lp_common", "trellan.linear_parser.linear_expression",
           "trellan.linear_parser.lp_variable", "trellan.linear_parser.linear_model",
           "trellan.linear_parser.linear_expression_array", "trellan.linear_parser.quad_expression",
           "trellan.core.dumper", "trellan.core.formula_container", "trellan.core.formulapb", "trellan.core.manager",
           "trellan.core.pboperations", "trellan.core.variable", "trellan.encode", "trellan.encode.expressions",
           "trellan.encode.model", "trellan.encode.variables"}
# The order in which the modules finish when the root is imported (the module table keeps it): the Boolean
# front end first, the exceptions with the model, then the LP front end and the version.
FINISH_ORDER = ["trellan.core", "trellan.core.tl_logger", "trellan.encode.expressions", "trellan.encode",
                "trellan.encode.variables", "trellan.core.dumper", "trellan.core.formula_container",
                "trellan.core.pboperations", "trellan.core.formulapb", "trellan.core.variable", "trellan.core.manager",
                "trellan._exceptions", "trellan.encode.model", "trellan.linear_parser._lp_common",
                "trellan.linear_parser.quad_expression", "trellan.linear_parser.linear_expression",
                "trellan.linear_parser.linear_expression_array", "trellan.linear_parser.lp_variable",
                "trellan.linear_parser.linear_model", "trellan.linear_parser", "trellan.version", "trellan"]


def loader_dir():
    found = os.environ.get("PLIVEX_TRELLAN_LOADER_DIR")
    if found:
        return found
    hits = glob.glob(str(ROOT / "build" / "*" / "trellan_loader" / "trellan*.so"))
    assert hits, "the trellan loader module is not built"
    return os.path.dirname(hits[0])


# Runs in a fresh interpreter: what a program sees after `import trellan`.
PROBE = r"""
import json, logging, sys
had_handlers = len(logging.getLogger().handlers)
import trellan
ns = {}
exec("from trellan import *", ns)
lp = {}
exec("from trellan.linear_parser import *", lp)
enc = {}
exec("from trellan.encode import *", enc)
common = {}
exec("from trellan.linear_parser._lp_common import *", common)
logger = {}
exec("from trellan.core.tl_logger import *", logger)
import trellan.version, trellan.linear_parser._lp_common as c
root = logging.getLogger()
print(json.dumps({
    "file": trellan.__file__, "path": list(trellan.__path__),
    "modules": [m for m in sys.modules if m.split(".")[0] == "trellan"],
    "star": sorted(k for k in ns if k != "__builtins__"), "all": trellan.__all__,
    "lp_star": sorted(k for k in lp if k != "__builtins__"), "lp_all": trellan.linear_parser.__all__,
    "enc_star": sorted(k for k in enc if k != "__builtins__"), "enc_all": trellan.encode.__all__,
    "same_classes": trellan.Sum is trellan.encode.expressions.Sum and trellan.Model is trellan.encode.model.Model
                    and trellan.Variable is trellan.linear_parser.lp_variable.Variable,
    "common_star": sorted(k for k in common if k != "__builtins__"), "common_all": c.__all__,
    "common_functions": sorted(k for k, v in vars(c).items() if callable(v) and not k.startswith("_")
                               and getattr(v, "__module__", None) == c.__name__),
    "logger_star": sorted(k for k in logger if k != "__builtins__"),
    "version_same": trellan.__version__ is trellan.tl_version is trellan.version.tl_version,
    "version": trellan.__version__,
    "docs": [m.__doc__ for m in (trellan, trellan.version, trellan.core, trellan.linear_parser, trellan.encode,
                                 trellan.encode.model, trellan.core.dumper)],
    "common_doc": c.__doc__.splitlines()[0],
    "exceptions_in_root": [n for n in ("VariableError", "FormulaError", "BuildError") if hasattr(trellan, n)],
    "handlers_added": len(root.handlers) - had_handlers, "level": root.level,
}))
"""


@pytest.mark.parametrize("form", ["package", "loader"])
def test_import_tree_exports_and_version(form, tmp_path):
    path = [str(PACKAGES)] if form == "package" else [loader_dir(), str(PACKAGES)]
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(path))
    run = subprocess.run([sys.executable, "-c", PROBE], cwd=tmp_path, env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    got = json.loads(run.stdout)
    if form == "loader":
        assert got["file"].endswith(".so") and got["path"] == [str(ROOT / "trellan")]
    else:
        assert got["file"] == str(PACKAGES / "trellan" / "__init__.py")
    assert set(got["modules"]) == MODULES and got["modules"] == FINISH_ORDER
    assert got["all"] == ROOT_NAMES and got["star"] == sorted(ROOT_NAMES)
    assert got["enc_all"] == BOOL_NAMES and got["enc_star"] == sorted(BOOL_NAMES) and got["same_classes"]
    assert got["lp_all"] == LP_NAMES and got["lp_star"] == sorted(LP_NAMES)
    # the helpers' exports: every public function the module defines, and its typing aliases and constants
    assert got["common_star"] == sorted(got["common_all"])
    assert sorted(got["common_all"]) == sorted(got["common_functions"] + COMMON_VALUES)
    assert got["logger_star"] == sorted(["logging", "os", "kve", "DEBUG_LOG", "log_c", "log_e", "log_w", "log_i",
                                         "log_d", "log_t"])
    assert got["version_same"] and got["version"] == project_version() == kve.__version__
    assert got["docs"] == [None] * 7
    assert got["common_doc"] == "Shared helpers for the LP model wrappers of the <linear_parser> package."
    assert got["exceptions_in_root"] == []
    # a fresh interpreter has no root handler: the import gives it one at WARNING
    assert got["handlers_added"] == 1 and got["level"] == 30


def test_a_missing_korvel_fails_the_import(tmp_path):
    fake = tmp_path / "plivex"
    fake.mkdir()
    (fake / "__init__.py").write_text("")  # a plivex without its korvel module
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([str(tmp_path), str(ROOT)]))
    run = subprocess.run([sys.executable, "-c", "import trellan"], cwd=tmp_path, env=env, capture_output=True,
                         text=True)
    assert run.returncode != 0 and "korvel" in run.stderr


MODEL_DOCS = [
    ("__init__", "Initializes an instance of model.\n        :param kmanager: korvel manager is singleton\n        "),
    ("create_variables", "Provides variables for writing expressions.\n        :param name: name for variable.\n"
                         "        :param dims: dimensions of a variable with index names.\n"
                         "        :return: variable for writing expression.\n        "),
    ("get_indexes", "Provides indexes for writing expressions.\n        :param indexes: sequence of index names.\n"
                    "        :return: sequence of indexes or single index.\n        "),
    ("add_constraint", "Adds hard constraint to the model.\n        :param constraint: valid expression for constraint.\n"
                       "        :param foralls: indexes by which the substitution of expressions of the type 'for all' "
                       "occurs.\n        "),
    ("add_soft_constraint", "Adds soft constraint to the model.\n        :param constraint: valid expression for "
                            "constraint.\n        :param weight: weight for soft constraint.\n        :param "
                            "minimization: flag for the task type.\n        :param foralls: indexes by which the "
                            "substitution of expressions of the type 'for all' occurs.\n        "),
    ("add_target", "Adds target to the model.\n        :param target: valid expression for target.\n        "),
    ("build_cnf", "Creation CNF\n        _model_name - name\n        :param border: current boundary for target\n"
                  "        :param minimization: flag for the task type.\n        "),
]


def test_model_docstrings_keep_their_indentation():
    # Python 3.13 strips the common indentation of docstrings
    assert trellan.Model.__doc__ == "Main class of pseudo-boolean model\n    "
    for name, doc in MODEL_DOCS:
        assert getattr(trellan.Model, name).__doc__ == doc, name


def test_linear_model_answer_docstrings_are_the_written_texts():
    docs = {"solve": "build the model in the solver and run it. Result: feasible = 10, infeasible = 20, optimum = 30",
            "get_result_code": "the code returned by the last solve(): feasible = 10, infeasible = 20, optimum = 30",
            "get_status": "result status of the last run (kve.result_status) or None"}
    for name, doc in docs.items():
        assert getattr(trellan.LinearModel, name).__doc__ == doc, name


def test_exception_classes():
    classes = [exc.VariableError, exc.TargetError, exc.FormulaError, exc.BuildError, exc.SolverError]
    docs = ["The variable cannot be created", "Target entry error", "", "", ""]
    for cls, doc in zip(classes, docs):
        assert cls.__bases__ == (Exception,) and cls.__doc__ == doc
        assert cls.__module__ == "trellan._exceptions"
        assert not issubclass(cls, (ValueError, TypeError))
        assert str(cls("text")) == "text" and cls("text").args == ("text",)
    assert not any(issubclass(a, b) for a in classes for b in classes if a is not b)


class FakeKorvel:
    """Stands in for korvel: records what the logger hands over."""

    class log_level_type:
        critical, error, warning, info, debug, trace = "C", "E", "W", "I", "D", "T"

    def __init__(self):
        self.lines = []

    def log_encoder(self, msg, level):
        self.lines.append((msg, level))


def test_logger_hands_every_level_to_korvel(monkeypatch):
    fake = FakeKorvel()
    monkeypatch.setattr(tl, "kve", fake)
    for fn, level in [(tl.log_c, "C"), (tl.log_e, "E"), (tl.log_w, "W"), (tl.log_i, "I"), (tl.log_d, "D"),
                      (tl.log_t, "T")]:
        assert fn("x") is None
        assert fake.lines[-1] == ("x", level)
    # the modules that star-imported the functions reach the same substitute
    from trellan.linear_parser import _lp_common
    with pytest.raises(TypeError):
        _lp_common.check_number("1", "set_constant()")
    assert fake.lines[-1] == ("A float or integer number is expected for set_constant(), got <str>", "E")
    monkeypatch.setattr(tl, "DEBUG_LOG", False)
    tl.log_d("y")
    assert fake.lines[-1] == ("y", "D")


def test_logger_refuses_a_non_text_and_runs_without_a_manager(tmp_path):
    # no manager exists in a fresh interpreter: log lines have nowhere to go, errors still raise
    probe = r"""
import trellan.core.tl_logger as tl
from trellan import LinearExpression
from trellan._exceptions import FormulaError
tl.log_e("no manager yet")
tl.log_w(b"bytes are text too")
try:
    tl.log_i(5)
except TypeError:
    print("type error")
try:
    LinearExpression() != 1
except FormulaError as e:
    print("formula error:", e)
"""
    env = dict(os.environ, PYTHONPATH=str(PACKAGES))
    run = subprocess.run([sys.executable, "-c", probe], cwd=tmp_path, env=env, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.splitlines() == [
        "type error", "formula error: Operator '!=' is not supported for LinearExpression (use '==', '<=', '>=')"]
