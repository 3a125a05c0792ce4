"""Mutated files of every format through every family that reads it: never an answer with an ERROR
in the log but for the lines after which loading goes on by its own rule, and then the answer of the
model that rule gives. A few mutations per file here; bench/python/mutated_inputs.py runs thousands."""
import os
import re
import shutil

import pytest

import mutated_inputs
import plivex.korvel as kve


def test_valid_seeds_are_answered_without_errors(tmp_path):
    for name, ext, text, families in mutated_inputs.seeds():
        for family in families:
            status, log = mutated_inputs.run_one(str(tmp_path), ext, text, family)
            assert status in mutated_inputs.ANSWERS and "{ERROR}" not in log, (name, family, status)


def test_mutated_files_never_answer_with_an_error_in_the_log(tmp_path):
    count = int(os.environ.get("PLIVEX_MUTATIONS", "6"))
    failures, runs = mutated_inputs.check_mutations(str(tmp_path), count)
    assert runs > 0
    assert not failures, failures[:3]


def test_a_cell_stated_twice_loads_the_later_value_and_keeps_the_answer(tmp_path):
    """min -x, r: a x <= 4, x in [0, 10], with a stated as 1 and then as 2: the later value loads
    beside the loading's error line (x = 2, optimum -2; the first value would give -4, their sum -4/3),
    and the mutations' check of such a run takes the answer."""
    with open(os.path.join(mutated_inputs.DATA, "repro", "cell-stated-twice.zrlp")) as f:
        text = f.read()
    read = []
    status, log = mutated_inputs.run_one(str(tmp_path), "zrlp", text, "ulmo", read)
    errors = [line for line in log.splitlines() if "{ERROR}" in line]
    assert status == 30 and abs(read[1] + 2) < 1e-9, log[-2000:]
    assert errors and all(mutated_inputs.RECOVERED[0] in line for line in errors), errors
    assert mutated_inputs.recovered_answer_holds(str(tmp_path), "zrlp", text, "ulmo", status, errors)


def test_a_reused_manager_answers_for_its_new_input(tmp_path):
    """After a run, a new file (by name or parameter), a storage, a file hidden by a storage or a
    missing file: every family answers as a fresh manager does on the new input."""
    count = max(1, int(os.environ.get("PLIVEX_MUTATIONS", "6")) // 3)
    failures = mutated_inputs.check_reuse(str(tmp_path), count)
    assert not failures, failures[:3]


# A fixed-layout MPS file, so that every MPS reader takes it: min -x - 2 y, c1: x + y <= 4.5,
# c2: 1 <= y <= 3 (G ranged by 2), x <= 3, y integer without a bound record, so in [0, 1]: y = 1, x = 3,
# optimum -5 (worked out by hand).
FIXED_SOURCE = (
    "NAME          T\nROWS\n N  obj\n L  c1\n G  c2\nCOLUMNS\n"
    "    x         obj       -1\n    x         c1        1\n    MARKER    'MARKER'                 'INTORG'\n"
    "    y         obj       -2\n    y         c1        1\n    y         c2        1\n"
    "    MARKER    'MARKER'                 'INTEND'\nRHS\n    rhs       c1        4.5\n    rhs       c2        1\n"
    "RANGES\n    rng       c2        2\nBOUNDS\n UP bnd       x         3\nENDATA\n")
SOURCE_OPTIMUM = -5.0
# Mutations the mutation runs found read as another model without a word, by some reader.
FIXED_MUTATIONS = [
    ("cut before ENDATA", lambda t: t.replace("ENDATA\n", "")),
    ("RANGES header lost", lambda t: t.replace("RANGES\n", "")),
    ("RANGES after BOUNDS", lambda t: t.replace("RANGES\n    rng       c2        2\n", "").replace(
        "ENDATA", "RANGES\n    rng       c2        2\nENDATA")),
    ("a stray line", lambda t: t.replace("    y         c1", " ;\n    y         c1")),
    ("a marker without its MARKER word", lambda t: t.replace("'MARKER'                 'INTEND'", "'INTEND'")),
    ("a misspelt bound column", lambda t: t.replace("bnd       x ", "bnd       X ")),
    ("a record without its blank", lambda t: t.replace("    rhs       c2", "rhs       c2")),
    ("one row given twice", lambda t: t.replace(" G  c2\n", " G  c2\n L  c1\n")),
]
# The fixed reader reads these by its fixed rules, worked out by hand: a second RHS entry of c2 (2) holds,
# so y >= 2 and y in [0, 1] (infeasible); a marker line without 'MARKER' is an entry of a column MARKER
# for a row ROWS does not give (skipped, summed up in a warning); a bound on X is skipped (summed up):
# x <= 4.5 - y gives -5.5. (status, optimum or None)
FIXED_READ_AS_WRITTEN = {"RANGES header lost": (20, None), "a marker without its MARKER word": (30, -5.0),
                         "a misspelt bound column": (30, -5.5)}
MPS_READERS = {"framework": {"vavo.use_zr_reader": "true"}, "VAVO free": {"vavo.use_zr_reader": "false"},
               "VAVO fixed": {"vavo.use_zr_reader": "false", "vavo.mps_parser_type_free": "false"}}
LINE_NAMED = re.compile(r"Line number <\d+>|[Ll]ine \d+|line: ")
# VAVO's free reader words its RHS, RANGES and BOUNDS warnings by the row or column they skip
ENTRY_NAMED = re.compile(r'(Row|Column) name "[^"]*" in (RHS|RANGES|BOUNDS) section')
# Mutations a reader reads, by its rules and without a word, as another model: (mutation, reader) and
# that model's optimum, by hand. X is a column of its own for VAVO's free reader: x <= 4.5 - y, -5.5.
OTHER_MODEL = {("a misspelt bound column", "VAVO free"): -5.5}


def vavo_answer(folder, text, params):
    path = os.path.join(folder, "m.mps")
    with open(path, "w") as f:
        f.write(text)
    log_dir = os.path.join(folder, "log")
    shutil.rmtree(log_dir, ignore_errors=True)
    m = kve.manager()
    m.init({"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false", "lp": path,
            "vavo.algorithm_enable": "true", **params})
    status = m.run()
    sol = m.get_lp_solution(kve.algorithm_type.vavo)
    objective = sol.get_objective_value() if sol is not None and sol.is_valid() else None
    m.stop()
    log = "".join(open(os.path.join(log_dir, n), errors="replace").read() for n in os.listdir(log_dir))
    return status, objective, log


def test_the_fixed_source_is_answered_by_every_mps_reader(tmp_path):
    for reader, params in MPS_READERS.items():
        status, objective, log = vavo_answer(str(tmp_path), FIXED_SOURCE, params)
        assert status == 30 and objective == SOURCE_OPTIMUM and "{WARNG}" not in log, (reader, log[-2000:])


@pytest.mark.parametrize("name, mutate", FIXED_MUTATIONS, ids=[c[0] for c in FIXED_MUTATIONS])
def test_mps_mutations_are_read_as_before_or_named_by_their_line(name, mutate, tmp_path):
    """Each reader reads the mutated text as the source (its optimum, no warning), or refuses it naming
    the line, or reads it with a warning naming the line: never another model unseen."""
    text = mutate(FIXED_SOURCE)
    assert text != FIXED_SOURCE
    for reader, params in MPS_READERS.items():
        status, objective, log = vavo_answer(str(tmp_path), text, params)
        if reader == "VAVO fixed" and name in FIXED_READ_AS_WRITTEN:
            assert (status, objective) == FIXED_READ_AS_WRITTEN[name], (status, objective, log[-2000:])
            continue
        if (name, reader) in OTHER_MODEL:
            assert status == 30 and objective == OTHER_MODEL[name, reader], (reader, status, objective, log[-2000:])
            continue
        named = [line for line in log.splitlines() if ("{ERROR}" in line or "{WARNG}" in line) and (
            LINE_NAMED.search(line) or (reader == "VAVO free" and ENTRY_NAMED.search(line)))]
        if status == 101:
            # the line that names the culprit keeps its written level (the framework's records: warnings)
            assert named, (reader, log[-2000:])
        elif objective != SOURCE_OPTIMUM or "{WARNG}" in log:
            assert any("{WARNG}" in line for line in named), (reader, status, objective, log[-2000:])
