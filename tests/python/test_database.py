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
    "key, text",
    [
        ("KYANIT", 'no species named "KYANIT"'),
        (99999, "index number 99999 not found"),
        (2016, "index number 2016 not found"),
        (3.5, "not by float"),
        (True, "not by a bool"),
    ],
)
def test_unknown_species_are_value_errors(db, key, text):
    with pytest.raises(ValueError, match=text):
        db.species(key)


def test_a_near_name_is_offered(db):
    with pytest.raises(ValueError, match="names containing it: KYANITE"):
        db.species("KYANIT")


def test_missing_file_is_file_not_found(tmp_path):
    with pytest.raises(FileNotFoundError, match="no such database file"):
        kwolan.Database(str(tmp_path / "none.dat"))


def test_malformed_file_is_a_value_error_naming_its_line(tmp_path):
    bad = tmp_path / "magic.dat"
    bad.write_text("not a database\n")
    with pytest.raises(ValueError, match="magic.dat"):
        kwolan.Database(str(bad))
