from __future__ import annotations

import re
import typing as tp
from numbers import Integral

from ..core.tl_logger import *

_ATOM = re.compile(r"\w+\Z")


def _expr2bx(expr: Expression) -> str:
    if isinstance(expr, VariableProxy):
        return f"{expr}.to_bx()"
    return str(expr)


def _expr2pb(expr: Expression) -> str:
    if isinstance(expr, VariableProxy):
        return f"{expr}.to_pb()"
    return str(expr)


def _bracketed(text: str) -> str:
    # an operand keeps its own grouping: a - (b + c), 2 ** (i + 1)
    return text if _ATOM.match(text) else f"({text})"


def _pb_operand(expr: Expression) -> str:
    return _expr2pb(expr) if isinstance(expr, VariableProxy) else _bracketed(_expr2pb(expr))


def _families(*exprs) -> frozenset:
    """The variables (families) that the expressions name, for the model to refuse another model's."""
    out = exprs[0]._families
    for e in exprs[1:]:
        f = e._families
        if not f <= out:
            out = out | f
    return out


def _with_families(result: Expression, *exprs) -> Expression:
    families = _families(*exprs)
    if families:
        result._families = families
    return result


def _fail(message: str, error=TypeError):
    log_e(message)
    raise error(message)


class Expression:

    def __init__(self, expr: str = "", soft: bool = True) -> None:
        self._text = expr
        self._soft = soft

    # A chain a & b & c ... or a + b - c ... is kept as a linked list of operand texts and
    # written out once, when its text is first needed: building it costs O(1) per operator,
    # and & | ^ chains stay one flat bx.and_s([...]) instead of one bracket level per operator.
    _chain = None  # (kind, (previous link, piece)); kind "pb" or a bx builder name
    # The variables the text names: a text alone cannot tell one model's x from another's.
    _families = frozenset()

    @property
    def _expr(self) -> str:
        if self._text is None:
            kind, link = self._chain
            pieces = []
            while link is not None:
                link, piece = link
                pieces.append(piece)
            pieces.reverse()
            self._text = "".join(pieces) if kind == "pb" else f"bx.{kind}([" + ", ".join(pieces) + "])"
        return self._text

    @_expr.setter
    def _expr(self, text: str) -> None:
        self._text = text
        self._chain = None

    def _extend(self, kind: str, convert, piece: str, soft: bool, other: Expression) -> Expression:
        result = Expression(None, soft)
        link = self._chain[1] if self._chain is not None and self._chain[0] == kind else (None, convert(self))
        result._chain = (kind, (link, piece))
        return _with_families(result, self, other)

    def __add__(self, other: Expression) -> Expression:
        if not isinstance(other, Expression):
            _fail("Type 'Expression' is expected for left side of expression")
        return self._extend("pb", _expr2pb, f" + {_pb_operand(other)}", True, other)

    def __sub__(self, other: Expression) -> Expression:
        if not isinstance(other, Expression):
            _fail("Type 'Expression' is expected for left side of expression")
        return self._extend("pb", _expr2pb, f" - {_pb_operand(other)}", True, other)

    def __mul__(self, other: tp.Union[Integral, Expression]) -> Expression:
        if isinstance(other, Integral):
            return _with_families(Expression(f"{other} * ({_expr2pb(self)})", True), self)
        if isinstance(other, Expression):
            return _with_families(Expression(f"{_bracketed(str(self))} * ({_expr2pb(other)})", True), self, other)
        _fail("Type 'Expression' or 'int' is expected for expression")

    def __rmul__(self, other: int) -> Expression:
        return self.__mul__(other)

    def __compare(self, other, comparator: str) -> Expression:
        if not isinstance(other, Integral):
            _fail("Type 'int' is expected for left side of expression")
        result = Expression(f"FormulaPB({_expr2pb(self)}, pb.Comparator_type.{comparator}, {other}).to_bx(manager)",
                            False)
        result._comparison = True
        return _with_families(result, self)

    def __le__(self, other: Integral) -> Expression:
        return self.__compare(other, "LEQ")

    def __ge__(self, other: Integral) -> Expression:
        return self.__compare(other, "GEQ")

    def __eq__(self, other: Integral) -> Expression:
        return self.__compare(other, "BOTH")

    # Python would answer e != 3 with the negated truth value of e == 3: say what is refused
    # rather than that a comparison has no truth value. Two expressions are refused as == refuses them.
    def __ne__(self, other: Integral) -> Expression:
        if not isinstance(other, Integral):
            return self.__compare(other, "BOTH")
        from .._exceptions import FormulaError
        _fail("Operator '!=' is not supported for Expression (use '==', '<=', '>=')", FormulaError)

    # a comparison as a truth value would silently drop a bound (1 <= e <= 5) or turn e != 3 into False
    def __bool__(self) -> bool:
        if self.__dict__.get("_comparison"):
            from .._exceptions import FormulaError  # the package's exceptions come with the model module
            _fail(f"A comparison has no truth value (write each bound as a constraint of its own): {self._expr}",
                  FormulaError)
        return True

    def __and__(self, other: Expression) -> Expression:
        if not isinstance(other, Expression):
            _fail("Type 'Expression' is expected for left side of expression")
        return self._extend("and_s", _expr2bx, _expr2bx(other), False, other)

    def __or__(self, other: Expression) -> Expression:
        if not isinstance(other, Expression):
            _fail("Type 'Expression' is expected for left side of expression")
        return self._extend("or_s", _expr2bx, _expr2bx(other), False, other)

    def __xor__(self, other: Expression) -> Expression:
        if not isinstance(other, Expression):
            _fail("Type 'Expression' is expected for left side of expression")
        return self._extend("xor_s", _expr2bx, _expr2bx(other), False, other)

    def __invert__(self) -> Expression:
        return _with_families(Expression(f"~({_expr2bx(self)})", False), self)

    def maxsat(self, minimization: bool) -> Expression:
        return _with_families(
            Expression(f"FormulaPB({_expr2pb(self)}, None, None).to_maxsat(manager, {minimization})", True), self)

    @property
    def soft(self):
        return self._soft

    def __str__(self) -> str:
        return self._expr



class VariableProxy(Expression):

    def __init__(self, name: str, families: frozenset = frozenset()) -> None:
        super().__init__(name)
        self.name = name
        if families:
            self._families = families

    def __repr__(self):
        return self.name


def _ranges_text(indexes) -> str:
    return " ".join(f"for {name} in {value}" for name, value in indexes.items())


class Sum(Expression):

    def __init__(self, expr: Expression, **indexes) -> None:
        super().__init__(soft=True)
        if not isinstance(expr, Expression):
            _fail("Type 'Expression' is expected for variable 'expression'")
        self._expr = f"Sum(*[{_expr2pb(expr)} {_ranges_text(indexes)}])"
        _with_families(self, expr)


class And(Expression):

    def __init__(self, expr: Expression, **indexes) -> None:
        super().__init__(soft=False)
        if not isinstance(expr, Expression):
            _fail("Type 'Expression' is expected for variable 'expression'")
        self._expr = f"bx.and_s([{_expr2bx(expr)} {_ranges_text(indexes)}])"
        _with_families(self, expr)


class Or(Expression):

    def __init__(self, expr: Expression, **indexes) -> None:
        super().__init__(soft=False)
        if not isinstance(expr, Expression):
            _fail("Type 'Expression' is expected for variable 'expression'")
        self._expr = f"bx.or_s([{_expr2bx(expr)} {_ranges_text(indexes)}])"
        _with_families(self, expr)


class Xor(Expression):

    def __init__(self, expr: Expression, **indexes) -> None:
        super().__init__(soft=False)
        if not isinstance(expr, Expression):
            _fail("Type 'Expression' is expected for variable 'expression'")
        self._expr = f"bx.xor_s([{_expr2bx(expr)} {_ranges_text(indexes)}])"
        _with_families(self, expr)


class Equiv(Expression):

    def __init__(self, *expressions: Expression) -> None:
        super().__init__(soft=False)
        if not all(isinstance(expr, Expression) for expr in expressions):
            _fail("Variable 'expressions' must contain only objects of type 'Expression'")
        self._expr = "bx.eq_s([" + ", ".join(_expr2bx(e) for e in expressions) + "])"
        if expressions:
            _with_families(self, *expressions)


class Implication(Expression):

    def __init__(self, if_expr: Expression, then_expr: Expression) -> None:
        super().__init__(soft=False)
        if not isinstance(if_expr, Expression) or not isinstance(then_expr, Expression):
            _fail("Type 'Expression' is expected for variables 'if_expr' and 'then_expr'")
        self._expr = f"bx.impl_s({_expr2bx(if_expr)}, {_expr2bx(then_expr)})"
        _with_families(self, if_expr, then_expr)


class IfThenElse(Expression):

    def __init__(self, if_expr: Expression, then_expr: Expression, else_expr: Expression) -> None:
        super().__init__(soft=False)
        if not (isinstance(if_expr, Expression) and isinstance(then_expr, Expression)
                and isinstance(else_expr, Expression)):
            _fail("Type 'Expression' is expected for variables 'if_expr', 'then_expr' and 'else_expr'")
        self._expr = f"bx.ite_s({_expr2bx(if_expr)}, {_expr2bx(then_expr)}, {_expr2bx(else_expr)})"
        _with_families(self, if_expr, then_expr, else_expr)


def _sequence_text(expressions, message: str, prefix: str, convert, logged: bool) -> str:
    if not isinstance(expressions, tp.Sequence):
        if logged:
            log_e(message)
        raise TypeError(message)
    if len(expressions) == 0:
        log_w("The input sequence has zero length")
    if not all(isinstance(expr, Expression) for expr in expressions):
        _fail("Variable 'expressions' must contain only objects of type 'Expression'")
    return prefix + ", ".join(convert(e) for e in expressions) + "])"


def _sequence_families(result: Expression, expressions) -> None:
    if len(expressions):
        _with_families(result, *expressions)


class SumIt(Expression):

    def __init__(self, expressions: tp.Sequence[Expression]) -> None:
        super().__init__(soft=True)
        text = _sequence_text(expressions, "Use an iterable sequence as SumIt input argument", "Sum(*[", _expr2pb, True)
        self.ability_use_for_target = True
        self._expr = text
        _sequence_families(self, expressions)


class AndIt(Expression):

    def __init__(self, expressions: tp.Sequence[Expression]) -> None:
        super().__init__(soft=False)
        self._expr = _sequence_text(expressions, "Use an iterable sequence as AndIt input argument", "bx.and_s([", _expr2bx, False)
        _sequence_families(self, expressions)


class OrIt(Expression):

    def __init__(self, expressions: tp.Sequence[Expression]) -> None:
        super().__init__(soft=False)
        self._expr = _sequence_text(expressions, "Use an iterable sequence as OrIt input argument", "bx.or_s([", _expr2bx, False)
        _sequence_families(self, expressions)


class XorIt(Expression):

    def __init__(self, expressions: tp.Sequence[Expression]) -> None:
        super().__init__(soft=False)
        self._expr = _sequence_text(expressions, "Use an iterable sequence as XorIt input argument", "bx.xor_s([", _expr2bx, False)
        _sequence_families(self, expressions)


One = Expression("bx.one()", True)
Zero = Expression("bx.zero()", True)


def pow_expression(base: int, exp) -> Expression:
    result = Expression(f"{_bracketed(f'{base}')} ** {_bracketed(f'{exp}')}", True)
    return _with_families(result, exp) if isinstance(exp, Expression) else result
