"""Boolean expressions with plivex.korvel.bxpr: variables of a Context, the operators, a satisfying
point, the CNF, a restriction, an equivalence check and the Tseytin encoding, whose clauses a SAT
family then solves."""
import tempfile

import plivex.korvel as kve
from plivex.korvel import bxpr as bx

ctx = bx.Context()                          # variables by name; expressions over them keep it alive
a, b, c = ctx.get_var("a"), ctx.get_var("b"), ctx.get_var("c")
majority = (a & b) | (a & c) | (b & c)      # | & ^ ~ build expressions; bx.or_([...]) and others too
print("majority:", majority)
# to_string takes a text and writes the expression into a copy of it: it answers only whether it
# could (str() gives the text); to_string() without the text is a TypeError
print("to_string:", majority.to_string(""))
print("cnf:", majority.to_cnf())
found, point = majority.sat()               # (True, {Variable: constant}) or (False, None)
print("sat:", found, {str(v): int(k.kind == bx.Kind.ONE) for v, k in point.items()})
print("a fixed true:", majority.restrict({a: bx.one()}).simplify())
print("equivalent to its cnf:", majority.equiv(majority.to_cnf()))

# The Tseytin encoding is a CNF with auxiliary variables (named from the prefix) that holds exactly
# when the expression does; numbered by the order of the support, its clauses go to CDST.
cnf = majority.tseytin(ctx, "aux")
number = {str(v): k + 1 for k, v in enumerate(sorted(cnf.support(), key=str))}


def literal(e):
    return number[str(e)] if e.kind == bx.Kind.VAR else -number[str(abs(e))]


clauses = [[literal(e) for e in (arg.get_args() if arg.kind == bx.Kind.OR else [arg])] for arg in cnf.get_args()]
storage = kve.cnf_storage()
for clause in clauses + [[-number["a"]]]:   # and a false: b and c must hold
    storage.add_clause(clause)
storage.set_variable_count(len(number))
storage.set_clause_count(len(clauses) + 1)
m = kve.manager()
m.init({"c": "(no)", "log_console_enable": "false", "log_file_folder": tempfile.mkdtemp(),
        "cdst.algorithm_enable": "true"})
m.set_input_cnf_storage(storage)
status = m.run()
values = {abs(lit): lit > 0 for lit in m.get_witness_data(kve.algorithm_type.cdst).get_witness()}
print("tseytin with a false:", status, {name: values[number[name]] for name in ("a", "b", "c")})
m.stop()
