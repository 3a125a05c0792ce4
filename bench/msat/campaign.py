#!/usr/bin/env python3
"""Random MSAT campaign against brute force: weighted and unweighted WCNF (storage, both file
formats, both readers; weight 0 through the storage) and OPB files, every algorithm on CDST and
GLCS units, random encodings and options, and runs under a global time limit on instances too
hard to finish in it.

    PYTHONPATH=build/release/pkg .venv/bin/python bench/msat/campaign.py [runs] [--seed N] [--jobs 3]

Each run is checked against an oracle of its own: the optimum over every assignment (at most 10
variables; unsatisfiable hard clauses answer 20), a witness that keeps every hard clause or
constraint and whose cost is the reported one, the refusals the algorithms make (MSU3 and
PartMSU3 on weighted formulas, the iterative algorithms with another cardinality encoding than
the totalizer), and for the time-limited runs: no claim that is not true (20 or a wrong optimum)
and an end within the limit plus a tick (runs that end later are listed apart: a unit checks its
time only between restarts). A run that takes longer than its limit and a minute counts as a
hang. Failing runs are written to bench/msat/campaign_failures/.
"""
import itertools
import json
import multiprocessing
import os
import random
import sys
import tempfile
import time

TICK = 1.0  # seconds a time-limited run may take beyond its limit
HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------------------------
# Instances and oracles

def clause_true(value, clause):
    return any(value[abs(l)] == (l > 0) for l in clause)


def wcnf_cost(hard, soft, value):
    if not all(clause_true(value, c) for c in hard):
        return None
    return sum(w for c, w in soft if not clause_true(value, c))


def brute_force(n, cost):
    """The least cost(value) over every assignment of variables 1..n; None when every cost is None."""
    best = None
    for bits in itertools.product([False, True], repeat=n):
        c = cost(dict(zip(range(1, n + 1), bits)))
        if c is not None and (best is None or c < best):
            best = c
    return best


def opb_value(objective, constraints, value):
    for terms, op, rhs in constraints:
        s = sum(c for c, v in terms if value[v])
        if not {">=": s >= rhs, "<=": s <= rhs, "=": s == rhs}[op]:
            return None
    return sum(c for c, v in objective if value[v])


def searched_unweighted(soft):
    """True when the soft clauses, their unit clauses summed and complementary ones cancelled,
    all weigh 1: MSU3 and PartMSU3 search only those."""
    units, ws = {}, []
    for c, w in soft:
        if w == 0:
            continue
        if len(c) == 1:
            units[c[0]] = units.get(c[0], 0) + w
        else:
            ws.append(w)
    for l, w in units.items():
        if l < 0 and -l in units:
            continue
        other = units.get(-l, 0)
        if w != other:
            ws.append(abs(w - other))
    return all(w == 1 for w in ws)


def random_wcnf(rng):
    n = rng.randint(1, 10)
    lit = lambda: rng.choice([1, -1]) * rng.randint(1, n)
    shape = rng.randrange(10)
    hard = [] if shape == 0 else [[lit() for _ in range(rng.randint(1, 3))] for _ in range(rng.randint(0, 2 * n))]
    if shape == 1:
        v = rng.randint(1, n)
        hard += [[v], [-v]]
    kind = rng.randrange(4)  # unit weights, small, BMO, large
    soft = []
    for _ in range(0 if shape == 2 else rng.randint(1, 24)):
        c = [lit() for _ in range(rng.randint(0 if rng.random() < 0.05 else 1, 3))]
        if soft and rng.random() < 0.15:
            c = list(rng.choice(soft)[0])
        if soft and rng.random() < 0.1 and len(soft[-1][0]) == 1:
            c = [-soft[-1][0][0]]
        w = [1, rng.randint(1, 9), 1 << (3 * rng.randrange(4)), rng.randint(1, 1 << 40)][kind]
        soft.append((c, w))
    if not hard and not soft:
        soft = [([lit()], 1)]
    return n, hard, soft


def wcnf_text(n, hard, soft, old):
    top = sum(w for _, w in soft) + 1
    used = max([abs(l) for c in hard + [c for c, _ in soft] for l in c], default=0)
    out = [f"p wcnf {used} {len(hard) + len(soft)} {top}"] if old else []
    out += [f"{top if old else 'h'} " + " ".join(map(str, c)) + " 0" for c in hard]
    out += [f"{w} " + " ".join(map(str, c)) + " 0" for c, w in soft]
    return "\n".join(out) + "\n"


def random_opb(rng):
    n = rng.randint(1, 8)
    term = lambda: (rng.randint(-5, 5), rng.randint(1, n))
    objective = [(rng.randint(-5, 5), v) for v in range(1, n + 1)] if rng.random() < 0.85 else []
    constraints = []
    for _ in range(rng.randrange(5)):
        terms = [term() for _ in range(rng.randint(1, 4))]
        constraints.append((terms, rng.choice([">=", "<=", "="]), rng.randint(-3, 5)))
    fmt = lambda ts: " ".join(f"{c:+d} x{v}" for c, v in ts)
    lines = ["* random"]
    if objective:
        lines.append(f"min: {fmt(objective)} ;")
    else:  # every variable named once, in order, so that the witness numbers them so
        lines.append(" ".join(f"+1 x{v}" for v in range(1, n + 1)) + " >= 0 ;")
    lines += [f"{fmt(t)} {op} {rhs} ;" for t, op, rhs in constraints]
    return n, objective, constraints, "\n".join(lines) + "\n"


def pigeonhole(holes, weighted):
    """Partial pigeonhole: at most one pigeon per hole (hard), each pigeon wants a hole (soft);
    the optimum is the lightest pigeon's weight."""
    pigeons = holes + 1
    x = lambda p, h: p * holes + h + 1
    hard = [[-x(p, h), -x(q, h)] for h in range(holes) for p in range(pigeons) for q in range(p + 1, pigeons)]
    soft = [([x(p, h) for h in range(holes)], (3 + p % 2) if weighted else 1) for p in range(pigeons)]
    return pigeons * holes, hard, soft, min(w for _, w in soft)


# ---------------------------------------------------------------------------------------------
# Runs

ALGORITHMS = "0123456"


def random_params(rng, algorithm):
    p = {"msat.msat_algorithm_type": algorithm,
         "msat.use_c_solver": rng.choice(["true", "false"]),
         "msat.cardinality_encoding": rng.choice(["1", "1", "1", "1", "1", "0", "2"]),
         "msat.pb_encoding": rng.choice(["0", "1", "1", "2"]),
         "msat.preprocess_use": rng.choice(["false", "false", "true"]),
         "msat.linear_search_bmo": rng.choice(["true", "false"]),
         "msat.core_g_linear_strategy": rng.choice(["0", "1", "2", "2"]),
         "msat.core_g_reinit_solver": rng.choice(["true", "true", "false"]),
         "msat.core_g_inc_var_resolut": rng.choice(["false", "false", "true"]),
         "msat.core_g_var_resolution_cg": rng.choice(["false", "true"]),
         "msat.core_g_relax_stratific": rng.choice(["false", "true"]),
         "msat.preprocess_min_strategy": rng.choice(["0", "1", "2"]),
         "msat.wbo_weight_strategy": rng.choice(["0", "1", "2"]),
         "msat.wbo_symmetry": rng.choice(["true", "false"]),
         "msat.partition_strategy": rng.choice(["0", "1", "2"]),
         "msat.graph_type": rng.choice(["0", "1", "2"])}
    if p["msat.preprocess_use"] == "true":
        p["msat.preprocess_reconstruct"] = rng.choice(["true", "false"])
    return p


def run_job(job):
    """Runs one job in a fresh manager; returns status, optimum, witness, seconds and error lines."""
    import glob
    import plivex.korvel as kve
    d = tempfile.mkdtemp(prefix="msat_campaign_")
    keys = {"c": "(no)", "log_file_folder": d, "log_console_enable": "false", "msat.algorithm_enable": "true"}
    keys.update(job["params"])
    if job.get("text") is not None:
        path = os.path.join(d, "input." + job["ext"])
        with open(path, "w") as f:
            f.write(job["text"])
        keys["cnf"] = path
    m = kve.manager()
    if not m.init(keys):
        return {"status": -1, "error": "init refused"}
    if job.get("storage") is not None:
        s = kve.wcnf_storage()
        hard, soft = job["storage"]
        for c in hard:
            s.add_hard_clause(c)
        for c, w in soft:
            s.add_soft_clause(c, float(w))
        m.set_input_cnf_storage(s)
    t = time.time()
    status = m.run()
    seconds = time.time() - t
    w = m.get_witness_data(kve.algorithm_type.msat)
    values = list(w.get_witness()) if w is not None else []
    optimum = w.get_optimum_value() if w is not None else None
    m.stop()
    log = ""
    for f in glob.glob(os.path.join(d, "*.log")):
        with open(f, errors="replace") as fh:
            log += fh.read()
    errors = [l.strip() for l in log.splitlines() if "{ERROR}" in l][:6]
    refusal = any(t in log for t in ("does not support weighted", "only supports the totalizer",
                                     "only supports the Totalizer", "No incremental strategy"))
    return {"status": status, "optimum": optimum, "values": values, "seconds": seconds, "errors": errors,
            "refusal": refusal}


def value_of(values, n):
    value = {v: False for v in range(1, n + 1)}
    for x in values:
        if 1 <= abs(x) <= n:
            value[abs(x)] = x > 0
    return value


def refusal_expected(job):
    p = job["params"]
    a = p["msat.msat_algorithm_type"]
    if a in "3456" and p["msat.cardinality_encoding"] != "1":
        return True
    return a in "34" and (not job["unweighted"] or p["msat.preprocess_use"] == "true" or job["kind"] == "opb")


def check(job, r):
    """None when the run's answer is right, else what is wrong."""
    st, a, n = r["status"], job["params"]["msat.msat_algorithm_type"], job["n"]
    if st == -1:
        return r["error"]
    if job["kind"] == "limit":
        if st in (0, 102) or (st == 101 and r["refusal"]):
            return None
        if st not in (10, 30):
            return f"status {st}"
        cost = wcnf_cost(job["hard"], job["soft"], value_of(r["values"], n))
        if cost is None or cost != r["optimum"]:
            return f"witness cost {cost}, reported {r['optimum']}"
        if st == 30 and cost != job["optimum"]:
            return f"claimed optimum {cost}, optimum {job['optimum']}"
        return None
    if refusal_expected(job) and st in (101, 0) and r["refusal"]:
        return None
    if r["refusal"]:
        return f"refused (status {st}) a formula it searches"
    opt = job["optimum"]
    if opt is None:
        return None if st == 20 else f"status {st}, hard part unsatisfiable"
    # with nothing to minimise a solution is asked for: any model is also optimal
    decision = job["kind"] == "opb" and not job["objective"]
    if st != 30 and not (decision and st == 10):
        return f"status {st}, optimum {opt}"
    value = value_of(r["values"], n)
    if job["kind"] == "opb":
        cost = opb_value(job["objective"], job["constraints"], value)
    else:
        cost = wcnf_cost(job["hard"], job["soft"], value)
    if cost is None:
        return "witness breaks a hard clause or constraint"
    if cost != opt or r["optimum"] != opt:
        return f"witness cost {cost}, reported {r['optimum']}, optimum {opt}"
    return None


def make_jobs(count, seed):
    rng = random.Random(seed)
    jobs = []
    for i in range(count):
        algorithm = ALGORITHMS[i % 7]
        params = random_params(rng, algorithm)
        road = rng.random()
        if i % 25 == 24:  # a time-limited run on a partial pigeonhole too hard to prove in time
            holes = rng.randint(8, 10)
            n, hard, soft, opt = pigeonhole(holes, weighted=algorithm not in "34")
            limit = rng.choice([1, 2])
            params["msat.global_time_limit"] = str(limit)
            jobs.append({"kind": "limit", "n": n, "hard": hard, "soft": soft, "optimum": opt, "limit": limit,
                         "params": params, "storage": (hard, soft), "unweighted": algorithm in "34"})
            continue
        if road < 0.25:
            n, objective, constraints, text = random_opb(rng)
            params["msat.wbo_formula_type"] = "1"
            jobs.append({"kind": "opb", "n": n, "objective": objective, "constraints": constraints,
                         "optimum": brute_force(n, lambda v: opb_value(objective, constraints, v)), "text": text, "ext": "opb",
                         "params": params, "unweighted": False})
            continue
        n, hard, soft = random_wcnf(rng)
        if road < 0.6 and rng.random() < 0.1:
            # weight 0 through the storage (the file readers refuse it): costs nothing
            soft = [(c, 0 if rng.random() < 0.3 else w) for c, w in soft]
        if rng.random() < 0.2:
            params["msat.global_time_limit"] = str(rng.choice([1, 3, 30]))
        job = {"kind": "wcnf", "n": n, "hard": hard, "soft": soft, "optimum": brute_force(n, lambda v: wcnf_cost(hard, soft, v)),
               "params": params, "unweighted": searched_unweighted(soft)}
        if road < 0.6:
            job["storage"] = (hard, soft)
        else:
            job["text"] = wcnf_text(n, hard, soft, old=rng.random() < 0.5)
            job["ext"] = "wcnf"
            params["msat.univ_wcnf_parser_use"] = rng.choice(["true", "false"])
        jobs.append(job)
    return jobs


def main():
    args = sys.argv[1:]
    count = int(args[0]) if args and args[0].isdigit() else 1200
    seed = int(args[args.index("--seed") + 1]) if "--seed" in args else 1
    workers = int(args[args.index("--jobs") + 1]) if "--jobs" in args else 3
    jobs = make_jobs(count, seed)
    failures, hangs, tally, statuses, refused, late = [], 0, {}, {}, 0, []
    start = time.time()
    pool = multiprocessing.get_context("fork").Pool(workers, maxtasksperchild=40)
    pending = [(job, pool.apply_async(run_job, (job,))) for job in jobs]
    for i, (job, res) in enumerate(pending):
        key = (job["kind"], job["params"]["msat.msat_algorithm_type"], job["params"]["msat.use_c_solver"])
        limit = float(job["params"].get("msat.global_time_limit", "30"))
        try:
            r = res.get(timeout=limit + 60)
        except multiprocessing.TimeoutError:
            hangs += 1
            failures.append((job, {"status": "hang"}, "no answer within the limit and a minute"))
            pool.terminate()
            pool = multiprocessing.get_context("fork").Pool(workers, maxtasksperchild=40)
            pending[i + 1:] = [(j, pool.apply_async(run_job, (j,))) for j, _ in pending[i + 1:]]
            continue
        problem = check(job, r)
        if "msat.global_time_limit" in job["params"] and r.get("seconds", 0) > limit + TICK:
            late.append((job, r, f"took {r['seconds']:.2f} s under a limit of {limit:g} s"))
        statuses[r["status"]] = statuses.get(r["status"], 0) + 1
        refused += bool(r.get("refusal"))
        t = tally.setdefault(key, [0, 0])
        t[0] += 1
        if problem:
            t[1] += 1
            failures.append((job, r, problem))
    pool.close()
    timed = sum(1 for j in jobs if "msat.global_time_limit" in j["params"])
    print(f"{len(jobs)} runs in {time.time() - start:.0f} s, seed {seed}: {len(failures) - hangs} wrong, {hangs} hangs; "
          f"{len(late)} of {timed} runs under a time limit ended more than {TICK:g} s after it")
    for job, r, what in late:
        print(f"  late: {what} (algorithm {job['params']['msat.msat_algorithm_type']}, status {r['status']})")
    kinds = {}
    for (kind, a, cs), (runs, bad) in sorted(tally.items()):
        k = kinds.setdefault(kind, [0, 0])
        k[0] += runs
        k[1] += bad
    print("statuses: " + ", ".join(f"{k}: {v}" for k, v in sorted(statuses.items())) + f"; refusals {refused}")
    print("by input: " + ", ".join(f"{k} {v[0]} ({v[1]} wrong)" for k, v in sorted(kinds.items())))
    by_alg = {}
    for (kind, a, cs), (runs, bad) in tally.items():
        e = by_alg.setdefault((a, cs), [0, 0])
        e[0] += runs
        e[1] += bad
    print("by algorithm and unit (cdst true/false): " +
          ", ".join(f"{a}/{'cdst' if cs == 'true' else 'glcs'} {v[0]}" + (f" ({v[1]} wrong)" if v[1] else "")
                    for (a, cs), v in sorted(by_alg.items())))
    if failures:
        out = os.path.join(HERE, "campaign_failures")
        os.makedirs(out, exist_ok=True)
        for k, (job, r, problem) in enumerate(failures):
            with open(os.path.join(out, f"f{k}.json"), "w") as f:
                json.dump({"problem": problem, "job": job, "result": r}, f)
            print(f"  {problem}: {json.dumps(job['params'])}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
