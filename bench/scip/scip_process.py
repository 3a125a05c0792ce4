import sys
from pyscipopt import Model
model = Model()
model.readProblem(sys.argv[1]); model.optimize()
print("objective", model.getObjVal() if model.getNSols() > 0 else "none", model.getStatus())
