import plivex.korvel as kve


def test_module_identity():
    assert kve.__version__ == "0.3.1.2975"
    assert kve.__doc__ == "module <korvel> - SAT & LP solvers and encoders."
