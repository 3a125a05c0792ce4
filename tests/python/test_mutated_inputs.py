"""Mutated files of every format through every family that reads it: never an answer with an ERROR
in the log but for the lines after which loading goes on by its own rule, and then the answer of the
model that rule gives. A few mutations per file here; bench/python/mutated_inputs.py runs thousands."""
import os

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
