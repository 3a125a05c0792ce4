"""DIZO presolve benchmark (result lines start with "|").

LP set (../shared/data/lp and further folders with an answers.csv of "file,kind,optimum" lines): VAVO
through manager.run without and with vavo.dizo_use, and clp <file> -dualsimplex (its presolve on) as
process wall time; every time at least 0.01 s, a timeout or a wrong answer counts twice the limit (PAR-2).
Per model DIZO's own time and the rows, columns and nonzeros it removed (dizo_driver) beside the numbers
of clp's presolve line.
MIP set (../shared/data/mip): DIZO's time and reductions beside cbc's preprocessing line, and cbc's time
on the original and on DIZO's optimized model.

Usage: PYTHONPATH=build/release/pkg python bench/presolve/dizo_bench.py [model folder ...]
Environment: PLIVEX_BENCH_LIMIT (seconds, 60), PLIVEX_BENCH_MODELS (names to keep),
PLIVEX_DIZO_DRIVER (build/release/bench/presolve/dizo_driver), PLIVEX_BENCH_SETS ("lp mip"),
PLIVEX_BENCH_DATA (the data folder, ../shared/data beside the checkout)."""
import gzip
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import plivex.korvel as kve

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench", "vavo"))
from end_to_end import answers, ok, run_manager  # noqa: E402

LIMIT = float(os.environ.get("PLIVEX_BENCH_LIMIT", "60"))
KEEP = set(os.environ.get("PLIVEX_BENCH_MODELS", "").split())
SETS = set(os.environ.get("PLIVEX_BENCH_SETS", "lp mip").split())
DATA = os.environ.get("PLIVEX_BENCH_DATA", os.path.join(ROOT, "..", "shared", "data"))
DRIVER = os.environ.get("PLIVEX_DIZO_DRIVER", os.path.join(ROOT, "build", "release", "bench", "presolve", "dizo_driver"))


def models(folder, tmp):
    known = answers(folder)
    for name in sorted(os.listdir(folder)):
        if not (name.endswith(".mps") or name.endswith(".mps.gz")):
            continue
        base = name[:-7] if name.endswith(".mps.gz") else name[:-4]
        if (KEEP and base not in KEEP) or name not in known:
            continue
        path = os.path.join(folder, name)
        if name.endswith(".gz"):
            plain = os.path.join(tmp, base + ".mps")
            with gzip.open(path, "rb") as fin, open(plain, "wb") as fout:
                shutil.copyfileobj(fin, fout)
            path = plain
        yield base, path, known[name]


def timed(cmd):
    t0 = time.perf_counter()
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=LIMIT).stdout
    except subprocess.TimeoutExpired:
        return LIMIT, ""
    return max(time.perf_counter() - t0, 0.01), out


def dizo(path, optimized=None):
    """DIZO's seconds and removed (rows, columns, nonzeros), or None when the driver failed."""
    cmd = [DRIVER, path] + ([optimized] if optimized else [])
    secs, out = timed(cmd)
    fields = out.split()
    if len(fields) != 8:
        return None
    t = float(fields[0])
    r, c, z, r2, c2, z2 = (int(x) for x in fields[1:7])
    if fields[7] != "reduced":
        r2, c2, z2 = 0, 0, 0  # solved or decided by presolve: everything removed
    return t, (r - r2, c - c2, z - z2), fields[7]


# "Presolve 74 (-22) rows, 89 (-8) columns and 394 (-73) elements" (clp and cbc's LP presolve)
PRESOLVE_LINE = re.compile(r"Presolve (\d+) \((-?\d+)\) rows, (\d+) \((-?\d+)\) columns and (\d+) \((-?\d+)\) elements")
# "Cgl0004I processed model has 97 rows, 163 columns (163 integer (163 of which binary)) and 1117 elements"
CGL_LINE = re.compile(r"processed model has (\d+) rows, (\d+) columns .* and (\d+) elements")
PROBLEM_LINE = re.compile(r"Problem \S+ has (\d+) rows, (\d+) columns and (\d+) elements")


def clp(path):
    secs, out = timed(["clp", path, "-dualsimplex"])
    found = re.findall(r"Optimal objective\s+(\S+)", out)
    value = float(found[-1]) if found else None
    m = PRESOLVE_LINE.search(out)
    removed = (-int(m.group(2)), -int(m.group(4)), -int(m.group(6))) if m else (0, 0, 0)
    return secs, value, removed


def cbc(path):
    secs, out = timed(["cbc", path, "-sec", str(LIMIT), "-solve"])
    found = re.findall(r"Objective value:\s+(\S+)", out)
    value = float(found[-1]) if found else None
    if "Optimal" not in out:
        value = None
    p = PROBLEM_LINE.search(out)
    g = CGL_LINE.search(out)
    removed = None
    if p and g:
        removed = tuple(int(p.group(k)) - int(g.group(k)) for k in (1, 2, 3))
    return secs, value, removed


def ok_mip(value, expected):
    # the known MIP optima carry few digits: the peer test's tolerance
    return value is not None and abs(value - expected) <= 1e-6 * max(1.0, abs(expected)) + 1e-4


def geo(a, b):
    pairs = [(x, y) for x, y in zip(a, b)]
    return math.exp(sum(math.log(x / y) for x, y in pairs) / max(1, len(pairs))) if pairs else float("nan")


def lp_set(folders, tmp):
    print("| %-10s %9s %9s %9s %8s  %-20s %-20s" % ("model", "vavo", "vavo+dizo", "clp", "dizo", "dizo -r/-c/-nz",
                                                  "clp -r/-c/-nz"))
    t = {k: [] for k in ("vavo", "dizo_use", "clp", "dizo")}
    removed_dizo = removed_clp = 0
    worst_share = 0.0
    wrong = 0
    for folder in folders:
        for base, path, expected in models(folder, tmp):
            row = {}
            for key, extra in (("vavo", {}), ("dizo_use", {"vavo.dizo_use": "true"})):
                secs, value = run_manager("vavo", path, tmp, dict({"vavo.output_flag": "false", "vavo.time_limit": str(LIMIT)}, **extra))
                if secs >= LIMIT or not ok(value, expected):
                    secs, wrong = 2 * LIMIT, wrong + 1
                row[key] = secs
            secs, value, crem = clp(path)
            row["clp"] = 2 * LIMIT if secs >= LIMIT or not ok(value, expected) else secs
            d = dizo(path)
            row["dizo"] = d[0] if d else 2 * LIMIT
            drem = d[1] if d else (0, 0, 0)
            for k in t:
                t[k].append(row[k])
            removed_dizo += drem[0] + drem[1]
            removed_clp += crem[0] + crem[1]
            if row["vavo"] >= 0.5:
                worst_share = max(worst_share, row["dizo"] / row["vavo"])
            mark = lambda s: ("%9.3f*" % s) if s >= 2 * LIMIT else ("%9.3f " % s)
            print("| %-10s%s%s%s%8.4f  %-20s %-20s" % (base, mark(row["vavo"]), mark(row["dizo_use"]), mark(row["clp"]),
                                                    row["dizo"], "%d/%d/%d" % drem, "%d/%d/%d" % crem), flush=True)
    slow = [k for k, v in enumerate(t["vavo"]) if v >= 0.1]
    print("| * = timeout or wrong answer (PAR-2); wrong or timed-out VAVO runs: %d" % wrong)
    print("| DIZO time / VAVO time over the set  %.3f" % (sum(t["dizo"]) / max(1e-9, sum(t["vavo"]))))
    print("| worst DIZO / VAVO on models of 0.5 s or more  %.3f" % worst_share)
    print("| geometric mean VAVO+DIZO / VAVO (VAVO >= 0.1 s, %d models)  %.3f" %
          (len(slow), geo([t["dizo_use"][k] for k in slow], [t["vavo"][k] for k in slow])))
    print("| geometric mean VAVO+DIZO / VAVO (all)  %.3f" % geo(t["dizo_use"], t["vavo"]))
    print("| geometric mean VAVO+DIZO / clp  %.3f" % geo(t["dizo_use"], t["clp"]))
    print("| geometric mean VAVO / clp  %.3f" % geo(t["vavo"], t["clp"]))
    print("| rows+columns removed: DIZO %d, clp %d, ratio %.3f" % (removed_dizo, removed_clp,
                                                                   removed_dizo / max(1, removed_clp)))


def mip_set(tmp):
    folder = os.path.join(DATA, "mip")
    print("| %-10s %8s  %-20s %-20s %9s %9s" % ("model", "dizo", "dizo -r/-c/-nz", "cbc pre -r/-c/-nz", "cbc",
                                              "cbc(dizo)"))
    for base, path, expected in models(folder, tmp):
        optimized = os.path.join(tmp, base + "_dizo.mps")
        d = dizo(path, optimized)
        secs, value, crem = cbc(path)
        s1 = secs if ok_mip(value, expected) and secs < LIMIT else 2 * LIMIT
        s2 = float("nan")
        if d and d[2] == "reduced":
            secs2, value2, _ = cbc(optimized)
            # the optimized model keeps the objective constant, so its optimum is the original's
            s2 = secs2 if ok_mip(value2, expected) and secs2 < LIMIT else 2 * LIMIT
        print("| %-10s %8.4f  %-20s %-20s %9.3f %9.3f" % (base, d[0] if d else float("nan"),
                                                        "%d/%d/%d" % d[1] if d else "-",
                                                        "%d/%d/%d" % crem if crem else "-", s1, s2), flush=True)


def main():
    tmp = tempfile.mkdtemp()
    try:
        if "lp" in SETS:
            lp_set([os.path.join(DATA, "lp")] + sys.argv[1:], tmp)
        if "mip" in SETS:
            mip_set(tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
