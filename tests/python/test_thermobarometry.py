"""kwolan.thermobarometry: the average P-T of an assemblage as a dict."""
import math

import pytest

import kwolan

GASP = {"gr": 0.05, "an": 0.4, "ky": 1, "q": 1}
GRAIL = {"alm": 0.6, "ru": 1, "ilm": 0.9}


def test_gasp_and_grail_cross_where_both_hold():
    r = kwolan.thermobarometry(dataset="hp62", activities={**GASP, **GRAIL})
    assert [x["equation"] for x in r["reactions"]] and len(r["reactions"]) == 2
    assert r["sigma_fit"] is None and r["dof"] == 0
    for x in r["reactions"]:
        assert abs(x["affinity"]) < 1e-3
        assert all(isinstance(v, float) for v in x["coefficients"].values())
    assert r["sd_P"] > 0 and r["sd_T"] > 0 and -1 < r["corr"] < 1
    assert r["covariance_used"] is True


def test_fixed_temperature_and_sd_ln_a():
    a = kwolan.thermobarometry(activities=GASP, T=650)
    b = kwolan.thermobarometry(activities=GASP, T=650, sd_ln_a={"gr": 0.5})
    assert a["T"] == 650 and a["sd_T"] is None and a["corr"] is None
    assert a["P"] == pytest.approx(b["P"], abs=1e-6)
    assert b["sd_P"] > a["sd_P"]


@pytest.mark.parametrize("kwargs, message", [
    (dict(activities={"gr": 0.05, "kyx": 1, "q": 1}), 'end-member "kyx" is not in dataset hp62'),
    (dict(activities={"gr": 1.5, "an": 0.4, "ky": 1, "q": 1}), "outside (0, 1]"),
    (dict(activities=GASP), "the fit is singular"),
    (dict(activities=GASP, P=6000, T=650), "cannot both be fixed"),
])
def test_bad_input_is_a_value_error(kwargs, message):
    with pytest.raises(ValueError) as e:
        kwolan.thermobarometry(**kwargs)
    assert message in str(e.value)


def test_reaction_at_activities_matches_the_estimate():
    r = kwolan.Reaction("gr + 2 ky + q = 3 an", dataset="hp62")
    act = {"gr": 0.01, "an": 0.4}
    t = float(r.teq(P=6000, T_range=(300, 1200), activities=act))
    assert t == pytest.approx(kwolan.thermobarometry(activities={**act, "ky": 1, "q": 1}, P=6000)["T"], abs=1e-4)
    at, std = r.properties(T=600, P=6000, activities=act), r.properties(T=600, P=6000)
    lnQ = 3 * math.log(0.4) - math.log(0.01)
    assert float(at["dG"] - std["dG"]) == pytest.approx(8.31446261815324 * 873.15 * lnQ, rel=1e-7)
    assert float(at["lnK"]) == float(std["lnK"])
    with pytest.raises(ValueError, match="sill, which is not in the reaction"):
        r.teq(P=6000, T_range=(300, 1200), activities={"sill": 0.5})
    with pytest.raises(ValueError, match="lnK and activities"):
        r.teq(P=6000, T_range=(300, 1200), lnK=1.0, activities=act)


def test_diagram_at_the_activities_crosses_at_the_estimate():
    if not kwolan.has_diagrams:
        pytest.skip("this build has no phase diagrams")
    act = {"gr": 0.01, "an": 0.4, "alm": 0.42, "ilm": 0.9}
    d = kwolan.diagram("gr,an,ky,q,alm,ru,ilm", P=(1000, 16000), T=(300, 900), db=kwolan.Database("hp62"),
                       activities=act)
    r = kwolan.thermobarometry(activities={**act, "ky": 1, "q": 1, "ru": 1})
    (point,) = d["invariants"]
    assert point["P"] == pytest.approx(r["P"], abs=1e-3) and point["T"] == pytest.approx(r["T"], abs=1e-4)
