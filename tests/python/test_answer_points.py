"""The point an answer hands back meets the model as the user gave it: rows of huge terms that cancel,
sides that only exact arithmetic places, LPs of scaled rows solved without presolve, and the incumbents of
runs stopped by a limit. Oracles: row activities in rational arithmetic (lp_check), optima worked out by
hand, Farkas vectors and rays checked in rational arithmetic, enumeration of the integer parts."""
import os
import random
from fractions import Fraction

import pytest

import plivex.korvel as kve
import lp_check
from conftest import DATA, make_manager, small_lp

VAVO, ULMO = kve.algorithm_type.vavo, kve.algorithm_type.ulmo
REPRO = os.path.join(DATA, "repro")


def run(tmp_path, family, path=None, storage=None, **settings):
    """(status, solution, the model as the family read it) of one run."""
    if family == VAVO:
        params = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false"}
    else:
        params = {"ulmo.algorithm_enable": "true"}
    if path is not None:
        params["lp"] = path
    params.update(settings)
    m = make_manager(tmp_path, **params)
    if storage is not None:
        m.set_input_lp_storage(storage)
    status = m.run()
    sol = m.get_lp_solution(family)
    read = storage if storage is not None else kve.lp_storage(m.get_lp_storage(family))
    m.stop()
    return status, sol, read


def values(sol, storage):
    return [sol.get_x(j) for j in range(storage.get_col_count())]


def exact_rows(storage):
    """Per row: its cells {column: Fraction} and its two sides (None when infinite)."""
    side = lambda v: Fraction(v) if abs(v) != float("inf") else None
    rows = [({}, side(storage.get_row_left_border(i)), side(storage.get_row_right_border(i)))
            for i in range(storage.get_row_count())]
    for k in range(storage.get_cell_count()):
        cell = storage.get_cell(k)
        r, c, v = cell.row, cell.col, cell.value
        rows[r][0][c] = Fraction(v)
    return rows


def exact_bounds(storage):
    side = lambda v: Fraction(v) if abs(v) != float("inf") else None
    return [(side(storage.get_lower_var_bound(j)), side(storage.get_upper_var_bound(j)))
            for j in range(storage.get_col_count())]


def farkas_proves_infeasible(storage, y):
    """y (one multiplier per row) proves that no point exists: on every point y.(A x) = y.r, while the most
    (A^T y).x reaches over the column boxes stays below the least y.r over the row boxes."""
    rows, bounds = exact_rows(storage), exact_bounds(storage)
    g = [Fraction(0)] * storage.get_col_count()
    for (cells, _, _), yi in zip(rows, y):
        for j, a in cells.items():
            g[j] += a * yi
    most = Fraction(0)
    for gj, (lo, up) in zip(g, bounds):
        if gj == 0:
            continue
        at = up if gj > 0 else lo
        if at is None:
            return False
        most += gj * at
    least = Fraction(0)
    for (_, left, right), yi in zip(rows, y):
        if yi == 0:
            continue
        at = left if yi > 0 else right
        if at is None:
            return False
        least += yi * at
    return most < least


def ray_proves_unbounded(storage, point, ray):
    """An exact point of the model and a ray of it along which the objective improves without end."""
    rows, bounds = exact_rows(storage), exact_bounds(storage)
    for x, (lo, up) in zip(point, bounds):
        assert (lo is None or x >= lo) and (up is None or x <= up)
    for r, (lo, up) in zip(ray, bounds):
        assert (lo is None or r >= 0) and (up is None or r <= 0)
    for cells, left, right in rows:
        activity = sum(a * point[j] for j, a in cells.items())
        move = sum(a * ray[j] for j, a in cells.items())
        assert (left is None or activity >= left) and (right is None or activity <= right)
        assert (left is None or move >= 0) and (right is None or move <= 0)
    gain = sum(Fraction(storage.get_objective_coef(j)) * ray[j] for j in range(storage.get_col_count()))
    return gain > 0 if storage.get_maximization() else gain < 0


def a12_has_no_point(second_row):
    """1e12 x - 1e12 y + z = 0.5 with z in [0, 0.1] and x, y integers in [0, 1000] (and x - y + z >= -1):
    the rows see x and y only through k = x - y."""
    for k in range(-1000, 1001):
        z = Fraction(1, 2) - 10**12 * k
        if 0 <= z <= Fraction(1, 10) and (not second_row or k + z >= -1):
            return False
    return True


A08B_FARKAS = [-2840, -14350000000, -203400000000, -437, 231100000000, -12000000000]

# (file, family, settings, status, oracle); L1: -6 x0 = -24 fixes x0 = 4, then -2999999991 x0 + 6 x1 >=
# -11999999954 asks 6 x1 >= 10: the maximum of x0 - 7 x1 is 4 - 35/3.
CASES = [("L1-vavo-cancelling-row.lp", VAVO, s, 30, Fraction(-23, 3))
         for s in ({}, {"vavo.presolve": "false"}, {"vavo.solver": "ipm"},
                   {"vavo.solver": "ipm", "vavo.presolve": "false"}, {"vavo.solver": "pdlp"})]
CASES += [("L1-vavo-cancelling-row.lp", ULMO, {}, 30, Fraction(-23, 3))]
# L2: x0 = -3 and x2 = 4 fixed leave -4 x3 = -16 in 6000000002 x0 - 3 x2 - 4 x3 = -18000000034, so x3 = 4, and
# -5 x1 + 100000009 x3 = 400000036 then gives x1 = 0: the maximum of 5 x0 - 4 x1 - 7 x2 + x3 is -39. Breaking
# -4 x3 = -16 by 1e-7 (below the last digit of the fixed columns' share, 1.8e10) moves x1 to -0.5 and the objective to -37.
CASES += [("L2-ulmo-cancelling-row.lp", family, s, 30, Fraction(-39))
          for family, s in ((VAVO, {}), (VAVO, {"vavo.presolve": "false"}), (VAVO, {"vavo.solver": "ipm"}),
                            (ULMO, {}))]
CASES += [(f, VAVO, s, 20, f) for f in ("A12a.mps", "A12b.mps")
          for s in ({}, {"vavo.presolve": "false"}, {"vavo.dizo_use": "true", "vavo.presolve": "false"})]
CASES += [("A08a.mps", family, s, 22, ([Fraction(9, 4), 0], [3, -4]))
          for family, s in ((VAVO, {"vavo.presolve": "false"}), (VAVO, {}), (ULMO, {}),
                            (VAVO, {"vavo.solver": "ipm", "vavo.presolve": "false"}))]
CASES += [("A08b.mps", family, s, 20, A08B_FARKAS)
          for family, s in ((VAVO, {"vavo.presolve": "false"}), (VAVO, {}), (ULMO, {}),
                            (VAVO, {"vavo.solver": "ipm", "vavo.presolve": "false"}))]

# F8: max x0 (free, in no row) with 3e9 x1 >= 7500000005.5 and x1 fixed at 2.5: the row misses its side by 5.5
# (within any relative tolerance of its terms), so no point exists and the ray of x0 starts from none.
CASES += [("F8_infeasible_with_free_ray.mps", ULMO, s, 20, [1])
          for s in ({}, {"ulmo.use_dual_simplex": "false"}, {"ulmo.use_scaling": "true"},
                    {"ulmo.use_dual_simplex": "false", "ulmo.use_scaling": "true"})]

# Rows r0 and r2 are r3 and r1 times 1e9, sides too, so r2's slack sits on its bound only up to round-off:
# the primal's phase one once pivoted on such an entry (1.4e-7 among entries of 0.1 to 1), the basis turned
# singular and the run ended 101. x = (0, 0, 0, 1, 0, 0, 0, -3, 2, 3, 0) meets every row; along
# x2 = 2t, x4 = -8t, x6 = -12t, x9 = 3t the rows keep and -sum(x) grows by 15t.
TWIN_POINT, TWIN_RAY = [0, 0, 0, 1, 0, 0, 0, -3, 2, 3, 0], [0, 0, 2, 0, -8, 0, -12, 0, 0, 3, 0]
CASES += [("scaled-twin-rows-unbounded-lp.mps", ULMO, s, 22, (TWIN_POINT, TWIN_RAY))
          for s in ({}, {"ulmo.use_dual_simplex": "false"}, {"ulmo.use_scaling": "true"},
                    {"ulmo.use_dual_simplex": "false", "ulmo.use_scaling": "true"})]

# Beside two rows of 4e9 terms, r3 (-4 x8 + 3 x9 = 20) and r1 (x8 >= -1) ask 3 x9 >= 16 of x9 <= 4: 4 r1 + r3.
BESIDE_1E9_FARKAS = [0, 4, 0, 1, 0, 0, 0]
# Beside 1e9 x8 + 2e9 x9 <= 4.5e9, x3 <= -1 falls without end in min x3 + x10 and r0 only gains from it; the
# columns in file order x1, x3, x4, x5, x6, x7, x8, x9, x10 (r2 holds x5 = 2.5 and x10 = 1 together).
BESIDE_1E9_POINT = [Fraction(-7, 12), -1, 6, Fraction(5, 2), 1, Fraction(-7, 4), 0, 2, 1]
BESIDE_1E9_RAY = [0, -1, 0, 0, 0, 0, 0, 0, 0]
ROADS = ({}, {"ulmo.use_dual_simplex": "false"}, {"ulmo.use_scaling": "true"},
         {"ulmo.use_dual_simplex": "false", "ulmo.use_scaling": "true"})
CASES += [("infeasible-lp-beside-two-1e9-rows.mps", ULMO, s, 20, BESIDE_1E9_FARKAS) for s in ROADS]
CASES += [("unbounded-lp-beside-one-1e9-row.mps", ULMO, s, 22, (BESIDE_1E9_POINT, BESIDE_1E9_RAY)) for s in ROADS]

# Badly scaled unbounded LPs (every other row has one cell scaled by 1e3 to 1e9) on which the dual's phase one
# went round a cycle of seven pivots, perturbed or not, and the solve ended 101; the points are integer,
# the rays the exact vertices of the recession cone's LP with every entry in [-1, 1].
STALL_POINT = [4, 5, 1, 2, -4, 0, -5, 2, 1, 0, 5, 3, 0, -5, 4, 1, 4, 1, 5, 4, -1, 8, 4, -1, 9, -1, 2, 4, 6]
STALL_RAY = [Fraction(v) for v in [
    "84288836857628887544677/376835696542640879542179", "0", "1",
    "10045123728039607782661/22166805678978875267187", "-1", "1",
    "8427510150528817399/1507342786170563518168716", "-1", "17583645986727109/4522028358511690554506148",
    "113292970370308172813033/376835696542640879542179", "0",
    "761068046534904058455268/1130507089627922638626537",
    "118224133642105597657532/125611898847546959847393",
    "-223312851565689216001165/502447595390187839389572", "0", "1/3", "0", "1", "1",
    "157657135784542708892446/1130507089627922638626537", "0", "0",
    "56645979066452880983393/376835696542640879542179", "0", "0",
    "9526546197246857279/1130507089627922638626537", "73479675436382969146382/376835696542640879542179",
    "1", "0"]]
STALL2_POINT = [2, 0, -1, -2, 1, 5, -1, 5, -5, -2, 1, 3, 1, 3, 7, -1, 2, 3, -2, 5, 0, 3, 4, -1, 4, 2, 3]
STALL2_RAY = [Fraction(v) for v in [
    "1", "0", "69518424249220802133817411010018351/310653030290264147477440606139945892",
    "6303679275608631262147167337/310653030290264147477440606139945892", "0", "0",
    "116494895179908316564079689027/3883162878628301843468007576749323650", "0",
    "90258096598845740639517906518323921/3106530302902641474774406061399458920", "1", "0",
    "145876505126532021526663184532331331/258877525241886789564533838449954910", "1",
    "171790521631018150234863053552518351/388316287862830184346800757674932365", "0",
    "162314247632120648271059449839685207/388316287862830184346800757674932365", "0",
    "3990966299688118364266034653/103551010096754715825813535379981964",
    "171790521631018150234863053552518351/310653030290264147477440606139945892",
    "5844119850388419891488322431/3106530302902641474774406061399458920", "0", "0", "0", "1", "0", "0",
    "4852398236844469599655125560016533/69034006731169810550542356919987976"]]
CASES += [(f, ULMO, s, 22, oracle) for s in ROADS
          for f, oracle in (("unbounded-lp-dual-phase-one-stall.mps", (STALL_POINT, STALL_RAY)),
                            ("unbounded-lp-dual-phase-one-stall-2.mps", (STALL2_POINT, STALL2_RAY)))]


@pytest.mark.parametrize("name, family, settings, status, oracle", CASES,
                         ids=lambda v: v if isinstance(v, str) else None)
def test_reproducers_get_their_exact_answer(tmp_path, name, family, settings, status, oracle):
    got, sol, storage = run(tmp_path, family, os.path.join(REPRO, name), **settings)
    assert got == status, (name, settings)
    if status == 30:
        assert sol.is_valid()
        lp_check.check_point(storage, values(sol, storage), sol.get_objective_value(), tol=1e-7)
        assert abs(Fraction(sol.get_objective_value()) - oracle) <= Fraction(1, 10**9)
    elif name.startswith("A12"):
        assert a12_has_no_point(second_row=name == "A12b.mps")
    elif status == 20:
        assert farkas_proves_infeasible(storage, [Fraction(v) for v in oracle])
    else:
        assert ray_proves_unbounded(storage, *[[Fraction(v) for v in part] for part in oracle])
    assert sol is None or not sol.is_valid() or status == 30


# Maximisations whose optimum a tolerance moves. L2: x0 and x2 fixed leave -4 x3 = -16 and -5 x1 + 100000009 x3
# = 400000036, so x3 = 4, x1 = 0 and the maximum -39; a point that breaks -4 x3 = -16 by 1e-7 (far within the
# tolerance of its side -18000000034) moves x1 by 0.5. The LP's two equations of terms 1e11 meet at its
# optimum (its vertices enumerated in rational arithmetic, over the doubles the file's numbers denote, as a
# solver reads them: the sides -20000000000.7 and -119999999999.7 are not doubles, and the maximum of the
# decimals, -1050000002215600000009/120000000202400000000, lies 7.6e-6 above); vertices of the equations
# moved by their rounding lie 2.6e-5 below it, and the duals in double beside sides of 1.2e11 cannot tell.
NEAR_TOLERANCE = {"L2-ulmo-cancelling-row.lp": Fraction(-39),
                  "cancelling-equations-lp.mps": Fraction(-68812860145201613400589823, 7864320013264486400000000)}


@pytest.mark.parametrize("name", sorted(NEAR_TOLERANCE))
@pytest.mark.parametrize("family, settings", [(VAVO, {}), (VAVO, {"vavo.presolve": "false"}),
                                              (VAVO, {"vavo.solver": "ipm"}), (ULMO, {})])
def test_an_optimum_that_a_tolerance_moves_is_no_worse_than_the_exact_one(tmp_path, name, family, settings):
    # an optimum within the tolerance (never below the exact maximum), or no verdict, or a refusal
    got, sol, storage = run(tmp_path, family, os.path.join(REPRO, name), **settings)
    assert got in (30, 0, 101)
    if got == 30:
        lp_check.check_point(storage, values(sol, storage), sol.get_objective_value(), tol=1e-6)
        exact = NEAR_TOLERANCE[name]
        assert Fraction(sol.get_objective_value()) >= exact - abs(exact) / 10**9
    else:
        assert sol is None or not sol.is_valid()


LIMITS = [{"vavo.time_limit": "0"}, {"vavo.simplex_iteration_limit": "0"}, {"vavo.simplex_iteration_limit": "1"},
          {"vavo.time_limit": "0", "vavo.presolve": "false"},
          {"vavo.solver": "ipm", "vavo.ipm_iteration_limit": "1"},
          {"vavo.solver": "ipm", "vavo.ipm_iteration_limit": "1", "vavo.run_crossover": "false"}]
LIMITS += [{"vavo.solver": s, "vavo.pdlp_iteration_limit": k} for s in ("pdlp", "davivu") for k in ("1", "10")]


@pytest.mark.parametrize("settings", LIMITS)
def test_an_incumbent_at_a_limit_meets_every_row(tmp_path, settings):
    # min x + 2y, x + y >= 2, x - y <= 1: (0, 0) and points of objective below the optimum 2.5 are no
    # incumbents
    got, sol, storage = run(tmp_path, VAVO, storage=small_lp([1.0, 2.0]), **settings)
    assert got in (102, 30), settings
    if sol is not None and sol.is_valid():
        lp_check.check_point(storage, values(sol, storage), sol.get_objective_value(), tol=1e-7)
        assert sol.get_objective_value() >= 2.5 - 1e-6
    else:
        assert got == 102


def random_lp(seed, rows=30, cols=20):
    """A feasible, bounded LP: a point of integers meets every row, the columns are boxed."""
    r = random.Random(seed)
    s = kve.lp_storage()
    point = [r.randint(-5, 5) for _ in range(cols)]
    for j in range(cols):
        s.add_var("x%d" % j)
        s.set_var_bound_info(j, point[j] - r.randint(0, 20), point[j] + r.randint(1, 20))
    for i in range(rows):
        cells = {j: float(r.randint(-9, 9)) for j in range(cols) if r.random() < 0.4}
        cells = {j: v for j, v in cells.items() if v} or {r.randrange(cols): 1.0}
        activity = sum(v * point[j] for j, v in cells.items())
        kind = r.choice((kve.ineq_type.less_equal, kve.ineq_type.greater_equal))
        row = s.add_row_info(kind, "r%d" % i)
        assert s.set_row_rhs(row, activity + (r.randint(0, 9) if kind == kve.ineq_type.less_equal else -r.randint(0, 9)))
        for j, v in cells.items():
            assert s.add_cell(row, j, v)
    s.update_objective_size(cols)
    for j in range(cols):
        assert s.add_objective_item(j, float(r.choice([-1, 1]) * r.randint(1, 9)))
    return s


@pytest.mark.parametrize("settings", [{"vavo.simplex_iteration_limit": k} for k in ("1", "5", "12")] +
                         [{"vavo.solver": "ipm", "vavo.ipm_iteration_limit": k} for k in ("1", "3")] +
                         [{"vavo.solver": s, "vavo.pdlp_iteration_limit": "20"} for s in ("pdlp", "davivu")])
def test_limit_incumbents_of_every_method_meet_the_model(tmp_path, settings):
    for seed in range(4):
        storage = random_lp(seed)
        got, sol, _ = run(tmp_path, VAVO, storage=kve.lp_storage(storage), **settings)
        assert got in (102, 30), (seed, settings)
        if sol is not None and sol.is_valid():
            lp_check.check_point(storage, values(sol, storage), sol.get_objective_value(), tol=1e-6)
