#!/usr/bin/env python3
"""Runs CDST and the peer solvers side by side on the bench set and checks every answer.

    run_bench.py [--limit S] [--bin PATH] [--base PATH] [--glcs PATH] [--ksat PATH] [--data DIR]
                 [--peers a,b] [--only SUBSTR]

The set: the slow instances of the data folder (random3/uuf250-*, random3/uf250-*, hard/*,
structured/*) and the families gen_families.py writes. For each instance every solver runs as
its own process at the same time as the others (one process per solver), so all meet the same
machine load; the time is the whole process's wall time. A SAT answer counts only with a model
that satisfies every clause (CDST's bench hook checks its own, the peers' "v" lines are checked
here); SAT and UNSAT answers on one instance, or an answer against the known one, mark the
instance WRONG. A failure (time-out, error, wrong answer) counts twice the limit in PAR-2.
--base PATH runs a second CDST build as "cdst-base" in the same run (before/after tables);
--glcs and --ksat add the GLCS and KSAT bench programs (bench_glcs, bench_ksat) as further solvers
of the same run, so that all three families meet the peers under one load.
"""
import argparse
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PEERS = {
    "cryptominisat5": ["cryptominisat5", "--verb", "0", "--threads", "1"],
    "picosat": ["picosat"],
}
# answers fixed by the file name (uf = satisfiable, uuf = unsatisfiable, php = unsatisfiable)
KNOWN = [("uuf", "UNSAT"), ("uf", "SAT"), ("php-", "UNSAT"), ("miter-", "UNSAT"), ("parity-", "UNSAT")]


def read_cnf(path):
    clauses, cur, nvars = [], [], 0
    with open(path) as f:
        for line in f:
            if not line.strip() or line[0] in "cp%":
                if line.startswith("p cnf"):
                    nvars = int(line.split()[2])
                continue
            for tok in line.split():
                lit = int(tok)
                if lit == 0:
                    clauses.append(cur)
                    cur = []
                else:
                    cur.append(lit)
    if cur:
        clauses.append(cur)
    return nvars, clauses


def model_ok(clauses, text):
    true = set()
    for line in text.splitlines():
        if line.startswith("v "):
            true.update(int(t) for t in line.split()[1:] if t != "0")
    return bool(true) and all(any(l in true for l in c) for c in clauses) or (not clauses)


def run(cmd, limit):
    t0 = time.perf_counter()
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=limit)
        out = p.stdout
    except subprocess.TimeoutExpired:
        return None, time.perf_counter() - t0
    return out, time.perf_counter() - t0


def instances(data, gen):
    files = []
    sat = os.path.join(data, "sat")
    for sub, pred in [("random3", lambda n: n.startswith(("uuf250", "uf250"))), ("hard", lambda n: True),
                      ("structured", lambda n: True)]:
        d = os.path.join(sat, sub)
        files += [os.path.join(d, n) for n in sorted(os.listdir(d)) if pred(n)]
    files += [os.path.join(gen, n) for n in sorted(os.listdir(gen)) if n.endswith(".cnf")]
    return files


def family(name):
    """Group of an instance for the per-family lines."""
    if name.startswith("rand3"):
        return "rand3 at 4.2" if "-r4.2-" in name else "rand3 at 4.26"
    for prefix in ("uuf250", "uf250", "parity", "php", "colour", "factor", "miter"):
        if name.startswith(prefix):
            return prefix
    return "other"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--limit", type=float, default=60)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build/release/bench/cdst/bench_cdst"))
    ap.add_argument("--base", default=None)
    ap.add_argument("--glcs", default=None, help="bench_glcs program to run beside CDST")
    ap.add_argument("--ksat", default=None, help="bench_ksat program to run beside CDST")
    ap.add_argument("--data", default=os.path.join(ROOT, "..", "shared", "data"))
    ap.add_argument("--peers", default=",".join(PEERS))
    ap.add_argument("--opts", default="", help="CDST options name=value,...")
    ap.add_argument("--only", default="", help="run only instances whose name holds this text")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="cdst_bench_")
    try:
        gen = os.path.join(work, "gen")
        subprocess.run([sys.executable, os.path.join(HERE, "gen_families.py"), gen], check=True)
        # copies keep the run immune to rebuilds while it lasts
        solvers = {}
        shutil.copy(args.bin, os.path.join(work, "cdst"))
        solvers["cdst"] = "cdst"
        if args.base:
            shutil.copy(args.base, os.path.join(work, "cdst-base"))
            solvers["cdst-base"] = "cdst-base"
        for fam in ("glcs", "ksat"):
            exe = getattr(args, fam)
            if exe:
                shutil.copy(exe, os.path.join(work, fam))
                solvers[fam] = fam
        peers = [p for p in args.peers.split(",") if p]
        names = list(solvers) + peers
        par2 = {n: 0.0 for n in names}
        solved = {n: 0 for n in names}
        wrong = []
        count = 0
        print(f"{'instance':<48} " + " ".join(f"{n:>16}" for n in names) + "  answer", flush=True)
        rows = []
        fam_par2 = {}
        for path in instances(args.data, gen):
            name = os.path.basename(path)
            if args.only and args.only not in name:
                continue
            plain = path
            if path.endswith(".gz"):  # every solver reads the same plain file
                plain = os.path.join(work, "plain.cnf")
                with gzip.open(path, "rt") as src, open(plain, "w") as dst:
                    shutil.copyfileobj(src, dst)
            _, clauses = read_cnf(plain)
            cmds = {}
            for s, exe in solvers.items():
                cmd = [os.path.join(work, exe), "solve", plain, str(args.limit)]
                if args.opts and s.startswith("cdst"):
                    cmd.append(args.opts)
                cmds[s] = cmd
            for p in peers:
                cmds[p] = PEERS[p] + [plain]
            results = {}

            def go(s):
                # CDST stops itself at the limit; the grace covers reading the file
                grace = 10 if s in solvers else 0
                results[s] = run(cmds[s], args.limit + grace)
            threads = [threading.Thread(target=go, args=(s,)) for s in names]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            answers, cells = {}, []
            for s in names:
                out, secs = results[s]
                ans = "TIMEOUT"
                if out is not None:
                    if s in solvers:
                        line = next((l for l in out.splitlines() if l.startswith("result ")), "")
                        code = line.split()[1] if line else ""
                        # 0 and 102: stopped at the limit without an answer
                        ans = {"10": "SAT", "20": "UNSAT", "0": "TIMEOUT", "102": "TIMEOUT"}.get(code, "ERROR")
                        if code == "-1":
                            ans = "BADMODEL"
                    else:
                        line = next((l for l in out.splitlines() if l.startswith("s ")), "")
                        if line.startswith("s SATISFIABLE"):
                            ans = "SAT" if model_ok(clauses, out) else "BADMODEL"
                        elif line.startswith("s UNSATISFIABLE"):
                            ans = "UNSAT"
                        else:
                            ans = "ERROR" if secs < args.limit else "TIMEOUT"
                if ans in ("SAT", "UNSAT") and secs > args.limit:
                    ans = "TIMEOUT"  # answered, but only within the reading grace
                answers[s] = (ans, secs)
            found = {a for a, _ in answers.values() if a in ("SAT", "UNSAT")}
            known = next((k for prefix, k in KNOWN if name.startswith(prefix)), None)
            # a SAT answer carries a checked model, so it outweighs any UNSAT answer
            truth = "SAT" if "SAT" in found else (known or ("UNSAT" if found else None))
            bad = bool(found) and (len(found) > 1 or found != {truth})
            for s in names:
                ans, secs = answers[s]
                ok = ans in ("SAT", "UNSAT") and ans == truth
                if ans in ("BADMODEL", "ERROR") or (ans in ("SAT", "UNSAT") and not ok):
                    wrong.append((name, s, ans))
                score = secs if ok else 2 * args.limit
                par2[s] += score
                fam = fam_par2.setdefault(family(name), {"count": 0, **{n: 0.0 for n in names}})
                fam[s] += score
                solved[s] += ok
                cells.append(f"{score:8.2f} {ans[:7]:<7}")
            count += 1
            fam_par2[family(name)]["count"] += 1
            agreed = "/".join(sorted(found)) or "-"
            if bad:
                agreed += " DISAGREE"
            print(f"{name[:48]:<48} " + " ".join(f"{c:>16}" for c in cells) + f"  {agreed}", flush=True)
        print()
        print(f"{'family (PAR-2 s)':<24} " + " ".join(f"{n:>14}" for n in names))
        for fam, sums in sorted(fam_par2.items()):
            print(f"{fam + ' (' + str(sums['count']) + ')':<24} " + " ".join(f"{sums[n]:14.2f}" for n in names))
        print()
        for s in names:
            print(f"PAR-2 {s:<16} total {par2[s]:10.2f}  mean {par2[s] / max(count, 1):8.2f}  solved {solved[s]}/{count}"
                  f"  (limit {args.limit:g} s)")
        for s in solvers:
            for p in peers:
                if par2[p] > 0:
                    print(f"ratio PAR-2 {s} / {p}: {par2[s] / par2[p]:.3f}")
        if wrong:
            print("WRONG ANSWERS:", ", ".join(f"{n} ({s}: {a})" for n, s, a in wrong))
        else:
            print("no wrong answer: every SAT model satisfies its clauses; no SAT/UNSAT disagreement")
        return 1 if wrong else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
