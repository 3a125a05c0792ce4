"""plivex: combinatorial-optimisation solvers driven from Python; the solvers live in plivex.korvel."""
