"""Campaign of badly scaled random LPs (the generator of tests/python/test_lp_badly_scaled.py: an
integer point meets every row, every other row has one coefficient scaled by 10^3..10^9) through
ULMO and VAVO at their default settings, judged against glpsol --exact as the test judges them.

Usage (from the checkout, with the installed package on PYTHONPATH):
    PYTHONPATH=build/release/pkg .venv/bin/python -P bench/python/lp_badly_scaled_campaign.py \
        [first seed] [last seed] [families, comma-separated] [jobs]
Prints every wrong answer and every undecided end with its seed, then the counts per family."""
import os
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "python"))
import test_lp_badly_scaled as t  # noqa: E402

for _, params in t.FAMILIES.values():
    params["log_console_enable"] = "false"


def judge(seed, families):
    lp = t.generated(seed)
    out = []
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "r%d.mps" % seed)
        t.write_mps(lp, path)
        exact_status, exact = t.glpsol_exact(path)
        relaxed = None
        close = lambda a, b: abs(a - b) <= 1e-6 * max(1.0, abs(b))
        for family in families:
            status, objective, x = t.solve(family, path, folder)
            if status == 30 and t.violation(lp, x) > 1:
                out.append((family, "wrong", "point off the model (violation %g)" % t.violation(lp, x)))
                continue
            if status == exact_status and (status != 30 or close(objective, exact)):
                out.append((family, "right", ""))
                continue
            if status == 0:
                out.append((family, "undecided", "exact %s %s" % (exact_status, exact)))
                continue
            if exact_status == 30 and relaxed is None:
                relaxed = t.relaxed_optimum(lp, path)
            if exact_status == 30 and not close(relaxed, exact) and status == 30 and \
                    objective <= exact + 1e-6 * max(1.0, abs(exact)):
                out.append((family, "right", "ill-posed"))
                continue
            out.append((family, "wrong", "got %s %s, exact %s %s" % (status, objective, exact_status, exact)))
    return seed, out


def main():
    first = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    last = int(sys.argv[2]) if len(sys.argv) > 2 else 1099
    families = sys.argv[3].split(",") if len(sys.argv) > 3 else ["ulmo", "vavo"]
    jobs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    counts = {f: {"right": 0, "wrong": 0, "undecided": 0} for f in families}
    with ProcessPoolExecutor(jobs) as pool:
        for seed, out in pool.map(judge, range(first, last + 1), [families] * (last + 1 - first)):
            for family, verdict, why in out:
                counts[family][verdict] += 1
                if verdict != "right":
                    print("seed %d %s: %s %s" % (seed, family, verdict, why), flush=True)
    for family in families:
        print("%s: %s over seeds %d..%d" % (family, counts[family], first, last))


if __name__ == "__main__":
    main()
