import typing as tp

import plivex.korvel.bxpr as bx
import plivex.korvel.pbct as pb

from .variable import GeneratorVariable


class Manager:

    def __init__(self):
        self.bx_context = bx.Context()
        self.pb_config = pb.PBConfig()
        self.pb_config.pb_encoder = pb.PB_Encoder_type.ADDER
        self.pb_config.max_clauses_per_constraint = 1000000
        self.pb_var_manager = pb.AuxVarManager(1)
        self.name2genvar = {}
        self.name2pb = {}
        self.pb2bx = {}
        self.pb2name = {}
        self.cnt_pbvar = 0
        self._polarities = ()
        self._comparison_count = 0
        self.side_formulas = []

    def registration_generator_variables(self, name: str) -> None:
        if name not in self.name2genvar:
            self.name2genvar[name] = GeneratorVariable(name, self)

    def add_variable(self, name: str) -> tp.Tuple[bx.Variable, int]:
        number = self.name2pb.get(name)
        if number is not None:
            return self.pb2bx[number], number
        number = self.pb_var_manager.get_variable()
        var = self.bx_context.get_var(name)
        self.name2pb[name] = number
        self.pb2name[number] = name
        self.pb2bx[number] = var
        return var, number

    def get_pb_var(self, pb_var: int, prefix: str = "_pbct_aux") -> bx.Variable:
        var = self.pb2bx.get(pb_var)
        if var is not None:
            return var
        name = prefix + "_" + str(self.cnt_pbvar)
        self.cnt_pbvar += 1
        var = self.bx_context.get_var(name)
        self.name2pb[name] = pb_var
        self.pb2name[pb_var] = name
        self.pb2bx[pb_var] = var
        return var

    # ---- where the comparisons of one constraint stand (FormulaPB.to_bx) ------------------------------
    # A first evaluation with polarities None hands out one probe variable per comparison; the
    # polarities read off its result then lead the second evaluation, which collects the definitions
    # of comparisons that stand both ways in side_formulas.

    def start_comparisons(self, polarities) -> None:
        self._polarities = polarities
        self._comparison_count = 0
        self.probes = []
        self.side_formulas = []

    def comparison_polarity(self) -> int:
        k = self.__dict__.get("_comparison_count", 0)
        self._comparison_count = k + 1
        polarities = self.__dict__.get("_polarities", ())
        if polarities is None:
            return 0
        return polarities[k] if k < len(polarities) else 1

    def comparison_probe(self) -> bx.Variable:
        var = self.bx_context.get_var("_pbct_probe_" + str(len(self.probes)))
        self.probes.append(var)
        return var

    def reset(self) -> None:
        self._polarities = ()
        self._comparison_count = 0
        self.side_formulas = []
        del self.bx_context
        del self.pb_config
        del self.pb_var_manager
        self.name2pb.clear()
        self.pb2bx.clear()
        self.pb2name.clear()
        self.cnt_pbvar = 0
        self.bx_context = bx.Context()
        self.pb_config = pb.PBConfig()
        self.pb_config.pb_encoder = pb.PB_Encoder_type.ADDER
        self.pb_config.max_clauses_per_constraint = 1000000
        self.pb_var_manager = pb.AuxVarManager(1)
