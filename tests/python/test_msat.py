"""The MSAT family from Python: WCNF files (both formats, both readers), a wcnf_storage and OPB
files; optimum and model against brute force; bad input ends with status 101; the result files."""
import csv
import glob
import itertools
import os
import random
import re
import time
from decimal import Decimal
from fractions import Fraction

import numpy as np
import pytest

import plivex.korvel as kve
from cnf_check import model_cost, opb_cost, read_opb, read_wcnf

DATA = os.path.join(os.path.dirname(__file__), "..", "data")


def run_msat(tmp_path, storage=None, path=None, **params):
    m = kve.manager()
    keys = {"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
            "msat.algorithm_enable": "true"}
    if path is not None:
        keys["cnf"] = str(path)
    keys.update(params)
    assert m.init(keys)
    if storage is not None:
        m.set_input_cnf_storage(storage)
    status = m.run()
    w = m.get_witness_data(kve.algorithm_type.msat)
    values = list(w.get_witness()) if w is not None else []
    optimum = w.get_optimum_value() if w is not None else None
    m.stop()
    log = ""
    for f in glob.glob(str(tmp_path / "log" / "**" / "*.log"), recursive=True):
        with open(f, errors="replace") as fh:
            log += fh.read()
    return status, optimum, values, log


def brute_force(n, hard, soft):
    best = None
    for bits in itertools.product([False, True], repeat=n):
        values = [v + 1 if b else -(v + 1) for v, b in enumerate(bits)]
        c = model_cost(n, hard, soft, values)
        if c is not None and (best is None or c < best):
            best = c
    return best


def random_instance(rng):
    n = rng.randint(2, 7)
    lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
    hard = [[lit() for _ in range(rng.randint(1, 3))] for _ in range(rng.randint(0, n))]
    soft = [([lit() for _ in range(rng.randint(1, 3))], rng.choice([1, 1, 2, 5, 2**40]))
            for _ in range(rng.randint(3, 10))]
    return n, hard, soft


def wcnf_storage_of(n, hard, soft):
    s = kve.wcnf_storage()
    for c in hard:
        s.add_hard_clause(c)
    for c, w in soft:
        s.add_soft_clause(c, float(w))
    s.set_variable_count(n)
    s.set_clause_count(len(hard) + len(soft))
    return s


def wcnf_text(n, hard, soft, old):
    top = sum(w for _, w in soft) + 1
    out = [f"p wcnf {n} {len(hard) + len(soft)} {top}"] if old else []
    out += [f"{top if old else 'h'} " + " ".join(map(str, c)) + " 0" for c in hard]
    out += [f"{w} " + " ".join(map(str, c)) + " 0" for c, w in soft]
    return "\n".join(out) + "\n"


@pytest.mark.parametrize("preprocess", ["false", "true"])
@pytest.mark.parametrize("algorithm", ["1", "0", "2", "5", "6"])
def test_random_instances_from_files_and_storage(tmp_path, algorithm, preprocess):
    rng = random.Random(int(algorithm) + 11)
    for k in range(6):
        n, hard, soft = random_instance(rng)
        best = brute_force(n, hard, soft)
        expected = 20 if best is None else 30
        path = tmp_path / f"i{k}.wcnf"
        path.write_text(wcnf_text(n, hard, soft, old=k % 2 == 0))
        s = wcnf_storage_of(n, hard, soft)
        runs = [run_msat(tmp_path / f"f{k}", path=path, **{"msat.msat_algorithm_type": algorithm,
                                                            "msat.univ_wcnf_parser_use": str(k % 3 != 0).lower(),
                                                            "msat.preprocess_use": preprocess}),
                run_msat(tmp_path / f"s{k}", storage=s, **{"msat.msat_algorithm_type": algorithm,
                                                           "msat.preprocess_use": preprocess})]
        used = max(abs(l) for c in hard + [c for c, _ in soft] for l in c)
        for run, (status, optimum, values, _) in enumerate(runs):
            assert status == expected, (n, hard, soft)
            if status == 30:
                assert optimum == best
                # the new format declares no variable count: the largest variable used counts
                size = used if run == 0 and k % 2 == 1 else n
                assert model_cost(size, hard, soft, values) == best, (run, k)


def known_answers():
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f)}


LARGE_WEIGHTS = sorted(glob.glob(os.path.join(DATA, "repro", "maxsat", "*.wcnf")))


# Soft weights of 2^52 and more, each exact in a double: the optimum and the witness's cost must be the
# exact integers (odd weights were once rounded up, so a cost came back that no assignment has), on the
# storage road and through both WCNF readers. Oracle: enumeration in Python integers.
@pytest.mark.parametrize("road", ["storage", "own reader", "universal reader"])
@pytest.mark.parametrize("path", LARGE_WEIGHTS, ids=[os.path.basename(p) for p in LARGE_WEIGHTS])
def test_weights_from_2p52_to_2p53_cost_exactly(tmp_path, path, road):
    n, hard, soft = read_wcnf(path)
    best = brute_force(n, hard, soft)
    assert best == int(known_answers()[os.path.relpath(path, DATA)])
    for algorithm in ("1", "0", "2", "5", "6"):
        params = {"msat.msat_algorithm_type": algorithm}
        if road == "storage":
            s = kve.wcnf_storage()
            for c in hard:
                s.add_hard_clause(c)
            for c, w in soft:
                s.add_soft_clause(c, float(w))
            status, optimum, values, _ = run_msat(tmp_path / algorithm, storage=s, **params)
        else:
            params["msat.univ_wcnf_parser_use"] = str(road == "universal reader").lower()
            status, optimum, values, _ = run_msat(tmp_path / algorithm, path=path, **params)
        assert (status, optimum) == (30, best), algorithm
        assert model_cost(n, hard, soft, values) == best, algorithm


# Weights written at and above 2^53, where a double no longer holds every integer: 2^53 + 1 rounds to
# 2^53 itself. A soft weight is judged as written: above 2^53 it is refused, naming its text, on every
# road (both readers, both file forms, a storage fed Python integers); a top is compared as written,
# so a weight of 2^53 below a top of 2^53 + 1 stays soft, and so does 8 below a top of more digits
# than a double holds (8.0000000000000001 reads as 8), and 7.99999999999999999 below a top of 8 (both
# read as 8: it was made hard, 20). A hexadecimal weight, which the universal reader takes, is compared
# by its value too (2^53 + 4 under a top of 2^53 + 5 tied as doubles and was made hard: 20). A storage
# given its top as a Python integer keeps the top's digits as a header does (2^53 + 1 was held as 2^53:
# 20), and its saved file, which carries no top, writes what the top makes hard as hard (a top of 10
# over a weight of 10 answered 12 from the storage, 10 from its file). Oracle: hard or soft in exact
# fractions, the optimum by enumeration over the weights' doubles (every integer up to 2^53 exact),
# the model's cost against the clauses.
EXACT = 2**53
WEIGHTS_AS_WRITTEN = [
    # (id, top as written or None, hard clauses, soft clauses with their weights as written)
    ("2^53+1 beside 2^53", None, [[1, 2]], [([1], "9007199254740993"), ([-1], "9007199254740992")]),
    ("2^53 beside 2^53+1", None, [[1, 2]], [([1], "9007199254740992"), ([-1], "9007199254740993")]),
    ("2^53+1 alone", None, [[-1]], [([1], "9007199254740993"), ([2], "1")]),
    ("2^53+1 as a decimal", None, [[1, 2]], [([1], "9007199254740993.0"), ([-1], "9007199254740992")]),
    ("2^53+1 with an exponent", None, [[1, 2]], [([1], "9.007199254740993e15"), ([-1], "9007199254740992")]),
    ("odd 2^53+3", None, [[1, 2]], [([1], "9007199254740995"), ([-1], "1")]),
    ("odd 2^60+1", None, [[1, 2]], [([-1], "1"), ([1], "1152921504606846977")]),
    ("odd 2^63-1", None, [[1, 2]], [([1], "9223372036854775807"), ([-1], "1")]),
    # the double of 2^64 - 1 is 2^64, the top of a header without one; the universal reader takes
    # integers up to 2^63 - 1 only
    ("odd 2^64-1", None, [[1, 2]], [([1], "18446744073709551615"), ([-1], "1")], ("false",)),
    ("2^64-1 as a decimal", None, [[1, 2]], [([1], "1.8446744073709551615e19"), ([-1], "1")]),
    ("top 2^53+1 over two 2^53", "9007199254740993", [], [([1], "9007199254740992"), ([-1], "9007199254740992")]),
    ("top 2^53+1 makes 2^53+1 hard", "9007199254740993", [], [([1], "9007199254740993"), ([-1], "9007199254740992")]),
    ("top 2^53+5 over two 2^53+4", "9007199254740997", [], [([1], "9007199254740996"), ([-1], "9007199254740996")]),
    ("top 8.0000000000000001 over 8", "8.0000000000000001", [[-1]], [([1], "8"), ([2], "3")]),
    ("top 1000000.00000000001 over two 1000000", "1000000.00000000001", [],
     [([1], "1000000"), ([-1], "1000000")]),
    ("7.99999999999999999 under a top of 8", "8", [[-1]], [([1], "7.99999999999999999"), ([2], "3")]),
    ("hex 2^53+4 under a top of 2^53+5", "9007199254740997", [[-1]], [([1], "0x1.0000000000002p53"), ([2], "1")]),
    ("hex 8 under a top of 8.0000000000000001", "8.0000000000000001", [[-1]], [([1], "0x1.0p3"), ([2], "3")]),
    ("top 10 over 10, 6, 6 and 1", "10", [[1, 2]], [([1], "10"), ([-1], "6"), ([-1], "6"), ([2], "1")]),
    # a top however small is a top: the universal reader took 1e-320 for none (30 at 3)
    ("subnormal top 1e-320 over 3 and 4", "1e-320", [], [([1], "3"), ([-1], "4")]),
    # without a top a weight from 2^64 up reaches the limit and is solved as hard: where the optimum
    # pays one, the answer was 20 (x1 true pays 1e60); where it pays none, or the hard clauses alone
    # are unsatisfiable, the answer stands
    ("1e60 and 2e60 against a hard clause without a top", None, [[1, 2]], [([-1], "1e60"), ([-2], "2e60")]),
    ("1e60 met beside 3 without a top", None, [[1, 2]], [([1], "1e60"), ([-1], "3")]),
    ("2e60 beside unsatisfiable hard clauses without a top", None, [[-2], [2]], [([1, 3], "1"), ([1], "2e60")]),
]


def test_a_check_of_heavy_clauses_cut_by_the_limit_ends_102(tmp_path):
    # (y) at 1e60 and (-y) at 2e60 without a top are hard by their weight and meet at once; the check of
    # the given hard clauses alone, 10 pigeons in 9 holes, outlasts the limit (1 s, the least): nothing
    # is decided. With a long limit the check proves them unsatisfiable and the run ends 20.
    with open(os.path.join(DATA, "sat", "structured", "php-10-9.cnf")) as f:
        hard = [l.split() for l in f if l.strip() and l[0] not in "cp%"]
    y = max(abs(int(v)) for c in hard for v in c) + 1
    path = tmp_path / "heavy.wcnf"
    path.write_text("".join("h " + " ".join(c) + "\n" for c in hard) + f"1e60 {y} 0\n2e60 -{y} 0\n")
    status, optimum, values, log = run_msat(tmp_path / "run", path=path, **{"msat.global_time_limit": "1"})
    assert status == 102, (status, optimum)


def as_written(text):
    if text.startswith("0x"):  # hexadecimal digits times a power of two
        digits, power = text[2:].split("p")
        whole, fraction = digits.split(".")
        return Fraction(int(whole + fraction, 16), 16 ** len(fraction)) * Fraction(2) ** int(power)
    return Fraction(text) if "e" not in text else Fraction(text.split("e")[0]) * 10 ** int(text.split("e")[1])


@pytest.mark.parametrize("top,hard,soft,readers", [(r[1:] + (None,))[:4] for r in WEIGHTS_AS_WRITTEN],
                         ids=[r[0] for r in WEIGHTS_AS_WRITTEN])
def test_weights_above_2p53_are_judged_as_written(tmp_path, top, hard, soft, readers):
    top_value = as_written(top) if top else None
    given_hard = hard
    hard = hard + [c for c, w in soft if top_value is not None and as_written(w) >= top_value]
    soft_kept = [(c, w) for c, w in soft if top_value is None or as_written(w) < top_value]
    # without a top the weights from 2^64 up are solved as hard: the answer stands where the optimum, in
    # exact fractions, pays none of them
    solved_hard = [(k + 1, w) for k, (c, w) in enumerate(soft_kept) if top_value is None and as_written(w) >= 2**64]
    too_large = [(k + 1, w) for k, (c, w) in enumerate(soft_kept) if as_written(w) > EXACT and (k + 1, w) not in solved_hard]
    n = max(abs(l) for c in hard + [c for c, _ in soft] for l in c)
    exact = [(c, Fraction(float(as_written(w)))) for c, w in soft_kept]
    best = brute_force(n, hard, exact)
    if solved_hard and not too_large:
        best = brute_force(n, hard, [(c, as_written(w)) for c, w in soft_kept])
        if best is not None and best >= 2**64:
            too_large = solved_hard[:1]
    roads = []
    soft_lines = "".join(f"{w} " + " ".join(map(str, c)) + " 0\n" for c, w in soft)
    hard_lines = "".join("h " + " ".join(map(str, c)) + " 0\n" for c in hard)
    if top is None:  # without a top in the header every weighted line is soft
        texts = {"h": hard_lines + soft_lines, "p": f"p wcnf {n} {len(hard) + len(soft)}\n" + hard_lines + soft_lines}
    else:
        texts = {"p": f"p wcnf {n} {len(given_hard) + len(soft)} {top}\n" +
                      "".join("h " + " ".join(map(str, c)) + " 0\n" for c in given_hard) + soft_lines}
    # the own reader takes whole-number weights only and refuses the other forms itself
    readers = readers or (("true", "false") if all(w.isdigit() for _, w in soft) else ("true",))
    for form, text in texts.items():
        path = tmp_path / f"{form}.wcnf"
        path.write_text(text)
        roads += [(f"{form} form, universal {u}", dict(path=path, **{"msat.univ_wcnf_parser_use": u})) for u in readers]
    if all(w.isdigit() for _, w in soft + [(None, top or "0")]):
        s = kve.wcnf_storage()
        for c in given_hard:
            s.add_hard_clause(c)
        for c, w in soft:
            s.add_soft_clause(c, int(w))
        s.set_variable_count(n)
        s.set_clause_count(len(given_hard) + len(soft))
        if top is not None:
            s.set_weight_limit(int(top))
        merged = kve.wcnf_storage()
        merged.merge(s)
        if top is not None:
            merged.set_weight_limit(int(top))
        roads += [("storage of Python integers", dict(storage=s)), ("storage merged from it", dict(storage=merged))]
        # its file keeps the weights as they were given, and what the top makes hard is hard in it
        assert s.save_to_file(str(tmp_path / "saved"), kve.input_sat_format.wcnf, None)
        assert read_wcnf(tmp_path / "saved.wcnf")[1:] == (hard, [(c, int(w)) for c, w in soft_kept])
        roads += [(f"saved file, universal {u}", dict(path=tmp_path / "saved.wcnf", **{"msat.univ_wcnf_parser_use": u}))
                  for u in readers]
    for r, (road, args) in enumerate(roads):
        for algorithm in ("0", "1", "2", "5", "6"):
            status, optimum, values, log = run_msat(tmp_path / f"road{r}-{algorithm}", **args,
                                                    **{"msat.msat_algorithm_type": algorithm})
            if too_large:
                k, w = too_large[0]
                assert status == 101, (road, algorithm, optimum, values)
                assert f"Soft clause {k} has weight {w}, above 2^53: weights that large are not exact." in log, road
            elif best is None:
                assert status == 20, (road, algorithm, optimum)
            else:
                assert (status, optimum) == (30, best), (road, algorithm)
                assert model_cost(n, hard, exact, values) == best, (road, algorithm)


# Soft weights summing to the edge of 64 bits: 1023 units -1 of 2^53 and one unit -2 of 2^53 - 1 + d
# beside the hard clause (1 2), optimum 2^53 - 1 + d (x1 false, x2 true). MSAT takes sums up to
# 2^63 - 1; its preprocessor, where 2^63 - 1 is the weight a hard clause reports, sums below it.
SUMS_AT_2P63 = [
    # (id, d, preprocess, expected status, refusal)
    ("2^63-1 without the preprocessor", 0, "false", 30, None),
    ("2^63-1 with the preprocessor", 0, "true", 101,
     "[mxpr] Invalid input: the soft weights of objective 1 sum to 2^63 - 1 or more"),
    ("2^63 without the preprocessor", 1, "false", 101, "[msat] Soft weights sum to 2^63 or more."),
    ("2^63 with the preprocessor", 1, "true", 101, "[msat] Soft weights sum to 2^63 or more."),
]


@pytest.mark.parametrize("d,preprocess,expected,refusal", [r[1:] for r in SUMS_AT_2P63], ids=[r[0] for r in SUMS_AT_2P63])
def test_soft_weight_sums_at_2p63(tmp_path, d, preprocess, expected, refusal):
    hard = [[1, 2]]
    soft = [([-1], 2**53)] * 1023 + [([-2], 2**53 - 1 + d)]
    assert sum(w for _, w in soft) == 2**63 - 1 + d
    best = 2**53 - 1 + d  # breaking the 1023 units instead costs 1023 * 2^53
    path = tmp_path / "sum.wcnf"
    path.write_text("h 1 2 0\n" + "".join(f"{w} {c[0]} 0\n" for c, w in soft))
    s = kve.wcnf_storage()
    s.add_hard_clause(hard[0])
    for c, w in soft:
        s.add_soft_clause(c, w)
    for road, args in (("file", dict(path=path)), ("storage", dict(storage=s))):
        for algorithm in ("0", "1", "2", "5", "6"):
            status, optimum, values, log = run_msat(tmp_path / f"{road}{algorithm}", **args, **{
                "msat.msat_algorithm_type": algorithm, "msat.preprocess_use": preprocess})
            assert status == expected, (road, algorithm, log[-2000:])
            if refusal:
                assert refusal in log, (road, algorithm)
            else:
                assert optimum == best and model_cost(2, hard, soft, values) == best, (road, algorithm)


# After the preprocessor's reconstruction the log compares the bound with the one searched: a search
# in working costs (the fixed cost left out, alike weights counted as clauses of their common unit)
# logged "worsened" for 2 against 0 and for 5 (0.5 solved as 5) against 0, where both were one model.
# The preprocessor's own bound holds only with a model of the instance it hands out: one of an earlier
# form of it broke a hard clause there and bounded CBLIN's linear search below the optimum (1 against
# 3, 6 against 7 on soft clauses alone), which found no model under it and answered 10.
# Oracle: enumeration; at a proven optimum no bound found before can have been better.
TRIANGLE = [[1, 2], [2, 3], [1, 3]]
RECONSTRUCTED_BOUNDS = [
    # (id, variables, hard clauses, soft clauses[, algorithms: MSU3 and PartMSU3 refuse weighted input])
    ("1 each, units", 3, TRIANGLE, [([-1], 1), ([-2], 1), ([-3], 1), ([-1], 1)]),
    ("0.5 each, two literals", 3, TRIANGLE, [([-1, -2], 0.5), ([-2, -3], 0.5), ([-1, -3], 0.5), ([-1], 0.5)]),
    ("preprocessor's model of an earlier instance", 4, [[-1, -4], [2, 3, 4]],
     [([4], 1), ([2], 1), ([4], 1), ([-3], 1), ([-2, -3, 4], 1), ([1, -2, -4], 1), ([3, -4], 1), ([-1, 3, 4], 1), ([1], 1)]),
    ("preprocessor's model of an earlier instance, soft clauses alone", 39, [],
     [([17, -39], 2), ([-29], 2), ([21], 1), ([-1, -39], 1), ([1], 1), ([39], 2), ([1, -17], 2), ([2], 4), ([17], 1),
      ([-21], 2), ([-20, 29], 2), ([-2, 21], 1), ([20], 4), ([-17, -21], 2), ([21], 2)], "01256"),
]


def brute_force_used(n, hard, soft):
    """brute_force over the variables the clauses use (the others are free and cost nothing)."""
    used = sorted({abs(l) for c in hard + [c for c, _ in soft] for l in c})
    to = {v: k + 1 for k, v in enumerate(used)}
    rename = lambda c: [to[abs(l)] * (1 if l > 0 else -1) for l in c]
    return brute_force(len(used), [rename(c) for c in hard], [(rename(c), w) for c, w in soft])


@pytest.mark.parametrize("n,hard,soft,algorithms", [(r[1:] + ("0123456",))[:4] for r in RECONSTRUCTED_BOUNDS],
                         ids=[r[0] for r in RECONSTRUCTED_BOUNDS])
def test_reconstruction_logs_no_worse_bound_at_an_optimum(tmp_path, n, hard, soft, algorithms):
    exact = [(c, Fraction(repr(w))) for c, w in soft]
    best = brute_force_used(n, hard, exact)
    for algorithm in algorithms:
        status, optimum, values, log = run_msat(tmp_path / algorithm, storage=wcnf_storage_of(n, hard, soft), **{
            "msat.msat_algorithm_type": algorithm, "msat.preprocess_use": "true"})
        assert status == 30 and Fraction(repr(optimum)) == best == model_cost(n, hard, exact, values), algorithm
        assert "worsened after final reconstruct" not in log, (algorithm, re.findall(r".*new UB.*", log))
        # the bounds found on the way are models' costs in the input's terms, fixed costs included (read
        # without them, 0 where the optimum is 2)
        assert all(Fraction(b) >= best for b in re.findall(r"\] bound = (\S+)", log)), algorithm


def test_shared_files(tmp_path):
    # Each model is re-costed against the file it answers; the optima come from the answer table.
    answers = known_answers()
    name = "maxsat/wp-uf50-01-minw.new.wcnf"
    wcnf = read_wcnf(os.path.join(DATA, name))
    status, optimum, values, _ = run_msat(tmp_path / "a", path=os.path.join(DATA, name))
    assert (status, optimum) == (30, int(answers[name]))
    assert model_cost(*wcnf, values) == optimum
    # the preprocessor settles this one: its optimum, mapped back, is the answer
    status, optimum, values, log = run_msat(tmp_path / "p", path=os.path.join(DATA, name),
                                            **{"msat.preprocess_use": "true"})
    assert (status, optimum) == (30, int(answers[name])) and "{ERROR}" not in log
    assert model_cost(*wcnf, values) == optimum
    name = "opb/p0033.opb"
    status, optimum, values, _ = run_msat(tmp_path / "b", path=os.path.join(DATA, name),
                                          **{"msat.wbo_formula_type": "1"})
    assert (status, optimum) == (30, int(answers[name]))
    assert opb_cost(*read_opb(os.path.join(DATA, name)), values) == optimum
    assert answers["opb/php-7-6.opb"] == "UNSAT"
    status, _, values, _ = run_msat(tmp_path / "c", path=os.path.join(DATA, "opb", "php-7-6.opb"),
                                    **{"msat.wbo_formula_type": "1"})
    assert status == 20 and values == []


def pigeonhole_storage(holes, hole_for_each_pigeon_hard=False):
    """php(holes + 1, holes), variable p * holes + h + 1 for pigeon p in hole h: "no two pigeons in a hole"
    hard; "the pigeon has a hole" soft of weight 1, or hard beside soft units (-x) of weight 1."""
    x = lambda p, h: p * holes + h + 1
    s = kve.wcnf_storage()
    for h in range(holes):
        for p in range(holes + 1):
            for q in range(p + 1, holes + 1):
                s.add_hard_clause([-x(p, h), -x(q, h)])
    for p in range(holes + 1):
        if hole_for_each_pigeon_hard:
            s.add_hard_clause([x(p, h) for h in range(holes)])
        else:
            s.add_soft_clause([x(p, h) for h in range(holes)], 1.0)
    if hole_for_each_pigeon_hard:
        for v in range(1, (holes + 1) * holes + 1):
            s.add_soft_clause([-v], 1.0)
    return s


# Log readers find CBLIN's lines by function and place: with log_func_name each of them carries
# the place fixed for it, whatever line of the source writes it, at its own level.
CBLIN_LOG_RUNS = {
    "wp50": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf50-01-minw.new.wcnf")),
    "wp50 core-guided": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf50-01-minw.new.wcnf"),
                                     **{"msat.core_g_linear_strategy": "1"}),
    "wp50 preprocessed": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf50-01-minw.new.wcnf"),
                                      **{"msat.preprocess_use": "true"}),
    "php-7-6 opb": lambda: dict(path=os.path.join(DATA, "opb", "php-7-6.opb"), **{"msat.wbo_formula_type": "1"}),
    # the linear phase's refutation of php(12, 11) outlasts the limit
    "php 11 holes, 1 s": lambda: dict(storage=pigeonhole_storage(11), **{"msat.global_time_limit": "1"}),
    "wp50 strategy 3": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf50-01-minw.new.wcnf"),
                                    **{"msat.core_g_linear_strategy": "3"}),
    "wp50 core-guided, relaxed levels": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf50-01-minw.new.wcnf"),
                                                     **{"msat.core_g_linear_strategy": "1",
                                                        "msat.core_g_relax_stratific": "true"}),
    # the first bound step restarts the global timer, and the unit's 86400 s exceed its 18005 s: it stops
    "wp100 core-guided, timer reset": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf100-01-minw.new.wcnf"),
                                                   **{"msat.core_g_linear_strategy": "1",
                                                      "msat.reset_timer_init_search": "true",
                                                      "msat.iter_exp_time_factor": "1"}),
    # e^25 times the second step's duration is above the unit's 86400 s once that step took 1.2 microseconds
    "wp100 factor 25": lambda: dict(path=os.path.join(DATA, "maxsat", "wp-uf100-01-minw.new.wcnf"),
                                    **{"msat.iter_exp_time_factor": "25", "msat.global_time_limit": "864000"}),
    # the first core of php(9, 8) outlasts a phase of 1 ms
    "pm-php-9-8 core-guided, 1 ms phase": lambda: dict(path=os.path.join(DATA, "maxsat", "pm-php-9-8.new.wcnf"),
                                                       **{"msat.core_g_linear_strategy": "1",
                                                          "msat.core_g_phase_limit": "0.001"}),
    # the weight search has no phase budget: the unit's time-out is its own answer
    "php 11 holes, 1 s, weight search": lambda: dict(storage=pigeonhole_storage(11),
                                                     **{"msat.global_time_limit": "1",
                                                        "msat.core_g_linear_strategy": "0"}),
    # no hard clause: 100,000 weighted soft units on 100,000 variables, opposed on some; the first
    # bound's minimisation (a unit call for each broken unit) outlasts the limit, a time-out that was
    # logged "Result = ERROR (101)"
    "soft units alone, 1 s": lambda: dict(storage=soft_units_storage(100000), **{"msat.global_time_limit": "1"}),
}


def soft_units_storage(n):
    rng = random.Random(2)
    s = kve.wcnf_storage()
    for _ in range(n):
        s.add_soft_clause([rng.choice([1, -1]) * rng.randint(1, n)], float(rng.randint(1, 20)))
    return s
CBLIN_LOG_LINES = [
    # (run, level, function, place, start of the text)
    ("wp50", "INFOR", "init", 113,
     "Global time lim : 300.083 (min) = 18005.0 (sec);   <glcs> search time limit = 3600.0 (sec);   <cdst> search"),
    ("wp50", "NOTIC", "init", 117, "     CBLIN init : search strategy = 2"),
    ("wp50", "NOTIC", "init", 118, "CBLIN accelerat : prefatory = false"),
    ("wp50", "NOTIC", "setup_timers", 440,
     "Timers: weight disjoint cores time limit = 2.0 (sec); global time limit = 18005.0 (sec); [cdst] search time "
     "limit = 86400.0 (sec); exp time factor = 0.0"),
    ("wp50", "NOTIC", "search", 1469, "CBLIN solver unit = 1 [cdst]"),
    ("wp50", "NOTIC", "search", 1494, "----- ------------------------------ [SECTION = unsat search]"),
    ("wp50", "INFOR", "unsatSearch", 192, "[cdst] UNSAT search time limit = "),
    ("wp50", "INFOR", "unsatSearch", 199, "SAT solver [cdst] was created for UNSAT search. {vars=50; "),
    ("wp50", "INFOR", "unsatSearch", 203, "UNSAT search: soft satisfied result = true"),
    ("wp50", "NOTIC", "unsatSearch", 222, "Unsat search (solver = cdst) finished: result = SAT (10)"),
    ("wp50", "NOTIC", "big_search", 1587, "----- ------------------------------ [SECTION = Only linear search]<2>"),
    ("wp50", "NOTIC", "big_search", 1588, "Solver unit = 1 [cdst]"),
    ("wp50", "INFOR", "linearSearch", 741, "Starting linear search with: {UB = 109, LB = 0, (UB-LB) = 109}"),
    ("wp50", "WARNG", "minimize_linear_solution", 1279, "Minimize linear solution: soft skip vars(50) != "),
    ("wp50", "INFOR", "linearSearch", 890,
     "Linear search result (after UNSAT and maximum weight=1) (optimum found): UB = LB = 109"),
    ("wp50", "NOTIC", "big_search", 1605, "~~~~~ CBLIN - <2> {Only linear search} finished:   Result = OPTIMUM (30)"),
    ("wp50 core-guided", "INFOR", "linearSearch", 741, "Starting linear search with: {UB = 109, "),
    ("wp50 preprocessed", "INFOR", "search", 1510, "Solved (optimum found) by preprocessing (solver = cdst)"),
    ("php-7-6 opb", "WARNG", "search", 1502,
     "No solutions for instance: hard clauses solving = <UNSAT> (solver = cdst)"),
    ("php 11 holes, 1 s", "INFOR", "linearSearch", 800,
     "Linear search returned <timeout>: optimum not found, but after <unsatSearch() = SAT>. <SAT>(10) will be"),
    ("wp50 strategy 3", "WARNG", "init", 79,
     "Invalid CB search strategy = 3. Strategy will be set to <1> (Core guided linear search)"),
    ("wp50 core-guided, relaxed levels", "INFOR", "coreGuidedLinearSearch", 659,
     "Linear search result after (weight = 1): OPTIMUM   | Core guided linear search <6>"),
    ("wp100 core-guided, timer reset", "INFOR", "update_time_limit", 1914,
     "Restart global timer after initial search phase has completed. (Search bound step = 1)"),
    ("wp100 core-guided, timer reset", "INFOR", "update_time_limit", 1957,
     "Global timer has been stopped. <cdst> New search time limit (86400.000 sec) + last searching duration ("),
    ("wp100 factor 25", "NOTIC", "update_time_limit", 1946, "<cdst> new search time limit = "),
    ("pm-php-9-8 core-guided, 1 ms phase", "INFOR", "weightDisjointCores", 303,
     "Weight disjoint cores: SAT solver [cdst] search result: <UNKNOWN>(0) = Soft finish."),
    ("php 11 holes, 1 s, weight search", "WARNG", "weightDisjointCores", 307,
     "Weight disjoint cores: Abnormal SAT solver [cdst] search result: <TIMEOUT>(102)"),
    ("soft units alone, 1 s", "INFOR", "linearSearch", 800,
     "Linear search returned <timeout>: optimum not found, but after <unsatSearch() = SAT>. <SAT>(10) will be"),
    ("soft units alone, 1 s", "NOTIC", "big_search", 1605,
     "~~~~~ CBLIN - <2> {Only linear search} finished:   Result = SAT (10)"),
]


def test_cblin_log_lines_carry_their_places(tmp_path):
    import re
    logs, missing = {}, []
    for run, level, function, place, text in CBLIN_LOG_LINES:
        if run not in logs:
            logs[run] = run_msat(tmp_path / str(len(logs)), log_func_name="true",
                                 **CBLIN_LOG_RUNS[run]())[3].splitlines()
        line = re.compile(r"\{%s\} *%s\(%d\)\|\[msat\] %s" % (level, function, place, re.escape(text)))
        if not any(line.search(l) for l in logs[run]):
            missing.append((run, f"{{{level}}}{function}({place})|[msat] {text}",
                            [l.split("}", 1)[-1].strip() for l in logs[run] if text[:20] in l]))
    assert not missing, "\n".join(map(str, missing))


# With msat.iter_exp_time_factor above 0 the first bound step stops the global timer (the unit's own
# limit is above the run's). A model that step finds with every soft clause satisfied still proves
# itself optimal: UB = LB, answered 30, where CBLIN ended at the stopped timer with 10.
@pytest.mark.parametrize("strategy", ["1", "2"])
def test_a_bound_step_that_stops_the_timer_and_closes_the_gap_is_an_optimum(tmp_path, strategy):
    n, hard = 6, [[1, 3, -5], [-5, -6, 4], [-6, 1]]
    soft = [([-6, 6], 2**40), ([4], 5), ([-4, -4, 3], 5)]
    assert brute_force(n, hard, soft) == 0
    status, optimum, values, _ = run_msat(tmp_path, storage=wcnf_storage_of(n, hard, soft),
                                          **{"msat.core_g_linear_strategy": strategy,
                                             "msat.iter_exp_time_factor": "1", "msat.global_time_limit": "60"})
    assert (status, optimum, model_cost(n, hard, soft, values)) == (30, 0, 0)



# A bound step that stops the global timer ends the strategy on a CDST unit only: a GLCS unit does not
# look at a stopped timer and searches on to the optimum (ended at the stop, the run answered 10 at 7).
# With the timer stopped every GLCS call is still cut to what is left of the run's limit.
def test_a_stopped_timer_leaves_the_glcs_unit_searching(tmp_path):
    n, hard = 2, [[1, -2]]
    soft = [([1], 2), ([-1], 5), ([-1], 2), ([2], 9)]
    assert brute_force(n, hard, soft) == 7
    status, optimum, values, log = run_msat(tmp_path, storage=wcnf_storage_of(n, hard, soft),
                                            **{"msat.use_c_solver": "false", "msat.iter_exp_time_factor": "1",
                                               "msat.global_time_limit": "60"})
    assert "Global timer has been stopped. <glcs>" in log
    assert (status, optimum, model_cost(n, hard, soft, values)) == (30, 7, 7)


# A strategy stopped by the limit after a model was found answers 10 with that model: the weight search
# on php(12, 11) ends its unit's time-out with 102, which as the answer would print no values at all.
def test_a_strategy_stopped_after_a_model_answers_it(tmp_path):
    holes = 11
    x = lambda p, h: p * holes + h + 1
    hard = [[-x(p, h), -x(q, h)] for h in range(holes) for p, q in itertools.combinations(range(holes + 1), 2)]
    soft = [([x(p, h) for h in range(holes)], 1) for p in range(holes + 1)]
    status, optimum, values, log = run_msat(tmp_path, storage=pigeonhole_storage(holes),
                                            **{"msat.global_time_limit": "1", "msat.core_g_linear_strategy": "0"})
    assert "Result = TIMEOUT (102)" in log
    # at least one pigeon goes without a hole
    assert status == 10 and optimum >= 1 and model_cost(holes * (holes + 1), hard, soft, values) == optimum

# MSAT's own reader counts a line at each LF only: a CRLF file's lines are named as an editor shows them
# (counting the CR too would name line 5 for line 3).
@pytest.mark.parametrize("end", ["\n", "\r\n"], ids=["LF", "CRLF"])
@pytest.mark.parametrize("text, status, line", [
    ("p wcnf 2 2{e}1 1 0{e}x 2 0{e}", 101, "Parse error (weight): {1..9} Unexpected char: x. Line: 3;"),
    ("p wcnf 2 1{e}1 1 0{e}0 2 0{e}", 30, "Warning when reading value of weight (0) <= 0. Line: 3;"),
], ids=["error", "warning"])
def test_the_own_wcnf_reader_names_the_line_an_editor_shows(tmp_path, end, text, status, line):
    path = tmp_path / "f.wcnf"
    path.write_bytes(text.format(e=end).encode())
    got, _, _, log = run_msat(tmp_path / "r", path=path, **{"msat.univ_wcnf_parser_use": "false"})
    assert got == status and line in log, log


# A header that declares far more variables than its clauses use is cut to the used ones with a warning:
# tables sized for the declared two billion would take gigabytes for a one-variable formula.
@pytest.mark.parametrize("universal", ["true", "false"])
@pytest.mark.parametrize("text, optimum", [("p cnf 2000000000 1\n1 0\n", 0),
                                           ("p wcnf 2000000000 2 10\n10 1 0\n3 -1 0\n", 3)], ids=["cnf", "wcnf"])
def test_a_declared_variable_count_far_above_the_used_ones_is_cut(tmp_path, universal, text, optimum):
    path = tmp_path / "f.wcnf"
    path.write_text(text)
    started = time.monotonic()
    status, got, values, log = run_msat(tmp_path / "r", path=path, **{"msat.univ_wcnf_parser_use": universal})
    assert (status, got, len(values)) == (30, optimum, 1)
    assert "Declared variable count 2000000000 is far above the largest variable used (1): 1 taken." in log
    assert time.monotonic() - started < 20


def test_bad_input_gives_error(tmp_path):
    bad = tmp_path / "bad.wcnf"
    bad.write_text("p wcnf 2 1 10\n5 1 x 0\n")
    for own in ("true", "false"):
        status, _, values, log = run_msat(tmp_path / own, path=bad, **{"msat.univ_wcnf_parser_use": own})
        assert status == 101 and values == []
        assert "rror" in log
    opb = tmp_path / "bad.opb"
    opb.write_text("min: +1 x1 x2 ;\n")
    status, _, _, _ = run_msat(tmp_path / "o", path=opb, **{"msat.wbo_formula_type": "1"})
    assert status == 101
    status, _, _, _ = run_msat(tmp_path / "m", path=tmp_path / "missing.wcnf")
    assert status == 101
    # the OPB reader: a missing file and a bad line fail the run and say which
    status, _, values, log = run_msat(tmp_path / "mo", path=tmp_path / "missing.opb", **{"msat.wbo_formula_type": "1"})
    assert status == 101 and values == [] and f"<{tmp_path / 'missing.opb'}>" in log
    opb.write_text("min: +1 x1 ;\n+1 x1 +1 x2 >= 1 ;\n+1 x1 > 1 ;\n")
    status, _, values, log = run_msat(tmp_path / "ol", path=opb, **{"msat.wbo_formula_type": "1"})
    assert status == 101 and values == [] and "Parse Error in line = 3" in log
    s = kve.wcnf_storage()
    s.add_soft_clause([1], float(2**53 + 2))
    s.set_variable_count(1)
    s.set_clause_count(1)
    status, _, _, _ = run_msat(tmp_path / "w", storage=s)
    assert status == 101
    status, _, _, log = run_msat(tmp_path / "t", path=os.path.join(DATA, "maxsat", "uw-uuf50-01.new.wcnf"),
                                 **{"msat.msat_algorithm_type": "7"})
    assert status != 30 and "Invalid algorithm type (7)" in log


# A storage whose variable count is above the largest variable its clauses use writes that count in
# its header ("p wcnf 7 6" over variables 1 to 4): both readers read the file back, the unused
# variables are free and the witness lists all 7. MSAT's own reader refused it (101).
@pytest.mark.parametrize("universal", ["false", "true"])
def test_saved_storage_with_unused_variables_reads_back(tmp_path, universal):
    hard = [[1, -4], [-1, 2]]
    soft = [([4], 3), ([-2], 1), ([2, 4], 2), ([-1], 1)]
    s = kve.wcnf_storage()
    for c in hard:
        s.add_hard_clause(c)
    for c, w in soft:
        s.add_soft_clause(c, float(w))
    s.set_variable_count(7)
    s.set_clause_count(len(hard) + len(soft))
    base = str(tmp_path / "unused")
    assert s.save_to_file(base, kve.input_sat_format.wcnf, None)
    n, hard_read, soft_read = read_wcnf(base + ".wcnf")
    assert (n, hard_read, soft_read) == (7, hard, soft)
    status, optimum, values, log = run_msat(tmp_path / "r", path=base + ".wcnf",
                                            **{"msat.univ_wcnf_parser_use": universal})
    best = brute_force(7, hard, soft)
    assert status == 30, log[-3000:]
    assert optimum == best
    assert model_cost(7, hard, soft, values) == best


def test_result_files(tmp_path, monkeypatch):
    # the result file and the file of falsified soft clauses go where their names say; the latter
    # lists the input's soft clauses (not the relaxed units the search works on) over its variables
    monkeypatch.chdir(tmp_path)
    (tmp_path / "msat_result.w").write_text("stale")
    path = tmp_path / "i.wcnf"
    path.write_text("p wcnf 3 3 10\n10 -1 0\n10 -2 0\n3 1 2 0\n")
    status, optimum, _, _ = run_msat(tmp_path, path=path, **{
        "msat.witness_in_result_file": "true", "msat.print_soft": "true",
        "msat.print_unsat_soft_file": "out/unsat.cnf"})
    assert (status, optimum) == (30, 3)
    assert (tmp_path / "msat_result.w").read_text().split() == ["s", "OPTIMUM_FOUND", "v", "000"]
    unsat = (tmp_path / "out" / "unsat.cnf").read_text().split("\n")
    assert unsat[0] == "p cnf 3 1" and unsat[1].split() == ["3", "1", "2", "0"]


# formulas that the reader refuses as empty are in test_input_errors.py's table of empty inputs
# (MSU3 and PartMSU3 may refuse a weighted one)
@pytest.mark.parametrize("text,expected,weighted", [("p wcnf 1 1 5\n3 0\n", (30, 3), True),
                                                    ("p wcnf 1 1 5\n1 0\n", (30, 1), False)])
def test_formulas_without_literals(tmp_path, text, expected, weighted):
    path = tmp_path / "e.wcnf"
    path.write_text(text)
    for algorithm in "0123456":
        for preprocess in ("false", "true"):
            status, optimum, _, log = run_msat(tmp_path / f"r{algorithm}{preprocess}", path=path, **{
                "msat.msat_algorithm_type": algorithm, "msat.preprocess_use": preprocess})
            if weighted and algorithm in "34" and status == 101 and "does not support weighted" in log:
                continue
            assert status == expected[0], (algorithm, preprocess, log[-2000:])
            if expected[1] is not None:
                assert optimum == expected[1]


# Storages filled from Python carry no header counts: each instance is answered as the same clauses
# in a file are, by every algorithm (a file refuses a weight of 0, a storage drops the clause), and
# one without any clause is refused on both roads.
WITHOUT_POSITIVE_SOFT = [
    ([[1, 2], [-1]], []),  # hard clauses only: optimum 0 at -1, 2
    ([[1, 2], [-1], [-2]], []),  # unsatisfiable
    ([[1, 2], [-1]], [([-2], 0), ([1], 0)]),  # soft clauses of weight 0 cost nothing
    ([], [([-1], 0)]),
    ([], []),  # no clause at all: the empty formula
]


@pytest.mark.parametrize("case", range(len(WITHOUT_POSITIVE_SOFT)))
def test_storage_without_positive_soft_clauses_answers_as_its_file(tmp_path, case):
    hard, soft = WITHOUT_POSITIVE_SOFT[case]
    n = max([abs(l) for c in hard + [c for c, _ in soft] for l in c], default=0)
    best = brute_force(n, hard, soft)
    path = tmp_path / "i.wcnf"
    path.write_text(wcnf_text(n, hard, soft, old=True))  # the header declares n, which a file without clauses needs
    for algorithm in "0123456":
        s = kve.wcnf_storage()
        for c in hard:
            s.add_hard_clause(c)
        for c, w in soft:
            s.add_soft_clause(c, float(w))
        # the storage's variables are those its clauses use; a clause of weight 0 is dropped
        for road, size, run in (
                ("file", n, run_msat(tmp_path / f"f{algorithm}", path=path, **{"msat.msat_algorithm_type": algorithm})),
                ("storage", max([abs(l) for c in hard for l in c], default=0),
                 run_msat(tmp_path / f"s{algorithm}", storage=s, **{"msat.msat_algorithm_type": algorithm}))):
            status, optimum, values, log = run
            if road == "file" and any(w == 0 for _, w in soft):
                # a weight of 0 in a file is no weight: the line is skipped, and the header's count refuses the file
                assert status == 101 and "Parsing WCNF warning: weight(0.000000) is incorrect!" in log, (algorithm, log[-2000:])
                continue
            if not hard and not any(w for _, w in soft):
                # nothing left to solve: the reader refuses the file and the front end the storage
                refusal = "Parsing WCNF storage failed. File: <" if road == "file" else "{ERROR} |[msat] CNF storage is empty."
                assert status == 101 and refusal in log, (road, algorithm, log[-2000:])
                continue
            assert status == (20 if best is None else 30), (road, algorithm, [l for l in log.splitlines() if "ERR" in l])
            if best is not None:
                assert optimum == 0 and model_cost(size, hard, [], values) == 0, (road, algorithm)


# Small formulas on both kinds of SAT units, by every algorithm. A solver that logs one of its
# error lines and goes on keeps its answer: CBLIN on GLCS units looks for the model of a unit it
# has just rebuilt and not yet asked, logs that the model is empty, and still has the optimum.
SMALL_ON_BOTH_UNITS = [
    (3, [], [([-2, 3], 1)]),
    (1, [], [([1], 1)]),
    (1, [], [([1], 1), ([-1], 1)]),
    (3, [[-2, 3]], [([-1, -2, -3], 1), ([3, -1, 2], 1), ([1], 1), ([-1], 1), ([-2, 3], 1)]),
    (3, [[1]], [([-2, 3], 1)]),
]


@pytest.mark.parametrize("case", range(len(SMALL_ON_BOTH_UNITS)))
def test_small_formulas_on_both_units(tmp_path, case):
    n, hard, soft = SMALL_ON_BOTH_UNITS[case]
    best = brute_force(n, hard, soft)
    for algorithm in "0123456":
        for c_solver in ("true", "false"):
            s = kve.wcnf_storage()
            for c in hard:
                s.add_hard_clause(c)
            for c, w in soft:
                s.add_soft_clause(c, float(w))
            status, optimum, values, log = run_msat(tmp_path / f"{algorithm}{c_solver}", storage=s, **{
                "msat.msat_algorithm_type": algorithm, "msat.use_c_solver": c_solver})
            assert (status, optimum) == (30, best), (algorithm, c_solver, [l for l in log.splitlines() if "ERR" in l])
            assert model_cost(n, hard, soft, values) == best, (algorithm, c_solver)


def test_cdst_units_switch_internal_checks_off(tmp_path):
    # MSAT's CDST units check nothing internally, and say so through the manager's option
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "msat.algorithm_enable": "true", "cdst.check_internal": "true"})
    s = kve.wcnf_storage()
    s.add_hard_clause([1, 2])
    s.add_soft_clause([-1], 1.0)
    s.add_soft_clause([-2], 1.0)
    m.set_input_cnf_storage(s)
    assert m.run() == 30
    cfg = tmp_path / "c.cfg"
    assert m.save_config_file(str(cfg), False)
    m.stop()
    assert "cdst.check_internal = false" in cfg.read_text().splitlines()


def test_file_units_empty_clauses_and_decision_problems(tmp_path):
    # fractional weights answer in the file's units; an empty soft clause is always paid
    path = tmp_path / "f.wcnf"
    path.write_text("h 1 2 0\n1.5 -1 0\n2 -2 0\n0.25 0\n")
    status, optimum, values, log = run_msat(tmp_path / "f", path=path)
    assert (status, optimum) == (30, 1.75) and model_cost(2, [[1, 2]], [([-1], 1.5), ([-2], 2), ([], 0.25)], values) == 1.75
    # so are the bounds found on the way (solved scaled, a bound in the solver's units read 175)
    bounds = [Fraction(b) for b in re.findall(r"\] bound = (\S+)", log)]
    assert bounds and bounds[-1] == Fraction(7, 4) and min(bounds) == Fraction(7, 4), bounds
    # The universal reader hands the weights over as written: scaled by the storage's rule, 1.5 and 2.5
    # next to 10^7 would both be raised to 1 and the choice between them lost.
    path.write_text("p wcnf 2 3\n1.5 1 0\n2.5 -1 0\n10000000 2 0\n")
    softs = [([1], 1.5), ([-1], 2.5), ([2], 10000000)]
    status, optimum, values, _ = run_msat(tmp_path / "u", path=path, **{"msat.univ_wcnf_parser_use": "true"})
    assert (status, optimum) == (30, 1.5) and model_cost(2, [], softs, values) == 1.5
    s = kve.wcnf_storage()
    s.add_hard_clause([1])
    s.add_soft_clause([], 5.0)
    s.add_soft_clause([-1], 3.0)
    s.set_variable_count(1)
    s.set_clause_count(3)
    assert run_msat(tmp_path / "s", storage=s)[:2] == (30, 8)
    # Refused: taken as given, [1] at -4 with [-1] at 1 (over one variable) answered an optimum of 0 for
    # x1 false, whose clauses cost -4; a NaN weight got an optimum too; a 0 among the literals, [1, 0]
    # at 1 with [-1] at 2, answered 2 for x1 true, where x1 false costs at most 1 whatever the 0 means.
    for add in ("add_soft_clause", "insert_soft_clause"):
        call = (lambda lits, w: s.add_soft_clause(lits, w)) if add == "add_soft_clause" else \
            (lambda lits, w: s.insert_soft_clause(kve.soft_clause(lits, w)))
        for lits, bad in (([1], -4.0), ([1], float("nan")), ([1, 0], 1.0)):
            with pytest.raises(ValueError, match=add):
                call(lits, bad)
    assert s.get_soft_clause_count() == 2
    # An OPB file without an objective asks for a point only: every point that meets the rows is
    # optimal, at cost 0. LinearSU (2) and OLL (5) answer 10 for it, the others 30; 20 when no point
    # does (by enumeration).
    for k, text in enumerate(["* decision\n+1 x1 +1 x2 >= 1 ;\n",
                              "+5 x1 -1 x2 +2 x3 +1 x4 <= -1 ;\n-1 x2 +3 x1 -1 x4 <= 0 ;\n",
                              "+1 x1 +1 x2 >= 2 ;\n-1 x1 -1 x2 >= -1 ;\n"]):
        opb = tmp_path / f"d{k}.opb"
        opb.write_text(text)
        n, objective, rows = read_opb(opb)
        points = [p for p in itertools.product([1, -1], repeat=n)
                  if opb_cost(n, objective, rows, [s * (v + 1) for v, s in enumerate(p)]) is not None]
        for algorithm, preprocess in itertools.product("0123456", ("false", "true")):
            status, optimum, values, _ = run_msat(tmp_path / f"d{k}{algorithm}{preprocess}", path=opb,
                                                  **{"msat.wbo_formula_type": "1", "msat.msat_algorithm_type": algorithm,
                                                     "msat.preprocess_use": preprocess})
            expected = 20 if not points else 10 if algorithm in "25" else 30
            assert status == expected, (k, algorithm, preprocess)
            if points:
                assert optimum == 0 and opb_cost(n, objective, rows, values) == 0, (k, algorithm, preprocess)


def test_opb_witness_numbers_names_by_first_appearance(tmp_path):
    # The witness numbers an OPB file's variables in the order their names first appear (the names
    # of a replaced objective line too), whatever the names say: each model is re-costed by that
    # numbering against its file; the optima are worked out by hand.
    files = [("min: +2 x2 +4 x9 +1 x1 ;\n+1 x2 +1 x9 >= 1 ;\n+1 x9 +1 x1 >= 1 ;\n", 3),  # x2, x1 true
             # x7 first: z is forced by the two last rows, x7 by z; y stays false
             ("+1 x7 -1 z >= 0 ;\nmin: +3 y +1 z -2 x7 ;\n+1 y +1 z >= 1 ;\n+1 z -1 y >= 0 ;\n", -1),
             ("min: +1 b ;\nmin: +1 a +1 c ;\n+1 a +1 c >= 1 ;\n+1 b +1 c >= 1 ;\n", 1)]  # c true
    for k, (text, known) in enumerate(files):
        opb = tmp_path / f"n{k}.opb"
        opb.write_text(text)
        for algorithm in "01256":
            status, optimum, values, _ = run_msat(tmp_path / f"n{k}{algorithm}", path=opb,
                                                  **{"msat.wbo_formula_type": "1", "msat.msat_algorithm_type": algorithm})
            assert (status, optimum) == (30, known), (k, algorithm)
            assert opb_cost(*read_opb(opb), values) == known, (k, algorithm, values)


# The run's limit holds to a tenth of a second on an unsatisfiable hard part (php(11, 10) with every
# variable a soft unit (-x) of weight 1), by MSAT's own clock: the GLCS unit's minimisation of its
# learnt clauses, one propagation each, ran a third of a second past a 1 s limit.
@pytest.mark.parametrize("algorithm", ["2", "4"])
def test_limit_holds_through_the_units_clause_minimisation(tmp_path, algorithm):
    import re
    s = pigeonhole_storage(10, hole_for_each_pigeon_hard=True)
    status, _, _, log = run_msat(tmp_path, storage=s, **{"msat.global_time_limit": "1", "msat.msat_algorithm_type": algorithm})
    total = re.findall(r"Total time += ([\d.]+) \(sec\)", log)
    assert status == 102 and total, log[-2000:]
    assert float(total[-1]) < 1.1, log[-2000:]


# Preprocessing keeps its build time and the run its limit on 200,000 weighted soft 3-clauses
# (40,000 variables, 40,000 hard 3-clauses), by MSAT's own clock: matching their labels looked at
# no clock and took 1.2 s; build time 0.1 s under a limit of 1 s ended the run at 2.1 s, 0.5 s
# under 2 s preprocessed for 2.2 s. What no limit cuts are the loading, a few passes over the
# 440,000 clauses of the labelled form, the techniques' loading of their SAT units and the hand-over:
# about 0.3 s here on a quiet machine, 0.76 s beside a full test suite on 15 cores, allowed 0.9 s.
@pytest.mark.parametrize("limit,build", [("1", "0.1"), ("2", "0.5")])
def test_preprocessing_keeps_its_build_time_and_the_run_its_limit(tmp_path, limit, build):
    import re
    n, rng = 40000, random.Random(6)
    clause = lambda: [v * rng.choice([1, -1]) for v in rng.sample(range(1, n + 1), 3)]
    s = kve.wcnf_storage()
    for _ in range(n):
        s.add_hard_clause(clause())
    for _ in range(5 * n):
        s.add_soft_clause(clause(), float(rng.randint(1, 100)))
    s.set_variable_count(n)
    s.set_clause_count(6 * n)
    status, _, _, log = run_msat(tmp_path, storage=s, **{"msat.global_time_limit": limit, "msat.msat_algorithm_type": "1",
                                                         "msat.preprocess_use": "true", "msat.preprocess_build_time": build})
    prep = re.findall(r"Preprocessing duration = ([\d.]+) \((sec|ms)\)", log)
    total = re.findall(r"Total time += ([\d.]+) \(sec\)", log)
    assert status in (10, 102) and prep and total, log[-2000:]
    assert float(prep[-1][0]) / (1000 if prep[-1][1] == "ms" else 1) < float(build) + 0.9, log[-3000:]
    assert float(total[-1]) < float(limit) + 0.1, log[-3000:]


# The run's limit holds, by the wall clock, while CBLIN builds its bound on CDST units: a weighted
# Max-3-SAT of 200 variables (200 hard, 1,600 soft 3-clauses, weights 1-100) whose bound is a
# weight counter of a million fresh variables; each one's declaration read CDST's whole option
# table again, and the run ended 3.6-5.5 s after a limit of 1 s. The margin is for a loaded machine.
@pytest.mark.parametrize("preprocess", ["false", "true"])
def test_limit_holds_while_the_bound_is_encoded_on_cdst_units(tmp_path, preprocess):
    import time
    n, rng = 200, random.Random(2)
    clause = lambda: [v * rng.choice([1, -1]) for v in rng.sample(range(1, n + 1), 3)]
    soft = [(clause(), rng.randint(1, 100)) for _ in range(8 * n)]
    hard = [clause() for _ in range(n)]
    s = wcnf_storage_of(n, hard, soft)
    start = time.perf_counter()
    status, optimum, values, _ = run_msat(tmp_path, storage=s, **{"msat.global_time_limit": "1",
                                                                  "msat.preprocess_use": preprocess})
    spent = time.perf_counter() - start
    assert status in (10, 30) and model_cost(n, hard, soft, values) == optimum
    assert spent < 1.6, spent


# A soft_clause holds its weight as a double: an integer that double would round (2^53 + 1 to 2^53) is
# refused where it is given, not solved as a weight the caller never wrote; one it holds exactly is kept.
@pytest.mark.parametrize("weight", [2**53 + 1, 2**60 + 1, 2**63 - 1, 2**64 + 1, np.int64(2**53 + 1)],
                         ids=["2^53+1", "2^60+1", "2^63-1", "2^64+1", "numpy 2^53+1"])
def test_a_soft_clause_refuses_an_integer_its_double_rounds(weight):
    with pytest.raises(ValueError, match=f"the weight {weight} is not exact as a double"):
        kve.soft_clause([1], weight)
    c = kve.soft_clause([1], 1.0)
    with pytest.raises(ValueError, match=f"the weight {weight} is not exact as a double"):
        c.weight = weight
    assert c.weight == 1.0
    exact = float(weight)  # the nearest double, itself an integer it holds exactly
    assert kve.soft_clause([1], int(exact)).weight == exact
    c.weight = int(exact)
    assert c.weight == exact
    with pytest.raises(TypeError, match="the weight must be a number, not str"):
        c.weight = "1.5"


# Numbers of other types given to add_soft_clause or soft_clause: a Fraction, a Decimal or a numpy float is the float it
# is, not cut to an integer (1.5 held as 1 answered the optimum 1 with a model costing 1.5).
@pytest.mark.parametrize("weight", [np.float32(1.5), Fraction(3, 2), Decimal("1.5"), np.float64(1.5), np.array(1.5)],
                         ids=["numpy float32", "Fraction", "Decimal", "numpy float64", "numpy 0-d array"])
def test_soft_weights_of_other_number_types_keep_their_value(tmp_path, weight):
    s = kve.wcnf_storage()
    s.add_soft_clause([1], weight)
    s.add_soft_clause([-1], 1.2)
    assert s.get_soft_clause(0).weight == 1.5 and kve.soft_clause([1], weight).weight == 1.5
    status, optimum, values, _ = run_msat(tmp_path, storage=s)
    assert (status, optimum) == (30, 1.2) and values[0] == 1, (status, optimum, values)


# A storage scaled by check_weights_scale keeps the digits of a weight given above 2^53 in the input's
# units: they are judged against the top as it was set, not the scaled top (2^53 + 1 under a top of 1e17
# was made hard: 20 on a formula x1 and not x2 satisfy), nor the scaled top divided back, which is not
# always the top that was set (a weight at the top was refused; one just below it made hard: 20), nor a top
# that a scaling up took past 2^63. Oracle: hard or soft as written and the optimum by hand.
SCALED_TOPS = [
    # (id, hard clauses, soft clauses, top, scale level, status, optimum or the refused weight)
    ("2^53+1 under 1e17", [[1, 2], [-2]], [([1], 10**10), ([-1], 10**10 + 0.5), ([2], 2**53 + 1)], 1e17, None,
     101, 2**53 + 1),
    ("at a top that divides back above it", [[1, 2]], [([1], 10**13), ([-1], 10**13 + 0.5), ([2], 2109862194316708864)],
     2109862194316708864.0, None, 30, 10**13),
    ("just below a top that divides back to it", [[1, 2], [-2]],
     [([1], 10**13), ([-1], 10**13 + 0.5), ([2], 3687635328174245888)], 3687635328174246400.0, None,
     101, 3687635328174245888),
    ("at a top scaled past 2^63", [[1, 2]], [([1], 1.5), ([-1], 2), ([2], 10**17)], 1e17, 19, 30, 1.5),
]


@pytest.mark.parametrize("hard, soft, top, level, status, expected", [r[1:] for r in SCALED_TOPS],
                         ids=[r[0] for r in SCALED_TOPS])
def test_a_scaled_storage_judges_a_written_weight_in_the_inputs_units(tmp_path, hard, soft, top, level, status,
                                                                     expected):
    s = kve.wcnf_storage()
    for c in hard:
        s.add_hard_clause(c)
    for c, w in soft:
        s.add_soft_clause(c, w)
    s.set_weight_limit(top)
    if level is not None:
        s.set_weight_scale_level(level)
    assert s.check_weights_scale()
    got, optimum, values, log = run_msat(tmp_path, storage=s)
    assert got == status, log[-2000:]
    if status == 101:
        assert f"Soft clause 3 has weight {expected}, above 2^53: weights that large are not exact." in log
    else:
        assert optimum == expected and values[:2] == [-1, 2], (optimum, values)


# Fractional weights under a storage's top, hard or soft as written: a weight at or above the top is
# hard, unless the largest weight rounds to 1, which keeps every one soft. check_weights_scale's range
# spans a clause the top makes hard (2^50 beside 0.5 and 2, a top of 8): its scaling raised 0.5 and 2 to
# 1 past the scaled top, 8e-12 at level 4 (8e-10 at level 6), and they turned hard (20, every algorithm);
# so did 1.5 and 2 under a top of 3 at level 1 (the top 0.3). Weights of 1.25 under a top of 1 were
# refused as fractional (101). Whether the largest weight rounds to 1 is judged in the input's units: a
# scaling down to it kept 1e6 and 1.25e6 under a top of 1e6 soft (30 where the input is unsatisfiable, 20),
# a scaling up from it made 1 and 1.25 under a top of 1 hard (20 where the optimum is 1).
# Oracle: enumeration in fractions.
TOPS_OVER_FRACTIONS = [
    # (id, hard clauses, soft clauses, top, scale level or None for no check_weights_scale)
    ("0.5 and 2 beside 2^50 over a top of 8, level 4", [], [([1], 0.5), ([-1], 2.0), ([2], 2**50)], 8, 4),
    ("0.5 and 2 beside 2^50 over a top of 8, level 6", [], [([1], 0.5), ([-1], 2.0), ([2], 2**50)], 8, 6),
    ("1.5 and 2 under a top of 3, level 1", [[10, -3, -8]], [([-7], 1.5), ([7], 2.0), ([-2, -7], 2.0)], 3, 1),
    ("1.25 each over a top of 1", [[10, -3, -8]], [([-7], 1.25), ([7], 1.25), ([-2, -7], 1.25)], 1, None),
    ("1.25 each over a top of 1, scaled", [[10, -3, -8]], [([-7], 1.25), ([7], 1.25), ([-2, -7], 1.25)], 1, 6),
    ("1e6 and 1.25e6 at a top of 1e6, scaled down", [], [([1], 1e6), ([-1], 1.25e6), ([2], 1100000.5)], 10**6, 6),
    ("1 and 1.25 under a top of 1, scaled up", [], [([1], 1.0), ([-1], 1.25)], 1, 2),
]


@pytest.mark.parametrize("hard, soft, top, level", [r[1:] for r in TOPS_OVER_FRACTIONS],
                         ids=[r[0] for r in TOPS_OVER_FRACTIONS])
def test_fractional_weights_under_a_storage_top_are_judged_as_given(tmp_path, hard, soft, top, level):
    largest_rounds_to_1 = Fraction(max(w for _, w in soft)) < Fraction(3, 2)
    exact = [(c, Fraction(w)) for c, w in soft]
    hard_all = hard + [c for c, w in exact if w >= top and not largest_rounds_to_1]
    kept = [(c, w) for c, w in exact if w < top or largest_rounds_to_1]
    n = max(abs(l) for c in hard + [c for c, _ in soft] for l in c)
    best = brute_force(n, hard_all, kept)
    for algorithm in ("0", "1", "2", "5", "6"):
        s = wcnf_storage_of(n, hard, soft)
        s.set_weight_limit(top)
        if level is not None:
            s.set_weight_scale_level(level)
            s.check_weights_scale()
        status, optimum, values, log = run_msat(tmp_path / algorithm, storage=s, **{"msat.msat_algorithm_type": algorithm})
        if best is None:
            assert status == 20, (algorithm, log[-2000:])
        else:
            assert (status, Fraction(optimum)) == (30, best), (algorithm, log[-2000:])
            assert model_cost(n, hard_all, kept, values) == best, algorithm


# A storage scaled down so that its largest weight is 1.4 is still weighted in the input's units: MSU3 and
# PartMSU3 refuse it (they take unit weights only) as they refuse it unscaled. Labelled unweighted by its
# scaled maximum, MSU3 searched it to any limit (102 at 5 s; without a limit it did not end).
@pytest.mark.parametrize("algorithm, status", [("3", 101), ("4", 101), ("0", 30), ("1", 30)])
def test_a_storage_scaled_to_a_largest_weight_near_1_stays_weighted(tmp_path, algorithm, status):
    soft = [([1], 1.4e6), ([-1], 1.1e6), ([2], 1200000.5), ([-2], 1e6)]
    s = wcnf_storage_of(2, [], soft)
    s.set_weight_limit(1.3e6)
    assert s.check_weights_scale()
    # x1 is hard by the top (1.4e6 >= 1.3e6); the rest soft
    best = brute_force(2, [[1]], [(c, Fraction(w)) for c, w in soft[1:]])
    got, optimum, values, log = run_msat(tmp_path, storage=s, **{"msat.msat_algorithm_type": algorithm,
                                                                 "msat.global_time_limit": "5"})
    assert got == status, log[-2000:]
    if status == 30:
        assert Fraction(optimum) == best == 2100000


# Weights whose largest rounds to 1 are unweighted only where they are all alike: 1e-06 beside 1, solved
# as 1 and 10^6, was labelled unweighted by its largest weight, and MSU3 counted up to the optimum's 10^6
# units (10 at the limit; without one it ran 280 s without ending); PartMSU3 answered it, slowly (0.57 s).
# Both refuse weighted input (0.3 each rounds to 0: weighted). Alike weights other than 1 are searched in
# their own unit: clauses of two literals at 0.5 each (solved as 5 each) were refused as weighted where
# units of 0.5 each were answered, and units of 1.000001 each went in as 10^6 clauses each (ten of them
# spent the whole limit: 102). A clause the storage's top makes hard weighs nothing: its weight of 2 beside
# soft weights of 1 was taken for weighted input (101) while the storage's saved file answered 30.
# Oracle: enumeration in fractions.
WEIGHTS_NEAR_1 = [
    # (id, hard clauses, soft clauses, top or None, whether MSU3 and PartMSU3 search them)
    ("1e-06 beside 1", [[2]], [([-2], 1.0), ([-1], 1e-06), ([1, 2], 1e-06)], None, False),
    ("1.25 each", [[1, 2]], [([-1], 1.25), ([-2], 1.25), ([1], 1.25)], None, True),
    ("0.5 each over two literals", [], [([1, 2], 0.5), ([-1, -2], 0.5), ([-1, 2], 0.5), ([1, -2], 0.5)], None, True),
    ("0.3 each over two literals", [], [([1, 2], 0.3), ([-1, -2], 0.3), ([-1, 2], 0.3), ([1, -2], 0.3)], None, False),
    ("1.000001 each on ten units", [[2 * i + 1, 2 * i + 2] for i in range(5)],
     [([-v], 1.000001) for v in range(1, 11)], None, True),
    ("1 twice beside a clause the top makes hard", [[1]], [([1, 2], 2.0), ([-1], 1.0), ([-1], 1.0)], 2, True),
]


@pytest.mark.parametrize("hard, soft, top, searched", [r[1:] for r in WEIGHTS_NEAR_1],
                         ids=[r[0] for r in WEIGHTS_NEAR_1])
def test_unequal_weights_near_1_are_weighted(tmp_path, hard, soft, top, searched):
    n = max(abs(l) for c in hard + [c for c, _ in soft] for l in c)
    exact = [(c, Fraction(repr(w))) for c, w in soft]  # the decimals written, which are solved exactly
    hard_all = hard + [c for c, w in exact if top is not None and w >= top]
    kept = [(c, w) for c, w in exact if top is None or w < top]
    best = brute_force(n, hard_all, kept)
    for algorithm in "0123456":
        s = wcnf_storage_of(n, hard, soft)
        if top is not None:
            s.set_weight_limit(top)
        status, optimum, values, log = run_msat(tmp_path / algorithm, storage=s, **{
            "msat.msat_algorithm_type": algorithm, "msat.global_time_limit": "2"})
        if algorithm in "34" and not searched:
            assert status == 101 and "does not support weighted" in log, (algorithm, status)
        else:
            assert (status, Fraction(repr(optimum))) == (30, best), (algorithm, status, optimum)
            assert model_cost(n, hard_all, kept, values) == best, algorithm


# Soft weights that no power of ten up to msat.weight_scale_level makes whole numbers other than 0 are
# refused: taken for 0 and dropped, 1e-16 under 2e-16 answered 30 at 0 with x1 false, which pays 2e-16.
# The subnormal pair reads from its file as from the storage (the reader refused 5e-320, the storage
# answered as above). A storage's own scaling of weights below 1e-303 by a power of ten past the doubles
# made every weight infinite, and 1e-305 under 2e-305 answered 20: they stay as given for MSAT to refuse.
# Oracle: enumeration in fractions, which no answer of these weights can meet.
TINY_WEIGHTS = [
    ("1e-16 under 2e-16", [([-1], 1e-16), ([1], 2e-16)]),
    ("subnormal 5e-320 under 1e-319", [([-1], 5e-320), ([1], 1e-319)]),
    ("1e-305 under 2e-305", [([-1], 1e-305), ([1], 2e-305)]),
]


# A storage's own scaling at a level set far above MSAT's took 0.5 beside 2 to 5e299 and 2e300, past every
# exact whole weight (at 308 and 309 infinite or past the top): 20 where the optimum is 0.5. Oracle:
# enumeration.
@pytest.mark.parametrize("level", [300, 308, 309])
def test_a_scaling_past_exact_whole_weights_leaves_them_as_given(tmp_path, level):
    soft = [([1], 0.5), ([-1], 2.0)]
    assert brute_force(1, [], [(c, Fraction(w)) for c, w in soft]) == Fraction(1, 2)
    s = wcnf_storage_of(1, [], soft)
    s.set_weight_scale_level(level)
    assert s.check_weights_scale()
    for algorithm in "16":
        status, optimum, values, log = run_msat(tmp_path / algorithm, storage=s, **{"msat.msat_algorithm_type": algorithm})
        assert (status, optimum) == (30, 0.5), (algorithm, status, optimum)


@pytest.mark.parametrize("soft", [r[1] for r in TINY_WEIGHTS], ids=[r[0] for r in TINY_WEIGHTS])
def test_weights_that_scale_to_0_are_refused(tmp_path, soft):
    exact = [(c, Fraction(w)) for c, w in soft]
    best = brute_force(1, [], exact)
    assert best == min(w for _, w in exact)
    path = tmp_path / "tiny.wcnf"
    path.write_text(f"p wcnf 1 {len(soft)}\n" + "".join(f"{w!r} {c[0]} 0\n" for c, w in soft))
    scaled = wcnf_storage_of(1, [], soft)
    assert scaled.check_weights_scale()
    for road, args in (("file", dict(path=path)), ("storage", dict(storage=wcnf_storage_of(1, [], soft))),
                       ("scaled storage", dict(storage=scaled))):
        status, optimum, values, log = run_msat(tmp_path / road, **args)
        assert status == 101 and "cannot be scaled exactly" in log, (road, status, optimum, values)


# Weights each below 2^53 whose common power of ten takes one past it: the refusal names the weight
# as it was given (it named 17592186044416249856, a weight nobody wrote).
@pytest.mark.parametrize("soft, named", [([([1], 17592186044416.25), ([-1], 0.123456)], "17592186044416.25"),
                                         ([([-1], 0.5), ([1], 4503599627370496.0)], "4503599627370496")])
def test_a_scale_past_2p53_names_the_weight_given(tmp_path, soft, named):
    assert all(w < 2**53 for _, w in soft)
    status, optimum, values, log = run_msat(tmp_path, storage=wcnf_storage_of(1, [], soft))
    assert status == 101 and f"Weight {named} cannot be scaled exactly" in log, (status, log[-400:])


# A storage top of 2^53 + 1 is that integer whatever its number type: given as a Fraction or a Decimal it
# was held as the double 2^53, and the soft unit of 2^53 under it turned hard (20 where the optimum is 2^53).
@pytest.mark.parametrize("top", [2**53 + 1, Fraction(2**53 + 1), Decimal(2**53 + 1), Decimal("9007199254740993.0")],
                         ids=["int", "Fraction", "Decimal", "Decimal with a point"])
def test_a_storage_top_above_2p53_keeps_its_value_in_every_number_type(tmp_path, top):
    hard, soft = [[1]], [([-1], 2**53), ([2], 3)]
    s = wcnf_storage_of(2, hard, soft)
    s.set_weight_limit(top)
    status, optimum, values, log = run_msat(tmp_path, storage=s)
    assert (status, optimum) == (30, 2**53), log[-2000:]
    assert model_cost(2, hard, soft, values) == 2**53


# A storage top that is no integer keeps its value too: Fraction(2**54 + 1, 2) was held as its double 2^53
# and the soft unit of 2^53 under it turned hard (20 where the optimum is 2^53); so did 2^52 under a Decimal
# of 2^52 + 0.5, 8 under 8.0000000000000001, and 2^53 under 2^53 + 1/3, whose decimals do not end. A top
# whose double rounds up stays above the weights below it, and so does one of thousands of decimals.
# Oracle: the weight against the top in fractions, enumeration.
NON_INTEGRAL_TOPS = [
    # (id, top, weight of the soft unit -x1 beside the hard unit x1)
    ("Fraction 2^53 + 1/2", Fraction(2**54 + 1, 2), 2**53),
    ("Decimal 2^52 + 0.5", Decimal("4503599627370496.5"), 2**52),
    ("Decimal 8.0000000000000001", Decimal("8.0000000000000001"), 8),
    ("Fraction 2^53 + 1/3", Fraction(3 * 2**53 + 1, 3), 2**53),
    ("Decimal 7.9999999999999999 under 8", Decimal("7.9999999999999999"), 8),
    ("Fraction 2^53 - 1/3 under 2^53", Fraction(3 * 2**53 - 1, 3), 2**53),
    # its 4301 decimals read as one integer raised ValueError (past Python's 4300 digits)
    ("Decimal of 4301 decimals under 8", Decimal("7." + "9" * 4301), 8),
]


@pytest.mark.parametrize("top, weight", [r[1:] for r in NON_INTEGRAL_TOPS], ids=[r[0] for r in NON_INTEGRAL_TOPS])
def test_a_non_integral_storage_top_keeps_its_value(tmp_path, top, weight):
    hard, soft = [[1]], [([-1], weight), ([2], 3)]
    kept = [(c, w) for c, w in soft if Fraction(w) < Fraction(top)]
    hard_all = hard + [c for c, w in soft if Fraction(w) >= Fraction(top)]
    best = brute_force(2, hard_all, kept)
    s = wcnf_storage_of(2, hard, soft)
    s.set_weight_limit(top)
    status, optimum, values, log = run_msat(tmp_path, storage=s)
    if best is None:
        assert status == 20, log[-2000:]
    else:
        assert (status, optimum) == (30, best), log[-2000:]
        assert model_cost(2, hard_all, kept, values) == best


# A Decimal past the doubles is an infinite top as before: taken as an integer first, Decimal('1e1000000')
# took 32 s and Decimal('1e400') raised TypeError.
def test_a_storage_top_past_the_doubles_is_infinite():
    for top in (Decimal("1e400"), Decimal("1e1000000")):
        s = kve.wcnf_storage()
        started = time.monotonic()
        s.set_weight_limit(top)
        assert s.get_weight_limit() == float("inf") and time.monotonic() - started < 1, top


# Python integers from 2^64 up (numpy's uint64 too) keep their digits in add_soft_clause, as those below
# do: hard at or above the top (2^64 without one), refused by MSAT below it as too large to be exact.
# 2^64 + 1 was refused where it was given ("not exact as a double") while 2^64 was hard; numpy's 2^64 - 1
# was refused there too while the int of it was kept. The storage's file answers alike, with both readers:
# a float of 2^64 under a top of 2^70 (or 2^63 without a top) was written "h", and the file answered
# 30 where the storage refuses. Without a top a clause solved as hard by its weight alone answered 20
# where a hard clause falsifies it: the optimum pays the weight, too large to be exact (refused), while
# its file, which writes the clause "h", is unsatisfiable. Oracle: the weight as an int against the top,
# the optimum by enumeration.
INTS_FROM_2P64 = [
    # (id, weights given to the clause [2], top or None[, hard clauses beside])
    ("2^64 and up without a top", [2**64, 2**64 + 1, 2**70 + 1, 10**400, float("inf")], None),
    ("2^64 and up without a top against a hard clause", [2**64, 10**60, 2.0**65], None, [[-2]]),
    ("2^64 + 1 and numpy 2^64 - 1 over a top of 2^40", [2**64 + 1, np.uint64(2**64 - 1)], 2**40),
    ("numpy 2^64 - 1 without a top", [np.uint64(2**64 - 1), 2**64 - 1], None),
    ("2^64 + 1 under a top of 1e30", [2**64 + 1], 1e30),
    # an infinite top has no digits to compare: 2^53 + 1 was made hard under it
    ("2^53 + 1 to 2^64 + 1 under an infinite top", [2**53 + 1, 2**63 + 1, 2**64 + 1], float("inf")),
    ("floats 2^64 and 2^63 under a top of 2^70", [2.0**64, 2.0**63], 2**70),
    ("floats 2^63 and 2^64 without a top", [2.0**63, 2.0**64], None),
]


@pytest.mark.parametrize("weights, top, hard", [(r[1:] + ([],))[:3] for r in INTS_FROM_2P64],
                         ids=[r[0] for r in INTS_FROM_2P64])
def test_integer_weights_from_2p64_keep_their_digits(tmp_path, weights, top, hard):
    refusal = "Soft clause 3 has weight {}, above 2^53: weights that large are not exact."
    for k, weight in enumerate(weights):
        s = kve.wcnf_storage()
        for c in hard:
            s.add_hard_clause(c)
        s.add_soft_clause([1], 3)
        s.add_soft_clause([-1], 5)
        s.add_soft_clause([2], weight)
        s.set_variable_count(2)
        s.set_clause_count(3 + len(hard))
        if top is not None:
            s.set_weight_limit(top)
        status, optimum, values, log = run_msat(tmp_path / str(k), storage=s)
        as_int = weight if weight == float("inf") else int(weight)
        made_hard = as_int >= (2**64 if top is None else top)
        # [2] hard in the file, and in the storage's answer unless the optimum pays its weight
        best = brute_force(2, hard + [[2]], [([1], 3), ([-1], 5)]) if made_hard else None
        if top is None and made_hard and best is None and brute_force(2, hard, []) is not None:
            assert status == 101, (weight, status, optimum)
            assert refusal.format(as_int) in log
        elif made_hard and best is None:
            assert status == 20, (weight, status, optimum)
        elif made_hard:  # x2 true, x1 false
            assert (status, optimum) == (30, best) and values == [-1, 2], (weight, status, optimum, values)
        else:
            assert status == 101, weight
            assert refusal.format(as_int) in log
        saved = str(tmp_path / f"saved{k}")
        assert s.save_to_file(saved, kve.input_sat_format.wcnf, None)
        for universal in ("true", "false"):
            status, optimum, values, log = run_msat(tmp_path / f"{k}{universal}", path=saved + ".wcnf",
                                                    **{"msat.univ_wcnf_parser_use": universal})
            if made_hard and best is None:
                assert status == 20, (weight, universal, status, optimum)
            elif made_hard:
                assert (status, optimum) == (30, best) and values == [-1, 2], (weight, universal, status, optimum)
            else:
                assert status == 101, (weight, universal, optimum)


# A Fraction or a Decimal of an odd integer above 2^53 rounds to another as a double (2^53 + 1 to 2^53):
# refused where it is given, as a Python int of it is, not solved as a weight never written (it answered
# 30 with a model costing 2^53 + 1 and the optimum 2^53); one a double holds exactly is kept.
@pytest.mark.parametrize("weight", [Fraction(2**53 + 1), Decimal(2**53 + 1), Fraction(2**60 + 1)],
                         ids=["Fraction 2^53+1", "Decimal 2^53+1", "Fraction 2^60+1"])
def test_other_number_types_above_2p53_are_refused_where_they_round(weight):
    s = kve.wcnf_storage()
    with pytest.raises(ValueError, match=f"the weight {int(weight)} is not exact as a double"):
        s.add_soft_clause([1], weight)
    with pytest.raises(ValueError, match=f"the weight {int(weight)} is not exact as a double"):
        kve.soft_clause([1], weight)
    assert s.get_soft_clause_count() == 0
    exact = type(weight)(int(float(weight)))  # the nearest double, an integer held exactly
    s.add_soft_clause([1], exact)
    assert s.get_soft_clause(0).weight == float(weight) and kve.soft_clause([1], exact).weight == float(weight)


@pytest.mark.parametrize("weighted", [False, True])
def test_clauses_a_cleaning_run_took_are_no_formula(tmp_path, weighted):
    # every assignment of x1, x2 breaks one of the four hard clauses; with cleaning on, the SAT
    # family before MSAT (and MSAT's own first run) empties the storage it shares
    clauses = [[1, 2], [-1, 2], [1, -2], [-1, -2]]
    assert not any(all(any((l > 0) == bits[abs(l) - 1] for l in c) for c in clauses)
                   for bits in itertools.product([False, True], repeat=2))
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "cnf_storage_clean_clauses": "true", "cdst.algorithm_enable": "true",
                   "msat.algorithm_enable": "true"})
    # a storage takes the switch when it is made
    if weighted:
        s = wcnf_storage_of(2, clauses, [([1], 3)])
    else:
        s = kve.cnf_storage()
        for c in clauses:
            s.add_clause(c)
        s.set_variable_count(2)
        s.set_clause_count(4)
    m.set_input_cnf_storage(s)
    for _ in range(2):
        m.run()
        assert m.get_result_status(kve.algorithm_type.msat) in (20, 101)
    m.stop()


def test_clauses_cleared_by_hand_leave_the_storage_as_it_stands(tmp_path):
    # with the switch off, a storage emptied by hand holds no clause: every assignment costs 0, as for
    # one never filled with the same counts (the flag of a cleaning run refused it, 101)
    m = kve.manager()
    assert m.init({"c": "(no)", "log_file_folder": str(tmp_path / "log"), "log_console_enable": "false",
                   "msat.algorithm_enable": "true"})
    s = kve.cnf_storage()
    for c in [[1, 2], [-1, 2], [1, -2], [-1, -2]]:
        s.add_clause(c)
    s.set_variable_count(2)
    s.set_clause_count(4)
    s.clear_clauses()
    m.set_input_cnf_storage(s)
    assert m.run() == 30
    assert m.get_witness_data(kve.algorithm_type.msat).get_optimum_value() == brute_force(2, [], [])
    m.stop()
