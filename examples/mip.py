"""A facility-location MIP through trellan's LinearModel: open some of 3 depots (fixed cost each) and
serve 4 customers from open depots only, at the least total cost."""
import tempfile

import numpy as np

import plivex.korvel as kve
from trellan import LinearModel

m = kve.manager()
m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
        "vavo.algorithm_enable": "true"})

fixed = np.array([30.0, 25.0, 40.0])                  # cost of opening each depot
serve = np.array([[4.0, 9.0, 7.0, 6.0],               # cost of serving customer j from depot i
                  [8.0, 3.0, 5.0, 9.0],
                  [5.0, 6.0, 3.0, 2.0]])

mip = LinearModel(m, "facilities")
open_ = mip.create_variable("open", shape=(3,), vtype=kve.var_type.binary)
x = mip.create_variable("x", shape=(3, 4), ub=1)      # share of customer j served by depot i
mip.add_constraints(x.sum(axis=0) == 1)               # every customer fully served
for i in range(3):
    mip.add_constraints(x[i] <= open_[i])             # only from an open depot
mip.minimize(open_ @ fixed + (serve * x).sum())
mip.set_params({"vavo.mip_rel_gap": "0", "vavo.time_limit": "60"})
status = mip.solve()                                  # 30 optimum; 102 when a limit stopped it first
print("facilities:", status, "cost", round(mip.get_objective_value(), 6), "open", open_.values.round().astype(int))
m.stop()
