"""kwolan.Database and kwolan.Species: where the database comes from, lookup
by name and index number, search, and the errors of a lookup."""
import os
import subprocess
import sys

import pytest

import kwolan


def test_default_is_the_shipped_database(db, source_dir):
    assert os.path.samefile(db.path, source_dir / "data" / "magic.dat")
    assert len(db) == 250 + 31 + 7
    assert kwolan.Database().path == db.path


def test_kwolan_lib_comes_first(ions_lib):
    code = "import kwolan; d = kwolan.Database(); print(d.path); print(d.species(2016).name)"
    env = dict(os.environ, KWOLAN_LIB=str(ions_lib))
    out = subprocess.run([sys.executable, "-c", code], env=env, check=True, capture_output=True, text=True)
    path, name = out.stdout.split("\n")[:2]
    assert os.path.samefile(path, ions_lib / "magic.dat")
    assert name == "SIO2"


@pytest.mark.parametrize(
    "key, index, name, formula, kind",
    [
        ("KYANITE", 38, "KYANITE", "Al2SiO5", "mineral"),
        ("  kyanite ", 38, "KYANITE", "Al2SiO5", "mineral"),
        (40, 40, "SILLIMANITE", "Al2SiO5", "mineral"),
        ("QUARTZ", 1557, "QUARTZ", "SiO2", "transition mineral"),
        (1305, 1305, "CARBON DIOXIDE", "CO2", "gas"),
        ("STEAM", 1301, "STEAM", "H2O", "gas"),
    ],
)
def test_species_by_name_or_index(db, key, index, name, formula, kind):
    s = db.species(key)
    assert (s.index, s.name, s.formula, s.kind) == (index, name, formula, kind)
    assert db.species(s.index) == s
    assert f"{index}" in repr(s) and name in repr(s)


def test_aqueous_species_have_their_name_as_formula(ions_db):
    s = ions_db.species(2016)
    assert (s.name, s.formula, s.kind) == ("SIO2", "SIO2", "aqueous")


def test_reference_values_as_the_file_gives_them(db):
    s = db.species("KYANITE")
    assert (s.G, s.H, s.S, s.V) == (-580956.0, -616897.0, 20.0, 44.09)
    # the trailing line: the upper limit of the data, in K
    assert s.upper_limit_K == 466.0
    assert db.species("QUARTZ").upper_limit_K == 2000.0


def test_find_matches_name_or_formula_ignoring_case(db):
    found = db.find("sio2")
    names = [s.name for s in found]
    assert "QUARTZ" in names and "COESITE" in names
    assert all("SIO2" in (s.name + " " + s.formula).upper() for s in found)
    assert [s.index for s in found] == [s.index for s in db.find("SiO2")]
    assert db.find("NO SUCH THING") == []
    assert len(db.find("")) == len(db)


@pytest.mark.parametrize(
    "key, error, text",
    [
        ("KYANIT", ValueError, 'no species is called "KYANIT" in .*magic.dat; closest: KYANITE'),
        (99999, ValueError, "index number 99999 not found"),
        (2016, ValueError, "index number 2016 not found"),
        (2**70, ValueError, "index number 1180591620717411303424 not found"),
        (-(2**70), ValueError, "not found"),
        (3.5, TypeError, "not by float"),
        (True, TypeError, "not by a bool"),
        (None, TypeError, "not by NoneType"),
    ],
)
def test_unknown_species(db, key, error, text):
    with pytest.raises(error, match=text):
        db.species(key)
    if not isinstance(key, (float, bool)) and key is not None:
        with pytest.raises(error, match=text):
            kwolan.Reaction({key: 1, "KYANITE": -1}, db=db)


@pytest.mark.parametrize(
    "path, error, text",
    [
        ("{tmp}/none.dat", FileNotFoundError, "none.dat: no such file"),
        ("{tmp}", IsADirectoryError, "a directory, not a database file"),
        ("/dev/zero", ValueError, "/dev/zero: a character device, not a database file"),
        ("/dev/null", ValueError, "a character device"),
    ],
)
def test_files_that_are_no_database_say_why(tmp_path, path, error, text):
    with pytest.raises(error, match=text):
        kwolan.Database(path.format(tmp=tmp_path))


def test_database_paths_may_be_path_objects(source_dir):
    assert kwolan.Database(source_dir / "data" / "magic.dat").species(38).name == "KYANITE"
    with pytest.raises(TypeError, match="os.PathLike"):
        kwolan.Database(38)


def test_malformed_file_is_a_value_error_naming_its_line(tmp_path):
    bad = tmp_path / "magic.dat"
    bad.write_text("not a database\n")
    with pytest.raises(ValueError, match="magic.dat"):
        kwolan.Database(str(bad))
