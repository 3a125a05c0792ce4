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
