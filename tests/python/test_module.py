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
