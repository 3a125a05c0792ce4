"""The unity batches: two units that would change each other's meaning in one batch never share one."""
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "check_unity.py"


def batch_of(tmp_path, first, second, folder="."):
    """The batch numbers the script gives two units of one target (None: compiles alone)."""
    files = []
    for name, text in (("first.cpp", first), ("second.cpp", second)):
        path = tmp_path / folder / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        files.append(path)
    listing = tmp_path / "listing.txt"
    listing.write_text("".join(f"t\t{f}\n" for f in files))
    done = subprocess.run([sys.executable, str(SCRIPT), "--batches", str(listing), "8"],
                          capture_output=True, text=True, timeout=60, check=True)
    found = {}
    for line in done.stdout.splitlines():
        _, source, number = line.split("\t")
        found[pathlib.Path(source).name] = number
    return found.get("first.cpp"), found.get("second.cpp")


def test_unrelated_units_share_a_batch(tmp_path):
    a, b = batch_of(tmp_path, "namespace { int left_weight() { return 1; } }\n",
                    "namespace { int right_weight() { return 2; } }\n")
    assert a is not None and a == b


def test_test_files_in_their_own_namespaces_share_a_batch(tmp_path):
    # the same helper name, a using-directive and a using-declaration in each: none leaves its file
    a, b = batch_of(tmp_path,
                    "namespace area_first {\nusing namespace std;\nnamespace { int weight(int) { return 1; } }\n}\n",
                    "namespace area_second {\nusing std::swap;\nnamespace { int weight(double) { return 2; } }\n"
                    "int f() { return weight(1); }\n}\n", "tests/cpp/area")
    assert a is not None and a == b


@pytest.mark.parametrize("second_namespace", ["area_first", "other_second", "area"])
def test_a_namespace_another_file_may_open_keeps_its_names_local(tmp_path, second_namespace):
    # only the namespace named after the file's own path is the file's alone
    a, b = batch_of(tmp_path, "namespace area_first {\nnamespace { int weight(int) { return 1; } }\n}\n",
                    f"namespace {second_namespace} {{\nnamespace {{ int weight(double) {{ return 2; }} }}\n"
                    "int f() { return weight(1); }\n}\n", "tests/cpp/area")
    assert a is None or a != b


# Each first unit declares something file-local that the second would see (or hide) in one batch.
CLASHES = {
    "anonymous namespace": ("namespace { int weight(int) { return 1; } }\n",
                            "namespace { int weight(double) { return 2; } }\nint f() { return weight(1); }\n"),
    "static function": ("static int weight(int x) { return x; }\n",
                        "static int weight(long x) { return 2 * x; }\nint f() { return weight(1L); }\n"),
    "attributed function": ("namespace { [[noreturn]] void stop_now() { throw 1; } }\n",
                            "void stop_now(int);\nvoid f() { stop_now(1); }\n"),
    "constexpr variable": ("namespace plivex::inner { constexpr double kSlack = 1e-9; }\n",
                           "namespace plivex { constexpr double kOuterSlack = 1.0;\n"
                           "namespace inner { double kSlack(); double f() { return kSlack(); } } }\n"),
    "helper no header declares": ("namespace plivex { int scale_this_row(int r) { return r; } }\n",
                                  "namespace plivex { int scale_this_row(long r);\n"
                                  "int f() { return scale_this_row(1L); } }\n"),
    "namespace alias": ("namespace fsx = std::filesystem;\n", "namespace fsx = other;\n"),
    "macro": ("#define SCALE_FACTOR 2\nint f() { return SCALE_FACTOR; }\n", "int SCALE_FACTOR = 3;\n"),
    "using-directive": ("using namespace std;\nint f();\n", "int g() { return 1; }\n"),
    "using-declaration": ("using std::swap;\nint f();\n", "int g() { return 1; }\n"),
    "define before include": ("#define WANTED_BY_HEADER 1\n#include <vector>\n", "int g() { return 1; }\n"),
}


@pytest.mark.parametrize("case", sorted(CLASHES))
def test_clashing_units_stay_apart(tmp_path, case):
    a, b = batch_of(tmp_path, *CLASHES[case])
    assert a is None or a != b
