\ y is cheaper than x per unit of the row by 1e-6, less than the cost perturbation of the dual
\ moves them apart the other way: the dual's optimum of the perturbed costs is dual infeasible.
Minimize
 obj: 100 x + 0.999999 y
Subject To
 c1: 100 x + y >= 1
End
