from .linear_model import LinearModel
from .lp_variable import Variable, VariableArray
from .linear_expression import LinearExpression, quicksum
from .linear_expression_array import LinearExpressionArray
from .quad_expression import QuadExpression

__all__ = ["LinearModel", "Variable", "VariableArray", "LinearExpression", "LinearExpressionArray", "QuadExpression",
           "quicksum"]
