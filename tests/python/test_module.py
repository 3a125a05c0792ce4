import os
import pathlib
import re
import tomllib

import plivex.korvel as kve

ROOT = pathlib.Path(__file__).resolve().parents[2]


def project_version():
    """The version set once in the top CMakeLists.txt."""
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(plivex\s+VERSION\s+([0-9.]+)", text).group(1)


def test_module_identity():
    assert kve.__version__ == project_version()
    assert kve.__doc__ == "module <korvel> - SAT & LP solvers and encoders."


def test_package_version_agrees_with_the_build():
    with open(ROOT / "pyproject.toml", "rb") as f:
        package = tomllib.load(f)["project"]["version"]
    # The package carries the first three parts of the product version.
    assert project_version().split(".")[:3] == package.split(".")


def test_submodule_documents():
    assert kve.bxpr.__doc__ == "submodule <korvel.bxpr>"
    assert kve.pbct.__doc__ == "submodule <korvel.pbct>"


def test_start_banner_names_the_python_version(tmp_path):
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path), "log_console_enable": "false"})
    m.stop()
    log = "".join(p.read_text(errors="replace") for p in tmp_path.glob("*.log"))
    line = next((x for x in log.splitlines() if " python version : " in x), "")
    assert "{NOTIC}" in line and line.endswith(" python version : " + kve.get_python_version()), line


def test_import_runs_once_and_leaves_no_trace(tmp_path):
    # A fresh interpreter in an empty folder: importing creates no file and no thread, and a second
    # import after removing the module returns the very same module object.
    import subprocess
    import sys

    code = (
        "import sys, threading, plivex.korvel as k\n"
        "n = threading.active_count()\n"
        "del sys.modules['plivex.korvel']\n"
        "import plivex.korvel as k2\n"
        "assert k2 is k and k2.manager is k.manager, 'registered twice'\n"
        "import plivex.korvel.bxpr, plivex.korvel.pbct\n"
        "assert n == 1, n\n"
    )
    env = dict(os.environ, PYTHONPATH=str(pathlib.Path(kve.__file__).resolve().parents[1]))
    subprocess.run([sys.executable, "-P", "-c", code], cwd=tmp_path, env=env, check=True)
    assert list(tmp_path.iterdir()) == []


def test_registration_order():
    names = list(vars(kve))
    enums = ["result_status", "log_level_type", "input_sat_format", "algorithm_type", "ineq_type", "var_type",
             "var_scope_type"]
    assert [n for n in names if n in enums] == enums
    assert names.index("var_scope_type") < names.index("mdn_shape") < names.index("row_info")
    assert names.index("cnf_storage") < names.index("wcnf_storage") < names.index("lp_solution")
    assert names.index("manager") < names.index("infin") < names.index("log") < names.index("formula_encoder")
    manager = ["__init__", "init", "set_params", "set_params_from_json", "save_config_file", "set_cnf_file",
               "set_lp_file", "get_input_cnf_storage", "set_input_cnf_storage", "get_input_lp_storage",
               "set_input_lp_storage", "get_lp_storage", "get_lp_solution", "run", "get_witness_data",
               "get_witness_interpreter", "set_witness_interpreter", "get_formula_encoder", "create_formula_encoder",
               "use_witness_interpreter", "stop"]
    assert [n for n in vars(kve.manager) if n in manager] == manager
    # the weighted storage registers the overrides of its base class itself
    own = vars(kve.wcnf_storage)
    assert all(n in own for n in ("is_empty", "reset_data", "clear_clauses", "get_received_clause_count", "to_string"))
