// kwolan table, teq and species on the datasets: names as each dataset
// spells them, T(EQ) where the reference programs put it, energies in the
// unit the header names, and the refusals of what the datasets do not offer.
#include <gtest/gtest.h>

#include <sstream>

#include "cli_helper.h"

namespace {

// Sets up the context itself because the datasets are looked up through options.libraryDirs. The
// shipped database is loaded as well, for calls without --dataset. The file system lives only for
// one call, so a test sees just the status and the two streams.
kwtest::CliResult runOnData(const std::vector<std::string>& args) {
  kw::MemoryFileSystem fs = kwtest::withDatabase("data/magic.dat");
  std::istringstream in;
  std::ostringstream out, err;
  kw::RunOptions options;
  // The macro is joined to "/data" as adjacent string literals, so the build must define it with
  // its quotes.
  options.libraryDirs = {KWOLAN_SOURCE_DIR "/data"};
  kw::cli::Context ctx{in, out, err, fs, options};
  kwtest::CliResult r;
  r.status = kw::cli::main(args, ctx);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The second field of each data line of a CSV table.
std::vector<double> secondColumn(const std::string& csv) {
  std::vector<double> v;
  std::istringstream in(csv);
  std::string line;
  // Drops the header, whose second field is a name that stod could not convert.
  std::getline(in, line);
  while (std::getline(in, line)) v.push_back(std::stod(line.substr(line.find(',') + 1)));
  return v;
}

// None of the calls names an output, as a dataset's table goes to standard output as CSV by
// default.
TEST(CliDatasets, EquilibriumTemperaturesAsTheReferencePrograms) {
  const struct {
    std::vector<std::string> args;
    // One temperature for each pressure in args, in the same order.
    std::vector<double> teqC;
  } cases[] = {
      {{"teq", "ky = sill", "--dataset", "hp62", "--P", "2000,5000,10000", "--T", "200:1000"},
       {424.829680352, 569.613612645, 807.951073658}},
      {{"teq", "br = per + H2O", "--dataset", "hp62", "--P", "2000,10000", "--T", "200:1000"},
       {652.905894085, 828.043145447}},
      {{"teq", "cc + q = wo + CO2", "--dataset", "hp633", "--P", "5000", "--T", "200:1200"}, {856.387977736}},
      {{"teq", "Ky = Sil", "--dataset", "berman", "--P", "5000", "--T", "200:1000"}, {563.510426550788}},
      {{"teq", "brucite = periclase + H2O", "--dataset", "berman", "--water", "iapws95", "--P", "5000", "--T",
        "200:1000"},
       {737.308008865212}},
  };
  for (const auto& c : cases) {
    const auto r = runOnData(c.args);
    ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    // These reactions balance and the searches succeed, so even a warning counts as a failure
    // here.
    EXPECT_EQ(r.err, "") << c.args[1];
    const auto T = secondColumn(r.out);
    // Must come before the loop, which indexes both vectors by the same i.
    ASSERT_EQ(T.size(), c.teqC.size()) << r.out;
    // Agreement to a tenth of a degree is enough: 424.83 accepts 424.73 to 424.93.
    for (std::size_t i = 0; i < T.size(); ++i) EXPECT_NEAR(T[i], c.teqC[i], 0.1) << c.args[1] << "\n" << r.out;
  }
}

TEST(CliDatasets, UnitsNamedInTheHeader) {
  const auto hp = runOnData({"table", "ky = sill", "--dataset", "hp62", "--isobars", "2000", "--T", "500"});
  ASSERT_EQ(hp.status, 0) << hp.err;
  // rfind from position 0 can match only at the start, so this tests for a prefix. The newline in
  // the text makes it cover the complete header line.
  EXPECT_EQ(hp.out.rfind("P_bar,T_C,dCp_J_per_K,dH_J,dS_J_per_K,dG_J,lnK,dV_cm3,note\n", 0), 0u) << hp.out;
  const auto cal = runOnData({"table", "ky = sill", "--dataset", "hp62", "--isobars", "2000", "--T", "500", "--units", "cal"});
  EXPECT_EQ(cal.out.rfind("P_bar,T_C,dCp_cal_per_K,dH_cal,dS_cal_per_K,dG_cal,", 0), 0u) << cal.out;
  // Takes cell k, counted from 0, of the first data line: 3 is dH and 5 is dG in these tables.
  auto field = [](const std::string& csv, int k) {
    std::istringstream in(csv.substr(csv.find('\n') + 1));
    std::string f;
    for (int i = 0; i <= k; ++i) std::getline(in, f, ',');
    return std::stod(f);
  };
  // One calorie is 4.184 J. The tolerance is relative, so the cells must carry about nine
  // significant digits for the two units to agree.
  EXPECT_NEAR(field(cal.out, 3) * 4.184, field(hp.out, 3), 1e-9 * std::fabs(field(hp.out, 3)));
  // the shipped database: calories unless asked
  const auto seedJ = runOnData({"table", "KYANITE = SILLIMANITE", "--isobars", "2000", "--T", "500", "--csv", "-", "--units", "J"});
  // Without a dataset the table has to be sent to standard output by --csv -, where the calls on
  // hp62 above get it there unasked.
  const auto seed = runOnData({"table", "KYANITE = SILLIMANITE", "--isobars", "2000", "--T", "500", "--csv", "-"});
  EXPECT_NE(seedJ.out.find("dG_J"), std::string::npos);
  EXPECT_NE(seed.out.find("dG_cal"), std::string::npos);
  EXPECT_NEAR(field(seed.out, 5) * 4.184, field(seedJ.out, 5), 1e-9 * std::fabs(field(seedJ.out, 5)));
}

// The same mineral is "sill" in one dataset and is looked up by its own spelling in another, so
// the names in these calls cannot be exchanged between datasets.
TEST(CliDatasets, SpeciesAndBalanceAsEachDatasetSpellsThem) {
  const auto r = runOnData({"species", "--dataset", "hp62", "sill"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("database: dataset hp62\n"), std::string::npos);
  EXPECT_NE(r.out.find("  sill             Al2SiO5"), std::string::npos) << r.out;
  const auto b = runOnData({"species", "--dataset", "berman", "Ky"});
  EXPECT_NE(b.out.find("kyanite"), std::string::npos) << b.out;
  // The added q is one SiO2 too many on the right, which the warning reports as Si +1 and O +2.
  // The table is still made, with status 0.
  const auto u = runOnData({"table", "ky = sill + q", "--dataset", "hp62", "--isobars", "2000", "--T", "500"});
  EXPECT_EQ(u.status, 0);
  EXPECT_NE(u.err.find("warning: reaction is not balanced: Si +1, O +2"), std::string::npos) << u.err;
}

// Each call has one argument the dataset cannot serve and must end with status 2 and a message
// that names the cause.
TEST(CliDatasets, Refusals) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"teq", "cc + q = wo + CO2", "--dataset", "hp62", "--P", "2000", "--T", "200:1000", "--xco2", "0.5"}, 2,
       "--xco2: the CO2-H2O mixture is not available on dataset hp62"},
      {{"teq", "cc + q = wo + CO2", "--dataset", "hp62", "--P", "2000", "--T", "200:1000", "--pfrac", "0.5"}, 2,
       "--pfrac: a dataset's fluids are pure"},
      {{"table", "ky = sill", "--dataset", "hp62", "--isobars", "1", "--T", "500", "--report", "r"}, 2,
       "--report: the report and plot file are laid out for the shipped database"},
      {{"table", "ky = sill", "--dataset", "hp99", "--isobars", "1", "--T", "500"}, 2,
       "--dataset: unknown dataset \"hp99\" (known: helgeson, hp62"},
      {{"table", "ky = sill", "--dataset", "hp62", "--database", "magic.dat", "--isobars", "1", "--T", "500"}, 2,
       "does not go with --dataset hp62"},
      {{"table", "ky = sill", "--dataset", "hp62", "--water", "steam", "--isobars", "1", "--T", "500"}, 2,
       "--water with --dataset: iapws95, ps94 or seed"},
      {{"table", "ky = sill", "--dataset", "hp62", "--units", "kcal", "--isobars", "1", "--T", "500"}, 2,
       "--units: cal or J, not \"kcal\""},
      {{"table", "ky = stishovite", "--dataset", "hp62", "--isobars", "1", "--T", "500"}, 2, "stishovite"},
  };
  for (const auto& c : cases) {
    const auto r = runOnData(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << ": " << r.err;
    // Only part of the message is searched for, so the wording around it may change. The list of
    // known datasets is cut off after hp62 for the same reason: later names may be added freely.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

}  // namespace
