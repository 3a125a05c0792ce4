"""A portfolio QP through trellan's LinearModel: minimise the variance w' S w of a fully invested,
long-only portfolio of 3 assets whose expected return is at least 8 %."""
import tempfile

import numpy as np

import plivex.korvel as kve
from trellan import LinearModel

m = kve.manager()
m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
        "vavo.algorithm_enable": "true"})

mean = np.array([0.05, 0.08, 0.12])
cov = np.array([[0.010, 0.002, 0.001],
                [0.002, 0.030, 0.004],
                [0.001, 0.004, 0.060]])

qp = LinearModel(m, "portfolio")
w = qp.create_variable("w", shape=(3,), ub=1)
qp.add_constraint(w.sum() == 1)
qp.add_constraint(w @ mean >= 0.08)
qp.minimize(w @ cov @ w)                              # a quadratic objective: convex, so VAVO takes it
status = qp.solve()
print("portfolio:", status, "variance", round(qp.get_objective_value(), 6), "weights", np.round(w.values, 4))
m.stop()
