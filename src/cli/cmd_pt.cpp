// kwolan pt: the average pressure and temperature of an assemblage, from the
// activities of its end-members on a dataset.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "cli/commands.h"
#include "cli/database.h"
#include "cli/subprocess.h"
#include "thermobarometry/curves.h"
#include "thermobarometry/thermobarometry.h"

namespace kw::cli {

namespace tb = kw::thermobarometry;

namespace {

// Option values stay as text here and an empty optional means that the option was not given;
// requestOf does the parsing. Only the dataset has a default, which ptHelp repeats and which must
// be changed in both places.
struct PtArgs {
  std::string dataset = "hp62";
  std::optional<std::string> activity, sd, P, T, fit, csv, figure;
  bool force = false, quiet = false;
};

PtArgs parseArgs(Arguments& args) {
  PtArgs a;
  // setOnce works on an optional, while a.dataset already holds its default, so the option is
  // gathered here and copied over after the loop only if it was given.
  std::optional<std::string> dataset;
  while (!args.done()) {
    const std::string arg = args.take();
    if (Arguments::is(arg, "--dataset")) setOnce(dataset, args.value(arg, "--dataset"), "--dataset");
    else if (Arguments::is(arg, "--activity")) setOnce(a.activity, args.value(arg, "--activity"), "--activity");
    else if (Arguments::is(arg, "--sd-ln-a")) setOnce(a.sd, args.value(arg, "--sd-ln-a"), "--sd-ln-a");
    else if (Arguments::is(arg, "--P")) setOnce(a.P, args.value(arg, "--P"), "--P");
    else if (Arguments::is(arg, "--T")) setOnce(a.T, args.value(arg, "--T"), "--T");
    else if (Arguments::is(arg, "--fit-activity")) setOnce(a.fit, args.value(arg, "--fit-activity"), "--fit-activity");
    else if (Arguments::is(arg, "--csv")) setOnce(a.csv, args.value(arg, "--csv"), "--csv");
    else if (arg == "-o" || Arguments::is(arg, "--output")) {
      // The short form takes the whole next argument as its value, so the end of the list has to
      // be tested here; --output gets its value through args.value like the other long options.
      if (arg == "-o" && args.done()) throw UsageError("option -o needs a value");
      setOnce(a.figure, arg == "-o" ? args.take() : args.value(arg, "--output"), "-o");
    } else if (arg == "--force") a.force = true;
    else if (arg == "--quiet") a.quiet = true;
    else throw UsageError(arg.starts_with("-") ? "unknown option \"" + arg + "\"" : "unexpected argument \"" + arg + "\"");
  }
  if (dataset) a.dataset = *dataset;
  // Checked after the loop, because the options may come in any order.
  if (!a.activity) throw UsageError("option --activity NAME=A,... (the end-members of the assemblage) is needed");
  if (a.P && a.T) throw UsageError("--P and --T: fix one of them, not both");
  return a;
}

tb::Request requestOf(const PtArgs& a) {
  tb::Request r;
  // The parsers report bad lists with the library's own InputError. It is rethrown as UsageError
  // so that main prints it with the hint to --help and returns 2.
  try {
    r.activities = tb::parseActivities(*a.activity, "--activity");
    if (a.sd) r.sd = tb::parseSdLnActivity(*a.sd, "--sd-ln-a");
  } catch (const tb::InputError& e) {
    throw UsageError(e.what());
  }
  if (a.P) r.P = parseNumber(*a.P, "--P");
  // The temperature is taken in degrees C, whereas the estimate comes back in kelvin and is
  // converted wherever it is written.
  if (a.T) r.TC = parseNumber(*a.T, "--T");
  // Here the fitted activity is still a name; in the options of the outcome it is an index into
  // the assemblage's end-members.
  r.fittedActivity = a.fit;
  return r;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // No "-0.0" for a value that rounds to zero.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Shortest round-trip form, 0 for -0.
std::string number(double v) { return shortest(v == 0 ? 0.0 : v); }

// Pads to the left by default, which aligns numbers on the right: "ab" at width 5 becomes three
// blanks and "ab". Text as long as the width or longer is returned whole, never cut, so a column
// must be wider than its longest entry to leave a gap.
std::string padded(const std::string& s, std::size_t width, bool right = true) {
  if (s.size() >= width) return s;
  return right ? std::string(width - s.size(), ' ') + s : s + std::string(width - s.size(), ' ');
}

// Writes only what was fitted: a fixed P or T is marked as such in place of its standard
// deviation, and the correlation appears only when both were free.
void writeEstimate(std::ostream& out, const tb::Estimate& e, const tb::FitOptions& o, const tb::Assemblage& a) {
  out << "P = " << fixed(e.P, 1) << " bar";
  if (o.P) out << " (fixed)\n";
  else out << "   sd(P) = " << fixed(e.sdP, 1) << " bar\n";
  // Only the temperature itself is shifted to degrees C. Its standard deviation is a difference,
  // the same number in both scales, and stays in K.
  out << "T = " << fixed(e.T - 273.15, 2) << " C";
  if (o.T) out << " (fixed)\n";
  else out << "   sd(T) = " << fixed(e.sdT, 2) << " K\n";
  if (!o.P && !o.T) out << "corr(P, T) = " << fixed(e.corr, 4) << "\n";
  if (o.fittedActivity)
    out << "a(" << a.endMembers[*o.fittedActivity] << ") = " << fixed(std::exp(e.lnA), 4) << "   sd(ln a) = "
        << fixed(e.sdLnA, 4) << " (fitted)\n";
  // With as many reactions as unknowns nothing is left over to test the fit with, so a line saying
  // so replaces sigma-fit, its limit and the verdict.
  if (e.dof == 0) {
    out << "sigma-fit: none (as many reactions as unknowns: no degree of freedom)\n";
  } else {
    out << "sigma-fit = " << fixed(e.sigmaFit, 3) << "   (95 % limit " << fixed(e.sigmaFitLimit, 3) << " for " << e.dof
        << " degree" << (e.dof == 1 ? "" : "s") << " of freedom: " << (e.passes ? "passes" : "FAILS")
        << "; chi-square " << fixed(e.chiSquare, 3) << ")\n";
  }
}

// Writes the assemblage, the independent reactions, the estimate, the share of each reaction in
// the misfit and last the fits with one end-member left out. The reaction numbers of the second
// table refer to the list above it.
void writeReport(std::ostream& out, const std::string& dataset, const tb::Outcome& r) {
  const auto& a = r.assemblage;
  const auto& e = r.estimate;
  out << "Average P-T on " << dataset << ": ";
  if (e.covarianceUsed) out << "weights from the dataset's enthalpy covariance and sd(ln a)\n\n";
  else out << "the dataset publishes no enthalpy covariance: weights from sd(ln a) alone\n\n";
  std::size_t width = 10;  // the end-member column: the longest name and two blanks
  for (const auto& name : a.endMembers) width = std::max(width, name.size() + 2);
  out << padded("end-member", width, false) << "    activity      ln a  sd(ln a)\n";
  for (std::size_t k = 0; k < a.endMembers.size(); ++k) {
    // The optional is tested before it is dereferenced. The end-member whose activity was fitted
    // shows "fitted" and blanks here, as its value belongs to the estimate and is written there.
    const bool fitted = r.options.fittedActivity && *r.options.fittedActivity == k;
    out << padded(a.endMembers[k], width, false) << padded(fitted ? "fitted" : fixed(std::exp(a.lnActivity[k]), 4), 12)
        << padded(fitted ? "" : fixed(a.lnActivity[k], 4), 10) << padded(fitted ? "" : fixed(a.sdLnActivity[k], 4), 10)
        << "\n";
  }
  out << "\nindependent reactions (" << e.reactions.size() << ")\n";
  for (std::size_t i = 0; i < e.reactions.size(); ++i)
    out << padded(std::to_string(i + 1), 3) << "  " << e.reactions[i].text << "\n";
  out << "\n";
  writeEstimate(out, e, r.options, a);
  out << "\nreaction   affinity/J      sd/J        e*   contribution\n";
  for (std::size_t i = 0; i < e.reactions.size(); ++i) {
    const auto& rf = e.reactions[i];
    // The column e* is the affinity in units of its standard deviation, so 500 J with an sd of 250
    // J gives 2.000. A reaction whose sd is 0 gets a blank instead of a division by zero.
    out << padded(std::to_string(i + 1), 8) << padded(fixed(rf.affinity, 1), 13) << padded(fixed(rf.sd, 1), 10)
        << padded(rf.sd > 0 ? fixed(rf.affinity / rf.sd, 3) : "", 10) << padded(fixed(rf.contribution, 4), 15) << "\n";
  }
  // The heading "without one end-member" is 22 characters long, so the column is never narrower
  // than that, even when the names are short. The template argument is needed because 22 is an int
  // and width a std::size_t.
  const std::size_t without = std::max<std::size_t>(22, width);
  out << "\n" << padded("without one end-member", without, false) << "        P/bar     sd(P)      T/C    sd(T)  sigma-fit  dof\n";
  for (const auto& row : r.diagnostic.rows) {
    out << padded(row.endMember, without, false);
    // A row that could not be fitted carries its reason in place of numbers, so its estimate is
    // not read.
    if (!row.determined) {
      out << "  not determined: " << row.why << "\n";
      continue;
    }
    const auto& x = row.estimate;
    out << padded(fixed(x.P, 1), 11) << padded(r.options.P ? "fixed" : fixed(x.sdP, 1), 10)
        << padded(fixed(x.T - 273.15, 2), 9) << padded(r.options.T ? "fixed" : fixed(x.sdT, 2), 9)
        << padded(x.dof ? fixed(x.sigmaFit, 3) : "-", 11) << padded(std::to_string(x.dof), 5) << "\n";
  }
  const auto& suspects = r.diagnostic.suspects;
  if (!suspects.empty()) {
    out << "without ";
    // Joins the names with commas and a final "or": one gives "a", two give "a or b", three give
    // "a, b or c".
    for (std::size_t i = 0; i < suspects.size(); ++i)
      out << (i == 0 ? "" : i + 1 == suspects.size() ? " or " : ", ") << a.endMembers[suspects[i]];
    out << " sigma-fit falls most";
    if (r.estimate.passes) out << " (the fit passes: no end-member need be left out)\n";
    else out << ": " << (suspects.size() == 1 ? "it" : "one of them") << " may be out of equilibrium with the rest\n";
  }
}

// One table: a row for the estimate, one per end-member, reaction and
// end-member left out (the column "row" says which).
void writeCsv(std::ostream& out, const std::string& dataset, const tb::Outcome& r) {
  // Every kind of row shares the one heading, so the runs of commas must keep each value under its
  // column. A row for an estimate has three leading fields, ten from estimateColumns and seven
  // more, which makes the twenty of the heading. A new column means changing the commas in each
  // kind of row.
  const auto& a = r.assemblage;
  const auto& e = r.estimate;
  out << "row,name,dataset,P_bar,sd_P_bar,T_C,sd_T_K,corr_PT,sigma_fit,sigma_fit_limit_95,dof,chi_square,passes,"
         "activity,ln_a,sd_ln_a,affinity_J,sd_affinity_J,contribution,note\n";
  // Writes the columns from P_bar to passes and ends with a comma, so the caller goes on directly
  // with the activity. Values without meaning are left empty: the sd of a fixed P or T, the
  // correlation when either is fixed, and sigma-fit, its limit and the verdict when there are no
  // degrees of freedom.
  const auto estimateColumns = [&](const tb::Estimate& x) {
    out << number(x.P) << ',' << (r.options.P ? "" : number(x.sdP)) << ',' << number(x.T - 273.15) << ','
        << (r.options.T ? "" : number(x.sdT)) << ',' << (r.options.P || r.options.T ? "" : number(x.corr)) << ','
        << (x.dof ? number(x.sigmaFit) : "") << ',' << (x.dof ? number(x.sigmaFitLimit) : "") << ',' << x.dof
        << ',' << number(x.chiSquare) << ',' << (x.dof ? (x.passes ? "yes" : "no") : "") << ',';
  };
  out << "estimate,," << dataset << ',';
  estimateColumns(e);
  if (r.options.fittedActivity)
    out << number(std::exp(e.lnA)) << ',' << number(e.lnA) << ',' << number(e.sdLnA) << ",,,,fitted activity of "
        << a.endMembers[*r.options.fittedActivity] << '\n';
  else
    out << ",,,,,," << (e.covarianceUsed ? "" : "no enthalpy covariance: weights from sd(ln a) alone") << '\n';
  for (std::size_t k = 0; k < a.endMembers.size(); ++k) {
    const bool fitted = r.options.fittedActivity && *r.options.fittedActivity == k;
    out << "end-member," << a.endMembers[k] << ',' << dataset << ",,,,,,,,,,,";
    if (fitted) out << number(std::exp(e.lnA)) << ',' << number(e.lnA) << ',' << number(e.sdLnA) << ",,,,fitted\n";
    else out << number(std::exp(a.lnActivity[k])) << ',' << number(a.lnActivity[k]) << ',' << number(a.sdLnActivity[k]) << ",,,,\n";
  }
  for (std::size_t i = 0; i < e.reactions.size(); ++i) {
    const auto& rf = e.reactions[i];
    // The note column, the last one, holds the text of the reaction; its name column holds the
    // number that the report uses as well.
    out << "reaction," << (i + 1) << ',' << dataset << ",,,,,,,,,,,,,," << number(rf.affinity) << ','
        << number(rf.sd) << ',' << number(rf.contribution) << ',' << rf.text << '\n';
  }
  for (const auto& row : r.diagnostic.rows) {
    out << "without," << row.endMember << ',' << dataset << ',';
    // The comma operator keeps both writes in the one statement of the if, so that the else below
    // still belongs to it.
    if (row.determined) estimateColumns(row.estimate), out << ",,,,,,\n";
    else out << ",,,,,,,,,,,,,,,,not determined: " << row.why << '\n';
  }
}

// Lays the figure out as plain text, a keyword line before each block and one point per line, P
// before T. A curve may consist of several pieces, each under its own "piece" line, so that
// separate stretches are not run together.
std::string figureDataText(const std::string& title, const tb::FigureData& f) {
  std::ostringstream s;
  // Seventeen significant digits are enough for a double to be read back unchanged.
  s.precision(17);
  s << "title " << title << "\nwindow " << f.Pmin << ' ' << f.Pmax << ' ' << f.Tmin << ' ' << f.Tmax << "\nestimate "
    << f.estimate.P << ' ' << f.estimate.T << '\n';
  for (const auto& c : f.curves) {
    s << "curve " << c.label << '\n';
    for (const auto& piece : c.pieces) {
      s << "piece\n";
      for (const auto& p : piece) s << p.P << ' ' << p.T << '\n';
    }
  }
  s << "ellipse1\n";
  for (const auto& p : f.ellipse1) s << p.P << ' ' << p.T << '\n';
  s << "ellipse2\n";
  for (const auto& p : f.ellipse2) s << p.P << ' ' << p.T << '\n';
  return s.str();
}

// Passes the figure to a separate program through a data file. The program is looked up first, so
// nothing is written when it is absent. Returns 2 without the program, 4 when the data cannot be
// written, 3 when the program cannot be run, and otherwise the program's own status.
int drawFigure(const PtArgs& a, const tb::EndMemberSource& source, const tb::Outcome& r, Context& ctx) {
  const auto tool = findCompanion("kwolan-pt-figure");
  if (!tool) {
    ctx.err << "kwolan pt: this installation draws no figures (no kwolan-pt-figure beside kwolan or on the PATH: "
               "PLplot was missing when it was built)\n";
    return 2;
  }
  // The data file lies beside the figure: "fig.png" uses "fig.png.kwolan-pt-data".
  const std::string dataName = *a.figure + ".kwolan-pt-data";
  {
    // The inner block ends the life of the stream before the program is started, so the file is
    // complete by the time it is read.
    auto f = ctx.fs.createNew(dataName);
    if (!f) throw CannotOpen("cannot create \"" + dataName + "\": " + ctx.fs.lastFailure().reason);
    std::string title = "average P-T on " + a.dataset + ":";
    for (std::size_t k = 0; k < r.assemblage.endMembers.size(); ++k)
      title += (k ? ", " : " ") + r.assemblage.endMembers[k];
    *f << figureDataText(title, tb::figureData(source, r.assemblage, r.estimate, r.options));
    f->flush();
    // Closing can bring up a write error that the flush did not, so a stream that offers close is
    // closed here and its result checked; for other streams the stream state alone decides.
    auto* closable = dynamic_cast<ClosableOutput*>(f.get());
    if (!*f || (closable && !closable->close())) {
      std::remove(dataName.c_str());
      ctx.err << "kwolan pt: \"" << dataName << "\" could not be written\n";
      return 4;
    }
  }
  std::vector<std::string> args{dataName, *a.figure};
  if (a.force) args.push_back("--force");
  const auto status = runProgram(*tool, args, ctx.out, ctx.err);
  // Removed before the status is looked at, so the data file goes away whether or not the program
  // ran.
  std::remove(dataName.c_str());
  if (!status) {
    ctx.err << "kwolan pt: cannot run " << *tool << "\n";
    return 3;
  }
  return *status;
}

}  // namespace

// Parses the options, fits, then writes the report, the CSV table and the figure in that order. A
// failed CSV write returns before the figure is drawn. Errors of the fit are reported here with
// status 2, while UsageError and CannotOpen go up to main.
int ptCommand(Arguments& args, Context& ctx) {
  const PtArgs a = parseArgs(args);
  const tb::Request request = requestOf(a);
  // Tested before the fit, so that an existing figure is reported before any work is done or
  // output written.
  if (a.figure && !a.force && std::filesystem::exists(*a.figure))
    throw CannotOpen("the figure \"" + *a.figure + "\" exists already (--force replaces it)");
  // Declared outside the try block with the outcome, because drawFigure needs both of them again
  // after the fit.
  std::unique_ptr<tb::EndMemberSource> source;
  tb::Outcome r;
  try {
    std::vector<std::string> directories;
    for (const std::string& d : ctx.options.libraryDirs) directories.push_back(d + "/datasets");
    source = tb::openDataset(a.dataset, directories);
    r = tb::estimate(*source, request);
  } catch (const tb::InputError& e) {
    ctx.err << "kwolan pt: " << e.what() << "\n";
    return 2;
  }
  // With "--csv -" the table goes to standard output, so the report and the closing figure line
  // are left out to keep them from mixing with it.
  const bool csvToOut = a.csv && *a.csv == "-";
  if (!a.quiet && !csvToOut) writeReport(ctx.out, a.dataset, r);
  if (a.csv) {
    if (csvToOut) {
      writeCsv(ctx.out, a.dataset, r);
    } else {
      auto f = ctx.fs.createNew(*a.csv);
      if (!f) throw CannotOpen("cannot create the CSV file \"" + *a.csv + "\": " + ctx.fs.lastFailure().reason);
      writeCsv(*f, a.dataset, r);
      f->flush();
      auto* closable = dynamic_cast<ClosableOutput*>(f.get());
      if (!*f || (closable && !closable->close())) {
        ctx.err << "kwolan pt: the CSV file \"" << *a.csv << "\" could not be written\n";
        return 4;
      }
    }
  }
  if (!a.figure) return 0;
  const int status = drawFigure(a, *source, r, ctx);
  // The figure is announced only when drawing returned 0; its status is the exit status in any
  // case.
  if (status == 0 && !a.quiet && !csvToOut) ctx.out << "\nfigure: " << *a.figure << "\n";
  return status;
}

}  // namespace kw::cli

namespace kw::cli {

// The adjacent literals join into one string with static storage, so the returned view stays valid
// for the whole run.
std::string_view ptHelp() {
  return "Usage: kwolan pt --activity NAME=A,... [--dataset NAME] [--sd-ln-a X|NAME=X,...]\n"
         "                 [--P P | --T T] [--fit-activity NAME] [--csv FILE|-] [-o FIG] [--force]\n"
         "                 [--quiet]\n"
         "\n"
         "The average pressure and temperature of an assemblage: the end-members named in\n"
         "--activity, each with its activity in its phase, on a dataset. Every reaction among\n"
         "them is spanned by an independent set (exact elimination on their formulas); P and\n"
         "T minimise the weighted sum of the squared affinities (dG + RT ln Q) of that set,\n"
         "the weights from the covariance of the affinities: the dataset's covariance of the\n"
         "enthalpies of formation and the uncertainties of ln a. The linearisation is iterated\n"
         "to convergence.\n"
         "\n"
         "  --activity LIST   the assemblage, e.g. gr=0.05,an=0.4,ky=1,q=1 (each in (0, 1];\n"
         "                    H2O relative to the pure fluid at P and T)\n"
         "  --dataset NAME    hp62 (default), hp633, ... (a dataset without an enthalpy\n"
         "                    covariance is fitted with the activities' uncertainties alone)\n"
         "  --sd-ln-a X       sd(ln a) of every end-member that is not pure, or by name\n"
         "                    (alm=0.1,gr=0.3); default 0 for a = 1, else 0.05 + 0.1 |ln a|\n"
         "  --P P, --T T      fix the pressure (bar) or the temperature (C) and fit the other\n"
         "  --fit-activity N  fit the activity of end-member N as well (e.g. H2O)\n"
         "  --csv FILE        the estimate, the end-members, each reaction's affinity and its\n"
         "                    part of chi-square, and the fits without each end-member, as\n"
         "                    one CSV table (- for standard output)\n"
         "  -o FIG            a figure (.png, .pdf, .svg): the reactions' curves and the\n"
         "                    estimate with its 1-sigma and 2-sigma ellipses\n"
         "  --force           replace an existing figure\n"
         "  --quiet           no report on standard output\n"
         "\n"
         "The report gives P and T with their standard deviations and correlation,\n"
         "sigma-fit with its 95 % chi-square limit, each reaction's affinity, its sd and\n"
         "its part of chi-square, and the fit without each end-member in turn (the one\n"
         "whose removal lowers sigma-fit most may be out of equilibrium). Exit status 2 for\n"
         "input that cannot be fitted (one line naming it).\n";
}

}  // namespace kw::cli
