"""kwolan.diagram: the Al2SiO5 diagram against the program's `kwolan diagram
--csv -`, the stability of its curves, the shape of the result and the
errors."""
import csv
import io
import subprocess
import threading

import numpy as np
import pytest

import kwolan
from conftest import DATA

AL2SIO5 = ["KYANITE", "ANDALUSITE", "SILLIMANITE"]
WINDOW = dict(P=(1, 10000), T=(200, 1000))

needs_diagrams = pytest.mark.skipif(not kwolan.has_diagrams, reason="this build has no phase diagrams")


@pytest.fixture(scope="module")
def al2sio5():
    return kwolan.diagram(AL2SIO5, **WINDOW)


def program(binary, *args):
    return subprocess.run([binary, "diagram", "--database", str(DATA / "magic.dat"), *args],
                          capture_output=True, text=True)


@needs_diagrams
def test_al2sio5_has_three_reactions_and_one_stable_invariant_point(al2sio5):
    assert al2sio5["phases"] == AL2SIO5
    assert [r["text"] for r in al2sio5["reactions"]] == [
        "KYANITE = ANDALUSITE", "KYANITE = SILLIMANITE", "ANDALUSITE = SILLIMANITE"]
    assert al2sio5["reactions"][1]["phases"] == {"KYANITE": -1, "SILLIMANITE": 1}
    assert [r["number"] for r in al2sio5["reactions"]] == [1, 2, 3]
    assert all(type(c) is int for r in al2sio5["reactions"] for c in r["phases"].values())
    [ip] = al2sio5["invariants"]
    assert ip["stable"] is True
    assert ip["phases"] == AL2SIO5
    assert ip["reactions"] == [0, 1, 2]
    assert 500 < ip["T"] < 502 and 3700 < ip["P"] < 3900


@needs_diagrams
def test_al2sio5_invariant_point_is_the_programs(al2sio5, kwolan_binary):
    run = program(kwolan_binary, "--phases", ",".join(AL2SIO5), "--P", "1:10000", "--T", "200:1000", "--csv", "-")
    assert run.returncode == 0, run.stderr
    rows = list(csv.DictReader(io.StringIO(run.stdout)))
    [inv] = [r for r in rows if r["record"] == "invariant"]
    [ip] = al2sio5["invariants"]
    assert abs(ip["T"] - float(inv["T_C"])) <= 0.1
    assert abs(ip["P"] - float(inv["P_bar"])) <= 1
    assert inv["stable"] == "1"
    assert [r["text"] for r in rows if r["record"] == "reaction"] == [r["text"] for r in al2sio5["reactions"]]
    assert [int(r["number"]) for r in rows if r["record"] == "reaction"] == [r["number"] for r in al2sio5["reactions"]]
    assert int(inv["number"]) == ip["number"] == 1
    # the curve points, piece by piece, as the program writes them
    points = [r for r in rows if r["record"] == "curve"]
    assert len(points) == sum(len(c["P"]) for c in al2sio5["curves"])
    for k, c in enumerate(al2sio5["curves"]):
        mine = [r for r in points if int(r["number"]) == k + 1]
        assert {int(r["reaction"]) for r in mine} == {c["reaction"] + 1}
        np.testing.assert_allclose(c["P"], [float(r["P_bar"]) for r in mine], rtol=1e-12)
        np.testing.assert_allclose(c["T"], [float(r["T_C"]) for r in mine], rtol=1e-12)
        assert list(c["stable"]) == [r["stable"] == "1" for r in mine]


@needs_diagrams
def test_kyanite_sillimanite_is_stable_above_the_invariant_point_and_the_andalusite_curves_below(al2sio5):
    [ip] = al2sio5["invariants"]
    seen = set()
    for c in al2sio5["curves"]:
        assert c["P"].dtype == np.float64 and c["stable"].dtype == np.bool_
        assert c["P"].shape == c["T"].shape == c["stable"].shape == c["invariant"].shape
        away = np.abs(c["P"] - ip["P"]) > 10  # off the point itself
        above = c["P"] > ip["P"]
        text = al2sio5["reactions"][c["reaction"]]["text"]
        seen.add(text)
        if text == "KYANITE = SILLIMANITE":
            assert np.all(c["stable"][away & above]) and not np.any(c["stable"][away & ~above])
        else:
            assert np.all(c["stable"][away & ~above]) and not np.any(c["stable"][away & above])
        # the invariant point is on each curve
        assert c["invariant"].sum() == 1
        assert c["T"][c["invariant"]][0] == pytest.approx(ip["T"], abs=1e-6)
    assert len(seen) == 3


@needs_diagrams
def test_fields_and_the_ways_of_naming_the_phases(al2sio5):
    assert sorted(a for f in al2sio5["fields"] for a in map(tuple, f["assemblages"])) == [
        ("ANDALUSITE",), ("KYANITE",), ("SILLIMANITE",)]
    by_text = kwolan.diagram("kyanite, andalusite ,sillimanite", **WINDOW)
    by_index = kwolan.diagram([38, 39, 40], db=kwolan.Database(str(DATA / "magic.dat")), **WINDOW)
    assert [r["text"] for r in by_text["reactions"]] == [r["text"] for r in al2sio5["reactions"]]
    assert by_index["invariants"][0]["T"] == pytest.approx(al2sio5["invariants"][0]["T"], abs=1e-9)
    coarse = kwolan.diagram(AL2SIO5, grid=11, **WINDOW)
    assert coarse["invariants"][0]["T"] == pytest.approx(al2sio5["invariants"][0]["T"], abs=0.1)


@needs_diagrams
def test_a_model_boundary_is_no_curve_and_is_named_as_the_program_names_it(kwolan_binary):
    phases = "BRUCITE,PERICLASE,H2O"
    d = kwolan.diagram(phases, P=(1, 12000), T=(200, 1000))
    [b] = d["boundaries"]
    assert b["phase"] == "H2O" and b["reactions"] == [0]
    assert np.all(np.abs(b["P"] - 10000) < 0.01)
    assert b["T"].min() == pytest.approx(861.89, abs=0.01) and b["T"].max() == pytest.approx(872.15, abs=0.01)
    run = program(kwolan_binary, "--phases", phases, "--P", "1:12000", "--T", "200:1000")
    assert run.returncode == 0
    assert run.stderr == "kwolan diagram: " + b["text"] + "\n"
    # the curve runs up to the step from below and on from above it, never along it
    low, high = sorted(d["curves"], key=lambda c: c["P"].min())
    assert low["P"].max() == pytest.approx(10000, abs=0.01) and high["P"].min() == pytest.approx(10000, abs=0.01)
    assert all(np.sum(np.abs(c["P"] - 10000) < 1) == 1 for c in d["curves"])


@needs_diagrams
def test_a_t_xco2_section_matches_the_programs_table(kwolan_binary):
    phases = "CALCITE,QUARTZ,WOLLASTONITE,H2O,CO2"
    d = kwolan.diagram(phases, P=2000, T=(400, 900), xco2=(0, 1))
    assert d["isobar"] == 2000
    [c] = d["curves"]
    assert np.all(c["P"] == 2000) and c["XCO2"].shape == c["T"].shape
    assert np.all(np.diff(c["T"]) * np.diff(c["XCO2"]) >= 0)  # T(EQ) rises with XCO2
    run = program(kwolan_binary, "--phases", phases, "--P", "2000", "--xco2", "0:1", "--T", "400:900", "--csv", "-")
    assert run.returncode == 0, run.stderr
    rows = [r for r in csv.DictReader(io.StringIO(run.stdout)) if r["record"] == "curve"]
    np.testing.assert_allclose(c["XCO2"], [float(r["XCO2"]) for r in rows], rtol=1e-12)
    np.testing.assert_allclose(c["T"], [float(r["T_C"]) for r in rows], rtol=1e-12)
    with pytest.raises(ValueError, match="T-XCO2 section"):
        kwolan.diagram(phases, P=2000)
    with pytest.raises(ValueError, match="one pressure"):
        kwolan.diagram(phases, xco2=(0, 1))


@needs_diagrams
def test_diagrams_built_from_several_threads_agree(al2sio5):
    out = [None] * 4

    def one(k):
        out[k] = kwolan.diagram(AL2SIO5, **WINDOW)

    threads = [threading.Thread(target=one, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for d in out:
        assert d["invariants"] == al2sio5["invariants"]
        assert all(np.array_equal(a["T"], b["T"]) for a, b in zip(d["curves"], al2sio5["curves"]))


@needs_diagrams
@pytest.mark.parametrize("phases", ["QUARTZ,KYANITE", "KYANITE,SILLIMANITE,NOSUCHMINERAL", "KYANITE,SILLIMANITE,KYANITE"])
def test_errors_are_value_errors_with_the_programs_line(phases, kwolan_binary):
    run = program(kwolan_binary, "--phases", phases)
    assert run.returncode == 2
    line = run.stderr.strip()
    assert line.startswith("kwolan diagram: ") and "\n" not in line
    with pytest.raises(ValueError) as e:
        kwolan.diagram(phases, db=kwolan.Database(str(DATA / "magic.dat")))
    assert str(e.value) == line[len("kwolan diagram: "):]


@needs_diagrams
def test_errors_of_the_arguments():
    with pytest.raises(ValueError, match="no reaction among QUARTZ, KYANITE"):
        kwolan.diagram(["QUARTZ", "KYANITE"])
    with pytest.raises(ValueError, match="between 0 and 1"):
        kwolan.diagram(["CALCITE", "QUARTZ", "WOLLASTONITE", "CO2"], xco2=1.5)
    with pytest.raises(ValueError, match="grid"):
        kwolan.diagram(AL2SIO5, grid=2)
    with pytest.raises(ValueError, match="pressure range"):
        kwolan.diagram(AL2SIO5, P=(5000, 10))
    with pytest.raises(ValueError, match="temperature range"):
        kwolan.diagram(AL2SIO5, T=(float("nan"), 1000))
    with pytest.raises(ValueError, match="not by a bool"):
        kwolan.diagram([True, "KYANITE"])
    with pytest.raises(ValueError, match="empty name"):
        kwolan.diagram("KYANITE,,SILLIMANITE")
    with pytest.raises(ValueError, match="no phase"):
        kwolan.diagram([])


@pytest.mark.skipif(kwolan.has_diagrams, reason="this build has the phase diagrams")
def test_a_build_without_diagrams_says_so():
    with pytest.raises(RuntimeError, match="no phase diagrams"):
        kwolan.diagram(AL2SIO5)


@needs_diagrams
def test_water_model_iapws95_moves_the_dehydration_curve_at_high_pressure():
    phases = ["BRUCITE", "PERICLASE", "H2O"]
    seed = kwolan.diagram(phases, P=(1000, 20000), T=(300, 1000), grid=21)
    iapws = kwolan.diagram(phases, P=(1000, 20000), T=(300, 1000), grid=21, water_model="iapws95")
    # the denser water of IAPWS-95 reaches 1000 C at a lower pressure
    assert iapws["curves"][0]["P"][-1] < seed["curves"][0]["P"][-1] - 1000
    with pytest.raises(ValueError, match="water_model"):
        kwolan.diagram(phases, water_model="steam")
