"""Fixtures and helpers shared by the Python tests."""
import os

import pytest

import plivex.korvel as kve  # a missing or broken module fails every test, it never skips them

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def make_manager(log_folder, **params):
    """An initialised manager that logs into log_folder, quiet on the console; params add settings."""
    m = kve.manager()
    settings = {"log_file_folder": str(log_folder), "c": "(no)"}
    settings.update(params)
    assert m.init(settings)
    return m


@pytest.fixture(scope="module")
def module_manager(tmp_path_factory):
    """One live manager for a test module (storages and interpreters read parameters and log through it)."""
    m = make_manager(tmp_path_factory.mktemp("log"))
    yield m
    m.stop()
