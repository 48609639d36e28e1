"""Threads: results bit for bit those of the serial evaluation at every part
boundary, and the number of threads bounded."""
import numpy as np
import pytest

import kwolan

THREADS = [2, 3, 4, 8, 16, 64]


@pytest.fixture(scope="module")
def reactions():
    return {
        "brucite": kwolan.Reaction({"BRUCITE": -1, "PERICLASE": 1}, water=1.0),
        "calcite": kwolan.Reaction({"CALCITE": -1, "QUARTZ": -1, "WOLLASTONITE": 1, 1305: 1, 1301: 0.0}),
        "brucite_hp62": kwolan.Reaction("br = per + H2O", dataset="hp62"),
        # IAPWS-95 starts each density search from the last density
        "brucite_iapws95": kwolan.Reaction("BRUCITE = PERICLASE + H2O", water_model="iapws95"),
        "calcite_iapws95": kwolan.Reaction("CALCITE + QUARTZ = WOLLASTONITE + CARBON DIOXIDE + 0 STEAM",
                                           water_model="iapws95"),
    }


def grid():
    """90 pressures from 1 to 20000 bar by 161 temperatures from 0.5 to 800 C,
    then 200 points on the liquid-vapour curve."""
    P, T = np.meshgrid(np.linspace(1.0, 20000.0, 90), np.linspace(0.5, 800.0, 161), indexing="ij")
    Ts = np.linspace(1.0, 373.0, 200)
    return np.concatenate([T.ravel(), Ts]), np.concatenate([P.ravel(), kwolan.saturation_pressure(Ts)])


def steam_after_saturation():
    """Runs of steam at 655-730 C below the saturation pressure of the point
    before them, the saturation point at 360-374 C: the density solver starts
    from the pressure that point carried, so a part starting inside a run must
    replay it."""
    T, P = [], []
    for t in np.linspace(360.0, 373.9, 40):
        ps = float(kwolan.saturation_pressure(t))
        T += [t] + list(np.linspace(655.0, 730.0, 20))
        P += [ps] + list(np.linspace(0.5, 1.0, 20) * ps)
    return np.array(T), np.array(P)


def assert_identical(serial, parallel):
    assert serial.notes == parallel.notes
    for k in serial:
        np.testing.assert_array_equal(parallel[k], serial[k], err_msg=k, strict=True)


@pytest.mark.parametrize("points", [grid, steam_after_saturation], ids=lambda f: f.__name__)
@pytest.mark.parametrize("name", ["brucite", "calcite", "brucite_hp62", "brucite_iapws95", "calcite_iapws95"])
def test_properties_in_threads_are_bit_identical(reactions, name, points):
    r = reactions[name]
    T, P = points()
    serial = r.properties(T=T, P=P)
    for n in THREADS:
        assert_identical(serial, r.properties(T=T, P=P, threads=n))
    rng = np.random.default_rng(7)
    order = rng.permutation(T.size)  # every kind of neighbour at a boundary
    serial = r.properties(T=T[order], P=P[order])
    for n in (8, 64):
        assert_identical(serial, r.properties(T=T[order], P=P[order], threads=n))


@pytest.mark.parametrize("model", ["", "_iapws95"])
def test_teq_in_threads_is_bit_identical(reactions, model):
    P = np.concatenate([np.linspace(1.0, 20000.0, 90), np.linspace(100.0, 300.0, 40)])
    b, c = reactions["brucite" + model], reactions["calcite" + model]
    serial = b.teq(P=P, T_range=(100, 1200))
    fluid = c.teq(P=P[:, None], xco2=[0.1, 0.5, 0.9], T_range=(400, 1000))
    for n in THREADS:
        np.testing.assert_array_equal(b.teq(P=P, T_range=(100, 1200), threads=n), serial, strict=True)
        np.testing.assert_array_equal(c.teq(P=P[:, None], xco2=[0.1, 0.5, 0.9], T_range=(400, 1000), threads=n),
                                      fluid, strict=True)


@pytest.mark.parametrize(
    "threads, error, text",
    [
        (0, ValueError, "threads must be 1 or more, not 0"),
        (-3, ValueError, "threads must be 1 or more"),
        (40000, ValueError, "threads must be at most"),
        (2**31 - 1, ValueError, "threads must be at most"),
        (2**70, ValueError, "threads must be at most"),
        (2.0, TypeError, "threads must be an int, not float"),
        (True, TypeError, "not bool"),
        ("4", TypeError, "not str"),
    ],
)
def test_thread_counts_are_bounded(reactions, threads, error, text):
    b = reactions["brucite"]
    with pytest.raises(error, match=text):
        b.properties(T=[300, 400], P=1000, threads=threads)
    with pytest.raises(error, match=text):
        b.teq(P=[1000, 2000], T_range=(100, 1200), threads=threads)


def test_more_threads_than_points_use_one_per_point(reactions):
    b = reactions["brucite"]
    assert_identical(b.properties(T=[300, 400, 500], P=1000), b.properties(T=[300, 400, 500], P=1000, threads=64))
    assert b.properties(T=[], P=1000, threads=64)["dG"].shape == (0,)
