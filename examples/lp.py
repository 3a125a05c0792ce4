"""A transportation LP with numpy data through trellan's LinearModel: ship from 2 plants to 3 markets
at the least cost, each plant within its supply, each market receiving its demand."""
import tempfile

import numpy as np

import plivex.korvel as kve
from trellan import LinearModel

m = kve.manager()
m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
        "vavo.algorithm_enable": "true"})             # VAVO: LP, MIP and convex QP

supply = np.array([350.0, 600.0])
demand = np.array([325.0, 300.0, 275.0])
cost = np.array([[2.5, 1.7, 1.8],
                 [2.5, 1.8, 1.4]])

lp = LinearModel(m, "transport")                      # solved by VAVO unless algorithm_type says otherwise
ship = lp.create_variable("ship", shape=cost.shape)   # continuous, bounds [0, inf)
lp.add_constraints(ship.sum(axis=1) <= supply)        # one row per plant
lp.add_constraints(ship.sum(axis=0) >= demand)        # one row per market
lp.minimize((cost * ship).sum())
status = lp.solve()                                   # 30: optimum
print("transport:", status, "cost", round(lp.get_objective_value(), 6))
print("plan", np.round(ship.values, 6).tolist())      # values: a numpy array shaped like the variable
m.stop()
