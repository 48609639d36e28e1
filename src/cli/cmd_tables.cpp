// kwolan table and kwolan teq: a reaction written as an equation, built from
// the catalog and run as a job.
#include <algorithm>
#include <cmath>

#include "cli/balance.h"
#include "cli/commands.h"
#include "cli/tables_run.h"
#include "database/build.h"
#include "database/names.h"
#include "database/kinds.h"
#include "thermobarometry/activities.h"

namespace kw::cli {

namespace {

// The capacities of a reaction.
constexpr int kMaxMinerals = 10, kMaxAqueous = 10, kMaxGases = 5, kMaxParticipants = 20;
// The usage messages further down spell these limits out as 100000 and 10000, so a new value here
// needs new wording there too.
constexpr std::size_t kMaxPoints = 100000, kMaxSearches = 10000;
constexpr int kSteam = db::kSteamIndex, kCarbonDioxide = db::kCarbonDioxideIndex;

// The options that table and teq share.
struct Common {
  std::optional<std::string> equation, title, units, activity;
  DataChoice data;
  OutputArgs out;

  // --water: the water model of the reaction.
  // (a dataset's H2O is its own end-member: --water chooses it there)
  WaterModelKind waterModel() const {
    // With a dataset the result is Default even for --water iapws95: there checkDataChoice checks
    // the value and findData applies it when the dataset is loaded.
    const auto& water = data.water;
    if (data.isDataset() || !water || *water == "default") return WaterModelKind::Default;
    if (*water == "iapws95") return WaterModelKind::Iapws95;
    throw UsageError("--water takes \"default\" or \"iapws95\", not \"" + db::escaped(*water) + "\"");
  }

  // Takes `arg` (and its value) when it is one of these; UsageError for an
  // unknown option or a second equation.
  void take(const std::string& arg, Arguments& args) {
    auto value = [&](const char* name, std::optional<std::string>& slot) {
      if (!Arguments::is(arg, name)) return false;
      setOnce(slot, args.value(arg, name), name);
      return true;
    };
    // The chain stops at the first name that matches, so one argument fills one slot and its value
    // is taken once.
    if (value("--title", title) || value("--report", out.report) || value("--plot", out.plot) ||
        value("--csv", out.csv) || value("--database", data.database) || value("--dataset", data.dataset) ||
        value("--water", data.water) || value("--units", units) || value("--activity", activity))
      return;
    if (arg == "--quiet" || arg == "-q") return void(out.quiet = true);
    if (arg == "--force") return void(out.force = true);
    // A lone "-" passes this test because of the length check and goes on to be taken as the
    // equation.
    if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option \"" + db::escaped(arg) + "\"");
    // An equation without quotes ends here: KYANITE = SILLIMANITE reaches the program as three
    // arguments, the first becomes the equation and "=" is refused as a second one.
    if (equation)
      throw UsageError("a second equation \"" + db::escaped(arg) + "\" after \"" + db::escaped(*equation) +
                       "\" (write the equation as one argument, in quotes)");
    equation = arg;
  }
};

// The data, and what they change in the outputs: a dataset's results are the
// CSV table (standard output when no file is named; the report and plot
// file are laid out for the shipped database), its energies in joules
// unless --units says otherwise.
void applyData(Common& c) {
  // The data choice is checked first, so an unknown dataset name is reported before any complaint
  // about units or outputs.
  checkDataChoice(c.data);
  if (c.units && *c.units != "cal" && *c.units != "J")
    throw UsageError("--units: cal or J, not \"" + db::escaped(*c.units) + "\"");
  c.out.units = c.units ? (*c.units == "J" ? EnergyUnit::Joule : EnergyUnit::Calorie) : c.data.unit();
  if (!c.data.isDataset()) return;
  if (c.out.report || c.out.plot)
    throw UsageError(std::string(c.out.report ? "--report" : "--plot") +
                     ": the report and plot file are laid out for the shipped database; with --dataset " +
                     *c.data.dataset + " the results are the CSV table (--csv FILE, or standard output)");
  // Both commands call this before checkOutputs, which therefore sees the CSV destination filled
  // in here.
  if (!c.out.csv) c.out.csv = "-";
}

// The title of a reaction: at most 80 columns. UsageError for a title the
// dialog would take as its end ("STOP" and blanks to column 8).
std::string checkedTitle(std::string title) {
  // The cut comes first and is silent. The title defaults to the equation, so a long equation
  // loses its tail in the title rather than being refused, and a line break beyond column 80 does
  // no harm.
  if (title.size() > 80) title.resize(80);
  if (title.find_first_of("\r\n") != std::string::npos)
    throw UsageError("the title \"" + db::escaped(title) + "\" must be one line (--title gives another)");
  std::string head = title.substr(0, std::min<std::size_t>(8, title.size()));
  // Padding to 8 columns lets one comparison cover short titles: "STOP" becomes "STOP" and four
  // blanks and is refused, while "STOPPER" and "STOP IT" pass. The comparison is case-sensitive.
  head.resize(8, ' ');
  if (head == "STOP    ") throw UsageError("a title \"STOP\" would end the run before the reaction");
  return title;
}

// True when the first 8 columns are DEBUG and blanks, which makes the commands turn on the trace
// output. "DEBUG" alone matches; "DEBUG run" does not, as its "r" falls in column 7.
bool debugTitle(const std::string& title) {
  std::string head = title.substr(0, std::min<std::size_t>(8, title.size()));
  head.resize(8, ' ');
  return head == "DEBUG   ";
}

// The last test counts the whole participant list, water included, so 10 minerals and 10 aqueous
// species leave no room for a gas or for H2O. teqCommand calls this after searchKind, which may
// add a gas.
void checkCounts(const Equation& eq) {
  if (eq.minerals > kMaxMinerals) throw UsageError("a reaction has at most 10 minerals");
  if (eq.aqueous > kMaxAqueous) throw UsageError("a reaction has at most 10 aqueous species");
  if (eq.gases > kMaxGases) throw UsageError("a reaction has at most 5 gases");
  if (eq.participants.size() > static_cast<std::size_t>(kMaxParticipants))
    throw UsageError("a reaction has at most 20 participants");
}

// Water is tested first because its participant is not looked up through the species pointer. The
// coefficient plays no part, so a gas with coefficient 0 counts as present.
bool hasGas(const Equation& eq, int index) {
  return std::any_of(eq.participants.begin(), eq.participants.end(),
                     [&](const Participant& p) { return !p.water() && p.species->index == index; });
}

// The reaction of the equation, from the catalog.
Reaction reactionOf(const Equation& eq, const std::string& title, double maxP, bool teq, SearchKind kind,
                    const db::Catalog& catalog) {
  ReactionRequest q;
  q.title = title;
  for (const auto& p : eq.participants) {
    // Water travels in its own two fields of the request; the other participants go by catalog
    // index, in the order of the equation.
    if (p.water()) {
      q.water = true;
      q.waterCoef = p.coefficient;
    } else {
      q.species.push_back({p.species->index, p.coefficient});
    }
  }
  // maxP is the highest pressure of the whole run, so a single point above kHighPressure sets this
  // for the reaction as a whole.
  q.highPressureWater = eq.water && maxP > kHighPressure;
  q.teq = teq;
  q.kind = kind;
  try {
    return buildReaction(catalog, q);
  } catch (const InputError& e) {
    // A reaction the builder refuses is the user's equation at fault, so it leaves as a UsageError
    // with the same text.
    throw UsageError(e.what());
  }
}

// The reaction with the water model; IAPWS-95 is one model at every
// pressure, with no high-pressure note.
void withWaterModel(Reaction& r, WaterModelKind water) {
  // Call this on the finished reaction: it overrides fields of the built record, and a later
  // reactionOf would start from a fresh one.
  r.waterModel = water;
  if (water == WaterModelKind::Iapws95) r.rxn.IP10 = 0;
}

// Pairs each participant's name with its upper temperature in K, for the notes in the outputs. A
// species needs both a stored limit and an index for which trailingLineIsLimit holds; water is
// passed over.
Limits limitsOf(const Equation& eq) {
  Limits limits;
  for (const auto& p : eq.participants)
    if (!p.water() && p.species->upperLimitK && db::trailingLineIsLimit(p.species->index))
      limits.emplace_back(p.species->name, *p.species->upperLimitK);
  return limits;
}

// Turns a missing option into a usage error, so callers can hand over the optional as it was
// parsed.
std::vector<double> valuesOf(const std::optional<std::string>& text, const char* option, std::size_t max) {
  if (!text) throw UsageError(std::string("option ") + option + " is needed");
  return parseValues(*text, option, max);
}

// The text in `path` ends the message, so callers may append a reason in brackets to the option
// name.
void refuse(bool given, const char* option, const char* path) {
  if (given) throw UsageError(std::string(option) + " does not go with " + path);
}

// The test is written as a negation so that NaN, which fails every comparison, is refused as well.
void checkTemperatures(const std::vector<double>& T, const char* option) {
  for (double t : T)
    if (!(t > -273.15)) throw UsageError(std::string(option) + ": " + shortest(t) + " is not above -273.15 C");
}

// Tables pass positive = false and may start at pressure 0; searches pass true, which refuses 0
// too.
void checkPressures(const std::vector<double>& P, const char* option, bool positive) {
  for (double p : P)
    if (p < 0 || (positive && p == 0))
      throw UsageError(std::string(option) + ": the pressure " + shortest(p) + (positive ? " is not above 0" : " is negative"));
}

// An empty list gives 0, since max_element would return the end iterator and that must not be
// dereferenced.
double highest(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// The path options of kwolan table as given.
struct PathArgs {
  std::optional<std::string> isobars, isotherms, P, T, psat;
  bool grid = false, pointsGiven = false;
  std::vector<std::pair<double, double>> points;

  // Returns false for an argument that is not a path option, which tells tableCommand to offer it
  // to Common::take. The comma expressions store the value and then return true.
  bool take(const std::string& arg, Arguments& args) {
    for (auto [name, slot] : {std::pair{"--isobars", &isobars}, {"--isotherms", &isotherms}, {"--P", &P},
                              {"--T", &T}, {"--psat", &psat}})
      if (Arguments::is(arg, name)) return setOnce(*slot, args.value(arg, name), name), true;
    if (arg == "--grid") return grid = true, true;
    if (arg != "--points") return false;
    // Kept apart from the list so that --points without pairs gets its own message from
    // pointsPlan, not the one about a missing path. The loop reads pairs up to the next argument
    // that starts with "--", so a pair with a negative number is still read as a pair, and the
    // equation cannot directly follow the pairs.
    pointsGiven = true;
    while (!args.done() && !args.peek().starts_with("--")) points.push_back(parsePair(args.take(), "--points"));
    return true;
  }
};

// A table path: its option and points, and the highest P and T it reaches.
struct TablePlan {
  PathOption option = PathOption::Isobars;
  // Which lists are filled depends on the option: `pairs` for Points, T alone for Saturation, both
  // P and T for the others. maxP and maxT are set for each path, because checkOutputs and
  // reactionOf need them.
  std::vector<double> P, T;
  std::vector<std::pair<double, double>> pairs;
  double maxP = 0, maxT = 0;
};

// Builds the plan from explicit pairs. Since each pair carries its own P and T, separate --P or
// --T lists would have no meaning and are refused.
TablePlan pointsPlan(const PathArgs& a) {
  refuse(a.P || a.T, "--P and --T", "--points");
  if (a.points.empty()) throw UsageError("--points needs at least one P,T pair");
  if (a.points.size() > kMaxPoints) throw UsageError("--points: more than 100000 pairs");
  TablePlan plan;
  plan.option = PathOption::Points;
  for (const auto& [p, t] : a.points) {
    if (p < 0 || !(t > -273.15))
      throw UsageError("--points " + shortest(p) + "," + shortest(t) +
                       ": pressures must not be negative, temperatures must lie above -273.15 C");
    // The maxima start from 0, so a path that lies wholly below 0 C reports maxT as 0.
    plan.maxP = std::max(plan.maxP, p);
    plan.maxT = std::max(plan.maxT, t);
  }
  plan.pairs = a.points;
  return plan;
}

TablePlan psatPlan(const PathArgs& a) {
  refuse(a.P || a.T, "--P and --T", "--psat (the curve runs from 0 to 374 C)");
  const double step = parseNumber(*a.psat, "--psat");
  // The negated test also stops a NaN step before it is written into the range below.
  if (!(step > 0)) throw UsageError("--psat " + shortest(step) + ": the temperature step must be positive");
  TablePlan plan;
  plan.option = PathOption::Saturation;
  // The range is handed over as text: a step of 10 becomes "0:374:10". parseValues then both lays
  // out the temperatures and applies the point limit, so a tiny step cannot produce an endless
  // list.
  plan.T = parseValues("0:374:" + shortest(step), "--psat", kMaxPoints);
  plan.maxT = highest(plan.T);
  // P stays empty on this path, so the maximum is a fixed bound in bar; water's critical pressure
  // is about 220.6 bar.
  plan.maxP = 221;  // the curve ends below the critical pressure
  return plan;
}

TablePlan planOf(const PathArgs& a) {
  // Exactly one path must be named: --isobars with --grid counts 2 and is refused, and so is a
  // command line with none.
  const int paths = (a.isobars ? 1 : 0) + (a.isotherms ? 1 : 0) + (a.grid ? 1 : 0) + (a.psat ? 1 : 0) + (a.pointsGiven ? 1 : 0);
  if (paths != 1) throw UsageError("give one path: --isobars, --isotherms, --grid, --psat or --points");
  if (a.psat) return psatPlan(a);
  if (a.pointsGiven) return pointsPlan(a);
  TablePlan plan;
  // These follow the option the values really came from, so the checks at the end name what the
  // user typed, such as --isobars instead of --P.
  const char *pOption = "--P", *tOption = "--T";
  if (a.isobars) {
    refuse(a.P.has_value(), "--P", "--isobars (the pressures are those of --isobars)");
    plan.option = PathOption::Isobars;
    pOption = "--isobars";
    plan.P = parseValues(*a.isobars, pOption, kMaxPoints);
    plan.T = valuesOf(a.T, "--T", kMaxPoints);
  } else if (a.isotherms) {
    refuse(a.T.has_value(), "--T", "--isotherms (the temperatures are those of --isotherms)");
    plan.option = PathOption::Isotherms;
    tOption = "--isotherms";
    plan.P = valuesOf(a.P, "--P", kMaxPoints);
    plan.T = parseValues(*a.isotherms, tOption, kMaxPoints);
  } else {
    plan.option = PathOption::Grid;
    plan.P = valuesOf(a.P, "--P", kMaxPoints);
    plan.T = valuesOf(a.T, "--T", kMaxPoints);
  }
  checkPressures(plan.P, pOption, false);
  checkTemperatures(plan.T, tOption);
  // The product is formed in double, where it cannot wrap around. 1000 pressures with 100
  // temperatures just fit; with 101 they are refused.
  if (static_cast<double>(plan.P.size()) * static_cast<double>(plan.T.size()) > kMaxPoints)
    throw UsageError("the path has more than 100000 points");
  plan.maxP = highest(plan.P);
  plan.maxT = highest(plan.T);
  return plan;
}

// Expands the plan into single points. Grid shares the default branch with Isotherms, so both get
// their points in isotherm order.
std::vector<PathPoint> pointsOf(const TablePlan& plan, bool water) {
  switch (plan.option) {
    case PathOption::Points: return givenPoints(plan.pairs, water);
    case PathOption::Saturation: return saturationPoints(plan.T);
    case PathOption::Isobars: return seriesPoints(SeriesOrder::Isobars, plan.P, plan.T, water);
    default: return seriesPoints(SeriesOrder::Isotherms, plan.P, plan.T, water);
  }
}

// Warnings go to the error stream and the run continues, so an unbalanced equation is still
// calculated.
void warnBalance(const Equation& eq, Context& ctx) {
  for (const auto& w : balanceWarnings(eq)) ctx.err << "kwolan: warning: " << w << "\n";
}

}  // namespace

namespace {

// ln Q of the activities of --activity over the equation's species (by
// name, any case; H2O for water); 0 without the option.
double lnQuotientOf(const Common& c, const Equation& eq) {
  // 0 is ln 1, the quotient with each activity at 1, so the job needs no separate flag for a
  // missing option.
  if (!c.activity) return 0;
  std::vector<std::pair<std::string, double>> participants;
  for (const auto& p : eq.participants)
    participants.emplace_back(p.water() ? std::string("H2O") : p.species->name, p.coefficient);
  try {
    return thermobarometry::lnQuotient(participants, thermobarometry::parseActivities(*c.activity, "--activity"), true);
  } catch (const thermobarometry::InputError& e) {
    // The prefix is added only where the message lacks it, so the option is not named twice.
    throw UsageError(std::string(e.what()).starts_with("--activity") ? e.what() : std::string("--activity: ") + e.what());
  }
}

}  // namespace

// What the command line alone can show to be wrong is checked before the data are read. The
// equation has to wait for the catalog, since its names are looked up there.
int tableCommand(Arguments& args, Context& ctx) {
  Common c;
  PathArgs pathArgs;
  while (!args.done()) {
    const std::string arg = args.take();
    // The path options get first refusal; Common::take must come second because it throws for
    // options it does not know and takes anything else as the equation.
    if (!pathArgs.take(arg, args)) c.take(arg, args);
  }
  if (!c.equation) throw UsageError("no equation given (e.g. \"KYANITE = SILLIMANITE\")");
  const std::string title = checkedTitle(c.title.value_or(*c.equation));
  const WaterModelKind water = c.waterModel();
  const TablePlan plan = planOf(pathArgs);
  c.out.trace = debugTitle(title);
  applyData(c);
  // Needs both the plan's maxima and the output settings that applyData has just completed.
  checkOutputs(c.out, ctx, plan.maxP, plan.maxT);
  const Database d = findData(ctx.fs, ctx.options, c.data);
  const Equation eq = parseEquation(*c.equation, d.catalog);
  checkCounts(eq);
  warnBalance(eq, ctx);
  jobs::TableJob job{reactionOf(eq, title, plan.maxP, false, SearchKind::Plain, d.catalog), plan.option,
                     pointsOf(plan, eq.water), lnQuotientOf(c, eq)};
  withWaterModel(job.reaction, water);
  return runTable(job, limitsOf(eq), c.out, ctx);
}

namespace {

// The kind of search and the fluid species it needs: --xco2 adds CO2 or
// steam (coefficient 0) when the equation names only the other.
SearchKind searchKind(Equation& eq, bool pfrac, bool xco2, const db::Catalog& catalog, Context& ctx) {
  if (pfrac && xco2) throw UsageError("--pfrac and --xco2 cannot be combined: choose one kind of search");
  if (pfrac) {
    if (eq.gases != 1) throw UsageError("--pfrac needs a reaction with exactly one gas");
    return SearchKind::Gas;
  }
  if (xco2) {
    if (eq.water) throw UsageError("--xco2 takes the water of the fluid as STEAM (1301), not liquid H2O");
    const bool co2 = hasGas(eq, kCarbonDioxide), steam = hasGas(eq, kSteam);
    if (!co2 && !steam) throw UsageError("--xco2 needs CO2 (1305) or steam (1301) among the gases");
    // Looks up the partner the equation lacks: steam when CO2 is present, CO2 otherwise. When both
    // are present the result is not used.
    const db::Species* other = catalog.byIndex(co2 ? kSteam : kCarbonDioxide);
    if (!(co2 && steam)) {
      if (!other) throw UsageError("--xco2: the database has no " + std::string(co2 ? "STEAM (1301)" : "CO2 (1305)"));
      // Coefficient 0 brings the second fluid species into the job without changing the reaction's
      // balance. The gas count must rise with it: five gases with CO2 but no steam become six, and
      // checkCounts then refuses them.
      eq.participants.push_back({0.0, other});
      ++eq.gases;
    }
    return SearchKind::Fluid;
  }
  // (a dataset's fluids are pure at P already)
  for (const auto& p : eq.participants)
    if (!p.water() && p.species->kind == db::Kind::Gas && !p.species->model)
      ctx.err << "kwolan: warning: " << p.species->name << " is a gas and neither --pfrac nor --xco2 is given: "
              << "T(EQ) is where ln K with the gas in its standard state (fugacity 1 bar) meets --lnK; "
              << "--pfrac 1 puts the gas at the total pressure\n";
  return SearchKind::Plain;
}

}  // namespace

int teqCommand(Arguments& args, Context& ctx) {
  Common c;
  std::optional<std::string> P, T, lnK, xco2, pfrac;
  while (!args.done()) {
    const std::string arg = args.take();
    bool taken = false;
    // The loop does not break after a match; `taken` keeps the remaining names from being tried
    // and a second value from being consumed.
    for (auto [name, slot] : {std::pair{"--P", &P}, {"--T", &T}, {"--lnK", &lnK}, {"--xco2", &xco2}, {"--pfrac", &pfrac}})
      if (!taken && Arguments::is(arg, name)) setOnce(*slot, args.value(arg, name), name), taken = true;
    if (taken) continue;
    if (arg == "--echo") c.out.echo = true;
    else c.take(arg, args);
  }
  if (!c.equation) throw UsageError("no equation given (e.g. \"BRUCITE = PERICLASE + H2O\")");
  if (!T) throw UsageError("option --T LOW:HIGH (the temperature bounds of the search) is needed");
  const std::string title = checkedTitle(c.title.value_or(*c.equation));
  jobs::SearchJob job;
  job.pressures = valuesOf(P, "--P", kMaxSearches);
  checkPressures(job.pressures, "--P", true);
  const auto [lo, hi] = parseBracket(*T, "--T");
  if (!(lo > -273.15)) throw UsageError("--T " + db::escaped(*T) + ": temperatures must be above -273.15 C");
  job.query.TLO = lo;
  job.query.THI = hi;
  if (lnK) job.query.lnK = parseNumber(*lnK, "--lnK");
  if (pfrac) {
    job.query.pfrac = parseNumber(*pfrac, "--pfrac");
    if (!(job.query.pfrac > 0)) throw UsageError("--pfrac " + db::escaped(*pfrac) + ": the fraction must be above 0");
  }
  // Comes before the dataset tests below, so an unknown dataset is reported as such and not as a
  // clash with --pfrac or --xco2.
  applyData(c);
  if (pfrac && c.data.isDataset())
    throw UsageError("--pfrac: a dataset's fluids are pure at the total pressure; the gas at a fraction of it "
                     "is the shipped database's");
  if (xco2 && c.data.isDataset())
    throw UsageError("--xco2: the CO2-H2O mixture is not available on dataset " + *c.data.dataset +
                     " (its fluids are pure; the mixture is the shipped database's)");
  if (xco2) {
    job.xco2 = parseValues(*xco2, "--xco2", kMaxSearches);
    for (double x : job.xco2)
      if (!(x > 0 && x < 1)) throw UsageError("--xco2: " + shortest(x) + " does not lie between 0 and 1");
  }
  // Without --xco2 the list is empty and counts as 1, leaving one search per pressure. 200
  // pressures with 50 XCO2 values make 10000 and pass; 51 values make 10200 and are refused.
  const double searches = static_cast<double>(job.pressures.size()) * static_cast<double>(std::max<std::size_t>(job.xco2.size(), 1));
  if (searches > kMaxSearches) throw UsageError("more than 10000 searches (pressures times XCO2 values)");
  const double maxP = highest(job.pressures);
  c.out.trace = debugTitle(title);
  checkOutputs(c.out, ctx, maxP, hi);
  const Database d = findData(ctx.fs, ctx.options, c.data);
  Equation eq = parseEquation(*c.equation, d.catalog);
  // Must run before the counts are checked and the reaction is built, because it may append a
  // fluid species to `eq`.
  job.query.kind = searchKind(eq, pfrac.has_value(), xco2.has_value(), d.catalog, ctx);
  if (c.activity) {
    // At the activities: ln K = ln Q.
    if (lnK) throw UsageError("--activity and --lnK cannot be combined: the activities set the target ln K to ln Q");
    if (job.query.kind != SearchKind::Plain)
      throw UsageError("--activity: only for searches without --pfrac or --xco2 (a fluid of given composition)");
    // At equilibrium K equals Q, so the search is given ln Q as its target. Any --lnK was refused
    // above and cannot be overwritten here.
    job.query.lnK = lnQuotientOf(c, eq);
  }
  checkCounts(eq);
  warnBalance(eq, ctx);
  job.reaction = reactionOf(eq, title, maxP, true, job.query.kind, d.catalog);
  withWaterModel(job.reaction, c.waterModel());
  return runSearch(job, limitsOf(eq), c.out, ctx);
}

}  // namespace kw::cli
