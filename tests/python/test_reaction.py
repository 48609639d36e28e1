"""kwolan.Reaction: construction, the mapping of properties, broadcasting,
notes, threads, equilibrium temperatures, balance and the errors."""
import math
import threading

import numpy as np
import pytest

import kwolan
from report import fortran_e, fortran_f

COLUMNS = ["T", "P", "dCp", "dH", "dS", "dG", "lnK", "logK", "dV"]


@pytest.fixture(scope="module")
def kyanite():
    return kwolan.Reaction({"KYANITE": -1, "SILLIMANITE": 1})


@pytest.fixture(scope="module")
def brucite():
    return kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1}, water=1.0)


@pytest.fixture(scope="module")
def calcite():
    return kwolan.Reaction({"CALCITE": -1, "QUARTZ": -1, "WOLLASTONITE": 1, 1305: 1, 1301: 0.0})


def test_names_and_index_numbers_give_the_same_reaction(kyanite, db):
    by_index = kwolan.Reaction({38: -1, 40: 1}, db=db)
    p, q = kyanite.properties(T=500, P=2000), by_index.properties(T=500, P=2000)
    assert all(p[k] == q[k] for k in COLUMNS)
    assert kyanite.title == "KYANITE = SILLIMANITE"
    assert [(s.index, c) for s, c in kyanite.species] == [(38, -1.0), (40, 1.0)]


@pytest.mark.parametrize(
    "reaction, keys",
    [
        ("kyanite", COLUMNS),
        ("brucite", COLUMNS + ["water_fugacity"]),
        ("calcite", COLUMNS + ["fugacity_coefficients"]),
    ],
)
def test_properties_is_a_mapping_of_the_columns(reaction, keys, request):
    p = request.getfixturevalue(reaction).properties(T=[300, 400, 500], P=2000)
    assert list(p) == keys and list(p.keys()) == keys and len(p) == len(keys)
    assert isinstance(p, __import__("collections").abc.Mapping)
    assert "dG" in p and "nothing" not in p and p.get("nothing") is None
    with pytest.raises(KeyError):
        p["nothing"]
    for k in keys:
        assert p[k].dtype == np.float64
        assert p[k].shape == ((3, 2) if k == "fugacity_coefficients" else (3,))


def test_the_columns_hold_together(kyanite):
    T = np.array([300.0, 500.0, 800.0])
    p = kyanite.properties(T=T, P=5000)
    R = 1.9872000217437744  # 1.9872 at single precision, as the program takes it
    np.testing.assert_allclose(p["lnK"], -p["dG"] / (R * (T + 273.1499938964844)), rtol=1e-15)
    np.testing.assert_allclose(p["logK"], p["lnK"] / 2.302999973297119, rtol=1e-15)
    assert np.all(p["T"] == T) and np.all(p["P"] == 5000)


def test_arguments_broadcast_as_numpy_does(kyanite):
    T, P = np.arange(300.0, 801.0, 100.0), np.array([[1000.0], [5000.0]])
    grid = kyanite.properties(T=T, P=P)
    assert grid["dG"].shape == (2, 6)
    for i, pressure in enumerate(P[:, 0]):
        row = kyanite.properties(T=T, P=pressure)
        np.testing.assert_array_equal(grid["dG"][i], row["dG"])
    scalar = kyanite.properties(T=500, P=2000)
    assert scalar["dG"].shape == ()
    assert float(scalar["lnK"]) == float(kyanite.properties(T=[500], P=[2000])["lnK"][0])


def test_fugacity_coefficients_follow_the_gases(calcite):
    assert [s.index for s in calcite.gases] == [1301, 1305]
    p = calcite.properties(T=[400.0, 700.0], P=[1, 1000])
    steam, co2 = p["fugacity_coefficients"].T
    assert co2[0] == 1.0  # below 100 bars CO2 is ideal ...
    assert 0.99 < steam[0] < 1.0  # ... while steam takes the coefficient of water
    assert co2[1] > 1.0 and 0 < steam[1] < 1.0


def test_a_skipped_row_is_nan_with_its_reason(calcite):
    # 575 C is within 25 K of the 1-bar transition of quartz (848 K)
    p = calcite.properties(T=[500.0, 575.0, 650.0], P=1000)
    assert not math.isnan(p["dG"][0]) and not math.isnan(p["dG"][2])
    for k in ["dCp", "dH", "dS", "dG", "lnK", "logK", "dV", "fugacity_coefficients"]:
        assert np.all(np.isnan(p[k][1])), k
    assert [i for i, text in p.notes if "row" in text or "rows" in text] == [(1,)]


def test_notes_index_into_the_shape():
    # the data of chalcedony hold up to 848 K
    p = kwolan.Reaction({"QUARTZ": -1, "CHALCEDONY": 1}).properties(T=[[300.0, 700.0]], P=[1000.0])
    assert p.notes == [((0, 1), "CHALCEDONY: data hold up to 848 K; points above it extrapolate")]


def test_points_are_evaluated_in_their_order(brucite):
    T = np.linspace(100.0, 900.0, 9)
    p = brucite.properties(T=T, P=2000)
    reverse = brucite.properties(T=T[::-1], P=2000)
    decimals = [fortran_e(v, 6) for v in p["dG"]]
    assert decimals == [fortran_e(v, 6) for v in reverse["dG"][::-1]]


@pytest.mark.parametrize("reaction", ["kyanite", "brucite", "calcite"])
@pytest.mark.parametrize("threads", [2, 3, 8, 64])
def test_threads_give_the_serial_numbers_to_the_printed_digits(reaction, threads, request):
    r = request.getfixturevalue(reaction)
    T, P = np.meshgrid(np.linspace(25.0, 990.0, 40), np.linspace(1.0, 20000.0, 25))
    serial, parallel = r.properties(T=T, P=P), r.properties(T=T, P=P, threads=threads)
    assert serial.notes == parallel.notes
    for k in serial:
        a, b = serial[k].ravel(), parallel[k].ravel()
        assert [fortran_e(x, 6) if not math.isnan(x) else "nan" for x in a] == [
            fortran_e(x, 6) if not math.isnan(x) else "nan" for x in b
        ], k


def test_reactions_evaluate_at_once_on_python_threads(kyanite, brucite):
    T = np.linspace(300.0, 900.0, 2000)
    expected = {id(r): r.properties(T=T, P=3000)["dG"] for r in (kyanite, brucite)}
    results, errors = {}, []

    def work(r, k):
        try:
            results[k] = (r, r.properties(T=T, P=3000, threads=2)["dG"])
        except Exception as e:  # pragma: no cover - reported below
            errors.append(e)

    pool = [threading.Thread(target=work, args=(r, k)) for k, r in enumerate([kyanite, brucite] * 4)]
    for t in pool:
        t.start()
    for t in pool:
        t.join()
    assert not errors
    for r, dG in results.values():
        np.testing.assert_array_equal(dG, expected[id(r)])


def test_teq_of_the_three_kinds(brucite, calcite):
    t = brucite.teq(P=[1, 1000, 10000], T_range=(100, 1200))
    # to a millionth of a kelvin: where ln K changes sign
    assert [fortran_f(x, 1) for x in t] == ["276.6", "616.8", "861.9"]
    for P, teq in zip([1, 1000, 10000], t):
        below, above = brucite.properties(T=[teq - 1e-6, teq + 1e-6], P=P)["lnK"]
        assert below * above < 0
    grid = calcite.teq(P=[[1000], [2000]], xco2=[0.1, 0.9], T_range=(400, 1000))
    assert [[fortran_f(x, 0) for x in row] for row in grid] == [["534.", "668."], ["595.", "746."]]
    one_gas = kwolan.Reaction({"CALCITE": -1, "LIME": 1, 1305: 1})
    assert one_gas.teq(P=100, pfrac=0.5, T_range=(500, 1300)).shape == ()


def test_teq_is_nan_where_the_range_holds_none(brucite):
    t = brucite.teq(P=[1000, 1000], lnK=[0.0, 50.0], T_range=(100, 1200))
    assert not math.isnan(t[0]) and math.isnan(t[1])
    assert [i for i, text in brucite.teq_notes if "not between" in text] == [(1,)]


def test_teq_in_threads_equals_serial(brucite):
    P = np.linspace(1.0, 10000.0, 30)
    serial = brucite.teq(P=P, T_range=(100, 1200))
    np.testing.assert_array_equal(serial, brucite.teq(P=P, T_range=(100, 1200), threads=4))


def test_balance(brucite, ions_db):
    assert brucite.balance() == {}
    assert kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1}).balance() == {"O": -1.0, "H": -2.0}
    assert kwolan.Reaction({"HALITE": -1, 2003: 1, 2009: 1}, db=ions_db).balance() == {}
    assert kwolan.Reaction({"HALITE": -1, 2003: 1}, db=ions_db).balance() == {"Cl": -1.0, "charge": 1.0}


@pytest.mark.parametrize(
    "args, kwargs, text",
    [
        (({"KYANIT": -1},), {}, 'no species is called "KYANIT"'),
        (({38: -1, 99999: 1},), {}, "index number 99999 not found"),
        (({"H2O": 1, 38: -1},), {}, "water=COEFFICIENT"),
        (({0: 1, 38: -1},), {}, "water=COEFFICIENT"),
        (({38: -1, "KYANITE": 1},), {}, "appears twice"),
        (({38: float("nan")},), {}, "not a finite number"),
        (({},), {}, "at least one participant"),
        (({38: -1},), {"water": float("inf")}, "not a finite number"),
        (({i: 1 for i in range(1, 12)},), {}, "more than 10 minerals"),
        (({1301: 1, 1302: 1, 1303: 1, 1304: 1, 1305: 1, 1307: 1},), {}, "more than 5 gases"),
    ],
)
def test_reaction_errors(args, kwargs, text):
    with pytest.raises(ValueError, match=text):
        kwolan.Reaction(*args, **kwargs)


@pytest.mark.parametrize(
    "kwargs, text",
    [
        ({"T": float("nan"), "P": 1}, "T: nan is not a finite number"),
        ({"T": [300, float("inf")], "P": 1}, "T: inf is not a finite number"),
        ({"T": 300, "P": [float("-inf")]}, "P: -inf is not a finite number"),
        ({"T": -300, "P": 1}, "above -273.15"),
        ({"T": 300, "P": -1}, "must not be negative"),
        ({"T": [1, 2], "P": [1, 2, 3]}, "do not broadcast"),
        ({"T": 300, "P": 1, "threads": 0}, "threads must be 1 or more"),
    ],
)
def test_properties_errors(kyanite, kwargs, text):
    with pytest.raises(ValueError, match=text):
        kyanite.properties(**kwargs)


@pytest.mark.parametrize(
    "reaction, kwargs, text",
    [
        ("brucite", {"P": 0, "T_range": (100, 1200)}, "pressure must be positive"),
        ("brucite", {"P": 1000, "T_range": (1200, 100)}, "TMAX must be above TMIN"),
        ("brucite", {"P": 1000, "T_range": (-300, 100)}, "above -273.15"),
        ("brucite", {"P": 1000, "T_range": (100, float("nan"))}, "finite"),
        ("brucite", {"P": 1000, "T_range": (100, 1200), "lnK": float("nan")}, "lnK: nan"),
        ("brucite", {"P": 1000, "T_range": (100, 1200), "xco2": 0.5}, "not liquid water"),
        ("kyanite", {"P": 1000, "T_range": (100, 1200), "xco2": 0.5}, "needs both CO2 \\(1305\\) and steam"),
        ("brucite", {"P": 1000, "T_range": (100, 1200), "pfrac": 0.5}, "exactly one gas"),
        ("calcite", {"P": 1000, "T_range": (400, 1000), "xco2": 0.0}, "between 0 and 1, not 0"),
        ("calcite", {"P": 1000, "T_range": (400, 1000), "xco2": 1.0}, "between 0 and 1, not 1"),
        ("calcite", {"P": 1000, "T_range": (400, 1000), "xco2": 1.5}, "between 0 and 1"),
        ("calcite", {"P": 1000, "T_range": (400, 1000), "xco2": 0.5, "pfrac": 1.0}, "cannot be combined"),
    ],
)
def test_teq_errors(reaction, kwargs, text, request):
    with pytest.raises(ValueError, match=text):
        request.getfixturevalue(reaction).teq(**kwargs)


def test_water_model_iapws95_shares_the_reference_and_gives_dense_water():
    seed = kwolan.Reaction("BRUCITE = PERICLASE + H2O")
    iapws = kwolan.Reaction("BRUCITE = PERICLASE + H2O", water_model="iapws95")
    a = seed.properties(T=[25, 25], P=[1, 10000])
    b = iapws.properties(T=[25, 25], P=[1, 10000])
    assert b["dG"][0] == pytest.approx(a["dG"][0], abs=1e-6)
    assert b["dH"][0] == pytest.approx(a["dH"][0], abs=1e-6)
    # water's volume at 10 kbar: 14.55 cm3/mol under IAPWS-95, 14.95 under the default model
    assert b["dV"][1] - a["dV"][1] == pytest.approx(14.55 - 14.95, abs=0.02)
    with pytest.raises(ValueError, match="water_model"):
        kwolan.Reaction("BRUCITE = PERICLASE + H2O", water_model="steam")
