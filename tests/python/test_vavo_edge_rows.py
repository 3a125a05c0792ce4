"""VAVO on rows whose terms span 1e-9 to 1e12 (a tiny term beside huge ones, huge terms that cancel, a
ranged row of 1e12 terms), on bounds that contradict and on LPs whose verdict a road once left open, on
every road: each model of tests/data/repro here was once answered wrong (a crash, 20 on a feasible model,
a worse optimum, 30 at a point off a row, 0 or 101 on a plain LP).

Oracles: exact enumeration of every integer point in rational arithmetic, with the continuous columns
settled at the vertices of what is left (exact_mip, over the doubles the file's numbers denote); an
optimum is right between the exact one and the best point a miss of the tolerance allows; a point and an
improving ray checked in rational arithmetic; the two branches of a semi-continuous column by hand.
Where no point meets the rows exactly the answer is 20 on every road: a point that passes only by the
tolerance's share of a large side (off by 1e-5 where a term of 1e-5 decides) is no answer where the
roads disagree."""
import math
import os
import re
import time
from fractions import Fraction as F

import pytest

import plivex.korvel as kve
import exact_mip
import lp_check
from conftest import DATA, make_manager

VAVO, ULMO = kve.algorithm_type.vavo, kve.algorithm_type.ulmo
REPRO = os.path.join(DATA, "repro")

ROADS = {
    "default": {},
    "presolve-off": {"vavo.presolve": "false"},
    "pmip": {"vavo.pmip_use": "true", "vavo.pmip_threads": "2"},
    "pmip-auto": {"vavo.pmip_use": "auto", "vavo.threads": "2", "vavo.pmip_threads": "2"},
    "dizo": {"vavo.dizo_use": "true"},
    "one-thread": {"vavo.threads": "1"},
}
FJ_OFF = {"vavo.mip_heuristic_run_feasibility_jump": "false"}
PRIMAL = {"vavo.solver": "simplex", "vavo.simplex_strategy": "4"}
IPM_ALONE = {"vavo.solver": "ipm", "vavo.run_crossover": "false"}
OWN_READER = {"vavo.use_zr_reader": "false"}
LIMIT = {"vavo.time_limit": "0.001"}
TIGHT = {"vavo.mip_feasibility_tolerance": "1e-9", "vavo.mip_rel_gap": "0"}
UNSCALED = {"vavo.simplex_scale_strategy": "0"}
SCALE_4 = {"vavo.simplex_scale_strategy": "4"}
DEBUG = {"vavo.debug_level": "1"}
NO_GAP = {"vavo.mip_rel_gap": "0", "vavo.mip_abs_gap": "0"}
NO_HEURISTICS = {"vavo.mip_heuristic_effort": "0", **FJ_OFF}
DIZO_PMIP = {**ROADS["dizo"], **ROADS["pmip"]}
DIZO_ONE_CYCLE = {"dizo.time_limit": "0", "dizo.presolve_cycles": "1", "dizo.lp_abort_factor_fast": "0",
                  "dizo.max_shift_per_row": "0", "dizo.detect_lin_depend": "2", "dizo.clique_merging_enabled": "false",
                  "dizo.weaken_lp_var_bounds": "0", "dizo.huge_value": "1e+300"}

# Each LP method, the simplex by its primal too, the interior points with and without crossover.
LP_METHODS = [{"vavo.solver": "simplex"}, PRIMAL, {"vavo.solver": "ipm"}, IPM_ALONE, {"vavo.solver": "ipm2"},
              {"vavo.solver": "davivu"}, {"vavo.solver": "pdlp"}]

# (file, the roads' extra settings beside ROADS, what the file once got)
EXACT = [
    ("tiny-coefficient-dropped.mps", LP_METHODS,
     "20 on every road where x0 = 1000 is optimal: the entry 1e-9 of 1e-9 x0 = 1e-6 was dropped as at most "
     "small_matrix_value and the row read 0 = 1e-6"),
    ("tiny-coefficient-22-on-bounded.mps", LP_METHODS,
     "22 where -120000000001 is optimal: 5e-11 x0 in r1, the one row that bounds x0 from below, was dropped"),
    ("tiny-coefficient-infeasible-kept.mps", LP_METHODS,
     "must stay 20: the solve again that keeps its entry 1e-9 proves the infeasibility too (a solve again taken "
     "for no verdict once left 0)"),
    ("tiny-coefficient-1e-12-infeasible.mps", LP_METHODS,
     "0 where no point exists: every solve drops the entry 1e-12, and the verdict stands by its dual ray checked "
     "with the entry"),
    ("tiny-entries-infeasible-solve-again-drops-1e-12.mps", LP_METHODS,
     "0 on every road where no point exists (1.5e-10 x0 = -1 asks x0 = -6.67e9, and r2 then x1 >= 6.7e18 beside "
     "x1 <= 5): the solve again that kept 1.5e-10 and 5e-10 still dropped r0's 1e-12, and its certificate, which "
     "holds with every entry, was never checked with them"),
    ("tiny-entry-1e-12-feasible-verdict-of-solve-again-refused.mps", LP_METHODS,
     "0 on every road where x0 = 1e12 is optimal: the solve again kept entries down to 1e-12, the least "
     "small_matrix_value, and so still read 1e-12 x0 = 1 as 0 = 1; its certificate failed with the entry"),
    ("ranged-row-1e12-terms.mps", [], "a crash (a 3e-9 term's row scaling lifted 1e12 past the matrix limit)"),
    ("leaf-lp-refused-scaled-row.mps", [], "0.25 where 1.125 is optimal: a leaf whose LP failed taken as infeasible"),
    ("leaf-lp-unknown-cancelling-equation.mps", [], "20: a leaf LP left unknown on the last bits of 7e11"),
    ("tightened-side-cuts-point.mps", [], "20: coefficient tightening on 1e12 terms cut off the one point"),
    ("tightened-side-cuts-point-b.mps", [], "20 (pure integer)"),
    ("strengthened-row-cuts-optimum.mps", [], "-1.5 where -3 is optimal"),
    ("strengthened-row-cuts-optimum-b.mps", [], "-3 where -4 is optimal"),
    ("tiny-term-decides-row.mps", [], "30 at a point off r0 by 1e-5: the row's 1e-5 term dropped as redundant"),
    ("integer-near-value-breaks-row.mps", [FJ_OFF], "101: 2 + 4e-9 handed back beside a coefficient of 1e11"),
    ("shifted-sides-refuse-points.mps", [FJ_OFF], "20: the presolved model's points failed the model"),
    ("postsolved-point-misses-row.mps", [], "30 through DIZO at a point off r1 by 1"),
    ("root-presolve-only-optimum.mps", [{"vavo.mip_root_presolve_only": "true"}], "an optimum 1e11 too low"),
    ("integer-bounds-1-0.mps", [], "30 at y = 1, its bounds [1, 0] made binary [1, 1]"),
    ("small-entry-decides-lp.mps", [{"vavo.solver": "ipm"}], "0: an entry of 1e-9 dropped, the re-solve refused"),
    ("lp-ipm-presolved-3x2-never-ends.mps", [{"vavo.solver": "ipm"}, IPM_ALONE],
     "102 at every time limit through the interior point with presolve, no end without one: on the 3 rows left "
     "its iterates went back and forth between two points"),
    ("primal-infeasible-lp.mps", [PRIMAL, {**PRIMAL, "vavo.presolve": "false"}], "0: no certificate from the primal"),
    ("free-nonbasic-column-infeasible-lp.mps", [DEBUG, {**DEBUG, "vavo.presolve": "false"}],
     "0 with debug_level 1 without presolve: its free column nonbasic at zero counted as off its bounds"),
    ("presolve-empties-lp.mps", [DEBUG], "101 with debug_level 1: the solution presolve's emptied LP gave back "
     "compared with a record of measures not yet taken"),
    # from bench/vavo/edge_rows_campaign.py
    ("stuffing-rounding-fixes-column.mps", [], "5.75 where 9.75 is optimal: stuffing fixed x0 at 3 on rounding"),
    ("forcing-row-rounding-fixes-column.mps", [], "12.04: a forcing row seen on an activity rounded to double"),
    ("narrow-bounds-beside-huge-term.mps", [{"vavo.presolve_reduction_limit": "2"}],
     "5 where 6 is optimal: x1 in [0, 4e-12] beside 5e11 x1 fixed at 0 (by presolve, and by the search's domain)"),
    ("stuffing-side-missed-by-tiny-term.mps", [], "-8.365 where -16.365 is optimal: stuffing fixed x3 1e-5 short; "
     "-12.365 through DIZO (a dual bound of x3 from -3e10 x3 cut x1 = -2 off)"),
    ("refused-point-without-presolve.mps", [], "-17 where -2 is optimal, without presolve"),
    ("propagation-rounding-cuts-integer.mps", [], "20 without presolve: propagation through a rounded bound"),
    ("propagation-rounding-worse-optimum.mps", [], "-2.875 where -7 is optimal, without presolve"),
    ("presolved-check-point-off-bound.mps", [], "101 without presolve: the check's optimum off a bound by 0.5"),
    ("mip-presolve-tiny-entry-bounds-integer.mps", [], "0 with presolve (\"Presolve: Primal_infeasible_or_unbounded\") "
     "where x = 10 is optimal: without the entry 2^-30 of 2^-30 x <= 10 2^-30, dropped as at most "
     "small_matrix_value, nothing bounded the integer x from above"),
    ("dizo-integer-rebuilt-from-row-past-its-bound.mps", [], "30 through DIZO at x0 = 5.000000083, past its bound "
     "of 5 and off its integer: presolve, which solved the model, rebuilt x0 from 12 x0 + 12 x1 = 96.000001"),
    ("presolved-optimum-misses-exact.mps", [], "3.8817 where 3.9209 is optimal, with presolve (an LP)"),
    ("presolved-optimum-misses-exact-b.mps", [], "2.25 where 6 is optimal, with presolve"),
    ("dizo-optimum-misses-exact.mps", [], "1.52 where 6.52 is optimal, through DIZO (a bound of x3 derived "
                                          "from 5e10 x3 lost the 0.001 x1 beside it)"),
    ("dizo-point-beyond-relaxation.mps", [], "-18.768 beyond the relaxation's -18, through DIZO (x1 = -2 "
                                             "moved into the side of 5e12 was lost to its rounding)"),
    ("bound-plus-tolerance-rounded.mps", [], "101 with presolve, 0 or 10 on the parallel MIP: x3 = 3.250001 "
                                             "beside x3 <= 3.25 met the search's test and failed the final one"),
    ("cancelling-row-through-dizo.mps", [], "1.365 where -3.635 is optimal, through DIZO: -10000000009 x0 + 1e10 x1 "
                                            "<= 10000000009 lost x0 = -1"),
    ("integral-node-lp-point-refused.mps", [], "20 where 6.5 is optimal: an integral node LP whose point the check in "
                                               "the user's units refused closed its node"),
    ("refused-integral-point-beside-integer-at-2-52.mps", [NO_GAP, {**NO_GAP, **ROADS["presolve-off"]}],
     "102 at the time limit at gap 0 on every road where -4503599627370483/2 is optimal: the node whose integral LP "
     "point the check refuses is split on x2 in [2^52 + 2, 2^52 + 4], and l + 0.5 (the split) or b + 0.5 (the flip "
     "of x2 <= b) rounds to b there, so the child was the node itself"),
    ("refused-integral-point-beside-integer-at-2-53.mps", [NO_GAP, {**NO_GAP, **ROADS["presolve-off"]}],
     "102 at the time limit at gap 0 on every road where -9007199254740979/2 is optimal: the node whose integral LP "
     "point the check refuses was split on x2 in [2^53, 2^53 + 8], where 2^53 + 1 rounds back to 2^53, so the up "
     "child x2 >= 2^53 was the node itself; a column that no split can shrink is passed over"),
    ("dizo-root-lp-without-duals.mps", [], "SIGSEGV through DIZO: the root LP solved as an empty model had no "
                                           "duals for the reduced-cost record"),
    ("narrow-ranged-row-node-point-refused.mps", [], "20 on every road where (3, 2, 1, 2, 0.26) meets a ranged row "
                                                     "of 1e12 terms exactly"),
    ("tiny-entry-moves-lp-optimum.mps", [], "-10.5599 where -10.5629 is optimal, without presolve: the entry -1e-9 "
                                            "beside -3e-6 in r2 was dropped as small"),
    ("empty-presolve-misses-tiny-term-row.mps", [], "-6.5 where -7.75 is optimal, with presolve: reduced to empty "
                                                    "beside 1e-5 x0 + 1e9 x1 <= -1e9"),
    ("rounded-bound-beside-tiny-term.mps", [], "15.75 where 12.25 is optimal, without presolve: x2's bound from "
                                               "1e-5 x0 + 1e9 x2 = b rounded inward took x0 = 0 away"),
    ("scaled-column-cost-below-dual-tolerance.mps", [], "-5 where -5.999999996 is optimal (-4 without presolve): "
     "x2 beside 3.5e12 x2 scaled by 2^-29 left its cost 4 at 7.5e-9, below the dual tolerance, and the node LPs "
     "stopped at x2 = 0, whose point at 4 closed them"),
    # semi-continuous columns, judged per on/off pattern
    ("semi-column-at-zero-parallel-mip.mps", [], "0 on the parallel MIP: its point y = 0 beside y in [2, 5] "
                                                 "was taken for a break of y's bounds"),
    ("semi-columns-singleton-bound-taken-as-implied.mps", [], "-15 where -27 is optimal, with presolve: x2 <= 1 "
     "taken as implied by 1 + 3e-9 beside -1e9 x2 made r0 an equation, which cut x0 = 6 off"),
    ("semi-column-near-zero-without-presolve.mps", [], "101 without presolve: x3 = 1e-6 (off within the tolerance) "
                                                       "judged against x3 >= 1.5"),
    ("semi-column-near-zero-beside-huge-terms.mps", [], "101 on every road: x0 = 1e-6 (off within the tolerance) "
                                                        "judged against x0 >= 1.5"),
    ("dizo-fixed-huge-column-strengthened-row.mps", [], "-17.9932 where -18 is optimal, through DIZO: the activity "
     "kept the rounding of 1e9 x2 at x2 = 1 taken out, and the coefficient strengthened from it asked x3 >= 1.00136"),
    ("dizo-fixed-huge-column-pure-integer.mps", [], "3 where -1 is optimal, through DIZO (pure integer): the rounding "
                                                    "of -1e9 x0 at x0 = -1 taken out of r1's activity lost x2 = -1"),
    ("narrow-semi-column-off-called-infeasible.mps", [], "20 on every road where x1 = 0 (off), x0 = 5 is optimal: "
     "x1 - 1.5 y <= 0 at y = 0 held as a row let the repair LP keep x1 = 2e-12 beside 1e12 x1"),
    ("semi-column-off-one-ulp-past-tolerance.mps", [], "101 on every road but the parallel MIP (0 there): x1 = 1e-5 / 10, "
     "off 2e-22 past the tolerance, judged against x1 >= 0.5"),
    ("solve-again-integer-rounded-up-beside-tiny-term.mps", [], "-24.5 where -30.5 is optimal, with presolve: its "
     "solve again without presolve ran with a smaller entry limit, which scaled the model otherwise"),
    ("postsolve-pulls-column-off-bound.mps", [], "5.9938 where 6 is optimal, with presolve: x0 = (b - 1e9 x1) / 3e-5 "
                                                 "postsolved at 0.99897 for the presolved x0 = 1"),
    ("postsolve-pulls-semi-column-off-bound.mps", [], "-8.9826 where -9 is optimal, with presolve: x2 postsolved at "
                                                      "4.49419 beside its bound 4.5"),
    ("rounded-residual-lifts-integer.mps", [], "13.125 where 11.125 is optimal, with presolve: a residual of 1e9 "
     "rounded put x0 <= 2.375, which 3e-5 x1 beside 4 x0 read as x1 >= 1.0014"),
    ("semi-column-tiny-term-worse-optimum.mps", [], "-1 where -6.25 is optimal, with presolve: x1 postsolved at 4.5 "
                                                    "where 1.875 meets the row"),
    ("singular-basis-solve-without-presolve.mps", [], "101 without presolve: the simplex met a singular basis and "
                                                      "left the model status Not_set, which no check followed up"),
    ("singular-basis-solve-without-presolve-b.mps", [], "101 without presolve where -16.5 is optimal (a singular "
                                                        "basis in the primal clean-up of the dual)"),
    ("tiny-dual-of-huge-row-hides-edge.mps", [], "0 where -16 is optimal: every solve stopped at -16.5, where r1's "
     "dual of 2e-12 beside its 1e12 terms lies below the tolerance, and the solve scaled to the largest values was "
     "not scaled (the scaling did not narrow the matrix's value range)"),
    ("tiny-dual-of-huge-row-hides-edge-b.mps", [], "0 without presolve where -6.75 is optimal"),
    ("tiny-dual-of-huge-row-hides-edge-c.mps", [], "0 where 0.0400002 is optimal"),
    ("equation-as-two-rows-splits-its-dual.mps", [], "0 at the optimum 8.29: r0 <= b and r1 >= b with the same "
     "cells, their duals split with the wrong sign on one (refused as a dual infeasibility of 4e7), and the ends "
     "the simplex left unknown at that point never checked"),
    ("perturbation-turns-tiny-cost-round.mps", [], "0 where -0.01996 is optimal: every solve stopped at x0 = 1, "
     "where the 1e-5 cost of x0 beside its 3e12 term is hidden by the scaling and turned round by the dual's "
     "cost perturbation without it"),
    ("semi-narrow-box-fixed-beside-tiny-term.mps", [], "12.5 at x0 = 4.5 where 12.50367 at x0 = 4.49816 is optimal, "
     "with presolve: 3e-5 x0 beside 1e9 x2, the point (4.5, 3.5 + 5.5e-11, -1) within the rounding of the side"),
    ("dual-below-solve-drop-proves-bound.mps", [], "0 without presolve at the optimum 6e-05: the one dual that proves "
     "it, 6e-17 on r0's 5e11 term, was dropped as below 1e-14 by the basis solve and by its refinement, so every "
     "solve's duals proved 0"),
    ("dual-below-solve-drop-proves-bound-b.mps", [], "0 without presolve at the optimum -0.374995: r2's dual of "
     "1e-17 beside its 1e12 terms dropped the same way"),
    ("reduced-cost-hidden-at-least-dual-tolerance.mps", [], "0 without presolve where 4.5005175 is optimal: every "
     "solve stopped at 4.5004983, where r1's dual of 2e-17 has the wrong sign beside its 7e11 terms, a reduced cost "
     "that even a dual tolerance of 1e-10 hides"),
    ("one-column-row-off-bounds-beside-1e9-rows.mps", [], "0 without presolve: r0 (x12 >= -1.75, x12 in [-3, -2]) "
     "is infeasible by 0.25, but every solve proved it through the two 3e9 rows, whose contradiction lies within "
     "the tolerance, and each such certificate was refused"),
    ("one-column-row-off-bounds-beside-1e9-rows-b.mps", [], "0 without presolve: r0 (x7 <= -0.25, x7 >= 0) beside "
     "2e9 x6 one ulp below 2e9 with x6 >= 1, the certificate through that row refused the same way"),
    ("bound-scaled-side-met-at-zero.mps", [{"vavo.user_bound_scale": "-4"},
                                           {**ROADS["pmip"], "vavo.user_bound_scale": "-4"},
                                           {**ROADS["pmip-auto"], "vavo.user_bound_scale": "-4"},
                                           {"vavo.user_bound_scale": "-10"}],
     "0 through the parallel MIP with user_bound_scale -4: x >= 3e-6 scaled by 2^-4 lies within the tolerance, "
     "its solvers took x = 0, which the model as given refuses, and it ended without an answer; 0 without DIZO "
     "with -10, where the solve again at a tenth of the tolerance still took x = 0"),
    ("fixed-column-off-row-by-2e9-term.mps", [], "0 on every road: 2e9 x6 <= -1 with x6 fixed at 0 misses by 1, "
     "yet the check let x6 move by its tolerance through the 2e9 term, refused every certificate and the run ended "
     "unknown"),
    ("fixed-column-off-row-by-2e9-term-b.mps", [], "0 on every road: the same row beside a free column of cost -3 "
     "in no row (infeasible and unbounded)"),
    ("solve-again-integer-rounded-up-beside-tiny-term.mps",
     [{**settings, "vavo.small_matrix_value": "1e-12"} for settings in ROADS.values()],
     "-24.5 where -30.5 is optimal on every road with small_matrix_value 1e-12: the MIP's row scaling kept r1's "
     "1000 x2 and 1e-5 x3 at 9e-10 and 1.2e-12, the LP relaxation dropped them at its own limit of 1e-9, and "
     "r1 then asked x0 > 5.5 beside x0 <= 5.5: the root LP called the MIP infeasible"),
    ("row-miss-within-side-rounding-final-check.mps",
     [{**settings, "vavo.small_matrix_value": "1e-12"} for settings in ROADS.values()],
     "101 with small_matrix_value 1e-12 without DIZO: 7e11 x2 - 7e11 x3 >= -2369500000000 missed by 9.8e-4, "
     "two units of the side's last place, passed the search's test, which allows the side's rounding, and "
     "failed the final check, which allowed only the terms' rounding"),
    ("dizo-verdict-solved-again-parallel-mip.mps", [DIZO_PMIP],
     "101 through DIZO and the parallel MIP: the reduced model's 20 was solved again on the original for the verdict "
     "by the controller that had run already, which refused a second optimize"),
    ("dizo-verdict-solved-again-parallel-mip-b.mps", [{**DIZO_PMIP, **DIZO_ONE_CYCLE}], "101 the same way (a "
     "maximisation, with DIZO's options at their range edges)"),
    ("infeasible-rows-beside-1e9-row-and-free-column.mps", [], "0 on every road: r1, r2 and r5 miss by 0.375 "
     "beside 4e9 x0 + 4e9 x10 <= -23e9, and x6, free in no row, improves without end: every solve ended unknown "
     "or failed"),
    ("infeasible-rows-beside-one-ulp-1e9-row-and-free-column.mps", [], "0 without presolve: r0 to r2 miss by "
     "12.875 beside x0, free in no row, and every certificate went through 2e9 x6 one ulp below -9e9, whose "
     "contradiction with r0 lies within the tolerance, and was refused"),
    ("infeasible-rows-beside-one-ulp-1e9-row-and-free-column-b.mps", [], "0 without presolve: r0 and r3 miss by "
     "5/3 beside x9, free in no row, the certificate through -1e9 x6 >= -1e9 and -1e9 x6 <= -1000000001 refused "
     "the same way"),
    ("semi-column-above-1e5-only-point-called-infeasible.mps", [], "20 on every road: y >= 200000 with y "
     "semi-continuous in [1, 1e9], its bound tightened to 1e5 before the solve"),
    ("semi-column-above-1e5-optimum-cut-off.mps", [], "-0.9 where -200000.9 is optimal on every road: "
     "y - 200000 z = 0.9 with y semi-continuous in [0.5, 1e9], its bound tightened to 1e5 cut off z = 1"),
    ("semi-column-of-infinite-upper-bound-off-called-infeasible.mps", [], "20 on three roads: x2 - x5 <= -1 with "
     "x2 semi-continuous in [1, inf], whose link x2 <= u y took -inf and lost x2 = 0; 10 is optimal"),
    ("semi-column-of-infinite-upper-bound-on-past-1e5-called-infeasible.mps", [], "20 on three roads: x2 - x3 "
     "<= 300000 bounds x2 in [1, inf] past 1e5 and its link took -inf; -300001 is optimal"),
    ("semi-column-of-infinite-upper-bound-free-on-infeasible-rows.mps", [], "0 with x3 in [100, inf] solved off "
     "and on in turn: the part on, x3 free upwards beside infeasible rows, is infeasible or unbounded to presolve"),
    ("semi-columns-of-infinite-upper-bound-2-pairs.mps", [], "20 or 101 on every road: min x + z, x + z >= 0.5, "
     "z <= 1, x semi-continuous in [1, inf], twice; each x off is optimal"),
    ("semi-columns-of-infinite-upper-bound-off-beside-on-past-1e5.mps", [], "20 on three roads: x2 in [1, inf] "
     "must be off for x2 - x5 <= -1 as y in [1, inf] must be on past 1e5 for y >= 200000; no row bounds either"),
    ("semi-columns-of-infinite-upper-bound-one-off-one-on-past-1e5.mps", [], "20 on every road: y in [1, inf] "
     "must be on past 1e5 for y >= 200000 and a in [1, inf] off for a <= w <= v <= 0.5"),
    ("semi-column-of-infinite-upper-bound-on-past-1e5.mps", [], "20 with the cap of 1e5: min x, x >= 200000, x "
     "semi-continuous in [1, inf]"),
    ("semi-columns-of-infinite-upper-bound-on-past-1e5-5-copies.mps", [], "20 on every road with five such "
     "columns capped at 1e5, where 1e6 is optimal"),
    ("semi-columns-of-infinite-upper-bound-five-one-on-past-1e5.mps", [], "20 on three roads: 0.5 x2 = 300000 with "
     "x2 semi-continuous in [5000, inf] beside four more such columns, more than four solved with the cap of 1e5"),
    ("semi-columns-of-infinite-upper-bound-five-split-in-a-tree.mps", [], "20 on three roads, 101 without presolve: "
     "four x in [1, inf] must be on for x >= 0.5, and y in [1, inf] on at 300000 for y <= 300000 b, min -y"),
    ("semi-columns-of-infinite-upper-bound-five-gap-only-in-an-unbounded-node.mps", [], "22 on three roads: "
     "s0 >= 1, s0 - t <= 1, t <= 0.8 with s0 semi-continuous in [2, inf] leaves s0 only in its gap, beside min -y "
     "with y free above; the tree's first node, y unbounded, was taken for the model's ray"),
    ("time-limited-check-of-presolved-optimum.mps",
     [LIMIT, {**LIMIT, **ROADS["pmip"]}, {**LIMIT, **ROADS["dizo"]}],
     "30 at -26.25 where -29.75 is optimal: the solve without presolve that checks a presolved optimum stopped at "
     "the time limit and the unproven optimum stood"),
    ("integral-objective-step-beside-1e9-costs.mps", [TIGHT, {**TIGHT, **ROADS["pmip"]}, {**TIGHT, **ROADS["dizo"]}],
     "-2000000003.998 where -2000000003.999 is optimal: a cutoff of 1e-9 above the next step of the objective "
     "was lost to rounding beside -1e9, and the node of that step was pruned"),
    ("binary-substitution-side-met-by-tolerance.mps", [], "20 with presolve where 0 is optimal: x5 + x6 <= 0.999999 "
     "held beside x5 = 1 by the tolerance only, x5 was replaced by 1 - x6 and the row left empty read 1 <= 0.999999"),
    ("semi-column-below-lower-bound-by-row-tolerance.mps", [], "101 with presolve, 0 on the parallel MIP, where -21 "
     "is optimal: x6 = 0.999999, in [1, 7.5] when on, met x6 - y >= 0 by the rounding of the tolerance and failed "
     "x6 >= 1 by 1e-6 and 3e-17"),
    ("steep-row-column-set-within-tolerance.mps", [], "4.24997 where 2.74997 is optimal, with presolve: "
     "-1e7 x1 + x2 >= 2499999 set x1 = -0.25, 5e-8 from -0.24999995, and x2 fell from -0.5 to -1"),
    ("parallel-row-off-entry-takes-scaled-side.mps", [], "50011 where 50018 is optimal, with presolve: rs, rb / 100 "
     "but for 3e-10 in x0, took rb's side scaled by the off entry's ratio, and at x0 near 1e4 it cut the optimum "
     "off by 4e-6"),
    ("parallel-rows-off-entries-beside-large-columns.mps", [], "2 where 3 is optimal, with presolve: r0 within 1e-9 "
     "per entry of r1 / 50000 (3e-10 in x0, 6e-10 in x1) took r1's side, 9e-6 short of the optimum at x near 1e4"),
    ("tightened-coefficient-beside-1e5-term-fixes-binary.mps", [], "20 with presolve where 97.001 is optimal "
     "(x1 = x4 = 1): x7 = 1 + 1e5 x1 turned r2 into 1e5 x1 - x4 >= -0.999999, whose coefficients tightened to "
     "9.99993e-7 x1 - 1e-6 x4 >= 0 kept five digits of the slack 1e-6, read x4 <= 0.999993 and fixed x4 = 0"),
    ("user-bound-scale-point-misses-row.mps",
     [{"vavo.user_bound_scale": "-3"}, {**ROADS["presolve-off"], "vavo.user_bound_scale": "-3"},
      {**ROADS["pmip"], "vavo.user_bound_scale": "-3"}, {**ROADS["dizo"], "vavo.user_bound_scale": "-3"}],
     "30 at 2 where -2 is optimal with user_bound_scale -3, with and without presolve: the point missed r2 by "
     "1.1e-6, within the tolerance of the model scaled by 2^-3, and the solve again kept that scaling"),
    ("infeasible-rows-beside-1e9-row-and-free-column-unscaled.mps",
     [UNSCALED, {**UNSCALED, **ROADS["presolve-off"]}], "0 without presolve or scaling: r0 and r4 miss by 0.25 "
     "and 0.5 beside a row of 3e9 terms and x8, free in no row; the dual's proof through r4 in the solve without "
     "costs came after a row whose proof failed, and that row's taboo change ended the solve unknown"),
    ("cut-drops-tiny-term-of-wide-box.mps", [], "-700000001 on every road where -399999997 is optimal: a lifted "
     "cover of x5 - 1e9 x0 - 1000000001 x3 - 3e8 x4 = -3e8 mapped back to the columns dropped x5's entry of 2^-30 "
     "(after scaling) beside x5 <= 701171876 with nothing moved into the side, and the cut x0 + x3 <= 0 closed the "
     "root"),
    ("aggregation-drops-tiny-term-of-wide-semi-column.mps", [], "-3.051 without presolve where -700005.052 is "
     "optimal: a sum of rows dropped 1e-9 x6 of r0 beside x6 in [50, 1e9], and the c-MIR cut of that sum cut the "
     "optimum off"),
    ("strengthened-coefficients-round-off-optimum.mps", [], "-6000 through DIZO where -5996 is optimal: the "
     "strengthening of rb (terms of 3e8, x in [1000, 1001]) took its slack 4e-8 short, and the new row cut off "
     "the optimum, which met rb by 1e5"),
    ("dizo-cancelling-7e11-rows-reduced-to-nothing.mps", [], "30 through DIZO at -3.87512 where -3.875 is optimal: "
     "DIZO reduced the rows of cancelling 7e11 terms to nothing at a point off r1 by 1.3e-5, and it stood when the "
     "solve without presolve reached no verdict"),
    ("pmip-root-optimum-at-integer-within-tolerance.mps",
     [{**ROADS["pmip"], **NO_GAP}, {**ROADS["pmip-auto"], **NO_GAP}],
     "10 on the parallel road without gaps where the root proved its optimum: r0 of 99999999 x2 with its side 1e-6 "
     "off is met at x3 = 1e-6, the point handed back holds x3 at 0, and its value, 2e-6 below the root's (a cost of "
     "2), was taken for a point worse than the optimum"),
    ("clear-infeasible-row-beside-parallel-1e9-rows-scaled.mps",
     [{**SCALE_4, **ROADS["presolve-off"]}, {**UNSCALED, **ROADS["presolve-off"]}],
     "0 without presolve, scaled by strategy 4 or not at all: r10 (x2 <= -0.25, x2 >= 0) beside rows of 1e9 terms "
     "parallel to small ones over free columns; the primal's phase-1 proof of the scaled LP was never checked on "
     "the unscaled one, whose clean-up stopped short of its proof on the 1e9 rows, and every solve again ended "
     "unknown or failed"),
    ("semi-column-lower-above-bound.mps", [], "20 on every road: LO 10 above the column's SC bound 3 was taken for "
     "contradictory bounds, where x0 = 0 and y = 1 is optimal at 1"),
    ("semi-integer-column-lower-above-bound.mps", [], "20 on every road (SI in place of SC)"),
    # the framework's reader takes UP 0.5 and LO 0.5 after BV; VAVO's free reader skips them as duplicates
    ("binary-bounds-between-0-and-1-widened-to-0-1.mps", [],
     "30 with 1.5 at (1, 0, 1) on every road where -1/2 at (0, 1, 1) is optimal: the storage's check widened BV "
     "x0 with UP 0.5 and BV x1 with LO 0.5 to [0, 1], past the user's bounds"),
    ("binary-lower-bound-2-after-bv.mps", [], "30 at x = 1 on every road where no point exists: LO 2 after BV x "
     "was replaced by 0 without a warning (the upper bound 1 is a binary's), the bound x >= 2 dropped"),
    ("semi-column-lower-above-bound.lp", [], "20 on every road (10 <= x0 <= 3 in the LP file)"),
    ("parallel-node-limit-0-root-closed-by-node-presolve.mps",
     [{**ROADS["pmip"], "vavo.mip_max_nodes": "0"}, {**ROADS["pmip-auto"], "vavo.mip_max_nodes": "0"}],
     "20 on the parallel road with a node limit of 0 where -25 is optimal: the root node's presolve closed the "
     "unbuilt tree as infeasible beside rows of 1e9 and 1e12 terms, and with the root worker stopped at the limit "
     "without a point that verdict stood"),
    ("semi-column-side-1e-6-off-integers-called-infeasible.mps", [], "20 with presolve where x1 = 1, x3 = 0, "
     "x5 = 1.000001 meets -x1 + x3 + x5 = 1e-6 exactly: the side within the tolerance of 0 made x5 an implied "
     "integer, its SC bound 1.5 became 1, and the bounds drawn from the row, met by the tolerance alone, fixed "
     "x3 = y = 1 and broke x5 - y >= 0"),
    ("semi-column-side-1e-9-off-integers-tight-tolerance.mps", [TIGHT, {**TIGHT, **ROADS["pmip"]},
                                                                {**TIGHT, **ROADS["dizo"]}],
     "20 with presolve at mip_feasibility_tolerance 1e-9 (the side 1e-9 at the tolerance; a side taken as "
     "integral within small_matrix_value fails here too)"),
    ("semi-column-side-5e-7-off-integers-suboptimal.mps", [NO_GAP], "30 at 6.0000005 where 1.0000005 is optimal "
     "(x2 = 1.0000005 meets 2 x0 - x1 + x2 = 1.0000005 exactly): the side within the tolerance of an integer made "
     "the semi-continuous x2 an implied integer"),
    ("aggregated-integer-row-side-past-2-53-called-infeasible.mps", [], "20 with presolve where (1, 0, -1, 4) meets "
     "both rows exactly: x1 substituted out of the halved r1 moved r0's side to -9999999699999997, which rounds to "
     "...996 as a double, and the integer row was called infeasible"),
    ("semi-column-past-its-bound-by-the-tolerance-after-postsolve.mps", [], "101 with presolve (0 on the parallel "
     "road) where 3 is optimal and the tolerance admits 4: postsolve took the semi-continuous x3 = 2.000001 and "
     "3e-17 from -x0 - x2 + x3 = -1.999999, past its bound 2 by the tolerance and a rounding"),
    ("semi-column-1e9-cost-presolve-30-suboptimal.mps", [], "30 at 1999998970.5 with presolve where 1999981370.4989 "
     "is optimal: with x1 = 3, r2 left 0.001 x4 >= 0.0019999814 beside x4 <= 1.999999 (semi-continuous, cost 1e9), "
     "a slack of 1.8e-8 taken as a forcing row's, and x4 forced to its bound, 1.8e-5 past the optimum"),
    ("objective-bound-turns-presolve-infeasible-into-limit.mps",
     [{**settings, "vavo.objective_bound": "1e9"} for settings in ROADS.values()],
     "102 without a point with presolve and objective_bound 1e9, which cuts nothing, where (1, -1, 0, 3) meets "
     "both rows exactly: presolve called 0.5 x0 + 1e11 x2 - 99999999997 x4 = -299999999990.5 infeasible, and "
     "under a bound that verdict became the bound's own and was not solved again without presolve"),
    ("objective-bound-1e18-feasible-mip-102.mps",
     [{**settings, "vavo.objective_bound": bound} for settings in ROADS.values() for bound in ("3e10", "1e18")],
     "102 with the optimal point under objective_bound 1e18, which cuts nothing (with presolve, without it, and "
     "parallel): the solve without presolve that checks the presolved optimum ended with no point below the bound, "
     "the bound's own form of the infeasible verdict that asks for the solve with presolve, and was not solved again"),
    ("objective-bound-above-optimum-nopre-102-no-point.mps",
     [{**settings, "vavo.objective_bound": bound} for settings in ROADS.values() for bound in ("0", "1e18")],
     "102 without a point without presolve under a bound that cuts nothing (costs of 3e11 .. 3e14 beside rows of "
     "1e12 .. 9e14 terms)"),
    ("objective-bound-below-optimum-pmip-nopre-30-worse.mps",
     [{**settings, "vavo.objective_bound": "5.5"}
      for settings in [*ROADS.values(), {**ROADS["pmip"], **ROADS["presolve-off"]},
                       {**ROADS["pmip-auto"], **ROADS["presolve-off"]}]],
     "30 at 10.5 in parallel without presolve under a bound of 5.5 that cuts off every point (15/2 is optimal): the "
     "root's search reached the bound, and the tree, closed under the same bound, was taken to prove the worse "
     "incumbent optimal"),
    ("mip-presolve-infeasible-feasible-1e9-rows.mps",
     [{**settings, "vavo.objective_target": "1e18"} for settings in ROADS.values()],
     "20 with presolve (with an objective target out of reach too) where (1, 0, -1/2) meets every row exactly"),
    ("mip-presolve-infeasible-3rows.mps", [], "20 with presolve where x = 1 leaves y the window "
     "[-0.500000001, -0.499975]"),
    ("objective-equal-to-row-with-1e9-terms-presolve-off-suboptimal.mps",
     [{**ROADS["presolve-off"], **NO_GAP}, {**ROADS["pmip"], **ROADS["presolve-off"]}],
     "0 at (1, 1, 0) without presolve (serial and parallel, at gap 0 too) where 2 is optimal: the search took "
     "y = 1 - 3e-9 for an integer, its cost of -1e9 gained 3, and the node closed at the value of a point whose "
     "rounded form, the one handed back, is worth 0"),
    ("objective-equal-to-row-with-1e9-terms-presolve-off-suboptimal-min.mps",
     [{**ROADS["presolve-off"], **NO_GAP}, {**ROADS["pmip"], **ROADS["presolve-off"]}],
     "-2.5 without presolve where -9/2 is optimal (a minimisation with an objective constant)"),
    ("objective-equal-to-row-with-1e9-terms-root-lp-rounded-point.mps",
     [{**ROADS["presolve-off"], **NO_HEURISTICS}, {**ROADS["pmip"], **ROADS["presolve-off"], **NO_HEURISTICS}],
     "1 at (1, 1, 1) without presolve where 2 is optimal (x + y + z <= 3 beside the row): the root LP's point with "
     "y = 1 - 3e-9, worth 3 to the LP and 1 rounded, closed the root once no heuristic had found 2 before it"),
    ("lp-nearly-parallel-equations-point-off-by-round-off.mps", [{"vavo.solver": "simplex"}, PRIMAL, IPM_ALONE],
     "0 on every road where (-15/8, 2) is the one point: 1e11 x0 - (1e11 + 0.5) x1 = b0 beside 3e9 x0 - 3e9 x1 = b1, "
     "whose basis solve in double left the point 6e-5 along x0 = x1, 4.6e-5 off the bound its duals prove, or "
     "failed, solve after solve"),
    ("lp-nearly-parallel-rows-vertex-known-to-1e-5.mps", LP_METHODS[:5],
     "30 at -1.476559416 on every road where -1.476568668 is optimal: the vertex of -(1e11 + 1) x0 + 1e11 x1 in "
     "[b0, b0 + 1] beside 1e12 x0 - (1e12 + 9) x1 <= b1, solved in double, came out 1e-5 along the rows from it, "
     "within the rows' tolerance and so passed, 9.3e-6 worse than the optimum"),
    ("lp-free-column-bounded-by-1e-5-entry-beside-1e9-rows.mps", [{"vavo.solver": "simplex"}, IPM_ALONE],
     "0 on every road where -13750000149998.018 is optimal: presolve's optimum passed the check of one on the model "
     "as given, but rows of 1e9 terms asked for the solve without presolve, and that simplex, where x1 is free "
     "beside -1e9 x1 and bounded only by 1e-5 x1 in r2, ended optimal with duals off by 1e7 or unbounded along a "
     "ray that leaves r2, solve after solve; the optimum was dropped as unproven"),
    ("lp-edge-of-tiny-dual-beside-1e7-row-lost-to-solve-drop.mps", [{"vavo.solver": "simplex"}, PRIMAL],
     "30 at -4.2500002 without presolve where -19/4 is optimal: r1's dual of -1.4e-17 hides an edge that gains 0.5, "
     "and in the solve scaled to the largest values the basis solve dropped x0's share of that edge, -1.4e-17 "
     "beside x1's -1.4e-10, so the edge seemed to gain nothing and the point passed"),
    ("lp-tiny-dual-of-1e9-row-dropped-leaves-gap-of-edge.mps", [],
     "10 without a point through ULMO where -191/450 is optimal (x1 = 19/18): at x1 = 1 r1's dual of 1e-9, of the "
     "wrong sign beside -1e9 x1, was dropped and left a gap of 0.75 on every setting, while its edge, which gains "
     "1/18 up to r2, was never taken; the last setting ended at its reoptimization limit"),
    ("mip-infeasible-beside-dropped-1e-12-entry.mps", [], "0 on every road where 1e-12 x + y >= 2 with y <= 1 and "
     "x integer up to 1000 has no point: every solve drops 1e-12, and the ray of the relaxation that proves it with "
     "the entry was never asked for a MIP"),
    ("semi-mip-infeasible-beside-dropped-1e-12-entry.mps", [], "0 on every road the same way, y semi-continuous in "
     "[1, 2] (its relaxation takes y in [0, 2])"),
    ("repair-lp-tiny-duals-of-1e14-rows-stop-short.mps", [NO_GAP, {**ROADS["presolve-off"], **NO_GAP}],
     "-2.7499963 on every road where -2.7500005 is optimal (x2 = -0.75 + 2e-16 meets every row exactly): the root "
     "LP's point missed a 1e14 row by 1.5e6 and the repair LP with x1 fixed, unchecked, stopped at x2 = -0.7499990, where "
     "the duals of r1 and r2 are -4e-14 and -3e-15 beside their 1e14 terms, and the leaf closed there"),
    ("parallel-node-limit-0-presolve-off-root-closed-beside-1e9-rows.mps",
     [{**ROADS["pmip"], **ROADS["presolve-off"], "vavo.mip_max_nodes": "0"},
      {**ROADS["pmip-auto"], **ROADS["presolve-off"], "vavo.mip_max_nodes": "0"}],
     "20 on the parallel road without presolve and with a node limit of 0 where 1000000006.999 is optimal: the "
     "root node's presolve, at its tolerance of 1e-10, closed the unbuilt tree as infeasible beside rows of 1e9 "
     "terms whose rounding stays within the search's 1e-6, and that verdict stood"),
    ("dizo-objective-bound-reduced-model-without-point.mps",
     [{**settings, "vavo.objective_bound": "1e18"} for settings in [*ROADS.values(), DIZO_PMIP]],
     "102 without a point through DIZO with objective_bound 1e18, which cuts nothing, where (0, 2, 1, 0, 1, 5/2) "
     "is optimal: the DIZO-reduced model had no point, and its no-point end at the bound was taken for the "
     "answer where without the bound its infeasibility sends the model as given to be solved"),
    ("dizo-objective-bound-reduced-model-without-point-max.mps",
     [{**settings, "vavo.objective_bound": "-26"} for settings in [*ROADS.values(), DIZO_PMIP]],
     "102 without a point through DIZO under a bound of -26 that cuts nothing (maximised: -27.375 in the minimised "
     "sense lies below): DIZO raised x2 to 1.875, 1.8e-16 past where r1 lets it go, and under the cutoff r1's "
     "1e-5 x3 then pushed x3 0.05 below its bound; that reduced model's no point was not left to the original"),
    # An objective bound at, an ulp around and a unit around the optimum's minimised value: 102 where none
    # beats it (a point may come with it), 30 at the optimum where it does, one status on every road.
    ("objective-bound-above-every-point-30-at-a-worse-point.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in ROADS.values()
      for bound in ("-33", "-32", "-31.999999999999996", "-31")],
     "30 at 6 (maximised, 32 optimal) under a bound of -33 that no point beats, on the default, parallel and DIZO "
     "roads: the root's bound, drawn with the cutoff at the bound, closed the root as optimal"),
    ("objective-bound-ulp-below-optimum-30-at-a-worse-point.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in ROADS.values()
      for bound in ("-187.00000000000003", "-187", "-186.99999999999997")],
     "30 at -168 where -187 is optimal under a bound one ulp below it (the same closing of the root)"),
    ("objective-bound-ulp-above-optimum-nopre-102-worse-point.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in ROADS.values()
      for bound in ("-111.99999999999999", "-112", "-112.00000000000001", "-111", "-113")],
     "102 at 85 without presolve (maximised, 112 optimal) under a bound one ulp above the optimum's -112, which "
     "it beats: the root LP's value -112 + 3e-14 was pruned at the bound itself"),
    ("objective-bound-at-optimum-roads-disagree.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in ROADS.values()
      for bound in ("-128", "-127.99999999999999", "-128.00000000000003")],
     "102 with presolve and 30 without under a bound equal to the optimum's -128 (maximised)"),
    ("objective-bound-model-solved-by-presolve-30-through-dizo.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in [*ROADS.values(), DIZO_PMIP]
      for bound in ("-86.5", "-85.5", "-85.49999999999999")],
     "30 at 85.5 through DIZO (maximised, the optimum) under bounds of -86.5 and -85.5 that no point beats, and in "
     "parallel under -85.5: DIZO's presolve, and the parallel MIP's node presolve, solved the model and knew no bound"),
    ("objective-bound-ulp-above-optimum-lost-to-presolved-offset.mps",
     [{**settings, **NO_GAP, "vavo.objective_bound": bound} for settings in ROADS.values()
      for bound in ("-43.49999999999999", "-43.5")],
     "102 at -14 with presolve where -43.5 is optimal under a bound one ulp above it: the bound less the presolved "
     "offset lost that ulp, and the optimum was cut off with the values the bound cuts"),
    # No point meets r1 exactly, but (-1, 2^52 + 3) misses its side of 1e16 by 0.5 where a unit in the last
    # place of its terms is 2: within their rounding, so an answer.
    ("lp-near-2-52-side-missed-within-its-rounding.mps", LP_METHODS,
     "20 by the simplex and the interior points, presolve on or off, where (-1, 2^52 + 3) meets r1 within its "
     "rounding: the certificate did not separate the bounds (2.5e-10 of the tolerance), solve after solve, and "
     "the verdict stood as it holds in exact terms over the model's doubles"),
    ("lp-infeasible-dual-row-left-without-its-tiny-pivot.mps", LP_METHODS[:5],
     "0 on every road: beside rows of 6e8 terms the dual simplex dropped a row's only candidate, r1's slack at "
     "1.3e-9 in its units, as a tiny pivot, and the row, whose multiplier on r1 then had the wrong sign, failed "
     "its proof of infeasibility solve after solve"),
    # Both LP readers (VAVO's own too): a differential's files.
    ("lp-unbounded-without-1e-12-entry-where-infeasible.lp", LP_METHODS + [OWN_READER],
     "22 on every road where w439 asks x672 >= 10.67 and 1e-12 x672 <= 2.5e-12 asks x672 <= 2.5: every solve "
     "dropped the entry, and the point of its ray passed the tolerance of 1e-7 on that row (a miss of 8e-12) with "
     "it; the solve with the row scaled by a power of two, which proves the infeasibility, was then left 0"),
    ("lp-unbounded-without-5e-13-entry-where-infeasible.lp", LP_METHODS + [OWN_READER],
     "22 on every road where x186 asks w261 = 56 and 5e-13 w261 <= 2e-12 asks w261 <= 4 (a miss of 2.6e-11)"),
    ("lp-unbounded-point-misses-1e-11-row-where-infeasible.lp", LP_METHODS + [OWN_READER],
     "22 on every road where r0 asks x2 >= 4.95 at x0 >= 7 (1e-11 x0 >= 7e-11) beside x2 <= 0: the solve that kept "
     "the entry proved it in exact terms, but a solve again ended unbounded at x0 = 0, which met that row within "
     "the tolerance of 1e-7"),
    ("lp-1e-15-entry-lifted-past-its-side.mps", LP_METHODS + [OWN_READER],
     "20 on every road where 1e-15 x >= 1 beside x <= 1e17 holds at x = 1e15: every solve dropped the entry, and "
     "the row lifted by a power of two that would make it 1 took its side past 1e15 and was not solved"),
    ("primal-nopresolve-point-off-g-row-of-6e9-terms.mps", [PRIMAL, {**PRIMAL, "vavo.presolve": "false"}],
     "30 by the primal simplex without presolve at a point off r2 (side 2.2e9, terms up to 5e9) by 7.8e-6, beyond "
     "the tolerance and the rounding of its terms: the side's share of the tolerance let it pass"),
    # max x3 beside an equation of 1e10 .. 1e12 terms whose one integer point meets r (x3 + terms of 1e11 ..
    # 1.5e12) exactly at x3 = 1: each was 30 at 0 on every road
    ("root-reduced-costs-of-failed-lp-cut-optimum.mps", [], "30 at 0 where 1 is optimal: the root LP after the "
     "first cuts failed, its duals went to the reduced-cost record with the previous LP's objective, and once the "
     "point at 0 came they set x2 >= 3, which cut (1, 1, -2, 1) off"),
    ("infeasibility-proof-of-rounded-products-cuts-optimum.mps", [], "30 at 0 where 1 is optimal: a node LP's "
     "proof of infeasibility summed its ray times the rows' 5e10 terms rounded to doubles, read "
     "-2 x1 + 2 x2 <= -8.0000045, off by 1e-5, and set x2 <= -2 for every node, which cut (-2, 3, -1, 1) off"),
    ("analytic-centre-fixes-column-the-lp-holds-off.mps", [], "30 at 0 where 1 is optimal: the analytic centre "
     "put x3 at 1e-12 beside rows of 1.5e12 terms while the root LP reached x3 = 1, and x3 was fixed at 0"),
    ("lp-bound-short-of-optimum-by-its-rows-rounding.mps", [NO_GAP], "30 at 0 where 1 is optimal: the root LP "
     "reached x3 = 0.99995 beside r0's terms of 4.3e11, two of whose ulps are 1.2e-4, and that value, taken as "
     "the bound, rounded by the integral objective to 0 and closed the root on the point at 0"),
    ("lp-near-2-52-3col-optimum-at-the-rounding-of-the-duality-gap.mps", LP_METHODS[:5],
     "0 on every road where 132713/96 is optimal: x2 = 2^51 + 692 + 1/3 has no double, and at the point next to it "
     "the two rows of 4.5e15 terms, each known to a unit, left the duals' bound 1.4 short, which the check on the "
     "objective refused for every solve"),
    ("lp-row-cancelling-two-columns-fixed-at-2-51-beside-an-interior-point-above-the-optimum.mps", [{**IPM_ALONE, "vavo.presolve": "false"}],
     "30 at 1090.25 where 1000 is optimal: z + x1 - x2 >= 1 with x1 = x2 = 2^51 fixed, its terms rounded to a "
     "unit, let the interior point's slack of 0.09 in z, worth 90 at a dual of 1000, pass the check on the objective"),
]
# Judged in the user's units: a row may miss by the tolerance and the rounding of its numbers, not by the
# tolerance's share of its side.
ABSOLUTE = {"primal-nopresolve-point-off-g-row-of-6e9-terms.mps", "lp-near-2-52-side-missed-within-its-rounding.mps"}
# Integer boxes of up to 2^53 that one-column rows bound: enumerated within the rows' bounds.
ROW_BOXES = {"parallel-node-limit-0-root-closed-by-node-presolve.mps", "mip-presolve-tiny-entry-bounds-integer.mps"}
# An LP file's oracle is its MPS twin.
TWIN = {name: name[:-3] + ".mps" for name in (
    "semi-column-lower-above-bound.lp", "lp-unbounded-without-1e-12-entry-where-infeasible.lp",
    "lp-unbounded-without-5e-13-entry-where-infeasible.lp", "lp-unbounded-point-misses-1e-11-row-where-infeasible.lp")}
# No point meets these exactly, but one within the allowances does: 20, or 30 at such a point.
# The last two miss a side of 2e11 and 1e12 by 1e-5, below the rounding of the side's own double (3e-5 and
# 1.2e-4): the point is an answer on every road, the side cannot tell it from an exact one.
WITHIN_ALLOWANCE = {"semi-column-near-zero-beside-huge-terms.mps", "dizo-verdict-solved-again-parallel-mip.mps",
                    "dizo-verdict-solved-again-parallel-mip-b.mps", "pmip-root-optimum-at-integer-within-tolerance.mps",
                    "tiny-term-decides-row.mps", "presolved-check-point-off-bound.mps",
                    "dizo-integer-rebuilt-from-row-past-its-bound.mps"}
# No point meets these exactly, one within the tolerance in the user's units and the rounding of their
# numbers does, and no certificate separates the bounds beyond the tolerance: 30 at such a point, never 20.
ANSWERED_WITHIN_ROUNDING = {"lp-near-2-52-side-missed-within-its-rounding.mps"}
# Roads that do not decide these yet: 0 without a point is honest, an answer must be the exact one (without
# presolve, and through DIZO whose optimum that solve checks, the simplex stops where r1's tiny dual hides
# the edge to -19/4).
UNDECIDED = {"dizo-cancelling-7e11-rows-reduced-to-nothing.mps", "lp-edge-of-tiny-dual-beside-1e7-row-lost-to-solve-drop.mps"}
# Roads on which a model above is still answered wrong.
OPEN = {}


def recorded():
    import csv
    with open(os.path.join(DATA, "answers.csv")) as f:
        return {row["file"]: row["answer"] for row in csv.DictReader(f) if row["file"].startswith("repro/")}


def run(tmp_path, name, settings):
    # VAVO logs as it runs by default: an error it logs withdraws its answer, as the user sees it
    family, prefix = (ULMO, "ulmo") if any(k.startswith("ulmo.") for k in settings) else (VAVO, "vavo")
    m = make_manager(tmp_path, **{f"{prefix}.algorithm_enable": "true", f"{prefix}.time_limit": "60",
                                  "lp": os.path.join(REPRO, name), **settings})
    m.run()
    status = int(m.get_result_status(family))  # after a withdrawal, not the solver's own
    sol = m.get_lp_solution(family)
    storage = kve.lp_storage(m.get_lp_storage(family))
    point = obj = None
    if sol is not None and sol.is_valid():
        point = [sol.get_x(j) for j in range(sol.get_x_size())]
        obj = sol.get_objective_value()
    m.stop()
    return status, point, obj, storage


def roads(extra):
    return [(road, s) for road, s in ROADS.items()] + [(f"extra-{k}", s) for k, s in enumerate(extra)]


def bound_by_one_column_rows(model):
    # a row of one term a x within [lo, up] keeps x within [lo / a, up / a]: the model's points stay
    for coefs, lo, up in model.rows:
        if len(coefs) != 1:
            continue
        (j, a), = coefs.items()
        ends = [None if side is None else side / a for side in (lo, up)]
        low, high = ends if a > 0 else ends[::-1]
        if model.integer[j]:
            low = None if low is None else F(math.ceil(low))
            high = None if high is None else F(math.floor(high))
        if low is not None and (model.lower[j] is None or low > model.lower[j]):
            model.lower[j] = low
        if high is not None and (model.upper[j] is None or high < model.upper[j]):
            model.upper[j] = high


def wrong_roads(tmp_path, name, road_list, undecided=UNDECIDED, absolute=False):
    """absolute: the point meets every row and bound within the tolerance in the user's units and the
    rounding of its numbers, and the optimum lies between the exact one and that of those allowances."""
    model = exact_mip.read_mps(os.path.join(REPRO, TWIN.get(name, name)), doubles=True)
    optima, judge = (exact_mip.semi_optima, exact_mip.semi_judge) if model.semi else (exact_mip.optima, exact_mip.judge)
    if absolute:
        assert not model.semi
        optima = lambda m: exact_mip.optima(m, absolute=True)
        judge = lambda m, answers, status, obj, x: exact_mip.judge(m, answers, status, obj, x, absolute=True)
    if name in ROW_BOXES:
        bound_by_one_column_rows(model)
    exact, relaxed = optima(model)
    assert (str(exact) if exact is not None else "infeasible") == recorded()["repro/" + name]
    wrong = {}
    for road, settings in road_list:
        status, point, obj, storage = run(tmp_path / road, name, settings)
        if exact is None and name in ANSWERED_WITHIN_ROUNDING and status != 30:
            wrong[road] = f"{status} where a point within the rounding of the rows is an answer"
            continue
        if exact is None and not ((name in WITHIN_ALLOWANCE or name in ANSWERED_WITHIN_ROUNDING) and status == 30):
            if status != 20:
                wrong[road] = f"{status} where no point meets the rows exactly"
            continue
        if name in undecided and status == 0 and point is None:
            continue
        bound = float(settings.get("vavo.objective_bound", "inf"))
        cut_off = exact is not None and (-exact if model.maximise else exact) >= F(bound) if math.isfinite(bound) else False
        if cut_off and status != 102:
            # the bound, in the minimised sense, cuts off every point: it is reached, nothing is proved optimal
            wrong[road] = f"{status} under an objective bound of {bound} that no point beats"
            continue
        if status == 102 and ("vavo.time_limit" in settings or "vavo.mip_max_nodes" in settings or cut_off):
            # stopped at its limit: any point it hands back meets the model and beats no relaxed optimum
            if point is None:
                continue
            verdict = judge(model, (None, relaxed), 30, obj, point)
        else:
            verdict = judge(model, (exact, relaxed), status, obj, point)
            if verdict is None and status == 30 and settings.get("vavo.mip_rel_gap") == "0" and exact is not None:
                # no relative gap asked: the optimum is the exact one within the absolute gap of 1e-6
                sign = -1 if model.maximise else 1
                if sign * (F(obj) - exact) > F(1, 10**6) + abs(exact) * F(1, 2**52):
                    verdict = f"objective {obj} beyond the exact {exact} by more than the absolute gap"
        if verdict is None and point is not None:
            # every road hands an integer column back at its integer
            off = [model.names[j] for j, v in enumerate(point) if model.integer[j] and v != round(v)]
            if off:
                verdict = f"integer columns {off} handed back off their integers"
        if verdict is None:
            lp_check.check_point(storage, point, obj)
            # the run's own verification of the point agrees: a semi-continuous column at 0 is off
            log = "".join(open(tmp_path / road / f, errors="replace").read() for f in os.listdir(tmp_path / road))
            if model.semi and "Verification of variable limits failed" in log:
                wrong[road] = "a right point that the run's verification calls invalid"
        else:
            wrong[road] = verdict
    return wrong


@pytest.mark.parametrize("name, extra, once", EXACT, ids=[case[0] for case in EXACT])
def test_edge_rows_get_the_exact_answer_on_every_road(tmp_path, name, extra, once):
    wrong = wrong_roads(tmp_path, name, [r for r in roads(extra) if r[0] not in OPEN.get(name, ())],
                        absolute=name in ABSOLUTE)
    assert not wrong, (once, wrong)


# No point meets these exactly, those of FEASIBLE_EXACTLY aside (exact_mip over the doubles, in answers.csv), but
# one within 1e-7 and three units in the last place of each side and of its row's largest term (of each bound and
# its own last place) does, and no certificate separates the bounds beyond the tolerance: 30 at such a point, which
# the exact KKT proves optimal once each side and bound it misses is moved to it. (file, the roads' extra settings beside ROADS, what the file
# once got)
SIMPLEX_AND_IPM = LP_METHODS[:5] + [OWN_READER]
PRIMAL_ALONE = {**PRIMAL, "vavo.presolve": "false"}
MET_WITHIN_ROUNDING = [
    ("lp-infeasible-within-tolerance-beside-1e11-row.mps", SIMPLEX_AND_IPM,
     "20 on every road: r0 and r4 keep x2 2.9e-6 apart, which the 1e-7 tolerance of r4 (scaled by 1.4e8 in the "
     "Farkas combination) bridges, and the certificate was refused as not separating the bounds"),
    # The model widened by half of each side's allowance was solved, and its optimum refused or not found:
    ("lp-near-2-52-widened-optimum-refused-by-the-bounds-rounding.mps", SIMPLEX_AND_IPM + [{"vavo.solver": "pdlp"}],
     "20 on every road: the widened r2 (side -4.125) took its rounding from x3's bound 2^52 + 255, the optimum "
     "missed it by 1.5, more than the rounding of its terms at the point (x3 = 2^52 - 1) lets the point check "
     "pass, and the point was refused without a try at the point's own terms"),
    ("lp-near-2-52-widened-optimum-off-the-sides-the-simplex-met.mps", SIMPLEX_AND_IPM,
     "20 on every road: the simplex's optimum of the widened model missed r1 (side 3.625) by 2.03 where it "
     "believed it met within 1.5, its activities at 2^52 known only to a unit"),
    ("lp-near-2-52-widened-model-left-unknown-by-the-simplex.mps", SIMPLEX_AND_IPM,
     "20 on every road: each way of the simplex left the widened model unknown, 0.1875 short on x3 - x2 - 2.5 x0 "
     "= -7.9375 with x2, x3 near 2^52"),
    # The points found within the allowance miss a side by more than half of it, which the widened model shut out:
    ("lp-near-2-52-met-only-beyond-half-of-each-allowance.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "20 on every road: a point that meets the other rows missed the E row r3 (side 2.3e15, allowance 7.5) by 4.4"),
    ("lp-near-2-52-met-only-beyond-half-of-each-allowance-b.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "20 without presolve: r1 (allowance 6.4) missed by 4.25 at the point the other roads found"),
    ("lp-near-2-52-met-only-beyond-half-of-each-allowance-c.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "20 with presolve: r0 (allowance 15) missed by 9.4 at the point the road without presolve found"),
    ("lp-near-2-52-widened-optimum-of-the-primal-misses-where-the-dual-meets.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "20 by the primal simplex: each widened round's first optimum, the primal's, missed the model, and the dual's "
     "point of the same widened model, which meets it, was not tried"),
    # Only with columns moved off their bounds, within the tolerance, do the sides leave a point:
    ("lp-near-2-52-met-only-with-columns-moved-off-their-bounds-within-the-tolerance.mps",
     SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "20 on every road: held to their boxes near 2^52 the columns leave the rows no point within their "
     "allowances, x0 and x2 moved 3 off theirs (allowance 3 + 1e-7) do, and the widened model kept the boxes"),
    # Every solve's certificate fails in exact terms too, so proves nothing:
    ("lp-near-2-52-certificate-that-holds-in-exact-terms-neither.mps", SIMPLEX_AND_IPM,
     "0 on every road: beside -2 x0 - 0.75 x1 = -9007199254738903 and two rows of 1.35e16 each solve called the "
     "model infeasible with a certificate of separation 1e-9, and it was left unknown"),
    ("lp-near-2-52-feasible-called-infeasible-by-a-certificate-of-separation-0.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "0 without presolve: x0 + x1 = 4503599627374289 and 1.5 x0 + 0.75 x1 = 5066549580796000 meet at x0 = "
     "2251799813687044 1/3, which has no double, and every solve again called them infeasible"),
    # The solver's optimum passes its own relative check and misses a row in the user's units; so does the solve
    # again without presolve:
    ("lp-near-2-52-optimum-off-its-rows-beyond-their-rounding-b.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "0 with presolve and on the interior point: the optimum missed a row of 4.5e15 by 4 beside an allowance of "
     "4.5 in the user's units, and the solve again without presolve missed it too"),
    ("lp-near-2-52-optimum-off-its-rows-beyond-their-rounding-by-every-simplex.mps", SIMPLEX_AND_IPM + [PRIMAL_ALONE],
     "0 on every road: each optimum and each solve again missed a row of 2.25e15 by 5"),
]
# Of the models above, these are feasible exactly (over their doubles): the point's objective is no worse than
# the exact optimum, in answers.csv.
FEASIBLE_EXACTLY = {"lp-near-2-52-feasible-called-infeasible-by-a-certificate-of-separation-0.mps",
                    "lp-near-2-52-optimum-off-its-rows-beyond-their-rounding-b.mps",
                    "lp-near-2-52-optimum-off-its-rows-beyond-their-rounding-by-every-simplex.mps"}


def ulp(v):
    return F(math.ulp(float(v))) if v else F(0)


def bounds_missed_beyond_the_rounding(exact, x):
    """The bounds x misses by more than 1e-7 and three units in their last place, and the bounds moved out to x."""
    bounds, off = [], []
    for j, (lo, up) in enumerate(exact.bounds):
        for bound, miss in ((lo, F(lo) - x[j] if math.isfinite(lo) else 0),
                            (up, x[j] - F(up) if math.isfinite(up) else 0)):
            if miss > 0 and miss > F(1, 10**7) + 3 * ulp(bound):
                off.append(f"column {j} misses {bound} by {float(miss)}")
        bounds.append((min(F(lo), x[j]) if math.isfinite(lo) else lo, max(F(up), x[j]) if math.isfinite(up) else up))
    return off, bounds


def rows_missed_beyond_the_rounding(exact, x):
    """The rows x misses by more than 1e-7 and three units in the last place of the side and of the row's
    largest term at x, and the sides moved out to x's activity."""
    sides, off = [], []
    for i, (row, (left, right)) in enumerate(zip(exact.rows, exact.sides)):
        activity = sum(a * v for a, v in zip(row, x))
        largest = max(abs(a * v) for a, v in zip(row, x))
        for side, miss in ((left, F(left) - activity if math.isfinite(left) else 0),
                           (right, activity - F(right) if math.isfinite(right) else 0)):
            if miss > 0 and miss > F(1, 10**7) + 3 * (ulp(side) + ulp(largest)):
                off.append(f"row {i} misses {side} by {float(miss)}")
        sides.append((min(F(left), activity) if math.isfinite(left) else left,
                      max(F(right), activity) if math.isfinite(right) else right))
    return off, sides


@pytest.mark.parametrize("name, extra, once", MET_WITHIN_ROUNDING, ids=[case[0] for case in MET_WITHIN_ROUNDING])
def test_a_model_met_only_within_the_rounding_of_its_rows_ends_at_such_a_point(tmp_path, name, extra, once):
    answer = recorded()["repro/" + name]
    assert (answer != "infeasible") == (name in FEASIBLE_EXACTLY)
    wrong = {}
    for road, settings in roads(extra):
        status, point, obj, storage = run(tmp_path / road, name, settings)
        if status != 30 or point is None:
            wrong[road] = f"{status} where a point within the rounding of the rows is an answer"
            continue
        if name in FEASIBLE_EXACTLY and (-1 if storage.get_maximization() else 1) * (F(obj) - F(answer)) > 0:
            wrong[road] = f"objective {obj} worse than the exact optimum {answer}"
            continue
        exact = lp_check.ExactModel(storage)
        x = [F(v) for v in point]
        off, sides = rows_missed_beyond_the_rounding(exact, x)
        off_bounds, bounds = bounds_missed_beyond_the_rounding(exact, x)
        if off or off_bounds:
            wrong[road] = off + off_bounds
            continue
        exact.sides, exact.bounds = sides, bounds
        if name in FEASIBLE_EXACTLY and exact.n > 20:
            continue  # the exact vertex check takes minutes there: the exact optimum bounds the point instead
        try:
            optimum = exact.assert_kkt_at_a_vertex(x)
        except AssertionError as e:
            wrong[road] = f"not optimal by the exact KKT: {e}"
            continue
        if abs(F(obj) - optimum) > abs(optimum) * F(1, 2**50):
            wrong[road] = f"objective {obj} where the point's is {float(optimum)}"
    assert not wrong, (once, wrong)


# (file, the bounds in the minimised sense, what once was reported): an objective bound at, or an ulp around,
# an optimum of continuous columns' fractions. The roads' points for that optimum differ by more than the ulp,
# and no status can follow a point's own objective there: one status on every road, 102 where no point
# beats the bound exactly, any point handed back within the allowances.
FRACTIONAL_BOUND_CASES = [
    ("objective-bound-at-fractional-optimum-roads-disagree.mps", ("-1.065", "-1.0650000000000002", "-1.0649999999999997"),
     "maximised, 1.065 optimal: 30 at x3 = 2.1499999999999986 (1.0650000000000013) with presolve, 102 without, and "
     "102 at x3 = 2.1500000000000004 through DIZO"),
    ("objective-bound-at-fractional-optimum-nopre-30.mps", ("-0.8707500000000001",),
     "30 without presolve at x0 = 0.3225000000000051 (-0.8707500000000139), 102 with it at x0 = 0.3225"),
    ("objective-bound-ulp-above-fractional-optimum-nopre-102.mps", ("8.696000000000002",),
     "maximised, -8.696 optimal: 102 without presolve at -8.696000000000002, 30 on the other roads at -8.696"),
    ("objective-bound-at-fractional-optimum-presolve-102.mps", ("-31.21331436841017",),
     "102 with presolve at -31.21331436841017, 30 without it at -31.213314368410174"),
]


@pytest.mark.parametrize("name, bounds, once", FRACTIONAL_BOUND_CASES, ids=[case[0] for case in FRACTIONAL_BOUND_CASES])
def test_an_objective_bound_at_a_fractional_optimum_gets_one_status_on_every_road(tmp_path, name, bounds, once):
    model = exact_mip.read_mps(os.path.join(REPRO, name), doubles=True)
    exact, relaxed = exact_mip.optima(model)
    assert str(exact) == recorded()["repro/" + name]
    minimised = -exact if model.maximise else exact
    for bound in bounds:
        statuses, wrong = {}, {}
        for road, settings in ROADS.items():
            status, point, obj, _ = run(tmp_path / f"{road}-{bound}", name,
                                        {**settings, **NO_GAP, "vavo.objective_bound": bound})
            statuses[road] = status
            if status not in (30, 102) or (minimised >= F(bound) and status != 102):
                wrong[road] = f"status {status}"
            elif point is not None:
                verdict = exact_mip.judge(model, (None, relaxed), 30, obj, point)
                if verdict is not None:
                    wrong[road] = verdict
        assert len(set(statuses.values())) == 1 and not wrong, (once, bound, statuses, wrong)


# (file, the bounds, what once was reported): a dual bound reported under an objective bound is one that no
# point beats, at most the exact optimum (minimised; at least it, maximised).
DUAL_BOUND_CASES = [
    ("objective-bound-below-optimum-pmip-nopre-30-worse.mps", ("5.5", "7.4", "9.9"),
     "under 5.5 the serial search pruned every point and kept 10.5, which beats no bound: the dual bound of its "
     "report and of the run's summary was that point's value, with a gap of 0, where 15/2 is optimal"),
    ("objective-bound-above-every-point-30-at-a-worse-point.mps", ("-33",),
     "maximised, under -33 the root closed as optimal at 6 with the dual bound 6, where 32 is optimal"),
]


@pytest.mark.parametrize("name, bounds, once", DUAL_BOUND_CASES, ids=[case[0] for case in DUAL_BOUND_CASES])
def test_dual_bound_reported_under_an_objective_bound_is_proved(tmp_path, name, bounds, once):
    # A reported dual bound, rounded by the integral objective too (7.4 to 7.5), is proved by the search.
    model = exact_mip.read_mps(os.path.join(REPRO, name), doubles=True)
    exact, _ = exact_mip.optima(model)
    assert str(exact) == recorded()["repro/" + name]
    sign = -1 if model.maximise else 1
    for bound in bounds:
        for road, settings in [*ROADS.items(), ("pmip-presolve-off", {**ROADS["pmip"], **ROADS["presolve-off"]})]:
            folder = tmp_path / f"{road}-{bound}"
            run(folder, name, {**settings, "vavo.objective_bound": bound})
            log = "".join(open(folder / f, errors="replace").read() for f in os.listdir(folder))
            # the parallel MIP's root solves the model minimised: its report lines are in that sense
            reported = [] if road.startswith("pmip") else re.findall(r"Dual bound = (\S+);", log)
            reported += re.findall(r"full solution :.*; dual_bound = ([^;]+);", log)
            assert reported or road.startswith("pmip"), (road, bound)
            assert all(sign * float(v) <= sign * exact for v in reported), (once, road, bound, reported)


# ULMO, the simplex, on the LPs above: by the dual and by the primal, each unscaled and scaled (run
# takes a road that names ulmo settings to ULMO).
ULMO_ROADS = [(f"ulmo-{method}-{scaling}", {"ulmo.use_dual_simplex": dual, "ulmo.use_scaling": scaled})
              for method, dual in (("dual", "true"), ("primal", "false"))
              for scaling, scaled in (("unscaled", "false"), ("scaled", "true"))]


def is_lp(name):
    model = exact_mip.read_mps(os.path.join(REPRO, TWIN.get(name, name)), doubles=True)
    return not any(model.integer) and not model.semi


# Files ULMO still answers wrong: 20 on every setting where a point within the rounding of r1 is an answer.
ULMO_OPEN = {"lp-near-2-52-side-missed-within-its-rounding.mps"}
ULMO_LPS = [name for name, _, _ in EXACT if is_lp(name) and name not in ULMO_OPEN]
# Files ULMO does not decide yet (0 without a point is honest): where x1 is free beside -1e9 x1 and bounded
# only by 1e-5 x1 in r2, every setting ends unbounded along a ray that leaves r2 (or infeasible without a
# certificate that separates), and no answer passes its check; lp-nearly-parallel-equations-point-off-by-round-off
# has one point, (-1.875, 2), where x1 sits at its bound and both equations meet: the dual calls it infeasible
# where r0 misses by 6e-5 (below the rounding of its 3.9e11 terms, above the simplex's tolerance), and the
# simplex on the rows scaled to one stops at (-2.25, 1.625), 0.19 off r0, since the one basis that holds the
# point without x1 is singular.
ULMO_UNDECIDED = {"lp-free-column-bounded-by-1e-5-entry-beside-1e9-rows.mps",
                  "lp-nearly-parallel-equations-point-off-by-round-off.mps"}


@pytest.mark.parametrize("name", ULMO_LPS)
def test_edge_rows_get_the_exact_answer_through_ulmo(tmp_path, name):
    # lp-edge-of-tiny-dual-beside-1e7-row-lost-to-solve-drop.mps was answered 30 at -4.2500002 on every
    # setting where -19/4 is optimal: r1's dual of -1.4e-17 passed the check at the point, and its edge,
    # which gains 0.5, was not followed. The rows hold in the user's units: tol * |side| let
    # lp-nearly-parallel-rows-vertex-known-to-1e-5 be answered 30 at -3.595 (-1.4766 is optimal), 20.1
    # off r1 whose side of 1.6e12 allowed 1.6e6; singular-basis-solve-without-presolve (0.31 off r0),
    # lp-nearly-parallel-equations-point-off-by-round-off (0.19) and dizo-cancelling-7e11-rows-reduced-to-nothing
    # (0.027) likewise
    wrong = wrong_roads(tmp_path, name, ULMO_ROADS, ULMO_UNDECIDED, absolute=True)
    assert not wrong, wrong


# (file, what it once got): phase 1 of the primal simplex, beside basic values near 3.4e16, swapped one box
# between its bounds, each flip undoing the last, to the time limit. Now within a fraction of a second: 30 at
# a point within the rounding of the rows (at the exact optimum where one exists), or 20, or an open 0 where
# no point meets the rows exactly (exact_mip over the doubles, in answers.csv).
FLIP_LOOPS = [
    ("lp-near-2-52-infeasible-phase-1-flips-one-box-back-and-forth.mps",
     "102 on every road: every solve's certificate fell 1.5e-8 short of separating the bounds, and the solve again "
     "by the primal simplex swapped x4 in [-0.75, 2.5] 40 M times"),
    ("lp-near-2-52-phase-1-flips-back-and-forth-beside-a-rejected-pivot.mps",
     "102 on the primal simplex: x3 swapped between its bounds with a pivot tried and refused between the swaps"),
    ("lp-near-2-52-infeasible-phase-1-flips-back-and-forth-beside-a-rejected-pivot.mps",
     "102 on four roads: as above, in the solve again by the primal simplex after a refused certificate"),
]


@pytest.mark.parametrize("name, once", FLIP_LOOPS, ids=[case[0] for case in FLIP_LOOPS])
def test_a_phase_1_whose_flips_undo_each_other_ends_well_before_the_time_limit(tmp_path, name, once):
    answer = recorded()["repro/" + name]
    wrong = {}
    for road, settings in roads([PRIMAL, {"vavo.solver": "ipm"}, IPM_ALONE]):
        start = time.monotonic()
        status, point, obj, storage = run(tmp_path / road, name, {**settings, "vavo.time_limit": "10"})
        elapsed = time.monotonic() - start
        if elapsed > 5 or status not in (0, 20, 30) or (status == 30) != (point is not None):
            wrong[road] = (status, elapsed)
        elif status == 30:
            model = lp_check.ExactModel(storage)
            off = rows_missed_beyond_the_rounding(model, [F(v) for v in point])[0]
            off += [f"column {j} at {v} outside [{lo}, {up}]" for j, (v, (lo, up)) in enumerate(zip(point, model.bounds))
                    if not lo <= v <= up]
            exact = None if answer == "infeasible" else F(answer)
            if off or (exact is not None and abs(F(obj) - exact) > abs(exact) * F(1, 2**50)):
                wrong[road] = (obj, off)
        elif answer != "infeasible":
            wrong[road] = f"{status} where {answer} is optimal"
    assert not wrong, (once, wrong)


# Integer columns at 2^52 and past, in no row, where the objective's spacing is 4.
WIDE = ["column-at-minus-2-53-in-no-row.mps", "column-at-2-53-in-no-row.mps", "column-at-2-52-plus-1-in-no-row.mps",
        "column-free-below-minus-2-53-in-no-row.mps", "dive-along-an-unbounded-integer-pair.mps"]


@pytest.mark.parametrize("name", WIDE)
def test_wide_integer_column_in_no_row_ends_within_the_time_limit(tmp_path, name):
    # x9 in [-2^53, 0] in no row, x3 up to 2^53, x8 in +-1e15: too wide for the enumeration; by hand r0 forces
    # x1 = 1, x4 = 0 and with r3 x7 = -3, r1 then fixes x8 = 1e6 x5 + 4e6, and every cost takes its best bound
    # (the side 7 of the objective row is a constant of -7): -13 - 2^54. The other files move x9 to
    # [2^53, 2^53 + 8] (-13 + 2^54), to [2^52 + 1, 2^52 + 2] at a cost of -2 (-13 - 2^53 - 4) and below -2^53
    # at a cost of -2 (-13 + 2^54); the last adds z <= y over two integers in [0, inf) that no cost names.
    # At gap 0 the solve again without presolve met LP points the check passed at a value no better than the
    # incumbent's (their LP value rounded 4 below it): each such node stayed open and was split on a column
    # without an LP candidate, x9 at -2^53 into a child that was the node again (a dive past the time limit),
    # x6, free below, one value at a time (a run without end), z and y one unit further at each level
    # (150,000 levels in 2 s, and handing that path to the node queue took 17 s more).
    optimum = F(recorded()["repro/" + name])
    for road, settings in ROADS.items():
        start = time.monotonic()
        status, point, obj, storage = run(tmp_path / road, name, {**settings, "vavo.mip_rel_gap": "0",
                                                                 "vavo.mip_abs_gap": "0", "vavo.time_limit": "20"})
        elapsed = time.monotonic() - start
        # the objective as a double is summed near 2^54, where its spacing is 4: the point's exact cost decides
        assert status == 30 and elapsed < 20 and abs(obj - float(optimum)) <= 64, (road, status, elapsed, obj)
        assert exact_cost_of_integer_point(storage, point, road) == optimum, road


def test_objective_of_a_point_near_2_52_is_its_exact_cost(tmp_path):
    # min x0 + 2 x1 - 3 x2 over one row, the columns near 2^52: at the optimum 3 x2 = 13510798882111491 is no
    # double, and the point's cost 2997, a double, was summed at its terms' resolution to 2996 on every road.
    name = "objective-of-point-near-2-52-summed-at-its-terms.mps"
    exact, _ = exact_mip.optima(exact_mip.read_mps(os.path.join(REPRO, name), doubles=True))
    assert exact == 2997 and recorded()["repro/" + name] == "2997"
    for road, settings in ROADS.items():
        status, point, obj, storage = run(tmp_path / road, name, {**settings, **NO_GAP})
        assert status == 30, (road, status)
        assert exact_cost_of_integer_point(storage, point, road) == exact
        assert obj == 2997.0, (road, obj)


def exact_cost_of_integer_point(storage, point, road):
    """The exact cost of an integer point, after checking that it meets every bound and row exactly."""
    x = [F(v) for v in point]
    rows, bounds = exact_model(storage)
    semi = {j for j in range(len(x)) if storage.get_var_type(j) in (kve.var_type.semi, kve.var_type.semi_int)}
    assert all((lo is None or v >= lo) and (up is None or v <= up) or (v == 0 and j in semi)
               for j, (v, (lo, up)) in enumerate(zip(x, bounds))), road
    for cells, lo, up in rows:
        a = sum(c * x[j] for j, c in cells.items())
        assert (lo is None or a >= lo) and (up is None or a <= up), road
    assert all(v.denominator == 1 for v in x), road
    return sum(F(storage.get_objective_coef(j)) * x[j] for j in range(len(x))) + F(storage.get_objective_offset())


@pytest.mark.xfail(strict=True, reason="answered wrong on these roads yet")
@pytest.mark.parametrize("name", sorted(OPEN) or [pytest.param(None, marks=pytest.mark.skip(reason="none open"))])
def test_edge_rows_open_roads(tmp_path, name):
    assert not wrong_roads(tmp_path, name, [(road, ROADS[road]) for road in sorted(OPEN[name])])


def exact_model(storage):
    """Per row its cells and sides, per column its bounds, as Fractions (None for an infinite side)."""
    side = lambda v: F(v) if abs(v) != float("inf") else None
    rows = [({}, side(storage.get_row_left_border(i)), side(storage.get_row_right_border(i)))
            for i in range(storage.get_row_count())]
    for cell in storage.get_cells():
        rows[cell.row][0][cell.col] = F(cell.value)
    bounds = [(side(storage.get_lower_var_bound(j)), side(storage.get_upper_var_bound(j)))
              for j in range(storage.get_col_count())]
    return rows, bounds


def proves_unbounded(storage, point, ray):
    """point (by column name) meets every row and bound exactly, and point + t ray does for all t >= 0
    while the objective improves without end."""
    names = [storage.get_var_name(j) for j in range(storage.get_col_count())]
    x = [F(point.get(n, 0)) for n in names]
    d = [F(ray.get(n, 0)) for n in names]
    rows, bounds = exact_model(storage)
    for v, s, (lo, up) in zip(x, d, bounds):
        assert (lo is None or v >= lo) and (up is None or v <= up)
        assert (lo is None or s >= 0) and (up is None or s <= 0)
    for cells, lo, up in rows:
        a = sum(c * x[j] for j, c in cells.items())
        move = sum(c * d[j] for j, c in cells.items())
        assert (lo is None or (a >= lo and move >= 0)) and (up is None or (a <= up and move <= 0))
    gain = sum(F(storage.get_objective_coef(j)) * d[j] for j in range(len(names)))
    return gain > 0 if storage.get_maximization() else gain < 0


# (file, point, ray, extra settings): unbounded models whose verdict a road once got wrong.
# ipm-unbounded-lp: the interior point without crossover ended 101 ("unbounded or infeasible" refused);
# dual-reduction-unbounded-mip: presolve's dual reductions made the rows contradict (20); a MIP may
# leave "infeasible or unbounded" open (0). unbounded-lone-column(s)-beside-1e9-row(s): a column in no
# row grows the objective alone, the simplex's ray left the border of a row of 1e9 terms by round-off
# and the check refused it on every road (0). unbounded-edge-behind-tiny-dual-of-1e9-rows(-b): every solve
# ended "optimal" with duals that fail by 8e7 (a dual of the simplex's round-off on a row of 3e9 terms) or
# "unbounded" with no ray the ray solve would give again, and every road but one ended 0.
# tiny-coefficient-unbounded-kept: the 22 of a row whose entry 1e-9 is dropped is solved for again with it
# and stands. unbounded-ray-round-off-entry-seems-to-leave-row(-b): 0 on every road; the simplex's ray put
# x2 and 2 x4 a unit in their last place apart, which left x7 = 2.4e-15 on the row they keep with 3 x7, and
# the row of 4 x7 alone in [-6, -3] seemed left by it, solve after solve. The first-order methods without
# presolve end it "infeasible or unbounded" or unknown (0) and keep no ray: the roads here are the others.
ROUND_OFF_RAY_POINT = {"x1": -2, "x2": F(78515, 469416), "x3": F(301925, 234708), "x4": F(55011, 19559),
                       "x5": F(-62350, 58677), "x6": F(304383, 78236), "x7": F(-128611, 78236),
                       "x8": F(292141, 156472), "x9": F(-52193, 39118)}
ROUND_OFF_RAY = {"x2": 1, "x4": 1, "x5": F(1, 9), "x6": F(1, 3), "x8": F(17, 18)}
RAY_METHODS = LP_METHODS + [{**method, **ROADS["presolve-off"]} for method in LP_METHODS[:5]]
UNBOUNDED = [
    ("ipm-unbounded-lp.mps",
     {"x0": 2, "x1": F(-344, 135), "x2": -2, "x3": 1, "x4": F(-98, 45), "x5": F(-217, 90)},
     {"x1": F(2, 3), "x3": F(9, 4), "x4": -1, "x5": -1}, [IPM_ALONE, {**IPM_ALONE, "vavo.presolve": "false"}]),
    ("dual-reduction-unbounded-mip.lp", {"x0": 1, "f": F(-11, 2)}, {"x2": 1, "f": -1}, []),
    ("unbounded-lone-column-beside-1e9-row.mps", {}, {"x1": 1}, []),
    ("unbounded-lone-columns-beside-1e9-rows.mps", {"x0": 1, "x5": -3, "x8": 1}, {"x1": 1}, []),
    ("unbounded-edge-behind-tiny-dual-of-1e9-rows.mps", {"x0": 10, "x3": 0, "x5": F(-65, 6), "x6": 39},
     {"x0": 1, "x5": F(-1, 3), "x6": 3}, []),
    ("unbounded-edge-behind-tiny-dual-of-1e9-rows-b.mps", {"x0": 0, "x1": 5, "x4": -12, "x5": 10},
     {"x1": F(1, 2), "x4": -1, "x5": F(3, 2)}, []),
    ("tiny-coefficient-unbounded-kept.mps", {}, {"x0": 1, "x1": F(1e-9)}, LP_METHODS),
    ("unbounded-ray-round-off-entry-seems-to-leave-row.mps", ROUND_OFF_RAY_POINT, ROUND_OFF_RAY, RAY_METHODS),
    ("unbounded-ray-round-off-entry-seems-to-leave-row-b.mps", ROUND_OFF_RAY_POINT, ROUND_OFF_RAY, RAY_METHODS),
    # 0 on every road: along x0 = 1e11 / 100000000100.00002 x3, which keeps r0, 3 x0 - 3 x3 falls by 3e-10
    # per unit, within the round-off of its terms, and the ray was refused as no descent.
    ("lp-unbounded-descent-within-round-off-of-its-terms.mps", {"x0": 4, "x3": 2},
     {"x0": F(10**11) / F(100000000100.00002), "x3": 1}, LP_METHODS[:2]),
    # max x, x + z >= 1, z <= 1, x semi-continuous in [1, inf]: the part with x on has the ray
    ("semi-column-of-infinite-upper-bound-unbounded.mps", {"x": 1}, {"x": 1}, []),
    # 30 at 1 on every road: max x0, xk >= k + 1, each xk semi-continuous in [k + 1, inf], five such columns
    ("semi-columns-of-infinite-upper-bound-five-unbounded.mps", {"x0": 1, "x1": 2, "x2": 3, "x3": 4, "x4": 5},
     {"x0": 1}, []),
]


@pytest.mark.parametrize("name, point, ray, extra", UNBOUNDED, ids=[case[0] for case in UNBOUNDED])
def test_unbounded_models_are_unbounded_on_every_road(tmp_path, name, point, ray, extra):
    wrong = {}
    for road, settings in roads(extra):
        status, found, _, storage = run(tmp_path / road, name, settings)
        assert proves_unbounded(storage, point, ray)
        mip = any(storage.get_var_type(j) in lp_check.INTEGRAL for j in range(storage.get_col_count()))
        if status != 22 and not (mip and status == 0):
            wrong[road] = status
    assert not wrong, wrong


# (file, point, ray, extra settings, what the file once got): no point meets the rows exactly, the point meets each
# within 1e-7 and three units in the last place of its side and of its largest term, and each bound within 1e-7 and
# three units in its last place, and along the ray, in no row, the objective improves without end: 22 on every road.
UNBOUNDED_WITHIN_ROUNDING = [
    ("lp-near-2-52-lone-column-unbounded-beside-e-row-met-within-its-rounding.mps",
     {"x0": 4503599627370515, "x2": 2251799813685203}, {"x1": -1}, [PRIMAL_ALONE, IPM_ALONE],
     "20 without presolve: x1 in no row with cost 1.75, and the E row -1.25 x2 = -2814749767106504 with x2 fixed "
     "missed by 0.25; the solve without costs met every row and the model was left infeasible"),
    ("lp-near-2-52-lone-column-unbounded-where-the-widened-model-has-no-optimum.mps",
     {"x0": 4503599627370522, "x1": 4503599627372364}, {"x2": -1}, [PRIMAL_ALONE],
     "20 on every road: x2 in no row with cost 1, the E rows r0 and r3 missed by 1 and 0.5 at the point; the "
     "solve without costs called the rows infeasible, and the widened model had no optimum to take"),
    ("lp-lone-column-unbounded-met-only-with-fixed-columns-moved-within-their-tolerance.mps",
     {"x0": 0.165060997509269, "x1": 0.334137916564933}, {"x2": -1}, [PRIMAL_ALONE],
     "20 on every road: r0 = 664259.9115834961 of terms 2e6 x0 + 1e6 x1, both fixed, is missed by 1e-3 unless x0 "
     "moves 5e-10 off its bound, and the widened model kept the fixed columns as given"),
]


@pytest.mark.parametrize("name, point, ray, extra, once", UNBOUNDED_WITHIN_ROUNDING,
                         ids=[case[0] for case in UNBOUNDED_WITHIN_ROUNDING])
def test_unbounded_models_met_only_within_the_rounding_of_their_rows_are_unbounded(tmp_path, name, point, ray,
                                                                                   extra, once):
    wrong = {}
    for road, settings in roads(extra):
        status, _, _, storage = run(tmp_path / road, name, settings)
        exact = lp_check.ExactModel(storage)
        names = [storage.get_var_name(j) for j in range(storage.get_col_count())]
        x = [F(point.get(n, 0)) for n in names]
        d = [F(ray.get(n, 0)) for n in names]
        off, sides = rows_missed_beyond_the_rounding(exact, x)
        off_bounds, bounds = bounds_missed_beyond_the_rounding(exact, x)
        assert not off and not off_bounds, off + off_bounds
        exact.sides, exact.bounds = sides, bounds
        exact.assert_ray(d, x)
        if status != 22:
            wrong[road] = status
    assert not wrong, (once, wrong)


# (one model, the same 24 times over on rows of their own)
MANY_COPIES = [
    # min x, x >= 200000, x semi-continuous in [1, inf]: solved off and on in turn, 24 such columns would take
    # 2^24 solves; 20 with the cap of 1e5
    ("semi-column-of-infinite-upper-bound-on-past-1e5.mps", "semi-columns-of-infinite-upper-bound-on-past-1e5-24-copies.mps"),
    # min x + 1.5 z, x + z >= 0.5, z <= 1, x semi-continuous in [1, inf]: each x off; 20 with the cap of 1e5,
    # and 102 at the limit where every x is searched off and on in a tree from x in [0, inf]
    ("semi-column-of-infinite-upper-bound-off-beside-dearer-z.mps",
     "semi-columns-of-infinite-upper-bound-off-beside-dearer-z-24-copies.mps"),
]


@pytest.mark.parametrize("unit_name, name", MANY_COPIES, ids=[case[1] for case in MANY_COPIES])
def test_many_semi_columns_of_infinite_upper_bound_end_in_time(tmp_path, unit_name, name):
    # 24 times the one model's exact optimum
    unit = exact_mip.read_mps(os.path.join(REPRO, unit_name), doubles=True)
    one = exact_mip.semi_optima(unit)[0]
    assert recorded()["repro/" + name] == f"30 {24 * one}"
    for road, settings in roads([]):
        status, point, obj, _ = run(tmp_path / road, name, settings)
        assert status == 30 and abs(obj - 24 * one) <= 1e-6 * abs(24 * one), (road, status, obj)


# (file, what it once got) Optima from SCIP on a big-M form (y binary, l y <= x <= M y), alike for M = 1e4 and
# 1e5. M = 1e4 loses no better point: every cost is nonnegative, so a point no worse than the optimum keeps each
# column with a cost below 145.5 / 5.5, and r0, whose terms without a cost are all positive, the other six
# below 1e4. The point is checked exactly against the rows.
IN_TIME = [
    ("semi-integer-columns-of-infinite-upper-bound-17-six-without-costs.mps", "102 at the 2 s limit on every road "
     "(30 only after 3.4 s): 17 semi-integer columns in [l, inf], three equality rows of mixed signs; the capped "
     "optimum was right, but the six without a cost were unproven by one pass of the rows, so the tree searched "
     "all 17"),
]


@pytest.mark.parametrize("name, once", IN_TIME, ids=[case[0] for case in IN_TIME])
def test_semi_columns_of_infinite_upper_bound_in_a_tree_end_in_time(tmp_path, name, once):
    model = exact_mip.read_mps(os.path.join(REPRO, name), doubles=True)
    status_text, optimum = recorded()["repro/" + name].split()
    assert status_text == "30"
    wrong = {}
    for road, settings in roads([]):
        status, point, obj, _ = run(tmp_path / road, name, {**settings, "vavo.time_limit": "2"})
        if status != 30 or point is None:
            wrong[road] = status
            continue
        x = [F(v) for v in point]
        bad = [model.names[j] for j in range(len(x)) if x[j] != 0 and not (
            x[j] >= model.lower[j] and (not model.integer[j] or x[j].denominator == 1))]
        bad += [i for i, (coefs, lo, up) in enumerate(model.rows)
                if not ((lo is None or sum(a * x[k] for k, a in coefs.items()) >= lo) and
                        (up is None or sum(a * x[k] for k, a in coefs.items()) <= up))]
        value = sum(c * v for c, v in zip(model.cost, x))
        if bad or value != F(optimum) or abs(obj - float(optimum)) > 1e-9:
            wrong[road] = (bad, float(value), obj)
    assert not wrong, (once, wrong)


def test_a_tree_dived_deep_at_its_limit_ends_at_it(tmp_path):
    # Seven semi columns of infinite upper bound beside an integer column of unbounded domain: one split's
    # search dives hundreds of thousands of levels along that column, and at the limit storing every
    # level's open node with its stack of bound changes took 32 s past a 5 s limit. Any point it
    # answers with meets the rows.
    name = "semi-columns-beside-an-integer-column-of-unbounded-domain-dived-deep-by-the-tree.mps"
    assert recorded()["repro/" + name] == "30 -190"
    model = exact_mip.read_mps(os.path.join(REPRO, name), doubles=True)
    start = time.monotonic()
    status, point, obj, _ = run(tmp_path, name, {"vavo.presolve": "false", "vavo.time_limit": "3"})
    took = time.monotonic() - start
    assert took < 6, (status, took)
    if point is not None:
        x = [F(v) for v in point]
        assert all(abs(sum(a * x[k] for k, a in coefs.items()) - lo) <= 1e-6 * max(1, abs(lo))
                   for coefs, lo, up in model.rows), (status, point)
        assert obj >= -190 - 1e-6 and (status != 30 or abs(obj + 190) <= 1e-6), (status, obj)


def test_a_semi_continuous_point_at_its_lower_bound_within_the_tolerance_is_an_answer(tmp_path):
    # min x + 10 y, x + y >= 0.5, y <= 0.5, x = 0 or 2 <= x <= 5: the branch x = 0 costs 5 (y = 0.5), the
    # branch x = 2 costs 2. The search's 1.999999 meets x >= 2 within the tolerance: 30, never 101.
    for road, settings in roads([]):
        status, point, obj, storage = run(tmp_path / road, "semi-continuous-lower-bound.mps", settings)
        assert status == 30, (road, status)
        assert abs(obj - 2) <= 2e-6 and point[1] >= -1e-9 and point[0] + point[1] >= 0.5 - 1e-6, (road, point)
        assert point[0] == 0 or 2 - 2e-6 <= point[0] <= 5, (road, point)


def test_a_semi_integer_column_beside_a_tiny_semi_continuous_term_keeps_its_point(tmp_path):
    # min -6 x1 + 5 x2, 1e6 x1 + 1e-5 x2 = 3e6, x1 = 0 or integer in [2, 3], x2 = 0 or 2.5 <= x2 <= 3.5:
    # x2 = 0 leaves x1 = 3 (-18); x2 > 0 leaves 1e6 x1 within 3.5e-5 of 3e6 but off it, no integer, and
    # x1 = 0 asks x2 = 3e11. Once 20 with presolve, whose reductions of the row scale it by 1e11.
    name = "semi-tiny-term-substitution-infeasible.mps"
    assert recorded()["repro/" + name] == "30 -18"
    for road, settings in roads([]):
        status, point, obj, _ = run(tmp_path / road, name, settings)
        assert status == 30 and abs(obj + 18) <= 1e-6, (road, status, obj)
        assert abs(point[0] - 3) <= 1e-6 and point[1] == 0, (road, point)


@pytest.mark.parametrize("road", sorted(ROADS))
def test_the_ranged_row_of_1e12_terms_built_through_a_linear_model_is_infeasible(tmp_path, road):
    # the model of ranged-row-1e12-terms.mps (whose exact enumeration finds no point), built in trellan
    # as a user would: it once ended the process
    from trellan import LinearModel
    model = exact_mip.read_mps(os.path.join(REPRO, "ranged-row-1e12-terms.mps"), doubles=True)
    assert exact_mip.optima(model)[0] is None
    m = make_manager(tmp_path, **{"vavo.algorithm_enable": "true", "vavo.time_limit": "60", **ROADS[road]})
    lp = LinearModel(m, "ranged")
    x2 = lp.create_variable("x2", lb=2.5, ub=6.25)
    x3 = lp.create_variable("x3", vtype=kve.var_type.integer, lb=-1, ub=1)
    x4 = lp.create_variable("x4", vtype=kve.var_type.integer, lb=1, ub=3)
    lp.add_range_constraint(2.9999999996999998e-09 * x2 - 1000000001000.0001 * x3 + 999999999900.0 * x4,
                            1999999999801.0, 1999999999805.0)
    lp.minimize(0 * x2)
    assert int(lp.solve()) == 20
    m.stop()
