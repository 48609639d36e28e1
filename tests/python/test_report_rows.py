"""The module gives the program's numbers: each value, written in the
report's layout, equals the field of the report's row at the same point.

The program runs on the reaction files of examples/ and on the reactions of
the golden runs; points given one by one (path option 6) are compared too,
since that is how the module evaluates its points."""
import math

import numpy as np
import pytest

import kwolan
from report import fortran_e, fortran_f, parse_rxn, reaction_of, rows_by_reaction, run_program

MAGIC = "data/magic.dat"
IONS = "data/magic-ions.dat"

TABLES = {
    "kyanite-example": (MAGIC, "@examples/kyanite.rxn", ""),
    "kyanite-andalusite": (MAGIC, "KYANITE = ANDALUSITE\n2 0 0 0 0 1 1 0\n-1.0 38 1.0 39\n1\n1.0 2001.0 2000.0 25.0 625.0 300.0\n", ""),
    "brucite-isobars-across-10kb": (
        MAGIC,
        "BRUCITE = PERICLASE + H2O\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n1\n1.0 1.0 1.0 25.0 425.0 100.0\n"
        "BRUCITE = PERICLASE + H2O ACROSS 10 KB\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n1\n5000 20000 5000 600 800 200\n",
        "",
    ),
    "halite-ions": (IONS, "HALITE = NA+ + CL-\n1 2 0 0 0 1 1 0\n-1.0 45 1.0 2003 1.0 2009\n1\n1000 7000 3000 25 425 200\n", ""),
    "water-dissociation-saturation": (IONS, "H2O = H+ + OH-\n0 2 0 1 0 1 1 0\n1.0 2001 1.0 2002 -1.0 0\n4\n25\n", ""),
    "quartz-sio2aq-example": (IONS, "@examples/quartz.rxn", ""),
    "wollastonite-gas-isobars": (
        MAGIC,
        "CALCITE + QUARTZ = WOLLASTONITE + CO2\n3 0 1 0 0 1 1 0\n-1.0 1 -1.0 1557 1.0 14 1.0 1305\n1\n50 2050 1000 500 900 100\n",
        "",
    ),
    "three-gases": (
        MAGIC,
        "GRAPHITE + O2 = CO2, WITH H2\n1 0 3 0 0 1 1 0\n-1.0 43 -1.0 1302 1.0 1305 0.0 1303\n1\n1000 1000 1000 400 600 200\n",
        "",
    ),
    "quartz-coesite-transitions": (MAGIC, "QUARTZ = COESITE\n2 0 0 0 0 1 1 0\n-1.0 1557 1.0 1509\n1\n1 8001 2000 500 1100 100\n", ""),
    "brucite-pairs": (
        MAGIC,
        "BRUCITE = PERICLASE + H2O, PAIRS\n2 0 0 1 1 1 1 0\n-1.0 8 1.0 7 1.0 0\n6\n",
        "1 25\n1000 600\n9999 700\n10000 700\n12000 800\n500 300\n20000 900\n-1 0\n",
    ),
    "calcite-steam-pairs": (
        MAGIC,
        "CALCITE + QUARTZ = WOLLASTONITE + CO2, PAIRS\n3 0 2 0 0 1 1 0\n-1.0 1 -1.0 1557 1.0 14 1.0 1305 0.0 1301\n6\n",
        "1000 500\n1000 560\n2000 700\n12000 800\n500 400\n-1 0\n",
    ),
    "halite-pairs": (IONS, "HALITE = NA+ + CL-, PAIRS\n1 2 0 0 0 1 1 0\n-1.0 45 1.0 2003 1.0 2009\n6\n", "1 25\n2000 300\n500 100\n-1 0\n"),
}

SEARCHES = {
    "brucite-example": (MAGIC, "@examples/brucite.rxn"),
    "brucite-teq": (MAGIC, "BRUCITE = PERICLASE + H2O, T(EQ)\n2 0 0 1 0 2 1 1\n-1.0 8 1.0 7 1.0 0\n1 5001 1000 100 1200 0\n"),
    "brucite-above-10kb": (MAGIC, "BRUCITE = PERICLASE + H2O, T(EQ)\n2 0 0 1 0 2 1 0\n-1.0 8 1.0 7 1.0 0\n8000 14000 2000 300 1400 0\n"),
    "kyanite-sillimanite-teq": (MAGIC, "KYANITE = SILLIMANITE, T(EQ)\n2 0 0 0 0 2 1 1\n-1.0 38 1.0 40\n1 8001 2000 200 1200 0\n"),
    "calcite-txco2-example": (MAGIC, "@examples/calcite.rxn"),
    "wollastonite-txco2": (
        MAGIC,
        "CALCITE + QUARTZ = WOLLASTONITE + CO2, T-XCO2\n3 0 2 0 0 2 3 1\n-1.0 1 -1.0 1557 1.0 14 1.0 1305 0.0 1301\n"
        "0.1 0.9 0.2\n1000 2000 1000 400 1000 0\n",
    ),
    "calcite-lime-co2-one-gas": (
        MAGIC,
        "CALCITE = LIME + CO2, P(CO2) = 0.5 P\n2 0 1 0 0 2 2 0\n-1.0 1 1.0 6 1.0 1305\n0.5\n100 2100 1000 500 1300 0\n",
    ),
}


def text_of(source, source_dir):
    return (source_dir / source[1:]).read_text() if source.startswith("@") else source


def program(source_dir, kwolan_binary, tmp_path, database, rxn, keyboard=""):
    report = run_program(kwolan_binary, tmp_path, rxn, source_dir / database, keyboard)
    db = kwolan.Database(str(source_dir / database))
    return db, parse_rxn(rxn), rows_by_reaction(report)


def expected_fields(reaction, p, i):
    k = p["logK"] if reaction.shows_logK else p["lnK"]
    fields = [fortran_e(p[name][i], 6) for name in ("dCp", "dH", "dS", "dG")]
    fields += [fortran_e(k[i], 6), fortran_e(p["dV"][i], 6)]
    if "fugacity_coefficients" in p:
        fields += [fortran_e(phi, 4) for phi in p["fugacity_coefficients"][i]]
    elif "water_fugacity" in p:
        fields.append(fortran_e(p["water_fugacity"][i], 6))
    return fields


def row_points(parsed, rows):
    T = np.array([float(r["T"]) for r in rows])
    if parsed["icon"] == 4:
        return T, kwolan.saturation_pressure(T)  # the pressure the path takes, not its 3 decimals
    return T, np.array([float(r["P"]) for r in rows])


@pytest.mark.parametrize("case", sorted(TABLES))
def test_table_rows_equal_the_report(case, source_dir, kwolan_binary, tmp_path):
    database, source, keyboard = TABLES[case]
    rxn = text_of(source, source_dir)
    db, parsed, reports = program(source_dir, kwolan_binary, tmp_path, database, rxn, keyboard)
    assert len(parsed) == len(reports)
    for one, rows in zip(parsed, reports):
        assert rows, "the report has no row"
        one["icon"] = int(rxn.split(one["title"], 1)[1].splitlines()[3].split()[0])
        reaction = reaction_of(one, db)
        T, P = row_points(one, rows)
        p = reaction.properties(T=T, P=P)
        for i, row in enumerate(rows):
            assert expected_fields(reaction, p, i) == row["values"], f"row {i}: P={row['P']} T={row['T']}"


def test_rows_the_report_skips_are_nan_with_a_note(source_dir, kwolan_binary, tmp_path):
    """Gas rows within 25 K of the quartz transition are left out of the
    report; the module gives NaN there and says why."""
    database, source, _ = TABLES["wollastonite-gas-isobars"]
    db, parsed, reports = program(source_dir, kwolan_binary, tmp_path, database, source)
    written = {(float(r["P"]), float(r["T"])) for r in reports[0]}
    P, T = np.meshgrid([50.0, 1050.0, 2050.0], np.arange(500.0, 901.0, 25.0), indexing="ij")
    p = reaction_of(parsed[0], db).properties(T=T, P=P)
    noted = {index for index, _ in p.notes if "transition" in _}
    for index in np.ndindex(P.shape):
        shown = (P[index], T[index]) in written
        if T[index] % 100 == 0:  # the points of the report's path
            assert shown != math.isnan(p["dG"][index]), index
        if math.isnan(p["dG"][index]):
            assert index in noted
            assert all(math.isnan(p[k][index]) for k in ("dCp", "dH", "dS", "lnK", "logK", "dV"))
    assert noted, "no point near the transition"


def xco2_series(rxn_line):
    xmin, xmax, xinc = (float(v) for v in rxn_line.split()[:3])
    out, x = [], xmin - xinc
    while True:
        x = x + xinc
        if x > xmax:
            return out
        out.append(x)


@pytest.mark.parametrize("case", sorted(SEARCHES))
def test_search_results_equal_the_report(case, source_dir, kwolan_binary, tmp_path):
    database, source = SEARCHES[case]
    rxn = text_of(source, source_dir)
    db, parsed, reports = program(source_dir, kwolan_binary, tmp_path, database, rxn)
    one, rows = parsed[0], reports[0]
    lines = rxn.split(one["title"], 1)[1].splitlines()
    modeq = one["counts"][6]
    extra = lines[3].split()[0] if modeq != 1 else None
    pmin, pmax, pinc, tmin, tmax, alnk = (float(v) for v in lines[3 + (modeq != 1)].split()[:6])
    reaction = reaction_of(one, db)
    P = np.array([float(r["P"]) for r in rows])
    kwargs = {"T_range": (tmin, tmax), "lnK": alnk}
    if modeq == 3:
        kwargs["xco2"] = np.tile(xco2_series(lines[3]), len(P) // len(xco2_series(lines[3])))
    if modeq == 2:
        kwargs["pfrac"] = float(extra)
    teq = reaction.teq(P=P, **kwargs)
    # the module's root finder lies within the program's bisection (half a
    # degree for ln K alone, one degree with the gas fugacities); without a
    # result the report's row stands at the last trial, the end of the range
    missing = [i for i, t in enumerate(teq) if math.isnan(t)]
    for i, (t, row) in enumerate(zip(teq, rows)):
        if i in missing:
            assert fortran_f(tmax, 1) == row["T"], f"row {i}"
        else:
            assert abs(t - float(row["T"])) <= 1.05, f"row {i}"
    assert [index for index, text in reaction.teq_notes if "not between" in text] == [(i,) for i in missing]
    if modeq == 1:
        found = [i for i in range(len(P)) if i not in missing]
        p = reaction.properties(T=teq[found], P=P[found])
        assert np.all(np.abs(p["lnK"] - alnk) < 1e-4)
