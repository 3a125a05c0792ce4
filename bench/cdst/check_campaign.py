#!/usr/bin/env python3
"""Random campaign of CDST runs with its internal checks on (not part of CI).

Every run goes through a fresh manager with `cdst.check_internal` and `cdst.check_proof` set, one
proof-check mode (RUP only, LRAT, FRAT, VeriPB, LRAT from the chain builder, LRAT with the LRAT checker
off) and a random set of inprocessing options (probe, elimination, subsumption/vivification, reduction
intervals, instantiation, blocked/covered clauses, conditioning, substitution, gates, seeds ...).
Instances: random 3-SAT near the threshold, xor chains, random gate circuits and pigeonhole formulas.

With `--families cdst,ksat,glcs` a share of the runs goes to KSAT (random `ksat.check_level` 0-2,
check vectors, backbone, gates, chronological backtracking) and GLCS (elimination, asymmetric
branching, reduction checks, restarts, seeds) instead, judged the same way. A run without an
answer within `--hang` seconds counts as a hang.

Judged independently of CDST: a model (status 10) must satisfy every clause, a refutation (20) must be
matched by picosat, and any other status on these valid inputs is a withdrawn answer. Error lines in a
run's log (a checker refusing a step) are counted on their own.

Usage: check_campaign.py [--runs N] [--jobs J] [--seed S] [--keep DIR] [--families cdst,ksat,glcs] [--hang S]
Needs the module installed into <build>/pkg and PYTHONPATH pointing there (see README.md).
"""
import argparse
import glob
import multiprocessing as mp
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_families  # noqa: E402

# ------------------------------------------------------------------------------------------
# Instance families


def rand3(rng):
    n = rng.randint(20, 70)
    m = int(round(n * rng.uniform(4.0, 4.6)))
    cls = []
    for _ in range(m):
        vs = rng.sample(range(1, n + 1), 3)
        cls.append([v if rng.random() < 0.5 else -v for v in vs])
    return "r3", n, cls


class Circuit(gen_families.Circuit):
    """The benchmark families' circuit with one gate function for every kind."""

    def gate(self, kind, a, b, c=None):
        if kind == "and":
            return self.and2(a, b)
        if kind == "or":
            return self.or2(a, b)
        if kind == "xor":
            return self.xor2(a, b)
        o = self.var()
        if kind == "equiv":
            self.cls += [[-o, -a, b], [-o, a, -b], [o, a, b], [o, -a, -b]]
        else:  # ite: o = a ? b : c
            self.cls += [[-o, -a, b], [-o, a, c], [o, -a, -b], [o, a, -c]]
        return o


def xor_chain(rng):
    """The parity of k inputs by two chains in two orders: asked to differ (UNSAT) or to agree with
    an extra random xor of inputs (mostly SAT)."""
    c = Circuit()
    k = rng.randint(4, 12)
    xs = [c.var() for _ in range(k)]

    def chain(order):
        acc = order[0]
        for x in order[1:]:
            acc = c.gate("xor", acc, x)
        return acc

    a = chain(xs)
    order = xs[:]
    rng.shuffle(order)
    b = chain(order)
    if rng.random() < 0.6:
        c.cls += [[a, b], [-a, -b]]
    else:
        c.cls += [[a, -b], [-a, b]]
        sub = rng.sample(xs, rng.randint(2, k))
        t = chain(sub)
        c.cls.append([t] if rng.random() < 0.5 else [-t])
        if rng.random() < 0.5:
            c.cls.append([rng.choice(xs) * rng.choice((1, -1))])
    return "xor", c.n, c.cls


def gates(rng):
    c = Circuit()
    k = rng.randint(5, 14)
    pool = [c.var() for _ in range(k)]
    for _ in range(rng.randint(10, 45)):
        kind = rng.choice(("and", "or", "xor", "equiv", "ite"))
        a, b, d = rng.sample(pool, 3)
        sign = lambda x: x if rng.random() < 0.7 else -x
        pool.append(c.gate(kind, sign(a), sign(b), sign(d)))
    outs = rng.sample(pool[k:], min(len(pool) - k, rng.randint(1, 4)))
    for o in outs:
        c.cls.append([o if rng.random() < 0.5 else -o])
    for _ in range(rng.randint(0, 6)):  # a few random side constraints over the circuit
        c.cls.append([v if rng.random() < 0.5 else -v for v in rng.sample(pool, 3)])
    return "gates", c.n, c.cls


def pigeonhole(rng):
    nvars, cls = gen_families.pigeonhole(rng.randint(3, 6))
    return "php", nvars, cls


FAMILIES = (rand3, rand3, xor_chain, gates, pigeonhole)

# ------------------------------------------------------------------------------------------
# Options

CHECK_MODES = {
    "rup": {"cdst.lrat_use": "false"},
    "lrat": {"cdst.lrat_use": "true", "cdst.check_proof_lrat": "true"},
    "lrat_rup_only": {"cdst.lrat_use": "true", "cdst.check_proof_lrat": "false"},
    "frat": {"cdst.lrat_use": "true", "cdst.lrat_frat": "true"},
    "veripb": {"cdst.lrat_use": "true", "cdst.lrat_veri_pb": "true"},
    "external": {"cdst.lrat_use": "true", "cdst.lrat_external_use": "true"},
}

BOOLS = ("binary_mode", "block_use", "chrono_always", "compact_use", "condition_use", "cover_use",
         "decompose_use", "deduplicate_use", "elim_use", "elim_and_gates", "elim_equiv_gates",
         "elim_if_then_gates", "elim_xor_gates", "elim_backward", "elim_limited", "elim_substitut",
         "flush_use", "instantiate", "instantiate_once", "lucky", "probe_use", "probe_hbr", "reverse",
         "shuffle", "subsume", "ternary_mode", "trans_reduct_mode", "vivify", "vivify_instant",
         "walk_use", "stabilize_only", "check_assign_all_cls", "check_witness", "check_frozen")
INTS = {
    "probe_interval": (1, 2, 5, 10, 50),
    "elim_interval": (1, 2, 5, 10, 50),
    "subsume_interval": (1, 2, 5, 10, 50),
    "reduce_interval": (10, 20, 50, 300),
    "compact_int": (1, 10, 100),
    "compact_min": (1, 10),
    "condition_interval": (1, 10, 100),
    "elim_rounds": (1, 2, 5, 10),
    "elim_xor_limit": (2, 3, 5, 8),
    "elim_bound_max": (-1, 0, 16, 100),
    "instant_occur_limit": (1, 2, 3),
    "vivify_once": (0, 1, 2),
    "ternary_rounds": (1, 2, 9),
    "probe_rounds": (1, 2, 4),
    "decompose_rounds": (1, 2, 4),
    "seed": tuple(range(0, 1000, 37)),
}


KSAT_BOOLS = ("and_gates_use", "check_vectors_use", "chrono_use", "definitions_use")
GLCS_BOOLS = ("use_elim", "use_asymm", "use_rchecks", "lcm", "luby_restart", "glu_reduction")


def options(rng, family="cdst"):
    if family == "ksat":
        opts = {"ksat.check_level": str(rng.randint(0, 2)), "ksat.backbone": str(rng.randint(0, 2))}
        for name in rng.sample(KSAT_BOOLS, rng.randint(1, len(KSAT_BOOLS))):
            opts["ksat." + name] = rng.choice(("true", "false"))
        return "ksat", opts
    if family == "glcs":
        opts = {"glcs.rand_seed": str(rng.randint(1, 10**6))}
        for name in rng.sample(GLCS_BOOLS, rng.randint(1, len(GLCS_BOOLS))):
            opts["glcs." + name] = rng.choice(("true", "false"))
        return "glcs", opts
    mode = rng.choice(sorted(CHECK_MODES))
    opts = {"cdst.check_internal": "true", "cdst.check_proof": "true", **CHECK_MODES[mode]}
    for name in rng.sample(BOOLS, rng.randint(3, 12)):
        opts["cdst." + name] = rng.choice(("true", "false"))
    for name in rng.sample(sorted(INTS), rng.randint(2, 8)):
        opts["cdst." + name] = str(rng.choice(INTS[name]))
    return mode, opts


# ------------------------------------------------------------------------------------------
# Runs


def picosat_unsat(path):
    r = subprocess.run(["picosat", path], capture_output=True, text=True, timeout=600)
    if r.returncode == 20:
        return True
    if r.returncode == 10:
        return False
    raise RuntimeError(f"picosat gave {r.returncode} on {path}")


def satisfies(n, cls, model):
    val = {}
    for lit in model:
        if lit:
            val[abs(lit)] = lit > 0
    return all(any(val.get(abs(l), False) == (l > 0) for l in c) for c in cls)


def run_one(job):
    import plivex.korvel as kve

    index, path, n, cls, mode, opts = job
    family = mode if mode in ("ksat", "glcs") else "cdst"
    logdir = tempfile.mkdtemp(prefix="cdst_camp_")
    try:
        m = kve.manager()
        m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": logdir,
                family + ".algorithm_enable": "true", **opts})
        m.set_cnf_file(path)
        t0 = time.time()
        status = m.run()
        seconds = time.time() - t0
        w = m.get_witness_data(getattr(kve.algorithm_type, family))
        model = list(w.get_witness()) if (w is not None and status == 10) else []
        m.stop()
        errors = [l.strip() for f in glob.glob(logdir + "/*.log") for l in open(f, errors="replace")
                  if "{ERROR}" in l]
    finally:
        shutil.rmtree(logdir, ignore_errors=True)
    verdict = "ok"
    if status == 10:
        if not satisfies(n, cls, model):
            verdict = "wrong-model"
        elif picosat_unsat(path):
            verdict = "wrong-sat"
    elif status == 20:
        if not picosat_unsat(path):
            verdict = "wrong-unsat"
    else:
        verdict = "withdrawn"
    return index, path, mode, opts, status, verdict, errors[:3], len(errors), seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3000)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", default="", help="folder that keeps the instances of failed runs")
    ap.add_argument("--families", default="cdst", help="comma list of cdst, ksat, glcs")
    ap.add_argument("--hang", type=float, default=300.0, help="seconds after which a run counts as a hang")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    families = args.families.split(",")
    work = tempfile.mkdtemp(prefix="cdst_campaign_")
    jobs = []
    for i in range(args.runs):
        fam, n, cls = rng.choice(FAMILIES)(rng)
        path = os.path.join(work, f"{fam}_{i:05d}.cnf")
        gen_families.write(path, n, cls)
        mode, opts = options(rng, rng.choice(families))
        jobs.append((i, path, n, cls, mode, opts))
    counts, by_mode, by_family, bad = {}, {}, {}, []
    error_runs = 0
    start = time.time()
    hangs = 0
    with mp.get_context("spawn").Pool(args.jobs, maxtasksperchild=50) as pool:
        results = pool.imap_unordered(run_one, jobs)
        for k in range(1, len(jobs) + 1):
            try:
                res = results.next(timeout=args.hang)
            except mp.TimeoutError:
                # no run ended within the limit: the campaign stops here and says so
                hangs = 1
                print(f"[hang] no answer within {args.hang:g} s after {k - 1} runs", flush=True)
                pool.terminate()
                break
            index, path, mode, opts, status, verdict, errors, nerr, seconds = res
            counts[status] = counts.get(status, 0) + 1
            by_mode[mode] = by_mode.get(mode, 0) + 1
            fam = os.path.basename(path).split("_")[0]
            by_family[fam] = by_family.get(fam, 0) + 1
            if nerr:
                error_runs += 1
            if verdict != "ok" or nerr:
                bad.append(res)
                print(f"[{verdict}] {os.path.basename(path)} status {status} {mode} "
                      + " ".join(f"{k}={v}" for k, v in sorted(opts.items())), flush=True)
                for e in errors:
                    print("    " + e[:200], flush=True)
                if args.keep:
                    os.makedirs(args.keep, exist_ok=True)
                    shutil.copy(path, args.keep)
            if k % 250 == 0:
                print(f"... {k} runs, {time.time() - start:.0f} s", flush=True)
    wrong = sum(1 for r in bad if r[5].startswith("wrong"))
    withdrawn = sum(1 for r in bad if r[5] == "withdrawn")
    print(f"runs {args.runs}: status counts {dict(sorted(counts.items()))}")
    print(f"families {dict(sorted(by_family.items()))}")
    print(f"check modes {dict(sorted(by_mode.items()))}")
    print(f"wrong {wrong}, withdrawn {withdrawn}, hangs {hangs}, runs with error lines {error_runs}, "
          f"{time.time() - start:.0f} s")
    shutil.rmtree(work, ignore_errors=True)
    return 1 if wrong or withdrawn or hangs or error_runs else 0


if __name__ == "__main__":
    sys.exit(main())
