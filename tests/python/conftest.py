"""Shared fixtures of the tests of the Python module.

ctest runs these with PYTHONPATH at the built module, KWOLAN_BINARY at the
built program and KWOLAN_SOURCE_DIR at the top of the source tree.
"""
import os
import pathlib
import shutil

import pytest

import kwolan

SOURCE = pathlib.Path(os.environ.get("KWOLAN_SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
DATA = SOURCE / "data"


@pytest.fixture(scope="session")
def source_dir():
    return SOURCE


@pytest.fixture(scope="session")
def db():
    return kwolan.Database()


@pytest.fixture(scope="session")
def ions_db():
    return kwolan.Database(str(DATA / "magic-ions.dat"))


@pytest.fixture(scope="session")
def kwolan_binary():
    path = os.environ.get("KWOLAN_BINARY")
    if not path or not os.access(path, os.X_OK):
        pytest.skip("KWOLAN_BINARY does not name the built program")
    return path


@pytest.fixture
def ions_lib(tmp_path):
    """A library directory holding magic-ions.dat as magic.dat."""
    shutil.copy(DATA / "magic-ions.dat", tmp_path / "magic.dat")
    return tmp_path
