"""Random small MIPs with semi-continuous and semi-integer columns through VAVO (with and without
vavo.dizo_use) against enumeration: each semi column off (fixed at zero) or on (within its bounds, a
semi-integer one at each integer there), every integer point of the integral columns, the rest solved
by glpsol. The models are those of bench/presolve/random_campaign.py with one to three columns made
semi (lower bound above zero). A run agrees as there: same verdict, the optimum within 1e-6 relative
plus 1e-6, the point meets the model (a semi column at zero or within its bounds). Scaled copies of a
row can reach entries of 1e15, which VAVO refuses (101) at its default vavo.large_matrix_value; such a
model runs with that parameter at 1e20, as the README says to solve it.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/vavo/semi_campaign.py [count] [seed]
Models with more than 400 assignments are skipped. PLIVEX_JOBS worker processes (default 4)."""
import itertools
import math
import multiprocessing
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "presolve"))
import random_campaign as rc  # noqa: E402

ASSIGNMENTS = 400


def semi_model(rng):
    m = rc.random_model(rng)
    kinds = list(m["kinds"])
    candidates = [j for j in range(m["n"]) if kinds[j] in "ci"]
    rng.shuffle(candidates)
    for j in candidates[:rng.randint(min(1, len(candidates)), min(3, len(candidates)))]:
        k = "s" if kinds[j] == "c" or rng.random() < 0.5 else "n"
        lo = (rng.choice([0.5, 1.0, 2.0, 2.5, rng.uniform(0.1, 5)]) if k == "s"
              else float(rng.randint(1, 3)) + rng.choice([0, 0, 0.5]))
        kinds[j], m["lb"][j], m["ub"][j] = k, lo, lo + rng.choice([1.0, 2.0, 3.5, 6.0])
        if m["c"][j] == 0:
            m["c"][j] = float(rng.randint(-5, 5))
    m["kinds"] = kinds
    return m


def lp_text(m):
    text = rc.lp_text(dict(m, kinds=["i" if k in "ib" else "c" for k in m["kinds"]]))
    sections = ""
    for kind, head in (("s", "Semi-Continuous"), ("n", "Semi-Integer")):
        names = [f"x{j}" for j in range(m["n"]) if m["kinds"][j] == kind]
        if names:
            sections += head + "\n " + " ".join(names) + "\n"
    return text.replace("End\n", sections + "End\n")


def domains(m):
    """Per column the (lower, upper) boxes it may take: one per integer value, off and on for a semi."""
    out = []
    for j, k in enumerate(m["kinds"]):
        lo, up = m["lb"][j], m["ub"][j]
        if k == "c":
            out.append([(lo, up)])
            continue
        values = [(v, v) for v in range(math.ceil(lo - 1e-9), math.floor(up + 1e-9) + 1)]
        out.append(values if k in "ib" else [(0.0, 0.0), (lo, up)] if k == "s" else [(0.0, 0.0)] + values)
    return out


def enumerated(m, folder):
    best = None
    for pick in itertools.product(*domains(m)):
        fixed = dict(m, kinds=["c"] * m["n"], lb=[p[0] for p in pick], ub=[p[1] for p in pick])
        path = os.path.join(folder, "fixed.mps")
        with open(path, "w") as f:
            f.write(rc.mps_text(fixed))
        verdict, value = rc.glpsol_answer(path, folder, m["max"])
        if verdict == "optimal" and (best is None or (value > best if m["max"] else value < best)):
            best = value
        elif verdict not in ("optimal", "infeasible"):
            return verdict, None
    return ("optimal", best) if best is not None else ("infeasible", None)


def point_ok(m, x):
    plain = dict(m, lb=list(m["lb"]), kinds=list(m["kinds"]))
    for j, k in enumerate(m["kinds"]):
        if k in "sn":
            if len(x) == m["n"] and abs(x[j]) <= 1e-6:
                plain["lb"][j] = 0.0
            plain["kinds"][j] = "i" if k == "n" else "c"
    return rc.point_ok(plain, x)


def one(args):
    index, seed = args
    import plivex.korvel as kve

    m = semi_model(random.Random(seed * 1000003 + index))
    if math.prod(len(d) for d in domains(m)) > ASSIGNMENTS:
        return index, None, None, lp_text(m)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.lp")
        with open(path, "w") as f:
            f.write(lp_text(m))
        verdict, want = enumerated(m, folder)
        runs = []
        huge = {"vavo.large_matrix_value": "1e20"} if any(abs(v) >= 1e15 for a, _, _ in m["rows"] for v in a) else {}
        for dizo in ("false", "true"):
            k = kve.manager()
            assert k.init({"c": "(no)", "log_file_folder": os.path.join(folder, "logs"), "log_console_enable": "false",
                           "vavo.algorithm_enable": "true", "vavo.dizo_use": dizo, "lp": path, **huge})
            status = k.run()
            sol = k.get_lp_solution(kve.algorithm_type.vavo)
            got = sol.get_objective_value() if sol is not None else None
            x = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None else []
            k.stop()
            if verdict == "optimal":
                ok = status == 30 and point_ok(m, x) and abs(got - want) <= 1e-6 * max(1.0, abs(want)) + 1e-6
            else:
                ok = status == 20 if verdict == "infeasible" else None
            runs.append((status, got, ok))
        return index, (verdict, want), runs, lp_text(m)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    with multiprocessing.Pool(int(os.environ.get("PLIVEX_JOBS", "4"))) as pool:
        results = pool.map(one, [(i, seed) for i in range(count)], chunksize=4)
    tally = {}
    wrong = []
    for index, oracle, runs, text in results:
        if oracle is None:
            tally["skipped"] = tally.get("skipped", 0) + 1
            continue
        for road, (status, got, ok) in zip(("VAVO", "VAVO+DIZO"), runs):
            key = (oracle[0], road, {True: "agrees", False: "disagrees", None: "no verdict"}[ok])
            tally[key] = tally.get(key, 0) + 1
            if ok is False:
                wrong.append((index, oracle, road, status, got, text))
    print("| oracle's verdict | road | outcome | runs |")
    print("|---|---|---|---|")
    for key in sorted(k for k in tally if k != "skipped"):
        print(f"| {key[0]} | {key[1]} | {key[2]} | {tally[key]} |")
    print(f"\nskipped (more than {ASSIGNMENTS} assignments): {tally.get('skipped', 0)}")
    for index, oracle, road, status, got, text in wrong[:8]:
        print(f"\n# model {index}: enumeration {oracle[0]} {oracle[1]}; {road} {status} {got}\n{text}")


if __name__ == "__main__":
    main()
