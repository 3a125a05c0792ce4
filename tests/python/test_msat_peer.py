"""MSAT against clasp (run as a program) on medium generated instances too large for brute force:
the same optimum, and MSAT's model has the cost it reports. Skipped where clasp is not installed."""
import random
import re
import shutil
import subprocess

import pytest

from cnf_check import model_cost
from test_msat import run_msat

pytestmark = pytest.mark.skipif(shutil.which("clasp") is None, reason="clasp is not installed")


def medium_instances():
    rng = random.Random(19)
    out = []
    for n, weighted in ((30, False), (35, True), (40, True)):
        lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
        hard = [[lit() for _ in range(3)] for _ in range(n)]
        soft = [([lit() for _ in range(rng.randint(1, 3))], rng.randint(1, 20) if weighted else 1)
                for _ in range(4 * n)]
        out.append((n, hard, soft))
    n = 25  # max-cut
    edges = {tuple(sorted(rng.sample(range(1, n + 1), 2))) for _ in range(60)}
    out.append((n, [], [(c, 1) for u, v in sorted(edges) for c in ([u, v], [-u, -v])]))
    return out


def clasp_optimum(path):
    out = subprocess.run(["clasp", "--quiet=1,0", str(path)], capture_output=True, text=True, timeout=300).stdout
    assert "s OPTIMUM FOUND" in out
    return int(re.findall(r"^o (-?\d+)", out, re.M)[-1])


@pytest.mark.parametrize("algorithm,preprocess", [("1", "false"), ("5", "false"), ("1", "true"), ("6", "true")])
def test_medium_instances_give_the_peer_optimum(tmp_path, algorithm, preprocess):
    for k, (n, hard, soft) in enumerate(medium_instances()):
        top = sum(w for _, w in soft) + 1
        path = tmp_path / f"m{k}.wcnf"
        lines = [f"p wcnf {n} {len(hard) + len(soft)} {top}"]
        lines += [f"{top} " + " ".join(map(str, c)) + " 0" for c in hard]
        lines += [f"{w} " + " ".join(map(str, c)) + " 0" for c, w in soft]
        path.write_text("\n".join(lines) + "\n")
        expected = clasp_optimum(path)
        status, optimum, values, _ = run_msat(tmp_path / f"r{k}", path=path, **{"msat.msat_algorithm_type": algorithm,
                                                                              "msat.preprocess_use": preprocess})
        assert (status, optimum) == (30, expected), path.read_text()
        assert model_cost(n, hard, soft, values) == expected


def top_instances():
    """(n, hard, soft, weighted): the heaviest soft weight one below the top, hard clauses written
    at and above the top, and soft clauses without literals (always paid)."""
    rng = random.Random(23)
    out = []
    for n, weighted in ((22, True), (26, True), (24, False)):
        lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
        hard = [[lit() for _ in range(3)] for _ in range(n)]
        # no unit soft clauses in the unweighted one: merged units would weigh more than 1
        shortest = 1 if weighted else 2
        soft = [([lit() for _ in range(rng.randint(shortest, 3))], rng.randint(1, 9) if weighted else 1)
                for _ in range(3 * n)]
        soft += [([], rng.randint(1, 9) if weighted else 1) for _ in range(2)]
        out.append((n, hard, soft, weighted))
    return out


@pytest.mark.parametrize("algorithm", "0123456")
@pytest.mark.parametrize("preprocess", ["false", "true"])
def test_top_and_empty_soft_clauses_give_the_peer_optimum(tmp_path, algorithm, preprocess):
    for k, (n, hard, soft, weighted) in enumerate(top_instances()):
        if algorithm in "34" and weighted:
            continue  # MSU3 and PartMSU3 solve unweighted instances only
        top = max(w for _, w in soft) + 1
        path = tmp_path / f"t{k}.wcnf"
        lines = [f"p wcnf {n} {len(hard) + len(soft)} {top}"]
        lines += [f"{top + i % 3} " + " ".join(map(str, c)) + " 0" for i, c in enumerate(hard)]
        lines += [" ".join(map(str, [w] + c)) + " 0" for c, w in soft]
        path.write_text("\n".join(lines) + "\n")
        expected = clasp_optimum(path)
        for reader in ("true", "false"):
            status, optimum, values, _ = run_msat(tmp_path / f"r{k}{reader}", path=path, **{
                "msat.msat_algorithm_type": algorithm, "msat.preprocess_use": preprocess,
                "msat.univ_wcnf_parser_use": reader})
            assert (status, optimum) == (30, expected), (k, reader)
            assert model_cost(n, hard, soft, values) == expected
