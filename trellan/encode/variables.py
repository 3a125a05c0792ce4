from __future__ import annotations

import typing as tp
from itertools import accumulate, product
from operator import mul
from copy import deepcopy

from .expressions import VariableProxy
from ..core.tl_logger import *


def _operand_text(value) -> str:
    # a compound index expression keeps its brackets when it becomes an operand
    if isinstance(value, Index) and value.expression != value.name:
        return f"({value.expression})"
    return f"{value}"


class Index:

    def __init__(self, name: str, expression: tp.Optional[str] = None):
        self.name = name
        self.expression = expression if expression is not None else name

    def __add__(self, shift: int) -> Index:
        return Index(self.name, f"{self.expression} + {_operand_text(shift)}")

    def __sub__(self, shift: int) -> Index:
        return Index(self.name, f"{self.expression} - {_operand_text(shift)}")

    def __rmul__(self, shift: int) -> Index:
        return Index(self.name, f"{shift} * {_operand_text(self)}")

    def __str__(self) -> str:
        return self.expression


class Variable:

    # set by the model that declares the variable: its subscripts carry it into every expression
    _model = None
    _family_set = frozenset()

    def __init__(self, name: str, indexes: tp.Dict[str, int], st_shift: int):
        self.name = name
        self.indexes = indexes
        self.st_shift = st_shift
        sizes = list(indexes.values())
        self.shifts = list(reversed(list(accumulate(reversed(sizes), mul, initial=1))[:-1]))

    def __getitem__(self, items) -> VariableProxy:
        if isinstance(items, tp.Sequence):
            text = self.name + "(" + ",".join(f"{item}" for item in items) + ")"
        else:
            text = f"{self.name}({items})"
        return VariableProxy(text, self._family_set)

    def __call__(self, *items: int) -> tp.Tuple[str, int]:
        sizes = self.indexes
        if len(items) != len(sizes):
            raise TypeError()
        number = self.st_shift
        for item, shift, (dim, size) in zip(items, self.shifts, sizes.items()):
            if not isinstance(item, int):
                raise TypeError()
            # an index outside its dimension would name a variable of another element or array
            if not 0 <= item < size:
                raise IndexError(f"index {item} of {self.name} is outside dimension {dim} of size {size}")
            number += shift * item
        return number

    def _number_function(self):
        """The numbering of __call__ as a closure of fixed arity, for expanding many instances; any
        argument off the plain path goes through __call__ and its checks."""
        cached = self.__dict__.get("_number")
        if cached is not None and cached[0] == (self.st_shift, tuple(self.indexes.items())):
            return cached[1]
        st = self.st_shift
        sizes = list(self.indexes.values())
        shifts = self.shifts
        call = self.__call__
        if len(sizes) == 1:
            n0 = sizes[0]

            def number(a):
                if type(a) is int and 0 <= a < n0:
                    return st + a
                return call(a)
        elif len(sizes) == 2:
            n0, n1 = sizes
            s0 = shifts[0]

            def number(a, b):
                if type(a) is int and type(b) is int and 0 <= a < n0 and 0 <= b < n1:
                    return st + s0 * a + b
                return call(a, b)
        elif len(sizes) == 3:
            n0, n1, n2 = sizes
            s0, s1 = shifts[0], shifts[1]

            def number(a, b, c):
                if type(a) is int and type(b) is int and type(c) is int and 0 <= a < n0 and 0 <= b < n1 \
                        and 0 <= c < n2:
                    return st + s0 * a + s1 * b + c
                return call(a, b, c)
        else:
            number = call
        self._number = ((self.st_shift, tuple(self.indexes.items())), number)
        return number

    @property
    def map(self) -> tp.Dict[str, int]:
        out = {}
        for combo in product(*(range(n) for n in self.indexes.values())):
            out[self.name + "[" + ",".join(str(i) for i in combo) + "]"] = \
                self.st_shift + sum(s * i for s, i in zip(self.shifts, combo))
        return out

    def copy(self) -> Variable:
        return Variable(self.name, deepcopy(self.indexes), self.st_shift)
