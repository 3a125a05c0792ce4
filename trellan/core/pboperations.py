from abc import ABC, abstractmethod

import plivex.korvel.pbct as pb

from .tl_logger import *


class PBBaseOp(ABC):

    def __add__(self, other):
        return AddOp(self, other)

    def __sub__(self, other):
        return AddOp(self, -other)

    @abstractmethod
    def __neg__(self):
        pass

    @abstractmethod
    def __rmul__(self, other):
        pass

    @abstractmethod
    def to_pb(self):
        pass

    @abstractmethod
    def to_maxsat(self):
        pass


class PBVariable(PBBaseOp):

    def __init__(self, pb_var, name, coefficient=1):
        self.pb_var = pb_var
        self.name = name
        self.coefficient = coefficient

    def __neg__(self):
        return PBVariable(self.pb_var, self.name, -self.coefficient)

    def __rmul__(self, other):
        return PBVariable(self.pb_var, self.name, other * self.coefficient)

    def __repr__(self):
        return f"Var(coeff: {self.coefficient}; pb num: {self.pb_var}; bx var: {self.name})"

    def to_pb(self):
        return [pb.WeightedLit(self.pb_var, self.coefficient)]

    def to_maxsat(self):
        return [(self.pb_var, self.coefficient)]


class AddOp(PBBaseOp):

    def __init__(self, first_variable, second_variable):
        self.first_variable = first_variable
        self.second_variable = second_variable

    def __neg__(self):
        return self._rebuild(lambda v: -v)

    def __rmul__(self, other):
        return self._rebuild(lambda v: other * v)

    # Rebuilds the AddOp spine with fn applied to every other operand, without recursion.
    def _rebuild(self, fn):
        done = []
        stack = [(self, False)]
        while stack:
            node, expanded = stack.pop()
            if type(node) is not AddOp:
                done.append(fn(node))
            elif expanded:
                second = done.pop()
                first = done.pop()
                done.append(AddOp(first, second))
            else:
                stack.append((node, True))
                stack.append((node.second_variable, False))
                stack.append((node.first_variable, False))
        return done[0]

    def __repr__(self):
        parts = []
        stack = [self]
        while stack:
            node = stack.pop()
            if type(node) is str:
                parts.append(node)
            elif type(node) is AddOp:
                stack.extend((")", node.second_variable, ", ", node.first_variable, "AddOp("))
            else:
                parts.append(str(node))
        return "".join(parts)

    # A long chain a + b + c + ... nests AddOp nodes to its length; walking it with an explicit
    # stack keeps the flattening free of the interpreter's recursion limit.
    def _leaves(self, method):
        out = []
        stack = [self.second_variable, self.first_variable]
        while stack:
            node = stack.pop()
            if type(node) is AddOp:
                stack.append(node.second_variable)
                stack.append(node.first_variable)
            else:
                out.extend(getattr(node, method)())
        return out

    def to_pb(self):
        return self._leaves("to_pb")

    def to_maxsat(self):
        return self._leaves("to_maxsat")


class Sum(PBBaseOp):

    def __init__(self, *variables):
        self.variables = variables

    def __neg__(self):
        return Sum(*[-v for v in self.variables])

    def __rmul__(self, other):
        return Sum(*[other * v for v in self.variables])

    def __repr__(self):
        return "Sum(" + ", ".join(str(v) for v in self.variables) + ")"

    def to_pb(self):
        result = []
        for v in self.variables:
            result.extend(v.to_pb())
        log_d("Sum to_pb result " + str(result))
        return result

    def to_maxsat(self):
        result = []
        for v in self.variables:
            result.extend(v.to_maxsat())
        return result
