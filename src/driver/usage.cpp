/*
 * Answers a help or version request given as the first argument and rejects anything else there.
 * Requested text goes to out with status 0, while complaints go to err with status 2, the value
 * the help text gives for command-line errors.
 */
#include "driver/usage.h"

#include <string>

#ifndef KWOLAN_VERSION
// A build may define this and the data directory beforehand; both must be string literals, because
// they are joined to neighbouring literals at compile time.
#define KWOLAN_VERSION "2.0.0"
#endif
#ifndef KWOLAN_DATADIR
#define KWOLAN_DATADIR "/usr/local/share/kwolan"
#endif
#define KWOLAN_DATADIR_TEXT KWOLAN_DATADIR

namespace kw {

// argc must be at least 2, because argv[1] is read before argc is looked at.
int commandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const std::string arg = argv[1];
  // Tested before the answers below, so that an extra argument is refused instead of ignored:
  // "--version x" has argc 3 and the message names "x". With "--foo x" this test fails and the
  // last message names "--foo" instead.
  if (argc > 2 && (arg == "--help" || arg == "-h" || arg == "--version")) {
    err << "kwolan: unexpected argument \"" << argv[2] << "\" (try kwolan --help)\n";
    return 2;
  }
  if (arg == "--help" || arg == "-h") {
    out << "Usage: kwolan\n"
           "       kwolan run | table | teq | species | diagram | pt ...   (kwolan SUBCOMMAND --help)\n"
           "       kwolan --help | --version\n"
           "\n"
           "Calculates the standard thermodynamic properties (dCp, dH, dS, dG, ln K or log K, dV)\n"
           "of reactions among minerals, aqueous species, gases and water at pressure and\n"
           "temperature, as tables along P-T paths or as equilibrium temperatures T(EQ).\n"
           "\n"
           "Without arguments the program asks its questions on the console: where the\n"
           "reaction data come from (1 a reaction file, 2 the keyboard), the name of the\n"
           "report file to create and, for a reaction file, its name (names of any length).\n"
           "It creates the report file and \"outplt\" in the working directory\n"
           "(neither may exist yet) and reads the species database magic.dat from the\n"
           "working directory, else from $KWOLAN_LIB, else from " KWOLAN_DATADIR_TEXT ".\n"
           "\n"
           "Example: printf '1\\nreport.txt\\nmy.rxn\\n' | kwolan\n"
           "\n"
           "The subcommands do the same without the dialog: run a reaction file, a table\n"
           "or T(EQ) series of a reaction written as an equation (also as CSV), list the\n"
           "species of the database, draw a phase diagram, estimate the P-T of an assemblage.\n"
           "\n"
           "Exit status: 0 after a normal end, 1 when a file cannot be opened at start-up,\n"
           "2 for an error in the input or on the command line, 3 for an internal error,\n"
           "4 when a file or the console cannot be written.\n"
           "See man kwolan for the reaction-file layout, and kwolan-plot --help for the\n"
           "plots of \"outplt\".\n";
    return 0;
  }
  if (arg == "--version") {
    out << "kwolan " KWOLAN_VERSION "\n";
    return 0;
  }
  // Even a subcommand name such as "run" would end here, so subcommands have to be handled before
  // this call.
  err << "kwolan: unknown option \"" << arg << "\" (try kwolan --help)\n";
  return 2;
}

}  // namespace kw
