"""Mutated files of every format through every family that reads it: never an answer with an ERROR
in the log. A few mutations per file here; bench/python/mutated_inputs.py runs thousands."""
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


def test_a_reused_manager_answers_for_its_new_input(tmp_path):
    """After a run, a new file (by name or parameter), a storage, a file hidden by a storage or a
    missing file: every family answers as a fresh manager does on the new input."""
    count = max(1, int(os.environ.get("PLIVEX_MUTATIONS", "6")) // 3)
    failures = mutated_inputs.check_reuse(str(tmp_path), count)
    assert not failures, failures[:3]
