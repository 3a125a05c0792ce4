"""Seeded mutations of valid input files of every format, run through every family that reads the
format. The property: a run never gives an answer (10, 20, 21, 22, 30) while its log holds an ERROR
line. Shared by test_mutated_inputs.py (a few per format) and bench/python/mutated_inputs.py (thousands)."""
import glob
import gzip
import os
import random
import shutil

import plivex.korvel as kve

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
ANSWERS = {10, 20, 21, 22, 30}


def _mpsc_text():
    # Compressed MPS of a tiny model: digits are the 92 characters 33..126 without ':' and '\'.
    alphabet = "".join(chr(c) for c in range(33, 127) if chr(c) not in ":\\")

    def ch(v):
        return alphabet[v]

    def index(n):
        return ch(23 + n)

    def integer(n):
        a, base = abs(n), (69 if n < 0 else 46)
        return ch(base + 17 + a) if a <= 5 else ch(base + 11) + ch(46 + a)

    def check(line):
        x = 0
        for c in line:
            x = (x >> 1) + (16384 if x & 1 else 0) + alphabet.index(c)
        return ch(x % 92)

    data = [ch(46) + ch(49) + ch(25), "Nobj", "Lc1", "Gc2",
            index(0) + "x", index(1) + integer(3) + index(2) + integer(1),
            index(0) + "long_name_y", index(2) + index(1) + index(3) + integer(-2),
            index(0) + "rhs", index(2) + integer(4) + index(3) + integer(1) + index(1) + integer(-6),
            index(0) + "bnd", index(1) + index(2) + integer(7)]
    return "NAME tiny\n3 2 0 4 0 3 0 0\n0 1 1\n" + "".join(l + "\n" for l in data) + \
        " " + "".join(check(l) for l in data) + "\n"


def seeds():
    """(name, file extension, text, families) of the valid files that are mutated."""
    with gzip.open(os.path.join(DATA, "lp", "sc50b.mps.gz"), "rt") as f:
        sc50b = f.read()
    with open(os.path.join(DATA, "lp", "cplex-lp", "sc50a.lp")) as f:
        sc50a = f.read()
    with open(os.path.join(DATA, "sat", "random3", "uf100-01.cnf")) as f:
        uf100 = f.read()
    sat = ("cdst", "glcs", "ksat")
    lp = ("ulmo",)
    return [
        ("small cnf", "cnf", "c small\np cnf 5 6\n1 -2 3 0\n-1 2 0\n2 -3 4 0\n-4 5 0\n-5 -1 0\n3 4 5 0\n", sat),
        ("uf100", "cnf", uf100, sat),
        ("wcnf", "wcnf", "p wcnf 4 5 20\n20 1 2 0\n20 -1 3 0\n5 -2 0\n3 -3 4 0\n2 -4 0\n", sat + ("msat",)),
        ("new wcnf", "wcnf", "c new format\nh 1 2 0\nh -1 3 0\n5 -2 0\n3 -3 4 0\n2 -4 0\n", ("msat",)),
        ("opb", "opb", "* #variable= 4 #constraint= 3\nmin: +2 x1 +3 x2 +1 x3 +4 x4 ;\n+1 x1 +1 x2 >= 1 ;\n"
         "+1 x3 +1 x4 >= 1 ;\n+1 x1 +1 x3 <= 1 ;\n", ("msat",)),
        # weights at, above and one below the top, and a weight of 0
        ("wcnf top", "wcnf", "p wcnf 3 6 10\n10 1 2 0\n12 -1 3 0\n9 -2 0\n9 -3 0\n1 2 3 0\n0 1 0\n", sat + ("msat",)),
        ("wcnf empty clauses", "wcnf", "c empty soft clause\nh 1 2 0\n5 0\n3 -1 0\n2 -2 0\n", ("msat",)),
        ("wcnf fractional", "wcnf", "p wcnf 3 4 10.5\n10.5 1 2 0\n1.5 -1 0\n2.25 -2 3 0\n0.5 -3 0\n", ("msat",)),
        ("opb no constraints", "opb", "* #variable= 2 #constraint= 0\nmin: +2 x1 -3 x2 ;\n", ("msat",)),
        ("opb empty", "opb", "* nothing to read\n", ("msat",)),
        ("sc50b", "mps", sc50b, lp),
        ("rules mps", "mps", "NAME t\nOBJSENSE\n MAX\nROWS\n N obj\n L c\n G d\n E e\nCOLUMNS\n x obj 1 c 1\n"
         " y obj 2 d 1\n y e 3\nRHS\n rhs c 4 d 1\n rhs e 3\nRANGES\n rng c 2\nBOUNDS\n UP bnd x 4\n MI bnd y\n"
         " UP bnd y 10\nENDATA\n", lp),
        ("sc50a", "lp", sc50a, lp),
        ("small lp", "lp", "\\ seed\nmaximize\n obj: 3 x + 2 y - 4\nsubject to\n c1: x + y <= 4\n"
         " c2: 2e-3 x - y >=\n -2\n r: -1 <= x - y <= 3\nbounds\n -1 <= x <= 1e30\n y <= 8\nend\n", lp),
        ("zrlp", "zrlp", "p name=z \np rows=2  columns=2  cells=3  objectives=2  lhs=1  rhs=1  bounds=1  c0=1.5  "
         "sense=max \nt 0 3\nt 1 2.5\nr 0 [-inf L 4] \t\"c1\"\nr 1 [-2 G +inf] \t\"c2\"\nc 0 [0 10] \t\"x\"\n"
         "c 1  \t\"y\"\na 0 0 1\na 0 1 1\na 1 1 -1\n", lp),
        ("mtx", "mtx", "%%MatrixMarket matrix coordinate real general\n3 3 4\n1 1 1.5\n2 2 -1\n3 1 2\n3 3 1\n", lp),
        ("mpsc", "mpsc", _mpsc_text(), lp),
    ]


TOKENS = ["0", "-1", "1", "1e400", "-1e400", "nan", "inf", "-inf", "x", "", "-", "+", "- -", "<=", ">=", "=", "=<",
          ":", "[", "]", "^", "*", "ENDATA", "RHS", "BOUNDS", "COLUMNS", "N", "E", "p cnf 1 1", "p wcnf 1 1",
          "subject to", "end", "bounds", "1.5", "99999999999", "4294967297", "\t", "\x00", "\x1b[2J", "%",
          "a" * 300, "c", "h", "0 0"]


def mutate(text, rng):
    """One to three random edits: a token replaced, a line dropped, doubled or swapped, a cut, a byte."""
    for _ in range(rng.randint(1, 3)):
        lines = text.split("\n")
        kind = rng.randrange(7)
        if kind == 0 and text:
            i = rng.randrange(len(lines))
            words = lines[i].split(" ")
            words[rng.randrange(len(words))] = rng.choice(TOKENS)
            lines[i] = " ".join(words)
        elif kind == 1 and len(lines) > 1:
            del lines[rng.randrange(len(lines))]
        elif kind == 2:
            i = rng.randrange(len(lines))
            lines.insert(i, lines[i])
        elif kind == 3 and len(lines) > 1:
            i, j = rng.randrange(len(lines)), rng.randrange(len(lines))
            lines[i], lines[j] = lines[j], lines[i]
        elif kind == 4 and text:
            return text[: rng.randrange(len(text))]
        elif kind == 5:
            i = rng.randrange(len(text) + 1)
            text = text[:i] + chr(rng.randrange(1, 128)) + text[i:]
            continue
        else:
            i = rng.randrange(len(lines))
            lines[i] = lines[i] + " " + rng.choice(TOKENS)
        text = "\n".join(lines)
    return text


def run_one(folder, ext, text, family):
    """Runs `family` on the text as a file of type `ext`; returns (status, log text)."""
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "mutated." + ext)
    with open(path, "wb") as f:
        f.write(text.encode("utf-8", "surrogateescape"))
    log_dir = os.path.join(folder, "log")
    shutil.rmtree(log_dir, ignore_errors=True)
    key = "cnf" if ext in ("cnf", "wcnf", "opb") else "lp"
    params = {"c": "(no)", "log_file_folder": log_dir, "log_console_enable": "false", key: path,
              family + ".algorithm_enable": "true", "cdst.search_time_limit": "5", "glcs.search_time_limit": "5",
              "ksat.search_time_limit": "5", "msat.global_time_limit": "5"}
    if ext == "opb":
        params["msat.wbo_formula_type"] = "1"  # the MaxSAT family reads the file as OPB
    m = kve.manager()
    m.init(params)
    status = m.run()
    m.stop()
    log = ""
    for name in glob.glob(os.path.join(log_dir, "**", "*"), recursive=True):
        if os.path.isfile(name):
            with open(name, errors="replace") as f:
                log += f.read()
    return status, log


def check_mutations(folder, count, seed=1):
    """Runs `count` mutations of every seed file through each of its families; returns the failures."""
    failures = []
    runs = 0
    for name, ext, text, families in seeds():
        rng = random.Random(f"{seed}:{name}")
        for k in range(count):
            mutated = mutate(text, rng)
            for family in families:
                status, log = run_one(folder, ext, mutated, family)
                runs += 1
                if status in ANSWERS and "{ERROR}" in log:
                    errors = [l for l in log.splitlines() if "{ERROR}" in l][:3]
                    failures.append((name, k, family, status, errors, mutated))
    return failures, runs
