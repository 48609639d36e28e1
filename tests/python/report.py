"""Running the built program on a reaction file, reading the rows of its
report, and writing numbers in the report's fixed-column layouts."""
import decimal
import math
import re
import shutil
import subprocess

import kwolan

_F = re.compile(r"^-?\d*\.\d+$")
_E = re.compile(r"^-?\.\d+E[+-]\d\d$")


def fortran_f(x, d):
    """x in Fw.d, without the 0 before the point (0.5 -> '.5')."""
    q = decimal.Decimal(x).quantize(decimal.Decimal(1).scaleb(-d), rounding=decimal.ROUND_HALF_UP)
    s = f"{q:.{d}f}" + ("." if d == 0 else "")
    return s.replace("-0.", "-.") if s.startswith("-0.") else s[1:] if s.startswith("0.") else s


def fortran_e(x, d):
    """x in Ew.d: a mantissa of d digits after the point, no 0 before it."""
    if x == 0:
        return "." + "0" * d + "E+00"
    exact = decimal.Decimal(x)
    exponent = exact.adjusted() + 1
    mantissa = exact.scaleb(-exponent).quantize(decimal.Decimal(1).scaleb(-d), rounding=decimal.ROUND_HALF_UP)
    if abs(mantissa) >= 1:
        exponent += 1
        mantissa = exact.scaleb(-exponent).quantize(decimal.Decimal(1).scaleb(-d), rounding=decimal.ROUND_HALF_UP)
    digits = f"{abs(mantissa):.{d}f}"[1:]
    return ("-" if x < 0 else "") + digits + f"E{'+' if exponent >= 0 else '-'}{abs(exponent):02d}"


def parse_rxn(text):
    """The reactions of a reaction file: title, counts, [(coefficient, index)]."""
    lines = text.splitlines()
    reactions = []
    i = 0
    while i + 2 < len(lines) and not lines[i].startswith("STOP"):
        counts = [int(v) for v in lines[i + 1].split()[:8]]
        ntot = sum(counts[:4])
        values = lines[i + 2].split()
        pairs = [(float(values[2 * k]), int(values[2 * k + 1])) for k in range(ntot)]
        reactions.append({"title": lines[i].strip(), "counts": counts, "pairs": pairs})
        i += 3 + _records_after(counts)
    return reactions


def _records_after(counts):
    ip10, modeq = counts[5], counts[6]
    if ip10 == 2:
        return 1 + (modeq == 2) + (modeq == 3)
    return 2  # ICON and its range (ICON 4: TINC alone)


def reaction_of(parsed, db):
    """The module's reaction for a parsed one."""
    species, water = {}, None
    for coef, index in parsed["pairs"]:
        if index == 0:
            water = coef
        else:
            species[index] = coef
    return kwolan.Reaction(species, water=water, db=db, title=parsed["title"])


def run_program(binary, workdir, rxn_text, database, keyboard=""):
    """Runs the program on rxn_text with the database as ./magic.dat; returns
    the text of its report."""
    shutil.copy(database, workdir / "magic.dat")
    (workdir / "case.rxn").write_text(rxn_text)
    answers = "1\ncase.report\ncase.rxn\n" + keyboard
    subprocess.run([binary], input=answers, cwd=workdir, check=True, capture_output=True, text=True)
    return (workdir / "case.report").read_text()


def rows_by_reaction(report):
    """The table and result rows of each reaction of a report: (P, T, values,
    xco2) with the fields as written; values are the E fields of the row and
    of its continuation lines (further fugacity coefficients)."""
    sections = report.split("SPECIES PROPERTIES IN THEIR STANDARD STATE")[1:]
    return [_rows(s) for s in sections]


def _rows(section):
    rows, xco2 = [], None
    for line in section.splitlines():
        tokens = line.split()
        if tokens[:1] == ["XCO2="]:
            xco2 = tokens[1]
        elif len(tokens) >= 8 and _F.match(tokens[0]) and _F.match(tokens[1]) and all(_E.match(t) for t in tokens[2:]):
            rows.append({"P": tokens[0], "T": tokens[1], "values": tokens[2:], "xco2": xco2})
        elif len(tokens) == 1 and _E.match(tokens[0]) and rows and line.startswith(" " * 100):
            rows[-1]["values"].append(tokens[0])
    return rows


def to_float(field):
    return float(field)


def isnan(x):
    return isinstance(x, float) and math.isnan(x)
