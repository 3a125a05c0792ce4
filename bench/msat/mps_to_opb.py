#!/usr/bin/env python3
"""Writes a pure 0/1 MIP with integer data, given in fixed MPS (plain or .gz), as an OPB file:
variable xi is the i-th column in MPS column order, L rows become >= rows negated, E rows "=".
Refuses a model with RANGES, a non-binary column, a fractional coefficient or an objective constant.

    mps_to_opb.py model.mps[.gz] out.opb
"""
import gzip
import sys


def fail(msg):
    raise SystemExit(f"mps_to_opb: {msg}")


def integral(text, where):
    v = float(text)
    if v != int(v):
        fail(f"fractional value {text} in {where}")
    return int(v)


def convert(src, dst):
    opener = gzip.open if src.endswith(".gz") else open
    rows, kind, objective, columns, terms, rhs = [], {}, None, {}, {}, {}
    section = None
    with opener(src, "rt") as f:
        for line in f:
            if not line.strip() or line.startswith("*"):
                continue
            if not line[0].isspace():
                section = line.split()[0]
                if section == "RANGES":
                    fail("RANGES are not supported")
                continue
            tok = line.split()
            if section == "ROWS":
                kind[tok[1]] = tok[0]
                if tok[0] == "N":
                    objective = objective or tok[1]
                else:
                    rows.append(tok[1])
                    terms[tok[1]] = []
            elif section == "COLUMNS":
                if len(tok) > 2 and tok[1] == "'MARKER'":
                    continue
                col = columns.setdefault(tok[0], len(columns) + 1)
                for r, v in zip(tok[1::2], tok[2::2]):
                    a = integral(v, f"column {tok[0]}, row {r}")
                    if r == objective:
                        terms.setdefault(None, []).append((a, col))
                    elif kind.get(r) != "N":
                        terms[r].append((a, col))
            elif section == "RHS":
                body = tok[1:] if len(tok) % 2 == 1 else tok
                for r, v in zip(body[0::2], body[1::2]):
                    if r == objective:
                        fail("objective constants are not supported")
                    rhs[r] = integral(v, f"RHS of row {r}")
            elif section == "BOUNDS":
                if tok[0] not in ("UP", "BV") or (tok[0] == "UP" and float(tok[3]) != 1):
                    fail(f"column {tok[2]} is not binary ({line.strip()})")
    def lin(ts, sign=1):
        return " ".join(f"{sign * a:+d} x{c}" for a, c in ts if a)

    with open(dst, "w") as out:
        out.write(f"* #variable= {len(columns)} #constraint= {len(rows)}\n")
        out.write("* converted from fixed MPS (pure 0/1, integer data); variable xi = i-th column in MPS column order\n")
        out.write(f"min: {lin(terms.get(None, []))} ;\n")
        for r in rows:
            b = rhs.get(r, 0)
            if kind[r] == "L":
                out.write(f"{lin(terms[r], -1)} >= {-b} ;\n")
            elif kind[r] == "G":
                out.write(f"{lin(terms[r])} >= {b} ;\n")
            else:
                out.write(f"{lin(terms[r])} = {b} ;\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        fail("usage: mps_to_opb.py model.mps[.gz] out.opb")
    convert(sys.argv[1], sys.argv[2])
