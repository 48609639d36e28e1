"""The internally consistent datasets in the Python module: kwolan.Database("hp62"),
names as each dataset spells them, energies in J, units chosen per call."""
import math

import pytest

import kwolan


@pytest.fixture(scope="module")
def hp62():
    return kwolan.Database("hp62", water="ps94")


def test_dataset_by_name_in_joules(hp62):
    assert hp62.units == "J"
    sill = hp62.species("sill")
    assert sill.formula == "Al2SiO5"
    assert sill.H == pytest.approx(-2585790, abs=1)  # J at 25 C and 1 bar, with its Bragg-Williams term
    assert sill.V == pytest.approx(49.86, abs=0.01)  # cm3
    assert [s.name for s in hp62.find("sill")][0] == "sill"
    r = kwolan.Reaction({"ky": -1, "sill": 1}, db=hp62)
    assert r.units == "J"
    p = r.properties(T=[424.829680352], P=2000)  # the reference T(EQ) at 2 kbar
    assert p.units == "J"
    assert abs(float(p["dG"][0])) < 0.5
    assert float(p["dH"][0]) == pytest.approx(8038.87337003, abs=0.5)


def test_units_chosen_per_call(db, hp62):
    r = kwolan.Reaction({"ky": -1, "sill": 1}, db=hp62)
    j = r.properties(T=500, P=5000)
    cal = r.properties(T=500, P=5000, units="cal")
    assert cal.units == "cal"
    assert float(cal["dG"]) * 4.184 == pytest.approx(float(j["dG"]), rel=1e-12)
    assert float(cal["lnK"]) == float(j["lnK"])
    seed = kwolan.Reaction("KYANITE = SILLIMANITE")
    assert seed.properties(T=500, P=2000).units == "cal"
    assert float(seed.properties(T=500, P=2000, units="J")["dG"]) == pytest.approx(
        4.184 * float(seed.properties(T=500, P=2000)["dG"]), rel=1e-12)
    with pytest.raises(ValueError, match="units"):
        r.properties(T=500, P=5000, units="kcal")


def test_water_of_each_dataset(hp62):
    # Holland-Powell: water= is the dataset's own H2O end-member
    a = kwolan.Reaction({"br": -1, "per": 1}, water=1, db=hp62).properties(T=700, P=5000)
    b = kwolan.Reaction({"br": -1, "per": 1, "H2O": 1}, db=hp62).properties(T=700, P=5000)
    assert float(a["dG"]) == float(b["dG"])
    # Berman: the shipped water model, in joules
    berman = kwolan.Database("berman")
    r = kwolan.Reaction({"brucite": -1, "periclase": 1}, water=1, db=berman)
    assert math.isfinite(float(r.properties(T=700, P=5000)["dG"]))
    with pytest.raises(ValueError, match="water"):
        kwolan.Database("hp62", water="steam")


def test_csv_headers_name_the_unit(tmp_path, hp62):
    p = kwolan.Reaction({"ky": -1, "sill": 1}, db=hp62).properties(T=[400, 500], P=2000)
    path = tmp_path / "ky.csv"
    p.to_csv(str(path))
    header = path.read_text().splitlines()[0]
    assert "dG_J" in header and "dH_J" in header and "cal" not in header
