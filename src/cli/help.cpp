/*
 * Holds the help pages as text fixed at compile time and picks one by subcommand name. helpText
 * compares the name with each known one and returns a view of the page, without copying or
 * printing it. The pages restate limits, defaults and path numbers that the parsing code and the
 * job types hold separately, so a change there needs the same change here.
 */
#include "cli/help.h"

#include "cli/commands.h"

namespace kw::cli {

namespace {

// Adjacent literals join into one string, so each line needs its own \n and a missing one would
// run two lines together. By the defaults given here, a.rxn and b.rxn in one directory get the
// separate reports a.report and b.report but the same plot name, outplt; the second run then needs
// --plot or --force. The default plot name is also described at plotBeside in runner.h, which has
// to agree with this page.
constexpr std::string_view kRun =
    "Usage: kwolan run FILE.rxn [--report NAME] [--plot NAME] [--quiet] [--force]\n"
    "                  [--database FILE]\n"
    "\n"
    "Runs the reactions of a reaction file as the dialog does after the answers 1, the\n"
    "report name and FILE.rxn: the same report, plot file, console text (without the\n"
    "three start-up questions), messages and exit status.\n"
    "\n"
    "  --report NAME  the report file (default: FILE with .report for .rxn)\n"
    "  --plot NAME    the plot file (default: outplt beside the report)\n"
    "  --quiet        no console text (the data echo and the rest)\n"
    "  --force        replace the report and plot file when they exist\n"
    "  --database F   the species database (default: magic.dat where the dialog looks)\n"
    "\n"
    "Both files are written under temporary names and renamed when the run ends well\n"
    "(a run that fails leaves neither); without --force an existing file stays. P-T pairs of path\n"
    "option 6 are read from standard input. Each reaction is checked for balance: a\n"
    "reaction that does not conserve every element and the charge gets a warning on\n"
    "standard error, and the run goes on.\n";

// Several statements here mirror code. The path numbers 1, 2, 4, 5 and 6 are the values of
// PathKind; the coefficient limits are kMinCoefficient and kMaxCoefficient in equation.cpp; the
// blanks around the plus are what splitSide looks for, so "A+B" is read as one name.
// FIRST:LAST:STEP and lists are the forms parseValues reads: 500:2000:500 stands for 500, 1000,
// 1500 and 2000. Energies in J for a dataset follow DataChoice::unit, which treats helgeson as the
// shipped database and gives calories for it.
constexpr std::string_view kTable =
    "Usage: kwolan table EQUATION PATH [--title TEXT] [--report NAME] [--plot NAME]\n"
    "                    [--csv FILE|-] [--quiet]\n"
    "\n"
    "Tables of dCp, dH, dS, dG, ln K (log K with aqueous species) and dV of the reaction\n"
    "along a path: the report and plot file that the dialog writes for the same reaction\n"
    "and path, or a CSV table.\n"
    "\n"
    "EQUATION  reactants = products, coefficients before the names (1 when none is\n"
    "          written), species by their database name (any case) or index number,\n"
    "          terms separated by ' + ' with blanks around the plus, H2O for liquid\n"
    "          water, gases by their database names (STEAM, CARBON DIOXIDE):\n"
    "          \"2 ANDALUSITE = 2 KYANITE\", \"BRUCITE = PERICLASE + H2O\", \"38 = 40\"\n"
    "\n"
    "PATH, one of:\n"
    "  --isobars P --T T     isobars (path option 1)\n"
    "  --isotherms T --P P   isotherms (2)\n"
    "  --grid --P P --T T    every pressure at every temperature (5)\n"
    "  --psat STEP           the liquid-vapour curve of water, 0 to 374 C by STEP (4)\n"
    "  --points P,T ...      the pairs given, in order (6)\n"
    "P and T: FIRST:LAST:STEP (FIRST + i STEP, LAST included), a value, or a list of\n"
    "values and series a,b,FIRST:LAST:STEP (bars, C). Pressures are not negative.\n"
    "Names: CO2 is CARBON DIOXIDE; coefficients lie within 1e-6 .. 1e6 (or are 0).\n"
    "\n"
    "  --title TEXT   the reaction's title (default: the equation; 80 columns)\n"
    "  --report NAME  the report file (default: kwolan.report)\n"
    "  --plot NAME    the plot file (default: outplt beside the report)\n"
    "  --csv FILE     a CSV table instead (- for standard output): a header with units,\n"
    "                 one line per point in full precision, the water fugacity or the\n"
    "                 fugacity coefficients, and a note where the report skips a row;\n"
    "                 with --report or --plot those files are written as well\n"
    "  --quiet        no console text (the lines of --points pairs)\n"
    "  --force        replace the report, plot file or CSV file when they exist\n"
    "  --database F   the species database (default: magic.dat where the dialog looks:\n"
    "                 ., $KWOLAN_LIB, the installed data directory)\n"
    "  --water MODEL  the water model: default (the program's equation of state, a\n"
    "                 polynomial above 10000 bars) or iapws95 (IAPWS-95 at every\n"
    "                 pressure; water's G, H, S at 25 C and 1 bar are the default's);\n"
    "                 with --dataset, the dataset's H2O (below)\n"
    "  --dataset D    the data: helgeson (the shipped database, default), hp62, hp633,\n"
    "                 hp634, hp635, hp636 (Holland-Powell) or berman, names as each\n"
    "                 spells them (kwolan species --dataset hp62 sill); the results\n"
    "                 are the CSV table (standard output unless --csv names a file),\n"
    "                 energies in J; H2O is the dataset's (IAPWS-95; Berman: the\n"
    "                 shipped water model); fluids are pure\n"
    "  --water W      with --dataset: iapws95, ps94 (the Holland-Powell ideal-gas\n"
    "                 row with Pitzer-Sterner) or seed (Berman's default)\n"
    "  --units U      cal or J: the CSV's energies (default cal for the shipped\n"
    "                 database, J for the datasets), named in its header\n"
    "  --activity L   activities of species, NAME=A,... (any case; H2O for water,\n"
    "                 relative to the pure fluid at P and T): dG = dG + RT ln Q, ln K\n"
    "                 as it is (species not named: a = 1)\n"
    "\n"
    "With liquid water above 10000 bars the high-pressure note is asked for. The\n"
    "reaction is checked for balance (a warning on standard error; the run goes on).\n"
    "Every option is checked before a file is written; the files are written under\n"
    "temporary names and renamed when complete. Exit status: 0 done, 1 a file that\n"
    "exists or cannot be opened, 2 a command line that cannot be used, 4 a failed write.\n";

// The defaults match TeqSearch: lnK starts at 0, echo is off, and pfrac and xco2 are optional, so
// leaving them out differs from giving 0. LOW:HIGH is the form parseBracket reads, and it refuses
// equal bounds, so 300:300 is an error and not a search at one temperature. Read by parseValues,
// an XCO2 series 0.1:0.9:0.2 stands for five values, 0.1, 0.3, 0.5, 0.7 and 0.9. The coefficient 0
// mentioned for the added gas is one that addTerm accepts in a written equation too.
constexpr std::string_view kTeq =
    "Usage: kwolan teq EQUATION --P P --T LOW:HIGH [--lnK X] [--xco2 X | --pfrac F]\n"
    "                  [--echo] [--title TEXT] [--report NAME] [--plot NAME]\n"
    "                  [--csv FILE|-] [--quiet]\n"
    "\n"
    "The equilibrium temperature T(EQ) of the reaction at each pressure of P, searched\n"
    "between LOW and HIGH degrees C: the dialog's report and plot file, or a CSV table.\n"
    "EQUATION as for kwolan table (kwolan table --help).\n"
    "\n"
    "  --P P          pressures above 0: FIRST:LAST:STEP, values, or both (bars)\n"
    "  --T LOW:HIGH   the temperature bounds of the search (C)\n"
    "  --lnK X        the target ln K of the solids (default 0; always ln K)\n"
    "  --pfrac F      solids + a single gas at F x P (T(EQ) kind 2)\n"
    "  --xco2 X       T-XCO2 with a CO2-H2O fluid at each XCO2 of X (kind 3); the\n"
    "                 reaction names CO2 or STEAM (the other is added with coefficient\n"
    "                 0), not liquid H2O\n"
    "  --activity L   activities of species, NAME=A,...: T(EQ) where ln K = ln Q\n"
    "                 (not with --lnK, --pfrac or --xco2)\n"
    "  --echo         the search echo on the console\n"
    "  --title, --report, --plot, --csv, --quiet, --dataset, --water, --units as for\n"
    "  kwolan table (--xco2 needs the shipped database: a dataset's fluids are pure); the CSV has\n"
    "  P_bar, (XCO2,) TEQ_C and the properties at T(EQ), and a note where no T(EQ) lies\n"
    "  between LOW and HIGH.\n"
    "\n"
    "T(EQ) is found by a bracketing root finder to 1e-6 K and written to the\n"
    "microkelvin in the CSV. A gas without --pfrac or --xco2 is warned of: ln K is\n"
    "then that of the gas in its standard state.\n";

// The index numbers listed can be used in place of names in an EQUATION, as in "38 = 40", which
// helps when a name belongs to more than one species. Exit status 1 covers both no match and no
// database, so a script cannot tell the two apart by the status alone.
constexpr std::string_view kSpecies =
    "Usage: kwolan species [TEXT] [--database FILE | --dataset D]\n"
    "\n"
    "Lists index number, name, formula and kind of every species of the database whose\n"
    "name or formula contains TEXT (any case; every species without TEXT). The first\n"
    "line names the database file: the one a run would use (./magic.dat, then\n"
    "$KWOLAN_LIB/magic.dat, then the installed one). Exit status 1 when no species\n"
    "matches or no database is found. --dataset hp62 (hp633, ..., berman) lists that\n"
    "dataset's end-members, names as it spells them.\n";

// Lists no options, but is not empty, so a caller can still tell "diagram" from an unknown name.
constexpr std::string_view kDiagram =
    "Usage: kwolan diagram ...\n"
    "\n"
    "Phase diagrams (kwolan diagram --help in a build with diagrams).\n";

}  // namespace

// Names must match exactly, in lower case and without blanks. A new subcommand needs a branch here
// besides its text; without one its name falls through to the empty result, the same as a misspelt
// one. The constants above are views of string literals, which last as long as the program, so
// callers may keep the result.
std::string_view helpText(std::string_view subcommand) {
  if (subcommand == "run") return kRun;
  if (subcommand == "table") return kTable;
  if (subcommand == "teq") return kTeq;
  if (subcommand == "species") return kSpecies;
  if (subcommand == "diagram") return kDiagram;
  // This page comes from ptHelp() and not from a constant above. Since a view is returned, the
  // characters behind it must outlive this call.
  if (subcommand == "pt") return ptHelp();
  return {};
}

}  // namespace kw::cli
