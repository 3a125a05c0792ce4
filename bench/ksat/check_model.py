#!/usr/bin/env python3
"""Checks a peer's answer: reads 's'/'v' lines from stdin and the DIMACS file (plain or gzip)
named on the command line; prints SAT (model verified), UNSAT, BADMODEL or UNKNOWN."""
import gzip
import sys


def clauses(path):
    opener = gzip.open if path.endswith(".gz") else open
    out, cur = [], []
    with opener(path, "rt") as f:
        for line in f:
            if not line.strip() or line[0] in "cp%":
                if line.startswith("%"):
                    break
                continue
            for tok in line.split():
                lit = int(tok)
                if lit:
                    cur.append(lit)
                else:
                    out.append(cur)
                    cur = []
    return out


def main():
    status, values = None, {}
    for line in sys.stdin:
        if line.startswith("s "):
            status = line[2:].strip()
        elif line.startswith("v "):
            for tok in line[2:].split():
                lit = int(tok)
                if lit:
                    values[abs(lit)] = lit > 0
    if status == "UNSATISFIABLE":
        print("UNSAT")
    elif status == "SATISFIABLE":
        ok = all(any(values.get(abs(l), False) == (l > 0) for l in c) for c in clauses(sys.argv[1]))
        print("SAT" if ok else "BADMODEL")
    else:
        print("UNKNOWN")


if __name__ == "__main__":
    main()
