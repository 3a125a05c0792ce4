"""VAVO's QP solver on rows written in other units (a row times 1e3 .. 1e10, its sides too: no point's
feasibility and no objective changes), and on rows inconsistent by a hair. Oracles: a closed form, the
planted or given point proved optimal by exact multipliers (lp_check.ExactModel.assert_kkt), the shared
answers, glpsol --exact."""
import gzip
import json
import math
import os
import time
from decimal import Decimal
from fractions import Fraction

import pytest

import plivex.korvel as kve
from conftest import DATA, make_manager
from lp_check import ExactModel, glpsol_exact
from test_vavo import check_point
from test_vavo_qp import answers, close

VAVO = kve.algorithm_type.vavo
REPRO = os.path.join(DATA, "repro")
BASE = {"vavo.algorithm_enable": "true", "vavo.output_flag": "false", "vavo.time_limit": "60"}
UNREGULARISED = {"vavo.qp_regularization_value": "0"}


def solve(tmp_path, path, stopped_point=False, **settings):
    """(status, storage, solution values or None) of one run; with stopped_point also the point handed back
    at a limit (102), which must meet the file as an optimum's does."""
    m = make_manager(tmp_path, lp=str(path), **{**BASE, **settings})
    status = m.run()
    storage = kve.lp_storage(m.get_lp_storage(VAVO))
    sol = m.get_lp_solution(VAVO)
    with_point = status == 30 or (stopped_point and status == 102 and sol is not None and sol.is_valid())
    x = [sol.get_x(j) for j in range(storage.get_col_count())] if with_point else None
    objective = sol.get_objective_value() if status == 30 else None
    if with_point:
        check_point(storage, sol, check_objective=False)
    m.stop()
    return status, storage, x, objective


def text(value):
    return format(Decimal(value), "f")


@pytest.mark.parametrize("form", ["G", "ranged"])
@pytest.mark.parametrize("factor", [1, 5])
@pytest.mark.parametrize("k", [1, 10**3, 10**6, 10**7, 10**9])
def test_a_row_in_other_units_keeps_the_optimum(k, factor, form, tmp_path):
    """min f (x^2 - 6x) with 0.9k x >= 2.4k (ranged: <= 3k too) on [-3, 9]: x = 3 is the free minimiser and
    meets the row, so -9f is the optimum whatever k. From the row's border 8/3 the row's multiplier is
    -2/3 / (0.9k): below 1e-7 from k = 9e6 on, and an absolute sign test kept the row (-8.889 at 8/3)."""
    k = Decimal(k)
    path = tmp_path / "onecol.mps"
    rng = f"RANGES\n rng r0 {text(Decimal('0.6') * k)}\n" if form == "ranged" else ""
    path.write_text(f"NAME onecol\nROWS\n N obj\n G r0\nCOLUMNS\n x obj {-6 * factor} r0 {text(Decimal('0.9') * k)}\n"
                    f"RHS\n rhs r0 {text(Decimal('2.4') * k)}\n{rng}BOUNDS\n LO bnd x -3\n UP bnd x 9\n"
                    f"QUADOBJ\n x x {2 * factor}\nENDATA\n")
    for settings in ({}, UNREGULARISED):
        status, storage, x, objective = solve(tmp_path, path, **settings)
        exact = ExactModel(storage)
        optimum = exact.assert_kkt([3])
        assert optimum == -9 * factor
        assert status == 30, settings
        assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**9) * abs(optimum), (settings, x)
        assert close(objective, float(optimum)), (settings, objective)


# QPs whose rows carry entries of 1e6 .. 1e10, each with its optimal point (for the planted ones the point
# planted), proved by exact multipliers (given where the point is degenerate: elimination may pick some of
# the wrong sign; for the planted ones those planted), and the settings they are also solved with.
IN_OTHER_UNITS = [
    # the one-column QP of the first test as a file: answered -8.889 at x = 8/3
    ("qp-one-column-row-9e6.mps", "3", [UNREGULARISED]),
    # answered -18 at (2, 0, -1) and 7.611 at (3, 8/3): a row kept at a multiplier of the wrong sign
    ("qp-rows-1e8-suboptimal-3col.mps", "2 -1 -2", [UNREGULARISED, {"vavo.presolve": "false"}]),
    ("qp-rows-9e6-suboptimal-2col.mps", "3 3", [UNREGULARISED]),
    ("qp-rows-scaled-suboptimal-5col.mps", "-2 -3 -2 1 3", []),
    # refused 101: a point 3.8e-6 off a row of terms of 1.2e10 (the rounding of that row)
    ("qp-rows-1e10-within-rounding-3col.mps", "2 1/2 1/2", [UNREGULARISED]),
    # refused 101 "failed due to degeneracy": the round-off of a'd beside entries of 1.2e10 blocked a
    # step at an equation the active rows determine
    ("qp-rows-1e10-roundoff-blocks-6col.mps", "-1/2 -1/4 4 1 2 2", [UNREGULARISED]),
    # an equation of entries 4e9 released along a direction 2.5e-10 long (negligible), left out of the
    # working set and broken by 0.78 at the end (101); before the sign test in units, -25.906 at a vertex
    ("qp-rows-4e9-equation-released-4col.mps",
     {"x": "3/4 2 3 -3/2", "y": "0 -1/75000 0 -3/4000000000 0 0", "z": "-19/12 1/4 0 0"}, [UNREGULARISED]),
    # planted, rows in other units: a release whose multiplier's sign is round-off (blocked at once by
    # itself, until the time limit); a column in rows of 7.5e6 passed its bound by the relaxation, and the
    # vertex it was put back to broke a row by 0.375; an active row 7e-7 off whose correction of 8e-15
    # the basis solve dropped; a bound entering beside member rows of 1e9 with pivots of 1e-13
    ("qp-planted-pairs-noise-multiplier-8col.mps", "1/2 1/8 1 3/2 1 -3/2 -9/8 -3/8", []),
    ("qp-planted-rows-7e6-bound-relaxation-7col.mps",
     {"x": "-9/8 -3/4 -11/8 2 5/4 1/2 0",
      "y": "75/8589934592 0 0 0 0 -25/262144",
      "z": "150 100 150 0 0 100 100"}, []),
    ("qp-planted-rows-9e7-correction-at-unit-scale-29col.mps",
     {"x": "-1/2 3/8 -3/4 1/4 15/8 -1/2 3/8 -3/4 0 -1/4 11/8 -3/2 -1/2 0 5/4 1/8 -5/4 -5/8 -1/4 1/2 -15/8 1/4 "
           "13/8 1/8 -1/2 3/8 3/8 -2000000000 -3/2",
      "y": "100000 3125/4096 -9375/8192 15625/2097152 3125/1024 -3125/4096 0 0 3125/128 0 -3125/2147483648 0 0 "
           "0 -9375/1048576 3125/2048",
      "z": "-50000 -100000 -150000 0 100000 -75000 0 50000 0 0 50000 150000 150000 0 0 0 0 -25000 0 0 0 200000 "
           "-25000 150000 0 0 200000 125000 75000"}, []),
    ("qp-planted-pairs-degenerate-pivot-in-units-24col.mps",
     {"x": "-3/4 1/8 -1/8 9/8 -1000000000 -7/4 -11/8 -1000000000 -5/4 1/2 9/8 2 -2 -5/8 -11/8 -7/8 -3/4 3/4 7/4 "
           "15/8 3/2 13/8 -5/8 -1000000000",
      "y": "1/262144 -1/131072 0 0 5/2048 -1/262144 1/65536 3/134217728 0 0 0 0 0 1/65536 1/4294967296 0 0 "
           "-1/2097152 0 0 1/1073741824 0 0",
      "z": "0 -3/2 1/2 -7/4 1 1 0 1/2 0 1/4 -1/2 0 0 0 3/2 -7/4 0 7/4 0 0 0 1/4 0 1/4"}, []),
    # planted, refused 101: the slope along a null-space coordinate whose member row has entries of 1e7
    # .. 9e9 was read per unit move of that row, below the tolerance, and the point was left off its face's
    # minimiser (a stationarity residual of the columns of 1e-6 and more; a row then broken by 3e-3)
    ("qp-planted-pairs-slope-in-units-1e7-5col.mps",
     {"x": "1/8 3/8 1000000000 2000000000 13/8", "y": "75/262144 0 0 25/1024 0", "z": "0 -175 -175 -150 0"}, []),
    ("qp-planted-pairs-slope-in-units-1e7-17col.mps",
     {"x": "-7/8 -1/4 -9/8 -15/8 -9/8 -1000000000 -1/4 -7/8 5/8 -1/8 7/8 1 9/8 1000000000 11/8 -3/4 3/4",
      "y": "25 175/65536 0 0 75/2048 0 0 0 0 0 25/262144 0 0",
      "z": "-25 0 100 0 0 150 0 150 0 125 -25 0 -175 -200 0 0 0"}, []),
    ("qp-planted-rows-9e9-slope-in-units-16col.mps",
     {"x": "-13/8 1000000000 -1/4 -5/4 -5/8 -3/4 -2 9/8 -9/8 -3/8 7/4 -1 -5/4 -13/8 -2000000000 -1000000000",
      "y": "0 15625/67108864 15625/128 78125/134217728 0 0 0 78125/16777216 0 0 15625/512",
      "z": "0 -2000000 0 1500000 0 0 1000000 0 0 1000000 0 0 0 0 1750000 250000"}, []),
    # planted, pairs of 1e10: a Newton step whose coordinates beside member rows of 1e10 were dropped as
    # round-off of the members' move left the point 101 with a stationarity residual of 3.5e11
    ("qp-planted-pairs-newton-step-beside-1e10-12col.mps",
     {"x": "-7/8 -3/4 2 3/4 11/8 5/8 11/8 -1000000000 11/8 1/4 15/8 13/8", "y": "0 78125/32 0 0 0 0 78125/512 0 0",
      "z": "0 20000000 0 -15000000 -10000000 0 0 5000000 7500000 5000000 7500000 -12500000"}, []),
    # planted, refused 101: at the claimed optimum a row of entries 3e8 outside the working set was 0.1
    # past its side (another row 3.3e-10 further out on the same column held instead); in the second a
    # bound that the working set determines was 1.3e-7 past it. Neither can enter unless an active one
    # leaves
    ("qp-planted-rows-3e8-passed-row-exchanged-24col.mps",
     {"x": "2 9/8 -3/8 2 15/8 -5/4 -3/8 -2000000000 2 1 -1 -1 15/8 2 -7/4 9/8 -1/8 -13/8 0 -2 -3/2 -11/8 9/8 "
           "2000000000",
      "y": "0 -3/65536 0 -1/131072 -5/67108864 0 7/262144 7/67108864 0 0 0 0 -1/8192 3/4 0 -5/33554432 0 0 "
           "3/134217728 0 1/4294967296 3/1048576",
      "z": "0 3/4 -1 1 0 0 -1 3/2 0 0 5/4 0 1/4 -5/4 0 0 -5/4 3/4 -3/4 0 0 -5/4 0 -3/2"}, []),
    ("qp-planted-rows-passed-bound-exchanged-24col.mps",
     {"x": "-2 1/8 0 9/8 -3/4 7/4 -1000000000 -1/2 -5/4 -15/8 1/8 2000000000 -5/4 -1/4 3/4 1/4 1/8 -1/8 -3/2 "
           "1/2 -15/8 1/2 3/2 3/4",
      "y": "-7/4 5/4 0 0 5/68719476736 1/262144 -5/2147483648 0 -2 0 -1/1048576 0 0 1/2",
      "z": "7/4 1/2 0 -3/2 0 1/2 2 -1/4 0 -3/2 -7/4 -1/2 1/2 -7/4 -2 3/2 0 -2 0 -7/4 0 -3/2 0 0"}, []),
    # planted, pairs of 1e9, refused 101 for a dual infeasibility: releasing a row of 3.75e4 asks a move of
    # 6.7e-15 of a column whose gradient is 7.5e15; the solve dropped it, the release's slope came out 50
    # for a multiplier of -0.011, the row was passed over and an optimum claimed at a vertex that is none
    ("qp-planted-pairs-release-in-row-unit-8col.mps",
     {"x": "9/8 5/8 -2000000000 -2 15/8 1 -1/8 1000000000", "y": "7500000 0 0 0 0",
      "z": "0 20000000 5000000 -12500000 0 0 0 -7500000"}, []),
    # planted, pairs of 1e10, refused 101 as infeasible: correcting the active rows to their sides, last bits
    # included, carried columns past bounds outside the working set (by 4.25; before the release in the
    # row's unit by 2e3, with dual infeasibilities)
    ("qp-planted-pairs-correction-within-rounding-26col.mps",
     {"x": "1/8 15/8 -1/2 7/4 2000000000 -7/4 -11/8 -2000000000 15/8 7/4 7/4 11/8 11/8 2 -3/4 5/4 3/2 1/4 -7/8 1 9/8 "
           "-15/8 -13/8 -7/4 -9/8 3/8",
      "y": "-78125/2048 78125/8 0 0 17500000 546875/8192 0 0 0 0 0 234375/256 -546875/16777216 -2500000 78125/128 0 "
           "78125/2 78125/128 78125/512 0",
      "z": "0 0 5000000 0 -2500000 0 7500000 15000000 0 0 0 0 0 0 20000000 0 5000000 -12500000 0 -7500000 17500000 0 "
           "5000000 0 7500000 0"}, []),
    # planted, pairs of 1e6 .. 1e10, refused 101 "failed due to degeneracy": a bound entering on a pivot of
    # 1.34e-13 (exact to 5 digits; its member a row with a pair of 1e7) was refused because the row of the
    # inverse at the member's position, solved the other way, came out 4e-4 off it. (The file's costs round:
    # the point and multipliers are the file's own exact optimum, on the planted active set.)
    ("qp-planted-pairs-pivot-share-in-units-17col.mps",
     {"x": "0 -1000000000 5/8 -1/8 "
           "-692050211954629822270560194236766308045813619871635880058198332852105564835994594492707643315979345"
           "/138410042390925927308228927070410058952294908329839312601463202159294825805975123577855441654805350"
           "4 "
           "1362473854785677765734799582398615333377117248192128212420968973503083206820943101905707886238872005"
           "/121108787092060186394700311186608801583258044788609398526280301889382972580228233130623511447954681"
           "6 "
           "-3041236283003743560519087020861345343660654033858134681918456059455089463744866516021909760860591/2"
           "703321140447772017738846231843946463912009928317174074247328167173727066522951632379989094820417 "
           "-1/4 7/8 "
           "324398536853732634318601705152209729702639184887301342904327413924142832227135253536015357264577859/"
           "173012552988657409135286158838012573690368635412299140751829002699118532257468904472319302068506688 "
           "-1/4 -7/8 "
           "-173012552988657423083432819397910376289087003322219933418317515930517303492512869348865708638380901"
           "/86506276494328704567643079419006286845184317706149570375914501349559266128734452236159651034253344 "
           "324398536853732642131104427903715573023769033234339476366838411930941946325594431870871391879544349/"
           "173012552988657409135286158838012573690368635412299140751829002699118532257468904472319302068506688 "
           "21626569123582178893207946509296113756231910226952935125283029240272056026353338387161025404146427/1"
           "73012552988657409135286158838012573690368635412299140751829002699118532257468904472319302068506688 "
           "-37846495966268808150117676567013087519845014088640213499554962182667748636862880531630487922564957/"
           "43253138247164352283821539709503143422592158853074785187957250674779633064367226118079825517126672 "
           "-10813284561791081438277869988019838180616274981730398818497383305900385266813599013440573277626143/"
           "43253138247164352283821539709503143422592158853074785187957250674779633064367226118079825517126672",
      "y": "0 "
           "-460509381728730394783973246318171239705671895854216008304450126080170853694337101836823779299690209"
           "232649286965527/561009073802497705328073662114008675918633804634867678002612400574375734367026673028"
           "487308693442491677344757511618560000000 "
           "0 0 "
           "1451334486101074250573538085938109654907543274800260284525019274297847288965438150726816830687745842"
           "4507013424579/49867473226888684918050992187911882303878560411988238044676657828833398610402370935865"
           "538550528221482430645112143872000000000 "
           "0 0 "
           "1065284157068544949345517058905030451764207069896376994183287909824499062446288760870314031795755274"
           "2847812822151/12466868306722171229512748046977970575969640102997059511169164457208349652600592733966"
           "38463763205537060766127803596800 "
           "1558358538340274817934688384185872368594382109225514396899972827086912585359633456260259970249402239"
           "8741217828269/77917926917013570184454675293612316099810250643731621944807277857552185328753704587289"
           "9039852003460662978829877248 "
           "0 0 0 0",
      "z": "0 "
           "1947948172925329487659102966207304884737661781575222323122447520453835064394921943714825636033309994"
           "8910353938693/15583585383402714036890935058722463219962050128746324388961455571510437065750740917457"
           "98079704006921325957659754496 "
           "7978795716302223373455454570967621015206671702664118660829515825426789425405866236446045506599392982"
           "007078729039515/797879571630218958688815875006590116862056966591811808714826525261334377766437934973"
           "848616808451543718890321794301952 "
           "9973494645377838498953997724804196126106211362692454307560515997984703842156205394687422277967678573"
           "969090286571191/448807259041998164262458929691206940734907043707894142402089920459500587493621338422"
           "789846954753993341875806009294848 "
           "0 0 0 0 "
           "3740060492016644911726032916429171051777167875282298922791871328220973501705603362565262347977191033"
           "68279093234361/4986747322688868491805099218791188230387856041198823804467665782883339861040237093586"
           "5538550528221482430645112143872 "
           "0 "
           "-623343415335857064558896734894592276645993253763668241678166226693173425203103494429311680992652913"
           "091801688022253/498674732268886849180509921879118823038785604119882380446766578288333986104023709358"
           "65538550528221482430645112143872 "
           "-442573824888643683039416737314896310803870607935933853376402750470608485242975673670823067557199295"
           "7302702271277637/22440362952099908213122946484560347036745352185394707120104496022975029374681066921"
           "1394923477376996670937903004647424 "
           "0 0 0 0 0"}, []),
    # planted, pairs of 1e6 .. 1e10, refused 101 "failed due to degeneracy": a bound entering on a pivot that
    # only its units admit, the basis solve holding where its member's normal reaches, was refused while the
    # solve was judged over the whole normal (missed by an entry's whole size elsewhere). The vertex and its
    # multipliers, exact for the file's own costs:
    ("qp-planted-pairs-pivot-solve-holds-at-its-member-21col.mps",
     {"x": "0 7/4 -9/8 -1/8 9/8 -3/2 9/8 3/2 -2 2000000000 3/8 3/4 -1000000000 1 -5/8 -2 -15/8 11/8 -3/8 -11/8 -5/8",
      "y": "-21875/256 0 -2559197/14417920 0 2267729525/92274688 0 0 0 0 -1591803125/1536 30491/98304 "
           "9586259375/131072 0 0 0 0 0 0 0 0 0",
      "z": "-851034793553125/5767168 0 135475520110358158223/1572864 0 0 -1490228812535499426673/17301504 -43750 0 "
           "-476837230050001/256 -677246875/1024 0 -1491915625/16384 334271386953125/8650752 1547490625/16384 "
           "-32829078125/16896 125000 125000 6077134484375/3145728 21484373667949666527/11534336 0 "
           "743559253290625/5767168"}, []),
    # planted, no rows in other units, a Hessian of 1e8: a degenerate row through a column without cost
    # or curvature, its multiplier -9.4e-7 a unit in the last place of its terms; released, the Newton step
    # entered it again at the same point through a pass's budget, and without the regularisation the loop
    # swapped it with that column's bound (101 for a stationarity residual of 200)
    ("qp-planted-degenerate-row-flat-column-1e8-12col.mps",
     "7/8 7/8 -2000000000 -3/2 7/4 13/8 5/8 1 -2000000000 7/4 7/8 1/8", [UNREGULARISED]),
    # planted, pairs of 1e6 .. 6e9: in the rows' units a pass released and re-entered two bounds at one
    # point to its budget (a Newton step beside rows of 1e7 too short to take), the first solve's point
    # stood, biased by the regularisation, and a free column of cost 0.025 was left at -2.5e5 instead of
    # its bound -2e9: 30 at -6475019.69. Multipliers exact for the file's own costs:
    ("qp-planted-pairs-pass-cycles-in-units-21col.mps",
     {"x": "-2000000000 15/8 13/8 1/4 9/8 2 3/2 5/8 -1/8 -3/8 -1/8 1/4 -1/8 5/8 1/2 0 3/4 5/8 0 7/4 1/8",
      "y": "2780644734700519/1000000000000000000000 -30786325577728063/1441151880758558720000 0 "
           "281857228800000661/3458764513820540928000000000 0 "
           "201459970867199534112600001/4123168604160000000000000000 3108072916666667/200000000000000000000 0 0 "
           "-178473830223083/3125000000000000 0 6305039478318701/36028797018963968 0 "
           "40377902984619/12500000000000000000000 0",
      "z": "3602879701896397/144115188075855872 34183801296213235113171987707/175921860444160000000000000000 "
           "4160756278886403818651934367/16492674416640000000000000000 "
           "2094340210972832789527481619/43980465111040000000000000000 "
           "792798953472000986706440623/6597069766656000000000000000 "
           "-5734399999999954394204537209/82463372083200000000000000000 788129934789833/4503599627370496 "
           "-450359962737051/9007199254740992 12822624862207923979834075349/87960930222080000000000000000 "
           "7/144115188075855872 0 41781441855488045486996005161/879609302220800000000000000000 "
           "-353729563852800262472610939/10995116277760000000000000000 "
           "-1207200451714808766962597078539/281474976710656000000000 "
           "9022259331071982059259953029/109951162777600000000000000000 "
           "9431253160110255811892995785756251/2199023255552000000000000000 0 0 "
           "427170288981333333260098727/2748779069440000000000000000 0 25220157662696573/144115188075855872"}, []),
    # planted, pairs of 1e6 .. 1e10: a release whose pivot p'Qp - |r|^2 cancels (p'Qp of 4.4e31, the
    # direction's own curvature 7.8e10), refused 101 "no positive pivot" without regularisation
    # planted, pairs of 1e10, refused 101 "failed due to degeneracy": a release blocked at a step of
    # 4.8e-16 by a bound that the working set fixes (its Z'a exactly zero), the direction's 0.46 along
    # it (0.59 the whole direction) the error of the solves
    ("qp-planted-pairs-release-blocked-in-span-21col.mps",
     {"x": "13/8 1 -1 -13/8 1/2 -1/4 -2000000000 7/4 11/8 2000000000 3/8 -1/4 1000000000 7/8 -2 7/4 1/2 3/8 -5/8 "
           "3/2 3/8",
      "y": "0 5/2048 -15/536870912 5/512 20 0 15/4194304 0 0 15/262144 5/1073741824 0",
      "z": "0 0 -10 0 -5 0 5 0 -15/2 -25/2 0 -15/2 -20 0 0 -5/2 -5/2 0 0 0 0"}, []),
    # planted, rows of entries to 1.1e11, a Hessian of rank 36 on 95 columns: without regularisation the
    # reduced Hessian of the working set is singular, its factorisation took the square root of a zero
    # pivot and divided by it, and every release after that met a NaN pivot, refused 101 "no positive
    # pivot (p'Qp - |r|^2 = -nan)"
    ("qp-planted-singular-reduced-hessian-reg0-95col.mps",
     {"x": "-1 15/8 3/8 -13/8 -1/8 -2000000000 -15/8 1/2 3/2 1/2 2 -1000000000 -3/2 5/4 1 7/4 -3/4 1/2 1/8 -1 "
           "-9/8 7/8 -15/8 -1/2 7/4 2 1/2 1/4 -11/8 7/4 7/4 -5/4 0 5/8 15/8 -3/8 7/8 -1 1000000000 -1/2 -5/4 "
           "-1/2 -15/8 -7/8 1/4 1/4 -9/8 -7/4 -15/8 -2000000000 13/8 -3/4 -1/4 -7/8 0 -5/8 -2 1000000000 "
           "-5000000000 7/4 -1/2 -13/8 -3/4 -2 -3/2 -5/8 -7/8 -7/4 7/4 3/4 0 -2000000000 -5/4 -1/2 11/8 -5/4 1/8 "
           "5/4 -15/8 1/4 1/2 -5/4 13/8 0 0 -1/2 -5/4 5/4 -5000000000 3/8 -7/4 -1/4 3/8 5000000000 15/8",
      "y": "0 2 5/4 1/4294967296 2 3/65536 0 0 7/1048576 1/262144 0 0 -1/17179869184 0 1/2 1/67108864 0 0 -3/2 "
           "-1/512 0 3/524288 0 -1/4294967296 5/34359738368",
      "z": "0 -1/4 0 2 0 1/2 2 3/4 1 -3/4 0 1/4 -1/4 0 1/4 3/4 0 -1/2 0 3/2 0 0 0 0 -5/4 0 0 1 0 0 0 -5/4 0 -2 "
           "3/2 0 0 0 -5/4 2 -1/4 0 3/2 0 1/2 -3/4 -3/2 0 0 7/4 0 0 0 0 0 0 0 -1 1/2 0 -3/2 -1/4 0 -1/4 -7/4 3/4 "
           "0 1/2 3/4 -7/4 0 1/4 7/4 1/2 0 0 0 1/2 0 3/4 0 0 -5/4 0 0 0 -3/2 0 1/2 0 5/4 0 0 -5/4 0"},
     [UNREGULARISED]),
    # planted, rows of entries to 5.3e10, a Hessian of rank 2 on 67 columns, without regularisation: the
    # loop's gradient, updated along steps to bounds of 5e9, drifted to a slope of -4.7e-3 along the
    # release of a flat direction along which the objective is level (-1.5e-16 afresh); stepped on as
    # falling, the release met no constraint, refused 101 "the objective does not fall along it"
    ("qp-planted-flat-release-gradient-drift-reg0-67col.mps",
     {"x": "-9/8 -3/4 -7/4 -9/8 5/4 -7/8 1 -5/8 7/8 7/8 3/2 -7/8 1000000000 -7/4 -1/4 -2 3/2 7/4 0 -3/2 7/4 -5/8 "
           "15/8 -1/8 -1000000000 -1 -11/8 2 -9/8 5000000000 2000000000 -5/8 1/8 -1/4 -5/4 1 13/8 3/2 "
           "-1000000000 -1 -9/8 1000000000 -7/4 5000000000 -13/8 1/4 11/8 -5/8 -3/8 -7/8 -1/4 -2 1000000000 -3/2 "
           "11/8 1/4 1000000000 1/4 3/4 5000000000 -2 -2000000000 1/8 9/8 7/8 -7/8 -2000000000",
      "y": "0 7/4 -3/2 0 1 0 1/4 5/4 0 1/1073741824 0 0 -2 1 0 0 0 2 0",
      "z": "0 0 -1 0 0 2 0 0 -1/2 0 0 0 -5/4 0 0 0 0 0 -1/4 -1/4 5/4 -1/2 -7/4 0 5/4 0 -1 -3/4 0 -1/2 -2 0 0 0 0 "
           "0 0 1/4 5/4 3/4 0 -7/4 0 -3/4 0 0 0 0 5/4 -3/4 -7/4 5/4 -1/2 0 0 7/4 -2 0 1/2 -1/2 0 7/4 0 0 0 1/4 "
           "1/4"},
     [UNREGULARISED]),
    # planted, rows of entries to 7.5e8 and pairs of 1e10, without regularisation: after the release of a
    # row the singular reduced Hessian's last pivot was 1.8e4 beside a diagonal of 1.3e16, curvature for
    # the factor and round-off for the search of a flat direction; the Newton step took that direction
    # (d'Qd 1.8e4) as flat and falling, stepped it to its block, the released row, and the row was
    # released again at the same point, to the time limit (102)
    ("qp-planted-release-undone-by-flat-newton-reg0-32col.mps",
     {"x": "-1000000000 1 3/2 3/2 -1/4 -1/4 2 -2000000000 3/4 1/4 -11/8 2 5/8 3/2 -3/4 -13/8 -3/4 15/8 -11/8 -5/8 3/8 "
           "2000000000 -2 -5/8 7/8 -9/8 -5/4 11/8 3/2 -15/8 15/8 1/4",
      "y": "0 0 -125/2048 -375/67108864",
      "z": "1500 0 500 0 500 0 -1250 1750 0 -500 -250 0 -1000 0 750 0 250 1500 0 1500 0 -1250 1250 -500 0 0 1000 "
           "-1750 500 0 500 0"},
     [UNREGULARISED]),
    ("qp-planted-pairs-pivot-cancels-reg0-26col.mps",
     {"x": "13/8 13/8 2000000000 3/8 1/4 -11/8 5/8 -13/8 -3/8 7/8 2 1 -13/8 -1/8 -1/8 -1 -5/4 3/4 3/8 1/2 2000000000 "
           "2000000000 -13/8 -1 -9/8 2000000000",
      "y": "15000000 0 390625/16 -5000000 -5000000 0 0 0 0 0 0 0 -234375/256 0 0 -78125/8388608 5000000 0 0 390625/512 "
           "234375/128 234375/128 5000000",
      "z": "2500000 5000000 -10000000 0 0 0 0 -20000000 2500000 0 0 0 -12500000 7500000 0 -17500000 10000000 -5000000 "
           "17500000 0 -20000000 -17500000 7500000 17500000 -20000000 -5000000"}, [UNREGULARISED]),
    # planted, pairs of 1e10, rows to 1.5e10: at the claimed optimum the point was put on its active rows, and
    # that carried a column outside the working set at its bound of 2e9 ten units in its last place past it
    # (the point before the correction left an active row eleven units of its largest term off): refused
    # 101 as infeasible
    ("qp-planted-pairs-correction-passes-outside-bound-26col.mps",
     {"x": "-7/8 2000000000 1/8 0 -1/4 5/8 0 3/2 -1/4 0 -15/8 13/8 5/4 -1/2 3/8 -11/8 1/2 3/2 1/4 -1000000000 "
           "-3/8 11/8 5/4 -5/8 -1/8 2",
      "y": "0 0 75/262144 -75/2048 50 0 75/2147483648 -175 -25 0 25/2048 0 125/524288 0 -75/262144 0 0 200 0 0",
      "z": "25 -150 0 -75 0 0 0 75 0 0 0 0 75 75 175 0 0 0 0 200 125 4095997/32768 0 100 0 -75"}, []),
    # Pairs of 1e10, Hessian of 1e7: a singular factor's flat direction falling by 8 units in the last place of
    # its slope terms of 6e22, blocked, was passed over as round-off, and the factor's other flat directions
    # stepped and released in a cycle to the time limit.
    ("qp-planted-pairs-flat-direction-blocked-roundoff-20col.mps",
     {"x": "1/8 -5/8 -1 -3/8 -3/8 7/8 -9/8 -7/8 1/8 -1/8 5/8 -7/4 0 -1/4 11/8 -3/2 1000000000 -2000000000 3/8 1",
      "y": "20000000 0 0 -20000000 -12500000 0 15000000 15000000 -12500000 0 17500000 7500000 -20000000 0 0",
      "z": "-15000000 0 0 10000000 10000000 0 0 -7500000 0 12500000 0 12500000 7500000 0 0 17500000 -5000000 "
           "2500000 0 0"}, []),
    # Pairs of 1e10, Hessian of 1e7, without regularisation: the loop's end point broke a row with a pair of
    # 1e10 by 5.8 (another by 5.3e-5) and was claimed optimal, which the answer check refused (101); the rows
    # as written, solved only where the first solve ends without an answer, reach the optimum.
    ("qp-planted-pairs-end-point-breaks-rows-reg0-17col.mps",
     {"x": "-1 3/4 -1 13/8 -3/4 11/8 3/8 1/4 1/8 -1000000000 -7/8 3/4 2 -5/8 3/2 3/8 -1",
      "y": "0 0 0 0 0 -546875/16777216 0 78125/2048 0 0 0 0 0 0 -7500000 0 0 -234375/8192 390625/65536",
      "z": "12500000 -7500000 -20000000 0 2500000 0 17500000 2500000 0 15000000 0 5000000 0 0 -7500000 0 2500000"},
     [UNREGULARISED]),
    # Pairs of 1e6 .. 1e9, Hessian of 1e5, columns at bounds of 2e9: beside rows' multipliers of 5e12 a
    # bound's came out -0.021, the wrong sign for its side, within the stationarity test (relative to a
    # gradient of 7.5e12); the answer check refused it (101).
    ("qp-planted-pairs-bound-multiplier-wrong-sign-19col.mps",
     {"x": "-2000000000 1/2 9/8 -9/8 -7/4 -1/2 11/8 -11/8 -13/8 -5/4 -1/4 5/8 -5/4 -1 -7/4 5/4 2000000000 7/4 1",
      "y": "100000 200000 0 0 0 0 0 0 -50000 -150000 -100000 0 0 75000 100000 50000 -75000 0 -100000",
      "z": "75000 0 0 0 0 0 -100000 0 -75000 75000 0 50000 -100000 0 0 0 -25000 0 0"}, []),
    # Pairs of 1e10, Hessian of 10: a factor pivot of 3 units in the last place of its entry of 3e21 taken as
    # flat; the Newton steps went along the factor's flat directions and the end point left a cost of 8.05
    # unbalanced (101). Before that, passes cut short at their budget left a cost of 5 unbalanced.
    ("qp-planted-pairs-unbalanced-column-cut-short-26col.mps",
     {"x": "5/8 1/4 1000000000 -1/4 9/8 1 -2000000000 -3/8 -11/8 -2 -9/8 11/8 -7/8 -1000000000 15/8 1/8 "
           "-15/8 -1/8 1/2 15/8 11/8 -9/8 -13/8 -9/8 5/4 -3/8",
      "y": "0 0 0 0 15 0 0 0 0 0 0 15/2 15 0 0 0 -10 -25/2 0",
      "z": "0 -5 -25/2 10 0 0 5 15/2 -5/2 0 0 10 0 15/2 0 0 20 0 0 0 25/2 -20 10 0 20 0"}, []),
]


@pytest.mark.parametrize("name, point, extra", IN_OTHER_UNITS, ids=[c[0] for c in IN_OTHER_UNITS])
def test_qps_with_rows_in_other_units_end_at_their_optimum(name, point, extra, tmp_path):
    """30 at a feasible point whose exact objective is the optimum, by default and on the settings given."""
    optimum = None
    for settings in [{}] + extra:
        status, storage, x, objective = solve(tmp_path, os.path.join(REPRO, name), **settings)
        if optimum is None:
            exact = ExactModel(storage)
            if isinstance(point, dict):
                optimum = exact.assert_multipliers(*([Fraction(v) for v in point[key].split()] for key in "xyz"))
            else:
                optimum = exact.assert_kkt([Fraction(v) for v in point.split()])
        assert status == 30, settings
        scale = max(1, abs(optimum))
        assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**9) * scale, (settings, float(exact.objective(x)))
        assert abs(objective - float(optimum)) <= 1e-6 * float(scale), (settings, objective)


# Planted, pairs of 1e6 .. 1e10, the file's costs and sides rounded from the planted ones: a release whose
# pivot p'Qp - |r|^2 cancels (p'Qp of 8e14, the direction's own curvature 2e-6) was refused 101 "no positive
# pivot" in the rows' units and as written. Oracle: the planted optimum, which the file's rounding moves by
# far less than 1e-6 of it.
# Then the loop ends at the planted optimum (within its rows' rounding) with multipliers of its working set
# that do not certify it, solved in null-space coordinates of entries of 1e8 and more: refused 101 for a
# stationarity residual (112 beside gradient terms of 5.7 in 30 columns; 1.9e-6 and 3.1e-5 in 15 and 18
# columns, where that residual lies along a null-space coordinate the loop cannot resolve), or for a
# multiplier of the wrong sign (-1.4e-5 after an unregularised solve cycled two rows in and out, 30
# columns; -2.2e-5 at a bound, 26 columns, unregularised; 3.9e-7, 60 columns). A release direction whose own
# entry the factors' updates had lost (not positive) was blocked by its constraint at once, to the time
# limit (28 columns).
# Rows in other units, no pairs, unregularised: a column outside the working set ended 5 units in the last
# place past its bound of 2e9 (1.2e-6), read as round-off by the scan for passed bounds, and the answer
# was refused as infeasible (101). Pairs of 1e6 .. 1e10, unregularised: at a point that met every side
# the correction onto the active sides, solved through the working set, carried a row outside it 8.7e3
# past its side (refused as infeasible, 101). Pairs of 1e10, maximised: the end point met an active row of
# terms to 8.4e10 within 2.6 units in the last place of its largest term, which the answer check allows and
# the solver's own count of infeasibilities did not (101). Pairs of 3e10: the loop's end point lay 9.4e4
# (2.7e-6 in the row's unit) inside a row of the working set whose multiplier was -308; those multipliers
# balanced the gradient, and the point was claimed optimal 1.4e7 above the optimum (31 columns). Pairs of
# 1e10: the end point left a column outside the working set two units in its last place (4.8e-7) past its
# bound of 2e9, within the answer check's rounding of that bound, and the solver's own count of
# infeasibilities refused it (101, 69 columns). Rows to 3.75e10 with pairs, Hessian of 1e5: the regularised
# solves, in the rows' units and as written, ended at points that break a row by 936 (101); without the
# regularisation the loop ends at the optimum (50 columns). A maximised QP with a pair of 1e8 (Hessian of
# 1e-6, semidefinite only to round-off; its optimum here is the planted point, which meets every row and
# bound exactly): a column Q leaves out, free to 1e9, kept 1e-6 of its cost 2.5e-6 unbalanced 3.5e7 short
# of its bound, within the share of its terms the end check lets pass, and the loop's end was claimed
# optimal 35 short (28 columns). The campaign's planted QPs (with pairs, 30 columns; without, 29) with
# columns Q leaves out boxed to +-1e9: at the optimum their residuals of 1e-9 .. 1.7e-8, the multipliers'
# rounding within the dual tolerance, times 1e9 counted as 1.67 and 16.7 short, and optima were refused. A
# maximised QP with pairs, rows to 6e14 (37 columns; the planted point meets every row and bound exactly, its
# objective a bound the answer must reach): the end point's multipliers of 1e8 .. 3e11 left a column Q leaves
# out, at its bound -2e9 and free to 0, 1.4e-6 unbalanced (which that bound's multiplier of 1.7e11 takes), and
# a row's 2.9e11 priced a slack of 3.4e-8 below a unit in the last place of its side, and the point was claimed
# optimal 1875 (0.84%) below the planted one. The same in 6 columns (maximised, pairs, a row of 2e6 and 3e6
# beside a side of 2e15; the planted point meets every row and bound exactly): the end point lay 0.044 inside
# that row, a sixth of its side's unit in the last place, under a multiplier of -7.8e8, and was claimed optimal
# 3.4e7 (1.3e-3) below the planted one; the solve without regularisation reaches it, where the bound -1e9's
# multiplier of 1.6e15 takes the 0.067 of their rounding that was counted as 1.3e8 short.
# Pairs of 1e9 .. 7.5e10 (19 columns): a Newton step of null-space coordinates of 1.8e-12 along a coordinate
# 2.4e6 long lost all but 3.6e-12 of its length in the basis solve; the point stayed off its face's
# minimiser, four releases priced there rose or were blocked at step 0 and came back, to every time limit.
# Rows of 1e4 .. 2.25e10, pairs, Hessian of 1e3, the planted point exact in the file (its multipliers given): a
# row on one column met at the first step moved 1.6e-13 per unit of the null-space coordinate, a free column,
# through a chain of rows of 1e9 and 4.5e5; a genuine pivot below the degeneracy tolerance was refused 101
# "failed due to degeneracy" (14 columns; the answer lies 1.8e-9 above the optimum, within its rows' units).
# Maximised, pairs of 9e16 terms, the planted point exact in the file: a ranged row of range 2 beside those
# terms (16 to a unit in their last place) ended 6 below its lower side, held at its upper side with that
# side's multiplier, and the answer check, reading the side by the half of the range the point lies in,
# refused the optimum 101 for a dual infeasibility (7 columns).
# Pairs, an equation of terms 1.2e15 beside a row of 1e10 on the same free column (8 columns, minimised, Q
# exactly semidefinite; the optimum by its multipliers, checked in fractions): the loop's vertex missed that
# equation by 0.034, an eighth of its unit in the last place, which carried a free column 1983 off the
# vertex, and the point was claimed optimal 0.51% above the optimum.
# Pairs, 6 columns, Q exactly semidefinite, the planted point exact in the file (its multipliers given): a
# column at its bound of 1e9 in an equation of side 3.75e14 (minimised) or of 2e9 in a row of 1.05e15 (maximised,
# without regularisation) left a small column of that row 1.9e-7 (5.8e-8) off it, below the row's unit in the
# last place; the loop ended at a working set whose vertex, solved from its sides, passes a row outside it by
# 13.6 (a bound by 3.1e-5), and the point was claimed optimal 0.64% above (5.8e-6 below) the optimum.
# Its counterpart (65 columns, pairs, maximised, the planted point exact in the file): a vertex whose solve left
# its own active rows off passed a bound by 2.9e-6; taken, the loop failed "due to degeneracy" (101).
# Pairs, maximised, 8 columns, Q exactly semidefinite (the optimum by its multipliers, in fractions): the
# regularised passes ended 0.024 past an equation of terms 4.5e14, below its rounding, under a multiplier of
# 4.7e13, which carried a free column 145 off through a row of 1e10, and the point was claimed optimal 5.4e11
# (7.6e-5) below the optimum, every residual within the tolerance. The same kind in 30 columns (maximised,
# pairs, Q semidefinite only to round-off; the planted point meets every row and bound exactly): 3063
# (3.6e-6) below it. Without the regularisation the solve from that working set reaches the optimum. The
# 8-column file's source (32 columns, Q exactly semidefinite, the planted point exact in the file), 2.8e11
# (5.7e-5) below: there that solve's own multipliers miss the balance by 1.1e13 beside gradients of 5e15,
# and those fitted afresh to its end point prove it. The 30-column file's source (37 columns, maximised, Q
# semidefinite only to round-off; the planted point meets every row and bound exactly, and multipliers over
# every side, in fractions, bound the optimum 1.5e-15 above it): that solve reaches the planted point, but its
# multipliers, and those fitted to the gradient as a whole, leave 0.33 of a free column's cost of 0.38 unbalanced
# (an entry of 5e-7 beside a pair of 1e10 in one equation), and the passes' point 3149 (3.1e-6) below stood.
# Pairs of 1e9 and 1e10, a Hessian of decimal entries near 1e-6 convex only to round-off (38 columns, the
# planted point meets the file exactly): a null-space coordinate moving a column 4e9 per unit through a row of
# 1e10 had its pivot lost in the rounding of a diagonal of 1.6e14, flat for the factor, while Q curves it by
# 3.5e-7 and the objective slopes 0.062 along it; the factor's step was zero there, and the point was claimed
# optimal 12.1 (7.3e-4) above the planted one, with and without regularisation (its last solve is unregularised).
# Its counterpart (44 columns, pairs, maximised; the generator's optimum, the file's costs rounded): line
# minimisers along such a direction, stopped once their fall came below the objective's tolerance, left a
# slope of 0.17 the factor's steps could not move; the loop resumed on its face to its budget and ended on a
# step it took for no ray (101). And one without regularisation (56 columns, pairs; the generator's optimum):
# such directions whose minimisers fell by 5e-12 .. 0.04 against an objective tolerance of 917, stepped to,
# led the loop to a release the reduced Hessian took no positive pivot for (101); stepped to also where a
# block came before the minimiser, to the time limit.
# Pairs, maximised, 9 columns, without regularisation (the optimum by its multipliers, in fractions): the start's
# vertex lay 177 (5.5e-8 of its side) off an active row of 1.75e9, every step kept it there, and the final stage,
# putting the point on its active rows, carried a row outside the working set 0.0145 past its side (101).
# Without regularisation (12 columns, pairs, maximised, Q exactly semidefinite; in both settings, the optimum by
# its multipliers): the vertex solved once from its sides left its own rows off beyond the check's allowance, so
# its pass of a bound by 7e-5 went unseen, and the point was claimed optimal 2.5e-6 below the optimum. Its
# counterpart (34 columns, pairs, maximised, the planted point exact in the file): the refined vertex passes a bound
# by 6e-5 where the objective falls by less than its tolerance toward it; entered, the pass led the loop to a
# refusal (101).
# Pairs, minimised, Hessian of 1e7 (the planted point meets the file exactly; the generator's optimum, the costs
# rounded): an exchange's correction left the point 3.3e-7 past an active row of 1e8 on one column, and correcting
# onto it carried a column through a chain of rows of 1e6 .. 1e8 1e-5, and a ranged row of range 2 outside the
# working set 592 past its side: the optimum the unregularised retry claimed there was refused, and the passes'
# end, whose multiplier of 2e14 priced an equation met only within its rounding, stood 5.7e10 (1.1e-5) above
# the planted point (10 columns). Its source (58 columns): the retry reached the planted point and released and
# re-entered sides there to its own budget, and the passes' end stood 9.7e10 (1e-5) above it.
# Pairs, a Hessian of 1e-6 with free columns it leaves out (41 columns; the generator's optimum, the file's
# costs rounded): the regularised minimiser lay 1.3e7 out along a direction Q curves 1.7e-10 against the
# regularisation's 1.2e-4, the passes came back by a share of the way each and ran out unsettled, and the solve
# without regularisation from their point ended 6.7e5 out, every residual within the tolerance, and was claimed
# optimal 0.094 (1.4e-5) above the optimum.
VERTEX_HIDES_BOUND_PASS = {
    "x": "1/8 -2000000000 -1 2000000000 -2 3/8 1 -9000000047/36000000000 5399999999999993/2700000 "
         "60000001/80000000 -9/8 -2000000000",
    "y": "0 445237240174823/86016000000000000 -3161049283068649159/2488320000000000000000 "
         "150125542436464379/1474560000000000000000 0 -14923093805653/245760000000000000 0 0 "
         "-481/7200000000000000 80173828124519/64800000000000000 186676034310689/12288000000000000",
    "z": "13113049902037568071/66355200000000 1250 0 0 16588643011331547829601467/331776000000000 "
         "931081107425459/384000000 0 0 0 0 0 1087111759825177/688128000000"}
# 46 columns, rows times 1e3 .. 1e10 with pairs, a Hessian of 1e-5 (the optimum the generator's): Newton steps
# taken right after a full one, each gaining less than the objective's own round-off, moved the point about the
# null-space minimiser, and the end point was refused (101, the multipliers rest on sides it does not meet).
# 43 columns, rows in other units with pairs, a Hessian of 10 (the planted point exact in the file): a
# direction released at a vertex scaled by its multiplier g'p, not of unit rate, ended "failed due to
# degeneracy" (101).
# Flat steps, the planted points exact in the files: 40 columns with pairs, maximised, an unblocked step along
# a direction without curvature that is no ray, not ended at the regularised minimiser: "met no constraint,
# but it is no ray" (101). 27 columns with pairs and rows in other units: with a flat direction taken as level
# where it falls only per unit move of the column that makes it flat, or with such an unblocked step not ended
# at the regularised minimiser, the loop ran to the time limit (102).
# Five columns, costs of 1.75e13 beside a pair of 1e10, maximised (the optimum the generator's): at the optimum
# a row's multiplier of 0.0079, round-off of those costs, was released, the step to its minimiser gained 7e-9,
# and the Newton step after it went back to the row, to the same point, to any limit (8 million iterations in
# 3 s).
ROUNDED_PLANTED = [("qp-planted-pairs-pivot-cancels-29col.mps",
                    Fraction(-10146568890542951628678702991, 302231454903657293676544), {}),
                   ("qp-planted-pairs-cycle-leaves-wrong-sign-30col.mps",
                    Fraction(-20667588874254507416248485879, 37778931862957161709568), {}),
                   ("qp-planted-pairs-multipliers-off-balance-30col.mps",
                    Fraction(1129862148173968570186383971, 73786976294838206464), {}),
                   ("qp-planted-pairs-null-coordinate-residual-15col.mps",
                    Fraction(1234966934025886748200580341, 151115727451828646838272), {}),
                   ("qp-planted-pairs-null-coordinate-residual-18col.mps",
                    Fraction(292454710293805116433630441, 151115727451828646838272), {}),
                   ("qp-planted-pairs-wrong-sign-bound-reg0-26col.mps",
                    Fraction(175252542502263156691962831, 36893488147419103232), UNREGULARISED),
                   # without regularisation, multipliers just beyond the given pricing tolerance swapped sides at
                   # steps of length zero: 101 "... stationarity residual of 16.6546 on column 44" where the
                   # tolerance did not grow (57 columns, costs to 3.4e16; the generator's optimum)
                   ("qp-planted-reg0-swaps-at-optimum-beyond-given-pricing-tolerance-57col.mps",
                    Fraction(77626659121397771337885, 256), UNREGULARISED),
                   ("qp-planted-pairs-wrong-sign-multiplier-60col.mps", Fraction(-2137280041754753135, 131072), {}),
                   ("qp-planted-pairs-release-unit-lost-rounded-28col.mps",
                    Fraction(1296940019846295712863975625, 36893488147419103232), {}),
                   ("qp-planted-rows-bound-2e9-passed-by-roundoff-reg0-12col.mps",
                    Fraction(-147573955650321069095500205, 73786976294838206464), UNREGULARISED),
                   ("qp-planted-pairs-correction-breaks-outside-row-reg0-26col.mps",
                    Fraction(3124056087873620896753, 67108864), UNREGULARISED),
                   ("qp-planted-pairs-row-within-three-ulps-29col.mps",
                    Fraction(462243287685643729244055471, 590295810358705651712), {}),
                   ("qp-planted-pairs-multiplier-off-its-row-31col.mps",
                    Fraction(-209774434359874318414632245, 73786976294838206464), {}),
                   ("qp-planted-pairs-column-within-rounding-of-2e9-69col.mps",
                    Fraction(-6103546753701838590933538187, 302231454903657293676544), {}),
                   ("qp-planted-pairs-regularised-solves-break-a-row-50col.mps",
                    Fraction(-215135312260872594689, 16777216), {}),
                   ("qp-planted-pairs-linear-column-short-of-bound-28col.mps",
                    Fraction(1553664604399407322437414769, 302231454903657293676544), {}),
                   ("qp-planted-pairs-linear-columns-boxed-1e9-multiplier-rounding-30col.mps",
                    Fraction("15312487.445741946"), {}),
                   ("qp-planted-linear-columns-boxed-1e9-multiplier-rounding-29col.mps",
                    Fraction("-71062.93029828156"), {}),
                   ("qp-planted-pairs-multiplier-rounding-times-box-37col.mps",
                    Fraction(-1051261600705381593725645489, 4722366482869645213696), {}),
                   ("qp-planted-pairs-newton-step-below-solve-drop-19col.mps",
                    Fraction(23384216953669557895106873, 576460752303423488), {}),
                   ("qp-planted-pairs-pivot-below-tolerance-through-rows-of-1e9-14col.mps",
                    {"x": "-11/8 1000000000 -1/4 -2000000000 2000000000 -7/4 -3/2 -1/4 1/4 7/8 -3/2 3/8 11/8 -1/4",
                     "y": "125/8589934592 125/4096 0 125/256 0 125/262144 -125/16384 0 0 0 125/32768 -2000 0 250",
                     "z": "-1750 -1500 0 250 -1250 0 0 0 0 0 0 0 0 0"}, {}),
                   ("qp-planted-pairs-ranged-row-within-rounding-of-both-sides-7col.mps",
                    {"x": "2000000000 -1 -7/4 -11/8 -15/8 1000000000 7/4",
                     "y": "17500000 234375/16 -78125/2048 78125/131072 234375/8",
                     "z": "-2500000 15000000 10000000 0 0 -5000000 0"}, {}),
                   ("qp-planted-pairs-slack-below-side-rounding-6col.mps",
                    Fraction(113393274780879741, 4194304), {}),
                   ("qp-planted-pairs-equation-missed-below-its-rounding-8col.mps",
                    {"x": "2000000000 -5249/6000 -285354860839606128277/259278542081356800000 5/4 "
                          "-54016358593913142721/43213090346892800000 -15/8 5/4 -604958264626647221/810245444004240000",
                     "y": "0 0 -141512055845143657/2592785420813568000 "
                          "-552852700719171456124879/53100245418261872640000 "
                          "-17578125/268435456 -759484768021416841887/864261806937856000 "
                          "415655285044270062275121/88500409030436454400000",
                     "z": "0 0 0 148996343257066692567437111585/1327506135456546816 0 0 0 0"}, {}),
                   ("qp-planted-pairs-vertex-passes-row-beside-equation-rounding-6col.mps",
                    {"x": "5/8 1000000000 -1/8 7/8 -1 -1/4",
                     "y": "-125/512 0 375/65536 -875/8192 0 0",
                     "z": "0 -1250 0 0 0 0"}, {}),
                   ("qp-planted-pairs-vertex-passes-bound-beside-row-rounding-6col-max.mps",
                    {"x": "-2000000000 -2 3/8 -1/4 3/4 -5/4",
                     "y": "3011625679/1761607680 0 0 0 4075/58720256 267625/7340032",
                     "z": "1884887489375/2097152 45875200329557783/917504 0 0 0 0"}, UNREGULARISED),
                   ("qp-planted-pairs-vertex-solve-off-its-rows-65col.mps",
                    Fraction(406962553584173757875, 67108864), {}),
                   ("qp-planted-pairs-equation-passed-within-rounding-under-huge-multiplier-8col-max.mps",
                    {"x": "14335263165270526321915121/8191578951553978950852548 "
                          "14213684217783363163991959/8191578951553978950852548 "
                          "-18431052640894326323571909/16383157903107957901705096 "
                          "13311315796253939479334073/8191578951553978950852548 7/8 "
                          "-6751578950743857897293087/16383157903107957901705096 -1000000000 "
                          "-305010000155463000129803695/155640000079525600066198412",
                     "y": "15625/8388608 45228052894276939206575070680457/510001152260589486296918956441600 0 "
                          "19455000015029300003491561500000/38910000019881400016549603 "
                          "75239999960588833342236715/38910000019881400016549603",
                     "z": "0 0 0 0 -1500000 0 72768000002146375020556124750000/38910000019881400016549603 0"}, {}),
                   ("qp-planted-pairs-sides-met-within-rounding-priced-30col-max.mps",
                    Fraction(-988547552404630706978421459, 1152921504606846976), {}),
                   ("qp-planted-pairs-equation-passed-within-rounding-multipliers-refitted-32col-max.mps",
                    Fraction(-163577795454610284921875, 33554432), {}),
                   ("qp-planted-pairs-free-column-refitted-in-its-own-units-37col-max.mps",
                    Fraction(1159331700648166518009028333, 1152921504606846976), {}),
                   ("qp-planted-pairs-flat-pivot-lost-to-diagonal-rounding-38col.mps",
                    Fraction(4986818639605869897797578497, 302231454903657293676544), {}),
                   ("qp-planted-pairs-flat-pivot-lost-to-diagonal-rounding-38col.mps",
                    Fraction(4986818639605869897797578497, 302231454903657293676544), UNREGULARISED),
                   ("qp-planted-pairs-flat-minimiser-stopped-midway-44col-max.mps",
                    Fraction(9400373719335059099093678061, 4722366482869645213696), {}),
                   ("qp-planted-pairs-flat-minimiser-falls-within-tolerance-reg0-56col.mps",
                    Fraction(-264445945863146279466860759, 288230376151711744), UNREGULARISED),
                   ("qp-planted-pairs-start-off-an-active-row-reg0-9col-max.mps",
                    {"x": "3/2 -2000000000 3/2 1/2 -3/8 -13/8 -15/8 15/8 1",
                     "y": "0 -175/8589934592 0 25/262144 0 0 175/524288 25/134217728 150",
                     "z": "0 50 0 838860799/8388608 0 1048575999/8388608 150 0 0"}, UNREGULARISED),
                   # Four more of that kind, where every solve before the one from the start put on its rows
                   # ended 101: at the optimum in 0 iterations with a stationarity residual of 8.6 beside
                   # gradients of 1.2e5 (5 columns); past a row outside the working set by 5.7e-4 (10); a
                   # stationarity residual of 0.019 beside gradients of 73 (12); past a row by 6.7e-6 (8).
                   ("qp-planted-pairs-start-at-optimum-multipliers-unbalanced-reg0-5col-max.mps",
                    {"x": "0 -13/8 -1 1/4 1/4",
                     "y": "-4710000/163 -1577277/53411840 1450000/163 0 717117/106823680",
                     "z": "0 0 0 0 0"}, UNREGULARISED),
                   ("qp-planted-pairs-end-breaks-row-outside-working-set-reg0-10col.mps",
                    {"x": "2 -1000000000 -2000000000 -9/8 3/4 11/8 7/8 13/8 1/2 -5/4",
                     "y": "233804785779418753162636577/16342661596417476399831449600000 0 "
                          "638385219042403229331375969/1634266159641747639983144960000 0 "
                          "231168440498579778786126343/571993155874611673994100736000000 "
                          "288322599031777404595821499/490279847892524291994943488000000 "
                          "3458764459703911087989647/326853231928349527996628992 0 0 0",
                     "z": "0 671000285290527714235276537/3268532319283495279966289920 "
                          "1709494297864227636477154213/11439863117492233479882014720 "
                          "917869638117902050848645543/22879726234984466959764029440 0 0 0 "
                          "-43234556422756673/288230376151711744 "
                          "-7782219759779540343015409/3268532319283495279966289920 0"}, UNREGULARISED),
                   ("qp-planted-pairs-end-multipliers-unbalanced-reg0-12col.mps",
                    {"x": "2000000000 3/8 3/4 -3/2 3/2 -2 -7/8 1000000000 -1 0 2000000000 9/8",
                     "y": "0 -3/500000000 -12185/33554432 151/40265318400 -1583045/114688 0 0 0 0 0 -5/131072",
                     "z": "-15/2 0 0 0 0 75528285/2097152 2512955/262144 -1868744285/29360128 0 0 "
                          "-42742485/524288 45806765/1048576"}, UNREGULARISED),
                   ("qp-planted-pairs-end-breaks-a-row-reg0-8col.mps",
                    {"x": "-13/8 2000000000 1/8 0 -1/2 0 3/4 -5/8",
                     "y": "0 -1/2 -1/2147483648 -3/34359738368 0 0 0",
                     "z": "5/4 -3/2 0 0 1/4 0 -3/4 0"}, UNREGULARISED),
                   ("qp-planted-pairs-vertex-solved-once-hides-bound-pass-12col-max.mps",
                    VERTEX_HIDES_BOUND_PASS, {}),
                   ("qp-planted-pairs-vertex-solved-once-hides-bound-pass-12col-max.mps",
                    VERTEX_HIDES_BOUND_PASS, UNREGULARISED),
                   ("qp-planted-pairs-refined-vertex-pass-within-objective-tolerance-reg0-34col-max.mps",
                    Fraction(-39391776833055795095, 2147483648), UNREGULARISED),
                   ("qp-planted-pairs-roundoff-release-comes-round-5col-max.mps",
                    Fraction(-340479999835844255, 8192), {"vavo.time_limit": "5"}),
                   ("qp-planted-pairs-correction-carries-row-past-its-side-10col.mps",
                    Fraction(-2716259571070392428493, 524288), {}),
                   ("qp-planted-pairs-retry-cycles-at-degenerate-optimum-58col.mps",
                    Fraction(-311099386243401045025, 32768), {}),
                   ("qp-planted-pairs-retry-cycles-at-degenerate-optimum-58col.mps",
                    Fraction(-311099386243401045025, 32768), {"vavo.qp_iteration_limit": "300"}),
                   ("qp-planted-pairs-retry-cycles-at-degenerate-optimum-58col.mps",
                    Fraction(-311099386243401045025, 32768), {"vavo.qp_iteration_limit": "100"}),
                   ("qp-planted-pairs-fixed-column-corrected-past-both-sides-19col-max.mps",
                    Fraction(8857005148912250107036548977, 4722366482869645213696), {}),
                   ("qp-planted-pairs-passes-unsettled-far-out-flat-columns-41col.mps",
                    Fraction(-2060781811547578468946089721, 302231454903657293676544), {}),
                   ("qp-planted-pairs-newton-refinement-below-roundoff-46col.mps",
                    Fraction(-2558157316329027607642744677, 37778931862957161709568), {}),
                   ("qp-planted-pairs-vertex-release-at-multiplier-scale-43col.mps",
                    Fraction(-192987975796841031745, 2147483648), {}),
                   ("qp-planted-pairs-unblocked-flat-step-is-no-ray-40col-max.mps", Fraction(-10958497580687500), {}),
                   ("qp-planted-pairs-flat-length-and-unblocked-step-27col.mps",
                    Fraction(-128345702599801771175, 67108864), {})]


# Under a user's iteration limit the run may stop there (102) with a point that meets the file; an optimum
# it claims is the planted one all the same (the 58-column file under a limit of 300 was claimed optimal 1e-5
# above it: the retry that doubted the passes' end was stopped by the limit; under a limit of 100 the
# retry's last point breaks row 19 by 0.85, and the point handed back is the passes' end).
@pytest.mark.parametrize("name, optimum, settings", ROUNDED_PLANTED,
                         ids=[c[0] + ("-limit-" + c[2]["vavo.qp_iteration_limit"] if "vavo.qp_iteration_limit" in c[2]
                                      else "") for c in ROUNDED_PLANTED])
def test_planted_qps_whose_file_rounds_end_at_the_planted_optimum(name, optimum, settings, tmp_path):
    limited = "vavo.qp_iteration_limit" in settings
    status, storage, x, objective = solve(tmp_path, os.path.join(REPRO, name), stopped_point=limited,
                                          **{"vavo.time_limit": "20", **settings})
    if isinstance(optimum, dict):
        optimum = ExactModel(storage).assert_multipliers(*([Fraction(v) for v in optimum[key].split()] for key in "xyz"))
    if limited and status == 102:
        model = ExactModel(storage)
        assert x is not None
        assert model.sense * (model.objective(x) - optimum) >= -Fraction(1, 10**6) * max(1, abs(optimum))
        return
    assert status == 30
    value = ExactModel(storage).objective(x)
    assert abs(value - optimum) <= Fraction(1, 10**6) * max(1, abs(optimum)), float(value)
    assert abs(objective - float(optimum)) <= 1e-6 * max(1.0, abs(float(optimum))), objective


# Planted QPs answered 30 at a worse point, each with a column whose own terms the multipliers leave
# unbalanced beyond the tolerance: the regularised first point, taken where the passes ended off
# stationarity (two free columns 1/eps short of their far bounds, 1.5e10 short; a cost of 1 on a column
# nothing balances, 2.7e9 and 2.0e10 off, the 59-column one now at its optimum by the unregularised solve),
# passes cut short at their budget (a cost of 5 unbalanced, 9.7e9
# short: that 26-column file is now held to its optimum above), and a flat direction falling 5e-7 per null-space coordinate, 5e-8 per unit length, left level
# 9.9e6 short of a bound (4.9 short). Oracle: the planted optimum, proved by the planted multipliers where
# the file holds it exactly, else the generator's (its costs rounded, a Hessian of 1e-6). At the planted
# optimum of the 22-column file the working set's multipliers break a sign by 0.021 and those fitted afresh
# leave a free column's 0.083 unbalanced: no certificate either way (now the solve of the rows as written
# ends at the optimum: its 19-column reduction is held to it above). Without regularisation (33 columns, pairs,
# Q exactly semidefinite, the planted point exact in the file): the vertex solved once from its sides left its own
# rows off beside rows of 1e9 and hid a pass of a row by 1.3, and the point was claimed optimal 1.4e-4 above the
# optimum; the refined vertex, 1.7e11 below the point, puts its pass in the working set. The QP may be refused
# (101), never claimed at a worse point.
UNBALANCED_PLANTED = [
    ("qp-planted-pairs-regularised-first-point-24col.mps",
     {"x": "13/8 -13/8 -2000000000 7/8 -5/8 15/8 -9/8 -7/4 1/8 0 11/8 -3/4 -5/8 -5/8 1/4 -15/8 -5/4 1/8 "
           "-3/2 15/8 2000000000 -11/8 13/8 3/8",
      "y": "0 -10 -15/2",
      "z": "-25/2 -20 5/2 0 -20 0 0 0 15/2 -35/2 0 15/2 0 15 35/2 0 10 0 0 15 -5 -15 20 0"}),
    ("qp-planted-pairs-unbalanced-column-59col.mps", Fraction(85458945182222889, 4194304)),
    ("qp-planted-pairs-unbalanced-column-45col.mps", Fraction(72660233765478083, 4194304)),
    ("qp-planted-flat-direction-per-coordinate-54col.mps",
     Fraction(1851167737597162675552748375, 75557863725914323419136)),
    ("qp-planted-pairs-wrong-sign-multiplier-22col.mps",
     {"x": "-2000000000 1/2 9/8 -9/8 -7/4 -1/2 11/8 -11/8 -13/8 11/8 -5/4 9/8 0 -1/4 5/8 -5/4 -1 -7/4 5/4 "
           "2000000000 7/4 1",
      "y": "100000 200000 0 0 0 0 0 0 -50000 100000 -150000 -100000 0 0 0 75000 100000 50000 -75000 0 "
           "-100000",
      "z": "75000 0 0 0 0 0 -100000 0 -75000 -50000 75000 -25000 125000 0 50000 -100000 0 0 0 -25000 0 0"}),
    ("qp-planted-pairs-vertex-solved-once-hides-row-pass-reg0-33col.mps",
     {"x": "5/8 1000000000 3/8 0 7/8 2000000000 -1/8 7/8 -9/8 7/8 3/8 7/4 3/4 3/4 -2 15/8 2000000000 -1 5/8 "
           "-7/8 1000000000 -9/8 -1 -1/2 -1/2 0 -1/4 1000000000 -5/8 -5/4 -3/8 0 3/8",
      "y": "0 0 -125/512 0 0 0 375/65536 0 -125/1073741824 0 0 0 -875/8192 -875/32768 375/131072 250 0 "
           "-375/128 0 0 0 0 0 0 125/33554432 500 0 0",
      "z": "0 -1250 2000 -2000 -250 -250 0 0 0 750 0 -500 -250 2000 0 1000 -1750 -250 -1000 0 -1250 -500 0 0 "
           "1750 500 0 -750 0 0 0 0 0"}, UNREGULARISED),
]


@pytest.mark.parametrize("name, point, settings", [(*c, {})[:3] for c in UNBALANCED_PLANTED],
                         ids=[c[0] for c in UNBALANCED_PLANTED])
def test_planted_qps_are_not_claimed_optimal_at_a_worse_point(name, point, settings, tmp_path):
    status, storage, x, _ = solve(tmp_path, os.path.join(REPRO, name), **{"vavo.time_limit": "20", **settings})
    optimum = point
    if isinstance(point, dict):
        optimum = ExactModel(storage).assert_multipliers(*([Fraction(v) for v in point[key].split()] for key in "xyz"))
    assert status in (30, 101)
    if status == 30:
        value = ExactModel(storage).objective(x)
        assert abs(value - optimum) <= Fraction(1, 10**6) * max(1, abs(optimum)), float(value)


# Rows in other units (entries and sides to 1e15), no pairs, a Hessian of 1e-6 semidefinite only to round-off,
# 62 columns (reduced from a planted QP of 106 by fixing columns at the point below): the solve without the
# regularisation after passes that did not settle met a singular factor whose flat direction fell by 7.5e-7,
# the whole unbalanced cost of a free column at -1.97e9 (7.5 times the tolerance), while 21 long in its other
# columns; taken for level, the loop ended 30 at 14426.74 with that column's multiplier short by 7.5e-7.
# Oracle: a point checked exactly against every bound and row, the column at its bound -2e9 (the file's own
# optimum as far as known: the planted 106-column QP ends at its planted optimum through the same step).
FLAT_LEVEL_BY_LENGTH_POINT = (
    "0.75 -1.9999999999998528 0.36791992187382294 -0.125 0.875 1.5 0.875 -0.75 -0.125 -0.750000000000442 "
    "-0.5 -1.25 -2.343851725259951 -2.0 -0.75 -0.5 -0.375 -1.625 0.625 -0.5 -2.0 0.875 2.0 "
    "1.1250000000000104 -1.0590616861982576 -0.25 0.25 -0.5 -1.75 1.375 0.75 1.375 1.9166666666666667 "
    "13.274678548177427 1.625 1.125 -2000000000.0 -0.25 0.1250000000000362 -0.375 -0.5 0.625 1.375 -0.125 "
    "-0.2499999999999833 -0.5 2.0 0.875 -1.0 -0.875 -0.4999999999999949 0.875 0.625 -1.125 -0.625 1.375 "
    "-0.375 -2.1088867187503455 1000000000.0 -1.625 0.25 0.125")


def test_a_flat_direction_falling_per_unit_move_of_its_column_is_no_level_one(tmp_path):
    path = os.path.join(REPRO, "qp-planted-rows-flat-direction-level-by-length-62col.mps")
    status, storage, x, objective = solve(tmp_path, path)
    exact = ExactModel(storage)
    point = [Fraction(float(v)) for v in FLAT_LEVEL_BY_LENGTH_POINT.split()]
    assert all(lo <= v <= up for v, (lo, up) in zip(point, exact.bounds))
    for row, (left, right) in zip(exact.rows, exact.sides):
        activity = sum(a * v for a, v in zip(row, point))
        assert (left == -math.inf or Fraction(left) <= activity) and (right == math.inf or activity <= Fraction(right))
    best = exact.objective(point)
    assert status == 30
    assert abs(exact.objective(x) - best) <= Fraction(1, 10**6) * abs(best), float(exact.objective(x))
    assert abs(objective - float(best)) <= 1e-6 * abs(float(best)), objective


# Planted, pairs of 1e10: a bound entering on a pivot of 4.2e-20 (1.1e-29 in exact arithmetic) from a basis
# solve that missed entries of the normal by their whole size; taken for its share of the normal alone, the
# QP ended 30 at a point 4e-4 off its optimum. The file's own exact optimum (its costs round):
FAILED_SOLVE_OPTIMUM = {
    "x": "11/8 1 0 1 -1/4 -2 -1/4 2 -11/8 1000000000 5/4 0 3/8 -5/8 -24319437987800683/38911100780481088 -15/8 "
         "1/2 2000000000 -9/8",
    "y": "-252345631109977960844009660562539219579429/336460841479969398960721837557959918773862400000000000 0 "
         "8411521036999234974018342627985969808369/1121536138266564663202406125193199729246208 "
         "-788580097218678256369367555664124296041/52572006481245218587612787118431237308416 0 0 "
         "1720965834653741082034180459127549/378518446664965573830812067252704908620595200000 0 0 0 0 "
         "240655547246911092653001519504414000644189/16823042073998469948036091877897995938693120000000 0",
    "z": "841152103699924139176784915925349107888269/33646084147996939896072183755795991877386240 0 "
         "3504800379511015843308129783855/1401920151804403551936954377437184 0 0 "
         "1080863910568919/144115188075855872 17293822569102679/2305843009213693952 "
         "-2102880259249808369188230788513407337501/841152103699923497401804593894899796934656 0 "
         "-1080863910568919/144115188075855872 "
         "3364356069168571413528552015835033970898820571/448614455306625865280962450077279891698483200000 "
         "42057604554132110878862113822367/2803840303608807103873908754874368 "
         "33646084147996908961743335679050734411213/4486144553066258652809624500772798916984832 "
         "-7009600759022078501534386084019/1401920151804403551936954377437184 0 "
         "5147851337541393947889399407076871068911461/121125902932788983625859861520865570758590464 "
         "-121132771448542629298346921459421673177379844583/12112590293278898362585986152086557075859046400000 "
         "-95330571752657998239940056321839509483513/4486144553066258652809624500772798916984832 0"}


def test_a_pivot_from_a_basis_solve_that_does_not_hold_leaves_no_worse_point(tmp_path):
    """30 at the optimum (with the rows as written it ended 101 "failed due to degeneracy")."""
    path = os.path.join(REPRO, "qp-planted-pairs-pivot-of-a-failed-solve-19col.mps")
    status, storage, x, objective = solve(tmp_path, path)
    optimum = ExactModel(storage).assert_multipliers(*([Fraction(v) for v in FAILED_SOLVE_OPTIMUM[key].split()]
                                                      for key in "xyz"))
    assert status == 30
    assert abs(ExactModel(storage).objective(x) - optimum) <= Fraction(1, 10**9) * abs(optimum)
    assert abs(objective - float(optimum)) <= 1e-6 * abs(float(optimum))


# Planted QPs with rows times 1e-5 .. 1e5 and pairs of 1e6 .. 1e10, each the smallest of its kind, with the
# file's own exact optimum (x, y, z in qp-planted-pairs-optima.json, proved by exact multipliers). With the
# rows in the loop as written they ended 101: "a step along a direction without curvature met no
# constraint, but it is no ray" (13 columns), the time limit (20), "failed due to degeneracy" (20 columns),
# "a stationarity residual" (18), "the reduced Hessian took no positive pivot" (28). In the rows' units
# alone two ended 101 that the rows as written solve: multipliers of a degenerate vertex beside rows whose
# other entries are 1e-10 of their pairs (14), and an unregularised solve that cycled to the time limit
# (25); and one ended "failed due to degeneracy" in both, its rows widened in the ratio test by less than
# their own rounding (26). A column bound widened by the ratio test's relaxation over its largest entry in
# the rows' units, not as written, let a row be passed by 0.11 at the claimed optimum (9, refused 101), and
# a row passed by the tolerance in its unit rather than the user's stayed 3.8e-6 past its side (26). After six
# updates of the working set's factors beside pairs of 1e10 the release direction of a bound moved it at rate
# -613.5 instead of 1: the release was blocked by the bound itself at once, entered again and priced again, to
# the time limit (28). At a vertex beside gradients of 1e15 three releases rising along their directions left
# without a move, a fourth was blocked at step 0 by one of them, and Newton steps of step 0 took the four in
# again, the same working set at the same point, to the time limit (30).
PLANTED_PAIRS = ["qp-planted-pairs-no-ray-13col.mps", "qp-planted-pairs-time-limit-20col.mps",
                 "qp-planted-pairs-degenerate-20col.mps", "qp-planted-pairs-stationarity-18col.mps",
                 "qp-planted-pairs-no-positive-pivot-28col.mps", "qp-planted-pairs-as-written-14col.mps",
                 "qp-planted-pairs-unregularised-cycle-25col.mps", "qp-planted-pairs-degenerate-widening-26col.mps",
                 "qp-planted-pairs-column-widening-9col.mps", "qp-planted-pairs-passed-row-26col.mps",
                 "qp-planted-pairs-unregularised-start-below-threshold-21col.mps",
                 "qp-planted-pairs-multipliers-off-balance-reg0-21col.mps",
                 "qp-planted-pairs-release-unit-lost-28col.mps",
                 "qp-planted-pairs-flat-step-at-unit-scale-reg0-22col.mps",
                 "qp-planted-pairs-flat-step-at-unit-scale-reg0-b-25col.mps",
                 "qp-planted-pairs-unmoved-release-cycle-30col.mps",
                 "qp-planted-far-flat-columns-bounds-met-62col.mps",
                 "qp-planted-pairs-widening-below-row-rounding-38col.mps",
                 "qp-planted-pairs-flat-release-level-for-loop-58col.mps",
                 "qp-planted-release-pivot-cancels-below-regularisation-13col.mps",
                 "qp-planted-rows-stall-at-given-pricing-tolerance-423col.mps"]
# Flat columns of costs 0.25 .. 4.5 heading for bounds of 1e9 .. 5e9 (a Hessian of rank 15 on the others, rows
# times 1e3 .. 1e10, no pairs; 62 columns): some column arrives at a bound in many passes, the passes'
# extrapolation along their displacement blocks at it at step 0, and the far columns creep by cost / 1e-7 a
# pass; the passes run out unsettled and the solve without regularisation after them ends at the optimum.
# Rows widened in the ratio test by the tolerance in their units alone, less than the rounding of their
# largest entries (to 1e10): the loop stood at one objective with 15 rows infeasible, to the time limit
# (38 columns). A maximised QP whose null space is 24 .. 26 wide, where flat releases level both for the
# loop and for the real objective leave and come back at one objective (58 columns).
# A rank-one Hessian times powers of two, rows of entries to 3.75e7, columns at 1e9 .. 2e9: the release of a
# column's bound at 1e9, flat in Q, extended the factor by p'Qp - |r|^2 of terms of 3.8e9 one unit in their
# last place apart, 0.4 of the regularisation's own curvature along it; the Newton steps after the release
# went 2.5 times their length and more, swung out until the bound blocked them, and the bound was released
# again at the same point, to the time limit (13 columns).
# Rows times 1e3 .. 1e10, no pairs, 423 columns: 33,000 loop iterations to the planted optimum.
# The start LP's values of 1e-4 and less, set to 0, put the loop's start 1.3e-3 off rows of entries up to
# 1e10, and the loop ended 0.25 past a row (21 columns, unregularised: 101). At the planted optimum the
# working set's multipliers, solved in null-space coordinates of entries far beyond the pairs' 1e10, left
# residuals of 18 beside gradient terms of 306 (21 columns, unregularised: 101). A flat Newton step of
# 1.3e-10 on a column in a row with a pair of 1e10 lost the pair's share of 1e-18 in the basis solve,
# moved the active row alone, met nothing and ended "no ray" (22 columns, unregularised: 101); that file no
# longer reaches the step, a second does (25 columns, rows of 1e8 .. 1e10 with pairs, maximised: 101 so).
PLANTED_SETTINGS = {"qp-planted-pairs-unregularised-start-below-threshold-21col.mps": UNREGULARISED,
                    "qp-planted-pairs-multipliers-off-balance-reg0-21col.mps": UNREGULARISED,
                    "qp-planted-pairs-flat-step-at-unit-scale-reg0-22col.mps": UNREGULARISED,
                    "qp-planted-pairs-flat-step-at-unit-scale-reg0-b-25col.mps": UNREGULARISED,
                    # solved twice (presolved, then again as written): 15 s a solve on a 2.8 GHz core
                    "qp-planted-rows-stall-at-given-pricing-tolerance-423col.mps": {"vavo.time_limit": "120"}}


@pytest.mark.parametrize("name", PLANTED_PAIRS)
def test_planted_qps_with_rows_in_other_units_end_at_their_optimum(name, tmp_path):
    with open(os.path.join(REPRO, "qp-planted-pairs-optima.json")) as f:
        point = json.load(f)[name]
    status, storage, x, objective = solve(tmp_path, os.path.join(REPRO, name),
                                          **{"vavo.time_limit": "20", **PLANTED_SETTINGS.get(name, {})})
    exact = ExactModel(storage)
    optimum = exact.assert_multipliers(*([Fraction(v) for v in point[key].split()] for key in "xyz"))
    assert status == 30
    scale = max(1, abs(optimum))
    assert abs(exact.objective(x) - optimum) <= Fraction(1, 10**9) * scale, float(exact.objective(x))
    assert abs(objective - float(optimum)) <= 1e-6 * float(scale), objective


# Shared QPs with every row times 10^k (the decimal text shifted): HS118, HS76, HS268 and PRIMAL1 came back
# at worse objectives, the others were refused (101); the last five were refused (101) with the rows in
# the loop as written.
PUBLIC = [("HS118", 7), ("HS118", 9), ("HS76", 9), ("HS268", 7), ("PRIMAL1", 4), ("PRIMAL1", 7),
          ("QSHARE1B", 4), ("QADLITTL", 7), ("CVXQP1_S", 7), ("QISRAEL", 7), ("DUALC1", 9), ("QSC205", 9),
          ("QBANDM", 7), ("QE226", 4), ("QE226", 9), ("QSCFXM1", 5), ("QSHARE1B", 6)]


def rows_times(lines, k):
    """The QPS text with every constraint row's entries, RHS and RANGES times 10^k."""
    out, section, objective = [], None, None
    for line in lines:
        words = line.split()
        if not words:
            pass
        elif line[0] not in " \t":
            section = words[0]
        elif section == "ROWS" and words[0] == "N" and objective is None:
            objective = words[1]
        elif section in ("COLUMNS", "RHS", "RANGES") and len(words) >= 3:
            pairs = words[1:]
            for i in range(0, len(pairs) - 1, 2):
                if pairs[i] != objective:
                    pairs[i + 1] = format(Decimal(pairs[i + 1]).scaleb(k), "f")
            line = " " + " ".join(words[:1] + pairs)
        out.append(line)
    return out


@pytest.mark.parametrize("name, k", PUBLIC, ids=[f"{n}-rows1e{k}" for n, k in PUBLIC])
def test_shared_qps_with_rows_in_other_units_keep_their_optimum(name, k, tmp_path):
    with gzip.open(os.path.join(DATA, "qp", name + ".QPS.gz"), "rt") as f:
        lines = f.read().splitlines()
    path = tmp_path / f"{name}_rows1e{k}.mps"
    path.write_text("\n".join(rows_times(lines, k)) + "\n")
    status, _, _, objective = solve(tmp_path, path)
    assert status == 30
    assert close(objective, answers()[f"qp/{name}.QPS.gz"]), objective


# Rows inconsistent by delta (a combination of equations with its side moved, three rows apart), each QP
# with its LP twin (the Hessian taken out). Exactly infeasible (glpsol --exact); at 1e-7 a point within
# the primal tolerance exists. The QP ended 101 ("claims optimality, but with primal ... 1e-07", "the LP
# that finds the starting point ended Unknown"); it ends as the LP does: 30 within the tolerance, 20, or
# an undecided 0 where the LP's check does not take its certificate as a proof.
HAIR = ["dependent-equations-off-1e-7", "dependent-equations-off-1e-5", "three-rows-apart-0.000001",
        "three-rows-apart-0.00001", "three-rows-apart-0.001"]


@pytest.mark.parametrize("name", HAIR)
def test_rows_inconsistent_by_a_hair_end_the_qp_as_they_end_the_lp(name, tmp_path):
    lp_twin = os.path.join(REPRO, f"lp-{name}.mps")
    assert glpsol_exact(lp_twin)[0] == 20
    for settings in ({}, {"vavo.presolve": "false"}, UNREGULARISED):
        lp_status = solve(tmp_path, lp_twin, **{k: v for k, v in settings.items() if "qp_" not in k})[0]
        status, storage, x, _ = solve(tmp_path, os.path.join(REPRO, f"qp-{name}.mps"), **settings)
        # as the LP road ends, or decided where it is left open: every file is infeasible by glpsol
        assert status == lp_status or (lp_status == 0 and status == 20), settings
        assert status in (30, 20, 0), settings
        if status == 30:
            # within the primal tolerance 1e-7 and the rounding of each row's terms
            exact = ExactModel(storage)
            for row, (left, right) in zip(exact.rows, exact.sides):
                activity = sum(a * Fraction(v) for a, v in zip(row, x))
                allowance = Fraction(1, 10**7) + Fraction(2 * max(abs(float(a) * v) for a, v in zip(row, x)) * 2.0**-52)
                assert Fraction(left) - allowance <= activity <= Fraction(right) + allowance


@pytest.mark.parametrize("name, optimum", [("qp-planted-pairs-release-cycle-reg0-20col.mps",
                                             Fraction(-6729480286765855, 131072)), ROUNDED_PLANTED[0][:2],
                                            ("qp-planted-pairs-start-on-rows-solve-cycles-reg0-57col-max.mps",
                                             Fraction("-257066305929.10748"))],
                         ids=["swapping-bounds-20col", "creeping-29col", "start-on-rows-57col"])
def test_releases_that_only_cycle_end_the_unregularised_qp_before_its_limit(name, optimum, tmp_path):
    """Planted QPs with pairs of 1e6 .. 1e10, without regularisation: releases stepped on past a cancelled
    extension of the factor swapped two bounds at steps of length zero (20 columns), or crept along a
    level objective (29 columns: 27 million iterations in 100 s), without end; the last solve, from the
    start put on its active rows, cycled at one objective (57 columns: 1.2 million iterations in 5 s). Now
    30 at the optimum, or 101 with the QP solver's reason, long before the limit."""
    start = time.perf_counter()
    status, _, _, objective = solve(tmp_path, os.path.join(REPRO, name), **{**UNREGULARISED, "vavo.time_limit": "20"})
    assert time.perf_counter() - start < 5
    if status == 30:
        assert close(objective, float(optimum)), objective
    else:
        assert status == 101


def test_a_working_set_that_the_factor_cannot_hold_ends_the_qp_without_a_crash(tmp_path):
    """QE226 with every row times 1e7: a refactorisation of the working set found it rank-deficient and
    left members without a position in the factor; their null-space coordinates were read and written at
    position -1, and the run died of a heap overrun. Now 30 at the known optimum, or 101 with the QP
    solver's reason."""
    with gzip.open(os.path.join(DATA, "qp", "QE226.QPS.gz"), "rt") as f:
        lines = f.read().splitlines()
    path = tmp_path / "QE226_rows1e7.mps"
    path.write_text("\n".join(rows_times(lines, 7)) + "\n")
    status, _, _, objective = solve(tmp_path, path, **{"vavo.output_flag": "true"})
    if status == 30:
        assert close(objective, answers()["qp/QE226.QPS.gz"]), objective
        return
    assert status == 101
    reasons = [line for p in tmp_path.rglob("*") if p.is_file() for line in p.read_text(errors="replace").splitlines()
               if "{WARNG}" in line and "QP solver: " in line]
    assert reasons
