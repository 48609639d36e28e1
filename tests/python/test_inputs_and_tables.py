"""Equations as the command line writes them, the balance warning, the
command line's CSV table from Python, and what is refused as input."""
import datetime
import doctest
import os
import subprocess
import warnings

import numpy as np
import pytest

import kwolan


@pytest.mark.parametrize(
    "equation, as_dict, water",
    [
        ("KYANITE = SILLIMANITE", {"KYANITE": -1, "SILLIMANITE": 1}, None),
        ("kyanite = 40", {38: -1, 40: 1}, None),
        ("2 ANDALUSITE = 2 KYANITE", {"ANDALUSITE": -2, "KYANITE": 2}, None),
        ("BRUCITE = PERICLASE + H2O", {"BRUCITE": -1, "PERICLASE": 1}, 1.0),
    ],
)
def test_equations_give_the_reaction_of_the_dict(equation, as_dict, water):
    r, d = kwolan.Reaction(equation), kwolan.Reaction(as_dict, water=water)
    assert [(s.index, c) for s, c in r.species] == [(s.index, c) for s, c in d.species]
    assert r.water == water
    p, q = r.properties(T=[300, 700], P=2000), d.properties(T=[300, 700], P=2000)
    for k in p:
        np.testing.assert_array_equal(p[k], q[k])


def test_equations_take_a_database(ions_db, source_dir):
    r = kwolan.Reaction("QUARTZ = SIO2", db=ions_db)
    assert r.shows_logK and r.db is ions_db
    assert kwolan.Reaction("QUARTZ = SIO2", dataset=ions_db).species[1][0].index == 2016
    by_path = kwolan.Reaction("QUARTZ = SIO2", dataset=source_dir / "data" / "magic-ions.dat")
    assert by_path.db.path.endswith("magic-ions.dat")
    with pytest.raises(ValueError, match="give one"):
        kwolan.Reaction("QUARTZ = SIO2", db=ions_db, dataset=ions_db)


@pytest.mark.parametrize(
    "species, kwargs, error, text",
    [
        ("SILIMANITE = KYANITE", {}, ValueError, 'no species is called "SILIMANITE" .*closest: SILLIMANITE'),
        ("KYANITE SILLIMANITE", {}, ValueError, "needs one '='"),
        ("KYANITE = ", {}, ValueError, "empty term"),
        ("BRUCITE = PERICLASE", {"water": 1.0}, ValueError, "names its water itself"),
        (38, {}, TypeError, "an equation \\(str\\) .* not a int"),
        ({38: "one"}, {}, TypeError, "coefficient of KYANITE is not a number but a str"),
        ({38: None}, {}, TypeError, "not a number but a NoneType"),
        ({38: True}, {}, TypeError, "not a number but a bool"),
    ],
)
def test_bad_reactions(species, kwargs, error, text):
    with pytest.raises(error, match=text):
        kwolan.Reaction(species, **kwargs)


def test_an_unbalanced_reaction_warns_as_the_command_line_does():
    with pytest.warns(kwolan.BalanceWarning, match="BRUCITE = PERICLASE: reaction is not balanced: O -1, H -2"):
        r = kwolan.Reaction("BRUCITE = PERICLASE")
    assert r.balance() == {"O": -1.0, "H": -2.0}
    assert issubclass(kwolan.BalanceWarning, UserWarning)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        kwolan.Reaction("BRUCITE = PERICLASE + H2O")  # balanced: no warning
        with pytest.raises(kwolan.BalanceWarning):
            kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1})


# one point of each sort, in the command line's order (T fastest), below the
# temperatures where the tables add notes
CSV_CASES = [
    ("KYANITE = SILLIMANITE", ["--isobars", "1000:5000:2000", "--T", "300:500:100"], [1000, 3000, 5000],
     [300, 400, 500]),
    ("BRUCITE = PERICLASE + H2O", ["--isobars", "1000:2000:1000", "--T", "100:500:200"], [1000, 2000],
     [100, 300, 500]),
    ("CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM", ["--isobars", "1000", "--T", "400:600:100"],
     [1000], [400, 500, 600]),
]


@pytest.mark.parametrize("equation, options, P, T", CSV_CASES, ids=[c[0].split()[0].lower() for c in CSV_CASES])
def test_to_csv_writes_the_command_line_table(tmp_path, kwolan_binary, source_dir, equation, options, P, T):
    cli = subprocess.run([kwolan_binary, "table", equation, *options, "--csv", "-"], capture_output=True, text=True,
                         cwd=tmp_path, env={**os.environ, "KWOLAN_LIB": str(source_dir / "data")}, check=True)
    PP, TT = np.meshgrid(P, T, indexing="ij")
    p = kwolan.Reaction(equation).properties(T=TT, P=PP)
    p.to_csv(tmp_path / "python.csv")
    assert (tmp_path / "python.csv").read_text() == cli.stdout
    with pytest.raises(FileExistsError, match="overwrite=True"):
        p.to_csv(tmp_path / "python.csv")
    p.to_csv(str(tmp_path / "python.csv"), overwrite=True)
    assert [f.name for f in tmp_path.iterdir()] == ["python.csv"]


def test_to_csv_leaves_nan_empty_with_the_note(tmp_path):
    p = kwolan.Reaction("CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM").properties(T=575, P=1)
    p.to_csv(tmp_path / "o.csv")
    header, row = (tmp_path / "o.csv").read_text().splitlines()
    fields = row.split(",", len(header.split(",")) - 1)
    assert fields[:2] == ["1", "575"] and set(fields[2:-1]) == {""}
    assert "within 25 K of a transition temperature" in fields[-1]


def test_to_csv_says_why_it_cannot_write(tmp_path):
    p = kwolan.Reaction("KYANITE = SILLIMANITE").properties(T=500, P=1000)
    with pytest.raises(FileNotFoundError):
        p.to_csv(tmp_path / "no" / "such" / "dir.csv")
    if os.path.exists("/dev/full"):
        with pytest.raises(OSError, match="No space left"):
            p.to_csv("/dev/full", overwrite=True)


def test_to_pandas_has_the_csv_columns(tmp_path):
    pandas = pytest.importorskip("pandas")
    p = kwolan.Reaction("BRUCITE = PERICLASE + H2O").properties(T=[[300, 500]], P=[[1000], [2000]])
    df = p.to_pandas()
    assert isinstance(df, pandas.DataFrame) and len(df) == 4
    p.to_csv(tmp_path / "b.csv")
    assert list(df.columns) == (tmp_path / "b.csv").read_text().splitlines()[0].split(",")
    np.testing.assert_array_equal(df["dG_cal"].to_numpy(), p["dG"].ravel())
    np.testing.assert_array_equal(df["P_bar"].to_numpy(), [1000, 1000, 2000, 2000])


NOT_NUMBERS = [
    ("300", "a str"),
    (b"300", "a bytes"),
    (None, "None"),
    (True, "a bool"),
    (1 + 2j, "a complex value"),
    (np.array(["300", "400"]), "an array of text"),
    (np.array([b"300"]), "an array of text"),
    (np.array(["2024-01-01"], dtype="datetime64[D]"), "an array of dates"),
    (np.array([1], dtype="timedelta64[s]"), "an array of dates or times"),
    (np.zeros(2, dtype=[("t", "f8")]), "a structured array"),
    (np.array([True, False]), "an array of bools"),
    (np.array([300 + 0j]), "a complex value"),
    ([300, None], "None"),
    ([300, "400"], "an array of text"),
    (np.array([300, datetime.date(2024, 1, 1)], dtype=object), "a date"),
]


@pytest.mark.parametrize("value, text", NOT_NUMBERS, ids=[t for _, t in NOT_NUMBERS])
def test_what_is_not_a_number_is_a_type_error(value, text):
    r = kwolan.Reaction("BRUCITE = PERICLASE + H2O")
    with pytest.raises(TypeError, match="T: " + text):
        r.properties(T=value, P=1000)
    with pytest.raises(TypeError, match="P: " + text):
        r.teq(P=value, T_range=(100, 1200))
    with pytest.raises(TypeError, match="T: " + text):
        kwolan.saturation_pressure(value)


def test_masked_values_are_refused_and_unmasked_arrays_taken():
    r = kwolan.Reaction("KYANITE = SILLIMANITE")
    with pytest.raises(ValueError, match="T: a masked array with masked values: give T.compressed"):
        r.properties(T=np.ma.masked_array([300, 400], mask=[0, 1]), P=1000)
    whole = r.properties(T=np.ma.masked_array([300.0, 400.0]), P=1000)
    np.testing.assert_array_equal(whole["dG"], r.properties(T=[300.0, 400.0], P=1000)["dG"])
    assert type(whole["dG"]) is np.ndarray


@pytest.mark.parametrize("T", [-273.15, -0.5, 374.5, 1000.0])
def test_saturation_pressure_holds_on_the_curve_only(T):
    with pytest.raises(ValueError, match="runs from 0 to 374 degrees C"):
        kwolan.saturation_pressure(T)
    assert kwolan.saturation_pressure([0.0, 374.0]).shape == (2,)


PUBLIC = ["Database", "Species", "Reaction", "Properties", "BalanceWarning", "saturation_pressure", "diagram",
          "thermobarometry"]


def test_every_public_name_has_a_docstring_with_an_example_that_runs(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    names = [n for n in dir(kwolan) if not n.startswith("_") and n != "has_diagrams"]
    assert sorted(names) == sorted(PUBLIC)
    finder, runner = doctest.DocTestFinder(), doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for name in PUBLIC:
        obj = getattr(kwolan, name)
        assert "Example" in (obj.__doc__ or ""), name
        if name == "diagram" and not kwolan.has_diagrams:
            continue
        for test in finder.find(obj, "kwolan." + name, globs={"kwolan": kwolan, "np": np}):
            runner.run(test)
        for member in dir(obj) if isinstance(obj, type) else []:
            if not member.startswith("_") and callable(getattr(obj, member)):
                assert getattr(obj, member).__doc__, f"{name}.{member}"
    assert runner.failures == 0
    assert "Reaction" in kwolan.__doc__ and "Example" in kwolan.__doc__
