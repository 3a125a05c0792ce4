import logging.config
import os

import plivex.korvel as kve

DEBUG_LOG = True

logging.basicConfig(level=logging.WARNING, format="%(asctime)s %(name)s %(levelname)s: %(message)s")


# Each call looks kve up again, so a replaced module attribute redirects every later line.
def log_c(msg: str):
    kve.log_encoder(msg, kve.log_level_type.critical)


def log_e(msg: str):
    kve.log_encoder(msg, kve.log_level_type.error)


def log_w(msg: str):
    kve.log_encoder(msg, kve.log_level_type.warning)


def log_i(msg: str):
    kve.log_encoder(msg, kve.log_level_type.info)


def log_d(msg: str):
    kve.log_encoder(msg, kve.log_level_type.debug)


def log_t(msg: str):
    kve.log_encoder(msg, kve.log_level_type.trace)
