#!/usr/bin/env python3
"""Two phase diagrams from the shipped database, drawn with matplotlib:

1. the Al2SiO5 diagram: T(EQ) of kyanite = andalusite, kyanite = sillimanite
   and andalusite = sillimanite from 1 bar to 10 kbar, stable parts solid,
   metastable extensions dashed, the triple point where they cross;
2. the T-XCO2 diagram of calcite + quartz = wollastonite + CO2 at 1000 and
   2000 bars.

    PYTHONPATH=build/src/python/module /usr/bin/python3 examples/python/phase_diagrams.py [OUTDIR]

writes OUTDIR/python-al2sio5.{png,svg} and OUTDIR/python-txco2.{png,svg}
(OUTDIR defaults to the working directory).
"""
import pathlib
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import kwolan  # noqa: E402

P = np.concatenate(([1.0], np.arange(50.0, 10001.0, 50.0)))  # bars


def curve(a, b):
    """T(EQ) of a = b at every pressure of P."""
    return kwolan.Reaction({a: -1, b: 1}).teq(P=P, T_range=(100.0, 1200.0))


def crossing(t1, t2):
    """Where two curves T1(P), T2(P) meet: (T, P) by linear interpolation."""
    d = t1 - t2
    k = np.flatnonzero(np.sign(d[:-1]) * np.sign(d[1:]) < 0)[0]
    f = d[k] / (d[k] - d[k + 1])
    return t1[k] + f * (t1[k + 1] - t1[k]), P[k] + f * (P[k + 1] - P[k])


def al2sio5(out):
    ky_and, ky_sil, and_sil = curve("KYANITE", "ANDALUSITE"), curve("KYANITE", "SILLIMANITE"), curve(
        "ANDALUSITE", "SILLIMANITE")
    t0, p0 = crossing(ky_and, and_sil)
    print(f"Al2SiO5 triple point: {t0:.1f} C, {p0 / 1000:.2f} kbar")
    fig, ax = plt.subplots(figsize=(7, 5.5))
    # stable: kyanite = andalusite and andalusite = sillimanite below the
    # triple point, kyanite = sillimanite above it
    for t, label, stable_below in ((ky_and, "kyanite = andalusite", True),
                                   (and_sil, "andalusite = sillimanite", True),
                                   (ky_sil, "kyanite = sillimanite", False)):
        below = P <= p0
        line, = ax.plot(t[below == stable_below], P[below == stable_below] / 1000, lw=2, label=label)
        ax.plot(t[below != stable_below], P[below != stable_below] / 1000, lw=1, ls="--", color=line.get_color())
    ax.plot([t0], [p0 / 1000], "ko")
    ax.annotate(f"{t0:.0f} C, {p0 / 1000:.2f} kbar", (t0, p0 / 1000), xytext=(10, -15), textcoords="offset points")
    for text, xy in (("KYANITE", (330, 7.5)), ("ANDALUSITE", (330, 1.0)), ("SILLIMANITE", (800, 3.0))):
        ax.text(*xy, text, fontsize=11, weight="bold", color="0.3")
    ax.set(xlim=(200, 1000), ylim=(0, 10), xlabel="T (C)", ylabel="P (kbar)",
           title="Al2SiO5: T(EQ) of the three reactions (dashed: metastable)")
    ax.legend(loc="upper left")
    save(fig, out / "python-al2sio5")


def txco2(out):
    r = kwolan.Reaction({"CALCITE": -1, "QUARTZ": -1, "WOLLASTONITE": 1, 1305: 1, 1301: 0.0})
    x = np.linspace(0.02, 0.98, 49)
    fig, ax = plt.subplots(figsize=(7, 5))
    for pressure in (1000.0, 2000.0):
        t = r.teq(P=pressure, xco2=x, T_range=(400.0, 1000.0))
        ax.plot(x, t, lw=2, label=f"{pressure:.0f} bars")
    ax.text(0.55, 560, "CALCITE + QUARTZ", fontsize=11, weight="bold", color="0.3")
    ax.text(0.05, 735, "WOLLASTONITE + CO2", fontsize=11, weight="bold", color="0.3")
    ax.set(xlim=(0, 1), xlabel="XCO2 of the CO2-H2O fluid", ylabel="T(EQ) (C)",
           title="calcite + quartz = wollastonite + CO2")
    ax.legend(loc="lower right")
    save(fig, out / "python-txco2")


def save(fig, stem):
    fig.tight_layout()
    for ext in ("png", "svg"):
        fig.savefig(f"{stem}.{ext}", dpi=110, metadata={"Date": None} if ext == "svg" else None)
    plt.close(fig)


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    al2sio5(out)
    txco2(out)


if __name__ == "__main__":
    main()
