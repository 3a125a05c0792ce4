"""Random LPs and MIPs through VAVO on DIZO's road (vavo.dizo_use) against glpsol (and cbc) run as programs.

Models: 2..12 columns, 1..10 rows; continuous, integer (often with fractional bounds) and binary
columns, free columns, equations, ranged and one-sided rows, big-M rows (x - M y <= 0 with M up to
1e7 on a binary y), rows scaled by 10^k (k up to 6), parallel rows, minimisation and maximisation.
Each model is written as CPLEX LP text for VAVO and as free MPS for the peers: glpsol (integral
columns' bounds rounded inwards, as it asks) is the oracle, cbc a second opinion whose disagreements
are marked "cbc parts". VAVO runs with and without vavo.dizo_use, each in a manager of its own. A
run agrees when the statuses match (optimal: 30; infeasible: 20; unbounded: 22 or 20) and, for an
optimum, the objective is the oracle's within 1e-6 relative plus 1e-6 and VAVO's point meets the
model (bounds, rows within 1e-6 of their scale, integrality).
The log of every run tells which road the answer took: DIZO's reduced model, a model DIZO solved
whole, or the original model solved instead. With dizo_driver (a build with -DPLIVEX_BUILD_BENCH=ON)
DIZO's optimized model itself is solved by cbc too: its optimum must be cbc's optimum of the original
(an infeasibility DIZO proves must be cbc's verdict), which tells DIZO's faults from the solver's.

Usage: PYTHONPATH=build/release/pkg .venv/bin/python -P bench/presolve/random_campaign.py [count] [seed] [edges]
With "edges" DIZO's run takes one to three of its options at the edges of their ranges (EDGES), and
an LP's oracle is glpsol --exact, its plain simplex the second opinion.
Environment: PLIVEX_JOBS (worker processes, 4), PLIVEX_DIZO_DRIVER (build/bench/bench/presolve/dizo_driver)."""
import glob
import itertools
import json
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

INF = math.inf
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DRIVER = os.environ.get("PLIVEX_DIZO_DRIVER", os.path.join(ROOT, "build", "bench", "bench", "presolve", "dizo_driver"))

# DIZO's options at the edges of their ranges (the value that is not the default), for the runs of
# "edges" mode: each model's DIZO run takes one to three of them.
EDGES = [
    ('dizo.apply_res_immediat_sequent', ['false']), ('dizo.use_abs_feasibility', ['false']),
    ('dizo.bound_relax', ['true']), ('dizo.calculate_basis_for_dual', ['false']),
    ('dizo.constraint_propagat_parall', ['false']), ('dizo.coef_strengthening_parall', ['false']),
    ('dizo.dual_fix_infinity_allowed', ['false']), ('dizo.dual_fix_parall', ['true']),
    ('dizo.implied_integer_parall', ['true']), ('dizo.parall_cols_symmetry_mode', ['true']),
    ('dizo.remove_slack_vars', ['false']), ('dizo.simple_probing_parall', ['true']),
    ('dizo.simple_substitut_parall', ['true']), ('dizo.simplify_inequalit_parall', ['false']),
    ('dizo.substitut_bin_ints', ['false']), ('dizo.validat_every_postsolv_step', ['true']),
    ('dizo.clique_merging_enabled', ['true']), ('dizo.component_max_int', ['0', '2147483647']),
    ('dizo.detect_lin_depend', ['0', '2']), ('dizo.dual_reduct_mode', ['0', '1']),
    ('dizo.max_fillin_per_substitut', ['0', '2147483647']), ('dizo.max_shift_per_row', ['0', '2147483647']),
    ('dizo.max_consec_rounds_bound_chan', ['-1', '0', '2147483647']), ('dizo.max_rounds', ['0', '2147483647']),
    ('dizo.max_threads', ['1', '256']), ('dizo.presolve_cycles', ['10']),
    ('dizo.prob_max_initial_badge_size', ['1', '2147483647']), ('dizo.prob_min_badge_size', ['1', '2147483647']),
    ('dizo.prob_max_badge_size', ['1', '2147483647']), ('dizo.weaken_lp_var_bounds', ['2147483647']),
    ('dizo.veri_pb_propagat_mode', ['1']), ('dizo.random_seed', ['2147483647']),
    ('dizo.max_reduction_seq', ['1', '2147483647']), ('dizo.clique_max_edges_parall', ['1', '2147483647']),
    ('dizo.clique_max_edges_sequen', ['1', '2147483647']), ('dizo.clique_max_clique_size', ['1', '2147483647']),
    ('dizo.clique_max_greedy_calls', ['1', '2147483647']), ('dizo.clique_max_calls', ['2147483647']),
    ('dizo.abort_factor_fast', ['0.0', '1.0']), ('dizo.abort_factor_medium', ['0.0', '1.0']),
    ('dizo.abort_factor_exhaust', ['0.0', '1.0']), ('dizo.bound_tightening_offset', ['-1e+300', '1e+300']),
    ('dizo.compress_factor', ['0.0', '1.0']), ('dizo.cycle_threshold', ['0.0', '1.0']),
    ('dizo.epsilon_tolerance', ['0.0', '0.1']), ('dizo.feasibility_tolerance', ['0.0', '0.1']),
    ('dizo.huge_value', ['0.0', '1e+300']), ('dizo.lp_abort_factor_fast', ['0.0', '1.0']),
    ('dizo.lp_abort_factor_medium', ['0.0', '1.0']), ('dizo.lp_abort_factor_exhaust', ['0.0', '1.0']),
    ('dizo.markowitz_tolerance', ['0.0', '1.0']), ('dizo.min_abs_coeff', ['0.0', '0.1']),
    ('dizo.prob_min_cont_domain_red', ['0.0', '1.0']), ('dizo.sparsify_max_scale', ['1.0', '1e300']),
    ('dizo.time_limit', ['0.0', '1e-9', '0.001']), ('dizo.dualinfer_min_bound_red', ['0.0', '1.0']),
]


def fmt(v):
    return repr(float(v))


def random_model(rng):
    """Rows are laid around a random point of the box (integral where the column is), so most models
    are feasible; one in ten has a row moved past that point."""
    n = rng.randint(2, 12)
    m = rng.randint(1, 10)
    mip = rng.random() < 0.6
    kinds, lb, ub, point = [], [], [], []
    for j in range(n):
        k = rng.choice("ccciib") if mip else "c"
        kinds.append(k)
        if k == "b":
            lo, up = 0.0, 1.0
        elif k == "i":
            lo = rng.choice([0.0, -2.0, rng.randint(-5, 3) + rng.choice([0.0, 0.5, 0.25, 0.7])])
            up = lo + rng.choice([1.0, 2.0, 3.5, 6.0, 10.0])
        else:
            lo = rng.choice([0.0, 0.0, -INF, rng.uniform(-5, 0)])
            up = rng.choice([INF, rng.uniform(1, 20), 10.0])
        lb.append(lo)
        ub.append(up)
        a, b = (lo if lo > -INF else -10.0), (up if up < INF else 20.0)
        if k in "ib":
            v = float(rng.randint(math.ceil(a), math.floor(b))) if math.ceil(a) <= math.floor(b) else a
        else:
            v = rng.uniform(a, b)
        point.append(v)
    rows = []
    for i in range(m):
        a = [0.0] * n
        shape = rng.random()
        binaries = [j for j in range(n) if kinds[j] == "b"]
        if shape < 0.15 and binaries:
            y = rng.choice(binaries)
            x = rng.choice([j for j in range(n) if j != y])
            big = rng.choice([1e3, 1e5, 1e7])
            a[x] = 1.0
            a[y] = -big
            if point[x] > 0:
                point[y] = 1.0
            rows.append([a, -INF, 0.0])
            continue
        if shape < 0.25 and rows:
            f = rng.choice([2.0, -3.0, 0.5, 0.7])
            a = [f * v for v in rows[-1][0]]
        else:
            for j in range(n):
                if rng.random() < 0.5:
                    a[j] = float(rng.randint(-6, 6)) or 1.0
            if not any(a):
                a[rng.randrange(n)] = 1.0
        if rng.random() < 0.2:
            s = 10.0 ** rng.randint(1, 6)
            a = [v * s for v in a]
        rows.append([a, None, None])
    for row in rows:
        if row[1] is not None:
            continue
        a = row[0]
        at = sum(v * point[j] for j, v in enumerate(a))
        scale = max([1.0] + [abs(v) for v in a])
        slack = rng.choice([0.0, 0.5, 2.0, 5.0]) * scale
        kind = rng.random()
        if kind < 0.25:
            row[1] = row[2] = at
        elif kind < 0.55:
            row[1], row[2] = -INF, at + slack
        elif kind < 0.8:
            row[1], row[2] = at - slack, INF
        else:
            row[1], row[2] = at - slack, at + slack + scale
    if rng.random() < 0.1:
        row = rng.choice(rows)
        cut = max([1.0] + [abs(v) for v in row[0]]) * rng.uniform(0.5, 3)
        if row[2] < INF:
            row[1], row[2] = -INF, row[2] - (row[2] - (row[1] if row[1] > -INF else row[2])) - cut
        else:
            row[1], row[2] = row[1] + cut, INF
    # a cost only on columns with two finite bounds: every model is bounded, so cbc's verdicts
    # (which may call an unbounded MIP infeasible) are exact
    c = [float(rng.randint(-5, 5)) if lb[j] > -INF and ub[j] < INF else 0.0 for j in range(n)]
    return {"n": n, "kinds": kinds, "lb": lb, "ub": ub, "rows": [tuple(r) for r in rows], "c": c,
            "max": rng.random() < 0.3}


def lp_text(model):
    n = model["n"]
    out = ["Maximize" if model["max"] else "Minimize"]
    out.append(" obj: " + " ".join(f"{'+' if v >= 0 else '-'} {fmt(abs(v))} x{j}" for j, v in enumerate(model["c"])))
    out.append("Subject To")
    for i, (a, lo, hi) in enumerate(model["rows"]):
        terms = " ".join(f"{'+' if v >= 0 else '-'} {fmt(abs(v))} x{j}" for j, v in enumerate(a) if v != 0)
        if lo == hi:
            out.append(f" r{i}: {terms} = {fmt(lo)}")
        elif lo == -INF:
            out.append(f" r{i}: {terms} <= {fmt(hi)}")
        elif hi == INF:
            out.append(f" r{i}: {terms} >= {fmt(lo)}")
        else:
            out.append(f" r{i}a: {terms} >= {fmt(lo)}")
            out.append(f" r{i}b: {terms} <= {fmt(hi)}")
    out.append("Bounds")
    for j in range(n):
        lo, hi = model["lb"][j], model["ub"][j]
        left = "-inf" if lo == -INF else fmt(lo)
        right = "+inf" if hi == INF else fmt(hi)
        out.append(f" {left} <= x{j} <= {right}")
    ints = [f"x{j}" for j in range(n) if model["kinds"][j] in "ib"]
    if ints:
        out.append("General")
        out.append(" " + " ".join(ints))
    out.append("End")
    return "\n".join(out) + "\n"


def integral_ranges(model):
    out = []
    for j in range(model["n"]):
        if model["kinds"][j] in "ib":
            out.append((j, list(range(math.ceil(model["lb"][j] - 1e-9), math.floor(model["ub"][j] + 1e-9) + 1))))
    return out


ENUMERATE = 64  # assignments of the integral columns up to which the oracle enumerates them


def enumerated_answer(model, folder):
    """The MIP's optimum by enumeration: every assignment of the integral columns, the rest solved by
    glpsol's simplex (the integral columns fixed and continuous)."""
    ranges = integral_ranges(model)
    best = None
    for values in itertools.product(*[r for _, r in ranges]):
        fixed = dict(model)
        fixed["kinds"] = ["c"] * model["n"]
        fixed["lb"] = list(model["lb"])
        fixed["ub"] = list(model["ub"])
        for (j, _), v in zip(ranges, values):
            fixed["lb"][j] = fixed["ub"][j] = float(v)
        path = os.path.join(folder, "fixed.mps")
        with open(path, "w") as f:
            f.write(mps_text(fixed))
        verdict, value = glpsol_answer(path, folder, model["max"])
        if verdict == "optimal" and (best is None or (value > best if model["max"] else value < best)):
            best = value
        elif verdict not in ("optimal", "infeasible"):
            return verdict, None
    return ("optimal", best) if best is not None else ("infeasible", None)


def mps_text(model, integral_bounds=False):
    """Free MPS of the model; the sense goes on the peer's command line. With integral_bounds the
    bounds of integral columns are rounded inwards (glpsol refuses fractional ones)."""
    n = model["n"]
    names = [f"r{i}" for i in range(len(model["rows"]))]
    out = ["NAME m", "ROWS", " N obj"]
    for i, (a, lo, hi) in enumerate(model["rows"]):
        out.append(f" {'E' if lo == hi else 'L' if lo == -INF else 'G'} {names[i]}")
    out.append("COLUMNS")
    marker = False
    for j in range(n):
        integral = model["kinds"][j] in "ib"
        if integral != marker:
            out.append(f" M{j} 'MARKER' '{'INTORG' if integral else 'INTEND'}'")
            marker = integral
        out.append(f" x{j} obj {fmt(model['c'][j])}")
        for i, (a, lo, hi) in enumerate(model["rows"]):
            if a[j] != 0:
                out.append(f" x{j} {names[i]} {fmt(a[j])}")
    if marker:
        out.append(" Mend 'MARKER' 'INTEND'")
    out.append("RHS")
    ranges = []
    for i, (a, lo, hi) in enumerate(model["rows"]):
        if lo == hi or lo == -INF:
            out.append(f" rhs {names[i]} {fmt(hi)}")
        else:
            out.append(f" rhs {names[i]} {fmt(lo)}")
            if hi < INF:
                ranges.append(f" rng {names[i]} {fmt(hi - lo)}")
    if ranges:
        out.append("RANGES")
        out += ranges
    out.append("BOUNDS")
    for j in range(n):
        lo, hi = model["lb"][j], model["ub"][j]
        if integral_bounds and model["kinds"][j] in "ib":
            lo = math.ceil(lo - 1e-9) if lo > -INF else lo
            hi = math.floor(hi + 1e-9) if hi < INF else hi
        if lo == -INF and hi == INF:
            out.append(f" FR bnd x{j}")
            continue
        if lo == -INF:
            out.append(f" MI bnd x{j}")
        else:
            out.append(f" LO bnd x{j} {fmt(lo)}")
        if hi < INF:
            out.append(f" UP bnd x{j} {fmt(hi)}")
        elif model["kinds"][j] in "ib":
            out.append(f" PL bnd x{j}")
    out.append("ENDATA")
    return "\n".join(out) + "\n"


def glpsol_answer(path, folder, maximize=False, exact=False):
    out = os.path.join(folder, "glpsol.out")
    if os.path.exists(out):
        os.remove(out)
    with open(os.path.join(folder, "glpsol.log"), "w") as f:
        subprocess.run(["glpsol", "--freemps", path, *(["--max"] if maximize else []), *(["--exact"] if exact else []),
                        "-o", out],
                       stdout=f, stderr=subprocess.STDOUT, timeout=300, check=False)
    if not os.path.exists(out):
        return "other: no report", None
    with open(out) as f:
        report = f.read()
    with open(os.path.join(folder, "glpsol.log")) as f:
        log = f.read()
    # its presolver reports what it proves in the log and leaves the status undefined
    if "NO PRIMAL FEASIBLE SOLUTION" in log or "NO INTEGER FEASIBLE SOLUTION" in log:
        return "infeasible", None
    if "NO DUAL FEASIBLE SOLUTION" in log:
        return "unbounded", None
    status = re.search(r"^Status:\s+(.+)$", report, re.M).group(1).strip()
    if status in ("OPTIMAL", "INTEGER OPTIMAL"):
        return "optimal", float(re.search(r"^Objective:\s+\S+ = (\S+)", report, re.M).group(1))
    if "EMPTY" in status or "INFEASIBLE" in status:
        return "infeasible", None
    if "UNBOUNDED" in status:
        return "unbounded", None
    return "other: " + status, None


def cbc_answer(path, folder, maximize=False):
    """cbc's verdict and optimum; the sense is given on the command line (cbc reads no OBJSENSE)."""
    sol = os.path.join(folder, "cbc.sol")
    log = os.path.join(folder, "cbc.log")
    sense = ["-maximize"] if maximize else []
    with open(log, "w") as f:
        subprocess.run(["cbc", path, *sense, "-sec", "60", "-ratio", "0", "-allowableGap", "0", "-solve", "-solu", sol],
                       stdout=f, stderr=subprocess.STDOUT, timeout=300, check=False)
    if not os.path.exists(sol):
        return "other: no solution file", None
    with open(sol) as f:
        head = f.readline()
    if head.startswith("Optimal"):
        value = float(re.search(r"objective value\s+(\S+)", head).group(1))
        return "optimal", value
    if "nfeasible" in head:
        return "infeasible", None
    if "nbounded" in head:
        return "unbounded", None
    return "other: " + head.strip(), None


def point_ok(model, x, tol=1e-6):
    if len(x) != model["n"]:
        return False
    for j in range(model["n"]):
        lo, hi = model["lb"][j], model["ub"][j]
        if x[j] < lo - tol * max(1, abs(lo)) or x[j] > hi + tol * max(1, abs(hi)):
            return False
        if model["kinds"][j] in "ib" and abs(x[j] - round(x[j])) > tol:
            return False
    for a, lo, hi in model["rows"]:
        act = sum(v * x[j] for j, v in enumerate(a))
        scale = max([1.0] + [abs(v * x[j]) for j, v in enumerate(a)])
        if act < lo - tol * scale or act > hi + tol * scale:
            return False
    return True


def one(args):
    index, seed, edges = args
    import plivex.korvel as kve

    rng = random.Random(seed * 1000003 + index)
    model = random_model(rng)
    options = {}
    if edges:
        for name, values in rng.sample(EDGES, rng.randint(1, 3)):
            options[name] = rng.choice(values)
    mip = any(k in "ib" for k in model["kinds"])
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.lp")
        with open(path, "w") as f:
            f.write(lp_text(model))
        mps = os.path.join(folder, "m.mps")
        with open(mps, "w") as f:
            f.write(mps_text(model))
        rounded = os.path.join(folder, "g.mps")
        with open(rounded, "w") as f:
            f.write(mps_text(model, integral_bounds=True))
        # the oracle: glpsol's simplex for an LP (its exact simplex calls models with scaled copies of
        # an equation infeasible by rounding), enumeration of the integral columns over it for a
        # small MIP, else glpsol's MIP with cbc as a second opinion (both have been seen to
        # take a big-M row loosely: where they part, either verdict with a checked point counts)
        combos = math.prod(len(r) for _, r in integral_ranges(model)) if mip else 1
        peers_part = False
        cpeer, cwant = None, None
        if not mip and edges:
            peer, want = glpsol_answer(rounded, folder, model["max"], exact=True)
            cpeer, cwant = glpsol_answer(rounded, folder, model["max"])
            peers_part = cpeer != peer or (peer == "optimal" and abs(cwant - want) > 1e-6 * max(1.0, abs(want)) + 1e-6)
            oracle = "glpsol --exact"
        elif not mip:
            peer, want = glpsol_answer(rounded, folder, model["max"])
            oracle = "glpsol"
        elif combos <= ENUMERATE:
            peer, want = enumerated_answer(model, folder)
            oracle = "enumeration"
        else:
            peer, want = glpsol_answer(rounded, folder, model["max"])
            cpeer, cwant = cbc_answer(mps, folder, model["max"])
            peers_part = cpeer != peer or (peer == "optimal" and abs(cwant - want) > 1e-6 * max(1.0, abs(want)) + 1e-6)
            oracle = "peers"
        # DIZO alone: its optimized model solved by glpsol (cbc too, for a MIP where glpsol parts)
        model_check = None
        section = ""
        if os.path.exists(DRIVER) and peer in ("optimal", "infeasible", "unbounded"):
            reduced = os.path.join(folder, "dizo.mps")
            out = subprocess.run([DRIVER, path, reduced], capture_output=True, text=True, timeout=300).stdout.split()
            kind = out[-1] if out else "crash"
            if kind == "reduced":
                # for glpsol: no OBJSENSE section, and the objective constant (minus the objective
                # row's right-hand side, as DIZO's writer means it) added here
                constant = 0.0
                kept = []
                with open(reduced) as f:
                    lines = f.read().splitlines()
                skip = False
                for line in lines:
                    parts = line.split()
                    if skip:
                        skip = False
                        continue
                    if parts and parts[0] == "OBJSENSE":
                        skip = len(parts) == 1
                        continue
                    if len(parts) == 3 and parts[1] == "obj" and section == "RHS":
                        constant = -float(parts[2])
                        continue
                    if line and not line[0].isspace():
                        section = parts[0]
                    kept.append(line)
                plain = os.path.join(folder, "dizo_g.mps")
                with open(plain, "w") as f:
                    f.write("\n".join(kept) + "\n")
                rpeer, rwant = glpsol_answer(plain, folder, model["max"])
                if rwant is not None:
                    rwant += constant

                def same(verdict, value):
                    return rpeer == verdict and (verdict != "optimal" or
                                                 abs(rwant - value) <= 1e-6 * max(1.0, abs(value)) + 1e-6)
                model_check = same(peer, want) or (peers_part and same(cpeer, cwant))
                if mip and not model_check:
                    rpeer, rwant = cbc_answer(reduced, folder, model["max"])
                    model_check = same(peer, want) or (peers_part and same(cpeer, cwant))
            elif kind == "infeasible":
                model_check = peer == "infeasible" or (peers_part and cpeer == "infeasible")
            elif kind == "crash":
                model_check = False
        answers = {}
        for dizo in ("false", "true"):
            logs = os.path.join(folder, "logs_" + dizo)
            m = kve.manager()
            assert m.init({"c": "(no)", "log_file_folder": logs, "log_console_enable": "false",
                           "vavo.algorithm_enable": "true", "vavo.dizo_use": dizo, "lp": path,
                           **(options if dizo == "true" else {})})
            status = m.run()
            sol = m.get_lp_solution(kve.algorithm_type.vavo)
            got = sol.get_objective_value() if sol is not None else None
            x = [sol.get_x(j) for j in range(sol.get_x_size())] if sol is not None else []
            valid = sol is not None and sol.is_valid()
            m.stop()
            answers[dizo] = (status, got, x, valid)
        text = ""
        for name in glob.glob(os.path.join(folder, "logs_true", "**", "*"), recursive=True):
            if os.path.isfile(name):
                with open(name, errors="replace") as f:
                    text += f.read()
    if "left nothing to solve" in text:
        road = "whole"
    elif "Original LP model will be used" in text or "the original LP model is solved" in text or \
            "DIZO presolve is skipped" in text:
        road = "original"
    else:
        road = "reduced"
    def agrees_with(verdict, value, status, got, x, valid):
        if verdict == "optimal":
            return status == 30 and valid and point_ok(model, x) and \
                abs(got - value) <= 1e-6 * max(1.0, abs(value)) + 1e-6
        if verdict == "infeasible":
            return status == 20
        if verdict == "unbounded":
            return status in (20, 22)
        return None  # no verdict

    def agrees(*answer):
        first = agrees_with(peer, want, *answer)
        # where the peers part (each has been seen to take a big-M row loosely), either one's
        # verdict with a point that meets the model counts
        if peers_part and not first:
            second = agrees_with(cpeer, cwant, *answer)
            return second if first is None else (first or second)
        return first

    alone = agrees(*answers["false"])
    agree = agrees(*answers["true"])
    status, got = answers["true"][0], answers["true"][1]
    # (where the peers part, an optimum the second one shares with a point of the model stays an agreement:
    # glpsol --exact reads the decimals of the file, not the doubles VAVO reads, and calls scaled copies of
    # an equation infeasible)
    if peer == "infeasible" and agree is not True and answers["true"][0] == 30 and \
            point_ok(model, answers["true"][2], 1e-9):
        peer = "infeasible, point holds"  # cbc's verdict against a point that meets every row within 1e-9
        agree = None
    if peers_part:
        peer += " (cbc parts)"
    return index, (("MIP, " if mip else "LP, ") + oracle), peer, want, status, got, road, agree, alone, model_check, \
        (json.dumps(options) + "\n" if options else "") + lp_text(model)


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    edges = len(sys.argv) > 3 and sys.argv[3] == "edges"
    jobs = int(os.environ.get("PLIVEX_JOBS", "4"))
    with multiprocessing.Pool(jobs) as pool:
        results = pool.map(one, [(i, seed, edges) for i in range(count)], chunksize=4)
    tally = {}
    wrong = []
    for index, mip, peer, want, status, got, road, agree, alone, model_check, text in results:
        key = (mip, peer, road)
        t = tally.setdefault(key, [0, 0, 0, 0, 0, 0])
        t[0] += 1
        t[1] += agree is True
        t[2] += agree is False
        t[3] += alone is False
        t[4] += model_check is True
        t[5] += model_check is False
        if agree is False or model_check is False:
            wrong.append((index, peer, want, status, got, road, alone, text))
    print("| kind, oracle | oracle's verdict | DIZO road | runs | VAVO+DIZO agrees | disagrees | "
          "VAVO alone disagrees | "
          "DIZO's model agrees | disagrees |")
    print("|---|---|---|---|---|---|---|---|---|")
    for key in sorted(tally):
        t = tally[key]
        print(f"| {key[0]} | {key[1]} | {key[2]} | {t[0]} | {t[1]} | {t[2]} | {t[3]} | {t[4]} | {t[5]} |")
    sums = [sum(t[k] for t in tally.values()) for k in range(6)]
    print(f"| all | | | {sums[0]} | {sums[1]} | {sums[2]} | {sums[3]} | {sums[4]} | {sums[5]} |")
    # the ones DIZO's road adds first: VAVO alone agrees with cbc there
    wrong.sort(key=lambda w: w[6] is not True)
    for index, peer, want, status, got, road, alone, text in wrong[:40]:
        print(f"\n# model {index}: oracle {peer} {want}; VAVO+DIZO {status} {got} ({road}); "
              f"VAVO alone agrees: {alone}\n{text}")


if __name__ == "__main__":
    main()
