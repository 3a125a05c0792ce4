"""trellan: modelling package on top of plivex.korvel."""

__version__ = "0.3.1"
